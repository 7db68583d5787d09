#pragma once
// What the account widgets' tests read of the colour strip.

#include "Core/Basics/Math.h"

#include <cstdint>

struct ActChromaState {
    Vec4 current[3];  // RGBA 0..1
    Vec4 target[3];
    float fade;       // 0..1
    bool hold;        // the colours wait for the hold timer
};

// The strip's state; false when the frame is no strip.
bool ActChromaHashGetState(uint32_t frameId, ActChromaState* state);
