#pragma once
// A portal user as the client keeps it: identity, presence, memberships,
// published user data and watch bits. The context owns every user; the
// channel and group sides change memberships through the operations below,
// which tell the context's listeners.

#include "Game/Portal/PlPack.h"
#include "Game/Portal/PlUser.h"
#include "Game/Portal/PlWatch.h"

#include <cstdint>
#include <string>

namespace PortalClient {

enum : uint32_t {
    PORTAL_TRACKED_CRAFTING_DISCIPLINES = 2,
    // A tracked discipline of this value means none.
    PORTAL_DISCIPLINE_NONE = 8,
    PORTAL_CHARACTER_NAME_CHARS = 20,
};

// The user's published values.
struct CUserData {
    struct Discipline {
        uint32_t discipline = PORTAL_DISCIPLINE_NONE;
        uint32_t level = 0;
    };
    int32_t craftValueC = -1;
    std::u16string characterName;
    uint32_t p[2] = {};
    uint8_t guildId[16] = {};
    uint32_t craftValueA = 0;
    uint32_t craftValueB = 0;
    Discipline disciplines[PORTAL_TRACKED_CRAFTING_DISCIPLINES];
    uint16_t ie = 0;
    uint8_t ig[16] = {};
    uint16_t im = 0;
    uint32_t hs = 0;
    uint16_t m = 0;
    uint16_t s = 0;
    uint8_t trn[16] = {};
    uint16_t qi = 0;
    // USER_DATA_FLAG_*.
    uint32_t flags = 0;
};

enum : uint32_t { USER_DATA_FLAG_LOOKING_FOR_GROUP = 0x1 };

class CUser final : public PortalCommon::TWatchedObject<IUser>, public PortalCommon::TUser<Host> {
public:
    CUser(CContext* context, const Guid& id, uint32_t serial);
    ~CUser() override;

    // IUser
    IGroup* EnumGroups(uint32_t* index) override;
    IGroup* FindGroupInvite(uint32_t* index) override;
    IGroup* FindGroupMembership(uint32_t* index) override;
    bool EnumChannels(uint32_t* index, IChannel** channel, uint32_t* role) override;
    bool EnumChannelInvites(uint32_t* index, IChannel** channel, uint32_t* role) override;
    bool EnumChannelMemberships(uint32_t* index, IChannel** channel, uint32_t* role) override;
    IChannel* GetTeamChannel() override { return m_teamChannel; }
    IChannel* GetSquadChannel() override { return m_squadChannel; }
    IChannel* GetPartyChannel() override { return m_partyChannel; }
    uint32_t GetSerial() override { return m_serial; }
    CharClient::IPlayer* GetPlayer() override { return m_player; }
    uint32_t GetPlayerAgentId() override;
    const Guid& GetId() override { return m_id; }
    const char16_t* GetName() override { return m_name.c_str(); }
    uint32_t GetStatus() override;
    const char16_t* GetGroupRole(IGroup* group) override;
    uint32_t GetChannelRole(IChannel* channel) override;
    bool IsRemovable(char16_t* reasons, uint32_t chars) override;
    bool IsInClientGuild() override;
    bool IsClient() override;
    bool HasPartyInvite() override;
    bool IsInParty() override;
    bool IsInClientParty() override;
    uint32_t InviteToParty() override;
    uint32_t KickFromParty() override;
    bool IsSquadLeader() override;
    int32_t GetCraftValueC() override { return m_data.craftValueC; }
    uint32_t GetTrackedDiscipline(uint32_t index) override;
    uint32_t GetTrackedDisciplineLevel(uint32_t index) override;
    const uint8_t* GetGuildId() override { return m_data.guildId; }
    uint32_t GetCraftValueA() override { return m_data.craftValueA; }
    uint32_t GetM() override { return m_data.m; }
    const char16_t* GetCharacterName() override;
    void GetP(uint32_t* first, uint32_t* second) override;
    uint32_t GetCraftValueB() override { return m_data.craftValueB; }
    uint32_t GetS() override { return m_data.s; }
    const char16_t* GetDisplayName() override;
    uint32_t GetIE() override { return m_data.ie; }
    uint32_t GetHS() override { return m_data.hs; }
    const uint8_t* GetTRN() override { return m_data.trn; }

    // Empty names show "...".
    void SetName(const char16_t* name);
    // A PORTAL_NET_STATUS_*; tells OnUserStatusChanged when it changed.
    void SetNetStatus(uint32_t status);
    // The start of a user-information record: refresh bits of the portal
    // (GC_PORTAL_FRESH_USER_*), then the update is under way.
    void BeginUpdate(uint32_t freshStart);
    // The end of the update: stale memberships go.
    void EndUpdate();
    // A user-information record's published data: stores what changed and
    // tells the user-data events of the changes.
    void ApplyData(const PortalCommon::PortalUserDataRecord& record);
    const CUserData& GetData() const { return m_data; }

    // Memberships, as the channel and group sides change them.
    void AddChannelMembership(IChannel* channel, uint32_t role);
    // Only a rise to member rank is applied; anything else clears the stale bit.
    void SetChannelRole(IChannel* channel, uint32_t role);
    void RemoveChannelMembership(IChannel* channel);
    void AddGroupMembership(IGroup* group, const char16_t* role);
    // Both answer the old role name (empty when there was none).
    std::u16string SetGroupRole(IGroup* group, const char16_t* role);
    std::u16string RemoveGroupMembership(IGroup* group);
    void RemoveAllGroupMemberships();

private:
    // Bits of what ApplyData changed (USER_DATA_CHANGE_*).
    uint32_t ApplyCraftValues(const char16_t* text);
    void NotifyDataChanges(uint32_t changes, const CUserData& old, uint8_t lfgMask);
    void ChannelJoined(IChannel* channel, uint32_t role);
    void TakeExclusiveSlot(IChannel* channel);
    void RefillExclusiveSlot(uint32_t type);

    CContext* m_context;
    CUserData m_data;
    CharClient::IPlayer* m_player = nullptr;
    // Bit 0: an update is under way; bit 1: a refresh marked entries stale.
    uint32_t m_updateFlags = 0;
};

}  // namespace PortalClient
