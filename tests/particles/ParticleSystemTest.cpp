// Particle systems: reading them from XML, the random draws and splines of
// their parameters, births in each emitter shape, motion, and the one batch
// each emitter draws through the recording device.
#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "ParticleTestSupport.h"
#include "foundation/Texture.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

// The first element of an XML text; the document is kept by the caller.
const TiXmlElement* Parse(TiXmlDocument& doc, const std::string& xml)
{
    doc.Parse(xml.c_str());
    return doc.RootElement();
}

}  // namespace

TEST_F(ParticleTest, ParticleFileFillsTheLibrary)
{
    particleLibrary.LoadParticles("particles.xml");
    ASSERT_EQ(particleLibrary.systems.size(), 3u);  // the nameless system is skipped
    EXPECT_TRUE(boxes.empty());

    const ParticleEmitter& dots = particleLibrary.systems.at("Dots");
    EXPECT_EQ(dots.ParticleCount(), 10);
    EXPECT_EQ(dots.shape, EmitterShape::Point);
    EXPECT_NEAR(dots.emitterAngle, kPi / 2, 1e-6);
    EXPECT_FLOAT_EQ(dots.startTime, 0.5f);
    EXPECT_TRUE(dots.additive);

    const ParticleEmitter& ring = particleLibrary.systems.at("Ring");
    EXPECT_EQ(ring.shape, EmitterShape::Ellipse);
    EXPECT_EQ(ring.sizeA, 30.0f);
    EXPECT_EQ(ring.sizeB, 20.0f);
    EXPECT_EQ(ring.sizeC, 2.0f);
    EXPECT_FALSE(ring.additive);
    EXPECT_TRUE(ring.isVelocity);
    EXPECT_TRUE(ring.orientParticles);

    // 1000 asked, 300 kept; the line's orientation in radians.
    const ParticleEmitter& bar = particleLibrary.systems.at("Bar");
    EXPECT_EQ(bar.ParticleCount(), ParticleEmitter::kMaxParticles);
    EXPECT_EQ(bar.shape, EmitterShape::Line);
    EXPECT_EQ(bar.sizeA, 100.0f);
    EXPECT_NEAR(bar.emitterOrientation, kPi / 2, 1e-6);

    // "spark.tga" and ".\textures\Particles\spark.tga" are one path: one
    // texture, read and uploaded once, with linear filtering.
    EXPECT_EQ(particleTextures.Size(), 1u);
    ASSERT_NE(dots.texture, nullptr);
    EXPECT_EQ(dots.texture, ring.texture);
    EXPECT_EQ(dots.texture, bar.texture);
    EXPECT_TRUE(dots.texture->IsUploaded());
    EXPECT_TRUE(dots.texture->linearFilter);
    EXPECT_EQ(rec->textures.size(), 1u);
}

TEST_F(ParticleTest, TexturePathsGetTheParticleFolder)
{
    const struct {
        const char* given;
        const char* resolved;
    } cases[] = {
        {"spark.tga", "textures\\Particles\\spark.tga"},
        {".\\textures\\glow.png", "textures\\glow.png"},
        {".\\glow.png", "textures\\Particles\\glow.png"},
        {"Textures\\glow.png", "textures\\Particles\\Textures\\glow.png"},  // the case counts
        {"textures\\Particles\\a.png", "textures\\Particles\\a.png"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParticleTextureCache::ResolvePath(c.given), c.resolved) << c.given;
}

TEST_F(ParticleTest, RandomDrawsStayInTheirRange)
{
    const struct {
        float initial, variation, multiplier, lo, hi;
    } cases[] = {
        {255, 0, 1, 254.999f, 255},  // a colour of 255 may draw as 254
        {10, 5, 1, 5, 14.999f},
        {90, 0, kDeg, 90 * kDeg - 0.001f, 90 * kDeg},
        {0, 0, 1, -0.001f, 0},  // the rate of change of d
    };
    for (const auto& c : cases) {
        float lowest = 1e9f, highest = -1e9f;
        for (int i = 0; i < 4000; ++i) {
            const float v = RandomAround(c.initial, c.variation, c.multiplier);
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
        const float span = c.hi - c.lo;
        EXPECT_GE(lowest, c.lo - 1e-4f) << c.initial;
        EXPECT_LE(highest, c.hi + 1e-4f) << c.initial;
        EXPECT_LT(lowest, c.lo + 0.01f * span + 1e-4f) << c.initial;
        EXPECT_GT(highest, c.hi - 0.01f * span - 1e-4f) << c.initial;
    }
}

TEST_F(ParticleTest, SplineKeysTangentsAndEvaluation)
{
    // Keys without times spread evenly, the last at exactly 1.
    TiXmlDocument even;
    ParticleParam spread;
    spread.Load(Parse(even, "<Param name='size'><spline><key initial='1'/><key initial='2'/>"
                            "<key initial='3'/><key initial='4'/></spline></Param>"),
                1.0f, "test");
    ASSERT_TRUE(spread.hasSpline);
    ASSERT_EQ(spread.keys.size(), 4u);
    EXPECT_EQ(spread.keys[0].time, 0.0f);
    EXPECT_NEAR(spread.keys[1].time, 1.0f / 3, 1e-6);
    EXPECT_NEAR(spread.keys[2].time, 2.0f / 3, 1e-6);
    EXPECT_EQ(spread.keys[3].time, 1.0f);

    // Timed keys, out of order in the file; the third adds the second's value.
    TiXmlDocument timed;
    ParticleParam p;
    p.Load(Parse(timed, "<Param name='alpha'><spline><key time='1' initial='40' offset='true'/>"
                        "<key time='0' initial='0'/><key time='0.25' initial='100'/></spline></Param>"),
           1.0f, "test");
    ASSERT_EQ(p.keys.size(), 3u);
    // The source keys keep the file's order: the first key's offset has no
    // previous key, so it adds nothing.
    EXPECT_NEAR(p.sourceKeys[0].value, 40, 0.002);
    // Sorted by time for evaluation.
    EXPECT_EQ(p.keys[0].time, 0.0f);
    EXPECT_EQ(p.keys[1].time, 0.25f);
    EXPECT_EQ(p.keys[2].time, 1.0f);
    const float v0 = p.keys[0].value, v1 = p.keys[1].value, v2 = p.keys[2].value;
    EXPECT_NEAR(v0, 0, 0.002);
    EXPECT_NEAR(v1, 100, 0.002);
    EXPECT_NEAR(v2, 40, 0.002);
    EXPECT_NEAR(p.keys[0].tanOut, (v1 - v0) * 0.5f * 0.25f, 1e-4);
    EXPECT_NEAR(p.keys[2].tanIn, (v2 - v1) * 0.5f * 0.75f, 1e-4);
    const float t = ((v2 - v1) + (v1 - v0)) * 0.5f;
    EXPECT_NEAR(p.keys[1].tanIn, t * 2 * 0.25f / 1.0f, 1e-4);
    EXPECT_NEAR(p.keys[1].tanOut, t * 2 * 0.75f / 1.0f, 1e-4);

    EXPECT_NEAR(p.Evaluate(0.25f), v1, 1e-3);
    EXPECT_NEAR(p.Evaluate(1.0f), v2, 1e-3);
    // Beyond the last key the first segment goes on.
    const float s = 1.5f / 0.25f;
    const float beyond = (2 * s * s * s - 3 * s * s + 1) * v0 + (s * s * s - 2 * s * s + s) * p.keys[0].tanOut +
                         (-2 * s * s * s + 3 * s * s) * v1 + (s * s * s - s * s) * p.keys[1].tanIn;
    EXPECT_NEAR(p.Evaluate(1.5f), beyond, std::fabs(beyond) * 1e-5 + 1e-3);

    // An offset key adds the previous key's new value at every draw.
    TiXmlDocument offset;
    ParticleParam o;
    o.Load(Parse(offset, "<Param name='x'><spline><key time='0' initial='10' variation='5'/>"
                         "<key time='1' initial='1' offset='1'/></spline></Param>"),
           1.0f, "test");
    for (int i = 0; i < 20; ++i) {
        o.Randomize();
        EXPECT_NEAR(o.keys[1].value, o.keys[0].value + 1, 0.002);
        EXPECT_EQ(o.value, o.keys[0].value);
    }
}

TEST_F(ParticleTest, EvenDirectionsSpreadOverTheRange)
{
    TiXmlDocument doc;
    ParticleEmitter e;
    e.Load(Parse(doc, "<ParticleSystem name='e' texture='spark.tga' lifeInitial='1' lifeVariation='0'"
                      " startTime='0' emitterAngle='30' emitterRange='90' emitterOrientation='0'"
                      " isEqual='true' numOfParticles='4'/>"),
           "test");
    e.Restart();
    const float expected[] = {-15, 7.5f, 30, 52.5f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(e.particles[size_t(i)].direction, expected[i] * kDeg, 1e-5) << i;
}

TEST_F(ParticleTest, OrientedQuadsTurnWithTheirMotion)
{
    // Straight down without velocity mode: the turn of (0, -1) is 3 pi / 2.
    TiXmlDocument down;
    ParticleEmitter fall;
    fall.Load(Parse(down, "<ParticleSystem name='f' texture='spark.tga' lifeInitial='2' lifeVariation='0'"
                          " startTime='0' emitterAngle='0' emitterRange='0' emitterOrientation='0'"
                          " orientParticles='1' numOfParticles='3'><Param name='y' d='-50'/>"
                          "<Param name='size' initial='2'/></ParticleSystem>"),
              "test");
    fall.Restart();
    fall.Update(0.1f);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(fall.ParticleRotation(i), 3 * kPi / 2, 1e-3) << i;

    // In velocity mode the turn is the direction plus the spin.
    TiXmlDocument fly;
    ParticleEmitter v;
    v.Load(Parse(fly, "<ParticleSystem name='v' texture='spark.tga' lifeInitial='2' lifeVariation='0'"
                      " startTime='0' emitterAngle='45' emitterRange='0' emitterOrientation='0'"
                      " orientParticles='1' isVelocity='1' numOfParticles='2'>"
                      "<Param name='v' initial='100'/><Param name='spin' initial='10'/></ParticleSystem>"),
           "test");
    v.Restart();
    v.Update(0.5f);
    for (int i = 0; i < 2; ++i) {
        const Particle& p = v.particles[size_t(i)];
        EXPECT_NEAR(v.ParticleRotation(i), p.direction + p.params[ParticleEmitter::kSpin].value, 1e-5);
        // Moved about 50 pixels along 45 + 10 degrees.
        EXPECT_NEAR(p.posX, 50 * std::cos(55 * kDeg), 0.5);
        EXPECT_NEAR(p.posY, 50 * std::sin(55 * kDeg), 0.5);
    }
}

TEST_F(ParticleTest, BirthsFollowTheEmitterShape)
{
    particleLibrary.LoadParticles("particles.xml");

    // Ellipse: on the outline of radii 30 and 20.
    ParticleEmitter ring = particleLibrary.GetParticleSystem("Ring");
    ring.positionX = 400;
    ring.positionY = 300;
    ring.Restart();
    for (const Particle& p : ring.particles) {
        const float a = p.offsetX / 30, b = p.offsetY / 20;
        EXPECT_NEAR(a * a + b * b, 1.0f, 1e-4);
        EXPECT_EQ(p.originX, 400.0f);
        EXPECT_EQ(p.originY, 300.0f);
    }

    // Line of length 100 turned by 90 degrees: a vertical line through the point.
    ParticleEmitter bar = particleLibrary.GetParticleSystem("Bar");
    bar.Restart();
    float lowest = 1e9f, highest = -1e9f;
    for (const Particle& p : bar.particles) {
        EXPECT_NEAR(p.offsetX, 0.0f, 1e-4);
        lowest = std::min(lowest, p.offsetY);
        highest = std::max(highest, p.offsetY);
    }
    EXPECT_GE(lowest, -50.0f);
    EXPECT_LE(highest, 50.0f);
    EXPECT_LT(lowest, -45.0f);
    EXPECT_GT(highest, 45.0f);
}

TEST_F(ParticleTest, WaitingParticlesFollowTheEmitterAndAreNotDrawn)
{
    particleLibrary.LoadParticles("particles.xml");
    ParticleEmitter dots = particleLibrary.GetParticleSystem("Dots");
    dots.positionX = 100;
    dots.positionY = 100;
    dots.Restart();
    dots.Update(0.25f);
    const int bornEarly = dots.LiveCount();
    ASSERT_GT(bornEarly, 0);
    ASSERT_LT(bornEarly, 10);

    dots.positionX = 300;
    dots.positionY = 400;
    dots.Update(0.01f);
    for (const Particle& p : dots.particles) {
        if (p.age - 0.01f < 0) {  // still waiting before this update
            EXPECT_EQ(p.originX, 300.0f);
            EXPECT_EQ(p.originY, 400.0f);
        } else {  // born earlier: keeps its birth place
            EXPECT_EQ(p.originX, 100.0f);
            EXPECT_EQ(p.originY, 100.0f);
        }
    }

    rec->ClearLog();
    dots.Draw();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].primitiveCount, 2 * dots.LiveCount());
}

TEST_F(ParticleTest, DrawWritesOneBatchOfTurnedQuads)
{
    particleLibrary.LoadParticles("particles.xml");
    ParticleEmitter dots = particleLibrary.GetParticleSystem("Dots");
    dots.positionX = 100;
    dots.positionY = 200;
    dots.Restart();
    dots.Update(0.6f);  // every particle is born (start delay under 0.5 s)
    ASSERT_EQ(dots.LiveCount(), 10);
    // Rising at 20 pixels a second: one step of 0.6 s moves every live one.
    for (const Particle& p : dots.particles)
        EXPECT_NEAR(p.params[ParticleEmitter::kY].value, 12.0f, 0.01);

    rec->ClearLog();
    renderDevice.SetColor(Color(10, 20, 30, 40));
    dots.Draw();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    const auto& draw = draws[0];
    EXPECT_EQ(draw.primitiveCount, 20);
    EXPECT_EQ(draw.state.blendSource, platform::BlendFactor::SrcAlpha);
    EXPECT_EQ(draw.state.blendDestination, platform::BlendFactor::One);  // additive
    EXPECT_EQ(draw.state.texture0, dots.texture->deviceTexture);
    EXPECT_EQ(draw.state.filter, platform::TextureFilter::Linear);
    // Afterwards: normal blending and opaque white.
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);

    ASSERT_EQ(draw.vertices.size(), 60u);
    for (int q = 0; q < 10; ++q) {
        const RenderVertex* v = &draw.vertices[size_t(q) * 6];
        const Particle& p = dots.particles[size_t(q)];
        const float cx = 100 + p.params[ParticleEmitter::kX].value;
        const float cy = 200 + p.params[ParticleEmitter::kY].value;
        const float half = p.params[ParticleEmitter::kSize].value;
        EXPECT_NEAR(half, 4.0f, 0.002);
        // The angle parameter is not in the file: its value and rate draw in
        // [-0.001, 0], so the quads turn a little.
        const float turn = p.params[ParticleEmitter::kAngle].value;
        EXPECT_LT(std::fabs(turn), 0.002f);
        const float c = std::cos(turn), s = std::sin(turn);
        const float corners[6][4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1},
                                     {1, -1, 1, 0},  {-1, 1, 0, 1}, {1, 1, 1, 1}};
        for (int k = 0; k < 6; ++k) {
            const float x = corners[k][0] * half, y = corners[k][1] * half;
            EXPECT_NEAR(v[k].x, cx + x * c - y * s, 1e-3);
            EXPECT_NEAR(v[k].y, cy + x * s + y * c, 1e-3);
            EXPECT_EQ(v[k].u, corners[k][2]);
            EXPECT_EQ(v[k].v, corners[k][3]);
        }
        // 255 may draw as 254.
        const uint32_t color = v[0].color;
        for (int shift : {0, 8, 16, 24})
            EXPECT_GE((color >> shift) & 0xFF, 254u) << std::hex << color;
    }
}

TEST_F(ParticleTest, SplineDrivenFadeAndNormalBlending)
{
    particleLibrary.LoadParticles("particles.xml");
    ParticleEmitter ring = particleLibrary.GetParticleSystem("Ring");
    ring.positionX = 400;
    ring.positionY = 300;
    ring.Restart();
    for (int i = 0; i < 12; ++i)
        ring.Update(0.1f);
    rec->ClearLog();
    ring.Draw();
    auto draws = MeshDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].state.blendDestination, platform::BlendFactor::InvSrcAlpha);
    int n = 0;
    for (int i = 0; i < ring.ParticleCount(); ++i) {
        const Particle& p = ring.particles[size_t(i)];
        if (p.age < 0 || !p.alive)
            continue;
        // Alpha follows 0 -> 255 -> 0 over the life: highest in the middle.
        const float t = p.age / p.life;
        const uint32_t alpha = draws[0].vertices[size_t(n) * 6].color >> 24;
        if (t < 0.1f || t > 0.9f) {
            EXPECT_LT(alpha, 90u) << t;
        }
        if (t > 0.4f && t < 0.6f) {
            EXPECT_GT(alpha, 200u) << t;
        }
        ++n;
    }
    EXPECT_EQ(n * 2, draws[0].primitiveCount);
}
