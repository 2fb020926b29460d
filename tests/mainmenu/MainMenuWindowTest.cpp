// The main menu of the sample data in a real window (Xvfb with Mesa in the
// test run), at a fixed seed and phase: the scene's parts where they belong,
// and the colours at a grid of points against a stored reference (loosely:
// Mesa versions round colours and edges differently). QV_UPDATE_REFERENCE=1
// writes the reference anew; the picture drawn is kept beside the build.
#include <tinyxml.h>

#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/Window.h"
#include "platform/graphics/opengl/OpenGLDevice.h"
#include "tests/support/GlTestWindow.h"
#include "tests/support/PictureCompare.h"

#include "MainMenuFixture.h"

namespace mainmenu_test {
namespace {

int Red(uint32_t c) { return int((c >> 16) & 0xFF); }
int Green(uint32_t c) { return int((c >> 8) & 0xFF); }
int Blue(uint32_t c) { return int(c & 0xFF); }

const char* const kReference = QV_TEST_DATA "/mainmenu/window-reference.txt";
constexpr int kGrid = 40;

class MainMenuWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = test_support::OpenTestWindow("Main menu");
        if (!window)
            GTEST_SKIP() << "no display";
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
        RegisterGameTypes();
        platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
        renderDevice.afterCreate = &CreateParticleVertexBuffer;
        gl = test_support::CreateWindowDevice(window);
        ASSERT_NE(gl, nullptr);
        resourceManager.Clear();
        GUI.Clear();
        screen.Clear();
        faerie.Reset();
        resourceManager.LoadResourceFile("Resources.xml");
        resourceManager.LoadResourceFile("MenuResources.xml");
        GUI.LoadText("MenuTexts.xml");
        particleLibrary.LoadParticles("MenuParticles.xml");
        particleLibrary.LoadEffects("MenuEffects.xml");
        gameInfo.AddNewPlayer("Ann");
    }
    void TearDown() override
    {
        if (!window)
            return;
        GUI.Clear();
        faerie.Reset();
        gameInfo.DeletePlayer("Ann");
        resourceManager.Clear();
        renderDevice.Release();
        renderDevice.afterCreate = nullptr;
        platform::SetMessageBoxHook(nullptr);
        std::filesystem::current_path(previous_);
        test_support::CloseTestWindow(window);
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
        renderDevice.BeginFrame();
        renderDevice.Begin2D();
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        layer.Draw();
        renderDevice.End2D();
        std::vector<uint32_t> screen = test_support::ReadBackBuffer(*gl);
        renderDevice.EndFrame();
        return screen;
    }

    platform::Window* window = nullptr;
    platform::OpenGLDevice* gl = nullptr;

private:
    std::filesystem::path previous_;
};

uint32_t At(const std::vector<uint32_t>& s, int x, int y) { return s[size_t(y) * 800 + size_t(x)]; }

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
    const uint32_t logo = At(s, 400, 335);
    EXPECT_GT(Red(logo), Blue(logo) + 60);
    const uint32_t curtain = At(s, 240, 230);
    EXPECT_GT(Red(curtain), Green(curtain) + 60);
    const uint32_t start = At(s, 115, 520);
    EXPECT_GT(Green(start), Red(start) + 20);
    const uint32_t exit = At(s, 685, 370);
    EXPECT_GT(Red(exit), Blue(exit) + 20);
    const uint32_t frame = At(s, 10, 300);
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
