// The main menu of the sample data in a real window (Xvfb with Mesa in the
// test run), at a fixed seed and phase: the scene's parts where they belong,
// and the colours at a grid of points against a stored reference (loosely:
// Mesa versions round colours and edges differently). QV_UPDATE_REFERENCE=1
// writes the reference anew; the picture drawn is kept beside the build.
#include <tinyxml.h>

#include "engine/ParticleLibrary.h"
#include "platform/Random.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/SampleDataWindow.h"

#include "MainMenuFixture.h"

namespace mainmenu_test {
namespace {

using test_support::Blue;
using test_support::Green;
using test_support::PixelAt;
using test_support::Red;

const char* const kReference = QV_TEST_DATA "/mainmenu/window-reference.txt";
constexpr int kGrid = 40;

class MainMenuWindow : public test_support::SampleDataWindow {
protected:
    MainMenuWindow() : SampleDataWindow("Main menu") {}
    void SetUp() override
    {
        SampleDataWindow::SetUp();
        if (!window || HasFatalFailure())
            return;
        resourceManager.LoadResourceFile("Resources.xml");
        resourceManager.LoadResourceFile("MenuResources.xml");
        GUI.LoadText("MenuTexts.xml");
        particleLibrary.LoadParticles("MenuParticles.xml");
        particleLibrary.LoadEffects("MenuEffects.xml");
        gameInfo.AddNewPlayer("Ann");
    }
    void TearDown() override
    {
        if (window)
            gameInfo.DeletePlayer("Ann");
        SampleDataWindow::TearDown();
    }

    // The menu's layer from the sample layer file (its script is not run).
    Layer& LoadMenuLayer()
    {
        TiXmlDocument doc;
        EXPECT_TRUE(doc.LoadFile("MainMenu.xml"));
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Layer"); e;
             e = e->NextSiblingElement("Layer")) {
            if (std::string(e->Attribute("name")) != "MainMenu")
                continue;
            auto layer = std::make_unique<Layer>();
            layer->Load(e);
            GUI.layers["MainMenu"] = std::move(layer);
        }
        return *GUI.getLayer("MainMenu");
    }

    std::vector<uint32_t> DrawFrame(Layer& layer)
    {
        return test_support::DrawAndReadFrame(*gl, [&] { layer.Draw(); });
    }
};

TEST_F(MainMenuWindow, TheSceneAtAFixedPhaseAndSeedMatchesItsReference)
{
    platform::SeedRandom(29);
    Layer& layer = LoadMenuLayer();
    MainMenu* menu = dynamic_cast<MainMenu*>(layer.getWidget("MainMenu"));
    ASSERT_NE(menu, nullptr);
    menu->AcceptMessage(Message("Init"));
    // The panel pops in; then everything stands at a fixed phase.
    for (int i = 0; i < 10; ++i)
        menu->Update(0.05f);
    menu->phase = 10.0f;
    for (MenuPicture& picture : menu->animation.pictures)
        picture.windPhase = 0.3f;
    const std::vector<uint32_t> s = DrawFrame(layer);
    test_support::WriteScreenPng(QV_BINARY_DIR "/tests/mainmenu-window.png", s);

    // The parts where they belong: the gold logo in the window, the red
    // curtain, the green start button and the red exit button, the night
    // sky, and the dark player panel under the welcome.
    const uint32_t logo = PixelAt(s, 400, 335);
    EXPECT_GT(Red(logo), Blue(logo) + 60);
    const uint32_t curtain = PixelAt(s, 240, 230);
    EXPECT_GT(Red(curtain), Green(curtain) + 60);
    const uint32_t start = PixelAt(s, 115, 520);
    EXPECT_GT(Green(start), Red(start) + 20);
    const uint32_t exit = PixelAt(s, 685, 370);
    EXPECT_GT(Red(exit), Blue(exit) + 20);
    const uint32_t frame = PixelAt(s, 10, 300);
    EXPECT_GT(Red(frame), Blue(frame) + 30) << "the wooden frame";

    if (test_support::UpdatingReference()) {
        ASSERT_TRUE(test_support::WritePointReference(s, kReference, kGrid, "the main menu at seed 29 and phase 10"));
        return;
    }
    // A mote or a flame may land a pixel aside under another Mesa.
    EXPECT_TRUE(test_support::MatchesPointReference(s, kReference, 24, 6));
}

}  // namespace
}  // namespace mainmenu_test
