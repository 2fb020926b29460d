// The fairy on the differences screen (the hint, the first card's help, the
// tips), the hint button's charge, the completion title, and the flames
// when the screen and the controller manager go at exit.
#include "BonusTestSupport.h"

#include "differences/CompleteLevelTitle.h"

namespace bonus_test {
namespace {

using BonusFairyTest = BonusFixture;

// The last key of a move job.
Point Target(const FaerieJob& job)
{
    return Point(int(job.xKeys.back().value), int(job.yKeys.back().value));
}

std::vector<std::string> QueuedAnimations()
{
    std::vector<std::string> names;
    for (const FaerieJob& job : faerie.jobs)
        names.push_back(job.type == FaerieJob::kMove ? "move" : job.animationName);
    return names;
}

// The fairy flies beside the first difference not found: (+86, -21) from its
// centre in the left picture, then (-72, -33) in the right one.
TEST_F(BonusFairyTest, HintFliesToTheFirstDifferenceNotFound)
{
    Play(5);
    level->MouseDown(Centre(0));  // (10, 10) found; the next is 10 x 10 at (40, 10)
    level->AcceptMessage(Message("FaerieBonusLevelShowHint"));
    EXPECT_TRUE(gameInfo.IsHintShown("BonusLevelHint2"));
    EXPECT_TRUE(level->fairyBusy);
    EXPECT_EQ(level->hintTimer, 60.0f);
    EXPECT_EQ(hintButton->Last("Active"), 0);

    const FaerieJob& a = faerie.currentJob;
    ASSERT_EQ(a.type, FaerieJob::kMove);
    EXPECT_EQ(a.time, 1.5f);
    ASSERT_EQ(a.xKeys.size(), 3u);
    EXPECT_EQ(Target(a), Point(95 + 45 + 86, 116 + 15 - 21));
    EXPECT_GE(a.xKeys[0].value, 200.0f);
    EXPECT_LT(a.xKeys[0].value, 600.0f);
    EXPECT_GE(a.yKeys[1].value, 250.0f);
    EXPECT_LT(a.yKeys[1].value, 350.0f);
    // The presets, the second flight from the end of the first, a last idle.
    EXPECT_EQ(QueuedAnimations(),
              (std::vector<std::string>{"HintLeft_js", "Idle", "move", "HintRight_js", "Idle", "Idle"}));
    const FaerieJob& b = faerie.jobs[2];
    EXPECT_EQ(Point(int(b.xKeys[0].value), int(b.yKeys[0].value)), Target(a));
    EXPECT_EQ(Target(b), Point(469 + 45 - 72, 116 + 15 - 33));
    EXPECT_EQ(faerie.jobs.back().message.name, "FaerieBonusLevelHide");
    EXPECT_EQ(faerie.jobs.back().receiver.Pointer(), level);

    // A good find sends her away and ends the sequence.
    level->MouseDown(Centre(2));
    EXPECT_FALSE(level->fairyBusy);
    EXPECT_TRUE(faerie.jobs.empty());
    EXPECT_EQ(faerie.showState, Faerie::kHiding);
}

TEST_F(BonusFairyTest, HintButtonChargesOverAMinute)
{
    Play(5);
    level->AcceptMessage(Message("FaerieBonusLevelShowHint"));
    level->AcceptMessage(Message("FaerieBonusLevelHide"));
    hintButton->messages.clear();
    Run(30.0f);
    EXPECT_EQ(hintButton->Last("BlendFactor"), 127);
    EXPECT_EQ(hintButton->Count("Active"), 0);
    Run(30.05f);
    EXPECT_EQ(hintButton->Last("BlendFactor"), 255);
    EXPECT_EQ(hintButton->Last("Active"), 1);

    // With every difference found the hint is only recorded.
    for (int i = 0; i < 5; ++i)
        level->MouseDown(Centre(i));
    gameInfo.ActivePlayer()->ShowedHints.clear();
    level->AcceptMessage(Message("FaerieBonusLevelShowHint"));
    EXPECT_TRUE(gameInfo.IsHintShown("BonusLevelHint2"));
    EXPECT_FALSE(level->fairyBusy);
    EXPECT_EQ(level->hintTimer, 0.0f);
    EXPECT_TRUE(faerie.jobs.empty());
}

// Card 0's help: two hints, each closed once, stored for the player.
TEST_F(BonusFairyTest, FirstCardHelpRunsTwoStepsThenNeverAgain)
{
    Play(0);
    EXPECT_EQ(level->helpStep, 1);
    EXPECT_EQ(gameInfo.ActivePlayer()->variables.getInt("BonusLevelHelp"), 1);
    EXPECT_EQ(Target(faerie.currentJob), Point(400, 420));
    EXPECT_EQ(faerie.jobs.back().hintId, "BonusLevelHint1");
    EXPECT_TRUE(faerie.jobs.back().LeftToRightOrient);
    EXPECT_EQ(faerie.jobs.back().endMessage.name, "HelpOk");
    // Nothing is found while the help is on screen; the button is off.
    level->MouseDown(Centre(0));
    EXPECT_EQ(Found(), 0);
    Frame(0.05f);
    EXPECT_EQ(hintButton->Last("Active"), 0);

    level->AcceptMessage(Message("HelpOk"));
    EXPECT_EQ(level->helpStep, 2);
    EXPECT_EQ(gameInfo.ActivePlayer()->variables.getInt("BonusLevelHelp"), 2);
    EXPECT_EQ(Target(faerie.currentJob), Point(485, 125));
    EXPECT_EQ(faerie.jobs.back().hintId, "BonusLevelHint2");
    EXPECT_FALSE(faerie.jobs.back().LeftToRightOrient);

    level->AcceptMessage(Message("HelpOk"));
    EXPECT_EQ(level->helpStep, 0);
    EXPECT_EQ(gameInfo.ActivePlayer()->variables.getInt("BonusLevelHelp"), 0);
    EXPECT_EQ(faerie.showState, Faerie::kHiding);
    level->MouseDown(Centre(0));
    EXPECT_EQ(Found(), 1);
    level->AcceptMessage(Message("HelpOk"));
    EXPECT_EQ(level->helpStep, 0);
}

TEST_F(BonusFairyTest, HelpStartsWhereThePlayerLeftIt)
{
    struct Case {
        int card;
        int stored;  // -1: never stored
        int step, storedAfter;
    };
    const Case cases[] = {{0, -1, 1, 1}, {0, 2, 2, 2}, {0, 0, 0, 0}, {0, 7, 1, 1}, {0, -3, 1, 1}, {3, 1, 0, 1}};
    for (const Case& c : cases) {
        SavedVariables& v = gameInfo.ActivePlayer()->variables;
        v.Clear();
        if (c.stored != -1)
            v.setInt("BonusLevelHelp", c.stored);
        Play(c.card);
        EXPECT_EQ(level->helpStep, c.step) << c.card << " " << c.stored;
        EXPECT_EQ(v.Has("BonusLevelHelp") ? v.getInt("BonusLevelHelp") : -1, c.storedAfter) << c.card << " " << c.stored;
        level->AcceptMessage(Message("HelpOk"));
        level->AcceptMessage(Message("HelpOk"));
    }
}

// The tips queue their flights; one whose hint or preset is missing says so
// once and still ends by itself, so the screen never waits for it.
TEST_F(BonusFairyTest, TipsAndWhatIsMissingForThem)
{
    Play(5);
    level->AcceptMessage(Message("FaerieBonusLevelStart"));
    EXPECT_TRUE(level->fairyBusy);
    ASSERT_EQ(faerie.currentJob.xKeys.size(), 4u);
    EXPECT_EQ(Target(faerie.currentJob), Point(400, 420));
    EXPECT_EQ(faerie.currentJob.xKeys[0].value, 300.0f);
    EXPECT_EQ(faerie.jobs.back().hintId, "BonusLevelHint1");
    level->AcceptMessage(Message("FaerieBonusLevelHide"));
    EXPECT_FALSE(level->fairyBusy);

    // "BonusLevelHint3" is not among the hints.
    for (int i = 0; i < 2; ++i) {
        level->AcceptMessage(Message("FaerieBonusLevelProgress"));
        EXPECT_EQ(Target(faerie.currentJob), Point(510, 165));
        EXPECT_TRUE(faerie.jobs.back().hintId.empty());
        EXPECT_EQ(faerie.jobs.back().message.name, "FaerieBonusLevelHide");
        EXPECT_EQ(faerie.jobs.back().receiver.Pointer(), level);
    }
    const std::string log = LogText();
    const std::string missing = "нет подсказки BonusLevelHint3";
    EXPECT_EQ(log.find(missing), log.rfind(missing));
    EXPECT_NE(log.find(missing), std::string::npos);

    // Without the presets the flight alone carries the hint.
    faerie.presets = FaerieJobPresets();
    level->AcceptMessage(Message("FaerieBonusLevelStart"));
    EXPECT_TRUE(faerie.jobs.empty());
    EXPECT_EQ(faerie.currentJob.hintId, "BonusLevelHint1");
    EXPECT_NE(LogText().find("JobPreset: BonusStart"), std::string::npos);

    // While the help runs the tips are refused: it owns the fairy.
    level->AcceptMessage(Message("FaerieBonusLevelHide"));
    level->helpStep = 1;
    level->AcceptMessage(Message("FaerieBonusLevelProgress"));
    EXPECT_FALSE(level->fairyBusy);
}

TEST(CompleteLevelTitle, LettersFlyForAboutSevenSeconds)
{
    GUI.strings["Title"] = "a b";
    CompleteLevelTitle title;
    title.Start("Title", 400, 300);
    ASSERT_EQ(title.letters.size(), 3u);  // the space is a letter too
    EXPECT_EQ(title.letters[1].glyph, " ");
    EXPECT_EQ(title.letters[0].pathX.Keys().size(), 16u);
    EXPECT_EQ(title.letters[0].pathAngle.Keys().size(), 14u);
    const float keyBefore = title.letters[0].pathX.Keys()[5].value;
    for (int run = 0; run < 2; ++run) {
        title.Restart();
        for (const CompleteLevelTitle::Letter& letter : title.letters) {
            EXPECT_GE(letter.t, -0.1f);
            EXPECT_LT(letter.t, -0.0009f);
        }
        float t = 0;
        do {
            title.Update(0.01f);
            t += 0.01f;
        } while (!title.done && t < 10);
        EXPECT_GT(t, 6.66f);
        EXPECT_LT(t, 7.35f);
    }
    // A restart draws new delays only: the letters fly the same ways.
    EXPECT_EQ(title.letters[0].pathX.Keys()[5].value, keyBefore);

    CompleteLevelTitle empty;
    empty.Start("NoSuchText", 400, 300);
    EXPECT_TRUE(empty.letters.empty());
    empty.Update(0.01f);
    EXPECT_TRUE(empty.done);
    GUI.strings.erase("Title");
}

// A flame in flight when the game ends: whichever of the screen and the
// controller manager goes first, the flame never reaches into the other.
TEST_F(BonusFairyTest, FlamesNeverOutliveTheScreen)
{
    for (const bool screenFirst : {false, true}) {
        SCOPED_TRACE(screenFirst ? "screen first" : "controllers first");
        Play(5);
        auto manager = std::make_unique<Core::ControllerManager>();
        manager->addController(new BonusLevelFlame(*level, Point(500, 200), Point(126, 200), Point(400, 112)));
        manager->FlushPending();
        manager->Update(1.2f);  // its effects show
        ASSERT_EQ(level->flames.size(), 1u);
        if (screenFirst) {
            GUI.layers.erase("BonusLevel");
            manager->Update(0.05f);
            manager.reset();
            level = nullptr;
        } else {
            manager.reset();
            EXPECT_TRUE(level->flames.empty());
        }
    }
}

}  // namespace
}  // namespace bonus_test
