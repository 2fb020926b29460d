// Fader: the widget's colours over the frames, the zoom of the top layer,
// the end actions in their order, the mouse taken away and given back, and
// the fades a script may not start.
#include "TransitionFixture.h"

#include "engine/Fader.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/ScriptHandles.h"

namespace transition_test {
namespace {

class FaderTest : public TransitionFixture {
protected:
    void SetUp() override
    {
        TransitionFixture::SetUp();
        AddLayer("Main", {"m1", "m2"});
        Layer& options = AddLayer("Options", {"box", "child", "grandchild"});
        box = &Probe("Options", "box");
        box->colour = from;
        box->AddChild(&Probe("Options", "child"));
        Probe("Options", "child").AddChild(&Probe("Options", "grandchild"));
        AddLayer("Top", {"t1"});
        screen.pushLayer(GUI.getLayer("Main"));
        screen.pushLayer(&options);
    }

    VariableSet Fade(const Color& target)
    {
        VariableSet set;
        set.setWidget("Widget", box);
        set.setColor("To", target);
        return set;
    }

    const Color from{200, 100, 50, 255};
    const Color to{0, 0, 0, 0};
    ProbeWidget* box = nullptr;
};

// The colour of a frame comes from the progress before the frame's step
// (3 per second); the children follow, their own children do not.
TEST_F(FaderTest, ColoursFollowTheProgressAndEndOnTheTarget)
{
    VariableSet set = Fade(to);
    Start("Fader", set);
    EXPECT_EQ(box->colour, from) << "the first update (dt 0) sets the start colour";

    struct Step {
        float progressBefore;
        bool finished;
        Color expected;  // each byte a + trunc(progress x (b - a)), from (200, 100, 50, 255) to 0
    };
    const Step steps[] = {{0.0f, false, Color(200, 100, 50, 255)},
                          {0.3f, false, Color(140, 70, 35, 179)},
                          {0.6f, false, Color(80, 40, 20, 102)},
                          {0.9f, false, Color(20, 10, 5, 26)},
                          {1.2f, true, Color(0, 0, 0, 0)}};
    for (const Step& s : steps) {
        Frame(0.1f);
        const Color& expected = s.expected;
        EXPECT_EQ(box->colour, expected) << "progress " << s.progressBefore;
        EXPECT_EQ(Probe("Options", "child").colour, expected) << "progress " << s.progressBefore;
        EXPECT_EQ(Running(), !s.finished) << "progress " << s.progressBefore;
    }
    EXPECT_EQ(Probe("Options", "grandchild").colour, Color()) << "only direct children are faded";
    EXPECT_EQ(ScreenState(), "Main|Options") << "no PopLayer: no layer goes";
}

// "Scaled" zooms the top layer: an opening window shrinks from 1.2, a
// closing one grows from 1.0; the end always puts the scale back to 1.
TEST_F(FaderTest, ScaledFadesZoomTheTopLayer)
{
    struct Case {
        bool popLayer;
        std::vector<float> scales;  // after each frame of 0.1 s
        std::string screenAfter;
    };
    const Case cases[] = {
        {false, {1.2f, 1.14f, 1.08f, 1.02f}, "Main|Options"},
        {true, {1.0f, 1.06f, 1.12f, 1.18f}, "|Main"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popLayer ? "closing" : "opening");
        screen.Clear();
        screen.pushLayer(GUI.getLayer("Main"));
        screen.pushLayer(GUI.getLayer("Options"));
        Layer& options = *GUI.getLayer("Options");
        options.scale = 1.0f;
        TakeSounds();
        VariableSet set = Fade(to);
        set.setString("FaderType", "Scaled");
        set.setBool("PopLayer", c.popLayer);
        float seenAtEnd = 0;
        onScript = [&](const std::string& f) {
            if (f == "AfterFade")
                seenAtEnd = options.scale;
        };
        set.setString("EndHandler", "AfterFade");
        Start("Fader", set);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"WindowFade"});
        for (float expected : c.scales) {
            Frame(0.1f);
            EXPECT_NEAR(options.scale, expected, 1e-5f);
        }
        Frame(0.1f);
        EXPECT_FALSE(Running());
        EXPECT_EQ(options.scale, 1.0f);
        EXPECT_EQ(seenAtEnd, 1.0f) << "the scale is reset before the end handler";
        EXPECT_EQ(ScreenState(), c.screenAfter);
        onScript = nullptr;
    }

    // Any other fader type neither zooms nor plays the sample.
    screen.Clear();
    screen.pushLayer(GUI.getLayer("Options"));
    VariableSet plain = Fade(to);
    plain.setString("FaderType", "Plain");
    Start("Fader", plain);
    Frame(0.1f);
    EXPECT_EQ(GUI.getLayer("Options")->scale, 1.0f);
    EXPECT_TRUE(TakeSounds().empty());
}

// The end: the layer goes (by name wherever it is, or the top), then the
// end handler runs and sees it gone, then the target colour is set.
TEST_F(FaderTest, EndRemovesTheLayerThenCallsTheHandler)
{
    struct Case {
        const char* what;
        const char* layer;  // null: no Layer parameter
        bool popLayer;
        std::string screenAtHandler;
    };
    const Case cases[] = {
        {"pop the top", nullptr, true, "Main|Options"},
        {"remove a stacked layer by name", "Options", true, "Main|Top"},
        {"Layer without PopLayer keeps every layer", "Options", false, "Main Options|Top"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen.Clear();
        screen.pushLayer(GUI.getLayer("Main"));
        screen.pushLayer(GUI.getLayer("Options"));
        screen.pushLayer(GUI.getLayer("Top"));
        scripts.clear();
        box->colour = from;
        std::string seen;
        Color colourAtHandler;
        onScript = [&](const std::string&) {
            seen = ScreenState();
            colourAtHandler = box->colour;
        };
        VariableSet set = Fade(to);
        set.setBool("PopLayer", c.popLayer);
        if (c.layer)
            set.setString("Layer", c.layer);
        set.setString("EndHandler", "WindowClosed");
        Start("Fader", set);
        for (int i = 0; i < 5; ++i)
            Frame(0.1f);
        EXPECT_EQ(scripts, std::vector<std::string>{"WindowClosed"});
        EXPECT_EQ(seen, c.screenAtHandler);
        EXPECT_NE(colourAtHandler, to) << "the target colour comes after the handler";
        EXPECT_EQ(box->colour, to);
        onScript = nullptr;
    }
}

// No widget takes the mouse while a fade runs. At the end the mouse goes to
// the top layer, whether a layer changed or not, and only once every
// running fade has ended; the widgets get a move at the mouse's position.
TEST_F(FaderTest, TheMouseComesBackWhenTheLastFadeEnds)
{
    EXPECT_EQ(ActiveNames(), "box child grandchild");

    // A fade that changes no layer.
    VariableSet set = Fade(to);
    Start("Fader", set);
    EXPECT_EQ(ActiveNames(), "");
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_EQ(ActiveNames(), "");
    const int movesBefore = box->moves;
    Frame(0.2f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ActiveNames(), "box child grandchild");
    EXPECT_EQ(box->moves, movesBefore + 1) << "hover states are refreshed at the end";

    // Two fades at once: the first to end leaves the mouse away.
    VariableSet first = Fade(to);
    Start("Fader", first);
    Frame(0.2f);
    VariableSet second = Fade(from);
    Start("Fader", second);
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_EQ(manager->ActiveControllers().size(), 1u) << "the first fade has ended";
    EXPECT_EQ(ActiveNames(), "");
    Frame(0.2f);
    Frame(0.2f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ActiveNames(), "box child grandchild");

    // A layer pushed during the fade has the mouse at once and keeps it.
    VariableSet third = Fade(to);
    Start("Fader", third);
    screen.pushLayer(GUI.getLayer("Top"));
    EXPECT_EQ(ActiveNames(), "t1");
    for (int i = 0; i < 3; ++i)
        Frame(0.2f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(ActiveNames(), "t1");

    // A popping fade hands the mouse to the layer beneath.
    VariableSet closing = Fade(to);
    closing.setBool("PopLayer", true);
    Start("Fader", closing);
    for (int i = 0; i < 3; ++i)
        Frame(0.2f);
    EXPECT_EQ(ScreenState(), "Main|Options");
    EXPECT_EQ(ActiveNames(), "box child grandchild");
}

// A fade killed before its end leaves no count behind: the next fade still
// gives the mouse back.
TEST_F(FaderTest, AKilledFadeDoesNotKeepTheMouseAway)
{
    VariableSet set = Fade(to);
    Start("Fader", set);
    Frame(0.1f);
    manager->KillController("Fader varset");
    Frame(0.1f);
    EXPECT_FALSE(Running());
    EXPECT_EQ(transition::InputPause::Running(), 0);
    VariableSet again = Fade(to);
    Start("Fader", again);
    for (int i = 0; i < 3; ++i)
        Frame(0.2f);
    EXPECT_EQ(ActiveNames(), "box child grandchild");
}

// A script that leaves out a required parameter, passes a dead or wrong
// kind of value gets a script error, and nothing has changed.
TEST_F(FaderTest, ParametersThatAreMissingOrWrongAreRefused)
{
    struct Case {
        const char* what;
        std::function<void(VariableSet&)> spoil;
    };
    const Case cases[] = {
        {"no Widget", [](VariableSet& s) { s = VariableSet(); s.setColor("To", Color()); }},
        {"Widget nil", [](VariableSet& s) { s.setWidget("Widget", nullptr); }},
        {"Widget a string", [](VariableSet& s) { s.setString("Widget", "box"); }},
        {"no To", [this](VariableSet& s) { s = VariableSet(); s.setWidget("Widget", box); }},
        {"PopLayer an int", [](VariableSet& s) { s.setInt("PopLayer", 1); }},
        {"EndHandler a bool", [](VariableSet& s) { s.setBool("EndHandler", true); }},
    };
    TakeSounds();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VariableSet set = Fade(to);
        set.setString("FaderType", "Scaled");
        c.spoil(set);
        EXPECT_THROW(delete controlFactory.Create("Fader", set), ScriptError);
        EXPECT_EQ(ActiveNames(), "box child grandchild");
        EXPECT_EQ(box->colour, from);
        EXPECT_TRUE(TakeSounds().empty());
        EXPECT_EQ(transition::InputPause::Running(), 0);
    }
}

}  // namespace
}  // namespace transition_test
