// The sample game's way back into a differences card left in the middle
// (data/mainmenu.lua, data/bonus.lua): the menu's start moves the saved game
// to the shelf, and the zoom's end still leads back into the card with its
// finds, over its open book.
#include <memory>
#include <string>

#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "progress/GameInfo.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

class CardContinueScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        layers_->Add("MainMenu", false)->AddWidget(menu_ = new Told("MainMenu"));
        layers_->Add("BooksLayer", false)->AddWidget(books_ = new Told("Books"));
        layers_->Add("BonusLevel", false)->AddWidget(level_ = new Told("BonusLevel"));
        Run("function LoadResource(name) end function LoadParticles(name) end function LoadEffects(name) end");
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/bonus.lua"));
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/mainmenu.lua"));
        Run("function UploadResourceGroup(name) end");
        gameInfo.AddNewPlayer("Carded");
    }

    void TearDown() override
    {
        gameInfo.DeletePlayer("Carded");
        screen.Clear();
        messageManager.ClearAll();
        layers_.reset();
        ScriptTest::TearDown();
    }

    std::string Top() const { return screen.getMainLayer() ? screen.getMainLayer()->name : ""; }

    std::unique_ptr<ScriptLayers> layers_;
    Told* menu_ = nullptr;
    Told* books_ = nullptr;
    Told* level_ = nullptr;
};

TEST_F(CardContinueScript, TheMenusStartLeadsBackIntoACardLeftInTheMiddle)
{
    const struct {
        int savedInfo;
        const char* top;
        const char* levelTold;
    } cases[] = {
        {3, "BonusLevel", "Init;LoadState;"},
        {2, "BooksLayer", ""},
        {1, "BooksLayer", ""},
    };
    for (const auto& c : cases) {
        screen.Clear();
        Run("Screen:pushLayer(GUI:getLayer('MainMenu'))");
        books_->told.clear();
        level_->told.clear();
        gameInfo.setSavedInfo(c.savedInfo);
        Run("StartGameFromMenu()");
        EXPECT_EQ(books_->told, "Init;InitViewFromMainMenu;") << c.savedInfo;
        // The menu's start has the saved game on the shelf while it zooms.
        gameInfo.setSavedInfo(2);
        Run("EnterShelf()");
        EXPECT_EQ(Top(), c.top) << c.savedInfo;
        EXPECT_EQ(level_->told, c.levelTold) << c.savedInfo;
    }
}

}  // namespace
