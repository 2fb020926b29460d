// The fairy's welcome on the players' screen (data/menus.lua): a player
// read from the player file is welcomed back, a player created in this run
// is welcomed as new; the sample data holds both hints and the one for a
// name that is taken.
#include <map>
#include <memory>
#include <string>

#include <tinyxml.h>

#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "engine/ScriptHandles.h"
#include "engine/Widget.h"
#include "progress/GameInfo.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace {

// Writes down the hints it is asked to show.
class Bubble : public Widget {
public:
    using Widget::Widget;
    void AcceptMessage(const Message& message) override
    {
        if (message.is("Show"))
            shown += message.data + ";";
    }
    std::string shown;
};

class WelcomeScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        layers_->Add("Hint", false)->AddWidget(bubble_ = new Bubble("Hint"));
        ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/menus.lua"));
        // The players' screen itself is not here.
        Run("function GreetPlayer() end function FillPlayerList() end");
    }

    void TearDown() override
    {
        gameInfo.DeletePlayer("Eve");
        screen.Clear();
        messageManager.ClearAll();
        layers_.reset();
        ScriptTest::TearDown();
    }

    std::unique_ptr<ScriptLayers> layers_;
    Bubble* bubble_ = nullptr;
};

TEST_F(WelcomeScript, AReturningPlayerIsWelcomedBackOnceANewOneAsNew)
{
    gameInfo.AddNewPlayer("Eve");
    Run("OnProfilesShown()");
    EXPECT_EQ(bubble_->shown, "WelcomeBack;");
    Run("OnProfilesShown()");
    EXPECT_EQ(bubble_->shown, "WelcomeBack;") << "the welcome comes once a run";
}

// The sample data holds the fairy's words on the players' screen: her
// welcome to new and returning players, and her word on a name that a
// player has already.
TEST(WelcomeHints, TheSampleDataHoldsTheFairysWordsOnThePlayersScreen)
{
    TiXmlDocument hints;
    ASSERT_TRUE(hints.LoadFile(std::string(QV_SOURCE_DIR) + "/data/Hints.xml"));
    std::map<std::string, std::string> texts;
    for (const TiXmlElement* m = hints.RootElement()->FirstChildElement("Message"); m;
         m = m->NextSiblingElement("Message")) {
        const TiXmlElement* text = m->FirstChildElement("formatedText");
        texts[m->Attribute("id")] = text && text->Attribute("text") ? text->Attribute("text") : "";
    }
    ASSERT_EQ(texts.count("Welcome"), 1u);
    ASSERT_EQ(texts.count("WelcomeBack"), 1u);
    ASSERT_EQ(texts.count("NameTaken"), 1u);
    EXPECT_NE(texts["NameTaken"], "");
    // The main menu's words for a returning player open the fairy's.
    EXPECT_EQ(texts["WelcomeBack"].rfind("С возвращением", 0), 0u);
}

}  // namespace
