// The differences level in the real game: a test start script opens card 0
// for a new player (through the shelf the way there is four match-3 levels
// long; the shelf's story plays a card's level from the shelf and back).
// The mouse closes the fairy's help, finds two differences and quits in the
// middle of the card; the next run continues it with those two found and
// their slots lit, finds the rest in both pictures, and sees the title and
// the card flying back to the book. The player's level has gone up by one.
// Another run leaves the card through its pause just after its last find:
// the card is not won behind the player's back, and the next run wins it.
// The finds and the pause's Leave are the stories' own presses, each made
// once; closing the fairy's help and waiting for the card to take clicks
// are passed through.
#include <filesystem>
#include <string>
#include <vector>

#include "BonusCards.h"
#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// The title's white letters across the middle of the screen.
int TitlePixels(const Screenshot& s)
{
    int white = 0;
    for (int y = 230; y < 370; ++y)
        for (int x = 20; x < 780; ++x) {
            const uint32_t c = s.At(x, y);
            white += Red(c) > 240 && Green(c) > 240 && Blue(c) > 240;
        }
    return white;
}

class Differences : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        // The game's start script runs first, under another name.
        fs::remove(game_ / "start.lua");
        fs::create_symlink(fs::path(QV_SOURCE_DIR) / "data" / "start.lua", game_ / "GameStart.lua");
        fs::copy_file(fs::path(QV_TEST_DATA) / "e2e" / "DifferencesStart.lua", game_ / "start.lua");
    }

    void Click(const std::pair<int, int>& at) { window_.Click(at.first, at.second); }

    bool WaitFor(const std::function<bool(const Screenshot&)>& shows, const std::string& shot)
    {
        return window_.WaitFor(shows, screens_ / shot, kScreenPatience);
    }
};

TEST_F(Differences, FindEveryDifferenceAcrossAQuitAndAContinue)
{
    const std::vector<CardDifference> card = CardDifferences(0);
    ASSERT_GE(card.size(), 5u);
    const int total = int(card.size());

    ASSERT_NO_FATAL_FAILURE(StartGame());
    // The card flies in; on the first card the fairy's help comes. Each of
    // her two hints closes with a click beside it; then she leaves.
    ASSERT_TRUE(WaitFor(ShowsFairy, "1-help.png")) << "no help on the first card\n" << Output();
    ASSERT_TRUE(ShowsCardSky(window_.Take(screens_ / "1-help.png"), kLeftPictureX));
    // Passed through: her hints take no click in their first moments.
    ASSERT_TRUE(ClickUntil(kAsideX, kAsideY, [](const Screenshot& s) { return !ShowsFairy(s); },
                           screens_ / "2-help-closed.png"))
        << "the help did not close";

    // Two finds, one in each picture; their flames light two slots.
    Click(DifferenceCentre(card[0], kLeftPictureX));
    Click(DifferenceCentre(card[1], kRightPictureX));
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == 2; }, "3-two-found.png"))
        << "the finds lit no slots";
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 3) << saved;
    EXPECT_EQ(StoredInt(saved, "BonusLevelHelp"), 0) << saved;
    EXPECT_EQ(StoredInt(saved, "Level"), 0) << saved;
    EXPECT_TRUE(fs::exists(data_ / "Ann_state.bin"));

    // The next run continues the card as it was left.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == 2; }, "4-continued.png"))
        << "the lit slots were not kept\n" << Output();
    window_.Click(kAsideX, kAsideY);  // the mouse away from the pictures
    const Screenshot continued = window_.Take(screens_ / "4-continued.png");
    for (int i = 0; i < 3; ++i)
        // The third is not found yet.
        EXPECT_EQ(ShowsFound(continued, card[size_t(i)]), i < 2) << "difference " << i;
    EXPECT_FALSE(ShowsFairy(continued)) << "the help came back";

    for (int i = 2; i < total; ++i)
        Click(DifferenceCentre(card[size_t(i)], i % 2 ? kRightPictureX : kLeftPictureX));
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == total; }, "5-all-lit.png"))
        << "not every slot lit";
    ASSERT_TRUE(WaitFor([](const Screenshot& s) { return TitlePixels(s) > 3000; }, "6-title.png"))
        << "no title";
    // The card leaves: the left picture goes as its copy flies back.
    ASSERT_TRUE(WaitFor([](const Screenshot& s) { return !ShowsCardSky(s, kLeftPictureX); }, "7-card-flies-back.png"))
        << "the card did not fly back";
    // The won card is written as it lands in its book, not only when the
    // game is left: a game killed on the shelf keeps it.
    EXPECT_TRUE(PlayerFileComes([](const std::string& f) { return StoredInt(f, "Level") == 1; })) << PlayerFile();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "Level"), 1) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

TEST_F(Differences, ACardLeftJustAfterItsLastFindIsWonOnlyWhenContinued)
{
    const std::vector<CardDifference> card = CardDifferences(0);
    ASSERT_GE(card.size(), 5u);
    const int total = int(card.size());

    // Ann has had the first card's help already.
    WritePlayerFile(SamplePlayerFile("<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                     "<DataElem name=\"Level\" type=\"int\" value=\"0\" />\n"
                                     "<DataElem name=\"BonusLevelHelp\" type=\"int\" value=\"0\" />\n"
                                     "</Player>\n</Players>\n<ActivePlayer name=\"Ann\" />"));
    ASSERT_NO_FATAL_FAILURE(StartGame());
    // Passed through: the card takes clicks once the pointer's ghost follows
    // into the left picture.
    ASSERT_TRUE(ClickUntil(kRightSkyX, kRightSkyY, ShowsGhostCursor, screens_ / "2-in-play.png"))
        << "the card never came into play\n" << Output();
    for (int i = 0; i + 1 < total; ++i)
        Click(DifferenceCentre(card[size_t(i)], kLeftPictureX));
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == total - 1; }, "3-all-but-one.png"))
        << "the finds lit no slots";
    // The last find and at once the pause, whose Leave leaves the card
    // while its flames are still on their way.
    Click(DifferenceCentre(card.back(), kLeftPictureX));
    window_.Key("Escape");
    ASSERT_TRUE(WaitFor(ShowsPause, "4-pause.png")) << "Escape did not pause the card";
    // One Leave once the pause stands: a second one later could let the
    // card be won first, which is what this story looks at.
    ASSERT_TRUE(ClickOnce(kPauseLeaveX, kPauseLeaveY, Steady(ShowsPause, kPauseArea), ShowsMainMenu,
                          screens_ / "5-menu.png"))
        << "the pause's Leave did not lead to the main menu\n" << Output();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
    std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 3) << "the card was won off-screen\n" << saved;
    EXPECT_EQ(StoredInt(saved, "Level"), 0) << saved;

    // The next run continues the card: the last flame comes to its slot,
    // then the title.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == total; }, "6-all-lit.png"))
        << "the last find's flame was lost\n" << Output();
    ASSERT_TRUE(WaitFor([](const Screenshot& s) { return TitlePixels(s) > 3000; }, "7-title.png")) << "no title";
    EXPECT_TRUE(PlayerFileComes([](const std::string& f) { return StoredInt(f, "Level") == 1; })) << PlayerFile();
    ASSERT_NO_FATAL_FAILURE(CloseWindow());
}

}  // namespace
