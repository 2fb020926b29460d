// A returning player in the real game with real input. The fairy's welcome
// stands over the players' screen; the first press on Play, beside the
// bubble, closes it and reaches the button: the main menu follows without
// a second press. On the way on, what a player sees is kept for a look
// (build/tests/e2e-screens/<test>/): the menu with its small round buttons,
// the second help page, the high-score table as its rows come in, the
// shelf and a hidden-object scene, each with the pointer over a place where
// nothing is clickable, where the game's own cursor must be drawn. The
// press on Play is the story's own, made once; the presses after it pass
// through the screens. With a level left in the middle, the same press
// brings the continue-game question, which closes the welcome: no bubble
// stands under its veil.
#include <gtest/gtest.h>

#include <cstdlib>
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

// The continue-game question's Cancel (y from the top), the area of its
// buttons, which come to rest once it has come, and the welcome's place
// above its board.
constexpr int kQuestionCancelX = 400, kQuestionCancelY = 416;
constexpr Area kQuestionButtonsArea = {280, 320, 520, 420};
constexpr Area kAboveQuestionArea = {140, 0, 610, 140};

// How many pixels of `area` in `veiled` are not those of `clear` under the
// question's veil (black at 128 of 255).
int NotVeiledLike(const Screenshot& veiled, const Screenshot& clear, const Area& area)
{
    const auto off = [](int seen, int under) { return std::abs(seen - under * 127 / 255) > 3; };
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t v = veiled.At(x, y), c = clear.At(x, y);
            count += off(Red(v), Red(c)) || off(Green(v), Green(c)) || off(Blue(v), Blue(c));
        }
    return count;
}

class ReturningPlayer : public GameSession {
protected:
    // Ann at the second level of the first book, her shelf stories told;
    // `saved` is her SavedInfo (1: a match-3 level left in the middle).
    void WritePlayer(int saved = 2)
    {
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"1\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"" + std::to_string(saved) +
                                "\" />\n<ShowedHints>" + ShelfStoriesTold() + "</ShowedHints>\n</Player>\n"
                                "</Players>\n<ActivePlayer name=\"Ann\" />";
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
    ASSERT_TRUE(LetFramesPass(kFramesOfAHintsFreeze, screens_ / "10-shelf.png"));
    // The dark wall above the books: nothing there is clickable.
    const Screenshot shelf = PointerAt(620, 60, "10-shelf.png");
    EXPECT_GT(CursorPixels(shelf, 620, 60, Golden), 10) << "the game's cursor is not drawn on the shelf";
    EXPECT_LT(CursorPixels(shelf, 620, 60, White), 5) << "a white arrow stands on the shelf";
}

// Ann left a level in the middle. The press on Play beside the welcome
// hides it and brings the continue-game question over the players' screen:
// the welcome goes with it, and nothing of it stands under the question's
// veil, where the players' screen is as it is once the question is
// cancelled, only darker.
TEST_F(ReturningPlayer, TheContinueQuestionThatPlayBringsClosesTheWelcome)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer(1));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-players.png"));
    ASSERT_TRUE(ClickOnce(kPlayX, kPlayY, HeldFor(window_, ShowsWelcome, kFramesOfAHintsFreeze),
                          ShowsContinueQuestion, screens_ / "2-question.png"))
        << Output();
    ASSERT_TRUE(WaitForSteady(ShowsContinueQuestion, kQuestionButtonsArea, screens_ / "2-question.png"))
        << window_.Why();
    const Screenshot question = window_.Take(screens_ / "2-question.png");

    // Passed through: Cancel, and the players' screen at rest without a bubble.
    ASSERT_TRUE(ClickUntil(kQuestionCancelX, kQuestionCancelY,
                           [](const Screenshot& s) { return !ShowsContinueQuestion(s); }, screens_ / "3-players.png"));
    ASSERT_TRUE(WaitForSteady([](const Screenshot& s) { return ShowsProfiles(s) && !ShowsWelcome(s); }, kWelcomeArea,
                              screens_ / "3-players.png"))
        << window_.Why();
    const Screenshot players = window_.Take(screens_ / "3-players.png");
    EXPECT_LT(NotVeiledLike(question, players, kAboveQuestionArea), 50)
        << "the welcome stands under the question's veil; see " << (screens_ / "2-question.png");
}

}  // namespace
