// The border tiles of the level editor's full field.
//
//   editor-borders: the slowest of 20 rebuilds of the border tiles on the
//     200 x 200 editor field with a square on every other cell (the most
//     borders a field can have); the editor runs it half a second after
//     every editing pause. Goal: under 100 ms.
//   editor-open: the median of 11 openings of the editor on a level the
//     level file does not hold (the key E past the last match-3 level): the
//     empty 200 x 200 field, every cell without a square. The game shows no
//     frame meanwhile. Goal: under 50 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "field/rules/GameField.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

int main()
{
    setenv("QUARVEL_HEADLESS", "1", 1);
    std::string folder = "/tmp/quarvel-editorborders-XXXXXX";
    if (!mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "editor-borders: no work folder\n");
        return 1;
    }
    {
        std::ofstream level("level.xml");
        level << "<Levels/>";
    }
    platform::SeedRandom(11);
    gameInfo.AddNewPlayer("Bench");
    double slowest = 0;
    std::vector<double> opens;
    {
        GameField field("GameField", nullptr);
        for (int i = -1; i < 11; ++i) {
            const auto start = std::chrono::steady_clock::now();
            field.LoadLevelForEdit("Nowhere");
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (i >= 0)
                opens.push_back(took.count());
        }
        field.LoadLevelForEdit("");
        for (int c = 0; c < kMaxFieldSize; ++c)
            for (int r = 0; r < kMaxFieldSize; ++r)
                if ((c + r) % 2 == 0) {
                    Square s(c, r);
                    s.earthLevel = (c / 7 + r / 5) % 4;
                    field.squares.push_back(s);
                }
        field.RelinkGrid(false);
        for (int i = -2; i < 20; ++i) {
            const auto start = std::chrono::steady_clock::now();
            field.RelinkGrid(true);
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (i >= 0)
                slowest = std::max(slowest, took.count());
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("editor-borders: %.3f ms\n", slowest);
    std::nth_element(opens.begin(), opens.begin() + 5, opens.end());
    std::printf("editor-open: %.3f ms\n", opens[5]);
    return 0;
}
