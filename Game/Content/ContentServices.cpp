#include "Game/Content/Content.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentMapMetadata.h"
#include "Game/Seams/Content.h"

namespace {

class CContentServices final : public Content::IServices {
public:
    bool LoadContent(const uint8_t* key, uint32_t bytes) override {
        return ContentLoadContent(bytes, key);
    }
    uint32_t MapGetType(uint32_t mapId) override { return ContentMapGetType(mapId); }
    bool HasMapDef(uint32_t mapId) override { return SeamContentHasMapDef(mapId); }
    bool LoadMapContent(uint32_t mapId) override { return SeamContentLoadMapContent(mapId); }
};

}  // namespace

Content::IServices* ContentServicesGet() {
    static CContentServices s_services;
    return &s_services;
}
