// The 16 portraits of a full character select list drawn again (as after a
// device reset), each through its portrait holder as the list's entries
// draw them: the model placed and posed, the light rig set up, the camera's
// eye and aim read from the model's portrait bones and its field of view
// from its property, the target cleared and the camera rendered; against
// the same 16 models drawn straight through the frame pipeline into the
// same render targets from views taken down beforehand. The models are
// composites (skin, face and hair parts merged into one model, the colour
// and normal textures painted) made as the list makes its characters'. Both
// draw on the surfaceless GL device and wait for it. The ratio is the
// peer's time over ours; the portrait's share of a redraw is 1 - ratio.
// Every composite must be ready and every portrait must draw before both
// are timed.

#include "Apps/ModelPack/ModelPack.h"
#include "Bench/BenchModelFile.h"
#include "Bench/BenchDxPeer.h"
#include "Bench/BenchRatioReporter.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelInt.h"
#include "Game/Char/Composite.h"
#include "Game/Ui/Widgets/CharAppearance/CharAppearancePortrait.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectItem.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModel.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectModelTestUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/TestJobManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kPortraitBenchEntries = 16;
constexpr char16_t kPortraitBenchSkeleton[] = u"Models/PortraitBenchSkeleton.modl";
constexpr char16_t kPortraitBenchPart[] = u"Models/PortraitBenchPart.modl";
constexpr Vec3 kPortraitBenchUp = {0, 0, -1};
constexpr uint32_t kPortraitBenchBackBuffer = 256;
// Frames (of at least a millisecond each) the composites may take to be ready.
constexpr int kPortraitBenchReadyFrames = 20000;

// A character-sized skeleton of three bones with the portrait's eye and
// aim bones.
constexpr char kPortraitBenchSkeletonText[] =
    "skeleton Figure\nbone Root - 0 0 0\nbone Spine Root 0 0 -90\nbone Head Spine 0 0 -60\n"
    "bone PortraitCamL Head 0 -120 0\nbone PortraitAimL Head 0 0 0\n";

// A part on that skeleton: a skinned column of a few dozen triangles.
std::string PortraitBenchPartText() {
    std::string text = "skeleton-file Models/PortraitBenchSkeleton.modl\nmesh Body skinned material 0\n"
                       "bind Root Spine Head\n";
    // A column of rings: 6 rings of 8 vertices, each weighted to its bone.
    constexpr int kRings = 6;
    constexpr int kSides = 8;
    for (int ring = 0; ring < kRings; ++ring) {
        const float z = -30.0f * float(ring);
        const int bone = ring < 2 ? 0 : ring < 4 ? 1 : 2;
        for (int side = 0; side < kSides; ++side) {
            const float angle = 6.2831853f * float(side) / kSides;
            const float x = 20.0f * std::cos(angle), y = 20.0f * std::sin(angle);
            text += "vertex " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z) + "  " +
                    std::to_string(std::cos(angle)) + " " + std::to_string(std::sin(angle)) + " 0  0 0  " +
                    std::to_string(bone) + " 1\n";
        }
    }
    text += "tri";
    for (int ring = 0; ring + 1 < kRings; ++ring) {
        for (int side = 0; side < kSides; ++side) {
            const int a = ring * kSides + side, b = ring * kSides + (side + 1) % kSides;
            const int c = a + kSides, d = b + kSides;
            text += " " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c) + " " +
                    std::to_string(b) + " " + std::to_string(d) + " " + std::to_string(c);
        }
    }
    text += "\npermutation Default\nmaterial Paint - id 0\n";
    return text;
}

// The frame pipeline on the front end, whose records go to the driver
// layer on the surfaceless GL device.
class CPortraitBenchKit {
public:
    CPortraitBenchKit() : m_dx(kPortraitBenchBackBuffer) {
        m_driver.m_keep = false;
        if (!m_dx.Live())
            return;
        GrDevFlush();
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
    }
    ~CPortraitBenchKit() {
        if (!m_dx.Live())
            return;
        DxDevEndScene(&m_dx.Context());
        m_dx.ReleaseFrontEnd(m_savedDriver);
    }
    CPortraitBenchKit(const CPortraitBenchKit&) = delete;
    CPortraitBenchKit& operator=(const CPortraitBenchKit&) = delete;

    bool Live() const { return m_dx.Live(); }
    // What was drawn reaches the GL device and is done.
    void Finish() {
        GrDevFlush();
        m_dx.Finish();
    }

private:
    CGrTestDriver m_driver;
    CBenchDxGl m_dx;
    IGrDdiDriver* m_savedDriver = nullptr;
};

CPortraitBenchKit* s_portraitBenchKit = nullptr;


// A character's composite as the select list makes one, with its model.
IComposite* PortraitBenchComposite(IModel** model) {
    CompositeAppearance appearance;
    appearance.m_raceSexToken = CharGetRaceSexToken(CHAR_SELECT_TEST_RACE, 1);
    appearance.m_eyeColor = appearance.m_hairColor = appearance.m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
    appearance.m_skinColor = appearance.m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
    return CompositeCreateFromAppearance(appearance, CHAR_SELECT_MODEL_COMPOSITE_FLAGS, model, 0);
}

// One entry's portrait with its model in the portrait's scene, and the
// view the peer takes down from it.
struct CPortraitBenchEntry {
    std::unique_ptr<Ui::CCharAppearancePortrait> portrait;
    IComposite* composite = nullptr;
    IModel* model = nullptr;
    Ui::CharAppearancePortraitView view = {};
    CIGrCamera* camera = nullptr;  // the peer's, in the portrait's scene
};

class CPortraitBenchList {
public:
    bool Create() {
        for (uint32_t i = 0; i < kPortraitBenchEntries; ++i) {
            CPortraitBenchEntry entry;
            entry.portrait = std::make_unique<Ui::CCharAppearancePortrait>(Ui::CHAR_SELECT_PORTRAIT_SIZE,
                                                                           Ui::CHAR_SELECT_PORTRAIT_SIZE);
            entry.composite = PortraitBenchComposite(&entry.model);
            const bool made = entry.model && entry.portrait->GetTexture();
            if (entry.model)
                entry.model->SetScene(entry.portrait->GetScene());
            m_entries.push_back(std::move(entry));
            if (!made)
                return false;
        }
        if (!WaitReady())
            return false;
        // Ours once, which also poses the models and sets up the light rigs
        // the peer draws with.
        if (!OursDraw())
            return false;
        for (CPortraitBenchEntry& entry : m_entries) {
            entry.camera = GrCameraCreateWithFlags(0);
            GrCameraSetScene(entry.camera, entry.portrait->GetScene());
            entry.view = Ui::CharAppearancePortraitViewOf(entry.model, Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT);
            if (!entry.view.eyeFound)
                return false;
        }
        return true;
    }

    ~CPortraitBenchList() {
        for (CPortraitBenchEntry& entry : m_entries) {
            if (entry.camera) {
                GrCameraSetScene(entry.camera, nullptr);
                entry.camera->DecRef();
            }
            if (entry.model) {
                entry.model->SetScene(nullptr);
                entry.model->Release();
            }
            if (entry.composite)
                entry.composite->Release();
        }
        m_entries.clear();
    }

    // Frames of the client until every composite is built, painted and its
    // model loaded; false when that takes too long.
    bool WaitReady() {
        for (int frame = 0; frame < kPortraitBenchReadyFrames; ++frame) {
            bool ready = true;
            for (CPortraitBenchEntry& entry : m_entries)
                ready = entry.composite->IsReady() && (entry.model->IsReady(1) & 1) && ready;
            if (ready)
                return true;
            CompositeAdvance(1.0f / 60);
            GrTextureCheckPending();
            NModel::ModelFileGetManager()->CheckPendingReads(NModel::MODEL_FILE_PENDING_BLOCKING);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Every portrait drawn again, as the entries do after a device reset;
    // false when one did not draw.
    bool OursDraw() {
        bool drew = true;
        for (CPortraitBenchEntry& entry : m_entries) {
            entry.portrait->MarkDirty();
            drew = entry.portrait->Update(entry.model, true, Ui::CHAR_APPEARANCE_FRAMING_PORTRAIT, 1.0f) && drew;
        }
        return drew;
    }

    // The same models straight through the pipeline: each into its target
    // from its view, by a camera of its scene, under the light rig the
    // portrait left there.
    void PeerDraw() {
        const uint32_t clear = Ui::CHAR_APPEARANCE_PORTRAIT_CLEAR;
        for (CPortraitBenchEntry& entry : m_entries) {
            GrDevSetRenderTarget(entry.portrait->GetTexture(), true);
            GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &clear);
            GrTransPush(GR_TRANSFORM_PROJECTION);
            GrTransPush(GR_TRANSFORM_VIEW);
            GrTransLoadIdentity(GR_TRANSFORM_VIEW);
            GrTransLookAt(GR_TRANSFORM_VIEW, entry.view.eye, entry.view.target, kPortraitBenchUp);
            const float half = std::tan(entry.view.fov * 0.5f) * Ui::CHAR_APPEARANCE_PORTRAIT_FAR;
            GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
            GrTransFrustum(GR_TRANSFORM_PROJECTION, {-half, -half, half, half},
                           Ui::CHAR_APPEARANCE_PORTRAIT_FAR / 4096.0f, Ui::CHAR_APPEARANCE_PORTRAIT_FAR);
            GrCameraSetFrustum(entry.camera, GrTransGetFrustum());
            GrDevRenderCamera(entry.camera, 0);
            GrTransPop(GR_TRANSFORM_VIEW, 1);
            GrTransPop(GR_TRANSFORM_PROJECTION, 1);
            GrDevSetRenderTarget(nullptr, true);
        }
    }

private:
    std::vector<CPortraitBenchEntry> m_entries;
};

void BM_CharSelectPortraits(benchmark::State& state) {
    CPortraitBenchList list;
    if (!list.Create()) {
        state.SkipWithError("the composites did not get ready, or a portrait did not draw");
        return;
    }
    bool drew = true;
    BenchRatioLoop(
        state,
        [&] {
            drew = list.OursDraw() && drew;
            s_portraitBenchKit->Finish();
        },
        [&] {
            list.PeerDraw();
            s_portraitBenchKit->Finish();
        });
    if (!drew)
        state.SkipWithError("a portrait did not draw");
}

}  // namespace

int main(int argc, char** argv) {
    AssetSetBackend(BenchModelNoAsset, BenchModelNoLoad, nullptr, nullptr);
    NModel::ModelFileSetCaching(false);
    int result = 1;
    {
        CPortraitBenchKit kit;
        s_portraitBenchKit = &kit;
        TestJobManagerStart();
        NModel::CModelFile* skeleton =
            kit.Live() ? BenchModelFile("CharSelectPortraitBench", kPortraitBenchSkeleton, kPortraitBenchSkeletonText)
                       : nullptr;
        NModel::CModelFile* part =
            kit.Live() ? BenchModelFile("CharSelectPortraitBench", kPortraitBenchPart, PortraitBenchPartText()) : nullptr;
        {
            CCpsTestData composites;
            if (!kit.Live()) {
                std::fprintf(stderr, "CharSelectPortraitBench: cannot compare: no GL device\n");
            } else if (!skeleton || !part ||
                       !CharSelectTestLoadComposites(&composites, kPortraitBenchSkeleton, kPortraitBenchPart)) {
                std::fprintf(stderr, "CharSelectPortraitBench: cannot compare: the model or composite data do not build\n");
            } else {
                benchmark::RegisterBenchmark("CharSelectPortraits16", BM_CharSelectPortraits)
                    ->Unit(benchmark::kMicrosecond);
                result = BenchMainWithRatios(
                    argc, argv,
                    "The 16 portraits of a full select list through their portrait holders against the same "
                    "composited models drawn straight through the frame pipeline (direct / ours):");
            }
            CompositeShutdown();
            GrTextureDiscardPendingOps();
        }
        JmShutdown();
        for (NModel::CModelFile* file : {skeleton, part})
            if (file)
                file->Release();
        NModel::ModelSystemShutdown();
        s_portraitBenchKit = nullptr;
    }
    return result;
}
