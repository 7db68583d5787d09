#pragma once
// A party member on the world map, pinned to the edge. Every second it
// decides whether the member may be shown (in the world, or on an instance
// of the local player's) and on which floor. Client context thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

inline constexpr uint32_t WMM_ICON_PARTY = 16880264;
inline constexpr float WMM_PARTY_SIZE = 32.0f;
inline constexpr uint32_t WMM_PARTY_PERIOD_MS = 1000;

// What the party member object reads of a member (WmmPartyMemberOf): its
// character in the world (with the character's agent), its map, its
// instance and the position it reports.
struct WmmPartyMember {
    bool present = false;    // a member at all
    bool inWorld = false;    // its character is in the world
    IAgent* agent = nullptr; // that character's agent, if any
    uint32_t mapId = 0;
    uint32_t instanceKey = 0;
    Vec2 reportedPosition = {0.0f, 0.0f};
};
WmmPartyMember WmmPartyMemberOf(PortalClient::IUser* member);
// Whether a member may be shown from the local map with the local
// instance key ("localMapDef" is reported for no local map).
bool WmmPartyIsVisible(const WmmPartyMember& member, const Content::IMapDef* memberMap,
                       const Content::IMapDef* localMap, uint32_t localInstanceKey);

class CWorldMapParty final : public CWorldMapModel, public IWorldMapParty, public Agent::CAgentTimer {
public:
    explicit CWorldMapParty(PortalClient::IUser* member);
    ~CWorldMapParty() override;

    // The member is gone (the portal client drops it): the object shows
    // nothing until the model removes it.
    void DropMember() { m_member = nullptr; }
    int32_t GetFloor() const { return m_floor; }
    // One visibility and floor check (the timer's).
    void Check();

    // IWorldMapModel
    IWorldMapParty* AsParty() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override;
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override;
    // IWorldMapModelBase
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    // IWorldMapParty
    PortalClient::IUser* GetMember() const override { return m_member; }
    bool IsMemberPresent() const override { return (m_partyFlags & PARTY_FLAG_VISIBLE) != 0; }
    const char16_t* GetMemberName() const override;
    // CAgentTimer
    void OnTimer() override;

private:
    enum : uint32_t { PARTY_FLAG_VISIBLE = 0x1, PARTY_FLAG_IN_WORLD = 0x2 };

    // The floor of the member's map definition (of the current map for a
    // character without an agent); none when neither is known.
    bool DefaultFloor(const WmmPartyMember& member, int32_t* floor) const;

    PortalClient::IUser* m_member;
    int32_t m_floor;
    Vec3 m_lastPosition;
    uint64_t m_areaId;
    uint32_t m_partyFlags = 0;
};

}  // namespace WorldMapModel
