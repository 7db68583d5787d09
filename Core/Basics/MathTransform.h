#pragma once
// 3x4 affine transforms and 4x4 matrices.
//
// A transform's row i holds row i of its 3x3 rotation-scale part in m[i][0..2]
// and translation component i in m[i][3]; a point p maps to m p + t (column
// vectors). A matrix's m[i][j] is row i, column j.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"

struct Transform {
    float m[3][4];
};

struct Matrix {
    float m[4][4];
};

void MathTransformIdentity(Transform* m);
// Identity rotation with a translation.
void MathTransformTranslation(Transform* m, const Vec3& translation);
// Diagonal scale, no translation.
void MathTransformScale(Transform* m, const Vec3& scale);
// Scales column j of the 3x3 part by component j of scale.
void MathTransformScaleColumns(Transform* m, const Vec3& scale);

Vec3 MathTransformPoint(const Transform& m, const Vec3& point);
// The 3x3 part only.
Vec3 MathTransformVector(const Transform& m, const Vec3& vector);

// m = b applied after a; m must be neither.
void MathTransformMultiply(Transform* m, const Transform& a, const Transform& b);

void MathMatrixIdentity(Matrix* m);
void MathMatrixTranspose(Matrix* m);
// m = a b; m must be neither.
void MathMatrixMultiply(Matrix* m, const Matrix& a, const Matrix& b);

// The transposed copy: column i of the matrix is row i of the transform, so
// its fourth row holds the translation and its fourth column is (0, 0, 0, 1).
void MathMatrixFrom3x4(Matrix* m, const Transform& transform);
// Row i of the transform is column i of the matrix.
void MathTransformFrom4x4(Transform* m, const Matrix& matrix);

// The rotation of a unit quaternion; the further forms take a translation and
// scale the columns.
void MathTransformFromQuat(Transform* m, const Quat& q);
void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation);
void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation,
                           const Vec3& scale);
void MathTransformFromQuat(Transform* m, const Quat& q, const Vec3& translation, float scale);

// The transpose of the quaternion rotation by angle about the unit axis: it
// turns vectors by -angle. No translation.
void MathTransformRotation(Transform* m, const Vec3& axis, float angle);

// From the angles about x, y and z in radians; the further forms take a
// translation and scale the columns.
void MathTransformFromEuler(Transform* m, const Vec3& angles);
void MathTransformFromEuler(Transform* m, const Vec3& angles, const Vec3& translation,
                            float scale);
void MathTransformFromEuler(Transform* m, const Vec3& angles, const Vec3& translation,
                            const Vec3& scale);

// A placement: rotation by Euler angles, uniform scale, then the position.
inline void MathTransformFromPosRotScale(Transform* m, const Vec3& position, float scale,
                                         const Vec3& angles) {
    MathTransformFromEuler(m, angles, position, scale);
}

// The angles of MathTransformFromEuler from an unscaled rotation. Answers
// false at the poles (m[1][2] at or beyond +-1), where x is +-pi/2, y is 0
// and z carries the whole turn about the vertical.
bool MathTransformToEuler(const Transform& m, Vec3* angles);

// The lengths of the columns of the 3x3 part.
Vec3 MathTransformGetScale(const Transform& m);
// Divides each column by its length (fast reciprocal) and answers the
// lengths; a column of zero length stays as it is.
Vec3 MathTransformRemoveScale(Transform* m);
// Translation, uniform scale (the mean column length) and the Euler angles
// of the rotation with that scale divided out; answers as MathTransformToEuler.
bool MathTransformDecompose(const Transform& m, Vec3* translation, float* scale, Vec3* angles);
// The rotation of the 3x3 part with its scale removed.
Quat MathTransformToQuat(const Transform& m);

// Determinant of the 3x3 part.
float MathTransformDeterminant(const Transform& m);
// Inverts in place. When |determinant| < 1e-16 logs "Matrix is not
// invertible.", sets the identity and answers false.
bool MathTransformInvert(Transform* m);
bool MathMatrixInvert(Matrix* m);
// |determinant| > 1e-16 and a squared translation length below 1e20.
bool MathTransformIsValid(const Transform& m);

// Columns: normalise(up x forward), forward, normalise(first x forward);
// translation position.
void MathBasisFromForwardUp(Transform* m, const Vec3& position, const Vec3& forward,
                            const Vec3& up);
// Normalises row 2, then row 0 = normalise(row 1 x row 2), row 1 = row 2 x
// row 0; keeps the translation.
void MathTransformOrthonormalize(Transform* m);
