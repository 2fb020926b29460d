/*
 * Runs the per-frame motion of one square's chip (fade, fall and pulse), finds its picture in the
 * chip atlas, and puts energy cells on the field's finer grid. StartFall only arms a fall; later
 * Update calls count the delay down and then bring the vertical offset to zero. Place fills a cell
 * and registers its pointer with the field.
 */
#include "field/rules/Square.h"

#include <algorithm>

#include "field/rules/GameField.h"
#include "foundation/SoundSystem.h"
#include "platform/Random.h"

Square::Square()
{
    accentTimer = 5.0f + float(platform::Random15()) * 0.00012204352f;
}

Square::Square(int column_, int row_) : Square()
{
    column = column_;
    row = row_;
    pixelX = float(column * kSquareSize);
    pixelY = float(row * kSquareSize);
    fallOffsetX = fallOffsetY = fallOffsetZ = 0;
}

void Square::UpdateAtlas()
{
    const int k = chipKind;
    // Kind 7 is column 2, row 1 from the top: left 88/256 = 0.34375, bottom 1 - 88/256 = 0.65625.
    chipLeft = float((k % 5) * 44) / 256.0f;
    chipRight = chipLeft + 0.171875f;
    chipBottom = 1.0f - float((k / 5 + 1) * 44) / 256.0f;
    chipTop = chipBottom + 0.171875f;
}

void Square::StartFall(float delay)
{
    if (falling)
        return;
    falling = 1;
    fallDelay = delay;
    fallSpeed = 44.0f;
    fallAcceleration = 800.0f;
}

void Square::Update(float dt, float* knockTimer)
{
    // A pending fall delay also holds back the fade; at 512 a second, 0 to 255 takes about half a
    // second.
    if (alpha != targetAlpha && fallDelay <= 0) {
        if (alpha > targetAlpha)
            alphaValue -= 512.0f * dt;
        else
            alphaValue += 512.0f * dt;
        alphaValue = std::min(255.0f, std::max(0.0f, alphaValue));
        alpha = int32_t(alphaValue);
    }
    if (falling && !fallBlocked) {
        if (fallDelay > 0) {
            fallDelay -= dt;
        } else {
            fallOffsetY -= dt * fallSpeed;
            fallSpeed += dt * fallAcceleration;
            if (fallOffsetY <= 0) {
                fallOffsetY = 0;
                falling = 0;
                // Resetting the shared timer lets chips that land together make one knock.
                if (knockTimer && *knockTimer > 0.1f) {
                    *knockTimer = 0;
                    soundSystem.PlaySample("ChipKnock");
                }
            }
        }
    }
    if (pulsing) {
        pulseProgress += 1.8f * dt;
        if (pulseProgress >= 1) {
            pulseProgress = 0;
            pulsing = 0;
        }
    }
}

EnergyCell* EnergyCell::Place(Square* owner, int sx, int sy, GameField& field)
{
    value = 0;
    counted = 0;
    live = 0;
    subX = sx;
    subY = sy;
    square = owner;
    // Two separate draws: a jitter of 0 or -1 pixel on each axis.
    const int jx = int(float(platform::Random15()) / 32767.0f * -1.999f);
    const int jy = int(float(platform::Random15()) / 32767.0f * -1.999f);
    // Sub-cells are 4.4 pixels wide, ten to a square: sub-column 13 lands at 57.2 or 56.2.
    pixelX = float(sx) * 4.4f + (jx == 0 ? -1.0f : 0.0f);
    pixelY = float(sy) * 4.4f + (jy == 0 ? -1.0f : 0.0f);
    size = 0.5f + float(platform::Random15()) * 1.799f / 32767.0f;
    baseSize = size;
    field.SetEnergyAt(sx, sy, this);
    phase = float(platform::Random15()) * 0.0000610065f - 1.0f;
    field.energyFront = std::max(field.energyFront, pixelX);
    return this;
}

EnergyReceiver::EnergyReceiver() : effects(std::make_unique<EffectList>()) {}
