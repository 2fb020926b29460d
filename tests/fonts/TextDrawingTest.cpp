// Printing text and formatted text through the render device, seen by the
// recording device: where each glyph quad lands and in which colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <tinyxml.h>

#include "FontTestSupport.h"
#include "foundation/FormattedText.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace {

struct Placed {
    float left, bottom, right, top;
    uint32_t colour;
};

// Corners of a recorded glyph quad (triangle list of 6) through the world
// transform it was drawn with.
Placed Place(const platform::RecordingDevice::DrawCall& draw, int glyph)
{
    const platform::Matrix& m = draw.state.world;
    auto at = [&](const RenderVertex& v, float& x, float& y) {
        x = v.x * m.m[0][0] + v.y * m.m[1][0] + m.m[3][0];
        y = v.x * m.m[0][1] + v.y * m.m[1][1] + m.m[3][1];
    };
    Placed p{};
    at(draw.vertices[size_t(glyph) * 6], p.left, p.bottom);
    at(draw.vertices[size_t(glyph) * 6 + 5], p.right, p.top);
    p.colour = draw.vertices[size_t(glyph) * 6].color;
    return p;
}

class TextDrawing : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One glyph 9 wide (odd), cell height 10.
        AddTestFont("Nine", 10, 0, 0.0f, 3, {{'n', 0, 9, 0}});
        AddWideFont("WideDraw", 12);
    }
    void SetUp() override
    {
        auto device = std::make_unique<platform::RecordingDevice>();
        recorder_ = device.get();
        renderDevice.Create(nullptr, std::move(device));
        ASSERT_EQ(renderDevice.Device(), recorder_);
    }
    void TearDown() override { renderDevice.Release(); }

    platform::RecordingDevice* recorder_ = nullptr;
};

}  // namespace

TEST_F(TextDrawing, AlignmentAndScale)
{
    struct Case {
        float scale;
        int align;
        bool centreVertically;
        float left, bottom, right, top;
    };
    // Text width 9: centring shifts by 4 before scaling.
    const Case cases[] = {
        {1.0f, 0, false, 100, 50, 109, 60},
        {1.0f, 1, false, 91, 50, 100, 60},
        {1.0f, 2, false, 96, 50, 105, 60},
        {2.0f, 2, false, 92, 50, 110, 70},
        {2.0f, 1, false, 82, 50, 100, 70},
        {1.0f, 7, false, 100, 50, 109, 60},
        {1.0f, 0, true, 100, 45, 109, 55},
    };
    renderDevice.BindFont("Nine");
    for (const Case& c : cases) {
        recorder_->ClearLog();
        renderDevice.DrawText(100, 50, "n", c.scale, c.align, c.centreVertically);
        ASSERT_EQ(recorder_->draws.size(), 1u);
        const Placed p = Place(recorder_->draws[0], 0);
        EXPECT_EQ((std::vector<float>{p.left, p.bottom, p.right, p.top}),
                  (std::vector<float>{c.left, c.bottom, c.right, c.top}))
            << "scale " << c.scale << " align " << c.align;
        EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kWorldMatrix), platform::Matrix::Identity());
    }
    // Nothing printable: no draw at all.
    recorder_->ClearLog();
    renderDevice.DrawText(100, 50, "   ", 1.0f, 0, false);
    EXPECT_TRUE(recorder_->draws.empty());
}

TEST_F(TextDrawing, FormattedTextIsCentredLineByLineInItsColours)
{
    TiXmlDocument doc;
    doc.Parse("<t><string font=\"WideDraw\" color=\"10 20 30\">aaaa {A}bb{/A}</string>"
              "<string font=\"WideDraw\" scale=\"0.5\">cc</string></t>");
    FormattedText text;
    text.Load(doc.RootElement());
    ASSERT_EQ(text.lines.size(), 2u);

    renderDevice.DrawFormattedText(Point(400, 300), text);
    ASSERT_EQ(recorder_->draws.size(), 3u);
    // Line 1 is 40 + 5 + 20 = 65 wide: it starts at 400 - 32; its bottom is
    // one line height (12) below the point. "aaaa " moves the pen by 45.
    const Placed a = Place(recorder_->draws[0], 0);
    const Placed b = Place(recorder_->draws[1], 0);
    EXPECT_EQ(a.left, 368.0f);
    EXPECT_EQ(a.bottom, 288.0f);
    EXPECT_EQ(a.colour, 0xFF0A141Eu);
    EXPECT_EQ(b.left, 413.0f);
    EXPECT_EQ(b.colour, 0xFFFFC81Eu);
    // Line 2 is 20 wide at half size: centred by its unscaled half, and
    // 6 pixels (12 x 0.5) lower.
    const Placed c = Place(recorder_->draws[2], 0);
    EXPECT_EQ(c.left, 390.0f);
    EXPECT_EQ(c.bottom, 282.0f);
    EXPECT_EQ(c.top - c.bottom, 6.0f);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kWorldMatrix), platform::Matrix::Identity());

    recorder_->ClearLog();
    renderDevice.DrawFormattedText(Point(400, 300), FormattedText());
    EXPECT_TRUE(recorder_->draws.empty());
}

TEST_F(TextDrawing, BindingAFontBindsItsAtlasOnlyWhenItHasOne)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::string(QV_TEST_DATA) + "/fonts");
    BitmapFont font("Tiny", false, 1.0f);
    std::filesystem::current_path(previous);
    font.name = "TinyBound";
    renderDevice.AddFont(font);
    ASSERT_TRUE(font.texture->IsUploaded());
    const platform::TextureHandle atlas = font.texture->deviceTexture;

    struct Case {
        bool alphaOnly;
        platform::TextureCombine combine;
    };
    for (const Case& c : {Case{false, platform::TextureCombine::Modulate},
                          Case{true, platform::TextureCombine::AlphaOnly}}) {
        renderDevice.BindHandle(0);
        TextureBase* bound = c.alphaOnly ? renderDevice.BindFontAlpha("TinyBound") : renderDevice.BindFont("TinyBound");
        EXPECT_EQ(bound, font.texture.get());
        EXPECT_EQ(recorder_->state.texture0, atlas);
        EXPECT_EQ(recorder_->state.filter, platform::TextureFilter::Linear);
        EXPECT_EQ(recorder_->state.combine, c.combine);
    }
    // A font without an atlas binds nothing: the texture bound before stays.
    EXPECT_EQ(renderDevice.BindFont("Nine"), nullptr);
    EXPECT_EQ(recorder_->state.texture0, atlas);
    EXPECT_EQ(renderDevice.CurrentFont(), &renderDevice.GetFont("Nine"));
}
