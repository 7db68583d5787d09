#include "Game/Mission/MpQuery.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"

namespace {

constexpr uint32_t MP_QUERY_CONTENT_MAP = 20;

const Content::IMapDef* MpQueryFindMap(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    if (!content)
        return nullptr;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(MP_QUERY_CONTENT_MAP, &cursor)) {
        const auto* map = static_cast<const Content::IMapDef*>(def);
        if (map->GetDataId() == mapId)
            return map;
    }
    return nullptr;
}

}  // namespace

namespace MapPortalLoader {

const char16_t* CQuery::GetMapPortalFile(uint32_t mapId) {
    const Content::IMapDef* map = MpQueryFindMap(mapId);
    if (!map) {
        ASSERT_ALWAYS("Unable to find map requested map");
        return nullptr;
    }
    const char16_t* file = map->GetFilePortalManifest().m_str;
    return file && *file ? file : nullptr;
}

}  // namespace MapPortalLoader
