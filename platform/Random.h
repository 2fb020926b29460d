#pragma once
// The game's one pseudo-random generator: draws 0..32767, seeded once at start.
#include <cstdint>

namespace platform {

void SeedRandom(uint32_t seed);
int Random15();  // 0..32767

}  // namespace platform
