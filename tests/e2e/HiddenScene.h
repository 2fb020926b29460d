#pragma once
// The earth level of the hidden-object game as the end-to-end tests play
// it: pieces and regions clicked where the level file places them, the
// fairy's tutorial followed, items found and used, the key taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "DesktopSession.h"

class TiXmlDocument;

namespace e2e {

namespace hidden {

struct Spot {
    int x = 0, y = 0;  // on the screen, y up
};

// The shelf's start button.
constexpr Spot kShelfStart = {400, 300};
// A level's key fades in over two seconds of the game's time, taking no
// click meanwhile: as many frames at the least (a frame is at least a 60th
// of a second).
constexpr int kFramesOfTheKeysComing = 120;

uint32_t At(const Screenshot& s, int x, int y);
// The frame's wooden sides and top; a hint bubble or the fairy may hide
// one of them.
bool ShowsLevel(const Screenshot& s);
// The fairy's speech bubble, wherever she stands.
int BubbleSamples(const Screenshot& s);
// The bubble over the level (the level's frame tells it from the dark
// blue sky of the load screen).
int BubblePixels(const Screenshot& s);
// Holds once the fairy's bubble, counted by `samples`, stands fully open:
// large, and the same in two looks running.
std::function<bool(const Screenshot&)> BubbleOpen(std::function<int(const Screenshot&)> samples = BubbleSamples);
bool LightIsGreen(const Screenshot& s, int slot);
// The gold sign of a used item.
bool SlotSolved(const Screenshot& s, int slot);

}  // namespace hidden

class EarthLevel {
public:
    // Screenshots go into `screens`, which may be set after this is made.
    EarthLevel(GameWindow& window, const std::filesystem::path& screens) : window_(window), screens_(screens) {}

    hidden::Spot Place(const std::string& objectId) const;
    void ClickAt(const hidden::Spot& spot) { window_.Click(spot.x, 600 - spot.y); }
    bool Wait(const std::function<bool(const Screenshot&)>& shows, const std::string& shot);

    // A hint bubble fully open: large, and the same in two pictures running.
    void WaitHintOpen(const std::string& shot);
    // Closes the open hint with one `act`, once the bubble has stood open
    // long enough to take presses; the hint must close on it.
    void CloseHint(const std::function<void()>& act, const std::string& shot);
    // The tutorial of a player new to the levels, step by step: the lamp's
    // pieces found and the lamp carried to the dragon.
    void PlayTutorial(const std::string& prefix);
    // Finds an item's pieces one at a time: each is clicked once at its
    // place, when no bubble stands over the level and nothing crosses the
    // place, and must leave it for good (the last one may turn the item's
    // light green first). Then the item's light must be green.
    void FindItem(int slot, const std::vector<const char*>& pieces, const std::string& shot);
    // Holds once the item's last piece has landed in its slot, with no bubble
    // over the level: the item can be taken.
    std::function<bool(const Screenshot&)> ItemLanded(int slot) const;
    // Once the item's last piece has landed, takes the item from its slot
    // with one click and drops it on the region with another: the slot must
    // show the item used.
    void UseItem(int slot, const std::string& region, const std::string& shot);
    // The items after the lamp: the key's (when `findKey`), the axe's and
    // the watering can's pieces found and each item used.
    void UseTheOtherItems(bool findKey, const std::string& prefix);
    // The key fades in and, once it is all there, takes one click; it flies
    // to the middle while the veil darkens the level, and the fairy's
    // closing hint ends the level; Escape closes it.
    void TakeKey(const std::string& prefix);

private:
    // Whether the picture round a place has changed: a found piece flies off.
    void ReadPlaces(const TiXmlDocument& level) const;
    static bool Moved(const Screenshot& a, const Screenshot& b, const hidden::Spot& at);

    GameWindow& window_;
    const std::filesystem::path& screens_;
    mutable std::map<std::string, hidden::Spot> places_;
};

}  // namespace e2e
