// The camera follows the energy: two distance maps from the receiver, the
// energy front, the camera target that avoids empty margins, its smoothing
// and the decision to scroll.
#include <algorithm>
#include <cmath>

#include "field/rules/GameField.h"
#include "field/rules/ViewControllers.h"

namespace {

struct Step {
    int dx, dy;
};
const Step kSteps[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};

}  // namespace

// Coordinates may go one square past each edge of the grid, so a neighbour of an edge square can
// be asked for without a check. Anything further out gives -1, the same value that marks a square
// the spread never reached.
float GameField::ReceiverDistance(int column, int row) const
{
    if (column < -1 || row < -1 || column > kMaxFieldSize || row > kMaxFieldSize)
        return -1;
    return receiverDistance[size_t(GridIndex(column, row))];
}

float GameField::PathDistance(int column, int row) const
{
    if (column < -1 || row < -1 || column > kMaxFieldSize || row > kMaxFieldSize)
        return -1;
    return pathDistance[size_t(GridIndex(column, row))];
}

namespace {

// Breadth-first spread of distances from the receiver's rectangle over the
// squares that `exists` accepts.
template <class Exists, class Cost>
void SpreadDistances(std::vector<float>& map, const EnergyReceiver& r, int columns, int rows,
                     Exists exists, Cost cost)
{
    // -1 means unreached and is tested as value < 0 below, so costs and seeds have to stay
    // non-negative.
    std::fill(map.begin(), map.end(), -1.0f);
    std::vector<FieldCell> frontier, next;
    frontier.reserve(1024);
    next.reserve(1024);
    for (int c = 0; c < columns; ++c) {
        for (int rr = 0; rr < rows; ++rr) {
            if (!r.Contains(c, rr))
                continue;
            // Seeds grow with the distance from the square at (r.x + 1, r.y + 1): that one starts
            // at 8, and one at (r.x, r.y) starts at 1 + 1 + 8 = 10.
            map[size_t(GameField::GridIndex(c, rr))] =
                float(std::abs(c - (r.x + 1)) + std::abs(rr - (r.y + 1)) + 8);
            frontier.emplace_back(c, rr);
        }
    }
    while (!frontier.empty()) {
        next.clear();
        for (const FieldCell& f : frontier) {
            const float here = map[size_t(GameField::GridIndex(f.column, f.row))];
            for (const Step& s : kSteps) {
                const int c = f.column + s.dx, rr = f.row + s.dy;
                if (c < 0 || rr < 0 || c >= columns || rr >= rows || !exists(c, rr))
                    continue;
                // A diagonal step is refused only when both squares beside it are missing; one of
                // them is enough to pass the corner.
                if (s.dx != 0 && s.dy != 0 && !exists(f.column + s.dx, f.row) && !exists(f.column, f.row + s.dy))
                    continue;
                const float candidate = here + cost(s.dx, s.dy);
                float& value = map[size_t(GameField::GridIndex(c, rr))];
                // A square is queued only when first reached, so the loop ends once the reachable
                // squares run out. A later, cheaper way in lowers the value without queueing the
                // square again.
                if (value < 0) {
                    value = candidate;
                    next.emplace_back(c, rr);
                } else if (candidate < value) {
                    value = candidate;
                }
            }
        }
        frontier.swap(next);
    }
}

}  // namespace

void GameField::BuildReceiverDistanceMaps()
{
    if (receivers.empty()) {
        std::fill(receiverDistance.begin(), receiverDistance.end(), -1.0f);
        std::fill(pathDistance.begin(), pathDistance.end(), -1.0f);
        return;
    }
    const int columns = std::min(width, kMaxFieldSize), rows = std::min(height, kMaxFieldSize);
    // Vertical steps cost more here: 1 sideways, about 1.15 up or down and about 1.53 diagonally.
    // The path map below uses 1, 1 and about 1.41.
    SpreadDistances(
        receiverDistance, receivers.front(), columns, rows, [&](int c, int r) { return HasSquare(c, r); },
        [](int dx, int dy) { return std::sqrt(float(std::abs(dy)) * 4.0f / 3.0f + float(std::abs(dx))); });
    BuildPathDistanceMap();
}

void GameField::BuildPathDistanceMap()
{
    // Without a receiver the map is left as it is; BuildReceiverDistanceMaps has already filled it
    // with -1 before it returns in that case.
    if (receivers.empty())
        return;
    const int columns = std::min(width, kMaxFieldSize), rows = std::min(height, kMaxFieldSize);
    SpreadDistances(
        pathDistance, receivers.front(), columns, rows,
        [&](int c, int r) { return arrowGrid[size_t(GridIndex(c, r))] != 0; },
        [](int dx, int dy) { return std::sqrt(float(std::abs(dx) + std::abs(dy))); });
}

// Works out where the view should stand for the current front square and starts a FieldMover once
// the camera is far enough from the smoothed target. SmoothCameraTarget turns cameraTargetX and
// cameraTargetY into that smoothed target.
void GameField::FollowCamera()
{
    if (editorMode || startMoveRunning || levelClock < 1 || selectedBonus >= 0)
        return;
    // The target is the view's corner, placed so that the centre of the 44-pixel square falls in
    // the middle of the 800 by 554 view. Column 20 gives 880 + 22 - 400 = 502.
    float x = float(frontSquare.column * 44 + 22 - 800 / 2);
    float y = float(frontSquare.row * 44 + 22 - 554 / 2);
    const bool moved = AdjustCameraTarget(x, y);
    cameraTargetX = x;
    cameraTargetY = y;
    // The target is stored before this test, so it stays current during a scroll; only the start
    // of another mover is held back.
    if (moverRunning)
        return;
    const float dx = cameraX - smoothedX, dy = cameraY - smoothedY;
    const float distance = std::sqrt(dx * dx + dy * dy) * 4.0f / 3.0f;
    // The factor 4/3 makes the limits 16.5 and 99 real pixels. The small one applies when the
    // target was shifted away from the plain centred position.
    if (distance > (moved ? 22.0f : 132.0f)) {
        StartController<FieldMover>(this, 0.6f);
        followedSquare = frontSquare;
    }
}

// Tells whether a run of count squares shows nothing of the field. AdjustCameraTarget calls it
// with vertical runs to measure side margins and with horizontal runs for the bottom and top.
bool GameField::IsEmptyStrip(int column, int row, int stepColumn, int stepRow, int count) const
{
    if (column < 0) {
        // The part before the grid is dropped from the length when the run goes that way: column
        // -2 with 20 squares becomes column 0 with 18. A run across that direction keeps its
        // length and is only moved to the edge.
        count += stepColumn ? column : 0;
        column = 0;
    }
    if (row < 0) {
        count += stepRow ? row : 0;
        row = 0;
    }
    for (int i = 0; i < count; ++i) {
        const int c = column + i * stepColumn, r = row + i * stepRow;
        if (c >= kMaxFieldSize || r >= kMaxFieldSize)
            break;
        if (HasSquare(c, r))
            return false;
        // A hole between squares belongs to the field's picture.
        const bool left = c > 0 && HasSquare(c - 1, r);
        const bool right = c < 199 && HasSquare(c + 1, r);
        const bool below = r > 0 && HasSquare(c, r - 1);
        const bool above = r < height - 1 && HasSquare(c, r + 1);
        if ((left && right) || (below && above))
            return false;
    }
    // The receiver counts as picture even where it has no squares. A run is not empty if it spans
    // the receiver's first column or row and passes within its band, from one square before to
    // three after.
    if (!receivers.empty() && count > 0) {
        const EnergyReceiver& rec = receivers.back();
        if (stepColumn != 0 && row >= rec.y - 1 && row <= rec.y + 3 && rec.x >= column &&
            rec.x < column + count * stepColumn)
            return false;
        if (stepRow != 0 && column >= rec.x - 1 && column <= rec.x + 3 && rec.y >= row &&
            rec.y < row + count * stepRow)
            return false;
    }
    return true;
}

// Shifts the target in place and returns true if either coordinate changed by more than 2 pixels,
// which FollowCamera uses to pick its scroll limit.
bool GameField::AdjustCameraTarget(float& x, float& y) const
{
    const float x0 = x, y0 = y;
    if ((receiverNear || cameraToReceiver) && !receivers.empty()) {
        x = float(receivers.back().x * 44 - 400 + 66);
        y = float(receivers.back().y * 44 - 277 + 66);
    } else {
        const int n = 800 / 44 + 2, m = 554 / 44 + 2;
        // The second pass measures the margins again from the shifted position, since the first
        // shift can uncover other empty strips.
        for (int pass = 0; pass < 2; ++pass) {
            const int c = int(x) / 44, r = int(y) / 44;
            float left = 0, right = 0, bottom = 0, top = 0;
            // The first column counts only by its visible part. With x = 30 and columns 0 and 1
            // empty, left is 14 + 44 = 58.
            for (int col = c; col < 200 && IsEmptyStrip(col, r, 0, 1, m); ++col)
                left += col == c ? float(c * 44 + 44) - x : 44.0f;
            const int rightStart = int(x + 800 - 1) / 44;
            for (int col = rightStart; col >= 0 && IsEmptyStrip(col, r, 0, 1, m); --col)
                right += col == rightStart ? x + 800 - float(col * 44) : 44.0f;
            for (int row = r; row < 200 && IsEmptyStrip(c, row, 1, 0, n); ++row)
                bottom += row == r ? float(r * 44 + 44) - y : 44.0f;
            const int topStart = int(y + 554 - 1) / 44;
            for (int row = topStart; row > 0 && IsEmptyStrip(c, row, 1, 0, n); --row)
                top += row == topStart ? y + 554 - float(row * 44) : 44.0f;
            // An empty margin on one side is cut to 22 pixels on the left or 30 on the right; in
            // the example above x becomes 66, with the field starting at 88. Margins on both sides
            // are evened out: left 100 and right 40 move x by 30, leaving 70 each.
            if (left > 0)
                x = right <= 0 ? x + left - 22 : x - float(int(right - left) / 2);
            else if (right > 0)
                x = x - right + 30;
            if (bottom > 0)
                y = top <= 0 ? y + bottom - 44 : y - float(int(top - bottom) / 2);
            else if (top > 0)
                y = y - top + 22;
        }
    }
    return std::fabs(x - x0) > 2 || std::fabs(y - y0) > 2;
}

void GameField::SmoothCameraTarget(float dt)
{
    // Outside active play there is no averaging: the smoothed point jumps straight to the target.
    // The history is kept, so old samples still count when averaging resumes.
    if (!playStarted || levelOver || levelComplete || levelLost) {
        smoothedX = cameraTargetX;
        smoothedY = cameraTargetY;
        return;
    }
    // One sample is taken for each 0.1 of accumulated dt, at most one per call, and the last 11
    // are averaged. A jump of the target therefore reaches the smoothed point gradually.
    targetSampleTimer += 10 * dt;
    if (targetSampleTimer >= 1) {
        targetSampleTimer = 0;
        targetHistory.push_back(Point(int(cameraTargetX), int(cameraTargetY)));
        if (targetHistory.size() > 11)
            targetHistory.erase(targetHistory.begin());
    }
    if (targetHistory.empty())
        return;
    long sx = 0, sy = 0;
    for (const Point& p : targetHistory) {
        sx += p.x;
        sy += p.y;
    }
    smoothedX = float(sx / long(targetHistory.size()));
    smoothedY = float(sy / long(targetHistory.size()));
}
