/*
 * Keeps the client's tables of portal users, channels, groups and contacts, and sends the requests
 * that change them. Queued events enter through PlCliOnEvent, and HandleRecord passes each known
 * record code to a handler that decodes it, updates a table and tells the listeners. Most requests
 * carry an id from NextRequestId, which comes back as the cookie of a result record. The context
 * lives in a property slot and is created on first use. A repeating timer sweeps out objects that
 * report themselves removable. The client's own user is one entry of the user table, tracked
 * separately through m_clientUser.
 */
#include "Game/Portal/Cli/PlCliContext.h"

#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Evt.h"
#include "Engine/Text/Text.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliMsg.h"
#include "Game/Portal/PlGroup.h"
#include "Game/Portal/PlPack.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstring>

namespace PortalClient {

using PortalCommon::PortalRecordGuid;
using PortalCommon::PortalRecordText;

namespace {

const char PORTAL_CLIENT_USER_TAG[] = "PlCliUser.cpp";

enum : uint32_t {
    PORTAL_TEXT_LITERAL = 49787,
    PORTAL_STATUS_CHAT_CHANNEL = 4,
    PORTAL_STATUS_DISPLAY_TYPE = 7,
    // A user record's status byte: the network statuses below it, 3 when
    // the record leaves the presence as it is.
    PORTAL_RECORD_NET_STATUSES = 3,
};

void* PlContextCreate() {
    return new CContext(PlCliRequestsGlue());
}

void PlContextDestroy(void* value) {
    delete static_cast<CContext*>(value);
}

// The constant exists for the side effect of its initialiser, which runs during static
// initialisation and gives the slot its create and destroy procedures. Nothing reads the value.
const bool s_plContextRegistered = [] {
    PropRegisterCreateProc(PROP_SLOT_PORTAL_CLIENT, PlContextCreate);
    PropRegisterDestroyProc(PROP_SLOT_PORTAL_CLIENT, PlContextDestroy);
    PlCliMsgRegisterTables();
    return true;
}();

// Borrowed, not owned. It replaces the context that PlCliContextGet returns, while PlCliOnEvent
// keeps feeding records to the context in the slot.
IContext* s_plTestContext = nullptr;

// The first size check must come before the second, because it keeps the subtraction from wrapping
// below zero. A record with 10 bytes after the header whose header claims 12 is ignored. The
// header is copied out with memcpy, so the payload needs no particular alignment.
void PlCliOnEvent(const EvtRecord* record, const void* payload) {
    if (record->bytes < sizeof(EvtPostHeader))
        return;
    EvtPostHeader header;
    std::memcpy(&header, payload, sizeof(header));
    if (header.source != 0 || header.bytes > record->bytes - sizeof(EvtPostHeader))
        return;
    PlCliContextOwn()->HandleRecord(header.code, static_cast<const uint8_t*>(payload) + sizeof(EvtPostHeader),
                                    header.bytes);
}

// Copies at most chars - 1 characters and then writes the terminator, so chars must be at least 1.
// With chars 4, "abcde" becomes "abc". A null name gives an empty string.
void PortalCopyName(char16_t* out, uint32_t chars, const char16_t* name) {
    uint32_t at = 0;
    for (; name && name[at] && at + 1 < chars; ++at)
        out[at] = name[at];
    out[at] = 0;
}

PortalUserRef PortalRefById(const Guid& id) {
    PortalUserRef ref{};
    ref.userId = id;
    return ref;
}

PortalUserRef PortalRefByName(const char16_t* name) {
    PortalUserRef ref{};
    PortalNameScope(name, ref.name, PORTAL_USER_NAME_CHARS);
    return ref;
}

// The first 16-bit word of a portal result, signed.
int16_t PortalResultCode(uint64_t result) {
    // The upper 48 bits are dropped before the sign is read: 0x5FFFF becomes 0xFFFF, which is -1.
    // HandleRequestResult depends on the sign.
    return int16_t(uint16_t(result));
}

// T has to be the struct that def describes, since the cast from the untyped pointer checks
// nothing. The caller supplies the buffer and keeps it alive for as long as it reads the record.
// Zero bytes count as a failed decode without calling Unpack, and a null return means the record
// has already been logged, so callers just return.
template <class T>
const T* PlUnpack(CMsgPackBuffer* buffer, MsgFieldDef* def, const uint8_t* data, uint32_t bytes, const char* what) {
    GcPortalBodiesPrepare();
    const void* record = bytes ? buffer->Unpack(def, data, bytes) : nullptr;
    if (!record)
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal client: a %s record of %u bytes does not decode; dropped", what,
               bytes);
    return static_cast<const T*>(record);
}

}  // namespace

// A later call finds the slot filled and creates nothing, so code that shares a property context
// shares one CContext.
CContext* PlCliContextOwn() {
    PropContext* props = GetContextSafe();
    if (!props->slots[PROP_SLOT_PORTAL_CLIENT])
        PropSetSlot(PROP_SLOT_PORTAL_CLIENT, PlContextCreate());
    return static_cast<CContext*>(props->slots[PROP_SLOT_PORTAL_CLIENT]);
}

// --- Names -----------------------------------------------------------------

bool PortalNameHasScope(const char16_t* name) {
    // Only the first 8 characters are searched. "kx2:Anna" has its colon at index 3 and counts as
    // scoped; a first colon at index 8 or beyond is taken as part of the name.
    for (uint32_t at = 0; name && at < 8 && name[at]; ++at) {
        if (name[at] == u':')
            return true;
    }
    return false;
}

void PortalNameScope(const char16_t* name, char16_t* out, uint32_t chars) {
    // Too small a buffer is refused outright instead of yielding a cut name, and the output is
    // emptied when it has room for a terminator.
    if (!out || chars < PORTAL_USER_LOCAL_NAME_LENGTH) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal client: a scoped name needs room for %u characters",
               PORTAL_USER_LOCAL_NAME_LENGTH);
        if (out && chars)
            out[0] = 0;
        return;
    }
    // An empty name stays empty, so a lone prefix is never sent as a name, and a scoped one is not
    // prefixed again: "Anna" becomes "kx2:Anna", and "kx2:Anna" is copied as it is.
    if (!name || !*name || PortalNameHasScope(name)) {
        PortalCopyName(out, chars, name);
        return;
    }
    const char16_t prefix[] = u"kx2:";
    std::u16string scoped = prefix;
    scoped += name;
    PortalCopyName(out, chars, scoped.c_str());
}

// Returns a pointer into the caller's string, not a copy, so it lives only as long as name does.
// For "kx2:Anna" the colon is at 3 and the result is name + 4, "Anna". Null gives an empty
// literal, so the result can be used without a null check.
const char16_t* PortalNameUnscoped(const char16_t* name) {
    if (!name)
        return u"";
    for (uint32_t at = 0; at < 8 && name[at]; ++at) {
        if (name[at] == u':')
            return name + at + 1;
    }
    return name;
}

// --- Context ---------------------------------------------------------------

CContext::CContext(IRequests* requests) : m_requests(requests), m_watchManager(requests) {}

// The tables are emptied here and not left to member destruction, because ~CContact calls
// RemoveNotify and deletions call the listeners; both need the context's members still alive.
CContext::~CContext() {
    DeleteAll();
}

// Null and duplicates are ignored, so a listener hears an event once however often it was added,
// and one RemoveNotify takes it off. The pointer is not owned: a listener has to remove itself
// before it dies, as CContact does in its destructor.
void CContext::AddNotify(IContextNotify* notify) {
    if (notify && std::find(m_notifies.begin(), m_notifies.end(), notify) == m_notifies.end())
        m_notifies.push_back(notify);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    std::erase(m_notifies, notify);
}

void CContext::DebugCommand(const char16_t*, char16_t* out, uint32_t chars) {
    PortalCopyName(out, chars, u"Usage: \\.portalclient enum channels/users/groups num");
}

void CContext::Advance(uint32_t) {
    m_watchManager.Advance();
}

// Starts the sweep that OnTimer then keeps going. Without the timer heap nothing is scheduled, and
// RemoveUnused does not run from a timer.
void CContext::Init() {
    if (!Agent::AgentTimerHeapGet()) {
        LogMsg(LOG_SEVERITY_ERROR, "Portal client: no agent world timers; unused users stay until the reset");
        return;
    }
    ScheduleIn(PORTAL_REMOVE_UNUSED_INTERVAL_MS);
}

void CContext::Shutdown() {}

// Listeners hear OnReset while the objects still exist, and then hear the removals that DeleteAll
// reports. Request ids start again from 1 afterwards, but m_serial is left alone, so new objects
// do not reuse the serials of those just deleted.
void CContext::Reset() {
    Notify([](IContextNotify* notify) { notify->OnReset(); });
    m_pendingInviteRequestId = 0;
    m_pendingInvitee = PortalUserRef{};
    m_pendingPartyRequestId = 0;
    m_requestId = 0;
    DeleteAll();
}

// Each loop relies on its delete call to shrink the table. Contacts go last because they are
// listeners too: when DeleteUser announces a user, the contact that befriends it drops its
// presence watch. Were contacts destroyed first, those watches would stay on the users, as
// ~CContact does not drop them.
void CContext::DeleteAll() {
    while (!m_channels.empty())
        DeleteChannel(m_channels.back().get());
    while (!m_groups.empty())
        DeleteGroup(m_groups.back().get());
    while (!m_users.empty())
        DeleteUser(m_users.back().get());
    while (!m_contacts.empty()) {
        CContact* contact = m_contacts.back().get();
        // The listeners run before pop_back destroys the contact, so the pointer they get is still
        // valid during the call.
        Notify([&](IContextNotify* notify) { notify->OnContactRemoved(contact); });
        m_contacts.pop_back();
    }
}

// May be called repeatedly: it does nothing once the client user is set, or while the account id
// is zero or its user is unknown. In the last case FindOrCreateUser makes the same link when the
// user's record arrives. The watch added here is taken off again in DeleteUser.
void CContext::SetClientUser() {
    if (m_clientUser.Get())
        return;
    const Guid account = GetAccountUserId();
    if (PlGuidIsZero(account))
        return;
    if (CUser* user = FindUserObject(account)) {
        m_clientUser.Set(user);
        user->AddWatch(PORTAL_USER_WATCH_CLIENT, PORTAL_CLIENT_USER_TAG);
    }
}

// The glue decodes users' published data with the packer while the game runs.
void CContext::RegisterEvents() {
    if (m_eventsRegistered)
        return;
    EvtAddHandler(EVENT_QUEUED, PlCliOnEvent, 0);
    // Unregistering first keeps a packer that is already registered from being registered a second
    // time.
    GcPortalUnregisterUserAppDataPacker(PortalCommon::PortalUserDataPack);
    GcPortalRegisterUserAppDataPacker(PortalCommon::PortalUserDataPack);
    m_eventsRegistered = true;
}

// The handler goes before Reset, so no queued record can refill the tables once they are cleared.
// Reset runs even if events were never registered.
void CContext::UnregisterEvents() {
    if (m_eventsRegistered) {
        EvtRemoveHandler(EVENT_QUEUED, PlCliOnEvent);
        GcPortalUnregisterUserAppDataPacker(PortalCommon::PortalUserDataPack);
    }
    m_eventsRegistered = false;
    Reset();
}

void CContext::PartyCliCommand(const char16_t*) {
    m_requests->ChatLine(2, PORTAL_STATUS_DISPLAY_TYPE,
                         TextFormat(PORTAL_TEXT_LITERAL, TEXT_PARAM_LITERAL1,
                                    u"PartyCli commands:\n  /.partycli info - Print client state\n", TEXT_PARAM_END));
}

// Returns 0 when nothing is sent, either because the status is out of range or because the client
// user already has it. The range check also guards the indexing of both tables below. With no
// client user yet, the request still goes out.
uint32_t CContext::SetStatus(uint32_t status) {
    CUser* client = ClientUser();
    if (status >= PORTAL_STATUSES || (client && client->GetStatus() == status))
        return 0;
    if (m_requests->IsPlayerConnected())
        m_requests->SendLookingForGroup(status == PORTAL_STATUS_LOOKING_FOR_GROUP);
    static const char16_t* const s_statusTexts[PORTAL_STATUSES] = {u"Offline", u"Away", u"Online",
                                                                    u"Looking for Group"};
    std::u16string line = u"Your presence status has changed to ";
    line += s_statusTexts[status];
    m_requests->ChatLine(PORTAL_STATUS_CHAT_CHANNEL, PORTAL_STATUS_DISPLAY_TYPE,
                         TextFormat(PORTAL_TEXT_LITERAL, TEXT_PARAM_LITERAL1, line.c_str(), TEXT_PARAM_END));
    // Looking for Group has no network status of its own and goes out as online; the separate flag
    // sent above carries the difference. Both tables are indexed by the portal status, so a new
    // status needs an entry at the same position in each.
    static const int s_netStatus[PORTAL_STATUSES] = {PORTAL_NET_STATUS_OFFLINE, PORTAL_NET_STATUS_AWAY,
                                                     PORTAL_NET_STATUS_ONLINE, PORTAL_NET_STATUS_ONLINE};
    const uint32_t requestId = NextRequestId();
    m_requests->PresSetStatus(requestId, ClientIdentity(), s_netStatus[status]);
    return requestId;
}

Guid CContext::GetAccountUserId() {
    return m_requests->GetAccountUserId();
}

IUser* CContext::GetClientUser() {
    return ClientUser();
}

// The cast holds because SetClientUser and FindOrCreateUser, which fill m_clientUser, both store
// CUser objects. Null means that the client's user is not known yet or was deleted, and callers
// have to check for it.
CUser* CContext::ClientUser() {
    IPortalObject* object = m_clientUser.Get();
    return object ? static_cast<CUser*>(object->AsUser()) : nullptr;
}

namespace {

// For a table A, B, C, null gives A, A gives B and C gives null. A prev that is no longer in the
// table ends the walk instead of restarting it, so a caller that deletes while enumerating has to
// fetch the next entry first. Every step searches from the front, which makes a full walk
// quadratic.
template <class T, class I>
I* PortalEnumNext(const std::vector<std::unique_ptr<T>>& table, I* prev) {
    auto at = table.begin();
    if (prev) {
        at = std::find_if(table.begin(), table.end(), [&](const auto& entry) { return entry.get() == prev; });
        if (at != table.end())
            ++at;
    }
    return at == table.end() ? nullptr : at->get();
}

}  // namespace

IChannel* CContext::EnumChannels(IChannel* prev) {
    return PortalEnumNext(m_channels, prev);
}

IGroup* CContext::EnumGroups(IGroup* prev) {
    return PortalEnumNext(m_groups, prev);
}

IUser* CContext::EnumUsers(IUser* prev) {
    return PortalEnumNext<CUser, IUser>(m_users, prev);
}

IContact* CContext::EnumContacts(IContact* prev) {
    return PortalEnumNext<CContact, IContact>(m_contacts, prev);
}

IGroup* CContext::FindGroup(const Guid& groupId) {
    if (PlGuidIsZero(groupId))
        return nullptr;
    for (const auto& group : m_groups) {
        if (PlGuidEquals(group->GetId(), groupId))
            return group.get();
    }
    return nullptr;
}

void CContext::AddGroupNotify(IGroupNotify* notify) {
    if (notify && std::find(m_groupNotifies.begin(), m_groupNotifies.end(), notify) == m_groupNotifies.end())
        m_groupNotifies.push_back(notify);
}

void CContext::RemoveGroupNotify(IGroupNotify* notify) {
    std::erase(m_groupNotifies, notify);
}

void CContext::SetGroupWatch(const Guid& groupId, uint32_t watchFlags) {
    if (PlGuidIsZero(groupId))
        return;
    // With no flags there is nothing to ask about a group already in the table. An unknown group
    // is still requested, since the call also fetches its information.
    if (FindGroup(groupId) && !watchFlags)
        return;
    m_requests->GroupGetInfo(groupId, watchFlags);
}

// Either the id or the name is enough to identify the invitee. A return of 0 means that nothing
// was sent.
uint32_t CContext::GroupInvite(const Guid& groupId, const Guid& userId, const char16_t* userName) {
    if ((!userName || !*userName) && PlGuidIsZero(userId))
        return 0;
    IGroup* group = FindGroup(groupId);
    CUser* client = ClientUser();
    if (!group || !client)
        return 0;
    // The client has to hold a real role in the group. An empty role, "none", and the pending
    // states "invited" and "applied" all stop the invitation here, before a request id is used up.
    const std::u16string role = client->GetGroupRole(group);
    if (role.empty() || role == u"none" || role == u"invited" || role == u"applied")
        return 0;
    char16_t scoped[PORTAL_USER_IDENTITY_NAME_CHARS];
    PortalNameScope(userName, scoped, PORTAL_USER_IDENTITY_NAME_CHARS);
    const uint32_t requestId = NextRequestId();
    m_requests->GroupInvite(requestId, groupId, userId, scoped, int(group->GetGroupType()));
    return requestId;
}

void CContext::SetGroupMemberRole(const Guid& groupId, const Guid& userId, IRole* role) {
    m_requests->GroupSetRole(groupId, userId, role ? role->GetName() : u"none");
}

void CContext::SendPartyJoinRequest(IUser* user) {
    m_requests->SendPartyJoinRequest(user ? user->GetId() : Guid{});
}

void CContext::RepresentGroup(const Guid& groupId) {
    m_requests->SendPartyJoinRequest(groupId);
}

uint32_t CContext::InviteToGuild(const char16_t*) {
    return 0;
}

uint32_t CContext::InviteToGuild(const Guid&) {
    return 0;
}

// Without the null check, a null player would match the first user whose GetPlayer is null.
IUser* CContext::FindUserByPlayer(CharClient::IPlayer* player) {
    if (!player)
        return nullptr;
    for (const auto& user : m_users) {
        if (user->GetPlayer() == player)
            return user.get();
    }
    return nullptr;
}

IUser* CContext::FindUser(const Guid& userId) {
    return FindUserObject(userId);
}

// The table owns the user. Because it holds unique_ptrs, the returned pointer survives the table
// growing and stays valid until DeleteUser erases the entry.
CUser* CContext::FindUserObject(const Guid& userId) {
    for (const auto& user : m_users) {
        if (PlGuidEquals(user->GetId(), userId))
            return user.get();
    }
    return nullptr;
}

uint32_t CContext::GetUserInfoRef(const PortalUserRef& user, uint32_t watchFlags) {
    const uint32_t requestId = NextRequestId();
    m_requests->PresGetUserInfo(requestId, user, watchFlags);
    return requestId;
}

uint32_t CContext::GetUserInfo(const Guid& userId, uint32_t watchFlags) {
    return GetUserInfoRef(PortalRefById(userId), watchFlags);
}

uint32_t CContext::GetUserInfoByName(const char16_t* name, uint32_t watchFlags) {
    if (!name || !*name)
        return 0;
    return GetUserInfoRef(PortalRefByName(name), watchFlags);
}

IChannel* CContext::GetPartyChannel() {
    CUser* client = ClientUser();
    return client ? client->GetPartyChannel() : nullptr;
}

// A party channel is found only through the client user, so a non-null party means that client is
// non-null too. GetSquadRole relies on the same reasoning.
uint32_t CContext::GetPartyRole() {
    CUser* client = ClientUser();
    IChannel* party = GetPartyChannel();
    return party ? client->GetChannelRole(party) : PORTAL_CHANNEL_ROLE_NONE;
}

void CContext::AddPartyNotify(IPartyNotify* notify) {
    if (notify && std::find(m_partyNotifies.begin(), m_partyNotifies.end(), notify) == m_partyNotifies.end())
        m_partyNotifies.push_back(notify);
}

void CContext::RemovePartyNotify(IPartyNotify* notify) {
    std::erase(m_partyNotifies, notify);
}

// While a creation is under way, repeated calls return the id already in use and send nothing.
// HandleRequestResult clears that id when the result arrives. A return of 0 means that the client
// is already in a party.
uint32_t CContext::CreateParty() {
    if (GetPartyChannel())
        return 0;
    if (!m_pendingPartyRequestId) {
        m_pendingPartyRequestId = NextRequestId();
        PortalChannelRef channel{};
        m_requests->ChannelJoin(m_pendingPartyRequestId, channel, PORTAL_CHANNEL_TYPE_PARTY, AccountIdentity(),
                                PORTAL_CHANNEL_ROLE_LEADER);
    }
    return m_pendingPartyRequestId;
}

// Inside a party the invitation goes out at once. Otherwise a party is requested first and the
// invitee is held for SendPendingInvite. From a fresh context the creation takes request id 1 and
// the invitation id 2; the caller gets 2, although the invitation itself is sent later.
uint32_t CContext::SendInviteToParty(const PortalUserRef& invitee) {
    if (IChannel* party = GetPartyChannel()) {
        const uint32_t requestId = NextRequestId();
        PortalChannelRef channel{};
        PortalCopyName(channel.channelName, PORTAL_CHANNEL_NAME_CHARS, party->GetName());
        m_requests->ChannelInvite(requestId, channel, PORTAL_CHANNEL_TYPE_PARTY, AccountIdentity(), invitee);
        return requestId;
    }
    if (!m_pendingPartyRequestId)
        CreateParty();
    // There is room for one waiting invitee. A second invitation made before the first is settled
    // returns 0 and leaves the first in place.
    if (m_pendingInviteRequestId)
        return 0;
    m_pendingInviteRequestId = NextRequestId();
    m_pendingInvitee = invitee;
    return m_pendingInviteRequestId;
}

uint32_t CContext::InviteToParty(const char16_t* userName) {
    PortalUserRef invitee{};
    PortalCopyName(invitee.name, PORTAL_USER_NAME_CHARS, userName);
    return SendInviteToParty(invitee);
}

uint32_t CContext::InviteToParty(const Guid& userId) {
    return SendInviteToParty(PortalRefById(userId));
}

// Does nothing until there is both a waiting invitation and a party to name. The id handed out by
// SendInviteToParty is reused, so the result matches what the caller was given. It is not cleared
// here, because HandleRequestResult needs it to recognise that result.
void CContext::SendPendingInvite() {
    IChannel* party = GetPartyChannel();
    if (!m_pendingInviteRequestId || !party)
        return;
    PortalChannelRef channel{};
    PortalCopyName(channel.channelName, PORTAL_CHANNEL_NAME_CHARS, party->GetName());
    m_requests->ChannelInvite(m_pendingInviteRequestId, channel, PORTAL_CHANNEL_TYPE_PARTY, ClientIdentity(),
                              m_pendingInvitee);
}

// The party is addressed through a user instead of a channel name, which the client need not know.
uint32_t CContext::JoinPartyRef(const PortalUserRef& user) {
    const uint32_t requestId = NextRequestId();
    PortalChannelRef channel{};
    channel.user = user;
    m_requests->ChannelJoinExisting(requestId, channel, PORTAL_CHANNEL_TYPE_PARTY, AccountIdentity(), 1);
    return requestId;
}

uint32_t CContext::JoinParty(const char16_t* userName) {
    return JoinPartyRef(PortalRefByName(userName));
}

uint32_t CContext::JoinParty(const Guid& userId) {
    return JoinPartyRef(PortalRefById(userId));
}

// Despite its name, this sets the role of whichever user is given to none. KickFromParty passes
// another member's id and LeaveSquad the client's own. A missing channel or a zero id returns 0,
// so callers can hand over the result of GetPartyChannel or GetSquadChannel unchecked.
uint32_t CContext::SetOwnRole(IChannel* channel, const Guid& userId) {
    if (!channel || PlGuidIsZero(userId))
        return 0;
    const uint32_t requestId = NextRequestId();
    m_requests->ChannelSetRole(requestId, channel->GetName(), userId, PORTAL_CHANNEL_ROLE_NONE);
    return requestId;
}

uint32_t CContext::KickFromParty(const Guid& userId) {
    return SetOwnRole(GetPartyChannel(), userId);
}

IChannel* CContext::GetSquadChannel() {
    CUser* client = ClientUser();
    return client ? client->GetSquadChannel() : nullptr;
}

uint32_t CContext::GetSquadRole() {
    CUser* client = ClientUser();
    IChannel* squad = GetSquadChannel();
    return squad ? client->GetChannelRole(squad) : PORTAL_CHANNEL_ROLE_NONE;
}

bool CContext::IsSquadLeader() {
    return GetSquadRole() == PORTAL_CHANNEL_ROLE_LEADER;
}

void CContext::AddSquadNotify(ISquadNotify* notify) {
    if (notify && std::find(m_squadNotifies.begin(), m_squadNotifies.end(), notify) == m_squadNotifies.end())
        m_squadNotifies.push_back(notify);
}

void CContext::RemoveSquadNotify(ISquadNotify* notify) {
    std::erase(m_squadNotifies, notify);
}

uint32_t CContext::RequestSquad() {
    if (GetSquadChannel())
        return 0;
    const uint32_t requestId = NextRequestId();
    m_requests->SendSquadRequest(requestId);
    return requestId;
}

// The squad is addressed through the client user instead of by channel name. Unlike a party
// invitation, this one is sent straight away and nothing is held back, whether or not the client
// has a squad channel.
uint32_t CContext::SquadInviteRef(const PortalUserRef& invitee) {
    const uint32_t requestId = NextRequestId();
    PortalChannelRef channel{};
    channel.user = ClientIdentity();
    m_requests->ChannelInvite(requestId, channel, PORTAL_CHANNEL_TYPE_SQUAD, ClientIdentity(), invitee);
    return requestId;
}

uint32_t CContext::SquadInvite(const char16_t* userName) {
    return SquadInviteRef(PortalRefByName(userName));
}

uint32_t CContext::SquadInvite(const Guid& userId) {
    return SquadInviteRef(PortalRefById(userId));
}

uint32_t CContext::LeaveSquad() {
    CUser* client = ClientUser();
    return client ? SetOwnRole(GetSquadChannel(), client->GetId()) : 0;
}

IContact* CContext::FindContact(const Guid& userId) {
    return FindContactObject(userId);
}

CContact* CContext::FindContactObject(const Guid& userId) {
    for (const auto& contact : m_contacts) {
        if (PlGuidEquals(contact->GetTargetUserId(), userId))
            return contact.get();
    }
    return nullptr;
}

// Adding, removing and blocking differ only in the relation they send. The contact table does not
// change here; OnContact changes it when the portal's record arrives.
uint32_t CContext::ContactRelation(const PortalUserRef& target, uint32_t relation) {
    const uint32_t requestId = NextRequestId();
    m_requests->PresSetContactRelation(requestId, ClientIdentity(), target, relation);
    return requestId;
}

uint32_t CContext::AddFriend(const char16_t* userName) {
    // An empty name would make a reference with neither a name nor an id, so it is refused before
    // an id is used.
    if (!userName || !*userName)
        return 0;
    return ContactRelation(PortalRefByName(userName), PORTAL_RELATION_FOLLOW);
}

uint32_t CContext::AddFriend(const Guid& userId) {
    return ContactRelation(PortalRefById(userId), PORTAL_RELATION_FOLLOW);
}

uint32_t CContext::RemoveContact(const Guid& userId) {
    return ContactRelation(PortalRefById(userId), PORTAL_RELATION_NONE);
}

uint32_t CContext::BlockUser(const Guid& userId) {
    return ContactRelation(PortalRefById(userId), PORTAL_RELATION_BLOCK);
}

// --- Tables ----------------------------------------------------------------

uint32_t CContext::NextRequestId() {
    // Zero stands for "no request" in return values and in the pending fields, so the loop steps
    // again when the masked counter comes out as 0.
    do
        m_requestId = (m_requestId + 1) & PORTAL_REQUEST_ID_MASK;
    while (!m_requestId);
    return m_requestId;
}

// Users and contacts draw from this one counter. After 0xFFFFFFFF comes 1, so wrapping round does
// not produce 0.
uint32_t CContext::NextSerial() {
    m_serial = m_serial == 0xFFFFFFFF ? 1 : m_serial + 1;
    return m_serial;
}

// The name is used only when the user is created; a user already in the table is returned with the
// name it has. The caller checks for a zero id.
CUser* CContext::FindOrCreateUser(const Guid& userId, const char16_t* name) {
    if (CUser* user = FindUserObject(userId))
        return user;
    m_users.push_back(std::make_unique<CUser>(this, userId, NextSerial()));
    CUser* user = m_users.back().get();
    user->SetName(name);
    const Guid account = GetAccountUserId();
    // The link to the client user is made before the listeners run, so a listener that asks for
    // the client user during OnUserAdded already gets it.
    if (!m_clientUser.Get() && !PlGuidIsZero(account) && PlGuidEquals(account, userId)) {
        m_clientUser.Set(user);
        user->AddWatch(PORTAL_USER_WATCH_CLIENT, PORTAL_CLIENT_USER_TAG);
    }
    // Contacts depend on this call: a contact that is already a friend adds its presence watch
    // when its user turns up.
    Notify([&](IContextNotify* notify) { notify->OnUserAdded(user); });
    return user;
}

// The order matters. Listeners are told while the user is still in the table with its memberships,
// which lets a contact drop its watch; only then are the client link, channels and groups undone.
// The object is destroyed by the erase at the end, so the caller's pointer is dead afterwards.
void CContext::DeleteUser(CUser* user) {
    const bool client = user == ClientUser();
    if (client)
        user->RemoveWatch(PORTAL_USER_WATCH_CLIENT, PORTAL_CLIENT_USER_TAG);
    Notify([&](IContextNotify* notify) { notify->OnUserRemoved(user); });
    if (client)
        m_clientUser.Set(nullptr);
    uint32_t index = 0;
    IChannel* channel = nullptr;
    // The index goes back to 0 on every pass, because RemoveMember changes the list being
    // enumerated and a running index would skip entries. The loop ends only if RemoveMember really
    // takes the channel off the user's list.
    while (index = 0, user->EnumChannels(&index, &channel, nullptr))
        channel->RemoveMember(user);
    // Groups are collected before any is touched, so that removing the member cannot disturb the
    // enumeration.
    std::vector<IGroup*> groups;
    index = 0;
    while (IGroup* group = user->EnumGroups(&index))
        groups.push_back(group);
    for (IGroup* group : groups)
        group->RemoveMember(user);
    user->RemoveAllGroupMemberships();
    auto at = std::find_if(m_users.begin(), m_users.end(), [&](const auto& entry) { return entry.get() == user; });
    if (at != m_users.end())
        m_users.erase(at);
}

// Without a client user the reference stays empty, with a zero id and no name.
PortalUserRef CContext::ClientIdentity() {
    PortalUserRef ref{};
    if (CUser* client = ClientUser()) {
        PortalCopyName(ref.name, PORTAL_USER_NAME_CHARS, client->GetName());
        ref.userId = client->GetId();
    }
    return ref;
}

// Carries the account id without a name, so it can be used before the client's own user record has
// arrived.
PortalUserRef CContext::AccountIdentity() {
    return PortalRefById(GetAccountUserId());
}

IChannel* CContext::FindChannel(const char16_t* name) {
    if (!name)
        return nullptr;
    for (const auto& channel : m_channels) {
        if (std::u16string_view(channel->GetName()) == name)
            return channel.get();
    }
    return nullptr;
}

void CContext::AddChannel(std::unique_ptr<IChannel> channel) {
    // Taken before the move, which leaves channel empty.
    IChannel* added = channel.get();
    m_channels.push_back(std::move(channel));
    Notify([&](IContextNotify* notify) { notify->OnChannelAdded(added); });
}

void CContext::DeleteChannel(IChannel* channel) {
    Notify([&](IContextNotify* notify) { notify->OnChannelRemoved(channel); });
    auto at = std::find_if(m_channels.begin(), m_channels.end(), [&](const auto& e) { return e.get() == channel; });
    if (at == m_channels.end())
        return;
    // Out of the table before it goes: its members' events may walk the table.
    const std::unique_ptr<IChannel> dying = std::move(*at);
    m_channels.erase(at);
}

void CContext::AddGroup(std::unique_ptr<IGroup> group) {
    m_groups.push_back(std::move(group));
}

// The group leaves the table first and is destroyed when dying goes out of scope, so code run by
// its destructor no longer finds it there. A group not in the table is ignored.
void CContext::DeleteGroup(IGroup* group) {
    auto at = std::find_if(m_groups.begin(), m_groups.end(), [&](const auto& e) { return e.get() == group; });
    if (at == m_groups.end())
        return;
    const std::unique_ptr<IGroup> dying = std::move(*at);
    m_groups.erase(at);
}

// The timer is set again after each sweep, so the interval counts from the end of the previous
// one.
void CContext::OnTimer() {
    RemoveUnused();
    ScheduleIn(PORTAL_REMOVE_UNUSED_INTERVAL_MS);
}

// Candidates are gathered before deletion, since deleting changes the table being walked. Users go
// first: DeleteUser takes them out of their channels and groups, so the later passes see the
// reduced membership and can remove what was emptied in the same sweep.
void CContext::RemoveUnused() {
    std::vector<CUser*> users;
    for (const auto& user : m_users) {
        if (user->IsRemovable(nullptr, 0))
            users.push_back(user.get());
    }
    for (CUser* user : users)
        DeleteUser(user);
    std::vector<IChannel*> channels;
    for (const auto& channel : m_channels) {
        if (channel->IsRemovable(nullptr, 0))
            channels.push_back(channel.get());
    }
    for (IChannel* channel : channels)
        DeleteChannel(channel);
    std::vector<IGroup*> groups;
    for (const auto& group : m_groups) {
        if (group->IsRemovable(nullptr, 0))
            groups.push_back(group.get());
    }
    for (IGroup* group : groups)
        DeleteGroup(group);
}

// --- Records ---------------------------------------------------------------

void CContext::HandleRecord(uint32_t code, const uint8_t* data, uint32_t bytes) {
    // data points just past the event header, and bytes counts only the body. Unknown codes are
    // ignored without a log line.
    switch (code) {
    case GC_PORTAL_EVENT_BROADCAST: OnBroadcast(data, bytes); break;
    case GC_PORTAL_EVENT_USER_INFO: OnUserInfo(data, bytes); break;
    case GC_PORTAL_EVENT_CHANNEL_TALK: OnChannelTalk(data, bytes); break;
    case GC_PORTAL_EVENT_COOKIE: {
        // A result record is a plain struct copied by memcpy, not a packed message, so its length
        // has to be checked by hand. A longer record is accepted and the rest ignored.
        if (bytes < sizeof(GcPortalCookieRecord)) {
            LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal client: a result record of %u bytes; dropped", bytes);
            break;
        }
        GcPortalCookieRecord record;
        std::memcpy(&record, data, sizeof(record));
        uint64_t result;
        static_assert(sizeof(result) == sizeof(record.result));
        std::memcpy(&result, &record.result, sizeof(result));
        // The cookie is the request id that the client sent with its request.
        HandleRequestResult(record.cookie, result);
        break;
    }
    case GC_PORTAL_EVENT_GROUP_INFO:
    case GC_PORTAL_EVENT_GROUP_APP_DATA:
    case GC_PORTAL_EVENT_GROUP_EVENT_LIST:
    case GC_PORTAL_EVENT_ROLE_APP_DATA:
    case GC_PORTAL_EVENT_GROUP_END: PlCliGroupOnRecord(this, code, data, bytes); break;
    case GC_PORTAL_EVENT_CHANNEL_INFO: PlCliChannelOnInfo(this, data, bytes); break;
    case GC_PORTAL_EVENT_USER_CHANNEL: PlCliChannelOnUserChannel(this, data, bytes); break;
    case GC_PORTAL_EVENT_USER_CONTACT: OnContact(data, bytes); break;
    case GC_PORTAL_EVENT_USER_GROUP: PlCliGroupOnUserGroup(this, data, bytes); break;
    case GC_PORTAL_EVENT_USER_END: OnUserEnd(data, bytes); break;
    case GC_PORTAL_EVENT_TALK_RESULT: OnChannelData(data, bytes); break;
    default: break;
    }
}

// Both branches test for a nonzero id first, because a cleared pending field is 0 and a result
// with cookie 0 would otherwise match it.
void CContext::HandleRequestResult(uint32_t requestId, uint64_t result) {
    if (requestId && requestId == m_pendingPartyRequestId) {
        // Only a positive code cancels the waiting invitation along with the party creation. With
        // 0 or a negative code it stays, ready for SendPendingInvite once the party channel is
        // known.
        if (PortalResultCode(result) > 0) {
            m_pendingInvitee = PortalUserRef{};
            m_pendingInviteRequestId = 0;
        }
        m_pendingPartyRequestId = 0;
    } else if (requestId && requestId == m_pendingInviteRequestId) {
        m_pendingInvitee = PortalUserRef{};
        m_pendingInviteRequestId = 0;
        // An invitation is left waiting only when the client had no party at the time, so the
        // party here came after the request for it. If the invitation fails with any nonzero code,
        // the client leaves that party.
        if (PortalResultCode(result) != 0) {
            if (IChannel* party = GetPartyChannel())
                party->Leave();
        }
    }
    // Listeners hear every result, matched or not. The pending fields are already cleared by then,
    // so a listener may start a new party or invitation from the callback.
    Notify([&](IContextNotify* notify) { notify->OnRequestResult(requestId, result); });
}

void CContext::OnBroadcast(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record = PlUnpack<GcPortalBroadcast>(&buffer, g_gcPortalBroadcastDef, data, bytes, "broadcast");
    if (!record)
        return;
    const Guid sender = PortalRecordGuid(record->senderId);
    const std::u16string name = PortalRecordText(record->senderName, GC_PORTAL_USER_NAME_CHARS),
                         text = PortalRecordText(record->text, GC_PORTAL_TEXT_CHARS);
    // The strings are locals of this call, so a listener that wants to keep them has to copy them.
    Notify([&](IContextNotify* notify) { notify->OnBroadcast(sender, name.c_str(), text.c_str()); });
}

void CContext::OnUserInfo(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record = PlUnpack<GcPortalUserInfo>(&buffer, g_gcPortalUserInfoDef, data, bytes, "user");
    if (!record)
        return;
    const Guid id = PortalRecordGuid(record->userId);
    if (PlGuidIsZero(id)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal client: a user record names no user; dropped");
        return;
    }
    const std::u16string name = PortalRecordText(record->userName, GC_PORTAL_USER_NAME_CHARS);
    CUser* user = FindOrCreateUser(id, name.c_str());
    // Opens an update that OnUserEnd closes with EndUpdate.
    user->BeginUpdate(record->freshStart);
    if (record->status < PORTAL_RECORD_NET_STATUSES)
        user->SetNetStatus(record->status);
    if (!record->appDataBytes)
        return;
    // The inner record gets its own buffer because its input belongs to the outer record, which is
    // still in use. If it does not decode, the name and status already applied stay.
    CMsgPackBuffer dataBuffer;
    const auto* userData = PlUnpack<PortalCommon::PortalUserDataRecord>(
        &dataBuffer, PortalCommon::g_portalUserDataDef, record->appData, record->appDataBytes, "user data");
    if (userData)
        user->ApplyData(*userData);
}

void CContext::OnUserEnd(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record = PlUnpack<GcPortalUserEnd>(&buffer, g_gcPortalUserEndDef, data, bytes, "user end");
    if (!record)
        return;
    CUser* user = FindUserObject(PortalRecordGuid(record->userId));
    if (!user)
        return;
    user->EndUpdate();
    // Zero is reported to nobody; any other value goes to the listeners together with the user.
    const uint32_t value = record->zero;
    if (value)
        Notify([&](IContextNotify* notify) { notify->OnUserInfoResult(value, user); });
    // Looks the user up again by id because the calls above may have deleted it. The pointers are
    // compared before user is dereferenced, so a deleted user is not touched.
    if (FindUserObject(PortalRecordGuid(record->userId)) == user && user->IsRemovable(nullptr, 0))
        DeleteUser(user);
}

void CContext::OnContact(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record = PlUnpack<GcPortalUserContact>(&buffer, g_gcPortalUserContactDef, data, bytes, "contact");
    if (!record)
        return;
    const Guid owner = PortalRecordGuid(record->userId), target = PortalRecordGuid(record->contactId);
    if (PlGuidIsZero(target)) {
        LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal client: a contact record names no user; dropped");
        return;
    }
    const std::u16string targetName = PortalRecordText(record->contactName, GC_PORTAL_USER_NAME_CHARS),
                         nickname = PortalRecordText(record->nickname, GC_PORTAL_USER_NAME_CHARS);
    const uint32_t relation = record->relation, value = record->dataCenter;
    CContact* contact = FindContactObject(target);
    if (!relation) {
        // The removal of a contact the client does not know changes nothing.
        if (!contact)
            return;
        CUser* user = FindUserObject(target);
        // Has to come before the erase: the destructor only takes the contact off the listener
        // list and would leave the presence watch on the user.
        contact->DropWatch();
        Notify([&](IContextNotify* notify) { notify->OnContactRemoved(contact); });
        std::erase_if(m_contacts, [&](const auto& entry) { return entry.get() == contact; });
        if (user && user->IsRemovable(nullptr, 0))
            DeleteUser(user);
        return;
    }
    // The user has to exist before a new contact is updated, because SetKind adds the presence
    // watch only if it finds the user. For a contact already known, OnUserAdded handles a user
    // created here.
    FindOrCreateUser(target, targetName.c_str());
    if (contact) {
        // Contacts are found by target alone, so there is one entry per target and a record from a
        // second owner cannot take it over.
        if (!PlGuidEquals(contact->GetOwnerId(), owner)) {
            LogMsg(LOG_SEVERITY_DEBUG, "Warning: portal client: a contact record of another owner; dropped");
            return;
        }
        contact->Update(relation, nickname.c_str(), value);
        Notify([&](IContextNotify* notify) { notify->OnContactUpdated(contact); });
        return;
    }
    m_contacts.push_back(std::make_unique<CContact>(this, owner, target, NextSerial()));
    contact = m_contacts.back().get();
    // The relation, nickname and value are filled in before OnContactAdded, so listeners do not
    // see a contact of no kind.
    contact->Update(relation, nickname.c_str(), value);
    Notify([&](IContextNotify* notify) { notify->OnContactAdded(contact); });
}

void CContext::OnChannelTalk(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record =
        PlUnpack<GcPortalChannelMessage>(&buffer, g_gcPortalChannelMessageDef, data, bytes, "channel line");
    if (!record)
        return;
    const std::u16string channelName = PortalRecordText(record->via, GC_PORTAL_CHANNEL_CHARS);
    IChannel* channel = FindChannel(channelName.c_str());
    if (!channel)
        return;
    const Guid sender = PortalRecordGuid(record->senderId);
    const std::u16string name = PortalRecordText(record->senderName, GC_PORTAL_SENDER_CHARS),
                         second = PortalRecordText(record->gameName, GC_PORTAL_SENDER_CHARS),
                         text = PortalRecordText(record->text, GC_PORTAL_TEXT_CHARS);
    // A line from a known user is announced twice, first with the user object and then in the
    // general form with the sender's id and names. An unknown sender gives only the second, so a
    // listener that implements both must not count the line twice.
    if (IUser* user = FindUserObject(sender))
        Notify([&](IContextNotify* notify) { notify->OnChannelMessageFrom(channel, user, text.c_str()); });
    Notify([&](IContextNotify* notify) {
        notify->OnChannelMessage(channel, sender, name.c_str(), second.c_str(), text.c_str());
    });
}

void CContext::OnChannelData(const uint8_t* data, uint32_t bytes) {
    CMsgPackBuffer buffer;
    const auto* record = PlUnpack<GcPortalTalkResult>(&buffer, g_gcPortalTalkResultDef, data, bytes, "channel data");
    if (!record)
        return;
    const std::u16string channelName = PortalRecordText(record->channel, GC_PORTAL_CHANNEL_CHARS);
    IChannel* channel = FindChannel(channelName.c_str());
    // Data for a channel not in the table is dropped without a log line.
    if (!channel)
        return;
    uint64_t value;
    std::memcpy(&value, &record->result, sizeof(value));
    Notify([&](IContextNotify* notify) { notify->OnChannelData(channel, value); });
}

}  // namespace PortalClient

PortalClient::IContext* PlCliContextGet() {
    if (PortalClient::s_plTestContext)
        return PortalClient::s_plTestContext;
    return PortalClient::PlCliContextOwn();
}

// The caller keeps ownership and has to leave the context alive while it is set. Passing null
// brings back the context in the slot.
void PlCliContextSet(PortalClient::IContext* context) {
    PortalClient::s_plTestContext = context;
}
