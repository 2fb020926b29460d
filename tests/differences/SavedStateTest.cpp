// The bonus layout of the player's saved-state file: written field by
// field, read back with flames in flight, and a file that does not fit
// refused with the card started afresh.
#include "BonusTestSupport.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "foundation/BinaryFields.h"
#include "tests/support/FullDisk.h"

namespace bonus_test {
namespace {

class SavedStateTest : public BonusFixture {
protected:
    // Card 5 at its bonus level, one difference found, and the card saved.
    void SaveAFindOfCard5()
    {
        gameInfo.setLevel(29);
        Play(5);
        level->MouseDown(Centre(0));
        Run(0.1f);
        level->AcceptMessage(Message("SaveState"));
    }
};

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

// A card saved onto a full disk: the state before it stays whole, nothing
// is left beside it, the player is told, and the next save writes.
TEST_F(SavedStateTest, AFullDiskKeepsTheCardStateBeforeAndTheNextSaveWrites)
{
    Play(0);
    const fs::path state = folder_ / "Tester_state.bin";
    ASSERT_TRUE(gameInfo.WriteSavedStateFile({1, 2, 3}));
    const std::string line = "Файл " + GameInfo::StateFilePath("Tester") +
                             " не записан (fsync: No space left on device): прежний файл сохранён, прогресс игры не "
                             "сохранён";
    {
        test_support::FullDisk full(platform::WriteStep::Sync);
        level->AcceptMessage(Message("SaveState"));
    }
    std::vector<uint8_t> kept;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(kept));
    EXPECT_EQ(kept, (std::vector<uint8_t>{1, 2, 3}));
    for (const auto& entry : fs::directory_iterator(folder_))
        EXPECT_EQ(entry.path().filename().string().find("Tester_state.bin.tmp-"), std::string::npos) << entry.path();
    EXPECT_NE(LogText().find(line), std::string::npos) << LogText();
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "Ошибка!|" + line), boxes.end());

    level->AcceptMessage(Message("SaveState"));
    std::vector<uint8_t> written;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(written));
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.begin() + 4),
              (std::vector<uint8_t>{0xAE, 0x7D, 0x00, 0x00}))
        << "first word 32174";
    EXPECT_TRUE(fs::exists(state));
}

TEST_F(SavedStateTest, RoundTripWithFlamesInFlight)
{
    gameInfo.setLevel(29);  // the bonus level of card 5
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

// A continued card is the saved game again, whatever place was saved
// meanwhile, so that leaving it once more saves it.
TEST_F(SavedStateTest, AContinuedCardIsTheSavedGameAgain)
{
    SaveAFindOfCard5();
    gameInfo.setSavedInfo(2);
    level->AcceptMessage(Message("LoadState"));
    EXPECT_EQ(gameInfo.getSavedInfo(), 3);
    EXPECT_EQ(level->foundCount, 1);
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
        {"a million sparkles", [&](std::vector<uint8_t>& b) { putU32(b, 29, 1000000); },
         "искр больше, чем может дать карточка"},
        {"2^31 sparkles", [&](std::vector<uint8_t>& b) { putU32(b, 29, 0x80000000u); },
         "искр больше, чем может дать карточка"},
        {"2^31 flames", [&](std::vector<uint8_t>& b) { putU32(b, sparkleEnd + 25, 0x80000000u); },
         "огней больше, чем может дать карточка"},
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(20); }, "файл обрывается"},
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

// The sparkles and flames one card can have: at most one sparkle over each
// pixel of its differences' pictures, each gone after 3 s, and two flames
// to a difference. A file at those counts restores; one more, or a sparkle
// that would never go out, is refused, and through "LoadState" the file is
// set aside and the card starts afresh.
TEST_F(SavedStateTest, CountsPastWhatTheCardMakesAreRefused)
{
    gameInfo.setLevel(29);  // the bonus level of card 5
    Play(5);
    level->sparkles.clear();
    const std::vector<uint8_t> bare = level->SaveState();
    ASSERT_EQ(bare.size(), 37u + 5 * 5) << "no sparkles, no flames";
    const DifferenceCard& card = *level->CurrentCard();
    uint32_t mostSparkles = 0;
    for (const Difference& d : card.differences)
        mostSparkles += uint32_t(std::max(1, d.width * d.height));
    const uint32_t mostFlames = 2 * 5;
    auto make = [&](uint32_t sparkles, uint32_t flames, float age, float flameSpeed) {
        BinaryWriter out;
        out.U32(sparkles);
        for (uint32_t i = 0; i < sparkles; ++i)
            for (float v : {300.0f, 200.0f, 0.0f, 310.0f, 210.0f, 0.0f, 1.0f, 1.0f, 0.5f, age, 0.5f})
                out.F32(v);
        std::vector<uint8_t> file(bare.begin(), bare.begin() + 29);
        file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
        file.insert(file.end(), bare.begin() + 33, bare.end() - 4);
        BinaryWriter tail;
        tail.U32(flames);
        for (uint32_t i = 0; i < flames; ++i) {
            tail.F32(-0.5f);
            tail.F32(flameSpeed);
            for (int32_t v : {300, 200, 100, 200, 600, 100})
                tail.I32(v);
        }
        file.insert(file.end(), tail.Bytes().begin(), tail.Bytes().end());
        return file;
    };
    ASSERT_TRUE(level->LoadState(make(mostSparkles, mostFlames, 3.0f, 0.25f)));
    EXPECT_EQ(level->sparkles.size(), size_t(mostSparkles));
    EXPECT_EQ(level->flames.size(), size_t(mostFlames));
    struct Case {
        const char* what;
        uint32_t sparkles, flames;
        float age, flameSpeed;
        const char* reason;
    };
    const Case cases[] = {
        {"a sparkle more", mostSparkles + 1, 0, 0.0f, 0.25f, "искр больше, чем может дать карточка"},
        {"a flame more", 0, mostFlames + 1, 0.0f, 0.25f, "огней больше, чем может дать карточка"},
        {"a sparkle older than sparkles live", 1, 0, 3.5f, 0.25f, "искра старше, чем живут искры"},
        {"a sparkle of a negative age", 1, 0, -1.0f, 0.25f, "искра старше, чем живут искры"},
        {"a flame that never flies", 0, 1, 0.0f, 0.0f, "неверный огонь"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t logged = LogText().size();
        EXPECT_FALSE(level->LoadState(make(c.sparkles, c.flames, c.age, c.flameSpeed)));
        EXPECT_NE(LogText().find(std::string("(") + c.reason + "): карточка начата заново", logged), std::string::npos);
        EXPECT_EQ(level->card, 5);
        EXPECT_TRUE(level->sparkles.empty());
    }
    kernel.KillController("BonusLevelFlame");
    kernel.Update(0.0f);

    const std::vector<uint8_t> past = make(mostSparkles + 1, 0, 0.0f, 0.25f);
    ASSERT_TRUE(gameInfo.WriteSavedStateFile(past));
    level->AcceptMessage(Message("LoadState"));
    EXPECT_FALSE(fs::exists(folder_ / "Tester_state.bin"));
    bool kept = false;
    for (const auto& e : fs::directory_iterator(folder_))
        if (e.path().filename().string().rfind("Tester_state.bin.damaged-", 0) == 0) {
            std::ifstream in(e.path(), std::ios::binary);
            kept = std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}) == past;
        }
    EXPECT_TRUE(kept) << "the refused file is kept aside as it was";
    EXPECT_EQ(level->card, 5);
    EXPECT_EQ(Found(), 0);
}

// Only the card of the player's level goes on: a whole file of another
// card (left behind, or kept when a later save failed) is refused with a
// line, the player's card starts afresh, and the file stays where it is for
// the card's next save to write over.
TEST_F(SavedStateTest, AStateOfAnotherCardIsRefusedAndStaysInPlace)
{
    SaveAFindOfCard5();
    std::vector<uint8_t> written;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(written));

    gameInfo.setLevel(14);  // the bonus level of card 2
    const size_t logged = LogText().size();
    level->AcceptMessage(Message("LoadState"));
    EXPECT_NE(LogText().find("Сохранённый уровень с отличиями не читается (в нём карточка 5, а уровень игрока 14 "
                             "ведёт к карточке 2): карточка начата заново",
                             logged),
              std::string::npos)
        << LogText().substr(logged);
    EXPECT_EQ(level->card, 2);
    EXPECT_EQ(Found(), 0);
    EXPECT_EQ(level->state, 2) << "the player's card is in play";
    EXPECT_EQ(gameInfo.getLevel(), 14);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(gameInfo.ReadSavedStateFile(kept));
    EXPECT_EQ(kept, written);
    for (const auto& e : fs::directory_iterator(folder_))
        EXPECT_EQ(e.path().filename().string().find("Tester_state.bin."), std::string::npos) << e.path();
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
