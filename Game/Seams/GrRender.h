#pragma once
// The renderer, until it exists: the texture manager's update and the
// model bounds and texture detail updates reach the renderer's modules;
// every other operation does nothing and every counter reads 0.
// Tests derive from these to watch the calls.

#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTexture.h"

class CSeamRenderer : public Gr::IRenderer {
public:
    void PerfBegin(const char* name) override {}
    void PerfEnd() override {}
    uint32_t PerfGetCounter(uint32_t counter, uint32_t period) override { return 0; }
    void ModelTextureLodUpdate(const Vec3& position) override { GrModelTextureLodUpdate(position); }
    void Tex2dUpdate() override { GrTex2dUpdate(); }
    void ModelBoundsStartUpdate() override { GrModelBoundsCalcStartUpdate(); }
    void ModelBoundsSync() override { GrModelBoundsCalcSync(); }
    // Filled by the particle clouds once they exist.
    void CloudSync() override {}
    void FontFreeListRelease() override {}
    void PostProcSetup() override {}
    void PostProcInit(bool gpuCompute) override {}
    void PostProcShutdown() override {}
    void PostProcSetLevel(uint32_t level) override {}
    void PostProcEnable(uint32_t bits) override {}
    void PostProcDisable(uint32_t bits) override {}
    uint32_t PostProcGetRenderTarget(uint32_t index) override { return 0; }
};
