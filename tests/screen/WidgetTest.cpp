// The widget base: hit tests by margin and by mask, drags that stay on the
// screen, presses and releases passed to children, the hover and pressed
// cursors, and the drawing order of a widget tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/CursorSet.h"
#include "engine/Widget.h"
#include "foundation/Image.h"
#include "foundation/RenderDevice.h"

namespace {

class CursorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        currentCursorSet = &cursorSet;
        cursorSet.ResetState();
    }
    void TearDown() override
    {
        cursorSet.ResetState();
        currentCursorSet = nullptr;
    }
};

// A w x h mask of alpha samples, all 0 but the given ones.
std::unique_ptr<Image> Mask(int w, int h, const std::vector<std::pair<Point, int>>& samples)
{
    auto image = std::make_unique<Image>();
    image->width = w;
    image->height = h;
    image->bytesPerPixel = 4;
    image->hasAlpha = true;
    image->ownsPixels = true;
    image->pixels = new uint8_t[size_t(w) * size_t(h) * 4]();
    for (const auto& s : samples)
        image->pixels[(size_t(s.first.y) * size_t(w) + size_t(s.first.x)) * 4 + 3] = uint8_t(s.second);
    return image;
}

TEST(WidgetHitTest, ByMarginOrByMask)
{
    struct Case {
        const char* what;
        Point point;
        bool hit;
    };
    // 100 x 40 at (10, 10) with margin 5: x in [15, 105], y in [15, 45].
    Widget margin("m", Rect(10, 10, 100, 40));
    margin.margin = 5;
    const std::vector<Case> marginCases = {
        {"left of the margin", {14, 20}, false}, {"on the left margin", {15, 20}, true},
        {"on the right margin", {105, 20}, true}, {"right of it", {106, 20}, false},
        {"below", {15, 14}, false},              {"on the bottom margin", {15, 15}, true},
        {"on the top margin", {15, 45}, true},   {"above", {15, 46}, false},
    };
    for (const Case& c : marginCases)
        EXPECT_EQ(margin.HitTest(c.point), c.hit) << c.what;

    Widget plain("p", Rect(10, 10, 100, 40));
    EXPECT_TRUE(plain.HitTest(Point(10, 10)));
    EXPECT_TRUE(plain.HitTest(Point(110, 50)));  // edges included
    EXPECT_FALSE(plain.HitTest(Point(111, 50)));

    // A 4 x 4 widget at (10, 10) with a mask as wide as itself, default limit 200.
    Widget masked("k", Rect(10, 10, 4, 4));
    masked.hitMask = Mask(4, 4, {{{0, 0}, 201}, {{1, 0}, 200}, {{3, 3}, 255}, {{2, 1}, 255}});
    const std::vector<Case> maskCases = {
        {"sample above the limit", {10, 10}, true},
        {"sample at the limit", {11, 10}, false},
        {"rows count from the bottom edge", {12, 11}, true},
        {"transparent sample", {12, 12}, false},
        {"top right sample", {13, 13}, true},
        {"the right edge lies outside the mask", {14, 13}, false},
        {"outside the rectangle", {9, 10}, false},
    };
    for (const Case& c : maskCases)
        EXPECT_EQ(masked.HitTest(c.point), c.hit) << c.what;
    masked.margin = 2;  // the mask ignores the margin
    EXPECT_TRUE(masked.HitTest(Point(10, 10)));
    masked.alphaLimit = 0;
    EXPECT_TRUE(masked.HitTest(Point(11, 10)));
}

using WidgetDrag = CursorFixture;

TEST_F(WidgetDrag, FollowsTheMouseAndStaysOnTheScreen)
{
    struct Step {
        const char* op;  // "down", "move", "up"
        Point point;
        Point position;
        Point relative;
    };
    // A 100 x 50 widget at (100, 100).
    const std::vector<Step> steps = {
        {"down", {110, 110}, {100, 100}, {100, 100}},
        {"move", {120, 130}, {110, 120}, {110, 120}},
        {"move", {900, 130}, {700, 120}, {890, 120}},  // right edge: the drag starts again here
        {"move", {880, 130}, {680, 120}, {680, 120}},  // moves back at once
        {"move", {880, -500}, {680, 0}, {680, -510}},  // bottom edge
        {"move", {870, -490}, {670, 10}, {670, 10}},
        {"move", {-900, 990}, {0, 550}, {-1100, 1490}},  // left and top edges at once
        {"move", {-890, 980}, {10, 540}, {10, 540}},
        {"up", {-890, 980}, {10, 540}, {10, 540}},
        {"move", {300, 300}, {10, 540}, {10, 540}},  // released: no more moving
    };
    Widget w("w", Rect(100, 100, 100, 50));
    for (const Step& s : steps) {
        if (std::string(s.op) == "down")
            EXPECT_TRUE(w.MouseDown(s.point));
        else if (std::string(s.op) == "move")
            w.MouseMove(s.point);
        else
            w.MouseUp(s.point);
        EXPECT_EQ(w.position, s.position) << s.op << " " << s.point.x << "," << s.point.y;
        EXPECT_EQ(w.relativePosition, s.relative) << s.op << " " << s.point.x << "," << s.point.y;
        EXPECT_EQ(w.rect, Rect(w.position.x, w.position.y, 100, 50));
    }
    EXPECT_FALSE(w.dragging);
}

TEST_F(WidgetDrag, PressesOfFixedDisabledAndMissedWidgets)
{
    struct Case {
        const char* what;
        bool fixed, disabled;
        Point press;
        bool handled;
        CursorSet::Face cursor;
        Point after;  // position after a move to (90, 90)
    };
    const std::vector<Case> cases = {
        {"plain widget", false, false, {15, 15}, true, CursorSet::Pressed, {85, 85}},
        {"fixed: handled, pressed cursor, no move", true, false, {15, 15}, true, CursorSet::Pressed, {10, 10}},
        {"disabled: not handled", false, true, {15, 15}, false, CursorSet::Normal, {10, 10}},
        {"missed", false, false, {5, 5}, false, CursorSet::Normal, {10, 10}},
    };
    for (const Case& c : cases) {
        cursorSet.ResetState();
        Widget w("w", Rect(10, 10, 20, 20));
        w.fixed = c.fixed;
        w.disabled = c.disabled;
        EXPECT_EQ(w.MouseDown(c.press), c.handled) << c.what;
        EXPECT_EQ(cursorSet.current, c.cursor) << c.what;
        EXPECT_EQ(cursorSet.press, c.cursor == CursorSet::Pressed) << c.what;
        w.MouseMove(Point(90, 90));
        EXPECT_EQ(w.position, c.after) << c.what;
    }
}

TEST_F(WidgetDrag, ChildrenTakePressesFirstAndFollowTheirParent)
{
    Widget parent("p", Rect(100, 100, 200, 200));
    Widget child("c", Rect(150, 150, 20, 20));
    child.relativePosition = Point(50, 50);
    child.parent = &parent;
    parent.AddChild(&child);

    // The child handles it: the parent answers true without its own drag.
    EXPECT_TRUE(parent.MouseDown(Point(155, 155)));
    EXPECT_TRUE(child.dragging);
    EXPECT_FALSE(parent.dragging);
    parent.MouseUp(Point(155, 155));
    EXPECT_FALSE(child.dragging);

    // A disabled parent still answers true when a child handled the press.
    parent.disabled = true;
    EXPECT_TRUE(parent.MouseDown(Point(155, 155)));
    parent.MouseUp(Point(155, 155));
    EXPECT_FALSE(parent.MouseDown(Point(250, 250)));
    parent.disabled = false;

    // Dragging the parent carries the child along.
    EXPECT_TRUE(parent.MouseDown(Point(250, 250)));
    parent.MouseMove(Point(260, 240));
    EXPECT_EQ(parent.position, Point(110, 90));
    EXPECT_EQ(child.position, Point(160, 140));
    EXPECT_EQ(child.rect, Rect(160, 140, 20, 20));

    // The release reaches the child as a release and a move, then the
    // parent's own move: hover states are right at once.
    cursorSet.ResetState();
    parent.MouseUp(Point(165, 145));
    EXPECT_TRUE(child.mouseOver);
    EXPECT_TRUE(parent.mouseOver);
    EXPECT_EQ(cursorSet.current, CursorSet::Active);
}

TEST_F(WidgetDrag, HoverCursor)
{
    struct Case {
        const char* what;
        bool hoverCursor, disabled, dragging;
        Point point;
        bool mouseOver;
        CursorSet::Face cursor;
    };
    const std::vector<Case> cases = {
        {"over a plain widget", true, false, false, {15, 15}, true, CursorSet::Active},
        {"beside it", true, false, false, {50, 50}, false, CursorSet::Normal},
        {"over a disabled one", true, true, false, {15, 15}, true, CursorSet::Normal},
        {"without hover cursor", false, false, false, {15, 15}, true, CursorSet::Normal},
        {"without hover cursor, while dragged", false, false, true, {15, 15}, true, CursorSet::Active},
    };
    for (const Case& c : cases) {
        cursorSet.ResetState();
        cursorSet.press = true;
        Widget w("w", Rect(10, 10, 20, 20));
        w.fixed = true;
        w.hoverCursor = c.hoverCursor;
        w.disabled = c.disabled;
        w.dragging = c.dragging;
        w.MouseMove(c.point);
        EXPECT_EQ(w.mouseOver, c.mouseOver) << c.what;
        EXPECT_EQ(cursorSet.current, c.cursor) << c.what;
        EXPECT_EQ(cursorSet.hover, c.cursor == CursorSet::Active) << c.what;
        EXPECT_EQ(cursorSet.press, c.cursor != CursorSet::Active) << c.what;  // hover clears press
    }
}

// Draw, then the children's trees, then the effects over the widget at its
// position; a widget going away lets its effects go.
TEST(WidgetTree, DrawOrderAndEffects)
{
    std::vector<std::string> order;
    class Drawn : public Widget {
    public:
        Drawn(const std::string& n, const Rect& r, std::vector<std::string>& o) : Widget(n, r), order_(o) {}
        void Draw() override { order_.push_back(name); }
        std::vector<std::string>& order_;
    };
    class Effects : public WidgetEffects {
    public:
        Effects(std::vector<std::string>& o, bool& detached) : order_(o), detached_(detached) {}
        bool Empty() const override { return false; }
        void Draw() override
        {
            const platform::Matrix& m = renderDevice.GetTransform(RenderDevice::kWorldMatrix);
            order_.push_back("effects at " + std::to_string(int(m.m[3][0])) + "," + std::to_string(int(m.m[3][1])));
            renderDevice.SetColor(Color(1, 2, 3, 4));
        }
        void DetachAll() override { detached_ = true; }
        std::vector<std::string>& order_;
        bool& detached_;
    };
    bool detached = false;
    {
        Drawn parent("parent", Rect(30, 40, 10, 10), order);
        Drawn a("a", Rect(0, 0, 1, 1), order), b("b", Rect(0, 0, 1, 1), order), deep("deep", Rect(0, 0, 1, 1), order);
        parent.AddChild(&b);
        parent.AddChild(&a);
        b.AddChild(&deep);
        parent.SetEffects(std::make_unique<Effects>(order, detached));
        renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
        parent.DrawTree();
        EXPECT_EQ(order, (std::vector<std::string>{"parent", "b", "deep", "a", "effects at 30,40"}));
        EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kWorldMatrix), platform::Matrix::Identity());
        EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
        EXPECT_FALSE(detached);
    }
    EXPECT_TRUE(detached);
}

}  // namespace
