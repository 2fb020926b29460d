// The earth level of the hidden-object game as a player meets it, in a
// real window with real input: from the shelf's start button, a player new
// to the levels follows the fairy's tutorial (closing her hints, finding
// the lamp's pieces, carrying the lamp to the dragon), finds the key's
// pieces and quits; the next run starts the level again with those pieces
// still found, uses every item, takes the key, and is back on the shelf,
// where the key goes to the earth book's lock. Pieces and regions are
// clicked where the level file places them.
#include <gtest/gtest.h>

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "GameSession.h"
#include "tests/support/GameProcess.h"
#include "tests/support/PictureCompare.h"

namespace fs = std::filesystem;

namespace {

using namespace e2e;

bool Near(uint32_t c, int r, int g, int b, int tolerance)
{
    return std::abs(Red(c) - r) <= tolerance && std::abs(Green(c) - g) <= tolerance &&
           std::abs(Blue(c) - b) <= tolerance;
}

struct Spot {
    int x = 0, y = 0;  // on the screen, y up
};

// The slots of the earth level and their lights' lower-left corners.
const Spot kSlots[4] = {{199, 63}, {332, 62}, {471, 66}, {603, 62}};
const Spot kLights[4] = {{235, 11}, {371, 11}, {508, 11}, {645, 11}};
const Spot kSolved[4] = {{198, 65}, {333, 65}, {469, 65}, {606, 65}};
// Where the earth key waits for its click, turned and small.
const Spot kKey = {425, 355};
const Spot kShelfStart = {400, 300};

uint32_t At(const Screenshot& s, int x, int y)
{
    return s.At(x, 599 - y);
}

// The frame's wooden sides and top; a hint bubble or the fairy may hide
// one of them.
bool ShowsLevel(const Screenshot& s)
{
    const int wood = Near(At(s, 5, 300), 95, 65, 40, 12) + Near(At(s, 795, 300), 95, 65, 40, 12) +
                     Near(At(s, 400, 595), 95, 65, 40, 12);
    return wood >= 2;
}

// The shelf: the earth book's green cover at (150, 480), out of the dark.
bool ShowsShelf(const Screenshot& s)
{
    const uint32_t c = At(s, 150, 480);
    return Green(c) > Red(c) + 20 && Green(c) > 60;
}

// The fairy's speech bubble, wherever she stands. Only the level's frame
// tells it from the dark blue sky of the load screen.
int BubbleSamples(const Screenshot& s)
{
    int n = 0;
    for (int y = 0; y < 600; y += 8)
        for (int x = 0; x < 800; x += 8)
            n += Near(s.At(x, y), 38, 30, 78, 10);
    return n;
}

int BubblePixels(const Screenshot& s)
{
    return ShowsLevel(s) ? BubbleSamples(s) : 0;
}

bool LightIsGreen(const Screenshot& s, int slot)
{
    const uint32_t c = At(s, kLights[slot].x + 20, kLights[slot].y + 6);
    return Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60;
}

// The gold sign of a used item.
bool SlotSolved(const Screenshot& s, int slot)
{
    const uint32_t c = At(s, kSolved[slot].x - 25, kSolved[slot].y);
    return Red(c) > 120 && Green(c) > 90 && Blue(c) < 80;
}

// The key's shaft, light yellow-green.
bool KeyAt(const Screenshot& s, const Spot& spot)
{
    const uint32_t c = At(s, spot.x, spot.y);
    return Red(c) > 120 && Green(c) > 120 && Blue(c) < 110;
}

class HiddenLevel : public GameSession {
protected:
    void SetUp() override
    {
        GameSession::SetUp();
        TiXmlDocument level;
        ASSERT_TRUE(level.LoadFile((fs::path(QV_SOURCE_DIR) / "data" / "ISpyEarthLevel.xml").string()));
        for (const TiXmlElement* p = level.RootElement()->FirstChildElement("objects")->FirstChildElement("picture"); p;
             p = p->NextSiblingElement("picture")) {
            Spot spot;
            p->QueryIntAttribute("x", &spot.x);
            p->QueryIntAttribute("y", &spot.y);
            places_[p->Attribute("objectId")] = spot;
        }
    }

    // Ann, at the very start, new to the hidden-object levels; the fairy's
    // stories of the shelf were told already.
    void WritePlayer()
    {
        const std::string hints = "<Hint name=\"BooksISpyHint0\" />" + e2e::ShelfStoriesTold();
        const std::string ann = "<Players>\n<Player name=\"Ann\" ignoreShowedHints=\"false\" highScoresId=\"10\">\n"
                                "<DataElem name=\"Level\" type=\"int\" value=\"0\" />\n"
                                "<DataElem name=\"SavedInfo\" type=\"int\" value=\"0\" />\n"
                                "<ShowedHints>" + hints + "</ShowedHints>\n</Player>\n</Players>\n"
                                "<ActivePlayer name=\"Ann\" />";
        WritePlayerFile(SamplePlayerFile(ann));
    }

    Spot Place(const std::string& objectId) const
    {
        auto it = places_.find(objectId);
        EXPECT_NE(it, places_.end()) << objectId;
        return it == places_.end() ? Spot() : it->second;
    }

    void ClickAt(const Spot& spot) { window_.Click(spot.x, 600 - spot.y); }

    bool Wait(const std::function<bool(const Screenshot&)>& shows, const std::string& shot)
    {
        return window_.WaitFor(shows, screens_ / shot, kScreenPatience);
    }

    // The game's way in: the title, the players' screen and its welcome,
    // the main menu's start, and the shelf's start button.
    void EnterLevel(const std::string& shot)
    {
        ReachProfiles("players-" + shot);
        DismissWelcome("welcome-" + shot);
        ASSERT_NO_FATAL_FAILURE(PlayThroughMenu("menu-" + shot));
        ASSERT_TRUE(Wait(ShowsShelf, "shelf-" + shot)) << Output();
        bool entered = false;
        for (int tries = 0; tries < 30 && !entered; ++tries) {
            ClickAt(kShelfStart);
            entered = window_.WaitFor(ShowsLevel, screens_ / shot, 3);
        }
        ASSERT_TRUE(entered) << "the shelf's start button led to no level; see " << (screens_ / shot) << "\n"
                             << Output();
    }

    // A hint bubble fully open: large, and the same in two pictures running.
    void WaitHintOpen(const std::string& shot)
    {
        int last = -1;
        ASSERT_TRUE(Wait(
            [&](const Screenshot& s) {
                const int n = BubblePixels(s);
                const bool steady = n > 100 && n == last;
                last = n;
                return steady;
            },
            shot))
            << "no hint from the fairy; see " << (screens_ / shot);
    }

    // Does what closes the open hint; a click that came while the bubble
    // still took no input is made again.
    void CloseHint(const std::function<void()>& act, const std::string& shot, bool repeat)
    {
        act();
        bool closed = false;
        for (int tries = 0; tries < 4 && !closed; ++tries) {
            closed = window_.WaitFor([](const Screenshot& s) { return BubblePixels(s) < 20; }, screens_ / shot,
                                     repeat ? 5 : kScreenPatience);
            if (!closed && repeat)
                act();
        }
        ASSERT_TRUE(closed) << "the hint stayed open; see " << (screens_ / shot);
    }

    // Finds an item's pieces: each is clicked at its place, and clicked
    // again if it is still there (a click in the moment a hint window fades
    // out is still the window's), until the item's light turns green.
    void FindItem(int slot, const std::vector<const char*>& pieces, const std::string& shot)
    {
        const Screenshot before = window_.Take(screens_ / shot);
        std::vector<const char*> left = pieces;
        for (int round = 0; round < 3 && !left.empty(); ++round) {
            for (const char* piece : left)
                ClickAt(Place(piece));
            if (window_.WaitFor([&](const Screenshot& s) { return LightIsGreen(s, slot); }, screens_ / shot, 10))
                return;
            const Screenshot now = window_.Take(screens_ / shot);
            std::vector<const char*> still;
            for (const char* piece : left)
                if (!Moved(before, now, Place(piece)))
                    still.push_back(piece);
            left = still;
        }
        ASSERT_TRUE(window_.WaitFor([&](const Screenshot& s) { return LightIsGreen(s, slot); }, screens_ / shot, 10))
            << "item " << slot << " is not complete; see " << (screens_ / shot);
    }

    // Whether the picture round a place has changed: a found piece flies off.
    static bool Moved(const Screenshot& a, const Screenshot& b, const Spot& at)
    {
        for (int dy = -3; dy <= 3; dy += 3)
            for (int dx = -3; dx <= 3; dx += 3)
                if (test_support::ChannelDistance(At(a, at.x + dx, at.y + dy), At(b, at.x + dx, at.y + dy)) > 40)
                    return true;
        return false;
    }

    // Takes the item from its slot and drops it on the region; a click on
    // the slot before the last piece has landed takes nothing, so both are
    // made again until the slot shows the item used.
    void UseItem(int slot, const std::string& region, const std::string& shot)
    {
        bool used = false;
        for (int tries = 0; tries < 4 && !used; ++tries) {
            ClickAt(kSlots[slot]);
            ClickAt(Place(region));
            used = window_.WaitFor([&](const Screenshot& s) { return SlotSolved(s, slot); }, screens_ / shot, 5);
        }
        ASSERT_TRUE(used) << "item " << slot << " was not used on " << region << "; see " << (screens_ / shot);
    }

    std::map<std::string, Spot> places_;
};

TEST_F(HiddenLevel, NewPlayerLearnsTheEarthLevelQuitsAndFinishesIt)
{
    WritePlayer();
    StartGame();
    ASSERT_NO_FATAL_FAILURE(EnterLevel("1-earth-level.png"));

    // The tutorial, step by step: hints closed with Escape, or by what they ask.
    struct TutorialStep {
        const char* shot;
        const char* target;  // clicked; null: Escape; "" : the step ends by itself
    };
    const TutorialStep steps[] = {
        {"2-step1", nullptr},          {"3-step3-lamp1", "lamp_1"}, {"4-step4-lamp2", "lamp_2"},
        {"5-step5", nullptr},          {"6-step6-take-lamp", "slot0"}, {"7-step7-dragon", "earth_dragon_mask"},
        {"8-step8", nullptr},          {"9-step9", nullptr},        {"10-step10", ""},
    };
    for (const TutorialStep& step : steps) {
        const std::string shot = std::string(step.shot) + ".png";
        WaitHintOpen(shot);
        if (!step.target) {
            CloseHint([&] { window_.Key("Escape"); }, "after-" + shot, false);
        } else if (*step.target) {
            const Spot spot = std::string(step.target) == "slot0" ? kSlots[0] : Place(step.target);
            CloseHint([&] { ClickAt(spot); }, "after-" + shot, true);
        } else {
            CloseHint([] {}, "after-" + shot, false);
        }
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(Wait([](const Screenshot& s) { return LightIsGreen(s, 0) && SlotSolved(s, 0); }, "11-lamp-used.png"))
        << "the lamp's slot is not solved";

    FindItem(1, {"key_1", "key_2", "key_3", "key_4", "key_5"}, "12-key-complete.png");
    if (HasFatalFailure())
        return;
    // Quit in the middle of the level.
    CloseWindow();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "ISpyHelp"), 0) << PlayerFile();
    EXPECT_EQ(e2e::StoredInt(PlayerFile(), "SavedInfo"), 4) << PlayerFile();

    // The next run comes back to the level: the key's pieces stay found.
    StartGame();
    ASSERT_NO_FATAL_FAILURE(EnterLevel("13-continued.png"));
    ASSERT_TRUE(Wait([](const Screenshot& s) { return LightIsGreen(s, 1) && SlotSolved(s, 0); }, "13-continued.png"))
        << "what was found is lost";

    struct Use {
        int slot;
        std::vector<const char*> pieces;
        const char* region;
    };
    const Use uses[] = {
        {1, {}, "earth_chest_mask"},
        {2, {"axe_1", "axe_2", "axe_3", "axe_4", "axe_5", "axe_6"}, "earth_stones_mask"},
        {3, {"watering_can_1", "watering_can_2", "watering_can_3", "watering_can_4", "watering_can_5", "watering_can_6"},
         "earth_bush_mask"},
    };
    for (const Use& use : uses) {
        const std::string n = std::to_string(use.slot);
        if (!use.pieces.empty())
            FindItem(use.slot, use.pieces, "14-complete-" + n + ".png");
        UseItem(use.slot, use.region, "15-used-" + n + ".png");
        if (HasFatalFailure())
            return;
    }
    EXPECT_TRUE(Wait(
        [](const Screenshot& s) {
            return LightIsGreen(s, 0) && LightIsGreen(s, 1) && LightIsGreen(s, 2) && LightIsGreen(s, 3);
        },
        "16-all-lights-green.png"));

    // The key: it fades in, takes a click once it is all there, flies to
    // the middle while the veil darkens the level, and the fairy's closing
    // hint ends the level. The click is made again until the veil comes.
    const Screenshot lit = window_.Take(screens_ / "17-key.png");
    const auto veiled = [&](const Screenshot& s) {
        const uint32_t before = At(lit, 100, 560), now = At(s, 100, 560);
        return Blue(now) < Blue(before) * 4 / 5 && Red(now) < Red(before) * 4 / 5;
    };
    bool flying = false;
    for (int tries = 0; tries < 10 && !flying; ++tries) {
        ClickAt(kKey);
        flying = window_.WaitFor(veiled, screens_ / "18-key-flies.png", 4);
    }
    ASSERT_TRUE(flying) << "the key did not fly";
    // Under the veil the frame is dark: the key in the middle and the
    // bubble, the same in two pictures running, show the end.
    int last = -1;
    ASSERT_TRUE(Wait(
        [&](const Screenshot& s) {
            const int n = BubbleSamples(s);
            const bool steady = KeyAt(s, Spot{400, 300}) && n > 100 && n == last;
            last = n;
            return steady;
        },
        "19-key-arrived.png"))
        << "the key did not arrive, or no closing hint";
    window_.Key("Escape");
    ASSERT_TRUE(Wait(ShowsShelf, "20-shelf.png")) << "the level did not end";
    CloseWindow();

    const std::string saved = PlayerFile();
    EXPECT_EQ(e2e::StoredInt(saved, "CompleteISpyLevels"), 1) << saved;
    EXPECT_EQ(e2e::StoredInt(saved, "ISpyHelp"), 0) << saved;
    EXPECT_NE(Log().find("Уровень I Spy-1 , время прохождения = "), std::string::npos) << Log();
}

}  // namespace
