// The credits on the sample data, drawn on the recording device (whose log
// is emptied outside the timed part): Update and Draw with the 400 lights,
// a label of 120 letters leaving, flying and coming back (it lasts 4 s and
// follows itself) and the ten flames, the particle effects advanced as the
// main loop advances them. Prints "credits-frame: <ms> ms/frame".
#include <string>

#include <tinyxml.h>

#include "bench/RecordingBench.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "foundation/ResourceManager.h"
#include "platform/Random.h"
#include "screens/Credits.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

}  // namespace

int main()
{
    platform::RecordingDevice* recorder = bench::StartOnSampleData("credits-frame");
    if (!recorder)
        return 1;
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

    const double ms = bench::BestFrameMs(*recorder, [&] {
        credits.Update(kStep);
        credits.Draw();
        effectObserver.Update(kStep);
    });
    std::printf("credits-frame: %.3f ms/frame\n", ms);
    return 0;
}
