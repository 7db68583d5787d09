#pragma once
// What scene creation works out from the map before it makes the world and
// its models: the scene's rectangles and boxes, the terrain tiles that get a
// collision model, and the obstacles, props and zones of the collision chunk
// that the clip rectangle keeps (each with its geometry).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Engine/Map/Collide/CollideFormat.h"
#include "Engine/Map/MapModuleApi.h"

#include <cstdint>

namespace MapCollide {

class CGeometry;
class CGeometrySet;

inline constexpr float COLLIDE_WORLD_MIN_Z = -468.75f;
inline constexpr float COLLIDE_WORLD_MAX_Z = 937.5f;
inline constexpr float COLLIDE_INNER_SHRINK = 3.0f;
inline constexpr float COLLIDE_BROADPHASE_GROWTH = 192.0f;

// Kit units for the boxes, game units for the rectangles.
struct CollideSceneBoxes {
    MathRect mapRect;
    MathRect clipRect;
    Vec3 worldMin, worldMax;
    Vec3 innerMin, innerMax;  // shrunk already
    Vec3 broadphaseMin, broadphaseMax;
};

// The boxes of a scene made from a collision chunk (null: the empty
// creation over the map rectangle). A clip source that does not overlap the
// map rectangle is replaced by the map rectangle.
CollideSceneBoxes CollideSceneBoxesFor(const MathRect& mapRect, const MathRect& clipSource,
                                       const PackMapCollideV14* chunk);

// Hears the terrain tiles and the chunk's models that the scene creates.
class ICollideCreateSink {
public:
    // A tile of the samples rect (33 x 33) at the kit position.
    virtual void OnTerrainTile(const Vec3& kitPosition, const MapSampleRect& rect) = 0;
    virtual void OnObstacle(CGeometry* geometry, const PackMapCollideObstacleV14& record) = 0;
    virtual void OnProp(CGeometry* geometry, const PackMapCollidePropV14& record) = 0;
    virtual void OnZone(CGeometry* geometry, const PackMapCollideZoneV14& record) = 0;

protected:
    ~ICollideCreateSink() = default;
};

// The tiles of 32 x 32 samples without the no-collision flag whose game
// rectangle overlaps the clip rectangle ("CollideCreateTerrain").
void CollideCreateTerrain(ITerrain* terrain, const CollideSceneBoxes& boxes, ICollideCreateSink* sink);
// Obstacles, props, then zones whose geometry, placed at the record's
// position, overlaps the clip rectangle ("CollideSceneImport"). A record
// whose geometry index lies past the set is skipped with an Error line.
void CollideSceneImport(const PackMapCollideV14* chunk, const CGeometrySet& set, uint32_t firstGeometry,
                        const MathRect& clipRect, ICollideCreateSink* sink);

// Debug colours of the c-th obstacle and prop (c modulo 4).
uint32_t CollideObstacleColour(uint32_t counter);
uint32_t CollidePropColour(uint32_t counter);

}  // namespace MapCollide
