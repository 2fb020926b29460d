// Chains built with the mouse: dragged, clicked, cut back, corrected at a
// corner; what never joins; and the removal that a released chain starts.
#include "FieldFixture.h"

#include "engine/Input.h"

namespace {

using namespace field_test;

class ChainInput : public FieldFixture {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since Start and SetChips work on what it prepares.
        // Both lists run from the top row down, so "4442222" is row 1: the tests find 4s in
        // columns 0 to 2 there and 2s in columns 3 to 6.
        FieldFixture::SetUp();
        LevelSpec plan;
        // Seven by five squares, the source at the bottom left; one stone,
        // one bonus square and one debris square on the top row.
        plan.lines = {"00S0B+0", "0000000", "0000000", "0000000", "e000000"};
        plan.receiver = "<Rect x=\"6\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
        Start(plan);
        SetChips({"22-2.D2",  //
                  "2233333",  //
                  "2432323",  //
                  "4442222",  //
                  "3333333"});
        input.rightButton = false;
    }
    // These helpers call the field directly with a column and a row counted from the bottom. They
    // leave the input object alone, so a test that needs the right button sets its flag itself.
    void Press(int c, int r) { field->MouseDown(ScreenPoint(c, r)); }
    void Move(int c, int r) { field->MouseMove(ScreenPoint(c, r)); }
    void Release(int c, int r) { field->MouseUp(ScreenPoint(c, r)); }
    // Pairs are column, then row, in the order the chips were joined; the comparison depends on
    // that order as well as on the cells.
    Chain Cells(std::initializer_list<std::pair<int, int>> list)
    {
        Chain c;
        for (auto p : list)
            c.emplace_back(p.first, p.second);
        return c;
    }
};

TEST_F(ChainInput, ADragJoinsLikeNeighboursAndTheReleaseRemovesThem)
{
    Press(0, 1);
    Move(1, 1);
    Move(2, 1);
    EXPECT_EQ(field->chain, Cells({{0, 1}, {1, 1}, {2, 1}}));
    // Three chips are enough to be removed. The chain is emptied at once, while the removal itself
    // is left to the one SequenceDestroyer that the release starts.
    Release(2, 1);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 1);
    EXPECT_TRUE(field->playStarted);
    EXPECT_EQ(gameInfo.getSavedInfo(), 1);
}

TEST_F(ChainInput, ClicksBuildAChainAndASecondClickOnItsEndAppliesIt)
{
    Press(0, 1);
    Release(0, 1);
    EXPECT_EQ(field->chain, Cells({{0, 1}})) << "a click leaves a chain of one chip";
    // No move comes between press and release here, so the release keeps the chain for the next
    // click. After a drag the release applies it, even with two chips. Pressing the chain's last
    // chip again is what applies a clicked chain.
    Press(1, 1);
    Release(1, 1);
    Press(2, 1);
    Release(2, 1);
    EXPECT_EQ(field->chain.size(), 3u);
    Press(2, 1);
    Release(2, 1);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 1);
}

TEST_F(ChainInput, TwoChipsAppliedDoNothingButEmptyTheChain)
{
    Press(0, 1);
    Move(1, 1);
    Release(1, 1);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 0);
    // Two chips are too few for a removal, but their length still counts for the longest chain.
    EXPECT_EQ(field->longestChain, 2);
}

TEST_F(ChainInput, DraggingBackOverTheChainCutsItThereAndItGrowsAgain)
{
    Press(3, 1);
    Move(4, 1);
    Move(5, 1);
    Move(6, 1);
    // The chain is four chips long when the pointer returns to its second one. All after that chip
    // are cut, leaving two, and the cut chips are free to join again.
    Move(4, 1);
    EXPECT_EQ(field->chain, Cells({{3, 1}, {4, 1}}));
    Move(5, 1);
    EXPECT_EQ(field->chain.size(), 3u);
}

TEST_F(ChainInput, ADiagonalMoveReplacesTheLastChipWhenItTouchesTheOneBefore)
{
    SetChips({"3333333",  //
              "3333333",  //
              "4333333",  //
              "4433333",  //
              "3333333"});
    Press(0, 1);
    Move(1, 1);
    // (0, 2) does not touch the end (1, 1) but does touch (0, 1) before it, so it takes the end's
    // place. This lets a player who cut a corner wrongly correct it without going back.
    Move(0, 2);
    EXPECT_EQ(field->chain, Cells({{0, 1}, {0, 2}}));
}

TEST_F(ChainInput, AFastDiagonalSweepJoinsTheFirstOrthogonalNeighbourInOrder)
{
    // The chain ends at (3, 2); the pointer lands on (4, 3): of its
    // neighbours (3, 3) is tried before (4, 2).
    SetChips({"3333333",  //
              "3334333",  //
              "3344433",  //
              "3333333",  //
              "3333333"});
    Press(2, 2);
    Move(3, 2);
    // The chip at (4, 3) is a 3 and cannot join a chain of 4s. Both (3, 3) and (4, 2) are 4s
    // touching the end, so only the order of trying decides.
    Move(4, 3);
    EXPECT_EQ(field->chain, Cells({{2, 2}, {3, 2}, {3, 3}}));
}

// A fast sweep across a cell without a square still joins the like chip
// beside that cell: the hole is passed over, not a stop.
TEST_F(ChainInput, ASweepOverAHoleJoinsTheLikeChipBesideIt)
{
    LevelSpec plan;
    plan.lines = {"0000", "00.0", "e000"};
    plan.receiver = "<Rect x=\"3\" y=\"0\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/>"
                    "<Map><Line>F</Line></Map><Timer initTime=\"100\"/>";
    Start(plan);
    SetChips({"3223",  //
              "33.3",  //
              "-333"});
    ASSERT_FALSE(field->IsSquare(field->At(2, 1)));
    Press(1, 2);
    // The pointer is over the hole, whose upper neighbour (2, 2) is a 2 touching the chain's end
    // at (1, 2), so that chip joins.
    Move(2, 1);
    EXPECT_EQ(field->chain, Cells({{1, 2}, {2, 2}}));
    Move(3, 1);
    EXPECT_EQ(field->chain, Cells({{1, 2}, {2, 2}})) << "(3, 1) touches neither end";
}

TEST_F(ChainInput, StonesBonusSquaresDebrisAndFallingChipsNeverJoin)
{
    Press(3, 4);
    EXPECT_EQ(field->chain, Cells({{3, 4}}));
    Move(2, 4);  // the stone
    EXPECT_EQ(field->chain.size(), 1u);
    // A refused press leaves the existing chain as it was, unlike a right press, which drops it.
    Press(4, 4);  // the bonus square
    Press(5, 4);  // debris
    EXPECT_EQ(field->chain, Cells({{3, 4}}));
    At(0, 3).falling = 1;
    Press(0, 3);
    EXPECT_EQ(field->chain, Cells({{3, 4}})) << "a falling chip starts nothing";
}

TEST_F(ChainInput, ARightPressDropsTheChain)
{
    Press(0, 1);
    Move(1, 1);
    // The flag must be set before the press, which reads it. The chip at (2, 1) is a like
    // neighbour and would otherwise have joined.
    input.rightButton = true;
    Press(2, 1);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_FALSE(field->chainDragging);
}

TEST_F(ChainInput, PressesAreRefusedWhileBlockedDuringTheStartMovementAndAfterTheEnd)
{
    field->blockCount = 1;
    EXPECT_FALSE(field->MouseDown(ScreenPoint(0, 1)));
    // Each condition is lifted before the next is set, so every refusal has one cause.
    field->blockCount = 0;
    field->startMoveRunning = true;
    EXPECT_FALSE(field->MouseDown(ScreenPoint(0, 1)));
    field->startMoveRunning = false;
    field->levelLost = true;
    EXPECT_FALSE(field->MouseDown(ScreenPoint(0, 1)));
    EXPECT_TRUE(field->chain.empty());
}

TEST_F(ChainInput, LevelZeroWaitsForTheFirstLevelTipWhenHintsAreOn)
{
    gameInfo.setHintsEnabled(true);
    field->levelNumber = 0;
    EXPECT_FALSE(field->MouseDown(ScreenPoint(0, 1)));
    gameInfo.MarkHintShown("FIRST_LEVEL_START");
    EXPECT_TRUE(field->MouseDown(ScreenPoint(0, 1)));
}

TEST_F(ChainInput, AChainWhoseChipStartsFallingIsDroppedAtTheNextFrame)
{
    Press(0, 1);
    Move(1, 1);
    // The chip starts to fall after it has joined, when the check made on joining is already past.
    // UpdateChain has to notice it, and it drops the whole chain, not just that chip.
    At(1, 1).falling = 1;
    At(1, 1).fallOffsetY = 44;
    field->UpdateChain(0.02f);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_FALSE(field->chainDragging);
}

TEST_F(ChainInput, ChainTiersNeedTheirThresholdsAndZeroMeansNever)
{
    field->longChain1 = 0;
    field->longChain2 = 0;
    field->longChain3 = 0;
    // Compared plainly, a length of 50 would reach a threshold of 0 and earn the top tier, so zero
    // has to switch a tier off.
    EXPECT_EQ(field->GetChainTier(50), 0) << "thresholds missing from the player file";
    field->longChain1 = 6;
    field->longChain2 = 9;
    field->longChain3 = 12;
    // A threshold is reached at its own value: 5 is still tier 0, 6 is tier 1, 9 is tier 2, and
    // from 12 upwards it stays 3.
    const int expected[][2] = {{5, 0}, {6, 1}, {8, 1}, {9, 2}, {12, 3}, {30, 3}};
    for (const auto& e : expected)
        EXPECT_EQ(field->GetChainTier(e[0]), e[1]) << e[0];
}

}  // namespace
