// CPU time per frame to update 60 decorations of every kind (made from the
// sample game's palette templates, over its pictures), and a check that
// neither their update nor their drawing allocates. Prints
// "decorations: <ms> ms/frame".
#include <tinyxml.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "AllocationCount.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleLibrary.h"
#include "field/view/Ryushka.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace {

constexpr int kDecorations = 60;
constexpr int kFrames = 2000;
constexpr int kRounds = 5;
constexpr float kStep = 1.0f / 60.0f;

}  // namespace

int main()
{
    if (chdir(QV_SOURCE_DIR "/data") != 0)
        return 1;
    renderDevice.Create(nullptr, std::make_unique<platform::RecordingDevice>());
    platform::SeedRandom(7);
    resourceManager.LoadResourceFile("DecorationResources.xml");
    particleLibrary.LoadEffects("DecorationEffects.xml");

    TiXmlDocument templates;
    if (!templates.LoadFile("SpisokRyushek.xml") || !templates.RootElement())
        return 1;
    std::vector<std::unique_ptr<Ryushka>> decorations;
    while (int(decorations.size()) < kDecorations)
        for (const TiXmlElement* e = templates.RootElement()->FirstChildElement();
             e && int(decorations.size()) < kDecorations; e = e->NextSiblingElement()) {
            decorations.emplace_back(CreateRyushka(*e));
            decorations.back()->UploadTextures();
        }

    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kFrames; ++f)
            for (auto& d : decorations)
                d->Update(kStep);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                  kFrames);
    }
    // Without a device only the decorations' own code runs: it must not
    // allocate, updating or drawing.
    for (auto& d : decorations)
        d->DrawTransformed();
    renderDevice.Release();
    const long before = bench::allocations;
    for (int f = 0; f < 600; ++f)
        for (auto& d : decorations) {
            d->Update(kStep);
            d->DrawTransformed();
        }
    if (bench::allocations != before)
        std::fprintf(stderr, "decorations: %ld allocations while updating and drawing\n", bench::allocations.load() - before);
    decorations.clear();
    effectObserver.Update(0);
    std::printf("decorations: %.4f ms/frame\n", best * 1000.0);
    return 0;
}
