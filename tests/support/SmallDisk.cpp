/*
 * Mounts small or read-only file systems for a test and fills them up. Mount and MakeReadOnly
 * first put the process in its own mount namespace, then note each mount in mounted_, from which
 * the destructor detaches them. Fill is independent of that list: it writes until the folder's
 * file system has no room, so point it at a small one.
 */
#include "tests/support/SmallDisk.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace fs = std::filesystem;

namespace test_support {

namespace {

// Once per process: mounts made after it are the process's own.
::testing::AssertionResult OwnMountNamespace()
{
    static bool made = false;
    if (made)
        return ::testing::AssertionSuccess();
    if (::unshare(CLONE_NEWNS) != 0)
        return ::testing::AssertionFailure() << "unshare: " << std::strerror(errno);
    // A new namespace can still share mount events with the one it was copied from; making the
    // whole tree private stops that.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return ::testing::AssertionFailure() << "private mounts: " << std::strerror(errno);
    made = true;
    return ::testing::AssertionSuccess();
}

}  // namespace

SmallDisks::~SmallDisks()
{
    // Newest first, so a mount placed inside an earlier one goes before it.
    for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
        ::umount2(it->c_str(), MNT_DETACH);
}

::testing::AssertionResult SmallDisks::Mount(const fs::path& where, const std::string& size)
{
    if (::testing::AssertionResult own = OwnMountNamespace(); !own)
        return own;
    fs::create_directories(where);
    const std::string options = "size=" + size + ",mode=0700";
    if (::mount("tmpfs", where.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return ::testing::AssertionFailure() << "mount: " << std::strerror(errno);
    mounted_.push_back(where);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SmallDisks::MakeReadOnly(const fs::path& folder)
{
    if (::testing::AssertionResult own = OwnMountNamespace(); !own)
        return own;
    // Binding the folder onto itself gives it a mount of its own, so the read-only remount below
    // leaves the rest of its file system writable.
    if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return ::testing::AssertionFailure() << "bind mount: " << std::strerror(errno);
    // Noted before the remount, so that the bind is detached even if that step fails.
    mounted_.push_back(folder);
    if (::mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return ::testing::AssertionFailure() << "read-only: " << std::strerror(errno);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SmallDisks::Fill(const fs::path& folder)
{
    const int fd = ::open((folder / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return ::testing::AssertionFailure() << "filler: " << std::strerror(errno);
    const std::vector<char> block(4096, 'f');
    // Whole blocks go first; when one no longer fits, the size halves (4096, 2048, down to 1) to
    // use up the remainder.
    for (size_t chunk = block.size(); chunk > 0; chunk /= 2)
        while (::write(fd, block.data(), chunk) == ssize_t(chunk)) {
        }
    ::close(fd);
    const int probe = ::open((folder / "probe").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (probe < 0)
        return ::testing::AssertionFailure() << "probe: " << std::strerror(errno);
    errno = 0;
    const ssize_t written = ::write(probe, block.data(), block.size());
    // Kept at once, because close and remove may change errno.
    const int error = errno;
    ::close(probe);
    fs::remove(folder / "probe");
    if (written != -1 || error != ENOSPC)
        return ::testing::AssertionFailure() << "the disk is not full: " << std::strerror(error);
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
