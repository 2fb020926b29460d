// Text drawn into a picture in memory: glyph blending, clipping, the pen
// of aligned text, letters in their own fonts, formatted lines, and the
// upload that hands the texture out.
#include "tests/images/ImageTestSupport.h"

#include <memory>

#include "foundation/BitmapFont.h"
#include "foundation/FormattedText.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "foundation/TextureCanvas.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace imagetest {
namespace {

constexpr const char* kFont = "CanvasTestFont";
constexpr const char* kBareFont = "CanvasBareFont";

// Atlas 16 x 8, glyph height 4, xOffset 1: 'A' is the cell of columns 0-4
// on the bottom four rows, 'B' the cell of columns 5-9 on the top four.
// Column 0 of 'A' has alpha 0, column 1 alpha 128, the rest 255.
void AddTestFonts()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    for (const char* name : {kFont, kBareFont}) {
        BitmapFont font;
        font.name = name;
        font.height = 4;
        font.xOffset = 1;
        font.atlasWidth = 16;
        font.atlasHeight = 8;
        font.track = 2.0f;
        font.spaceSize = 5;
        FontGlyph a;
        a.charCode = 'A';
        a.a = 2, a.b = 3, a.c = 1, a.x = 0, a.y = 8, a.cellWidth = 5;
        FontGlyph b = a;
        b.charCode = 'B';
        b.x = 5, b.y = 4;
        font.glyphs = {a, b};
        font.texture = std::make_shared<TextureBase>();
        if (std::string(name) == kFont) {
            Image& image = font.texture->image;
            image.width = 16;
            image.height = 8;
            image.bytesPerPixel = 4;
            image.pixels = new uint8_t[16 * 8 * 4]();
            image.ownsPixels = true;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 16; ++x) {
                    uint8_t* p = image.pixels + (y * 16 + x) * 4;
                    p[0] = 10, p[1] = 20, p[2] = uint8_t(y < 4 ? 30 : 90);
                    p[3] = uint8_t(x == 0 ? 0 : x == 1 ? 128 : 255);
                }
        }
        renderDevice.AddFont(font);
    }
}

class TextureCanvasTest : public ImageFolderTest {
protected:
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        auto device = std::make_unique<platform::RecordingDevice>();
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        AddTestFonts();
        // 20 x 10 page of colour (B 50, G 100, R 200) and alpha 77.
        PngPicture page;
        page.width = 20;
        page.height = 10;
        page.rows.assign(10, {});
        for (auto& row : page.rows)
            for (int x = 0; x < 20; ++x)
                row.insert(row.end(), {200, 100, 50, 77});
        Write("page.png", EncodePng(page));
    }
    void TearDown() override
    {
        renderDevice.Release();
        ImageFolderTest::TearDown();
    }

    static Bgra At(const TextureCanvas& canvas, int x, int y)
    {
        const uint8_t* p = canvas.PixelAt(x, y);
        return Bgra{p[0], p[1], p[2], p[3]};
    }
    platform::RecordingDevice* rec = nullptr;
};

const Bgra kPage{50, 100, 200, 77};
// The glyph column of alpha 128 over the page colour.
const Bgra kHalf{10 * 128 / 255 + 50 * 127 / 255, 20 * 128 / 255 + 100 * 127 / 255,
                 30 * 128 / 255 + 200 * 127 / 255, 77};

PngPicture MakeSolid()
{
    PngPicture p;
    p.width = 32;
    p.height = 16;
    p.rows.assign(16, std::vector<uint8_t>(32 * 4, 255));
    return p;
}

TEST_F(TextureCanvasTest, GlyphsBlendByTheirAlphaAndKeepTheCanvasAlpha)
{
    TextureCanvas canvas("page.png");
    EXPECT_EQ(canvas.width, 32);
    EXPECT_EQ(canvas.height, 16);
    canvas.SetFont(kFont);
    canvas.BlendGlyph(0, 0, 3, 1, 4, 6);
    EXPECT_TRUE(Near(At(canvas, 4, 6), kPage, 0));  // alpha 0: unchanged
    EXPECT_TRUE(Near(At(canvas, 5, 6), kHalf, 0));
    EXPECT_TRUE(Near(At(canvas, 6, 6), Bgra{10, 20, 30, 77}, 0));  // alpha 255: colour replaced
    EXPECT_TRUE(Near(At(canvas, 7, 6), kPage, 0));

    // Rectangles hanging over any edge are clipped, pairs kept together.
    canvas.BlendGlyph(2, 0, 4, 4, -2, -2);     // source columns 4-5 land on 0-1
    EXPECT_TRUE(Near(At(canvas, 0, 0), Bgra{10, 20, 30, 77}, 0));
    EXPECT_TRUE(Near(At(canvas, 2, 0), kPage, 0));
    canvas.BlendGlyph(14, 6, 8, 8, 30, 14);    // past the atlas and the canvas
    EXPECT_TRUE(Near(At(canvas, 31, 15), Bgra{10, 20, 90, 0}, 0));  // padding alpha stays 0
    canvas.BlendGlyph(20, 0, 4, 4, 0, 0);      // wholly outside the atlas
    canvas.BlendGlyph(0, 0, 4, 4, 40, 0);      // wholly outside the canvas
    canvas.BlendGlyph(0, 0, 4, 4, 0, -9);
    EXPECT_TRUE(Near(At(canvas, 1, 3), kPage, 0));
}

TEST_F(TextureCanvasTest, AlignedTextMovesThePenLikeThePrinter)
{
    // Each 'A' advances A - xOffset + B + C + track = 7; its cell (5 wide)
    // starts at pen + A - xOffset; column 2 of the cell is opaque.
    struct Case {
        int x, align;
        const char* text;
        std::vector<int> opaqueColumns;
    } cases[] = {
        {2, 0, "AA", {5, 12}},
        {16, 1, "AA", {5, 12}},
        {9, 2, "AA", {5, 12}},
        {2, 0, "A A", {5, 19}},        // a blank moves by spaceSize + track
        {2, 0, "A\x01" "A", {5, 12}},  // a character the font lacks takes no room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " align " + std::to_string(c.align));
        TextureCanvas canvas("page.png");
        canvas.SetFont(kFont);
        canvas.DrawAlignedText(c.x, 3, c.text, c.align, false);
        for (int col : c.opaqueColumns) {
            EXPECT_TRUE(Near(At(canvas, col, 3), Bgra{10, 20, 30, 77}, 0)) << col;
            EXPECT_TRUE(Near(At(canvas, col, 6), Bgra{10, 20, 30, 77}, 0)) << col;
            EXPECT_TRUE(Near(At(canvas, col - 2, 3), kPage, 0)) << col;  // the cell's clear column
        }
        EXPECT_TRUE(Near(At(canvas, c.opaqueColumns[0], 7), kPage, 0));  // four rows high
    }
    TextureCanvas centred("page.png");
    centred.SetFont(kFont);
    centred.DrawAlignedText(2, 5, "A", 0, true);  // lowered by half the height
    EXPECT_TRUE(Near(At(centred, 5, 3), Bgra{10, 20, 30, 77}, 0));
    EXPECT_TRUE(Near(At(centred, 5, 2), kPage, 0));
}

TEST_F(TextureCanvasTest, LettersAndFormattedLines)
{
    TextureCanvas canvas("page.png");
    std::vector<CanvasGlyph> glyphs(3);
    glyphs[0] = {0, 0, 'A', kFont};
    glyphs[1] = {7, 5, 'B', kFont};
    glyphs[2] = {14, 0, 'A', "NoSuchFont"};
    canvas.DrawString(1, 1, glyphs);
    EXPECT_TRUE(Near(At(canvas, 4, 1), Bgra{10, 20, 30, 77}, 0));   // 'A' from the bottom cells
    EXPECT_TRUE(Near(At(canvas, 3, 1), kHalf, 0));
    EXPECT_TRUE(Near(At(canvas, 11, 6), Bgra{10, 20, 90, 77}, 0));  // 'B' from the top cells
    EXPECT_TRUE(Near(At(canvas, 18, 1), kPage, 0));                 // unknown font: nothing
    EXPECT_EQ(canvas.CurrentFontName(), "NoSuchFont");

    FormattedText text;
    FormattedTextLine first;
    first.fontName = kFont;
    first.width = 16;
    first.height = 5;
    first.scale = 1.0f;
    FormattedTextWord word;
    word.text = "A";
    first.words = {word, word};
    FormattedTextLine second = first;
    second.words[0].hasColour = true;
    second.words[0].colour = Color(255, 255, 255, 0);  // an invisible word still takes its room
    text.lines = {first, second};
    TextureCanvas page("page.png");
    page.DrawFormattedText(16, 9, text);
    // Line one starts at 16 - 8 = 8: pens at 8 and 15, opaque columns 11 and 18.
    EXPECT_TRUE(Near(At(page, 11, 9), Bgra{10, 20, 30, 77}, 0));
    EXPECT_TRUE(Near(At(page, 18, 9), Bgra{10, 20, 30, 77}, 0));
    // Line two, five rows lower: only its second word shows.
    EXPECT_TRUE(Near(At(page, 11, 4), kPage, 0));
    EXPECT_TRUE(Near(At(page, 18, 4), Bgra{10, 20, 30, 77}, 0));
}

TEST_F(TextureCanvasTest, UploadHandsOutTheDrawnTexture)
{
    TextureCanvas canvas("page.png");
    canvas.SetFont(kFont);
    canvas.DrawAlignedText(2, 3, "A", 0, false);
    // Another picture loaded before the upload does not reach the canvas.
    Write("other.png", EncodePng(MakeSolid()));
    Texture other("other.png", false, 1);

    std::unique_ptr<Texture> texture(canvas.Upload());
    ASSERT_TRUE(texture);
    EXPECT_EQ(canvas.Upload(), nullptr);
    ASSERT_TRUE(texture->IsUploaded());
    EXPECT_EQ(texture->pictureWidth, 32);
    EXPECT_EQ(texture->paddedHeight, 16);
    EXPECT_EQ(texture->image.pixels, nullptr);  // freed with the upload
    const auto& record = rec->textures.at(texture->deviceTexture);
    const uint8_t* p = &record.pixels[(3 * 32 + 5) * 4];
    EXPECT_TRUE(Near(Bgra{p[0], p[1], p[2], p[3]}, Bgra{10, 20, 30, 77}, 0));
    const uint8_t* q = &record.pixels[(9 * 32 + 19) * 4];
    EXPECT_TRUE(Near(Bgra{q[0], q[1], q[2], q[3]}, kPage, 0));

    TextureCanvas bare("page.png");
    bare.SetFont(kBareFont);
    bare.DrawAlignedText(2, 3, "AAA", 0, false);
    bare.SetFont(kBareFont);
    EXPECT_TRUE(Near(At(bare, 5, 3), kPage, 0));
    const std::string log = LogText();
    EXPECT_EQ(log.find("keeps no pixels"), log.rfind("keeps no pixels"));  // reported once
    EXPECT_NE(log.find("Font CanvasBareFont keeps no pixels"), std::string::npos);
}

}  // namespace
}  // namespace imagetest
