// Ribbons and ASE meshes drawn in a real window (Xvfb with Mesa in the test
// run) and read back: the alpha gradient, the scrolling texture and the
// corners lit at load reach the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/AseMesh.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Ribbon.h"
#include "foundation/Texture.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"

namespace {

class MeshScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!window)
            window = test_support::OpenTestWindow("Quarvel mesh test");
    }
    static void TearDownTestSuite() { test_support::CloseTestWindow(window); }
    void SetUp() override
    {
        if (!window)
            GTEST_SKIP() << "no display";
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        gl->Clear(0xFF000000, 1.0f);
        renderDevice.Begin2D();
        renderDevice.ResetColor();
    }
    void TearDown() override
    {
        if (!window)
            return;
        renderDevice.End2D();
        renderDevice.Release();
    }

    // RGB of every pixel, row 0 at the bottom.
    std::vector<uint32_t> ReadScreen() { return test_support::ReadBackBuffer(*gl); }

    // A texture of two texels across: red, then blue; point filtered, wrapped.
    std::unique_ptr<TextureBase> RedBlue()
    {
        auto t = test_support::MakeTestTexture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
        t->clamp = 0;
        t->linearFilter = false;
        return t;
    }

    // A band along y = 300 from x = 100 to 700, 40 pixels wide.
    static void Straight(SplineRibbon& ribbon)
    {
        ribbon.AddKey(100, 300, 20);
        ribbon.AddKey(400, 300, 20);
        ribbon.AddKey(700, 300, 20);
        ribbon.Build(60);
    }

    platform::OpenGLDevice* gl = nullptr;
    static platform::Window* window;
};

platform::Window* MeshScreenTest::window = nullptr;

int Red(uint32_t rgb) { return int(rgb >> 16) & 0xFF; }
int Green(uint32_t rgb) { return int(rgb >> 8) & 0xFF; }
int Blue(uint32_t rgb) { return int(rgb) & 0xFF; }
uint32_t At(const std::vector<uint32_t>& screen, int x, int y) { return screen[size_t(y) * 800 + size_t(x)]; }

bool Near(uint32_t rgb, int grey, int tolerance)
{
    return std::abs(Red(rgb) - grey) <= tolerance && std::abs(Green(rgb) - grey) <= tolerance &&
           std::abs(Blue(rgb) - grey) <= tolerance;
}

TEST_F(MeshScreenTest, RibbonFadesAwayFromItsBrightPoint)
{
    auto texture = RedBlue();
    renderDevice.Bind(*texture);
    renderDevice.SetAlphaBlend(true);
    renderDevice.SetBlendMode(0);
    SplineRibbon ribbon;
    Straight(ribbon);
    ribbon.SetAlphaPosition(0.5f);
    ribbon.Draw();
    const std::vector<uint32_t> screen = ReadScreen();

    // The first half of the band shows the red texel, the second the blue,
    // brightest in the middle and fading towards the quarter points.
    EXPECT_GT(Red(At(screen, 380, 300)), 180);
    EXPECT_GT(Blue(At(screen, 420, 300)), 180);
    EXPECT_LT(Red(At(screen, 300, 300)), Red(At(screen, 380, 300)) - 60);
    EXPECT_GT(Red(At(screen, 300, 300)), 20);
    EXPECT_EQ(At(screen, 380, 300) & 0x00FFFFu, 0u);
    // Beyond the gradient, and off the band, the background stays.
    for (int x : {120, 200, 600, 680})
        EXPECT_EQ(At(screen, x, 300), 0u) << x;
    EXPECT_EQ(At(screen, 400, 330), 0u);
    EXPECT_EQ(At(screen, 400, 270), 0u);
    renderDevice.SetAlphaBlend(false);
    renderDevice.ReleaseTexture(*texture);
}

TEST_F(MeshScreenTest, ScrollingRibbonRepeatsAndMovesItsTexture)
{
    auto texture = RedBlue();
    renderDevice.Bind(*texture);
    SplineRibbon ribbon;
    Straight(ribbon);

    // Opaque throughout, so that only the texture differs along the band.
    struct Shot {
        float position;
        std::vector<uint32_t> screen;
    };
    Shot shots[2] = {{0.0f, {}}, {1.0f / 32.0f, {}}};
    for (Shot& shot : shots) {
        gl->Clear(0xFF000000, 1.0f);
        ribbon.SetAlphaPosition(shot.position);
        ribbon.mesh.SetColor(255, 255, 255, 255);
        ribbon.DrawScrolling();
        shot.screen = ReadScreen();
    }
    // Six repeats over 600 pixels: red then blue every 100 pixels.
    for (int x : {125, 225, 525})
        EXPECT_EQ(At(shots[0].screen, x, 300), 0xFF0000u) << x;
    for (int x : {175, 275, 575})
        EXPECT_EQ(At(shots[0].screen, x, 300), 0x0000FFu) << x;
    // Half a repeat on: 16 widths over the whole run, 1/32 of it here.
    for (int x : {125, 225, 525})
        EXPECT_EQ(At(shots[1].screen, x, 300), 0x0000FFu) << x;
    for (int x : {175, 275, 575})
        EXPECT_EQ(At(shots[1].screen, x, 300), 0xFF0000u) << x;
    EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kTextureMatrix), platform::Matrix::Identity());
    renderDevice.ReleaseTexture(*texture);
}

TEST_F(MeshScreenTest, AseMeshShowsItsLitCornersFrameByFrame)
{
    char pattern[] = "/tmp/quarvel-meshes-XXXXXX";
    const char* folder = mkdtemp(pattern);
    ASSERT_NE(folder, nullptr);
    const std::string path = std::string(folder) + "/wave.ase";
    std::filesystem::copy_file(std::string(QV_TEST_DATA) + "/meshes/wave.ase", path);
    AseMesh mesh;
    ASSERT_TRUE(mesh.Load(path));

    // The quad 0..10 becomes 200..300 on screen; frame 1 stands 100 further right.
    renderDevice.EnableTexture(false);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(200, 200, 0));
    renderDevice.Scale(10);
    mesh.Draw(0.0f);
    std::vector<uint32_t> screen = ReadScreen();
    EXPECT_TRUE(Near(At(screen, 203, 203), 255, 12));  // white corner
    EXPECT_TRUE(Near(At(screen, 297, 202), 120, 12));  // grey corner
    EXPECT_TRUE(Near(At(screen, 297, 297), 255, 12));  // white corner of the second face
    EXPECT_TRUE(Near(At(screen, 296, 206), 120, 12));  // the second face's grey corner

    gl->Clear(0xFF000000, 1.0f);
    mesh.Draw(0.5f);
    screen = ReadScreen();
    EXPECT_EQ(At(screen, 250, 250), 0u);
    // Turned by the second rotation sample, that corner now faces the light.
    EXPECT_TRUE(Near(At(screen, 396, 206), 255, 12));
    EXPECT_TRUE(Near(At(screen, 303, 203), 120, 12));
    renderDevice.PopMatrix();

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

}  // namespace
