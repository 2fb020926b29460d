#pragma once
// The records the books screen keeps: one per book on the shelf, the
// drifting lights, the flying pieces of a burst lock and the steps of the
// level-complete sequence.
#include <string>

#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/ScriptHandles.h"
#include "foundation/Mesh.h"
#include "foundation/Message.h"

class Texture;

// A book: what BooksData.xml gives it, and its state on the shelf.
struct BookRecord {
    // Bottom-left corner of the sprite on the screen.
    int x = 0, y = 0;
    // Moves the strap and lock along the sprite (and the lock anchor).
    int lockShift = 0;
    Texture* texture = nullptr;       // the sprite on the shelf
    Texture* lightTexture = nullptr;  // its glow
    Texture* coverTexture = nullptr;  // the 3D covers
    Texture* ornamentLeft = nullptr;
    Texture* ornamentRight = nullptr;
    Texture* borderTexture = nullptr;
    int borderOffsetX = 0, borderOffsetY = 0;
    Mesh frontMesh;

    bool unlocked = false;
    bool lockBreaking = false;
    float lockBreakTime = 0;
    float visibility = 1.0f;   // 1 on the shelf, 0 taken out
    float glowTimer = 10.0f;   // seconds since its hover glow stopped
    float coverOpen = 0;       // 0 shut .. 1 open
    float clickPulse = 0;      // a click on the locked book, falling
    float shake = 0;
    float lockedHover = 0;     // 0..1 while the pointer rests on it locked
    float hoverLift = 0;       // 0..1 while the pointer rests on it unlocked
    // Holds its "BookGlow" effect.
    EffectList effects;
};

// One of the 32 lights drifting round the screen's centre.
struct ShelfLight {
    float baseX = 0, baseY = 0;
    float phase = 0, phaseSpeed = 0;
    float amplitudeX = 0, amplitudeY = 0;
    float frequency1 = 0, frequency2 = 0;
};

// A flying piece of a lock that burst.
struct LockPiece {
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float gravity = 0;
    float angle = 0;  // degrees
    float spin = 0;   // degrees per second
    float uLeft = 0, uRight = 0, vBottom = 0, vTop = 0;
    float time = 0;   // negative: the piece waits
    float alpha = 255;
    // Follows the piece; held weakly, the effect observer frees it.
    ScriptRef<EffectRecord> effect;
    // Null: a cell of the "#LockPieces" atlas; else drawn whole.
    Texture* texture = nullptr;
};

// One step of the level-complete sequence.
struct BookStep {
    int kind = 0;
    float progress = 0;
    float speed = 1.0f;
    // Kind 7: the message waited for (its data too, when not empty).
    Message message;
    // Kind 7: whether the awaited message is also handled as usual.
    bool passOn = true;
};
