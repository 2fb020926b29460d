#pragma once
// Particle systems: an emitter is a fixed pool of at most 300 textured quads
// that are born around the emitter point, live a randomised time, move and
// change size, turn and colour by per-particle parameters, and are drawn in
// one batch through the one shared particle mesh. The library keeps emitters
// as prototypes; effects hold copies of them (engine/ParticleEffect.h).
//
// Screen space is 800 x 600, origin bottom-left, y up. Angles inside an
// emitter are radians; the files give degrees. All arithmetic is single
// precision.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Mesh.h"

class TiXmlElement;
class TextureBase;
class SpawnPointSet;

// One draw r of the game's generator (0..32767) times 1/32767.
float ParticleRandom();
// lo = m x initial - m x variation, hi = m x (initial + variation);
// lo + r / 32767 x (hi - lo - 0.001), so the result lies in [lo, hi - 0.001].
float RandomAround(float initial, float variation, float multiplier);

// A key of a parameter's spline as read from the file.
struct ParamKey {
    float value = 0;      // the key's drawn value
    float time = 0;       // 0..1 of the particle's life
    float initial = 0;
    float variation = 0;
    bool offset = false;  // add the previous key's value
};

// A key of the working curve that is evaluated.
struct HermiteKey {
    float value = 0;
    float baseValue = 0;  // the value when the key was made
    float time = 0;
    float tanIn = 0;
    float tanOut = 0;
};

// What one particle keeps of a spline key: its drawn value and tangents.
// The times are the prototype's (sorted once at load, the same for every
// particle).
struct ParticleKey {
    float value = 0;
    float tanIn = 0;
    float tanOut = 0;
};

// One animated quantity as the file gives it: the prototype that every
// particle's copy is drawn from.
class ParticleParam {
public:
    float value = 0;
    float initial = 0, variation = 0;
    float multiplier = 1.0f;  // pi/180 for angle and spin: their file values are degrees
    float d = 0;
    float dInitial = 0, dVariation = 0;
    float dd = 0;
    float ddInitial = 0, ddVariation = 0;  // no attribute sets them
    bool hasSpline = false;
    std::vector<ParamKey> sourceKeys;
    std::vector<HermiteKey> keys;  // sorted by time

    // Reads a `Param` element; `source` names the file in log lines.
    void Load(const TiXmlElement* element, float scale, const std::string& source);
    // Draws value, d and dd again and, with a spline, every key.
    void Randomize();
    // Sorts the keys by time (stable) and sets their tangents.
    void ComputeTangents();
    float Evaluate(float t) const;
    float Slope(float t) const;
    void Step(float dt, float t);
};

// A particle's own copy of one parameter; the rest stays with the prototype.
struct ParticleValue {
    float value = 0;
    float d = 0;
    float dd = 0;
};

struct Particle {
    float life = 0;
    float age = 0;  // negative while waiting to be born
    float offsetX = 0, offsetY = 0;
    float originX = 0, originY = 0;
    float posX = 0, posY = 0;
    float direction = 0;
    bool alive = false;
    ParticleValue params[10];
};

enum class EmitterShape { Point = 0, Line = 1, Rect = 2, Ellipse = 3 };

class ParticleEmitter {
public:
    // Parameter slots, in the order of `protoParams` and `Particle::params`.
    enum Param { kX, kY, kSize, kAngle, kV, kSpin, kRed, kGreen, kBlue, kAlpha, kParamCount };
    static constexpr int kMaxParticles = 300;

    ParticleEmitter();

    // Reads one `ParticleSystem` element; `source` names the file in log lines.
    void Load(const TiXmlElement* element, const std::string& source = std::string());
    // Starts afresh: time 0, every particle re-born.
    void Restart();
    void Update(float dt);
    // Draws the live particles at the emitter point with one draw call.
    void Draw();
    void Spawn(int index);

    int ParticleCount() const { return int(particles.size()); }
    int LiveCount() const;
    // The x spline's slope (or x.d) of a particle, likewise for y.
    float ParamSlope(int index, int param) const;
    // Where particle `index` is drawn and its turn (as Draw computes them).
    void ParticleCentre(int index, float& cx, float& cy) const;
    float ParticleRotation(int index) const;

    std::vector<Particle> particles;
    float lifeInitial = 0, lifeVariation = 0;
    float time = 0;
    float startTime = 0;
    TextureBase* texture = nullptr;  // shared through the particle texture cache
    std::string texturePath;
    bool respawn = true;
    bool stopping = false;
    int deadCount = 0;
    bool additive = true;
    EmitterShape shape = EmitterShape::Point;
    float emitterAngle = 0, emitterRange = 0, emitterOrientation = 0;
    float sizeA = 0, sizeB = 0, sizeC = 0;
    ParticleParam protoParams[kParamCount];
    float colourMult[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a
    float positionX = 0, positionY = 0;
    bool linkedParticles = false;
    bool orientParticles = false;
    bool isVelocity = false;
    bool isEqual = false;
    bool useSpawnPoints = false;
    const SpawnPointSet* spawnPoints = nullptr;  // not owned

    // Used by the owning effect.
    float bornTime = 0;
    bool needStartDeadCounter = false;
    float deadCountTime = 0;
    bool waiting = true;
    bool finished = false;

private:
    void ResetParticle(int index);
    void CopyPrototypes(int index);
    void RandomizeParam(int index, int param);
    void StepParam(int index, int param, float dt, float t);
    float ParamValueAt(int index, int param, float t) const;
    ParticleKey* Keys(int index, int param);
    const ParticleKey* Keys(int index, int param) const;
    // Where each parameter's keys start within a particle's key block.
    void LayOutKeys();

    int keyOffset_[kParamCount] = {};
    int keysPerParticle_ = 0;
    // Every particle's spline keys, keysPerParticle_ per particle.
    std::vector<ParticleKey> particleKeys_;
};

// Every emitter that names the same texture path shares one texture.
class ParticleTextureCache {
public:
    ParticleTextureCache();
    ~ParticleTextureCache();
    ParticleTextureCache(const ParticleTextureCache&) = delete;
    ParticleTextureCache& operator=(const ParticleTextureCache&) = delete;

    // The texture of a path as emitters name it: a leading ".\" is dropped
    // and, unless it starts with "textures", "textures\Particles\" goes in
    // front. Loaded and uploaded on the first request.
    TextureBase* Get(const std::string& path);
    static std::string ResolvePath(const std::string& path);
    size_t Size() const { return textures_.size(); }
    void Clear();

private:
    std::map<std::string, std::unique_ptr<TextureBase>> textures_;
};

// The one mesh that every emitter draws through: 1800 vertices, 300 quads.
constexpr int kParticleMeshVertices = ParticleEmitter::kMaxParticles * 6;
extern Mesh particleMesh;
extern ParticleTextureCache particleTextures;

// Sizes the particle mesh and makes its vertex buffer on the device just
// created (the render device's after-create hook).
void CreateParticleVertexBuffer();
