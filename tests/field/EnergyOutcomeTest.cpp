// The energy flow on its sub-grid, the two endings of a level with the
// drain of the time left, and the messages that start and restart levels.
#include <cmath>

#include "FieldFixture.h"
#include "field/rules/ViewControllers.h"

namespace {

using namespace field_test;

// Builds the XML inside one EnergyReceiver for LevelSpec::receiver: a single square, so the map is
// one line of one hex digit. The default F is 15, with all four direction bits set, which leaves
// every side open. The time is written by std::to_string, so 100 becomes 100.000000.
std::string Receiver(int x, int y, const std::string& map = "F", float time = 100)
{
    return "<Rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"1\" height=\"1\"/><UV u=\"0\" v=\"0\"/><Map><Line>" + map +
           "</Line></Map><Timer initTime=\"" + std::to_string(time) + "\"/>";
}

class Energy : public FieldFixture {
protected:
    // The lines need an 'e', because the square opened here is found through the energy source's
    // column and row. Its earth is taken away after Start has loaded the level, and only then is
    // the energy reset, so that the reset sees the source already open.
    void StartOpen(const std::vector<std::string>& lines, const std::string& receiver)
    {
        LevelSpec plan;
        plan.lines = lines;
        plan.receiver = receiver;
        Start(plan);
        At(field->energySourceColumn, field->energySourceRow).earthLevel = 0;
        field->ResetEnergy(true);
    }
    // Counts the live flags one by one instead of using energyLiveCount, so that a test can check
    // the field's running counter against the cells themselves.
    int LiveCells() const
    {
        int n = 0;
        for (const EnergyCell& c : field->energyCells)
            n += c.live;
        return n;
    }
};

TEST_F(Energy, ACellAtTheMinimumLevelGrowsAloneBeforeItSpreads)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    // Sub-cell (15, 5) lies in the middle of square (1, 0), as a square is 10 sub-cells wide, so
    // all four neighbours are in the same open square. The value 5 is below the minimum level of
    // 10 from the fixture's settings.
    field->SpawnEnergyCell(15, 5, 5);
    field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 1);
    // The cell gained 3.2 in 0.1 s, a rate of 32 per second at time scale 1.
    EXPECT_NEAR(field->energyCells[0].value, 8.2f, 1e-4);
    field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 1) << "at 8.2 it still only grows";
    field->UpdateEnergy(0.1f);
    EXPECT_EQ(field->energyLiveCount, 5) << "above the minimum it spreads to its four neighbours";
}

TEST_F(Energy, AClosedSideKeepsTheEnergyOutWhileItFlowsInsideFreely)
{
    // The receiver at (1, 0) takes no energy moving right (bit 1 clear): its
    // left edge is closed; the other three (4 up, 8 down, 2 left) are open.
    StartOpen({"e0"}, Receiver(1, 0, "E"));
    field->SpawnEnergyCell(5, 5, 300);
    // 200 steps of 0.05 s give the energy ten seconds to spread.
    for (int i = 0; i < 200; ++i)
        field->UpdateEnergy(0.05f);
    int inside = 0;
    for (const EnergyCell& c : field->energyCells) {
        if (!c.live)
            continue;
        EXPECT_LT(c.subX, 10) << "no cell entered the receiver from the left";
        inside += c.subX < 10;
    }
    // The source square has 10 x 10 = 100 sub-cells, so more than 50 means the energy really
    // flowed. Without this check the test would also pass if nothing moved at all.
    EXPECT_GT(inside, 50);
    EXPECT_EQ(LiveCells(), field->energyLiveCount);
}

TEST_F(Energy, ClearedEarthIsSeededAlongAnEdgeWithEnoughEnergyBeside)
{
    // 13 and 12 lie on either side of the limit: a count must be above 12 to seed the edge.
    // StartOpen builds a new field in each pass, so cells of the first pass do not reach the
    // second.
    for (int counted : {13, 12}) {
        StartOpen({"01", "e0"}, Receiver(1, 0));
        At(0, 1).quadrantCount[1] = counted;  // lower right, along the shared edge
        field->ClearEarthLevel(1, 1);
        EXPECT_EQ(At(1, 1).earthLevel, 0);
        // Ten cells are one whole side of a square. They stand in column 10, the leftmost
        // sub-column of square (1, 1), right beside the neighbour that holds the energy.
        EXPECT_EQ(field->energyLiveCount, counted > 12 ? 10 : 0) << counted;
        if (counted > 12)
            for (const EnergyCell& c : field->energyCells)
                if (c.live) {
                    EXPECT_EQ(c.subX, 10);
                    EXPECT_FLOAT_EQ(c.value, 255.0f);
                }
    }
}

TEST_F(Energy, AFullPoolQueuesNewCellsAndPlacesThemInOrderLater)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    // Gives each cell its own position: the first 2000 fill sub-row 1, the next 2000 sub-row 2.
    // Positions (7, 7) and (8, 8) therefore stay free for the two cells that have to wait.
    for (int i = 0; i < kEnergyPoolSize; ++i)
        field->AddEnergyCell(i % 2000, 1 + i / 2000);
    field->SpawnEnergyCell(7, 7, 11);
    field->SpawnEnergyCell(8, 8, 22);
    ASSERT_EQ(field->pendingEnergy.size(), 2u);
    // Two freed slots are just enough for the two queued cells.
    field->ReleaseEnergyCell(field->energyCells[10]);
    field->ReleaseEnergyCell(field->energyCells[11]);
    field->paused = false;
    // A step of zero time places the waiting cells without letting them grow, so the exact values
    // 11 and 22 can be compared.
    field->UpdateEnergy(0);
    EXPECT_TRUE(field->pendingEnergy.empty());
    EXPECT_EQ(field->EnergyAt(7, 7)->value, 11);
    EXPECT_EQ(field->EnergyAt(8, 8)->value, 22);
    EXPECT_EQ(field->energyLevel, 100) << "4000 x 0.125 is held at 100";
}

TEST_F(Energy, AnyCountedEnergyInTheReceiverWinsTheLevel)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    // Set by hand, as FinishStartMovement does not set it.
    field->playStarted = true;
    // The count is written straight into the receiver's square, so the win depends on this number
    // and not on energy flowing there. One frame is enough to notice it.
    At(2, 1).energyCount = 1;
    Frame();
    EXPECT_TRUE(field->levelComplete);
    EXPECT_NE(LogText().find("level Test complete after receiver activating"), std::string::npos);
}

class Outcome : public Energy {};

TEST_F(Outcome, WinningWithFortyOfAHundredSecondsLeftScoresAndDrainsTheTime)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    field->receivers[0].countdown = 40;
    const int before = field->totalScore;
    field->OnLevelComplete();
    // 40 seconds left at 5 points each give 200. The 60 seconds used appear as "1:00" in the first
    // line.
    EXPECT_EQ(field->totalScore, before + 200);
    EXPECT_EQ(field->endOfLevelLines[0], "1:00");
    EXPECT_EQ(field->endOfLevelLines[1], "200");
    EXPECT_EQ(gameInfo.getLevel(), 2) << "a won level is progress at once";
    field->StartTimeBonus();
    int texts = 0;
    float elapsed = 0;
    // The limit of 3 s ends the loop if the drain never stops; the check on elapsed then fails
    // instead of the test hanging.
    while (field->timeBonusRunning && elapsed < 3) {
        field->UpdateTimeBonus(0.01f);
        elapsed += 0.01f;
        texts = ControllersNamed("ScoreLevi");
    }
    // 40 seconds of level time drain in 4/3 s, which is 30 per second.
    EXPECT_NEAR(elapsed, 4.0f / 3.0f, 0.02f);
    EXPECT_GE(texts, 6);
    EXPECT_LE(texts, 7);
}

TEST_F(Outcome, UsedTimeIsWrittenAsMinutesAndSeconds)
{
    StartOpen({"000", "e00"}, Receiver(2, 1, "F", 200));
    const struct {
        float left;
        const char* text;
        const char* bonus;
    } cases[] = {{195, "0:05", "975"}, {158, "0:42", "790"}, {73, "2:07", "365"}, {12.9f, "3:07", "60"}};
    for (const auto& c : cases) {
        field->receivers[0].countdown = c.left;
        // Called again on the same field, so each call must replace the earlier lines: the checks
        // read entries 0 and 1 every time.
        field->BuildEndOfLevelLines();
        EXPECT_EQ(field->endOfLevelLines[0], c.text) << c.left;
        EXPECT_EQ(field->endOfLevelLines[1], c.bonus) << c.left;
    }
}

TEST_F(Outcome, ALevelTimeOfZeroCountsAsFullyUsedAndDrainsNothing)
{
    // The editor's time slider reaches 0 (a file's 0 is refused on reading).
    StartOpen({"000", "e00"}, Receiver(2, 1));
    field->receivers[0].time = 0;
    field->receivers[0].countdown = 0;
    gameInfo.setLevel(12);
    field->OnLevelComplete();
    field->StartTimeBonus();
    for (int i = 0; i < 50; ++i)
        field->UpdateTimeBonus(0.1f);
    EXPECT_FALSE(field->timeBonusRunning);
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 0);
    // Zero left of a zero level time would be 0 / 0, which is NaN in floating point and would
    // spoil the difficulty factor.
    EXPECT_TRUE(std::isfinite(gameInfo.getDifficultyFactor()));
}

TEST_F(Outcome, TheCheatKeyEndsALevelWithoutAReceiver)
{
    LevelSpec plan;
    plan.lines = {"e0"};
    plan.hasReceiver = false;
    Start(plan);
    field->AcceptMessage(Message("KeyPress", "32"));
    EXPECT_FALSE(field->levelComplete) << "only in cheat mode";
    gameInfo.settings.setBool("CheatMode", true);
    field->AcceptMessage(Message("KeyPress", "32"));
    // gameInfo outlives this test, so the mode is switched off again.
    gameInfo.settings.setBool("CheatMode", false);
    EXPECT_TRUE(field->levelComplete);
    EXPECT_EQ(field->endOfLevelLines[1], "0") << "no time, no bonus";
}

TEST_F(Outcome, LosingDropsTheDraggedChainAndAsksForARestart)
{
    StartOpen({"000", "e00"}, Receiver(2, 1, "F", 1));
    field->playStarted = true;
    field->chain = {FieldCell(0, 1), FieldCell(1, 1)};
    field->chainDragging = true;
    // Runs past the receiver's single second while the chain is still held. The chain must be
    // dropped, not applied, so no SequenceDestroyer may appear.
    Run(1.2f);
    EXPECT_TRUE(field->levelLost);
    EXPECT_TRUE(field->chain.empty());
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 0);
    Run(4.0f);
    bool restart = false;
    // The whole queue is searched, as other messages may stand before the one expected.
    for (const Message& m : messageManager.MainQueue())
        restart |= m.is("RestartLevel");
    EXPECT_TRUE(restart);
    EXPECT_EQ(field->blockCount, 0) << "the restart message unblocks the field";
}

TEST_F(Outcome, AWonLevelEndsOnTheWayToTheNextOne)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    field->OnLevelComplete();
    // An ASSERT, because the next line reads entry 2 and must not run on a shorter list.
    ASSERT_EQ(field->endSteps.size(), 10u);
    EXPECT_FLOAT_EQ(field->endSteps[2].rate, 2.0f / 3.0f);
    Run(14.0f);
    bool onwards = false;
    for (const Message& m : messageManager.MainQueue())
        onwards |= m.is("CompleteLevelCrossToBooks");
    EXPECT_TRUE(onwards);
    EXPECT_FALSE(field->levelOver);
}

TEST_F(Outcome, RestartsKeepTriesCountRestartsAndEndTheOldRemovalAtOnce)
{
    StartOpen({"000", "000", "e00"}, Receiver(2, 2));
    SetChips({"222", "444", "333"});
    // Row 1 holds "444", so the chain joins three equal chips and their removal is still under way
    // when the restarts arrive.
    field->ApplyChain({FieldCell(0, 1), FieldCell(1, 1), FieldCell(2, 1)});
    StartController<ScoreLevi>(1, 1, field.get(), std::string("+1"), std::string("Windsor14"), 1, 0.0f);
    for (int i = 0; i < 3; ++i)
        field->AcceptMessage(Message("RestartLevel"));
    EXPECT_EQ(field->statistics["NumRestart"], "3");
    EXPECT_EQ(field->statistics["NumTrys"], "0");
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 0) << "no square of the new try is scored";
    // The text started by hand outlives three restarts, so a restart does not stop every
    // controller. A count of exactly one also shows that the interrupted removal added no score
    // text.
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 1);
}

TEST_F(Outcome, TheMapPausesTheFieldAndEscapeAsksForTheMenu)
{
    StartOpen({"000", "e00"}, Receiver(2, 1));
    field->AcceptMessage(Message("ShowMap"));
    EXPECT_TRUE(field->mapShown);
    EXPECT_TRUE(field->paused);
    field->AcceptMessage(Message("ShowMap"));
    EXPECT_FALSE(field->paused);
    // The second message lifts the pause at once, but the map is only expected to be gone after
    // 0.6 s of frames.
    Run(0.6f);
    EXPECT_FALSE(field->mapShown);
    // Empties the queue so that the size of 1 below counts only the answer to Escape, key code 27.
    messageManager.ClearAll();
    field->AcceptMessage(Message("KeyPress", "27"));
    ASSERT_EQ(messageManager.MainQueue().size(), 1u);
    EXPECT_TRUE(messageManager.MainQueue().front().is("Menu", "press"));
}

TEST_F(Outcome, WhilePausedTheCountdownFallsAndChainStandStill)
{
    StartOpen({"000", "000", "e00"}, Receiver(2, 2));
    field->playStarted = true;
    // 44 is the side of a square, so the chip starts one full square above its place.
    At(1, 1).fallOffsetY = 44;
    At(1, 1).StartFall(0);
    field->AcceptMessage(Message("Pause"));
    // Frames go on during the pause with their normal time step, so it is the field that must hold
    // the countdown and the fall.
    Run(1.0f);
    EXPECT_FLOAT_EQ(field->receivers[0].countdown, 100.0f);
    EXPECT_FLOAT_EQ(At(1, 1).fallOffsetY, 44.0f);
    field->AcceptMessage(Message("Continue"));
    Run(0.5f);
    EXPECT_LT(field->receivers[0].countdown, 100.0f);
    EXPECT_FLOAT_EQ(At(1, 1).fallOffsetY, 0.0f);
}

}  // namespace
