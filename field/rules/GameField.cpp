/*
 * Sets up and tears down the playing field, and answers the questions about squares, visible areas
 * and camera that its rules and drawing rest on. Construction points the whole grid at one shared
 * sentinel, then reads the tables and textures; destruction ends the controllers first, because
 * they work on the field. Cell lookups go through a grid with a margin of one around the field, so
 * a neighbour can be asked for without a null test. The remaining steps are small ones for the
 * frame, such as the rolling score, the help cycle and the editor's scrolling.
 */
#include "field/rules/GameField.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/Controller.h"
#include "engine/Input.h"
#include "engine/TypeRegistry.h"
#include "fairy/Faerie.h"
#include "field/rules/FieldController.h"
#include "field/rules/EditorWidgets.h"
#include "field/view/RyushkaSelect.h"
#include "foundation/LoadObserver.h"
#include "foundation/Log.h"
#include "foundation/ResourceManager.h"
#include "foundation/Texture.h"
#include "foundation/XmlFile.h"
#include "platform/Random.h"
#include "progress/GameInfo.h"

GameField* gameField = nullptr;

// ---------------------------------------------------------------------------
// Construction and teardown

GameField::GameField(const std::string& name_, const TiXmlElement* element)
    : Widget(name_, Rect(0, 0, kScreenWidth, kScreenHeight))
{
    fixed = true;
    hoverCursor = false;
    // The sentinel fills grid cells that have no square. Being fixed, it is refused by IsChoosable
    // like a square that cannot be picked.
    sentinel.fixed = 1;
    sentinel.earthLevel = 0;
    blockedCellSquare = Square(-1, -1);
    squareGrid.fill(&sentinel);
    arrowGrid.fill(0);
    // -1 means no distance is known; SquarePass passes over such squares when it looks for the
    // energy front.
    receiverDistance.assign(size_t(kGridSize) * kGridSize, -1.0f);
    pathDistance.assign(size_t(kGridSize) * kGridSize, -1.0f);
    // Room taken ahead so that play seldom has to allocate; these sizes are not limits.
    bonusQueue_.reserve(64);
    deferredBonuses.reserve(256);
    controllers.reserve(256);
    targetHistory.reserve(12);
    pendingEnergy.reserve(1024);
    chain.reserve(64);
    for (int k = 0; k < kChipKindLimit; ++k)
        bonusOfChipKind[k] = -1;

    if (element) {
        XmlReadString(element, "levelCompleteFont", levelCompleteFont);
        hasLevelNameScale = ReadFloatAttribute(element, "levelNameScale", levelNameScale);
    }
    helpAppearCurve.addKey(0);
    helpAppearCurve.addKey(1);
    helpAppearCurve.addKey(1);
    helpAppearCurve.CalculateGradient(false);

    {
        // Read now so that a damaged file is named in the log when the field
        // is made; of the levels only the one in play is kept, once loaded.
        TiXmlDocument whole;
        LoadXmlFile(whole, "level.xml");
    }
    longChain1 = gameInfo.getIntSetting("LongChain1");
    longChain2 = gameInfo.getIntSetting("LongChain2");
    longChain3 = gameInfo.getIntSetting("LongChain3");

    LoadFieldTextures();
    LoadChipTextures();
    LoadFieldStyles();
    // Set before the remaining loading steps, so code they call can already reach the field
    // through the global pointer.
    gameField = this;
    LoadChipColors();
    LoadPanelPositions();
    {
        TiXmlDocument scope;
        if (LoadXmlFile(scope, "scope.xml"))
            ReadBorderSituations(scope, borderSituations);
        else
            ReadBorderSituations(TiXmlDocument(), borderSituations);
        TiXmlDocument settings;
        if (LoadXmlFile(settings, "FieldSettings.xml"))
            ReadFieldSettings(settings, energySettings);
    }
    LoadEnergyFrames();
    ChooseEnergyColors();
    blockedCell.Place(&blockedCellSquare, 0, 0, *this);
    blockedCell.value = 0;
    energyFront = 0;
    BuildEarthPieces();
    ResetEnergyPool();
    CreateEndScene();
}

GameField::~GameField()
{
    // The controllers work on this field: they go with it instead of
    // running on in the manager against a field that is gone.
    while (!controllers.empty()) {
        FieldController* c = controllers.back();
        kernel.RemoveController(c);
        delete c;
    }
    ClearReceivers();
    ClearDecorations();
    delete editPanelTexture;
    for (Texture*& t : energyFrames) {
        delete t;
        t = nullptr;
    }
    delete rayTexture;
    delete ringTexture;
    delete pointerTexture;
    // A texture whose name is empty or starts with # is not the field's to delete.
    if (!receiverTextureName.empty() && receiverTextureName[0] != '#')
        delete receiverTexture;
    effects1.DetachAll();
    effects2.DetachAll();
    effects3.DetachAll();
    effects4.DetachAll();
    fieldEffects.DetachAll();
    mapEffects.DetachAll();
    // If another field has taken over the global pointer by now, it must keep it.
    if (gameField == this)
        gameField = nullptr;
}

// Without the file the colours stay as they are, unlike the panel positions, whose reader is run
// on an empty document.
void GameField::LoadChipColors()
{
    TiXmlDocument doc;
    if (LoadXmlFile(doc, "ChipColors.xml"))
        ReadChipColors(doc, chipColors);
}

void GameField::LoadFieldStyles()
{
    TiXmlDocument doc;
    if (LoadXmlFile(doc, "FieldStyles.xml"))
        ReadFieldStyles(doc, styles);
}

void GameField::LoadPanelPositions()
{
    TiXmlDocument doc;
    if (LoadXmlFile(doc, "GamePanel.xml"))
        ReadPanelPositions(doc, panelButtons);
    else
        ReadPanelPositions(TiXmlDocument(), panelButtons);
}

void GameField::LoadEnergyFrames()
{
    // One group's frames at a time: the others' files are read again when a
    // level of theirs is played.
    static const char* const kKinds[4] = {"Ground", "Fire", "Air", "Water"};
    const int group = DisplayBook();
    // This early return makes the call cheap enough for each EnergyFrame request; files are read
    // only when the group has changed.
    if (group == energyFramesGroup)
        return;
    // Read during a frame at the latest: its time stays out of the time step.
    LoadTimeScope loading;
    // The field owns these textures, so the old group's are deleted before their slots are filled
    // again.
    for (Texture*& t : energyFrames) {
        delete t;
        t = nullptr;
    }
    energyFramesGroup = group;
    for (int n = 1; n <= 32; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "%03d", n);
        // Files count from 1 and slots from 0: group 1 with n at 7 reads caustics_007.jpg from the
        // Fire folder into slot 6. The group must lie in 0 to 3, as it indexes kKinds unchecked.
        const std::string path = std::string(".\\textures\\energy\\") + kKinds[group] + "\\caustics_" + number + ".jpg";
        energyFrames[size_t(n - 1)] = resourceManager.GetTexture(path, true);
    }
}

Texture* GameField::EnergyFrame(int frame)
{
    // Loading on demand means a change of group needs no separate call. Frame numbers out of range
    // are clamped, so 40 gives the last frame, 31.
    LoadEnergyFrames();
    return energyFrames[size_t(std::min(31, std::max(0, frame)))];
}

// Earth pieces of the strata picture, indexed by the levels of the four
// squares around a grid corner.
void GameField::BuildEarthPieces()
{
    const EarthPiece p1{0.7734375f, 0.90234375f, 0.828125f, 1.0f, 22, 22, 33, 44};
    const EarthPiece p2{0.47265625f, 0.6015625f, 0.828125f, 1.0f, 33, 22, 33, 44};
    const EarthPiece p4{0.7734375f, 0.90234375f, 0.484375f, 0.65625f, 22, 22, 33, 44};
    const EarthPiece p8{0.47265625f, 0.6015625f, 0.484375f, 0.65625f, 33, 22, 33, 44};
    std::vector<EarthPiece> byMask[16];
    byMask[1] = {p1};
    byMask[2] = {p2};
    byMask[3] = {{0.171875f, 0.34375f, 0.52734375f, 0.61328125f, 22, 33, 44, 22}};
    byMask[4] = {p4};
    byMask[5] = {{0.04296875f, 0.12890625f, 0.65625f, 0.828125f, 33, 22, 22, 44}};
    // Masks 6 and 9 have two corners set that do not adjoin, so they are put together from two
    // single pieces. Masks 0 and 15 stay empty: a layer missing or complete around the corner adds
    // no piece.
    byMask[6] = {p4, p2};
    byMask[7] = {{0.0f, 0.171875f, 0.484375f, 0.65625f, 22, 22, 44, 44}};
    byMask[8] = {p8};
    byMask[9] = {p1, p8};
    byMask[10] = {{0.38671875f, 0.47265625f, 0.65625f, 0.828125f, 33, 22, 22, 44}};
    byMask[11] = {{0.34375f, 0.47265625f, 0.52734375f, 0.65625f, 22, 33, 33, 33}};
    byMask[12] = {{0.171875f, 0.34375f, 0.87109375f, 0.95703125f, 22, 33, 44, 22}};
    byMask[13] = {{0.0f, 0.171875f, 0.828125f, 1.0f, 22, 22, 44, 44}};
    byMask[14] = {{0.34375f, 0.47265625f, 0.828125f, 0.95703125f, 22, 22, 33, 33}};
    for (int index = 0; index < 256; ++index) {
        // Two bits hold each square's level, 0 to 3. Index 6 gives a = 2 and c = 1: layer 1 has
        // mask 3, layer 2 has mask 1 and layer 3 none, so the entry is the piece of mask 3
        // followed by p1. Lower layers come first in the entry.
        const int a = index & 3, c = (index >> 2) & 3, b = (index >> 4) & 3, d = (index >> 6) & 3;
        std::vector<EarthPiece>& entry = earthPieces[index];
        entry.clear();
        for (int t = 1; t <= 3; ++t) {
            const int mask = (d >= t) * 8 + (b >= t) * 4 + (c >= t) * 2 + (a >= t);
            entry.insert(entry.end(), byMask[mask].begin(), byMask[mask].end());
        }
    }
}

// ---------------------------------------------------------------------------
// Accessors

Square* GameField::At(int column, int row) const
{
    // The range takes in the margin, -1 to kMaxFieldSize. Anything further off gives the sentinel
    // too, never an index outside the grid. The sentinel is shared and const here, so callers must
    // not write to what they get without testing it.
    if (column < -1 || row < -1 || column > kMaxFieldSize || row > kMaxFieldSize)
        return const_cast<Square*>(&sentinel);
    return squareGrid[size_t(GridIndex(column, row))];
}

void GameField::ScreenToSquare(const Point& point, int& column, int& row) const
{
    // The field is drawn shifted by the camera's exact position, so the
    // square drawn under the pointer is the floor of that sum (a view in
    // motion stands on fractions, below or left of the field negative ones).
    const int px = int(std::floor(cameraX + float(point.x - kViewLeft)));
    const int py = int(std::floor(cameraY + float(point.y - kViewBottom)));
    // Floor, not truncation: with the camera left of or below the field a
    // point just outside it is no square of column or row 0.
    column = px >= 0 ? px / kSquareSize : -((-px + kSquareSize - 1) / kSquareSize);
    // With squares of 44 pixels, -1 and -44 give row -1 and -45 gives -2; plain division would
    // give 0, -1 and -1.
    row = py >= 0 ? py / kSquareSize : -((-py + kSquareSize - 1) / kSquareSize);
}

void GameField::GetVisibleSquares(int& firstColumn, int& firstRow, int& columnCount, int& rowCount) const
{
    // These are grid indices, one above the field's own because of the margin. A camera at 100
    // gives 3, which is column 2, the one under the left edge. The counts round up and add one,
    // for a view that starts within a square.
    firstColumn = std::max(1, int(cameraX) / 44 + 1);
    firstRow = std::max(1, int(cameraY) / 44 + 1);
    columnCount = std::min((kViewWidth + 43) / 44 + 1, width + 1);
    rowCount = std::min((kViewHeight + 43) / 44 + 1, height + 1);
    // The window never reaches past the grid's far margin.
    columnCount = std::max(0, std::min(columnCount, kGridSize - 1 - firstColumn));
    rowCount = std::max(0, std::min(rowCount, kGridSize - 1 - firstRow));
}

bool GameField::IsChoosable(int column, int row, bool allowStone, bool allowDebris) const
{
    if (column < 0 || row < 0 || column >= width || row >= height)
        return false;
    const Square* s = At(column, row);
    if (!IsSquare(s) || s->fixed)
        return false;
    if (s->stone && !allowStone)
        return false;
    if (s->chipKind == kDebrisChip && !allowDebris)
        return false;
    return true;
}

bool GameField::HasSquareAtOffset(int column, int row, int offsetIndex, int rotation) const
{
    static const int kOffsets[11][2] = {{0, 0},  {1, 0},  {-1, 0}, {0, 1},  {0, -1}, {1, 1},
                                        {-1, 1}, {1, -1}, {-1, -1}, {-2, 1}, {-2, -1}};
    if (offsetIndex < 0 || offsetIndex > 10)
        return false;
    const int a = kOffsets[offsetIndex][0], b = kOffsets[offsetIndex][1];
    int dx = a, dy = b;
    // Quarter turns: one turn takes (1, 0) to (0, 1), and offset 9, (-2, 1), to (-1, -2). The mask
    // wraps other values, so -1 counts as three turns.
    switch (rotation & 3) {
    case 1: dx = -b; dy = a; break;
    case 2: dx = -a; dy = -b; break;
    case 3: dx = b; dy = -a; break;
    default: break;
    }
    // The added 1 steps over the margin, which is why width and height themselves are still valid
    // here.
    const int gc = column + 1 + dx, gr = row + 1 + dy;
    if (gc < 0 || gr < 0 || gc > width || gr > height || gc >= kGridSize || gr >= kGridSize)
        return false;
    return squareGrid[size_t(gc * kGridSize + gr)] != &sentinel;
}

void GameField::ComputeUsedBounds()
{
    auto columnUsed = [&](int c) {
        for (int r = 0; r < height; ++r)
            if (HasSquare(c, r))
                return true;
        return false;
    };
    auto rowUsed = [&](int r) {
        for (int c = 0; c < width; ++c)
            if (HasSquare(c, r))
                return true;
        return false;
    };
    // The bounds are half-open: the end is one past the last used column. With no squares the
    // search leaves first at width and end at 0, so their difference is negative.
    usedColumnFirst = 0;
    while (usedColumnFirst < width && !columnUsed(usedColumnFirst))
        ++usedColumnFirst;
    usedColumnEnd = width;
    while (usedColumnEnd > 0 && !columnUsed(usedColumnEnd - 1))
        --usedColumnEnd;
    usedRowFirst = 0;
    while (usedRowFirst < height && !rowUsed(usedRowFirst))
        ++usedRowFirst;
    usedRowEnd = height;
    while (usedRowEnd > 0 && !rowUsed(usedRowEnd - 1))
        --usedRowEnd;
}

// Tested from the highest down, so the best tier wins: with thresholds 5, 8 and 12, a chain of 9
// gives 2.
int GameField::GetChainTier(int n) const
{
    // A threshold of 0 or less (a player file without the setting) is never reached.
    auto reached = [n](int threshold) { return threshold > 0 && n >= threshold; };
    if (reached(longChain3))
        return 3;
    if (reached(longChain2))
        return 2;
    if (reached(longChain1))
        return 1;
    return 0;
}

// On a miss the index is left untouched, so callers must go by the result.
bool GameField::InChain(int column, int row, int* index) const
{
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].column == column && chain[i].row == row) {
            if (index)
                *index = int(i);
            return true;
        }
    }
    return false;
}

int GameField::FieldAlpha(int a) const
{
    if (fieldAlpha <= 0)
        return 0;
    if (fieldAlpha >= 1)
        return a;
    return int(float(a) * fieldAlpha);
}

// ---------------------------------------------------------------------------
// Utility routines

void GameField::GetSearchWindow(int& firstColumn, int& firstRow, int& columnCount, int& rowCount) const
{
    // Finds the squares that lie nearly whole in the 800 by 554 view, with up to 8 pixels hidden
    // allowed. A camera at 100 starts at column 2, but 12 of its pixels are cut off, so it becomes
    // 3; the count then drops from 19 to 17, ending at pixel 880.
    firstColumn = int(cameraX / 44);
    firstRow = int(cameraY / 44);
    columnCount = 800 / 44 + 1;
    rowCount = 554 / 44 + 1;
    if (firstColumn < 0) {
        columnCount += firstColumn;
        firstColumn = 0;
    }
    if (firstRow < 0) {
        rowCount += firstRow;
        firstRow = 0;
    }
    columnCount = std::max(columnCount, 0);
    rowCount = std::max(rowCount, 0);
    if (cameraX - float(firstColumn * 44) > 8)
        ++firstColumn;
    while (columnCount > 0 && (firstColumn + columnCount) * 44 - (int(cameraX) + 800) > 8)
        --columnCount;
    // The lowest row is left out as well, and one more if less than 22 pixels lie below the new
    // first row. At cameraY 30 row 1 begins only 14 pixels up, so the window starts at row 2.
    ++firstRow;
    --rowCount;
    if (float(firstRow * 44) - cameraY < 22)
        ++firstRow;
    while (rowCount > 0 && (firstRow + rowCount) * 44 - (int(cameraY) + 554) > 8)
        --rowCount;
    columnCount = std::max(0, std::min(columnCount, width));
    rowCount = std::max(0, std::min(rowCount, height));
}

void GameField::CentreCameraX(float x)
{
    // A used part wider than the view takes x; otherwise x is ignored and the part is centred. An
    // empty field of 10 columns has used = -10, and 440 - 220 - 400 gives -180, the same as if all
    // ten were used.
    const int used = usedColumnEnd - usedColumnFirst;
    if (800 < used * 44)
        cameraX = x;
    else
        cameraX = float(usedColumnFirst * 44 + used * 44 / 2 - 800 / 2);
}

void GameField::CentreCameraY(float y)
{
    const int used = usedRowEnd - usedRowFirst;
    if (554 < used * 44)
        cameraY = y;
    else
        cameraY = float(usedRowFirst * 44 + used * 44 / 2 - 554 / 2);
}

void GameField::RollScore(float)
{
    if (shownScore == totalScore)
        return;
    // A tenth of the gap per call, at least 1, so a gap of 250 closes by 25 and then 22, and the
    // last points still arrive. The 64-bit type keeps the subtraction from overflowing.
    const int64_t difference = int64_t(totalScore) - shownScore;
    shownScore += int(difference < 10 ? 1 : difference / 10);
}

void GameField::UpdateReceiverActivation(float dt)
{
    if (!receiverActivating)
        return;
    // A value below 0 is a delay in plain seconds; from 0 on, the rise to 1 takes a third longer
    // than a second.
    receiverActivation += receiverActivation < 0 ? dt : 0.75f * dt;
    receiverActivation = std::min(receiverActivation, 1.0f);
}

void GameField::UpdateFirstLevelHelp(float dt)
{
    if (levelNumber != 0 || !playStarted || levelComplete || faerie.IsShown() || paused)
        return;
    // The four states last 75 seconds, a third of a second, 10 seconds and a third again, then
    // start over. helpClock restarts as the first long wait ends, so it measures time since then.
    static const float kRates[4] = {0.013333333f, 3.0f, 0.1f, 3.0f};
    helpProgress += dt * kRates[helpState];
    helpClock += dt;
    if (helpProgress >= 1) {
        helpProgress = 0;
        if (helpState == 0)
            helpClock = 0;
        helpState = (helpState + 1) % 4;
    }
}

void GameField::ResetSquareLogCounters()
{
    for (Square& s : squares)
        s.logCounter = 0;
    bonusLog.clear();
}

void GameField::FillReceiverMap(EnergyReceiver& receiver)
{
    for (int i = 0; i < std::min(receiver.width, 5); ++i)
        for (int j = 0; j < std::min(receiver.height, 5); ++j)
            receiver.Map(i, j) = 15;
}

void GameField::MoveEditorCamera(int dx, int dy)
{
    // One square a step, stopped at the field's edge: 30 columns are 1320 pixels, so the camera
    // ends at 520.
    if (dx > 0)
        cameraX = std::min(cameraX + 44, float(width * 44 - 800));
    else if (dx < 0)
        cameraX = std::max(cameraX - 44, 0.0f);
    if (dy > 0)
        cameraY = std::min(cameraY + 44, float(height * 44 - 554));
    else if (dy < 0)
        cameraY = std::max(cameraY - 44, 0.0f);
}

void GameField::ScrollAtEdges(float dt)
{
    if (!editorMode)
        return;
    edgeScrollTime += dt * 20;
    const Point p = input.getMousePos();
    const int dx = p.x == 799 ? 1 : p.x == 0 ? -1 : 0;
    const int dy = p.y >= 598 ? 1 : p.y < 2 ? -1 : 0;
    // Twenty steps a second, whatever the frame rate, with the fraction carried over. The time is
    // used up away from the edges too, so no burst of steps is saved for the moment the pointer
    // arrives.
    for (; edgeScrollTime >= 1; edgeScrollTime -= 1)
        MoveEditorCamera(dx, dy);
}

void GameField::MouseDoubleClick(const Point& point)
{
    // Played as an ordinary press and release, so the second of two quick clicks is not lost.
    MouseDown(point);
    MouseUp(point);
}

// Must run before widgets are made by these names.
void RegisterFieldTypes()
{
    widgetFactory.Register<GameField>("GameField");
    widgetFactory.Register<RyushkaSelect>("RyushkaSelect");
    widgetFactory.Register<RecSelecter>("RecSelecter");
    widgetFactory.Register<TextureRectGetter>("TextureRectGetter");
}
