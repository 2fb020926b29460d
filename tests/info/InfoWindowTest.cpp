// The information screens of the sample data in a real window (Xvfb with
// Mesa in the test run), each at a fixed time and seed: a few of their parts
// where they belong, and the colours at a grid of points against a stored
// reference (loosely: Mesa versions round colours and edges differently).
// The generator is seeded before the screens are made.
// QV_UPDATE_REFERENCE=1 writes the references anew; the pictures drawn are
// kept beside the build.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleLibrary.h"
#include "engine/ParticleSystem.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "screens/Credits.h"
#include "screens/FinalScreen.h"
#include "screens/Help.h"
#include "screens/Highscores.h"
#include "screens/Presentation.h"
#include "tests/support/PictureCompare.h"
#include "tests/support/SampleDataWindow.h"

namespace {

using test_support::Blue;
using test_support::Green;
using test_support::Red;

class InfoWindow : public test_support::SampleDataWindow {
protected:
    InfoWindow() : SampleDataWindow("Information screens") {}
    void SetUp() override
    {
        SampleDataWindow::SetUp();
        if (!window || HasFatalFailure())
            return;
        for (const char* file : {"Resources.xml", "BooksResources.xml", "InfoResources.xml"})
            resourceManager.LoadResourceFile(file);
        for (const char* file : {"Texts.xml", "FieldTexts.xml", "InfoTexts.xml"})
            GUI.LoadText(file);
        for (const char* file : {"BooksParticles.xml", "InfoParticles.xml"})
            particleLibrary.LoadParticles(file);
        for (const char* file : {"BooksEffects.xml", "InfoEffects.xml", "BonusEffects.xml", "FieldEffects.xml"})
            particleLibrary.LoadEffects(file);
        // The screens' layers from the sample layer file (its script is not run).
        TiXmlDocument doc;
        ASSERT_TRUE(doc.LoadFile("Info.xml"));
        for (const TiXmlElement* e = doc.RootElement()->FirstChildElement("Layer"); e;
             e = e->NextSiblingElement("Layer")) {
            auto layer = std::make_unique<Layer>();
            layer->Load(e);
            GUI.layers[layer->getName()] = std::move(layer);
        }
    }

    Layer& LayerOf(const std::string& name) { return *GUI.getLayer(name); }
    template <class T>
    T* Screen(const std::string& name)
    {
        return dynamic_cast<T*>(LayerOf(name).getWidget(name));
    }

    // Frames of the main loop's longest step: drawn (so that the effects
    // advance), then updated.
    void Run(Layer& layer, float seconds)
    {
        constexpr float kStep = 0.1f;
        for (float t = 0; t < seconds - 1e-4f; t += kStep) {
            test_support::DrawGameFrame([&] { layer.Draw(); });
            renderDevice.EndFrame();
            GUI.Update(kStep);
            effectObserver.Update(kStep);
        }
    }

    // One frame, read back.
    std::vector<uint32_t> Draw(Layer& layer)
    {
        return test_support::DrawAndReadFrame(*gl, [&] { layer.Draw(); });
    }

    // The screen against its reference of colours every 40 pixels.
    void Compare(const std::vector<uint32_t>& s, const std::string& name, const std::string& comment)
    {
        const std::string reference = std::string(QV_TEST_DATA "/info/window-") + name + ".txt";
        test_support::WriteScreenPng(std::string(QV_BINARY_DIR "/tests/info-window-") + name + ".png", s);
        if (test_support::UpdatingReference()) {
            ASSERT_TRUE(test_support::WritePointReference(s, reference, 40, comment));
            return;
        }
        // A flame or a letter's glow may land a little aside under another Mesa.
        EXPECT_TRUE(test_support::MatchesPointReference(s, reference, 24, 8));
    }

    static uint32_t At(const std::vector<uint32_t>& s, int x, int y) { return test_support::PixelAt(s, x, y); }
    // Light pixels in a rectangle (y up).
    static int Light(const std::vector<uint32_t>& s, int x0, int y0, int x1, int y1)
    {
        int light = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                light += Red(At(s, x, y)) > 190 && Green(At(s, x, y)) > 190 && Blue(At(s, x, y)) > 190;
        return light;
    }
};

TEST_F(InfoWindow, HighScoreTableWithItsRowsStanding)
{
    // The sample player file's table.
    TiXmlDocument players;
    ASSERT_TRUE(players.LoadFile("GameInfo.xml"));
    Layer& layer = LayerOf("Highscores");
    Screen<Highscores>("Highscores")->BuildRows(ReadHighScores(players.RootElement()));
    Run(layer, 3);
    const std::vector<uint32_t> s = Draw(layer);
    // The night backdrop, the caption above the rows, every row lit, the button.
    EXPECT_GT(Blue(At(s, 20, 20)), Red(At(s, 20, 20)) + 20);
    EXPECT_GT(Light(s, 300, 480, 500, 516), 150) << "the caption";
    for (int i = 0; i < 10; ++i)
        EXPECT_GT(Light(s, 100, 432 - 30 * i, 700, 450 - 30 * i), 60) << "row " << i;
    EXPECT_GT(Red(At(s, 330, 30)), Blue(At(s, 330, 30)) + 60) << "the golden Back button";
    Compare(s, "highscores", "the high-score table after 3 s");
}

TEST_F(InfoWindow, HelpPageOneWithItsKeyAssembly)
{
    Layer& layer = LayerOf("Help");
    Help* help = Screen<Help>("Help");
    ASSERT_NE(help, nullptr);
    help->AcceptMessage(Message("SetPage", 1));
    Run(layer, 2.5f);
    const std::vector<uint32_t> s = Draw(layer);
    // Both panels' golden rims, the golden key, the caption.
    for (const auto& [x, y] : {std::pair{10, 420}, std::pair{700, 150}, std::pair{749, 351}}) {
        const uint32_t c = At(s, x, y);
        EXPECT_TRUE(Red(c) > 170 && Green(c) > 120 && Blue(c) < 130) << x << ", " << y;
    }
    EXPECT_GT(Light(s, 250, 550, 550, 590), 200) << "the caption";
    Compare(s, "help", "help's page 1 at 2.5 s");
}

TEST_F(InfoWindow, CreditsWithTheFirstLabelWritten)
{
    // Made anew, as the scripts' "Reset" makes it.
    Layer& layer = LayerOf("Credits");
    Credits* credits = Screen<Credits>("Credits");
    ASSERT_NE(credits, nullptr);
    credits->AcceptMessage(Message("Reset"));
    Run(layer, 3);
    const std::vector<uint32_t> s = Draw(layer);
    EXPECT_EQ(At(s, 5, 5), 0u) << "black round the edges";
    EXPECT_GT(Light(s, 200, 250, 600, 350), 300) << "the first label's letters";
    const uint32_t page = At(s, 330, 470);
    EXPECT_TRUE(Red(page) > 200 && Green(page) > 190) << "the open book's page";
    Compare(s, "credits", "the credits at 3 s");
}

TEST_F(InfoWindow, FinalScreenWithTheEpilogueRising)
{
    Layer& layer = LayerOf("FinalScreen");
    FinalScreen* final = Screen<FinalScreen>("FinalScreen");
    ASSERT_NE(final, nullptr);
    final->epilogueScroll = 0.2f;
    Run(layer, 2);
    const std::vector<uint32_t> s = Draw(layer);
    const uint32_t sky = At(s, 100, 540), wall = At(s, 150, 150), frame = At(s, 4, 300);
    EXPECT_GT(Blue(sky), Red(sky) + 60) << "the sky";
    EXPECT_TRUE(Red(wall) > Green(wall) + 30 && Green(wall) > Blue(wall) + 20) << "a house's wall";
    EXPECT_GT(Red(frame), Blue(frame) + 40) << "the frame";
    EXPECT_GT(Light(s, 520, 0, 795, 600), 200) << "the epilogue in its panel";
    Compare(s, "final", "the final screen 2 s on, its epilogue a fifth up");
}

TEST_F(InfoWindow, PresentationTitleOverItsFirstStep)
{
    Layer& layer = LayerOf("Presentation");
    Presentation* tour = Screen<Presentation>("Presentation");
    ASSERT_NE(tour, nullptr);
    tour->AcceptMessage(Message("Activate"));
    tour->AcceptMessage(Message("FaerieYes"));
    // The veil closes over the wait, opens on the first step; 2 s into it.
    Run(layer, 3);
    ASSERT_EQ(tour->current, 1);
    const std::vector<uint32_t> s = Draw(layer);
    EXPECT_GT(Blue(At(s, 20, 20)), Red(At(s, 20, 20)) + 20) << "the backdrop, no veil";
    EXPECT_GT(Light(s, 200, 390, 600, 450), 300) << "the step's title";
    Compare(s, "presentation", "the presentation 3 s after yes");
}

}  // namespace
