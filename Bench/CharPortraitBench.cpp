// The 16 portraits of a full character list on the surfaceless GL backend:
// each model drawn into its own 128 x 128 render target from the select
// list's framing under the portrait light rig (target bound and cleared,
// the rig set up, the view read from the model's eye and aim bones, the
// camera rendered, the back buffer given back), against the same 16
// models drawn straight through the frame pipeline into the back buffer in
// one list with one view. Both sides are checked to draw the models. The
// ratio is the straight draw's time over the portraits': what the portraits'
// own work costs on top of drawing the models.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchDxPeer.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Services/Asset/Asset.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : uint32_t {
    BENCH_PORTRAITS = 16,
    BENCH_PORTRAIT_SIZE = 128,
};
constexpr double BENCH_PORTRAIT_MIN_SECONDS = 1.0;
constexpr char16_t kBenchPortraitFile[] = u"Models/PortraitBench.modl";
constexpr uint32_t kBenchPortraitColour = 0xFF40A0E0;

// A flat figure facing -y, head up (-z), with the select list's eye and aim
// bones 30 in front of it.
constexpr char kBenchPortraitModel[] = R"(skeleton Portrait
bone Root - 0 0 0
bone PortraitCamL Root 0 -30 0
bone PortraitAimL Root 0 0 0
mesh Figure skinned material 0
bind Root
vertex -3 0 3  0 -1 0  0 0  0 1
vertex 3 0 3  0 -1 0  1 0  0 1
vertex 0 0 -4  0 -1 0  0 1  0 1
tri 0 1 2 0 2 1
permutation Default
material Paint - id 0
)";

bool PortraitBenchNoAsset(const char16_t*, uint32_t*) {
    return false;
}
void PortraitBenchNoLoad(const char16_t*, uint32_t, void*, ILoadNotify*, ILoadHandle** handle) {
    if (handle)
        *handle = nullptr;
}

// Pixels of the model's colour (within the draw's rounding) in rows of
// ARGB words.
uint32_t PortraitBenchPainted(const std::vector<uint32_t>& texels) {
    uint32_t painted = 0;
    for (uint32_t texel : texels) {
        bool near = true;
        for (const uint32_t shift : {0u, 8u, 16u}) {
            const int difference = int((texel >> shift) & 0xFF) - int((kBenchPortraitColour >> shift) & 0xFF);
            near = near && difference >= -3 && difference <= 3;
        }
        painted += near;
    }
    return painted;
}

// The front end on the driver layer over a 128 x 128 GL device, the model
// file, 16 models of it in one colour, each in the scene of its portrait.
class CBenchPortraitKit {
public:
    CBenchPortraitKit() : m_dx(BENCH_PORTRAIT_SIZE) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        GrDevFlush();
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
        m_ready = Load() && Check();
    }
    ~CBenchPortraitKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        GrDevEmptySortGroups();
        for (NModel::CModel* model : m_models) {
            model->SetScene(nullptr);
            model->m_animateLink.Unlink();
            model->Release();
        }
        GrModelFlushFrees();
        m_portraits.clear();
        if (m_material)
            GrMaterialRelease(m_material);
        if (m_file)
            m_file->Release();
        NModel::ModelFileGetManager()->Shutdown();
        CIGrDevice* device = GrDevActive();
        GrTextureRelease(std::exchange(device->m_whiteTexture, nullptr));
        GrTextureRelease(std::exchange(device->m_noiseTexture, nullptr));
        GrBuildReleaseCachedTextures();
        GrDevFlush();
        DxDevReleaseTargetSurfaces(&m_dx.Context());
        DxBufferDestroyAll(&m_dx.Context());
        DdiSetDriver(m_savedDriver);
    }
    CBenchPortraitKit(const CBenchPortraitKit&) = delete;
    CBenchPortraitKit& operator=(const CBenchPortraitKit&) = delete;

    bool Ready() const { return m_ready; }

    // Ours: every portrait drawn anew.
    void Portraits() {
        for (size_t i = 0; i < m_portraits.size(); ++i) {
            m_portraits[i]->MarkDirty();
            m_portraits[i]->Update(m_models[i], true, Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT, 1.0f);
        }
        GrDevFlush();
        m_dx.Finish();
    }
    // The peer: the same models in one list through the pipeline into the
    // back buffer, from the portraits' eye.
    void Straight() {
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, -30, 0}, {0, 0, 0}, {0, 0, -1});
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        GrTransFrustum(GR_TRANSFORM_PROJECTION, {-1335, -1335, 1335, 1335}, 1.22f, 5000);
        const uint32_t clear = 0;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
        for (CIGrModel* model : m_renderModels)
            GrModelSetFrustum(model);
        GrDevDrawModels(uint32_t(m_renderModels.size()), m_renderModels.data(), nullptr, 0);
        GrDevCloseSubFrame();
        GrDevFlush();
        m_dx.Finish();
    }

private:
    bool Load() {
        NModel::ModelFileSetCaching(false);
        SModelPackDesc desc;
        std::vector<uint8_t> image;
        std::string error;
        if (!ModelPackParse(kBenchPortraitModel, &desc, &error) || !ModelPackBuild(desc, &image, &error)) {
            std::fprintf(stderr, "CharPortraitBench: %s\n", error.c_str());
            return false;
        }
        m_file = NModel::ModelFileGetManager()->FindOrCreate(kBenchPortraitFile, image.data(), uint32_t(image.size()),
                                                             false, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS,
                                                             MEM_ARENA_DEFAULT);
        if (!m_file)
            return false;
        m_file->AddRef();
        m_material = GrBuildColorMaterial(kBenchPortraitColour, 0, 0, NModel::CModel::MODEL_MEM_CATEGORY_ASSETS,
                                          MEM_ARENA_DEFAULT);
        for (uint32_t i = 0; i < BENCH_PORTRAITS; ++i) {
            auto* model = static_cast<NModel::CModel*>(NModel::ModelCreate(
                kBenchPortraitFile, NModel::MODEL_CREATE_FORCE_LOAD, 0, nullptr, 0, nullptr, nullptr,
                NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT));
            if (!model)
                return false;
            m_models.push_back(model);
            if (!model->IsLoadFinalized() || !model->m_model)
                return false;
            GrModelSetMaterial(model->m_model, m_material);
            m_renderModels.push_back(model->m_model);
            m_portraits.push_back(
                std::make_unique<Ui::CCharAppearancePortrait>(BENCH_PORTRAIT_SIZE, BENCH_PORTRAIT_SIZE));
            model->SetScene(m_portraits.back()->GetScene());
        }
        return true;
    }
    // Both sides draw the figure: the last portrait and the back buffer
    // show its colour.
    bool Check() {
        Portraits();
        std::vector<uint32_t> texels(size_t(BENCH_PORTRAIT_SIZE) * BENCH_PORTRAIT_SIZE);
        GrDevSetRenderTarget(m_portraits.back()->GetTexture(), false);
        const bool read = GrDevReadPixels(GR_FORMAT_ARGB_8888, {BENCH_PORTRAIT_SIZE, BENCH_PORTRAIT_SIZE},
                                          texels.data());
        GrDevSetRenderTarget(nullptr, true);
        const uint32_t portrait = read ? PortraitBenchPainted(texels) : 0;
        Straight();
        const std::vector<uint8_t> rgba = m_dx.Pixels();
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = uint32_t(rgba[4 * i]) << 16 | uint32_t(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
        const uint32_t straight = PortraitBenchPainted(texels);
        if (!portrait || !straight)
            std::fprintf(stderr, "CharPortraitBench: the portrait shows %u pixels of the figure, the straight "
                         "draw %u\n", portrait, straight);
        return portrait && straight;
    }

    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    IGrDdiDriver* m_savedDriver = nullptr;
    NModel::CModelFile* m_file = nullptr;
    CIGrMaterial* m_material = nullptr;
    std::vector<NModel::CModel*> m_models;
    std::vector<CIGrModel*> m_renderModels;
    std::vector<std::unique_ptr<Ui::CCharAppearancePortrait>> m_portraits;
    bool m_ready = false;
};

void BM_CharPortraitsRatio(benchmark::State& state) {
    CBenchPortraitKit kit;
    if (!kit.Ready()) {
        state.SkipWithError("no GL backend, or a side drew nothing of the figure");
        return;
    }
    BenchRatioLoop(state, [&] { kit.Portraits(); }, [&] { kit.Straight(); });
    state.counters["portraits"] = BENCH_PORTRAITS;
}

BENCHMARK(BM_CharPortraitsRatio)->MinTime(BENCH_PORTRAIT_MIN_SECONDS)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    AssetSetBackend(PortraitBenchNoAsset, PortraitBenchNoLoad, nullptr, nullptr);
    const int result = BenchMainWithRatios(argc, argv,
                                           "the 16 portraits of a full character list against the same models drawn "
                                           "straight through the frame pipeline (straight / portraits):");
    NModel::ModelSystemShutdown();
    return result;
}
