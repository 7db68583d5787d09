#pragma once
// What the view asks of the character client and the content context.

#include <cstdint>

enum : uint32_t { CONTENT_KIND_NONE = 13 };

namespace Content {

class IServices {
public:
    virtual void CharInit() = 0;
    virtual void CharAdvance(uint32_t ms) = 0;
    virtual bool HasControlledCharacter() = 0;
    virtual void CharRelocationDone() = 0;
    virtual void CharStop() = 0;
    virtual void CharDisconnect() = 0;
    // The content kind of a map id (CONTENT_KIND_NONE when unknown).
    virtual uint32_t GetContentKind(uint32_t mapId) = 0;
    // Whether the map's definition exists; its content pack is loaded.
    virtual bool HasMapDef(uint32_t mapId) = 0;
    virtual bool LoadMapContent(uint32_t mapId) = 0;
    virtual void TakeLoginBlock(const uint8_t* data, uint32_t bytes) = 0;

protected:
    ~IServices() = default;
};

}  // namespace Content

Content::IServices* ContentServicesGet();
