#pragma once
// A disk that is full at one step of every atomic write: that step fails
// with ENOSPC, as the system's call would, for as long as the guard lives.
#include <cerrno>
#include <string>

#include "platform/Files.h"

namespace test_support {

class FullDisk {
public:
    explicit FullDisk(platform::WriteStep step)
    {
        Failing() = step;
        previous_ = platform::SetWriteFault(&Fail);
    }
    ~FullDisk() { platform::SetWriteFault(previous_); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    static platform::WriteStep& Failing()
    {
        static platform::WriteStep step = platform::WriteStep::Write;
        return step;
    }
    static int Fail(platform::WriteStep step, const std::string&) { return step == Failing() ? ENOSPC : 0; }

    platform::WriteFault previous_ = nullptr;
};

}  // namespace test_support
