#pragma once
// Row-vector matrices in the classic left-handed device layout: m[row * 4 + col], a point transforms as
// v * M, translation sits in row 3. Uploaded unchanged to the shader, the same array is the column-vector form.
namespace gfx {

struct Vec2
{
    float x = 0, y = 0;
};

struct Vec4
{
    float x = 0, y = 0, z = 0, w = 0;
};

struct Mat4
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[row * 4 + col]; }
    float at(int row, int col) const { return m[row * 4 + col]; }
    bool operator==(const Mat4&) const = default;
};

Mat4 Identity();
Mat4 Translation(float x, float y, float z);
Mat4 Scaling(float x, float y, float z);
Mat4 RotationZ(float radians);
// Orthographic, left-handed: x in [-w/2, w/2] and y in [-h/2, h/2] map to [-1, 1]; z from zn to zf maps to 0..1.
Mat4 OrthoLH(float w, float h, float zn, float zf);
Mat4 operator*(const Mat4& a, const Mat4& b);
// False (and out untouched) when the matrix is singular.
bool Inverse(const Mat4& m, Mat4& out);
// (x, y, 0, 1) * m.
Vec4 Vec2Transform(Vec2 v, const Mat4& m);
// The unit vector of v; the zero vector stays zero.
Vec2 Vec2Normalize(Vec2 v);

} // namespace gfx
