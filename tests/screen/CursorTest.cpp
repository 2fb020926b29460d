// The custom cursor: which of its three pictures is drawn where, with
// alpha blending; the system arrow or hand when the custom cursor is off or
// cannot be shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GameFolder.h"
#include "engine/Application.h"
#include "engine/CursorSet.h"
#include "engine/Input.h"
#include "engine/Widget.h"
#include "foundation/RenderDevice.h"
#include "platform/SystemCursor.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace {

using screen_test::GameFolder;

// Tests call Start themselves instead of using SetUp, because whether the pictures exist differs
// from case to case. The cursor set, input and render device are globals, so TearDown has to put
// them back for the next test.
class CursorTest : public ::testing::Test {
protected:
    void Start(bool withPictures)
    {
        folder = std::make_unique<GameFolder>(withPictures);
        auto device = std::make_unique<platform::RecordingDevice>();
        // The raw pointer is taken before the move empties the unique_ptr; the tests read the
        // recorded draws through it.
        rec = device.get();
        renderDevice.Create(nullptr, std::move(device));
        cursorSet.Load();
        currentCursorSet = &cursorSet;
        input = Input();
    }
    void TearDown() override
    {
        // Textures go before the device is released, since they hold textures made on it.
        for (Texture& t : cursorSet.textures)
            t.Release();
        cursorSet.ResetState();
        currentCursorSet = nullptr;
        renderDevice.Release();
        input = Input();
        folder.reset();
    }
    // The cursor drawn by the last DrawCursor, or null when none was.
    const platform::RecordingDevice::DrawCall* Drawn()
    {
        // The pointer leads into the recorder's own list, so read it before the log is cleared or
        // anything else is drawn.
        return rec->draws.empty() ? nullptr : &rec->draws.back();
    }

    std::unique_ptr<GameFolder> folder;
    platform::RecordingDevice* rec = nullptr;
    // One Application serves all cases of a test, so each case sets both options again, and
    // DrawCursor has to turn customCursorShown off as well as on.
    Application app;
};

TEST_F(CursorTest, ThePictureFollowsHoverAndPress)
{
    Start(true);
    ASSERT_TRUE(cursorSet.Loaded());
    app.fullScreen = true;  // full screen: the option alone decides
    app.useCustomCursor = true;

    struct Case {
        const char* what;
        bool overWidget, buttonDown, pressWidget;
        CursorSet::Face face;
    };
    // A held button alone changes nothing: the pressed face also needs a widget under the mouse.
    const std::vector<Case> cases = {
        {"over nothing", false, false, false, CursorSet::Normal},
        {"over nothing, button held", false, true, false, CursorSet::Normal},
        {"over a widget", true, false, false, CursorSet::Active},
        {"over a widget, button held", true, true, false, CursorSet::Pressed},
        {"a widget's drag began", true, true, true, CursorSet::Pressed},
    };
    for (const Case& c : cases) {
        Widget widget("w", Rect(0, 0, 200, 200));
        widget.fixed = true;
        cursorSet.ResetState();  // each window event starts afresh
        input.down = c.buttonDown;
        input.x = 100;
        // Input y counts down from the top of a 600 high window, widget y up from the bottom. 450
        // becomes 150, inside the widget's 0 to 200; 50 becomes 550, outside. x is inside both
        // times, so y alone decides.
        input.y = c.overWidget ? 450 : 50;  // screen y 150 or 550
        // The press comes before the move, so that the move reaches a widget already being
        // dragged.
        if (c.pressWidget) {
            EXPECT_TRUE(widget.MouseDown(input.getMousePos()));
        }
        widget.MouseMove(input.getMousePos());
        rec->ClearLog();
        app.DrawCursor();

        EXPECT_EQ(cursorSet.current, c.face) << c.what;
        EXPECT_TRUE(app.customCursorShown) << c.what;
        const auto* draw = Drawn();
        ASSERT_NE(draw, nullptr) << c.what;
        EXPECT_EQ(draw->state.texture0, cursorSet.textures[c.face].deviceTexture) << c.what;
        EXPECT_TRUE(draw->state.blend);
        EXPECT_EQ(draw->state.blendSource, platform::BlendFactor::SrcAlpha);
        EXPECT_EQ(draw->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
        // Left edge 20 left of the mouse, top edge 18 above it.
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        // The extremes over all vertices give the picture's box whatever order the corners are
        // drawn in.
        for (const RenderVertex& v : draw->vertices) {
            left = std::min(left, v.x);
            right = std::max(right, v.x);
            bottom = std::min(bottom, v.y);
            top = std::max(top, v.y);
        }
        EXPECT_EQ(left, 80) << c.what;
        EXPECT_EQ(right, 112) << c.what;
        // With input y 450 the top is 600 - 450 + 18 = 168 and the bottom 136, the picture being
        // 32 high.
        EXPECT_EQ(top, float(600 - input.y + 18)) << c.what;
        EXPECT_EQ(bottom, top - 32) << c.what;
    }
}

// Without the option, in a window the mouse is not over, or without the
// cursor's pictures, the system cursor shows: a hand over clickable things.
TEST_F(CursorTest, TheSystemCursorStandsInWhenTheOptionSaysSo)
{
    struct Case {
        const char* what;
        bool pictures, fullScreen, option;
        bool custom;
    };
    const std::vector<Case> cases = {
        {"option off, full screen", true, true, false, false},
        {"option on, full screen", true, true, true, true},
        {"option on, the mouse is not over the window", true, false, true, false},
        {"option on, the pictures are missing", false, true, true, false},
    };
    for (const Case& c : cases) {
        Start(c.pictures);
        EXPECT_EQ(cursorSet.Loaded(), c.pictures) << c.what;
        app.fullScreen = c.fullScreen;
        app.useCustomCursor = c.option;
        // Hovering picks between arrow and hand, but must not change whether the custom cursor is
        // shown.
        for (bool hover : {false, true}) {
            cursorSet.ResetState();
            if (hover)
                cursorSet.SetActive();
            rec->ClearLog();
            app.DrawCursor();
            EXPECT_EQ(app.customCursorShown, c.custom) << c.what;
            EXPECT_EQ(Drawn() != nullptr, c.custom) << c.what;
            if (!c.custom) {
                EXPECT_EQ(platform::CurrentSystemCursor(),
                          hover ? platform::SystemCursor::Hand : platform::SystemCursor::Arrow)
                    << c.what;
            }
        }
        // Called by hand so the next case can Start afresh; the framework calls it once more after
        // the last case, so each step in it must bear a second run.
        TearDown();
    }
}

}  // namespace
