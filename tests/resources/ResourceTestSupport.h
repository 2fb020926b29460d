#pragma once
// A throw-away game folder with the recording graphics device and empty
// resource tables, and pictures made on the fly.
#include "tests/images/ImageTestSupport.h"

#include <functional>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "platform/graphics/recording/RecordingDevice.h"
#include "tests/support/AccountWatch.h"

namespace resourcetest {

using imagetest::Bgra;
using imagetest::Bytes;
using platform::RecordingDevice;

// w x h RGBA PNG; colour(x, y) with y counted from the bottom row.
inline Bytes Png(int w, int h, const std::function<Bgra(int, int)>& colour)
{
    imagetest::PngPicture p;
    p.width = w;
    p.height = h;
    for (int top = 0; top < h; ++top) {
        std::vector<uint8_t> row;
        for (int x = 0; x < w; ++x) {
            const Bgra c = colour(x, h - 1 - top);
            row.insert(row.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
        }
        p.rows.push_back(row);
    }
    return imagetest::EncodePng(p);
}

inline Bytes SolidPng(int w, int h, Bgra c = Bgra{10, 20, 30, 255})
{
    return Png(w, h, [c](int, int) { return c; });
}

// Parses one XML element given as text (the document keeps it alive).
struct XmlElement {
    explicit XmlElement(const std::string& text) { doc.Parse(text.c_str()); }
    const TiXmlElement* get() const { return doc.RootElement(); }
    TiXmlDocument doc;
};

class ResourceTest : public imagetest::ImageFolderTest {
protected:
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        accounts.Start();
        auto device = std::make_unique<RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        rec->ClearLog();
        resourceManager.Clear();
    }
    void TearDown() override
    {
        resourceManager.Clear();
        accounts.ExpectBalanced();
        renderDevice.Release();
        ImageFolderTest::TearDown();
    }
    // Device textures that exist now.
    size_t DeviceTextures() const { return rec->textures.size(); }
    size_t CreatedTextures() const { return rec->CallsStartingWith("CreateTexture").size(); }

    RecordingDevice* rec = nullptr;
    // What the resource tables took comes back when they are cleared.
    test_support::AccountWatch accounts;
};

}  // namespace resourcetest
