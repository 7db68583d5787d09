// Unfinished: answers of a renderer that shows level 0 of floor 0 without a
// floor change, until the world-map renderer's interface is in.
#include "Game/WorldMapModel/WmmRenderer.h"

namespace WorldMapModel {

float WmmRendererGetScale(WorldMap::IWorldMapRenderer*) {
    return 1.0f;
}

float WmmRendererGetZoom(WorldMap::IWorldMapRenderer*) {
    return 0.0f;
}

int32_t WmmRendererGetFloor(WorldMap::IWorldMapRenderer*) {
    return 0;
}

WmmFloorChange WmmRendererGetFloorChange(WorldMap::IWorldMapRenderer*) {
    return {0, 0, 1.0f};
}

Vec2 WmmRendererMapToContinent(WorldMap::IWorldMapRenderer*, Vec2 point, const Content::IMapLayoutMap*) {
    return point;
}

Vec2 WmmRendererContinentToMap(WorldMap::IWorldMapRenderer*, Vec2 point, const Content::IMapLayoutMap*) {
    return point;
}

void WmmRendererAddObject(WorldMap::IWorldMapRenderer*, IWorldMapObject*, int32_t) {}

void WmmRendererRemoveObject(WorldMap::IWorldMapRenderer*, IWorldMapObject*) {}

void WmmRendererSetObjectLayer(WorldMap::IWorldMapRenderer*, IWorldMapObject*, int32_t) {}

}  // namespace WorldMapModel
