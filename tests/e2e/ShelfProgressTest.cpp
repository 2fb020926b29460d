// The shelf as a player meets it at two turns of the game, in a real
// window with real input: right after the first key has opened the earth
// book (the fairy's words about it closed with Escape, the start button
// leads to the first match-3 level), and at the start after the last card
// was won (the game stays finished: the shelf stays closed, its start
// leads to the final screen). The presses on the start button after the
// key and in the finished game, and the Escape on the fairy's words, are
// the stories' own, each made once when the game shows it is ready; the
// way in and the hidden-object level are passed through. Screenshots stay
// in build/tests/e2e-screens/<test>/.
#include <gtest/gtest.h>

#include <string>

#include "EndScreens.h"
#include "GameSession.h"
#include "HiddenScene.h"
#include "Shelf.h"

namespace {

using namespace e2e;

// The fire book with its lock, as window pixels: the shelf's lights and
// the progress ring's glow never rest elsewhere.
constexpr Area kFireBookArea = {550, 52, 673, 232};

bool FairySpeaks(const Screenshot& s) { return hidden::BubbleSamples(s) > 60; }

class ShelfProgress : public GameSession {
protected:
    // A player at `level` with `books` hidden-object levels done, the
    // fairy's shelf stories told; `more` goes into the player's element.
    void WritePlayer(int level, int books, const std::string& more)
    {
        const std::string hints = "<Hint name=\"BooksISpyHint0\" />" + ShelfStoriesTold();
        const std::string player = "<Players>\n<Player name=\"Eve\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                   "<DataElem name=\"Level\" type=\"int\" value=\"" + std::to_string(level) +
                                   "\" />\n<DataElem name=\"CompleteISpyLevels\" type=\"int\" value=\"" +
                                   std::to_string(books) + "\" />\n"
                                   "<DataElem name=\"SavedInfo\" type=\"int\" value=\"2\" />\n"
                                   "<ShowedHints>" + hints + "</ShowedHints>\n" + more + "</Player>\n</Players>\n"
                                   "<ActivePlayer name=\"Eve\" />";
        WritePlayerFile(SamplePlayerFile(player));
    }

    // The way in as far as the shelf, from the main menu's start.
    void ToShelf(const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(ReachProfiles(name + "-players.png"));
        ASSERT_NO_FATAL_FAILURE(DismissWelcome(name + "-welcome.png"));
        ASSERT_NO_FATAL_FAILURE(PlayThroughMenu(name + "-menu.png"));
        ASSERT_TRUE(window_.WaitFor(ShowsShelf, screens_ / (name + "-shelf.png"), kScreenPatience)) << Output();
    }

    EarthLevel earth_{window_, screens_};
};

// The earth level's items were all used on an earlier visit: the level
// ends at once with its key. Back on the shelf the fairy brings the key to
// the earth book and says that the book is open; her words are closed with
// Escape, as a player closes them, and the start button then leads to the
// first match-3 level without a detour through the menu.
TEST_F(ShelfProgress, AfterTheFirstKeyTheStartButtonLeadsToTheFirstLevel)
{
    std::string regions;
    for (const char* region : {"earth_dragon", "earth_chest", "earth_stones", "earth_bush"})
        regions += std::string("<Region name=\"") + region + "\" />";
    ASSERT_NO_FATAL_FAILURE(WritePlayer(0, 0,
                                        "<DataElem name=\"ISpyHelp\" type=\"int\" value=\"0\" />\n"
                                        "<FoundRegions>" + regions + "</FoundRegions>\n"));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ToShelf("1"));

    // Passed through: the level ends at once with its key.
    ASSERT_TRUE(ClickUntil(kShelfStartX, kShelfStartY, hidden::ShowsLevel, screens_ / "2-earth-level.png"))
        << "the start button led to no hidden-object level\n" << Output();
    ASSERT_NO_FATAL_FAILURE(earth_.TakeKey("3-"));

    // The key flies to the lock; the fairy speaks of the opened book. Her
    // words stand open long enough to take a press, and one Escape closes
    // them.
    const Shows wordsOpen = hidden::BubbleOpen();
    ASSERT_TRUE(window_.WaitFor([&](const Screenshot& s) { return ShowsClosedShelf(s) && wordsOpen(s); },
                                screens_ / "4-book-open-words.png", kScreenPatience))
        << "the fairy did not speak of the opened book\n" << Log();
    ASSERT_TRUE(LetFramesPass(kFramesOfAHintsFreeze, screens_ / "4-book-open-words.png"));
    ASSERT_TRUE(KeyOnce("Escape", FairySpeaks, [](const Screenshot& s) { return !FairySpeaks(s); },
                        screens_ / "5-words-closed.png"))
        << "Escape did not close the fairy's words";
    ASSERT_TRUE(WaitForSteady([](const Screenshot& s) { return ShowsClosedShelf(s) && !FairySpeaks(s); },
                              kFireBookArea, screens_ / "5-words-closed.png"))
        << "the shelf did not come to rest (or Escape left it)\n" << window_.Why();

    // The shelf at rest, its start glowing under the pointer: one press
    // leads into the first match-3 level, not through the menu.
    const Shows started = LogGrows(" start</");
    ASSERT_TRUE(ClickOnce(kShelfStartX, kShelfStartY, PointerWakes(kShelfStartX, kShelfStartY, kShelfStartArea),
                          [&](const Screenshot& s) {
                              EXPECT_FALSE(ShowsMainMenu(s)) << "the shelf was left for the menu";
                              return started(s);
                          },
                          screens_ / "6-first-level.png"))
        << "the start button led to no match-3 level\n" << Log();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

// Every level done (the last card was won): the next start logs nothing
// about the level, the shelf stands closed, and its start leads to the
// final screen, not to the last card again.
// The player file still holds the finished game afterwards.
TEST_F(ShelfProgress, AFinishedGameStaysFinishedAtTheNextStart)
{
    ASSERT_NO_FATAL_FAILURE(WritePlayer(80, 4, ""));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_NO_FATAL_FAILURE(ToShelf("1"));
    EXPECT_EQ(Log().find("is outside the game"), std::string::npos) << Log();
    ASSERT_TRUE(WaitForSteady(ShowsClosedShelf, kFireBookArea, screens_ / "2-shelf.png"))
        << "the shelf did not stay closed (a card's book opened)\n" << window_.Why();

    ASSERT_TRUE(ClickOnce(kShelfStartX, kShelfStartY, PointerWakes(kShelfStartX, kShelfStartY, kShelfStartArea),
                          ShowsFinalScreen, screens_ / "3-final-screen.png"))
        << "the start did not lead to the final screen\n" << Log();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    EXPECT_EQ(StoredInt(PlayerFile(), "Level"), 80) << PlayerFile();
    EXPECT_EQ(StoredInt(PlayerFile(), "CompleteISpyLevels"), 4) << PlayerFile();
}

}  // namespace
