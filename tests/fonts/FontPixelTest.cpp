// Fonts made by the font maker (the committed test font, and one made now at
// another size), drawn by the game in a real window and read back from the
// screen: every glyph pixel sits where the metrics say.
#include <gtest/gtest.h>

#include <SDL_opengl.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "FontTestSupport.h"
#include "foundation/Texture.h"
#include "platform/Process.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"

namespace {

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display && display[0];
}

const FontGlyph* FindGlyph(const BitmapFont& font, unsigned char c)
{
    for (const FontGlyph& g : font.glyphs)
        if ((g.charCode & 0xFF) == c)
            return &g;
    return nullptr;
}

struct FontSource {
    const char* name;
    int makeAtSize;  // 0: the committed test font
};

void PrintTo(const FontSource& source, std::ostream* out) { *out << source.name; }

class FontPixels : public ::testing::TestWithParam<FontSource> {};

// The folder that holds font\<name>.txt: the fixtures, or a fresh folder
// the font maker has just written into. Empty when the maker is not built.
std::string FontFolder(const FontSource& source)
{
    if (source.makeAtSize == 0)
        return std::string(QV_TEST_DATA) + "/fonts";
    const std::string maker = std::string(QV_BINARY_DIR) + "/tools/fontmaker/fontmaker";
    if (!std::filesystem::exists(maker))
        return std::string();
    const std::string folder = std::string(std::getenv("XDG_DATA_HOME")) + "/made-" + source.name;
    std::filesystem::create_directories(folder + "/font");
    int exitCode = -1;
    const bool started = platform::RunProcess({maker, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                               std::to_string(source.makeAtSize), folder + "/font", source.name},
                                              exitCode, folder + "/maker.log");
    EXPECT_TRUE(started);
    EXPECT_EQ(exitCode, 0);
    return folder;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Made, FontPixels,
                         ::testing::Values(FontSource{"Sans12", 0}, FontSource{"Sans21", 21}),
                         [](const ::testing::TestParamInfo<FontSource>& info) { return std::string(info.param.name); });

TEST_P(FontPixels, GlyphsLandWhereTheMetricsSay)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display";
    const std::string folder = FontFolder(GetParam());
    if (folder.empty())
        GTEST_SKIP() << "the font maker is not built";
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder);

    // The window stays open until the process ends: closing it unloads the
    // OpenGL driver, whose allocations at exit could then not be told apart.
    static platform::Window* window = new platform::Window();
    ASSERT_TRUE(window->IsCreated() || window->Create("fonts", false));
    renderDevice.Create(window);
    ASSERT_NE(renderDevice.Device(), nullptr);

    // Keep the atlas pixels to compare with (rows bottom-up).
    BitmapFont font(GetParam().name, true, 1.0f);
    std::filesystem::current_path(previous);
    font.track = 2.0f;
    renderDevice.AddFont(font);
    ASSERT_TRUE(font.texture && font.texture->IsUploaded());
    const Image& atlas = font.texture->image;
    auto atlasAlpha = [&](int x, int rowFromTop) {
        const int row = atlas.height - 1 - rowFromTop;
        return int(atlas.pixels[(size_t(row) * atlas.width + x) * 4 + 3]);
    };

    // "A", a Cyrillic "Ж" and "j" (a negative bearing) in one string.
    const std::string text = "AЖj";
    const int penX = 100, penY = 200;
    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    ASSERT_NE(renderDevice.BindFont(GetParam().name), nullptr);
    renderDevice.DrawText(penX, penY, text, 1.0f, 0, false);
    renderDevice.End2D();
    static_cast<platform::OpenGLDevice*>(renderDevice.Device())->Flush();

    std::vector<uint8_t> screen(800 * 600 * 4);
    glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, screen.data());
    auto screenRed = [&](int x, int y) { return int(screen[(size_t(y) * 800 + x) * 4]); };

    // What the screen should hold: each glyph cell blended white over the
    // grey 0x3C by its coverage, in order (neighbouring cells may overlap).
    // Column i of a cell is screen column x0 + i; cell row j from the bottom
    // is screen row penY + j.
    const int left = penX - 10, right = penX + 100, bottom = penY - 5, top = penY + font.height + 5;
    std::vector<float> expected(size_t(right - left) * size_t(top - bottom), float(0x3C));
    float pen = 0.0f;
    int inked = 0;
    for (unsigned char c : text) {
        const FontGlyph* g = FindGlyph(font, c);
        ASSERT_NE(g, nullptr);
        const int x0 = penX + int(pen) + g->a - font.xOffset;
        const int cellBottom = g->y + 2 * font.yOffset + font.descent;
        for (int j = 0; j < font.height; ++j) {
            for (int i = 0; i < g->cellWidth; ++i) {
                const int alpha = atlasAlpha(g->x + i, cellBottom - 1 - j);
                float& dst = expected[size_t(penY + j - bottom) * size_t(right - left) + size_t(x0 + i - left)];
                dst = (255.0f * float(alpha) + dst * float(255 - alpha)) / 255.0f;
                inked += alpha > 0;
            }
        }
        pen = float(x0 - penX) + float(g->b + g->c) + font.track;
    }
    EXPECT_GT(inked, 40);
    int wrong = 0;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const float want = expected[size_t(y - bottom) * size_t(right - left) + size_t(x - left)];
            const int got = screenRed(x, y);
            if (std::abs(float(got) - want) > 3.0f && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): expected " << want << ", got " << got;
        }
    }
    EXPECT_EQ(wrong, 0);

    renderDevice.Release();
}
