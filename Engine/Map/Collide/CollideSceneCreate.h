#pragma once
// The collision map module's creation (module 2): the scene from the map's
// pack file, with a height-field model per terrain tile and the obstacles,
// props and zones of the map's collision chunk; without a pack file or a
// collision chunk, terrain only over the map rectangle.

#include "Engine/Map/MapModule.h"

#include <cstdint>

class IPackFile;

namespace NMap {
class IMap;
}

namespace MapCollide {

class CCollideScene;

// The models a creation made.
struct CollideCreateCounts {
    uint32_t terrain = 0;
    uint32_t obstacles = 0;
    uint32_t props = 0;
    uint32_t zones = 0;
};

// The module's create and destroy procedures.
IMapModule* CollideSceneCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
void CollideSceneDestroy(IMapModule* module, uint32_t id);

// The scene of the map; *imported (when given) tells whether the collision
// chunk was found and imported, *counts the models made.
CCollideScene* CollideSceneMake(NMap::IMap* map, const MapModuleCreateParams& params, IPackFile* packFile,
                                bool* imported, CollideCreateCounts* counts);

}  // namespace MapCollide
