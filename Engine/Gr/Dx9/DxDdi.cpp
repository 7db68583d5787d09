// The immediate interface of the driver layer: what scene, 2D and occlusion
// code calls without queuing. The textures, the cursor, shader costs and the
// UI draws of caller memory (DxUi*) run their driver work; the lines,
// triangles, lights, queries and the UI draw of a geoset's cached data come
// with the draw parts and until then assert and do nothing.

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/GrMaterial.h"

namespace IDx9 {

class CDx9Ddi final : public IGrDdi {
public:
    CDx9Ddi() { MathMatrixIdentity(&m_transform); }
    ~CDx9Ddi() = default;

    void DrawLines(uint32_t, const void*) override { NotYet("IGrDdi::DrawLines has no driver yet"); }
    void ClearLights() override { NotYet("IGrDdi::ClearLights has no driver yet"); }
    void SetLightA(uint32_t, const void*) override { NotYet("IGrDdi::SetLightA has no driver yet"); }
    void SetLightB(uint32_t, const void*) override { NotYet("IGrDdi::SetLightB has no driver yet"); }
    void SetEffectWind(uint32_t, const void*) override { NotYet("IGrDdi::SetEffectWind has no driver yet"); }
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
