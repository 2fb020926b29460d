#pragma once
// Fades one widget and its direct children to a colour in a third of a
// second: scripts open and close windows with it, optionally zooming the
// top layer, then removing a layer and calling a script function at the end.
#include <string>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "engine/TransitionSupport.h"
#include "foundation/Values.h"

class VariableSet;
class Widget;

class Fader : public IController {
public:
    // Parameters: Widget and To (required), PopLayer, Layer, EndHandler,
    // FaderType ("Scaled" zooms the top layer). Throws ScriptError, having
    // changed nothing, when a required one is missing or one has the wrong
    // kind.
    explicit Fader(VariableSet& parameters);

    void Update(float dt) override;
    // At the end: the top layer's scale back to 1, the layer removed, the end
    // handler called, the target colour set and the hover states refreshed.
    bool IsFinished() override;

    float progress = 0;
    Color from{255, 255, 255, 255};
    Color to{255, 255, 255, 255};
    bool hasLayer = false;
    std::string layer;
    bool popLayer = false;
    bool hasEndHandler = false;
    std::string endHandler;
    bool scaled = false;
    float speed = 3.0f;  // progress per second

private:
    void Paint(const Color& colour);

    // The widget may go while it fades (its layer reloaded): it is then
    // simply no longer painted.
    ScriptRef<Widget> widget_;
    transition::InputPause inputPause_;
};
