/*
 * Builds small geosets for tests and owns them through a unique_ptr whose deleter calls
 * GrGeoRelease, so a fixture is released when its test ends, also when a failed ASSERT returns
 * early. The packed vertex structs go with the format constants declared after them.
 */
#pragma once
// Geoset fixtures: vertices with positions, weights and group bytes, and a
// handle that releases its geoset.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"

#include <memory>
#include <vector>

struct GrGeoTestRelease {
    void operator()(CIGrGeoset* geoset) const { GrGeoRelease(geoset); }
};
using GrGeoTestPtr = std::unique_ptr<CIGrGeoset, GrGeoTestRelease>;

#pragma pack(push, 1)
struct GrGeoTestGroupVertex {  // GR_FVF_POSITION | GR_FVF_GROUP
    Vec3 p;
    uint8_t group[4];
};
struct GrGeoTestWeightedVertex {  // GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP
    Vec3 p;
    uint8_t weight[4];
    uint8_t group[4];
};
#pragma pack(pop)

inline constexpr uint32_t GR_GEO_TEST_GROUP_FVF = GR_FVF_POSITION | GR_FVF_GROUP;
inline constexpr uint32_t GR_GEO_TEST_WEIGHTED_FVF = GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP;

// The deleter does not run on a null pointer, so a null result from GrGeoCreate simply gives an
// empty handle.
inline GrGeoTestPtr GrGeoTestMake(const std::vector<Vec3>& positions, const std::vector<uint16_t>& indices) {
    return GrGeoTestPtr(GrGeoCreate(uint32_t(positions.size()), GR_FVF_POSITION, positions.data(),
                                    uint32_t(indices.size()), indices.data(), GR_GEOSET_MEM_CATEGORY,
                                    MEM_ARENA_DEFAULT));
}
