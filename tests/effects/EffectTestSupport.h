#pragma once
// Effect tests run in the fixture folder (the particle and effect files and
// textures\Particles\dot.tga are there), draw through the recording device,
// log into a private file and see every error box. The generator is seeded
// for each test, and every test leaves the observer empty.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/RecordingFixture.h"

class EffectTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRecording("effects", &CreateParticleVertexBuffer));
        platform::SeedRandom(20261214);
        particleLibrary.LoadParticles("particles.xml");
        particleLibrary.LoadEffects("effects.xml");
        rec->ClearLog();
    }
    void TearDown() override
    {
        // Detached effects (their widgets are gone) are finished: one update
        // frees them. Whatever stays was never let go.
        effectObserver.Update(0);
        EXPECT_EQ(effectObserver.Count(), 0u) << "effects left attached";
        particleLibrary.Clear();
        particleTextures.Clear();
        StopRecording();
    }

    // The draws that came from the particle mesh.
    std::vector<platform::RecordingDevice::DrawCall> ParticleDraws() const
    {
        std::vector<platform::RecordingDevice::DrawCall> out;
        for (const auto& d : rec->draws)
            if (d.buffer != 0 && d.buffer == particleMesh.vertexBuffer)
                out.push_back(d);
        return out;
    }
};
