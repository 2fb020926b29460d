// The differences level in the real game: a test start script (the shelf
// that starts cards is not in the game yet) opens card 0 for a new player.
// The mouse closes the fairy's help, finds two differences and quits in the
// middle of the card; the next run continues it with those two found and
// their slots lit, finds the rest in both pictures, and sees the title and
// the card flying back to the book. The player's level has gone up by one.
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "GameSession.h"
#include "tests/support/GameProcess.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

// Screen corners of the two pictures (y up) and the slots' column.
constexpr int kLeftX = 95, kRightX = 469, kPictureY = 116;
constexpr int kSlotX = 400, kSlotY = 112, kSlotStep = 36;
// A spot beside both pictures: a click there finds nothing.
constexpr int kAsideX = 40, kAsideY = 300;

struct Difference {
    int x, y, w, h;
};

// Card 0 of the game's card list, sizes from the pictures' PNG headers.
std::vector<Difference> CardZero()
{
    const std::string list = test_support::ReadAll(fs::path(QV_SOURCE_DIR) / "data" / "Differences.xml");
    const size_t end = list.find("</Card>");
    const std::regex entry("texture=\"([^\"]+)\" x=\"(-?[0-9]+)\" y=\"(-?[0-9]+)\"");
    std::vector<Difference> differences;
    for (std::sregex_iterator it(list.begin(), list.begin() + long(end), entry), stop; it != stop; ++it) {
        const std::string png = test_support::ReadAll(fs::path(QV_SOURCE_DIR) / "data/textures/BonusLevels/Differences" /
                                                      (*it)[1].str());
        auto be32 = [&](size_t at) {
            return int(uint8_t(png[at])) << 24 | int(uint8_t(png[at + 1])) << 16 | int(uint8_t(png[at + 2])) << 8 |
                   int(uint8_t(png[at + 3]));
        };
        differences.push_back({std::stoi((*it)[2]), std::stoi((*it)[3]), be32(16), be32(20)});
    }
    return differences;
}

// The centre of a difference in a picture, in window pixels (y down).
std::pair<int, int> Centre(const Difference& d, int pictureX)
{
    return {pictureX + d.x + d.w / 2, 600 - (kPictureY + d.y + d.h / 2)};
}

// Her dress: pink that none of the first card's pictures has.
bool ShowsFairy(const Screenshot& s)
{
    int pink = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const uint32_t c = s.At(x, y);
            pink += std::abs(Red(c) - 222) < 30 && std::abs(Green(c) - 84) < 30 && std::abs(Blue(c) - 164) < 30;
        }
    return pink > 10;
}

int LitSlots(const Screenshot& s, int total)
{
    int lit = 0;
    for (int i = 0; i < total; ++i) {
        const uint32_t c = s.At(kSlotX, 600 - (kSlotY + kSlotStep * i));
        lit += Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60;
    }
    return lit;
}

// The first card's sky in a picture, where no difference lies.
bool ShowsCardSky(const Screenshot& s, int pictureX)
{
    const uint32_t c = s.At(pictureX + 8, 600 - (kPictureY + 340));
    return Blue(c) > Red(c) + 30;
}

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

bool Near(uint32_t a, uint32_t b)
{
    return std::abs(Red(a) - Red(b)) < 16 && std::abs(Green(a) - Green(b)) < 16 && std::abs(Blue(a) - Blue(b)) < 16;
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
    const std::vector<Difference> card = CardZero();
    ASSERT_GE(card.size(), 5u);
    const int total = int(card.size());

    StartGame();
    // The card flies in; on the first card the fairy's help comes. Each of
    // her two hints closes with a click beside it; then she leaves.
    ASSERT_TRUE(WaitFor(ShowsFairy, "1-help.png")) << "no help on the first card\n" << Output();
    ASSERT_TRUE(ShowsCardSky(window_.Take(screens_ / "1-help.png"), kLeftX));
    ASSERT_TRUE(WaitFor(
        [&](const Screenshot& s) {
            window_.Click(kAsideX, kAsideY);
            return !ShowsFairy(s);
        },
        "2-help-closed.png"))
        << "the help did not close";

    // Two finds, one in each picture; their flames light two slots.
    Click(Centre(card[0], kLeftX));
    Click(Centre(card[1], kRightX));
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == 2; }, "3-two-found.png"))
        << "the finds lit no slots";
    CloseWindow();
    std::string saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 3) << saved;
    EXPECT_EQ(StoredInt(saved, "BonusLevelHelp"), 0) << saved;
    EXPECT_EQ(StoredInt(saved, "Level"), 0) << saved;
    EXPECT_TRUE(fs::exists(data_ / "Ann_state.bin"));

    // The next run continues the card as it was left.
    StartGame();
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == 2; }, "4-continued.png"))
        << "the lit slots were not kept\n" << Output();
    window_.Click(kAsideX, kAsideY);  // the mouse away from the pictures
    const Screenshot continued = window_.Take(screens_ / "4-continued.png");
    for (int i = 0; i < 3; ++i) {
        const auto left = Centre(card[size_t(i)], kLeftX), right = Centre(card[size_t(i)], kRightX);
        // A found difference is gone from the right picture; the third is not found yet.
        EXPECT_EQ(Near(continued.At(left.first, left.second), continued.At(right.first, right.second)), i < 2)
            << "difference " << i;
    }
    EXPECT_FALSE(ShowsFairy(continued)) << "the help came back";

    for (int i = 2; i < total; ++i)
        Click(Centre(card[size_t(i)], i % 2 ? kRightX : kLeftX));
    ASSERT_TRUE(WaitFor([&](const Screenshot& s) { return LitSlots(s, total) == total; }, "5-all-lit.png"))
        << "not every slot lit";
    ASSERT_TRUE(WaitFor([](const Screenshot& s) { return TitlePixels(s) > 3000; }, "6-title.png"))
        << "no title";
    // The card leaves: the left picture goes as its copy flies back.
    ASSERT_TRUE(WaitFor([](const Screenshot& s) { return !ShowsCardSky(s, kLeftX); }, "7-card-flies-back.png"))
        << "the card did not fly back";
    CloseWindow();
    saved = PlayerFile();
    EXPECT_EQ(StoredInt(saved, "Level"), 1) << saved;
    EXPECT_EQ(StoredInt(saved, "SavedInfo"), 2) << saved;
}

}  // namespace
