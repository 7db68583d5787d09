#pragma once
// Per-thread context table: each client thread owns a context of 60 slots,
// one per module, found through a thread-local pointer. Threads without a
// context read the static default context.

#include "Core/Common/PropSlots.h"

#include <cstdint>

enum : unsigned {
    PROP_SLOTS = 60,
};

// Flags of PropContextCreate.
enum : unsigned {
    PROP_CONTEXT_FLAG_CLIENT      = 1u << 0,  // a client context
    PROP_CONTEXT_FLAG_SKIP_CREATE = 1u << 1,  // leave every slot null
};

struct PropContext {
    void* slots[PROP_SLOTS];
    uint32_t notClient;  // 1 when created without PROP_CONTEXT_FLAG_CLIENT
};

// A create procedure makes a slot's value; a destroy procedure takes it.
using FPropCreateProc = void* (*)();
using FPropDestroyProc = void (*)(void* value);

// Called from static initialisers, before any context is created; a later
// registration replaces an earlier one (null removes it).
void PropRegisterCreateProc(unsigned slot, FPropCreateProc proc);
void PropRegisterDestroyProc(unsigned slot, FPropDestroyProc proc);
// The procedures registered for a slot, null for none or a slot out of range.
FPropCreateProc PropGetCreateProc(unsigned slot);
FPropDestroyProc PropGetDestroyProc(unsigned slot);

// The calling thread's own context, or null.
PropContext* PropContextGet();
// Installs a context (or null) for the calling thread.
void PropContextSet(PropContext* context);
// The calling thread's context, or the default context when it has none.
PropContext* GetContextSafe();
// Stores a value in a slot of GetContextSafe().
void PropSetSlot(unsigned slot, void* value);

// Makes a context: with the new context installed, calls the create
// procedures in slot order (unless PROP_CONTEXT_FLAG_SKIP_CREATE); the
// thread's own context is reinstalled afterwards.
PropContext* PropContextCreate(unsigned flags);
// Calls the destroy procedures of its non-null slots in reverse slot order
// with the context installed, then frees it. A thread whose installed context
// is destroyed is left with none.
void PropContextDestroy(PropContext* context);
// True when GetContextSafe() is a client context (always for the default).
bool PropContextIsClient();

// Destroys the default context's values, each destroy procedure at most once
// (its registration is removed after the call). Runs at process exit.
void PropDefaultContextTeardown();
