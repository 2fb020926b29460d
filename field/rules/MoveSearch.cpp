// Whether the player can still make a chain in view, the hint that pulses
// one when the player hesitates, and the reshuffle that deals the chips in
// view anew when none is left.
#include <algorithm>

#include "field/rules/BonusControllers.h"
#include "field/rules/GameField.h"
#include "field/rules/TextControllers.h"
#include "foundation/Log.h"
#include "foundation/SoundSystem.h"
#include "foundation/Values.h"
#include "progress/GameInfo.h"

namespace {

// Side neighbours only: diagonals link nothing. The chain search tries them in this order, and the
// reshuffle counts like chips with the same table.
const int kDirections[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

}  // namespace

// Rebuilds possibleChains from nothing: the kinds of the usable chips go into searchTable, then a
// walk starts from each square of the window. When the guard turns the call away, the earlier
// result stays as it was.
void GameField::FindPossibleChains()
{
    if (editorMode || startMoveRunning || moverRunning)
        return;
    searchPending = true;
    possibleChains.clear();
    int fc = 0, fr = 0, nc = 0, nr = 0;
    GetSearchWindow(fc, fr, nc, nr);
    // Two places are held back for a border of -1 around the window. ExtendChain looks at
    // neighbours without a range check and relies on that border to stop it.
    nc = std::min(nc, kSearchTableSize - 2);
    nr = std::min(nr, kSearchTableSize - 2);
    for (int i = 0; i <= nc + 1; ++i) {
        for (int j = 0; j <= nr + 1; ++j) {
            int entry = -1;
            if (i >= 1 && j >= 1 && i <= nc && j <= nr) {
                const Square* s = At(fc + i - 1, fr + j - 1);
                if (IsSquare(s) && !s->fixed && !s->stone && s->chipKind >= 0 && s->chipKind < kDebrisChip &&
                    s->bonusKind < 0)
                    entry = s->chipKind;
            }
            searchTable[size_t(i)][size_t(j)] = entry;
        }
    }
    searchTruncated = false;
    for (int i = 1; i <= nc; ++i)
        for (int j = 1; j <= nr; ++j)
            SearchChainsFrom(i, j, fc, fr);
    if (searchTruncated)
        gameLog.Write("Поиск ходов: слишком много путей от одной клетки, поиск от неё прерван", "Blue");
    searchWindowPixels[0] = fc * 44;
    searchWindowPixels[1] = fr * 44;
    searchWindowPixels[2] = nc * 44;
    searchWindowPixels[3] = nr * 44;
}

// An empty list means something only after a search has run, which searchPending records.
bool GameField::NoPossibleChains() const { return searchPending && possibleChains.empty(); }

void GameField::SearchChainsFrom(int i, int j, int firstColumn, int firstRow)
{
    if (searchTable[size_t(i)][size_t(j)] < 0)
        return;
    searchPath.clear();
    searchPath.emplace_back(firstColumn + i - 1, firstRow + j - 1);
    searchPathsLeft = kMaxPathsPerStart;
    searchStepsLeft = kMaxStepsPerStart;
    ExtendChain(i, j, firstColumn, firstRow, searchPath);
}

// A depth-first walk over like neighbours; the whole recursion shares one path, so each square
// added is taken off again on return. A path of three or more is stored for each direction that
// cannot be followed. The way back is such a direction, so shorter stretches are stored too, and
// paths can repeat: in a lone row of four walked from its end, the first three squares are stored
// three times and the full row four times.
void GameField::ExtendChain(int i, int j, int firstColumn, int firstRow, Chain& path)
{
    // A window of one kind holds more paths than any search could visit:
    // each start square gets a fixed budget. The first dead end of the walk
    // is met long before it runs out, so a chain from the square is never missed.
    if (--searchStepsLeft < 0 || searchPathsLeft <= 0) {
        searchTruncated = true;
        return;
    }
    const int kind = searchTable[size_t(i)][size_t(j)];
    for (const auto& d : kDirections) {
        const int ni = i + d[0], nj = j + d[1];
        const int column = firstColumn + ni - 1, row = firstRow + nj - 1;
        if (searchTable[size_t(ni)][size_t(nj)] == kind &&
            std::find(path.begin(), path.end(), FieldCell(column, row)) == path.end()) {
            path.emplace_back(column, row);
            ExtendChain(ni, nj, firstColumn, firstRow, path);
            if (path.size() > 1)
                path.pop_back();
            continue;
        }
        if (path.size() >= 3 && searchPathsLeft > 0) {
            possibleChains.push_back(path);
            --searchPathsLeft;
        }
    }
}

void GameField::UpdateMoveHint(float dt)
{
    if (chainDragging || editorMode || gameInfo.HintWindowShown || levelComplete || levelLost || levelOver ||
        selectedBonus >= 0 || moverRunning) {
        // Time spent in these states is not hesitation: the wait starts again from zero
        // afterwards.
        maybeMoveIdleTime = 0;
        return;
    }
    maybeMoveIdleTime += dt;
    if (maybeMoveIdleTime < gameInfo.GetMaybeMoveHintTime(cachedLevel))
        return;
    // Reset even when there is no chain to show, so the next try comes a full wait later.
    maybeMoveIdleTime = 0;
    if (possibleChains.empty())
        return;
    const int count = int(possibleChains.size());
    int chosen = RandomInt(0, count);
    if (cachedLevel == 0 || cachedLevel == 1) {
        // The first levels point the player along the energy, to the right.
        int bestColumn = -1;
        // Takes 32 random draws and keeps the one reaching furthest right among those that touch a
        // square with energy. If no draw does, the first random choice stands.
        for (int n = 0; n < 32; ++n) {
            const int k = RandomInt(0, count);
            int maxColumn = -1;
            bool energy = false;
            for (const FieldCell& c : possibleChains[size_t(k)]) {
                maxColumn = std::max(maxColumn, c.column);
                if (At(c.column, c.row)->energyCount > 0)
                    energy = true;
            }
            if (energy && maxColumn > bestColumn) {
                bestColumn = maxColumn;
                chosen = k;
            }
        }
    }
    const FieldCell s = possibleChains[size_t(chosen)].front();
    const Chain* longest = nullptr;
    // Only the first square of the chosen chain matters from here: the longest chain through it is
    // shown, so a choice of 3 squares can give way to one of 7. The chosen chain holds that square
    // itself, so longest is set after the loop.
    for (const Chain& c : possibleChains)
        if (std::find(c.begin(), c.end(), s) != c.end() && (!longest || c.size() > longest->size()))
            longest = &c;
    soundSystem.PlaySample("MoveHint");
    StartController<ShowMaybeMove>(*longest, this);
}

// Deals into a scratch table first; ReshuffleChipNew controllers start only once a deal contains a
// move. On false, either nothing could be dealt or no attempt gave a move, and no controller was
// started.
bool GameField::ReshuffleChips(float delay)
{
    KillController("ShowMaybeMove");
    int fc = 0, fr = 0, nc = 0, nr = 0;
    GetVisibleSquares(fc, fr, nc, nr);
    nc = std::min(nc, kSearchTableSize);
    nr = std::min(nr, kSearchTableSize);
    // Both hold places in the window: (i, j) is field square (fc - 1 + i, fr - 1 + j).
    auto& kinds = reshuffleKinds;
    std::vector<FieldCell>& movable = reshuffleMovable;
    movable.clear();
    for (int i = 0; i < nc; ++i) {
        for (int j = 0; j < nr; ++j) {
            const int column = fc - 1 + i, row = fr - 1 + j;
            const Square* s = At(column, row);
            const bool inField = column >= 0 && row >= 0 && column < width && row < height && IsSquare(s);
            int kind = -1;
            if (inField && !s->fixed && !s->stone && s->chipKind != kDebrisChip)
                kind = s->chipKind;
            kinds[size_t(i)][size_t(j)] = kind;
            // Iced or moving chips keep their kind and still count as neighbours, but are not
            // dealt anew. A kind of 0 or more implies a square inside the field, so s can be read
            // here.
            if (kind >= 0 && !s->Moving() && s->ice == 0)
                movable.emplace_back(i, j);
        }
    }
    if (movable.empty())
        return false;
    int sc = 0, sr = 0, sn = 0, sm = 0;
    GetSearchWindow(sc, sr, sn, sm);
    auto kindAt = [&](int column, int row) {
        const int i = column - (fc - 1), j = row - (fr - 1);
        if (i < 0 || j < 0 || i >= nc || j >= nr)
            return -1;
        return kinds[size_t(i)][size_t(j)];
    };
    for (int attempt = 0; attempt < 21; ++attempt) {
        for (const FieldCell& m : movable)
            kinds[size_t(m.column)][size_t(m.row)] = NewChipKind();
        for (int column = sc; column < sc + sn; ++column) {
            for (int row = sr; row < sr + sm; ++row) {
                const int kind = kindAt(column, row);
                if (kind < 0)
                    continue;
                int alike = 0;
                for (const auto& d : kDirections)
                    if (kindAt(column + d[0], row + d[1]) == kind)
                        ++alike;
                // Two like neighbours and this square make a chain of three, for instance left,
                // here, above. One such place in the search window is enough to accept the deal.
                if (alike < 2)
                    continue;
                for (const FieldCell& m : movable)
                    StartController<ReshuffleChipNew>(fc - 1 + m.column, fr - 1 + m.row,
                                                      kinds[size_t(m.column)][size_t(m.row)], this, delay);
                return true;
            }
        }
    }
    return false;
}
