// The module table: one record per module in registration order. A module
// whose code is not part of this client has no create procedure; the loader
// passes over it, but its record keeps its place in the order.

#include "Engine/Map/MapModule.h"

#include <iterator>

namespace {

constexpr uint32_t MapModuleBit(uint32_t id) {
    return 1u << id;
}

constexpr uint32_t MAP_TYPES_ALL = 7;     // full, client and server maps
constexpr uint32_t MAP_TYPES_CLIENT = 3;  // full and client maps
constexpr uint32_t MAP_TYPES_FULL = 1;

constexpr uint32_t PARAMS = MapModuleBit(MAP_MODULE_PARAMS);

// A module of every map type: in server maps it depends on the parameters.
constexpr MapModuleInfo MapModuleEverywhere(uint32_t id, const char16_t* name, uint32_t deps,
                                            uint32_t serverDeps, FMapModuleCreate create,
                                            FMapModuleDestroy destroy) {
    return {id, name, MAP_TYPES_ALL, {deps, deps, serverDeps}, create, destroy, nullptr};
}

// A module of full and client maps with the same dependencies in both.
constexpr MapModuleInfo MapModuleClient(uint32_t id, const char16_t* name, uint32_t deps) {
    return {id, name, MAP_TYPES_CLIENT, {deps, deps, 0}, nullptr, nullptr, nullptr};
}

const MapModuleInfo s_builtInModules[] = {
    MapModuleEverywhere(MAP_MODULE_MISSION, u"Mission", PARAMS, PARAMS, nullptr, nullptr),
    MapModuleEverywhere(MAP_MODULE_PARAMS, u"Params", 0, 0, nullptr, nullptr),
    MapModuleEverywhere(MAP_MODULE_BLOCK, u"Block", PARAMS, PARAMS, nullptr, nullptr),
    MapModuleEverywhere(MAP_MODULE_TERRAIN, u"Terrain", MapModuleBit(MAP_MODULE_BLOCK) | PARAMS,
                        PARAMS, nullptr, nullptr),
    MapModuleEverywhere(MAP_MODULE_SURFACE, u"Surface", PARAMS, PARAMS, nullptr, nullptr),
    MapModuleEverywhere(MAP_MODULE_AREA, u"AREA", PARAMS, PARAMS, nullptr, nullptr),
    MapModuleClient(MAP_MODULE_AUDIO, u"Audio", MapModuleBit(MAP_MODULE_ENVIRONMENT)),
    MapModuleClient(MAP_MODULE_CUBE_MAP, u"CubeMap", PARAMS | MapModuleBit(MAP_MODULE_TOOL_FS)),
    MapModuleClient(MAP_MODULE_DECAL, u"Decal",
                    MapModuleBit(MAP_MODULE_PROP) | MapModuleBit(MAP_MODULE_TERRAIN_CLIENT)),
    MapModuleClient(MAP_MODULE_ENVIRONMENT, u"Environment",
                    MapModuleBit(MAP_MODULE_TERRAIN_CLIENT)),
    MapModuleClient(MAP_MODULE_LIGHT, u"Light",
                    MapModuleBit(MAP_MODULE_ENVIRONMENT) | PARAMS |
                        MapModuleBit(MAP_MODULE_TOOL_FS)),
    MapModuleClient(MAP_MODULE_MORPH_REGION, u"MorphRegion", PARAMS),
    {MAP_MODULE_OBSTACLE, u"Obstacle", MAP_TYPES_FULL, {PARAMS, PARAMS, 0}, nullptr, nullptr,
     nullptr},
    MapModuleClient(MAP_MODULE_OCCLUSION, u"Occlusion", PARAMS),
    {MAP_MODULE_PROP, u"Prop", MAP_TYPES_CLIENT,
     {PARAMS | MapModuleBit(MAP_MODULE_TOOL_FS), PARAMS, 0}, nullptr, nullptr, nullptr},
    MapModuleClient(MAP_MODULE_RIVER, u"River", PARAMS),
    MapModuleClient(MAP_MODULE_SHADOW, u"Shadow", PARAMS),
    MapModuleClient(MAP_MODULE_SHORE, u"Shore", MapModuleBit(MAP_MODULE_TERRAIN_CLIENT)),
    MapModuleClient(MAP_MODULE_TERRAIN_CLIENT, u"TerrainClient",
                    MapModuleBit(MAP_MODULE_CUBE_MAP) | PARAMS | MapModuleBit(MAP_MODULE_PROP) |
                        MapModuleBit(MAP_MODULE_TERRAIN) | MapModuleBit(MAP_MODULE_ZONE)),
    MapModuleClient(MAP_MODULE_TOOL_FS, u"ToolFs", PARAMS),
    MapModuleClient(MAP_MODULE_ZONE, u"Zone", PARAMS),
};

// The collision scene's and the water's records, which their own code
// registers at start-up as extras of MapModulesInit.
const MapModuleInfo s_pendingExtraModules[] = {
    MapModuleEverywhere(MAP_MODULE_COLLIDE, u"Collide",
                        PARAMS | MapModuleBit(MAP_MODULE_TERRAIN),
                        PARAMS | MapModuleBit(MAP_MODULE_TERRAIN), nullptr, nullptr),
    MapModuleClient(MAP_MODULE_WATER, u"Water", PARAMS),
};

}  // namespace

const MapModuleInfo* MapModulesBuiltIn(unsigned* count) {
    *count = unsigned(std::size(s_builtInModules));
    return s_builtInModules;
}

const MapModuleInfo* MapModulesStartupExtras(unsigned* count) {
    *count = unsigned(std::size(s_pendingExtraModules));
    return s_pendingExtraModules;
}
