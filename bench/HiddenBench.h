#pragma once
// The hidden-object level screen on the sample game's own data, drawn on the
// recording device: its resources, effects and layer, and a player who has
// done the tutorial.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleLibrary.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "hidden/ISpyLevel.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"

namespace bench {

class HiddenScreen {
public:
    HiddenScreen()
    {
        if (::chdir(QV_SOURCE_DIR "/data") != 0)
            return;
        // A box would wait for a click.
        setenv("QUARVEL_HEADLESS", "1", 1);
        auto device = std::make_unique<platform::RecordingDevice>();
        recorder = device.get();
        renderDevice.Create(nullptr, std::move(device));
        // The menus' file holds the frame of the description box.
        resourceManager.LoadResourceFile("Resources.xml");
        resourceManager.LoadResourceFile("ISpyResources.xml");
        particleLibrary.LoadEffects("ISpyEffects.xml");
        resourceManager.UploadGroup("ISpy");
        gameInfo.AddNewPlayer("Bench");
        gameInfo.ActivePlayer()->variables.setInt("ISpyHelp", 0);
        GUI.layers["ISpyLevel"] = std::make_unique<Layer>("ISpyLevel");
        level = new ISpyLevel("ISpyLevel");
        GUI.layers["ISpyLevel"]->AddWidget(level);
    }
    ~HiddenScreen()
    {
        GUI.Clear();
        renderDevice.Release();
    }

    platform::RecordingDevice* recorder = nullptr;
    ISpyLevel* level = nullptr;
};

inline double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace bench
