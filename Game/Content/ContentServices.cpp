/*
 * Puts the content loader and the map queries behind one Content::IServices object, which
 * ContentServicesGet hands out. Map ids are looked up in the calling thread's context, so a thread
 * without one finds no map definition.
 */
#include "Game/Content/Content.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentMapMetadata.h"

namespace {

// The map definition of a data id in the calling thread's context.
const Content::IMapDef* ContentServicesMapDef(uint32_t mapId) {
    const Content::CContext* context = CnContextGet();
    return context ? context->GetMap(mapId) : nullptr;
}

class CContentServices final : public Content::IServices {
public:
    // The two arguments swap places on the way to ContentLoadContent, which takes the size first.
    bool LoadContent(const uint8_t* key, uint32_t bytes) override {
        return ContentLoadContent(bytes, key);
    }
    uint32_t MapGetType(uint32_t mapId) override { return ContentMapGetType(mapId); }
    bool HasMapDef(uint32_t mapId) override { return ContentServicesMapDef(mapId) != nullptr; }
    bool LoadMapContent(uint32_t mapId) override {
        const Content::IMapDef* map = ContentServicesMapDef(mapId);
        if (!map)
            return false;
        const CStrPtr mapNamespace = map->GetContentNamespace();
        // Without a namespace there is nothing to hand to ContentLoadMap, so the load is refused
        // and logged; an unknown id fails above without a log line.
        if (StrIsNullOrEmpty(mapNamespace.m_str)) {
            LogMsg(LOG_SEVERITY_ERROR, u"Content: Map definition '%s' names no namespace", map->GetFullName().m_str);
            return false;
        }
        return ContentLoadMap(mapNamespace.m_str);
    }
};

}  // namespace

Content::IServices* ContentServicesGet() {
    static CContentServices s_services;
    return &s_services;
}
