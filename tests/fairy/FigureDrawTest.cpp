// Drawing the figure through the recording device: what is drawn, in which
// order, blended how and with which colour.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <map>
#include <string>
#include <vector>

#include "FairyTestSupport.h"
#include "fairy/FaerieFigure.h"
#include "fairy/FaerieSkeleton.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace fairy_test {
namespace {

using platform::BlendFactor;

class FigureDraw : public FairyTest {
protected:
    void SetUp() override
    {
        FairyTest::SetUp();
        const std::string bones =
            "<s>"
            "<Bone name='Pelvis' x='0' y='0' cx='0' cy='12' texture='textures\\Faerie\\Pelvis.png'/>"
            "<Bone name='Body' parent='Pelvis' cx='0' cy='-14' texture='textures\\Faerie\\Body.png'/>"
            "<Bone name='Arm' parent='Body' x='6' y='19' cx='-12' cy='0' "
            "texture='textures\\Faerie\\Forearm.png'/>"
            "<Bone name='Wand' parent='Arm' x='15' cx='12' texture='textures\\Faerie\\Wand.png'/>"
            "<DrawOrder><Bone name='Pelvis'/><Bone name='Body'/><Bone name='Wand'/><Bone name='Arm'/></DrawOrder>"
            "</s>";
        const std::string front = "<s><Bone name='Body' texture='textures\\Faerie\\BodyFront.png'/></s>";
        const std::string left =
            "<s><Bone name='Body' wh='1'/>"
            "<DrawOrder><Bone name='Arm'/><Bone name='Wand'/><Bone name='Body'/><Bone name='Pelvis'/></DrawOrder>"
            "</s>";
        ASSERT_TRUE(skeleton.LoadFiles(Write("s.xml", bones), Write("f.xml", front), Write("l.xml", left)));
        platform::SeedRandom(3);
        figure.Create();
        for (const FaerieBone& bone : skeleton.bones)
            for (const FaerieBoneVariant& v : bone.variants)
                if (v.texture)
                    pictureOf[v.texture->deviceTexture] = bone.name;
        // Normal blending is what every drawing routine leaves behind.
        renderDevice.SetAlphaBlend(true);
        renderDevice.SetBlendMode(0);
        rec->ClearLog();
    }

    // The bone names of the bone quads drawn after the shadow and wings.
    std::vector<std::string> BonesDrawn(size_t skip) const
    {
        std::vector<std::string> names;
        for (size_t i = skip; i < rec->draws.size(); ++i) {
            auto it = pictureOf.find(rec->draws[i].state.texture0);
            names.push_back(it == pictureOf.end() ? "?" : it->second);
        }
        return names;
    }

    FaerieSkeleton skeleton;
    FaerieFigure figure;
    std::map<platform::TextureHandle, std::string> pictureOf;
};

TEST_F(FigureDraw, PelvisParamChoosesTheDrawOrderAndTheWandFlagHidesTheWand)
{
    struct Case {
        int pelvisParam;
        bool drawWand;
        std::vector<std::string> order;
    } cases[] = {
        {0, true, {"Pelvis", "Body", "Wand", "Arm"}},
        {1, true, {"Pelvis", "Body", "Wand", "Arm"}},
        {2, true, {"Arm", "Wand", "Body", "Pelvis"}},
        {2, false, {"Arm", "Body", "Pelvis"}},
        {0, false, {"Pelvis", "Body", "Arm"}},
    };
    for (const Case& c : cases) {
        skeleton.SetBoneParam("Pelvis", c.pelvisParam);
        rec->ClearLog();
        figure.Draw(skeleton, 400, 300, 1.0f, false, 0.0f, c.drawWand);
        // Shadow, then four resting wings, then the bones.
        EXPECT_EQ(BonesDrawn(5), c.order) << c.pelvisParam << " " << c.drawWand;
    }
}

TEST_F(FigureDraw, BeatingWingsTrailAnAdditiveBlurAndRestingWingsDoNot)
{
    for (bool flapping : {true, false}) {
        rec->ClearLog();
        figure.Draw(skeleton, 400, 300, 1.0f, flapping, 0.3f, true);
        const size_t wingDraws = flapping ? 8 : 4;
        ASSERT_EQ(rec->draws.size(), 1 + wingDraws + 4) << flapping;
        for (size_t i = 1; i <= wingDraws; ++i) {
            const bool blur = flapping && i % 2 == 0;
            EXPECT_EQ(rec->draws[i].state.blendDestination, blur ? BlendFactor::One : BlendFactor::InvSrcAlpha)
                << flapping << " wing quad " << i;
        }
        // The first pair's wing and its mirror image lie on both sides of the body.
        const auto& right = rec->draws[1].vertices;
        const auto& mirrored = rec->draws[flapping ? 3 : 2].vertices;
        EXPECT_FLOAT_EQ(mirrored[0].x, -right[0].x);
        EXPECT_FLOAT_EQ(mirrored[1].x, -right[1].x);
        EXPECT_EQ(rec->state.blendDestination, BlendFactor::InvSrcAlpha);
    }
}

TEST_F(FigureDraw, OpacityTintsEveryQuadAndTheColourIsWhiteAfterwards)
{
    struct Case {
        float alpha;
        uint32_t vertexAlpha;  // 0: nothing is drawn
    } cases[] = {{1.0f, 255}, {2.0f, 255}, {0.5f, 127}, {0.25f, 63}, {0.0f, 0}, {-1.0f, 0}};
    for (const Case& c : cases) {
        rec->ClearLog();
        figure.Draw(skeleton, 400, 300, c.alpha, true, 0.5f, true);
        if (c.vertexAlpha == 0) {
            EXPECT_TRUE(rec->draws.empty()) << c.alpha;
        } else {
            ASSERT_EQ(rec->draws.size(), 13u) << c.alpha;
            for (const auto& draw : rec->draws)
                EXPECT_EQ(draw.vertices[0].color, (c.vertexAlpha << 24) | 0xFFFFFFu) << c.alpha;
        }
        EXPECT_EQ(renderDevice.GetColor(), 0xFFFFFFFFu);
        EXPECT_EQ(renderDevice.StackDepth(RenderDevice::kWorldMatrix), 0u);
    }
}

TEST_F(FigureDraw, FlippedBoneMirrorsAboutItsJoint)
{
    // Body's variant 2 is flipped left to right; its joint stays at x 0.
    std::vector<float> xs[2];
    for (int param : {0, 2}) {
        skeleton.SetBoneParam("Body", param);
        rec->ClearLog();
        skeleton.DrawBone(*skeleton.FindBone("Body"));
        ASSERT_EQ(rec->draws.size(), 1u);
        for (const RenderVertex& v : rec->draws[0].vertices)
            xs[param / 2].push_back(v.x);
    }
    ASSERT_EQ(xs[0].size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(xs[1][i], -xs[0][i]);
    EXPECT_FLOAT_EQ(xs[0][0], -16.0f);  // a 32-pixel picture centred on its joint
}

TEST_F(FigureDraw, TheFigureFollowsTheBodyAndTheOrigin)
{
    skeleton.SetBoneAngle("Pelvis", 90);
    rec->ClearLog();
    figure.Draw(skeleton, 100, 200, 1.0f, false, 0.0f, true);
    // The world transform of a bone quad takes the joint to the screen:
    // the arm's joint (6, 19) turned a quarter round lies at (-19, 6).
    const auto& arm = rec->draws.back();
    const platform::Matrix& m = arm.state.world;
    // Row vectors: the joint goes to the fourth row.
    EXPECT_NEAR(m.m[3][0], 100 - 19, 1e-3);
    EXPECT_NEAR(m.m[3][1], 200 + 6, 1e-3);
}

}  // namespace
}  // namespace fairy_test
