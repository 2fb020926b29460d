#include "tools/fieldmaker/Levels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <queue>
#include <sstream>

#include "tools/fieldmaker/Common.h"
#include "tools/fieldmaker/EnergyFlow.h"
#include "tools/fieldmaker/Styles.h"

namespace fieldmaker {

// ---------------------------------------------------------------- squares

char Layout::At(int column, int row) const
{
    if (column < 0 || row < 0 || row >= Height() || column >= Width())
        return '.';
    return rows[size_t(row)][size_t(column)];
}

int Layout::SquareCount() const
{
    int count = 0;
    for (const std::string& row : rows)
        for (char c : row)
            count += IsSquare(c);
    return count;
}

bool IsSquare(char c) { return c != '.'; }
bool IsStone(char c) { return c == 'S'; }
bool IsBonus(char c) { return std::strchr("BHCVURLD", c) != nullptr && c != 0; }
bool HasIce(char c) { return (c >= '4' && c <= '7') || (c != 0 && std::strchr("*nN#", c)); }
bool HasDebris(char c) { return c != 0 && std::strchr("+mM-*nN#", c) != nullptr; }

int EarthOf(char c)
{
    if (c >= '0' && c <= '3')
        return c - '0';
    if (c >= '4' && c <= '7')
        return c - '4';
    if (c == 'S')
        return 1;
    for (const char* set : {"+mM-", "*nN#"})
        if (const char* p = c ? std::strchr(set, c) : nullptr)
            return int(p - set);
    return 0;
}

char SquareChar(int earth, bool ice, bool debris)
{
    earth = std::clamp(earth, 0, 3);
    if (debris)
        return (ice ? "*nN#" : "+mM-")[earth];
    return char((ice ? '4' : '0') + earth);
}

// ---------------------------------------------------------------- route

namespace {

bool InReceiver(const Layout& l, int c, int r)
{
    return c >= l.receiverX && c < l.receiverX + l.receiverWidth && r >= l.receiverY &&
           r < l.receiverY + l.receiverHeight;
}

// Hits a square of the route takes. Debris cannot be chained: it waits for
// a long chain's blast, or falls to the bottom of its column, where every
// square of a column that deals debris may end up under it.
int HitsOf(const Layout& l, int c, int r)
{
    const char ch = l.At(c, r);
    int hits = EarthOf(ch) + (HasIce(ch) ? 1 : 0) + (HasDebris(ch) ? 2 : 0);
    if (size_t(c) < l.debrisLimit.size() && l.debrisLimit[size_t(c)] > 0)
        hits += 1;
    return IsBonus(ch) ? 0 : hits;
}

const int kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

}  // namespace

Route CheapestRoute(const Layout& l)
{
    Route route;
    const int w = l.Width(), h = l.Height();
    if (l.sourceColumn < 0 || w == 0)
        return route;
    const int kNone = 1 << 30;
    std::vector<int> cost(size_t(w * h), kNone), length(size_t(w * h), 0), from(size_t(w * h), -1);
    using Entry = std::pair<std::pair<int, int>, int>;  // (cost, length), cell
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const int start = l.sourceRow * w + l.sourceColumn;
    cost[size_t(start)] = 0;
    open.push({{0, 0}, start});
    while (!open.empty()) {
        const Entry e = open.top();
        open.pop();
        const int cell = e.second, c = cell % w, r = cell / w;
        if (e.first.first != cost[size_t(cell)] || e.first.second != length[size_t(cell)])
            continue;
        if (InReceiver(l, c, r)) {
            route.found = true;
            route.hits = cost[size_t(cell)];
            for (int at = from[size_t(cell)]; at != start && at >= 0; at = from[size_t(at)])
                route.squares.emplace_back(at % w, at / w);
            std::reverse(route.squares.begin(), route.squares.end());
            route.length = int(route.squares.size());
            return route;
        }
        for (const auto& step : kSteps) {
            const int nc = c + step[0], nr = r + step[1];
            const char ch = l.At(nc, nr);
            if (!IsSquare(ch) || IsStone(ch))
                continue;
            const int next = nr * w + nc;
            const int nextCost = cost[size_t(cell)] + (InReceiver(l, nc, nr) ? 0 : HitsOf(l, nc, nr));
            const int nextLength = length[size_t(cell)] + 1;
            if (nextCost < cost[size_t(next)] ||
                (nextCost == cost[size_t(next)] && nextLength < length[size_t(next)])) {
                cost[size_t(next)] = nextCost;
                length[size_t(next)] = nextLength;
                from[size_t(next)] = cell;
                open.push({{nextCost, nextLength}, next});
            }
        }
    }
    return route;
}

int SlowestFairTime(const Route& route, float flowSeconds) { return 3 * route.hits + int(flowSeconds) + 10; }

// ---------------------------------------------------------------- making

namespace {

enum class Shape { Screen, Wide, Tall, Block };

struct Plan {
    Shape shape = Shape::Screen;
    int columns = 16, rows = 10;  // inside the one-square margin
    int maxEarth = 1;
    bool debris = false, ice = false, stones = false, bonuses = false;
    float hardness = 0;  // 0 for the first level, 1 for the last
};

// Features come one after another through the first book (debris on Level
// 2, where its tip is shown), then the levels grow and thicken book by book.
// Over the first book the levels widen a step at a time, from one screen to
// two, and the receiver lies at the far end: the second level is the first
// whose receiver is out of the first screen (where the receiver arrow's tip
// is shown), only just.
Plan PlanOf(int n)
{
    Plan p;
    p.hardness = float(n) / 63.0f;
    p.debris = n >= 2;
    p.ice = n >= 3;
    p.stones = n >= 4;
    p.bonuses = n >= 5;
    p.maxEarth = n < 7 ? 1 : n < 10 ? 2 : 3;
    struct Size {
        Shape shape;
        int columns, rows;
    };
    static const Size kTwoScreens[] = {{Shape::Wide, 34, 10}, {Shape::Tall, 16, 22}, {Shape::Block, 24, 14}};
    static const Size kThreeScreens[] = {{Shape::Wide, 52, 10}, {Shape::Block, 28, 16}, {Shape::Tall, 16, 32}};
    Size size{Shape::Screen, 16, 10};
    // The first level: the receiver near the source, where the tour finds
    // it, and the demonstration chain's end left of the screen's middle, so
    // that the fairy points at it from its right.
    if (n == 0)
        size = {Shape::Screen, 13, 8};
    else if (n == 1)
        size = {Shape::Screen, 16, 10};  // widened past its first screen below
    else if (n < kFirstBookLevels)
        size = {Shape::Wide, kSecondLevelColumns + ((n - 1) * 8 + 6) / 14, 10};
    else if (n == kLargestLevel)
        size = {Shape::Block, 34, 20};
    else if (n >= 32 && n % 2 == 0)
        size = kThreeScreens[(n / 2) % 3];
    else if (n >= 12)
        size = kTwoScreens[n % 3];
    p.shape = size.shape;
    p.columns = size.columns;
    p.rows = size.rows;
    return p;
}

class Builder {
public:
    Builder(int n, Layout& layout) : n_(n), plan_(PlanOf(n)), l_(layout), random_(uint32_t(7919 * n + 17)) {}

    void Build()
    {
        l_.rows.assign(size_t(plan_.rows + 2), std::string(size_t(plan_.columns + 2), '.'));
        l_.debrisLimit.assign(size_t(plan_.columns + 2), 0);
        PlaceEnds();
        if (plan_.shape == Shape::Screen)
            CarveScreen();
        else
            CarveBlobs();
        KeepEnds();
        JoinEnds();
        KeepConnected();
        LayEarth();
        if (n_ >= 4)
            OpenPools();
        if (plan_.ice)
            FreezePatches();
        if (plan_.debris)
            DropDebris();
        if (plan_.stones)
            SetStones();
        if (n_ == kLargestLevel)
            OpenLake();
        if (n_ == 1) {
            WidenToTheRight(kSecondLevelColumns - plan_.columns);
            ClearOwlCorner();
            KeepConnected();
        }
        l_.Set(l_.sourceColumn, l_.sourceRow, 'e');
        // The first level: no earth between the source and the
        // demonstration chain, so that the energy waits beside the chain and
        // fills its squares as soon as the chain is gone, where the fairy
        // then shows it.
        if (n_ == 0)
            l_.Set(l_.sourceColumn + 1, l_.sourceRow, '0');
        for (int c = 0; c < l_.receiverWidth; ++c)
            for (int r = 0; r < l_.receiverHeight; ++r)
                l_.Set(l_.receiverX + c, l_.receiverY + r, '0');
        if (plan_.bonuses)
            PlaceBonuses();
        SetTime();
    }

private:
    bool Inside(int c, int r) const { return c >= 1 && r >= 1 && c <= plan_.columns && r <= plan_.rows; }

    // The source near one end, the 3 x 3 receiver near the other.
    void PlaceEnds()
    {
        const int cw = plan_.columns, ch = plan_.rows;
        switch (plan_.shape) {
        case Shape::Screen:
        case Shape::Wide:
            l_.sourceColumn = 2;
            l_.sourceRow = 3 + random_.Below(ch - 4);
            l_.receiverX = cw - 3;
            l_.receiverY = 2 + random_.Below(ch - 5);
            break;
        case Shape::Tall:
            l_.sourceColumn = 3 + random_.Below(cw - 5);
            l_.sourceRow = 2;
            l_.receiverX = 2 + random_.Below(cw - 5);
            l_.receiverY = ch - 3;
            break;
        case Shape::Block:
            l_.sourceColumn = 2;
            l_.sourceRow = 2 + random_.Below(3);
            l_.receiverX = cw - 3;
            l_.receiverY = ch - 3 - random_.Below(3);
            break;
        }
        if (n_ == 0)
            l_.sourceRow = ch / 2;
        // In the first book the receiver faces the source across the level:
        // its distance grows with the width alone.
        if (n_ >= 2 && n_ < kFirstBookLevels) {
            l_.sourceRow = ch / 2 + n_ % 3 - 1;
            l_.receiverY = l_.sourceRow - 1;
        }
        if (n_ == kLargestLevel) {  // the source on an island amid the lake
            l_.sourceColumn = kLakeColumn;
            l_.sourceRow = kLakeRow;
            l_.receiverY = ch / 2 - 1;
        }
    }

    // The largest level's lake, round the source, so that the energy floods
    // out on every side at once.
    static constexpr int kLakeColumn = 10, kLakeRow = 10;
    static constexpr float kLakeWidth = 9.0f, kLakeHeight = 8.0f;

    bool NearEnds(int c, int r, int margin) const
    {
        const bool nearSource = std::abs(c - l_.sourceColumn) <= margin && std::abs(r - l_.sourceRow) <= margin;
        const bool nearReceiver = c >= l_.receiverX - margin && c < l_.receiverX + l_.receiverWidth + margin &&
                                  r >= l_.receiverY - margin && r < l_.receiverY + l_.receiverHeight + margin;
        // The first level's demonstration chain lies right of the source.
        const bool demo = n_ == 0 && r == l_.sourceRow && c > l_.sourceColumn && c <= l_.sourceColumn + 4;
        return nearSource || nearReceiver || demo;
    }

    void FillEllipse(float cx, float cy, float rx, float ry, char c)
    {
        for (int r = 1; r <= plan_.rows; ++r)
            for (int col = 1; col <= plan_.columns; ++col) {
                const float dx = (float(col) - cx) / rx, dy = (float(r) - cy) / ry;
                if (dx * dx + dy * dy <= 1.0f)
                    l_.Set(col, r, c);
            }
    }

    // One screen: the whole rectangle with bites out of its edges.
    void CarveScreen()
    {
        for (int r = 1; r <= plan_.rows; ++r)
            for (int c = 1; c <= plan_.columns; ++c)
                l_.Set(c, r, '1');
        const int bites = 2 + n_ % 3 + (n_ >= 6 ? 1 : 0);
        for (int i = 0; i < bites; ++i) {
            float cx, cy;
            switch (random_.Below(4)) {
            case 0: cx = random_.Range(1, float(plan_.columns)); cy = 0.5f; break;
            case 1: cx = random_.Range(1, float(plan_.columns)); cy = float(plan_.rows) + 0.5f; break;
            case 2: cx = 0.5f; cy = random_.Range(1, float(plan_.rows)); break;
            default: cx = float(plan_.columns) + 0.5f; cy = random_.Range(1, float(plan_.rows)); break;
            }
            FillEllipse(cx, cy, random_.Range(1.5f, 3.2f), random_.Range(1.5f, 3.0f), '.');
        }
        if (n_ >= 4) {  // a hole inside, which the chains must go round
            FillEllipse(random_.Range(6, float(plan_.columns) - 5), random_.Range(4, float(plan_.rows) - 3),
                        random_.Range(0.8f, 1.6f), random_.Range(0.8f, 1.4f), '.');
        }
    }

    // Larger levels: a chain of overlapping blobs from the source to the
    // receiver, wandering across the level, with a few blobs beside it.
    void CarveBlobs()
    {
        const float sx = float(l_.sourceColumn), sy = float(l_.sourceRow);
        const float tx = float(l_.receiverX + 1), ty = float(l_.receiverY + 1);
        const float span = std::hypot(tx - sx, ty - sy);
        const int steps = std::max(3, int(span / 4.5f));
        const float nx = -(ty - sy) / span, ny = (tx - sx) / span;  // across the way
        const float across = plan_.shape == Shape::Wide   ? float(plan_.rows) / 3.0f
                             : plan_.shape == Shape::Tall ? float(plan_.columns) / 3.0f
                                                          : 4.0f;
        float wander = 0;
        for (int k = 0; k <= steps; ++k) {
            const float t = float(k) / float(steps);
            // A smooth walk across the way, so that neighbouring blobs overlap.
            wander = k == steps ? 0.0f : std::clamp(wander + random_.Range(-2.0f, 2.0f), -across, across);
            const float cx = sx + (tx - sx) * t + nx * wander, cy = sy + (ty - sy) * t + ny * wander;
            FillEllipse(cx, cy, random_.Range(3.2f, 5.5f), random_.Range(2.8f, 4.8f), '1');
        }
        const int extra = int(span / 12.0f) + 1 + (n_ == kLargestLevel ? 8 : 0);
        for (int k = 0; k < extra; ++k)
            FillEllipse(random_.Range(2, float(plan_.columns) - 1), random_.Range(2, float(plan_.rows) - 1),
                        random_.Range(2.5f, 4.5f), random_.Range(2.0f, 3.5f), '1');
        if (n_ == kLargestLevel)  // the benchmarks' lake, opened later
            FillEllipse(kLakeColumn, kLakeRow, kLakeWidth + 1, kLakeHeight + 1, '1');
    }

    // The ends and a ring round them are always squares.
    void KeepEnds()
    {
        for (int r = 1; r <= plan_.rows; ++r)
            for (int c = 1; c <= plan_.columns; ++c)
                if (NearEnds(c, r, 1))
                    l_.Set(c, r, '1');
    }

    // A band three squares wide from the source to the receiver, where the
    // carving left them apart.
    void JoinEnds()
    {
        l_.Set(l_.sourceColumn, l_.sourceRow, 'e');
        l_.Set(l_.receiverX, l_.receiverY, '0');
        if (CheapestRoute(l_).found)
            return;
        const float sx = float(l_.sourceColumn), sy = float(l_.sourceRow);
        const float tx = float(l_.receiverX + 1), ty = float(l_.receiverY + 1);
        const int steps = int(std::hypot(tx - sx, ty - sy) * 2) + 1;
        for (int k = 0; k <= steps; ++k) {
            const float t = float(k) / float(steps);
            const int cx = int(std::lround(sx + (tx - sx) * t)), cy = int(std::lround(sy + (ty - sy) * t));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (Inside(cx + dx, cy + dy) && !IsSquare(l_.At(cx + dx, cy + dy)))
                        l_.Set(cx + dx, cy + dy, '1');
        }
    }

    // Squares the source cannot reach by any way are dropped.
    void KeepConnected()
    {
        std::vector<std::string> seen(l_.rows.size(), std::string(l_.rows[0].size(), '.'));
        std::vector<std::pair<int, int>> stack{{l_.sourceColumn, l_.sourceRow}};
        while (!stack.empty()) {
            const auto [c, r] = stack.back();
            stack.pop_back();
            if (!IsSquare(l_.At(c, r)) || seen[size_t(r)][size_t(c)] != '.')
                continue;
            seen[size_t(r)][size_t(c)] = l_.At(c, r);
            for (const auto& step : kSteps)
                stack.emplace_back(c + step[0], r + step[1]);
        }
        l_.rows = seen;
    }

    // Earth one to three layers deep, thicker in patches and with the levels.
    void LayEarth()
    {
        const float h = plan_.hardness;
        for (int r = 1; r <= plan_.rows; ++r)
            for (int c = 1; c <= plan_.columns; ++c) {
                if (!IsSquare(l_.At(c, r)))
                    continue;
                const float v = TileFractal(float(c) / 3.5f, float(r) / 3.5f, 64, uint32_t(n_ * 31 + 5), 2);
                int earth = 1;
                if (plan_.maxEarth >= 2 && v > 0.58f - 0.28f * h)
                    ++earth;
                if (plan_.maxEarth >= 3 && v > 0.70f - 0.30f * h)
                    ++earth;
                if (std::abs(c - l_.sourceColumn) <= 1 && std::abs(r - l_.sourceRow) <= 1)
                    earth = 1;
                l_.Set(c, r, char('0' + earth));
            }
    }

    // Small pools already open to the energy.
    void OpenPools()
    {
        const int pools = 1 + n_ % 3;
        for (int pool = 0; pool < pools; ++pool) {
            int c = 0, r = 0;
            for (int tries = 0; tries < 8 && (!IsSquare(l_.At(c, r)) || NearEnds(c, r, 3)); ++tries) {
                c = 1 + random_.Below(plan_.columns);
                r = 1 + random_.Below(plan_.rows);
            }
            if (!IsSquare(l_.At(c, r)) || NearEnds(c, r, 3))
                continue;
            const float rx = random_.Range(0.8f, 1.7f), ry = random_.Range(0.8f, 1.5f);
            for (int y = r - 2; y <= r + 2; ++y)
                for (int x = c - 2; x <= c + 2; ++x) {
                    const float dx = float(x - c) / rx, dy = float(y - r) / ry;
                    if (IsSquare(l_.At(x, y)) && dx * dx + dy * dy <= 1.0f && !NearEnds(x, y, 2))
                        l_.Set(x, y, '0');
                }
        }
    }

    // The second level goes on past the right edge of its first screen,
    // which stays as it was, to a receiver just out of view: the camera
    // follows the energy there and an arrow points the way.
    void WidenToTheRight(int extra)
    {
        const int first = plan_.columns + 1;
        plan_.columns += extra;
        for (int r = 0; r < int(l_.rows.size()); ++r) {
            std::string& row = l_.rows[size_t(r)];
            row.resize(size_t(plan_.columns + 2), '.');
            if (r >= 1 && r <= plan_.rows)
                std::fill(row.begin() + first, row.end() - 1, '1');
        }
        l_.debrisLimit.assign(size_t(plan_.columns + 2), 0);
        l_.receiverX = plan_.columns - 3;
        for (int i = 0; i < 2; ++i) {
            const float cx = random_.Range(float(first + 2), float(plan_.columns - 6));
            const float cy = i == 0 ? 0.5f : float(plan_.rows) + 0.5f;
            for (int r = 1; r <= plan_.rows; ++r)
                for (int c = first; c <= plan_.columns; ++c) {
                    const float dx = (float(c) - cx) / 2.5f, dy = (float(r) - cy) / 2.5f;
                    if (dx * dx + dy * dy <= 1.0f)
                        l_.Set(c, r, '.');
                }
        }
    }

    // The second level's first screen leaves its bottom-right corner to the
    // owl's bush, which stands in front of the squares: no chip under it.
    void ClearOwlCorner()
    {
        for (int r = 1; r <= 2; ++r)
            for (int c = 14; c <= 17; ++c)
                if (!NearEnds(c, r, 1))
                    l_.Set(c, r, '.');
    }

    // The benchmarks' lake: a wide open water the energy floods at once.
    void OpenLake()
    {
        for (int r = 1; r <= plan_.rows; ++r)
            for (int c = 1; c <= plan_.columns; ++c) {
                const float dx = float(c - kLakeColumn) / kLakeWidth, dy = float(r - kLakeRow) / kLakeHeight;
                // The source's island is two squares wide all round.
                if (IsSquare(l_.At(c, r)) && dx * dx + dy * dy <= 1.0f && !NearEnds(c, r, 2))
                    l_.Set(c, r, '0');
            }
    }

    void FreezePatches()
    {
        const int patches = 1 + n_ / 10;
        for (int i = 0; i < patches; ++i) {
            // The first ice lies in the middle of the view, where its tip finds it.
            const float cx = n_ == 3 ? float(plan_.columns) / 2 : random_.Range(2, float(plan_.columns) - 1);
            const float cy = n_ == 3 ? float(plan_.rows) / 2 : random_.Range(2, float(plan_.rows) - 1);
            const float rx = random_.Range(1.2f, 2.4f), ry = random_.Range(1.0f, 2.0f);
            for (int r = 1; r <= plan_.rows; ++r)
                for (int c = 1; c <= plan_.columns; ++c) {
                    const float dx = (float(c) - cx) / rx, dy = (float(r) - cy) / ry;
                    const char ch = l_.At(c, r);
                    if (IsSquare(ch) && dx * dx + dy * dy <= 1.0f && !NearEnds(c, r, 1) && random_.Unit() < 0.8f)
                        l_.Set(c, r, SquareChar(EarthOf(ch), true, false));
                }
        }
    }

    // Debris chips laid out high in a few columns, and limits on how many
    // each column may hold as it deals new chips.
    void DropDebris()
    {
        const int laid = n_ == 2 ? 3 : 2 + n_ / 12;
        std::vector<int> columns;
        for (int tries = 0; int(columns.size()) < laid && tries < 200; ++tries) {
            // Level 2 shows them in the middle, where the debris tip looks.
            const int c = n_ == 2 ? 5 + random_.Below(8) : 1 + random_.Below(plan_.columns);
            if (std::find(columns.begin(), columns.end(), c) != columns.end())
                continue;
            int top = plan_.rows;
            while (top > 0 && !IsSquare(l_.At(c, top)))
                --top;
            const int r = n_ == 2 ? std::min(top, 4 + random_.Below(4)) : top - random_.Below(3);
            const char ch = l_.At(c, r);
            if (r < 1 || !IsSquare(ch) || NearEnds(c, r, 1))
                continue;
            l_.Set(c, r, SquareChar(EarthOf(ch), HasIce(ch), true));
            l_.debrisLimit[size_t(c)] = 1 + (n_ >= 24 ? 1 : 0);
            columns.push_back(c);
        }
        const int dealing = n_ < 6 ? 0 : 1 + n_ / 8;
        for (int i = 0; i < dealing; ++i) {
            const int c = 1 + random_.Below(plan_.columns);
            l_.debrisLimit[size_t(c)] = std::max(l_.debrisLimit[size_t(c)], 1 + (n_ >= 30 ? 1 : 0));
        }
    }

    // Walls of stone in small clusters; never one that cuts the way.
    void SetStones()
    {
        const int clusters = std::min(7, 1 + n_ / 9);
        for (int i = 0; i < clusters; ++i) {
            const Layout before = l_;
            int c = 1 + random_.Below(plan_.columns), r = 1 + random_.Below(plan_.rows);
            if (n_ == 4 && i == 0) {  // the first stones lie in the middle, where their tip looks
                c = plan_.columns / 2;
                r = plan_.rows / 2 + 2;
            }
            const int size = 2 + random_.Below(4);
            for (int k = 0; k < size; ++k) {
                if (IsSquare(l_.At(c, r)) && !NearEnds(c, r, 2) && !HasDebris(l_.At(c, r)))
                    l_.Set(c, r, 'S');
                const int* step = kSteps[random_.Below(4)];
                c += step[0];
                r += step[1];
            }
            if (!CheapestRoute(l_).found)
                l_ = before;
        }
    }

    // Bonus squares on the way, where the energy will fill them.
    void PlaceBonuses()
    {
        const Route route = CheapestRoute(l_);
        const int count = std::min(4, 1 + (n_ - 6) / 12);
        // The first bonus level brings a cross, the next a single ray, each
        // with its tip; then the kinds widen level by level.
        const char* kinds = n_ == 5   ? "C"
                            : n_ == 6 ? "R"
                            : n_ < 10 ? "HV"
                            : n_ < 16 ? "HVC"
                            : n_ < 20 ? "HVCB"
                                      : "BHCVURLD";
        const int len = route.length;
        for (int i = 0; i < count && len > 6; ++i) {
            const auto [c, r] = route.squares[size_t(len * (i + 1) / (count + 1))];
            if (NearEnds(c, r, 1) || HasDebris(l_.At(c, r)))
                continue;
            l_.Set(c, r, kinds[random_.Below(int(std::strlen(kinds)))]);
        }
        // Reading order of the file: top row first, left to right.
        l_.bonusValues.clear();
        for (int r = l_.Height() - 1; r >= 0; --r)
            for (int c = 0; c < l_.Width(); ++c)
                if (IsBonus(l_.At(c, r)))
                    l_.bonusValues.push_back(3 + random_.Below(3));
    }

    // 300 s for the first two levels; then less time for every hit on the
    // way, from 12 s down to 4.5 s on the last level.
    void SetTime()
    {
        const Route route = CheapestRoute(l_);
        if (n_ <= 1) {
            l_.time = 300;
            return;
        }
        const float pace = 12.0f - 7.5f * plan_.hardness;
        const int wanted = int(pace * float(route.hits) + float(route.length) + 20.0f);
        l_.time = (wanted + 4) / 5 * 5;
    }

    int n_;
    Plan plan_;
    Layout& l_;
    Random random_;
};

}  // namespace

Level MakeLevel(int n, const std::string& name)
{
    Level level;
    level.name = name;
    level.number = n;
    level.playerLevel = n + n / 4;  // every fifth Level is a bonus level
    level.book = level.playerLevel / 20;
    level.style = StyleOfLevel(level.playerLevel);
    Builder(n, level.layout).Build();
    level.route = CheapestRoute(level.layout);
    return level;
}

namespace {

Level TestLevel(const std::string& name, int n, const std::vector<std::string>& topDown, int time)
{
    Level level;
    level.name = name;
    level.number = n;
    level.playerLevel = n + n / 4;
    level.book = 0;
    level.style = StyleOfLevel(level.playerLevel);
    Layout& l = level.layout;
    l.rows.assign(topDown.rbegin(), topDown.rend());
    l.debrisLimit.assign(size_t(l.Width()), 0);
    for (int r = 0; r < l.Height(); ++r)
        for (int c = 0; c < l.Width(); ++c)
            if (l.At(c, r) == 'e') {
                l.sourceColumn = c;
                l.sourceRow = r;
            }
    l.receiverX = 7;
    l.receiverY = 2;
    l.time = time;
    level.route = CheapestRoute(l);
    return level;
}

}  // namespace

Level WinnableTestLevel(const std::string& name)
{
    // Earth everywhere but under the receiver; the way is the three squares
    // right of the source.
    return TestLevel(name, 1,
                     {".............",
                      ".111111111111",
                      ".111111000111",
                      ".11e111000111",
                      ".111111000111",
                      ".111111111111",
                      "............."},
                     300);
}

Level UnreachableTestLevel(const std::string& name)
{
    return TestLevel(name, 3,
                     {".............",
                      ".111111111111",
                      ".1SSS11000111",
                      ".1SeSS1000111",
                      ".1SSS11000111",
                      ".111111111111",
                      "............."},
                     3);
}

Level BonusTestLevel(const std::string& name)
{
    // A horizontal bonus square right of the source, the only open square
    // beside it: the energy fills it, and its rays, reach 3, break the three
    // squares of earth that lie between it and the receiver.
    return TestLevel(name, 2,
                     {".............",
                      ".111111111111",
                      ".111111000111",
                      ".1eH111000111",
                      ".111111000111",
                      ".111111111111",
                      "............."},
                     300);
}

Level NoMovesTestLevel(const std::string& name)
{
    // The source and the four squares of earth (three levels) between it
    // and the receiver hold the only chips, amid stones: a chain there needs
    // three like chips side by side, so the field mostly stands without one
    // and deals the five anew.
    return TestLevel(name, 4,
                     {".............",
                      ".SSSSSSSSSSSS",
                      ".SSSSSS000SSS",
                      ".Se3333000SSS",
                      ".SSSSSS000SSS",
                      ".SSSSSSSSSSSS",
                      "............."},
                     300);
}

Level SavedTestLevel(const std::string& name)
{
    // Every way to the receiver crosses at least two squares of two hits
    // besides the one-hit square beside the source: a single chain hits
    // each square once, so the energy can flow for a while before the
    // level is won, and a few chains more win it.
    Level level = TestLevel(name, 5,
                            {".............",
                             ".222222222222",
                             ".222222000222",
                             ".22e122000222",
                             ".222222000222",
                             ".222222222222",
                             "............."},
                            600);
    level.style = StyleOfLevel(1);
    return level;
}

// ---------------------------------------------------------------- checks

Difficulty DifficultyOf(const Level& level)
{
    const Layout& l = level.layout;
    int left = l.Width(), right = -1;
    for (int r = 0; r < l.Height(); ++r)
        for (int c = 0; c < l.Width(); ++c)
            if (IsSquare(l.At(c, r))) {
                left = std::min(left, c);
                right = std::max(right, c);
            }
    Difficulty d;
    d.width = right >= left ? right - left + 1 : 0;
    d.distance = std::hypot(float(l.receiverX) + float(l.receiverWidth - 1) / 2 - float(l.sourceColumn),
                            float(l.receiverY) + float(l.receiverHeight - 1) / 2 - float(l.sourceRow));
    d.hits = level.route.hits;
    d.time = l.time;
    return d;
}

std::vector<std::string> CheckLevel(const Level& level, int* peakLive)
{
    std::vector<std::string> problems;
    const Layout& l = level.layout;
    int sources = 0;
    for (int r = 0; r < l.Height(); ++r)
        for (int c = 0; c < l.Width(); ++c)
            sources += l.At(c, r) == 'e';
    if (sources != 1)
        problems.push_back(std::to_string(sources) + " energy sources");
    if (l.receiverWidth > 5 || l.receiverHeight > 5)
        problems.push_back("receiver larger than 5 x 5");
    for (int r = 0; r < l.receiverHeight; ++r)
        for (int c = 0; c < l.receiverWidth; ++c) {
            const char ch = l.At(l.receiverX + c, l.receiverY + r);
            if (!IsSquare(ch) || ch == 'e' || IsStone(ch) || IsBonus(ch))
                problems.push_back("receiver square " + std::to_string(c) + "," + std::to_string(r) + " is '" +
                                   std::string(1, ch) + "'");
        }
    for (const std::string& row : l.rows)
        for (char c : row)
            if (!std::strchr(".01234567+mM-*nN#SeBHCVURLD", c) || c == 0 || row.size() != l.rows[0].size())
                problems.push_back("row \"" + row + "\" is not a row of squares");
    if (l.Width() > 202 || l.Height() > 202)
        problems.push_back("larger than 200 x 200");
    const Route route = CheapestRoute(l);
    if (!route.found) {
        problems.push_back("no way from the source to the receiver");
    } else {
        const FlowResult flow = FlowAlongRoute(l, route, float(l.time));
        if (peakLive)
            *peakLive = flow.peakLive;
        if (!flow.reached)
            problems.push_back("the energy does not reach the receiver along the broken route");
        else if (l.time < SlowestFairTime(route, flow.seconds))
            problems.push_back("time " + std::to_string(l.time) + " s below " +
                               std::to_string(SlowestFairTime(route, flow.seconds)) + " s for " +
                               std::to_string(route.hits) + " hits and " + std::to_string(int(flow.seconds)) +
                               " s of flow");
    }
    if (level.number == 0) {
        // The first-level demonstration chain: three plain squares two to
        // four right of the source, in its row, with no earth between them
        // and the source.
        for (int k = 1; k <= 4; ++k) {
            const char ch = l.At(l.sourceColumn + k, l.sourceRow);
            if (k == 1 ? ch != '0' : (ch < '1' || ch > '3'))
                problems.push_back("demonstration square " + std::to_string(k) + " is '" + std::string(1, ch) + "'");
        }
    }
    return problems;
}

std::vector<std::string> CheckTips(const Level& level)
{
    std::vector<std::string> problems;
    const Layout& l = level.layout;
    // The first level's tour points at the receiver from beside the energy.
    if (level.number == 0 && l.receiverX - l.sourceColumn > 8)
        problems.push_back("the receiver is far from the source");
    // The second level's receiver lies past the first screen (its arrow's tip).
    if (level.number == 1 && l.receiverX * 44 < 1000)
        problems.push_back("the receiver is in the first screen");
    // Each early level brings the thing its first-time tip explains.
    auto raisedCorner = [&](int c, int r) {
        for (const auto& [dc, dr] : {std::pair{0, 0}, {0, -1}, {-1, 0}, {-1, -1}}) {
            const char ch = l.At(c + dc, r + dr);
            if (!IsSquare(ch) || IsStone(ch) || HasDebris(ch) || IsBonus(ch) || ch == 'e')
                return false;
        }
        return EarthOf(l.At(c, r)) > 1 && EarthOf(l.At(c, r - 1)) == 1 && EarthOf(l.At(c - 1, r)) == 1 &&
               EarthOf(l.At(c - 1, r - 1)) == 1;
    };
    const struct {
        int number;
        const char* what;
        std::function<bool(char, int, int)> has;
    } kBrings[] = {
        {2, "debris", [](char ch, int, int) { return HasDebris(ch); }},
        {3, "ice", [](char ch, int, int) { return HasIce(ch); }},
        {4, "stone", [](char ch, int, int) { return IsStone(ch); }},
        {5, "cross bonus", [](char ch, int, int) { return ch == 'C'; }},
        {6, "single-ray bonus", [](char ch, int, int) { return ch != 0 && std::strchr("URLD", ch); }},
        {7, "raised earth beside the first layer", [&](char, int c, int r) { return raisedCorner(c, r); }},
    };
    for (const auto& b : kBrings) {
        if (b.number != level.number)
            continue;
        bool found = false;
        for (int r = 0; r < l.Height() && !found; ++r)
            for (int c = 0; c < l.Width() && !found; ++c)
                found = b.has(l.At(c, r), c, r);
        if (!found)
            problems.push_back(std::string("no ") + b.what);
    }
    return problems;
}

// ---------------------------------------------------------------- file

namespace {

std::string LevelXml(const Level& level)
{
    const Layout& l = level.layout;
    // As the editor writes it: trimmed to the last column and top row that
    // hold a square.
    int width = 1, height = 1;
    for (int r = 0; r < l.Height(); ++r)
        for (int c = 0; c < l.Width(); ++c)
            if (IsSquare(l.At(c, r))) {
                width = std::max(width, c + 1);
                height = std::max(height, r + 1);
            }
    std::ostringstream x;
    x << "    <Level name=\"" << level.name << "\">\n        <Chips>\n";
    for (int kind : kBookChips[level.book])
        x << "            <Chip n=\"" << kind << "\"/>\n";
    x << "        </Chips>\n        <Style>" << kStyles[size_t(level.style)].name << "</Style>\n";
    for (int r = height - 1; r >= 0; --r)
        x << "        <Line>" << l.rows[size_t(r)].substr(0, size_t(width)) << "</Line>\n";
    x << "        <RecArrowSquares/>\n";
    if (l.bonusValues.empty())
        x << "        <BonusInfo/>\n";
    else {
        x << "        <BonusInfo>\n";
        for (int v : l.bonusValues)
            x << "            <Bonus r=\"" << v << "\"/>\n";
        x << "        </BonusInfo>\n";
    }
    x << "        <Musor>\n";
    for (int c = 0; c < width; ++c)
        x << "            <Column max=\"" << l.debrisLimit[size_t(c)] << "\"/>\n";
    x << "        </Musor>\n        <CheckPoints/>\n        <EnergyReceivers>\n"
      << "            <Texture name=\"#Receivers_1\"/>\n";
    static const int kBookCell[kBooks][2] = {{0, 3}, {3, 0}, {0, 0}, {3, 3}};
    x << "            <EnergyReceiver cameraSens=\"" << l.cameraSens << "\">\n"
      << "                <Rect x=\"" << l.receiverX << "\" y=\"" << l.receiverY << "\" width=\"" << l.receiverWidth
      << "\" height=\"" << l.receiverHeight << "\"/>\n"
      << "                <Timer initTime=\"" << l.time << "\"/>\n"
      << "                <UV u=\"" << kBookCell[level.book][0] << "\" v=\"" << kBookCell[level.book][1] << "\"/>\n"
      << "                <Map>\n";
    for (int r = 0; r < l.receiverHeight; ++r)
        x << "                    <Line>" << std::string(size_t(l.receiverWidth), 'F') << "</Line>\n";
    x << "                </Map>\n            </EnergyReceiver>\n        </EnergyReceivers>\n"
      << "        <Ryushki/>\n    </Level>\n";
    return x.str();
}

}  // namespace

std::string LevelFile(const std::vector<Level>& levels, const std::string& comment)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!-- " + comment + " -->\n<Levels>\n";
    for (const Level& level : levels)
        text += LevelXml(level);
    return text + "</Levels>\n";
}

}  // namespace fieldmaker
