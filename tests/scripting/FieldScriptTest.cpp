// The sample game's field screen script (data/field.lua): what it tells the
// field when a level starts, starts again or is continued, and what it
// tells the hint window once the cross-fade into the field has reset it.
#include <memory>
#include <string>

#include "tests/scripting/ScriptTestSupport.h"

namespace {

class FieldScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        layers_->Add("GameLayer")->AddWidget(field_ = new Told("GameField"));
        layers_->Add("Hint")->AddWidget(hint_ = new Told("Hint"));
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/field.lua"));
        // The other screens' scripts, and the cross-fade, as far as the
        // field's script reaches them.
        Run("function ChangeScreen(layer, shown, over, crossed) Crossed = crossed end "
            "function OnEditorMessage(m) return false end "
            "function HintWindow() return GUI:getLayer('Hint'):getWidget('Hint') end "
            "function ReleaseResourceGroup(group) end function UploadResourceGroup(group) end");
    }

    void TearDown() override
    {
        layers_.reset();
        ScriptTest::TearDown();
    }

    std::unique_ptr<ScriptLayers> layers_;
    Told* field_ = nullptr;
    Told* hint_ = nullptr;
};

// The energy's looping sound plays in every level: a level started from the
// shelf and one started again are told to play it; a continued one starts
// it itself with the restore.
TEST_F(FieldScript, EveryLevelStartPlaysTheEnergyTrack)
{
    const struct {
        const char* call;
        const char* told;
    } cases[] = {
        {"ShowLevel()", "StartLevel;PlayEnergyTrack;"},
        {"OnGameLayer(Message('RestartLevel'))", "RestartLevel;PlayEnergyTrack;"},
        {"ShowSavedLevel()", "StartSavedGame;"},
    };
    for (const auto& c : cases) {
        field_->told.clear();
        Run(c.call);
        EXPECT_EQ(field_->told, c.told) << c.call;
    }
}

// The cross-fade into the field resets the hint window; its handler gives
// the window the field's Menu button again, so that Menu can be pressed
// while a tip is open.
TEST_F(FieldScript, TheCrossIntoTheFieldGivesTheHintWindowTheMenuButton)
{
    Run("ShowLevel()");
    ASSERT_EQ(Eval("Crossed"), "OnLevelCrossed");
    Run("OnLevelCrossed()");
    ASSERT_EQ(hint_->told, "SetMenuButton;");
    VariableSet variables = hint_->last.getVariables();
    EXPECT_EQ(variables.getString("Layer"), "GameLayer");
    EXPECT_EQ(variables.getString("Widget"), "Menu");
}

}  // namespace
