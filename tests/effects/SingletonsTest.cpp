// The engine's singletons: all built before main in their fixed order,
// without touching SDL, OpenGL or the audio device, and destroyed after
// main in the reverse order, with effects, controllers and widgets still
// about.
#include <gtest/gtest.h>

#include <SDL.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/CrossFade.h"
#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"
#include "engine/Screen.h"
#include "engine/Singletons.h"
#include "engine/Widget.h"
#include "foundation/RenderDevice.h"
#include "foundation/VariableSet.h"

namespace {

// The fixed order; the fairy (15), the field's mesh (16) and the field
// editor's sliders (18) belong to screens that are not part of the engine.
const std::vector<int> kSlots = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                 14, 15, 17, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

int ThreadCount()
{
    int n = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.')
                ++n;
        closedir(dir);
    }
    return n;
}

void WriteText(const std::string& text)
{
    if (write(2, text.data(), text.size()) < 0)
        _exit(3);
}

void WriteSlot(int slot)
{
    WriteText("~" + std::to_string(slot));
}

// Exits with the number of devices that were already touched.
[[noreturn]] void ExitCountingTouchedDevices()
{
    const struct {
        const char* what;
        bool quiet;
    } checks[] = {
        {"SDL", SDL_WasInit(0) == 0},
        {"GL context", SDL_GL_GetCurrentContext() == nullptr},
        {"render device", !renderDevice.IsCreated()},
        {"threads", ThreadCount() == 1},
    };
    int touched = 0;
    for (const auto& c : checks)
        if (!c.quiet) {
            std::fprintf(stderr, "touched: %s\n", c.what);
            ++touched;
        }
    std::exit(touched);
}

class Forever : public IController {
public:
    void Update(float) override {}
    bool IsFinished() override { return false; }
};

// Leaves effects attached, the observer in the controller manager and a
// controller of the manager's own, then exits writing each slot as it goes.
[[noreturn]] void ExitWithEverythingRunning()
{
    static EffectList leftOver;
    particleLibrary.LoadParticles(QV_TEST_DATA "/effects/particles.xml");
    particleLibrary.LoadEffects(QV_TEST_DATA "/effects/effects.xml");
    leftOver.AddEffect("Fountain");
    leftOver.AddEffect("Loop");
    kernel.addController(&effectObserver);
    kernel.addController(new Forever());
    kernel.FlushPending();
    kernel.Update(0.1f);
    singletonTrace.onDestroyed = &WriteSlot;
    std::exit(0);
}

}  // namespace

TEST(SingletonsTest, AreBuiltBeforeMainInTheFixedOrder)
{
    const std::vector<int> built(singletonTrace.built, singletonTrace.built + singletonTrace.builtCount);
    EXPECT_EQ(built, kSlots);
    EXPECT_EQ(singletonTrace.destroyedCount, 0);

    // The values computed on the way, in single precision.
    for (const CameraConstants* camera : {&BonusCardsCamera, &BooksCamera}) {
        EXPECT_NEAR(camera->halfHeight, 26.7949f, 1e-4f);
        EXPECT_NEAR(camera->halfWidth, 35.7266f, 1e-4f);
    }
    EXPECT_EQ(BonusLevelFontName, "Windsor72");
    EXPECT_EQ(LevelCompleteFontName, "Windsor72");
    for (unsigned char key : EditorKeyStates)
        ASSERT_EQ(key, 0);
}

// In a fresh process, at the first line of a test: nothing has started
// SDL, a GL context, the audio device or a thread of its own.
TEST(SingletonsDeathTest, TouchNoDeviceBeforeInit)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ExitCountingTouchedDevices(), ::testing::ExitedWithCode(0), "");
}

// The destructors after main: every slot in the reverse order, with an
// effect still attached, the observer in the controller manager and a
// controller of the manager's own.
TEST(SingletonsDeathTest, GoInTheReverseOrderAfterMain)
{
    std::string expected;
    for (auto slot = kSlots.rbegin(); slot != kSlots.rend(); ++slot)
        expected += "~" + std::to_string(*slot);
    EXPECT_EXIT(ExitWithEverythingRunning(), ::testing::ExitedWithCode(0), expected + "$");
}

// --- The end of a run: controllers first, then the layers, then the slots --

namespace {

// A widget whose end is written down.
class TracedWidget : public Widget {
public:
    explicit TracedWidget(const std::string& n) : Widget(n) {}
    ~TracedWidget() override { WriteText("~" + name); }
};

// A widget that runs a particle effect of its own, as the load screen's
// title does with its glows.
class GlowingWidget : public TracedWidget {
public:
    explicit GlowingWidget(const std::string& n)
        : TracedWidget(n), glow(new ParticleEffect(particleLibrary.GetEffect("Fountain")))
    {
        glow->name = "Fountain";
        glow->Start();
    }
    ~GlowingWidget() override { delete glow; }
    ParticleEffect* glow;
};

// A controller that points at a widget, the widget's own particle effect and
// an effect attached to a widget, as a flight or a flame does: it looks at
// all three when it ends (AddressSanitizer sees a widget that is gone; a
// pooled effect that is gone reads 0xFE).
class Flight : public IController {
public:
    Flight(Widget* target, ParticleEffect* particle, ParticleEffect* attached)
        : IController("Flight"), target_(target), particle_(particle), attached_(attached) {}
    ~Flight() override
    {
        const bool whole = target_->name == "Glow" && particle_->name == "Fountain" && attached_->name == "Loop";
        WriteText(whole ? "~flight" : "~flight(over freed objects)");
    }
    void Update(float) override {}
    bool IsFinished() override { return false; }

private:
    Widget* target_;
    ParticleEffect* particle_;
    ParticleEffect* attached_;
};

// The screen's cross-fade, which looks at the layer it brings when it ends.
class TracedCrossFade : public CrossFade {
public:
    explicit TracedCrossFade(VariableSet& parameters) : CrossFade(parameters) {}
    ~TracedCrossFade() override { WriteText(layer1 && layer1->name == "Players" ? "~fade" : "~fade(over a freed layer)"); }
};

Layer& AddLayer(const std::string& name, std::vector<Widget*> widgets)
{
    auto layer = std::make_unique<Layer>(name);
    for (Widget* w : widgets)
        layer->AddWidget(w);
    Layer& raw = *layer;
    GUI.layers[name] = std::move(layer);
    return raw;
}

// The game is closed a fifth of the way into a cross-fade from the title to
// the players' screen, with the title's own glow and an effect attached to a
// widget running, and a flight over the title.
[[noreturn]] void CloseDuringACrossFade()
{
    particleLibrary.LoadParticles(QV_TEST_DATA "/effects/particles.xml");
    particleLibrary.LoadEffects(QV_TEST_DATA "/effects/effects.xml");
    AddLayer("Cross", {new TracedWidget("BlackScreen")});
    auto* glowing = new GlowingWidget("Glow");
    Layer& title = AddLayer("Title", {glowing});
    AddLayer("Players", {new TracedWidget("List")});
    screen.setMainLayer(&title);
    ParticleEffect* attached = glowing->AddEffect("Loop");

    kernel.addController(&effectObserver);
    VariableSet parameters;
    parameters.setString("Layer1", "Players");
    kernel.addController(new TracedCrossFade(parameters));
    kernel.addController(new Flight(glowing, glowing->glow, attached));
    kernel.FlushPending();
    kernel.Update(0.1f);
    // The screen is a fifth of the way to black: nothing has crossed yet.
    if (screen.getMainLayer() != GUI.getLayer("Cross") || screen.getStack() != std::vector<Layer*>{&title} ||
        effectObserver.Count() != 1)
        std::exit(4);
    singletonTrace.onDestroyed = &WriteSlot;
    std::exit(0);
}

}  // namespace

// The controllers still running end first, while the layers, widgets and
// effects they point at exist; then the layers go with their widgets (in
// the order of their names); then the singletons in the reverse order.
TEST(SingletonsDeathTest, AtExitTheControllersEndFirstThenTheLayersThenTheSingletons)
{
    std::string slots;
    for (auto slot = kSlots.rbegin(); slot != kSlots.rend(); ++slot)
        slots += "~" + std::to_string(*slot);
    EXPECT_EXIT(CloseDuringACrossFade(), ::testing::ExitedWithCode(0),
                "^~fade~flight~BlackScreen~List~Glow" + slots + "$");
}
