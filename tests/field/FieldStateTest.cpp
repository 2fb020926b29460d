// The level in progress saved and continued: the layout byte by byte, each
// controller kind's record through a restore, the mended count correction
// and the restore that breaks nothing, a field in the middle of everything
// played on after a restore, and files that are cut short, of
// another layout or naming what does not exist.
#include "BonusFixture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>

#include "field/rules/BonusControllers.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/TextControllers.h"
#include "field/rules/ViewControllers.h"
#include "foundation/BinaryFields.h"
#include "platform/Files.h"
#include "tests/support/FullDisk.h"

namespace {

using namespace field_test;

// Offsets of the layout.
constexpr size_t kHeader = 102;
// Distance from one square entry to the next. The entry opens with a four-byte running index, so
// the square's own record begins at byte 4 and takes the remaining 172.
constexpr size_t kSquareEntry = 176;
// Length of the receiver's record. Its width is the last field, at bytes 75 to 78, and the pool
// starts directly after it.
constexpr size_t kReceiver = 79;
// Twelve bytes of pool header, the first four being the live count, then 4000 entries of 54 bytes:
// 216012 bytes in all. The part has this size however many entries are live, so it makes up most
// of a small level's file.
constexpr size_t kPool = 12 + 54 * 4000;
// Bytes between the end of the pool and the controllers' count. The layout has no padding here:
// four extra bytes in front of the count must make a restore fail.
constexpr size_t kStatistics = 52;

// Reads four bytes at any offset in the machine's byte order. The copy is needed because many
// fields lie at odd offsets such as 5 or 15, where a cast pointer would be misaligned. Asking at()
// for the last of the four bytes makes a read past the end throw instead of running over the
// buffer.
int32_t I32At(const std::vector<uint8_t>& b, size_t at)
{
    int32_t v = 0;
    std::memcpy(&v, &b.at(at + 3) - 3, 4);
    return v;
}

// The same bounds-checked, unaligned read as I32At, for a float. Comparing its result exactly with
// a value such as 44.5 works because the bits are copied and not converted.
float F32At(const std::vector<uint8_t>& b, size_t at)
{
    float v = 0;
    std::memcpy(&v, &b.at(at + 3) - 3, 4);
    return v;
}

// Gives the tests a named active player and a level map holding one field level, then lets them
// save the field to memory and restore it from there. Only the tests that send messages such as
// SaveState go through the player's file.
class FieldState : public BonusFixture {
protected:
    void SetUp() override
    {
        // Every restore uploads the level's style textures again, as a
        // level's start does, and the recording device copies them: small
        // ones keep the tests that restore a thousand times quick.
        textureSide_ = 8;
        BonusFixture::SetUp();
        // Field level 16 (the player's level 20) is the test's level.
        Write("LevelMap.xml", "<Map><Level number=\"16\" levelName=\"Test\"/></Map>");
        // The map has to be written before this call, which reads it. The test that writes a map
        // of its own repeats this load and the three player calls after it.
        gameInfo.Load();
        gameInfo.AddNewPlayer("Tester");
        gameInfo.setActivePlayer("Tester");
        gameInfo.setHintsEnabled(false);
    }

    // Six columns by four rows, 24 squares. The strings run from the top row down, so the first is
    // row 3 and the last is row 0, which puts the 'e' at column 0, row 0. Many expected offsets
    // and counts below rest on these 24 squares.
    void StartPlain() { StartRows({"000000", "000000", "000000", "e00000"}); }

    // A refused save is reported as a failure but does not stop the test, and whatever was written
    // by then is still returned.
    std::vector<uint8_t> Save()
    {
        BinaryWriter out;
        EXPECT_TRUE(field->SaveState(out));
        return out.Bytes();
    }

    // Restores into the field already in play, replacing its state, and hands back the loader's
    // verdict, so tests can expect a refusal as well as a success.
    bool Load(const std::vector<uint8_t>& bytes)
    {
        BinaryReader in(bytes);
        return field->LoadState(in);
    }

    // Where the controllers' count lies in a file of this field.
    size_t ControllerCountAt(size_t slots, size_t squares) const
    {
        // Adds up the parts in file order: header, nine bytes per bonus slot, the square count,
        // the squares, receiver, pool and statistics. For 4 slots and 24 squares that is 102 + 36
        // + 4 + 4224 + 79 + 216012 + 52 = 220509.
        return kHeader + 9 * slots + 4 + kSquareEntry * squares + kReceiver + kPool + kStatistics;
    }

    // Every controller of the field gone, as in a field just built.
    void DropControllers()
    {
        // The loop counts on each pass taking the last controller out of field->controllers; if
        // neither the kernel's removal nor the deletion did so, it would not end. The kernel lets
        // go of the pointer first, so that it does not keep one to a deleted object.
        while (!field->controllers.empty()) {
            FieldController* c = field->controllers.back();
            kernel.RemoveController(c);
            delete c;
        }
    }

    static std::vector<uint8_t> Record(const FieldController& c)
    {
        // Writes a single controller outside any field file, so two records can be compared
        // without the index that depends on the controller's place in the list.
        BinaryWriter out;
        c.Save(out);
        return out.Bytes();
    }
};

TEST_F(FieldState, TheHeaderSquaresReceiverAndPoolLieAtTheirOffsets)
{
    StartPlain();
    // The level's own start controllers must go, or the count at the end of the file would not be
    // 0 and the size check below would fail.
    DropControllers();
    // Values unlike each other and unlike a fresh level's, so that a field written at a
    // neighbour's offset shows up.
    field->levelScore = 1234;
    field->longestChain = 7;
    field->cameraX = 44.5f;
    At(2, 1).chipKind = 3;
    const std::vector<uint8_t> b = Save();
    ASSERT_GE(b.size(), 4u);
    // The layout number 2314 is 0x090A. Its four bytes are checked one at a time, which fixes the
    // file's order as lowest byte first; I32At alone would follow the machine's order.
    EXPECT_EQ(b[0], 0x0A);
    EXPECT_EQ(b[1], 0x09);
    EXPECT_EQ(b[2], 0x00);
    EXPECT_EQ(b[3], 0x00);
    EXPECT_EQ(I32At(b, 5), 7);
    EXPECT_EQ(I32At(b, 9), 1234);
    EXPECT_EQ(I32At(b, 15), 20);
    EXPECT_EQ(F32At(b, 21), 44.5f);
    // The field's width in squares, with its height in the next four bytes.
    EXPECT_EQ(I32At(b, 74), 6);
    EXPECT_EQ(I32At(b, 78), field->height);
    // The slot count fills bytes 98 to 101, the last of the header, so the nine-byte slots start
    // at 102.
    EXPECT_EQ(I32At(b, 98), 4) << "four bonus slots at level 20";
    // Four slots of nine bytes put the square count at 102 + 36 = 138 and the first entry at 142.
    const size_t squaresAt = kHeader + 9 * 4;
    ASSERT_EQ(I32At(b, squaresAt), 24);
    for (size_t i = 0; i < 24; ++i) {
        // Entry i starts at 142 + 176 * i, so square 1 is at 318. The entries must come in the
        // order of field->squares, since the loop compares each one with the square at the same
        // position.
        const size_t at = squaresAt + 4 + i * kSquareEntry;
        EXPECT_EQ(I32At(b, at), int32_t(i)) << "running index";
        const Square& s = field->squares[i];
        EXPECT_EQ(I32At(b, at + 4), s.column);
        EXPECT_EQ(I32At(b, at + 8), s.row);
        EXPECT_EQ(I32At(b, at + 4 + 112), s.chipKind) << "chipKind at byte 112 of the record";
    }
    // 142 + 24 * 176 = 4366 for this level.
    const size_t receiverAt = squaresAt + 4 + 24 * kSquareEntry;
    EXPECT_EQ(I32At(b, receiverAt + 13), 5) << "x";
    EXPECT_EQ(I32At(b, receiverAt + 21), 3) << "y";
    EXPECT_EQ(I32At(b, receiverAt + 75), 1) << "width";
    // The pool follows the receiver without a gap, and the first thing in it is the number of live
    // energy entries.
    EXPECT_EQ(I32At(b, receiverAt + kReceiver), field->energyLiveCount);
    // A level with no running controllers ends with the count 0.
    ASSERT_EQ(b.size(), ControllerCountAt(4, 24) + 4);
    EXPECT_EQ(I32At(b, b.size() - 4), 0);
}

TEST_F(FieldState, ControllerEntriesContinueTheSquaresRunningIndex)
{
    // Twelve columns by ten rows give 120 squares, so the controllers' indices start at 120 here
    // and not at the 24 of the plain level. A fixed start would pass on one size only.
    std::vector<std::string> rows(10, std::string(12, '0'));
    rows.back()[0] = 'e';
    StartRows(rows);
    DropControllers();
    // Two kinds with names and records of different lengths, so the second entry is found only if
    // the first takes exactly the bytes expected.
    StartController<ScoreLevi>(100, 200, field.get(), std::string("+5"), std::string("Score"), 0, 0.0f);
    StartController<BonusChipLighter>(2, field.get());
    const std::vector<uint8_t> b = Save();
    const size_t at = ControllerCountAt(4, 120);
    ASSERT_EQ(I32At(b, at), 2);
    // The squares used the indices 0 to 119. The numbering runs on across the count between them,
    // giving the first controller 120 and the second 121.
    EXPECT_EQ(I32At(b, at + 4), 120);
    EXPECT_EQ(I32At(b, at + 8), 9);
    // The name starts 12 bytes after the count's offset: four each for the count, the index and
    // the name's length. It is stored without a closing zero, so the nine letters end at byte 21.
    EXPECT_EQ(std::string(b.begin() + long(at) + 12, b.begin() + long(at) + 21), "ScoreLevi");
    // ScoreLevi: progress, speed, x, y, noGlow, font "Score", text "+5".
    const size_t second = at + 12 + 9 + 4 * 5 + 4 + 5 + 4 + 2;
    // The first entry, counted together with the controllers' count, takes 12 + 9 + 20 + 9 + 6 =
    // 56 bytes, which puts the second at the count's offset plus 56.
    EXPECT_EQ(I32At(b, second), 121);
    EXPECT_EQ(I32At(b, second + 4), 16);
    // The last entry is an index and a length (8 bytes), the 16 letters of BonusChipLighter and 12
    // bytes of record. Nothing may follow it.
    EXPECT_EQ(b.size(), second + 8 + 16 + 12);
}

// Each kind made on a field in play, saved, restored into a field without
// controllers and saved again writes the same record and keeps its layer.
TEST_F(FieldState, EveryKindRestoresToTheSameRecord)
{
    // One controller kind: the name that its record is filed under, a maker that starts it on the
    // given field, and the layer it must be drawn on after a restore.
    struct Case {
        const char* name;
        std::function<FieldController*(GameField*)> make;
        int layer;
    };
    // The makers capture this chain by reference, so it has to outlive the table and the loop that
    // runs it.
    const Chain three = {{0, 2}, {1, 2}, {2, 2}};
    // One row for each of the 25 kinds that a file may name. LineBonus is drawn on layer 3,
    // IBonusAdding on layer 1 and the rest on layer 2. A kind added to the loader needs a row here
    // to have its record checked.
    const Case cases[] = {
        {"SequenceDestroyer", [&](GameField* f) { return StartController<SequenceDestroyer>(three, f); }, 2},
        {"FieldMover", [](GameField* f) { return StartController<FieldMover>(f, 0.6f); }, 2},
        {"ChipRemover",
         [](GameField* f) {
             return StartController<ChipRemover>(44.0f, 88.0f, 0.0f, 3, f, 0.2f, std::string("Remove"), 0.5f);
         },
         2},
        {"ChipExplodeRemover",
         [](GameField* f) { return StartController<ChipExplodeRemover>(1, 1, 44.0f, 44.0f, 0.0f, 2, 3.0f, 4.0f, f); },
         2},
        {"PiecesFly",
         [](GameField* f) {
             return StartController<PiecesFly>(44.0f, 44.0f, 0.0f, resourceManager.GetTexture("#Pieces01"),
                                               Color(10, 20, 30, 255), f);
         },
         2},
        {"ChipPiecesFly",
         [](GameField* f) {
             return StartController<ChipPiecesFly>(44.0f, 44.0f, 0.0f, resourceManager.GetTexture("#Pieces01"),
                                                   Color(10, 20, 30, 255), f, 0.0f, 1.0f);
         },
         2},
        {"LineBonus",
         [](GameField* f) {
             // The rays are not part of the constructor, so they are added to the started bonus.
             // Two of them, in different directions, make the record carry a list with more than
             // one element.
             LineBonus* b = StartController<LineBonus>(2, 1, 3, f, 4, 5);
             b->AddRay(1, 0, 6);
             b->AddRay(0, 1, 7);
             return b;
         },
         3},
        {"MoveFieldOnStart", [](GameField* f) { return StartController<MoveFieldOnStart>(f); }, 2},
        {"ReshuffleChipNew", [](GameField* f) { return StartController<ReshuffleChipNew>(3, 1, 2, f, 0.1f); }, 2},
        {"IBonusAdding", [](GameField* f) { return StartController<IBonusAdding>(0.2f, 0.6f, 1, f); }, 1},
        {"SwapChip",
         [](GameField* f) { return StartController<SwapChip>(1, 1, 2, 1, 0.5f, 1.5f, f, true, 420, 330); }, 2},
        {"DelaySquareDestroyer", [](GameField* f) { return StartController<DelaySquareDestroyer>(0.3f, 2, 2, f); },
         2},
        {"Iskra", [](GameField* f) { return StartController<Iskra>(100, 120, f); }, 2},
        {"StartText", [](GameField* f) { return StartController<StartText>(400, 300, f); }, 2},
        {"DelayDestroySquare", [](GameField* f) { return StartController<DelayDestroySquare>(4, 2, 0.5f, f); }, 2},
        {"DelaySendMessage",
         [](GameField* f) {
             return StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                                      std::string("PlayStartSound"), 4.2f, f);
         },
         2},
        {"ScoreLevi",
         [](GameField* f) {
             return StartController<ScoreLevi>(100, 200, f, std::string("+15"), std::string("Score"), 1, 0.0f);
         },
         2},
        {"BonusChipLighter", [](GameField* f) { return StartController<BonusChipLighter>(3, f); }, 2},
        {"ShowMaybeMove",
         [&](GameField* f) { return StartController<ShowMaybeMove>(three, f); }, 2},
        {"MusicVolumeController",
         [](GameField* f) { return StartController<MusicVolumeController>(std::string("Track"), 2.0f, 0.8f, 0.3f, f); },
         2},
        {"ShowTimeUp", [](GameField* f) { return StartController<ShowTimeUp>(f); }, 2},
        {"ShowNoMovesReshuffle", [](GameField* f) { return StartController<ShowNoMovesReshuffle>(f); }, 2},
        {"ShowLongChainText",
         [](GameField* f) { return StartController<ShowLongChainText>(f, 200.0f, 150.0f, 1, 0.0f); }, 2},
        {"ShowToolInfoText",
         [](GameField* f) { return StartController<ShowToolInfoText>(f, std::string("ToolInfo")); }, 2},
        {"ReshuffleChip",
         [](GameField* f) {
             // The constructor takes only the field, so squares, end points, speed and progress
             // are filled in by hand, and before AddController, so that the controller is complete
             // when the field gets it.
             ReshuffleChip* c = new ReshuffleChip(f);
             c->column1 = 1, c->row1 = 0, c->column2 = 3, c->row2 = 2;
             c->end1 = Vec3(88, 88, 0);
             c->end2 = Vec3(-88, -88, 0);
             c->speed = 0.57f;
             c->progress = -0.2f;
             AddController(c);
             return c;
         },
         2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        StartPlain();
        SetChips({"232323", "323232", "232323", "-32323"});
        DropControllers();
        // The field is rebuilt for every kind, because the previous one was played on for three
        // seconds and its chips have moved.
        FieldController* made = k.make(field.get());
        Flush();
        // A kind may start further controllers while it is flushed in. They have to stand behind
        // it, since both this check and the one after the restore look for it at the front.
        ASSERT_EQ(field->controllers.front(), made);
        ASSERT_EQ(made->name, k.name);
        // Not const, because the bytes that may differ for SequenceDestroyer are blanked in both
        // copies before they are compared.
        std::vector<uint8_t> before = Record(*made);
        const std::vector<uint8_t> file = Save();
        DropControllers();
        ASSERT_TRUE(Load(file));
        // Restored in the saved order: the kind first, what it started after it.
        ASSERT_FALSE(field->controllers.empty());
        FieldController* restored = field->controllers.front();
        ASSERT_EQ(restored->name, k.name);
        EXPECT_EQ(restored->drawLayer, k.layer);
        std::vector<uint8_t> after = Record(*restored);
        // Bytes 12 to 19 are left out of the comparison for this kind only. The restored glow is
        // checked first, since the blanking wipes it.
        if (std::string(k.name) == "SequenceDestroyer") {
            // The glow starts again at 0.1; the rest stays.
            EXPECT_EQ(F32At(after, 12), 0.1f);
            std::fill(before.begin() + 12, before.begin() + 20, 0);
            std::fill(after.begin() + 12, after.begin() + 20, 0);
        }
        EXPECT_EQ(before, after);
        // The restored field plays on.
        Run(3.0f);
        DropControllers();
    }
}

// Everything at once: a chain being removed, a bonus's rays, a swap, a
// reshuffle, a tool charging, the camera moving and the energy flowing.
// Restored over a field that has just started a banner of its own (not yet
// running), it holds what was saved and nothing else, and plays on until
// every chip has come to rest.
TEST_F(FieldState, AFieldInTheMiddleOfEverythingPlaysOnAfterARestore)
{
    StartPlain();
    SetChips({"232323", "323232", "232323", "-32323"});
    DropControllers();
    // Play has to be marked as started and the energy begun, so that live energy is in the pool
    // when the file is written; the assertion on the live count below makes sure of it.
    field->playStarted = true;
    field->EnergyBegin();
    StartController<SequenceDestroyer>(Chain{{0, 2}, {1, 2}, {2, 2}}, field.get());
    LineBonus* rays = StartController<LineBonus>(2, 1, 3, field.get(), 4, 5);
    rays->AddRay(1, 0, 6);
    rays->AddRay(0, 1, 7);
    StartController<SwapChip>(4, 1, 4, 0, 0.5f, 1.5f, field.get(), true, 420, 330);
    StartController<ReshuffleChipNew>(3, 0, 2, field.get(), 0.1f);
    StartController<IBonusAdding>(0.2f, 0.6f, 1, field.get());
    StartController<FieldMover>(field.get(), 0.6f);
    // Long enough for the energy to flow and short enough that the six controllers started above
    // are still at work, which the two assertions check before anything is saved.
    Run(0.3f);
    const size_t running = field->controllers.size();
    ASSERT_GE(running, 6u);
    // Both numbers are taken before the save and compared after the restore, so a controller or an
    // energy entry lost or added on the way is noticed.
    const int live = field->energyLiveCount;
    ASSERT_GT(live, 0);
    const std::vector<uint8_t> file = Save();

    // Left without a flush on purpose: a restore must also drop a controller that was started but
    // has not yet run. ARestoreReplacesEveryControllerOfTheField covers one that was flushed in.
    StartController<ShowTimeUp>(field.get());
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(ControllersNamed("ShowTimeUp"), 0);
    EXPECT_EQ(field->controllers.size(), running);
    EXPECT_EQ(field->energyLiveCount, live);
    // Twelve seconds let the restored removals, swap and falls run out. A restored chip whose
    // movement no controller carries on would still be marked as falling here.
    Run(12.0f);
    for (const Square& sq : field->squares)
        EXPECT_FALSE(sq.falling) << sq.column << ", " << sq.row;
}

// The menu pauses the level it leaves ("Pause"), its map perhaps still open;
// the saved level continued from there runs: a chain's holes fill again and
// the level's time runs.
TEST_F(FieldState, ALevelLeftThroughTheMenuRunsWhenItIsContinued)
{
    for (bool mapOpen : {false, true}) {
        StartPlain();
        // The top row starts with three chips of kind 2, which the drag below joins into a chain;
        // the other rows alternate.
        SetChips({"222323", "323232", "232323", "-32323"});
        DropControllers();
        // The state is saved before the map is opened and before the pause, as when the player
        // leaves a running level. The flags set afterwards belong to the field and not to the
        // file, so the restore has to clear them itself.
        field->AcceptMessage(Message("SaveState"));
        if (mapOpen)
            field->AcceptMessage(Message("ShowMap"));
        field->AcceptMessage(Message("Pause"));
        ASSERT_TRUE(field->paused);
        field->AcceptMessage(Message("StartSavedGame"));
        EXPECT_FALSE(field->paused) << mapOpen;
        EXPECT_FALSE(field->mapShown) << mapOpen;
        // Read after the restore, so that it is the restored receiver's time and the drag and the
        // four seconds below are measured from it.
        const float countdown = field->receivers.back().countdown;
        // The drag visits the squares one at a time from (0, 3) to (2, 3), with a move onto the
        // first before the press, the way a real mouse reports it.
        field->MouseMove(ScreenPoint(0, 3));
        field->MouseDown(ScreenPoint(0, 3));
        field->MouseMove(ScreenPoint(1, 3));
        field->MouseMove(ScreenPoint(2, 3));
        field->MouseUp(ScreenPoint(2, 3));
        Run(4.0f);
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(At(c, 3).chipKind >= 0 && !At(c, 3).falling) << "a hole at " << c << ", 3" << (mapOpen ? " (map)" : "");
        // Four seconds are run and more than three must have gone from the countdown. The spare
        // second keeps the check clear of rounding and of the exact frame at which time starts to
        // run.
        EXPECT_LT(field->receivers.back().countdown, countdown - 3.0f) << mapOpen;
    }
}

TEST_F(FieldState, SavedEnergyCountsStayAsSavedUpToAFullSquare)
{
    StartPlain();
    DropControllers();
    Square& a = At(1, 1);
    // A square with two full quadrants: 25 + 10 + 25 + 0 = 60, where 25 is a full quadrant and 100
    // a full square. Adding 25 again for each full quadrant on top of the saved count would give
    // 110.
    a.energyFull = 0;
    const uint8_t partFull[4] = {1, 0, 1, 0};
    std::memcpy(a.quadrantFull, partFull, 4);
    a.energyCount = 60;
    const int32_t quadrants[4] = {25, 10, 25, 0};
    std::memcpy(a.quadrantCount, quadrants, sizeof quadrants);
    Square& b = At(2, 1);
    // The full square next to it, with all four quadrants marked. Counting the quadrants a second
    // time on loading would take it from 100 to 200.
    b.energyFull = 1;
    std::memset(b.quadrantFull, 1, 4);
    b.energyCount = 100;
    const std::vector<uint8_t> file = Save();
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(At(1, 1).energyCount, 60);
    EXPECT_EQ(At(1, 1).quadrantCount[0], 25);
    EXPECT_EQ(At(1, 1).quadrantCount[1], 10) << "a partly filled quadrant keeps its count and can still fill";
    EXPECT_EQ(At(1, 1).quadrantCount[2], 25);
    EXPECT_EQ(At(2, 1).energyCount, 100) << "a full square is 100, not 200";
}

TEST_F(FieldState, ARestoredDelaySquareDestroyerBreaksNothing)
{
    StartPlain();
    SetChips({"232323", "323232", "232323", "-32323"});
    DropControllers();
    // Square (0, 0) is the one that a destroyer with column and row both 0 would hit, so its earth
    // shows whether a restored one breaks anything. The level 2 leaves room to see a single step
    // down.
    At(0, 0).earthLevel = 2;
    StartController<DelaySquareDestroyer>(5.0f, 3, 3, field.get());
    const std::vector<uint8_t> file = Save();
    DropControllers();
    ASSERT_TRUE(Load(file));
    // Set again after the restore, so that the last check depends only on what the restored
    // controller does.
    At(0, 0).earthLevel = 2;
    ASSERT_EQ(ControllersNamed("DelaySquareDestroyer"), 1);
    // The delay was five seconds, yet two frames are enough for the restored controller to be
    // gone. Its record carries a progress and a speed but no square, so it ends without a target.
    Frame();
    Frame();
    EXPECT_EQ(ControllersNamed("DelaySquareDestroyer"), 0);
    EXPECT_EQ(At(0, 0).earthLevel, 2);
}

// Restoring over a field whose own banners and scores still run leaves
// exactly the file's controllers, none twice.
TEST_F(FieldState, ARestoreReplacesEveryControllerOfTheField)
{
    StartPlain();
    DropControllers();
    StartController<ScoreLevi>(100, 200, field.get(), std::string("+5"), std::string("Score"), 0, 0.0f);
    const std::vector<uint8_t> file = Save();
    StartController<ShowTimeUp>(field.get());
    // The flush makes the banner a running controller before the restore, unlike one that is
    // merely started.
    Flush();
    ASSERT_TRUE(Load(file));
    // The second restore runs over the controllers that the first one made; one that only added
    // the file's entries would leave two ScoreLevi.
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(field->controllers.size(), 1u);
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 1);
    Run(2.0f);
}

TEST_F(FieldState, TheEditorWritesNothingAndLeavesThePlayersFile)
{
    StartPlain();
    const std::string path = GameInfo::StateFilePath("Tester");
    // Plain text stands in for the player's earlier save, as any write by the field would be seen
    // at once.
    ASSERT_TRUE(platform::WriteFileAtomic(path, std::string("kept")));
    field->editorMode = true;
    field->AcceptMessage(Message("SaveState"));
    std::string text;
    ASSERT_TRUE(platform::ReadTextFile(path, text));
    EXPECT_EQ(text, "kept");
    field->editorMode = false;
    // The same message outside the editor does write. This shows that the text survived because of
    // editorMode and not because the message never reached the save.
    field->AcceptMessage(Message("SaveState"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadBinaryFileAsNamed(path, bytes));
    EXPECT_EQ(I32At(bytes, 0), 2314);
}

// A level saved onto a full disk: the saved level before it stays whole,
// nothing is left beside it, the player is told, and the next save writes.
TEST_F(FieldState, AFullDiskKeepsTheSavedLevelBeforeAndTheNextSaveWrites)
{
    StartPlain();
    const std::string path = GameInfo::StateFilePath("Tester");
    ASSERT_TRUE(platform::WriteFileAtomic(path, std::string("kept")));
    // The whole line the player and the log must get: the path, the step that failed with the
    // system's reason, and that the earlier file is kept while the progress is not saved.
    const std::string line = "Файл " + path +
                             " не записан (write: No space left on device): прежний файл сохранён, прогресс игры не "
                             "сохранён";
    {
        // The disk is full only while this object lives. The inner block ends it before the files
        // are looked at and before the second save, which must succeed.
        test_support::FullDisk full(platform::WriteStep::Write);
        field->AcceptMessage(Message("SaveState"));
    }
    std::string text;
    ASSERT_TRUE(platform::ReadTextFile(path, text));
    EXPECT_EQ(text, "kept");
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("Tester_state.bin.tmp-"), std::string::npos) << entry.path();
    EXPECT_NE(LogText().find(line), std::string::npos) << LogText();
    // Exactly one box, its title and its text joined by a bar. A second box for the same failure
    // would break the comparison.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Ошибка!|" + line}));

    field->AcceptMessage(Message("SaveState"));
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadBinaryFileAsNamed(path, bytes));
    EXPECT_EQ(I32At(bytes, 0), 2314);
}

// A state saved at another level than the player's (left from a level
// given up long ago, or kept whole when a later save failed) is refused
// with a line, whichever way it would move the player: the level stays the
// player's and starts afresh, and the whole file stays where it is, for the
// level's next save to write over.
TEST_F(FieldState, AStateOfAnotherLevelIsRefusedAndTheLevelStaysThePlayers)
{
    // Field levels 2, 10 and 16 are the player's levels 2, 12 and 20.
    Write("LevelMap.xml", "<Map><Level number=\"2\" levelName=\"Test\"/><Level number=\"10\" levelName=\"Test\"/>"
                          "<Level number=\"16\" levelName=\"Test\"/></Map>");
    gameInfo.Load();
    gameInfo.AddNewPlayer("Tester");
    gameInfo.setActivePlayer("Tester");
    gameInfo.setHintsEnabled(false);
    const std::string path = GameInfo::StateFilePath("Tester");
    // One state from behind the player and one from ahead, so a check that refused only one
    // direction would fail a case.
    const struct {
        int saved, player;
        const char* line;
    } cases[] = {
        {2, 12, "Сохранённый уровень не восстановлен: он сохранён на уровне 2, а игрок на уровне 12"},
        {20, 12, "Сохранённый уровень не восстановлен: он сохранён на уровне 20, а игрок на уровне 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        StartRows({"000000", "000000", "000000", "e00000"}, "", c.saved);
        field->levelScore = 345;
        field->AcceptMessage(Message("SaveState"));
        std::vector<uint8_t> written;
        ASSERT_TRUE(platform::ReadBinaryFileAsNamed(path, written));
        ASSERT_EQ(I32At(written, 15), c.saved);

        // The player is moved only after the file is written, which is what makes the two levels
        // differ. The saved info is set to 1 so that the 2 expected below must come from the
        // refused restore.
        gameInfo.setLevel(c.player);
        gameInfo.setSavedInfo(1);
        // Only text logged after this point is searched, so a line from an earlier case or from
        // the set-up cannot satisfy the check.
        const size_t logged = LogText().size();
        field->AcceptMessage(Message("LoadState"));
        EXPECT_EQ(gameInfo.getLevel(), c.player);
        EXPECT_NE(LogText().find(c.line, logged), std::string::npos) << LogText().substr(logged);
        EXPECT_EQ(field->levelScore, 0) << "the level starts afresh";
        EXPECT_EQ(gameInfo.getSavedInfo(), 2) << "no level in progress until the first press";
        std::vector<uint8_t> kept;
        ASSERT_TRUE(platform::ReadBinaryFileAsNamed(path, kept));
        EXPECT_EQ(kept, written);
        // The name is searched with its trailing dot. That finds any file made beside the state,
        // such as a .tmp- or .damaged- one, but not the state file itself.
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_EQ(entry.path().filename().string().find("Tester_state.bin."), std::string::npos)
                << entry.path();
    }
}

TEST_F(FieldState, BadFilesStopTheRestoreAndTheLevelStartsAfresh)
{
    StartPlain();
    DropControllers();
    StartController<ScoreLevi>(100, 200, field.get(), std::string("+5"), std::string("Score"), 0, 0.0f);
    const std::vector<uint8_t> good = Save();
    const size_t countAt = ControllerCountAt(4, 24);
    // Offset 4366: the header, 36 bytes of slots, the square count and 24 entries. The rows below
    // count receiver fields from here and pool fields from 79 bytes further on.
    const size_t receiverAt = kHeader + 36 + 4 + 24 * kSquareEntry;
    // Each case changes a copy of one good file in one respect, so the refusal can be put down to
    // that change.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    };
    // Overwrites four bytes in place without a bounds check; the offsets have to lie inside the
    // good file. Within the first square, kHeader + 36 + 8 is its column, after the square count
    // and the running index.
    auto put = [](std::vector<uint8_t>& b, size_t at, int32_t v) { std::memcpy(&b[at], &v, 4); };
    auto putF = [](std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(&b[at], &v, 4); };
    const Case cases[] = {
        {"a bonus level's layout", [&](std::vector<uint8_t>& b) { put(b, 0, 2315); }},
        {"a level that no longer exists", [&](std::vector<uint8_t>& b) { put(b, 15, 3); }},
        {"a controller outside the 25", [&](std::vector<uint8_t>& b) { std::memcpy(&b[countAt + 12], "Bogus", 5); }},
        {"a name longer than 255", [&](std::vector<uint8_t>& b) { put(b, countAt + 8, 300); }},
        {"no receiver", [&](std::vector<uint8_t>& b) { put(b, receiverAt + 75, 0); }},
        {"more squares than the field", [&](std::vector<uint8_t>& b) { put(b, kHeader + 36, 1000000); }},
        {"a square outside the field", [&](std::vector<uint8_t>& b) { put(b, kHeader + 36 + 8, 250); }},
        {"a used part reaching past the field", [&](std::vector<uint8_t>& b) { put(b, 90, 16777218); }},
        {"a used part starting before the field", [&](std::vector<uint8_t>& b) { put(b, 82, -5); }},
        {"a pool head outside the pool", [&](std::vector<uint8_t>& b) { put(b, receiverAt + kReceiver + 4, 4000); }},
        {"a controller count beyond the file", [&](std::vector<uint8_t>& b) { put(b, countAt, 70000); }},
        // What a hostile file held that was once restored without a word.
        {"a camera that is not a number", [&](std::vector<uint8_t>& b) { putF(b, 21, std::nanf("")); }},
        {"a camera far beyond the field", [&](std::vector<uint8_t>& b) { putF(b, 25, 1e30f); }},
        {"a focus that is infinite", [&](std::vector<uint8_t>& b) { putF(b, 58, HUGE_VALF); }},
        {"a time since the chain that is not a number", [&](std::vector<uint8_t>& b) { putF(b, 70, std::nanf("")); }},
        {"a followed square off the field", [&](std::vector<uint8_t>& b) { put(b, 29, 500000000); }},
        {"a used part 200 wide",
         [&](std::vector<uint8_t>& b) {
             // Width, start and used width are changed together so that they still agree with each
             // other: 0 + 200 fits into 200. Only the limit on the width itself is left to refuse
             // the file.
             put(b, 74, 200);
             put(b, 82, 0);
             put(b, 86, 200);
         }},
        {"a field 200 high", [&](std::vector<uint8_t>& b) { put(b, 78, 200); }},
        {"a controller count of 2^31", [&](std::vector<uint8_t>& b) { put(b, countAt, INT32_MIN); }},
        {"a controller count of 2^31 - 1", [&](std::vector<uint8_t>& b) { put(b, countAt, INT32_MAX); }},
        {"five bonus slots", [&](std::vector<uint8_t>& b) { put(b, 98, 5); }},
        {"a bonus charge that is not a number", [&](std::vector<uint8_t>& b) { putF(b, 102, std::nanf("")); }},
        {"a bonus charge above full", [&](std::vector<uint8_t>& b) { putF(b, 106, 2.0f); }},
        {"a square's pixel far off", [&](std::vector<uint8_t>& b) { putF(b, kHeader + 36 + 8 + 68, 1e30f); }},
        {"a square's bonus of kind 12", [&](std::vector<uint8_t>& b) { put(b, kHeader + 36 + 8 + 91, 12); }},
        {"a receiver's countdown that is not a number",
         [&](std::vector<uint8_t>& b) { putF(b, receiverAt + 50, std::nanf("")); }},
        {"a byte after the last controller", [](std::vector<uint8_t>& b) { b.push_back(0); }},
        {"a statistic more than the writer writes",
         [&](std::vector<uint8_t>& b) { b.insert(b.begin() + long(countAt), {0, 0, 0, 0}); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<uint8_t> bad = good;
        k.spoil(bad);
        const size_t logged = LogText().size();
        EXPECT_FALSE(Load(bad));
        EXPECT_NE(LogText().find("Сохранённый уровень не восстановлен: ", logged), std::string::npos);
        // Each case must begin without controllers, whatever the refused restore left in the
        // field.
        DropControllers();
    }
    // Through the message: the file is set aside and the level starts afresh.
    std::vector<uint8_t> bad = good;
    // From here the same bad layout number goes through the player's file and the LoadState
    // message, where a refusal has more to do than return false.
    put(bad, 0, 2315);
    const std::string path = GameInfo::StateFilePath("Tester");
    ASSERT_TRUE(platform::WriteFileAtomic(path, bad.data(), bad.size()));
    field->AcceptMessage(Message("LoadState"));
    EXPECT_FALSE(std::filesystem::exists(path));
    bool kept = false;
    for (const auto& e : std::filesystem::directory_iterator(folder_))
        kept = kept || e.path().filename().string().rfind("Tester_state.bin.damaged-", 0) == 0;
    EXPECT_TRUE(kept);
    // The 24 squares and the single MoveFieldOnStart, the controller of a level's start, show that
    // the level was really begun again.
    EXPECT_EQ(field->squares.size(), 24u);
    EXPECT_EQ(ControllersNamed("MoveFieldOnStart"), 1);
    // No file at all: a log line and the level afresh.
    DropControllers();
    // The bad file has been moved away, so this message finds nothing to load. The controllers
    // were dropped first, so that the one counted next comes from this start and not from the
    // last.
    field->AcceptMessage(Message("LoadState"));
    EXPECT_EQ(ControllersNamed("MoveFieldOnStart"), 1);
}

TEST_F(FieldState, AFileCutShortAtAnyByteIsRefused)
{
    // Six squares only, because every byte outside the pool is tried as a cut and each try is a
    // full restore.
    StartRows({"000", "e00"});
    SetChips({"232", "-32"});
    DropControllers();
    StartController<SequenceDestroyer>(Chain{{1, 1}, {2, 1}, {2, 0}}, field.get());
    StartController<LineBonus>(1, 0, 3, field.get(), 4, 5)->AddRay(1, 0, 6);
    StartController<ScoreLevi>(100, 200, field.get(), std::string("+5"), std::string("Score"), 0, 0.0f);
    const std::vector<uint8_t> good = Save();
    // Where the pool begins: 142 + 6 * 176 + 79 = 1277.
    const size_t poolAt = kHeader + 36 + 4 + field->squares.size() * kSquareEntry + kReceiver;
    // Every byte outside the pool; inside it every cut meets the same check,
    // so one cut in some thousands of bytes stands for the rest.
    for (size_t length = 0; length < good.size(); ++length) {
        // Cuts up to and including the end of the pool's 12-byte header are all tried. Past it,
        // only multiples of 10007 from the pool's start are, 21 of them. The subtraction cannot
        // wrap, because the first condition has already shown length to be greater.
        if (length > poolAt + 12 && length < poolAt + kPool && (length - poolAt) % 10007 != 0)
            continue;
        std::vector<uint8_t> cut(good.begin(), good.begin() + long(length));
        // Asserted and not merely expected: the first length that is accepted ends the test with
        // its number, instead of thousands of failures after it.
        ASSERT_FALSE(Load(cut)) << "cut at " << length;
        DropControllers();
    }
    // The uncut file still loads after all the refusals, so they came from the cutting and the
    // field is still fit for a restore.
    EXPECT_TRUE(Load(good));
    EXPECT_EQ(ControllersNamed("SequenceDestroyer"), 1);
    EXPECT_EQ(ControllersNamed("LineBonus"), 1);
    EXPECT_EQ(ControllersNamed("ScoreLevi"), 1);
}

// A record the writer wrote whole but with what the game never writes:
// each kind's loader refuses it, and the restore with it, where before the
// level came back and then crashed or hung in its first frames.
TEST_F(FieldState, EveryKindsLoaderRefusesARecordTheGameNeverWrites)
{
    // The kind is kept beside the description because the log line must name the very controller
    // whose record was refused.
    struct Case {
        const char* what;
        const char* kind;
        std::function<void(GameField*)> make;
    };
    const Chain three = {{0, 2}, {1, 2}, {2, 2}};
    const float nan = std::nanf("");
    const Case cases[] = {
        {"a camera path without points", "FieldMover",
         [](GameField* f) {
             // The controller is started with good values and spoilt afterwards through its
             // fields. Its own Save then writes a record with a correct layout, and only the
             // values are left for the loader to object to.
             FieldMover* m = StartController<FieldMover>(f, 0.6f);
             m->waypoints.clear();
         }},
        {"a blend more than the path's points", "FieldMover",
         [](GameField* f) { StartController<FieldMover>(f, 0.6f)->blends.push_back(0.5f); }},
        {"a move hint without squares", "ShowMaybeMove",
         [](GameField* f) { StartController<ShowMaybeMove>(Chain(), f); }},
        {"a move hint over a hole", "ShowMaybeMove",
         [](GameField* f) { StartController<ShowMaybeMove>(Chain{{150, 150}}, f); }},
        {"a move hint that never fades in", "ShowMaybeMove",
         [&](GameField* f) { StartController<ShowMaybeMove>(three, f)->fade = 0; }},
        {"squares still to go that are not the chain's end", "SequenceDestroyer",
         [&](GameField* f) { StartController<SequenceDestroyer>(three, f)->remaining = {{4, 0}}; }},
        {"a chain longer than the level", "SequenceDestroyer",
         [&](GameField* f) { StartController<SequenceDestroyer>(Chain(30, FieldCell(0, 0)), f); }},
        {"a chip of kind 99", "ChipRemover",
         [](GameField* f) {
             StartController<ChipRemover>(44.0f, 88.0f, 0.0f, 3, f, 0.2f, std::string("Remove"), 0.5f)->chipKind = 99;
         }},
        {"a debris chip thrown as a chip", "ChipExplodeRemover",
         [](GameField* f) {
             // The debris kind is valid for some chips but not for one thrown by this controller,
             // so a plain range check on the chip's kind would let it through.
             StartController<ChipExplodeRemover>(1, 1, 44.0f, 44.0f, 0.0f, 2, 3.0f, 4.0f, f)->chipKind = kDebrisChip;
         }},
        {"a rate of 0", "DelaySquareDestroyer",
         [](GameField* f) { StartController<DelaySquareDestroyer>(0.3f, 2, 2, f)->speed = 0; }},
        {"an infinite progress", "DelayDestroySquare",
         [](GameField* f) { StartController<DelayDestroySquare>(4, 2, 0.5f, f)->progress = HUGE_VALF; }},
        {"a piece's fade beyond a byte", "PiecesFly",
         [](GameField* f) {
             StartController<PiecesFly>(44.0f, 44.0f, 0.0f, nullptr, Color(10, 20, 30, 255), f)->pieces[3].fade = 1e9f;
         }},
        {"a spark far off", "Iskra", [](GameField* f) { StartController<Iskra>(100, 120, f)->x = 1e30f; }},
        {"a ray's picture past its atlas", "LineBonus",
         [](GameField* f) {
             LineBonus* b = StartController<LineBonus>(2, 1, 3, f, 4, 5);
             // A ray has to exist before its picture can be spoilt. The other fields of the ray
             // stay as AddRay made them.
             b->AddRay(1, 0, 6);
             b->rays[0].cell = INT_MAX;
         }},
        {"a ray two squares a step", "LineBonus",
         [](GameField* f) {
             LineBonus* b = StartController<LineBonus>(2, 1, 3, f, 4, 5);
             b->AddRay(1, 0, 6);
             b->rays[0].dx = 2;
         }},
        {"a bonus fired over a hole", "LineBonus",
         [](GameField* f) { StartController<LineBonus>(2, 1, 3, f, 4, 5)->column = 150; }},
        {"a charge that is not a number", "IBonusAdding",
         [&](GameField* f) { StartController<IBonusAdding>(0.2f, 0.6f, 1, f)->from = nan; }},
        {"a swap by a point far off the screen", "SwapChip",
         [](GameField* f) { StartController<SwapChip>(1, 1, 2, 1, 0.5f, 1.5f, f, true, 420, 330)->viaX = INT_MAX; }},
        {"an overlay alpha beyond a byte", "ReshuffleChipNew",
         [](GameField* f) { StartController<ReshuffleChipNew>(3, 1, 2, f, 0.1f)->overlayAlpha = 100000; }},
        {"an exchange with a hole", "ReshuffleChip",
         [](GameField* f) {
             ReshuffleChip* c = new ReshuffleChip(f);
             c->column1 = 1, c->row1 = 0, c->column2 = 150, c->row2 = 2;
             c->speed = 0.57f;
             AddController(c);
         }},
        {"a text at the end of the integers", "StartText",
         [](GameField* f) { StartController<StartText>(INT_MAX, 300, f); }},
        {"a score at the end of the integers", "ScoreLevi",
         [](GameField* f) {
             StartController<ScoreLevi>(INT_MIN + 1, 200, f, std::string("+15"), std::string("Score"), 1, 0.0f);
         }},
        {"a delayed restore of the level", "DelaySendMessage",
         [](GameField* f) {
             // A delayed LoadState would have the restored level start another restore while it
             // plays. PlayStartSound with the same layer and object is accepted in
             // EveryKindRestoresToTheSameRecord, so it is the message that is refused here.
             StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                               std::string("LoadState"), 4.2f, f);
         }},
        {"a delayed message to another screen", "DelaySendMessage",
         [](GameField* f) {
             // Here the message is one that is accepted elsewhere, and only the layer and the
             // object it is sent to are wrong.
             StartController<DelaySendMessage>(std::string("MenuLayer"), std::string("Menu"),
                                               std::string("PlayStartSound"), 4.2f, f);
         }},
        {"a volume peak that is infinite", "MusicVolumeController",
         [](GameField* f) {
             StartController<MusicVolumeController>(std::string("Track"), 2.0f, HUGE_VALF, 0.3f, f);
         }},
        {"a banner running backwards", "ShowTimeUp", [](GameField* f) { StartController<ShowTimeUp>(f)->speed = -1; }},
        {"a banner that is not a number", "ShowNoMovesReshuffle",
         [&](GameField* f) { StartController<ShowNoMovesReshuffle>(f)->progress = nan; }},
        {"a word of variant 7", "ShowLongChainText",
         [](GameField* f) { StartController<ShowLongChainText>(f, 200.0f, 150.0f, 1, 0.0f)->variant = 7; }},
        {"a tip that is not a number", "ShowToolInfoText",
         [&](GameField* f) { StartController<ShowToolInfoText>(f, std::string("ToolInfo"))->progress = nan; }},
        {"a start flight that never ends", "MoveFieldOnStart",
         [](GameField* f) { StartController<MoveFieldOnStart>(f)->speed = 0; }},
        {"a slot lighter of slot 4", "BonusChipLighter",
         [](GameField* f) { StartController<BonusChipLighter>(3, f)->slot = 4; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        StartPlain();
        SetChips({"232323", "323232", "232323", "-32323"});
        DropControllers();
        k.make(field.get());
        // With a single controller in the file, the refusal can come from no other record. No
        // frame is run between making it and saving it, so the spoilt values are written but never
        // played.
        ASSERT_EQ(field->controllers.size(), 1u);
        const std::vector<uint8_t> file = Save();
        DropControllers();
        const size_t logged = LogText().size();
        EXPECT_FALSE(Load(file));
        EXPECT_NE(LogText().find(std::string("запись контроллера ") + k.kind + " испорчена", logged), std::string::npos);
        // A refused record must not leave a half-restored controller behind in the field.
        EXPECT_TRUE(field->controllers.empty());
        DropControllers();
    }
}

// A level runs at most so many controllers at once: a few per square and
// its own (640 for the 24 squares here). A file that holds that many
// restores; one more, or 200,000, is refused before any is made.
TEST_F(FieldState, TheControllerCountIsBoundedByWhatTheLevelCanRun)
{
    StartPlain();
    DropControllers();
    // The file of a level without controllers ends with a four-byte count of 0, which makes it a
    // base to which any number of entries can be added.
    const std::vector<uint8_t> none = Save();
    const size_t countAt = ControllerCountAt(4, 24);
    ASSERT_EQ(none.size(), countAt + 4);
    // Builds a file by hand: everything before the count, a new count, then that many small
    // entries. Starting hundreds of thousands of real controllers would be slow, and the field
    // would never run so many.
    auto withDelays = [&](int32_t count, bool lastDamaged) {
        BinaryWriter out;
        for (int32_t i = 0; i < count; ++i) {
            // The index goes on from the 24 squares, as the writer's own numbering does.
            out.I32(24 + i);
            WriteString(out, "DelaySquareDestroyer");
            out.F32(0.0f);
            // The entry's second number is the rate. In the damaged variant the last entry alone
            // has one that is not a number, so the loader finds it only after reading all the
            // others.
            out.F32(i + 1 == count && lastDamaged ? std::nanf("") : 1.0f);
        }
        std::vector<uint8_t> file(none.begin(), none.begin() + long(countAt));
        BinaryWriter c;
        c.I32(count);
        file.insert(file.end(), c.Bytes().begin(), c.Bytes().end());
        file.insert(file.end(), out.Bytes().begin(), out.Bytes().end());
        return file;
    };
    // Exactly the limit has to pass, so a comparison that is off by one fails either here or in
    // the case of 641.
    ASSERT_TRUE(Load(withDelays(640, false)));
    EXPECT_EQ(ControllersNamed("DelaySquareDestroyer"), 640);
    DropControllers();
    struct Case {
        const char* what;
        int32_t count;
        bool lastDamaged;
        const char* logged;
    };
    // With 640 entries the damaged last record is reported, which proves that they are read. With
    // 200,000 and the same damage the count is reported instead, which proves that it is checked
    // before the records.
    const Case cases[] = {
        {"the most, the last damaged", 640, true, "запись контроллера DelaySquareDestroyer испорчена"},
        {"one more than the most", 641, false, "неверное число контроллеров: 641, уровень запускает не больше 640"},
        {"200,000, the last damaged", 200000, true,
         "неверное число контроллеров: 200000, уровень запускает не больше 640"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const size_t logged = LogText().size();
        EXPECT_FALSE(Load(withDelays(k.count, k.lastDamaged)));
        EXPECT_NE(LogText().find(k.logged, logged), std::string::npos);
        // Holds for the damaged 640 as well: the 639 good entries before the last must not stay in
        // the field.
        EXPECT_TRUE(field->controllers.empty());
        DropControllers();
    }
}

}  // namespace
