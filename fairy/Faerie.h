#pragma once
// The fairy guide: one global figure that flies over every screen, points
// at things, plays her animations, idles when left alone and opens the hint
// window with a tip. Screens drive her through the operations below and
// through her queue of jobs:
//
//     faerie.position = {x, y};
//     faerie.Show(false, false);
//     faerie.EnableWingSound(true);
//     faerie.ClearJobs();
//     faerie.QueueJobPreset("BonusStart");
//     faerie.jobs.back().SetHint("BonusTip", true, 0.5f, this, Message("TipClosed"));
//
// Her controller ("FaerieController") advances her once per frame, but only
// after a frame in which some screen drew her (Faerie::Draw): a screen that
// does not draw her freezes her jobs.
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "engine/Controller.h"
#include "engine/EffectList.h"
#include "engine/SceneFairy.h"
#include "engine/ScriptHandles.h"
#include "fairy/FaerieAnimation.h"
#include "fairy/FaerieFigure.h"
#include "fairy/FaerieJob.h"
#include "fairy/FaerieSkeleton.h"
#include "foundation/Message.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class Widget;
struct EffectRecord;

// A place on the 800 x 600 screen, origin bottom-left, y up.
struct FaeriePlace {
    float x = 0.0f, y = 0.0f;
};

// Advances the fairy once per frame; lives until exit.
class FaerieController : public IController {
public:
    FaerieController() : IController("FaerieController") {}
    void Update(float dt) override;
    bool IsFinished() override { return false; }
};

class Faerie : public ISceneFairy {
public:
    enum ShowState { kShown = 0, kShowing = 1, kHidden = 2, kHiding = 3 };
    enum Mode { kMove = 0, kPlay = 1, kHeld = 2, kHover = 3 };

    Faerie();
    ~Faerie() override;
    Faerie(const Faerie&) = delete;
    Faerie& operator=(const Faerie&) = delete;

    // --- Start-up (the script functions StartInitFaerie, EndInitFaerie,
    // LoadFaerieAnimations, LoadFaerieJobPresets) ---------------------------
    // The runtime state: hidden at (400, 300), wand and wings on, nothing
    // pending. The queue, skeletons and animations stay.
    void Reset();
    // Pictures, skeletons, the flight wheel, her effects; starts hovering
    // with "Idle" and adds her controller.
    void Init();
    void LoadAnimations(const std::string& path);
    void LoadJobPresets(const std::string& path);
    // The animation of that name; a missing one is reported once and comes
    // back empty (no poses, length 0).
    FaerieAnimation& GetAnimation(const std::string& name);
    // The whole animation map to "animations.xml" (the animation editor).
    void SaveAnimations();

    // --- Showing ---------------------------------------------------------
    void Show(bool atOnce, bool quiet);
    // At once: hidden at once, the queue and pending message and hint kept.
    // Otherwise she fades out; the queue is emptied and the pending message
    // and hint are dropped.
    void Hide(bool atOnce, bool quiet) override;
    bool IsShown() const { return showState == kShown; }
    void EnableWingSound(bool on) override;
    // Flags the running appear or disappear effect finished and forgets it.
    void ReleaseShowEffect() override;

    // --- Jobs --------------------------------------------------------------
    // Empties the queue, drops the pending message and hint, hovers.
    void ClearJobs() override;
    void QueuePlayJob(const std::string& animation, int loops) override;
    // From (fromX, fromY); a fromX below -900 starts at the last queued
    // target, or where she is when there is none.
    void QueueMoveJob(int x, int y, float time, int fromX = -1000, int fromY = -1000);
    void QueueJobPreset(const std::string& name);
    // Delivers what the current job still owes, then starts the next job
    // (hover when the queue is empty).
    void StartNextJob() override;
    void StartFreeFly();

    // --- Frame -------------------------------------------------------------
    void Update(float dt);
    // Shadow, wings, body, wand and her effects at her position with her
    // opacity; marks her drawn.
    void Draw();
    void FireEffects();
    void FireHandEffects();

    // --- Points ------------------------------------------------------------
    // In skeleton coordinates (add `position` and the root offset for the
    // screen): the wand tip, the head's origin, the hand.
    Vec3 GetWandPoint() const;
    Point GetHeadPoint() const;
    Vec3 GetHandOffset() const;
    // The hand on the screen.
    Vec3 GetHandPosition() const override;
    // Moves her so that her hand is at (x, y).
    void SetHandPosition(float x, float y) override;
    // The wand tip / head origin she would have at `phase` of the named
    // animation, in skeleton coordinates.
    Vec3 GetWandPointInAnimation(const std::string& animation, float phase);
    Vec3 GetHeadPointInAnimation(const std::string& animation, float phase);

    // The current job's two flags, as the hint window reads them.
    bool IsJobMessageDelivered() const { return currentJob.messageDelivered; }
    bool IsJobHintShown() const { return currentJob.hintShown; }

    // --- State (screens read and set these directly) -----------------------
    FaerieSkeleton skeleton;        // drawn and animated
    FaerieSkeleton flightSkeleton;  // holds the flight wheel's tracks
    FaerieSkeleton spareSkeleton;   // posed for point queries
    FaerieAnimation freeFlyPose;
    FaerieAnimation idle;  // copy of "Idle", the hover loop
    FaerieJob currentJob;  // its message and hint flags say what it still owes
    SplinePath<float> pathX, pathY;
    std::vector<FaerieTimedEffect> effects;
    std::vector<FaerieTimedEffect> handEffects;
    std::deque<FaerieJob> jobs;

    bool drawn = false;  // drawn since the last update

    FaeriePlace position;
    int mode = kHover;
    bool blending = false;
    float blendProgress = 0.0f;
    float hoverPhase = 0.0f;
    float idleDelay = 0.0f;
    float idleLeft = 0.0f;
    std::string lastIdle;
    float jobPhase = 0.0f;
    float phaseRate = 0.0f;
    Point lastTarget;
    bool wingsFlapping = false;
    bool wingSoundPlaying = false;
    std::string animationName;  // the play job's animation
    bool drawWand = false;
    void SetDrawWand(bool on) override { drawWand = on; }
    bool hideWandEffect = false;
    float alpha = 0.0f;
    float showProgress = 0.0f;
    int showState = kHidden;
    int loopsLeft = 0;
    bool wandEffectStandard = false;
    float flightPhase = 0.0f;

    // Her effects: the "Faerie" glow and show effects in one list, the wand's
    // in another. Effects are held weakly: the effect observer frees them.
    EffectList fairyEffects;
    EffectList wandEffects;
    ScriptRef<EffectRecord> showEffect;
    ScriptRef<EffectRecord> faerieEffect;
    ScriptRef<EffectRecord> wandEffect;

    FaerieFigure figure;
    float wingPhase = 0.0f;
    FaerieAnimationMap animations;
    FaerieJobPresets presets;

private:
    static float NewIdleDelay();
    void ShowHint();
    void DeliverMessage();
    void FinishShowEffect();
    void StartShowEffect(const std::string& sample);
    void StopWingSound(float seconds);
    void BlendInto(const FaerieAnimation& animation, bool looped);
    void PlaceEffect(EffectRecord* record) const;
    float FlightPhase(float t);
    void StartIdle();
    void BackToHover();
    void EndPlayPass();

    FaerieController* controller_ = nullptr;
    std::set<std::string> missingPresets_;  // reported already
};

extern Faerie faerie;
