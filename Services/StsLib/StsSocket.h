#pragma once
// Connections of the STS library. A socket manager owns one socket per
// target address: outgoing sockets connect, reconnect after a back-off,
// fail over to the next address and ping while connected; a listening
// manager accepts connections and drops idle ones. The manager carries
// bytes only; a socket's notify gives them meaning.

#include "Services/IoSocket/VeltaSocket.h"
#include "Services/StsLib/StsAddress.h"
#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsTimer.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

class CStsSocket;
class CStsSocketManager;
class IStsSocket;

// Manager options read here (the message layer adds its own).
inline constexpr uint32_t STS_MGR_FLAG_FAILOVER = 0x1;

enum : uint32_t {
    STS_MGR_STATE_RUNNING  = 0,
    STS_MGR_STATE_STOPPING = 1,
    STS_MGR_STATE_STOPPED  = 2,
};

// Debug flags (ConfigureTimeouts).
enum : uint32_t {
    STS_DEBUG_DISABLE_TRANS_TIMEOUT         = 0x1,
    STS_DEBUG_DISABLE_IDLE_DISCONNECT       = 0x2,
    STS_DEBUG_DISABLE_TRANS_TIMEOUT_LOGGING = 0x4,
};

enum : uint32_t {
    STS_MGR_NAME_CHARS          = 64,  // with the terminator
    STS_DEFAULT_IDLE_TIMEOUT_MS = 60000,
    STS_DEFAULT_PING_MS         = 30000,
    STS_RECONNECT_DELAY_MS      = 5000,
    STS_LONG_CONNECTION_MS      = 10000,
    STS_PROGRAM_OWN             = 0xFFFFFFFE,  // -2: the program's own id
};

// ConnectStsAddresses flags: bit 0 keeps the sockets of addresses left out.
enum : uint32_t { STS_CONNECT_KEEP_OTHERS = 0x1 };

// What GetInfo reports of a socket.
enum : uint32_t {
    STS_SOCKET_CLOSING       = 0,
    STS_SOCKET_SUSPENDED     = 1,
    STS_SOCKET_CONTINUE      = 2,
    STS_SOCKET_CONNECTED     = 3,
    STS_SOCKET_NOT_CONNECTED = 4,
};
struct StsSocketInfo {
    char16_t managerName[STS_MGR_NAME_CHARS];
    bool listening;
    uint32_t state;
    uint32_t lastActivityMs;
    uint64_t connectedFileTime;
    // Filled by the message layer's sockets.
    uint32_t connType;
    StsAddress peer;
    uint32_t program;
    uint32_t build;
};

// A socket's sink. It holds one reference to its socket, released by its
// destructor.
class IStsSocketNotify {
public:
    explicit IStsSocketNotify(IStsSocket* socket);
    // bytes received; *consumed tells how many were used (the rest comes
    // again). False stops reading the connection.
    virtual bool OnData(uint32_t bytes, const void* data, uint32_t* consumed) = 0;
    virtual void OnDisconnect() {}
    // The socket lets go of its notify for good; the default deletes it.
    virtual void OnRelease() { delete this; }
    // An accepted connection; true takes it.
    virtual bool OnAccept(VeltaAcceptRecord* record) {
        (void)record;
        return true;
    }
    virtual void OnConnect() {}
    virtual void OnConnectFailed() {}
    virtual void SendPing() {}
    // The socket is about to connect: the notify must call Continue on it
    // before returning.
    virtual void OnStart() {}
    virtual ~IStsSocketNotify();

protected:
    IStsSocket* m_socket;
};

class IStsSocket {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual uint32_t GetRefCount() const = 0;
    virtual ~IStsSocket() = default;
    // Graceful close of the current connection (it may reconnect).
    virtual void Close() = 0;
    // Suspends a connected socket (it stays reachable by address).
    virtual void Deactivate() = 0;
    // Duplicates the connection for another process (ISocket::Duplicate).
    virtual bool Duplicate(uint32_t processId, TFArray<uint8_t>* info) = 0;
    virtual void CloseNow() = 0;
    virtual void SetFilter(IVeltaSocketFilter* filter) = 0;
    virtual bool SendBuffers(unsigned count, const SocketBuffer* buffers) = 0;
    virtual bool Send(const void* data, uint32_t bytes) = 0;
    // Starts the connect that OnStart asked for; data is sent first.
    virtual void Continue(uint32_t bytes, const void* data) = 0;
    virtual const NetAddress& GetAddress() const = 0;
    virtual const StsAddress& GetStsAddress() const = 0;
    // Closes the socket for good.
    virtual void Disconnect() = 0;
    virtual bool HasTransactions() = 0;
    virtual void GetInfo(StsSocketInfo* info) = 0;
};

class IStsSocketEnum {
public:
    virtual void OnSocket(IStsSocket* socket) = 0;
    virtual ~IStsSocketEnum() = default;
};

// Creates the notify of a new socket (null for managers that make their own
// in CreateSocket).
class IStsSocketFactory {
public:
    virtual IStsSocketNotify* Create(IStsSocket* socket) = 0;
    virtual ~IStsSocketFactory() = default;
};

// A listening manager's accept decision.
class IStsAcceptMethod {
public:
    virtual bool OnAccept(const VeltaAcceptRecord& record) = 0;
    virtual void OnSocketGone(const StsAddress& address) = 0;
    virtual ~IStsAcceptMethod() = default;
};

class IStsSocketManager {
public:
    virtual void StartCleanup() = 0;
    virtual bool QueryDestroy() = 0;
    virtual void Destroy() = 0;
    virtual void ConfigureTimeouts(uint32_t flags) = 0;
    virtual void SetIdleTimeout(uint32_t ms) = 0;
    virtual void SetPingInterval(int32_t ms) = 0;
    virtual void ConnectStsAddresses(unsigned count, const StsAddress* addresses, uint32_t flags) = 0;
    virtual void ConnectAddresses(unsigned count, const NetAddress* addresses, uint32_t flags) = 0;
    virtual bool SendFirst(unsigned count, const SocketBuffer* buffers) = 0;
    virtual bool SendFirstOne(const void* data, uint32_t bytes) = 0;
    virtual void SendAll(unsigned count, const SocketBuffer* buffers) = 0;
    virtual void SendAllOne(const void* data, uint32_t bytes) = 0;
    // Calls enumerator for each socket (the connected ones when the manager
    // listens or connectedOnly is set; at most max, 0 for all) outside the
    // lock, holding a reference each.
    virtual void EnumSockets(IStsSocketEnum* enumerator, bool connectedOnly, unsigned max) = 0;
    virtual void Disconnect() = 0;
    virtual ~IStsSocketManager() = default;
};

// A socket's place in one list of its manager (the link comes first, so a
// link's node is the link itself).
struct StsSocketLink {
    TLink<StsSocketLink> link;
    CStsSocket* socket = nullptr;

    // The socket after this one in its list, or null.
    CStsSocket* Next() const {
        const StsSocketLink* next = link.Next();
        return next ? next->socket : nullptr;
    }
    bool IsLinked() const { return link.IsLinked(); }
};

class CStsSocketList : public TList<StsSocketLink> {
public:
    CStsSocketList() : TList(int(offsetof(StsSocketLink, link))) {}
    CStsSocket* HeadSocket() const {
        const StsSocketLink* head = Head();
        return head ? head->socket : nullptr;
    }
};

// Every socket of a manager by its Sts address, in insertion order. A
// closing socket and its successor may share an address.
class CStsSocketTable {
public:
    enum : unsigned { BUCKETS = 1024 };

    void Add(CStsSocket* socket);
    static void Remove(CStsSocket* socket);
    CStsSocket* Head() const { return m_all.HeadSocket(); }
    static CStsSocket* Next(const CStsSocket* socket);
    // A socket for address, other than except, that is neither closing nor
    // suspended; null when there is none.
    CStsSocket* FindActive(const StsAddress& address, const CStsSocket* except) const;

private:
    static unsigned BucketOf(const StsAddress& address);

    CStsSocketList m_all;
    CStsSocketList m_buckets[BUCKETS];
};

class CStsSocket : public IStsSocket, public IVeltaSocketNotify, public IStsTimerNotify {
public:
    CStsSocket(CStsSocketManager* manager, const StsAddress& target, IVeltaSocket* accepted);
    void SetNotify(IStsSocketNotify* notify);
    IStsSocketNotify* GetNotify() const { return m_notify; }
    CStsSocketManager* GetManager() const { return m_manager; }
    IVeltaSocket* GetConnection() const { return m_conn; }
    bool IsSuspended() const { return m_suspended; }
    bool IsClosing() const { return m_closing; }
    bool IsDeactivated() const { return m_deactivated; }
    void SetDeactivated(bool deactivated) { m_deactivated = deactivated; }
    // Keeps the settings of the socket's port and applies a changed Nagle
    // flag of its side (accepted or outgoing) to the connection.
    void ApplyPortSettings(const StsPortSettings& settings);

    // IStsSocket
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override;
    void Close() override;
    void Deactivate() override;
    bool Duplicate(uint32_t processId, TFArray<uint8_t>* info) override;
    void CloseNow() override;
    void SetFilter(IVeltaSocketFilter* filter) override;
    bool SendBuffers(unsigned count, const SocketBuffer* buffers) override;
    bool Send(const void* data, uint32_t bytes) override;
    void Continue(uint32_t bytes, const void* data) override;
    const NetAddress& GetAddress() const override;
    const StsAddress& GetStsAddress() const override;
    void Disconnect() override;
    bool HasTransactions() override { return false; }
    void GetInfo(StsSocketInfo* info) override;

    // IVeltaSocketNotify
    bool OnSocketConnect(IVeltaSocket* socket, const VeltaConnectRecord& record) override;
    void OnSocketConnectFailed(const VeltaConnectRecord& record) override;
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override;
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket* socket) override;
    bool OnSocketRead(IVeltaSocket* socket, uint32_t bytes, const void* data,
                      uint32_t* consumed) override;

    // IStsTimerNotify
    int32_t OnStsTimer() override;

    // Link of the manager's connected list.
    StsSocketLink m_connectedLink;

protected:
    ~CStsSocket() override;

private:
    friend class CStsSocketManager;
    friend class CStsSocketTable;

    // A reference unless the count already fell to 0 (the socket is going).
    bool TryAddRef();
    // Lock held: cancels a connect in progress and closes the connection.
    void Shut(bool hard);
    // Lock held: the connection or connect has ended; reconnect or close.
    void ScheduleReconnect(bool longConnection);
    // Timer steps; each is entered with the lock held and leaves it.
    int32_t RunOutgoing();
    int32_t RunListening();
    int32_t RunRelease();
    const StsPortSideSettings& SideSettings() const;

    std::atomic<uint32_t> m_refCount{1};
    CStsSocketManager* m_manager;
    StsAddress m_target;
    StsSocketLink m_allLink;
    StsSocketLink m_addressLink;
    uint32_t m_lastActivityMs;      // odd once bytes came on this connection
    uint32_t m_connectedMs = 0;
    uint64_t m_connectedFileTime = 0;
    bool m_accepted;
    bool m_closing = false;
    bool m_suspended = false;
    bool m_deactivated = false;
    bool m_needContinue = false;
    IVeltaSocket* m_conn = nullptr;
    StsPortSettings m_portSettings{};
    uint32_t m_connectId = 0;
    uint32_t m_connectStartMs = 0;  // odd; 0 for none
    IStsSocketNotify* m_notify = nullptr;
};

// The manager's reader of "StServer.ini" (server modes).
class CStsSocketManagerConfig : public IStsConfigNotify {
public:
    explicit CStsSocketManagerConfig(CStsSocketManager* manager) : m_manager(manager) {}
    void OnConfigChanged(const CConfig* config) override;

private:
    CStsSocketManager* m_manager;
};

class CStsSocketManager : public IVeltaSocketNotify, public IStsSocketManager {
public:
    CStsSocketManager(const char16_t* name, IStsSocketFactory* factory, uint32_t options);

    // IStsSocketManager
    void StartCleanup() override;
    bool QueryDestroy() override;
    void Destroy() override;
    void ConfigureTimeouts(uint32_t flags) override;
    void SetIdleTimeout(uint32_t ms) override;
    void SetPingInterval(int32_t ms) override;
    void ConnectStsAddresses(unsigned count, const StsAddress* addresses, uint32_t flags) override;
    void ConnectAddresses(unsigned count, const NetAddress* addresses, uint32_t flags) override;
    bool SendFirst(unsigned count, const SocketBuffer* buffers) override;
    bool SendFirstOne(const void* data, uint32_t bytes) override;
    void SendAll(unsigned count, const SocketBuffer* buffers) override;
    void SendAllOne(const void* data, uint32_t bytes) override;
    void EnumSockets(IStsSocketEnum* enumerator, bool connectedOnly, unsigned max) override;
    void Disconnect() override;

    // IVeltaSocketNotify: the accept path of a listening manager.
    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return true; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override;
    void OnListenerRemoved() override;
    void OnSocketDisconnect(IVeltaSocket*) override {}
    bool OnSocketRead(IVeltaSocket*, uint32_t, const void*, uint32_t*) override { return true; }

    // The manager's own operations.
    virtual CStsSocket* CreateSocket(const StsAddress& address, IVeltaSocket* accepted,
                                     IStsSocketNotify** notify);
    virtual void Listen(uint32_t connType, uint32_t buildId, uint32_t program, const char16_t* name);
    virtual void StopListening(uint32_t connType, uint32_t buildId, uint32_t program,
                               const char16_t* name);
    virtual bool QueryReconnect(CStsSocket* socket, bool longConnection);

    void StartListening(IStsAcceptMethod* acceptMethod, uint32_t connType, uint32_t buildId,
                        uint32_t program, const char16_t* name);
    bool QueryListening() const { return m_acceptMethod != nullptr; }
    bool QueryRunning() const { return m_state == STS_MGR_STATE_RUNNING; }
    // Whether sock may take the Sts address the peer reported (each non-zero
    // identity field equal and no other active socket has it); otherwise
    // the socket is disconnected.
    bool AcceptPeerAddress(CStsSocket* socket, const StsAddress& address);

    const char16_t* GetName() const { return m_name; }
    uint32_t OptionFlags() const { return m_options; }
    uint32_t DebugFlags() const { return m_debugFlags; }
    uint32_t GetState() const { return m_state; }
    int32_t GetPingInterval() const { return m_pingIntervalMs; }
    CCritSect& GetLock() { return m_lock; }
    // The first connected socket, or null (under the lock).
    CStsSocket* FirstConnected() const { return m_socketsConnected.HeadSocket(); }
    unsigned ConnectedCount() const;

protected:
    ~CStsSocketManager() override;

private:
    friend class CStsSocket;
    friend class CStsSocketManagerConfig;

    // A listener for the program's own id registers again (the id may have
    // changed).
    void RelistenForOwnProgram();
    // Lock held: the sockets become those of addresses (see
    // STS_CONNECT_KEEP_OTHERS).
    void Reconcile(unsigned count, const StsAddress* addresses, uint32_t flags);
    // Lock held: a new outgoing socket for address.
    void AddOutgoing(const StsAddress& address);
    // The socket is going: it leaves its timer, then the tables.
    void ForgetSocket(CStsSocket* socket);
    void StoreAddresses(unsigned count, const StsAddress* addresses);

    char16_t m_name[STS_MGR_NAME_CHARS];
    IStsSocketFactory* m_factory;
    uint32_t m_options;
    IStsAcceptMethod* m_acceptMethod = nullptr;
    std::atomic<uint32_t> m_state{STS_MGR_STATE_RUNNING};
    uint32_t m_debugFlags = 0;
    uint32_t m_idleTimeoutMs = STS_DEFAULT_IDLE_TIMEOUT_MS;
    int32_t m_pingIntervalMs = STS_DEFAULT_PING_MS;
    uint32_t m_listenConnType = 0;
    uint32_t m_listenBuildId = 0;
    uint32_t m_listenProgram = 0;   // as given (STS_PROGRAM_OWN survives)
    uint32_t m_listenedProgram = 0; // as registered
    char16_t m_listenName[STS_MGR_NAME_CHARS] = {};
    CStsSocketTable m_connsByAddress;
    CStsSocketList m_socketsConnected;
    TFArray<StsAddress> m_addresses;  // sorted, then shuffled
    CStsSocketManagerConfig m_configNotify{this};
    IStsConfigMonitor* m_configMonitor = nullptr;
    CCritSect m_lock;
};

// Visits every socket of every socket manager (EnumSockets of each, all
// sockets).
void StsSocketManagerEnumAll(IStsSocketEnum* enumerator);

// Connects manager to the addresses name resolves to, each time it resolves
// (flags as for ConnectStsAddresses); the monitor lives until it closes.
IStsAddressMonitor* StsSocketManagerMonitorAddress(CStsSocketManager* manager, const char* name,
                                                   uint16_t port, const char* name2, uint32_t flags);
