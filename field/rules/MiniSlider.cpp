/*
 * A press within reach of the bar starts a drag and places the thumb; later moves count only while
 * that drag lasts. Both become a pixel offset along the bar, held between 0 and its length, which
 * GetRatio divides into the 0 to 1 that the two conversions at the end expect.
 */
#include "field/rules/MiniSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/RenderDevice.h"

MiniSlider rotationSlider(true, 0, 0, 50, 14, 6);
MiniSlider scaleSlider(false, 0, 0, 50, 14, 6);

MiniSlider::MiniSlider(bool vertical_, int x_, int y_, int length_, int thumbWidth_, int thumbLength_)
    : vertical(vertical_), x(x_), y(y_), length(length_), thumbLength(thumbLength_), thumbWidth(thumbWidth_)
{
}

bool MiniSlider::MouseDown(const Point& point)
{
    // The bar follows a decoration, which may lie anywhere an int reaches.
    const int64_t along = vertical ? int64_t(point.y) - y : int64_t(point.x) - x;
    const int64_t across = vertical ? int64_t(point.x) - x : int64_t(point.y) - y;
    // The hit area reaches half a thumb past both ends, so a thumb resting at an end can be
    // grabbed whole: for length 50 and thumb 14 by 6, -3 to 53 along and 7 to either side.
    if (along < -thumbLength / 2 || along > int64_t(length) + thumbLength / 2 || std::abs(across) > thumbWidth / 2)
        return false;
    dragging = 1;
    SetFromPoint(point);
    return true;
}

void MiniSlider::MouseMove(const Point& point)
{
    if (dragging)
        SetFromPoint(point);
}

void MiniSlider::SetFromPoint(const Point& point)
{
    const int64_t along = vertical ? int64_t(point.y) - y : int64_t(point.x) - x;
    value = int(std::clamp<int64_t>(along, 0, length));
}

void MiniSlider::Draw()
{
    renderDevice.EnableTexture(false);
    if (vertical) {
        renderDevice.DrawRect(x, y, 1, length);
        renderDevice.DrawRect(x - thumbWidth / 2, SaturatingAdd(y, value - thumbLength / 2), thumbWidth, thumbLength);
    } else {
        renderDevice.DrawRect(x, y, length, 1);
        renderDevice.DrawRect(SaturatingAdd(x, value - thumbLength / 2), y - thumbWidth / 2, thumbLength, thumbWidth);
    }
}

int DecorationAngle(float ratio)
{
    const int angle = SaturatingTrunc(360.0 * ratio);
    // Adding 22 rounds to the nearest multiple of 45: 43 gives 65 / 45 * 45 = 45 and snaps, while
    // 39 also gives 45 but lies 6 away and stays.
    const int nearest = SaturatingAdd(angle, 22) / 45 * 45;
    return std::abs(angle - nearest) <= 5 ? nearest : angle;
}

float DecorationScale(float ratio)
{
    const int step = SaturatingTrunc(1 + 9.0 * ratio);
    if (step == 1)
        return 0.25f;
    if (step == 2)
        return 0.5f;
    return float(step - 2);
}
