/*
 * Moves one flame effect along a path set by nine random frequencies, three to a sum. The
 * constructor attaches the effect and draws the frequencies once; Update then advances one shared
 * phase and writes position and emitter alphas to the effect while it is still live.
 */
#include "screens/CreditsFlamePath.h"

#include <cmath>

#include "engine/EffectList.h"
#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "platform/Random.h"
#include "screens/ScreenDrawing.h"

// The drift is kept by pointer, so it has to outlive the path.
CreditsFlamePath::CreditsFlamePath(EffectList& list, const FlameDrift& drift) : drift_(&drift)
{
    effect = ScriptRef<EffectRecord>(list.Attach("CreditsFlame"));
    if (ParticleEffect* flame = screens::LiveEffect(effect)) {
        flame->SetPosition(-50, -50);
        flame->Start();
    }
    phase = float(platform::Random15()) * 0.0030518204f;
    // Each axis sums a slow, a middle and a quick sine.
    const float spans[3] = {3.048799e-5f, 6.10065e-5f, 1.52562e-4f};
    for (int i = 0; i < 9; ++i) {
        const int r = platform::Random15();
        // At a draw of 32767 the spans add about 1, 2 and 5, so the frequencies start from 1 and
        // reach about 2, 3 and 6.
        f[i] = 1 + float(r) * spans[i % 3];
    }
    for (int i = 3; i < 6; ++i)
        f[i] *= drift.yFactor;
}

void CreditsFlamePath::Update(float dt)
{
    const FlameDrift& d = *drift_;
    phase += dt * d.phaseRate;
    ParticleEffect* flame = screens::LiveEffect(effect);
    if (!flame)
        return;
    auto sum = [this](int first) {
        return std::sin(phase * f[first]) + std::sin(phase * f[first + 1]) * 2 / 3 +
               std::sin(phase * f[first + 2]) / 3;
    };
    flame->SetPosition(d.centreX + d.reachX * sum(0), d.centreY + d.reachY * sum(3));
    // A sum stays within -2..2, which keeps D within 0..1; a sum of 1 gives D = 0.75 and a second
    // emitter alpha of 0.875.
    const float D = 0.5f + 0.25f * sum(6);
    // The two emitters the effect is made of; an effect with fewer has only those set.
    if (!flame->emitters.empty())
        flame->emitters[0].colourMult[3] = D <= 0 ? 0.1f : D >= 1 ? 0.1f + d.firstGain : 0.1f + d.firstGain * D;
    if (flame->emitters.size() > 1)
        flame->emitters[1].colourMult[3] = D <= 0 ? 0.5f : D >= 1 ? 1.0f : (D + 1) / 2;
}
