/*
 * Implements IRequests with empty bodies, so a context can run its request paths without a
 * connection. Only the two queries at the top answer anything, and the class keeps no state, so
 * nothing can be read back from it about what was sent.
 */
#pragma once
// A stand-in for where the portal context's requests go, for tests and
// fuzz programs that run the context itself: every request goes nowhere;
// the account is the user whose id starts with 1.

#include "Game/Portal/Cli/PlCliContextInt.h"

namespace PortalClient {

class CTestRequests final : public IRequests {
public:
    // Only the first field is set, which keeps the account distinct from the all-zero Guid{}.
    Guid GetAccountUserId() override { return Guid{1, 0, 0, {}}; }
    // Code that asks first sees a player who is not connected.
    bool IsPlayerConnected() override { return false; }
    void ChannelInvite(uint32_t, const PortalChannelRef&, int, const PortalUserRef&, const PortalUserRef&) override {}
    void ChannelJoin(uint32_t, const PortalChannelRef&, int, const PortalUserRef&, int) override {}
    void ChannelJoinExisting(uint32_t, const PortalChannelRef&, int, const PortalUserRef&, int) override {}
    void ChannelSetRole(uint32_t, const char16_t*, const Guid&, int) override {}
    void ChannelTalk(const char16_t*, const PortalUserRef&, const char16_t*) override {}
    void GroupGetInfo(const Guid&, unsigned) override {}
    void GroupInvite(uint32_t, const Guid&, const Guid&, const char16_t*, int) override {}
    void GroupSetRole(const Guid&, const Guid&, const char16_t*) override {}
    // CRole::SetRoleData still returns a fresh request id with this in place, since the id comes
    // from the context; no result follows from here.
    void GroupRoleSetData(uint32_t, const Guid&, const char16_t*, const char16_t*, unsigned, unsigned) override {}
    void GroupSetWatch(int, const Guid&, unsigned, unsigned, const PortalWatchPair*) override {}
    void PresGetUserInfo(uint32_t, const PortalUserRef&, unsigned) override {}
    void PresSetContactData(uint32_t, const PortalUserRef&, const PortalUserRef&, const char16_t*) override {}
    void PresSetContactRelation(uint32_t, const PortalUserRef&, const PortalUserRef&, unsigned) override {}
    void PresSetStatus(uint32_t, const PortalUserRef&, int) override {}
    void WatchUsers(const Guid*, uint32_t, uint32_t) override {}
    void WatchChannels(const char16_t* const*, uint32_t, uint32_t) override {}
    void SendPartyJoinRequest(const Guid&) override {}
    void SendLookingForGroup(bool) override {}
    // A test that needs the bytes of this request uses the real glue with PlCliMsgSetSender
    // instead.
    void SendSquadRequest(uint32_t) override {}
    void ChatLine(uint32_t, uint32_t, const char16_t*) override {}
};

}  // namespace PortalClient
