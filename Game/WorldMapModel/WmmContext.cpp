/*
 * Owns the objects that the world map shows, keeps them in one list per type and lets queued
 * timers take the short-lived ones out again. Start arms the trail timer and has the feeds fill
 * the lists; Stop unsubscribes the feeds and empties everything. Listeners hear of an object after
 * it is listed, and of its removal while the pointer is still alive. Timer ids fall into separate
 * ranges, which is how the one timer callback tells a trail tick, a ping and a stroke apart.
 */
#include "Game/WorldMapModel/WmmContext.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/WorldMapModel/WmmAgent.h"
#include "Game/WorldMapModel/WmmFeeds.h"
#include "Game/WorldMapModel/WmmPath.h"

#include <cmath>

namespace WorldMapModel {

namespace {

enum : unsigned { WMM_LIST_GROWTH = 64 };

CContext s_wmmContext;

}  // namespace

// The limit is tested after the increment, so 0x100000 itself is still handed out: 0xFFFFF gives
// 0x100000, and that gives 1. The wrap goes to 1 because id 0 belongs to the trail timer.
uint32_t WmmNextPingTimer(uint32_t last) {
    return last + 1 > WMM_TIMER_PING_LAST ? WMM_TIMER_PING_FIRST : last + 1;
}

// With serials from 0 to 0xFFFFF, the stroke timers take ids 0x100002 to 0x200001, all above the
// last ping id.
uint32_t WmmNextStrokeSerial(uint32_t serial) {
    return serial + 1 > WMM_STROKE_SERIAL_LAST ? 0 : serial + 1;
}

CContext::CContext() {
    for (TFArray<IWorldMapModel*>& list : m_objects)
        list.SetGrowSize(WMM_LIST_GROWTH);
}

CContext::~CContext() {
    // The queue goes first because a ping's timer parameter holds a bare pointer to an object
    // deleted below. Listeners get no notice here.
    Clear();
    for (TFArray<IWorldMapModel*>& list : m_objects) {
        for (IWorldMapModel* object : list)
            delete object;
        list.Free();
    }
    while (!m_notifiers.IsEmpty())
        m_notifiers.Remove(m_notifiers.Head());
}

// ---- Objects ----

void CContext::NotifyAdded(IWorldMapModel* object) {
    m_notifiers.Notify1Value(&IWorldMapModelContextNotify::OnObjectAdded, object);
}

void CContext::NotifyRemoved(IWorldMapModel* object) {
    m_notifiers.Notify1Value(&IWorldMapModelContextNotify::OnObjectRemoved, object);
}

void CContext::AddObject(IWorldMapModel* object) {
    // Null is mapped to the out-of-range type so that both bad cases share one exit. Ownership
    // passes even then: a refused object is deleted, and the caller must not touch it afterwards.
    const uint32_t type = object ? object->GetModelType() : WORLD_MAP_MODEL_TYPES;
    ASSERTMSG(type < WORLD_MAP_MODEL_TYPES, "object");
    if (type >= WORLD_MAP_MODEL_TYPES) {
        delete object;
        return;
    }
    m_objects[type].Add(object);
    NotifyAdded(object);
}

// Not suited to trail points: moving the last entry into the gap would break the age order that
// the trail cursor relies on.
bool CContext::RemoveObject(IWorldMapModel* object) {
    if (!object || object->GetModelType() >= WORLD_MAP_MODEL_TYPES)
        return false;
    TFArray<IWorldMapModel*>& list = m_objects[object->GetModelType()];
    for (unsigned i = 0; i < list.Count(); ++i) {
        if (list[i] != object)
            continue;
        list.DeleteUnordered(i);
        NotifyRemoved(object);
        delete object;
        return true;
    }
    return false;
}

void CContext::RemoveAll(uint32_t type) {
    if (type >= WORLD_MAP_MODEL_TYPES)
        return;
    TFArray<IWorldMapModel*>& list = m_objects[type];
    while (list.Count()) {
        IWorldMapModel* object = list.Pop();
        NotifyRemoved(object);
        delete object;
    }
}

const TFArray<IWorldMapModel*>& CContext::GetObjects(uint32_t type) const {
    ASSERT(type < WORLD_MAP_MODEL_TYPES);
    // An out-of-range type gets the reserved list, which stays empty, so the caller still holds a
    // valid reference.
    return m_objects[type < WORLD_MAP_MODEL_TYPES ? type : WORLD_MAP_MODEL_TYPE_RESERVED];
}

CWorldMapAgent* CContext::FindAgentObject(const IAgent* agent) const {
    for (IWorldMapModel* object : m_objects[WORLD_MAP_MODEL_TYPE_AGENT]) {
        auto* shown = static_cast<CWorldMapAgent*>(object);
        if (shown->GetAgent() == agent)
            return shown;
    }
    return nullptr;
}

CWorldMapAgent* CContext::AddAgentObject(IAgent* agent) {
    if (!agent)
        return nullptr;
    if (CWorldMapAgent* shown = FindAgentObject(agent))
        return shown;
    auto* shown = new CWorldMapAgent(agent);
    AddObject(shown);
    return shown;
}

void CContext::RemoveAgentObject(const IAgent* agent) {
    RemoveObject(FindAgentObject(agent));
}

// ---- IWorldMapModelContext ----

void CContext::ShowAgent(uint32_t agentId, uint32_t durationMs) {
    CharClient::CCharacter* character = CharClientContext() ? CharClientContext()->GetCharacter(agentId) : nullptr;
    IAgent* agent = character ? character->GetAgent() : nullptr;
    // An agent that the rule shows is left alone; otherwise AddAgentObject could hand back an
    // object already listed for it, and the schedule would take that away.
    if (!agent || GetFeeds()->IsAgentShown(agent))
        return;
    if (CWorldMapAgent* shown = AddAgentObject(agent))
        shown->ScheduleRemoval(durationMs);
}

void CContext::Advance(float elapsedSeconds) {
    for (uint32_t type : {WORLD_MAP_MODEL_TYPE_PING, WORLD_MAP_MODEL_TYPE_STROKE}) {
        for (unsigned i = 0; i < m_objects[type].Count(); ++i)
            m_objects[type][i]->Advance(elapsedSeconds);
    }
}

void CContext::Stop() {
    if (!IsStarted())
        return;
    // The flag drops first, so RebuildLabels does nothing from here on. Unsubscribing before the
    // clearing keeps the sources from adding to lists that are being emptied.
    m_flags &= ~BIT_STARTED;
    GetFeeds()->Unsubscribe();
    ClearModel();
}

IWorldMapModelFeeds* CContext::GetFeeds() const {
    return m_feeds ? m_feeds : WmmFeedsGet();
}

void CContext::Start() {
    if (IsStarted())
        return;
    m_flags |= BIT_STARTED;
    // The first trail point comes one period after Start at the earliest, not at once.
    AddIn(WMM_TIMER_TRAIL, WMM_TRAIL_PERIOD_MS, nullptr);
    GetFeeds()->Fill();
    GetFeeds()->Subscribe();
}

void CContext::RebuildLabels() {
    if (!IsStarted())
        return;
    RemoveAll(WORLD_MAP_MODEL_TYPE_LABEL);
    GetFeeds()->CreateLabels();
}

void CContext::RefreshReserved() {
    // The reserved type's list stays empty: nothing to refresh.
}

void CContext::AddStrokePoint(uint32_t playerId, uint32_t strokeId, Vec2 position, int32_t floor, float age) {
    IWorldMapStroke* stroke = FindStroke(playerId, strokeId);
    if (!stroke) {
        stroke = GetFeeds()->CreateStroke(playerId, strokeId, m_strokeSerial, floor);
        if (!stroke)
            return;
        // The serial moves on only when a stroke was made, so a refused one uses up no number.
        m_strokeSerial = WmmNextStrokeSerial(m_strokeSerial);
        AddObject(stroke->GetModel());
    }
    stroke->AddPoint(position, age);
    // The seconds are rounded before the multiplication, so 3.0 gives 3000 ms and only whole
    // seconds can result. Each point reuses the stroke's own timer id, which pushes its end back:
    // points at 0 and 2000 ms end the stroke at 5000 ms.
    const uint32_t delayMs = static_cast<uint32_t>(std::lround(WMM_STROKE_SECONDS)) * 1000;
    AddIn(WMM_TIMER_STROKE_FIRST + stroke->GetSerial(), delayMs, nullptr);
}

void CContext::AddPing(Vec2 position, uint32_t coordType, int32_t floor) {
    ASSERTMSG(coordType < WORLD_MAP_COORD_COUNT, "coordType < WORLD_MAP_COORD_COUNT");
    if (coordType >= WORLD_MAP_COORD_COUNT)
        return;
    IWorldMapModel* ping = GetFeeds()->CreatePing(position, coordType, floor);
    if (!ping)
        return;
    AddObject(ping);
    const uint32_t next = WmmNextPingTimer(m_pingTimerId);
    // After a wrap an id could still be pending only if over a million pings came within one
    // ping's lifetime.
    ASSERTMSG(!Contains(next), "!TimerIsSet(nextTimer)");
    AddIn(next, WMM_PING_MS, new PingData(ping));
    m_pingTimerId = next;
}

uint32_t CContext::GetObjectCount() const {
    uint32_t count = 0;
    for (const TFArray<IWorldMapModel*>& list : m_objects)
        count += list.Count();
    return count;
}

// The member pointer picks the view, so one body serves labels and markers. The cursor is a plain
// index: if an object is removed between two calls, the last entry may move into a slot already
// passed and be missed.
template <class T>
T* CContext::EnumList(uint32_t type, uint32_t* cursor, T* (IWorldMapModel::*view)()) {
    ASSERTMSG(cursor, "index");
    if (!cursor || *cursor >= m_objects[type].Count())
        return nullptr;
    return (m_objects[type][(*cursor)++]->*view)();
}

IWorldMapLabel* CContext::EnumLabels(uint32_t* cursor) {
    return EnumList(WORLD_MAP_MODEL_TYPE_LABEL, cursor, &IWorldMapModel::AsLabel);
}

IWorldMapMarker* CContext::EnumMarkers(uint32_t* cursor) {
    return EnumList(WORLD_MAP_MODEL_TYPE_MARKER, cursor, &IWorldMapModel::AsMarker);
}

IWorldMapModel* CContext::EnumObjects(uint32_t* cursor) {
    ASSERTMSG(cursor, "index");
    if (!cursor)
        return nullptr;
    // The cursor counts across all lists, and each list passed takes its length off the index.
    // With one label, two markers and one ping, cursor 3 becomes 2 after the labels and 0 after
    // the markers, which is the ping.
    uint32_t index = *cursor;
    for (const TFArray<IWorldMapModel*>& list : m_objects) {
        if (index < list.Count()) {
            ++*cursor;
            return list[index];
        }
        index -= list.Count();
    }
    return nullptr;
}

IWorldMapStroke* CContext::FindStroke(uint32_t playerId, uint32_t strokeId) {
    for (IWorldMapModel* object : m_objects[WORLD_MAP_MODEL_TYPE_STROKE]) {
        IWorldMapStroke* stroke = object->AsStroke();
        if (stroke && stroke->GetStrokeId() == strokeId && (stroke->GetPlayerId() & 0xFF) == (playerId & 0xFF))
            return stroke;
    }
    return nullptr;
}

void CContext::FindMarkersByKey(uint32_t key, TFArray<IWorldMapMarker*>* outMarkers) {
    ASSERTMSG(outMarkers, "outMarkers");
    if (!outMarkers)
        return;
    for (IWorldMapModel* object : m_objects[WORLD_MAP_MODEL_TYPE_MARKER]) {
        IWorldMapMarker* marker = object->AsMarker();
        if (marker && marker->GetMarker()->GetEventId() == key)
            outMarkers->Add(marker);
    }
}

void CContext::AddNotify(IWorldMapModelContextNotify* listener) {
    m_notifiers.AddUnique(listener);
}

void CContext::RemoveNotify(IWorldMapModelContextNotify* listener) {
    m_notifiers.RemoveTag(listener);
}

bool CContext::HasMarker(const MarkerClient::IMarker* marker) {
    for (IWorldMapModel* object : m_objects[WORLD_MAP_MODEL_TYPE_MARKER]) {
        IWorldMapMarker* shown = object->AsMarker();
        if (shown && shown->GetMarker() == marker)
            return true;
    }
    return false;
}

// ---- Timers ----

void CContext::OnQueuedTimer(uint32_t id, IParam* param) {
    // The trail id must be tested first, since 0 would also pass the ping range test below. The
    // timer is armed again even when the step added nothing, so the trail resumes once there is an
    // agent.
    if (id == WMM_TIMER_TRAIL) {
        TrailStep();
        AddIn(WMM_TIMER_TRAIL, WMM_TRAIL_PERIOD_MS, nullptr);
        return;
    }
    if (id <= WMM_TIMER_PING_LAST) {
        if (auto* data = dynamic_cast<PingData*>(param))
            RemoveObject(data->ping);
        return;
    }
    const uint32_t serial = id - WMM_TIMER_STROKE_FIRST;
    for (IWorldMapModel* object : m_objects[WORLD_MAP_MODEL_TYPE_STROKE]) {
        IWorldMapStroke* stroke = object->AsStroke();
        if (stroke && stroke->GetSerial() == serial) {
            // The return must follow at once, because the removal changes the list this loop is
            // walking.
            RemoveObject(object);
            return;
        }
    }
}

void CContext::TrailStep() {
    IAgent* agent = CharClientContext() ? CharClientContext()->GetControlledAgent() : nullptr;
    if (!agent)
        return;
    const Vec3 position = agent->GetPosition();
    const TFArray<IWorldMapModel*>& trail = m_objects[WORLD_MAP_MODEL_TYPE_PATH];
    if (trail.Count()) {
        // While the list grows, the newest point is the last one. Once it is full, the cursor
        // names the oldest and the newest sits just before it: cursor 1 gives slot 0, cursor 0
        // gives slot 199.
        const unsigned newest =
            trail.Count() < WMM_TRAIL_POINTS ? trail.Count() - 1 : (m_trailCursor + WMM_TRAIL_POINTS - 1) % WMM_TRAIL_POINTS;
        const Vec2 last = static_cast<CWorldMapPath*>(trail[newest])->GetPosition(nullptr);
        const float dx = position.x - last.x;
        const float dy = position.y - last.y;
        // Squares are compared, so no root is needed: 127 units give 16129 and add nothing, 128
        // give 16384 and do. Height does not count.
        if (dx * dx + dy * dy < WMM_TRAIL_STEP_SQ)
            return;
    }
    AddTrailPoint(position);
}

void CContext::AddTrailPoint(const Vec3& position) {
    TFArray<IWorldMapModel*>& trail = m_objects[WORLD_MAP_MODEL_TYPE_PATH];
    // Ageing runs before the new point exists, so that one starts unaged.
    for (IWorldMapModel* object : trail)
        object->AsPath()->AgeStep();
    auto* point = new CWorldMapPath({position.x, position.y}, MlConstGetFloorAt(position, 0));
    if (trail.Count() < WMM_TRAIL_POINTS) {
        trail.Add(point);
    } else {
        IWorldMapModel* oldest = trail[m_trailCursor];
        NotifyRemoved(oldest);
        delete oldest;
        trail[m_trailCursor] = point;
        m_trailCursor = (m_trailCursor + 1) % WMM_TRAIL_POINTS;
    }
    NotifyAdded(point);
}

void CContext::ClearModel() {
    // One notice stands for all the objects, so no removal is announced below. The timers then go
    // before the objects they refer to.
    m_notifiers.NotifyAll(&IWorldMapModelContextNotify::OnModelCleared);
    Clear();
    for (TFArray<IWorldMapModel*>& list : m_objects) {
        while (list.Count())
            delete list.Pop();
    }
    // The next trail grows by appending from slot 0, so a cursor left over from a full ring would
    // name the wrong point as the oldest.
    m_trailCursor = 0;
}

CContext* WmmContextGetOwn() {
    return &s_wmmContext;
}

}  // namespace WorldMapModel

WorldMapModel::IWorldMapModelContext* WmmContextGet() {
    return WorldMapModel::WmmContextGetOwn();
}
