// Address monitors: a name turned into the addresses a socket manager
// connects to. A literal address reports itself; a configuration name asks
// the server directory on every load of "StServer.ini"; any other name is
// looked up by DNS and its answer reported on a Socket pool thread.

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsServer.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/AddressLookup.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <atomic>

namespace {

enum : unsigned { STS_MONITOR_NAME_CHARS = 256 };

class CStsAddressMonitor;

// Every monitor not yet destroyed.
struct StsAddressMonitors {
    CCritSect lock;
    TFArray<CStsAddressMonitor*> list;
};
StsAddressMonitors s_stsAddressMonitors;

class CStsAddressMonitor : public IStsAddressMonitor {
public:
    CStsAddressMonitor(IStsAddressNotify* notify, const char* name, uint16_t defaultPort,
                       const char* name2);

    // IStsAddressMonitor
    void Close() override {
        CloseForHolder();
        Release();
    }
    void AddRef() override { ++m_refCount; }
    const char* GetName() const override { return m_name; }
    bool QueryDestroy() override { return true; }
    void OnLookupDone(const StsAddress* addresses, unsigned count) override;

    // A reference unless the monitor is already on its way out.
    bool TryAddRef();
    void Release();
    // The first close stops the monitor; it answers whether this was it.
    bool CloseForHolder() {
        if (m_closed.exchange(true))
            return false;
        OnClose();
        return true;
    }
    bool IsClosed() const { return m_closed; }

protected:
    ~CStsAddressMonitor() override { m_notify->OnMonitorClosed(); }
    // The kind's part of closing.
    virtual void OnClose() {}

    IStsAddressNotify* m_notify;
    char m_name[STS_MONITOR_NAME_CHARS];
    char m_name2[STS_MONITOR_NAME_CHARS];
    uint16_t m_defaultPort;

private:
    std::atomic<uint32_t> m_refCount{1};
    std::atomic<bool> m_closed{false};
};

CStsAddressMonitor::CStsAddressMonitor(IStsAddressNotify* notify, const char* name,
                                       uint16_t defaultPort, const char* name2)
    : m_notify(notify), m_defaultPort(defaultPort) {
    StrCopy(m_name, name, arrsize(m_name));
    StrCopy(m_name2, name2 ? name2 : "", arrsize(m_name2));
    CCritSectScope hold(s_stsAddressMonitors.lock);
    s_stsAddressMonitors.list.Add(this);
}

bool CStsAddressMonitor::TryAddRef() {
    uint32_t count = m_refCount;
    while (count) {
        if (m_refCount.compare_exchange_weak(count, count + 1))
            return true;
    }
    return false;
}

void CStsAddressMonitor::Release() {
    if (--m_refCount)
        return;
    {
        CCritSectScope hold(s_stsAddressMonitors.lock);
        TFArray<CStsAddressMonitor*>& list = s_stsAddressMonitors.list;
        for (unsigned i = 0; i < list.Count(); ++i) {
            if (list[i] == this) {
                list.DeleteUnordered(i);
                break;
            }
        }
    }
    delete this;
}

void CStsAddressMonitor::OnLookupDone(const StsAddress* addresses, unsigned count) {
    if (IsClosed())
        return;
    if (count)
        m_notify->OnAddresses(addresses, count);
    else
        m_notify->OnNoAddresses();
}

// ---- A literal address ----

class CStsAddressRawMonitor final : public CStsAddressMonitor {
public:
    CStsAddressRawMonitor(IStsAddressNotify* notify, const char* name, uint16_t defaultPort,
                          const StsAddress& address)
        : CStsAddressMonitor(notify, name, defaultPort, nullptr), m_address(address) {}

    void Refresh() override { OnLookupDone(&m_address, 1); }

private:
    StsAddress m_address;
};

// The Sts address text first: the address reader would take its address
// and leave the identity behind.
bool StsAddressMonitorReadLiteral(const char* name, uint16_t defaultPort, StsAddress* address) {
    if (StsAddressFromText(name, address))
        return true;
    NetAddress net;
    if (!AddressFromString(&net, name, defaultPort))
        return false;
    *address = StsAddressFromNet(net);
    return true;
}

// ---- A configuration name ----

class CStsAddressConfigMonitor final : public CStsAddressMonitor, public IStsConfigNotify {
public:
    using CStsAddressMonitor::CStsAddressMonitor;

    void Start() {
        IStsConfigMonitor* monitor = StsAppWithConfigFiles(u"StServer.ini", this);
        CCritSectScope hold(m_lock);
        m_configMonitor = monitor;
    }
    void Refresh() override {
        CCritSectScope hold(m_lock);
        if (m_configMonitor)
            m_configMonitor->Refresh();
    }

    // IStsConfigNotify: the directory has loaded the same version first.
    void OnConfigChanged(const CConfig*) override;
    void OnConfigMonitorClosed() override {
        CCritSectScope hold(m_lock);
        m_configMonitor = nullptr;
    }

private:
    void OnClose() override {
        IStsConfigMonitor* monitor;
        {
            CCritSectScope hold(m_lock);
            monitor = m_configMonitor;
        }
        delete monitor;
    }

    CCritSect m_lock;
    IStsConfigMonitor* m_configMonitor = nullptr;
};

void CStsAddressConfigMonitor::OnConfigChanged(const CConfig*) {
    if (IsClosed())
        return;
    TFArray<StsAddress> found;
    StsServerFindByName(m_name, m_name + 1, m_name2, &found);
    m_notify->OnAddresses(found.Ptr(), found.Count());
}

// ---- A DNS name ----

class CStsAddressDnsMonitor final : public CStsAddressMonitor, public IAddressNotify {
public:
    using CStsAddressMonitor::CStsAddressMonitor;

    // Starts a lookup unless one runs.
    void Refresh() override;
    bool QueryDestroy() override {
        CCritSectScope hold(m_lock);
        return !m_lookupPending && !m_reports;
    }
    void OnAddressLookup(const char16_t* host, unsigned count,
                         const NetAddress* addresses) override;
    // A posted report has run.
    void OnReported() {
        CCritSectScope hold(m_lock);
        --m_reports;
    }

private:
    void OnClose() override {
        uint32_t lookupId;
        {
            CCritSectScope hold(m_lock);
            lookupId = m_cancelId;
        }
        if (lookupId)
            AddressLookupCancel(lookupId);
    }

    CCritSect m_lock;
    bool m_lookupPending = false;
    uint32_t m_cancelId = 0;
    unsigned m_reports = 0;  // tasks posted and not yet run
};

// Carries a finished lookup's addresses to a Socket pool thread.
class CStsAddressLookupTask final : public IStsTaskNotify {
public:
    CStsAddressLookupTask(CStsAddressDnsMonitor* monitor, unsigned count,
                          const NetAddress* addresses)
        : m_monitor(monitor) {
        for (unsigned i = 0; i < count; ++i)
            m_addresses.Add(StsAddressFromNet(addresses[i]));
    }
    void Run() override {
        m_monitor->OnLookupDone(m_addresses.Ptr(), m_addresses.Count());
        m_monitor->OnReported();
        m_monitor->Release();
        delete this;
    }

private:
    CStsAddressDnsMonitor* m_monitor;  // holds the lookup's reference
    TFArray<StsAddress> m_addresses;
};

void CStsAddressDnsMonitor::Refresh() {
    {
        CCritSectScope hold(m_lock);
        if (m_lookupPending || IsClosed())
            return;
        m_lookupPending = true;
    }
    // The lookup's reference, given back once its answer is handled.
    AddRef();
    char16_t host[STS_MONITOR_NAME_CHARS];
    StrUtf8ToUnicode(host, m_name, arrsize(host));
    uint32_t lookupId = 0;
    AddressLookup(&lookupId, host, m_defaultPort, this);
    bool closedMeanwhile;
    {
        CCritSectScope hold(m_lock);
        if (m_lookupPending)
            m_cancelId = lookupId;
        closedMeanwhile = m_lookupPending && IsClosed();
    }
    if (closedMeanwhile && lookupId)
        AddressLookupCancel(lookupId);
}

void CStsAddressDnsMonitor::OnAddressLookup(const char16_t*, unsigned count,
                                            const NetAddress* addresses) {
    const bool report = !IsClosed() && !StsMainIsShuttingDown();
    {
        CCritSectScope hold(m_lock);
        m_lookupPending = false;
        m_cancelId = 0;
        if (report)
            ++m_reports;
    }
    if (report)
        StsMainPostTask(new CStsAddressLookupTask(this, count, addresses));
    else
        Release();
}

}  // namespace

IStsAddressMonitor* StsAddressMonitorCreate(IStsAddressNotify* notify, const char* name,
                                            uint16_t defaultPort, const char* name2) {
    StsAddress literal;
    if (StsAddressMonitorReadLiteral(name, defaultPort, &literal)) {
        auto* monitor = new CStsAddressRawMonitor(notify, name, defaultPort, literal);
        monitor->Refresh();
        return monitor;
    }
    if (name[0] == '@') {
        auto* monitor = new CStsAddressConfigMonitor(notify, name, defaultPort, name2);
        monitor->Start();
        return monitor;
    }
    auto* monitor = new CStsAddressDnsMonitor(notify, name, defaultPort, name2);
    monitor->Refresh();
    return monitor;
}

void StsAddressMonitorsClose() {
    TFArray<CStsAddressMonitor*> monitors;
    {
        CCritSectScope hold(s_stsAddressMonitors.lock);
        for (CStsAddressMonitor* monitor : s_stsAddressMonitors.list) {
            if (monitor->TryAddRef())
                monitors.Add(monitor);
        }
        s_stsAddressMonitors.list.SetCount(0);
    }
    for (CStsAddressMonitor* monitor : monitors) {
        // On behalf of a holder that has not closed it.
        if (monitor->CloseForHolder())
            monitor->Release();
    }
    for (CStsAddressMonitor* monitor : monitors) {
        while (!monitor->QueryDestroy())
            ThreadSleep(1);
        monitor->Release();
    }
}
