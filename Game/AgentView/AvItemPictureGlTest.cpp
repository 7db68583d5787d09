// A world item on a slope on the surfaceless GL backend: the demonstration
// set's crate as the item's model (its model file, the props' material pack
// and its plank art, as the content set writes them), placed by the visual
// item on ground whose normal leans 30 degrees about the x axis. Seen from
// the side, the box must stand tilted along the slope, not upright as it
// stands on flat ground.

#include "Apps/AssetContent/ContentDemo.h"
#include "Core/Common/Prop.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Game/AgentView/AvItemTestUtil.h"
#include "Game/AgentView/AvPictureGlTestUtil.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/AgentView/AvShadowManager.h"
#include "Game/AgentView/AvUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Game/Item/Cli/ItCliItem.h"
#include "Game/Pref/Pref.h"
#include "Services/File3/File.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The item lies at the origin (z points down); the eye looks at it from
// the side (+x), a little above.
constexpr Vec3 kAvItemPicEye = {220.0f, 0.0f, -60.0f};
constexpr Vec3 kAvItemPicTarget = {0.0f, 0.0f, -28.0f};
constexpr unsigned kAvItemPicEdgeNoise = 200;

class CAvItemPicItemAgent final : public ItemClient::IItemAgent {
public:
    CAvItemPicItemAgent(IAgentKeyframed* agent, ItemClient::CItem* item) : m_agent(agent), m_item(item) {}
    float GetCreateTime() const override { return 2.5f; }
    bool IsTakeableWeapon() const override { return false; }
    IAgentKeyframed* GetAgent() const override { return m_agent; }
    ItemClient::CItem* GetItem() const override { return m_item; }
    void AddNotify(ItemClient::IItemAgentNotify*) override {}
    void RemoveNotify(ItemClient::IItemAgentNotify*) override {}
    void AnnounceTag(const uint8_t*) override {}
    bool WantsSparkle() const override { return false; }

private:
    IAgentKeyframed* m_agent;
    ItemClient::CItem* m_item;
};

class CAvItemPicItem final : public ItemClient::CItem {
public:
    CAvItemPicItem() : CItem(7) {}
    CStrPtr GetModelFile() const override { return CStrPtr::Make(path); }
    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
};

// The ground of the case; models of the archive through the model kit,
// into the test's scene.
class CAvItemPicWorld final : public AgentView::IAvItemWorld {
public:
    explicit CAvItemPicWorld(CIGrScene* scene) : m_scene(scene) {}
    bool CastGround(const Vec3&, const Vec3&, Vec3* hit, Vec3* normal) override {
        *hit = {0.0f, 0.0f, 0.0f};
        *normal = groundNormal;
        return true;
    }
    IModel* CreateModel(const char16_t* fileName) override {
        IModel* model = NModel::ModelCreate(fileName, 8, 0, nullptr, 0, nullptr, nullptr, 141, 12);
        if (model)
            model->SetScene(m_scene);
        return model;
    }
    Vec3 groundNormal = {0.0f, 0.0f, -1.0f};

private:
    CIGrScene* m_scene;
};

class AvItemPictureGlTest : public CAvPictureGlTest {
protected:
    AvItemPictureGlTest() : CAvPictureGlTest(kAvItemPicEye, kAvItemPicTarget) {}
    void SetUp() override {
        CAvPictureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_props = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
        PropContextSet(m_props);
        PrefInit();
        ASSERT_TRUE(StoreDemoFiles({ContentDemoArtFiles, ContentDemoMap15Files}));
        // The selection circle every visual item shares.
        AgentView::AvTestStoreSelectionCircle(
            [this](uint32_t fileId, const std::vector<uint8_t>& bytes) { m_files.Store(fileId, bytes); });
        MakeArchiveFileIdPath(CONTENT_DEMO_PROP_CRATE_FILE_ID, m_item.path);
        m_item.SetItemAgent(&m_itemAgent);
        m_world = std::make_unique<CAvItemPicWorld>(m_scene);
    }
    void ReleaseModels() override {
        m_visual.reset();
        if (m_props) {
            PropContextSet(nullptr);
            PropContextDestroy(m_props);
            m_props = nullptr;
        }
    }

    // The item's visual on ground of the normal, loaded, drawn.
    std::string Draw(const Vec3& normal) {
        m_visual.reset();
        m_world->groundNormal = normal;
        CLogCatcher log;
        m_visual = std::make_unique<AgentView::CAvItem>(&m_item, m_world.get(), &m_effects);
        IModel* model = m_visual->GetItemModel();
        EXPECT_NE(model, nullptr);
        if (!model)
            return {};
        EXPECT_TRUE(TestPumpUntil(
            "the crate's files", [model] { return (model->IsReady(1) & 1) && !GrMaterialFileGetPendingCount(); },
            [](int) { PumpFiles(); }));
        auto* kit = static_cast<NModel::CModel*>(model);
        kit->AdvanceAnimation(0.0f, false);
        kit->AnimateNow();
        return RenderCamera(nullptr);
    }

    PropContext* m_props = nullptr;
    AgentView::CAvItemTestAgent m_agent{40, AGENT_TYPE_ITEM, 7};
    CAvItemPicItem m_item;
    CAvItemPicItemAgent m_itemAgent{&m_agent, &m_item};
    AgentView::CAvItemTestEffects m_effects;
    std::unique_ptr<CAvItemPicWorld> m_world;
    std::unique_ptr<AgentView::CAvItem> m_visual;
};

// On the slope the crate leans with the ground: its picture is the
// expected one and differs from the upright crate on flat ground.
TEST_F(AvItemPictureGlTest, ACrateOnASlopeLeansWithTheGround) {
    m_agent.forward = {1.0f, 0.0f, 0.0f};
    const std::string flat = Draw({0.0f, 0.0f, -1.0f});
    const float angle = 30.0f * 3.14159265f / 180.0f;
    const std::string slope = Draw({0.0f, std::sin(angle), -std::cos(angle)});
    ASSERT_FALSE(flat.empty());
    ASSERT_FALSE(slope.empty());
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/AgentView/Pictures/AvItemCrateOnSlope.ppm",
                                   kWidth, kHeight, slope, 8, kAvItemPicEdgeNoise));
    EXPECT_GT(TestCountDifferingPixels(flat, slope, 8), 400u) << "the slope tilts it";
}

// The demonstration set's blob shadow files make the shadow manager's
// ground disc.
TEST_F(AvItemPictureGlTest, TheDemonstrationBlobShadowIsMade) {
    ASSERT_TRUE(StoreDemoFiles({ContentDemoArtFiles, ContentDemoEffectFiles}));
    CLogCatcher log;
    CIGrModel* blob = AvUtil::CreateArchiveDisc(
        {AgentView::AV_SHADOW_BLOB_TEXTURE_FILE, 0, AgentView::AV_SHADOW_BLOB_MATERIAL_FILE, 1.0f,
         AgentView::AV_SHADOW_BLOB_TINT_CONSTANT, "blob shadow"});
    ASSERT_NE(blob, nullptr);
    GrModelRelease(blob);
}

}  // namespace
