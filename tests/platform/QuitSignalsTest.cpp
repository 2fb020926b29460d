// A quit signal only notes the quit; a second SIGTERM or SIGINT while the
// quit goes on ends the process at once, however the quit is stalled.
#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Waits for the child's end; a guard against a hang, not a speed goal.
// Answers false (and kills the child) when it did not end.
bool WaitEnd(pid_t child, int& status)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child)
            return true;
        if (done < 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return false;
}

std::string Describe(int status)
{
    if (WIFSIGNALED(status))
        return std::string("ended by ") + strsignal(WTERMSIG(status));
    if (WIFEXITED(status))
        return "exited with " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

TEST(QuitSignals, ASecondSignalDuringAStalledQuitEndsTheProcessAtOnce)
{
    const struct {
        const char* what;
        std::vector<int> first;  // raised by the process itself, in order: it lives on
        bool taken;              // the game took the quit (its loop saw it) before it stalled
        int second;              // sent while the quit is stalled
    } cases[] = {
        {"a save that stalls after SIGTERM", {SIGTERM}, true, SIGTERM},
        {"Ctrl-C after SIGTERM", {SIGTERM}, true, SIGINT},
        {"SIGTERM while a box holds the game after SIGHUP", {SIGHUP}, false, SIGTERM},
        // A session that ends sends SIGHUP right behind its SIGTERM: the
        // save at the quit is not cut short by it.
        {"a session's end, then SIGINT", {SIGTERM, SIGHUP}, true, SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int ready[2], hold[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(hold), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            ::close(hold[1]);
            platform::CatchQuitSignals();
            for (int signalNumber : c.first)
                ::raise(signalNumber);
            if (platform::PendingQuitSignal() != c.first.front())
                ::_exit(3);
            if (c.taken)
                platform::TakeQuitSignal();
            const char note = 'r';
            if (::write(ready[1], &note, 1) != 1)
                ::_exit(4);
            // The stalled quit: a step that never comes back (its pipe is
            // never written).
            char never;
            while (::read(hold[0], &never, 1) != 0) {
            }
            ::_exit(5);
        }
        ::close(ready[1]);
        ::close(hold[0]);
        char note = 0;
        // The first signals were noted, not obeyed: the child goes on.
        ASSERT_EQ(::read(ready[0], &note, 1), 1) << "the first signals ended the child";
        ::close(ready[0]);

        ASSERT_EQ(::kill(child, c.second), 0);
        int status = 0;
        const bool ended = WaitEnd(child, status);
        ::close(hold[1]);
        ASSERT_TRUE(ended) << "the second signal did not end the stalled quit";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.second) << Describe(status);
    }
}

}  // namespace
