// A menu built from a layer file alone: each button type placed by its
// element, mouse events through the active widgets, and the layer's script
// reacting to the messages the buttons post.
#include <unistd.h>

#include <climits>

#include <lua.hpp>

#include "ButtonFixture.h"
#include "engine/ActiveWidgets.h"
#include "engine/Layer.h"
#include "engine/LuaBridge.h"
#include "engine/Screen.h"
#include "engine/ScriptBindings.h"
#include "widgets/Button.h"
#include "widgets/CheckBox.h"
#include "widgets/RoundButton.h"

namespace {

class LayerFileTest : public ButtonFixture {
protected:
    void SetUp() override
    {
        ButtonFixture::SetUp();
        AddTexture("n", 40, 20, 10);
        for (const char* id : {"a", "p", "d"})
            AddTexture(id, 40, 20);
        AddTexture("core", 64, 64);
        CreateLuaState();
        RegisterScriptBindings();
        ASSERT_NE(::getcwd(savedFolder, sizeof savedFolder), nullptr);
        ASSERT_EQ(::chdir(QV_TEST_DATA "/buttons"), 0);
    }
    void TearDown() override
    {
        SetScriptCallHook([](const std::string&, const Message*) {});
        screen.Clear();
        SetScriptCallHook(nullptr);
        activeWidgets.Clear();
        GUI.Clear();
        CloseLuaState();
        ASSERT_EQ(::chdir(savedFolder), 0);
        ButtonFixture::TearDown();
    }
    std::string Global(const char* name)
    {
        lua_State* L = LuaState();
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        std::string result = text ? text : "";
        lua_pop(L, 1);
        return result;
    }
    void Click(const Point& p)
    {
        activeWidgets.MouseMove(p);
        activeWidgets.MouseDown(p);
        activeWidgets.MouseUp(p);
        screen.ProcessMessages();
    }
    char savedFolder[PATH_MAX] = {};
};

TEST_F(LayerFileTest, AScriptReactsToTheButtonsOfItsMenu)
{
    GUI.LoadLayers("Menu.xml");
    Layer* menu = GUI.getLayer("Menu");
    ASSERT_NE(menu, nullptr);
    screen.pushLayer(menu);
    auto* play = dynamic_cast<Button*>(menu->getWidget("Play"));
    auto* quit = dynamic_cast<OldButton*>(menu->getWidget("Quit"));
    auto* sound = dynamic_cast<CheckBox*>(menu->getWidget("Sound"));
    auto* ball = dynamic_cast<RoundButton*>(menu->getWidget("Ball"));
    ASSERT_TRUE(play && quit && sound && ball);
    EXPECT_TRUE(sound->on);

    Click(Point(120, 110));  // Play: its "press" turns Quit off
    EXPECT_FALSE(quit->enabled);
    Click(Point(320, 110));  // Quit, disabled: "press" only
    Click(Point(110, 310));  // Sound: toggled off
    Click(Point(532, 132));  // Ball: the script switches Sound back on
    // Each click's messages reach the handler newest first.
    EXPECT_EQ(Global("Received"), "Play:press;Play:down;Quit:press;Sound:Change;Ball:press;Ball:down;");
    EXPECT_EQ(Global("SoundState"), "1");
    EXPECT_TRUE(sound->on);

    // Every type draws through the layer.
    rec->draws.clear();
    screen.RenderFrame();
    EXPECT_GE(rec->draws.size(), 5u);
}

}  // namespace
