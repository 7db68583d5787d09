#pragma once
// The marker context itself: the server's agent and position markers, the
// client's agent and position markers, the sub-region markers, the
// client's marker definitions and the listeners.

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Marker/Cli/MkrCliMarker.h"
#include "Game/Marker/Cli/MkrCliMarkerDef.h"
#include "Game/Portal/Cli/PlCliContext.h"

#include <cstdint>

namespace MarkerClient {

// A server marker on an agent: the entry's records keep ascending marker
// types.
struct ServerAgentRecord {
    CMarker* marker;
    uint32_t markerId;
    uint32_t markerType;
};

struct ServerAgentEntry {
    uint32_t agentId;
    TFArray<ServerAgentRecord> records;
};

// The client's standard markers of an agent, in ascending client types.
struct ClientAgentEntry {
    uint32_t agentId;
    TFArray<CMarker*> markers;
};

// A server marker at a position (the sort key comes first).
struct ServerPositionMarker {
    uint32_t markerId;
    CMarker* marker;
};

// A client position marker the players hold by handle.
struct PointMarkerHandle {
    uint32_t handle;
    IMarker* marker;
};

// What an agent shows before and after a change.
struct AgentShown {
    IMarker* marker;
    IMarker* bang;
};

// Message 366's fields beyond the marker's own.
struct ServerAgentMarkerInit {
    MarkerInit marker;
    uint32_t markerId;
    const uint8_t* color;
};

class CContext final : public IContext,
                       public CharClient::IContextNotify,
                       public CharClient::ICharacterNotify,
                       public CharClient::IPointMarkers,
                       public PortalClient::IContextNotify {
public:
    CContext();
    // Clears, tells every listener that the context goes and leaves the
    // character client.
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool HasAgentMarker(IAgent* agent, uint32_t clientType) override;
    IMarker* EnumAgentBangs(uint32_t* iterator) override;
    IMarker* EnumMarkers(uint32_t* iterator) override;
    IMarker* GetAgentBang(uint32_t agentId) override;
    IMarker* GetAgentMarker(uint32_t agentId) override;
    void CollectEventMarkers(uint32_t eventId, TFArray<IMarker*>* markers) override;
    IMarker* FindSubRegionMarker(uint32_t subRegionId) override;
    void CollectSubRegionMarkers(uint32_t contentId, TFArray<IMarker*>* markers) override;
    void AddNotify(IMarkerNotify* notify) override;
    void RemoveNotify(IMarkerNotify* notify) override;
    void Advance(float elapsed) override;
    void AddAgentMarker(IAgent* agent, uint32_t clientType, uint32_t flag) override;
    IMarker* CreateMarker(const Vec3& position, const IMarkerDef* markerDef, uint32_t coordType,
                          uint32_t markerType) override;
    IMarker* CreateStandardMarker(const Vec3& position, uint32_t kind) override;
    IMarker* CreateQuestMarker(const Vec3& position, const IMarkerDef* markerDef,
                               const Content::IQuestDef* questDef) override;
    void RemoveAgentMarker(IAgent* agent, uint32_t clientType) override;
    void RemoveAgentMarkers(IAgent* agent) override;
    void RemoveMarker(IMarker* marker) override;
    void Connect() override;
    void Disconnect() override;

    // CharClient::IContextNotify.
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // CharClient::ICharacterNotify.
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnColorValueChanged(CharClient::CCharacter* character) override;

    // PortalClient::IContextNotify: a change into a squad (group type 4)
    // clears the controlled player's waypoints.
    void OnPlayerUserChanged(PortalClient::IGroup* group) override;

    // CharClient::IPointMarkers: the players' waypoints (standard markers of
    // kinds 5 to 8) and quest destinations, held by handle. A handle the
    // context no longer holds (it was disconnected since) is ignored.
    uint32_t AddPointMarker(const Vec3& point, uint32_t markerType) override;
    uint32_t AddQuestMarker(const Vec3& point, const char16_t* markerDefName,
                            const Content::IQuestDef* questDef) override;
    void RemovePointMarker(uint32_t handle) override;
    // The marker of a handle; null when not held.
    IMarker* GetPointMarker(uint32_t handle);

    // The server's messages. Each answers false (after its assertion) when
    // the marker it names is unknown and changes nothing then.
    void AddServerAgentMarker(const ServerAgentMarkerInit& init);
    void AddServerPositionMarker(uint32_t markerId, const MarkerInit& init, const uint8_t color[4]);
    bool RemoveServerMarker(uint32_t agentId, uint32_t markerId);
    bool MoveServerMarker(uint32_t markerId, uint32_t agentId, const Vec3& position, bool snap);
    // A server marker by id: the position markers first, then every agent's
    // records; null when none.
    CMarker* FindServerMarker(uint32_t markerId);
    void SetServerMarkerFloor(CMarker* marker, int32_t floor);
    // Whether the marker is one of the server's (compared, not read).
    bool HoldsServerMarker(const IMarker* marker) const;

    // Calls the operation of every listener with the arguments.
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifier.NotifyAll(method, args...);
    }
    CMarkerDefs& MarkerDefs() { return m_markerDefs; }
    // Every marker destroyed, every container emptied, nobody told.
    void Clear();
    uint32_t GetFlags() const { return m_flags; }

private:
    // A client position marker made and announced.
    CMarker* CreateClientMarker(const Vec3& position, const IMarkerDef* markerDef, uint32_t coordType,
                                uint32_t markerType, uint32_t clientType, uint32_t value);
    void AddClientPositionMarker(CMarker* marker);
    // The visibility notices of a change (old and new marker and bang).
    void NotifyChange(IMarker* oldMarker, IMarker* newMarker, IMarker* oldBang = nullptr,
                      IMarker* newBang = nullptr);
    void NotifyAgentChange(const AgentShown& before, uint32_t agentId);
    AgentShown Shown(uint32_t agentId);
    ServerAgentEntry* FindServerAgent(uint32_t agentId, unsigned* index = nullptr);
    ClientAgentEntry* FindClientAgent(uint32_t agentId, unsigned* index = nullptr);
    void DeleteServerAgentIfEmpty(uint32_t agentId);
    void DeleteClientAgentIfEmpty(uint32_t agentId);
    void FollowCharacter(CharClient::CCharacter* character);
    uint32_t HoldByHandle(IMarker* marker);
    // The index of the handle's entry; the count when none.
    unsigned FindPointMarker(uint32_t handle) const;

    uint32_t m_flags = 0;
    TFArray<ServerAgentEntry*> m_serverAgents;
    TFArray<ServerPositionMarker> m_serverPositions;
    TFArray<ClientAgentEntry*> m_clientAgents;
    TFArray<CMarker*> m_clientPositions;
    TFArray<CMarker*> m_subRegions;
    TTagList<IMarkerNotify> m_notifier;
    CMarkerDefs m_markerDefs;
    CharClient::CContext* m_charClient = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    TFArray<PointMarkerHandle> m_pointMarkers;
    uint32_t m_lastPointHandle = 0;
};

// The calling thread's own context (slot 35, made on first use), whatever
// a test set.
CContext* MkrCliContextOwn();

}  // namespace MarkerClient
