// The book shelf as a player meets it, in a real window with real input,
// from a player file at the bonus level of the fourth card: the card's
// differences level is played and the card comes back into its book, a
// locked book shakes, an icon opens its card, a bookmark turns the page,
// Continue closes the book, the fire book's hidden-object level (all of its
// items used before) ends with its key, which bursts the lock; after a
// restart the fire book is still open. A second story watches the key's
// flight to the fire book's lock frame by frame: the lock stays on until
// the key turns in it, and the shelf takes no press meanwhile. Every click
// waits until what it is meant for has come to rest, and the story ends at
// its first failed step. The presses on the shelf and in the books (Continue,
// an icon, a bookmark, the start, the fire book) and on the key are the
// stories' own, each made once; the way in, the card's play and the key's
// flight in the second story are passed through.
// Screenshots stay in
// build/tests/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BonusCards.h"
#include "GameSession.h"
#include "HiddenScene.h"
#include "Shelf.h"

namespace {

using namespace e2e;

// Screen points (x, y up) as window pixels (y down).
struct Spot {
    int x, y;
};
Spot Window(int x, int y) { return Spot{x, 600 - y}; }

// Pixels of a screen rectangle that differ by more than 40 in a channel.
int Changed(const Screenshot& a, const Screenshot& b, int x0, int y0, int x1, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Spot p = Window(x, y);
            const uint32_t c = a.At(p.x, p.y), d = b.At(p.x, p.y);
            changed += std::abs(Red(c) - Red(d)) > 40 || std::abs(Green(c) - Green(d)) > 40 ||
                       std::abs(Blue(c) - Blue(d)) > 40;
        }
    return changed;
}

// Gold pixels of the fire book's padlock: its body left of the keyhole
// (the lock's anchor is (652, 395)); the red cover behind it has none.
int LockGold(const Screenshot& s)
{
    int gold = 0;
    for (int y = 372; y < 384; ++y)
        for (int x = 636; x < 648; ++x) {
            const Spot p = Window(x, y);
            const uint32_t c = s.At(p.x, p.y);
            gold += Red(c) > 150 && Green(c) > 110 && Blue(c) < 110 && Red(c) > Blue(c) + 80;
        }
    return gold;
}

// The fairy's speech bubble over the key of a finished hidden-object level.
bool ShowsKeyHint(const Screenshot& s)
{
    int bubble = 0;
    for (int y = 0; y < 600; y += 8)
        for (int x = 0; x < 800; x += 8) {
            const uint32_t c = s.At(x, y);
            bubble += std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
        }
    return bubble > 100;
}

// The fire level's key, orange (brighter at its pulse), at its middle
// (window pixels); the red rock behind it has little green.
bool FireKeyAt(const Screenshot& s)
{
    const uint32_t c = s.At(439, 600 - 340);
    return Red(c) > 140 && Green(c) > 80 && Green(c) + 30 < Red(c) && Blue(c) < 130;
}

// The fire book's cover at (560, 500): red, bright once its quarter is reached.
int FireCover(const Screenshot& s)
{
    const Spot p = Window(560, 500);
    return Red(s.At(p.x, p.y));
}

// The fire book with its lock, as window pixels (screen x 550 to 673, y 368
// to 548): left of x 550 the progress ring's glow never rests.
constexpr Area kFireBookArea = {550, 52, 673, 232};
constexpr Spot kFireBook{600, 600 - 470};
constexpr Spot kNowhere{460, 600 - 500};
constexpr Spot kFirstIcon{72, 600 - 334};
constexpr Spot kThirdBookmark{25, 600 - 285};
constexpr Spot kContinue{696, 600 - 86};
constexpr Spot kStart{400, 600 - 300};
// The book's Continue, where its caption glows under the pointer.
constexpr Area kContinueArea = {660, 478, 735, 552};
// The fire level's key, small and turned, waiting for its click.
constexpr Spot kFireKey{439, 600 - 340};

class BooksStory : public GameSession {
protected:
    // Bob, at the bonus level of the fourth card (level 19), or another
    // player at another level, with the earth book's key: the fairy's shelf
    // stories were told already, and the fire level's items were all used
    // on an earlier visit.
    void WritePlayer(const std::string& name = "Bob", int level = 19)
    {
        const std::string hints =
            e2e::ShelfStoriesTold() + "<Hint name=\"BooksISpyHint1\" /><Hint name=\"ISpyFireHelp\" />";
        std::string regions;
        for (const char* region : {"fire_altar", "fire_hearth", "fire_nest", "fire_rope"})
            regions += std::string("<Region name=\"") + region + "\" />";
        const std::string bob = "<Players>\n<Player name=\"" + name + "\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"" + std::to_string(level) + "\" />\n"
                                "<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"1\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                "<ShowedHints>" + hints + "</ShowedHints>\n"
                                "<FoundRegions>" + regions + "</FoundRegions>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"" + name + "\" />";
        WritePlayerFile(SamplePlayerFile(bob));
    }

    // Clicks at `at` until `done` shows (a button may take a moment to come
    // on), again only once the game has had frames and time for the last
    // click: for steps passed through.
    ::testing::AssertionResult ClickUntil(Spot at, const Shows& done, const std::string& shot)
    {
        return GameSession::ClickUntil(at.x, at.y, done, screens_ / shot);
    }
    // One click at `at` once `ready` shows; `done` must follow.
    ::testing::AssertionResult ClickOnce(Spot at, const Shows& ready, const Shows& done, const std::string& shot)
    {
        return GameSession::ClickOnce(at.x, at.y, ready, done, screens_ / shot);
    }
    // The open book at rest, its Continue glowing under the pointer: one
    // click closes the book.
    ::testing::AssertionResult CloseBook(const std::string& shot)
    {
        if (::testing::AssertionResult rest = BookAtRest(shot); !rest)
            return rest;
        return ClickOnce(kContinue, PointerWakes(kContinue.x, kContinue.y, kContinueArea), ShowsClosedShelf, shot);
    }
    // Waits until the open book's text has come to rest: the book has flown
    // open, a page has turned, the letters have found their places. (The
    // bookmark under the pointer shows its tip over the left page.)
    ::testing::AssertionResult BookAtRest(const std::string& shot)
    {
        if (WaitForSteady(ShowsRightPage, kPageTextArea, screens_ / shot))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the open book did not come to rest; see " << (screens_ / shot)
                                             << "\n" << window_.Why();
    }
    bool LogHas(const std::string& text) const { return Log().find(text) != std::string::npos; }
    // The fire level is done at once: its key fades in and takes no click
    // until it is all there; one click takes it, and the fairy speaks of it.
    void TakeFireKey(const std::string& shot)
    {
        const Shows keyThere = HeldFor(
            window_, [](const Screenshot& s) { return hidden::ShowsLevel(s) && FireKeyAt(s); },
            hidden::kFramesOfTheKeysComing);
        ASSERT_TRUE(ClickOnce(kFireKey, keyThere, ShowsKeyHint, shot)) << "the fire level's key did not fly\n" << Log();
    }
    // Passed through: the fairy's word on the key, closed with Escape. A word
    // still opening keeps itself open, so Escape is pressed again when the
    // game has had frames and time for the last one.
    ::testing::AssertionResult CloseKeyWord(const std::string& shot)
    {
        return RepeatUntil([&] { window_.Key("Escape"); }, [](const Screenshot& s) { return !ShowsKeyHint(s); },
                           screens_ / shot);
    }
};

TEST_F(BooksStory, BonusLevelShelfCardsAndLockAndTheProgressIsKept)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer());
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // Back at the card's bonus level, the shelf opens the card's book at once.
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("1-menu.png"));
    ASSERT_TRUE(window_.WaitFor(ShowsOpenBook, screens_ / "1-book.png", kScreenPatience)) << Output() << window_.Why();
    ASSERT_TRUE(BookAtRest("1-book.png"));

    // Continue leads to the card's differences level: the card flies out of
    // the book (Continue is pressed until the level's veil darkens the book,
    // not after: a second press would close the book under the level), and
    // every difference is found once the card takes clicks, when the
    // pointer's ghost follows it into the left picture. Once the card is
    // back, its text comes, then Continue closes the book and the progress
    // ring moves on to the fire book's first card, whose quarter comes out
    // of the dark: its lock shows in full.
    ASSERT_TRUE(ClickOnce(kContinue, ShowsRightPage, [](const Screenshot& s) { return !ShowsOpenBook(s); },
                          "2-veil.png"))
        << "Continue did not lead to the bonus level";
    // Passed through: the pointer waits in the right picture until the card
    // takes clicks; a click there finds nothing.
    ASSERT_TRUE(ClickUntil(Spot{kRightSkyX, kRightSkyY}, ShowsGhostCursor, "2-bonus-level.png"))
        << "the card never came into play\n" << Output();
    const std::vector<CardDifference> card = CardDifferences(3);
    ASSERT_FALSE(card.empty());
    for (const CardDifference& d : card) {
        const auto at = DifferenceCentre(d, kRightPictureX);
        window_.Click(at.first, at.second);
    }
    ASSERT_TRUE(window_.WaitFor([](const Screenshot& s) { return !ShowsBonusLevel(s) && ShowsOpenBook(s); },
                                screens_ / "2-card-back.png", kScreenPatience))
        << "the card did not come back into its book\n" << Output() << window_.Why();
    ASSERT_TRUE(CloseBook("3-closing.png")) << "Continue did not close the book";
    // The reference in the dark once the closing book has left the fire
    // book's cover: its green cover or cream pages may still lie over it.
    int fireInTheDark = 0;
    ASSERT_TRUE(window_.WaitFor(
        [&](const Screenshot& s) {
            const Spot p = Window(560, 500);
            const uint32_t c = s.At(p.x, p.y);
            fireInTheDark = FireCover(s);
            return ShowsClosedShelf(s) && !(Green(c) > 90 && Green(c) + 40 > Red(c));
        },
        screens_ / "3-closing.png", kScreenPatience))
        << "the closing book never left the fire book";
    ASSERT_TRUE(window_.WaitFor([](const Screenshot& s) { return ShowsClosedShelf(s) && LockGold(s) > 100; },
                                screens_ / "4-fire-quarter.png", kScreenPatience))
        << "the fire book's quarter stayed dark\n"
        << window_.Why();
    EXPECT_GT(FireCover(window_.Take(screens_ / "4-fire-quarter.png")), fireInTheDark + 60);

    // A click on the locked fire book shakes it, once it has come to rest
    // with the pointer away from it.
    window_.Click(kNowhere.x, kNowhere.y);
    ASSERT_TRUE(WaitForSteady(ShowsClosedShelf, kFireBookArea, screens_ / "5-still.png"))
        << "the fire book did not come to rest; see " << (screens_ / "5-still.png") << "\n"
        << window_.Why();
    const Screenshot still = window_.Take(screens_ / "5-still.png");
    window_.Click(kFireBook.x, kFireBook.y);
    ASSERT_TRUE(window_.WaitFor([&](const Screenshot& s) { return Changed(still, s, 533, 368, 673, 548) > 100; },
                                screens_ / "5-shaking.png", kScreenPatience))
        << "the locked book did not shake\n"
        << window_.Why();

    // The first card's icon opens the earth book on its page; the third
    // bookmark turns to the third card (another title); Continue closes it.
    // (The bookmarks take clicks once the book's contents are in.) The
    // pointer leaves the fire book first: under it, the book glows and shows
    // its tip.
    window_.Move(kNowhere.x, kNowhere.y);
    ASSERT_TRUE(ClickOnce(kFirstIcon, Steady(ShowsClosedShelf, kFireBookArea), ShowsOpenBook, "6-card-1.png"))
        << "the icon did not open its book\n" << Output();
    ASSERT_TRUE(BookAtRest("6-card-1.png"));
    const Screenshot first = window_.Take(screens_ / "6-card-1.png");
    ASSERT_TRUE(ClickOnce(kThirdBookmark, ShowsRightPage,
                          [&](const Screenshot& s) { return Changed(first, s, 500, 455, 680, 475) > 60; },
                          "7-card-3.png"))
        << "the bookmark did not turn the page";
    ASSERT_TRUE(CloseBook("8-closed.png")) << "Continue did not close the book";

    // The start button leads to the fire book's hidden-object level, done
    // at once: its key is clicked, flies, and the fairy's word on it is
    // closed; back on the shelf she brings the key and the lock bursts.
    ASSERT_TRUE(WaitForSteady(ShowsClosedShelf, kFireBookArea, screens_ / "9-shelf.png"))
        << "the shelf did not come to rest\n" << window_.Why();
    ASSERT_TRUE(ClickOnce(kStart, PointerWakes(kStart.x, kStart.y, kShelfStartArea),
                          [](const Screenshot& s) { return !ShowsShelf(s); }, "9-leaving.png"))
        << "the start button led nowhere";
    ASSERT_NO_FATAL_FAILURE(TakeFireKey("9-key.png"));
    ASSERT_TRUE(CloseKeyWord("9-key-word-closed.png")) << "the fairy's word on the key stayed open";
    ASSERT_TRUE(window_.WaitFor([](const Screenshot& s) { return ShowsClosedShelf(s) && LockGold(s) < 30; },
                                screens_ / "9-lock-burst.png", kScreenPatience))
        << "the lock did not burst\n"
        << Log() << window_.Why();
    // The fairy's word about the open book is closed with Escape.
    window_.Key("Escape");

    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    const std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "Level"), 20) << saved;
    EXPECT_EQ(StoredInt(saved, "CompleteISpyLevels"), 2) << saved;

    // The next run shows the fire book open and out of the dark.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("10-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("10-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("10-menu.png"));
    ASSERT_TRUE(WaitForSteady(ShowsClosedShelf, kFireBookArea, screens_ / "10-shelf.png"))
        << "no shelf at rest; see " << (screens_ / "10-shelf.png") << "\n"
        << Output() << window_.Why();
    const Screenshot again = window_.Take(screens_ / "10-shelf.png");
    EXPECT_LT(LockGold(again), 30) << "the fire book is locked again";
    EXPECT_GT(FireCover(again), fireInTheDark + 60);
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

TEST_F(BooksStory, TheKeysFlightToItsLockWatchedFrameByFrame)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer("Cat", 20));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ReachProfiles("1-profiles.png"));
    ASSERT_NO_FATAL_FAILURE(DismissWelcome("1-welcome.png"));
    ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("1-menu.png"));
    ASSERT_TRUE(window_.WaitFor([](const Screenshot& s) { return ShowsClosedShelf(s) && LockGold(s) > 100; },
                                screens_ / "2-shelf.png", kScreenPatience))
        << "no locked fire book on the shelf\n" << Output() << window_.Why();

    // Passed through, the story being the key's flight: the fire level is
    // done at once, its key is taken and the fairy's word on it closed.
    ASSERT_TRUE(ClickUntil(kStart, [](const Screenshot& s) { return !ShowsShelf(s); }, "3-leaving.png"))
        << "the start button led nowhere";
    ASSERT_TRUE(ClickUntil(kFireKey, ShowsKeyHint, "4-key.png")) << "the fire level's key never flew\n" << Log();
    ASSERT_TRUE(CloseKeyWord("4-key-word-closed.png")) << "the fairy's word on the key stayed open";

    // Back on the shelf the fairy brings the key: the lock is on while she
    // flies (a press on the book or the start button does nothing
    // meanwhile), bursts when the key turns, and no frame shows a book open
    // or another screen before her word on the open book.
    bool flying = false, pressed = false, burst = false;
    std::string wrong;
    ASSERT_TRUE(window_.WaitFor(
        [&](const Screenshot& s) {
            if (!ShowsShelf(s)) {
                // Still the level, or the cross-fade's veil; after the
                // presses, another screen.
                if (pressed && !burst)
                    wrong = "the start button led away while the key was on its way";
                return !wrong.empty();
            }
            if (ShowsOpenBook(s))
                wrong = "a book opened while the key was on its way";
            if (!flying && ShowsFairy(s)) {
                if (LockGold(s) <= 100)
                    wrong = "the lock was gone before the key came";
                flying = true;
            }
            if (flying && !pressed && !burst) {
                window_.Click(kFireBook.x, kFireBook.y);
                window_.Click(kStart.x, kStart.y);
                pressed = true;
            }
            burst = burst || (flying && LockGold(s) < 30);
            return !wrong.empty() || (burst && ShowsKeyHint(s));
        },
        screens_ / "5-key-flight.png", kScreenPatience))
        << "flying " << flying << ", lock burst " << burst << "\n" << Log() << window_.Why();
    ASSERT_TRUE(wrong.empty()) << wrong << "; see " << (screens_ / "5-key-flight.png");

    // Her word closed (passed through), the shelf is the player's again: at
    // rest, with the pointer away from the start button and its tip, one
    // click opens the fire book.
    ASSERT_TRUE(RepeatUntil([&] { window_.Key("Escape"); }, [](const Screenshot& s) { return !ShowsKeyHint(s); },
                            screens_ / "6-word-closed.png"))
        << "the fairy's word stayed open";
    window_.Move(kNowhere.x, kNowhere.y);
    ASSERT_TRUE(ClickOnce(kFireBook,
                          Steady([](const Screenshot& s) { return ShowsClosedShelf(s) && !ShowsKeyHint(s); },
                                 kFireBookArea),
                          ShowsOpenBook, "6-fire-book.png"))
        << "the fire book did not open";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    EXPECT_EQ(StoredInt(PlayerFile(), "CompleteISpyLevels"), 2) << PlayerFile();
}

}  // namespace
