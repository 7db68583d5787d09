/*
 * Keeps one process-wide queue of caller-owned nodes and one thread that drains it. A single lock
 * guards the queue, the thread pointer and the registration flag, while callbacks run outside it.
 * AssetWorkInitialize must come before queueing, and it may be called again after a shutdown.
 */
#include "Services/Asset/AssetWork.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/SerialLoader/SerialWorker.h"

#include <cstddef>

namespace {

struct AssetWorkState {
    CCritSect lock;
    TList<AssetWorkNode> queue{int(offsetof(AssetWorkNode, link))};
    IThread* thread = nullptr;
    bool shutdownRegistered = false;
};

// Never destroyed: work may be queued while the process exits.
AssetWorkState& AssetWork() {
    static TImmortal<AssetWorkState> s_state;
    return s_state.Get();
}

// The node is unlinked before its callback runs, so the callback may free the node's owner or
// queue the node again.
AssetWorkNode* AssetWorkTakeHead() {
    AssetWorkState& work = AssetWork();
    CCritSectScope hold(work.lock);
    AssetWorkNode* node = work.queue.Head();
    if (node)
        node->link.Unlink();
    return node;
}

uint32_t AssetWorkThreadProc(IThreadContext* context, void*) {
    for (;;) {
        const uint32_t wait = context->Wait(SYNC_WAIT_INFINITE);
        // Work queued before a stop still runs.
        while (AssetWorkNode* node = AssetWorkTakeHead())
            node->callback(node->data);
        // The stop is checked only after the queue has been emptied.
        if (wait == THREAD_WAIT_STOP)
            return 0;
    }
}

}  // namespace

void AssetWorkInitialize() {
    AssetWorkState& work = AssetWork();
    CCritSectScope hold(work.lock);
    if (work.thread)
        return;
    char16_t name[THREAD_NAME_CHARS];
    StrPrintf(name, THREAD_NAME_CHARS, u"AssetWorkerCpu%u", 0u);
    ThreadCreate(AssetWorkThreadProc, nullptr, name, &work.thread);
    CSerialWorker::Initialize();
    // The flag outlives the thread, so restarting the worker does not register the procedure
    // twice.
    if (!work.shutdownRegistered)
        PlatformAddShutdownProc(AssetWorkShutdown);
    work.shutdownRegistered = true;
}

void AssetWorkQueue(AssetWorkNode* node) {
    AssetWorkState& work = AssetWork();
    CCritSectScope hold(work.lock);
    ASSERTMSG(work.thread, "AssetWorkInitialize was not called.");
    work.queue.InsertTail(node);
    if (work.thread)
        work.thread->Wake();
}

bool AssetWorkCancel(AssetWorkNode* node) {
    AssetWorkState& work = AssetWork();
    CCritSectScope hold(work.lock);
    if (!node->link.IsLinked())
        return false;
    node->link.Unlink();
    return true;
}

void AssetWorkShutdown() {
    CSerialWorker::Shutdown();
    AssetWorkState& work = AssetWork();
    IThread* thread;
    {
        // The pointer is taken under the lock, but Stop is called outside it, because the worker
        // needs the lock to drain the queue.
        CCritSectScope hold(work.lock);
        thread = work.thread;
        work.thread = nullptr;
    }
    if (thread) {
        thread->Stop();
        thread->Release();
    }
    CCritSectScope hold(work.lock);
    ASSERTMSG(!work.queue.Head(), "!s_cpuWork.Head()");
}
