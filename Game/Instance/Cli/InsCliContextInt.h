#pragma once
// The instance client's class: the join offer, the party request with its
// members and timer, the instance flags and boundary, the story entrance
// and the listeners. The message handlers (InsCliMsg.cpp) call the
// operations below the interface's.

#include "Core/Collections/TagList.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Instance/Cli/InsCliContext.h"
#include "Game/Instance/Cli/InsCliEntrance.h"
#include "Game/Portal/Cli/PlCliContext.h"

namespace InstanceClient {

// What the context asks of the world view and the content; tests put
// their own.
class IInstanceWorld {
public:
    // False without a world view; then the offer needs no camera.
    virtual bool HasWorldView() = 0;
    virtual bool IsCameraReady() = 0;
    // The camera's two reference points: the view runs from the first to
    // the second.
    virtual void GetCameraPoints(Vec3* first, Vec3* second) = 0;
    // The map the player is on, or null before the first map.
    virtual const Content::IMapDef* GetCurrentMapDef() = 0;
    virtual const Content::IMapDef* GetMapDef(uint32_t mapId) = 0;

protected:
    ~IInstanceWorld() = default;
};

// The client's own answers: the world view, the mission client and the
// content.
IInstanceWorld* InsCliGameWorld();

// One party member asked to answer the request.
struct CRequestMember {
    // INSTANCE_MEMBER_...
    uint32_t state;
    uint32_t playerId;
};

class CContext final : public IContext,
                       public CharClient::ICharacterNotify,
                       public PortalClient::IPartyNotify,
                       public Agent::CAgentTimer {
public:
    explicit CContext(IInstanceWorld* world = InsCliGameWorld(), IEntranceWorld* entranceWorld = InsCliEntranceGameWorld());
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    void Advance() override;
    void Reset() override;
    void JoinInstance(int32_t groupIndex, uint32_t instanceEntryDataId) override;
    void LeaveInstance() override;
    void CancelOwnRequest() override;
    void SendInstanceRequest153() override;
    void DeclineInstanceRequest() override;
    void AcceptInstanceRequest() override;
    void TravelOutOfInstance() override;
    bool HasInstanceFlag2() override { return (m_flags & INSTANCE_FLAG_2) != 0; }
    CharClient::CPlayer* NextRequestMember(uint32_t* iterator) override;
    const InstanceBoundary& GetInstanceBoundary() override { return m_boundary; }
    const CInstanceJoinable* GetInstanceJoinable() override;
    const Content::IMapDef* GetRequestMapDef() override;
    uint32_t GetRequestTimeLeft() override;
    CharClient::CPlayer* GetRequester() override;
    bool HasInstanceFlag3() override { return (m_flags & INSTANCE_FLAG_3) != 0; }
    bool HasInstanceFlag1() override { return (m_flags & INSTANCE_FLAG_1) != 0; }
    bool HasInstanceBoundary() override { return m_boundary.Count() != 0; }
    bool HasInstanceFlag0() override { return (m_flags & INSTANCE_FLAG_0) != 0; }
    bool HasMemberAccepted(uint32_t playerId) override;
    bool IsRequestMember(uint32_t playerId) override;
    bool HasMemberDeclined(uint32_t playerId) override;
    void AddNotify(IContextNotify* notify) override;
    void RemoveNotify(IContextNotify* notify) override;

    // The server's messages.
    // 78: a new offer replaces the old one.
    void OfferJoin(uint32_t groupIndex, const Vec3& position, uint8_t flag);
    // 310: an entry of the offered group.
    void AddOfferEntry(uint32_t groupIndex, uint32_t instanceEntryDataId, const char16_t* name);
    // 536: the offer is ready.
    void MarkOfferReady(uint32_t groupIndex);
    // 311.
    void WithdrawOffer(uint32_t groupIndex);
    // 312: the flags word and the boundary (count points of x, y).
    void SetInstanceInfo(uint32_t flags, const Vec2* points, uint32_t count);
    // 613.
    void PlaceEntrance(const Vec3& position);
    // 308, 309, 611, 612, 313 and 328: sets or clears the flag (the
    // notice has none), then tells the listeners with notify.
    void ChangeFlag(uint32_t flag, bool on, void (IContextNotify::*notify)());
    // 537: ignored while a request is pending.
    void StartRequest(uint32_t requestId, uint32_t mapId, const uint32_t* playerIds, uint32_t count);
    // 538, 539: the member's answer to the pending request.
    void SetMemberAnswer(uint32_t requestId, uint32_t playerId, uint32_t state);
    // 540.
    void EndRequest(uint32_t requestId);

    // Read by tests and the fuzz program.
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetRequestId() const { return m_requestId; }
    uint32_t GetRequestMemberCount() const { return m_requestMembers.Count(); }
    const CEntrance& GetEntrance() const { return m_entrance; }
    CharClient::CCharacter* GetWatchedCharacter() const { return m_playerCharacter; }

    // CharClient::ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override;
    void OnRally(CharClient::CCharacter* character, uint32_t previousLifeState, uint8_t value) override;
    // PortalClient::IPartyNotify
    void OnPartyMemberLeft(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) override;
    // Agent::CAgentTimer: the request ran out.
    void OnTimer() override;

private:
    bool HasRequest() const { return m_requestId != 0; }
    // Flags 0, group -1, no entries.
    void ResetOffer();
    // Id, map, members and timer; the party is no longer watched.
    void ClearRequest();
    // The member of the player in the pending request, or null.
    CRequestMember* FindMember(uint32_t playerId);
    // Asserts that the current map is an instance.
    void CheckInInstance();
    // Watches the controlled character (one at a time).
    void WatchControlledCharacter();
    void UnwatchCharacter();
    template <class M, class... A>
    void Broadcast(M method, const A&... args) {
        m_notifier.NotifyAll(method, args...);
    }

    IInstanceWorld* m_world;
    CEntrance m_entrance;
    uint32_t m_flags = 0;
    CInstanceJoinable m_instanceJoinable;
    InstanceBoundary m_boundary;
    TTagList<IContextNotify> m_notifier;
    uint32_t m_requestMapId = 0;
    TFArray<CRequestMember> m_requestMembers;
    // The requesting player's id; 0 without a request.
    uint32_t m_requestId = 0;
    CharClient::CCharacter* m_playerCharacter = nullptr;
    // The portal client whose party the request watches, or null.
    PortalClient::IContext* m_party = nullptr;
};

// The calling thread's context itself (made on first use).
CContext* InsCliContextOwn();

}  // namespace InstanceClient
