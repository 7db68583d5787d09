#pragma once
// The renderer's 3x4 transform: row i holds row i of the 3x3 part in
// m[i][0..2] and translation component i in m[i][3]; an implied fourth row
// (0, 0, 0, 1); points are column vectors (p' = M p). The flags word hints
// at the structure so that inverses and scale queries take short cuts; a
// product's flags are the OR of its factors' flags. Outputs may not alias
// inputs.

#include "Core/Basics/Math.h"

#include <cstdint>

enum : uint32_t {
    GR_MATRIX_ROTATION = 0x1,           // off-diagonal terms in the 3x3 part
    GR_MATRIX_SCALE = 0x2,              // rows not of unit length
    GR_MATRIX_NON_UNIFORM_SCALE = 0x4,  // rows of different lengths
    GR_MATRIX_SHEAR = 0x8,              // not a scaled rotation
    GR_MATRIX_ORTHOGRAPHIC = 0x10,      // an orthographic projection
};

struct GrMatrix {
    float m[3][4];
    uint32_t flags;
};

// The rows with the flags given.
GrMatrix GrMatrixRows(const Vec4& r0, const Vec4& r1, const Vec4& r2, uint32_t flags);
void GrMatrixSetIdentity(GrMatrix* out);
void GrMatrixCopy(GrMatrix* out, const GrMatrix& a);
// out = a b.
void GrMatrixMultiply(GrMatrix* out, const GrMatrix& a, const GrMatrix& b);
// out = a n and out = n a, where n has the rows r0..r2 and the flags.
void GrMatrixMultiplyRows(GrMatrix* out, const GrMatrix& a, const Vec4& r0, const Vec4& r1,
                          const Vec4& r2, uint32_t flags);
void GrMatrixPreMultiplyRows(GrMatrix* out, const Vec4& r0, const Vec4& r1, const Vec4& r2,
                             uint32_t flags, const GrMatrix& a);
// out = a T(v) and out = T(v) a; a's flags.
void GrMatrixTranslate(GrMatrix* out, const GrMatrix& a, const Vec3& v);
void GrMatrixPreTranslate(GrMatrix* out, const Vec3& v, const GrMatrix& a);
// Copies the rows and derives the flags from them.
void GrMatrixFromRows(GrMatrix* out, const Vec4& r0, const Vec4& r1, const Vec4& r2);
// Rows normalise(up x dir), normalise(dir x row 0) and dir as given, each
// with translation -(row . eye).
void GrMatrixLookAt(GrMatrix* out, const Vec3& eye, const Vec3& dir, const Vec3& up);
// Inverts a rotation with uniform scale in place; the flags stay.
void GrMatrixInvertUniform(GrMatrix* m);
// Inverts a rotation with translation in place by transposing; the flags
// stay.
void GrMatrixInvertRotation(GrMatrix* m);
// The largest row length of the 3x3 part as the flags tell it.
float GrMatrixGetMaxScale(const GrMatrix& m);
// Finite squared row lengths and translations below 1,000,000.
bool GrMatrixIsValid(const GrMatrix& m);
Vec3 GrMatrixTransformPoint(const GrMatrix& m, const Vec3& p);
// M^-1 p, and the inverted 3x3 part applied to v, using the flags.
Vec3 GrMatrixInverseTransformPoint(const GrMatrix& m, const Vec3& p);
Vec3 GrMatrixInverseTransformVector(const GrMatrix& m, const Vec3& v);
