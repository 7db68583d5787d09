// The channel requests: invitations, joining, roles and talk.

#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Common/Assert.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"

namespace {

// A channel addressed by its name alone.
PortalChannelRefUtf8 PortalCliNamedChannel(const char16_t* channelName) {
    PortalChannelRefUtf8 channel = g_portalEmptyChannelRefUtf8;
    PortalCliCopyText(channel.channelName, sizeof(channel.channelName), channelName, PORTAL_CHANNEL_NAME_CHARS - 1);
    return channel;
}

PortalChannelRefUtf8 PortalCliUtf8(const PortalChannelRef& channel) {
    PortalChannelRefUtf8 utf8;
    PortalChannelRefToUtf8(channel, &utf8);
    return utf8;
}

class CPortalChannelInviteTrans final : public CPortalReplyTrans {
public:
    CPortalChannelInviteTrans(const PortalChannelRef& channel, int channelType, const PortalUserRef& sender,
                              const PortalUserRef& invitee, IPortalCliChannelInviteNotify* notify)
        : CPortalReplyTrans(notify), m_channel(PortalCliUtf8(channel)), m_channelType(channelType),
          m_sender(PortalCliUtf8(sender)), m_invitee(PortalCliUtf8(invitee)) {}

    bool Build(CInetMsgOut* out) override {
        PhChannelStart(out, PH_CHANNEL_INVITE);
        if (!PhWriteToChannel(out, m_channel))
            return Refuse(__LINE__, "a channel that cannot be addressed");
        if (!PhWriteFromUser(out, m_sender))
            return Refuse(__LINE__, "a sender that cannot be addressed");
        PhBeginRequest(out);
        PortalCliWriteUser(out, m_invitee);
        PhWriteTextAlways(out, "Type", PhChannelTypeToStr(m_channelType));
        PhEndRequest(out);
        return true;
    }

private:
    PortalChannelRefUtf8 m_channel;
    int m_channelType;
    PortalUserRefUtf8 m_sender;
    PortalUserRefUtf8 m_invitee;
};

// Join, and JoinExisting, which needs a valid user.
class CPortalChannelJoinTrans final : public CPortalReplyTrans {
public:
    CPortalChannelJoinTrans(int method, const PortalChannelRef& channel, int channelType, const PortalUserRef& user,
                            int role, IPortalCliChannelJoinNotify* notify)
        : CPortalReplyTrans(notify), m_method(method), m_channel(PortalCliUtf8(channel)),
          m_channelType(channelType), m_user(PortalCliUtf8(user)), m_role(role) {}

    bool Build(CInetMsgOut* out) override {
        if (m_method == PH_CHANNEL_JOIN_EXISTING && !m_user.IsValid()) {
            ASSERT_ALWAYS("userRef.IsValid()");
            return Refuse(__LINE__, "joining without a user");
        }
        PhChannelStart(out, m_method);
        if (!PhWriteToChannel(out, m_channel))
            return Refuse(__LINE__, "a channel that cannot be addressed");
        PhBeginRequest(out);
        PortalCliWriteUser(out, m_user);
        PhWriteTextAlways(out, "UserRole", PhChannelRoleToStr(m_role));
        PhWriteTextAlways(out, "Type", PhChannelTypeToStr(m_channelType));
        PhEndRequest(out);
        return true;
    }

private:
    int m_method;
    PortalChannelRefUtf8 m_channel;
    int m_channelType;
    PortalUserRefUtf8 m_user;
    int m_role;
};

class CPortalChannelSetRoleTrans final : public CPortalReplyTrans {
public:
    CPortalChannelSetRoleTrans(const char16_t* channelName, const Guid& userId, int role,
                               IPortalCliChannelSetRoleNotify* notify)
        : CPortalReplyTrans(notify), m_channel(PortalCliNamedChannel(channelName)), m_userId(userId), m_role(role) {}

    bool Build(CInetMsgOut* out) override {
        if (PortalGuidIsZero(m_userId)) {
            ASSERT_ALWAYS("!m_portalUserId.IsZero()");
            return Refuse(__LINE__, "a zero user id");
        }
        PhChannelStart(out, PH_CHANNEL_SET_ROLE);
        if (!PhWriteToChannel(out, m_channel))
            return Refuse(__LINE__, "a channel that cannot be addressed");
        PhBeginRequest(out);
        PhWriteGuidAlways(out, "UserId", m_userId);
        PhWriteTextAlways(out, "UserRole", PhChannelRoleToStr(m_role));
        PhEndRequest(out);
        return true;
    }

private:
    PortalChannelRefUtf8 m_channel;
    Guid m_userId;
    int m_role;
};

class CPortalChannelTalkTrans final : public CPortalTrans {
public:
    CPortalChannelTalkTrans(const char16_t* channelName, const PortalUserRef& speaker, const char16_t* text,
                            IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_PASS), m_channel(PortalCliNamedChannel(channelName)),
          m_speaker(PortalCliUtf8(speaker)), m_text(text) {}

    bool Build(CInetMsgOut* out) override {
        PhChannelStart(out, PH_CHANNEL_TALK);
        if (!PhWriteToChannel(out, m_channel))
            return Refuse(__LINE__, "a channel that cannot be addressed");
        if (!PhWriteFromUser(out, m_speaker))
            return Refuse(__LINE__, "a speaker that cannot be addressed");
        PhBeginRequest(out);
        PhWriteTextAlways(out, "Text", m_text.Str());
        PhEndRequest(out);
        return true;
    }

private:
    PortalChannelRefUtf8 m_channel;
    PortalUserRefUtf8 m_speaker;
    TPortalCliText<PORTAL_CLI_TEXT_CHARS> m_text;
};

}  // namespace

void PortalCliChannelInvite(const PortalChannelRef& channel, int channelType, const PortalUserRef& sender,
                            const PortalUserRef& invitee, IPortalCliChannelInviteNotify* notify) {
    PortalCliStartTrans(new CPortalChannelInviteTrans(channel, channelType, sender, invitee, notify));
}

void PortalCliChannelJoin(const PortalChannelRef& channel, int channelType, const PortalUserRef& user, int role,
                          IPortalCliChannelJoinNotify* notify) {
    PortalCliStartTrans(new CPortalChannelJoinTrans(PH_CHANNEL_JOIN, channel, channelType, user, role, notify));
}

void PortalCliChannelJoinExisting(const PortalChannelRef& channel, int channelType, const PortalUserRef& user,
                                  int role, IPortalCliChannelJoinNotify* notify) {
    PortalCliStartTrans(
        new CPortalChannelJoinTrans(PH_CHANNEL_JOIN_EXISTING, channel, channelType, user, role, notify));
}

void PortalCliChannelSetRole(const char16_t* channelName, const Guid& userId, int role,
                             IPortalCliChannelSetRoleNotify* notify) {
    PortalCliStartTrans(new CPortalChannelSetRoleTrans(channelName, userId, role, notify));
}

void PortalCliChannelTalk(const char16_t* channelName, const PortalUserRef& speaker, const char16_t* text,
                          IPortalCliTransNotify* notify) {
    PortalCliStartTrans(new CPortalChannelTalkTrans(channelName, speaker, text, notify));
}
