// The module table: one record per module in registration order. A module
// whose code is not part of this client has no create procedure; the loader
// passes over it, but its record keeps its place in the order.

#include "Engine/Map/MapModule.h"

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Audio/MapAudioManager.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/CubeMap/CubeMap.h"
#include "Engine/Map/Decal/DecalManager.h"
#include "Engine/Map/Environment/EnvApi.h"
#include "Engine/Map/Environment/EnvStrip.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/MapMission.h"
#include "Engine/Map/MapParams.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"
#include "Engine/Map/Obstacle/Obstacle.h"
#include "Engine/Map/Occlusion/Occlusion.h"
#include "Engine/Map/Prop/PrApi.h"
#include "Engine/Map/River/River.h"
#include "Engine/Map/Shadow/Shadow.h"
#include "Engine/Map/Shore2/Shore.h"
#include "Engine/Map/Surface/Surface.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TerrainClient.h"
#include "Engine/Map/ToolFs/ToolFsManager.h"
#include "Engine/Map/Zones/ZnApi.h"

#include <iterator>

namespace {

// Dependency masks are 32 bits wide, so an id must lie below 32: id 2 gives 4, id 31 gives the top
// bit, and a shift by 32 or more is undefined.
constexpr uint32_t MapModuleBit(uint32_t id) {
    return 1u << id;
}

// Bit n stands for map type n, the same index that picks one of a record's three dependency masks.
// 7 is 1 + 2 + 4, so the record enters all three lists.
constexpr uint32_t MAP_TYPES_ALL = 7;     // full, client and server maps
// 3 is 1 + 2; with the server bit 4 clear, the record stays out of the server list.
constexpr uint32_t MAP_TYPES_CLIENT = 3;  // full and client maps
constexpr uint32_t MAP_TYPES_FULL = 1;

constexpr uint32_t MAP_DEP_PARAMS = MapModuleBit(MAP_MODULE_PARAMS);

// A module of every map type: in server maps it depends only on the
// parameters and the terrain among its dependencies.
constexpr MapModuleInfo MapModuleEverywhere(uint32_t id, const char16_t* name, uint32_t deps,
                                            FMapModuleCreate create = nullptr,
                                            FMapModuleDestroy destroy = nullptr) {
    // Terrain names Block and Params, and only Params is left here; Collide names Params and
    // Terrain and keeps both. A dependency that must hold in server maps too has to be in this
    // mask, or it is dropped without a message.
    const uint32_t serverDeps = deps & (MAP_DEP_PARAMS | MapModuleBit(MAP_MODULE_TERRAIN));
    // The masks stand in the order full, client, server. The closing null is the strip procedure,
    // which this helper takes no argument for.
    return {id, name, MAP_TYPES_ALL, {deps, deps, serverDeps}, create, destroy, nullptr};
}

// A module of full and client maps with the same dependencies in both.
constexpr MapModuleInfo MapModuleClient(uint32_t id, const char16_t* name, uint32_t deps,
                                        FMapModuleCreate create = nullptr,
                                        FMapModuleDestroy destroy = nullptr,
                                        FMapModuleStrip strip = nullptr) {
    // The server mask is 0 because the record never enters the server list.
    return {id, name, MAP_TYPES_CLIENT, {deps, deps, 0}, create, destroy, strip};
}

// Row order matters: full and server lists keep it, while the client list is sorted by the masks,
// so Mission, first here, comes after Params there. The masks must stay free of cycles: Audio
// leads through Environment, TerrainClient and CubeMap to ToolFs, so a ToolFs that named Audio
// would leave no possible order. Obstacle and Prop are written out since neither helper fits:
// Obstacle is for full maps alone, and Prop waits for ToolFs in full maps but not in client maps.
const MapModuleInfo s_builtInModules[] = {
    MapModuleEverywhere(MAP_MODULE_MISSION, u"Mission", MAP_DEP_PARAMS, MapMissionCreate, MapMissionDestroy),
    MapModuleEverywhere(MAP_MODULE_PARAMS, u"Params", 0, MapParamsCreate, MapParamsDestroy),
    MapModuleEverywhere(MAP_MODULE_BLOCK, u"Block", MAP_DEP_PARAMS, BlockCreate, BlockDestroy),
    MapModuleEverywhere(MAP_MODULE_TERRAIN, u"Terrain", MapModuleBit(MAP_MODULE_BLOCK) | MAP_DEP_PARAMS,
                        NTerrain::TrnCreateModule, NTerrain::TrnDestroyModule),
    MapModuleEverywhere(MAP_MODULE_SURFACE, u"Surface", MAP_DEP_PARAMS, SurfaceCreate, SurfaceDestroy),
    MapModuleEverywhere(MAP_MODULE_AREA, u"AREA", MAP_DEP_PARAMS, AreaCreate, AreaDestroy),
    MapModuleClient(MAP_MODULE_AUDIO, u"Audio", MapModuleBit(MAP_MODULE_ENVIRONMENT), MapAudioCreate,
                    MapModuleDelete, MapAudioCopyChunk),
    MapModuleClient(MAP_MODULE_CUBE_MAP, u"CubeMap",
                    MAP_DEP_PARAMS | MapModuleBit(MAP_MODULE_TOOL_FS), CubeMapCreate, MapModuleDelete,
                    CubeMapStrip),
    MapModuleClient(MAP_MODULE_DECAL, u"Decal",
                    MapModuleBit(MAP_MODULE_PROP) | MapModuleBit(MAP_MODULE_TERRAIN_CLIENT), MapDecalCreate,
                    MapModuleDelete),
    MapModuleClient(MAP_MODULE_ENVIRONMENT, u"Environment", MapModuleBit(MAP_MODULE_TERRAIN_CLIENT),
                    NMap::IEnv::EnvCreate, MapModuleDelete, NMap::IEnv::EnvStrip),
    MapModuleClient(MAP_MODULE_LIGHT, u"Light",
                    MapModuleBit(MAP_MODULE_ENVIRONMENT) | MAP_DEP_PARAMS |
                        MapModuleBit(MAP_MODULE_TOOL_FS),
                    LightCreate, MapModuleDelete, LightCopyChunk),
    MapModuleClient(MAP_MODULE_MORPH_REGION, u"MorphRegion", MAP_DEP_PARAMS, MorphRegionCreate, MapModuleDelete),
    {MAP_MODULE_OBSTACLE, u"Obstacle", MAP_TYPES_FULL, {MAP_DEP_PARAMS, MAP_DEP_PARAMS, 0},
     ObstacleContextCreate, MapModuleDelete, ObstacleStrip},
    MapModuleClient(MAP_MODULE_OCCLUSION, u"Occlusion", MAP_DEP_PARAMS, OcclusionCreate, OcclusionDestroy),
    {MAP_MODULE_PROP, u"Prop", MAP_TYPES_CLIENT,
     {MAP_DEP_PARAMS | MapModuleBit(MAP_MODULE_TOOL_FS), MAP_DEP_PARAMS, 0}, MapPropNs::PropContextCreate,
     MapModuleDelete, nullptr},
    MapModuleClient(MAP_MODULE_RIVER, u"River", MAP_DEP_PARAMS, RiverCreate, RiverDestroy,
                    RiverCopyChunk),
    MapModuleClient(MAP_MODULE_SHADOW, u"Shadow", MAP_DEP_PARAMS, ShadowCreate, MapModuleDelete),
    MapModuleClient(MAP_MODULE_SHORE, u"Shore", MapModuleBit(MAP_MODULE_TERRAIN_CLIENT), ShoreCreate,
                    ShoreDestroy, ShoreCopyChunk),
    MapModuleClient(MAP_MODULE_TERRAIN_CLIENT, u"TerrainClient",
                    MapModuleBit(MAP_MODULE_CUBE_MAP) | MAP_DEP_PARAMS |
                        MapModuleBit(MAP_MODULE_PROP) | MapModuleBit(MAP_MODULE_TERRAIN) |
                        MapModuleBit(MAP_MODULE_ZONE),
                    NTerrain::TrnCreateClient, MapModuleDelete, MapModuleCopyNothing),
    MapModuleClient(MAP_MODULE_TOOL_FS, u"ToolFs", MAP_DEP_PARAMS, ToolFsCreate, MapModuleDelete),
    MapModuleClient(MAP_MODULE_ZONE, u"Zone", MAP_DEP_PARAMS, MapZone::ZoneContextCreate, MapModuleDelete,
                    MapZone::ZoneContextStrip),
};

// The collision scene's and the water's records, which their own code
// registers at start-up as extras of MapModulesInit.
const MapModuleInfo s_pendingExtraModules[] = {
    MapModuleEverywhere(MAP_MODULE_COLLIDE, u"Collide",
                        MAP_DEP_PARAMS | MapModuleBit(MAP_MODULE_TERRAIN)),
    MapModuleClient(MAP_MODULE_WATER, u"Water", MAP_DEP_PARAMS),
};

}  // namespace

// Hands out the table itself, not a copy: the records live as long as the process and are not the
// caller's to free. count is written without a null check.
const MapModuleInfo* MapModulesBuiltIn(unsigned* count) {
    *count = unsigned(std::size(s_builtInModules));
    return s_builtInModules;
}

// Passed to MapModuleRegistryFill as extras, these two records bring the full list from 21 to 23
// and the server list from 6 to 7. count must not be null here either.
const MapModuleInfo* MapModulesStartupExtras(unsigned* count) {
    *count = unsigned(std::size(s_pendingExtraModules));
    return s_pendingExtraModules;
}
