#pragma once
// The map portal loader (docs/portal-loader.md): while the player nears a
// portal to another map, the models at that map's arrival point are loaded
// ahead, and released again 20 seconds after the player has left; during a
// map load it preloads the models of the player's own start point. It reads
// one small manifest pack file per map (chunk "mfst"). The game's map
// contexts create and drive it. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace PortalLoader {

// The map resolver: which manifest file belongs to a map; the game's map
// contexts answer it.
class IPortalQuery {
public:
    virtual ~IPortalQuery() = default;
    // The path of the map's manifest file (inside the game data, or an
    // archive file-id path); null when the map has none.
    virtual const char16_t* GetMapPortalFile(uint32_t mapId) = 0;
};

class IPortalLoader {
public:
    virtual ~IPortalLoader() = default;
    // Resets, then starts loading the map's manifest (ready at once without
    // one).
    virtual void SetMap(uint32_t mapId) = 0;
    // Once a frame: reads the manifest once it has loaded, then lets every
    // portal request or release one model.
    virtual void UpdatePortals(const Vec3& position, float dt) = 0;
    // While loading the map (ready, nothing preloaded): preloads the models
    // of the start point whose circle, widened by 100 units, holds position.
    virtual void PreloadStart(const Vec3& position) = 0;
    virtual bool IsPreloadComplete() = 0;
    virtual void ReleasePreload() = 0;
    virtual uint32_t ModelPreloadCount() = 0;
    // The manifest and every portal's destination manifest are read.
    virtual bool IsReady() = 0;
    // Back to no map; waits, within the wait limit, for manifests still
    // loading.
    virtual void Reset() = 0;
};

}  // namespace PortalLoader

// query is not owned and outlives the loader.
PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query);
void PortalLoaderDestroy(PortalLoader::IPortalLoader* loader);

// How long Reset waits for one manifest still loading before it drops it
// (10,000 ms unless set); answers the limit before.
uint32_t PortalLoaderSetWaitLimit(uint32_t ms);
