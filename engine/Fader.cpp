/*
 * Blends a widget's colour from its present value to a target while progress runs from 0 to 1. The
 * constructor pauses the input and takes the start colour, each Update paints one blend and moves
 * progress on, and IsFinished does the closing work once progress reaches 1. IsFinished is
 * therefore no plain query: asked again after answering true, it would remove a further layer and
 * call the end handler again.
 */
#include "engine/Fader.h"

#include <algorithm>

#include "engine/ActiveWidgets.h"
#include "engine/GUIManager.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "engine/Widget.h"
#include "foundation/SoundSystem.h"
#include "foundation/VariableSet.h"

namespace {

const char kType[] = "Fader";

// The top layer as the GUI manager holds it by name.
Layer* TopLayer()
{
    return screen.getMainLayer() ? GUI.getLayer(screen.getMainLayerName()) : nullptr;
}

}  // namespace

Fader::Fader(VariableSet& parameters) : IController("Fader varset")
{
    // Everything is read before anything changes, so a refused fade leaves
    // the screen and the input as they were.
    Widget* target = transition::RequiredWidget(parameters, kType, "Widget");
    to = transition::RequiredColor(parameters, kType, "To");
    popLayer = transition::OptionalBool(parameters, kType, "PopLayer", false);
    hasEndHandler = transition::OptionalString(parameters, kType, "EndHandler", endHandler);
    std::string faderType;
    transition::OptionalString(parameters, kType, "FaderType", faderType);
    hasLayer = transition::OptionalString(parameters, kType, "Layer", layer);

    inputPause_.Begin();
    widget_ = ScriptRef<Widget>(target);
    // The children start from this colour too: the first Update paints them with it, whatever
    // colour they had.
    from = target->colour;
    if (faderType == "Scaled") {
        soundSystem.PlaySample("WindowFade");
        scaled = true;
    }
}

void Fader::Paint(const Color& colour)
{
    Widget* target = widget_.Pointer();
    if (!target)
        return;
    target->colour = colour;
    for (Widget* child : target->children)
        if (child)
            child->colour = colour;
}

void Fader::Update(float dt)
{
    if (scaled) {
        if (Layer* top = TopLayer()) {
            // At progress 0.25 s is 0.05, so a closing window has grown to 1.05 and an opening one
            // has shrunk from 1.2 to 1.15. The clamp holds the range when progress passes 1.
            const float s = 0.2f * progress;
            top->scale = std::min(1.2f, std::max(1.0f, popLayer ? 1.0f + s : 1.2f - s));
        }
    }
    // Painted before progress moves, so the first frame shows the start colour. With dt 0.1 the
    // blends are at 0, 0.3, 0.6 and 0.9; the exact target is left to IsFinished.
    Paint(ColorLerp(from, to, progress));
    progress += dt * speed;
}

bool Fader::IsFinished()
{
    if (progress < 1.0f)
        return false;
    // Reset before any layer is removed, since afterwards TopLayer may find another one.
    if (Layer* top = TopLayer())
        top->scale = 1.0f;
    if (popLayer) {
        if (hasLayer)
            screen.RemoveLayer(layer);
        else
            screen.popLayer();
    }
    if (hasEndHandler)
        CallScriptFunction(endHandler);
    Paint(to);
    inputPause_.End();
    // The layers may have changed under a mouse that stands still, so its last position is sent
    // again, after the pause has ended.
    activeWidgets.MouseMove(input.getMousePos());
    return true;
}
