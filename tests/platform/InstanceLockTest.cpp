#include "platform/InstanceLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Answers whether a separate process could take the lock (exit code 0) or not (1).
bool OtherProcessGetsLock(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        platform::InstanceLock lock;
        _exit(lock.Acquire(path) == platform::InstanceLock::Result::Taken ? 0 : 1);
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
        ASSERT_EQ(lock.Acquire(path), platform::InstanceLock::Result::Taken);
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_FALSE(OtherProcessGetsLock(path));
        // Only another holder is "held elsewhere".
        pid_t child = fork();
        if (child == 0) {
            platform::InstanceLock other;
            _exit(other.Acquire(path) == platform::InstanceLock::Result::HeldElsewhere ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Released with the object: the next copy may start.
    EXPECT_TRUE(OtherProcessGetsLock(path));

    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire(path), platform::InstanceLock::Result::Taken);
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(OtherProcessGetsLock(path));
}

// Whatever stands in the lock file's place, or a folder that cannot be
// written, is a failure with its reason, never "another copy runs".
TEST(InstanceLock, LockThatCannotBeTakenIsAFailureWithItsReason)
{
    TempDir dir;
    dir.Write("target", "do not touch");
    std::filesystem::create_symlink(dir / "target", dir / "link.lock");
    std::filesystem::create_directories(dir / "folder.lock");
    ASSERT_EQ(mkfifo((dir / "fifo.lock").c_str(), 0600), 0);
    std::filesystem::create_directories(dir / "readonly");
    chmod((dir / "readonly").c_str(), 0500);
    const bool root = geteuid() == 0;  // root writes into any folder

    for (const std::string name : {"missing/Quarvel.lock", "link.lock", "folder.lock", "fifo.lock",
                                   "readonly/Quarvel.lock"}) {
        if (root && name == "readonly/Quarvel.lock")
            continue;
        platform::InstanceLock lock;
        std::string reason;
        EXPECT_EQ(lock.Acquire(dir / name, &reason), platform::InstanceLock::Result::Failed) << name;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_FALSE(lock.IsHeld()) << name;
    }
    EXPECT_EQ(ReadWhole(dir / "target"), "do not touch");
    chmod((dir / "readonly").c_str(), 0700);
}

}  // namespace
