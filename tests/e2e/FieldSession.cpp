#include "FieldSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace e2e {

namespace {

// The wall's line is a light grey that a style's light may warm (blue 15
// below green on the hills): stones, a bluer grey, stand inside it.
bool Wall(uint32_t p)
{
    return std::abs(Red(p) - Green(p)) < 14 && std::abs(Green(p) - Blue(p)) < 24 && Red(p) > 110;
}

}  // namespace

Frame FindFrame(const Screenshot& s)
{
    Frame f;
    // The left edge on five rows, the middle one of those found taken: sparks
    // by the source can cover the edge on one row, and a grey decoration
    // beside the field can come before it on another.
    std::vector<int> lefts;
    for (int y = 259; y <= 299; y += 10)
        for (int x = 0; x < 400; ++x)
            if (Wall(s.At(x, y)) && Wall(s.At(x + 1, y))) {
                lefts.push_back(x);
                break;
            }
    if (lefts.size() >= 3) {
        std::sort(lefts.begin(), lefts.end());
        f.left = lefts[lefts.size() / 2];
    }
    for (int y = 60; y < 400 && f.top == Frame::kNone; ++y)
        if (Wall(s.At(400, y)) && Wall(s.At(400, y + 1)))
            f.top = y;
    return f;
}

int WhiteIn(const Screenshot& s, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2)
            n += Red(s.At(x, y)) > 240 && Green(s.At(x, y)) > 240 && Blue(s.At(x, y)) > 240;
    return n;
}

int GaugeTop(const Screenshot& s)
{
    for (int y = 40; y < 560; ++y) {
        const uint32_t c = s.At(786, y);
        if (Green(c) > 200 && Blue(c) > 150 && Red(c) < 170)
            return y;
    }
    return -1;
}

bool ShowsHintWindow(const Screenshot& s)
{
    int n = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const uint32_t c = s.At(x, y);
            n += std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
        }
    return n > 1500;
}

namespace {

// The strongly coloured pixels of a 16 x 16 box of a square vote for the
// chip's colour; the earth, the energy water and a stray spark do not reach
// the count.
int ChipIn(const Screenshot& s, int left, int top)
{
    int votes[4] = {0, 0, 0, 0};
    for (int x = left; x < left + 16; ++x)
        for (int y = top; y < top + 16; ++y) {
            const uint32_t p = s.At(x, y);
            const int R = Red(p), G = Green(p), B = Blue(p);
            const int hi = std::max(R, std::max(G, B)), lo = std::min(R, std::min(G, B));
            if (hi < 120 || hi - lo < 70)
                continue;
            // Pure enough hues only: the brown earth is neither red nor
            // yellow, and the energy's gold is redder than a yellow chip.
            if (R == hi && R > 160 && G < 0.5 * R && B < 0.6 * R)
                ++votes[0];
            else if (R > 150 && G > 150 && B < 0.6 * std::min(R, G) && 10 * G >= 9 * R)
                ++votes[1];
            else if (B == hi && B > 150 && R < 0.6 * B)
                ++votes[2];
            else if (G == hi && R < 0.7 * G && B < 0.8 * G)
                ++votes[3];
        }
    const int best = int(std::max_element(votes, votes + 4) - votes);
    return votes[best] >= 40 && votes[best] > 2 * (votes[0] + votes[1] + votes[2] + votes[3] - votes[best])
               ? best
               : -1;
}

}  // namespace

// The chip by the middle of its square; else by the lower left of its
// middle, where the green crescent has its body (its hollow fills the
// middle, and a spark or two there leaves it unread).
int ChipAt(const Screenshot& s, const Frame& f, int c, int r)
{
    const int middle = ChipIn(s, f.CentreX(c) - 8, f.CentreY(r) - 8);
    return middle >= 0 ? middle : ChipIn(s, f.CentreX(c) - 14, f.CentreY(r) - 2);
}

Board ReadBoard(const Screenshot& s, Frame& f, const FrameFinder& find)
{
    Board board;
    for (auto& column : board)
        column.fill(-1);
    f = find(s);
    if (!f.Found())
        return board;
    for (int c = 1; c <= 12; ++c)
        for (int r = 1; r < kRows; ++r)
            board[size_t(c)][size_t(r)] = ChipAt(s, f, c, r);
    return board;
}

std::vector<Cell> ChainThrough(const Board& board, Cell target, const std::vector<Cell>& usable)
{
    auto ok = [&](Cell c) {
        for (const Cell& u : usable)
            if (u == c)
                return board[size_t(c.first)][size_t(c.second)] >= 0 &&
                       board[size_t(c.first)][size_t(c.second)] == board[size_t(target.first)][size_t(target.second)];
        return false;
    };
    auto neighbours = [&](Cell c) {
        std::vector<Cell> out;
        for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
            const Cell n{c.first + d.first, c.second + d.second};
            if (ok(n))
                out.push_back(n);
        }
        return out;
    };
    if (!ok(target))
        return {};
    const std::vector<Cell> around = neighbours(target);
    for (size_t i = 0; i < around.size(); ++i)
        for (size_t j = i + 1; j < around.size(); ++j)
            return {around[i], target, around[j]};
    for (const Cell& n : around)
        for (const Cell& m : neighbours(n))
            if (m != target)
                return {target, n, m};
    return {};
}

std::vector<Cell> ChainThroughAny(const Board& board, const std::vector<Cell>& targets, const std::vector<Cell>& usable)
{
    std::vector<Cell> chain;
    for (size_t k = 0; k < targets.size() && chain.empty(); ++k)
        chain = ChainThrough(board, targets[k], usable);
    for (int c = 1; c <= 12 && chain.empty(); ++c)
        for (int r = 1; r < kRows && chain.empty(); ++r)
            chain = ChainThrough(board, {c, r}, usable);
    return chain;
}

void FieldSession::StartFromShelf(const std::string& shot)
{
    const int starts = Count(Log(), " start</");
    ASSERT_TRUE(ClickUntil(400, 300, [&](const Screenshot&) { return Count(Log(), " start</") > starts; },
                           screens_ / (shot + "-shelf.png")))
        << "the shelf's start button did not open the level\n"
        << Log();
}

// Screenshots until two in a row show the same chips on every square
// that holds one: the field has faded in and no chip falls any more.
Board FieldSession::StillBoard(const std::string& shot, const std::vector<Cell>& usable, const std::string& ended)
{
    Board last{};
    Board now{};
    Frame lastFrame;
    bool still = false;
    std::string why;
    window_.WaitFor(
        [&](const Screenshot& s) {
            if (!ended.empty() && Log().find(ended) != std::string::npos)
                return still = true;
            now = ReadBoard(s, frame_, findFrame_);
            still = frame_.left == lastFrame.left && frame_.top == lastFrame.top && frame_.Found();
            why = still ? "" : "the frame moved or was not found; ";
            lastFrame = frame_;
            // Most chips are read and none changed (a chip over the
            // energy's glow may not be read every time).
            size_t read = 0;
            for (const Cell& c : usable) {
                const int a = now[size_t(c.first)][size_t(c.second)], b = last[size_t(c.first)][size_t(c.second)];
                read += a >= 0;
                if (!(a == b || a < 0 || b < 0)) {
                    still = false;
                    why += "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ") changed from " +
                           std::to_string(b) + " to " + std::to_string(a) + "; ";
                }
            }
            if (read * 5 < usable.size() * 4) {
                still = false;
                why += std::to_string(read) + " of " + std::to_string(usable.size()) + " chips read";
            }
            last = now;
            return still;
        },
        screens_ / shot, kScreenPatience);
    [&] {
        ASSERT_TRUE(still) << "the board never came to rest; the field was found at " << frame_.left << ", "
                           << frame_.top << "; last look: " << why << "; see " << (screens_ / shot) << "\n"
                           << window_.Why();
    }();
    return now;
}

void FieldSession::Drag(const std::vector<Cell>& chain)
{
    std::vector<std::pair<int, int>> points;
    for (const Cell& c : chain)
        points.emplace_back(frame_.CentreX(c.first), frame_.CentreY(c.second));
    window_.Drag(points);
    // The pointer leaves the field: the game draws it over the chips.
    RunProgram({"xdotool", "mousemove", "790", "590"});
}

bool FieldSession::DragTaken(const Board& board, const std::vector<Cell>& chain, const std::string& shot)
{
    Drag(chain);
    NewFrames();
    int frames = 0;
    bool taken = false;
    const auto dragged = std::chrono::steady_clock::now();
    const bool looked = window_.WaitFor(
        [&](const Screenshot& s) {
            frames += NewFrames();
            int gone = 0;
            for (const Cell& c : chain)
                gone += ChipAt(s, frame_, c.first, c.second) != board[size_t(c.first)][size_t(c.second)];
            taken = gone >= 2;
            return taken || (frames >= kFramesToTakeAClick &&
                             std::chrono::steady_clock::now() - dragged >=
                                 std::chrono::duration<double>(kSecondsToTakeAClick));
        },
        screens_ / shot, kScreenPatience);
    // Not even the frames a drag is given came: the game, its display or the
    // story's time is gone.
    EXPECT_TRUE(looked) << "no frames after the drag; see " << (screens_ / shot) << "\n" << window_.Why();
    return taken;
}

::testing::AssertionResult FieldSession::ClickHintWindowAway(const std::string& shot)
{
    if (!window_.WaitFor(ShowsHintWindow, screens_ / shot, kScreenPatience))
        return ::testing::AssertionFailure() << "no hint window";
    return RepeatUntil([&] { window_.Click(kBesideX, kBesideY); },
                       [](const Screenshot& s) { return !ShowsHintWindow(s); }, screens_ / ("closed-" + shot));
}
void FieldSession::CloseHintWindow(const std::string& shot)
{
    ASSERT_TRUE(window_.WaitFor(ShowsHintWindow, screens_ / shot, kScreenPatience)) << "no hint window\n" << Log();
    ASSERT_TRUE(RepeatUntil([&] { window_.Key("Escape"); },
                            [](const Screenshot& s) { return !ShowsHintWindow(s); },
                            screens_ / ("closed-" + shot)))
        << "the hint window did not close";
}

}  // namespace e2e
