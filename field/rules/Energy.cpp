// The energy: cells of a fixed pool flow over a sub-grid of 10 x 10
// sub-cells a square, from the source through the cleared squares to the
// receiver. Earth and places without a square hold the blocked cell.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/ParticleEffect.h"
#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "field/rules/RemovalControllers.h"
#include "field/rules/ViewControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "progress/GameInfo.h"

// Has three kinds of answer: null for an open sub-cell without energy, the shared blockedCell for
// earth and for places off the grid, or the live pool cell there. Callers therefore test for null
// to learn whether a cell can be spawned.
EnergyCell* GameField::EnergyAt(int subX, int subY) const
{
    if (!energyGrid || !InSubGrid(subX, subY))
        return const_cast<EnergyCell*>(&blockedCell);
    const int16_t v = energyGrid[size_t(SubIndex(subX, subY))];
    if (v == kOpenSubCell)
        return nullptr;
    if (v == kBlockedSubCell)
        return const_cast<EnergyCell*>(&blockedCell);
    // The grid stores the pool index plus one, so a 1 means pool cell 0. SetEnergyAt writes the
    // same form, and the largest index plus one has to fit an int16_t.
    return const_cast<EnergyCell*>(&energyCells[size_t(v - 1)]);
}

void GameField::SetEnergyAt(int subX, int subY, EnergyCell* cell)
{
    if (!energyGrid || !InSubGrid(subX, subY))
        return;
    int16_t v = kOpenSubCell;
    if (cell == &blockedCell)
        v = kBlockedSubCell;
    else if (cell)
        v = int16_t(cell - energyCells.data() + 1);
    energyGrid[size_t(SubIndex(subX, subY))] = v;
}

// Leaves energyGrid alone, whose entries may still point at the emptied cells; ResetEnergy refills
// the grid right after this call.
void GameField::ResetEnergyPool()
{
    for (int i = 0; i < kEnergyPoolSize; ++i) {
        energyCells[size_t(i)] = EnergyCell();
        energyCells[size_t(i)].poolIndex = i;
        energyFreeRing[size_t(i)] = i;
    }
    // The two heads are equal both when no cell is live and when all are, so only energyLiveCount
    // tells an empty pool from a full one.
    energyTakeHead = energyReturnHead = energyLiveCount = 0;
    pendingEnergy.clear();
}

// Needs a free slot, which the callers check through energyLiveCount; with a full pool the ring
// would hand out an index still in use.
EnergyCell* GameField::AddEnergyCell(int subX, int subY)
{
    const int index = energyFreeRing[size_t(energyTakeHead)];
    energyTakeHead = (energyTakeHead + 1) % kEnergyPoolSize;
    ++energyLiveCount;
    EnergyCell& cell = energyCells[size_t(index)];
    cell.poolIndex = index;
    cell.Place(At(subX / 10, subY / 10), subX, subY, *this);
    cell.live = 1;
    return &cell;
}

void GameField::SpawnEnergyCell(int subX, int subY, float value)
{
    // A full pool delays the cell instead of losing it: UpdateEnergy places the waiting ones,
    // oldest first, once slots come free.
    if (energyLiveCount >= kEnergyPoolSize) {
        pendingEnergy.push_back(PendingEnergy{subX, subY, value});
        return;
    }
    AddEnergyCell(subX, subY)->value = value;
}

void GameField::ReleaseEnergyCell(EnergyCell& cell)
{
    SetEnergyAt(cell.subX, cell.subY, nullptr);
    cell.live = 0;
    energyFreeRing[size_t(energyReturnHead)] = cell.poolIndex;
    energyReturnHead = (energyReturnHead + 1) % kEnergyPoolSize;
    --energyLiveCount;
}

void GameField::UpdateEnergy(float dt)
{
    // Cleared before the early returns, so the level reads 0 while the map is shown or the game is
    // paused.
    energyLevel = 0;
    if (mapShown || paused)
        return;
    // An open hint window stops the flow on, for example, level 3, but not on levels 2 and 5 or
    // when cachedLevel is 0 or less.
    if (gameInfo.HintWindowShown && !(cachedLevel <= 0 || cachedLevel == 2 || cachedLevel == 5))
        return;
    static const int kDirections[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    const float minLevel = energySettings.minLevel;
    const float scale = energySettings.timeScale;
    int visited = 0;
    // Cells spawned during this pass take slots of the same pool. One in a later slot is visited
    // in this frame, one in an earlier slot in the next.
    for (EnergyCell& cell : energyCells) {
        if (!cell.live)
            continue;
        noMovesTime = 0;
        ++visited;
        Square& sq = *cell.square;
        const int q = SubCellQuadrant(cell.subX, cell.subY);
        if (sq.energyFull || sq.quadrantFull[q]) {
            ReleaseEnergyCell(cell);
            continue;
        }
        // A weak cell only grows by itself, at 32 a second, and does not spread. With a minimum of
        // 10, a cell spawned at 0 needs about a third of a second to start.
        if (cell.value <= minLevel) {
            cell.value = std::min(1000.0f, cell.value + 32 * dt);
            continue;
        }
        for (int d = 0; d < 4; ++d) {
            const int nx = cell.subX + kDirections[d][0], ny = cell.subY + kDirections[d][1];
            EnergyCell* n = EnergyAt(nx, ny);
            if (n) {
                // The giver loses nothing, so energy multiplies as it spreads; the cap of 1000
                // bounds it. Blocked neighbours take this branch too, through the shared cell, and
                // so no cell is spawned in earth.
                n->value = std::min(1000.0f, n->value + dt * scale * n->size * cell.value);
                continue;
            }
            // Inside a square energy moves freely; across an edge the entered square decides by
            // direction of travel. Going right from sub-column 49 to 50 leaves square 4 for square
            // 5 and needs entryOpen[1] there.
            const bool sameSquare = nx / 10 == cell.subX / 10 && ny / 10 == cell.subY / 10;
            if (sameSquare || At(nx / 10, ny / 10)->entryOpen[d])
                SpawnEnergyCell(nx, ny, 0);
        }
        // Each cell is counted once, on passing 255. Size 0 then stops its neighbours from adding
        // to it, while it goes on feeding them.
        if (cell.value > 255 && !cell.counted) {
            cell.counted = 1;
            ++sq.energyCount;
            ++sq.quadrantCount[q];
            cell.size = 0;
        }
    }
    // One point for every 8 cells visited, so 800 cells reach the cap of 100.
    energyLevel = std::min(int(float(visited) * 0.125f), 100);
    size_t placed = 0;
    while (placed < pendingEnergy.size() && energyLiveCount < kEnergyPoolSize) {
        const PendingEnergy& p = pendingEnergy[placed++];
        AddEnergyCell(p.subX, p.subY)->value = p.value;
    }
    if (placed > 0)
        pendingEnergy.erase(pendingEnergy.begin(), pendingEnergy.begin() + long(placed));
}

void GameField::ResetEnergy(bool keepEmpty)
{
    ResetEnergyPool();
    // Receivers come before the grid is filled: their squares lose their earth here and so are
    // opened with the rest below.
    for (const EnergyReceiver& r : receivers) {
        for (int i = 0; i < r.width; ++i) {
            for (int j = 0; j < r.height; ++j) {
                Square* s = At(r.x + i, r.y + j);
                if (!IsSquare(s))
                    continue;
                s->earthLevel = 0;
                s->fixed = 1;
                // The map's bits are not in the order of the directions up, right, down, left. A
                // value of 5, for example, admits energy moving up (4) and moving right (1).
                const uint8_t m = r.Map(i, j);
                s->entryOpen[0] = (m & 4) ? 1 : 0;
                s->entryOpen[1] = (m & 1) ? 1 : 0;
                s->entryOpen[2] = (m & 8) ? 1 : 0;
                s->entryOpen[3] = (m & 2) ? 1 : 0;
            }
        }
    }
    // The grid is made for this level's size (outside it everything reads
    // blocked) and starts blocked but for the open squares.
    const int columns = std::min(kSubGridSize, 10 * std::max(width, 0) + 2);
    const int rows = std::min(kSubGridSize, 10 * std::max(height, 0) + 2);
    if (!energyGrid || columns != energyGridColumns || rows != energyGridRows) {
        // The old grid is freed before the new one is requested. If that fails, the pointer stays
        // null, which EnergyAt reads as blocked everywhere.
        energyGrid.reset();
        energyGrid.reset(static_cast<int16_t*>(std::malloc(size_t(columns) * size_t(rows) * sizeof(int16_t))));
        if (!energyGrid)
            throw std::bad_alloc();
        energyGridColumns = columns;
        energyGridRows = rows;
    }
    std::fill_n(energyGrid.get(), size_t(columns) * size_t(rows), kBlockedSubCell);
    for (const Square& s : squares) {
        if (s.earthLevel != 0)
            continue;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                if (InSubGrid(s.column * 10 + x, s.row * 10 + y))
                    energyGrid[size_t(SubIndex(s.column * 10 + x, s.row * 10 + y))] = kOpenSubCell;
    }
    energyFront = 0;
    // The seed sits at the middle of the source square. Its 200 is below the 255 at which a cell
    // counts, so the source square is not credited at once.
    if (!keepEmpty && hasEnergySource)
        SpawnEnergyCell(10 * energySourceColumn + 5, 10 * energySourceRow + 5, 200);
}

void GameField::ClearEarthLevel(int column, int row)
{
    Square* s = At(column, row);
    if (!IsSquare(s) || s->earthLevel <= 0)
        return;
    // Holds the level before the decrement: from 2 to 1 the square stays blocked, and only from 1
    // to 0 does it open.
    const int before = s->earthLevel--;
    if (before > 1)
        return;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (EnergyAt(column * 10 + x, row * 10 + y) == &blockedCell)
                SetEnergyAt(column * 10 + x, row * 10 + y, nullptr);
    // Neighbours up, right, down, left and their two quadrants along the shared edge.
    static const int kNeighbours[4][4] = {{0, 1, 0, 1}, {1, 0, 0, 2}, {0, -1, 2, 3}, {-1, 0, 1, 3}};
    for (int d = 0; d < 4; ++d) {
        const Square* n = At(column + kNeighbours[d][0], row + kNeighbours[d][1]);
        if (!IsSquare(n))
            continue;
        // Energy spills in at once only if a quadrant of the neighbour touching this square has
        // more than 12 of its 25 sub-cells counted. Otherwise the ordinary flow has to reach the
        // square.
        if (n->quadrantCount[kNeighbours[d][2]] <= 12 && n->quadrantCount[kNeighbours[d][3]] <= 12)
            continue;
        // Fills the row or column of this square next to that neighbour. For square (3, 2) and the
        // neighbour above, these are sub-columns 30 to 39 in sub-row 29.
        for (int k = 0; k < 10; ++k) {
            switch (d) {
            case 0: SpawnEnergyCell(10 * column + k, 10 * row + 9, 255); break;
            case 1: SpawnEnergyCell(10 * column + 9, 10 * row + k, 255); break;
            case 2: SpawnEnergyCell(10 * column + k, 10 * row, 255); break;
            default: SpawnEnergyCell(10 * column, 10 * row + k, 255); break;
            }
        }
    }
}

void GameField::EnergyBegin()
{
    if (!hasEnergySource)
        return;
    StartController<DelayDestroySquare>(energySourceColumn, energySourceRow, 0.75f, this);
    int book = gameInfo.getCurrentBook();
    book = std::min(3, std::max(0, book));
    // Books 0, 1, 2 and 3 give the numbers 1, 2, 4 and 3: the last two are swapped. The name
    // serves both the sample and the effect.
    const int n = (book == 2 ? 3 : book == 3 ? 2 : book) + 1;
    const std::string name = "EnergyBegin" + IntToString(n);
    soundSystem.PlaySample(name);
    if (ParticleEffect* e = effects1.AddEffect(name)) {
        e->SetPosition(float(energySourceColumn * 44 + 22), float(energySourceRow * 44 + 22));
        e->Start();
    }
    StartController<DelaySendMessage>(std::string("GameLayer"), std::string("GameField"),
                                      std::string("ShowFirstLevelHint"), 1.5f, this);
}

void GameField::UpdateSquareEnergy(Square& s, float dt, std::vector<std::array<int, 3>>& queue)
{
    for (int q = 0; q < 4; ++q) {
        // A quadrant has 5 x 5 sub-cells, so 25 means all were counted. The fill then takes half a
        // second, after which UpdateEnergy releases the quadrant's cells.
        if (s.quadrantCount[q] >= 25 && !s.quadrantFull[q]) {
            s.quadrantFill[q] += 2 * dt;
            if (s.quadrantFill[q] >= 1) {
                s.quadrantFill[q] = 1;
                s.quadrantFull[q] = 1;
            }
        }
    }
    if (s.energyCount >= 100 && !s.energyFull) {
        s.energyFill += 2 * dt;
        if (s.energyFill >= 1) {
            s.energyFill = 1;
            s.energyFull = 1;
        }
    }
    if (s.energyFull) {
        // Queued on each call while the square is full and bonusKind is not negative; nothing here
        // clears bonusKind.
        if (s.bonusKind >= 0)
            queue.push_back({s.column, s.row, s.bonusKind});
        // Any full square starts the countdown, but only that of the first receiver.
        if (!receivers.empty())
            receivers.front().countdownRunning = 1;
    }
    if (s.energyCount > 0)
        s.raySpeed = 0.7f;
}

void GameField::UpdateReceivers(float dt)
{
    for (EnergyReceiver& r : receivers) {
        // The speed grows with the strength up to 0.5, where it reaches 5 a second; a strength of
        // 0.2 gives 2.
        if (r.glowOn)
            r.glowPhase += dt * std::min(2 * r.glowStrength, 1.0f) * 5;
        if (r.countdownRunning && !editorMode && !levelOver && !levelComplete && playStarted &&
            !gameInfo.HintWindowShown) {
            r.countdown -= dt;
            if (r.countdown < 0) {
                r.countdown = 0;
                // The countdown keeps running below zero and being reset, so this flag makes the
                // loss be reported once.
                if (!levelLost) {
                    levelLost = true;
                    OnLevelLost();
                }
            }
        }
        int full = 0;
        bool energy = false;
        for (int i = 0; i < r.width; ++i) {
            for (int j = 0; j < r.height; ++j) {
                const Square* s = At(r.x + i, r.y + j);
                if (!IsSquare(s))
                    continue;
                if (s->energyFull)
                    ++full;
                if (s->energyCount > 0)
                    energy = true;
            }
        }
        // One counted sub-cell on any square of the receiver is enough; it need not be full.
        // Setting levelComplete keeps a second receiver from completing the level again.
        if (energy && !levelComplete && !levelOver && !gameInfo.HintWindowShown && !faerie.IsShown()) {
            gameLog.Write("level " + levelName + " complete after receiver activating");
            OnLevelComplete();
            levelComplete = true;
        }
        // Places without a square add nothing to the count, so a receiver with a gap in its
        // rectangle does not become full.
        if (full == r.width * r.height)
            r.allFull = 1;
    }
}
