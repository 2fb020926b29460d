// The sample game's ways back into a game left in the middle: the
// continue-game question (data/savedgame.lua) asks only a player whose level
// (a match-3 level, a differences card or a hidden-object level) was left in
// the middle, each of its buttons leads where it says, and Continue goes
// through the message that the game information posts; the menu's start
// (data/mainmenu.lua, data/bonus.lua) zooms into the shelf, and the zoom's
// end leads back into a card left in the middle with its finds, over its
// open book.
#include <memory>
#include <string>

#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "progress/GameInfo.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

class SavedGameScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        layers_->Add("Profiles");
        layers_->Add("ContinueGame")->AddWidget(question_ = new Told("ContinueGameConfirm"));
        layers_->Add("MainMenu", false)->AddWidget(menu_ = new Told("MainMenu"));
        layers_->Add("BooksLayer", false)->AddWidget(books_ = new Told("Books"));
        layers_->Add("BonusLevel", false)->AddWidget(level_ = new Told("BonusLevel"));
        Run("function LoadResource(name) end function LoadParticles(name) end function LoadEffects(name) end");
        for (const char* script : {"savedgame", "bonus", "mainmenu"})
            ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/" + script + ".lua")) << script;
        // The menu's script reads its texts from the game's folder, which a
        // test does not run in: that box is no fault of the ways back.
        boxes.clear();
        // Where the question's buttons lead, written down (the menu's start
        // goes its own way, through the shelf); a cleared screen tells the
        // script.
        Run("function UploadResourceGroup(name) end "
            "function OnProfiles(m) end function ResetFadeScreens() end "
            "function ShowMainMenu() Went = 'main menu' end "
            "function ShowSavedLevel() Went = 'saved level' end "
            "function ContinueISpyLevel() Went = 'saved hidden-object level' end "
            "function ContinueBonusLevelFromPlayers() Went = 'saved card' end");
        gameInfo.AddNewPlayer("Saved");
    }

    void TearDown() override
    {
        gameInfo.DeletePlayer("Saved");
        screen.Clear();
        messageManager.ClearAll();
        layers_.reset();
        ScriptTest::TearDown();
    }

    std::string Top() const { return screen.getMainLayer() ? screen.getMainLayer()->name : ""; }

    std::unique_ptr<ScriptLayers> layers_;
    Told* question_ = nullptr;
    Told* menu_ = nullptr;
    Told* books_ = nullptr;
    Told* level_ = nullptr;
};

TEST_F(SavedGameScript, OnlyALevelLeftInTheMiddleIsOffered)
{
    for (int savedInfo : {0, 2}) {
        screen.Clear();
        Run("Screen:pushLayer(GUI:getLayer('Profiles'))");
        gameInfo.setSavedInfo(savedInfo);
        EXPECT_EQ(Eval("AskContinueSavedGame()"), "false") << savedInfo;
        EXPECT_EQ(Top(), "Profiles") << savedInfo;
    }
    EXPECT_EQ(question_->told, "");
}

TEST_F(SavedGameScript, EachButtonLeadsWhereItSays)
{
    // A match-3 level (SavedInfo 1), a differences card (3) or a
    // hidden-object level (4) left in the middle. A new game gives the card
    // up (the menu's start would lead back into it): the saved game is on
    // the shelf.
    const struct {
        int savedInfo;
        const char* button;
        const char* went;
        int savedAfter;
    } cases[] = {
        {1, "Cancel", "nil", 1},
        {1, "StartNewGame", "main menu", 1},
        {1, "Continue", "saved level", 1},
        {3, "Cancel", "nil", 3},
        {3, "StartNewGame", "main menu", 2},
        {3, "Continue", "saved card", 3},
        {4, "Cancel", "nil", 4},
        {4, "StartNewGame", "main menu", 4},
        {4, "Continue", "saved hidden-object level", 4},
    };
    for (const auto& c : cases) {
        screen.Clear();
        Run("Went = nil Screen:pushLayer(GUI:getLayer('Profiles'))");
        gameInfo.setSavedInfo(c.savedInfo);
        question_->told.clear();
        EXPECT_EQ(Eval("AskContinueSavedGame()"), "true") << c.button;
        EXPECT_EQ(Top(), "ContinueGame") << c.button;
        EXPECT_EQ(question_->told, "UpdateView;") << "its lines are made anew before it shows";

        // Continue's press has the game information post the message that
        // the question answers; the layer takes it in the same dispatch.
        messageManager.putMessage(Message(c.button, "press"));
        screen.ProcessMessages();
        EXPECT_EQ(Top(), "Profiles") << c.button;
        EXPECT_EQ(Eval("Went"), c.went) << c.button;
        EXPECT_EQ(gameInfo.getSavedInfo(), c.savedAfter) << c.savedInfo << " " << c.button;
        EXPECT_TRUE(boxes.empty()) << boxes.back().text;
    }
}

TEST_F(SavedGameScript, TheMenusStartLeadsBackIntoACardLeftInTheMiddle)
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
        // The menu's start has the saved game on the shelf while it zooms,
        // unless it is a card, which goes on where the zoom ends.
        if (c.savedInfo != 3)
            gameInfo.setSavedInfo(2);
        Run("EnterShelf()");
        EXPECT_EQ(Top(), c.top) << c.savedInfo;
        EXPECT_EQ(level_->told, c.levelTold) << c.savedInfo;
    }
}

}  // namespace
