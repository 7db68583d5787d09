/*
 * Owns the client's markers and tells listeners whenever what they should display changes. Server
 * and client markers live in separate arrays, each split into those bound to an agent and those at
 * a position, and most lookups rely on the arrays' sort order. An agent may hold several markers
 * but displays one marker and one bang, so a change to an agent compares a snapshot taken before
 * it with one taken after. Removed markers leave their array first, are then announced, and are
 * deleted last, because listeners receive the pointer. The context also follows the controlled
 * character and recreates the display when its colour changes.
 */
#include "Game/Marker/Cli/MkrCliContext.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Marker/Cli/MkrCliContextInt.h"
#include "Game/Marker/Cli/MkrCliLayout.h"
#include "Game/Marker/Cli/MkrCliMsg.h"
#include "Game/Portal/Cli/PlCliGroup.h"

#include <algorithm>

namespace MarkerClient {

namespace {

enum : uint32_t {
    // Listening to the portal client between Connect and Disconnect.
    BIT_PORTAL_REGISTERED = 1u << 1,
    MARKER_SQUAD_GROUP_TYPE = 4,
};

enum : unsigned {
    AGENT_ENTRY_GROW = 10,
    AGENT_MARKER_GROW = 64,
    SERVER_POSITION_GROW = 32,
    CLIENT_MARKER_GROW = 64,
};

// The full names of the standard marker definitions, by client type.
constexpr const char16_t* s_mkrStandardNames[MARKER_CLIENT_GENERIC] = {
    u"Kx2.Common.Marker.Monster Called To Help",
    u"Kx2.Common.Marker.Non Player Resurrect",
    u"Kx2.Common.Marker.Player Finish",
    u"Kx2.Common.Marker.Player Revive",
    u"Kx2.Common.Marker.Player Resurrect",
    u"Kx2.Common.Marker.Waypoint",
    u"Kx2.Common.Marker.Common Marker WvW Squad Attack",
    u"Kx2.Common.Marker.Common Marker WvW Squad Defend",
    u"Kx2.Common.Marker.Common Marker WvW Squad Rally",
    u"Kx2.Common.Marker.Marker Sub Region Unchecked No Sticky",
    u"Kx2.Common.Marker.Marker Sub Region Unchecked Bang",
    u"Kx2.Common.Marker.Marker Sub Region Checked",
    u"Kx2.Common.Marker.Marker Sub Region Checked Bang",
    u"Kx2.Common.Marker.Marker Skill Challenge",
    u"Kx2.Common.Marker.Marker Skill Challenge Bang",
    u"Kx2.Common.Marker.Marker Skill Challenge Complete",
    u"Kx2.Common.Marker.Marker Skill Challenge Complete Bang",
};

void* MkrContextCreate() {
    return new CContext;
}

void MkrContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// Runs during static initialization, so the slot's create and destroy procs and the message tables
// are registered without an explicit call.
const bool s_mkrContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_MARKER_CLIENT, MkrContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_MARKER_CLIENT, MkrContextDestroy);
    MkrCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_mkrTestContext = nullptr;

// The entry of the agent id in an array of entries sorted by agent id;
// *index gets the place where it is or would go.
template <class E>
E* MkrFindEntry(TFArray<E*>& entries, uint32_t agentId, unsigned* index) {
    // With entries for agents 3 and 8, id 5 stops at the entry of 8: the result is null and the
    // index is 1, which is where an entry for 5 must be inserted to keep the order.
    E** at = std::lower_bound(entries.begin(), entries.end(), agentId,
                              [](const E* entry, uint32_t id) { return entry->agentId < id; });
    if (index)
        *index = unsigned(at - entries.begin());
    return at != entries.end() && (*at)->agentId == agentId ? *at : nullptr;
}

// The first position whose key is not smaller than the key.
template <class T, class K>
unsigned MkrLowerBound(const TFArray<T>& items, uint32_t key, K keyOf) {
    // Among equal keys this is the first, so inserting at the result puts a new item in front of
    // older ones with the same key. The items must already be sorted by that key.
    const T* at = std::lower_bound(items.begin(), items.end(), key,
                                   [&keyOf](const T& item, uint32_t value) { return keyOf(item) < value; });
    return unsigned(at - items.begin());
}

}  // namespace

// ---- Creation and destruction -------------------------------------------

CContext::CContext()
    : m_serverAgents(MEM_ARENA_DEFAULT),
      m_serverPositions(MEM_ARENA_DEFAULT),
      m_clientAgents(MEM_ARENA_DEFAULT),
      m_clientPositions(MEM_ARENA_DEFAULT),
      m_subRegions(MEM_ARENA_DEFAULT) {
    m_serverAgents.SetGrowSize(AGENT_ENTRY_GROW);
    m_serverPositions.SetGrowSize(SERVER_POSITION_GROW);
    m_clientAgents.SetGrowSize(AGENT_ENTRY_GROW);
    m_clientPositions.SetGrowSize(CLIENT_MARKER_GROW);
    m_subRegions.SetGrowSize(CLIENT_MARKER_GROW);
    m_charClient = CharClientContext();
    m_charClient->AddNotify(this);
    // The notification covers later changes only, so a character that is already controlled has to
    // be picked up here.
    FollowCharacter(m_charClient->GetControlledCharacter());
}

CContext::~CContext() {
    // The markers go before the listeners are told, so OnMarkerContextDestroyed must not read a
    // marker obtained earlier.
    Clear();
    // The head is fetched anew on each pass and unlinked before its callback, so no node pointer
    // is carried across a call that may change the list.
    while (TTagList<IMarkerNotify>::CNode* node = m_notifier.Head()) {
        IMarkerNotify* notify = node->tag;
        m_notifier.Remove(node);
        if (notify)
            notify->OnMarkerContextDestroyed();
    }
    FollowCharacter(nullptr);
    m_charClient->RemoveNotify(this);
}

// Deletes every marker without any removal call to listeners, so marker pointers held elsewhere
// are stale afterwards. The listeners themselves stay registered.
void CContext::Clear() {
    for (ServerAgentEntry* entry : m_serverAgents) {
        for (const ServerAgentRecord& record : entry->records)
            delete record.marker;
        delete entry;
    }
    m_serverAgents.Free();
    for (const ServerPositionMarker& position : m_serverPositions)
        delete position.marker;
    m_serverPositions.Free();
    for (ClientAgentEntry* entry : m_clientAgents) {
        for (CMarker* marker : entry->markers)
            delete marker;
        delete entry;
    }
    m_clientAgents.Free();
    for (CMarker* marker : m_clientPositions)
        delete marker;
    m_clientPositions.Free();
    for (CMarker* marker : m_subRegions)
        delete marker;
    m_subRegions.Free();
    // The handles only refer to markers owned by m_clientPositions, so nothing is deleted through
    // them. The handle counter keeps its value, so a handle from before the clear does not match
    // one given out later.
    m_pointMarkers.Free();
    // Definitions are dropped last, after the markers that were created from them.
    m_markerDefs.Clear();
}

void CContext::Connect() {
    // The flag makes a repeated Connect harmless to the portal client's list, where this context
    // is to stand once.
    if (m_flags & BIT_PORTAL_REGISTERED)
        return;
    PlCliContextGet()->AddNotify(this);
    m_flags |= BIT_PORTAL_REGISTERED;
}

void CContext::Disconnect() {
    if (m_flags & BIT_PORTAL_REGISTERED)
        PlCliContextGet()->RemoveNotify(this);
    m_flags &= ~BIT_PORTAL_REGISTERED;
    // The markers are dropped even when the portal client was never registered with.
    Clear();
}

void CContext::OnPlayerUserChanged(PortalClient::IGroup* group) {
    // Only a change in a squad group clears the controlled player's waypoints; a null group or one
    // of another type is ignored.
    if (!group || group->GetGroupType() != MARKER_SQUAD_GROUP_TYPE)
        return;
    if (CharClient::CPlayer* player = m_charClient->GetControlledPlayer())
        player->ClearWaypoints();
}

// ---- Listeners -----------------------------------------------------------

void CContext::AddNotify(IMarkerNotify* notify) {
    const bool added = m_notifier.AddUnique(notify);
    ASSERTMSG(added, "!iterator.IsValid()");
}

void CContext::RemoveNotify(IMarkerNotify* notify) {
    const bool removed = m_notifier.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

// An agent's marker with a bang picture stands for its bang unless one is
// given.
void CContext::NotifyChange(IMarker* oldMarker, IMarker* newMarker, IMarker* oldBang, IMarker* newBang) {
    // Filling in the bang lets callers with a single marker pass just that marker. The markers
    // passed in must still be alive, since their definitions are read here and in the name plate
    // checks below.
    if (!oldBang && oldMarker && oldMarker->IsAgentMarker() && MkrCliDefHasBang(oldMarker->GetMarkerDef()))
        oldBang = oldMarker;
    if (!newBang && newMarker && newMarker->IsAgentMarker() && MkrCliDefHasBang(newMarker->GetMarkerDef()))
        newBang = newMarker;
    // Old goes before new, and the marker before the bang. Suppose an agent shows server marker S
    // with a bang picture and gains a client marker C with one: S stays the displayed marker, so
    // this block is skipped, while the bang goes from S to C and listeners get OnMarkerUpdate5 for
    // S, then OnMarkerUpdate2 for C.
    if (oldMarker != newMarker) {
        if (oldMarker) {
            Broadcast(&IMarkerNotify::OnMarkerRemoved, oldMarker);
            if (MkrCliDefHasNamePlate(oldMarker->GetMarkerDef()))
                Broadcast(&IMarkerNotify::OnMarkerUpdate6, oldMarker);
        }
        if (newMarker) {
            Broadcast(&IMarkerNotify::OnMarkerAdded, newMarker);
            if (MkrCliDefHasNamePlate(newMarker->GetMarkerDef()))
                Broadcast(&IMarkerNotify::OnMarkerUpdate3, newMarker);
        }
    }
    if (oldBang != newBang) {
        if (oldBang)
            Broadcast(&IMarkerNotify::OnMarkerUpdate5, oldBang);
        if (newBang)
            Broadcast(&IMarkerNotify::OnMarkerUpdate2, newBang);
    }
}

// The snapshot holds plain pointers. Take it before touching the agent's arrays, and keep its
// markers alive until NotifyAgentChange has returned.
AgentShown CContext::Shown(uint32_t agentId) {
    return {GetAgentMarker(agentId), GetAgentBang(agentId)};
}

// Looks the agent up again, so the arrays must already be in their new state when this is called.
void CContext::NotifyAgentChange(const AgentShown& before, uint32_t agentId) {
    const AgentShown after = Shown(agentId);
    NotifyChange(before.marker, after.marker, before.bang, after.bang);
}

// ---- Queries -------------------------------------------------------------

ServerAgentEntry* CContext::FindServerAgent(uint32_t agentId, unsigned* index) {
    return MkrFindEntry(m_serverAgents, agentId, index);
}

ClientAgentEntry* CContext::FindClientAgent(uint32_t agentId, unsigned* index) {
    return MkrFindEntry(m_clientAgents, agentId, index);
}

bool CContext::HasAgentMarker(IAgent* agent, uint32_t clientType) {
    ASSERTMSG(agent, "agent");
    ASSERTMSG(clientType < MARKER_CLIENT_TYPES, "markerType < MARKER_CLIENT_TYPES");
    const ClientAgentEntry* entry = agent ? FindClientAgent(agent->GetAgentId()) : nullptr;
    if (!entry)
        return false;
    // An agent's client markers are sorted by client type, so the type is present exactly when the
    // lower bound lands on it.
    const unsigned index =
        MkrLowerBound(entry->markers, clientType, [](const CMarker* marker) { return marker->GetClientMarkerType(); });
    return index < entry->markers.Count() && entry->markers[index]->GetClientMarkerType() == clientType;
}

// Server markers win over client ones, and within each the first element counts, which is the one
// with the smallest type. The counts are checked because a removal notifies while the agent's
// entry may already be empty but not yet deleted.
IMarker* CContext::GetAgentMarker(uint32_t agentId) {
    if (const ServerAgentEntry* server = FindServerAgent(agentId); server && server->records.Count())
        return server->records[0].marker;
    if (const ClientAgentEntry* client = FindClientAgent(agentId); client && client->markers.Count())
        return client->markers[0];
    return nullptr;
}

// The order is the reverse of GetAgentMarker: client markers come first here. An agent's bang and
// its displayed marker can therefore be two different markers.
IMarker* CContext::GetAgentBang(uint32_t agentId) {
    if (const ClientAgentEntry* client = FindClientAgent(agentId)) {
        for (CMarker* marker : client->markers) {
            if (MkrCliDefHasBang(marker->GetMarkerDef()))
                return marker;
        }
    }
    if (const ServerAgentEntry* server = FindServerAgent(agentId)) {
        for (const ServerAgentRecord& record : server->records) {
            if (MkrCliDefHasBang(record.marker->GetMarkerDef()))
                return record.marker;
        }
    }
    return nullptr;
}

// Client entries first (their bang when it is a client marker), then the
// server entries (their bang when it is a server marker): every bang once.
IMarker* CContext::EnumAgentBangs(uint32_t* iterator) {
    ASSERTMSG(iterator, "iterator");
    if (!iterator)
        return nullptr;
    // The caller starts the iterator at 0. It is a position in the two arrays laid end to end, so
    // adding or removing agents between calls shifts what comes next.
    while (*iterator < m_clientAgents.Count() + m_serverAgents.Count()) {
        const uint32_t at = (*iterator)++;
        const bool client = at < m_clientAgents.Count();
        const uint32_t agentId =
            client ? m_clientAgents[at]->agentId : m_serverAgents[at - m_clientAgents.Count()]->agentId;
        IMarker* bang = GetAgentBang(agentId);
        // An agent present in both arrays is visited twice and gets the same bang both times. If
        // that bang is a client marker, the visit through the client entry returns it and the
        // visit through the server entry skips it; for a server bang it is the other way round.
        if (bang && (bang->GetClientMarkerType() != MARKER_CLIENT_TYPES) == client)
            return bang;
    }
    return nullptr;
}

// One running index over the agents' displayed markers, the server
// position markers, the client position markers and the sub-region markers.
IMarker* CContext::EnumMarkers(uint32_t* iterator) {
    ASSERTMSG(iterator, "iterator");
    if (!iterator)
        return nullptr;
    for (;;) {
        // Each array's count is taken off until the index falls inside one. With 2 server agents,
        // 1 client agent and 3 server positions, index 4 becomes 2, then 1, which is the second
        // server position marker.
        uint32_t at = (*iterator)++;
        if (at < m_serverAgents.Count())
            return m_serverAgents[at]->records[0].marker;
        at -= m_serverAgents.Count();
        if (at < m_clientAgents.Count()) {
            // A client agent's first marker is returned only if it is the one displayed. When the
            // agent also has a server marker, that was returned already, so the loop moves on to
            // the next index.
            CMarker* first = m_clientAgents[at]->markers[0];
            if (GetAgentMarker(m_clientAgents[at]->agentId) == first)
                return first;
            continue;
        }
        at -= m_clientAgents.Count();
        if (at < m_serverPositions.Count())
            return m_serverPositions[at].marker;
        at -= m_serverPositions.Count();
        if (at < m_clientPositions.Count())
            return m_clientPositions[at];
        at -= m_clientPositions.Count();
        if (at < m_subRegions.Count())
            return m_subRegions[at];
        // Undoes the increment, so an exhausted iterator stays at the end and further calls keep
        // returning null.
        --*iterator;
        return nullptr;
    }
}

// Found markers are appended and earlier contents of the array stay. Of an agent's server markers
// only the displayed one is looked at, so an event marker behind another record is not collected.
void CContext::CollectEventMarkers(uint32_t eventId, TFArray<IMarker*>* markers) {
    ASSERTMSG(markers, "markerArray");
    if (!markers)
        return;
    for (const ServerPositionMarker& position : m_serverPositions) {
        if (position.marker->GetEventId() == eventId)
            markers->Add(position.marker);
    }
    for (const ServerAgentEntry* entry : m_serverAgents) {
        if (entry->records[0].marker->GetEventId() == eventId)
            markers->Add(entry->records[0].marker);
    }
}

IMarker* CContext::FindSubRegionMarker(uint32_t subRegionId) {
    ASSERTMSG(subRegionId, "subRegionId");
    // The positions are sorted by marker id, so when several markers share a sub-region the one
    // with the lowest id is returned.
    for (const ServerPositionMarker& position : m_serverPositions) {
        if (position.marker->GetSubRegionId() == subRegionId)
            return position.marker;
    }
    return nullptr;
}

// Appends to the caller's array without emptying it, in order of marker id.
void CContext::CollectSubRegionMarkers(uint32_t contentId, TFArray<IMarker*>* markers) {
    ASSERTMSG(markers, "markerArray");
    if (!markers)
        return;
    for (const ServerPositionMarker& position : m_serverPositions) {
        if (position.marker->IsSubRegionMarker() && position.marker->GetContentId() == contentId)
            markers->Add(position.marker);
    }
}

// ---- Movement ------------------------------------------------------------

void CContext::Advance(float elapsed) {
    // An agent's server markers are all advanced, including those behind the displayed one.
    // Markers in m_clientAgents take no part in this pass.
    for (const ServerAgentEntry* entry : m_serverAgents) {
        for (const ServerAgentRecord& record : entry->records)
            record.marker->Advance(elapsed);
    }
    for (const ServerPositionMarker& position : m_serverPositions)
        position.marker->Advance(elapsed);
    for (CMarker* marker : m_clientPositions)
        marker->Advance(elapsed);
    for (CMarker* marker : m_subRegions)
        marker->Advance(elapsed);
}

// ---- Client markers ------------------------------------------------------

void CContext::AddAgentMarker(IAgent* agent, uint32_t clientType, uint32_t flag) {
    ASSERTMSG(agent, "agent");
    ASSERTMSG(clientType < MARKER_CLIENT_TYPES, "markerType < MARKER_CLIENT_TYPES");
    if (!agent)
        return;
    const IMarkerDef* markerDef = m_markerDefs.FindByName(MkrCliStandardMarkerName(clientType));
    ASSERTMSG(markerDef, "markerDef");
    if (!markerDef)
        return;
    const uint32_t agentId = agent->GetAgentId();
    // The lookup also yields the insertion place for a new entry. It stays valid down to the
    // Insert because nothing in between changes m_clientAgents.
    unsigned entryIndex = 0;
    ClientAgentEntry* entry = FindClientAgent(agentId, &entryIndex);
    const unsigned index = entry ? MkrLowerBound(entry->markers, clientType,
                                                 [](const CMarker* marker) { return marker->GetClientMarkerType(); })
                                 : 0;
    // An agent holds at most one client marker of each client type; a second one is reported and
    // dropped.
    const bool taken = entry && index < entry->markers.Count() &&
                       entry->markers[index]->GetClientMarkerType() == clientType;
    ASSERTMSG(!taken, "!index || markerArray[index - 1]->GetClientMarkerType() != markerType");
    if (taken)
        return;
    MarkerInit init;
    init.markerDef = markerDef;
    init.agentId = agentId;
    init.position = agent->GetPosition();
    init.flags = flag ? uint32_t(MARKER_FLAG_HIDDEN) : 0u;
    init.floor = MkrCliFloorAt(init.position);
    init.clientType = clientType;
    // Taken before the entry or the marker exists, so that the comparison at the end sees the
    // agent as listeners last knew it.
    const AgentShown before = Shown(agentId);
    if (!entry) {
        entry = new ClientAgentEntry{agentId, TFArray<CMarker*>(MEM_ARENA_DEFAULT)};
        entry->markers.SetGrowSize(AGENT_MARKER_GROW);
        m_clientAgents.Insert(entryIndex, entry);
    }
    // Inserting at the lower bound keeps the markers sorted by client type. A marker with the
    // smallest type lands at index 0 and becomes the agent's first choice for display.
    entry->markers.Insert(index, new CMarker(init));
    NotifyAgentChange(before, agentId);
}

// Keeps the rule that a stored client entry has at least one marker, since EnumMarkers reads
// element 0 without checking the count. The entry is looked up again by id because listeners have
// run since the caller found it.
void CContext::DeleteClientAgentIfEmpty(uint32_t agentId) {
    unsigned index = 0;
    ClientAgentEntry* entry = FindClientAgent(agentId, &index);
    if (!entry || entry->markers.Count())
        return;
    m_clientAgents.Delete(index);
    delete entry;
}

void CContext::RemoveAgentMarker(IAgent* agent, uint32_t clientType) {
    ASSERTMSG(agent, "agent");
    ASSERTMSG(clientType < MARKER_CLIENT_TYPES, "markerType < MARKER_CLIENT_TYPES");
    ClientAgentEntry* entry = agent ? FindClientAgent(agent->GetAgentId()) : nullptr;
    ASSERTMSG(entry, "markerData");
    if (!entry)
        return;
    const unsigned index =
        MkrLowerBound(entry->markers, clientType, [](const CMarker* marker) { return marker->GetClientMarkerType(); });
    ASSERTMSG(index != entry->markers.Count(), "index != markerArray.Count()");
    const bool found = index < entry->markers.Count() && entry->markers[index]->GetClientMarkerType() == clientType;
    ASSERTMSG(found, "markerArray[index]->GetClientMarkerType() == markerType");
    if (!found)
        return;
    // The id is copied because the entry may be deleted before this method ends.
    const uint32_t agentId = entry->agentId;
    const AgentShown before = Shown(agentId);
    CMarker* marker = entry->markers[index];
    entry->markers.Delete(index);
    // Runs while the marker is out of the array but not yet deleted: the second snapshot no longer
    // finds it, and listeners can still read it.
    NotifyAgentChange(before, agentId);
    DeleteClientAgentIfEmpty(agentId);
    delete marker;
}

// Listeners hear of the agent's displayed marker and bang only, as for
// every other agent change.
void CContext::RemoveAgentMarkers(IAgent* agent) {
    ASSERTMSG(agent, "agent");
    unsigned index = 0;
    ClientAgentEntry* entry = agent ? FindClientAgent(agent->GetAgentId(), &index) : nullptr;
    if (!entry)
        return;
    const AgentShown before = Shown(entry->agentId);
    // Taking the whole entry out first leaves only server markers in the second snapshot. The
    // entry and its markers stay alive until listeners have been told.
    m_clientAgents.Delete(index);
    NotifyAgentChange(before, entry->agentId);
    for (CMarker* marker : entry->markers)
        delete marker;
    delete entry;
}

// Shared by the methods that create client position markers. Invalid arguments give null and
// announce nothing; otherwise the marker belongs to the context and the returned pointer is only a
// reference to it.
CMarker* CContext::CreateClientMarker(const Vec3& position, const IMarkerDef* markerDef, uint32_t coordType,
                                      uint32_t markerType, uint32_t clientType, uint32_t value) {
    ASSERTMSG(markerDef, "markerDef");
    ASSERTMSG(coordType < MarkerCommon::MARKER_COORD_TYPES, "coordType < MarkerCommon::MARKER_COORD_TYPES");
    ASSERTMSG(markerType < MarkerCommon::MARKER_TYPES, "markerType < MarkerCommon::MARKER_TYPES");
    ASSERTMSG(clientType < MARKER_CLIENT_TYPES, "clientType < MARKER_CLIENT_TYPES");
    if (!markerDef || coordType >= MarkerCommon::MARKER_COORD_TYPES || markerType >= MarkerCommon::MARKER_TYPES ||
        clientType >= MARKER_CLIENT_TYPES)
        return nullptr;
    // Needed for the floor lookup only, which works in map coordinates. The marker itself keeps
    // the position in the coordinates the caller gave, together with their type.
    const Vec3 world = coordType == MarkerCommon::MARKER_COORD_WORLD ? position : MkrCliContinentToMap(position);
    MarkerInit init;
    init.markerDef = markerDef;
    init.markerType = markerType;
    init.coordType = coordType;
    init.position = position;
    init.contentId = value;
    init.floor = MkrCliFloorAt(world);
    init.clientType = clientType;
    CMarker* marker = new CMarker(init);
    AddClientPositionMarker(marker);
    return marker;
}

void CContext::AddClientPositionMarker(CMarker* marker) {
    // The array is ordered by pointer value, so the order in which EnumMarkers returns these
    // markers says nothing about their age.
    const auto at = std::lower_bound(m_clientPositions.begin(), m_clientPositions.end(), marker);
    m_clientPositions.Insert(unsigned(at - m_clientPositions.begin()), marker);
    NotifyChange(nullptr, marker);
}

IMarker* CContext::CreateMarker(const Vec3& position, const IMarkerDef* markerDef, uint32_t coordType,
                                uint32_t markerType) {
    return CreateClientMarker(position, markerDef, coordType, markerType, MARKER_CLIENT_GENERIC, 0);
}

IMarker* CContext::CreateStandardMarker(const Vec3& position, uint32_t kind) {
    const char16_t* name = MkrCliStandardMarkerName(kind);
    if (!name)
        return nullptr;
    // The kinds from waypoint through squad rally take a continent position, the others a world
    // position, and the caller must pass the matching one. The range test relies on these kinds
    // being adjacent in the enumeration.
    const bool continent = kind >= MARKER_CLIENT_WAYPOINT && kind <= MARKER_CLIENT_SQUAD_RALLY;
    return CreateClientMarker(position, m_markerDefs.FindByName(name),
                              continent ? MarkerCommon::MARKER_COORD_CONTINENT : MarkerCommon::MARKER_COORD_WORLD,
                              continent ? MarkerCommon::MARKER_TYPE_0 : MarkerCommon::MARKER_TYPE_CLIENT, kind, 0);
}

IMarker* CContext::CreateQuestMarker(const Vec3& position, const IMarkerDef* markerDef,
                                     const Content::IQuestDef* questDef) {
    ASSERTMSG(questDef, "questDef");
    if (!questDef)
        return nullptr;
    // The quest's data id is passed as the value and ends up as the marker's content id.
    return CreateClientMarker(position, markerDef, MarkerCommon::MARKER_COORD_WORLD, MarkerCommon::MARKER_TYPE_QUEST,
                              MARKER_CLIENT_GENERIC, questDef->GetDataId());
}

// A marker is read only once it is found among the context's own: a caller
// may still hold one that Disconnect dropped.
void CContext::RemoveMarker(IMarker* marker) {
    // Only pointer values are compared, so a stale pointer is not read. A pointer that is null or
    // unknown ends without a report; one that belongs to a server marker is reported, and that
    // marker is left alone.
    CMarker** at = std::find(m_clientPositions.begin(), m_clientPositions.end(), marker);
    if (at == m_clientPositions.end()) {
        ASSERTMSG(!marker || !HoldsServerMarker(marker), "marker->GetClientMarkerType() != MARKER_CLIENT_TYPES");
        return;
    }
    // Copied out because deleting the element invalidates the place the iterator refers to.
    CMarker* held = *at;
    m_clientPositions.Delete(unsigned(at - m_clientPositions.begin()));
    NotifyChange(held, nullptr);
    delete held;
}

// Handle 0 stands for no marker, so a failed creation passes through as 0. The counter is raised
// before use, which gives each stored marker a new handle.
uint32_t CContext::HoldByHandle(IMarker* marker) {
    if (!marker)
        return 0;
    m_pointMarkers.Add({++m_lastPointHandle, marker});
    return m_lastPointHandle;
}

uint32_t CContext::AddPointMarker(const Vec3& point, uint32_t markerType) {
    return HoldByHandle(CreateStandardMarker(point, markerType));
}

uint32_t CContext::AddQuestMarker(const Vec3& point, const char16_t* markerDefName,
                                  const Content::IQuestDef* questDef) {
    return HoldByHandle(CreateQuestMarker(point, m_markerDefs.FindByName(markerDefName), questDef));
}

// Returns the array's count when the handle is unknown, so callers must compare the result with
// the count before indexing.
unsigned CContext::FindPointMarker(uint32_t handle) const {
    const auto at = std::find_if(m_pointMarkers.begin(), m_pointMarkers.end(),
                                 [handle](const PointMarkerHandle& held) { return held.handle == handle; });
    return unsigned(at - m_pointMarkers.begin());
}

IMarker* CContext::GetPointMarker(uint32_t handle) {
    const unsigned index = FindPointMarker(handle);
    return index < m_pointMarkers.Count() ? m_pointMarkers[index].marker : nullptr;
}

void CContext::RemovePointMarker(uint32_t handle) {
    const unsigned index = FindPointMarker(handle);
    if (index >= m_pointMarkers.Count())
        return;
    IMarker* marker = m_pointMarkers[index].marker;
    // The handle goes first, so a listener that asks for it while the removal is being announced
    // gets null. Unknown handles, 0 among them, are ignored.
    m_pointMarkers.Delete(index);
    RemoveMarker(marker);
}

// ---- Server markers ------------------------------------------------------

void CContext::AddServerAgentMarker(const ServerAgentMarkerInit& init) {
    const uint32_t agentId = init.marker.agentId;
    unsigned entryIndex = 0;
    ServerAgentEntry* entry = FindServerAgent(agentId, &entryIndex);
    const AgentShown before = Shown(agentId);
    if (!entry) {
        entry = new ServerAgentEntry{agentId, TFArray<ServerAgentRecord>(MEM_ARENA_DEFAULT)};
        entry->records.SetGrowSize(AGENT_MARKER_GROW);
        m_serverAgents.Insert(entryIndex, entry);
    }
    const uint32_t markerType = init.marker.markerType;
    // Records are sorted by marker type and not by marker id. With types 2 and 5 present, another
    // 5 goes to index 1, ahead of the older 5, and another 2 goes to index 0 and becomes the
    // agent's displayed server marker.
    const unsigned index =
        MkrLowerBound(entry->records, markerType, [](const ServerAgentRecord& record) { return record.markerType; });
    CMarker* marker = new CMarker(init.marker);
    entry->records.Insert(index, {marker, init.markerId, markerType});
    // The colour is set before the notification so that listeners reading it in their callback see
    // the final value.
    marker->SetColor(init.color);
    NotifyAgentChange(before, agentId);
}

void CContext::AddServerPositionMarker(uint32_t markerId, const MarkerInit& init, const uint8_t color[4]) {
    CMarker* marker = new CMarker(init);
    // Sorted by marker id, the order that SortedFind and SortedRemove depend on in the methods
    // below.
    const unsigned index =
        MkrLowerBound(m_serverPositions, markerId, [](const ServerPositionMarker& position) { return position.markerId; });
    m_serverPositions.Insert(index, {markerId, marker});
    marker->SetColor(color);
    NotifyChange(nullptr, marker);
}

// Keeps the rule that a stored server entry has at least one record: EnumMarkers and
// CollectEventMarkers read element 0 unchecked.
void CContext::DeleteServerAgentIfEmpty(uint32_t agentId) {
    unsigned index = 0;
    ServerAgentEntry* entry = FindServerAgent(agentId, &index);
    if (!entry || entry->records.Count())
        return;
    m_serverAgents.Delete(index);
    delete entry;
}

bool CContext::RemoveServerMarker(uint32_t agentId, uint32_t markerId) {
    // Agent id 0 means a position marker; any other id selects among that agent's records. A
    // marker that is not found is reported and gives false.
    if (!agentId) {
        ServerPositionMarker* position = m_serverPositions.SortedFind(markerId);
        ASSERTMSG(position, "markerData");
        if (!position)
            return false;
        // The pointer is saved first because position refers into the array that SortedRemove
        // changes.
        CMarker* marker = position->marker;
        const bool deleted = m_serverPositions.SortedRemove(markerId);
        ASSERTMSG(deleted, "deleted");
        NotifyChange(marker, nullptr);
        delete marker;
        return true;
    }
    ServerAgentEntry* entry = FindServerAgent(agentId);
    ASSERTMSG(entry, "agentMarkerData");
    if (!entry)
        return false;
    ServerAgentRecord* records = entry->records.begin();
    // A linear search, since the records are ordered by type and the marker id says nothing about
    // where one stands.
    const auto at = std::find_if(records, entry->records.end(),
                                 [markerId](const ServerAgentRecord& record) { return record.markerId == markerId; });
    ASSERTMSG(at != entry->records.end(), "Unable to find marker to delete");
    if (at == entry->records.end())
        return false;
    // From here the order matters: snapshot, take the record out, notify, and only then delete the
    // marker and an entry left empty.
    const AgentShown before = Shown(agentId);
    CMarker* marker = at->marker;
    entry->records.Delete(unsigned(at - records));
    NotifyAgentChange(before, agentId);
    delete marker;
    DeleteServerAgentIfEmpty(agentId);
    return true;
}

// An agent's marker always snaps: it follows its agent.
bool CContext::MoveServerMarker(uint32_t markerId, uint32_t agentId, const Vec3& position, bool snap) {
    // As in RemoveServerMarker, agent id 0 selects the position markers. The move itself is not
    // announced to listeners here.
    if (!agentId) {
        ServerPositionMarker* found = m_serverPositions.SortedFind(markerId);
        ASSERTMSG(found, "markerData");
        if (!found)
            return false;
        found->marker->SetTarget(position, snap);
        return true;
    }
    ServerAgentEntry* entry = FindServerAgent(agentId);
    ASSERTMSG(entry, "agentMarkerData");
    if (!entry)
        return false;
    const auto at = std::find_if(entry->records.begin(), entry->records.end(),
                                 [markerId](const ServerAgentRecord& record) { return record.markerId == markerId; });
    ASSERTMSG(at != entry->records.end(), "iter != term");
    if (at == entry->records.end())
        return false;
    at->marker->SetTarget(position, true);
    return true;
}

// Compares addresses without reading the marker, which lets RemoveMarker ask about a pointer that
// may be stale.
bool CContext::HoldsServerMarker(const IMarker* marker) const {
    for (const ServerPositionMarker& position : m_serverPositions) {
        if (position.marker == marker)
            return true;
    }
    for (const ServerAgentEntry* entry : m_serverAgents) {
        for (const ServerAgentRecord& record : entry->records) {
            if (record.marker == marker)
                return true;
        }
    }
    return false;
}

// For callers that have no agent id: position markers are tried first through their sort order,
// then every agent's records one by one. An unknown id gives null without a report.
CMarker* CContext::FindServerMarker(uint32_t markerId) {
    if (ServerPositionMarker* position = m_serverPositions.SortedFind(markerId))
        return position->marker;
    for (const ServerAgentEntry* entry : m_serverAgents) {
        for (const ServerAgentRecord& record : entry->records) {
            if (record.markerId == markerId)
                return record.marker;
        }
    }
    return nullptr;
}

// Listeners get the marker with its new floor already set and the former floor as an argument. The
// call goes out even when the two are equal.
void CContext::SetServerMarkerFloor(CMarker* marker, int32_t floor) {
    const int32_t previous = marker->GetFloor();
    marker->SetFloor(floor);
    Broadcast(&IMarkerNotify::OnMarkerFloorChanged, static_cast<IMarker*>(marker), previous);
}

// ---- The character client ------------------------------------------------

void CContext::FollowCharacter(CharClient::CCharacter* character) {
    // Leaves the former character before joining the new one, so the context listens to one
    // character at a time. Null just stops listening.
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = character;
    if (m_character)
        m_character->AddNotify(this);
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // The callback's argument is not used; the character client is asked for the current character
    // instead.
    FollowCharacter(m_charClient->GetControlledCharacter());
}

void CContext::OnCharacterDestroyed(CharClient::CCharacter* character) {
    // Lets go of the character while it can still be called, so that a later change does not reach
    // through a dead pointer.
    if (character == m_character)
        FollowCharacter(nullptr);
}

// The character's colour decides how markers look: every listener sees
// every marker go and come again.
void CContext::OnColorValueChanged(CharClient::CCharacter*) {
    uint32_t iterator = 0;
    while (IMarker* marker = EnumMarkers(&iterator)) {
        // Two calls are needed because NotifyChange does nothing when old and new are the same
        // marker. Neither call changes the arrays, so the iterator keeps its place.
        NotifyChange(marker, nullptr);
        NotifyChange(nullptr, marker);
    }
}

CContext* MkrCliContextOwn() {
    PropContext* props = GetContextSafe();
    // Creates the context on first use in the current prop context. The slot is filled only after
    // the constructor returns, so code the constructor runs must not call this function, or it
    // would create a second context.
    if (!props->slots[PROP_SLOT_MARKER_CLIENT])
        PropSetSlot(PROP_SLOT_MARKER_CLIENT, MkrContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_MARKER_CLIENT]);
}

// ---- Free functions ------------------------------------------------------

const char16_t* MkrCliStandardMarkerName(uint32_t kind) {
    // The generic type has no standard definition; it and anything above are reported and give
    // null, which also keeps the index inside the table.
    if (kind >= MARKER_CLIENT_GENERIC) {
        ASSERTMSG(false, "No valid case for switch variable 'marker'");
        return nullptr;
    }
    return s_mkrStandardNames[kind];
}

bool MkrCliDefHasBang(const IMarkerDef* markerDef) {
    const char16_t* bang = markerDef ? markerDef->GetFileBang() : nullptr;
    // A null picture name and an empty one both mean that there is no bang.
    return bang && *bang;
}

bool MkrCliDefHasNamePlate(const IMarkerDef* markerDef) {
    return markerDef && markerDef->GetNamePlateRef();
}

uint32_t MkrCliColorWord(const IMarker* marker) {
    uint8_t color[4];
    marker->GetColor(color);
    // Byte 0 is the lowest: bytes 0x11, 0x22, 0x33, 0x44 give 0x44332211. The casts widen each
    // byte to unsigned before shifting, so a high last byte does not reach a sign bit.
    return uint32_t(color[0]) | uint32_t(color[1]) << 8 | uint32_t(color[2]) << 16 | uint32_t(color[3]) << 24;
}

Vec3 MkrCliPositionOf(const IMarker* marker) {
    Vec3 position;
    marker->GetPosition(&position);
    return position;
}

const IMarkerDef* MkrCliFindMarkerDef(uint32_t uid) {
    // Goes to the thread's own context, so a context set through MkrCliContextSet does not affect
    // definition lookups.
    return MkrCliContextOwn()->MarkerDefs().FindByUid(uid);
}

const IMarkerDef* MkrCliFindMarkerDefByName(const char16_t* fullName) {
    return MkrCliContextOwn()->MarkerDefs().FindByName(fullName);
}

}  // namespace MarkerClient

MarkerClient::IContext* MkrCliContextGet() {
    // While a test context is set, the thread's own context is neither consulted nor created by
    // this call.
    return MarkerClient::s_mkrTestContext ? MarkerClient::s_mkrTestContext : MarkerClient::MkrCliContextOwn();
}

CharClient::IPointMarkers* MkrCliPointMarkers() {
    return MarkerClient::MkrCliContextOwn();
}

void MkrCliContextSet(MarkerClient::IContext* context) {
    // Takes no ownership: the caller keeps the context alive while it is set and passes null to
    // return to the thread's own.
    MarkerClient::s_mkrTestContext = context;
}
