// The library-wide list of trace hooks; every hook is called in the order it
// was added, under the list's lock.

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/StsLib/StsInetInt.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Sync.h"

#include <atomic>

namespace {

// Fans each message event out to the registered hooks through one shared loop, which keeps the
// lock while the hooks run. The atomic count mirrors the list's size, so that with no hook
// registered an event costs one load and no lock. Annotation alone gives something back: a copy of
// the message that the caller must delete, as Send2 does.
CCritSect s_stsTraceLock;
TFArray<IStsInetTraceNotify*> s_stsTraceHooks;
std::atomic<unsigned> s_stsTraceCount{0};

// Calls call(hook) for every hook, in order, under the list's lock.
template <class FCall>
void StsInetTraceEach(FCall call) {
    if (!StsInetTraceActive())
        return;
    // The list may empty between the test above and this lock; the loop then runs zero times.
    CCritSectScope scope(s_stsTraceLock);
    for (IStsInetTraceNotify* hook : s_stsTraceHooks)
        call(hook);
}

}  // namespace

void StsInetTraceAdd(IStsInetTraceNotify* notify) {
    CCritSectScope scope(s_stsTraceLock);
    s_stsTraceHooks.Add(notify);
    s_stsTraceCount = s_stsTraceHooks.Count();
}

void StsInetTraceRemove(IStsInetTraceNotify* notify) {
    CCritSectScope scope(s_stsTraceLock);
    for (unsigned i = 0; i < s_stsTraceHooks.Count(); ++i) {
        if (s_stsTraceHooks[i] == notify) {
            // The first match alone is removed, so a hook added twice needs two removals.
            s_stsTraceHooks.Delete(i);
            break;
        }
    }
    s_stsTraceCount = s_stsTraceHooks.Count();
}

bool StsInetTraceActive() {
    return s_stsTraceCount.load() != 0;
}

void StsInetTraceSend(CInetMsgOut* msg, const StsInetConnInfo& info, uint32_t options) {
    StsInetTraceEach([&](IStsInetTraceNotify* hook) { hook->OnSend(msg, info, options); });
}

CInetMsgOut* StsInetTraceAnnotate(CInetMsgOut* msg, StsInetTraceInfo* replyTo, StsInetTraceInfo* trans,
                                  uint32_t options) {
    CInetMsgOut* copy = nullptr;
    StsInetTraceEach([&](IStsInetTraceNotify* hook) {
        if (!hook->WantsToAnnotate(msg, replyTo, trans, options))
            return;
        // The copy is made for the first hook that wants one, and later hooks add to the same
        // copy. With no taker the result is null.
        if (!copy)
            copy = StsInetCopyMessage(msg);
        hook->Annotate(copy, replyTo, trans, options);
    });
    // The head stays open until the last hook has had its turn.
    if (copy)
        copy->EndHead();
    return copy;
}

void StsInetTraceReceive(IInetMsg* msg, const StsInetConnInfo& info, StsInetTraceInfo* replyTo,
                         StsInetTraceInfo* trans, uint32_t options) {
    StsInetTraceEach([&](IStsInetTraceNotify* hook) { hook->OnReceive(msg, info, replyTo, trans, options); });
}

void StsInetTraceReceiveDone(IInetMsg* msg, const StsInetConnInfo& info, uint32_t options) {
    StsInetTraceEach([&](IStsInetTraceNotify* hook) { hook->OnReceiveDone(msg, info, options); });
}
