// Loading the differences level's sixteen cards of the sample game: the
// card list, their picture files and every difference picture with its hit
// mask, as the screen does when it is built (the best of five).
// Prints "cards-load: <ms> ms". Goal: under 500 ms.
#include <algorithm>

#include "CardsSetup.h"
#include "differences/BonusLevel.h"

int main()
{
    bench::PrepareCards();
    double best = 1e9;
    size_t differences = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        BonusLevel level("BonusLevel", nullptr);
        best = std::min(best, bench::Since(start));
        differences = 0;
        for (const DifferenceCard& card : level.cards)
            differences += card.differences.size();
    }
    if (differences < 80)
        std::fprintf(stderr, "cards-load: only %zu differences were read\n", differences);
    std::printf("cards-load: %.1f ms\n", best);
    return 0;
}
