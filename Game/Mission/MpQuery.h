#pragma once
// The map portal loader's query: which portal file belongs to a map id,
// from the mission client's maps (the calling thread's content). Client context
// thread only.

#include "Engine/Map/PortalLoader/PortalLoader.h"

#include <cstdint>

namespace MapPortalLoader {

class CQuery final : public PortalLoader::IPortalQuery {
public:
    // The portal file of the map's definition; null (after the assertion)
    // when there is none, and null when that map names no portal file.
    const char16_t* GetMapPortalFile(uint32_t mapId) override;
};

}  // namespace MapPortalLoader
