#pragma once
// One cell of the match-3 field with the chip in it, one cell of energy on
// the fine sub-grid, and the receiver that the energy has to reach. The
// records keep their fields in the order and width of the saved state.
#include <cstdint>
#include <memory>

#include "engine/EffectList.h"

class GameField;
class ParticleEffect;

// Squares are 44 x 44 pixels; row 0 is the bottom row.
constexpr int kSquareSize = 44;
// Chip kinds: -1 none, 0..19 colours, 32 debris, 33 an ice piece (removers only).
constexpr int kNoChip = -1;
constexpr int kDebrisChip = 32;
constexpr int kIcePieceChip = 33;

struct Square {
    Square();
    Square(int column, int row);

    // Atlas cell of the chip kind: 44-pixel chips, five a row, in a 256 x 256 picture.
    void UpdateAtlas();
    // No effect while a fall runs.
    void StartFall(float delay);
    void SetFallOffset(float x, float y)
    {
        fallOffsetX = x;
        fallOffsetY = y;
    }
    // The alpha fade, the fall and the selection pulse of one frame; the
    // landing knock through the field's knock timer (no field: silent).
    void Update(float dt, float* knockTimer);
    bool HasChip() const { return chipKind >= 0; }
    // Falling or held: a chain may not take it.
    bool Moving() const { return falling || fallBlocked; }

    int32_t earthLevel = 0;
    int32_t ice = 0;
    uint8_t tag = 0;
    uint8_t startsWithDebris = 0;
    uint8_t stone = 0;
    uint8_t energyFull = 0;
    uint8_t quadrantFull[4] = {0, 0, 0, 0};
    int32_t energyCount = 0;
    int32_t quadrantCount[4] = {0, 0, 0, 0};
    float energyFill = 0;
    float quadrantFill[4] = {0, 0, 0, 0};
    uint8_t entryOpen[4] = {1, 1, 1, 1};  // up, right, down, left
    float pixelX = 0, pixelY = 0;
    float pixelZ = 0;
    int32_t column = 0, row = 0;
    uint8_t earthClearing = 0;
    float earthClearProgress = 0;
    float earthClearRate = 2.0f;
    uint8_t earthClearDone = 0;
    uint8_t fixed = 0;
    int32_t bonusKind = -1;
    int32_t bonusValue = 3;
    float rayPhase = 0;
    float raySpeed = 0;
    uint8_t flashOn = 0;
    float flashProgress = 0;
    float accentTimer = 5.0f;
    int32_t chipKind = kNoChip;
    float chipLeft = 0, chipRight = 0, chipBottom = 0, chipTop = 0;
    float fallOffsetX = 0, fallOffsetY = 0, fallOffsetZ = 0;
    float wobbleX = 0, wobbleY = 0;
    float alphaValue = 255.0f;
    int32_t alpha = 255;
    int32_t targetAlpha = 255;
    uint8_t falling = 0;
    float fallDelay = 0;
    uint8_t fallBlocked = 0;
    float fallSpeed = 44.0f;
    float fallAcceleration = 800.0f;
    uint8_t digHighlight = 0, wobbleHighlight = 0;
    float iceBreakProgress = 0;
    float iceBreakRate = 2.0f;
    uint8_t iceBreaking = 0;
    uint8_t iceBreakDone = 0;
    float pulseScale = 1.0f;
    uint8_t pulsing = 0;
    float pulseProgress = 0;
    float logCounter = 0;
};

// Quadrant of a sub-cell inside its square: 0 lower left, 1 lower right,
// 2 upper left, 3 upper right.
inline int SubCellQuadrant(int subX, int subY) { return (subX % 10) / 5 + ((subY % 10) / 5) * 2; }

struct EnergyCell {
    // Puts the cell on sub-cell (subX, subY) of the field's sub-grid with a
    // fresh random size, jitter and phase, and pushes the energy front.
    EnergyCell* Place(Square* owner, int subX, int subY, GameField& field);

    float value = 0;
    float size = 0;
    float baseSize = 0;
    float phase = 0;
    uint8_t counted = 0;
    int32_t subX = 0, subY = 0;
    float pixelX = 0, pixelY = 0;
    float pixelZ = 0;
    Square* square = nullptr;
    int32_t poolIndex = 0;
    uint8_t live = 0;
};

struct CheckPoint {
    int32_t x = 0, y = 0, r = 0;
};

struct EnergyReceiver {
    EnergyReceiver();
    // The effect list goes with the record: receivers move, never copy.
    EnergyReceiver(EnergyReceiver&&) = default;
    EnergyReceiver& operator=(EnergyReceiver&&) = default;

    // The map cell of column i, row j (from the bottom) of the rectangle.
    uint8_t& Map(int i, int j) { return map[i * 5 + j]; }
    uint8_t Map(int i, int j) const { return map[i * 5 + j]; }
    bool Contains(int column, int row) const
    {
        return column >= x && column < x + width && row >= y && row < y + height;
    }

    int32_t x = 0, y = 0, width = 0, height = 0;
    float texLeft = 0, texRight = 0, texBottom = 0, texTop = 0;
    int32_t u = 0, v = 0;
    uint8_t map[25] = {};
    uint8_t allFull = 0;
    float time = 0;
    float countdown = 0;
    uint8_t countdownRunning = 0;
    float glowPhase = 0;
    int32_t cameraSens = 0;
    uint8_t glowOn = 0;
    float glowStrength = 0;
    std::unique_ptr<EffectList> effects;
    ParticleEffect* effect = nullptr;
    int32_t spare = 0;
};
