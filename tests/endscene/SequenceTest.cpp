// The end-of-level scene on the field: what each step kind does as it
// starts, the won and lost timelines, one step per frame, the wise tip
// brought forward by a press, and hints that are missing.
#include <fstream>

#include "EndSceneFixture.h"
#include "engine/Layer.h"
#include "engine/Screen.h"
#include "field/rules/ViewControllers.h"

namespace {

using namespace endscene_test;

class Sequence : public EndSceneFixture {
protected:
    // Runs the one step of that kind from its start.
    void Enter(int kind, float rate = 1.0f)
    {
        field->endSteps = {EndStep{kind, 0, rate, Message()}};
        field->endStepIndex = -1;
        field->levelOver = true;
        field->CheckLevelEnd();
    }
    // The times (from now, frames of dt) at which each step began.
    std::vector<float> StepStarts(float seconds, float dt = 0.01f)
    {
        std::vector<float> starts = {0};
        int index = field->endStepIndex;
        for (int i = 1; i <= int(seconds / dt + 0.5f); ++i) {
            Frame(dt);
            if (field->endStepIndex != index) {
                index = field->endStepIndex;
                starts.push_back(dt * float(i));
            }
        }
        return starts;
    }
};

TEST_F(Sequence, EachKindStartsWithItsOwnAction)
{
    StartPlain();
    struct Case {
        int kind;
        std::function<bool(GameField&)> started;
    };
    const Case cases[] = {
        {1, [](GameField& f) { return f.receiverActivating && f.receiverActivation == 0; }},
        {2, [](GameField& f) { return f.screenDim && f.screenDimAlpha == 0; }},
        {4, [this](GameField& f) { return f.levelCompleteShown && ControllersNamed("MusicVolumeController") == 1; }},
        {5, [](GameField& f) { return f.wiseTipPending && faerie.showState != Faerie::kHidden; }},
        {9, [](GameField& f) { return f.cameraToReceiver; }},
        {10, [](GameField& f) { return f.shrinkChips; }},
        {11, [](GameField& f) { return f.loseLifeShown && f.endScene->loseLife.letters.size() == 4; }},
    };
    for (const Case& c : cases) {
        field->ResetLevelUi();
        Enter(c.kind);
        EXPECT_TRUE(c.started(*field)) << c.kind;
        EXPECT_EQ(field->endStepIndex, 0);
    }
}

TEST_F(Sequence, AWonLevelRunsItsStepsAtTheirRatesAndWakesItsBooksReceiver)
{
    struct Case {
        int level;
        float wake;  // seconds of the receiver's wake-up
    };
    const Case cases[] = {{1, 1.5f}, {21, 0.6f}, {39, 0.6f}, {41, 1.5f}};
    for (const Case& c : cases) {
        StartPlain(c.level);
        field->OnLevelComplete();
        const std::vector<float> starts = StepStarts(13.0f);
        // camera; 2 s; wake-up; 1 s; letters; 2 s; 0.5 s dimming; statistics; 5 s; wise tip.
        const float w = c.wake;
        const float expected[] = {0, 0.01f, 2.01f, 2.01f + w, 3.01f + w, 3.02f + w, 5.02f + w, 5.52f + w, 5.53f + w,
                                  10.53f + w};
        ASSERT_EQ(starts.size(), 11u) << c.level << ": ten steps and the end";
        // Each timed step may end a frame late: its progress is a sum of frames.
        for (size_t i = 0; i < 10; ++i)
            EXPECT_NEAR(starts[i], expected[i], 0.0101f * float(i + 1)) << c.level << " step " << i;
        EXPECT_FLOAT_EQ(field->receivers.back().glowStrength, 1.0f);
        EXPECT_FLOAT_EQ(field->screenDimAlpha, 0.65f);
        EXPECT_TRUE(field->wiseTipPending == false && !field->levelOver);
        EXPECT_EQ(field->endLoopTrack, "") << "the fairy's arrival faded the loop out";
        field.reset();
    }
}

TEST_F(Sequence, TheWakeUpLoopIsTheWonLevelsBook)
{
    struct Case {
        int level;
        const char* loop;
    };
    // The last level of each book wakes with its own book's effect and loop,
    // though the player's Level has already moved on to the next book.
    const Case cases[] = {{1, ""}, {39, "RecFire"}, {59, "RecAir"}, {79, "WaterFall"}};
    for (const Case& c : cases) {
        StartPlain(c.level);
        field->OnLevelComplete();
        for (int i = 0; i < 300 && field->endStepIndex < 3; ++i)
            Frame(0.01f);
        EXPECT_EQ(field->endLoopTrack, c.loop) << c.level;
        field.reset();
    }
}

TEST_F(Sequence, TheFairysShowStatLaysTheTallyOutAroundItsShift)
{
    StartPlain();
    field->OnLevelComplete();
    Message show("ShowStat");
    show.getVariables().setPoint("Shift", Point(30, -50));
    field->AcceptMessage(show);
    EXPECT_TRUE(field->statisticsShown);
    EXPECT_TRUE(field->timeBonusRunning);
    const LevelStatistics& tally = field->endScene->statistics;
    ASSERT_FALSE(tally.letters.empty());
    // The first letter is born at the top of the half circle round (630, 150).
    EXPECT_NEAR(tally.letters[0].driftX.getGlobalFrame(0), 630, 0.01);
    EXPECT_NEAR(tally.letters[0].driftY.getGlobalFrame(0), 230, 0.01);
    EXPECT_EQ(tally.rows[4].text, field->endOfLevelLines[4]);
}

TEST_F(Sequence, ALostLevelShrinksDropsItsWordsAndRestartsWithoutTheFairysHint)
{
    StartPlain();
    field->levelLost = true;
    field->OnLevelLost();
    const std::vector<float> starts = StepStarts(3.2f);
    const float expected[] = {0, 0.01f, 0.51f, 0.52f, 3.02f};
    ASSERT_EQ(starts.size(), 6u) << "five steps and the end";
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(starts[i], expected[i], 0.0101f * float(i + 1)) << i;
    EXPECT_TRUE(field->shrinkChips);
    EXPECT_TRUE(field->loseLifeShown);
    // No hint file defines YOU_LOSE_LIFE here: no window would ever close.
    EXPECT_TRUE(Queued("RestartLevel"));
    EXPECT_NE(LogText().find("YOU_LOSE_LIFE"), std::string::npos);
    field->AcceptMessage(Message("RestartLevel"));
    EXPECT_FALSE(field->loseLifeShown);
    EXPECT_FALSE(field->levelOver);
    EXPECT_TRUE(field->endScene->titleShown);
}

TEST_F(Sequence, OneStepEndsPerFrameHoweverLongTheFrame)
{
    StartPlain();
    field->endSteps = {EndStep{0, 0, 10, Message()}, EndStep{2, 0, 10, Message()}, EndStep{0, 0, 10, Message()}};
    field->endStepIndex = -1;
    field->levelOver = true;
    field->CheckLevelEnd();
    for (int frame = 1; frame <= 3; ++frame) {
        field->UpdateEndSequence(5.0f);
        EXPECT_EQ(field->endStepIndex, frame);
    }
    EXPECT_FALSE(field->levelOver);
}

TEST_F(Sequence, APressInThePauseBringsTheWiseTipWithTheTallyFinished)
{
    std::ofstream(std::filesystem::path(folder_) / "tips.xml")
        << "<HintMessages><Message id=\"WISE_TIP2\" onlyOkButton=\"true\"><formatedText text=\"ABCD\" "
           "font=\"F20\"/></Message></HintMessages>";
    gameInfo.LoadHintMessages("tips.xml");
    std::ofstream(std::filesystem::path(folder_) / "presets.xml")
        << "<JobPresets><JobPreset name=\"Idle\"><Job type=\"Play\" name=\"Idle\"/></JobPreset></JobPresets>";
    faerie.LoadJobPresets("presets.xml");
    StartPlain(1);  // wise tip index (1 - 0) mod 24: WISE_TIP2
    field->OnLevelComplete();
    // Presses before the fairy brings the tally change nothing.
    while (field->endStepIndex < 7) {
        field->MouseDown(Point(400, 300));
        EXPECT_TRUE(field->levelOver);
        Frame(0.05f);
    }
    ASSERT_TRUE(field->wiseTipPending);
    field->MouseDown(Point(400, 300));
    EXPECT_FALSE(field->levelOver);
    EXPECT_FALSE(field->wiseTipPending);
    EXPECT_TRUE(field->statisticsShown);
    for (const StatRow& row : field->endScene->statistics.rows)
        EXPECT_TRUE(row.announced && row.progress == 1.0f);
    EXPECT_EQ(field->endScene->statistics.rows[5].text, field->endOfLevelLines[5]);
    // The fairy waits beside the window of the tip, whose closing leaves the level.
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().hintId, "WISE_TIP2");
    EXPECT_TRUE(faerie.jobs.back().waitHintClose);
    EXPECT_EQ(faerie.jobs.back().endMessage.name, "CompleteLevelCrossToBooks");
    EXPECT_FLOAT_EQ(faerie.position.x, 288 - 40 / 2);
    EXPECT_FLOAT_EQ(faerie.position.y, 115 - 20);
    field->AcceptMessage(Message("CompleteLevelCrossToBooks"));
    EXPECT_TRUE(Queued("CompleteLevelCrossToBooks"));
}

TEST_F(Sequence, AfterTheWiseTipStartedAPressDoesNotBringItAgain)
{
    StartPlain(2);  // WISE_TIP3: no hint file defines it
    field->OnLevelComplete();
    Run(13.0f, 0.05f);
    EXPECT_FALSE(field->wiseTipPending);
    EXPECT_FALSE(field->levelOver);
    // Without its hint the level is left as a closed window would leave it.
    EXPECT_TRUE(Queued("CompleteLevelCrossToBooks"));
    EXPECT_NE(LogText().find("WISE_TIP3"), std::string::npos);
    messageManager.ClearAll();
    field->MouseDown(Point(400, 300));
    EXPECT_FALSE(Queued("CompleteLevelCrossToBooks"));
}

TEST_F(Sequence, TheLostLifeWindowsEndRestartsTheLevelWithItsTitle)
{
    StartPlain();
    field->AcceptMessage(Message("BlockField"));
    field->AcceptMessage(Message("RestartLevelOnLoseLife"));
    EXPECT_EQ(field->blockCount, 0);
    EXPECT_TRUE(Queued("RestartLevel"));
    field->endScene->titleShown = false;
    field->AcceptMessage(Message("StartLevelAfterLoseLife"));
    EXPECT_TRUE(field->endScene->titleShown);
}

TEST_F(Sequence, MessagesForTheGameScreenWaitUntilTheFadingHintWindowHasGone)
{
    StartPlain();
    Layer game("GameLayer"), hint("Hint");
    screen.Clear();
    screen.pushLayer(&game);
    screen.pushLayer(&hint);
    messageManager.ClearAll();
    field->AcceptMessage(Message("CompleteLevelCrossToBooks"));
    field->AcceptMessage(Message("RestartLevelOnLoseLife"));
    Frame();
    EXPECT_TRUE(messageManager.MainQueue().empty()) << "the hint window's script would get them";
    screen.popLayer();
    messageManager.ClearAll();
    Frame();
    ASSERT_EQ(messageManager.MainQueue().size(), 2u);
    EXPECT_TRUE(messageManager.MainQueue().front().is("CompleteLevelCrossToBooks"));
    EXPECT_TRUE(messageManager.MainQueue().back().is("RestartLevel"));
    screen.Clear();
}

TEST_F(Sequence, TheFieldDrawsTheDimTallyWordsLettersAndTitleOverItsScreen)
{
    StartPlain();
    field->screenDim = true;
    field->screenDimAlpha = 0.65f;
    field->LayOutStatistics(Point(0, 0));
    field->endScene->statistics.Finish();
    field->loseLifeShown = true;
    field->endScene->loseLife.Start();
    Run(3.0f);
    rec->ClearLog();
    field->Draw();
    bool dim = false;
    for (const auto& d : rec->draws)
        dim |= !d.vertices.empty() && d.vertices[0].color == 0xA5000000u;
    EXPECT_TRUE(dim) << "a black veil of alpha 165";
    EXPECT_FALSE(field->endScene->title.IsFinished());
}

}  // namespace
