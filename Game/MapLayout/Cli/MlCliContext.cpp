/*
 * Tracks which floor and area the controlled character is in and holds the floor changers and
 * cinematics received for the map. Advance looks the area up as the character moves and tells the
 * listeners when it changes; a new controlled character first clears the state, then announces the
 * map's default floor. Disconnect and a change of character both go through Reset. The context
 * lives in a slot of the thread's property context, and the accessors at the end differ in whether
 * they create it and whether a test's context replaces it.
 */
#include "Game/MapLayout/Cli/MlCliContext.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/MapLayout/Cli/MlCliMsg.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"

#include <cmath>
#include <cstdio>

namespace MapLayoutClient {

namespace {

// Squared distance the character moves before the area is looked up
// again (60 units).
constexpr float ML_AREA_CHECK_DISTANCE_SQUARED = 3600.0f;
// The agent medium whose area check leaves out area flag 4.
constexpr int32_t ML_MEDIUM_EXCLUDING_4 = 1;

void* MlContextCreate() {
    return new CContext;
}

// The slot is emptied first: listeners that go after it (the players of
// the character client's slot) find no context to leave.
void MlContextDestroy(void* value) {
    PropContext* props = GetContextSafe();
    if (props->slots[PROP_SLOT_MAP_LAYOUT_CLIENT] == value)
        props->slots[PROP_SLOT_MAP_LAYOUT_CLIENT] = nullptr;
    delete static_cast<CContext*>(value);
}

// The flag exists only so that its initializer runs at program start and registers the slot's
// procedures and the message tables.
const bool s_mlContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_MAP_LAYOUT_CLIENT, MlContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_MAP_LAYOUT_CLIENT, MlContextDestroy);
    MlCliMsgRegisterTables();
    return true;
}();

// A context set by a test answers instead of the thread's.
IContext* s_mlTestContext = nullptr;

}  // namespace

// Changers still held (the thread ends without the game connection's end)
// go with the lookup; their markers stay with the marker context.
CContext::~CContext() {
    // The character client's slot goes after this one.
    if (m_connected && GetContextSafe()->slots[PROP_SLOT_CHAR_CLIENT])
        CharClientContext()->RemoveNotify(this);
    // Listeners that outlive the context (the quest managers of the
    // character client's players) find it gone (MlCliContextFind).
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

// The elapsed time is ignored: lookups are paced by distance and medium.
void CContext::Advance(float) {
    if (!m_controlledCharacter)
        return;
    IAgent* agent = m_controlledCharacter->GetAgent();
    ASSERTMSG(agent, "agent");
    if (!agent)
        return;
    const Vec3 position = agent->GetPosition();
    // An agent nowhere in particular has no area to look up.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z))
        return;
    const auto medium = int32_t(agent->GetMedium());
    // A lookup needs a move of more than 60 units or a new medium: 50 units give 2500 and are
    // skipped, 61 give 3721 and pass. After Reset the last position is FLT_MAX on each axis, so
    // the first call with a finite position gets through.
    if (!(MathLengthSq(position - m_lastPosition) > ML_AREA_CHECK_DISTANCE_SQUARED) && medium == m_lastMedium)
        return;
    const uint32_t exclude = medium == ML_MEDIUM_EXCLUDING_4 ? MAP_LAYOUT_AREA_FLAG_EXCLUDE_MEDIUM_1
                                                             : MAP_LAYOUT_AREA_FLAG_EXCLUDE_OTHER;
    const uint64_t areaId = MlConstGetAreaAt(position, exclude);
    // Stored even when the area turns out the same, so that the next 60 units are measured from
    // this lookup.
    m_lastPosition = position;
    m_lastMedium = medium;
    if (areaId == m_currentAreaId)
        return;
    // The old values are saved before the members change, because listeners receive them as
    // arguments while the context already holds the new ones.
    const int32_t previousFloor = m_currentFloor;
    const uint64_t previousAreaId = m_currentAreaId;
    const uint32_t previousAreaFlags = m_currentAreaFlags;
    m_currentAreaId = areaId;
    m_currentFloor = MlConstGetAreaFloor(&m_currentAreaFlags, areaId);
    NotifyMapChanged(previousFloor, previousAreaId, previousAreaFlags);
}

// The flag keeps a repeated call from registering this context twice with the character client.
void CContext::Connect() {
    if (m_connected)
        return;
    CharClientContext()->AddNotify(this);
    m_connected = true;
}

// Reset runs even if Connect was never called, so this also serves as a plain clear. Registered
// listeners stay.
void CContext::Disconnect() {
    if (m_connected)
        CharClientContext()->RemoveNotify(this);
    m_connected = false;
    Reset();
}

bool CContext::FindFloorChangerPath(const Vec3& positionA, int32_t floorA, const Vec3& positionB, int32_t floorB,
                                    TFArray<IFloorChanger*>* path) {
    return m_floorChangerPath.Find(m_floorChangers, positionA, floorA, positionB, floorB, path);
}

IFloorChanger* CContext::GetFloorChanger(uint32_t id) {
    ASSERTMSG(id, "floorChangerId");
    return id ? m_floorChangers.Find(id) : nullptr;
}

void CContext::OnControlledCharacterChanged(CharClient::CCharacter* previous) {
    ASSERTMSG(m_controlledCharacter == previous, "m_controlledCharacter == oldControlledCharacter");
    // Must come before the new character is stored, since Reset sets that pointer to null. With no
    // new character the state just stays empty and the listeners are not told.
    Reset();
    CharClient::CCharacter* character = CharClientContext()->GetControlledCharacter();
    if (!character)
        return;
    m_controlledCharacter = character;
    const Content::IMapDef* mapDef = MsCliGetMapDef();
    ASSERTMSG(mapDef, "mapDef");
    // The area stays unknown at this point; the next Advance finds it and may correct the floor.
    m_currentFloor = mapDef ? mapDef->GetWorldMapFloorDefault() : 0;
    NotifyMapChanged(MAP_LAYOUT_FLOOR_NONE, MAP_LAYOUT_AREA_NONE, 0);
}

void CContext::SetFloorChangers(const FloorChangerCreate* changers, unsigned count) {
    // A second list without a reset replaces the first, markers and all.
    if (m_floorChangers.FloorCount()) {
        // The markers go first, while the changers can still be reached through the lookup.
        m_floorChangers.ForEach([](CFloorChanger* changer) { changer->RemoveMarkers(); });
        m_floorChangers.Clear();
    }
    for (unsigned index = 0; index < count; ++index) {
        // The index restarts at 0 with each list, but the id counter runs on, and Reset does not
        // touch it either. An id kept from an earlier list therefore does not name a new changer,
        // short of the counter wrapping.
        auto* changer = new CFloorChanger(m_nextFloorChangerId++, index, changers[index]);
        m_floorChangers.Add(changer);
        changer->ResetMarkers();
    }
    m_floorChangerPath.Prepare(count);
}

void CContext::AddMapCinematic(uint32_t cinematicId, CMapCinematic* cinematic, uint32_t state) {
    // Ownership passes here in either case. On a refusal the cinematic is already destroyed, so it
    // must not be used below, and its state is dropped with it.
    const bool stored = m_cinematics.Insert(cinematicId, cinematic);
    ASSERTMSG(stored, "!cinematic");
    if (stored)
        SetMapCinematicState(cinematicId, state);
}

// Both a new description and a later state change end here, so listeners get the same call for
// either.
void CContext::SetMapCinematicState(uint32_t cinematicId, uint32_t state) {
    CMapCinematic* cinematic = m_cinematics.Find(cinematicId);
    ASSERTMSG(cinematic, "cinematic");
    if (!cinematic)
        return;
    LogMsg(LOG_SEVERITY_DEBUG, "Map layout: map cinematic %u, state %u", unsigned(cinematicId), unsigned(state));
    // Set before the listeners run, so one that calls GetLastMapCinematic from its handler gets
    // this cinematic and state.
    m_lastCinematic = cinematic;
    m_lastCinematicState = state;
    m_notifyList.NotifyAll(&MapLayoutClient::IContextNotify::OnMapCinematic, cinematic, state);
}

// The state is optional and is written even when the answer is null. The cinematic still belongs
// to the list and is gone after Reset.
IMapCinematic* CContext::GetLastMapCinematic(uint32_t* state) {
    if (state)
        *state = m_lastCinematicState;
    return m_lastCinematic;
}

void CContext::CloseMapCinematic() {
    MlCliMsgSendCinematicClosed();
}

// Puts the map state back to empty but keeps the listeners, the connection flag and the floor
// changer id counter.
void CContext::Reset() {
    m_lastPosition = {FLT_MAX, FLT_MAX, FLT_MAX};
    m_currentAreaId = MAP_LAYOUT_AREA_NONE;
    m_lastMedium = MAP_LAYOUT_MEDIUM_NONE;
    m_controlledCharacter = nullptr;
    m_currentFloor = MAP_LAYOUT_FLOOR_NONE;
    m_currentAreaFlags = 0;
    m_floorChangerPath.Reset();
    m_floorChangers.Clear();
    m_cinematics.Clear();
    // This pointed into the list just cleared and would dangle if it were kept.
    m_lastCinematic = nullptr;
    m_lastCinematicState = 0;
}

// Call it after the members have been updated, since it logs them as the new state. The buffers
// fit the longest values: 16 hex digits for an area, 11 characters for a floor.
void CContext::NotifyMapChanged(int32_t previousFloor, uint64_t previousAreaId, uint32_t previousAreaFlags) {
    char area[24] = "none";
    if (m_currentAreaId != MAP_LAYOUT_AREA_NONE)
        std::snprintf(area, sizeof(area), "%llx", static_cast<unsigned long long>(m_currentAreaId));
    char was[16] = "none";
    if (previousFloor != MAP_LAYOUT_FLOOR_NONE)
        std::snprintf(was, sizeof(was), "%d", int(previousFloor));
    LogMsg(LOG_SEVERITY_DEBUG, "Map layout: floor %d (area %s, flags 0x%x), was floor %s", int(m_currentFloor), area,
           unsigned(m_currentAreaFlags), was);
    m_notifyList.NotifyAll(&MapLayoutClient::IContextNotify::OnMapChanged, previousFloor, previousAreaId, previousAreaFlags);
}

// Creates the context on first use and passes over a test's context, so callers get the concrete
// class.
CContext* MlCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_MAP_LAYOUT_CLIENT])
        PropSetSlot(PROP_SLOT_MAP_LAYOUT_CLIENT, MlContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_MAP_LAYOUT_CLIENT]);
}

}  // namespace MapLayoutClient

MapLayoutClient::IContext* MlCliContextGet() {
    if (MapLayoutClient::s_mlTestContext)
        return MapLayoutClient::s_mlTestContext;
    return MapLayoutClient::MlCliContextOwn();
}

// Unlike MlCliContextGet this creates nothing and may answer null. Listeners that leave during
// thread teardown need that, as the slot is emptied before the context is deleted and Get would
// fill it again.
MapLayoutClient::IContext* MlCliContextFind() {
    if (MapLayoutClient::s_mlTestContext)
        return MapLayoutClient::s_mlTestContext;
    // The slot keeps a CContext as a void pointer, so the cast has to name that exact class; the
    // conversion to the interface follows from it.
    return static_cast<MapLayoutClient::CContext*>(GetContextSafe()->slots[PROP_SLOT_MAP_LAYOUT_CLIENT]);
}

// Only the pointer is kept, so the context must outlive its use here; null brings the slot's
// context back.
void MlCliContextSet(MapLayoutClient::IContext* context) {
    MapLayoutClient::s_mlTestContext = context;
}
