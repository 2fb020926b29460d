// The move search on random four-kind windows of the size the view shows.
//
//   field-search: the slowest of 1000 searches, each on a new random deal
//     of a 19 x 13 window. Goal: under 2 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "field/rules/GameField.h"
#include "foundation/Values.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

int main()
{
    setenv("QUARVEL_HEADLESS", "1", 1);
    std::string folder = "/tmp/quarvel-fieldsearch-XXXXXX";
    if (!mkdtemp(folder.data()) || ::chdir(folder.c_str()) != 0) {
        std::fprintf(stderr, "field-search: no work folder\n");
        return 1;
    }
    // A level a little larger than the view, so that the window is full.
    {
        std::ofstream level("level.xml");
        level << "<Levels><Level name=\"Search\"><Chips><Chip n=\"0\"/><Chip n=\"1\"/><Chip n=\"2\"/>"
                 "<Chip n=\"3\"/></Chips>";
        for (int row = 0; row < 16; ++row)
            level << "<Line>" << (row == 15 ? "e" : "0") << std::string(21, '0') << "</Line>";
        level << "</Level></Levels>";
    }
    platform::SeedRandom(11);
    gameInfo.AddNewPlayer("Bench");
    gameInfo.setLevel(80);
    double slowest = 0;
    {
        GameField field("GameField", nullptr);
        if (!field.LoadLevel("Search")) {
            std::fprintf(stderr, "field-search: the level did not load\n");
            return 1;
        }
        field.cameraX = 0;
        field.cameraY = 0;
        // The first searches grow the chain list to its working size.
        for (int i = -10; i < 1000; ++i) {
            for (Square& s : field.squares)
                s.chipKind = RandomInt(0, 4);
            const auto start = std::chrono::steady_clock::now();
            field.FindPossibleChains();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            if (i >= 0)
                slowest = std::max(slowest, took.count());
        }
    }
    std::filesystem::remove_all(folder);
    std::printf("field-search: %.3f ms\n", slowest);
    return 0;
}
