#pragma once
// The environment tests' map: a client map of the test parameters
// (rectangle -6144 to 6144) over a filled registry (MapTestFillRegistry).

#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapTestModules.h"

#include <memory>

inline std::unique_ptr<NMap::CMap> EnvTestClientMap(CMapModuleRegistry* registry, MapTestLog* log) {
    auto map = std::make_unique<NMap::CMap>(u"maps/test", MAP_TYPE_CLIENT, 0, registry);
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    map->SetModule(MAP_MODULE_PARAMS, new CMapTestParams(log, "Params"));
    return map;
}
