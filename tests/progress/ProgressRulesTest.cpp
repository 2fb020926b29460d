// Level numbering, the per-level tables, difficulty and music.
#include "ProgressTestSupport.h"

#include <cmath>

#include "progress/GameInfo.h"
#include "progress/ProgressRules.h"

namespace {

// The level and music maps are written over the installed ones, so the expected values depend on
// the tables here and not on the game's own data. All files must be in place before info_ loads
// them.
class Rules : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        InstallGameData();
        // Number 0 comes twice and the later entry wins, giving "Again" and 8 seconds. Number 63
        // is the last one the table takes; the entry for 64 is ignored.
        WriteAll(game_ / "LevelMap.xml",
                 "<Map>"
                 "<Level number=\"0\" levelName=\"First\" addBonusK1=\"1.5\" maybeMoveHintTime=\"7\"/>"
                 "<Level number=\"20\" levelName=\"Twenty\" addBonusK0=\"0.5\"/>"
                 "<Level number=\"63\" levelName=\"Last\" maybeMoveHintTime=\"3\"/>"
                 "<Level number=\"64\" levelName=\"Beyond\"/>"
                 "<Level levelName=\"NoNumber\"/>"
                 "<Level number=\"0\" levelName=\"Again\" addBonusK1=\"2\" maybeMoveHintTime=\"8\"/>"
                 "</Map>");
        // Sixteen tracks, one for each group of five levels, so the digits in a track's name equal
        // its group.
        WriteAll(game_ / "MusicMap.xml",
                 "<M><MusicTrackMap><Track name=\"T0\"/><Track name=\"T1\"/><Track name=\"T2\"/><Track name=\"T3\"/>"
                 "<Track name=\"T4\"/><Track name=\"T5\"/><Track name=\"T6\"/><Track name=\"T7\"/><Track name=\"T8\"/>"
                 "<Track name=\"T9\"/><Track name=\"T10\"/><Track name=\"T11\"/><Track name=\"T12\"/>"
                 "<Track name=\"T13\"/><Track name=\"T14\"/><Track name=\"T15\"/></MusicTrackMap></M>");
        WriteAll(PlayerFile(), Fixture("current.xml"));  // AddBonusK0 = 2, the others missing (0)
        info_.Load();
    }
    GameInfo info_;
};

// A book spans 20 levels and a group 5, the last of which is the bonus level. The match number
// leaves out the bonus levels: 24 - 24/5 = 20, and 25 - 25/5 = 20 too, so a bonus level shares its
// number with the level after it. Division rounds toward zero, which puts -6 in book 0 and group
// -1.
TEST_F(Rules, LevelNumbersMapOntoTheTablesAndAnswerDefaultsOutsideThem)
{
    struct Case {
        int level;
        int book, group;
        bool bonus;
        int match;
        const char* name;
        float hintTime;
        float charge0;  // base 2 x level factor of bonus 0
        const char* track;
    } cases[] = {
        {0, 0, 0, false, 0, "Again", 8.0f, 2.0f, "T0"},
        {4, 0, 0, true, 4, "", 10.0f, 2.0f, "T0"},
        {24, 1, 4, true, 20, "Twenty", 10.0f, 1.0f, "T4"},
        {25, 1, 5, false, 20, "Twenty", 10.0f, 1.0f, "T5"},
        {79, 3, 15, true, 64, "", 10.0f, 2.0f, "T15"},  // 64 is past the table
        {78, 3, 15, false, 63, "Last", 3.0f, 2.0f, "T15"},
        {80, 4, 16, false, 64, "", 10.0f, 2.0f, ""},
        {-6, -0, -1, false, -5, "", 10.0f, 2.0f, ""},
        {1000000, 50000, 200000, false, 800000, "", 10.0f, 2.0f, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookOfLevel(c.level), c.book) << c.level;
        EXPECT_EQ(GroupOfLevel(c.level), c.group) << c.level;
        EXPECT_EQ(IsBonusLevel(c.level), c.bonus) << c.level;
        EXPECT_EQ(MatchLevelNumber(c.level), c.match) << c.level;
        // The name is looked up by match number, while the hint time and the bonus charge take the
        // game level and map it themselves. Passing them c.match would map twice.
        EXPECT_EQ(info_.GetLevelName(c.match), c.name) << c.level;
        EXPECT_FLOAT_EQ(info_.GetMaybeMoveHintTime(c.level), c.hintTime) << c.level;
        // Level 24 maps to entry 20, whose factor 0.5 turns the base of 2 into 1. An entry without
        // the factor counts as 1, which leaves 2.
        EXPECT_FLOAT_EQ(info_.GetBonusCharge(0, c.level), c.charge0) << c.level;
        info_.setLevel(c.level);
        // The track is chosen from the active player's level, so the level is set first. For a
        // group without a track the name becomes empty instead of keeping the previous one.
        info_.FadeInGameTrack();
        EXPECT_EQ(info_.CurrentTrack(), c.track) << c.level;
    }
    EXPECT_FLOAT_EQ(info_.GetBonusCharge(1, 0), 0.0f);  // base factor missing from the settings
    EXPECT_FLOAT_EQ(info_.GetBonusCharge(4, 0), 0.0f);
    EXPECT_FLOAT_EQ(info_.GetBonusCharge(-1, 0), 0.0f);
}

TEST_F(Rules, HiddenObjectLevelsAndBooksFollowTheLevel)
{
    struct Case {
        int level, completed;
        bool due;
    } cases[] = {{80, 4, false}, {20, 1, true}, {20, 0, false}, {20, 2, false}, {0, 0, true}, {21, 1, false}, {60, 3, true}};
    // A hidden-object level is due on the first level of a book when the number completed equals
    // the book's number: level 20 opens book 1 and needs exactly 1. Level 80 lies past the four
    // books, so nothing is due there.
    for (const Case& c : cases) {
        info_.setLevel(c.level);
        info_.ActivePlayer()->variables.setInt("CompleteISpyLevels", c.completed);
        EXPECT_EQ(info_.NeedStartISpyLevel(), c.due) << c.level << "/" << c.completed;
    }
    // Continues from the last row, which left 3 completed, so the order of the rows matters.
    info_.CompleteISpyLevel();
    EXPECT_EQ(info_.getCompletedISpyLevels(), 4);
    EXPECT_EQ(info_.getSavedInfo(), 2);

    // Level 45 is in book 2, so the books up to Book3 are listed. Level 44 is a bonus level and
    // gets one more group at the front. Past the last book the list stops at Book4.
    EXPECT_EQ(BooksAndBonusGroups(45), (std::vector<std::string>{"BooksLayerRes", "Book1", "Book2", "Book3"}));
    EXPECT_EQ(BooksAndBonusGroups(44),
              (std::vector<std::string>{"BonusLevelRes", "BooksLayerRes", "Book1", "Book2", "Book3"}));
    EXPECT_EQ(BooksAndBonusGroups(79).back(), "Book4");
    EXPECT_EQ(BooksAndBonusGroups(120).back(), "Book4");
}

TEST_F(Rules, DifficultyAdaptsWithinTheBookLimits)
{
    // The sample file: K 0.9, small 0.5, big 1, game over 1; book 0 limits 40/60/80/95 %, book 1 45/65/82/95 %.
    struct Case {
        int level;
        float x;
        float before, after;
    } cases[] = {
        {9, 0.1f, 0.0f, 0.0f},    // the first ten levels do not adapt
        {10, 0.1f, 0.0f, 1.0f},   // fast: + big
        {10, 0.5f, 0.0f, 0.5f},   // + small
        {10, 0.7f, 0.0f, 0.0f},   // unchanged
        {10, 0.9f, 0.0f, -0.5f},  // - small
        {10, 1.0f, 0.0f, -1.0f},  // 1.0 is not a loss: it falls into the limits
        {10, 2.0f, 3.0f, 2.0f},   // lost: - game over
        {10, 0.4f, 0.0f, 0.5f},   // limits are strict
        {25, 0.44f, 0.0f, 1.0f},  // book 1 has its own limits
        {85, 0.1f, 0.0f, -1.0f},  // past the books: the limits are 0
    };
    // In book 0, x = 0.5 lies between 0.4 and 0.6 and adds the small step. For level 25 the first
    // limit is 0.45, so 0.44 still earns the big step, which book 0 would not give. The step is
    // applied to the stored difficulty, so each row sets that first.
    for (const Case& c : cases) {
        info_.setLevel(c.level);
        info_.ActivePlayer()->variables.setFloat("DifficultyLevel", c.before);
        info_.AdaptDifficulty(c.x);
        EXPECT_FLOAT_EQ(info_.ActivePlayer()->variables.getFloat("DifficultyLevel"), c.after)
            << "level " << c.level << ", x " << c.x;
    }

    // The factor is K raised to the whole part of the difficulty: 2.5 gives 0.9 squared, 0.81. The
    // fraction is cut toward zero, so -1.7 gives 1/0.9 and not 1/0.81. A huge difficulty must end
    // at 0 and not overflow on the way to an integer.
    struct FactorCase {
        float difficulty, factor;
    } factors[] = {{0.0f, 1.0f}, {0.9f, 1.0f}, {2.5f, 0.81f}, {-1.7f, 1.0f / 0.9f}, {-2.0f, 1.0f / 0.81f},
                   {1e30f, 0.0f}};
    for (const FactorCase& f : factors) {
        info_.ActivePlayer()->variables.setFloat("DifficultyLevel", f.difficulty);
        EXPECT_NEAR(info_.getDifficultyFactor(), f.factor, 1e-5) << f.difficulty;
    }
}

TEST_F(Rules, BrokenDataFilesLeaveTheDefaults)
{
    WriteAll(game_ / "LevelMap.xml", "<Map><Level number=\"2\" levelName=\"x\"");
    WriteAll(game_ / "DifficultySettings.xml", "");
    fs::remove(game_ / "MusicMap.xml");
    // A fresh object is needed, as info_ has already loaded the good tables. The three files fail
    // in different ways: cut off, empty and absent.
    GameInfo info;
    info.Load();
    EXPECT_EQ(info.GetLevelName(2), "");
    EXPECT_FLOAT_EQ(info.GetMaybeMoveHintTime(2), 10.0f);
    // The base of 2 comes from the player file, and the lost level table counts as factor 1.
    EXPECT_FLOAT_EQ(info.GetBonusCharge(0, 2), 2.0f);
    EXPECT_FLOAT_EQ(info.Difficulty().K, 0.0f);
    EXPECT_FLOAT_EQ(info.getDifficultyFactor(), 1.0f);
    info.FadeInGameTrack();
    EXPECT_EQ(info.CurrentTrack(), "");
    EXPECT_TRUE(info.isPlayerExist("Anna")) << "the player's data does not depend on them";
}

}  // namespace
