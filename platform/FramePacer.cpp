#include "platform/FramePacer.h"

#include <cstdlib>
#include <cstring>
#include <thread>

namespace platform {

namespace {

constexpr FramePacer::Clock::duration kFrame =
    std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::seconds(1)) / FramePacer::kFramesPerSecond;
// A driver that claims to wait for the display but shows this many frames in
// a row quicker than the display could does not wait.
constexpr int kQuickFramesToPace = 8;

bool UnpacedByRequest()
{
    const char* value = std::getenv("QUARVEL_UNPACED");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

void FramePacer::Start(bool intervalHonoured, int refreshRate)
{
    // The first frame has no predecessor to wait for.
    last_ = Clock::time_point();
    quickFrames_ = 0;
    const bool allowed = !UnpacedByRequest();
    pacing_ = allowed && !intervalHonoured;
    watching_ = allowed && intervalHonoured;
    quick_ = (refreshRate > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / refreshRate
                              : kFrame) /
             2;
}

void FramePacer::FramePresented()
{
    Clock::time_point now = Clock::now();
    if (watching_) {
        quickFrames_ = now - last_ < quick_ ? quickFrames_ + 1 : 0;
        if (quickFrames_ >= kQuickFramesToPace) {
            watching_ = false;
            pacing_ = true;
        }
    }
    const Clock::time_point due = last_ + kFrame;
    if (pacing_ && now < due) {
        std::this_thread::sleep_until(due);
        // The plan, not the wake-up, is the frame's time: a late wake-up
        // shortens the next wait instead of slowing every frame.
        now = due;
    }
    last_ = now;
}

}  // namespace platform
