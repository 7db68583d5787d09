#pragma once
// What the view asks of the content: the content packs, opened at sign-in
// under the login answer's content key, the type of a map, and the map
// content of a map it enters.

#include <cstdint>

enum : uint32_t { CONTENT_MAP_TYPE_NONE = 13 };

namespace Content {

class IServices {
public:
    // Loads the common content under the key; false when it could not be
    // loaded (the loader logs why).
    virtual bool LoadContent(const uint8_t* key, uint32_t bytes) = 0;
    // The type of a map id (CONTENT_MAP_TYPE_NONE when unknown).
    virtual uint32_t MapGetType(uint32_t mapId) = 0;
    // Whether the map's definition exists; its content pack is loaded.
    virtual bool HasMapDef(uint32_t mapId) = 0;
    virtual bool LoadMapContent(uint32_t mapId) = 0;

protected:
    ~IServices() = default;
};

}  // namespace Content

Content::IServices* ContentServicesGet();
