// 3x4 transforms and 4x4 matrices: building, combining, inverting and
// taking apart.

#include "Core/Basics/MathTransform.h"

#include "Core/Platform/Common/Log.h"

#include <cfloat>

namespace {

// The smallest |determinant| that both inverses and the validity test accept. It is an absolute
// bound, so size alone can fail it: a transform scaled by 1e-6 on all three axes has a determinant
// of 1e-18 and counts as singular.
constexpr float MATH_MIN_DETERMINANT = 1e-16f;

Vec3 MathTransformRow(const Transform& m, unsigned row) {
    return {m.m[row][0], m.m[row][1], m.m[row][2]};
}

void MathTransformSetRow(Transform* m, unsigned row, const Vec3& v) {
    m->m[row][0] = v.x;
    m->m[row][1] = v.y;
    m->m[row][2] = v.z;
}

Vec3 MathTransformColumn(const Transform& m, unsigned column) {
    return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

void MathTransformSetColumn(Transform* m, unsigned column, const Vec3& v) {
    m->m[0][column] = v.x;
    m->m[1][column] = v.y;
    m->m[2][column] = v.z;
}

// Rows given as (m[i][0], m[i][1], m[i][2]); the translation becomes zero.
void MathTransformSetRows(Transform* m, const Vec3& row0, const Vec3& row1, const Vec3& row2) {
    MathTransformSetRow(m, 0, row0);
    MathTransformSetRow(m, 1, row1);
    MathTransformSetRow(m, 2, row2);
    MathTransformSetColumn(m, 3, {});
}

// Column 3 is left alone, so callers may apply this before or after setting the translation.
void MathTransformScaleAll(Transform* m, float scale) {
    MathTransformScaleColumns(m, {scale, scale, scale});
}

void MathLogNotInvertible() {
    LogMsg(LOG_SEVERITY_ERROR, "Matrix is not invertible.");
}

}  // namespace

void MathTransformIdentity(Transform* m) {
    MathTransformScale(m, {1.0f, 1.0f, 1.0f});
}

void MathTransformTranslation(Transform* m, const Vec3& translation) {
    MathTransformIdentity(m);
    MathTransformSetColumn(m, 3, translation);
}

void MathTransformScale(Transform* m, const Vec3& scale) {
    MathTransformSetRows(m, {scale.x, 0.0f, 0.0f}, {0.0f, scale.y, 0.0f}, {0.0f, 0.0f, scale.z});
}

// Scaling the columns multiplies by the diagonal scale from the right: a point is scaled along the
// input axes first and rotated afterwards. row[3], the translation, is not scaled.
void MathTransformScaleColumns(Transform* m, const Vec3& scale) {
    for (float* row : m->m) {
        row[0] *= scale.x;
        row[1] *= scale.y;
        row[2] *= scale.z;
    }
}

Vec3 MathTransformPoint(const Transform& m, const Vec3& point) {
    return MathTransformVector(m, point) + MathTransformColumn(m, 3);
}

Vec3 MathTransformVector(const Transform& m, const Vec3& vector) {
    return {MathDot(MathTransformRow(m, 0), vector), MathDot(MathTransformRow(m, 1), vector),
            MathDot(MathTransformRow(m, 2), vector)};
}

void MathTransformMultiply(Transform* m, const Transform& a, const Transform& b) {
    ASSERT(m != &a);
    ASSERT(m != &b);
    // The result is gathered in a local, so an output that is also an operand still reads
    // unchanged inputs; writing straight into m would corrupt the later sums.
    Transform product;
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            product.m[i][j] = b.m[i][0] * a.m[0][j] + b.m[i][1] * a.m[1][j] + b.m[i][2] * a.m[2][j];
        }
        // The unstored fourth row of a is (0, 0, 0, 1), so b's translation enters column 3 alone.
        // If a moves by (1, 0, 0) and b scales by 2, the entry is 2 * 1 + 0 = 2: the move is
        // scaled too.
        product.m[i][3] += b.m[i][3];
    }
    *m = product;
}

void MathMatrixIdentity(Matrix* m) {
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            m->m[i][j] = i == j ? 1.0f : 0.0f;
    }
}

void MathMatrixTranspose(Matrix* m) {
    for (unsigned i = 0; i < 4; ++i) {
        // Starting above the diagonal swaps each pair once. Starting at 0 would swap every pair
        // twice and leave the matrix as it was.
        for (unsigned j = i + 1; j < 4; ++j) {
            const float value = m->m[i][j];
            m->m[i][j] = m->m[j][i];
            m->m[j][i] = value;
        }
    }
}

// The factors stand in the opposite order to MathTransformMultiply, which forms b a. As the matrix
// copies of transforms are transposed, and (b a)^T = a^T b^T, passing the copies of a and b here
// gives the copy of the transform product for the same a and b.
void MathMatrixMultiply(Matrix* m, const Matrix& a, const Matrix& b) {
    ASSERT(m != &a);
    ASSERT(m != &b);
    Matrix product;
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j) {
            product.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] +
                              a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    *m = product;
}

void MathMatrixFrom3x4(Matrix* m, const Transform& transform) {
    for (unsigned j = 0; j < 4; ++j) {
        for (unsigned i = 0; i < 3; ++i)
            m->m[j][i] = transform.m[i][j];
        m->m[j][3] = j == 3 ? 1.0f : 0.0f;
    }
}

// The fourth column of the matrix is dropped, so only a matrix whose fourth column is (0, 0, 0, 1)
// survives the conversion whole.
void MathTransformFrom4x4(Transform* m, const Matrix& matrix) {
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            m->m[i][j] = matrix.m[j][i];
    }
}

// The quaternion is not normalised here; another length gives a matrix that is no rotation. For
// (0, 0, 0.7071, 0.7071) the first two rows come out as (0, -1, 0) and (1, 0, 0), which turns x
// into y.
void MathTransformFromQuat(Transform* m, const Quat& q) {
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    MathTransformSetRows(
        m, {1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w)},
        {2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w)},
        {2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y)});
}

void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation) {
    MathTransformFromQuat(m, q);
    MathTransformSetColumn(m, 3, translation);
}

void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation,
                           const Vec3& scale) {
    MathTransformFromQuat(m, q, translation);
    MathTransformScaleColumns(m, scale);
}

void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation, float scale) {
    MathTransformFromQuat(m, q, translation);
    MathTransformScaleAll(m, scale);
}

// Rodrigues' formula with the signs of the sine terms reversed. About z by pi/2, c = 0, s = 1 and
// k = 1 give the rows (0, 1, 0), (-1, 0, 0), (0, 0, 1), so x goes to -y. The axis is used as
// given, without normalising.
void MathTransformRotation(Transform* m, const Vec3& axis, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float k = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    MathTransformSetRows(m, {c + k * x * x, k * x * y + s * z, k * x * z - s * y},
                         {k * x * y - s * z, c + k * y * y, k * y * z + s * x},
                         {k * x * z + s * y, k * y * z - s * x, c + k * z * z});
}

// The turn about z acts first, then x, then y. This order leaves sin x alone in m[1][2], and cos x
// as a common factor in the rest of row 1 and column 2, which MathTransformToEuler depends on;
// changing one means changing the other.
void MathTransformFromEuler(Transform* m, const Vec3& angles) {
    const float cx = std::cos(angles.x);
    const float sx = std::sin(angles.x);
    const float cy = std::cos(angles.y);
    const float sy = std::sin(angles.y);
    const float cz = std::cos(angles.z);
    const float sz = std::sin(angles.z);
    MathTransformSetRows(m, {cy * cz - sz * sx * sy, sy * sx * cz + cy * sz, -cx * sy},
                         {-cx * sz, cx * cz, sx},
                         {sz * sx * cy + sy * cz, sy * sz - sx * cy * cz, cx * cy});
}

void MathTransformFromEuler(Transform* m, const Vec3& angles, const Vec3& translation,
                            float scale) {
    MathTransformFromEuler(m, angles);
    MathTransformScaleAll(m, scale);
    MathTransformSetColumn(m, 3, translation);
}

void MathTransformFromEuler(Transform* m, const Vec3& angles, const Vec3& translation,
                            const Vec3& scale) {
    MathTransformFromEuler(m, angles);
    MathTransformScaleColumns(m, scale);
    MathTransformSetColumn(m, 3, translation);
}

bool MathTransformToEuler(const Transform& m, Vec3* angles) {
    const float m12 = m.m[1][2];
    // Inside this range cos x is positive and cancels in both quotients: -m[0][2] / m[2][2] is tan
    // y and -m[1][0] / m[1][1] is tan z. A NaN fails the test and is answered like the lower pole.
    if (m12 > -1.0f && m12 < 1.0f) {
        *angles = {std::asin(m12), std::atan2(-m.m[0][2], m.m[2][2]),
                   std::atan2(-m.m[1][0], m.m[1][1])};
        return true;
    }
    // With cos x = 0 the entries m[2][0] and m[0][0] become the sine and cosine of y + z at the
    // upper pole and of y - z at the lower one. Hence the minus sign below: y = 0.4 and z = 0.5
    // give z = 0.9 at the upper pole and 0.1 at the lower.
    const float turn = std::atan2(m.m[2][0], m.m[0][0]);
    *angles = m12 >= 1.0f ? Vec3{MATH_HALF_PI, 0.0f, turn} : Vec3{-MATH_HALF_PI, 0.0f, -turn};
    return false;
}

// Lengths carry no sign, so a mirrored axis reports a positive scale and MathTransformRemoveScale
// leaves the mirror in place.
Vec3 MathTransformGetScale(const Transform& m) {
    return {MathLength(MathTransformColumn(m, 0)), MathLength(MathTransformColumn(m, 1)),
            MathLength(MathTransformColumn(m, 2))};
}

Vec3 MathTransformRemoveScale(Transform* m) {
    const Vec3 lengths = MathTransformGetScale(*m);
    const float columnLengths[3] = {lengths.x, lengths.y, lengths.z};
    for (unsigned j = 0; j < 3; ++j) {
        // The reciprocal estimate needs a normal input.
        if (columnLengths[j] >= FLT_MIN) {
            const float recip = MathRecipFast(columnLengths[j]);
            MathTransformSetColumn(m, j, MathTransformColumn(*m, j) * recip);
        }
    }
    return lengths;
}

bool MathTransformDecompose(const Transform& m, Vec3* translation, float* scale, Vec3* angles) {
    *translation = MathTransformColumn(m, 3);
    // One mean stands for all three lengths, so a non-uniform scale is only partly divided out:
    // lengths 2, 4 and 6 give a scale of 4 and leave columns of length 0.5, 1 and 1.5.
    const Vec3 lengths = MathTransformGetScale(m);
    *scale = (lengths.x + lengths.y + lengths.z) / 3.0f;
    Transform rotation = m;
    // A scale near zero is not divided out, which avoids an infinite factor. An all-zero transform
    // then reads m[1][2] = 0 and answers zero angles and true.
    if (*scale >= FLT_MIN)
        MathTransformScaleAll(&rotation, 1.0f / *scale);
    return MathTransformToEuler(rotation, angles);
}

Quat MathTransformToQuat(const Transform& m) {
    Transform rotation = m;
    MathTransformRemoveScale(&rotation);
    const float(&r)[3][4] = rotation.m;
    const float trace = r[0][0] + r[1][1] + r[2][2];
    // For a unit quaternion trace + 1 is 4 w^2, so g is 1 / (4w), the off-diagonal differences are
    // 4xw, 4yw and 4zw, and 0.25 / g is w. The identity has trace 3, g = 0.25 and w = 1. The w
    // answered here is positive.
    if (trace > 0.0f) {
        const float g = MathRsqrtFast(trace + 1.0f) * 0.5f;
        return {g * (r[2][1] - r[1][2]), g * (r[0][2] - r[2][0]), g * (r[1][0] - r[0][1]),
                0.25f / g};
    }
    // With w small, dividing by it would magnify rounding, so the largest diagonal element picks
    // the component to divide by. Here s is 4|x|: a half turn about x has the diagonal (1, -1,
    // -1), s = 4 and x = 1. The floor of 1e-8 keeps the root real and s above zero.
    if (r[1][1] < r[0][0] && r[0][0] > r[2][2]) {
        const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[0][0] - r[1][1] - r[2][2], 1e-8f));
        return {0.25f * s, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s,
                (r[2][1] - r[1][2]) / s};
    }
    if (r[1][1] > r[2][2]) {
        const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[1][1] - r[0][0] - r[2][2], 1e-8f));
        return {(r[0][1] + r[1][0]) / s, 0.25f * s, (r[1][2] + r[2][1]) / s,
                (r[0][2] - r[2][0]) / s};
    }
    const float s = 2.0f * std::sqrt(std::fmax(1.0f + r[2][2] - r[0][0] - r[1][1], 1e-8f));
    return {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, 0.25f * s, (r[1][0] - r[0][1]) / s};
}

float MathTransformDeterminant(const Transform& m) {
    return MathDeterminant(MathTransformRow(m, 0), MathTransformRow(m, 1), MathTransformRow(m, 2));
}

bool MathTransformInvert(Transform* m) {
    // The rows are copied out first because the inverse is written over them column by column.
    const Vec3 row0 = MathTransformRow(*m, 0);
    const Vec3 row1 = MathTransformRow(*m, 1);
    const Vec3 row2 = MathTransformRow(*m, 2);
    const float det = MathDeterminant(row0, row1, row2);
    // Written as a negated >= so that a NaN determinant also takes the failure path.
    if (!(std::fabs(det) >= MATH_MIN_DETERMINANT)) {
        MathLogNotInvertible();
        MathTransformIdentity(m);
        return false;
    }
    // The cofactor columns: the inverse has r1 x r2, r2 x r0 and r0 x r1 as
    // its columns, divided by the determinant.
    const float invDet = 1.0f / det;
    const Vec3 translation = MathTransformColumn(*m, 3);
    MathTransformSetColumn(m, 0, MathCross(row1, row2) * invDet);
    MathTransformSetColumn(m, 1, MathCross(row2, row0) * invDet);
    MathTransformSetColumn(m, 2, MathCross(row0, row1) * invDet);
    // This has to come last: it applies the inverse just stored in columns 0 to 2 to the old
    // translation. A scale of 2 with translation 4 becomes a scale of 0.5 with translation -2.
    MathTransformSetColumn(m, 3, -MathTransformVector(*m, translation));
    return true;
}

bool MathMatrixInvert(Matrix* m) {
    // A reference, not a copy: m must stay untouched until the adjugate is complete.
    const float(&a)[4][4] = m->m;
    // 2x2 minors of the top two rows (s) and the bottom two rows (c).
    const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
    // Laplace expansion along the top two rows: each s minor meets the c minor of the two
    // remaining columns, so the indices add up to 5.
    const float det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    if (!(std::fabs(det) >= MATH_MIN_DETERMINANT)) {
        MathLogNotInvertible();
        MathMatrixIdentity(m);
        return false;
    }
    const float invDet = 1.0f / det;
    const Matrix adjugate = {{
        {a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3, -a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3,
         a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3, -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3},
        {-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1, a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1,
         -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1, a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1},
        {a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0, -a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0,
         a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0, -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0},
        {-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0, a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0,
         -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0, a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0},
    }};
    for (unsigned i = 0; i < 4; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            m->m[i][j] = adjugate.m[i][j] * invDet;
    }
    return true;
}

// Both comparisons are false for NaN. The determinant is the one MathTransformInvert tests, so a
// transform that passes is not refused there.
bool MathTransformIsValid(const Transform& m) {
    return std::fabs(MathTransformDeterminant(m)) > MATH_MIN_DETERMINANT &&
           MathLengthSq(MathTransformColumn(m, 3)) < 1e20f;
}

void MathBasisFromForwardUp(Transform* m, const Vec3& position, const Vec3& forward,
                            const Vec3& up) {
    const Vec3 side = MathNormalizeSafe(MathCross(up, forward), 1e-6f);
    // The order of the cross products makes column 2 point away from up. Forward is stored as
    // given, so column 1 keeps its length.
    MathTransformSetColumn(m, 0, side);
    MathTransformSetColumn(m, 1, forward);
    MathTransformSetColumn(m, 2, MathNormalizeSafe(MathCross(side, forward), 1e-6f));
    MathTransformSetColumn(m, 3, position);
}

void MathTransformOrthonormalize(Transform* m) {
    const Vec3 row2 = MathNormalizeSafe(MathTransformRow(*m, 2), 1e-6f);
    // Row 0's old value is never read. It is rebuilt from the other two, so a mirrored input comes
    // out as a proper rotation with determinant +1.
    const Vec3 row0 = MathNormalizeSafe(MathCross(MathTransformRow(*m, 1), row2), 1e-6f);
    MathTransformSetRow(m, 0, row0);
    // The cross product of two perpendicular unit vectors is already of unit length, so it needs
    // no normalising.
    MathTransformSetRow(m, 1, MathCross(row2, row0));
    MathTransformSetRow(m, 2, row2);
}
