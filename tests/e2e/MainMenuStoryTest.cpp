// The way through the main menu in a real window with real input: from the
// title to the players, a new player, "Play" to the menu with its welcome
// and the player's name, the options in and out, "StartGame" zooming into
// the shelf and back, and "Exit", after which the player file says the
// player was on the shelf. Screenshots of every step stay in the test's
// output folder (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "DesktopSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPatience = 120;

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

bool ShowsTitle(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return std::abs(Red(c) - 40) <= 8 && std::abs(Green(c) - 37) <= 8 && std::abs(Blue(c) - 95) <= 8;
}

bool ShowsProfiles(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

// The options in place: their green background from the top of the window
// down (while they slide, the menu still shows above them).
bool ShowsOptions(const e2e::Screenshot& s)
{
    for (int y : {20, 300}) {
        const uint32_t c = s.At(60, y);
        if (!(Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 30))
            return false;
    }
    return true;
}

// The fairy's speech bubble over the players' screen.
bool ShowsWelcomeBubble(const e2e::Screenshot& s)
{
    const uint32_t c = s.At(250, 150);
    return std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
}

// The menu, still: the wooden frame at the left edge, the green start
// button, the gold logo in the window.
bool ShowsMenu(const e2e::Screenshot& s)
{
    const uint32_t frame = s.At(10, 300), start = s.At(100, 70), logo = s.At(400, 265);
    return Red(frame) > Blue(frame) + 30 && Green(start) > Red(start) + 20 && Red(logo) > Blue(logo) + 60;
}

// Light letters on the panel's dark plaque: the welcome line and the name.
int PanelLetters(const e2e::Screenshot& s, int top, int bottom)
{
    int light = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 404; x < 592; ++x)
            light += Red(s.At(x, y)) > 170 && Green(s.At(x, y)) > 170;
    return light;
}

// The menu with the fairy in her seat, whose opacity the welcome and the
// name follow: the menu is still and takes clicks.
bool ShowsMenuWithWelcome(const e2e::Screenshot& s)
{
    return ShowsMenu(s) && PanelLetters(s, 527, 542) > 40 && PanelLetters(s, 543, 566) > 25;
}

int StoredInt(const std::string& file, const std::string& name)
{
    std::smatch found;
    const std::regex pattern("name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(file, found, pattern) ? std::stoi(found[1]) : -1;
}

// Window pixels (y from the top).
constexpr int kTitleX = 400, kTitleY = 560;
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kMenuStartX = 115, kMenuStartY = 80;
constexpr int kMenuOptionsX = 115, kMenuOptionsY = 155;
constexpr int kMenuExitX = 685, kMenuExitY = 230;
constexpr int kOptionsBackX = 400, kOptionsBackY = 458;

class MainMenuStory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Start()) << "Xvfb could not be started";
        char tmpl[] = "/tmp/quarvel-e2e-menu-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "game");
        fs::create_directories(root_ / "home");
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
            fs::create_symlink(entry.path(), root_ / "game" / entry.path().filename());
        screens_ = fs::path(QV_BINARY_DIR) / "tests" / "e2e-screens" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(screens_);
        fs::create_directories(screens_);
    }
    void TearDown() override
    {
        if (pid_ > 0 && test_support::GameAlive(pid_)) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (!HasFailure())
            fs::remove_all(root_);
        else
            std::fprintf(stderr, "kept %s; screens in %s\n", root_.c_str(), screens_.c_str());
    }

    // Waits for the screen, the step's picture kept under `shot`.
    ::testing::AssertionResult Reach(const std::function<bool(const e2e::Screenshot&)>& shows,
                                     const std::string& shot)
    {
        if (window_.WaitFor(shows, screens_ / shot, kPatience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not reached; see " << (screens_ / shot) << "\n"
                                             << test_support::ReadAll(root_ / "run.txt");
    }

    std::string PlayerFile() const
    {
        return test_support::ReadAll(root_ / "home" / "Ostrane Entertainment" / "Quarvel" / "GameInfo.xml");
    }

    e2e::VirtualDisplay display_;
    e2e::GameWindow window_;
    fs::path root_, screens_;
    pid_t pid_ = -1;
};

TEST_F(MainMenuStory, FromTheTitleThroughTheMenuIntoTheShelfAndOut)
{
    test_support::GameLaunch launch;
    launch.argv = {QV_GAME_BINARY};
    launch.folder = root_ / "game";
    launch.home = root_ / "home";
    launch.output = root_ / "run.txt";
    pid_ = test_support::StartGame(launch);
    ASSERT_GT(pid_, 0);
    ASSERT_TRUE(window_.Find(kPatience, pid_)) << test_support::ReadAll(launch.output);

    // The title waits for a click; then the players.
    bool titleSeen = false;
    ASSERT_TRUE(Reach(
        [&](const e2e::Screenshot& s) {
            titleSeen = titleSeen || ShowsTitle(s);
            if (titleSeen && !ShowsProfiles(s))
                window_.Click(kTitleX, kTitleY);
            return ShowsProfiles(s);
        },
        "1-players.png"));

    // A new player; the fairy's welcome goes with its OK.
    window_.Click(kNameEntryX, kNameEntryY);
    window_.Type("Ann");
    window_.Click(kCreateX, kCreateY);
    ASSERT_TRUE(Reach(ShowsWelcomeBubble, "2-welcome.png"));
    ASSERT_TRUE(Reach(
        [&](const e2e::Screenshot& s) {
            if (ShowsWelcomeBubble(s))
                window_.Click(kWelcomeOkX, kWelcomeOkY);
            return ShowsProfiles(s) && !ShowsWelcomeBubble(s);
        },
        "3-players-again.png"));

    // "Play": the menu, the welcome line and the name on its panel.
    window_.Click(kPlayX, kPlayY);
    ASSERT_TRUE(Reach(ShowsMenuWithWelcome, "4-menu.png"));

    // The options slide over the menu and away again.
    window_.Click(kMenuOptionsX, kMenuOptionsY);
    ASSERT_TRUE(Reach(ShowsOptions, "5-options.png"));
    window_.Click(kOptionsBackX, kOptionsBackY);
    ASSERT_TRUE(Reach(ShowsMenuWithWelcome, "6-menu-again.png"));

    // "StartGame": the menu flies out towards the viewer. The shelf is not
    // part of the game yet: its stand-in is the menu, which the zoom comes
    // back to.
    window_.Click(kMenuStartX, kMenuStartY);
    ASSERT_TRUE(Reach([](const e2e::Screenshot& s) { return !ShowsMenu(s); }, "7-zoom.png"));
    ASSERT_TRUE(Reach(ShowsMenuWithWelcome, "8-menu-after-the-zoom.png"));

    window_.Click(kMenuExitX, kMenuExitY);
    EXPECT_EQ(test_support::WaitGameExit(pid_), 0) << test_support::ReadAll(launch.output);
    pid_ = -1;
    const std::string saved = PlayerFile();
    EXPECT_NE(saved.find("<Player name=\"Ann\""), std::string::npos) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

}  // namespace
