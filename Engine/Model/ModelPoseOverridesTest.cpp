// Orientation controls, bone tracking and bone offsets: the records the
// operations keep, the repairs and their reports, and the pose of a loaded
// model against the same turns and moves done with glm.

#include "Engine/Model/AnimLayerSet.h"
#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGrResourcesTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Kits/Anim/AnimTestData.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ModelTestFiles.h"

#include "Kits/Anim/Anim.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// Checks pose overrides on a small five-bone rig, in two ways: by reading the records a call
// leaves in the layer set, and by comparing the resulting pose with one worked out in glm. The
// fixture loads each model under its own name, resets the one-time report flags before each test
// and releases the models afterwards. Pose tests go through the animate step or PushTransforms, so
// they also cover the point at which the overrides are applied.
const Quat kPoseOvrIdentity{0, 0, 0, 1};
// The parts are the sine and cosine of half the angle: 90 degrees gives 0.7071068 twice, 45
// degrees gives 0.3826834 and 0.9238795.
const Quat kPoseOvrTurnX{0.7071068f, 0, 0, 0.7071068f};  // a quarter about x
const Quat kPoseOvrTurnZ{0, 0, 0.3826834f, 0.9238795f};  // an eighth about z
// A moving clip, so that every animate step samples.
const char* const kPoseOvrSwing = R"(
animation Swing 2
pos Hips 0   0 1 0
pos Hips 2   1 1.2 0
rot Thigh_L 0   0.2588190 0 0 0.9659258
rot Thigh_L 2   -0.2588190 0 0 0.9659258
)";
const float kPoseOvrNan = std::numeric_limits<float>::quiet_NaN();

// Compares part by part, so the sign counts: q and -q are the same rotation but would not match
// here.
void PoseOvrExpectQuat(const Quat& actual, const Quat& expected, const char* what) {
    // Copied out: records may be packed.
    const Quat q = actual;
    EXPECT_NEAR(q.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(q.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(q.z, expected.z, 1e-5f) << what;
    EXPECT_NEAR(q.w, expected.w, 1e-5f) << what;
}

Transform PoseOvrTransform(const Quat& q, const Vec3& position) {
    Transform t;
    MathTransformFromQuat(&t, q, position);
    return t;
}

// The local matrix turned by q before its own rotation and moved by move.
glm::mat4 PoseOvrTurn(const glm::mat4& local, const Quat& q, const glm::vec3& move) {
    // Only the 3x3 part is multiplied. The translation is taken over separately, because a turn of
    // the bone must not swing its own position around the parent.
    glm::mat4 out(glm::mat3_cast(AnimTest::ToGlm(q)) * glm::mat3(local));
    out[3] = local[3] + glm::vec4(move, 0.0f);
    return out;
}

// Transform is indexed row first with the translation in column 3, glm column first, hence the
// swapped indices. The fourth row stays 0 0 0 1 from the identity.
glm::mat4 PoseOvrGlm(const Transform& t) {
    glm::mat4 m(1.0f);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            m[c][r] = t.m[r][c];
    return m;
}

class ModelPoseOverridesTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        // These flags belong to the process, so without the reset the number of reports would
        // depend on which tests ran before.
        CModel::s_orientationChecked = false;
        CModel::s_trackingReported = false;
    }
    void TearDown() override {
        for (CModel* model : m_models) {
            // Takes the model off the animate list before its reference is given up.
            model->m_animateLink.Unlink();
            model->Release();
        }
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    // The name's last letter comes from the number of models so far (A, B, ...), so two loads in
    // one test get separate files. The extra text, such as a clip, is appended to the rig.
    // TearDown releases the model.
    CModel* Load(const std::string& extra = "") {
        const std::u16string name = u"Models/PoseOvr" + std::u16string(1, char16_t(u'A' + m_models.size())) + u".modl";
        CModel* model =
            Finalized(Put(name, std::string(ModelTestFiles::kRigBones) + ModelTestFiles::kBodyMesh + extra));
        m_models.push_back(model);
        return model;
    }
    // Reads through the layer set without a check, so a test must have created it first, by
    // starting a control or calling EnsureLayerSet. The same holds for Trackings.
    static const TFArray<ModelOrientationControl>& Controls(const CModel* model) {
        return model->m_animLayerSet->orientationControls;
    }
    static const TFArray<ModelBoneTracking>& Trackings(const CModel* model) {
        return model->m_animLayerSet->boneTrackings;
    }
    // Time has to move on before AnimateNow, so that a playing clip has something new to sample.
    static void Animate(CModel* model) {
        ModelAdvance(0, 0.0f, 0.25f);
        model->AnimateNow();
    }
    static void Play(CModel* model, const char* clip) {
        ModelAnimRequest request;
        ModelAnimRequestInitToken(&request, Token64FromStr(clip));
        model->PlayAnimation(0, &request);
    }
    // Largest difference between the bone's matrix in the model's world pose and the expected one.
    static float Difference(const CModel* model, int bone, const glm::mat4& expected) {
        return AnimTest::MaxDifference(*Granny::GetWorldPose4x4(model->m_worldPose, bone), expected);
    }

    std::vector<CModel*> m_models;
};

}  // namespace

// The load applies the root file's bone offsets to the rest pose it
// leaves: Hips moved by 0.5 in x, Thigh_L turned.
TEST_F(ModelPoseOverridesTest, TheLoadAppliesTheFilesBoneOffsets) {
    ModelResTestFiles::SExtras extras;
    // The thigh's rotation holds the sine and cosine of 0.1, a turn of 0.2 radians about z.
    extras.boneOffsets = {{"Hips", {0.5f, 0, 0}, {0, 0, 0, 1}, true},
                          {"Thigh_L", {0, 0, 0}, {0, 0, 0.0998334f, 0.9950042f}, true}};
    FromMemory(u"Models/PoseOvrOffsets.modl", ModelResTestFiles::Image(ModelResTestFiles::MeshText(0), extras));
    CModel* model = Finalized(u"Models/PoseOvrOffsets.modl");
    // This model doesn't come from Load, so it is added by hand for TearDown to release.
    m_models.push_back(model);
    ASSERT_EQ(model->m_boneOffsets.Count(), 2u);
    // The skeleton's own bone transforms stay without offsets and serve as the base for the
    // expected values.
    const Granny::Bone* bones = model->m_skeleton->Bones.Data();
    const Granny::Transform hips = *Granny::GetLocalPoseTransform(model->m_localPose, 1);
    EXPECT_FLOAT_EQ(hips.Position.x, bones[1].LocalTransform.Position.x + 0.5f);
    const Granny::Transform thigh = *Granny::GetLocalPoseTransform(model->m_localPose, 2);
    // The glm constructor takes w first, while Quat lists it last. The offset stands on the left,
    // as in ApplyBoneOffsets.
    const glm::quat expected =
        glm::quat(0.9950042f, 0, 0, 0.0998334f) * AnimTest::ToGlm(bones[2].LocalTransform.Orientation);
    EXPECT_NEAR(thigh.Orientation.z, expected.z, 1e-6f);
    EXPECT_NEAR(thigh.Orientation.w, expected.w, 1e-6f);
}

// One record per token; the blend follows t limited to 0..1; a missing
// control or layer set is left alone; stopping moves the last record in.
TEST_F(ModelPoseOverridesTest, ControlsKeepOneRecordPerTokenAndBlendWithinRange) {
    const Token64 thigh = Token64FromStr("Thigh_L");
    const Token64 hips = Token64FromStr("Hips");
    const Token64 none = Token64FromStr("NoSuchBone");
    CModel* model = Load();
    model->StartLocalOrientationControl(thigh, kPoseOvrIdentity, kPoseOvrTurnZ, 0.0f);
    // The second start for the same token must replace the first record's ends, not add a record.
    model->StartLocalOrientationControl(thigh, kPoseOvrIdentity, kPoseOvrTurnX, 0.0f);
    ASSERT_EQ(Controls(model).Count(), 1u);
    EXPECT_EQ(Controls(model)[0].bone, 2);
    PoseOvrExpectQuat(Controls(model)[0].ori1, kPoseOvrTurnX, "restarted ori1");

    // The first two values of t lie outside the range and end at ori1 and ori0. Halfway, the plain
    // mean is (0.3535534, 0, 0, 0.8535534) with length 0.9238795; normalized it becomes
    // (0.3826834, 0, 0, 0.9238795), an eighth turn.
    const struct {
        float t;
        Quat expected;
    } cases[] = {
        {1.7f, kPoseOvrTurnX},
        {-1.0f, kPoseOvrIdentity},
        {0.5f, {0.3826834f, 0, 0, 0.9238795f}},
    };
    for (const auto& c : cases) {
        model->SetLocalOrientationControl(thigh, c.t);
        PoseOvrExpectQuat(Controls(model)[0].oriL, c.expected, "blend");
    }
    // No record has this token, so the thigh's blend must stay at the value of the last case.
    model->SetLocalOrientationControl(none, 1.0f);
    PoseOvrExpectQuat(Controls(model)[0].oriL, {0.3826834f, 0, 0, 0.9238795f}, "other token");

    model->StartLocalOrientationControl(hips, kPoseOvrIdentity, kPoseOvrTurnZ, 1.0f);
    model->StartLocalOrientationControl(none, kPoseOvrIdentity, kPoseOvrTurnZ, 1.0f);
    // The record for the unknown name is kept, with -1 as its bone.
    EXPECT_EQ(Controls(model)[2].bone, -1);
    // The order was thigh, hips, none. Removing the first moves the last into its place, which
    // leaves none, hips.
    model->StopLocalOrientationControl(thigh);
    ASSERT_EQ(Controls(model).Count(), 2u);
    EXPECT_EQ(Controls(model)[0].token, none);
    EXPECT_EQ(Controls(model)[1].token, hips);
}

// Invalid rotations become the identity; only the first start reports.
TEST_F(ModelPoseOverridesTest, InvalidOrientationsAreRepairedAndReportedOnlyOnTheFirstStart) {
    const Quat bad{kPoseOvrNan, 0, 0, 1};
    CModel* model = Load();
    CLogReportCatcher reports;
    // With t at 0 the NaN of ori0 also reaches the blend, so ori0 and oriL are repaired and
    // reported while ori1 passes: two reports.
    model->StartLocalOrientationControl(1, bad, kPoseOvrTurnX, 0.0f);
    // A copy, so that the checks don't depend on the array, which grows with the next start.
    const ModelOrientationControl control = Controls(model)[0];
    PoseOvrExpectQuat(control.ori0, kPoseOvrIdentity, "ori0");
    PoseOvrExpectQuat(control.ori1, kPoseOvrTurnX, "ori1");
    PoseOvrExpectQuat(control.oriL, kPoseOvrIdentity, "oriL");
    ASSERT_EQ(reports.Texts().size(), 2u);
    const std::u16string first = reports.Texts()[0];
    EXPECT_NE(first.find(u"StartLocalOrientationControl: ori0 invalid"), std::u16string::npos);
    EXPECT_NE(reports.Texts()[1].find(u"oriL invalid"), std::u16string::npos);
    // The second start repairs just the same but adds no report, so the count below stays at two.
    model->StartLocalOrientationControl(2, kPoseOvrTurnX, bad, 1.0f);
    PoseOvrExpectQuat(Controls(model)[1].ori1, kPoseOvrIdentity, "silent ori1");
    EXPECT_EQ(reports.Texts().size(), 2u);
}

// Tracking records: stored, replaced, removed in order; flags 0 without a
// record stores nothing; without a layer set nothing is kept.
TEST_F(ModelPoseOverridesTest, TrackingRecordsFollowTheirFlags) {
    CModel* model = Load();
    // SetBoneTracking drops its request when there is no layer set, so the test has to create one.
    model->EnsureLayerSet();
    Transform a = PoseOvrTransform(kPoseOvrTurnX, {1, 2, 3});
    Transform b = PoseOvrTransform(kPoseOvrTurnZ, {4, 5, 6});
    // There is nothing to remove yet, and flags of 0 must not leave an empty record behind.
    model->SetBoneTracking(3, &a, 0);
    EXPECT_EQ(Trackings(model).Count(), 0u);
    EXPECT_EQ(model->RemoveBoneTracking(3), 0);
    for (uint32_t bone : {1u, 2u, 3u})
        model->SetBoneTracking(bone, &a, MODEL_BONE_TRACK_POSITION);
    // Replaces the transform and flags of bone 2 in place: still three records, and bone 2 still
    // at index 1.
    model->SetBoneTracking(2, &b, MODEL_BONE_TRACK_ORIENTATION);
    ASSERT_EQ(Trackings(model).Count(), 3u);
    const ModelBoneTracking replaced = Trackings(model)[1];
    EXPECT_EQ(replaced.flags, uint32_t(MODEL_BONE_TRACK_ORIENTATION));
    EXPECT_FLOAT_EQ(replaced.transform.m[0][3], 4.0f);
    // Two ways to remove: flags of 0 for bone 1 and the explicit call for bone 3. Only the record
    // of bone 2 remains.
    model->SetBoneTracking(1, &a, 0);
    EXPECT_EQ(model->RemoveBoneTracking(3), 1);
    ASSERT_EQ(Trackings(model).Count(), 1u);
    EXPECT_EQ(Trackings(model)[0].bone, 2u);

    CModel* bare = Load();
    // Makes sure that the layer set is missing, whether or not the load created one.
    delete bare->m_animLayerSet;
    bare->m_animLayerSet = nullptr;
    // The call must not create a layer set, and the removal after it returns 1 although there was
    // nothing to remove.
    bare->SetBoneTracking(1, &a, MODEL_BONE_TRACK_POSITION);
    EXPECT_EQ(bare->m_animLayerSet, nullptr);
    EXPECT_EQ(bare->RemoveBoneTracking(1), 1);
}

// An invalid target becomes the identity in the caller's memory too; the
// report comes once per process.
TEST_F(ModelPoseOverridesTest, AnInvalidTrackingTransformIsRepairedAndReportedOnce) {
    CModel* model = Load();
    model->EnsureLayerSet();
    CLogReportCatcher reports;
    for (uint32_t bone : {1u, 2u}) {
        // Built anew for each bone, because the call overwrites the caller's transform with the
        // identity.
        Transform bad = PoseOvrTransform(kPoseOvrIdentity, {kPoseOvrNan, 0, 0});
        model->SetBoneTracking(bone, &bad, MODEL_BONE_TRACK_POSITION);
        EXPECT_TRUE(MathTransformIsValid(bad));
        EXPECT_FLOAT_EQ(bad.m[0][0], 1.0f);
        EXPECT_FLOAT_EQ(bad.m[0][3], 0.0f);
    }
    // Two bad transforms, one report: the second was repaired silently.
    ASSERT_EQ(reports.Texts().size(), 1u);
    EXPECT_NE(reports.Texts()[0].find(u"Input: \nSetBoneTracking, \n"), std::u16string::npos);
}

// Through the animate step: a control turns its bone before the bone's own
// orientation, a bone offset moves and turns its bone, a control on a token
// without a bone changes nothing; world pose against glm.
TEST_F(ModelPoseOverridesTest, ControlsAndOffsetsBendTheAnimatedPose) {
    const struct {
        const char* what;
        bool control;
        bool offset;
    } cases[] = {
        {"control", true, false},
        {"offset", false, true},
        {"both", true, true},
        {"no bone", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* plain = Load(kPoseOvrSwing);
        CModel* model = Load(kPoseOvrSwing);
        // Each case starts a control. Without c.control it names no bone, so its record has index
        // -1 and must leave the pose alone.
        model->StartLocalOrientationControl(Token64FromStr(c.control ? "Thigh_L" : "NoSuchBone"), kPoseOvrIdentity,
                                            kPoseOvrTurnZ, 1.0f);
        // Bone 1 is Hips; bits 30 and 31 switch on the move by 0.5 in x and the quarter turn about
        // x.
        if (c.offset)
            model->m_boneOffsets.Add(CModel::BoneOffset{1u | (1u << 30) | (1u << 31), {0.5f, 0, 0}, kPoseOvrTurnX});
        // Each model starts its clip right before its own time step, so both sample the same
        // moment and differ only by the overrides.
        for (CModel* each : {plain, model}) {
            Play(each, "Swing");
            Animate(each);
        }
        // The expected pose starts from the local transforms of the model without overrides; the
        // same turns and moves are then done in glm.
        std::vector<glm::mat4> local;
        for (int bone = 0; bone < 5; ++bone)
            local.push_back(AnimTest::ToGlm(*Granny::GetLocalPoseTransform(plain->m_localPose, bone)));
        if (c.control)
            local[2] = PoseOvrTurn(local[2], kPoseOvrTurnZ, glm::vec3(0));
        if (c.offset)
            local[1] = PoseOvrTurn(local[1], kPoseOvrTurnX, glm::vec3(0.5f, 0, 0));
        // Parent of each bone, -1 for the root. Parents come before their children, so one pass in
        // index order is enough to build the world matrices.
        const int parents[] = {-1, 0, 1, 1, 2};
        std::vector<glm::mat4> world(5);
        for (int bone = 0; bone < 5; ++bone) {
            world[size_t(bone)] = (parents[bone] < 0 ? glm::mat4(1.0f) : world[size_t(parents[bone])]) * local[size_t(bone)];
            // All five bones are compared, not just the changed ones: bones below Hips or Thigh_L
            // must follow, and the others must stay.
            EXPECT_LT(Difference(model, bone, world[size_t(bone)]), 1e-5f) << bone;
        }
    }
}

// A tracked bone gets the target as its world transform: directly without a
// parent, through the parent's inverse otherwise; a record outside the
// skeleton asserts and is skipped.
TEST_F(ModelPoseOverridesTest, TrackedBonesReachTheirTargetsAndOutsideBonesAreSkipped) {
    // Bone 0 takes the path without a parent, where the target is used directly; bone 3 hangs
    // under Hips and needs the parent's inverse.
    const struct {
        const char* what;
        uint32_t bone;
    } cases[] = {
        {"no parent", 0},
        {"turned and moved parent", 3},
    };
    const Transform target = PoseOvrTransform(kPoseOvrTurnZ, {2, 0.5f, -1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModel* model = Load();
        model->EnsureLayerSet();
        // Builds the world pose first, as tracking reads the parent's matrix from it.
        Animate(model);
        // SetBoneTracking may write to its argument, so it gets a copy and the target stays fixed
        // for the comparison.
        Transform copy = target;
        model->SetBoneTracking(c.bone, &copy, MODEL_BONE_TRACK_POSITION | MODEL_BONE_TRACK_ORIENTATION);
        // Tracking is applied here, after the record was stored; SetBoneTracking alone doesn't
        // touch the pose.
        model->PushTransforms();
        EXPECT_LT(Difference(model, int(c.bone), PoseOvrGlm(target)), 1e-5f);
    }

    CModel* model = Load();
    model->EnsureLayerSet();
    Animate(model);
    const Matrix before = *Granny::GetWorldPose4x4(model->m_worldPose, 2);
    Transform copy = target;
    // The rig has bones 0 to 4. The record for bone 7 is stored without a check and meets the
    // skeleton's bone count only when applied.
    model->SetBoneTracking(7, &copy, MODEL_BONE_TRACK_POSITION);
    CAssertCatcher asserts;
    model->PushTransforms();
    EXPECT_TRUE(asserts.Saw("boneIdx >= 0 && boneIdx < boneCount"));
    const Matrix after = *Granny::GetWorldPose4x4(model->m_worldPose, 2);
    // Compared exactly: the skipped record changes no local transform, so the rebuilt world pose
    // must come out with the same numbers.
    for (int r = 0; r < 4; ++r)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(after.m[r][col], before.m[r][col]);
}

// Offsets act on sampled frames only: an unsampled pose would gather them.
TEST_F(ModelPoseOverridesTest, OffsetsWaitForASampledFrame) {
    CModel* model = Load();
    Animate(model);
    const Granny::Transform before = *Granny::GetLocalPoseTransform(model->m_localPose, 1);
    // Bit 30 alone: a move by 0.5 in x without a turn.
    model->m_boneOffsets.Add(CModel::BoneOffset{1u | (1u << 30), {0.5f, 0, 0}, kPoseOvrIdentity});
    // Marks the transform as changed, so that the step has a reason to update the pose although no
    // clip plays.
    model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    Animate(model);
    EXPECT_EQ(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME, 0ull);
    const Granny::Transform after = *Granny::GetLocalPoseTransform(model->m_localPose, 1);
    // Nothing resets the local pose between unsampled frames, so an offset applied here would add
    // another 0.5 each time.
    EXPECT_FLOAT_EQ(after.Position.x, before.Position.x);
}
