#pragma once
// Changes the whole screen: a black veil (the widget BlackScreen of the
// layer Cross) darkens for half a second, the layers are swapped while the
// screen is black (resource groups released and uploaded, the player file
// written, script hooks called) and the veil clears in the next half second.
#include <string>

#include "engine/Controller.h"
#include "engine/ScriptHandles.h"
#include "foundation/Values.h"

class Layer;
class VariableSet;
class Widget;

class CrossFade : public IController {
public:
    // Parameters, all optional: Layer1 (the new top), Layer2 and Layer3
    // (pushed over it), EndHandler, CrossHandler, NeedResetHint and
    // NeedReleaseResources (both true by default). A layer name that is not
    // loaded is skipped. Throws ScriptError, having changed nothing, when the
    // layer Cross or its widget BlackScreen is missing or a parameter has the
    // wrong kind.
    explicit CrossFade(VariableSet& parameters);

    void Update(float dt) override;
    // Calls the end handler once the veil has gone.
    bool IsFinished() override;

    float progress = 0;  // 0..1 darkening, 1..2 clearing
    Layer* layer1 = nullptr;
    Layer* layer2 = nullptr;
    Layer* layer3 = nullptr;
    bool crossed = false;
    bool blackShown = false;
    bool finished = false;
    bool needResetHint = true;
    bool needReleaseResources = true;
    std::string endHandler;
    std::string crossHandler;

private:
    // The swap itself, in the one frame after the fully black one.
    void Cross();
    // Uploads the layer's resource group and pushes it.
    static void Bring(Layer* layer);
    void SetVeil(const Color& colour);

    Layer* crossLayer_ = nullptr;
    // The veil, BlackScreen of the layer Cross; a script that removes it
    // only takes the veil away.
    ScriptRef<Widget> blackScreen_;
};
