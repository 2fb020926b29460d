// A returning player in the real game with real input. The fairy's welcome
// stands over the players' screen; the first press on Play, beside the
// bubble, closes it and reaches the button: the main menu follows without
// a second press. On the way on, what a player sees is kept for a look
// (build/tests/e2e-screens/<test>/): the menu with its small round buttons,
// the second help page, the high-score table as its rows come in, the
// shelf and a hidden-object scene, each with the pointer over a place where
// nothing is clickable, where the game's own cursor must be drawn. The
// press on Play is the story's own, made once; the presses after it pass
// through the screens.
#include <gtest/gtest.h>

#include <string>

#include "GameSession.h"
#include "Shelf.h"

namespace {

using namespace e2e;

// Window pixels of the controls (y from the top).
constexpr int kMenuScoresX = 115, kMenuScoresY = 230;
constexpr int kMenuHelpX = 685, kMenuHelpY = 80;
constexpr int kScoresBackX = 400, kScoresBackY = 568;
constexpr int kHelpNextX = 695, kHelpBackX = 400, kHelpButtonsY = 576;

// The game's cursor is golden; the white arrow is the system's look. The
// cursor's tip is at the pointer, its body below and to the right: the
// pixels there of a colour.
bool Golden(uint32_t c) { return Red(c) > 220 && Green(c) > 150 && Blue(c) < 130; }
bool White(uint32_t c) { return Red(c) > 235 && Green(c) > 235 && Blue(c) > 235; }
int CursorPixels(const Screenshot& s, int x, int y, bool (*colour)(uint32_t))
{
    int count = 0;
    for (int dy = 2; dy < 16; ++dy)
        for (int dx = 1; dx < 10; ++dx)
            count += colour(s.At(x + dx, y + dy));
    return count;
}

class ReturningPlayer : public GameSession {
protected:
    // Ann at the second level of the first book, her shelf stories told.
    void WritePlayer()
    {
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"1\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                "<ShowedHints>" + ShelfStoriesTold() + "</ShowedHints>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"Ann\" />";
        WritePlayerFile(SamplePlayerFile(ann));
    }

    // The pointer rests at (x, y) for some frames; the picture is kept.
    Screenshot PointerAt(int x, int y, const std::string& shot)
    {
        window_.Move(x, y);
        for (int frames = 0; frames < 10;)
            frames += NewFrames();
        return window_.Take(screens_ / shot);
    }
};

TEST_F(ReturningPlayer, TheFirstPressOnPlayBesideTheWelcomeReachesTheButton)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-players.png"));

    // The welcome has come and stands still; a second of the game's time
    // passes (sixty frames) so that its first moments, when presses do not
    // count, are over. Then one press on Play: the action this story is
    // about, never repeated.
    ASSERT_TRUE(window_.WaitFor(ShowsWelcome, screens_ / "2-welcome.png", kScreenPatience))
        << "no welcome for Ann; see " << (screens_ / "2-welcome.png") << "\n" << window_.Why();
    ASSERT_TRUE(WaitForSteady(ShowsWelcome, kWelcomeArea, screens_ / "2-welcome.png"));
    ASSERT_TRUE(LetFramesPass(kFramesOfAHintsFreeze, screens_ / "2-welcome.png"));
    window_.Take(screens_ / "2-welcome.png");
    window_.Click(kPlayX, kPlayY);
    const bool taken = window_.WaitFor(ShowsMainMenu, screens_ / "3-menu.png", kScreenPatience);
    EXPECT_TRUE(taken) << "the press on Play did not reach the button; see " << (screens_ / "3-menu.png") << "\n"
                       << window_.Why();
    // The rest of the story goes on from the menu all the same.
    if (!taken) {
        ASSERT_TRUE(ClickUntil(kPlayX, kPlayY, ShowsMainMenu, screens_ / "3-menu.png"));
    }
    ASSERT_NO_FATAL_FAILURE(PointerAt(560, 460, "3-menu.png"));

    // What follows only passes through the screens (repeated presses are
    // steps on the way, not what the story is about).
    ASSERT_TRUE(ClickUntil(kMenuScoresX, kMenuScoresY, [](const Screenshot& s) { return !ShowsMainMenu(s); },
                           screens_ / "4-scores-coming.png"));
    // The rows bounce in one after another with a glow: a moment of it.
    for (int frames = 0; frames < 20;)
        frames += NewFrames();
    window_.Take(screens_ / "4-scores-coming.png");
    ASSERT_TRUE(ClickUntil(kScoresBackX, kScoresBackY, ShowsMainMenu, screens_ / "5-menu.png"));

    ASSERT_TRUE(ClickUntil(kMenuHelpX, kMenuHelpY, [](const Screenshot& s) { return !ShowsMainMenu(s); },
                           screens_ / "6-help.png"));
    ASSERT_TRUE(WaitForSteady([](const Screenshot& s) { return !ShowsMainMenu(s); }, kCaptionArea,
                              screens_ / "6-help.png"));
    ASSERT_TRUE(RepeatUntil([&] { window_.Click(kHelpNextX, kHelpButtonsY); },
                            [](const Screenshot& s) {
                                const uint32_t key = s.At(749, 249);
                                return Red(key) > 170 && Green(key) > 120 && Blue(key) < 130;
                            },
                            screens_ / "7-help-page1.png"));
    for (int frames = 0; frames < 20;)
        frames += NewFrames();
    window_.Take(screens_ / "7-help-page1.png");
    ASSERT_TRUE(ClickUntil(kHelpBackX, kHelpButtonsY, ShowsMainMenu, screens_ / "8-menu.png"));

    ASSERT_NO_FATAL_FAILURE(StartFromMenu("9-start.png"));
    ASSERT_TRUE(window_.WaitFor(ShowsClosedShelf, screens_ / "10-shelf.png", kScreenPatience)) << Output();
    // The shelf's zoom settles within a second of the game's time (sixty
    // frames); the fairy keeps flying about.
    ASSERT_TRUE(LetFramesPass(kFramesOfAHintsFreeze, screens_ / "2-welcome.png"));
    // The dark wall above the books: nothing there is clickable.
    const Screenshot shelf = PointerAt(620, 60, "10-shelf.png");
    EXPECT_GT(CursorPixels(shelf, 620, 60, Golden), 10) << "the game's cursor is not drawn on the shelf";
    EXPECT_LT(CursorPixels(shelf, 620, 60, White), 5) << "a white arrow stands on the shelf";
}

}  // namespace
