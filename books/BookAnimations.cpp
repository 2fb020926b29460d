// The books' movements: the flight of a book off the shelf to the reading
// position, the end of an open book's visit, a lock bursting into pieces
// and the drift of the shelf lights.
#include <cmath>

#include "books/Books.h"
#include "engine/CameraFrustum.h"
#include "engine/ParticleEffect.h"
#include "foundation/SoundSystem.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

// A uniform number in 0..n from the game's generator.
float RandomUpTo(float n)
{
    // Dividing by 32767 makes n itself reachable, when the generator returns its highest 15-bit
    // value.
    const int r = platform::Random15();
    return float(r) / 32767.0f * n;
}

// Where each book starts its flight, at the shelf's depth.
const float kFlightStart[Books::kBookCount][2] = {
    {-652.5f, 350.0f}, {275.0f, 350.0f}, {275.0f, -316.667f}, {-652.5f, -316.667f}};

// Where the lock's glow sits on each book.
const Point kGlowAtLock[Books::kBookCount] = {Point(0, 0), Point(16, -2), Point(4, -10), Point(24, -8)};

// Replaces the whole curve. Without the Clear, keys of the last flight would stay in front of the
// new ones; the gradients are computed once, after the last key is in.
void SetKeys(SplinePath<float>& curve, std::initializer_list<float> keys)
{
    curve.Clear();
    for (float k : keys)
        curve.addKey(k);
    curve.CalculateGradient(false);
}

}  // namespace

// Prepares the flight and resets what the last visit left behind; an index outside the shelf is
// ignored. The curves are rebuilt each time because every book starts from its own place.
void Books::FlyAndOpenBook(int k)
{
    if (k < 0 || k >= int(books.size()))
        return;
    // For book 0, x runs -652.5, -745.2, -189 and y runs 350, 280.1, 0.5.
    const float x0 = kFlightStart[k][0], y0 = kFlightStart[k][1];
    // x swings a fifth further out first; y moves a fifth of the way at once.
    SetKeys(flightSplines[0], {x0, x0 + 0.2f * (x0 + 189.0f), -189.0f});
    SetKeys(flightSplines[1], {y0, y0 - 0.2f * (y0 - 0.5f), 0.5f});
    SetKeys(flightSplines[2], {-2610.0f, CameraFrustum::screenDepth});
    SetKeys(flightSplines[3], {0.0f, -10.0f, 10.0f, 0.0f});
    SetKeys(flightSplines[4], {0.0f, -5.0f, 120.0f, 270.0f, 360.0f});
    SetKeys(flightSplines[5], {0.0f, 0.0f});
    openBook = k;
    flightTime = 0;
    books[size_t(k)]->coverOpen = 0;
    viewState = kFlyingIn;
    openProgress = 0;
    for (float& h : pageHighlights)
        h = 0;
    // -1 matches no page index, so UpdateOpenBook raises no highlight until a reveal has finished.
    shownPage = -1;
    soundSystem.PlaySample("FlyAndOpenBook");
}

// Opening takes half a second, and only then does targetPage become shownPage and begin to light
// up. Leaving runs the other way: the highlights fade first, the book starts to close at a sum of
// 0.5, and openProgress falls once they are practically gone.
void Books::UpdateOpenBook(float dt)
{
    if (openPhase == kRevealing) {
        openProgress += 2 * dt;
        if (openProgress >= 1) {
            openProgress = 1;
            openPhase = kIdle;
            shownPage = targetPage;
        }
    } else if (openPhase == kLeaving) {
        shownPage = -1;
        const float sum = pageHighlights[0] + pageHighlights[1] + pageHighlights[2] + pageHighlights[3];
        if (sum < 0.001f)
            openProgress -= 4 * dt;
        // The kOpen test lets the closing start, and its sound play, just once. The loop below
        // then zeroes the highlights in the same call, so openProgress starts falling on the next
        // one.
        if (sum <= 0.5f && viewState == kOpen) {
            viewState = kClosing;
            soundSystem.PlaySample("CloseAndFlyBook");
        }
        if (openProgress < 0)
            openProgress = 0;
    }
    for (int i = 0; i < 4; ++i) {
        float& h = pageHighlights[i];
        if (viewState != kOpen)
            h = 0;
        else if (i == shownPage)
            h = std::min(h + 1.5f * dt, 1.0f);
        else
            h = std::max(h - 2.5f * dt, 0.0f);
    }
}

// Adds one piece cut from a 4 x 4 sheet, thrown away from the anchor (ax, ay). Cells count along
// the rows, with row 0 at the high end of v: cell 5 gets u 0.25 to 0.5 and v 0.5 to 0.75. The
// effect may be null; otherwise it starts here and follows the piece.
void Books::SpawnLockPiece(int cell, float x, float y, float ax, float ay, EffectRecord* effect)
{
    LockPiece piece;
    piece.x = x;
    piece.y = y;
    // Speed grows with distance from the anchor: a piece at (+10, +15) gets vx 140 and vy between
    // 222 and 322, which gravity then pulls down.
    piece.vx = 14 * (x - ax);
    piece.vy = 150 + 4.8f * (y - ay) + RandomUpTo(100);
    piece.gravity = -400 - RandomUpTo(100);
    piece.angle = RandomFloat(-5, 5);
    piece.spin = RandomFloat(-180, 180);
    piece.uLeft = float(cell % 4) / 4;
    piece.uRight = piece.uLeft + 0.25f;
    piece.vBottom = 1 - float(cell / 4 + 1) / 4;
    piece.vTop = piece.vBottom + 0.25f;
    if (effect) {
        effect->effect->SetPosition(x, y);
        effect->effect->Start();
        piece.effect = ScriptRef<EffectRecord>(effect);
    }
    lockPieces.push_back(piece);
}

// The unlocked test keeps a second call from throwing the pieces again; DestroyLock has no such
// test of its own.
void Books::BreakLock(int k)
{
    if (k < 0 || k >= int(books.size()) || books[size_t(k)]->unlocked)
        return;
    DestroyLock(k, false);
}

void Books::DestroyLock(int k, bool withGlow)
{
    if (k < 0 || k >= int(books.size()))
        return;
    BookRecord& book = *books[size_t(k)];
    book.unlocked = true;
    book.lockBreaking = true;
    book.lockBreakTime = 0;

    const float ax = float(lockAnchors[k].x), ay = float(lockAnchors[k].y);
    const float flames[4][2] = {{10, 15}, {10, -17}, {-15, -20}, {-15, 10}};
    // Cells 0 to 3 each start at a fixed offset and carry a flame; if no flame can be attached,
    // the piece flies without one.
    for (int cell = 0; cell < 4; ++cell)
        SpawnLockPiece(cell, ax + flames[cell][0], ay + flames[cell][1], ax, ay, lockFlames.Attach("LockFlame"));
    for (int i = 0; i < 4; ++i) {
        const int dx = RandomInt(-15, 15);
        const int dy = RandomInt(-15, 15);
        const int cell = RandomInt(4, 8);
        SpawnLockPiece(cell, ax + float(dx), ay + float(dy), ax, ay, nullptr);
    }

    // The clasp's two halves, drawn whole.
    if (book.texture) {
        const float cx = book.x + book.texture->pictureWidth / 2.0f;
        const float cy = book.y + book.texture->pictureHeight / 2.0f;
        struct Half {
            Texture* texture;
            float dx, dy, vx, spinLo, spinHi;
        };
        // The halves fly apart, one left and one right, each spinning its own way. A half without
        // a texture is skipped.
        for (const Half& half : {Half{skobaDown, -33, -33, -30, -50, -30}, Half{skobaUp, -10, -27, 30, 30, 50}}) {
            if (!half.texture)
                continue;
            const Texture& t = *half.texture;
            LockPiece piece;
            // dx and dy place the picture's corner relative to the book's centre; half the
            // picture's size is added because a piece is held by its middle.
            piece.x = cx + half.dx + t.pictureWidth / 2.0f;
            piece.y = cy + half.dy + t.pictureHeight / 2.0f;
            piece.vx = half.vx;
            piece.vy = 50;
            piece.gravity = -500;
            piece.spin = RandomFloat(half.spinLo, half.spinHi);
            // The picture fills only part of its padded texture: 100 pixels in 128 would end at u
            // = 0.78.
            piece.uRight = float(t.pictureWidth) / float(t.paddedWidth);
            piece.vTop = float(t.pictureHeight) / float(t.paddedHeight);
            piece.texture = half.texture;
            lockPieces.push_back(piece);
        }
    }

    if (withGlow) {
        if (EffectRecord* glow = book.effects.Attach("BookGlow" + IntToString(k + 1))) {
            bookGlowEffects[k] = ScriptRef<EffectRecord>(glow);
            glow->effect->SetPosition(float(kGlowAtLock[k].x), float(kGlowAtLock[k].y));
            glow->effect->Start();
        }
        // Set even when no glow could be attached.
        hoveredBook = k;
        hoverTracking = false;
    }
}

// Marks each glow that still exists as finished, then drops all the references, so a second call
// finds nothing to do.
void Books::FinishGlowEffects()
{
    for (ScriptRef<EffectRecord>& glow : bookGlowEffects) {
        if (EffectRecord* record = glow.Pointer())
            record->effect->finished = true;
        glow = ScriptRef<EffectRecord>();
    }
}

void Books::UpdateLockPieces(float dt)
{
    for (size_t i = 0; i < lockPieces.size();) {
        LockPiece& piece = lockPieces[i];
        piece.time += dt;
        // A negative time is a delay: the piece neither moves nor fades until it reaches zero.
        if (piece.time < 0) {
            ++i;
            continue;
        }
        EffectRecord* effect = piece.effect.Pointer();
        if (effect)
            effect->effect->SetPosition(piece.x, piece.y);
        piece.angle += dt * piece.spin;
        piece.x += dt * piece.vx;
        piece.y += dt * piece.vy;
        piece.vy += dt * piece.gravity;
        // Dividing slows the sideways motion without ever reversing it, however long the step; at
        // dt = 0.1 the speed is divided by 1.05.
        piece.vx = piece.vx / (1 + 0.5f * dt);
        // Fading starts after 0.4 s and takes about one second from an alpha of 255.
        if (piece.time >= 0.4f)
            piece.alpha -= 256 * dt;
        if (piece.alpha < 0) {
            if (effect)
                effect->effect->Finish();
            // The next piece slides into slot i, so i must not advance, and the reference to the
            // erased piece must not be used again.
            lockPieces.erase(lockPieces.begin() + long(i));
            continue;
        }
        // Flames darken along with their piece; alpha is not negative here, so neither is the
        // factor.
        if (effect)
            for (ParticleEmitter& emitter : effect->effect->emitters)
                emitter.colourMult[0] = emitter.colourMult[1] = emitter.colourMult[2] = piece.alpha / 255;
        ++i;
    }
}

// The phase is not wrapped here, so whatever reads it must accept values that keep growing.
void Books::UpdateLights(float dt)
{
    for (ShelfLight& light : lights)
        light.phase += dt * light.phaseSpeed;
}
