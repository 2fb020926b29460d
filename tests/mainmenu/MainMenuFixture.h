#pragma once
// What the main menu's tests share: a game folder of the test's own (the
// fixture's files copied into it, with room beside it for the partner's
// logos and the more-games settings), the recording device, made-up
// textures, the layers the menu looks into filled with probe widgets (a
// recording stand-in "Books" on "BooksLayer" among them), and the fairy
// reset.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "fairy/Faerie.h"
#include "foundation/RenderDevice.h"
#include "progress/GameInfo.h"
#include "screens/MainMenu.h"
#include "tests/support/WidgetFixture.h"

namespace mainmenu_test {

// Keeps what reaches it: its messages, and for each Draw the visible flag
// and the world transform's scale and translation of the point (400, 351).
class Probe : public Widget {
public:
    explicit Probe(const std::string& n, bool visibleInFile = true) : Widget(n) { visible = visibleInFile; }
    void Draw() override
    {
        const platform::Matrix& m = renderDevice.GetTransform(RenderDevice::kWorldMatrix);
        draws.push_back({visible, m.m[0][0], 400 * m.m[0][0] + 351 * m.m[1][0] + m.m[3][0],
                         400 * m.m[0][1] + 351 * m.m[1][1] + m.m[3][1]});
    }
    void AcceptMessage(const Message& message) override { messages.push_back(message.name); }

    struct DrawnAs {
        bool visible;
        float scale;
        float x, y;  // where (400, 351) lands
    };
    std::vector<DrawnAs> draws;
    std::vector<std::string> messages;
};

class MainMenuFixture : public WidgetFixture {
protected:
    void SetUp() override
    {
        WidgetFixture::SetUp();
        RegisterGameTypes();
        root_ = std::filesystem::temp_directory_path() /
                ("quarvel-mainmenu-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "game");
        std::filesystem::copy(std::string(QV_TEST_DATA) + "/mainmenu", root_ / "game",
                              std::filesystem::copy_options::recursive);
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(root_ / "game");
        GUI.Clear();
        screen.Clear();
        faerie.jobs.clear();
        faerie.Reset();
        gameInfo.moreGamesEnabled = false;
        for (const char* id : {"mainmenuBG", "menufront", "MoreGamesSubstrate"})
            AddTexture(id, 800, 600);
        AddTexture("pupitr", 256, 200);
        AddTexture("MagLeftHand", 100, 400);
        AddTexture("center_logo", 112, 112);
        AddTexture("Curtain", 100, 100);
        for (const char* id : {"candle_mask1", "candle_mask2", "candle_mask3"})
            AddTexture(id, 256, 256);
    }
    void TearDown() override
    {
        menu.reset();
        screen.Clear();
        GUI.Clear();
        faerie.jobs.clear();
        faerie.Reset();
        for (const std::string& name : players_)
            gameInfo.DeletePlayer(name);
        gameInfo.moreGamesEnabled = false;
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(root_);
        WidgetFixture::TearDown();
    }

    // The layers "MainMenu" (the buttons, not visible in the file),
    // "BooksLayer" (the stand-in shelf) and "FaerieBlockFade".
    void AddLayers(bool withBlockFade = true)
    {
        auto mainMenu = std::make_unique<Layer>("MainMenu");
        for (const char* button : {"StartGame", "Options", "Hiscores", "Help", "Intro", "Exit", "FaerieTalk",
                                   "ProfileButton", "PartnerButton", "zMoreGamesButton"})
            mainMenu->AddWidget(new Probe(button, false));
        GUI.layers["MainMenu"] = std::move(mainMenu);
        auto books = std::make_unique<Layer>("BooksLayer");
        books->AddWidget(new Probe("Books"));
        books->AddWidget(new Probe("1_LevelStart"));
        GUI.layers["BooksLayer"] = std::move(books);
        if (withBlockFade)
            GUI.layers["FaerieBlockFade"] = std::make_unique<Layer>("FaerieBlockFade");
    }
    Probe& ProbeOf(const std::string& layer, const std::string& widget)
    {
        return *static_cast<Probe*>(GUI.getLayer(layer)->getWidget(widget));
    }

    // The menu made by the widget factory, as its layer file makes it, then
    // "Init" (with the layers in place).
    MainMenu& MakeMenu(bool init = true)
    {
        menu = Make<MainMenu>("<MainMenu name=\"MainMenu\"/>");
        if (init)
            menu->AcceptMessage(Message("Init"));
        return *menu;
    }

    void AddPlayer(const std::string& name)
    {
        gameInfo.AddNewPlayer(name);
        players_.push_back(name);
    }

    // Updates of dt until `seconds` have passed.
    void Run(float seconds, float dt = 0.05f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            menu->Update(dt);
    }

    std::filesystem::path Root() const { return root_; }

    std::unique_ptr<MainMenu> menu;

private:
    std::filesystem::path root_, previous_;
    std::vector<std::string> players_;
};

}  // namespace mainmenu_test
