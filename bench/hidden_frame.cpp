// CPU time of one frame of the hidden-object screen on the water level, on
// the recording device: the controllers (two pieces in flight with their
// flames), the screen's update and its drawing with the sparks of a
// completed item. Best of five rounds of 60 frames; prints
// "hidden-frame: <ms> ms".
#include <algorithm>
#include <cstdio>

#include "HiddenBench.h"
#include "engine/Controller.h"
#include "progress/GameInfo.h"

int main()
{
    bench::HiddenScreen screen;
    ISpyLevel* level = screen.level;
    if (!level || !level->LoadLevel(3))
        return 1;
    constexpr int kRounds = 5, kFrames = 60;
    constexpr float kStep = 1.0f / 60.0f;
    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        // Each round finds the same pieces afresh.
        gameInfo.ActivePlayer()->FoundItems.clear();
        level->LoadLevel(3);
        for (const char* piece : {"pearl_2", "trident_1"}) {
            const ISpyPicture& p = *level->objects->Find(piece)->picture;
            level->MouseDown(Point(p.x, p.y));
        }
        level->BurstItemSparks(*level->SlotItem(0), level->slots[0].slotCentre.x, level->slots[0].slotCentre.y);
        if (kernel.PendingControllers().size() != 2)
            std::fprintf(stderr, "hidden-frame: %zu flights instead of 2\n", kernel.PendingControllers().size());
        double total = 0.0;
        for (int frame = 0; frame < kFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            if (kernel.pendingFlag)
                kernel.FlushPending();
            kernel.Update(kStep);
            level->Update(kStep);
            renderDevice.Begin2D();
            level->Draw();
            renderDevice.End2D();
            total += bench::Seconds(start);
            screen.recorder->ClearLog();
        }
        if (level->sparks.empty())
            std::fprintf(stderr, "hidden-frame: the sparks died before the last frame\n");
        best = std::min(best, total / kFrames);
    }
    std::printf("hidden-frame: %.2f ms\n", best * 1000.0);
    return 0;
}
