#pragma once
// Obstacles, map module 12 "Obstacle" (docs/map-obstacles.md): the vertical
// prisms that the map tools place, loaded from chunk "obs" of tool maps
// (type 0 only). Tools add, find, walk and remove obstacles and turn each
// into a triangle mesh, a closed solid or an open wall.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModule.h"
#include "Engine/Map/Obstacle/ObData.h"

#include <cstdint>

class IPackFile;
struct MapBuildState;
namespace NMap {
class IMap;
}

namespace MapObstacle {

// One obstacle.
class IObstacle {
public:
    // The token, the flags and copies of both polygons.
    virtual void GetData(MapObstacleData* data) const = 0;
    // Replaces indices and vertices with the obstacle's triangles: the open
    // wall when MAP_OBSTACLE_FLAG_WALL is set, else the closed solid. False,
    // with both emptied and an Error line, for polygons of unequal size or a
    // solid whose polygons have fewer than three corners.
    virtual bool BuildMesh(TFArray<uint16_t>* indices, TFArray<Vec3>* vertices) const = 0;
    virtual uint32_t GetToken() const = 0;

protected:
    // Obstacles go through RemoveObstacle.
    virtual ~IObstacle() = default;
};

// The module: every obstacle of the map, by token.
class IObstacleContext : public IMapModule {
public:
    // The obstacle's token: the requested one when free, a new one for a
    // request of 0; 0 when the requested token is taken (the obstacle is
    // then added under token 0).
    virtual uint32_t AddObstacle(const MapObstacleData& data) = 0;
    virtual IObstacle* FindObstacle(uint32_t token) = 0;
    // The first obstacle for null, else the one added after obstacle; null
    // after the last.
    virtual IObstacle* GetNextObstacle(IObstacle* obstacle) = 0;
    // A token not in the table changes nothing.
    virtual void RemoveObstacle(uint32_t token) = 0;
    virtual uint32_t GetObstacleCount() const = 0;
};

}  // namespace MapObstacle

// The module's create procedure: the context, with the obstacles of chunk
// "obs" (version 2) when packFile has it; null when the chunk cannot be
// imported.
IMapModule* ObstacleContextCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
// The build procedure: copies chunk "obs" unchanged from source to target.
// 0 in build mode 2 (nothing done), else 1 (also without a chunk).
uint32_t ObstacleBuildCopy(MapBuildState* state, IPackFile* source, IPackFile* target);
// The module table's strip procedure: the same copy for full and client
// targets; 1 when copied.
uint32_t ObstacleStrip(IPackFile* source, IPackFile* target, uint32_t mapType);
