// The thread "SocketEpoll": waits on every socket's descriptor with
// edge-triggered epoll and hands each readiness edge to the socket, which
// goes on with its pending operations on the Socket pool. An event carries
// the socket's registration (slot and generation), so an event that
// arrives after its socket unregistered finds nothing.

#include "Core/Platform/Posix/PosixSocket.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <cerrno>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Maps each epoll event back to its socket through a table of reusable slots, so no event ever
// carries a raw pointer. One lock guards the table, the thread pointer and the stop flag. The
// thread waits without it but holds it for a whole batch of events, so once SocketPollUnregister
// returns, no NotifyReady from here is running or will start for that registration. The first
// registration starts the thread. Shutdown is final: the stop flag is not cleared again, and later
// registrations return 0.
constexpr unsigned SOCKET_POLL_EVENTS = 64;
constexpr uint64_t SOCKET_POLL_WAKE = ~uint64_t(0);  // the wake-up descriptor's event
constexpr uint32_t SOCKET_POLL_NO_SLOT = ~uint32_t(0);

struct SocketPollSlot {
    Platform::CSocket* socket;
    uint32_t generation;
    uint32_t nextFree;
};

struct SocketPollState {
    CCritSect lock;
    int epoll = -1;
    int wake = -1;
    IThread* thread = nullptr;
    bool stopped = false;
    TFArray<SocketPollSlot> slots;
    uint32_t freeSlot = SOCKET_POLL_NO_SLOT;
};
SocketPollState s_socketPoll;

// Lock held: the socket of a registration, null when it has gone.
Platform::CSocket* SocketPollFind(uint64_t registration) {
    const uint32_t slot = uint32_t(registration);
    if (slot >= s_socketPoll.slots.Count())
        return nullptr;
    const SocketPollSlot& entry = s_socketPoll.slots[slot];
    // The low half of a registration is the slot, the high half the generation: 0x0000000200000003
    // is slot 3 in its second use. A freed slot answers null, a reused one no longer matches.
    return entry.generation == uint32_t(registration >> 32) ? entry.socket : nullptr;
}

uint32_t SocketPollProc(IThreadContext*, void*) {
    epoll_event events[SOCKET_POLL_EVENTS];
    for (;;) {
        const int count = epoll_wait(s_socketPoll.epoll, events, SOCKET_POLL_EVENTS, -1);
        // An interrupted wait leaves count at -1, so the loop below handles nothing and the thread
        // waits again.
        if (count < 0 && errno != EINTR)
            return 0;
        CCritSectScope hold(s_socketPoll.lock);
        for (int i = 0; i < count; ++i) {
            if (events[i].data.u64 == SOCKET_POLL_WAKE && s_socketPoll.stopped)
                return 0;
            if (Platform::CSocket* socket = SocketPollFind(events[i].data.u64))
                socket->NotifyReady();
        }
    }
}

// Lock held: the epoll descriptor and its thread, made on first use.
bool SocketPollStart() {
    if (s_socketPoll.thread)
        return true;
    if (s_socketPoll.epoll < 0) {
        s_socketPoll.epoll = epoll_create1(EPOLL_CLOEXEC);
        s_socketPoll.wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        epoll_event event = {};
        event.events = EPOLLIN;
        event.data.u64 = SOCKET_POLL_WAKE;
        if (s_socketPoll.epoll < 0 || s_socketPoll.wake < 0 ||
            epoll_ctl(s_socketPoll.epoll, EPOLL_CTL_ADD, s_socketPoll.wake, &event))
            return false;
    }
    ThreadCreate(SocketPollProc, nullptr, u"SocketEpoll", &s_socketPoll.thread);
    return s_socketPoll.thread != nullptr;
}

}  // namespace

uint64_t SocketPollRegister(Platform::CSocket* socket, int fd) {
    CCritSectScope hold(s_socketPoll.lock);
    if (s_socketPoll.stopped || !SocketPollStart())
        return 0;
    uint32_t slot = s_socketPoll.freeSlot;
    if (slot == SOCKET_POLL_NO_SLOT) {
        slot = s_socketPoll.slots.Count();
        s_socketPoll.slots.Add({nullptr, 0, SOCKET_POLL_NO_SLOT});
    } else {
        s_socketPoll.freeSlot = s_socketPoll.slots[slot].nextFree;
    }
    SocketPollSlot& entry = s_socketPoll.slots[slot];
    // Generation 0 is skipped on wrap-around, so a registration is never 0, the value that reports
    // failure. Slot 0 in its first use gives 0x0000000100000000.
    if (!++entry.generation)
        entry.generation = 1;
    entry.socket = socket;
    const uint64_t registration = uint64_t(entry.generation) << 32 | slot;
    epoll_event event = {};
    // Both directions are armed once and for good. With EPOLLET an edge is reported once, so the
    // socket has to work on until the system would block.
    event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP | EPOLLET;
    event.data.u64 = registration;
    // The thread may see an event at once, but it needs the lock held here before it can look the
    // slot up.
    if (!epoll_ctl(s_socketPoll.epoll, EPOLL_CTL_ADD, fd, &event))
        return registration;
    entry.socket = nullptr;
    entry.nextFree = s_socketPoll.freeSlot;
    s_socketPoll.freeSlot = slot;
    return 0;
}

void SocketPollUnregister(uint64_t registration, int fd) {
    CCritSectScope hold(s_socketPoll.lock);
    // The thread may already hold an event for this descriptor in its batch; freeing the slot
    // below is what makes that one harmless.
    epoll_ctl(s_socketPoll.epoll, EPOLL_CTL_DEL, fd, nullptr);
    if (!SocketPollFind(registration))
        return;
    const uint32_t slot = uint32_t(registration);
    SocketPollSlot& entry = s_socketPoll.slots[slot];
    entry.socket = nullptr;
    entry.nextFree = s_socketPoll.freeSlot;
    s_socketPoll.freeSlot = slot;
}

void SocketPollShutdown() {
    IThread* thread;
    {
        CCritSectScope hold(s_socketPoll.lock);
        // The flag is set before the wake-up is signalled, and the lock is released before Stop,
        // because the thread must take the lock to read the flag. A second call finds no thread
        // and returns.
        s_socketPoll.stopped = true;
        thread = s_socketPoll.thread;
        s_socketPoll.thread = nullptr;
    }
    if (!thread)
        return;
    SocketSignalEvent(s_socketPoll.wake);
    thread->Stop();
    thread->Release();
}
