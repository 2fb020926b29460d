/*
 * Measures how long energy needs from the source to the receiver with all squares of a route open
 * from the start, and how many cells are live at the peak. FlowAlongRoute steps one Flow frame by
 * frame until the receiver holds a counted cell or time runs out. In Flow, grid_ maps a place to a
 * slot in cells_, ring_ holds the free slots and pending_ the places waiting for one. Spawn, Place
 * and Release keep these in step with liveCount_. The random seed is fixed, so equal input gives
 * equal results.
 */
#include "tools/fieldmaker/EnergyFlow.h"

#include <algorithm>
#include <array>
#include <deque>

#include "tools/fieldmaker/Common.h"

namespace fieldmaker {

namespace {

constexpr int kPool = 4000;
// Both are negative, because a grid value of 0 or more is a slot in cells_.
constexpr int kEmpty = -1, kBlocked = -2;
constexpr float kMinLevel = 10.0f, kTimeScale = 1.0f;

struct Cell {
    // flow scales what the cell takes from its neighbours, not what it gives; it drops to 0 once
    // the cell is counted.
    float value = 0, flow = 0;
    bool counted = false, live = false;
    int x = 0, y = 0;
};

struct SquareEnergy {
    // Counts are not lowered when cells are released, so a reached square stays reached.
    int count = 0;
    std::array<int, 4> quarterCount{};
    float fill = 0;
    std::array<float, 4> quarterFill{};
    bool full = false;
    std::array<bool, 4> quarterFull{};
};

// The energy of one level on its sub-grid of 10 x 10 cells a square, as the
// field lets it flow: a cell at or below the minimum level grows by itself,
// above it feeds its neighbours and spawns new cells into open sub-cells;
// a cell above 255 counts for its square, and full squares and quarters let
// their cells go. At most 4000 cells live; the rest wait their turn.
class Flow {
public:
    Flow(const Layout& layout, const std::vector<std::pair<int, int>>& opened)
        : l_(layout), w_(layout.Width() * 10 + 2), h_(layout.Height() * 10 + 2),
          grid_(size_t(w_ * h_), kBlocked), squares_(size_t(layout.Width() * layout.Height())), random_(4242)
    {
        std::vector<bool> open(size_t(layout.Width() * layout.Height()), false);
        for (int r = 0; r < layout.Height(); ++r)
            for (int c = 0; c < layout.Width(); ++c) {
                const char ch = layout.At(c, r);
                open[size_t(r * layout.Width() + c)] = IsSquare(ch) && !IsStone(ch) && EarthOf(ch) == 0;
            }
        for (const auto& [c, r] : opened)
            open[size_t(r * layout.Width() + c)] = true;
        // The source is opened whatever its square holds, or the first cell could not be placed.
        open[size_t(layout.sourceRow * layout.Width() + layout.sourceColumn)] = true;
        for (int r = 0; r < layout.Height(); ++r)
            for (int c = 0; c < layout.Width(); ++c)
                if (open[size_t(r * layout.Width() + c)])
                    for (int y = 0; y < 10; ++y)
                        for (int x = 0; x < 10; ++x)
                            grid_[Index(c * 10 + x, r * 10 + y)] = kEmpty;
        for (int i = 0; i < kPool; ++i)
            ring_.push_back(i);
        // Needs the open grid and the filled ring from above. 200 is over the minimum level, so
        // the cell spreads in the first step, but it is not yet counted.
        Spawn(layout.sourceColumn * 10 + 5, layout.sourceRow * 10 + 5, 200);
    }

    // One frame: the energy advances by `dt`, the squares fill by `frame`
    // seconds; the number of cells that were live.
    int Step(float dt, float frame)
    {
        int live = 0;
        for (int i = 0; i < kPool; ++i) {
            Cell& cell = cells_[size_t(i)];
            if (!cell.live)
                continue;
            ++live;
            SquareEnergy& square = SquareOf(cell.x, cell.y);
            // Quarters go 0 and 1, then 2 and 3 for the higher y: x = 17, y = 4 gives 1 + 0 = 1.
            const int q = (cell.x % 10) / 5 + ((cell.y % 10) / 5) * 2;
            if (square.full || square.quarterFull[size_t(q)]) {
                Release(i);
                continue;
            }
            // With dt = 0.03 a cell gains 0.96 a step, so from 0 and unfed it passes 10 on the
            // 11th.
            if (cell.value <= kMinLevel) {
                cell.value = std::min(1000.0f, cell.value + 32 * dt);
                continue;
            }
            static const int kSteps[4][2] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
            for (const auto& step : kSteps) {
                const int nx = cell.x + step[0], ny = cell.y + step[1];
                const int at = grid_[Index(nx, ny)];
                if (at >= 0) {
                    Cell& n = cells_[size_t(at)];
                    // The giver loses nothing. At value 200, flow 1 and dt 0.03 the neighbour
                    // gains 6.
                    n.value = std::min(1000.0f, n.value + dt * kTimeScale * n.flow * cell.value);
                } else if (at == kEmpty) {
                    Spawn(nx, ny, 0);  // every side of the level's squares is open
                }
            }
            if (cell.value > 255 && !cell.counted) {
                cell.counted = true;
                cell.flow = 0;
                ++square.count;
                ++square.quarterCount[size_t(q)];
            }
        }
        // Several neighbours may have queued the same place; Place drops the repeats without using
        // a slot.
        while (!pending_.empty() && liveCount_ < kPool) {
            const auto [x, y, value] = pending_.front();
            pending_.pop_front();
            Place(x, y, value);
        }
        for (SquareEnergy& s : squares_) {
            // The fill grows inside the condition, so only once all 25 cells are counted, and
            // takes about half a second.
            for (size_t q = 0; q < 4; ++q)
                if (s.quarterCount[q] >= 25 && !s.quarterFull[q] && (s.quarterFill[q] += 2 * frame) >= 1)
                    s.quarterFull[q] = true;
            if (s.count >= 100 && !s.full && (s.fill += 2 * frame) >= 1)
                s.full = true;
        }
        return live;
    }

    bool ReceiverReached() const
    {
        for (int r = 0; r < l_.receiverHeight; ++r)
            for (int c = 0; c < l_.receiverWidth; ++c)
                if (squares_[size_t((l_.receiverY + r) * l_.Width() + l_.receiverX + c)].count > 0)
                    return true;
        return false;
    }

private:
    // The shift by one makes room for a blocked border, so a step off the level's edge needs no
    // range check.
    size_t Index(int x, int y) const { return size_t((y + 1) * w_ + (x + 1)); }
    SquareEnergy& SquareOf(int x, int y) { return squares_[size_t((y / 10) * l_.Width() + x / 10)]; }

    void Spawn(int x, int y, float value)
    {
        if (liveCount_ == kPool)
            pending_.push_back({x, y, value});
        else
            Place(x, y, value);
    }

    // Callers must make sure a slot is free, since ring_ is not tested here. liveCount_ plus the
    // size of ring_ stays at kPool.
    void Place(int x, int y, float value)
    {
        if (grid_[Index(x, y)] != kEmpty)  // taken while it waited
            return;
        const int i = ring_.front();
        ring_.pop_front();
        ++liveCount_;
        Cell& cell = cells_[size_t(i)];
        cell = Cell{value, 0.5f + float(random_.Next()) * 1.799f / 32767.0f, false, true, x, y};
        grid_[Index(x, y)] = i;
    }

    // The place becomes empty again, so neighbours may refill it; in a full quarter the new cell
    // is released at its next visit.
    void Release(int i)
    {
        Cell& cell = cells_[size_t(i)];
        grid_[Index(cell.x, cell.y)] = kEmpty;
        cell.live = false;
        ring_.push_back(i);
        --liveCount_;
    }

    struct Waiting {
        int x, y;
        float value;
    };

    const Layout& l_;
    // Declared before grid_, whose size is computed from them during construction.
    int w_, h_;
    std::vector<int> grid_;
    std::vector<SquareEnergy> squares_;
    std::array<Cell, kPool> cells_{};
    std::deque<int> ring_;
    std::deque<Waiting> pending_;
    int liveCount_ = 0;
    Random random_;
};

}  // namespace

FlowResult FlowAlongRoute(const Layout& layout, const Route& route, float limitSeconds)
{
    FlowResult result;
    Flow flow(layout, route.squares);
    // The field's energy step: 1.8 times the frame's, at 60 frames a second.
    const float frame = 1.0f / 60.0f, dt = frame * 1.8f;
    // The time reported is the start of the frame that reached the receiver, in frame seconds
    // rather than the faster energy time.
    for (float t = 0; t < limitSeconds; t += frame) {
        result.peakLive = std::max(result.peakLive, flow.Step(dt, frame));
        if (flow.ReceiverReached()) {
            result.reached = true;
            result.seconds = t;
            break;
        }
    }
    return result;
}

}  // namespace fieldmaker
