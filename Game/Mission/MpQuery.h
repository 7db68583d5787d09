#pragma once
// The map portal loader's query: which manifest file belongs to a map id,
// for the mission client's maps (the calling thread's content). Client
// context thread only.

#include "Engine/Map/PortalLoader/PortalLoader.h"

#include <cstdint>

namespace MapPortalLoader {

class CQuery final : public PortalLoader::IPortalQuery {
public:
    // Null: no map has a manifest until the map contexts resolve them (a
    // map without a definition asserts first).
    const char16_t* GetMapPortalFile(uint32_t mapId) override;
};

}  // namespace MapPortalLoader
