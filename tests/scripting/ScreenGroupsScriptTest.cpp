// The sample game's screen scripts (data/field.lua, books.lua, mainmenu.lua,
// menus.lua, savedgame.lua, info.lua) and the resource groups of the screens
// they change: a screen's pictures are uploaded when it comes and released
// when it goes. The groups are real entries of the resource manager (no
// render device: only whether the manager holds each one uploaded counts).
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "engine/MessageManager.h"
#include "engine/Screen.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "tests/scripting/ScriptTestSupport.h"

namespace fs = std::filesystem;

namespace {

class ScreenGroupsScript : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        oldCwd_ = fs::current_path();
        fs::current_path(fs::path(QV_SOURCE_DIR) / "data");
        resourceManager.Clear();
        for (const char* group : {"Field", "FieldStyles", "Fish", "Decorations", "BooksLayerRes", "Book1",
                                  "MainMenu", "MoreGames", "Options", "ContinueGame", "Profiles", "InfoBack",
                                  "PresentationTextures", "LoadScreen", "ISpy"}) {
            auto texture = std::make_unique<Texture>();
            texture->group = group;
            resourceManager.AddEntry(std::string("picture of ") + group, std::move(texture),
                                     std::string(QV_TEST_DATA) + "/gui/back.png", group);
        }

        layers_ = std::make_unique<ScriptLayers>();
        Add("GameLayer", {"GameField"});
        Add("Hint", {"Hint"});
        Add("MainMenu", {"MainMenu", "PartnerButton"});
        Add("MenuBlock", {});
        Add("MoreGames", {"MoreGames"});
        Add("BooksLayer", {"Books", "1_LevelStart"});
        Add("Profiles", {"Caption"});
        Add("Options", {"Caption", "MusicVolume", "SoundVolume", "FullScreen", "CustomCursor"});
        Add("ContinueGame", {"ContinueGameConfirm"});
        Add("Presentation", {"Presentation"});

        // What the scripts load at their start is not about groups.
        Run("function LoadResource(name) end function LoadParticles(name) end function LoadEffects(name) end "
            "function LoadFaerieAnimations(name) end function OnEditorMessage(m) return false end");
        ASSERT_TRUE(boxes.empty()) << boxes.front().text;
        for (const char* script : {"menus.lua", "mainmenu.lua", "field.lua", "books.lua", "savedgame.lua", "info.lua"})
            ASSERT_TRUE(RunScriptFile(std::string(QV_SOURCE_DIR) + "/data/" + script)) << script;
        // The transitions are written down, not run: a cross-fade's cross
        // handler and a slider's end handler are called by the test when the
        // screen would be black or the slide over.
        Run("local function Named(parameters, key) "
            "  local ok, name = pcall(function() return parameters:getString(key) end) "
            "  return ok and name or '' end "
            "Made = {} "
            "controlFactory = { Create = function(self, kind, parameters) "
            "  Made = { kind = kind, cross = Named(parameters, 'CrossHandler'), "
            "           ended = Named(parameters, 'EndHandler') } return kind end } "
            "kernel = { addController = function(self, controller) end } "
            "function Cross() if Made.cross ~= '' then _G[Made.cross]() end end "
            "function EndSlide() if Made.ended ~= '' then _G[Made.ended]() end end");
        gameInfo.AddNewPlayer("Grouped");
        gameInfo.setActivePlayer("Grouped");
    }

    void TearDown() override
    {
        gameInfo.DeletePlayer("Grouped");
        screen.Forget();
        messageManager.ClearAll();
        layers_.reset();
        resourceManager.Clear();
        fs::current_path(oldCwd_);
        ScriptTest::TearDown();
    }

    static bool Uploaded(const std::string& group)
    {
        const auto& table = resourceManager.Textures2D();
        auto it = table.find("picture of " + group);
        return it != table.end() && it->second.loaded;
    }

    static void UploadAll(std::initializer_list<const char*> groups)
    {
        for (const char* group : groups)
            resourceManager.UploadGroup(group);
    }

    Layer* LayerNamed(const std::string& name) { return named_.at(name); }

    // Leaves `way.layer` with its message; the screen is black once this
    // returns. `groups` are uploaded before and stay so until the cross.
    template <typename WayOut>
    void Leave(const WayOut& way, std::initializer_list<const char*> groups)
    {
        for (const char* group : groups)
            resourceManager.UploadGroup(group);
        Run("Made = {}");
        screen.Forget();
        screen.pushLayer(LayerNamed(way.layer));
        messageManager.putMessage(Message(way.message, way.data));
        screen.ProcessMessages();
        ASSERT_EQ(Eval("Made.kind"), "CrossFade");
        for (const char* group : groups)
            EXPECT_TRUE(Uploaded(group)) << group << " is drawn until the screen is black";
        Run("Cross()");
    }

    Layer* Add(const std::string& name, std::initializer_list<const char*> widgets)
    {
        Layer* layer = layers_->Add(name);
        for (const char* widget : widgets)
            layer->AddWidget(new Told(widget));
        return named_[name] = layer;
    }

    std::unique_ptr<ScriptLayers> layers_;
    std::map<std::string, Layer*> named_;
    fs::path oldCwd_;
};

// A screen left by a message its layer answers with a cross-fade; the
// groups are uploaded before and looked at once the screen was black.
struct WayOut {
    const char* way;
    const char* layer;
    const char* message;
    const char* data;  // "press" for a button
};

// Each way out of a level ends on the shelf or the main menu; while the
// screen is black the field, its styles, the fish and the decorations go.
TEST_F(ScreenGroupsScript, EveryWayOutOfTheLevelReleasesTheFieldsGroups)
{
    const WayOut ways[] = {
        {"a won level, to the shelf", "GameLayer", "CompleteLevelCrossToBooks", ""},
        {"the Menu button, to the main menu", "GameLayer", "Menu", "press"},
        {"the end of the game, to the main menu", "GameLayer", "ExitGame", ""},
    };
    for (const WayOut& w : ways) {
        SCOPED_TRACE(w.way);
        const auto groups = {"Field", "FieldStyles", "Fish", "Decorations"};
        Leave(w, groups);
        for (const char* group : groups)
            EXPECT_FALSE(Uploaded(group)) << group;
    }
}

// The main menu's cross releases what the screens it comes from drew: the
// shelf's books (uploaded again by the start before the zoom) and the
// information screens' shared pictures, the title's among them.
TEST_F(ScreenGroupsScript, TheWayBackToTheMenuReleasesTheShelfAndTheInformationScreens)
{
    const WayOut ways[] = {
        {"the shelf's back button", "BooksLayer", "1_BackToMenu", "press"},
        {"the presentation's end", "Presentation", "ClosePresentation", ""},
    };
    for (const WayOut& w : ways) {
        SCOPED_TRACE(w.way);
        const auto groups = {"BooksLayerRes", "Book1", "InfoBack", "PresentationTextures", "LoadScreen", "ISpy"};
        Leave(w, groups);
        EXPECT_EQ(Eval("Made.cross"), "OnMainMenuCrossed");
        for (const char* group : groups)
            EXPECT_FALSE(Uploaded(group)) << group;
    }
}

// Windows pushed over a screen, not crossed to: each brings its pictures
// before it shows and lets them go once it has gone.
TEST_F(ScreenGroupsScript, OptionsAndTheContinueQuestionUploadOnOpeningAndReleaseOnClosing)
{
    gameInfo.setSavedInfo(1);
    const struct {
        const char* window;
        const char* under;
        const char* open;
        const char* close;   // a press, or a script line
        const char* group;
    } windows[] = {
        {"options over the players", "Profiles", "ShowOptions()", "CloseOptions() EndSlide()", "Options"},
        {"options over the menu", "MainMenu", "OnMainMenu(Message('Options', 'press'))", "CloseOptions() EndSlide()",
         "Options"},
        {"the question, Cancel", "Profiles", "AskContinueSavedGame()", "press:Cancel", "ContinueGame"},
        {"the question, Start new game", "Profiles", "AskContinueSavedGame()", "press:StartNewGame",
         "ContinueGame"},
        {"the question, Continue", "Profiles", "AskContinueSavedGame()", "press:Continue", "ContinueGame"},
        {"the more-games panel", "MainMenu", "OnMainMenu(Message('zMoreGamesButton', 'press'))", "press:zBack",
         "MoreGames"},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        screen.Forget();
        screen.pushLayer(LayerNamed(w.under));
        Run(w.open);
        EXPECT_TRUE(Uploaded(w.group)) << "before it shows";
        const std::string close = w.close;
        if (close.rfind("press:", 0) == 0) {
            messageManager.putMessage(Message(close.substr(6), "press"));
            screen.ProcessMessages();
        } else {
            Run("CloseOptions()");
            EXPECT_TRUE(Uploaded(w.group)) << "while it slides out";
            Run("EndSlide()");
        }
        EXPECT_FALSE(Uploaded(w.group)) << "once it has gone";
        messageManager.ClearAll();
    }
}

// The options' end hook still runs after their pictures went: the menu's
// fairy takes her seat again.
TEST_F(ScreenGroupsScript, TheOptionsEndHookRunsAfterTheRelease)
{
    screen.pushLayer(LayerNamed("MainMenu"));
    Run("OnMainMenu(Message('Options', 'press'))");
    Run("CloseOptions()");
    ASSERT_EQ(Eval("Made.kind"), "FadePopSlider");
    Run("TellMainMenu = function(name) Told = name end EndSlide()");
    EXPECT_EQ(Eval("Told"), "ShowingFaerie");
    EXPECT_FALSE(Uploaded("Options"));
}

// The menu zooms into the shelf without a cross-fade: when the zoom ends,
// the menu's pictures go and the shelf's stay.
TEST_F(ScreenGroupsScript, TheZoomIntoTheShelfReleasesTheMenusGroups)
{
    UploadAll({"MainMenu", "MoreGames"});
    screen.pushLayer(LayerNamed("MainMenu"));
    Run("OnMainMenu(Message('StartGame', 'press'))");
    EXPECT_TRUE(Uploaded("BooksLayerRes")) << "the shelf is made ready before the zoom";
    EXPECT_TRUE(Uploaded("MainMenu")) << "the menu is drawn while it zooms";
    Run("OnMenuBlock(Message('Start'))");
    ASSERT_EQ(screen.getMainLayer()->name, "BooksLayer");
    EXPECT_FALSE(Uploaded("MainMenu"));
    EXPECT_FALSE(Uploaded("MoreGames"));
    EXPECT_TRUE(Uploaded("BooksLayerRes"));
}

}  // namespace
