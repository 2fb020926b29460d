// The earth level's tutorial and the other levels' greetings: what each
// step locks, where it puts the fairy and what her last job carries, what
// each step opens, how the stored step is resumed, and that a missing job
// preset or hint text leaves no step waiting for ever.
#include <algorithm>
#include <functional>

#include "HiddenFixture.h"
#include "hidden/ISpyFaerieJobs.h"

namespace {

using hidden_test::HiddenTest;

class TutorialTest : public HiddenTest {
protected:
    void SetUp() override
    {
        HiddenTest::SetUp();
        WriteEarthLevel();
        level = MakeScreen();
    }

    SavedVariables& Variables() { return gameInfo.ActivePlayer()->variables; }
    // The job that carries the step's hint: the last queued, or the one she
    // does when it was the only one.
    const FaerieJob& HintJob() const { return faerie.jobs.empty() ? faerie.currentJob : faerie.jobs.back(); }
    // Of the 19 pieces.
    int Enabled() const
    {
        return int(std::count_if(std::begin(kEarthPieces), std::end(kEarthPieces),
                                 [this](const char* name) { return level->objects->Find(name)->isEnabled; }));
    }
    bool RegionEnabled(const char* name) const { return level->regions->Find(name)->isEnabled; }

    ISpyLevel* level = nullptr;
};

TEST_F(TutorialTest, EachStepLocksThePlacesTheFairyAndQueuesItsHint)
{
    Variables().setInt("ISpyHelp", 0);
    ASSERT_TRUE(level->LoadLevel(0));
    Widget* hintButton = GUI.getLayer("ISpyLevel")->getWidget("1_ISpyHint");
    const struct {
        int step;
        float x, y;        // where she starts
        float toX, toY;    // where her flight ends (none: 0, 0)
        bool leftToRight;
        float hintTime;
        bool ok;           // closing the hint moves on
        float targetTime;  // "HelpUpdateTarget" (-1: none)
    } steps[] = {
        {1, 350, 300, 0, 0, true, 0.5f, true, -1.0f},
        {3, 350, 300, 150, 330, true, 0.0f, false, 0.0f},
        {4, 150, 330, 500, 150, false, 0.0f, false, 0.0f},
        {5, 500, 150, 280, 50, true, 0.0f, true, 0.0f},
        {6, 280, 50, 0, 0, true, 0.0f, false, 0.0f},
        {7, 280, 50, 614, 366, false, 0.0f, false, 0.0f},
        {8, 614, 366, 450, 130, false, 0.0f, true, 0.0f},
        {9, 450, 130, 130, 100, true, 0.0f, true, 0.0f},
        {10, 130, 100, 0, 0, true, 0.0f, true, 1.0f},
    };
    for (const auto& s : steps) {
        for (auto& entry : level->objects->objects)
            entry.second->isEnabled = true;
        level->regions->Find("earth_dragon")->isEnabled = true;
        hintButton->disabled = false;
        level->HelpStep(s.step);
        EXPECT_EQ(Enabled(), 0) << s.step;
        EXPECT_FALSE(RegionEnabled("earth_dragon")) << s.step;
        EXPECT_TRUE(hintButton->disabled) << s.step;
        EXPECT_EQ(faerie.position.x, s.x) << s.step;
        EXPECT_EQ(faerie.position.y, s.y) << s.step;
        if (s.toX != 0) {
            ASSERT_EQ(faerie.currentJob.type, FaerieJob::kMove) << s.step;
            EXPECT_EQ(faerie.currentJob.xKeys.back().value, s.toX) << s.step;
            EXPECT_EQ(faerie.currentJob.yKeys.back().value, s.toY) << s.step;
        }
        const FaerieJob& job = HintJob();
        EXPECT_EQ(job.hintId, "ISpyHelp" + std::to_string(s.step));
        EXPECT_EQ(job.LeftToRightOrient, s.leftToRight) << s.step;
        EXPECT_EQ(job.hintTime, s.hintTime) << s.step;
        EXPECT_EQ(job.endMessage.name, s.ok ? "HelpOk" : "") << s.step;
        EXPECT_EQ(job.FreezeTime, 0.0f) << s.step;
        if (s.targetTime < 0) {
            EXPECT_TRUE(job.messageDelivered) << s.step;
        } else {
            EXPECT_EQ(job.message.name, "HelpUpdateTarget") << s.step;
            EXPECT_EQ(job.messageTime, s.targetTime) << s.step;
        }
    }
}

TEST_F(TutorialTest, EachStepOpensItsTargetWhenTheFairyGetsThere)
{
    Variables().setInt("ISpyHelp", 0);
    ASSERT_TRUE(level->LoadLevel(0));
    Widget* hintButton = GUI.getLayer("ISpyLevel")->getWidget("1_ISpyHint");
    ISpyRegion* dragon = level->regions->Find("earth_dragon");
    const struct {
        int step;
        int enabledPieces;
        const char* piece;  // the one enabled, if any
        bool dragonOpen;
    } steps[] = {{3, 1, "lamp_1", false}, {4, 1, "lamp_2", false}, {5, 0, nullptr, false},
                 {7, 0, nullptr, true},   {8, 0, nullptr, false}};
    for (const auto& s : steps) {
        level->helpStep = s.step;
        level->HelpStep(s.step);
        level->AcceptMessage(Message("HelpUpdateTarget"));
        EXPECT_EQ(Enabled(), s.enabledPieces) << s.step;
        if (s.piece) {
            EXPECT_TRUE(level->objects->Find(s.piece)->isEnabled) << s.step;
        }
        EXPECT_EQ(dragon->isEnabled, s.dragonOpen) << s.step;
        if (s.dragonOpen) {
            EXPECT_TRUE(dragon->alwaysPulse);
        }
    }
    // The last step opens the rest but the lamp and the regions in the
    // tutorial's care, and ends it.
    level->helpStep = 10;
    level->HelpStep(10);
    level->AcceptMessage(Message("HelpUpdateTarget"));
    EXPECT_EQ(Enabled(), 17);
    EXPECT_FALSE(level->objects->Find("lamp_1")->isEnabled);
    EXPECT_TRUE(RegionEnabled("earth_chest"));
    EXPECT_TRUE(RegionEnabled("earth_stones"));
    EXPECT_FALSE(RegionEnabled("earth_bush"));
    EXPECT_FALSE(hintButton->disabled);
    EXPECT_EQ(level->helpStep, 0);
    EXPECT_EQ(Variables().getInt("ISpyHelp"), 0);

    // Closing the last hint before its animation is over opens the scene too.
    level->HelpStep(10);
    level->helpStep = 10;
    level->AcceptMessage(Message("HelpOk"));
    Run(level, 0.05f);
    EXPECT_EQ(Enabled(), 17);
    EXPECT_EQ(level->helpStep, 0);
}

TEST_F(TutorialTest, ANewPlayerLearnsStepByStep)
{
    ASSERT_TRUE(level->LoadLevel(0));
    EXPECT_EQ(Variables().getInt("ISpyHelp"), 1);
    EXPECT_EQ(level->helpStep, 1);
    EXPECT_EQ(Enabled(), 0);
    EXPECT_NE(faerie.showState, Faerie::kHidden);
    // Closing hint 1 runs step 3 in the next update.
    level->AcceptMessage(Message("HelpOk"));
    EXPECT_EQ(level->helpStep, 1);
    Run(level, 0.05f);
    EXPECT_EQ(level->helpStep, 3);
    EXPECT_EQ(Variables().getInt("ISpyHelp"), 3);
    // Before the fairy is there, nothing can be found.
    level->MouseDown(EarthPiece(0));
    EXPECT_FALSE(level->objects->Find("lamp_1")->found);
    // She gets there.
    for (int frame = 0; frame < 200 && !level->objects->Find("lamp_1")->isEnabled; ++frame)
        Run(level, 0.05f);
    level->MouseDown(EarthPiece(2));
    EXPECT_FALSE(level->objects->Find("key_1")->found);
    level->MouseDown(EarthPiece(0));
    EXPECT_TRUE(level->objects->Find("lamp_1")->found);
    Run(level, 0.05f);
    EXPECT_EQ(level->helpStep, 4);
    EXPECT_EQ(Variables().getInt("ISpyHelp"), 4);
    // Step 7 waits for the dragon.
    level->helpStep = 7;
    level->regions->Find("earth_dragon")->isEnabled = true;
    level->continueHelp = true;
    Run(level, 0.05f);
    EXPECT_EQ(level->helpStep, 7);
    level->regions->Find("earth_dragon")->isEnabled = false;
    level->AcceptMessage(Message("RegionFound", "earth_dragon"));
    Run(level, 0.05f);
    EXPECT_EQ(level->helpStep, 8);
}

// Once the lamp is assembled the fairy says so; closing that hint brings
// the next one (take the lamp from its slot). That hint closes without
// moving on, as a click beside it closes it: the hint button then points
// at the lamp again, and the lamp taken from its slot goes on to the dragon.
TEST_F(TutorialTest, AfterTheLampIsAssembledTheHintButtonPointsAtTheNextStep)
{
    Variables().setInt("ISpyHelp", 3);
    ASSERT_TRUE(level->LoadLevel(0));
    HintWidget* window = static_cast<HintWidget*>(GUI.getLayer("Hint")->getWidget("Hint"));
    Widget* hintButton = GUI.getLayer("ISpyLevel")->getWidget("1_ISpyHint");
    // Frames with the hint window among what updates, until `done`.
    const auto runUntil = [&](const std::function<bool()>& done) {
        for (int frame = 0; frame < 400 && !done(); ++frame) {
            Run(level, 0.05f);
            window->Update(0.05f);
        }
        return done();
    };
    const auto hintShown = [&](const std::string& id) {
        return [&, id] { return gameInfo.HintWindowShown && gameInfo.ShownHintId == id; };
    };
    for (int k = 0; k < 2; ++k) {
        const char* piece = kEarthPieces[k];
        ASSERT_TRUE(runUntil([&] { return level->objects->Find(piece)->isEnabled; })) << piece;
        level->MouseDown(EarthPiece(k));
        ASSERT_TRUE(level->objects->Find(piece)->found) << piece;
    }
    ASSERT_TRUE(runUntil(hintShown("ISpyHelp5")));
    EXPECT_EQ(level->helpStep, 5);
    window->AcceptMessage(Message("Hide"));
    ASSERT_TRUE(runUntil(hintShown("ISpyHelp6")));
    EXPECT_EQ(level->helpStep, 6);
    window->AcceptMessage(Message("Hide"));
    ASSERT_TRUE(runUntil([] { return !gameInfo.HintWindowShown && !gameInfo.HintWindowOpening; }));
    gameInfo.ShownHintId.clear();
    Run(level, 1.0f);
    EXPECT_EQ(level->helpStep, 6) << "closing the hint does not take the lamp";

    EXPECT_FALSE(hintButton->disabled) << "the hint button cannot be pressed";
    level->AcceptMessage(Message("FaerieISpyHint"));
    EXPECT_TRUE(runUntil(hintShown("ISpyHelp6"))) << "the hint button did not point at the lamp in its slot";
    EXPECT_EQ(faerie.position.x, 280.0f);
    EXPECT_EQ(faerie.position.y, 50.0f);
    EXPECT_EQ(level->helpStep, 6);

    level->MouseDown(Point(199, 63));
    Run(level, 0.05f);
    EXPECT_EQ(level->helpStep, 7);
}

TEST_F(TutorialTest, TheStoredStepIsResumed)
{
    const struct {
        int stored;
        int step;
        int storedAfter;
        bool fairy;
    } cases[] = {{4, 4, 4, true}, {2, 3, 2, true}, {0, 0, 0, false}, {42, 1, 1, true}};
    for (const auto& c : cases) {
        faerie.Hide(true, true);
        Variables().setInt("ISpyHelp", c.stored);
        gameInfo.ActivePlayer()->FoundItems = {"lamp_1"};
        ASSERT_TRUE(level->LoadLevel(0));
        EXPECT_EQ(level->helpStep, c.step) << c.stored;
        EXPECT_EQ(Variables().getInt("ISpyHelp"), c.storedAfter) << c.stored;
        EXPECT_EQ(faerie.showState != Faerie::kHidden, c.fairy) << c.stored;
        EXPECT_TRUE(level->objects->Find("lamp_1")->found) << c.stored;
        EXPECT_FALSE(level->objects->Find("lamp_1")->isEnabled) << c.stored;
    }
    EXPECT_NE(ReadLog().find("ISpyHelp = 42"), std::string::npos);
}

TEST_F(TutorialTest, OtherLevelsGreetOnceUntilHintsAreCleared)
{
    WriteEarthLevel("ISpyFireLevel");
    for (bool expected : {true, false}) {
        faerie.Hide(true, true);
        faerie.ClearJobs();
        ASSERT_TRUE(level->LoadLevel(1));
        EXPECT_EQ(level->helpStep, 0);
        EXPECT_EQ(HintJob().HasHint() && HintJob().hintId == "ISpyFireHelp", expected);
    }
    EXPECT_TRUE(gameInfo.IsHintShown("ISpyFireHelp"));
    gameInfo.DoCommand("ClearShowedHints");
    ASSERT_TRUE(level->LoadLevel(1));
    EXPECT_EQ(HintJob().hintId, "ISpyFireHelp");
    EXPECT_EQ(HintJob().endMessage.name, "FaerieISpyLevelHide");
}

TEST_F(TutorialTest, AMissingPresetOrHintTextLeavesNoStepWaiting)
{
    Variables().setInt("ISpyHelp", 0);
    ASSERT_TRUE(level->LoadLevel(0));
    // Without the "Idle" preset, step 1's hint rides on a hover of its own.
    FaerieJobPresets game;
    std::swap(game, faerie.presets);
    level->HelpStep(1);
    std::swap(game, faerie.presets);
    EXPECT_EQ(faerie.currentJob.hintId, "ISpyHelp1");
    EXPECT_EQ(faerie.currentJob.type, FaerieJob::kMove);

    // A hint without a text hands its end message to the job itself, once
    // logged; a job that has a message already cannot take it.
    FaerieJob job;
    EXPECT_TRUE(ISpySetHint(job, "NoSuchHint", true, 0.5f, level, Message("HelpOk")));
    EXPECT_TRUE(job.hintId.empty());
    EXPECT_EQ(job.message.name, "HelpOk");
    EXPECT_EQ(job.messageTime, 0.5f);
    EXPECT_FALSE(ISpySetHint(job, "NoSuchHint", true, 0.0f, level, Message("HelpOk")));
    const std::string log = ReadLog();
    EXPECT_EQ(log.find("NoSuchHint"), log.rfind("NoSuchHint"));
}

}  // namespace
