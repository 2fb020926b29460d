#pragma once
// What the engine's transitions, cut-scenes and game-information links ask of
// the fairy guide: her animation queue, her hand and her show effect. The
// fairy implements it; the top of the game binds `sceneFairy` to her, so the
// engine never needs to know how she is built.
#include <string>

#include "foundation/Values.h"

class ISceneFairy {
public:
    virtual ~ISceneFairy() = default;

    // Empties her queue, drops the pending message and hint, hovers.
    virtual void ClearJobs() = 0;
    virtual void QueuePlayJob(const std::string& animation, int loops) = 0;
    // Delivers what the current job still owes, then starts the next job.
    virtual void StartNextJob() = 0;
    virtual void EnableWingSound(bool on) = 0;
    // Flags the running appear or disappear effect finished and forgets it.
    virtual void ReleaseShowEffect() = 0;
    virtual void Hide(bool atOnce, bool quiet) = 0;
    // Her hand on the screen / moves her so that her hand is at (x, y).
    virtual Vec3 GetHandPosition() const = 0;
    virtual void SetHandPosition(float x, float y) = 0;
    virtual void SetDrawWand(bool on) = 0;
};

// The fairy of the running game.
extern ISceneFairy& sceneFairy;
