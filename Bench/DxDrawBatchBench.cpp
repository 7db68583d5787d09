// Scene draws through the frame pipeline and the draw batches on the GL
// backend: a frame of 10,000 models of one textured quad geoset and the
// opaque built-in material, each with a transform of its own, through
// GrDevDrawModels (queue, sort, batch records, the front end's queues) and
// DxDrawBatch (preparation, chains, pass loop, constants, draw calls) on
// the surfaceless GL device. Against it the same items driven by hand on GL
// with what the kit holds after a batch: the translator's texts of the same
// vertex and pixel shaders, their constants, states, sampler and texture,
// and the geoset's uploaded vertices and indices; the program and buffers
// are bound once, and per item the world, world-view and
// world-view-projection registers go out before the draw. "speed" is the
// direct time over the pipeline's (above 1: the pipeline is faster).

#include "Bench/BenchDxPeer.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatch.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/Dx9/DxShaderObject.h"
#include "Engine/Gr/Dx9/DxTexture.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Kits/D3d9/D3d9GlDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_BATCH_MODELS = 10000,
    BENCH_BATCH_ROW = 100,  // models of a grid row
    BENCH_BATCH_SIZE = 128,
};

constexpr double BENCH_BATCH_MIN_SECONDS = 1.0;

struct BenchBatchVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
const BenchBatchVertex kBenchBatchQuad[4] = {{-0.5f, -0.5f, 0, 0xFF00FF00, 0, 1},
                                             {0.5f, -0.5f, 0, 0xFF00FF00, 1, 1},
                                             {0.5f, 0.5f, 0, 0xFF00FF00, 1, 0},
                                             {-0.5f, 0.5f, 0, 0xFF00FF00, 0, 0}};
const uint16_t kBenchBatchIndices[6] = {0, 2, 1, 0, 3, 2};  // clockwise on the screen
constexpr uint32_t kBenchBatchFormat = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x100;
// The tokens of the global constants the opaque pack's effect reads (tint,
// depth push); an unset one logs an error at every draw.
constexpr uint32_t kBenchBatchTint = 0x30463360;
constexpr uint32_t kBenchBatchDepthPush = 0x32FBB62A;
constexpr D3DCOLOR kBenchBatchClear = 0xFF0000FF;

// Model i's transform: a quad of 0.6 pixels around the centre of a pixel
// of its own, on a grid of pixels in the middle of the target, where the
// frustum of 90 degrees makes a pixel 2 / 128 of the distance wide. Every
// item covers one pixel, so the picture shows each item and not the
// drawing order. Each item is a little farther than the one before (its
// size and place grow with the distance): the sort groups' quicksort takes
// quadratic time over records of equal depth.
Transform BenchBatchTransform(uint32_t i) {
    const float distance = 2.0f + float(i) * 0.0001f;
    const float pixel = 2.0f * distance / float(BENCH_BATCH_SIZE);
    const float first = float(BENCH_BATCH_SIZE - BENCH_BATCH_ROW) / 2 * pixel - distance;
    Transform transform;
    MathTransformIdentity(&transform);
    for (uint32_t axis = 0; axis < 3; ++axis)
        transform.m[axis][axis] = 0.6f * pixel;
    transform.m[0][3] = first + float(i % BENCH_BATCH_ROW) * pixel;
    transform.m[1][3] = first + float(i / BENCH_BATCH_ROW) * pixel;
    transform.m[2][3] = distance - 1.0f;  // the eye is at z = -1
    return transform;
}

// What the direct side needs besides the pass: the frustum's matrices and
// the geoset's uploaded vertices and indices with the ranges the draw used.
struct SBenchBatchCapture {
    SBenchGlPass pass;
    Matrix view, viewProjection;
    std::vector<uint8_t> vertices, indices;
    uint32_t stride;
    GLenum indexType;
    uint32_t baseVertex, startIndex, indexCount;
};

// Reads a locked kit buffer whole.
template <class TBuffer, class TDesc>
bool BenchBatchReadBuffer(TBuffer* buffer, std::vector<uint8_t>* bytes, TDesc* desc) {
    void* data = nullptr;
    bool read = buffer && SUCCEEDED(buffer->GetDesc(desc)) &&
                SUCCEEDED(buffer->Lock(0, 0, &data, D3DLOCK_READONLY));
    if (read) {
        bytes->assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + desc->Size);
        buffer->Unlock();
    }
    if (buffer)
        buffer->Release();
    return read;
}

// The front end's driver: draw batches and their switches and stage
// textures go to the driver layer on the GL device, the rest is answered by
// the test driver. With a capture asked for, the first entry of the next
// batch is bound again after the batch and taken.
class CBenchBatchDriver final : public CGrTestDriver {
public:
    CBenchBatchDriver() { m_keep = false; }

    uint32_t DrawBatch(const GrCmdDrawBatch& cmd) override {
        const uint32_t result = DxDevDriver()->DrawBatch(cmd);
        if (m_capture)
            m_captured = Capture();
        m_capture = nullptr;
        return result;
    }
    uint32_t SetSwitch(const GrCmdValue& cmd) override { return DxDevDriver()->SetSwitch(cmd); }
    uint32_t SetTexture(const GrCmdSetTexture& cmd) override { return DxDevDriver()->SetTexture(cmd); }

    SBenchBatchCapture* m_capture = nullptr;
    bool m_captured = false;

private:
    bool Capture() {
        const DxDrawEntries& entries = DxDrawGetEntries();
        if (entries.first < 0)
            return false;
        const DxDrawEntry& entry = entries.entries[uint32_t(entries.first)];
        const GrCmdBatchItem& item = *entry.item;
        DxContext* context = s_dxContext;
        const uint64_t key = uint64_t(item.materialKey[1]) << 32 | item.materialKey[0];
        DxShaderPassOutputs outputs;
        SBenchBatchCapture* capture = m_capture;
        if (!entry.texture || !entry.indices ||
            !DxShaderBeginPass(context, entry.shader->shaderId, key, item.itemFlags, 0, &outputs) ||
            !outputs.samplerCount || !BindTexture(context, entry.texture->collageId, outputs.layerMap[0]) ||
            !DxShaderSelectVertexShader(context, entry.shader->shaderId, key, item.itemFlags, 0, entry.vertexDecl,
                                        0, 0, item.textureTransformCount, item.textureTransformTokens,
                                        reinterpret_cast<const float(*)[4]>(item.textureTransformValues),
                                        item.vsItemBits, capture->pass.registers,
                                        GrModelDdiGetDebugToken(item.transformId)) ||
            FAILED(DxBufferSetStream(context, entry.vertices)) || FAILED(DxBufferSetIndices(context, entry.indices)))
            return false;
        uint32_t vertexCount = 0;
        DxBufferGetCounts(entry.vertices, &capture->baseVertex, &vertexCount);
        DxBufferGetCounts(entry.indices, &capture->startIndex, &capture->indexCount);
        capture->view = DxDrawGetSelected().view;
        capture->viewProjection = DxDrawGetSelected().viewProjection;
        return ReadBuffers(context->device, capture) &&
               BenchCaptureGlPass(static_cast<CD3d9GlDevice*>(context->device), &capture->pass);
    }

    static bool BindTexture(DxContext* context, int32_t collageId, uint32_t layer) {
        GrDdiTexture* const* layers = nullptr;
        uint32_t extraMask = 0;
        const uint32_t count = GrCollageGetTextureHandles(collageId, &layers, &extraMask);
        if (layer >= count || !layers[layer])
            return false;
        DxTexture* texture = DxTextureOf(layers[layer]);
        DxTextureSetSamplers(context, 1, &texture, 0, nullptr);
        return true;
    }

    static bool ReadBuffers(IDirect3DDevice9* device, SBenchBatchCapture* capture) {
        IDirect3DVertexBuffer9* vertices = nullptr;
        IDirect3DIndexBuffer9* indices = nullptr;
        uint32_t offset = 0;
        D3DVERTEXBUFFER_DESC vertexDesc = {};
        D3DINDEXBUFFER_DESC indexDesc = {};
        device->GetStreamSource(0, &vertices, &offset, &capture->stride);
        device->GetIndices(&indices);
        const bool verticesRead = BenchBatchReadBuffer(vertices, &capture->vertices, &vertexDesc);
        const bool indicesRead = BenchBatchReadBuffer(indices, &capture->indices, &indexDesc);
        capture->indexType = indexDesc.Format == D3DFMT_INDEX32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        return verticesRead && indicesRead && offset == 0;
    }
};

// The pipeline's side: the front end on the driver above, the driver
// layer on the surfaceless GL device, the view, the material, the geoset
// and the models.
class CBenchBatchKit {
public:
    CBenchBatchKit() : m_dx(BENCH_BATCH_SIZE) {
        if (!m_dx.Live())
            return;
        m_dx.Clear(kBenchBatchClear);
        const float white[4] = {1, 1, 1, 1};
        const float zero[4] = {};
        DxSetGlobalConstant(kBenchBatchTint, white);
        DxSetGlobalConstant(kBenchBatchDepthPush, zero);
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 100);
        m_texture = GrBuildColorTexture(0xFFFF8000, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        m_material = GrMaterialCreateOpaque(m_texture, 0, 0);
        m_geoset = GrGeoCreate(4, kBenchBatchFormat, kBenchBatchQuad, 6, kBenchBatchIndices, GR_GEOSET_MEM_CATEGORY,
                               MEM_ARENA_DEFAULT);
        CIGrGeometry* geometry = m_geoset;
        for (uint32_t i = 0; i < BENCH_BATCH_MODELS; ++i) {
            CIGrModel* model = GrModelCreate(1, &geometry, &m_material, 1, nullptr, nullptr);
            if (!model)
                return;
            const Transform transform = BenchBatchTransform(i);
            GrModelSetTransforms(model, 1, &transform);
            GrModelSetFrustum(model);
            m_models.push_back(model);
        }
        m_ready = true;
    }
    ~CBenchBatchKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        DxBufferDestroyAll(&m_dx.Context());
        for (CIGrModel* model : m_models)
            GrModelRelease(model);
        GrModelFlushFrees();
        GrGeoRelease(m_geoset);
        GrMaterialRelease(m_material);
        GrTextureRelease(m_texture);
    }
    CBenchBatchKit(const CBenchBatchKit&) = delete;
    CBenchBatchKit& operator=(const CBenchBatchKit&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        GrDevDrawModels(uint32_t(m_models.size()), m_models.data(), nullptr, 0);
        GrDevCloseSubFrame();
        m_dx.Finish();
    }

    // Draws a frame and takes what its batch bound; false unless the batch
    // drew every item, each on a pixel of its own. The target is cleared
    // again.
    bool Capture(SBenchBatchCapture* capture) {
        m_driver.m_capture = capture;
        m_driver.m_captured = false;
        Frame();
        const bool drew = DxDrawGetStats().drawCalls == BENCH_BATCH_MODELS &&
                          BenchCoveredGlPixels(Pixels()) == BENCH_BATCH_MODELS;
        m_dx.Clear(kBenchBatchClear);
        return m_driver.m_captured && drew;
    }

    std::vector<uint8_t> Pixels() { return m_dx.Pixels(); }

private:
    CBenchBatchDriver m_driver;
    CBenchDxGl m_dx;
    CIGrTexture* m_texture = nullptr;
    CIGrMaterial* m_material = nullptr;
    CIGrGeoset* m_geoset = nullptr;
    std::vector<CIGrModel*> m_models;
    bool m_ready = false;
};

// The same items by hand on a context of its own.
class CBenchBatchGl {
public:
    using SCapture = SBenchBatchCapture;

    explicit CBenchBatchGl(const SCapture& capture) : m_capture(capture), m_peer(BENCH_BATCH_SIZE) {
        if (!m_peer.Current())
            return;
        const SD3d9GlApi& gl = m_peer.Gl();
        gl.CreateBuffers(2, m_buffers);
        gl.NamedBufferData(m_buffers[0], GLsizeiptr(capture.vertices.size()), capture.vertices.data(),
                           GL_STATIC_DRAW);
        gl.NamedBufferData(m_buffers[1], GLsizeiptr(capture.indices.size()), capture.indices.data(),
                           GL_STATIC_DRAW);
        gl.VertexArrayElementBuffer(m_peer.VertexArray(), m_buffers[1]);
        gl.VertexArrayVertexBuffer(m_peer.VertexArray(), 0, m_buffers[0], 0, GLsizei(capture.stride));
        m_ready = m_peer.Passes()->Add(capture.pass, BENCH_BATCH_SIZE);
    }
    ~CBenchBatchGl() {
        if (m_peer.Current())
            m_peer.Gl().DeleteBuffers(2, m_buffers);
    }
    CBenchBatchGl(const CBenchBatchGl&) = delete;
    CBenchBatchGl& operator=(const CBenchBatchGl&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        const SD3d9GlApi& gl = m_peer.Gl();
        m_peer.Passes()->Use(0);
        const size_t indexBytes = m_capture.indexType == GL_UNSIGNED_INT ? 4 : 2;
        const void* indices = reinterpret_cast<const void*>(size_t(m_capture.startIndex) * indexBytes);
        for (uint32_t i = 0; i < BENCH_BATCH_MODELS; ++i) {
            SendTransform(BenchBatchTransform(i));
            gl.DrawElementsInstancedBaseVertex(GL_TRIANGLES, GLsizei(m_capture.indexCount), m_capture.indexType,
                                               indices, 1, GLint(m_capture.baseVertex));
        }
        gl.Finish();
    }

    std::vector<uint8_t> Pixels() { return m_peer.Pixels(); }

private:
    // The item's world, world-view and world-view-projection, multiplied as
    // the kit multiplies them.
    void SendTransform(const Transform& transform) {
        Matrix world, worldView, worldViewProjection;
        MathMatrixFrom3x4(&world, transform);
        DxMatrix4Multiply(&worldView, world, m_capture.view);
        DxMatrix4Multiply(&worldViewProjection, world, m_capture.viewProjection);
        m_peer.Passes()->SendMatrix(0, DX_CONST_WORLD, world);
        m_peer.Passes()->SendMatrix(0, DX_CONST_WORLD_VIEW, worldView);
        m_peer.Passes()->SendMatrix(0, DX_CONST_WORLD_VIEW_PROJ, worldViewProjection);
    }

    SBenchBatchCapture m_capture;
    CBenchGlPeer m_peer;
    GLuint m_buffers[2] = {};  // vertices, indices
    bool m_ready = false;
};

// One side alone: the pipeline, or direct GL.
void BM_DxDrawBatchOneSide(benchmark::State& state) {
    BenchDxOneSide<CBenchBatchKit, CBenchBatchGl>(state, BENCH_BATCH_MODELS);
}

// Both in the same loop, alternating.
void BM_DxDrawBatchRatio(benchmark::State& state) {
    BenchDxRatio<CBenchBatchKit, CBenchBatchGl>(state);
}

BENCHMARK(BM_DxDrawBatchOneSide)
    ->ArgName("pipeline")
    ->Arg(1)
    ->Arg(0)
    ->MinTime(BENCH_BATCH_MIN_SECONDS)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DxDrawBatchRatio)->MinTime(BENCH_BATCH_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "Scene items through the frame pipeline and draw batches against direct GL calls "
                               "(GL time / the pipeline's time):");
}
