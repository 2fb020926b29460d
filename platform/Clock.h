#pragma once
// The high-resolution counter behind the time step and the load timings.
#include <cstdint>
#include <functional>

namespace platform {

uint64_t PerformanceCounter();
uint64_t PerformanceFrequency();

// Tests replace the counter; an empty function restores the real one.
void SetCounterSource(std::function<uint64_t()> source, uint64_t frequency);

}  // namespace platform
