// The bonus panel's icons with their charge, highlight and the chosen tool
// flying to the pointer; the receivers' activation pictures; the receiver
// arrow; the dotted rings and lines that point out squares.
#include <algorithm>
#include <cmath>

#include "engine/Input.h"
#include "field/rules/GameField.h"
#include "foundation/RenderDevice.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kAdditive = 2, kAlphaBlend = 0;
const Vec3 kZAxis(0, 0, 1);

// Clamped before the cast, because a float outside the range of uint8_t has no defined conversion;
// 0.5 gives int(127.5) = 127.
uint8_t AlphaOf(float f) { return uint8_t(f <= 0 ? 0 : f >= 1 ? 255 : int(255 * f)); }

void DrawPadded(Texture* t, int x, int y)
{
    if (!t)
        return;
    t->Bind();
    renderDevice.DrawRect(x, y, t->paddedWidth, t->paddedHeight);
}

Texture* FramePiece()
{
    static Texture* piece = resourceManager.GetTexture("#FramePiece", true);
    return piece;
}

// Centred on the origin, so that the caller's Translate and Scale act about the middle of the
// piece. The caller binds the texture, once for a whole run of pieces.
void DrawPieceCentred(Texture* t)
{
    renderDevice.DrawRect(-t->paddedWidth / 2, -t->paddedHeight / 2, t->paddedWidth, t->paddedHeight);
}

}  // namespace

// Draws slot by slot: the empty picture, the icon as far as it is charged, then the highlight over
// both. The small picture of the tool comes after the loop, so it lies above the slots.
void GameField::DrawBonusPanel()
{
    for (size_t i = 0; i < bonusSlots.size(); ++i) {
        const BonusSlot& s = bonusSlots[i];
        renderDevice.ResetColor();
        DrawPadded(s.empty, s.x - 36, s.y - 36);
        if (s.filled) {
            s.filled->Bind();
            if (!s.full) {
                const float c = s.shownCharge;
                // The icon is revealed from its bottom in 42 steps: charge 0.5 gives n = 21, a
                // strip 27 pixels high whose texture coordinate ends at 28/64. Below 1/42 nothing
                // of it is drawn.
                const int n = c <= 0 ? 0 : c >= 1 ? 42 : int(42 * c);
                if (n >= 1)
                    renderDevice.DrawQuad(Rect(s.x - 32, s.y - 32, 64, n + 6), 0, 1, 0, float(n + 7) / 64.0f);
            } else {
                // The last selected icon fades as panelSelectHighlight rises and its small picture
                // leaves for the pointer: at 0.25 the alpha is 255 - 63 = 192.
                if (int(i) == lastSelectedBonus)
                    renderDevice.SetColor(Color(255, 255, 255, uint8_t(255 - AlphaOf(panelSelectHighlight))));
                renderDevice.DrawRect(s.x - 32, s.y - 32, 64, 64);
            }
        }
        renderDevice.SetColor(Color(255, 255, 255, AlphaOf(s.highlight)));
        if (s.active) {
            s.active->Bind();
            renderDevice.DrawRect(s.x - 32, s.y - 32, 64, 64);
        }
        renderDevice.ResetColor();
    }
    // With nothing selected the last tool stands in, so its picture can still be shown between
    // pointer and slot. Both indices may be negative, hence the range test.
    int s = selectedBonus >= 0 ? selectedBonus : lastSelectedBonus;
    if (s < 0 || s >= int(bonusSlots.size()) || !bonusSlots[size_t(s)].small)
        return;
    const BonusSlot& slot = bonusSlots[size_t(s)];
    const Vec3 p0(float(slot.x), float(slot.y), 0);
    // input.y counts down from the top, so it is turned over against a height of 600. Input (100,
    // 200) gives (120, 370): 20 right of the pointer and 30 below it.
    const Vec3 p1(float(input.x + 20), float((600 - input.y) - 30), 0);
    const Vec3 at = Vec3Lerp(p0, p1, ease(panelSelectHighlight, 0.1f, 0.9f));
    slot.small->Bind();
    renderDevice.SetMatrixMode(RenderDevice::kWorldMatrix);
    renderDevice.PushMatrix();
    renderDevice.Translate(at);
    renderDevice.DrawRect(-(slot.small->pictureWidth / 2), -(slot.small->pictureHeight / 2), slot.small->paddedWidth,
                          slot.small->paddedHeight);
    renderDevice.PopMatrix();
}

void GameField::DrawSwapFrames()
{
    if (selectedBonus != 2 || swapFirstColumn < 0)
        return;
    DrawDottedFrame(float(swapFirstColumn * 44 + 22), float(swapFirstRow * 44 + 22), 23, clock);
    int c, r;
    PointerSquare(Point(input.x, 600 - input.y), c, r);
    // The bounds are tested before HasSquare is asked. The first square is left out, since a
    // second additive ring on it would brighten the first.
    if (c >= 0 && r >= 0 && c < width && r < height && HasSquare(c, r) && (c != swapFirstColumn || r != swapFirstRow))
        DrawDottedFrame(float(c * 44 + 22), float(r * 44 + 22), 23, clock);
}

// Reveals the picture from its top edge down, in four bands with alpha blended between their
// edges. At r = 0.5 and a = 200 the edges from bottom to top have alphas 0, 50, 100, 150 and 200;
// at r = 0 they are all 0, at r = 1 all a.
void GameField::DrawTextureWipe(Texture* texture, float r, int a, int x, int y)
{
    if (!texture)
        return;
    texture->Bind();
    const float w = float(texture->pictureWidth), h = float(texture->pictureHeight);
    const float uR = w / float(std::max(1, texture->paddedWidth));
    const float vT = h / float(std::max(1, texture->paddedHeight));
    auto edge = [&](int i) {
        const float f = std::min(1.0f, std::max(0.0f, float(i) / 4 - 1 + 2 * r));
        return Color(255, 255, 255, uint8_t(float(a) * f));
    };
    for (int i = 0; i < 4; ++i) {
        const float y0 = float(y) + h * float(i) / 4, y1 = float(y) + h * float(i + 1) / 4;
        const Color lo = edge(i), hi = edge(i + 1);
        renderDevice.DrawGradientQuad(Vec3(float(x), y0, 0), Vec3(float(x) + w, y0, 0), Vec3(float(x), y1, 0),
                                      Vec3(float(x) + w, y1, 0), lo, lo, hi, hi, 0, uR, vT * float(i) / 4,
                                      vT * float(i + 1) / 4);
    }
}

void GameField::DrawReceiverActivation()
{
    if (!receiverActivating)
        return;
    const float p = std::max(0.0f, receiverActivation);
    const float fa = std::min(1.0f, std::max(0.0f, fieldAlpha));
    switch (DisplayBook()) {
    case 3: {
        // The sine is brought from -1..1 to 0..1, so the alpha swings between 160 and 224, then
        // shrinks with fieldAlpha: 80 to 112 at one half.
        const int a = int(float(LerpInt(160, 224, (std::sin(9 * clock) + 1) / 2)) * fa);
        const float shift[2] = {std::sin(4.3f * clock + 2), std::sin(4.9f * clock - 2)};
        for (float dy : shift) {
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(0, dy, 0));
            DrawTextureWipe(receiverWaterfall, p, a, -73, -259);
            renderDevice.PopMatrix();
        }
        break;
    }
    case 0: {
        renderDevice.SetBlendMode(kAdditive);
        const int X = LerpInt(128, 160, (std::sin(7 * clock + 2) * std::sin(5 * clock) + 1) / 2);
        renderDevice.SetColor(Color(255, 255, 255, uint8_t(LerpInt(0, X, p))));
        DrawPadded(receiverTreeGlow, -107, -11);
        renderDevice.SetBlendMode(kAlphaBlend);
        // Pieces appear one after another, the newest partly clear: p = 0.5 gives n = 3 with
        // alphas 255, 255 and 127. The min holds n at 5 should 5 * p round up to 5 just under p =
        // 1.
        const int n = p >= 1 ? 5 : std::min(5, int(5 * p) + 1);
        for (int j = 0; j < n; ++j) {
            renderDevice.SetColor(Color(255, 255, 255, AlphaOf(5 * p - float(j))));
            DrawPadded(receiverTree[size_t(j)], -107, -11);
        }
        renderDevice.ResetColor();
        break;
    }
    default:
        break;
    }
}

void GameField::DrawReceiverArrow()
{
    if (arrowShown)
        DrawReceiverArrowAt(arrowX, arrowY, arrowAngle, arrowAlpha);
}

void GameField::DrawReceiverArrowAt(float x, float y, float angle, float alpha)
{
    if (!receiverArrowTexture || alpha <= 0)
        return;
    renderDevice.SetColor(Color(255, 255, 255, AlphaOf(alpha)));
    // The arrow bobs toward its point; its position is in the view, which
    // starts 44 pixels up the screen.
    const float b = 10 * (1 - std::fabs(std::sin(4 * clock)));
    const float degrees = angle * 180 / kPi - 90;
    receiverArrowTexture->Bind();
    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(x + b * std::cos(angle), y + 44 + b * std::sin(angle), 0));
    renderDevice.PushMatrix();
    // The right half of the texture is drawn first, under the left half. Its offset is applied
    // outside the rotation, so it lies to the lower right whatever the arrow's angle.
    renderDevice.Translate(Vec3(10, -10, 0));
    renderDevice.Rotate(kZAxis, degrees);
    renderDevice.DrawQuad(Rect(-64, -64, 128, 128), 0.5f, 1, 0, 1);
    renderDevice.PopMatrix();
    renderDevice.Rotate(kZAxis, degrees);
    renderDevice.DrawQuad(Rect(-64, -64, 128, 128), 0, 0.5f, 0, 1);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();
}

// A radius of 23 gives C = 144: n = 36 steps of about 4 pixels and k = 1 wave of size and
// brightness round the ring. k is whole, so the wave meets itself where the ring closes. Time
// moves the wave and slowly turns the ring.
void DrawDottedFrame(float cx, float cy, float r, float time)
{
    Texture* piece = FramePiece();
    if (!piece)
        return;
    const int C = int(2 * kPi * r);
    // Under a radius of 1 there is no circumference to share out: one piece.
    const int n = std::max(1, C / 4);
    const int k = C / 128;
    piece->Bind();
    renderDevice.SetBlendMode(kAdditive);
    for (int i = 0; i <= n; ++i) {
        const float f = std::min(1.0f, std::max(0.0f, float(i) / float(n)));
        const float w = (std::sin((f * float(k) + time) * 2 * kPi) + 1) / 2;
        const float angle = 2 * kPi * f + time / 4;
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(cx + r * std::cos(angle), cy + r * std::sin(angle), 0));
        renderDevice.Scale(w <= 0 ? 0.25f : w >= 1 ? 0.4f : 0.25f + 0.15f * w);
        renderDevice.SetColor(Color(255, 255, 128, uint8_t(w <= 0 ? 16 : w >= 1 ? 192 : 16 + int(176 * w))));
        DrawPieceCentred(piece);
        renderDevice.PopMatrix();
        if (C / 4 < 1)
            break;
    }
    renderDevice.SetBlendMode(kAlphaBlend);
    renderDevice.ResetColor();
}

// Sets neither blend mode nor colour, unlike DrawDottedFrame: the caller's hold. A length of 100
// gives 25 steps and k = 0, so the pieces pulse together; from 128 pixels on a wave runs along the
// line.
void DrawDottedLine(int x0, int y0, int x1, int y1, float time)
{
    Texture* piece = FramePiece();
    if (!piece)
        return;
    const float dx = float(x1 - x0), dy = float(y1 - y0);
    const int L = int(std::sqrt(dx * dx + dy * dy) + 0.5f);
    const int n = L / 4;
    const int k = L / 128;
    piece->Bind();
    // Points under 4 px apart make no steps to divide by: one piece at the start.
    for (int i = 0; i <= n; ++i) {
        const float f = n == 0 ? 0.0f : std::min(1.0f, std::max(0.0f, float(i) / float(n)));
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(float(x0 + int(dx * f)), float(y0 + int(dy * f)), 0));
        renderDevice.Scale(0.4f + 0.1f * std::sin((f * float(k) + time) * 2 * kPi));
        DrawPieceCentred(piece);
        renderDevice.PopMatrix();
    }
}

void DrawDottedPolygon(const std::vector<Point>& points, float time)
{
    for (size_t i = 0; i < points.size(); ++i) {
        const Point& a = points[i];
        // The index wraps to close the outline. No points draw nothing; a single point gives a
        // line of length 0, which is one piece.
        const Point& b = points[(i + 1) % points.size()];
        DrawDottedLine(a.x, a.y, b.x, b.y, time);
    }
}
