// The ground queries over the terrain module's map manager.

#include "Engine/Map/Terrain/TerrainQuery.h"

#include "Engine/Map/Terrain/Terrain.h"

namespace NTerrain {

// Each query builds its view afresh from the manager and passes it straight to the matching
// TerrainQuery call. The rectangle is copied but the two tables are only pointed to, so a view
// must not outlive the manager.
TerrainGround TerrainQueryGround(const CMapMgr& mgr, const MapRect& rect) {
    return {rect, &mgr.GetHeightTable(), &mgr.GetZRanges()};
}

// z must not be null: it is zeroed before the first check.
bool TrnQueryAltitude(const CMapMgr& mgr, const MapRect& rect, const Vec2& pos, float* z) {
    return TerrainQueryAltitude(TerrainQueryGround(mgr, rect), pos, z);
}

bool TrnQueryAltitudeCircle(const CMapMgr& mgr, const MapRect& rect, const TrnCircle& circle,
                            float* z, Vec3* normal) {
    return TerrainQueryAltitudeCircle(TerrainQueryGround(mgr, rect), circle, z, normal);
}

// distance is the reach going in and the hit's distance coming out: 60000 is cut to 40000, so a
// hit at fraction 0.25 writes back 10000.
bool TrnRayCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& origin,
                const Vec3& direction, float* distance, float minDistance) {
    return TerrainQueryRayCast(TerrainQueryGround(mgr, rect), origin, direction, distance,
                               minDistance);
}

// direction only decides facing; the fraction comes from start and end.
bool TrnIntersectSegment(const CMapMgr& mgr, const MapRect& rect, const Vec3& start,
                         const Vec3& end, const Vec3& direction, float* fraction,
                         float minFraction) {
    return TerrainQueryIntersectSegment(TerrainQueryGround(mgr, rect), start, end, direction,
                                        fraction, minFraction);
}

bool TrnSegmentHits(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end) {
    return TerrainQuerySegmentHits(TerrainQueryGround(mgr, rect), start, end);
}

// A miss leaves fraction 0, as does a hit right at start, so only the return value tells them
// apart.
bool TrnSegmentCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end,
                    float* fraction) {
    return TerrainQuerySegmentCast(TerrainQueryGround(mgr, rect), start, end, fraction);
}

}  // namespace NTerrain
