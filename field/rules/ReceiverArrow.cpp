// The arrow at the edge of the view that points along the way the energy
// still has to go while the receiver is out of sight.
#include <algorithm>
#include <cmath>

#include "fairy/Faerie.h"
#include "field/rules/GameField.h"
#include "progress/GameInfo.h"

namespace {

const float kPi = 3.14159265f;

// The spline resampled at 0, 0.2 .. 1.0 into `out`, whose room is kept.
void Resample(const SplinePath<float>& spline, SplinePath<float>& out)
{
    // `out` is emptied before `spline` is read, so the two must be different objects. The calls
    // below pass through arrowResampled for this reason.
    out.ClearKeys();
    for (int i = 0; i <= 5; ++i)
        out.addKey(spline.getGlobalFrame(0.2f * float(i)));
    out.CalculateGradient(false);
}

}  // namespace

void GameField::ResetReceiverArrow()
{
    arrowAlpha = 0;
    arrowDirection = -1;
    // The far-off position marks the arrow as not yet placed. UpdateReceiverArrow tests for it and
    // then jumps to its target instead of gliding in.
    arrowX = arrowY = -1000;
    arrowAngle = 0;
    arrowMoving = false;
    arrowShown = true;
    arrowHistory.clear();
    arrowSampleTimer = 0;
    arrowPathX.ClearKeys();
    arrowPathY.ClearKeys();
}

void GameField::UpdateReceiverArrow(float dt)
{
    if (editorMode)
        return;
    // The fade runs ahead of the early returns below, so it goes on while the arrow stands still.
    // At 2 per second a full fade takes half a second, and arrowDirection gives its sign.
    if (arrowDirection > 0.5f && arrowTipPointing && (gameInfo.HintWindowShown || faerie.IsShown()))
        arrowAlpha -= 2 * dt;
    else
        arrowAlpha += 2 * dt * arrowDirection;
    arrowAlpha = std::min(1.0f, std::max(0.0f, arrowAlpha));
    if (!moverRunning && !arrowMoving)
        return;
    const bool ended = levelComplete || levelLost;
    if (ended || PathDistance(frontSquare.column, frontSquare.row) < 10) {
        arrowDirection = -1;
        return;
    }
    const float x = cameraX, y = cameraY;
    const float left = x + 44, right = x + 800 - 66, bottom = y + 66, top = y + 554 - 44;
    const float walkLeft = std::max(x, 0.0f) - 1, walkRight = std::min(x + 778, float(width * 44)) + 1;
    const float walkBottom = std::max(y + 22, 0.0f) - 1, walkTop = std::min(y + 554, float(height * 44)) + 1;
    int c = frontSquare.column, r = frontSquare.row;
    float px = float(c * 44 + 22), py = float(r * 44 + 22);
    if (px < x || px >= x + 800 || py < y || py >= y + 554)
        return;
    // The walk's paths are rebuilt every frame in kept lists.
    SplinePath<float>& pathX = arrowWalkX;
    SplinePath<float>& pathY = arrowWalkY;
    pathX.ClearKeys();
    pathY.ClearKeys();
    pathX.addKey(px);
    pathY.addKey(py);
    static const int kSteps[8][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    int step = 0;
    for (; step < 50; ++step) {
        // Each step must lower the distance strictly, so the walk cannot circle. Negative
        // distances are refused, and so are drops of 5 or more.
        const float here = PathDistance(c, r);
        int bestColumn = -1, bestRow = -1;
        float best = here;
        for (const auto& d : kSteps) {
            const float v = PathDistance(c + d[0], r + d[1]);
            if (v >= 0 && v < best && here - v < 5) {
                best = v;
                bestColumn = c + d[0];
                bestRow = r + d[1];
            }
        }
        if (bestColumn < 0)
            break;
        c = bestColumn;
        r = bestRow;
        px = float(c * 44 + 22);
        py = float(r * 44 + 22);
        pathX.addKey(px);
        pathY.addKey(py);
        if (px < walkLeft || px > walkRight || py < walkBottom || py > walkTop)
            break;
    }
    // After 50 steps with neither an edge nor a dead end reached, no direction is shown and the
    // arrow fades out.
    if (step >= 50) {
        arrowDirection = -1;
        return;
    }
    pathX.CalculateGradient(false);
    pathY.CalculateGradient(false);
    // Resampling twice leaves six keys per axis and rounds off the corners of the square-by-square
    // walk.
    Resample(pathX, arrowResampled);
    Resample(arrowResampled, arrowPathX);
    Resample(pathY, arrowResampled);
    Resample(arrowResampled, arrowPathY);
    // The value 2 lies past the end of the spline and means no crossing on that axis, so the
    // minimum below picks the edge crossed first.
    float tx = 2, ty = 2;
    if (px < left)
        tx = FindSplineParameter(arrowPathX, left);
    else if (px > right)
        tx = FindSplineParameter(arrowPathX, right);
    if (py < bottom)
        ty = FindSplineParameter(arrowPathY, bottom);
    else if (py > top)
        ty = FindSplineParameter(arrowPathY, top);
    const float t = std::min(tx, ty);
    const float targetX = arrowPathX.getGlobalFrame(t) - cameraX, targetY = arrowPathY.getGlobalFrame(t) - cameraY;
    const float ta = std::min(t + 0.05f, 1.0f);
    const float gx = arrowPathX.getGlobalGradient(ta), gy = arrowPathY.getGlobalGradient(ta);
    // atan covers only the right half-plane, hence the half turn added for a negative gx. With gx
    // = -1 and gy = 1 it gives -45 degrees, which becomes 135.
    float targetAngle = gx != 0 ? std::atan(gy / gx) : (gy >= 0 ? kPi / 2 : -kPi / 2);
    if (gx < 0)
        targetAngle += kPi;
    if (arrowX < -400) {
        arrowX = targetX;
        arrowY = targetY;
        arrowAngle = targetAngle;
        arrowMoving = false;
        return;
    }
    // Twelve samples a second with ten kept make the average below span a little under a second.
    arrowSampleTimer += 12 * dt;
    if (arrowSampleTimer >= 1) {
        arrowSampleTimer = 0;
        arrowHistory.emplace_back(targetX, targetY, targetAngle);
        if (arrowHistory.size() > 10)
            arrowHistory.erase(arrowHistory.begin());
    }
    float sx = targetX, sy = targetY;
    if (!arrowHistory.empty()) {
        sx = sy = 0;
        for (const Vec3& h : arrowHistory) {
            sx += h.x;
            sy += h.y;
        }
        sx /= float(arrowHistory.size());
        sy /= float(arrowHistory.size());
    }
    // The cap at 1 keeps a long frame from carrying the arrow past its goal.
    const float k = std::min(5 * dt, 1.0f);
    arrowX += (sx - arrowX) * k;
    arrowY += (sy - arrowY) * k;
    // The nearest equivalent angle is chosen so the arrow turns the short way. From -1.5 towards
    // 4.6 the goal becomes about -1.68.
    float goal = targetAngle;
    for (float candidate : {targetAngle - 2 * kPi, targetAngle + 2 * kPi})
        if (std::fabs(candidate - arrowAngle) < std::fabs(goal - arrowAngle))
            goal = candidate;
    arrowAngle += (goal - arrowAngle) * k;
    // Staying true here lets the arrow finish its glide after the mover has stopped. The angle
    // limit is about one degree.
    arrowMoving = std::fabs(sx - arrowX) > 2 || std::fabs(sy - arrowY) > 2 || std::fabs(arrowAngle - goal) > 0.01745f;
}
