// Scripts driving the screen: layers pushed by name, a layer's handler
// reacting to a message, controllers started by type name; and handles
// that scripts keep after their objects are gone.
#include <map>
#include <memory>
#include <string>

#include "engine/Controller.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/ScriptHandles.h"
#include "engine/TypeRegistry.h"
#include "engine/Widget.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

int spinsAlive = 0;

// Turns by its "Speed" until killed.
class TestSpin : public IController {
public:
    explicit TestSpin(VariableSet& parameters) : IController("TestSpin"), speed(parameters.getFloat("Speed"))
    {
        ++spinsAlive;
    }
    ~TestSpin() override { --spinsAlive; }
    void Update(float dt) override { turned += speed * dt; }
    bool IsFinished() override { return false; }
    float speed;
    float turned = 0;
};

// Keeps what it was told; answers a query with its name and what it was told last.
class Probe : public Widget {
public:
    using Widget::Widget;
    void AcceptMessage(const Message& message) override { accepted.push_back(message); }
    Message QueryState(const Message& message) override
    {
        return Message(name, accepted.empty() ? std::string() : accepted.back().name, int(accepted.size()));
    }
    std::vector<Message> accepted;
};

class ScreenScriptTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        controlFactory.Register<TestSpin>("TestSpin");
        SetScriptLayerLookup([this](const std::string& name) -> Layer* {
            auto it = layers.find(name);
            return it == layers.end() ? nullptr : it->second.get();
        });
        Layer* menu = AddLayer("Menu");
        menu->AddWidget(new Probe("Play"));
        menu->AddWidget(new Probe("Title"));
        AddLayer("Game");
    }

    Probe* MenuWidget(const std::string& name) { return static_cast<Probe*>(layers["Menu"]->getWidget(name)); }

    void TearDown() override
    {
        SetScriptCallHook([](const std::string&, const Message*) {});
        screen.Clear();
        SetScriptCallHook(nullptr);
        messageManager.ClearAll();
        kernel.FlushPending();
        kernel.KillController("TestSpin");
        kernel.Update(0);
        SetScriptLayerLookup(nullptr);
        layers.clear();
        ScriptTest::TearDown();
    }

    Layer* AddLayer(const std::string& name)
    {
        auto layer = std::make_unique<Layer>(name);
        layer->SetHandler(std::make_unique<ScriptHandler>(layer.get(), "On" + name));
        Layer* raw = layer.get();
        layers[name] = std::move(layer);
        return raw;
    }

    std::map<std::string, std::unique_ptr<Layer>> layers;
};

TEST_F(ScreenScriptTest, AScriptPushesALayerReactsToItsMessageAndStartsAController)
{
    Run("function OnMenu(m) "
        "  if m:is('Play', 'press') then "
        "    Pressed = m "
        "    GUI:getLayer('Menu'):getWidget('Title'):AcceptMessage(Message('Active', 0)) "
        "    Screen:pushLayer(GUI:getLayer('Game')) "
        "    local p = VariableSet() p:setFloat('Speed', 2) "
        "    kernel:addController(controlFactory:Create('TestSpin', p)) "
        "  end "
        "end");
    Run("Screen:pushLayer(GUI:getLayer('Menu'))");
    EXPECT_EQ(screen.getMainLayer(), layers["Menu"].get());

    messageManager.putMessage(Message("Play", "press", 1));
    screen.ProcessMessages();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(screen.getMainLayer(), layers["Game"].get());
    EXPECT_TRUE(screen.isLayerOnScreen("Menu"));
    EXPECT_EQ(Eval("Pressed:getData()"), "press");
    ASSERT_EQ(MenuWidget("Title")->accepted.size(), 1u);
    EXPECT_TRUE(MenuWidget("Title")->accepted[0].is("Active"));
    EXPECT_EQ(MenuWidget("Title")->accepted[0].intParam, 0);
    EXPECT_TRUE(MenuWidget("Play")->accepted.empty());

    // Started on the next flush, like every controller.
    ASSERT_EQ(kernel.PendingControllers().size(), 1u);
    kernel.FlushPending();
    kernel.Update(0.5f);
    auto* spin = dynamic_cast<TestSpin*>(kernel.ActiveControllers().at(0));
    ASSERT_NE(spin, nullptr);
    EXPECT_FLOAT_EQ(spin->turned, 1.0f);

    Run("Screen:popLayer()");
    EXPECT_EQ(screen.getMainLayer(), layers["Menu"].get());
}

TEST_F(ScreenScriptTest, ALayerHandleDiesWithItsLayer)
{
    Run("Kept = GUI:getLayer('Game') Kept:setUpdate(true)");
    EXPECT_EQ(Eval("GUI:getLayer('Nowhere')"), "nil");

    // Deleted, then a new layer under the same name: the old handle is dead.
    layers.erase("Game");
    RunScriptString("Screen:pushLayer(Kept)");
    AddLayer("Game");
    RunScriptString("Screen:setMainLayer(Kept)");
    RunScriptString("Kept:setUpdate(false)");
    // Something that is no layer at all.
    RunScriptString("Screen:pushLayer(Message('Game'))");
    ASSERT_EQ(boxes.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(boxes[i].text.find("слой \"Game\" уже удалён"), std::string::npos) << boxes[i].text;
    EXPECT_NE(boxes[3].text.find("ожидается Layer или nil"), std::string::npos) << boxes[3].text;
    EXPECT_EQ(screen.getMainLayer(), nullptr);
    EXPECT_TRUE(screen.getStack().empty());

    boxes.clear();
    Run("Screen:pushLayer(GUI:getLayer('Game'))");
    EXPECT_EQ(screen.getMainLayer(), layers["Game"].get());
    // nil is a null layer, as the screen has always taken it.
    Run("Screen:pushLayer(GUI:getLayer('Nowhere'))");
    EXPECT_EQ(screen.getMainLayer(), nullptr);
    Run("Screen:popLayer()");
    EXPECT_EQ(screen.getMainLayer(), layers["Game"].get());
}

TEST_F(ScreenScriptTest, WidgetsAnswerScriptsWhileTheyLive)
{
    Run("W = GUI:getLayer('Menu'):getWidget('Title') W:AcceptMessage(Message('Hello')) "
        "W:setColor(Color(1, 2, 3, 4)) W:setUpdate(true) "
        "State = W:QueryState(Message('Ask')) "
        "V = VariableSet() V:setWidget('w', W) V:setWidget('none', nil)");
    EXPECT_EQ(Eval("GUI:getLayer('Menu'):getWidget('Nobody')"), "nil");
    EXPECT_EQ(Eval("State:is('Title', 'Hello')"), "true");
    EXPECT_EQ(Eval("State:getIntegerParam()"), "1");
    EXPECT_EQ(Eval("V:getWidget('none')"), "nil");
    Run("V:getWidget('w'):AcceptMessage(Message('Again'))");
    Probe* title = MenuWidget("Title");
    EXPECT_EQ(title->accepted.size(), 2u);
    EXPECT_EQ(title->colour, Color(1, 2, 3, 4));
    EXPECT_TRUE(title->updateFlag);

    // Deleted by its layer: every use of a kept reference is a script error.
    layers["Menu"]->RemoveWidget("Title");
    const char* uses[] = {
        "W:AcceptMessage(Message('Late'))",
        "W:QueryState(Message('Ask'))",
        "W:setColor(Color(0, 0, 0))",
        "W:setUpdate(false)",
        "VariableSet():setWidget('w', W)",
    };
    for (const char* use : uses) {
        boxes.clear();
        RunScriptString(use);
        ASSERT_EQ(boxes.size(), 1u) << use;
        EXPECT_NE(boxes[0].text.find("объект уже удалён"), std::string::npos) << boxes[0].text;
    }
}

TEST_F(ScreenScriptTest, AControllerHandleIsHandedOnce)
{
    EXPECT_EQ(Eval("controlFactory:Create('Button', VariableSet())"), "nil");
    // nil is ignored, as the manager ignores null; anything else is an error.
    Run("kernel:addController(controlFactory:Create('Button', VariableSet()))");
    EXPECT_TRUE(kernel.PendingControllers().empty());
    RunScriptString("kernel:addController(Message('TestSpin'))");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ожидается IController или nil"), std::string::npos) << boxes[0].text;
    boxes.clear();

    // Never handed: it goes with the script's handle.
    Run("local p = VariableSet() p:setFloat('Speed', 1) Unclaimed = controlFactory:Create('TestSpin', p)");
    EXPECT_EQ(spinsAlive, 1);
    Run("Unclaimed = nil collectgarbage() collectgarbage()");
    EXPECT_EQ(spinsAlive, 0);

    // Handed: the manager owns it; a second hand-over is a script error,
    // and the handle outlives the controller harmlessly.
    Run("local p = VariableSet() p:setFloat('Speed', 1) C = controlFactory:Create('TestSpin', p) kernel:addController(C)");
    RunScriptString("kernel:addController(C)");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("контроллер уже передан"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(kernel.PendingControllers().size(), 1u);
    kernel.FlushPending();
    kernel.KillController("TestSpin");
    kernel.Update(0);
    EXPECT_EQ(spinsAlive, 0);
    Run("C = nil collectgarbage()");

    // Missing parameters: the creator's exception is a script error.
    boxes.clear();
    RunScriptString("controlFactory:Create('TestSpin', VariableSet())");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("bad_get"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(spinsAlive, 0);
}

// A weak reference to an object that scripts may hold.
struct Token : ScriptReferable {
    int value = 5;
};

TEST(ScriptRef, GoesDeadWithItsObjectAndNotWithACopy)
{
    auto object = std::make_unique<Token>();
    ScriptRef<Token> ref(object.get());
    EXPECT_EQ(ref.Get().value, 5);
    {
        Token copy(*object);
        ScriptRef<Token> copyRef(&copy);
        EXPECT_TRUE(copyRef.IsAlive());
    }
    EXPECT_TRUE(ref.IsAlive());
    object.reset();
    EXPECT_FALSE(ref.IsAlive());
    EXPECT_EQ(ref.Pointer(), nullptr);
    EXPECT_THROW(ref.Get(), ScriptError);
    EXPECT_FALSE(ScriptRef<Token>().IsAlive());
}

}  // namespace
