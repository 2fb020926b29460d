// The layer stack: push, pop, remove, clear, snapshots, which changes drop
// the queued messages, and the drawing order.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "foundation/RenderDevice.h"

namespace {

using Names = std::vector<std::string>;

// Records the order in which layers are drawn.
class DrawnLayer : public Layer {
public:
    DrawnLayer(const std::string& n, Names& order) : Layer(n), order_(order) {}
    void Draw() override
    {
        // The base drawing still runs, because the tests also look at the layer's drawn flag.
        Layer::Draw();
        order_.push_back(name);
    }

private:
    Names& order_;
};

class ScreenStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hook is set before Clear, which calls a script function. scriptCalls is emptied
        // afterwards, so a test starts without the calls made by this setup.
        SetScriptCallHook([this](const std::string& f, const Message*) { scriptCalls.push_back(f); });
        screen.Clear();
        messageManager.ClearAll();
        scriptCalls.clear();
        // The fixture owns these layers and the screen only points to them, so they stay alive
        // until TearDown deletes them.
        for (const char* n : {"A", "B", "C", "X"})
            layers.emplace(n, new DrawnLayer(n, drawOrder));
    }
    void TearDown() override
    {
        screen.Clear();
        // Storing the now empty stack overwrites any snapshot a test has taken. Otherwise the
        // global screen would keep pointers to the layers deleted below, and a later LoadSnapShot
        // would bring them back.
        screen.StoreSnapShot();
        messageManager.ClearAll();
        SetScriptCallHook(nullptr);
        for (auto& l : layers)
            delete l.second;
    }
    // An empty name gives null. An unknown one makes map::at throw, so a typing error in a script
    // cannot pass as a null layer.
    Layer* L(const std::string& n) { return n.empty() ? nullptr : layers.at(n); }
    // "A B|C": the stack from the bottom, then the top ("-" for none).
    std::string State()
    {
        // getStack holds only the layers beneath the top, so the top is added after the bar. After
        // pushing A, B and C this gives "A B|C".
        std::string s;
        for (Layer* l : screen.getStack())
            s += (s.empty() ? "" : " ") + (l ? l->name : std::string("null"));
        return s + "|" + (screen.getMainLayer() ? screen.getMainLayerName() : std::string("-"));
    }
    // Splits a step at its first space, so "remove B" becomes "remove" and "B", while "pop" has an
    // empty argument. FAIL needs a function returning void and leaves only Apply, so the calling
    // test runs on.
    void Apply(const std::string& step)
    {
        const std::string op = step.substr(0, step.find(' '));
        const std::string arg = step.find(' ') == std::string::npos ? "" : step.substr(step.find(' ') + 1);
        if (op == "push")
            screen.pushLayer(arg == "null" ? nullptr : L(arg));
        else if (op == "pop")
            screen.popLayer();
        else if (op == "main")
            screen.setMainLayer(L(arg));
        else if (op == "remove")
            screen.RemoveLayer(arg);
        else if (op == "clear")
            screen.Clear();
        else if (op == "store")
            screen.StoreSnapShot();
        else if (op == "load")
            screen.LoadSnapShot();
        else
            FAIL() << "unknown step " << step;
    }

    std::map<std::string, Layer*> layers;
    Names drawOrder;
    Names scriptCalls;
};

// Each step, the state after it, and whether it dropped the main queue.
struct Step {
    std::string step;
    std::string state;
    bool clearsQueue;
};

TEST_F(ScreenStack, StackOperations)
{
    // The scripts pin down the edge cases. A lone layer can be neither popped nor removed, and
    // then the queue stays. Removing a layer below the top also keeps the queue, while removing
    // the top brings up the one beneath and drops it. A null top is not stacked by the next push.
    // A snapshot outlives Clear and can be loaded again.
    const std::vector<std::vector<Step>> scripts = {
        {{"push A", "|A", true}, {"push B", "A|B", true}, {"push C", "A B|C", true},
         {"pop", "A|B", true}, {"pop", "|A", true}, {"pop", "|A", false}},
        {{"push A", "|A", true}, {"main B", "|B", true}, {"pop", "|B", false}},
        {{"push A", "|A", true}, {"push B", "A|B", true}, {"push C", "A B|C", true},
         {"remove B", "A|C", false}, {"remove Q", "A|C", false}, {"remove C", "|A", true},
         {"remove A", "|A", false}},
        {{"push A", "|A", true}, {"push null", "A|-", true}, {"push B", "A|B", true},
         {"pop", "|A", true}},
        {{"push A", "|A", true}, {"push B", "A|B", true}, {"store", "A|B", false},
         {"push X", "A B|X", true}, {"pop", "A|B", true}, {"pop", "|A", true},
         {"load", "A|B", false}, {"clear", "|-", false}, {"load", "A|B", false}},
        {{"push A", "|A", true}, {"push A", "A|A", true}, {"remove A", "|A", true}},
    };
    for (const auto& script : scripts) {
        screen.Clear();
        std::string trail;
        for (const Step& s : script) {
            trail += s.step + "; ";
            // Every step starts with exactly one queued message, so an empty queue afterwards
            // means that the step dropped it. The ClearQueue at the end keeps leftovers out of the
            // next step.
            messageManager.putMessage(Message("queued"));
            Apply(s.step);
            EXPECT_EQ(State(), s.state) << trail;
            EXPECT_EQ(messageManager.IsEmpty(), s.clearsQueue) << trail;
            messageManager.ClearQueue();
        }
    }
}

TEST_F(ScreenStack, ClearResetsTheFadeScreensAndKeepsTheQueue)
{
    screen.pushLayer(L("A"));
    screen.pushLayer(L("B"));
    // Put after the pushes, since each of them would have dropped it. scriptCalls is emptied next
    // so that only the call made by Clear is compared.
    messageManager.putMessage(Message("kept"));
    scriptCalls.clear();
    screen.Clear();
    EXPECT_EQ(State(), "|-");
    EXPECT_EQ(scriptCalls, (Names{"ResetFadeScreens"}));
    EXPECT_FALSE(messageManager.IsEmpty());
}

TEST_F(ScreenStack, LayerQueries)
{
    struct Query {
        Names pushes;
        std::string previous;  // "" for null
    };
    // With a top present, the previous layer is the last stacked one. Without a top it is the
    // entry before the last: A, B, null leaves A and B stacked and gives A, while A, null has no
    // such entry and gives null.
    const std::vector<Query> queries = {
        {{}, ""},
        {{"A"}, ""},
        {{"A", "B"}, "A"},
        {{"A", "B", "C"}, "B"},
        {{"A", "null"}, ""},          // no top, one stacked: nothing before it
        {{"A", "B", "null"}, "A"},    // no top: the entry before the last
    };
    for (const Query& q : queries) {
        screen.Clear();
        std::string trail;
        for (const std::string& p : q.pushes) {
            Apply("push " + p);
            trail += p + " ";
        }
        Layer* previous = screen.getPreviousLayer();
        EXPECT_EQ(previous ? previous->name : std::string(), q.previous) << trail;
    }

    screen.Clear();
    EXPECT_EQ(screen.getMainLayerName(), "");
    // An empty name must not match the missing top, although getMainLayerName returns an empty
    // string for it.
    EXPECT_FALSE(screen.isLayerOnScreen(""));
    Apply("push A");
    Apply("push B");
    EXPECT_TRUE(screen.isLayerOnScreen("A"));
    EXPECT_TRUE(screen.isLayerOnScreen("B"));
    EXPECT_FALSE(screen.isLayerOnScreen("b"));
    EXPECT_FALSE(screen.isLayerOnScreen("C"));
}

TEST_F(ScreenStack, RenderFrameDrawsFromTheBottomWithTheTopLast)
{
    Apply("push B");
    Apply("push A");
    Apply("push C");
    Apply("push C");  // stacked and on top: drawn twice
    screen.RenderFrame();
    EXPECT_EQ(drawOrder, (Names{"B", "A", "C", "C"}));
    EXPECT_TRUE(L("A")->drawn);
    EXPECT_FALSE(L("X")->drawn);
}

// Where a layer's drawing of a point lands, seen through the world matrix
// current while it draws.
class WhereLayer : public Layer {
public:
    using Layer::Layer;
    void Draw() override
    {
        // Multiplies the probe as a row vector by the matrix. The fourth component is 1, so the
        // fourth row, which holds the translation, is added in full. Only x and y are worked out.
        const platform::Matrix& m = renderDevice.GetTransform(RenderDevice::kWorldMatrix);
        const float v[4] = {probe.x, probe.y, 0, 1};
        for (int c = 0; c < 2; ++c) {
            float sum = 0;
            for (int r = 0; r < 4; ++r)
                sum += v[r] * m.m[r][c];
            (c == 0 ? landed.x : landed.y) = sum;
        }
    }
    // The probe lies 100 to the right of the pivot (400, 300) and level with it, so scale and
    // rotation show in x and leave y alone.
    Vec3 probe{500, 300, 0};
    Vec3 landed;
};

TEST_F(ScreenStack, EachLayerIsDrawnWithItsOwnTransform)
{
    struct Case {
        Vec3 offset;
        float angle, scale;
        float x, y;
    };
    // In the last case the 100 to the right of the pivot doubles to 200 and turns to the left,
    // giving x = 200. The offset then makes it 210, and y goes from 300 to 320.
    const std::vector<Case> cases = {
        {{0, 0, 0}, 0, 1, 500, 300},
        {{10, 20, 0}, 0, 1, 510, 320},
        {{0, 0, 0}, 0, 2, 600, 300},      // scaled about the pivot (400, 300)
        {{10, 20, 0}, 180, 2, 210, 320},  // turned half round, then moved
    };
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    const size_t depth = renderDevice.StackDepth(RenderDevice::kWorldMatrix);
    const platform::Matrix before = renderDevice.GetTransform(RenderDevice::kWorldMatrix);
    // The expected points are plain screen coordinates, so they hold only if the world matrix is
    // the identity to begin with.
    ASSERT_EQ(before, platform::Matrix::Identity());
    for (const Case& c : cases) {
        WhereLayer below("below"), top("top");
        top.offset = c.offset;
        top.angle = c.angle;
        top.scale = c.scale;
        screen.Clear();
        screen.pushLayer(&below);
        screen.pushLayer(&top);
        screen.RenderFrame();
        EXPECT_NEAR(top.landed.x, c.x, 1e-3) << c.angle << " " << c.scale;
        EXPECT_NEAR(top.landed.y, c.y, 1e-3) << c.angle << " " << c.scale;
        EXPECT_NEAR(below.landed.x, 500, 1e-3);  // untouched by the top's transform
        EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), depth);
        EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kWorldMatrix), before);
        // Both layers are locals of this round, so the screen must drop its pointers before they
        // go out of scope.
        screen.Clear();
    }
}

}  // namespace
