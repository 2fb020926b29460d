// Decorations drawn on the recording device: the transform about the
// centre, the flag's wave, the lamp's light, the lava's scrolling, the
// eyes that follow the pointer and blink, the swimming turtle, and the
// effects that fade with the pointer's distance.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/EffectObserver.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleLibrary.h"
#include "field/view/Peshera.h"
#include "field/view/StaticImages.h"
#include "field/view/Turtle.h"
#include "tests/decorations/DecorationFixture.h"

namespace {

using decoration_test::DecorationFixture;

// Makes decorations from short texts, sets their state by hand where it would otherwise be random
// or depend on time, and checks the vertices, matrices and blending recorded for their draws.
class RyushkaDraw : public DecorationFixture {
protected:
    // A vertex of a recorded draw through its world matrix.
    static std::pair<float, float> Placed(const platform::RecordingDevice::DrawCall& d, size_t i)
    {
        // The vertex is a row multiplied by the matrix, so the shift sits in the fourth row:
        // m[3][0] for x and m[3][1] for y.
        const RenderVertex& v = d.vertices[i];
        const auto& m = d.state.world.m;
        return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0],
                v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1]};
    }

    const char* kStone = R"(<StaticImage name="s"><Texture name="Stone"/><Position x="400" y="300"/></StaticImage>)";
    // Cave is 200 x 150, padded to 256 x 256, and is centred by that padded size, which puts its
    // corner at (372, 122). The eye positions below are counted from there.
    const char* kCave = R"(<Peshera name="c"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><Position x="500" y="250"/></Peshera>)";
    const char* kOwl = R"(<AnimalEyes name="o"><BGTexture name="Cave"/><EyesTexture name="Eyes"/><FaceTexture name="Face"/><Position x="500" y="250"/><EyesOffset x="10" y="20"/></AnimalEyes>)";
};

// A 100 x 51 picture centred at (400, 300): its lower-left and upper-right
// corners after the decoration's scale, mirror and turn.
struct Transform {
    // The angle is in degrees, anticlockwise. (x0, y0) is where vertex 0 must land and (x1, y1) is
    // where vertex 3 must.
    float scale, angle;
    bool mirror;
    float x0, y0, x1, y1;
};
// About the centre the picture reaches from (-50, -25) to (50, 26), as half of 51 is taken as 25.
// A turn by 90 sends (-50, -25) to (25, -50), hence (425, 250). The last row fixes the order:
// doubled and turned, that corner is (50, -100), and mirroring afterwards gives (-50, -100), hence
// (350, 200). Mirroring before the turn would give (450, 400).
const Transform kTransforms[] = {
    {1, 0, false, 350, 275, 450, 326},
    {2, 0, false, 300, 250, 500, 352},
    {1, 0, true, 450, 275, 350, 326},
    {1, 90, false, 425, 250, 374, 350},
    {2, 90, true, 350, 200, 452, 400},
};

TEST_F(RyushkaDraw, TransformTurnsScalesAndMirrorsAboutTheCentre)
{
    auto r = Make(kStone);
    ASSERT_NE(r, nullptr);
    for (const Transform& t : kTransforms) {
        SCOPED_TRACE(testing::Message() << t.scale << " " << t.angle << " " << t.mirror);
        r->scale = t.scale;
        r->angle = t.angle;
        r->xmirror = t.mirror;
        rec->ClearLog();
        r->DrawTransformed();
        ASSERT_EQ(rec->draws.size(), 1u);
        const auto lowerLeft = Placed(rec->draws[0], 0), upperRight = Placed(rec->draws[0], 3);
        EXPECT_NEAR(lowerLeft.first, t.x0, 1e-3);
        EXPECT_NEAR(lowerLeft.second, t.y0, 1e-3);
        EXPECT_NEAR(upperRight.first, t.x1, 1e-3);
        EXPECT_NEAR(upperRight.second, t.y1, 1e-3);
        // What the draw pushes it must pop again, or its transform would carry over into whatever
        // is drawn next.
        EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), 0u);
    }
}

TEST_F(RyushkaDraw, TheTestImageTakesTheOtherEndOfTheTexture)
{
    auto r = Make(R"(<TestRyushka name="t"><Texture name="Stone"/><Position x="400" y="300"/></TestRyushka>)");
    ASSERT_NE(r, nullptr);
    rec->ClearLog();
    r->DrawTransformed();
    ASSERT_EQ(rec->draws.size(), 1u);
    // v from 1 - 51/64 at the bottom to 1 at the top; u 0 .. 100/128.
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].v, 1.0f - 51.0f / 64);
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[3].v, 1.0f);
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[3].u, 100.0f / 128);
}

TEST_F(RyushkaDraw, FlagWavesMoreTowardsItsFarEdge)
{
    // Two steps make three columns of vertices, each a top and a bottom one, so column i holds
    // vertices 2i and 2i + 1.
    auto flag = Make<FlagImage>(R"(<FlagImage name="f" steps="2" freq="2" ampl="10" period="1"><Texture name="Stone"/><Position x="400" y="300"/></FlagImage>)");
    ASSERT_NE(flag, nullptr);
    flag->phase = 0;
    flag->Update(0.25f);
    // The first column keeps its rest height, 26 and -25. The middle one is lifted by 4.38982 and
    // the far one sinks by 4.78027. Top and bottom move together, so the height stays 51 in every
    // column.
    const float top[3] = {26.0f, 30.38982f, 21.21973f};
    const float bottom[3] = {-25.0f, -20.61018f, -29.78027f};
    const float x[3] = {-50, 0, 50};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(flag->mesh.renderVertices[size_t(2 * i)].y, top[i], 1e-3);
        EXPECT_NEAR(flag->mesh.renderVertices[size_t(2 * i + 1)].y, bottom[i], 1e-3);
        EXPECT_FLOAT_EQ(flag->mesh.renderVertices[size_t(2 * i)].x, x[i]);
    }
    EXPECT_FLOAT_EQ(flag->mesh.renderVertices[0].v, 51.0f / 64);
    EXPECT_FLOAT_EQ(flag->mesh.renderVertices[4].u, 100.0f / 128);
    rec->ClearLog();
    flag->DrawTransformed();
    ASSERT_EQ(rec->draws.size(), 1u);
    EXPECT_EQ(rec->draws[0].primitive, platform::Primitive::TriangleStrip);
    // A strip of six vertices gives four triangles, two for each step.
    EXPECT_EQ(rec->draws[0].primitiveCount, 4);
    // Drawn about the picture's centre.
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][0], 400);
    EXPECT_FLOAT_EQ(rec->draws[0].state.world.m[3][1], 300);
}

TEST_F(RyushkaDraw, LampLightFollowsItsFlickerAndLeavesTheColourWhite)
{
    auto lamp = Make<LampImage>(R"(<LampImage name="l"><Texture name="Stone"/><LightTexture name="Light"/><Position x="400" y="300"/></LampImage>)");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->flicker.Keys().size(), 11u);  // closed: the first key again at the end
    // The flicker made with the lamp is replaced by a flat 0.8, so the light's strength is the
    // same at whatever phase it is read.
    lamp->flicker.ClearKeys();
    for (int i = 0; i < 10; ++i)
        lamp->flicker.addKey(0.8f);
    lamp->flicker.CalculateGradient(true);
    lamp->phase = 0.9f;
    lamp->Update(1.0f);
    // The phase wraps round at the end of the flicker instead of growing past 1.
    EXPECT_NEAR(lamp->phase, 0.1f, 1e-5);
    rec->ClearLog();
    lamp->DrawTransformed();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_EQ(rec->draws[0].vertices[0].color, 0xFFFFFFFFu);
    EXPECT_EQ(rec->draws[1].vertices[0].color, 0xCCFFFFFFu);  // 0.8 x 255 = 204
    // Stone and Light have the same size, so the texture is what shows that the picture and the
    // light are two different draws.
    EXPECT_NE(rec->draws[0].state.texture0, rec->draws[1].state.texture0);
    EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
}

TEST_F(RyushkaDraw, LavaScrollsItsTextureAndDrawsThePictureOnTop)
{
    auto lava = Make<LavaImage>(R"(<LavaImage name="l"><Texture name="Stone"/><Position x="400" y="300"/><Lava speed="2" scale="3"><LavaTexture name="Lava"/><Path><Key x="0" y="0" h="5"/><Key x="40" y="10" h="6"/><Key x="80" y="0" h="4"/></Path></Lava></LavaImage>)");
    ASSERT_NE(lava, nullptr);
    // The phase is set by hand so that the sum after the update is known.
    lava->lavas[0]->phase = 1;
    lava->Update(2.0f);  // 1 + 2 x 2
    EXPECT_FLOAT_EQ(lava->lavas[0]->phase, 5);
    // The half-transparent colour set on the device must reach the stream's vertices: alpha 128 is
    // the 0x80 checked below.
    renderDevice.SetColor(Color(255, 255, 255, 128));
    rec->ClearLog();
    lava->DrawTransformed();
    // The colour is put back before the first ASSERT, which would leave the test at once on
    // failure and let the tint spill into later draws.
    renderDevice.ResetColor();
    ASSERT_EQ(rec->draws.size(), 2u);
    const auto& stream = rec->draws[0];
    EXPECT_EQ(stream.primitiveCount, 12);  // 2 x 3 keys segments
    // The third row of the texture matrix holds the shift, so phase 5 moves the lava by half a
    // texture.
    EXPECT_FLOAT_EQ(stream.state.texture.m[2][0], -0.5f);
    EXPECT_FLOAT_EQ(stream.state.world.m[3][0], 400);
    for (const RenderVertex& v : stream.vertices)
        EXPECT_EQ(v.color, 0x80FFFFFFu);
    // The picture last, with the texture matrix back at rest.
    EXPECT_EQ(rec->draws[1].state.texture, platform::Matrix::Identity());
    EXPECT_EQ(rec->draws[1].vertices.size(), 4u);
}

TEST_F(RyushkaDraw, ShutEyesHideTheCaveButNotTheAnimalsFace)
{
    auto cave = Make<Peshera>(kCave);
    auto owl = Make<AnimalEyes>(kOwl);
    ASSERT_TRUE(cave && owl);
    // An open cave draws background and eyes, an open owl background, face and eyes; shutting
    // takes one draw from either. The owl is handled through a Peshera pointer, so the call must
    // reach its own drawing.
    struct Case {
        Peshera* who;
        bool closed;
        size_t draws;
    } cases[] = {{cave.get(), false, 2}, {cave.get(), true, 1}, {owl.get(), false, 3}, {owl.get(), true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.who == cave.get() ? "cave" : "owl") << " closed " << c.closed);
        c.who->closed = c.closed;
        rec->ClearLog();
        c.who->DrawTransformed();
        EXPECT_EQ(rec->draws.size(), c.draws);
    }
    // The background at the corner by its padded size: 500 - 128, 250 - 128.
    rec->ClearLog();
    // The loop left the cave shut, so the background is the one draw here.
    cave->DrawTransformed();
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].x, 372);
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[0].y, 122);
    EXPECT_FLOAT_EQ(rec->draws[0].vertices[3].x, 628);
    // The face under the eyes, both centred at their padded size.
    rec->ClearLog();
    // The loop left the owl shut as well. It is opened again because the eyes are read as the
    // third draw.
    owl->closed = false;
    owl->DrawTransformed();
    // Face is padded to 128 x 128 and Eyes to 64 x 32, so their corners lie at -64 and at (-32,
    // -16). These are vertices before the world matrix, which is why the position does not show in
    // them.
    EXPECT_FLOAT_EQ(rec->draws[1].vertices[0].x, -64);
    EXPECT_FLOAT_EQ(rec->draws[2].vertices[0].x, -32);
    EXPECT_FLOAT_EQ(rec->draws[2].vertices[0].y, -16);
}

TEST_F(RyushkaDraw, EyesLookTowardsThePointerAndShrinkNearIt)
{
    auto cave = Make<Peshera>(kCave);
    ASSERT_NE(cave, nullptr);
    // Rest centre: corner (372, 122) + half the eyes' padded size + (95, 115).
    float bx = 0, by = 0;
    // In numbers, 372 + 32 + 95 = 499 and 122 + 16 + 115 = 253.
    cave->EyeBase(bx, by);
    EXPECT_FLOAT_EQ(bx, 499);
    EXPECT_FLOAT_EQ(by, 253);
    EXPECT_FLOAT_EQ(cave->eyePos[0], 499);

    // The target leaves the rest centre by an eightieth of the pointer's offset: 40 / 80 = 0.5 to
    // the right, 200 / 80 = 2.5 to the left. The eyes are smallest, 0.65, with the pointer on the
    // centre, about 0.79 at 40 away and full size at 200.
    struct Case {
        int px, py;
        float targetX, scale;
        bool near;
    } cases[] = {{539, 253, 499.5f, 0.79000700f, true}, {299, 253, 496.5f, 1.0f, false}, {499, 253, 499, 0.65f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.px);
        PointAt(c.px, c.py);
        cave->Draw();
        EXPECT_FLOAT_EQ(cave->eyeTarget[0], c.targetX);
        EXPECT_FLOAT_EQ(cave->eyeTarget[1], 253);
        EXPECT_FLOAT_EQ(cave->eyeScale, c.scale);
        EXPECT_EQ(cave->near, c.near);
    }
    // Halfway through a move the eyes go half the way to the target.
    PointAt(539, 253);
    // Draw works out the target and Update moves the eyes to it, so the draw has to come first.
    // The last case left the target at 499; this one sets it to 499.5.
    cave->Draw();
    cave->moveProgress = 0.4f;
    cave->Update(0.1f);
    EXPECT_FLOAT_EQ(cave->eyePos[0], 499.25f);
    rec->ClearLog();
    cave->Draw();
    ASSERT_EQ(rec->draws.size(), 2u);
    EXPECT_FLOAT_EQ(rec->draws[1].state.world.m[3][0], 499.25f);
    EXPECT_NEAR(rec->draws[1].state.world.m[0][0], 0.790007f, 1e-5);
    // Moved by its corner, the eyes come back to rest there.
    cave->SetPosition(Point(0, 0));
    // The rest centre is counted from the new corner: 0 + 32 + 95 = 127 and 0 + 16 + 115 = 131.
    EXPECT_FLOAT_EQ(cave->eyePos[0], 127);
    EXPECT_FLOAT_EQ(cave->eyePos[1], 131);
}

TEST_F(RyushkaDraw, EyesBlinkOnTheirOwnClockAndAtOnceWhenWatchedLong)
{
    // A fixed seed makes the random phase lengths repeat from run to run; the checks still give
    // ranges, not exact values.
    platform::SeedRandom(3);
    auto cave = Make<Peshera>(kCave);
    ASSERT_NE(cave, nullptr);
    PointAt(0, 0);  // far away
    EXPECT_FALSE(cave->closed);
    EXPECT_FLOAT_EQ(cave->blinkTime, 1.0f);
    cave->Update(0.99f);
    EXPECT_FALSE(cave->closed);
    // The two steps add up to 1.01, just past the first open phase of 1. The clock then starts
    // again from 0, without carrying over the extra 0.01.
    cave->Update(0.02f);
    EXPECT_TRUE(cave->closed);
    EXPECT_FLOAT_EQ(cave->time, 0);
    EXPECT_GE(cave->blinkTime, 0.05f);
    EXPECT_LT(cave->blinkTime, 0.2f);
    cave->Update(cave->blinkTime + 0.001f);
    EXPECT_FALSE(cave->closed);
    EXPECT_GE(cave->blinkTime, 1.0f);
    EXPECT_LT(cave->blinkTime, 9.5f);

    // Watched from near for over 3 s, a long open phase ends at once and the
    // blink is a short one.
    cave->near = true;
    cave->nearTime = 2.95f;
    cave->blinkTime = 5;
    cave->time = 0;
    // Near time reaches 2.95 + 0.1 = 3.05, over the limit, while the clock stands at 0.1 of 5. The
    // blink can therefore come from the watching alone.
    cave->Update(0.1f);
    EXPECT_TRUE(cave->closed);
    EXPECT_GE(cave->blinkTime, 0.03f);
    EXPECT_LT(cave->blinkTime, 0.1f);
    // Seen from near, the open phases are short too.
    cave->Update(cave->blinkTime + 0.001f);
    EXPECT_FALSE(cave->closed);
    EXPECT_GE(cave->blinkTime, 0.5f);
    EXPECT_LT(cave->blinkTime, 1.0f);
}

TEST_F(RyushkaDraw, TurtleSwimsTurnedAlongItsPathAndRestsUnseen)
{
    auto turtle = Make<Turtle>(R"(<Turtle name="t"><Texture name="Shell"/><Position x="100" y="90"/></Turtle>)");
    ASSERT_NE(turtle, nullptr);
    EXPECT_FLOAT_EQ(turtle->timeScale, 0.014f);
    EXPECT_FLOAT_EQ(turtle->time, 0);
    // The path is random, so its length is checked as a range and the depth keys against the
    // length found.
    const size_t keys = turtle->pathX.Keys().size();
    EXPECT_GE(keys, 10u);
    EXPECT_LE(keys, 14u);
    EXPECT_EQ(turtle->depth.Keys().size(), 2 * keys + 2);

    // Deep down, heading up the screen: the heading it had stays.
    turtle->pathX.ClearKeys();
    turtle->pathY.ClearKeys();
    turtle->depth.ClearKeys();
    for (int i = 0; i < 3; ++i) {
        turtle->pathX.addKey(5);
        turtle->pathY.addKey(float(10 * i));
        turtle->depth.addKey(1);
    }
    turtle->pathX.CalculateGradient(false);
    turtle->pathY.CalculateGradient(false);
    turtle->depth.CalculateGradient(false);
    turtle->heading = 30;
    turtle->time = 0.5f;
    rec->ClearLog();
    turtle->Draw();
    ASSERT_EQ(rec->draws.size(), 1u);
    const auto& d = rec->draws[0];
    EXPECT_NEAR(d.state.world.m[0][0], 0.6062178f, 1e-5);  // 0.7 x cos 30
    EXPECT_NEAR(d.state.world.m[0][1], 0.35f, 1e-5);
    // Shell is padded to 64 x 32, so the corner is 100 - 32 = 68, and the path's x of 5 is added
    // to it.
    EXPECT_FLOAT_EQ(d.state.world.m[3][0], 73);  // 68 + 5
    EXPECT_EQ(d.vertices[0].color >> 24, 160u);
    // The state kept with the draw shows the blending in use for the turtle; the device's present
    // state shows that the usual one is back afterwards.
    EXPECT_EQ(d.state.blendDestination, platform::BlendFactor::One);
    EXPECT_EQ(rec->state.blendDestination, platform::BlendFactor::InvSrcAlpha);
    // Image part centred: 50 x 30 of the 64 x 32 texture.
    EXPECT_FLOAT_EQ(d.vertices[0].x, -25);
    EXPECT_FLOAT_EQ(d.vertices[3].u, 50.0f / 64);

    // The pass ends: a pause below zero, unseen, with a new path.
    turtle->time = 0.9999f;
    turtle->Update(0.1f);
    EXPECT_LT(turtle->time, -0.05f + 1e-6f);
    EXPECT_GE(turtle->time, -0.2f);
    // The path set by hand had three keys, so ten or more prove that a new one was made.
    EXPECT_GE(turtle->pathX.Keys().size(), 10u);
    rec->ClearLog();
    turtle->Draw();
    EXPECT_TRUE(rec->draws.empty());
}

TEST_F(RyushkaDraw, EffectsFadeWithThePointersDistanceUnlessTheyHaveNone)
{
    particleLibrary.LoadParticles(QV_TEST_DATA "/effects/particles.xml");
    particleLibrary.LoadEffects(QV_TEST_DATA "/effects/effects.xml");
    {
        auto torch = Make<EffectsStaticImage>(R"(<EffectsStaticImage name="t"><Texture name="Stone"/><Position x="400" y="300"/><Effect name="Loop" x="0" y="0" zOrder="0"/><Effect name="Loop" x="0" y="20" zOrder="1" distance="100"/></EffectsStaticImage>)");
        ASSERT_NE(torch, nullptr);
        // A zOrder of 0 puts an effect under the picture and 1 puts it over. The first has no
        // distance and must keep full strength wherever the pointer is.
        ParticleEffect* steady = torch->underEffects.Records()[0]->effect;
        ParticleEffect* fading = torch->overEffects.Records()[0]->effect;
        ASSERT_FALSE(fading->emitters.empty());
        // The top middle of the picture: (400, 326).
        struct Case {
            // The strength is 1 - (d / 100) squared, with d measured from the top middle. (460,
            // 406) is 60 and 80 away, so d is 100 and the strength 0. At 150 it is 1 - 2.25 =
            // -1.25: the value is not held at zero.
            int px, py;
            float alpha;
        } cases[] = {{400, 326, 1.0f}, {400, 226, 0.0f}, {460, 406, 0.0f}, {550, 326, -1.25f}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.px << ", " << c.py);
            PointAt(c.px, c.py);
            torch->Update(0.02f);
            EXPECT_NEAR(fading->emitters[0].colourMult[3], c.alpha, 1e-5);
            EXPECT_FLOAT_EQ(steady->emitters[0].colourMult[3], 1.0f);
        }
        // Under the picture, then the picture, then over it.
        rec->ClearLog();
        torch->DrawTransformed();
        ASSERT_GE(rec->draws.size(), 1u);
    }
    // The torch has gone with the block above, so the library is cleared after the decoration that
    // used its effects.
    effectObserver.Update(0);
    particleLibrary.Clear();
}

}  // namespace
