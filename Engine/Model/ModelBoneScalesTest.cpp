// Bone scaling: the stored records (twins, children, dropped entries,
// entries kept until the skeleton exists), the blend of weighted sets, the
// application modes, the repair of invalid results and the scaled pose of
// a loaded model against glm.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimTestData.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Rig bone indices: Root, Hips, Thigh_L, Thigh_R, Shin_L (child of Thigh_L).
enum { kScaleHips = 1, kScaleThighL = 2, kScaleThighR = 3, kScaleShinL = 4 };

const char* const kScaleClip = R"(
animation Stand 1
pos Hips 0   0 1.5 0
rot Thigh_R 0   0 0 0.3826834 0.9238795
)";

BoneScaleEntry ScaleEntry(const char* bone, uint32_t flags, Vec3 rotation, Vec3 scale, Vec3 translation) {
    return {Token64FromStr(bone), flags, rotation, scale, translation};
}

BoneScaleEntry ScaleOnly(const char* bone, uint32_t flags, Vec3 scale) {
    return ScaleEntry(bone, flags | BONE_SCALE_SCALE, {0, 0, 0}, scale, {1, 1, 1});
}

// A blend delta: 0 everywhere but where given.
BoneScaleEntry ScaleDelta(const char* bone, Vec3 rotation, Vec3 scale) {
    return {Token64FromStr(bone), 0, rotation, scale, {0, 0, 0}};
}

std::vector<int32_t> ScaleRecordBones(const CModel* model) {
    std::vector<int32_t> bones;
    for (const ModelBoneScale& record : model->m_boneScales)
        bones.push_back(record.bone);
    return bones;
}

glm::mat4 ScaleRows(const glm::vec3& s) {
    return glm::scale(glm::mat4(1.0f), s);
}

class ModelBoneScalesTest : public CModelTest {
protected:
    void TearDown() override {
        CModel::s_boneScalesReported = false;
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load(const std::string& extra = "") {
        const std::u16string name = u"Models/Scale" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(Put(name, std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + extra));
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    static void Stand(CModel* model) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr("Stand"));
        model->PlayAnimation(0, &request);
        model->AdvanceAnimation(0.25f, false);
        model->AnimateNow();
    }
    static Granny::Transform Local(const CModel* model, int bone) {
        return *Granny::GetLocalPoseTransform(model->m_localPose, bone);
    }
    int m_files = 0;
};

}  // namespace

// Which records an entry leaves: none for one that changes nothing or names
// no bone, the "r" twin after an "l" bone with the mirror bit, one for a
// name ending in neither letter; children only when countered.
TEST_F(ModelBoneScalesTest, EntriesLeaveRecordsForTheirBonesAndTwins) {
    const struct {
        const char* what;
        BoneScaleEntry entry;
        std::vector<int32_t> bones;
        std::vector<uint32_t> children;
    } cases[] = {
        {"unchanged values", ScaleEntry("Thigh_L", BONE_SCALE_APPLIED, {0, 0, 0}, {1, 1, 1}, {1, 1, 1}), {}, {}},
        {"no such bone", ScaleOnly("Tail", 0, {2, 2, 2}), {}, {}},
        {"left with twin", ScaleOnly("Thigh_L", BONE_SCALE_MIRROR, {2, 1, 1}), {kScaleThighL, kScaleThighR}, {}},
        {"right with twin", ScaleOnly("Thigh_R", BONE_SCALE_MIRROR, {2, 1, 1}), {kScaleThighR, kScaleThighL}, {}},
        {"left alone", ScaleOnly("Thigh_L", 0, {2, 1, 1}), {kScaleThighL}, {}},
        {"neither letter", ScaleOnly("Hips", BONE_SCALE_MIRROR, {2, 1, 1}), {kScaleHips}, {}},
        {"countered children", ScaleOnly("Thigh_L", BONE_SCALE_COUNTER_CHILDREN, {2, 1, 1}), {kScaleThighL},
         {kScaleShinL}},
        {"counter without scale",
         ScaleEntry("Thigh_L", BONE_SCALE_COUNTER_CHILDREN | BONE_SCALE_TRANSLATION, {0, 0, 0}, {2, 1, 1}, {2, 1, 1}),
         {kScaleThighL}, {}},
    };
    CModel* model = Load();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        model->SetBoneScales(1, &item.entry);
        EXPECT_EQ(ScaleRecordBones(model), item.bones);
        EXPECT_EQ(model->HasBoneScales(), !item.bones.empty());
        const std::vector<uint32_t> children(model->m_boneScaleChildren.begin(), model->m_boneScaleChildren.end());
        EXPECT_EQ(children, item.children);
    }
    model->ClearBoneScales();
    EXPECT_FALSE(model->HasBoneScales());
    Drop(model);
}

// The record's quaternion is the turn about y, then x, then z.
TEST(ModelBoneScaleQuatTest, MatchesTheTurnsComposedWithGlm) {
    const Vec3 cases[] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {30, 45, 60}, {-120, 10, 170}};
    for (const Vec3& degrees : cases) {
        const Quat q = ModelBoneScaleQuat(degrees);
        const glm::quat expected = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0)) *
                                   glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0)) *
                                   glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
        EXPECT_NEAR(q.x, expected.x, 1e-6f);
        EXPECT_NEAR(q.y, expected.y, 1e-6f);
        EXPECT_NEAR(q.z, expected.z, 1e-6f);
        EXPECT_NEAR(q.w, expected.w, 1e-6f);
    }
}

// Blended sets: a half-weighted delta of 1 gives 1.5, a factor never goes
// below 0.1, angles clamp to 180, and the per-entry pairs give the first
// factor's magnitude for a negative weight and the second for a positive one.
TEST_F(ModelBoneScalesTest, BlendedSetsCombineIntoOneEntryPerBone) {
    const BoneScaleEntry grow = ScaleDelta("Hips", {0, 0, 0}, {1, 0, 0});
    const BoneScaleEntry shrink = ScaleDelta("Hips", {0, 0, 0}, {-3, 0, 0});
    const BoneScaleEntry turn = ScaleDelta("Hips", {0, 200, 0}, {0, 0, 0});
    const float pair[2] = {-2.0f, 4.0f};
    const struct {
        const char* what;
        std::vector<BoneScaleSet> sets;
        uint32_t flags;
        Vec3 scale;
        float yaw;
    } cases[] = {
        {"half weight", {{0.5f, 1, &grow, nullptr}}, BONE_SCALE_SCALE, {1.5f, 1, 1}, 0},
        {"two sets multiply", {{0.5f, 1, &grow, nullptr}, {1.0f, 1, &grow, nullptr}}, BONE_SCALE_SCALE,
         {3.0f, 1, 1}, 0},
        {"the floor", {{1.0f, 1, &shrink, nullptr}}, BONE_SCALE_SCALE, {0.1f, 1, 1}, 0},
        {"the clamp", {{1.0f, 1, &turn, nullptr}}, BONE_SCALE_ROTATION, {1, 1, 1}, 180},
        {"negative weight, first factor", {{-0.25f, 1, &grow, pair}}, BONE_SCALE_SCALE, {0.5f, 1, 1}, 0},
        {"positive weight, second factor", {{0.25f, 1, &grow, pair}}, BONE_SCALE_SCALE, {2.0f, 1, 1}, 0},
    };
    CModel* model = Load();
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        model->BlendBoneScales(uint32_t(item.sets.size()), item.sets.data());
        ASSERT_EQ(model->m_boneScales.Count(), 1u);
        const ModelBoneScale record = model->m_boneScales[0];
        EXPECT_EQ(record.bone, kScaleHips);
        EXPECT_EQ(record.flags, item.flags);
        EXPECT_NEAR(record.scale.x, item.scale.x, 1e-6f);
        EXPECT_NEAR(record.scale.y, item.scale.y, 1e-6f);
        const Quat expected = ModelBoneScaleQuat({0, item.yaw, 0});
        EXPECT_NEAR(record.orientation.y, expected.y, 1e-6f);
        EXPECT_NEAR(record.orientation.w, expected.w, 1e-6f);
    }
    // Weights too small to count leave nothing; no entries at all clear.
    const BoneScaleSet faint = {1e-7f, 1, &grow, nullptr};
    model->BlendBoneScales(1, &faint);
    EXPECT_FALSE(model->HasBoneScales());
    model->SetBoneScales(1, &grow);
    model->BlendBoneScales(0, nullptr);
    EXPECT_FALSE(model->HasBoneScales());
    Drop(model);
}

// Entries given while the model loads wait for the skeleton.
TEST_F(ModelBoneScalesTest, EntriesBeforeTheSkeletonApplyWhenItIsPrepared) {
    const std::u16string name = Put(u"Models/ScaleLate.modl", std::string(ModelTestFiles::kRigBones) +
                                                                  ModelTestFiles::kBodyMesh);
    CModel* model = ModelTestCreate(name);
    ASSERT_FALSE(model->m_skeleton);
    const BoneScaleEntry entry = ScaleOnly("Thigh_L", BONE_SCALE_MIRROR, {2, 1, 1});
    model->SetBoneScales(1, &entry);
    EXPECT_FALSE(model->HasBoneScales());
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    EXPECT_EQ(ScaleRecordBones(model), (std::vector<int32_t>{kScaleThighL, kScaleThighR}));
    EXPECT_EQ(model->m_pendingBoneScales.Count(), 0u);
    Drop(model);
}

// A mode without the scale bit leaves the scale for later and says so; the
// other bits apply in either mode.
TEST_F(ModelBoneScalesTest, AModeWithoutTheScaleBitDefersTheScale) {
    const struct {
        uint32_t mode;
        bool deferred;
        float scaleX;
        float positionX;
    } cases[] = {
        {BONE_SCALE_ROTATION | BONE_SCALE_TRANSLATION, true, 1.0f, 0.6f},
        {BONE_SCALE_APPLIED, false, 2.0f, 0.6f},
        {BONE_SCALE_SCALE, false, 2.0f, 0.2f},
    };
    CModel* model = Load();
    const BoneScaleEntry entry = ScaleEntry("Thigh_R", BONE_SCALE_SCALE | BONE_SCALE_TRANSLATION, {0, 0, 0},
                                            {2, 1, 1}, {3, 1, 1});
    model->SetBoneScales(1, &entry);
    for (const auto& item : cases) {
        SCOPED_TRACE(item.mode);
        *Granny::GetLocalPoseTransform(model->m_localPose, kScaleThighR) =
            model->m_skeleton->Bones.Data()[kScaleThighR].LocalTransform;
        EXPECT_EQ(ModelApplyBoneScales(model, item.mode), item.deferred);
        const Granny::Transform local = Local(model, kScaleThighR);
        EXPECT_FLOAT_EQ(local.ScaleShear[0][0], item.scaleX);
        EXPECT_FLOAT_EQ(std::fabs(local.Position.x), item.positionX);
    }
    Drop(model);
}

// With inverse kinematics active the sampled pose takes turns and moves
// first; the scale comes once after the solve, and a frame that samples
// nothing does not scale the pose again.
TEST_F(ModelBoneScalesTest, WithIKTheScaleComesOnceAfterTheSolve) {
    CModel* model = Load(kScaleClip);
    model->EnsureIKComponent()->ikData = ModelIKDataCreate(model);
    ASSERT_TRUE(model->IsIKActive());
    const BoneScaleEntry entry = ScaleOnly("Thigh_R", 0, {2, 1, 1});
    model->SetBoneScales(1, &entry);
    Stand(model);
    const float sampled = Local(model, kScaleThighR).ScaleShear[0][0];
    EXPECT_FLOAT_EQ(sampled, 2.0f);
    model->StopAllLayers(0.0f);
    model->AdvanceAnimation(0.25f, false);
    model->AdvanceAnimation(0.25f, false);
    model->AnimateNow();
    EXPECT_FALSE(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME);
    EXPECT_FLOAT_EQ(Local(model, kScaleThighR).ScaleShear[0][0], sampled);
    Drop(model);
}

// A result that is no transform is reset to the identity turn at the origin
// and reported once per process, with the bone's index.
TEST_F(ModelBoneScalesTest, InvalidResultsAreResetAndReportedOnce) {
    CModel* model = Load();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoneScaleEntry entry = ScaleEntry("Thigh_L", BONE_SCALE_TRANSLATION, {0, 0, 0}, {1, 1, 1}, {nan, 1, 1});
    model->SetBoneScales(1, &entry);
    ASSERT_TRUE(model->HasBoneScales());
    for (const size_t expectedReports : {1u, 0u}) {
        CLogReportCatcher reports;
        ModelApplyBoneScales(model, BONE_SCALE_APPLIED);
        const Granny::Transform local = Local(model, kScaleThighL);
        EXPECT_EQ(local.Position.x, 0.0f);
        EXPECT_EQ(local.Position.y, 0.0f);
        EXPECT_EQ(local.Orientation.w, 1.0f);
        EXPECT_EQ(reports.Texts().size(), expectedReports);
        if (expectedReports && !reports.Texts().empty()) {
            const std::u16string text = reports.Texts()[0];
            EXPECT_NE(text.find(u"Bone Scaling: \nbone(2), \n"), std::u16string::npos);
        }
    }
    Drop(model);
}

// Through the animate step of a loaded model: the sampled pose with the
// turn composed on the bone's side, the rows scaled, the position scaled
// and the countered child, in the local and the world pose, against glm.
TEST_F(ModelBoneScalesTest, TheAnimatedPoseCarriesTheScales) {
    CModel* plain = Load(kScaleClip);
    CModel* scaled = Load(kScaleClip);
    const BoneScaleEntry entries[] = {
        ScaleEntry("Hips", BONE_SCALE_TRANSLATION, {0, 0, 0}, {1, 1, 1}, {1, 2, 1}),
        ScaleOnly("Thigh_L", BONE_SCALE_COUNTER_CHILDREN, {2, 0.5f, 1}),
        ScaleEntry("Thigh_R", BONE_SCALE_ROTATION | BONE_SCALE_SCALE, {0, 0, 90}, {1, 3, 1}, {1, 1, 1}),
    };
    scaled->SetBoneScales(3, entries);
    Stand(plain);
    Stand(scaled);
    const int32_t boneCount = int32_t(plain->GetBoneCount());
    std::vector<glm::mat4> local;
    for (int32_t bone = 0; bone < boneCount; ++bone)
        local.push_back(AnimTest::ToGlm(Local(plain, bone)));
    const Granny::Transform hips = Local(plain, kScaleHips);
    local[kScaleHips][3] = glm::vec4(hips.Position.x, 2.0f * hips.Position.y, hips.Position.z, 1.0f);
    // Thigh_L's rows scaled: translate, rotate, then the new rows over its
    // own stretch; its child gets the inverse first.
    const Granny::Transform thigh = Local(plain, kScaleThighL);
    Granny::Transform unstretched = thigh;
    Granny::MakeIdentity(&unstretched);
    unstretched.Position = thigh.Position;
    unstretched.Orientation = thigh.Orientation;
    glm::mat3 stretch;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            stretch[c][r] = thigh.ScaleShear[r][c];
    local[kScaleThighL] =
        AnimTest::ToGlm(unstretched) * ScaleRows({2, 0.5f, 1}) * glm::mat4(stretch);
    local[kScaleShinL] = ScaleRows({0.5f, 2, 1}) * local[kScaleShinL];
    // Thigh_R (no stretch of its own): turned about z on its side, then scaled.
    local[kScaleThighR] = local[kScaleThighR] *
                          glm::mat4_cast(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1))) *
                          ScaleRows({1, 3, 1});
    std::vector<glm::mat4> world(local.size());
    for (int32_t bone = 0; bone < boneCount; ++bone) {
        SCOPED_TRACE(bone);
        const int32_t parent = scaled->m_skeleton->Bones.Data()[bone].ParentIndex;
        world[size_t(bone)] = (parent < 0 ? glm::mat4(1.0f) : world[size_t(parent)]) * local[size_t(bone)];
        Matrix ours;
        Granny::BuildTransform4x4(Local(scaled, bone), &ours);
        EXPECT_LT(AnimTest::MaxDifference(ours, local[size_t(bone)]), 1e-5f);
        EXPECT_LT(AnimTest::MaxDifference(*Granny::GetWorldPose4x4(scaled->m_worldPose, bone), world[size_t(bone)]),
                  1e-5f);
    }
    EXPECT_FALSE(scaled->m_boneScalesDeferred);
    Drop(plain);
    Drop(scaled);
}
