/*
 * Fades the screen to black, swaps its layers and fades back in, stepped by the controller
 * manager. The constructor resolves the parameters and pushes the veil's layer; Update drives one
 * progress value from 0 to 2 and runs Cross once on the way. IsFinished then reports the end and
 * calls the end handler.
 */
#include "engine/CrossFade.h"

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/SceneFairy.h"
#include "engine/Screen.h"
#include "engine/TransitionSupport.h"
#include "engine/Widget.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/SoundSystem.h"
#include "foundation/VariableSet.h"
#include "progress/GameInfo.h"

namespace {

const char kType[] = "CrossFade";
const Color kClear(0, 0, 0, 0);
const Color kBlack(0, 0, 0, 255);

Layer* NamedLayer(VariableSet& parameters, const char* name)
{
    std::string layerName;
    if (!transition::OptionalString(parameters, kType, name, layerName))
        return nullptr;
    return GUI.getLayer(layerName);
}

}  // namespace

CrossFade::CrossFade(VariableSet& parameters) : IController("CrossFade varset")
{
    layer1 = NamedLayer(parameters, "Layer1");
    layer2 = NamedLayer(parameters, "Layer2");
    layer3 = NamedLayer(parameters, "Layer3");
    transition::OptionalString(parameters, kType, "EndHandler", endHandler);
    transition::OptionalString(parameters, kType, "CrossHandler", crossHandler);
    needResetHint = transition::OptionalBool(parameters, kType, "NeedResetHint", true);
    needReleaseResources = transition::OptionalBool(parameters, kType, "NeedReleaseResources", true);
    // Both lookups can throw, so they stand before the push: a failed construction leaves the
    // screen's stack as it was.
    Layer& cross = transition::RequiredLayer(kType, "Cross");
    Widget& veil = transition::RequiredLayerWidget(kType, cross, "BlackScreen");

    crossLayer_ = &cross;
    blackScreen_ = ScriptRef<Widget>(&veil);
    screen.pushLayer(crossLayer_);
    SetVeil(kClear);
}

void CrossFade::SetVeil(const Color& colour)
{
    if (Widget* veil = blackScreen_.Pointer())
        veil->colour = colour;
}

void CrossFade::Bring(Layer* layer)
{
    if (!layer)
        return;
    resourceManager.UploadGroup(layer->name);
    screen.pushLayer(layer);
}

void CrossFade::Cross()
{
    sceneFairy.ReleaseShowEffect();
    crossed = true;
    if (needReleaseResources)
        screen.ReleaseStackedGroups();
    // Empties the stack without a layer change and calls "ResetFadeScreens".
    screen.Clear();
    if (layer1)
        resourceManager.UploadGroup(layer1->name);
    soundSystem.FadeOutTrack("LockedBookSnake", 0.5f);
    if (needResetHint) {
        Layer* hintLayer = GUI.getLayer("Hint");
        Widget* hint = hintLayer ? hintLayer->getWidget("Hint") : nullptr;
        if (hint)
            hint->AcceptMessage(Message("Reset"));
        else
            LogError("CrossFade: нет виджета 'Hint' в слое 'Hint', подсказка не сброшена");
    }
    CallScriptFunction("ResetFadeScreens");
    if (!crossHandler.empty())
        CallScriptFunction(crossHandler);
    gameInfo.Save();
    if (layer1)
        screen.setMainLayer(layer1);
    Bring(layer2);
    Bring(layer3);
    // Gives the input to whatever is on top now (the hooks may have changed it).
    screen.setMainLayer(screen.getMainLayer());
    // Clear emptied the stack, the veil's layer included, so it goes back last, over the new
    // layers, for them to fade in from under it.
    screen.pushLayer(crossLayer_);
}

void CrossFade::Update(float dt)
{
    progress += 2 * dt;
    // Progress runs on through the black frame: with dt 0.1, a step from 0.9 to 1.1 shows black,
    // the next reaches 1.3 and crosses, and the veil is then 30 percent cleared. A step past 2
    // cannot skip the swap, as this test comes before the end test.
    if (!crossed && progress >= 1.0f) {
        if (!blackShown) {
            // One whole black frame is drawn before the heavy work.
            SetVeil(kBlack);
            blackShown = true;
            return;
        }
        Cross();
    }
    if (progress >= 2.0f) {
        finished = true;
        screen.RemoveLayer("Cross");
    } else if (progress < 1.0f) {
        SetVeil(ColorLerp(kClear, kBlack, progress));
    } else {
        SetVeil(ColorLerp(kBlack, kClear, progress - 1.0f));
    }
}

bool CrossFade::IsFinished()
{
    // The manager asks this before it calls Update, so the handler runs on the pass after the one
    // that set finished. Answering true gets the controller marked dead, so the handler is not
    // called again.
    if (finished && !endHandler.empty())
        CallScriptFunction(endHandler);
    return finished;
}
