/*
 * Builds, multiplies and inverts the 4x4 float matrices used to place and project points. Each
 * builder starts from a default Mat4, which is the identity, and overwrites just the elements that
 * differ. The functions share no state and return new values; Inverse alone reports failure and
 * writes through a reference.
 */
#include "platform/gfx/Matrix.h"

#include <cmath>

namespace gfx {

Mat4 Identity() { return Mat4{}; }

Mat4 Translation(float x, float y, float z)
{
    Mat4 r;
    r.at(3, 0) = x;
    r.at(3, 1) = y;
    r.at(3, 2) = z;
    return r;
}

Mat4 Scaling(float x, float y, float z)
{
    Mat4 r;
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

// A positive angle turns +x towards +y: a quarter turn takes (1, 0) to (0, 1).
Mat4 RotationZ(float radians)
{
    Mat4 r;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    r.at(0, 0) = c;
    r.at(0, 1) = s;
    r.at(1, 0) = -s;
    r.at(1, 1) = c;
    return r;
}

// With zn = 1 and zf = 101 the depth scale is 0.01 and the offset -0.01, so z = 1 gives 0 and z =
// 101 gives 1. w and h must not be zero, and zn must differ from zf.
Mat4 OrthoLH(float w, float h, float zn, float zf)
{
    Mat4 r;
    r.at(0, 0) = 2.0f / w;
    r.at(1, 1) = 2.0f / h;
    r.at(2, 2) = 1.0f / (zf - zn);
    r.at(3, 2) = zn / (zn - zf);
    return r;
}

// With row vectors the left matrix acts first: v * (a * b) equals (v * a) * b.
Mat4 operator*(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    }
    return r;
}

// Reduces the left half of a 4x8 array to the identity while the same row steps turn the right
// half into the inverse. Working on a copy lets mat and out be the same object.
bool Inverse(const Mat4& mat, Mat4& out)
{
    // Gauss-Jordan elimination with partial pivoting, in double for stability.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = mat.at(r, c);
            a[r][c + 4] = (r == c) ? 1.0 : 0.0;
        }
    }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // The limit is absolute, so a matrix with extremely small scales also counts as singular.
        if (std::fabs(a[pivot][col]) < 1e-12) return false;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[col][c]);
        const double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = static_cast<float>(a[r][c + 4]);
    return true;
}

Vec4 Vec2Transform(Vec2 v, const Mat4& m)
{
    Vec4 r;
    r.x = v.x * m.at(0, 0) + v.y * m.at(1, 0) + m.at(3, 0);
    r.y = v.x * m.at(0, 1) + v.y * m.at(1, 1) + m.at(3, 1);
    r.z = v.x * m.at(0, 2) + v.y * m.at(1, 2) + m.at(3, 2);
    r.w = v.x * m.at(0, 3) + v.y * m.at(1, 3) + m.at(3, 3);
    return r;
}

Vec2 Vec2Normalize(Vec2 v)
{
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len == 0.0f) return v;
    return Vec2{v.x / len, v.y / len};
}

} // namespace gfx
