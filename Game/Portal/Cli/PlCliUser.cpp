/*
 * Keeps one portal user's presence, memberships and published data, and turns changes to them into
 * listener events. An update runs from BeginUpdate, which may reset data and mark memberships
 * stale, through the role setters, which clear that mark, to EndUpdate, which removes what is
 * still stale. Channel changes also maintain one slot per exclusive channel type, and the client's
 * own slots decide whether party and squad listeners hear of a change. ApplyData stores a record
 * first, collects change bits, and only then notifies.
 */
#include "Game/Portal/Cli/PlCliUser.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Base64/Base64.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/PlGroup.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace PortalClient {

namespace {

enum : uint32_t {
    USER_UPDATE_UNDER_WAY = 0x1,
    // Set only when BeginUpdate gets refresh bits; without it EndUpdate leaves the memberships
    // alone.
    USER_UPDATE_REFRESHED = 0x2,
};

// What a user-data record changed.
enum : uint32_t {
    USER_DATA_CHANGE_CRAFT_C = 0x1,
    // Shifted left by the discipline's index: 0x2 stands for the first and 0x4 for the second, so
    // 0x4 must stay free in this list.
    USER_DATA_CHANGE_DISCIPLINE_FIRST = 0x2,
    USER_DATA_CHANGE_GUILD = 0x8,
    USER_DATA_CHANGE_CRAFT_A = 0x10,
    USER_DATA_CHANGE_CHARACTER_NAME = 0x20,
    USER_DATA_CHANGE_P = 0x40,
    USER_DATA_CHANGE_CRAFT_B = 0x80,
    USER_DATA_CHANGE_LFG = 0x100,
    USER_DATA_CHANGE_HS = 0x200,
    USER_DATA_CHANGE_IE = 0x400,
    USER_DATA_CHANGE_MS = 0x800,
    USER_DATA_CHANGE_QI = 0x1000,
    USER_DATA_CHANGE_TRN = 0x2000,
};

// The numbers of a craft-values text: at most eight, split at ','; a token
// that is no number (or longer than 32 characters) reads 0.
constexpr uint32_t USER_DATA_CRAFT_NUMBERS = 8;
constexpr uint32_t USER_DATA_CRAFT_TOKEN_CHARS = 32;

// Fills numbers from the front and returns how many tokens were read. "1,40,,x" gives 1, 40, 0, 0
// and the count 4; entries past the count are left as the caller set them.
uint32_t PortalCraftNumbers(const std::u16string& text, int64_t (&numbers)[USER_DATA_CRAFT_NUMBERS]) {
    uint32_t count = 0;
    size_t at = 0;
    // The test is <= so that an empty token at the end still counts: "1," yields 1 and 0, and an
    // empty text yields a single 0.
    while (count < USER_DATA_CRAFT_NUMBERS && at <= text.size()) {
        size_t end = text.find(u',', at);
        if (end == std::u16string::npos)
            end = text.size();
        char token[USER_DATA_CRAFT_TOKEN_CHARS + 1] = {};
        const size_t chars = end - at;
        // The length is tested before the copy, because token has room for only 32 characters and
        // a final zero.
        bool ascii = chars <= USER_DATA_CRAFT_TOKEN_CHARS;
        for (size_t i = 0; ascii && i < chars; ++i) {
            ascii = text[at + i] < 0x80;
            token[i] = char(text[at + i]);
        }
        // from_chars reads a leading number and stops at the first other character, so "12ab"
        // gives 12. A leading space or plus sign, or a number too large for 64 bits, leaves the 0
        // in place.
        int64_t value = 0;
        if (ascii)
            std::from_chars(token, token + chars, value);
        numbers[count++] = value;
        at = end + 1;
    }
    return count;
}

// Returns true only if the stored value differed, which lets ApplyData turn the result straight
// into a change bit.
template <class T>
bool PortalStore(T& field, const T& value) {
    if (field == value)
        return false;
    field = value;
    return true;
}

bool PortalStoreBytes(uint8_t (&field)[16], const uint8_t (&value)[16]) {
    if (std::memcmp(field, value, sizeof(field)) == 0)
        return false;
    std::memcpy(field, value, sizeof(field));
    return true;
}

const char* PortalChannelTypeWord(uint32_t type) {
    switch (type) {
    case PORTAL_CHANNEL_TYPE_PARTY: return "party";
    case PORTAL_CHANNEL_TYPE_PVP: return "pvp team";
    case PORTAL_CHANNEL_TYPE_SQUAD: return "squad";
    case PORTAL_CHANNEL_TYPE_TEAM: return "team";
    case PORTAL_CHANNEL_TYPE_WVW: return "wvw team";
    default: return "<unknown>";
    }
}

}  // namespace

CUser::CUser(CContext* context, const Guid& id, uint32_t serial)
    : TWatchedObject(context->WatchManager()), TUser(id), m_context(context) {
    m_serial = serial;
    m_name = u"...";
}

CUser::~CUser() {
    if (GetWatch().LogLeaks())
        LogMsg(LOG_SEVERITY_ERROR, "Portal user watch leak detected");
}

// The caller starts index at 0 and passes it back unchanged. It is moved on before the return, so
// the next call continues behind the group just given; null marks the end.
IGroup* CUser::EnumGroups(uint32_t* index) {
    return *index < m_groups.size() ? m_groups[(*index)++].group : nullptr;
}

IGroup* CUser::FindGroupInvite(uint32_t* index) {
    // With invitations at entries 1 and 3 of five, a call with index 0 returns entry 1 and leaves
    // 2, the next returns entry 3 and leaves 4, and the third returns null and leaves 5.
    for (; *index < m_groups.size(); ++*index) {
        if (m_groups[*index].role == u"invited")
            return m_groups[(*index)++].group;
    }
    return nullptr;
}

IGroup* CUser::FindGroupMembership(uint32_t* index) {
    for (; *index < m_groups.size(); ++*index) {
        if (PortalCommon::PortalConstIsReal(m_groups[*index].role.c_str()))
            return m_groups[(*index)++].group;
    }
    return nullptr;
}

namespace {

// Either output may be null when the caller doesn't want it; at the end of the list both are left
// untouched.
bool PortalUserEnumChannel(const CUser::ChannelMembership* membership, IChannel** channel, uint32_t* role) {
    if (!membership)
        return false;
    if (channel)
        *channel = membership->channel;
    if (role)
        *role = membership->role;
    return true;
}

}  // namespace

bool CUser::EnumChannels(uint32_t* index, IChannel** channel, uint32_t* role) {
    return PortalUserEnumChannel(NextChannel(index, PortalCommon::PORTAL_ROLE_MASK_ANY), channel, role);
}

bool CUser::EnumChannelInvites(uint32_t* index, IChannel** channel, uint32_t* role) {
    return PortalUserEnumChannel(NextChannel(index, PortalCommon::PORTAL_ROLE_MASK_INVITE), channel, role);
}

bool CUser::EnumChannelMemberships(uint32_t* index, IChannel** channel, uint32_t* role) {
    for (const ChannelMembership* membership; (membership = NextChannel(index, PortalCommon::PORTAL_ROLE_MASK_MEMBER));) {
        // A second exclusive channel of a kind stays hidden behind the first.
        Channel** slot = ExclusiveSlot(membership->channel->GetType());
        // Types without a slot are listed in full. For an exclusive type, only the channel held in
        // the slot passes and the loop moves on to the next entry.
        if (!slot || *slot == membership->channel)
            return PortalUserEnumChannel(membership, channel, role);
    }
    return false;
}

uint32_t CUser::GetPlayerAgentId() {
    return 0;
}

// Looking for group shows only while the user is online; an away or offline user keeps the flag,
// but it doesn't affect the result.
uint32_t CUser::GetStatus() {
    switch (m_netStatus) {
    case PORTAL_NET_STATUS_ONLINE:
        return (m_data.flags & USER_DATA_FLAG_LOOKING_FOR_GROUP) ? PORTAL_STATUS_LOOKING_FOR_GROUP
                                                                 : PORTAL_STATUS_ONLINE;
    case PORTAL_NET_STATUS_AWAY: return PORTAL_STATUS_AWAY;
    default: return PORTAL_STATUS_OFFLINE;
    }
}

const char16_t* CUser::GetGroupRole(IGroup* group) {
    GroupMembership* membership = FindGroupEntry(group);
    // The pointer leads into the membership entry, so it must not be kept across a role change or
    // a change to the group list.
    return membership ? membership->role.c_str() : u"";
}

uint32_t CUser::GetChannelRole(IChannel* channel) {
    ChannelMembership* membership = FindChannelEntry(channel);
    return membership ? membership->role : PORTAL_CHANNEL_ROLE_NONE;
}

bool CUser::IsRemovable(char16_t* reasons, uint32_t chars) {
    if (reasons && chars)
        reasons[0] = 0;
    // The checks don't stop at the first obstacle, so that the reasons text can name each one that
    // holds.
    bool removable = true;
    const auto reason = [&](bool holds, const char16_t* word) {
        if (!holds)
            return;
        removable = false;
        PortalCommon::PortalAppendReason(reasons, chars, word);
    };
    // An open update counts as an obstacle, which keeps the user from being reported as removable
    // between BeginUpdate and EndUpdate, even with its lists empty.
    reason(m_updateFlags & USER_UPDATE_UNDER_WAY, u"Update ");
    reason(!m_groups.empty(), u"Groups ");
    reason(IsClient(), u"DClient ");
    reason(!m_channels.empty(), u"DChannels ");
    reason(m_context->FindContactObject(m_id) != nullptr, u"DContacts ");
    reason(HasPendingWatch(), u"DPendingWatch ");
    return removable;
}

bool CUser::IsInClientGuild() {
    return false;
}

bool CUser::IsClient() {
    return m_context->ClientUser() == this;
}

bool CUser::HasPartyInvite() {
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel->GetType() == PORTAL_CHANNEL_TYPE_PARTY &&
            (membership.role == PORTAL_CHANNEL_ROLE_SELF_INVITEE || membership.role == PORTAL_CHANNEL_ROLE_INVITEE))
            return true;
    }
    return false;
}

bool CUser::IsInParty() {
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel->GetType() == PORTAL_CHANNEL_TYPE_PARTY &&
            PortalCommon::PortalChannelRoleIsMember(membership.role))
            return true;
    }
    return false;
}

bool CUser::IsInClientParty() {
    CUser* client = m_context->ClientUser();
    // The null test on the slot matters: two users without a party would otherwise compare equal.
    // The role is checked as well, so the slot alone is not taken as proof of membership.
    return client && m_partyChannel && m_partyChannel == client->m_partyChannel &&
           PortalCommon::PortalChannelRoleIsMember(GetChannelRole(m_partyChannel));
}

uint32_t CUser::InviteToParty() {
    return m_context->InviteToParty(m_id);
}

uint32_t CUser::KickFromParty() {
    return m_context->KickFromParty(m_id);
}

bool CUser::IsSquadLeader() {
    return m_squadChannel && GetChannelRole(m_squadChannel) == PORTAL_CHANNEL_ROLE_LEADER;
}

uint32_t CUser::GetTrackedDiscipline(uint32_t index) {
    return index < PORTAL_TRACKED_CRAFTING_DISCIPLINES ? m_data.disciplines[index].discipline : PORTAL_DISCIPLINE_NONE;
}

uint32_t CUser::GetTrackedDisciplineLevel(uint32_t index) {
    return index < PORTAL_TRACKED_CRAFTING_DISCIPLINES ? m_data.disciplines[index].level : 0;
}

// Returns null when no character name is published, while GetDisplayName falls back to the user's
// name in that case.
const char16_t* CUser::GetCharacterName() {
    return m_data.characterName.empty() ? nullptr : m_data.characterName.c_str();
}

void CUser::GetP(uint32_t* first, uint32_t* second) {
    *first = m_data.p[0];
    *second = m_data.p[1];
}

const char16_t* CUser::GetDisplayName() {
    return m_data.characterName.empty() ? m_name.c_str() : m_data.characterName.c_str();
}

void CUser::SetName(const char16_t* name) {
    const std::u16string shown = name && *name ? std::u16string(name) : std::u16string(u"...");
    if (shown == m_name)
        return;
    m_name = shown;
}

void CUser::SetNetStatus(uint32_t status) {
    if (status == m_netStatus)
        return;
    // Stored before the event, so a listener that calls GetStatus already gets the new state.
    m_netStatus = status;
    m_context->Notify([&](IContextNotify* notify) { notify->OnUserStatusChanged(this); });
}

void CUser::BeginUpdate(uint32_t freshStart) {
    if (freshStart) {
        m_updateFlags |= USER_UPDATE_REFRESHED;
        // The reset itself raises no event, but ApplyData then compares against the defaults. A
        // record that repeats the same character name therefore counts as a change, with an empty
        // old name.
        if (freshStart & GC_PORTAL_FRESH_USER_APP_DATA)
            m_data = CUserData{};
        if (freshStart & GC_PORTAL_FRESH_USER_CHANNELS)
            MarkChannelsStale();
        if (freshStart & GC_PORTAL_FRESH_USER_GROUPS)
            MarkGroupsStale();
    }
    m_updateFlags |= USER_UPDATE_UNDER_WAY;
}

void CUser::EndUpdate() {
    if (m_updateFlags & USER_UPDATE_REFRESHED) {
        // The stale channels are gathered first because RemoveMember can lead back to
        // RemoveChannelMembership, which erases from m_channels and would invalidate a running
        // loop. The groups below are handled in the same way.
        std::vector<IChannel*> staleChannels;
        for (const ChannelMembership& membership : m_channels) {
            if (membership.flags & PortalCommon::PORTAL_MEMBERSHIP_STALE)
                staleChannels.push_back(membership.channel);
        }
        for (IChannel* channel : staleChannels)
            channel->RemoveMember(this);
        std::vector<IGroup*> staleGroups;
        for (const GroupMembership& membership : m_groups) {
            if (membership.flags & PortalCommon::PORTAL_MEMBERSHIP_STALE)
                staleGroups.push_back(membership.group);
        }
        for (IGroup* group : staleGroups)
            group->RemoveMember(this);
    }
    // Cleared last, so the user still reads as being updated while its stale memberships are
    // removed.
    m_updateFlags &= ~(USER_UPDATE_UNDER_WAY | USER_UPDATE_REFRESHED);
}

void CUser::AddChannelMembership(IChannel* channel, uint32_t role) {
    if (!channel || FindChannelEntry(channel)) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal user: a channel membership is added twice");
        return;
    }
    // The entry starts without the stale bit, so a channel added during a refresh survives
    // EndUpdate. It is in the list before any event goes out, so listeners can already look up the
    // role.
    m_channels.push_back({0, channel, role});
    if (PortalCommon::PortalChannelRoleIsMember(role)) {
        ChannelJoined(channel, role);
        return;
    }
    // A role below member rank, such as an invitation, is only announced as pending and takes no
    // exclusive slot.
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelMemberPending(channel, this, role); });
    CUser* client = m_context->ClientUser();
    if (client && channel == client->m_partyChannel)
        m_context->NotifyParty([&](IPartyNotify* notify) { notify->OnPartyMemberPending(channel, this, role); });
}

// Shared by a membership added at member rank and by one that SetChannelRole raises to it. The
// caller must have stored the role already.
void CUser::ChannelJoined(IChannel* channel, uint32_t role) {
    // Must come before the party and squad tests below. When the client joins its first party,
    // this line fills the very slot they compare with, and without it the party listeners would
    // miss the join.
    TakeExclusiveSlot(channel);
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelMemberJoined(channel, this, role); });
    const bool client = IsClient();
    if (client)
        m_context->Notify([&](IContextNotify* notify) { notify->OnClientMembershipJoined(channel, this, role); });
    CUser* clientUser = m_context->ClientUser();
    if (clientUser && channel == clientUser->m_partyChannel) {
        // For the client itself both events go out, first the one for its own join and then the
        // one for a new member.
        if (client)
            m_context->NotifyParty([&](IPartyNotify* notify) { notify->OnPartyJoined(channel, this, role); });
        m_context->NotifyParty([&](IPartyNotify* notify) { notify->OnPartyMemberJoined(channel, this, role); });
    }
    if (clientUser && channel == clientUser->m_squadChannel) {
        if (client)
            m_context->NotifySquad([&](ISquadNotify* notify) { notify->OnSquadJoined(channel, this, role); });
        m_context->NotifySquad([&](ISquadNotify* notify) { notify->OnSquadMemberJoined(channel, this, role); });
    }
    if (client)
        m_context->SendPendingInvite();
}

// The first channel of an exclusive type keeps the slot. A second one is only logged; its
// membership stays in m_channels, where RefillExclusiveSlot can pick it up later.
void CUser::TakeExclusiveSlot(IChannel* channel) {
    const uint32_t type = channel->GetType();
    Channel** slot = ExclusiveSlot(type);
    if (!slot)
        return;
    if (!*slot) {
        *slot = channel;
        return;
    }
    if (*slot == channel)
        return;
    char name[128], held[160], joining[160], id[40];
    std::snprintf(id, sizeof(id), "%08x", m_id.data1);
    // Makes plain ASCII for the log: other characters become '?', so "Zoë" reads "Zo?". Text is
    // cut to fit with its final zero, and null gives an empty string.
    const auto narrow = [](const char16_t* text, char* out, size_t bytes) {
        size_t at = 0;
        for (; text && *text && at + 1 < bytes; ++text)
            out[at++] = *text < 0x80 ? char(*text) : '?';
        out[at] = 0;
    };
    narrow(m_name.c_str(), name, sizeof(name));
    narrow((*slot)->GetName(), held, sizeof(held));
    narrow(channel->GetName(), joining, sizeof(joining));
    LogMsg(LOG_SEVERITY_DEBUG, "Portal channel conflict: '%s' (%s) is in %s channel (%s) and is now joining (%s).",
           name, id, PortalChannelTypeWord(type), held, joining);
}

// The slot is emptied first, so it ends up null if no channel of the type remains. Otherwise the
// earliest entry at member rank takes it, without a join event.
void CUser::RefillExclusiveSlot(uint32_t type) {
    Channel** slot = ExclusiveSlot(type);
    if (!slot)
        return;
    *slot = nullptr;
    for (const ChannelMembership& membership : m_channels) {
        if (membership.channel->GetType() == type && PortalCommon::PortalChannelRoleIsMember(membership.role)) {
            *slot = membership.channel;
            return;
        }
    }
}

void CUser::SetChannelRole(IChannel* channel, uint32_t role) {
    ChannelMembership* membership = FindChannelEntry(channel);
    if (!membership)
        return;
    // Cleared before the role is looked at, since merely being named again during a refresh is
    // enough to keep the membership through EndUpdate.
    membership->flags &= ~PortalCommon::PORTAL_MEMBERSHIP_STALE;
    if (PortalCommon::PortalChannelRoleIsMember(membership->role) || !PortalCommon::PortalChannelRoleIsMember(role))
        return;
    // Set before ChannelJoined, so listeners asking for the role see the new one.
    membership->role = role;
    ChannelJoined(channel, role);
}

void CUser::RemoveChannelMembership(IChannel* channel) {
    ChannelMembership* membership = FindChannelEntry(channel);
    if (!membership)
        return;
    // Copied now because the events below need it, and the entry pointer may not stay valid while
    // other code runs.
    const uint32_t role = membership->role;
    const bool client = IsClient();
    if (client) {
        // The client forgets the member list of a channel it leaves.
        std::vector<IUser*> others;
        // Collected before anything is removed, as removal can shift the member indexes. This runs
        // while the client's slots still hold the channel, so departures of the others can still
        // be matched to its party or squad.
        for (uint32_t index = 0; index < channel->GetMemberCount(); ++index) {
            IUser* member = channel->GetMember(index);
            if (member && member != this)
                others.push_back(member);
        }
        for (IUser* member : others)
            channel->RemoveMember(member);
    }
    CUser* clientUser = m_context->ClientUser();
    const bool party = clientUser && channel == clientUser->m_partyChannel;
    const bool squad = clientUser && channel == clientUser->m_squadChannel;
    // The entry is still in the list during these events, so GetChannelRole keeps answering with
    // the old role until they have all been sent.
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelMemberLeft(channel, this, role); });
    // The client leaving a channel in which it was merely invited gets the general event above but
    // not this one.
    if (client && PortalCommon::PortalChannelRoleIsMember(role))
        m_context->Notify([&](IContextNotify* notify) { notify->OnClientMembershipLeft(channel, role); });
    if (party) {
        if (client)
            m_context->NotifyParty([&](IPartyNotify* notify) { notify->OnPartyLeft(channel, this, role); });
        m_context->NotifyParty([&](IPartyNotify* notify) { notify->OnPartyMemberLeft(channel, this, role); });
    }
    if (squad) {
        if (client)
            m_context->NotifySquad([&](ISquadNotify* notify) { notify->OnSquadLeft(channel, this, role); });
        m_context->NotifySquad([&](ISquadNotify* notify) { notify->OnSquadMemberLeft(channel, this, role); });
    }
    // Looked up again, because a listener may have changed m_channels and moved or removed the
    // entry.
    membership = FindChannelEntry(channel);
    if (membership)
        m_channels.erase(m_channels.begin() + (membership - m_channels.data()));
    // Done after the erase, or the refill could choose the channel just left. If a user in parties
    // A and B leaves A while A holds the slot, B takes it over.
    Channel** slot = ExclusiveSlot(channel->GetType());
    if (slot && *slot == channel)
        RefillExclusiveSlot(channel->GetType());
}

// Doesn't look for an existing entry, so the caller must add a group only once. A null role is
// stored as empty text.
void CUser::AddGroupMembership(IGroup* group, const char16_t* role) {
    m_groups.push_back({0, group, role ? role : u""});
}

// Sends no event; the old role goes back to the caller instead. An empty result can mean either no
// membership or a membership whose role was empty.
std::u16string CUser::SetGroupRole(IGroup* group, const char16_t* role) {
    GroupMembership* membership = FindGroupEntry(group);
    if (!membership)
        return {};
    std::u16string old = membership->role;
    membership->role = role ? role : u"";
    membership->flags &= ~PortalCommon::PORTAL_MEMBERSHIP_STALE;
    return old;
}

std::u16string CUser::RemoveGroupMembership(IGroup* group) {
    GroupMembership* membership = FindGroupEntry(group);
    if (!membership)
        return {};
    std::u16string old = membership->role;
    m_groups.erase(m_groups.begin() + (membership - m_groups.data()));
    return old;
}

void CUser::RemoveAllGroupMemberships() {
    m_groups.clear();
}

// --- Published data ---------------------------------------------------------

void CUser::ApplyData(const PortalCommon::PortalUserDataRecord& record) {
    using namespace PortalCommon;
    // A full copy from before the changes, since some events report the previous value next to the
    // new one.
    const CUserData old = m_data;
    uint32_t changes = 0;
    const auto change = [&](bool changed, uint32_t bit) { changes |= changed ? bit : 0u; };
    // Each flag guards its own part of the record; values whose flag is missing keep what an
    // earlier record stored.
    if (record.flags & PORTAL_USER_DATA_GG) {
        const std::u16string text = PortalRecordText(record.gg, PORTAL_USER_DATA_GG_CHARS);
        // Zeroed at the start, so bytes the decoder doesn't write count as zero in the id.
        uint8_t decoded[Base64DecodeSize(PORTAL_USER_DATA_GG_CHARS)] = {};
        Base64DecodeW(decoded, text.c_str(), unsigned(text.size()), unsigned(sizeof(decoded)));
        uint8_t guildId[16];
        std::memcpy(guildId, decoded, sizeof(guildId));
        change(PortalStoreBytes(m_data.guildId, guildId), USER_DATA_CHANGE_GUILD);
    }
    if (record.flags & PORTAL_USER_DATA_CN)
        change(PortalStore(m_data.characterName, PortalRecordText(record.cn, PORTAL_USER_DATA_CN_CHARS)),
               USER_DATA_CHANGE_CHARACTER_NAME);
    if (record.flags & PORTAL_USER_DATA_P) {
        uint32_t p[2];
        std::memcpy(p, record.p, sizeof(p));
        // Both stores run before the results are combined. Joined directly with ||, a change in
        // the first would skip storing the second.
        const bool first = PortalStore(m_data.p[0], p[0]);
        const bool second = PortalStore(m_data.p[1], p[1]);
        change(first || second, USER_DATA_CHANGE_P);
    }
    if (record.flags & PORTAL_USER_DATA_LFG) {
        // The mask says whether the record speaks about the flag, and the value says how it
        // stands: mask 1 with value 0 clears it, mask 0 leaves it as it was.
        if (record.lfgMask & USER_DATA_FLAG_LOOKING_FOR_GROUP)
            m_data.flags = (m_data.flags & ~USER_DATA_FLAG_LOOKING_FOR_GROUP) |
                           (record.lfgValue & USER_DATA_FLAG_LOOKING_FOR_GROUP);
        // Set even if the flag kept its value; NotifyDataChanges checks the mask before it sends
        // anything.
        changes |= USER_DATA_CHANGE_LFG;
    }
    if (record.flags & PORTAL_USER_DATA_HS)
        change(PortalStore(m_data.hs, uint32_t(record.hs)), USER_DATA_CHANGE_HS);
    if (record.flags & PORTAL_USER_DATA_IE)
        change(PortalStore(m_data.ie, uint16_t(record.ie)), USER_DATA_CHANGE_IE);
    // Shares its change bit with the values before and after it, so a change in several of them
    // still leads to one event.
    if (record.flags & PORTAL_USER_DATA_IG)
        change(PortalStoreBytes(m_data.ig, record.ig), USER_DATA_CHANGE_IE);
    if (record.flags & PORTAL_USER_DATA_IM)
        change(PortalStore(m_data.im, uint16_t(record.im)), USER_DATA_CHANGE_IE);
    if (record.flags & PORTAL_USER_DATA_M) {
        const bool m = PortalStore(m_data.m, uint16_t(record.m));
        const bool sChanged = PortalStore(m_data.s, uint16_t(record.s));
        change(m || sChanged, USER_DATA_CHANGE_MS);
    }
    if (record.flags & PORTAL_USER_DATA_TRN)
        change(PortalStoreBytes(m_data.trn, record.trn), USER_DATA_CHANGE_TRN);
    if (record.flags & PORTAL_USER_DATA_QI)
        change(PortalStore(m_data.qi, uint16_t(record.qi)), USER_DATA_CHANGE_QI);
    if (record.flags & PORTAL_USER_DATA_CS)
        changes |= ApplyCraftValues(record.cs);
    // Called after all parts are stored, so a listener sees the complete new data, whichever event
    // reaches it first.
    NotifyDataChanges(changes, old, record.lfgMask);
}

// "1,10,20,30,2,400,8,0" sets values A, B and C to 10, 20 and 30, the first discipline to 2 at
// level 400 and the second to 8, which means none.
uint32_t CUser::ApplyCraftValues(const char16_t* text) {
    // Numbers missing from the text stay 0. With "1,10" the disciplines are thus stored as 0,
    // which is not the same as PORTAL_DISCIPLINE_NONE.
    int64_t numbers[USER_DATA_CRAFT_NUMBERS] = {};
    PortalCraftNumbers(PortalCommon::PortalRecordText(text, PortalCommon::PORTAL_USER_DATA_CS_CHARS), numbers);
    // A text that doesn't start with 1, an empty one included, resets the disciplines and values A
    // and B. Value C is kept, and the returned 0 means that no craft event follows.
    if (numbers[0] != 1) {
        for (CUserData::Discipline& discipline : m_data.disciplines)
            discipline = CUserData::Discipline{};
        m_data.craftValueA = 0;
        m_data.craftValueB = 0;
        return 0;
    }
    uint32_t changes = 0;
    const auto change = [&](bool changed, uint32_t bit) { changes |= changed ? bit : 0u; };
    change(PortalStore(m_data.craftValueA, uint32_t(numbers[1])), USER_DATA_CHANGE_CRAFT_A);
    change(PortalStore(m_data.craftValueB, uint32_t(numbers[2])), USER_DATA_CHANGE_CRAFT_B);
    change(PortalStore(m_data.craftValueC, int32_t(numbers[3])), USER_DATA_CHANGE_CRAFT_C);
    for (uint32_t i = 0; i < PORTAL_TRACKED_CRAFTING_DISCIPLINES; ++i) {
        CUserData::Discipline& discipline = m_data.disciplines[i];
        const bool kind = PortalStore(discipline.discipline, uint32_t(numbers[4 + 2 * i]));
        const bool level = PortalStore(discipline.level, uint32_t(numbers[5 + 2 * i]));
        change(kind || level, USER_DATA_CHANGE_DISCIPLINE_FIRST << i);
    }
    return changes;
}

void CUser::NotifyDataChanges(uint32_t changes, const CUserData& old, uint8_t lfgMask) {
    // Sends one event if at least one of the given bits is set.
    const auto tell = [&](uint32_t bits, auto call) {
        if (changes & bits)
            m_context->Notify([&](IContextNotify* notify) { call(notify); });
    };
    tell(USER_DATA_CHANGE_CRAFT_C, [&](IContextNotify* n) { n->OnUserCraftValueC(this); });
    // Both discipline bits lead to the same event, so it goes out once even if both changed.
    tell(USER_DATA_CHANGE_DISCIPLINE_FIRST | USER_DATA_CHANGE_DISCIPLINE_FIRST << 1,
         [&](IContextNotify* n) { n->OnUserDisciplinesChanged(this); });
    tell(USER_DATA_CHANGE_GUILD, [&](IContextNotify* n) { n->OnUserGuildChanged(this); });
    tell(USER_DATA_CHANGE_CRAFT_A, [&](IContextNotify* n) { n->OnUserCraftValueA(this); });
    tell(USER_DATA_CHANGE_CHARACTER_NAME,
         [&](IContextNotify* n) { n->OnUserCharacterNameChanged(this, old.characterName.c_str()); });
    tell(USER_DATA_CHANGE_CRAFT_B, [&](IContextNotify* n) { n->OnUserCraftValueB(this); });
    // Reported as a status change because GetStatus derives its answer from this flag. It can
    // arrive although the status reads the same, for instance when the user is offline.
    if (lfgMask & USER_DATA_FLAG_LOOKING_FOR_GROUP)
        tell(USER_DATA_CHANGE_LFG, [&](IContextNotify* n) { n->OnUserStatusChanged(this); });
    // Which event goes out depends on the value now stored, not on which of the three fields
    // sharing the bit changed. The cleared event carries the previous value from the copy, since
    // m_data already holds 0.
    tell(USER_DATA_CHANGE_IE, [&](IContextNotify* n) {
        if (m_data.ie)
            n->OnUserIeSet(this, m_data.ie);
        else
            n->OnUserIeCleared(this, old.ie);
    });
    tell(USER_DATA_CHANGE_MS, [&](IContextNotify* n) { n->OnUserMsChanged(this); });
    tell(USER_DATA_CHANGE_HS, [&](IContextNotify* n) { n->OnUserHsChanged(this); });
}

}  // namespace PortalClient
