/*
 * Moves and lights a single letter through a small timed state machine. The constructor lays down
 * spline curves for x, y and angle and ends in Reset, which puts the letter at their start. Update
 * then needs each frame's time: a moved letter waits, glows, flies and glows again, while the
 * others fly straight away. Both kinds end in kDone, where Update changes nothing.
 */
#include "books/PageLetter.h"

#include <cmath>

#include "foundation/RenderDevice.h"
#include "platform/Random.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// A uniform number in 0..n from the game's generator.
float RandomUpTo(float n)
{
    const int r = platform::Random15();
    return float(r) / 32767.0f * n;
}

}  // namespace

PageLetter::PageLetter(bool moved_, char character, const Point& from, const Point& to, const std::string& fontName)
    : moved(moved_), font(fontName), letter(1, character), fromX(from.x), fromY(from.y), toX(to.x), toY(to.y)
{
    width = renderDevice.GetTextWidth(letter, font);
    height = renderDevice.GetFontLineHeight(font);
    x = float(fromX);
    y = float(fromY);
    const int midX = fromX + (toX - fromX) / 2;
    const int midY = fromY + (toY - fromY) / 2;
    if (moved) {
        // A hop of up to 75 pixels and 30 degrees on the way.
        const float hopX = RandomUpTo(150.0f);
        const float hopY = RandomUpTo(150.0f);
        const float turn = RandomUpTo(60.0f);
        for (float v : {float(fromX), float(fromX), float(midX) + hopX - 75.0f, float(toX), float(toX)})
            xCurve.addKey(v);
        for (float v : {float(fromY), float(fromY), float(midY) + hopY - 75.0f, float(toY), float(toY)})
            yCurve.addKey(v);
        for (float v : {0.0f, 0.0f, turn - 30.0f, 0.0f, 0.0f})
            angleCurve.addKey(v);
    } else {
        // A letter that keeps its place only tilts, by at most 5 degrees either way: a draw of 10
        // gives +5.
        const float wobble = RandomUpTo(10.0f);
        for (float v : {float(fromX), float(fromX), float(toX)})
            xCurve.addKey(v);
        for (float v : {float(fromY), float(fromY), float(toY)})
            yCurve.addKey(v);
        for (float v : {0.0f, wobble - 5.0f, 0.0f})
            angleCurve.addKey(v);
    }
    // The gradients depend on the full set of keys, and Reset samples the curves, so this order
    // matters.
    xCurve.CalculateGradient(false);
    yCurve.CalculateGradient(false);
    angleCurve.CalculateGradient(false);
    Reset();
}

void PageLetter::Reset()
{
    x = xCurve.getGlobalFrame(0);
    y = yCurve.getGlobalFrame(0);
    angle = angleCurve.getGlobalFrame(0);
    glow = 0;
    if (moved) {
        // A delay of up to a second, then a second of glowing in place.
        const float delay = RandomUpTo(1.0f);
        // A draw of 0.25 starts the clock at -0.75, so Update waits 0.75 seconds before the glow.
        time = delay - 1.0f;
        state = kGlowing;
        const float pace = RandomUpTo(0.3f);
        // 0.4 to 0.7 of the path per second, so a flight lasts about 1.4 to 2.5 seconds.
        speed = 0.4f + pace;
    } else {
        time = 0;
        state = kFlying;
        speed = 0.5f;
    }
}

void PageLetter::Update(float dt)
{
    if (state == kDone)
        return;
    if (time < 0) {
        time += dt;
        return;
    }
    switch (state) {
    case kGlowing:
        time += dt;
        if (time >= 1) {
            state = kFlying;
            time = 0;
            glow = 0;
        } else {
            glow = std::sin(kPi * time);
        }
        break;
    case kFlying:
        time += dt * speed;
        if (time < 1) {
            x = xCurve.getGlobalFrame(time);
            y = yCurve.getGlobalFrame(time);
            angle = angleCurve.getGlobalFrame(time);
        } else {
            time = 0;
            // The exact end point replaces the last sample, whatever the frame's overshoot.
            x = float(toX);
            y = float(toY);
            angle = 0;
            state = moved ? kLanded : kDone;
        }
        break;
    case kLanded:
        // Half speed makes this second glow last two seconds.
        time += dt / 2;
        if (time >= 1) {
            state = kDone;
            glow = 0;
        } else {
            glow = std::sin(kPi * time);
        }
        break;
    default:
        break;
    }
}
