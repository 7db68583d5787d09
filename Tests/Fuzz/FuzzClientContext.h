#pragma once
// A fuzz program's client context thread: assertions only report, the
// module's message tables are registered, and a client context of its own
// is the thread's for the program's life.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"

class CFuzzClientContext {
public:
    explicit CFuzzClientContext(void (*registerTables)()) {
        ErrorSetAssertRecorder([](const char*, const char*, unsigned) {});
        registerTables();
        PropContextSet(m_context);
    }
    ~CFuzzClientContext() {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CFuzzClientContext(const CFuzzClientContext&) = delete;
    CFuzzClientContext& operator=(const CFuzzClientContext&) = delete;

private:
    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
};
