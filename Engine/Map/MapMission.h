#pragma once
// "Mission" (module 10): the map's interest points, named positions with a
// forward direction, from chunk "msn".

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>

// Characters of an interest point's description, terminator included.
inline constexpr unsigned MAP_INTEREST_POINT_DESCRIPTION_CHARS = 128;

struct MapInterestPoint {
    Vec3 position;
    Vec3 forward;
    char16_t description[MAP_INTEREST_POINT_DESCRIPTION_CHARS];
};
static_assert(sizeof(MapInterestPoint) == 280);

namespace NMap {

class CMission final : public IMission {
public:
    CMission();

    uint32_t GetInterestPointCount() override { return m_points.Count(); }
    // An index out of range asserts and leaves out untouched.
    void GetInterestPoint(uint32_t index, MapInterestPoint* out) override;

    // Appends the points of the chunk; a point with a coordinate that is not
    // a number or infinite is left out with an Error line.
    void Load(IPackFile* packFile);

private:
    TFArray<MapInterestPoint> m_points;
};

}  // namespace NMap

// The module table's procedures: never fails; a map without chunk "msn" has
// no interest points.
IMapModule* MapMissionCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void MapMissionDestroy(IMapModule* module, uint32_t id);
