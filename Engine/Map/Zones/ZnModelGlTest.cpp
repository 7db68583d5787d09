// Instanced ground cover drawn through the renderer on the surfaceless GL
// backend: a chunk model of tufts made by the model manager of a client map
// (its own built-in packs) and of a full map (the renderer's), faded in as
// the chunk ring fades it, and drawn with the camera. The eye at (0, 0, -3)
// sees x in [-3, 3] and y in [-1.5, 1.5] at z = 0 on 64 x 32 pixels.

#include "Engine/Gr/Dx9/DxGlSceneTestUtil.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Map/Zones/ZnContextTestUtil.h"
#include "Engine/Map/Zones/ZnModel.h"
#include "Engine/Map/Zones/ZnPlacement.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelTestUtil.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace MapZone;

// A card 2 units wide and 1 tall facing the eye, wound both ways, on the
// default texture.
constexpr const char* kZnGlCard = R"(
skeleton Card
bone Root - 0 0 0
mesh Card rigid material 0
bind Root
vertex -1 -0.5 0  0 0 -1  0 1
vertex 1 -0.5 0  0 0 -1  1 1
vertex 1 0.5 0  0 0 -1  1 0
vertex -1 0.5 0  0 0 -1  0 0
tri 0 1 2 0 2 3 0 2 1 0 3 2
permutation Default
material Card - id 0 sort 1
texture -
)";

class ZnModelGlTest : public CDxGlSceneTest {
protected:
    void SetUp() override {
        CDxGlSceneTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_context.desc.devCaps |= GR_DEVCAP_INSTANCING;  // as the client's device has
        NModel::ModelFileSetCaching(false);
        GrMatTestUseArchiveAssets();
        const std::vector<uint8_t> image = ModelTestFiles::Image(kZnGlCard);
        m_file = NModel::ModelFileGetManager()->FindOrCreate(kZnGlCardName, image.data(), uint32_t(image.size()),
                                                             false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        m_file->AddRef();
    }
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        if (m_model)
            m_model->DropPending();
        m_model.reset();
        GrModelFlushFrees();
        if (m_file)
            m_file->Release();
        NModel::ModelFileGetManager()->Shutdown();
        AssetClearBackend();
        ReleaseScene();
        ReleaseDeviceObjects();
    }

    // Three tufts side by side at z = 0 in the layer's colours, loaded at
    // once into the camera's scene and faded in from out of sight as the
    // chunk ring fades them: within range, then a second of frames.
    void Grow(CModelManager& manager, uint16_t groupFlags) {
        PlacementGroup group;
        group.flags = uint16_t(PLACE_GROUP_GROUND_COVER | groupFlags);
        group.fadeFar = 2000.0f;
        for (float x : {-1.8f, 0.0f, 1.8f}) {
            PlacementInstance instance = {};
            instance.file = manager.InternModelFile(kZnGlCardName);
            instance.position = {x, 0.0f, 0.0f};
            instance.scale = 0.8f;
            group.instances.Add(instance);
        }
        ZoneLayer layer;
        const float hsl[4][2] = {{0.22f, 0.32f}, {0.45f, 0.7f}, {0.35f, 0.6f}, {1.0f, 1.0f}};  // map 15's grass
        std::copy(&hsl[0][0], &hsl[0][0] + 8, &layer.hslRanges[0][0]);
        ChunkModelSetup setup;
        setup.scene = m_scene;
        setup.loadFlags = CHUNK_MODEL_LOAD_SYNCHRONOUS;
        setup.keepFade = true;
        m_model = manager.CreateChunkModel(group, layer, setup);
        ASSERT_TRUE(m_model);
        ASSERT_EQ(m_model->GetKind(), CHUNK_MODEL_KIND_INSTANCE);
        m_model->OnDistance({}, 0.0f, 0.0f, false);
        for (int frame = 0; frame < 30; ++frame)
            m_model->StepFade(1.0f / 30.0f);
    }

    // Pixels of the columns a tuft may cover in its colour: the built
    // texture (yellow), times the layer's greens on the client's maps;
    // neither the background nor black.
    static size_t TuftPixels(const std::string& rgb, uint32_t column0, uint32_t column1) {
        size_t count = 0;
        for (uint32_t row = 0; row < kHeight; ++row) {
            for (uint32_t column = column0; column < column1; ++column) {
                const size_t i = (size_t(row) * kWidth + column) * 3;
                const auto g = uint8_t(rgb[i + 1]), b = uint8_t(rgb[i + 2]);
                count += g > 0x40 && b < 0x20;
            }
        }
        return count;
    }

    static constexpr const char16_t* kZnGlCardName = u"Plants/Card.modl";
    NModel::CModelFile* m_file = nullptr;
    std::unique_ptr<IChunkModel> m_model;
};

// Each tuft covers 1.6 x 0.8 units, about 17 x 8 pixels, in the thirds of
// the picture, whichever table the manager's map gives: on the client's
// maps the ground cover's own packs read the instance colour's alpha:
// without it the cut-out pack would cut every pixel away and the NoAlpha
// pack would blend every pixel away.
TEST_F(ZnModelGlTest, FadedInGroundCoverDrawsWithEitherMaterialTable) {
    const struct {
        const char* name;
        bool clientMap;
        uint16_t groupFlags;
    } cases[] = {
        {"full map", false, PLACE_GROUP_COLOURED},
        {"client map", true, PLACE_GROUP_COLOURED},
        {"client map, no alpha", true, PLACE_GROUP_COLOURED | PLACE_GROUP_FLAG_10},
    };
    CZnTestMap clientMap;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CModelManager manager(c.clientMap ? clientMap.Get() : nullptr);
        ASSERT_NO_FATAL_FAILURE(Grow(manager, c.groupFlags));
        const std::string rgb = RenderCamera(nullptr);
        for (uint32_t third = 0; third < 3; ++third)
            EXPECT_GT(TuftPixels(rgb, third * kWidth / 3, (third + 1) * kWidth / 3), 120u) << "tuft " << third;
        m_model->DropPending();
        m_model.reset();
        GrDevEmptySortGroups();
        GrModelFlushFrees();
    }
}

}  // namespace
