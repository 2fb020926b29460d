// The frame's time step with an injected counter of 1000 ticks a second.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "platform/Clock.h"

namespace {

// Checks the seconds FrameTimer reports between a reset and a later reading of a counter set by
// hand. A table row holds the reading at the reset, an optional loading span and the final
// reading. The fixture's counter returns now_, so now_ must be set before the timer call that is
// to see it.
struct TimeStepCase {
    const char* what;
    uint64_t resetAt;
    uint64_t loadFrom, loadTo;  // equal: no loading
    uint64_t now;
    bool clampNegative;
    float expected;
};

// In the loading row 4040 - 1000 is 3040 ticks; less 3000 of loading, 40 remain, or 0.040 s.
const TimeStepCase kCases[] = {
    {"plain frame", 1000, 0, 0, 1016, true, 0.016f},
    {"long pause is clamped", 1000, 0, 0, 6000, true, 0.1f},
    {"exactly the limit", 1000, 0, 0, 1100, true, 0.1f},
    {"loading is left out", 1000, 1010, 4010, 4040, true, 0.040f},
    {"loading alone gives 0", 1000, 1000, 2500, 2500, true, 0.0f},
    {"counter ran backwards: main loop", 1000, 0, 0, 990, true, 0.0f},
    {"counter ran backwards: splash loop", 1000, 0, 0, 990, false, -0.010f},
};

class FrameTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::SetCounterSource([this] { return now_; }, 1000);
    }
    // Drops the lambda, which holds this, before the fixture is destroyed.
    void TearDown() override { platform::SetCounterSource({}, 0); }
    uint64_t now_ = 0;
};

TEST_F(FrameTimerTest, StepIsCounterDeltaLessLoadingClampedToTheLimit)
{
    const float secondsPerTick = 1.0f / 1000;
    for (const TimeStepCase& c : kCases) {
        FrameTimer timer;
        now_ = c.resetAt;
        timer.Reset();
        if (c.loadTo != c.loadFrom) {
            now_ = c.loadFrom;
            timer.BeginLoad();
            now_ = c.loadTo;
            timer.EndLoad();
        }
        now_ = c.now;
        EXPECT_NEAR(timer.TimeStep(secondsPerTick, c.clampNegative), c.expected, 1e-6f) << c.what;
    }
}

TEST_F(FrameTimerTest, ResetForgetsLoadingAndStartsANewFrame)
{
    FrameTimer timer;
    now_ = 0;
    timer.Reset();
    timer.BeginLoad();
    now_ = 500;
    timer.EndLoad();
    now_ = 700;
    // Were the 500 loading ticks kept, 720 - 700 - 500 would be negative and clamp to 0.
    timer.Reset();
    now_ = 720;
    EXPECT_NEAR(timer.TimeStep(1.0f / 1000, true), 0.020f, 1e-6f);
}

}  // namespace
