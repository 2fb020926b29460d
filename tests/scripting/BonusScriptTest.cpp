// The sample game's start of a differences level (data/bonus.lua): which
// messages each card's start hands the screen, the first card's help marks
// among them.
#include <map>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

class BonusScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        layers_->Add("BonusLevel", false)->AddWidget(level_ = new Told("BonusLevel"));
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/bonus.lua"));
        Run("function UploadResourceGroup(name) end");
    }

    void TearDown() override
    {
        screen.Clear();
        messageManager.ClearAll();
        layers_.reset();
        ScriptTest::TearDown();
    }

    std::unique_ptr<ScriptLayers> layers_;
    Told* level_ = nullptr;
};

TEST_F(BonusScript, EachCardStartsWithItsOwnHelp)
{
    const struct {
        int card;
        const char* told;
    } cases[] = {
        // The first card's help marks a difference in each picture.
        {0, "Init;StartLevel;FirstDiff;SecondDiff;"},
        {1, "Init;StartLevel;FaerieBonusLevelProgress;"},
        {2, "Init;StartLevel;"},
        {4, "Init;StartLevel;FaerieBonusLevelStart;"},
        {15, "Init;StartLevel;"},
    };
    for (const auto& c : cases) {
        level_->told.clear();
        Run("StartBonusLevel(" + std::to_string(c.card) + ")");
        EXPECT_EQ(level_->told, c.told) << c.card;
    }
}

}  // namespace
