// Queries about maps: the game type of a map type, and the current map's
// competitive kind.

#include "Game/Mission/MsnState.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentContext.h"

namespace {

struct MsnGameTypeRow {
    uint32_t mapType;
    uint32_t gameType;
};

// First match wins; map type 6 has no row.
constexpr MsnGameTypeRow s_msnGameTypes[] = {
    {0, 4}, {1, 1}, {2, 11}, {3, 6}, {4, 4}, {5, 3}, {7, 9}, {8, 5}, {9, 7}, {10, 14}, {11, 13}, {12, 12},
};

// The current map's definition; null (after the assertion) without one.
const Content::IMapDef* MsnApiCurrentMap() {
    const Content::IMapDef* map = MsCliGetMapDef();
    ASSERTMSG(map, "mapDef");
    return map;
}

}  // namespace

uint32_t MsnGameTypeOfMapType(uint32_t mapType) {
    for (const MsnGameTypeRow& row : s_msnGameTypes) {
        if (row.mapType == mapType)
            return row.gameType;
    }
    return MSN_GAME_TYPES;
}

bool MsnIsMapTypeIn9To12(uint32_t mapType) {
    return mapType >= 9 && mapType <= 12;
}

bool MsnIsPvpMap() {
    const Content::IMapDef* map = MsCliGetMapDef();
    return map && map->GetPvpGameType() != MSN_PVP_GAME_TYPE_NONE;
}

bool MsnIsPvpLobby() {
    const Content::IMapDef* map = MsnApiCurrentMap();
    return map && map->GetPvpGameType() == MSN_PVP_GAME_TYPE_LOBBY;
}

bool MissionMapTypeIs9To12() {
    const Content::IMapDef* map = MsnApiCurrentMap();
    return map && MsnIsMapTypeIn9To12(map->GetMapType());
}
