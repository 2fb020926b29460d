#include "platform/InstanceLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers whether a separate process could take the lock (exit code 0) or not (1).
bool OtherProcessGetsLock(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        platform::InstanceLock lock;
        _exit(lock.Acquire(path) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(InstanceLock, SecondProcessIsTurnedAwayWhileTheFirstRuns)
{
    TempDir dir;
    const std::string path = dir / "Quarvel.lock";
    {
        platform::InstanceLock lock;
        ASSERT_TRUE(lock.Acquire(path));
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_FALSE(OtherProcessGetsLock(path));
    }
    // Released with the object: the next copy may start.
    EXPECT_TRUE(OtherProcessGetsLock(path));

    platform::InstanceLock lock;
    ASSERT_TRUE(lock.Acquire(path));
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(OtherProcessGetsLock(path));
}

TEST(InstanceLock, LockFileThatCannotBeMadeIsReported)
{
    TempDir dir;
    platform::InstanceLock lock;
    EXPECT_FALSE(lock.Acquire(dir / "missing/Quarvel.lock"));
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
