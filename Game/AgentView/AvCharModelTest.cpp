/*
 * Checks the model component against a fake owner, whose public fields set what the component is
 * told and record what it relays. The fixture puts a small rig file in place and points the
 * owner's definition at it; most tests then call Build to get a loaded plain model, change owner
 * fields and look at the component's state. The detail test needs none of this and uses no
 * fixture.
 */
#include "Game/AgentView/AvCharModel.h"

#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelPlaybackTestFiles.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Game/AgentView/AvCharModelTestUtil.h"
#include "Game/WorldView/WvMapTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr char16_t kAvModelFile[] = u"Models/AvModelRig.modl";

class AvCharModelTest : public NModel::CModelTest {
protected:
    void SetUp() override {
        NModel::CModelTest::SetUp();
        Put(kAvModelFile, ModelPlaybackTestFiles::RigText() + ModelPlaybackTestFiles::Clip("Walk", "2"));
        m_owner.def.modelFile = kAvModelFile;
    }

    // The component with its model made and loaded.
    void Build(AgentView::CAvCharModel* component) {
        // Build returns void because gtest's ASSERT macros can be used only in functions that do.
        ASSERT_TRUE(component->CreateModel());
        NModel::ModelTestAdvanceFiles();
        ASSERT_TRUE(component->IsLoaded());
    }

    // As a fixture member the owner outlives the component each test makes on its stack, which
    // keeps a bare pointer to it.
    CAvModelTestOwner m_owner;
};

TEST_F(AvCharModelTest, ADefinitionsModelFileGivesAPlainModel) {
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    EXPECT_NE(component.GetModel(), nullptr);
    EXPECT_EQ(component.GetComposite(), nullptr);
    ASSERT_NE(component.GetModelFileName(), nullptr);
    EXPECT_EQ(std::u16string(component.GetModelFileName()), kAvModelFile);
    EXPECT_EQ(m_owner.loaded, 1) << "the model's load reaches the owner";
}

// The character is drawn in the current map's scene; without a map it is
// in none.
TEST_F(AvCharModelTest, TheModelIsPutInTheMapsScene) {
    {
        // The scene is looked up when the model is set up, so each half builds a component of its
        // own, this one before any map exists.
        AgentView::CAvCharModel component(&m_owner);
        Build(&component);
        EXPECT_EQ(static_cast<NModel::CModel*>(component.GetModel())->m_scene, nullptr);
    }
    CWvTestMap map;
    CIGrScene* scene = GrSceneCreate();
    map.Get()->SetScene(scene);
    {
        // The inner scope destroys the component, which takes its model out of the scene, before
        // the scene is detached from the map and released below.
        AgentView::CAvCharModel component(&m_owner);
        Build(&component);
        EXPECT_EQ(static_cast<NModel::CModel*>(component.GetModel())->m_scene, scene);
    }
    map.Get()->SetScene(nullptr);
    scene->DecRef();
}

TEST_F(AvCharModelTest, ACopyIsASecondModelOfTheSameLook) {
    m_owner.def.scale = 2.0f;
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    float scale = 0.0f;
    // A non-null marker, never dereferenced, shows that CreateCopy itself writes null for a plain
    // model.
    IComposite* composite = reinterpret_cast<IComposite*>(1);
    IModel* copy = component.CreateCopy(0, 0, &scale, &composite);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, component.GetModel());
    EXPECT_EQ(composite, nullptr) << "a plain model has no composite";
    EXPECT_FLOAT_EQ(scale, 2.0f);
    copy->Release();

    // Each copy asks the owner afresh, so it fails now although the component still has its model.
    // The null arguments cover a caller that wants neither scale nor composite.
    m_owner.hasDef = false;
    CLogCatcher log;
    EXPECT_EQ(component.CreateCopy(0, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(AvCharModelTest, ACutSceneActorGetsItsDefinitionsModelAndRadius) {
    AgentView::AvCharModelDef def;
    def.modelFile = kAvModelFile;
    def.radius = 40.0f;
    float radius = 0.0f;
    IModel* model = AgentView::AvCharModelCreateForDef(0, def, 0, &radius);
    ASSERT_NE(model, nullptr);
    EXPECT_FLOAT_EQ(radius, 40.0f);
    model->Release();
    CLogCatcher log;
    // An empty definition has neither ids nor a file, so no creation call is made and exactly one
    // error is logged.
    EXPECT_EQ(AgentView::AvCharModelCreateForDef(0, AgentView::AvCharModelDef(), 0, &radius), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(AvCharModelTest, NoDefinitionAndNoAppearanceMakesNoModel) {
    m_owner.hasDef = false;
    AgentView::CAvCharModel component(&m_owner);
    CLogCatcher log;
    EXPECT_FALSE(component.CreateModel());
    EXPECT_EQ(component.GetModel(), nullptr);
    EXPECT_EQ(component.GetModelFileName(), nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // The remaining calls run without a model: the attach point must come back invalid rather than
    // unset, and Advance must return before it touches the model.
    Vec3 point;
    EXPECT_FALSE(AgentView::AvCharModelIsValidPoint(*component.GetAttachPointPosition(&point, Token64FromStr("Hips"))));
    component.Advance({0.0f, 0.0f, 0.0f});
}

TEST_F(AvCharModelTest, AttachPointsAreThePlacedBonesOnly) {
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    component.GetModel()->AnimateNow();
    struct Case {
        const char* bone;
        bool valid;
    };
    // Root sits at the origin, which counts as missing.
    const Case cases[] = {{"Hips", true}, {"Root", false}, {"Nowhere", false}};
    for (const Case& c : cases) {
        Vec3 point;
        component.GetAttachPointPosition(&point, Token64FromStr(c.bone));
        EXPECT_EQ(AgentView::AvCharModelIsValidPoint(point), c.valid) << c.bone;
    }
}

TEST_F(AvCharModelTest, BoneIndexesAreCachedAndAbsentBonesAreNot) {
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    const int32_t thigh = component.GetBoneIndex(Token64FromStr("Thigh_R"));
    const int32_t hips = component.GetBoneIndex(Token64FromStr("Hips"));
    EXPECT_EQ(thigh, component.GetModel()->GetBoneIndex(Token64FromStr("Thigh_R")));
    EXPECT_EQ(hips, component.GetModel()->GetBoneIndex(Token64FromStr("Hips")));
    EXPECT_EQ(component.GetBoneIndex(Token64FromStr("Nowhere")), -1);
    // Three bones were asked for but only the two found ones are stored. The repeated lookup below
    // must leave the count at 2, since a hit returns before the insert.
    EXPECT_EQ(component.GetCachedBoneCount(), 2u);
    EXPECT_EQ(component.GetBoneIndex(Token64FromStr("Thigh_R")), thigh) << "answered from the cache";
    EXPECT_EQ(component.GetCachedBoneCount(), 2u);
}

TEST_F(AvCharModelTest, ANewModelEmptiesTheCacheAndTellsTheOwner) {
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    // Puts one entry in the cache, so that the count of 0 after the swap proves it was emptied.
    component.GetBoneIndex(Token64FromStr("Hips"));
    NModel::CModel* other = Finalized(kAvModelFile);
    component.SetModel(other);
    EXPECT_EQ(component.GetModel(), other);
    EXPECT_EQ(component.GetCachedBoneCount(), 0u);
    // Exactly one call is expected because CreateModel, used by Build, does not report a
    // replacement; only SetModel does.
    ASSERT_EQ(m_owner.replaced.size(), 1u);
    EXPECT_EQ(m_owner.replaced[0], other);
    // Gives up the test's own reference; the component took another in SetModel and releases it
    // when destroyed.
    other->Release();
}

TEST(AvCharModelDetailTest, NearCharactersGetTheDetailFlags) {
    struct Case {
        float distance;
        uint32_t flags;
    };
    // The values sit on both sides of the limit: 1249 squared is 1,560,001, below 1,562,500, while
    // 1250 squared equals it and is already far.
    const Case cases[] = {{0.0f, 7}, {1249.0f, 7}, {1250.0f, 0}, {5000.0f, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(AgentView::AvCharModelDetailFlags(c.distance * c.distance), c.flags) << c.distance;
    EXPECT_EQ(AgentView::AvCharModelDetailFlags(std::numeric_limits<float>::quiet_NaN()), 0u);
}

TEST_F(AvCharModelTest, TheScaleIsTheOverrideElseTheDefinitionsElseOne) {
    m_owner.def.scale = 2.0f;
    AgentView::CAvCharModel component(&m_owner);
    EXPECT_FLOAT_EQ(component.GetScale(), 1.0f) << "no definition read yet";
    Build(&component);
    EXPECT_FLOAT_EQ(component.GetScale(), 2.0f);
    component.SetScale(3.0f);
    EXPECT_FLOAT_EQ(component.GetScale(), 3.0f);
    CLogCatcher log;
    component.SetScale(-1.0f);
    EXPECT_FLOAT_EQ(component.GetScale(), 3.0f) << "a negative scale is ignored";
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    // Zero is accepted and means no override, so the result falls back from 3 to the definition's
    // 2.
    component.SetScale(0.0f);
    EXPECT_FLOAT_EQ(component.GetScale(), 2.0f);
}

TEST_F(AvCharModelTest, TheLookAtIsWantedOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* what;
        bool canLook;
        bool player;
        bool alert;
        uint32_t flags;
        bool shown;
        uint32_t shownFlags;
        bool fullBodyAction;
        bool hasTarget;
        bool onScreen;
        bool wanted;
    };
    // After the first row, each refusal breaks one condition or shows a skill lacking a flag it
    // needs. The skill rows have no target, which shows that a skill can stand in for one; 4 is
    // the look flag and 5 adds the full-body flag 1.
    const Case cases[] = {
        {"all hold", true, true, true, 0, false, 0, false, true, true, true},
        {"cannot look", false, true, true, 0, false, 0, false, true, true, false},
        {"not a player", true, false, true, 0, false, 0, false, true, true, false},
        {"not alert", true, true, false, 0, false, 0, false, true, true, false},
        {"frozen", true, true, true, 1, false, 0, false, true, true, false},
        {"no skill and no target", true, true, true, 0, false, 0, false, false, true, false},
        {"off screen", true, true, true, 0, false, 0, false, true, false, false},
        {"a skill without the look flag", true, true, true, 0, true, 0, false, false, true, false},
        {"a skill with the look flag", true, true, true, 0, true, 4, false, false, true, true},
        {"a full-body action, look flag only", true, true, true, 0, true, 4, true, false, true, false},
        {"a full-body action, both flags", true, true, true, 0, true, 5, true, false, true, true},
    };
    // One component serves all rows, so the wanted bit must also turn off again after a row that
    // set it. Each row writes every owner field it depends on, so nothing leaks from the row
    // before.
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    for (const Case& c : cases) {
        m_owner.canLook = c.canLook;
        m_owner.player = c.player;
        m_owner.alert = c.alert;
        m_owner.flags = c.flags;
        m_owner.skill.shown = c.shown;
        m_owner.skill.shownFlags = c.shownFlags;
        m_owner.fullBodyAction = c.fullBodyAction;
        m_owner.hasTarget = c.hasTarget;
        m_owner.onScreen = c.onScreen;
        component.Advance({0.0f, 0.0f, 0.0f});
        EXPECT_EQ((component.GetFlags() & AgentView::AVCHARMODEL_FLAG_LOOK_WANTED) != 0, c.wanted) << c.what;
    }
}

TEST_F(AvCharModelTest, WithoutATargetsPointsTheCharacterLooksAhead) {
    m_owner.position = {10.0f, 20.0f, 30.0f};
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    component.Advance({0.0f, 0.0f, 0.0f});
    ASSERT_FALSE(m_owner.lookedAt.empty());
    // The owner stands at x = 10 and the look-ahead distance is 200, so the expected x is 210.
    EXPECT_FLOAT_EQ(m_owner.lookedAt.back().x, 10.0f + AgentView::AVCHARMODEL_LOOK_AHEAD);

    // A target whose first point cannot be placed looks at its second.
    const float inf = std::numeric_limits<float>::infinity();
    m_owner.hasTargetPoints = true;
    m_owner.targetFirst = {inf, inf, inf};
    m_owner.targetSecond = {1.0f, 2.0f, 3.0f};
    component.Advance({0.0f, 0.0f, 0.0f});
    // The first point is infinite and is replaced by the second, (1, 2, 3), hence x = 1.
    EXPECT_FLOAT_EQ(m_owner.lookedAt.back().x, 1.0f);
}

TEST_F(AvCharModelTest, TheModelsAnimationEventsReachTheOwner) {
    AgentView::CAvCharModel component(&m_owner);
    Build(&component);
    // Calls the listener method directly, so the relay is tested without playing an animation.
    component.OnAnimationEvent(component.GetModel(), 42);
    EXPECT_EQ(m_owner.events, std::vector<Token64>{42});
}

}  // namespace
