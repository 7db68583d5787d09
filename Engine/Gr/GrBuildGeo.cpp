// Geosets of the built shapes and their one-submodel models.

#include "Engine/Gr/GrBuild.h"

#include "Engine/Gr/GrBuildShape.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrModel.h"

#include "Core/Platform/Common/Mem.h"

namespace {

// A geoset of what fill writes into temporary arrays, which the geoset
// copies; null when fill refuses the shape.
template <class V, class Fill>
CIGrGeoset* GrBuildFilled(const Fill& fill, uint32_t fvf, unsigned category) {
    // V and fvf must describe the same vertex layout: the geoset gets the array as a bare pointer
    // and a count, so the compiler cannot catch a mismatch.
    TFArray<V> vertices;
    TFArray<uint16_t> indices;
    // Nothing has been created at this point, so a refusal leaves nothing to release.
    if (!fill(&vertices, &indices))
        return nullptr;
    return GrGeoCreate(vertices.Count(), fvf, vertices.Ptr(), indices.Count(), indices.Ptr(), category,
                       MEM_ARENA_DEFAULT);
}

// The model takes over the builder's reference on the geoset.
CIGrModel* GrBuildModel(CIGrGeoset* geoset, CIGrMaterial* material) {
    if (!geoset)
        return nullptr;
    // GrModelCreate takes the address of an array of base-class pointers. The address of a
    // CIGrGeoset* does not convert to that, so this local serves as the array of one.
    CIGrGeometry* const geometry = geoset;
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    // This must follow the creation, so that the model has its own references before the builder's
    // goes. It also runs when the model is refused, and then the geoset does not leak.
    GrGeoRelease(geoset);
    return model;
}

}  // namespace

CIGrGeoset* GrBuildBox(const float minPoint[3], const float maxPoint[3]) {
    return GrBuildFilled<GrBuildFrameVertex>(
        [&](auto* vertices, auto* indices) {
            // The box fill has no refusal to report, so the lambda answers true for it.
            GrBuildBoxFill(minPoint, maxPoint, vertices, indices);
            return true;
        },
        GR_BUILD_FRAME_FVF, GR_BUILD_BOX_MEM_CATEGORY);
}

// A ring count of 8 gives 38 vertices and 96 indices; 16383 is refused, and the answer is null.
CIGrGeoset* GrBuildCylinder(const float axis[2], const float heights[2], float radius, unsigned rings) {
    return GrBuildFilled<GrBuildVertex>(
        [&](auto* vertices, auto* indices) {
            return GrBuildCylinderFill(axis, heights, radius, rings, vertices, indices);
        },
        GR_BUILD_FVF, GR_BUILD_GEO_MEM_CATEGORY);
}

// Four slices and 8 rings give 45 vertices and 192 indices; 255 slices with 256 rings are refused.
CIGrGeoset* GrBuildSphere(const float centre[3], unsigned slices, float radius, unsigned rings) {
    return GrBuildFilled<GrBuildVertex>(
        [&](auto* vertices, auto* indices) {
            return GrBuildSphereFill(centre, slices, radius, rings, vertices, indices);
        },
        GR_BUILD_FVF, GR_BUILD_GEO_MEM_CATEGORY);
}

// The category comes from the caller because the two quad model forms differ only in it.
CIGrGeoset* GrBuildQuad(const float rect[4], unsigned mode, float depth, unsigned category) {
    return GrBuildFilled<GrBuildVertex>(
        [&](auto* vertices, auto* indices) {
            GrBuildQuadFill(rect, mode, depth, vertices, indices);
            return true;
        },
        GR_BUILD_FVF, category);
}

// A null geoset may be passed straight on here and in the other model forms: GrBuildModel answers
// null for it before it touches the material.
CIGrModel* GrBuildBoxModel(const float minPoint[3], const float maxPoint[3], CIGrMaterial* material) {
    return GrBuildModel(GrBuildBox(minPoint, maxPoint), material);
}

CIGrModel* GrBuildCylinderModel(const float axis[2], const float heights[2], float radius, unsigned rings,
                                CIGrMaterial* material) {
    return GrBuildModel(GrBuildCylinder(axis, heights, radius, rings), material);
}

CIGrModel* GrBuildSphereModel(const float centre[3], unsigned slices, float radius, unsigned rings,
                              CIGrMaterial* material) {
    return GrBuildModel(GrBuildSphere(centre, slices, radius, rings), material);
}

CIGrModel* GrBuildQuadModelInCategory(const float rect[4], unsigned mode, float depth, CIGrMaterial* material,
                                      unsigned category) {
    return GrBuildModel(GrBuildQuad(rect, mode, depth, category), material);
}

CIGrModel* GrBuildQuadModel(const float rect[4], unsigned mode, float depth, CIGrMaterial* material) {
    return GrBuildQuadModelInCategory(rect, mode, depth, material, GR_BUILD_QUAD_MEM_CATEGORY);
}
