#pragma once
// Inside the portal client: the base of every request's transaction, the
// counters, and the texts that transactions hold.

#include "Services/PortalCli/PortalCli.h"
#include "Services/StsLib/StsInet.h"

#include <cstdint>

class IVeltaSocketFilter;
namespace RapidXml {
class IXBuilder;
}

void PortalCliCounterAdd(unsigned index, int32_t delta);

// ---- What the sign-in needs of the connection ----

// A built request (taken over) of the sign-in: sent on the current
// connection's socket ahead of the held queue, or on the next connection,
// which the manager is asked for again (PortalCliDisconnect closed its
// socket for good); it fails when none comes within the request time-out
// or the client disconnects or stops first.
void PortalCliSendAhead(CInetMsgOut* msg, IStsInetTransNotify* notify);
// Puts the filter on the current connection (during the dispatch of one of
// its messages, so that the bytes after it pass through the filter); false
// without a connection.
bool PortalCliSetFilter(IVeltaSocketFilter* filter);
// The held queue goes out on the current connection.
void PortalCliReleaseQueue();

// A UTF-16 text as the UTF-8 a transaction holds: at most chars - 1 units,
// cut at the last whole character. Null reads as empty.
template <unsigned CHARS>
class TPortalCliText {
public:
    TPortalCliText() = default;
    explicit TPortalCliText(const char16_t* text) { Set(text); }
    void Set(const char16_t* text);
    const char* Str() const { return m_text; }
    bool IsEmpty() const { return !m_text[0]; }

private:
    char m_text[PortalUtf8Bytes(CHARS)] = {};
};

void PortalCliCopyText(char* dst, unsigned dstBytes, const char16_t* src, unsigned maxUnits);

template <unsigned CHARS>
void TPortalCliText<CHARS>::Set(const char16_t* text) {
    PortalCliCopyText(m_text, sizeof(m_text), text, CHARS - 1);
}

// Whether the text (null reads as empty) fits in chars - 1 units.
bool PortalCliTextFits(const char16_t* text, unsigned chars);

PortalUserRefUtf8 PortalCliUtf8(const PortalUserRef& user);

// "UserId" and "UserName" of the user, each when set.
void PortalCliWriteUser(RapidXml::IXBuilder* out, const PortalUserRefUtf8& user);

// One request. It copies its arguments when made, builds its message once,
// and reports to the caller's notify; the STS layer deletes it after the
// last reply, an error or the time-out, and its destruction finishes the
// notify.
class CPortalTrans : public IStsInetTransNotifyChecked {
public:
    CPortalTrans(IPortalCliTransNotify* notify, uint32_t expectFlags);
    ~CPortalTrans() override;
    CPortalTrans(const CPortalTrans&) = delete;
    CPortalTrans& operator=(const CPortalTrans&) = delete;

    void OnTransError(const StsError& error) override;
    // Writes the request; false when an argument is refused (Refuse).
    virtual bool Build(CInetMsgOut* out) = 0;
    // The source line that refused the request, or 0.
    int32_t RefusedLine() const { return m_refusedLine; }

protected:
    // Logs why and answers false.
    bool Refuse(int32_t line, const char* why);
    // The reply lacks what the request needs (what tells): logged, then
    // reported as a failure.
    void FailReply(const char* what);
    // The reply's body root; null (after FailReply) when there is none.
    const RapidXml::IXElem* ReplyBody(IInetMsg* msg);
    // The GUID text of the body's child name; false (after FailReply) when
    // it is missing or not a GUID.
    bool ReadReplyGuid(IInetMsg* msg, const char* name, Guid* value);
    void ReportResult(const StsError& result);

    IPortalCliTransNotify* m_notify;

private:
    int32_t m_refusedLine = 0;
};

// A request whose reply goes to the caller with its body.
class CPortalReplyTrans : public CPortalTrans {
public:
    explicit CPortalReplyTrans(IPortalCliReplyNotify* notify)
        : CPortalTrans(notify, STS_TRANS_EXPECT_ONE), m_replyNotify(notify) {}
    void OnTransMessage(IInetMsg* msg) override;

private:
    IPortalCliReplyNotify* m_replyNotify;
};

// Builds the request and sends it, or reports why it cannot be sent; the
// transaction is the STS layer's or deleted from here on.
void PortalCliStartTrans(CPortalTrans* trans);
