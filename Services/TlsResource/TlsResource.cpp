/*
 * Keeps a fixed table of registered objects and calls them in slot order, first or last on the
 * calling thread and in between on each Compute thread. Both public passes hold one lock from
 * start to end, so a create and a destroy cannot overlap. The caller blocks until a shared counter
 * shows that the Compute threads are done.
 */
#include "Services/TlsResource/TlsResource.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/ThreadPool.h"

namespace {

// The counter is checked before the first sleep, but a pass that finishes just after a check is
// noticed up to about 100 ms later.
constexpr uint32_t TLS_RESOURCE_POLL_MS = 100;

// Filled during static initialisation, before any thread runs.
ITlsResourceNotify* s_notifyArray[TLS_RESOURCE_SLOTS];

// Built on first use, since registrations may come first.
CCritSect& TlsResourceLock() {
    static CCritSect s_lock;
    return s_lock;
}

using FTlsResourceOp = void (ITlsResourceNotify::*)(uint32_t argument);

void TlsResourceCallEach(FTlsResourceOp op, uint32_t argument) {
    for (ITlsResourceNotify* object : s_notifyArray) {
        if (object)
            (object->*op)(argument);
    }
}

// One pass over the Compute threads; lives on the caller's stack until every
// thread has counted itself off.
struct TlsResourcePass {
    FTlsResourceOp op;
    uint32_t argument;
    volatile int32_t pending;
};

void TlsResourceThreadProc(void* argument) {
    auto* pass = static_cast<TlsResourcePass*>(argument);
    TlsResourceCallEach(pass->op, pass->argument);
    // Must stay the last use of pass: once the count reaches 0 the caller may return, and the
    // stack object is gone.
    AtomicDecrement(&pass->pending);
}

void TlsResourceRunOnComputeThreads(FTlsResourceOp op, uint32_t argument) {
    TlsResourcePass pass{op, argument, int32_t(ThreadPoolGetComputeThreadCount())};
    ThreadPoolRunOnEachComputeThread(TlsResourceThreadProc, &pass);
    // The acquire load makes what the Compute threads wrote before counting off visible to the
    // caller.
    while (__atomic_load_n(&pass.pending, __ATOMIC_ACQUIRE) > 0)
        ThreadSleep(TLS_RESOURCE_POLL_MS);
}

}  // namespace

unsigned TlsResourceRegister(ITlsResourceNotify* object) {
    unsigned i = 0;
    // Slots fill from the front without gaps, so with slots 0 to 2 taken the answer is 3.
    while (i < arrsize(s_notifyArray) && s_notifyArray[i])
        ++i;
    ASSERT(i < arrsize(s_notifyArray));
    if (i < arrsize(s_notifyArray))
        s_notifyArray[i] = object;
    return i;
}

void TlsResourceCreateAll(uint32_t argument) {
    CCritSectScope scope(TlsResourceLock());
    TlsResourceCallEach(&ITlsResourceNotify::OnCreate, argument);
    TlsResourceRunOnComputeThreads(&ITlsResourceNotify::OnThreadCreate, argument);
}

void TlsResourceDestroyAll(uint32_t argument) {
    CCritSectScope scope(TlsResourceLock());
    TlsResourceRunOnComputeThreads(&ITlsResourceNotify::OnThreadDestroy, argument);
    TlsResourceCallEach(&ITlsResourceNotify::OnDestroy, argument);
}
