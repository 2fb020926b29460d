// The way through the main menu in a real window with real input: from the
// title to the players, a new player, "Play" to the menu with its welcome
// and the player's name, the options in and out, "StartGame" zooming into
// the shelf, back to the menu, and "Exit", after which the player file says
// the player was on the shelf. Every click waits until what it is meant for
// has come to rest, and the story ends at its first failed step. The menu's
// start is the story's own press, made once when the menu takes clicks; the
// fairy's word and the back button on the shelf are passed through, the rest
// are single steps on the way.
// Screenshots stay in build/tests/e2e-screens/<test>/.
#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace {

using namespace e2e;

// The options in place: their green background from the top of the window
// down (while they slide, the menu still shows above them).
bool ShowsOptions(const Screenshot& s)
{
    for (int y : {20, 300}) {
        const uint32_t c = s.At(60, y);
        if (!(Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 30))
            return false;
    }
    return true;
}

// The shelf: the earth book's green cover at (150, 480), out of the dark.
bool ShowsShelf(const Screenshot& s)
{
    const uint32_t c = s.At(150, 600 - 480);
    return Green(c) > Red(c) + 20 && Green(c) > 60;
}

// Window pixels (y from the top).
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
constexpr int kMenuOptionsX = 115, kMenuOptionsY = 155;
constexpr int kOptionsBackX = 400, kOptionsBackY = 458;
constexpr int kShelfBackX = 400, kShelfBackY = 562;
constexpr int kExitX = 685, kExitY = 230;

class MainMenuStory : public GameSession {
protected:
    void Reach(const Shows& shows, const std::string& shot)
    {
        ASSERT_TRUE(window_.WaitFor(shows, screens_ / shot, kScreenPatience))
            << "not reached; see " << (screens_ / shot) << "\n"
            << Output() << window_.Why();
    }
};

TEST_F(MainMenuStory, FromTheTitleThroughTheMenuIntoTheShelfAndOut)
{
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-players.png"));
    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Ann");
    window_.Click(kCreateX, kCreateY);
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("2-welcome.png"));

    // "Play": the menu, the welcome line and the name on its panel.
    window_.Click(kPlayX, kPlayY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMainMenu, "3-menu.png"));

    // The options slide over the menu and away again; their back button
    // takes the click once they have come to rest.
    window_.Click(kMenuOptionsX, kMenuOptionsY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsOptions, "4-options.png"));
    ASSERT_TRUE(WaitForSteady(ShowsOptions, kTracksArea, screens_ / "4-options.png"))
        << "the options did not come to rest; see " << (screens_ / "4-options.png") << "\n"
        << window_.Why();
    window_.Click(kOptionsBackX, kOptionsBackY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMainMenu, "5-menu-again.png"));

    // "StartGame": the menu flies out towards the viewer and the shelf
    // settles behind it; its back button leads to the menu again.
    ASSERT_TRUE(ClickOnce(kStartGameX, kStartGameY, ShowsMainMenu,
                          [](const Screenshot& s) { return !ShowsMainMenu(s); }, screens_ / "6-start.png"))
        << "the menu's start button did not lead on";
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsShelf, "6-shelf.png"));
    // Passed through: the fairy's first word on the shelf goes with Escape
    // (the shelf takes no clicks while she speaks), and the back button
    // leads to the menu.
    ASSERT_TRUE(RepeatUntil(
        [&] {
            window_.Key("Escape");
            window_.Click(kShelfBackX, kShelfBackY);
        },
        ShowsMainMenu, screens_ / "7-menu-from-the-shelf.png"))
        << "the shelf's back button did not lead to the menu\n"
        << Output();

    window_.Click(kExitX, kExitY);
    const int code = test_support::WaitGameExit(game_pid_);
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
    ASSERT_EQ(code, 0) << "Exit did not end the game\n" << Output();
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

}  // namespace
