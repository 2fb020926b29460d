#include "GameSession.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>

#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace e2e {

bool ShowsProfiles(const Screenshot& s)
{
    const uint32_t c = s.At(60, 300);
    return Blue(c) > Red(c) + 60 && Blue(c) > Green(c) + 30;
}

int StoredInt(const std::string& playerFile, const std::string& name)
{
    std::smatch found;
    const std::regex pattern("name=\"" + name + "\" type=\"int\" value=\"(-?[0-9]+)\"");
    return std::regex_search(playerFile, found, pattern) ? std::stoi(found[1]) : -1;
}

void GameSession::SetUp()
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

void GameSession::TearDown()
{
    if (game_pid_ > 0 && HasFailure() && test_support::GameAlive(game_pid_)) {
        // What the game still holds tells a lost display from a hung one.
        std::fprintf(stderr, "the game's open files at the failure:\n");
        std::error_code ec;
        const fs::path fds = "/proc/" + std::to_string(game_pid_) + "/fd";
        for (const fs::directory_entry& fd : fs::directory_iterator(fds, ec))
            std::fprintf(stderr, "  %s -> %s\n", fd.path().filename().c_str(), fs::read_symlink(fd.path(), ec).c_str());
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

void GameSession::StartGame()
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

void GameSession::CloseWindow()
{
    ASSERT_TRUE(window_.Close());
    EXPECT_EQ(test_support::WaitGameExit(game_pid_), 0) << Output();
    // A game that did not end is left to TearDown, which kills it.
    if (!test_support::GameAlive(game_pid_))
        game_pid_ = -1;
}

std::string GameSession::Output() const
{
    return test_support::ReadAll(root_ / ("run" + std::to_string(runs_) + ".txt"));
}

std::string GameSession::Log() const { return test_support::ReadAll(data_ / "Log" / "log.htm"); }

std::string GameSession::PlayerFile() const { return test_support::ReadAll(data_ / "GameInfo.xml"); }

}  // namespace e2e
