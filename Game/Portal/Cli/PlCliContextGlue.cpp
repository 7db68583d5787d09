/*
 * Carries the portal client context's outgoing requests to the running client: portal calls go to
 * the GcPortal functions, game messages to PlCliMsg and coded chat lines to the chat context. The
 * context knows only the IRequests interface, and PlCliRequestsGlue hands out the one object that
 * implements it here. That object keeps no state, so its calls need no order among themselves. A
 * method with a requestId returns nothing; the outcome comes back later under the same id, at
 * CContext::HandleRequestResult.
 */
#include "Core/Platform/Common/Log.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Net/GcPortal.h"
#include "Game/Portal/Cli/PlCliContextInt.h"
#include "Game/Portal/Cli/PlCliMsg.h"

namespace PortalClient {

namespace {

// The portal glue and the game connection.
class CGlueRequests final : public IRequests {
public:
    // Both answers are asked for anew on each call and nothing is kept here, so a change of
    // account or connection shows at the next call.
    Guid GetAccountUserId() override { return GcPortalGetUserId(); }
    bool IsPlayerConnected() override { return MsCliIsPlayerConnected(); }
    void ChannelInvite(uint32_t requestId, const PortalChannelRef& channel, int channelType,
                       const PortalUserRef& sender, const PortalUserRef& invitee) override {
        GcPortalChannelInvite(requestId, channel, channelType, sender, invitee);
    }
    void ChannelJoin(uint32_t requestId, const PortalChannelRef& channel, int channelType, const PortalUserRef& user,
                     int role) override {
        GcPortalChannelJoin(requestId, channel, channelType, user, role);
    }
    // Takes the same arguments as ChannelJoin, so the compiler does not notice if one is forwarded
    // to the other's glue call.
    void ChannelJoinExisting(uint32_t requestId, const PortalChannelRef& channel, int channelType,
                             const PortalUserRef& user, int role) override {
        GcPortalChannelJoinExisting(requestId, channel, channelType, user, role);
    }
    void ChannelSetRole(uint32_t requestId, const char16_t* channelName, const Guid& userId, int role) override {
        GcPortalChannelSetRole(requestId, channelName, userId, role);
    }
    void ChannelTalk(const char16_t* channelName, const PortalUserRef& speaker, const char16_t* text) override {
        GcPortalChannelTalk(channelName, speaker, text);
    }
    // Has no request id, like GroupSetRole and ChannelTalk, so no later result can be matched to
    // the call.
    void GroupGetInfo(const Guid& groupId, unsigned parts) override { GcPortalGroupGetInfo(groupId, parts); }
    void GroupInvite(uint32_t requestId, const Guid& groupId, const Guid& inviteeId, const char16_t* inviteeName,
                     int groupType) override {
        // The two null pointers are arguments that IRequests has no parameters for; no invitation
        // made through this interface can set them.
        GcPortalGroupInvite(requestId, groupId, inviteeId, inviteeName, groupType, nullptr, nullptr);
    }
    void GroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName) override {
        GcPortalGroupSetRole(groupId, userId, roleName);
    }
    void GroupRoleSetData(uint32_t requestId, const Guid& groupId, const char16_t* roleName,
                          const char16_t* newRoleName, unsigned rank, unsigned flags) override {
        // The two names and the two numbers are neighbours of equal type, so a swapped pair would
        // still compile; keep the order old name, new name, rank, flags.
        GcPortalGroupRoleSetData(requestId, groupId, roleName, newRoleName, rank, flags);
    }
    void GroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned count,
                       const PortalWatchPair* pairs) override {
        GcPortalGroupSetWatch(groupType, groupId, parts, count, pairs);
    }
    void PresGetUserInfo(uint32_t requestId, const PortalUserRef& user, unsigned parts) override {
        GcPortalPresGetUserInfo(requestId, user, parts);
    }
    void PresSetContactData(uint32_t requestId, const PortalUserRef& ownUser, const PortalUserRef& contact,
                            const char16_t* nickname) override {
        // The 0 is fixed here because IRequests does not offer that argument;
        // PresSetContactRelation does the same with its 0 and its null.
        GcPortalPresSetContactData(requestId, ownUser, contact, 0, nickname);
    }
    void PresSetContactRelation(uint32_t requestId, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                unsigned relation) override {
        GcPortalPresSetContactRelation(requestId, ownUser, contact, 0, relation, nullptr);
    }
    void PresSetStatus(uint32_t requestId, const PortalUserRef& user, int status) override {
        GcPortalPresSetStatus(requestId, user, status);
    }
    void WatchUsers(const Guid*, uint32_t count, uint32_t watchFlags) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Portal client: watch of %u users (parts 0x%x) has no glue request yet", count,
               watchFlags);
    }
    void WatchChannels(const char16_t* const*, uint32_t count, uint32_t watchFlags) override {
        LogMsg(LOG_SEVERITY_DEBUG, "Portal client: watch of %u channels (parts 0x%x) has no glue request yet", count,
               watchFlags);
    }
    // The id is not always a user's: CContext::RepresentGroup sends a group's id this way, or the
    // zero id for no group.
    void SendPartyJoinRequest(const Guid& userId) override { PlCliMsgSendPartyJoin(userId); }
    void SendLookingForGroup(bool lookingForGroup) override { PlCliMsgSendLookingForGroup(lookingForGroup); }
    void SendSquadRequest(uint32_t requestId) override { PlCliMsgSendSquadRequest(requestId); }
    void ChatLine(uint32_t channel, uint32_t displayType, const char16_t* codedText) override {
        CtCliContextGet()->AddLine(channel, displayType, codedText, nullptr, nullptr);
    }
};

// One object serves every context that asks for it, which works because it has no members.
CGlueRequests s_glueRequests;

}  // namespace

// The pointer stays the glue's own: the destructor of IRequests is protected, so a holder cannot
// delete it.
IRequests* PlCliRequestsGlue() {
    return &s_glueRequests;
}

}  // namespace PortalClient
