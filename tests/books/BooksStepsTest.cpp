// The level-complete sequences: which steps each case queues, how a
// match-3 level's sequence plays out frame by frame, the hand-over to the
// bonus level, and the fairy's story messages and hints.
#include <sstream>

#include "engine/GUIManager.h"
#include "engine/Layer.h"
#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

class BooksSteps : public BooksFixture {
protected:
    // The queue as "kind" or "kind(speed)" or "7 name/passes|swallows".
    static std::string Describe(const std::vector<BookStep>& steps)
    {
        std::ostringstream out;
        for (const BookStep& s : steps) {
            if (out.tellp() > 0)
                out << ", ";
            out << s.kind;
            if (s.kind == 0)
                out << "(" << s.speed << ")";
            if (s.kind == 7)
                out << " " << s.message.name << (s.passOn ? "/passes" : "/swallows");
        }
        return out.str();
    }
};

TEST_F(BooksSteps, EachCaseQueuesItsSequence)
{
    struct Case {
        const char* what;
        int completedLevel, playerLevel;
        bool resume, bonusUnderWay;
        const char* steps;
    };
    const Case cases[] = {
        {"a match-3 level of a card other than its last", 2, 3, false, false,
         "0(0.666667), 3, 4, 0(0.285714), 5, 7 CloseBook/passes, 0(0.333333), 1, 16"},
        {"the first level: the fairy's intro first", 0, 1, false, false,
         "0(0.666667), 7 AddFirstLayerAndText/swallows, 0(1), 3, 4, 0(0.285714), 5, 7 CloseBook/passes, "
         "0(0.333333), 1, 16"},
        {"the card's last match-3 level", 3, 4, false, false,
         "0(0.666667), 3, 4, 0(0.285714), 5, 7 CloseBook/swallows, 12, 6, 7 BonusLevelCompleted/swallows, "
         "15, 7 CloseBook/passes, 0(0.333333), 1, 0(0.5), 10, 16"},
        {"back at a bonus level from the menu", 3, 4, true, false,
         "5, 7 CloseBook/swallows, 12, 6, 7 BonusLevelCompleted/swallows, 15, 7 CloseBook/passes, "
         "0(0.333333), 1, 0(0.5), 10, 16"},
        {"the bonus level under way", 3, 4, true, true,
         "7 BonusLevelCompleted/swallows, 15, 7 CloseBook/passes, 0(0.333333), 1, 0(0.5), 10, 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MarkAllBookHintsShown();
        SetLevel(c.playerLevel, 1);
        Books& b = MakeBooks();
        b.progressLevel = c.completedLevel;
        b.RunCompleteLevelProcess(c.resume, c.bonusUnderWay);
        EXPECT_EQ(Describe(b.steps), c.steps);
        EXPECT_TRUE(b.stepsRunning);
        EXPECT_EQ(b.viewState, Books::kOpen);
        EXPECT_EQ(b.openBook, 0);
        EXPECT_EQ(b.ringLevel, c.completedLevel);
        EXPECT_EQ(b.layerAppearActive, !c.resume) << "the new layer waits, invisible";
        DropBooks();
    }
}

TEST_F(BooksSteps, AMatch3LevelShowsItsLayerAndTextThenWaitsForContinue)
{
    MarkAllBookHintsShown();
    SetLevel(7, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("UpdateView"));
    b.progressLevel = 6;
    b.RunCompleteLevelProcess(false, false);
    EXPECT_EQ(b.targetCard, 1);
    EXPECT_EQ(b.targetLayers, 2);
    EXPECT_TRUE(b.textRevealArmed);
    EXPECT_FALSE(b.textRevealRunning);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 0);

    // After 1.5 s the layer's effect starts; a frame later the level counts.
    int frames = 0;
    while (!bonusLevel->Last("RunLayerAppearEffect") && frames < 100) {
        Frame(0.0625f);
        ++frames;
    }
    EXPECT_NEAR(frames * 0.0625f, 1.5f, 0.07f);
    const Message* effect = bonusLevel->Last("RunLayerAppearEffect");
    ASSERT_NE(effect, nullptr);
    Message m = *effect;
    EXPECT_EQ(m.getVariables().getInt("card"), 1);
    EXPECT_EQ(m.getVariables().getInt("layer"), 1);
    EXPECT_EQ(m.getVariables().getPoint("pos"), Point(125, 106));
    EXPECT_EQ(b.progressLevel, 6);
    Frame(0.0625f);
    EXPECT_EQ(b.progressLevel, 7);
    Frame(0.0625f);
    EXPECT_TRUE(b.textRevealRunning);

    // The letters land (a letter that moves waits up to a second, glows a
    // second, flies up to 2.5 s and glows 2 s more); Continue comes on and
    // the queue waits for it.
    Run(6.5f, 0.0625f);
    EXPECT_FALSE(b.textRevealArmed);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 1);
    ASSERT_EQ(b.steps[size_t(b.currentStep)].kind, 7);
    b.AcceptMessage(Message("CloseBook"));
    EXPECT_EQ(b.openPhase, Books::kLeaving) << "the last CloseBook also closes the book";
    Run(3.25f, 0.0625f);
    EXPECT_FLOAT_EQ(b.ringQuarterSpeed, 1.0f) << "the newest quarter lights up";
    EXPECT_FALSE(b.stepsRunning);
    EXPECT_EQ(b.revealedBooks, 1);
}

TEST_F(BooksSteps, TheCardsLastLevelHandsOverToItsBonusLevelAndWaitsForIt)
{
    MarkAllBookHintsShown();
    SetLevel(9, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    // Step 5 (the fairy has nothing to say) ends on the next frame.
    Frame(0.0625f);
    ASSERT_EQ(b.steps[size_t(b.currentStep)].kind, 7);
    TakePosted();
    // The first CloseBook only moves the queue on: the book stays open.
    b.AcceptMessage(Message("CloseBook"));
    EXPECT_NE(b.openPhase, Books::kLeaving);
    Frame(0.0625f);
    Frame(0.0625f);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 0);
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"StartBonusLevel:1"}));
    EXPECT_EQ(b.steps[size_t(b.currentStep)].message.name, "BonusLevelCompleted");

    // The bonus level is won: the card's last text comes, the corner folds.
    SetLevel(10, 1);
    b.AcceptMessage(Message("BonusLevelCompleted"));
    EXPECT_TRUE(b.textRevealRunning);
    EXPECT_EQ(b.steps[size_t(b.currentStep)].kind, 15);
    EXPECT_TRUE(b.pageFoldActive);
    Run(1.0f, 0.0625f);
    EXPECT_EQ(b.steps[size_t(b.currentStep)].message.name, "CloseBook");
}

TEST_F(BooksSteps, EachStoryMessageIsToldOnce)
{
    SetLevel(5, 1);
    Books& b = MakeBooks();
    EXPECT_TRUE(b.ShowBookMessage(3));
    EXPECT_TRUE(gameInfo.IsHintShown("BooksFaerieSit3"));
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().hintId, "BookMessage2_2");
    faerie.jobs.clear();
    EXPECT_FALSE(b.ShowBookMessage(3));
    EXPECT_TRUE(faerie.jobs.empty());
}

TEST_F(BooksSteps, TheHintAboutTheNextHiddenObjectLevel)
{
    Books& b = MakeBooks();
    // Every book done (the finished game): no hidden-object level is due,
    // so no fade is asked for and nothing is said.
    SetLevel(80, 4);
    TakePosted();
    b.UpdateHints();
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(faerie.jobs.empty());
    EXPECT_FALSE(gameInfo.IsHintShown("BooksISpyHint4"));
    SetLevel(40, 2);
    b.UpdateHints();
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"post:PushFaerieBlockFade:0"}));
    ASSERT_EQ(faerie.jobs.size(), 2u);
    EXPECT_EQ(faerie.jobs.back().hintId, "BooksISpyHint2");
    EXPECT_TRUE(gameInfo.IsHintShown("BooksISpyHint2"));
    faerie.jobs.clear();
    b.UpdateHints();
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(faerie.jobs.empty());
}

}  // namespace
