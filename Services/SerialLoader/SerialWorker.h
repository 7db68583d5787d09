#pragma once
// The serial worker: one process-wide thread, "SerialLoader", that runs
// queued work items one at a time, in the order in which they were queued.

#include "Core/Collections/List.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"

#include <cstddef>
#include <cstdint>

using FSerialWorkProc = void (*)(void* data);

// A work item, embedded in the object that owns it. The owner keeps it alive
// until it has run or has been taken off the queue. Its link is reset before
// the callback runs, so the callback may queue the item again.
struct SerialWorkItem {
    TLink<SerialWorkItem> link;
    FSerialWorkProc proc = nullptr;
    void* data = nullptr;
};

class CSerialWorker {
public:
    // Starts the worker thread unless it runs.
    static void Initialize();
    // Stops the worker thread once the items queued so far have run; the
    // work list must then be empty. Initialize may start it again.
    static void Shutdown();

    CSerialWorker(const CSerialWorker&) = delete;
    CSerialWorker& operator=(const CSerialWorker&) = delete;

private:
    friend bool SerialWorkerQueue(SerialWorkItem* item);
    friend bool SerialWorkerUnqueue(SerialWorkItem* item);
    friend class TImmortal<CSerialWorker>;

    CSerialWorker() = default;
    static CSerialWorker& Instance();
    static uint32_t ThreadProc(IThreadContext* context, void* argument);
    // Takes the head item off the list; null when the list is empty.
    SerialWorkItem* TakeHead();
    void CheckDrained();

    TList<SerialWorkItem> m_workList{offsetof(SerialWorkItem, link)};
    CCritSect m_lock;
    IThread* m_thread = nullptr;
};

// Appends the item at the tail of the work list and wakes the worker. Without
// a worker thread that is the fatal assertion "CSerialWorker::Initialize was
// not called." and the item is not queued (false).
bool SerialWorkerQueue(SerialWorkItem* item);
// Takes the item off the work list; whether it was still queued.
bool SerialWorkerUnqueue(SerialWorkItem* item);
