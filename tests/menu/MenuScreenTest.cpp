// A whole menu in a real window (Xvfb with Mesa in the test run), made from a
// layer file and its script alone: the application's own start-up creates
// the widgets by their registered names, a press on a button comes as mouse
// events through SDL's queue, and the script answers by changing other
// widgets. The picture is compared with a stored reference;
// QV_UPDATE_REFERENCE=1 writes the reference anew.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL.h>
#include <png.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <lua.hpp>

#include "engine/Application.h"
#include "engine/CursorSet.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/LuaBridge.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/BitmapFont.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Paths.h"
#include "platform/Window.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/ScriptedMouse.h"

namespace {

// ReadPng refuses a reference of another size, the "back" picture is written at 800 by 600, and
// the flips of y count from kH, so a new size means a new reference too.
constexpr int kW = 800, kH = 600;


// Gives words of the form 0xAARRGGBB: BGRA bytes read on a little-endian machine, the same order
// Frame asks of GL. A file that can't be opened or has another size leaves argb as it was.
bool ReadPng(const std::string& path, std::vector<uint32_t>& argb)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    if (image.width != png_uint_32(kW) || image.height != png_uint_32(kH)) {
        // finish_read would release what begin_read set up; leaving early has to do it by hand.
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    argb.assign(size_t(kW) * kH, 0);
    return png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr) != 0;
}

std::vector<uint32_t> Fill(int w, int h, uint32_t colour) { return std::vector<uint32_t>(size_t(w) * h, colour); }

// The largest difference among the three colour bytes, alpha left out. 0xFF283850 against
// 0xFF28405A differs by 0, 8 and 10, so the answer is 10.
int Distance(uint32_t a, uint32_t b)
{
    int d = 0;
    for (int shift = 0; shift < 24; shift += 8)
        d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return d;
}

// The application, its window and the loaded layers are made once for the suite and held in static
// members, so a further test here would start from the state the last one left.
class MenuScreenTest : public ::testing::Test {
protected:
    // Every early return leaves app null or its window uncreated, and SetUp turns that into a
    // skip. A missing display is therefore no failure.
    static void SetUpTestSuite()
    {
        if (!std::getenv("DISPLAY"))
            return;
        // Mesa's software rasteriser without LLVM: LLVM's thread-local
        // storage trips the leak checker at exit.
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        // The last argument 0 keeps a value already set in the environment. Both variables must
        // stand before Init brings up the window and its GL context.
        setenv("DRAW_USE_LLVM", "0", 0);

        // mkdtemp writes the final name over the X characters, so this has to be a writable array.
        char tmpl[] = "/tmp/quarvel-menu-XXXXXX";
        const char* made = mkdtemp(tmpl);
        if (!made)
            return;
        folder = made;
        previous = platform::CurrentDirectory();
        namespace fs = std::filesystem;
        fs::create_directories(folder + "/textures");
        fs::create_directories(folder + "/font");
        for (const char* file : {"Menu.xml", "menu.lua"})
            fs::copy_file(std::string(QV_TEST_DATA "/menu/") + file, folder + "/" + file);
        for (const char* ext : {".txt", ".tga"})
            fs::copy_file(std::string(QV_TEST_DATA "/fonts/font/Sans12") + ext, folder + "/font/Sans12" + ext);
        struct Picture {
            const char* name;
            int w, h;
            uint32_t colour;
        };
        // Flat colours, no two alike, so a widget showing the wrong picture is seen in the
        // comparison. Even the closest pair, back and play_p, lies 32 apart in blue (0x70 - 0x50),
        // well over the tolerance of 8.
        const Picture pictures[] = {
            {"back", 800, 600, 0xFF283850},   {"play_n", 128, 32, 0xFF3060C0}, {"play_a", 128, 32, 0xFF50A0F0},
            {"play_p", 128, 32, 0xFF203070}, {"on", 32, 32, 0xFF30C040},      {"off", 32, 32, 0xFFC03030},
            {"track", 200, 16, 0xFF808080},  {"fill", 200, 16, 0xFFE0C020},   {"knob", 16, 16, 0xFFFFFFFF},
            {"cur_normal", 32, 32, 0xFFFF00FF}, {"cur_active", 32, 32, 0xFF00FFFF},
            {"cur_press", 32, 32, 0xFFFFFF00},
        };
        for (const Picture& p : pictures)
            test_support::WriteArgbPng(folder + "/textures/" + p.name + ".png", p.w, p.h, Fill(p.w, p.h, p.colour));
        // From here on relative names such as Menu.xml are looked up in the temporary folder, so
        // the files are put there first.
        platform::ChangeDirectory(folder);

        app = new Application();
        app->Init(false);
        if (!app->window || !app->window->IsCreated())
            return;
        font = new BitmapFont("Sans12", false, 1.0f);
        renderDevice.AddFont(*font);
        GUI.LoadLayers("Menu.xml");
    }

    // Also runs after a set-up that stopped early, hence the checks. The screen lets go of the
    // layer before GUI is cleared, and the font is deleted after the application that drew with it
    // is closed.
    static void TearDownTestSuite()
    {
        screen.Clear();
        if (app) {
            GUI.Clear();
            test_support::CloseTestApplication(app);
        }
        delete font;
        font = nullptr;
        if (!folder.empty()) {
            platform::ChangeDirectory(previous);
            // With an error code a failed removal is passed over instead of throwing out of the
            // tear-down.
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    }
    void SetUp() override
    {
        if (!app || !app->window || !app->window->IsCreated())
            GTEST_SKIP() << "no display";
    }

    // Mouse events as SDL delivers them, in window pixels (y down).
    static void Push(Uint32 type, int x, int y)
    {
        PushScriptedMouse(*app->window, type, x, y);
    }

    static void Pump()
    {
        platform::WindowEvent event;
        while (app->window->PollEvent(event)) {
            currentCursorSet->ResetState();
            app->HandleEvent(event);
        }
        // Set after the queue is drained, so an event that marked the application inactive does
        // not carry into the frame.
        app->inactive = false;
        screen.ProcessMessages();
    }

    // The main loop's frame, read back before it is presented: top row first.
    static std::vector<uint32_t> Frame()
    {
        renderDevice.BeginFrame();
        renderDevice.Begin2D();
        screen.RenderFrame();
        renderDevice.End2D();
        std::vector<uint32_t> pixels(size_t(kW) * kH);
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, kW, kH, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<uint32_t> top(pixels.size());
        // GL hands out the bottom row first: row 0 of the result comes from row 599. Alpha is
        // forced to opaque because blending may leave other values there, which would show in the
        // written PNG.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                top[size_t(y) * kW + x] = pixels[size_t(kH - 1 - y) * kW + x] | 0xFF000000u;
        return top;
    }

    // A nil global reads as "", and a number comes back as its text. The string is copied before
    // the pop, since Lua keeps the pointer valid only while the value is on the stack.
    static std::string Global(const char* name)
    {
        lua_State* L = LuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "";
        lua_pop(L, 1);
        return result;
    }

    static std::string folder, previous;
    static Application* app;
    static BitmapFont* font;
};

std::string MenuScreenTest::folder;
std::string MenuScreenTest::previous;
Application* MenuScreenTest::app = nullptr;
BitmapFont* MenuScreenTest::font = nullptr;

TEST_F(MenuScreenTest, APressOnTheMenuButtonReachesTheScriptAndShows)
{
    Layer* menu = GUI.getLayer("Menu");
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"Back", "Status", "Play", "Sound", "Volume", "Names"})
        ASSERT_NE(menu->getWidget(name), nullptr) << name << " not made from the layer file";
    screen.Clear();
    screen.pushLayer(menu);
    // The pump that follows empties what start-up left in the queue, so the press below begins
    // from a drained one.
    OnlyScriptedMouse(true);
    Pump();

    // The middle of the button in window pixels (widget rectangles count
    // from the bottom).
    const Rect play = menu->getWidget("Play")->rect;
    // A rectangle at y = 100 with height 32 has its middle at 116 from the bottom, which is 600 -
    // 116 = 484 in the window.
    const int x = play.x + play.width / 2, y = kH - (play.y + play.height / 2);
    Push(SDL_MOUSEMOTION, x, y);
    Push(SDL_MOUSEBUTTONDOWN, x, y);
    Push(SDL_MOUSEBUTTONUP, x, y);
    Pump();
    // Away from every widget, so that the picture shows no hover.
    Push(SDL_MOUSEMOTION, 780, 20);
    Pump();
    OnlyScriptedMouse(false);
    input.down = false;

    // The whole string is compared, so a repeated, missing or reordered message fails as well.
    EXPECT_EQ(Global("Received"), "Play:press;Play:down;");
    EXPECT_EQ(Global("SoundState"), "1");

    const std::vector<uint32_t> shot = Frame();
    const std::string reference = QV_TEST_DATA "/menu/menu.png";
    // Written before any comparison, so a failing run leaves its picture to look at.
    test_support::WriteArgbPng(QV_BINARY_DIR "/menu-actual.png", kW, kH, shot);
    const char* update = std::getenv("QV_UPDATE_REFERENCE");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(test_support::WriteArgbPng(reference, kW, kH, shot));
        return;
    }
    std::vector<uint32_t> expected;
    ASSERT_TRUE(ReadPng(reference, expected)) << reference << " (QV_UPDATE_REFERENCE=1 writes it)";
    // Two limits work together: a pixel counts once a channel is off by more than 8, and up to 8
    // such pixels are let through.
    int differing = 0;
    for (size_t i = 0; i < shot.size(); ++i)
        if (Distance(shot[i], expected[i]) > 8)
            ++differing;
    // A few edge pixels may round differently; a changed letter does not pass.
    EXPECT_LE(differing, 8) << "see " QV_BINARY_DIR "/menu-actual.png";
}

}  // namespace
