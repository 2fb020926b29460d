// The credits on the sample data, drawn on the recording device (whose log
// is emptied outside the timed part): Update and Draw with the 400 lights,
// a label of 120 letters leaving, flying and coming back (it lasts 4 s and
// follows itself) and the ten flames, the particle effects advanced as the
// main loop advances them. Prints "credits-frame: <ms> ms/frame".
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "screens/Credits.h"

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
        std::fprintf(stderr, "credits-frame: no sample data\n");
        return 1;
    }
    platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
    auto device = std::make_unique<platform::RecordingDevice>();
    platform::RecordingDevice* recorder = device.get();
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(nullptr, std::move(device));
    platform::SeedRandom(29);
    resourceManager.LoadResourceFile("Resources.xml");
    resourceManager.LoadResourceFile("InfoResources.xml");
    particleLibrary.LoadParticles("InfoParticles.xml");
    particleLibrary.LoadEffects("InfoEffects.xml");

    // Three lines of forty letters.
    std::string label = "<text id=\"Bench\">";
    for (int line = 0; line < 3; ++line)
        label += "<string font=\"Interface18\">" + std::string(40, char('A' + line)) + "</string>";
    label += "</text>";
    TiXmlDocument text;
    text.Parse(label.c_str());
    GUI.formattedTexts["Bench"].Load(text.RootElement());
    TiXmlDocument element;
    element.Parse("<Credits name=\"Credits\"><Label time=\"4\" text=\"Bench\"/></Credits>");
    Credits credits("Credits", element.RootElement());

    // The first frames upload the pictures; the letters leave their lights.
    for (int f = 0; f < 90; ++f) {
        recorder->ClearLog();
        credits.Update(kStep);
        credits.Draw();
        effectObserver.Update(kStep);
    }

    double best = 1e9;
    for (int round = 0; round < kRounds; ++round) {
        double total = 0;
        for (int f = 0; f < kFrames; ++f) {
            recorder->ClearLog();
            const auto start = std::chrono::steady_clock::now();
            renderDevice.Begin2D();
            credits.Update(kStep);
            credits.Draw();
            effectObserver.Update(kStep);
            renderDevice.End2D();
            total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        best = std::min(best, total / kFrames);
    }
    std::printf("credits-frame: %.3f ms/frame\n", best * 1000.0);
    return 0;
}
