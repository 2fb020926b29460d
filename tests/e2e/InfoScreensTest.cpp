// The information screens in the real game with real input, in one run
// from a player file at the last card's bonus level (79: a stored 80, the
// game done, is brought back to 79 by the progress): from the main menu the
// high-score table shows its ten rows and returns, help turns its four
// pages back to the first, the presentation closes on the fairy's "no" and
// runs to its end on "yes"; then on the shelf the last bonus level is won
// (stood in for by the shelf's script until it exists), the closed book
// brings the final scene, the final screen follows, a click goes on to the
// credits, whose letters come, and a click there returns to the menu.
// Each press on the screens, the fairy's answers and OKs, the closing book's
// Continue, the final screen and the credits is the story's own, made once
// when the screen shows it is ready; the way to the menu and into the last
// card is passed through.
// Screenshots stay in build/tests/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "BonusCards.h"
#include "EndScreens.h"
#include "GameSession.h"
#include "HiddenScene.h"
#include "Presentation.h"

namespace {

using namespace e2e;

// The high-score table with its ten rows standing: row i's letters just
// above its line at y 432 - 30 i.
bool ShowsTenRows(const Screenshot& s)
{
    for (int i = 0; i < 10; ++i)
        if (BrightPixels(s, 120, 150 + 30 * i, 680, 167 + 30 * i) < 40)
            return false;
    return true;
}

bool Golden(uint32_t c) { return Red(c) > 170 && Green(c) > 120 && Blue(c) < 130; }

// The help's pages: the golden rims of the upper and the lower panel, the
// red book of page 0, the golden key of page 1.
bool UpperPanel(const Screenshot& s) { return Golden(s.At(10, 180)); }
bool LowerPanel(const Screenshot& s) { return Golden(s.At(700, 450)); }
bool ShowsHelpPage(const Screenshot& s, int page)
{
    const uint32_t book = s.At(93, 435);
    const bool red = Red(book) > Green(book) + 80;
    switch (page) {
    case 0: return UpperPanel(s) && LowerPanel(s) && red;
    case 1: return UpperPanel(s) && LowerPanel(s) && !red && Golden(s.At(749, 249));
    case 2: return !UpperPanel(s) && !LowerPanel(s);
    default: return UpperPanel(s) && !LowerPanel(s);
    }
}

// An open book on the shelf: paper on both pages at screen (200, 300) and
// (720, 300).
// (The dark wood at the right edge tells it from the menu's white flash.)
bool Paper(uint32_t c) { return Red(c) > 200 && Green(c) > 180; }
bool ShowsOpenBook(const Screenshot& s)
{
    const uint32_t wood = s.At(790, 300);
    // The left page's margin: the card's picture covers the rest of it.
    return Paper(s.At(100, 300)) && Paper(s.At(720, 300)) && Red(wood) + Green(wood) + Blue(wood) < 250;
}

// Window pixels of the controls (y from the top).
constexpr int kMenuScoresX = 115, kMenuScoresY = 230;
constexpr int kMenuHelpX = 685, kMenuHelpY = 80;
constexpr int kScoresBackX = 400, kScoresBackY = 568;
constexpr int kHelpNextX = 695, kHelpBackX = 400, kHelpButtonsY = 576;
constexpr int kContinueX = 696, kContinueY = 600 - 86;
// The first help page's upper text, clear of the twinkling sky; the open
// book's title and text.
constexpr Area kHelpTextArea = {40, 70, 760, 160};
constexpr Area kPageTextArea = {430, 100, 745, 230};
// The final screen's houses, clear of the fairy and her sparkles.
constexpr Area kHousesArea = {280, 380, 440, 530};

class InfoScreens : public GameSession {
protected:
    // Ann at the last card's bonus level: every book open, the fairy's
    // shelf stories told.
    void WritePlayer()
    {
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"79\" />\n"
                                "<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"4\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                "<ShowedHints>" + e2e::ShelfStoriesTold() + "</ShowedHints>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"Ann\" />";
        WritePlayerFile(SamplePlayerFile(ann));
    }

    ::testing::AssertionResult Reach(const Shows& shows, const std::string& shot, int patience = kScreenPatience)
    {
        if (window_.WaitFor(shows, screens_ / shot, patience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not reached; see " << (screens_ / shot) << "\n"
                                             << window_.Why() << "\n" << Output();
    }

    // Clicks at (x, y) until `leadsOn` shows, again only once the game has
    // had frames and time for the last click.
    ::testing::AssertionResult ClickUntil(int x, int y, const Shows& leadsOn, const std::string& shot)
    {
        return GameSession::ClickUntil(x, y, leadsOn, screens_ / shot);
    }

    // One click at (x, y) once `ready` shows; `leadsOn` must follow.
    ::testing::AssertionResult ClickOnce(int x, int y, const Shows& ready, const Shows& leadsOn,
                                         const std::string& shot)
    {
        return GameSession::ClickOnce(x, y, ready, leadsOn, screens_ / shot);
    }

    // A help page in place over some frames (a page turns at any press, in
    // a quarter of a second).
    Shows HelpPageShown(int page)
    {
        return HeldFor(
            window_, [page](const Screenshot& s) { return ShowsHelpPage(s, page); }, kFramesAtRest);
    }

    // The fairy's question fully open, long enough to take a press: one
    // click on her yes or no, and `leadsOn` must follow.
    ::testing::AssertionResult Answer(bool yes, const Shows& leadsOn, const std::string& shot)
    {
        const Shows open = hidden::BubbleOpen();
        if (!window_.WaitFor([&](const Screenshot& s) { return ShowsQuestion(s) && open(s); }, screens_ / shot,
                             kScreenPatience))
            return ::testing::AssertionFailure() << "no question; see " << (screens_ / shot) << "\n" << window_.Why();
        if (::testing::AssertionResult passed = LetFramesPass(kFramesOfAHintsFreeze, screens_ / shot); !passed)
            return passed;
        const Screenshot asked = window_.Take(screens_ / shot);
        const Found button = yes ? Yes(asked) : No(asked);
        return ClickOnce(button.x, button.y, ShowsQuestion, leadsOn, "answered-" + shot);
    }

    // Away from the menu: the screen the menu opens, still coming in.
    static bool Away(const Screenshot& s) { return !ShowsMainMenu(s); }
};

TEST_F(InfoScreens, FromTheMenuThroughEachScreenAndFromTheLastBookToTheCredits)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-players.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    // Passed through: the way to the menu.
    ASSERT_TRUE(ClickUntil(kPlayX, kPlayY, ShowsMainMenu, "2-menu.png"));

    // The high-score table: its ten rows bounce in; "Back" returns.
    ASSERT_TRUE(ClickOnce(kMenuScoresX, kMenuScoresY, ShowsMainMenu, Away, "3-scores-coming.png"));
    ASSERT_TRUE(Reach(ShowsTenRows, "4-scores.png"));
    ASSERT_TRUE(ClickOnce(kScoresBackX, kScoresBackY, HeldFor(window_, ShowsTenRows, kFramesAtRest), ShowsMainMenu,
                          "5-menu.png"));

    // Help: four pages on and back to the first.
    ASSERT_TRUE(ClickOnce(kMenuHelpX, kMenuHelpY, ShowsMainMenu, Away, "6-help-coming.png"));
    ASSERT_TRUE(Reach([](const Screenshot& s) { return ShowsHelpPage(s, 0); }, "7-help-page0.png"));
    // The first page comes through the cross-fade, which takes the clicks
    // until it has cleared.
    ASSERT_TRUE(ClickOnce(kHelpNextX, kHelpButtonsY,
                          Steady([](const Screenshot& s) { return ShowsHelpPage(s, 0); }, kHelpTextArea),
                          [](const Screenshot& s) { return ShowsHelpPage(s, 1); }, "8-help-page1.png"));
    for (const auto& [before, page] : {std::pair{1, 2}, std::pair{2, 3}, std::pair{3, 0}}) {
        ASSERT_TRUE(ClickOnce(kHelpNextX, kHelpButtonsY, HelpPageShown(before),
                              [page = page](const Screenshot& s) { return ShowsHelpPage(s, page); },
                              "9-help-then-page" + std::to_string(page) + ".png"));
    }
    ASSERT_TRUE(ClickOnce(kHelpBackX, kHelpButtonsY, HelpPageShown(0), ShowsMainMenu, "10-menu.png"));

    // The presentation: the fairy asks; "no" closes it at once.
    ASSERT_TRUE(ClickOnce(kMenuFairyX, kMenuFairyY, ShowsMainMenu, ShowsQuestion, "11-question.png"));
    ASSERT_TRUE(Answer(false, ShowsMainMenu, "12-no.png"));

    // Asked again, "yes": the tour plays with its veil between the steps,
    // to its end, and the menu comes back.
    ASSERT_TRUE(ClickOnce(kMenuFairyX, kMenuFairyY, ShowsMainMenu, ShowsQuestion, "13-question.png"));
    ASSERT_TRUE(Answer(true, [](const Screenshot& s) { return !ShowsQuestion(s); }, "14-yes.png"));
    ASSERT_TRUE(Reach(ShowsVeil, "15-veil.png"));
    ASSERT_TRUE(Reach(ShowsMainMenu, "16-menu-after-the-tour.png", 4 * kScreenPatience));

    // The shelf opens the last card's book; Continue leads to its
    // differences level (pressed until the level's veil darkens the book, not
    // after: a second press would close the book under the level), whose
    // differences are all found once the card takes clicks; back in its
    // book, Continue closes it and the final scene comes: once the fairy's
    // two words are closed with their OK, the final screen. Passed through:
    // the way into the last card.
    ASSERT_TRUE(ClickUntil(kStartGameX, kStartGameY, ShowsOpenBook, "17-book.png"));
    ASSERT_TRUE(ClickUntil(kContinueX, kContinueY, [](const Screenshot& s) { return !ShowsOpenBook(s); },
                           "18-veil.png"));
    ASSERT_TRUE(ClickUntil(kRightSkyX, kRightSkyY, ShowsGhostCursor, "18-bonus-level.png"));
    const std::vector<CardDifference> card = CardDifferences(15);
    ASSERT_FALSE(card.empty());
    for (const CardDifference& d : card) {
        const auto at = DifferenceCentre(d, kRightPictureX);
        window_.Click(at.first, at.second);
    }
    ASSERT_TRUE(Reach([](const Screenshot& s) { return !ShowsBonusLevel(s) && ShowsOpenBook(s); },
                      "18-card-back.png"));
    ASSERT_TRUE(ClickOnce(kContinueX, kContinueY, Steady(ShowsOpenBook, kPageTextArea),
                          [](const Screenshot& s) { return !ShowsOpenBook(s); }, "19-book-closing.png"));
    // Each of the fairy's two words, fully open and long enough to take a
    // press, closes on one click on its OK (she moves on between them).
    for (const char* word : {"20-first-word.png", "20-second-word.png"}) {
        const Shows open = hidden::BubbleOpen();
        ASSERT_TRUE(Reach([&](const Screenshot& s) { return FinalSceneOk(s).pixels > 300 && open(s); }, word));
        ASSERT_TRUE(LetFramesPass(kFramesOfAHintsFreeze, screens_ / word));
        const Found ok = FinalSceneOk(window_.Take(screens_ / word));
        ASSERT_TRUE(ClickOnce(ok.x, ok.y, [](const Screenshot& s) { return FinalSceneOk(s).pixels > 300; },
                              [](const Screenshot& s) { return FinalSceneOk(s).pixels < 100; },
                              std::string("ok-") + word))
            << "the word did not close on its OK";
    }
    ASSERT_TRUE(Reach(ShowsFinalScreen, "21-final-screen.png")) << Output();
    // A click goes on to the credits; their first letters come.
    ASSERT_TRUE(ClickOnce(400, 300, Steady(ShowsFinalScreen, kHousesArea),
                          [](const Screenshot& s) { return !ShowsFinalScreen(s); }, "22-leaving.png"));
    ASSERT_TRUE(Reach(ShowsCreditsLetters, "23-credits.png"));
    // A click fades them out, back to the menu.
    ASSERT_TRUE(ClickOnce(400, 300, ShowsCreditsLetters, ShowsMainMenu, "24-menu.png"));
    CloseWindow();
}

}  // namespace
