// Accepted connections that wait for their header, oldest first, and the
// timer that drops those that waited too long.

#include "Services/IoSocket/VeltaSocketImpl.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Timer/Timer.h"

#include <cstddef>

namespace VeltaSocket {

class CVeltaSocketNoDataTimer final : public ITimerNotify {
public:
    int32_t OnTimer() override;
    void OnTimerClosed() override {}
};

}  // namespace VeltaSocket

namespace {

using VeltaSocket::CVeltaSocket;
using VeltaSocket::NoDataNode;

constexpr uint32_t VELTA_NO_DATA_WAIT_MS = 10000;
constexpr uint32_t VELTA_NO_DATA_MIN_CHECK_MS = 2000;

// Guards the list, the timer pointer and both times.
CCritSect s_veltaNoDataLock;
TList<NoDataNode> s_veltaNoDataList(offsetof(NoDataNode, link));
VeltaSocket::CVeltaSocketNoDataTimer s_veltaNoDataNotify;
ITimer* s_veltaNoDataTimer = nullptr;
uint32_t s_veltaNoDataWaitMs = VELTA_NO_DATA_WAIT_MS;
uint32_t s_veltaNoDataMinCheckMs = VELTA_NO_DATA_MIN_CHECK_MS;

// Lock held: takes the connection off the list and ends it; its reference
// goes when the platform reports the disconnect.
void VeltaNoDataDrop(NoDataNode* node) {
    // Unlinked first, because Disconnect asserts that the connection is no longer on the list.
    node->link.Unlink();
    node->socket->Disconnect();
}

}  // namespace

namespace VeltaSocket {

int32_t CVeltaSocketNoDataTimer::OnTimer() {
    CCritSectScope hold(s_veltaNoDataLock);
    const uint32_t now = TimeGetMs();
    while (NoDataNode* oldest = s_veltaNoDataList.Head()) {
        // The signed difference stays right when the millisecond tick wraps. A connection created
        // at 5,000 is due at 15,000; a check at 14,500 finds 500 left, returns the 2,000 minimum
        // and so drops it at about 16,500.
        const int32_t left =
            static_cast<int32_t>(oldest->socket->GetCreateTime() + s_veltaNoDataWaitMs - now);
        if (left > 0)
            return left > int32_t(s_veltaNoDataMinCheckMs) ? left : int32_t(s_veltaNoDataMinCheckMs);
        VeltaNoDataDrop(oldest);
    }
    // Nothing waits, so the timer rests until VeltaNoDataAdd sets it for the next first entry.
    return TIMER_INFINITE;
}

void VeltaNoDataAdd(CVeltaSocket* socket) {
    CCritSectScope hold(s_veltaNoDataLock);
    const bool wasEmpty = s_veltaNoDataList.IsEmpty();
    s_veltaNoDataList.InsertTail(&socket->m_noDataLink);
    // Created on first use and under the lock, so two accepts at once cannot make two timers.
    if (!s_veltaNoDataTimer) {
        TimerCreate(&s_veltaNoDataNotify, TIMER_INFINITE, &s_veltaNoDataTimer);
        PlatformAddShutdownProc(VeltaSocketShutdown);
    }
    // Later entries need no call: the oldest is due first, and OnTimer returns the delay until the
    // next check.
    if (wasEmpty)
        s_veltaNoDataTimer->Set(int32_t(s_veltaNoDataWaitMs), false);
}

void VeltaNoDataRemove(CVeltaSocket* socket) {
    CCritSectScope hold(s_veltaNoDataLock);
    socket->m_noDataLink.link.Unlink();
}

}  // namespace VeltaSocket

void VeltaSocketShutdown() {
    s_veltaNoDataLock.Enter();
    // Taking the pointer out under the lock leaves it to one caller to close the timer.
    ITimer* timer = s_veltaNoDataTimer;
    s_veltaNoDataTimer = nullptr;
    s_veltaNoDataLock.Leave();
    if (timer) {
        // Close waits for a running OnTimer, which takes the list's lock.
        timer->Close();
        timer->Release();
    }
    CCritSectScope hold(s_veltaNoDataLock);
    while (NoDataNode* node = s_veltaNoDataList.Head())
        VeltaNoDataDrop(node);
}

void VeltaSocketSetNoDataTimes(uint32_t waitMs, uint32_t minCheckMs) {
    CCritSectScope hold(s_veltaNoDataLock);
    // A timer already running keeps its old delay; the new times count from the next check or the
    // next Set.
    s_veltaNoDataWaitMs = waitMs;
    s_veltaNoDataMinCheckMs = minCheckMs;
}

unsigned VeltaSocketWaitingCount() {
    CCritSectScope hold(s_veltaNoDataLock);
    unsigned count = 0;
    for (NoDataNode* node = s_veltaNoDataList.Head(); node; node = s_veltaNoDataList.Next(node))
        ++count;
    return count;
}
