#pragma once
// What the view asks of the renderer: profiler zones, the frame counters,
// the texture and model bounds updates, the cloud jobs and post-processing.

#include "Core/Basics/Math.h"

#include <cstdint>

class CIGrDevice;

// Periods of PerfGetCounter.
enum : uint32_t {
    GR_PERF_PERIOD_LAST_FRAME = 2,
    GR_PERF_PERIOD_TOTAL = 3,
};

// Post-processing bits.
enum : uint32_t { GR_POSTPROC_ANTIALIAS = 64 };

namespace Gr {

class IRenderer {
public:
    // A named profiler zone of the renderer.
    virtual void PerfBegin(const char* name) = 0;
    virtual void PerfEnd() = 0;
    virtual uint32_t PerfGetCounter(uint32_t counter, uint32_t period) = 0;
    // The texture level-of-detail update around a view position.
    virtual void ModelTextureLodUpdate(const Vec3& position) = 0;
    // The texture manager's per-frame update.
    virtual void Tex2dUpdate() = 0;
    virtual void ModelBoundsStartUpdate() = 0;
    virtual void ModelBoundsSync() = 0;
    virtual void CloudSync() = 0;
    virtual void FontFreeListRelease() = 0;
    // The post-process manager's capability detection.
    virtual void PostProcSetup() = 0;
    // Its start-up; with GPU compute asked for, the device goes with it.
    virtual void PostProcInit(CIGrDevice* device, bool gpuCompute) = 0;
    virtual void PostProcShutdown() = 0;
    virtual void PostProcSetLevel(uint32_t level) = 0;
    virtual void PostProcEnable(uint32_t bits) = 0;
    virtual void PostProcDisable(uint32_t bits) = 0;
    // The driver-layer id of a post-process surface, 0 for none.
    virtual uint32_t PostProcGetRenderTarget(uint32_t index) = 0;

protected:
    ~IRenderer() = default;
};

}  // namespace Gr

Gr::IRenderer* GrRendererGet();
