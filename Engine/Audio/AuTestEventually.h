#pragma once
// Waiting in a test for what the engine's update thread does: polls until
// the condition holds or 5 s have gone. The thread runs a pass at least
// every 33 ms, so a pass that should come comes long before.

#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"

#include <cstdint>
#include <functional>

inline bool AuTestEventually(const std::function<bool()>& condition) {
    const uint32_t start = TimeGetMs();
    while (!condition()) {
        if (TimeGetMs() - start > 5000)
            return false;
        ThreadSleep(1);
    }
    return true;
}
