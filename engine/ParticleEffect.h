#pragma once
// A named group of particle emitters placed at one point and started,
// updated, drawn and finished as a whole. Screens never draw the library's
// prototypes: they copy one by name (ParticleLibrary::GetEffect) into a
// pooled effect, start it and let it run until it reports finished.
//
//     ParticleEffect* e = new ParticleEffect(particleLibrary.GetEffect("Glow"));
//     e->Start();
//     ... e->Update(dt); e->Draw(); ... until e->finished
//     delete e;  // back to the pool with the effect's own size
#include <string>
#include <vector>

#include "engine/ParticleSystem.h"
#include "engine/Pool.h"

class SpawnPointSet;

class ParticleEffect : public PoolAllocated {
public:
    // Restarts every emitter at the effect's point; also replays it.
    void Start();
    void Update(float dt);
    // Draws every emitter that has begun, placed at the effect's point.
    void Draw();
    // Lets every emitter wind down: waiting ones finish at once, the others
    // stop giving births and finish when their last particle dies.
    void Finish();
    // Every emitter's alpha multiplier (1.0 leaves the alpha as it is).
    void SetAlpha(float a);
    void SetSpawnPoints(const SpawnPointSet& set);
    void SetPosition(float px, float py)
    {
        x = px;
        y = py;
    }

    float x = 0, y = 0;
    float time = 0;
    bool finished = false;
    // Every emitter winds down by itself (set by the effect-file reader).
    bool selfEnding = false;
    std::string name;
    std::vector<ParticleEmitter> emitters;
};
