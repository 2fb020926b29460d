// The high-score table: ten rows bouncing in one after another from y 432
// down to 162, "Finish" and "Clear", the level in words, the shared xScale.
#include "tests/info/InfoTestSupport.h"

#include "screens/Highscores.h"

namespace {

using info_test::InfoTest;
using platform::BlendFactor;

class HighscoresTest : public InfoTest {
protected:
    void TearDown() override
    {
        // Shared by every table of the program: set back for the next test.
        Highscores::xScaleSet = false;
        Highscores::xScale = 1.0f;
        InfoTest::TearDown();
    }

    static HighScoreTable Table()
    {
        HighScoreTable table;
        const int levels[kHighScoreLines] = {64, 5, 4, 1, 1, 1, 1, 1, 1, 1};
        for (int i = 0; i < kHighScoreLines; ++i)
            table[size_t(i)] = HighScoreLine{"P" + std::to_string(i), levels[i], 1, 9000 - 100 * i, i};
        return table;
    }

    // Rows drawn (in normal blending at their height) after `seconds`.
    int RowsDrawnAt(float seconds)
    {
        auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
        table->BuildRows(Table());
        table->Update(seconds);
        rec->ClearLog();
        table->Draw();
        int rows = 0;
        for (int i = 0; i < kHighScoreLines; ++i)
            for (const auto& d : rec->draws)
                if (d.state.blendDestination != BlendFactor::One &&
                    std::fabs(WorldY(d) - table->rows[size_t(i)].yCurve.getGlobalFrame(table->rows[size_t(i)].progress)) < 0.01f) {
                    ++rows;
                    break;
                }
        return rows;
    }
};

TEST_F(HighscoresTest, RowIComesInAfterAFifthOfASecondTimesI)
{
    struct Case {
        float seconds;
        int rows;
    };
    for (const Case& c : {Case{0.1f, 1}, Case{0.3f, 2}, Case{0.75f, 4}, Case{1.0f, 6}, Case{1.9f, 10}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(RowsDrawnAt(c.seconds), c.rows);
    }
}

TEST_F(HighscoresTest, StandingRowsAreOpaqueFrom432DownTo162WithoutGlow)
{
    auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
    table->BuildRows(Table());
    // Row 9 starts at 1.8 s and stands at 2.3 s.
    for (int i = 0; i < 25; ++i)
        table->Update(0.1f);
    rec->ClearLog();
    table->Draw();
    for (int i = 0; i < kHighScoreLines; ++i) {
        SCOPED_TRACE(i);
        const float y = float(432 - 30 * i);
        int texts = 0;
        for (const auto& d : rec->draws) {
            if (std::fabs(WorldY(d) - y) > 0.001f)
                continue;
            ++texts;
            EXPECT_EQ(Alpha(d), 255);
        }
        EXPECT_EQ(texts, 4) << "rank, name, level and score";
    }
    for (const auto& d : rec->draws)
        EXPECT_NE(d.state.blendDestination, BlendFactor::One) << "a glow on a standing row";
}

TEST_F(HighscoresTest, ComingRowsGlowAdditivelyOverTheirOwnTexts)
{
    auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
    HighScoreTable scores = Table();
    table->BuildRows(scores);
    table->Update(0.2f);  // row 0 at 0.4 (sin(3.14 x 0.4) x 255), row 1 just starting
    rec->ClearLog();
    table->Draw();
    std::vector<const platform::RecordingDevice::DrawCall*> glow, plain;
    for (const auto& d : rec->draws)
        (d.state.blendDestination == BlendFactor::One ? glow : plain).push_back(&d);
    ASSERT_EQ(glow.size(), 4u) << "the row's four texts again";
    ASSERT_GE(plain.size(), 4u);
    for (const auto* d : glow)
        EXPECT_EQ(Alpha(*d), 242);
    // Each text's frame: the row at 102, scaled about 298 by the row's scale
    // (times 1.01 for the glow); the score centred on 497 in both, so that
    // its glow lies over it and no second number shows beside it.
    const float s = table->rows[0].scaleCurve.getGlobalFrame(0.4f);
    const int width = renderDevice.GetTextWidth("9000", "Windsor_Elongated_25_1");
    EXPECT_NEAR(WorldX(*plain[3]), 102 + 298 + s * (497 - width / 2 - 298), 0.05f);
    EXPECT_NEAR(WorldX(*glow[3]), 102 + 298 + s * 1.01f * (497 - width / 2 - 298), 0.05f);
    // The glow is 1% larger than the score: less than a pixel apart here,
    // never a whole glyph.
    EXPECT_LT(std::fabs(WorldX(*glow[3]) - WorldX(*plain[3])), 5.0f);
    const float xs[3] = {0, 45, 185};
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(WorldX(*glow[k]), 102 + 298 + s * 1.01f * (xs[k] - 298), 0.05f) << k;
}

TEST_F(HighscoresTest, FinishSetsEveryRowInPlaceAndClearEmptiesTheTable)
{
    auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
    table->Draw();
    EXPECT_TRUE(rec->draws.empty()) << "drawn before Start";

    table->BuildRows(Table());
    table->Update(0.1f);
    table->AcceptMessage(Message("Finish"));
    rec->ClearLog();
    table->Draw();
    // Rank, name and level from x 102, 147 and 287 of each standing row.
    int placed = 0;
    for (const auto& d : rec->draws) {
        EXPECT_EQ(Alpha(d), 255);
        EXPECT_NE(d.state.blendDestination, BlendFactor::One);
        placed += WorldX(d) == 102 || WorldX(d) == 147 || WorldX(d) == 287;
    }
    EXPECT_EQ(placed, 3 * kHighScoreLines);

    table->AcceptMessage(Message("Clear"));
    rec->ClearLog();
    table->Update(1);
    table->Draw();
    EXPECT_TRUE(rec->draws.empty()) << "drawn after Clear";
}

TEST_F(HighscoresTest, WidgetAlphaZeroHidesTheRows)
{
    auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
    table->BuildRows(Table());
    table->AcceptMessage(Message("Finish"));
    table->colour.a = 0;
    rec->ClearLog();
    table->Draw();
    ASSERT_FALSE(rec->draws.empty());
    for (const auto& d : rec->draws)
        EXPECT_EQ(Alpha(d), 0);
}

TEST_F(HighscoresTest, LevelsAreNamedByTheirGroupOfFour)
{
    auto table = Make<Highscores>("<Highscores name=\"Table\"/>");
    table->BuildRows(Table());
    ASSERT_EQ(table->rows.size(), size_t(kHighScoreLines));
    EXPECT_EQ(table->rows[0].levelText, "Undine - Level 64");
    EXPECT_EQ(table->rows[1].levelText, "Hills - Level 5");
    EXPECT_EQ(table->rows[2].levelText, "Meadow - Level 4");
    EXPECT_EQ(table->rows[3].levelText, "Meadow - Level 1");
    EXPECT_EQ(table->rows[0].rank, "1");
    EXPECT_EQ(table->rows[9].rank, "10");
    EXPECT_EQ(table->rows[0].playerName, "P0");
    EXPECT_EQ(table->rows[0].score, "9000");
    // A group without a name: the text is left out, the level stays.
    EXPECT_EQ(Highscores::LevelText(80), " - Level 80");
}

TEST_F(HighscoresTest, XScaleOfOneTableNarrowsEveryTable)
{
    auto plain = Make<Highscores>("<Highscores name=\"Plain\"/>");
    EXPECT_FALSE(Highscores::xScaleSet);
    auto narrow = Make<Highscores>("<Highscores name=\"Narrow\" xScale=\"0.5\"/>");
    EXPECT_TRUE(Highscores::xScaleSet);
    EXPECT_FLOAT_EQ(Highscores::xScale, 0.5f);

    // The table built before it draws narrowed too.
    plain->BuildRows(Table());
    plain->AcceptMessage(Message("Finish"));
    rec->ClearLog();
    plain->Draw();
    ASSERT_FALSE(rec->draws.empty());
    for (const auto& d : rec->draws)
        EXPECT_FLOAT_EQ(WorldScale(d), 0.5f);
}

}  // namespace
