/*
 * Checks the renderer's 3x4 matrix functions against the same sums done in double precision with
 * Eigen, or against values worked by hand. Test matrices mostly come from GrMatrixFromRows, so
 * they carry the flags that it derives; a few tests write flags or elements directly to reach a
 * state they need. Assert and log catchers are set up before the call under test, so that an
 * expected complaint can be looked up afterwards.
 */
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/GrMatrixTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

GrMatrix GrMatrixTestRows(const Vec4& r0, const Vec4& r1, const Vec4& r2) {
    GrMatrix m;
    GrMatrixFromRows(&m, r0, r1, r2);
    return m;
}

void GrMatrixTestExpectNear(const Vec3& got, const Eigen::Vector4d& want, double tolerance) {
    EXPECT_NEAR(got.x, want.x(), tolerance);
    EXPECT_NEAR(got.y, want.y(), tolerance);
    EXPECT_NEAR(got.z, want.z(), tolerance);
}

struct GrMatrixTestShape {
    const char* name;
    GrMatrix m;
};

// A rotation about (1, 2, 2)/3 by 0.7 with translation (3, -4, 5) and the
// scales given.
GrMatrix GrMatrixTestScaledRotation(float sx, float sy, float sz) {
    // Axis-angle rotation matrix. The axis needs no normalising, since 1/9 + 4/9 + 4/9 = 1.
    const double c = std::cos(0.7), s = std::sin(0.7), t = 1 - c;
    const double x = 1.0 / 3, y = 2.0 / 3, z = 2.0 / 3;
    const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    const float sc[3] = {sx, sy, sz};
    const float tr[3] = {3, -4, 5};
    Vec4 rows[3];
    // Each scale multiplies a column, so a vector is scaled along its own axes first and then
    // rotated. The translation is added as it stands, unscaled.
    for (int i = 0; i < 3; ++i)
        rows[i] = {float(r[i][0] * sc[0]), float(r[i][1] * sc[1]), float(r[i][2] * sc[2]), tr[i]};
    return GrMatrixTestRows(rows[0], rows[1], rows[2]);
}

}  // namespace

TEST(GrMatrixTest, FromRowsDerivesTheFlags) {
    struct Case {
        Vec3 diag;
        float offDiagonal;
        uint32_t flags;
    };
    // Row 1 of the second case is (0, 0.6, 0.8), whose length is 1 because 0.36 + 0.64 = 1, so it
    // must count as rotation without scale. The 1.004 case has to fall within the tolerance for
    // unit length.
    const Case cases[] = {
        {{1, 1, 1}, 0.0f, 0},
        {{1, 0.6f, 1}, 0.8f, GR_MATRIX_ROTATION},
        {{2, 2, 2}, 0.0f, GR_MATRIX_SCALE},
        {{1, 1, 1.004f}, 0.0f, 0},
        {{1, 2, 1}, 0.0f, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        {{1, 1, 2}, 0.0f, GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE},
        // Row 0 too short to compare the others with.
        {{0.05f, 2, 3}, 0.0f, GR_MATRIX_SCALE},
    };
    for (const Case& c : cases) {
        const GrMatrix m = GrMatrixTestRows({c.diag.x, 0, 0, 7}, {0, c.diag.y, c.offDiagonal, 8},
                                            {0, 0, c.diag.z, 9});
        EXPECT_EQ(m.flags, c.flags) << c.diag.x << " " << c.diag.y << " " << c.diag.z;
        EXPECT_EQ(m.m[1][2], c.offDiagonal);
        EXPECT_EQ(m.m[2][3], 9.0f);
    }
}

TEST(GrMatrixTest, MultiplyMatchesEigenAndOrsTheFlags) {
    const GrMatrix a = GrMatrixTestScaledRotation(1, 2, 3);
    const GrMatrix b = GrMatrixTestScaledRotation(2, 2, 2);
    GrMatrix out;
    // The product is a * b in column-vector order: b acts on a point first, then a.
    GrMatrixMultiply(&out, a, b);
    const Eigen::Matrix4d want = GrMatrixTestToEigen(a) * GrMatrixTestToEigen(b);
    EXPECT_TRUE(GrMatrixTestToEigen(out).isApprox(want, 1e-5));
    EXPECT_EQ(out.flags, a.flags | b.flags);

    GrMatrix rows;
    // The same product with b given as bare rows. The flags for those rows come from the last
    // argument, so the result must hold a's flags plus the shear bit passed here.
    GrMatrixMultiplyRows(&rows, a, {b.m[0][0], b.m[0][1], b.m[0][2], b.m[0][3]},
                         {b.m[1][0], b.m[1][1], b.m[1][2], b.m[1][3]},
                         {b.m[2][0], b.m[2][1], b.m[2][2], b.m[2][3]}, GR_MATRIX_SHEAR);
    EXPECT_TRUE(GrMatrixTestToEigen(rows).isApprox(want, 1e-5));
    EXPECT_EQ(rows.flags, a.flags | GR_MATRIX_SHEAR);

    // Now the rows stand on the left, giving b * a. Passing 0 means that the result has just a's
    // flags, which also shows that the shear bit left in the output by the previous call is
    // overwritten.
    GrMatrixPreMultiplyRows(&rows, {b.m[0][0], b.m[0][1], b.m[0][2], b.m[0][3]},
                            {b.m[1][0], b.m[1][1], b.m[1][2], b.m[1][3]},
                            {b.m[2][0], b.m[2][1], b.m[2][2], b.m[2][3]}, 0, a);
    EXPECT_TRUE(
        GrMatrixTestToEigen(rows).isApprox(GrMatrixTestToEigen(b) * GrMatrixTestToEigen(a), 1e-5));
    EXPECT_EQ(rows.flags, a.flags);
}

TEST(GrMatrixTest, TranslationsApplyAfterAndBefore) {
    const GrMatrix a = GrMatrixTestScaledRotation(2, 2, 2);
    const Vec3 v = {1, -2, 0.5f};
    Eigen::Matrix4d t = Eigen::Matrix4d::Identity();
    t.block<3, 1>(0, 3) = Eigen::Vector3d(v.x, v.y, v.z);
    GrMatrix out;
    // Here v goes through a's rotation and scale before it is added to the translation.
    GrMatrixTranslate(&out, a, v);
    EXPECT_TRUE(GrMatrixTestToEigen(out).isApprox(GrMatrixTestToEigen(a) * t, 1e-6));
    EXPECT_EQ(out.flags, a.flags);
    // Here v is added directly to a's translation: (3, -4, 5) becomes (4, -6, 5.5).
    GrMatrixPreTranslate(&out, v, a);
    EXPECT_TRUE(GrMatrixTestToEigen(out).isApprox(t * GrMatrixTestToEigen(a), 1e-6));
    EXPECT_EQ(out.flags, a.flags);
}

TEST(GrMatrixTest, InversesMatchEigen) {
    const GrMatrixTestShape shapes[] = {
        {"rotation", GrMatrixTestScaledRotation(1, 1, 1)},
        {"uniform scale", GrMatrixTestScaledRotation(2.5f, 2.5f, 2.5f)},
        {"non-uniform scale", GrMatrixTestScaledRotation(0.5f, 2, 4)},
    };
    const Vec3 p = {0.25f, -7, 3};
    for (const GrMatrixTestShape& shape : shapes) {
        const Eigen::Matrix4d inverse = GrMatrixTestToEigen(shape.m).inverse();
        SCOPED_TRACE(shape.name);
        // A point has w = 1, so the inverse also undoes the translation; the vector below has w =
        // 0 and is left untouched by it.
        GrMatrixTestExpectNear(GrMatrixInverseTransformPoint(shape.m, p),
                               inverse * Eigen::Vector4d(p.x, p.y, p.z, 1), 1e-4);
        GrMatrixTestExpectNear(GrMatrixInverseTransformVector(shape.m, p),
                               inverse * Eigen::Vector4d(p.x, p.y, p.z, 0), 1e-4);
    }
    // Stops before the third shape, because GrMatrixInvertUniform asserts on non-uniform scale. It
    // works in place and keeps the flags: the inverse of scale 2.5 is scale 0.4, which is still a
    // uniform scale.
    for (int i = 0; i < 2; ++i) {
        GrMatrix m = shapes[i].m;
        GrMatrixInvertUniform(&m);
        EXPECT_TRUE(
            GrMatrixTestToEigen(m).isApprox(GrMatrixTestToEigen(shapes[i].m).inverse(), 1e-5))
            << shapes[i].name;
        EXPECT_EQ(m.flags, shapes[i].m.flags);
    }
}

TEST(GrMatrixTest, InvertUniformRefusesNonUniformScaleAndShear) {
    for (const uint32_t flags : {GR_MATRIX_NON_UNIFORM_SCALE, GR_MATRIX_SHEAR}) {
        // A new catcher for each flag, so that the assert of the first pass can't satisfy the
        // second. The matrix itself is a pure rotation; the flag alone must trigger the assert.
        CAssertCatcher asserts;
        GrMatrix m = GrMatrixTestScaledRotation(1, 1, 1);
        m.flags |= flags;
        GrMatrixInvertUniform(&m);
        EXPECT_TRUE(asserts.Saw("!(m->flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR))"));
    }
}

TEST(GrMatrixTest, ASingularNonUniformMatrixInvertsAsIdentity) {
    CLogCatcher log;
    // The zero row makes the determinant 0. The point must come back wholly unchanged: even the
    // translation is not undone, which would have given x = 1 - 5 = -4.
    GrMatrix m = GrMatrixTestRows({1, 0, 0, 5}, {0, 2, 0, 0}, {0, 0, 0, 0});
    ASSERT_TRUE(m.flags & GR_MATRIX_NON_UNIFORM_SCALE);
    const Vec3 p = GrMatrixInverseTransformPoint(m, {1, 2, 3});
    EXPECT_EQ(p, (Vec3{1, 2, 3}));
    EXPECT_EQ(log.Count(), 1u);
}

TEST(GrMatrixTest, MaxScaleFollowsTheFlags) {
    // Slightly off unit length, but flagged unscaled.
    GrMatrix nearUnit = GrMatrixTestRows({1.004f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0});
    EXPECT_EQ(GrMatrixGetMaxScale(nearUnit), 1.0f);
    EXPECT_FLOAT_EQ(GrMatrixGetMaxScale(GrMatrixTestScaledRotation(3, 3, 3)), 3.0f);
    // The largest scale sits in the middle row, so reading just the first row would give 2 instead
    // of 5.
    EXPECT_FLOAT_EQ(GrMatrixGetMaxScale(GrMatrixTestRows({2, 0, 0, 0}, {0, 5, 0, 0}, {0, 0, 1, 0})),
                    5.0f);
}

TEST(GrMatrixTest, ValidityRejectsFarTranslationsAndNonFiniteRows) {
    struct Case {
        float element;
        int row;
        int column;
        bool valid;
    };
    // The translation limit is exclusive and applies to the magnitude: 999999 passes, while
    // 1000000 and -1000000 fail. Outside column 3 an element need only be finite, so 1e18 passes
    // there.
    const Case cases[] = {
        {999999.0f, 0, 3, true},   {1000000.0f, 0, 3, false}, {-1000000.0f, 2, 3, false},
        {INFINITY, 1, 1, false},   {NAN, 2, 0, false},        {NAN, 1, 3, false},
        {1e18f, 1, 0, true},
    };
    for (const Case& c : cases) {
        GrMatrix m;
        GrMatrixSetIdentity(&m);
        m.m[c.row][c.column] = c.element;
        EXPECT_EQ(GrMatrixIsValid(m), c.valid) << c.element << " at " << c.row << ", " << c.column;
    }
    // Declared after the loop, so it covers only the sheared matrix. That call is made for its
    // assert and its result is ignored.
    CAssertCatcher asserts;
    GrMatrix sheared;
    GrMatrixSetIdentity(&sheared);
    sheared.flags = GR_MATRIX_SHEAR;
    GrMatrixIsValid(sheared);
    EXPECT_TRUE(asserts.Saw("!(m.flags & GR_MATRIX_SHEAR)"));
}

TEST(GrMatrixTest, LookAtKeepsTheDirectionUnnormalised) {
    GrMatrix m;
    const Vec3 eye = {1, 2, 3};
    // The direction has length 2 and keeps it, so a point 1 unit ahead of the eye lands at depth
    // 2, while the offset (1, 1, 0) across the view stays (1, 1, 0). The flags still say rotation
    // only.
    GrMatrixLookAt(&m, eye, {0, 0, 2}, {0, 1, 0});
    EXPECT_EQ(m.flags, GR_MATRIX_ROTATION);
    const Vec3 ahead = GrMatrixTransformPoint(m, {1, 2, 4});
    EXPECT_EQ(ahead, (Vec3{0, 0, 2}));
    EXPECT_EQ(GrMatrixTransformPoint(m, {2, 3, 3}), (Vec3{1, 1, 0}));
}
