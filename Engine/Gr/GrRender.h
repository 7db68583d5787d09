#pragma once
// What the view asks of the renderer: the texture and model bounds updates,
// the cloud jobs and post-processing (profiler zones and frame counters are
// GrPerfBegin, GrPerfEnd and GrPerfGetCounter).

#include "Core/Basics/Math.h"

#include <cstdint>

class CIGrDevice;

// Post-processing bits.
enum : uint32_t { GR_POSTPROC_ANTIALIAS = 64 };

namespace Gr {

class IRenderer {
public:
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
