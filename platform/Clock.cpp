/*
 * Time is read as a raw count together with its rate, either from the system's monotonic clock or
 * from a replacement function that takes over both at once.
 */
#include "platform/Clock.h"

#include <time.h>

#include <utility>

namespace platform {

namespace {

std::function<uint64_t()>& CounterSource()
{
    static std::function<uint64_t()> source;
    return source;
}

uint64_t sourceFrequency = 0;

}  // namespace

// The monotonic clock in nanoseconds: available before and without SDL.
uint64_t PerformanceCounter()
{
    if (CounterSource())
        return CounterSource()();
    timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t PerformanceFrequency()
{
    if (CounterSource())
        return sourceFrequency;
    return 1000000000ull;
}

void SetCounterSource(std::function<uint64_t()> source, uint64_t frequency)
{
    // A rate of zero becomes 1, so that dividing a count by the frequency stays defined.
    if (source && frequency == 0)
        frequency = 1;
    sourceFrequency = source ? frequency : 0;
    CounterSource() = std::move(source);
}

}  // namespace platform
