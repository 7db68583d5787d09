// Per-thread context table. The registration tables and the default context
// are zero-initialised statics, so registrations from other static
// initialisers are safe in any order.

#include "Core/Common/Prop.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace {

FPropCreateProc s_propCreateProcs[PROP_SLOTS];
FPropDestroyProc s_propDestroyProcs[PROP_SLOTS];
PropContext s_defaultContext;
thread_local PropContext* t_propContext;

// Calls the registered destroy procedures of the context's non-null slots,
// highest slot first; the slots keep their values. With `once` each
// procedure's registration is removed after its call.
void PropDestroySlots(PropContext* context, bool once) {
    for (unsigned slot = PROP_SLOTS; slot-- > 0;) {
        FPropDestroyProc proc = s_propDestroyProcs[slot];
        if (!proc || !context->slots[slot])
            continue;
        proc(context->slots[slot]);
        if (once)
            s_propDestroyProcs[slot] = nullptr;
    }
}

// Tears the default context down at process exit.
struct PropExit {
    ~PropExit() { PropDefaultContextTeardown(); }
} s_propExit;

}  // namespace

void PropRegisterCreateProc(unsigned slot, FPropCreateProc proc) {
    ASSERT(slot < PROP_SLOTS);
    if (slot < PROP_SLOTS)
        s_propCreateProcs[slot] = proc;
}

void PropRegisterDestroyProc(unsigned slot, FPropDestroyProc proc) {
    ASSERT(slot < PROP_SLOTS);
    if (slot < PROP_SLOTS)
        s_propDestroyProcs[slot] = proc;
}

FPropCreateProc PropGetCreateProc(unsigned slot) {
    return slot < PROP_SLOTS ? s_propCreateProcs[slot] : nullptr;
}

FPropDestroyProc PropGetDestroyProc(unsigned slot) {
    return slot < PROP_SLOTS ? s_propDestroyProcs[slot] : nullptr;
}

PropContext* PropContextGet() {
    return t_propContext;
}

void PropContextSet(PropContext* context) {
    t_propContext = context;
}

PropContext* GetContextSafe() {
    return t_propContext ? t_propContext : &s_defaultContext;
}

void PropSetSlot(unsigned slot, void* value) {
    ASSERT(slot < PROP_SLOTS);
    if (slot < PROP_SLOTS)
        GetContextSafe()->slots[slot] = value;
}

PropContext* PropContextCreate(unsigned flags) {
    auto* context = static_cast<PropContext*>(
        MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(PropContext), MEM_CATEGORY_PROGRAMMER_DATA));
    context->notClient = (flags & PROP_CONTEXT_FLAG_CLIENT) ? 0 : 1;

    PropContext* const previous = PropContextGet();
    PropContextSet(context);
    if (!(flags & PROP_CONTEXT_FLAG_SKIP_CREATE)) {
        // A slot's object may make a later slot's on the way (through its
        // getter): that one is kept, not made twice.
        for (unsigned slot = 0; slot < PROP_SLOTS; ++slot) {
            FPropCreateProc proc = s_propCreateProcs[slot];
            if (proc && !context->slots[slot])
                context->slots[slot] = proc();
        }
    }
    PropContextSet(previous);
    return context;
}

void PropContextDestroy(PropContext* context) {
    // The default context is static and its values are destroyed once, at exit.
    const bool owned = context != &s_defaultContext;
    PropContext* const previous = PropContextGet();
    PropContextSet(context);
    if (owned)
        PropDestroySlots(context, false);
    PropContextSet(previous == context ? nullptr : previous);
    ASSERT(context != GetContextSafe());
    if (owned)
        MemFree(context);
}

bool PropContextIsClient() {
    return GetContextSafe()->notClient == 0;
}

void PropDefaultContextTeardown() {
    PropContext* const context = GetContextSafe();
    ASSERT(context == &s_defaultContext);
    PropDestroySlots(&s_defaultContext, true);
}
