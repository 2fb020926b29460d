// The real window under a display (Xvfb in the test run).
#include "platform/Window.h"
#include "tests/support/GlTestWindow.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

bool HaveDisplay()
{
    const char* display = getenv("DISPLAY");
    return display && display[0];
}

TEST(Window, OpensWithAGlContextAndDeliversEvents)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display";
    platform::Window window;
    ASSERT_EQ(platform::MainWindow(), nullptr);
    ASSERT_TRUE(window.Create("\xCA\xE2\xE0\xF0\xE2\xE5\xEB", false));
    EXPECT_EQ(platform::MainWindow(), &window);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window.NativeHandle())), u8"Кварвел");

    int w = 0, h = 0, x = -1, y = -1;
    window.DrawableSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    window.LetterboxArea(x, y, w, h);
    EXPECT_EQ((std::vector<int>{x, y, w, h}), (std::vector<int>{0, 0, 800, 600}));

    GLint depthBits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_GE(depthBits, 24);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(400, 300, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 255);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    window.SwapBuffers();

    // One SDL event may stand for two of ours: both come out, in order.
    platform::WindowEvent event;
    while (window.PollEvent(event)) {
    }
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_TRUE(window.PollEvent(event));
    EXPECT_EQ(event.type, platform::WindowEvent::KeyDown);
    EXPECT_EQ(event.key, 27);
    ASSERT_TRUE(window.PollEvent(event));
    EXPECT_EQ(event.type, platform::WindowEvent::Char);
    EXPECT_EQ(event.ch, 27);

    window.ShowSystemCursor(false);
    window.ShowSystemCursor(true);
    window.Raise();

    window.Destroy();
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(platform::MainWindow(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the window started SDL's video and stops it";
}

TEST(Window, FullScreenIsLetterboxedOnTheDesktop)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display";
    platform::Window window;
    ASSERT_TRUE(window.Create("Quarvel", true));
    EXPECT_TRUE(window.IsFullScreen());
    int desktopW = 0, desktopH = 0;
    test_support::DesktopSize(desktopW, desktopH);
    int w = 0, h = 0;
    test_support::AwaitDrawableSize(window, desktopW, desktopH, SDL_PumpEvents, w, h);
    EXPECT_EQ(w, desktopW);
    EXPECT_EQ(h, desktopH);
    int x, y, aw, ah;
    window.LetterboxArea(x, y, aw, ah);
    EXPECT_EQ(aw * 600, ah * 800) << "4:3 kept";
    EXPECT_TRUE(aw == w || ah == h);

    ASSERT_TRUE(window.SetFullScreen(false));
    EXPECT_FALSE(window.IsFullScreen());
    test_support::AwaitDrawableSize(window, 800, 600, SDL_PumpEvents, w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// With no display to reach, SDL would carry on with a driver that shows
// nothing and takes no input; the window refuses it and says why.
TEST(Window, NoReachableDisplayIsAFailureNotAnUnseenWindow)
{
    const char* display = getenv("DISPLAY");
    const std::string kept = display ? display : "";
    const char* driver = getenv("SDL_VIDEODRIVER");
    const std::string keptDriver = driver ? driver : "";
    setenv("DISPLAY", ":9999", 1);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");

    platform::Window window;
    EXPECT_FALSE(window.Create("Quarvel", false));
    EXPECT_FALSE(window.IsCreated());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

    if (display)
        setenv("DISPLAY", kept.c_str(), 1);
    else
        unsetenv("DISPLAY");
    if (driver)
        setenv("SDL_VIDEODRIVER", keptDriver.c_str(), 1);
}

// Xvfb's driver refuses the swap interval, so nothing waits for a display
// between frames: the window paces them, at most 60 a second. Counted over
// the time they took, a busy machine only makes the count lower.
// QUARVEL_UNPACED=1 (the benchmarks) turns the pacing off.
TEST(Window, WithoutVsyncFramesArePacedTo60ASecond)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no display";
    {
        platform::Window window;
        ASSERT_TRUE(window.Create("Quarvel", false));
        if (SDL_GL_GetSwapInterval() == 1)
            GTEST_SKIP() << "this driver waits for the display itself";
        EXPECT_TRUE(window.PacesFrames());
        int frames = 0;
        const auto start = std::chrono::steady_clock::now();
        std::chrono::duration<double> elapsed{0};
        while (elapsed.count() < 1.0) {
            glClear(GL_COLOR_BUFFER_BIT);
            window.SwapBuffers();
            window.PaceFrame();
            ++frames;
            elapsed = std::chrono::steady_clock::now() - start;
        }
        // The first frame has no predecessor to wait for.
        EXPECT_LE(frames, 1 + int(60 * elapsed.count() + 0.5)) << "in " << elapsed.count() << " s";
    }
    setenv("QUARVEL_UNPACED", "1", 1);
    platform::Window unpaced;
    ASSERT_TRUE(unpaced.Create("Quarvel", false));
    EXPECT_FALSE(unpaced.PacesFrames());
    unsetenv("QUARVEL_UNPACED");
}

}  // namespace
