// The bonus layout of the player's saved-state file: written field by
// field, read back with flames in flight, and a file that does not fit
// refused with the card started afresh.
#include "BonusTestSupport.h"

#include <cmath>

#include "foundation/BinaryFields.h"

namespace bonus_test {
namespace {

using SavedStateTest = BonusFixture;

TEST_F(SavedStateTest, LayoutOfACardWithSevenDifferences)
{
    Play(0);
    level->foundCount = 2;
    level->litSlots = 1;
    level->slotFade = 0.5f;
    level->veil = 0.25f;
    level->glow = 0.75f;
    level->sparkles.clear();
    Difference& second = level->CurrentCard()->differences[1];
    second.found = true;
    second.fade = 0.5f;
    const std::vector<uint8_t> bytes = level->SaveState();
    ASSERT_EQ(bytes.size(), 72u);
    struct Field {
        size_t offset;
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Field fields[] = {
        {0, {0xAE, 0x7D, 0x00, 0x00}, "first word 32174"},
        {4, {0, 0, 0, 0}, "card"},
        {8, {2, 0, 0, 0}, "found"},
        {12, {1, 0, 0, 0}, "lit slots"},
        {16, {0x00, 0x00, 0x00, 0x3F}, "slot fade 0.5"},
        {20, {0x00, 0x00, 0x80, 0x3E}, "veil 0.25"},
        {24, {1}, "card drawing"},
        {25, {0x00, 0x00, 0x40, 0x3F}, "glow 0.75"},
        {29, {0, 0, 0, 0}, "no sparkles"},
        {33, {0, 0x00, 0x00, 0x80, 0x3F}, "difference 0: not found, fade 1"},
        {38, {1, 0x00, 0x00, 0x00, 0x3F}, "difference 1: found, fade 0.5"},
        {68, {0, 0, 0, 0}, "no flames"},
    };
    for (const Field& f : fields)
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(f.offset), bytes.begin() + long(f.offset + f.bytes.size())),
                  f.bytes)
            << f.what;

    // "SaveState" writes the player's file and keeps the hint timer in the
    // player's variables.
    level->hintTimer = 12.5f;
    level->AcceptMessage(Message("SaveState"));
    std::vector<uint8_t> written;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(written));
    EXPECT_EQ(written, bytes);
    EXPECT_TRUE(fs::exists(folder_ / "Tester_state.bin"));
    EXPECT_EQ(gameInfo.getBonusHintTimer(), 12.5f);
}

TEST_F(SavedStateTest, RoundTripWithFlamesInFlight)
{
    Play(5);
    level->MouseDown(Centre(0));
    Run(1.9f);
    level->MouseDown(Centre(1, true));
    Run(0.75f);
    ASSERT_EQ(level->flames.size(), 2u);
    std::vector<BonusLevelFlame::State> flying;
    std::vector<float> middles;
    for (const BonusLevelFlame* f : level->flames) {
        flying.push_back(f->GetState());
        middles.push_back(f->StartPathX().Keys()[1].value);
    }
    EXPECT_GT(flying[0].progress, 0.0f);
    EXPECT_NEAR(flying[1].progress, -0.5f, 0.01f);
    const int lit = level->litSlots;
    level->hintTimer = 33;
    level->AcceptMessage(Message("SaveState"));

    // Another card meanwhile, its flames gone.
    kernel.KillController("BonusLevelFlame");
    Frame(0);
    level->AcceptMessage(Message("StartLevel", 9));
    level->AcceptMessage(Message("LoadState"));
    EXPECT_EQ(level->card, 5);
    EXPECT_EQ(level->state, 2);
    EXPECT_EQ(level->litSlots, lit);
    EXPECT_EQ(level->foundCount, 2);
    EXPECT_EQ(level->hintTimer, 33.0f);
    const std::vector<Difference>& d = level->CurrentCard()->differences;
    EXPECT_TRUE(d[0].found && d[1].found && !d[2].found);
    EXPECT_EQ(d[0].fade, 0.0f);
    EXPECT_EQ(d[2].fade, 1.0f);
    ASSERT_EQ(level->flames.size(), 2u);
    size_t i = 0;
    for (const BonusLevelFlame* f : level->flames) {
        const BonusLevelFlame::State& s = f->GetState();
        EXPECT_EQ(s.progress, flying[i].progress);
        EXPECT_EQ(s.speed, flying[i].speed);
        EXPECT_EQ(s.start, flying[i].start);
        EXPECT_EQ(s.mirror, flying[i].mirror);
        EXPECT_EQ(s.target, flying[i].target);
        // Their middle points are drawn anew.
        EXPECT_NE(f->StartPathX().Keys()[1].value, middles[i]);
        ++i;
    }
    // The flying one shows at once; the waiting one after 0.3 s more.
    EXPECT_NE(level->flames.front()->Effect(0), nullptr);
    EXPECT_EQ(level->flames.back()->Effect(0), nullptr);
    Run(0.25f);
    EXPECT_EQ(level->flames.back()->Effect(0), nullptr);
    Run(0.1f);
    EXPECT_NE(level->flames.back()->Effect(0), nullptr);
    // Both still arrive and light their slots.
    EXPECT_GT(RunUntil([&] { return level->flames.empty(); }, 4.0f), 0.0f);
    EXPECT_EQ(level->litSlots, 2);

    // The hint timer kept for the player comes back within 0..60 s.
    for (const auto& stored : {std::make_pair(-5.0f, 0.0f), std::make_pair(600.0f, 60.0f),
                               std::make_pair(std::nanf(""), 0.0f)}) {
        gameInfo.setBonusHintTimer(stored.first);
        level->AcceptMessage(Message("LoadState"));
        EXPECT_EQ(level->hintTimer, stored.second) << stored.first;
    }
}

// A file that does not fit the cards or its own length: logged, and the
// player's card starts afresh in play.
TEST_F(SavedStateTest, BadFilesStartTheCardAfresh)
{
    gameInfo.setLevel(29);  // the bonus level of card 5
    Play(5);
    level->MouseDown(Centre(0));
    Run(0.1f);
    const std::vector<uint8_t> good = level->SaveState();
    ASSERT_EQ(good.size(), size_t(37 + 44 * level->sparkles.size() + 5 * 5 + 32));
    const size_t sparkleEnd = 33 + 44 * level->sparkles.size();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* reason;
    };
    auto putU32 = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int k = 0; k < 4; ++k)
            b[at + size_t(k)] = uint8_t(v >> (8 * k));
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "файла нет или он пуст"},
        {"the field's layout", [](std::vector<uint8_t>& b) { b[0] = 1; }, "это не сохранённый уровень с отличиями"},
        {"card 16", [&](std::vector<uint8_t>& b) { putU32(b, 4, 16); }, "нет такой карточки"},
        {"card -1", [&](std::vector<uint8_t>& b) { putU32(b, 4, 0xFFFFFFFFu); }, "нет такой карточки"},
        {"more found than differences", [&](std::vector<uint8_t>& b) { putU32(b, 8, 6); },
         "найденных отличий или огоньков больше, чем отличий"},
        {"a slot fade that is not a number", [&](std::vector<uint8_t>& b) { putU32(b, 16, 0x7FC00000u); },
         "неверные числа"},
        {"a million sparkles", [&](std::vector<uint8_t>& b) { putU32(b, 29, 1000000); }, "искр больше, чем в файле"},
        {"a found flag of 2", [&](std::vector<uint8_t>& b) { b[sparkleEnd] = 2; }, "неверное отличие"},
        {"cut inside the differences", [&](std::vector<uint8_t>& b) { b.resize(sparkleEnd + 7); },
         "отличий у карточки больше, чем в файле"},
        {"a flame too many", [&](std::vector<uint8_t>& b) { putU32(b, sparkleEnd + 25, 2); }, "огней больше, чем в файле"},
        {"a byte more", [](std::vector<uint8_t>& b) { b.push_back(0); }, "длина файла не сходится с карточкой"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        level->state = 1;
        EXPECT_FALSE(level->LoadState(bytes)) << c.what;
        EXPECT_NE(LogText().find(std::string("(") + c.reason + "): карточка начата заново"), std::string::npos)
            << c.what;
        EXPECT_EQ(level->card, 5) << c.what;
        EXPECT_EQ(level->state, 2) << c.what;
        EXPECT_EQ(Found(), 0) << c.what;
        EXPECT_EQ(level->litSlots, 0) << c.what;
    }
    // The whole file still loads.
    EXPECT_TRUE(level->LoadState(good));
    EXPECT_EQ(Found(), 1);
    // The screen holding another card (as at start-up): the player's card
    // starts, not the one in hand.
    gameInfo.setLevel(14);  // the bonus level of card 2
    EXPECT_FALSE(level->LoadState({}));
    EXPECT_EQ(level->card, 2);
    EXPECT_EQ(Found(), 0);
}

TEST(CountedString, LengthThenBytes)
{
    struct Case {
        std::string text;
        std::vector<uint8_t> bytes;
    };
    for (const Case& c : {Case{"abc", {3, 0, 0, 0, 0x61, 0x62, 0x63}}, Case{"", {0, 0, 0, 0}}}) {
        BinaryWriter out;
        WriteString(out, c.text);
        EXPECT_EQ(out.Bytes(), c.bytes) << c.text;
        BinaryReader in(out.Bytes());
        std::string back = "x";
        EXPECT_TRUE(ReadCountedString(in, back, 16));
        EXPECT_EQ(back, c.text);
        EXPECT_EQ(in.Left(), 0u);
    }
    // A length past the end or over the limit reads nothing.
    const std::vector<uint8_t> bytes = {5, 0, 0, 0, 0x61, 0x62};
    BinaryReader cut(bytes);
    std::string text = "kept";
    EXPECT_FALSE(ReadCountedString(cut, text, 16));
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(cut.Left(), 6u);
    const std::vector<uint8_t> whole = {2, 0, 0, 0, 0x61, 0x62};
    BinaryReader limited(whole);
    EXPECT_FALSE(ReadCountedString(limited, text, 1));
    EXPECT_EQ(limited.Left(), 6u);
}

}  // namespace
}  // namespace bonus_test
