// The base of the portal requests, and the account requests: the session,
// the game accounts, game tokens and the password change.

#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Base64/Base64.h"
#include "Services/Crypt/CryptRandom.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/Srp/Srp.h"

#include <memory>

// ---- Texts ----

void PortalCliCopyText(char* dst, unsigned dstBytes, const char16_t* src, unsigned maxUnits) {
    if (!src) {
        dst[0] = 0;
        return;
    }
    unsigned units = 0;
    while (units < maxUnits && src[units])
        ++units;
    // Never between the halves of a surrogate pair.
    if (units && units == maxUnits && (src[units] & 0xFC00) == 0xDC00 && (src[units - 1] & 0xFC00) == 0xD800)
        --units;
    StrUnicodeToUtf8(dst, src, dstBytes, units);
}

bool PortalCliTextFits(const char16_t* text, unsigned chars) {
    return !text || StrLen(text) < chars;
}

PortalUserRefUtf8 PortalCliUtf8(const PortalUserRef& user) {
    PortalUserRefUtf8 utf8;
    PortalUserRefToUtf8(user, &utf8);
    return utf8;
}

void PortalCliWriteUser(RapidXml::IXBuilder* out, const PortalUserRefUtf8& user) {
    PhWriteGuid(out, "UserId", user.userId);
    PhWriteText(out, "UserName", user.name);
}

// ---- The base ----

CPortalTrans::CPortalTrans(IPortalCliTransNotify* notify, uint32_t expectFlags)
    : IStsInetTransNotifyChecked(expectFlags), m_notify(notify) {
    PortalCliCounterAdd(PORTAL_CLI_COUNTER_TRANSACTIONS, 1);
}

CPortalTrans::~CPortalTrans() {
    PortalCliCounterAdd(PORTAL_CLI_COUNTER_TRANSACTIONS, -1);
    if (m_notify)
        m_notify->OnTransFinished();
}

void CPortalTrans::OnTransError(const StsError& error) {
    StsError result = error;
    // The local STS library's records name this client as their server.
    if (!result.server && result.module == STS_INET_MODULE)
        result.server = PORTAL_CLI_SERVER;
    ReportResult(result);
}

void CPortalTrans::ReportResult(const StsError& result) {
    if (!m_notify)
        return;
    StsErrorPacked packed;
    StsErrorPack(result, &packed);
    m_notify->OnTransResult(packed);
}

bool CPortalTrans::Refuse(int32_t line, const char* why) {
    LogMsg(LOG_SEVERITY_ERROR, "PortalCli: request refused: %s", why);
    m_refusedLine = line;
    return false;
}

void CPortalTrans::FailReply(const char* what) {
    LogMsg(LOG_SEVERITY_ERROR, "PortalCli: bad reply: %s", what);
    StsError failure;
    StsErrorInit(&failure, PORTAL_CLI_ERR_BAD_REPLY);
    OnTransError(failure);
}

const RapidXml::IXElem* CPortalTrans::ReplyBody(IInetMsg* msg) {
    const RapidXml::IXElem* body = msg->GetXml();
    if (!body)
        FailReply("no XML body");
    return body;
}

bool CPortalTrans::ReadReplyGuid(IInetMsg* msg, const char* name, Guid* value) {
    const RapidXml::IXElem* body = ReplyBody(msg);
    if (!body)
        return false;
    const char* text = body->ChildValue(name);
    if (!text || !GuidFromStr(text, value)) {
        char what[64];
        StrPrintf(what, sizeof(what), "no GUID in %s", name);
        FailReply(what);
        return false;
    }
    return true;
}

void CPortalReplyTrans::OnTransMessage(IInetMsg* msg) {
    const RapidXml::IXElem* body = ReplyBody(msg);
    if (body && m_replyNotify)
        m_replyNotify->OnTransReplyBody(msg, body);
}

void PortalCliStartTrans(CPortalTrans* trans) {
    CInetMsgOut out;
    if (!trans->Build(&out)) {
        const StsError refused = {PORTAL_CLI_ERR_REFUSED, PORTAL_CLI_SERVER, PORTAL_CLI_MODULE, trans->RefusedLine(),
                                  nullptr};
        trans->OnTransError(refused);
        delete trans;
        return;
    }
    PortalCliSendRequest(&out, trans);
}

// ---- Account requests ----

namespace {

void PortalCliAuthStart(CInetMsgOut* out, const char* method) {
    out->SetRequest(method, PhServiceToStr(PORTAL_SERVICE_AUTH));
}

void PortalCliWriteBase64(RapidXml::IXBuilder* out, const char* name, const TFArray<uint8_t>& bytes) {
    TFArray<char> text;
    text.SetCount(unsigned(Base64EncodeSize(bytes.Count())));
    Base64Encode(bytes.Ptr(), bytes.Count(), text.Ptr(), text.Count());
    PhWriteTextAlways(out, name, text.Ptr());
}

class CPortalCreateSessionTrans final : public CPortalTrans {
public:
    explicit CPortalCreateSessionTrans(IPortalCliSessionCreateNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_sessionNotify(notify) {}

    bool Build(CInetMsgOut* out) override {
        out->SetRequest("CreateSession", "Session");
        PhBeginRequest(out);
        PhEndRequest(out);
        return true;
    }
    void OnTransMessage(IInetMsg* msg) override {
        Guid sessionId;
        if (ReadReplyGuid(msg, "SessionId", &sessionId) && m_sessionNotify)
            m_sessionNotify->OnSessionCreated(sessionId);
    }

private:
    IPortalCliSessionCreateNotify* m_sessionNotify;
};

class CPortalListGameAccountsTrans final : public CPortalTrans {
public:
    CPortalListGameAccountsTrans(const char16_t* gameCode, IPortalCliListGameAccountsNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_accountsNotify(notify), m_gameCode(gameCode) {}

    bool Build(CInetMsgOut* out) override {
        PortalCliAuthStart(out, "ListMyGameAccounts");
        PhBeginRequest(out);
        PhWriteText(out, "GameCode", m_gameCode.Str());
        PhEndRequest(out);
        return true;
    }
    void OnTransMessage(IInetMsg* msg) override {
        const RapidXml::IXElem* body = ReplyBody(msg);
        if (!body)
            return;
        TFArray<char16_t> aliases;
        for (const RapidXml::IXElem* account = body->FirstChild(); account; account = account->NextSibling()) {
            const char* alias = account->ChildValue("Alias");
            if (!alias) {
                FailReply("an account without Alias");
                return;
            }
            char16_t text[PORTAL_CLI_ALIAS_CHARS];
            const unsigned chars = StrUtf8ToUnicode(text, alias, PORTAL_CLI_ALIAS_CHARS);
            if (chars)
                aliases.Add(text, chars + 1);
        }
        aliases.Add(u'\0');
        if (m_accountsNotify)
            m_accountsNotify->OnGameAccounts(aliases.Ptr());
    }

private:
    IPortalCliListGameAccountsNotify* m_accountsNotify;
    TPortalCliText<PORTAL_CLI_GAME_CODE_CHARS> m_gameCode;
};

class CPortalRequestGameTokenTrans final : public CPortalTrans {
public:
    CPortalRequestGameTokenTrans(const char16_t* gameCode, const char16_t* accountAlias,
                                 IPortalCliRequestGameTokenNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_tokenNotify(notify), m_gameCode(gameCode),
          m_accountAlias(accountAlias) {}

    bool Build(CInetMsgOut* out) override {
        PortalCliAuthStart(out, "RequestGameToken");
        PhBeginRequest(out);
        PhWriteTextAlways(out, "GameCode", m_gameCode.Str());
        PhWriteTextAlways(out, "AccountAlias", m_accountAlias.Str());
        PhEndRequest(out);
        return true;
    }
    void OnTransMessage(IInetMsg* msg) override {
        Guid token;
        if (ReadReplyGuid(msg, "Token", &token) && m_tokenNotify)
            m_tokenNotify->OnGameToken(token);
    }

private:
    IPortalCliRequestGameTokenNotify* m_tokenNotify;
    TPortalCliText<PORTAL_CLI_GAME_CODE_CHARS> m_gameCode;
    TPortalCliText<PORTAL_CLI_ALIAS_CHARS> m_accountAlias;
};

class CPortalChangePasswordTrans final : public CPortalTrans {
public:
    CPortalChangePasswordTrans(const char16_t* oldPassword, const char16_t* newPassword,
                               IPortalCliTransNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE),
          m_passwordsFit(PortalCliTextFits(oldPassword, PORTAL_CLI_PASSWORD_CHARS) &&
                         PortalCliTextFits(newPassword, PORTAL_CLI_PASSWORD_CHARS)),
          m_oldPassword(oldPassword), m_newPassword(newPassword) {}

    bool Build(CInetMsgOut* out) override {
        if (!m_passwordsFit)
            return Refuse(__LINE__, "a password longer than the protocol allows");
        TFArray<uint8_t> salt;
        TFArray<uint8_t> verifier;
        const std::unique_ptr<ISrpClient> fresh(CSrpClientCreate(CryptRandomFill));
        fresh->SetCredentials("", m_newPassword.Str(), -1);
        fresh->CreateVerifier(salt, verifier);
        const std::unique_ptr<ISrpClient> current(CSrpClientCreate(CryptRandomFill));
        current->SetCredentials("", m_oldPassword.Str(), -1);
        unsigned hashBytes = 0;
        const uint8_t* hash = current->GetPasswordHash(&hashBytes);
        TFArray<uint8_t> oldHash;
        oldHash.Set(hash, hashBytes);

        PortalCliAuthStart(out, "ChangeMyPassword");
        PhBeginRequest(out);
        PortalCliWriteBase64(out, "Salt", salt);
        PortalCliWriteBase64(out, "Verifier", verifier);
        PortalCliWriteBase64(out, "OldPasswordHash", oldHash);
        PhEndRequest(out);
        return true;
    }
    void OnTransMessage(IInetMsg*) override {
        ReportResult({0, PORTAL_CLI_SERVER, PORTAL_CLI_MODULE, __LINE__, nullptr});
    }

private:
    bool m_passwordsFit;
    TPortalCliText<PORTAL_CLI_PASSWORD_CHARS> m_oldPassword;
    TPortalCliText<PORTAL_CLI_PASSWORD_CHARS> m_newPassword;
};

}  // namespace

void PortalCliCreateSession(IPortalCliSessionCreateNotify* notify) {
    PortalCliStartTrans(new CPortalCreateSessionTrans(notify));
}

void PortalCliListGameAccounts(const char16_t* gameCode, IPortalCliListGameAccountsNotify* notify) {
    PortalCliStartTrans(new CPortalListGameAccountsTrans(gameCode, notify));
}

void PortalCliRequestGameToken(const char16_t* gameCode, const char16_t* accountAlias,
                               IPortalCliRequestGameTokenNotify* notify) {
    PortalCliStartTrans(new CPortalRequestGameTokenTrans(gameCode, accountAlias, notify));
}

void PortalCliChangePassword(const char16_t* oldPassword, const char16_t* newPassword,
                             IPortalCliTransNotify* notify) {
    PortalCliStartTrans(new CPortalChangePasswordTrans(oldPassword, newPassword, notify));
}
