// A differences card left through its pause, in a real window with real
// input: Ann, at the first card's bonus level, plays it from the shelf,
// finds two differences and leaves through the pause. The menu's start
// brings the card back with its two finds (not the book, whose Continue
// would pass the card by); she leaves it again and closes the game. After
// the restart Play asks whether to continue, and Continue brings the card
// back with the same two finds.
// The way in (the players, the welcome, the menu, the book's Continue, the
// card flying in) is passed through; the presses the story is about (the
// pause's Leave, the menu's start, the question's Continue) are pressed
// once each, when their screen is ready, and a press not taken fails it.
// Screenshots stay in build/tests/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BonusCards.h"
#include "GameSession.h"
#include "Shelf.h"

namespace {

using namespace e2e;

class CardLeftThroughPause : public GameSession {
protected:
    // Ann at the first card's bonus level (level 4), the earth book open,
    // the fairy's shelf stories and the card's help behind her.
    void WritePlayer()
    {
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"4\" />\n"
                                "<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"1\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                "<DataElem name=\"BonusLevelHelp\" type=\"int\" value=\"0\" />\n"
                                "<ShowedHints><Hint name=\"BooksISpyHint0\" />" + ShelfStoriesTold() +
                                "</ShowedHints>\n</Player>\n</Players>\n<ActivePlayer name=\"Ann\" />";
        WritePlayerFile(SamplePlayerFile(ann));
    }

    bool WaitFor(const Shows& shows, const std::string& shot)
    {
        return window_.WaitFor(shows, screens_ / shot, kScreenPatience);
    }

    // The card in play with exactly its first two differences found: two
    // slots lit, those two gone from the right picture, the third still there.
    Shows CardWithTwoFinds() const
    {
        return [this](const Screenshot& s) {
            return ShowsBonusLevel(s) && LitSlots(s, int(card_.size())) == 2 && ShowsFound(s, card_[0]) &&
                   ShowsFound(s, card_[1]) && !ShowsFound(s, card_[2]);
        };
    }

    // The pause over the card, and its Leave pressed once the pause has come
    // to rest, as the differences story presses it: the main menu.
    void LeaveThroughPause(const std::string& name)
    {
        window_.Key("Escape");
        ASSERT_TRUE(WaitFor(ShowsPause, name + "-pause.png")) << "Escape did not pause the card";
        ASSERT_TRUE(ClickOnce(kPauseLeaveX, kPauseLeaveY, Steady(ShowsPause, kPauseArea), ShowsMainMenu,
                              screens_ / (name + "-menu.png")))
            << "the pause's Leave did not lead to the main menu\n" << Output();
    }

    std::vector<CardDifference> card_ = CardDifferences(0);
};

TEST_F(CardLeftThroughPause, TheCardComesBackWithItsFindsByTheShelfAndAfterARestart)
{
    ASSERT_GE(card_.size(), 3u);
    ASSERT_NO_FATAL_FAILURE(WritePlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("1-menu.png"));

    // The book of the card opens; its Continue leads to the card (pressed
    // until the level's veil darkens the book), which takes clicks once the
    // pointer's ghost follows into the left picture.
    ASSERT_TRUE(WaitForSteady(ShowsRightPage, kPageTextArea, screens_ / "2-book.png")) << Output() << window_.Why();
    ASSERT_TRUE(ClickUntil(kBookContinueX, kBookContinueY, [](const Screenshot& s) { return !ShowsOpenBook(s); },
                           screens_ / "2-veil.png"))
        << "Continue never led to the card";
    ASSERT_TRUE(ClickUntil(kRightSkyX, kRightSkyY, ShowsGhostCursor, screens_ / "2-card.png"))
        << "the card never came into play\n" << Output();
    for (int i = 0; i < 2; ++i) {
        const auto at = DifferenceCentre(card_[size_t(i)], i ? kRightPictureX : kLeftPictureX);
        window_.Click(at.first, at.second);
    }
    ASSERT_TRUE(WaitFor(CardWithTwoFinds(), "3-two-found.png")) << "the two finds did not show";
    ASSERT_NO_FATAL_FAILURE(LeaveThroughPause("4"));

    // The menu's start, once: the zoom ends in the card with its two finds.
    window_.Click(kStartGameX, kStartGameY);
    ASSERT_TRUE(WaitFor(CardWithTwoFinds(), "5-card-again.png"))
        << "the card did not come back with its two finds\n" << Output() << window_.Why();

    // Left again, the card stays where it was across a restart.
    ASSERT_NO_FATAL_FAILURE(LeaveThroughPause("6"));
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    const std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 3) << saved;
    EXPECT_EQ(StoredInt(saved, "Level"), 4) << saved;

    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("7-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("7-welcome.png"));
    window_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(WaitForSteady(ShowsContinueQuestion, {280, 320, 520, 420}, screens_ / "8-question.png"))
        << "Play asked nothing about the card left in the middle\n" << Output() << window_.Why();
    window_.Click(kContinueGameX, kContinueGameY);
    ASSERT_TRUE(WaitFor(CardWithTwoFinds(), "9-card-after-restart.png"))
        << "the card did not come back with its two finds after the restart\n" << Output() << window_.Why();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

}  // namespace
