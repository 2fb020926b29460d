// FadePushSlider and FadePopSlider: the layer's place, the veil and the
// fairy's hand along their paths over the frames, her queued jobs, the
// messages to the fairy's widgets, the mouse, and what they refuse.
#include "TransitionFixture.h"

#include <cmath>
#include <filesystem>

#include "engine/GUIManager.h"
#include "engine/ScriptHandles.h"
#include "engine/SliderTransitions.h"
#include "fairy/Faerie.h"
#include "platform/MessageBox.h"

namespace transition_test {
namespace {

class SliderTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        platform::SetMessageBoxHook([](const std::string&, const std::string&) {});
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(QV_SOURCE_DIR "/data");
        faerie.jobs.clear();
        faerie.Reset();
        faerie.ClearJobs();
        faerie.currentJob = FaerieJob();
        faerie.drawWand = true;
        faerie.SetHandPosition(700, 100);

        AddLayer("Books", {"b1", "hide", "show"});
        AddLayer("MainMenuFade", {"BlackScreen"});
        AddLayer("Menu", {"m1"});
        screen.pushLayer(GUI.getLayer("Books"));
    }
    void TearDown() override
    {
        faerie.jobs.clear();
        faerie.Reset();
        std::filesystem::current_path(previous_);
        TransitionFixture::TearDown();
    }

    VariableSet Slide(const Point& appearOffset)
    {
        VariableSet set;
        set.setWidget("HideFaerie", &Probe("Books", "hide"));
        set.setWidget("ShowFaerie", &Probe("Books", "show"));
        set.setPoint("FaerieHandPoint", Point(50, 400));
        set.setPoint("AppearOffset", appearOffset);
        return set;
    }
    Layer& Menu() { return *GUI.getLayer("Menu"); }
    int VeilAlpha() { return Probe("MainMenuFade", "BlackScreen").colour.a; }
    // "current | queued ...", each as "name xLoops".
    static std::string Jobs()
    {
        auto one = [](const FaerieJob& j) { return j.animationName + " x" + std::to_string(j.loops); };
        std::string s = one(faerie.currentJob) + " |";
        for (const FaerieJob& j : faerie.jobs)
            s += " " + one(j);
        return s;
    }
    static void ExpectHand(float x, float y)
    {
        const Vec3 hand = faerie.GetHandPosition();
        EXPECT_NEAR(hand.x, x, 0.01f);
        EXPECT_NEAR(hand.y, y, 0.01f);
    }

    // A row of the tables below: after `frames` frames of 1/8 s.
    struct Row {
        int frames;
        float layerY;
        int veil;
        float handX, handY;
    };
    void Run(const std::vector<Row>& rows)
    {
        int done = 0;
        for (const Row& r : rows) {
            for (; done < r.frames; ++done)
                Frame(0.125f);
            SCOPED_TRACE("after " + std::to_string(r.frames) + " frames");
            EXPECT_EQ(Menu().offset.x, 0.0f);
            EXPECT_NEAR(Menu().offset.y, r.layerY, 0.01f);
            EXPECT_EQ(VeilAlpha(), r.veil);
            ExpectHand(r.handX, r.handY);
        }
    }

private:
    std::filesystem::path previous_;
};

// She flies from where she is to the handle below the screen (1 s), then
// the layer rises and the veil darkens to half black (1.75 s); she holds it
// all the way up and idles at the end.
TEST_F(SliderTest, PushFliesToTheHandleThenRaisesTheLayer)
{
    for (int offset : {0, 100}) {
        SCOPED_TRACE("appear offset " + std::to_string(offset));
        screen.Clear();
        screen.pushLayer(GUI.getLayer("Books"));
        Probe("Books", "hide").messages.clear();
        Probe("Books", "show").messages.clear();
        faerie.SetHandPosition(700, 100);
        Menu().offset = Vec3(5, 5, 9);

        VariableSet set = Slide(Point(0, offset));
        set.setString("Layer", "Menu");
        Start("FadePushSlider", set);
        const float start = offset - 600.0f;
        EXPECT_EQ(ScreenState(), "Books MainMenuFade|Menu");
        EXPECT_EQ(ActiveNames(), "m1") << "the push leaves the mouse to its layer";
        EXPECT_EQ(Menu().offset.z, 0.0f);
        EXPECT_EQ(Probe("Books", "hide").messages, std::vector<std::string>{"HideFaerie"});
        EXPECT_EQ(Probe("Books", "show").messages, std::vector<std::string>{"ShowFaerie"});
        EXPECT_EQ(Jobs(), "BeginMenuAnim x1 | SitandUpMove x1");

        const float handleY = start + 400;
        Run({
            {0, start, 0, 700, 100},
            {4, start, 0, (700 + 50) / 2.0f, (100 + handleY) / 2.0f},  // half-way there
            {8, start, 0, 50, handleY},                                 // at the handle
            {15, start / 2, 64, 50, start / 2 + 400},                   // half-way up
            {22, 0, 128, 50, 400},
        });
        EXPECT_TRUE(Running());
        Frame(0.125f);
        EXPECT_FALSE(Running());
        EXPECT_EQ(Menu().offset.y, 0.0f);
        EXPECT_EQ(VeilAlpha(), 128) << "the veil stays half black";
        ExpectHand(50, 400);
        EXPECT_EQ(Jobs(), "SitandUpMove x1 | UpMove x-1");
        EXPECT_EQ(Probe("Books", "show").messages, (std::vector<std::string>{"ShowFaerie", "IdleFaerie"}));
        EXPECT_EQ(ScreenState(), "Books MainMenuFade|Menu");
    }
}

// The top layer sinks as the veil clears (1.75 s), then she flies back to
// the source point (1 s); both layers go, the mouse comes back with the
// layer beneath, she sits, her wand is put away and the end handler runs.
TEST_F(SliderTest, PopLowersTheLayerThenFliesBack)
{
    screen.pushLayer(GUI.getLayer("MainMenuFade"));
    screen.pushLayer(&Menu());
    Menu().offset = Vec3(0, 0, 0);
    VariableSet set = Slide(Point(30, 100));  // the x of the offset is not used
    set.setPoint("SourceHandPoint", Point(700, 100));
    set.setString("EndHandler", "MenuGone");
    Start("FadePopSlider", set);
    EXPECT_EQ(Probe("Books", "hide").messages, std::vector<std::string>{"UnidleFaerie"});
    EXPECT_EQ(ActiveNames(), "") << "no input until the end";
    EXPECT_EQ(Jobs(), "SitandUpMove x1 | BeginMenuAnim x1");

    Run({
        {0, 0, 128, 50, 400},
        {7, -250, 64, 50, 150},          // half-way down, half clear
        {14, -500, 0, 50, -100},         // gone below; her hand still on the handle
        {18, -500, 0, 375, 0},           // half-way back
        {22, -500, 0, 700, 100},
    });
    EXPECT_EQ(ActiveNames(), "");
    EXPECT_TRUE(scripts.empty());
    Frame(0.125f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ScreenState(), "|Books");
    EXPECT_EQ(ActiveNames(), "b1 hide show");
    ExpectHand(700, 100);
    EXPECT_EQ(Jobs(), "001 Siting  02 x-1 |");
    EXPECT_FALSE(faerie.drawWand);
    EXPECT_EQ(Probe("Books", "hide").messages, (std::vector<std::string>{"UnidleFaerie", "HideFaerie"}));
    EXPECT_EQ(Probe("Books", "show").messages, std::vector<std::string>{"ShowFaerie"});
    EXPECT_EQ(scripts, std::vector<std::string>{"MenuGone"});
}

// A pop with fewer layers than it expects pops what there is; with nothing
// beneath the top, the top keeps the screen and gets the mouse back.
TEST_F(SliderTest, APopWithoutItsFadeLayerStillEnds)
{
    struct Case {
        std::vector<const char*> beneath;
        std::string after;
        std::string active;
    };
    const Case cases[] = {
        {{"Books"}, "|Books", "b1 hide show"},
        {{}, "|Menu", "m1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        screen.Clear();
        for (const char* name : c.beneath)
            screen.pushLayer(GUI.getLayer(name));
        screen.pushLayer(&Menu());
        VariableSet set = Slide(Point());
        Start("FadePopSlider", set);
        for (int i = 0; i < 23; ++i)
            Frame(0.125f);
        EXPECT_FALSE(Running());
        EXPECT_EQ(ScreenState(), c.after);
        EXPECT_EQ(ActiveNames(), c.active);
    }
}

// Missing parameters, layers or veil: a script error, and neither the
// screen nor the fairy has moved.
TEST_F(SliderTest, SlidesWithoutWhatTheyNeedAreRefused)
{
    struct Case {
        const char* what;
        const char* type;
        std::function<void(VariableSet&)> spoil;
    };
    const Case cases[] = {
        {"push without Layer", "FadePushSlider", [](VariableSet&) {}},
        {"push of a layer not loaded", "FadePushSlider", [](VariableSet& s) { s.setString("Layer", "Nowhere"); }},
        {"push without HideFaerie", "FadePushSlider",
         [](VariableSet& s) {
             s.setString("Layer", "Menu");
             s.setWidget("HideFaerie", nullptr);
         }},
        {"push with a fade layer not loaded", "FadePushSlider",
         [](VariableSet& s) {
             s.setString("Layer", "Menu");
             s.setString("fadeLayer", "Nowhere");
         }},
        {"push with a fade layer without its veil", "FadePushSlider",
         [](VariableSet& s) {
             s.setString("Layer", "Menu");
             s.setString("fadeLayer", "Books");
         }},
        {"pop without ShowFaerie", "FadePopSlider", [](VariableSet& s) { s.setBool("ShowFaerie", true); }},
        {"pop with a point of the wrong kind", "FadePopSlider",
         [](VariableSet& s) { s.setInt("SourceHandPoint", 3); }},
    };
    faerie.jobs.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariableSet set = Slide(Point());
        c.spoil(set);
        EXPECT_THROW(delete controlFactory.Create(c.type, set), ScriptError);
        EXPECT_EQ(ScreenState(), "|Books");
        EXPECT_EQ(ActiveNames(), "b1 hide show");
        EXPECT_TRUE(faerie.jobs.empty());
        ExpectHand(700, 100);
        EXPECT_TRUE(Probe("Books", "hide").messages.empty());
    }
    // A pop with no layer on the screen at all.
    screen.Clear();
    VariableSet set = Slide(Point());
    EXPECT_THROW(delete controlFactory.Create("FadePopSlider", set), ScriptError);
}

}  // namespace
}  // namespace transition_test
