/*
 * Answers yes-or-no questions for the map's feeds by reading the current map, character, event,
 * marker and match state on each call; nothing is remembered between calls, so the same argument
 * can get another answer once that state moves. A map is judged by its type first and against the
 * current map only for instances and tutorials. A marker passes through its event, then the marker
 * filter, then its own hidden state and icon, and the first test to fail ends the chain. Callers
 * have to ask again after a change.
 */
#include "Game/WorldMapModel/WmmFeedsRules.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentCreature.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Marker/Cli/MarkerConst.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Pvp/Cli/PvpCli.h"

#include "Game/Content/ContentInterfaces.h"

namespace WorldMapModel {
namespace {

// A null name counts as an empty one, so two maps without a name compare as equal.
bool WmmFeedsSameMapName(const Content::IMapDef* a, const Content::IMapDef* b) {
    const char16_t* left = a->GetMapName().m_str;
    const char16_t* right = b->GetMapName().m_str;
    left = left ? left : u"";
    right = right ? right : u"";
    // The loop ends at the first difference or at the end of the left name, and the last
    // characters decide: "Crypt" against "Crypts" ends with the terminator against 's', which is
    // unequal.
    while (*left && *left == *right)
        ++left, ++right;
    return *left == *right;
}

bool WmmFeedsIsInstanceShown(const Content::IMapDef* mapDef, const Content::IMapDef* current) {
    if (!(mapDef->GetFlags() & WMM_MAP_FLAG_DUNGEON))
        return mapDef == current;
    // Both maps need the dungeon flag. A current instance of the same name but without the flag
    // does not share its content.
    return current && (current->GetFlags() & WMM_MAP_FLAG_DUNGEON) && WmmFeedsSameMapName(mapDef, current);
}

bool WmmFeedsIsEventActive(const EventClient::IEvent* event) {
    return event && event->GetState() == EventClient::EVENT_STATE_ACTIVE;
}

}  // namespace

bool WmmFeedsIsMapShown(const Content::IMapDef* mapDef) {
    // The null test has to come first, because the unlisted test reads the map's id.
    if (!mapDef || MsCliIsUnlistedMap(mapDef->GetDataId()))
        return false;
    // This may be null. The map asked about is not, so the comparisons below then simply fail.
    const Content::IMapDef* current = MsCliGetMapDef();
    switch (mapDef->GetMapType()) {
    case 2:
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
        return true;
    case 3:
    case 6:
    case 8:
        return false;
    case WMM_MAP_TYPE_INSTANCE:
        return WmmFeedsIsInstanceShown(mapDef, current);
    case WMM_MAP_TYPE_TUTORIAL:
        return mapDef == current;
    default:
        ASSERT_SWITCH_DEFAULT(mapDef->GetMapType());
        return false;
    }
}

bool WmmFeedsIsMatchRunning() { return PvpCliContextGet()->GetGameType() != PvpClient::PVP_GAME_TYPE_NONE; }

bool WmmFeedsIsMatchWatched() {
    return WmmFeedsIsMatchRunning() && PvpCliContextGet()->GetGameType() != PvpClient::PVP_GAME_TYPE_LOBBY;
}

bool WmmFeedsIsCharacterShown(const CharClient::CCharacter* character) {
    if (!character)
        return false;
    const CharClient::CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    if (character == controlled)
        return true;
    const CharClient::CCharacter* owner = character->GetOwner();
    // Without the null test, a character with no owner would match a missing controlled character
    // and be shown.
    if (owner && owner == controlled)
        return true;
    if (!WmmFeedsIsMatchRunning() && !MissionMapTypeIs9To12())
        return false;
    return controlled && character->IsPlayer() && character->GetAttitudeTowardControlled() == 0;
}

bool WmmFeedsIsResourceNode(GadgetClient::IGadget* gadget) {
    if (!gadget || gadget->GetGadgetType() != GadgetClient::GADGET_TYPE_RESOURCE_NODE)
        return false;
    GadgetClient::IGadgetResourceNode* resourceNode = gadget->GetResourceNode();
    ASSERTMSG(resourceNode, "resourceNode");
    // The assert reports a missing node, but the result still tests the pointer before reading
    // through it.
    return resourceNode && resourceNode->GetGatherType() < Content::GATHERING_TYPES;
}

bool WmmFeedsIsEventKeyActive(uint32_t eventKey) {
    EventClient::IContext* events = EvtCliContextGet();
    const EventClient::IEvent* event = events->GetEvent(eventKey);
    if (!event)
        return false;
    if (WmmFeedsIsEventActive(event))
        return true;
    // Watchers count only for a key whose own event exists, since an unknown key has already
    // returned.
    if (const TFArray<EventClient::IEvent*>* group = events->GetWatchingEvents(eventKey)) {
        for (const EventClient::IEvent* watcher : *group) {
            if (WmmFeedsIsEventActive(watcher))
                return true;
        }
    }
    return false;
}

uint32_t WmmFeedsCraftingValue() {
    const CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    const CharClient::CCraftingMgr* craftingMgr = player ? player->GetCraftingMgr() : nullptr;
    return craftingMgr ? craftingMgr->GetMarkerFilterValue() : 0;
}

bool WmmFeedsIsMarkerFiltered(const MarkerClient::IMarker* marker, uint32_t craftingValue) {
    const CharClient::CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    if (!controlled)
        return false;
    const CharClient::CCoreStats* coreStats = controlled->GetCoreStats();
    const CharClient::CPlayer* player = controlled->GetPlayer();
    const CharClient::CCraftingMgr* craftingMgr = player ? player->GetCraftingMgr() : nullptr;
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(coreStats, "coreStats");
    ASSERTMSG(player, "player");
    ASSERTMSG(craftingMgr, "craftingMgr");
    ASSERTMSG(mapDef, "mapDef");
    // The player is not tested here because a missing player leaves the crafting manager null as
    // well.
    if (!coreStats || !craftingMgr || !mapDef)
        return true;
    return MarkerConstIsHidden(marker->GetMarkerDef(), marker->GetMarkerType(), craftingValue,
                               coreStats->GetProfession(), controlled->GetWvwTeam(), mapDef,
                               MsCliGetPlayerFlag10() != 0);
}

bool WmmFeedsIsMarkerShown(const MarkerClient::IMarker* marker) {
    if (!marker)
        return false;
    const uint32_t eventKey = marker->GetEventId();
    // A key of 0 means the marker has no event, so the event context is not consulted for it.
    if (eventKey && !WmmFeedsIsEventKeyActive(eventKey))
        return false;
    const MarkerClient::IMarkerDef* markerDef = marker->GetMarkerDef();
    ASSERTMSG(markerDef, "markerDef");
    if (!markerDef || WmmFeedsIsMarkerFiltered(marker, WmmFeedsCraftingValue()) || marker->IsHidden())
        return false;
    const char16_t* icon = markerDef->GetIconFile();
    // An empty icon name is refused just like a null one.
    return icon && *icon;
}

}  // namespace WorldMapModel
