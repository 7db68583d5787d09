#pragma once
// What the portal client tells its callers: the result of each request, and
// what the portal service sends on its own. Called on Socket pool threads.

#include "Core/Common/Guid.h"
#include "Services/StsLib/StsError.h"

class IInetMsg;
namespace RapidXml {
class IXElem;
}

// One request's sink. Every request ends with exactly one OnTransFinished.
class IPortalCliTransNotify {
public:
    virtual ~IPortalCliTransNotify() = default;
    // Called last, exactly once; the default deletes the notify.
    virtual void OnTransFinished() { delete this; }
    // A failure, or the success of a request that gives no other result;
    // code 0 is success.
    virtual void OnTransResult(const StsErrorPacked& result) = 0;
};

// Requests whose reply the caller reads itself: the reply and its body's
// root element.
class IPortalCliReplyNotify : public IPortalCliTransNotify {
public:
    virtual void OnTransReplyBody(IInetMsg* msg, const RapidXml::IXElem* body) = 0;
};

class IPortalCliSessionCreateNotify : public IPortalCliTransNotify {
public:
    virtual void OnSessionCreated(const Guid& sessionId) = 0;
};

class IPortalCliListGameAccountsNotify : public IPortalCliTransNotify {
public:
    // The non-empty aliases, each with its terminator, then one more
    // terminator.
    virtual void OnGameAccounts(const char16_t* aliases) = 0;
};

class IPortalCliRequestGameTokenNotify : public IPortalCliTransNotify {
public:
    virtual void OnGameToken(const Guid& token) = 0;
};

class IPortalCliGroupGetInfoNotify : public IPortalCliReplyNotify {};
class IPortalCliChannelInviteNotify : public IPortalCliReplyNotify {};
class IPortalCliChannelJoinNotify : public IPortalCliReplyNotify {};
class IPortalCliChannelSetRoleNotify : public IPortalCliReplyNotify {};
class IPortalCliPresGetUserInfoNotify : public IPortalCliReplyNotify {};
class IPortalCliPresSetContactRelationNotify : public IPortalCliReplyNotify {};
class IPortalCliPresWhisperNotify : public IPortalCliReplyNotify {};
// These requests expect no reply message: only OnTransResult.
class IPortalCliPresSetStatusNotify : public IPortalCliTransNotify {};
class IPortalCliPresSetContactDataNotify : public IPortalCliTransNotify {};

// A listener of the sign-in state and of the service's own messages, which
// arrive with the message and its body's root element. A listener is
// called under the listener lock: it may not add or remove listeners.
class IPortalCliEventNotify {
public:
    virtual ~IPortalCliEventNotify() = default;
    virtual void OnPortalLogin(const Guid& userId) { (void)userId; }
    virtual void OnPortalLogout() {}
    // Before the OnPortalLogin of a re-authentication.
    virtual void OnPortalReauth() {}
    virtual void OnChannelInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnChannelMessage(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnGroupInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnGroupMessage(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceUserInfo(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceWhisper(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
    virtual void OnPresenceMessage(IInetMsg* msg, const RapidXml::IXElem* body) { (void)msg, (void)body; }
};
