#pragma once
// The world-map model: the one list of everything that the world map and
// the compass show over the map picture, one list per model type. It runs
// the timers that age the controlled character's trail, pings and strokes,
// and tells its listeners (the renderer managers) of every object added or
// removed. What it shows comes from the other client contexts through its
// feeds (IWorldMapModelFeeds). A single static object; client context
// thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Agent/AgTimer.h"
#include "Game/WorldMapModel/WmmKinds.h"

#include <cstdint>

class IAgent;

namespace WorldMapModel {

// Listeners of the model (the renderer managers).
class IWorldMapModelContextNotify {
public:
    // Before Stop deletes every object.
    virtual void OnModelCleared() {}
    // After the object joined its list.
    virtual void OnObjectAdded(IWorldMapModel* object) {}
    // After the object left its list, before it is deleted.
    virtual void OnObjectRemoved(IWorldMapModel* object) {}

protected:
    ~IWorldMapModelContextNotify() = default;
};

class IWorldMapModelContext {
public:
    // Shows the character of that agent for a while (unless the character
    // rule shows it anyway).
    virtual void ShowAgent(uint32_t agentId, uint32_t durationMs) = 0;
    // Ages every ping, then every stroke.
    virtual void Advance(float elapsedSeconds) = 0;
    virtual void Stop() = 0;
    virtual void Start() = 0;
    virtual void RebuildLabels() = 0;
    virtual void RefreshReserved() = 0;
    virtual void AddStrokePoint(uint32_t playerId, uint32_t strokeId, Vec2 position, int32_t floor, float age) = 0;
    // Reports "coordType < WORLD_MAP_COORD_COUNT" and adds nothing for a
    // coordinate type of 2 or more.
    virtual void AddPing(Vec2 position, uint32_t coordType, int32_t floor) = 0;
    virtual uint32_t GetObjectCount() const = 0;
    // The entry at *cursor, advancing the cursor; null past the end
    // (and with a report for a null cursor).
    virtual IWorldMapLabel* EnumLabels(uint32_t* cursor) = 0;
    virtual IWorldMapMarker* EnumMarkers(uint32_t* cursor) = 0;
    // All objects, list after list in type order.
    virtual IWorldMapModel* EnumObjects(uint32_t* cursor) = 0;
    // Matches the low byte of the player id.
    virtual IWorldMapStroke* FindStroke(uint32_t playerId, uint32_t strokeId) = 0;
    // Appends every world-map marker whose marker has that group key.
    virtual void FindMarkersByKey(uint32_t key, TFArray<IWorldMapMarker*>* outMarkers) = 0;
    // Each listener is listed once.
    virtual void AddNotify(IWorldMapModelContextNotify* listener) = 0;
    virtual void RemoveNotify(IWorldMapModelContextNotify* listener) = 0;
    virtual bool HasMarker(const MarkerClient::IMarker* marker) = 0;

protected:
    ~IWorldMapModelContext() = default;
};

// What the model learns from the other client contexts, and the makers of
// the kinds that come by message (the feeds module installs it with
// CContext::SetFeeds).
class IWorldMapModelFeeds {
public:
    // At Start: characters, resource nodes, markers, the instance
    // boundary, labels, res shrines and party members, in that order.
    virtual void Fill() = 0;
    // At the end of Start, and at Stop (each source only once).
    virtual void Subscribe() = 0;
    virtual void Unsubscribe() = 0;
    // The labels again, after RebuildLabels removed them.
    virtual void CreateLabels() = 0;
    // Whether the character rule already shows the character of the agent.
    virtual bool IsAgentShown(IAgent* agent) = 0;
    // A new ping or stroke for the context to list (null: none made).
    virtual IWorldMapModel* CreatePing(Vec2 position, uint32_t coordType, int32_t floor) = 0;
    virtual IWorldMapStroke* CreateStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t floor) = 0;

protected:
    ~IWorldMapModelFeeds() = default;
};

// Timer ids of the context's own queue.
enum : uint32_t {
    WMM_TIMER_TRAIL = 0,
    WMM_TIMER_PING_FIRST = 1,
    WMM_TIMER_PING_LAST = 0x100000,
    WMM_TIMER_STROKE_FIRST = 0x100002,  // plus the stroke's serial
    WMM_STROKE_SERIAL_LAST = 0xFFFFF,
};

// The ping timer after the last one (1 again after 0x100000), and the
// stroke serial after a serial (0 again after 0xFFFFF).
uint32_t WmmNextPingTimer(uint32_t last);
uint32_t WmmNextStrokeSerial(uint32_t serial);

// The trail's length, its timer's period and the step it needs to grow.
inline constexpr uint32_t WMM_TRAIL_POINTS = 200;
inline constexpr uint32_t WMM_TRAIL_PERIOD_MS = 1000;
inline constexpr float WMM_TRAIL_STEP_SQ = 16384.0f;  // 128 units
// How long a ping lasts, and a stroke after its last point.
inline constexpr uint32_t WMM_PING_MS = 3000;
inline constexpr float WMM_STROKE_SECONDS = 3.0f;

class CContext final : public Agent::CAgentTimerQueue, public IWorldMapModelContext {
public:
    // The timer parameter of a ping.
    struct PingData : Agent::CAgentTimerQueue::IParam {
        explicit PingData(IWorldMapModel* ping) : ping(ping) {}
        IWorldMapModel* ping;
    };

    CContext();
    ~CContext() override;

    // IWorldMapModelContext
    void ShowAgent(uint32_t agentId, uint32_t durationMs) override;
    void Advance(float elapsedSeconds) override;
    void Stop() override;
    void Start() override;
    void RebuildLabels() override;
    void RefreshReserved() override;
    void AddStrokePoint(uint32_t playerId, uint32_t strokeId, Vec2 position, int32_t floor, float age) override;
    void AddPing(Vec2 position, uint32_t coordType, int32_t floor) override;
    uint32_t GetObjectCount() const override;
    IWorldMapLabel* EnumLabels(uint32_t* cursor) override;
    IWorldMapMarker* EnumMarkers(uint32_t* cursor) override;
    IWorldMapModel* EnumObjects(uint32_t* cursor) override;
    IWorldMapStroke* FindStroke(uint32_t playerId, uint32_t strokeId) override;
    void FindMarkersByKey(uint32_t key, TFArray<IWorldMapMarker*>* outMarkers) override;
    void AddNotify(IWorldMapModelContextNotify* listener) override;
    void RemoveNotify(IWorldMapModelContextNotify* listener) override;
    bool HasMarker(const MarkerClient::IMarker* marker) override;

    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t id, IParam* param) override;

    bool IsStarted() const { return (m_flags & BIT_STARTED) != 0; }
    // The model's sources: null gives back the program's (WmmFeedsGet),
    // which are asked for when first used rather than installed by a
    // static initialiser, whose order against this object's is unknown.
    void SetFeeds(IWorldMapModelFeeds* feeds) { m_feeds = feeds; }
    IWorldMapModelFeeds* GetFeeds() const;

    // For the feeds: appends the object to its type's list and announces
    // it; the context owns it from here.
    void AddObject(IWorldMapModel* object);
    // Takes the object out of its list (the last one moves into its
    // place), announces it and deletes it; false when it is not listed.
    bool RemoveObject(IWorldMapModel* object);
    // Removes every object of the type, from the last to the first.
    void RemoveAll(uint32_t type);
    const TFArray<IWorldMapModel*>& GetObjects(uint32_t type) const;
    // The character object of the agent, or null.
    CWorldMapAgent* FindAgentObject(const IAgent* agent) const;
    // A character object for the agent unless one exists; the object.
    CWorldMapAgent* AddAgentObject(IAgent* agent);
    void RemoveAgentObject(const IAgent* agent);
    // The timer id the last ping took, and the serial of the next stroke.
    uint32_t GetPingTimerId() const { return m_pingTimerId; }
    uint32_t GetStrokeSerial() const { return m_strokeSerial; }
    // The index of the oldest trail point once the trail is full.
    uint32_t GetTrailCursor() const { return m_trailCursor; }

private:
    enum : uint32_t { BIT_STARTED = 0x20 };

    void TrailStep();
    void AddTrailPoint(const Vec3& position);
    void ClearModel();
    void NotifyAdded(IWorldMapModel* object);
    void NotifyRemoved(IWorldMapModel* object);
    template <class T>
    T* EnumList(uint32_t type, uint32_t* cursor, T* (IWorldMapModel::*view)());

    IWorldMapModelFeeds* m_feeds = nullptr;
    uint32_t m_flags = 0;
    TTagList<IWorldMapModelContextNotify> m_notifiers;
    uint32_t m_pingTimerId = 1;
    uint32_t m_strokeSerial = 0;
    TFArray<IWorldMapModel*> m_objects[WORLD_MAP_MODEL_TYPES];
    uint32_t m_trailCursor = 0;
};

// The global context (constructed before the program's entry).
CContext* WmmContextGetOwn();

}  // namespace WorldMapModel

WorldMapModel::IWorldMapModelContext* WmmContextGet();
