// Counters of the player file at the end of the int range: the next
// high-score id and the player's counts that play makes grow.
#include "ProgressTestSupport.h"

#include <climits>

#include "foundation/Log.h"
#include "progress/GameInfo.h"

namespace {

class CountersInRange : public ProgressTest {
protected:
    void SetUp() override
    {
        ProgressTest::SetUp();
        InstallGameData();
        gameLog.WriteLogHeader((game_ / "log.htm").string(), true);
    }
    void TearDown() override
    {
        gameLog.WriteLogHeader("", false);
        ProgressTest::TearDown();
    }
    void Load(const std::string& firstFreeId)
    {
        std::string text = ReadAll(game_ / "GameInfo.xml");
        const std::string setting = "name=\"FirstFreeHighScoresID\" type=\"int\" value=\"10\"";
        const size_t at = text.find(setting);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, setting.size(), "name=\"FirstFreeHighScoresID\" type=\"int\" value=\"" + firstFreeId + "\"");
        WriteAll(game_ / "GameInfo.xml", text);
        MigratePlayerFile();
        info_.Load();
    }
    GameInfo info_;
};

// The ids of the ten lines of the sample table are 0 to 9: the first free
// ones are 10 and 11, and the counter cannot move past its end.
TEST_F(CountersInRange, ANewPlayerAtTheLastHighScoreIdTakesAFreeOneWithALine)
{
    Load("2147483647");
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    EXPECT_EQ(info_.ActivePlayer()->highScoreId, 10);
    ASSERT_TRUE(info_.AddNewPlayer("Anna"));
    EXPECT_EQ(info_.ActivePlayer()->highScoreId, 11);
    EXPECT_EQ(info_.getIntSetting("FirstFreeHighScoresID"), INT_MAX);
    EXPECT_NE(ReadAll(game_ / "log.htm").find("FirstFreeHighScoresID=2147483647"), std::string::npos);
}

TEST_F(CountersInRange, LevelAndHiddenObjectCountsStayAtTheEndOfTheRange)
{
    Load("10");
    ASSERT_TRUE(info_.AddNewPlayer("Kate"));
    info_.setLevel(INT_MAX);
    info_.IncLevel();
    EXPECT_EQ(info_.getLevel(), INT_MAX);
    info_.ActivePlayer()->variables.setInt("CompleteISpyLevels", INT_MAX);
    info_.CompleteISpyLevel();
    EXPECT_EQ(info_.getCompletedISpyLevels(), INT_MAX);
}

}  // namespace
