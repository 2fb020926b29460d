/*
 * Carries the two effects of a found difference from their pictures to the slot along splines.
 * Construction enters the flame in the owner's list and builds the paths; Update then turns time
 * into progress, starts the effects shortly before take-off and moves them, and IsFinished reports
 * the arrival to the owner. Nothing advances or arrives while the owner's flamesHeld is set. A
 * null owner_ means the flame was abandoned and must not touch the screen again.
 */
#include "differences/BonusLevelFlame.h"

#include "differences/BonusLevel.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "platform/Random.h"

namespace {

void Place(const ScriptRef<EffectRecord>& ref, float x, float y)
{
    if (EffectRecord* record = ref.Pointer())
        record->effect->SetPosition(x, y);
}

// start, a random middle point, target: Catmull-Rom with open ends.
void Build(SplinePath<float>& path, int start, float middle, int target)
{
    path.addKey(float(start));
    path.addKey(middle);
    path.addKey(float(target));
    path.CalculateGradient(false);
}

}  // namespace

BonusLevelFlame::BonusLevelFlame(BonusLevel& owner, const Point& start, const Point& mirror, const Point& target)
    : IController("BonusLevelFlame"), owner_(&owner)
{
    state_.start = start;
    state_.mirror = mirror;
    state_.target = target;
    owner.flames.push_back(this);
    BuildPaths();
}

BonusLevelFlame::BonusLevelFlame(BonusLevel& owner, const State& saved)
    : IController("BonusLevelFlame"), owner_(&owner), state_(saved)
{
    owner.flames.push_back(this);
    BuildPaths();
    // Update starts effects only in its waiting branch, so a flame saved in flight, say at
    // progress 0.4, would stay invisible without this.
    if (state_.progress >= -0.2f)
        StartEffects();
}

BonusLevelFlame::~BonusLevelFlame()
{
    // After Abandon owner_ is null and the screen's list is left alone.
    if (owner_)
        owner_->flames.remove(this);
    FinishEffects();
}

void BonusLevelFlame::BuildPaths()
{
    // Four draws in this order: start x, start y, mirror x, mirror y.
    const float startMiddleX = 100.0f + float(platform::Random15()) * 600.0f / 32767.0f;
    Build(startPathX_, state_.start.x, startMiddleX, state_.target.x);
    const float startMiddleY = 100.0f + float(platform::Random15()) * 400.0f / 32767.0f;
    Build(startPathY_, state_.start.y, startMiddleY, state_.target.y);
    const float mirrorMiddleX = 100.0f + float(platform::Random15()) * 600.0f / 32767.0f;
    Build(mirrorPathX_, state_.mirror.x, mirrorMiddleX, state_.target.x);
    const float mirrorMiddleY = 100.0f + float(platform::Random15()) * 400.0f / 32767.0f;
    Build(mirrorPathY_, state_.mirror.y, mirrorMiddleY, state_.target.y);
}

void BonusLevelFlame::StartEffects()
{
    effectsMade_ = true;
    flame1_ = ScriptRef<EffectRecord>(owner_->AttachEffect("BonusDiffFlame"));
    flame2_ = ScriptRef<EffectRecord>(owner_->AttachEffect("BonusDiffFlame"));
    Place(flame1_, startPathX_.getGlobalFrame(0.0f), startPathY_.getGlobalFrame(0.0f));
    Place(flame2_, mirrorPathX_.getGlobalFrame(0.0f), mirrorPathY_.getGlobalFrame(0.0f));
    for (ScriptRef<EffectRecord>* ref : {&flame1_, &flame2_})
        if (EffectRecord* record = ref->Pointer())
            record->effect->Start();
}

// Empties the refs so that a second call, such as the destructor's after an arrival, does nothing.
// effectsMade_ stays true, which keeps Update from starting them again.
void BonusLevelFlame::FinishEffects()
{
    for (ScriptRef<EffectRecord>* ref : {&flame1_, &flame2_}) {
        if (EffectRecord* record = ref->Pointer())
            record->effect->Finish();
        *ref = ScriptRef<EffectRecord>();
    }
}

void BonusLevelFlame::Update(float dt)
{
    if (!owner_ || owner_->flamesHeld)
        return;
    float& progress = state_.progress;
    if (progress < 0.0f) {
        progress += dt;
        // Tested after the step, so even a long frame from -0.3 to 0.1 starts the effects.
        if (progress >= -0.2f && !effectsMade_)
            StartEffects();
    } else {
        progress += dt * state_.speed;
        // From the default 0.25 the flight takes about 1.56 s, where 0.25 t + 0.25 t x t reaches
        // 1.
        state_.speed += dt * 0.5f;
    }
    if (progress >= 0.0f && progress <= 1.0f && effectsMade_) {
        Place(flame1_, startPathX_.getGlobalFrame(progress), startPathY_.getGlobalFrame(progress));
        Place(flame2_, mirrorPathX_.getGlobalFrame(progress), mirrorPathY_.getGlobalFrame(progress));
    }
}

bool BonusLevelFlame::IsFinished()
{
    if (!owner_ || arrived_)
        return true;
    if (owner_->flamesHeld)
        return false;
    if (state_.progress < 1.0f)
        return false;
    // Set before the owner is told, so the arrival is reported once however often this is asked.
    arrived_ = true;
    FinishEffects();
    owner_->FlameArrived();
    if (EffectRecord* burst = owner_->AttachEffect("BonusDiffFlameFinish")) {
        burst->effect->SetPosition(float(state_.target.x), float(state_.target.y));
        burst->effect->Start();
    }
    return true;
}

// Doesn't take the flame out of the owner's list, and with owner_ cleared the destructor won't
// either: the caller must.
void BonusLevelFlame::Abandon()
{
    owner_ = nullptr;
    // Held weakly: finished when they still burn, forgotten when the
    // screen's effect list has gone first.
    FinishEffects();
    dead = true;
}

EffectRecord* BonusLevelFlame::Effect(int which) const
{
    return (which == 0 ? flame1_ : flame2_).Pointer();
}
