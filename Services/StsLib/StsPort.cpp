// TCP/IP settings per port: the built-in table, the "Tcpip" lines of
// "StServer.ini" over it, and the listening ports of a server process.

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsServer.h"
#include "Services/StsLib/StsSocket.h"

#include "Core/Collections/Array.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Config/Config.h"
#include "Services/IoSocket/VeltaSocket.h"

#include <atomic>

namespace {

enum : uint32_t {
    STS_PORT_DEFAULT_BUFFER = 65535,
    STS_PORT_MIN_BUFFER     = 16384,
    STS_PORT_MAX_BUFFER     = 1048576,
    STS_PORT_MAX            = 65535,
    // Items of a "Port" line: the port, then three per side.
    STS_PORT_ITEMS          = 7,
};

constexpr StsPortSideSettings STS_PORT_DEFAULT_SIDE = {STS_PORT_DEFAULT_BUFFER,
                                                       STS_PORT_DEFAULT_BUFFER, 0};
constexpr StsPortSideSettings STS_PORT_WEB_SIDE = {65535, 0, 0};
constexpr StsPortSideSettings STS_PORT_6124_SIDE = {262140, 262140, 1};
constexpr StsPortSettings s_stsPortBuiltIn[] = {
    {80, STS_PORT_WEB_SIDE, STS_PORT_WEB_SIDE},
    {6112, STS_PORT_WEB_SIDE, STS_PORT_WEB_SIDE},
    {6124, STS_PORT_6124_SIDE, STS_PORT_6124_SIDE},
};

// The current table behind its reader-writer lock; empty until the first
// load, which stands for the built-in table.
struct StsPortTable {
    CLock lock;
    TFArray<StsPortSettings> entries;
};
StsPortTable s_stsPortTable;

template <class T>
T* StsPortFind(T* entries, unsigned count, uint16_t port) {
    for (unsigned i = 0; i < count; ++i) {
        if (entries[i].port == port)
            return &entries[i];
    }
    return nullptr;
}

StsPortSettings StsPortSettingsIn(const TFArray<StsPortSettings>& table, uint16_t port) {
    const StsPortSettings* found =
        table.Count() ? StsPortFind(table.Ptr(), table.Count(), port)
                      : StsPortFind(s_stsPortBuiltIn, arrsize(s_stsPortBuiltIn), port);
    return found ? *found : StsPortSettings{port, STS_PORT_DEFAULT_SIDE, STS_PORT_DEFAULT_SIDE};
}

// The item's field of an entry (item 1 to 6).
uint32_t* StsPortField(StsPortSettings* entry, unsigned item) {
    StsPortSideSettings* side = item <= 3 ? &entry->accepted : &entry->outgoing;
    switch ((item - 1) % 3) {
    case 0:
        return &side->sendBuffer;
    case 1:
        return &side->receiveBuffer;
    default:
        return &side->nagle;
    }
}

// Whether the item's value may be used; a bad one is reported.
bool StsPortCheckItem(unsigned item, uint32_t value, unsigned lineNumber) {
    const unsigned arg = item + 1;
    if (item % 3 == 0) {
        if (value <= 1)
            return true;
        LogMsg(LOG_SEVERITY_ERROR, "StsPort: Tcpip nagling on line %d arg %d not in range [0..1]",
               lineNumber, arg);
        return false;
    }
    if (!value || (value >= STS_PORT_MIN_BUFFER && value <= STS_PORT_MAX_BUFFER))
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "StsPort: Tcpip buffer on line %d arg %d not in range [%u..%u]",
           lineNumber, arg, unsigned(STS_PORT_MIN_BUFFER), unsigned(STS_PORT_MAX_BUFFER));
    return false;
}

void StsPortApplyLine(const CConfigLine* line, unsigned lineNumber,
                      TFArray<StsPortSettings>* table) {
    const uint32_t port = ConfigGetValueNumber(line, 0, 0);
    if (!port || port > STS_PORT_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "StsPort: invalid port value in section '%S' line %d", u"Tcpip",
               lineNumber);
        return;
    }
    StsPortSettings* entry = StsPortFind(table->Ptr(), table->Count(), uint16_t(port));
    if (!entry) {
        table->Add({uint16_t(port), STS_PORT_DEFAULT_SIDE, STS_PORT_DEFAULT_SIDE});
        entry = table->Top();
    }
    for (unsigned item = 1; item < STS_PORT_ITEMS; ++item) {
        const char16_t* text = ConfigGetValue(line, item, nullptr);
        if (!text || !*text)
            continue;
        const uint32_t value = ConfigGetValueNumber(line, item, 0);
        if (StsPortCheckItem(item, value, lineNumber))
            *StsPortField(entry, item) = value;
    }
}

// ---- Listening ports ----

class CStsPortListener final : public IListenerNotify {
public:
    explicit CStsPortListener(uint16_t port) : m_port(port) {}

    ISocketNotify* OnAccept(ISocket* socket, const NetAddress* addresses) override {
        return VeltaSocketCreateAccepted(socket, m_port, addresses, nullptr);
    }
    void OnListenerClosed() override;

    uint16_t m_port;
    StsPortSideSettings m_accepted{};
    IListener* m_listener = nullptr;
};

struct StsPortListeners {
    CCritSect lock;
    TFArray<CStsPortListener*> open;
    std::atomic<unsigned> alive{0};  // not yet closed
};
StsPortListeners s_stsPortListeners;

void CStsPortListener::OnListenerClosed() {
    --s_stsPortListeners.alive;
    delete this;
}

// Open ports whose accepted-side buffer sizes changed get the new ones.
void StsPortUpdateListeners() {
    CCritSectScope hold(s_stsPortListeners.lock);
    for (CStsPortListener* listener : s_stsPortListeners.open) {
        const StsPortSideSettings accepted = StsPortLookup(listener->m_port).accepted;
        if (accepted.sendBuffer == listener->m_accepted.sendBuffer &&
            accepted.receiveBuffer == listener->m_accepted.receiveBuffer)
            continue;
        listener->m_accepted = accepted;
        listener->m_listener->SetBufferSizes(accepted.sendBuffer, accepted.receiveBuffer);
    }
}

// Every socket takes the settings of its port; a changed Nagle flag of its
// side applies to its connection at once.
class CStsPortSocketUpdate final : public IStsSocketEnum {
public:
    void OnSocket(IStsSocket* socket) override {
        static_cast<CStsSocket*>(socket)->ApplyPortSettings(
            StsPortLookup(AddressGetPort(socket->GetAddress())));
    }
};

CStsConfigProcNotify s_stsPortConfigNotify{StsPortApplyConfig};

}  // namespace

StsPortSettings StsPortLookup(uint16_t port) {
    s_stsPortTable.lock.ReadLock();
    const StsPortSettings settings = StsPortSettingsIn(s_stsPortTable.entries, port);
    s_stsPortTable.lock.ReadUnlock();
    return settings;
}

void StsPortApplyConfig(const CConfig* config) {
    TFArray<StsPortSettings> table;
    table.Set(s_stsPortBuiltIn, arrsize(s_stsPortBuiltIn));
    unsigned lineNumber = 0;
    for (const CConfigLine* line = ConfigFindLine(config, u"Tcpip", u"Port", &lineNumber); line;
         line = ConfigGetNextLine(line, &lineNumber))
        StsPortApplyLine(line, lineNumber, &table);
    s_stsPortTable.lock.WriteLock();
    s_stsPortTable.entries.Swap(table);
    s_stsPortTable.lock.WriteUnlock();
    StsPortUpdateListeners();
    CStsPortSocketUpdate update;
    StsSocketManagerEnumAll(&update);
}

void StsPortRegister() {
    s_stsPortConfigNotify.Register(u"StServer.ini");
}

void StsPortUnregister() {
    s_stsPortConfigNotify.Unregister();
}

void StsPortsOpen() {
    TFArray<uint16_t> ports;
    StsServerGetOwnPorts(&ports);
    if (!ports.Count())
        LogFatal(__FILE__, __LINE__, "Sts: no ports listed in StServer.ini");
    for (uint16_t port : ports) {
        auto* listener = new CStsPortListener(port);
        listener->m_accepted = StsPortLookup(port).accepted;
        uint16_t listenPort = port;
        if (!SocketCreateListener(&listenPort, listener, &listener->m_listener,
                                  listener->m_accepted.sendBuffer,
                                  listener->m_accepted.receiveBuffer, NetAddress{}, 0))
            LogFatal(__FILE__, __LINE__, "StsPort: can't open port %u", unsigned(port));
        ++s_stsPortListeners.alive;
        CCritSectScope hold(s_stsPortListeners.lock);
        s_stsPortListeners.open.Add(listener);
    }
}

void StsPortsClose() {
    TFArray<CStsPortListener*> open;
    {
        CCritSectScope hold(s_stsPortListeners.lock);
        open.Swap(s_stsPortListeners.open);
    }
    for (CStsPortListener* listener : open) {
        // The notify frees itself once its listener is closed.
        IListener* platformListener = listener->m_listener;
        platformListener->Close();
        platformListener->Release();
    }
    while (s_stsPortListeners.alive)
        ThreadSleep(1);
}
