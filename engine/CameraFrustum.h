#pragma once
// The camera of the 3D scenes drawn over the 2D screen (the books, the main
// menu): a vertical field of view of 30 degrees at 4:3, its near plane at
// 100. At the depth -300 / tan(15 degrees) one unit is one screen pixel.
#include <cmath>

struct CameraFrustum {
    static constexpr float kNear = 100.0f;
    static constexpr float kFar = 10000.0f;
    // tan(15 degrees) x 100 and its 4:3 width.
    static inline const float halfHeight = std::tan(15.0f * 3.14159265358979f / 180.0f) * 100.0f;
    static inline const float halfWidth = halfHeight * 4.0f / 3.0f;
    // Where the screen lies at one unit a pixel: -1119.615.
    static inline const float screenDepth = -300.0f / std::tan(15.0f * 3.14159265358979f / 180.0f);
};
