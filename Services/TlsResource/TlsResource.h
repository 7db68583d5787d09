#pragma once
// Per-thread resources: up to eight objects, registered from static
// initialisers and never removed, that are told when the program creates or
// destroys its resources and, on every Compute thread, its per-thread
// resources.

#include <cstdint>

// What a per-thread resource implements, in slot order.
class ITlsResourceNotify {
public:
    virtual void OnCreate(uint32_t argument) = 0;
    virtual void OnDestroy(uint32_t argument) = 0;
    virtual void OnThreadCreate(uint32_t argument) = 0;
    virtual void OnThreadDestroy(uint32_t argument) = 0;

protected:
    ~ITlsResourceNotify() = default;
};

enum : unsigned { TLS_RESOURCE_SLOTS = 8 };

// Stores the object in the first empty slot and answers the slot's index;
// with every slot taken it asserts and answers TLS_RESOURCE_SLOTS.
unsigned TlsResourceRegister(ITlsResourceNotify* object);

// Calls OnCreate of every registered object in slot order, then
// OnThreadCreate of every object on each Compute thread, and returns once
// every Compute thread has done so. Must not run on a Compute thread.
void TlsResourceCreateAll(uint32_t argument);
// OnThreadDestroy on each Compute thread as above, then OnDestroy of every
// object in slot order.
void TlsResourceDestroyAll(uint32_t argument);
