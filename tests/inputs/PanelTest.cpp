/*
 * Checks how panels, solid rectangles and water are built from XML, take the mouse and draw, and
 * that the factory creates input widgets by element name. Widgets are driven directly and judged
 * by their fields, the recorded draws or the log text. The resource manager, kernel, render device
 * and working folder are shared between tests, so a test that changes one puts it back or checks
 * that the widget did.
 */
#include "InputTestSupport.h"

#include <algorithm>

#include "engine/Controller.h"
#include "engine/TypeRegistry.h"
#include "foundation/Image.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "widgets/InputTypes.h"
#include "widgets/Panel.h"
#include "widgets/Water.h"

namespace {

// The lowest and highest x of a draw's vertices.
std::pair<float, float> XRange(const platform::RecordingDevice::DrawCall& draw)
{
    // The range starts inside out, so the first vertex sets both ends; a draw without vertices
    // would return (1e9, -1e9).
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : draw.vertices) {
        lo = std::min(lo, v.x);
        hi = std::max(hi, v.x);
    }
    return {lo, hi};
}

}  // namespace

// The pointer goes from (105, 105) to (155, 900), which is 50 right and 795 up: x follows to 150,
// but y stops at 590 instead of reaching 895. A frozen panel takes the press and stays put; a
// static one refuses the press, so the move has nothing to drag.
TEST_F(InputTest, PanelPressAndDragFollowFreezeAndStatic)
{
    struct Case {
        const char* attributes;
        bool takesPress;
        Point afterDrag;
    };
    // The knob is 10 x 10 at (100, 100); the drag goes 50 right and far up.
    const Case cases[] = {
        {"", true, Point(150, 590)},
        {"freeze='1'", true, Point(100, 100)},
        {"static='true'", false, Point(100, 100)},
        {"freeze='false' static='0'", true, Point(150, 590)},
    };
    for (const Case& c : cases) {
        auto panel = Make<Panel>(std::string("<Panel name='p' ") + c.attributes +
                                 "><position x='100' y='500'/><texture name='textures\\knob.tga'/></Panel>");
        EXPECT_EQ(panel->rect, Rect(100, 100, 10, 10)) << c.attributes;
        EXPECT_FALSE(panel->hoverCursor);
        EXPECT_EQ(panel->MouseDown(Point(105, 105)), c.takesPress) << c.attributes;
        panel->MouseMove(Point(155, 900));
        EXPECT_EQ(panel->position, c.afterDrag) << c.attributes;
        panel->MouseUp(Point(155, 900));
        EXPECT_FALSE(panel->MouseDown(Point(50, 50))) << "a press beside it";
    }
}

TEST_F(InputTest, PanelMouseAreaLeavesOutTransparentPixelsAndTheMask)
{
    // Names starting with '#' are looked up among the loaded resources, so this file must be read
    // before the panel is built.
    resourceManager.LoadResourceFile("resources.xml");
    // Left half opaque, right half transparent, with a hit mask.
    auto panel = Make<Panel>("<Panel name='p'><texture name='#half'/></Panel>");
    ASSERT_NE(panel->texture, nullptr);
    EXPECT_EQ(panel->rect, Rect(0, 0, 20, 10));
    EXPECT_TRUE(panel->MouseDown(Point(5, 5)));
    panel->MouseUp(Point(5, 5));
    EXPECT_FALSE(panel->MouseDown(Point(15, 5)));

    // The grey mask is white in its bottom half: only there is a hit.
    auto masked = Make<Panel>(
        "<Panel name='m'><texture name='textures\\track.tga'/>"
        "<input_mask><texture name='textures\\mask.tga'/></input_mask></Panel>");
    ASSERT_NE(masked->hitMask, nullptr);
    // Mouse y grows upwards, so y 2 falls in the mask's white bottom half and y 8 in its top half.
    EXPECT_TRUE(masked->MouseDown(Point(5, 2)));
    masked->MouseUp(Point(5, 2));
    EXPECT_FALSE(masked->MouseDown(Point(5, 8)));
    // A mask without a texture child is ignored.
    EXPECT_EQ(Make<Panel>("<Panel name='n'><input_mask/></Panel>")->hitMask, nullptr);
    resourceManager.Clear();
}

// The order of the children decides what the mask does to the picture. Read first, it is written
// into the alpha of the texture that follows, giving 0 at the top and 255 at the bottom. Read
// second, it leaves the pixels alone. The panel keeps a hit mask either way.
TEST_F(InputTest, PanelMaskBeforeTheTextureBecomesItsAlpha)
{
    struct Case {
        const char* children;
        int topAlpha, bottomAlpha;  // of the knob's first column
    };
    const Case cases[] = {
        {"<input_mask><texture name='textures\\mask.tga'/></input_mask><texture name='textures\\knob.tga'/>", 0,
         255},
        {"<texture name='textures\\knob.tga'/><input_mask><texture name='textures\\mask.tga'/></input_mask>", 255,
         255},
    };
    for (const Case& c : cases) {
        auto panel = Make<Panel>(std::string("<Panel name='p'>") + c.children + "</Panel>");
        ASSERT_NE(panel->texture, nullptr);
        const auto it = rec->textures.find(panel->texture->deviceTexture);
        ASSERT_NE(it, rec->textures.end());
        const auto& record = it->second;
        // The index below takes 16 pixels as the row length, so another width must stop the test.
        // Row 9, the knob's top, reads byte 9 * 16 * 4 + 3 = 579.
        ASSERT_EQ(record.width, 16);
        // Rows go bottom-up, four bytes a pixel, alpha last.
        auto alpha = [&](int row) { return int(record.pixels[size_t(row) * 16 * 4 + 3]); };
        EXPECT_EQ(alpha(9), c.topAlpha) << c.children;
        EXPECT_EQ(alpha(0), c.bottomAlpha) << c.children;
        EXPECT_NE(panel->hitMask, nullptr);
    }
}

TEST_F(InputTest, PanelDrawsItsTextureAndReportsAMissingOne)
{
    auto panel = Make<Panel>("<Panel name='p'><position x='10' y='100'/><texture name='textures\\knob.tga'/></Panel>");
    panel->setColor(Color(255, 255, 255, 100));
    panel->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(XRange(rec->draws[0]), std::make_pair(10.0f, 10.0f + 16));  // the padded size
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0x64FFFFFFu);
    panel->visible = false;
    rec->ClearLog();
    panel->Draw();
    EXPECT_TRUE(rec->draws.empty());

    // A missing file, an unknown resource, a texture without a name and a mask with a missing
    // file: each must still give a panel that can be drawn and pressed without effect.
    const char* broken[] = {
        "<Panel name='lost'><texture name='textures\\none.tga'/></Panel>",
        "<Panel name='lost'><texture name='#none'/></Panel>",
        "<Panel name='lost'><texture/></Panel>",
        "<Panel name='lost'><input_mask><texture name='textures\\none.tga'/></input_mask></Panel>",
    };
    for (const char* file : broken) {
        auto p = Make<Panel>(file);
        EXPECT_EQ(p->texture, nullptr) << file;
        EXPECT_EQ(p->hitMask, nullptr) << file;
        rec->ClearLog();
        p->Draw();
        EXPECT_TRUE(rec->draws.empty()) << file;
        EXPECT_FALSE(p->MouseDown(Point(1, 1))) << file;
    }
    const std::string log = LogText();
    EXPECT_NE(log.find("lost"), std::string::npos);
    EXPECT_NE(log.find("texture"), std::string::npos);
}

// Attributes left out count as 255 for a colour channel and 0 for a rectangle field, so a='128'
// alone gives 0x80FFFFFF. Even an empty rectangle issues its one draw.
TEST_F(InputTest, SolidRectFillsItsRectangleInItsColour)
{
    struct Case {
        const char* children;
        Rect rect;
        uint32_t colour;
    };
    const Case cases[] = {
        {"<color a='128'/>", Rect(0, 0, 0, 0), 0x80FFFFFFu},
        {"<color r='10' g='20' b='30'/><rectangle x='5' y='6' width='70' height='80'/>", Rect(5, 6, 70, 80),
         0xFF0A141Eu},
        {"<rectangle width='5'/>", Rect(0, 0, 5, 0), 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        auto r = Make<SolidRect>(std::string("<SolidRect name='r'>") + c.children + "</SolidRect>");
        EXPECT_EQ(r->rect, c.rect) << c.children;
        EXPECT_EQ(r->relativePosition, Point()) << c.children;
        EXPECT_TRUE(r->fixed && r->disabled);
        EXPECT_FALSE(r->MouseDown(Point(c.rect.x, c.rect.y))) << "takes no press";
        rec->ClearLog();
        r->Draw();
        ASSERT_EQ(rec->draws.size(), 1u) << c.children;
        EXPECT_EQ(rec->draws[0].vertices[0].color, c.colour) << c.children;
        EXPECT_EQ(XRange(rec->draws[0]),
                  std::make_pair(float(c.rect.x), float(c.rect.x + c.rect.width)));
        // The device colour is shared; left tinted, it would colour whatever is drawn next.
        EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
    }
}

// The phase is set by hand, so no controller has to run. At 0.25 the second pass expects x 0.55,
// the phase plus 0.3, and the third y -0.15, the negated phase plus 0.1. Destination factor One
// adds each pass to what is already on the screen.
TEST_F(InputTest, WaterDrawsThreeDriftingAdditivePasses)
{
    auto water = Make<Water>("<Water name='w'/>");
    EXPECT_EQ(water->rect, Rect(40, 0, 600, 600));
    EXPECT_TRUE(water->fixed && water->disabled);
    water->mover.phase = 0.25f;
    water->Draw();
    ASSERT_EQ(rec->draws.size(), 3u);
    const float translations[3][2] = {{0.25f, 0.25f}, {0.55f, -0.25f}, {-0.25f, -0.15f}};
    for (int i = 0; i < 3; ++i) {
        const auto& d = rec->draws[i];
        EXPECT_EQ(d.vertices[0].color, 0xFFFFFFFFu);
        EXPECT_EQ(XRange(d), std::make_pair(40.0f, 640.0f));
        EXPECT_EQ(d.state.blendSource, platform::BlendFactor::SrcAlpha);
        EXPECT_EQ(d.state.blendDestination, platform::BlendFactor::One);
        // Scaled by 3.6, then moved by the pass's offset (a 2D texture
        // matrix keeps its translation in the third row).
        EXPECT_FLOAT_EQ(d.state.texture.m[0][0], 3.6f);
        EXPECT_FLOAT_EQ(d.state.texture.m[2][0], translations[i][0]) << i;
        EXPECT_FLOAT_EQ(d.state.texture.m[2][1], translations[i][1]) << i;
    }
    // These settings outlive the draw; if they stayed, later widgets would be drawn additively and
    // with scaled textures.
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
    EXPECT_EQ(renderDevice.GetMatrixMode(), int(RenderDevice::kWorldMatrix));
    EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kTextureMatrix), platform::Matrix::Identity());
    water.reset();
}

// The mover is a member of the widget, while the kernel holds a pointer to it from construction
// on. A delete by the manager would therefore free memory inside the Water object.
TEST_F(InputTest, WaterMoverLivesAndEndsWithItsWidget)
{
    auto water = Make<Water>("<Water name='w'><color b='0'/></Water>");
    EXPECT_EQ(water->colour, Color(255, 255, 0, 255));
    WaterMover* mover = &water->mover;
    ASSERT_EQ(kernel.PendingControllers(), std::vector<IController*>{mover});
    kernel.FlushPending();
    for (int i = 0; i < 600; ++i)
        kernel.Update(0.1f);
    // 60 s at 0.02 a second: 1.2, less one wrap.
    EXPECT_NEAR(water->mover.phase, 0.2f, 1e-3f);

    // Killed by name: dropped by the manager, never deleted by it.
    kernel.KillController("WaterMover");
    kernel.Update(0.1f);
    EXPECT_TRUE(kernel.ActiveControllers().empty());
    water.reset();

    // Removed with the widget, wherever the mover stood.
    auto pending = Make<Water>("<Water name='a'/>");
    auto active = Make<Water>("<Water name='b'/>");
    // The flush comes after a and b but before c, so c is still pending when its widget is
    // destroyed.
    kernel.FlushPending();
    auto later = Make<Water>("<Water name='c'/>");
    pending.reset();
    active.reset();
    later.reset();
    EXPECT_TRUE(kernel.ActiveControllers().empty());
    EXPECT_TRUE(kernel.PendingControllers().empty());
    // A pointer to one of the destroyed movers, if left in a list, would be used by these two
    // calls.
    kernel.Update(0.1f);
    kernel.FlushPending();
}

TEST_F(InputTest, WaterWithoutItsTextureIsReportedAndDrawsNothing)
{
    // Water loads its picture by a relative path while it is built, so another folder makes the
    // load fail. The folder belongs to the whole process and is switched back before the checks.
    std::filesystem::current_path(QV_TEST_DATA "/fonts");
    auto water = Make<Water>("<Water name='dry'/>");
    std::filesystem::current_path(QV_TEST_DATA "/inputs");
    EXPECT_EQ(water->texture, nullptr);
    water->Draw();
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_NE(LogText().find("dry"), std::string::npos);
}

TEST_F(InputTest, LayerFilesCreateEveryInputTypeByName)
{
    RegisterInputTypes();
    const char* files[] = {"<Slider name='a'/>",       "<Text name='a'/>",      "<EditBox name='a'/>",
                           "<Panel name='a'/>",        "<SolidRect name='a'/>", "<Water name='a'/>"};
    for (const char* file : files) {
        TiXmlDocument doc;
        doc.Parse(file);
        // Create returns a plain pointer that the test takes over and deletes. The elements hold
        // only a name, so each widget must cope without children.
        std::unique_ptr<Widget> widget(widgetFactory.Create(doc.RootElement()));
        ASSERT_NE(widget, nullptr) << file;
        EXPECT_EQ(widget->name, "a");
    }
}
