// The time gauge at the right edge: a test tube whose liquid falls as the
// level's time runs out, with rising bubbles, a wobbling surface and a red
// glow that pulses when little time is left.
#include <algorithm>
#include <cmath>

#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

constexpr float kPi = 3.14159265f;

float R() { return float(platform::Random15()); }

// Draws the whole padded texture, so no texture coordinates are needed. DrawTimeGauge still places
// these rectangles by the picture width, and a missing texture simply draws nothing.
void DrawAtTextureSize(Texture* t, int x, int y)
{
    if (!t)
        return;
    t->Bind();
    renderDevice.DrawRect(x, y, t->paddedWidth, t->paddedHeight);
}

}  // namespace

void GameField::InitBubbles()
{
    gaugeBubbles.assign(15, GaugeBubble());
    displayedShare = 0;
    for (GaugeBubble& b : gaugeBubbles)
        ResetBubble(b);
}

// The factors scale a draw of 0 to 32767 to these ranges: start height 0 to 30, rise speed 40 to
// 100, spin -100 to 100, size 2 to 13, opacity 0.45 to 1 and wobble speed 0.35 to 1.5.
void GameField::ResetBubble(GaugeBubble& b)
{
    b.x = 0;
    b.z = 0;
    b.y = R() * 0.0009155248f;
    b.riseSpeed = 40 + R() * 0.0018310801f;
    b.angleSpeed = R() * 0.006103671f - 100;
    b.size = 2 - int(R() / 32767.0f * -11.999f);
    b.angle = 0;
    b.wobble = 0;
    b.alpha = 0.45f + R() * 1.67547e-5f;
    b.wobbleSpeed = 0.35f + R() * 3.50658e-5f;
}

// Works with the share stored by the last DrawTimeGauge call, so the bubbles follow the level that
// was last on screen. It also advances warningPhase, from which the red glow takes its pulse.
void GameField::UpdateBubbles(float dt)
{
    warningPhase += dt * timeOutPhase;
    const float top = float(LerpInt(40, 553, displayedShare));
    for (size_t i = 0; i < gaugeBubbles.size(); ++i) {
        GaugeBubble& b = gaugeBubbles[i];
        // The sine varies each bubble's speed between 0.8 and 1.2 times its own. Adding the index
        // shifts the phase, so the bubbles don't speed up together.
        b.y += (0.2f * std::sin((float(i) + clock) * 3) + 1) * b.riseSpeed * dt;
        b.angle += dt * b.angleSpeed;
        b.wobble += dt * b.wobbleSpeed;
        // Bubbles restart 50 units below the level computed above, before they could break through
        // the surface; a full tube puts that limit at 503.
        if (b.y > top - 50)
            ResetBubble(b);
    }
}

// Turns the last 30 seconds into a share of the level's time: 120 seconds give 0.25 and 300 give
// 0.1. A level shorter than 30 seconds gives more than 1, so it warns from the start.
float GameField::GaugeWarningThreshold() const
{
    // A level time of 0 has no 30 seconds' worth of share: the plain threshold.
    if (receivers.empty() || receivers.back().time <= 0)
        return 0.25f;
    return 30 / receivers.back().time;
}

void GameField::DrawTimeGauge(float share)
{
    renderDevice.SetViewport(0, 0, 800, 564);
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(0, -36, 0));
    displayedShare = share;
    // Some liquid stays visible at the end: the height runs from 26 to 553, and a share of 0.5
    // gives 289.5. Shares outside 0 to 1 are held at those ends.
    const float H = share <= 0 ? 26.0f : share >= 1 ? 553.0f : 26 + 527 * share;
    const int F = gaugeFill ? gaugeFill->pictureWidth : 0;
    renderDevice.ResetColor();
    DrawAtTextureSize(gaugeTube, 800 - F, 0);
    if (gaugeFill) {
        gaugeFill->Bind();
        // The upper texture coordinate shrinks together with the height, so the picture is cut off
        // at the liquid's level instead of being squeezed.
        renderDevice.DrawQuad(Rect(800 - F, 0, F, int(H)), 0, float(F) / float(std::max(1, gaugeFill->paddedWidth)), 0,
                              H / float(std::max(1, gaugeFill->paddedHeight)));
    }

    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(float(800 - F / 2 + 4), 40, 0));
    renderDevice.SetBlendMode(2);
    // Bubbles fade out over the last fifth of the time: at a share of 0.1 they have half their
    // opacity.
    const float k = share >= 0.2f ? 1.0f : 5 * share;
    if (gaugeBubble) {
        gaugeBubble->Bind();
        for (const GaugeBubble& b : gaugeBubbles) {
            renderDevice.PushMatrix();
            // Small bubbles sway further than big ones: size 2 swings 8 units to either side, size
            // 13 only 2.5.
            renderDevice.Translate(Vec3(b.x + std::sin(b.wobble) * float(18 - b.size) * 0.5f, b.y, b.z));
            renderDevice.Rotate(Vec3(0, 0, 1), b.angle);
            renderDevice.Scale(float(b.size) / 64.0f);
            renderDevice.SetColor(Color(255, 255, 255, uint8_t(std::min(255, std::max(0, int(255 * (k * b.alpha)))))));
            const int w = gaugeBubble->paddedWidth, h = gaugeBubble->paddedHeight;
            renderDevice.DrawRect(-w / 2, -h / 2, w, h);
            renderDevice.PopMatrix();
        }
    }
    renderDevice.PopMatrix();
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();

    if (gaugeSurface) {
        // Near the end the surface widens and narrows again. The extra width on each side is zero
        // at shares 0 and 0.0775 and peaks at 6 halfway between them.
        const float wob = share < 0.0775f ? 6 * std::sin(share / 0.0775f * kPi) : 0.0f;
        const float iw = float(gaugeSurface->pictureWidth), ih = float(gaugeSurface->pictureHeight);
        const float uR = iw / float(std::max(1, gaugeSurface->paddedWidth));
        const float vT = ih / float(std::max(1, gaugeSurface->paddedHeight));
        gaugeSurface->Bind();
        // The surface is drawn twice, first fainter and with its clock running 1.1 times as fast,
        // so the two layers of waves drift apart.
        for (int pass = 0; pass < 2; ++pass) {
            const float T = pass == 0 ? 1.1f * clock : clock;
            renderDevice.SetColor(Color(255, 255, 255, pass == 0 ? 192 : 255));
            const float c = H - 31 + ih / 2;
            const float d = (ih / 2) * (0.05f * std::sin(3 * T + 15) + 1.1f);
            const float b = std::max(15.0f, c - d);
            // Subtracted on the left and added on the right, this term tilts the quad by up to 1.5
            // units at each end.
            const float s1 = 0.75f * (std::sin(2.6f * T + 6) + std::sin(3.2f * T));
            const float left = 775 - wob, right = 775 + iw - 1 + wob;
            const Vec3 tl(left, c + d - s1 + 0.375f * (std::sin(1.7f * T - 3) + std::sin(2.6f * T + 6)), 0);
            const Vec3 tr(right, c + d + s1 + 0.375f * (std::sin(2 * T + 3) + std::sin(3.8f * T + 3)), 0);
            const Vec3 bl(left, b - s1 + 0.375f * (std::sin(2.5f * T - 4) + std::sin(3.3f * T + 11)), 0);
            const Vec3 br(right, b + s1 + 0.375f * (std::sin(1.5f * T - 4) + std::sin(2.7f * T + 1)), 0);
            renderDevice.DrawTexturedQuad(bl, br, tl, tr, 0, uR, 0, vT);
        }
        renderDevice.ResetColor();
    }

    const float L = GaugeWarningThreshold();
    if (share < L && !levelOver && gaugeGlow) {
        // The glow's peak opacity rises from about 126 at the threshold to 210 once the share has
        // dropped to 0.6 of it, and stays there.
        const float g = std::max(0.0f, share / L - 0.6f);
        const int A = g <= 0 ? 210 : g >= 1 ? 0 : 210 - int(210 * g);
        const float p = (std::sin(warningPhase) + 1) * 0.5f;
        const int alpha = p <= 0 ? 0 : p >= 1 ? A : int(float(A) * p);
        renderDevice.SetBlendMode(2);
        renderDevice.SetColor(Color(255, 0, 0, uint8_t(alpha)));
        gaugeGlow->Bind();
        const int B = gaugeGlow->pictureWidth;
        const float uR = float(B) / float(std::max(1, gaugeGlow->paddedWidth));
        // The glow is built from two 16-unit caps and a stretched band. With H at 289.5, h is 281
        // and the band runs from 36 to 285, where the upper cap begins. Below an h of 32 the
        // band's height would be negative, so it is left out.
        const int h = int(H) - 8;
        renderDevice.DrawQuad(Rect(800 - B, 20, B, 16), 0, uR, 0, 0.25f);
        if (h >= 16)
            renderDevice.DrawQuad(Rect(800 - B, h + 4, B, 16), 0, uR, 0.75f, 1);
        if (h >= 32)
            renderDevice.DrawQuad(Rect(800 - B, 36, B, h - 32), 0, uR, 0.5f, 0.75f);
        renderDevice.SetBlendMode(0);
        renderDevice.ResetColor();
    }

    renderDevice.PopMatrix();
    renderDevice.RestoreViewport();
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kProjectionMatrix);
    renderDevice.PopMatrix();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    // Drawn after the viewport and the matrices are put back, so the frame does not take the shift
    // of -36 that the tube and liquid have, and it covers them.
    DrawAtTextureSize(gaugeFrame, 800 - F, 0);
}
