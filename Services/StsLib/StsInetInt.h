#pragma once
// The classes behind the message layer's interfaces: the manager, its
// sockets and their notifies, transactions, reply-to records, incomplete
// bodies and the unsent queue. Every table and queue is guarded by the
// manager's lock.

#include "Services/StsLib/StsInet.h"
#include "Services/StsLib/StsInetIncomplete.h"

#include "Core/Collections/Hash.h"
#include "Core/Collections/PriQ.h"

class CInetMsg;
class CStsInetSocket;
class CStsInetSocketManager;
class CStsInetTransaction;

enum : uint32_t {
    STS_INET_MAX_BODY_BYTES      = 0x10000,   // larger bodies go out as fragments
    STS_INET_LARGE_HEAD_BYTES    = 29491,
    STS_INET_LARGE_BODY_BYTES    = 0x900000,
    STS_INET_MAX_UNSENT_BYTES    = 0xA00000,
    STS_INET_CANCEL_DELAY_MS     = 3000,
    STS_INET_INCOMPLETE_MS       = 30000,
    STS_INET_REQUEST_TEXT_BYTES  = 63,
    STS_INET_TABLE_SLOTS         = 1024,
    STS_INET_RECEIVE_CHUNK_BYTES = 16384,
};

// ---- Keys ----

class StsInetTransHashKeyFields {
protected:
    template <class T, class K>
    friend class THashTable;

    uint32_t m_txnId = 0;
    uint32_t m_replyToId = 0;
    char m_protocol[STS_INET_PROTOCOL_CHARS] = {};
    char m_path[STS_INET_ADDRESS_CHARS] = {};
    CHashLinks m_hashLinks;
};

// (transaction id, reply-to id, protocol, path): the ids hash; an empty
// protocol or path on either side matches any.
class StsInetTransHashKey : public StsInetTransHashKeyFields {
public:
    using Key = StsInetTransHashKey;
    using KeyFields = StsInetTransHashKeyFields;

    StsInetTransHashKey() = default;
    StsInetTransHashKey(uint32_t txnId, uint32_t replyToId, const char* protocol, const char* path);
    StsInetTransHashKey(const StsInetTransHashKey& other);
    StsInetTransHashKey& operator=(const StsInetTransHashKey& other) = delete;

    void SetKey(uint32_t txnId, uint32_t replyToId, const char* protocol, const char* path);
    void SetTxnId(uint32_t txnId) { m_txnId = txnId; }
    uint32_t GetTxnId() const { return m_txnId; }
    uint32_t GetReplyToId() const { return m_replyToId; }
    const char* GetProtocol() const { return m_protocol; }
    const char* GetPath() const { return m_path; }
    uint32_t GetHash() const;
    bool operator==(const StsInetTransHashKey& other) const;
};

// ---- Records ----

// A body being joined from fragments, keyed by the message's key, protocol
// and path.
class StsInetMsgIncomplete : public StsInetTransHashKey, public TPriorityTime<StsInetMsgIncomplete> {
public:
    StsInetMsgIncomplete(const StsInetTransHashKey& key, uint32_t deadline);
    ~StsInetMsgIncomplete() override;

    CStsInetIncomplete m_body;
};
using CStsInetIncompleteTable = THashTable<StsInetMsgIncomplete, StsInetTransHashKey>;

// A received request that may be answered later.
class StsInetTransReplyTo : public THashKeyVal<uint32_t>, public TPriorityTime<StsInetTransReplyTo> {
public:
    explicit StsInetTransReplyTo(uint32_t id);
    ~StsInetTransReplyTo() override;

    StsInetReplyInfo m_info{};
};
using CStsInetReplyToTable = THashTable<StsInetTransReplyTo, THashKeyVal<uint32_t>>;

// A message waiting for the queue to unblock: a copy of its bytes.
struct StsInetQueuedMsg {
    TLink<StsInetQueuedMsg> m_link;
    CStsInetTransaction* m_txn = nullptr;
    TFArray<uint8_t> m_data;
};

// Takes every record of queue whose deadline has come (every one with all)
// and hands it to drop; answers the time until the next deadline, or
// STS_TIMER_NONE when none waits.
template <class T, class FDrop>
int32_t StsInetExpire(TPriQ<T, TPriorityTime<T>>& queue, bool all, FDrop drop) {
    while (T* record = queue.Top()) {
        const int32_t left = StsTimeLeft(record->GetPriority());
        if (!all && left > 0)
            return left;
        drop(record);
    }
    return STS_TIMER_NONE;
}

// ---- Transactions ----

using CStsInetTransTable = THashTable<CStsInetTransaction, StsInetTransHashKey>;

class CStsInetTransaction : public StsInetTransHashKey, public TPriorityTime<CStsInetTransaction> {
public:
    CStsInetTransaction(CStsInetSocketManager* manager, IStsInetTransNotify* notify);
    ~CStsInetTransaction() override;

    bool IsCancelled() const { return m_cancelled; }
    void FillTraceInfo(StsInetTraceInfo* info) const;
    void KeepTraceContext(const StsInetTraceInfo& info);
    // Keeps the first bytes of the request, for the time-out log.
    void KeepRequestText(CInetMsgOut* msg);
    // What is left of its time-out (0 once passed).
    uint32_t TimeLeftForResend() const;

    CStsInetSocketManager* m_manager;
    CStsInetSocket* m_socket = nullptr;     // the socket it went out on
    CStsInetTransTable* m_table = nullptr;  // the table that holds it
    IStsInetTransNotify* m_notify;
    bool m_cancelled = false;
    bool m_hasDeadline = false;
    bool m_inCallback = false;  // out of its deadline queue while a reply is handled
    uint32_t m_lastReply = 0;
    char m_request[STS_INET_REQUEST_TEXT_BYTES + 1] = {};
    StsInetQueuedMsg* m_queued = nullptr;
    CStsInetIncomplete* m_incomplete = nullptr;  // a fragmented reply
    uint8_t m_traceContext[STS_INET_TRACE_CONTEXT] = {};
    // While a callback runs: set when the transaction is deleted during it.
    bool* m_notifyDelete = nullptr;
    uint32_t m_notifyThreadId = 0;
};

// ---- Sockets ----

class CStsInetSocketNotify;

class CStsInetSocket : public CStsSocket, public IStsInetSocket {
public:
    CStsInetSocket(CStsInetSocketManager* manager, const StsAddress& target, IVeltaSocket* accepted,
                   const StsInetConnInfo& info);

    CStsInetSocketManager* InetManager() const;
    CStsInetSocketNotify* InetNotify() const;
    bool IsHttp() const { return (m_connInfo.notifyFlags & STS_INET_NOTIFY_HTTP) != 0; }
    // The next free socket transaction id.
    uint32_t NextTxnId();

    // Shared by both interfaces.
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    void Close() override;
    void CloseNow() override;
    void SetFilter(IVeltaSocketFilter* filter) override;

    // IStsInetSocket
    void StopDispatch() override;
    using CStsSocket::Deactivate;
    void Deactivate(uint32_t txnCode) override;
    using CStsSocket::Duplicate;
    bool Duplicate(TFArray<uint8_t>* connection, TFArray<uint8_t>* unread, uint32_t processId) override;
    bool SetPeerAddress(const StsAddress& address) override;
    void CopyPeerAddress(StsAddress* address) override;
    const StsAddress& GetPeerAddress() override { return m_connInfo.peer; }
    const StsInetConnInfo& GetConnInfo() override { return m_connInfo; }
    void SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                           const char* path, uint32_t timeoutMs) override;
    void SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) override;
    using CStsSocket::Send;
    void Send(CInetMsgOut* msg) override;
    void Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) override;
    void ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    void ReplyErrorv(IInetMsg* request, const StsError& error, const char* format, va_list args) override;
    void UnblockMsgQueue() override;

    // CStsSocket
    void Disconnect() override;
    bool HasTransactions() override;
    void GetInfo(StsSocketInfo* info) override;

    StsInetConnInfo m_connInfo;
    CStsInetTransTable m_transActive;
    uint32_t m_txnCounter = 0;
    uint32_t m_repliesSent = 1;
    bool m_disconnectPending = false;  // disconnects when its last transaction ends

protected:
    ~CStsInetSocket() override;
};

// The socket's sink: parses the received bytes and routes each message.
class CStsInetSocketNotify : public IStsSocketNotify {
public:
    CStsInetSocketNotify(CStsInetSocket* socket, CInetMsg* msg, IStsInetSocketNotify* app,
                         uint32_t options);
    ~CStsInetSocketNotify() override;

    CStsInetSocket* Socket() const;
    CStsInetSocketManager* Manager() const;
    IStsInetSocketNotify* App() const { return m_app; }
    // The message being dispatched and the bytes of the read not used yet.
    CInetMsg* DispatchMsg() const { return m_dispatching ? m_msg : nullptr; }
    const uint8_t* Unread() const { return m_unread; }
    unsigned UnreadBytes() const { return m_unreadBytes; }
    void MarkStopDispatch() { m_stopDispatch = true; }
    void MarkFilterSet() { m_filterSet = true; }

    // IStsSocketNotify
    bool OnData(uint32_t bytes, const void* data, uint32_t* consumed) override;
    void OnDisconnect() override;
    void OnRelease() override;
    bool OnAccept(VeltaAcceptRecord* record) override;
    void OnConnect() override;
    void OnConnectFailed() override;
    void SendPing() override;
    void OnStart() override;

    // Routing of one received message (also the listener's first message).
    void Dispatch(CInetMsg* msg);
    // The application's OnMessage with the trace hooks.
    void Deliver(CInetMsg* msg, StsInetTraceInfo* replyTo);

private:
    void DispatchInternal(CInetMsg* msg);
    void ApplicationPath(CInetMsg* msg);
    bool AcceptMatches(const StsInetConnInfo& info) const;
    void TraceConnect(uint8_t* bytes, unsigned count);

    CInetMsg* m_msg;
    IStsInetSocketNotify* m_app;
    uint32_t m_options;
    bool m_dispatching = false;
    bool m_stopDispatch = false;
    bool m_filterSet = false;
    const uint8_t* m_unread = nullptr;
    unsigned m_unreadBytes = 0;
};

// ---- The manager ----

class CStsInetSocketManager : public CStsSocketManager, public IStsInetSocketManager, public IStsTimerNotify {
public:
    CStsInetSocketManager(const char16_t* name, IStsInetSocketFactory* factory, const StsInetConnInfo& info,
                          uint32_t options, unsigned msgInlineBytes);

    // IStsInetSocketManager (and IStsSocketManager where both name a slot)
    void StartCleanup() override;
    bool QueryDestroy() override;
    void Destroy() override;
    void ConfigureTimeouts(uint32_t flags) override;
    void SetIdleTimeout(uint32_t ms) override { CStsSocketManager::SetIdleTimeout(ms); }
    void SetPingInterval(int32_t ms) override { CStsSocketManager::SetPingInterval(ms); }
    void SetMaxUnsentBytes(uint32_t maxBytes) override;
    void ConnectStsAddresses(unsigned count, const StsAddress* addresses, uint32_t flags) override {
        CStsSocketManager::ConnectStsAddresses(count, addresses, flags);
    }
    void ConnectAddresses(unsigned count, const NetAddress* addresses, uint32_t flags) override {
        CStsSocketManager::ConnectAddresses(count, addresses, flags);
    }
    void SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                           const char* path, uint32_t timeoutMs) override;
    void SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) override;
    void Send(CInetMsgOut* msg) override;
    bool ImportTransaction(const StsInetTransImport& record) override;
    uint32_t AddReplyTo(const StsInetReplyInfo& info) override;
    void Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) override;
    void ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...) override
        __attribute__((format(printf, 4, 5)));
    bool GetReplyInfo(StsInetReplyInfo* info, uint32_t replyToId) override;
    void SetReplyTimeout(uint32_t replyToId, uint32_t ms) override;
    void Forward(uint32_t replyToId, CInetMsgOut* msg) override;
    bool PrepareForward(CInetMsgOut* msg, uint32_t replyToId) override;
    void SendToSockets(CInetMsgOut* msg) override;
    using CStsSocketManager::EnumSockets;
    void EnumSockets(IStsInetSocketEnum* enumerator, bool connectedOnly, unsigned max) override;
    void Disconnect() override;

    // CStsSocketManager
    CStsSocket* CreateSocket(const StsAddress& address, IVeltaSocket* accepted,
                             IStsSocketNotify** notify) override;
    void Listen(uint32_t connType, uint32_t buildId, uint32_t program, const char16_t* name) override;
    void StopListening(uint32_t connType, uint32_t buildId, uint32_t program, const char16_t* name) override;

    // IStsTimerNotify
    int32_t OnStsTimer() override;

    const StsInetConnInfo& ConnInfo() const { return m_connInfo; }
    const char* AddressText() const { return m_addressText; }
    unsigned MsgInlineBytes() const { return m_msgInlineBytes; }
    bool IsStopping() const { return !QueryRunning(); }

    // ---- Sending (StsInetSend.cpp) ----
    enum EStsInetSend { STS_INET_SEND_ONE_WAY, STS_INET_SEND_REQUEST, STS_INET_SEND_REPLY };
    // The socket a send uses: socket when usable, else the first connected
    // one unless the queue is blocked; null for none.
    CStsInetSocket* ChooseSocket(CStsInetSocket* socket);
    void Send1(CStsInetSocket* socket, CInetMsgOut* msg);
    // Puts one message on the wire with the size and HTTP rules (under the
    // lock).
    void SendOnSocket(CStsInetSocket* socket, CInetMsgOut* msg, EStsInetSend kind);
    void SendWhole(CStsInetSocket* socket, CInetMsgOut* msg);
    void QueueMessage(CInetMsgOut* msg, CStsInetTransaction* txn);
    void DropQueued(StsInetQueuedMsg* queued);
    void UnblockMsgQueue(CStsInetSocket* socket);
    // Blocks the queue (when the manager queues) once no usable socket is left.
    void BlockQueueIfIdle();
    bool IsQueueBlocked() const { return m_queueBlocked; }

    // ---- Transactions (StsInetTrans.cpp) ----
    void Send2(CStsInetSocket* socket, CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
               const char* path, uint32_t timeoutMs);
    CStsInetTransTable* TransTableOf(CStsInetSocket* socket);
    // The next id: the counter plus one, never 0, none in use in table.
    uint32_t NextTxnId(CStsInetTransTable* table, uint32_t* counter);
    void Cancel(CStsInetTransaction* txn);
    void CancelSocketTransactions(CStsInetSocket* socket);
    void ReplyPath(CStsInetSocketNotify* notify, CInetMsg* msg);

    // ---- Received fragments (StsInetRead.cpp) ----
    enum EIntake { INTAKE_NO_RECORD, INTAKE_INCOMPLETE, INTAKE_COMPLETE };
    EIntake TakeFragment(CInetMsg* msg, CStsInetIncomplete* body);
    // The record for key, out of the table, or a new one.
    StsInetMsgIncomplete* TakeIncomplete(const StsInetTransHashKey& key);
    void AddIncomplete(StsInetMsgIncomplete* record);

    // ---- Replies (StsInetReply.cpp) ----
    uint32_t AddReplyToFor(CStsInetSocket* socket, CInetMsg* msg);
    // Under the lock; a null socket queues the reply.
    void ReplyOn(CStsInetSocket* socket, uint32_t txnCode, const StsError& error, CInetMsgOut* msg);

protected:
    ~CStsInetSocketManager() override;

private:
    friend class CStsInetSocket;

    void LogTransport(int32_t line, const char* text);
    void SendFragments(CStsInetSocket* socket, CInetMsgOut* msg);
    StsInetQueuedMsg* TakeQueued(StsInetQueuedMsg* queued);
    void SendQueued(CStsInetSocket* socket, StsInetQueuedMsg* queued);
    void DropQueue();

    void StartTransaction(CStsInetSocket* socket, CInetMsgOut* msg, CStsInetTransaction* txn, uint32_t timeoutMs);
    void SetDeadline(CStsInetTransaction* txn, uint32_t timeoutMs);
    void LinkDeadline(CStsInetTransaction* txn);
    void ArmTimer(int32_t delayMs);
    // Takes txn out of its table; a socket waiting for it then disconnects.
    void UnlinkFromTable(CStsInetTransaction* txn);
    // Ends txn with {code 42}; forced: without the time-out log (lock held).
    void CompleteByTime(CStsInetTransaction* txn, bool forced);
    void CompleteAllNow();
    void FailTransaction(CStsInetTransaction* txn, const StsError& error);
    void EndTransaction(CStsInetTransaction* txn, IStsInetTransNotify* notify);
    void HandleReply(CStsInetSocket* socket, CStsInetTransaction* txn, CInetMsg* msg);
    // Back into the deadline queue (and with relink into the table).
    void ResumeTransaction(CStsInetSocket* socket, CStsInetTransaction* txn, bool relink);
    int32_t ExpireTransactions(bool all);

    uint32_t InsertReplyTo(const StsInetReplyInfo& info, uint32_t timeoutMs);
    StsInetTransReplyTo* TakeReplyTo(uint32_t replyToId);
    int32_t ExpireReplyTo(bool all);
    int32_t ExpireIncompletes(bool all);

    StsInetConnInfo m_connInfo;
    IStsInetSocketFactory* m_inetFactory;
    unsigned m_msgInlineBytes;
    char m_addressText[STS_INET_ADDRESS_CHARS] = {};

    uint32_t m_txnCounter = 0;
    CStsInetTransTable m_transActive;  // with STS_MGR_FLAG_MANAGER_TRANS
    TPriQ<CStsInetTransaction, TPriorityTime<CStsInetTransaction>> m_transCancel;
    TPriQ<CStsInetTransaction, TPriorityTime<CStsInetTransaction>> m_transTimeout;

    uint32_t m_replyToCounter = 0;
    CStsInetReplyToTable m_replyTo;
    TPriQ<StsInetTransReplyTo, TPriorityTime<StsInetTransReplyTo>> m_replyToTimeout;

    CStsInetIncompleteTable m_incompletes;
    TPriQ<StsInetMsgIncomplete, TPriorityTime<StsInetMsgIncomplete>> m_incompleteTimeout;

    TList<StsInetQueuedMsg> m_unsentMsgs;
    uint32_t m_unsentMsgBytes = 0;
    uint32_t m_maxUnsentBytes = STS_INET_MAX_UNSENT_BYTES;
    bool m_queueBlocked;
};

class CStsInetSocketEnumThunk : public IStsSocketEnum {
public:
    explicit CStsInetSocketEnumThunk(IStsInetSocketEnum* target) : m_target(target) {}
    void OnSocket(IStsSocket* socket) override;

private:
    IStsInetSocketEnum* m_target;
};

// "StsInetSocket: <manager>, large message warning (...)", or "dropped
// overly large message".
void StsInetLogLarge(const char16_t* managerName, bool dropped, CInetMsgOut* msg);
// The text of format in text (1,024 characters), reported to the error file.
StsError StsInetFormatReplyError(IInetMsg* request, const StsError& error, const char* format, va_list args,
                                 char* text);

// The builder options of a message of this flavour.
unsigned StsInetBuilderOptions(bool http);

// A copy of a built message (head ended), as its own builder; the caller
// deletes it.
CInetMsgOut* StsInetCopyMessage(CInetMsgOut* msg);

// ---- Trace hooks (StsInetTrace.cpp) ----

bool StsInetTraceActive();
void StsInetTraceSend(CInetMsgOut* msg, const StsInetConnInfo& info, uint32_t options);
// A copy of msg annotated by the hooks that want to, or null.
CInetMsgOut* StsInetTraceAnnotate(CInetMsgOut* msg, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                                  uint32_t options);
void StsInetTraceReceive(IInetMsg* msg, const StsInetConnInfo& info, StsInetTraceInfo* replyTo,
                         StsInetTraceInfo* trans, uint32_t options);
void StsInetTraceReceiveDone(IInetMsg* msg, const StsInetConnInfo& info, uint32_t options);

// ---- Statistics (StsInetPerf.cpp) ----

enum EStsInetPerf : unsigned {
    STS_INET_PERF_FRAMING_ERRORS,
    STS_INET_PERF_INCOMPLETES_CURRENT,
    STS_INET_PERF_INCOMPLETES_TOTAL,
    STS_INET_PERF_MSGS_FRAGMENTED,
    STS_INET_PERF_MSGS_PROCESSED,
    STS_INET_PERF_PROCESS_TIME,
    STS_INET_PERF_TRANS_CURRENT,
    STS_INET_PERF_TRANS_PEAK,
    STS_INET_PERF_TRANS_TOTAL,
    STS_INET_PERF_TRANS_TIMEOUTS,
    STS_INET_PERF_REPLY_CURRENT,
    STS_INET_PERF_REPLY_PEAK,
    STS_INET_PERF_REPLY_TOTAL,
    STS_INET_PERF_UNSENT_CURRENT,
    STS_INET_PERF_UNSENT_PEAK,
    STS_INET_PERF_UNSENT_TOTAL,
    STS_INET_PERF_COUNT,
};
void StsInetPerfRegister();
// Counts one more of a current/peak/total triple (first: its current).
void StsInetPerfUp(EStsInetPerf current);
void StsInetPerfDown(EStsInetPerf current);
void StsInetPerfAdd(EStsInetPerf counter, intptr_t delta);
uintptr_t StsInetPerfGet(EStsInetPerf counter);

// ---- Reports ----

// An error record of this module.
StsError StsInetError(int32_t code, int32_t line, const char* text);
// The error log (severity Error) of a record of this module with a text
// formatted by the program's formatter (so "%S" takes UTF-16 text).
void StsInetLogError(int32_t code, int32_t line, const char* format, ...);
