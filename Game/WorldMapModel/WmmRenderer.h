#pragma once
// What the world-map objects ask of a renderer (the world map window's and
// the compass's), in one place: its scale and zoom, the floor it shows and
// the floor change under way, and the operations that add, remove and
// re-layer an object's drawing. An object is drawn through an item of the
// renderer's that this module keeps per renderer and object. Client
// context thread only.

#include <cstdint>

class IWorldMapRenderer;

namespace WorldMapModel {

class IWorldMapObject;

struct WmmFloorChange {
    int32_t current;  // the floor shown when the change began
    int32_t target;   // the floor asked for
    float progress;   // 0 .. 1; 1 when no change runs
};

// Continent units per renderer pixel (1 at zoom level 0).
float WmmRendererGetScale(IWorldMapRenderer* renderer);
// 0 closest .. 3 farthest; below 0 zoomed out beyond level 0.
float WmmRendererGetZoom(IWorldMapRenderer* renderer);
// The floor the renderer displays.
int32_t WmmRendererGetFloor(IWorldMapRenderer* renderer);
WmmFloorChange WmmRendererGetFloorChange(IWorldMapRenderer* renderer);
// The object's drawing in the renderer's scene at a layer; adding an
// object already there, or removing or re-layering one that is not, does
// nothing.
void WmmRendererAddObject(IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer);
void WmmRendererRemoveObject(IWorldMapRenderer* renderer, IWorldMapObject* object);
void WmmRendererSetObjectLayer(IWorldMapRenderer* renderer, IWorldMapObject* object, int32_t layer);
bool WmmRendererHasObject(IWorldMapRenderer* renderer, const IWorldMapObject* object);

}  // namespace WorldMapModel
