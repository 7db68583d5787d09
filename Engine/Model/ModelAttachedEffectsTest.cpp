// Bone-attached effects each frame, checked on the renderer's own cloth,
// cloud, lightning, streak and obstacle objects of a finalized model: what
// hiding, stopping and hidden bones switch, what an update without elapsed
// time moves, the wind force and the level-of-detail bits of the emitters.

#include "Engine/Model/ModelAttachedEffects.h"

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrCloth.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/Lightning/GrLightningInt.h"
#include "Engine/Gr/Streak/GrStreak.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Kits/Anim/Anim.h"
#include "Services/Ring/Ring.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace NModel;

namespace {

constexpr int32_t kAttachRootBone = 0;
constexpr int32_t kAttachHipsBone = 1;  // the cloth, emitter, bolt and streak bone
constexpr float kAttachLift = 3.0f;     // the cloth obstacle's placement above Root

// A finalized model with a cloth (its sphere obstacle on Root, lifted), a
// cloud with one emitter and the same obstacle (not lifted: the placement
// is the cloth's), a lightning system and a streak, all on Hips.
class ModelAttachedEffectsTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        RingInit(nullptr);
        ModelResTestFiles::SExtras extras;
        extras.clothes.push_back({{"Hips"}, {0}});
        extras.obstacles = 1;
        extras.obstacleLift = kAttachLift;
        extras.cloudEmitters = {"Hips"};
        extras.cloudObstacles = {0};
        extras.streak = true;
        extras.lightning = true;
        FromMemory(m_name, ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    }
    void TearDown() override {
        ModelSetWindForce({0, 0, 0});
        RingFinalize();
        CModelTest::TearDown();
    }

    CModel* Model() {
        CModel* model = Finalized(m_name);
        EXPECT_NE(model->m_clothc, nullptr);
        EXPECT_NE(model->m_effectc, nullptr);
        EXPECT_NE(model->m_model, nullptr);
        return model;
    }

    static CIGrCloth* Cloth(CModel* model) { return model->m_clothc->cloths[0].cloth; }
    // The cloth's last placement, which every advance replaces with the
    // model's (identity) root transform.
    static void MarkCloth(CModel* model) { MathTransformTranslation(&Cloth(model)->m_prevTransform, {7, 7, 7}); }
    static bool ClothAdvanced(CModel* model) { return Cloth(model)->m_prevTransform.m[0][3] != 7.0f; }
    static IGrObstacle* Collider(CModel* model) { return model->m_clothc->obstacles[0].obstacle; }
    static IGrObstacle* CloudObstacle(CModel* model) { return model->m_effectc->m_cloudObstacles[0].obstacle; }
    static Vec3 ColliderPosition(CModel* model) {
        const Transform& t = Collider(model)->GetData().transform;
        return {t.m[0][3], t.m[1][3], t.m[2][3]};
    }
    static bool Emitting(CModel* model) {
        const ModelCloudEmitter& emitter = model->m_effectc->m_cloudEmitters[0];
        const CloudData* data = GrCloudFromDynaset(model->m_effectc->m_clouds[emitter.cloud].cloud);
        return !(data->emitters[emitter.emitterId].state & CLOUD_EMITTER_STATE_INACTIVE);
    }
    static bool BoltActive(CModel* model) {
        const auto* bolt = static_cast<const CGrLightningPath*>(model->m_effectc->m_lightningBolts[0].bolt);
        return !(bolt->m_record->flags & GR_LIGHTNING_FLAG_STOPPED);
    }
    // The action point of the system's first node, on Hips.
    static const CGrLightningNode* ActionPoint(CModel* model) {
        const ModelLightningActionPoint& point = model->m_effectc->m_lightningActionPoints[0];
        EXPECT_EQ(point.defaultBone, kAttachHipsBone);
        return static_cast<const CGrLightningNode*>(point.node);
    }
    static bool StreakEmitting(CModel* model) {
        return model->m_effectc->m_streaks[0].streak->AdvanceRecord().emitting != 0;
    }
    // The position of the streak's anchor on Hips.
    static Vec3 AnchorPosition(CModel* model) {
        const ModelStreakAnchorEntry& anchor = model->m_effectc->m_streakAnchors[0];
        EXPECT_EQ(anchor.bone.boneIndex, kAttachHipsBone);
        return model->m_effectc->m_streaks[0].streak->Common().anchors[anchor.anchor].position;
    }
    static void HideBone(CModel* model, int32_t hidden) {
        model->m_boneBits = TBitArray<>();
        for (uint32_t bone = 0; bone < model->GetBoneCount(); ++bone)
            if (int32_t(bone) != hidden)
                model->m_boneBits.Set(bone);
    }

    const std::u16string m_name = u"Models/Attached.modl";
};

// Hiding turns everything off and advances no cloth; stopping the effects
// turns emitters, bolts, action points and streaks off but keeps the
// obstacles on; a
// hidden cloth bone leaves its cloth and collider alone; a hidden Root turns
// both obstacles off while the rest goes on.
TEST_F(ModelAttachedEffectsTest, HidingStoppingAndHiddenBonesSwitchTheEffects) {
    if (!m_device)
        GTEST_SKIP();
    struct Case {
        const char* what;
        uint64_t flags;
        int32_t hiddenBone;
        bool colliderOn, clothAdvanced, effectsOn, cloudObstacleOn;
    };
    const Case cases[] = {
        {"shown", 0, -1, true, true, true, true},
        {"effects stopped", MODEL_FLAG_EFFECTS_STOPPED, -1, true, true, false, true},
        {"hidden", MODEL_FLAG_HIDDEN, -1, false, false, false, false},
        {"hidden and stopped", MODEL_FLAG_HIDDEN | MODEL_FLAG_EFFECTS_STOPPED, -1, false, false, false, false},
        {"Hips hidden", 0, kAttachHipsBone, false, false, false, true},
        {"Root hidden", 0, kAttachRootBone, false, true, true, false},
    };
    for (const Case& c : cases) {
        CModel* model = Model();
        model->m_flags |= c.flags;
        HideBone(model, c.hiddenBone);
        Collider(model)->SetEnabled(false);
        CloudObstacle(model)->SetEnabled(!c.cloudObstacleOn);
        model->m_effectc->m_lightningBolts[0].bolt->SetActive(!c.effectsOn);
        model->m_effectc->m_streaks[0].streak->SetEmitting(!c.effectsOn);
        model->m_effectc->m_lightningActionPoints[0].node->SetEnabled(!c.effectsOn);
        MarkCloth(model);
        ModelUpdateAttachedEffects(model, 0.1f);
        EXPECT_EQ(Collider(model)->IsEnabled(), c.colliderOn) << c.what;
        EXPECT_EQ(ClothAdvanced(model), c.clothAdvanced) << c.what;
        EXPECT_EQ(Emitting(model), c.effectsOn) << c.what << " emitter";
        EXPECT_EQ(BoltActive(model), c.effectsOn) << c.what;
        EXPECT_EQ(StreakEmitting(model), c.effectsOn) << c.what;
        EXPECT_EQ(ActionPoint(model)->IsEnabled(), c.effectsOn) << c.what;
        EXPECT_EQ(CloudObstacle(model)->IsEnabled(), c.cloudObstacleOn) << c.what;
        model->Release();
    }
}

// Without elapsed time nothing moves, except what the effect component's
// pending time moves: streak anchors (clouds and streaks simulate over it),
// never cloth colliders. The cloth still advances.
TEST_F(ModelAttachedEffectsTest, OnlyElapsedOrPendingTimeMovesTheParts) {
    if (!m_device)
        GTEST_SKIP();
    struct Case {
        float dt, pending;
        bool anchorMoved, colliderMoved;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false, false},
        {0.0f, 0.1f, true, false},
        {0.1f, 0.0f, true, true},
    };
    for (const Case& c : cases) {
        const std::string what = "dt " + std::to_string(c.dt) + " pending " + std::to_string(c.pending);
        CModel* model = Model();
        model->m_effectc->m_pendingTime = c.pending;
        MarkCloth(model);
        ModelUpdateAttachedEffects(model, c.dt);
        // Hips rests at (0, 1, 0); the collider 3 above Root.
        EXPECT_EQ(AnchorPosition(model).y, c.anchorMoved ? 1.0f : 0.0f) << what;
        EXPECT_EQ(ColliderPosition(model).z, c.colliderMoved ? kAttachLift : 0.0f) << what;
        EXPECT_TRUE(ClothAdvanced(model)) << what;
        model->Release();
    }
}

// The animate step moves the attached effects with its elapsed time.
TEST_F(ModelAttachedEffectsTest, TheAnimateStepMovesTheAttachedEffects) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model();
    MarkCloth(model);
    model->m_pendingTime = 0.1f;
    model->Animate();
    EXPECT_EQ(ColliderPosition(model).z, kAttachLift);
    EXPECT_TRUE(ClothAdvanced(model));
    model->Release();
}

// A streak re-targeted to another model and an action point bound to one
// follow the other model's bones; visibility stays with their own bones.
TEST_F(ModelAttachedEffectsTest, TargetModelsGiveTheBonesTheyFollow) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model();
    CModel* target = Model();
    // The target's Root stands 5 up z (the kit's row-vector matrix).
    Granny::GetWorldPose4x4(target->m_worldPose, kAttachRootBone)->m[3][2] = 5;
    const Token64 hips = Token64FromStr("Hips");
    const Token64 anchorBones[2] = {Token64FromStr("Root"), hips};
    EXPECT_TRUE(model->SetStreakTarget(hips, target, 2, anchorBones));
    const Token64 root = Token64FromStr("Root");
    EXPECT_TRUE(model->LightningSetActionPoints(hips, target, 1, &hips, &root));
    ModelUpdateAttachedEffects(model, 0.1f);
    EXPECT_EQ(AnchorPosition(model).z, 5.0f);
    EXPECT_EQ(ActionPoint(model)->m_transform.m[2][3], 5.0f);
    EXPECT_TRUE(ActionPoint(model)->IsEnabled());
    HideBone(model, kAttachHipsBone);
    ModelUpdateAttachedEffects(model, 0.1f);
    EXPECT_FALSE(ActionPoint(model)->IsEnabled());
    model->Release();
    target->Release();
}

// The clouds collide with the free obstacles that are switched on.
TEST_F(ModelAttachedEffectsTest, TheCloudsTakeTheFreeObstaclesThatAreOn) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model();
    ModelObstacleData sphere = {};
    sphere.type = 1;
    sphere.radius = 1;
    IGrObstacle* made[3];
    for (IGrObstacle*& obstacle : made) {
        obstacle = ModelEffectCreateObstacle(sphere);
        ASSERT_NE(obstacle, nullptr);
        model->m_effectc->m_obstacles.Add(ModelObstacleRecord{0, kAttachRootBone, obstacle});
    }
    made[1]->SetEnabled(false);
    TModelLocalArray<IGrObstacle*, 16> on;
    ModelEnabledFreeObstacles(*model->m_effectc, &on);
    ASSERT_EQ(on.Count(), 2u);
    EXPECT_EQ(on[0], made[0]);
    EXPECT_EQ(on[1], made[2]);
    model->Release();
}

// The process-wide wind force pushes the cloth's free vertices.
TEST_F(ModelAttachedEffectsTest, TheWindForceReachesTheClothAdvance) {
    if (!m_device)
        GTEST_SKIP();
    auto freeVertexX = [&](const Vec3& wind) {
        ModelSetWindForce(wind);
        CModel* model = Model();
        GrClothSetParams(Cloth(model), 1, 0, 0, 1, 1, 1, 0, 1, 2);
        for (int frame = 0; frame < 3; ++frame)
            ModelUpdateAttachedEffects(model, 0.1f);
        const float x = Cloth(model)->Level().positions[2].x;
        model->Release();
        return x;
    };
    const float calm = freeVertexX({0, 0, 0});
    const float windy = freeVertexX({40, 0, 0});
    EXPECT_GT(windy, calm + 0.01f);
}

TEST_F(ModelAttachedEffectsTest, AWindForceThatIsNotFiniteIsAssertedAndNotStored) {
    ModelSetWindForce({1, 2, 3});
    const Vec3 bad[] = {{INFINITY, 0, 0}, {NAN, 0, 0}, {0, NAN, 0}, {0, 0, -INFINITY}};
    for (const Vec3& wind : bad) {
        CAssertCatcher asserts;
        ModelSetWindForce(wind);
        EXPECT_TRUE(asserts.Saw("windForce.x * 0 == 0"));
        Vec3 kept;
        ModelGetWindForce(&kept);
        EXPECT_EQ(kept.x, 1.0f);
        EXPECT_EQ(kept.y, 2.0f);
        EXPECT_EQ(kept.z, 3.0f);
    }
}

TEST(ModelAttachedEffectsLodTest, TheEmitterLevelBitsFollowTheLevelOfDetail) {
    const struct {
        float lod;
        uint32_t flags;
    } cases[] = {{0.0f, 2}, {0.625f, 2}, {0.7f, 2 | 4}, {0.75f, 4}, {1.0f, 4}, {1.25f, 4},
                 {1.3f, 4 | 8}, {1.375f, 8}, {1.5f, 8}, {2.0f, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelEmitterLodFlags(c.lod), c.flags) << c.lod;
}

// An emitter of the finest level only emits once the larger of the level of
// detail and the IK value passes 1.25.
TEST_F(ModelAttachedEffectsTest, TheLargerOfLevelAndIkValuePicksTheEmitters) {
    if (!m_device)
        GTEST_SKIP();
    struct Case {
        float lod, ikValue;
        bool emitting;
    };
    const Case cases[] = {{0.0f, 0.0f, false}, {1.5f, 0.0f, true}, {0.0f, 1.5f, true}, {1.0f, 1.2f, false}};
    for (const Case& c : cases) {
        CModel* model = Model();
        const ModelCloudEmitter& emitter = model->m_effectc->m_cloudEmitters[0];
        GrCloudFromDynaset(model->m_effectc->m_clouds[0].cloud)->emitters[emitter.emitterId].emitterFlags =
            CLOUD_EMITTER_LEVEL_3;
        model->m_lod[CModel::MODEL_LOD_CURRENT] = c.lod;
        model->m_ikValue = c.ikValue;
        ModelUpdateClouds(model, 0.1f, {0, 0, 0});
        EXPECT_EQ(Emitting(model), c.emitting) << c.lod << " " << c.ikValue;
        model->Release();
    }
}

// A bone whose world matrix is broken is logged and asserted; the collider
// and the action point keep their places, the emitter and the action point
// stop.
TEST_F(ModelAttachedEffectsTest, ABadBoneTransformIsLoggedAndNotPassedOn) {
    if (!m_device)
        GTEST_SKIP();
    CModel* model = Model();
    Granny::GetWorldPose4x4(model->m_worldPose, kAttachRootBone)->m[3][0] = NAN;
    Granny::GetWorldPose4x4(model->m_worldPose, kAttachHipsBone)->m[3][1] = INFINITY;
    Transform kept;
    MathTransformTranslation(&kept, {9, 9, 9});
    model->m_effectc->m_lightningActionPoints[0].node->SetTransform(kept);
    CLogCatcher log;
    CAssertCatcher asserts;
    ModelUpdateAttachedEffects(model, 0.1f);
    EXPECT_TRUE(asserts.Saw("boneTransform.IsValid()"));
    bool sawRoot = false;
    for (const LogCaughtLine& line : log.Lines())
        sawRoot |= line.text.find(u"Bad Matrix in GetWorldBoneMatrix - Bone Root") != std::u16string::npos;
    EXPECT_TRUE(sawRoot);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Model 'Models/Attached.modl': Lightning animation:  bad transform"));
    EXPECT_FALSE(ActionPoint(model)->IsEnabled());
    EXPECT_EQ(ActionPoint(model)->m_transform.m[0][3], 9.0f);
    const Vec3 position = ColliderPosition(model);
    EXPECT_TRUE(std::isfinite(position.x));
    EXPECT_EQ(position.z, 0.0f);
    EXPECT_FALSE(Emitting(model));
    model->Release();
}

}  // namespace
