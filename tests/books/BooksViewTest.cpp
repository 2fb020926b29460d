// The books screen's state: what it starts with, the level-to-card
// arithmetic, the flight of a book off the shelf and back with its times,
// and the hover over the books.
#include <cmath>
#include <functional>

#include "books/BookOpenController.h"
#include "engine/Controller.h"
#include "engine/GUIManager.h"
#include "engine/GameScreens.h"
#include "engine/Input.h"
#include "fairy/Faerie.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"
#include "tests/books/BooksFixture.h"

namespace {

class BooksView : public BooksFixture {
protected:
    static constexpr float kStep = 1.0f / 16;

    // Frames of a sixteenth of a second until `done` (at most 200).
    int FramesUntil(const std::function<bool()>& done)
    {
        int frames = 0;
        while (!done() && frames < 200) {
            Frame(kStep);
            ++frames;
        }
        return frames;
    }

    // The pointer at screen point (x, y up).
    void PointAt(int x, int y) { input.MouseMove(x, 600 - y); }
};

TEST_F(BooksView, StartsOnTheShelfWithTheFirstBookOpenAndThirtyTwoLightsInTheRing)
{
    Books& b = MakeBooks();
    EXPECT_EQ(b.viewState, Books::kShelf);
    EXPECT_EQ(b.hoveredBook, -1);
    EXPECT_EQ(b.openBook, -1);
    EXPECT_EQ(b.openPhase, Books::kInitial);
    EXPECT_FLOAT_EQ(b.book3DScale, 1.0f);
    ASSERT_EQ(b.books.size(), 4u);
    EXPECT_TRUE(b.books[0]->unlocked);
    for (int i = 1; i < 4; ++i)
        EXPECT_FALSE(b.books[size_t(i)]->unlocked) << i;
    ASSERT_EQ(b.lights.size(), 32u);
    for (const ShelfLight& light : b.lights) {
        const float r = std::hypot(light.baseX - 400, light.baseY - 300);
        EXPECT_GE(r, 96 - 0.01f);
        EXPECT_LE(r, 165 + 0.01f);
    }
    EXPECT_GE(b.screenTime, 0.0f);
    EXPECT_LE(b.screenTime, 99.999f);
    ASSERT_EQ(b.iconButtons.size(), 16u);
    // The bonus level loads its cards when the shelf is made.
    ASSERT_NE(bonusLevel->Last("LoadCard"), nullptr);
    EXPECT_EQ(bonusLevel->Last("LoadCard")->intParam, 0);
    EXPECT_TRUE(boxes.empty()) << boxes.front();
}

TEST_F(BooksView, LevelsMapOntoCardsBooksPagesAndLayers)
{
    Books& b = MakeBooks();
    struct Case {
        int level, card, book, page, layers;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0}, {4, 0, 0, 0, 4}, {5, 1, 0, 1, 0}, {79, 15, 3, 3, 4}, {80, 16, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const int card = b.CardOfLevel(c.level);
        EXPECT_EQ(card, c.card);
        EXPECT_EQ(card / 4, c.book);
        EXPECT_EQ(card % 4, c.page);
        EXPECT_EQ(c.level % 5, c.layers);
    }
    // A negative level stands for the level the steps show.
    b.progressLevel = 37;
    EXPECT_EQ(b.CardOfLevel(-1), 7);
}

TEST_F(BooksView, ABookFliesInOpensRevealsClosesAndFliesBackInItsTimes)
{
    MarkAllBookHintsShown();
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    b.AcceptMessage(Message("IconPress", 1));
    EXPECT_TRUE(b.bookControllerAlive);
    // Sixteenths of a second add up exactly. The sprite fades in a
    // quarter of a second, then the book flies.
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kFlyingIn; }), 5);
    EXPECT_FLOAT_EQ(b.books[0]->visibility, 0.0f);
    EXPECT_EQ(b.openBook, 0);
    EXPECT_EQ(b.targetPage, 1);
    EXPECT_EQ(b.targetLayers, 4);
    // The flight ends on the first frame past one second, the cover opens
    // in half a second, the contents in another half.
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kOpening; }), 16);
    EXPECT_FLOAT_EQ(b.flightTime, 1.0f);
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kOpen; }), 8);
    EXPECT_EQ(continueButton->Last("Active")->intParam, 1);
    EXPECT_EQ(FramesUntil([&] { return b.openPhase == Books::kIdle; }), 7);
    EXPECT_EQ(b.shownPage, 1);

    // Closing: the bookmark's highlight falls, the cover shuts in half a
    // second, the flight back ends on the first frame below zero.
    Run(1.0f);
    b.AcceptMessage(Message("CloseBook"));
    EXPECT_EQ(b.openPhase, Books::kLeaving);
    // (The highlight sums 1, 0.84, 0.69, 0.53, then 0.38: at or below 0.5.)
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kClosing; }), 5);
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kFlyingBack; }), 8);
    // The frame that shuts the cover already flies a step back.
    EXPECT_EQ(FramesUntil([&] { return b.viewState == Books::kShelf; }), 16);
    EXPECT_EQ(b.openBook, -1);
    EXPECT_TRUE(b.bookControllerAlive) << "the sprite fades back in";
    Run(0.375f);
    EXPECT_FALSE(b.bookControllerAlive);
    EXPECT_FLOAT_EQ(b.books[0]->visibility, 1.0f);
}

TEST_F(BooksView, ALockedBookUnderThePointerWobblesAndAClickShakesIt)
{
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    // Book 1 (fire) is locked; the pointer rests on its sprite.
    const BookRecord& fire = *b.books[1];
    PointAt(fire.x + 60, fire.y + 60);
    Run(0.5f, 0.05f);
    EXPECT_EQ(b.hoveredBook, 1);
    EXPECT_FLOAT_EQ(fire.hoverLift, 0.0f) << "a locked book is not lifted";
    EXPECT_NEAR(fire.lockedHover, 0.5f, 0.01f);
    Run(0.6f, 0.05f);
    EXPECT_FLOAT_EQ(fire.lockedHover, 1.0f);

    EXPECT_TRUE(b.MouseDown(input.getMousePos()));
    EXPECT_FLOAT_EQ(fire.clickPulse, 1.0f);
    EXPECT_FLOAT_EQ(fire.shake, 1.0f);
    EXPECT_FALSE(b.bookControllerAlive) << "a locked book never opens";
    Frame(0.05f);
    EXPECT_FLOAT_EQ(fire.lockedHover, 0.0f);
    Run(1.5f, 0.05f);
    EXPECT_FLOAT_EQ(fire.lockedHover, 0.0f) << "held while the click pulse lasts";
    EXPECT_FLOAT_EQ(fire.shake, 0.0f);
    Run(0.4f, 0.05f);
    EXPECT_GT(fire.lockedHover, 0.0f);
}

TEST_F(BooksView, AnUnlockedBookUnderThePointerRisesAndAClickTakesItOffTheShelf)
{
    Books& b = MakeBooks();
    b.AcceptMessage(Message("InitViewFromMainMenu"));
    SetLevel(7, 1);
    b.AcceptMessage(Message("UpdateView"));
    const BookRecord& earth = *b.books[0];
    PointAt(earth.x + 60, earth.y + 60);
    Run(0.25f, 0.05f);
    EXPECT_FLOAT_EQ(earth.hoverLift, 1.0f);
    EXPECT_TRUE(b.MouseDown(input.getMousePos()));
    EXPECT_TRUE(b.bookControllerAlive);
    // At level 7 the earth book opens on card 1 with two layers.
    EXPECT_EQ(b.targetCard, 1);
    EXPECT_EQ(b.targetPage, 1);
    EXPECT_EQ(b.targetLayers, 2);
    // A second click while the book leaves the shelf starts nothing more.
    b.MouseDown(input.getMousePos());
    Run(0.5f, 0.05f);
    EXPECT_EQ(b.viewState, Books::kFlyingIn);
}

TEST_F(BooksView, TheWhiteScreenUploadsTheResourcesOnceWhenItsTimeRunsOut)
{
    Books& b = MakeBooks();
    Frame(0.05f);
    b.AcceptMessage(Message("SetWhiteScreen"));
    EXPECT_FLOAT_EQ(b.whiteScreenTime, 0.75f);
    EXPECT_FALSE(b.whiteScreenDone);
    Run(0.7f, 0.05f);
    EXPECT_FALSE(b.whiteScreenDone);
    Run(0.1f, 0.05f);
    EXPECT_TRUE(b.whiteScreenDone);
    EXPECT_FLOAT_EQ(b.whiteScreenTime, 0.0f);
}

TEST_F(BooksView, NothingAdvancesWhileTheInGameMenuIsUp)
{
    Books& b = MakeBooks();
    const float time = b.screenTime;
    PushMenuInGame(gameInfo);
    Run(0.5f, 0.05f);
    PopMenuInGame(gameInfo);
    EXPECT_FLOAT_EQ(b.screenTime, time);
}

// The screen may go (at exit, with the layers) while a book is still
// fading: the fade then ends on its own without touching it.
TEST_F(BooksView, ABookFadeOutlivingTheScreenLeavesItAlone)
{
    MarkAllBookHintsShown();
    Books& b = MakeBooks();
    b.AcceptMessage(Message("IconPress", 0));
    Frame(0.05f);
    GUI.Clear();
    books = nullptr;
    Run(0.5f, 0.05f);
    SUCCEED();
}

}  // namespace
