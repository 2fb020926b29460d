#pragma once
// The flame of a found difference: two flames, one from each picture, wait
// 1.25 s, swing through random middle points and meet at the slot of the
// find, where their arrival lights the slot. Run by the controller manager
// under the name "BonusLevelFlame" (the screen pauses and resumes them by
// that name); their effects hang on the screen widget.
#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class BonusLevel;
struct EffectRecord;

class BonusLevelFlame : public IController {
public:
    // What a saved game keeps of a flame in flight.
    struct State {
        float progress = -1.25f;  // waits below 0, flies from 0 to 1
        float speed = 0.25f;      // progress per second once flying
        Point start;              // in the right picture
        Point mirror;             // the same point in the left picture
        Point target;             // the slot's centre
    };

    // Joins the screen's flames; the screen hands it to the controller manager.
    BonusLevelFlame(BonusLevel& owner, const Point& start, const Point& mirror, const Point& target);
    // A flame of a saved game: new middle points, and its effects at once
    // when it is already showing.
    BonusLevelFlame(BonusLevel& owner, const State& saved);
    // Leaves the screen's flames; effects still burning are finished.
    ~BonusLevelFlame() override;

    void Update(float dt) override;
    // At the slot: the effects go, the screen hears of the arrival and a
    // burst shows at the slot.
    bool IsFinished() override;

    // The screen drops it (it goes away, or its card is over): the flame
    // forgets the screen, finishes its effects and ends without arriving.
    void Abandon();

    const State& GetState() const { return state_; }
    const SplinePath<float>& StartPathX() const { return startPathX_; }
    const SplinePath<float>& StartPathY() const { return startPathY_; }
    const SplinePath<float>& MirrorPathX() const { return mirrorPathX_; }
    const SplinePath<float>& MirrorPathY() const { return mirrorPathY_; }
    // Null until the flame shows (progress -0.2), and once it has arrived.
    EffectRecord* Effect(int which) const;

private:
    void BuildPaths();
    void StartEffects();
    void FinishEffects();

    BonusLevel* owner_;
    State state_;
    SplinePath<float> startPathX_, startPathY_, mirrorPathX_, mirrorPathY_;
    ScriptRef<EffectRecord> flame1_, flame2_;
    bool effectsMade_ = false;
    bool arrived_ = false;
};
