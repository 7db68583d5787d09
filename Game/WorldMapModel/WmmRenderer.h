#pragma once
// What the world-map objects ask of a renderer (the world map window's and
// the compass's), in one place: its scale and zoom, the floor it shows and
// the floor change under way, the conversions between map and continent
// coordinates, and the operations that add, remove and re-layer an object.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace Content {
class IMapLayoutMap;
}
namespace WorldMap {
class IWorldMapRenderer;
}

namespace WorldMapModel {

class IWorldMapObject;

struct WmmFloorChange {
    int32_t current;   // the floor shown when the change began
    int32_t target;    // the floor asked for
    float progress;    // 0 .. 1; 1 when no change runs
};

// Renderer pixels per continent unit.
float WmmRendererGetScale(WorldMap::IWorldMapRenderer* renderer);
// 0 closest .. 3 farthest; below 0 zoomed out beyond level 0.
float WmmRendererGetZoom(WorldMap::IWorldMapRenderer* renderer);
// The floor the renderer displays.
int32_t WmmRendererGetFloor(WorldMap::IWorldMapRenderer* renderer);
WmmFloorChange WmmRendererGetFloorChange(WorldMap::IWorldMapRenderer* renderer);
// Between a map's world units and continent units (null: the player's
// map).
Vec2 WmmRendererMapToContinent(WorldMap::IWorldMapRenderer* renderer, Vec2 point, const Content::IMapLayoutMap* map);
Vec2 WmmRendererContinentToMap(WorldMap::IWorldMapRenderer* renderer, Vec2 point, const Content::IMapLayoutMap* map);
// The object's drawing in the renderer's scene, at a layer.
void WmmRendererAddObject(WorldMap::IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer);
void WmmRendererRemoveObject(WorldMap::IWorldMapRenderer* renderer, IWorldMapObject* object);
void WmmRendererSetObjectLayer(WorldMap::IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer);

}  // namespace WorldMapModel
