// The shelf after the presentation, in the real game with real input: the
// tour borrows the shelf (it bursts its locks, holds a book as hovered,
// opens the air book, scales the 3D book); once the player goes into the
// shelf from the menu, it is the shelf it was before. The pointer away from
// the books leaves them at rest, a press there opens nothing, the pointer
// on a book lifts it, and the air book stands on the shelf. The tour and
// the menu are passed through; the presses beside and on the books are the
// story. Screenshots stay in build/tests/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameSession.h"
#include "Presentation.h"
#include "Shelf.h"

namespace {

using namespace e2e;

// The water and the earth book as window pixels: their left parts, where
// neither the lights' ring nor the progress ring ever reaches.
constexpr Area kWaterBookArea = {132, 342, 250, 522};
constexpr Area kEarthBookArea = {133, 52, 250, 230};
// Window pixels (y from the top): beside every book and button; on the
// earth book.
constexpr int kNowhereX = 460, kNowhereY = 100;
constexpr int kEarthBookX = 200, kEarthBookY = 140;

// Pixels of a window area that differ by more than 40 in a channel.
int Changed(const Screenshot& a, const Screenshot& b, const Area& area)
{
    int changed = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t c = a.At(x, y), d = b.At(x, y);
            changed += std::abs(Red(c) - Red(d)) > 40 || std::abs(Green(c) - Green(d)) > 40 ||
                       std::abs(Blue(c) - Blue(d)) > 40;
        }
    return changed;
}

class PresentationShelf : public GameSession {
protected:
    // Dan, in the water book with every book open; the fairy's shelf
    // stories told.
    void WritePlayer()
    {
        const std::string dan = "<Players>\n<Player name=\"Dan\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"61\" />\n"
                                "<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"4\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                "<ShowedHints>" + e2e::ShelfStoriesTold() + "</ShowedHints>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"Dan\" />";
        WritePlayerFile(SamplePlayerFile(dan));
    }
    ::testing::AssertionResult Reach(const Shows& shows, const std::string& shot, int patience = kScreenPatience)
    {
        if (window_.WaitFor(shows, screens_ / shot, patience))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not reached; see " << (screens_ / shot) << "\n"
                                             << window_.Why() << "\n" << Output();
    }
};

TEST_F(PresentationShelf, AfterTheTourTheShelfAnswersAsBefore)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-players.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    ASSERT_TRUE(ClickUntil(kPlayX, kPlayY, ShowsMainMenu, screens_ / "2-menu.png"));

    // The whole tour, to the menu again.
    ASSERT_TRUE(ClickUntil(kMenuFairyX, kMenuFairyY, ShowsQuestion, screens_ / "3-question.png"));
    const Found yes = Yes(window_.Take(screens_ / "3-question.png"));
    ASSERT_TRUE(ClickUntil(yes.x, yes.y, [](const Screenshot& s) { return !ShowsQuestion(s); },
                           screens_ / "4-answered.png"));
    ASSERT_TRUE(Reach(ShowsVeil, "5-veil.png"));
    ASSERT_TRUE(Reach(ShowsMainMenu, "6-menu-after-the-tour.png", 4 * kScreenPatience));

    // The shelf: with the pointer away from the books, the water book the
    // tour held as hovered is at rest, and so is the air book it opened.
    ASSERT_NO_FATAL_FAILURE(StartFromMenu("7-start.png"));
    window_.Move(kNowhereX, kNowhereY);
    ASSERT_TRUE(WaitForSteady(ShowsClosedShelf, kWaterBookArea, screens_ / "8-water-book-still.png"))
        << "the water book never came to rest; see " << (screens_ / "8-water-book-still.png") << "\n"
        << window_.Why();

    // A press beside the books opens none: the shelf stays closed while
    // the game takes the press in.
    window_.Click(kNowhereX, kNowhereY);
    NewFrames();
    int frames = 0;
    bool opened = false;
    ASSERT_TRUE(window_.WaitFor(
        [&](const Screenshot& s) {
            frames += NewFrames();
            opened = opened || !ShowsClosedShelf(s);
            return opened || frames >= kFramesToTakeAClick;
        },
        screens_ / "9-press-beside.png", kScreenPatience))
        << window_.Why();
    ASSERT_FALSE(opened) << "a press beside the books opened one; see " << (screens_ / "9-press-beside.png");

    // The pointer on the earth book lifts it.
    const Screenshot still = window_.Take(screens_ / "10-earth-still.png");
    window_.Move(kEarthBookX, kEarthBookY);
    // (Its glow, once it comes, covers the green that tells the shelf.)
    ASSERT_TRUE(Reach([&](const Screenshot& s) { return !ShowsOpenBook(s) && Changed(still, s, kEarthBookArea) > 200; },
                      "11-earth-lifted.png"))
        << "the earth book did not answer the pointer";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

}  // namespace
