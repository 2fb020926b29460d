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

    // Takes the lock on lockFilePath (a native path; the file is created if
    // missing). Answers false at once when another process holds it, or when
    // the file cannot be opened.
    bool Acquire(const std::string& lockFilePath);
    void Release();
    bool IsHeld() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace platform
