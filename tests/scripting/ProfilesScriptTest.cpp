// The players' screen and its options (data/menus.lua): a name that a
// player has already, in the same letters or in others, is told by the
// fairy and leaves the box empty for the next name; a window that comes
// over the fairy's bubble closes it; the full-screen box and the stored
// option keep to the mode the window has, after a switch that the display
// refuses too.
#include <algorithm>
#include <memory>
#include <string>

#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "foundation/RenderDevice.h"
#include "platform/Window.h"
#include "progress/GameInfo.h"
#include "tests/scripting/ScriptTestSupport.h"
#include "tests/support/GlTestWindow.h"
#include "widgets/Text.h"

namespace {

// A check box that answers its state and shows what it is set to.
class Box : public Widget {
public:
    using Widget::Widget;
    void AcceptMessage(const Message& message) override
    {
        if (message.is("SetState"))
            state = message.data;
    }
    Message QueryState(const Message& message) override
    {
        return message.is("GetState") ? Message(name, state) : Message();
    }
    std::string state = "0";
};

class ProfilesScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        layers_ = std::make_unique<ScriptLayers>();
        profiles_ = layers_->Add("Profiles");
        profiles_->AddWidget(nameBox_ = new EditBox("NewName", nullptr));
        hint_ = layers_->Add("Hint");
        hint_->AddWidget(bubble_ = new Told("Hint"));
        layers_->Add("ContinueGame")->AddWidget(new Told("ContinueGameConfirm"));
        Layer* options = layers_->Add("Options");
        for (const char* name : {"Caption", "MusicVolume", "SoundVolume", "CustomCursor"})
            options->AddWidget(new Told(name));
        options->AddWidget(fullScreen_ = new Box("FullScreen"));
        for (const char* script : {"menus", "savedgame"})
            ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/" + script + ".lua")) << script;
        // The list, the greeting, the samples, the player file, the pictures
        // and the slide are not here: what is played, saved and slid in is
        // written down.
        Run("function GreetPlayer() end function FillPlayerList() end "
            "function UploadResourceGroup(name) end function ReleaseResourceGroup(name) end "
            "Played = '' Sound = { PlaySample = function(self, name) Played = Played .. name .. ';' end, "
            "  SetMusicVolume = function() end, SetSoundVolume = function() end } "
            "Saved = 0 function SavePlayers() Saved = Saved + 1 end "
            "Slides = '' controlFactory = { Create = function(self, kind) Slides = Slides .. kind .. ';' end } "
            "kernel = { addController = function() end }");
        screen.pushLayer(profiles_);
    }

    void TearDown() override
    {
        for (const char* name : {"Маша", "Ёлка", "Елка", "ёЛКАЕлка", "Eve"})
            gameInfo.DeletePlayer(name);
        screen.Forget();
        messageManager.ClearAll();
        layers_.reset();
        ScriptTest::TearDown();
    }

    // The name typed into the box, key by key, as the players' screen gets it.
    void Type(const std::string& name)
    {
        for (unsigned char c : name)
            nameBox_->AcceptMessage(Message("KeyPress", std::to_string(int(c))));
    }

    // A press that the top layer's script answers.
    void Press(const std::string& button)
    {
        messageManager.putMessage(Message(button, "press"));
        screen.ProcessMessages();
    }

    int HintLayers() const
    {
        int n = screen.getMainLayer() == hint_;
        n += int(std::count(screen.getStack().begin(), screen.getStack().end(), hint_));
        return n;
    }

    std::unique_ptr<ScriptLayers> layers_;
    Layer* profiles_ = nullptr;
    Layer* hint_ = nullptr;
    EditBox* nameBox_ = nullptr;
    Told* bubble_ = nullptr;  // the fairy's
    Box* fullScreen_ = nullptr;
};

// Names that a player has already, as typed and in other letters: the fairy
// says so, the box is empty again and the next name typed is a name of its
// own.
TEST_F(ProfilesScript, ANameAPlayerHasInAnyLettersIsToldAndLeavesTheBoxEmpty)
{
    ASSERT_TRUE(gameInfo.AddNewPlayer("Маша"));
    ASSERT_TRUE(gameInfo.AddNewPlayer("Ёлка"));
    const int players = gameInfo.getNumberOfPlayers();
    const struct {
        const char* typed;
        const char* letters;
    } names[] = {{"Маша", "the same"}, {"маша", "small"}, {"МАША", "capitals"}, {"ёЛКА", "the others"}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.letters);
        bubble_->told.clear();
        Run("Played = ''");
        Type(n.typed);
        Press("Create");
        EXPECT_EQ(gameInfo.getNumberOfPlayers(), players);
        EXPECT_EQ(nameBox_->entered, "") << "the refused name stays in the box";
        EXPECT_TRUE(bubble_->last.is("Show") && bubble_->last.data == "NameTaken") << bubble_->told;
        EXPECT_EQ(HintLayers(), 1) << "the bubble's layer stands on the screen once";
        EXPECT_EQ(Eval("Played"), "DialogWindow;");
        EXPECT_EQ(Eval("Saved"), "0");
    }
    Type("Елка");
    Press("Create");
    EXPECT_TRUE(gameInfo.isPlayerExist("Елка"));
    EXPECT_FALSE(gameInfo.isPlayerExist("ёЛКАЕлка"));
    EXPECT_EQ(gameInfo.getName(), "Елка");
    EXPECT_EQ(nameBox_->entered, "");
}

// The welcome over the players' screen, on its way out after a press beside
// it that reached Play or Options: the window that comes next closes it and
// its layer at once, instead of standing over it half faded.
TEST_F(ProfilesScript, AWindowThatComesOverTheWelcomeClosesIt)
{
    ASSERT_TRUE(gameInfo.AddNewPlayer("Eve"));
    gameInfo.setSavedInfo(1);
    Run("function SelectedPlayer() return 'Eve' end");
    const struct {
        const char* button;
        const char* comes;  // what comes over the players' screen
    } cases[] = {{"Play", "ContinueGame"}, {"Options", "FadePushSlider;"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        screen.Forget();
        screen.pushLayer(profiles_);
        Run("SayWelcome('WelcomeBack') Slides = ''");
        ASSERT_EQ(screen.getMainLayer(), hint_);
        bubble_->told.clear();
        // The press beside the bubble hid it; the button's press comes to
        // the bubble's layer, which is on top.
        Press(c.button);
        EXPECT_EQ(HintLayers(), 0);
        EXPECT_NE(bubble_->told.find("Reset;"), std::string::npos) << bubble_->told;
        if (std::string(c.button) == "Play")
            EXPECT_EQ(screen.getMainLayerName(), c.comes);
        else
            EXPECT_EQ(Eval("Slides"), c.comes);
    }
}

// The screen mode in the options: a switch that the display refuses leaves
// the window as it was, and the box and the stored option say that mode;
// asked again, the switch is made and stored. A stored full screen that
// the window does not have (a start that the display refused) is shown as
// the window is: windowed.
TEST_F(ProfilesScript, TheFullScreenBoxAndOptionKeepToWhatTheWindowHas)
{
    platform::Window* window = test_support::OpenTestWindow("Quarvel options test");
    if (!window)
        GTEST_SKIP() << "no display";
    ASSERT_NE(test_support::CreateWindowDevice(window), nullptr);
    ASSERT_TRUE(renderDevice.IsWindowed());
    gameInfo.setFullScreen(true);
    Run("ShowCurrentOptions()");
    EXPECT_EQ(fullScreen_->state, "0") << "the box shows full screen in a window";

    const struct {
        const char* box;  // what the player made of the box
        bool refused;
        bool fullScreen;  // the window, the box and the option after it
    } steps[] = {
        {"1", true, false},
        {"1", false, true},
        {"0", true, true},
        {"0", false, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string("box ") + s.box + (s.refused ? ", refused" : ", made"));
        platform::SetDisplaySwitchHook([&s](bool, std::string& reason) {
            reason = "no mode for it";
            return !s.refused;
        });
        fullScreen_->state = s.box;
        Run("OnOptions(Message('FullScreen', 'Change'))");
        platform::SetDisplaySwitchHook(nullptr);
        EXPECT_EQ(window->IsFullScreen(), s.fullScreen);
        EXPECT_EQ(fullScreen_->state, s.fullScreen ? "1" : "0");
        EXPECT_EQ(gameInfo.isFullScreen(), s.fullScreen);
    }
    gameInfo.setFullScreen(false);
    renderDevice.Release();
    test_support::CloseTestWindow(window);
}

}  // namespace
