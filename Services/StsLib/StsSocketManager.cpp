#include "Services/StsLib/StsSocket.h"

#include "Services/Crypt/Crypt.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"

namespace {

// The library-wide list of socket managers.
struct StsSocketManagerList {
    CCritSect lock;
    TFArray<CStsSocketManager*> managers;
};

StsSocketManagerList& StsSocketManagers() {
    static TImmortal<StsSocketManagerList> s_list;
    return s_list.Get();
}

void StsSocketManagerJoin(CStsSocketManager* manager) {
    StsSocketManagerList& list = StsSocketManagers();
    CCritSectScope hold(list.lock);
    list.managers.Add(manager);
}

void StsSocketManagerLeave(CStsSocketManager* manager) {
    StsSocketManagerList& list = StsSocketManagers();
    CCritSectScope hold(list.lock);
    for (unsigned i = 0; i < list.managers.Count(); ++i) {
        if (list.managers[i] == manager) {
            list.managers.Delete(i);
            return;
        }
    }
}

// Index at which address belongs in the sorted addresses; *found tells
// whether it is there already.
unsigned StsSocketAddressPosition(const TFArray<StsAddress>& addresses, const StsAddress& address,
                                  bool* found) {
    unsigned low = 0;
    unsigned high = addresses.Count();
    while (low < high) {
        const unsigned mid = low + (high - low) / 2;
        if (StsAddressCompare(addresses[mid], address) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    *found = low < addresses.Count() && StsAddressEqual(addresses[low], address);
    return low;
}

// An address monitor's results, connected by a socket manager.
class CStsSocketMonitorAddresses final : public IStsAddressNotify {
public:
    CStsSocketMonitorAddresses(CStsSocketManager* manager, uint32_t flags)
        : m_manager(manager), m_flags(flags) {}

    void OnNoAddresses() override {}
    void OnAddresses(const StsAddress* addresses, unsigned count) override {
        // A result that arrives while the manager stops is of no use.
        if (m_manager->QueryRunning())
            m_manager->ConnectStsAddresses(count, addresses, m_flags);
    }
    void OnMonitorClosed() override { delete this; }

private:
    CStsSocketManager* m_manager;
    uint32_t m_flags;
};

}  // namespace

// ---------------------------------------------------------------------------
// Settings

void CStsSocketManagerConfig::OnConfigChanged(const CConfig* config) {
    static constexpr const char16_t* KEYS[] = {u"DisableTransTimeout", u"DisableIdleDisconnect",
                                               u"DisableTransTimeoutLogging"};
    uint32_t flags = 0;
    for (unsigned bit = 0; bit < 3; ++bit) {
        if (StsConfigLookupNumber(config, m_manager->GetName(), KEYS[bit], 0, 0))
            flags |= 1u << bit;
    }
    m_manager->ConfigureTimeouts(flags);
    m_manager->RelistenForOwnProgram();
}

// ---------------------------------------------------------------------------
// Creation and settings

CStsSocketManager::CStsSocketManager(const char16_t* name, IStsSocketFactory* factory,
                                     uint32_t options)
    : m_factory(factory), m_options(options) {
    StrCopy(m_name, name ? name : u"", STS_MGR_NAME_CHARS);
    StsSocketManagerJoin(this);
    if (StsAppWithConfigFiles())
        m_configMonitor = StsAppWithConfigFiles(u"StServer.ini", &m_configNotify);
}

CStsSocketManager::~CStsSocketManager() {
    StsSocketManagerLeave(this);
}

void CStsSocketManager::ConfigureTimeouts(uint32_t flags) {
    CCritSectScope hold(m_lock);
    m_debugFlags = flags;
}

void CStsSocketManager::SetIdleTimeout(uint32_t ms) {
    ASSERTMSG(ms > 10 * 1000, "timeoutMs > 10 * 1000");
    if (ms <= 10 * 1000)
        return;
    CCritSectScope hold(m_lock);
    m_idleTimeoutMs = ms;
}

void CStsSocketManager::SetPingInterval(int32_t ms) {
    ASSERTMSG(ms == STS_TIMER_NONE || ms > 10 * 1000, "intervalMs > 10 * 1000");
    if (ms != STS_TIMER_NONE && ms <= 10 * 1000)
        return;
    CCritSectScope hold(m_lock);
    m_pingIntervalMs = ms;
}

CStsSocket* CStsSocketManager::CreateSocket(const StsAddress& address, IVeltaSocket* accepted,
                                            IStsSocketNotify** notify) {
    auto* socket = new CStsSocket(this, address, accepted);
    ASSERTMSG(m_factory, "m_factory");
    *notify = m_factory ? m_factory->Create(socket) : nullptr;
    return socket;
}

// ---------------------------------------------------------------------------
// Outgoing sockets

void CStsSocketManager::ConnectStsAddresses(unsigned count, const StsAddress* addresses,
                                            uint32_t flags) {
    ASSERTMSG(!QueryListening(), "!QueryListening()");
    if (QueryListening())
        return;
    CCritSectScope hold(m_lock);
    StoreAddresses(count, addresses);
    const unsigned used =
        (m_options & STS_MGR_FLAG_FAILOVER) && m_addresses.Count() ? 1 : m_addresses.Count();
    Reconcile(used, m_addresses.Ptr(), flags);
}

void CStsSocketManager::ConnectAddresses(unsigned count, const NetAddress* addresses,
                                         uint32_t flags) {
    TFArray<StsAddress> stsAddresses;
    stsAddresses.SetCount(count);
    for (unsigned i = 0; i < count; ++i)
        stsAddresses[i] = StsAddressFromNet(addresses[i]);
    ConnectStsAddresses(count, stsAddresses.Ptr(), flags);
}

void CStsSocketManager::StoreAddresses(unsigned count, const StsAddress* addresses) {
    m_addresses.SetCount(0);
    for (unsigned i = 0; i < count; ++i) {
        bool found;
        const unsigned index = StsSocketAddressPosition(m_addresses, addresses[i], &found);
        if (!found)
            m_addresses.Insert(index, addresses[i]);
    }
    const uint32_t seed = static_cast<uint32_t>(TimeGetFileTime()) ^ StsTimeNow();
    ArrayShuffle(seed, m_addresses.Count(), sizeof(StsAddress), m_addresses.Ptr());
}

void CStsSocketManager::Reconcile(unsigned count, const StsAddress* addresses, uint32_t flags) {
    ASSERTMSG(m_state != STS_MGR_STATE_STOPPED, "m_state != STS_MGR_STATE_STOPPED");
    if (m_state == STS_MGR_STATE_STOPPED)
        return;
    for (CStsSocket* socket = m_connsByAddress.Head(); socket;
         socket = CStsSocketTable::Next(socket))
        socket->m_deactivated = true;
    for (unsigned i = 0; i < count; ++i) {
        if (CStsSocket* socket = m_connsByAddress.FindActive(addresses[i], nullptr))
            socket->m_deactivated = false;
        else
            AddOutgoing(addresses[i]);
    }
    if (flags & STS_CONNECT_KEEP_OTHERS)
        return;
    for (CStsSocket* socket = m_connsByAddress.Head(); socket;) {
        CStsSocket* next = CStsSocketTable::Next(socket);
        if (socket->m_deactivated)
            socket->Disconnect();
        socket = next;
    }
}

void CStsSocketManager::AddOutgoing(const StsAddress& address) {
    IStsSocketNotify* notify = nullptr;
    CStsSocket* socket = CreateSocket(address, nullptr, &notify);
    if (!notify) {
        socket->Release();
        return;
    }
    socket->SetNotify(notify);
    m_connsByAddress.Add(socket);
    StsTimerSet(socket, 0, false);
    // The notify holds the socket from here on.
    socket->Release();
}

bool CStsSocketManager::QueryReconnect(CStsSocket* socket, bool longConnection) {
    if (!(m_options & STS_MGR_FLAG_FAILOVER) || longConnection)
        return true;
    CCritSectScope hold(m_lock);
    const unsigned count = m_addresses.Count();
    if (count <= 1 && !socket->m_suspended)
        return true;
    for (unsigned i = 0; i < count; ++i) {
        if (StsAddressEqual(m_addresses[i], socket->m_target)) {
            const StsAddress next = m_addresses[(i + 1) % count];
            Reconcile(1, &next, STS_CONNECT_KEEP_OTHERS);
            return false;
        }
    }
    LogMsg(LOG_SEVERITY_ERROR, "StsSocket: QueryReconnect, no matching socket");
    return true;
}

// ---------------------------------------------------------------------------
// Listening

void CStsSocketManager::StartListening(IStsAcceptMethod* acceptMethod, uint32_t connType,
                                       uint32_t buildId, uint32_t program,
                                       const char16_t* name) {
    ASSERTMSG(StsAppWithListeners(), "StsAppWithListeners()");
    ASSERTMSG(acceptMethod, "acceptMethod");
    ASSERTMSG(QueryRunning(), "QueryRunning()");
    if (!StsAppWithListeners() || !acceptMethod || !QueryRunning())
        return;
    if (QueryListening())
        StopListening(m_listenConnType, m_listenBuildId, m_listenedProgram, m_listenName);
    m_acceptMethod = acceptMethod;
    m_listenConnType = connType;
    m_listenBuildId = buildId;
    m_listenProgram = program;
    m_listenedProgram = program == STS_PROGRAM_OWN ? StsAppProgramId() : program;
    StrCopy(m_listenName, name ? name : u"", STS_MGR_NAME_CHARS);
    Listen(connType, buildId, m_listenedProgram, m_listenName);
}

void CStsSocketManager::RelistenForOwnProgram() {
    if (QueryRunning() && QueryListening() && m_listenProgram == STS_PROGRAM_OWN) {
        StartListening(m_acceptMethod, m_listenConnType, m_listenBuildId, m_listenProgram,
                       m_listenName);
    }
}

void CStsSocketManager::Listen(uint32_t connType, uint32_t buildId, uint32_t program,
                               const char16_t* name) {
    VeltaListenerRegister(VELTA_HEADER_KIND_LONG, connType, this, buildId, program, name);
}

void CStsSocketManager::StopListening(uint32_t connType, uint32_t buildId, uint32_t program,
                                      const char16_t* name) {
    VeltaListenerUnregister(VELTA_HEADER_KIND_LONG, connType, this, buildId, program, name);
}

bool CStsSocketManager::OnSocketAccept(IVeltaSocket* connection, VeltaAcceptRecord* record) {
    IStsAcceptMethod* method = m_acceptMethod;
    if (!method || !QueryRunning() || !method->OnAccept(*record))
        return false;
    IStsSocketNotify* notify = nullptr;
    CStsSocket* socket = CreateSocket(StsAddressFromNet(record->peer), connection, &notify);
    // The connection takes the accepted side of its local port.
    socket->m_portSettings = StsPortLookup(AddressGetPort(record->local));
    if (!socket->m_portSettings.accepted.nagle)
        connection->SetNagle(false);
    socket->SetNotify(notify);
    connection->SetNotify(socket);
    const bool accepted = notify && notify->OnAccept(record);
    {
        CCritSectScope hold(m_lock);
        m_connsByAddress.Add(socket);
        if (accepted) {
            m_socketsConnected.InsertTail(&socket->m_connectedLink);
            StsTimerSet(socket, static_cast<int32_t>(m_idleTimeoutMs), false);
        } else {
            // A refused connection is the socket layer's again.
            socket->m_conn->Release();
            socket->m_conn = nullptr;
            socket->m_closing = true;
            StsTimerSet(socket, 0, false);
        }
    }
    socket->Release();
    return accepted;
}

void CStsSocketManager::OnListenerRemoved() {
    uint32_t stopping = STS_MGR_STATE_STOPPING;
    m_state.compare_exchange_strong(stopping, STS_MGR_STATE_STOPPED);
}

bool CStsSocketManager::AcceptPeerAddress(CStsSocket* socket, const StsAddress& address) {
    CCritSectScope hold(m_lock);
    const StsAddress& own = socket->m_target;
    const uint32_t ownFields[] = {own.productType, own.appIndex, own.deployment, own.epoch};
    const uint32_t fields[] = {address.productType, address.appIndex, address.deployment,
                               address.epoch};
    bool matches = AddressMatch(own.address, address.address);
    for (unsigned i = 0; i < 4; ++i)
        matches = matches && (!ownFields[i] || ownFields[i] == fields[i]);
    if (matches && !m_connsByAddress.FindActive(address, socket))
        return true;
    socket->Disconnect();
    return false;
}

// ---------------------------------------------------------------------------
// Sending and visiting

bool CStsSocketManager::SendFirst(unsigned count, const SocketBuffer* buffers) {
    CCritSectScope hold(m_lock);
    CStsSocket* socket = m_socketsConnected.HeadSocket();
    return socket && socket->SendBuffers(count, buffers);
}

bool CStsSocketManager::SendFirstOne(const void* data, uint32_t bytes) {
    const SocketBuffer buffer = {bytes, data};
    return SendFirst(1, &buffer);
}

void CStsSocketManager::SendAll(unsigned count, const SocketBuffer* buffers) {
    CCritSectScope hold(m_lock);
    for (CStsSocket* socket = m_socketsConnected.HeadSocket(); socket;
         socket = socket->m_connectedLink.Next())
        socket->SendBuffers(count, buffers);
}

void CStsSocketManager::SendAllOne(const void* data, uint32_t bytes) {
    const SocketBuffer buffer = {bytes, data};
    SendAll(1, &buffer);
}

unsigned CStsSocketManager::ConnectedCount() const {
    unsigned count = 0;
    for (CStsSocket* socket = m_socketsConnected.HeadSocket(); socket;
         socket = socket->m_connectedLink.Next())
        ++count;
    return count;
}

void CStsSocketManager::EnumSockets(IStsSocketEnum* enumerator, bool connectedOnly,
                                    unsigned max) {
    TFArray<CStsSocket*> sockets;
    {
        CCritSectScope hold(m_lock);
        const bool connected = connectedOnly || QueryListening();
        CStsSocket* socket = connected ? m_socketsConnected.HeadSocket() : m_connsByAddress.Head();
        for (; socket && (!max || sockets.Count() < max);
             socket = connected ? socket->m_connectedLink.Next()
                                : CStsSocketTable::Next(socket)) {
            if (socket->TryAddRef())
                sockets.Add(socket);
        }
    }
    for (CStsSocket* socket : sockets) {
        enumerator->OnSocket(socket);
        socket->Release();
    }
}

void CStsSocketManager::Disconnect() {
    CCritSectScope hold(m_lock);
    for (CStsSocket* socket = m_socketsConnected.HeadSocket(); socket;) {
        CStsSocket* next = socket->m_connectedLink.Next();
        socket->Disconnect();
        socket = next;
    }
}

// ---------------------------------------------------------------------------
// Stopping

void CStsSocketManager::StartCleanup() {
    if (QueryListening()) {
        m_state = STS_MGR_STATE_STOPPING;
        StopListening(m_listenConnType, m_listenBuildId, m_listenedProgram, m_listenName);
        Disconnect();
        return;
    }
    CCritSectScope hold(m_lock);
    m_state = STS_MGR_STATE_STOPPED;
    for (CStsSocket* socket = m_connsByAddress.Head(); socket;) {
        CStsSocket* next = CStsSocketTable::Next(socket);
        socket->m_deactivated = true;
        socket->Disconnect();
        socket = next;
    }
}

bool CStsSocketManager::QueryDestroy() {
    ASSERTMSG(!QueryRunning(), "!QueryRunning()");
    m_lock.Enter();
    if (m_state == STS_MGR_STATE_STOPPED) {
        CStsSocket* socket = m_connsByAddress.Head();
        if (!socket) {
            ASSERTMSG(!m_socketsConnected.Head(), "!m_socketsConnected.Head()");
            m_lock.Leave();
            return true;
        }
        if (socket->m_conn) {
            m_lock.Leave();
            return false;
        }
        // A closing socket is on its way out; any other one waits for its
        // transactions.
        ASSERTMSG(socket->m_closing || (socket->m_deactivated && socket->HasTransactions()),
                  "sock->m_deactivated && sock->HasTransactions()");
    }
    m_lock.Leave();
    StsMainCheckShutdownTimeout();
    return false;
}

void CStsSocketManager::Destroy() {
    ASSERTMSG(!QueryRunning(), "!QueryRunning()");
    ASSERTMSG(m_state == STS_MGR_STATE_STOPPED, "m_state == STS_MGR_STATE_STOPPED");
    ASSERTMSG(!m_connsByAddress.Head(), "!m_connsByAddress.Head()");
    // Sockets still pointing here keep the manager.
    if (m_state != STS_MGR_STATE_STOPPED || m_connsByAddress.Head())
        return;
    delete m_configMonitor;
    m_configMonitor = nullptr;
    delete this;
}

void CStsSocketManager::ForgetSocket(CStsSocket* socket) {
    StsTimerCancel(socket);
    if (IStsAcceptMethod* method = m_acceptMethod)
        method->OnSocketGone(socket->m_target);
    // Last: once the table is empty the manager may be destroyed.
    CCritSectScope hold(m_lock);
    CStsSocketTable::Remove(socket);
}

// ---------------------------------------------------------------------------

void StsSocketManagerEnumAll(IStsSocketEnum* enumerator) {
    StsSocketManagerList& list = StsSocketManagers();
    CCritSectScope hold(list.lock);
    for (CStsSocketManager* manager : list.managers)
        manager->EnumSockets(enumerator, false, 0);
}

IStsAddressMonitor* StsSocketManagerMonitorAddress(CStsSocketManager* manager, const char* name,
                                                   uint16_t port, const char* name2,
                                                   uint32_t flags) {
    return StsAddressMonitorCreate(new CStsSocketMonitorAddresses(manager, flags), name, port,
                                   name2);
}
