/*
 * Pins the random draws to exact values after a given seed and checks the performance counter both
 * real and replaced. Seed and counter source outlive a call, so each run of draws seeds first and
 * the replaced clock is put back.
 */
#include "platform/Clock.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, ClassicSequenceForKnownSeeds)
{
    platform::SeedRandom(1);
    const int fromOne[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int expected : fromOne)
        EXPECT_EQ(platform::Random15(), expected);

    platform::SeedRandom(0);
    EXPECT_EQ(platform::Random15(), 38);

    // Draws stay within 15 bits over many steps.
    platform::SeedRandom(0xFFFFFFFFu);
    // Each bound starts at the opposite end, so the equalities below also demand that both 0 and
    // 32767 are really drawn.
    int lowest = 32767, highest = 0;
    for (int i = 0; i < 100000; ++i) {
        int r = platform::Random15();
        lowest = std::min(lowest, r);
        highest = std::max(highest, r);
    }
    EXPECT_EQ(lowest, 0);
    EXPECT_EQ(highest, 32767);
}

TEST(Clock, RealCounterIsMonotonicAndTestsCanReplaceIt)
{
    EXPECT_EQ(platform::PerformanceFrequency(), 1000000000u);
    uint64_t a = platform::PerformanceCounter();
    uint64_t b = platform::PerformanceCounter();
    EXPECT_LE(a, b);

    uint64_t now = 500;
    // The lambda holds now by reference: assigning 1500 moves the clock without installing it
    // again.
    platform::SetCounterSource([&] { return now; }, 1000);
    EXPECT_EQ(platform::PerformanceCounter(), 500u);
    EXPECT_EQ(platform::PerformanceFrequency(), 1000u);
    now = 1500;
    EXPECT_EQ(platform::PerformanceCounter(), 1500u);

    platform::SetCounterSource(nullptr, 0);
    EXPECT_EQ(platform::PerformanceFrequency(), 1000000000u);
    EXPECT_GE(platform::PerformanceCounter(), b);
}

}  // namespace
