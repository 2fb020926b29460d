#pragma once
// The load-screen tests work in the sample game folder (its real pictures),
// draw through the recording device, log into a private folder and keep the
// player file in a private data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/LoadScreen.h"
#include "engine/MessageManager.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/StartupFlags.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "progress/GameInfo.h"
#include "tests/support/RecordingFixture.h"

namespace fs = std::filesystem;

class LoadScreenTest : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        StartRecordingIn(fs::path(QV_SOURCE_DIR) / "data", "loadscreen");
        oldUsePerUser_ = UsePerUserFolder;
        oldDataFolder_ = DataFolder;
        UsePerUserFolder = true;
        DataFolder = (Temp() / "user").string();
        fs::create_directories(DataFolder);
        ResetLoadScreen();
        messageManager.ClearAll();
    }

    void TearDown() override
    {
        ResetLoadScreen();
        messageManager.ClearAll();
        UsePerUserFolder = oldUsePerUser_;
        DataFolder = oldDataFolder_;
        StopRecording();
    }

    fs::path Temp() const { return temp_; }
    void EnterGameFolder(const fs::path& folder) { fs::current_path(folder); }

    // The player file of the previous run, with its step count (none: -1).
    void PreviousRunCounted(int steps)
    {
        std::ifstream in(fs::path(QV_SOURCE_DIR) / "data" / "GameInfo.xml", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        std::string text = s.str();
        const std::string attribute = "loadScreenCalls=\"100\"";
        const size_t at = text.find(attribute);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, attribute.size(),
                     steps < 0 ? std::string() : "loadScreenCalls=\"" + std::to_string(steps) + "\"");
        std::ofstream(fs::path(DataFolder) / "GameInfo.xml", std::ios::binary) << text;
        gameInfo.Load();
    }

    // The quad drawn with its lower-left corner at (x, y) (the n-th of
    // them), or null.
    const platform::RecordingDevice::DrawCall* QuadAt(float x, float y, int n = 0) const
    {
        for (const auto& d : rec->draws) {
            float x0 = 1e9f, y0 = 1e9f;
            for (const RenderVertex& v : d.vertices) {
                x0 = std::min(x0, v.x);
                y0 = std::min(y0, v.y);
            }
            if (!d.vertices.empty() && x0 == x && y0 == y && n-- == 0)
                return &d;
        }
        return nullptr;
    }

    static float Width(const platform::RecordingDevice::DrawCall& d)
    {
        float x0 = 1e9f, x1 = -1e9f;
        for (const RenderVertex& v : d.vertices) {
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
        }
        return x1 - x0;
    }

    static float MaxU(const platform::RecordingDevice::DrawCall& d)
    {
        float u = 0;
        for (const RenderVertex& v : d.vertices)
            u = std::max(u, v.u);
        return u;
    }

private:
    bool oldUsePerUser_ = false;
    std::string oldDataFolder_;
};
