/*
 * Turns what the portal client knows about one member into an icon that is shown or hidden, with a
 * floor and a position. Nothing about the member is cached: the constructor, Check, GetCoordType
 * and GetPosition each take a new snapshot with WmmPartyMemberOf, so a dropped member reads as
 * absent at once. The timer drives Check, which decides visibility first and the floor only for a
 * visible member. An in-world character with an agent is followed by its live position; otherwise
 * the reported map and position stand in.
 */
#include "Game/WorldMapModel/WmmParty.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/WorldMapModel/WmmRenderer.h"

#include <bit>

namespace WorldMapModel {

namespace {

// Marks that no position is being followed; Check writes it back whenever the member has no agent
// to follow.
constexpr Vec3 WMM_PARTY_UNSET = {WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION, WORLD_MAP_UNSET_POSITION};

// Map id 0 or no content context gives null, which WmmPartyIsVisible treats as hidden.
const Content::IMapDef* WmmMapDef(uint32_t mapId) {
    const Content::CContext* content = CnContextGet();
    return content && mapId ? content->GetMap(mapId) : nullptr;
}

uint32_t WmmCurrentMapId() {
    const Content::IMapDef* map = MsCliGetMapDef();
    return map ? map->GetDataId() : 0;
}

}  // namespace

WmmPartyMember WmmPartyMemberOf(PortalClient::IUser* member) {
    WmmPartyMember state;
    if (!member)
        return state;
    state.present = true;
    CharClient::IPlayer* player = member->GetPlayer();
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    state.inWorld = character != nullptr;
    state.agent = character ? character->GetAgent() : nullptr;
    state.mapId = member->GetM();
    state.instanceKey = member->GetIE();
    uint32_t x = 0;
    uint32_t y = 0;
    member->GetP(&x, &y);
    // The two words carry float bit patterns, so they are reinterpreted, not converted: 0x3F800000
    // becomes 1.0, where a numeric cast would give 1065353216.
    state.reportedPosition = {std::bit_cast<float>(x), std::bit_cast<float>(y)};
    return state;
}

bool WmmPartyIsVisible(const WmmPartyMember& member, const Content::IMapDef* memberMap,
                       const Content::IMapDef* localMap, uint32_t localInstanceKey) {
    if (!member.present || !memberMap)
        return false;
    // Tested before the local map, so a member in the world shows on any map type and never raises
    // the report below.
    if (member.inWorld)
        return true;
    ASSERTMSG(localMap, "localMapDef");
    if (!localMap)
        return false;
    // On these two local types a member outside the world stays hidden, even with an equal
    // instance key.
    const uint32_t localType = localMap->GetMapType();
    if (localType == 4 || localType == 7)
        return false;
    switch (memberMap->GetMapType()) {
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
        // These types show only within one instance: a member with key 70 is visible to a local
        // key of 70 and hidden from 71.
        return localInstanceKey == member.instanceKey;
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
        return false;
    default:
        ASSERT_ALWAYS("No valid case for switch variable 'mapDef->GetMapType()'");
        return false;
    }
}

CWorldMapParty::CWorldMapParty(PortalClient::IUser* member)
    : CWorldMapModel(WORLD_MAP_MODEL_TYPE_PARTY, WORLD_MAP_MODEL_FLAG_PINNED_TO_EDGE),
      m_member(member),
      m_floor(WMM_FLOOR_NONE),
      m_lastPosition(WMM_PARTY_UNSET),
      m_areaId(WMM_AREA_NONE) {
    // Starts transparent to match the cleared visible flag. Check writes opacity only when
    // visibility changes, so the two must agree from the start.
    SetZoomOpacity(0.0f, 0.0f, 0.0f, 0.0f);
    // Scheduled before the early return below, so a member whose map is still unknown keeps being
    // checked.
    ScheduleIn(WMM_PARTY_PERIOD_MS);
    const WmmPartyMember state = WmmPartyMemberOf(m_member);
    int32_t floor = WMM_FLOOR_NONE;
    if (state.inWorld && state.agent) {
        WmmFollowArea(state.agent->GetPosition(), true, &m_lastPosition, &m_areaId, &floor);
    } else if (!DefaultFloor(state, &floor)) {
        // No floor is added here and m_floor stays WMM_FLOOR_NONE; the first Check that finds the
        // member visible supplies one.
        return;
    }
    m_floor = floor;
    AddFloor(floor);
}

CWorldMapParty::~CWorldMapParty() = default;

// On failure *floor is left untouched and the caller chooses the fallback: the constructor adds no
// floor, Check uses 0.
bool CWorldMapParty::DefaultFloor(const WmmPartyMember& member, int32_t* floor) const {
    const Content::IMapDef* map = member.inWorld ? MsCliGetMapDef() : WmmMapDef(member.mapId);
    if (!map)
        return false;
    *floor = map->GetWorldMapFloorDefault();
    return true;
}

void CWorldMapParty::OnTimer() {
    Check();
    ScheduleIn(WMM_PARTY_PERIOD_MS);
}

void CWorldMapParty::Check() {
    const WmmPartyMember member = WmmPartyMemberOf(m_member);
    const bool visible = WmmPartyIsVisible(member, WmmMapDef(member.mapId), MsCliGetMapDef(), MsCliGetMapInstanceKey());
    if (visible != IsMemberPresent()) {
        const float opacity = visible ? 1.0f : 0.0f;
        SetZoomOpacity(opacity, opacity, opacity, opacity);
        m_partyFlags = visible ? m_partyFlags | PARTY_FLAG_VISIBLE : m_partyFlags & ~PARTY_FLAG_VISIBLE;
    }
    // A hidden member keeps its last floor, area and in-world flag.
    if (!visible)
        return;
    int32_t floor = 0;
    if (member.inWorld && member.agent) {
        // Read before the flag is set, so the third argument is true only on the first visible
        // check in the world, or the first after a spell without an agent.
        const bool followed = (m_partyFlags & PARTY_FLAG_IN_WORLD) != 0;
        m_partyFlags |= PARTY_FLAG_IN_WORLD;
        // A false result leaves m_floor as it was.
        if (!WmmFollowArea(member.agent->GetPosition(), !followed, &m_lastPosition, &m_areaId, &floor))
            return;
    } else {
        // Forgets the followed area and position, so that following starts over when an agent is
        // available again.
        m_partyFlags &= ~PARTY_FLAG_IN_WORLD;
        m_areaId = WMM_AREA_NONE;
        m_lastPosition = WMM_PARTY_UNSET;
        if (!DefaultFloor(member, &floor))
            floor = 0;
    }
    ReplaceFloor(&m_floor, floor);
}

CIGrModel* CWorldMapParty::CreateModel(IWorldMapRenderer*) {
    return WmmBuildQuadIcon(WMM_ICON_PARTY, {WMM_PARTY_SIZE, WMM_PARTY_SIZE});
}

uint32_t CWorldMapParty::GetCoordType() const {
    const WmmPartyMember member = WmmPartyMemberOf(m_member);
    // Must agree with GetPosition, which branches on this result to return either map or continent
    // coordinates.
    return member.inWorld || (member.present && member.mapId == WmmCurrentMapId()) ? WORLD_MAP_COORD_MAP
                                                                                    : WORLD_MAP_COORD_CONTINENT;
}

Vec2 CWorldMapParty::GetPosition(IWorldMapRenderer*) {
    const WmmPartyMember member = WmmPartyMemberOf(m_member);
    Vec2 position = member.reportedPosition;
    if (member.inWorld && member.agent) {
        const Vec3 world = member.agent->GetPosition();
        position = {world.x, world.y};
    }
    if (GetCoordType() == WORLD_MAP_COORD_MAP)
        return position;
    // Without a layout map of the member's map, the continent point of the
    // origin.
    if (!MlConstFindMap(member.mapId, nullptr))
        position = {0.0f, 0.0f};
    Vec2 continent = {0.0f, 0.0f};
    MlConstMapToContinent(&continent, position, member.mapId);
    return continent;
}

float CWorldMapParty::GetScale(IWorldMapRenderer* renderer) {
    return WmmRendererGetScale(renderer);
}

Vec2 CWorldMapParty::GetSize(IWorldMapRenderer* renderer) {
    const float scale = GetScale(renderer);
    // The icon grows with the renderer: a scale of 2 gives 64 by 64.
    return {WMM_PARTY_SIZE * scale, WMM_PARTY_SIZE * scale};
}

const char16_t* CWorldMapParty::GetMemberName() const {
    return m_member ? m_member->GetDisplayName() : nullptr;
}

}  // namespace WorldMapModel
