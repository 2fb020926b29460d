// The main menu's rays round the centre logo and its light motes.
#include <algorithm>
#include <cmath>

#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "screens/MainMenu.h"

namespace {

constexpr float kQuarterTurn = 1.570795f;
constexpr float kPi = 3.14159f;
constexpr float kRadiansPerDegree = 0.0174533f;

uint8_t AlphaByte(float a)
{
    // The ends are settled before the conversion, as a float outside the byte's range must not be
    // cast to it; 0.5 gives 127.
    return a <= 0 ? 0 : a >= 1 ? 255 : uint8_t(int(255 * a));
}

uint8_t Channel(int value)
{
    // Sums are clamped while still ints: 250 + 16 gives 255, where a bare cast would wrap to 10.
    return uint8_t(std::clamp(value, 0, 255));
}

// The texture centred on the origin at its padded size.
void DrawCentred(const Texture& texture)
{
    // Half the picture's own size is used, not the padded one, so the visible part is centred and
    // the padding hangs over on one side.
    renderDevice.DrawRect(-(texture.pictureWidth / 2), -(texture.pictureHeight / 2), texture.paddedWidth,
                          texture.paddedHeight);
}

}  // namespace

void MainMenu::DrawRays()
{
    if (!rayTexture)
        return;
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(400, 339, 0));
    renderDevice.SetBlendMode(2);
    renderDevice.Bind(*rayTexture);

    // No ray is stored: place, length and brightness come from its index and the clock alone, so a
    // ray moves smoothly from frame to frame.
    const float g = 0.15f * phase;
    // The colours breathe together.
    const int redShift = int(16 * std::sin(2 * phase));
    const int greenShift = int(16 * std::sin(2.3f * phase));
    const int blueShift = int(16 * std::sin(2.4f * phase));
    const float fadeOut = starting ? 1 - std::cos(kQuarterTurn * startProgress) : 0.0f;

    for (int i = 0; i < kRayCount; ++i) {
        const float k = float(i);
        const float u = 1.4f * k + 0.5f * (1 + std::sin(phase * (0.5f + 0.2f * std::sin(1.4f * k))));
        const float h = 1 + 0.9f * std::sin(13 * g + 17 * k);
        // The fraction of u gives a pulse from 48 to 72, and h, between 0.1 and 1.9, scales it, so
        // alpha0 stays at or below 136.
        const int alpha0 = int((48 + 24 * std::sin(kPi * (u - std::trunc(u)))) * h);
        const float theta = 360 * std::sin(0.017f * g - 2 * k) * std::sin(17 * k + 0.021f * g);
        // Rays keep at least 65 from the centre and at most 170.
        const float rho = std::max(65.0f, 85 * (1 + std::cos(0.33f * g + 3 * k) * std::sin(0.14f * g - 29 * k)));
        const float x = rho * std::cos(theta * kRadiansPerDegree);
        const float y = rho * std::sin(theta * kRadiansPerDegree);

        // The map is read at half the distance about (128, 128), so the offsets stay within 85 and
        // the indices between 43 and 213.
        const Color mapped = centreColours.At(128 + int(x / 2), 128 + int(y / 2));
        int alpha = alpha0;
        if (starting)
            alpha = fadeOut <= 0 ? alpha0 : fadeOut >= 1 ? 0 : alpha0 - int(float(alpha0) * fadeOut);
        Color colour(Channel(mapped.r + redShift), Channel(mapped.g + greenShift), Channel(mapped.b + blueShift),
                     Channel(alpha));

        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(x, y, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), theta);
        renderDevice.SetColor(colour);
        renderDevice.DrawRect(-12, -12, 24, 24);

        // The tail fades with the distance from the logo.
        const float reach = rho * 0.005882353f;
        const int twoThirds = 2 * alpha / 3;
        // With alpha 90 and reach 0.5 this gives 90 - 15 = 75, and the tail is drawn with 50.
        const int alpha2 = reach <= 0   ? alpha
                           : reach >= 1 ? twoThirds
                                        : alpha + int(float(twoThirds - alpha) * reach);
        colour.a = Channel(2 * alpha2 / 3);
        // These scalings follow the rotation, so x runs along the ray and y across it; rayZoom
        // therefore touches the tail and not the head drawn above.
        renderDevice.ScaleXYZ(1, 0.7f + 0.2f * h, 1);
        renderDevice.Scale(rayZoom);
        renderDevice.ScaleXYZ(3.555f, 2.3933334f, 1);
        // Outer rays have longer tails: with h = 1 the length is 87 at reach 0.5 and 278 at reach
        // 1, before scaling.
        const int length = int((425 * (1 - std::cos(1.1780963f * reach)) + 16) * h);
        renderDevice.SetColor(colour);
        renderDevice.DrawQuad(Rect(-8, -8, length, 16), 0.3f, 1.0f, 0, 1);
        renderDevice.PopMatrix();
    }

    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
    renderDevice.PopMatrix();
}

void MainMenu::DrawMotes()
{
    if (!moteTexture)
        return;
    const float k = 1 - std::cos(kQuarterTurn * startProgress);
    // The cube holds the motes back from fading at first: k = 0.5 still leaves 0.85. They are gone
    // at k of about 0.94, shortly before the zoom ends.
    const float fadeOut = std::max(0.0f, 1 - 1.2f * k * k * k);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.SetBlendMode(2);
    renderDevice.Bind(*moteTexture);
    for (const MenuMote& mote : motes) {
        // The flicker stays between 0.25 and 0.75, and the sine of life brings it to nothing at
        // life 0 and 1, so motes do not pop in or out.
        float a = (0.25f * std::sin(2.3f * mote.rotation) * std::sin(mote.rotation) + 0.5f) *
                  std::sin(kPi * mote.life);
        if (starting)
            a *= fadeOut;
        renderDevice.SetColor(Color(mote.colour.r, mote.colour.g, mote.colour.b, AlphaByte(a)));
        // Maps z from -1..1 to 0..1. Depth pulls a mote towards the centre and shrinks it, so far
        // ones gather in the middle.
        const float depth = (mote.z + 1) / 2;
        const float s = depth * a;
        const float size = s <= 0 ? 0.1f : s >= 1 ? 0.55f : 0.1f + 0.45f * s;
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(400, 300, 0));
        renderDevice.Translate(Vec3(depth * mote.x, depth * mote.y, 0));
        renderDevice.Scale(size * depth);
        DrawCentred(*moteTexture);
        // A bright core.
        renderDevice.Scale(0.4f);
        DrawCentred(*moteTexture);
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
}
