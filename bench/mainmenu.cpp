// The main menu's scene on the sample data, drawn on the recording device
// (whose log is emptied outside the timed part): Update and Draw with its
// 200 rays, 200 motes, swaying pictures, candles and candle glows, the
// particle effects advanced as the main loop advances them. Prints
// "menu-frame: <ms> ms/frame".
#include "bench/RecordingBench.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "foundation/ResourceManager.h"
#include "platform/Random.h"
#include "screens/MainMenu.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

int main()
{
    platform::RecordingDevice* recorder = bench::StartOnSampleData("menu-frame");
    if (!recorder)
        return 1;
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

    const double ms = bench::BestFrameMs(*recorder, [&] {
        menu.Update(kStep);
        menu.Draw();
        effectObserver.Update(kStep);
    });
    std::printf("menu-frame: %.3f ms/frame\n", ms);
    return 0;
}
