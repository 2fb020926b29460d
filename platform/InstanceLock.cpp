/*
 * Keeps an flock on an open descriptor: Acquire stores it in fd_ only once the lock is taken, and
 * Release, which the destructor also runs, unlocks and closes it.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {

InstanceLock::~InstanceLock()
{
    Release();
}

InstanceLock::Result InstanceLock::Acquire(const std::string& lockFilePath, std::string* reason)
{
    // A repeated call answers Taken without looking at the path, even if it names another file.
    if (fd_ >= 0)
        return Result::Taken;
    const auto fail = [&](const std::string& why) {
        if (reason)
            *reason = why;
        return Result::Failed;
    };
    // Close-on-exec: programs we start must not keep the lock after we end.
    int fd = ::open(lockFilePath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return fail(std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    int rc;
    do
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close may change errno, so the error from flock is saved first.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::HeldElsewhere;
        return fail(std::strerror(error));
    }
    fd_ = fd;
    return Result::Taken;
}

void InstanceLock::Release()
{
    if (fd_ < 0)
        return;
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    // Makes a second Release, or the destructor after it, a no-op rather than closing a reused
    // descriptor number.
    fd_ = -1;
}

}  // namespace platform
