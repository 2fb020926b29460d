// The fairy's tips on the field: where she points, which tip is due, what a
// started tip sets, the level and tool tips, the reshuffle scenes, her head,
// and the first-level demonstration with its clock and tour.
#include <algorithm>
#include <functional>

#include "FieldFixture.h"

#include "fairy/Faerie.h"
#include "field/rules/TextControllers.h"

namespace {

using namespace field_test;

// The hints these tests know, with the level that first shows each. The
// map button's hint is left out on purpose.
const char* kTipHints = R"(<HintMessages>
  <Message id="FIRST_LEVEL_START" fromLevel="0"><formatedText text="a"/></Message>
  <Message id="THIS_IS_TIMER" fromLevel="3"><formatedText text="a"/></Message>
  <Message id="THIS_IS_ICE" fromLevel="1"><formatedText text="a"/></Message>
  <Message id="THIS_IS_MUSOR" fromLevel="1"><formatedText text="a"/></Message>
  <Message id="THIS_IS_WALL" fromLevel="1"><formatedText text="a"/></Message>
  <Message id="THIS_IS_EARTHLEVEL" fromLevel="9"><formatedText text="a"/></Message>
  <Message id="DontShowHintConfirm" fromLevel="1" yesNo="true"><formatedText text="a"/></Message>
  <Message id="LEVEL16_WISETIP" fromLevel="16"><formatedText text="a"/></Message>
  <Message id="LEVEL4_WISETIP2" fromLevel="5"><formatedText text="a"/></Message>
  <Message id="LEVEL80_WISETIP2" fromLevel="78"><formatedText text="a"/></Message>
</HintMessages>)";

// Builds one preset per name, holding a single Play job that plays the animation of the same name.
// So a tip started from such a preset queues one job, and the tests can compare that job's
// animationName directly with the side's name.
std::string TipPresets()
{
    std::string s = "<JobPresets>";
    for (const char* name : {"Idle", "HintLeft_js", "HintRight_js", "HintLeftDown_js", "HintRightDown_js",
                             "HintLeftUp_js", "HintRightUp_js", "DoReshuffleBonus", "ShowEnergyMoving",
                             "ShowEnergyMovingEnd", "ShowEnergyAndReceiver"})
        s += std::string("<JobPreset name=\"") + name + "\"><Job type=\"Play\" name=\"" + name + "\"/></JobPreset>";
    return s + "</JobPresets>";
}

// Fixture for the tip tests. The field is made anew by Start, but `faerie` and `gameInfo` are
// globals that outlive a test, so SetUp and TearDown put back by hand what a tip leaves in them:
// the fairy's state and jobs, her presets, the window flag and the shown hint's id and
// orientation.
class Tips : public FieldFixture {
protected:
    void SetUp() override
    {
        // The base goes first, because the two files below are written into the folder it
        // provides.
        FieldFixture::SetUp();
        Write("TipHints.xml", kTipHints);
        Write("TipPresets.xml", TipPresets());
        // Definitions accumulate over loads and the first stays: loading
        // the same file in every test changes nothing after the first.
        gameInfo.LoadHintMessages(folder_ + "/TipHints.xml");
        // The presets are emptied and loaded again for each test, since one test replaces the
        // global set with an empty one and would otherwise leave the later tests without
        // animations.
        faerie.presets = FaerieJobPresets();
        faerie.presets.Load(folder_ + "/TipPresets.xml");
        HideFairy();
        faerie.ClearJobs();
        gameInfo.setHintsEnabled(true);
        // The overlay test and the head test set these two globals directly, so they must not
        // carry over into the next test.
        gameInfo.ShownHintId.clear();
        gameInfo.ShownHintLeftToRight = false;
    }
    void TearDown() override
    {
        HideFairy();
        faerie.ClearJobs();
        // An open window makes ShowFirstTimeTip, ShowLevelTip and others refuse to start, so a
        // flag left set here would spoil tests that follow.
        gameInfo.HintWindowShown = false;
        FieldFixture::TearDown();
    }

    // A 20 x 12 level of plain earth with the source in the top left corner
    // and a receiver at (18, 10); `marks` replace the start of rows from
    // the bottom.
    void StartPlain(const std::vector<std::string>& marks = {}, int level = 1, bool receiver = true)
    {
        // Text rows run from the top while field rows count from the bottom: field row r is
        // lines[11 - r], so the source in lines[0] stands in row 11. An empty mark replaces
        // nothing and just skips its row. At most 12 marks fit, as 11 - r would go below zero
        // after that.
        std::vector<std::string> lines(12, std::string(20, '0'));
        lines[0][0] = 'e';
        for (size_t r = 0; r < marks.size(); ++r)
            lines[11 - r].replace(0, marks[r].size(), marks[r]);
        LevelSpec plan;
        plan.lines = lines;
        plan.hasReceiver = receiver;
        plan.receiver = "<Rect x=\"18\" y=\"10\" width=\"2\" height=\"2\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>FF</Line><Line>FF</Line></Map><Timer initTime=\"100\"/>";
        Start(plan, level);
        // With the camera at the origin, screen and field coordinates differ by no scroll, which
        // the expected pixel positions in the tests rely on. A test that wants a scroll sets
        // cameraX after this call.
        field->cameraX = 0;
        field->cameraY = 0;
        // Done after Start, so that a case begins with the fairy hidden and no jobs, whatever
        // starting the level did with her. The hint window flag and the record of shown hints are
        // not reset here; a loop that starts several levels has to clear those itself.
        HideFairy();
        faerie.ClearJobs();
    }

    // The fairy gone at once, even from a fade under way (which Hide leaves
    // to run on): no frames come in these tests to end it, and a tip waits
    // for her to be hidden.
    static void HideFairy()
    {
        faerie.Hide(true, true);
        faerie.showState = Faerie::kHidden;
        faerie.alpha = 0.0f;
    }

    // Takes the moving energy off the field, for the tests of the question that waits until
    // nothing is going on. Cells are released in place while the loop walks the pool, so releasing
    // must not change the pool's size.
    void StopEnergy()
    {
        for (EnergyCell& cell : field->energyCells)
            if (cell.live)
                field->ReleaseEnergyCell(cell);
    }

    // Where the fairy's wand ends when she plays `side` from where she is.
    Point WandPoint(const std::string& side)
    {
        // The wand's offset belongs to the animation, so the pointed pixel is the fairy's position
        // plus that offset. Tests check this sum rather than her position, which differs from side
        // to side for the same target. Rounding to the nearest pixel absorbs float error.
        const Vec3 wand = faerie.GetWandPointInAnimation(side, 1.0f);
        return Point(int(std::lround(faerie.position.x + wand.x)), int(std::lround(faerie.position.y + wand.y)));
    }
    // Lists the hint ids in queue order and skips jobs without one, so a sequence of tips can be
    // compared whatever flights or plain animations lie between them.
    std::vector<std::string> QueuedHints() const
    {
        std::vector<std::string> ids;
        for (const FaerieJob& j : faerie.jobs)
            if (j.HasHint())
                ids.push_back(j.hintId);
        return ids;
    }
};

TEST_F(Tips, TheSideFollowsThePointsHalvesAndEdges)
{
    // The cases sit on both sides of each limit. x 399 is left and 400 is right; y 79 gives a Down
    // side and 80 does not; y 450 is still level and 451 gives an Up side. Y grows upwards, so
    // Down belongs to the small values.
    struct Case {
        int x, y;
        const char* side;
    } cases[] = {
        {399, 300, "HintLeft_js"},   {400, 300, "HintRight_js"},  {100, 79, "HintLeftDown_js"},
        {100, 80, "HintLeft_js"},    {500, 450, "HintRight_js"},  {500, 451, "HintRightUp_js"},
        {780, 10, "HintRightDown_js"}, {0, 599, "HintLeftUp_js"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameField::ChooseHintSide(c.x, c.y), c.side) << c.x << ", " << c.y;
    // The float form must not round first: (399.9, 79.9) rounded would be (400, 80) and give
    // HintRight_js, but the limits are compared with the values as they are.
    EXPECT_EQ(GameField::ChooseHintSideAt(399.9f, 79.9f), "HintLeftDown_js");
}

TEST_F(Tips, ASquarePointMovesTowardsTheCentreOfTheScreen)
{
    // A stone at (10, 3): its left edge on screen at 399 and at 400.
    struct Case {
        // The stone's column starts at 10 * 44 = 440. Camera 41 puts its left edge at 399 and the
        // point at 399 + 22 = 421; camera 40 puts it at 400 and the point at 422. The two cases
        // straddle the middle of the screen by one pixel.
        float cameraX;
        int pointX;
    } cases[] = {{41, 421}, {40, 422}};
    for (const Case& c : cases) {
        StartPlain({"", "", "", "0000000000S"});
        field->cameraX = c.cameraX;
        ASSERT_TRUE(field->ShowFirstTimeTip(4, 0, 0, false, false));
        ASSERT_FALSE(faerie.jobs.empty());
        // The side is read back from the queued job, so the check holds for whichever animation
        // was chosen: position and side together must put the wand on the target.
        const Point wand = WandPoint(faerie.jobs.back().animationName);
        EXPECT_EQ(wand.x, c.pointX);
        EXPECT_EQ(wand.y, 3 * 44 + 44 + 22);
        // Both are needed before the next case: an open window or a hint already recorded as shown
        // would refuse the second tip.
        gameInfo.HintWindowShown = false;
        gameInfo.DoCommand("ClearShowedHints");
    }
}

TEST_F(Tips, TheTipSquareHasTheSmallestScoreAndTheLeftOneOnTies)
{
    // Visible window at camera (0, 0): grid columns 1..20, the centre grid
    // column 11; debris counts in grid columns 4..17 and rows 2..11. The
    // smallest row - |column - centre| wins: low and far from the centre.
    struct Case {
        // Debris is given in field cells, the result in grid cells, which are one higher in both
        // directions. Case one: (8, 3) and (14, 3) both score 3 - 3 = 0, so the left one wins.
        // Case two: (5, 2) scores 2 - 6 = -4 and beats both. Case three: (6, 5) scores 5 - 5 = 0
        // against 6 - 2 = 4 for (13, 6). In case four each piece lies just outside one edge of the
        // window.
        std::vector<FieldCell> debris;
        bool found;
        int gridColumn, gridRow;
    } cases[] = {
        {{FieldCell(7, 2), FieldCell(13, 2)}, true, 8, 3},
        {{FieldCell(13, 2), FieldCell(7, 2), FieldCell(4, 1)}, true, 5, 2},
        {{FieldCell(12, 5), FieldCell(5, 4)}, true, 6, 5},
        {{FieldCell(2, 2), FieldCell(17, 2), FieldCell(10, 0), FieldCell(10, 11)}, false, 0, 0},
    };
    for (const Case& c : cases) {
        StartPlain();
        for (const FieldCell& d : c.debris)
            At(d.column, d.row).chipKind = kDebrisChip;
        int gc = 0, gr = 0;
        // The search numbers its targets differently from ShowFirstTimeTip: 3 finds debris here
        // and 1 finds ice in the inset test, while tip 1 there is the timer's.
        ASSERT_EQ(field->FindTipSquare(3, 0, gc, gr), c.found) << gc << ", " << gr;
        if (c.found) {
            EXPECT_EQ(gc, c.gridColumn);
            EXPECT_EQ(gr, c.gridRow);
        }
    }
}

TEST_F(Tips, TheInsetSearchKeepsFurtherFromTheEdges)
{
    // Inset window: grid columns 3..18, rows 5..8 (squares rows 4..7).
    StartPlain({"", "", "", "4", "00000000000000000004"});
    int gc = 0, gr = 0;
    EXPECT_FALSE(field->FindTipSquareInset(1, 0, gc, gr));
    StartPlain({"", "", "", "", "00000000000000004"});
    ASSERT_TRUE(field->FindTipSquareInset(1, 0, gc, gr));
    EXPECT_EQ(gc, 17);
    EXPECT_EQ(gr, 5);
}

TEST_F(Tips, AFirstTimeTipIsRefusedAndLeavesNothingButTheRoundFlag)
{
    // Each case starts from a level where tip 4 would be shown and spoils one condition. With
    // hints turned off the tip is still recorded as shown though no window opens, so turning them
    // on later does not bring it back.
    struct Case {
        const char* what;
        std::function<void(GameField&)> arrange;
        bool recorded;  // recorded as shown all the same
    } cases[] = {
        {"window open", [](GameField&) { gameInfo.HintWindowShown = true; }, false},
        {"level won", [](GameField& f) { f.levelComplete = true; }, false},
        {"level lost", [](GameField& f) { f.levelLost = true; }, false},
        {"fairy shown", [](GameField&) { faerie.Show(true, true); }, false},
        {"shown before", [](GameField&) { gameInfo.MarkHintShown("THIS_IS_WALL"); }, true},
        {"not yet due", [](GameField& f) { f.cachedLevel = 0; }, false},
        {"no stone in view", [](GameField& f) { f.At(10, 3)->stone = 0; }, false},
        {"hints off", [](GameField&) { gameInfo.setHintsEnabled(false); }, true},
        {"chain dragged", [](GameField& f) {
             f.chainDragging = true;
             f.chain = {FieldCell(2, 2), FieldCell(3, 2)};
         }, false},
    };
    for (const Case& c : cases) {
        StartPlain({"", "", "", "0000000000S"});
        // Comparing with a std::string compares the text; two char pointers would compare
        // addresses.
        const bool windowOpen = c.what == std::string("window open");
        c.arrange(*field);
        // Cleared after the arrangement, so that a set flag can come from nothing but the call
        // under test.
        field->tipShownThisRound = false;
        EXPECT_FALSE(field->ShowFirstTimeTip(4, 0, 0, false, false)) << c.what;
        EXPECT_EQ(gameInfo.IsHintShown("THIS_IS_WALL"), c.recorded) << c.what;
        EXPECT_EQ(gameInfo.HintWindowShown, windowOpen) << c.what;
        // A refused tip must leave no block behind, because it queues no job whose message could
        // release it.
        EXPECT_EQ(field->blockCount, 0) << c.what;
        EXPECT_TRUE(faerie.jobs.empty() || c.what == std::string("fairy shown")) << c.what;
        // These four conditions are checked before tipShownThisRound is set. The other refusals
        // come after it, so a tip that was looked at and turned down still uses up the round.
        const bool refusedFirst = windowOpen || c.what == std::string("level won") ||
                                  c.what == std::string("level lost") || c.what == std::string("fairy shown");
        EXPECT_EQ(field->tipShownThisRound, !refusedFirst) << c.what;
        gameInfo.HintWindowShown = false;
        gameInfo.DoCommand("ClearShowedHints");
        faerie.Hide(true, true);
        faerie.ClearJobs();
    }
}

TEST_F(Tips, AStartedTipBlocksTheFieldAndHangsItsHintOnTheLastJob)
{
    StartPlain({"", "", "", "0000000000S"});
    field->cameraX = 40;
    ASSERT_TRUE(field->ShowFirstTimeTip(4, 0, 0, false, false));
    // The stone's left edge is at 440 - 40 = 400, so the point is 400 + 22 = 422 across and 3 * 44
    // + 44 + 22 = 198 up.
    EXPECT_EQ(WandPoint("HintRight_js"), Point(422, 198));
    EXPECT_TRUE(gameInfo.HintWindowShown);
    EXPECT_GT(field->blockCount, 0);
    EXPECT_TRUE(gameInfo.IsHintShown("THIS_IS_WALL"));
    EXPECT_EQ(field->currentTip, "THIS_IS_WALL");
    ASSERT_EQ(faerie.jobs.size(), 1u);
    const FaerieJob& job = faerie.jobs.back();
    EXPECT_EQ(job.animationName, "HintRight_js");
    EXPECT_EQ(job.hintId, "THIS_IS_WALL");
    // The job waits for the window to close before it ends, and its end message then releases the
    // block taken at the start. Losing either the wait or the message would free the field too
    // soon or not at all.
    EXPECT_TRUE(job.waitHintClose);
    EXPECT_FALSE(job.LeftToRightOrient);
    EXPECT_EQ(job.endMessage.name, "UnblockFieldAndHideFaerie");
    // Compared with kHidden rather than kShown, since no frame has run that could finish her
    // appearing.
    EXPECT_NE(faerie.showState, Faerie::kHidden);

    // Closing the window delivers the end message: the field is free again.
    field->AcceptMessage(Message("UnblockFieldAndHideFaerie"));
    EXPECT_EQ(field->blockCount, 0);
}

TEST_F(Tips, TheTimerTipComesEarlyAtHalfTimeOnlyWhereThereIsAReceiver)
{
    StartPlain();
    // The hint is due from level 3 and this is level 1, so the tip is refused at first. Once the
    // receiver's countdown is down to half its time, the same call succeeds in spite of the level.
    EXPECT_FALSE(field->ShowFirstTimeTip(1, 0, 0, false, false));
    field->receivers.back().countdown = field->receivers.back().time / 2;
    ASSERT_TRUE(field->ShowFirstTimeTip(1, 0, 0, false, false));
    EXPECT_EQ(WandPoint("HintRight_js"), Point(780, 275));

    // StartPlain resets neither of these. Without them the last refusal could come from the open
    // window or the shown record instead of the absent receiver.
    gameInfo.HintWindowShown = false;
    gameInfo.DoCommand("ClearShowedHints");
    StartPlain({}, 1, false);
    EXPECT_FALSE(field->ShowFirstTimeTip(1, 0, 0, false, false));
    EXPECT_FALSE(gameInfo.HintWindowShown);
}

TEST_F(Tips, ATipWhoseHintIsMissingIsRefusedAndTheFieldStaysFree)
{
    StartPlain();
    // Tip 12 is the map button's, whose hint kTipHints leaves out. It is asked for twice so that a
    // block or a window flag left by the first refusal would show up, and it must not be recorded
    // as shown.
    EXPECT_FALSE(field->ShowFirstTimeTip(12, 0, 0, false, false));
    EXPECT_FALSE(field->ShowFirstTimeTip(12, 0, 0, false, false));
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_EQ(field->blockCount, 0);
    EXPECT_FALSE(gameInfo.IsHintShown("THIS_IS_MAP_BUTTON"));
    EXPECT_TRUE(faerie.jobs.empty());
}

TEST_F(Tips, ATipWithoutItsPresetStillFreesTheField)
{
    StartPlain({"", "", "", "0000000000S"});
    // Everything else allows the tip, but the fairy finds no animation to play. With no job there
    // is no end message, so ShowFirstTimeTip itself has to undo the block and the window flag
    // before it returns false.
    faerie.presets = FaerieJobPresets();
    EXPECT_FALSE(field->ShowFirstTimeTip(4, 0, 0, false, false));
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_EQ(field->blockCount, 0);
    // Just kShown is ruled out: she may still be fading, as no frames run here.
    EXPECT_NE(faerie.showState, Faerie::kShown);
}

TEST_F(Tips, WaitingTipsAreTriedInTheirOrder)
{
    // Ice, debris and a stone in view: ice, then debris, then the stone,
    // then nothing (the map button's hint is unknown here).
    StartPlain({"", "", "", "", "000000400"});
    // The order comes from the kind of tip, not from the place. By the score of the square search
    // the stone, grid (15, 3), would lead with 3 - 4 = -1, before the ice at (7, 5) with 1 and the
    // debris at (13, 4) with 2.
    At(12, 3).chipKind = kDebrisChip;
    At(14, 2).stone = 1;
    std::vector<std::string> shown;
    // One pass more than there are tips, so that a fourth one would be caught. The record of shown
    // hints is deliberately kept between passes, as it is what moves the search on to the next
    // tip.
    for (int i = 0; i < 4; ++i) {
        if (!field->ShowNextTip())
            break;
        shown.push_back(field->currentTip);
        gameInfo.HintWindowShown = false;
        faerie.Hide(true, true);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"THIS_IS_ICE", "THIS_IS_MUSOR", "THIS_IS_WALL"}));
}

TEST_F(Tips, TheLevelTipTableAndItsReset)
{
    StartPlain();
    ASSERT_EQ(field->levelTips.size(), 12u);
    // The records are checked by their position in the table, which is not the same as their kind:
    // the last two hold kinds 11 and 10 in that order. Code that needs a certain tip has to look
    // at `kind`.
    const LevelTipRecord& first = field->levelTips.front();
    EXPECT_EQ(first.kind, 0);
    EXPECT_EQ(first.level, 5);
    EXPECT_EQ(first.column, 23);
    EXPECT_EQ(first.row, 30);
    EXPECT_FLOAT_EQ(first.timer, 2.7f);
    const LevelTipRecord& byDistance = field->levelTips[4];
    EXPECT_EQ(byDistance.kind, 4);
    EXPECT_TRUE(byDistance.byDistance);
    EXPECT_FLOAT_EQ(byDistance.minDistance, 15);
    EXPECT_FLOAT_EQ(byDistance.maxDistance, 18);
    EXPECT_FLOAT_EQ(byDistance.timer, 10);
    EXPECT_EQ(field->levelTips[10].kind, 11);
    EXPECT_EQ(field->levelTips[11].kind, 10);
    EXPECT_FLOAT_EQ(field->levelTips[11].timer, 35);
    // Puts the record into the state of a tip that is over, with its timer run out. The reset must
    // bring back the table's starting time of 10 and not merely set the pending flag, or the tip
    // would be due at once in the next round.
    field->levelTips[4].pending = false;
    field->levelTips[4].timer = -1;
    field->ResetLevelTips();
    EXPECT_TRUE(field->levelTips[4].pending);
    EXPECT_FLOAT_EQ(field->levelTips[4].timer, 10);
}

TEST_F(Tips, LevelTipsAreShownDroppedOrTriedAgain)
{
    // `done` means that the record is finished with, either because its tip was shown or because
    // its condition failed and it is dropped. False keeps it for another try, which happens when
    // the fairy is busy or a window is open: obstacles that pass. Tips are shown here at level 1
    // although their hints say 16 and 5, so the level in the hint does not hold back a level tip.
    struct Case {
        const char* what;
        int kind;
        std::function<void(GameField&)> arrange;
        bool done;
        const char* hint;  // empty: nothing shown
    } cases[] = {
        {"near the receiver", 4, [](GameField&) {}, true, "LEVEL16_WISETIP"},
        {"earth ahead", 0, [](GameField& f) { f.At(5, 4)->earthLevel = 1; }, true, "LEVEL4_WISETIP2"},
        {"no earth ahead", 0, [](GameField&) {}, true, ""},
        {"tools not full", 10, [](GameField&) {}, true, ""},
        {"fairy busy", 4, [](GameField&) { faerie.Show(true, true); }, false, ""},
        {"window open", 4, [](GameField&) { gameInfo.HintWindowShown = true; }, false, ""},
    };
    for (const Case& c : cases) {
        StartPlain();
        LevelTipRecord record;
        record.kind = c.kind;
        record.column = 4;
        record.row = 4;
        c.arrange(*field);
        EXPECT_EQ(field->ShowLevelTip(record), c.done) << c.what;
        // An empty text has a zero as its first character, so this asks whether the case expects a
        // hint.
        if (*c.hint) {
            EXPECT_TRUE(gameInfo.IsHintShown(c.hint)) << c.what;
            ASSERT_FALSE(faerie.jobs.empty()) << c.what;
            EXPECT_EQ(faerie.jobs.back().hintId, c.hint) << c.what;
            EXPECT_GT(field->blockCount, 0) << c.what;
        } else {
            EXPECT_EQ(field->blockCount, 0) << c.what;
        }
        // This tip has a fixed place on the screen and the left to right orientation, instead of a
        // place worked out from a square.
        if (c.kind == 4 && *c.hint) {
            EXPECT_FLOAT_EQ(faerie.position.x, 300);
            EXPECT_FLOAT_EQ(faerie.position.y, 250);
            EXPECT_TRUE(faerie.jobs.back().LeftToRightOrient);
        }
        gameInfo.HintWindowShown = false;
        gameInfo.DoCommand("ClearShowedHints");
        faerie.Hide(true, true);
        faerie.ClearJobs();
    }
}

TEST_F(Tips, TheLevelStartPlacesTheFairyWhereATipIsDue)
{
    // Level 2 puts the fairy far off the screen and marks the debris tip as waiting; level 5 puts
    // her at (45, 105). Level 5 without hints and level 3 with them leave her hidden.
    struct Case {
        int level;
        bool hints;
        bool shown;
        float x, y;
        bool debrisWaiting;
    } cases[] = {
        {2, true, true, -1000, -1000, true},
        {5, true, true, 45, 105, false},
        {5, false, false, 0, 0, false},
        {3, true, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        gameInfo.setHintsEnabled(c.hints);
        // Zeroed first, so that an expected position must have been set during this case and not
        // left over from the one before.
        faerie.position.x = faerie.position.y = 0;
        StartPlain({}, c.level);
        field->ShowLevelStartFairy();
        EXPECT_EQ(faerie.showState != Faerie::kHidden, c.shown) << c.level;
        EXPECT_EQ(field->debrisTipWaiting, c.debrisWaiting) << c.level;
        if (c.shown) {
            EXPECT_FLOAT_EQ(faerie.position.x, c.x) << c.level;
            EXPECT_FLOAT_EQ(faerie.position.y, c.y) << c.level;
        }
    }
}

TEST_F(Tips, AToolTipComesOnlyAtTheFirstUse)
{
    StartPlain();
    // The tool tip goes straight into the fairy's queue: kTipHints has no BONUS_TIP0, yet the job
    // carries that id, and the window flag stays clear. The block is released by the job's own
    // `message`, not by an end message as with first-time tips.
    field->ShowBonusTip(0);
    EXPECT_EQ(QueuedHints(), std::vector<std::string>{"BONUS_TIP0"});
    EXPECT_GT(field->blockCount, 0);
    EXPECT_FALSE(gameInfo.HintWindowShown);
    EXPECT_EQ(faerie.jobs.back().message.name, "UnblockField");

    field->AcceptMessage(Message("UnblockField"));
    faerie.Hide(true, true);
    faerie.ClearJobs();
    // From here the tool counts as used before, so the same call must neither queue a job nor take
    // a block.
    gameInfo.clearFirstUsingBonus(0);
    field->ShowBonusTip(0);
    EXPECT_TRUE(faerie.jobs.empty());
    EXPECT_EQ(field->blockCount, 0);

    // The reshuffle has no tip even at its first use.
    field->ShowBonusTip(3);
    EXPECT_TRUE(faerie.jobs.empty());
}

TEST_F(Tips, TheQuestionWaitsForAnIdleFieldAndIsAskedOnce)
{
    StartPlain();
    StopEnergy();
    // A single chosen cell is enough to hold the question back; it is asked as soon as the chain
    // is empty.
    field->chain = {FieldCell(2, 2)};
    EXPECT_FALSE(field->ShowDontShowHintConfirm());
    field->chain.clear();
    ASSERT_TRUE(field->ShowDontShowHintConfirm());
    EXPECT_EQ(field->currentTip, "DontShowHintConfirm");
    EXPECT_TRUE(field->dontShowConfirmAsked);
    EXPECT_TRUE(gameInfo.HintWindowShown);
    EXPECT_FLOAT_EQ(faerie.position.x, 350);
    EXPECT_FLOAT_EQ(faerie.position.y, 300);
    EXPECT_EQ(QueuedHints(), std::vector<std::string>{"DontShowHintConfirm"});
    gameInfo.HintWindowShown = false;
    EXPECT_FALSE(field->ShowDontShowHintConfirm());
}

TEST_F(Tips, TheQuestionComesAfterASecondAndAHalfOfQuiet)
{
    StartPlain();
    StopEnergy();
    field->playStarted = true;
    // The two runs enclose the limit of 1.5 seconds: 1.2 is too early and 1.2 + 0.5 = 1.7 is past
    // it, with room on both sides for the length of a frame.
    Run(1.2f);
    EXPECT_FALSE(gameInfo.IsHintShown("DontShowHintConfirm"));
    Run(0.5f);
    EXPECT_TRUE(gameInfo.IsHintShown("DontShowHintConfirm"));
}

TEST_F(Tips, BothReshuffleScenesFreeTheFieldThroughTheFairysJobs)
{
    struct Case {
        bool noMoves;
        const char* hideMessage;
        int banners;
    } cases[] = {{false, "HideFaerie", 0}, {true, "HideFaerieAfterNoMovesReshuffle", 1}};
    for (const Case& c : cases) {
        StartPlain();
        if (c.noMoves)
            field->NoMovesReshuffle();
        else
            field->DoReshuffleBonus();
        EXPECT_GT(field->blockCount, 0);
        EXPECT_EQ(ControllersNamed("ShowNoMovesReshuffle"), c.banners);
        // The first job releases the field at 1.0 while the second has still to send the fairy
        // away at 0.4 of its own time, so play can go on before she is gone. Both scenes share
        // these jobs; the one for no moves adds the banner and hides her with a message of its
        // own.
        ASSERT_EQ(faerie.jobs.size(), 2u);
        EXPECT_EQ(faerie.jobs[0].animationName, "DoReshuffleBonus");
        EXPECT_EQ(faerie.jobs[0].message.name, "UnblockField");
        EXPECT_FLOAT_EQ(faerie.jobs[0].messageTime, 1.0f);
        EXPECT_EQ(faerie.jobs[1].message.name, c.hideMessage);
        EXPECT_FLOAT_EQ(faerie.jobs[1].messageTime, 0.4f);
        EXPECT_FLOAT_EQ(faerie.position.x, 420);
        EXPECT_FLOAT_EQ(faerie.position.y, 330);
    }
    // That separate message does more than hide her: it clears the round flag, so that a tip can
    // come after the reshuffle.
    field->tipShownThisRound = true;
    field->AcceptMessage(Message("HideFaerieAfterNoMovesReshuffle"));
    EXPECT_FALSE(field->tipShownThisRound);
}

TEST_F(Tips, TheHeadTalksInTurnsWhileAWindowIsOpen)
{
    StartPlain();
    // The head goes from state 1 to another state and back. ShownHintLeftToRight chooses the other
    // one: 2 when false, 0 when true. Leaving state 1 sets a short wait of 0.4 to 0.8, returning
    // to it a longer one of 1.5 to 2.5. The new time is tested as a range because its exact value
    // is not fixed.
    struct Case {
        int state;
        bool secondState;
        int next;
        float lo, hi;
    } cases[] = {{1, false, 2, 0.4f, 0.8f}, {1, true, 0, 0.4f, 0.8f}, {2, false, 1, 1.5f, 2.5f}, {0, true, 1, 1.5f, 2.5f}};
    for (const Case& c : cases) {
        field->faerieHeadState = c.state;
        field->faerieHeadTimer = 0;
        gameInfo.ShownHintLeftToRight = c.secondState;
        field->AnimateFaerieHead(0.02f);
        EXPECT_EQ(field->faerieHeadState, c.next);
        EXPECT_GE(field->faerieHeadTimer, c.lo);
        EXPECT_LE(field->faerieHeadTimer, c.hi);
    }
    // Not while a tool is chosen.
    field->selectedBonus = 0;
    field->faerieHeadState = 1;
    field->faerieHeadTimer = 0;
    field->AnimateFaerieHead(0.02f);
    EXPECT_EQ(field->faerieHeadState, 1);
}

// --- The first-level demonstration ----------------------------------------

class FirstLevel : public Tips {
protected:
    // Level 0: source at (1, 5), every chip of the source's kind 3.
    void StartLevelZero(int width = 20)
    {
        std::vector<std::string> lines(12, std::string(size_t(width), '0'));
        lines[6][1] = 'e';
        LevelSpec plan;
        plan.lines = lines;
        plan.receiver = "<Rect x=\"" + std::to_string(width - 2) +
                        "\" y=\"10\" width=\"2\" height=\"2\"/><UV u=\"0\" v=\"0\"/>"
                        "<Map><Line>FF</Line><Line>FF</Line></Map><Timer initTime=\"100\"/>";
        Start(plan, 0);
        SetChips(std::vector<std::string>(12, std::string(size_t(width), '3')));
        field->cameraX = 0;
        field->cameraY = 0;
    }
};

TEST_F(FirstLevel, TheChainIsLaidAndItsSameColouredNeighboursAreRedealt)
{
    StartLevelZero();
    field->SetupFirstLevelDemo();
    // The chain starts two squares to the right of the source at (1, 5) and runs along its row. As
    // the whole field is of kind 3, the squares around the chain would match it too; giving them
    // other kinds leaves these three standing out as the one chain to take.
    ASSERT_EQ(field->demoChain, (Chain{FieldCell(3, 5), FieldCell(4, 5), FieldCell(5, 5)}));
    for (const FieldCell& c : field->demoChain)
        EXPECT_EQ(At(c.column, c.row).chipKind, 3);
    for (const FieldCell& n : {FieldCell(2, 5), FieldCell(6, 5), FieldCell(3, 4), FieldCell(4, 6), FieldCell(5, 4),
                               FieldCell(5, 6)})
        EXPECT_NE(At(n.column, n.row).chipKind, 3) << n.column << ", " << n.row;
}

TEST_F(FirstLevel, NothingIsLaidWhereTheChainCannotBe)
{
    struct Case {
        const char* what;
        // A width of 5 has columns 0 to 4, so the chain's last square at column 5 would fall
        // outside. With one chip kind in play the neighbours could not be given another colour,
        // and then no chain is laid either.
        int width;
        std::function<void(GameField&)> arrange;
    } cases[] = {
        {"tip shown before", 20, [](GameField&) { gameInfo.MarkHintShown("FIRST_LEVEL_START"); }},
        {"right edge", 5, [](GameField&) {}},
        {"stone in the way", 20, [](GameField& f) { f.At(4, 5)->stone = 1; }},
        {"one colour", 20, [](GameField& f) {
             f.chipKindCount = 1;
             f.chipKinds[0] = 3;
         }},
    };
    for (const Case& c : cases) {
        StartLevelZero(c.width);
        field->demoChain.clear();
        // The sentinel's kind is compared before and after to catch a chip written outside the
        // field, as the short level could cause.
        const int sentinelKind = field->sentinel.chipKind;
        c.arrange(*field);
        field->SetupFirstLevelDemo();
        EXPECT_TRUE(field->demoChain.empty()) << c.what;
        EXPECT_EQ(field->sentinel.chipKind, sentinelKind) << c.what;
        gameInfo.DoCommand("ClearShowedHints");
    }
}

TEST_F(FirstLevel, TheTipPointsAtTheChainAndWaitsForIt)
{
    StartLevelZero();
    // Must come before the tip, which takes the end of the laid chain as its target.
    field->SetupFirstLevelDemo();
    ASSERT_TRUE(field->ShowFirstTimeTip(0, 0, 0, false, false));
    EXPECT_TRUE(gameInfo.HintWindowShown);
    EXPECT_GT(field->blockCount, 0);
    EXPECT_TRUE(gameInfo.IsHintShown("FIRST_LEVEL_START"));
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().hintId, "FIRST_LEVEL_START");
    EXPECT_TRUE(faerie.jobs.back().waitHintClose);
    // No end message here, unlike the other first-time tips: closing this window does not by
    // itself free the field and send the fairy away, since the demonstration goes on from here.
    EXPECT_TRUE(faerie.jobs.back().endMessage.name.empty());
    // Chain end (5, 5): x0 220 lies left of the middle, so the point is its right side.
    EXPECT_EQ(WandPoint(faerie.jobs.back().animationName), Point(264, 5 * 44 + 44 + 17));

    gameInfo.HintWindowShown = false;
    EXPECT_FALSE(field->ShowFirstTimeTip(0, 0, 0, false, false));
}

TEST_F(FirstLevel, TheClockRunsOnlyWhileItsTipIsOpen)
{
    StartLevelZero();
    field->SetupFirstLevelDemo();
    field->currentTip = "FIRST_LEVEL_START";
    gameInfo.HintWindowShown = true;
    // The clock runs at plain speed early and doubled later: 0.5 + 0.25 = 0.75, but 3.2 + 2 * 0.5
    // = 4.2 and 7.0 + 2 * 0.25 = 7.5. At the end of the turn it restarts from zero and drops the
    // excess: 9.9 + 2 * 0.2 = 10.3 gives 0, not 0.3.
    struct Case {
        float phase, dt, next;
    } cases[] = {{3.2f, 0.5f, 4.2f}, {9.9f, 0.2f, 0.0f}, {0.5f, 0.25f, 0.75f}, {7.0f, 0.25f, 7.5f}};
    for (const Case& c : cases) {
        field->demoClock = c.phase;
        field->UpdateFirstLevelDemo(c.dt);
        EXPECT_NEAR(field->demoClock, c.next, 1e-5f) << c.phase;
    }
    field->demoClock = 3.2f;
    // Once the window is closed the clock goes back to zero rather than pausing, so the
    // demonstration would begin again from its start.
    gameInfo.HintWindowShown = false;
    field->UpdateFirstLevelDemo(0.5f);
    EXPECT_FLOAT_EQ(field->demoClock, 0);
}

TEST_F(FirstLevel, TheChipsWobbleOnlyLateInTheArrowsTurn)
{
    StartLevelZero();
    field->SetupFirstLevelDemo();
    field->currentTip = "FIRST_LEVEL_START";
    gameInfo.HintWindowShown = true;
    // A fixed clock makes the wobble the same in each run, however long the start of the level
    // took.
    field->clock = 1.234f;
    struct Case {
        float phase;
        bool wobble;
    } cases[] = {{4.5f, false}, {4.8f, true}, {5.5f, true}, {6.5f, false}};
    for (const Case& c : cases) {
        field->demoClock = c.phase;
        // A step of 0 leaves the phase exactly as set. The cases run on the same field, so the
        // last one also proves that the offsets from 5.5 are put back to zero and do not stay on
        // the chips.
        field->UpdateFirstLevelDemo(0);
        for (const FieldCell& cell : field->demoChain) {
            const Square& s = At(cell.column, cell.row);
            EXPECT_EQ(s.wobbleX != 0 || s.wobbleY != 0, c.wobble) << c.phase;
        }
    }
}

TEST_F(FirstLevel, TheOutlineStaysWhileTheArrowsGrowAlongTheChain)
{
    AddTexture("FramePiece", 16, 16);
    StartLevelZero();
    field->SetupFirstLevelDemo();
    gameInfo.ShownHintId = "FIRST_LEVEL_START";
    gameInfo.HintWindowShown = true;
    // Counts the quads drawn with one texture by comparing device handles, so outline and arrows
    // can be told apart within the same log.
    auto drawsOf = [&](const std::string& id) {
        const platform::TextureHandle h = resourceManager.GetTexture("#" + id)->deviceTexture;
        return std::count_if(rec->draws.begin(), rec->draws.end(),
                             [&](const platform::RecordingDevice::DrawCall& d) { return d.state.texture0 == h; });
    };
    // Two arrow squares make one arrow, three make two; an arrow is two
    // quads. The outline round the three chips (132 x 44 pixels) has a
    // piece every 4 pixels of each side and one at each side's end.
    struct Case {
        float phase;
        long arrowQuads;
    } cases[] = {{4.5f, 2}, {5.5f, 4}, {6.5f, 0}};
    for (const Case& c : cases) {
        field->demoClock = c.phase;
        // The log is emptied before each drawing, or the counts of earlier phases would add up.
        rec->ClearLog();
        field->DrawFirstLevelOverlay();
        // The long sides have 132 / 4 + 1 = 34 pieces each and the short ones 44 / 4 + 1 = 12, so
        // 2 * 34 + 2 * 12 = 92 in every phase, even when no arrow is drawn.
        EXPECT_EQ(drawsOf("FramePiece"), 2 * (132 / 4 + 1) + 2 * (44 / 4 + 1)) << c.phase;
        EXPECT_EQ(drawsOf("Arrows"), c.arrowQuads) << c.phase;
    }
    // The overlay follows the id of the hint in the window: under another hint nothing is drawn,
    // though the chain is still laid.
    gameInfo.ShownHintId = "THIS_IS_ENERGY";
    rec->ClearLog();
    field->DrawFirstLevelOverlay();
    EXPECT_TRUE(rec->draws.empty());
}

TEST_F(FirstLevel, TheTourGoesFromTheEnergyToTheReceiverAndTheLastWord)
{
    StartLevelZero();
    // One message queues the whole tour at once, and its last job carries the message that frees
    // the field.
    field->AcceptMessage(Message("ContinueFirstLevelHint"));
    EXPECT_EQ(QueuedHints(), (std::vector<std::string>{"THIS_IS_ENERGY", "THIS_IS_ENERGY_RECEIVER",
                                                        "DRIVE_ENERGY_AND_FINISH_LEVEL"}));
    EXPECT_EQ(faerie.jobs.back().endMessage.name, "UnblockFieldAndHideFaerie");
    // The flight back ends at (355, 130).
    const FaerieJob* back = nullptr;
    // Keeps the last move in the queue, since the tour may hold earlier flights. The pointer stays
    // valid because the queue is not changed after the loop.
    for (const FaerieJob& j : faerie.jobs)
        if (j.type == FaerieJob::kMove)
            back = &j;
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->xKeys.back().value, 355);
    EXPECT_FLOAT_EQ(back->yKeys.back().value, 130);
    // Queuing the tour does not record its hints as shown.
    EXPECT_FALSE(gameInfo.IsHintShown("THIS_IS_ENERGY"));
}

TEST_F(FirstLevel, ALevelWithoutReceiversSkipsTheReceiversStop)
{
    std::vector<std::string> lines(12, std::string(20, '0'));
    lines[6][1] = 'e';
    LevelSpec plan;
    plan.lines = lines;
    plan.hasReceiver = false;
    Start(plan, 0);
    field->AcceptMessage(Message("ContinueFirstLevelHint"));
    // The receiver's stop falls away entirely, while the tour still ends with the message that
    // releases the field.
    EXPECT_EQ(QueuedHints(), (std::vector<std::string>{"THIS_IS_ENERGY", "DRIVE_ENERGY_AND_FINISH_LEVEL"}));
    EXPECT_EQ(faerie.jobs.back().endMessage.name, "UnblockFieldAndHideFaerie");
}

}  // namespace

namespace {

TEST(TipHints, TheSampleGameHasTheTextOfEveryTip)
{
    // A book of its own, apart from `gameInfo`, so the short texts the other tests load cannot
    // stand in for an id that the data file lacks.
    HintBook book;
    ASSERT_TRUE(book.Load((std::filesystem::path(QV_SOURCE_DIR) / "data" / "FieldHints.xml").string()));
    for (const char* id :
         {"FIRST_LEVEL_START", "THIS_IS_TIMER", "THIS_IS_ICE", "THIS_IS_MUSOR", "THIS_IS_WALL", "THIS_IS_BONUS3",
          "THIS_IS_BONUS1", "THIS_IS_COLLECTING_BONUS", "THIS_IS_COLLECTING_BONUS1", "THIS_IS_COLLECTING_BONUS4",
          "THIS_IS_COLLECTING_BONUS1Empty", "THIS_IS_COLLECTING_BONUS4Empty", "THIS_IS_COLLECTING_BONUS_CHIP",
          "THIS_IS_ENERGY", "THIS_IS_ENERGY_RECEIVER", "ARROW_ON_RECEIVER", "THIS_IS_MAP_BUTTON",
          "THIS_IS_EARTHLEVEL", "DRIVE_ENERGY_AND_FINISH_LEVEL", "BONUS_TIP0", "BONUS_TIP1", "BONUS_TIP2",
          "DontShowHintConfirm", "LEVEL4_WISETIP1", "LEVEL4_WISETIP4", "LEVEL9_WISETIP1", "LEVEL9_WISETIP4",
          "LEVEL16_WISETIP", "LEVEL7_WISETIP", "LEVEL11_WISETIP", "LEVEL79_WISETIP1", "LEVEL79_WISETIPRestart",
          "LEVEL80_WISETIP1", "LEVEL80_WISETIP2", "LEVEL80_WISETIPRestart1", "LEVEL80_WISETIPRestart3"})
        EXPECT_NE(book.Find(id), nullptr) << id;
    const HintMessage* debris = book.Find("THIS_IS_MUSOR");
    ASSERT_NE(debris, nullptr);
    // The game's data brings the debris tip from level 2, the level where the fairy waits for it
    // at the start. kTipHints says 1 so that the tests can show it on their level 1 fields.
    EXPECT_EQ(debris->fromLevel, 2);
    const HintMessage* question = book.Find("DontShowHintConfirm");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->yesNo);
}

}  // namespace
