// The walls around the field, derived from which cells hold squares: every
// empty cell's eight neighbours are matched against the situations of
// scope.xml in each quarter-turn that a situation allows.
#include <algorithm>

#include "field/rules/GameField.h"
#include "foundation/Texture.h"
#include "platform/Random.h"

namespace {

struct Placement {
    int tile, turn, column, row, next;
};

// The offsets of the neighbour bits 128 (up-left) .. 1 (down-right).
const int kBitOffsets[8] = {6, 3, 5, 2, 1, 8, 4, 7};

bool IsUnrepeatable(int t) { return t == 2 || t == 7 || t == 12 || t == 17; }

}  // namespace

void GameField::BuildBorderTiles()
{
    wallTiles.clear();
    std::vector<Placement> records;
    std::vector<int> head(size_t(kGridSize) * kGridSize, -1);
    std::vector<int> pass;
    auto chainHolds = [&](int c, int r, int tile, int turn) {
        for (int i = head[size_t(c * kGridSize + r)]; i >= 0; i = records[size_t(i)].next)
            if (records[size_t(i)].tile == tile && records[size_t(i)].turn == turn)
                return true;
        return false;
    };
    const int lastColumn = std::min(width + 1, kGridSize - 1), lastRow = std::min(height + 1, kGridSize - 1);
    for (int c = 0; c <= lastColumn; ++c) {
        for (int r = 0; r <= lastRow; ++r) {
            if (HasSquareAtOffset(c, r, 0, 0))
                continue;
            for (int q = 0; q < 4; ++q) {
                int mask = 0;
                for (int bit = 0; bit < 8; ++bit)
                    if (HasSquareAtOffset(c, r, kBitOffsets[bit], q))
                        mask |= 128 >> bit;
                pass.clear();
                int last = -1;
                // Only a situation whose number lies within the mask can
                // match (mask & s.mask == k): those, in rising order, and not
                // all 256 for each of the editor's 40,000 empty cells.
                for (int k = 0, more = 1; more; more = k != mask, k = (k - mask) & mask) {
                    const BorderSituation& s = borderSituations[size_t(k)];
                    if ((mask & s.mask) != k || s.tiles.empty() || (q != 0 && !s.canRotate))
                        continue;
                    const int n = int(s.tiles.size());
                    auto pick = [&] {
                        const int index = int(float(platform::Random15()) / 32767.0f * (float(n) - 0.001f));
                        return s.tiles[size_t(std::min(index, n - 1))];
                    };
                    int t = pick();
                    // Tiles 2, 7, 12 and 17 do not repeat beside themselves
                    // while the list offers another tile; the tries are
                    // bounded, since a list of copies of one tile (or one
                    // whose every tile stands beside) offers none.
                    const bool another =
                        std::any_of(s.tiles.begin(), s.tiles.end(), [t](int x) { return x != t; });
                    for (int tries = 0; another && c > 0 && tries < 64 && IsUnrepeatable(t) &&
                                        chainHolds(c - 1, r, t, q);
                         ++tries)
                        t = pick();
                    for (int tries = 0; another && r > 0 && tries < 64 && IsUnrepeatable(t) &&
                                        chainHolds(c, r - 1, t, q);
                         ++tries)
                        t = pick();
                    bool placed = false;
                    for (int i : pass)
                        if (records[size_t(i)].tile == t && records[size_t(i)].turn == q)
                            placed = true;
                    if (placed)
                        continue;
                    records.push_back(Placement{t, q, c, r, -1});
                    const int index = int(records.size()) - 1;
                    pass.push_back(index);
                    if (last >= 0)
                        records[size_t(last)].next = index;
                    else
                        head[size_t(c * kGridSize + r)] = index;
                    last = index;
                }
            }
        }
    }
    const float W = style.wallTiles ? float(std::max(1, style.wallTiles->paddedWidth)) : 256.0f;
    const float H = style.wallTiles ? float(std::max(1, style.wallTiles->paddedHeight)) : 256.0f;
    wallTiles.reserve(records.size());
    for (const Placement& p : records) {
        WallTile w;
        w.x = 44 * p.column;
        w.y = 44 * p.row;
        w.width = w.height = 44;
        w.turn = (4 - p.turn) % 4;
        w.left = float(46 * (p.tile % 5) + 1) / W;
        w.right = w.left + 44.0f / W;
        w.bottom = 1.0f - float(46 * (p.tile / 5) + 45) / 256.0f;
        w.top = w.bottom + 44.0f / H;
        wallTiles.push_back(w);
    }
}
