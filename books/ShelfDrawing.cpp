// The moving parts of the shelf: the card icons (under and over the
// background picture, which shows them through its openings), the drifting
// lights, the closed books with their shadows, glows and locks, the ring
// that shows the current card's layers, the pieces of a burst lock and the
// dark mask over the quarters whose books the player has yet to reach.
#include <algorithm>
#include <cmath>

#include "books/Books.h"
#include "engine/ParticleEffect.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"

namespace {

constexpr float kPi = 3.14159265358979f;

// Clamped before the cast because a uint8_t would wrap: 256 would become 0 and a bright picture
// would vanish.
uint8_t Alpha(int a) { return uint8_t(std::clamp(a, 0, 255)); }

// The colour stays set for later draws, so callers end with ResetColor.
void SetAlphaWhite(int a) { renderDevice.SetColor(Color(255, 255, 255, Alpha(a))); }

// The picture of a texture centred on the origin, drawn whole.
void DrawCentred(const Texture& t)
{
    // The caller binds the texture first. A picture 100 wide padded to 128 is cut at u = 100 /
    // 128, about 0.78, which keeps the padding off the screen.
    renderDevice.DrawQuad(Rect(-t.pictureWidth / 2, -t.pictureHeight / 2, t.pictureWidth, t.pictureHeight), 0,
                          float(t.pictureWidth) / float(t.paddedWidth), 0,
                          float(t.pictureHeight) / float(t.paddedHeight));
}

// The whole texture at its padded size.
void DrawFull(Texture* t, int x, int y)
{
    if (!t)
        return;
    t->Bind();
    renderDevice.DrawRect(x, y, t->paddedWidth, t->paddedHeight);
}

}  // namespace

void Books::DrawIconButtons()
{
    for (const BookIconButton& b : iconButtons) {
        const Rect r(b.x, b.y, b.width, b.height);
        if (b.substrate) {
            b.substrate->Bind();
            renderDevice.DrawQuad(r, b.uLeft, b.uRight, b.vBottom, b.vTop);
        }
        renderDevice.PushMatrix();
        // The backing stays put and the icon slides over it: at shown = 1 it sits 2 pixels right
        // and 2 down.
        renderDevice.Translate(Vec3(2 * b.shown, -2 * b.shown, 0));
        if (b.enabled && b.icons) {
            b.icons->Bind();
            renderDevice.DrawQuad(r, b.uLeft, b.uRight, b.vBottom, b.vTop);
        }
        renderDevice.PopMatrix();
    }
}

// Cross-fades two shadows by shown: at 0.25 the ordinary one has alpha 255 - 63 = 192 and the
// pressed one 63. Either may be missing.
void Books::DrawIconShadows()
{
    for (const BookIconButton& b : iconButtons) {
        if (b.shadow) {
            SetAlphaWhite(255 - int(255 * b.shown));
            b.shadow->Bind();
            renderDevice.DrawQuad(Rect(b.x - 2, b.y - 1, 64, 64), b.uLeft, b.uRight, b.vBottom, b.vTop);
        }
        if (b.shadowPressed) {
            SetAlphaWhite(int(255 * b.shown));
            b.shadowPressed->Bind();
            renderDevice.DrawQuad(Rect(b.x + 1, b.y - 2, 64, 64), b.uLeft, b.uRight, b.vBottom, b.vTop);
        }
    }
    renderDevice.ResetColor();
}

void Books::DrawShelfLights()
{
    if (!lightTexture)
        return;
    renderDevice.SetBlendMode(2);
    lightTexture->Bind();
    const Texture& t = *lightTexture;
    for (const ShelfLight& light : lights) {
        const float p = light.phase;
        // Waves of different rates around a base point make the light wander without an evident
        // loop; x stays within three times amplitudeX of baseX.
        const float x = (std::sin(p) + std::sin(p * light.frequency1) - std::cos(p * light.frequency2)) *
                            light.amplitudeX + light.baseX;
        const float y = std::sin(p) * light.amplitudeY +
                        (std::sin(p * light.frequency2) - std::cos(p * light.frequency1)) * light.amplitudeX +
                        light.baseY;
        const float a = (std::sin((light.frequency1 + light.frequency2) * p * 0.25f) + 1) / 2;
        // The lights stay faint, with alpha from 0 to 25. Those in the upper half of the screen
        // are yellow, the others light blue.
        const int alpha = a <= 0 ? 0 : a >= 1 ? 25 : int(a * 25);
        if (y >= 300)
            renderDevice.SetColor(Color(0xFF, 0xFF, 0x00, uint8_t(alpha)));
        else
            renderDevice.SetColor(Color(0x80, 0xE9, 0xFF, uint8_t(alpha)));
        const float s = (std::cos(p * light.frequency2 * 0.25f) * std::sin(p * light.frequency1 * 0.25f) + 1) / 2;
        const float f = s <= 0 ? 0.4f : s >= 1 ? 0.6f : 0.4f + 0.2f * s;
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(x, y, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), 5 * p);
        // The size follows the brightness: alpha 0 with f = 0.4 gives a scale of 1, alpha 25 with
        // f = 0.6 gives 3.
        renderDevice.Scale(float(alpha + 25) * f * 0.1f);
        renderDevice.DrawRect(-t.pictureWidth / 2, -t.pictureHeight / 2, t.paddedWidth, t.paddedHeight);
        renderDevice.PopMatrix();
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
}

// Each book is drawn in nested frames: the outer one carries its place and the click wobble, the
// inner one adds the hover lift and sway. From back to front come halo, shadow, cover, light and
// effects, then the strap with its lock or the halves of a broken strap.
void Books::DrawClosedBooks()
{
    const float T = screenTime;
    for (size_t i = 0; i < books.size(); ++i) {
        BookRecord& book = *books[i];
        if (int(i) == openBook || !book.texture)
            continue;
        const Texture& sprite = *book.texture;
        const float v = book.visibility, h = book.hoverLift;
        const int s = book.lockShift;

        if (EffectRecord* glow = bookGlowEffects[i].Pointer())
            for (ParticleEmitter& emitter : glow->effect->emitters)
                emitter.colourMult[0] = emitter.colourMult[1] = emitter.colourMult[2] = v;

        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(book.x + sprite.pictureWidth / 2.0f, book.y + sprite.pictureHeight / 2.0f, 0));

        // The halo of a lifted book.
        const float k = std::cos(1.7f * T + 5) * std::sin(2.77f * T + 3) * std::sin(2 * T);
        // k, a product of three waves, flickers irregularly between -1 and 1 and drives both this
        // halo and the cover's light. At full visibility and lift the halo's alpha stays between
        // 20 and 100.
        const float q = 0.25f * k * v * h;
        if (bookLight) {
            renderDevice.SetColor(Color(0, 0, 0, Alpha(int((40 * k + 60) * v * h))));
            renderDevice.PushMatrix();
            renderDevice.ScaleXYZ(1.75f + q, 2.5f + q, 1);
            bookLight->Bind();
            renderDevice.DrawRect(-128, -128, 256, 256);
            renderDevice.PopMatrix();
            renderDevice.ResetColor();
        }

        renderDevice.SetBlendMode(0);
        // A clicked locked book wobbles.
        renderDevice.Rotate(Vec3(0, 0, 1), std::sin(4 * kPi * book.shake) * book.shake * 3);

        // The hover sway waits until the click wobble is over, so the two never add up. A locked
        // book trembles three times as fast as an unlocked one rocks, and only as far as
        // lockedHover allows.
        float wa = 0;
        if (int(i) == hoveredBook && book.shake <= 0)
            wa = book.unlocked ? std::sin(8 * T) * 0.75f : std::sin(24 * T) * book.lockedHover * 0.5f;
        // At full lift the cover moves 4 pixels up and right while the shadow goes 7 down and left
        // and grows by 5 percent; the wider gap reads as height.
        const float d = 4 * h;

        renderDevice.PushMatrix();
        if (shadow) {
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(-d / 2 - 5, -d / 2 - 5, 0));
            renderDevice.Rotate(Vec3(0, 0, 1), wa);
            renderDevice.Scale(1 + 0.05f * h);
            shadow->Bind();
            DrawCentred(*shadow);
            renderDevice.PopMatrix();
        }
        renderDevice.Translate(Vec3(d, d, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), wa);
        if (!book.unlocked || book.lockBreaking) {
            // A locked cover is dimmed to grey 180 and brightens while the lock breaks: after 0.5
            // seconds it is at 180 + 37 = 217, after one second at full white.
            const int c = book.lockBreaking ? std::min(180 + int(75 * book.lockBreakTime), 255) : 180;
            renderDevice.SetColor(Color(uint8_t(c), uint8_t(c), uint8_t(c), 255));
        }
        book.texture->Bind();
        DrawCentred(sprite);
        // White replaces the grey tint here, so the light is not dimmed with the cover. It is cut
        // out by the cover's sizes, so both pictures need the same layout and padding.
        if (book.lightTexture) {
            SetAlphaWhite(int((120 * k + 128) * v * h));
            book.lightTexture->Bind();
            renderDevice.DrawQuad(
                Rect(-sprite.pictureWidth / 2, -sprite.pictureHeight / 2, sprite.pictureWidth, sprite.pictureHeight), 0,
                float(sprite.pictureWidth) / float(sprite.paddedWidth), 0,
                float(sprite.pictureHeight) / float(sprite.paddedHeight));
        }
        renderDevice.ResetColor();
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(5.5f, 20, 0));
        renderDevice.Scale(0.5f);
        book.effects.Draw();
        renderDevice.PopMatrix();
        // Leaves the lift and sway: the strap and lock below keep only the place and the wobble.
        renderDevice.PopMatrix();

        if (!book.unlocked && !book.lockBreaking) {
            DrawFull(bookStrap, s - 77, -121);
            // The lock swings on a click.
            const float P = book.clickPulse;
            // F is 0 at P = 0 and at P = 1, so the lock is at rest at both ends. Between them lie
            // two swings, about 0.023 at P = 0.25 and about 0.055 at P = 0.75.
            const float F = (0.03f - 0.03f * std::cos(4 * kPi * P)) * std::sin(kPi * P / 2);
            if (bookLockShadow) {
                renderDevice.PushMatrix();
                renderDevice.Translate(Vec3(44 - 20 * F, -21 - 20 * F, 0));
                renderDevice.ScaleXYZ(1, 1 + F, 1);
                renderDevice.Rotate(Vec3(0, 0, 1), -15 * F);
                renderDevice.Translate(Vec3(-44, 21, 0));
                DrawFull(bookLockShadow, s + 12, -100);
                renderDevice.PopMatrix();
            }
            if (bookLock) {
                renderDevice.PushMatrix();
                // The lock turns and shortens about the point (44, -21), which is moved to the
                // origin and back around the two transforms. The shadow above uses the opposite
                // signs, so it stretches as the lock shrinks.
                renderDevice.Translate(Vec3(44, -21, 0));
                renderDevice.ScaleXYZ(1, 1 - F, 1);
                renderDevice.Rotate(Vec3(0, 0, 1), 15 * F);
                renderDevice.Translate(Vec3(-44, 21, 0));
                DrawFull(bookLock, s + 17, -95);
                renderDevice.PopMatrix();
            }
            DrawFull(bookLockStuff, s + 25, -33);
        }
        if (book.lockBreaking) {
            // The strap's halves slide apart and vanish in half a second.
            const float b = std::min(2 * book.lockBreakTime, 1.0f);
            // The alpha reaches 0 just as both halves have gone their full 30 and 50 pixels.
            SetAlphaWhite(255 - int(255 * b));
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(30 * b, 50 * b, 0));
            DrawFull(strapUp, s + 8, 50);
            renderDevice.PopMatrix();
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(-30 * b, -50 * b, 0));
            DrawFull(strapDown, s - 76, -121);
            renderDevice.PopMatrix();
            renderDevice.ResetColor();
        }
        renderDevice.PopMatrix();
    }
}

// Places the ring at the current card's icon and lights L % 5 of its quarters, so level 7 lights
// 2. While ringMoving is set it travels there from the previous card's icon. Nothing is drawn
// unless all three pictures and at least one icon exist.
void Books::DrawLayerRing()
{
    Texture* ring = layerProgressTextures[0];
    Texture* on = layerProgressTextures[1];
    Texture* off = layerProgressTextures[2];
    if (!ring || !on || !off || iconButtons.empty())
        return;
    const int L = ringLevel;
    int c = CardOfLevel(L);
    int n = L % 5;
    const float t = std::clamp(ringMoving ? ringMoveTime : 1.0f, 0.0f, 1.0f);
    int from = std::max(c - 1, 0), to = c;
    // At the last level the ring rests on the last card with all four quarters lit.
    if (gameInfo.getLevel() == kLastLevel) {
        from = to = kCardCount - 1;
        n = 4;
    }
    // Never an icon the shelf does not have.
    const int last = int(iconButtons.size()) - 1;
    from = std::clamp(from, 0, last);
    to = std::clamp(to, 0, last);
    const BookIconButton& a = iconButtons[size_t(from)];
    const BookIconButton& b = iconButtons[size_t(to)];
    const float px = Lerp(float(a.progressX), float(b.progressX), t);
    const float py = Lerp(float(a.progressY), float(b.progressY), t);
    const float angle = Lerp(a.angle, b.angle, t);
    // 0 at both ends of the journey and 1 halfway, so the ring swells to 1.25 in flight and lands
    // at its normal size.
    const float s = std::sin(kPi * t);
    const float pulse = 1 + 0.25f * s;
    const int W = on->pictureWidth, H = on->pictureHeight;

    auto ringTransform = [&] {
        // With its middle moved to the origin first, the picture turns and grows about that
        // middle. The size is that of the lit picture, so the ring has to match it to stay
        // aligned.
        renderDevice.Translate(Vec3(W / 2.0f, H / 2.0f, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), angle);
        renderDevice.Scale(pulse);
        renderDevice.Translate(Vec3(-W / 2.0f, -H / 2.0f, 0));
    };

    renderDevice.PushMatrix();
    renderDevice.Translate(Vec3(px, py, 0));

    renderDevice.SetColor(Color(0, 0, 0, Alpha(LerpInt(192, 128, s))));
    renderDevice.PushMatrix();
    // The offset lies outside ringTransform, so the shadow drops to the lower right whatever the
    // ring's angle.
    renderDevice.Translate(Vec3(5 * s, -7 * s, 0));
    ringTransform();
    ring->BindAlpha();
    renderDevice.DrawRect(0, 0, ring->paddedWidth, ring->paddedHeight);
    renderDevice.PopMatrix();
    renderDevice.ResetColor();

    renderDevice.PushMatrix();
    ringTransform();
    ring->Bind();
    renderDevice.DrawRect(0, 0, ring->paddedWidth, ring->paddedHeight);
    const float tw = float(on->paddedWidth), th = float(on->paddedHeight);
    const int halfW = W / 2, halfH = H / 2;
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Quarters run clockwise: 0 lower left, 1 upper left, 2 upper right, 3 lower right.
        const bool left = quarter < 2;
        const bool upper = quarter == 1 || quarter == 2;
        const int x0 = left ? 0 : halfW + 1, x1 = left ? halfW : W;
        const int y0 = upper ? halfH + 1 : 0, y1 = upper ? H : halfH;
        const Rect r(x0, y0, x1 - x0, y1 - y0);
        const float uL = x0 / tw, uR = x1 / tw, vB = y0 / th, vT = y1 / th;
        auto draw = [&] { renderDevice.DrawQuad(r, uL, uR, vB, vT); };
        off->Bind();
        draw();
        if (ringFlash) {
            // A flash overrides the state of the single quarters: all four fade from lit to unlit
            // in a second, under an extra glow that peaks at g = 1/3 and is over by 2/3.
            const float g = ringFlashTime;
            SetAlphaWhite(int(255 * std::max(1 - g, 0.0f)));
            on->Bind();
            draw();
            renderDevice.SetBlendMode(2);
            SetAlphaWhite(std::clamp(int(192 * std::sin(kPi * std::min(1.5f * g, 1.0f))), 0, 192));
            draw();
            renderDevice.SetBlendMode(0);
            renderDevice.ResetColor();
        } else if (quarter < n) {
            on->Bind();
            draw();
        } else if (quarter == n && ringQuarterAppearing) {
            // The new quarter fades in over a second, and its extra glow takes only the second
            // half: the sine peaks at q = 0.75 and is back to 0 at 1. With n = 4 no quarter gets
            // here.
            const float q = std::min(ringQuarterTime, 1.0f);
            SetAlphaWhite(int(255 * q));
            on->Bind();
            draw();
            renderDevice.SetBlendMode(2);
            SetAlphaWhite(int(255 * std::sin(kPi * std::max(2 * q - 1, 0.0f))));
            draw();
            renderDevice.SetBlendMode(0);
            renderDevice.ResetColor();
        }
    }
    renderDevice.PopMatrix();
    renderDevice.PopMatrix();
}

// The flames lie under the pieces. Pieces with a picture of their own come first; the rest are cut
// from one shared picture, bound once for the whole second pass, and are left out without it.
void Books::DrawLockPieces()
{
    lockFlames.Draw();
    for (const LockPiece& piece : lockPieces) {
        if (!piece.texture)
            continue;
        const Texture& t = *piece.texture;
        SetAlphaWhite(int(piece.alpha));
        piece.texture->Bind();
        renderDevice.PushMatrix();
        renderDevice.Translate(Vec3(piece.x, piece.y, 0));
        renderDevice.Rotate(Vec3(0, 0, 1), piece.angle);
        renderDevice.DrawQuad(Rect(-t.pictureWidth / 2, -t.pictureHeight / 2, t.pictureWidth, t.pictureHeight),
                              piece.uLeft, piece.uRight, piece.vBottom, piece.vTop);
        renderDevice.PopMatrix();
    }
    if (lockPiecesTexture) {
        lockPiecesTexture->Bind();
        for (const LockPiece& piece : lockPieces) {
            if (piece.texture)
                continue;
            SetAlphaWhite(int(piece.alpha));
            renderDevice.PushMatrix();
            renderDevice.Translate(Vec3(piece.x, piece.y, 0));
            renderDevice.Rotate(Vec3(0, 0, 1), piece.angle);
            renderDevice.DrawQuad(Rect(-32, -32, 64, 64), piece.uLeft, piece.uRight, piece.vBottom, piece.vTop);
            renderDevice.PopMatrix();
        }
    }
    renderDevice.ResetColor();
}

void Books::DrawDarkMask()
{
    if (!darkMask)
        return;
    static const Point kQuarters[kBookCount] = {Point(0, 300), Point(400, 300), Point(400, 0), Point(0, 0)};
    darkMask->Bind();
    renderDevice.SetBlendMode(1);
    // The first book's quarter is never covered, hence the lower bound of 1. With revealedBooks =
    // 3, quarter 2 brightens from black with revealTime and quarter 3 stays black; with 0 or 1 all
    // three are black.
    for (int i = std::max(revealedBooks - 1, 1); i < kBookCount; ++i) {
        if (i == revealedBooks - 1) {
            const uint8_t g = uint8_t(std::clamp(revealTime, 0.0f, 1.0f) * 255);
            renderDevice.SetColor(Color(g, g, g, 255));
        } else {
            renderDevice.SetColor(Color(0, 0, 0, 255));
        }
        const Point& o = kQuarters[i];
        // The mask lies over the screen pixel for pixel: quarter 1 starts at u = 400 / 1024 and v
        // = 300 / 1024.
        const float u = float(o.x) / 1024.0f, v = float(o.y) / 1024.0f;
        renderDevice.DrawQuad(Rect(o.x, o.y, 400, 300), u, u + 400.0f / 1024.0f, v, v + 300.0f / 1024.0f);
    }
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
}
