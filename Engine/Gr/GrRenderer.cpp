/*
 * Gives the view one interface to engine functions that are otherwise free-standing. Each method
 * forwards to a global function and keeps no state of its own, so ordering rules, such as starting
 * the model bounds update before syncing it, rest with the caller.
 */
#include "Engine/Gr/GrRenderer.h"

#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/GrFont.h"
#include "Engine/Gr/GrModelQueue.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/PostProc/PostProc.h"

Gr::IRenderer* GrRendererGet() {
    // Built on the first call and shared by all callers, who must not delete it.
    static CGrProcessRenderer s_renderer;
    return &s_renderer;
}

void CGrRenderer::ModelTextureLodUpdate(const Vec3& position) {
    GrModelTextureLodUpdate(position);
}

void CGrRenderer::Tex2dUpdate() {
    GrTex2dUpdate();
}

void CGrRenderer::ModelBoundsStartUpdate() {
    GrModelBoundsCalcStartUpdate();
}

void CGrRenderer::ModelBoundsSync() {
    GrModelBoundsCalcSync();
}

void CGrRenderer::CloudSync() {
    CloudAdvanceSync();
}

void CGrRenderer::FontFreeListRelease() {
    GrFontFreeListRelease();
}

void CGrRenderer::PostProcSetup() {
    PostProcDetectCaps();
}

void CGrRenderer::PostProcInit(CIGrDevice* device, bool gpuCompute) {
    PostProcStartup(gpuCompute ? device : nullptr);
}

// The leading colons pick the global function; without them the method would call itself without
// end.
void CGrRenderer::PostProcShutdown() {
    ::PostProcShutdown();
}

void CGrRenderer::PostProcSetLevel(uint32_t level) {
    ::PostProcSetLevel(level);
}

void CGrRenderer::PostProcEnable(uint32_t bits) {
    ::PostProcEnable(bits);
}

void CGrRenderer::PostProcDisable(uint32_t bits) {
    ::PostProcDisable(bits);
}

uint32_t CGrRenderer::PostProcGetRenderTarget(uint32_t index) {
    const CIGrTexture* surface = ::PostProcGetRenderTarget(index);
    // No surface gives 0.
    return surface ? uint32_t(GrTextureGetDdiId(surface)) : 0;
}
