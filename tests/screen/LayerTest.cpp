// Layers own their widgets: adding, linking children, removing (never
// leaving a freed widget in the active widgets), drawing in name order; the
// screen refills the active widgets on every change of its top layer.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "engine/ActiveWidgets.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "platform/graphics/recording/RecordingDevice.h"

namespace {

using Names = std::vector<std::string>;

// Writes down what it is drawn and what input it gets, under "layer:name".
class Probe : public Widget {
public:
    // A null log makes the probe silent. The tag carries the layer's name, so that widgets of the
    // same name in two layers can be told apart.
    Probe(const std::string& n, const Rect& r, Names* log, const std::string& layer)
        : Widget(n, r), log_(log), tag_(layer + ":" + n)
    {
    }
    void Draw() override
    {
        if (log_)
            log_->push_back("draw " + tag_);
    }
    void MouseMove(const Point& p) override
    {
        // The base call keeps the hover state up to date, which a later test reads through
        // mouseOver.
        Widget::MouseMove(p);
        if (log_)
            log_->push_back("move " + tag_);
    }
    bool MouseDown(const Point& p) override
    {
        if (log_)
            log_->push_back("down " + tag_);
        // The press is logged whether or not it hits; the base result tells if it was taken.
        return Widget::MouseDown(p);
    }

private:
    Names* log_;
    std::string tag_;
};

class LayerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty hook swallows the script calls, as this fixture creates no Lua state.
        SetScriptCallHook([](const std::string&, const Message*) {});
        screen.Clear();
        activeWidgets.Clear();
        messageManager.ClearAll();
        input = Input();
    }
    void TearDown() override
    {
        screen.Clear();
        // Storing after the clear replaces the snapshot with an empty screen, so that it does not
        // keep pointers to layers of the finished test.
        screen.StoreSnapShot();
        activeWidgets.Clear();
        messageManager.ClearAll();
        SetScriptCallHook(nullptr);
        input = Input();
    }
    // A layer with widgets of the given names, each 10 x 10 at (0, 0).
    std::unique_ptr<Layer> MakeLayer(const std::string& name, const Names& widgets)
    {
        auto layer = std::make_unique<Layer>(name);
        // The layer takes ownership of each probe. A name listed twice would be refused and fail
        // the expectation.
        for (const std::string& w : widgets)
            EXPECT_TRUE(layer->AddWidget(new Probe(w, Rect(0, 0, 10, 10), &log, name)));
        return layer;
    }
    // The layer's name is read through each widget pointer, so this also touches every entry of
    // the active list. The order is that of the list's names.
    Names Active()
    {
        Names names;
        for (const auto& entry : activeWidgets.Widgets())
            names.push_back(entry.second->layerName + ":" + entry.first);
        return names;
    }
    Names log;
};

TEST_F(LayerFixture, ARemovedWidgetNeverStaysActive)
{
    // How the widget's layer came to have its widgets active without being
    // the top (or while being it).
    const std::vector<std::pair<const char*, std::function<void(Layer&, Layer&)>>> ways = {
        {"its layer is the top", [](Layer& a, Layer&) { screen.pushLayer(&a); }},
        {"the screen was cleared", [](Layer& a, Layer&) { screen.pushLayer(&a); screen.Clear(); }},
        {"a snapshot put another layer on top",
         [](Layer& a, Layer& b) {
             // B is on top in the snapshot. Making A the main layer activates A's widgets, and
             // loading brings B back without refilling the list, so A's widgets stay active
             // although A is no longer on the screen.
             screen.pushLayer(&b);
             screen.StoreSnapShot();
             screen.setMainLayer(&a);
             screen.LoadSnapShot();
         }},
        {"its layer is stacked under a restored snapshot",
         [](Layer& a, Layer& b) {
             // As above, but the restored snapshot also holds A, beneath B.
             screen.pushLayer(&a);
             screen.pushLayer(&b);
             screen.StoreSnapShot();
             screen.setMainLayer(&a);
             screen.LoadSnapShot();
         }},
    };
    for (const auto& way : ways) {
        screen.Clear();
        auto a = MakeLayer("A", {"button", "inner", "panel"});
        auto b = MakeLayer("B", {"other"});
        // parentName is only a name until LinkChildren turns it into a link; without that call,
        // removing "panel" would not take "inner" along.
        a->getWidget("inner")->parentName = "panel";
        a->LinkChildren();
        way.second(*a, *b);
        // Checks that the way really left A's widgets active; otherwise the removal below would
        // prove nothing.
        ASSERT_EQ(Active(), (Names{"A:button", "A:inner", "A:panel"})) << way.first;

        a->RemoveWidget("panel");  // takes its child along
        EXPECT_EQ(Active(), (Names{"A:button"})) << way.first;
        EXPECT_EQ(a->widgets.size(), 1u) << way.first;
        // Under the address sanitizer any call to a freed widget would stop here.
        log.clear();
        // Input takes window positions with y down: 595 becomes 600 - 595 = 5, inside the 10 x 10
        // button.
        input.MouseMove(5, 595);
        input.MouseDown();
        input.MouseUp();
        input.DoubleClick();
        input.KeyPress(65);
        // Probe overrides neither the release, the double click nor the message, so these leave no
        // line of their own. The second move is one that follows the press.
        EXPECT_EQ(log, (Names{"move A:button", "down A:button", "move A:button"})) << way.first;
        // Both are needed before the two layers go at the end of the pass, because clearing the
        // screen leaves the active widgets in place.
        screen.Clear();
        activeWidgets.Clear();
    }
}

TEST_F(LayerFixture, RemoveWidgetDeletesTheSubtreeAndUnlinksTheName)
{
    auto layer = MakeLayer("L", {"a", "b", "c", "d", "e"});
    // b under a, c under b, d under a; e stands alone.
    layer->getWidget("b")->parentName = "a";
    layer->getWidget("c")->parentName = "b";
    layer->getWidget("d")->parentName = "a";
    layer->LinkChildren();
    // This pointer stays valid while b's subtree is removed, but not after "a" itself is removed.
    Widget* a = layer->getWidget("a");
    ASSERT_EQ(a->children.size(), 2u);

    // An unknown name changes nothing.
    layer->RemoveWidget("nothing");
    EXPECT_EQ(layer->widgets.size(), 5u);

    layer->RemoveWidget("b");
    EXPECT_EQ(layer->widgets.size(), 3u);  // b and c went
    EXPECT_EQ(layer->getWidget("c"), nullptr);
    // The parent must drop the freed b from its children, or it would still reach it when drawing.
    // The assertion also guards the access to children[0].
    ASSERT_EQ(a->children.size(), 1u);
    EXPECT_EQ(a->children[0]->name, "d");

    layer->RemoveWidget("a");
    // Removing "a" takes "d" too: 3 - 2 = 1.
    EXPECT_EQ(layer->widgets.size(), 1u);
    EXPECT_NE(layer->getWidget("e"), nullptr);
}

// AddWidget owns the pointer from the call on, even when it refuses a duplicate, so the caller
// must neither use nor delete a refused widget.
TEST_F(LayerFixture, AddWidgetKeepsTheFirstOfAName)
{
    Layer layer("L");
    Widget* first = new Widget("w", Rect(1, 1, 1, 1));
    EXPECT_TRUE(layer.AddWidget(first));
    EXPECT_FALSE(layer.AddWidget(new Widget("w", Rect(2, 2, 2, 2))));  // deleted at once
    EXPECT_EQ(layer.getWidget("w"), first);
    EXPECT_EQ(first->layerName, "L");
    EXPECT_FALSE(layer.AddWidget(nullptr));
}

TEST_F(LayerFixture, LinkChildrenPlacesChildrenByTheirParents)
{
    struct Placed {
        std::string name, parent;
        Rect rect;  // relative position and size
    };
    struct Case {
        const char* what;
        std::vector<Placed> widgets;
        std::map<std::string, Point> positions;
        std::map<std::string, std::string> parents;  // "" for top level
    };
    // A child's y counts in a 600-high space whose top is the parent's top edge. For "x", 550
    // means 50 below the top: the panel's top is 200 + 400 = 600, so y becomes 550, and x is 100 +
    // 10 = 110. In the last case b is linked under c first; linking c under b would then close a
    // ring, so c stays on top and b gets 600 + (1 - 600) + 600 = 601.
    const std::vector<Case> cases = {
        {"a child is placed from the parent's top-left, y from the top",
         {{"panel", "", {100, 200, 300, 400}}, {"x", "panel", {10, 550, 20, 20}}},
         {{"panel", {100, 200}}, {"x", {110, 550 + (400 - 600) + 200}}},
         {{"panel", ""}, {"x", "panel"}}},
        {"a parent read after its child still takes it",
         {{"a", "z", {5, 600, 1, 1}}, {"z", "", {50, 60, 100, 100}}},
         {{"a", {55, 600 - 500 + 60}}, {"z", {50, 60}}},
         {{"a", "z"}, {"z", ""}}},
        {"an unknown parent leaves a top-level widget",
         {{"a", "ghost", {5, 6, 1, 1}}}, {{"a", {5, 6}}}, {{"a", ""}}},
        {"a widget that names itself or its own child stays top level",
         {{"a", "a", {1, 1, 1, 1}}, {"b", "c", {0, 600, 1, 1}}, {"c", "b", {0, 600, 1, 1}}},
         {{"a", {1, 1}}, {"b", {0, 1 - 600 + 600 + 600}}, {"c", {0, 600}}},
         {{"a", ""}, {"b", "c"}, {"c", ""}}},
    };
    for (const Case& c : cases) {
        Layer layer("L");
        for (const Placed& s : c.widgets) {
            Widget* w = new Widget(s.name, s.rect);
            w->relativePosition = Point(s.rect.x, s.rect.y);
            w->parentName = s.parent;
            layer.AddWidget(w);
        }
        // Links are made only once every widget is added, which lets "a" come before its parent
        // "z".
        layer.LinkChildren();
        for (const auto& p : c.positions) {
            Widget* w = layer.getWidget(p.first);
            EXPECT_EQ(w->position, p.second) << c.what << ": " << p.first;
            // The rectangle has to move along with the position, with the size unchanged.
            EXPECT_EQ(w->rect, Rect(p.second.x, p.second.y, w->width, w->height)) << c.what;
            // at() throws for a missing name, so a case must list the same widgets in positions
            // and parents.
            EXPECT_EQ(w->parent ? w->parent->name : std::string(), c.parents.at(p.first)) << c.what;
        }
        // Drawing and input over such a layer end.
        layer.Draw();
        // A ring of children would send these walks round without end, so returning at all is the
        // check.
        layer.MouseMove(Point(1, 1));
    }
}

// The background first, then every top-level widget with its children, in
// name order; the layers from the bottom with the top last.
TEST_F(LayerFixture, LayersDrawTheirWidgetsInNameOrder)
{
    auto device = std::make_unique<platform::RecordingDevice>();
    // The render device takes ownership of the recorder; this plain pointer is good only until
    // renderDevice.Release().
    platform::RecordingDevice* rec = device.get();
    renderDevice.Create(nullptr, std::move(device));

    Texture background;
    background.paddedWidth = 1024;
    background.paddedHeight = 1024;
    background.image.width = background.image.height = 4;
    background.image.bytesPerPixel = 4;
    background.image.hasAlpha = true;
    background.image.ownsPixels = true;
    // 4 x 4 pixels of 4 bytes make 64, all zero. The test frees them itself through FreePixels
    // below.
    background.image.pixels = new uint8_t[64]();

    auto below = MakeLayer("below", {"b", "a"});
    auto top = MakeLayer("top", {"zeta", "Alpha", "child"});
    top->getWidget("child")->parentName = "zeta";
    top->LinkChildren();
    below->background = &background;
    screen.pushLayer(below.get());
    screen.pushLayer(top.get());
    // Pushing a layer sends a move to its widgets, which the probes may have logged already.
    log.clear();
    rec->ClearLog();

    screen.RenderFrame();
    // By name alone "child" would come before "zeta"; it is drawn after it because it belongs to
    // it.
    EXPECT_EQ(log, (Names{"draw below:a", "draw below:b", "draw top:Alpha", "draw top:zeta", "draw top:child"}));
    ASSERT_FALSE(rec->draws.empty());
    const auto& first = rec->draws.front();
    EXPECT_EQ(first.state.texture0, background.deviceTexture);
    EXPECT_EQ(first.vertices.size(), 4u);
    float maxX = 0, maxY = 0;
    for (const RenderVertex& v : first.vertices) {
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    // The quad spans the padded size of 1024, not the 4 x 4 of the image.
    EXPECT_EQ(maxX, 1024);
    EXPECT_EQ(maxY, 1024);
    EXPECT_TRUE(below->drawn);

    // The screen lets go of the layers before they are deleted, the layer of its background before
    // that is released, and the device goes last because the texture is released through it.
    screen.Clear();
    below.reset();
    top.reset();
    background.Release();
    background.image.FreePixels();
    renderDevice.Release();
}

// What each change of the screen does to the active widgets.
TEST_F(LayerFixture, TheTopLayerChangeRefillsTheActiveWidgets)
{
    auto a = MakeLayer("A", {"a1", "a2"});
    auto b = MakeLayer("B", {"b1"});
    auto x = MakeLayer("X", {"x1"});
    a->getWidget("a2")->parentName = "a1";
    a->LinkChildren();
    struct Step {
        std::function<void()> change;
        Names active;
    };
    // The steps build on one another and cannot be reordered. Pushing or setting a layer refills
    // the list, even with null, which empties it; removing a stacked layer, loading a snapshot and
    // clearing the screen leave it alone. So x1 stays active after the load has put B back on top,
    // and after the clear as well.
    const std::vector<std::pair<const char*, Step>> steps = {
        {"push A", {[&] { screen.pushLayer(a.get()); }, {"A:a1", "A:a2"}}},
        {"push B", {[&] { screen.pushLayer(b.get()); }, {"B:b1"}}},
        {"remove the stacked A: kept", {[&] { screen.RemoveLayer("A"); }, {"B:b1"}}},
        {"store, push X, load: X stays active",
         {[&] {
              screen.StoreSnapShot();
              screen.pushLayer(x.get());
              screen.LoadSnapShot();
          },
          {"X:x1"}}},
        {"clear: the former top's widgets stay", {[&] { screen.Clear(); }, {"X:x1"}}},
        {"push null: nothing", {[&] { screen.pushLayer(nullptr); }, {}}},
        {"main A", {[&] { screen.setMainLayer(a.get()); }, {"A:a1", "A:a2"}}},
    };
    for (const auto& s : steps) {
        s.second.change();
        EXPECT_EQ(Active(), s.second.active) << s.first;
    }

    // The change sends a move at the mouse's position, so hover states match
    // the new screen at once.
    input.x = 5;
    input.y = 595;  // screen point (5, 5): over b1
    log.clear();
    // The list is refilled before the move is sent, so b1 gets it and A's widgets, active until
    // now, do not.
    screen.pushLayer(b.get());
    EXPECT_EQ(log, (Names{"move B:b1"}));
    EXPECT_TRUE(b->getWidget("b1")->mouseOver);
}

// The stacked layers' resource groups go (a cross-fade calls it); the top
// keeps its own.
TEST_F(LayerFixture, ReleaseStackedGroupsLeavesTheTopsGroup)
{
    // No cursor pictures are needed; the textures folder is made in either case.
    screen_test::GameFolder folder(false);
    folder.WritePng("textures/p.png", 4, 4, std::vector<uint32_t>(16, 0xFF808080u));
    // The device has to exist before the groups are uploaded.
    renderDevice.Create(nullptr, std::make_unique<platform::RecordingDevice>());
    resourceManager.Clear();
    for (const char* group : {"A", "B", "C"}) {
        auto texture = std::make_unique<Texture>();
        texture->ReadImageInfo("textures\\p.png");
        resourceManager.AddEntry(group, std::move(texture), "textures\\p.png", group);
        resourceManager.UploadGroup(group);
    }
    // The layers are empty: only their names, equal to the group names, tie them to the textures.
    auto a = MakeLayer("A", {}), b = MakeLayer("B", {}), c = MakeLayer("C", {});
    screen.pushLayer(a.get());
    screen.pushLayer(b.get());
    screen.pushLayer(c.get());
    screen.ReleaseStackedGroups();
    const auto& table = resourceManager.Textures2D();
    EXPECT_FALSE(table.at("A").resource->IsUploaded());
    EXPECT_FALSE(table.at("B").resource->IsUploaded());
    EXPECT_TRUE(table.at("C").resource->IsUploaded());
    // The textures are released while the device still exists.
    resourceManager.ReleaseAll();
    resourceManager.Clear();
    renderDevice.Release();
}

}  // namespace
