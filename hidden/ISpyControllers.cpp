/*
 * Flies a found piece into its slot and a flame around a slot's light, both along spline curves
 * built in the constructor from random draws. Update adds dt * rate to progress and samples the
 * curves; IsFinished does the arrival work and tells whether the flight is over, so a flight needs
 * both calls. The found flight writes straight into the object's picture, which must outlive it.
 * For a found piece, progress 0 to 1 is the flight and 1 to 1.5 the fade in the slot.
 */
#include "hidden/ISpyControllers.h"

#include <algorithm>
#include <cmath>

#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "hidden/ISpySceneModel.h"
#include "platform/Random.h"

// ---- found piece ------------------------------------------------------------------

ISpyFoundController::ISpyFoundController(Widget* level, ISpyObject* object_, const Point& target, float rate_)
    : IController("ISpyFoundController"), object(object_), targetX(target.x), targetY(target.y), rate(rate_)
{
    object->flying = true;
    const ISpyPicture& p = *object->picture;
    const int leftDraw = platform::Random15();
    const int bottomDraw = platform::Random15();
    const int angleDraw = platform::Random15();
    const int xZoomDraw = platform::Random15();
    const int yZoomDraw = platform::Random15();
    // Start, random middle and end of each curve. A 15-bit draw (0 to 32767) puts the middle at
    // left 100 to 700, bottom 150 to 550, angle 0 to 180 and zoom 1 to about 1.5; the end is
    // upright at zoom 1.
    const float keys[5][3] = {
        {float(p.left), 100.0f + float(leftDraw) * 0.018311076f, float(targetX)},
        {float(p.bottom), 150.0f + float(bottomDraw) * 0.012207373f, float(targetY)},
        {p.angle, float(angleDraw) * 0.0054933009f, 0.0f},
        {p.xZoom, 1.0f + float(xZoomDraw) * 0.000015228737f, 1.0f},
        {p.yZoom, 1.0f + float(yZoomDraw) * 0.000015228737f, 1.0f},
    };
    SplinePath<float>* curves[5] = {&leftCurve, &bottomCurve, &angleCurve, &xZoomCurve, &yZoomCurve};
    for (int c = 0; c < 5; ++c) {
        for (float key : keys[c])
            curves[c]->addKey(key);
        curves[c]->CalculateGradient(false);
    }
    alphaCurve.addKey(float(p.alpha));
    alphaCurve.addKey(0.0f);
    alphaCurve.CalculateGradient(false);
    flame.Attach(level, "DiffFlame", float(p.left), float(p.bottom));
}

ISpyFoundController::~ISpyFoundController()
{
    // Matters for a flight killed midway; after a normal landing the handle is already empty.
    flame.Finish();
}

void ISpyFoundController::Update(float dt)
{
    progress += dt * rate;
    ISpyPicture& p = *object->picture;
    // At progress 1.25 the curve is read at 0.25 * 2 = 0.5, half way through the fade; the min
    // holds it at the end when a long step passes 1.5.
    if (progress - 1.0f > 0.0f) {
        // Landed: only its alpha falls, as the slot shows it.
        p.alpha = int(alphaCurve.getGlobalFrame(std::min(progress - 1.0f, 0.5f) * 2.0f));
        return;
    }
    const float t = progress;
    const int w = p.texture ? p.texture->pictureWidth : 0;
    const int h = p.texture ? p.texture->pictureHeight : 0;
    p.left = int(leftCurve.getGlobalFrame(t));
    p.bottom = int(bottomCurve.getGlobalFrame(t));
    // The centre has to follow left and bottom, because the flame's offset below is zoomed and
    // turned about it.
    p.x = p.left + w / 2;
    p.y = p.bottom + h / 2;
    p.angle = angleCurve.getGlobalFrame(t);
    p.xZoom = xZoomCurve.getGlobalFrame(t);
    p.yZoom = yZoomCurve.getGlobalFrame(t);
    if (!flame.Exists())
        return;
    // The flame jumps over the piece's visible shape.
    int px = p.opaqueCentreX, py = p.opaqueCentreY;
    if (p.texture && !p.texture->opaquePixels.empty()) {
        const OpaquePixel& pixel = p.texture->opaquePixels[size_t(platform::Random15()) % p.texture->opaquePixels.size()];
        px = pixel.x;
        py = pixel.y;
    }
    // The pixel gets the picture's own zoom and turn, so the flame stays on the drawn shape: 10
    // right of the centre at xZoom 1.5 becomes 15 before turning.
    float dx = float(p.left + px - p.x) * p.xZoom;
    float dy = float(p.bottom + py - p.y) * p.yZoom;
    TurnDegrees(dx, dy, p.angle);
    flame.MoveTo(float(p.x + RoundHalfAway(dx)), float(p.y + RoundHalfAway(dy)));
}

// Puts the piece exactly on the last keys. A step from progress 0.98 to 1.03 takes Update's fade
// branch and never samples the end of the flight.
void ISpyFoundController::Snap()
{
    ISpyPicture& p = *object->picture;
    p.left = int(leftCurve.getGlobalFrame(1.0f));
    p.bottom = int(bottomCurve.getGlobalFrame(1.0f));
    p.angle = angleCurve.getGlobalFrame(1.0f);
    p.xZoom = xZoomCurve.getGlobalFrame(1.0f);
    p.yZoom = yZoomCurve.getGlobalFrame(1.0f);
}

bool ISpyFoundController::IsFinished()
{
    // The arrived flag makes the landing and its sample happen once, although progress stays above
    // 1 for the whole fade. A step that jumps past 1.5 runs this block and the final one in the
    // same call.
    if (!arrived && progress >= 1.0f) {
        Snap();
        flame.Finish();
        object->SetVisible(false);
        arrived = true;
        soundSystem.PlaySample("ISpyItemArrive");
    }
    if (progress < 1.5f)
        return false;
    Snap();
    flame.Finish();
    object->flying = false;
    object->picture->alpha = 0;
    return true;
}

// ---- lights -------------------------------------------------------------------------

ISpyLightsController::ISpyLightsController(Widget* level, const Point& centre, float rate_)
    : IController("ISpyLightsController"), centreX(centre.x), centreY(centre.y), rate(rate_)
{
    const int angleDraw = platform::Random15();
    const int turnDraw = platform::Random15();
    float a = float(angleDraw) * (kISpyPi - 0.001f) / 32767.0f;
    const bool turnUp = turnDraw % 2 == 0;
    xCurve.addKey(float(centreX));
    yCurve.addKey(float(centreY));
    // Sixteen keys 45 degrees apart with radius 20 to 35, so nearly two turns; the parity of
    // turnDraw picks the direction.
    for (int k = 0; k < 16; ++k) {
        const float r = float(20 + k);
        xCurve.addKey(float(centreX) + r * std::cos(a));
        yCurve.addKey(float(centreY) + r * std::sin(a));
        a += turnUp ? kISpyPi / 4.0f : -kISpyPi / 4.0f;
    }
    xCurve.CalculateGradient(false);
    yCurve.CalculateGradient(false);
    flame.Attach(level, "DiffFlame", float(centreX), float(centreY));
}

ISpyLightsController::~ISpyLightsController()
{
    flame.Finish();
}

void ISpyLightsController::Update(float dt)
{
    progress += dt * rate;
    const float t = std::min(progress, 1.0f);
    flame.MoveTo(xCurve.getGlobalFrame(t), yCurve.getGlobalFrame(t));
}

bool ISpyLightsController::IsFinished()
{
    if (progress < 1.0f)
        return false;
    flame.Finish();
    return true;
}
