// The way through the main menu in a real window with real input: from the
// title to the players, a new player, "Play" to the menu with its welcome
// and the player's name, the options in and out, "StartGame" zooming into
// the shelf and back, and "Exit", after which the player file says the
// player was on the shelf.
#include "GameTest.h"

namespace {

using namespace e2e;

// The menu: the wooden frame at the left edge, the green start button, the
// gold logo in the window.
bool ShowsMenu(const Screenshot& s)
{
    const uint32_t frame = s.At(10, 300), start = s.At(100, 70), logo = s.At(400, 265);
    return Red(frame) > Blue(frame) + 30 && Green(start) > Red(start) + 20 && Red(logo) > Blue(logo) + 60;
}

// Light letters on the panel's dark plaque, between two rows.
int PanelLetters(const Screenshot& s, int top, int bottom)
{
    int light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 404; x < 592; ++x)
            light += Red(s.At(x, y)) > 170 && Green(s.At(x, y)) > 170;
    return light;
}

// The menu with the fairy in her seat, whose opacity the welcome line and
// the name follow: the menu is still and takes clicks.
bool ShowsMenuWithWelcome(const Screenshot& s)
{
    return ShowsMenu(s) && PanelLetters(s, 527, 542) > 40 && PanelLetters(s, 543, 566) > 25;
}

// The menu's buttons (window pixels, y from the top).
constexpr int kStartGameX = 115, kStartGameY = 80;
constexpr int kMenuOptionsX = 115, kMenuOptionsY = 155;
constexpr int kExitX = 685, kExitY = 230;

class MainMenuStory : public GameTest {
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
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMenuWithWelcome, "3-menu.png"));

    // The options slide over the menu and away again.
    window_.Click(kMenuOptionsX, kMenuOptionsY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsOptions, "4-options.png"));
    window_.Click(kBackX, kBackY);
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMenuWithWelcome, "5-menu-again.png"));

    // "StartGame": the menu flies out towards the viewer. The shelf is not
    // part of the game yet: its stand-in is the menu, which the zoom comes
    // back to.
    window_.Click(kStartGameX, kStartGameY);
    ASSERT_NO_FATAL_FAILURE(Reach([](const Screenshot& s) { return !ShowsMenu(s); }, "6-zoom.png"));
    ASSERT_NO_FATAL_FAILURE(Reach(ShowsMenuWithWelcome, "7-menu-after-the-zoom.png"));

    window_.Click(kExitX, kExitY);
    EXPECT_EQ(test_support::WaitGameExit(game_pid_), 0) << Output();
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

}  // namespace
