// The inverse-kinematics component: activity queries, the caller's flags,
// the world callback, the named bones and the IK step of the animate step
// (new-pose marking, the "Pre-IK" check and the pose check after the
// solvers).

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/LogCatcher.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

int ModelIKTestWorld(const Vec3&, const Vec3&, Vec3*, Vec3*, int, void* data) {
    ++*static_cast<int*>(data);
    return 0;
}

// The rig with a head and a left eye (no right eye).
const char* const kModelIKTestHeadBones = R"(
skeleton Rig
bone Root - 0 0 0
bone Hips Root 0 1 0
bone Thigh_L Hips 0.2 -0.1 0
bone Thigh_R Hips -0.2 -0.1 0
bone Shin_L Thigh_L 0 -0.45 0
bone Head Hips 0 0.6 0
bone EyeL Head 0.05 0.1 0.1
)";

// A clip that turns the left thigh (the frames sample a new pose).
const char* const kModelIKTestClip = "animation Nod 1\nrot Thigh_L 0 0.26 0 0 0.97\nrot Thigh_L 1 -0.26 0 0 0.97\n";

// The reports whose title starts with title.
std::vector<std::u16string> ModelIKTestReports(const CLogReportCatcher& reports, const std::string& title) {
    const std::u16string key = u"' " + std::u16string(title.begin(), title.end());
    std::vector<std::u16string> found = reports.Texts();
    std::erase_if(found, [&](const std::u16string& text) { return text.find(key) == std::u16string::npos; });
    return found;
}

// The report of model's bad bone under title.
std::u16string ModelIKTestReport(const CModel* model, const std::string& title, int32_t bone, const char* name) {
    char line[256];
    std::snprintf(line, sizeof(line), "'0x%llx' %s: \nbone(%d,%s), \n",
                  static_cast<unsigned long long>(uintptr_t(model)), title.c_str(), int(bone), name);
    return std::u16string(line, line + std::strlen(line));
}

// ---- Without model files ----

class ModelIKTest : public ::testing::Test {
protected:
    void SetUp() override { m_model = ModelTestNewEmpty(); }
    void TearDown() override { m_model->Release(); }
    // The component with IK data, as foot or aim IK leave it.
    void AddIKData() { m_model->EnsureIKComponent()->ikData = ModelIKDataCreate(m_model); }

    CModel* m_model = nullptr;
};

// The getters answer 0 and the setters other than the suspend create
// nothing without a component.
TEST_F(ModelIKTest, WithoutAComponentNothingIsActiveOrCreated) {
    m_model->IKSetUserFlag(true);
    m_model->FootIKSuspend(false);
    m_model->IKSetWorldCallback(nullptr, nullptr);
    m_model->IKMarkNewPose();
    EXPECT_EQ(m_model->m_ikc, nullptr);
    EXPECT_FALSE(m_model->IsIKActive());
    EXPECT_FALSE(m_model->IKGetUserFlag());
    EXPECT_FALSE(m_model->IsFootIKSuspended());
}

// Active means IK data: a component alone (made by a suspend or a world
// callback) is not active.
TEST_F(ModelIKTest, OnlyIKDataMakesIKActive) {
    int calls = 0;
    m_model->IKSetWorldCallback(ModelIKTestWorld, &calls);
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_FALSE(m_model->IsIKActive()) << "a component without IK data";
    AddIKData();
    EXPECT_TRUE(m_model->IsIKActive());
}

// The suspend bit and the user bit are kept apart; the user flag needs a
// component, the suspend makes one.
TEST_F(ModelIKTest, TheSuspendAndUserFlagsAreSeparateBits) {
    m_model->FootIKSuspend(true);
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_EQ(m_model->m_ikc->flags, IK_COMPONENT_FOOT_SUSPENDED);
    m_model->IKSetUserFlag(true);
    EXPECT_EQ(m_model->m_ikc->flags, IK_COMPONENT_FOOT_SUSPENDED | IK_COMPONENT_USER_FLAG);
    EXPECT_TRUE(m_model->IKGetUserFlag());
    EXPECT_TRUE(m_model->IsFootIKSuspended());
    m_model->FootIKSuspend(false);
    EXPECT_FALSE(m_model->IsFootIKSuspended());
    EXPECT_TRUE(m_model->IKGetUserFlag());
    m_model->IKSetUserFlag(false);
    EXPECT_FALSE(m_model->IKGetUserFlag());
    EXPECT_EQ(m_model->m_ikc->flags, 0u);
}

// The world callback and its data are kept until a null callback clears
// both; the component stays.
TEST_F(ModelIKTest, TheWorldCallbackIsKeptUntilCleared) {
    int calls = 0;
    m_model->IKSetWorldCallback(ModelIKTestWorld, &calls);
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_EQ(m_model->m_ikc->worldCallback, &ModelIKTestWorld);
    EXPECT_EQ(m_model->m_ikc->worldCallbackData, &calls);
    m_model->IKSetWorldCallback(nullptr, &calls);
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_EQ(m_model->m_ikc->worldCallback, nullptr);
    EXPECT_EQ(m_model->m_ikc->worldCallbackData, nullptr);
    EXPECT_EQ(calls, 0);
}

// New IK data starts with eye weight 1 and no flags; without a skeleton its
// named bones are unresolved; the mark needs it.
TEST_F(ModelIKTest, NewIKDataWithoutASkeletonIsUnresolved) {
    AddIKData();
    const ModelIKData* ik = m_model->m_ikc->ikData;
    EXPECT_EQ(ik->model, m_model);
    EXPECT_EQ(ik->flags, 0u);
    EXPECT_EQ(ik->eyeWeight, 1.0f);
    EXPECT_FALSE(ik->bonesResolved);
    EXPECT_EQ(ik->rootBone, -1);
    EXPECT_EQ(ik->headBone, -1);
    m_model->IKMarkNewPose();
    EXPECT_EQ(ik->flags, IK_FLAG_NEW_POSE);
}

TEST_F(ModelIKTest, SetIKValueStoresTheValue) {
    m_model->SetIKValue(0.75f);
    EXPECT_EQ(m_model->m_ikValue, 0.75f);
}

// ---- With model files ----

class ModelIKFileTest : public CModelTest {
protected:
    void TearDown() override {
        CModel::s_preIKReported = false;
        CModel::s_ikPoseReported = false;
        // The broken leaf of the Pre-IK test is found before the step too.
        CModel::s_preAnimateReported = false;
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load(const char* bones) {
        const std::u16string name = u"Models/IK" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, std::string(bones) + ModelTestFiles::kBodyMesh + kModelIKTestClip));
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    static ModelIKData* AddIKData(CModel* model, uint32_t flags) {
        ModelIKData* ik = ModelIKDataCreate(model);
        ik->flags = flags;
        model->EnsureIKComponent()->ikData = ik;
        return ik;
    }
    static void Play(CModel* model) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Nod"));
        model->PlayAnimation(0, &request);
    }
    // A leaf's world matrix made invalid, left for the step to find.
    static int32_t BreakLeaf(CModel* model) {
        const int32_t shin = model->GetBoneIndex(Token64FromStr("Shin_L"));
        Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = std::numeric_limits<float>::quiet_NaN();
        model->m_flags &= ~MODEL_FLAG_TRANSFORM_DIRTY;
        return shin;
    }

    int m_files = 0;
};

// The named bones are looked up in the skeleton; a missing one stays -1.
TEST_F(ModelIKFileTest, TheNamedBonesResolveAgainstTheSkeleton) {
    const struct {
        const char* what;
        const char* bones;
        int32_t root, head, leftEye, rightEye;
    } cases[] = {
        {"head and left eye", kModelIKTestHeadBones, 0, 5, 6, -1},
        {"no head", ModelTestFiles::kRigBones, 0, -1, -1, -1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CModel* model = Load(item.bones);
        const ModelIKData* ik = AddIKData(model, 0);
        EXPECT_TRUE(ik->bonesResolved);
        EXPECT_EQ(ik->rootBone, item.root);
        EXPECT_EQ(ik->headBone, item.head);
        EXPECT_EQ(ik->leftEyeBone, item.leftEye);
        EXPECT_EQ(ik->rightEyeBone, item.rightEye);
        Drop(model);
    }
}

// IK data made before the skeleton is ready resolves its bones when the
// skeleton is prepared.
TEST_F(ModelIKFileTest, TheNamedBonesResolveAgainWhenTheSkeletonIsPrepared) {
    const std::u16string name =
        Put(u"Models/IKEarly.modl", std::string(kModelIKTestHeadBones) + ModelTestFiles::kBodyMesh);
    CModel* model = ModelTestCreate(name);
    ASSERT_FALSE(model->IsLoadFinalized());
    const ModelIKData* ik = AddIKData(model, 0);
    EXPECT_FALSE(ik->bonesResolved);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    EXPECT_TRUE(ik->bonesResolved);
    EXPECT_EQ(ik->headBone, 5);
    EXPECT_EQ(ik->leftEyeBone, 6);
    Drop(model);
}

// The animate step marks a new pose only on frames that sampled one, and
// only when IK is active.
TEST_F(ModelIKFileTest, ANewPoseIsMarkedOnlyOnSampledFrames) {
    for (const bool played : {true, false}) {
        SCOPED_TRACE(played);
        CModel* model = Load(kModelIKTestHeadBones);
        ModelIKData* ik = AddIKData(model, IK_FLAG_FOOT);
        if (played)
            Play(model);
        model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
        model->AnimateNow();
        EXPECT_EQ(bool(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME), played);
        EXPECT_EQ(ik->flags, played ? IK_FLAG_FOOT | IK_FLAG_NEW_POSE : IK_FLAG_FOOT);
        Drop(model);
    }
}

// A bad world bone found before the solve is reported once per process as
// "Pre-IK", and only while IK is active; the pose is left as it is.
TEST_F(ModelIKFileTest, ThePreIKCheckReportsOncePerProcess) {
    for (const bool active : {true, false}) {
        SCOPED_TRACE(active);
        CModel* model = Load(kModelIKTestHeadBones);
        if (active)
            AddIKData(model, 0);
        else
            model->EnsureIKComponent();
        CLogReportCatcher reports;
        int32_t shin = -1;
        for (int i = 0; i < 2; ++i) {
            shin = BreakLeaf(model);
            model->Animate();
        }
        EXPECT_NE(Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0],
                  Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0])
            << "still NaN";
        std::vector<std::u16string> expected;
        if (active)
            expected.push_back(ModelIKTestReport(model, "Pre-IK", shin, "Shin_L"));
        EXPECT_EQ(ModelIKTestReports(reports, "Pre-IK"), expected);
        EXPECT_EQ(CModel::s_preIKReported, active);
        CModel::s_preIKReported = false;
        Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = 0.0f;
        Drop(model);
    }
}

// After the solvers the pose is checked when foot, aim or eyes are on; the
// title names them; one report per process.
TEST_F(ModelIKFileTest, ThePoseCheckAfterTheSolversNamesTheKinds) {
    const struct {
        uint32_t flags;
        const char* title;  // null: no check
    } cases[] = {
        {IK_FLAG_FOOT, "IK ( foot )"},
        {IK_FLAG_AIM | IK_FLAG_EYES, "IK ( aim eyes )"},
        {IK_FLAG_FOOT | IK_FLAG_AIM | IK_FLAG_EYES | IK_FLAG_NEW_POSE, "IK ( foot aim eyes )"},
        {IK_FLAG_NEW_POSE | IK_FLAG_KEEP_OFFSET | IK_FLAG_TARGET_SET, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.flags);
        CModel* model = Load(kModelIKTestHeadBones);
        AddIKData(model, item.flags);
        CLogReportCatcher reports;
        int32_t shin = -1;
        for (int i = 0; i < 2; ++i) {
            shin = BreakLeaf(model);
            Matrix root;
            ModelMatrixToGranny(&root, model->m_transform);
            ModelIkUpdate(model, root, 0.1f);
        }
        std::vector<std::u16string> expected;
        if (item.title)
            expected.push_back(ModelIKTestReport(model, item.title, shin, "Shin_L"));
        EXPECT_EQ(ModelIKTestReports(reports, "IK ("), expected);
        CModel::s_ikPoseReported = false;
        Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = 0.0f;
        Drop(model);
    }
}

}  // namespace

// ---- The shared arithmetic ----

TEST(ModelIKArithmeticTest, TheFadeIsTheSmoothStepTwiceWithinZeroToOne) {
    struct {
        float x, expected;
    } const cases[] = {{-1.0f, 0.0f}, {0.0f, 0.0f}, {0.25f, 0.0656128f}, {0.5f, 0.5f}, {0.75f, 0.9343872f},
                       {1.0f, 1.0f},  {2.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(ModelIKFade(c.x), c.expected, 1e-6f) << c.x;
}

TEST(ModelIKArithmeticTest, TheRetentionLeavesATenthAfterOneTimeConstant) {
    EXPECT_NEAR(ModelIKRetention(0.1f, 0.1f), 0.1f, 1e-6f);
    EXPECT_NEAR(ModelIKRetention(0.05f, 0.1f), std::sqrt(0.1f), 1e-6f);
    EXPECT_FLOAT_EQ(ModelIKRetention(0.0f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(ModelIKRetention(0.1f, 0.0f), 0.0f);
}

// A world-space turn of a child bone shows in its rebuilt world matrix; a
// root bone stays as it is.
TEST_F(ModelIKFileTest, AWorldRotationTurnsTheBoneAboutItsOrigin) {
    CModel* model = Load(kModelIKTestHeadBones);
    const int32_t head = model->GetBoneIndex(Token64FromStr("Head"));
    const int32_t root = model->GetBoneIndex(Token64FromStr("Root"));
    // A tilted parent, so the turn's order matters.
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    ASSERT_TRUE(model->GetBoneLocalTransform(uint32_t(model->GetBoneIndex(Token64FromStr("Hips"))), &orientation,
                                             &position));
    *orientation = MathQuatFromAxisAngle({1, 0, 0}, 0.7f);
    model->BuildWorldPose(model->m_transform);
    Transform before, after, rootBefore, rootAfter;
    ASSERT_TRUE(model->GetWorldBoneMatrix(uint32_t(head), &before));
    ASSERT_TRUE(model->GetWorldBoneMatrix(uint32_t(root), &rootBefore));
    const Quat turn = MathQuatFromAxisAngle({0, 0, 1}, 0.5f * MATH_PI);
    ModelIKApplyWorldRotation(model, uint32_t(head), turn);
    ModelIKApplyWorldRotation(model, uint32_t(root), turn);
    model->BuildWorldPose(model->m_transform);
    ASSERT_TRUE(model->GetWorldBoneMatrix(uint32_t(head), &after));
    ASSERT_TRUE(model->GetWorldBoneMatrix(uint32_t(root), &rootAfter));
    Transform turnMatrix;
    MathTransformFromQuat(&turnMatrix, turn);
    for (const Vec3& axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 expected = MathTransformVector(turnMatrix, MathTransformVector(before, axis));
        const Vec3 got = MathTransformVector(after, axis);
        EXPECT_NEAR(MathLength(got - expected), 0.0f, 1e-5f);
        EXPECT_NEAR(MathLength(MathTransformVector(rootAfter, axis) - MathTransformVector(rootBefore, axis)), 0.0f,
                    1e-6f);
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(after.m[i][3], before.m[i][3], 1e-5f);
    Drop(model);
}

// A rebuild below the head moves the eye and leaves the head's siblings.
TEST_F(ModelIKFileTest, ARebuildBelowABoneMovesOnlyItsSubtree) {
    CModel* model = Load(kModelIKTestHeadBones);
    const uint32_t head = uint32_t(model->GetBoneIndex(Token64FromStr("Head")));
    const uint32_t eye = uint32_t(model->GetBoneIndex(Token64FromStr("EyeL")));
    const uint32_t thigh = uint32_t(model->GetBoneIndex(Token64FromStr("Thigh_L")));
    Vec3 eyeBefore{}, thighBefore{}, eyeAfter{}, thighAfter{};
    model->GetBoneWorldPosition(&eyeBefore, eye);
    model->GetBoneWorldPosition(&thighBefore, thigh);
    Transform moved = model->m_transform;
    moved.m[0][3] += 1.0f;
    model->BuildWorldPoseBelow(head, moved);
    model->BuildWorldPoseBelow(model->GetBoneCount(), moved);
    model->GetBoneWorldPosition(&eyeAfter, eye);
    model->GetBoneWorldPosition(&thighAfter, thigh);
    EXPECT_NEAR(MathLength(eyeAfter - eyeBefore), 0.0f, 1e-6f);  // the head's parent did not move
    EXPECT_NEAR(MathLength(thighAfter - thighBefore), 0.0f, 1e-6f);
    Quat* orientation = nullptr;
    Vec3* position = nullptr;
    ASSERT_TRUE(model->GetBoneLocalTransform(head, &orientation, &position));
    *orientation = MathQuatFromAxisAngle({0, 0, 1}, 0.5f * MATH_PI);
    model->BuildWorldPoseBelow(head, model->m_transform);
    model->GetBoneWorldPosition(&eyeAfter, eye);
    model->GetBoneWorldPosition(&thighAfter, thigh);
    EXPECT_GT(MathLength(eyeAfter - eyeBefore), 0.05f);
    EXPECT_NEAR(MathLength(thighAfter - thighBefore), 0.0f, 1e-6f);
    Drop(model);
}
