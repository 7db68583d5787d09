// Configuration file monitors: one per file, watching it with the core's
// change monitor, loading each new version and handing it to every notify
// registered for the file. Versions are shared by reference, so a reader may
// keep one while a newer one loads.

#include "Services/StsLib/StsConfig.h"
#include "Services/StsLib/StsMain.h"
#include "Services/StsLib/StsTimer.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Change.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Config/Config.h"
#include "Services/RapidXml/XParser.h"

#include <atomic>

namespace {

enum : unsigned {
    // Largest file that is read, 1048576 bytes; a larger one counts as unreadable.
    STS_CONFIG_MAX_FILE_BYTES  = 0x100000,
    STS_CONFIG_XML_BLOCK_BYTES = 50000,
};

// One loaded version of a file: a text configuration, or an XML document
// (possibly none) with its text.
class CStsConfigRef final : public IRefCount {
public:
    // Null when the file cannot be read, unless an empty version is wanted.
    static CStsConfigRef* Load(const char16_t* path, bool emptyWhenUnreadable, uint64_t writeTime,
                               uint64_t size);

    // The creator's reference is the initial 1, so a version dies when the last holder lets go, on
    // whichever thread that is.
    void Release() override {
        if (!--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }

    // An XML notify gets a null root when the file was unreadable or had no parsed document, so it
    // must test for it.
    void Deliver(IStsConfigNotify* notify) const {
        if (m_isXml)
            notify->OnConfigXml(m_root);
        else
            notify->OnConfigChanged(m_config);
    }
    // Both stamps must match; a change of size alone makes the file count as new.
    bool HasStamps(uint64_t writeTime, uint64_t size) const {
        return m_writeTime == writeTime && m_size == size;
    }

private:
    CStsConfigRef(bool isXml, uint64_t writeTime, uint64_t size)
        : m_isXml(isXml), m_writeTime(writeTime), m_size(size) {}
    ~CStsConfigRef() override;
    void ParseXml(const char16_t* text, unsigned chars);

    std::atomic<uint32_t> m_refCount{1};
    bool m_isXml;
    uint64_t m_writeTime;
    uint64_t m_size;
    CConfig* m_config = nullptr;
    RapidXml::CXParser* m_parser = nullptr;
    char* m_xmlText = nullptr;
    RapidXml::IXElem* m_root = nullptr;
};

bool StsConfigIsXmlName(const char16_t* path) {
    const unsigned length = StrLen(path);
    // The length test keeps the pointer from going before the start of a short name. For "a.xml",
    // length 5, the comparison starts at index 1.
    return length >= 4 && !StrCmpI(path + length - 4, u".xml");
}

CStsConfigRef* CStsConfigRef::Load(const char16_t* path, bool emptyWhenUnreadable,
                                   uint64_t writeTime, uint64_t size) {
    char16_t* text;
    unsigned chars;
    const bool read = StsFileText(path, &text, &chars, STS_CONFIG_MAX_FILE_BYTES);
    if (!read && !emptyWhenUnreadable)
        return nullptr;
    auto* version = new CStsConfigRef(StsConfigIsXmlName(path), writeTime, size);
    if (version->m_isXml) {
        if (read)
            version->ParseXml(text, chars);
    } else {
        static const char16_t s_emptyText[] = {0xFEFF, 0};
        // An unreadable text file becomes a configuration made from a lone byte-order mark, so its
        // notify gets a configuration object. An unreadable XML file skips parsing and keeps its
        // null root.
        version->m_config = read ? ConfigCreate(path, text, chars) : ConfigCreate(path, s_emptyText);
    }
    MemFree(text);
    return version;
}

void CStsConfigRef::ParseXml(const char16_t* text, unsigned chars) {
    // Without its mark, as UTF-8.
    const char16_t* body = text + 1;
    // The count includes the mark but not the terminator. For a mark and "<a/>", chars is 5, the
    // body is 4 characters and the UTF-8 buffer is 5 bytes with its terminator.
    const unsigned bodyChars = chars - 1;
    const unsigned bytes = StrUtf8Bytes(body, bodyChars) + 1;
    m_xmlText = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_XML));
    StrUnicodeToUtf8(m_xmlText, body, bytes, bodyChars);
    m_parser = new RapidXml::CXParser(STS_CONFIG_XML_BLOCK_BYTES, STS_CONFIG_XML_BLOCK_BYTES);
    m_root = m_parser->Parse(m_xmlText);
}

CStsConfigRef::~CStsConfigRef() {
    ConfigDestroy(m_config);
    // The parser goes before the text it was given; m_root is not deleted separately.
    delete m_parser;
    MemFree(m_xmlText);
}

class CStsMonitorFile;

class CStsConfigMonitor final : public IStsConfigMonitor {
public:
    CStsConfigMonitor(CStsMonitorFile* file, IStsConfigNotify* notify)
        : m_file(file), m_notify(notify) {}
    ~CStsConfigMonitor() override;
    void Refresh() override;

    IStsConfigNotify* GetNotify() const { return m_notify; }

private:
    CStsMonitorFile* m_file;
    IStsConfigNotify* m_notify;
};

// The monitor of one file.
class CStsMonitorFile final : public IChangeNotify, public IStsTimerNotify {
public:
    explicit CStsMonitorFile(const char16_t* path) { StrCopy(m_path, path, ENV_MAX_PATH); }
    ~CStsMonitorFile() override;

    const char16_t* GetPath() const { return m_path; }
    // Starts watching and loads the first version (empty when unreadable).
    void Start();
    IStsConfigMonitor* Register(IStsConfigNotify* notify);
    // Takes monitor out of the list; waits while another thread calls its
    // notify.
    void Unregister(CStsConfigMonitor* monitor);
    void DeliverCurrent(IStsConfigNotify* notify);

    // IChangeNotify
    void OnFileChanged(const char16_t* path, uint64_t lastWriteTime) override;
    void OnMonitorClosed() override {}
    // IStsTimerNotify: a pending version becomes current and reaches every
    // notify.
    int32_t OnStsTimer() override;

private:
    // Returns the current version with a reference added, which the caller must release.
    CStsConfigRef* TakeCurrent();
    int FindMonitor(const CStsConfigMonitor* monitor) const;

    CCritSect m_lock;
    IChangeMonitor* m_change = nullptr;
    CStsConfigRef* m_current = nullptr;
    // A version loaded but not yet delivered, holding one reference; null when there is none.
    CStsConfigRef* m_pending = nullptr;
    TFArray<CStsConfigMonitor*> m_monitors;
    // The delivery under way: the next monitor's index and the monitor whose
    // notify is being called, on which thread.
    unsigned m_nextIndex = 0;
    const CStsConfigMonitor* m_calling = nullptr;
    uint32_t m_callingThread = 0;
    // Reset before each notify call and signalled after it, so Unregister can wait without holding
    // the lock.
    CEvent m_callDone{true};
    char16_t m_path[ENV_MAX_PATH];
};

void CStsMonitorFile::Start() {
    // The stamps are taken before the read, so that a write during it shows.
    const uint64_t writeTime = DiskFileGetWriteTime(m_path);
    const uint64_t size = DiskFileGetSize(m_path);
    ChangeMonitorCreate(m_path, this, &m_change);
    // Asking for an empty version gives m_current an object even when the file is missing, so
    // later code uses it without a null test.
    CStsConfigRef* first = CStsConfigRef::Load(m_path, true, writeTime, size);
    CCritSectScope hold(m_lock);
    m_current = first;
}

CStsConfigRef* CStsMonitorFile::TakeCurrent() {
    CCritSectScope hold(m_lock);
    // The reference is added under the lock; otherwise the timer could replace and free the
    // version between reading the pointer and counting it.
    m_current->AddRef();
    return m_current;
}

void CStsMonitorFile::DeliverCurrent(IStsConfigNotify* notify) {
    CStsConfigRef* version = TakeCurrent();
    // The notify runs on the calling thread without the lock, and the reference keeps the version
    // alive if a newer one replaces it meanwhile.
    version->Deliver(notify);
    version->Release();
}

// Delivers before adding the monitor to the list, so the timer cannot call this notify during its
// first delivery. A notify may be registered only once per file.
IStsConfigMonitor* CStsMonitorFile::Register(IStsConfigNotify* notify) {
    {
        CCritSectScope hold(m_lock);
        for (const CStsConfigMonitor* monitor : m_monitors)
            ASSERTMSG(monitor->GetNotify() != notify, "monitor->m_notify != notify");
    }
    CStsConfigRef* version = TakeCurrent();
    version->Deliver(notify);
    auto* monitor = new CStsConfigMonitor(this, notify);
    bool changed;
    {
        CCritSectScope hold(m_lock);
        m_monitors.Add(monitor);
        // The reference still held on version keeps its memory from being reused, so comparing
        // pointers is enough. When they differ, the timer call hands the current version to all
        // monitors, and the others may get it a second time.
        changed = m_current != version;
    }
    version->Release();
    // A version that came meanwhile missed the new monitor.
    if (changed)
        StsTimerSet(this, 0, false);
    return monitor;
}

// The caller holds m_lock, and the index is good only while it does.
int CStsMonitorFile::FindMonitor(const CStsConfigMonitor* monitor) const {
    for (unsigned i = 0; i < m_monitors.Count(); ++i) {
        if (m_monitors[i] == monitor)
            return int(i);
    }
    return -1;
}

void CStsMonitorFile::Unregister(CStsConfigMonitor* monitor) {
    const uint32_t self = ThreadGetCurrentId();
    for (;;) {
        m_lock.Enter();
        // A notify may delete its own monitor from inside its call; waiting there would block the
        // thread on itself. The loop ends with the lock held, so the removal below follows the
        // test with no gap.
        if (m_calling != monitor || m_callingThread == self)
            break;
        // The delivering thread needs the lock to clear m_calling, so it is released before the
        // wait. The test is then repeated, since another delivery may have begun.
        m_lock.Leave();
        m_callDone.Wait();
    }
    const int index = FindMonitor(monitor);
    if (index >= 0) {
        m_monitors.Delete(unsigned(index));
        // Keeps a delivery under way from skipping a monitor. With A, B, C and B being called,
        // m_nextIndex is 2; deleting B moves C to index 1, and so m_nextIndex must become 1.
        if (unsigned(index) < m_nextIndex)
            --m_nextIndex;
    }
    m_lock.Leave();
}

void CStsMonitorFile::OnFileChanged(const char16_t*, uint64_t lastWriteTime) {
    const uint64_t size = DiskFileGetSize(m_path);
    CCritSectScope hold(m_lock);
    // A version still waiting is dropped, so several quick changes may lead to one delivery of the
    // newest. The pointer is cleared before the early return, which would otherwise leave it
    // pointing at a released version.
    if (m_pending)
        m_pending->Release();
    m_pending = nullptr;
    if (m_current->HasStamps(lastWriteTime, size))
        return;
    // A failed load gives null here, and the last good version stays current.
    m_pending = CStsConfigRef::Load(m_path, false, lastWriteTime, size);
    if (m_pending)
        StsTimerSet(this, 0, false);
}

int32_t CStsMonitorFile::OnStsTimer() {
    m_lock.Enter();
    if (m_pending) {
        m_current->Release();
        // The pending version's reference passes to m_current, so no count changes.
        m_current = m_pending;
        m_pending = nullptr;
    }
    CStsConfigRef* version = m_current;
    // This reference holds the version while the lock is released for the calls.
    version->AddRef();
    // The index is a member so that Unregister can correct it, and the count is read again each
    // turn because calls may add or remove monitors.
    for (m_nextIndex = 0; m_nextIndex < m_monitors.Count();) {
        const CStsConfigMonitor* monitor = m_monitors[m_nextIndex++];
        m_calling = monitor;
        m_callingThread = ThreadGetCurrentId();
        m_callDone.Reset();
        // The lock is released so that a notify can register, unregister or refresh from inside
        // its call.
        m_lock.Leave();
        version->Deliver(monitor->GetNotify());
        m_lock.Enter();
        // The monitor may have been deleted by its own notify, so it is not used after the call.
        m_calling = nullptr;
        m_callDone.Signal();
    }
    m_lock.Leave();
    version->Release();
    return STS_TIMER_NONE;
}

CStsMonitorFile::~CStsMonitorFile() {
    // No report and no timer call follows these.
    m_change->Close();
    m_change->Release();
    StsTimerCancel(this);
    for (;;) {
        CStsConfigMonitor* monitor;
        {
            CCritSectScope hold(m_lock);
            if (!m_monitors.Count())
                break;
            monitor = m_monitors[0];
        }
        // Deletion happens outside the lock because it calls the notify. It also takes the monitor
        // out of the list through Unregister, which is what lets this loop end.
        delete monitor;
    }
    m_current->Release();
    if (m_pending)
        m_pending->Release();
}

CStsConfigMonitor::~CStsConfigMonitor() {
    // Leaving the list first means no timer delivery is running on another thread, and none can
    // start, when the notify hears that it is closed.
    m_file->Unregister(this);
    m_notify->OnConfigMonitorClosed();
}

void CStsConfigMonitor::Refresh() {
    // Hands over the version already in memory; the file is not read again.
    m_file->DeliverCurrent(m_notify);
}

// The library-wide table of file monitors (names compared without case).
struct StsConfigFiles {
    CCritSect lock;
    TFArray<CStsMonitorFile*> files;
};
StsConfigFiles s_stsConfigFiles;

CStsMonitorFile* StsConfigFindOrAddFile(const char16_t* path) {
    // The lock is held through Start, so two threads asking for the same new path share one
    // monitor. An entry stays in the table until shut-down, even after its last registration is
    // deleted.
    CCritSectScope hold(s_stsConfigFiles.lock);
    for (CStsMonitorFile* file : s_stsConfigFiles.files) {
        if (!StrCmpI(file->GetPath(), path))
            return file;
    }
    auto* file = new CStsMonitorFile(path);
    file->Start();
    s_stsConfigFiles.files.Add(file);
    return file;
}

}  // namespace

IStsConfigMonitor* StsConfigWatchFile(const char16_t* path, IStsConfigNotify* notify) {
    // The table's lock is already released here, so the first delivery may itself register for
    // another file.
    return StsConfigFindOrAddFile(path)->Register(notify);
}

IStsConfigMonitor* StsAppWithConfigFiles(const char16_t* fileName, IStsConfigNotify* notify) {
    // The call without arguments is a different overload, which tells whether this mode has
    // configuration files.
    ASSERTMSG(StsAppWithConfigFiles(), "StsAppWithConfigFiles()");
    char16_t folder[ENV_MAX_PATH];
    char16_t path[ENV_MAX_PATH];
    PlatformGetExeDirectory(ENV_MAX_PATH, folder);
    PathCombine(path, folder, fileName, ENV_MAX_PATH);
    return StsConfigWatchFile(path, notify);
}

void StsConfigMonitorsClose() {
    TFArray<CStsMonitorFile*> files;
    {
        CCritSectScope hold(s_stsConfigFiles.lock);
        // The table is emptied under its lock and the files are deleted outside it, because their
        // notifies are called then. A second call finds nothing to delete.
        files.Swap(s_stsConfigFiles.files);
    }
    for (CStsMonitorFile* file : files)
        delete file;
}

void CStsConfigProcNotify::Register(const char16_t* fileName) {
    // The procedure runs inside this call, before m_monitor is set.
    m_monitor = StsAppWithConfigFiles(fileName, this);
}

void CStsConfigProcNotify::Unregister() {
    // The monitor's deletion clears m_monitor.
    delete m_monitor;
}
