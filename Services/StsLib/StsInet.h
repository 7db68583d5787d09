#pragma once
// STS/1.0 messages over the library's sockets: the interfaces an application
// uses. A manager opens its connections with a Connect request, routes every
// received message to the application, the library or a transaction, splits
// and joins large bodies, numbers requests and matches their replies.
// Callbacks run on Socket pool threads.

#include "Services/StsLib/StsError.h"
#include "Services/StsLib/StsInetConnect.h"
#include "Services/StsLib/StsSocket.h"

#include <cstdarg>
#include <cstdint>

class CInetMsgOut;
class CStsInetTransaction;
class IInetMsg;
class IStsInetSocket;

// Manager options (STS_MGR_FLAG_FAILOVER = 0x1 comes with the sockets);
// plain constants, so that options of both headers combine.
// Received requests get reply-to records; requests carry "Reply-To".
inline constexpr uint32_t STS_MGR_FLAG_ENABLE_TRANS_ROUTING = 0x100;
// A reply addressed to another manager goes to OnMessage.
inline constexpr uint32_t STS_MGR_FLAG_PASS_ROUTED_REPLIES = 0x200;
// Messages wait in a queue while no connection may be used.
inline constexpr uint32_t STS_MGR_FLAG_QUEUE_TRANSACTIONS = 0x400;
// One transaction table for all sockets.
inline constexpr uint32_t STS_MGR_FLAG_MANAGER_TRANS = 0x800;
// A connection starts with the low byte of its connection type.
inline constexpr uint32_t STS_MGR_FLAG_CONN_TYPE_BYTE = 0x1000;

enum : uint32_t {
    STS_INET_MODULE           = 9001,
    STS_INET_DEFAULT_TIMEOUT  = 30000,
    STS_INET_NO_TIMEOUT       = 0xFFFFFFFF,  // -1: wait without limit
    STS_INET_TRACE_CONTEXT    = 32,
    STS_INET_ADDRESS_CHARS    = 100,  // the manager's address text
    STS_INET_PROTOCOL_CHARS   = 32,
};

// Error codes of the message layer.
enum : int32_t {
    STS_INET_ERR_SERIES    = -1,  // one reply of a series
    STS_INET_ERR_FAILED    = 4,   // broken or unexpected reply
    STS_INET_ERR_PROTOCOL  = 10,  // protocol error in a received message
    STS_INET_ERR_TIMEOUT   = 42,  // time-out, cancellation, out of sequence
    STS_INET_ERR_TRANSPORT = 48,  // size or HTTP rules
};

// The application's sink of one socket. It holds one reference to its
// socket, released by its destructor.
class IStsInetSocketNotify {
public:
    explicit IStsInetSocketNotify(IStsInetSocket* socket);
    // A received message that is not a reply.
    virtual void OnMessage(IInetMsg* msg) { (void)msg; }
    virtual void OnDisconnect() {}
    // The socket lets go of its notify for good; the default deletes it.
    virtual void OnRelease() { delete this; }
    // The peer showed it is alive (a ping, a reply nobody waits for).
    virtual void OnPeerActivity() {}
    // An accepted connection; true takes it.
    virtual bool OnAccept(const StsInetConnInfo& info) {
        (void)info;
        return true;
    }
    virtual void OnConnect() {}
    virtual void OnConnectFailed() {}
    virtual ~IStsInetSocketNotify();

    IStsInetSocket* GetSocket() const { return m_socket; }

protected:
    IStsInetSocket* m_socket;
};

// One request's sink. Every request ends exactly once in OnTransReply (with
// an error record of code 0, -1 for one reply of a series, or a failure);
// OnTransDone follows the last one. The default OnTransDone deletes the
// notify. A notify serves one transaction at a time.
class IStsInetTransNotify {
public:
    virtual ~IStsInetTransNotify() = default;
    // msg is the reply (status below 400) or null.
    virtual void OnTransReply(const StsError& error, IInetMsg* msg) = 0;
    virtual void OnTransDone() { delete this; }
    // Called by the reply check of the notifies below.
    virtual void OnTransMessage(IInetMsg* msg);
    virtual void OnTransError(const StsError& error);

    // The transaction this notify serves (the library's).
    CStsInetTransaction* m_txn = nullptr;
};

// What a checked notify expects.
enum : uint32_t {
    STS_TRANS_EXPECT_PASS   = 0x1,    // a pass/fail answer without message
    STS_TRANS_EXPECT_ONE    = 0x10,   // one reply message
    STS_TRANS_EXPECT_SERIES = 0x100,  // a series of reply messages
};

// Checks every reply against what the flags expect and hands it on to
// OnTransMessage or OnTransError.
class IStsInetTransNotifyChecked : public IStsInetTransNotify {
public:
    explicit IStsInetTransNotifyChecked(uint32_t expectFlags) : m_expectFlags(expectFlags) {}
    void OnTransReply(const StsError& error, IInetMsg* msg) override;
    uint32_t ExpectFlags() const { return m_expectFlags; }

private:
    uint32_t m_expectFlags;
};

class IStsInetTransNotifyOne : public IStsInetTransNotifyChecked {
public:
    explicit IStsInetTransNotifyOne(uint32_t moreFlags = 0)
        : IStsInetTransNotifyChecked(STS_TRANS_EXPECT_ONE | moreFlags) {}
};

class IStsInetTransNotifyNone : public IStsInetTransNotifyChecked {
public:
    explicit IStsInetTransNotifyNone(uint32_t moreFlags = 0)
        : IStsInetTransNotifyChecked(STS_TRANS_EXPECT_PASS | moreFlags) {}
};

// Makes the application's notify of a new socket.
class IStsInetSocketFactory {
public:
    virtual IStsInetSocketNotify* Create(IStsInetSocket* socket) = 0;
    virtual ~IStsInetSocketFactory() = default;
};

template <class T>
class TStsInetSocketFactory : public IStsInetSocketFactory {
public:
    IStsInetSocketNotify* Create(IStsInetSocket* socket) override { return new T(socket); }
};

class IStsInetSocketEnum {
public:
    virtual void OnSocket(IStsInetSocket* socket) = 0;
    virtual ~IStsInetSocketEnum() = default;
};

// A transaction's or a reply-to record's view for the trace hooks. Changes a
// hook makes to context are kept.
struct StsInetTraceInfo {
    int32_t timeLeftMs;
    uint32_t txnId;
    uint32_t replyToId;
    const char* protocol;  // may be empty
    const char* path;      // may be empty
    uint8_t context[STS_INET_TRACE_CONTEXT];
};

// Trace hooks, called in the order they were added, under one library-wide
// lock. options are the manager's option flags. Null infos are not known.
class IStsInetTraceNotify {
public:
    virtual void OnSend(CInetMsgOut* msg, const StsInetConnInfo& info, uint32_t options) = 0;
    virtual bool WantsToAnnotate(CInetMsgOut* msg, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                                 uint32_t options) = 0;
    virtual void Annotate(CInetMsgOut* msgOut, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                          uint32_t options) = 0;
    virtual void OnReceive(IInetMsg* msg, const StsInetConnInfo& info, StsInetTraceInfo* replyTo,
                           StsInetTraceInfo* trans, uint32_t options) = 0;
    virtual void OnReceiveDone(IInetMsg* msg, const StsInetConnInfo& info, uint32_t options) = 0;
    virtual ~IStsInetTraceNotify() = default;
};

void StsInetTraceAdd(IStsInetTraceNotify* notify);
void StsInetTraceRemove(IStsInetTraceNotify* notify);

// A received request that may be answered later (server side).
struct StsInetReplyInfo {
    uint32_t txnId;       // the request's own id
    uint32_t replyCount;  // replies sent so far
    int32_t timeLeftMs;
    char protocol[STS_INET_PROTOCOL_CHARS];
    char replyTo[STS_INET_ADDRESS_CHARS];  // the request's "Reply-To" value
    StsAddress peer;
    uint32_t process;
    uint32_t connType;
    uint32_t program;
    uint32_t build;
    uint8_t context[STS_INET_TRACE_CONTEXT];
};

// A transaction made elsewhere that this manager takes over.
struct StsInetTransImport {
    IStsInetTransNotify* notify;
    uint32_t txnId;
    uint32_t replyToId;
    const char* protocol;  // null or empty: any
    const char* path;      // null or empty: none
    uint32_t timeoutMs;    // STS_INET_NO_TIMEOUT: none
};

class IStsInetSocketManager {
public:
    virtual void StartCleanup() = 0;
    virtual bool QueryDestroy() = 0;
    virtual void Destroy() = 0;
    virtual void ConfigureTimeouts(uint32_t flags) = 0;
    virtual void SetIdleTimeout(uint32_t ms) = 0;
    virtual void SetPingInterval(int32_t ms) = 0;
    virtual void SetMaxUnsentBytes(uint32_t maxBytes) = 0;
    virtual void ConnectStsAddresses(unsigned count, const StsAddress* addresses, uint32_t flags) = 0;
    virtual void ConnectAddresses(unsigned count, const NetAddress* addresses, uint32_t flags) = 0;
    // Requests: msg is a built message (head ended); its reply is matched by
    // protocol and path as well.
    virtual void SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                                   const char* path, uint32_t timeoutMs) = 0;
    virtual void SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) = 0;
    virtual void Send(CInetMsgOut* msg) = 0;
    virtual bool ImportTransaction(const StsInetTransImport& record) = 0;
    // A reply-to record from the fields of info; its id.
    virtual uint32_t AddReplyTo(const StsInetReplyInfo& info) = 0;
    // error.code -1 sends an intermediate reply (msg required); any other
    // non-zero code sends an error reply instead of msg.
    virtual void Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) = 0;
    virtual void ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...)
        __attribute__((format(printf, 4, 5))) = 0;
    virtual bool GetReplyInfo(StsInetReplyInfo* info, uint32_t replyToId) = 0;
    virtual void SetReplyTimeout(uint32_t replyToId, uint32_t ms) = 0;
    virtual void Forward(uint32_t replyToId, CInetMsgOut* msg) = 0;
    virtual bool PrepareForward(CInetMsgOut* msg, uint32_t replyToId) = 0;
    virtual void SendToSockets(CInetMsgOut* msg) = 0;
    virtual void EnumSockets(IStsInetSocketEnum* enumerator, bool connectedOnly, unsigned max) = 0;
    virtual void Disconnect() = 0;
    virtual ~IStsInetSocketManager() = default;
};

class IStsInetSocket {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual ~IStsInetSocket() = default;
    virtual void Close() = 0;
    // Called during OnMessage: the connection reads no further.
    virtual void StopDispatch() = 0;
    // Replies success to txnCode (when not 0), then suspends the socket.
    virtual void Deactivate(uint32_t txnCode) = 0;
    // During OnMessage: hands the connection to process processId
    // (*connection, for its AcceptDuplicated) with the bytes not consumed
    // yet (*unread). On failure both come back empty.
    virtual bool Duplicate(TFArray<uint8_t>* connection, TFArray<uint8_t>* unread,
                           uint32_t processId) = 0;
    virtual void CloseNow() = 0;
    // During OnMessage: the bytes after this message pass through filter.
    virtual void SetFilter(IVeltaSocketFilter* filter) = 0;
    virtual bool SetPeerAddress(const StsAddress& address) = 0;
    virtual void CopyPeerAddress(StsAddress* address) = 0;
    virtual const StsAddress& GetPeerAddress() = 0;
    virtual const StsInetConnInfo& GetConnInfo() = 0;
    virtual void SendTransactionTo(CInetMsgOut* msg, IStsInetTransNotify* notify, const char* protocol,
                                   const char* path, uint32_t timeoutMs) = 0;
    virtual void SendTransaction(CInetMsgOut* msg, IStsInetTransNotify* notify, uint32_t timeoutMs) = 0;
    virtual void Send(CInetMsgOut* msg) = 0;
    virtual void Reply(uint32_t txnCode, const StsError& error, CInetMsgOut* msg) = 0;
    virtual void ReplyErrorf(IInetMsg* request, const StsError& error, const char* format, ...)
        __attribute__((format(printf, 4, 5))) = 0;
    virtual void ReplyErrorv(IInetMsg* request, const StsError& error, const char* format,
                             va_list args) = 0;
    // The connection is ready: the queued messages go out on it in order.
    virtual void UnblockMsgQueue() = 0;
};

// name: at most 63 characters. connType 0 opens raw connections (no Connect
// request, no pings); program and build 0 stand for the program's own;
// appIndex 0 for the library's. msgInlineBytes: the first block of each
// socket's receive message.
IStsInetSocketManager* StsInetSocketManagerCreate(const char16_t* name, IStsInetSocketFactory* factory,
                                                  uint32_t connType, uint32_t notifyFlags,
                                                  uint32_t versionFlags, uint32_t options,
                                                  unsigned msgInlineBytes, uint32_t build,
                                                  uint32_t program, uint32_t appIndex);

// Connects the manager to the addresses name resolves to, each time it
// resolves (as StsSocketManagerMonitorAddress for a manager made above).
IStsAddressMonitor* StsInetSocketManagerMonitorAddress(IStsInetSocketManager* manager, const char* name,
                                                       uint16_t port, const char* name2, uint32_t flags);
