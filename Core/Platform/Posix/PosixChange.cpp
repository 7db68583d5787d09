// File change monitors over inotify. The ChangeMonitor thread watches the
// directory of every monitored file and, while it runs, makes every call to
// the owners' sinks, so that a monitor's notifications never overlap and its
// close comes after the last of them. Changes that one round of events brings
// are reported once per monitor.

#include "Core/Platform/Common/Change.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>

namespace Platform {

class CChangeMonitor final : public IChangeMonitor {
public:
    CChangeMonitor(const char16_t* path, IChangeNotify* sink) : m_sink(sink) {
        m_monitorNode.monitor = this;
        m_queueNode.monitor = this;
        StrCopy(m_path, path, arrsize(m_path));
    }

    // IRefCount
    void Release() override;
    void AddRef() override { AtomicIncrement(&m_refCount.count); }
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // IChangeMonitor
    void Check(bool wait) override;
    void Close() override;

    // A reference for the ChangeMonitor thread, unless the last one is
    // already gone.
    bool TryAddRef();
    // Calls OnMonitorClosed, wakes the closing thread and drops the
    // close's reference.
    void FinishClose();
    // Starts using the directory's watch; under the lock.
    void AddWatch();
    void RemoveWatch();
    bool Matches(int wd, const char* name) const {
        return m_watch >= 0 && m_watch == wd && !strcmp(m_name, name);
    }

    static void* operator new(size_t bytes) {
        return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), MEM_CATEGORY_FILE_SERVICE);
    }
    static void operator delete(void* address) { MemFree(address); }

    // Link in a list of monitors.
    struct ListNode {
        TLink<ListNode> link;
        CChangeMonitor* monitor;
    };
    ListNode m_monitorNode;
    ListNode m_queueNode;  // in the check or the close list
    IChangeNotify* m_sink;
    char16_t m_path[ENV_MAX_PATH];
    uint32_t m_deleteId = 0;
    bool m_checkPending = false;
    // Marks of the round being served.
    bool m_changed = false;
    bool m_checkNow = false;
    // Only the ChangeMonitor thread reads it once the monitor is listed.
    uint64_t m_lastWriteTime = 0;
    CEvent* m_closeWaiter = nullptr;

private:
    ~CChangeMonitor() override = default;

    struct RefCount {
        volatile uint32_t count;
    };
    RefCount m_refCount{1};
    int m_watch = -1;
    char m_name[NAME_MAX + 1] = "";
};

}  // namespace Platform

namespace {

constexpr uint32_t CHANGE_WATCH_MASK =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;

using ChangeListNode = Platform::CChangeMonitor::ListNode;
using ChangeList = TList<ChangeListNode>;

// A watched directory and the monitors that use its watch.
struct ChangeWatch {
    int wd;
    unsigned users;
};

// A thread waiting in Check for the round that serves its ticket.
struct ChangeWaiter {
    uint32_t ticket;
    CEvent* done;
    ChangeWaiter* next;
};

// Guarded by lock, except the descriptors, which stay as they are while the
// thread runs.
struct ChangeState {
    CCritSect lock;
    ChangeList checks{int(offsetof(ChangeListNode, link))};
    ChangeList closes{int(offsetof(ChangeListNode, link))};
    uint32_t closeIdCounter = 0;  // never hands out 0
    uint32_t checkTickets = 0;    // checks asked for
    ChangeWaiter* waiters = nullptr;
    TFArray<ChangeWatch> watches;
    int inotifyFd = -1;
    int wakeFd = -1;
    IThread* thread = nullptr;
    volatile uint32_t stop = 0;
    bool shutDown = false;
};
ChangeState s_change;
// The open monitors.
ChangeList s_monitors{int(offsetof(ChangeListNode, link))};

// Set on the ChangeMonitor thread.
thread_local bool t_changeOnWatcher;

}  // namespace

using Platform::CChangeMonitor;

namespace {

void ChangeWake() {
    const uint64_t one = 1;
    if (s_change.wakeFd < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(s_change.wakeFd, &one, sizeof(one));
}

bool ChangeWatcherRunning() {
    return s_change.thread && !s_change.stop;
}

// A check is served once the served count has reached its ticket.
bool ChangeTicketServed(uint32_t ticket, uint32_t served) {
    return int32_t(served - ticket) >= 0;
}

// Releases the waiters whose checks were asked for by the served count; all
// of them when everything is served. Under the lock.
void ChangeReleaseWaiters(uint32_t served) {
    for (ChangeWaiter** link = &s_change.waiters; *link;) {
        ChangeWaiter* waiter = *link;
        if (ChangeTicketServed(waiter->ticket, served)) {
            *link = waiter->next;
            waiter->done->Signal();
        } else {
            link = &waiter->next;
        }
    }
}

// Marks the open monitors that an event names as changed; all of them for
// a check after a lost event queue.
void ChangeMarkEvent(const inotify_event* event) {
    CCritSectScope scope(s_change.lock);
    for (ChangeListNode* node = s_monitors.Head(); node; node = s_monitors.Next(node)) {
        if (event->mask & IN_Q_OVERFLOW)
            node->monitor->m_checkNow = true;
        else if (event->len && node->monitor->Matches(event->wd, event->name))
            node->monitor->m_changed = true;
    }
}

// Reads every event queued so far.
void ChangeDrainEvents() {
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t bytes = read(s_change.inotifyFd, buffer, sizeof(buffer));
        if (bytes < 0 && errno == EINTR)
            continue;
        if (bytes <= 0)
            return;
        for (const char* cursor = buffer; cursor < buffer + bytes;) {
            const auto* event = reinterpret_cast<const inotify_event*>(cursor);
            ChangeMarkEvent(event);
            cursor += sizeof(inotify_event) + event->len;
        }
    }
}

struct ChangeDelivery {
    CChangeMonitor* monitor;
    bool changed;  // reported by an event; otherwise checked by its time
};

// The marked monitors, each with a reference, marks cleared.
void ChangeCollectMarked(TFArray<ChangeDelivery>& deliveries) {
    CCritSectScope scope(s_change.lock);
    for (ChangeListNode* node = s_monitors.Head(); node; node = s_monitors.Next(node)) {
        CChangeMonitor* monitor = node->monitor;
        if ((monitor->m_changed || monitor->m_checkNow) && monitor->TryAddRef())
            deliveries.Add({monitor, monitor->m_changed});
        monitor->m_changed = false;
        monitor->m_checkNow = false;
    }
}

void ChangeDeliver(const ChangeDelivery& delivery) {
    CChangeMonitor* monitor = delivery.monitor;
    bool closed;
    {
        CCritSectScope scope(s_change.lock);
        closed = monitor->m_deleteId != 0;
    }
    if (!closed) {
        const uint64_t writeTime = DiskFileGetWriteTime(monitor->m_path);
        if (delivery.changed || writeTime != monitor->m_lastWriteTime) {
            monitor->m_lastWriteTime = writeTime;
            monitor->m_sink->OnFileChanged(monitor->m_path, writeTime);
        }
    }
    monitor->Release();
}

// Finishes every listed close; under the lock only at shut-down.
void ChangeFinishCloses() {
    for (;;) {
        CChangeMonitor* monitor;
        {
            CCritSectScope scope(s_change.lock);
            ChangeListNode* node = s_change.closes.Head();
            if (!node)
                return;
            node->link.Unlink();
            monitor = node->monitor;
        }
        monitor->FinishClose();
    }
}

// One round: the checks asked for so far, the events queued so far, then the
// closes, then the waiters of those checks.
void ChangeServeRound() {
    uint64_t count;
    while (read(s_change.wakeFd, &count, sizeof(count)) < 0 && errno == EINTR) {
    }
    uint32_t served;
    {
        CCritSectScope scope(s_change.lock);
        served = s_change.checkTickets;
        while (ChangeListNode* node = s_change.checks.Head()) {
            node->link.Unlink();
            node->monitor->m_checkPending = false;
            node->monitor->m_checkNow = true;
        }
    }
    ChangeDrainEvents();
    TFArray<ChangeDelivery> deliveries;
    ChangeCollectMarked(deliveries);
    for (const ChangeDelivery& delivery : deliveries)
        ChangeDeliver(delivery);
    ChangeFinishCloses();
    CCritSectScope scope(s_change.lock);
    ChangeReleaseWaiters(served);
}

uint32_t ChangeWatcherMain(IThreadContext*, void*) {
    t_changeOnWatcher = true;
    pollfd fds[2] = {{s_change.inotifyFd, POLLIN, 0}, {s_change.wakeFd, POLLIN, 0}};
    while (!__atomic_load_n(&s_change.stop, __ATOMIC_ACQUIRE)) {
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            break;
        if (!__atomic_load_n(&s_change.stop, __ATOMIC_ACQUIRE))
            ChangeServeRound();
    }
    return 0;
}

void ChangeCloseFds() {
    if (s_change.inotifyFd >= 0)
        close(s_change.inotifyFd);
    if (s_change.wakeFd >= 0)
        close(s_change.wakeFd);
    s_change.inotifyFd = -1;
    s_change.wakeFd = -1;
}

// Starts the ChangeMonitor thread once; under the lock. Without it no change
// is reported and checks return at once.
void ChangeStartWatcher() {
    if (s_change.thread || s_change.shutDown)
        return;
    PlatformInit();
    s_change.inotifyFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    s_change.wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (s_change.inotifyFd < 0 || s_change.wakeFd < 0 ||
        !ThreadCreate(ChangeWatcherMain, nullptr, u"ChangeMonitor", &s_change.thread))
        ChangeCloseFds();
}

}  // namespace

namespace Platform {

bool CChangeMonitor::TryAddRef() {
    uint32_t count = m_refCount.count;
    while (count) {
        if (AtomicCompareExchange(&m_refCount.count, count, count + 1))
            return true;
        count = m_refCount.count;
    }
    return false;
}

void CChangeMonitor::Release() {
    ASSERT(m_refCount.count);
    if (!m_refCount.count || AtomicDecrement(&m_refCount.count))
        return;
    if (m_deleteId) {
        delete this;
        return;
    }
    // Never closed: close it for good first. No other reference can appear
    // meanwhile, since the ChangeMonitor thread takes none at zero.
    AtomicIncrement(&m_refCount.count);
    Close();
    Release();
}

void CChangeMonitor::Check(bool wait) {
    CEvent done;
    ChangeWaiter waiter{0, &done, nullptr};
    {
        CCritSectScope scope(s_change.lock);
        if (m_deleteId || !ChangeWatcherRunning())
            return;
        if (!m_checkPending) {
            s_change.checks.InsertTail(&m_queueNode);
            m_checkPending = true;
        }
        waiter.ticket = ++s_change.checkTickets;
        wait = wait && !t_changeOnWatcher;
        if (wait) {
            waiter.next = s_change.waiters;
            s_change.waiters = &waiter;
        }
        ChangeWake();
    }
    if (wait)
        done.Wait();
}

void CChangeMonitor::Close() {
    CEvent done;
    bool queued;
    {
        CCritSectScope scope(s_change.lock);
        ASSERT(!m_deleteId);
        if (m_deleteId)
            return;
        if (!++s_change.closeIdCounter)
            ++s_change.closeIdCounter;
        m_deleteId = s_change.closeIdCounter;
        AddRef();
        m_monitorNode.link.Unlink();
        m_queueNode.link.Unlink();
        m_checkPending = false;
        RemoveWatch();
        queued = ChangeWatcherRunning();
        if (queued) {
            s_change.closes.InsertTail(&m_queueNode);
            if (!t_changeOnWatcher)
                m_closeWaiter = &done;
            ChangeWake();
        }
    }
    if (!queued)
        FinishClose();
    else if (!t_changeOnWatcher)
        done.Wait();
}

void CChangeMonitor::FinishClose() {
    m_sink->OnMonitorClosed();
    {
        CCritSectScope scope(s_change.lock);
        if (m_closeWaiter)
            m_closeWaiter->Signal();
        m_closeWaiter = nullptr;
    }
    Release();
}

void CChangeMonitor::AddWatch() {
    char system[ENV_SYSTEM_PATH_BYTES];
    if (s_change.inotifyFd < 0 || !EnvGetSystemPath(m_path, system, sizeof(system)))
        return;
    char* slash = strrchr(system, '/');
    if (!slash || !slash[1] || strlen(slash + 1) >= sizeof(m_name))
        return;
    StrCopy(m_name, slash + 1, sizeof(m_name));
    *slash = 0;
    const int wd =
        inotify_add_watch(s_change.inotifyFd, slash == system ? "/" : system, CHANGE_WATCH_MASK);
    if (wd < 0)
        return;
    m_watch = wd;
    for (ChangeWatch& watch : s_change.watches) {
        if (watch.wd == wd) {
            ++watch.users;
            return;
        }
    }
    s_change.watches.Add({wd, 1});
}

void CChangeMonitor::RemoveWatch() {
    const int wd = m_watch;
    m_watch = -1;
    if (wd < 0)
        return;
    for (unsigned i = 0; i < s_change.watches.Count(); ++i) {
        ChangeWatch& watch = s_change.watches[i];
        if (watch.wd != wd || --watch.users)
            continue;
        if (s_change.inotifyFd >= 0)
            inotify_rm_watch(s_change.inotifyFd, wd);
        s_change.watches.DeleteUnordered(i);
        return;
    }
}

}  // namespace Platform

void ChangeMonitorCreate(const char16_t* path, IChangeNotify* sink, IChangeMonitor** monitor) {
    ASSERT(path);
    ASSERT(sink);
    ASSERT(monitor);
    if (!path || !sink || !monitor)
        return;
    auto* created = new CChangeMonitor(path, sink);
    CCritSectScope scope(s_change.lock);
    ChangeStartWatcher();
    created->AddWatch();
    // Read once the watch exists, so that no change falls between them.
    created->m_lastWriteTime = DiskFileGetWriteTime(created->m_path);
    s_monitors.InsertTail(&created->m_monitorNode);
    *monitor = created;
}

void ChangeMonitorShutdown() {
    IThread* thread;
    {
        CCritSectScope scope(s_change.lock);
        thread = s_change.thread;
        __atomic_store_n(&s_change.stop, 1u, __ATOMIC_RELEASE);
        ChangeWake();
    }
    if (thread) {
        thread->Stop();
        thread->Release();
    }
    CCritSectScope scope(s_change.lock);
    s_change.thread = nullptr;
    ChangeFinishCloses();
    ChangeReleaseWaiters(s_change.checkTickets);
    ASSERT(!s_monitors.Head());
    ChangeCloseFds();
    s_change.shutDown = true;
}
