#include "Game/Chat/Cli/CtCliPortal.h"

#include "Game/Net/GcPortal.h"
#include "Game/Portal/Cli/PlCliChannel.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Services/PortalHelpers/PortalRef.h"

#include <iterator>

namespace ChatClient {

namespace {

enum : uint32_t {
    // The watch flags of a user looked up for a whisper.
    PORTAL_LINK_LOOKUP_WATCH = 5,
};

// Whether the client user's channel of the portal channel's kind is that
// channel (a party, squad or team); a custom channel always is. False for a
// guild channel, which follows the guild, and for an unknown kind.
bool CtCliPortalIsClientChannel(PortalClient::IUser* client, PortalClient::IChannel* channel) {
    using namespace PortalClient;
    switch (channel->GetType()) {
    case PORTAL_CHANNEL_TYPE_ALL: return true;
    case PORTAL_CHANNEL_TYPE_PARTY: return client && client->GetPartyChannel() == channel;
    case PORTAL_CHANNEL_TYPE_SQUAD: return client && client->GetSquadChannel() == channel;
    case PORTAL_CHANNEL_TYPE_PVP:
    case PORTAL_CHANNEL_TYPE_TEAM:
    case PORTAL_CHANNEL_TYPE_WVW: return client && client->GetTeamChannel() == channel;
    default: return false;
    }
}

}  // namespace

void CPortalLink::Subscribe() {
    if (m_subscribed)
        return;
    m_subscribed = PlCliContextGet();
    m_subscribed->AddNotify(this);
}

void CPortalLink::Unsubscribe() {
    if (m_subscribed)
        m_subscribed->RemoveNotify(this);
    m_subscribed = nullptr;
}

bool CPortalLink::Talk(PortalClient::IChannel* channel, const char16_t* text) {
    if (!channel || !text || !*text)
        return false;
    channel->Talk(text);
    return true;
}

void CPortalLink::Whisper(const char16_t* scopedName, const char16_t* text) {
    PortalUserRef user{};
    for (size_t unit = 0; unit + 1 < std::size(user.name) && scopedName[unit]; ++unit)
        user.name[unit] = scopedName[unit];
    GcPortalPresWhisper(user, text);
}

uint32_t CPortalLink::LookUpUser(const char16_t* name) {
    return PlCliContextGet()->GetUserInfoByName(name, PORTAL_LINK_LOOKUP_WATCH);
}

// A squad channel sends only while the client user leads it.
void CPortalLink::OnClientMembershipJoined(PortalClient::IChannel* channel, PortalClient::IUser*, uint32_t role) {
    if (!channel || !CtCliPortalIsClientChannel(PlCliContextGet()->GetClientUser(), channel))
        return;
    const uint32_t kind = channel->GetType();
    const bool sendBlocked =
        kind == PortalClient::PORTAL_CHANNEL_TYPE_SQUAD && role != PortalClient::PORTAL_CHANNEL_ROLE_LEADER;
    m_chat->OnPortalChannelJoined(channel, kind, PortalClient::PortalNameUnscoped(channel->GetName()),
                                  sendBlocked);
}

void CPortalLink::OnClientMembershipLeft(PortalClient::IChannel* channel, uint32_t) {
    m_chat->OnPortalChannelLeft(channel);
}

void CPortalLink::OnChannelMessage(PortalClient::IChannel* channel, const Guid& senderId, const char16_t*,
                                   const char16_t* secondName, const char16_t* text) {
    m_chat->OnPortalChannelMessage(channel, senderId, secondName, text);
}

// Blocked and ignored senders say nothing.
void CPortalLink::OnBroadcast(const Guid& senderId, const char16_t* senderName, const char16_t* text) {
    PortalClient::IContact* contact = PlCliContextGet()->FindContact(senderId);
    if (contact && contact->GetKind() <= PortalClient::PORTAL_CONTACT_KIND_IGNORED)
        return;
    m_chat->OnBroadcast(senderId, senderName ? PortalClient::PortalNameUnscoped(senderName) : nullptr, text);
}

// An offline user opens no whisper; the look-up ends either way.
void CPortalLink::OnUserInfoResult(uint32_t value, PortalClient::IUser* user) {
    if (!user)
        return;
    const char16_t* character = user->GetCharacterName();
    const char16_t* shown = character && *character ? character : user->GetName();
    m_chat->OnUserFound(value, user->GetId(), user->GetStatus() != PortalClient::PORTAL_STATUS_OFFLINE ? shown : u"");
}

}  // namespace ChatClient
