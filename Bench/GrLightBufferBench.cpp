// The light buffer on the GL backend at 1920 x 1080: 63 point lights of the
// scene core, each drawn as its sphere over a full-screen depth and
// normal-and-specular surface, with the light collection of the view.
// Against it 63 full-screen copies with glBlitFramebuffer on a context of
// its own, the floor of touching the screen once per light. "ratio" is the
// copies' time over the light buffer's (above 1: the buffer is faster).

#include "Bench/BenchDxPeer.h"
#include "Bench/BenchGlBlit.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBuffer.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

enum : uint32_t {
    BENCH_LIGHT_WIDTH = 1920,
    BENCH_LIGHT_HEIGHT = 1080,
    BENCH_LIGHT_COLUMNS = 9,
    BENCH_LIGHT_ROWS = 7,
    BENCH_LIGHT_COUNT = BENCH_LIGHT_COLUMNS * BENCH_LIGHT_ROWS,  // 63, the most a view collects
};

constexpr double BENCH_LIGHT_MIN_SECONDS = 1.0;

CIGrTexture* BenchLightSurface(uint32_t argb) {
    std::vector<uint32_t> texels(size_t(BENCH_LIGHT_WIDTH) * BENCH_LIGHT_HEIGHT, argb);
    uint8_t* levels[1] = {reinterpret_cast<uint8_t*>(texels.data())};
    return GrTextureCreate(levels, GR_FORMAT_ARGB_8888, {BENCH_LIGHT_WIDTH, BENCH_LIGHT_HEIGHT}, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
}

// Ours: the front end on a test driver whose immediate interface is the GL
// backend's, a scene of 63 point lights on a grid in front of a plane, the
// camera and the light buffer over the two surfaces.
class CBenchLightKit {
public:
    CBenchLightKit() : m_dx(BENCH_LIGHT_WIDTH, BENCH_LIGHT_HEIGHT) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        m_driver.m_ddi = DxDdiGet();
        m_target = GrTextureCreateRenderTargetRgb({BENCH_LIGHT_WIDTH, BENCH_LIGHT_HEIGHT}, false);
        GrDevSetRenderTarget(m_target, true);  // the size the passes read
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateWithFlags(0);
        GrCameraSetScene(m_camera, m_scene);
        for (uint32_t transform = 0; transform < GR_TRANSFORMS; ++transform)
            GrTransLoadIdentity(transform);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -3}, {0, 0, 0}, {0, 1, 0});
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-10, -5, 10, 5}, 1, 10);
        GrCameraSetFrustum(m_camera, GrTransGetFrustum());
        for (uint32_t i = 0; i < BENCH_LIGHT_COUNT; ++i) {
            IGrLightPoint* point = GrLightPointCreate();
            const float x = -2.6f + 0.65f * float(i % BENCH_LIGHT_COLUMNS);
            const float y = -1.3f + 0.43f * float(i / BENCH_LIGHT_COLUMNS);
            point->SetPosition({x, y, -0.5f});
            point->SetRange(0.1f, 0.8f);
            point->SetColor({0.2f, 0.15f, 0.1f}, 1);
            point->SetScene(m_scene);
            m_lights.push_back(point);
        }
        m_depth = BenchLightSurface(0xFFBE0000);  // a plane near z = 0
        m_normalSpec = BenchLightSurface(0x80A0A000);
        m_buffer = GrLightBufferCreate();
        m_buffer->SetDepth(m_depth);
        m_buffer->SetNormalSpec(m_normalSpec);
        m_buffer->SetTarget(m_target);
        for (int frame = 0; frame < 16; ++frame)  // the lights fade in
            Frame();
        // Lit: some pixel of the picture is not black.
        const std::vector<uint8_t> pixels = m_dx.Pixels();
        for (size_t i = 0; i < pixels.size() && !m_ready; i += 4)
            m_ready = pixels[i] | pixels[i + 1] | pixels[i + 2];
    }
    ~CBenchLightKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        m_buffer->Release();
        for (IGrLightPoint* light : m_lights)
            light->Release();
        GrTextureRelease(m_depth);
        GrTextureRelease(m_normalSpec);
        m_camera->DecRef();
        m_scene->DecRef();
        GrDevSetRenderTarget(nullptr, true);
        GrTextureRelease(m_target);
    }
    CBenchLightKit(const CBenchLightKit&) = delete;
    CBenchLightKit& operator=(const CBenchLightKit&) = delete;

    bool Ready() const { return m_ready; }

    void Frame() {
        GrComputeAdvanceStamp();
        GrSceneCompute(m_scene, 0, GrCameraGetFrustum(m_camera), 0);
        m_dx.Clear(0xFF000000);
        m_buffer->Render(m_camera);
        m_dx.Finish();
    }

private:
    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    CIGrTexture* m_target = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    std::vector<IGrLightPoint*> m_lights;
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_normalSpec = nullptr;
    IGrLightBuffer* m_buffer = nullptr;
    bool m_ready = false;
};

void BM_GrLightBufferRatio(benchmark::State& state) {
    CBenchLightKit kit;
    CBenchGlBlit blit(BENCH_LIGHT_WIDTH, BENCH_LIGHT_HEIGHT);
    if (!kit.Ready() || !blit.Ready()) {
        state.SkipWithError("no GL backend or EGL context");
        return;
    }
    BenchRatioLoop(state, [&] { kit.Frame(); }, [&] { blit.Frame(BENCH_LIGHT_COUNT); });
}

BENCHMARK(BM_GrLightBufferRatio)->MinTime(BENCH_LIGHT_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "63 point lights through the light buffer at 1920 x 1080 against 63 full-screen "
                               "glBlitFramebuffer copies (the copies' time / the buffer's):");
}
