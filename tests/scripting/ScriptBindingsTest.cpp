// The script interface as scripts use it: value classes, messages and
// variable sets, the message queue, the free functions and the globals.
#include <luabind/luabind.hpp>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/GUIManager.h"
#include "engine/ParticleLibrary.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "engine/MessageManager.h"
#include "foundation/Message.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/GlTestWindow.h"

namespace {

// Runs small Lua snippets against the bound engine interface and checks the results from C++. Eval
// turns a script expression into text for comparison, while Capture hands a whole VariableSet over
// to `captured`, so that colours and points can be compared as C++ values. Other tests look
// straight at the engine's global objects, such as the message queues, the render device, the
// particle library and the log, after a script has acted on them. Since those globals and
// `captured` are shared by the tests, what a test changes is cleared or put back around it.
VariableSet captured;
void Capture(const VariableSet& set)
{
    // Assignment gives the test its own set, still readable once the script's local one has been
    // collected.
    captured = set;
}

class ScriptBindingsTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // A module without a name registers into Lua's global table, so scripts call Capture
        // directly. It is registered again for each test, in whatever state LuaState() returns
        // then.
        luabind::module(LuaState())[luabind::def("Capture", &Capture)];
        // Without this, a value captured by an earlier test could satisfy a check in this one.
        captured.Clear();
    }
    void TearDown() override
    {
        messageManager.ClearAll();
        ScriptTest::TearDown();
    }
};

// Components lose their fraction towards zero and then wrap to a byte: 256 becomes 0, -1 becomes
// 255, 300 becomes 300 - 256 = 44, and -0.5 becomes 0 rather than 255. A colour given without
// alpha is opaque.
TEST_F(ScriptBindingsTest, ColorsAndPointsKeepTruncatedNumbers)
{
    const struct {
        const char* color;
        Color expected;
    } colors[] = {
        {"Color(255, 0, 0)", Color(255, 0, 0, 255)},
        {"Color(1, 2, 3, 4)", Color(1, 2, 3, 4)},
        {"Color(256, -1, 0, 0)", Color(0, 255, 0, 0)},
        {"Color(1.9, 2.5, -0.5, 300)", Color(1, 2, 0, 44)},
    };
    for (const auto& c : colors) {
        SCOPED_TRACE(c.color);
        Run(std::string("local v = VariableSet() v:setColor('c', ") + c.color + ") Capture(v)");
        EXPECT_EQ(captured.getColor("c"), c.expected);
    }
    const struct {
        const char* point;
        // Truncation goes towards zero for negative numbers too: -1.9 gives -1, where rounding
        // down would give -2.
        Point expected;
    } points[] = {
        {"Point(1.9, -1.9)", Point(1, -1)},
        {"Point(-800, 600)", Point(-800, 600)},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.point);
        Run(std::string("local v = VariableSet() v:setPoint('p', ") + p.point + ") Capture(v)");
        EXPECT_EQ(captured.getPoint("p"), p.expected);
    }
}

TEST_F(ScriptBindingsTest, ValuesMessagesAndFunctionsAnswerScripts)
{
    GUI.strings["Title"] = "Quarvel";
    // Three keys make two sectors, 0 to 10 and 10 to 20. The end of sector 0 is therefore 10, the
    // end of the whole spline is 20, and a sector that does not exist, such as 5, reads as 0.
    Run("s = Spline() s:addKey(0) s:addKey(10) s:addKey(20) s:CalculateGradient(false)");
    // The edge cases matter most here. getPeriod keeps the sign of its first argument, so -7 by 3
    // gives -1, and a zero period returns the value unchanged instead of dividing. lerp clamps its
    // factor: 1.5 stops at 4 and -1 at 2. An unknown string name gives empty text.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"s:getSectors()", "2"},
        {"s:getFrame(0, 1)", "10"},
        {"s:getGlobalFrame(1)", "20"},
        {"s:getGradient(0, 0)", "10"},
        {"s:getFrame(5, 0.5)", "0"},
        {"Message('a'):is('a')", "true"},
        {"Message('a'):is('b')", "false"},
        {"Message('a', 'b'):is('a', 'b')", "true"},
        {"Message('a', 'b'):is('a', 'c')", "false"},
        {"Message('a', 'b'):getData()", "b"},
        {"Message('a', 5.9):getIntegerParam()", "5"},
        {"Message('a', 'b', -3.7):getIntegerParam()", "-3"},
        {"Message('a', 'b', -3.7):getData()", "b"},
        {"getPeriod(7, 3)", "1"},
        {"getPeriod(-7, 3)", "-1"},
        {"getPeriod(5, 0)", "5"},
        {"lerp(2, 4, 1.5)", "4"},
        {"lerp(2, 4, -1)", "2"},
        {"lerp(2, 4, 0.5)", "3"},
        {"ease(0, 0.2, 0.2)", "0"},
        {"ease(1, 0.2, 0.2)", "1"},
        {"getGlobalString('Title')", "Quarvel"},
        {"getGlobalString('Missing')", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptBindingsTest, VariableSetsHoldEveryKind)
{
    // `Read` is global because the Evals below run as separate chunks, where the local `v` is out
    // of reach. The key 'none' is never set: reading it as a bool gives false, not an error.
    Run("local v = VariableSet() v:setBool('b', true) v:setInt('i', -7.9) v:setFloat('f', 0.25) "
        "v:setString('s', 'text') v:setColor('c', Color(1, 2, 3)) v:setPoint('p', Point(4, 5)) "
        "Read = { v:getBool('b'), v:getInt('i'), v:getFloat('f'), v:getString('s'), v:getBool('none') } "
        "Capture(v)");
    EXPECT_EQ(Eval("Read[1]"), "true");
    EXPECT_EQ(Eval("Read[2]"), "-7");
    EXPECT_EQ(Eval("Read[3]"), "0.25");
    EXPECT_EQ(Eval("Read[4]"), "text");
    EXPECT_EQ(Eval("Read[5]"), "false");
    EXPECT_EQ(captured.getColor("c"), Color(1, 2, 3, 255));
    EXPECT_EQ(captured.getPoint("p"), Point(4, 5));
}

TEST_F(ScriptBindingsTest, AMessagesSetIsItsOwnAndOutlivesNothing)
{
    // Each getVariables() call must reach the message's own set; were it to return a copy, the 4
    // written here would be lost before the next line reads it.
    Run("m = Message('a') m:getVariables():setInt('n', 4)");
    EXPECT_EQ(Eval("m:getVariables():getInt('n')"), "4");
    // The set keeps its message alive after the script dropped the message.
    Run("v = Message('gone'):getVariables() collectgarbage() collectgarbage() v:setInt('n', 1)");
    EXPECT_EQ(Eval("v:getInt('n')"), "1");
}

TEST_F(ScriptBindingsTest, QueuedMessagesAreCopies)
{
    // The message is changed after it was queued, so 'late' would show up in the queue if the
    // queue shared the script's object. The 'post:' prefix sends the second message to the other
    // queue, which leaves one in the main queue.
    Run("m = Message('Play', 'press', 2) messageManager:putMessage(m) "
        "m:getVariables():setInt('late', 1) messageManager:putMessage(Message('post:Later'))");
    ASSERT_EQ(messageManager.MainQueue().size(), 1u);
    // This reference points into the queue, so it must not be used after the ClearAll below.
    const Message& queued = messageManager.MainQueue().front();
    EXPECT_TRUE(queued.is("Play", "press"));
    EXPECT_EQ(queued.intParam, 2);
    EXPECT_FALSE(queued.variables.Contains("late"));
    EXPECT_EQ(messageManager.PostQueue().size(), 1u);
    Run("messageManager:ClearAll()");
    EXPECT_TRUE(messageManager.MainQueue().empty());
    EXPECT_TRUE(messageManager.PostQueue().empty());
}

TEST_F(ScriptBindingsTest, TheGlobalsAreTheEngineObjects)
{
    // Script names of the globals, a method of each, and the free functions.
    const char* calls[] = {
        "getGlobalString",      "SetCustomCursor",      "ResetSplash",          "getPeriod",
        "ease",                 "lerp",                 "SetWindowedMode",      "SetFullscreenMode",
        "CloseApplication",     "ReleaseResource",      "ReleaseResourceGroup", "UploadResource",
        "UploadResourceGroup",  "LoadResource",         "LoadEffects",          "LoadParticles",
        "GUI.getLayer",         "GUI.LoadLayers",       "Screen.pushLayer",     "Screen.isLayerOnScreen",
        "Sound.PlaySample",     "Sound.DelayPlayTrack", "controlFactory.Create", "kernel.addController",
        "gameInfo.getName",     "gameInfo.PartnerButtonClick", "messageManager.putMessage",
    };
    // The dot only looks the method up and nothing is called, so even CloseApplication can be
    // checked. A missing name would give "nil" instead.
    for (const char* call : calls)
        EXPECT_EQ(Eval(std::string("type(") + call + ")"), "function") << call;
    EXPECT_EQ(Eval("Screen:isLayerOnScreen('Nowhere')"), "false");
    // The flag of PlayTrack changes nothing: both report the unknown track alike.
    RunScriptString("Sound:PlayTrack('none', false)");
    RunScriptString("Sound:PlayTrack('none', true)");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, boxes[1].text);
    boxes.clear();
    Run("gameInfo:setMusicVolume(40)");
    EXPECT_EQ(Eval("gameInfo:getMusicVolume()"), "40");
}

TEST_F(ScriptBindingsTest, DisplayModeSwitchesBothWays)
{
    // The mode belongs to the global device and outlasts this test, so it is put back at the end.
    const bool before = renderDevice.IsWindowed();
    Run("SetFullscreenMode()");
    EXPECT_FALSE(renderDevice.IsWindowed());
    // Asking for fullscreen while already in it must not upset the switch back.
    Run("SetFullscreenMode() SetWindowedMode()");
    EXPECT_TRUE(renderDevice.IsWindowed());
    renderDevice.SetWindowed(before);
}

// A switch that the display refuses leaves the game in the mode the window
// is really in and names the reason in the log; asked again, it is made.
TEST_F(ScriptBindingsTest, RefusedDisplaySwitchChangesNothingAndCanBeAskedAgain)
{
    platform::Window* window = test_support::OpenTestWindow("Quarvel display switch test");
    if (!window)
        GTEST_SKIP() << "no display";
    ASSERT_NE(test_support::CreateWindowDevice(window), nullptr);
    ASSERT_TRUE(renderDevice.IsWindowed());
    const std::string log = std::string(getenv("XDG_DATA_HOME")) + "/display-switch-log.htm";
    gameLog.WriteLogHeader(log, true);

    // The order matters: the first case ends in fullscreen, which is the state the second one
    // starts from.
    const struct {
        const char* call;
        bool windowedBefore;
        const char* logged;
    } cases[] = {
        {"SetFullscreenMode()", true, "Не удалось перейти в полноэкранный режим: no mode for it"},
        {"SetWindowedMode()", false, "Не удалось перейти в оконный режим: no mode for it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // Returning false refuses the switch, and the text put in `reason` is what the log line
        // must end with.
        platform::SetDisplaySwitchHook([](bool, std::string& reason) {
            reason = "no mode for it";
            return false;
        });
        Run(c.call);
        // The device's flag and the window's real state are checked separately, since a refused
        // switch could leave them disagreeing.
        EXPECT_EQ(renderDevice.IsWindowed(), c.windowedBefore);
        EXPECT_EQ(window->IsFullScreen(), !c.windowedBefore);
        // With the hook gone the same call has to succeed, which shows that the refusal was not
        // remembered.
        platform::SetDisplaySwitchHook(nullptr);
        Run(c.call);
        EXPECT_EQ(renderDevice.IsWindowed(), !c.windowedBefore);
        EXPECT_EQ(window->IsFullScreen(), c.windowedBefore);
    }
    gameLog.WriteLogHeader("", false);
    // The device was created on this window, so it is released before the window closes.
    renderDevice.Release();
    test_support::CloseTestWindow(window);

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    for (const auto& c : cases)
        EXPECT_NE(text.str().find(c.logged), std::string::npos) << text.str();
}

TEST_F(ScriptBindingsTest, ScriptsFillTheParticleLibrary)
{
    const std::string folder = QV_TEST_DATA "/particles/";
    // Starting empty makes the checks below prove that the scripts' loads filled the library.
    particleLibrary.Clear();
    RunScriptString("LoadParticles('" + folder + "particles.xml')");
    EXPECT_FALSE(particleLibrary.systems.empty());
    RunScriptString("LoadEffects('" + folder + "effects.xml')");
    EXPECT_FALSE(particleLibrary.effects.empty());
    particleLibrary.Clear();
}

TEST_F(ScriptBindingsTest, LoadResourceLogsItsTime)
{
    const std::string log = std::string(getenv("XDG_DATA_HOME")) + "/scripting-log.htm";
    gameLog.WriteLogHeader(log, true);
    // 200 ticks at 400 a second, however often the loader reads the counter.
    int reads = 0;
    // Only the first read gives 100 and later ones give 300, so the measured time is (300 - 100) /
    // 400 = 0.5 seconds.
    platform::SetCounterSource([&reads] { return reads++ == 0 ? uint64_t(100) : uint64_t(300); }, 400);
    const std::string file = QV_TEST_DATA "/scripting/NoResources.xml";
    Run("LoadResource('" + file + "')");
    // The source holds a reference to the local `reads`, so it must be removed before this test
    // returns.
    platform::SetCounterSource(nullptr, 0);
    gameLog.WriteLogHeader("", false);

    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("Loading " + file + " time = 0.5"), std::string::npos) << text.str();
}

}  // namespace
