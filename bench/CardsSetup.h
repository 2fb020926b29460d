#pragma once
// What the cards benchmarks share: the sample game's folder as the working
// directory, the recording device, the differences level's resources and
// effects, and a player.
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"

namespace bench {

inline platform::RecordingDevice* PrepareCards()
{
    if (::chdir(QV_SOURCE_DIR "/data") != 0)
        std::perror("chdir");
    setenv("QUARVEL_HEADLESS", "1", 1);
    platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
    auto device = std::make_unique<platform::RecordingDevice>();
    platform::RecordingDevice* recorder = device.get();
    renderDevice.afterCreate = &CreateParticleVertexBuffer;
    renderDevice.Create(nullptr, std::move(device));
    platform::SeedRandom(7);
    resourceManager.LoadResourceFile("BonusResources.xml");
    particleLibrary.LoadEffects("BonusEffects.xml");
    gameInfo.AddNewPlayer("Bench");
    return recorder;
}

inline double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
