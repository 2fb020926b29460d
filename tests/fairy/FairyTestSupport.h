#pragma once
// Shared by the fairy's tests: the global render device over the recording
// device, the game folder as the working folder, a private scratch folder,
// and what the player would have been shown (boxes) and the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/MessageBox.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace fairy_test {

class FairyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        previous = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
        scratch = std::filesystem::path(testing::TempDir()) /
                  ("fairy-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(scratch);
        std::filesystem::create_directories(scratch);
        logPath = (scratch / "log.htm").string();
        gameLog.WriteLogHeader(logPath, true);
        platform::SetMessageBoxHook([this](const std::string& caption, const std::string& text) {
            boxes.push_back(caption + "|" + text);
        });
    }

    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        gameLog.WriteLogHeader("", false);
        std::filesystem::current_path(previous);
        while (renderDevice.StackDepth(RenderDevice::kWorldMatrix) > 0)
            renderDevice.PopMatrix();
        renderDevice.ResetColor();
        renderDevice.Release();
    }

    std::string LogText() const
    {
        std::ifstream in(logPath);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    // Writes a file into the scratch folder; answers its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::string path = (scratch / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    platform::RecordingDevice* rec = nullptr;
    std::filesystem::path previous;
    std::filesystem::path scratch;
    std::string logPath;
    std::vector<std::string> boxes;
};

}  // namespace fairy_test
