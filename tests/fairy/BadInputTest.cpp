// Malformed skeleton and animation files: the log names the file, the
// fairy is drawn with what loaded (or not at all), nothing crashes.
#include <gtest/gtest.h>

#include <string>

#include "FairyTestSupport.h"
#include "fairy/Faerie.h"
#include "fairy/FaerieAnimation.h"
#include "fairy/FaerieFigure.h"
#include "fairy/FaerieSkeleton.h"

namespace fairy_test {
namespace {

using BadInput = FairyTest;

// Feeds missing, cut-off and odd files to the skeleton, the animation map and the fairy herself,
// then checks the log, what survives and what is still drawn. Tables of cases pair an input with
// the outcome expected of it. After a load, even a failed one, the skeleton or the surviving
// animations are put to use, so that a crash further on would show as well. The last test works on
// the global faerie: it empties her maps before and after, and makes the scratch folder the
// working directory so that her relative file names are looked up there.
const char* const kGoodMain =
    "<s><Bone name='Pelvis' cy='12' texture='textures\\Faerie\\Pelvis.png'/>"
    "<Bone name='Body' parent='Pelvis' cy='-14' texture='textures\\Faerie\\Body.png'/>"
    "<DrawOrder><Bone name='Pelvis'/><Bone name='Body'/></DrawOrder></s>";
const char* const kGoodVariant = "<s><Bone name='Body'/><DrawOrder><Bone name='Body'/><Bone name='Pelvis'/></DrawOrder></s>";

TEST_F(BadInput, SkeletonFilesAreReportedByNameAndTheRestIsDrawn)
{
    struct Case {
        const char* what;
        const char* main;     // null: the file is missing
        const char* variant;  // both variant files
        // What LoadFiles answers. It is false where the main file yields no bones, and then
        // nothing is drawn even beside good variant files.
        bool loads;
        // A name in the draw order that matches no bone adds no quad (Pelvis and Tail give 1),
        // while a missing draw order still gives 2, one for each bone.
        int boneQuads;        // drawn with Pelvis param 2
        const char* reported; // a text the log must hold (besides the file name)
    } cases[] = {
        {"missing main file", nullptr, kGoodVariant, false, 0, "не найден"},
        {"main file not XML", "<s><Bone name='Pelvis'", kGoodVariant, false, 0, "XML"},
        {"no bones", "<s><Other/></s>", kGoodVariant, false, 0, "нет костей"},
        {"unknown bone in the draw order",
         "<s><Bone name='Pelvis' texture='textures\\Faerie\\Pelvis.png'/>"
         "<DrawOrder><Bone name='Pelvis'/><Bone name='Tail'/></DrawOrder></s>",
         "<s/>", true, 1, "Tail"},
        {"no draw order", "<s><Bone name='Pelvis' texture='textures\\Faerie\\Pelvis.png'/>"
                          "<Bone name='Body' texture='textures\\Faerie\\Body.png'/></s>",
         "<s/>", true, 2, "порядка отрисовки"},
        {"parents in a ring",
         "<s><Bone name='Pelvis' parent='Body' texture='textures\\Faerie\\Pelvis.png'/>"
         "<Bone name='Body' parent='Pelvis' texture='textures\\Faerie\\Body.png'/>"
         "<DrawOrder><Bone name='Pelvis'/><Bone name='Body'/></DrawOrder></s>",
         kGoodVariant, true, 2, "кольцо"},
        {"unreadable picture", "<s><Bone name='Pelvis' texture='textures\\Faerie\\NoSuchPicture.png'/>"
                               "<Bone name='Body' texture='textures\\Faerie\\Body.png'/>"
                               "<DrawOrder><Bone name='Pelvis'/><Bone name='Body'/></DrawOrder></s>",
         kGoodVariant, true, 2, "NoSuchPicture.png"},
        {"variant files not XML", kGoodMain, "<s><Bone", true, 2, "XML"},
        {"variant file naming an unknown bone", kGoodMain, "<s><Bone name='Wing' x='3'/></s>", true, 2, "Wing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameLog.WriteLogHeader(logPath, true);
        // The absent path is only built and never written, so the load finds no file there.
        const std::string main = c.main ? Write("main.xml", c.main) : (scratch / "absent.xml").string();
        const std::string v1 = Write("v1.xml", c.variant);
        const std::string v2 = Write("v2.xml", c.variant);
        FaerieSkeleton skeleton;
        // EXPECT, not ASSERT: the steps below must also run on a skeleton that failed to load.
        EXPECT_EQ(skeleton.LoadFiles(main, v1, v2), c.loads);
        const std::string log = LogText();
        EXPECT_NE(log.find(c.reported), std::string::npos) << log;
        // One name is enough, since a case may break the main file, the variants or a picture.
        const bool namesFile = log.find(main) != std::string::npos || log.find(v1) != std::string::npos ||
                               log.find(v2) != std::string::npos || log.find("NoSuchPicture") != std::string::npos;
        EXPECT_TRUE(namesFile) << log;

        skeleton.SetBoneParam("Pelvis", 2);
        FaerieAnimation wild;
        wild.poses.resize(1);
        // Body gets param 9, and Nobody is not a bone in these files; neither may crash the
        // drawing or change the number of quads.
        wild.poses[0].keys = {{"Pelvis", 10, 2}, {"Body", 5, 9}, {"Nobody", 1, -4}};
        skeleton.SetAnimation(wild, true);
        // With a single pose there is no second one to move towards at phase 0.5.
        skeleton.SetPhase(0.5f);
        rec->ClearLog();
        FaerieFigure figure;  // no shadow or wing pictures: only the bones
        figure.Draw(skeleton, 400, 300, 1.0f, true, 0.2f, true);
        int boneQuads = 0;
        // Draws without a texture are left out. The bone with the unreadable picture is still
        // expected in the count, so it too must be drawn with some texture bound.
        for (const auto& draw : rec->draws)
            boneQuads += draw.state.texture0 != 0;
        EXPECT_EQ(boneQuads, c.boneQuads);
        (void)skeleton.GetBonePoint("Body", 1, 1);
    }
}

TEST_F(BadInput, BrokenAnimationFilesAreReportedByNameAndAddNothing)
{
    struct Case {
        const char* what;
        const char* text;  // null: the file is missing
        size_t entries;    // after loading one good entry first
        // null: the log is not checked, as for the empty file and the odd values.
        const char* reported;
    } cases[] = {
        {"missing file", nullptr, 1, "не найден"},
        {"not XML", "<Animations><Animation name='Hop'><Pose>", 1, "XML"},
        {"empty file", "", 1, nullptr},
        {"unnamed animation", "<Animations><Animation length='2'><Pose/></Animation></Animations>", 1, "без имени"},
        {"odd values", "<A><Animation name='Hop' length='zero'><Pose xOffset='x'><bone/></Pose></Animation></A>", 2,
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameLog.WriteLogHeader(logPath, true);
        FaerieAnimationMap map;
        ASSERT_TRUE(map.Load(Write("good.xml", "<A><Animation name='Idle'><Pose/></Animation></A>")));
        const std::string path = c.text ? Write("bad.xml", c.text) : (scratch / "absent.xml").string();
        // The answer is not checked; the number of entries tells whether the file added something,
        // 1 for Idle alone or 2 with Hop.
        map.Load(path);
        EXPECT_EQ(map.Entries().size(), c.entries);
        if (c.reported) {
            const std::string log = LogText();
            EXPECT_NE(log.find(c.reported), std::string::npos) << log;
            EXPECT_NE(log.find(path), std::string::npos) << log;
        }
        FaerieSkeleton skeleton;
        for (const auto& entry : map.Entries()) {
            // Hop from the odd values has a length that is no number and a bone without a name;
            // using it must not crash.
            skeleton.SetAnimation(entry.second, false);
            skeleton.SetPhase(0.3f);
        }
    }
}

// A fairy whose files are all missing or broken: every one is named in the
// log, she draws no figure, and her jobs still run and end.
TEST_F(BadInput, AFairyWithoutHerFilesStillRunsHerJobs)
{
    std::filesystem::current_path(scratch);
    Write("JobPresets.xml", "<JobPresets><JobPreset name='Wave'><Job type='Play'");
    Write("animations.xml", "<Animations><Animation name='Idle' length='0'/></Animations>");
    // The fairy outlives a single test, so animations and presets loaded earlier would hide the
    // failures wanted here.
    faerie.jobs.clear();
    faerie.animations = FaerieAnimationMap();
    faerie.presets = FaerieJobPresets();
    faerie.LoadAnimations("animations.xml");
    faerie.LoadJobPresets("JobPresets.xml");
    faerie.Reset();
    faerie.Init();
    // Read only after Init, so that files tried by the two loads, by Reset and by Init are covered
    // alike.
    const std::string log = LogText();
    for (const char* file : {"JobPresets.xml", "Skeleton34.xml", "FreeFlyPose.xml", "shadow.png"})
        EXPECT_NE(log.find(file), std::string::npos) << file;

    faerie.Show(true, true);
    faerie.QueueJobPreset("Wave");
    // The preset file breaks off inside its first job, so there is no Wave to queue.
    EXPECT_TRUE(faerie.jobs.empty());
    faerie.QueueMoveJob(100, 50, 0.5f);
    faerie.QueuePlayJob("Idle", -1);  // no poses and no length: it ends at once
    faerie.QueuePlayJob("Hand", 1);   // missing
    rec->ClearLog();
    // One second of frames: enough for a quarter-second blend and the half-second move, and the
    // two play jobs end at once.
    for (int i = 0; i < 100; ++i) {
        faerie.Draw();
        faerie.Update(0.01f);
    }
    EXPECT_TRUE(rec->draws.empty());
    EXPECT_TRUE(faerie.jobs.empty());
    EXPECT_EQ(faerie.mode, Faerie::kHover);
    EXPECT_NEAR(faerie.position.x, 100.0f, 0.01f);
    EXPECT_NEAR(faerie.position.y, 50.0f, 0.01f);
    // FaerieFixture loads the real animations only when Find("Hand") answers null, so the shared
    // map has to be handed on empty.
    faerie.animations = FaerieAnimationMap();
    faerie.presets = FaerieJobPresets();
    faerie.Reset();
}

}  // namespace
}  // namespace fairy_test
