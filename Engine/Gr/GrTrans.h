#pragma once
// The renderer's transform state: three stacks of 3x4 matrices (projection,
// view, world), an inverse of the projection stack kept in step with it, a
// stack of depth pairs that goes with the projection, and the frustum of the
// current view and projection, built on demand. Pushes only save a slot
// index; an operation whose limit assertion fails changes nothing. All
// state is process-wide; client context thread only.

#include "Core/Basics/MathTransform.h"
#include "Engine/Gr/GrMatrix.h"

#include <cstdint>

class CIGrFrustum;

enum : uint32_t {
    GR_TRANSFORM_PROJECTION = 0,  // keeps the inverse and the depth pairs
    GR_TRANSFORM_VIEW = 1,        // scaling operations refuse it
    GR_TRANSFORM_WORLD = 2,
    GR_TRANSFORMS = 3,
};

enum : uint32_t {
    GR_TRANS_PUSH_COUNT = 30,    // push levels, level 0 included
    GR_TRANS_MATRIX_COUNT = 96,  // matrix slots per stack
};

struct GrDepthPair {
    float nearDepth;
    float farDepth;
};

// The base depth pair (1/1024, 1).
inline constexpr GrDepthPair GR_TRANS_BASE_DEPTH = {1.0f / 1024.0f, 1.0f};

struct GrRect {
    float x0;
    float y0;
    float x1;
    float y1;
};

// Module reference counting: the first init sets up the depth stack, the
// last shutdown empties the frustum pool and frees it.
void GrTransInit();
void GrTransShutdown();

// Multiplying operations: current := current x N, N's flags ORed in.
void GrTransLoadIdentity(uint32_t transform);
// The rows must be a rotation with translation.
void GrTransMultiply(uint32_t transform, const Vec4& row0, const Vec4& row1, const Vec4& row2);
void GrTransTranslate(uint32_t transform, const Vec3& v);
// About a unit axis by angle radians.
void GrTransRotate(uint32_t transform, const Vec3& axis, float angle);
void GrTransScaleUniform(uint32_t transform, float scale);
void GrTransScale(uint32_t transform, const Vec3& scale);
// [diag(scale) | translation]; the projection's depth pair is remapped.
void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& translation);
// Translation x rotation (about y, then x, then z) x uniform scale.
void GrTransComposeEuler(uint32_t transform, const Vec3& translation, const Vec3& angles,
                         float scale);
// A view from eye towards target; up a unit vector.
void GrTransLookAt(uint32_t transform, const Vec3& eye, const Vec3& target, const Vec3& up);
// The projection's depth pair becomes (nearDepth, farDepth).
void GrTransOrtho(uint32_t transform, const GrRect& rect, float nearDepth, float farDepth);
// A perspective projection whose cross-section at farDepth is rect.
void GrTransFrustum(uint32_t transform, const GrRect& rect, float nearDepth, float farDepth);
// A perspective of diagonal field of view fov on the device's aspect
// (clamped to 16:9 for the height), restricted to a normalised sub-rect.
void GrTransPerspective(uint32_t transform, float fov, float nearDepth, float farDepth);
void GrTransPerspectiveSubRect(uint32_t transform, const GrRect& rect, float fov,
                               float nearDepth, float farDepth);
void GrTransPush(uint32_t transform);
// Restores the state saved count (> 0) pushes ago.
void GrTransPop(uint32_t transform, uint32_t count);

// Replaces the current matrix of the world or view stack by the rows (the
// flags derived from them). The projection keeps an inverse that an
// arbitrary matrix does not give: it is refused with an assertion.
void GrTransLoadMatrix(uint32_t transform, const Vec4& row0, const Vec4& row1, const Vec4& row2);

// Copies the current rows of the world or view matrix.
void GrTransGetMatrix(uint32_t transform, Vec4* row0, Vec4* row1, Vec4* row2);
// Valid until the next operation on that stack; null (asserted) for a
// selector of GR_TRANSFORMS or more.
const GrMatrix* GrTransGetCurrent(uint32_t transform);
// The projection's current depth pair.
GrDepthPair GrTransGetDepthPair();
// p := M p, or M^-1 p, in place.
void GrTransTransformPoints(uint32_t transform, bool inverse, uint32_t count, Vec3* points);
// Each (x, y, z, w) times the device projection.
void GrTransProjectPoints(uint32_t count, Vec4* points);
void GrTransGetDeviceMatrices(Matrix* view, Matrix* projection);
// The world point under normalised device coordinates (x, y), on the near
// or the far plane.
void GrTransUnproject(Vec3* out, bool onFar, float x, float y);
// The current frustum; the pool keeps its own reference, a caller that
// keeps it adds one and later hands it back with GrFrustumRelease.
CIGrFrustum* GrTransGetFrustum();
// Drops a holder's reference: a frustum only that holder still references
// gives its id back and becomes spare for reuse.
void GrFrustumRelease(CIGrFrustum* frustum);
// Memory for count 3x4 matrices (no flags), not zero-filled; MemFree.
Transform* GrTransAllocMatrices(uint32_t count);

// A 3x4 matrix in the driver layer's 4x4 layout (row vector times matrix).
// Without depth: column j is row j and column 3 is (0, 0, 0, 1). With the
// depth pair of a perspective projection, z is remapped so that z / w runs
// from 0 at near to 1 at far.
void GrTransToDevice(Matrix* out, const GrMatrix& m, const GrDepthPair* perspective);
