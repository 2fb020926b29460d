// cardmaker: makes the spot-the-differences levels' data in the game folder:
//   BonusLevels/cardNN.xml                  the 16 card files: picture and four map layers
//   Differences.xml                         the cards and their differences
//   SplitCards.xml                          the card's flights between the book and its places
//   textures/BonusLevels/Cards/*            the 236 x 350 paintings, the layers and their spawn points
//   textures/BonusLevels/Differences/*      the differences' pictures
//   textures/BonusLevels/Screen/*           borders, backs, glow, slot lights, frame, decorations,
//                                           shadow, buttons, pause panel
//   textures/Particles/dot.jpg              the sparkle
//   sound/bonus_*.wav                       the screen's samples
//   BonusResources.xml, BonusTexts.xml, BonusHints.xml, BonusEffects.xml
//
//   cardmaker <game data folder>
//
// A painting is a scenery (a function of the point: sky, hills, ground) with
// small things on it. A difference is either a thing added to the right
// copy, a thing of the painting in other colours, or a thing painted out
// (the scenery behind it laid over it), so every difference shows. Cards
// 0-3 are earth, 4-7 fire, 8-11 air, 12-15 water. Coordinates are pixels
// from the bottom-left corner, y up, as in the game.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Encoding.h"
#include "tools/common/Canvas.h"
#include "tools/common/DataFile.h"
#include "tools/common/Synth.h"

using namespace painter;

namespace {

// Four cards for each of four elements: card / 4 is used as an index into tables of four, so more
// cards would need more rows there.
constexpr int kCards = 16;
constexpr int kCardWidth = 236, kCardHeight = 350;
constexpr float kPi = 3.14159265f;

// ------------------------------------------------------------------ helpers

// A fixed generator: the same cards on every run.
class Dice {
public:
    // The multiplication spreads neighbouring seeds far apart, since the cards use 7, 8, 9 and so
    // on. Unsigned arithmetic wraps, which is wanted here.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    float Unit()
    {
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator are its weakest, so they are dropped. The 24 bits left
        // fit a float exactly, and the result is at least 0 and below 1.
        return float(state_ >> 8) / float(1u << 24);
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t state_;
};

// Set by any failed write and not cleared. Work goes on to the end, and main turns it into the
// exit code.
bool failed = false;

void Save(const Canvas& c, const std::string& path)
{
    if (!c.WritePng(path)) {
        std::fprintf(stderr, "cardmaker: cannot write %s\n", path.c_str());
        failed = true;
    }
}

void WriteText(const std::string& path, const std::string& text)
{
    if (!datafile::Write(path, text))
        failed = true;
}

// Two digits with a leading zero, 3 to "03", so file names and ids have one length and sort in
// card order.
std::string Two(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

Inside Everything() { return [](float, float) { return true; }; }

// A shape moved by (dx, dy): the picture of a part of the card.
Inside Shifted(const Inside& shape, float dx, float dy)
{
    return [=](float x, float y) { return shape(x + dx, y + dy); };
}

// The same shift for colours; it lets a small picture show the very pixels of the scenery or the
// wood at its place.
Paint Shifted(const Paint& paint, float dx, float dy)
{
    return [=](float x, float y) { return paint(x + dx, y + dy); };
}

// Below y0 the colour is `bottom` and above y1 it is `top`. The two heights must differ, as their
// difference is a divisor.
Paint Vertical(Rgba bottom, Rgba top, float y0, float y1)
{
    return [=](float, float y) { return Mix(bottom, top, std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

// ------------------------------------------------------------------ scenery

enum Element { kEarth = 0, kFire = 1, kAir = 2, kWater = 3 };

// The painting behind the things: a function of the point, so that a thing
// painted out shows exactly what lies behind it.
Paint Scenery(int card)
{
    const int e = card / 4;
    // Phase, wave length and horizon vary with the card number, so cards of one element share
    // colours but not hills. The horizon is 120, 132 or 144.
    const float phase = float(card) * 1.7f, wave = 0.018f + 0.004f * float(card % 4);
    const float horizon = 120.0f + 12.0f * float(card % 3);
    struct Look {
        Rgba skyLow, skyHigh, hillNear, hillFar, ground;
    };
    // One row for each element, in the order of the enum.
    const Look looks[4] = {
        {Colour(200, 232, 250), Colour(110, 170, 230), Colour(92, 160, 70), Colour(130, 180, 110), Colour(120, 175, 80)},
        {Colour(250, 170, 80), Colour(120, 30, 30), Colour(70, 40, 40), Colour(110, 60, 50), Colour(150, 60, 30)},
        {Colour(235, 245, 255), Colour(120, 180, 245), Colour(150, 175, 215), Colour(175, 195, 230), Colour(160, 185, 220)},
        {Colour(40, 110, 170), Colour(120, 200, 230), Colour(30, 80, 140), Colour(60, 120, 170), Colour(225, 205, 150)},
    };
    // The row is copied and then captured by value, because the returned function is called after
    // this one has ended and its table is gone.
    const Look look = looks[e];
    return [=](float x, float y) {
        // The far hills stay at or above horizon + 22 and the near ones at or below horizon + 14,
        // so the far line is above the near one at every x. The tests below rely on this: they go
        // from the bottom up and the first match wins.
        const float far = horizon + 40.0f + 18.0f * std::sin(x * wave * 0.7f + phase);
        const float near = horizon + 14.0f * std::sin(x * wave + phase * 1.3f);
        if (y < 40.0f + 4.0f * std::sin(x * 0.05f + phase))
            return look.ground;
        // The weight runs from 0 to 0.5, so the near hills are mottled with at most half of the
        // ground's colour.
        if (y < near)
            return Mix(look.hillNear, look.ground, 0.25f * std::sin(x * 0.11f + y * 0.07f + phase) + 0.25f);
        if (y < far)
            return look.hillFar;
        // 0 at the crest of the far hills and 1 at the card's top. The crest is at most 144 + 58 =
        // 202, well under 350, so the divisor stays positive.
        const float t = std::clamp((y - far) / (float(kCardHeight) - far), 0.0f, 1.0f);
        Rgba sky = Mix(look.skyLow, look.skyHigh, t);
        // The max drops the negative half of the wave: bright streaks with plain water between
        // them, at most 12 percent lighter.
        if (e == kWater)  // light ripples in the water
            sky = Mix(sky, Colour(200, 240, 255), 0.12f * std::max(0.0f, std::sin(x * 0.09f + y * 0.3f + phase)));
        return sky;
    };
}

// ------------------------------------------------------------------ things

// A small picture: parts drawn in order, within a box.
struct Thing {
    std::vector<std::pair<Inside, Rgba>> parts;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Thing Box(float cx, float cy, float r)
{
    Thing t;
    t.x0 = cx - r;
    t.y0 = cy - r;
    t.x1 = cx + r;
    t.y1 = cy + r;
    return t;
}

// Each kind draws around (cx, cy) within radius r in its main colour and
// its own details; the bounding box is r around the centre, and the centre
// is always on the thing (a click at the centre finds it).
Thing MakeThing(int kind, float cx, float cy, float r, Rgba main)
{
    Thing t = Box(cx, cy, r);
    const Rgba dark = Mix(main, Colour(0, 0, 0), 0.45f), light = Mix(main, Colour(255, 255, 255), 0.5f);
    switch (kind % 10) {
    case 0:  // flower
        t.parts.push_back({Star(cx, cy, r, r * 0.55f, 6, 0), main});
        t.parts.push_back({Circle(cx, cy, r * 0.35f), Colour(250, 220, 60)});
        break;
    case 1:  // star
        t.parts.push_back({Star(cx, cy, r, r * 0.45f, 5, 0), main});
        t.parts.push_back({Star(cx, cy, r * 0.5f, r * 0.22f, 5, 0), light});
        break;
    case 2:  // mushroom
        t.parts.push_back({RoundRect(cx - r * 0.3f, cy - r, cx + r * 0.3f, cy + r * 0.1f, r * 0.15f), Colour(240, 230, 210)});
        // The cap is an ellipse cut off just below the centre. Cutting at cy - 0.05r rather than
        // at cy keeps the centre itself on the cap, where a click must find it.
        t.parts.push_back({Both(Ellipse(cx, cy + r * 0.1f, r, r * 0.9f), [=](float, float y) { return y >= cy - 0.05f * r; }),
                           main});
        t.parts.push_back({Circle(cx - r * 0.4f, cy + r * 0.45f, r * 0.16f), Colour(255, 255, 255)});
        t.parts.push_back({Circle(cx + r * 0.35f, cy + r * 0.3f, r * 0.13f), Colour(255, 255, 255)});
        break;
    case 3:  // stone
        t.parts.push_back({Ellipse(cx, cy, r, r * 0.7f), main});
        t.parts.push_back({Ellipse(cx - r * 0.3f, cy + r * 0.2f, r * 0.35f, r * 0.2f), light});
        // The stone is flatter than it is wide, so its box shrinks with it and the cut-out picture
        // carries no empty rows.
        t.y0 = cy - r * 0.7f;
        t.y1 = cy + r * 0.7f;
        break;
    case 4:  // flame
        t.parts.push_back({Either(Circle(cx, cy - r * 0.35f, r * 0.65f),
                                  Polygon({cx - r * 0.6f, cy - r * 0.1f, cx + r * 0.6f, cy - r * 0.1f, cx + r * 0.1f, cy + r})),
                           main});
        t.parts.push_back({Circle(cx, cy - r * 0.45f, r * 0.35f), Colour(255, 240, 140)});
        break;
    case 5:  // cloud
        // Three circles joined into one part, so a change of colour reaches the whole cloud. The
        // box follows from them: the lower circles end at -0.15r - 0.5r = -0.65r and the upper one
        // at 0.15r + 0.6r = 0.75r.
        t.parts.push_back({Either(Either(Circle(cx - r * 0.5f, cy - r * 0.15f, r * 0.5f), Circle(cx + r * 0.5f, cy - r * 0.15f, r * 0.5f)),
                                  Circle(cx, cy + r * 0.15f, r * 0.6f)),
                           main});
        t.y0 = cy - r * 0.65f;
        t.y1 = cy + r * 0.75f;
        break;
    case 6:  // balloon
        t.parts.push_back({Ellipse(cx, cy + r * 0.2f, r * 0.7f, r * 0.8f), main});
        t.parts.push_back({Ellipse(cx - r * 0.25f, cy + r * 0.45f, r * 0.15f, r * 0.25f), light});
        t.parts.push_back({RoundRect(cx - r * 0.2f, cy - r, cx + r * 0.2f, cy - r * 0.7f, 1.0f), Colour(120, 80, 40)});
        t.parts.push_back({Polygon({cx - r * 0.5f, cy - r * 0.3f, cx + r * 0.5f, cy - r * 0.3f, cx + r * 0.15f, cy - r * 0.72f,
                                    cx - r * 0.15f, cy - r * 0.72f}),
                           dark});
        break;
    case 7:  // fish
        // The tail comes first so that the body overlaps its tip. This makes the body part 1,
        // which MainPart has to know.
        t.parts.push_back({Polygon({cx + r * 0.4f, cy, cx + r, cy + r * 0.5f, cx + r, cy - r * 0.5f}), dark});
        t.parts.push_back({Ellipse(cx - r * 0.1f, cy, r * 0.75f, r * 0.45f), main});
        t.parts.push_back({Circle(cx - r * 0.5f, cy + r * 0.1f, r * 0.1f), Colour(20, 20, 30)});
        t.y0 = cy - r * 0.5f;
        t.y1 = cy + r * 0.5f;
        break;
    case 8:  // house
        t.parts.push_back({RoundRect(cx - r * 0.7f, cy - r, cx + r * 0.7f, cy + r * 0.1f, 1.0f), main});
        t.parts.push_back({Polygon({cx - r * 0.95f, cy + r * 0.05f, cx + r * 0.95f, cy + r * 0.05f, cx, cy + r}), dark});
        t.parts.push_back({RoundRect(cx - r * 0.2f, cy - r, cx + r * 0.2f, cy - r * 0.4f, 1.0f), Colour(90, 60, 30)});
        break;
    default:  // shell
        // The upper half of a circle whose centre lies 0.6r below the thing's own. Its radius of
        // 1.5r is wider than the usual box, so x0 and x1 are moved out below.
        t.parts.push_back({Both(Circle(cx, cy - r * 0.6f, r * 1.5f), [=](float, float y) { return y >= cy - r * 0.6f; }), main});
        t.parts.push_back({Circle(cx, cy - r * 0.6f, r * 0.3f), dark});
        t.y0 = cy - r * 0.7f;
        t.y1 = cy + r * 0.95f;
        t.x0 = cx - r * 1.5f;
        t.x1 = cx + r * 1.5f;
        break;
    }
    return t;
}

// The kinds of things each element's cards are made of, with their colours
// and another colour each for a recoloured difference.
struct KindLook {
    int kind;
    Rgba main, other;
};

// Built once at the first call and returned by reference. The rows follow the Element enum and
// have five kinds each; the users take the index modulo the row's size, so a row may grow but must
// not be empty.
const std::vector<KindLook>& KindsOf(int element)
{
    static const std::vector<KindLook> kinds[4] = {
        {{0, Colour(230, 60, 80), Colour(70, 90, 230)}, {2, Colour(210, 40, 40), Colour(60, 160, 230)},
         {3, Colour(130, 130, 140), Colour(230, 190, 40)}, {8, Colour(230, 200, 150), Colour(120, 200, 240)},
         {1, Colour(250, 220, 60), Colour(200, 60, 220)}},
        {{4, Colour(250, 130, 20), Colour(60, 200, 250)}, {3, Colour(170, 160, 150), Colour(60, 200, 250)},
         {1, Colour(255, 200, 40), Colour(90, 240, 90)}, {2, Colour(200, 200, 60), Colour(90, 60, 220)},
         {0, Colour(255, 90, 40), Colour(250, 250, 250)}},
        {{5, Colour(255, 255, 255), Colour(250, 120, 150)}, {6, Colour(230, 70, 60), Colour(70, 200, 90)},
         {1, Colour(250, 220, 60), Colour(60, 60, 200)}, {0, Colour(200, 120, 230), Colour(250, 160, 40)},
         {8, Colour(180, 140, 220), Colour(230, 230, 90)}},
        {{7, Colour(250, 150, 40), Colour(180, 60, 220)}, {9, Colour(250, 200, 210), Colour(60, 200, 120)},
         {1, Colour(240, 110, 90), Colour(250, 240, 90)}, {3, Colour(110, 110, 120), Colour(240, 120, 40)},
         {6, Colour(250, 220, 60), Colour(250, 60, 60)}},
    };
    return kinds[element];
}

// (dx, dy) is the card point at the canvas's lower left corner. With the default of zero the thing
// is drawn at its own coordinates.
void DrawThing(Canvas& c, const Thing& t, float dx = 0, float dy = 0)
{
    for (const auto& part : t.parts)
        c.Fill(Shifted(part.first, dx, dy), part.second);
}

// ------------------------------------------------------------------ cards

enum DiffKind { kAdded = 0, kRecoloured = 1, kPaintedOut = 2 };

// Filled by position in PlanCard, so a new field in the middle would shift the values after it.
struct Placed {
    int kind;       // thing kind
    Rgba main, other;
    float cx, cy, r;
    DiffKind change;
    // The exact picture rectangle of the big difference (w, h > 0).
    int w = 0, h = 0;
};

struct CardPlan {
    std::vector<Placed> differences;
    std::vector<Placed> decoys;  // things of the painting that do not change
};

// Where differences may go: a grid above the layers' strip, kept apart so
// that a click at one centre never reaches another difference.
std::vector<std::pair<float, float>> Slots()
{
    std::vector<std::pair<float, float>> slots;
    for (float y : {100.0f, 150.0f, 200.0f, 250.0f, 300.0f})
        for (float x : {40.0f, 92.0f, 144.0f, 196.0f})
            slots.emplace_back(x, y);
    return slots;
}

// Compares each axis by itself, so the area is a square. A point exactly `distance` away does not
// count as near.
bool Near(float x0, float y0, float x1, float y1, float distance)
{
    return std::fabs(x0 - x1) < distance && std::fabs(y0 - y1) < distance;
}

// Puts the fixed differences of certain cards first, removes the slots they use up, shuffles the
// rest and deals them out: first to the differences still needed, then to the decoys. The dice are
// seeded by the card number alone, so each card comes out the same on every run and independently
// of the others.
CardPlan PlanCard(int card)
{
    Dice dice(uint32_t(card) + 7u);
    CardPlan plan;
    const int element = card / 4;
    const std::vector<KindLook>& kinds = KindsOf(element);
    // From 5 on an element's first card to 8 on its fourth.
    const int count = 5 + card % 4;
    std::vector<std::pair<float, float>> free = Slots();
    // Removes the slots too close to a fixed difference. For (37, 93) and 50 this is one slot,
    // (40, 100): the next ones are 55 to the side and 57 up.
    auto take = [&](float x, float y, float distance) {
        free.erase(std::remove_if(free.begin(), free.end(),
                                  [&](const std::pair<float, float>& s) { return Near(s.first, s.second, x, y, distance); }),
                   free.end());
    };
    // Starts the element's list at a different kind on each card. With five kinds, card 6 has
    // kinds[1] for i = 0 and kinds[2] for i = 1.
    auto kindAt = [&](int i) { return kinds[size_t((i + card) % int(kinds.size()))]; };

    if (card == 0) {
        // The first card's help marks (507, 209) over the right picture and
        // (131, 209) over the left one: a difference lies under both.
        const KindLook a = kindAt(0);
        // The right picture begins at (469, 116) and the left at (95, 116), so the two marks are
        // the card points (38, 93) and (36, 93). The centre at x = 37 lies between them.
        plan.differences.push_back({a.kind, a.main, a.other, 37, 93, 15, kAdded});
        take(37, 93, 50);
    }
    if (card == 6) {
        // The presentation clicks at (101, 226) and (12, 122) of the left
        // picture: a difference lies under each.
        const KindLook a = kindAt(0), b = kindAt(1);
        plan.differences.push_back({a.kind, a.main, a.other, 101, 226, 16, kAdded});
        // Centred at 14 rather than at the clicked 12, so that with radius 13 it starts at x = 1
        // and is not cut by the card's edge; the click is still only 2 pixels from the centre.
        plan.differences.push_back({b.kind, b.main, b.other, 14, 122, 13, kRecoloured});
        // These two calls take four slots and two slots away, leaving 14 for the five differences
        // still to come and the four decoys.
        take(101, 226, 50);
        take(14, 122, 50);
    }
    if (card == 8) {
        // The big one: a bank of cloud of exactly 200 x 150 over the sky.
        plan.differences.push_back({5, Colour(255, 255, 255), Colour(255, 255, 255), 118, 275, 75, kAdded, 200, 150});
        // All slots from y = 200 up are under the cloud. Eight remain in the two lower rows,
        // exactly enough for this card's other four differences and four decoys.
        free.erase(std::remove_if(free.begin(), free.end(),
                                  [](const std::pair<float, float>& s) { return s.second >= 200.0f; }),
                   free.end());
    }
    // The rest, spread by the dice.
    for (size_t i = free.size(); i > 1; --i)
        std::swap(free[i - 1], free[size_t(dice.Unit() * float(i)) % i]);
    // Shared by both loops below, so no slot is handed out twice.
    size_t next = 0;
    // Stops at the wanted number or when the slots run out, so a card with too few slots would get
    // fewer differences rather than read past the end.
    while (int(plan.differences.size()) < count && next < free.size()) {
        const int i = int(plan.differences.size());
        const KindLook k = kindAt(i + 2);
        const auto slot = free[next++];
        const float r = dice.Range(14.0f, 19.0f);
        // The number of differences already planned picks the change, so the three kinds take
        // turns. On card 1, with six, each occurs twice.
        plan.differences.push_back({k.kind, k.main, k.other, slot.first, slot.second, r, DiffKind(i % 3)});
    }
    // A few things that stay the same, to look for among.
    for (int i = 0; i < 4 && next < free.size(); ++i) {
        const KindLook k = kindAt(i + 5);
        const auto slot = free[next++];
        // The change given here has no effect, since main draws every decoy into the painting
        // without looking at it.
        plan.decoys.push_back({k.kind, k.main, k.other, slot.first, slot.second, dice.Range(12.0f, 17.0f), kAdded});
    }
    return plan;
}

Thing ThingOf(const Placed& p)
{
    return MakeThing(p.kind, p.cx, p.cy, p.r, p.main);
}

// The main part of a kind: where a recoloured difference changes colour.
size_t MainPart(int kind)
{
    return (kind == 2 || kind == 7) ? 1 : 0;
}

// (x, y) is the lower left corner on the card. The file name and this corner are what main writes
// to Differences.xml.
struct DiffPicture {
    std::string file;
    int x = 0, y = 0, w = 0, h = 0;
};

// Makes the small picture that turns the painting into the right copy when laid over it at (x, y).
// The scenery passed in must be the one the painting was filled with, or a painted-out patch would
// show its borders.
DiffPicture MakeDifference(int card, int index, const Placed& p, const Paint& scenery, const std::string& folder)
{
    Thing t = ThingOf(p);
    DiffPicture d;
    if (p.w > 0) {
        // Taken from the centre and the given size without margin or clipping, so the card must
        // have room for it: 118 - 100 = 18 and 275 - 75 = 200.
        d.x = int(std::lround(p.cx)) - p.w / 2;
        d.y = int(std::lround(p.cy)) - p.h / 2;
        d.w = p.w;
        d.h = p.h;
    } else {
        // Rounded outwards with 2 pixels to spare for soft edges, then limited to the card. The
        // stone of card 6 at (101, 226) with radius 16 gives corner (83, 212) and size 36 x 28.
        d.x = std::max(0, int(std::floor(t.x0)) - 2);
        d.y = std::max(0, int(std::floor(t.y0)) - 2);
        // Measured from the already limited corner, so a picture cut at the left or the bottom
        // still ends at the right place.
        d.w = std::min(kCardWidth, int(std::ceil(t.x1)) + 2) - d.x;
        d.h = std::min(kCardHeight, int(std::ceil(t.y1)) + 2) - d.y;
    }
    Canvas c(d.w, d.h);
    const float dx = float(d.x), dy = float(d.y);
    switch (p.change) {
    case kAdded:
        if (p.w > 0) {
            // A bank of cloud: puffs across the whole picture.
            const float w = float(p.w), h = float(p.h);
            // Built in the picture's own coordinates, unlike the other things. The five puffs are
            // centred at x = 28, 64, 100, 136 and 172, by turns 75 and 93 high.
            Inside bank = Ellipse(w * 0.5f, h * 0.4f, w * 0.45f, h * 0.3f);
            for (int i = 0; i < 5; ++i)
                bank = Either(bank, Circle(w * (0.14f + 0.18f * float(i)), h * (0.5f + 0.12f * float(i % 2)), h * 0.28f));
            c.Fill(bank, Colour(255, 255, 255));
            c.Fill(Ellipse(w * 0.5f, h * 0.3f, w * 0.4f, h * 0.12f), Colour(225, 232, 245));
        } else {
            DrawThing(c, t, dx, dy);
        }
        break;
    case kRecoloured:
        // The thing is already in the painting in its main colour. This copy has the same place,
        // size and parts and covers it, with one part in the other colour.
        t.parts[MainPart(p.kind)].second = p.other;
        DrawThing(c, t, dx, dy);
        break;
    case kPaintedOut:
        // Fills the whole rectangle, so it hides the thing in the painting. It blends in because
        // the scenery depends on nothing but the point, and the shift asks for the same points.
        c.Fill(Everything(), Shifted(scenery, dx, dy));
        break;
    }
    d.file = "card" + Two(card) + "_d" + std::to_string(index) + ".png";
    Save(c, folder + "/" + d.file);
    return d;
}

// ------------------------------------------------------------------ layers

struct LayerPlan {
    int x, y;
    bool effect, spawn;
};

// The four map layers lie in a strip along the bottom; the books show one
// more of them after each match-3 level of the card.
const LayerPlan kLayers[4] = {{6, 6, true, false}, {63, 6, true, true}, {120, 6, false, false}, {177, 6, true, true}};

// Adds its points to `spawn` without clearing it, so the caller must pass an empty list for each
// layer.
Canvas LayerPicture(int card, int layer, std::vector<std::pair<int, int>>& spawn)
{
    Canvas c(56, 56);
    const std::vector<KindLook>& kinds = KindsOf(card / 4);
    // Steps of two through five kinds give offsets 0, 2, 4 and 1, so the four layers of a card
    // show four different kinds.
    const KindLook k = kinds[size_t((card + layer * 2) % int(kinds.size()))];
    // A little ground under the thing, so the layer reads as a place.
    c.Fill(Ellipse(28, 8, 26, 7), Colour(0, 0, 0, 70));
    const Thing t = MakeThing(k.kind, 28, 30, 22, k.main);
    DrawThing(c, t);
    for (int i = 0; i < 12; ++i) {
        // Twelve points, one every 30 degrees, on a circle of 16 around the thing's centre: (44,
        // 30), then on to (28, 46) and round. They are pixels of this picture, not of the card.
        const float a = float(i) * kPi / 6.0f;
        spawn.emplace_back(28 + int(std::lround(16 * std::cos(a))), 30 + int(std::lround(16 * std::sin(a))));
    }
    return c;
}

// The file is the radius, the number of points, then x and y of each, all as 4-byte numbers.
// Twelve points make 4 + 4 + 12 * 8 = 104 bytes. A reader has to expect exactly this order.
bool WriteSpawnPoints(const std::string& path, uint32_t radius, const std::vector<std::pair<int, int>>& points)
{
    std::ofstream out(path, std::ios::binary);
    // The bytes are split by shifts, lowest first, so the file is the same whatever the byte order
    // of the machine that runs the tool.
    auto u32 = [&](uint32_t v) {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        out.write(b, 4);
    };
    u32(radius);
    u32(uint32_t(points.size()));
    for (const auto& p : points) {
        u32(uint32_t(p.first));
        u32(uint32_t(p.second));
    }
    // False if the file could not be opened or a write has failed; the caller does the reporting.
    return bool(out);
}

// ------------------------------------------------------------------ the screen's pictures

const Rgba kElementColours[4] = {Colour(90, 160, 60), Colour(220, 90, 30), Colour(150, 200, 240), Colour(40, 100, 190)};
// The first part of the file names and texture ids of the element's screen pictures, in the order
// of the enum.
const char* const kElementNames[4] = {"earth", "fire", "air", "water"};

// A frame 10 pixels wide around a card picture.
Canvas Border(int e)
{
    Canvas c(kCardWidth + 20, kCardHeight + 20);
    const Inside ring = Except(RoundRect(0, 0, float(c.width), float(c.height), 8),
                               RoundRect(10, 10, float(c.width - 10), float(c.height - 10), 2));
    c.Fill(ring, Vertical(Mix(kElementColours[e], Colour(0, 0, 0), 0.4f), kElementColours[e], 0, float(c.height)));
    c.Fill(Except(RoundRect(3, 3, float(c.width - 3), float(c.height - 3), 6),
                  RoundRect(7, 7, float(c.width - 7), float(c.height - 7), 4)),
           Colour(255, 240, 200, 160));
    return c;
}

// The back of a card: the element's colour with its sign.
Canvas BackShirt(int e)
{
    Canvas c(296, 410);
    const Rgba base = kElementColours[e];
    c.Fill(RoundRect(30, 30, 266, 380, 12), Mix(base, Colour(0, 0, 0), 0.35f));
    c.Fill(RoundRect(40, 40, 256, 370, 8), Vertical(Mix(base, Colour(0, 0, 0), 0.2f), base, 40, 370));
    // The dots run from 58 to 238 across and from 58 to 352 up, so with their radius of 5 they
    // stay on the inner panel.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 8; ++j)
            c.Fill(Circle(58.0f + 36.0f * float(i), 58.0f + 42.0f * float(j), 5), Mix(base, Colour(255, 255, 255), 0.3f));
    // The sign is a thing from MakeThing: flower, flame, cloud or fish. It is drawn last, at the
    // canvas's centre, and so covers the dots under it.
    const Thing sign = MakeThing(e == kEarth ? 0 : e == kFire ? 4 : e == kAir ? 5 : 7, 148, 205, 60, Colour(255, 245, 220));
    DrawThing(c, sign);
    return c;
}

Canvas Glow()
{
    Canvas c(296, 410);
    // Thirty very faint layers, each a pixel smaller, add up towards the middle. The full strength
    // is reached about 30 pixels in, where the card begins, so what shows around it is a soft
    // fall-off.
    for (int i = 0; i < 30; ++i) {
        const float inset = float(i);
        c.Fill(RoundRect(inset, inset, 296 - inset, 410 - inset, 30 - inset * 0.5f), Colour(255, 230, 120, 9));
    }
    return c;
}

// The lit and the unlit lamp share their shape and differ in colour and in the strength of the
// highlight, so swapping the pictures does not shift anything.
Canvas SlotLight(bool lit)
{
    Canvas c(24, 24);
    c.Fill(Circle(12, 12, 11.5f), Colour(40, 30, 20));
    const Rgba colour = lit ? Colour(120, 255, 110) : Colour(150, 40, 30);
    c.Fill(Circle(12, 12, 9), Vertical(Mix(colour, Colour(0, 0, 0), 0.4f), colour, 3, 21));
    c.Fill(Ellipse(10, 16, 4, 2.5f), Colour(255, 255, 255, lit ? 200 : 70));
    return c;
}

// The screen's wood, a function of the screen point: the frame and the
// corner pieces set into it match.
Rgba Wood(float x, float y)
{
    const Rgba base = Mix(Colour(120, 78, 40), Colour(176, 122, 66), y / 600.0f);
    const float grain = 0.5f + 0.5f * std::sin(y * 0.9f + 3.0f * std::sin(x * 0.013f));
    return Mix(base, Colour(90, 56, 28), 0.18f * grain);
}

// The dark rim around the screen.
Inside ScreenEdge()
{
    return Except(Everything(), RoundRect(8, 8, 792, 592, 12));
}

// Where the screen's decorations lie (their picture sizes) and where the two
// round buttons show through the frame; screen points, y up.
struct Place {
    const char* part;
    float x, y, w, h;
};
// Used twice: CardsFrame leaves these rectangles open and Decoration paints pieces of the same
// size for them. The names must match those main passes to Decoration.
const Place kCorners[] = {{"TopLeft", 6, 524, 128, 64},
                          {"TopRight", 642, 528, 128, 64},
                          {"BottomLeft", 26, 1, 128, 64},
                          {"BottomRight", 633, 0, 128, 64},
                          {"BottomCenter", 260, 5, 280, 16}};
const float kButtonCentres[2][2] = {{400, 54}, {400, 550}};

// The whole screen but the corner pieces and the two buttons: the wood,
// wells behind the two cards and the slot column. It is drawn over the
// round buttons (they come first by their names), which show through holes
// a little smaller than their balls.
Canvas CardsFrame()
{
    Canvas c(800, 600);
    // Starts with nothing open and grows by union, so the empty shape is the right first value.
    Inside open = [](float, float) { return false; };
    for (const Place& p : kCorners)
        open = Either(open, RoundRect(p.x, p.y, p.x + p.w, p.y + p.h, 0));
    for (const auto& b : kButtonCentres)
        open = Either(open, Circle(b[0], b[1], 29));
    c.Fill(Except(Everything(), open), Wood);
    const Rgba well = Colour(96, 62, 34), light = Colour(150, 104, 60);
    // Each well is 256 x 370, the size of a Border picture. A card lies 10 pixels inside it, at
    // (95, 116) and (469, 116), the places Flights uses.
    for (int x : {85, 459})
        c.Fill(RoundRect(float(x), 106, float(x + 256), 476, 10), Vertical(well, light, 106, 476));
    c.Fill(RoundRect(380, 92, 420, 400, 10), Vertical(well, light, 92, 400));
    // The rim leaves out the openings as well; without that it would run across the corner holes.
    // The corner pieces paint their own share of it.
    c.Fill(Except(ScreenEdge(), open), Colour(70, 44, 24));
    for (const auto& b : kButtonCentres)
        c.Fill(Except(Circle(b[0], b[1], 33), Circle(b[0], b[1], 29)), Colour(70, 44, 24));
    return c;
}

// A corner piece: the wood of its place with the element's ornament; the
// circles behind the cards are small medallions.
Canvas Decoration(int e, const std::string& part)
{
    const Rgba colour = kElementColours[e];
    if (part == "Circle") {
        Canvas c(16, 16);
        c.Fill(Circle(8, 8, 7), colour);
        return c;
    }
    const Place* place = nullptr;
    for (const Place& p : kCorners)
        if (part == p.part)
            place = &p;
    Canvas c(int(place->w), int(place->h));
    // Shifted by the piece's place on the screen, so the grain runs on from the frame around it.
    // The rim in the next line is continued in the same way.
    c.Fill(Everything(), Shifted(Paint(Wood), place->x, place->y));
    c.Fill(Shifted(ScreenEdge(), place->x, place->y), Colour(70, 44, 24));
    if (part == "BottomCenter") {
        c.Fill(RoundRect(0, 3, place->w, place->h - 3, 5), colour);
        return c;
    }
    // The corner is read from the name. For TopLeft the boss sits at (20, 44), 20 pixels from the
    // two outer sides, and its two arms run from there along the piece and down it.
    const bool top = part.find("Top") == 0, left = part.find("Left") != std::string::npos;
    const float cx = left ? 20.0f : place->w - 20.0f, cy = top ? place->h - 20.0f : 20.0f;
    c.Fill(Circle(cx, cy, 15), colour);
    c.Fill(Capsule(cx, cy, left ? place->w - 8.0f : 8.0f, cy, 5, 2), colour);
    c.Fill(Capsule(cx, cy, cx, top ? 4.0f : place->h - 4.0f, 5, 2), colour);
    // Drawn last, so that the bright centre covers the ends of both arms.
    c.Fill(Circle(cx, cy, 7), Mix(colour, Colour(255, 255, 255), 0.5f));
    return c;
}

// Sixteen faint black layers, each a pixel smaller, darken towards the inside and leave a soft
// edge 16 pixels wide. The corner radius shrinks along with them, from 24 to 9.
Canvas Shadow()
{
    Canvas c(128, 128);
    for (int i = 0; i < 16; ++i) {
        const float inset = float(i);
        c.Fill(RoundRect(inset, inset, 128 - inset, 128 - inset, 24 - inset), Colour(0, 0, 0, 12));
    }
    return c;
}

// A round button's ball: a coin with a sign; `lit` is the charged picture.
Canvas ButtonBall(bool hint, bool lit)
{
    Canvas c(64, 64);
    const Rgba base = hint ? (lit ? Colour(250, 200, 60) : Colour(120, 110, 100)) : Colour(200, 70, 50);
    // The dark disc is drawn first and left visible as a rim 4 pixels wide around the lighter
    // face.
    c.Fill(Circle(32, 32, 31), Mix(base, Colour(0, 0, 0), 0.45f));
    c.Fill(Circle(32, 32, 27), Vertical(Mix(base, Colour(0, 0, 0), 0.2f), Mix(base, Colour(255, 255, 255), 0.3f), 5, 59));
    const Rgba sign = Colour(255, 255, 245);
    if (hint) {  // a magnifying glass
        c.Fill(Except(Circle(28, 36, 12), Circle(28, 36, 8)), sign);
        c.Fill(Capsule(36, 28, 46, 16, 4, 4), sign);
    } else {  // a door with its arrow
        // Two strokes that cross at the ball's centre, (32, 32).
        c.Fill(Capsule(22, 22, 42, 42, 3.5f, 3.5f), sign);
        c.Fill(Capsule(22, 42, 42, 22, 3.5f, 3.5f), sign);
    }
    return c;
}

Canvas PausePanel()
{
    Canvas c(360, 200);
    c.Fill(RoundRect(0, 0, 360, 200, 20), Colour(60, 36, 18, 235));
    c.Fill(Except(RoundRect(4, 4, 356, 196, 17), RoundRect(8, 8, 352, 192, 14)), Colour(230, 190, 110));
    return c;
}

Canvas Sparkle()
{
    Canvas c(32, 32);
    // The file is a JPEG, which has no transparency, and the particle systems here are additive:
    // black adds nothing, so only the two glows show.
    c.Fill(Everything(), Colour(0, 0, 0));
    c.Glow(16, 16, 15, Colour(255, 255, 255));
    c.Glow(16, 16, 6, Colour(255, 255, 255));
    return c;
}

// ------------------------------------------------------------------ files

std::string Flights()
{
    // Paths of the card's centre from the screen's centre, at one pixel a
    // unit where z is 0: the right place is (469, 116) for the card's
    // bottom-left corner, the left (95, 116). The card leaves its picture on
    // the open book's left page (its centre at (245, 281), nearer by 63)
    // turning over once.
    return "<?xml version=\"1.0\" ?>\n<SplitCards>\n"
           "    <ToRight>\n        <Card1>\n"
           "            <AngleX><k value=\"0\"/><k value=\"10\"/><k value=\"0\"/></AngleX>\n"
           "            <AngleY><k value=\"0\"/><k value=\"90\"/><k value=\"180\"/><k value=\"270\"/><k value=\"360\"/></AngleY>\n"
           "            <AngleZ><k value=\"0\"/><k value=\"6\"/><k value=\"0\"/></AngleZ>\n"
           "            <X><k value=\"-147\"/><k value=\"-20\"/><k value=\"100\"/><k value=\"186\"/></X>\n"
           "            <Y><k value=\"-17\"/><k value=\"60\"/><k value=\"30\"/><k value=\"-9\"/></Y>\n"
           "            <Z><k value=\"63\"/><k value=\"200\"/><k value=\"160\"/><k value=\"0\"/></Z>\n"
           "        </Card1>\n    </ToRight>\n"
           "    <ToLeft>\n        <Card1>\n"
           "            <AngleX><k value=\"0\"/><k value=\"0\"/></AngleX>\n"
           "            <AngleY><k value=\"0\"/><k value=\"-180\"/><k value=\"-360\"/></AngleY>\n"
           "            <AngleZ><k value=\"0\"/><k value=\"6\"/><k value=\"0\"/></AngleZ>\n"
           "            <X><k value=\"186\"/><k value=\"0\"/><k value=\"-188\"/></X>\n"
           "            <Y><k value=\"-9\"/><k value=\"40\"/><k value=\"-9\"/></Y>\n"
           "            <Z><k value=\"0\"/><k value=\"220\"/><k value=\"0\"/></Z>\n"
           "        </Card1>\n    </ToLeft>\n"
           "</SplitCards>\n";
}

// Particle systems (complete effects, the file has a version).
std::string System(const std::string& name, int count, float life, float startTime, float speed, float size,
                   Rgba colour, int alpha, const std::string& extra)
{
    // Turns a channel from 0..1 back into 0..255. Rounding matters: a plain cast could make 169
    // out of a 170 that was divided by 255.
    auto c = [](float v) { return std::to_string(int(std::lround(v * 255))); };
    std::ostringstream s;
    s << "        <ParticleSystem name=\"" << name << "\" texture=\"dot.png\" lifeInitial=\"" << life
      << "\" lifeVariation=\"" << life * 0.3f << "\" startTime=\"" << startTime
      << "\" emitterAngle=\"90\" emitterRange=\"360\" emitterOrientation=\"0\" isVelocity=\"true\""
      << " additive=\"true\" numOfParticles=\"" << count << "\"" << extra << ">\n"
      << "            <Param name=\"v\" initial=\"" << speed << "\" variation=\"" << speed * 0.5f << "\"/>\n"
      << "            <Param name=\"size\" initial=\"" << size << "\" variation=\"" << size * 0.3f << "\"/>\n"
      << "            <Param name=\"red\" initial=\"" << c(colour.r) << "\"/>\n"
      << "            <Param name=\"green\" initial=\"" << c(colour.g) << "\"/>\n"
      << "            <Param name=\"blue\" initial=\"" << c(colour.b) << "\"/>\n"
      << "            <Param name=\"alpha\"><spline><key initial=\"0\"/><key initial=\"" << alpha
      << "\"/><key initial=\"0\"/></spline></Param>\n"
      << "        </ParticleSystem>\n";
    return s.str();
}

std::string Effects()
{
    // Given to the slot burst and the layer sparks but not to the flames or the help mark. The
    // leading space separates it from the attribute before it.
    const std::string selfEnding = " needStartDeadCounter=\"1\" deadCountTime=\"0.2\"";
    return "<?xml version=\"1.0\" ?>\n"
           "<!-- The differences level's effects: the flames of a find (they run until\n"
           "     the flame arrives), the burst at a lit slot, the help's marks and the\n"
           "     sparkles of a card's new layer on a book page. -->\n"
           "<Effects version=\"2\">\n"
           "    <Effect name=\"BonusDiffFlame\">\n" +
           System("FlameCore", 40, 0.5f, 0.5f, 12, 14, Colour(255, 170, 60), 230, "") +
           System("FlameSparks", 20, 0.8f, 0.8f, 30, 5, Colour(255, 240, 160), 200, "") +
           "    </Effect>\n"
           "    <Effect name=\"BonusDiffFlameFinish\">\n" +
           System("SlotBurst", 40, 0.6f, 0.1f, 60, 8, Colour(160, 255, 140), 240, selfEnding) +
           "    </Effect>\n"
           "    <Effect name=\"BonusLevelHelpTip\">\n" +
           System("HelpRing", 30, 1.0f, 1.0f, 25, 16, Colour(255, 250, 180), 180, "") +
           "    </Effect>\n"
           "    <Effect name=\"BonusLayerAppear\">\n" +
           System("LayerSparks", 30, 0.9f, 0.3f, 20, 7, Colour(255, 235, 150), 230, selfEnding) +
           "    </Effect>\n"
           "</Effects>\n";
}

// The literals in this source are UTF-8, while the files made from them declare windows-1251, so
// the text has to be converted before it is written.
std::string Cp(const std::string& utf8) { return platform::Utf8ToCp1251(utf8); }

std::string Texts()
{
    // The whole document goes through the conversion once, tags included; plain ASCII comes out
    // unchanged.
    return Cp("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n"
              "<!-- The differences level's texts. -->\n"
              "<TextResources>\n"
              "  <string id=\"CompleteBonusLevelText\">Карточка собрана!</string>\n"
              "  <string id=\"BonusPauseCaption\">Пауза</string>\n"
              "  <string id=\"BonusContinue\">Дальше</string>\n"
              "  <string id=\"BonusLeave\">Выйти</string>\n"
              "</TextResources>\n");
}

std::string Hints()
{
    // Puts the text into an attribute without escaping, so it must not contain a double quote, an
    // ampersand or a less-than sign. The pieces are still UTF-8 here and are converted together
    // after joining.
    auto hint = [](const char* id, const char* text) {
        return std::string("    <Message id=\"") + id + "\" onlyOkButton=\"true\" fromLevel=\"0\">\n"
               "        <formatedText text=\"" + text + "\" font=\"Interface18\" formateWidth=\"260\" />\n"
               "    </Message>\n";
    };
    return Cp("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<HintMessages>\n" +
              hint("BonusLevelHint1", "Картинки почти одинаковые. Найди, чем правая отличается от левой, и щёлкни там на любой из них.") +
              hint("BonusLevelHint2", "Не можешь найти? Нажми эту кнопку с лупой, и я покажу отличие. Потом ей нужно время, чтобы зарядиться.") +
              hint("BonusLevelHint3", "Огоньки посередине считают отличия: каждое найденное зажигает один.") +
              "</HintMessages>\n");
}

// `make` is a function, so a sound is computed when main asks for it and not when the table is
// built.
struct Sample {
    const char* id;
    const char* file;
    std::function<synth::Mono()> make;
};

// A soft rush of noise rising or falling: a card flying past.
synth::Mono Whoosh(bool rising)
{
    // Fixed seeds keep the noise the same on every run, and different ones keep the two flights
    // from sharing it.
    synth::Noise noise(rising ? 11u : 12u);
    synth::Mono out(size_t(synth::kRate * 0.7), 0.0f);
    double low = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / synth::kRate;
        // How far the filter follows the noise at each step: from 0.02 to about 0.195 over 0.7
        // seconds when rising, from 0.2 to 0.025 when falling. A larger share lets more of the
        // high tones through.
        const double cut = rising ? 0.02 + 0.25 * t : 0.2 - 0.25 * t;
        // A one-pole low-pass filter: `low` moves a part of the way towards each new value. The
        // floor of 0.01 would keep it moving if a longer sound took the share to zero or below.
        low += std::max(0.01, cut) * (noise.Next() - low);
        // Half a sine over the length, so the sound starts and ends at silence without a click.
        out[i] = float(low * std::sin(synth::kPi * t / 0.7));
    }
    return out;
}

const std::vector<Sample>& Samples()
{
    static const std::vector<Sample> samples = {
        {"DiffGoodClick", "bonus_good.wav", [] { return synth::Chime({79, 86}, 0.06, 0.5); }},
        {"DiffBadClick", "bonus_bad.wav", [] { return synth::Chime({50, 49}, 0.05, 0.4); }},
        {"BonusLevelComplete", "bonus_complete.wav", [] { return synth::Chime({72, 76, 79, 84, 88}, 0.12, 0.45); }},
        {"FlyCards1", "bonus_fly1.wav", [] { return Whoosh(true); }},
        {"FlyCards2", "bonus_fly2.wav", [] { return Whoosh(false); }},
        {"CardComplete", "bonus_card.wav", [] { return synth::Chime({84, 79, 91}, 0.1, 0.4); }},
    };
    return samples;
}

}  // namespace

// Makes the folders first, then the cards with their layers and differences, the screen's
// pictures, the sounds and the lists that name them. The exit code is 2 for wrong arguments and 1
// when a folder or a file could not be made.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <game data folder>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    const std::string cardsFolder = root + "/textures/BonusLevels/Cards";
    const std::string diffsFolder = root + "/textures/BonusLevels/Differences";
    const std::string screenFolder = root + "/textures/BonusLevels/Screen";
    // create_directories also returns false when the folder already exists, so the error code is
    // checked as well; otherwise a second run would fail. A missing folder would spoil everything
    // after it, so this error ends the program at once.
    for (const std::string& folder : {cardsFolder, diffsFolder, screenFolder, root + "/BonusLevels",
                                      root + "/textures/Particles", root + "/sound"})
        if (std::error_code ec; !std::filesystem::create_directories(folder, ec) && ec) {
            std::fprintf(stderr, "cardmaker: cannot make %s\n", folder.c_str());
            return 1;
        }

    // `textures` collects entries from the cards, their layers and the screen pictures, and goes
    // into BonusResources.xml near the end.
    std::ostringstream differences, textures;
    differences << "<?xml version=\"1.0\" ?>\n<!-- The cards of the differences levels; x and y are the\n"
                   "     bottom-left corners of the differences on the card picture. -->\n<Cards>\n";
    for (int card = 0; card < kCards; ++card) {
        const std::string id = "card" + Two(card);
        // One scenery serves both the painting and the card's differences, which is what makes the
        // painted-out patches fit.
        const Paint scenery = Scenery(card);
        const CardPlan plan = PlanCard(card);

        Canvas painting(kCardWidth, kCardHeight);
        painting.Fill(Everything(), scenery);
        for (const Placed& p : plan.decoys)
            DrawThing(painting, ThingOf(p));
        // Added things are left out of the painting, as they exist only in their own pictures.
        // Recoloured and painted-out ones must be in it, or there would be nothing to change. They
        // come after the decoys and so lie on top.
        for (const Placed& p : plan.differences)
            if (p.change != kAdded)
                DrawThing(painting, ThingOf(p));
        Save(painting, cardsFolder + "/" + id + ".png");
        textures << "    <texture2D id=\"" << id << "\" path=\"textures\\BonusLevels\\Cards\\" << id
                 << ".png\" group=\"BonusLevelRes\" upload=\"false\"/>\n";

        std::ostringstream file;
        // The "#" marks a texture id, so the name must equal the id written to `textures` above.
        file << "<?xml version=\"1.0\" ?>\n<Card>\n    <background texture2D=\"#" << id << "\"/>\n";
        for (int l = 0; l < 4; ++l) {
            const std::string layer = id + "_layer" + std::to_string(l);
            // A new list for each layer, filled by LayerPicture in the next line and read further
            // down when the layer has an emitter.
            std::vector<std::pair<int, int>> spawn;
            Save(LayerPicture(card, l, spawn), cardsFolder + "/" + layer + ".png");
            textures << "    <texture2D id=\"" << layer << "\" path=\"textures\\BonusLevels\\Cards\\" << layer
                     << ".png\" group=\"BonusLevelRes\" upload=\"false\"/>\n";
            file << "    <mapLayer texture2D=\"#" << layer << "\" x=\"" << kLayers[l].x << "\" y=\"" << kLayers[l].y
                 << "\"";
            if (kLayers[l].effect)
                file << " effect=\"BonusLayerAppear\"";
            if (kLayers[l].spawn) {
                // The path the game reads, relative to its folder and with backslashes; the file
                // itself is written under the root given on the command line. Both must name the
                // same file.
                const std::string points = "textures\\BonusLevels\\Cards\\" + layer + ".spawn";
                if (!WriteSpawnPoints(cardsFolder + "/" + layer + ".spawn", 4, spawn)) {
                    std::fprintf(stderr, "cardmaker: cannot write the spawn points of %s\n", layer.c_str());
                    failed = true;
                }
                file << " emitter=\"" << points << "\"";
            }
            file << "/>\n";
        }
        file << "</Card>\n";
        WriteText(root + "/BonusLevels/" + id + ".xml", file.str());

        differences << "    <Card name=\"" << id << "\" fileName=\"BonusLevels\\" << id << ".xml\">\n"
                    << "        <Differences>\n";
        for (size_t i = 0; i < plan.differences.size(); ++i) {
            // The index becomes part of the file name, card06_d0.png for card 6's first, and the
            // entries keep the order of the plan.
            const DiffPicture d = MakeDifference(card, int(i), plan.differences[i], scenery, diffsFolder);
            differences << "            <Difference texture=\"" << d.file << "\" x=\"" << d.x << "\" y=\"" << d.y
                        << "\"/>\n";
        }
        differences << "        </Differences>\n    </Card>\n";
    }
    differences << "</Cards>\n";
    WriteText(root + "/Differences.xml", differences.str());
    WriteText(root + "/SplitCards.xml", Flights());

    // The screen's own pictures.
    std::vector<std::pair<std::string, Canvas>> screen;
    for (int e = 0; e < 4; ++e) {
        screen.emplace_back(std::string(kElementNames[e]) + "Border", Border(e));
        screen.emplace_back(std::string(kElementNames[e]) + "BackShirt", BackShirt(e));
        // These names are the parts Decoration knows: "Circle" and the five in kCorners.
        for (const char* part : {"Circle", "TopLeft", "TopRight", "BottomLeft", "BottomRight", "BottomCenter"})
            screen.emplace_back(std::string(kElementNames[e]) + part, Decoration(e, part));
    }
    screen.emplace_back("bonusShirt1", Glow());
    screen.emplace_back("bonusRed", SlotLight(false));
    screen.emplace_back("bonusGreen", SlotLight(true));
    screen.emplace_back("cardsBG", CardsFrame());
    screen.emplace_back("Shadow", Shadow());
    screen.emplace_back("BonusHintBall", ButtonBall(true, false));
    screen.emplace_back("BonusHintCharged", ButtonBall(true, true));
    screen.emplace_back("BonusExitBall", ButtonBall(false, false));
    screen.emplace_back("BonusPausePanel", PausePanel());
    for (const auto& picture : screen) {
        Save(picture.second, screenFolder + "/" + picture.first + ".png");
        textures << datafile::Texture2D(picture.first, "textures\\BonusLevels\\Screen\\" + picture.first + ".png",
                                        "BonusLevelRes", " upload=\"false\"");
    }
    if (!Sparkle().WriteJpeg(root + "/textures/Particles/dot.jpg", 90)) {
        std::fprintf(stderr, "cardmaker: cannot write the sparkle\n");
        failed = true;
    }

    datafile::Resources resources;
    resources.fonts = datafile::Font("Windsor72");
    resources.textures = textures.str();
    // Each sample is listed and written from the same row, so the id, the file name and the sound
    // cannot drift apart.
    for (const Sample& s : Samples()) {
        resources.sounds += datafile::Sample(s.id, s.file, 2);
        if (!synth::WriteSound(root + "/sound/" + s.file, s.make()))
            failed = true;
    }
    WriteText(root + "/BonusResources.xml",
              datafile::ResourceFile(
                  datafile::Prolog("The differences level's resources, made by tools/cardmaker\n"
                                   "     (the font Windsor72 by tools/fontmaker). The pictures come in with their\n"
                                   "     group when a card's level starts, or when first drawn.",
                                   "<?xml version=\"1.0\" ?>\n"),
                  resources));
    WriteText(root + "/BonusTexts.xml", Texts());
    WriteText(root + "/BonusHints.xml", Hints());
    WriteText(root + "/BonusEffects.xml", Effects());
    return failed ? 1 : 0;
}
