#include "platform/InstanceLock.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = platform::InstanceLock::Result;

// What a separate process gets when it tries to take the lock.
Result OtherProcessGets(const std::string& path)
{
    pid_t child = fork();
    if (child == 0) {
        platform::InstanceLock lock;
        _exit(static_cast<int>(lock.Acquire(path)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? static_cast<Result>(WEXITSTATUS(status)) : Result::Failed;
}

TEST(InstanceLock, SecondProcessIsTurnedAwayWhileTheFirstRuns)
{
    TempDir dir;
    const std::string path = dir / "Quarvel.lock";
    {
        platform::InstanceLock lock;
        ASSERT_EQ(lock.Acquire(path), Result::Taken);
        EXPECT_TRUE(lock.IsHeld());
        EXPECT_EQ(OtherProcessGets(path), Result::HeldElsewhere);
    }
    // Released with the object: the next copy may start.
    EXPECT_EQ(OtherProcessGets(path), Result::Taken);

    platform::InstanceLock lock;
    ASSERT_EQ(lock.Acquire(path), Result::Taken);
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_EQ(OtherProcessGets(path), Result::Taken);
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
        EXPECT_EQ(lock.Acquire(dir / name, &reason), Result::Failed) << name;
        EXPECT_FALSE(reason.empty()) << name;
        EXPECT_FALSE(lock.IsHeld()) << name;
    }
    EXPECT_EQ(ReadWhole(dir / "target"), "do not touch");
    chmod((dir / "readonly").c_str(), 0700);
}

}  // namespace
