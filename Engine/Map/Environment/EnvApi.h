#pragma once
// The environment module's entry in the map's module table.

#include "Engine/Map/MapModule.h"

class IPackFile;

namespace NMap {
class IMap;
}

namespace NMap::IEnv {

// The module's create procedure: the context gets the terrain client's
// stream radius as its view distance (MAP_DEFAULT_FAR_DISTANCE without a
// terrain client), then imports the map's "env" chunk when a pack file is
// given (null when that fails) and hands the map's scene to the lights.
IMapModule* EnvCreate(IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);

}  // namespace NMap::IEnv
