// Bonus squares and their rays, the explosion and the bomb, the panel's
// slots with their charging, selection and release, and the shovel and
// swap on their targets.
#include "BonusFixture.h"

#include <cmath>

#include "field/rules/BonusControllers.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/TextControllers.h"
#include "foundation/BinaryFields.h"
#include "engine/GUIManager.h"

namespace {

using namespace field_test;

// Plays bonus squares and panel tools on small drawn levels and checks the squares, slots, scores
// and sounds that result. A test draws its level with StartRows, lays chips with SetChips, then
// starts an effect through a field method or by clicks. New controllers wait in the kernel until
// Flush, so tests flush before they look for them, and then let time pass with RunControllers or
// Run. Lines are written from the top down while At counts rows from the bottom, so the last line
// is row 0. StartRows empties the error boxes, so Played counts from the start of the level.
class Bonus : public BonusFixture {};

// A horizontal bonus of reach 3 two squares from the right edge: the right
// ray visits two squares, the left one three; each square hit loses its earth.
TEST_F(Bonus, ARayStopsAtTheFieldsEdgeAndBreaksTheSquaresItVisits)
{
    // With no BonusInfo the reach is 3. From column 5 the left ray takes 4, 3 and 2, while the
    // right one has just 6 and 7 before the edge.
    StartRows({"00000000", "11111H11", "e0000000"});
    SetChips({"2323232.", "32323.32", "-3232323"});
    field->TriggerBonus(5, 1, 1);
    Flush();
    const auto bonuses = Running<LineBonus>("LineBonus");
    ASSERT_EQ(bonuses.size(), 1u);
    ASSERT_EQ(bonuses[0]->rays.size(), 2u);
    EXPECT_EQ(bonuses[0]->rays[0].stepsLeft, 4) << "left: three squares, then done";
    EXPECT_EQ(bonuses[0]->rays[1].stepsLeft, 3) << "right: two squares, then done";
    EXPECT_EQ(Played("LineBonus"), 1);
    Run(2.0f);
    // Columns 0 and 1 lie past the reach and keep their earth; -1 skips the bonus square's own
    // column.
    const int expected[8] = {1, 1, 0, 0, 0, -1, 0, 0};
    for (int c = 0; c < 8; ++c) {
        if (expected[c] >= 0) {
            EXPECT_EQ(At(c, 1).earthLevel, expected[c]) << "column " << c;
        }
    }
    EXPECT_EQ(At(5, 1).bonusKind, -1);
    EXPECT_EQ(At(5, 1).fixed, 0) << "a fired bonus square takes chips like any other";
    EXPECT_FALSE(field->lineBonusRunning);
    EXPECT_EQ(ControllersNamed("LineBonus"), 0);
}

TEST_F(Bonus, ARayThatMeetsABonusSquareFiresItWithItsOwnReach)
{
    // The reaches go to the bonus squares in turn: 3 to H in column 2, 1 to V in column 4. The
    // earth lies above and below V, outside H's row, so it can go only by V's own rays.
    StartRows({"0000100", "00H0V00", "e000100"}, "<BonusInfo><Bonus r=\"3\"/><Bonus r=\"1\"/></BonusInfo>");
    SetChips({"232323.", "32.3.32", "-323232"});
    field->TriggerBonus(2, 1, 1);
    RunControllers(0.6f);
    EXPECT_EQ(At(4, 1).bonusKind, -1) << "the vertical bonus fired when the ray reached it";
    Run(2.0f);
    EXPECT_EQ(At(4, 2).earthLevel, 0) << "its up ray, reach 1";
    EXPECT_EQ(At(4, 0).earthLevel, 0) << "its down ray";
}

TEST_F(Bonus, AVerticalRaysColumnIsRefilledOnlyOnceAllItsRaysAreDone)
{
    StartRows({"00000", "00000", "00V00", "00000", "e0000"});
    SetChips({"2323.", "32323", "23.32", "32323", "-3232"});
    field->TriggerBonus(2, 2, 3);
    // Long enough for the up ray to take its first chip, too short for both rays to finish.
    RunControllers(0.3f);
    EXPECT_EQ(At(2, 3).chipKind, kNoChip) << "the ray took the chip above";
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(At(2, r).falling, 0) << "nothing refilled while the rays run, row " << r;
    RunControllers(0.5f);
    // The whole column is searched, because the row a falling chip has reached depends on the time
    // passed.
    bool refilled = false;
    for (int r = 0; r < 5; ++r)
        refilled = refilled || At(2, r).falling;
    EXPECT_TRUE(refilled) << "the column is refilled once both rays are done";
}

TEST_F(Bonus, AHorizontalRayRefillsEachColumnRightAfterItsChipGoes)
{
    StartRows({"00000", "00000", "00H00", "00000", "e0000"});
    SetChips({"2323.", "32323", "23.32", "32323", "-3232"});
    field->TriggerBonus(2, 2, 1);
    // The same 0.3 s that leaves a vertical bonus unfilled is enough here: the ray crosses each
    // column once, so column 3 need not wait for the rest.
    RunControllers(0.3f);
    bool refilled = false;
    for (int r = 0; r < 5; ++r)
        refilled = refilled || At(3, r).falling;
    EXPECT_TRUE(refilled);
}

TEST_F(Bonus, AReachOfZeroFiresNoRay)
{
    StartRows({"00000", "11H11", "e0000"}, "<BonusInfo><Bonus r=\"0\"/></BonusInfo>");
    field->TriggerBonus(2, 1, 1);
    Flush();
    const auto bonuses = Running<LineBonus>("LineBonus");
    ASSERT_EQ(bonuses.size(), 1u);
    // The controller starts all the same, just without rays.
    EXPECT_TRUE(bonuses[0]->rays.empty());
    // Half a second more than the picture needs, so the controller has ended by the checks.
    Run(1.5f);
    EXPECT_EQ(At(1, 1).earthLevel, 1);
    EXPECT_EQ(At(3, 1).earthLevel, 1);
    EXPECT_EQ(ControllersNamed("LineBonus"), 0) << "the picture still plays its second";
}

// A level may give a reach past any field: the rays stop at its edge. One
// below 0 reaches nothing, as one of 0.
TEST_F(Bonus, AReachPastTheFieldStopsAtItsEdgeAndOneBelowZeroFiresNoRay)
{
    // In a row of five with the bonus in the middle, each ray has two squares, however large the
    // reach. The second value is the largest int: adding the extra step that stepsLeft counts
    // before cutting the reach would overflow.
    const struct {
        const char* reach;
        size_t rays;
        int earthLeft;  // of the squares at either end of the row
    } cases[] = {{"300", 2, 0}, {"2147483647", 2, 0}, {"-5", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reach);
        StartRows({"00000", "11H11", "e0000"}, std::string("<BonusInfo><Bonus r=\"") + c.reach + "\"/></BonusInfo>");
        SetChips({"2323.", "32.32", "-3232"});
        field->TriggerBonus(2, 1, 1);
        Flush();
        const auto bonuses = Running<LineBonus>("LineBonus");
        ASSERT_EQ(bonuses.size(), 1u);
        EXPECT_EQ(bonuses[0]->rays.size(), c.rays);
        Run(2.0f);
        EXPECT_EQ(At(0, 1).earthLevel, c.earthLeft);
        EXPECT_EQ(At(4, 1).earthLevel, c.earthLeft);
        EXPECT_EQ(ControllersNamed("LineBonus"), 0);
        // The controllers have run out by now, so the field can go without a further kernel update
        // before the next level.
        field.reset();
    }
}

TEST_F(Bonus, ExplosionRadiiReachFiveThirteenAndTwentyNineSquares)
{
    // The counts are the squares whose centres lie within the radius, dx * dx + dy * dy <= r * r.
    // For 3 that gives 29, where a diamond would give 25.
    const struct {
        int radius, chips;
    } cases[] = {{1, 5}, {2, 13}, {3, 29}};
    for (const auto& c : cases) {
        // Nine by nine around (4, 4) leaves even radius 3 uncut, and the two squares without chips
        // are in the top corners, out of its range.
        std::vector<std::string> lines(9, "000000000"), chips(9, "232323232");
        lines[0] = "e00000000";
        chips[0] = "-3232323.";
        StartRows(lines);
        SetChips(chips);
        field->ExplodeAt(4, 4, c.radius, false, "BombExplode", "BombBoom");
        Flush();
        EXPECT_EQ(ControllersNamed("ChipExplodeRemover"), c.chips) << "radius " << c.radius;
        field.reset();
        // The removers were still running when the field went; a step of no time lets the kernel
        // catch up before the next case is counted.
        kernel.Update(0);
    }
}

TEST_F(Bonus, TheBombTakesThirteenSquaresCutAtTheEdgeAndLeavesFixedOnes)
{
    // The bomb has radius 2. At (0, 0) six of its squares lie on the field, and the bonus square
    // at (1, 0) is left out, which makes 5. At (6, 3) the edge column gives 5, the next 3 and the
    // last 1: 9.
    const struct {
        int column, row, chips;
    } cases[] = {{3, 3, 13}, {0, 0, 5}, {6, 3, 9}};
    for (const auto& c : cases) {
        // A bonus square beside the bottom left corner stays as it is.
        StartRows({"e000000", "0000000", "0000000", "0000000", "0000000", "0000000", "0B00000"});
        SetChips({"-32323.", "3232323", "2323232", "3232323", "2323232", "3232323", "2.23232"});
        field->UseBonus2(c.column, c.row);
        Flush();
        EXPECT_EQ(ControllersNamed("ChipRemover"), c.chips) << c.column << ", " << c.row;
        EXPECT_EQ(At(1, 0).bonusKind, 0);
        EXPECT_EQ(At(1, 0).fixed, 1);
        // The score counts chips removed, not squares covered, so a fixed square earns nothing.
        EXPECT_EQ(field->levelScore, c.chips * gameInfo.getChipCost());
        EXPECT_EQ(ControllersNamed("ScoreLevi"), 1);
        field.reset();
        kernel.Update(0);
    }
}

// An iced chip under the bomb: its ice picture shrinks away with it, but only
// the chip's own remover lights a flame.
TEST_F(Bonus, TheBombLightsOneFlameForAnIcedSquare)
{
    StartRows({"e0000", "00000", "00400", "00000", "00000"});
    SetChips({"-2323", "32323", "23232", "32323", "23232"});
    ASSERT_EQ(At(2, 2).ice, 1);
    // The list may hold other effects already, so the test measures its growth.
    const size_t before = field->effects3.Size();
    field->UseBonus2(2, 2);
    Flush();
    // Controllers and flames differ on purpose: the ice has a remover of its own, which takes its
    // picture away but adds neither a flame nor points.
    EXPECT_EQ(ControllersNamed("ChipRemover"), 14) << "13 chips and the ice over one of them";
    EXPECT_EQ(At(2, 2).ice, 0);
    RunControllers(0.6f);
    EXPECT_EQ(field->effects3.Size() - before, 13u) << "one \"ChipFire\" per square";
    // The points shown by the "+sum" text are the points won.
    EXPECT_EQ(field->levelScore, 13 * gameInfo.getChipCost());
}

TEST_F(Bonus, PanelSlotsFollowThePlayersLevel)
{
    const struct {
        int level, slots;
    } cases[] = {{1, 0}, {5, 1}, {12, 2}, {19, 3}, {20, 4}, {60, 4}};
    StartRows({"000", "000", "e00"});
    for (const auto& c : cases) {
        gameInfo.setLevel(c.level);
        // Building again replaces the slots rather than adding to them: level 60 follows level 20
        // and still has four.
        field->BuildBonusPanel();
        EXPECT_EQ(int(field->bonusSlots.size()), c.slots) << "level " << c.level;
    }
    const int x[4] = {254, 351, 449, 546};
    // Relies on the last case above, which leaves all four slots in place.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(field->bonusSlots[size_t(i)].x, x[i]);
        EXPECT_EQ(field->bonusSlots[size_t(i)].y, 42);
    }
}

TEST_F(Bonus, AChargeIsCappedAtOneShownOverASecondAndCompletesOnce)
{
    StartRows({"000", "000", "e00"});
    BonusSlot& slot = field->bonusSlots[0];
    slot.charge = slot.shownCharge = 0.4f;
    // Charges slot 0 from 0.4 to 1.3. The charge jumps to its cap of 1, while the shown charge
    // climbs there during the next second.
    StartController<IBonusAdding>(0.4f, 1.3f, 0, field.get());
    EXPECT_FLOAT_EQ(slot.charge, 1.0f) << "the model takes the charge at once";
    RunControllers(0.5f);
    EXPECT_GT(slot.shownCharge, 0.4f);
    EXPECT_LT(slot.shownCharge, 1.0f);
    // Full follows the shown charge, not the charge itself, which is already 1 here.
    EXPECT_EQ(slot.full, 0);
    EXPECT_EQ(Played("BonusComplete"), 0);
    // Brings the total to 1.1 s, just past the end of the climb.
    RunControllers(0.6f);
    EXPECT_EQ(slot.full, 1);
    EXPECT_FLOAT_EQ(slot.shownCharge, 1.0f);
    EXPECT_EQ(Played("BonusComplete"), 1);
    RunControllers(1.0f);
    EXPECT_EQ(Played("BonusComplete"), 1);
}

TEST_F(Bonus, SelectingTheSlotWhileItChargesEndsTheChargeSilently)
{
    StartRows({"000", "000", "e00"});
    StartController<IBonusAdding>(0.4f, 1.3f, 0, field.get());
    RunControllers(0.3f);
    // Set directly, because a click on a slot that is not yet full would be refused.
    field->selectedBonus = 0;
    RunControllers(0.05f);
    EXPECT_EQ(ControllersNamed("IBonusAdding"), 0);
    EXPECT_EQ(Played("BonusComplete"), 0);
    EXPECT_EQ(field->bonusSlots[0].full, 0);
}

TEST_F(Bonus, ChainsChargeTheSlotOfTheirColourOnly)
{
    StartRows({"000", "000", "e00"});
    const int minLength = gameInfo.getMinIncBonusSeqLength();
    // Every kind loses its slot first, so that kind 2 alone can start a charge.
    for (int& slot : field->bonusOfChipKind)
        slot = -1;
    field->bonusOfChipKind[2] = 1;
    // The chain is well over the least length, so it can be refused only for want of a slot.
    field->ChargeBonus(3, minLength + 5);
    // Kinds past the book's twenty (a file's own set) have no slot.
    field->ChargeBonus(25, minLength + 5);
    field->ChargeBonus(31, minLength + 5);
    Flush();
    EXPECT_EQ(ControllersNamed("IBonusAdding"), 0);
    // A chain of exactly the least length already charges.
    field->ChargeBonus(2, minLength);
    Flush();
    EXPECT_EQ(ControllersNamed("IBonusAdding"), 1);
    EXPECT_EQ(field->lastChargedSlot, 1);
}

TEST_F(Bonus, AClickSelectsAFullSlotASecondReleasesItAndARightPressGivesItBack)
{
    StartRows({"000", "000", "e00"});
    ClickSlot(1);
    EXPECT_EQ(field->selectedBonus, -1) << "an empty slot is not chosen";
    EXPECT_EQ(Played("ClickBonus"), 0);

    FillSlot(1);
    ClickSlot(1);
    EXPECT_EQ(field->selectedBonus, 1);
    // Choosing a slot takes its full mark away, and giving the tool back restores it, so a
    // cancelled choice costs no charge.
    EXPECT_EQ(field->bonusSlots[1].full, 0);
    EXPECT_EQ(Played("ClickBonus"), 1);

    ClickSlot(1);
    EXPECT_EQ(field->selectedBonus, -1);
    EXPECT_EQ(field->bonusSlots[1].full, 1) << "released: full again";
    EXPECT_EQ(field->lastSelectedBonus, 1);
    EXPECT_EQ(Played("CancelBonus"), 1);

    ClickSlot(1);
    ASSERT_EQ(field->selectedBonus, 1);
    // The field reads the button from the shared input state, so this must be set before the
    // press.
    input.rightButton = true;
    field->MouseDown(ScreenPoint(1, 1));
    EXPECT_EQ(field->selectedBonus, -1);
    EXPECT_EQ(field->bonusSlots[1].full, 1);
    EXPECT_FLOAT_EQ(field->bonusSlots[1].charge, 1.0f);
    EXPECT_EQ(Played("CancelBonus"), 2);

    // Choosing, releasing, choosing again and the right press each play the click; the first try
    // on the empty slot played none.
    EXPECT_EQ(Played("ClickBonus"), 4);
    field->MouseDown(ScreenPoint(1, 1));
    EXPECT_EQ(Played("ClickBonus"), 4) << "a right press with nothing chosen is not the panel's";
    input.rightButton = false;
}

// Giving the swap back, by its icon or with the right button, lets go of
// the chip already chosen: it stops wobbling and loses its highlight.
TEST_F(Bonus, GivingTheSwapBackCalmsItsFirstChip)
{
    for (const bool right : {false, true}) {
        StartRows({"00000", "00000", "e0000"});
        SetChips({"2323.", "23433", "-2323"});
        FillSlot(2);
        ClickSlot(2);
        Press(0, 1);
        ASSERT_EQ(field->swapFirstColumn, 0);
        // Set by hand to values other than zero, so that the checks below can see them cleared.
        At(0, 1).wobbleX = 3;
        At(0, 1).wobbleY = -2;
        At(0, 1).digHighlight = 1;
        if (right) {
            input.rightButton = true;
            // The press falls on another square than the chosen chip, so calming it cannot depend
            // on where the pointer is.
            field->MouseDown(ScreenPoint(3, 0));
            input.rightButton = false;
        } else {
            ClickSlot(2);
        }
        ASSERT_EQ(field->selectedBonus, -1) << "right " << right;
        EXPECT_EQ(At(0, 1).wobbleX, 0.0f) << "right " << right;
        EXPECT_EQ(At(0, 1).wobbleY, 0.0f) << "right " << right;
        EXPECT_EQ(At(0, 1).digHighlight, 0) << "right " << right;
        field.reset();
        kernel.Update(0);
    }
}

TEST_F(Bonus, TheSwapChoosesUndoesRefusesTheSameColourAndExchangesTwoChips)
{
    StartRows({"00000", "00000", "e0000"});
    SetChips({"2323.", "23433", "-2323"});
    FillSlot(2);
    ClickSlot(2);
    ASSERT_EQ(field->selectedBonus, 2);

    Press(0, 1);
    EXPECT_EQ(field->swapFirstColumn, 0);
    Press(0, 1);
    EXPECT_EQ(field->swapFirstColumn, -1) << "the same chip again undoes the choice";
    // Choosing and undoing play the same sample, hence two.
    EXPECT_EQ(Played("ChipSelect"), 2);

    Press(0, 1);
    Press(0, 2);  // kind 2 as the first
    EXPECT_EQ(Played("ChipWrongSelect"), 1);
    // A refusal costs nothing: the first chip stays chosen and the tool stays in hand.
    EXPECT_EQ(field->swapFirstColumn, 0);
    EXPECT_EQ(field->selectedBonus, 2);

    // A chip of another colour completes the pair, which spends the tool and starts the flight.
    Press(2, 1);  // kind 4
    EXPECT_EQ(field->selectedBonus, -1);
    EXPECT_EQ(Played("DoBonus3"), 1);
    EXPECT_EQ(ControllersNamed("SwapChip"), 1);
    EXPECT_EQ(At(0, 1).fallBlocked, 1) << "both chips are held in flight";
    // Outlasts the flight. The kinds change places at its end, and the offsets return to zero so
    // that the chips sit on their squares.
    RunControllers(1.6f);
    EXPECT_EQ(At(0, 1).chipKind, 4);
    EXPECT_EQ(At(2, 1).chipKind, 2);
    EXPECT_EQ(At(0, 1).fallBlocked, 0);
    EXPECT_EQ(At(2, 1).fallOffsetX, 0.0f);
}

TEST_F(Bonus, ChipsInFlightGoWithTheLevelWhenItStartsAgain)
{
    StartRows({"00000", "00000", "e0000"});
    SetChips({"2323.", "23433", "-2323"});
    field->UseBonus3(0, 1, 2, 1);
    // A second kind of flight is started as well, since both write into squares when they land.
    field->ReshuffleChips(0.0f);
    Flush();
    // Makes sure that a flight is under way, or the zero after the restart would prove nothing.
    ASSERT_EQ(ControllersNamed("SwapChip"), 1);
    field->StartNamedLevel("Test");
    EXPECT_EQ(ControllersNamed("SwapChip"), 0);
    EXPECT_EQ(ControllersNamed("ReshuffleChipNew"), 0);
    RunControllers(2.0f);  // nothing writes into the squares of the last try
}

TEST_F(Bonus, TheSwapRefusesStonesIceAndFixedSquaresWithTheirTexts)
{
    // In row 1, column 0 is a stone, column 1 an iced chip and column 2 a bonus square. The stone
    // and the bonus square share one text, and ice has its own.
    StartRows({"00000", "S4B00", "e0000"});
    SetChips({"2323.", "-3.33", "-2323"});
    const struct {
        int column;
        const char* text;
    } cases[] = {{0, "Bonus3InfoText2"}, {1, "Bonus3InfoText1"}, {2, "Bonus3InfoText2"}};
    for (const auto& c : cases) {
        field->selectedBonus = 2;
        // Lowers the mark left by the previous text, so that each refusal starts from the same
        // state.
        field->infoTextShowing = false;
        Press(c.column, 1);
        Flush();
        const auto texts = Running<ShowToolInfoText>("ShowToolInfoText");
        ASSERT_FALSE(texts.empty()) << c.column;
        // Texts of earlier cases may still be running, so the newest is the one to compare.
        EXPECT_EQ(texts.back()->textId, c.text) << c.column;
        EXPECT_EQ(field->swapFirstColumn, -1);
    }
    EXPECT_EQ(Played("ChipWrongSelect"), 3);
}

TEST_F(Bonus, TheShovelDigsEarthAndExplainsEveryWrongTarget)
{
    // Earth with a chip, bare ground, iced earth, a stone, a bonus square.
    StartRows({"000000", "105SB0", "e00000"});
    SetChips({"23232.", "232-.3", "-32323"});
    const struct {
        int column;
        const char* text;  // null: the shovel is used
    } cases[] = {{1, "Bonus1InfoText1"}, {2, "Bonus1InfoText2"}, {3, "Bonus1InfoText3"},
                 {4, "Bonus1InfoText1"}, {0, nullptr}};
    // Tool and text mark are set anew for each case, so the order of the targets does not matter.
    // A bonus square gets the same text as bare ground.
    for (const auto& c : cases) {
        field->selectedBonus = 0;
        field->infoTextShowing = false;
        Press(c.column, 1);
        Flush();
        const auto texts = Running<ShowToolInfoText>("ShowToolInfoText");
        if (c.text) {
            ASSERT_FALSE(texts.empty()) << c.column;
            EXPECT_EQ(texts.back()->textId, c.text) << c.column;
            EXPECT_EQ(field->selectedBonus, 0);
        } else {
            EXPECT_EQ(field->selectedBonus, -1);
            // The digging has only begun here; the earth goes later.
            EXPECT_EQ(At(0, 1).earthClearing, 1);
            EXPECT_EQ(Played("DoBonus1"), 1);
        }
    }
    // One for each of the four wrong targets and none for the proper use.
    EXPECT_EQ(Played("ChipWrongSelect"), 4);
}

TEST_F(Bonus, TheBombTakesBonusSquaresButNotOtherFixedOnesAsTargets)
{
    StartRows({"00000", "0B000", "e0000"});
    SetChips({"2323.", "3.323", "-2323"});
    field->selectedBonus = 1;
    Press(1, 1);
    EXPECT_EQ(field->selectedBonus, -1) << "a bonus square is a target";
    // Radius 2 around (1, 1): three others in its own row, three above, and two below, as the
    // bottom left corner holds no chip.
    EXPECT_EQ(ControllersNamed("ChipRemover"), 8) << "its neighbours within the field, not itself";
    EXPECT_EQ(At(1, 1).bonusKind, 0);
}

TEST_F(Bonus, EachToolsFirstUseWaitsForTheFairyWithTheFieldBlocked)
{
    StartRows({"00000", "01000", "e0000"});
    SetChips({"2323.", "32323", "-2323"});
    // StartRows has marked the first uses as done, so the test has to bring this one back.
    gameInfo.ActivePlayer()->variables.setBool("IsFirstUsingBonus0", true);
    field->UseBonus1(1, 1);
    Flush();
    EXPECT_EQ(At(1, 1).earthClearing, 0) << "the shovel digs once the fairy has shown it";
    EXPECT_EQ(ControllersNamed("DelaySquareDestroyer"), 1);
    // Each first use adds a block of its own, so the count goes 1, 2, 3 as the three tools follow
    // one another.
    EXPECT_EQ(field->blockCount, 1);
    EXPECT_FALSE(gameInfo.isFirstUsingBonus(0));

    gameInfo.ActivePlayer()->variables.setBool("IsFirstUsingBonus1", true);
    field->UseBonus2(2, 1);
    Flush();
    // A progress below zero is the wait before the removal begins.
    for (ChipRemover* r : Running<ChipRemover>("ChipRemover"))
        EXPECT_LT(r->progress, -3.1f) << "the bomb's chips wait 3.2 s";
    EXPECT_EQ(field->blockCount, 2);

    gameInfo.ActivePlayer()->variables.setBool("IsFirstUsingBonus2", true);
    field->UseBonus3(0, 2, 1, 2);
    Flush();
    const auto swaps = Running<SwapChip>("SwapChip");
    ASSERT_EQ(swaps.size(), 1u);
    // The swap waits in the same way, starting below zero, and flies without arcs this time.
    EXPECT_FLOAT_EQ(swaps[0]->progress, -1.0f);
    EXPECT_NEAR(swaps[0]->speed, 1 / 2.2f, 1e-5f);
    EXPECT_FALSE(swaps[0]->arcs);
    EXPECT_EQ(field->blockCount, 3);
}

TEST_F(Bonus, AChainOfASlotsColourLightsItForOneSecond)
{
    StartRows({"00000", "00000", "e0000"});
    SetChips({"2323.", "22323", "-2323"});
    for (int& slot : field->bonusOfChipKind)
        slot = -1;
    field->bonusOfChipKind[2] = 3;
    // Two chips of kind 2 side by side, the colour given to slot 3 above.
    field->chain = {FieldCell(0, 1), FieldCell(1, 1)};
    field->UpdateChain(0.02f);
    // The second call finds the slot's lighter already on and must not start another.
    field->UpdateChain(0.02f);
    Flush();
    EXPECT_EQ(ControllersNamed("BonusChipLighter"), 1) << "one lighter a slot";
    RunControllers(0.5f);
    // The light rises and falls within its second, so it is brightest at the middle.
    EXPECT_NEAR(field->bonusLight[3], 1.0f, 0.05f);
    field->chain.clear();
    RunControllers(0.6f);
    EXPECT_EQ(ControllersNamed("BonusChipLighter"), 0);
    EXPECT_EQ(field->bonusLight[3], 0.0f);
    // The mark has to go with the lighter, or a later chain could not light the slot again.
    EXPECT_FALSE(field->bonusLighterOn[3]);
}

TEST_F(Bonus, ALongChainsWordComesFromItsVariantsRows)
{
    StartRows({"000", "000", "e00"});
    // The row can differ from call to call, so each variant is tried six times. Variant 1 has rows
    // 5 to 8, variant 2 rows 1 to 4.
    for (int i = 0; i < 12; ++i) {
        const int variant = 1 + i % 2;
        ShowLongChainText* text = StartController<ShowLongChainText>(field.get(), 400.0f, 300.0f, variant, -0.3f);
        const int lowest = variant == 1 ? 5 : 1;
        EXPECT_GE(text->row, lowest);
        EXPECT_LE(text->row, lowest + 3);
    }
}

TEST_F(Bonus, SplineParameterIsFoundByBisection)
{
    SplinePath<float> line;
    line.addKey(0);
    line.addKey(100);
    line.CalculateGradient(false);
    // Each value is turned into a parameter and back through the path, so the check needs no
    // formula for the curve.
    for (float value : {10.0f, 50.0f, 93.0f})
        EXPECT_NEAR(line.getGlobalFrame(GameField::FindSplineParameter(line, value)), value, 1.0f);
    // No parameter gives 150 on a path that ends at 100; the search must still stop within 0 to 1.
    const float beyond = GameField::FindSplineParameter(line, 150.0f);
    EXPECT_GE(beyond, 0.0f);
    EXPECT_LE(beyond, 1.0f);
}

// Every use of a panel tool in play goes into the bonus log, as does a slot
// that fills up (taken, at the square the camera follows), so that the
// level-log view shows them after a test play.
TEST_F(Bonus, ToolUsesAndFilledSlotsGoIntoTheBonusLog)
{
    StartRows({"00000", "01000", "e0000"});
    SetChips({"2323.", "32323", "-2323"});
    ASSERT_TRUE(field->bonusLog.empty());
    // The two squares differ, so the log shows which one each entry took: the reshuffle writes the
    // front square (4, 0), the filled slot the followed one (2, 1).
    field->followedSquare = FieldCell(2, 1);
    field->frontSquare = FieldCell(4, 0);
    field->UseBonus1(1, 1);
    field->UseBonus2(3, 1);
    field->UseBonus3(0, 2, 1, 2);
    field->DoReshuffleBonus();
    StartController<IBonusAdding>(0.5f, 1.2f, 1, field.get());
    // The slot is logged when it fills, a second after the charge starts, so its entry comes last.
    RunControllers(1.1f);
    struct Row {
        int kind, x, y, x2, y2;
        bool taken, used;
    };
    // The kind is the tool's number. The second square is used by the swap alone and stays 0, 0
    // for the others.
    const Row expected[] = {{0, 1, 1, 0, 0, false, true}, {1, 3, 1, 0, 0, false, true},
                            {2, 0, 2, 1, 2, false, true}, {3, 4, 0, 0, 0, false, true},
                            {1, 2, 1, 0, 0, true, false}};
    ASSERT_EQ(field->bonusLog.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const BonusLogRecord& r = field->bonusLog[i];
        const Row& e = expected[i];
        EXPECT_EQ(r.kind, e.kind) << i;
        EXPECT_EQ(r.x, e.x) << i;
        EXPECT_EQ(r.y, e.y) << i;
        EXPECT_EQ(r.x2, e.x2) << i;
        EXPECT_EQ(r.y2, e.y2) << i;
        EXPECT_EQ(r.taken, e.taken) << i;
        EXPECT_EQ(r.used, e.used) << i;
    }
    field->StartNamedLevel("Test");
    EXPECT_TRUE(field->bonusLog.empty()) << "a new try starts a new log";
}

// The map button's tip comes after the pointer has rested on it for three
// quarters of a second, and goes when the pointer leaves.
TEST_F(Bonus, TheMapButtonsTipComesAfterThreeQuartersOfASecond)
{
    for (const char* face : {"GameMapNormal", "GameMapActive", "GameMapPressed"})
        AddTexture(face, 40, 40);
    StartRows({"000", "000", "e00"});
    // Indexing alone creates the entry under this name. It is erased at the end because the GUI
    // outlives the test.
    GUI.formattedTexts["MapButtonTip"];
    field->Draw();
    field->MouseMove(Point(760, 575));
    // The two runs fall on either side of 0.75 s: 0.7 s is too early, 0.8 s is enough.
    Run(0.7f);
    EXPECT_FALSE(field->tooltip.isVisible());
    Run(0.1f);
    EXPECT_TRUE(field->tooltip.isVisible());
    EXPECT_EQ(field->tooltip.text, GetGlobalFormattedText("MapButtonTip"));
    field->MouseMove(Point(400, 300));
    Frame();
    EXPECT_EQ(field->tooltipHoverTime, 0.0f);
    // The box may still be on its way out, so the test asks only that it is no longer fully shown.
    EXPECT_NE(field->tooltip.state, int(FramedTextBox::Shown));
    GUI.formattedTexts.erase("MapButtonTip");
}

// An exchange of two chips restored from a saved level flies its chips round
// a loop about the middle of the view, not straight across.
TEST_F(Bonus, ARestoredChipExchangeFliesRoundTheMiddleOfTheView)
{
    StartRows({"00000", "00000", "e0000"});
    SetChips({"23232", "32323", "-3242"});
    ReshuffleChip* made = new ReshuffleChip(field.get());
    made->column1 = 1, made->row1 = 0, made->column2 = 3, made->row2 = 0;
    // The ends are offsets from each chip's own square to the other's, two columns away in
    // opposite directions.
    made->end1 = Vec3(88, 0, 0);
    made->end2 = Vec3(-88, 0, 0);
    made->speed = 0.57f;
    BinaryWriter out;
    made->Save(out);
    // This one was never handed to the kernel, so the test deletes it. From here on the saved
    // bytes are the sole source for the restored flight.
    delete made;
    ReshuffleChip* restored = new ReshuffleChip(field.get());
    BinaryReader in(out.Bytes());
    ASSERT_TRUE(restored->Load(in));
    AddController(restored);
    Flush();
    // Halfway along the eased path (progress 0.81), both chips are out on the
    // loop, about 140 to 160 pixels from the view's middle.
    restored->progress = 0.81f;
    // A step of no time places the chips for the progress just set without moving it on.
    restored->Update(0);
    const float cx = field->cameraX + 400, cy = field->cameraY + 277;
    for (const Square* s : {field->At(1, 0), field->At(3, 0)}) {
        // A chip is drawn at its square's pixel position plus its fall offset, so their sum is
        // what has to lie on the loop.
        const float d = std::hypot(s->pixelX + s->fallOffsetX - cx, s->pixelY + s->fallOffsetY - cy);
        EXPECT_GT(d, 100.0f) << s->column;
        EXPECT_LT(d, 200.0f) << s->column;
    }
    // At full progress the next update ends the flight: the kinds 3 and 4 change places and the
    // offsets are cleared.
    restored->progress = 1.0f;
    RunControllers(0.1f);
    EXPECT_EQ(At(1, 0).chipKind, 4);
    EXPECT_EQ(At(3, 0).chipKind, 3);
    EXPECT_EQ(At(1, 0).fallOffsetX, 0.0f);
}

// A level restored on the second level starts no debris tip (no level start
// follows to bring it), so the fairy is not held waiting for one.
class SavedLevel : public BonusFixture {
protected:
    void SetUp() override
    {
        BonusFixture::SetUp();
        // The map must be written before gameInfo loads it; it makes "Test" the second level.
        Write("LevelMap.xml", "<Map><Level number=\"2\" levelName=\"Test\"/></Map>");
        gameInfo.Load();
        gameInfo.AddNewPlayer("Tester");
        gameInfo.setActivePlayer("Tester");
        // Hints stay off while the level starts, so that the start itself cannot bring the tip.
        gameInfo.setHintsEnabled(false);
    }
};

TEST_F(SavedLevel, ARestoredSecondLevelHoldsTheFairyForNoTip)
{
    StartRows({"000", "000", "e00"}, "", 2);
    // Turned on just for the restore. With the hint also not yet shown, neither setting can be
    // what keeps the tip away.
    gameInfo.setHintsEnabled(true);
    ASSERT_FALSE(gameInfo.IsHintShown("THIS_IS_MUSOR"));
    BinaryWriter out;
    ASSERT_TRUE(field->SaveState(out));
    BinaryReader in(out.Bytes());
    // The state goes back into the same field, with no level start in between.
    ASSERT_TRUE(field->LoadState(in));
    EXPECT_FALSE(field->debrisTipWaiting);
    gameInfo.setHintsEnabled(false);
}

}  // namespace
