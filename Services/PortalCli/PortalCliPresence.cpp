// The presence requests: user information, status, contacts and whispers.

#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Common/Assert.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"

namespace {

// Start line, the user as "To", and the open "Request"; false when the user
// cannot be addressed.
bool PortalCliPresenceBegin(CInetMsgOut* out, int method, const PortalUserRefUtf8& user) {
    PhPresenceStart(out, method);
    if (!PhWriteToUser(out, user))
        return false;
    PhBeginRequest(out);
    return true;
}

// A contact request's own user and contact.
struct PortalCliContact {
    PortalCliContact(const PortalUserRef& own, const PortalUserRef& contact, unsigned center)
        : ownUser(PortalCliUtf8(own)), contactUser(PortalCliUtf8(contact)), dataCenter(center) {}

    // Start line and "To" as PortalCliPresenceBegin, then the contact.
    bool Begin(CInetMsgOut* out, int method) const {
        if (!contactUser.IsValid()) {
            ASSERT_ALWAYS("contactUserRef.IsValid()");
            return false;
        }
        if (!PortalCliPresenceBegin(out, method, ownUser))
            return false;
        PortalCliWriteUser(out, contactUser);
        PhWriteUInt(out, "DataCenter", dataCenter);
        return true;
    }

    PortalUserRefUtf8 ownUser;
    PortalUserRefUtf8 contactUser;
    unsigned dataCenter;
};

class CPortalPresGetUserInfoTrans final : public CPortalReplyTrans {
public:
    CPortalPresGetUserInfoTrans(const PortalUserRef& user, unsigned parts, IPortalCliPresGetUserInfoNotify* notify)
        : CPortalReplyTrans(notify), m_user(PortalCliUtf8(user)), m_parts(parts) {}

    bool Build(CInetMsgOut* out) override {
        if (!PortalCliPresenceBegin(out, PH_PRESENCE_GET_USER_INFO, m_user))
            return Refuse(__LINE__, "a user that cannot be addressed");
        PhWritePresenceParts(out, m_parts);
        PhEndRequest(out);
        return true;
    }

private:
    PortalUserRefUtf8 m_user;
    unsigned m_parts;
};

class CPortalPresSetStatusTrans final : public CPortalTrans {
public:
    CPortalPresSetStatusTrans(const PortalUserRef& user, int status, IPortalCliPresSetStatusNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_PASS), m_user(PortalCliUtf8(user)), m_status(status) {}

    bool Build(CInetMsgOut* out) override {
        if (!PortalCliPresenceBegin(out, PH_PRESENCE_SET_STATUS, m_user))
            return Refuse(__LINE__, "a user that cannot be addressed");
        PhWriteTextAlways(out, "Status", PhStatusToStr(m_status));
        PhEndRequest(out);
        return true;
    }

private:
    PortalUserRefUtf8 m_user;
    int m_status;
};

class CPortalPresSetContactDataTrans final : public CPortalTrans {
public:
    CPortalPresSetContactDataTrans(const PortalUserRef& ownUser, const PortalUserRef& contact, unsigned dataCenter,
                                   const char16_t* nickname, IPortalCliPresSetContactDataNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_PASS), m_contact(ownUser, contact, dataCenter), m_nickname(nickname) {}

    bool Build(CInetMsgOut* out) override {
        if (!m_contact.Begin(out, PH_PRESENCE_SET_CONTACT_DATA))
            return Refuse(__LINE__, "a contact that cannot be addressed");
        PhWriteTextAlways(out, "Nickname", m_nickname.Str());
        PhEndRequest(out);
        return true;
    }

private:
    PortalCliContact m_contact;
    TPortalCliText<PORTAL_USER_NAME_CHARS> m_nickname;
};

class CPortalPresSetContactRelationTrans final : public CPortalReplyTrans {
public:
    CPortalPresSetContactRelationTrans(const PortalUserRef& ownUser, const PortalUserRef& contact,
                                       unsigned dataCenter, unsigned relation, const char16_t* text,
                                       IPortalCliPresSetContactRelationNotify* notify)
        : CPortalReplyTrans(notify), m_contact(ownUser, contact, dataCenter), m_relation(relation), m_text(text) {}

    bool Build(CInetMsgOut* out) override {
        if (!m_contact.Begin(out, PH_PRESENCE_SET_CONTACT_RELATION))
            return Refuse(__LINE__, "a contact that cannot be addressed");
        PhWriteRelation(out, m_relation);
        PhWriteText(out, "Text", m_text.Str());
        PhEndRequest(out);
        return true;
    }

private:
    PortalCliContact m_contact;
    unsigned m_relation;
    TPortalCliText<PORTAL_CLI_TEXT_CHARS> m_text;
};

class CPortalPresWhisperTrans final : public CPortalReplyTrans {
public:
    CPortalPresWhisperTrans(const PortalUserRef& user, const char16_t* text, IPortalCliPresWhisperNotify* notify)
        : CPortalReplyTrans(notify), m_user(PortalCliUtf8(user)), m_text(text) {}

    bool Build(CInetMsgOut* out) override {
        if (!PortalCliPresenceBegin(out, PH_PRESENCE_WHISPER, m_user))
            return Refuse(__LINE__, "a user that cannot be addressed");
        PhWriteText(out, "Text", m_text.Str());
        PhEndRequest(out);
        return true;
    }

private:
    PortalUserRefUtf8 m_user;
    TPortalCliText<PORTAL_CLI_TEXT_CHARS> m_text;
};

}  // namespace

void PortalCliPresGetUserInfo(const PortalUserRef& user, IPortalCliPresGetUserInfoNotify* notify, unsigned parts) {
    PortalCliStartTrans(new CPortalPresGetUserInfoTrans(user, parts, notify));
}

void PortalCliPresSetStatus(const PortalUserRef& user, int status, IPortalCliPresSetStatusNotify* notify) {
    PortalCliStartTrans(new CPortalPresSetStatusTrans(user, status, notify));
}

void PortalCliPresSetContactData(const PortalUserRef& ownUser, const PortalUserRef& contact, unsigned dataCenter,
                                 const char16_t* nickname, IPortalCliPresSetContactDataNotify* notify) {
    PortalCliStartTrans(new CPortalPresSetContactDataTrans(ownUser, contact, dataCenter, nickname, notify));
}

void PortalCliPresSetContactRelation(const PortalUserRef& ownUser, const PortalUserRef& contact,
                                     unsigned dataCenter, unsigned relation, const char16_t* text,
                                     IPortalCliPresSetContactRelationNotify* notify) {
    PortalCliStartTrans(
        new CPortalPresSetContactRelationTrans(ownUser, contact, dataCenter, relation, text, notify));
}

void PortalCliPresWhisper(const PortalUserRef& user, const char16_t* text, IPortalCliPresWhisperNotify* notify) {
    PortalCliStartTrans(new CPortalPresWhisperTrans(user, text, notify));
}
