#include "HiddenScene.h"

#include <tinyxml.h>

#include <cstdlib>
#include <memory>

#include "GameSession.h"
#include "tests/support/PictureCompare.h"

namespace fs = std::filesystem;

namespace e2e {

namespace hidden {

namespace {

bool Near(uint32_t c, int r, int g, int b, int tolerance)
{
    return std::abs(Red(c) - r) <= tolerance && std::abs(Green(c) - g) <= tolerance &&
           std::abs(Blue(c) - b) <= tolerance;
}

// The slots of the earth level and their lights' lower-left corners.
const Spot kSlots[4] = {{199, 63}, {332, 62}, {471, 66}, {603, 62}};
const Spot kLights[4] = {{235, 11}, {371, 11}, {508, 11}, {645, 11}};
const Spot kSolved[4] = {{198, 65}, {333, 65}, {469, 65}, {606, 65}};
// Where the earth key waits for its click, turned and small.
const Spot kKey = {425, 355};
// A found piece flies to its slot over two seconds of the game's time: as
// many frames at the least (a frame is at least a 60th of a second).
constexpr int kFramesOfAPiecesFlight = 120;
// The frame's top left corner, where the pointer rests away from the pieces.
const Spot kPointerAside = {10, 590};

// The key's shaft, light yellow-green.
bool KeyAt(const Screenshot& s, const Spot& spot)
{
    const uint32_t c = At(s, spot.x, spot.y);
    return Red(c) > 120 && Green(c) > 120 && Blue(c) < 110;
}

}  // namespace

uint32_t At(const Screenshot& s, int x, int y)
{
    return s.At(x, 599 - y);
}

bool ShowsLevel(const Screenshot& s)
{
    const int wood = Near(At(s, 5, 300), 95, 65, 40, 12) + Near(At(s, 795, 300), 95, 65, 40, 12) +
                     Near(At(s, 400, 595), 95, 65, 40, 12);
    return wood >= 2;
}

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

std::function<bool(const Screenshot&)> BubbleOpen(std::function<int(const Screenshot&)> samples)
{
    auto last = std::make_shared<int>(-1);
    return [samples = std::move(samples), last](const Screenshot& s) {
        const int n = samples(s);
        const bool open = n > 100 && n == *last;
        *last = n;
        return open;
    };
}

bool LightIsGreen(const Screenshot& s, int slot)
{
    const uint32_t c = At(s, kLights[slot].x + 20, kLights[slot].y + 6);
    return Green(c) > Red(c) + 60 && Green(c) > Blue(c) + 60;
}

bool SlotSolved(const Screenshot& s, int slot)
{
    // The sign's gold rim round its pale tick, in their own steady colours:
    // an item still in the slot, or fading in there, comes near them only
    // here and there.
    const Spot at = kSolved[slot];
    return Near(At(s, at.x - 25, at.y), 154, 118, 32, 10) && Near(At(s, at.x, at.y + 10), 154, 118, 32, 10) &&
           Near(At(s, at.x, at.y), 169, 159, 137, 10);
}

}  // namespace hidden

using namespace hidden;

Spot EarthLevel::Place(const std::string& objectId) const
{
    if (places_.empty()) {
        TiXmlDocument level;
        const bool loaded = level.LoadFile((fs::path(QV_SOURCE_DIR) / "data" / "ISpyEarthLevel.xml").string());
        EXPECT_TRUE(loaded);
        if (loaded)
            ReadPlaces(level);
    }
    auto it = places_.find(objectId);
    EXPECT_NE(it, places_.end()) << objectId;
    return it == places_.end() ? Spot() : it->second;
}

void EarthLevel::ReadPlaces(const TiXmlDocument& level) const
{
    for (const TiXmlElement* p = level.RootElement()->FirstChildElement("objects")->FirstChildElement("picture"); p;
         p = p->NextSiblingElement("picture")) {
        Spot spot;
        p->QueryIntAttribute("x", &spot.x);
        p->QueryIntAttribute("y", &spot.y);
        places_[p->Attribute("objectId")] = spot;
    }
}

bool EarthLevel::Wait(const std::function<bool(const Screenshot&)>& shows, const std::string& shot)
{
    return window_.WaitFor(shows, screens_ / shot, kScreenPatience);
}

void EarthLevel::WaitHintOpen(const std::string& shot)
{
    ASSERT_TRUE(Wait(BubbleOpen(BubblePixels), shot)) << "no hint from the fairy; see " << (screens_ / shot);
}

void EarthLevel::CloseHint(const std::function<void()>& act, const std::string& shot)
{
    // A bubble takes no press in its first moments after it has opened.
    ASSERT_TRUE(LetFramesPass(window_, kFramesOfAHintsFreeze, screens_ / shot));
    ASSERT_TRUE(PressOnce(
        window_, act, [](const Screenshot& s) { return BubblePixels(s) > 100; },
        [](const Screenshot& s) { return BubblePixels(s) < 20; }, screens_ / shot))
        << "the hint did not close";
}

void EarthLevel::PlayTutorial(const std::string& prefix)
{
    // Hints closed with Escape, or by what they ask.
    struct TutorialStep {
        const char* shot;
        const char* target;  // clicked; null: Escape; "" : the step ends by itself
    };
    const TutorialStep steps[] = {
        {"step1", nullptr},          {"step3-lamp1", "lamp_1"}, {"step4-lamp2", "lamp_2"},
        {"step5", nullptr},          {"step6-take-lamp", "slot0"}, {"step7-dragon", "earth_dragon_mask"},
        {"step8", nullptr},          {"step9", nullptr},        {"step10", ""},
    };
    const auto lampUsed = [](const Screenshot& s) { return LightIsGreen(s, 0) && SlotSolved(s, 0); };
    for (const TutorialStep& step : steps) {
        const std::string shot = prefix + step.shot + ".png";
        if (step.target && !*step.target) {
            // The last hint closes by itself within seconds: a slow machine's
            // screenshots may fall around it, so the step is also over once
            // the slot it speaks of is solved.
            ASSERT_TRUE(Wait([&](const Screenshot& s) { return BubblePixels(s) > 100 || lampUsed(s); }, shot))
                << "no hint from the fairy; see " << (screens_ / shot);
            ASSERT_TRUE(Wait([](const Screenshot& s) { return BubblePixels(s) < 20; }, "after-" + shot))
                << "the hint stayed open; see " << (screens_ / ("after-" + shot)) << "\n" << window_.Why();
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(WaitHintOpen(shot));
        if (!step.target) {
            ASSERT_NO_FATAL_FAILURE(CloseHint([&] { window_.Key("Escape"); }, "after-" + shot));
        } else {
            const Spot spot = std::string(step.target) == "slot0" ? kSlots[0] : Place(step.target);
            ASSERT_NO_FATAL_FAILURE(CloseHint([&] { ClickAt(spot); }, "after-" + shot));
        }
    }
    EXPECT_TRUE(Wait(lampUsed, prefix + "lamp-used.png"))
        << "the lamp's slot is not solved";
}

void EarthLevel::FindItem(int slot, const std::vector<const char*>& pieces, const std::string& shot)
{
    const auto green = [slot](const Screenshot& s) { return LightIsGreen(s, slot); };
    for (const char* piece : pieces) {
        const Spot at = Place(piece);
        const std::string pieceShot = std::string(piece) + "-" + shot;
        // The pointer waits aside, where no piece lies: the pointer drawn
        // over a place would pass for the piece gone.
        window_.Move(kPointerAside.x, 600 - kPointerAside.y);
        // Ready: no bubble over the level, and nothing crosses the place (a
        // piece found before flies off with a flame round it).
        Screenshot ready;
        const Shows still = Steady(
            window_, [](const Screenshot& s) { return ShowsLevel(s) && BubblePixels(s) < 20; },
            Area{at.x - 4, 599 - at.y - 4, at.x + 5, 599 - at.y + 5});
        // Taken: the place has changed in every look over some frames (gone
        // for good, not crossed by a passing flame), or the last piece has
        // turned the light green.
        int framesGone = 0;
        const auto gone = [&](const Screenshot& s) {
            const int frames = window_.NewFrames();
            framesGone = Moved(ready, s, at) ? framesGone + frames : 0;
            return framesGone >= kFramesAtRest || green(s);
        };
        ASSERT_TRUE(PressOnce(
            window_,
            [&] {
                ClickAt(at);
                window_.Move(kPointerAside.x, 600 - kPointerAside.y);
                window_.NewFrames();
            },
            [&](const Screenshot& s) {
                if (!still(s))
                    return false;
                ready = s;
                return true;
            },
            gone, screens_ / pieceShot))
            << "piece " << piece << " did not take its press";
    }
    ASSERT_TRUE(Wait(green, shot)) << "item " << slot << " is not complete; see " << (screens_ / shot) << "\n"
                                   << window_.Why();
}

bool EarthLevel::Moved(const Screenshot& a, const Screenshot& b, const Spot& at)
{
    for (int dy = -3; dy <= 3; dy += 3)
        for (int dx = -3; dx <= 3; dx += 3)
            if (test_support::ChannelDistance(At(a, at.x + dx, at.y + dy), At(b, at.x + dx, at.y + dy)) > 40)
                return true;
    return false;
}

Shows EarthLevel::ItemLanded(int slot) const
{
    // The light turns green as the last piece is found; the piece then
    // flies to the slot, and the item takes no click until it has landed.
    // (The slot's item pulses without rest: no picture of it tells.)
    return HeldFor(
        window_,
        [slot](const Screenshot& s) { return ShowsLevel(s) && BubblePixels(s) < 20 && LightIsGreen(s, slot); },
        kFramesOfAPiecesFlight);
}

void EarthLevel::UseItem(int slot, const std::string& region, const std::string& shot)
{
    ASSERT_TRUE(PressOnce(
        window_,
        [&] {
            ClickAt(kSlots[slot]);
            ClickAt(Place(region));
        },
        ItemLanded(slot), [slot](const Screenshot& s) { return SlotSolved(s, slot); }, screens_ / shot))
        << "item " << slot << " was not used on " << region << " (one click on its slot, one on the region)";
}

void EarthLevel::UseTheOtherItems(bool findKey, const std::string& prefix)
{
    struct Use {
        int slot;
        std::vector<const char*> pieces;
        const char* region;
    };
    const Use uses[] = {
        {1, {"key_1", "key_2", "key_3", "key_4", "key_5"}, "earth_chest_mask"},
        {2, {"axe_1", "axe_2", "axe_3", "axe_4", "axe_5", "axe_6"}, "earth_stones_mask"},
        {3, {"watering_can_1", "watering_can_2", "watering_can_3", "watering_can_4", "watering_can_5", "watering_can_6"},
         "earth_bush_mask"},
    };
    for (const Use& use : uses) {
        const std::string n = std::to_string(use.slot);
        if (findKey || use.slot != 1) {
            ASSERT_NO_FATAL_FAILURE(FindItem(use.slot, use.pieces, prefix + "complete-" + n + ".png"));
        }
        ASSERT_NO_FATAL_FAILURE(UseItem(use.slot, use.region, prefix + "used-" + n + ".png"));
    }
    EXPECT_TRUE(Wait(
        [](const Screenshot& s) {
            return LightIsGreen(s, 0) && LightIsGreen(s, 1) && LightIsGreen(s, 2) && LightIsGreen(s, 3);
        },
        prefix + "all-lights-green.png"));
}

void EarthLevel::TakeKey(const std::string& prefix)
{
    // The key fades in and takes no click until it is all there; then it
    // pulses without rest. One click takes it.
    const Shows keyThere =
        HeldFor(window_, [](const Screenshot& s) { return ShowsLevel(s) && KeyAt(s, kKey); }, kFramesOfTheKeysComing);
    Screenshot lit;
    const auto veiled = [&](const Screenshot& s) {
        const uint32_t before = At(lit, 100, 560), now = At(s, 100, 560);
        return Blue(now) < Blue(before) * 4 / 5 && Red(now) < Red(before) * 4 / 5;
    };
    ASSERT_TRUE(PressOnce(
        window_, [&] { ClickAt(kKey); },
        [&](const Screenshot& s) {
            lit = s;
            return keyThere(s);
        },
        veiled, screens_ / (prefix + "key-flies.png")))
        << "the key did not fly";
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
        prefix + "key-arrived.png"))
        << "the key did not arrive, or no closing hint";
    window_.Key("Escape");
}

}  // namespace e2e
