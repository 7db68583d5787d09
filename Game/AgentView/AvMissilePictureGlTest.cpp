// A visual missile at fixed times on the surfaceless GL backend: a missile
// flying straight along +y at 200 units a second from y = -50, its projectile effect
// drawn as the demonstration set's hit burst model (its model file, the
// effects' material pack and art, as the content set writes them), which
// the visual places at the missile's point each frame. Seen from the side,
// the burst must stand at the start, then a quarter and a half of the way
// across the picture.

#include "Apps/AssetContent/ContentDemo.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvMissile.h"
#include "Game/AgentView/AvMissileTestUtil.h"
#include "Game/AgentView/AvPictureGlTestUtil.h"
#include "Services/File3/File.h"
#include "Tests/TestPicture.h"
#include "Tests/TestWait.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// The eye looks along -x at the middle of the path; the burst's model
// stands above its origin, so the path runs below the eye's line.
constexpr Vec3 kAvMissilePicEye = {260.0f, 0.0f, -20.0f};
constexpr Vec3 kAvMissilePicTarget = {0.0f, 0.0f, -20.0f};
constexpr Vec3 kAvMissilePicStart = {0.0f, -50.0f, 50.0f};
constexpr Vec3 kAvMissilePicVelocity = {0.0f, 200.0f, 0.0f};
constexpr unsigned kAvMissilePicEdgeNoise = 200;

// The projectile effect is a model of the archive that the placement moves.
class CAvMissilePicEffects final : public AgentView::IAvCharEffectClient {
public:
    explicit CAvMissilePicEffects(CIGrScene* scene) : m_scene(scene) {}
    ~CAvMissilePicEffects() { Release(); }
    const Content::IEffectDef* FindEffect(const char16_t*) override { return nullptr; }
    EffectClient::IEffect* CreateEffect(const AgentView::AvCharEffectStart&, bool) override {
        model = NModel::ModelCreate(path, 8, 0, nullptr, 0, nullptr, nullptr, 141, 12);
        if (model)
            model->SetScene(m_scene);
        return reinterpret_cast<EffectClient::IEffect*>(model);
    }
    void PlaceEffect(EffectClient::IEffect*, const Transform& transform) override {
        if (model)
            model->SetTransform(transform);
    }
    void StopEffect(EffectClient::IEffect*, bool) override {}
    void DestroyHostEffects(EffectClient::IEffectHost*) override {}
    void ReattachHostEffects(EffectClient::IEffectHost*, IModel*) override {}
    void HitFeedback(float, float) override {}
    void Release() {
        if (!model)
            return;
        model->SetScene(nullptr);
        model->Release();
        model = nullptr;
    }

    char16_t path[ARCHIVE_FILE_ID_PATH_CHARS] = {};
    IModel* model = nullptr;

private:
    CIGrScene* m_scene;
};

// No ground, no disturbance, no source.
class CAvMissilePicWorld final : public AgentView::IAvMissileWorld {
public:
    bool CastRay(const Vec3&, const Vec3&, Vec3*) override { return false; }
    IMapMorpher* CreateDisturbance() override { return nullptr; }
    IAgent* GetSource(MissileClient::IMissile*, bool* needs) override {
        *needs = false;
        return nullptr;
    }
    bool GetBonePosition(IModel*, uint64_t, Vec3*) override { return false; }
    IModel* GetGadgetModel(IAgent*, bool*, const char16_t**) override { return nullptr; }
    IModel* GetHeldItemModel(IAgent*, uint32_t, const char16_t**) override { return nullptr; }
};

class AvMissilePictureGlTest : public CAvPictureGlTest {
protected:
    AvMissilePictureGlTest() : CAvPictureGlTest(kAvMissilePicEye, kAvMissilePicTarget) {}
    void SetUp() override {
        CAvPictureGlTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(StoreDemoFiles({ContentDemoArtFiles, ContentDemoEffectFiles}));
        m_effects = std::make_unique<CAvMissilePicEffects>(m_scene);
        MakeArchiveFileIdPath(CONTENT_DEMO_EFFECT_HIT_BURST_FILE_ID, m_effects->path);
        m_skill.entries[AgentView::AV_MISSILE_EFFECT_PROJECTILE].def = reinterpret_cast<const Content::IEffectDef*>(1);
        m_missile.skill = &m_skill;
        m_missile.direction = {0.0f, 1.0f, 0.0f};
        m_missile.velocity = kAvMissilePicVelocity;
    }
    void ReleaseModels() override {
        m_visual.reset();
        if (m_effects)
            m_effects->Release();
    }

    // The missile's place after seconds of flight, advanced and drawn.
    std::string DrawAt(float seconds) {
        m_missile.previous = m_missile.current;
        m_missile.current = kAvMissilePicStart + kAvMissilePicVelocity * seconds;
        m_visual->Advance(0.0f, m_eye);
        auto* kit = static_cast<NModel::CModel*>(m_effects->model);
        kit->AdvanceAnimation(0.0f, false);
        kit->AnimateNow();
        return RenderCamera(nullptr);
    }
    // The mean column of the pixels that are not the clear colour.
    static float MeanColumn(const std::string& rgb, const std::string& empty) {
        double sum = 0.0;
        unsigned count = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
            if (rgb.compare(i, 3, empty, i, 3) == 0)
                continue;
            sum += double((i / 3) % kWidth);
            ++count;
        }
        return count ? float(sum / count) : -1.0f;
    }

    AgentView::CAvMissileTestSkill m_skill;
    AgentView::CAvMissileTestMissile m_missile;
    CAvMissilePicWorld m_world;
    std::unique_ptr<CAvMissilePicEffects> m_effects;
    std::unique_ptr<AgentView::CAvMissile> m_visual;
};

// At 0, 0.25 and 0.5 seconds the burst stands where the missile is: it
// moves steadily across the picture (the eye looks along -x with z down,
// so +y runs to the right), and the half-way picture is the expected one.
TEST_F(AvMissilePictureGlTest, TheProjectileStandsWhereTheMissileIsAtEachTime) {
    const std::string empty = RenderCamera(nullptr);
    m_visual = std::make_unique<AgentView::CAvMissile>(&m_missile, nullptr, &m_world, m_effects.get());
    ASSERT_NE(m_effects->model, nullptr);
    IModel* model = m_effects->model;
    ASSERT_TRUE(TestPumpUntil(
        "the burst's files", [model] { return (model->IsReady(1) & 1) && !GrMaterialFileGetPendingCount(); },
        [](int) { PumpFiles(); }));
    const std::string start = DrawAt(0.0f);
    const std::string quarter = DrawAt(0.25f);
    const std::string half = DrawAt(0.5f);
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/AgentView/Pictures/AvMissileHalfWay.ppm",
                                   kWidth, kHeight, half, 8, kAvMissilePicEdgeNoise));
    const float a = MeanColumn(start, empty);
    const float b = MeanColumn(quarter, empty);
    const float c = MeanColumn(half, empty);
    ASSERT_GE(a, 0.0f) << "the burst shows";
    EXPECT_GT(b - a, 5.0f) << "it moved along the path";
    EXPECT_NEAR(b - a, c - b, 4.0f) << "by equal steps in equal times";
}

}  // namespace
