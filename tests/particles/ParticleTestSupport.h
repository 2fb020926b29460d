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
#include "tests/support/RecordingFixture.h"

class ParticleTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        particleLibrary.Clear();
        particleTextures.Clear();
        ASSERT_NO_FATAL_FAILURE(StartRecording("particles", &CreateParticleVertexBuffer));
        rec->ClearLog();
        platform::SeedRandom(20261214);
    }
    void TearDown() override
    {
        particleLibrary.Clear();
        particleTextures.Clear();
        StopRecording();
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
};
