#pragma once
// The world-map model's feeds: what the model learns from the other client
// contexts. At Start they fill the model (characters, resource nodes,
// markers, the instance boundary, labels, res shrines, party members),
// then subscribe to each context once; the notifications add and remove
// objects through the model's lists, filtered by WmmFeedsRules.h. They
// also make the pings and strokes the model lists. The program's feeds are
// installed in the global model by a static initialiser. Client context
// thread only.

#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayerMgrs.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Gadget/Cli/GdCliContext.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/PointOfInterest/Cli/PoiCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Pvp/Cli/PvpCli.h"
#include "Game/Sector/Cli/SctCliContext.h"
#include "Game/WorldMapModel/WmmContext.h"

namespace WorldMapModel {

class CWorldMapLabel;

class CWmmFeeds final : public IWorldMapModelFeeds,
                        public CharClient::ICharacterNotify,
                        public CharClient::IContextNotify,
                        public CharClient::ICraftingMgrNotify,
                        public EventClient::IEventBroadcastNotify,
                        public GadgetClient::IContextNotify,
                        public InstanceClient::IContextNotify,
                        public MarkerClient::IMarkerNotify,
                        public PortalClient::IContextNotify,
                        public PortalClient::IPartyNotify,
                        public PointOfInterestClient::IPointOfInterestNotify,
                        public PvpClient::IPvpContextNotify,
                        public SectorClient::ISectorNotify {
public:
    // The subscriptions held (the model's flag names).
    enum : uint32_t {
        BIT_CHARACTER_REGISTERED = 0x1,
        BIT_CHARACTERS_WATCHED = 0x2,
        BIT_EVENT_REGISTERED = 0x4,
        BIT_GADGET_REGISTERED = 0x8,
        BIT_INSTANCE_REGISTERED = 0x10,
        BIT_MARKER_REGISTERED = 0x40,
        BIT_PORTAL_REGISTERED = 0x80,
        BIT_POI_REGISTERED = 0x100,
        BIT_PVP_REGISTERED = 0x200,
        BIT_SECTOR_REGISTERED = 0x400,
    };

    explicit CWmmFeeds(CContext* model) : m_model(model) {}
    ~CWmmFeeds();
    CWmmFeeds(const CWmmFeeds&) = delete;
    CWmmFeeds& operator=(const CWmmFeeds&) = delete;

    uint32_t GetFlags() const { return m_flags; }
    const CharClient::CCraftingMgr* GetCraftingMgr() const { return m_craftingMgr; }

    // IWorldMapModelFeeds
    void Fill() override;
    void Subscribe() override;
    void Unsubscribe() override;
    void CreateLabels() override;
    bool IsAgentShown(IAgent* agent) override;
    IWorldMapModel* CreatePing(Vec2 position, uint32_t coordType, int32_t floor) override;
    IWorldMapStroke* CreateStroke(uint32_t playerId, uint32_t strokeId, uint32_t serial, int32_t floor) override;

    // CharClient::IContextNotify
    void OnCharacterAdded(CharClient::CCharacter* character) override;
    void OnCharacterRemoved(CharClient::CCharacter* character) override;
    void OnControlledCharacterChanged(CharClient::CCharacter* previous) override;
    // Others' pings and strokes, as the server passes them on.
    void OnMapPings(const CharClient::MapPoint* points, uint32_t count, uint32_t value, uint32_t single) override;
    void OnMapStroke(uint32_t agentId, uint32_t strokeIndex, const CharClient::MapPoint* points, uint32_t count,
                     uint32_t value) override;
    // CharClient::ICharacterNotify (players, in competitive play)
    void OnAttitudeChanged(CharClient::CCharacter* character, uint32_t attitude) override;
    // CharClient::ICraftingMgrNotify
    void OnMarkerFilterValueChanged(CharClient::CCraftingMgr* mgr, uint32_t previous) override;
    void OnCraftingMgrDestroyed(CharClient::CCraftingMgr* mgr) override;
    // EventClient::IEventBroadcastNotify
    void OnEventStarted(uint32_t eventId) override;
    void OnEventEnded(uint32_t eventId, uint8_t value) override;
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t previous, uint32_t state) override;
    void OnEventContextCleared() override;
    // GadgetClient::IContextNotify
    void OnGadgetAdded(GadgetClient::IGadget* gadget) override;
    void OnGadgetRemoved(GadgetClient::IGadget* gadget) override;
    // A gadget that goes without leaving the world first takes its node
    // with it (the node would keep a dangling gadget).
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    // InstanceClient::IContextNotify
    void OnInstanceInfo() override;
    // MarkerClient::IMarkerNotify
    void OnMarkerContextDestroyed() override;
    void OnMarkerAdded(MarkerClient::IMarker* marker) override;
    void OnMarkerRemoved(MarkerClient::IMarker* marker) override;
    // PortalClient::IContextNotify
    void OnReset() override;
    // PortalClient::IPartyNotify
    void OnPartyJoined(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberJoined(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    void OnPartyMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    // PointOfInterestClient::IPointOfInterestNotify
    void OnRevealBitsChanged() override;
    void OnPointOfInterestRevealed(const Content::IPointOfInterestDef* pointOfInterest, uint8_t value) override;
    // PvpClient::IPvpContextNotify
    void OnMatchInitialized() override;
    // SectorClient::ISectorNotify
    void OnSectorRevealReset() override;
    void OnSectorRevealed(const Content::ISectorDef* sectorDef, uint8_t flag) override;

private:
    // Characters.
    void AddCharacter(CharClient::CCharacter* character);
    void WatchCharacters();
    void UnwatchCharacters();
    void TakeCraftingMgr();
    void DropCraftingMgr();
    // Resource nodes.
    void AddResourceNode(GadgetClient::IGadget* gadget);
    void RemoveResourceNode(GadgetClient::IGadget* gadget);
    // Markers.
    void TryMarker(MarkerClient::IMarker* marker);
    void RemoveMarker(const MarkerClient::IMarker* marker);
    void AddEventKeyMarkers(uint32_t eventKey);
    void RemoveEventKeyMarkers(uint32_t eventKey);
    void RefreshEventMarkers(EventClient::IEvent* event);
    void RefilterMarkers(uint32_t previousValue);
    // Labels, res shrines and the boundary.
    CWorldMapLabel* FindLabel(uint32_t nameTextId) const;
    CWorldMapLabel* FindSectorLabel(const Content::ISectorDef* sectorDef) const;
    void AddLabel(CWorldMapLabel* label, uint32_t nameTextId, int32_t floor);
    void AddMapLabels(const Content::IMapLayoutMap* map, int32_t floor, bool mapLabel, bool sectors, bool pois);
    void AddSectorLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutSector* sector, int32_t floor);
    void AddPointOfInterestLabel(const Content::IMapDef* mapDef, const Content::IMapLayoutPointOfInterest* poi,
                                 int32_t floor);
    void BuildResShrines();
    void AddResShrine(const Content::IMapLayoutPointOfInterest* poi);
    void RebuildBoundary();
    // Party members.
    void AddPartyMember(PortalClient::IUser* member);
    void RemovePartyMember(PortalClient::IUser* member);
    void AddParty(PortalClient::IChannel* party);
    // The objects of a type whose test says so go, keeping the list's order.
    template <class Test>
    void RemoveWhere(uint32_t type, const Test& test);

    CContext* m_model;
    CharClient::CCraftingMgr* m_craftingMgr = nullptr;
    uint32_t m_flags = 0;
};

// The program's feeds (installed in the global model).
CWmmFeeds* WmmFeedsGet();

}  // namespace WorldMapModel
