#pragma once
// Particle tests run in the fixture folder (textures\Particles\spark.tga is
// there), draw through the recording device, log into a private file and
// see every error box. The generator is seeded for each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ParticleLibrary.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "platform/graphics/recording/RecordingDevice.h"

class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/quarvel-particles-XXXXXX";
        const char* made = mkdtemp(tmpl);
        ASSERT_NE(made, nullptr);
        temp_ = made;
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_TEST_DATA "/particles");
        gameLog.WriteLogHeader(temp_ + "/log.htm", true);
        platform::SetMessageBoxHook(
            [this](const std::string& caption, const std::string& text) { boxes.push_back(caption + "|" + text); });
        particleLibrary.Clear();
        particleTextures.Clear();
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.afterCreate = &CreateParticleVertexBuffer;
        renderDevice.Create(nullptr, std::move(device));
        rec->ClearLog();
        platform::SeedRandom(20261214);
    }
    void TearDown() override
    {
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

    // Writes a file into the private folder and answers its path.
    std::string WriteTemp(const std::string& name, const std::string& bytes) const
    {
        const std::string path = temp_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // The draws that came from the particle mesh.
    std::vector<platform::RecordingDevice::DrawCall> MeshDraws() const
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
