#pragma once
// A flame effect that drifts over a screen on a sum of three sines on each
// axis, its brightness wandering on a third sum: the credits' and the final
// screen's flames. Each screen gives its own centre, reach and pace.
#include "engine/ScriptHandles.h"

class EffectList;
struct EffectRecord;

// How a screen moves its flames.
struct FlameDrift {
    float phaseRate;       // phase per second
    float centreX, reachX; // x = centre + reach (sin a + 2/3 sin b + 1/3 sin c)
    float centreY, reachY;
    float firstGain;       // the first emitter's alpha: 0.1 + firstGain x D
    float yFactor;         // f4, f5, f6 are multiplied by it
};

class CreditsFlamePath {
public:
    // Attaches a "CreditsFlame" to the list, placed at (-50, -50) and
    // started, and draws its phase and frequencies.
    CreditsFlamePath(EffectList& list, const FlameDrift& drift);
    void Update(float dt);

    ScriptRef<EffectRecord> effect;
    float phase = 0;
    float f[9] = {};  // f1 to f9

private:
    const FlameDrift* drift_;
};
