// The immediate interface of the driver layer: what scene, 2D and occlusion
// code calls without queuing. The textures, the cursor, shader costs, the
// light and effect-wind tables and the UI draws of caller memory (DxUi*)
// run their driver work; the lines, triangles, queries and the UI draw of a
// geoset's cached data come with the draw parts and until then assert and
// do nothing.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/GrMaterial.h"

#include <cstring>

namespace IDx9 {

class CDx9Ddi final : public IGrDdi {
public:
    CDx9Ddi() { MathMatrixIdentity(&m_transform); }
    ~CDx9Ddi() = default;

    void DrawLines(uint32_t, const void*) override { NotYet("IGrDdi::DrawLines has no driver yet"); }
    void ClearLights() override {
        if (s_dxContext)
            std::memset(s_dxContext->lights, 0, sizeof(s_dxContext->lights));
    }
    void SetLightA(uint32_t index, const void* record) override { SetLight(index, 0, record, 32); }
    void SetLightB(uint32_t index, const void* record) override { SetLight(index, 2, record, 96); }
    void SetEffectWind(uint32_t index, const void* record) override {
        ASSERTMSG(index < GR_DDI_WINDS, "index < arrsize(s_dxContext->effectWind)");
        if (!s_dxContext || index >= GR_DDI_WINDS)
            return;
        DxWindSlot& slot = s_dxContext->effectWind[index];
        slot.reserved = 0;
        std::memcpy(slot.data, record, sizeof(slot.data));
    }
    void BeginQuery(uint32_t) override { NotYet("IGrDdi::BeginQuery has no driver yet"); }
    bool CreateQuery(uint32_t) override { return NotYet("IGrDdi::CreateQuery has no driver yet"); }
    void ReleaseQuery(uint32_t) override { NotYet("IGrDdi::ReleaseQuery has no driver yet"); }
    void DrawTriangles(uint32_t, const float*, uint32_t, const uint32_t*) override { NotYet("IGrDdi::DrawTriangles has no driver yet"); }
    void EndQuery(uint32_t) override { NotYet("IGrDdi::EndQuery has no driver yet"); }
    bool GetQueryResult(uint32_t, bool, uint32_t* pixels) override {
        *pixels = 0;
        return NotYet("IGrDdi::GetQueryResult has no driver yet");
    }
    // Uploaded before the next immediate draw.
    void SetTransform(const Matrix& a, const Matrix& b) override { MathMatrixMultiply(&m_transform, a, b); }
    uint32_t GetShaderPixelCost(int32_t shaderId) override {
        return s_dxContext ? DxShaderGetPixelCost(s_dxContext, shaderId) : 0;
    }

    void LockTextureLevel(GrDdiTexture* texture, uint32_t level, GrDdiLock* lock) override {
        DdiTextureLock(texture, level, lock);
    }
    void UnlockTextureLevel(GrDdiTexture* texture, uint32_t level, uint32_t rectCount,
                            const GrDdiRect* rects) override {
        DdiCheckThread();
        if (texture)
            DxTextureUnlock(DxTextureOf(texture), level, rectCount, rects);
    }

    void DrawUi(int32_t shaderId, uint64_t materialKey, CIGrCollage* collage, const Transform& transform,
                uint32_t vertexFormat, uint32_t vertexCount, const void* vertices, uint32_t indexCount,
                const uint16_t* indices, uint32_t drawFlags) override {
        if (s_dxContext)
            DxUiDrawUser(s_dxContext, shaderId, materialKey, GrCollageGetDdiId(collage), transform,
                         {vertexFormat, vertexCount, vertices, indexCount, indices}, drawFlags);
    }
    void DrawUiBuffered(int32_t, uint64_t, const GrUiDrawArgs&, CIGrCollage*, const Transform&, int32_t, int32_t,
                        uint32_t) override {
        NotYet("IGrDdi::DrawUiBuffered has no driver yet");
    }
    void GetViewport(float viewport[4]) override {
        for (uint32_t i = 0; i < 4; ++i)
            viewport[i] = s_dxContext ? s_dxContext->viewport[i] : (i < 2 ? 0.0f : 1.0f);
    }
    void SetUiTransform(const Matrix& a, const Matrix& b) override { DxUiSetViewProjection(a, b); }
    void SetViewportNow(const float viewport[4]) override {
        if (s_dxContext)
            DxUiSetViewport(s_dxContext, viewport);
    }
    void SetCursorImage(const void* bits, uint32_t format, uint32_t width, uint32_t height) override {
        DxDevSetCursorImage(bits, format, width, height);
    }
    void SetCursorHotSpot(int32_t x, int32_t y) override {
        if (s_dxContext)
            DxDevSetCursorHotspot(s_dxContext, x, y);
    }

private:
    static void SetLight(uint32_t index, uint32_t form, const void* record, size_t bytes) {
        ASSERTMSG(index < GR_DDI_LIGHTS, "index < arrsize(s_dxContext->lights)");
        if (!s_dxContext || index >= GR_DDI_LIGHTS)
            return;
        DxLightSlot& slot = s_dxContext->lights[index];
        slot.form = form;
        std::memcpy(slot.data, record, bytes);
    }
    // An operation whose driver work is not part of the layer yet.
    static bool NotYet(const char* text) {
        ASSERT_ALWAYS(text);
        return false;
    }

    Matrix m_transform;
};

}  // namespace IDx9

namespace {

IDx9::CDx9Ddi* s_dx9Ddi = nullptr;

}  // namespace

IGrDdi* DxDdiGet() {
    return s_dx9Ddi;
}

void DxDdiCreate() {
    ASSERT(!s_dx9Ddi);
    if (!s_dx9Ddi)
        s_dx9Ddi = new IDx9::CDx9Ddi;
}

void DxDdiDelete() {
    delete s_dx9Ddi;
    s_dx9Ddi = nullptr;
}
