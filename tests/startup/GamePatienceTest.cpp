// The patience the game tests have with a game: past its floor it lasts only
// while the game works, so a machine too busy to give the game its share
// slows a test instead of failing it, while a stuck or spinning game still
// fails in bounded time.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/GameProcess.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

pid_t StartShell(const char* script)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

struct PatienceCase {
    const char* what;
    const char* script;
    std::chrono::seconds floor, ceiling;
    bool lastsToTheCeiling;
};

class GamePatienceCases : public ::testing::TestWithParam<PatienceCase> {};

TEST_P(GamePatienceCases, LastsPastItsFloorOnlyWhileTheGameWorks)
{
    const auto floor = GetParam().floor, ceiling = GetParam().ceiling;
    const pid_t pid = StartShell(GetParam().script);
    ASSERT_GT(pid, 0);
    test_support::GamePatience patience(pid, floor, ceiling);
    const auto start = Clock::now();
    while (patience.Lasts())
        std::this_thread::sleep_for(20ms);
    const auto waited = Clock::now() - start;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    EXPECT_GE(waited, floor);
    if (GetParam().lastsToTheCeiling)
        EXPECT_GE(waited, ceiling);
    else
        EXPECT_LT(waited, ceiling);
}

INSTANTIATE_TEST_SUITE_P(
    Games, GamePatienceCases,
    ::testing::Values(
        // Waits and does nothing: stuck.
        PatienceCase{"Stuck", "exec sleep 60", 2s, 30s, false},
        // Works without pause and never comes to anything: it runs out of
        // the floor's worth of processor time (the ceiling leaves room for a
        // busy machine's share of a core).
        PatienceCase{"Spinning", "while :; do :; done", 1s, 30s, false},
        // Works a little at a time, as a starved game does: waited for
        // until the ceiling.
        PatienceCase{"Starved",
                     "while :; do i=0; while [ $i -lt 10000 ]; do i=$((i+1)); done; sleep 0.3; done", 4s, 12s,
                     true}),
    [](const ::testing::TestParamInfo<PatienceCase>& info) { return std::string(info.param.what); });

}  // namespace
