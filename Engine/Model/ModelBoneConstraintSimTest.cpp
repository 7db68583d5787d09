// The bone-constraint simulation: sub-steps, following the animation,
// animBlend, the angle snap, twist past half a turn, drag, gravity within
// the cone, links, collision and the failure paths.

#include "Engine/Model/ModelBoneConstraint.h"

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ScriptedGround.h"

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

// A tail of three bones along +y from hips at the origin.
const char* const kCsimTestModel = R"(
skeleton Tail
bone Root - 0 0 0
bone Hips Root 0 0 0
bone Tail1 Hips 0 1 0
bone Tail2 Tail1 0 1 0
bone Tail3 Tail2 0 1 0
mesh Strip skinned material 0
material-name Skin
bind Hips Tail1 Tail2 Tail3
vertex 0 0 0    0 0 1  0 0    0 1
vertex 0 1 0    0 0 1  0 0.3  1 1
vertex 0 2 0.1  0 0 1  0 0.6  2 1
vertex 0 3 0    0 0 1  1 1    3 1
tri 0 1 2  1 3 2
)";

constexpr float kCsimPi = 3.14159265f;

Vec3 CsimTestRotate(const Vec3& v, const Vec3& axis, float angle) {
    Transform turn;
    MathTransformFromQuat(&turn, MathQuatFromAxisAngle(axis, angle));
    return MathTransformVector(turn, v);
}

float CsimTestAngle(const Vec3& u, const Vec3& v) {
    Vec3 axis;
    float angle;
    MathRotationBetween(u, v, &axis, &angle);
    return angle;
}

struct CsimTestCollisions {
    std::vector<Vec3> ends;
    static int Record(IModel*, const Vec3& end, float, Vec3*, void* context) {
        static_cast<CsimTestCollisions*>(context)->ends.push_back(end);
        return 0;
    }
};

class ModelBoneConstraintSimTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        m_model = Finalized(Put(u"Models/CsimTail.modl", kCsimTestModel));
        ASSERT_TRUE(m_model->m_skeleton);
        m_model->m_boneConstraints = new TFArray<BoneConstraint*>;
    }
    void TearDown() override {
        Reset();
        delete m_model->m_boneConstraints;
        m_model->m_boneConstraints = nullptr;
        m_model->m_animateLink.Unlink();
        m_model->Release();
        CModel::s_boneConstraintsReported = false;
        s_windForce = {};
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }

    void Reset() {
        for (uint32_t i = 0; i < m_model->m_boneConstraints->Count(); ++i)
            delete (*m_model->m_boneConstraints)[i];
        m_model->m_boneConstraints->SetCount(0);
    }

    uint32_t Bone(const char* name) const { return uint32_t(m_model->GetBoneIndex(Token64FromStr(name))); }

    // A record initialised from its bone's rest pose and appended.
    BoneConstraint* Add(const char* bone, uint32_t flags) {
        auto* c = new BoneConstraint;
        c->boneIndex = Bone(bone);
        c->flags = flags;
        const Granny::Bone& record = m_model->m_skeleton->Bones.Data()[c->boneIndex];
        const Granny::Transform rest = record.LocalTransform;
        const Vec3 n = MathNormalizeCopy(rest.Position, 1e-6f);
        const Vec3 u = 1.0f + n.z < 1e-6f ? Vec3{-1, 0, 0} : Vec3{0, 0, 1};
        c->tangent = MathCross(n, MathCross(n, u));
        Matrix inverse4x4;
        std::memcpy(&inverse4x4, record.InverseWorld4x4, sizeof(inverse4x4));
        Transform inverse;
        ModelMatrixFromGranny(&inverse, inverse4x4);
        const Transform& m = m_model->m_transform;
        c->worldPosition = MathTransformPoint(m, -Vec3{inverse.m[0][3], inverse.m[1][3], inverse.m[2][3]});
        c->angularOrigin = c->worldPosition;
        c->worldTangent = MathTransformVector(m, MathTransformVector(inverse, c->tangent));
        m_model->m_boneConstraints->Add(c);
        return c;
    }

    static void Set(BoneConstraint* c, uint32_t param, float value) {
        c->baseParams[param] = value;
        c->currentParams[param] = value;
    }

    // The rest pose as the sampled animation, then the simulation.
    void Frame(float dt) {
        for (uint32_t i = 0; i < m_model->GetBoneCount(); ++i) {
            const Granny::Transform rest = m_model->m_skeleton->Bones.Data()[i].LocalTransform;
            *Granny::GetLocalPoseTransform(m_model->m_localPose, int32_t(i)) = rest;
        }
        m_model->BuildWorldPose(m_model->m_transform);
        Apply(dt);
    }
    void Apply(float dt) {
        Matrix offset;
        ModelMatrixToGranny(&offset, m_model->m_transform);
        BoneConstraintApplyAll(m_model, offset, dt);
    }

    Granny::Transform& Local(const char* bone) const {
        return *Granny::GetLocalPoseTransform(m_model->m_localPose, int32_t(Bone(bone)));
    }
    Vec3 WorldPosition(const char* bone) const {
        Vec3 p;
        m_model->GetBoneWorldPosition(&p, Bone(bone));
        return p;
    }

    CModel* m_model = nullptr;
};

void CsimExpectVec(const Vec3& actual, const Vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// dt is clamped to 0.5 and taken in steps of at most 1/15 s; a zero dt runs
// one step that integrates nothing.
TEST_F(ModelBoneConstraintSimTest, TheTimeIsTakenInSubSteps) {
    const struct {
        float dt;
        size_t steps;
        float firstStep;  // 0: nothing integrated
    } cases[] = {{2.0f, 8, 1.0f / 15}, {0.5f, 8, 1.0f / 15}, {0.1f, 2, 1.0f / 15}, {0.01f, 1, 0.01f}, {0.0f, 1, 0.0f}};
    for (const auto& k : cases) {
        CsimTestCollisions collisions;
        m_model->SetCollisionCallback(CsimTestCollisions::Record, &collisions);
        Reset();
        BoneConstraint* c = Add("Tail1", BONE_CONSTRAINT_DISTANCE | BONE_CONSTRAINT_COLLIDE);
        // A free length and a fall of one unit per second.
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN, 10);
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX, 10);
        c->distanceVelocity = {0, 0, 1};
        Frame(k.dt);
        ASSERT_EQ(collisions.ends.size(), k.steps) << k.dt;
        // The point moved by the step along z lies at that length along +y.
        EXPECT_NEAR(collisions.ends[0].y, std::sqrt(1.0f + k.firstStep * k.firstStep), 1e-5f) << k.dt;
        EXPECT_NEAR(collisions.ends[0].z, 0.0f, 1e-6f) << k.dt;
        // A step that integrates nothing keeps the velocity.
        EXPECT_EQ(c->distanceVelocity.z == 1.0f, k.firstStep == 0.0f) << k.dt;
    }
}

// Without flags the bone follows the animated direction and length; a link
// still moves it.
TEST_F(ModelBoneConstraintSimTest, ARecordWithoutFlagsFollowsTheAnimationAndItsLinks) {
    BoneConstraint* c = Add("Tail1", 0);
    c->worldPosition = {0, 0, 1};  // left behind by an earlier frame
    Frame(1.0f / 30);
    CsimExpectVec(Local("Tail1").Position, {0, 1, 0}, 1e-5f, "follows");
    EXPECT_EQ(Local("Tail1").Orientation, MATH_QUAT_IDENTITY);
    CsimExpectVec(c->worldPosition, {0, 1, 0}, 1e-5f, "simulated end");

    // At least 0.5 along +z from the hips.
    c->links.Add({Bone("Hips"), {0, 0, 1}, 0.5f, 10.0f});
    Frame(1.0f / 30);
    CsimExpectVec(Local("Tail1").Position, Vec3{0, 2, 1} / std::sqrt(5.0f), 1e-5f, "linked");
}

// animBlend mixes the simulated direction with the animated one; at 1 the
// springs are off and the animated transform stays.
TEST_F(ModelBoneConstraintSimTest, AnimBlendMixesTheResultWithTheAnimation) {
    const struct {
        float blend, angle;
    } cases[] = {{0.0f, 0.1f}, {0.5f, 0.05f}, {1.0f, 0.0f}};
    for (const auto& k : cases) {
        Reset();
        BoneConstraint* c =
            Add("Tail1", BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_TWIST | BONE_CONSTRAINT_DISTANCE);
        Set(c, BONE_CONSTRAINT_PARAM_ANIM_BLEND, k.blend);
        Set(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX, 0.1f);
        Set(c, BONE_CONSTRAINT_PARAM_TWIST_MAX, 4.0f);
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX, 0.01f);
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_STRENGTH, 5);
        c->worldPosition = {0, 0, 1.5f};  // beyond the cone and stretched
        Frame(1.0f / 30);
        const Granny::Transform local = Local("Tail1");
        EXPECT_NEAR(CsimTestAngle(local.Position, {0, 1, 0}), k.angle, 1e-4f) << k.blend;
        Vec3 axis;
        float turn;
        MathQuatToAxisAngle(local.Orientation, &axis, &turn);
        EXPECT_NEAR(std::fabs(turn), k.angle, 1e-3f) << k.blend;
        // A spring stronger than the stretch stops at the animated length.
        EXPECT_NEAR(MathLength(local.Position), 1.0f, 1e-4f) << k.blend;
        EXPECT_GE(local.Orientation.w, 0.0f) << k.blend;
    }
}

// Past the cone by more than one step's spring the direction snaps to the
// limit and startPos moves with it, so no angular speed is left; a spring
// inside the limit turns by one step and keeps the motion as speed.
TEST_F(ModelBoneConstraintSimTest, AnAngleSnapMovesTheStartPosition) {
    const float step = 1.0f / 15;
    const struct {
        float max, strength;
        float angle, angularSpeed;
    } cases[] = {
        {0.2f, 0.0f, 0.2f, 0.0f},
        // t = (pi/2) / 2, d = t * 3 * step
        {2.0f, 3.0f, kCsimPi / 2 - kCsimPi / 4 * 3 * step, kCsimPi / 4 * 3},
    };
    for (const auto& k : cases) {
        Reset();
        BoneConstraint* c = Add("Tail1", BONE_CONSTRAINT_ANGLE);
        Set(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX, k.max);
        Set(c, BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH, k.strength);
        c->worldPosition = {0, 0, 1};  // a quarter turn off the animation
        Frame(step);
        EXPECT_NEAR(CsimTestAngle(Local("Tail1").Position, {0, 1, 0}), k.angle, 1e-4f) << k.max;
        EXPECT_NEAR(c->angularSpeed, k.angularSpeed, 1e-3f) << k.max;
    }
}

// A twist of 200 degrees after 170 in the same sense is 200 degrees, not
// -160: held at a limit of 180 it is turned back by 20.
TEST_F(ModelBoneConstraintSimTest, ATwistPastHalfATurnKeepsItsSense) {
    for (const float sense : {1.0f, -1.0f}) {
        Reset();
        BoneConstraint* c = Add("Tail1", BONE_CONSTRAINT_TWIST);
        Set(c, BONE_CONSTRAINT_PARAM_TWIST_MAX, kCsimPi);
        const Vec3 rest = c->worldTangent;
        for (const float degrees : {10.0f, 170.0f, 200.0f}) {
            c->worldTangent = CsimTestRotate(rest, {0, 1, 0}, sense * degrees * kCsimPi / 180);
            Frame(0);
        }
        CsimExpectVec(c->worldTangent, -rest, 1e-4f, sense > 0 ? "positive" : "negative");
    }
}

// Drag 20 with a 1/15 step would reverse the motion: the linear velocity is
// zeroed and the angular speed kept; drag 5 scales both by 2/3.
TEST_F(ModelBoneConstraintSimTest, StrongDragZeroesTheVelocityAndKeepsTheSpin) {
    const float step = 1.0f / 15;
    const auto run = [&](float drag) {
        Reset();
        BoneConstraint* c = Add("Tail1", BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_DISTANCE);
        Set(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX, 3.0f);
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN, 10);
        Set(c, BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX, 10);
        Set(c, BONE_CONSTRAINT_PARAM_DRAG, drag);
        c->angularOrigin = {};
        c->angularAxis = {1, 0, 0};
        c->angularSpeed = 2;
        c->distanceVelocity = {0, 0.5f, 0};
        Frame(step);
        return std::pair{c->distanceVelocity, c->angularSpeed};
    };
    const auto [freeVelocity, freeSpeed] = run(0);
    ASSERT_GT(MathLength(freeVelocity), 0.1f);
    ASSERT_GT(freeSpeed, 1.0f);
    const struct {
        float drag, velocityScale, speedScale;
    } cases[] = {{20, 0, 1}, {5, 2.0f / 3, 2.0f / 3}};
    for (const auto& k : cases) {
        const auto [velocity, speed] = run(k.drag);
        CsimExpectVec(velocity, freeVelocity * k.velocityScale, 1e-4f, "velocity");
        EXPECT_NEAR(speed, freeSpeed * k.speedScale, 1e-4f) << k.drag;
    }
}

// Gravity (+z is down) swings a free tail down to the edge of its cone; a
// ground under it holds the end above it through the collision callback.
TEST_F(ModelBoneConstraintSimTest, GravityPullsAFreeTailDownWithinItsConeAndTheGroundHoldsIt) {
    CScriptedGround ground;
    ground.AddPlane(0.3f);
    m_model->SetCollisionCallback(CScriptedGround::CollideCallback, &ground);
    const struct {
        uint32_t flags;
        float z;
    } cases[] = {
        {BONE_CONSTRAINT_ANGLE, std::sin(0.5f)},
        {BONE_CONSTRAINT_ANGLE | BONE_CONSTRAINT_COLLIDE, 0.3f - 0.1f},
    };
    for (const auto& k : cases) {
        Reset();
        BoneConstraint* c = Add("Tail1", k.flags);
        Set(c, BONE_CONSTRAINT_PARAM_ANGLE_MAX, 0.5f);
        Set(c, BONE_CONSTRAINT_PARAM_GRAVITY, 0.01f);
        Set(c, BONE_CONSTRAINT_PARAM_COLLISION_RADIUS, 0.1f);
        for (int frame = 0; frame < 30; ++frame)
            Frame(1.0f / 30);
        EXPECT_NEAR(c->worldPosition.z, k.z, 1e-3f) << k.flags;
        EXPECT_LE(CsimTestAngle(Local("Tail1").Position, {0, 1, 0}), 0.5f + 1e-4f) << k.flags;
    }
}

// The links beyond the four the step keeps do nothing.
TEST_F(ModelBoneConstraintSimTest, OnlyTheFirstFourLinksAct) {
    BoneConstraint* c = Add("Tail1", 0);
    for (int i = 0; i < 4; ++i)
        c->links.Add({Bone("Hips"), {0, 0, 1}, -10.0f, 10.0f});
    c->links.Add({Bone("Hips"), {0, 0, 1}, 0.5f, 10.0f});
    CAssertCatcher asserts;
    Frame(1.0f / 30);
    EXPECT_TRUE(asserts.Saw("linkCount <= arrsize(offsetBuffer)"));
    CsimExpectVec(Local("Tail1").Position, {0, 1, 0}, 1e-5f, "fifth link");
}

// A record whose result is not a transform is dumped and asserted on; its
// local transform is reset and reported once per process.
TEST_F(ModelBoneConstraintSimTest, ABadLocalTransformIsRepairedAndReportedOnce) {
    Add("Tail1", 0);
    CAssertCatcher asserts;
    CLogReportCatcher reports;
    CLogCatcher lines;
    for (int frame = 0; frame < 2; ++frame) {
        for (uint32_t i = 0; i < m_model->GetBoneCount(); ++i) {
            const Granny::Transform rest = m_model->m_skeleton->Bones.Data()[i].LocalTransform;
            *Granny::GetLocalPoseTransform(m_model->m_localPose, int32_t(i)) = rest;
        }
        m_model->BuildWorldPose(m_model->m_transform);
        Local("Tail1").Position = {1e11f, 0, 0};  // past any valid translation
        Apply(1.0f / 30);
        EXPECT_EQ(Local("Tail1").Orientation, MATH_QUAT_IDENTITY) << frame;
        CsimExpectVec(Local("Tail1").Position, {}, 0.0f, "reset");
    }
    char report[128];
    std::snprintf(report, sizeof(report), "'0x%llx' Bone Constraints: \nbone(2), \n",
                  static_cast<unsigned long long>(uintptr_t(m_model)));
    EXPECT_EQ(reports.Texts(), std::vector<std::u16string>{std::u16string(report, report + std::strlen(report))});
    ASSERT_EQ(asserts.Count(), 2u);
    EXPECT_NE(asserts.Texts()[0].find(
                  ": Bad bone constraint transform on bone(Tail1[2]), flags(0), animated(false)"),
              std::string::npos)
        << asserts.Texts()[0];
    bool dumped = false;
    for (const std::u16string& text : lines.Texts(LOG_SEVERITY_ERROR))
        dumped |= text.find(u"localPosition [99999997952.00 0.00 0.00]") != std::u16string::npos;
    EXPECT_TRUE(dumped);
}

// A parent without a valid world matrix skips the record with a log line.
TEST_F(ModelBoneConstraintSimTest, ABadParentMatrixSkipsTheRecord) {
    Add("Hips", 0);  // its parent's matrix comes first
    BoneConstraint* c = Add("Tail1", BONE_CONSTRAINT_ANGLE);
    c->worldPosition = {0, 0, 1};
    m_model->BuildWorldPose(m_model->m_transform);
    Granny::GetWorldPose4x4(m_model->m_worldPose, int32_t(Bone("Hips")))->m[3][0] =
        std::numeric_limits<float>::quiet_NaN();
    CLogCatcher lines;
    Apply(1.0f / 30);
    bool logged = false;
    for (const std::u16string& text : lines.Texts(LOG_SEVERITY_ERROR))
        logged |= text.find(u"BoneConstraintApplyAll:- Bad Bone Matrix, Index = 1") != std::u16string::npos;
    EXPECT_TRUE(logged);
    CsimExpectVec(c->worldPosition, {0, 0, 1}, 0.0f, "untouched");
    CsimExpectVec(Local("Tail1").Position, {0, 1, 0}, 0.0f, "local untouched");
}

}  // namespace
