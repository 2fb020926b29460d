// The main menu's scene on the sample data, drawn on the recording device
// (whose log is emptied outside the timed part): Update and Draw with its
// 200 rays, 200 motes, swaying pictures, candles and candle glows, the
// particle effects advanced as the main loop advances them. Prints
// "menu-frame: <ms> ms/frame".
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "screens/MainMenu.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 240;
constexpr int kRounds = 3;

}  // namespace

int main()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    if (chdir(QV_SOURCE_DIR "/data") != 0) {
        std::fprintf(stderr, "menu-frame: no sample data\n");
        return 1;
    }
    platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
    auto device = std::make_unique<platform::RecordingDevice>();
    platform::RecordingDevice* recorder = device.get();
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(nullptr, std::move(device));
    platform::SeedRandom(29);
    resourceManager.LoadResourceFile("Resources.xml");
    resourceManager.LoadResourceFile("MenuResources.xml");
    GUI.LoadText("MenuTexts.xml");
    particleLibrary.LoadParticles("MenuParticles.xml");
    particleLibrary.LoadEffects("MenuEffects.xml");

    MainMenu menu("MainMenu", nullptr);
    // The first frames upload the pictures; the candles' flames fill up.
    for (int f = 0; f < 60; ++f) {
        recorder->ClearLog();
        menu.Update(kStep);
        menu.Draw();
        effectObserver.Update(kStep);
    }

    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            recorder->ClearLog();
            const auto start = std::chrono::steady_clock::now();
            renderDevice.Begin2D();
            menu.Update(kStep);
            menu.Draw();
            effectObserver.Update(kStep);
            renderDevice.End2D();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        best = std::min(best, total / kFrames);
    }
    std::printf("menu-frame: %.3f ms/frame\n", best * 1000.0);
    return 0;
}
