// The immediate interface of the driver layer: what scene, 2D and occlusion
// code calls without queuing. The textures, the cursor, shader costs, the
// light and effect-wind tables, the UI draws of caller memory (DxUi*), the
// occlusion queries and the debug lines and query test geometry run their
// driver work; the UI draw of a geoset's cached data comes with the draw
// parts and until then asserts and does nothing.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/Dx9/DxUi.h"
#include "Engine/Gr/Dx9/DxShaderState.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrPerf.h"

#include <cstring>

namespace IDx9 {

// Query waits end after this long, or this many polls, once per frame.
constexpr float DX_QUERY_WAIT_SECONDS = 1.0f;
// Whichever of the two limits is reached first ends the wait.
constexpr uint32_t DX_QUERY_WAIT_POLLS = 1000000;
constexpr uint32_t DX_QUERY_GROWTH = 64;
// Must match D3DFVF_XYZ | D3DFVF_DIFFUSE: three floats of position (12 bytes) and a 4-byte colour.
constexpr uint32_t DX_LINE_VERTEX_BYTES = 16;
// Must match D3DFVF_XYZ: three floats, with no colour.
constexpr uint32_t DX_TRIANGLE_VERTEX_BYTES = 12;

// The object holds only the queries, the pending transform and the timeout frame; lights, wind and
// viewport live in s_dxContext. The context is null while no device exists, so the methods that
// need it test it on each call.
class CDx9Ddi final : public IGrDdi {
public:
    CDx9Ddi() {
        MathMatrixIdentity(&m_transform);
        m_queries.SetGrowSize(DX_QUERY_GROWTH);
    }
    // Releasing touches only the query objects and the array, so it does not need s_dxContext.
    ~CDx9Ddi() { ReleaseQueries(); }

    void DrawLines(uint32_t primitiveCount, const void* vertices) override {
        // The setup runs before the count is tested, so a call with no lines still sets the mode,
        // opens the scene and uploads a pending transform.
        if (!BeginImmediate(false, D3DFVF_XYZ | D3DFVF_DIFFUSE) || !primitiveCount)
            return;
        // The count is in lines, not vertices: 3 lines read 6 vertices, or 96 bytes, from the
        // caller's memory.
        s_dxContext->device->DrawPrimitiveUP(D3DPT_LINELIST, primitiveCount, vertices, DX_LINE_VERTEX_BYTES);
    }
    void ClearLights() override {
        if (s_dxContext)
            std::memset(s_dxContext->lights, 0, sizeof(s_dxContext->lights));
    }
    void SetLightA(uint32_t index, const void* record) override { SetLight(index, 0, record, 32); }
    // The form tells a reader how much of the slot is valid. Form 0 overwrites just the first 32
    // bytes, so after a form 2 record the other 64 still hold old data.
    void SetLightB(uint32_t index, const void* record) override { SetLight(index, 2, record, 96); }
    void SetEffectWind(uint32_t index, const void* record) override {
        ASSERTMSG(index < GR_DDI_WINDS, "index < arrsize(s_dxContext->effectWind)");
        // The index is tested apart from the assertion, so an index out of range writes nothing
        // even if execution continues past it.
        if (!s_dxContext || index >= GR_DDI_WINDS)
            return;
        DxWindSlot& slot = s_dxContext->effectWind[index];
        slot.reserved = 0;
        std::memcpy(slot.data, record, sizeof(slot.data));
    }
    void BeginQuery(uint32_t index) override {
        // The query is created on first use. If that fails the slot stays null, and EndQuery and
        // GetQueryResult then do nothing for this index.
        if (!Query(index) && !CreateQuery(index))
            return;
        Query(index)->Issue(D3DISSUE_BEGIN);
    }
    bool CreateQuery(uint32_t index) override {
        if (index >= m_queries.Count()) {
            const uint32_t count = m_queries.Count();
            m_queries.SetCount(index + 1);
            // New entries must be null because Query takes any other value for a live object.
            // Index 5 on an empty array gives six entries, 0 to 5, all cleared here.
            for (uint32_t i = count; i <= index; ++i)
                m_queries[i] = nullptr;
        }
        ASSERTMSG(!m_queries[index], "!m_queries[index]");
        // An occupied slot is refused, since overwriting it would lose the reference it owns.
        // False therefore means that no new query was made, not that none exists.
        if (m_queries[index] || !s_dxContext || !s_dxContext->device)
            return false;
        IDirect3DQuery9* query = nullptr;
        if (FAILED(s_dxContext->device->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query)))
            return false;
        m_queries[index] = query;
        return true;
    }
    void ReleaseQuery(uint32_t index) override {
        if (IDirect3DQuery9* query = Query(index)) {
            query->Release();
            // Clearing the slot makes a second release harmless and lets CreateQuery fill it
            // again.
            m_queries[index] = nullptr;
        }
    }
    void DrawTriangles(uint32_t vertexCount, const float* vertices, uint32_t triangleCount,
                       const uint32_t* indices) override {
        if (!BeginImmediate(true, D3DFVF_XYZ) || !vertexCount || !triangleCount)
            return;
        // The indices are 32-bit and count from the first vertex; 2 triangles read 6 of them.
        s_dxContext->device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, vertexCount, triangleCount, indices,
                                                    D3DFMT_INDEX32, vertices, DX_TRIANGLE_VERTEX_BYTES);
    }
    void EndQuery(uint32_t index) override {
        if (IDirect3DQuery9* query = Query(index))
            query->Issue(D3DISSUE_END);
    }
    bool GetQueryResult(uint32_t index, bool wait, uint32_t* pixels) override {
        *pixels = 0;
        IDirect3DQuery9* query = Query(index);
        if (!query)
            return false;
        // GetData answers S_OK with the count, S_FALSE while the result is pending, or an error.
        // The flush flag sends queued commands to the driver; without it the query's end might
        // stay queued and polling would not finish.
        HRESULT result = query->GetData(pixels, sizeof(*pixels), D3DGETDATA_FLUSH);
        if (!wait) {
            // Without waiting, a pending result and a failed call both answer false, and no
            // outcome is counted.
            if (result != D3D_OK)
                return false;
            CountOutcome(*pixels);
            return true;
        }
        // Recorded now because Wait overwrites the result.
        const bool waited = result == S_FALSE;
        if (waited)
            result = Wait(query, pixels);
        // Covers a first poll that failed as well as a wait that ended without an answer. With
        // wait set, an existing query thus always answers true.
        if (result != D3D_OK)
            EndUnanswered(pixels);
        // Adds one for each wait, however many polls it took.
        if (waited)
            GrPerfAddCounter(GR_COUNTER_QUERY_SPINS, 1);
        CountOutcome(*pixels);
        return true;
    }
    // Uploaded before the next immediate draw.
    void SetTransform(const Matrix& a, const Matrix& b) override {
        MathMatrixMultiply(&m_transform, a, b);
        m_transformChanged = true;
    }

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
    // The pools key a geoset's uploads by the geoset id alone.
    void DrawUiBuffered(int32_t shaderId, uint64_t materialKey, const GrUiDrawArgs& args, CIGrCollage* collage,
                        const Transform& transform, int32_t, int32_t geosetId, uint32_t drawFlags) override {
        if (s_dxContext)
            DxUiDrawBuffered(s_dxContext, shaderId, materialKey, args, GrCollageGetDdiId(collage), transform,
                             geosetId, drawFlags);
    }
    void GetViewport(float viewport[4]) override {
        // Without a context this gives 0, 0, 1, 1, the whole target, which is also the context's
        // initial viewport.
        for (uint32_t i = 0; i < 4; ++i)
            viewport[i] = s_dxContext ? s_dxContext->viewport[i] : (i < 2 ? 0.0f : 1.0f);
    }
    void SetUiTransform(const Matrix& a, const Matrix& b) override { DxUiSetViewProjection(a, b); }
    void SetViewportNow(const float viewport[4]) override {
        if (s_dxContext)
            DxUiSetViewport(s_dxContext, viewport);
    }
    void SetCursorImage(const void* bits, uint32_t format, uint32_t width, uint32_t height) override {
        // Needs no context, as the image is kept for the process and not for a device.
        DxDevSetCursorImage(bits, format, width, height);
    }
    void SetCursorHotSpot(int32_t x, int32_t y) override {
        if (s_dxContext)
            DxDevSetCursorHotspot(s_dxContext, x, y);
    }

private:
    void ReleaseQueries() {
        for (uint32_t i = 0; i < m_queries.Count(); ++i)
            ReleaseQuery(i);
    }
    static void SetLight(uint32_t index, uint32_t form, const void* record, size_t bytes) {
        ASSERTMSG(index < GR_DDI_LIGHTS, "index < arrsize(s_dxContext->lights)");
        if (!s_dxContext || index >= GR_DDI_LIGHTS)
            return;
        DxLightSlot& slot = s_dxContext->lights[index];
        slot.form = form;
        // The slot's data has 96 bytes, the upper bound for the size passed in.
        std::memcpy(slot.data, record, bytes);
    }
    IDirect3DQuery9* Query(uint32_t index) const { return index < m_queries.Count() ? m_queries[index] : nullptr; }

    // The context's counter is never 0, so 0 stands for no context. It equals the initial
    // m_timeoutFrame, so Wait does not poll then.
    static uint32_t Frame() { return s_dxContext ? s_dxContext->frameCounter : 0; }
    // Polls until the answer comes, a poll fails (the answer never will)
    // or the limits pass; none in a frame whose wait ended unanswered.
    HRESULT Wait(IDirect3DQuery9* query, uint32_t* pixels) const {
        const uint64_t start = TimeGetPerfCounter();
        HRESULT result = S_FALSE;
        // If a wait times out in frame 7, later waits in frame 7 return S_FALSE without polling,
        // and frame 8 polls again. GetQueryResult has already polled once, so an answer that is
        // ready is still taken.
        for (uint32_t polls = 0; result == S_FALSE && Frame() != m_timeoutFrame; ++polls) {
            if (polls >= DX_QUERY_WAIT_POLLS ||
                TimePerfTicksToSeconds(int64_t(TimeGetPerfCounter() - start)) >= DX_QUERY_WAIT_SECONDS)
                break;
            result = query->GetData(pixels, sizeof(*pixels), D3DGETDATA_FLUSH);
        }
        return result;
    }
    // A wait without an answer: the object counts as visible, and the other
    // waits of the frame end at once.
    void EndUnanswered(uint32_t* pixels) {
        m_timeoutFrame = Frame();
        *pixels = GR_DDI_QUERY_VISIBLE_PIXELS;
    }
    static void CountOutcome(uint32_t pixels) {
        GrPerfAddCounter(pixels ? GR_COUNTER_QUERIES_VISIBLE : GR_COUNTER_QUERIES_HIDDEN, 1);
    }
    // The fixed mode, the open scene, the vertex format and the transform of
    // an immediate draw; false without a device or scene.
    bool BeginImmediate(bool black, uint32_t fvf) {
        if (!s_dxContext || !s_dxContext->device)
            return false;
        if (black)
            DxShaderSetBlackMode(s_dxContext);
        else
            DxShaderSetColorMode(s_dxContext);
        // A failure here leaves m_transformChanged set, so the transform stays pending for the
        // next draw.
        if (DxDevBeginScene(s_dxContext) != GR_RESULT_OK)
            return false;
        s_dxContext->device->SetFVF(fvf);
        if (m_transformChanged) {
            // A copy is transposed, so m_transform keeps its own layout. The four rows sent fill
            // vertex shader registers 0 to 3.
            Matrix constants = m_transform;
            MathMatrixTranspose(&constants);
            s_dxContext->device->SetVertexShaderConstantF(0, &constants.m[0][0], 4);
            m_transformChanged = false;
        }
        return true;
    }

    // Owns one reference per entry that is not null, indexed by the caller's query number.
    TFArray<IDirect3DQuery9*> m_queries;
    uint32_t m_timeoutFrame = 0;  // the frame whose wait last ended unanswered
    Matrix m_transform;
    // Starts true so that the first draw uploads the identity even if SetTransform was not called.
    bool m_transformChanged = true;
};

}  // namespace IDx9

namespace {

IDx9::CDx9Ddi* s_dx9Ddi = nullptr;

}  // namespace

IGrDdi* DxDdiGet() {
    // Null before DxDdiCreate and after DxDdiDelete.
    return s_dx9Ddi;
}

void DxDdiCreate() {
    ASSERT(!s_dx9Ddi);
    if (!s_dx9Ddi)
        s_dx9Ddi = new IDx9::CDx9Ddi;
}

void DxDdiDelete() {
    delete s_dx9Ddi;
    // Cleared so that DxDdiCreate can make a new object; a repeated delete then does nothing.
    s_dx9Ddi = nullptr;
}
