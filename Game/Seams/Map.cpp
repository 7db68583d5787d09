/*
 * Hands out one shared CSeamMapService, built on the first call.
 */
#include "Game/Seams/Map.h"

Map::IService* MapServiceGet() {
    static CSeamMapService s_mapService;
    return &s_mapService;
}
