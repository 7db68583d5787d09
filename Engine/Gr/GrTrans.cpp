/*
 * Each transform change is reduced to one factor N and its inverse, which GrTransApply multiplies
 * into a fresh slot; translations are the exception and edit a slot in place where they can. A
 * projection change runs on the projection stack, on the inverse stack and, where it moves the
 * planes, on the depth stack, so the three stay level with each other. A change to the view or
 * projection also discards the pooled frustum, which GrTransGetFrustum rebuilds from the current
 * slots on the next request. GrTransInit fills only the depth stack, so a transform has to be
 * loaded before its matrix means anything.
 */
#include "Engine/Gr/GrTrans.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrFrustum.h"
#include "Core/Collections/List.h"

#include <algorithm>
#include <climits>

namespace {

// The inverse stack sits one past the last public selector, so GrTransCheck refuses it and callers
// cannot reach it directly.
enum : uint32_t {
    GR_TRANS_INVERSE = GR_TRANSFORMS,  // the inverse-projection stack
    GR_TRANS_STACKS = GR_TRANSFORMS + 1,
};

enum : unsigned { GR_TRANS_MEM_CATEGORY_DDI = 48 };

constexpr float GR_TRANS_WIDEST_ASPECT = 1.777778f;

// A pushed level saves only a slot index; the slot saved by the innermost
// level must not change.
struct GrTransStack {
    // Entry 0 stays 0, since a push writes from entry 1 on. Slot 0 therefore counts as saved at
    // the base level, and the first load lands in slot 1.
    uint32_t m_pushStack[GR_TRANS_PUSH_COUNT];
    uint32_t m_pushIndex;
    GrMatrix m_matrices[GR_TRANS_MATRIX_COUNT];
    // Never below the innermost saved slot: loads restart one above it, multiplications move up,
    // and a pop returns to a saved slot. Everything above this index is free to overwrite.
    uint32_t m_matrixIndex;
};

class CGrFrustumPool {
public:
    CGrFrustumPool() = default;
    CGrFrustumPool(const CGrFrustumPool&) = delete;
    CGrFrustumPool& operator=(const CGrFrustumPool&) = delete;
    // GrTransShutdown must have emptied the pool before static destruction gets here.
    ~CGrFrustumPool() {
        ASSERT(!m_current);
        ASSERT(!m_spareList.Head());
    }

    CIGrFrustum* m_current = nullptr;
    TList<CIGrFrustum> m_spareList;
};

// Zero-filled: meaningless until the first load.
GrTransStack s_stacks[GR_TRANS_STACKS];
// Holds one pair for the base level and one more for each outstanding projection push; the top
// pair belongs to the current projection.
TFArray<GrDepthPair> s_zRangeStack;
uint32_t s_refCount;
CGrFrustumPool s_frustumPool;

// The condition is tested again in the result, so a bad selector is refused even where the
// assertion does not stop the program. The other checks below follow the same pattern.
bool GrTransCheck(uint32_t transform) {
    ASSERT(transform < GR_TRANSFORMS);
    return transform < GR_TRANSFORMS;
}

bool GrTransCheckNotView(uint32_t transform) {
    ASSERT(transform != GR_TRANSFORM_VIEW);
    return GrTransCheck(transform) && transform != GR_TRANSFORM_VIEW;
}

// The components are later divided by, so zero must not pass. A NaN fails the comparisons too and
// is refused.
bool GrTransCheckScale(const Vec3& scale) {
    ASSERT(scale.x > 0);
    ASSERT(scale.y > 0);
    ASSERT(scale.z > 0);
    return scale.x > 0 && scale.y > 0 && scale.z > 0;
}

GrMatrix& GrTransCurrent(GrTransStack& stack) {
    return stack.m_matrices[stack.m_matrixIndex];
}

uint32_t GrTransSavedSlot(const GrTransStack& stack) {
    return stack.m_pushStack[stack.m_pushIndex];
}

// Takes the index about to be written. Callers ask before they change anything, which is what
// leaves a refused operation without effect.
bool GrTransSlotFits(uint32_t index) {
    ASSERTMSG(index != GR_TRANS_MATRIX_COUNT, "m_matrixIndex != MATRIX_COUNT");
    return index < GR_TRANS_MATRIX_COUNT;
}

bool GrTransIsProjection(uint32_t transform) {
    return transform == GR_TRANSFORM_PROJECTION;
}

void GrTransSetDepthTop(const GrDepthPair& pair) {
    ASSERTMSG(s_zRangeStack.Count(), "s_zRangeStack.Count()");
    if (s_zRangeStack.Count())
        *s_zRangeStack.Top() = pair;
}

// The pointer is cleared before the release, because the release may put the same object on the
// spare list, and a frustum must not be both current and spare.
void GrTransDropCurrentFrustum() {
    CIGrFrustum* current = s_frustumPool.m_current;
    s_frustumPool.m_current = nullptr;
    GrFrustumRelease(current);
}

// The frustum is built from view, projection, inverse and depth pair only, so world changes leave
// it valid.
void GrTransChanged(uint32_t transform) {
    if (transform != GR_TRANSFORM_WORLD)
        GrTransDropCurrentFrustum();
}

// Holds only for a rotation with translation; factors with a scale need one of the other inverses.
GrMatrix GrTransRotationInverse(const GrMatrix& n) {
    GrMatrix inverse = n;
    GrMatrixInvertRotation(&inverse);
    return inverse;
}

// [diag(s) | t] and its inverse.
void GrTransScaleMatrices(const Vec3& s, const Vec3& t, uint32_t flags, GrMatrix* n,
                          GrMatrix* inverse) {
    *n = GrMatrixRows({s.x, 0, 0, t.x}, {0, s.y, 0, t.y}, {0, 0, s.z, t.z}, flags);
    *inverse = GrMatrixRows({1 / s.x, 0, 0, -t.x / s.x}, {0, 1 / s.y, 0, -t.y / s.y},
                           {0, 0, 1 / s.z, -t.z / s.z}, flags);
}

// Compares squared differences against an absolute tolerance. (2, 2, 2.005) gives 0.000025 and
// counts as uniform; (1, 1, 1.02) gives 0.0004 and does not.
uint32_t GrTransScaleFlags(const Vec3& s) {
    const float dxy = s.x - s.y;
    const float dyz = s.y - s.z;
    return dxy * dxy + dyz * dyz < 0.0001f ? GR_MATRIX_SCALE
                                           : GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
}

// current := current n into the next slot; with the projection also
// inverse := inverseN inverse. False when refused.
bool GrTransApply(uint32_t transform, const GrMatrix& n, const GrMatrix& inverseN) {
    if (!GrTransCheck(transform))
        return false;
    GrTransStack& stack = s_stacks[transform];
    // Each multiplication uses up a slot until the next load or pop. After a load into slot 1, 94
    // of them fit (slots 2 to 95) and the next is refused.
    if (!GrTransSlotFits(stack.m_matrixIndex + 1))
        return false;
    GrMatrixMultiply(&stack.m_matrices[stack.m_matrixIndex + 1], GrTransCurrent(stack), n);
    ++stack.m_matrixIndex;
    // The inverse of A x N is N^-1 x A^-1, so the new factor goes on the left here. No separate
    // limit check is needed, as both stacks stand at the same index.
    if (GrTransIsProjection(transform)) {
        GrTransStack& inverse = s_stacks[GR_TRANS_INVERSE];
        GrMatrixMultiply(&inverse.m_matrices[inverse.m_matrixIndex + 1], inverseN,
                         GrTransCurrent(inverse));
        ++inverse.m_matrixIndex;
    }
    GrTransChanged(transform);
    return true;
}

// In place unless the innermost saved level holds the current slot.
GrMatrix* GrTransWritableSlot(GrTransStack& stack) {
    // Testing the innermost level is enough, because the outer levels saved the same slot or lower
    // ones.
    if (stack.m_matrixIndex != GrTransSavedSlot(stack))
        return &GrTransCurrent(stack);
    if (!GrTransSlotFits(stack.m_matrixIndex + 1))
        return nullptr;
    // With slot 5 current and saved, the matrix is copied to slot 6 and edited there, so a later
    // pop still finds slot 5 as it was.
    stack.m_matrices[stack.m_matrixIndex + 1] = GrTransCurrent(stack);
    return &stack.m_matrices[++stack.m_matrixIndex];
}

// Restarting just above the saved slot frees whatever earlier operations used at this level: with
// slot 5 saved and slot 40 current, the identity goes to slot 6. The caller has checked that the
// slot exists.
void GrTransLoadIdentityOf(GrTransStack& stack) {
    stack.m_matrixIndex = GrTransSavedSlot(stack) + 1;
    GrMatrixSetIdentity(&GrTransCurrent(stack));
}

// No matrix is copied; the current slot becomes the saved one, and the next write moves on to
// another slot. The caller checks the level limit.
void GrTransPushOf(GrTransStack& stack) {
    stack.m_pushStack[++stack.m_pushIndex] = stack.m_matrixIndex;
}

// The slot to return to is the one saved by the earliest of the popped pushes, which lies just
// above the new top level. With pushes made at slots 4 and 7, popping 2 takes the level from 2 to
// 0 and reads entry 1, slot 4. The caller must have checked count, since the subtraction is
// unsigned.
void GrTransPopOf(GrTransStack& stack, uint32_t count) {
    stack.m_pushIndex -= count;
    stack.m_matrixIndex = stack.m_pushStack[stack.m_pushIndex + 1];
}

// An orthographic projection goes out without a depth pair and so keeps w at 1; the others get the
// z remapping.
void GrTransDeviceProjection(Matrix* out) {
    const GrMatrix& projection = GrTransCurrent(s_stacks[GR_TRANSFORM_PROJECTION]);
    const GrDepthPair depth = GrTransGetDepthPair();
    GrTransToDevice(out, projection,
                    projection.flags & GR_MATRIX_ORTHOGRAPHIC ? nullptr : &depth);
}

// The last column (0, 0, 1, 0) means that w comes out as the z of the point that is projected.
void GrTransCheckDevice(const Matrix& d) {
    ASSERTMSG(d.m[0][3] == 0, "m[0][3] == 0");
    ASSERTMSG(d.m[1][3] == 0, "m[1][3] == 0");
    ASSERTMSG(d.m[2][3] == 1, "m[2][3] == 1");
    ASSERTMSG(d.m[3][3] == 0, "m[3][3] == 0");
}

}  // namespace

// ---- Lifetime ----

void GrTransInit() {
    // Only the first of nested inits goes on. The matrix stacks are not touched, so they hold
    // whatever they held before.
    if (s_refCount++)
        return;
    ASSERTMSG(s_zRangeStack.Count() == 0, "s_zRangeStack.Count() == 0");
    s_zRangeStack.SetCount(0);
    s_zRangeStack.Add(GR_TRANS_BASE_DEPTH);
}

void GrTransShutdown() {
    ASSERTMSG(s_refCount, "s_refCount");
    // The zero test comes first so that an unmatched shutdown cannot wrap the count.
    if (!s_refCount || --s_refCount)
        return;
    // The current frustum has to go first: if nobody else holds it, it lands on the spare list
    // that the loop below empties.
    GrTransDropCurrentFrustum();
    TList<CIGrFrustum>& spares = s_frustumPool.m_spareList;
    while (CIGrFrustum* curr = spares.Head()) {
        ASSERTMSG(curr->DdiId() == DDI_INVALID_ID, "curr->GetId() == DDI_INVALID_ID");
        ASSERTMSG(curr->IdType() == DDI_IDS, "curr->GetType() == DDI_IDS");
        // A spare is held by the pool alone, so the DecRef below gives up its last reference. It
        // is unlinked before that, while the object still exists.
        ASSERTMSG(curr->GetRefCount() == 1, "curr->GetRefCount() == 1");
        curr->m_spareLink.Unlink();
        ASSERTMSG(curr != spares.Head(), "curr != m_spareList.Head()");
        curr->DecRef();
    }
    // More than one pair left means that a projection push was never popped.
    ASSERTMSG(s_zRangeStack.Count() == 1, "s_zRangeStack.Count() == 1");
    s_zRangeStack.Free();
}

// ---- Stack operations ----

void GrTransLoadIdentity(uint32_t transform) {
    if (!GrTransCheck(transform))
        return;
    GrTransStack& stack = s_stacks[transform];
    // Checked before either stack changes; for the projection this one test also covers the
    // inverse, which has the same saved slot.
    if (!GrTransSlotFits(GrTransSavedSlot(stack) + 1))
        return;
    GrTransLoadIdentityOf(stack);
    if (GrTransIsProjection(transform)) {
        GrTransLoadIdentityOf(s_stacks[GR_TRANS_INVERSE]);
        // Loading the projection also forgets the planes set at this level. Pairs saved by outer
        // pushes lie deeper in the stack and are kept.
        GrTransSetDepthTop(GR_TRANS_BASE_DEPTH);
    }
    GrTransChanged(transform);
}

void GrTransLoadMatrix(uint32_t transform, const Vec4& row0, const Vec4& row1, const Vec4& row2) {
    if (!GrTransCheck(transform))
        return;
    ASSERTMSG(!GrTransIsProjection(transform), "transform != GR_TRANSFORM_PROJECTION");
    GrTransStack& stack = s_stacks[transform];
    if (GrTransIsProjection(transform) || !GrTransSlotFits(GrTransSavedSlot(stack) + 1))
        return;
    // Takes the slot a load of the identity would take, so repeated loads do not use up slots.
    stack.m_matrixIndex = GrTransSavedSlot(stack) + 1;
    GrMatrixFromRows(&GrTransCurrent(stack), row0, row1, row2);
    GrTransChanged(transform);
}

void GrTransPush(uint32_t transform) {
    if (!GrTransCheck(transform))
        return;
    GrTransStack& stack = s_stacks[transform];
    ASSERTMSG(stack.m_pushIndex + 1 != GR_TRANS_PUSH_COUNT, "m_pushIndex != PUSH_COUNT");
    // Level 0 is never pushed, so 29 pushes can be outstanding and the 30th is refused.
    if (stack.m_pushIndex + 1 >= GR_TRANS_PUSH_COUNT)
        return;
    GrTransPushOf(stack);
    if (GrTransIsProjection(transform)) {
        GrTransPushOf(s_stacks[GR_TRANS_INVERSE]);
        // The new level starts with a copy of the pair, so changes made inside it are undone by
        // the pop.
        if (s_zRangeStack.Count())
            s_zRangeStack.Add(*s_zRangeStack.Top());
    }
    GrTransChanged(transform);
}

void GrTransPop(uint32_t transform, uint32_t count) {
    if (!GrTransCheck(transform))
        return;
    GrTransStack& stack = s_stacks[transform];
    ASSERTMSG(count, "popCount");
    ASSERTMSG(stack.m_pushIndex >= count, "m_pushIndex >= popCount");
    // Popping more levels than were pushed is refused as a whole rather than cut down to what is
    // there.
    if (!count || stack.m_pushIndex < count)
        return;
    GrTransPopOf(stack, count);
    if (GrTransIsProjection(transform)) {
        GrTransPopOf(s_stacks[GR_TRANS_INVERSE], count);
        // Trim is given the number of pairs to keep. The minimum stops the unsigned subtraction
        // from wrapping when fewer pairs than count are present.
        s_zRangeStack.Trim(s_zRangeStack.Count() - std::min(count, s_zRangeStack.Count()));
    }
    GrTransChanged(transform);
}

// ---- Multiplying operations ----

void GrTransMultiply(uint32_t transform, const Vec4& row0, const Vec4& row1, const Vec4& row2) {
    const GrMatrix n = GrMatrixRows(row0, row1, row2, GR_MATRIX_ROTATION);
    GrTransApply(transform, n, GrTransRotationInverse(n));
}

void GrTransTranslate(uint32_t transform, const Vec3& v) {
    if (!GrTransCheck(transform))
        return;
    GrTransStack& stack = s_stacks[transform];
    GrMatrix* slot = GrTransWritableSlot(stack);
    if (!slot)
        return;
    // The old matrix is copied because the slot is both source and destination. Working in place
    // means that a run of translations takes at most one new slot.
    const GrMatrix old = *slot;
    GrMatrixTranslate(slot, old, v);
    if (GrTransIsProjection(transform)) {
        // In step with the projection stack, so a slot is free here too.
        if (GrMatrix* inverse = GrTransWritableSlot(s_stacks[GR_TRANS_INVERSE])) {
            const GrMatrix oldInverse = *inverse;
            // Undoing the translation comes first when the product is inverted, hence the negated
            // vector and the multiplication from the left.
            GrMatrixPreTranslate(inverse, -v, oldInverse);
        }
    }
    GrTransChanged(transform);
}

void GrTransRotate(uint32_t transform, const Vec3& axis, float angle) {
    const float magSq = MathLengthSq(axis);
    ASSERT(fabs(magSq - 1.0f) < 0.02f);
    // Written as a negated "less than" so that a NaN axis is refused as well. The squared length
    // may differ from 1 by just under 0.02, about one percent in length.
    if (!(std::fabs(magSq - 1.0f) < 0.02f))
        return;
    const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    // A quarter turn about z (c = 0, s = 1) gives the rows (0, 1, 0) and (-1, 0, 0), so M p takes
    // (1, 0, 0) to (0, -1, 0).
    const GrMatrix n = GrMatrixRows({t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0},
                                   {t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0},
                                   {t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0},
                                   GR_MATRIX_ROTATION);
    GrTransApply(transform, n, GrTransRotationInverse(n));
}

void GrTransScaleUniform(uint32_t transform, float scale) {
    ASSERT(scale > 0);
    ASSERT(scale < 100000.0f);
    // A scale of zero, a negative one, a NaN or one of 100000 and above is refused, as is the
    // view.
    if (!GrTransCheckNotView(transform) || !(scale > 0) || !(scale < 100000.0f))
        return;
    GrMatrix n, inverse;
    GrTransScaleMatrices({scale, scale, scale}, {0, 0, 0}, GR_MATRIX_SCALE, &n, &inverse);
    GrTransApply(transform, n, inverse);
}

void GrTransScale(uint32_t transform, const Vec3& scale) {
    if (!GrTransCheckNotView(transform) || !GrTransCheckScale(scale))
        return;
    GrMatrix n, inverse;
    GrTransScaleMatrices(scale, {0, 0, 0}, GrTransScaleFlags(scale), &n, &inverse);
    GrTransApply(transform, n, inverse);
}

void GrTransScaleTranslate(uint32_t transform, const Vec3& scale, const Vec3& translation) {
    if (!GrTransCheckNotView(transform) || !GrTransCheckScale(scale))
        return;
    GrMatrix n, inverse;
    // With scale 2 and translation 6, x = 1 becomes 8; the inverse has scale 0.5 and translation
    // -3 and brings 8 back to 1.
    GrTransScaleMatrices(scale, translation, GrTransScaleFlags(scale), &n, &inverse);
    // N takes a new z to scale.z * z + translation.z, so the planes are mapped back the other way
    // to stay where they were. The pair (2, 10) with scale 2 and translation -2 becomes (2, 6),
    // and 2 * 6 - 2 is 10 again. A refused multiplication must leave the pair alone.
    if (GrTransApply(transform, n, inverse) && GrTransIsProjection(transform)) {
        const GrDepthPair depth = GrTransGetDepthPair();
        GrTransSetDepthTop({(depth.nearDepth - translation.z) / scale.z,
                            (depth.farDepth - translation.z) / scale.z});
    }
}

void GrTransComposeEuler(uint32_t transform, const Vec3& translation, const Vec3& angles,
                         float scale) {
    ASSERT(scale > 0);
    if (!(scale > 0))
        return;
    const float cx = std::cos(angles.x), sx = std::sin(angles.x);
    const float cy = std::cos(angles.y), sy = std::sin(angles.y);
    const float cz = std::cos(angles.z), sz = std::sin(angles.z);
    const float s = scale;
    // The flags name only what is really there: a scale of exactly 1 or three zero angles add
    // none.
    uint32_t flags = s != 1 ? uint32_t(GR_MATRIX_SCALE) : 0u;
    if (angles.x != 0 || angles.y != 0 || angles.z != 0)
        flags |= GR_MATRIX_ROTATION;
    // The same product as a translation, then GrTransRotate about y, x and z, then a uniform
    // scale, but in a single slot. The translation column carries no s, so the offset is not
    // scaled.
    const GrMatrix n = GrMatrixRows(
        {s * (cy * cz - sx * sy * sz), s * (cy * sz + sx * sy * cz), -s * cx * sy, translation.x},
        {-s * cx * sz, s * cx * cz, s * sx, translation.y},
        {s * (sy * cz + sx * cy * sz), s * (sy * sz - sx * cy * cz), s * cx * cy, translation.z},
        flags);
    GrMatrix inverse = n;
    GrMatrixInvertUniform(&inverse);
    GrTransApply(transform, n, inverse);
}

void GrTransLookAt(uint32_t transform, const Vec3& eye, const Vec3& target, const Vec3& up) {
    const float upMag = MathLength(up);
    ASSERT(fabs(upMag - 1.0f) < 0.01f);
    if (!(std::fabs(upMag - 1.0f) < 0.01f))
        return;
    GrMatrix n;
    // The direction is normalised here, so only the distance-independent line from eye to target
    // matters; up must already have unit length.
    GrMatrixLookAt(&n, eye, MathNormalizeCopy(target - eye, 0.0f), up);
    GrTransApply(transform, n, GrTransRotationInverse(n));
}

void GrTransOrtho(uint32_t transform, const GrRect& rect, float nearDepth, float farDepth) {
    const float w = rect.x1 - rect.x0;
    const float h = rect.y1 - rect.y0;
    const uint32_t flags = GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE | GR_MATRIX_ORTHOGRAPHIC;
    // Maps the rectangle's edges to -1 and 1: for x from 0 to 800, x = 800 gives 2 - 1 = 1. z is
    // only divided by farDepth, and nearDepth enters through the depth pair. Width, height and
    // farDepth are divisors and must not be zero.
    const GrMatrix n = GrMatrixRows({2 / w, 0, 0, -(rect.x0 + rect.x1) / w},
                                   {0, 2 / h, 0, -(rect.y0 + rect.y1) / h},
                                   {0, 0, 1 / farDepth, 0}, flags);
    const GrMatrix inverse = GrMatrixRows({w / 2, 0, 0, (rect.x0 + rect.x1) / 2},
                                         {0, h / 2, 0, (rect.y0 + rect.y1) / 2},
                                         {0, 0, farDepth, 0}, flags);
    if (GrTransApply(transform, n, inverse) && GrTransIsProjection(transform))
        GrTransSetDepthTop({nearDepth, farDepth});
}

void GrTransFrustum(uint32_t transform, const GrRect& rect, float nearDepth, float farDepth) {
    if (!GrTransCheckNotView(transform))
        return;
    const float w = rect.x1 - rect.x0;
    const float h = rect.y1 - rect.y0;
    // Shifts an off-centre rectangle in proportion to z. For x from -2 to 6 at farDepth 10, tx is
    // -4 / 80 = -0.05, so the point x = 6, z = 10 gives 1.5 - 0.5 = 1. A centred rectangle gives 0
    // and needs no shear flag.
    const float tx = -(rect.x0 + rect.x1) / (farDepth * w);
    const float ty = -(rect.y0 + rect.y1) / (farDepth * h);
    uint32_t flags = GR_MATRIX_SCALE | GR_MATRIX_NON_UNIFORM_SCALE;
    if (tx != 0 || ty != 0)
        flags |= GR_MATRIX_SHEAR;
    const GrMatrix n = GrMatrixRows({2 / w, 0, tx, 0}, {0, 2 / h, ty, 0}, {0, 0, 1 / farDepth, 0},
                                   flags);
    // Third-column entries come out as the rectangle's centre. With the numbers above, 0.05 * 8 *
    // 10 / 2 = 2, and 4 * 1 + 2 * 1 returns x = 6.
    const GrMatrix inverse = GrMatrixRows({w / 2, 0, -tx * w * farDepth / 2, 0},
                                         {0, h / 2, -ty * h * farDepth / 2, 0},
                                         {0, 0, farDepth, 0}, flags);
    if (GrTransApply(transform, n, inverse) && GrTransIsProjection(transform))
        GrTransSetDepthTop({nearDepth, farDepth});
}

void GrTransPerspective(uint32_t transform, float fov, float nearDepth, float farDepth) {
    GrTransPerspectiveSubRect(transform, {-1, -1, 1, 1}, fov, nearDepth, farDepth);
}

void GrTransPerspectiveSubRect(uint32_t transform, const GrRect& rect, float fov,
                               float nearDepth, float farDepth) {
    const float aspect = GrDevGetAspect();
    const float clamped = aspect <= GR_TRANS_WIDEST_ASPECT ? aspect : GR_TRANS_WIDEST_ASPECT;
    // Half the height of the view at farDepth, chosen so that the half diagonal is farDepth *
    // tan(fov / 2). At aspect 4:3, farDepth 100 and 90 degrees, k is 100 / (5 / 3) = 60, the half
    // width is 80 and the half diagonal 100. On a wider device than the limit k stops shrinking,
    // while the width below still follows the real aspect.
    const float k = farDepth * std::tan(fov / 2) / std::sqrt(clamped * clamped + 1);
    GrTransFrustum(transform,
                   {rect.x0 * k * aspect, rect.y0 * k, rect.x1 * k * aspect, rect.y1 * k},
                   nearDepth, farDepth);
}

// ---- Queries ----

void GrTransGetMatrix(uint32_t transform, Vec4* row0, Vec4* row1, Vec4* row2) {
    ASSERT(row0 && row1 && row2);
    ASSERT(transform == GR_TRANSFORM_WORLD || transform == GR_TRANSFORM_VIEW);
    if (!row0 || !row1 || !row2 ||
        (transform != GR_TRANSFORM_WORLD && transform != GR_TRANSFORM_VIEW))
        return;
    const GrMatrix& m = GrTransCurrent(s_stacks[transform]);
    Vec4* rows[3] = {row0, row1, row2};
    for (unsigned i = 0; i < 3; ++i)
        *rows[i] = {m.m[i][0], m.m[i][1], m.m[i][2], m.m[i][3]};
}

const GrMatrix* GrTransGetCurrent(uint32_t transform) {
    return GrTransCheck(transform) ? &GrTransCurrent(s_stacks[transform]) : nullptr;
}

GrDepthPair GrTransGetDepthPair() {
    // Falls back to the base pair while the depth stack is empty, as it is before GrTransInit and
    // after the last shutdown.
    return s_zRangeStack.Count() ? *s_zRangeStack.Top() : GR_TRANS_BASE_DEPTH;
}

void GrTransTransformPoints(uint32_t transform, bool inverse, uint32_t count, Vec3* points) {
    if (!GrTransCheck(transform))
        return;
    const GrMatrix& m = GrTransCurrent(s_stacks[transform]);
    // The projection has its inverse at hand and applies it like any other matrix; world and view
    // points are taken back through the matrix itself.
    const bool inverseStack = inverse && GrTransIsProjection(transform);
    const GrMatrix& direct = inverseStack ? GrTransCurrent(s_stacks[GR_TRANS_INVERSE]) : m;
    for (uint32_t i = 0; i < count; ++i) {
        points[i] = inverse && !inverseStack ? GrMatrixInverseTransformPoint(m, points[i])
                                             : GrMatrixTransformPoint(direct, points[i]);
    }
}

void GrTransProjectPoints(uint32_t count, Vec4* points) {
    Matrix d;
    GrTransDeviceProjection(&d);
    for (uint32_t i = 0; i < count; ++i) {
        // The point is copied first because the result overwrites it. The result stays
        // homogeneous: no division by w is made.
        const float p[4] = {points[i].x, points[i].y, points[i].z, points[i].w};
        float q[4];
        for (unsigned j = 0; j < 4; ++j)
            q[j] = p[0] * d.m[0][j] + p[1] * d.m[1][j] + p[2] * d.m[2][j] + p[3] * d.m[3][j];
        points[i] = {q[0], q[1], q[2], q[3]};
    }
}

void GrTransGetDeviceMatrices(Matrix* view, Matrix* projection) {
    GrTransToDevice(view, GrTransCurrent(s_stacks[GR_TRANSFORM_VIEW]), nullptr);
    GrTransDeviceProjection(projection);
}

void GrTransUnproject(Vec3* out, bool onFar, float x, float y) {
    const GrDepthPair depth = GrTransGetDepthPair();
    // c is the w that a perspective projection gives on the chosen plane, z / farDepth.
    // Multiplying x and y by it undoes the division by w: with planes 1 and 100, c is 0.01 on the
    // near plane and the inverse projection returns z = 1. The inverse view then leads to world
    // space.
    const float c = onFar ? 1.0f : depth.nearDepth / depth.farDepth;
    const Vec3 q =
        GrMatrixTransformPoint(GrTransCurrent(s_stacks[GR_TRANS_INVERSE]), {x * c, y * c, c});
    *out = GrMatrixInverseTransformPoint(GrTransCurrent(s_stacks[GR_TRANSFORM_VIEW]), q);
}

Transform* GrTransAllocMatrices(uint32_t count) {
    // Computed in 64 bits so that a large count is caught here instead of wrapping in the unsigned
    // size passed to MemAlloc.
    const uint64_t bytes = uint64_t(count) * sizeof(Transform);
    ASSERT(bytes <= UINT_MAX);
    if (bytes > UINT_MAX)
        return nullptr;
    return static_cast<Transform*>(MemAlloc(MEM_ARENA_DEFAULT, unsigned(bytes), alignof(Transform),
                                            false, __FILE__, __LINE__, GR_TRANS_MEM_CATEGORY_DDI,
                                            0));
}

void GrTransToDevice(Matrix* out, const GrMatrix& m, const GrDepthPair* perspective) {
    auto& d = out->m;
    if (!perspective) {
        for (unsigned i = 0; i < 4; ++i) {
            for (unsigned j = 0; j < 3; ++j)
                d[i][j] = m.m[j][i];
            d[i][3] = i == 3 ? 1.0f : 0.0f;
        }
        return;
    }
    // a is the value row 2 gives at the near plane, and b stretches the rest to 1. With planes 1
    // and 5, a = 0.2 and b = 1.25: z = 1 gives 0, and z = 5 gives 1.25 * 0.8 = 1 with w = 1. The
    // two depths must differ.
    const float a = perspective->nearDepth / perspective->farDepth;
    const float b = 1 / (1 - a);
    for (unsigned i = 0; i < 4; ++i) {
        d[i][0] = m.m[0][i];
        d[i][1] = m.m[1][i];
        // Only the translation row takes the subtraction, because a is a constant offset and not a
        // factor of the point.
        d[i][2] = b * (m.m[2][i] - (i == 3 ? a : 0.0f));
        d[i][3] = m.m[2][i];
    }
    if (d[2][3] != 1) {
        // Dividing all elements by the same number leaves x / w, y / w and z / w as they were and
        // makes w the plain z. The divisor is copied out first because the loop also overwrites
        // the element it came from.
        const float w = d[2][3];
        ASSERTMSG(w != 0, "m[2][3]");
        if (w == 0)
            return;
        for (auto& row : d)
            for (float& element : row)
                element /= w;
        d[2][3] = 1;
    }
    GrTransCheckDevice(*out);
}

// ---- Frustum pool ----

CIGrFrustum* GrTransGetFrustum() {
    if (s_frustumPool.m_current)
        return s_frustumPool.m_current;
    ASSERT(GrDeviceIsAvailable());
    // A spare keeps the pool's reference; a new frustum takes it.
    CIGrFrustum* frustum = s_frustumPool.m_spareList.Head();
    // Either way the pool ends up with exactly one reference, which stays with it while the
    // frustum is current.
    if (frustum) {
        frustum->m_spareLink.Unlink();
    } else {
        frustum = new CIGrFrustum;
        frustum->IncRef();
    }
    ASSERTMSG(frustum->GetRefCount() == 1, "m_current->GetRefCount() == 1");
    frustum->Build(GrTransCurrent(s_stacks[GR_TRANSFORM_VIEW]),
                   GrTransCurrent(s_stacks[GR_TRANSFORM_PROJECTION]),
                   GrTransCurrent(s_stacks[GR_TRANS_INVERSE]), GrTransGetDepthPair());
    s_frustumPool.m_current = frustum;
    return frustum;
}

void GrFrustumRelease(CIGrFrustum* frustum) {
    if (!frustum)
        return;
    // Another holder remains, so only this reference goes. If a caller keeps the current frustum,
    // the count is 2; a view change lowers it to 1, and the caller's own release then reaches the
    // code below.
    if (frustum->GetRefCount() != 1) {
        frustum->DecRef();
        return;
    }
    // The count is left at 1: the last holder's reference passes to the spare list, where
    // GrTransGetFrustum or GrTransShutdown picks it up. The id is given back first, as shutdown
    // expects spares without one.
    frustum->ReleaseDdiId();
    s_frustumPool.m_spareList.InsertTail(frustum, frustum->m_spareLink);
}
