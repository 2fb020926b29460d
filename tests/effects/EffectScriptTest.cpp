// Scripts attach effects to widgets by name and get a handle back; a name
// that is not loaded is reported and still answers an effect, and a widget
// that is gone is a script error.
#include <lua.hpp>

#include "EffectTestSupport.h"
#include "engine/Layer.h"
#include "engine/LuaBridge.h"
#include "engine/ScriptBindings.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"

namespace {

class EffectScriptTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        CreateLuaState();
        RegisterScriptBindings();
        layer = std::make_unique<Layer>("Menu");
        layer->AddWidget(new Widget("Star", Rect(10, 10, 20, 20)));
        SetScriptLayerLookup([this](const std::string& name) { return name == "Menu" ? layer.get() : nullptr; });
    }
    void TearDown() override
    {
        SetScriptLayerLookup(nullptr);
        CloseLuaState();
        layer.reset();
        EffectTest::TearDown();
    }

    bool GlobalIsTrue(const char* name)
    {
        lua_State* L = LuaState();
        lua_getglobal(L, name);
        const bool value = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return value;
    }

    std::unique_ptr<Layer> layer;
};

}  // namespace

TEST_F(EffectScriptTest, ScriptsAttachEffectsToWidgets)
{
    RunScriptString(
        "star = GUI:getLayer('Menu'):getWidget('Star')\n"
        "glow = star:AddEffect('Loop')\n"
        "none = star:AddEffect('NoSuch')\n"
        "handles = glow ~= nil and none ~= nil\n");
    ASSERT_EQ(boxes.size(), 1u) << boxes.back();
    EXPECT_EQ(boxes[0], "Эффект не найден|Эффект NoSuch не найден!");
    EXPECT_TRUE(GlobalIsTrue("handles"));

    const auto& list = dynamic_cast<EffectList&>(*layer->getWidget("Star")->effects);
    ASSERT_EQ(list.Size(), 2u);
    EXPECT_EQ(list.Records()[0]->effect->name, "Loop");
    EXPECT_TRUE(list.Records()[1]->effect->emitters.empty());
    EXPECT_EQ(effectObserver.Count(), 2u);

    // Gone with its widget; the script's handles to it stay harmless.
    layer->RemoveWidget("Star");
    effectObserver.Update(0);
    EXPECT_EQ(effectObserver.Count(), 0u);
    RunScriptString("star:AddEffect('Loop')");
    EXPECT_EQ(boxes.size(), 2u) << "a widget that is gone";
    RunScriptString("kept = glow");
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(effectObserver.Count(), 0u);
}
