#pragma once
// One running copy per user: an exclusive lock on a file in the per-user
// folder, held for as long as this object lives (the system drops it when
// the process ends, however it ends).
#include <string>

namespace platform {

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        Taken,
        HeldElsewhere,  // another process holds it
        Failed,         // no lock could be taken at all (see the reason)
    };
    // Takes the lock on lockFilePath (a native path; the file is created if
    // missing), at once or not at all. Only a regular file is locked: a link
    // or anything else in its place is a failure, with the reason given.
    Result Acquire(const std::string& lockFilePath, std::string* reason = nullptr);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
