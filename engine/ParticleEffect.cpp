/*
 * Runs a group of emitters on one clock that Start sets to zero. Each emitter waits until the
 * clock reaches its bornTime, then is updated and drawn until its dead count equals its particle
 * count. The waiting flag covers both ends, before the birth and after the finish, so Draw needs
 * to test nothing else.
 */
#include "engine/ParticleEffect.h"

#include "foundation/Log.h"

void ParticleEffect::Start()
{
    finished = false;
    time = 0;
    for (ParticleEmitter& emitter : emitters) {
        emitter.finished = false;
        emitter.waiting = true;
        emitter.positionX = x;
        emitter.positionY = y;
        // Restart spawns particles at the emitter's position, so the position has to be set first.
        emitter.Restart();
    }
}

void ParticleEffect::Update(float dt)
{
    time += dt;
    bool allDone = true;
    for (ParticleEmitter& emitter : emitters) {
        if (!emitter.finished)
            allDone = false;
        if (time >= emitter.bornTime && !emitter.finished) {
            // The update in which an emitter begins catches up on its delay.
            if (emitter.waiting)
                emitter.Update(time - emitter.bornTime);
            emitter.waiting = false;
        }
        if (emitter.waiting)
            continue;
        emitter.Update(dt);
        if (emitter.needStartDeadCounter && emitter.time >= emitter.deadCountTime) {
            emitter.stopping = true;
            emitter.respawn = false;
        }
        // Deaths are counted only while the emitter is stopping, so one that still respawns does
        // not get here by losing particles.
        if (emitter.deadCount == emitter.ParticleCount()) {
            emitter.waiting = true;
            emitter.finished = true;
        }
    }
    // allDone was gathered before this update's finishes, so the effect reports finished one
    // update after its last emitter; with no emitters it does so at once.
    if (allDone)
        finished = true;
}

void ParticleEffect::Draw()
{
    for (ParticleEmitter& emitter : emitters) {
        if (emitter.waiting)
            continue;
        // Particles that are not linked keep the origin they were born at.
        emitter.positionX = x;
        emitter.positionY = y;
        emitter.Draw();
    }
}

void ParticleEffect::Finish()
{
    if (selfEnding)
        ShowError("Ошибка! Вызван Finish() для эффекта: " + name);
    for (ParticleEmitter& emitter : emitters) {
        if (emitter.waiting) {
            emitter.finished = true;
        } else {
            emitter.stopping = true;
            emitter.respawn = false;
        }
    }
}

void ParticleEffect::SetAlpha(float a)
{
    for (ParticleEmitter& emitter : emitters)
        emitter.colourMult[3] = a;
}

void ParticleEffect::SetSpawnPoints(const SpawnPointSet& set)
{
    for (ParticleEmitter& emitter : emitters) {
        emitter.spawnPoints = &set;
        emitter.useSpawnPoints = true;
    }
}
