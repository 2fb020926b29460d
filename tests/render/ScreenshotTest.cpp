// A whole screen drawn through the render device in a real window and
// compared with the reference picture tests/fixtures/render/screen.png.
// QV_UPDATE_REFERENCE=1 writes the reference instead (look at it first).
#include "GlScreen.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/BitmapFont.h"
#include "foundation/FormattedText.h"
#include "foundation/Mesh.h"

namespace render_test {
namespace {

using ScreenshotTest = GlScreenTest;

const char* const kReference = QV_TEST_DATA "/render/screen.png";

// A 64 x 64 picture: a colour checker with a soft transparent ring.
std::unique_ptr<TextureBase> CheckerTexture()
{
    std::vector<uint32_t> p(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool dark = ((x / 8) + (y / 8)) % 2;
            uint32_t r = uint32_t(x * 4), g = uint32_t(y * 4), b = dark ? 60u : 220u;
            int d = (x - 32) * (x - 32) + (y - 32) * (y - 32);
            uint32_t a = d < 24 * 24 ? 255u : d < 30 * 30 ? 128u : 0u;
            p[size_t(y) * 64 + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    return MakeTexture(64, 64, p);
}

// A 32 x 16 arrow pointing right, so that every turn shows.
std::unique_ptr<TextureBase> ArrowTexture()
{
    std::vector<uint32_t> p(32 * 16, 0xFF203040u);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            bool shaft = x < 20 && y >= 6 && y < 10;
            bool head = x >= 20 && std::abs(y - 8) < (32 - x) / 1.5;
            if (shaft || head)
                p[size_t(y) * 32 + size_t(x)] = y < 8 ? 0xFFFFE040u : 0xFFFF6020u;
        }
    return MakeTexture(32, 16, p);
}

void DrawScene(TextureBase& checker, TextureBase& arrow, Mesh& ribbon, const FormattedText& formatted)
{
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);

    // Textured quads: whole, a part, repeated, inset and linearly filtered.
    checker.Bind();
    renderDevice.DrawRect(10, 500, 64, 64);
    renderDevice.DrawQuad(Rect(90, 500, 96, 64), 0.25f, 0.75f, 0.0f, 0.5f);
    renderDevice.DrawRectUV(200, 500, 128, 64, 2.0f, 1.0f);
    checker.linearFilter = true;
    checker.Bind();
    renderDevice.DrawRectInset(340, 490, 96, 96, 0.2f);
    checker.linearFilter = false;

    // Turned and faded quads, and one turned by the world matrix.
    arrow.Bind();
    for (int turn = 0; turn < 4; ++turn)
        renderDevice.DrawRotatedRect(Rect(460 + turn * 70, 510, 64, 32), turn);
    renderDevice.PushAlpha(0.5f);
    renderDevice.DrawRect(460, 440, 64, 32);
    renderDevice.PopAlpha();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(620, 440, 0));
    renderDevice.Rotate(Vec3(0, 0, 1), 30);
    renderDevice.DrawRotatedRectUV(Rect(-32, -16, 64, 32), 0, 1, 0, 1, 0);
    renderDevice.PopMatrix();

    // Gradient quads: untextured, and one fading out over the checker.
    renderDevice.EnableTexture(false);
    renderDevice.DrawGradientQuad(Vec3(10, 330, 0), Vec3(210, 330, 0), Vec3(10, 430, 0), Vec3(210, 430, 0),
                                  Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                                  Color(255, 255, 255, 255), 0, 1, 0, 1);
    checker.Bind();
    renderDevice.DrawGradientQuad(Vec3(230, 330, 0), Vec3(330, 340, 0), Vec3(240, 430, 0),
                                  Vec3(340, 420, 0), Color(255, 255, 255, 255), Color(255, 255, 255, 0),
                                  Color(255, 255, 255, 255), Color(255, 255, 255, 0), 0, 1, 0, 1);

    // Additive and multiplying rectangles over the gradient.
    renderDevice.EnableTexture(false);
    renderDevice.SetBlendMode(2);
    renderDevice.SetColor(Color(0, 0, 255, 160));
    renderDevice.DrawRect(60, 350, 50, 60);
    renderDevice.SetBlendMode(1);
    renderDevice.SetColor(Color(255, 128, 0, 255));
    renderDevice.DrawRect(130, 350, 50, 60);
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();

    // A wavy textured band as a mesh strip, repeated along its length.
    checker.Bind();
    renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
    renderDevice.ScaleXYZ(4, 1, 1);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.DrawMeshStrip(ribbon);
    renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
    renderDevice.LoadIdentity();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.SetDepthTest(false);

    // Texts: aligned, scaled, coloured by the alpha-only bind, formatted.
    if (renderDevice.BindFont("Sans12")) {
        renderDevice.DrawText(20, 150, "Quarvel: left", 1.0f, 0, false);
        renderDevice.DrawText(400, 150, "centred", 1.0f, 2, false);
        renderDevice.DrawText(780, 150, "right", 1.0f, 1, false);
        renderDevice.DrawText(20, 110, "Scaled 1.5", 1.5f, 0, false);
    }
    if (renderDevice.BindFontAlpha("Sans12")) {
        renderDevice.SetColor(Color(255, 220, 60, 255));
        renderDevice.DrawText(400, 110, "Жёлтый текст", 1.0f, 2, true);
        renderDevice.ResetColor();
    }
    renderDevice.DrawFormattedText(Point(600, 90), formatted);
    renderDevice.ResetColor();
    renderDevice.SetAlphaBlend(false);
}

TEST_F(ScreenshotTest, ScreenMatchesTheReference)
{
    auto checker = CheckerTexture();
    auto arrow = ArrowTexture();

    // A band of 24 segments between y 200 and 300.
    Mesh ribbon;
    for (int i = 0; i <= 24; ++i) {
        float t = float(i) / 24.0f;
        float x = 20.0f + 760.0f * t, y = 250.0f + 30.0f * std::sin(t * 6.2831853f * 1.5f);
        uint32_t alpha = uint32_t(255.0f * (0.3f + 0.7f * t));
        ribbon.renderVertices.push_back(RenderVertex{x, y + 20, 0, alpha << 24 | 0xFFFFFF, t, 0});
        ribbon.renderVertices.push_back(RenderVertex{x, y - 20, 0, alpha << 24 | 0xFFFFFF, t, 1});
    }
    ribbon.faceCount = 48;
    ribbon.vertexCount = int(ribbon.renderVertices.size());

    const std::filesystem::path previous = std::filesystem::current_path();
    // A copy of a made font, so that this picture does not change when the
    // fonts' own fixtures are made again.
    std::filesystem::current_path(std::string(QV_TEST_DATA) + "/render");
    BitmapFont font("Sans12", false, 1.0f);
    std::filesystem::current_path(previous);
    renderDevice.AddFont(font);
    ASSERT_TRUE(font.texture && font.texture->IsUploaded());
    TiXmlDocument doc;
    doc.Parse("<t><string font=\"Sans12\">Formatted {A}text{/A} in</string>"
              "<string font=\"Sans12\" color=\"120 200 255\">two lines</string></t>");
    FormattedText formatted;
    formatted.Load(doc.RootElement());
    ASSERT_EQ(formatted.lines.size(), 2u);

    Start(RenderDevice::kClearColor);
    DrawScene(*checker, *arrow, ribbon, formatted);
    std::vector<uint32_t> screen = ReadScreen();
    renderDevice.End2D();
    renderDevice.ReleaseFonts();

    if (test_support::UpdatingReference()) {
        ASSERT_TRUE(test_support::WriteScreenPng(kReference, screen));
        GTEST_SKIP() << "reference written: " << kReference;
    }
    EXPECT_TRUE(test_support::MatchesReference(screen, kReference, std::string(QV_BINARY_DIR) + "/screen-actual.png"));
}

}  // namespace
}  // namespace render_test
