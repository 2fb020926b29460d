// Scripts start the transitions by type name; a transition refused for a
// missing parameter reaches the script as a reported error, never a stop.
#include "TransitionFixture.h"

#include "engine/GUIManager.h"
#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
#include "platform/MessageBox.h"

namespace transition_test {
namespace {

// Runs Lua snippets that create a Fader and pass it to the global kernel, not to the fixture's own
// manager. Script errors are caught through the message box hook, which stores each text in boxes.
class TransitionScriptTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        platform::SetMessageBoxHook([this](const std::string&, const std::string& text) { boxes.push_back(text); });
        CreateLuaState();
        RegisterScriptBindings();
        AddLayer("Options", {"box"});
        screen.pushLayer(GUI.getLayer("Options"));
    }
    void TearDown() override
    {
        // The accepted fade is still pending in the kernel, which outlives the test. It is flushed
        // in, killed by name and cleared by an update of no time, before the base TearDown drops
        // the layers it works on.
        kernel.FlushPending();
        kernel.KillController("Fader varset");
        kernel.Update(0);
        CloseLuaState();
        TransitionFixture::TearDown();
    }

    std::vector<std::string> boxes;
};

TEST_F(TransitionScriptTest, AFadeWithoutItsWidgetIsAScriptError)
{
    RunScriptString("local p = VariableSet() p:setColor('To', Color(0, 0, 0, 0)) "
                    "kernel:addController(controlFactory:Create('Fader', p)) Reached = true");
    // An ASSERT, because the next line reads boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Fader: нет параметра 'Widget'"), std::string::npos) << boxes[0];
    EXPECT_TRUE(kernel.PendingControllers().empty());
    EXPECT_EQ(ActiveNames(), "box") << "the refused fade took nothing away";

    boxes.clear();
    RunScriptString("local p = VariableSet() p:setColor('To', Color(0, 0, 0, 0)) "
                    "p:setWidget('Widget', GUI:getLayer('Options'):getWidget('box')) "
                    "kernel:addController(controlFactory:Create('Fader', p))");
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(kernel.PendingControllers().size(), 1u);
    // The mouse is taken away while the fade is still pending, before its first update.
    EXPECT_EQ(ActiveNames(), "");
}

}  // namespace
}  // namespace transition_test
