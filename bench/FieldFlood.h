#pragma once
// The field's benchmarks play a level of the sample game in its heaviest
// state: started, its start movement over, every earth broken and the energy
// let out until about 4000 cells are live.
#include <string>

#include "engine/Controller.h"
#include "field/rules/GameField.h"

namespace bench {

constexpr float kFieldDt = 1.0f / 60;

// One frame of the field's updates, as the game runs them.
inline void UpdateFieldFrame(GameField& f)
{
    kernel.Update(kFieldDt);
    f.Update(kFieldDt);
    if (kernel.pendingFlag)
        kernel.FlushPending();
}

inline void FloodWithEnergy(GameField& f, const std::string& level)
{
    f.StartNamedLevel(level);
    f.KillFieldControllers();
    f.startMoveRunning = false;
    f.playStarted = true;
    for (Square& s : f.squares)
        if (!s.stone)
            s.earthLevel = 0;
    f.ResetEnergy(false);
    f.EnergyBegin();
    kernel.FlushPending();
    for (int i = 0; i < 60 * 60 && f.energyLiveCount < 3900; ++i)
        UpdateFieldFrame(f);
}

}  // namespace bench
