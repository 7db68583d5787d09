// Transactions: ids, deadlines, cancellation, the manager's timer, and the
// matching and checking of replies.

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/StsLib/StsInetErrorFile.h"
#include "Services/StsLib/StsInetInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Thread.h"

namespace {

// Carries a request from its send to its end. Send2 creates the transaction, StartTransaction
// enters it in a table under a new id, and ReplyPath finds it again for HandleReply, which calls
// the notify. Timeouts and cancellations wait in two deadline queues that OnStsTimer works off, so
// Cancel itself calls no notify. The manager's lock guards tables and queues and is given up
// around the timer's notify calls; leaving the table, the queue or both keeps a transaction from
// being completed twice meanwhile. EndTransaction unlinks and deletes it.
enum : uint32_t { STS_INET_MAX_TIMEOUT_MS = 0x3FFFFFFF };

int32_t StsInetEarlier(int32_t a, int32_t b) {
    // STS_TIMER_NONE means that nothing is due and must be ruled out before comparing: none and
    // 250 give 250, while 40 and 250 give 40.
    if (a == STS_TIMER_NONE)
        return b;
    if (b == STS_TIMER_NONE)
        return a;
    return a < b ? a : b;
}

// Calls the notify; false when the transaction was deleted during the call.
bool StsInetCallReply(CStsInetTransaction* txn, IStsInetTransNotify* notify, const StsError& error,
                      IInetMsg* msg) {
    // The flag lives in this stack frame. If the transaction is ended from inside the notify,
    // EndTransaction sets it through m_notifyDelete, and txn must not be touched after that.
    bool deleted = false;
    txn->m_notifyDelete = &deleted;
    txn->m_notifyThreadId = ThreadGetCurrentId();
    notify->OnTransReply(error, msg);
    if (deleted)
        return false;
    txn->m_notifyDelete = nullptr;
    return true;
}

}  // namespace

// ---- The application's notifies ----

void IStsInetTransNotify::OnTransMessage(IInetMsg* msg) {
    (void)msg;
    ASSERTMSG(!"IStsInetTransNotify::OnTransMessage not implemented",
              "!\"IStsInetTransNotify::OnTransMessage not implemented\"");
}

void IStsInetTransNotify::OnTransError(const StsError& error) {
    (void)error;
    ASSERTMSG(!"IStsInetTransNotify::OnTransError not implemented",
              "!\"IStsInetTransNotify::OnTransError not implemented\"");
}

// Sorts a reply by the expect flags. One whose shape does not fit is turned into
// STS_INET_ERR_FAILED with the reason as text, so the application gets exactly one call, either
// OnTransMessage or OnTransError.
void IStsInetTransNotifyChecked::OnTransReply(const StsError& error, IInetMsg* msg) {
    const char* failure = nullptr;
    if (!msg) {
        // Without a message, a nonzero code is passed on as it is. Code 0 with a nonzero server
        // needs STS_TRANS_EXPECT_PASS; HandleReply fills in 0xFFFF when the peer gave no server,
        // so a peer's code 0 is checked here too.
        if (error.code == STS_INET_ERR_SERIES)
            failure = "invalid one/many reply";
        else if (error.code != 0 || (m_expectFlags & STS_TRANS_EXPECT_PASS) || !error.server)
            return OnTransError(error);
        else
            failure = "reply not message";
    } else if (msg->IsFinalReply()) {
        // Number 0 marks a reply that stands alone. A final reply with number 3 closes a series
        // and needs STS_TRANS_EXPECT_SERIES instead.
        const uint32_t admits = msg->GetReplyNumber() ? STS_TRANS_EXPECT_SERIES : STS_TRANS_EXPECT_ONE;
        if (error.code != 0)
            failure = "invalid set of replies";
        else if (m_expectFlags & admits)
            return OnTransMessage(msg);
        else
            failure = msg->GetReplyNumber() ? "has many replies" : "reply not pass/fail";
    } else {
        // HandleReply sets STS_INET_ERR_SERIES on a reply that more will follow, so any other code
        // here contradicts the message.
        if (error.code != STS_INET_ERR_SERIES)
            failure = "invalid one/many reply";
        else if (m_expectFlags & STS_TRANS_EXPECT_SERIES)
            return OnTransMessage(msg);
        else
            failure = "has many replies";
    }
    OnTransError(StsInetError(STS_INET_ERR_FAILED, __LINE__, failure));
}

// ---- The transaction ----

CStsInetTransaction::CStsInetTransaction(CStsInetSocketManager* manager, IStsInetTransNotify* notify)
    : m_manager(manager), m_notify(notify) {
    notify->m_txn = this;
    StsInetPerfUp(STS_INET_PERF_TRANS_CURRENT);
}

CStsInetTransaction::~CStsInetTransaction() {
    // EndTransaction must have run its unlinking by now, or a queue or table would keep a dangling
    // pointer.
    ASSERTMSG(!IsLinked(), "!m_priority.IsLinked()");
    ASSERTMSG(!m_table, "!m_hashLink.IsLinked()");
    ASSERTMSG(!m_notifyDelete, "!m_notifyDelete");
    delete m_incomplete;
    StsInetPerfDown(STS_INET_PERF_TRANS_CURRENT);
}

void CStsInetTransaction::FillTraceInfo(StsInetTraceInfo* info) const {
    info->timeLeftMs = m_hasDeadline ? StsTimeLeft(GetPriority()) : -1;
    info->txnId = GetTxnId();
    info->replyToId = GetReplyToId();
    info->protocol = GetProtocol();
    info->path = GetPath();
    MemCopy(info->context, m_traceContext, sizeof(m_traceContext));
}

void CStsInetTransaction::KeepTraceContext(const StsInetTraceInfo& info) {
    MemCopy(m_traceContext, info.context, sizeof(m_traceContext));
}

void CStsInetTransaction::KeepRequestText(CInetMsgOut* msg) {
    const unsigned bytes = msg->ReadMessage(m_request, 0, STS_INET_REQUEST_TEXT_BYTES);
    // The terminator goes after the copied text, so m_request needs room for one byte more than
    // STS_INET_REQUEST_TEXT_BYTES.
    m_request[bytes] = 0;
}

// Gives what is left of the deadline, not the original timeout: with 1200 of 5000 ms gone the
// result is 3800. An overdue deadline gives 0, as a negative value would turn huge in the cast.
uint32_t CStsInetTransaction::TimeLeftForResend() const {
    if (!m_hasDeadline)
        return STS_INET_NO_TIMEOUT;
    const int32_t left = StsTimeLeft(GetPriority());
    return left > 0 ? uint32_t(left) : 0;
}

// ---- Sending requests ----

void CStsInetSocketManager::SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) {
    Send2(nullptr, msg, notify, nullptr, nullptr, timeoutMs);
}

void CStsInetSocketManager::SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify,
                                              const char* protocol, const char* path, uint32_t timeoutMs) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS, "OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS");
    Send2(nullptr, msg, notify, protocol, path, timeoutMs);
}

void CStsInetSocket::SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) {
    InetManager()->Send2(this, msg, notify, nullptr, nullptr, timeoutMs);
}

void CStsInetSocket::SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                                       const char* path, uint32_t timeoutMs) {
    InetManager()->Send2(this, msg, notify, protocol, path, timeoutMs);
}

void CStsInetSocketManager::Send2(CStsInetSocket* socket, CInetMsgOut* msg, IStsInetTransNotify* notify,
                                  const char* protocol, const char* path, uint32_t timeoutMs) {
    // A notify serves one live transaction at a time. HandleReply clears the old m_notify before
    // it delivers a successful final reply, so the notify may send its next request from inside
    // that call.
    ASSERTMSG(!notify->m_txn || !notify->m_txn->m_notify, "!m_notify->txn || !m_notify->txn->m_notify");
    auto* txn = new CStsInetTransaction(this, notify);
    txn->SetKey(0, 0, protocol, path);
    // Once this header is present, StartTransaction does not add the manager's own address.
    if (path && *path) {
        msg->BeginHeader(INET_REPLY_TO);
        msg->AddValue(path);
        if (protocol && *protocol)
            msg->AddParam("protocol", protocol);
        msg->EndHeader();
    }
    StsInetTraceInfo info;
    txn->FillTraceInfo(&info);
    // The hooks run before the manager's lock is taken, and they annotate a copy rather than the
    // caller's message.
    CInetMsgOut* annotated = StsInetTraceAnnotate(msg, nullptr, &info, OptionFlags());
    // The hooks may have changed the context; it is kept so that they get it back with the reply.
    txn->KeepTraceContext(info);
    CInetMsgOut* out = annotated ? annotated : msg;
    {
        CCritSectScope lock(GetLock());
        // With no socket, a blocked queue holds the request while its deadline already runs.
        // Otherwise the request is cancelled, and the notify hears of the failure from the timer,
        // not from this call.
        if (CStsInetSocket* target = ChooseSocket(socket)) {
            StartTransaction(target, out, txn, timeoutMs);
        } else if (m_queueBlocked) {
            SetDeadline(txn, timeoutMs);
            QueueMessage(out, txn);
        } else {
            Cancel(txn);
        }
    }
    delete annotated;
    CTelemetryZone zone("CStsInetSocketManager::Send2");
}

void CStsInetSocketManager::StartTransaction(CStsInetSocket* socket, CInetMsgOut* msg, CStsInetTransaction* txn,
                                             uint32_t timeoutMs) {
    CStsInetTransTable* table = TransTableOf(socket);
    // The id must be set before Add, as the table is searched by a key made from it. The
    // transaction is registered before the message goes out, so that the reply can find it.
    txn->SetTxnId(NextTxnId(table, table == &m_transActive ? &m_txnCounter : &socket->m_txnCounter));
    table->Add(txn);
    txn->m_table = table;
    txn->m_socket = socket;
    SetDeadline(txn, timeoutMs);
    // A listening manager refuses to send requests to an HTTP peer. Cancel replaces the deadline
    // just set.
    if (socket->IsHttp() && QueryListening()) {
        LogTransport(__LINE__, "StsInetSocket: request to http client");
        Cancel(txn);
        return;
    }
    // The default timeout is written into the request as 0, any other value as given.
    msg->SetRequestTxn(txn->GetTxnId(), timeoutMs == STS_INET_DEFAULT_TIMEOUT ? 0 : timeoutMs);
    if ((OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) && !msg->HasHeader(INET_REPLY_TO))
        msg->AddHeader(INET_REPLY_TO, m_addressText);
    msg->EndHead();
    txn->KeepRequestText(msg);
    SendOnSocket(socket, msg, STS_INET_SEND_REQUEST);
}

// With STS_MGR_FLAG_MANAGER_TRANS the sockets share the manager's table, so code that walks the
// result for one socket must compare m_socket.
CStsInetTransTable* CStsInetSocketManager::TransTableOf(CStsInetSocket* socket) {
    if ((OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS) || !socket)
        return &m_transActive;
    return &socket->m_transActive;
}

uint32_t CStsInetSocketManager::NextTxnId(CStsInetTransTable* table, uint32_t* counter) {
    for (;;) {
        // Id 0 is skipped, and ImportTransaction refuses it as well: after 0xFFFFFFFF the counter
        // wraps to 0 and the next id is 1. Ids still in use are passed over.
        uint32_t id = ++*counter;
        if (!id)
            id = ++*counter;
        if (!table->Find(StsInetTransHashKey(id, 0, nullptr, nullptr)))
            return id;
    }
}

uint32_t CStsInetSocket::NextTxnId() {
    return InetManager()->NextTxnId(&m_transActive, &m_txnCounter);
}

bool CStsInetSocketManager::ImportTransaction(const StsInetTransImport& record) {
    ASSERTMSG(OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS, "OptionFlags() & STS_MGR_FLAG_MANAGER_TRANS");
    bool imported = false;
    {
        CCritSectScope lock(GetLock());
        // With a zero or taken id no transaction is made, the record's notify stays untouched and
        // the result is false.
        if (record.txnId && !m_transActive.Find(StsInetTransHashKey(record.txnId, 0, nullptr, nullptr))) {
            auto* txn = new CStsInetTransaction(this, record.notify);
            txn->SetKey(record.txnId, record.replyToId, record.protocol, record.path);
            m_transActive.Add(txn);
            txn->m_table = &m_transActive;
            SetDeadline(txn, record.timeoutMs);
            imported = true;
        }
    }
    CTelemetryZone zone("CStsInetSocketManager::ImportTransaction");
    return imported;
}

// ---- Deadlines and cancellation ----

void CStsInetSocketManager::SetDeadline(CStsInetTransaction* txn, uint32_t timeoutMs) {
    // Must come first: the queue is ordered by the priority that is about to change, and
    // LinkDeadline ignores a transaction that is still linked.
    txn->Unlink();
    txn->m_hasDeadline = timeoutMs != STS_INET_NO_TIMEOUT;
    if (!txn->m_hasDeadline)
        return;
    // The cap of 0x3FFFFFFF ms, about 12.4 days, keeps the delay well inside the signed 32 bits
    // that hold the time left. While stopping, a deadline shrinks to 1 ms.
    const uint32_t delay = IsStopping() ? 1 : timeoutMs < STS_INET_MAX_TIMEOUT_MS ? timeoutMs : STS_INET_MAX_TIMEOUT_MS;
    txn->SetPriority(StsTimeNow() + delay);
    LinkDeadline(txn);
}

void CStsInetSocketManager::LinkDeadline(CStsInetTransaction* txn) {
    // Nothing is linked during a callback, so the timer cannot complete the transaction under it.
    // A Cancel from inside the callback therefore just marks it, and ResumeTransaction links it
    // afterwards.
    if (txn->m_inCallback || !txn->m_hasDeadline || txn->IsLinked())
        return;
    (txn->m_cancelled ? m_transCancel : m_transTimeout).Add(txn);
    ArmTimer(StsTimeLeft(txn->GetPriority()));
}

void CStsInetSocketManager::ArmTimer(int32_t delayMs) {
    StsTimerSet(this, delayMs > 0 ? delayMs : 0, true);
}

// Takes the transaction out of its table, so that no reply finds it any more, and leaves the
// notify call to the timer. Call it with the lock held; a second call keeps the first deadline.
void CStsInetSocketManager::Cancel(CStsInetTransaction* txn) {
    UnlinkFromTable(txn);
    if (txn->m_queued)
        DropQueued(txn->m_queued);
    if (txn->m_cancelled)
        return;
    // Set before SetDeadline, because the flag decides which queue the transaction goes into.
    txn->m_cancelled = true;
    SetDeadline(txn, STS_INET_CANCEL_DELAY_MS);
}

void CStsInetSocketManager::CancelSocketTransactions(CStsInetSocket* socket) {
    CStsInetTransTable* table = TransTableOf(socket);
    for (CStsInetTransaction* txn = table->Head(); txn;) {
        // Read before Cancel, which removes txn from the table being walked.
        CStsInetTransaction* next = table->Next(txn);
        if (txn->m_socket == socket)
            Cancel(txn);
        txn = next;
    }
}

bool CStsInetSocket::HasTransactions() {
    // The lock has to allow re-entry, as UnlinkFromTable gets here with it already held.
    CCritSectScope lock(GetManager()->GetLock());
    CStsInetTransTable* table = InetManager()->TransTableOf(this);
    for (CStsInetTransaction* txn = table->Head(); txn; txn = table->Next(txn)) {
        if (txn->m_socket == this)
            return true;
    }
    return false;
}

void CStsInetSocketManager::UnlinkFromTable(CStsInetTransaction* txn) {
    if (!txn->m_table)
        return;
    // The entry is removed and m_socket cleared before the test below, so HasTransactions sees
    // just the others. When the last one leaves, a disconnect held back by m_disconnectPending
    // goes ahead.
    txn->m_table->Remove(txn);
    txn->m_table = nullptr;
    CStsInetSocket* socket = txn->m_socket;
    txn->m_socket = nullptr;
    if (socket && socket->m_disconnectPending && !socket->HasTransactions())
        socket->CStsSocket::Disconnect();
}

// ---- Completion ----

void CStsInetSocketManager::CompleteByTime(CStsInetTransaction* txn, bool forced) {
    // Expects the lock held and returns with it held, but gives it up around the notify. The
    // transaction leaves the table and both queues first, so no reply or timer pass can reach it
    // after Leave.
    UnlinkFromTable(txn);
    txn->Unlink();
    if (txn->m_queued)
        DropQueued(txn->m_queued);
    const bool log = !forced && !(DebugFlags() & STS_DEBUG_DISABLE_TRANS_TIMEOUT_LOGGING);
    if (!forced)
        StsInetPerfAdd(STS_INET_PERF_TRANS_TIMEOUTS, 1);
    GetLock().Leave();
    if (log) {
        unsigned length = 0;
        // Stops at the carriage return, so that just the first line of the request is logged.
        while (txn->m_request[length] && txn->m_request[length] != '\r')
            ++length;
        StsInetLogError(STS_INET_ERR_TIMEOUT, __LINE__, "StsInetSocket: %S, transaction timeout {#%u}, {%.*s}",
                        GetName(), txn->GetTxnId(), int(length), txn->m_request);
    }
    FailTransaction(txn, StsInetError(STS_INET_ERR_TIMEOUT, __LINE__, nullptr));
    GetLock().Enter();
}

void CStsInetSocketManager::FailTransaction(CStsInetTransaction* txn, const StsError& error) {
    IStsInetTransNotify* notify = txn->m_notify;
    // False means that the notify has already ended the transaction and txn is gone.
    if (notify && !StsInetCallReply(txn, notify, error, nullptr))
        return;
    EndTransaction(txn, notify);
}

void CStsInetSocketManager::EndTransaction(CStsInetTransaction* txn, IStsInetTransNotify* notify) {
    {
        CCritSectScope lock(GetLock());
        UnlinkFromTable(txn);
        txn->Unlink();
        if (txn->m_queued)
            DropQueued(txn->m_queued);
    }
    txn->m_notify = nullptr;
    // A notify that started another transaction during its callback points to that one; it is then
    // left alone and gets no OnTransDone for this one. Clearing m_txn before the call allows a new
    // request from OnTransDone.
    if (notify && notify->m_txn == txn) {
        notify->m_txn = nullptr;
        notify->OnTransDone();
    }
    // A reply callback is still on the stack. The flag tells StsInetCallReply that txn no longer
    // exists, which works only on the thread running that callback.
    if (txn->m_notifyDelete) {
        ASSERTMSG(txn->m_notifyThreadId == ThreadGetCurrentId(), "m_notifyThreadId == ThreadGetCurrentId()");
        *txn->m_notifyDelete = true;
        txn->m_notifyDelete = nullptr;
    }
    delete txn;
}

void CStsInetSocketManager::CompleteAllNow() {
    for (;;) {
        // The top is read afresh on each pass, because CompleteByTime gives up the lock and the
        // queues may change.
        CStsInetTransaction* txn = m_transCancel.Top();
        if (!txn)
            txn = m_transTimeout.Top();
        if (!txn)
            return;
        CompleteByTime(txn, true);
    }
}

int32_t CStsInetSocketManager::ExpireTransactions(bool all) {
    // Passing all as forced keeps a shutdown from being logged and counted as timeouts.
    return StsInetExpire(m_transTimeout, all, [&](CStsInetTransaction* txn) { CompleteByTime(txn, all); });
}

int32_t CStsInetSocketManager::OnStsTimer() {
    int32_t delay = STS_TIMER_NONE;
    {
        CCritSectScope lock(GetLock());
        // Cancelled transactions complete on any timer run, even if their delay is not over yet.
        while (CStsInetTransaction* txn = m_transCancel.Top())
            CompleteByTime(txn, true);
        // The debug flag suspends expiry only while the manager runs; after that everything is
        // completed regardless.
        if (!QueryRunning() || !(DebugFlags() & STS_DEBUG_DISABLE_TRANS_TIMEOUT)) {
            const bool all = !QueryRunning();
            delay = ExpireTransactions(all);
            delay = StsInetEarlier(delay, ExpireReplyTo(all));
            delay = StsInetEarlier(delay, ExpireIncompletes(all));
        }
    }
    CTelemetryZone zone("CStsInetSocketManager::OnTimer");
    return delay;
}

// ---- The reply path ----

void CStsInetSocketManager::ReplyPath(CStsInetSocketNotify* notify, CInetMsg* msg) {
    // Both mismatches are reported without returning, as the lookup below decides what becomes of
    // the message.
    if (msg->IsRequest())
        StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, __LINE__, nullptr), msg,
                               "StsInetSocket: request with reply code");
    else if (!msg->IsReply())
        StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, __LINE__, nullptr), msg,
                               "StsInetSocket: reply without transaction code");
    const char* path = "";
    const char* toProtocol = nullptr;
    if (IInetValue* to = msg->FindValue(INET_TO)) {
        const char* address = msg->GetValueParam(to, nullptr);
        // An address other than the manager's own marks a routed reply. It is either handed on or
        // becomes the path of the key, matching the path that Send2 stored.
        if (address && StrCmp(address, m_addressText)) {
            if (OptionFlags() & STS_MGR_FLAG_PASS_ROUTED_REPLIES) {
                notify->Deliver(msg, nullptr);
                return;
            }
            path = address;
        }
        toProtocol = msg->GetValueParam(to, "protocol");
    }
    const char* protocol = msg->IsRequest() ? msg->GetProtocol() : toProtocol;
    const StsInetTransHashKey key(msg->GetTxnId(), 0, protocol && *protocol ? protocol : "Sts", path);
    CStsInetSocket* socket = notify->Socket();
    CStsInetTransaction* txn;
    {
        CCritSectScope lock(GetLock());
        txn = TransTableOf(socket)->Find(key);
        if (txn && !msg->IsRequest()) {
            // Lookup and claim share one lock. A final reply takes the transaction out of the
            // table, so a repeat finds nothing, and its deadline is held off until
            // ResumeTransaction.
            if (msg->IsFinalReply())
                UnlinkFromTable(txn);
            txn->m_inCallback = true;
            txn->Unlink();
        }
    }
    if (!txn) {
        notify->App()->OnPeerActivity();
        return;
    }
    if (msg->IsRequest()) {
        // The block above left the transaction alone for a request, so its real reply can still
        // arrive.
        StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, __LINE__, nullptr), msg,
                               "StsInetSocket: request with transaction response code");
        return;
    }
    HandleReply(socket, txn, msg);
}

void CStsInetSocketManager::HandleReply(CStsInetSocket* socket, CStsInetTransaction* txn, CInetMsg* msg) {
    StsInetTraceInfo info;
    txn->FillTraceInfo(&info);
    StsInetTraceReceive(msg, socket->m_connInfo, nullptr, &info, OptionFlags());
    txn->KeepTraceContext(info);

    const uint32_t number = msg->GetReplyNumber();
    // A series must come without gaps: after 2, only 3 is accepted. m_lastReply moves on once a
    // reply is whole, so the separate fragments of reply 3 pass as well.
    if (number && number != txn->m_lastReply + 1)
        return FailTransaction(txn, StsInetError(STS_INET_ERR_TIMEOUT, __LINE__, nullptr));
    const bool final = msg->IsFinalReply();
    if (msg->HasHeader(INET_CONTENT_RANGE)) {
        if (!txn->m_incomplete)
            txn->m_incomplete = new CStsInetIncomplete;
        const EIntake intake = TakeFragment(msg, txn->m_incomplete);
        if (intake == INTAKE_NO_RECORD) {
            StsInetErrorFileReport(StsInetError(STS_INET_ERR_PROTOCOL, __LINE__, nullptr), msg,
                                   "StsInetSocket: invalid or overlapping message fragment");
            return FailTransaction(txn, StsInetError(STS_INET_ERR_FAILED, __LINE__, nullptr));
        }
        // More fragments are due. ReplyPath has already removed the transaction for a final reply,
        // so it must go back into the table for them.
        if (intake == INTAKE_INCOMPLETE)
            return ResumeTransaction(socket, txn, final);
        msg->RemoveHeader(INET_CONTENT_RANGE);
        msg->SetBody(txn->m_incomplete->GetBody(), txn->m_incomplete->GetTotal());
    }

    IStsInetTransNotify* notify = txn->m_notify;
    StsError error;
    IInetMsg* replyMsg = msg;
    bool ends = final;
    if (msg->GetStatusCode() < 400) {
        StsErrorInit(&error, final ? 0 : STS_INET_ERR_SERIES);
        if (final)
            txn->m_notify = nullptr;
    } else {
        const RapidXml::IXElem* root = msg->GetXml();
        // The series code is refused in a peer's error, since the notify would take it for a sign
        // that more replies follow.
        if (!root || !StsErrorRead(&error, root, false) || error.code == STS_INET_ERR_SERIES)
            error = StsInetError(STS_INET_ERR_FAILED, __LINE__, "StsInetSocket: invalid transaction reply");
        if (!error.server)
            error.server = 0xFFFF;
        replyMsg = nullptr;
        ends = true;
    }
    if (notify && !StsInetCallReply(txn, notify, error, replyMsg))
        return;
    // The next reply of a series must start with an empty assembler.
    delete txn->m_incomplete;
    txn->m_incomplete = nullptr;
    if (number)
        txn->m_lastReply = number;
    if (ends)
        return EndTransaction(txn, notify);
    ResumeTransaction(socket, txn, false);
}

void CStsInetSocketManager::ResumeTransaction(CStsInetSocket* socket, CStsInetTransaction* txn, bool relink) {
    CCritSectScope lock(GetLock());
    txn->m_inCallback = false;
    // A transaction cancelled during the callback stays out of the table; LinkDeadline then puts
    // it into m_transCancel.
    if (relink && !txn->m_cancelled) {
        CStsInetTransTable* table = TransTableOf(socket);
        table->Add(txn);
        txn->m_table = table;
        txn->m_socket = socket;
    }
    LinkDeadline(txn);
}
