/*
 * Feeds the world-map model from the client's other contexts: characters, gadgets, markers,
 * events, points of interest, sectors, the instance, the party and map content. Fill copies the
 * present state into the model, Subscribe registers for changes, and the On... handlers then add
 * or remove single objects or rebuild one object type. The model holds the only list of what is
 * shown, so the add methods search it for duplicates and removals go through RemoveWhere or the
 * model's own calls. The bits in m_flags record which registrations are live, which makes
 * Subscribe and Unsubscribe repeatable.
 */
#include "Game/WorldMapModel/WmmFeeds.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/WorldMapModel/WmmAgent.h"
#include "Game/WorldMapModel/WmmBoundary.h"
#include "Game/WorldMapModel/WmmFeedsRules.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmMarker.h"
#include "Game/WorldMapModel/WmmMsg.h"
#include "Game/WorldMapModel/WmmNode.h"
#include "Game/WorldMapModel/WmmParty.h"
#include "Game/WorldMapModel/WmmPing.h"
#include "Game/WorldMapModel/WmmShrine.h"
#include "Game/WorldMapModel/WmmStroke.h"

namespace WorldMapModel {
namespace {

// Every floor, region and map of the current continent, in index order:
// visit(floor id, layout map).
// The current continent; none, without a report, when content has no map
// layout at all (a world the map does not show).
const Content::IMapLayoutContinent* WmmFeedsContinent() {
    // The layout test has to come first: content without a layout is a normal case here and must
    // give null without asking for a continent.
    return MlConstHasLayout() ? MlConstGetCurrentContinent() : nullptr;
}

// Calls visit(floor id, layout map) for the maps of the current continent, floor by floor. A map
// laid out on floors 1 and 2 is visited twice, once with each floor id, which is how labels
// collect their floors. Null entries are reported and skipped, so visit may use its map pointer
// unchecked.
template <class Visit>
void WmmFeedsForEachMap(const Visit& visit) {
    const Content::IMapLayoutContinent* continent = WmmFeedsContinent();
    // Reports only when a layout exists but gives no current continent; a world without any layout
    // just ends the walk.
    ASSERTMSG(continent || !MlConstHasLayout(), "continentLayout");
    if (!continent)
        return;
    for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        ASSERTMSG(floor, "continentFloor != NULL");
        if (!floor)
            continue;
        for (uint32_t r = 0; r < floor->GetRegionCount(); ++r) {
            const Content::IMapLayoutRegion* region = floor->GetRegion(r);
            ASSERTMSG(region, "regionLayout != NULL");
            if (!region)
                continue;
            for (uint32_t m = 0; m < region->GetMapCount(); ++m) {
                const Content::IMapLayoutMap* map = region->GetMap(m);
                ASSERTMSG(map, "mapLayout != NULL");
                if (map)
                    visit(floor->GetFloor(), map);
            }
        }
    }
}

// A null definition counts as not revealed, so callers need no test of their own.
bool WmmFeedsIsRevealed(const Content::IPointOfInterestDef* poiDef) {
    return poiDef && PoiCliContextGet()->IsPointOfInterestRevealed(poiDef);
}

// Sectors are looked up by the data id of their definition. A null sector, or one without a
// definition, counts as not revealed.
bool WmmFeedsIsSectorRevealed(const Content::IMapLayoutSector* sector) {
    const Content::ISectorDef* sectorDef = sector ? sector->GetName() : nullptr;
    return sectorDef && SctCliContextGet()->IsSectorRevealed(sectorDef->GetDataId());
}

// Stops at the first revealed sector; a map without sectors gives false. The answer goes into the
// constructor of a new map label.
bool WmmFeedsMapHasRevealedSector(const Content::IMapLayoutMap* map) {
    for (uint32_t s = 0; s < map->GetSectorCount(); ++s) {
        if (WmmFeedsIsSectorRevealed(map->GetSector(s)))
            return true;
    }
    return false;
}

// An unchecked downcast: the object must come from the model's label list, where this class puts
// only CWorldMapLabel objects.
CWorldMapLabel* WmmFeedsLabelOf(IWorldMapModel* object) { return static_cast<CWorldMapLabel*>(object); }

}  // namespace

// Only the crafting manager registration is released here. The registrations tracked by the flag
// bits are released by Unsubscribe, which therefore has to run before the object goes away.
CWmmFeeds::~CWmmFeeds() { DropCraftingMgr(); }

// ----------------------------------------------------------------- start

void CWmmFeeds::Fill() {
    // Registers nothing and clears only the old boundary. It expects a model without characters,
    // nodes or markers, since adding one of those a second time trips an assertion.
    CharClient::CContext* characters = CharClientContext();
    uint32_t index = 0;
    while (CharClient::CCharacter* character = characters->GetNextCharacter(&index)) {
        if (WmmFeedsIsCharacterShown(character))
            AddCharacter(character);
    }
    // The index is the enumerators' cursor, so it must go back to 0 before each new walk;
    // otherwise the next one would start where the last one ended.
    index = 0;
    while (GadgetClient::IGadget* gadget = GdCliContextGet()->GetNextGadget(&index)) {
        if (WmmFeedsIsResourceNode(gadget))
            AddResourceNode(gadget);
    }
    // Markers need no filter here because TryMarker applies it itself, unlike AddCharacter and
    // AddResourceNode, which rely on the caller's test.
    index = 0;
    while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&index))
        TryMarker(marker);
    RebuildBoundary();
    CreateLabels();
    BuildResShrines();
    AddParty(PlCliContextGet()->GetPartyChannel());
}

void CWmmFeeds::Subscribe() {
    // Runs a registration only while its bit is clear and sets the bit afterwards, so a second
    // Subscribe does not register twice with the same context.
    const auto once = [this](uint32_t bit, const auto& subscribe) {
        if (m_flags & bit)
            return;
        subscribe();
        m_flags |= bit;
    };
    once(BIT_EVENT_REGISTERED, [this] { EvtCliContextGet()->AddNotify(this); });
    once(BIT_GADGET_REGISTERED, [this] { GdCliContextGet()->AddNotify(this); });
    once(BIT_POI_REGISTERED, [this] { PoiCliContextGet()->AddNotify(this); });
    once(BIT_INSTANCE_REGISTERED, [this] { InsCliContextGet()->AddNotify(this); });
    // Two registrations share this one bit, so both must be made and dropped together.
    once(BIT_PORTAL_REGISTERED, [this] {
        PlCliContextGet()->AddNotify(this);
        PlCliContextGet()->AddPartyNotify(this);
    });
    once(BIT_SECTOR_REGISTERED, [this] { SctCliContextGet()->AddNotify(this); });
    once(BIT_MARKER_REGISTERED, [this] { MkrCliContextGet()->AddNotify(this); });
    once(BIT_PVP_REGISTERED, [this] { PvpCliContextGet()->AddNotify(this); });
    once(BIT_CHARACTER_REGISTERED, [this] {
        CharClientContext()->AddNotify(static_cast<CharClient::IContextNotify*>(this));
        // A manager may already be held if the controlled character changed earlier. Taking it
        // again would add this listener to it twice.
        if (!m_craftingMgr)
            TakeCraftingMgr();
    });
    // Outside the once helper because it depends on a running match: without one it does nothing,
    // and OnMatchInitialized tries again later.
    WatchCharacters();
}

void CWmmFeeds::Unsubscribe() {
    // The mirror of the helper in Subscribe. A bit that OnEventContextCleared or
    // OnMarkerContextDestroyed has already cleared is skipped, so no second removal reaches that
    // context.
    const auto drop = [this](uint32_t bit, const auto& unsubscribe) {
        if (!(m_flags & bit))
            return;
        unsubscribe();
        m_flags &= ~bit;
    };
    drop(BIT_EVENT_REGISTERED, [this] { EvtCliContextGet()->RemoveNotify(this); });
    drop(BIT_GADGET_REGISTERED, [this] { GdCliContextGet()->RemoveNotify(this); });
    drop(BIT_MARKER_REGISTERED, [this] { MkrCliContextGet()->RemoveNotify(this); });
    drop(BIT_INSTANCE_REGISTERED, [this] { InsCliContextGet()->RemoveNotify(this); });
    drop(BIT_PORTAL_REGISTERED, [this] {
        PlCliContextGet()->RemoveNotify(this);
        PlCliContextGet()->RemovePartyNotify(this);
    });
    drop(BIT_POI_REGISTERED, [this] { PoiCliContextGet()->RemoveNotify(this); });
    drop(BIT_SECTOR_REGISTERED, [this] { SctCliContextGet()->RemoveNotify(this); });
    drop(BIT_CHARACTER_REGISTERED,
         [this] { CharClientContext()->RemoveNotify(static_cast<CharClient::IContextNotify*>(this)); });
    drop(BIT_PVP_REGISTERED, [this] { PvpCliContextGet()->RemoveNotify(this); });
    // The players and the crafting manager hold this listener separately from the character
    // context, so dropping the context bit does not cover them.
    UnwatchCharacters();
    DropCraftingMgr();
}

// Goes from the agent to its character and asks the same rule that Fill and OnCharacterAdded use,
// so the answers agree.
bool CWmmFeeds::IsAgentShown(IAgent* agent) {
    return WmmFeedsIsCharacterShown(CharClientContext()->GetCharacterByAgent(agent));
}

IWorldMapModel* CWmmFeeds::CreatePing(Vec2 position, uint32_t coordType, int32_t floor) {
    // Valid coordinate types run from 0 to WORLD_MAP_COORD_COUNT - 1; from the count upwards the
    // caller gets null and must be ready for it.
    if (coordType >= WORLD_MAP_COORD_COUNT)
        return nullptr;
    return new CWorldMapPing(position, coordType, floor);
}

IWorldMapStroke* CWmmFeeds::CreateStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t floor) {
    return new CWorldMapStroke(playerId, strokeId, serial, floor);
}

// ------------------------------------------------------------ characters

void CWmmFeeds::AddCharacter(CharClient::CCharacter* character) {
    // The caller has already decided that the character is shown. A character without an agent, or
    // with an agent of another type, is reported and not added.
    IAgent* agent = character ? character->GetAgent() : nullptr;
    ASSERTMSG(agent, "agent");
    if (!agent)
        return;
    ASSERTMSG(agent->GetType() == AGENT_TYPE_CHAR, "agent->GetType() == AGENT_TYPE_CHAR");
    ASSERTMSG(!m_model->FindAgentObject(agent), "wmAgent->GetAgent() != agent");
    if (agent->GetType() == AGENT_TYPE_CHAR)
        m_model->AddAgentObject(agent);
}

// Registers with the players present once per match watch. The flag stays clear while no match
// runs, so a later call can still do the work; players who arrive afterwards are registered by
// OnCharacterAdded.
void CWmmFeeds::WatchCharacters() {
    if ((m_flags & BIT_CHARACTERS_WATCHED) || !WmmFeedsIsMatchRunning())
        return;
    uint32_t index = 0;
    while (CharClient::CCharacter* character = CharClientContext()->GetNextCharacter(&index)) {
        if (character->IsPlayer())
            character->AddNotify(this);
    }
    m_flags |= BIT_CHARACTERS_WATCHED;
}

// Does not ask whether the match still runs, only whether the watch was set up. HasNotify skips
// players that do not hold this listener, and clearing the bit lets WatchCharacters start afresh.
void CWmmFeeds::UnwatchCharacters() {
    if (!(m_flags & BIT_CHARACTERS_WATCHED))
        return;
    uint32_t index = 0;
    while (CharClient::CCharacter* character = CharClientContext()->GetNextCharacter(&index)) {
        if (character->IsPlayer() && character->HasNotify(this))
            character->RemoveNotify(this);
    }
    m_flags &= ~BIT_CHARACTERS_WATCHED;
}

void CWmmFeeds::TakeCraftingMgr() {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    // Both a controlled player and a controlled character are needed; if either is missing the
    // pointer becomes null and no listener is added. An earlier manager must be dropped first, or
    // its registration would be lost with the overwritten pointer.
    m_craftingMgr = player && CharClientContext()->GetControlledCharacter() ? player->GetCraftingMgr() : nullptr;
    if (m_craftingMgr)
        m_craftingMgr->AddNotify(this);
    // The labels are recoloured even when no manager was found, because the controlled character
    // may have changed and with it the level the colours are based on.
    uint32_t cursor = 0;
    while (IWorldMapLabel* label = m_model->EnumLabels(&cursor))
        static_cast<CWorldMapLabel*>(label)->ApplyLevelColor();
}

// May be called repeatedly: the pointer is nulled, so the destructor, Unsubscribe and the handlers
// can each call it without removing the listener twice.
void CWmmFeeds::DropCraftingMgr() {
    if (m_craftingMgr)
        m_craftingMgr->RemoveNotify(this);
    m_craftingMgr = nullptr;
}

void CWmmFeeds::OnCharacterAdded(CharClient::CCharacter* character) {
    if (WmmFeedsIsCharacterShown(character))
        AddCharacter(character);
    // HasNotify keeps a player that WatchCharacters has already reached from being registered a
    // second time.
    if (WmmFeedsIsMatchRunning() && character->IsPlayer() && !character->HasNotify(this))
        character->AddNotify(this);
}

void CWmmFeeds::OnCharacterRemoved(CharClient::CCharacter* character) {
    // Done without asking whether the character is shown, since its state may have changed since
    // it was added.
    m_model->RemoveAgentObject(character->GetAgent());
    if (WmmFeedsIsMatchRunning() && character->IsPlayer() && character->HasNotify(this))
        character->RemoveNotify(this);
}

void CWmmFeeds::OnControlledCharacterChanged(CharClient::CCharacter*) {
    // The order matters: the old manager must lose this listener before TakeCraftingMgr overwrites
    // the pointer to it.
    DropCraftingMgr();
    TakeCraftingMgr();
}

void CWmmFeeds::OnMapPings(const CharClient::MapPoint* points, uint32_t count, uint32_t value, uint32_t single) {
    WmmMsgOnMapPings(m_model, points, count, value, single);
}

void CWmmFeeds::OnMapStroke(uint32_t agentId, uint32_t strokeIndex, const CharClient::MapPoint* points,
                            uint32_t count, uint32_t value) {
    WmmMsgOnMapStroke(m_model, agentId, strokeIndex, points, count, value);
}

void CWmmFeeds::OnAttitudeChanged(CharClient::CCharacter* character, uint32_t attitude) {
    // The controlled character keeps its place in the model whatever its attitude.
    if (character == CharClientContext()->GetControlledCharacter())
        return;
    // Attitude 0 shows the character and any other value hides it. Going from 0 to 2 removes the
    // object, 2 to 3 asks for a removal again, and 3 to 0 adds it back; the search before adding
    // prevents a second object for the same agent.
    if (attitude)
        m_model->RemoveAgentObject(character->GetAgent());
    else if (!m_model->FindAgentObject(character->GetAgent()))
        m_model->AddAgentObject(character->GetAgent());
}

void CWmmFeeds::OnMarkerFilterValueChanged(CharClient::CCraftingMgr*, uint32_t previous) {
    RefilterMarkers(previous);
}

void CWmmFeeds::OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) {
    ASSERTMSG(m_craftingMgr == mgr, "m_craftingMgr == craftingMgr");
    // Another manager's end leaves the held one registered.
    if (m_craftingMgr == mgr)
        DropCraftingMgr();
}

// --------------------------------------------------------- resource nodes

void CWmmFeeds::AddResourceNode(GadgetClient::IGadget* gadget) {
    for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE)) {
        const bool twice = object->AsResourceNode()->GetGadget() == gadget;
        ASSERTMSG(!twice, "wmResourceNode->GetGadget() != gadget");
        if (twice)
            return;
    }
    m_model->AddObject(new CWorldMapResourceNode(gadget));
}

// Compares pointers only and does not look into the gadget, which is why OnGadgetDestroyed can use
// it without first testing the gadget's kind.
void CWmmFeeds::RemoveResourceNode(GadgetClient::IGadget* gadget) {
    RemoveWhere(WORLD_MAP_MODEL_TYPE_RESOURCE_NODE,
                [gadget](IWorldMapModel* object) { return object->AsResourceNode()->GetGadget() == gadget; });
}

void CWmmFeeds::OnGadgetAdded(GadgetClient::IGadget* gadget) {
    if (WmmFeedsIsResourceNode(gadget))
        AddResourceNode(gadget);
}

void CWmmFeeds::OnGadgetRemoved(GadgetClient::IGadget* gadget) {
    if (WmmFeedsIsResourceNode(gadget))
        RemoveResourceNode(gadget);
}

void CWmmFeeds::OnGadgetDestroyed(GadgetClient::IGadget* gadget) { RemoveResourceNode(gadget); }

// ---------------------------------------------------------------- markers

void CWmmFeeds::TryMarker(MarkerClient::IMarker* marker) {
    // The single gate for markers: whether they come from the fill, an event, the filter or the
    // marker context, they must pass this rule to enter the model. Callers that may meet a marker
    // already shown test HasMarker first, because a duplicate is reported as an error here.
    if (!WmmFeedsIsMarkerShown(marker))
        return;
    const bool twice = m_model->HasMarker(marker);
    ASSERTMSG(!twice, "wmMarker->GetMarker() != marker");
    if (!twice)
        m_model->AddObject(new CWorldMapMarker(marker));
}

void CWmmFeeds::RemoveMarker(const MarkerClient::IMarker* marker) {
    RemoveWhere(WORLD_MAP_MODEL_TYPE_MARKER,
                [marker](IWorldMapModel* object) { return object->AsMarker()->GetMarker() == marker; });
}

void CWmmFeeds::AddEventKeyMarkers(uint32_t eventKey) {
    uint32_t index = 0;
    while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&index)) {
        // An event can be refreshed several times while active, so markers already in the model
        // are expected and are passed over before TryMarker would report them.
        if (marker->GetEventId() == eventKey && !m_model->HasMarker(marker))
            TryMarker(marker);
    }
}

void CWmmFeeds::RemoveEventKeyMarkers(uint32_t eventKey) {
    RemoveWhere(WORLD_MAP_MODEL_TYPE_MARKER, [eventKey](IWorldMapModel* object) {
        return object->AsMarker()->GetMarker()->GetEventId() == eventKey;
    });
}

void CWmmFeeds::RefreshEventMarkers(EventClient::IEvent* event) {
    ASSERTMSG(event, "event");
    if (!event)
        return;
    // Start, end and state changes all end here, so the handler does not trust the kind of message
    // but asks for the event's present state and adds or removes to match.
    const uint32_t key = event->GetId();
    const bool active = WmmFeedsIsEventKeyActive(key);
    if (active)
        AddEventKeyMarkers(key);
    else
        RemoveEventKeyMarkers(key);
    // The events whose status the event's objectives follow go with it.
    for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i) {
        const ObjectiveClient::CObjective* objective = ObCliContextGet()->FindObjective(event->GetObjectiveId(i));
        const ObjectiveClient::IObjectiveEventStatus* status = objective ? objective->AsEventStatus() : nullptr;
        // Objectives that are not found or have no event status leave status null, and the loop
        // then runs zero times.
        for (uint32_t e = 0; status && e < status->GetEntryCount(); ++e) {
            const uint32_t watched = status->GetEntryEventId(e);
            const EventClient::IEvent* watchedEvent = EvtCliContextGet()->GetEvent(watched);
            // The two directions differ. While the event is active, the watched event's markers
            // are offered whatever its own state. Once it is not, they are removed only if the
            // watched event is known and itself not active, so an event still running on its own
            // keeps its markers.
            if (active)
                AddEventKeyMarkers(watched);
            else if (watchedEvent && watchedEvent->GetState() != EventClient::EVENT_STATE_ACTIVE)
                RemoveEventKeyMarkers(watched);
        }
    }
}

// Applies a change of the crafting value as a difference instead of rebuilding the markers. Those
// filtered under the new value leave; those filtered under the old value but not the new are
// offered again.
void CWmmFeeds::RefilterMarkers(uint32_t previousValue) {
    const uint32_t current = WmmFeedsCraftingValue();
    RemoveWhere(WORLD_MAP_MODEL_TYPE_MARKER, [current](IWorldMapModel* object) {
        return WmmFeedsIsMarkerFiltered(object->AsMarker()->GetMarker(), current);
    });
    uint32_t index = 0;
    while (MarkerClient::IMarker* marker = MkrCliContextGet()->EnumMarkers(&index)) {
        // The test against the previous value picks just the markers that the filter held back
        // until now. A marker passing under both values is normally in the model already, and
        // offering it again would trip the duplicate assertion in TryMarker.
        if (WmmFeedsIsMarkerFiltered(marker, previousValue) && !WmmFeedsIsMarkerFiltered(marker, current))
            TryMarker(marker);
    }
}

void CWmmFeeds::OnEventStarted(uint32_t eventId) { RefreshEventMarkers(EvtCliContextGet()->GetEvent(eventId)); }

void CWmmFeeds::OnEventEnded(uint32_t eventId, uint8_t) { RefreshEventMarkers(EvtCliContextGet()->GetEvent(eventId)); }

void CWmmFeeds::OnEventStateChanged(EventClient::IEvent* event, uint32_t, uint32_t) { RefreshEventMarkers(event); }

void CWmmFeeds::OnEventContextCleared() {
    ASSERTMSG(m_flags & BIT_EVENT_REGISTERED, "m_flags.TestBit(BIT_EVENT_REGISTERED)");
    if (!(m_flags & BIT_EVENT_REGISTERED))
        return;
    EvtCliContextGet()->RemoveNotify(this);
    // With the bit cleared, Unsubscribe skips this context and a later Subscribe registers with it
    // anew.
    m_flags &= ~BIT_EVENT_REGISTERED;
}

void CWmmFeeds::OnMarkerContextDestroyed() {
    ASSERTMSG(m_flags & BIT_MARKER_REGISTERED, "m_flags.TestBit(BIT_MARKER_REGISTERED)");
    // The context has dropped this listener already.
    m_flags &= ~BIT_MARKER_REGISTERED;
}

void CWmmFeeds::OnMarkerAdded(MarkerClient::IMarker* marker) { TryMarker(marker); }

void CWmmFeeds::OnMarkerRemoved(MarkerClient::IMarker* marker) { RemoveMarker(marker); }

// ------------------------------------------------------------------ labels

CWorldMapLabel* CWmmFeeds::FindLabel(uint32_t nameTextId) const {
    for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_LABEL)) {
        CWorldMapLabel* label = WmmFeedsLabelOf(object);
        if (label->GetLabelType() != WORLD_MAP_LABEL_TYPE_SECTOR && label->GetNameTextId() == nameTextId)
            return label;
    }
    return nullptr;
}

// Sectors are matched by definition, not by name text, so two sectors with equal names keep
// separate labels. Labels without a sector are passed over.
CWorldMapLabel* CWmmFeeds::FindSectorLabel(const Content::ISectorDef* sectorDef) const {
    for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_LABEL)) {
        CWorldMapLabel* label = WmmFeedsLabelOf(object);
        if (label->GetSector() && label->GetSector()->GetName() == sectorDef)
            return label;
    }
    return nullptr;
}

void CWmmFeeds::AddLabel(CWorldMapLabel* label, uint32_t, int32_t floor) {
    // The floor is set before the model gets the label, so the label never stands in the model
    // without one.
    label->AddFloor(floor);
    m_model->AddObject(label);
}

void CWmmFeeds::AddSectorLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutSector* sector,
                               int32_t floor) {
    const Content::ISectorDef* sectorDef = sector ? sector->GetName() : nullptr;
    ASSERTMSG(sector, "sectorLayout != NULL");
    ASSERTMSG(!sector || sectorDef, "sectorDef");
    // A null sector leaves sectorDef null, so the first test also guards the calls on sector that
    // follow. Unnamed and unrevealed sectors get no label.
    if (!sectorDef || !sector->GetTextLabel() || !WmmFeedsIsSectorRevealed(sector))
        return;
    if (CWorldMapLabel* label = FindSectorLabel(sectorDef))
        label->AddFloor(floor);
    else
        AddLabel(new CWorldMapLabel(mapDef, sector), sector->GetTextLabel(), floor);
}

void CWmmFeeds::AddPointOfInterestLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutPointOfInterest* poi,
                                        int32_t floor) {
    const Content::IPointOfInterestDef* poiDef = poi ? poi->GetName() : nullptr;
    ASSERTMSG(poi, "pointOfInterestLayout");
    ASSERTMSG(!poi || poiDef, "pointOfInterestDef");
    // Only type 0 becomes a label; type 1 is handled as a res shrine by BuildResShrines and
    // OnPointOfInterestRevealed.
    if (!poiDef || poiDef->GetType() != 0 || !poiDef->GetTextName() || !WmmFeedsIsRevealed(poiDef))
        return;
    if (CWorldMapLabel* label = FindLabel(poiDef->GetTextName()))
        label->AddFloor(floor);
    else
        AddLabel(new CWorldMapLabel(mapDef, poi), poiDef->GetTextName(), floor);
}

// The three switches select what is added: CreateLabels asks for everything, while the reveal
// handlers ask for points of interest or sectors alone and leave the map's own label as it is.
// Nothing is added for a map that is not shown.
void CWmmFeeds::AddMapLabels(const Content::IMapLayoutMap* map, int32_t floor, bool mapLabel, bool sectors, bool pois) {
    const Content::IMapDef* mapDef = map->GetName();
    ASSERTMSG(mapDef, "mapDef");
    if (!mapDef || !WmmFeedsIsMapShown(mapDef))
        return;
    const bool named = map->GetTextLabel() != 0;
    // An instance map gets a label of its own only with the dungeon flag; other map types need
    // just a text. Its sectors and points of interest are not held back by this test.
    if (mapLabel && named &&
        (mapDef->GetMapType() != WMM_MAP_TYPE_INSTANCE || (mapDef->GetFlags() & WMM_MAP_FLAG_DUNGEON))) {
        if (CWorldMapLabel* label = FindLabel(map->GetTextLabel()))
            label->AddFloor(floor);
        else
            AddLabel(new CWorldMapLabel(map, WmmFeedsMapHasRevealedSector(map)), map->GetTextLabel(), floor);
    }
    if (sectors) {
        for (uint32_t s = 0; s < map->GetSectorCount(); ++s)
            AddSectorLabel(mapDef, map->GetSector(s), floor);
    }
    if (pois) {
        for (uint32_t p = 0; p < map->GetPointOfInterestCount(); ++p)
            AddPointOfInterestLabel(mapDef, map->GetPointOfInterest(p), floor);
    }
}

// Labels go in from the widest to the narrowest: floor, region, map, then sectors and points of
// interest. Where floor, region and map share a name text, the first one met makes the label and
// the later ones only add their floor to it.
void CWmmFeeds::CreateLabels() {
    const Content::IMapLayoutContinent* continent = WmmFeedsContinent();
    ASSERTMSG(continent || !MlConstHasLayout(), "continentLayout");
    if (!continent)
        return;
    for (uint32_t f = 0; f < continent->GetFloorCount(); ++f) {
        const Content::IMapLayoutContinentFloor* floor = continent->GetFloor(f);
        ASSERTMSG(floor, "continentFloor != NULL");
        if (!floor)
            continue;
        const int32_t floorId = floor->GetFloor();
        if (floor->GetTextLabel()) {
            if (CWorldMapLabel* label = FindLabel(floor->GetTextLabel()))
                label->AddFloor(floorId);
            else
                AddLabel(new CWorldMapLabel(floor), floor->GetTextLabel(), floorId);
        }
        for (uint32_t r = 0; r < floor->GetRegionCount(); ++r) {
            const Content::IMapLayoutRegion* region = floor->GetRegion(r);
            ASSERTMSG(region, "regionLayout != NULL");
            if (!region)
                continue;
            if (region->GetTextLabel()) {
                if (CWorldMapLabel* label = FindLabel(region->GetTextLabel()))
                    label->AddFloor(floorId);
                else
                    AddLabel(new CWorldMapLabel(region), region->GetTextLabel(), floorId);
            }
            for (uint32_t m = 0; m < region->GetMapCount(); ++m) {
                const Content::IMapLayoutMap* map = region->GetMap(m);
                ASSERTMSG(map, "mapLayout != NULL");
                if (map)
                    AddMapLabels(map, floorId, true, true, true);
            }
        }
    }
}

// ------------------------------------------------------------- res shrines

void CWmmFeeds::AddResShrine(const Content::IMapLayoutPointOfInterest* poi) {
    ASSERTMSG(poi, "mapLayoutPoi");
    if (!poi)
        return;
    // The same shrine can be laid out on several floors, yet it gets one object. Definitions match
    // by pointer or by data id, and the first layout entry visited is the one kept.
    for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_RES_SHRINE)) {
        const Content::IPointOfInterestDef* shown = object->AsResShrine()->GetPointOfInterestDef();
        if (shown == poi->GetName() || (shown && poi->GetName() && shown->GetDataId() == poi->GetName()->GetDataId()))
            return;
    }
    m_model->AddObject(new CWorldMapResShrine(poi));
}

void CWmmFeeds::BuildResShrines() {
    // On a tutorial map no shrines are built; when the current map has no definition, the build
    // goes on.
    const Content::IMapDef* current = MsCliGetMapDef();
    if (current && current->GetMapType() == WMM_MAP_TYPE_TUTORIAL)
        return;
    WmmFeedsForEachMap([this](int32_t, const Content::IMapLayoutMap* map) {
        for (uint32_t p = 0; p < map->GetPointOfInterestCount(); ++p) {
            const Content::IMapLayoutPointOfInterest* poi = map->GetPointOfInterest(p);
            const Content::IPointOfInterestDef* poiDef = poi ? poi->GetName() : nullptr;
            if (poiDef && poiDef->GetType() == 1 && WmmFeedsIsRevealed(poiDef))
                AddResShrine(poi);
        }
    });
}

void CWmmFeeds::OnRevealBitsChanged() {
    // Shrines are dropped and built anew, since bits may have been cleared as well as set.
    m_model->RemoveAll(WORLD_MAP_MODEL_TYPE_RES_SHRINE);
    BuildResShrines();
    // Labels are trimmed instead of rebuilt: only points of interest no longer revealed go. The
    // walk below then adds the missing ones and calls AddFloor again on those that stayed, so
    // AddFloor has to bear a floor the label already has.
    RemoveWhere(WORLD_MAP_MODEL_TYPE_LABEL, [](IWorldMapModel* object) {
        const Content::IMapLayoutPointOfInterest* poi = WmmFeedsLabelOf(object)->GetPointOfInterest();
        return poi && !WmmFeedsIsRevealed(poi->GetName());
    });
    WmmFeedsForEachMap(
        [this](int32_t floor, const Content::IMapLayoutMap* map) { AddMapLabels(map, floor, false, false, true); });
}

void CWmmFeeds::OnPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest, uint8_t) {
    if (!pointOfInterest)
        return;
    const uint32_t id = pointOfInterest->GetDataId();
    // Set after a shrine is added, which ends the search on this and the remaining maps. Labels
    // leave it false on purpose: the walk must go on so that the label also gets the other floors
    // its point of interest lies on.
    bool done = false;
    WmmFeedsForEachMap([&](int32_t floor, const Content::IMapLayoutMap* map) {
        for (uint32_t p = 0; p < map->GetPointOfInterestCount() && !done; ++p) {
            const Content::IMapLayoutPointOfInterest* poi = map->GetPointOfInterest(p);
            const Content::IPointOfInterestDef* poiDef = poi ? poi->GetName() : nullptr;
            if (!poiDef || poiDef->GetDataId() != id)
                continue;
            if (poiDef->GetType() == 1) {
                AddResShrine(poi);
                done = true;
            } else if (WmmFeedsIsMapShown(map->GetName())) {
                AddPointOfInterestLabel(map->GetName(), poi, floor);
            }
        }
    });
}

void CWmmFeeds::OnSectorRevealReset() {
    // Works like OnRevealBitsChanged, but for sectors: labels without a sector are untouched,
    // unrevealed ones go, and the walk adds those now missing.
    RemoveWhere(WORLD_MAP_MODEL_TYPE_LABEL, [](IWorldMapModel* object) {
        const Content::IMapLayoutSector* sector = WmmFeedsLabelOf(object)->GetSector();
        return sector && !WmmFeedsIsSectorRevealed(sector);
    });
    WmmFeedsForEachMap(
        [this](int32_t floor, const Content::IMapLayoutMap* map) { AddMapLabels(map, floor, false, true, false); });
}

void CWmmFeeds::OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t) {
    if (!sectorDef)
        return;
    // No early end here either, because a sector laid out on two floors needs both on its label.
    // AddSectorLabel still checks the reveal state itself.
    WmmFeedsForEachMap([&](int32_t floor, const Content::IMapLayoutMap* map) {
        if (!WmmFeedsIsMapShown(map->GetName()))
            return;
        for (uint32_t s = 0; s < map->GetSectorCount(); ++s) {
            const Content::IMapLayoutSector* sector = map->GetSector(s);
            if (sector && sector->GetName() && sector->GetName()->GetDataId() == sectorDef->GetDataId())
                AddSectorLabel(map->GetName(), sector, floor);
        }
    });
}

// ---------------------------------------------------------------- boundary

void CWmmFeeds::RebuildBoundary() {
    // The old boundary goes first, so the model holds at most one from here, and none when the
    // instance has no boundary.
    m_model->RemoveAll(WORLD_MAP_MODEL_TYPE_INSTANCE_BOUNDARY);
    InstanceClient::IContext* instance = InsCliContextGet();
    if (!instance->HasInstanceBoundary())
        return;
    const InstanceClient::InstanceBoundary& boundary = instance->GetInstanceBoundary();
    m_model->AddObject(new CWorldMapInstanceBoundary(boundary.Ptr(), boundary.Count()));
}

void CWmmFeeds::OnInstanceInfo() { RebuildBoundary(); }

// ------------------------------------------------------------------- party

void CWmmFeeds::AddPartyMember(PortalClient::IUser* member) {
    ASSERTMSG(member, "member");
    // The client's own user and users outside the client's party get no party object.
    if (!member || member->IsClient() || !member->IsInClientParty())
        return;
    for (IWorldMapModel* object : m_model->GetObjects(WORLD_MAP_MODEL_TYPE_PARTY)) {
        PortalClient::IUser* shown = object->AsParty()->GetMember();
        // Members are compared by id and not by pointer, so a second user object for the same
        // member adds nothing.
        if (shown && PortalClient::PlGuidEquals(shown->GetId(), member->GetId()))
            return;
    }
    m_model->AddObject(new CWorldMapParty(member));
}

void CWmmFeeds::RemovePartyMember(PortalClient::IUser* member) {
    if (!member)
        return;
    // The id is copied so that the comparisons do not go back to the user object while party
    // objects are being removed.
    const Guid id = member->GetId();
    RemoveWhere(WORLD_MAP_MODEL_TYPE_PARTY, [&id](IWorldMapModel* object) {
        PortalClient::IUser* shown = object->AsParty()->GetMember();
        return shown && PortalClient::PlGuidEquals(shown->GetId(), id);
    });
}

void CWmmFeeds::AddParty(PortalClient::IChannel* party) {
    // Having no party channel is normal, for instance during Fill, and adds nothing.
    if (!party)
        return;
    uint32_t index = 0;
    while (PortalClient::IUser* member = party->EnumMembers(&index))
        AddPartyMember(member);
}

void CWmmFeeds::OnReset() { m_model->RemoveAll(WORLD_MAP_MODEL_TYPE_PARTY); }

void CWmmFeeds::OnPartyJoined(PortalClient::IChannel* channel, PortalClient::IUser*, uint32_t) { AddParty(channel); }

void CWmmFeeds::OnPartyLeft(PortalClient::IChannel*, PortalClient::IUser*, uint32_t) {
    // Leaving ends the display of the whole party, so no member is looked up.
    m_model->RemoveAll(WORLD_MAP_MODEL_TYPE_PARTY);
}

void CWmmFeeds::OnPartyMemberJoined(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    AddPartyMember(user);
}

void CWmmFeeds::OnPartyMemberLeft(PortalClient::IChannel*, PortalClient::IUser* user, uint32_t) {
    RemovePartyMember(user);
}

// -------------------------------------------------------- competitive play

void CWmmFeeds::OnMatchInitialized() { WatchCharacters(); }

// Removes the objects of one type that pass the test. As the template is defined here, only code
// in this file can use it.
template <class Test>
void CWmmFeeds::RemoveWhere(uint32_t type, const Test& test) {
    // A reference to the model's live list, not a copy, so it shrinks during the loop.
    const TFArray<IWorldMapModel*>& objects = m_model->GetObjects(type);
    // Counting down keeps a removal from shifting unvisited entries past the index. The bound is
    // checked again because a removal may take more than one object with it: if 4 objects shrink
    // to 2 at i = 3, i = 2 is skipped and i = 1 is tested.
    for (unsigned i = objects.Count(); i-- > 0;) {
        if (i < objects.Count() && test(objects[i]))
            m_model->RemoveObject(objects[i]);
    }
}

// ----------------------------------------------------------- installation

namespace {

// Built on the first call and not at program start, so the model's context is asked for only when
// the feeds are first needed. Later calls return the same object, bound to that context.
CWmmFeeds& WmmFeedsInstance() {
    static CWmmFeeds s_feeds(WmmContextGetOwn());
    return s_feeds;
}

}  // namespace

CWmmFeeds* WmmFeedsGet() { return &WmmFeedsInstance(); }

}  // namespace WorldMapModel
