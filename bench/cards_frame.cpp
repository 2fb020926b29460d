// One frame of a card in play while four finds burn: their sparkles, four
// flames with their effects flying to the slots, the screen updated and
// drawn on the recording device (whose log is emptied outside the timed
// part). The mean over the flight, the best of five runs.
// Prints "cards-frame: <ms> ms". Goal: under 2 ms.
#include <algorithm>

#include "CardsSetup.h"
#include "differences/BonusLevel.h"
#include "engine/Controller.h"
#include "engine/EffectObserver.h"

int main()
{
    platform::RecordingDevice* recorder = bench::PrepareCards();
    BonusLevel level("BonusLevel", nullptr);
    constexpr float kStep = 1.0f / 60.0f;
    double best = 1e9;
    size_t sparkles = 0;
    for (int round = 0; round < 5; ++round) {
        level.AcceptMessage(Message("LoadCard", 3));
        level.state = BonusLevel::kPlay;
        const DifferenceCard& card = *level.CurrentCard();
        for (int i = 0; i < 4; ++i) {
            const Difference& d = card.differences[size_t(i)];
            level.MouseDown(Point(level.rightPos.x + d.x + d.width / 2, level.rightPos.y + d.y + d.height / 2));
        }
        sparkles = level.sparkles.size();
        double total = 0;
        int timed = 0;
        // The flames wait 1.25 s and fly for about 1.5 s; the sparkles live 3 s.
        for (int frame = 0; frame < 165; ++frame) {
            recorder->ClearLog();
            const auto start = std::chrono::steady_clock::now();
            kernel.FlushPending();
            kernel.Update(kStep);
            effectObserver.Update(kStep);
            level.Update(kStep);
            renderDevice.Begin2D();
            level.DrawTree();
            renderDevice.End2D();
            if (frame >= 60) {
                total += bench::Since(start);
                ++timed;
            }
        }
        best = std::min(best, total / timed);
        kernel.KillController("BonusLevelFlame");
        kernel.Update(0.0f);
    }
    if (sparkles == 0)
        std::fprintf(stderr, "cards-frame: no sparkles were made\n");
    std::printf("cards-frame: %.3f ms\n", best);
    return 0;
}
