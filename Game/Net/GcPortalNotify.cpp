// The glue's portal requests and the notifies that turn their results into
// records for the client context.

#include "Game/Net/GcPortalInt.h"

#include "Core/Basics/Str.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <cstring>

namespace Gc {

// Code 95 with the caller's cookie for whatever result arrives.
template <class I>
class TPortalCookieNotify : public I {
public:
    // The cookie is not interpreted here. It is kept until a result arrives and goes back in the
    // code 95 record, so a caller can tell its requests apart by it.
    explicit TPortalCookieNotify(uint32_t cookie) : m_cookie(cookie) {}
    // Errors and successes take the same path: the result is passed on as it came, and the
    // receiver must look at its code.
    void OnTransResult(const StsErrorPacked& result) override { GcPortalPostCookie(m_cookie, result); }

protected:
    uint32_t m_cookie;
};

// A reply is the request's success.
template <class I>
class TPortalCookieReplyNotify final : public TPortalCookieNotify<I> {
public:
    using TPortalCookieNotify<I>::TPortalCookieNotify;
    // The body is not read, because its arrival alone means success. A refusal still goes through
    // the inherited OnTransResult, so both outcomes end in the same kind of record.
    void OnTransReplyBody(IInetMsg*, const RapidXml::IXElem*) override {
        // The this-> is needed: the base class depends on I, so a plain m_cookie would not be
        // found when the template is compiled.
        GcPortalPostCookie(this->m_cookie, GcError(GC_NET_SUCCESS, GC_MODULE_PORTAL, __LINE__));
    }
};

using CPortalCliChannelInviteNotify = TPortalCookieReplyNotify<IPortalCliChannelInviteNotify>;
using CPortalCliChannelJoinNotify = TPortalCookieReplyNotify<IPortalCliChannelJoinNotify>;
using CPortalCliChannelSetRoleNotify = TPortalCookieReplyNotify<IPortalCliChannelSetRoleNotify>;
using CPortalCliPresSetContactRelationNotify = TPortalCookieReplyNotify<IPortalCliPresSetContactRelationNotify>;
using CPortalCliPresSetContactDataNotify = TPortalCookieNotify<IPortalCliPresSetContactDataNotify>;
using CPortalCliPresSetStatusNotify = TPortalCookieNotify<IPortalCliPresSetStatusNotify>;
using CPortalCliGroupInviteNotify = TPortalCookieNotify<IPortalCliTransNotify>;
using CPortalCliGroupRoleSetDataNotify = TPortalCookieNotify<IPortalCliTransNotify>;

// A failure and a reply take different paths. OnTransResult is inherited and posts code 95, while
// a body becomes user info records that do not carry the cookie.
class CPortalCliPresGetUserInfoNotify final : public TPortalCookieNotify<IPortalCliPresGetUserInfoNotify> {
public:
    using TPortalCookieNotify::TPortalCookieNotify;
    void OnTransReplyBody(IInetMsg*, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostUserInfo(body, &buffer, GcPortalPoster());
    }
};

// Results that nobody waits for.
class CPortalCliDroppedNotify final : public IPortalCliTransNotify {
public:
    // A refused role change or a failed logout posts nothing from here, so no caller may wait for
    // a record after these requests.
    void OnTransResult(const StsErrorPacked&) override {}
};

using CPortalCliGroupSetRoleNotify = CPortalCliDroppedNotify;
using CPortalCliLogoutNotify = CPortalCliDroppedNotify;

// A success body becomes the group records; failures are dropped.
class CPortalCliGroupGetInfoNotify final : public IPortalCliGroupGetInfoNotify {
public:
    void OnTransResult(const StsErrorPacked&) override {}
    // Serves both the group query and the group watch, so the records of the two do not show which
    // request brought them.
    void OnTransReplyBody(IInetMsg*, const RapidXml::IXElem* body) override {
        CMsgPackBuffer buffer;
        GcPortalPostGroupInfo(body, &buffer, GcPortalPoster());
    }
};

// The payload is the packed result alone, with no cookie, so a receiver cannot match it to one of
// several password changes.
class CPortalCliChangePasswordNotify final : public IPortalCliTransNotify {
public:
    void OnTransResult(const StsErrorPacked& result) override {
        GcPortalPost(GC_PORTAL_EVENT_PASSWORD, &result, sizeof(result));
    }
};

// Both outcomes end in one record type. On a failure the session id is all zero, so the result's
// code must be checked before the id is used.
class CPortalCliSessionCreateNotify final : public IPortalCliSessionCreateNotify {
public:
    void OnTransResult(const StsErrorPacked& result) override { Post(result, Guid{}); }
    void OnSessionCreated(const Guid& sessionId) override {
        // The fixed 1551 goes out as the result's line, where other successes use __LINE__. Moving
        // this code therefore leaves the record unchanged, and the session test expects exactly
        // this value.
        Post(GcError(GC_NET_SUCCESS, GC_MODULE_PORTAL, 1551), sessionId);
    }

private:
    static void Post(const StsErrorPacked& result, const Guid& sessionId) {
        GcPortalSessionRecord record{result, {}};
        // sizeof on a reference gives the size of the Guid itself, so the whole id is copied and
        // not the size of a pointer.
        std::memcpy(record.sessionId, &sessionId, sizeof(sessionId));
        GcPortalPost(GC_PORTAL_EVENT_SESSION, &record, sizeof(record));
    }
};

// Keeps its own copy of the channel name, because the result arrives later, when the caller's
// string may be gone.
class CPortalCliChannelTalkNotify final : public IPortalCliTransNotify {
public:
    explicit CPortalCliChannelTalkNotify(const char16_t* channelName) {
        // A null name is stored as empty text. The limit is the array's length in characters, not
        // in bytes.
        StrCopy(m_channelName, channelName ? channelName : u"", PORTAL_CHANNEL_NAME_CHARS);
    }
    void OnTransResult(const StsErrorPacked& result) override {
        CMsgPackBuffer buffer;
        GcPortalPostTalkResult(m_channelName, result, &buffer, GcPortalPoster());
    }

private:
    char16_t m_channelName[PORTAL_CHANNEL_NAME_CHARS];
};

// Holds the addressee and the text until the result arrives, so that the record can say which
// whisper succeeded or failed.
class CPortalCliPresWhisperNotify final : public IPortalCliPresWhisperNotify {
public:
    CPortalCliPresWhisperNotify(const PortalUserRef& user, const char16_t* text) : m_user(user) {
        StrCopy(m_text, text ? text : u"", PORTAL_CLI_TEXT_CHARS);
    }
    void OnTransResult(const StsErrorPacked& result) override { Post(result, nullptr); }
    void OnTransReplyBody(IInetMsg*, const RapidXml::IXElem* body) override {
        Post(StsErrorPacked{}, body);
    }

private:
    void Post(const StsErrorPacked& result, const RapidXml::IXElem* body) {
        // The reference may hold a name without its terminator.
        char16_t name[PORTAL_USER_NAME_CHARS + 1] = {};
        // Copies the whole name field. With PORTAL_USER_NAME_CHARS characters in use, the extra
        // zeroed element behind them still ends the text. This relies on name being an array
        // inside the reference.
        std::memcpy(name, m_user.name, sizeof(m_user.name));
        CMsgPackBuffer buffer;
        GcPortalPostWhisperResult(result, name, m_text, body, &buffer, GcPortalPoster());
    }

    PortalUserRef m_user;
    char16_t m_text[PORTAL_CLI_TEXT_CHARS];
};

}  // namespace Gc

// ---- Requests with a cookie ----

void GcPortalChannelInvite(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                           const PortalUserRef& sender, const PortalUserRef& invitee) {
    // The new notify is handed over with the request. Nothing here keeps a pointer to it or
    // deletes it, and the other requests below work the same way.
    PortalCliChannelInvite(channel, channelType, sender, invitee, new Gc::CPortalCliChannelInviteNotify(cookie));
}

void GcPortalChannelJoin(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                         const PortalUserRef& user, int role) {
    PortalCliChannelJoin(channel, channelType, user, role, new Gc::CPortalCliChannelJoinNotify(cookie));
}

// Uses the same notify as a plain join, so the two answers look alike to the client context except
// for the cookie.
void GcPortalChannelJoinExisting(uint32_t cookie, const PortalChannelRef& channel, int channelType,
                                 const PortalUserRef& user, int role) {
    PortalCliChannelJoinExisting(channel, channelType, user, role, new Gc::CPortalCliChannelJoinNotify(cookie));
}

void GcPortalChannelSetRole(uint32_t cookie, const char16_t* channelName, const Guid& userId, int role) {
    PortalCliChannelSetRole(channelName, userId, role, new Gc::CPortalCliChannelSetRoleNotify(cookie));
}

// This notify has no reply handler of its own, so code 95 is posted only when OnTransResult is
// called.
void GcPortalGroupInvite(uint32_t cookie, const Guid& groupId, const Guid& inviteeId, const char16_t* inviteeName,
                         int groupType, const char16_t* groupPassword, const char16_t* text) {
    PortalCliGroupInvite(groupId, inviteeId, inviteeName, groupType, groupPassword, text,
                         new Gc::CPortalCliGroupInviteNotify(cookie));
}

void GcPortalGroupRoleSetData(uint32_t cookie, const Guid& groupId, const char16_t* roleName,
                              const char16_t* newRoleName, unsigned rank, unsigned flags) {
    PortalCliGroupRoleSetData(groupId, roleName, newRoleName, rank, flags,
                              new Gc::CPortalCliGroupRoleSetDataNotify(cookie));
}

void GcPortalPresGetUserInfo(uint32_t cookie, const PortalUserRef& user, unsigned parts) {
    // The notify comes before parts here, unlike in the group query, where it is the last
    // argument.
    PortalCliPresGetUserInfo(user, new Gc::CPortalCliPresGetUserInfoNotify(cookie), parts);
}

void GcPortalPresSetContactData(uint32_t cookie, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                unsigned dataCenter, const char16_t* nickname) {
    PortalCliPresSetContactData(ownUser, contact, dataCenter, nickname,
                                new Gc::CPortalCliPresSetContactDataNotify(cookie));
}

void GcPortalPresSetContactRelation(uint32_t cookie, const PortalUserRef& ownUser, const PortalUserRef& contact,
                                    unsigned dataCenter, unsigned relation, const char16_t* text) {
    PortalCliPresSetContactRelation(ownUser, contact, dataCenter, relation, text,
                                    new Gc::CPortalCliPresSetContactRelationNotify(cookie));
}

void GcPortalPresSetStatus(uint32_t cookie, const PortalUserRef& user, int status) {
    PortalCliPresSetStatus(user, status, new Gc::CPortalCliPresSetStatusNotify(cookie));
}

// ---- Other requests ----

void GcPortalGroupGetInfo(const Guid& groupId, unsigned parts) {
    // No cookie is taken and failures are dropped, so a caller hears nothing when the group cannot
    // be read.
    PortalCliGroupGetInfo(groupId, parts, new Gc::CPortalCliGroupGetInfoNotify);
}

void GcPortalGroupSetWatch(int groupType, const Guid& groupId, unsigned parts, unsigned count,
                           const PortalWatchPair* pairs) {
    PortalCliGroupSetWatch(groupType, groupId, parts, count, pairs, new Gc::CPortalCliGroupGetInfoNotify);
}

void GcPortalGroupSetRole(const Guid& groupId, const Guid& userId, const char16_t* roleName) {
    PortalCliGroupSetRole(groupId, userId, roleName, new Gc::CPortalCliGroupSetRoleNotify);
}

void GcPortalChannelTalk(const char16_t* channelName, const PortalUserRef& speakingUser, const char16_t* text) {
    // The name is passed twice: once for the request and once for the notify, which copies it for
    // the result record.
    PortalCliChannelTalk(channelName, speakingUser, text, new Gc::CPortalCliChannelTalkNotify(channelName));
}

void GcPortalPresWhisper(const PortalUserRef& user, const char16_t* text) {
    PortalCliPresWhisper(user, text, new Gc::CPortalCliPresWhisperNotify(user, text));
}

void GcPortalChangePassword(const char16_t* oldPassword, const char16_t* newPassword) {
    PortalCliChangePassword(oldPassword, newPassword, new Gc::CPortalCliChangePasswordNotify);
}

void GcPortalCreateSession() {
    PortalCliCreateSession(new Gc::CPortalCliSessionCreateNotify);
}

void GcPortalLogout() {
    PortalCliLogout(new Gc::CPortalCliLogoutNotify);
}
