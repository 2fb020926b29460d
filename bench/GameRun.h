#pragma once
// The real game binary run by the start-up and memory benchmarks: started
// by the tests' game launcher on the sample data with a throw-away per-user
// folder, its output caught in a file, ended by SIGTERM (its window's close).
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/GameProcess.h"

extern char** environ;

namespace bench {

using test_support::ReadAll;

// Runs a program without a shell; answers its standard output.
inline std::string Output(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe(ends) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t pid = -1;
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string text;
    char buffer[1024];
    for (ssize_t n; !failed && (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(ends[0]);
    if (!failed)
        ::waitpid(pid, nullptr, 0);
    return text;
}

class GameRun {
public:
    GameRun()
    {
        char tmpl[] = "/tmp/quarvel-bench-XXXXXX";
        if (::mkdtemp(tmpl))
            root_ = tmpl;
    }
    ~GameRun()
    {
        Stop();
        if (!root_.empty())
            std::filesystem::remove_all(root_);
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Starts the game (or another program) in the sample data folder,
    // its frames unpaced.
    bool Start(const char* program = QV_GAME_BINARY)
    {
        ::setenv("QUARVEL_UNPACED", "1", 1);
        test_support::GameLaunch launch;
        launch.argv = {program};
        launch.folder = QV_SOURCE_DIR "/data";
        launch.home = root_;
        launch.output = root_ / "output.txt";
        // What an earlier start wrote must not be read as this one's.
        std::filesystem::remove(launch.output);
        pid_ = test_support::StartGame(launch);
        return pid_ > 0;
    }

    // Standard error (and output) so far.
    std::string ErrorOutput() const { return ReadAll(root_ / "output.txt"); }

    // A line of /proc/<pid>/status in kB (VmHWM, VmRSS), or -1.
    long StatusKb(const std::string& field) const
    {
        std::istringstream lines(ReadAll("/proc/" + std::to_string(pid_) + "/status"));
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(field + ":", 0) == 0)
                return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
        return -1;
    }

    bool Alive() const { return pid_ > 0 && test_support::GameAlive(pid_); }

    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        for (int i = 0; i < 200; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    pid_t Pid() const { return pid_; }
    // The throw-away home: the per-user folder lies beneath it.
    const std::filesystem::path& Home() const { return root_; }

private:
    std::filesystem::path root_;
    pid_t pid_ = -1;
};

}  // namespace bench
