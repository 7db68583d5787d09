#pragma once
// The rest of the renderer, until it exists: every operation the renderer
// does not have yet does nothing and every counter reads 0.
// Tests derive from these to watch the calls.

#include "Engine/Gr/GrRenderer.h"

class CSeamRenderer : public CGrRenderer {
public:
    void PerfBegin(const char* name) override {}
    void PerfEnd() override {}
    uint32_t PerfGetCounter(uint32_t counter, uint32_t period) override { return 0; }
};
