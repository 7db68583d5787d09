// Arm IK: the arm set-up and switches, the smoothing of targets, the fade
// back to the animation, the bend normal of a straight elbow, the palm turn,
// hands resolved late or never, and the arm part of the IK step's pose
// check, on a biped with two arms.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKArm.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TwoBoneReference.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// A biped whose arms run clavicle, shoulder (UpperArm), elbow (Forearm),
// the hand's parent (Wrist) and the hand. The elbows bend 70 degrees
// forward (-z), the hands well within reach. The left hand sits on its wrist's origin, the right one a
// palm's length (0.1) past it. Shoulders at (+-0.2, 1.6, 0); upper arms 0.3,
// forearms 0.28 long.
const char* const kModelIKArmTestBiped = R"(
skeleton Biped
bone root - 0 0 0
bone Hips root 0 1 0
bone Thigh_L Hips 0.1 -0.05 0
bone Shin_L Thigh_L 0 -0.45 0
bone Thigh_R Hips -0.1 -0.05 0
bone Shin_R Thigh_R 0 -0.45 0
bone Spine Hips 0 0.2 0
bone Chest Spine 0 0.25 0
bone Neck Chest 0 0.15 0
bone Head Neck 0 0.1 0
bone Clavicle_L Chest 0.05 0.15 0
bone UpperArm_L Clavicle_L 0.15 0 0
bone Forearm_L UpperArm_L 0.3 0 0  0 0.5735764 0 0.8191520
bone Wrist_L Forearm_L 0.28 0 0
bone Hand_L Wrist_L 0 0 0
bone Clavicle_R Chest -0.05 0.15 0
bone UpperArm_R Clavicle_R -0.15 0 0
bone Forearm_R UpperArm_R -0.3 0 0  0 -0.5735764 0 0.8191520
bone Wrist_R Forearm_R -0.28 0 0
bone Hand_R Wrist_R -0.1 0 0
)";

// A clip that swings the left elbow (every frame samples a new pose).
const char* const kModelIKArmTestWave =
    "animation Wave 1\nrot Forearm_L 0 0 0.5735764 0 0.8191520\nrot Forearm_L 1 0 0.7071068 0 0.7071068\n";

constexpr float kModelIKArmTestNear = 1e-4f;

Token64 ModelIKArmTestToken(const char* name) { return Token64FromStr(name); }

class ModelIKArmTest : public CModelTest {
protected:
    void TearDown() override {
        CModel::s_preIKReported = false;
        CModel::s_ikPoseReported = false;
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load(const char* extra = "") {
        const std::u16string name = u"Models/Arm" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        CModel* model = Finalized(Put(name, std::string(kModelIKArmTestBiped) + ModelTestFiles::kBodyMesh + extra));
        KeepAnimatedPose(model);
        return model;
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    // The present local pose is the animation each frame starts from.
    void KeepAnimatedPose(CModel* model) {
        m_animated.clear();
        for (uint32_t i = 0; i < model->GetBoneCount(); ++i)
            m_animated.push_back(*Granny::GetLocalPoseTransform(model->m_localPose, int32_t(i)));
    }
    // One frame: the animated pose sampled again, then the IK step.
    void Frame(CModel* model, float dt) {
        for (uint32_t i = 0; i < m_animated.size(); ++i)
            *Granny::GetLocalPoseTransform(model->m_localPose, int32_t(i)) = m_animated[i];
        model->BuildWorldPose(model->m_transform);
        Matrix root;
        ModelMatrixToGranny(&root, model->m_transform);
        ModelIkUpdate(model, root, dt);
    }
    // The bone's world position in the animated pose.
    Vec3 Animated(CModel* model, const char* bone) {
        std::vector<Granny::Transform> now;
        for (uint32_t i = 0; i < model->GetBoneCount(); ++i) {
            now.push_back(*Granny::GetLocalPoseTransform(model->m_localPose, int32_t(i)));
            *Granny::GetLocalPoseTransform(model->m_localPose, int32_t(i)) = m_animated[i];
        }
        model->BuildWorldPose(model->m_transform);
        const Vec3 position = Position(model, bone);
        for (uint32_t i = 0; i < now.size(); ++i)
            *Granny::GetLocalPoseTransform(model->m_localPose, int32_t(i)) = now[i];
        model->BuildWorldPose(model->m_transform);
        return position;
    }
    static Vec3 Position(const CModel* model, const char* bone) {
        Vec3 position{};
        model->GetBoneWorldPositionByToken(&position, ModelIKArmTestToken(bone));
        return position;
    }
    // axis in the bone's space as a world direction.
    static Vec3 Direction(const CModel* model, const char* bone, const Vec3& axis) {
        Transform world;
        EXPECT_TRUE(model->GetWorldBoneMatrixByToken(ModelIKArmTestToken(bone), &world));
        return MathNormalizeCopy(MathTransformVector(world, axis), 0.0f);
    }
    static const ModelIKArm& Arm(const CModel* model, uint32_t index) { return model->m_ikc->armData->arms[index]; }
    // Arm 0 on the left hand, switched on without smoothing.
    static void HoldLeft(CModel* model, const Vec3& target, bool orientHand = false) {
        model->ArmIKSetArm(0, ModelIKArmTestToken("Hand_L"), {0, 0, 1}, 0.0f);
        model->ArmIKEnable(0, true, 0.0f, orientHand);
        model->ArmIKSetTarget(0, target);
    }
    static void ExpectNear(const Vec3& got, const Vec3& expected, float tolerance = kModelIKArmTestNear) {
        ModelTestExpectNear(got, expected, tolerance);
    }

    std::vector<Granny::Transform> m_animated;
    int m_files = 0;
};

// Without smoothing the hand is on each new target in the frame it is
// given, whatever the animated pose.
TEST_F(ModelIKArmTest, WithoutSmoothingTheHandSnapsToEachTarget) {
    CModel* model = Load();
    HoldLeft(model, {});
    EXPECT_EQ(model->IsArmIKHolding(), 1);
    EXPECT_TRUE(model->IsIKActive());
    const Vec3 targets[] = {{0.45f, 1.45f, 0.2f}, {0.35f, 1.9f, -0.15f}, {0.45f, 1.35f, -0.25f}};
    for (const Vec3& target : targets) {
        SCOPED_TRACE(target.y);
        model->ArmIKSetTarget(0, target);
        Frame(model, 0.1f);
        ExpectNear(Position(model, "Hand_L"), target);
        ExpectNear(Arm(model, 0).smoothedTarget, target, 1e-6f);
    }
    Drop(model);
}

// The hand's parent is the end of the chain: it goes where it puts the hand
// on the target, keeping the animated hand's offset.
TEST_F(ModelIKArmTest, TheEndBoneKeepsTheHandsOffsetFromTheTarget) {
    CModel* model = Load();
    const Vec3 offset = Animated(model, "Wrist_R") - Animated(model, "Hand_R");
    ASSERT_NEAR(MathLength(offset), 0.1f, 1e-5f);
    model->ArmIKSetArm(1, ModelIKArmTestToken("Hand_R"), {0, 0, 1}, 0.0f);
    model->ArmIKEnable(1, true, 0.0f, false);
    const Vec3 target = {-0.45f, 1.45f, 0.15f};
    model->ArmIKSetTarget(1, target);
    Frame(model, 0.1f);
    ExpectNear(Position(model, "Wrist_R"), target + offset);
    EXPECT_EQ(Arm(model, 1).endBone, model->GetBoneIndex(ModelIKArmTestToken("Wrist_R")));
    EXPECT_EQ(Arm(model, 0).handBone, -1) << "arm 0 grown unset";
    Drop(model);
}

// The elbow and the hand's parent land where the Eigen law-of-cosines
// solution of the same chain puts them, for targets within reach, also in
// the eased last tenth of the reach.
TEST_F(ModelIKArmTest, TheChainMatchesTheReferenceSolutionWithinReach) {
    const struct {
        uint32_t arm;
        const char *hand, *end, *elbow, *shoulder;
        Vec3 target;
    } cases[] = {
        {0, "Hand_L", "Wrist_L", "Forearm_L", "UpperArm_L", {0.45f, 1.45f, 0.2f}},
        {0, "Hand_L", "Wrist_L", "Forearm_L", "UpperArm_L", {0.2f, 1.75f, -0.3f}},
        {0, "Hand_L", "Wrist_L", "Forearm_L", "UpperArm_L", {0.75f, 1.5f, 0.1f}},
        {1, "Hand_R", "Wrist_R", "Forearm_R", "UpperArm_R", {-0.45f, 1.45f, 0.15f}},
        {1, "Hand_R", "Wrist_R", "Forearm_R", "UpperArm_R", {-0.3f, 1.3f, -0.25f}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.target.z);
        CModel* model = Load();
        model->ArmIKSetArm(item.arm, ModelIKArmTestToken(item.hand), {0, 0, 1}, 0.0f);
        model->ArmIKEnable(item.arm, true, 0.0f, false);
        model->ArmIKSetTarget(item.arm, item.target);
        const Vec3 end = Animated(model, item.end);
        const Vec3 goal = item.target + (end - Animated(model, item.hand));
        const TwoBoneReferenceResult expected = TwoBoneReferenceSolve(
            Animated(model, item.shoulder), Animated(model, item.elbow), end, goal, 0.1f, 0.5f);
        Frame(model, 0.1f);
        ExpectNear(Position(model, item.elbow), expected.joint);
        ExpectNear(Position(model, item.end), expected.end);
        Drop(model);
    }
}

// With a smooth time, each frame of that length keeps a tenth of the way
// left, starting from the animated hand.
TEST_F(ModelIKArmTest, ASmoothedTargetClosesNinetyPercentPerSmoothTime) {
    CModel* model = Load();
    const Vec3 start = Animated(model, "Hand_L");
    const Vec3 target = {0.45f, 1.45f, 0.2f};
    model->ArmIKSetArm(0, ModelIKArmTestToken("Hand_L"), {0, 0, 1}, 0.0f);
    model->ArmIKEnable(0, true, 0.2f, false);
    model->ArmIKSetTarget(0, target);
    Vec3 expected = start;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame(model, 0.2f);
        expected = expected * 0.1f + target * 0.9f;
        ExpectNear(Position(model, "Hand_L"), expected);
    }
    Drop(model);
}

// A fade-out lets the target follow the animated hand ever faster: each
// frame keeps pow(0.1, dt / remaining) of the distance; at its end the arm is
// off and the hand is animated again.
TEST_F(ModelIKArmTest, AFadeOutReturnsTheHandFasterAndDisablesTheArm) {
    CModel* model = Load();
    const Vec3 animated = Animated(model, "Hand_L");
    const Vec3 target = {0.45f, 1.45f, 0.2f};
    HoldLeft(model, target);
    Frame(model, 0.125f);
    ExpectNear(Position(model, "Hand_L"), target);
    model->ArmIKEnable(0, false, 0.5f, true);
    EXPECT_EQ(model->IsArmIKFading(), 1);
    EXPECT_EQ(model->IsArmIKHolding(), 0);
    const float kept[] = {std::pow(0.1f, 1.0f / 3.0f), std::pow(0.1f, 0.5f), 0.1f, 0.0f};
    float share = 1.0f;
    for (const float retention : kept) {
        SCOPED_TRACE(retention);
        Frame(model, 0.125f);
        share *= retention;
        ExpectNear(Position(model, "Hand_L"), animated + (target - animated) * share);
    }
    EXPECT_FALSE(Arm(model, 0).enabled);
    EXPECT_EQ(Arm(model, 0).fadeRemaining, 0.0f);
    EXPECT_EQ(model->IsArmIKFading(), 0);
    EXPECT_EQ(model->IsArmIKHolding(), 0);
    Frame(model, 0.125f);
    ExpectNear(Position(model, "Hand_L"), animated, 1e-6f);
    Drop(model);
}

// A straight elbow has no bend plane of its own: the solve bends it about
// the fallback normal (0, 1, 0), in the plane of the arm and the target, and
// says so every frame it happens.
TEST_F(ModelIKArmTest, AStraightElbowBendsWithTheFallbackNormalAndLogsEachTime) {
    CModel* model = Load();
    m_animated[size_t(model->GetBoneIndex(ModelIKArmTestToken("Forearm_L")))].Orientation = MATH_QUAT_IDENTITY;
    const Vec3 target = {0.55f, 1.75f, 0.0f};
    HoldLeft(model, target);
    CLogCatcher log;
    for (int frame = 0; frame < 2; ++frame) {
        Frame(model, 0.1f);
        ExpectNear(Position(model, "Hand_L"), target);
        const Vec3 shoulder = Position(model, "UpperArm_L");
        const Vec3 elbow = Position(model, "Forearm_L");
        const Vec3 across = MathCross(MathNormalizeCopy(target - shoulder, 0.0f), elbow - shoulder);
        EXPECT_GT(MathLength(across), 0.05f) << "the elbow is bent";
    }
    std::vector<std::u16string> lines = log.Texts(LOG_SEVERITY_DEBUG);
    std::erase_if(lines, [](const std::u16string& line) { return line != u"Bad arm normal when IKing arm."; });
    EXPECT_EQ(lines.size(), 2u);
    Drop(model);
}

// The palm turns onto the target normal only with the orient flag; the
// hand stays on its target either way.
TEST_F(ModelIKArmTest, OrientHandTurnsThePalmOntoTheNormal) {
    const Vec3 normal = MathNormalizeCopy({0.3f, -1.0f, 0.2f}, 0.0f);
    const Vec3 palm = {0, 0, 1};
    for (const bool orient : {true, false}) {
        SCOPED_TRACE(orient);
        CModel* model = Load();
        const Vec3 target = {0.45f, 1.45f, 0.2f};
        HoldLeft(model, target, orient);
        model->ArmIKSetTargetNormal(0, normal);
        Frame(model, 0.1f);
        ExpectNear(Position(model, "Hand_L"), target);
        const float alignment = MathDot(Direction(model, "Wrist_L", palm), normal);
        if (orient)
            EXPECT_NEAR(alignment, 1.0f, 1e-5f);
        else
            EXPECT_LT(alignment, 0.9f);
        Drop(model);
    }
}

// Set-up by strided token records: exactly count arms, each unresolved and
// off until enabled, the tokens and axes read at any byte offset.
TEST_F(ModelIKArmTest, ArmsSetUpFromStridedRecordsAtAnyOffset) {
#pragma pack(push, 1)
    struct Record {
        uint8_t pad;
        Token64 hand;
        uint8_t gap[3];
        Vec3 palm;
    };
#pragma pack(pop)
    CModel* model = ModelTestNewEmpty();
    const char* names[] = {"Hand_L", "Hand_R", "Hand_X"};
    Record records[3] = {};
    for (int i = 0; i < 3; ++i) {
        records[i].hand = ModelIKArmTestToken(names[i]);
        records[i].palm = {float(i), 1.0f, 2.0f};
    }
    model->ArmIKSetArm(3, ModelIKArmTestToken("Head"), {}, 0.0f);
    model->ArmIKEnable(3, true, 0.0f, false);
    const auto* bytes = reinterpret_cast<const uint8_t*>(records);
    for (const uint32_t count : {3u, 2u}) {
        SCOPED_TRACE(count);
        model->ArmIKSetArmsByToken(count, reinterpret_cast<const Token64*>(bytes + offsetof(Record, hand)),
                                   reinterpret_cast<const Vec3*>(bytes + offsetof(Record, palm)), 0.25f,
                                   sizeof(Record), sizeof(Record));
        ASSERT_EQ(model->m_ikc->armData->arms.Count(), count);
        for (uint32_t i = 0; i < count; ++i) {
            const ModelIKArm arm = Arm(model, i);
            EXPECT_EQ(arm.handToken, ModelIKArmTestToken(names[i]));
            EXPECT_EQ(arm.palmAxis.x, float(i));
            EXPECT_EQ(arm.palmAxis.z, 2.0f);
            EXPECT_EQ(arm.smoothTime, 0.25f);
            EXPECT_EQ(arm.handBone, -1);
            EXPECT_FALSE(arm.enabled);
            EXPECT_TRUE(arm.orientHand);
        }
    }
    EXPECT_EQ(model->IsArmIKHolding(), 0);
    model->Release();
}

// By names: the same as by tokens; without arm data it asserts and still
// sets the arms up. Null arrays assert and change nothing.
TEST_F(ModelIKArmTest, ArmsSetUpByNameAssertWithoutArmData) {
    CModel* model = ModelTestNewEmpty();
    const char* names[] = {"Hand_L", "Hand_R"};
    const Vec3 palms[] = {{0, 0, 1}, {0, 0, -1}};
    {
        CAssertCatcher asserts;
        model->ArmIKSetArms(2, names, palms, 0.5f);
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"armData"});
    }
    ASSERT_EQ(model->m_ikc->armData->arms.Count(), 2u);
    EXPECT_EQ(Arm(model, 1).handToken, ModelIKArmTestToken("Hand_R"));
    EXPECT_EQ(Arm(model, 1).palmAxis.z, -1.0f);
    CAssertCatcher asserts;
    model->ArmIKSetArms(1, names, palms, 0.5f);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(model->m_ikc->armData->arms.Count(), 1u);
    model->ArmIKSetArms(2, nullptr, palms, 0.5f);
    model->ArmIKSetArmsByToken(2, nullptr, palms, 0.5f, 8, 12);
    EXPECT_EQ(asserts.Count(), 2u);
    EXPECT_EQ(model->m_ikc->armData->arms.Count(), 1u) << "null arrays change nothing";
    model->Release();
}

// The target setters assert on a missing arm and write nothing.
TEST_F(ModelIKArmTest, TargetsOfMissingArmsAssertAndAreIgnored) {
    CModel* model = ModelTestNewEmpty();
    {
        CAssertCatcher asserts;
        model->ArmIKSetTarget(0, {1, 2, 3});
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"armData"});
    }
    model->ArmIKSetArm(0, ModelIKArmTestToken("Hand_L"), {}, 0.0f);
    {
        CAssertCatcher asserts;
        model->ArmIKSetTarget(1, {1, 2, 3});
        model->ArmIKSetTargetNormal(1, {1, 0, 0});
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"armData->arms.Count() > armIndex",
                                                             "armData->arms.Count() > armIndex"}));
    }
    EXPECT_EQ(model->m_ikc->armData->arms.Count(), 1u);
    model->ArmIKSetTargetNormal(0, {0, 1, 0});
    EXPECT_EQ(Arm(model, 0).targetNormal.y, 1.0f);
    EXPECT_EQ(Arm(model, 0).target.x, 0.0f);
    model->Release();
}

// Switching all arms: on with a time makes it every arm's smooth time; off
// with a time fades them and keeps the data; off at once frees it; without
// data, off makes nothing.
TEST_F(ModelIKArmTest, SwitchingAllArmsFadesOrFreesTheData) {
    CModel* model = ModelTestNewEmpty();
    model->ArmIKEnableAll(false, 0.0f);
    ASSERT_NE(model->m_ikc, nullptr);
    EXPECT_EQ(model->m_ikc->armData, nullptr);
    model->ArmIKEnableAll(true, 0.0f);
    EXPECT_EQ(model->m_ikc->armData, nullptr) << "no arm to enable";
    model->ArmIKSetArm(1, ModelIKArmTestToken("Hand_R"), {}, 0.0f);
    model->ArmIKEnableAll(true, 0.3f);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_TRUE(Arm(model, i).enabled);
        EXPECT_TRUE(Arm(model, i).orientHand);
        EXPECT_EQ(Arm(model, i).smoothTime, 0.3f);
    }
    EXPECT_EQ(model->IsArmIKHolding(), 1);
    model->ArmIKEnable(0, false, 0.0f, true);
    EXPECT_EQ(model->IsArmIKHolding(), 1) << "arm 1 still holds";
    model->ArmIKEnableAll(false, 0.5f);
    ASSERT_NE(model->m_ikc->armData, nullptr);
    EXPECT_EQ(model->IsArmIKHolding(), 0);
    EXPECT_EQ(model->IsArmIKFading(), 1);
    EXPECT_TRUE(model->IsIKActive()) << "a fading arm counts";
    model->ArmIKEnable(5, false, 0.0f, true);
    EXPECT_EQ(model->m_ikc->armData->arms.Count(), 2u) << "a disable grows nothing";
    model->ArmIKEnableAll(false, 0.0f);
    EXPECT_EQ(model->m_ikc->armData, nullptr);
    EXPECT_EQ(model->IsArmIKFading(), 0);
    model->Release();
}

// A hand the skeleton does not have yet is looked up every frame: set up
// while the model loads, it holds from the first frame after the load. One
// it never has leaves the pose alone.
TEST_F(ModelIKArmTest, AnUnresolvedHandIsRetriedEveryFrame) {
    const std::u16string name =
        Put(u"Models/ArmLate.modl", std::string(kModelIKArmTestBiped) + ModelTestFiles::kBodyMesh);
    CModel* model = ModelTestCreate(name);
    ASSERT_FALSE(model->IsLoadFinalized());
    const Vec3 target = {0.45f, 1.45f, 0.2f};
    HoldLeft(model, target);
    model->ArmIKSetArm(1, ModelIKArmTestToken("Hand_X"), {0, 0, 1}, 0.0f);
    model->ArmIKEnable(1, true, 0.0f, true);
    Matrix root;
    ModelMatrixToGranny(&root, model->m_transform);
    ModelIkUpdate(model, root, 0.1f);
    EXPECT_EQ(Arm(model, 0).handBone, -1);
    ModelTestAdvanceFiles();
    ASSERT_TRUE(model->IsLoadFinalized());
    KeepAnimatedPose(model);
    const Vec3 rightHand = Animated(model, "Hand_R");
    for (int frame = 0; frame < 2; ++frame) {
        Frame(model, 0.1f);
        EXPECT_EQ(Arm(model, 0).handBone, model->GetBoneIndex(ModelIKArmTestToken("Hand_L")));
        ExpectNear(Position(model, "Hand_L"), target);
        EXPECT_EQ(Arm(model, 1).handBone, -1);
        ExpectNear(Position(model, "Hand_R"), rightHand, 1e-6f);
    }
    Drop(model);
}

// A hand without a shoulder above its elbow has no chain: the solve says
// so and leaves the pose, without the solver's assertion. Arms grown by an
// enable stay unresolved.
TEST_F(ModelIKArmTest, AHandWithoutAChainIsLeftAlone) {
    CModel* model = Load();
    model->ArmIKSetArm(0, ModelIKArmTestToken("Spine"), {0, 0, 1}, 0.0f);
    model->ArmIKEnable(0, true, 0.0f, true);
    model->ArmIKSetTarget(0, {1, 1, 1});
    model->ArmIKEnable(2, true, 0.0f, true);
    const Vec3 spine = Animated(model, "Spine");
    const Vec3 chest = Animated(model, "Chest");
    CAssertCatcher asserts;
    CLogCatcher log;
    Frame(model, 0.1f);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_DEBUG, u"Bad arm IK!"));
    ExpectNear(Position(model, "Spine"), spine, 1e-6f);
    ExpectNear(Position(model, "Chest"), chest, 1e-6f);
    EXPECT_EQ(Arm(model, 1).handBone, -1);
    EXPECT_EQ(Arm(model, 2).handBone, -1);
    Drop(model);
}

// The pose check after the solvers also runs for an enabled arm chain and
// names it in its title.
TEST_F(ModelIKArmTest, ThePoseCheckNamesEnabledArms) {
    const struct {
        bool enabled;
        uint32_t ikFlags;  // IK data with these flags; 0: none
        const char* title;  // null: no check
    } cases[] = {
        {true, 0, "IK ( arm )"},
        {true, IK_FLAG_FOOT | IK_FLAG_EYES, "IK ( foot eyes arm )"},
        {false, 0, nullptr},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.ikFlags);
        CModel* model = Load();
        // An arm whose hand never resolves: the pose is not rebuilt.
        model->ArmIKSetArm(0, ModelIKArmTestToken("Hand_X"), {}, 0.0f);
        model->ArmIKEnable(0, item.enabled, 0.0f, true);
        if (item.ikFlags) {
            ModelIKData* ik = ModelIKDataCreate(model);
            ik->flags = item.ikFlags;
            model->m_ikc->ikData = ik;
        }
        const int32_t shin = model->GetBoneIndex(ModelIKArmTestToken("Shin_R"));
        Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = std::numeric_limits<float>::quiet_NaN();
        CLogReportCatcher reports;
        Matrix root;
        ModelMatrixToGranny(&root, model->m_transform);
        ModelIkUpdate(model, root, 0.1f);
        std::vector<std::u16string> expected;
        if (item.title) {
            char line[256];
            std::snprintf(line, sizeof(line), "'0x%llx' %s: \nbone(%d,Shin_R), \n",
                          static_cast<unsigned long long>(uintptr_t(model)), item.title, int(shin));
            expected.push_back(std::u16string(line, line + std::strlen(line)));
        }
        EXPECT_EQ(reports.Texts(), expected);
        CModel::s_ikPoseReported = false;
        Granny::GetWorldPose4x4(model->m_worldPose, shin)->m[3][0] = 0.0f;
        Drop(model);
    }
}

// Through the animate step: while a clip swings the elbow the hand stays on
// its target; with the arms switched off at once it follows the clip again.
TEST_F(ModelIKArmTest, TheAnimateStepHoldsTheHandWhileAClipPlays) {
    CModel* model = Load(kModelIKArmTestWave);
    const Vec3 target = {0.45f, 1.45f, 0.2f};
    HoldLeft(model, target, true);
    model->ArmIKSetTargetNormal(0, {0, -1, 0});
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, ModelIKArmTestToken("Wave"));
    model->PlayAnimation(0, &request);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        model->AdvanceAnimation(0.25f, false);
        model->Animate();
        ASSERT_TRUE(model->m_flags & MODEL_FLAG_SAMPLED_THIS_FRAME);
        ExpectNear(Position(model, "Hand_L"), target);
        EXPECT_NEAR(MathDot(Direction(model, "Wrist_L", {0, 0, 1}), {0, -1, 0}), 1.0f, 1e-5f);
    }
    model->ArmIKEnableAll(false, 0.0f);
    EXPECT_EQ(model->m_ikc->armData, nullptr);
    model->AdvanceAnimation(0.25f, false);
    model->Animate();
    EXPECT_GT(MathLength(Position(model, "Hand_L") - target), 0.05f);
    Drop(model);
}

// A fading arm keeps the IK step running in the animate step, so its fade
// ends there and the arm switches itself off.
TEST_F(ModelIKArmTest, TheAnimateStepRunsAFadeToItsEnd) {
    CModel* model = Load(kModelIKArmTestWave);
    HoldLeft(model, {0.45f, 1.45f, 0.2f});
    ModelAnimRequest request;
    ModelAnimRequestInitToken(&request, ModelIKArmTestToken("Wave"));
    model->PlayAnimation(0, &request);
    model->AdvanceAnimation(0.25f, false);
    model->Animate();
    model->ArmIKEnable(0, false, 0.5f, true);
    ASSERT_TRUE(model->IsIKActive());
    model->AdvanceAnimation(0.25f, false);
    model->Animate();
    EXPECT_FLOAT_EQ(Arm(model, 0).fadeRemaining, 0.25f);
    model->AdvanceAnimation(0.25f, false);
    model->Animate();
    EXPECT_FALSE(Arm(model, 0).enabled);
    EXPECT_FALSE(model->IsIKActive());
    Drop(model);
}

}  // namespace
