// Saving and restoring a level in progress, as every cross-fade does: the
// largest sample level with about 4000 live energy cells and 50 running
// controllers, written to bytes and restored from them. The median of a few
// rounds. Prints "field-state: <ms> ms". Goal: under 50 ms.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <tinyxml.h>

#include "FieldFlood.h"
#include "engine/Controller.h"
#include "engine/TypeRegistry.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/ViewControllers.h"
#include "foundation/BinaryFields.h"
#include "foundation/ImageFile.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/StartupFlags.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"

namespace {

constexpr int kLargestLevel = 63;
// Level 78 leads to map number 63 because the 15 bonus levels 4, 9, ..., 74 come before it and
// take no number there: 78 - 15 = 63.
constexpr int kLargestLevelPlayerLevel = 78;
constexpr int kControllers = 50;
constexpr int kRounds = 5;
}  // namespace

int main()
{
    setenv("QUARVEL_HEADLESS", "1", 1);
    // mkdtemp writes the final name over the X's, so this must be a writable array; the path is
    // absolute and still holds for the removal after the chdir below.
    char tmpl[] = "/tmp/quarvel-bench-state-XXXXXX";
    if (!::mkdtemp(tmpl))
        return 1;
    // The player's files go to a folder of the benchmark's own.
    UsePerUserFolder = true;
    DataFolder = tmpl;
    const std::filesystem::path data = std::filesystem::path(QV_SOURCE_DIR) / "data";
    // The resource files below are named relative to the data folder, so this has to come before
    // they are loaded.
    if (::chdir(data.c_str()) != 0) {
        std::fprintf(stderr, "field-state: no data folder\n");
        return 1;
    }
    renderDevice.Create(nullptr, std::make_unique<platform::RecordingDevice>());
    AllocateScratchImages();
    RegisterGameTypes();
    for (const char* file : {"Resources.xml", "FieldResources.xml"})
        if (std::filesystem::exists(file))
            resourceManager.LoadResourceFile(file);
    // A fixed seed makes the random choices repeatable from run to run.
    platform::SeedRandom(5);
    gameInfo.Load();
    gameInfo.AddNewPlayer("Bench");
    gameInfo.setActivePlayer("Bench");
    gameInfo.setHintsEnabled(false);
    gameInfo.setLevel(kLargestLevelPlayerLevel);

    GameField field("GameField", nullptr);
    bench::FloodWithEnergy(field, gameInfo.GetLevelName(kLargestLevel));
    // Tops up what the flood left running: with 12 controllers there, i goes from 12 to 49 and 38
    // are started; with 50 or more, none.
    for (int i = int(field.controllers.size()); i < kControllers; ++i)
        StartController<ScoreLevi>(100 + i, 200, &field, std::string("+15"), std::string("Score"), 0, 0.0f);
    kernel.FlushPending();

    BinaryWriter first;
    field.SaveState(first);
    std::vector<double> times;
    // Each round loads its bytes back into the same field, so the next round saves what this one
    // restored. The flush comes after the clock is read and is not timed.
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        BinaryWriter out;
        field.SaveState(out);
        BinaryReader in(out.Bytes());
        const bool restored = field.LoadState(in);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (!restored) {
            std::fprintf(stderr, "field-state: the restore failed\n");
            return 1;
        }
        kernel.FlushPending();
    }
    std::sort(times.begin(), times.end());
    std::fprintf(stderr, "field-state: %d live cells, %zu controllers, %zu bytes\n", field.energyLiveCount,
                 field.controllers.size(), first.Bytes().size());
    // After sorting, index 5 / 2 = 2 is the third of five times, so one slow round cannot shift
    // the result much.
    std::printf("field-state: %.1f ms\n", times[times.size() / 2]);
    std::error_code ec;
    // With an error code, a failed removal does not throw and the benchmark still returns 0.
    std::filesystem::remove_all(tmpl, ec);
    return 0;
}
