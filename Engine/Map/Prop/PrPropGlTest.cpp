// Props drawn through the map's scene on the surfaceless GL backend against
// their stored picture (PrPropGlTest.ppm beside this file): three boxes of
// the model pack writer placed, turned and scaled by their records, and an
// instance group of two members and its own placement drawn by one model
// (the test device draws the group's model once, at its first member's
// transform, which the model takes as its own).
// The eye at (0, 0, -3) looks down on the ground plane and sees x in
// [-3, 3] and y in [-1.5, 1.5] on 64 x 32 pixels.

#include "Engine/Map/Prop/PrTestUtil.h"
#include "Engine/Model/ModelGlTestUtil.h"
#include "Tests/TestPicture.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace MapPropNs {
namespace {

constexpr char16_t kPrGlBoxFile[] = u"Props/GlBox.modl";
constexpr float kPrGlBoxHalf = 0.3f;
constexpr uint32_t kPrGlColours[] = {0xFFE04040, 0xFF40E040, 0xFFE0E040, 0xFFE0E0E0};

class PrPropGlTest : public NModel::CModelGlTest {
protected:
    void ReleaseResources() override {
        GrDevEmptySortGroups();
        m_map.reset();
        NModel::CModelGlTest::ReleaseResources();
    }

    static PrTestProp GlBox(uint64_t guid, float x, float y) {
        PrTestProp prop;
        prop.guid = guid;
        prop.filename = kPrGlBoxFile;
        prop.position = {x, y, 0.0f};
        prop.halfSize = 1.0f;
        return prop;
    }

    // The props loaded, faded in and finalized, each model in one colour;
    // answers the renderer models.
    std::vector<NModel::CModel*> Place() {
        const std::vector<uint8_t> image = ModelTestFiles::Image(PrTestBoxText(kPrGlBoxHalf));
        NModel::CModelFile* file = NModel::ModelFileGetManager()->FindOrCreate(
            kPrGlBoxFile, image.data(), uint32_t(image.size()), false, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
        file->AddRef();
        m_files.push_back(file);
        m_map = std::make_unique<CPrTestMap>();
        m_map->m_map.SetScene(m_scene);
        PrTestChunk chunk;
        chunk.props.push_back(GlBox(1, -2.0f, 0.6f));
        chunk.props.back().rotation = {0.0f, 0.0f, 0.6f};
        chunk.props.push_back(GlBox(2, -0.5f, -0.5f));
        chunk.props.back().scale = 2.0f;
        chunk.props.push_back(GlBox(3, 0.8f, 0.9f));
        chunk.props.back().scale = 0.5f;
        PrTestProp group = GlBox(4, 2.4f, 0.9f);
        group.kind = PR_TEST_GROUP;
        group.members = {{41, {1.6f, -0.9f, 0.0f}, {0.0f, 0.0f, 0.3f}, 1.0f}, {42, {2.5f, -0.8f, 0.0f}, {}, 1.5f}};
        chunk.props.push_back(group);
        CPropContext* context = m_map->Load(chunk);
        if (!context)
            return {};
        for (int i = 0; i < 2; ++i)
            m_map->Advance({0, 0, -3}, 1.0f);
        NModel::ModelTestAdvanceFiles();
        m_map->Advance({0, 0, -3}, 1.0f);
        std::vector<NModel::CModel*> models;
        for (uint64_t guid = 1; guid <= 4; ++guid) {
            auto* model = static_cast<NModel::CModel*>(static_cast<CPropWorld*>(context->FindProp(guid))->GetLoadedModel());
            if (!model || !model->m_model)
                return {};
            CIGrMaterial* material =
                GrBuildColorMaterial(kPrGlColours[guid - 1], 0, 0, MODEL_TEST_CATEGORY, MEM_ARENA_DEFAULT);
            m_materials.push_back(material);
            GrModelSetMaterial(model->m_model, material);
            model->AnimateNow();
            model->UpdateAppearance(0);
            models.push_back(model);
        }
        return models;
    }

    std::unique_ptr<CPrTestMap> m_map;
};

TEST_F(PrPropGlTest, BoxesAndAnInstanceGroupThroughTheScene) {
    const std::vector<NModel::CModel*> models = Place();
    ASSERT_EQ(models.size(), 4u);
    for (NModel::CModel* model : models)
        GrModelSetFrustum(model->m_model);
    const std::string rgb = RenderCamera(nullptr);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Engine/Map/Prop/PrPropGlTest.ppm", kWidth, kHeight,
                                   rgb, 2, 1));
    // Each box shows at its centre in its colour's hue (lit), the group at
    // its first member; the ground between them stays the background.
    const struct {
        float x, y;
        int brightest;  // channel: 0 red, 1 green, 2 blue; -1 red and green alike; 3 background
    } points[] = {{-2.0f, 0.6f, 0}, {-0.5f, -0.5f, 1}, {0.8f, 0.9f, -1}, {1.6f, -0.9f, -2}, {0.0f, 1.2f, 3},
                  {-2.5f, -1.0f, 3}};
    const float unit = float(kWidth) / 6;
    for (const auto& p : points) {
        const size_t pixel = size_t((1.5f - p.y) * unit) * kWidth + size_t((p.x + 3) * unit);
        const int r = uint8_t(rgb[pixel * 3]), g = uint8_t(rgb[pixel * 3 + 1]), b = uint8_t(rgb[pixel * 3 + 2]);
        const std::string at = std::to_string(p.x) + " " + std::to_string(p.y);
        if (p.brightest == 3) {
            EXPECT_EQ(uint32_t(0xFF000000u | r << 16 | g << 8 | b), DX_GL_SCENE_BACKGROUND) << at;
        } else if (p.brightest == 0) {
            EXPECT_GT(r, 2 * g) << at;
        } else if (p.brightest == 1) {
            EXPECT_GT(g, 2 * r) << at;
        } else if (p.brightest == -1) {
            EXPECT_TRUE(r > 2 * b && std::abs(r - g) < 8) << at;
        } else {
            EXPECT_TRUE(r > 64 && std::abs(r - g) < 8 && std::abs(g - b) < 8) << at;
        }
    }
}

}  // namespace
}  // namespace MapPropNs
