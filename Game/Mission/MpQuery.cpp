#include "Game/Mission/MpQuery.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsnState.h"

namespace MapPortalLoader {

// Which manifest file belongs to a map is the game's map contexts' answer;
// until they exist no map has one, so the portal loader is ready at once
// with nothing to preload. A map without a definition is still reported.
const char16_t* CQuery::GetMapPortalFile(uint32_t mapId) {
    if (!MsnGetMapSource()->GetMapDef(mapId))
        ASSERT_ALWAYS("Unable to find map requested map");
    return nullptr;
}

}  // namespace MapPortalLoader
