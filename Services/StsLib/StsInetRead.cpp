// Reading: the received bytes cut into messages, each routed to the reply
// path, the library or the application; fragments joined on the way.

#include "Services/InetMsg/InetMsg.h"
#include "Services/StsLib/StsInetErrorFile.h"
#include "Services/StsLib/StsInetInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"

namespace {

// Both ends are inclusive: the first 100 bytes of a body of 250 have first 0, last 99 and total
// 250.
struct StsInetFragment {
    uint32_t first;
    uint32_t last;
    uint32_t total;
};

void StsInetReportReceived(int32_t line, CInetMsg* msg, const char* what) {
    StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, line, nullptr), msg, "StsInetSocket: %s, '%s/%s'",
                           what, msg->GetProtocol(), msg->GetCommand());
}

// The fragment's range; false (reported) unless it parses and fits the body.
bool StsInetReadRange(CInetMsg* msg, StsInetFragment* fragment) {
    if (!StsInetFragmentRange(msg, &fragment->first, &fragment->total)) {
        StsInetReportReceived(__LINE__, msg, "invalid content range");
        return false;
    }
    // A fragment that starts at 100 with 50 bytes ends at 149, and StsInetWriteFragment gets the
    // 50 back as 149 - 100 + 1.
    fragment->last = fragment->first + msg->GetBodyBytes() - 1;
    return true;
}

// A fragment that does not fit is reported, but what was gathered so far is kept. The answer then
// depends on whether the body is complete, not on this fragment.
CStsInetSocketManager::EIntake StsInetWriteFragment(CInetMsg* msg, const StsInetFragment& fragment,
                                                    CStsInetIncomplete* body) {
    if (!body->Add(fragment.first, fragment.last - fragment.first + 1, fragment.total, msg->GetBody()))
        StsInetReportReceived(__LINE__, msg, "bad fragment");
    return body->IsComplete() ? CStsInetSocketManager::INTAKE_COMPLETE : CStsInetSocketManager::INTAKE_INCOMPLETE;
}

// A decimal number of at most nine digits; 0 for anything else.
uint32_t StsInetReadKey(IInetValue* value) {
    // Nine digits at most keep the result at 999999999 or less, so the 32-bit number cannot
    // overflow.
    if (!value || !value->GetBytes() || value->GetBytes() > 9)
        return 0;
    uint32_t key = 0;
    for (unsigned i = 0; i < value->GetBytes(); ++i) {
        const char digit = value->GetText()[i];
        if (digit < '0' || digit > '9')
            return 0;
        key = key * 10 + uint32_t(digit - '0');
    }
    return key;
}

}  // namespace

// Parses and dispatches message by message until the bytes run out. With 120 bytes holding
// messages of 50 and 40 bytes and the start of a third, two are dispatched and the last 30 bytes
// stay with the parser.
bool CStsInetSocketNotify::OnData(uint32_t bytes, const void* data, uint32_t* consumed) {
    // The parser unfolds header lines in place; the read buffer is the
    // connection's own and not read again.
    auto* next = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    uint32_t left = bytes;
    *consumed = bytes;
    while (left) {
        bool complete = false;
        unsigned used = 0;
        // On a failure the bytes from the bad message on are reported as not consumed, and the
        // parser is reset.
        if (!m_msg->Parse(&complete, &used, next, left)) {
            StsInetPerfAdd(STS_INET_PERF_FRAMING_ERRORS, 1);
            if (const char* error = m_msg->GetError())
                LogMsg(LOG_SEVERITY_ERROR, "%s", error);
            m_msg->Reset();
            *consumed = bytes - left;
            return false;
        }
        // The parser keeps the part it has, so the whole read counts as consumed and the next one
        // goes on from there.
        if (!complete)
            return true;
        next += used;
        left -= used;
        // Set before Dispatch, so that code called from it can see the bytes that follow the
        // current message.
        m_unread = next;
        m_unreadBytes = left;
        const uint32_t start = StsTimeNow();
        m_dispatching = true;
        Dispatch(m_msg);
        m_dispatching = false;
        StsInetPerfAdd(STS_INET_PERF_MSGS_PROCESSED, 1);
        StsInetPerfAdd(STS_INET_PERF_PROCESS_TIME, intptr_t(StsTimeNow() - start));
        // Dispatching was told to stop. The current message counts as consumed, and those behind
        // it do not.
        if (m_stopDispatch) {
            *consumed = bytes - left;
            return false;
        }
        m_msg->Reset();
        // A filter set during the dispatch ends this read after the current message, so the
        // remaining bytes are handed back and not parsed here as they are.
        if (m_filterSet) {
            m_filterSet = false;
            *consumed = bytes - left;
            return true;
        }
    }
    return true;
}

// Replies go to the reply path. A request is handled by the library if its protocol is "Sts" and
// it is not HTTP, otherwise by the application. What is neither request nor reply counts as a
// request on a raw connection and takes the reply path on others.
void CStsInetSocketNotify::Dispatch(CInetMsg* msg) {
    if (msg->IsReply())
        return Manager()->ReplyPath(this, msg);
    if (msg->IsRequest() || Socket()->m_connInfo.connType == STS_CONN_TYPE_RAW) {
        if (StrCmp(msg->GetProtocol(), "Sts") || msg->IsHttp())
            return ApplicationPath(msg);
        return DispatchInternal(msg);
    }
    Manager()->ReplyPath(this, msg);
}

// An unknown message is reported and dropped, and the connection stays open.
void CStsInetSocketNotify::DispatchInternal(CInetMsg* msg) {
    if (!StrCmp(msg->GetCommand(), "Ping")) {
        m_app->OnPeerActivity();
        return;
    }
    StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, __LINE__, nullptr), msg,
                           "StsInetSocket: unknown internal message, '%s/%s'", msg->GetProtocol(),
                           msg->GetCommand());
}

// A message without a content range goes straight on. Fragments gather in a record, and the
// message that completes the body carries the joined whole to the application.
void CStsInetSocketNotify::ApplicationPath(CInetMsg* msg) {
    CStsInetSocketManager* manager = Manager();
    CStsInetSocket* socket = Socket();
    StsInetMsgIncomplete* record = nullptr;
    if (msg->HasHeader(INET_CONTENT_RANGE)) {
        StsInetFragment fragment;
        if (!StsInetReadRange(msg, &fragment))
            return;
        // The transaction id names the fragments that belong together, and the sequence header
        // stands in where there is none. 0 means neither is usable.
        const uint32_t key = msg->GetTxnId() ? msg->GetTxnId() : StsInetReadKey(msg->FindValue(INET_SEQUENCE));
        if (!key) {
            StsInetReportReceived(__LINE__, msg, "message fragment without txnId or sequence");
            return;
        }
        {
            // One lock covers taking the record and putting it back. Two fragments of one message
            // handled at the same time would otherwise each start a record, and neither would fill
            // up. Once complete, the record is in no table and belongs to this method.
            CCritSectScope lock(manager->GetLock());
            record = manager->TakeIncomplete(StsInetTransHashKey(key, 0, msg->GetProtocol(), msg->GetCommand()));
            if (StsInetWriteFragment(msg, fragment, &record->m_body) != CStsInetSocketManager::INTAKE_COMPLETE) {
                manager->AddIncomplete(record);
                return;
            }
        }
        msg->RemoveHeader(INET_CONTENT_RANGE);
        if (!msg->GetTxnId())
            msg->RemoveHeader(INET_SEQUENCE);
        // The record is deleted after Deliver, so the joined body outlasts the application's use
        // of the message.
        msg->SetBody(record->m_body.GetBody(), record->m_body.GetTotal());
    }
    // With routing on, the client's transaction id is replaced by the one AddReplyToFor returns.
    // HTTP requests that do not go that way get the next number of their socket.
    if (msg->IsRequest() && msg->GetTxnId() && (m_options & STS_MGR_FLAG_ENABLE_TRANS_ROUTING)) {
        msg->SetTxnId(manager->AddReplyToFor(socket, msg));
    } else if (msg->IsRequest() && socket->IsHttp()) {
        CCritSectScope lock(manager->GetLock());
        msg->SetTxnId(socket->NextTxnId());
    }
    Deliver(msg, nullptr);
    delete record;
}

void CStsInetSocketNotify::Deliver(CInetMsg* msg, StsInetTraceInfo* replyTo) {
    // A reference into the socket that is used again after OnMessage, so the socket must outlive
    // that call.
    const StsInetConnInfo& info = Socket()->m_connInfo;
    StsInetTraceReceive(msg, info, replyTo, nullptr, m_options);
    m_app->OnMessage(msg);
    StsInetTraceReceiveDone(msg, info, m_options);
}

// ---- Incomplete bodies ----

CStsInetSocketManager::EIntake CStsInetSocketManager::TakeFragment(CInetMsg* msg, CStsInetIncomplete* body) {
    StsInetFragment fragment;
    if (!StsInetReadRange(msg, &fragment))
        return INTAKE_NO_RECORD;
    return StsInetWriteFragment(msg, fragment, body);
}

// Takes the record out of both the table and the queue, or makes a new one, and hands it to the
// caller, who must add it back or delete it. A record found keeps its first deadline, so further
// fragments do not extend the time a body has to arrive. Call it with the manager's lock held.
StsInetMsgIncomplete* CStsInetSocketManager::TakeIncomplete(const StsInetTransHashKey& key) {
    StsInetMsgIncomplete* record = m_incompletes.Find(key);
    if (record) {
        m_incompletes.Remove(record);
        record->Unlink();
    } else {
        record = new StsInetMsgIncomplete(key, StsTimeNow() + STS_INET_INCOMPLETE_MS);
    }
    CTelemetryZone zone("CStsInetSocketManager::UnlinkIncomplete");
    return record;
}

// Puts the record in the table for lookup and in the queue for its deadline; the two must hold the
// same records.
void CStsInetSocketManager::AddIncomplete(StsInetMsgIncomplete* record) {
    m_incompletes.Add(record);
    m_incompleteTimeout.Add(record);
    ArmTimer(StsTimeLeft(record->GetPriority()));
    CTelemetryZone zone("CStsInetSocketManager::AddIncomplete");
}

// The record leaves the table before it is deleted, or a later lookup would find freed memory. A
// fragment that comes after that starts a new record.
int32_t CStsInetSocketManager::ExpireIncompletes(bool all) {
    return StsInetExpire(m_incompleteTimeout, all, [&](StsInetMsgIncomplete* record) {
        m_incompletes.Remove(record);
        delete record;
    });
}
