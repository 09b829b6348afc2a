#include "platform/gfx/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gfx;

TEST(Matrix, OrthoLHOfTheFrame)
{
    // Width 800, height -600 (y down), near 100, far 0: the canvas corner maps to (-1, 1), z = 0 to depth 1.
    const Mat4 p = OrthoLH(800, -600, 100, 0);
    const Vec4 corner = Vec2Transform(Vec2{-400, -300}, p);
    EXPECT_FLOAT_EQ(corner.x, -1);
    EXPECT_FLOAT_EQ(corner.y, 1);
    EXPECT_FLOAT_EQ(corner.z, 1);
    EXPECT_FLOAT_EQ(corner.w, 1);
}

TEST(Matrix, RowVectorCompositionAndInverse)
{
    // Scale, then rotate a quarter turn, then translate: (1, 0) -> (2, 0) -> (0, 2) -> (10, 12).
    const Mat4 m = Scaling(2, 2, 1) * RotationZ(float(M_PI / 2)) * Translation(10, 10, 0);
    const Vec4 p = Vec2Transform(Vec2{1, 0}, m);
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 12, 1e-5);
    Mat4 inv;
    ASSERT_TRUE(Inverse(m, inv));
    const Vec4 q = Vec2Transform(Vec2{p.x, p.y}, inv);
    EXPECT_NEAR(q.x, 1, 1e-5);
    EXPECT_NEAR(q.y, 0, 1e-5);
    EXPECT_FALSE(Inverse(Scaling(0, 1, 1), inv));
    const Vec2 n = Vec2Normalize(Vec2{3, 4});
    EXPECT_FLOAT_EQ(n.x, 0.6f);
    EXPECT_FLOAT_EQ(Vec2Normalize(Vec2{0, 0}).x, 0.0f);
}
