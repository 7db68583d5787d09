#pragma once
// Settings of the STS library: the monitors that load and reload its
// configuration files ("StServer.ini", "Network.ini"; server modes only),
// the qualified setting lookup, the TCP/IP settings per port, and address
// monitors that turn a name into the addresses a socket manager connects to.

#include "Services/StsLib/StsAddress.h"

#include <cstdint>

class CConfig;
namespace RapidXml {
class IXElem;
}

class IStsConfigNotify {
public:
    // An XML file's root element (null when the file could not be read).
    virtual void OnConfigXml(const RapidXml::IXElem* root) { (void)root; }
    virtual void OnConfigChanged(const CConfig* config) = 0;
    virtual void OnConfigMonitorClosed() {}
    virtual ~IStsConfigNotify() = default;
};

// One registration of a notify for a file; deleting it tells the notify
// OnConfigMonitorClosed.
class IStsConfigMonitor {
public:
    virtual ~IStsConfigMonitor() = default;
    // Delivers the current configuration again.
    virtual void Refresh() = 0;
};

// Registers notify for fileName (a name in the program's folder; modes with
// configuration files only); notify has the current configuration when this
// returns. Later versions reach it from the STS timer's thread.
IStsConfigMonitor* StsAppWithConfigFiles(const char16_t* fileName, IStsConfigNotify* notify);
// The same for a file anywhere, in any mode (tests use it).
IStsConfigMonitor* StsConfigWatchFile(const char16_t* path, IStsConfigNotify* notify);
// The library setting key qualified by qualifier (a manager or application
// name): item index of the first line found, read as an unsigned number;
// def when none is found or the item is empty.
unsigned StsConfigLookupNumber(const CConfig* config, const char16_t* qualifier,
                               const char16_t* key, unsigned index, unsigned def);
// Reads a whole file of at most maxBytes into terminated UTF-16 text that
// begins with a byte-order mark; *chars counts the mark, not the terminator
// (the caller frees *text with MemFree). False, with *text null, *chars 0
// and a logged reason, when it cannot be read or is too large.
bool StsFileText(const char16_t* path, char16_t** text, unsigned* chars, unsigned maxBytes);
// Shut-down step: deletes every file monitor.
void StsConfigMonitorsClose();

// A registration that hands every version of a text file to a procedure.
class CStsConfigProcNotify final : public IStsConfigNotify {
public:
    using FApply = void (*)(const CConfig* config);
    explicit CStsConfigProcNotify(FApply apply) : m_apply(apply) {}

    // StsAppWithConfigFiles for fileName; the procedure has run on return.
    void Register(const char16_t* fileName);
    // Deletes the registration unless it was closed already.
    void Unregister();

    void OnConfigChanged(const CConfig* config) override { m_apply(config); }
    void OnConfigMonitorClosed() override { m_monitor = nullptr; }

private:
    FApply m_apply;
    IStsConfigMonitor* m_monitor = nullptr;
};

// ---- Ports ----

struct StsPortSideSettings {
    uint32_t sendBuffer;     // 0: the system's
    uint32_t receiveBuffer;  // 0: the system's
    uint32_t nagle;          // 0: send at once
};
struct StsPortSettings {
    uint16_t port;
    StsPortSideSettings accepted;
    StsPortSideSettings outgoing;
};
StsPortSettings StsPortLookup(uint16_t port);
// Applies "StServer.ini" to the port table (the holder's load step; tests
// call it with a configuration of their own; null: the built-in table).
void StsPortApplyConfig(const CConfig* config);
// The holder's registration for "StServer.ini" (StsServerRegister runs it).
void StsPortRegister();
void StsPortUnregister();
// The listening ports of a server process: this process's ports in the
// server directory, each with its accepted-side settings.
void StsPortsOpen();
void StsPortsClose();

// ---- Address monitors ----

class IStsAddressNotify {
public:
    virtual void OnNoAddresses() = 0;
    virtual void OnAddresses(const StsAddress* addresses, unsigned count) = 0;
    virtual void OnMonitorClosed() = 0;
    virtual ~IStsAddressNotify() = default;
};

// A monitor is shared by references: its creator holds one, AddRef adds one
// and Close gives one back. The first Close (or StsAddressMonitorsClose, for
// its creator) closes it: nothing more is reported. When the last reference
// is gone the notify hears OnMonitorClosed, and the monitor is gone.
class IStsAddressMonitor {
public:
    // Reports again (a DNS monitor looks the name up again).
    virtual void Refresh() = 0;
    virtual void Close() = 0;
    virtual void AddRef() = 0;
    virtual const char* GetName() const = 0;
    virtual ~IStsAddressMonitor() = default;
    // Whether no lookup or report of the monitor is still under way.
    virtual bool QueryDestroy() = 0;
    // Reports a lookup's addresses (none: OnNoAddresses) unless closed.
    virtual void OnLookupDone(const StsAddress* addresses, unsigned count) = 0;
};

// A literal address (or an Sts address text) reports at once, on the calling
// thread; "@type:letters" asks the server directory on every load of
// "StServer.ini" (name2, when given, qualifies the system in the logs); any
// other name is looked up by DNS ("host:port" overrides defaultPort) and its
// results reach notify on a Socket pool thread.
IStsAddressMonitor* StsAddressMonitorCreate(IStsAddressNotify* notify, const char* name,
                                            uint16_t defaultPort, const char* name2);
// Shut-down step: closes every monitor, waits until each may be destroyed
// and lets go of it (holders that have not closed it hear OnMonitorClosed
// and must not close it afterwards).
void StsAddressMonitorsClose();
