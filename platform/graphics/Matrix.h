#pragma once
// 4 x 4 float matrices in row-vector layout: a vertex v becomes v x M, the
// translation sits in the fourth row. The 16 floats are the same as those
// of an OpenGL column-major matrix, so a backend can load them unchanged.
namespace platform {

struct Matrix {
    float m[4][4] = {};

    static Matrix Identity();
    static Matrix Zero() { return Matrix(); }
    static Matrix Translation(float x, float y, float z);
    static Matrix Scaling(float x, float y, float z);
    // Rotation by `radians` about the axis (normalised here).
    static Matrix RotationAxis(float ax, float ay, float az, float radians);
    // Left-handed orthographic projection: x in [-w/2, w/2], y in [-h/2, h/2],
    // z in [zn, zf] map to the unit cube with depth 0..1.
    static Matrix OrthoLH(float w, float h, float zn, float zf);
    // Right-handed perspective projection with an off-centre view volume,
    // depth 0..1.
    static Matrix PerspectiveOffCenterRH(float l, float r, float b, float t, float zn, float zf);

    const float* Data() const { return &m[0][0]; }
    bool operator==(const Matrix& o) const;
    bool operator!=(const Matrix& o) const { return !(*this == o); }
};

// a x b: with row vectors, a acts first.
Matrix operator*(const Matrix& a, const Matrix& b);

}  // namespace platform
