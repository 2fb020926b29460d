// Effects attached to widgets and lists: running copies that advance only
// while drawn, drawn over their widget, freed by the observer when they end
// or are let go, and an observer that the controller manager runs but never
// deletes.
#include <sanitizer/asan_interface.h>

#include <cstdint>
#include <memory>

#include "EffectTestSupport.h"
#include "engine/Controller.h"
#include "engine/Widget.h"

namespace {

// What the pool leaves in a returned block: 0xFE after the free-list link.
bool FilledAsFreed(const void* block)
{
    const size_t size = sizeof(ParticleEffect);
    ASAN_UNPOISON_MEMORY_REGION(block, size);
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    bool filled = true;
    for (size_t i = sizeof(void*); i < size; ++i)
        filled = filled && bytes[i] == 0xFE;
    ASAN_POISON_MEMORY_REGION(block, size);
    return filled;
}

EffectList& ListOf(Widget& widget)
{
    return dynamic_cast<EffectList&>(*widget.effects);
}

}  // namespace

TEST_F(EffectTest, EffectsAdvanceOnlyWhileTheirWidgetIsDrawn)
{
    Widget a("A", Rect(100, 50, 10, 10));
    Widget b("B", Rect(300, 200, 10, 10));
    ParticleEffect* ea = a.AddEffect("Loop");
    ParticleEffect* eb = b.AddEffect("Loop");
    ASSERT_NE(ea, eb);
    EXPECT_EQ(ea->name, "Loop");
    EXPECT_EQ(ea->time, 0.0f);
    EXPECT_EQ(effectObserver.Count(), 2u);
    EXPECT_EQ(ListOf(a).Size(), 1u);

    // Attached counts as drawn: the first update advances both, drawn or not.
    effectObserver.Update(0.25f);
    EXPECT_FLOAT_EQ(ea->time, 0.25f);
    EXPECT_FLOAT_EQ(eb->time, 0.25f);

    // Only A is on screen: B's looping effect stays attached and frozen.
    for (int frame = 0; frame < 3; ++frame) {
        a.DrawTree();
        effectObserver.Update(0.25f);
    }
    EXPECT_FLOAT_EQ(ea->time, 1.0f);
    EXPECT_FLOAT_EQ(eb->time, 0.25f);
    EXPECT_EQ(effectObserver.Count(), 2u);
    // B shown again goes on from where it stopped; the copies are independent.
    b.DrawTree();
    effectObserver.Update(0.25f);
    EXPECT_FLOAT_EQ(eb->time, 0.5f);
    EXPECT_FLOAT_EQ(ea->time, 1.0f);
    const ParticleEffect& prototype = particleLibrary.GetEffect("Loop");
    EXPECT_EQ(prototype.time, 0.0f);
    EXPECT_EQ(prototype.emitters[0].time, 0.0f);
}

TEST_F(EffectTest, EffectsAreDrawnOverTheWidgetAtItsPosition)
{
    Widget w("W", Rect(100, 50, 10, 10));
    ParticleEffect* e = w.AddEffect("Fountain");
    e->SetPosition(20, 10);
    for (int frame = 0; frame < 8; ++frame) {
        w.DrawTree();
        effectObserver.Update(0.1f);
    }
    rec->ClearLog();
    w.DrawTree();

    // Both emitters, in the effect's order, under the widget's translation.
    const auto draws = ParticleDraws();
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        EXPECT_EQ(d.state.world.m[3][0], 100.0f);
        EXPECT_EQ(d.state.world.m[3][1], 50.0f);
    }
    // The drifting dots rise from the effect's point, relative to the widget.
    ASSERT_FALSE(draws[0].vertices.empty());
    for (const RenderVertex& v : draws[0].vertices) {
        EXPECT_NEAR(v.x, 20.0f, 70.0f);
        EXPECT_GE(v.y, 10.0f - 10.0f);
        EXPECT_LE(v.y, 10.0f + 110.0f);
    }
    EXPECT_EQ(renderDevice.GetTransform(RenderDevice::kWorldMatrix), platform::Matrix::Identity());
    w.effects->DetachAll();
}

TEST_F(EffectTest, SelfEndingEffectsOfHiddenWidgetsGoAtTheSecondUpdate)
{
    Widget w("W");
    ParticleEffect* pop = w.AddEffect("Pop");
    EXPECT_TRUE(pop->selfEnding);
    effectObserver.Update(0.1f);
    EXPECT_FLOAT_EQ(pop->time, 0.1f);
    EXPECT_EQ(ListOf(w).Size(), 1u);
    effectObserver.Update(0.1f);
    EXPECT_EQ(effectObserver.Count(), 0u);
    EXPECT_TRUE(ListOf(w).Empty());
    EXPECT_TRUE(FilledAsFreed(pop));
}

// Drawn every frame, an effect goes in the update in which it finishes:
// a self-ending one by itself, a looping one once it has been finished and
// its last particle has died.
TEST_F(EffectTest, DrawnEffectsGoWhenTheyHaveEnded)
{
    struct Case {
        const char* effect;
        bool finishByHand;
        float earliest, latest;  // seconds until it is freed
    };
    const Case cases[] = {
        // No births after 0.3 s; the last spark lives at most 0.9 s.
        {"Pop", false, 0.3f, 1.25f},
        // Finished at 1 s; its dots live at most 1.2 s.
        {"Loop", true, 1.0f, 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        Widget w("W");
        ParticleEffect* e = w.AddEffect(c.effect);
        int frames = 0;
        while (effectObserver.Count() > 0 && frames < 100) {
            if (c.finishByHand && frames == 20)
                e->Finish();
            w.DrawTree();
            effectObserver.Update(0.05f);
            ++frames;
        }
        EXPECT_EQ(effectObserver.Count(), 0u);
        const float elapsed = frames * 0.05f;
        EXPECT_GE(elapsed, c.earliest);
        EXPECT_LE(elapsed, c.latest);
        EXPECT_TRUE(ListOf(w).Empty());
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(EffectTest, DetachedEffectsAreFreedAtTheNextUpdate)
{
    EffectList list;
    ParticleEffect* a = list.AddEffect("Loop");
    ParticleEffect* b = list.AddEffect("Fountain");
    list.DetachAll();
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(a->finished);
    EXPECT_TRUE(b->finished);
    ASSERT_EQ(effectObserver.Count(), 2u);
    EXPECT_EQ(effectObserver.Records()[0]->owner, nullptr);

    effectObserver.Update(0);
    EXPECT_EQ(effectObserver.Count(), 0u);
    EXPECT_TRUE(FilledAsFreed(a));
    EXPECT_TRUE(FilledAsFreed(b));
}

TEST_F(EffectTest, ReleasedWidgetsAndListsLetGoOfTheirEffects)
{
    EffectList stays;
    ParticleEffect* kept = stays.AddEffect("Loop");
    auto widget = std::make_unique<Widget>("W");
    auto list = std::make_unique<EffectList>();
    widget->AddEffect("Loop");
    list->AddEffect("Pop");
    widget.reset();
    list.reset();

    // Freeing them never touches the released lists (the address sanitizer
    // watches), and leaves the other list alone.
    effectObserver.Update(0.1f);
    EXPECT_EQ(effectObserver.Count(), 1u);
    ASSERT_EQ(stays.Size(), 1u);
    EXPECT_EQ(stays.Records()[0]->effect, kept);
    EXPECT_FLOAT_EQ(kept->time, 0.1f);
}

TEST_F(EffectTest, AMissingEffectIsReportedAndGoesAtTheFirstUpdate)
{
    Widget w("W");
    ParticleEffect* none = w.AddEffect("NoSuch");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "Эффект не найден|Эффект NoSuch не найден!");
    EXPECT_TRUE(none->emitters.empty());
    EXPECT_EQ(none->name, "NoSuch");
    effectObserver.Update(0.1f);
    EXPECT_EQ(effectObserver.Count(), 0u);
    // Asking again is silent: the library keeps the empty effect.
    w.AddEffect("NoSuch");
    EXPECT_EQ(boxes.size(), 1u);
    effectObserver.Update(0.1f);
}

TEST_F(EffectTest, TheControllerManagerRunsTheObserverButNeverDeletesIt)
{
    EXPECT_EQ(effectObserver.getName(), "EffectObserver");
    EXPECT_FALSE(effectObserver.IsOwnedByManager());
    EXPECT_FALSE(effectObserver.IsFinished());

    Widget w("W");
    ParticleEffect* e = w.AddEffect("Loop");
    {
        Core::ControllerManager manager;
        manager.addController(&effectObserver);
        manager.FlushPending();  // one update with 0
        w.DrawTree();
        manager.Update(0.5f);
        w.DrawTree();
        manager.Update(0.25f);
        EXPECT_FLOAT_EQ(e->time, 0.75f);
        // The manager goes with the observer still in its list: deleting a
        // global would be reported by the address sanitizer.
    }
    w.DrawTree();
    effectObserver.Update(0.25f);
    EXPECT_FLOAT_EQ(e->time, 1.0f);
}
