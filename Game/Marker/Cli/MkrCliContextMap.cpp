// The marker context's markers made from the map layout: the skill
// challenges and the sub-regions of the current continent, when the
// player's data is complete, when a sector is revealed and when a
// challenge is completed.

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/Mission/MsnState.h"
#include "Engine/Text/Text.h"

#include <vector>

namespace MarkerClient {

namespace {

uint32_t MkrMapType(const Content::IMapDef* mapDef) {
    // A null map counts as type NONE, so callers can pass the current map without testing it
    // first.
    return mapDef ? mapDef->GetMapType() : MARKER_MAP_TYPE_NONE;
}

Vec3 MkrVec(const Content::ContentFloat3& value) {
    return {value.v[0], value.v[1], value.v[2]};
}

// The challenge's progress bit name; null for a challenge without one.
const char16_t* MkrChallengeName(const Content::IMapLayoutSkillChallenge* challenge) {
    // An empty name is treated like a missing one, so callers have a single null test for "no
    // progress bit".
    const char16_t* name = challenge ? challenge->GetProgressBitMaskBit().GetStr() : nullptr;
    return name && *name ? name : nullptr;
}

// Calls visit(layout map) for every map of the current continent: floors,
// regions and maps in order. Content whose layout holds neither the
// current map nor the fallback map has no current continent: nothing is
// visited.
template <class F>
void MkrForEachContinentMap(F visit) {
    const Content::IMapDef* current = MsCliGetMapDef();
    if (!(current && MlConstFindMap(current->GetDataId(), nullptr)) &&
        !MlConstFindMap(MAP_LAYOUT_FALLBACK_MAP_ID, nullptr))
        return;
    // Each loop below tests its own pointer in its condition, so a null continent, floor or region
    // is passed over and the walk goes on with the next one.
    const Content::IMapLayoutContinent* continent = MlConstGetCurrentContinent();
    for (uint32_t f = 0; continent && f < continent->GetFloorCount(); ++f) {
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        for (uint32_t r = 0; floor && r < floor->GetRegionCount(); ++r) {
            const Content::IMapLayoutRegion* region = floor->GetRegion(r);
            for (uint32_t m = 0; region && m < region->GetMapCount(); ++m) {
                // Visitors rely on this test: they call methods on map->GetName() without checking
                // it for null.
                if (const Content::IMapLayoutMap* map = region->GetMap(m); map && map->GetName())
                    visit(map);
            }
        }
    }
}

}  // namespace

// ---- Skill challenges ---------------------------------------------------

IMarker* CContext::CreateSkillChallengeMarker(bool completed, uint32_t coordType, uint32_t challengeIndex,
                                              const Vec3& position, const Content::IMapDef* mapDef) {
    ASSERTMSG(mapDef, "mapDef");
    const uint32_t kind = completed ? MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE : MARKER_CLIENT_SKILL_CHALLENGE;
    const IMarkerDef* markerDef = m_markerDefs.FindByName(MkrCliStandardMarkerName(kind));
    ASSERTMSG(markerDef, "markerDef");
    // The assertions above only report; this test is what keeps a missing map or definition from
    // being used further down.
    if (!mapDef || !markerDef)
        return nullptr;
    MarkerInit init;
    init.markerDef = markerDef;
    init.markerType = MarkerCommon::MARKER_TYPE_CLIENT;
    init.coordType = MarkerCommon::MARKER_COORD_CONTINENT;
    // The marker is stored in continent coordinates whichever kind comes in. A world position is
    // converted through the rectangles of mapDef: on Harbour, (-1000, 2000) in the map rectangle
    // -1000,-2000 to 1000,2000 becomes (100, 200), the corner of its continent rectangle. Any
    // other coordType is taken as a continent position already and kept as given.
    init.position = position;
    if (coordType == MarkerCommon::MARKER_COORD_WORLD)
        MlConstMapToContinent(&init.position, position, mapDef->GetDataId());
    // Only a marker of the current map gets a floor looked up; one of another map keeps the floor
    // MarkerInit starts with and carries the flag instead.
    if (mapDef == MsCliGetMapDef())
        init.floor = MlConstGetFloorAt(position, 0);
    else
        init.flags = MARKER_FLAG_OTHER_MAP_SKILL_CHALLENGE;
    // The progress bit index is the marker's identity: FindSkillChallengeMarker compares it to
    // prevent duplicates, and OnSkillChallengeCompleted asks the skill manager about it.
    init.contentId = challengeIndex;
    init.clientType = kind;
    CMarker* marker = new CMarker(init);
    AddClientPositionMarker(marker);
    return marker;
}

// Both kinds count, so a completed challenge is not given a second marker.
CMarker* CContext::FindSkillChallengeMarker(uint32_t challengeIndex) const {
    for (CMarker* marker : m_clientPositions) {
        const uint32_t type = marker->GetClientMarkerType();
        if ((type == MARKER_CLIENT_SKILL_CHALLENGE || type == MARKER_CLIENT_SKILL_CHALLENGE_COMPLETE) &&
            marker->GetContentId() == challengeIndex)
            return marker;
    }
    return nullptr;
}

// With a sectorDef only that sector's challenges are taken, with null those of the whole map.
// Without a skill manager nothing is made, as both the index and the completed state come from it.
void CContext::AddSkillChallengeMarkers(const Content::IMapLayoutMap* layoutMap,
                                        const Content::ISectorDef* sectorDef) {
    for (uint32_t i = 0; m_skillMgr && i < layoutMap->GetSkillChallengeCount(); ++i) {
        const Content::IMapLayoutSkillChallenge* challenge = layoutMap->GetSkillChallenge(i);
        const char16_t* name = MkrChallengeName(challenge);
        // A name that is not null also proves that challenge is not null, so the name has to be
        // tested before the sector is read.
        if (!name || (sectorDef && challenge->GetSector() != sectorDef))
            continue;
        const uint32_t index = m_skillMgr->GetSkillChallengeBit(name);
        // Challenges the skill manager does not know are left out, and an index gets one marker
        // even if several maps list it. Climb (3) stands on Harbour and on Hills; Harbour is
        // visited first, so its marker is made and the one on Hills is skipped.
        if (index == CharClient::SKILL_CHALLENGE_BIT_NONE || FindSkillChallengeMarker(index))
            continue;
        CreateSkillChallengeMarker(m_skillMgr->IsSkillChallengeComplete(index), MarkerCommon::MARKER_COORD_WORLD,
                                   index, MkrVec(challenge->GetWorldPosition()), layoutMap->GetName());
    }
}

void CContext::OnSkillChallengeCompleted(uint32_t, const Content::IMapDef*) {
    if (!m_skillMgr)
        return;
    // The arguments are not used: the markers are searched for an open one whose index the skill
    // manager now reports as completed, and one marker is replaced per call.
    for (CMarker* marker : m_clientPositions) {
        if (!marker->IsSkillChallengeMarker() || !m_skillMgr->IsSkillChallengeComplete(marker->GetContentId()))
            continue;
        Vec3 position;
        marker->GetPosition(&position);
        // The old marker goes only once the new one exists, so a failed creation leaves it in
        // place. Its position, coordinate type and index must be read before RemoveMarker.
        if (CreateSkillChallengeMarker(true, marker->GetCoordType(), marker->GetContentId(), position,
                                       MsCliGetMapDef()))
            RemoveMarker(marker);
        // Leave the loop here: both calls above change m_clientPositions, the array being walked.
        return;
    }
}

// Leaves the old manager before joining the new one, so the context listens to one at most. Null
// just stops listening, and following the same manager again still leaves a single registration.
void CContext::FollowSkillMgr(CharClient::ISkillMgr* skillMgr) {
    if (m_skillMgr)
        m_skillMgr->RemoveNotify(this);
    m_skillMgr = skillMgr;
    if (m_skillMgr)
        m_skillMgr->AddNotify(this);
}

void CContext::OnSkillMgrDestroyed(CharClient::ISkillMgr* skillMgr) {
    // FollowSkillMgr calls RemoveNotify on the manager that is going, so this has to run while it
    // can still take that call. Word from a manager no longer followed is ignored.
    if (skillMgr == m_skillMgr)
        FollowSkillMgr(nullptr);
}

void CContext::OnControlledPlayerChanged(CharClient::CPlayer*) {
    // The player is read afresh from the character context, not taken from the argument; with no
    // player the old manager is let go.
    CharClient::CPlayer* player = m_charClient->GetControlledPlayer();
    FollowSkillMgr(player ? player->GetSkillMgr() : nullptr);
}

// ---- Sectors --------------------------------------------------------------

void CContext::OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t) {
    ASSERTMSG(m_flags & BIT_SECTOR_REGISTERED, "m_flags.TestBit(BIT_SECTOR_REGISTERED)");
    ASSERTMSG(sectorDef, "sectorDef");
    // It is the current map's type that counts here, not that of the sector's map.
    if (!sectorDef || MkrMapType(MsCliGetMapDef()) == MARKER_MAP_TYPE_TUTORIAL)
        return;
    // The sector may lie on another map than the current one: revealing Ridge while on Harbour
    // marks Jump on Hills.
    const Content::IMapDef* mapDef = sectorDef->GetMap();
    if (const Content::IMapLayoutMap* layoutMap = mapDef ? MlConstFindMap(mapDef->GetDataId(), nullptr) : nullptr)
        AddSkillChallengeMarkers(layoutMap, sectorDef);
}

void CContext::OnSectorContextDestroyed() {
    ASSERTMSG(m_flags & BIT_SECTOR_REGISTERED, "m_flags.TestBit(BIT_SECTOR_REGISTERED)");
    if (m_flags & BIT_SECTOR_REGISTERED)
        m_sectors->RemoveNotify(this);
    // Clearing the bit lets the next OnControlledCharacterReady join a sector context again;
    // m_sectors is only to be used while the bit is set.
    m_flags &= ~BIT_SECTOR_REGISTERED;
    m_sectors = nullptr;
}

// ---- Sub-regions and the player's data ------------------------------------

bool CContext::HoldsSubRegionMarker(uint32_t subRegionId) const {
    for (const CMarker* marker : m_subRegions) {
        if (marker->GetSubRegionId() == subRegionId)
            return true;
    }
    return false;
}

void CContext::AddSubRegionMarkers() {
    CharClient::CPlayer* player = m_charClient->GetControlledPlayer();
    const CharClient::CTaskMgr* tasks = player ? player->GetTaskMgr() : nullptr;
    const Content::IMapDef* current = MsCliGetMapDef();
    if (!tasks)
        return;
    MkrForEachContinentMap([&](const Content::IMapLayoutMap* map) {
        const Content::IMapDef* mapDef = map->GetName();
        // The current map is left out, as are maps that are not public. On Harbour, Farming is
        // therefore marked at its place on Hills: (2400, 2400) of 4800 by 4800 becomes (1100,
        // 1100).
        if (mapDef == current || MkrMapType(mapDef) != MARKER_MAP_TYPE_PUBLIC)
            return;
        for (uint32_t i = 0; i < map->GetPacingTaskCount(); ++i) {
            const Content::IMapLayoutPacingTask* task = map->GetPacingTask(i);
            const Content::ITaskSubRegionCommonDef* subRegion = task ? task->GetCommonSubRegionDef() : nullptr;
            // Id 0 stands for a task without a sub-region and is skipped below.
            const uint32_t id = subRegion ? subRegion->GetDataId() : 0;
            // Testing for a held marker makes repeated calls harmless and gives a sub-region
            // shared by several maps one marker, at the first map visited. A marker already held
            // is not updated.
            if (!id || HoldsSubRegionMarker(id) || !tasks->IsSubRegionKnown(id))
                continue;
            const uint32_t kind =
                tasks->IsSubRegionCompleted(id) ? MARKER_CLIENT_SUB_REGION_CHECKED : MARKER_CLIENT_SUB_REGION_UNCHECKED;
            const IMarkerDef* markerDef = m_markerDefs.FindByName(MkrCliStandardMarkerName(kind));
            ASSERTMSG(markerDef, "markerDef");
            if (!markerDef)
                continue;
            MarkerInit init;
            init.markerDef = markerDef;
            init.markerType = MarkerCommon::MARKER_TYPE_SUB_REGION;
            init.coordType = MarkerCommon::MARKER_COORD_CONTINENT;
            MlConstMapToContinent(&init.position, MkrVec(task->GetWorldPosition()), mapDef->GetDataId());
            // The floor is looked up from the converted position, so the conversion has to come
            // first.
            init.floor = MlConstGetFloorAt(init.position, 0);
            init.secondaryContentId = id;
            init.name = TextGetCoded(subRegion->GetTextObjective());
            init.clientType = kind;
            CMarker* marker = new CMarker(init);
            // The marker joins the list before the listeners hear of it, so one that enumerates
            // the markers in response finds it.
            m_subRegions.Add(marker);
            NotifyChange(nullptr, marker);
        }
    });
}

// The current map's type decides what is made: an instance gets no sub-regions and only its own
// challenges, a tutorial gets sub-regions but no challenges, and other types get both.
void CContext::OnControlledCharacterReady() {
    const Content::IMapDef* current = MsCliGetMapDef();
    const uint32_t type = MkrMapType(current);
    if (type != MARKER_MAP_TYPE_INSTANCE)
        AddSubRegionMarkers();
    if (type != MARKER_MAP_TYPE_TUTORIAL) {
        MkrForEachContinentMap([&](const Content::IMapLayoutMap* map) {
            const Content::IMapDef* mapDef = map->GetName();
            if (MsCliIsUnlistedMap(mapDef->GetDataId()) || (type == MARKER_MAP_TYPE_INSTANCE && mapDef != current))
                return;
            AddSkillChallengeMarkers(map, nullptr);
        });
    }
    // This can run more than once; the marker steps above skip what is already there, and this
    // test keeps the context from joining the sector context twice.
    if (m_flags & BIT_SECTOR_REGISTERED)
        return;
    m_sectors = SctCliContextGet();
    m_sectors->AddNotify(this);
    m_flags |= BIT_SECTOR_REGISTERED;
}

}  // namespace MarkerClient
