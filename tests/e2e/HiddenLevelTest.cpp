// The earth level of the hidden-object game as a player meets it, in a
// real window with real input: from the shelf's start button, a player new
// to the levels follows the fairy's tutorial (closing her hints, finding
// the lamp's pieces, carrying the lamp to the dragon), finds the key's
// pieces and quits; the next run starts the level again with those pieces
// still found, uses every item, takes the key, and is back on the shelf,
// where the key goes to the earth book's lock. Another player leaves the
// level through its pause and, in the next run, continues it from the
// players' screen. Pieces and regions are clicked where the level file
// places them. The presses in the level (the tutorial's, each piece, each
// item, the key, the pause and its Leave) and on the players' screen are
// the stories' own, each made once when the game shows it is ready; the way
// in as far as the shelf's start is passed through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSession.h"
#include "HiddenScene.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;
using namespace e2e::hidden;

// The shelf: the earth book's green cover at (150, 480), out of the dark.
bool ShowsShelf(const Screenshot& s)
{
    const uint32_t c = At(s, 150, 480);
    return Green(c) > Red(c) + 20 && Green(c) > 60;
}

// The level's pause: its veil darkens the frame's wood.
bool ShowsPause(const Screenshot& s)
{
    const uint32_t c = At(s, 5, 300);
    return Red(c) < 70 && Red(c) > 20 && Red(c) > Blue(c) + 10;
}
// The pause's Leave button (window pixels, y from the top), and the pause's
// buttons round it.
constexpr int kPauseLeaveX = 400, kPauseLeaveY = 338;
constexpr Area kPauseButtonsArea = {250, 280, 550, 400};

class HiddenLevel : public GameSession {
protected:
    // Ann, at the very start, new to the hidden-object levels (or, with
    // `tutorialDone`, through its tutorial); the fairy's stories of the
    // shelf were told already.
    void WritePlayer(bool tutorialDone = false)
    {
        const std::string hints = "<Hint name=\"BooksISpyHint0\" />" + e2e::ShelfStoriesTold();
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"0\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"0\" />\n" +
                                std::string(tutorialDone ? "<DataElem name=\"ISpyHelp\" type=\"int\" value=\"0\" />\n" : "") +
                                "<ShowedHints>" + hints + "</ShowedHints>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"Ann\" />";
        WritePlayerFile(SamplePlayerFile(ann));
    }

    // The game's way in: the title, the players' screen and its welcome,
    // the main menu's start, and the shelf's start button.
    void EnterLevel(const std::string& shot)
    {
        ReachProfiles("players-" + shot);
        DismissWelcome("welcome-" + shot);
        ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("menu-" + shot));
        ASSERT_TRUE(window_.WaitFor(ShowsShelf, screens_ / ("shelf-" + shot), kScreenPatience)) << Output();
        // Passed through: the way into the level.
        ASSERT_TRUE(RepeatUntil([&] { level_.ClickAt(kShelfStart); }, ShowsLevel, screens_ / shot))
            << "the shelf's start button led to no level\n"
            << Output();
    }

    // A level left in the middle: Play on the players' screen offers it, and
    // the question's Continue opens it again.
    void ContinueLevel(const std::string& players, const std::string& question, const std::string& shot)
    {
        ASSERT_NO_FATAL_FAILURE(ReachProfiles(players + "players.png"));
        ASSERT_NO_FATAL_FAILURE(DismissWelcome(players + "welcome.png"));
        ASSERT_TRUE(ClickOnce(kPlayX, kPlayY,
                              Steady([](const Screenshot& s) { return ShowsProfiles(s) && !ShowsWelcome(s); },
                                     kCaptionArea),
                              ShowsContinueQuestion, screens_ / question))
            << "Play offered no hidden-object level to continue\n" << Log();
        ASSERT_TRUE(ClickOnce(kContinueGameX, kContinueGameY, Steady(ShowsContinueQuestion, {280, 320, 520, 420}),
                              ShowsLevel, screens_ / shot))
            << "Continue did not open the level\n" << Log();
    }

    EarthLevel level_{window_, screens_};
};

TEST_F(HiddenLevel, NewPlayerLearnsTheEarthLevelQuitsAndFinishesIt)
{
    WritePlayer();
    StartGame();
    ASSERT_NO_FATAL_FAILURE(EnterLevel("1-earth-level.png"));
    ASSERT_NO_FATAL_FAILURE(level_.PlayTutorial("2-"));

    ASSERT_NO_FATAL_FAILURE(
        level_.FindItem(1, {"key_1", "key_2", "key_3", "key_4", "key_5"}, "12-key-complete.png"));
    // Quit in the middle of the level.
    CloseWindow();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "ISpyHelp"), 0) << PlayerFile();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "SavedInfo"), 4) << PlayerFile();

    // The next run offers the level again: the key's pieces stay found.
    StartGame();
    ASSERT_NO_FATAL_FAILURE(ContinueLevel("13-", "13-question.png", "13-continued.png"));
    ASSERT_TRUE(level_.Wait([](const Screenshot& s) { return LightIsGreen(s, 1) && SlotSolved(s, 0); },
                            "13-continued.png"))
        << "what was found is lost";
    ASSERT_NO_FATAL_FAILURE(level_.UseTheOtherItems(false, "14-"));
    ASSERT_NO_FATAL_FAILURE(level_.TakeKey("17-"));
    ASSERT_TRUE(window_.WaitFor(ShowsShelf, screens_ / "20-shelf.png", kScreenPatience)) << "the level did not end";
    CloseWindow();

    const std::string saved = PlayerFile();
    EXPECT_EQ(e2e::StoredInt(saved, "CompleteISpyLevels"), 1) << saved;
    EXPECT_EQ(e2e::StoredInt(saved, "ISpyHelp"), 0) << saved;
    EXPECT_NE(Log().find("Уровень I Spy-1 , время прохождения = "), std::string::npos) << Log();
}

// Left through its pause, the level waits; the next run's Play on the
// players' screen offers to continue it, and Continue opens it with what
// was found.
TEST_F(HiddenLevel, ALevelLeftThroughItsPauseIsContinuedFromThePlayersScreen)
{
    WritePlayer(true);
    StartGame();
    ASSERT_NO_FATAL_FAILURE(EnterLevel("1-earth-level.png"));
    ASSERT_NO_FATAL_FAILURE(
        level_.FindItem(1, {"key_1", "key_2", "key_3", "key_4", "key_5"}, "2-key-complete.png"));
    ASSERT_TRUE(KeyOnce("Escape", level_.ItemLanded(1), ShowsPause, screens_ / "3-pause.png"))
        << "Escape did not pause the level";
    ASSERT_TRUE(ClickOnce(kPauseLeaveX, kPauseLeaveY, Steady(ShowsPause, kPauseButtonsArea),
                          [](const Screenshot& s) { return !ShowsPause(s); }, screens_ / "4-left.png"))
        << "the pause's Leave did not leave";
    ASSERT_TRUE(window_.WaitFor(ShowsShelf, screens_ / "5-shelf.png", kScreenPatience))
        << "leaving the level did not lead to the shelf\n" << Output();
    CloseWindow();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "SavedInfo"), 4) << PlayerFile();

    StartGame();
    ASSERT_NO_FATAL_FAILURE(ContinueLevel("6-", "7-question.png", "8-continued.png"));
    ASSERT_TRUE(level_.Wait([](const Screenshot& s) { return LightIsGreen(s, 1); }, "8-continued.png"))
        << "what was found is lost";
    CloseWindow();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "SavedInfo"), 4) << PlayerFile();
}

}  // namespace
