/*
 * Turns one view and projection into world-space corners, bounding planes and a rectangle, and
 * answers queries about them. Build does all the writing and must run before the queries; it takes
 * points of projection space back to world space and lays the planes through them. The getters
 * hand out pointers into the frustum or derive device matrices anew from the stored view and
 * projection. The driver layer comes in by id and reads through the same helpers.
 */
#include "Engine/Gr/GrFrustum.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace {

enum : unsigned { GR_FRUSTUM_MEM_CATEGORY = 33 };  // "Gr"

// Projection space to world space.
Vec3 GrFrustumUnmap(const GrMatrix& view, const GrMatrix& projectionInverse, const Vec3& p) {
    return GrMatrixInverseTransformPoint(view, GrMatrixTransformPoint(projectionInverse, p));
}

// The order of the points decides which way the normal faces. With a = (0, 1, 5), b = (0, 0, 5), c
// = (1, 0, 5) the normal is (0, 0, 1) and d is -5, so a point at z = 3 gives -2, inside. Swapping
// a and c would turn the plane around.
Plane GrFrustumPlane(const Vec3& a, const Vec3& b, const Vec3& c) {
    const Vec3 n = MathNormalizeCopy(MathCross(c - b, a - b), 0.000001f);
    return {n, -MathDot(n, a)};
}

bool GrFrustumIsPerspective(const CIGrFrustum& frustum) {
    return !(frustum.m_projection.flags & GR_MATRIX_ORTHOGRAPHIC);
}

void GrFrustumSetRect(CIGrFrustum* frustum) {
    // Starts inside out, so the first corner replaces all four bounds.
    GrRect rect = {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (const Vec3& corner : frustum->m_corners) {
        rect.x0 = std::fmin(rect.x0, corner.x);
        rect.y0 = std::fmin(rect.y0, corner.y);
        rect.x1 = std::fmax(rect.x1, corner.x);
        rect.y1 = std::fmax(rect.y1, corner.y);
    }
    frustum->m_rect = rect;
}

}  // namespace

// Paired with the operator delete below: memory from MemAlloc has to go back through MemFree.
void* CIGrFrustum::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CIGrFrustum), false,
                    __FILE__, __LINE__, GR_FRUSTUM_MEM_CATEGORY, 0);
}

void CIGrFrustum::operator delete(void* object) {
    MemFree(object);
}

void CIGrFrustum::Build(const GrMatrix& view, const GrMatrix& projection,
                        const GrMatrix& projectionInverse, const GrDepthPair& depth) {
    TakeDdiId(DDI_ID_FRUSTUM);
    m_view = view;
    m_projection = projection;
    m_depth = depth;
    // The far corners run around the face, so neighbours in the array share an edge. The side
    // planes below depend on this order. projectionInverse must match projection; nothing here
    // checks it.
    const Vec3 face[GR_FRUSTUM_CORNERS] = {
        {0, 0, 0}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    for (uint32_t i = 0; i < GR_FRUSTUM_CORNERS; ++i)
        m_corners[i] = GrFrustumUnmap(view, projectionInverse, face[i]);
    GrFrustumSetRect(this);
    const Vec3* c = m_corners;
    if (GrFrustumIsPerspective(*this)) {
        m_planes[0] = GrFrustumPlane(c[1], c[4], c[0]);
        m_planes[1] = GrFrustumPlane(c[2], c[1], c[0]);
        m_planes[2] = GrFrustumPlane(c[3], c[2], c[0]);
        m_planes[3] = GrFrustumPlane(c[4], c[3], c[0]);
    } else {
        // Orthographic sides do not meet in corner 0, which lies in the middle of the near face.
        // Each side takes a near corner on its own edge instead: the left plane uses (-1, 1, 0),
        // which shares x = -1 with c[1] and c[4].
        const Vec3 q[4] = {GrFrustumUnmap(view, projectionInverse, {-1, -1, 0}),
                           GrFrustumUnmap(view, projectionInverse, {1, -1, 0}),
                           GrFrustumUnmap(view, projectionInverse, {1, 1, 0}),
                           GrFrustumUnmap(view, projectionInverse, {-1, 1, 0})};
        m_planes[0] = GrFrustumPlane(c[1], c[4], q[3]);
        m_planes[1] = GrFrustumPlane(c[2], c[1], q[0]);
        m_planes[2] = GrFrustumPlane(c[3], c[2], q[1]);
        m_planes[3] = GrFrustumPlane(c[4], c[3], q[2]);
    }
    // Both triples turn the same way around the far face: in projection space each cross product
    // is (0, 0, 4), pointing away from the near face.
    m_planes[4] = GrFrustumIsPerspective(*this) ? GrFrustumPlane(c[1], c[2], c[3])
                                                : GrFrustumPlane(c[3], c[4], c[1]);
}

const Plane* GrFrustumGetPlanes(const CIGrFrustum* frustum, int32_t* id, float* depthSpan) {
    *id = frustum->DdiId();
    *depthSpan = frustum->m_depth.farDepth - frustum->m_depth.nearDepth;
    return frustum->m_planes;
}

Vec4 GrFrustumGetDepthRow(const CIGrFrustum* frustum, float* depthSpan) {
    *depthSpan = frustum->m_depth.farDepth - frustum->m_depth.nearDepth;
    const float* row = frustum->m_view.m[2];
    return {row[0], row[1], row[2], row[3]};
}

void GrFrustumGetPlanesAndCorners(const CIGrFrustum* frustum, const Plane** planes,
                                  const Vec3** corners) {
    *planes = frustum->m_planes;
    *corners = frustum->m_corners;
}

const Vec3* GrFrustumGetEye(const CIGrFrustum* frustum) {
    return &frustum->m_corners[0];
}

void GrFrustumGetDeviceProjection(const CIGrFrustum* frustum, Matrix* out) {
    GrTransToDevice(out, frustum->m_projection,
                    GrFrustumIsPerspective(*frustum) ? &frustum->m_depth : nullptr);
}

void GrFrustumGetViewProjection(const CIGrFrustum* frustum, Matrix* out) {
    Matrix view;
    Matrix projection;
    GrTransToDevice(&view, frustum->m_view, nullptr);
    GrFrustumGetDeviceProjection(frustum, &projection);
    MathMatrixMultiply(out, view, projection);
}

void GrFrustumGetProjectionParams(const CIGrFrustum* frustum, GrProjectionParams* out) {
    Matrix device;
    GrFrustumGetDeviceProjection(frustum, &device);
    const auto& d = device.m;
    out->nearDepth = frustum->m_depth.nearDepth;
    out->farDepth = frustum->m_depth.farDepth;
    out->perspective = GrFrustumIsPerspective(*frustum) ? 1 : 0;
    out->view = frustum->m_view;
    // Solves x * d[0][0] + d[3][0] = -1 and = 1 for the box's sides. With a scale of 0.5 and no
    // offset they are -2 and 2.
    if (!out->perspective) {
        out->left = -(d[3][0] + 1) / d[0][0];
        out->right = (1 - d[3][0]) / d[0][0];
        out->top = (1 - d[3][1]) / d[1][1];
        out->bottom = -(1 + d[3][1]) / d[1][1];
        return;
    }
    // The near distance is where the device depth is 0: d[2][2] = 1.25 and d[3][2] = -2.5 give 2.
    // The extents then scale with it; for d[0][0] = 2 and no skew, left is -1 and right is 1.
    const float n = -d[3][2] / d[2][2];
    out->left = -n * (1 + d[2][0]) / d[0][0];
    out->right = n * (1 - d[2][0]) / d[0][0];
    out->top = n * (1 - d[2][1]) / d[1][1];
    out->bottom = -n * (1 + d[2][1]) / d[1][1];
}

void GrFrustumDdiGetParams(int32_t id, Matrix* view, Matrix* projection, Vec3* eye,
                           GrDepthPair* depth, GrProjectionParams* params) {
    const auto* frustum = static_cast<const CIGrFrustum*>(GrIdDeref(DDI_ID_FRUSTUM, id));
    if (!frustum)
        return;
    // The eye written below is the view's origin for both kinds of projection, unlike corner 0,
    // which is the near face's centre when orthographic.
    GrTransToDevice(view, frustum->m_view, nullptr);
    GrFrustumGetDeviceProjection(frustum, projection);
    *eye = GrMatrixInverseTransformPoint(frustum->m_view, {0, 0, 0});
    *depth = frustum->m_depth;
    if (params)
        GrFrustumGetProjectionParams(frustum, params);
}
