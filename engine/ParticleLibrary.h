#pragma once
// The one store of named particle systems and named effects, filled from
// particle files and effect files by scripts and by the fairy's start-up.
// Holders copy an effect by name and keep only the copy.
#include <map>
#include <string>

#include "engine/ParticleEffect.h"
#include "engine/ParticleSystem.h"

class ParticleLibrary {
public:
    // A file's systems past this many, counted over all its effects, are
    // not read: each holds up to ParticleEmitter::kMaxParticles particles,
    // about 45 KB from a line of text (the game's files have at most 33).
    static constexpr int kMaxSystemsPerFile = 256;

    // Every named `ParticleSystem` of the file's root is read into the
    // system of that name (made when it is new).
    void LoadParticles(const std::string& path);
    // Every named `Effect` of the file's root gets its `ParticleSystem`
    // children appended as emitters: complete systems when the root has a
    // `version` attribute, else references to loaded systems by name.
    void LoadEffects(const std::string& path);
    // A missing name is reported once and answers an empty entry, which
    // stays under that name.
    ParticleEmitter& GetParticleSystem(const std::string& name);
    ParticleEffect& GetEffect(const std::string& name);
    bool HasEffect(const std::string& name) const { return effects.count(name) != 0; }
    bool HasParticleSystem(const std::string& name) const { return systems.count(name) != 0; }
    void Clear();

    std::map<std::string, ParticleEmitter> systems;
    std::map<std::string, ParticleEffect> effects;
};

extern ParticleLibrary particleLibrary;
