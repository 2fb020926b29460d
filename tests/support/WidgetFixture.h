#pragma once
// What the widget tests share: a recording render device, made-up textures
// in the resource manager (optionally with a transparent left part), widgets
// made from XML through the widget factory, the posted messages, the samples
// asked for (unknown samples reach the message-box hook) and the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/MessageManager.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "foundation/Image.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/MessageBox.h"
#include "platform/graphics/recording/RecordingDevice.h"

class WidgetFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        // The colour outlives the device: each test starts in white.
        renderDevice.ResetColor();
        resourceManager.Clear();
        messageManager.ClearAll();
        input = Input();
        // A played sound is heard here as the box about its missing sample:
        // samples that an earlier test in this process loaded would play
        // without one.
        soundSystem.ReleaseAndInit();
        platform::SetMessageBoxHook([this](const std::string&, const std::string& text) {
            const size_t a = text.find('\''), b = text.rfind('\'');
            if (a != std::string::npos && b > a)
                sounds.push_back(text.substr(a + 1, b - a - 1));
        });
        logPath = std::string(getenv("XDG_DATA_HOME")) + "/widgets-log.htm";
        gameLog.WriteLogHeader(logPath, true);
    }
    void TearDown() override
    {
        platform::SetMessageBoxHook(nullptr);
        messageManager.ClearAll();
        input = Input();
        resourceManager.Clear();
        renderDevice.Release();
    }

    Texture* AddTexture(const std::string& id, int w, int h, int transparentColumns = 0)
    {
        auto t = std::make_unique<Texture>();
        t->pictureWidth = w;
        t->pictureHeight = h;
        t->paddedWidth = PowerOfTwo(w);
        t->paddedHeight = PowerOfTwo(h);
        pixels.emplace_back(size_t(t->paddedWidth) * t->paddedHeight * 4, 0);
        std::vector<uint8_t>& px = pixels.back();
        for (int y = 0; y < h; ++y)
            for (int x = transparentColumns; x < w; ++x)
                px[(size_t(y) * t->paddedWidth + x) * 4 + 3] = 255;
        t->image.pixels = px.data();
        t->image.width = t->paddedWidth;
        t->image.height = t->paddedHeight;
        t->image.bytesPerPixel = 4;
        t->image.hasAlpha = true;
        if (transparentColumns > 0) {
            t->biteMask = true;
            t->BuildHitMask();
        }
        Texture* raw = t.get();
        resourceManager.AddEntry(id, std::move(t), "made\\" + id + ".png", "Common");
        return raw;
    }

    // A widget of type T made from one element by the widget factory.
    template <class T>
    std::unique_ptr<T> Make(const std::string& xml)
    {
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        EXPECT_FALSE(doc.Error()) << xml;
        Widget* w = widgetFactory.Create(doc.RootElement());
        T* typed = dynamic_cast<T*>(w);
        EXPECT_NE(typed, nullptr) << xml;
        if (!typed)
            delete w;
        return std::unique_ptr<T>(typed);
    }

    // The posted messages as "name:data", oldest first; the queue is emptied.
    std::vector<std::string> TakeMessages()
    {
        std::vector<std::string> out;
        for (const Message& m : messageManager.MainQueue())
            out.push_back(m.name + ":" + m.data);
        messageManager.ClearAll();
        return out;
    }

    std::vector<std::string> TakeSounds()
    {
        std::vector<std::string> out;
        out.swap(sounds);
        return out;
    }

    std::string ReadLog() const
    {
        std::ifstream in(logPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The rectangle a recorded quad covers, as x, y, width, height.
    static Rect Bounds(const platform::RecordingDevice::DrawCall& draw)
    {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const RenderVertex& v : draw.vertices) {
            x0 = std::min(x0, v.x);
            y0 = std::min(y0, v.y);
            x1 = std::max(x1, v.x);
            y1 = std::max(y1, v.y);
        }
        return Rect(int(x0), int(y0), int(x1 - x0), int(y1 - y0));
    }

    platform::RecordingDevice* rec = nullptr;
    std::vector<std::vector<uint8_t>> pixels;
    std::vector<std::string> sounds;
    std::string logPath;
};
