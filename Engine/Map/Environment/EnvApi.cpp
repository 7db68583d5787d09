/*
 * Makes a map's environment context in a fixed order, so that the scene is handed over only once
 * the import has succeeded.
 */
#include "Engine/Map/Environment/EnvApi.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapObjectInt.h"

#include <new>

namespace NMap::IEnv {

IMapModule* EnvCreate(IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* terrainClient = static_cast<ITerrainClient*>(map->GetModule(MAP_MODULE_TERRAIN_CLIENT));
    const float viewDistance = terrainClient ? terrainClient->GetStreamRadius() : MAP_DEFAULT_FAR_DISTANCE;
    auto* context = new CEnvContext(map, viewDistance);
    // Nobody else holds the context yet, so a failed import must delete it here. Without a pack
    // file it keeps its initial content.
    if (packFile && !EnvImport(context, packFile)) {
        delete context;
        return nullptr;
    }
    context->SetScene(map->GetScene());
    return context;
}

}  // namespace NMap::IEnv
