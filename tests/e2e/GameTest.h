#pragma once
// What the end-to-end tests of the game share: the first screens told apart
// by their colours, the places to click on them, and a fixture that starts
// the real game in a game folder of its own (the sample data linked in) with
// a private per-user folder, on a virtual display of the test's own,
// reaches the players' screen and closes the window. Screenshots of every
// step stay in the test's output folder (build/tests/e2e-screens/<test>/).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "DesktopSession.h"
#include "tests/support/GameProcess.h"

namespace e2e {

namespace fs = std::filesystem;

// Start-up under the sanitizers with a software renderer takes seconds.
constexpr int kScreenPatience = 120;

inline int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
inline int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
inline int Blue(uint32_t c) { return int(c & 0xFF); }

// The load and title pictures: deep blue at (60, 300). A click on the load
// picture does nothing; on the title it leads on.
inline bool ShowsTitle(const Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return std::abs(Red(c) - 40) <= 8 && std::abs(Green(c) - 37) <= 8 && std::abs(Blue(c) - 95) <= 8;
}

// The backgrounds tell the screens apart: the players' screen is blue, the
// options green. (60, 300) lies on the background beside the panel.
inline bool ShowsProfiles(const Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

// The options in place: green from the top of the window down (while they
// slide in, the screen beneath still shows above them).
inline bool ShowsOptions(const Screenshot& s)
{
    for (int y : {20, 300}) {
        const uint32_t c = s.At(60, y);
        if (!(Green(c) > Red(c) + 40 && Green(c) > Blue(c) + 30))
            return false;
    }
    return true;
}

// The fairy's welcome: the dark speech bubble over the caption, its tail
// towards the lower left; (250, 150) lies inside it, beside the text.
inline bool ShowsWelcome(const Screenshot& s)
{
    const uint32_t c = s.At(250, 150);
    return std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
}

// A value of the player file, or -1.
inline int StoredInt(const std::string& file, const std::string& name)
{
    std::smatch found;
    const std::regex pattern("name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(file, found, pattern) ? std::stoi(found[1]) : -1;
}

// Window pixels of the controls (y from the top).
constexpr int kTitleClickX = 400, kTitleClickY = 560;
constexpr int kPlayX = 580, kPlayY = 438;
constexpr int kNameEntryX = 400, kNameEntryY = 380;
constexpr int kCreateX = 220, kCreateY = 438;
constexpr int kOptionsX = 310, kOptionsY = 488;
constexpr int kBackX = 400, kBackY = 458;
constexpr int kWelcomeOkX = 400, kWelcomeOkY = 156;

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display_.Start()) << "Xvfb could not be started";
        char tmpl[] = "/tmp/quarvel-e2e-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        game_ = root_ / "game";
        home_ = root_ / "home";
        data_ = home_ / "Ostrane Entertainment" / "Quarvel";
        fs::create_directories(game_);
        fs::create_directories(home_);
        // The installation is the sample data itself; the game writes only
        // into the per-user folder.
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "data"))
            fs::create_symlink(entry.path(), game_ / entry.path().filename());
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        screens_ = fs::path(QV_BINARY_DIR) / "tests" / "e2e-screens" / info->name();
        fs::remove_all(screens_);
        fs::create_directories(screens_);
    }

    void TearDown() override
    {
        if (game_pid_ > 0 && HasFailure() && test_support::GameAlive(game_pid_)) {
            // What the game still holds tells a lost display from a hung one.
            std::fprintf(stderr, "the game's open files at the failure:\n");
            std::error_code ec;
            const fs::path fds = "/proc/" + std::to_string(game_pid_) + "/fd";
            for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec))
                std::fprintf(stderr, "  %s -> %s\n", fd.path().filename().c_str(),
                             fs::read_symlink(fd.path(), ec).c_str());
        }
        if (game_pid_ > 0 && test_support::GameAlive(game_pid_)) {
            ::kill(game_pid_, SIGKILL);
            ::waitpid(game_pid_, nullptr, 0);
        }
        if (!HasFailure())
            fs::remove_all(root_);
        else
            std::fprintf(stderr, "kept %s; screens in %s\n", root_.c_str(), screens_.c_str());
    }

    void StartGame()
    {
        test_support::GameLaunch launch;
        launch.argv = {QV_GAME_BINARY};
        launch.folder = game_;
        launch.home = home_;
        launch.output = root_ / ("run" + std::to_string(++runs_) + ".txt");
        game_pid_ = test_support::StartGame(launch);
        ASSERT_GT(game_pid_, 0);
        ASSERT_TRUE(window_.Find(kScreenPatience, game_pid_)) << Output();
    }

    // Closes the window as its close button does; the game must end by itself.
    void CloseWindow()
    {
        ASSERT_TRUE(window_.Close());
        EXPECT_EQ(test_support::WaitGameExit(game_pid_), 0) << Output();
        // A game that did not end is left to TearDown, which kills it.
        if (!test_support::GameAlive(game_pid_))
            game_pid_ = -1;
    }

    // The players' screen, reached as a player reaches it: after the splash
    // pictures, a click on the title. The title's picture is kept.
    void ReachProfiles(const std::string& shot)
    {
        bool titleSeen = false;
        const bool reached = window_.WaitFor(
            [&](const Screenshot& s) {
                if (ShowsProfiles(s))
                    return true;
                if (!titleSeen && ShowsTitle(s)) {
                    titleSeen = true;
                    fs::copy_file(screens_ / shot, screens_ / ("title-before-" + shot),
                                  fs::copy_options::overwrite_existing);
                }
                // The splash pictures go by themselves; the title waits.
                if (titleSeen)
                    window_.Click(kTitleClickX, kTitleClickY);
                return false;
            },
            screens_ / shot, kScreenPatience);
        ASSERT_TRUE(reached) << "no players' screen; see " << (screens_ / shot) << "\n" << Output();
        EXPECT_TRUE(titleSeen) << "the title picture never showed";
    }

    // The fairy's welcome to the active player stands over the players'
    // screen until its OK is pressed (clicks in its first moments do not
    // count, so the click is repeated until it goes).
    void DismissWelcome(const std::string& shot)
    {
        ASSERT_TRUE(window_.WaitFor(ShowsWelcome, screens_ / shot, kScreenPatience))
            << "no welcome for the player; see " << (screens_ / shot);
        bool gone = false;
        for (int tries = 0; tries < 5 && !gone; ++tries) {
            window_.Click(kWelcomeOkX, kWelcomeOkY);
            gone = window_.WaitFor([](const Screenshot& s) { return ShowsProfiles(s) && !ShowsWelcome(s); },
                                   screens_ / ("after-" + shot), 5);
        }
        ASSERT_TRUE(gone) << "the welcome did not close on its OK";
    }

    std::string Output() const { return test_support::ReadAll(root_ / ("run" + std::to_string(runs_) + ".txt")); }
    std::string Log() const { return test_support::ReadAll(data_ / "Log" / "log.htm"); }
    std::string PlayerFile() const { return test_support::ReadAll(data_ / "GameInfo.xml"); }

    VirtualDisplay display_;
    GameWindow window_;
    fs::path root_, game_, home_, data_, screens_;
    pid_t game_pid_ = -1;
    int runs_ = 0;
};

}  // namespace e2e
