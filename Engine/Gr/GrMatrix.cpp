/*
 * Builds, combines, applies and inverts 3x4 transforms. Builders set the flags word, either from
 * the caller's value or by measuring the rows, and products merge it. The scale query and the
 * inverse transforms then branch on those flags alone and don't measure the matrix again, so a
 * missing flag gives a wrong result and a surplus one only costs time. Inverses take the transpose
 * path unless the scale is non-uniform, which goes through the general Transform inverse.
 */
#include "Engine/Gr/GrMatrix.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"

#include <algorithm>

namespace {

Vec3 GrMatrixRow3(const GrMatrix& m, unsigned i) {
    return {m.m[i][0], m.m[i][1], m.m[i][2]};
}

float GrMatrixRowLengthSq(const GrMatrix& m, unsigned i) {
    return MathLengthSq(GrMatrixRow3(m, i));
}

// R^T (p - t), divided by the squared length of column 0 with a scale.
Vec3 GrMatrixTransposeApply(const GrMatrix& m, const Vec3& v) {
    Vec3 q = {m.m[0][0] * v.x + m.m[1][0] * v.y + m.m[2][0] * v.z,
              m.m[0][1] * v.x + m.m[1][1] * v.y + m.m[2][1] * v.z,
              m.m[0][2] * v.x + m.m[1][2] * v.y + m.m[2][2] * v.z};
    // For a rotation scaled by s, the transpose times the matrix is s squared times identity,
    // hence the squared length: with scale 2, v = (2, 0, 0) becomes (4, 0, 0), then (1, 0, 0).
    if (m.flags & GR_MATRIX_SCALE)
        q = q / (m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0] + m.m[2][0] * m.m[2][0]);
    return q;
}

// The 3x3 part becomes R^T k and the translation -R^T t k.
void GrMatrixInvertScaledTranspose(GrMatrix* m, float k) {
    // The copy is needed because rows are written while columns of the old matrix are still to be
    // read.
    const GrMatrix a = *m;
    const Vec3 t = {a.m[0][3], a.m[1][3], a.m[2][3]};
    for (unsigned i = 0; i < 3; ++i) {
        const Vec3 column = {a.m[0][i] * k, a.m[1][i] * k, a.m[2][i] * k};
        m->m[i][0] = column.x;
        m->m[i][1] = column.y;
        m->m[i][2] = column.z;
        // Scale 2 with translation (6, 0, 0) and k = 1/4 gives row 0 = (0.5, 0, 0) and translation
        // -3.
        m->m[i][3] = -MathDot(column, t);
    }
}

Transform GrMatrixGeneralInverse(const GrMatrix& m) {
    Transform t;
    std::copy(&m.m[0][0], &m.m[0][0] + 12, &t.m[0][0]);
    MathTransformInvert(&t);
    return t;
}

}  // namespace

GrMatrix GrMatrixRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, uint32_t flags) {
    return {{{r0.x, r0.y, r0.z, r0.w}, {r1.x, r1.y, r1.z, r1.w}, {r2.x, r2.y, r2.z, r2.w}}, flags};
}

void GrMatrixSetIdentity(GrMatrix* out) {
    *out = GrMatrixRows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, 0);
}

void GrMatrixCopy(GrMatrix* out, const GrMatrix& a) {
    *out = a;
}

void GrMatrixMultiply(GrMatrix* out, const GrMatrix& a, const GrMatrix& b) {
    ASSERT(out != &a && out != &b);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 4; ++j)
            out->m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
        // The implied fourth row of b adds a's translation to the last column only.
        out->m[i][3] += a.m[i][3];
    }
    // Flags are never cleared: scale 2 times scale 0.5 still carries the scale flag.
    out->flags = a.flags | b.flags;
}

void GrMatrixMultiplyRows(GrMatrix* out, const GrMatrix& a, const Vec4& r0, const Vec4& r1,
                          const Vec4& r2, uint32_t flags) {
    GrMatrixMultiply(out, a, GrMatrixRows(r0, r1, r2, flags));
}

void GrMatrixPreMultiplyRows(GrMatrix* out, const Vec4& r0, const Vec4& r1, const Vec4& r2,
                             uint32_t flags, const GrMatrix& a) {
    GrMatrixMultiply(out, GrMatrixRows(r0, r1, r2, flags), a);
}

void GrMatrixTranslate(GrMatrix* out, const GrMatrix& a, const Vec3& v) {
    // The offset acts before a, so a's rotation and scale apply to it: scale 2, translation 1 and
    // v.x = 3 give 7.
    const Vec3 t = GrMatrixTransformPoint(a, v);
    *out = a;
    out->m[0][3] = t.x;
    out->m[1][3] = t.y;
    out->m[2][3] = t.z;
}

void GrMatrixPreTranslate(GrMatrix* out, const Vec3& v, const GrMatrix& a) {
    *out = a;
    out->m[0][3] += v.x;
    out->m[1][3] += v.y;
    out->m[2][3] += v.z;
}

void GrMatrixFromRows(GrMatrix* out, const Vec4& r0, const Vec4& r1, const Vec4& r2) {
    *out = GrMatrixRows(r0, r1, r2, 0);
    const auto& m = out->m;
    if (m[0][1] != 0 || m[0][2] != 0 || m[1][0] != 0 || m[1][2] != 0 || m[2][0] != 0 ||
        m[2][1] != 0)
        out->flags |= GR_MATRIX_ROTATION;
    const float l0 = GrMatrixRowLengthSq(*out, 0);
    const float l1 = GrMatrixRowLengthSq(*out, 1);
    const float l2 = GrMatrixRowLengthSq(*out, 2);
    // The tolerance is on squared lengths, so a row of length 1.004 (squared about 1.008) still
    // counts as unit.
    if (std::fabs(l0 - 1) > 0.01f || std::fabs(l1 - 1) > 0.01f || std::fabs(l2 - 1) > 0.01f)
        out->flags |= GR_MATRIX_SCALE;
    // Ratios to row 0 decide uniformity, and the test on l0 keeps the division away from zero.
    // Diagonal 2, 2, 3 has squared lengths 4, 4, 9; the ratio 2.25 sets the flag.
    if ((out->flags & GR_MATRIX_SCALE) && std::fabs(l0) > 0.01f &&
        (std::fabs(std::fabs(l1 / l0) - 1) > 0.01f || std::fabs(std::fabs(l2 / l0) - 1) > 0.01f))
        out->flags |= GR_MATRIX_NON_UNIFORM_SCALE;
}

// The eye maps to the origin and dir to +z. The rows are orthonormal only if dir has unit length,
// and up must not be parallel to dir, or the cross product has no direction.
void GrMatrixLookAt(GrMatrix* out, const Vec3& eye, const Vec3& dir, const Vec3& up) {
    const Vec3 x = MathNormalizeCopy(MathCross(up, dir), 0.0f);
    const Vec3 y = MathNormalizeCopy(MathCross(dir, x), 0.0f);
    *out = GrMatrixRows({x.x, x.y, x.z, -MathDot(x, eye)}, {y.x, y.y, y.z, -MathDot(y, eye)},
                        {dir.x, dir.y, dir.z, -MathDot(dir, eye)}, GR_MATRIX_ROTATION);
}

void GrMatrixInvertUniform(GrMatrix* m) {
    ASSERT(!(m->flags & (GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_SHEAR)));
    // Rows and columns of a uniformly scaled rotation are equally long, so row 0 supplies the
    // factor; it must not be zero.
    GrMatrixInvertScaledTranspose(m, 1 / GrMatrixRowLengthSq(*m, 0));
}

// Needs unit-length rows, since no scale is divided out: with scale 2 the 3x3 part would come out
// four times too large.
void GrMatrixInvertRotation(GrMatrix* m) {
    GrMatrixInvertScaledTranspose(m, 1);
}

float GrMatrixGetMaxScale(const GrMatrix& m) {
    if (!(m.flags & GR_MATRIX_SCALE))
        return 1.0f;
    float l = GrMatrixRowLengthSq(m, 0);
    // With uniform scale row 0 stands for all rows; otherwise row lengths 1, 3, 2 give max(1, 9,
    // 4) = 9 and the result 3.
    if (m.flags & GR_MATRIX_NON_UNIFORM_SCALE)
        l = std::max({l, GrMatrixRowLengthSq(m, 1), GrMatrixRowLengthSq(m, 2)});
    return std::sqrt(l);
}

bool GrMatrixIsValid(const GrMatrix& m) {
    ASSERT(!(m.flags & GR_MATRIX_SHEAR));
    for (unsigned i = 0; i < 3; ++i) {
        // NaN fails both comparisons.
        if (!(GrMatrixRowLengthSq(m, i) < INFINITY) || !(std::fabs(m.m[i][3]) < 1000000.0f))
            return false;
    }
    return true;
}

Vec3 GrMatrixTransformPoint(const GrMatrix& m, const Vec3& p) {
    return {MathDot(GrMatrixRow3(m, 0), p) + m.m[0][3], MathDot(GrMatrixRow3(m, 1), p) + m.m[1][3],
            MathDot(GrMatrixRow3(m, 2), p) + m.m[2][3]};
}

Vec3 GrMatrixInverseTransformPoint(const GrMatrix& m, const Vec3& p) {
    // With unequal scales no single divisor fits all axes, so the full inverse is computed, anew
    // on each call.
    if (m.flags & GR_MATRIX_NON_UNIFORM_SCALE)
        return MathTransformPoint(GrMatrixGeneralInverse(m), p);
    return GrMatrixTransposeApply(m, p - Vec3{m.m[0][3], m.m[1][3], m.m[2][3]});
}

// Directions ignore the translation, so nothing is subtracted before the transpose.
Vec3 GrMatrixInverseTransformVector(const GrMatrix& m, const Vec3& v) {
    if (m.flags & GR_MATRIX_NON_UNIFORM_SCALE)
        return MathTransformVector(GrMatrixGeneralInverse(m), v);
    return GrMatrixTransposeApply(m, v);
}
