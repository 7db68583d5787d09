#pragma once
// Geoset internals shared by creation, bounds and queries.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"

#include <cstdint>

// What a geoset is built from: buffers, groups and transforms.
struct GrGeoLayout {
    uint32_t vertexBufferCount;
    CGrGeosetVertexBuffer* const* buffers;
    CGrGeosetIndexBuffer* indexBuffer;
    uint32_t groupCount = 1;
    const uint32_t* groupTransformCounts = nullptr;
    uint32_t transformCount = 0;
    const uint32_t* transforms = nullptr;
};

// Takes the buffers and fills the group tables; false, with an error line
// or an assertion, when the data cannot be queried safely.
bool GrGeoBuild(CIGrGeoset* geoset, const GrGeoLayout& layout);

// The group and transform tables of a geoset or a dynamic set: groups
// entries of counts (all 1 when null) and max(groups, transformCount)
// transform entries of table (all 0 when null), used := 1 + the largest.
// False, with an assertion or an error line, for a zero count or an entry
// that would wrap the used count.
bool GrGeoFillTransformTables(uint32_t groups, const uint32_t* counts, uint32_t transformCount,
                              const uint32_t* table, TFArray<uint32_t>* groupTransformCount,
                              TFArray<uint32_t>* transforms, uint32_t* used);

// Whether count elements of size bytes fit 32 bits; logs when not.
bool GrGeoSizeFits(uint32_t count, uint32_t size);

// Asserts that geoset is a live geoset handle.
bool GrGeoCheck(const CIGrGeoset* geoset);

// Positions of buffer 0 as floats into out (count = vertex count); asserts
// and answers false without a position field.
bool GrGeoReadPositions(const CIGrGeoset* geoset, TFArray<Vec3>* out);

// Vertex v's position, full or expanded from halves; the format has one.
Vec3 GrGeoPosition(const CGrGeosetVertexBuffer& buf, uint32_t v);

// The byte offset of the four group bytes within a vertex of fvf.
uint32_t GrGeoGroupOffset(uint32_t fvf);

// Calls visit(group) for every influence in use of one vertex.
template <class F>
void GrGeoForEachInfluence(const uint8_t* vertex, uint32_t fvf, F&& visit) {
    const uint8_t* groups = vertex + GrGeoGroupOffset(fvf);
    if (!(fvf & GR_FVF_WEIGHTS)) {
        visit(groups[0]);
        return;
    }
    const uint8_t* weights = groups - 4;  // just before the group bytes
    for (uint32_t j = 0; j < 4; ++j)
        if (weights[j])
            visit(groups[j]);
}
