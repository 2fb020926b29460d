#include "FieldSession.h"

#include <tinyxml.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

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

bool ShowsOpeningGone(const Screenshot& s) { return WhiteIn(s, 150, 230, 650, 370) < 30; }

int GaugeTop(const Screenshot& s)
{
    for (int y = 40; y < 560; ++y) {
        const uint32_t c = s.At(786, y);
        if (Green(c) > 200 && Blue(c) > 150 && Red(c) < 170)
            return y;
    }
    return -1;
}

int HintWindowPixels(const Screenshot& s)
{
    int n = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 800; x += 2) {
            const uint32_t c = s.At(x, y);
            n += std::abs(Red(c) - 38) <= 10 && std::abs(Green(c) - 30) <= 10 && std::abs(Blue(c) - 78) <= 10;
        }
    return n;
}

bool ShowsHintWindow(const Screenshot& s) { return HintWindowPixels(s) > 1500; }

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

// The energy's gold over most of a square's middle: the chip under it
// cannot be told (the gold is redder than a yellow chip, yellower than a
// red one), and how many squares it covers grows with the game's time.
bool UnderEnergyGlow(const Screenshot& s, const Frame& f, int c, int r)
{
    int gold = 0;
    for (int x = f.CentreX(c) - 8; x < f.CentreX(c) + 8; ++x)
        for (int y = f.CentreY(r) - 8; y < f.CentreY(r) + 8; ++y) {
            const uint32_t p = s.At(x, y);
            const int R = Red(p), G = Green(p), B = Blue(p);
            gold += R >= 120 && R - std::min(G, B) >= 70 && G >= 0.5 * R && G < 0.9 * R && B < 0.6 * G;
        }
    return gold >= 150;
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
        for (int r = 1; r <= 8; ++r)
            board[size_t(c)][size_t(r)] = ChipAt(s, f, c, r);
    return board;
}

Board ReadSquares(const Screenshot& s, const Frame& f, const std::vector<Cell>& squares)
{
    Board board;
    for (auto& column : board)
        column.fill(-1);
    if (!f.Found())
        return board;
    for (const Cell& c : squares)
        board[size_t(c.first)][size_t(c.second)] = ChipAt(s, f, c.first, c.second);
    return board;
}

namespace {

// The squares of `usable` beside `c` whose chip is `kind`.
std::vector<Cell> LikeNeighbours(const Board& board, Cell c, int kind, const std::vector<Cell>& usable)
{
    std::vector<Cell> out;
    if (kind < 0)
        return out;
    for (Cell d : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}}) {
        const Cell n{c.first + d.first, c.second + d.second};
        if (std::find(usable.begin(), usable.end(), n) != usable.end() &&
            board[size_t(n.first)][size_t(n.second)] == kind)
            out.push_back(n);
    }
    return out;
}

bool Usable(const Board& board, Cell c, const std::vector<Cell>& usable)
{
    return std::find(usable.begin(), usable.end(), c) != usable.end() && board[size_t(c.first)][size_t(c.second)] >= 0;
}

}  // namespace

std::vector<Cell> ChainThrough(const Board& board, Cell target, const std::vector<Cell>& usable)
{
    if (!Usable(board, target, usable))
        return {};
    const int kind = board[size_t(target.first)][size_t(target.second)];
    const std::vector<Cell> around = LikeNeighbours(board, target, kind, usable);
    if (around.size() >= 2)
        return {around[0], target, around[1]};
    return ChainFrom(board, target, usable);
}

std::vector<Cell> ChainFrom(const Board& board, Cell start, const std::vector<Cell>& usable)
{
    if (!Usable(board, start, usable))
        return {};
    const int kind = board[size_t(start.first)][size_t(start.second)];
    for (const Cell& n : LikeNeighbours(board, start, kind, usable))
        for (const Cell& m : LikeNeighbours(board, n, kind, usable))
            if (m != start)
                return {start, n, m};
    return {};
}

std::vector<Cell> ChainThroughAny(const Board& board, const std::vector<Cell>& targets, const std::vector<Cell>& usable)
{
    std::vector<Cell> chain;
    for (size_t k = 0; k < targets.size() && chain.empty(); ++k)
        chain = ChainThrough(board, targets[k], usable);
    for (int c = 1; c <= 12 && chain.empty(); ++c)
        for (int r = 1; r <= 8 && chain.empty(); ++r)
            chain = ChainThrough(board, {c, r}, usable);
    return chain;
}

std::string Describe(const Board& board)
{
    std::string text;
    for (int r = kRows - 1; r >= 1; --r) {
        std::string line;
        for (int c = 0; c < kColumns; ++c) {
            const int chip = board[size_t(c)][size_t(r)];
            line += chip >= 0 ? char('0' + chip) : '.';
        }
        if (line.find_first_not_of('.') != std::string::npos || !text.empty())
            text += "  row " + std::to_string(r) + (r < 10 ? " " : "") + ": " + line + "\n";
    }
    return text;
}

int Light(const Screenshot& s, const Frame& f, Cell c)
{
    int sum = 0;
    for (int dx = -12; dx < 12; ++dx)
        for (int dy = -12; dy < 12; ++dy) {
            const uint32_t p = s.At(f.CentreX(c.first) + dx, f.CentreY(c.second) + dy);
            sum += std::max(Red(p), std::max(Green(p), Blue(p)));
        }
    return sum / (24 * 24);
}

std::vector<std::string> LevelLines(const std::string& file, int n)
{
    TiXmlDocument levels;
    if (!levels.LoadFile(file) || !levels.RootElement())
        return {};
    const TiXmlElement* level = levels.RootElement()->FirstChildElement("Level");
    for (int i = 0; level && i < n; ++i)
        level = level->NextSiblingElement("Level");
    std::vector<std::string> lines;
    for (const TiXmlElement* line = level ? level->FirstChildElement("Line") : nullptr; line;
         line = line->NextSiblingElement("Line"))
        lines.emplace_back(line->GetText() ? line->GetText() : "");
    return lines;
}

std::vector<Cell> ChipSquaresOf(const std::vector<std::string>& lines)
{
    std::vector<Cell> squares;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t c = 0; c < lines[i].size() && c < size_t(kColumns); ++c) {
            const int row = int(lines.size()) - 1 - int(i);
            if (row < kRows && lines[i][c] >= '1' && lines[i][c] <= '3')
                squares.emplace_back(int(c), row);
        }
    return squares;
}

std::vector<Cell> ShownWhole(const std::vector<Cell>& squares, const Frame& f)
{
    std::vector<Cell> shown;
    if (!f.Found())
        return shown;
    for (const Cell& c : squares)
        if (f.CentreX(c.first) >= 30 && f.CentreX(c.first) < 750 && f.CentreY(c.second) >= 30 &&
            f.CentreY(c.second) < 520)
            shown.push_back(c);
    return shown;
}

FieldOutline::FieldOutline(const std::vector<std::string>& lines)
{
    const int rows = int(lines.size());
    known_.resize(size_t(rows));
    last_.resize(size_t(rows));
    topRow_ = -1;
    for (int i = 0; i < rows; ++i) {
        const std::string& line = lines[size_t(i)];
        const int row = rows - 1 - i;
        width_ = std::max(width_, int(line.size()));
        for (size_t c = 0; c < line.size(); ++c) {
            if (line[c] == '.')
                continue;
            topRow_ = std::max(topRow_, row);
            // A run of squares begins: the wall's outer line 13 px left of it.
            if (c == 0 || line[c - 1] == '.')
                known_[size_t(row)].push_back(44 * int(c) - 13);
        }
    }
}

Frame FieldOutline::operator()(const Screenshot& s)
{
    Frame f;
    if (topRow_ < 0)
        return f;
    // The top wall: the highest light pair of rows, down from the top, that
    // at least three columns 25 px apart agree on. Lower parts of the
    // outline lie under the columns past the top row's ends, and at the
    // level's right end only its last few squares of the top row are in
    // view. The menu button and the clock, light-rimmed, are left out.
    std::vector<int> tops;
    for (int x = 150; x <= 725; x += 25)
        for (int y = 0; y < 300; ++y)
            if (Wall(s.At(x, y)) && Wall(s.At(x, y + 1))) {
                tops.push_back(y);
                break;
            }
    int top = Frame::kNone;
    for (int a : tops) {
        int near = 0;
        for (int b : tops)
            near += std::abs(a - b) <= 2;
        if (near >= 3 && (top == Frame::kNone || a < top))
            top = a;
    }
    if (top == Frame::kNone)
        return f;
    // The starts of the light runs along the middle of every row, short of
    // the time gauge at the right edge. The wall is drawn as two light lines
    // 7 px apart: only the first of them counts, or the view's place would
    // be found twice.
    std::vector<std::vector<int>> runs(known_.size());
    for (int row = 1; row <= topRow_ && row < int(known_.size()); ++row) {
        const int y = top + 34 + 44 * (topRow_ - row);
        int lastRun = -100;
        for (int x = 1; x < 770; ++x)
            if (Wall(s.At(x, y)) && Wall(s.At(x + 1, y)) && !Wall(s.At(x - 1, y))) {
                if (x - lastRun > 10)
                    runs[size_t(row)].push_back(x);
                lastRun = x;
            }
    }
    // Each known line and each run make a place of the view; the place that
    // most rows agree on (within 2 px) wins, the nearest to the last one
    // among equals. On the first look three rows must agree. The view
    // follows the energy's front square to the middle of the window, so it
    // may show grass past either end of the level; and a slow run's looks
    // may be far apart in its glide.
    const int lowest = -450, highest = 44 * width_ - 350;
    std::vector<int> places;
    for (size_t row = 0; row < runs.size(); ++row)
        for (int known : known_[row])
            for (int x : runs[row])
                if (const int place = known - x; place >= lowest && place <= highest)
                    places.push_back(place);
    auto rowsAgreeing = [&](int place, std::vector<int>* matched) {
        int rows = 0;
        for (size_t row = 0; row < runs.size(); ++row) {
            bool agrees = false;
            for (int known : known_[row])
                for (int x : runs[row])
                    if (std::abs(known - x - place) <= 2) {
                        agrees = true;
                        if (matched)
                            matched->push_back(known - x);
                    }
            rows += agrees;
        }
        return rows;
    };
    int best = Frame::kNone, bestRows = 0;
    for (int place : places) {
        const int rows = rowsAgreeing(place, nullptr);
        const bool nearer = lastCamera_ != Frame::kNone && best != Frame::kNone &&
                            std::abs(place - lastCamera_) < std::abs(best - lastCamera_);
        if (rows > bestRows || (rows == bestRows && nearer)) {
            best = place;
            bestRows = rows;
        }
    }
    if (bestRows < (lastCamera_ == Frame::kNone ? 3 : 2))
        return f;
    std::vector<int> matched;
    rowsAgreeing(best, &matched);
    std::sort(matched.begin(), matched.end());
    const int camera = matched[matched.size() / 2];
    // Runs that stayed with the field while the view moved are the field's.
    std::vector<std::vector<int>> now(runs.size());
    for (size_t row = 0; row < runs.size(); ++row)
        for (int x : runs[row]) {
            const int at = x + camera;
            now[row].push_back(at);
            if (lastCamera_ == Frame::kNone || std::abs(camera - lastCamera_) < 2)
                continue;
            const bool stayed = std::any_of(last_[row].begin(), last_[row].end(),
                                            [&](int was) { return std::abs(was - at) <= 1; });
            const bool knownAlready = std::any_of(known_[row].begin(), known_[row].end(),
                                                  [&](int k) { return std::abs(k - at) <= 2; });
            if (stayed && !knownAlready)
                known_[row].push_back(at);
        }
    last_ = now;
    lastCamera_ = camera;
    f.left = 31 - camera;
    f.top = top + 44 * (topRow_ - 5);
    return f;
}

void FieldSession::StartFromShelf(const std::string& shot)
{
    // Passed through: the way into a level.
    const int starts = Count(Log(), " start</");
    ASSERT_TRUE(ClickUntil(400, 300, [&](const Screenshot&) { return Count(Log(), " start</") > starts; },
                           screens_ / (shot + "-shelf.png")))
        << "the shelf's start button did not open the level\n"
        << Log();
}

// Screenshots until two in a row show the same chips on every square
// that holds one: the field has faded in and no chip falls any more.
Board FieldSession::StillBoard(const std::string& shot, const std::vector<Cell>& all, const std::string& ended,
                               bool frameMayMove)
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
            std::vector<Cell> usable = all;
            if (frameMayMove) {
                frame_ = findFrame_(s);
                usable = ShownWhole(all, frame_);
                now = ReadSquares(s, frame_, usable);
                still = frame_.Found() && !usable.empty();
            } else {
                now = ReadBoard(s, frame_, findFrame_);
                still = frame_.left == lastFrame.left && frame_.top == lastFrame.top && frame_.Found();
            }
            why = still ? "" : "the frame moved or was not found; ";
            lastFrame = frame_;
            // Most chips are read and none changed (a chip over the
            // energy's glow may not be read every time). Squares under
            // the glow do not count: a slow run lets the energy spread
            // over more of them between two chains.
            size_t read = 0, readable = 0;
            for (const Cell& c : usable) {
                const int a = now[size_t(c.first)][size_t(c.second)], b = last[size_t(c.first)][size_t(c.second)];
                read += a >= 0;
                readable += a >= 0 || !(frame_.Found() && UnderEnergyGlow(s, frame_, c.first, c.second));
                if (!(a == b || a < 0 || b < 0)) {
                    still = false;
                    why += "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ") changed from " +
                           std::to_string(b) + " to " + std::to_string(a) + "; ";
                }
            }
            if (read * 5 < readable * 4) {
                still = false;
                why += std::to_string(read) + " of " + std::to_string(readable) + " chips read (" +
                       std::to_string(usable.size() - readable) + " more under the energy)";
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

namespace {

// The panel's score, which stays where it is while the view moves: the same
// pixels while the score stands, some 170 of them others once it changes.
int ScorePixelsChanged(const Screenshot& before, const Screenshot& now)
{
    int changed = 0;
    for (int y = 555; y < 596; ++y)
        for (int x = 600; x < 771; ++x) {
            const uint32_t a = before.At(x, y), b = now.At(x, y);
            changed += std::abs(Red(a) - Red(b)) > 24 || std::abs(Green(a) - Green(b)) > 24 ||
                       std::abs(Blue(a) - Blue(b)) > 24;
        }
    return changed;
}

bool ScoreChanged(const Screenshot& before, const Screenshot& now) { return ScorePixelsChanged(before, now) >= 40; }

}  // namespace

bool ScoreStands(const Screenshot& before, const Screenshot& now) { return ScorePixelsChanged(before, now) <= 2; }

bool FieldSession::DragTaken(const Board& board, const std::vector<Cell>& chain, const std::string& shot)
{
    // A chip that reads as none is no sign: the idle hint lights the chips
    // of a chain, which may be this one, and a lit chip reads as none. Other
    // chips on two of its squares, or the score, which only a chain taken
    // changes, tell it, each in two looks in a row.
    const Screenshot before = window_.Take(screens_ / ("before-" + shot));
    Drag(chain);
    NewFrames();
    int frames = 0, others = 0, scored = 0;
    bool taken = false;
    const auto dragged = std::chrono::steady_clock::now();
    const bool looked = window_.WaitFor(
        [&](const Screenshot& s) {
            frames += NewFrames();
            int other = 0;
            for (const Cell& c : chain) {
                const int now = ChipAt(s, frame_, c.first, c.second);
                other += now >= 0 && now != board[size_t(c.first)][size_t(c.second)];
            }
            others = other >= 2 ? others + 1 : 0;
            scored = ScoreChanged(before, s) ? scored + 1 : 0;
            taken = others >= 2 || scored >= 2;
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

void FieldSession::ParkPointer() { RunProgram({"xdotool", "mousemove", "790", "590"}); }

bool EarthUnder(const Screenshot& s, const Frame& f, Cell c)
{
    int brown = 0;
    for (const Cell& corner : {Cell{-19, -19}, Cell{13, -19}, Cell{-19, 13}, Cell{13, 13}})
        for (int dx = 0; dx < 6; ++dx)
            for (int dy = 0; dy < 6; ++dy) {
                const uint32_t p = s.At(f.CentreX(c.first) + corner.first + dx, f.CentreY(c.second) + corner.second + dy);
                const int R = Red(p), G = Green(p), B = Blue(p);
                brown += R > 120 && R < 210 && G * 10 > R * 6 && G * 10 < R * 8 && B * 100 < R * 55;
            }
    return brown * 2 > 4 * 36;
}

bool FieldSession::ChainGone(const Board& board, const std::vector<Cell>& chain, const std::vector<Cell>& earthed,
                             const Screenshot& before, bool frameMayMove, const std::string& shot, bool scoreStood)
{
    // A chain taken lets the chips above it fall into its squares, and new
    // ones in at the top: its columns change from its lowest square up. A
    // chip falling into a square may be of the colour that left it, so the
    // squares above count as well.
    std::vector<Cell> column;
    for (const Cell& c : chain) {
        int lowest = c.second;
        for (const Cell& d : chain)
            if (d.first == c.first)
                lowest = std::min(lowest, d.second);
        for (int r = lowest; r < kRows; ++r)
            if (board[size_t(c.first)][size_t(r)] >= 0 &&
                std::find(column.begin(), column.end(), Cell{c.first, r}) == column.end())
                column.emplace_back(c.first, r);
    }
    // New chips may also come in of the colours that left (a chain in the
    // top row has no squares above it, and two of three come back alike
    // about one time in six), so a square counts once it has shown another
    // chip, or none, in two looks in a row at any time since the release:
    // the chips leave and fall before the new ones settle. Two looks keep a
    // passing spark from counting.
    // The chips that come in may even be those that left on all but one
    // square (two squares of a column refilled alike, one time in sixteen):
    // then one such square and the score, which only a chain taken changes
    // here, tell it.
    // A chain in the top row whose squares all came back alike shows only
    // the score, once the look before the press had it standing.
    std::map<Cell, int> differing, unearthed;
    std::set<Cell> gone, broken;
    int scored = 0;
    return window_.WaitFor(
        [&](const Screenshot& s) {
            scored = ScoreChanged(before, s) ? scored + 1 : 0;
            const Frame f = frameMayMove ? findFrame_(s) : frame_;
            for (const Cell& c : ShownWhole(column, f)) {
                const bool other = ChipAt(s, f, c.first, c.second) != board[size_t(c.first)][size_t(c.second)];
                differing[c] = other ? differing[c] + 1 : 0;
                if (differing[c] >= 2)
                    gone.insert(c);
            }
            for (const Cell& c : ShownWhole(earthed, f)) {
                unearthed[c] = EarthUnder(s, f, c) ? 0 : unearthed[c] + 1;
                if (unearthed[c] >= 2)
                    broken.insert(c);
            }
            return gone.size() >= 2 || broken.size() >= 2 || ((scoreStood || !gone.empty()) && scored >= 2);
        },
        screens_ / shot, kScreenPatience);
}

namespace {

std::string Squares(const std::vector<Cell>& cells)
{
    std::string text;
    for (const Cell& c : cells)
        text += "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ") ";
    return text;
}

}  // namespace

::testing::AssertionResult FieldSession::DragOnce(const Board& board, const std::vector<Cell>& chain,
                                                  const std::string& shot)
{
    if (chain.empty())
        return ::testing::AssertionFailure() << "no chain to drag";
    std::vector<std::pair<int, int>> points;
    for (const Cell& c : chain)
        points.emplace_back(frame_.CentreX(c.first), frame_.CentreY(c.second));
    // The score standing: a slow machine's frames can leave it rolling the
    // last chain's points after the chips have come to rest. Once it stands
    // in two looks with a frame between, only this chain changes it.
    Screenshot start, last;
    NewFrames();
    const bool stood = window_.WaitFor(
        [&](const Screenshot& s) {
            const bool framed = NewFrames() > 0;
            if (!last.Empty() && framed && ScoreStands(last, s)) {
                start = s;
                return true;
            }
            if (last.Empty() || framed)
                last = s;
            return false;
        },
        screens_ / ("before-" + shot), kScreenPatience);
    if (!stood)
        return ::testing::AssertionFailure() << "the score never stood before the chain " << Squares(chain) << "; see "
                                             << (screens_ / ("before-" + shot)) << "\n"
                                             << window_.Why();
    const int before = Light(start, frame_, chain[0]);
    std::vector<Cell> earthed;
    for (const Cell& c : chain)
        if (EarthUnder(start, frame_, c))
            earthed.push_back(c);
    window_.Press(points[0].first, points[0].second);
    // A chip pressed for a chain lights up while the button is held.
    NewFrames();
    int frames = 0;
    bool lit = false;
    window_.WaitFor(
        [&](const Screenshot& s) {
            frames += NewFrames();
            lit = lit || Light(s, frame_, chain[0]) > before + 8;
            return lit || frames >= kFramesAtRest;
        },
        screens_ / ("pressed-" + shot), kScreenPatience);
    window_.MoveThrough(points);
    window_.Release();
    ParkPointer();
    if (ChainGone(board, chain, earthed, start, false, shot, true))
        return ::testing::AssertionSuccess();
    const bool scored = ScoreChanged(start, window_.Take(screens_ / ("after-" + shot)));
    return ::testing::AssertionFailure() << "the chain " << Squares(chain) << "was dragged once and not taken; "
                                         << "its first square " << (lit ? "lit up" : "did not light up")
                                         << " under the press, and the score "
                                         << (scored ? "shows another figure" : "stands") << "; see "
                                         << (screens_ / shot) << "; the board:\n"
                                         << Describe(board) << window_.Why();
}

::testing::AssertionResult FieldSession::ClickHintWindowAway(const std::string& shot)
{
    if (!window_.WaitFor(ShowsHintWindow, screens_ / shot, kScreenPatience))
        return ::testing::AssertionFailure() << "no hint window";
    // Passed through: a window that only stands in a story's way.
    return RepeatUntil([&] { window_.Click(kBesideX, kBesideY); },
                       [](const Screenshot& s) { return !ShowsHintWindow(s); }, screens_ / ("closed-" + shot));
}
::testing::AssertionResult FieldSession::CloseHintWindowOnce(const std::string& shot)
{
    // Open when two looks in a row show it; then its first moments, which
    // take no press, pass.
    int inARow = 0;
    if (!window_.WaitFor(
            [&](const Screenshot& s) {
                inARow = ShowsHintWindow(s) ? inARow + 1 : 0;
                return inARow >= 2;
            },
            screens_ / shot, kScreenPatience))
        return ::testing::AssertionFailure() << "no hint window; see " << (screens_ / shot) << "\n" << window_.Why();
    if (::testing::AssertionResult waited = LetFramesPass(kFramesOfAHintsFreeze, screens_ / shot); !waited)
        return waited;
    return ClickOnce(kBesideX, kBesideY, ShowsHintWindow, [](const Screenshot& s) { return !ShowsHintWindow(s); },
                     screens_ / ("closed-" + shot));
}

void FieldSession::CloseHintWindow(const std::string& shot)
{
    ASSERT_TRUE(window_.WaitFor(ShowsHintWindow, screens_ / shot, kScreenPatience)) << "no hint window\n" << Log();
    // Passed through: a level's closing words (the wise tip, a lost life).
    ASSERT_TRUE(RepeatUntil([&] { window_.Key("Escape"); },
                            [](const Screenshot& s) { return !ShowsHintWindow(s); },
                            screens_ / ("closed-" + shot)))
        << "the hint window did not close";
}

}  // namespace e2e
