#pragma once
// A textured band along a curve: x, y and half-width splines through the
// keys, sampled into a triangle strip of quads, with a bright alpha gradient
// that its owner moves along the band and an optional scrolling texture.
#include "foundation/Mesh.h"
#include "foundation/SplinePath.h"

class SplineRibbon {
public:
    SplineRibbon() = default;
    ~SplineRibbon() = default;
    SplineRibbon(const SplineRibbon&) = delete;
    SplineRibbon& operator=(const SplineRibbon&) = delete;

    // A key of the centre line at (x, y) with half-width w.
    void AddKey(float x, float y, float w);
    // Samples the band into n segments (2n + 2 vertices, 2n triangles).
    // Building again starts the strip afresh from the keys as they are now;
    // n below 1 leaves an empty band.
    void Build(int n);
    // Moves the bright point from before the start (0) to past the end (1).
    void SetAlphaPosition(float p);
    void Draw();
    // Draws with the texture repeated along the band and scrolled by the
    // alpha position.
    void DrawScrolling();

    SplinePath<float> xSpline;
    SplinePath<float> ySpline;
    SplinePath<float> widthSpline;
    Mesh mesh;
    float alphaPosition = 0.0f;
    float scrollSpeed = -16.0f;
    float textureRepeat = 6.0f;
    float alphaWidth = 0.25f;
    int segmentCount = 0;
};
