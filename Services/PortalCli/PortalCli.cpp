// The portal client's manager and connection: start and stop, the current
// connection, the listeners and the dispatch of the service's own messages,
// the counters and the trace of sent and received bytes.

#include "Services/PortalCli/PortalCliInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Services/DnsName/DnsName.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/IoAddress/IoAddress.h"
#include "Services/PortalHelpers/PortalHelpers.h"
#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimer.h"

#include <utility>

namespace {

enum : uint32_t {
    PORTAL_CLI_CONN_TYPE = 400,
    PORTAL_CLI_BUILD = 1002,
    PORTAL_CLI_MSG_INLINE_BYTES = 100000,
    PORTAL_CLI_STOP_POLL_MS = 10,
    PORTAL_CLI_TELEMETRY_CHANNEL = 0xF000,
    PORTAL_CLI_HOST_CHARS = 256,
};

class CPortalCliConn;
class CPortalCliWaitingRequest;

// Counts the bytes of every message sent and received, and reports the
// portal requests sent to the profiler.
class CPortalCliTrace final : public IStsInetTraceNotify {
public:
    void OnSend(CInetMsgOut* msg, const StsInetConnInfo& info, uint32_t options) override;
    bool WantsToAnnotate(CInetMsgOut*, StsInetTraceInfo*, StsInetTraceInfo*, uint32_t) override { return false; }
    void Annotate(CInetMsgOut*, StsInetTraceInfo*, StsInetTraceInfo*, uint32_t) override {}
    void OnReceive(IInetMsg* msg, const StsInetConnInfo& info, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                   uint32_t options) override;
    void OnReceiveDone(IInetMsg*, const StsInetConnInfo&, uint32_t) override {}
};

struct PortalCliState {
    IStsInetSocketManager* manager = nullptr;
    // Where the manager connects: the gate's address monitor, or the fixed
    // address when there is none.
    IStsAddressMonitor* monitor = nullptr;
    NetAddress address = {};
    // Guards connection, and the stopping flag against a new connect.
    CCritSect connLock;
    CPortalCliConn* connection = nullptr;
    CPortalCliWaitingRequest* waiting = nullptr;
    // Set while PortalCliDisconnect runs (under connLock).
    bool disconnecting = false;
    // Guards listeners and userId, and is held while listeners are called.
    CCritSect listenerLock;
    TFArray<IPortalCliEventNotify*> listeners;
    Guid userId = {};
    volatile uint32_t counters[PORTAL_CLI_COUNTERS] = {};
    volatile uint32_t stopping = 0;
    CPortalCliTrace trace;
};

PortalCliState& PortalCliGlobal() {
    static TImmortal<PortalCliState> s_state;
    return s_state.Get();
}

template <class F>
void PortalCliEachListener(F call) {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.listenerLock);
    for (IPortalCliEventNotify* listener : state.listeners)
        call(listener);
}

// A sign-in request made while there is no connection: it goes out on the
// next one, ahead of the held queue, unless its time runs out, the client
// disconnects or stops first. Whoever takes it out of the state sends or
// fails it and deletes it.
class CPortalCliWaitingRequest final : public IStsTimerNotify {
public:
    CPortalCliWaitingRequest(CInetMsgOut* msg, IStsInetTransNotify* notify) : m_msg(msg), m_notify(notify) {
        StsTimerSet(this, int32_t(PORTAL_CLI_REQUEST_TIMEOUT_MS), false);
    }
    ~CPortalCliWaitingRequest() override { delete m_msg; }
    CPortalCliWaitingRequest(const CPortalCliWaitingRequest&) = delete;
    CPortalCliWaitingRequest& operator=(const CPortalCliWaitingRequest&) = delete;

    // The time ran out.
    int32_t OnStsTimer() override {
        {
            PortalCliState& state = PortalCliGlobal();
            CCritSectScope hold(state.connLock);
            if (state.waiting != this)
                return STS_TIMER_NONE;
            state.waiting = nullptr;
        }
        Fail();
        return STS_TIMER_NONE;
    }
    // Taken out of the state; the timer no longer runs it.
    void SendOn(IStsInetSocket* socket) {
        StsTimerCancel(this);
        socket->SendTransaction(m_msg, m_notify, PORTAL_CLI_REQUEST_TIMEOUT_MS);
        delete this;
    }
    void Fail() {
        StsTimerCancel(this);
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: a sign-in request found no connection");
        const StsError cancelled = {STS_INET_ERR_TIMEOUT, PORTAL_CLI_SERVER, PORTAL_CLI_MODULE, __LINE__, nullptr};
        m_notify->OnTransReply(cancelled, nullptr);
        m_notify->OnTransDone();
        delete this;
    }

private:
    CInetMsgOut* m_msg;
    IStsInetTransNotify* m_notify;
};

// Takes the waiting sign-in request out of the state, if there is one.
CPortalCliWaitingRequest* PortalCliTakeWaiting() {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.connLock);
    CPortalCliWaitingRequest* waiting = state.waiting;
    state.waiting = nullptr;
    return waiting;
}

void PortalCliFailWaiting() {
    if (CPortalCliWaitingRequest* waiting = PortalCliTakeWaiting())
        waiting->Fail();
}

using FPortalCliEvent = void (IPortalCliEventNotify::*)(IInetMsg* msg, const RapidXml::IXElem* body);

// The listener slot of a message the service sent on its own; null for a
// service whose messages are not handled here.
FPortalCliEvent PortalCliEventOf(int service, const char* method) {
    switch (service) {
    case PORTAL_SERVICE_CHANNEL:
        switch (PhChannelNotifyFromStr(method)) {
        case PH_CHANNEL_NOTIFY_CHANNEL_INFO: return &IPortalCliEventNotify::OnChannelInfo;
        case PH_CHANNEL_NOTIFY_TALK: return &IPortalCliEventNotify::OnChannelTalk;
        default: return &IPortalCliEventNotify::OnChannelMessage;
        }
    case PORTAL_SERVICE_GROUP:
        switch (PhGroupNotifyFromStr(method)) {
        case PH_GROUP_NOTIFY_GROUP_INFO:
        case PH_GROUP_NOTIFY_GET_GROUP_INFO: return &IPortalCliEventNotify::OnGroupInfo;
        default: return &IPortalCliEventNotify::OnGroupMessage;
        }
    case PORTAL_SERVICE_PRESENCE:
        switch (PhPresenceNotifyFromStr(method)) {
        case PH_PRESENCE_NOTIFY_BROADCAST: return &IPortalCliEventNotify::OnPresenceBroadcast;
        case PH_PRESENCE_NOTIFY_USER_INFO: return &IPortalCliEventNotify::OnPresenceUserInfo;
        case PH_PRESENCE_NOTIFY_WHISPER: return &IPortalCliEventNotify::OnPresenceWhisper;
        default: return &IPortalCliEventNotify::OnPresenceMessage;
        }
    default:
        return nullptr;
    }
}

// The notify of the manager's socket.
class CPortalCliConn final : public IStsInetSocketNotify {
public:
    explicit CPortalCliConn(IStsInetSocket* socket) : IStsInetSocketNotify(socket) {}

    // PortalCliDisconnect dropped it (under the connection lock).
    void MarkDropped() { m_dropped = true; }
    bool IsDropped() const { return m_dropped; }

    void OnMessage(IInetMsg* msg) override {
        const FPortalCliEvent event = PortalCliEventOf(PhServiceFromStr(msg->GetProtocol()), msg->GetCommand());
        if (!event)
            return;
        const RapidXml::IXElem* body = msg->GetXml();
        if (!body) {
            LogMsg(LOG_SEVERITY_ERROR, "PortalCli: dropped %s/%s without an XML body", msg->GetProtocol(),
                   msg->GetCommand());
            return;
        }
        PortalCliEachListener([&](IPortalCliEventNotify* listener) { (listener->*event)(msg, body); });
    }
    void OnDisconnect() override {
        PortalCliState& state = PortalCliGlobal();
        {
            CCritSectScope hold(state.connLock);
            if (state.connection == this)
                state.connection = nullptr;
        }
        PortalCliCounterAdd(PORTAL_CLI_COUNTER_CONNECTIONS, -1);
    }
    bool OnAccept(const StsInetConnInfo&) override { return true; }
    // The manager's queue stays held: the sign-in releases it. A sign-in
    // request that waited for the connection goes out now.
    void OnConnect() override {
        PortalCliState& state = PortalCliGlobal();
        {
            CCritSectScope hold(state.connLock);
            state.connection = this;
        }
        PortalCliCounterAdd(PORTAL_CLI_COUNTER_CONNECTIONS, 1);
        if (CPortalCliWaitingRequest* waiting = PortalCliTakeWaiting())
            waiting->SendOn(GetSocket());
    }

private:
    bool m_dropped = false;
};

TStsInetSocketFactory<CPortalCliConn> s_portalCliFactory;

// The service number of a sent message and, for the services that have
// them, its method number (0 when unknown, -1 for other services).
void PortalCliClassify(CInetMsgOut* msg, int* service, int* method) {
    *service = PORTAL_SERVICE_UNKNOWN;
    *method = -1;
    TFArray<uint8_t> head;
    head.SetCount(msg->HeaderBytes());
    msg->ReadMessage(head.Ptr(), 0, head.Count());
    CInetMsg* parsed = InetMsgPoolGet();
    bool complete = false;
    unsigned used = 0;
    if (parsed->ParseHead(&complete, &used, head.Ptr(), head.Count()) && complete) {
        *service = PhServiceFromStr(parsed->GetProtocol());
        const char* command = parsed->GetCommand();
        if (*service == PORTAL_SERVICE_CHANNEL)
            *method = PhChannelMethodFromStr(command);
        else if (*service == PORTAL_SERVICE_GROUP)
            *method = PhGroupMethodFromStr(command);
        else if (*service == PORTAL_SERVICE_PRESENCE)
            *method = PhPresenceMethodFromStr(command);
    }
    InetMsgPoolPut(parsed);
}

void CPortalCliTrace::OnSend(CInetMsgOut* msg, const StsInetConnInfo&, uint32_t) {
    const unsigned bytes = msg->Bytes();
    PortalCliCounterAdd(PORTAL_CLI_COUNTER_BYTES_SENT, int32_t(bytes));
    int service = 0;
    int method = 0;
    PortalCliClassify(msg, &service, &method);
    TelemetryMessageSent(PORTAL_CLI_TELEMETRY_CHANNEL | uint32_t(service), uint32_t(method), bytes, -1);
}

void CPortalCliTrace::OnReceive(IInetMsg* msg, const StsInetConnInfo&, StsInetTraceInfo*, StsInetTraceInfo*,
                                uint32_t) {
    // The library's messages are all parsed ones.
    PortalCliCounterAdd(PORTAL_CLI_COUNTER_BYTES_RECEIVED, int32_t(static_cast<CInetMsg*>(msg)->GetTotalBytes()));
}

// The manager connects to its addresses again: after PortalCliDisconnect
// its socket is closed for good. A socket that is still connecting or waits
// to reconnect is kept. Nothing once the client is stopping.
void PortalCliConnect() {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.connLock);
    if (PortalCliIsStopping())
        return;
    if (state.monitor)
        state.monitor->Refresh();
    else if (state.address.family != NET_ADDRESS_FAMILY_EMPTY)
        state.manager->ConnectAddresses(1, &state.address, 0);
}

IStsAddressMonitor* PortalCliMonitorGate(IStsInetSocketManager* manager, uint32_t productId) {
    char16_t host[PORTAL_CLI_HOST_CHARS];
    DnsNameBuild(DNS_BASE_PORTAL, u"cligate", 0, int32_t(productId), PORTAL_CLI_HOST_CHARS, host);
    char hostUtf8[PORTAL_CLI_HOST_CHARS * 3];
    StrUnicodeToUtf8(hostUtf8, host, sizeof(hostUtf8));
    return StsInetSocketManagerMonitorAddress(manager, hostUtf8, PORTAL_CLI_PORT, nullptr, 0);
}

// Whether the manager, and the address monitor when there is one, may go.
bool PortalCliMayDestroy(IStsInetSocketManager* manager, IStsAddressMonitor* monitor) {
    return manager->QueryDestroy() && (!monitor || monitor->QueryDestroy());
}

}  // namespace

void PortalCliCounterAdd(unsigned index, int32_t delta) {
    AtomicAdd(&PortalCliGlobal().counters[index], uint32_t(delta));
}

uint32_t PortalCliGetCounter(unsigned index) {
    ASSERTMSG(index < PORTAL_CLI_COUNTERS, "index < PORTAL_CLI_COUNTERS");
    if (index >= PORTAL_CLI_COUNTERS)
        return 0;
    return AtomicAdd(&PortalCliGlobal().counters[index], 0u);
}

void PortalCliStart(uint32_t productId, const char16_t* address, const char* processName) {
    PortalCliState& state = PortalCliGlobal();
    ASSERTMSG(!state.manager, "!s_socketManager");
    if (state.manager)
        return;
    AtomicSet(&state.stopping, 0u);
    StsMainInitializeConsole(processName ? processName : "KX2PortalCli");
    state.manager = StsInetSocketManagerCreate(u"Cli2PortalAuth", &s_portalCliFactory, PORTAL_CLI_CONN_TYPE, 0, 0,
                                               STS_MGR_FLAG_FAILOVER | STS_MGR_FLAG_QUEUE_TRANSACTIONS,
                                               PORTAL_CLI_MSG_INLINE_BYTES, PORTAL_CLI_BUILD, productId, 0);
    state.address = {};
    if (!address || !address[0]) {
        state.monitor = PortalCliMonitorGate(state.manager, productId);
    } else if (IoAddressParse(&state.address, address, PORTAL_CLI_PORT)) {
        PortalCliConnect();
    } else {
        state.address = {};
        LogMsg(LOG_SEVERITY_ERROR, u"PortalCli: the portal address '%s' is not an address", address);
    }
    StsInetTraceAdd(&state.trace);
}

void PortalCliBeginStop() {
    PortalCliState& state = PortalCliGlobal();
    {
        CCritSectScope hold(state.connLock);
        AtomicSet(&state.stopping, 1u);
    }
    PortalCliFailWaiting();
    if (state.manager)
        state.manager->StartCleanup();
}

bool PortalCliIsStopping() {
    return AtomicAdd(&PortalCliGlobal().stopping, 0u) != 0;
}

void PortalCliStop() {
    PortalCliState& state = PortalCliGlobal();
    if (!state.manager)
        return;
    {
        CCritSectScope hold(state.listenerLock);
        ASSERTMSG(!state.listeners.Count(), "s_notifier.IsEmpty()");
    }
    // The monitor stops reporting; our reference keeps it until no report
    // is under way.
    IStsAddressMonitor* monitor = state.monitor;
    if (monitor) {
        monitor->AddRef();
        monitor->Close();
    }
    const uint32_t start = TimeGetMs();
    while (!PortalCliMayDestroy(state.manager, monitor) && TimeGetMs() - start < PORTAL_CLI_STOP_WAIT_MS)
        ThreadSleep(PORTAL_CLI_STOP_POLL_MS);
    if (monitor)
        monitor->Close();
    state.monitor = nullptr;
    state.manager->Destroy();
    state.manager = nullptr;
    StsMainShutdownConsole();
    StsInetTraceRemove(&state.trace);
}

void PortalCliAddEventNotify(IPortalCliEventNotify* listener) {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.listenerLock);
    for (IPortalCliEventNotify* known : state.listeners) {
        if (known == listener)
            return;
    }
    state.listeners.Add(listener);
}

void PortalCliRemoveEventNotify(IPortalCliEventNotify* listener) {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.listenerLock);
    for (unsigned i = 0; i < state.listeners.Count(); ++i) {
        if (state.listeners[i] == listener) {
            state.listeners.Delete(i);
            return;
        }
    }
}

IStsInetSocket* PortalCliGetSocket() {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.connLock);
    return state.connection ? state.connection->GetSocket() : nullptr;
}

void PortalCliDisconnect() {
    PortalCliState& state = PortalCliGlobal();
    {
        CCritSectScope hold(state.connLock);
        // The manager's Disconnect ends the transactions at once, and a
        // sign-in that fails there disconnects again: that call has
        // nothing left to do.
        if (state.disconnecting)
            return;
        state.disconnecting = true;
        if (state.manager)
            state.manager->Disconnect();
        if (state.connection) {
            state.connection->MarkDropped();
            state.connection->GetSocket()->Deactivate(0);
        }
        state.disconnecting = false;
    }
    PortalCliFailWaiting();
}

void PortalCliSendRequest(CInetMsgOut* msg, IStsInetTransNotify* notify) {
    IStsInetSocketManager* manager = PortalCliGlobal().manager;
    if (!manager) {
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: a request while the client is stopped");
        const StsError stopped = {PORTAL_CLI_ERR_NOT_RUNNING, PORTAL_CLI_SERVER, PORTAL_CLI_MODULE, __LINE__, nullptr};
        notify->OnTransReply(stopped, nullptr);
        notify->OnTransDone();
        return;
    }
    manager->SendTransaction(msg, notify, PORTAL_CLI_REQUEST_TIMEOUT_MS);
}

void PortalCliSendAhead(CInetMsgOut* msg, IStsInetTransNotify* notify) {
    PortalCliState& state = PortalCliGlobal();
    if (!state.manager) {
        PortalCliSendRequest(msg, notify);
        delete msg;
        return;
    }
    CPortalCliWaitingRequest* replaced = nullptr;
    {
        CCritSectScope hold(state.connLock);
        // A dropped connection's socket would hold the request in the
        // queue: it waits for the next connection instead.
        if (state.connection && !state.connection->IsDropped()) {
            // On the socket itself, which the held queue does not stop.
            state.connection->GetSocket()->SendTransaction(msg, notify, PORTAL_CLI_REQUEST_TIMEOUT_MS);
            delete msg;
            return;
        }
        replaced = std::exchange(state.waiting, new CPortalCliWaitingRequest(msg, notify));
    }
    if (replaced)
        replaced->Fail();
    PortalCliConnect();
}

bool PortalCliSetFilter(IVeltaSocketFilter* filter) {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.connLock);
    if (!state.connection)
        return false;
    state.connection->GetSocket()->SetFilter(filter);
    return true;
}

void PortalCliReleaseQueue() {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.connLock);
    if (state.connection)
        state.connection->GetSocket()->UnblockMsgQueue();
}

void PortalCliSend(CInetMsgOut* msg) {
    ASSERTMSG(msg, "msg");
    IStsInetSocketManager* manager = PortalCliGlobal().manager;
    if (!msg)
        return;
    if (!manager) {
        LogMsg(LOG_SEVERITY_ERROR, "PortalCli: a message while the client is stopped");
        return;
    }
    manager->Send(msg);
}

void PortalCliSetUserId(const Guid& userId) {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.listenerLock);
    state.userId = userId;
    PortalCliEachListener([&](IPortalCliEventNotify* listener) { listener->OnPortalLogin(userId); });
}

Guid PortalCliGetUserId() {
    PortalCliState& state = PortalCliGlobal();
    CCritSectScope hold(state.listenerLock);
    return state.userId;
}

void PortalCliNotifyLogout() {
    PortalCliEachListener([](IPortalCliEventNotify* listener) { listener->OnPortalLogout(); });
}

void PortalCliNotifyReauth() {
    PortalCliEachListener([](IPortalCliEventNotify* listener) { listener->OnPortalReauth(); });
}
