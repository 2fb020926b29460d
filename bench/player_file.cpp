// Time of one save of the player file, as at every cross-fade between
// screens: 20 players with their variables, 150 shown hints and 60 found
// items each, written atomically with the backup kept (two fsyncs). The
// folder is under /var/tmp so the time includes a real disk's sync.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/StartupFlags.h"
#include "progress/GameInfo.h"

int main()
{
    char tmpl[] = "/var/tmp/quarvel-bench-XXXXXX";
    if (!mkdtemp(tmpl))
        return 1;
    UsePerUserFolder = true;
    DataFolder = tmpl;

    GameInfo& info = gameInfo;
    for (int p = 0; p < 20; ++p) {
        info.AddNewPlayer("Player" + std::to_string(p));
        info.setLevel(p * 3);
        info.setScore(p * 1000);
        for (int h = 0; h < 150; ++h)
            info.MarkHintShown("Hint" + std::to_string(h));
        for (int i = 0; i < 60; ++i)
            info.ActivePlayer()->FoundItems.insert("Item" + std::to_string(i));
    }

    std::vector<double> times;
    for (int round = 0; round < 30; ++round) {
        info.setScore(info.getScore() + 1);
        const auto start = std::chrono::steady_clock::now();
        info.Save();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const auto size = std::filesystem::file_size(std::string(tmpl) + "/GameInfo.xml");
    std::printf("player_file_save: %.2f ms (median of 30, %zu bytes)\n", times[times.size() / 2],
                static_cast<size_t>(size));
    std::filesystem::remove_all(tmpl);
    return 0;
}
