// Full screen is the desktop: the 800 x 600 picture scaled into the
// letterboxed area, and back in a window the mapping is one to one again.
// Needs a display larger than 800 x 600 with the same aspect (the test run
// uses 1024 x 768).
#include "GlScreen.h"

#include <GL/gl.h>

#include <SDL.h>

namespace render_test {
namespace {

using FullScreenTest = GlScreenTest;

// Lets the window see its new size.
void SettleWindow(platform::Window& window, int width, int height, int& endWidth, int& endHeight)
{
    test_support::AwaitDrawableSize(
        window, width, height,
        [&] {
            platform::WindowEvent event;
            while (window.PollEvent(event)) {
            }
        },
        endWidth, endHeight);
}

TEST_F(FullScreenTest, PictureFillsTheLetterboxedArea)
{
    auto texture = MakeTexture(1, 1, {0xFF20A040});
    renderDevice.SetWindowed(false);
    int dw = 0, dh = 0, lx = 0, ly = 0, lw = 0, lh = 0;
    test_support::DesktopSize(dw, dh);
    SettleWindow(*window, dw, dh, dw, dh);
    EXPECT_FALSE(renderDevice.IsWindowed());
    EXPECT_TRUE(window->IsFullScreen());
    window->LetterboxArea(lx, ly, lw, lh);
    if (dw == 800 && dh == 600) {
        renderDevice.SetWindowed(true);
        GTEST_SKIP() << "the display did not change the window's size";
    }

    renderDevice.BeginFrame();
    renderDevice.Begin2D();
    renderDevice.EnableTexture(false);
    renderDevice.SetColor(Color(255, 255, 255, 255));
    renderDevice.DrawRect(0, 0, 400, 300);  // the lower-left quarter of the screen
    renderDevice.End2D();
    gl->Flush();
    std::vector<uint32_t> pixels(size_t(dw) * size_t(dh));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, dw, dh, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(dw) + size_t(x)] & 0xFFFFFFu; };

    // The viewport is the letterboxed area (asked of OpenGL here only).
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<int>(viewport, viewport + 4), (std::vector<int>{lx, ly, lw, lh}));
    // Without a window manager the X window may keep its old size behind
    // the new one: only its lower-left 800 x 600 pixels are checked. The
    // quarter of the screen ends at the middle of the area, not at 400, 300.
    auto inside = [](int x, int y) { return x < 800 && y < 600; };
    const int pointsLit[][2] = {{lx + 1, ly + 1}, {lx + lw / 2 - 2, ly + lh / 2 - 2}, {lx + 401, ly + 301}};
    for (const auto& p : pointsLit) {
        if (inside(p[0], p[1])) {
            EXPECT_EQ(at(p[0], p[1]), 0xFFFFFFu) << p[0] << "," << p[1];
        }
    }
    const int pointsDark[][2] = {{lx + lw / 2 + 2, ly + lh / 2 + 2}, {lx + lw / 2 + 2, ly + 1}};
    for (const auto& p : pointsDark) {
        if (inside(p[0], p[1])) {
            EXPECT_EQ(at(p[0], p[1]), 0x3C3C3Cu) << p[0] << "," << p[1];
        }
    }
    if (lx > 0) {
        EXPECT_EQ(at(0, 0), 0u);  // the bars stay black
    }

    renderDevice.SetWindowed(true);
    SettleWindow(*window, 800, 600, dw, dh);
    EXPECT_FALSE(window->IsFullScreen());
    EXPECT_EQ(dw, 800);
    EXPECT_EQ(dh, 600);
    // Textures made before the switches are still there.
    Start();
    texture->Bind();
    renderDevice.DrawRect(0, 0, 1, 1);
    std::vector<uint32_t> screen = ReadScreen();
    EXPECT_EQ(At(screen, 0, 0), 0x20A040u);
    EXPECT_EQ(At(screen, 1, 1), 0u);
    renderDevice.End2D();
}

}  // namespace
}  // namespace render_test
