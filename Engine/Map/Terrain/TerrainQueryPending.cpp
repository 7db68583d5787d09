// Answers of the altitude and ray queries until the query code joins this
// module: no ground anywhere. Weak, so the query code's definitions take
// their place when both are linked.

#include "Engine/Map/Terrain/TerrainQuery.h"

namespace NTerrain {

[[gnu::weak]] bool TrnQueryAltitude(const CMapMgr&, const MapRect&, const Vec2&, float*) {
    return false;
}

[[gnu::weak]] bool TrnQueryAltitudeCircle(const CMapMgr&, const MapRect&, const TrnCircle&, float*,
                                          Vec3*) {
    return false;
}

[[gnu::weak]] bool TrnRayCast(const CMapMgr&, const MapRect&, const Vec3&, const Vec3&, float*,
                              float) {
    return false;
}

[[gnu::weak]] bool TrnIntersectSegment(const CMapMgr&, const MapRect&, const Vec3&, const Vec3&,
                                       const Vec3&, float*, float) {
    return false;
}

[[gnu::weak]] bool TrnSegmentHits(const CMapMgr&, const MapRect&, const Vec3&, const Vec3&) {
    return false;
}

[[gnu::weak]] bool TrnSegmentCast(const CMapMgr&, const MapRect&, const Vec3&, const Vec3&, float*) {
    return false;
}

}  // namespace NTerrain
