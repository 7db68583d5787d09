// Server replies: replying on a socket or through the manager, reply-to
// records of received requests, and forwarding a request elsewhere.

#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/StsLib/StsInetErrorFile.h"
#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

namespace {

// The buffers in ReplyErrorv and ReplyErrorf have this size, and StsInetFormatReplyError prints up
// to this limit into a bare pointer, so a caller's buffer must not be smaller.
enum : unsigned { STS_INET_REPLY_TEXT_CHARS = 1024 };

// "To: value;protocol=protocol" (nothing for an empty value).
void StsInetWriteTo(CInetMsgOut* out, const StsInetReplyInfo& info) {
    if (!info.replyTo[0])
        return;
    out->BeginHeader(INET_TO);
    out->AddValue(info.replyTo);
    if (info.protocol[0])
        out->AddParam("protocol", info.protocol);
    out->EndHeader();
}

// Copies at most chars - 1 bytes of a value's text.
void StsInetCopyValue(char* dest, unsigned chars, const char* text, unsigned bytes) {
    if (!text)
        bytes = 0;
    // chars must be at least 1, since one byte goes to the terminator. With chars 16 and a text of
    // 16 bytes, 15 are copied and dest[15] becomes 0.
    if (bytes >= chars)
        bytes = chars - 1;
    MemCopy(dest, text, bytes);
    dest[bytes] = 0;
}

}  // namespace

StsInetTransReplyTo::StsInetTransReplyTo(uint32_t id) : THashKeyVal<uint32_t>(id) {
    StsInetPerfUp(STS_INET_PERF_REPLY_CURRENT);
}

StsInetTransReplyTo::~StsInetTransReplyTo() {
    StsInetPerfDown(STS_INET_PERF_REPLY_CURRENT);
}

// ---- Reply-to records ----

uint32_t CStsInetSocketManager::InsertReplyTo(const StsInetReplyInfo& info, uint32_t timeoutMs) {
    uint32_t id;
    do {
        // Zero is left out because ReplyOn takes a txnCode of 0 as nothing to answer. After
        // 0xFFFFFFFF the counter wraps to 0 and moves on to 1, and the loop goes on past ids whose
        // records still wait. Callers hold the manager's lock.
        id = ++m_replyToCounter;
        if (!id)
            id = ++m_replyToCounter;
    } while (m_replyTo.Find(id));
    auto* record = new StsInetTransReplyTo(id);
    record->m_info = info;
    // The priority is the absolute deadline: 5000 ms asked for at time 1000 gives 6000.
    // StsTimeLeft later turns it back into what remains.
    record->SetPriority(StsTimeNow() + timeoutMs);
    m_replyTo.Add(record);
    m_replyToTimeout.Add(record);
    ArmTimer(int32_t(timeoutMs));
    return id;
}

uint32_t CStsInetSocketManager::AddReplyToFor(CStsInetSocket* socket, CInetMsg* msg) {
    StsInetReplyInfo info{};
    info.txnId = msg->GetTxnId();
    if (IInetValue* replyTo = msg->FindValue(INET_REPLY_TO)) {
        const char* address = msg->GetValueParam(replyTo, nullptr);
        const char* protocol = msg->GetValueParam(replyTo, "protocol");
        StsInetCopyValue(info.replyTo, sizeof(info.replyTo), address, address ? StrLen(address) : 0);
        StsInetCopyValue(info.protocol, sizeof(info.protocol), protocol, protocol ? StrLen(protocol) : 0);
    }
    const StsInetConnInfo& conn = socket->m_connInfo;
    info.peer = conn.peer;
    info.process = conn.process;
    info.connType = conn.connType;
    info.program = conn.program;
    info.build = conn.build;
    // A message without a timeout gets the default; PrepareForward does the reverse and writes 0
    // when exactly the default is left.
    const uint32_t timeout = msg->GetTimeout() ? msg->GetTimeout() : uint32_t(STS_INET_DEFAULT_TIMEOUT);
    CCritSectScope lock(GetLock());
    return InsertReplyTo(info, timeout);
}

uint32_t CStsInetSocketManager::AddReplyTo(const StsInetReplyInfo& info) {
    uint32_t id;
    {
        CCritSectScope lock(GetLock());
        id = InsertReplyTo(info, info.timeLeftMs > 0 ? uint32_t(info.timeLeftMs) : uint32_t(STS_INET_DEFAULT_TIMEOUT));
    }
    CTelemetryZone zone("CStsInetSocketManager::AddReplyTo");
    return id;
}

// Hands the record to the caller, who must delete it or, as ReplyOn does for a series, add it back
// to both containers. The lock has to be held; an unknown id gives null.
StsInetTransReplyTo* CStsInetSocketManager::TakeReplyTo(uint32_t replyToId) {
    StsInetTransReplyTo* record = m_replyTo.Find(replyToId);
    if (record) {
        m_replyTo.Remove(record);
        record->Unlink();
    }
    CTelemetryZone zone("CStsInetSocketManager::UnlinkReplyTo");
    return record;
}

bool CStsInetSocketManager::GetReplyInfo(StsInetReplyInfo* info, uint32_t replyToId) {
    bool found = false;
    {
        CCritSectScope lock(GetLock());
        StsInetTransReplyTo* record = m_replyTo.Find(replyToId);
        // A record past its deadline may still be in the table, so the time left is checked here
        // too, and such a record counts as not found.
        const int32_t left = record ? StsTimeLeft(record->GetPriority()) : 0;
        if (record && left > 0) {
            *info = record->m_info;
            info->timeLeftMs = left;
            found = true;
        } else {
            *info = StsInetReplyInfo{};
        }
    }
    CTelemetryZone zone("CStsInetSocketManager::GetReplyInfo");
    return found;
}

void CStsInetSocketManager::SetReplyTimeout(uint32_t replyToId, uint32_t ms) {
    {
        CCritSectScope lock(GetLock());
        if (StsInetTransReplyTo* record = m_replyTo.Find(replyToId)) {
            record->SetPriority(StsTimeNow() + ms);
            ArmTimer(int32_t(ms));
        }
    }
    CTelemetryZone zone("CStsInetSocketManager::SetReplyTimeout");
}

// A record that StsInetExpire hands over goes through TakeReplyTo, so it leaves the id table as
// well. No reply is sent for it.
int32_t CStsInetSocketManager::ExpireReplyTo(bool all) {
    return StsInetExpire(m_replyToTimeout, all,
                         [&](StsInetTransReplyTo* record) { delete TakeReplyTo(record->GetKey()); });
}

bool CStsInetSocketManager::PrepareForward(CInetMsgOut* msg, uint32_t replyToId) {
    StsInetTransReplyTo* record;
    {
        CCritSectScope lock(GetLock());
        record = TakeReplyTo(replyToId);
    }
    if (!record)
        return false;
    const int32_t left = StsTimeLeft(record->GetPriority());
    // An overdue request goes on with 1 ms, because a timeout of 0 would be read by AddReplyToFor
    // as the default. With a default of 30000, a full 30000 left is written as 0 and 29999 as
    // itself.
    const uint32_t timeout = left > 0 ? uint32_t(left) : 1;
    msg->SetRequestTxn(record->m_info.txnId, timeout == STS_INET_DEFAULT_TIMEOUT ? 0 : timeout);
    if (record->m_info.replyTo[0]) {
        msg->BeginHeader(INET_REPLY_TO);
        msg->AddValue(record->m_info.replyTo);
        if (record->m_info.protocol[0])
            msg->AddParam("protocol", record->m_info.protocol);
        msg->EndHeader();
    }
    msg->EndHead();
    delete record;
    return true;
}

void CStsInetSocketManager::Forward(uint32_t replyToId, CInetMsgOut* msg) {
    if (PrepareForward(msg, replyToId))
        Send(msg);
}

// ---- Replying ----

void CStsInetSocket::Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) {
    CStsInetSocketManager* manager = InetManager();
    CCritSectScope lock(manager->GetLock());
    manager->ReplyOn(this, txnCode, error, msg);
}

void CStsInetSocketManager::Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING,
              "OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING");
    {
        CCritSectScope lock(GetLock());
        CStsInetSocket* socket = ChooseSocket(nullptr);
        // Without a usable socket or a blocked queue no reply is made, and the record stays until
        // its deadline.
        if (socket || m_queueBlocked)
            ReplyOn(socket, txnCode, error, msg);
    }
    CTelemetryZone zone("CStsInetSocketManager::Reply");
}

void CStsInetSocketManager::ReplyOn(CStsInetSocket* socket, uint32_t txnCode, const StsError& given,
                                    CInetMsgOut* msg) {
    if (!txnCode)
        return;
    StsError error = given;
    // An HTTP/1.1 client matches replies to requests by order alone, so they must go out in
    // request order, and m_repliesSent holds the id due next. If 1 is due and 2 is answered, the
    // client gets a 400 with this error and dispatch on the socket is stopped.
    if (socket && socket->IsHttp() && txnCode != socket->m_repliesSent) {
        error = StsInetError(STS_INET_ERR_TRANSPORT, __LINE__, "Out of order http response");
        socket->StopDispatch();
    }
    const bool final = error.code != STS_INET_ERR_SERIES;
    ASSERT(final || msg);
    StsInetTransReplyTo* record = nullptr;
    uint32_t txnId = txnCode;
    uint32_t number = 0;
    if (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) {
        record = TakeReplyTo(txnCode);
        // The record has expired or was taken by an earlier final reply or a forward: this reply
        // is dropped.
        if (!record)
            return;
        txnId = record->m_info.txnId;
        // A lone final reply is numbered 0; the parts of a series count from 1. Two series parts
        // and a final reply become 1, 2 and 3.
        number = !record->m_info.replyCount && final ? 0 : record->m_info.replyCount + 1;
        ++record->m_info.replyCount;
    }
    const bool http = socket && socket->IsHttp();
    // A final error replaces the message with the error record built below. Success without a
    // message also ends there, with code 0.
    CInetMsgOut* out = final && error.code ? nullptr : msg;
    if (out) {
        ASSERTMSG(!msg->IsRequest(), "!msg->IsRequest()");
        if (!msg->HeaderBytes())
            msg->StartStatus(200);
        msg->SetReplyTxn(txnId, final, number);
        if (record && record->m_info.replyTo[0]) {
            ASSERTMSG(!msg->HasHeader(INET_TO), "!msg->HasHeader(INET_TO)");
            StsInetWriteTo(msg, record->m_info);
        }
        msg->EndHead();
        if (socket && msg->IsHttp() != http) {
            error = StsInetError(STS_INET_ERR_TRANSPORT, __LINE__,
                                 http ? "StsInetSocket: non-http response to http client"
                                      : "StsInetSocket: http response to non-http client");
            out = nullptr;
        }
    }
    // Declared outside the block below because out may point to it until the reply is sent or
    // copied into the queue.
    CInetMsgOut errorReply(StsInetBuilderOptions(http));
    if (!out) {
        if (!error.server)
            error.server = StsAppProductType() & 0xFFFF;
        errorReply.StartStatus(400, error.code ? "Error" : "Success");
        errorReply.SetReplyTxn(txnId, final, number);
        if (record)
            StsInetWriteTo(&errorReply, record->m_info);
        StsErrorWrite(&errorReply, error);
        errorReply.EndHead();
        out = &errorReply;
    }
    StsInetTraceInfo info{};
    if (record) {
        info.txnId = txnId;
        info.replyToId = txnCode;
        // protocol and path point into the record, so it must not be deleted before the annotation
        // is done.
        info.protocol = record->m_info.protocol;
        info.path = record->m_info.replyTo;
        MemCopy(info.context, record->m_info.context, sizeof(info.context));
    }
    CInetMsgOut* annotated = StsInetTraceAnnotate(out, record ? &info : nullptr, nullptr, OptionFlags());
    CInetMsgOut* sent = annotated ? annotated : out;
    if (socket) {
        SendOnSocket(socket, sent, STS_INET_SEND_REPLY);
        ++socket->m_repliesSent;
    } else {
        ASSERTMSG(OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS,
                  "socket || (OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS)");
        QueueMessage(sent, nullptr);
    }
    delete annotated;
    // A series keeps its record: the trace context is carried to the next part, and the unchanged
    // priority means that a part does not extend the deadline.
    if (record && !final) {
        MemCopy(record->m_info.context, info.context, sizeof(info.context));
        m_replyTo.Add(record);
        m_replyToTimeout.Add(record);
    } else {
        delete record;
    }
}

void CStsInetSocket::ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReplyErrorv(request, error, format, args);
    va_end(args);
}

void CStsInetSocket::ReplyErrorv(IInetMsg* request, const StsError& error, const char* format, va_list args) {
    char text[STS_INET_REPLY_TEXT_CHARS];
    const StsError formatted = StsInetFormatReplyError(request, error, format, args, text);
    // formatted.text points into the local buffer, so the reply has to be written before this
    // returns, as ReplyOn does.
    Reply(request->GetTxnId(), formatted, nullptr);
}

void CStsInetSocketManager::ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...) {
    char text[STS_INET_REPLY_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    const StsError formatted = StsInetFormatReplyError(request, error, format, args, text);
    va_end(args);
    Reply(request->GetTxnId(), formatted, nullptr);
}

StsError StsInetFormatReplyError(IInetMsg* request, const StsError& error, const char* format, va_list args,
                                 char* text) {
    StrPrintfV(text, STS_INET_REPLY_TEXT_CHARS, format, args);
    StsError formatted = error;
    formatted.text = text;
    // The text is passed as an argument to %s, so percent signs that came in through the caller's
    // values are not read as formats.
    StsInetErrorFileReport(formatted, request, "%s", text);
    return formatted;
}
