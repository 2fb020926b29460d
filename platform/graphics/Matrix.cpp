/*
 * Each builder fills a fresh matrix and returns it by value, so callers chain transforms through
 * the product operator without shared state. Entries are indexed row first, and those a builder
 * leaves alone keep the zeros or identity it started from.
 */
#include "platform/graphics/Matrix.h"

#include <cmath>
#include <cstring>

namespace platform {

Matrix Matrix::Identity()
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0f;
    return r;
}

Matrix Matrix::Translation(float x, float y, float z)
{
    Matrix r = Identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

Matrix Matrix::Scaling(float x, float y, float z)
{
    Matrix r;
    r.m[0][0] = x;
    r.m[1][1] = y;
    r.m[2][2] = z;
    r.m[3][3] = 1.0f;
    return r;
}

Matrix Matrix::RotationAxis(float ax, float ay, float az, float radians)
{
    // A zero-length axis skips the division, which would give NaN.
    float len = std::sqrt(ax * ax + ay * ay + az * az);
    if (len > 0.0f) {
        ax /= len;
        ay /= len;
        az /= len;
    }
    float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    Matrix r = Identity();
    r.m[0][0] = t * ax * ax + c;
    // A quarter turn about z has c = 0 and s = 1, so row 0 becomes (0, 1, 0) and +x turns to +y.
    r.m[0][1] = t * ax * ay + s * az;
    r.m[0][2] = t * ax * az - s * ay;
    r.m[1][0] = t * ax * ay - s * az;
    r.m[1][1] = t * ay * ay + c;
    r.m[1][2] = t * ay * az + s * ax;
    r.m[2][0] = t * ax * az + s * ay;
    r.m[2][1] = t * ay * az - s * ax;
    r.m[2][2] = t * az * az + c;
    return r;
}

Matrix Matrix::OrthoLH(float w, float h, float zn, float zf)
{
    Matrix r;
    r.m[0][0] = 2.0f / w;
    r.m[1][1] = 2.0f / h;
    r.m[2][2] = 1.0f / (zf - zn);
    // With zn = 1 and zf = 5, z = 1 gives 0.25 - 0.25 = 0 and z = 5 gives 1.25 - 0.25 = 1; equal
    // planes would divide by zero.
    r.m[3][2] = -zn / (zf - zn);
    r.m[3][3] = 1.0f;
    return r;
}

Matrix Matrix::PerspectiveOffCenterRH(float l, float r, float b, float t, float zn, float zf)
{
    Matrix p;
    p.m[0][0] = 2.0f * zn / (r - l);
    p.m[1][1] = 2.0f * zn / (t - b);
    p.m[2][0] = (l + r) / (r - l);
    p.m[2][1] = (t + b) / (t - b);
    p.m[2][2] = zf / (zn - zf);
    // Makes w = -z, so points in front (negative z) get a positive divisor: z = -zn ends at depth
    // 0, z = -zf at zf / zf = 1.
    p.m[2][3] = -1.0f;
    p.m[3][2] = zn * zf / (zn - zf);
    return p;
}

bool Matrix::operator==(const Matrix& o) const
{
    // Compares bytes, not values: 0.0 and -0.0 differ, while identical NaNs match.
    return std::memcmp(m, o.m, sizeof(m)) == 0;
}

Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

}  // namespace platform
