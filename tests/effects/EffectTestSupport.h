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

class EffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quarvel-effects-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        temp_ = made;
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_TEST_DATA "/effects");
        gameLog.WriteLogHeader(temp_ + "/log.htm", true);
        platform::SetMessageBoxHook(
            [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + "|" + text); });
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.afterCreate = &CreateParticleVertexBuffer;
        renderDevice.Create(nullptr, std::move(device));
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
        renderDevice.Release();
        platform::SetMessageBoxHook(nullptr);
        gameLog.WriteLogHeader("", false);
        std::filesystem::current_path(oldCwd_);
        std::error_code ec;
        std::filesystem::remove_all(temp_, ec);
    }

    std::string LogText() const
    {
        std::ifstream in(temp_ + "/log.htm", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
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

    platform::RecordingDevice* rec = nullptr;
    std::vector<std::string> boxes;
    std::string temp_;

private:
    std::filesystem::path oldCwd_;
};
