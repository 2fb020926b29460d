/*
 * Simulates and draws particles whose size, colour, angle and motion follow either a value with a
 * rate or a Hermite spline over their life. An emitter reads its prototype parameters in Load, and
 * each particle then draws its own random variant of them: Restart and Update call Spawn, which
 * calls ResetParticle and RandomizeParam. Update ages and steps the particles, and Draw turns the
 * live ones into quads in one mesh shared by the emitters. Key times stay in the prototype, while
 * each particle's key values and tangents lie in particleKeys_. Textures come from a cache that
 * owns them.
 */
#include "engine/ParticleSystem.h"

#include <tinyxml.h>

#include <cmath>
#include <cstring>

#include "engine/SpawnPoints.h"
#include "foundation/Image.h"
#include "foundation/Log.h"
#include "foundation/RenderDevice.h"
#include "foundation/Texture.h"
#include "foundation/Values.h"
#include "platform/Random.h"

namespace {

constexpr float kInv32767 = 1.0f / 32767.0f;
constexpr float kDegreesToRadians = 0.017453292f;
// A draw times this is an angle in [0, 2 pi - 0.001].
constexpr float kFullCircleStep = 0.00019172294f;
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// Keys with their times in `timeKeys` (sorted) and values and tangents in
// `k`: the prototype's own working keys, or a particle's copy of them.
template <typename K>
void SetTangents(const HermiteKey* timeKeys, K* k, int n)
{
    // One key or none has no neighbour to take a slope from, and the evaluators below do not use
    // tangents then.
    if (n < 2)
        return;
    k[0].tanOut = (k[1].value - k[0].value) * 0.5f * (timeKeys[1].time - timeKeys[0].time);
    k[n - 1].tanIn = (k[n - 1].value - k[n - 2].value) * 0.5f * (timeKeys[n - 1].time - timeKeys[n - 2].time);
    for (int i = 1; i + 1 < n; ++i) {
        // Half the distance between the two neighbours, then shared out by the time gaps on either
        // side. Values 0, 10, 30 at times 0, 0.25, 1 give 15 for the middle key, so tanIn is 15 *
        // 2 * 0.25 = 7.5 and tanOut 15 * 2 * 0.75 = 22.5. Evenly spaced keys get the same tangent
        // on both sides.
        const float tangent = ((k[i + 1].value - k[i].value) + (k[i].value - k[i - 1].value)) * 0.5f;
        const float dtPrev = timeKeys[i].time - timeKeys[i - 1].time;
        const float dtNext = timeKeys[i + 1].time - timeKeys[i].time;
        const float span = dtPrev + dtNext;
        // Keys at one time would divide by zero: they get flat tangents.
        k[i].tanIn = span > 0 ? tangent * 2.0f * dtPrev / span : 0.0f;
        k[i].tanOut = span > 0 ? tangent * 2.0f * dtNext / span : 0.0f;
    }
}

// The segment that holds t (time_i < t <= time_i+1), else segment 0, and
// the local parameter s on it (outside 0..1 when t is outside the keys).
int FindSegment(const HermiteKey* timeKeys, int n, float t, float& s)
{
    // Needs at least two keys, as segment + 1 is read below. With keys at 0, 0.25 and 1, t = 0.5
    // falls in segment 1 with s = 1/3. A t equal to the first time matches no segment and gets
    // segment 0 with s = 0.
    int segment = 0;
    for (int i = 0; i + 1 < n; ++i) {
        if (timeKeys[i].time < t && t <= timeKeys[i + 1].time) {
            segment = i;
            break;
        }
    }
    const float span = timeKeys[segment + 1].time - timeKeys[segment].time;
    s = span != 0 ? (t - timeKeys[segment].time) / span : 0.0f;
    return segment;
}

template <typename K>
float HermiteValue(const HermiteKey* timeKeys, const K* k, int n, float t)
{
    // A single key is a constant, and an empty list counts as 0.
    if (n < 2)
        return n == 1 ? k[0].value : 0.0f;
    float s = 0;
    const int i = FindSegment(timeKeys, n, t, s);
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The cubic Hermite form: s = 0 gives exactly the left key's value and s = 1 the right key's,
    // so neighbouring segments meet at the key they share.
    return (2 * s3 - 3 * s2 + 1) * k[i].value + (s3 - 2 * s2 + s) * k[i].tanOut +
           (-2 * s3 + 3 * s2) * k[i + 1].value + (s3 - s2) * k[i + 1].tanIn;
}

// The derivative of HermiteValue with respect to s, not t: it is not divided by the time between
// the keys. ParticleRotation uses it only for a direction.
template <typename K>
float HermiteSlope(const HermiteKey* timeKeys, const K* k, int n, float t)
{
    if (n < 2)
        return 0.0f;
    float s = 0;
    const int i = FindSegment(timeKeys, n, t, s);
    const float s2 = s * s;
    return 6 * ((s - s2) * k[i + 1].value + (s2 - s) * k[i].value) + (3 * s2 - 4 * s + 1) * k[i].tanOut +
           (3 * s2 - 2 * s) * k[i + 1].tanIn;
}

// 0..255 from a channel value; NaN counts as 0.
uint32_t Channel(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    // The value is within 0..255 by now; converting a float that uint32_t cannot hold would be
    // undefined. The fraction is dropped, so 254.9 becomes 254.
    return uint32_t(v);
}

}  // namespace

float ParticleRandom()
{
    const int r = platform::Random15();
    return float(r) * kInv32767;
}

// Takes one random number and spreads it from multiplier * (initial - variation) to just under
// multiplier * (initial + variation). Initial 10, variation 2, multiplier 1 give 8 to 11.999. The
// 0.001 is not scaled, so with no variation the result can lie up to 0.001 below the initial
// value.
float RandomAround(float initial, float variation, float multiplier)
{
    const float lo = multiplier * initial - multiplier * variation;
    const float hi = multiplier * (initial + variation);
    return lo + ParticleRandom() * (hi - lo - 0.001f);
}

// --- ParticleParam -----------------------------------------------------------

void ParticleParam::Load(const TiXmlElement* element, float scale, const std::string& source)
{
    // Everything read from the element starts at zero, so a second Load inherits nothing. The
    // multiplier is kept: it belongs to the slot and is set by the emitter's constructor.
    value = initial = variation = d = dInitial = dVariation = dd = ddInitial = ddVariation = 0;
    hasSpline = false;
    // Reading a parameter again replaces its spline.
    sourceKeys.clear();
    keys.clear();

    ReadFloatAttribute(element, "initial", initial);
    ReadFloatAttribute(element, "variation", variation);
    initial *= scale;
    variation *= scale;
    ReadFloatAttribute(element, "d", dInitial);
    ReadFloatAttribute(element, "dVariation", dVariation);
    dInitial *= scale;
    dVariation *= scale;
    value = RandomAround(initial, variation, multiplier);
    d = RandomAround(dInitial, dVariation, multiplier);
    dd = RandomAround(ddInitial, ddVariation, multiplier);

    const TiXmlElement* spline = element->FirstChildElement("spline");
    if (!spline)
        return;
    std::vector<const TiXmlElement*> keyElements;
    for (const TiXmlElement* key = spline->FirstChildElement("key"); key; key = key->NextSiblingElement("key"))
        keyElements.push_back(key);
    const int n = int(keyElements.size());
    // A segment needs two ends and the step below divides by n - 1. hasSpline is still false here,
    // so the parameter goes on with its value and rate.
    if (n < 2) {
        const char* name = element->Attribute("name");
        LogError("Файл частиц " + source + ": у сплайна параметра " + (name ? name : "") +
                 " меньше двух ключей, сплайн не используется");
        return;
    }
    hasSpline = true;
    // The first key decides for the whole spline: with a time there, each key's own time is read,
    // else the keys are spread evenly. Five keys get a step of 0.25 and the times 0, 0.25, 0.5,
    // 0.75, 1.
    const bool timed = keyElements[0]->Attribute("time") != nullptr;
    const float step = 1.0f / float(n - 1);
    float evenTime = 0;
    for (const TiXmlElement* element : keyElements) {
        ParamKey key;
        if (timed) {
            ReadFloatAttribute(element, "time", key.time);
        } else {
            key.time = evenTime;
            evenTime += step;
        }
        ReadFloatAttribute(element, "initial", key.initial);
        ReadFloatAttribute(element, "variation", key.variation);
        XmlReadBool(element, "offset", key.offset);
        key.initial *= scale;
        key.variation *= scale;
        key.value = RandomAround(key.initial, key.variation, scale);
        sourceKeys.push_back(key);
    }
    // Adding up the step can end slightly off 1. If it fell short, the end of a life would lie
    // past the last key, where FindSegment goes back to segment 0 and the curve would jump.
    if (!timed)
        sourceKeys.back().time = 1.0f;
    for (const ParamKey& key : sourceKeys)
        keys.push_back(HermiteKey{key.value, key.value, key.time, 0.0f, 0.0f});
    // An offset key counts from the value just drawn for the key before it, so the keys must be
    // handled in order. Initials 10, 5, 5 with offset on the last two give about 10, 15, 20.
    for (size_t i = 0; i < sourceKeys.size(); ++i) {
        float v = RandomAround(sourceKeys[i].initial, sourceKeys[i].variation, multiplier);
        if (sourceKeys[i].offset && i > 0)
            v += sourceKeys[i - 1].value;
        sourceKeys[i].value = v;
        keys[i].value = v;
    }
    ComputeTangents();
}

// Redraws the prototype's own values. Particles keep their current numbers, because they work on
// copies of the values and tangents.
void ParticleParam::Randomize()
{
    value = RandomAround(initial, variation, multiplier);
    d = RandomAround(dInitial, dVariation, multiplier);
    dd = RandomAround(ddInitial, ddVariation, multiplier);
    if (!hasSpline)
        return;
    // The two lists are paired by index, which relies on the file giving its keys in rising time
    // order.
    for (size_t i = 0; i < sourceKeys.size(); ++i) {
        float v = RandomAround(sourceKeys[i].initial, sourceKeys[i].variation, multiplier);
        if (sourceKeys[i].offset && i > 0)
            v += sourceKeys[i - 1].value;
        sourceKeys[i].value = v;
        keys[i].value = v;
    }
    ComputeTangents();
    // With a spline the plain value drawn above does not count; the parameter starts at its first
    // key.
    value = keys[0].value;
}

// Sorting comes first because the tangents are built from the gaps between neighbours and
// FindSegment expects rising times.
void ParticleParam::ComputeTangents()
{
    // Insertion sort: stable, in place, and the key lists are short.
    for (size_t i = 1; i < keys.size(); ++i) {
        HermiteKey key = keys[i];
        size_t j = i;
        for (; j > 0 && keys[j - 1].time > key.time; --j)
            keys[j] = keys[j - 1];
        keys[j] = key;
    }
    SetTangents(keys.data(), keys.data(), int(keys.size()));
}

float ParticleParam::Evaluate(float t) const
{
    return HermiteValue(keys.data(), keys.data(), int(keys.size()), t);
}

float ParticleParam::Slope(float t) const
{
    return HermiteSlope(keys.data(), keys.data(), int(keys.size()), t);
}

// With a spline only t matters and the value is computed afresh; without one only dt matters and
// the value moves on from where it was. The value takes the old rate before the rate itself
// changes.
void ParticleParam::Step(float dt, float t)
{
    if (hasSpline) {
        value = Evaluate(t);
    } else {
        value += dt * d;
        d += dt * dd;
    }
}

// --- ParticleEmitter ---------------------------------------------------------

ParticleEmitter::ParticleEmitter()
{
    // Files give these two in degrees while the drawing code uses radians. The factor is applied
    // at each random draw, so initial and variation stay in degrees.
    protoParams[kAngle].multiplier = kDegreesToRadians;
    protoParams[kSpin].multiplier = kDegreesToRadians;
}

// Gives each spline parameter its place within one particle's block of keys. If only two
// parameters have splines, with 3 and 4 keys, the earlier slot starts at 0, the later at 3, and a
// block is 7 keys long. It must run again whenever the number of keys changes, before
// particleKeys_ is sized.
void ParticleEmitter::LayOutKeys()
{
    keysPerParticle_ = 0;
    for (int p = 0; p < kParamCount; ++p) {
        keyOffset_[p] = keysPerParticle_;
        if (protoParams[p].hasSpline)
            keysPerParticle_ += int(protoParams[p].keys.size());
    }
}

// Skips whole particle blocks, then goes to the parameter's place in the block: particle 2 with 7
// keys per particle and offset 3 starts at key 17. Use it only for parameters with a spline, as
// the others own no keys, and do not keep the pointer across a Load.
ParticleKey* ParticleEmitter::Keys(int index, int param)
{
    return particleKeys_.data() + size_t(index) * size_t(keysPerParticle_) + size_t(keyOffset_[param]);
}

const ParticleKey* ParticleEmitter::Keys(int index, int param) const
{
    return particleKeys_.data() + size_t(index) * size_t(keysPerParticle_) + size_t(keyOffset_[param]);
}

// Reads the parameters first, then the settings, and builds the particles last, since the key
// layout depends on which parameters have splines. A null element leaves the emitter as it was.
void ParticleEmitter::Load(const TiXmlElement* element, const std::string& source)
{
    if (!element)
        return;
    std::string name;
    XmlReadString(element, "name", name);

    struct NamedParam {
        const char* name;
        int slot;
    };
    static const NamedParam kReadOrder[kParamCount] = {
        {"x", kX},       {"y", kY},         {"size", kSize},   {"angle", kAngle}, {"red", kRed},
        {"green", kGreen}, {"blue", kBlue}, {"alpha", kAlpha}, {"spin", kSpin},   {"v", kV}};
    // Going by this table rather than by the file fixes the order in which parameters take random
    // numbers. Of two Param elements with the same name the later one wins.
    for (const NamedParam& named : kReadOrder) {
        for (const TiXmlElement* param = element->FirstChildElement("Param"); param;
             param = param->NextSiblingElement("Param")) {
            const char* paramName = param->Attribute("name");
            if (paramName && std::strcmp(paramName, named.name) == 0)
                protoParams[named.slot].Load(param, 1.0f, source);
        }
    }

    if (!XmlReadString(element, "texture", texturePath))
        LogError("Файл частиц " + source + ": у системы частиц " + name + " не задана текстура");
    // Set before the attribute is read, so a system that does not mention it blends additively.
    additive = true;
    ReadFloatAttribute(element, "lifeInitial", lifeInitial);
    ReadFloatAttribute(element, "lifeVariation", lifeVariation);
    ReadFloatAttribute(element, "startTime", startTime);
    XmlReadBool(element, "linkedParticles", linkedParticles);
    XmlReadBool(element, "additive", additive);
    XmlReadBool(element, "orientParticles", orientParticles);
    XmlReadBool(element, "isVelocity", isVelocity);
    XmlReadBool(element, "isEqual", isEqual);

    shape = EmitterShape::Point;
    std::string type;
    XmlReadString(element, "emitterType", type);
    // An absent angle is 0 degrees.
    float angle = 0, range = 0, orientation = 0;
    ReadFloatAttribute(element, "emitterAngle", angle);
    ReadFloatAttribute(element, "emitterRange", range);
    ReadFloatAttribute(element, "emitterOrientation", orientation);
    emitterAngle = angle * kDegreesToRadians;
    emitterRange = range * kDegreesToRadians;
    emitterOrientation = orientation * kDegreesToRadians;
    if (type == "ellipse") {
        shape = EmitterShape::Ellipse;
        ReadFloatAttribute(element, "ellipseRHor", sizeA);
        ReadFloatAttribute(element, "ellipseRVert", sizeB);
        ReadFloatAttribute(element, "ellipseThickness", sizeC);
    } else if (type == "line") {
        shape = EmitterShape::Line;
        ReadFloatAttribute(element, "lineLength", sizeA);
    } else if (type == "rect") {
        shape = EmitterShape::Rect;
        ReadFloatAttribute(element, "rectWidth", sizeA);
        ReadFloatAttribute(element, "rectHeight", sizeB);
    }
    // A bare pointer that the cache owns; copies of the emitter share the same texture.
    texture = texturePath.empty() ? nullptr : particleTextures.Get(texturePath);

    int count = 0;
    if (element->QueryIntAttribute("numOfParticles", &count) != TIXML_SUCCESS || count < 0) {
        LogError("Файл частиц " + source + ": у системы частиц " + name +
                 " нет верного числа частиц (numOfParticles), система пуста");
        count = 0;
    }
    // A larger number is cut without a log entry. Draw writes six vertices per live particle, so
    // this cap also limits the mesh space it needs.
    if (count > kMaxParticles)
        count = kMaxParticles;
    particles.resize(size_t(count));
    LayOutKeys();
    // Sized only after LayOutKeys has set the block length; the loop below writes into it through
    // Keys.
    particleKeys_.assign(size_t(count) * size_t(keysPerParticle_), ParticleKey());
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[size_t(i)];
        // A negative age is the time left until birth. With startTime 2 the ages lie between
        // -1.999 and 0, which spreads the first births over two seconds; with startTime 0 they are
        // 0 to 0.001, and all are born at once.
        p.age = -(ParticleRandom() * (startTime - 0.001f));
        p.life = RandomAround(lifeInitial, lifeVariation, 1.0f);
        CopyPrototypes(i);
        p.posX = p.posY = 0;
        ResetParticle(i);
    }
}

// Copies the prototype's present state into one particle. Key times are not copied: all particles
// read them from the prototype.
void ParticleEmitter::CopyPrototypes(int index)
{
    Particle& p = particles[size_t(index)];
    for (int param = 0; param < kParamCount; ++param) {
        const ParticleParam& proto = protoParams[param];
        p.params[param].value = proto.value;
        p.params[param].d = proto.d;
        p.params[param].dd = proto.dd;
        if (proto.hasSpline) {
            ParticleKey* k = Keys(index, param);
            for (size_t j = 0; j < proto.keys.size(); ++j)
                k[j] = ParticleKey{proto.keys[j].value, proto.keys[j].tanIn, proto.keys[j].tanOut};
        }
    }
}

// The particle's counterpart of ParticleParam::Randomize: it draws from the prototype's source
// keys but writes only into the particle, so particles of one emitter differ.
void ParticleEmitter::RandomizeParam(int index, int param)
{
    const ParticleParam& proto = protoParams[param];
    ParticleValue& v = particles[size_t(index)].params[param];
    v.value = RandomAround(proto.initial, proto.variation, proto.multiplier);
    v.d = RandomAround(proto.dInitial, proto.dVariation, proto.multiplier);
    v.dd = RandomAround(proto.ddInitial, proto.ddVariation, proto.multiplier);
    if (!proto.hasSpline)
        return;
    ParticleKey* k = Keys(index, param);
    const int n = int(proto.sourceKeys.size());
    float previous = 0;
    for (int j = 0; j < n; ++j) {
        const ParamKey& source = proto.sourceKeys[size_t(j)];
        float drawn = RandomAround(source.initial, source.variation, proto.multiplier);
        // Adds this particle's own previous key, not the prototype's, so its curve keeps the steps
        // between keys that the file describes.
        if (source.offset && j > 0)
            drawn += previous;
        k[j].value = drawn;
        previous = drawn;
    }
    // The particle's keys hold no times, so the gaps are taken from the prototype's sorted keys.
    SetTangents(proto.keys.data(), k, n);
    v.value = k[0].value;
}

void ParticleEmitter::ResetParticle(int index)
{
    Particle& p = particles[size_t(index)];
    p.posX = p.posY = 0;
    p.direction = 0;
    // Covers every parameter. The order decides which random number goes to which parameter, so
    // changing it changes the look for the same random sequence.
    static const int kOrder[kParamCount] = {kX, kY, kSize, kAngle, kRed, kGreen, kBlue, kAlpha, kV, kSpin};
    for (int param : kOrder)
        RandomizeParam(index, param);
}

float ParticleEmitter::ParamValueAt(int index, int param, float t) const
{
    const ParticleParam& proto = protoParams[param];
    return HermiteValue(proto.keys.data(), Keys(index, param), int(proto.keys.size()), t);
}

// Works like ParticleParam::Step, but on the particle's own value, rates and keys; t is the part
// of its life that has passed, from 0 at birth to 1 at death.
void ParticleEmitter::StepParam(int index, int param, float dt, float t)
{
    ParticleValue& v = particles[size_t(index)].params[param];
    if (protoParams[param].hasSpline) {
        v.value = ParamValueAt(index, param, t);
    } else {
        v.value += dt * v.d;
        v.d += dt * v.dd;
    }
}

// The present rate of change: the stored rate without a spline, else the slope of the particle's
// curve at its age.
float ParticleEmitter::ParamSlope(int index, int param) const
{
    const Particle& p = particles[size_t(index)];
    const ParticleParam& proto = protoParams[param];
    if (!proto.hasSpline)
        return p.params[param].d;
    const float t = p.life > 0 ? p.age / p.life : 0.0f;
    return HermiteSlope(proto.keys.data(), Keys(index, param), int(proto.keys.size()), t);
}

// Brings all particles back, dead ones too, and clears the counters the effect uses to detect the
// end. The emitter's position must already be set, because Spawn copies it.
void ParticleEmitter::Restart()
{
    time = 0;
    stopping = false;
    respawn = true;
    deadCount = 0;
    for (int i = 0; i < int(particles.size()); ++i) {
        Particle& p = particles[size_t(i)];
        p.age = -(ParticleRandom() * (startTime - 0.001f));
        p.alive = true;
        p.life = RandomAround(lifeInitial, lifeVariation, 1.0f);
        CopyPrototypes(i);
        Spawn(i);
    }
}

// Places one particle at birth, draws its parameters and gives it a direction. The offset comes
// from the emitter's shape, and extra turns the direction along with the place on that shape. Age
// and life are the caller's to set.
void ParticleEmitter::Spawn(int index)
{
    Particle& p = particles[size_t(index)];
    p.originX = positionX;
    p.originY = positionY;
    p.offsetX = p.offsetY = 0;
    float extra = 0;
    const float o = emitterOrientation;
    if (shape == EmitterShape::Ellipse) {
        const float theta = float(platform::Random15()) * kFullCircleStep;
        const float a = std::cos(theta) * sizeA;
        const float b = std::sin(theta) * sizeB;
        p.offsetX = a * std::cos(o) - b * std::sin(o);
        p.offsetY = a * std::sin(o) + b * std::cos(o);
        // The angle around the ellipse becomes the base direction. On a circle with emitterAngle
        // and range 0, each particle moves straight away from the centre.
        extra = theta + o;
    } else if (shape == EmitterShape::Line) {
        // A place along the line, counted from its middle: length 100 gives -50 to 49.999. The
        // base direction below is at right angles to the line.
        const float e = -sizeA / 2 + ParticleRandom() * (sizeA / 2 - (-sizeA / 2) - 0.001f);
        p.offsetX = e * std::cos(o);
        p.offsetY = e * std::sin(o);
        extra = o + kHalfPi;
    }
    // An empty spawn-point set places nothing: births stay at the emitter.
    if (useSpawnPoints && spawnPoints && !spawnPoints->points.empty()) {
        const std::vector<SpawnPoint>& points = spawnPoints->points;
        // With 4 points the draw reaches at most 3.999, so the index is 0 to 3. For a very large
        // count the 0.001 is lost in float rounding, and the check below then keeps the index
        // inside the list.
        int k = int(ParticleRandom() * (float(points.size()) - 0.001f));
        if (k >= int(points.size()))
            k = int(points.size()) - 1;
        const float phi = float(platform::Random15()) * kFullCircleStep;
        const float radius = float(spawnPoints->radius);
        // The x offset is a point on the circle, and y is drawn between the circle's two heights
        // at that x, so births fill the disc and not just its edge. With s = 6 the draw gives
        // whole steps 0 to 11, which puts y from -6 to +5 around the point.
        p.originX = positionX + float(points[size_t(k)].x) + std::trunc(std::cos(phi) * radius);
        const float s = std::trunc(std::sin(phi) * radius);
        p.originY = positionY + float(points[size_t(k)].y) + (std::trunc(ParticleRandom() * (2 * s - 0.001f)) - s);
    }
    // Must come before the direction is set, because ResetParticle puts it back to 0.
    ResetParticle(index);
    if (isEqual) {
        // Spreads the directions evenly by index: range 2 around angle 0 with 4 particles gives
        // -1, -0.5, 0 and 0.5. The upper end is left out, so on a full circle the first and last
        // particles do not share a direction.
        p.direction = extra + emitterAngle - emitterRange / 2 +
                      emitterRange * (float(index) / float(particles.size()));
    } else {
        const float lo = emitterAngle - emitterRange / 2;
        p.direction = extra + lo + ParticleRandom() * (emitterAngle + emitterRange / 2 - lo - 0.001f);
    }
}

// Ages every particle, handles deaths and rebirths, then steps the parameters of the live ones.
// Unborn particles only count up towards age 0.
void ParticleEmitter::Update(float dt)
{
    time += dt;
    const int count = int(particles.size());
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[size_t(i)];
        // A particle still waiting to be born takes the emitter's present point, so it does not
        // appear at an old one after the emitter has moved.
        if (p.age < 0) {
            p.originX = positionX;
            p.originY = positionY;
        }
        p.age += dt;
        // A life of 0 or less never ends. Time past the end is dropped: life 1 and age 1.03
        // restart at 0, not at 0.03.
        if (p.age >= p.life && p.life > 0) {
            // Testing alive counts each particle once, as a dead one keeps ageing and passes here
            // again. Particles unborn when the stop begins still live their life first, so the
            // count is full only after the last of them.
            if (stopping && p.alive)
                ++deadCount;
            p.age = 0;
            if (respawn) {
                p.life = RandomAround(lifeInitial, lifeVariation, 1.0f);
                Spawn(i);
            } else {
                p.alive = false;
            }
        }
        if (p.age < 0 || !p.alive)
            continue;
        // A particle that never dies stays at the start of its curves.
        const float t = p.life > 0 ? p.age / p.life : 0.0f;
        // Without isVelocity the x and y parameters are the position itself, and speed and spin
        // are not stepped. With it, x and y are left alone and the position is summed up from
        // speed and heading.
        if (!isVelocity) {
            static const int kSteps[] = {kX, kY, kSize, kAngle, kRed, kGreen, kBlue, kAlpha};
            for (int param : kSteps)
                StepParam(i, param, dt, t);
        } else {
            static const int kSteps[] = {kSize, kAngle, kRed, kGreen, kBlue, kAlpha};
            for (int param : kSteps)
                StepParam(i, param, dt, t);
            // Speed and heading are read before they are stepped below, so the move uses the
            // values the particle had at the start of this update.
            const float v = p.params[kV].value;
            const float heading = p.direction + p.params[kSpin].value;
            p.posX += dt * v * std::cos(heading);
            p.posY += dt * v * std::sin(heading);
            StepParam(i, kV, dt, t);
            StepParam(i, kSpin, dt, t);
        }
    }
}

// Counts by the same test that Draw uses to choose its quads: already born and not dead.
int ParticleEmitter::LiveCount() const
{
    int n = 0;
    for (const Particle& p : particles)
        if (p.age >= 0 && p.alive)
            ++n;
    return n;
}

void ParticleEmitter::ParticleCentre(int index, float& cx, float& cy) const
{
    const Particle& p = particles[size_t(index)];
    if (isVelocity) {
        cx = p.offsetX + p.originX + p.posX;
        cy = p.offsetY + p.originY + p.posY;
    } else {
        cx = p.params[kX].value + p.originX + p.offsetX;
        cy = p.params[kY].value + p.originY + p.offsetY;
    }
}

// The angle of travel for particles that turn with their motion, else 0. With isVelocity it is the
// heading used in Update; otherwise it comes from the slopes of the x and y parameters.
float ParticleEmitter::ParticleRotation(int index) const
{
    if (!orientParticles)
        return 0.0f;
    const Particle& p = particles[size_t(index)];
    if (isVelocity)
        return p.params[kSpin].value + p.direction;
    const float dx = ParamSlope(index, kX);
    const float dy = ParamSlope(index, kY);
    // A particle that does not move keeps its quad upright.
    float angle = std::atan2(dy, dx);
    if (angle < 0)
        angle += kTwoPi;
    // Adding 2 pi to a tiny negative angle can round to 2 pi itself; this keeps the result below a
    // full turn.
    if (angle >= kTwoPi)
        angle = 0;
    return angle;
}

// Builds the quads of all live particles in the shared mesh, then uploads and draws them in one
// call. The next emitter to draw overwrites the same vertices.
void ParticleEmitter::Draw()
{
    // Makes the mesh on first use, and again when a device exists but the mesh has no buffer on
    // it. Without a device only the vertex array is needed.
    if (particleMesh.renderVertices.size() < size_t(kParticleMeshVertices) ||
        (!particleMesh.vertexBuffer && renderDevice.IsCreated()))
        CreateParticleVertexBuffer();

    if (texture)
        texture->Bind();
    else
        renderDevice.BindHandle(0);
    renderDevice.SetBlendMode(additive ? 2 : 0);

    RenderVertex* out = particleMesh.renderVertices.data();
    int n = 0;
    const int count = int(particles.size());
    for (int i = 0; i < count; ++i) {
        Particle& p = particles[size_t(i)];
        if (p.age < 0 || !p.alive)
            continue;
        const uint32_t red = Channel(colourMult[0] * p.params[kRed].value);
        const uint32_t green = Channel(colourMult[1] * p.params[kGreen].value);
        const uint32_t blue = Channel(colourMult[2] * p.params[kBlue].value);
        const uint32_t alpha = Channel(colourMult[3] * p.params[kAlpha].value);
        // Packs the colour with alpha in the top byte: alpha 255, red 255, green 128, blue 0 give
        // 0xFFFF8000.
        const uint32_t color = (alpha << 24) | (red << 16) | (green << 8) | blue;
        // Linked particles move along with the emitter even after birth, which also replaces the
        // origin they were given in Spawn.
        if (linkedParticles) {
            p.originX = positionX;
            p.originY = positionY;
        }
        float cx = 0, cy = 0;
        ParticleCentre(i, cx, cy);
        const float turn = ParticleRotation(i) + p.params[kAngle].value;
        const float half = p.params[kSize].value;  // half of the side 2 x size
        const float c = std::cos(turn);
        const float s = std::sin(turn);
        // Two triangles that share the diagonal from the second to the third corner; each row
        // holds the corner's signs and its texture coordinates.
        static const float kCorners[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1},
                                             {1, -1, 1, 0},  {-1, 1, 0, 1}, {1, 1, 1, 1}};
        // n counts only the particles drawn, so the quads lie without gaps even when dead ones are
        // skipped between them.
        RenderVertex* quad = out + size_t(n) * 6;
        for (int k = 0; k < 6; ++k) {
            const float x = kCorners[k][0] * half;
            const float y = kCorners[k][1] * half;
            RenderVertex& v = quad[k];
            // Turns the corner around the particle's centre. With half 10 and a quarter turn, the
            // corner (10, -10) goes to (10, 10).
            v.x = cx + x * c - y * s;
            v.y = cy + x * s + y * c;
            v.z = 0;
            v.color = color;
            v.u = kCorners[k][2];
            v.v = kCorners[k][3];
        }
        ++n;
    }
    particleMesh.vertexCount = 6 * n;
    if (n > 0) {
        particleMesh.UploadVertices();
        renderDevice.DrawMesh(particleMesh);
    }
    // Puts back blend mode 0 and the colour even when nothing was drawn, so this emitter's
    // settings do not leak into later drawing.
    renderDevice.SetBlendMode(0);
    renderDevice.ResetColor();
}

// --- Texture cache and the shared mesh ---------------------------------------

ParticleTextureCache::ParticleTextureCache() = default;
ParticleTextureCache::~ParticleTextureCache() = default;

// Destroys the textures behind the bare pointers Get has handed out, so an emitter loaded earlier
// must not draw again until it gets a new one.
void ParticleTextureCache::Clear()
{
    textures_.clear();
}

// Turns the spellings found in particle files into one path: ".\textures\a.png" becomes
// "textures\a.png", and "a.png" becomes "textures\Particles\a.png". The comparison is
// case-sensitive.
std::string ParticleTextureCache::ResolvePath(const std::string& path)
{
    std::string resolved = path;
    if (resolved.compare(0, 2, ".\\") == 0)
        resolved.erase(0, 2);
    if (resolved.compare(0, 8, "textures") != 0)
        resolved = "textures\\Particles\\" + resolved;
    return resolved;
}

TextureBase* ParticleTextureCache::Get(const std::string& path)
{
    // The resolved path is the key, so two spellings of one file share a texture.
    const std::string resolved = ResolvePath(path);
    auto it = textures_.find(resolved);
    if (it != textures_.end())
        return it->second.get();
    auto texture = std::make_unique<TextureBase>();
    texture->name = resolved;
    Image::Load(texture->image, resolved);
    texture->linearFilter = true;
    if (renderDevice.IsCreated()) {
        texture->Upload(true);
    } else {
        // No device yet: keep the pixels, the first bind uploads them.
        Image& image = texture->image;
        // An image that states no pixel size is taken as 4 bytes per pixel. The size check that
        // follows keeps the copy within the scratch buffer.
        const uint32_t bpp = image.bytesPerPixel ? image.bytesPerPixel : 4;
        if (image.width > 0 && image.height > 0 && FitsScratchImage(image.width, image.height, bpp)) {
            const size_t bytes = size_t(image.width) * size_t(image.height) * bpp;
            image.pixels = new uint8_t[bytes];
            image.ownsPixels = true;
            std::memcpy(image.pixels, ScratchImage2, bytes);
        }
    }
    // Taken before the move; the object stays at the same address when the map becomes its owner.
    // The entry is stored whatever Image::Load answered, so the file is not read again until
    // Clear.
    TextureBase* result = texture.get();
    textures_.emplace(resolved, std::move(texture));
    return result;
}

void CreateParticleVertexBuffer()
{
    // The handle, if any, belonged to an earlier device.
    particleMesh.vertexBuffer = 0;
    // Makes room for the largest batch once, so Draw only fills in vertices and sets how many are
    // used.
    particleMesh.SetVertexCount(kParticleMeshVertices);
}
