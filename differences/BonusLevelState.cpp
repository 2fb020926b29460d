// The bonus layout of the player's saved-state file (the match-3 field keeps
// its own layout in the same file; the saved-game place tells which):
//   u32 32174, i32 card, i32 found, i32 lit slots, f32 slot fade, f32 veil,
//   u8 card drawing, f32 glow, u32 n, n sparkles of eleven f32,
//   per difference of the card u8 found and f32 fade, u32 m, m flames of
//   f32 progress, f32 speed and six i32 (start, mirror, target).
// Little-endian, no padding: 37 + 44 n + 5 D + 32 m bytes.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "differences/BonusLevel.h"
#include "differences/BonusLevelFlame.h"
#include "engine/Controller.h"
#include "fairy/Faerie.h"
#include "foundation/BinaryFields.h"
#include "foundation/Log.h"
#include "progress/GameInfo.h"
#include "progress/ProgressRules.h"

namespace {

constexpr uint32_t kFirstWord = 32174;
constexpr size_t kSparkleBytes = 44;
constexpr size_t kDifferenceBytes = 5;
constexpr size_t kFlameBytes = 32;
// A sparkle goes out once it is older than this (seconds).
constexpr float kSparkleLife = 3.0f;

// What a saved layout holds, read whole before anything of the screen changes.
struct SavedCard {
    int32_t card = 0, found = 0, lit = 0;
    float slotFade = 0, veil = 0, glow = 0;
    uint8_t cardDrawing = 1;
    std::vector<DiffSparkle> sparkles;
    std::vector<std::pair<bool, float>> differences;
    std::vector<BonusLevelFlame::State> flames;
};

bool Finite(float value) { return std::isfinite(value); }

// A flame flies between points of the screen.
constexpr int32_t kMostScreenPoint = 100000;

bool ReadPoint(BinaryReader& in, Point& p)
{
    return in.I32(p.x) && in.I32(p.y) && std::abs(p.x) <= kMostScreenPoint && std::abs(p.y) <= kMostScreenPoint;
}

// The sparkles one card can have at once: a found difference makes at most
// one over each pixel of its picture (one at least), and each lives 3 s.
uint64_t MostSparkles(const DifferenceCard& card)
{
    uint64_t most = 0;
    for (const Difference& d : card.differences)
        most += std::max<uint64_t>(1, uint64_t(std::max(0, d.width)) * uint64_t(std::max(0, d.height)));
    return most;
}

// The reason the layout is unusable, or "" when it is whole.
std::string Parse(const std::vector<uint8_t>& bytes, const std::vector<DifferenceCard>& cards, SavedCard& out)
{
    if (bytes.empty())
        return "файла нет или он пуст";
    BinaryReader in(bytes);
    uint32_t word = 0;
    if (!in.U32(word) || word != kFirstWord)
        return "это не сохранённый уровень с отличиями";
    if (!in.I32(out.card) || out.card < 0 || size_t(out.card) >= cards.size())
        return "нет такой карточки";
    const int32_t total = int32_t(cards[size_t(out.card)].differences.size());
    if (!in.I32(out.found) || !in.I32(out.lit) || !in.F32(out.slotFade) || !in.F32(out.veil) ||
        !in.U8(out.cardDrawing) || !in.F32(out.glow))
        return "файл обрывается";
    if (out.found < 0 || out.found > total || out.lit < 0 || out.lit > out.found)
        return "найденных отличий или огоньков больше, чем отличий";
    if (!Finite(out.slotFade) || !Finite(out.veil) || !Finite(out.glow))
        return "неверные числа";
    uint32_t count = 0;
    const uint64_t mostSparkles = MostSparkles(cards[size_t(out.card)]);
    if (!in.U32(count))
        return "файл обрывается";
    if (count > mostSparkles)
        return "искр больше, чем может дать карточка";
    if (!in.Holds(count, kSparkleBytes))
        return "искр больше, чем в файле";
    out.sparkles.resize(count);
    for (DiffSparkle& s : out.sparkles) {
        for (float* field : {&s.x, &s.y, &s.z, &s.targetX, &s.targetY, &s.targetZ, &s.velocityX, &s.velocityY,
                             &s.phase, &s.age, &s.alpha})
            if (!in.F32(*field) || !Finite(*field))
                return "неверные числа искр";
        if (s.age < 0 || s.age > kSparkleLife)
            return "искра старше, чем живут искры";
    }
    if (!in.Holds(uint64_t(total), kDifferenceBytes))
        return "отличий у карточки больше, чем в файле";
    for (int32_t i = 0; i < total; ++i) {
        uint8_t found = 0;
        float fade = 0;
        if (!in.U8(found) || !in.F32(fade) || found > 1 || !Finite(fade))
            return "неверное отличие";
        out.differences.emplace_back(found == 1, fade);
    }
    // A found difference sends one flame to its slot (a demonstration a
    // second one), and the card ends once the last has landed.
    if (!in.U32(count))
        return "файл обрывается";
    if (count > 2 * uint32_t(total))
        return "огней больше, чем может дать карточка";
    if (!in.Holds(count, kFlameBytes))
        return "огней больше, чем в файле";
    out.flames.resize(count);
    for (BonusLevelFlame::State& f : out.flames)
        if (!in.F32(f.progress) || !in.F32(f.speed) || !ReadPoint(in, f.start) || !ReadPoint(in, f.mirror) ||
            !ReadPoint(in, f.target) || !Finite(f.progress) || !Finite(f.speed) || f.speed <= 0)
            return "неверный огонь";
    // Anything left over means another number of differences than the card has.
    if (in.Left() != 0)
        return "длина файла не сходится с карточкой";
    return std::string();
}

}  // namespace

std::vector<uint8_t> BonusLevel::SaveState()
{
    BinaryWriter out;
    out.U32(kFirstWord);
    out.I32(card);
    out.I32(foundCount);
    out.I32(litSlots);
    out.F32(slotFade);
    out.F32(veil);
    out.U8(cardDrawingEnabled ? 1 : 0);
    out.F32(glow);
    out.U32(uint32_t(sparkles.size()));
    for (const DiffSparkle& s : sparkles)
        for (float field : {s.x, s.y, s.z, s.targetX, s.targetY, s.targetZ, s.velocityX, s.velocityY, s.phase, s.age,
                            s.alpha})
            out.F32(field);
    if (DifferenceCard* current = CurrentCard())
        for (Difference& d : current->differences) {
            if (demoMode)
                d.found = false;
            out.U8(d.found ? 1 : 0);
            out.F32(d.fade);
        }
    out.U32(uint32_t(flames.size()));
    for (const BonusLevelFlame* flame : flames) {
        const BonusLevelFlame::State& f = flame->GetState();
        out.F32(f.progress);
        out.F32(f.speed);
        for (const Point& p : {f.start, f.mirror, f.target}) {
            out.I32(p.x);
            out.I32(p.y);
        }
    }
    return out.Bytes();
}

bool BonusLevel::LoadState(const std::vector<uint8_t>& bytes, bool* otherLevel)
{
    setUpdate(true);
    // A continued game is a real one; the fairy's sequence of before is over.
    demoMode = false;
    faerie.Hide(true, true);
    faerie.ClearJobs();
    fairyBusy = false;

    SavedCard saved;
    std::string fault = Parse(bytes, cards, saved);
    const int level = gameInfo.getLevel();
    // Only the card of the player's level goes on: another one's finds are
    // a game left behind (or kept whole when a later save failed).
    if (fault.empty() && saved.card != BookCardOfLevel(level)) {
        if (otherLevel)
            *otherLevel = true;
        fault = "в нём карточка " + std::to_string(saved.card) + ", а уровень игрока " + std::to_string(level) +
                " ведёт к карточке " + std::to_string(BookCardOfLevel(level));
    }
    if (!fault.empty()) {
        LogError("Сохранённый уровень с отличиями не читается (" + fault + "): карточка начата заново");
        saved = SavedCard();
        // The player's own card: at start-up the screen holds any card.
        saved.card = BookCardOfLevel(level);
        if (saved.card < 0 || size_t(saved.card) >= cards.size())
            saved.card = CurrentCard() ? card : 0;
    }
    LoadCard(saved.card);
    ResetCard();
    StartHelp();
    if (fault.empty()) {
        foundCount = saved.found;
        litSlots = saved.lit;
        slotFade = saved.slotFade;
        veil = saved.veil;
        cardDrawingEnabled = saved.cardDrawing != 0;
        glow = saved.glow;
        sparkles.insert(sparkles.end(), saved.sparkles.begin(), saved.sparkles.end());
        std::vector<Difference>& differences = CurrentCard()->differences;
        for (size_t i = 0; i < differences.size(); ++i) {
            differences[i].found = saved.differences[i].first;
            // A found one stays off the right picture.
            differences[i].fade = differences[i].found ? 0.0f : saved.differences[i].second;
        }
        for (const BonusLevelFlame::State& f : saved.flames)
            AddController(new BonusLevelFlame(*this, f));
    }
    veilRising = false;
    veil = 0;
    state = kPlay;
    phase = 1;
    return fault.empty();
}
