#include "Game/Mission/MpQuery.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsnState.h"

namespace MapPortalLoader {

const char16_t* CQuery::GetMapPortalFile(uint32_t mapId) {
    const Content::IMapDef* map = MsnGetMapSource()->GetMapDef(mapId);
    if (!map) {
        ASSERT_ALWAYS("Unable to find map requested map");
        return nullptr;
    }
    const char16_t* file = map->GetFilePortalManifest().m_str;
    return file && *file ? file : nullptr;
}

}  // namespace MapPortalLoader
