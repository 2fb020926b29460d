// The animation file: reading, duplicates, failed lookups, and saving the
// map atomically without the empty entries that failed lookups leave (an
// animation without poses that was read or set is kept).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FairyTestSupport.h"
#include "fairy/FaerieAnimation.h"

namespace fairy_test {
namespace {

using AnimationFile = FairyTest;

// Loads small hand-written animation files through FaerieAnimationMap or FaerieAnimation::ReadFile
// and checks what was read, or what a save puts back on disk. Find and Get part ways on an absent
// name: Find answers null, while Get reports it and leaves an empty entry that Save has to drop.
// Where a save succeeds, the file is loaded again into a second map, so that writer and reader are
// checked against each other. What the player would be told is gathered in boxes, and the log is
// read with LogText.
TEST_F(AnimationFile, AbsentValuesTakeTheirDefaults)
{
    FaerieAnimationMap map;
    // The root may have any name: the Animation elements under it are what counts.
    ASSERT_TRUE(map.Load(Write("a.xml",
                               "<Anything><Animation name='Bare'><Pose><bone name='Head'/></Pose>"
                               "<Pose xOffset='2.5' yOffset='-1'><bone name='Head' angle='12.5' param='2'/></Pose>"
                               "</Animation></Anything>")));
    const FaerieAnimation* bare = map.Find("Bare");
    ASSERT_NE(bare, nullptr);
    // An absent length reads as 1, unlike the 0 in the empty entry that a failed Get leaves.
    EXPECT_EQ(bare->length, 1.0f);
    ASSERT_EQ(bare->poses.size(), 2u);
    EXPECT_EQ(bare->poses[0].xOffset, 0.0f);
    EXPECT_EQ(bare->poses[0].yOffset, 0.0f);
    EXPECT_EQ(bare->poses[0].keys[0].angle, 0.0f);
    EXPECT_EQ(bare->poses[0].keys[0].param, 0);
    EXPECT_EQ(bare->poses[1].xOffset, 2.5f);
    EXPECT_EQ(bare->poses[1].keys[0].angle, 12.5f);
    EXPECT_EQ(bare->poses[1].keys[0].param, 2);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(AnimationFile, ALaterAnimationOfTheSameNameWinsAfterOneError)
{
    FaerieAnimationMap map;
    ASSERT_TRUE(map.Load(Write("a.xml",
                               "<Animations><Animation name='Wave' length='2'><Pose/></Animation>"
                               "<Animation name='Wave' length='3'><Pose/><Pose/></Animation>"
                               "<Animation name='Sway'/><Animation name='Sway'/></Animations>")));
    // One box for the file; the next repeated name is only logged.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("Две анимации фейки с именем Wave"), std::string::npos);
    EXPECT_NE(LogText().find("Sway"), std::string::npos);
    // The second Wave replaces the first one whole; merged poses would count 1 + 2 = 3.
    EXPECT_EQ(map.Find("Wave")->length, 3.0f);
    EXPECT_EQ(map.Find("Wave")->poses.size(), 2u);
}

TEST_F(AnimationFile, AMissingNameIsReportedOnceAndLeavesAnEmptyEntry)
{
    FaerieAnimationMap map;
    FaerieAnimation& missing = map.Get("IdleHop");
    EXPECT_TRUE(missing.poses.empty());
    EXPECT_EQ(missing.length, 0.0f);
    // One miss makes two boxes, the first in English and the second in Russian.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "|Faerie animation not found: IdleHop");
    EXPECT_NE(boxes[1].find("Не найдена анимация фейки: IdleHop"), std::string::npos);
    // The entry left by the first call is found now, so the count stays at 2.
    map.Get("IdleHop");
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_NE(LogText().find("Не найдена анимация фейки: IdleHop"), std::string::npos);
}

TEST_F(AnimationFile, SavedMapReadsBackTheSameAndSkipsEntriesOfFailedLookups)
{
    FaerieAnimationMap map;
    FaerieAnimation wave;
    // 0.75 and -3.25 are exact in binary and in few digits, so they are compared for equality
    // below; a third and 12.345678 are shortened in the file and need a tolerance.
    wave.length = 0.75f;
    FaeriePose pose;
    pose.xOffset = -3.25f;
    pose.yOffset = 1.0f / 3.0f;
    pose.keys = {{"Head", 12.345678f, 1}, {"Wand", -170.0f, 2}};
    wave.poses = {pose, pose};
    map.Set("Wave", wave);
    // The two spaces in a row must survive both writing and reading.
    map.Set("001 Siting  02", wave);
    map.Get("Missing");           // a failed lookup leaves an empty entry
    map.Set("", wave);            // and nobody can ask for an unnamed one
    // It has no poses, just like the entry for Missing, yet it must be kept, so a lack of poses
    // alone cannot decide what Save skips.
    map.Set("NoPoses", FaerieAnimation());
    const std::string path = (scratch / "animations.xml").string();
    // The temporary stream closes at the end of this statement, so the old text is on disk before
    // Save replaces it.
    std::ofstream(path) << "old contents";
    ASSERT_TRUE(map.Save(path));

    FaerieAnimationMap back;
    ASSERT_TRUE(back.Load(path));
    // Five names went in; Missing and the unnamed one are dropped.
    ASSERT_EQ(back.Entries().size(), 3u);
    ASSERT_NE(back.Find("NoPoses"), nullptr);
    EXPECT_TRUE(back.Find("NoPoses")->poses.empty());
    EXPECT_EQ(back.Find("Missing"), nullptr);
    for (const char* name : {"Wave", "001 Siting  02"}) {
        const FaerieAnimation* a = back.Find(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->length, 0.75f);
        ASSERT_EQ(a->poses.size(), 2u);
        EXPECT_EQ(a->poses[1].xOffset, -3.25f);
        EXPECT_NEAR(a->poses[1].yOffset, 0.333333f, 1e-6);
        ASSERT_EQ(a->poses[1].keys.size(), 2u);
        EXPECT_EQ(a->poses[1].keys[0].name, "Head");
        EXPECT_NEAR(a->poses[1].keys[0].angle, 12.3457f, 1e-4);  // six significant digits
        EXPECT_EQ(a->poses[1].keys[1].param, 2);
    }
    // Written as length, then name; the whole file replaced, nothing left beside it.
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<Animations>"), std::string::npos);
    EXPECT_NE(text.find("<Animation length=\"0.75\" name=\"001 Siting  02\">"), std::string::npos);
    EXPECT_EQ(text.find("old contents"), std::string::npos);
    int files = 0;
    // Whatever is not the log adds 1, so a leftover temporary file would make the sum 2.
    for (const auto& entry : std::filesystem::directory_iterator(scratch))
        files += entry.path().filename() != "log.htm";
    EXPECT_EQ(files, 1);
}

TEST_F(AnimationFile, AnAnimationReadWithoutPosesOutlivesTheNextSave)
{
    FaerieAnimationMap map;
    ASSERT_TRUE(map.Load(Write("animations.xml",
                               "<Animations><Animation name='Rest' length='2'/>"
                               "<Animation name='Wave'><Pose/></Animation></Animations>")));
    map.Get("Rest");  // found: nothing to report
    EXPECT_TRUE(boxes.empty());
    const std::string path = (scratch / "animations.xml").string();
    ASSERT_TRUE(map.Save(path));
    std::ifstream in(path);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No poses means no child elements, so the tag closes itself.
    EXPECT_NE(text.find("<Animation length=\"2\" name=\"Rest\" />"), std::string::npos) << text;

    FaerieAnimationMap back;
    ASSERT_TRUE(back.Load(path));
    ASSERT_NE(back.Find("Rest"), nullptr);
    EXPECT_EQ(back.Find("Rest")->length, 2.0f);
    EXPECT_TRUE(back.Find("Rest")->poses.empty());
    ASSERT_NE(back.Find("Wave"), nullptr);
    EXPECT_EQ(back.Find("Wave")->poses.size(), 1u);
}

TEST_F(AnimationFile, AFailedSaveIsReportedAndKeepsNothingHalfWritten)
{
    FaerieAnimationMap map;
    FaerieAnimation a;
    a.poses.resize(1);
    map.Set("Wave", a);
    // The parent folder does not exist, so no file can be created there.
    const std::string path = (scratch / "no such folder" / "animations.xml").string();
    EXPECT_FALSE(map.Save(path));
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path), std::string::npos);
}

TEST_F(AnimationFile, TheFlightWheelIsReadFromTheRootElement)
{
    FaerieAnimation wheel;
    // The root is itself the animation here, not a container as it is for the map's Load.
    ASSERT_TRUE(wheel.ReadFile(Write("w.xml", "<Animation name='ignored' length='2'><Pose/><Pose/><Pose/></Animation>")));
    EXPECT_EQ(wheel.length, 2.0f);
    EXPECT_EQ(wheel.poses.size(), 3u);
}

}  // namespace
}  // namespace fairy_test
