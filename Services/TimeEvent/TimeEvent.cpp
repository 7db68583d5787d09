// The clock lives in a slot of the calling thread's context, made with it.

#include "Services/TimeEvent/TimeEvent.h"

#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Mem.h"

namespace {

constexpr uint64_t TIME_EVENT_UNITS_PER_MS = 10000;

void* TimeEventSlotCreate() {
    return MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, sizeof(TimeEventContext), MEM_CATEGORY_SERVICES);
}

void TimeEventSlotDestroy(void* value) {
    MemFree(value);
}

struct TimeEventSlotSetup {
    TimeEventSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_TIME_EVENT, TimeEventSlotCreate);
        PropRegisterDestroyProc(PROP_SLOT_TIME_EVENT, TimeEventSlotDestroy);
    }
} s_timeEventSlotSetup;

// The calling thread's clock; asserts and answers null when the thread has
// no context or its context no clock.
TimeEventContext* TimeEventGetContext() {
    PropContext* const propContext = PropContextGet();
    auto* context = propContext
                        ? static_cast<TimeEventContext*>(propContext->slots[PROP_SLOT_TIME_EVENT])
                        : nullptr;
    ASSERTMSG(context, "PropContextGet()");
    return context;
}

}  // namespace

void TimeEventSetRealTime(uint32_t milliseconds, uint64_t realTime) {
    ASSERT(realTime);
    TimeEventContext* const context = TimeEventGetContext();
    if (!context)
        return;
    ASSERT(!context->realTime);
    context->realTime = realTime;
    context->clockMs = milliseconds;
}

uint32_t TimeEventAdvance(uint32_t milliseconds) {
    TimeEventContext* const context = TimeEventGetContext();
    if (!context)
        return 0;
    ASSERT(context->realTime);
    context->realTime += milliseconds * TIME_EVENT_UNITS_PER_MS;
    context->clockMs += milliseconds;
    return context->clockMs;
}
