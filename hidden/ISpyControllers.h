#pragma once
// The two flights of a hidden-object level, run by the controller manager:
// a found piece carried on a random curve from its place in the scene into
// its item's slot with a flame sparkling over it, and a flame sent on an
// outward spiral from a slot's light when an item's last piece is found.
// The level kills both by name when it clears its scene; a killed flight is
// never called again, and its flame is held weakly, so nothing of it outlives
// the scene or the screen.
#include "engine/Controller.h"
#include "hidden/ISpyAttachedEffect.h"
#include "foundation/SplinePath.h"
#include "foundation/Values.h"

class ISpyObject;
class Widget;

class ISpyFoundController : public IController {
public:
    ISpyFoundController(Widget* level, ISpyObject* object, const Point& target, float rate);
    ~ISpyFoundController() override;

    void Update(float dt) override;
    bool IsFinished() override;

    ISpyObject* object;
    int targetX, targetY;
    float rate;
    SplinePath<float> leftCurve, bottomCurve, angleCurve, xZoomCurve, yZoomCurve, alphaCurve;
    ISpyAttachedEffect flame;
    bool arrived = false;
    float progress = 0.0f;

private:
    void Snap();
};

class ISpyLightsController : public IController {
public:
    ISpyLightsController(Widget* level, const Point& centre, float rate);
    ~ISpyLightsController() override;

    void Update(float dt) override;
    bool IsFinished() override;

    int centreX, centreY;
    float rate;
    SplinePath<float> xCurve, yCurve;
    ISpyAttachedEffect flame;
    float progress = 0.0f;
};
