// The level in progress saved and continued: the field's saved-state layout
// (little-endian, beginning with the word 2314), written whole into memory
// and handed to an atomic write, and read back with every count, index and
// name checked against its table, so that a damaged file stops the restore
// and the level starts afresh.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/Controller.h"
#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/BonusControllers.h"
#include "field/rules/FieldController.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/TextControllers.h"
#include "field/rules/ViewControllers.h"
#include "foundation/BinaryFields.h"
#include "foundation/Log.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "progress/GameInfo.h"

namespace {

constexpr int32_t kStateWord = 2314;
constexpr int kSquareRecord = 172;
constexpr int kReceiverRecord = 79;
constexpr int kCellRecord = 50;
// The saved counts of one square and of one quadrant (5 x 5 sub-cells).
constexpr int32_t kFullSquareCount = 100;
constexpr int32_t kFullQuadrantCount = 25;
// The bonus panel has at most four slots.
constexpr int32_t kMostBonusSlots = 4;
// The camera looks at the field from at most a screen or two beyond its
// edges; every other position of the file is a pixel of the field.
constexpr float kCameraMargin = 2000.0f;
constexpr float kMostPixel = 1.0e6f;
// The controllers a level can run at once: a few for each square (a chip
// removed, its earth, ice or stone flying off, its energy, a reshuffle)
// and the level's own texts, camera, bonuses and sounds.
constexpr int32_t kControllersPerSquare = 16;
constexpr int32_t kControllersOfTheLevel = 256;

// One pass over a record's fields serves both directions: Out writes them,
// In reads them and answers false once the bytes run out.
struct Out {
    BinaryWriter& w;
    bool I32(const int32_t& v) { w.I32(v); return true; }
    bool U8(const uint8_t& v) { w.U8(v); return true; }
    bool F32(const float& v) { w.F32(v); return true; }
};

// The game never writes a NaN or an infinity: such a number stops the read.
struct In {
    BinaryReader& r;
    bool I32(int32_t& v) { return r.I32(v); }
    bool U8(uint8_t& v) { return r.U8(v); }
    bool F32(float& v) { return r.F32(v) && std::isfinite(v); }
};

template <class Io, class S>
bool SquareFields(Io& io, S& s)
{
    bool ok = io.I32(s.column) && io.I32(s.row) && io.I32(s.earthLevel) && io.I32(s.ice) && io.U8(s.tag) &&
              io.U8(s.startsWithDebris) && io.U8(s.stone) && io.U8(s.energyFull);
    for (int q = 0; q < 4 && ok; ++q)
        ok = io.U8(s.quadrantFull[q]);
    ok = ok && io.I32(s.energyCount);
    for (int q = 0; q < 4 && ok; ++q)
        ok = io.I32(s.quadrantCount[q]);
    ok = ok && io.F32(s.energyFill);
    for (int q = 0; q < 4 && ok; ++q)
        ok = io.F32(s.quadrantFill[q]);
    for (int q = 0; q < 4 && ok; ++q)
        ok = io.U8(s.entryOpen[q]);
    return ok && io.F32(s.pixelX) && io.F32(s.pixelY) && io.F32(s.pixelZ) && io.U8(s.earthClearing) &&
           io.F32(s.earthClearProgress) && io.F32(s.earthClearRate) && io.U8(s.earthClearDone) && io.U8(s.fixed) &&
           io.I32(s.bonusKind) && io.I32(s.bonusValue) && io.F32(s.rayPhase) && io.F32(s.raySpeed) &&
           io.U8(s.flashOn) && io.F32(s.flashProgress) && io.I32(s.chipKind) && io.F32(s.fallOffsetX) &&
           io.F32(s.fallOffsetY) && io.F32(s.fallOffsetZ) && io.F32(s.wobbleX) && io.F32(s.wobbleY) &&
           io.F32(s.alphaValue) && io.I32(s.alpha) && io.I32(s.targetAlpha) && io.U8(s.falling) &&
           io.F32(s.fallDelay) && io.U8(s.fallBlocked) && io.F32(s.fallSpeed) && io.F32(s.fallAcceleration) &&
           io.F32(s.iceBreakProgress) && io.F32(s.iceBreakRate) && io.U8(s.iceBreaking) && io.U8(s.iceBreakDone);
}

template <class Io, class R>
bool ReceiverFields(Io& io, R& r)
{
    bool ok = io.U8(r.allFull) && io.F32(r.glowPhase) && io.I32(r.cameraSens) && io.I32(r.height) && io.I32(r.x) &&
              io.F32(r.time) && io.I32(r.y);
    for (int i = 0; i < 25 && ok; ++i)
        ok = io.U8(r.map[i]);
    return ok && io.F32(r.countdown) && io.U8(r.countdownRunning) && io.F32(r.texLeft) && io.F32(r.texRight) &&
           io.I32(r.v) && io.F32(r.texBottom) && io.F32(r.texTop) && io.I32(r.width);
}

// The cell's own fields after its square's column and row.
template <class Io, class C>
bool CellFields(Io& io, C& c)
{
    return io.I32(c.subX) && io.I32(c.subY) && io.F32(c.value) && io.F32(c.size) && io.F32(c.baseSize) &&
           io.F32(c.phase) && io.U8(c.counted) && io.F32(c.pixelX) && io.F32(c.pixelY) && io.F32(c.pixelZ) &&
           io.I32(c.poolIndex) && io.U8(c.live);
}

// The positions of a square are pixels of the field.
bool SquareInPlace(const Square& s)
{
    for (float v : {s.pixelX, s.pixelY, s.pixelZ, s.fallOffsetX, s.fallOffsetY, s.fallOffsetZ, s.wobbleX, s.wobbleY})
        if (std::fabs(v) > kMostPixel)
            return false;
    return s.bonusKind >= -1 && s.bonusKind <= 7 && s.earthLevel >= 0 && s.ice >= 0;
}

const char* const kChainStatistics[] = {"NumberOfChain3", "NumberOfChain4", "NumberOfChain5", "NumberOfChain6",
                                        "NumberOfChain7", "NumberOfChain8", "NumberOfChain9", "NumberOfChain10",
                                        "NumberOfChain11", "NumberOfChain12"};

int StatisticValue(const std::map<std::string, std::string>& statistics, const std::string& name)
{
    const auto it = statistics.find(name);
    return it == statistics.end() ? 0 : StringToInt(it->second);
}

// The receiver's effect by the style's element (the level reader's books 3, 2, 0, 1).
const char* const kStyleElements[4] = {"Water", "Air", "Ground", "Fire"};

bool Fail(const std::string& why)
{
    LogError("Сохранённый уровень не восстановлен: " + why);
    return false;
}

}  // namespace

bool GameField::SaveState(BinaryWriter& out) const
{
    // In the editor nothing is written, so the player's saved level stays.
    if (editorMode)
        return false;
    Out o{out};
    out.I32(kStateWord);
    out.U8(levelOver);
    out.I32(longestChain);
    out.I32(levelScore);
    out.U8(searchPending);
    out.U8(startMoveRunning);
    out.I32(gameInfo.getLevel());
    out.U8(levelComplete);
    out.U8(playStarted);
    out.F32(cameraX);
    out.F32(cameraY);
    out.I32(followedSquare.column);
    out.I32(followedSquare.row);
    out.I32(frontSquare.column);
    out.I32(frontSquare.row);
    out.U8(moverRunning);
    for (float v : {cameraTargetX, cameraTargetY, frontDistance, smoothedX, smoothedY, 0.0f})
        out.F32(v);
    out.F32(timeSinceChain);
    out.I32(width);
    out.I32(height);
    out.I32(usedColumnFirst);
    out.I32(usedColumnEnd);
    out.I32(usedRowEnd);
    out.I32(usedRowFirst);
    out.I32(int32_t(bonusSlots.size()));
    for (const BonusSlot& slot : bonusSlots) {
        out.F32(slot.shownCharge);
        out.F32(slot.charge);
        out.U8(slot.full);
    }
    out.I32(int32_t(squares.size()));
    int32_t index = 0;
    for (const Square& s : squares) {
        out.I32(index++);
        SquareFields(o, s);
    }
    // Only the last receiver is kept; a level without one writes an empty record.
    const EnergyReceiver none;
    ReceiverFields(o, receivers.empty() ? none : receivers.back());
    out.I32(energyLiveCount);
    out.I32(energyTakeHead);
    out.I32(energyReturnHead);
    for (int i = 0; i < kEnergyPoolSize; ++i) {
        const EnergyCell& c = energyCells[size_t(i)];
        const bool placed = c.live && c.square && IsSquare(c.square);
        out.I32(placed ? c.square->column : 0);
        out.I32(placed ? c.square->row : 0);
        CellFields(o, c);
        out.I32(energyFreeRing[size_t(i)]);
    }
    out.I32(StatisticValue(statistics, "NumTrys"));
    out.I32(StatisticValue(statistics, "NumRestart"));
    for (const char* name : kChainStatistics)
        out.I32(StatisticValue(statistics, name));
    out.I32(StatisticValue(statistics, "TotalSquares"));
    out.I32(int32_t(controllers.size()));
    for (const FieldController* c : controllers) {
        out.I32(index++);
        WriteString(out, c->name);
        c->Save(out);
    }
    return true;
}

FieldController* GameField::MakeRestoredController(const std::string& name)
{
    if (name == "SequenceDestroyer") return new SequenceDestroyer(this);
    if (name == "FieldMover") return new FieldMover(this);
    if (name == "ChipRemover") return new ChipRemover(this);
    if (name == "ChipExplodeRemover") return new ChipExplodeRemover(this);
    if (name == "PiecesFly") return new PiecesFly(this);
    if (name == "ChipPiecesFly") return new ChipPiecesFly(this);
    if (name == "LineBonus") return new LineBonus(this);
    if (name == "MoveFieldOnStart") return new MoveFieldOnStart(this);
    if (name == "ReshuffleChip") return new ReshuffleChip(this);
    if (name == "ReshuffleChipNew") return new ReshuffleChipNew(this);
    if (name == "IBonusAdding") return new IBonusAdding(this);
    if (name == "SwapChip") return new SwapChip(this);
    if (name == "DelaySquareDestroyer") return new DelaySquareDestroyer(this);
    if (name == "Iskra") return new Iskra(this);
    if (name == "StartText") return new StartText(this);
    if (name == "DelayDestroySquare") return new DelayDestroySquare(this);
    if (name == "DelaySendMessage") return new DelaySendMessage(this);
    if (name == "ScoreLevi") return new ScoreLevi(this);
    if (name == "BonusChipLighter") return new BonusChipLighter(this);
    if (name == "ShowMaybeMove") return new ShowMaybeMove(this);
    if (name == "MusicVolumeController") return new MusicVolumeController(this);
    if (name == "ShowTimeUp") return new ShowTimeUp(this);
    if (name == "ShowNoMovesReshuffle") return new ShowNoMovesReshuffle(this);
    if (name == "ShowLongChainText") return new ShowLongChainText(this);
    if (name == "ShowToolInfoText") return new ShowToolInfoText(this);
    return nullptr;
}

bool GameField::LoadState(BinaryReader& in, bool* otherLevel)
{
    In io{in};
    gameInfo.StartEnergyTrack();
    ResetLevelStatistics();
    // Every controller of the field goes, not only the nine a restart ends:
    // the file holds the ones that ran, and a banner or score left from
    // before would run twice.
    while (!controllers.empty()) {
        FieldController* c = controllers.back();
        kernel.RemoveController(c);
        delete c;
    }
    moverRunning = false;
    startMoveRunning = false;

    int32_t word = 0, savedLevel = 0;
    uint8_t endChecked = 0, pending = 0, starting = 0;
    int32_t chainLongest = 0, score = 0;
    if (!in.I32(word) || word != kStateWord)
        return Fail("не то начало файла");
    if (!in.U8(endChecked) || !in.I32(chainLongest) || !in.I32(score) || !in.U8(pending) || !in.U8(starting) ||
        !in.I32(savedLevel) || savedLevel < 0)
        return Fail("файл обрывается в заголовке");
    // The player's progress is never taken from the file: one saved at
    // another level (left behind by a level given up, or kept whole when a
    // later save failed) would move the player back or ahead.
    if (savedLevel != gameInfo.getLevel()) {
        if (otherLevel)
            *otherLevel = true;
        return Fail("он сохранён на уровне " + IntToString(savedLevel) + ", а игрок на уровне " +
                    IntToString(gameInfo.getLevel()));
    }
    const std::string name = gameInfo.GetLevelName(savedLevel - savedLevel / 5);
    squareGrid.fill(&sentinel);
    if (name.empty() || !LoadLevel(name))
        return Fail("нет уровня номер " + IntToString(savedLevel));
    ResetLevelUi();
    // No level start follows to bring the debris tip: the fairy is not held for it.
    debrisTipWaiting = false;
    levelOver = endChecked != 0;
    longestChain = chainLongest;
    levelScore = score;
    searchPending = pending != 0;

    uint8_t complete = 0, started = 0, moving = 0;
    float focus[6] = {};
    int32_t w = 0, h = 0;
    FieldCell target, previous;
    float camera[2] = {}, sinceChain = 0;
    if (!in.U8(complete) || !in.U8(started) || !io.F32(camera[0]) || !io.F32(camera[1]) ||
        !in.I32(target.column) || !in.I32(target.row) || !in.I32(previous.column) || !in.I32(previous.row) ||
        !in.U8(moving))
        return Fail("файл обрывается в камере или в ней не число");
    for (float& v : focus)
        if (!io.F32(v))
            return Fail("файл обрывается в камере или в ней не число");
    if (!io.F32(sinceChain) || !in.I32(w) || !in.I32(h) || !in.I32(usedColumnFirst) ||
        !in.I32(usedColumnEnd) || !in.I32(usedRowEnd) || !in.I32(usedRowFirst))
        return Fail("файл обрывается в размерах поля или время не число");
    // The file was written from this level: its field has the level's size.
    if (w != width || h != height)
        return Fail("размер поля " + IntToString(w) + " x " + IntToString(h) + " не размер уровня " +
                    IntToString(width) + " x " + IntToString(height));
    // Every point the camera goes to or follows lies over the field.
    auto overColumns = [w](float x) { return x >= -kCameraMargin && x <= float(w * 44) + kCameraMargin; };
    auto overRows = [h](float y) { return y >= -kCameraMargin && y <= float(h * 44) + kCameraMargin; };
    if (!overColumns(camera[0]) || !overRows(camera[1]) || !overColumns(focus[0]) || !overRows(focus[1]) ||
        !overColumns(focus[3]) || !overRows(focus[4]) || std::fabs(focus[2]) > kMostPixel)
        return Fail("камера вне поля");
    auto onField = [w, h](const FieldCell& c) { return c.column >= 0 && c.row >= 0 && c.column < w && c.row < h; };
    if (!onField(target) || !onField(previous))
        return Fail("камера следит за клеткой вне поля");
    cameraX = camera[0];
    cameraY = camera[1];
    timeSinceChain = sinceChain;
    // The used part sizes the overview map: never past the field (a field
    // without squares has its first used line after its last, as computed).
    auto within = [](int32_t v, int32_t size) { return v >= 0 && v <= size; };
    if (!within(usedColumnFirst, w) || !within(usedColumnEnd, w) || !within(usedRowFirst, h) ||
        !within(usedRowEnd, h))
        return Fail("занятая часть поля вне поля");
    levelComplete = complete != 0;
    followedSquare = target;
    frontSquare = previous;
    cameraTargetX = focus[0];
    cameraTargetY = focus[1];
    frontDistance = focus[2];
    smoothedX = focus[3];
    smoothedY = focus[4];
    width = w;
    height = h;
    // The restored level waits for the player's first press.
    playStarted = false;
    (void)started;
    (void)moving;

    LoadPanelPositions();
    int32_t slotCount = 0;
    if (!in.I32(slotCount) || slotCount < 0 || slotCount > kMostBonusSlots || !in.Holds(uint64_t(slotCount), 9))
        return Fail("неверное число ячеек бонусов");
    for (int32_t i = 0; i < slotCount; ++i) {
        BonusSlot read;
        if (!io.F32(read.shownCharge) || !io.F32(read.charge) || !in.U8(read.full))
            return Fail("файл обрывается в бонусах или заряд не число");
        // A charge runs from empty (0) to full (1).
        if (read.shownCharge < 0 || read.shownCharge > 1 || read.charge < 0 || read.charge > 1)
            return Fail("заряд бонуса вне 0..1");
        // Slots this panel does not have (a file of another mode) are passed over.
        if (size_t(i) < bonusSlots.size()) {
            bonusSlots[size_t(i)].shownCharge = read.shownCharge;
            bonusSlots[size_t(i)].charge = read.charge;
            bonusSlots[size_t(i)].full = read.full;
        }
    }

    int32_t squareCount = 0;
    if (!in.I32(squareCount) || squareCount < 0 || squareCount > w * h ||
        !in.Holds(uint64_t(squareCount), 4 + kSquareRecord))
        return Fail("неверное число клеток");
    // Every grid cell points at the sentinel until its restored square comes.
    squareGrid.fill(&sentinel);
    squares.assign(size_t(squareCount), Square());
    for (Square& s : squares) {
        int32_t ignored = 0;
        if (!in.I32(ignored) || !SquareFields(io, s))
            return Fail("неверное число в клетке");
        if (!SquareInPlace(s))
            return Fail("клетка " + IntToString(s.column) + ", " + IntToString(s.row) + " не на своём месте");
        if (s.column < 0 || s.row < 0 || s.column >= w || s.row >= h)
            return Fail("клетка вне поля");
        if (s.chipKind < kNoChip || s.chipKind > kIcePieceChip)
            return Fail("неизвестная фишка " + IntToString(s.chipKind));
        Square*& cell = squareGrid[size_t(GridIndex(s.column, s.row))];
        if (cell != &sentinel)
            return Fail("две клетки на одном месте");
        cell = &s;
        // The saved counts stand, at most a full square and full quadrants:
        // a partly filled quadrant keeps its cells, so it can still fill.
        s.energyCount = std::min(kFullSquareCount, std::max(0, s.energyCount));
        for (int32_t& q : s.quadrantCount)
            q = std::min(kFullQuadrantCount, std::max(0, q));
        s.UpdateAtlas();
    }
    BuildBorderTiles();

    EnergyReceiver receiver;
    if (!ReceiverFields(io, receiver))
        return Fail("файл обрывается в приёмнике");
    if (receiver.width < 1 || receiver.height < 1 || receiver.width > 5 || receiver.height > 5 || receiver.x < 0 ||
        receiver.y < 0 || receiver.x + receiver.width > w || receiver.y + receiver.height > h)
        return Fail("нет приёмника на поле");
    receiver.effect = receiver.effects->AddEffect(std::string("ReceiverEffect") +
                                                  kStyleElements[std::min(3, std::max(0, styleIndex) / 4)]);
    if (receiver.effect) {
        receiver.effect->SetPosition(0, 0);
        receiver.effect->Start();
    }
    receivers.clear();
    receivers.push_back(std::move(receiver));
    ResetEnergy(true);
    BuildReceiverDistanceMaps();
    ChooseEnergyColors();
    BuildMap();

    int32_t live = 0, take = 0, back = 0;
    if (!in.I32(live) || !in.I32(take) || !in.I32(back) || live < 0 || live > kEnergyPoolSize || take < 0 ||
        take >= kEnergyPoolSize || back < 0 || back >= kEnergyPoolSize ||
        !in.Holds(kEnergyPoolSize, kCellRecord + 4))
        return Fail("неверный запас энергии");
    int32_t liveFound = 0;
    for (int i = 0; i < kEnergyPoolSize; ++i) {
        EnergyCell& c = energyCells[size_t(i)];
        int32_t column = 0, row = 0, ring = 0;
        if (!in.I32(column) || !in.I32(row) || !CellFields(io, c) || !in.I32(ring))
            return Fail("неверное число в клетке энергии");
        if (ring < 0 || ring >= kEnergyPoolSize)
            return Fail("неверное кольцо энергии");
        energyFreeRing[size_t(i)] = ring;
        c.poolIndex = i;
        c.square = nullptr;
        if (!c.live)
            continue;
        // A live cell lies inside its own square, one cell to a sub-cell
        // (the source's first cell may sit on earth).
        if (!HasSquare(column, row) || c.subX < 0 || c.subY < 0 || c.subX / 10 != column || c.subY / 10 != row)
            return Fail("клетка энергии вне своей клетки поля");
        const EnergyCell* there = EnergyAt(c.subX, c.subY);
        if (there && there != &blockedCell)
            return Fail("две клетки энергии на одном месте");
        c.square = At(column, row);
        SetEnergyAt(c.subX, c.subY, &c);
        ++liveFound;
    }
    if (liveFound != live)
        return Fail("число живых клеток энергии не сходится");
    energyLiveCount = live;
    energyTakeHead = take;
    energyReturnHead = back;

    int32_t value = 0;
    if (!in.I32(value))
        return Fail("файл обрывается в статистике");
    statistics["NumTrys"] = IntToString(value);
    if (!in.I32(value))
        return Fail("файл обрывается в статистике");
    statistics["NumRestart"] = IntToString(value);
    for (const char* stat : kChainStatistics) {
        if (!in.I32(value))
            return Fail("файл обрывается в статистике");
        statistics[stat] = IntToString(value);
    }
    if (!in.I32(value))
        return Fail("файл обрывается в статистике");
    statistics["TotalSquares"] = IntToString(value);

    // An entry is at least its index, its name's length, a name and a record.
    const int32_t mostControllers =
        kControllersOfTheLevel + kControllersPerSquare * int32_t(std::min<size_t>(squares.size(), 1u << 20));
    int32_t count = 0;
    if (!in.I32(count))
        return Fail("файл обрывается перед контроллерами");
    if (count < 0 || count > mostControllers)
        return Fail("неверное число контроллеров: " + IntToString(count) + ", уровень запускает не больше " +
                    IntToString(mostControllers));
    if (!in.Holds(uint64_t(count), 17))
        return Fail("контроллеров больше, чем в файле");
    std::vector<FieldController*> restored;
    auto drop = [&restored]() {
        for (FieldController* c : restored)
            delete c;
        return false;
    };
    for (int32_t i = 0; i < count; ++i) {
        int32_t ignored = 0;
        std::string kind;
        if (!in.I32(ignored) || !ReadCountedString(in, kind, 255))
            return drop() || Fail("файл обрывается в контроллерах");
        FieldController* c = MakeRestoredController(kind);
        if (!c)
            return drop() || Fail("неизвестный контроллер " + kind);
        restored.push_back(c);
        if (!c->Load(in))
            return drop() || Fail("запись контроллера " + kind + " испорчена");
    }
    // The file ends with the last controller: anything after it is not the game's.
    if (in.Left() != 0)
        return drop() || Fail("лишние байты в конце файла: " + IntToString(int(std::min<size_t>(in.Left(), 1u << 30))));
    for (FieldController* c : restored)
        AddController(c);

    FindPossibleChains();
    arrowAlpha = 1.0f;
    arrowDirection = 1.0f;
    // The level start put the arrow off screen; it is placed at the next
    // update, as at the end of a start movement, not only once the view
    // scrolls.
    arrowMoving = true;
    return true;
}

void GameField::SaveStateToPlayerFile()
{
    BinaryWriter out;
    if (!SaveState(out)) {
        gameLog.Write("editor: the saved level is not written");
        return;
    }
    gameInfo.WriteSavedStateFile(out.Bytes());
}

bool GameField::SaveStateToFile(const std::string& path)
{
    BinaryWriter out;
    if (!SaveState(out))
        return false;
    if (platform::WriteFileAtomic(path, out.Bytes().data(), out.Bytes().size()))
        return true;
    LogError("Could not write " + path);
    return false;
}

void GameField::LoadStateFromPlayerFile()
{
    std::vector<uint8_t> bytes;
    if (!gameInfo.ReadSavedStateFile(bytes)) {
        LogError("Нет сохранённого уровня игрока: уровень начат заново");
        StartLevel();
        return;
    }
    BinaryReader in(bytes);
    bool otherLevel = false;
    if (LoadState(in, &otherLevel))
        return;
    // A whole file of another level stays where it is: the level's next save
    // writes over it.
    if (!otherLevel)
        gameInfo.SetSavedStateFileAside();
    KillFieldControllers();
    StartLevel();
}
