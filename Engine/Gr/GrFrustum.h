#pragma once
// A frustum: an immutable snapshot of one view and projection, with the
// planes and corners the visibility tests use. While built it holds an id
// of kind DDI_ID_FRUSTUM so that the driver layer can name it; spare
// frustums of the transform module's pool hold none.

#include "Core/Collections/List.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrTrans.h"

#include <cstddef>

enum : uint32_t { GR_FRUSTUM_PLANES = 5, GR_FRUSTUM_CORNERS = 5 };

class CIGrFrustum final : public CIGrIdObject {
public:
    CIGrFrustum() = default;

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

    // Takes an id and derives planes, corners and rectangle.
    void Build(const GrMatrix& view, const GrMatrix& projection, const GrMatrix& projectionInverse,
               const GrDepthPair& depth);

    GrMatrix m_view;
    GrMatrix m_projection;
    // Left, bottom, right, top, far; outward unit normals, so n . p + d <= 0
    // inside. No near plane.
    Plane m_planes[GR_FRUSTUM_PLANES];
    // The eye (the near face's centre for an orthographic projection), then
    // the far corners at projection (-1, -1), (1, -1), (1, 1), (-1, 1).
    Vec3 m_corners[GR_FRUSTUM_CORNERS];
    GrDepthPair m_depth;
    // The corners' bounding rectangle in world x and y.
    GrRect m_rect;
    TLink<CIGrFrustum> m_spareLink;
};

struct GrProjectionParams {
    float nearDepth;
    float farDepth;
    float left;
    float right;
    float top;
    float bottom;
    uint32_t perspective;  // 1 unless orthographic
    GrMatrix view;
};

// Its id and planes, and far - near.
const Plane* GrFrustumGetPlanes(const CIGrFrustum* frustum, int32_t* id, float* depthSpan);
// The view's third row: row . (p, 1) is a point's view depth.
Vec4 GrFrustumGetDepthRow(const CIGrFrustum* frustum, float* depthSpan);
void GrFrustumGetPlanesAndCorners(const CIGrFrustum* frustum, const Plane** planes,
                                  const Vec3** corners);
const Vec3* GrFrustumGetEye(const CIGrFrustum* frustum);
void GrFrustumGetDeviceProjection(const CIGrFrustum* frustum, Matrix* out);
// View times projection, both in the device layout.
void GrFrustumGetViewProjection(const CIGrFrustum* frustum, Matrix* out);
// The near plane's extents (an orthographic frustum's box) and depth pair.
void GrFrustumGetProjectionParams(const CIGrFrustum* frustum, GrProjectionParams* out);
// For the driver layer: a frustum by id. A missing frustum is logged and
// asserted and leaves the outputs untouched. params may be null.
void GrFrustumDdiGetParams(int32_t id, Matrix* view, Matrix* projection, Vec3* eye,
                           GrDepthPair* depth, GrProjectionParams* params);
