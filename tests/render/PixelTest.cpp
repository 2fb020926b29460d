// The OpenGL device against the original renderer's rules, pixel by pixel:
// half-pixel mapping, the viewport's y offset, culling, the texture
// transform, blending, the alpha test, vertex colours, the texture combines
// and batching.
#include "GlScreen.h"

#include <functional>
#include <string>

#include "foundation/Mesh.h"

namespace render_test {
namespace {

using PixelTest = GlScreenTest;

int CountLit(const std::vector<uint32_t>& screen, int* lastX = nullptr, int* lastY = nullptr)
{
    int lit = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            if (At(screen, x, y) != 0) {
                ++lit;
                if (lastX)
                    *lastX = x;
                if (lastY)
                    *lastY = y;
            }
    return lit;
}

TEST_F(PixelTest, OneByOneQuadLightsExactlyItsPixel)
{
    const int points[][2] = {{0, 0}, {1, 0}, {0, 1}, {799, 599}, {400, 300}, {123, 456}, {799, 0}};
    for (const auto& p : points) {
        Start();
        renderDevice.DrawRect(p[0], p[1], 1, 1);
        int x = -1, y = -1;
        std::vector<uint32_t> screen = ReadScreen();
        EXPECT_EQ(CountLit(screen, &x, &y), 1) << p[0] << "," << p[1];
        EXPECT_EQ(x, p[0]);
        EXPECT_EQ(y, p[1]);  // rows from the bottom, as the 2D space counts
        renderDevice.End2D();
    }
    // The whole screen and nothing more.
    Start();
    renderDevice.DrawRect(0, 0, 800, 600);
    EXPECT_EQ(CountLit(ReadScreen()), 800 * 600);
    renderDevice.End2D();
    // A 3 x 2 rectangle lights 3 x 2 pixels.
    Start();
    renderDevice.DrawRect(10, 20, 3, 2);
    std::vector<uint32_t> screen = ReadScreen();
    EXPECT_EQ(CountLit(screen), 6);
    EXPECT_NE(At(screen, 12, 21), 0u);
    renderDevice.End2D();
}

TEST_F(PixelTest, ViewportSpaceIsOnePixelLowerThanBegin2D)
{
    Start();
    renderDevice.End2D();
    // 200 x 100 pixels, 100 from the left and 50 from the top.
    renderDevice.SetViewport(100, 50, 200, 100);
    renderDevice.DrawRect(0, 0, 1, 1);  // below the viewport's bottom row
    EXPECT_EQ(CountLit(ReadScreen()), 0);
    renderDevice.DrawRect(0, 1, 1, 1);
    int x = -1, y = -1;
    EXPECT_EQ(CountLit(ReadScreen(), &x, &y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 600 - 50 - 100);
    // The space's rows 1 to 100 fill the viewport; the rest of the screen is untouched.
    renderDevice.DrawRect(0, 1, 200, 100);
    std::vector<uint32_t> screen = ReadScreen();
    EXPECT_EQ(CountLit(screen), 200 * 100);
    EXPECT_NE(At(screen, 299, 549), 0u);
    EXPECT_EQ(At(screen, 300, 549), 0u);
    EXPECT_EQ(At(screen, 299, 550), 0u);
    renderDevice.End2D();
    renderDevice.RestoreViewport();
    renderDevice.Begin2D();
    renderDevice.DrawRect(0, 0, 1, 1);
    EXPECT_NE(At(ReadScreen(), 0, 0), 0u);
    renderDevice.End2D();
}

TEST_F(PixelTest, ClockwiseCullingKeepsTheCardsFront)
{
    auto drawCard = [](bool fromBehind) {
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(400, 300, 0));
        if (fromBehind)
            renderDevice.Rotate(Vec3(0, 1, 0), 180);
        // Its front, the texture upright: bottom-left, bottom-right, top-left, top-right.
        renderDevice.DrawTexturedQuad(Vec3(-50, -50, 0), Vec3(50, -50, 0), Vec3(-50, 50, 0),
                                      Vec3(50, 50, 0), 0, 1, 0, 1);
        renderDevice.PopMatrix();
    };
    struct Case {
        bool cull, fromBehind, drawn;
    };
    const Case cases[] = {
        {true, false, true}, {true, true, false}, {false, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        Start();
        renderDevice.SetCullMode(c.cull);
        drawCard(c.fromBehind);
        EXPECT_EQ(At(ReadScreen(), 400, 300) != 0, c.drawn) << c.cull << c.fromBehind;
        renderDevice.SetCullMode(false);
        renderDevice.End2D();
    }
    // A rectangle faces the viewer: culling keeps it; mirrored, it goes.
    Start();
    renderDevice.SetCullMode(true);
    renderDevice.DrawRect(10, 10, 20, 20);
    EXPECT_EQ(CountLit(ReadScreen()), 400);
    renderDevice.SetCullMode(false);
    renderDevice.End2D();
    Start();
    renderDevice.SetCullMode(true);
    renderDevice.PushMatrix();
    renderDevice.ScaleXYZ(-1, 1, 1);
    renderDevice.DrawRect(-30, 10, 20, 20);
    renderDevice.PopMatrix();
    EXPECT_EQ(CountLit(ReadScreen()), 0);
    renderDevice.SetCullMode(false);
    renderDevice.End2D();
}

TEST_F(PixelTest, TextureTransformTranslatesAndScales)
{
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0xFF0000FF, white = 0xFFFFFFFF;
    auto texture = MakeTexture(4, 1, {red, green, blue, white});
    const uint32_t texel[4] = {red & 0xFFFFFF, green & 0xFFFFFF, blue & 0xFFFFFF, white & 0xFFFFFF};
    struct Case {
        const char* name;
        std::function<void()> transform;
        int texelOfColumn[4];
    };
    const Case cases[] = {
        {"identity", [] {}, {0, 1, 2, 3}},
        {"translate 0.3", [] { renderDevice.Translate(Vec3(0.3f, 0, 0)); }, {1, 2, 3, 0}},
        // u' = 2u + 0.3: the scale keeps the translation.
        {"translate, scale 2",
         [] {
             renderDevice.Translate(Vec3(0.3f, 0, 0));
             renderDevice.Scale(2);
         },
         {2, 0, 2, 0}},
        {"scale 2, translate", [] {
             renderDevice.Scale(2);
             renderDevice.Translate(Vec3(0.3f, 0, 0));
         },
         {1, 2, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        texture->Bind();
        renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
        c.transform();
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.DrawRect(0, 0, 4, 4);
        std::vector<uint32_t> screen = ReadScreen();
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row)
                EXPECT_EQ(At(screen, column, row), texel[c.texelOfColumn[column]]) << column << "," << row;
        renderDevice.SetMatrixMode(RenderDevice::kTextureMatrix);
        renderDevice.LoadIdentity();
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        renderDevice.End2D();
    }
}

// Pictures without alpha (JPEG) come as three bytes a pixel, rows not
// aligned to four bytes: each texel keeps its channels and is opaque.
TEST_F(PixelTest, ThreeBytePicturesKeepTheirChannelsAndAreOpaque)
{
    TextureBase texture;
    // B, G, R; row 0 at the bottom; 3 x 3 bytes a row.
    test_support::SetTestImage(texture, 3, 2, 3, {0, 0, 255, 0, 255, 0, 255, 0, 0, 10, 20, 30, 255, 255, 255, 40, 50, 60});
    texture.Upload(true);
    ASSERT_NE(texture.deviceTexture, 0u);
    const uint32_t expected[2][3] = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x1E140A, 0xFFFFFF, 0x3C3228}};

    Start(0xFF808080);
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    texture.Bind();
    renderDevice.DrawRect(0, 0, 3, 2);
    const std::vector<uint32_t> screen = ReadScreen();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(screen, x, y), expected[y][x]) << x << "," << y;
    renderDevice.SetAlphaBlend(false);
    renderDevice.End2D();
}

TEST_F(PixelTest, BlendModes)
{
    const uint32_t background = 0xFF6496C8;  // 100, 150, 200
    const Color source(200, 100, 50, 128);
    const float a = 128.0f / 255.0f;
    auto expected = [](float r, float g, float b) {
        auto c = [](float v) { return uint32_t(std::min(255.0f, v + 0.5f)); };
        return (c(r) << 16) | (c(g) << 8) | c(b);
    };
    struct Case {
        int kind;
        uint32_t color;
    };
    const Case cases[] = {
        {0, expected(200 * a + 100 * (1 - a), 100 * a + 150 * (1 - a), 50 * a + 200 * (1 - a))},
        {1, expected(200 * 100 / 255.0f, 100 * 150 / 255.0f, 50 * 200 / 255.0f)},
        {2, expected(200 * a + 100, 100 * a + 150, 50 * a + 200)},
    };
    for (const Case& c : cases) {
        Start(background);
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(c.kind);
        renderDevice.SetColor(source);
        renderDevice.DrawRect(0, 0, 2, 2);
        uint32_t got = At(ReadScreen(), 1, 1);
        EXPECT_LE(ChannelDistance(got, c.color), 2) << "mode " << c.kind << std::hex << " got " << got
                                                    << " want " << c.color;
        // Mode 3 changes nothing: the blend stays as it was.
        renderDevice.SetBlendMode(3);
        renderDevice.DrawRect(4, 0, 2, 2);
        EXPECT_EQ(At(ReadScreen(), 5, 1), got);
        renderDevice.SetAlphaBlend(false);
        renderDevice.End2D();
    }
}

TEST_F(PixelTest, AlphaTestPassesFromOneUp)
{
    // Alphas 0, 1 and 255; blending off, so a pixel is either written or not.
    auto withAlpha = MakeTexture(3, 1, {0x00FFFFFF, 0x01FFFFFF, 0xFFFFFFFF});
    // The same bytes without alpha: the texture reads alpha 1 everywhere.
    auto opaque = MakeTexture(3, 1, {0x00FFFFFF, 0x01FFFFFF, 0xFFFFFFFF}, false);
    Start();
    withAlpha->Bind();
    renderDevice.DrawRect(0, 0, 3, 1);
    opaque->Bind();
    renderDevice.DrawRect(0, 1, 3, 1);
    std::vector<uint32_t> screen = ReadScreen();
    EXPECT_EQ(At(screen, 0, 0), 0u);
    EXPECT_EQ(At(screen, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(At(screen, 2, 0), 0xFFFFFFu);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(At(screen, x, 1), 0xFFFFFFu) << x;
    renderDevice.End2D();
}

TEST_F(PixelTest, VertexColoursKeepTheirChannels)
{
    const Color colors[] = {Color(255, 0, 0, 255), Color(0, 255, 0, 255), Color(0, 0, 255, 255),
                            Color(10, 20, 30, 255), Color(250, 128, 3, 255)};
    Start();
    int x = 0;
    for (const Color& c : colors) {
        renderDevice.SetColor(c);
        renderDevice.DrawRect(x, 0, 1, 1);
        x += 2;
    }
    std::vector<uint32_t> screen = ReadScreen();
    x = 0;
    for (const Color& c : colors) {
        EXPECT_EQ(At(screen, x, 0), uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b) << x;
        x += 2;
    }
    // A gradient quad: each corner pixel takes nearly its corner's colour.
    renderDevice.DrawGradientQuad(Vec3(100, 100, 0), Vec3(164, 100, 0), Vec3(100, 164, 0),
                                  Vec3(164, 164, 0), Color(255, 0, 0, 255), Color(0, 255, 0, 255),
                                  Color(0, 0, 255, 255), Color(255, 255, 255, 255), 0, 1, 0, 1);
    screen = ReadScreen();
    EXPECT_LE(ChannelDistance(At(screen, 100, 100), 0xFF0000), 8);
    EXPECT_LE(ChannelDistance(At(screen, 163, 100), 0x00FF00), 8);
    EXPECT_LE(ChannelDistance(At(screen, 100, 163), 0x0000FF), 8);
    EXPECT_LE(ChannelDistance(At(screen, 163, 163), 0xFFFFFF), 8);
    renderDevice.End2D();
}

TEST_F(PixelTest, TextureCombines)
{
    // Blue texels, full alpha and half alpha; the vertex colour is green.
    auto texture = MakeTexture(2, 1, {0xFF0000FF, 0x800000FF});
    auto halfGrey = MakeTexture(1, 1, {0xFF646464});
    struct Case {
        const char* name;
        std::function<void()> bind;
        uint32_t full, half;  // over black, normal blending
    };
    const Case cases[] = {
        {"modulate", [&] { texture->Bind(); }, 0x000000, 0x000000},
        {"add",
         [&] {
             texture->modulate = false;
             texture->Bind();
             texture->modulate = true;
         },
         0x00FFFF, 0x008080},
        // Colour from the vertex, alpha from texture x vertex.
        {"alpha only", [&] { texture->BindAlpha(); }, 0x00FF00, 0x008000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        c.bind();
        renderDevice.SetColor(Color(0, 255, 0, 255));
        renderDevice.DrawRect(0, 0, 2, 1);
        std::vector<uint32_t> screen = ReadScreen();
        EXPECT_LE(ChannelDistance(At(screen, 0, 0), c.full), 1) << std::hex << At(screen, 0, 0);
        EXPECT_LE(ChannelDistance(At(screen, 1, 0), c.half), 1) << std::hex << At(screen, 1, 0);
        renderDevice.SetAlphaBlend(false);
        renderDevice.End2D();
    }
    // Modulate multiplies: 100 x 128 / 255.
    Start();
    halfGrey->Bind();
    renderDevice.SetColor(Color(128, 128, 128, 255));
    renderDevice.DrawRect(0, 0, 1, 1);
    EXPECT_LE(ChannelDistance(At(ReadScreen(), 0, 0), 0x323232), 1);
    renderDevice.End2D();
}

TEST_F(PixelTest, ClearResetsDepthWhateverTheDepthWrites)
{
    Start();
    renderDevice.SetDepthTest(true);  // tests and writes
    renderDevice.DrawTexturedQuad(Vec3(0, 0, -90), Vec3(10, 0, -90), Vec3(0, 10, -90), Vec3(10, 10, -90),
                                  0, 1, 0, 1);
    renderDevice.End2D();
    // The fixed states: depth tested, not written.
    renderDevice.Reset();
    Start();
    renderDevice.DrawRect(0, 0, 10, 10);  // depth 0.5, behind what was drawn before the clear
    EXPECT_EQ(CountLit(ReadScreen()), 100);
    renderDevice.End2D();
}

TEST_F(PixelTest, DepthTestPassesOnEqualDepth)
{
    Start();
    renderDevice.SetDepthTest(true);
    renderDevice.SetColor(Color(255, 0, 0, 255));
    renderDevice.DrawRect(0, 0, 4, 4);
    renderDevice.SetColor(Color(0, 255, 0, 255));
    renderDevice.DrawRect(0, 0, 4, 4);  // the same depth: less or equal lets it through
    renderDevice.SetDepthTest(false);
    EXPECT_EQ(At(ReadScreen(), 2, 2), 0x00FF00u);
    renderDevice.End2D();
}

TEST_F(PixelTest, SamplerStatesFollowEveryBind)
{
    // Two 2 x 1 textures drawn twice across 8 pixels: pixel 5 (u = 1.375)
    // shows the right texel when clamped and the left one when wrapped.
    auto a = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    auto b = MakeTexture(2, 1, {0xFF0000FF, 0xFFFFFFFF});
    // Each texture in turn comes to a stage that is already in its mode,
    // while it was last drawn in the other one.
    const int modes[] = {1, 0, 1, 0};
    for (int clamp : modes) {
        Start();
        for (TextureBase* t : {b.get(), a.get()}) {
            t->clamp = clamp;
            t->Bind();
            renderDevice.DrawRectUV(0, t == a.get() ? 0 : 2, 8, 1, 2, 1);
        }
        std::vector<uint32_t> screen = ReadScreen();
        EXPECT_EQ(At(screen, 5, 0), clamp ? 0x00FF00u : 0xFF0000u) << "clamp " << clamp;
        EXPECT_EQ(At(screen, 5, 2), clamp ? 0xFFFFFFu : 0x0000FFu) << "clamp " << clamp;
        renderDevice.End2D();
    }
}

// One scene of many kinds of draws and state changes.
void DrawBusyScene(TextureBase& a, TextureBase& b, Mesh& mesh)
{
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    for (int i = 0; i < 200; ++i) {
        if (i % 50 == 0)
            (i % 100 == 0 ? a : b).Bind();
        if (i % 70 == 0)
            renderDevice.SetBlendMode(i % 140 == 0 ? 2 : 0);
        renderDevice.SetColor(Color(uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 13), uint8_t(100 + i / 2)));
        renderDevice.DrawRect((i * 37) % 760, (i * 53) % 560, 17 + i % 23, 11 + i % 31);
        if (i % 40 == 39) {
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(float(i), 20, 0));
            renderDevice.Rotate(Vec3(0, 0, 1), float(i));
            renderDevice.DrawRotatedRect(Rect(0, 0, 40, 20), i % 4);
            renderDevice.PopMatrix();
        }
    }
    // Cards under culling: the batched triangles must keep their winding.
    renderDevice.SetCullMode(true);
    for (int i = 0; i < 6; ++i) {
        float x = 50.0f + 120.0f * float(i), y = 60.0f;
        if (i % 2)
            renderDevice.DrawTexturedQuad(Vec3(x, y + 40, 0), Vec3(x + 60, y + 40, 0), Vec3(x, y, 0),
                                          Vec3(x + 60, y, 0), 0, 1, 0, 1);
        else
            renderDevice.DrawTexturedQuad(Vec3(x, y, 0), Vec3(x + 60, y, 0), Vec3(x, y + 40, 0),
                                          Vec3(x + 60, y + 40, 0), 0, 1, 0, 1);
    }
    renderDevice.SetCullMode(false);
    renderDevice.ResetColor();
    renderDevice.DrawTriangles(mesh.renderVertices.data(), 2);
    renderDevice.DrawMeshStrip(mesh);
    renderDevice.SetDepthTest(false);
    renderDevice.SetAlphaBlend(false);
}

TEST_F(PixelTest, BatchingChangesNoPixel)
{
    auto a = MakeTexture(2, 2, {0xFFFF0000, 0x8000FF00, 0x400000FF, 0xFFFFFFFF});
    auto b = MakeTexture(1, 2, {0xFF808080, 0x80FFFF00});
    b->linearFilter = true;
    Mesh mesh;
    mesh.renderVertices.resize(6);
    for (int i = 0; i < 6; ++i)
        mesh.renderVertices[size_t(i)] = RenderVertex{float(300 + 40 * (i / 2)), float(200 + 60 * (i % 2)),
                                                      0, 0xC0FF8040u, float(i % 2), float(i / 2) / 2};
    mesh.faceCount = 4;

    Start();
    gl->SetBatching(false);
    DrawBusyScene(*a, *b, mesh);
    std::vector<uint32_t> unbatched = ReadScreen();
    renderDevice.End2D();

    Start();
    gl->SetBatching(true);
    DrawBusyScene(*a, *b, mesh);
    std::vector<uint32_t> batched = ReadScreen();
    renderDevice.End2D();

    int differing = 0;
    for (size_t i = 0; i < batched.size(); ++i)
        differing += batched[i] != unbatched[i];
    EXPECT_EQ(differing, 0);
    EXPECT_GT(CountLit(batched), 10000);
}

}  // namespace
}  // namespace render_test
