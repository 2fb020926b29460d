// Wall time to load a hidden-object level as the screen loads it: its
// resource group, its level and actions files with every picture decoded,
// its hit masks, and the player's finds restored. The four levels in turn,
// five rounds after one to warm the file cache; prints the mean as
// "hidden-load: <ms> ms".
#include <cstdio>

#include "HiddenBench.h"

int main()
{
    bench::HiddenScreen screen;
    if (!screen.level)
        return 1;
    constexpr int kRounds = 5;
    for (int n = 0; n < 4; ++n)
        screen.level->LoadLevel(n);
    double total = 0.0;
    for (int round = 0; round < kRounds; ++round)
        for (int n = 0; n < 4; ++n) {
            const auto start = std::chrono::steady_clock::now();
            if (!screen.level->LoadLevel(n))
                return 1;
            total += bench::Seconds(start);
            screen.recorder->ClearLog();
        }
    std::printf("hidden-load: %.1f ms\n", total / (kRounds * 4) * 1000.0);
    return 0;
}
