// The sample game's captions and pictures stay inside what holds them: the
// won-level caption inside the window for the whole of its zoom, the
// captions across the small round buttons inside their golden rims, and the
// help's key inside the panel it stands on.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/GUIManager.h"
#include "foundation/BitmapFont.h"
#include "foundation/Image.h"
#include "foundation/RenderDevice.h"
#include "foundation/XmlFile.h"
#include "platform/Random.h"
#include "tests/support/RecordingFixture.h"
#include "widgets/LevelCompleteText.h"

namespace {

class SampleFit : public test_support::RecordingFixture {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartRecordingIn(std::filesystem::path(QV_SOURCE_DIR) / "data", "samplefit"));
    }
    void TearDown() override
    {
        renderDevice.ReleaseFonts();
        font_.reset();
        GUI.strings.erase("LevelCompleteText");
        StopRecording();
    }

    // The text of a string of a text file of the sample game.
    static std::string SampleString(const char* file, const char* id)
    {
        TiXmlDocument doc;
        if (!LoadXmlFile(doc, file) || !doc.RootElement())
            return std::string();
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("string"); e;
             e = e->NextSiblingElement("string"))
            if (e->Attribute("id") && std::string(e->Attribute("id")) == id && e->GetText())
                return e->GetText();
        return std::string();
    }

    std::unique_ptr<BitmapFont> font_;
};

// Where a picture has ink (alpha above a quarter): columns and rows counted
// from its left and bottom edges, the last ones excluded.
struct Ink {
    int left = 1 << 30, bottom = 1 << 30, right = -1, top = -1;
    bool Empty() const { return right < 0; }
};

Ink InkOf(const std::string& path)
{
    Image image;
    Ink ink;
    if (!Image::Load(image, path) || image.bytesPerPixel != 4)
        return ink;
    const uint8_t* pixels = image.Data();
    for (int row = 0; row < image.height; ++row)
        for (int col = 0; col < image.width; ++col)
            if (pixels[(size_t(row) * size_t(image.width) + size_t(col)) * 4 + 3] > 64) {
                ink.left = std::min(ink.left, col);
                ink.right = std::max(ink.right, col + 1);
                ink.bottom = std::min(ink.bottom, row);
                ink.top = std::max(ink.top, row + 1);
            }
    return ink;
}

// A corner of a recorded quad where the world transform puts it.
void Extend(const platform::RecordingDevice::DrawCall& draw, float& left, float& right, float& bottom, float& top)
{
    const auto& m = draw.state.world;
    for (const RenderVertex& v : draw.vertices) {
        const float x = v.x * m.m[0][0] + v.y * m.m[1][0] + m.m[3][0];
        const float y = v.x * m.m[0][1] + v.y * m.m[1][1] + m.m[3][1];
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
}

TEST_F(SampleFit, TheWonLevelCaptionStaysInsideTheWindowThroughItsZoom)
{
    renderDevice.ReleaseFonts();
    font_ = std::make_unique<BitmapFont>("Windsor72", false, 1.0f);
    renderDevice.AddFont(*font_);
    const std::string caption = SampleString("FieldTexts.xml", "LevelCompleteText");
    ASSERT_FALSE(caption.empty());
    GUI.strings["LevelCompleteText"] = caption;
    platform::SeedRandom(3);
    LevelCompleteText text;
    text.Start();

    // Every letter and its shadow, at 60 frames a second until the caption
    // has gone (its glow dots are light, not letters). The line grows and
    // turns about the middle of the window, its ends farthest out.
    float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
    int frames = 0;
    for (; frames < 600; ++frames) {
        rec->ClearLog();
        text.Draw();
        for (const auto& draw : rec->draws)
            if (draw.state.blendDestination != platform::BlendFactor::One && !draw.vertices.empty() &&
                (draw.vertices.front().color >> 24) != 0)
                Extend(draw, left, right, bottom, top);
        if (text.IsFinished())
            break;
        text.Update(1.0f / 60);
    }
    ASSERT_LT(frames, 600) << "the caption never finished";
    ASSERT_LT(left, right) << "no letter was drawn";
    EXPECT_GE(left, 0.0f);
    EXPECT_LE(right, 800.0f);
    EXPECT_GE(bottom, 0.0f);
    EXPECT_LE(top, 600.0f);
}

// The small buttons of the menu's bottom panel carry their caption across
// the ball; every inked pixel of it lies inside the ball's face, clear of
// its golden rim (the outer 4 pixels) by 3 pixels more.
TEST_F(SampleFit, CaptionsAcrossTheRoundButtonsStayInsideTheirRims)
{
    TiXmlDocument layers;
    ASSERT_TRUE(LoadXmlFile(layers, "MainMenu.xml"));
    struct Case {
        const char* button;
    };
    const Case cases[] = {{"FaerieTalk"}, {"ProfileButton"}, {"PartnerButton"}, {"zMoreGamesButton"}};
    for (const Case& c : cases) {
        const TiXmlElement* element = nullptr;
        for (const TiXmlElement* layer = layers.RootElement()->FirstChildElement("Layer"); layer && !element;
             layer = layer->NextSiblingElement("Layer"))
            if (const TiXmlElement* controls = layer->FirstChildElement("Controls"))
                for (const TiXmlElement* e = controls->FirstChildElement("RoundButton"); e;
                     e = e->NextSiblingElement("RoundButton"))
                    if (e->Attribute("name") && std::string(e->Attribute("name")) == c.button)
                        element = e;
        if (!element)
            continue;  // a button the sample menu leaves out
        const TiXmlElement* offset = element->FirstChildElement("textOffset");
        ASSERT_NE(offset, nullptr) << c.button;
        int dx = 0, dy = 0;
        offset->QueryIntAttribute("x", &dx);
        offset->QueryIntAttribute("y", &dy);

        const std::string folder = "textures\\menu\\mainmenu\\";
        Image ball;
        ASSERT_TRUE(Image::Load(ball, folder + c.button + "_ball.png")) << c.button;
        const float radius = float(ball.width / 2);
        Image caption;
        ASSERT_TRUE(Image::Load(caption, folder + c.button + "_caption.png")) << c.button;
        ASSERT_EQ(caption.bytesPerPixel, 4u);
        const uint8_t* pixels = caption.Data();
        float farthest = 0;
        int inked = 0;
        for (int row = 0; row < caption.height; ++row)
            for (int col = 0; col < caption.width; ++col)
                if (pixels[(size_t(row) * size_t(caption.width) + size_t(col)) * 4 + 3] > 64) {
                    ++inked;
                    // From the ball's centre, both counted from the button's
                    // corner.
                    const float x = float(dx + col) + 0.5f - radius, y = float(dy + row) + 0.5f - radius;
                    farthest = std::max(farthest, std::hypot(x, y));
                }
        EXPECT_GT(inked, 0) << c.button;
        EXPECT_LE(farthest, radius - 7) << c.button;
    }
}

// The help's second page: the key at (669, 319) on the panel at (7, 307),
// both from their bottom-left corners; the key keeps 12 pixels from every
// edge of the panel's picture (its golden rim and some air).
TEST_F(SampleFit, TheHelpKeyStaysOnItsPanel)
{
    const Ink key = InkOf("textures\\info\\helpkey.png");
    const Ink panel = InkOf("textures\\info\\helpback2.png");
    ASSERT_FALSE(key.Empty());
    ASSERT_FALSE(panel.Empty());
    EXPECT_GE(669 + key.left, 7 + panel.left + 12);
    EXPECT_LE(669 + key.right, 7 + panel.right - 12);
    EXPECT_GE(319 + key.bottom, 307 + panel.bottom + 12);
    EXPECT_LE(319 + key.top, 307 + panel.top - 12);
}

}  // namespace
