#pragma once
// A menu layer brought in from below the screen and taken away again, the
// fairy pulling it by the hand while a fade layer beneath darkens the screen
// to half black. FadePushSlider: she flies to the layer's handle (1 s), then
// the layer rises into view (1.75 s). FadePopSlider: the top layer sinks out
// of view as the darkening clears (1.75 s), she flies back (1 s), and both
// layers go.
#include <string>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "engine/TransitionSupport.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class Layer;
class VariableSet;
class Widget;

// What both slides hold and do.
class SliderTransition : public IController {
public:
    float progress = 0;  // seconds since the start
    Layer* layer = nullptr;
    Point handPoint;     // where her hand holds the layer, from the layer's position
    Point appearOffset;  // only y is used
    int type = 0;        // the motion is defined for 0
    SplinePath<float> layerX, layerY;
    SplinePath<float> handX, handY;

protected:
    SliderTransition(const std::string& controllerName, const char* typeName, VariableSet& parameters);

    // For type 0 only (other types keep their paths empty): the layer from
    // y = yFrom to yTo at x = 0, then the hand from one point to another.
    void BuildLayerPaths(float yFrom, float yTo);
    void BuildHandPaths(float fromX, float fromY, float toX, float toY);
    // The layer at the start of its path, and the fairy off on the two
    // animations that begin her flight.
    void Begin(const char* firstAnimation, const char* secondAnimation);
    // The layer's offset x and y.
    void PlaceLayer(float x, float y);
    void PlaceLayerAt(float t) { PlaceLayer(layerX.getGlobalFrame(t), layerY.getGlobalFrame(t)); }
    // Her hand on the layer's handle.
    void HoldLayer();
    void SetVeilAlpha(int alpha);
    // A message to one of the widgets that receive the fairy's messages.
    static void Send(const ScriptRef<Widget>& widget, const char* message);

    // The layer that carries the veil, and the veil (its BlackScreen).
    Layer* fadeLayer_ = nullptr;
    ScriptRef<Widget> blackScreen_;
    ScriptRef<Widget> hideWidget_;
    ScriptRef<Widget> showWidget_;
};

class FadePushSlider : public SliderTransition {
public:
    // Parameters: Layer, HideFaerie, ShowFaerie (required), Type,
    // FaerieHandPoint, AppearOffset, fadeLayer ("MainMenuFade"). Throws
    // ScriptError, having changed nothing, when one is missing or of the
    // wrong kind, or a layer or the veil is not loaded.
    explicit FadePushSlider(VariableSet& parameters);

    void Update(float dt) override;
    // After 2.75 s: the layer in place, the veil half black, the fairy
    // holding the layer, idle.
    bool IsFinished() override;
};

class FadePopSlider : public SliderTransition {
public:
    // Parameters: HideFaerie, ShowFaerie (required), Type, FaerieHandPoint,
    // AppearOffset, SourceHandPoint, EndHandler, fadeLayer ("MainMenuFade").
    // The top layer slides. Throws ScriptError, having changed nothing, when
    // a parameter is missing or of the wrong kind, the screen has no top
    // layer, or the veil is not loaded.
    explicit FadePopSlider(VariableSet& parameters);

    void Update(float dt) override;
    // After 2.75 s: both layers popped, the fairy back at the source point,
    // the end handler called.
    bool IsFinished() override;

    Point sourceHandPoint;
    bool hasEndHandler = false;
    std::string endHandler;

private:
    transition::InputPause inputPause_;
};
