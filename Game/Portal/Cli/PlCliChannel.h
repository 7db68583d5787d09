#pragma once
// Portal channels (party, squad, team, guild and other chat channels) as
// the portal context keeps them: members and their roles, member links,
// the parts list, the group a channel belongs to, and the requests made on
// a channel (roles, invitations, leaving, talking). The context reaches a
// channel through IChannel only and hands the channel records (codes 128
// and 145) to the functions at the end.

#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/PlChannel.h"
#include "Game/Portal/PlWatch.h"

#include <cstdint>
#include <memory>

namespace PortalClient {

class CContext;
class CUser;

// A member's link: the second user (null when the portal names none the
// client knows) and its role. key is the member's serial.
struct PortalChannelLink {
    uint32_t key;
    IUser* user;
    uint32_t role;
};

class IChannel : public IPortalObject {
public:
    uint32_t GetPortalObjectType() override { return PORTAL_OBJECT_TYPE_CHANNEL; }
    IChannel* AsChannel() override { return this; }

    // Members: *index starts at 0 and moves past the member answered; null
    // at the end. For party, squad and team, members of member rank whose
    // own channel of that kind is another one are skipped.
    virtual IUser* EnumMembers(uint32_t* index) = 0;
    // Roles self invitee and invitee.
    virtual IUser* EnumInvitees(uint32_t* index) = 0;
    // Roles member and leader.
    virtual IUser* EnumMemberRanks(uint32_t* index) = 0;
    // Zero when the channel belongs to no group.
    virtual const Guid& GetGroupId() = 0;
    virtual uint32_t CountInvitees() = 0;
    virtual uint32_t CountMemberRanks() = 0;
    // The first member of role leader, or null.
    virtual IUser* GetLeader() = 0;
    virtual uint32_t GetSerial() = 0;
    // The scoped name, the channel's key in the context's table.
    virtual const char16_t* GetName() = 0;
    // An EPortalChannelType (PORTAL_CHANNEL_TYPE_*).
    virtual uint32_t GetType() = 0;
    virtual bool IsClientInvited() = 0;
    virtual bool IsClientMember() = 0;
    // reasons (may be null) gets one word per reason to keep the channel:
    // "Update ", "DUser ", "DPendingWatch ".
    virtual bool IsRemovable(char16_t* reasons, uint32_t chars) = 0;
    virtual uint32_t GetLinkCount() = 0;
    // False past the last link.
    virtual bool GetLink(uint32_t index, PortalChannelLink* link) = 0;
    virtual uint32_t GetPartCount() = 0;
    // Null past the last part.
    virtual const PortalCommon::PortalChannelPart* GetPart(uint32_t index) = 0;

    // Requests; each answers the request id (0 when nothing was sent).
    // user null: the zero id.
    virtual uint32_t SetRole(IUser* user, uint32_t role) = 0;
    // Invites the client user into a party of this channel's name.
    virtual uint32_t Invite() = 0;
    // The client user's own role set to none.
    virtual uint32_t Leave() = 0;
    // Says text in the channel; an empty (or null) text sends nothing. No
    // result is expected.
    virtual void Talk(const char16_t* text) = 0;

    // For the context: every member entry, none skipped (null past the last).
    virtual uint32_t GetMemberCount() = 0;
    virtual IUser* GetMember(uint32_t index) = 0;
    // For the context: the user's membership ends (role none).
    virtual void RemoveMember(IUser* user) = 0;
};

// One channel of the context's table.
class CChannel final : public PortalCommon::TWatchedObject<IChannel>,
                       public PortalCommon::TChannel<Host> {
public:
    // name: scoped; type below PORTAL_CHANNEL_TYPES.
    CChannel(CContext* context, const char16_t* name, uint32_t type);
    // Every remaining member leaves; a watch still held is logged.
    ~CChannel() override;

    // IChannel
    IUser* EnumMembers(uint32_t* index) override;
    IUser* EnumInvitees(uint32_t* index) override;
    IUser* EnumMemberRanks(uint32_t* index) override;
    const Guid& GetGroupId() override { return m_groupId; }
    uint32_t CountInvitees() override;
    uint32_t CountMemberRanks() override;
    IUser* GetLeader() override;
    uint32_t GetSerial() override { return m_serial; }
    const char16_t* GetName() override { return m_name.c_str(); }
    uint32_t GetType() override { return m_type; }
    bool IsClientInvited() override;
    bool IsClientMember() override;
    bool IsRemovable(char16_t* reasons, uint32_t chars) override;
    uint32_t GetLinkCount() override { return uint32_t(m_links.size()); }
    bool GetLink(uint32_t index, PortalChannelLink* link) override;
    uint32_t GetPartCount() override { return uint32_t(m_parts.size()); }
    const PortalCommon::PortalChannelPart* GetPart(uint32_t index) override;
    uint32_t SetRole(IUser* user, uint32_t role) override;
    uint32_t Invite() override;
    uint32_t Leave() override;
    void Talk(const char16_t* text) override;
    uint32_t GetMemberCount() override { return uint32_t(m_members.size()); }
    IUser* GetMember(uint32_t index) override;
    void RemoveMember(IUser* user) override;

    // The user's role here becomes role (none ends the membership); an
    // exclusive channel kind first takes a member of member rank out of its
    // other channel of the kind.
    void SetMember(CUser* user, uint32_t role);
    // The member's link: a known linked user takes the entry, an unknown
    // one removes it; tells OnChannelChanged.
    void SetMemberLink(CUser* member, const Guid& linkedId, uint32_t role);
    // A channel-information record: refresh bits (PORTAL_CHANNEL_REFRESH_*)
    // start the update, EndUpdate removes members still stale.
    void BeginUpdate(uint32_t refresh);
    void EndUpdate();
    void SetGroupId(const Guid& groupId) { m_groupId = groupId; }
    void SetParts(std::vector<PortalCommon::PortalChannelPart> parts) { m_parts = std::move(parts); }

private:
    IUser* NextMember(uint32_t* index, uint32_t roleMask);
    uint32_t CountMembers(uint32_t roleMask);
    uint32_t ClientRole();
    void RemoveMemberEntry(CUser* user);
    void AddMemberWatches(CUser* user);

    CContext* m_context;
};

// The records the context hands to the channel side, as the glue posted
// them (packed). Anything that does not decode, or names a channel type
// outside the known ones, is dropped with a Warning line.
// Channel information (code 128).
void PlCliChannelOnInfo(CContext* context, const uint8_t* data, uint32_t bytes);
// A user's channel membership (code 145).
void PlCliChannelOnUserChannel(CContext* context, const uint8_t* data, uint32_t bytes);

}  // namespace PortalClient
