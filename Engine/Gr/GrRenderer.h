#pragma once
// The renderer's operations for the view that exist so far: the texture
// manager's update, texture detail, the model bounds update, the sync of
// the particle clouds' advance jobs and the post-process manager.

#include "Engine/Gr/GrRender.h"

class CGrRenderer : public Gr::IRenderer {
public:
    void ModelTextureLodUpdate(const Vec3& position) override;
    void Tex2dUpdate() override;
    void ModelBoundsStartUpdate() override;
    void ModelBoundsSync() override;
    void CloudSync() override;
    void FontFreeListRelease() override;
    void PostProcSetup() override;
    void PostProcInit(CIGrDevice* device, bool gpuCompute) override;
    void PostProcShutdown() override;
    void PostProcSetLevel(uint32_t level) override;
    void PostProcEnable(uint32_t bits) override;
    void PostProcDisable(uint32_t bits) override;
    uint32_t PostProcGetRenderTarget(uint32_t index) override;

protected:
    ~CGrRenderer() = default;
};

// The process's renderer (GrRendererGet).
class CGrProcessRenderer final : public CGrRenderer {};
