// The model side's appearance bookkeeping for 500 models in one frame:
// every model's animated texture transform, half of them cross-fading
// between levels of detail, the other half taking a new tint each frame,
// and 30 of them carrying an effect light, against the same renderer calls
// made directly from values taken down beforehand. Ours is the frame as
// the model service runs it (the level and tint requests, `ModelAdvance`
// with the light pool and the appearance updates, then each model's compute
// as the renderer runs it: the animate step with the light attach, the
// pose push and the texture transforms). The peer replays, per model, what
// reached the renderer in the same frame of the cycle: the submodels'
// enables, the techniques and tints that changed, the texture transforms
// and the palettes. The ratio is the peer's time over ours; the
// bookkeeping's share of our frame is 1 - ratio.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchModelFile.h"
#include "Bench/BenchGrDevice.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Services/Asset/Asset.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kLookModels = 500;
constexpr int kLookLights = 30;
constexpr float kLookFrame = 1.0f / 60.0f;
// A level request every 32 frames (a fade takes 30); the levels alternate,
// so the requests and the tint pulse repeat every 64 frames.
constexpr int kLookFadePeriod = 32;
constexpr int kLookCycle = 2 * kLookFadePeriod;
constexpr char16_t kLookPlainFile[] = u"Models/LookBenchPlain.modl";
constexpr char16_t kLookLitFile[] = u"Models/LookBenchLit.modl";

// Two bones, a skinned quad of four triangles with two coarser lists (three
// submodels), one material whose texture transform walks an atlas of 8
// frames, scrolls, pulses its scale and swings; in two permutations, so the
// file loads no renderer materials of its own.
constexpr char kLookDescription[] = R"(skeleton Look
bone Root - 0 0 0
bone Hips Root 0 1 0
mesh Body skinned material 0
bind Root Hips
vertex 0 0 0     0 0 1  0 0      0 1
vertex 1 0 0     0 0 1  1 0      0 1
vertex 1 2 0     0 0 1  1 1      1 1
vertex 0 2 0     0 0 1  0 1      1 1
vertex 0.5 1 0   0 0 1  0.5 0.5  0 0.5 1 0.5
tri 0 1 4  1 2 4  2 3 4  3 0 4
lod 0 1 2  0 2 3
lod 0 1 2
permutation Default
material Skin Materials/look.amat id 0
tex-transform 0 4 2 8 0 10 0.1 0 0 0 0.2 0.2 3 3 0.5 2
permutation Pale
material Skin Materials/look.amat id 0
tex-transform 0 4 2 8 0 10 0.1 0 0 0 0.2 0.2 3 3 0.5 2
)";
constexpr char kLookLight[] = "light Hips 255 200 100 0.5 8 2\n";


// What a model's submodel shows in the renderer after a frame.
struct SLookShown {
    bool enabled;
    uint64_t technique;
    std::array<float, 4> techniqueValue;
    std::array<float, 8> texRows;
};

// One submodel's calls in a frame of the peer: its enable, its technique
// and value when they changed, its texture transform.
struct SLookCall {
    bool enabled;
    bool sendTechnique;
    uint64_t technique;
    GrVec4A techniqueValue;
    float texRows[8];
};

std::array<float, 4> LookBenchConstant(const GrSubmodelWin* data, uint32_t id) {
    uint32_t count = 0;
    const uint32_t* ids = nullptr;
    const GrVec4A* values = nullptr;
    GrSubmodelGetConstants(data, &count, &ids, &values);
    for (uint32_t i = 0; i < count; ++i)
        if (ids[i] == id)
            return {values[i].v[0], values[i].v[1], values[i].v[2], values[i].v[3]};
    return {0, 0, 0, 0};
}

SLookShown LookBenchShown(NModel::CModel* model, uint32_t submodel) {
    const GrSubmodel& shown = model->m_model->m_submodel[submodel];
    SLookShown out = {(shown.flags & GrSubmodel::ENABLED) != 0, GrSubmodelGetShaderKey(shown.renderData),
                      LookBenchConstant(shown.renderData, GR_MODEL_CONSTANT_SHADER_KEY), {}};
    for (uint32_t row = 0; row < 2; ++row) {
        const std::array<float, 4> values =
            LookBenchConstant(shown.renderData, GrModelTextureTransformConstant(0, row));
        std::copy(values.begin(), values.end(), out.texRows.begin() + 4 * row);
    }
    return out;
}

// 500 finalized models on a grid (the first 30
// with a light), each with its renderer model's compute; the frame counter
// of ours and the peer's calls for each frame of the cycle.
class CLookBenchScene {
public:
    bool Create() {
        m_tint = Token64FromStr("Highlight");
        for (int i = 0; i < kLookModels; ++i) {
            IModel* created = NModel::ModelCreate(i < kLookLights ? kLookLitFile : kLookPlainFile,
                                                  NModel::MODEL_CREATE_FORCE_LOAD, 0, nullptr, 0, nullptr, nullptr,
                                                  NModel::CModel::MODEL_MEM_CATEGORY_ASSETS, MEM_ARENA_DEFAULT);
            auto* model = static_cast<NModel::CModel*>(created);
            if (!model)
                return false;
            m_models.push_back(model);
            if (!model->IsLoadFinalized() || !model->m_model)
                return false;
            Transform place;
            MathTransformIdentity(&place);
            place.m[0][3] = float(i % 25) * 3.0f - 36.0f;
            place.m[2][3] = 10.0f + float(i / 25) * 3.0f;
            model->SetTransform(place);
        }
        return true;
    }

    ~CLookBenchScene() {
        for (NModel::CModel* model : m_models) {
            model->m_animateLink.Unlink();
            model->m_appearanceLink.Unlink();
            model->Release();
        }
    }

    // One frame of ours: the callers' requests (a level every 32 frames on
    // the even models, a tint on the odd ones), the service's advance, and
    // each model's compute under a new frame stamp.
    void OursFrame() {
        const int frame = m_frame++;
        const float pulse = 0.5f + 0.5f * std::sin(6.2831853f * float(frame % kLookCycle) / float(kLookCycle));
        const float tint[4] = {1.0f, pulse, 0.25f, 1.0f};
        for (int i = 0; i < kLookModels; ++i) {
            NModel::CModel* model = m_models[size_t(i)];
            if (i % 2)
                model->SetTint(m_tint, tint, false);
            else if ((frame + i) % kLookFadePeriod == 0)
                model->SetLod(uint32_t((frame + i) / kLookFadePeriod % 2));
        }
        NModel::ModelAdvance(0, kLookFrame, kLookFrame);
        GrComputeAdvanceStamp();
        for (NModel::CModel* model : m_models) {
            if (CIGrCompute* compute = GrModelGetCompute(model->m_model)) {
                GrComputeRun(compute, 0);
                compute->DecRef();
            }
        }
    }

    // The peer's replay of the frame ours last ran.
    void PeerFrame() {
        const std::vector<SLookCall>& calls = m_calls[size_t((m_frame - 1) % kLookCycle)];
        size_t next = 0;
        for (size_t m = 0; m < m_models.size(); ++m) {
            CIGrModel* model = m_models[m]->m_model;
            for (uint32_t s = 0; s < m_submodels; ++s) {
                const SLookCall& call = calls[next++];
                GrModelSetSubmodelEnabled(model, s, call.enabled);
                if (call.sendTechnique) {
                    GrModelSetSubmodelShaderKey(model, s, call.technique);
                    GrModelSetSubmodelConstant(model, s, GR_MODEL_CONSTANT_SHADER_KEY, call.techniqueValue);
                }
                GrModelSetSubmodelTextureTransform(model, s, 0, call.texRows);
            }
            GrModelSetTransforms(model, uint32_t(m_palettes[m].size()), m_palettes[m].data());
        }
    }

    // Two cycles of ours to reach the steady state, then one more whose
    // renderer state after each frame becomes the peer's calls: a technique
    // is sent where it differs from the frame before.
    bool Record() {
        m_submodels = m_models.front()->m_submodelCount;
        for (NModel::CModel* model : m_models)
            if (model->m_submodelCount != m_submodels || model->m_submodelCount == 0)
                return false;
        for (int i = 0; i < 2 * kLookCycle; ++i)
            OursFrame();
        std::vector<SLookShown> before = ShownAll();
        for (int i = 0; i < kLookCycle; ++i) {
            OursFrame();
            const std::vector<SLookShown> after = ShownAll();
            std::vector<SLookCall>& calls = m_calls[size_t((m_frame - 1) % kLookCycle)];
            for (size_t k = 0; k < after.size(); ++k) {
                const SLookShown& now = after[k];
                SLookCall call = {now.enabled,
                                  now.technique != before[k].technique || now.techniqueValue != before[k].techniqueValue,
                                  now.technique,
                                  {{now.techniqueValue[0], now.techniqueValue[1], now.techniqueValue[2],
                                    now.techniqueValue[3]}},
                                  {}};
                std::copy(now.texRows.begin(), now.texRows.end(), call.texRows);
                calls.push_back(call);
            }
            before = after;
        }
        for (NModel::CModel* model : m_models) {
            Transform* palette = nullptr;
            const uint32_t count = std::min(GrModelGetTransforms(model->m_model, &palette), model->GetBoneCount());
            if (!count)
                return false;
            m_palettes.emplace_back(palette, palette + count);
        }
        return true;
    }

    // After a frame of ours: every model animated, the lights held and
    // shown, a fading model showing a fade technique, the last tint on an
    // odd model, the texture transform away from the identity.
    const char* CheckFrame() {
        OursFrame();
        if (NModel::ModelGetAnimatedCount() != uint32_t(kLookModels))
            return "not every model ran its animate step";
        if (NModel::ModelEffectLightGetUsedCount() != uint32_t(kLookLights))
            return "the lights do not hold their pool records";
        const TFArray<NModel::ModelEffectSlotInfo> slots = NModel::ModelEffectLightGetSlots();
        if (!slots.Count() || std::none_of(slots.begin(), slots.end(), [](const NModel::ModelEffectSlotInfo& slot) {
                return slot.state == NModel::MODEL_EFFECT_SLOT_ON;
            }))
            return "no light is shown";
        bool fading = false;
        for (size_t i = 0; i < m_models.size(); i += 2)
            for (uint32_t s = 0; s < m_submodels; ++s)
                fading |= LookBenchShown(m_models[i], s).technique != NModel::MODEL_TECHNIQUE_DEFAULT;
        if (!fading)
            return "no model is fading";
        const SLookShown tinted = LookBenchShown(m_models[1], 0);
        if (tinted.technique != m_tint)
            return "the tint did not reach the renderer";
        const SLookShown first = LookBenchShown(m_models[0], 0);
        if (first.texRows[3] == 0.0f && first.texRows[7] == 0.0f)
            return "the texture transform did not move";
        return nullptr;
    }

private:
    std::vector<SLookShown> ShownAll() {
        std::vector<SLookShown> shown;
        for (NModel::CModel* model : m_models)
            for (uint32_t s = 0; s < m_submodels; ++s)
                shown.push_back(LookBenchShown(model, s));
        return shown;
    }

    std::vector<NModel::CModel*> m_models;
    Token64 m_tint = 0;
    int m_frame = 0;
    uint32_t m_submodels = 0;
    std::array<std::vector<SLookCall>, kLookCycle> m_calls;
    std::vector<std::vector<Transform>> m_palettes;
};

void BM_ModelLook(benchmark::State& state) {
    CLookBenchScene scene;
    if (!scene.Create() || !scene.Record()) {
        state.SkipWithError("the models did not load with their renderer models");
        return;
    }
    BenchRatioLoop(
        state, [&] { scene.OursFrame(); }, [&] { scene.PeerFrame(); });
    if (const char* fault = scene.CheckFrame())
        state.SkipWithError(fault);
}

}  // namespace

int main(int argc, char** argv) {
    AssetSetBackend(BenchModelNoAsset, BenchModelNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    CBenchGrDevice device;
    NModel::CModelFile* plain = BenchModelFile("ModelLookBench", kLookPlainFile, kLookDescription);
    NModel::CModelFile* lit =
        BenchModelFile("ModelLookBench", kLookLitFile, std::string(kLookDescription) + kLookLight);
    benchmark::RegisterBenchmark("ModelLookFrameRatio", BM_ModelLook);
    const int result = BenchMainWithRatios(
        argc, argv,
        "One frame of 500 models' texture transforms, fades, tints and 30 effect lights against the same "
        "renderer calls made directly (direct / ours):");
    for (NModel::CModelFile* file : {plain, lit})
        if (file)
            file->Release();
    NModel::ModelSystemShutdown();
    return result;
}
