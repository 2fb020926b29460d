// A cross-fade in a real window: the old screen darkens through the veil,
// one frame is wholly black, and the new screen comes up through it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "engine/TypeRegistry.h"
#include "foundation/RenderDevice.h"
#include "foundation/StartupFlags.h"
#include "foundation/VariableSet.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"
#include "tests/support/GlTestWindow.h"

namespace {

// Draws a cross-fade through the real OpenGL device and checks one pixel at chosen moments. SetUp
// builds three full-screen layers, "Old", "New" and a clear black veil in "Cross", and puts only
// "Old" on the screen. The test hands a CrossFade to its own controller manager, steps it in fixed
// slices, and after each group of steps draws a frame and reads the middle pixel back. The window
// is shared by the whole suite, while the device, layers and manager are set up afresh for each
// test.
class CrossFadeWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { window = test_support::OpenTestWindow("Quarvel cross-fade test"); }
    static void TearDownTestSuite() { test_support::CloseTestWindow(window); }

    void SetUp() override
    {
        if (!window)
            GTEST_SKIP() << "no display";
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        RegisterGameTypes();
        SetScriptCallHook([](const std::string&, const Message*) {});
        platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
        oldUse_ = UsePerUserFolder;
        oldData_ = DataFolder;
        UsePerUserFolder = true;
        DataFolder = (std::filesystem::path(getenv("XDG_DATA_HOME")) / "crossfade-window").string();
        std::filesystem::create_directories(DataFolder);
        screen.Clear();
        GUI.Clear();
        AddFilled("Old", "fill", "r='200' g='100' b='50'");
        AddFilled("New", "fill", "r='20' g='180' b='90'");
        AddFilled("Cross", "BlackScreen", "r='0' g='0' b='0' a='0'");
        screen.pushLayer(GUI.getLayer("Old"));
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, which has saved no folders and created no
        // device to give back.
        if (!window)
            return;
        // The controllers go first, then the screen, which points at layers, and last the GUI
        // manager, which owns them.
        manager.reset();
        screen.Clear();
        GUI.Clear();
        UsePerUserFolder = oldUse_;
        DataFolder = oldData_;
        platform::SetMessageBoxHook(nullptr);
        SetScriptCallHook(nullptr);
        renderDevice.Release();
    }

    // A layer holding one full-screen rectangle of a colour.
    static void AddFilled(const std::string& layerName, const std::string& widget, const std::string& colour)
    {
        const std::string xml = "<SolidRect name='" + widget + "'><color " + colour +
                                "/><rectangle width='800' height='600'/></SolidRect>";
        TiXmlDocument doc;
        doc.Parse(xml.c_str());
        auto layer = std::make_unique<Layer>(layerName);
        layer->AddWidget(widgetFactory.Create(doc.RootElement()));
        GUI.layers[layerName] = std::move(layer);
    }

    // The middle of the screen as the main loop draws it (blending is on
    // from the cursor of the frame before).
    uint32_t Middle()
    {
        renderDevice.BeginFrame();
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        renderDevice.Begin2D();
        screen.RenderFrame();
        renderDevice.End2D();
        // Row 300, column 400 of an 800-pixel-wide frame, index 240400; the mask drops the top
        // byte, so only the three colour channels are compared.
        return test_support::ReadBackBuffer(*gl)[300 * 800 + 400] & 0xFFFFFFu;
    }
    // The largest difference in one channel, not the sum: 0x643219 against 0x623218 gives 2. The
    // casts to int let a difference go negative before abs.
    static int Distance(uint32_t a, uint32_t b)
    {
        int d = 0;
        for (int shift = 0; shift < 24; shift += 8)
            d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
        return d;
    }

    static platform::Window* window;
    platform::OpenGLDevice* gl = nullptr;
    std::unique_ptr<Core::ControllerManager> manager = std::make_unique<Core::ControllerManager>();

private:
    bool oldUse_ = false;
    std::string oldData_;
};

platform::Window* CrossFadeWindowTest::window = nullptr;

TEST_F(CrossFadeWindowTest, TheOldScreenDarkensToBlackAndTheNewOneComesUp)
{
    EXPECT_LE(Distance(Middle(), 0xC86432u), 2);
    VariableSet set;
    set.setString("Layer1", "New");
    set.setBool("NeedResetHint", false);
    manager->addController(controlFactory.Create("CrossFade", set));
    // The flush gives the fade its first update with no time passed, so the steps below count from
    // its very start.
    manager->FlushPending();

    struct Step {
        int frames;  // of 1/8 s, in all
        uint32_t middle;
        const char* what;
    };
    // Half dark means each channel halved: 200, 100, 50 becomes 100, 50, 25, which is 0x643219.
    // Black falls at 4 x 1/8 = 0.5 s and the full new colour at 1 s.
    const Step steps[] = {
        {2, 0x643219u, "the old screen half dark"},
        {4, 0x000000u, "wholly black"},
        {6, 0x0A5A2Du, "the new screen half dark"},
        {8, 0x14B45Au, "the new screen"},
    };
    int done = 0;
    for (const Step& s : steps) {
        // Since done carries over between steps, frames is a running total: the step marked 4 runs
        // only two more updates after the step marked 2.
        for (; done < s.frames; ++done)
            manager->Update(0.125f);
        const uint32_t middle = Middle();
        EXPECT_LE(Distance(middle, s.middle), 3) << s.what << ": " << std::hex << middle;
    }
    EXPECT_EQ(screen.getMainLayerName(), "New");
}

}  // namespace
