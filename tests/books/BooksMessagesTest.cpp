// The books screen's messages: the order in which the handler tests them
// (what stops, what reaches a waiting step), the cheat keys, the card
// icons, the presentation's steps and the fairy's key flight to a lock.
#include "books/BookOpenController.h"
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/Screen.h"
#include "engine/MessageManager.h"
#include "fairy/Faerie.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

class BooksMessages : public BooksFixture {
protected:
    // A step waiting for `name` (passed on), then a timed one.
    void WaitFor(Books& b, const std::string& name)
    {
        BookStep wait;
        wait.kind = 7;
        wait.message = Message(name);
        wait.passOn = true;
        BookStep after;
        after.kind = 0;
        after.speed = 0.001f;
        b.steps = {wait, after};
        b.currentStep = 0;
        b.stepsRunning = true;
    }
};

TEST_F(BooksMessages, SomeNamesStopBeforeAWaitingStepAndOthersReachIt)
{
    struct Case {
        const char* name;
        const char* data;
        bool reachesTheStep;
    };
    const Case cases[] = {
        {"Unblock", "", false},          // stops at once
        {"KeyPress", "27", false},       // Escape posts the back button's press and stops
        {"KeyPress", "65", true},
        {"Block", "", true},
        {"BonusLevelCompleted", "", true},
        {"Draw", "", true},              // the step is tested before the drawing
        {"CloseBook", "", true},
        {"AnythingElse", "", true},
    };
    Books& b = MakeBooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.data);
        WaitFor(b, c.name);
        b.AcceptMessage(Message(c.name, c.data));
        EXPECT_EQ(b.currentStep == 1, c.reachesTheStep);
    }
}

TEST_F(BooksMessages, TheMenuIsBlockedByBothBlockingNamesAndFreedOnlyByUnblocking)
{
    Books& b = MakeBooks();
    for (const char* name : {"BlockAndEnableMenuButton", "UnblockAndEnableMenuButton", "Block"}) {
        b.menuBlocked = false;
        b.AcceptMessage(Message(name));
        EXPECT_TRUE(b.menuBlocked) << name;
    }
    EXPECT_EQ(hint->Last("SetMenuButton")->getVariables().Contains("Widget"), true);
    for (const char* name : {"Unblock", "UnblockAndSetContinueActive", "UnblockAndSetContinueActive2",
                             "UnblockAndHideFaerie"}) {
        b.menuBlocked = true;
        b.AcceptMessage(Message(name));
        EXPECT_FALSE(b.menuBlocked) << name;
    }
    // A blocked screen takes no press.
    b.menuBlocked = true;
    EXPECT_FALSE(b.MouseDown(Point(200, 450)));
}

TEST_F(BooksMessages, EscapePostsTheBackButtonsPressAndNothingElse)
{
    Books& b = MakeBooks();
    TakePosted();
    b.AcceptMessage(Message("KeyPress", "27"));
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"1_BackToMenu:0"}));
    EXPECT_EQ(messageManager.MainQueue().size(), 0u);
}

TEST_F(BooksMessages, CheatKeysStepTheLevelButNeverPastTheLastOrBelowTheFirst)
{
    struct Case {
        bool cheat;
        int level;
        const char* key;
        int newLevel, completed;
    };
    const Case cases[] = {
        {true, 10, "-33", 11, 1}, {true, 21, "-34", 20, 2}, {true, 39, "-33", 40, 3},
        {true, 79, "-33", 79, 0}, {true, 80, "-33", 80, 0},  // no level 81 with a ring at icon 16
        {true, 0, "-34", 0, 0},   {false, 10, "-33", 10, 0},
    };
    Books& b = MakeBooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.key);
        gameInfo.settings.setBool("CheatMode", c.cheat);
        SetLevel(c.level, 0);
        b.AcceptMessage(Message("KeyPress", c.key));
        EXPECT_EQ(Variable("Level"), c.newLevel);
        EXPECT_EQ(Variable("CompleteISpyLevels"), c.completed);
    }
    gameInfo.settings.setBool("CheatMode", false);
}

TEST_F(BooksMessages, AnIconOpensItsCardsBookOnItsPageAndNothingElseOpensAnything)
{
    Books& b = MakeBooks();
    for (int card : {-1, 16, 99})
        b.AcceptMessage(Message("IconPress", card));
    EXPECT_FALSE(b.bookControllerAlive);
    b.AcceptMessage(Message("IconPress", 5));
    EXPECT_TRUE(b.bookControllerAlive);
    EXPECT_EQ(b.targetCard, 5);
    EXPECT_EQ(b.targetPage, 1);
    EXPECT_EQ(b.targetLayers, 4);
    EXPECT_EQ(b.shownLayers, 4);
    Run(0.3f, 0.05f);
    EXPECT_EQ(b.openBook, 1);
    EXPECT_EQ(b.viewState, Books::kFlyingIn);
}

TEST_F(BooksMessages, CheckFinalSceneBelowTheLastLevelDoesNothing)
{
    Books& b = MakeBooks();
    SetLevel(79, 4);
    TakePosted();
    b.AcceptMessage(Message("CheckFinalScene"));
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_TRUE(faerie.jobs.empty());
    SetLevel(80, 4);
    b.AcceptMessage(Message("CheckFinalScene"));
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"post:PushFaerieBlockFade:0"}));
    ASSERT_EQ(faerie.jobs.size(), 3u);
    EXPECT_EQ(faerie.jobs.back().hintId, "BookMessageFinal2");
    EXPECT_EQ(faerie.jobs.back().message.name, "CrossToFinalScreen");
}

// The fairy's last words end under her hint window and the fade layer, whose
// scripts lift them one by one (each change of layers clears the queue, and
// neither script answers the request): the request for the final screen goes
// once, when the shelf is on top again.
TEST_F(BooksMessages, TheFinalScreenIsAskedForOnceTheShelfIsOnTopAgain)
{
    Books& b = MakeBooks();
    SetLevel(80, 4);
    screen.pushLayer(GUI.getLayer("FaerieBlockFade"));
    screen.pushLayer(GUI.getLayer("Hint"));
    faerie.Show(true, true);
    TakePosted();
    b.AcceptMessage(Message("CrossToFinalScreen"));
    std::vector<std::string> asked;
    for (int frame = 0; frame < 4; ++frame) {
        Frame(0.02f);
        messageManager.FlushPosted();
        for (const std::string& m : TakePosted())
            if (m == "CrossToFinalScreen:0")
                asked.push_back(screen.getMainLayerName());
        screen.popLayer();
    }
    EXPECT_EQ(asked, std::vector<std::string>({"BooksLayer"}));
}

TEST_F(BooksMessages, ThePresentationBurstsEachLockOnceAndTakesNoNegativeLock)
{
    Books& b = MakeBooks();
    // The last lock and layer are kept for the whole run: whatever came
    // before, they are 1 after these.
    for (int n : {0, 1}) {
        b.AcceptMessage(Message("PresentationUpdate", n));
        b.AcceptMessage(Message("CardsPresentationUpdate", n));
    }
    b.lockPieces.clear();
    b.AcceptMessage(Message("PresentationUpdate", -1));
    EXPECT_TRUE(b.lockPieces.empty());
    b.AcceptMessage(Message("PresentationUpdate", 7));  // taken as 3
    EXPECT_TRUE(b.books[3]->unlocked);
    EXPECT_TRUE(b.books[3]->lockBreaking);
    // Four flaming pieces, four loose ones and the clasp's two halves.
    EXPECT_EQ(b.lockPieces.size(), 10u);
    EXPECT_EQ(b.hoveredBook, 3);
    b.AcceptMessage(Message("PresentationUpdate", 3));
    EXPECT_EQ(b.lockPieces.size(), 10u);

    bonusLevel->Forget();
    b.AcceptMessage(Message("CardsPresentationUpdate", -2));
    b.AcceptMessage(Message("CardsPresentationUpdate", 2));
    b.AcceptMessage(Message("CardsPresentationUpdate", 2));
    b.AcceptMessage(Message("CardsPresentationUpdate", 3));
    EXPECT_EQ(bonusLevel->Names(), std::vector<std::string>({"RunLayerAppearEffect", "RunLayerAppearEffect"}));
    Message last = *bonusLevel->Last("RunLayerAppearEffect");
    EXPECT_EQ(last.getVariables().getInt("card"), 8);
    EXPECT_EQ(last.getVariables().getInt("layer"), 3);
    EXPECT_EQ(last.getVariables().getPoint("pos"), Point(125, 106));
    EXPECT_EQ(b.shownLayers, 4);
}

TEST_F(BooksMessages, UpdateViewEnablesTheIconsOfTheCardsReached)
{
    struct Case {
        int level, enabled;
    };
    const Case cases[] = {{0, 0}, {5, 1}, {13, 2}, {14, 3}, {79, 16}};
    Books& b = MakeBooks();
    for (const Case& c : cases) {
        SetLevel(c.level, 1);
        b.AcceptMessage(Message("UpdateView"));
        int enabled = 0;
        for (const BookIconButton& button : b.iconButtons)
            enabled += button.enabled;
        EXPECT_EQ(enabled, c.enabled) << c.level;
    }
}

TEST_F(BooksMessages, BackAtABonusLevelFromTheMenuTheBookOpensOnItsCard)
{
    MarkAllBookHintsShown();
    SetLevel(9, 1);
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    EXPECT_EQ(b.progressLevel, 8);
    EXPECT_EQ(b.viewState, Books::kOpen);
    EXPECT_EQ(b.openBook, 0);
    EXPECT_EQ(b.targetCard, 1);
    EXPECT_TRUE(b.stepsRunning);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 1);
    // Elsewhere the shelf stands as the progress says.
    SetLevel(12, 2);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    EXPECT_EQ(b.viewState, Books::kShelf);
    EXPECT_FALSE(b.stepsRunning);
    EXPECT_TRUE(b.books[1]->unlocked);
    EXPECT_FALSE(b.books[2]->unlocked);
}

// The presentation borrows the real shelf. Once the player enters it again
// it is the shelf it was: the pointer hovers what it is over, a press off
// the books opens and shakes nothing, the air book stands on the shelf.
TEST_F(BooksMessages, AfterThePresentationTheShelfIsThePlayersAgain)
{
    Books& b = MakeBooks();
    SetLevel(5, 1);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    for (int n = 0; n <= 4; ++n) {
        b.AcceptMessage(Message("PresentationUpdate", n));
        b.AcceptMessage(Message("DrawPresentation"));
        Frame(0.1f);
    }
    b.AcceptMessage(Message("StartCardsPresentation"));
    b.AcceptMessage(Message("Book3DScale", 384));
    b.AcceptMessage(Message("CardsPresentationUpdate", 2));
    Frame(0.1f);

    // The main menu's start.
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    EXPECT_EQ(b.viewState, Books::kShelf);
    EXPECT_FLOAT_EQ(b.book3DScale, 1.0f);
    for (int i = 0; i < Books::kBookCount; ++i) {
        EXPECT_FLOAT_EQ(b.books[size_t(i)]->visibility, 1.0f) << i;
        EXPECT_EQ(b.books[size_t(i)]->unlocked, i == 0) << i;
        EXPECT_FALSE(b.bookGlowEffects[i].IsAlive()) << i;
    }
    // The start button, off every book.
    const Point start(400, 300);
    b.UpdateHover(start);
    EXPECT_EQ(b.hoveredBook, -1);
    EXPECT_TRUE(b.MouseDown(start));
    Run(0.1f);
    EXPECT_EQ(b.openBook, -1);
    EXPECT_FLOAT_EQ(b.books[3]->shake, 0.0f) << "the water book answers a press off it";
    // The pointer on the earth book hovers it.
    const BookRecord& earth = *b.books[0];
    ASSERT_NE(earth.texture, nullptr);
    b.UpdateHover(Point(int(earth.x) + earth.texture->pictureWidth / 2, int(earth.y) + earth.texture->pictureHeight / 2));
    EXPECT_EQ(b.hoveredBook, 0);
}

// An icon pressed just as a book lands back on the shelf opens its card
// once the book has landed.
TEST_F(BooksMessages, AnIconPressedAsABookLandsOpensItsCard)
{
    Books& b = MakeBooks();
    SetLevel(30, 2);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    AddController(new BookOpenController(&b, false, 0));
    Frame(0.1f);
    ASSERT_TRUE(b.bookControllerAlive);
    b.AcceptMessage(Message("IconPress", 5));
    Run(0.5f);
    EXPECT_EQ(b.openBook, 1);
    EXPECT_NE(b.viewState, Books::kShelf);
    EXPECT_EQ(b.targetCard, 5);
    EXPECT_EQ(b.targetPage, 1);
}

// A press that comes while a book is taken off the shelf opens nothing more.
TEST_F(BooksMessages, AnIconPressedAsABookLeavesTheShelfOpensNothingMore)
{
    Books& b = MakeBooks();
    SetLevel(30, 2);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    b.AcceptMessage(Message("IconPress", 1));
    Frame(0.05f);
    b.AcceptMessage(Message("IconPress", 5));
    Run(0.5f);
    EXPECT_EQ(b.openBook, 0);
    EXPECT_EQ(b.targetCard, 1);
}

// A lock that bursts by BreakLock: pieces but no glow, the hover left
// alone; an open book's lock does not burst again.
TEST_F(BooksMessages, BreakLockBurstsOnlyALockedBooksLockWithoutGlow)
{
    Books& b = MakeBooks();
    SetLevel(45, 2);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    b.lockPieces.clear();
    b.BreakLock(0);
    EXPECT_TRUE(b.lockPieces.empty());
    EXPECT_FALSE(b.books[0]->lockBreaking);
    b.BreakLock(2);
    EXPECT_TRUE(b.books[2]->unlocked);
    EXPECT_TRUE(b.books[2]->lockBreaking);
    EXPECT_FLOAT_EQ(b.books[2]->lockBreakTime, 0.0f);
    // Four flaming pieces, four loose ones and the clasp's two halves.
    EXPECT_EQ(b.lockPieces.size(), 10u);
    EXPECT_FALSE(b.bookGlowEffects[2].IsAlive());
    EXPECT_EQ(b.hoveredBook, -1);
    EXPECT_TRUE(b.hoverTracking);
    b.BreakLock(2);
    EXPECT_EQ(b.lockPieces.size(), 10u);
    b.BreakLock(-1);
    b.BreakLock(4);
    EXPECT_EQ(b.lockPieces.size(), 10u);
}

// The fairy carries the key of the hidden-object level just done to its
// book: it flies along the key path, the key turns and the lock bursts;
// her wand is hers again afterwards.
class KeyFlight : public BooksMessages {
protected:
    void SetUp() override
    {
        BooksMessages::SetUp();
        FaerieBone wand;
        wand.name = "Wand";
        wandPicture = std::make_unique<Texture>();
        for (FaerieBoneVariant& slot : wand.variants) {
            slot.texture = wandPicture.get();
            slot.wh = false;
        }
        faerie.skeleton.bones = {wand};
    }
    void TearDown() override
    {
        faerie.skeleton.bones.clear();
        BooksMessages::TearDown();
    }
    // The fairy plays `animation` at `phase`, as her controller would.
    void Playing(const std::string& animation, float phase)
    {
        faerie.mode = Faerie::kPlay;
        faerie.animationName = animation;
        faerie.jobPhase = phase;
    }
    FaerieBoneVariant& Slot(int i) { return faerie.skeleton.FindBone("Wand")->variants[i]; }

    std::unique_ptr<Texture> wandPicture;
};

TEST_F(KeyFlight, TheEarthKeyGoesToTheFirstBookWithoutTheFade)
{
    Books& b = MakeBooks();
    SetLevel(0, 0);
    TakePosted();
    b.AcceptMessage(Message("DestroyLockAfterISpy"));
    EXPECT_TRUE(b.keyFlightActive);
    EXPECT_EQ(b.keyFlightBook, 0);
    EXPECT_TRUE(TakePosted().empty()) << "no fade before the first book";
    EXPECT_EQ(Slot(0).texture, resourceManager.GetTexture("#ISpyEarthKeySmall"));
    EXPECT_TRUE(Slot(2).wh);
    EXPECT_TRUE(b.menuBlocked);
    EXPECT_TRUE(levelStart->disabled);
    // KeyMove is under way; then KeyApply, the flight to the book and the hint.
    EXPECT_EQ(faerie.animationName, "KeyMove");
    ASSERT_EQ(faerie.jobs.size(), 3u);
    EXPECT_EQ(faerie.jobs[0].animationName, "KeyApply");
    EXPECT_EQ(faerie.jobs[0].message.name, "PlayKeyApplySound");
    EXPECT_EQ(faerie.jobs[1].type, FaerieJob::kMove);
    EXPECT_EQ(faerie.jobs[2].hintId, "BooksOpenBook0a");

    // Her words about the opened book closed, the start takes presses again.
    ASSERT_EQ(faerie.jobs[2].endMessage.name, "UnblockAndHideFaerie");
    b.AcceptMessage(faerie.jobs[2].endMessage);
    EXPECT_FALSE(levelStart->disabled);
}

TEST_F(KeyFlight, TheKeyFliesTurnsBurstsTheLockAndGivesTheWandBack)
{
    Books& b = MakeBooks();
    SetLevel(20, 2);
    TakePosted();
    b.AcceptMessage(Message("DestroyLockAfterISpy"));
    EXPECT_EQ(b.keyFlightBook, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"PushFaerieBlockFade:0"}));
    EXPECT_EQ(Slot(1).texture, resourceManager.GetTexture("#ISpyFireKeySmall"));
    ASSERT_FALSE(faerie.jobs.empty());
    EXPECT_EQ(faerie.jobs.back().hintId, "BooksOpenBook1");

    // Keys (324, 250), (547, 238), (638, 405) for the fire book.
    Playing("KeyMove", 0);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(faerie.position.x, 324.0f);
    EXPECT_FLOAT_EQ(faerie.position.y, 250.0f);
    Playing("KeyMove", 1);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(faerie.position.x, 638.0f);
    EXPECT_FLOAT_EQ(faerie.position.y, 405.0f);

    Playing("KeyApply", 0.25f);
    Frame(0.01f);
    EXPECT_FLOAT_EQ(Slot(0).color[2], 1 - 1.36f * 0.25f);
    Playing("KeyApply", 0.65f);
    Frame(0.01f);
    EXPECT_NEAR(Slot(0).color[1], 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Slot(0).color[2], 0.32f);
    EXPECT_FALSE(b.books[1]->unlocked);

    Playing("KeyApply", 0.8f);
    Frame(0.01f);
    EXPECT_FALSE(b.keyFlightActive);
    EXPECT_TRUE(b.books[1]->unlocked);
    EXPECT_TRUE(b.books[1]->lockBreaking);
    for (int i = 0; i < Books::kWandSlots; ++i) {
        EXPECT_EQ(Slot(i).texture, wandPicture.get());
        EXPECT_FALSE(Slot(i).wh);
        EXPECT_FLOAT_EQ(Slot(i).color[1], 1.0f);
        EXPECT_FLOAT_EQ(Slot(i).color[2], 1.0f);
    }
    EXPECT_FALSE(faerie.drawWand);
    EXPECT_FALSE(faerie.hideWandEffect);
    // The flight's burst has no glow and leaves the hover alone.
    EXPECT_FALSE(b.bookGlowEffects[1].IsAlive());
    EXPECT_TRUE(b.hoverTracking);
}

TEST_F(KeyFlight, ACountOutsideTheShelfFliesToABookOnIt)
{
    struct Case {
        int completed, book;
    };
    // No hidden-object level done yet: the earth book, not book -1; more
    // done than there are books: the water book.
    const Case cases[] = {{0, 0}, {4, 3}, {9, 3}};
    Books& b = MakeBooks();
    for (const Case& c : cases) {
        SetLevel(0, c.completed);
        b.books[size_t(c.book)]->unlocked = false;
        b.AcceptMessage(Message("DestroyLockAfterISpy"));
        EXPECT_EQ(b.keyFlightBook, c.book);
        faerie.jobs.clear();
        Playing("Idle", 0);
        Frame(0.01f);
        EXPECT_FALSE(b.keyFlightActive);
        EXPECT_TRUE(b.books[size_t(c.book)]->unlocked) << c.completed;
    }
}

// Back from a hidden-object level the shelf comes in while that level's
// layers are still on top: the lock stays on until the key has turned in
// it, the book cannot be opened meanwhile, and the flight with its fade
// starts once the shelf is on top.
TEST_F(KeyFlight, TheLockStaysOnUntilTheKeyComesAndTheFlightWaitsForTheShelf)
{
    Books& b = MakeBooks();
    SetLevel(20, 2);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    screen.pushLayer(GUI.getLayer("Hint"));
    TakePosted();
    b.AcceptMessage(Message("DestroyLockAfterISpy"));
    EXPECT_FALSE(b.books[1]->unlocked);
    EXPECT_FALSE(b.keyFlightActive);
    EXPECT_TRUE(TakePosted().empty());
    b.AcceptMessage(Message("UpdateView"));
    EXPECT_FALSE(b.books[1]->unlocked);
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    EXPECT_FALSE(b.books[1]->unlocked);

    screen.popLayer();
    TakePosted();
    Frame(0.01f);
    EXPECT_TRUE(b.keyFlightActive);
    EXPECT_EQ(b.keyFlightBook, 1);
    EXPECT_EQ(TakePosted(), std::vector<std::string>({"PushFaerieBlockFade:0"}));
    // A press on the book while the key flies shakes it.
    const BookRecord& fire = *b.books[1];
    ASSERT_NE(fire.texture, nullptr);
    const Point onFire(int(fire.x) + fire.texture->pictureWidth / 2, int(fire.y) + fire.texture->pictureHeight / 2);
    b.UpdateHover(onFire);
    ASSERT_EQ(b.hoveredBook, 1);
    b.MouseDown(onFire);
    EXPECT_FALSE(b.bookControllerAlive);
    EXPECT_FLOAT_EQ(fire.shake, 1.0f);
    b.AcceptMessage(Message("UpdateView"));
    EXPECT_FALSE(fire.unlocked);

    Playing("KeyApply", 0.8f);
    Frame(0.01f);
    EXPECT_TRUE(fire.unlocked);
    EXPECT_TRUE(fire.lockBreaking);
}

}  // namespace
