#pragma once
// At most 60 frames a second where the driver does not wait for the display
// between frames (a swap interval it refuses or ignores, as under Xvfb):
// otherwise a still menu is drawn as fast as the machine can, on every core
// the driver uses. Where the display paces the frames, nothing is added.
#include <chrono>

namespace platform {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFramesPerSecond = 60;

    // intervalHonoured: the driver took the swap interval; refreshRate: the
    // display's frames a second (0 when unknown). QUARVEL_UNPACED=1 (the
    // benchmarks) turns pacing off whatever the driver does.
    void Start(bool intervalHonoured, int refreshRate);
    // After a presented frame: waits out the rest of the frame's 60th of a
    // second when pacing.
    void FramePresented();
    bool Pacing() const { return pacing_; }

private:
    bool pacing_ = false;
    bool watching_ = false;      // the driver claims to wait: its presents are watched
    int quickFrames_ = 0;        // presents in a row quicker than the display could show them
    Clock::duration quick_{};    // half the display's frame time
    Clock::time_point last_{};   // the previous present (its planned time when paced)
};

}  // namespace platform
