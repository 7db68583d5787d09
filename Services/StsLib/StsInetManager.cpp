// The message layer's socket manager: creation, its sockets, stopping, and
// the operations that act on all its sockets.

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/StsLib/StsInetErrorFile.h"
#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsInetListen.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

namespace {

// The two warning limits are nine tenths of the hard ones, rounded down: 32767 gives 29490 and
// 65535 gives 58981. Change them together.
enum : unsigned {
    STS_INET_LOG_TEXT_CHARS  = 1025,
    STS_INET_BROADCAST_HEAD  = 32767,
    STS_INET_BROADCAST_BODY  = 65535,
    STS_INET_BROADCAST_WARN_HEAD = 29490,
    STS_INET_BROADCAST_WARN_BODY = 58981,
};

// Copies a UTF-8 text cut at a character boundary to fit bytes.
void StsInetCopyName(char* dest, const char* text, unsigned bytes) {
    // A null text counts as empty. bytes must be at least 1, because the terminator takes one and
    // bytes - 1 would wrap at 0.
    unsigned length = text ? StrLen(text) : 0;
    if (length >= bytes) {
        length = bytes - 1;
        // Steps back over continuation bytes so that no character is cut in half. With bytes = 3
        // and the text 61 C3 A9, length starts at 2, A9 is a continuation byte, length becomes 1,
        // and just 61 is kept.
        while (length && (uint8_t(text[length]) & 0xC0) == 0x80)
            --length;
    }
    MemCopy(dest, text, length);
    dest[length] = 0;
}

// Fills in what is the same for all connections of a manager. The peer and the remote address stay
// zero here and are set for each socket in CreateSocket.
StsInetConnInfo StsInetTemplateInfo(uint32_t connType, uint32_t notifyFlags, uint32_t versionFlags,
                                    uint32_t build, uint32_t program, uint32_t appIndex) {
    StsInetConnInfo info{};
    info.localAddr = StsAppAddress(0);
    AddressSetPort(&info.localAddr, uint16_t(StsAppPortNumber()));
    info.process = StsAppProcessId();
    info.connType = connType;
    info.program = program;
    info.build = build;
    info.productType = StsAppProductType();
    StsInetCopyName(info.productName, StsAppProductName(), sizeof(info.productName));
    // An index of 0 means the caller has none of its own, and the one of the process is used.
    info.appIndex = appIndex ? appIndex : StsAppIndex();
    info.deployment = StsAppDeployment();
    info.epoch = StsAppEpoch();
    // Raw connections get the HTTP flag whether or not the caller asked for it.
    info.notifyFlags = notifyFlags | (connType == STS_CONN_TYPE_RAW ? uint32_t(STS_INET_NOTIFY_HTTP) : 0u);
    info.versionFlags = versionFlags;
    return info;
}

}  // namespace

// The counters and the error file's program are set up before the manager exists, since its
// sockets and records use both.
IStsInetSocketManager* StsInetSocketManagerCreate(const char16_t* name, IStsInetSocketFactory* factory,
                                                  uint32_t connType, uint32_t notifyFlags,
                                                  uint32_t versionFlags, uint32_t options,
                                                  unsigned msgInlineBytes, uint32_t build,
                                                  uint32_t program, uint32_t appIndex) {
    StsInetPerfRegister();
    StsInetErrorFileSetProgram(program);
    const StsInetConnInfo info =
        StsInetTemplateInfo(connType, notifyFlags, versionFlags, build, program, appIndex);
    auto* manager = new CStsInetSocketManager(name, factory, info, options, msgInlineBytes);
    if (connType == STS_CONN_TYPE_RAW)
        manager->SetPingInterval(-1);
    return manager;
}

IStsAddressMonitor* StsInetSocketManagerMonitorAddress(IStsInetSocketManager* manager, const char* name,
                                                       uint16_t port, const char* name2, uint32_t flags) {
    // The cast is unchecked, so the manager must be one that StsInetSocketManagerCreate made.
    return StsSocketManagerMonitorAddress(static_cast<CStsInetSocketManager*>(manager), name, port, name2,
                                          flags);
}

StsError StsInetError(int32_t code, int32_t line, const char* text) {
    return StsError{code, 0, STS_INET_MODULE, line, text};
}

void StsInetLogError(int32_t code, int32_t line, const char* format, ...) {
    char text[STS_INET_LOG_TEXT_CHARS];
    va_list args;
    va_start(args, format);
    StrPrintfV(text, sizeof(text), format, args);
    va_end(args);
    StsErrorLog(LOG_SEVERITY_ERROR, StsInetError(code, line, text));
}

// ---- Keys ----

StsInetTransHashKey::StsInetTransHashKey(uint32_t txnId, uint32_t replyToId, const char* protocol,
                                         const char* path) {
    SetKey(txnId, replyToId, protocol, path);
}

StsInetTransHashKey::StsInetTransHashKey(const StsInetTransHashKey& other) {
    SetKey(other.m_txnId, other.m_replyToId, other.m_protocol, other.m_path);
}

// Null texts are stored as empty ones, which operator== takes as unknown.
void StsInetTransHashKey::SetKey(uint32_t txnId, uint32_t replyToId, const char* protocol,
                                 const char* path) {
    m_txnId = txnId;
    m_replyToId = replyToId;
    StrCopy(m_protocol, protocol ? protocol : "", sizeof(m_protocol));
    StrCopy(m_path, path ? path : "", sizeof(m_path));
}

// Only the transaction id is hashed. The other parts may be left open in one of two equal keys,
// and hashing them would put such keys in different slots, where Find would miss them.
uint32_t StsInetTransHashKey::GetHash() const {
    return HashValue(m_txnId);
}

// The transaction ids must be equal, while the other parts count only if both keys have them. Key
// 7 with path "Login" equals key 7 with no path, and that one also equals key 7 with path
// "Logout", though the two full keys differ. Equality is therefore not transitive, and a key with
// open parts may match several entries.
bool StsInetTransHashKey::operator==(const StsInetTransHashKey& other) const {
    if (m_txnId != other.m_txnId)
        return false;
    if (m_replyToId && other.m_replyToId && m_replyToId != other.m_replyToId)
        return false;
    if (m_protocol[0] && other.m_protocol[0] && StrCmp(m_protocol, other.m_protocol))
        return false;
    return !m_path[0] || !other.m_path[0] || !StrCmp(m_path, other.m_path);
}

// The deadline is the record's priority in the timeout queue. The current count goes up here and
// down in the destructor, so it follows the life of the record wherever it is held.
StsInetMsgIncomplete::StsInetMsgIncomplete(const StsInetTransHashKey& key, uint32_t deadline)
    : StsInetTransHashKey(key) {
    SetPriority(deadline);
    StsInetPerfUp(STS_INET_PERF_INCOMPLETES_CURRENT);
}

StsInetMsgIncomplete::~StsInetMsgIncomplete() {
    StsInetPerfDown(STS_INET_PERF_INCOMPLETES_CURRENT);
}

// ---- The manager ----

CStsInetSocketManager::CStsInetSocketManager(const char16_t* name, IStsInetSocketFactory* factory,
                                             const StsInetConnInfo& info, uint32_t options,
                                             unsigned msgInlineBytes)
    : CStsSocketManager(name, nullptr, options),
      m_connInfo(info),
      m_inetFactory(factory),
      m_msgInlineBytes(msgInlineBytes),
      m_transCancel(PriQBaseOffset<CStsInetTransaction, TPriorityTime<CStsInetTransaction>>()),
      m_transTimeout(PriQBaseOffset<CStsInetTransaction, TPriorityTime<CStsInetTransaction>>()),
      m_replyToTimeout(PriQBaseOffset<StsInetTransReplyTo, TPriorityTime<StsInetTransReplyTo>>()),
      m_incompleteTimeout(PriQBaseOffset<StsInetMsgIncomplete, TPriorityTime<StsInetMsgIncomplete>>()),
      m_unsentMsgs(0),  // the link is the record's first member
      m_queueBlocked((options & STS_MGR_FLAG_QUEUE_TRANSACTIONS) != 0) {
    m_transActive.Init(STS_INET_TABLE_SLOTS);
    m_replyTo.Init(STS_INET_TABLE_SLOTS);
    m_incompletes.Init(STS_INET_TABLE_SLOTS);
    StsAddress own{info.localAddr, info.productType, info.appIndex, info.deployment, info.epoch};
    // The address text follows a leading star, hence the buffer passed on is one byte shorter.
    m_addressText[0] = '*';
    StsAddressToText(own, m_addressText + 1, sizeof(m_addressText) - 1);
}

// Transactions and unsent messages must be gone by now, because their owners still wait for an
// outcome; StartCleanup ends them. Reply and incomplete records have nobody waiting and are
// dropped here, each queue before the table that holds the same records.
CStsInetSocketManager::~CStsInetSocketManager() {
    StsTimerCancel(this);
    ASSERTMSG(!m_transTimeout.Top(), "!m_transTimeout.Root()");
    ASSERTMSG(!m_transCancel.Top(), "!m_transCancel.Root()");
    ASSERTMSG(!m_unsentMsgs.Head(), "!m_unsentMsgs.Head()");
    m_replyToTimeout.Clear();
    m_replyTo.Destroy();
    m_incompleteTimeout.Clear();
    m_incompletes.Destroy();
}

CStsSocket* CStsInetSocketManager::CreateSocket(const StsAddress& address, IVeltaSocket* accepted,
                                                IStsSocketNotify** notify) {
    // Works on a copy of the template, so the peer of one connection does not show up in the next.
    StsInetConnInfo info = m_connInfo;
    info.peer = StsAddressFromNet(address.address);
    info.remoteAddr = address.address;
    info.firstMsg = nullptr;
    auto* socket = new CStsInetSocket(this, address, accepted, info);
    // An accepted connection's first message comes parsed from the listener.
    CInetMsg* msg = accepted ? nullptr : InetMsgCreate(m_msgInlineBytes, STS_INET_RECEIVE_CHUNK_BYTES);
    // The application's object is made from the finished socket and before the notify object,
    // which needs both.
    IStsInetSocketNotify* app = m_inetFactory->Create(socket);
    *notify = new CStsInetSocketNotify(socket, msg, app, OptionFlags());
    return socket;
}

// The type byte setting comes from the manager's options here and in StopListening, so the two
// calls agree and a registration can be found again.
void CStsInetSocketManager::Listen(uint32_t connType, uint32_t buildId, uint32_t program, const char16_t* name) {
    StsInetListenRegister(this, connType, buildId, program, name,
                          (OptionFlags() & STS_MGR_FLAG_CONN_TYPE_BYTE) != 0);
}

void CStsInetSocketManager::StopListening(uint32_t connType, uint32_t buildId, uint32_t program,
                                          const char16_t* name) {
    StsInetListenUnregister(this, connType, buildId, program, name,
                            (OptionFlags() & STS_MGR_FLAG_CONN_TYPE_BYTE) != 0);
}

// The base class goes first and without the lock. Then, under the lock, queued messages are
// dropped, open transactions completed, and the waiting records expired whatever their deadline.
void CStsInetSocketManager::StartCleanup() {
    CTelemetryZone zone("CStsInetSocketManager::StartCleanup");
    CStsSocketManager::StartCleanup();
    CCritSectScope lock(GetLock());
    DropQueue();
    // Dropping the queue has to bring the byte count back to zero as well. Anything left would
    // mean that adding and removing messages count differently.
    ASSERT(!m_unsentMsgBytes);
    CompleteAllNow();
    ExpireReplyTo(true);
    ExpireIncompletes(true);
}

// The manager is not ready to go while a transaction is left in either queue, which is what the
// destructor asserts. The lock is released before the shutdown time check.
bool CStsInetSocketManager::QueryDestroy() {
    bool result = CStsSocketManager::QueryDestroy();
    {
        CCritSectScope lock(GetLock());
        result = result && !m_transCancel.Top() && !m_transTimeout.Top();
    }
    CTelemetryZone zone("CStsInetSocketManager::QueryDestroy::result");
    if (!result)
        StsMainCheckShutdownTimeout();
    return result;
}

void CStsInetSocketManager::Destroy() {
    StsTimerCancel(this);
    CStsSocketManager::Destroy();
}

// Arms the timer again from the top entry of each queue, since the deadlines already queued do not
// arm it by themselves. The debug flag skips reply and incomplete records along with the
// transactions.
void CStsInetSocketManager::ConfigureTimeouts(uint32_t flags) {
    CTelemetryZone zone("CStsInetSocketManager::ConfigureTimeouts");
    CStsSocketManager::ConfigureTimeouts(flags);
    if (flags & STS_DEBUG_DISABLE_TRANS_TIMEOUT)
        return;
    CCritSectScope lock(GetLock());
    if (CStsInetTransaction* txn = m_transTimeout.Top())
        ArmTimer(StsTimeLeft(txn->GetPriority()));
    if (StsInetTransReplyTo* record = m_replyToTimeout.Top())
        ArmTimer(StsTimeLeft(record->GetPriority()));
    if (StsInetMsgIncomplete* record = m_incompleteTimeout.Top())
        ArmTimer(StsTimeLeft(record->GetPriority()));
}

// Zero asserts and leaves the old limit in place.
void CStsInetSocketManager::SetMaxUnsentBytes(uint32_t maxBytes) {
    ASSERTMSG(maxBytes > 0, "maxBytes > 0");
    if (!maxBytes)
        return;
    CCritSectScope lock(GetLock());
    m_maxUnsentBytes = maxBytes;
}

// A manager that queues transactions first drops what is unsent and completes what is open. The
// inner scope frees the lock before the base class disconnects the sockets.
void CStsInetSocketManager::Disconnect() {
    CTelemetryZone zone("CStsInetSocketManager::Disconnect");
    if (OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS) {
        CCritSectScope lock(GetLock());
        DropQueue();
        CompleteAllNow();
    }
    CStsSocketManager::Disconnect();
}

// The casts rely on CreateSocket, which makes every socket of this manager a CStsInetSocket.
void CStsInetSocketEnumThunk::OnSocket(IStsSocket* socket) {
    m_target->OnSocket(static_cast<CStsInetSocket*>(static_cast<CStsSocket*>(socket)));
}

void CStsInetSocketManager::EnumSockets(IStsInetSocketEnum* enumerator, bool connectedOnly, unsigned max) {
    // The thunk lives on the stack, so it is valid for the length of this call and must not be
    // kept.
    CStsInetSocketEnumThunk thunk(enumerator);
    CStsSocketManager::EnumSockets(&thunk, connectedOnly, max);
}

// Header and body are measured apart, and passing either hard limit logs the message and sends it
// to nobody. A header of 30000 bytes is above 29490 but not above 32767, so it is logged and still
// sent.
void CStsInetSocketManager::SendToSockets(CInetMsgOut* msg) {
    const unsigned head = msg->HeaderBytes();
    const unsigned body = msg->Bytes() - head;
    if (head > STS_INET_BROADCAST_HEAD || body > STS_INET_BROADCAST_BODY) {
        StsInetLogLarge(GetName(), true, msg);
        return;
    }
    if (head > STS_INET_BROADCAST_WARN_HEAD || body > STS_INET_BROADCAST_WARN_BODY)
        StsInetLogLarge(GetName(), false, msg);
    CCritSectScope lock(GetLock());
    // The lock is held for the whole walk so that the list of connected sockets cannot change
    // under it. A suspended socket is passed over and does not get this message.
    for (CStsSocket* socket = FirstConnected(); socket; socket = socket->m_connectedLink.Next()) {
        if (!socket->IsSuspended())
            SendWhole(static_cast<CStsInetSocket*>(socket), msg);
    }
}
