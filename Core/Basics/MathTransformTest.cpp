/*
 * Checks the transform and matrix functions against references worked out apart from them. Float
 * inputs are widened into 4x4 double arrays, a plain product and an elimination inverse run on
 * those, and the element-wise comparisons take the result with a tolerance. Where a function only
 * moves elements or its sums are exact, equality is asked for instead. A few constant transforms
 * and one matrix serve several tests, which copy them before changing anything. Asserts and log
 * messages are observed through catcher objects that must exist before the call under test.
 */
#include "Core/Basics/MathTransform.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

// References are double-precision products and a Gauss-Jordan inverse, the
// formulas evaluated in double, or values worked out by hand; each test
// states its tolerance.

namespace {

using MatrixTestD = std::array<std::array<double, 4>, 4>;

// The affine 4x4 (column vectors) of a transform: last row (0, 0, 0, 1).
MatrixTestD TransformTestToDouble(const Transform& m) {
    // Zero-filled because the loop reaches only the three stored rows; the rest of the last row
    // must be 0 for products and inverses to treat it as affine.
    MatrixTestD d = {};
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            d[i][j] = m.m[i][j];
    }
    d[3][3] = 1.0;
    return d;
}

MatrixTestD MatrixTestToDouble(const Matrix& m) {
    MatrixTestD d;
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            d[i][j] = m.m[i][j];
    }
    return d;
}

MatrixTestD MatrixTestMultiply(const MatrixTestD& a, const MatrixTestD& b) {
    // The zero fill matters here, as the innermost loop adds to each element.
    MatrixTestD product = {};
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            for (unsigned k = 0; k < 4; ++k)
                product[i][j] += a[i][k] * b[k][j];
        }
    }
    return product;
}

// Gauss-Jordan elimination with partial pivoting.
MatrixTestD MatrixTestInverse(MatrixTestD a) {
    // Starts as the identity and receives every row operation done on a; once a has become the
    // identity, this holds the inverse.
    MatrixTestD inverse = {};
    for (unsigned i = 0; i < 4; ++i)
        inverse[i][i] = 1.0;
    for (unsigned column = 0; column < 4; ++column) {
        // The largest remaining element of the column becomes the pivot. This is needed for more
        // than accuracy: s_transformTestB has 0 in its first diagonal element, and without the
        // swap the scale would be 1 / 0.
        unsigned pivot = column;
        for (unsigned row = column + 1; row < 4; ++row) {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
                pivot = row;
        }
        std::swap(a[column], a[pivot]);
        std::swap(inverse[column], inverse[pivot]);
        // Taken before the loop, which overwrites the pivot itself with 1.
        const double scale = 1.0 / a[column][column];
        for (unsigned j = 0; j < 4; ++j) {
            a[column][j] *= scale;
            inverse[column][j] *= scale;
        }
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed afterwards.
        for (unsigned row = 0; row < 4; ++row) {
            if (row == column)
                continue;
            // Saved first, because the loop turns a[row][column] into 0 and the remaining elements
            // still need the old value.
            const double factor = a[row][column];
            for (unsigned j = 0; j < 4; ++j) {
                a[row][j] -= factor * a[column][j];
                inverse[row][j] -= factor * inverse[column][j];
            }
        }
    }
    return inverse;
}

// Compares the twelve stored elements; the fourth row of expected is ignored. A failure prints the
// row and column.
void TransformTestExpectNear(const Transform& actual, const MatrixTestD& expected,
                             double tolerance) {
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected[i][j], tolerance) << i << "," << j;
    }
}

void MatrixTestExpectNear(const Matrix& actual, const MatrixTestD& expected, double tolerance) {
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_NEAR(actual.m[i][j], expected[i][j], tolerance) << i << "," << j;
    }
}

void TransformTestExpectVecNear(const Vec3& actual, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool TransformTestIsIdentity(const Transform& m) {
    Transform identity;
    MathTransformIdentity(&identity);
    // Exact comparison of all twelve floats in one run, translation included.
    return std::equal(&m.m[0][0], &m.m[0][0] + 12, &identity.m[0][0]);
}

// A general transform: rotation, non-uniform scale, shear and translation.
const Transform s_transformTestA = {{{0.8f, -0.6f, 0.3f, 5.0f},
                                     {0.5f, 1.7f, -0.2f, -3.0f},
                                     {-0.1f, 0.4f, 2.2f, 0.25f}}};
// The zero at the top left makes the reference inverse swap rows, and the determinant is -6, so
// the inverse also has to accept negative values.
const Transform s_transformTestB = {{{0.0f, -1.0f, 0.0f, 1.0f},
                                     {2.0f, 0.0f, 0.5f, 0.0f},
                                     {0.0f, 0.0f, -3.0f, 7.0f}}};
// A mirror (negative determinant).
const Transform s_transformTestMirror = {{{-1.0f, 0.0f, 0.0f, 2.0f},
                                          {0.0f, 1.0f, 0.0f, 3.0f},
                                          {0.0f, 0.0f, 1.0f, 4.0f}}};

// The fourth column is not (0, 0, 0, 1), so the matrix is not affine, and a shortcut that assumed
// so would show in the product and the inverse.
const Matrix s_matrixTestA = {{{2.0f, 0.5f, -1.0f, 0.0f},
                               {0.3f, 1.0f, 0.2f, 0.7f},
                               {-0.4f, 0.6f, 3.0f, 1.0f},
                               {5.0f, -2.0f, 0.25f, 1.0f}}};

// Exact.
TEST(MathTransformTest, IdentityTranslationAndScale) {
    Transform m;
    // The same input goes through both functions: the point moves with the translation, the vector
    // must not.
    MathTransformTranslation(&m, {1.0f, -2.0f, 3.0f});
    EXPECT_EQ(MathTransformPoint(m, {1.0f, 1.0f, 1.0f}), (Vec3{2.0f, -1.0f, 4.0f}));
    EXPECT_EQ(MathTransformVector(m, {1.0f, 1.0f, 1.0f}), (Vec3{1.0f, 1.0f, 1.0f}));

    MathTransformScale(&m, {2.0f, 3.0f, 4.0f});
    EXPECT_EQ(MathTransformPoint(m, {1.0f, 1.0f, 1.0f}), (Vec3{2.0f, 3.0f, 4.0f}));

    MathTransformIdentity(&m);
    EXPECT_TRUE(TransformTestIsIdentity(m));

    m = s_transformTestB;
    // The rows become (0, -10, 0 | 1), (4, 0, -0.5 | 0) and (0, 0, 3 | 7), so the point (1, 1, 1)
    // goes to (-9, 3.5, 10). Had the translation been scaled too, the result would differ.
    MathTransformScaleColumns(&m, {2.0f, 10.0f, -1.0f});
    EXPECT_EQ(MathTransformPoint(m, {1.0f, 1.0f, 1.0f}), (Vec3{-9.0f, 3.5f, 10.0f}));
}

// Within 1e-5 of the double product B A, and of b applied to a's point.
TEST(MathTransformTest, MultiplyAppliesBAfterA) {
    Transform m;
    // The reference takes the operands the other way round, because applying b after a is the
    // matrix product B A.
    MathTransformMultiply(&m, s_transformTestA, s_transformTestB);
    TransformTestExpectNear(m,
                            MatrixTestMultiply(TransformTestToDouble(s_transformTestB),
                                               TransformTestToDouble(s_transformTestA)),
                            1e-5);
    const Vec3 p = {0.5f, -1.5f, 2.0f};
    TransformTestExpectVecNear(MathTransformPoint(m, p),
                               MathTransformPoint(s_transformTestB,
                                                  MathTransformPoint(s_transformTestA, p)),
                               1e-5f);
}

// Pins down two things about an output that is also an operand: the assert fires, and the result
// still equals that of separate objects, since the product is built in a local before it is
// stored.
TEST(MathTransformTest, MultiplyIntoAnOperandAssertsAndStillMultiplies) {
    Transform expected;
    // Computed before the catcher exists, with three distinct objects, as the reference for both
    // aliased calls.
    MathTransformMultiply(&expected, s_transformTestA, s_transformTestB);
    CAssertCatcher catcher;
    Transform a = s_transformTestA;
    MathTransformMultiply(&a, a, s_transformTestB);
    Transform b = s_transformTestB;
    MathTransformMultiply(&b, s_transformTestA, b);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"m != &a", "m != &b"}));
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            EXPECT_EQ(a.m[i][j], expected.m[i][j]);
            EXPECT_EQ(b.m[i][j], expected.m[i][j]);
        }
    }

    Matrix matrix = s_matrixTestA;
    // Only the asserts are of interest here; the second call already works on the result of the
    // first. The catcher keeps the earlier texts, so the list below holds all four in call order.
    MathMatrixMultiply(&matrix, matrix, s_matrixTestA);
    MathMatrixMultiply(&matrix, s_matrixTestA, matrix);
    EXPECT_EQ(catcher.Texts(),
              (std::vector<std::string>{"m != &a", "m != &b", "m != &a", "m != &b"}));
}

// Within 1e-5 of the double product; transposing twice is exact.
TEST(MathTransformTest, MatrixMultiplyIdentityAndTranspose) {
    Matrix b = s_matrixTestA;
    MathMatrixTranspose(&b);
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(b.m[i][j], s_matrixTestA.m[j][i]);
    }
    Matrix m;
    // A matrix times its own transpose; b is still transposed at this point.
    MathMatrixMultiply(&m, s_matrixTestA, b);
    MatrixTestExpectNear(m,
                         MatrixTestMultiply(MatrixTestToDouble(s_matrixTestA),
                                            MatrixTestToDouble(b)),
                         1e-5);
    // The second transpose must bring back s_matrixTestA bit for bit. Multiplying by the identity
    // is exact too, since each sum has one term that is not zero, so the loop below can ask for
    // equality.
    MathMatrixTranspose(&b);
    MathMatrixIdentity(&m);
    Matrix same;
    MathMatrixMultiply(&same, m, b);
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            EXPECT_EQ(same.m[i][j], s_matrixTestA.m[i][j]);
            EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
        }
    }
}

// Exact: the copies only move elements.
TEST(MathTransformTest, TransposedCopiesBetweenTransformAndMatrix) {
    Matrix matrix;
    MathMatrixFrom3x4(&matrix, s_transformTestA);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(matrix.m[j][i], s_transformTestA.m[i][j]);
    }
    EXPECT_EQ(matrix.m[0][3], 0.0f);
    EXPECT_EQ(matrix.m[1][3], 0.0f);
    EXPECT_EQ(matrix.m[2][3], 0.0f);
    EXPECT_EQ(matrix.m[3][3], 1.0f);
    EXPECT_EQ(matrix.m[3][0], 5.0f);  // the translation is the fourth row

    Transform back;
    // The way back reads only the first three columns of the matrix, so nothing of the transform
    // may be lost on the round trip.
    MathTransformFrom4x4(&back, matrix);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(back.m[i][j], s_transformTestA.m[i][j]);
    }
}

// Within 1e-6 of the formula in double.
TEST(MathTransformTest, FromQuat) {
    // A unit quaternion in the direction (1, 2, 3, 4). Its components all differ, so a swapped
    // pair or a wrong sign changes the matrix.
    const Quat q = {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f};
    // Widened from the stored floats, so the rounding of the constants does not count against the
    // function.
    const double x = q.x, y = q.y, z = q.z, w = q.w;
    const MatrixTestD expected = {{
        {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), 0},
        {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), 0},
        {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), 0},
        {0, 0, 0, 1},
    }};
    Transform m;
    MathTransformFromQuat(&m, q);
    TransformTestExpectNear(m, expected, 1e-6);

    MathTransformFromQuat(&m, q, {1, 2, 3});
    MatrixTestD moved = expected;
    moved[0][3] = 1;
    moved[1][3] = 2;
    moved[2][3] = 3;
    TransformTestExpectNear(m, moved, 1e-6);

    MathTransformFromQuat(&m, q, {1, 2, 3}, Vec3{2, -1, 0.5f});
    MatrixTestD scaled = moved;
    // Runs over the fourth row as well, where the first three elements are 0 and stay so.
    for (auto& row : scaled) {
        row[0] *= 2;
        row[1] *= -1;
        row[2] *= 0.5;
    }
    TransformTestExpectNear(m, scaled, 1e-6);

    // The uniform form. Only the 3x3 part of the reference is multiplied, and the tolerance grows
    // with the factor 3.
    MathTransformFromQuat(&m, q, {1, 2, 3}, 3.0f);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            moved[i][j] *= 3;
    }
    TransformTestExpectNear(m, moved, 3e-6);
}

// Within 1e-6: the transform of a b is that of a times that of b.
TEST(MathTransformTest, QuatProductComposesRotations) {
    const Quat a = MathQuatFromAxisAngle({1, 2, 3}, 0.7f);
    const Quat b = MathQuatFromAxisAngle({-2, 0, 1}, 2.1f);
    Transform ta, tb, tab;
    MathTransformFromQuat(&ta, a);
    MathTransformFromQuat(&tb, b);
    // The product a b turns by b first and then by a, so the reference multiplies the matrix of a
    // by that of b in the same order.
    MathTransformFromQuat(&tab, MathQuatMultiply(a, b));
    TransformTestExpectNear(
        tab, MatrixTestMultiply(TransformTestToDouble(ta), TransformTestToDouble(tb)), 1e-6);
}

// Within 1e-6: the transpose of the quaternion form; it turns by -angle.
TEST(MathTransformTest, RotationAboutAnAxis) {
    const Vec3 axis = {0.0f, 0.6f, 0.8f};
    Transform rotation, fromQuat;
    MathTransformRotation(&rotation, axis, 1.3f);
    MathTransformFromQuat(&fromQuat, MathQuatFromAxisAngle(axis, 1.3f));
    for (unsigned i = 0; i < 3; ++i) {
        // The indices are swapped on one side: row i of one must be column i of the other.
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_NEAR(rotation.m[i][j], fromQuat.m[j][i], 1e-6) << i << "," << j;
        EXPECT_EQ(rotation.m[i][3], 0.0f);
    }
    // A direct check of the direction: a quarter turn about z takes x to -y, where the quaternion
    // form would give +y.
    MathTransformRotation(&rotation, {0, 0, 1}, MATH_HALF_PI);
    TransformTestExpectVecNear(MathTransformVector(rotation, {1, 0, 0}), {0, -1, 0}, 1e-6f);
}

// Within 1e-6 of Ry(-y) Rx(-x) Rz(-z), the usual rotation matrices about
// each axis turned by minus the angle, multiplied in double with python3 from
// the float angles.
TEST(MathTransformTest, FromEuler) {
    const Vec3 angles = {0.3f, -0.7f, 1.1f};
    MatrixTestD expected = {{
        {0.516596916, 0.595277672, 0.615444653, 0},
        {-0.851402918, 0.433336904, 0.295520218, 0},
        {-0.090778293, -0.676656206, 0.730681655, 0},
        {0, 0, 0, 1},
    }};
    Transform m;
    MathTransformFromEuler(&m, angles);
    TransformTestExpectNear(m, expected, 1e-6);

    // A different factor for each column, one of them negative, tells column scaling from row
    // scaling. The position must come through unscaled, although this form sets it after the
    // scale.
    MathTransformFromEuler(&m, angles, {4, 5, 6}, Vec3{1, 2, -3});
    MatrixTestD scaled = expected;
    for (unsigned i = 0; i < 3; ++i) {
        scaled[i][1] *= 2;
        scaled[i][2] *= -3;
        // Gives 4, 5 and 6, the position passed in.
        scaled[i][3] = 4.0 + i;
    }
    TransformTestExpectNear(m, scaled, 4e-6);

    // Uses up expected itself, which is fine as the last check; the earlier one worked on a copy.
    MathTransformFromEuler(&m, angles, {4, 5, 6}, 2.0f);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j)
            expected[i][j] *= 2;
        expected[i][3] = 4.0 + i;
    }
    TransformTestExpectNear(m, expected, 2e-6);
}

// Within 1e-5 of the placement's rows evaluated in double: (cy cz - sx sy
// sz, sx sy cz + cy sz, -cx sy), (-cx sz, cx cz, sx) and (sx cy sz + sy cz,
// sy sz - sx cy cz, cx cy), each times the scale, the position as the
// translation.
TEST(MathTransformTest, FromPosRotScaleFollowsItsRows) {
    // The cases cover a y angle beyond pi/2, an x angle close to the pole, scales above and below
    // 1, and a zero position.
    const struct {
        Vec3 angles, position;
        float scale;
    } cases[] = {{{0.3f, -0.7f, 1.1f}, {4, 5, 6}, 2.0f},
                 {{-1.2f, 2.5f, -0.4f}, {-100, 0, 0.5f}, 0.5f},
                 {{1.5f, 0.0f, 3.0f}, {0, 0, 0}, 1.0f}};
    for (const auto& c : cases) {
        const double cx = std::cos(double(c.angles.x)), sx = std::sin(double(c.angles.x));
        const double cy = std::cos(double(c.angles.y)), sy = std::sin(double(c.angles.y));
        const double cz = std::cos(double(c.angles.z)), sz = std::sin(double(c.angles.z));
        const double rows[3][3] = {{cy * cz - sx * sy * sz, sx * sy * cz + cy * sz, -cx * sy},
                                   {-cx * sz, cx * cz, sx},
                                   {sx * cy * sz + sy * cz, sy * sz - sx * cy * cz, cx * cy}};
        MatrixTestD expected = {};
        for (unsigned i = 0; i < 3; ++i) {
            for (unsigned j = 0; j < 3; ++j)
                expected[i][j] = rows[i][j] * c.scale;
        }
        expected[0][3] = c.position.x;
        expected[1][3] = c.position.y;
        expected[2][3] = c.position.z;
        expected[3][3] = 1.0;
        // Goes through the inline wrapper, whose argument order differs from that of the function
        // it calls: here the scale comes before the angles.
        Transform m;
        MathTransformFromPosRotScale(&m, c.position, c.scale, c.angles);
        TransformTestExpectNear(m, expected, 1e-5);
    }
}

// Within 2e-5 of the angles: the arc sine and tangents of rounded entries.
TEST(MathTransformTest, ToEulerInvertsFromEuler) {
    // The limits keep x inside +-pi/2 and y and z inside +-pi. Outside these the same rotation has
    // other angles, and the function would answer those instead of the ones put in.
    for (float x = -1.5f; x <= 1.5f; x += 0.3f) {
        for (float y = -3.0f; y <= 3.0f; y += 0.75f) {
            for (float z = -3.0f; z <= 3.0f; z += 0.6f) {
                Transform m;
                MathTransformFromEuler(&m, {x, y, z});
                Vec3 angles;
                // The ASSERT forms end the sweep at the first miss; the streamed angles tell which
                // combination it was.
                ASSERT_TRUE(MathTransformToEuler(m, &angles));
                ASSERT_NEAR(angles.x, x, 2e-5) << x << " " << y << " " << z;
                ASSERT_NEAR(angles.y, y, 2e-5) << x << " " << y << " " << z;
                ASSERT_NEAR(angles.z, z, 2e-5) << x << " " << y << " " << z;
            }
        }
    }
}

// At the poles the turns about y and z cannot be told apart: y is 0 and z
// carries their sum (x = pi/2) or difference (x = -pi/2); within 1e-6.
TEST(MathTransformTest, ToEulerAtThePoles) {
    Transform m;
    Vec3 angles;
    MathTransformRotation(&m, {1, 0, 0}, MATH_HALF_PI);
    // Makes sure that the entry is exactly 1. A value just below would take the ordinary branch
    // and the test would no longer check the pole.
    ASSERT_EQ(m.m[1][2], 1.0f);
    EXPECT_FALSE(MathTransformToEuler(m, &angles));
    EXPECT_EQ(angles, (Vec3{MATH_HALF_PI, 0.0f, 0.0f}));

    // At x = pi/2 the turns add up: 0.4 + 0.5 = 0.9, all answered as z.
    MathTransformFromEuler(&m, {MATH_HALF_PI, 0.4f, 0.5f});
    ASSERT_EQ(m.m[1][2], 1.0f);
    EXPECT_FALSE(MathTransformToEuler(m, &angles));
    EXPECT_EQ(angles.x, MATH_HALF_PI);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_NEAR(angles.z, 0.9f, 1e-6f);

    // At x = -pi/2 they work against each other: z is 0.5 - 0.4 = 0.1.
    MathTransformFromEuler(&m, {-MATH_HALF_PI, 0.4f, 0.5f});
    m.m[1][2] = -1.25f;  // beyond the pole counts as the pole
    EXPECT_FALSE(MathTransformToEuler(m, &angles));
    EXPECT_EQ(angles.x, -MATH_HALF_PI);
    EXPECT_EQ(angles.y, 0.0f);
    EXPECT_NEAR(angles.z, 0.1f, 1e-6f);
}

// Within 1e-6 relative to the scale.
TEST(MathTransformTest, ScaleOfTheColumns) {
    const Vec3 angles = {0.3f, -0.7f, 1.1f};
    Transform unscaled, m;
    MathTransformFromEuler(&unscaled, angles);
    MathTransformFromEuler(&m, angles, {7, 8, 9}, Vec3{2, 3, 0.5f});
    TransformTestExpectVecNear(MathTransformGetScale(m), {2, 3, 0.5f}, 3e-6f);
    // Answers the lengths from before the division, so the same values as the line above are
    // expected, while m itself is changed.
    TransformTestExpectVecNear(MathTransformRemoveScale(&m), {2, 3, 0.5f}, 3e-6f);
    // Without its scale the transform must equal the unscaled rotation, with the translation still
    // in place.
    MatrixTestD expected = TransformTestToDouble(unscaled);
    expected[0][3] = 7;
    expected[1][3] = 8;
    expected[2][3] = 9;
    TransformTestExpectNear(m, expected, 1e-6);

    // A zero column stays zero instead of turning into NaN.
    m.m[0][1] = m.m[1][1] = m.m[2][1] = 0.0f;
    EXPECT_EQ(MathTransformRemoveScale(&m).y, 0.0f);
    EXPECT_EQ(m.m[0][1], 0.0f);
    EXPECT_EQ(m.m[1][1], 0.0f);
    EXPECT_EQ(m.m[2][1], 0.0f);
}

// Within 2e-5 of the angles and 1e-6 relative of the scale.
TEST(MathTransformTest, DecomposeDividesTheScaleOut) {
    struct Case {
        Vec3 angles;
        float scale;
    };
    // With a scale of 2, m[1][2] = 2 sin 0.6 lies beyond 1: undivided, it
    // would read as a pole.
    const Case cases[] = {{{0.3f, -0.7f, 1.1f}, 1.0f}, {{0.6f, 0.2f, -2.0f}, 2.0f},
                          {{-1.2f, 2.5f, 0.4f}, 0.01f}, {{0.0f, 0.0f, 0.0f}, 40.0f}};
    for (const Case& c : cases) {
        Transform m;
        MathTransformFromEuler(&m, c.angles, {-1, 2, 3.5f}, c.scale);
        Vec3 translation, angles;
        float scale;
        EXPECT_TRUE(MathTransformDecompose(m, &translation, &scale, &angles));
        EXPECT_EQ(translation, (Vec3{-1, 2, 3.5f}));
        // The tolerance follows the scale, which runs from 0.01 to 40; a fixed one would be too
        // loose at one end or too strict at the other.
        EXPECT_NEAR(scale, c.scale, c.scale * 1e-6);
        TransformTestExpectVecNear(angles, c.angles, 2e-5f);
    }

    // An all-zero transform has no scale to divide by. It is left as it is, and m[1][2] = 0 is not
    // a pole, so the answer is true with zero angles.
    Transform zero = {};
    Vec3 translation, angles;
    float scale;
    EXPECT_TRUE(MathTransformDecompose(zero, &translation, &scale, &angles));
    EXPECT_EQ(scale, 0.0f);
    EXPECT_EQ(angles, (Vec3{0, 0, 0}));
}

// Within 2e-6 of q or -q (the same rotation), scaled or not; each case
// takes another branch (trace, then the largest diagonal element).
TEST(MathTransformTest, ToQuatRecoversTheRotation) {
    const Quat quats[] = {
        {0.1825742f, 0.3651484f, 0.5477226f, 0.7302967f},  // trace > 0
        {0.9f, 0.1f, -0.3f, 0.3f},                          // m00 largest
        {0.1f, 0.95f, 0.2f, 0.2f},                          // m11 largest
        {0.1f, 0.2f, 0.95f, 0.2f},                          // m22 largest
        {1.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const Quat& raw : quats) {
        // The table entries are rounded, and (0.1, 0.95, 0.2, 0.2) has a squared length of only
        // 0.9925, so they are brought to unit length in double first.
        const double length = std::sqrt(double(MathDot(raw, raw)));
        const Quat q = {float(raw.x / length), float(raw.y / length), float(raw.z / length),
                        float(raw.w / length)};
        // The second scale differs per axis, so the rotation comes back only if each column is
        // divided by its own length.
        for (const Vec3& scale : {Vec3{1, 1, 1}, Vec3{2, 0.5f, 3}}) {
            Transform m;
            MathTransformFromQuat(&m, q, {1, 2, 3}, scale);
            Quat back = MathTransformToQuat(m);
            // A quaternion and its negative describe the same rotation, and either may come back.
            // A negative dot product means the opposite sign was chosen, so it is flipped before
            // the components are compared.
            if (MathDot(back, q) < 0)
                back = {-back.x, -back.y, -back.z, -back.w};
            EXPECT_NEAR(back.x, q.x, 2e-6) << raw.x << " " << scale.x;
            EXPECT_NEAR(back.y, q.y, 2e-6) << raw.x << " " << scale.x;
            EXPECT_NEAR(back.z, q.z, 2e-6) << raw.x << " " << scale.x;
            EXPECT_NEAR(back.w, q.w, 2e-6) << raw.x << " " << scale.x;
        }
    }
}

// Within 1e-5 of the Gauss-Jordan inverse in double.
TEST(MathTransformTest, InvertTransform) {
    // Two of the three have a negative determinant (-6 and -1), which a test without the absolute
    // value would refuse.
    for (const Transform& original :
         {s_transformTestA, s_transformTestB, s_transformTestMirror}) {
        Transform m = original;
        EXPECT_TRUE(MathTransformInvert(&m));
        TransformTestExpectNear(m, MatrixTestInverse(TransformTestToDouble(original)), 1e-5);
        const Vec3 p = {0.5f, -1.5f, 2.0f};
        // Sending a point there and back also checks the translation of the inverse, without
        // relying on the reference.
        TransformTestExpectVecNear(MathTransformPoint(m, MathTransformPoint(original, p)), p,
                                   1e-5f);
    }
}

// Within 1e-5 relative of the Gauss-Jordan inverse in double.
TEST(MathTransformTest, InvertMatrix) {
    // A mirror with determinant -2, and a general matrix.
    const Matrix mirror = {{{0, 1, 0, 0}, {2, 0, 0, 0}, {0, 0, 1, 0}, {3, -4, 5, 1}}};
    for (const Matrix& original : {mirror, s_matrixTestA}) {
        Matrix m = original;
        // A successful inverse must log nothing.
        CLogCatcher log;
        EXPECT_TRUE(MathMatrixInvert(&m));
        EXPECT_EQ(log.Count(), 0u);
        MatrixTestExpectNear(m, MatrixTestInverse(MatrixTestToDouble(original)), 1e-5);
    }
    Matrix m = mirror;
    MathMatrixInvert(&m);
    // Worked out by hand. The upper 3x3 part inverts to (0, 0.5, 0), (1, 0, 0), (0, 0, 1), and the
    // last row is minus (3, -4, 5) times that, which is (4, -1.5, -5).
    MatrixTestExpectNear(m, {{{0, 0.5, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {4, -1.5, -5, 1}}},
                         1e-6);
}

TEST(MathTransformTest, SingularInversesBecomeTheIdentityAndLog) {
    // Determinants 1e-20 and 0.
    Matrix tiny = {{{1e-5f, 0, 0, 0}, {0, 1e-5f, 0, 0}, {0, 0, 1e-5f, 0}, {0, 0, 0, 1e-5f}}};
    // Row 1 is twice row 0 in the 3x3 part. The translation is not zero, so the identity check
    // below also shows that it gets cleared.
    Transform flat = {{{1, 2, 3, 4}, {2, 4, 6, 5}, {0, 1, 0, 6}}};
    CLogCatcher log;
    EXPECT_FALSE(MathMatrixInvert(&tiny));
    EXPECT_FALSE(MathTransformInvert(&flat));
    // One message per failed call, from the matrix and the transform inverse alike.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Matrix is not invertible.",
                                           u"Matrix is not invertible."}));
    EXPECT_TRUE(TransformTestIsIdentity(flat));
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            EXPECT_EQ(tiny.m[i][j], i == j ? 1.0f : 0.0f);
    }
}

TEST(MathTransformTest, IsValid) {
    struct Case {
        Vec3 scale;
        Vec3 translation;
        bool valid;
    };
    // The scales multiply to the determinant: 1e-6 * 1e-6 * 1e-3 = 1e-15 passes, and 1e-17 does
    // not. A mirror passes, as only the magnitude counts. For the translation, 9e9 squared is
    // 8.1e19 and passes, while 1e10 squared reaches the limit of 1e20, which is excluded.
    const Case cases[] = {
        {{1, 1, 1}, {0, 0, 0}, true},
        {{-1, 1, 1}, {9e9f, 0, 0}, true},
        {{1e-6f, 1e-6f, 1e-3f}, {0, 0, 0}, true},
        {{1e-6f, 1e-6f, 1e-5f}, {0, 0, 0}, false},
        {{1, 0, 1}, {0, 0, 0}, false},
        {{1, 1, 1}, {0, 1e10f, 0}, false},
    };
    for (const Case& c : cases) {
        Transform m;
        MathTransformScale(&m, c.scale);
        // Written straight into the fourth column, which the determinant does not read, so each
        // limit is tested on its own.
        m.m[0][3] = c.translation.x;
        m.m[1][3] = c.translation.y;
        m.m[2][3] = c.translation.z;
        EXPECT_EQ(MathTransformIsValid(m), c.valid) << c.scale.z << " " << c.translation.y;
    }
    EXPECT_EQ(MathTransformDeterminant(s_transformTestMirror), -1.0f);
}

// Within 1e-6 of the hand-computed columns.
TEST(MathTransformTest, BasisFromForwardUp) {
    Transform m;
    MathBasisFromForwardUp(&m, {1, 2, 3}, {0, 2, 0}, {0, 0, 1});
    // Up x forward is (-2, 0, 0), normalised to (-1, 0, 0). That crossed with forward is (0, 0,
    // -2), normalised to (0, 0, -1). Forward keeps its length of 2.
    const Vec3 columns[4] = {{-1, 0, 0}, {0, 2, 0}, {0, 0, -1}, {1, 2, 3}};
    for (unsigned j = 0; j < 4; ++j)
        TransformTestExpectVecNear({m.m[0][j], m.m[1][j], m.m[2][j]}, columns[j], 1e-6f);
}

// Orthonormal within 1e-6; row 2 keeps its direction, the translation stays.
TEST(MathTransformTest, Orthonormalize) {
    // The input has scale and shear, so its rows are neither of unit length nor perpendicular.
    Transform m = s_transformTestA;
    MathTransformOrthonormalize(&m);
    const Vec3 rows[3] = {{m.m[0][0], m.m[0][1], m.m[0][2]},
                          {m.m[1][0], m.m[1][1], m.m[1][2]},
                          {m.m[2][0], m.m[2][1], m.m[2][2]}};
    for (unsigned i = 0; i < 3; ++i) {
        // The dot products of all row pairs must form the identity: 1 for a row with itself, 0 for
        // two different ones.
        for (unsigned j = 0; j < 3; ++j)
            EXPECT_NEAR(MathDot(rows[i], rows[j]), i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
        EXPECT_EQ(m.m[i][3], s_transformTestA.m[i][3]);
    }
    TransformTestExpectVecNear(rows[2], MathNormalizeCopy(Vec3{-0.1f, 0.4f, 2.2f}, 0.0f), 1e-6f);
    // The dot products alone would also accept a mirror; a determinant of +1 rules it out.
    EXPECT_NEAR(MathDeterminant(rows[0], rows[1], rows[2]), 1.0f, 1e-6f);
}

}  // namespace
