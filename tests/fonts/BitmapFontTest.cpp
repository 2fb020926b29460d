// Bitmap fonts: loading the metrics and the atlas, the per-character tables,
// laying text out in the text buffer and measuring it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FontTestSupport.h"
#include "foundation/Texture.h"
#include "platform/MessageBox.h"

namespace {

class InFontFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(std::string(QV_TEST_DATA) + "/fonts");
    }
    void TearDown() override { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

// The left x of every quad in the text buffer.
std::vector<float> QuadLefts()
{
    std::vector<float> lefts;
    for (int i = 0; i < renderDevice.TextGlyphCount(); ++i)
        lefts.push_back(renderDevice.TextVertices()[i * 6].x);
    return lefts;
}

}  // namespace

TEST_F(InFontFolder, MetricsFileGivesTheFontItsMetricsAndGlyphs)
{
    BitmapFont font("Tiny", false, 1.0f);
    EXPECT_EQ(font.name, "Tiny");
    EXPECT_EQ(font.ascent, 9);
    EXPECT_EQ(font.descent, 3);
    EXPECT_EQ(font.height, 12);
    EXPECT_EQ(font.xOffset, 1);
    EXPECT_EQ(font.yOffset, 2);
    ASSERT_EQ(font.glyphs.size(), 2u);
    const FontGlyph& i = font.glyphs[1];
    EXPECT_EQ(i.charCode, 200);
    EXPECT_EQ(i.a, -1);
    EXPECT_EQ(i.b, 6);
    EXPECT_EQ(i.c, 0);
    EXPECT_EQ(i.x, 8);
    EXPECT_EQ(i.y, 12);
    EXPECT_EQ(i.cellWidth, 8);
    // No Tiny.tga: the atlas is the PNG.
    ASSERT_TRUE(font.texture);
    EXPECT_EQ(font.atlasWidth, 8);
    EXPECT_EQ(font.atlasHeight, 4);
    EXPECT_TRUE(font.texture->linearFilter);
    EXPECT_FALSE(font.texture->image.ownsPixels);
}

TEST_F(InFontFolder, ScaleEnlargesTheAtlasPlacesButNotTheBearings)
{
    BitmapFont font("Tiny", false, 1.5f);
    ASSERT_EQ(font.glyphs.size(), 2u);
    const FontGlyph& i = font.glyphs[1];
    EXPECT_EQ(i.x, 12);
    EXPECT_EQ(i.y, 18);
    EXPECT_EQ(i.cellWidth, 12);
    EXPECT_EQ(i.a, -1);
    EXPECT_EQ(i.b, 6);
    EXPECT_EQ(font.height, 18);
    EXPECT_EQ(font.xOffset, 1);
    EXPECT_EQ(font.yOffset, 3);
    EXPECT_EQ(font.ascent, 9);
    EXPECT_EQ(font.descent, 3);
}

TEST_F(InFontFolder, TexturePrintFontKeepsACopyOfItsPicture)
{
    BitmapFont font("Tiny", true, 1.0f);
    ASSERT_TRUE(font.texture);
    const Image& image = font.texture->image;
    ASSERT_TRUE(image.ownsPixels);
    ASSERT_NE(image.pixels, nullptr);
    // The top-left pixel of the picture is opaque red; rows are bottom-up.
    const uint8_t* topLeft = image.pixels + size_t(3) * 8 * 4;
    EXPECT_EQ(topLeft[0], 0);    // blue
    EXPECT_EQ(topLeft[2], 255);  // red
    EXPECT_EQ(topLeft[3], 255);  // alpha
    EXPECT_EQ(image.pixels[3], 0);
}

// An atlas white in every pixel (the font maker's) is drawn only through
// its alpha and goes to the device as alpha alone; one with colours keeps
// them. A copy kept for printing into pictures keeps its colours either way.
TEST_F(InFontFolder, WhiteAtlasIsUploadedAsItsAlphaAlone)
{
    struct Case {
        const char* name;
        bool keepPixels;
        bool alphaOnly;
    };
    const Case cases[] = {{"Sans12", false, true}, {"Sans12", true, true}, {"Tiny", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.keepPixels ? ", kept" : ""));
        BitmapFont font(c.name, c.keepPixels, 1.0f);
        ASSERT_TRUE(font.texture);
        EXPECT_EQ(font.texture->alphaOnly, c.alphaOnly);
        if (c.keepPixels) {
            ASSERT_NE(font.texture->image.pixels, nullptr);
            EXPECT_EQ(font.texture->image.bytesPerPixel, 4u);
        }
    }
}

TEST_F(InFontFolder, FontMakerOutputLoadsWithEveryCode)
{
    BitmapFont font("Sans12", false, 1.0f);
    EXPECT_EQ(font.glyphs.size(), 256u);
    EXPECT_EQ(font.height, font.ascent + font.descent);
    EXPECT_EQ(font.atlasWidth, 256);
    EXPECT_EQ(font.atlasHeight, 256);
    for (size_t c = 0; c < font.glyphs.size(); ++c)
        EXPECT_EQ(font.glyphs[c].charCode, int(c));
}

TEST_F(InFontFolder, BrokenMetricsAreLoggedAndKeepWhatWasRead)
{
    LogCapture log("font-broken.htm");
    struct Case {
        const char* name;
        size_t glyphs;
    };
    // A glyph wider than any atlas is damage, read no further.
    const Case cases[] = {{"Short", 2}, {"Missing", 0}, {"Oversized", 1}};
    for (const Case& c : cases) {
        BitmapFont font;
        EXPECT_FALSE(font.Load(c.name, false, 1.0f)) << c.name;
        EXPECT_EQ(font.glyphs.size(), c.glyphs) << c.name;
        EXPECT_NE(log.Text().find(c.name), std::string::npos) << c.name;
    }
}

TEST(FontTables, GlyphAdvanceQuadAndWidth)
{
    // xOffset 1, a glyph with A 1, B 5, C 1 and track 2.
    AddTestFont("Advance", 10, 1, 2.0f, 3, {{'g', 1, 5, 1}, {'j', -2, 4, 0}});
    renderDevice.BindFont("Advance");

    struct Case {
        const char* text;
        std::vector<float> lefts;  // left edge of every quad
        int width;                 // of the text buffer and GetTextWidth
    };
    const Case cases[] = {
        {"g", {0}, 8},
        {"gg", {0, 8}, 16},
        // A blank: spaceSize + track, nothing drawn.
        {"g g", {0, 13}, 21},
        {"   ", {}, 15},
        // A character the font lacks is neither drawn nor measured.
        {"gzg", {0, 8}, 16},
        // A negative bearing starts the quad left of the pen.
        {"gj", {0, 5}, 11},
    };
    for (const Case& c : cases) {
        renderDevice.FillStringBuffer(c.text);
        EXPECT_EQ(QuadLefts(), c.lefts) << c.text;
        EXPECT_EQ(renderDevice.TextWidth(), c.width) << c.text;
        EXPECT_EQ(renderDevice.GetTextWidth(c.text, "Advance"), c.width) << c.text;
        EXPECT_EQ(renderDevice.GetCurrentFontTextWidth(c.text), c.width) << c.text;
    }
    // The quad of "g" spans the body with the margin: 7 pixels, glyph height up.
    renderDevice.FillStringBuffer("g");
    const RenderVertex* v = renderDevice.TextVertices();
    EXPECT_EQ(v[1].x - v[0].x, 7.0f);
    EXPECT_EQ(v[0].y, 0.0f);
    EXPECT_EQ(v[2].y, 10.0f);
}

TEST(FontTables, QuadsTakeTheCurrentColour)
{
    AddTestFont("Colour", 10, 0, 0.0f, 3, {{'a', 0, 4, 0}});
    renderDevice.BindFont("Colour");
    renderDevice.SetColor(Color(10, 20, 30, 128));
    renderDevice.FillStringBuffer("aa");
    renderDevice.ResetColor();
    ASSERT_EQ(renderDevice.TextGlyphCount(), 2);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(renderDevice.TextVertices()[i].color, 0x800A141Eu);
}

TEST(FontTables, BlankIsAQuarterOfTheHeightUnlessSet)
{
    AddTestFont("Unset", 13, 0, 2.0f, -100, {});
    AddTestFont("Set", 13, 0, 2.0f, 7, {});
    EXPECT_EQ(renderDevice.GetSpaceWidth("Unset"), 5.0f);  // 13 / 4 + 2
    EXPECT_EQ(renderDevice.GetSpaceWidth("Set"), 9.0f);
    EXPECT_EQ(renderDevice.GetFontLineHeight("Set"), 13);
}

TEST(FontTables, CharacterSpansUseAFixedGapAndBlanksWithoutTrack)
{
    AddTestFont("Spans", 10, 1, 5.0f, 3, {{'g', 1, 5, 1}});
    std::vector<RenderDevice::CharacterSpan> spans;
    renderDevice.GetCharacterSpans("g g", "Spans", spans);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].left, 0.0f);
    EXPECT_EQ(spans[0].right, 7.0f);
    EXPECT_EQ(spans[0].top, 10.0f);
    // Pen after the first: 0 + 5 + 1 + 2 = 8; the blank adds 3.
    EXPECT_EQ(spans[1].left, 11.0f);
}

TEST(FontTables, CodesMeasureAsTheirTextVariables)
{
    AddWideFont("Codes", 12);
    ScopedTextVariables vars({{"PlayerName", "Anna"}, {"Loop", "x#Loop#"}});
    struct Case {
        const char* text;
        const char* same;  // measures like this text
    };
    const Case cases[] = {
        {"Hi #PlayerName#", "Hi Anna"},
        {"#Nobody#", ""},
        {"a#PlayerName#b", "aAnnab"},
        // A variable that names itself stops after a few rounds.
        {"#Loop#", "xxxxxxxx"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(renderDevice.GetTextWidth(c.text, "Codes"), renderDevice.GetTextWidth(c.same, "Codes")) << c.text;
}

TEST(FontTables, FontAskedForBeforeItLoadsWorksOnceLoaded)
{
    // Looking the name up leaves an empty entry that measures nothing...
    EXPECT_EQ(renderDevice.GetSpaceWidth("Late"), 0.0f);
    EXPECT_EQ(renderDevice.BindFont("Late"), nullptr);
    renderDevice.FillStringBuffer("aa");
    EXPECT_EQ(renderDevice.TextGlyphCount(), 0);
    // ...until the font is loaded; then the same name prints and measures.
    AddTestFont("Late", 12, 0, 1.0f, 4, {{'a', 0, 6, 0}});
    EXPECT_EQ(renderDevice.GetSpaceWidth("Late"), 5.0f);
    renderDevice.FillStringBuffer("aa");
    EXPECT_EQ(renderDevice.TextGlyphCount(), 2);
    // A second font of a loaded name does not replace the first.
    AddTestFont("Late", 12, 0, 1.0f, 40, {});
    EXPECT_EQ(renderDevice.GetSpaceWidth("Late"), 5.0f);
}

TEST(FontTables, OverlongTextIsCutAndLoggedOnce)
{
    LogCapture log("font-long.htm");
    int boxes = 0;
    platform::SetMessageBoxHook([&](const std::string&, const std::string&) { ++boxes; });
    AddTestFont("Long", 10, 0, 0.0f, 3, {{'a', 0, 4, 0}});
    renderDevice.BindFont("Long");
    const std::string text(120, 'a');
    for (int frame = 0; frame < 3; ++frame) {
        renderDevice.FillStringBuffer(text);
        EXPECT_EQ(renderDevice.TextGlyphCount(), 99);
    }
    renderDevice.FillStringBuffer(std::string(99, 'a'));
    EXPECT_EQ(renderDevice.TextGlyphCount(), 99);
    platform::SetMessageBoxHook(nullptr);
    EXPECT_EQ(boxes, 0);
    EXPECT_EQ(log.Count("FillStringBuffer error!"), 1);
}
