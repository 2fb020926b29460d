// A removed chain square by square with its score, broken ice and earth,
// and the columns closed up and refilled.
#include <algorithm>

#include "FieldFixture.h"

namespace {

using namespace field_test;

// Tests of this fixture start a level, give its squares known chips and then step the kernel by
// hand. That lets them check the state after each removed square.
class Removal : public FieldFixture {
protected:
    // The rows are given from the top down, so the last string is row 0. A digit stands for the
    // earth level, plus 4 for ice: 3 is earth of level 3, 4 is ice alone and 7 is ice over earth
    // of level 3.
    void StartColumns(const std::vector<std::string>& lines, const std::string& extra = "")
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.extra = extra;
        // The receiver (a fixed square) in the top right corner, out of the way.
        const int x = int(lines[0].size()) - 1, y = int(lines.size()) - 1;
        plan.receiver = "<Rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
                        "\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
        Start(plan);
        // Fixed limits keep the tiers known to the tests: three chips stay below the first limit,
        // nine reach the second.
        field->longChain1 = 6;
        field->longChain2 = 9;
        field->longChain3 = 12;
    }
    // Queued work runs at once instead of waiting for the next update. Without the flag there is
    // nothing to run and the call does nothing.
    void Flush()
    {
        if (kernel.pendingFlag)
            kernel.FlushPending();
    }
    // Counts by substring, so an entry with a longer name that contains the word counts too.
    int Boxes(const std::string& word) const
    {
        return int(std::count_if(boxes.begin(), boxes.end(),
                                 [&](const std::string& b) { return b.find(word) != std::string::npos; }));
    }
    // Both ends are included and the squares run from left to right, the order in which the chain
    // is removed.
    Chain Row(int row, int from, int to)
    {
        Chain c;
        for (int x = from; x <= to; ++x)
            c.emplace_back(x, row);
        return c;
    }
};

TEST_F(Removal, AChainOfThreeGoesOneSquareAFrameAndScoresFiveASquare)
{
    StartColumns({"00000", "00000", "00000", "e0000"});
    SetChips({"22222", "22222", "44422", "33333"});
    // The score checks are relative to this value, so the player need not start at 0.
    const int before = field->totalScore;
    field->ApplyChain(Row(1, 0, 2));
    ASSERT_EQ(ControllersNamed("SequenceDestroyer"), 1);
    Flush();  // its first update removes the first square at once
    EXPECT_EQ(At(0, 1).chipKind, 2) << "the column closed up at once";
    EXPECT_EQ(ControllersNamed("ChipRemover"), 1);
    EXPECT_EQ(field->levelScore, 5);
    // Each update takes one more square at 5 points: 5 after the flush, then 10, then 15.
    kernel.Update(0.05f);
    EXPECT_EQ(field->levelScore, 10);
    kernel.Update(0.05f);
    EXPECT_EQ(field->levelScore, 15);
    EXPECT_EQ(field->totalScore, before + 15);
    EXPECT_EQ(gameInfo.getScore(), before + 15);
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 0);
    // The last square is already gone. It takes one more update, and a flush of what that queued,
    // before the score text exists.
    kernel.Update(0.02f);
    Flush();
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 1) << "the score text rises once the chain is used up";
    EXPECT_EQ(ControllersNamed("ChipExplodeRemover"), 0);
}

TEST_F(Removal, ALongChainLeavesTheChipsNearItsEndToTheExplosion)
{
    StartColumns({"0000000000", "0000000000", "0000000000", "e000000000"});
    SetChips({"2222222222", "2222222222", "4444444442", "3333333333"});
    field->ApplyChain(Row(1, 0, 8));  // nine chips: tier 2
    // Twenty updates are more than nine squares need at one a frame. The flush comes first so that
    // controllers queued in one round take part in its update.
    for (int i = 0; i < 20; ++i) {
        Flush();
        kernel.Update(0.05f);
    }
    // Nine squares at 5 points make 45, and the second tier adds 50, so 95 in all.
    EXPECT_EQ(field->levelScore, 9 * 5 + 50);
    EXPECT_GT(ControllersNamed("ChipExplodeRemover"), 0);
}

TEST_F(Removal, AnIcedChainSquareLosesItsIceAndKeepsItsChip)
{
    StartColumns({"00000", "00000", "40000", "e0000"});
    SetChips({"22222", "22222", "44422", "33333"});
    field->ApplyChain(Row(1, 0, 2));
    Flush();
    EXPECT_EQ(At(0, 1).chipKind, 4);
    EXPECT_TRUE(At(0, 1).iceBreaking);
    EXPECT_FALSE(At(0, 2).falling) << "no refill of the iced column";
}

TEST_F(Removal, AColumnWithTwoChainSquaresIsRefilledOnceAfterTheSecond)
{
    StartColumns({"00000", "00000", "00000", "e0000"});
    SetChips({"22222", "42222", "42222", "43333"});
    Chain c;
    c.emplace_back(0, 0);
    c.emplace_back(0, 1);
    c.emplace_back(0, 2);
    // The chain names squares by position. Closing the column after the first removal would move
    // chips within squares that are still to be removed, so the hole at the bottom has to wait for
    // all three.
    field->ApplyChain(c);
    Flush();
    EXPECT_EQ(At(0, 0).chipKind, kNoChip) << "a hole until the column's last chain square is gone";
    kernel.Update(0.05f);
    kernel.Update(0.05f);
    EXPECT_EQ(At(0, 0).chipKind, 2) << "the chip above fell to the bottom";
    EXPECT_GE(At(0, 1).chipKind, 0);
}

TEST_F(Removal, TwoQuickHitsTakeTwoEarthLevelsAndIceProtectsTheEarthOnce)
{
    StartColumns({"00300", "00700", "e0000"});
    field->clearEarthSoundTime = 1;
    field->BreakSquare(2, 2, 0, true);
    field->BreakSquare(2, 2, 0, true);
    EXPECT_EQ(At(2, 2).earthLevel, 2) << "the second hit during the animation takes a level at once";
    // The first hit's animation ends within this time and takes its own level: 3 fell to 2 at the
    // second hit and falls to 1 here.
    Run(0.6f);
    EXPECT_EQ(At(2, 2).earthLevel, 1);
    field->BreakSquare(2, 1, 0, true);
    EXPECT_TRUE(At(2, 1).iceBreaking);
    EXPECT_EQ(At(2, 1).earthLevel, 3);
    field->BreakSquare(2, 1, 0, true);
    EXPECT_TRUE(At(2, 1).earthClearing) << "while the ice breaks, a hit goes to the earth";
    Run(0.6f);
    EXPECT_EQ(At(2, 1).ice, 0);
    EXPECT_EQ(At(2, 1).earthLevel, 2);
}

TEST_F(Removal, TenSquaresBrokenInOneFramePlayClearEarthOnce)
{
    StartColumns({"1111111111", "e000000000"});
    boxes.clear();
    // With the time at 1 the first square plays the sound, and the other nine in the same frame
    // stay silent.
    field->clearEarthSoundTime = 1;
    for (int c = 0; c < 10; ++c)
        field->BreakSquare(c, 1, 0, true);
    EXPECT_EQ(Boxes("ClearEarth"), 1);
}

TEST_F(Removal, ExplosionsAtTheFieldsCornersStayInsideTheGrid)
{
    StartColumns({"00", "e0"});
    // The level has just 2 x 2 squares, so most of these centres lie outside it: 199 is the last
    // index of a 200-square side, and (-5, 300) is off the grid on both axes.
    for (auto [c, r] : {std::pair{0, 0}, {1, 1}, {199, 199}, {0, 199}, {199, 0}, {-5, 300}})
        field->ExplodeAt(c, r, 3, true, "BombExplode3", "BombBoom3");
    Run(0.1f);
    SUCCEED() << "no read outside the 202 x 202 grid (the sanitizer would stop here)";
}

// Shares the helpers of Removal, but its tests call RefillColumn or a Square directly instead of
// applying a chain.
class Refill : public Removal {};

TEST_F(Refill, NewChipsComeFromTheIcedChipAndFadeIn)
{
    StartColumns({"00", "40", "00", "e0"});
    SetChips({"22", "33", "22", "22"});
    At(0, 0).chipKind = kNoChip;  // a gap below the iced chip at (0, 2)
    field->RefillColumn(0, true, 0);
    EXPECT_EQ(At(0, 2).chipKind, 3) << "the iced chip stays";
    EXPECT_EQ(At(0, 0).chipKind, 2) << "the chip between fell into the gap";
    // A square is 44 pixels high, so a chip that drops one row starts with an offset of 44.
    EXPECT_FLOAT_EQ(At(0, 0).fallOffsetY, 44.0f);
    EXPECT_GE(At(0, 1).chipKind, 0);
    EXPECT_EQ(At(0, 1).alpha, 0) << "a new chip fades in";
    EXPECT_FLOAT_EQ(At(0, 1).fallOffsetY, 44.0f) << "entered at the iced chip's square";
    EXPECT_TRUE(At(0, 1).falling);
}

TEST_F(Refill, ChipsNeverPassABonusSquare)
{
    // In column 0 the bonus square is at row 2. The gap at row 0 takes the chip of row 1, and row
    // 1 gets the new one.
    StartColumns({"00", "00", "B0", "00", "e0"});
    SetChips({"22", "33", ".2", "22", "22"});
    At(0, 0).chipKind = kNoChip;
    field->RefillColumn(0, true, 0);
    EXPECT_EQ(At(0, 4).chipKind, 2);
    EXPECT_EQ(At(0, 3).chipKind, 3) << "the chips above the bonus square stay";
    EXPECT_EQ(At(0, 0).chipKind, 2);
    EXPECT_EQ(At(0, 1).alpha, 0) << "a new chip from the bonus square";
    EXPECT_FLOAT_EQ(At(0, 1).fallOffsetY, 44.0f);
}

TEST_F(Refill, DebrisNeverPassesTheColumnsLimit)
{
    StartColumns({"00", "00", "00", "00", "e0"}, "<Musor><Column max=\"0\"/><Column max=\"2\"/></Musor>");
    // Column 1 starts at its limit of 2 and column 0 has a limit of 0, so neither may get debris.
    // Emptying the squares by hand below does not lower this count.
    field->debrisCount[1] = 2;
    for (int round = 0; round < 200; ++round) {
        for (int r = 0; r < 5; ++r) {
            At(0, r).chipKind = kNoChip;
            At(1, r).chipKind = kNoChip;
        }
        field->RefillColumn(0, false, 0);
        field->RefillColumn(1, false, 0);
        for (int r = 0; r < 5; ++r) {
            ASSERT_NE(At(0, r).chipKind, kDebrisChip);
            ASSERT_NE(At(1, r).chipKind, kDebrisChip);
        }
    }
}

TEST_F(Refill, AColumnBelowItsLimitGetsDebrisAboutOnceInFive)
{
    StartColumns({"0", "0", "0", "0", "0", "0", "0", "0", "0", "e"}, "<Musor><Column max=\"100000\"/></Musor>");
    int debris = 0, total = 0;
    for (int round = 0; round < 300; ++round) {
        for (int r = 0; r < 10; ++r)
            At(0, r).chipKind = kNoChip;
        // The emptied column holds no debris any more: it stays below its
        // limit (a limit is at most the 200 squares of a column).
        field->debrisCount[0] = 0;
        field->RefillColumn(0, false, 0);
        for (int r = 0; r < 10; ++r, ++total)
            debris += At(0, r).chipKind == kDebrisChip;
    }
    // The 300 rounds of 10 squares give 3000 samples. Chance alone moves a share of 0.2 by about
    // 0.007, so a tolerance of 0.04 leaves ample room.
    EXPECT_NEAR(double(debris) / total, 0.2, 0.04);
}

TEST_F(Refill, ADelayedChipNeitherFallsNorFadesAndAHeldOneWaits)
{
    Square s(0, 3);
    s.alpha = 0;
    s.alphaValue = 0;
    s.targetAlpha = 255;
    s.fallOffsetY = 44;
    // The delay goes from 0.5 to 0.4 in the first update, stays there while the chip is held, and
    // is used up by the later step of 0.4. The last 0.1 then moves and fades the chip.
    s.StartFall(0.5f);
    s.Update(0.1f, nullptr);
    EXPECT_FLOAT_EQ(s.fallOffsetY, 44.0f);
    EXPECT_EQ(s.alpha, 0);
    s.fallBlocked = 1;
    s.Update(1.0f, nullptr);
    EXPECT_FLOAT_EQ(s.fallDelay, 0.4f) << "a held chip's delay does not count down";
    s.fallBlocked = 0;
    s.Update(0.4f, nullptr);
    s.Update(0.1f, nullptr);
    EXPECT_LT(s.fallOffsetY, 44.0f);
    EXPECT_GT(s.alpha, 0);
}

TEST_F(Refill, TwoChipsLandingTogetherKnockOnce)
{
    StartColumns({"00", "e0"});
    // Drops what was recorded while the level started, so that the count covers the two landings
    // alone.
    boxes.clear();
    for (Square* s : {&At(0, 1), &At(1, 1)}) {
        s->fallOffsetY = 1;
        s->StartFall(0);
    }
    // Both squares are given this same timer, which is how the second landing can tell that a
    // knock has just been played.
    field->knockTimer = 1;
    for (Square* s : {&At(0, 1), &At(1, 1)})
        s->Update(0.1f, &field->knockTimer);
    EXPECT_EQ(Boxes("ChipKnock"), 1);
}

TEST_F(Refill, AFullColumnStaysAsItIs)
{
    StartColumns({"00", "00", "e0"});
    SetChips({"23", "32", "23"});
    field->RefillColumn(0, true, 0);
    EXPECT_EQ(At(0, 2).chipKind, 2);
    EXPECT_EQ(At(0, 1).chipKind, 3);
    EXPECT_EQ(At(0, 0).chipKind, 2);
    // A column without a gap must not start a fall either, even one that would end with the same
    // chips.
    EXPECT_FALSE(At(0, 0).falling);
}

}  // namespace
