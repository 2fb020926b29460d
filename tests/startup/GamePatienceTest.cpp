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
        ::setpgid(0, 0);  // so that the whole group can be ended
        ::execl("/bin/sh", "sh", "-c", script, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return pid;
}

enum class Ends {
    AfterTheFloor,   // soon after the floor, well before the ceiling
    WhenWorkRunsOut, // once the floor's worth of work is spent (or at the
                     // ceiling, if the machine never gave it that much)
    AtTheCeiling,
};

struct PatienceCase {
    const char* what;
    const char* script;
    std::chrono::seconds floor, ceiling;
    Ends ends;
};

class GamePatienceCases : public ::testing::TestWithParam<PatienceCase> {};

TEST_P(GamePatienceCases, LastsPastItsFloorOnlyWhileTheGameWorks)
{
    const auto floor = GetParam().floor, ceiling = GetParam().ceiling;
    const pid_t pid = StartShell(GetParam().script);
    ASSERT_GT(pid, 0);
    const auto start = Clock::now();
    const double startWork = test_support::GameWorkSeconds(pid);
    test_support::GamePatience patience(pid, floor, ceiling);
    while (patience.Lasts())
        std::this_thread::sleep_for(20ms);
    const auto waited = Clock::now() - start;
    const double work = test_support::GameWorkSeconds(pid) - startWork;
    ::kill(-pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    SCOPED_TRACE(testing::Message() << "waited " << std::chrono::duration<double>(waited).count() << " s, work "
                                    << work << " s");
    EXPECT_GE(waited, floor);
    switch (GetParam().ends) {
    case Ends::AfterTheFloor:
        EXPECT_LT(waited, ceiling);
        break;
    case Ends::WhenWorkRunsOut:
        if (waited < ceiling)
            EXPECT_GE(work, double(floor.count()));
        else
            EXPECT_LT(work, double(floor.count()));
        break;
    case Ends::AtTheCeiling:
        EXPECT_GE(waited, ceiling);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, GamePatienceCases,
    ::testing::Values(
        // Waits and does nothing: stuck.
        PatienceCase{"Stuck", "exec sleep 60", 2s, 30s, Ends::AfterTheFloor},
        // Works without pause and never comes to anything: it runs out of
        // the floor's worth of processor time.
        PatienceCase{"Spinning", "while :; do :; done", 3s, 60s, Ends::WhenWorkRunsOut},
        // Works a little at a time, as a starved game does: waited for
        // until the ceiling.
        PatienceCase{"Starved",
                     "while :; do i=0; while [ $i -lt 10000 ]; do i=$((i+1)); done; sleep 0.3; done", 4s, 12s,
                     Ends::AtTheCeiling},
        // The same under a wrapper that only waits, as xvfb-run does: the
        // work below it counts.
        PatienceCase{"StarvedUnderAWrapper",
                     "sh -c 'while :; do i=0; while [ $i -lt 10000 ]; do i=$((i+1)); done; sleep 0.3; done' & wait",
                     4s, 12s, Ends::AtTheCeiling}),
    [](const ::testing::TestParamInfo<PatienceCase>& info) { return std::string(info.param.what); });

}  // namespace
