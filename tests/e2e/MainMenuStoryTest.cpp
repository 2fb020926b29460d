// The way through the main menu in a real window with real input: from the
// title to the players, a new player, "Play" to the menu with its welcome
// and the player's name, the options in and out, "StartGame" zooming into
// the shelf, back to the menu, and "Exit", after which the player file says
// the player was on the shelf. Screenshots stay in
// build/tests/e2e-screens/<test>/.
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
    void Reach(const std::function<bool(const Screenshot&)>& shows, const std::string& shot)
    {
        ASSERT_TRUE(window_.WaitFor(shows, screens_ / shot, kScreenPatience))
            << "not reached; see " << (screens_ / shot) << "\n"
            << Output();
    }
};

TEST_F(MainMenuStory, FromTheTitleThroughTheMenuIntoTheShelfAndOut)
{
    StartGame();
    ReachProfiles("1-players.png");
    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Ann");
    window_.Click(kCreateX, kCreateY);
    DismissWelcome("2-welcome.png");

    // "Play": the menu, the welcome line and the name on its panel.
    window_.Click(kPlayX, kPlayY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMainMenu, "3-menu.png"));

    // The options slide over the menu and away again.
    window_.Click(kMenuOptionsX, kMenuOptionsY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsOptions, "4-options.png"));
    window_.Click(kOptionsBackX, kOptionsBackY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMainMenu, "5-menu-again.png"));

    // "StartGame": the menu flies out towards the viewer and the shelf
    // settles behind it; its back button leads to the menu again.
    window_.Click(kStartGameX, kStartGameY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsShelf, "6-shelf.png"));
    ASSERT_NO_FATAL_FAILURE(Reach(
        [&](const Screenshot& s) {
            if (ShowsShelf(s)) {
                // The fairy's first word on the shelf goes with Escape.
                window_.Key("Escape");
                window_.Click(kShelfBackX, kShelfBackY);
            }
            return ShowsMainMenu(s);
        },
        "7-menu-from-the-shelf.png"));

    window_.Click(kExitX, kExitY);
    EXPECT_EQ(test_support::WaitGameExit(game_pid_), 0) << Output();
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

}  // namespace
