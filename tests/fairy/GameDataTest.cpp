// The fairy data shipped in data/: every animation the game plays is there,
// every pose names bones of her skeleton, and the pointing animations point
// the way their names say.
#include <gtest/gtest.h>

#include <string>

#include "FairyTestSupport.h"
#include "engine/LuaBridge.h"
#include "engine/ParticleLibrary.h"
#include "engine/ScriptBindings.h"
#include "fairy/Faerie.h"
#include "fairy/FaerieAnimation.h"
#include "foundation/SoundSystem.h"
#include "fairy/FaerieSkeleton.h"

namespace fairy_test {
namespace {

using GameData = FairyTest;

// Checks the shipped data by loading it as the game does and asking the loaded objects for what
// must be there. The first two tests read the skeleton and animation files directly, while the
// third runs gui.lua and inspects the global fairy, sound system and particle library it fills.
// Loading trouble shows up as message boxes, so two of the tests also require that there were
// none. This list holds the animation names the first test looks up; the runs of spaces inside
// them are part of the names.
const char* const kPlayed[] = {
    "Idle", "IdleScratch", "IdleNod", "IdleWhereAreYouGuy?", "IdleFoot", "IdleDance", "IdleHair", "IdleDance2",
    "001 Siting  02", "001 Siting   add   01  1", "001 Siting  add2  01", "SitandUpMove", "BeginMenuAnim",
    "UpMove", "HintLeft_js", "HintRight_js", "HintLeftDown_js", "HintRightDown_js", "HintLeftUp_js",
    "HintRightUp_js", "HintLeft1", "KeyFoundHelp", "KeyMove", "KeyApply", "ItemsShow", "Hand"};

TEST_F(GameData, EveryAnimationTheGamePlaysIsThereAndPosesHerOwnBones)
{
    FaerieSkeleton skeleton;
    ASSERT_TRUE(skeleton.LoadFiles("Skeleton34.xml", "Skeleton.xml", "Skeleton34_Wrap.xml"));
    for (const char* bone : {"Body", "Pelvis", "Head", "Wand", "LeftArm2", "RightArm2", "LeftLeg", "LeftLeg2",
                             "RightLeg", "RightLeg2"})
        EXPECT_NE(skeleton.FindBone(bone), nullptr) << bone;
    // Two orders for three files: the front view shares the order of the first file.
    EXPECT_EQ(skeleton.drawOrders.size(), 2u);
    EXPECT_EQ(skeleton.sliders.size(), skeleton.bones.size());

    FaerieAnimationMap map;
    ASSERT_TRUE(map.Load("animations.xml"));
    FaerieAnimation wheel;
    ASSERT_TRUE(wheel.ReadFile("FreeFlyPose.xml"));
    EXPECT_GE(wheel.poses.size(), 4u);
    for (const char* name : kPlayed) {
        const FaerieAnimation* a = map.Find(name);
        ASSERT_NE(a, nullptr) << name;
        // Fewer than two poses would leave nothing to move between.
        EXPECT_GE(a->poses.size(), 2u) << name;
        EXPECT_GT(a->length, 0.0f) << name;
    }
    // The wheel pose comes from a file of its own; putting it into the map lets the loop below
    // check its bones as well.
    map.Set("FreeFlyPose", wheel);
    for (const auto& entry : map.Entries())
        for (const FaeriePose& pose : entry.second.poses)
            for (const FaerieBoneKey& key : pose.keys) {
                EXPECT_NE(skeleton.FindBone(key.name), nullptr) << entry.first << ": " << key.name;
                // A key's parameter picks one of three bone variants, one for each skeleton file,
                // so 0 to 2 is the whole range.
                EXPECT_TRUE(key.param >= 0 && key.param <= 2) << entry.first << ": " << key.name;
            }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(GameData, PointingAnimationsEndWithTheWandTowardsTheirSide)
{
    FaerieSkeleton skeleton;
    ASSERT_TRUE(skeleton.LoadFiles("Skeleton34.xml", "Skeleton.xml", "Skeleton34_Wrap.xml"));
    FaerieAnimationMap map;
    ASSERT_TRUE(map.Load("animations.xml"));
    struct Case {
        const char* name;
        int dx;  // -1 left, 1 right
        int dy;  // -1 below the waist, 1 above the head, 0 between
    } cases[] = {{"HintLeft_js", -1, 0},      {"HintRight_js", 1, 0},    {"HintLeftDown_js", -1, -1},
                 {"HintRightDown_js", 1, -1}, {"HintLeftUp_js", -1, 1}, {"HintRightUp_js", 1, 1}};
    for (const Case& c : cases) {
        skeleton.SetAnimation(map.Get(c.name), true);
        // Phase 1 is the end of the animation, where the pointing pose is reached.
        skeleton.SetPhase(1.0f);
        // The point is given in the wand's own coordinates, 21 units from its joint, so it turns
        // with the wand.
        const Vec3 wand = skeleton.GetBonePoint("Wand", -21, 0);
        const Vec3 head = skeleton.GetBonePoint("Head", 0, 0);
        // Multiplying by dx lets one test serve both sides: for a left hint, x = -30 gives 30 and
        // passes, while x = 30 gives -30 and fails.
        EXPECT_GT(wand.x * float(c.dx), 25.0f) << c.name << " " << wand.x;
        if (c.dy < 0) {
            // Height grows upwards from the waist at 0, so below the waist is negative.
            EXPECT_LT(wand.y, 0.0f) << c.name;
        } else if (c.dy > 0) {
            EXPECT_GT(wand.y, head.y) << c.name;
        } else {
            // Pointing sideways may reach up to 20 units above the head's joint.
            EXPECT_TRUE(wand.y > 0.0f && wand.y < head.y + 20) << c.name << " " << wand.y;
        }
    }
}

// Her start-up function of gui.lua reads her sounds, effects, animations and
// presets without a complaint; every preset the screens queue is there, and
// plays only animations and effects that are there too.
TEST_F(GameData, HerStartUpLoadsEveryPresetTheScreensQueue)
{
    // The fairy is a global object; emptying both tables first means that whatever is found later
    // was loaded by the script.
    faerie.animations = FaerieAnimationMap();
    faerie.presets = FaerieJobPresets();
    CreateLuaState();
    // The bindings must be registered before the script runs, since it calls into the game through
    // them.
    RegisterScriptBindings();
    RunScriptFile("gui.lua");
    // The results live in the game's own objects, so they can be checked after the Lua state is
    // gone.
    CloseLuaState();
    // The message is built only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(boxes.empty()) << boxes.front();

    EXPECT_NE(soundSystem.FindSample("FaerieShow"), nullptr);
    EXPECT_NE(soundSystem.FindSample("FaerieHide"), nullptr);
    EXPECT_NE(soundSystem.FindTrack("FaerieWing"), nullptr);
    for (const char* effect : {"Wand", "Faerie", "FaerieShow"})
        EXPECT_TRUE(particleLibrary.HasEffect(effect)) << effect;
    EXPECT_EQ(faerie.mode, Faerie::kHover);
    EXPECT_EQ(faerie.showState, Faerie::kHidden);
    EXPECT_FALSE(faerie.skeleton.bones.empty());
    EXPECT_FALSE(faerie.idle.poses.empty());

    for (const char* name :
         {"Idle", "HintLeft_js", "HintRight_js", "HintLeftDown_js", "HintRightDown_js", "HintLeftUp_js",
          "HintRightUp_js", "HintLeft1", "BonusBombLeft", "BonusBombRight", "BonusLopataLeft", "BonusLopataRight",
          "DoReshuffleBonus", "DoSwapBonus", "ShowEnergyMoving", "ShowEnergyMovingEnd", "ShowEnergyAndReceiver",
          "StartStat", "LoseLife", "BonusStart", "BonusHintLeft", "BonusHintRight", "BonusHintTip", "BonusLightsTip",
          "ISpyLeftRegionHint", "ISpyRightRegionHint", "ISpyLeftHint", "ISpyRightHint", "ISpyKeyFound"}) {
        const std::vector<FaerieJob>* jobs = faerie.presets.Find(name);
        ASSERT_NE(jobs, nullptr) << name;
        EXPECT_FALSE(jobs->empty()) << name;
    }
    for (const auto& preset : faerie.presets.Entries())
        for (const FaerieJob& job : preset.second) {
            // Only play jobs need an animation to exist; timed effects are checked for jobs of
            // every type.
            if (job.type == FaerieJob::kPlay) {
                EXPECT_NE(faerie.animations.Find(job.animationName), nullptr) << preset.first;
            }
            for (const FaerieTimedEffect& effect : job.effects)
                EXPECT_TRUE(particleLibrary.HasEffect(effect.name)) << preset.first << ": " << effect.name;
        }
    // Sounds and effects are global too; left loaded, they would be found by later tests in the
    // same process, some of which count on missing samples.
    soundSystem.ReleaseAndInit();
    particleLibrary.Clear();
}

}  // namespace
}  // namespace fairy_test
