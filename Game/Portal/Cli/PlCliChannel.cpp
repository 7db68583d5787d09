/*
 * Applies the portal's channel records to the context's channels and sends the requests made on
 * them. A record is decoded and checked before anything changes; then its users go through
 * SetMember, which keeps the channel's entries, the user's own roles and the watches in step.
 * RemoveMemberEntry undoes this and drops the member's link. An information record runs between
 * BeginUpdate and EndUpdate, so that members it leaves out can be told from those it names. A
 * request does not itself change a local role.
 */
#include "Game/Portal/Cli/PlCliChannel.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliUser.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <algorithm>
#include <string>

namespace PortalClient {

namespace {

// The holder tag of the watches the channels take.
constexpr const char* kChannelWatchTag = "PlCliChannel.cpp";

// A member entry whose user's watches this channel took as the client user's.
constexpr uint32_t kChannelMemberClientWatch = 0x2;

// What the client user watches of a channel it is in; what a party watches of each member.
constexpr uint32_t kClientPartyWatch = PORTAL_WATCH_APP_DATA | PORTAL_WATCH_MEMBERS;
constexpr uint32_t kClientSquadWatch = PORTAL_WATCH_APP_DATA;
constexpr uint32_t kPartyMemberWatch = PORTAL_USER_WATCH_APP_DATA;

// Taking and releasing a watch both ask here, so the answer must depend on the type alone;
// otherwise RemoveMemberEntry would release other bits than AddMemberWatches took. 0 means no
// channel watch.
uint32_t PlCliChannelClientWatch(uint32_t type) {
    switch (type) {
    case PORTAL_CHANNEL_TYPE_GUILD:
    case PORTAL_CHANNEL_TYPE_PARTY: return kClientPartyWatch;
    case PORTAL_CHANNEL_TYPE_SQUAD: return kClientSquadWatch;
    default: return 0;
    }
}

// The bound comes first because shifting a 32-bit value by 32 or more is undefined. For role 3,
// mask 0x18 shifts to 3, whose low bit says yes; mask 0x06 shifts to 0 and says no.
bool PlCliChannelRoleInMask(uint32_t role, uint32_t mask) {
    return role < 32 && (mask >> role & 1);
}

// The channel of an exclusive kind that holds the user's slot, when it is another one.
IChannel* PlCliChannelOtherExclusive(CUser* user, IChannel* channel) {
    IChannel** slot = user->ExclusiveSlot(channel->GetType());
    return slot && *slot && *slot != channel ? *slot : nullptr;
}

// The context's channels are the channel side's own objects.
CChannel* PlCliChannelObject(IChannel* channel) {
    // The cast is not checked at run time, so no other class derived from IChannel may enter the
    // context's table.
    return static_cast<CChannel*>(channel);
}

}  // namespace

CChannel::CChannel(CContext* context, const char16_t* name, uint32_t type)
    : TWatchedObject(context->WatchManager()), TChannel(name, type, context->NextSerial()), m_context(context) {}

// Members leave one by one, not by a plain clear, so that the users forget this channel and the
// watches taken for them are released. This must come before LogLeaks, which would otherwise
// report the channel's own watches.
CChannel::~CChannel() {
    // Bounded: each round takes one entry out, and leaving never adds one.
    for (size_t rounds = m_members.size(); rounds && !m_members.empty(); --rounds)
        RemoveMemberEntry(m_members.back().user);
    if (GetWatch().LogLeaks())
        LogMsg(LOG_SEVERITY_ERROR, "Portal channel watch leak detected");
}

// *index counts entries, not answers. With entries of roles 3, 2, 3 and the invite mask, the first
// call skips entry 0, answers entry 1 and leaves *index at 2; the next runs to 3 and answers null.
IUser* CChannel::NextMember(uint32_t* index, uint32_t roleMask) {
    for (; *index < m_members.size(); ++*index) {
        CUser* user = m_members[*index].user;
        const uint32_t role = user->GetChannelRole(this);
        if (!PlCliChannelRoleInMask(role, roleMask))
            continue;
        // Invitees are not skipped here, because an invitation to a second party can stand beside
        // membership of the first.
        if (PortalCommon::PortalChannelRoleIsMember(role) && PlCliChannelOtherExclusive(user, this))
            continue;
        // The return bypasses the loop's own increment; without this step the next call would
        // answer the same user again.
        ++*index;
        return user;
    }
    return nullptr;
}

// Uses the same walk as the enumerations, so members that NextMember skips are not counted and the
// result can be below GetMemberCount.
uint32_t CChannel::CountMembers(uint32_t roleMask) {
    uint32_t count = 0;
    for (uint32_t index = 0; NextMember(&index, roleMask);)
        ++count;
    return count;
}

IUser* CChannel::EnumMembers(uint32_t* index) {
    return NextMember(index, PortalCommon::PORTAL_ROLE_MASK_ANY);
}

IUser* CChannel::EnumInvitees(uint32_t* index) {
    return NextMember(index, PortalCommon::PORTAL_ROLE_MASK_INVITE);
}

IUser* CChannel::EnumMemberRanks(uint32_t* index) {
    return NextMember(index, PortalCommon::PORTAL_ROLE_MASK_MEMBER);
}

uint32_t CChannel::CountInvitees() {
    return CountMembers(PortalCommon::PORTAL_ROLE_MASK_INVITE);
}

uint32_t CChannel::CountMemberRanks() {
    return CountMembers(PortalCommon::PORTAL_ROLE_MASK_MEMBER);
}

IUser* CChannel::GetLeader() {
    uint32_t index = 0;
    return NextMember(&index, 1u << PORTAL_CHANNEL_ROLE_LEADER);
}

// Without a client user the role is none, so IsClientInvited and IsClientMember answer false.
uint32_t CChannel::ClientRole() {
    CUser* client = m_context->ClientUser();
    return client ? client->GetChannelRole(this) : PORTAL_CHANNEL_ROLE_NONE;
}

bool CChannel::IsClientInvited() {
    return PlCliChannelRoleInMask(ClientRole(), PortalCommon::PORTAL_ROLE_MASK_INVITE);
}

bool CChannel::IsClientMember() {
    return PortalCommon::PortalChannelRoleIsMember(ClientRole());
}

// The three reasons are tested independently: a channel in mid-update that still has members
// yields "Update DUser ". With null and 0 just the answer is wanted.
bool CChannel::IsRemovable(char16_t* reasons, uint32_t chars) {
    if (reasons && chars)
        reasons[0] = 0;
    bool removable = true;
    const auto reason = [&](bool holds, const char16_t* word) {
        if (!holds)
            return;
        removable = false;
        PortalCommon::PortalAppendReason(reasons, chars, word);
    };
    reason(m_updateFlags & PortalCommon::PORTAL_UPDATE_UNDER_WAY, u"Update ");
    reason(!m_members.empty(), u"DUser ");
    // A watch change not yet passed on keeps an empty channel alive, so that the portal can still
    // be told of it.
    reason(HasPendingWatch(), u"DPendingWatch ");
    return removable;
}

bool CChannel::GetLink(uint32_t index, PortalChannelLink* link) {
    if (index >= m_links.size() || !link)
        return false;
    // The entry stores the linked user's id and looks the object up on each call, so the user can
    // be null although the call answers true.
    const Link& entry = m_links[index];
    *link = {entry.key, m_context->FindUserObject(entry.linkedId), entry.role};
    return true;
}

const PortalCommon::PortalChannelPart* CChannel::GetPart(uint32_t index) {
    return index < m_parts.size() ? &m_parts[index] : nullptr;
}

IUser* CChannel::GetMember(uint32_t index) {
    return index < m_members.size() ? m_members[index].user : nullptr;
}

uint32_t CChannel::SetRole(IUser* user, uint32_t role) {
    const uint32_t requestId = m_context->NextRequestId();
    m_context->Requests()->ChannelSetRole(requestId, m_name.c_str(), user ? user->GetId() : Guid{}, int(role));
    return requestId;
}

uint32_t CChannel::Invite() {
    PortalChannelRef channel = g_portalEmptyChannelRef;
    const size_t chars = std::min<size_t>(m_name.size(), PORTAL_CHANNEL_NAME_CHARS - 1);
    std::copy_n(m_name.c_str(), chars, channel.channelName);
    channel.channelName[chars] = 0;
    const PortalUserRef client = m_context->ClientIdentity();
    const uint32_t requestId = m_context->NextRequestId();
    // The kind sent is party whatever this channel's own type is, and the client stands in both
    // user places.
    m_context->Requests()->ChannelInvite(requestId, channel, int(PORTAL_CHANNEL_TYPE_PARTY), client, client);
    return requestId;
}

uint32_t CChannel::Leave() {
    CUser* client = m_context->ClientUser();
    // Checked first because SetRole would turn a null user into a request for the zero id.
    if (!client) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: leaving a channel without a client user; nothing sent");
        return 0;
    }
    return SetRole(client, PORTAL_CHANNEL_ROLE_NONE);
}

void CChannel::Talk(const char16_t* text) {
    if (!text || !*text) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: an empty line is not sent");
        return;
    }
    m_context->Requests()->ChannelTalk(m_name.c_str(), m_context->AccountIdentity(), text);
}

// The return right after the removal is required: RemoveMemberEntry changes m_members, so the
// loop's iterators are no longer valid. A user without an entry changes nothing.
void CChannel::RemoveMember(IUser* user) {
    for (const Member& member : m_members) {
        if (static_cast<IUser*>(member.user) == user) {
            RemoveMemberEntry(member.user);
            return;
        }
    }
}

void CChannel::SetMember(CUser* user, uint32_t role) {
    if (role == PORTAL_CHANNEL_ROLE_NONE) {
        RemoveMemberEntry(user);
        return;
    }
    // A user has member rank in one channel of an exclusive kind at a time, so the old one is left
    // before the new role is set: moving from party A to B gives left A, then joined B. An
    // invitee's role skips this.
    if (PortalCommon::PortalChannelTypeIsExclusive(m_type) && PortalCommon::PortalChannelRoleIsMember(role)) {
        if (IChannel* other = PlCliChannelOtherExclusive(user, this))
            other->RemoveMember(user);
    }
    const int32_t index = FindMemberIndex(user);
    if (index >= 0) {
        // Clearing the mark is what saves a member named by the record from the sweep in
        // EndUpdate.
        m_members[size_t(index)].flags &= ~PortalCommon::PORTAL_MEMBERSHIP_STALE;
        user->SetChannelRole(this, role);
        return;
    }
    // The entry must exist before AddMemberWatches, which looks it up to store its flag. Known
    // members return above, so their watches are taken once however many records name them.
    m_members.push_back({user, 0});
    user->AddChannelMembership(this, role);
    AddMemberWatches(user);
}

void CChannel::RemoveMemberEntry(CUser* user) {
    const int32_t index = FindMemberIndex(user);
    if (index < 0)
        return;
    // The flags are copied before the entry goes. Since it goes before the user is told, a nested
    // call for the same user finds no index and returns, and the watches below are released once.
    const uint32_t flags = m_members[size_t(index)].flags;
    RemoveMemberAt(size_t(index));
    RemoveLink(user->GetSerial());
    // The client user's leaving takes the other members out too, through RemoveMember.
    user->RemoveChannelMembership(this);
    // The flag set at joining decides, not IsClient(), so the release matches what was taken even
    // if that answer has changed since.
    if (flags & kChannelMemberClientWatch)
        RemoveWatch(PlCliChannelClientWatch(m_type), kChannelWatchTag);
    if (m_type == PORTAL_CHANNEL_TYPE_PARTY)
        user->RemoveWatch(kPartyMemberWatch, kChannelWatchTag);
}

// In a party the client user causes both watches and another user just the second; in a squad the
// client user causes just the first.
void CChannel::AddMemberWatches(CUser* user) {
    const uint32_t clientWatch = PlCliChannelClientWatch(m_type);
    if (user->IsClient() && clientWatch) {
        const int32_t index = FindMemberIndex(user);
        if (index >= 0)
            m_members[size_t(index)].flags |= kChannelMemberClientWatch;
        AddWatch(clientWatch, kChannelWatchTag);
    }
    if (m_type == PORTAL_CHANNEL_TYPE_PARTY)
        user->AddWatch(kPartyMemberWatch, kChannelWatchTag);
}

// The key is the member's serial, not the linked user's, so a member has at most one link and a
// later one replaces it. An id unknown now is not kept for later. Listeners are told in either
// case.
void CChannel::SetMemberLink(CUser* member, const Guid& linkedId, uint32_t role) {
    const uint32_t key = member->GetSerial();
    if (m_context->FindUserObject(linkedId)) {
        Link* link = FindOrInsertLink(key);
        link->linkedId = linkedId;
        link->role = role;
    } else {
        RemoveLink(key);
    }
    m_context->Notify([&](IContextNotify* notify) { notify->OnChannelChanged(this, key); });
}

// Must precede the record's SetMember calls, which clear the marks set here. The under-way bit is
// set even without refresh bits and keeps IsRemovable false until EndUpdate.
void CChannel::BeginUpdate(uint32_t refresh) {
    m_updateFlags |= PortalCommon::PORTAL_UPDATE_UNDER_WAY;
    refresh &= PortalCommon::PORTAL_CHANNEL_REFRESH_MASK;
    if (!refresh)
        return;
    // Set for a parts-only refresh too; no entry is marked then, so members stay.
    m_updateFlags |= PortalCommon::PORTAL_UPDATE_MEMBERS_STALE;
    if (refresh & PortalCommon::PORTAL_CHANNEL_REFRESH_PARTS)
        m_parts.clear();
    if (refresh & PortalCommon::PORTAL_CHANNEL_REFRESH_MEMBERS) {
        MarkMembersStale();
        m_links.clear();
    }
}

void CChannel::EndUpdate() {
    if (m_updateFlags & PortalCommon::PORTAL_UPDATE_MEMBERS_STALE) {
        // Removing a stale client user can take others in this list out first; RemoveMemberEntry
        // finds no entry for them and does nothing.
        for (CUser* user : StaleMembers())
            RemoveMemberEntry(user);
    }
    m_updateFlags &= ~(PortalCommon::PORTAL_UPDATE_UNDER_WAY | PortalCommon::PORTAL_UPDATE_MEMBERS_STALE);
}

// ---- Records ----

namespace {

template <class T>
const T* PlCliChannelUnpack(CMsgPackBuffer* reader, MsgFieldDef* def, const uint8_t* data, uint32_t bytes) {
    if (!data || !bytes)
        return nullptr;
    return static_cast<const T*>(reader->Unpack(def, data, bytes));
}

bool PlCliChannelRoleValid(uint32_t role) {
    return role <= PORTAL_CHANNEL_ROLE_LEADER;
}

// A member named by a record; null (with a Warning line) for the zero id.
CUser* PlCliChannelRecordUser(CContext* context, const uint8_t userId[16], const char16_t* userName) {
    // An unknown id creates a user further down, which is why the callers check the record's roles
    // first.
    const Guid id = PortalCommon::PortalRecordGuid(userId);
    if (PlGuidIsZero(id)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: a member without a user id is skipped");
        return nullptr;
    }
    const std::u16string name = PortalCommon::PortalRecordText(userName, GC_PORTAL_USER_NAME_CHARS);
    return context->FindOrCreateUser(id, name.c_str());
}

// The members and parts of a channel-information record, checked before
// anything is applied.
bool PlCliChannelInfoValid(const GcPortalChannelInfo& record) {
    if (record.memberCount > GC_PORTAL_CHANNEL_MEMBERS || (record.memberCount && !record.members))
        return false;
    if (record.wCount > GC_PORTAL_W_ENTRIES || (record.wCount && !record.w))
        return false;
    for (uint32_t i = 0; i < record.memberCount; ++i) {
        const GcPortalChannelMember& member = record.members[i];
        const GcPortalVote* vote = member.vote;
        // One bad role or vote role refuses the whole record, so a refresh is not half applied.
        if (!PlCliChannelRoleValid(member.role) || (vote && !PlCliChannelRoleValid(vote->role)))
            return false;
    }
    return true;
}

std::vector<PortalCommon::PortalChannelPart> PlCliChannelParts(const GcPortalChannelInfo& record) {
    std::vector<PortalCommon::PortalChannelPart> parts;
    for (uint32_t i = 0; i < record.wCount; ++i) {
        const GcPortalWEntry& entry = record.w[i];
        // A part of an unknown kind is passed over alone and later parts move up: kinds 0, 4, 3
        // give two parts.
        if (entry.value2 >= PortalCommon::PORTAL_CHANNEL_PART_KINDS)
            continue;
        parts.push_back({PortalCommon::PortalRecordText(entry.name, PortalCommon::PORTAL_CHANNEL_PART_NAME_CHARS),
                         float(entry.value0), float(entry.value1), entry.value2});
    }
    return parts;
}

void PlCliChannelBindGroup(CContext* context, CChannel* channel, const Guid& groupId) {
    // The id is stored even when no such group is known yet, so a group created later can still
    // find its channel.
    channel->SetGroupId(groupId);
    if (IGroup* group = context->FindGroup(groupId))
        group->SetChannel(channel);
    context->Notify([&](IContextNotify* notify) { notify->OnChannelGroup(channel, groupId); });
}

}  // namespace

void PlCliChannelOnInfo(CContext* context, const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer reader;
    const auto* record = PlCliChannelUnpack<GcPortalChannelInfo>(&reader, g_gcPortalChannelInfoDef, data, bytes);
    if (!record || !PlCliChannelInfoValid(*record)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: a channel record does not decode; it is dropped");
        return;
    }
    const std::u16string name = PortalCommon::PortalRecordText(record->channel, GC_PORTAL_CHANNEL_CHARS);
    IChannel* found = context->FindChannel(name.c_str());
    // Returns before any user is created, and without a log line.
    if (!found)
        return;
    CChannel* channel = PlCliChannelObject(found);
    channel->BeginUpdate(record->freshStart);
    const Guid groupId = PortalCommon::PortalRecordGuid(record->groupId);
    if (!PlGuidIsZero(groupId))
        PlCliChannelBindGroup(context, channel, groupId);
    for (uint32_t i = 0; i < record->memberCount; ++i) {
        const GcPortalChannelMember& member = record->members[i];
        CUser* user = PlCliChannelRecordUser(context, member.userId, member.userName);
        if (!user)
            continue;
        channel->SetMember(user, member.role);
        const GcPortalVote* vote = member.vote;
        // Role none gets no link: SetMember has just taken the user out, and a link set now would
        // stay behind without its member.
        if (vote && member.role != PORTAL_CHANNEL_ROLE_NONE)
            channel->SetMemberLink(user, PortalCommon::PortalRecordGuid(vote->userId), vote->role);
    }
    // Without the flag the current parts stay, unless the refresh emptied them; with it, an empty
    // list clears them.
    if (record->hasW)
        channel->SetParts(PlCliChannelParts(*record));
    channel->EndUpdate();
}

void PlCliChannelOnUserChannel(CContext* context, const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer reader;
    const auto* record = PlCliChannelUnpack<GcPortalUserChannel>(&reader, g_gcPortalUserChannelDef, data, bytes);
    if (!record) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: a membership record does not decode; it is dropped");
        return;
    }
    const uint32_t type = record->type;
    const uint32_t role = record->role;
    const GcPortalVote* vote = record->vote;
    if (type >= PORTAL_CHANNEL_TYPES || !PlCliChannelRoleValid(role) || (vote && !PlCliChannelRoleValid(vote->role))) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: a membership record of channel type %u, role %u is dropped",
               type, role);
        return;
    }
    const std::u16string name = PortalCommon::PortalRecordText(record->channel, GC_PORTAL_CHANNEL_CHARS);
    if (!PortalNameHasScope(name.c_str())) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal channel: a membership record names no scoped channel; dropped");
        return;
    }
    CUser* user = PlCliChannelRecordUser(context, record->userId, record->userName);
    if (!user)
        return;
    CChannel* channel = nullptr;
    if (IChannel* found = context->FindChannel(name.c_str())) {
        // A known channel keeps the type it was made with; the record's type counts just for a new
        // one.
        channel = PlCliChannelObject(found);
    } else {
        if (role == PORTAL_CHANNEL_ROLE_NONE)
            return;
        auto created = std::make_unique<CChannel>(context, name.c_str(), type);
        // The plain pointer is taken before the move, which leaves created empty.
        channel = created.get();
        context->AddChannel(std::move(created));
    }
    channel->SetMember(user, role);
    if (vote && role != PORTAL_CHANNEL_ROLE_NONE)
        channel->SetMemberLink(user, PortalCommon::PortalRecordGuid(vote->userId), vote->role);
    // An empty channel goes at once, unless a watch change is pending, as after the client user
    // leaves a party. The pointer must not be used after the deletion.
    if (channel->IsRemovable(nullptr, 0))
        context->DeleteChannel(channel);
}

}  // namespace PortalClient
