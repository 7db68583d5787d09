#pragma once
// The terrain's altitude and ray queries over its chunk data (the terrain's
// slots forward to these). They read the map manager's chunk pointers
// (null: no ground there), z ranges, dims and the map rectangle.

#include "Core/Basics/Math.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Terrain/Terrain.h"

namespace NTerrain {

bool TrnQueryAltitude(const CMapMgr& mgr, const MapRect& rect, const Vec2& pos, float* z);
// z and normal optional.
bool TrnQueryAltitudeCircle(const CMapMgr& mgr, const MapRect& rect, const TrnCircle& circle,
                            float* z, Vec3* normal);
bool TrnRayCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& origin,
                const Vec3& direction, float* distance, float minDistance);
bool TrnIntersectSegment(const CMapMgr& mgr, const MapRect& rect, const Vec3& start,
                         const Vec3& end, const Vec3& direction, float* fraction,
                         float minFraction);
bool TrnSegmentHits(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end);
bool TrnSegmentCast(const CMapMgr& mgr, const MapRect& rect, const Vec3& start, const Vec3& end,
                    float* fraction);

}  // namespace NTerrain
