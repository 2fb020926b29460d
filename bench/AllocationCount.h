#pragma once
// Counts every heap allocation of the benchmark's process, so that it can
// check that a frame's update and drawing make none: take the count before
// and after. Included by the one source of a benchmark program, since it
// replaces the global operator new.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {
inline std::atomic<long> allocations{0};
}  // namespace bench

void* operator new(std::size_t size)
{
    ++bench::allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
