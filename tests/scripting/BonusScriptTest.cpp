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

class Told : public Widget {
public:
    using Widget::Widget;
    void AcceptMessage(const Message& message) override { told += message.name + ";"; }
    std::string told;
};

class BonusScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        SetScriptLayerLookup([this](const std::string& name) -> Layer* {
            auto it = layers_.find(name);
            return it == layers_.end() ? nullptr : it->second.get();
        });
        auto layer = std::make_unique<Layer>("BonusLevel");
        layer->AddWidget(level_ = new Told("BonusLevel"));
        layers_["BonusLevel"] = std::move(layer);
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/bonus.lua"));
        Run("function UploadResourceGroup(name) end");
    }

    void TearDown() override
    {
        screen.Clear();
        messageManager.ClearAll();
        SetScriptLayerLookup(nullptr);
        layers_.clear();
        ScriptTest::TearDown();
    }

    std::map<std::string, std::unique_ptr<Layer>> layers_;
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
