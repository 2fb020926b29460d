// The search for chains in view, the hint that shows one to an idle player,
// the reshuffle when none is left, and the banner when time runs short.
#include "BonusFixture.h"

#include <functional>

#include "field/rules/BonusControllers.h"
#include "field/rules/TextControllers.h"

namespace {

using namespace field_test;

// A level wider than the view: 25 columns, 13 rows; the chips a checker
// board of two kinds, so that nothing but what a test adds makes a chain.
class MoveSearch : public BonusFixture {
protected:
    void StartWide(const std::vector<std::string>& marks = {})
    {
        std::vector<std::string> lines(13, std::string(25, '0'));
        lines[12][0] = 'e';
        for (size_t i = 0; i < marks.size(); ++i)
            lines[i] = marks[i] + lines[i].substr(marks[i].size());
        StartRows(lines);
        std::vector<std::string> chips(13);
        for (int i = 0; i < 13; ++i)
            for (int c = 0; c < 25; ++c)
                chips[size_t(i)] += char('3' + (c + i) % 2);
        chips[12][0] = '-';
        chips[0][24] = '.';
        SetChips(chips);
        field->cameraX = 0;
        field->cameraY = 0;
    }
    // Energy that has stopped: nothing else keeps the field from resting.
    void StopEnergy()
    {
        for (EnergyCell& cell : field->energyCells)
            if (cell.live)
                field->ReleaseEnergyCell(cell);
    }
    // Lets the camera settle on the energy before play starts, then makes
    // the field search again as after a move.
    void Settle()
    {
        StopEnergy();
        field->levelClock = 1.0f;
        for (int i = 0; i < 400 && (i < 10 || field->moverRunning); ++i)
            Frame();
        ASSERT_FALSE(field->moverRunning);
        field->playStarted = true;
        field->searchPending = false;
        field->maybeMoveIdleTime = 0;
    }
    // Every square of the field's upper twelve rows holds kind 2.
    void FillWithOneKind()
    {
        for (int c = 0; c < 25; ++c)
            for (int r = 0; r < 12; ++r)
                Put({{c, r}});
    }
    // Chips of kind 2 at the listed squares.
    void Put(std::initializer_list<std::pair<int, int>> cells, int kind = 2)
    {
        for (auto p : cells) {
            At(p.first, p.second).chipKind = kind;
            At(p.first, p.second).UpdateAtlas();
        }
    }
};

TEST_F(MoveSearch, ChainsInViewAreFoundAndBlockedOnesAreNot)
{
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> cells;
        int blocker;  // 0 none, 1 stone, 2 bonus square, 3 debris at (4, 5)
        bool found;
    } cases[] = {
        {"an L of three", {{3, 5}, {4, 5}, {4, 6}}, 0, true},
        {"a line of three", {{3, 5}, {4, 5}, {5, 5}}, 0, true},
        {"a pair", {{3, 5}, {4, 5}}, 0, false},
        {"a diagonal", {{3, 5}, {4, 6}, {5, 7}}, 0, false},
        {"through a stone", {{3, 5}, {5, 5}}, 1, false},
        {"through a bonus square", {{3, 5}, {5, 5}}, 2, false},
        {"through debris", {{3, 5}, {5, 5}}, 3, false},
        {"half off the view", {{17, 5}, {18, 5}, {19, 5}}, 0, false},
        {"just inside the view", {{15, 5}, {16, 5}, {17, 5}}, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<std::string> marks;
        if (c.blocker == 1 || c.blocker == 2) {
            marks.assign(8, "");
            marks[7] = c.blocker == 1 ? "0000S" : "0000B";  // row 5 from the top of 13
        }
        StartWide(marks);
        for (auto p : c.cells)
            Put({p});
        if (c.blocker == 3)
            Put({{4, 5}}, kDebrisChip);
        field->FindPossibleChains();
        EXPECT_EQ(!field->possibleChains.empty(), c.found) << c.what;
        for (const Chain& chain : field->possibleChains) {
            EXPECT_EQ(chain.size(), 3u) << c.what;
            for (const FieldCell& cell : chain)
                EXPECT_EQ(At(cell.column, cell.row).chipKind, 2) << c.what;
        }
        EXPECT_TRUE(field->searchPending);
        field.reset();
        kernel.Update(0);
    }
}

TEST_F(MoveSearch, AWindowOfOneKindEndsItsSearchWithALogLineAndStillFindsChains)
{
    StartWide();
    FillWithOneKind();
    field->FindPossibleChains();
    EXPECT_FALSE(field->possibleChains.empty());
    EXPECT_LE(field->possibleChains.size(), size_t(18 * 11 * GameField::kMaxPathsPerStart));
    for (const Chain& chain : field->possibleChains)
        EXPECT_GE(chain.size(), 3u);
    EXPECT_NE(LogText().find("Поиск ходов"), std::string::npos);
}

// The list keeps the room of earlier searches: a search that finds fewer
// chains must not leave the longer ones of the one before in it.
TEST_F(MoveSearch, ASecondSearchForgetsTheChainsOfTheFirst)
{
    StartWide();
    FillWithOneKind();
    field->FindPossibleChains();
    ASSERT_FALSE(field->possibleChains.empty());
    for (int c = 0; c < 25; ++c)
        for (int r = 0; r < 12; ++r)
            Put({{c, r}}, 3 + (c + r) % 2);
    Put({{3, 5}, {4, 5}, {4, 6}});
    field->FindPossibleChains();
    ASSERT_FALSE(field->possibleChains.empty());
    for (const Chain& chain : field->possibleChains) {
        EXPECT_EQ(chain.size(), 3u);
        for (const FieldCell& cell : chain)
            EXPECT_EQ(At(cell.column, cell.row).chipKind, 2);
    }
    Put({{4, 6}}, 3 + (4 + 6) % 2);
    field->FindPossibleChains();
    EXPECT_TRUE(field->possibleChains.empty());
    EXPECT_TRUE(field->possibleChains.begin() == field->possibleChains.end());
}

TEST_F(MoveSearch, AFieldOfPairsIsReshuffledAfterAStillSecond)
{
    StartWide();
    Put({{3, 5}, {4, 5}});
    Settle();
    Frame();
    EXPECT_TRUE(field->possibleChains.empty());
    Run(0.9f);
    EXPECT_EQ(ControllersNamed("ShowNoMovesReshuffle"), 0);
    Run(0.2f);
    EXPECT_EQ(ControllersNamed("ShowNoMovesReshuffle"), 1);
    EXPECT_GT(ControllersNamed("ReshuffleChipNew"), 0);
    EXPECT_EQ(Played("TimeUp"), 1);
    EXPECT_EQ(Played("DoBonus4"), 1);
}

TEST_F(MoveSearch, FallingChipsRestartTheWaitForTheReshuffle)
{
    StartWide();
    Settle();
    Frame();
    Run(0.8f);
    At(10, 10).falling = 1;
    At(10, 10).fallDelay = 0.1f;
    Run(0.5f);
    EXPECT_EQ(ControllersNamed("ShowNoMovesReshuffle"), 0);
}

TEST_F(MoveSearch, AReshuffleLeavesIceFallingHeldDebrisAndStonesAlone)
{
    StartWide({"", "", "", "", "", "", "", "00S04"});  // a stone at (2, 5), ice at (4, 5)
    Put({{1, 5}}, kDebrisChip);
    At(6, 5).falling = 1;
    At(7, 5).fallBlocked = 1;
    const int iced = At(4, 5).chipKind, falling = At(6, 5).chipKind, held = At(7, 5).chipKind;
    ASSERT_TRUE(field->ReshuffleChips(0.37f));
    Flush();
    for (ReshuffleChipNew* r : Running<ReshuffleChipNew>("ReshuffleChipNew")) {
        const bool untouchable = r->row == 5 && (r->column == 1 || r->column == 2 || r->column == 4 ||
                                                 r->column == 6 || r->column == 7);
        EXPECT_FALSE(untouchable) << r->column << ", " << r->row;
    }
    RunControllers(3.0f);
    EXPECT_EQ(ControllersNamed("ReshuffleChipNew"), 0);
    EXPECT_EQ(At(1, 5).chipKind, kDebrisChip);
    EXPECT_EQ(At(2, 5).stone, 1);
    EXPECT_EQ(At(4, 5).chipKind, iced);
    EXPECT_EQ(At(6, 5).chipKind, falling);
    EXPECT_EQ(At(7, 5).chipKind, held);
}

TEST_F(MoveSearch, AReshuffleThatFindsNoChainIn21DealsChangesNothing)
{
    // One movable chip among stones can never make a chain.
    StartRows({"SSSS0", "SS0SS", "eSSSS"});
    SetChips({"----.", "--3--", "-----"});
    EXPECT_FALSE(field->ReshuffleChips(0.37f));
    Flush();
    EXPECT_EQ(ControllersNamed("ReshuffleChipNew"), 0);
    EXPECT_EQ(At(2, 1).chipKind, 3);
}

TEST_F(MoveSearch, AnIdlePlayerSeesAChainPulseUntilADragBegins)
{
    StartWide();
    Put({{3, 5}, {4, 5}, {5, 5}});
    Settle();
    const float wait = gameInfo.GetMaybeMoveHintTime(field->cachedLevel);
    Run(wait - 0.5f);
    EXPECT_EQ(ControllersNamed("ShowMaybeMove"), 0);
    Run(0.6f);
    const auto hints = Running<ShowMaybeMove>("ShowMaybeMove");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0]->hint.size(), 3u);
    EXPECT_EQ(At(hints[0]->hint[0].column, hints[0]->hint[0].row).chipKind, 2);
    EXPECT_EQ(Played("MoveHint"), 1);
    EXPECT_TRUE(field->moveHintShowing);
    field->chain = {FieldCell(3, 5), FieldCell(4, 5)};
    RunControllers(0.02f);
    EXPECT_EQ(ControllersNamed("ShowMaybeMove"), 0);
    EXPECT_FALSE(field->moveHintShowing);
}

// The move-hint and line-bonus flags live as long as their controllers,
// however those end: the reshuffle and a tool's tip kill the hint (whose
// flag holds the chips' wobble), a restart kills the rays (whose flag holds
// back the tips-off question).
TEST_F(MoveSearch, AKilledHintOrRayTakesItsFlagWithIt)
{
    struct Case {
        const char* what;
        std::function<void(GameField&)> kill;
    };
    const Case cases[] = {{"reshuffle", [](GameField& f) { f.ReshuffleChips(0.37f); }},
                          {"tool tip", [](GameField& f) { f.ShowBonusTip(0); }}};
    for (const Case& c : cases) {
        StartWide();
        StartController<ShowMaybeMove>(Chain{{3, 5}, {4, 5}, {5, 5}}, field.get());
        Flush();
        ASSERT_TRUE(field->moveHintShowing);
        c.kill(*field);
        RunControllers(0.1f);
        EXPECT_EQ(ControllersNamed("ShowMaybeMove"), 0) << c.what;
        EXPECT_FALSE(field->moveHintShowing) << c.what;
    }

    StartWide();
    StartController<LineBonus>(2, 1, 3, field.get(), 4, 5)->AddRay(1, 0, 6);
    StartController<LineBonus>(3, 2, 3, field.get(), 4, 5)->AddRay(0, 1, 7);
    RunControllers(0.04f);
    ASSERT_TRUE(field->lineBonusRunning);
    field->StartNamedLevel("Test");
    EXPECT_EQ(ControllersNamed("LineBonus"), 0);
    EXPECT_FALSE(field->lineBonusRunning);
}

TEST_F(MoveSearch, TheTimeWarningStartsOnceBelowSixtySeconds)
{
    StartWide();
    field->playStarted = true;
    field->receivers.back().countdown = 60.1f;
    field->receivers.back().countdownRunning = 1;
    Run(0.06f);
    EXPECT_EQ(ControllersNamed("ShowTimeUp"), 0);
    Run(0.2f);
    EXPECT_EQ(ControllersNamed("ShowTimeUp"), 1);
    EXPECT_EQ(Played("TimeUp"), 1);
    Run(4.0f);
    EXPECT_EQ(ControllersNamed("ShowTimeUp"), 0) << "3.3 s and gone";
    EXPECT_EQ(Played("TimeUp"), 1) << "never again in this level";
}

TEST_F(MoveSearch, MissingTextsAreNamedInTheLogOnce)
{
    StartWide();
    field->StartToolInfoText("NoSuchInfoText");
    field->StartToolInfoText("NoSuchInfoText");
    Flush();
    const std::string log = LogText();
    const size_t first = log.find("NoSuchInfoText");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(log.find("NoSuchInfoText", first + 1), std::string::npos);
}

}  // namespace
