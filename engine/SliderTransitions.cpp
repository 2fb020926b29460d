/*
 * Moves a menu layer in or out of view while the fairy's hand follows it and a veil darkens or
 * clears. The shared constructor reads the parameters and finds the widgets and the fade layer;
 * each derived constructor then builds the layer path, builds the hand path from it and calls
 * Begin. Update adds dt to progress and poses layer, hand and veil from it; IsFinished sets the
 * end state once progress reaches 2.75 s.
 */
#include "engine/SliderTransitions.h"

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/SceneFairy.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/Message.h"
#include "foundation/VariableSet.h"

namespace {

const char kPush[] = "FadePushSlider";
const char kPop[] = "FadePopSlider";
const float kSlideSeconds = 1.75f;
const float kPerSlideSecond = 0.5714286f;  // 1 / 1.75
// The flight's one second plus kSlideSeconds. FadePushSlider::Update writes that second as 1.0f,
// so a change to either length must reach this value too.
const float kEnd = 2.75f;
const int kHalfBlack = 128;

// Keys a, a, b, b: rest, move, rest.
void AddHold(SplinePath<float>& path, float a, float b)
{
    path.addKey(a);
    path.addKey(a);
    path.addKey(b);
    path.addKey(b);
}

}  // namespace

SliderTransition::SliderTransition(const std::string& controllerName, const char* typeName,
                                   VariableSet& parameters)
    : IController(controllerName)
{
    type = transition::OptionalInt(parameters, typeName, "Type", 0);
    handPoint = transition::OptionalPoint(parameters, typeName, "FaerieHandPoint", Point());
    appearOffset = transition::OptionalPoint(parameters, typeName, "AppearOffset", Point());
    hideWidget_ = ScriptRef<Widget>(transition::RequiredWidget(parameters, typeName, "HideFaerie"));
    showWidget_ = ScriptRef<Widget>(transition::RequiredWidget(parameters, typeName, "ShowFaerie"));
    std::string fadeName = "MainMenuFade";
    transition::OptionalString(parameters, typeName, "fadeLayer", fadeName);
    fadeLayer_ = &transition::RequiredLayer(typeName, fadeName);
    blackScreen_ = ScriptRef<Widget>(&transition::RequiredLayerWidget(typeName, *fadeLayer_, "BlackScreen"));
}

void SliderTransition::BuildLayerPaths(float yFrom, float yTo)
{
    if (type != 0)
        return;
    layerX.addKey(0);
    layerX.addKey(0);
    AddHold(layerY, yFrom, yTo);
    layerX.CalculateGradient(false);
    layerY.CalculateGradient(false);
}

void SliderTransition::BuildHandPaths(float fromX, float fromY, float toX, float toY)
{
    if (type != 0)
        return;
    AddHold(handX, fromX, toX);
    AddHold(handY, fromY, toY);
    handX.CalculateGradient(false);
    handY.CalculateGradient(false);
}

// Needs the layer paths, because it places the layer at frame 0. Old jobs are cleared so that
// StartNextJob does not start one left over.
void SliderTransition::Begin(const char* firstAnimation, const char* secondAnimation)
{
    layer->offset.z = 0;
    PlaceLayerAt(0);
    sceneFairy.ClearJobs();
    if (type == 0) {
        sceneFairy.EnableWingSound(true);
        sceneFairy.QueuePlayJob(firstAnimation, 1);
        sceneFairy.QueuePlayJob(secondAnimation, 1);
    }
    sceneFairy.StartNextJob();
}

void SliderTransition::PlaceLayer(float x, float y)
{
    layer->offset.x = x;
    layer->offset.y = y;
}

// Reads the layer's offset, so it has to follow PlaceLayerAt in the same frame; called before it,
// the hand would trail the layer.
void SliderTransition::HoldLayer()
{
    sceneFairy.SetHandPosition(handPoint.x + layer->offset.x, handPoint.y + layer->offset.y);
}

void SliderTransition::SetVeilAlpha(int alpha)
{
    // A destroyed veil gives null here and is skipped, where Get would throw in the middle of a
    // frame.
    if (Widget* veil = blackScreen_.Pointer())
        veil->colour = Color(0, 0, 0, static_cast<uint8_t>(alpha));
}

void SliderTransition::Send(const ScriptRef<Widget>& widget, const char* message)
{
    if (Widget* target = widget.Pointer())
        target->AcceptMessage(Message(message));
}

FadePushSlider::FadePushSlider(VariableSet& parameters) : SliderTransition("FadePushSlider", kPush, parameters)
{
    // Looked up before the pushes because it can throw, and the screen must then be as it was.
    layer = &transition::RequiredLayer(kPush, transition::RequiredString(parameters, kPush, "Layer"));

    // The fade layer goes first so that it lies under the sliding layer.
    screen.pushLayer(fadeLayer_);
    screen.pushLayer(layer);
    Send(hideWidget_, "HideFaerie");
    Send(showWidget_, "ShowFaerie");
    SetVeilAlpha(0);

    const float start = static_cast<float>(appearOffset.y) - 600.0f;
    BuildLayerPaths(start, 0.0f);
    const Vec3 fairyHand = sceneFairy.GetHandPosition();
    // The flight ends at the handle of the waiting layer, so the layer path must be built first;
    // the slide then takes over the hand without a jump.
    BuildHandPaths(fairyHand.x, fairyHand.y, layerX.getGlobalFrame(0) + handPoint.x,
                   layerY.getGlobalFrame(0) + handPoint.y);
    Begin("BeginMenuAnim", "SitandUpMove");
}

void FadePushSlider::Update(float dt)
{
    progress += dt;
    float a = progress - 1.0f;
    if (a < 0) {
        // She flies to the handle; the layer waits below the screen.
        sceneFairy.SetHandPosition(handX.getGlobalFrame(progress), handY.getGlobalFrame(progress));
        return;
    }
    // At progress 1.875, a is 0.875 s and becomes 0.5, which gives a veil alpha of 64. Other types
    // keep a in seconds, so their veil is half black after one second.
    if (type == 0)
        a = (a < kSlideSeconds ? a : kSlideSeconds) * kPerSlideSecond;
    SetVeilAlpha(a <= 0 ? 0 : a >= 1 ? kHalfBlack : static_cast<int>(a * kHalfBlack));
    PlaceLayerAt(a);
    HoldLayer();
}

bool FadePushSlider::IsFinished()
{
    if (progress < kEnd)
        return false;
    SetVeilAlpha(kHalfBlack);
    PlaceLayerAt(1);
    sceneFairy.QueuePlayJob("UpMove", -1);
    sceneFairy.EnableWingSound(true);
    sceneFairy.StartNextJob();
    sceneFairy.SetHandPosition(static_cast<float>(handPoint.x), static_cast<float>(handPoint.y));
    Send(showWidget_, "IdleFaerie");
    return true;
}

FadePopSlider::FadePopSlider(VariableSet& parameters) : SliderTransition("FadePopSlider", kPop, parameters)
{
    sourceHandPoint = transition::OptionalPoint(parameters, kPop, "SourceHandPoint", Point());
    hasEndHandler = transition::OptionalString(parameters, kPop, "EndHandler", endHandler);
    layer = screen.getMainLayer();
    if (!layer)
        throw ScriptError(std::string(kPop) + ": на экране нет слоя, который нужно убрать");

    Send(hideWidget_, "UnidleFaerie");
    SetVeilAlpha(kHalfBlack);
    // Begun after the last check that can throw; IsFinished ends it.
    inputPause_.Begin();

    BuildLayerPaths(0.0f, static_cast<float>(appearOffset.y) - 600.0f);
    BuildHandPaths(layerX.getGlobalFrame(1) + handPoint.x, layerY.getGlobalFrame(1) + handPoint.y,
                   static_cast<float>(sourceHandPoint.x), static_cast<float>(sourceHandPoint.y));
    Begin("SitandUpMove", "BeginMenuAnim");
}

void FadePopSlider::Update(float dt)
{
    progress += dt;
    // Negative while the layer sinks, then 0 to 1 over the last second, so it serves directly as
    // the frame of the hand path. At progress 0.875 the slide is at frame 0.5 and the veil at 128
    // - 64 = 64.
    const float c = progress - kSlideSeconds;
    if (c < 0) {
        const float a = progress * kPerSlideSecond;
        SetVeilAlpha(a <= 0 ? kHalfBlack : a >= 1 ? 0 : kHalfBlack - static_cast<int>(a * kHalfBlack));
        PlaceLayerAt(a);
        HoldLayer();
        return;
    }
    // The layer is gone below the screen; she flies back. The veil is clear
    // now, whatever step the last frame of the slide stopped at.
    SetVeilAlpha(0);
    PlaceLayerAt(1);
    sceneFairy.SetHandPosition(handX.getGlobalFrame(c), handY.getGlobalFrame(c));
}

bool FadePopSlider::IsFinished()
{
    if (progress < kEnd)
        return false;
    // Takes off the slid layer, then the fade layer under it. This runs on each call past the end,
    // so a second call would take off two more.
    screen.popLayer();
    screen.popLayer();
    inputPause_.End();
    sceneFairy.SetHandPosition(handX.getGlobalFrame(1), handY.getGlobalFrame(1));
    if (type == 0) {
        sceneFairy.ClearJobs();
        sceneFairy.QueuePlayJob("001 Siting  02", -1);
        sceneFairy.StartNextJob();
        sceneFairy.EnableWingSound(true);
        sceneFairy.SetDrawWand(false);
    }
    Send(hideWidget_, "HideFaerie");
    Send(showWidget_, "ShowFaerie");
    if (hasEndHandler) {
        // Cleared before the call, so the handler cannot run twice even if the script leads back
        // here. It comes last, when the layers are off and the pause has ended.
        hasEndHandler = false;
        CallScriptFunction(endHandler);
    }
    return true;
}
