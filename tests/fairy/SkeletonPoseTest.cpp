// Posing the skeleton: forward kinematics, tracks built from animations,
// params switching half-way, blends between poses.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <string>

#include "fairy/FaerieAnimation.h"
#include "fairy/FaeriePose.h"
#include "fairy/FaerieSkeleton.h"

namespace {

// A chain Root -> Arm -> Hand, plus Leg on Root; no pictures.
FaerieSkeleton Chain()
{
    TiXmlDocument doc;
    doc.Parse(
        "<s>"
        "<Bone name='Root' x='10' y='0'><key value='0'/></Bone>"
        "<Bone name='Arm' parent='Root' x='5' y='0'/>"
        "<Bone name='Hand' parent='Arm' x='4' y='0'/>"
        "<Bone name='Leg' parent='Root' x='0' y='-3'/>"
        "</s>");
    // The parsed document is destroyed when this function returns, so the returned skeleton must
    // stand without it.
    FaerieSkeleton skeleton;
    skeleton.Load(doc.RootElement());
    return skeleton;
}

// Leg gets no key here, which lets the tests watch a bone that a pose does not name. The one param
// goes to all three keys.
FaeriePose PoseOf(float root, float arm, float hand, int param, float x = 0, float y = 0)
{
    FaeriePose pose;
    pose.keys = {{"Root", root, param}, {"Arm", arm, param}, {"Hand", hand, param}};
    pose.xOffset = x;
    pose.yOffset = y;
    return pose;
}

TEST(FaerieSkeletonPose, ParentsAndAncestorsComeFromTheNames)
{
    FaerieSkeleton s = Chain();
    ASSERT_EQ(s.bones.size(), 4u);
    // Bones are numbered in file order, and ancestors run from the nearest upwards: Hand is 2, so
    // its list is Arm (1), then Root (0).
    EXPECT_EQ(s.FindBone("Hand")->ancestors, (std::vector<int>{1, 0}));
    EXPECT_EQ(s.FindBone("Root")->parent, -1);
    EXPECT_EQ(s.FindBone("Nobody"), nullptr);
}

// A bone's joint is given in its parent's turned frame, and the turns add up down the chain. With
// Root at 90, Arm's 5 and Hand's 4 both point up from (10, 0), which gives (10, 9).
TEST(FaerieSkeletonPose, PointsFollowTheChainOfJointsAndTurns)
{
    struct Case {
        float root, arm, hand;
        float lx, ly;
        float x, y;
    } cases[] = {
        {0, 0, 0, 0, 0, 19, 0},        // 10 + 5 + 4 along x
        {90, 0, 0, 0, 0, 10, 9},       // the root turns Arm and Hand up
        {0, 90, 0, 2, 0, 15, 6},       // Hand's joint 4 up, then 2 further up
        {90, -90, 0, 3, 0, 17, 5},     // turns add up: Hand faces right again
        {0, 0, 180, 16, 0, 3, 0},      // a half turn points the local x back
        {30, 30, 30, 0, 1, 10 + 5 * 0.8660254f + 4 * 0.5f - 1, 2.5f + 4 * 0.8660254f},
    };
    for (const Case& c : cases) {
        // A fresh skeleton for each case keeps the angles of the last one out of the result.
        FaerieSkeleton s = Chain();
        s.SetBoneAngle("Root", c.root);
        s.SetBoneAngle("Arm", c.arm);
        s.SetBoneAngle("Hand", c.hand);
        // In the last case the turns sum to 90 at Hand, so the local point (0, 1) lands one to the
        // left of its joint: that is the -1 in the expected x.
        const Vec3 p = s.GetBonePoint("Hand", c.lx, c.ly);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.root << " " << c.arm << " " << c.hand;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.root << " " << c.arm << " " << c.hand;
    }
}

TEST(FaerieSkeletonPose, OpenTwoPoseTrackSwitchesParamsAtAQuarterAndThreeQuarters)
{
    FaerieAnimation animation;
    animation.poses = {PoseOf(0, 10, 0, 1, 0, 0), PoseOf(0, 50, 0, 2, 8, -4)};
    FaerieSkeleton s = Chain();
    s.SetAnimation(animation, false);
    // Two poses give three param keys: the second pose's param stands in the middle and the
    // first's returns at the end. The keys lie half a phase apart, so the nearest one changes at
    // 0.25 and at 0.75.
    EXPECT_EQ(s.FindBone("Arm")->paramKeys, (std::vector<int>{1, 2, 1}));
    struct Case {
        float t;
        int param;
        // A negative value leaves the angle unchecked where only the param matters.
        float angle;
    } cases[] = {{0.0f, 1, 10}, {0.24f, 1, -1}, {0.25f, 2, -1}, {0.5f, 2, 30},
                 {0.74f, 2, -1}, {0.75f, 1, -1}, {1.0f, 1, 50}, {1.5f, 1, 50}};
    for (const Case& c : cases) {
        // Angles run straight from pose to pose, 10 to 50, so t 0.5 gives 30. A phase of 1.5 holds
        // the end: angle 50, but param 1 again.
        s.SetPhase(c.t);
        EXPECT_EQ(s.FindBone("Arm")->param, c.param) << "t " << c.t;
        if (c.angle >= 0) {
            EXPECT_NEAR(s.FindBone("Arm")->angle, c.angle, 1e-4) << "t " << c.t;
        }
    }
    s.SetPhase(1.0f);
    EXPECT_FLOAT_EQ(s.rootOffsetX, 8);
    EXPECT_FLOAT_EQ(s.rootOffsetY, -4);
    // Leg is named by no pose: it keeps its angle and param.
    EXPECT_EQ(s.FindBone("Leg")->angle, 0);
    EXPECT_EQ(s.FindBone("Leg")->param, 0);
}

TEST(FaerieSkeletonPose, LoopedTrackReturnsToItsFirstPose)
{
    FaerieAnimation animation;
    // Closing the loop puts the second pose at phase 0.5, where the open track has it at 1.0, and
    // phase 1.0 equals phase 0.
    animation.poses = {PoseOf(0, 10, 0, 0, 2, 0), PoseOf(0, 50, 0, 2, 6, 0)};
    FaerieSkeleton s = Chain();
    s.SetAnimation(animation, true);
    struct Case {
        float t;
        float angle;
        int param;
        float x;
    } cases[] = {{0.0f, 10, 0, 2}, {0.5f, 50, 2, 6}, {1.0f, 10, 0, 2}};
    for (const Case& c : cases) {
        s.SetPhase(c.t);
        EXPECT_NEAR(s.FindBone("Arm")->angle, c.angle, 1e-4) << c.t;
        EXPECT_EQ(s.FindBone("Arm")->param, c.param) << c.t;
        EXPECT_NEAR(s.rootOffsetX, c.x, 1e-4) << c.t;
    }
}

TEST(FaerieSkeletonPose, AnimationWithoutPosesLeavesThePoseAlone)
{
    FaerieSkeleton s = Chain();
    // The pose is set to values other than zero, so that a reset to defaults would show as well as
    // a move.
    s.ApplyPose(PoseOf(15, 25, 35, 2, 3, 4));
    FaerieAnimation empty;
    // With no poses and no length there is nothing to divide by or to index, whatever the phase,
    // even outside 0 to 1.
    empty.length = 0.0f;
    for (bool looped : {false, true}) {
        s.SetAnimation(empty, looped);
        for (float t : {0.0f, 0.5f, 1.0f, 7.0f, -1.0f}) {
            s.SetPhase(t);
            EXPECT_EQ(s.FindBone("Arm")->angle, 25);
            EXPECT_EQ(s.FindBone("Arm")->param, 2);
            EXPECT_EQ(s.rootOffsetX, 3);
        }
    }
}

TEST(FaerieSkeletonPose, BlendMovesAnglesAndOffsetsAndSwitchesParamsHalfWay)
{
    FaerieSkeleton s = Chain();
    s.ApplyPose(PoseOf(0, 20, 0, 0, 0, 10));
    // The blend starts from the pose the skeleton holds at this moment, so ApplyPose has to come
    // first.
    s.BeginBlend(PoseOf(0, 60, 0, 2, 8, 30));
    struct Case {
        float f;
        float angle;
        int param;
        float y;
    } cases[] = {{-1.0f, 20, 0, 10}, {0.0f, 20, 0, 10}, {0.25f, 30, 0, 15}, {0.49f, 39.6f, 0, 19.8f},
                 {0.5f, 40, 2, 20},  {1.0f, 60, 2, 30}, {3.0f, 60, 2, 30}};
    for (const Case& c : cases) {
        // The factor is held to 0 to 1 and measured from the stored ends, so repeated calls do not
        // add up. At 0.25 the angle is 20 + 0.25 * 40 = 30, and y is 10 + 0.25 * 20 = 15.
        s.Blend(c.f);
        EXPECT_NEAR(s.FindBone("Arm")->angle, c.angle, 1e-3) << c.f;
        EXPECT_EQ(s.FindBone("Arm")->param, c.param) << c.f;
        EXPECT_NEAR(s.rootOffsetY, c.y, 1e-3) << c.f;
    }
}

TEST(FaerieSkeletonPose, BoneThePoseDoesNotNameHoldsStillThroughTheBlend)
{
    FaerieSkeleton s = Chain();
    // An earlier blend leaves its ends on Leg.
    FaeriePose withLeg = PoseOf(0, 0, 0, 0);
    withLeg.keys.push_back({"Leg", 90, 2});
    s.BeginBlend(withLeg);
    s.Blend(1.0f);
    ASSERT_EQ(s.FindBone("Leg")->angle, 90);
    // Moves Leg away from the end of the earlier blend, so that its present angle and its old
    // ends, 0 and 90, differ.
    s.SetBoneAngle("Leg", 45);
    s.BeginBlend(PoseOf(10, 10, 10, 1));
    // Old ends left in place would give 0 and 90 at the outer factors. The middle alone could not
    // tell, as halfway between them is also 45.
    for (float f : {0.0f, 0.5f, 1.0f}) {
        s.Blend(f);
        EXPECT_EQ(s.FindBone("Leg")->angle, 45) << f;
        EXPECT_EQ(s.FindBone("Leg")->param, 2) << f;
    }
}

TEST(FaerieSkeletonPose, BlendBetweenTwoPosesStartsFromTheFirst)
{
    FaerieSkeleton s = Chain();
    // A start from the current pose would give about 99 at a quarter, not the 25 expected below.
    s.ApplyPose(PoseOf(0, 99, 0, 1));
    s.SetBlendBetween(PoseOf(0, 0, 0, 0, 0, 0), PoseOf(0, 100, 0, 2, 10, 0));
    s.Blend(0.25f);
    EXPECT_NEAR(s.FindBone("Arm")->angle, 25, 1e-4);
    EXPECT_EQ(s.FindBone("Arm")->param, 0);
    EXPECT_NEAR(s.rootOffsetX, 2.5f, 1e-4);
}

TEST(FaerieSkeletonPose, CapturedPoseAppliesBackAndUnknownBonesAreSkipped)
{
    FaerieSkeleton s = Chain();
    FaeriePose pose = PoseOf(5, 6, 7, 1, -2, 3);
    // The skeleton has no bone of this name, so the key must be passed over without disturbing the
    // others.
    pose.keys.push_back({"Tail", 40, 2});
    s.ApplyPose(pose);
    FaeriePose captured;
    s.CapturePose(captured);
    // Leg is captured too, though the applied pose did not name it, and Tail leaves no trace.
    ASSERT_EQ(captured.keys.size(), 4u);  // one per bone, in bone order
    EXPECT_EQ(captured.keys[0].name, "Root");
    EXPECT_EQ(captured.keys[1].angle, 6);
    EXPECT_EQ(captured.keys[2].param, 1);
    EXPECT_EQ(captured.keys[3].name, "Leg");
    EXPECT_EQ(captured.xOffset, -2);
    EXPECT_EQ(captured.yOffset, 3);
    FaerieSkeleton other = Chain();
    other.ApplyPose(captured);
    EXPECT_EQ(other.FindBone("Hand")->angle, 7);
}

TEST(FaerieSkeletonPose, ACopyIsASkeletonOfItsOwn)
{
    FaerieSkeleton main = Chain();
    // Parents and ancestors are held as indices, not pointers, so they mean the same bones within
    // the copy.
    FaerieSkeleton copy = main;
    copy.SetBoneAngle("Root", 90);
    EXPECT_EQ(main.FindBone("Root")->angle, 0);
    EXPECT_NEAR(copy.GetBonePoint("Hand", 0, 0).y, 9, 1e-4);
    EXPECT_NEAR(main.GetBonePoint("Hand", 0, 0).y, 0, 1e-4);
}

}  // namespace
