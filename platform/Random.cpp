/*
 * Advances one shared 32-bit state per draw; seeding replaces it.
 */
#include "platform/Random.h"

namespace platform {

namespace {
uint32_t state = 1;
}

void SeedRandom(uint32_t seed)
{
    state = seed;
}

int Random15()
{
    state = state * 214013u + 2531011u;
    // From state 1 the first draw is 2745024 >> 16 = 41.
    return static_cast<int>((state >> 16) & 0x7FFF);
}

}  // namespace platform
