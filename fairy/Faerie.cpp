/*
 * Runs an animated flying figure that works through a queue of jobs. A controller steps her; each
 * job moves her along a spline or plays an animation, and may send a message and open a hint on
 * the way. With an empty queue she hovers and now and then plays a random idle. Update handles the
 * fade first, then job changes, then messages and hints, and last either a blend or the pose. Draw
 * feeds back into this: an Update with no Draw since the one before stops after the fade.
 */
#include "fairy/Faerie.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/EffectObserver.h"
#include "engine/GameScreens.h"
#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "engine/ParticleEffect.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/SoundSystem.h"
#include "platform/MessageBox.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

namespace {

// StartIdle indexes this list with draw & 3, so it must keep four entries, or the mask must change
// with it.
const char* const kIdlesWithWand[] = {"IdleScratch", "IdleNod", "IdleWhereAreYouGuy?", "IdleFoot"};
// Indexed with draw % 6, so the count and the divisor belong together.
const char* const kIdlesWithoutWand[] = {"IdleScratch", "IdleWhereAreYouGuy?", "IdleFoot",
                                         "IdleDance",   "IdleHair",            "IdleDance2"};

// The wand's tip lies this far behind the origin of the bone "Wand".
constexpr float kWandTipX = -21.0f;
constexpr float kBlendRate = 4.0f;  // a blend lasts 0.25 s
// A full fade takes 1 / 1.2, about 0.83 s.
constexpr float kShowRate = 1.2f;

// Callers divide by the length and read the first pose, so both conditions have to hold. A NaN
// length fails the comparison too.
bool IsPlayable(const FaerieAnimation& animation)
{
    return !animation.poses.empty() && animation.length > 0.0f;
}

// Null when the handle is empty, its record is gone or the record has no effect. The effect can
// vanish between frames, so callers ask again each time instead of keeping the pointer.
ParticleEffect* EffectOf(const ScriptRef<EffectRecord>& ref)
{
    EffectRecord* record = ref.Pointer();
    return record ? record->effect : nullptr;
}

}  // namespace

void FaerieController::Update(float dt)
{
    // A wing beat takes 1 / 0.6, about 1.7 s, while flapping and about 33 s otherwise. The phase
    // is stepped here so that the wings go on during a blend, when Faerie::Update returns early.
    faerie.wingPhase += dt * (faerie.wingsFlapping ? 0.6f : 0.03f);
    if (faerie.wingPhase >= 1.0f)
        faerie.wingPhase = 0.0f;
    faerie.Update(dt);
}

Faerie::Faerie() = default;

Faerie::~Faerie() = default;

// A draw of 0 gives 5 s, the highest draw, 32767, about 9.999 s.
float Faerie::NewIdleDelay()
{
    // The game's one generator (15-bit draws), never the C library's.
    return 5.0f + float(platform::Random15()) * 0.00015256203f;
}

// --- Start-up ----------------------------------------------------------------

void Faerie::Reset()
{
    wingSoundPlaying = false;
    wingsFlapping = true;
    drawWand = true;
    // Holds jobs and idles back until the first Draw.
    drawn = false;
    // The blank job counts as settled; otherwise the next update could send a message or open a
    // hint that no job asked for.
    currentJob.messageDelivered = true;
    currentJob.hintShown = true;
    currentJob.hintTime = 0.0f;
    currentJob.waitHintClose = false;
    showState = kHidden;
    alpha = 0.0f;
    showProgress = 0.0f;
    showEffect = ScriptRef<EffectRecord>();
    hoverPhase = 0.0f;
    jobPhase = 0.0f;
    blendProgress = 0.0f;
    lastIdle.clear();
    idleLeft = 0.0f;
    hideWandEffect = false;
    phaseRate = 0.4f;
    position = FaeriePlace{400.0f, 300.0f};
    // Stands for "no target queued": QueueMoveJob takes an x below -900 as unset, so real targets
    // must lie to the right of that.
    lastTarget = Point(-1000, -1000);
    idleDelay = NewIdleDelay();
}

void Faerie::Init()
{
    figure.Create();
    if (!freeFlyPose.ReadFile("FreeFlyPose.xml"))
        LogError("Фейка летает без позы полёта: FreeFlyPose.xml не прочитан");

    // Starts from an empty skeleton, so a repeated Init keeps nothing of the earlier one. If
    // loading fails it may have no bones, which Draw checks for.
    skeleton = FaerieSkeleton();
    if (!skeleton.LoadFiles("Skeleton34.xml", "Skeleton.xml", "Skeleton34_Wrap.xml"))
        LogError("Скелет фейки не загружен: фейка не рисуется");
    skeleton.SetAnimation(freeFlyPose, true);
    // The point queries pose a skeleton of their own.
    spareSkeleton = skeleton;

    // Detached first, or a repeated Init would leave two sets of standing effects.
    wandEffects.DetachAll();
    fairyEffects.DetachAll();
    wandEffect = ScriptRef<EffectRecord>(wandEffects.Attach("Wand"));
    wandEffectStandard = true;
    faerieEffect = ScriptRef<EffectRecord>(fairyEffects.Attach("Faerie"));

    jobPhase = 0.0f;
    blending = false;
    mode = kHover;

    // A separate copy for sampling the pose of a flight direction, so that StartNextJob can read
    // it without setting the drawn skeleton to that phase.
    flightSkeleton = skeleton;
    flightSkeleton.SetAnimation(freeFlyPose, true);

    // This is a copy, so animations loaded after Init do not change the hover. Without a playable
    // "Idle" she hovers in the free-flight pose set above.
    idle = GetAnimation("Idle");
    if (IsPlayable(idle))
        skeleton.SetAnimation(idle, true);

    // Created once and kept over later Init calls; a second controller would advance her twice per
    // frame.
    if (!controller_) {
        controller_ = new FaerieController;
        AddController(controller_);
    }
}

void Faerie::LoadAnimations(const std::string& path)
{
    animations.Load(path);
}

void Faerie::LoadJobPresets(const std::string& path)
{
    presets.Load(path);
}

FaerieAnimation& Faerie::GetAnimation(const std::string& name)
{
    return animations.Get(name);
}

void Faerie::SaveAnimations()
{
    // The file name is fixed, whatever path LoadAnimations was given.
    animations.Save("animations.xml");
}

// --- Showing -------------------------------------------------------------------

void Faerie::FinishShowEffect()
{
    if (ParticleEffect* effect = EffectOf(showEffect))
        effect->Finish();
    // With the handle emptied a further call does nothing, which Update relies on: it calls this
    // on each frame past the threshold.
    showEffect = ScriptRef<EffectRecord>();
}

void Faerie::ReleaseShowEffect()
{
    FinishShowEffect();
}

void Faerie::StopWingSound(float seconds)
{
    // Without this check a second call would fade out a track that is already fading.
    if (!wingSoundPlaying)
        return;
    wingSoundPlaying = false;
    soundSystem.FadeOutTrack("FaerieWing", seconds);
}

// Appearing and vanishing share the effect; the sample differs.
void Faerie::StartShowEffect(const std::string& sample)
{
    // The sample below plays even when no effect could be attached.
    EffectRecord* record = fairyEffects.Attach("FaerieShow");
    if (record && record->effect)
        record->effect->SetPosition(position.x, position.y);
    showEffect = ScriptRef<EffectRecord>(record);
    soundSystem.PlaySample(sample);
}

void Faerie::Show(bool atOnce, bool quiet)
{
    // Only the finished state returns here. A call while she is vanishing turns the fade round
    // from where it stands: at a progress of 0.5 she needs another 0.5 / 1.2, about 0.42 s.
    if (showState == kShown)
        return;
    FinishShowEffect();
    if (atOnce) {
        alpha = 1.0f;
        showProgress = 1.0f;
        showState = kShown;
    } else {
        if (!quiet)
            StartShowEffect("FaerieShow");
        showState = kShowing;
    }
    // The flag keeps a repeated Show during the fade from starting the track twice. After a Hide
    // it is clear, so the sound comes back.
    if (wingsFlapping && !wingSoundPlaying) {
        wingSoundPlaying = true;
        soundSystem.FadeInTrack("FaerieWing", atOnce ? 0.5f : 1.0f, true);
    }
}

void Faerie::Hide(bool atOnce, bool quiet)
{
    if (showState == kHidden || showState == kHiding)
        return;
    FinishShowEffect();
    StopWingSound(1.0f);
    // Hiding at once returns before the jobs are dropped: the queue and the current job stand
    // still while she is hidden and go on after the next Show.
    if (atOnce) {
        showState = kHidden;
        alpha = 0.0f;
        showProgress = 0.0f;
        return;
    }
    showState = kHiding;
    if (!quiet)
        StartShowEffect("FaerieHide");
    // Update still runs during the fade-out, so the current job is marked as settled too. A
    // message or hint it still owed is dropped, not sent.
    jobs.clear();
    currentJob.hintShown = true;
    currentJob.messageDelivered = true;
    currentJob.waitHintClose = false;
    if (gameInfo.HintWindowShown) {
        if (Layer* layer = GUI.getLayer("Hint"))
            if (Widget* hint = layer->getWidget("Hint"))
                hint->AcceptMessage(Message("Hide"));
    }
}

void Faerie::EnableWingSound(bool on)
{
    wingsFlapping = on;
    if (on) {
        // While she is hidden or vanishing only wingsFlapping changes, and the next Show starts
        // the sound from it.
        if (showState == kShown || showState == kShowing) {
            wingSoundPlaying = true;
            soundSystem.FadeInTrack("FaerieWing", 0.5f, true);
        }
    } else {
        StopWingSound(0.5f);
    }
}

// --- Jobs --------------------------------------------------------------------------

void Faerie::ClearJobs()
{
    jobs.clear();
    // The flags set below drop what the interrupted job still owed; its message is not sent and
    // its hint not opened.
    StartFreeFly();
    currentJob.waitHintClose = false;
    currentJob.hintShown = true;
    currentJob.messageDelivered = true;
    // Forgets the end of the dropped moves, so the next move without a start begins where she
    // really is.
    lastTarget = Point(-1000, -1000);
    idleDelay = NewIdleDelay();
}

void Faerie::QueuePlayJob(const std::string& animation, int loops)
{
    FaerieJob job;
    job.type = FaerieJob::kPlay;
    job.SetPlay(animation, loops);
    jobs.push_back(job);
}

void Faerie::QueueMoveJob(int x, int y, float time, int fromX, int fromY)
{
    // A start below -900 means "go on from the last target". After queueing a move to (100, 200),
    // a second one without a start begins at (100, 200), although the first has not run yet. With
    // no target queued so far, her present position is used, cut to whole pixels.
    if (fromX < -900) {
        if (lastTarget.x < -900) {
            fromX = int(position.x);
            fromY = int(position.y);
        } else {
            fromX = lastTarget.x;
            fromY = lastTarget.y;
        }
    }
    FaerieJob job;
    job.type = FaerieJob::kMove;
    job.AddMovePoint(float(fromX), float(fromY));
    job.AddMovePoint(float(x), float(y));
    job.time = time;
    jobs.push_back(job);
    lastTarget = Point(x, y);
}

void Faerie::QueueJobPreset(const std::string& name)
{
    idleDelay = NewIdleDelay();
    const std::vector<FaerieJob>* preset = presets.Find(name);
    if (!preset) {
        // The boxes once per name: a screen may ask for it on every tip, and
        // each box stops the game. Every later miss is still logged.
        if (missingPresets_.insert(name).second) {
            platform::ShowErrorMessageBox("", "JobPreset not found: " + name);
            ShowError("Не найден JobPreset: " + name);
        } else {
            LogError("Не найден JobPreset: " + name);
        }
        return;
    }
    // The jobs are copied, so what happens to them while they run leaves the preset as loaded.
    jobs.insert(jobs.end(), preset->begin(), preset->end());
}

void Faerie::DeliverMessage()
{
    // Marked before sending, so that a receiver which calls back into the fairy cannot have the
    // message sent a second time.
    currentJob.messageDelivered = true;
    // A job without a receiver uses the message queue and a live receiver gets the message
    // directly. One that has been deleted is logged, and the message is dropped.
    if (!currentJob.receiver.IsSet())
        messageManager.putMessage(currentJob.message);
    else if (Widget* widget = currentJob.receiver.Pointer())
        widget->AcceptMessage(currentJob.message);
    else
        LogError("Сообщение фейки " + currentJob.message.name + " не доставлено: получатель уже удалён");
}

void Faerie::ShowHint()
{
    // Set first, so that a hint which cannot be shown is tried once and not again on each frame.
    currentJob.hintShown = true;
    if (!gameInfo.FindHintMessage(currentJob.hintId)) {
        // Nothing to show: no hint layer is pushed (nothing would ever pop
        // it, and the screen below would get no input), and the hint ends at
        // once, so that whoever waits for its end message goes on. With
        // another hint's window up, its closing delivers them.
        LogError("Подсказка фейки " + currentJob.hintId + " не найдена");
        if (!gameInfo.HintWindowShown && !gameInfo.HintWindowOpening)
            SendHintEndMessages(gameInfo);
        return;
    }
    // With the hint layer already on top, a second hint reuses it; pushing it again would stack
    // it.
    if (screen.getMainLayerName() != "Hint") {
        if (Layer* layer = GUI.getLayer("Hint"))
            screen.pushLayer(layer);
    }
    Message show("Show", currentJob.hintId);
    VariableSet& vars = show.getVariables();
    vars.setBool("LeftToRightOrient", currentJob.LeftToRightOrient);
    // Left out when the job sets no shift, so the receiver must not count on the variable being
    // there.
    if (currentJob.hasShift)
        vars.setPoint("Shift", currentJob.shift);
    vars.setFloat("FreezeTime", currentJob.FreezeTime);
    Layer* layer = GUI.getLayer("Hint");
    Widget* window = layer ? layer->getWidget("Hint") : nullptr;
    if (window)
        window->AcceptMessage(show);
    else
        LogError("Подсказка фейки " + currentJob.hintId + " не показана: нет окна Hint в слое Hint");
}

void Faerie::PlaceEffect(EffectRecord* record) const
{
    if (!record || !record->effect)
        return;
    // Bone points are relative to the skeleton, so her position and the root offset are added, the
    // same sum that Draw uses.
    const Vec3 tip = GetWandPoint();
    record->effect->SetPosition(position.x + skeleton.rootOffsetX + tip.x, position.y + skeleton.rootOffsetY + tip.y);
}

void Faerie::BlendInto(const FaerieAnimation& animation, bool looped)
{
    // An animation that cannot be played leaves the present one running; the code below needs at
    // least one pose.
    if (!IsPlayable(animation))
        return;
    blending = true;
    blendProgress = 0.0f;
    // The blend aims at the first pose of the new animation, and Update holds the phases still
    // until it is over.
    skeleton.BeginBlend(animation.poses.front());
    skeleton.SetAnimation(animation, looped);
}

float Faerie::FlightPhase(float t)
{
    const float dx = pathX.getGlobalGradient(t), dy = pathY.getGlobalGradient(t);
    // Standing still has no direction: she keeps facing the way she was.
    // (Randomised keys of one point differ by up to a thousandth of a pixel.)
    if (!(dx * dx + dy * dy > 1e-4f))
        return flightPhase;
    // Turns the angle between the flight direction and the +y axis into a share of a full turn:
    // half a turn gives 0.5.
    float phase = VectorAngle(Vec3(dx, dy, 0.0f), Vec3(0.0f, 1.0f, 0.0f)) / (2.0f * 3.14159265358979f);
    // Written as a negation so that NaN ends up at 0 as well.
    if (!(phase >= 0.0f))
        phase = 0.0f;
    flightPhase = phase > 1.0f ? 1.0f : phase;
    return flightPhase;
}

void Faerie::StartNextJob()
{
    idleDelay = NewIdleDelay();
    // A hand effect of the last job has replaced the wand's usual one; it is finished and the
    // usual one put back at the wand's tip.
    if (!wandEffectStandard) {
        if (ParticleEffect* effect = EffectOf(wandEffect))
            effect->Finish();
        EffectRecord* record = wandEffects.Attach("Wand");
        wandEffect = ScriptRef<EffectRecord>(record);
        wandEffectStandard = true;
        PlaceEffect(record);
    }
    // Anything the old job still owes is settled before currentJob is overwritten, so a job that
    // ends early still sends its message and then opens its hint. Both come before the test for an
    // empty queue, so a job queued by the receiver is picked up at once.
    if (!currentJob.messageDelivered)
        DeliverMessage();
    if (!currentJob.hintShown)
        ShowHint();
    if (jobs.empty()) {
        StartFreeFly();
        return;
    }

    currentJob = jobs.front();
    jobs.pop_front();
    FaerieJob& job = currentJob;

    if (job.HasHint() && job.endReceiver.Pointer())
        gameInfo.AddHintEndMessage(job.endReceiver.Pointer(), job.endMessage);
    // A job that waits for its hint repeats without end: -1 never counts down to 0, and Update
    // ends the job once the hint window has gone.
    if (job.waitHintClose) {
        job.looped = true;
        job.loops = -1;
    }

    if (job.type == FaerieJob::kMove) {
        mode = kMove;
        pathX.Clear();
        pathY.Clear();
        for (size_t i = 0; i < job.xKeys.size() && i < job.yKeys.size(); ++i) {
            const FaerieJobKey& kx = job.xKeys[i];
            const FaerieJobKey& ky = job.yKeys[i];
            // Each key is drawn anew within its variance: value 100 with variance 5 gives 95 to
            // 105. The loop stops at the shorter of the two key lists.
            pathX.addKey(RandomFloat(kx.value - kx.variance, kx.value + kx.variance));
            pathY.addKey(RandomFloat(ky.value - ky.variance, ky.value + ky.variance));
        }
        pathX.CalculateGradient(false);
        pathY.CalculateGradient(false);
        if (!(job.time > 0.0f) || pathX.Keys().empty()) {
            // No time or no path: she is at its end at once, and the job
            // ends on the next update after its message and hint.
            if (!pathX.Keys().empty())
                position = FaeriePlace{pathX.Keys().back().value, pathY.Keys().back().value};
            jobPhase = 1.0f;
            phaseRate = 0.0f;
            blending = false;
            return;
        }
        jobPhase = 0.0f;
        phaseRate = 1.0f / job.time;
        skeleton.SetAnimation(freeFlyPose, true);
        if (IsPlayable(freeFlyPose)) {
            // The blend leads straight into the pose for the path's starting direction, so she
            // does not snap round when the flight begins.
            flightSkeleton.SetPhase(FlightPhase(0.0f));
            FaeriePose pose;
            flightSkeleton.CapturePose(pose);
            blending = true;
            blendProgress = 0.0f;
            skeleton.BeginBlend(pose);
        }
        return;
    }

    // A play job.
    animationName = job.animationName;
    mode = kPlay;
    loopsLeft = job.loops;
    // Working copies, because the fired marks in them change with each pass.
    effects = job.effects;
    handEffects = job.handEffects;
    const FaerieAnimation& animation = GetAnimation(job.animationName);
    if (!IsPlayable(animation)) {
        // Nothing to play (already reported): the job owes only its message
        // and hint, which fall due at once; it ends on the next update unless
        // it waits for its hint to close.
        jobPhase = 1.0f;
        phaseRate = 0.0f;
        blending = false;
        // -1 tells Update to keep the job until the hint closes, 0 lets it end.
        loopsLeft = job.waitHintClose ? -1 : 0;
        return;
    }
    jobPhase = 0.0f;
    // A 3 s animation at scale 2 advances by 2 / 3 per second and so takes 1.5 s a pass. A scale
    // of zero or less counts as 1.
    phaseRate = (job.timeScale > 0.0f ? job.timeScale : 1.0f) / animation.length;
    BlendInto(animation, job.looped);
}

void Faerie::StartFreeFly()
{
    jobPhase = 0.0f;
    // One hover cycle lasts 2.5 s at this rate.
    phaseRate = 0.4f;
    mode = kHover;
    BlendInto(idle, true);
    idleDelay = NewIdleDelay();
}

// --- Frame -----------------------------------------------------------------------

void Faerie::StartIdle()
{
    const bool wand = drawWand;
    std::string name;
    // Draws again until the name differs from the last one, so no idle comes twice in a row. Each
    // list therefore needs at least two different names.
    do {
        const int draw = platform::Random15();
        name = wand ? kIdlesWithWand[draw & 3] : kIdlesWithoutWand[draw % 6];
    } while (name == lastIdle);
    const FaerieAnimation& animation = GetAnimation(name);
    // Remembered even if it cannot be played, so the next attempt picks another one.
    lastIdle = name;
    idleDelay = RandomFloat(5.0f, 10.0f);
    if (!IsPlayable(animation))
        return;  // reported once by the lookup; she keeps hovering
    jobPhase = 0.0f;
    hoverPhase = 0.0f;
    idleLeft = animation.length;
    phaseRate = 1.0f / animation.length;
    BlendInto(animation, true);
}

void Faerie::BackToHover()
{
    jobPhase = 0.0f;
    hoverPhase = 0.0f;
    if (!IsPlayable(idle)) {
        // Zero stops the countdown in Update, which runs only while idleLeft is positive.
        idleLeft = 0.0f;
        phaseRate = 0.4f;
        return;
    }
    // The hover is timed like an idle: when this runs out, Update comes back here and blends into
    // the first pose again.
    idleLeft = idle.length;
    phaseRate = 1.0f / idle.length;
    BlendInto(idle, true);
}

void Faerie::FireEffects()
{
    for (FaerieTimedEffect& entry : effects) {
        // Times are on the scale of jobPhase, so 0.5 is half way through a pass. An entry that a
        // long frame jumps over still fires, only later, and the mark keeps it from firing twice.
        if (entry.fired || entry.time > jobPhase)
            continue;
        entry.fired = true;
        PlaceEffect(fairyEffects.Attach(entry.name));
    }
}

void Faerie::FireHandEffects()
{
    for (FaerieTimedEffect& entry : handEffects) {
        if (entry.fired || entry.time > jobPhase)
            continue;
        entry.fired = true;
        // The wand carries one effect at a time, so the old one is finished before the new one
        // takes its handle.
        if (ParticleEffect* effect = EffectOf(wandEffect))
            effect->Finish();
        EffectRecord* record = wandEffects.Attach(entry.name);
        wandEffect = ScriptRef<EffectRecord>(record);
        // An entry that attaches the usual effect itself leaves nothing for StartNextJob to
        // restore.
        wandEffectStandard = entry.name == "Wand";
        PlaceEffect(record);
    }
}

void Faerie::EndPlayPass()
{
    if (!currentJob.hintShown)
        ShowHint();
    // Effects are placed by the current pose, so the last pose is set before those still due are
    // fired.
    skeleton.SetPhase(1.0f);
    FireEffects();
    FireHandEffects();
    // Keeps the overshoot: a phase of 1.03 starts the next pass at 0.03.
    jobPhase -= 1.0f;
    for (FaerieTimedEffect& entry : effects)
        entry.fired = false;
    for (FaerieTimedEffect& entry : handEffects)
        entry.fired = false;
    // A count of 2 goes to 1 and then 0, which makes two passes. A count of 0 also plays one pass,
    // and -1 repeats without end.
    if (loopsLeft > 0) {
        --loopsLeft;
        skeleton.SetPhase(jobPhase);
        FireEffects();
    }
    if (loopsLeft == 0)
        StartNextJob();
}

void Faerie::Update(float dt)
{
    if (showState == kShowing) {
        showProgress += kShowRate * dt;
        // Reached about 0.67 s into the fade; vanishing ends its effect after the same time, at
        // 0.2.
        if (showProgress >= 0.8f)
            FinishShowEffect();
        if (showProgress >= 1.0f) {
            showProgress = 1.0f;
            showState = kShown;
        }
    } else if (showState == kHiding) {
        showProgress -= kShowRate * dt;
        if (showProgress < 0.2f)
            FinishShowEffect();
        if (showProgress <= 0.0f) {
            showProgress = 0.0f;
            showState = kHidden;
        }
    }
    // Opacity lags behind the progress, so the effect is seen first: it stays 0 up to a progress
    // of 1/6, is 0.4 at 0.5 and reaches 1 at 1.
    if (showProgress <= 0.0f)
        alpha = 0.0f;
    else if (showProgress >= 1.0f)
        alpha = 1.0f;
    else
        alpha = std::max(0.0f, showProgress * 1.2f - 0.2f);

    // Read and cleared on each update. If Draw has not run in between, jobs, messages and idles
    // stand still and only the fade moves on.
    const bool wasDrawn = drawn;
    drawn = false;
    if (showState == kHidden || !wasDrawn)
        return;

    if (ParticleEffect* effect = EffectOf(showEffect))
        effect->SetPosition(position.x, position.y);

    if (mode == kHover && !jobs.empty())
        StartNextJob();
    // The hint must have been opened first, or the job would end before its hint came up. Both
    // window flags have to be clear, so a window that is still opening counts as open.
    if (currentJob.waitHintClose && currentJob.hintShown && !gameInfo.HintWindowShown && !gameInfo.HintWindowOpening)
        StartNextJob();

    if ((currentJob.animationName == "Idle" || mode == kHover) && currentJob.messageDelivered && currentJob.hintShown) {
        // The delay runs only while no message or hint is owed, so a random idle cannot cut in
        // before them.
        idleDelay -= dt;
        if (idleDelay < 0.0f)
            StartIdle();
        if (idleLeft > 0.0f) {
            idleLeft -= dt;
            if (idleLeft < 0.0f)
                BackToHover();
        }
    }

    // Tested before the phase advances, so a time of 0 falls due on the first update of the job,
    // even during its blend.
    if (jobPhase >= currentJob.messageTime && !currentJob.messageDelivered)
        DeliverMessage();
    if (jobPhase >= currentJob.hintTime && !currentJob.hintShown)
        ShowHint();

    // The phase waits for the blend, so a job that blends in lasts about 0.25 s longer than its
    // own time.
    if (blending) {
        blendProgress += dt * kBlendRate;
        if (blendProgress >= 1.0f) {
            blending = false;
            skeleton.Blend(1.0f);
        } else {
            skeleton.Blend(ease(blendProgress, 0.2f, 0.2f));
        }
        return;
    }

    switch (mode) {
    case kMove: {
        jobPhase += dt * phaseRate;
        if (jobPhase >= 1.0f) {
            StartNextJob();
            break;
        }
        // Easing shapes the place on the path but not the end of the job, which is decided by the
        // even jobPhase above.
        const float e = ease(jobPhase, 0.1f, 0.1f);
        position = FaeriePlace{pathX.getGlobalFrame(e), pathY.getGlobalFrame(e)};
        skeleton.SetPhase(FlightPhase(e));
        break;
    }
    case kPlay:
        if (!(phaseRate > 0.0f)) {
            // A job with nothing to play: over once its message and hint are
            // out, unless it waits for the hint window.
            if (loopsLeft != -1)
                StartNextJob();
            break;
        }
        jobPhase += dt * phaseRate;
        if (jobPhase < 1.0f) {
            skeleton.SetPhase(jobPhase);
            FireEffects();
            FireHandEffects();
        } else {
            EndPlayPass();
        }
        break;
    case kHover:
        // Hovering has a phase of its own and leaves jobPhase alone.
        hoverPhase += dt * phaseRate;
        if (hoverPhase >= 1.0f)
            hoverPhase = 0.0f;
        skeleton.SetPhase(hoverPhase);
        break;
    default:
        break;
    }
}

void Faerie::Draw()
{
    const float ox = position.x + skeleton.rootOffsetX, oy = position.y + skeleton.rootOffsetY;
    // Set even while she is hidden, so the first update after a Show is not held back.
    drawn = true;
    if (ParticleEffect* effect = EffectOf(faerieEffect))
        effect->SetAlpha(alpha);
    if (ParticleEffect* effect = EffectOf(wandEffect))
        effect->SetAlpha(alpha);
    if (showState != kHidden && !skeleton.bones.empty()) {
        figure.Draw(skeleton, ox, oy, alpha, wingsFlapping, wingPhase, drawWand);
        // The pose may have changed since the last frame, so both standing effects are moved to
        // their bones on each draw.
        if (ParticleEffect* effect = EffectOf(wandEffect)) {
            const Vec3 tip = skeleton.GetBonePoint("Wand", kWandTipX, 0.0f);
            effect->SetPosition(ox + tip.x, oy + tip.y);
        }
        if (ParticleEffect* effect = EffectOf(faerieEffect)) {
            const Vec3 body = skeleton.GetBonePoint("Body", 0.0f, 12.0f);
            effect->SetPosition(ox + body.x, oy + body.y);
        }
    }
    // Outside the test above, so particles of the vanishing effect can still be seen after she is
    // gone.
    fairyEffects.Draw();
    if (drawWand && !hideWandEffect)
        wandEffects.Draw();
    // Keeps her colour and opacity from carrying over to what is drawn next.
    renderDevice.ResetColor();
}

// --- Points ------------------------------------------------------------------------

Vec3 Faerie::GetWandPoint() const
{
    // Relative to the skeleton: callers add position and root offset for a place on the screen.
    return skeleton.GetBonePoint("Wand", kWandTipX, 0.0f);
}

Point Faerie::GetHeadPoint() const
{
    const Vec3 head = skeleton.GetBonePoint("Head", 0.0f, 0.0f);
    // Also relative to the skeleton; the fractions are cut off toward zero.
    return Point(int32_t(head.x), int32_t(head.y));
}

Vec3 Faerie::GetHandOffset() const
{
    return skeleton.GetBonePoint("LeftArm2", 16.0f, 0.0f);
}

Vec3 Faerie::GetHandPosition() const
{
    const Vec3 hand = GetHandOffset();
    return Vec3(position.x + skeleton.rootOffsetX + hand.x, position.y + skeleton.rootOffsetY + hand.y, 0.0f);
}

void Faerie::SetHandPosition(float x, float y)
{
    const Vec3 hand = GetHandOffset();
    // The reverse of GetHandPosition: with the hand 30 to the right of the origin and no root
    // offset, x = 400 puts her at 370. It holds for the present pose; as the pose changes, the
    // hand moves away from the point.
    position = FaeriePlace{x - skeleton.rootOffsetX - hand.x, y - skeleton.rootOffsetY - hand.y};
}

Vec3 Faerie::GetWandPointInAnimation(const std::string& animation, float phase)
{
    // Posed on the spare skeleton, so asking about another animation does not disturb the figure
    // on the screen. The animation and phase are set on each call, so nothing carries over from an
    // earlier query.
    spareSkeleton.SetAnimation(GetAnimation(animation), true);
    spareSkeleton.SetPhase(phase);
    return spareSkeleton.GetBonePoint("Wand", kWandTipX, 0.0f);
}

Vec3 Faerie::GetHeadPointInAnimation(const std::string& animation, float phase)
{
    spareSkeleton.SetAnimation(GetAnimation(animation), true);
    spareSkeleton.SetPhase(phase);
    // Unlike GetHeadPoint this keeps the fractions; it too is relative to the skeleton.
    return spareSkeleton.GetBonePoint("Head", 0.0f, 0.0f);
}
