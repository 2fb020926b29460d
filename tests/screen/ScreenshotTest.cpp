// A whole screen in a real window (Xvfb with Mesa in the test run), through
// the application's own start-up, event handling and drawing: two layers
// of textured widgets, one dragged by mouse events pushed into SDL's queue,
// the custom cursor on top, and the paused picture while the window is
// inactive. Colours are checked at known points.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>


#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "GameFolder.h"
#include "engine/Application.h"
#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/BitmapFont.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/SdlEventTranslation.h"
#include "platform/Window.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/ScriptedMouse.h"

namespace {

using screen_test::GameFolder;

// A widget that shows its picture stretched over its rectangle.
class PictureWidget : public Widget {
public:
    PictureWidget(const std::string& name, const Rect& r, const std::string& path) : Widget(name, r)
    {
        texture_.LoadImage(path);
        texture_.Upload(true);
    }
    void Draw() override
    {
        texture_.Bind();
        renderDevice.SetColor(colour);
        renderDevice.DrawRect(rect);
    }

private:
    Texture texture_;
};

constexpr uint32_t kBackdrop = 0xFF2040A0;
constexpr uint32_t kStill = 0xFF20C040;
constexpr uint32_t kDragged = 0xFFE03020;

class ScreenshotTest : public ::testing::Test {
protected:
    // One application for the whole program.
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        // Mesa's software rasteriser without its LLVM code generator: the
        // leak checker at exit can trip over LLVM's thread-local storage.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        setenv("DRAW_USE_LLVM", "0", 0);
        folder = new GameFolder();
        for (const auto& p : std::vector<std::pair<const char*, uint32_t>>{
                 {"textures/backdrop.png", kBackdrop}, {"textures/still.png", kStill}, {"textures/dragged.png", kDragged}})
            folder->WritePng(p.first, 8, 8, std::vector<uint32_t>(64, p.second));
        app = new Application();
        app->Init(false);
        if (!app->window || !app->window->IsCreated())
            return;
        below = new Layer("Below");
        below->AddWidget(new PictureWidget("backdrop", Rect(0, 0, 800, 600), "textures\\backdrop.png"));
        below->getWidget("backdrop")->hoverCursor = false;
        top = new Layer("Top");
        top->AddWidget(new PictureWidget("still", Rect(100, 100, 100, 100), "textures\\still.png"));
        top->AddWidget(new PictureWidget("dragged", Rect(300, 300, 80, 80), "textures\\dragged.png"));
        top->getWidget("still")->fixed = true;

        // The paused picture's font and text.
        std::filesystem::create_directories("font");
        for (const char* ext : {".txt", ".tga"})
            std::filesystem::copy_file(std::string(QV_TEST_DATA "/fonts/font/Sans12") + ext,
                                       std::string("font/Windsor72") + ext);
        BitmapFont font("Windsor72", false, 1.0f);
        renderDevice.AddFont(font);
        GUI.strings["PAUSED"] = "PAUSED";
    }

    // Everything goes before the process ends, the window last, so that no
    // driver thread still runs while the leak checker stops the world.
    static void TearDownTestSuite()
    {
        screen.Clear();
        delete below;
        delete top;
        below = top = nullptr;
        if (app)
            test_support::CloseTestApplication(app);
        delete folder;
        folder = nullptr;
    }
    void SetUp() override
    {
        if (!app || !app->window || !app->window->IsCreated())
            GTEST_SKIP() << "no display";
        int w = 0, h = 0;
        app->window->DrawableSize(w, h);
        ASSERT_EQ(w, 800);
        ASSERT_EQ(h, 600);
        screen.Clear();
        screen.pushLayer(below);
        screen.pushLayer(top);
        app->useCustomCursor = true;
    }

    // Mouse events as SDL delivers them, in window pixels (y down); the
    // application takes them one by one as its loops do.
    static void Push(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT)
    {
        PushScriptedMouse(*app->window, type, x, y, button);
    }

    static void Pump()
    {
        platform::WindowEvent event;
        while (app->window->PollEvent(event)) {
            currentCursorSet->ResetState();
            app->HandleEvent(event);
        }
        // Focus comes and goes with the X server; these frames are meant active.
        app->inactive = false;
    }

    // The frame of the main loop, read back before it is presented.
    std::vector<uint32_t> Frame()
    {
        renderDevice.BeginFrame();
        renderDevice.Begin2D();
        screen.RenderFrame();
        app->DrawCursor();
        renderDevice.End2D();
        std::vector<uint32_t> pixels(800 * 600);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        for (uint32_t& p : pixels)
            p &= 0xFFFFFFu;
        return pixels;
    }
    static uint32_t At(const std::vector<uint32_t>& s, int x, int y) { return s[size_t(y) * 800 + size_t(x)]; }
    static int Distance(uint32_t a, uint32_t b)
    {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return d;
    }
    static void ExpectColour(const std::vector<uint32_t>& s, int x, int y, uint32_t colour, const char* what)
    {
        EXPECT_LE(Distance(At(s, x, y), colour & 0xFFFFFF), 2)
            << what << " at " << x << "," << y << ": " << std::hex << At(s, x, y);
    }

    static GameFolder* folder;
    static Application* app;
    static Layer* below;
    static Layer* top;
};

GameFolder* ScreenshotTest::folder = nullptr;
Application* ScreenshotTest::app = nullptr;
Layer* ScreenshotTest::below = nullptr;
Layer* ScreenshotTest::top = nullptr;

TEST_F(ScreenshotTest, TwoLayersADraggedWidgetAndTheCursor)
{
    // Other test programs open windows on the same X server, and the real
    // pointer may cross ours: only the scripted mouse events count, and the
    // custom cursor follows the option alone, as in full screen.
    OnlyScriptedMouse(true);
    Pump();
    app->fullScreen = true;

    struct Step {
        const char* what;
        std::vector<std::tuple<Uint32, int, int>> events;
        Point dragged;      // the dragged widget's position afterwards
        uint32_t cursor;    // the colour of the cursor picture's opaque half
    };
    const std::vector<Step> steps = {
        {"hover over the red square", {{SDL_MOUSEMOTION, 340, 260}}, {300, 300}, screen_test::kActiveColor},
        {"press and drag it up and right",
         {{SDL_MOUSEBUTTONDOWN, 340, 260}, {SDL_MOUSEMOTION, 390, 210}, {SDL_MOUSEMOTION, 440, 160}},
         {400, 400}, screen_test::kPressedColor},
        {"release", {{SDL_MOUSEBUTTONUP, 440, 160}}, {400, 400}, screen_test::kActiveColor},
        {"away over the backdrop", {{SDL_MOUSEMOTION, 700, 500}}, {400, 400}, screen_test::kNormalColor},
    };
    for (const Step& s : steps) {
        for (const auto& e : s.events)
            Push(std::get<0>(e), std::get<1>(e), std::get<2>(e));
        Pump();
        EXPECT_EQ(top->getWidget("dragged")->position, s.dragged) << s.what;
        const std::vector<uint32_t> shot = Frame();
        EXPECT_TRUE(app->customCursorShown) << s.what;

        // The layers: the backdrop below, the still square, the red square
        // where the drag left it (and the backdrop where it was).
        ExpectColour(shot, 750, 50, kBackdrop, s.what);
        ExpectColour(shot, 150, 150, kStill, s.what);
        ExpectColour(shot, s.dragged.x + 70, s.dragged.y + 10, kDragged, s.what);
        if (s.dragged.x != 300)
            ExpectColour(shot, 310, 310, kBackdrop, s.what);

        // The cursor: its left edge 20 left of the mouse, its top 18 above;
        // the opaque left half shows, the transparent right half lets the
        // picture beneath through.
        const Point mouse = input.getMousePos();
        const int left = mouse.x - 20, topEdge = mouse.y + 18;
        ExpectColour(shot, left + 8, topEdge - 16, s.cursor, s.what);
        const uint32_t beneath = At(shot, left + 40, topEdge - 16);
        ExpectColour(shot, left + 24, topEdge - 16, beneath, s.what);
    }
    input.down = false;
    OnlyScriptedMouse(false);
    app->fullScreen = false;
}

TEST_F(ScreenshotTest, ThePausedPictureShowsWhileTheWindowIsInactive)
{
    struct Case {
        bool inactive, splash;
        bool darkened;
    };
    for (const Case& c : std::vector<Case>{{false, false, false}, {true, false, true}, {true, true, false}}) {
        app->inactive = c.inactive;
        app->splashRunning = c.splash;
        const std::vector<uint32_t> shot = Frame();
        // Black at alpha 0xAF over the picture leaves 80 / 255 of it.
        const uint32_t expected = c.darkened ? ((((kBackdrop >> 16) & 0xFF) * 80 / 255) << 16) |
                                                   ((((kBackdrop >> 8) & 0xFF) * 80 / 255) << 8) |
                                                   ((kBackdrop & 0xFF) * 80 / 255)
                                             : kBackdrop;
        ExpectColour(shot, 750, 50, expected, c.darkened ? "darkened" : "plain");

        // "PAUSED" in white, centred on the middle of the screen, just above it.
        int left = 800, right = -1, bottom = 600, topRow = -1;
        for (int y = 250; y < 400; ++y)
            for (int x = 200; x < 600; ++x)
                if (((At(shot, x, y) >> 8) & 0xFF) > 0xC0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    bottom = std::min(bottom, y);
                    topRow = std::max(topRow, y);
                }
        if (!c.darkened) {
            EXPECT_EQ(right, -1);
            continue;
        }
        ASSERT_GE(right, 0) << "no text";
        EXPECT_NEAR((left + right) / 2.0, 400.0, 4.0);
        EXPECT_GE(bottom, 295);
        EXPECT_LE(topRow, 300 + 30);
    }
    app->inactive = false;
    app->splashRunning = false;
}

// Full screen is the desktop, the picture letterboxed in it: the mouse maps
// back to the 800 x 600 screen, and back in the window every texture is
// still there.
TEST_F(ScreenshotTest, FullScreenAndBackKeepsTexturesAndMapsTheMouse)
{
    OnlyScriptedMouse(true);
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(app->window->NativeHandle());
    renderDevice.SetWindowed(false);
    int w = 0, h = 0;
    test_support::DesktopSize(w, h);
    test_support::AwaitDrawableSize(*app->window, w, h, Pump, w, h);
    EXPECT_TRUE(app->window->IsFullScreen());
    SDL_GetWindowSize(sdlWindow, &w, &h);
    if (w != 800 || h != 600) {
        // The centre of the desktop is the centre of the screen; the corner
        // of the letterboxed area is the screen's top-left corner.
        int ax = 0, atop = 0, aw = 0, ah = 0;
        platform::LetterboxRect(w, h, ax, atop, aw, ah);
        for (const auto& c : std::vector<std::pair<Point, Point>>{{{w / 2, h / 2}, {400, 300}}, {{ax, atop}, {0, 600}}}) {
            Push(SDL_MOUSEMOTION, c.first.x, c.first.y);
            Pump();
            EXPECT_EQ(input.getMousePos(), c.second) << c.first.x << "," << c.first.y;
        }
    }
    renderDevice.SetWindowed(true);
    test_support::AwaitDrawableSize(*app->window, 800, 600, Pump, w, h);
    EXPECT_FALSE(app->window->IsFullScreen());
    ASSERT_EQ(w, 800);
    ASSERT_EQ(h, 600);
    Push(SDL_MOUSEMOTION, 700, 500);
    Pump();
    const std::vector<uint32_t> shot = Frame();
    ExpectColour(shot, 750, 50, kBackdrop, "backdrop after the switch");
    ExpectColour(shot, 150, 150, kStill, "still square after the switch");
    OnlyScriptedMouse(false);
}

}  // namespace
