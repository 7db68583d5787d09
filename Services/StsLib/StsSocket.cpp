/*
 * Runs a reference-counted connection that either keeps reconnecting to a target or, once
 * accepted, ends when it falls idle. The timer starts an outgoing attempt through OnStart, which
 * must lead to Continue; the socket library then answers with OnSocketConnect or
 * OnSocketConnectFailed, and a lost or failed connection goes through ScheduleReconnect back to
 * the timer. Once m_closing is set, the timer leads to RunRelease and OnRelease instead. The
 * manager's lock guards this state and is dropped before the notify object is called.
 */
#include "Services/StsLib/StsSocket.h"

#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"

// ---------------------------------------------------------------------------
// IStsSocketNotify

IStsSocketNotify::IStsSocketNotify(IStsSocket* socket) : m_socket(socket) {
    // The notify object owns one reference for as long as it lives, so the socket cannot be
    // deleted under it.
    m_socket->AddRef();
}

IStsSocketNotify::~IStsSocketNotify() {
    // May drop the last reference and delete the socket, whose destructor asserts that m_notify is
    // already cleared.
    m_socket->Release();
}

// ---------------------------------------------------------------------------
// Lists and the table by address

unsigned CStsSocketTable::BucketOf(const StsAddress& address) {
    uint32_t hash = AddressHash(address.address);
    for (const uint32_t field : {address.productType, address.appIndex, address.deployment,
                                 address.epoch})
        hash = hash * 31 + field;
    return hash % BUCKETS;
}

void CStsSocketTable::Add(CStsSocket* socket) {
    // The bucket is computed from m_target, so the target must stay unchanged while the socket is
    // linked, or FindActive would search the wrong bucket.
    m_all.InsertTail(&socket->m_allLink);
    m_buckets[BucketOf(socket->m_target)].InsertTail(&socket->m_addressLink);
}

void CStsSocketTable::Remove(CStsSocket* socket) {
    socket->m_allLink.link.Unlink();
    socket->m_addressLink.link.Unlink();
}

CStsSocket* CStsSocketTable::Next(const CStsSocket* socket) {
    return socket->m_allLink.Next();
}

CStsSocket* CStsSocketTable::FindActive(const StsAddress& address,
                                        const CStsSocket* except) const {
    const CStsSocketList& bucket = m_buckets[BucketOf(address)];
    for (CStsSocket* socket = bucket.HeadSocket(); socket;
         socket = socket->m_addressLink.Next()) {
        // A bucket can hold several targets, so the full address is compared too. The pointer is
        // returned without a new reference.
        if (socket != except && !socket->m_closing && !socket->m_suspended &&
            StsAddressEqual(socket->m_target, address))
            return socket;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// CStsSocket

CStsSocket::CStsSocket(CStsSocketManager* manager, const StsAddress& target,
                       IVeltaSocket* accepted)
    : m_manager(manager),
      m_target(target),
      m_lastActivityMs(StsTimeNow() & ~1u),
      m_accepted(accepted != nullptr),
      m_conn(accepted) {
    m_connectedLink.socket = this;
    m_allLink.socket = this;
    m_addressLink.socket = this;
    if (accepted) {
        accepted->AddRef();
        m_connectedMs = StsTimeNow();
        m_connectedFileTime = TimeGetFileTime();
    }
}

CStsSocket::~CStsSocket() {
    ASSERTMSG(!m_conn, "!m_conn");
    ASSERTMSG(!m_notify, "!m_notify");
    ASSERTMSG(!m_connectId, "!m_connectId");
    ASSERTMSG(!m_connectedLink.IsLinked(), "!m_connectedLink.IsLinked()");
}

void CStsSocket::SetNotify(IStsSocketNotify* notify) {
    m_notify = notify;
}

void CStsSocket::AddRef() {
    m_refCount.fetch_add(1);
}

// Raises the count only while it is above zero, since zero means Release is already deleting the
// socket. A failed exchange reloads count, so the loop ends either with a reference gained or at
// zero.
bool CStsSocket::TryAddRef() {
    uint32_t count = m_refCount.load();
    while (count && !m_refCount.compare_exchange_weak(count, count + 1)) {
    }
    return count != 0;
}

void CStsSocket::Release() {
    uint32_t count = m_refCount.load();
    // A surplus release must not wrap the count to 4294967295, so zero is checked on each try
    // instead of subtracting blindly.
    do {
        ASSERTMSG(count, "m_refCount.count");
        if (!count)
            return;
    } while (!m_refCount.compare_exchange_weak(count, count - 1));
    // count still holds the value before the subtraction, so 1 means the last reference is gone.
    if (count != 1)
        return;
    m_manager->ForgetSocket(this);
    delete this;
}

uint32_t CStsSocket::GetRefCount() const {
    return m_refCount.load();
}

const StsPortSideSettings& CStsSocket::SideSettings() const {
    return m_accepted ? m_portSettings.accepted : m_portSettings.outgoing;
}

void CStsSocket::ApplyPortSettings(const StsPortSettings& settings) {
    CCritSectScope hold(m_manager->m_lock);
    const uint32_t oldNagle = SideSettings().nagle;
    m_portSettings = settings;
    if (m_conn && SideSettings().nagle != oldNagle)
        m_conn->SetNagle(SideSettings().nagle != 0);
}

// Needs the manager's lock. The id and the connection stay set here; the callbacks that follow
// clear them and decide on a reconnect.
void CStsSocket::Shut(bool hard) {
    if (m_connectId)
        SocketCancelConnect(m_connectId);
    if (!m_conn)
        return;
    if (hard)
        m_conn->Disconnect();
    else
        m_conn->Close();
}

// Leaves m_closing alone, so an outgoing socket may connect again afterwards; Disconnect sets it
// and thereby rules that out.
void CStsSocket::Close() {
    CCritSectScope hold(m_manager->m_lock);
    Shut(false);
}

void CStsSocket::CloseNow() {
    CCritSectScope hold(m_manager->m_lock);
    Shut(true);
}

void CStsSocket::Disconnect() {
    CCritSectScope hold(m_manager->m_lock);
    if (m_closing)
        return;
    m_closing = true;
    Shut(false);
    // With neither a connection nor an attempt under way no callback will come, so the timer is
    // started at once to reach RunRelease.
    if (!m_conn && !m_connectId)
        StsTimerSet(this, 0, false);
}

void CStsSocket::Deactivate() {
    CCritSectScope hold(m_manager->m_lock);
    m_suspended = true;
    m_connectedLink.link.Unlink();
    if (!m_closing)
        m_manager->QueryReconnect(this, false);
}

bool CStsSocket::Duplicate(uint32_t processId, TFArray<uint8_t>* info) {
    CCritSectScope hold(m_manager->m_lock);
    if (m_conn)
        return m_conn->Duplicate(info, processId);
    info->SetCount(0);
    return false;
}

void CStsSocket::SetFilter(IVeltaSocketFilter* filter) {
    CCritSectScope hold(m_manager->m_lock);
    if (m_conn)
        m_conn->SetFilter(filter);
}

bool CStsSocket::SendBuffers(unsigned count, const SocketBuffer* buffers) {
    CCritSectScope hold(m_manager->m_lock);
    ASSERTMSG(!m_suspended, "!m_suspended");
    return m_conn && m_conn->SendBuffers(count, buffers);
}

bool CStsSocket::Send(const void* data, uint32_t bytes) {
    const SocketBuffer buffer = {bytes, data};
    return SendBuffers(1, &buffer);
}

void CStsSocket::Continue(uint32_t bytes, const void* data) {
    CCritSectScope hold(m_manager->m_lock);
    ASSERTMSG(m_needContinue, "m_needContinue");
    if (!m_needContinue)
        return;
    // Cleared first, so one OnStart leads to at most one connection attempt.
    m_needContinue = false;
    m_portSettings = StsPortLookup(AddressGetPort(m_target.address));
    NetAddress local;
    const NetAddress* bind = nullptr;
    const uint32_t kind = AddressGetType(m_target.address);
    if (StsAppWithConfigFiles() && kind != ADDRESS_TYPE_LOOPBACK &&
        kind != ADDRESS_TYPE_LINK_LOCAL) {
        // The library's address, with a port of the system's choice.
        local = StsAppAddress(0);
        AddressSetPort(&local, 0);
        bind = &local;
    }
    const StsPortSideSettings& side = m_portSettings.outgoing;
    // The lock is still held while m_connectId is filled in, so a callback on another thread
    // cannot clear it too early.
    VeltaSocketConnect(&m_connectId, this, bytes, data, m_target.address, bind, side.sendBuffer,
                       side.receiveBuffer);
}

const NetAddress& CStsSocket::GetAddress() const {
    return m_target.address;
}

const StsAddress& CStsSocket::GetStsAddress() const {
    return m_target;
}

void CStsSocket::GetInfo(StsSocketInfo* info) {
    *info = {};
    CCritSectScope hold(m_manager->m_lock);
    StrCopy(info->managerName, m_manager->m_name, STS_MGR_NAME_CHARS);
    info->listening = m_manager->QueryListening();
    // The order decides: a closing socket with a live connection reads as closing, and one with an
    // attempt in flight reads as not connected.
    if (m_closing)
        info->state = STS_SOCKET_CLOSING;
    else if (m_suspended)
        info->state = STS_SOCKET_SUSPENDED;
    else if (m_needContinue)
        info->state = STS_SOCKET_CONTINUE;
    else if (m_conn)
        info->state = STS_SOCKET_CONNECTED;
    else
        info->state = STS_SOCKET_NOT_CONNECTED;
    info->lastActivityMs = m_lastActivityMs;
    info->connectedFileTime = m_connectedFileTime;
}

// ---- Connection callbacks ----

bool CStsSocket::OnSocketConnect(IVeltaSocket* socket, const VeltaConnectRecord&) {
    m_manager->m_lock.Enter();
    ASSERTMSG(!m_conn, "!m_conn");
    if (m_conn) {
        m_manager->m_lock.Leave();
        return false;
    }
    m_conn = socket;
    m_conn->AddRef();
    m_connectId = 0;
    m_connectedMs = StsTimeNow();
    m_connectedFileTime = TimeGetFileTime();
    // The lowest bit of m_lastActivityMs records whether data has arrived; a new connection starts
    // without it.
    m_lastActivityMs &= ~1u;
    m_manager->m_socketsConnected.InsertTail(&m_connectedLink);
    StsTimerSet(this, m_manager->m_pingIntervalMs, false);
    if (!m_portSettings.outgoing.nagle)
        m_conn->SetNagle(false);
    // A Disconnect during the attempt makes this false, yet OnConnect is still called.
    const bool accept = !m_closing && !m_deactivated;
    if (m_deactivated && !m_closing)
        LogMsg(LOG_SEVERITY_ERROR, "StsSocket: reconnecting deactivated socket");
    // Copied under the lock, because RunRelease may clear m_notify once the lock is free.
    IStsSocketNotify* notify = m_notify;
    m_manager->m_lock.Leave();
    if (notify)
        notify->OnConnect();
    return accept;
}

void CStsSocket::OnSocketConnectFailed(const VeltaConnectRecord&) {
    m_manager->m_lock.Enter();
    IStsSocketNotify* notify = m_notify;
    m_manager->m_lock.Leave();
    if (notify)
        notify->OnConnectFailed();
    CCritSectScope hold(m_manager->m_lock);
    // Cleared only after the callback: a Disconnect from inside it still sees the attempt and
    // leaves the timer to ScheduleReconnect.
    m_connectId = 0;
    ScheduleReconnect(false);
}

bool CStsSocket::OnSocketAccept(IVeltaSocket*, VeltaAcceptRecord*) {
    // Connections reach a socket through its manager's accept path only.
    return false;
}

void CStsSocket::OnSocketDisconnect(IVeltaSocket*) {
    m_manager->m_lock.Enter();
    m_connectedLink.link.Unlink();
    IStsSocketNotify* notify = m_notify;
    m_manager->m_lock.Leave();
    if (notify)
        notify->OnDisconnect();
    IVeltaSocket* connection;
    {
        CCritSectScope hold(m_manager->m_lock);
        m_suspended = false;
        connection = m_conn;
        m_conn = nullptr;
        // The unsigned difference survives a clock wrap: from 0xFFFFFFF0 to 0x10 are 32 ms. After
        // a long connection the start time is reset, so the next attempt is not delayed.
        const bool lasted = static_cast<int32_t>(StsTimeNow() - m_connectedMs) >
                            static_cast<int32_t>(STS_LONG_CONNECTION_MS);
        if (lasted)
            m_connectStartMs = 0;
        ScheduleReconnect(lasted && (m_lastActivityMs & 1));
    }
    if (connection)
        connection->Release();
}

bool CStsSocket::OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data,
                              uint32_t* consumed) {
    m_manager->m_lock.Enter();
    // Setting the lowest bit marks received data and moves the time by at most 1 ms, so 1000
    // becomes 1001.
    m_lastActivityMs = StsTimeNow() | 1;
    IStsSocketNotify* notify = m_notify;
    m_manager->m_lock.Leave();
    if (!notify) {
        *consumed = bytes;
        return false;
    }
    return notify->OnData(bytes, data, consumed);
}

// Must be called with the lock held and neither a connection nor an attempt left. When no
// reconnect is to follow, m_closing is set so that the timer ends the socket.
void CStsSocket::ScheduleReconnect(bool longConnection) {
    ASSERTMSG(!m_conn, "!m_conn");
    ASSERTMSG(!m_connectId, "!m_connectId");
    if (m_deactivated || m_closing || m_manager->QueryListening() ||
        !m_manager->QueryReconnect(this, longConnection)) {
        m_closing = true;
        StsTimerSet(this, 0, false);
        return;
    }
    int32_t delayMs = 0;
    // The delay counts from the start of the last attempt, not from its end. If it were 5000 ms, a
    // start 2000 ms ago would leave 3000 and one 7000 ms ago would leave 0.
    if (m_connectStartMs) {
        const int32_t sinceStart = static_cast<int32_t>(StsTimeNow() - m_connectStartMs);
        delayMs = static_cast<int32_t>(STS_RECONNECT_DELAY_MS) - sinceStart;
        if (delayMs < 0)
            delayMs = 0;
    }
    StsTimerSet(this, delayMs, false);
}

// ---- The timer ----

int32_t CStsSocket::OnStsTimer() {
    // The Run method chosen below releases this lock itself; a new path has to do so too.
    m_manager->m_lock.Enter();
    if (m_closing)
        return RunRelease();
    if (m_manager->QueryListening())
        return RunListening();
    return RunOutgoing();
}

int32_t CStsSocket::RunOutgoing() {
    CCritSect& lock = m_manager->m_lock;
    IStsSocketNotify* notify = m_notify;
    if (m_conn) {
        const int32_t pingMs = m_manager->m_pingIntervalMs;
        const bool ping = !m_suspended && pingMs != STS_TIMER_NONE && notify;
        lock.Leave();
        if (!ping)
            return STS_TIMER_NONE;
        notify->SendPing();
        return pingMs;
    }
    ASSERTMSG(!m_connectId, "!m_connectId");
    if (m_connectId || !notify) {
        lock.Leave();
        return STS_TIMER_NONE;
    }
    // Zero stands for no earlier start, so the lowest bit is set to keep a clock reading of 0
    // apart.
    m_connectStartMs = StsTimeNow() | 1;
    // Set before OnStart because Continue refuses to run without it; the notify object must call
    // Continue before OnStart returns.
    m_needContinue = true;
    lock.Leave();
    notify->OnStart();
    lock.Enter();
    const bool continued = !m_needContinue;
    lock.Leave();
    ASSERTMSG(continued, "!m_needContinue");
    return STS_TIMER_NONE;
}

int32_t CStsSocket::RunListening() {
    const int32_t idleMs = static_cast<int32_t>(m_manager->m_idleTimeoutMs);
    const int32_t idleFor = static_cast<int32_t>(StsTimeNow() - (m_lastActivityMs & ~1u));
    // With a timeout of 60000 ms and 45000 ms idle, the next check comes in 15000 ms.
    int32_t next = idleMs - idleFor;
    if (next <= 0 && (m_manager->m_debugFlags & STS_DEBUG_DISABLE_IDLE_DISCONNECT)) {
        next = idleMs;
    } else if (next <= 0) {
        m_closing = true;
        Shut(false);
        next = STS_TIMER_NONE;
    }
    m_manager->m_lock.Leave();
    return next;
}

int32_t CStsSocket::RunRelease() {
    IStsSocketNotify* notify = nullptr;
    // While a connection or attempt remains nothing is released; its callback sets the timer
    // again. Clearing m_notify makes OnRelease run only once.
    if (!m_conn && !m_connectId) {
        notify = m_notify;
        m_notify = nullptr;
    }
    m_manager->m_lock.Leave();
    // This may end the socket: nothing of it is touched afterwards.
    if (notify)
        notify->OnRelease();
    return STS_TIMER_NONE;
}
