// The main menu on the recording device: its start zoom with the posted
// "Start" and what reaches the shelf, the front's zoom with the buttons
// drawn only inside it, the player panel, the fairy's seat and fidgets, the
// fade over the front's return, and what it does without its widgets,
// layers and textures.
#include <fstream>

#include "MainMenuFixture.h"

namespace mainmenu_test {
namespace {

TEST(MainMenuZoom, CurvesAtSomeTimes)
{
    struct Row {
        float t;
        float a, c, d, e, f, lift, flash;
    };
    const Row rows[] = {
        {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.6f, 24.8f, 0.0f},
        {0.5f, 0.1040f, 0.2080f, 0.0529f, 0.0133f, 0.6106f, 24.1399f, 0.2080f},
        {0.75f, 0.4344f, 0.8689f, 0.7955f, 0.2239f, 0.7792f, 13.6925f, 0.8689f},
        {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        const MainMenu::Zoom z = MainMenu::ZoomAt(row.t);
        SCOPED_TRACE(row.t);
        EXPECT_NEAR(z.a, row.a, 2e-4f);
        EXPECT_NEAR(z.c, row.c, 2e-4f);
        EXPECT_NEAR(z.d, row.d, 2e-4f);
        EXPECT_NEAR(z.e, row.e, 2e-4f);
        EXPECT_NEAR(z.f, row.f, 2e-4f);
        EXPECT_NEAR(z.lift, row.lift, 2e-3f);
        EXPECT_NEAR(z.flash, row.flash, 2e-4f);
    }
}

TEST_F(MainMenuFixture, StartIsPostedOnEveryUpdateFromTheZoomsEndUntilStopStarting)
{
    AddLayers();
    AddPlayer("Ann");
    MakeMenu();
    TakeMessages();
    TakeSounds();

    menu->AcceptMessage(Message("Start"));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"PushBlockLayer:"});
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"MainMenuStart"});
    EXPECT_EQ(gameInfo.getSavedInfo(), 2);

    // 0.85 a second: 23 steps of 0.05 s stop short of the end.
    Run(1.15f);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_GT(menu->rayZoom, 1.0f);
    // A second "Start" while zooming changes nothing.
    const float progress = menu->startProgress;
    menu->AcceptMessage(Message("Start"));
    EXPECT_EQ(menu->startProgress, progress);
    EXPECT_TRUE(TakeMessages().empty());

    Run(0.15f);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Start:", "Start:", "Start:"}));
    EXPECT_EQ(menu->startProgress, 1.0f);
    EXPECT_EQ(menu->rayZoom, 1.0f);

    menu->AcceptMessage(Message("StopStarting"));
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{"PopBlockLayer:"});
    Run(0.5f);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(menu->startProgress, 0.0f);
    EXPECT_FALSE(menu->starting);
}

// The zoom leads the saved game to the shelf, except a card left in the
// middle, which goes on where the zoom ends: it stays the saved game while
// the menu zooms, so a game closed then (the player file is written as the
// window closes) still continues the card.
TEST_F(MainMenuFixture, ACardLeftInTheMiddleStaysTheSavedGameWhileTheMenuZooms)
{
    AddLayers();
    AddPlayer("Ann");
    MakeMenu();
    const struct {
        int before, zooming;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        gameInfo.setActivePlayer("Ann");
        gameInfo.setSavedInfo(c.before);
        menu->AcceptMessage(Message("Start"));
        Run(0.5f);
        ASSERT_TRUE(menu->starting);
        EXPECT_EQ(gameInfo.getSavedInfo(), c.zooming);
        ASSERT_TRUE(gameInfo.Save());
        GameInfo next;
        next.Load();
        next.setActivePlayer("Ann");
        EXPECT_EQ(next.getSavedInfo(), c.zooming);
        menu->AcceptMessage(Message("StopStarting"));
        Run(0.1f);
    }
}

TEST_F(MainMenuFixture, TheShelfIsDrawnAndWhitenedOnlyWhileStarting)
{
    AddLayers();
    MakeMenu();
    Probe& books = ProbeOf("BooksLayer", "Books");
    Probe& levelStart = ProbeOf("BooksLayer", "1_LevelStart");

    menu->Draw();
    menu->DrawBackground();
    EXPECT_TRUE(books.messages.empty());
    EXPECT_TRUE(levelStart.draws.empty());

    menu->AcceptMessage(Message("Start"));
    menu->Draw();
    EXPECT_EQ(books.messages, (std::vector<std::string>{"Draw", "SetWhiteScreen"}));
    ASSERT_EQ(levelStart.draws.size(), 1u);
    // The shelf at 0.6 of its size about (400, 300), 24.8 above its place.
    EXPECT_NEAR(levelStart.draws[0].scale, 0.6f, 1e-4f);
    EXPECT_NEAR(levelStart.draws[0].x, 400.0f, 1e-3f);
    EXPECT_NEAR(levelStart.draws[0].y, 300 + 51 * 0.6f + 24.8f, 1e-3f);

    // Past T = 0.8 the white screen is over (c has reached 1); the
    // background's drawing never whitens it.
    books.messages.clear();
    menu->startProgress = 0.8f;
    menu->Draw();
    menu->DrawBackground();
    EXPECT_EQ(books.messages, (std::vector<std::string>{"Draw", "Draw"}));

    books.messages.clear();
    menu->AcceptMessage(Message("StopStarting"));
    menu->Draw();
    EXPECT_TRUE(books.messages.empty());
    EXPECT_EQ(levelStart.draws.size(), 3u);
}

TEST_F(MainMenuFixture, ButtonsAreDrawnOnlyInsideTheFrontsZoomWithTheirFlagsRestored)
{
    AddLayers();
    // One button that the file shows keeps showing.
    ProbeOf("MainMenu", "Exit").visible = true;
    MakeMenu();
    const char* const buttons[] = {"StartGame", "Options", "Hiscores", "Help", "Intro", "Exit"};

    menu->Draw();
    for (const char* name : buttons) {
        Probe& button = ProbeOf("MainMenu", name);
        ASSERT_EQ(button.draws.size(), 1u) << name;
        EXPECT_TRUE(button.draws[0].visible) << name;
        EXPECT_NEAR(button.draws[0].scale, 1.0f, 1e-5f) << name;
        EXPECT_EQ(button.visible, std::string(name) == "Exit") << name;
    }

    // Half flown out: the front at 1 + 4 * 0.5 about (400, 351).
    menu->AcceptMessage(Message("HideInterface"));
    Run(1.0f);
    EXPECT_NEAR(menu->interfaceShown, 0.5f, 1e-4f);
    menu->Draw();
    for (const char* name : buttons) {
        const Probe::DrawnAs& drawn = ProbeOf("MainMenu", name).draws.back();
        EXPECT_NEAR(drawn.scale, 3.0f, 1e-3f) << name;
        EXPECT_NEAR(drawn.x, 400.0f, 1e-3f) << name;
        EXPECT_NEAR(drawn.y, 351.0f, 1e-3f) << name;
    }
    // Messages that are not the menu's change nothing; it takes no press.
    menu->AcceptMessage(Message("Unknown"));
    EXPECT_FALSE(menu->MouseDown(Point(115, 520)));
}

TEST_F(MainMenuFixture, ThePanelsButtonsNeedAPlayerTheirLogosAndTheSetting)
{
    ASSERT_EQ(gameInfo.getNumberOfPlayers(), 0);
    struct Row {
        bool logos, moreGames;
        std::vector<std::string> drawn;
    };
    const Row rows[] = {
        {false, false, {"FaerieTalk", "ProfileButton"}},
        {true, false, {"FaerieTalk", "ProfileButton", "PartnerButton"}},
        {false, true, {"FaerieTalk", "ProfileButton", "zMoreGamesButton"}},
    };
    const char* const panel[] = {"FaerieTalk", "ProfileButton", "PartnerButton", "zMoreGamesButton"};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.logos) + std::to_string(row.moreGames));
        GUI.Clear();
        AddLayers();
        std::filesystem::remove_all(Root() / "fsdata");
        if (row.logos) {
            std::filesystem::create_directories(Root() / "fsdata");
            std::ofstream(Root() / "fsdata" / "logo_a.png") << "a";
            std::ofstream(Root() / "fsdata" / "logo_na.png") << "na";
        }
        gameInfo.moreGamesEnabled = row.moreGames;
        MakeMenu();
        Texture* substrate = resourceManager.GetTexture("#MoreGamesSubstrate");

        // Without a player only the fairy sits on the panel.
        Run(0.5f);
        rec->ClearLog();
        menu->Draw();
        for (const char* name : panel)
            EXPECT_TRUE(ProbeOf("MainMenu", name).draws.empty()) << name;
        int substrateDraws = 0;
        for (const auto& draw : rec->draws)
            substrateDraws += draw.state.texture0 == substrate->deviceTexture && substrate->deviceTexture != 0;
        EXPECT_EQ(substrateDraws, row.moreGames ? 1 : 0);

        AddPlayer("Ann");
        Run(0.5f);
        menu->Draw();
        std::vector<std::string> drawn;
        for (const char* name : panel) {
            Probe& button = ProbeOf("MainMenu", name);
            if (!button.draws.empty()) {
                drawn.push_back(name);
                EXPECT_EQ(button.colour, Color(255, 255, 255, 255)) << name;
                EXPECT_FALSE(button.visible) << name;
            }
        }
        EXPECT_EQ(drawn, row.drawn);
        gameInfo.DeletePlayer("Ann");
    }
}

TEST_F(MainMenuFixture, TheFadeIsPushedWhileTheFrontComesBackAndPoppedWhenItIsIn)
{
    AddLayers();
    screen.setMainLayer(GUI.getLayer("MainMenu"));
    MakeMenu();
    Probe& start = ProbeOf("MainMenu", "StartGame");

    // Flown out in 2 s; the background alone then has no front, buttons or fairy.
    menu->AcceptMessage(Message("HideInterface"));
    Run(2.05f);
    EXPECT_EQ(menu->interfaceShown, 0.0f);
    faerie.drawn = false;
    menu->DrawBackground();
    EXPECT_TRUE(start.draws.empty());
    EXPECT_FALSE(faerie.drawn);

    menu->AcceptMessage(Message("ShowInterface"));
    EXPECT_EQ(screen.getMainLayerName(), "FaerieBlockFade");
    Run(0.6f);
    EXPECT_EQ(screen.getMainLayerName(), "FaerieBlockFade");
    Run(0.1f);
    EXPECT_EQ(screen.getMainLayerName(), "MainMenu");
    EXPECT_TRUE(screen.getStack().empty());

    // Over a front that is already in, the fade goes at the next update.
    menu->AcceptMessage(Message("ShowInterface"));
    EXPECT_EQ(screen.getMainLayerName(), "FaerieBlockFade");
    menu->Update(0.01f);
    EXPECT_EQ(screen.getMainLayerName(), "MainMenu");
}

TEST_F(MainMenuFixture, WithoutTheFadeLayerNothingIsPushedOrPopped)
{
    AddLayers(false);
    auto other = std::make_unique<Layer>("Other");
    GUI.layers["Other"] = std::move(other);
    screen.setMainLayer(GUI.getLayer("Other"));
    screen.pushLayer(GUI.getLayer("MainMenu"));
    MakeMenu();
    menu->AcceptMessage(Message("ShowInterface"));
    Run(1.0f);
    EXPECT_EQ(screen.getMainLayerName(), "MainMenu");
    ASSERT_EQ(screen.getStack().size(), 1u);
    EXPECT_EQ(screen.getStack()[0]->name, "Other");
    EXPECT_NE(ReadLog().find("FaerieBlockFade"), std::string::npos);
}

TEST_F(MainMenuFixture, TheFairySitsOnThePanelAndFidgetsOnlyWhileTheMenuIsOnTopAndStill)
{
    AddLayers();
    MakeMenu();
    EXPECT_EQ(faerie.showState, Faerie::kShown);
    EXPECT_EQ(faerie.position.x, 330.0f);
    EXPECT_EQ(faerie.position.y, 92.0f);
    EXPECT_EQ(faerie.currentJob.animationName, "001 Siting  02");
    EXPECT_EQ(faerie.currentJob.loops, -1);
    EXPECT_FALSE(faerie.drawWand);

    // Another layer on top: no fidget.
    auto other = std::make_unique<Layer>("Other");
    GUI.layers["Other"] = std::move(other);
    screen.setMainLayer(GUI.getLayer("Other"));
    menu->fidgetTimer = 0.01f;
    menu->Update(0.05f);
    EXPECT_EQ(faerie.currentJob.animationName, "001 Siting  02");

    // On top but starting: none either.
    screen.setMainLayer(GUI.getLayer("MainMenu"));
    menu->AcceptMessage(Message("Start"));
    menu->fidgetTimer = 0.01f;
    menu->Update(0.05f);
    EXPECT_EQ(faerie.currentJob.animationName, "001 Siting  02");

    // On top and still: one of the two fidgets, then the seat again.
    menu->AcceptMessage(Message("StopStarting"));
    menu->fidgetTimer = 0.01f;
    menu->Update(0.05f);
    const std::string fidget = faerie.currentJob.animationName;
    EXPECT_TRUE(fidget == "001 Siting   add   01  1" || fidget == "001 Siting  add2  01") << fidget;
    EXPECT_EQ(faerie.currentJob.loops, 1);
    ASSERT_EQ(faerie.jobs.size(), 1u);
    EXPECT_EQ(faerie.jobs.back().animationName, "001 Siting  02");
    EXPECT_GE(menu->fidgetTimer, 10.0f);
    EXPECT_LT(menu->fidgetTimer, 20.0f);

    // The slider's "HideFaerie" sends her off quietly; "ShowingFaerie"
    // seats her again at once.
    menu->AcceptMessage(Message("HideFaerie"));
    EXPECT_EQ(faerie.showState, Faerie::kHiding);
    faerie.position = {100, 100};
    menu->AcceptMessage(Message("ShowingFaerie"));
    EXPECT_EQ(faerie.showState, Faerie::kShown);
    EXPECT_EQ(faerie.position.x, 330.0f);
    EXPECT_EQ(faerie.currentJob.animationName, "001 Siting  02");
}

TEST_F(MainMenuFixture, WithoutLayersWidgetsOrTexturesTheMenuStillRuns)
{
    resourceManager.Clear();
    AddPlayer("Ann");
    MakeMenu();
    menu->AcceptMessage(Message("Start"));
    Run(2.0f);
    menu->Draw();
    menu->DrawBackground();
    menu->AcceptMessage(Message("HideInterface"));
    menu->AcceptMessage(Message("ShowInterface"));
    Run(1.0f);
    menu->Draw();
    EXPECT_EQ(screen.getMainLayer(), nullptr);
    EXPECT_NE(ReadLog().find("mainmenuBG"), std::string::npos);
}

}  // namespace
}  // namespace mainmenu_test
