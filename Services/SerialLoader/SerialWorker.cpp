/*
 * Callers append work items to a list guarded by m_lock and wake one thread, whose loop takes them
 * from the head and calls them outside the lock. m_thread, under the same lock, decides whether
 * items are accepted: Initialize sets it, and Shutdown clears it only after Stop has returned, so
 * callbacks run by the final drain can still queue more.
 */
#include "Services/SerialLoader/SerialWorker.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Perf.h"

// Never destroyed: the worker thread may still run while the process exits.
CSerialWorker& CSerialWorker::Instance() {
    static TImmortal<CSerialWorker> s_worker;
    return s_worker.Get();
}

void CSerialWorker::Initialize() {
    CSerialWorker& worker = Instance();
    CCritSectScope scope(worker.m_lock);
    if (!worker.m_thread)
        ThreadCreate(ThreadProc, &worker, u"SerialLoader", &worker.m_thread);
}

void CSerialWorker::Shutdown() {
    CSerialWorker& worker = Instance();
    IThread* thread;
    {
        // Only the pointer is read under the lock. Holding the lock across Stop would block the
        // thread in TakeHead, and its callbacks in SerialWorkerQueue.
        CCritSectScope scope(worker.m_lock);
        thread = worker.m_thread;
    }
    if (!thread)
        return;
    TelemetryZoneEnter(0, "CSerialWorker::Shutdown");
    // The worker stays until its thread has ended: the items it still runs
    // may queue their follow-up work, which runs before the thread ends.
    thread->Stop();
    {
        CCritSectScope scope(worker.m_lock);
        worker.m_thread = nullptr;
    }
    thread->Release();
    worker.CheckDrained();
    TelemetryZoneLeave();
}

void CSerialWorker::CheckDrained() {
    CCritSectScope scope(m_lock);
    ASSERT(!m_workList.Head());
}

SerialWorkItem* CSerialWorker::TakeHead() {
    CCritSectScope scope(m_lock);
    SerialWorkItem* item = m_workList.Head();
    if (item)
        item->link.Unlink();
    return item;
}

uint32_t CSerialWorker::ThreadProc(IThreadContext* context, void* argument) {
    auto* worker = static_cast<CSerialWorker*>(argument);
    for (;;) {
        TelemetryZoneEnter(0, "CSerialWorker::ThreadProc");
        // One wake-up may stand for several items, so the list is drained before the result is
        // looked at.
        const uint32_t wait = context->Wait(SYNC_WAIT_INFINITE);
        TelemetryZoneLeave();
        // Items queued before a stop still run.
        while (SerialWorkItem* item = worker->TakeHead())
            item->proc(item->data);
        if (wait == THREAD_WAIT_STOP)
            return 0;
    }
}

bool SerialWorkerQueue(SerialWorkItem* item) {
    CSerialWorker& worker = CSerialWorker::Instance();
    // Held until after Wake, so that Shutdown cannot clear and release the thread in between.
    CCritSectScope scope(worker.m_lock);
    ASSERTMSG(worker.m_thread, "CSerialWorker::Initialize was not called.");
    if (!worker.m_thread)
        return false;
    worker.m_workList.InsertTail(item);
    worker.m_thread->Wake();
    return true;
}

bool SerialWorkerUnqueue(SerialWorkItem* item) {
    CSerialWorker& worker = CSerialWorker::Instance();
    CCritSectScope scope(worker.m_lock);
    // An item that is already running counts as not queued, since TakeHead unlinked it before the
    // call.
    if (!item->link.IsLinked())
        return false;
    item->link.Unlink();
    return true;
}
