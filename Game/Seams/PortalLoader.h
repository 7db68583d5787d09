#pragma once
// The map structure's portal loader, until it exists: it asks the query for
// the map's portal file when a map is set, and is otherwise always ready
// with no models to preload. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace PortalLoader {

// Which portal file belongs to a map; the game's map contexts answer it.
class IPortalQuery {
public:
    virtual ~IPortalQuery() = default;
    // The path of the map's portal file (an archive file-id path); null
    // when the map has none.
    virtual const char16_t* GetMapPortalFile(uint32_t mapId) = 0;
};

class IPortalLoader {
public:
    virtual ~IPortalLoader() = default;
    virtual void SetMap(uint32_t mapId) = 0;
    virtual void UpdatePortals(const Vec3& position, float dt) = 0;
    virtual void PreloadStart(const Vec3& position) = 0;
    virtual bool IsPreloadComplete() = 0;
    virtual void ReleasePreload() = 0;
    virtual uint32_t ModelPreloadCount() = 0;
    virtual bool IsReady() = 0;
    virtual void Reset() = 0;
};

}  // namespace PortalLoader

// The query is not owned and outlives the loader.
PortalLoader::IPortalLoader* PortalLoaderCreate(PortalLoader::IPortalQuery* query);
void PortalLoaderDestroy(PortalLoader::IPortalLoader* loader);
