// Four-legged foot IK on a scripted ground: the level and pitched body, the
// planted ankles, the hind legs' follow, the clavicle sphere, the reach
// limit, the knee pre-solve, footsteps of any leg and the set-up's retry.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKFoot.h"
#include "Engine/Model/ModelIKFootTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/ScriptedGround.h"
#include "Tests/TwoBoneReference.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace NModel;

namespace {

// A four-legged model, up being -z, its body along +y: the root between the
// front legs at the ground, "Chest" over the front legs, "Spine" halfway and
// "Pelvis" over the hind legs 1.0 above the ground, "Neck" ahead of the chest. Each leg
// hangs from a clavicle 0.2 to the side: hip 0.2 below it, a bent knee, the
// ankle 0.2 above the ground. Legs: 0, 1 front (left, right), 2, 3 hind.
const char* const kQuadTestModel = R"(
skeleton Quad
bone root - 0 0 0
bone Pelvis root 0 1 -1
bone Spine Pelvis 0 -0.5 0
bone Chest Spine 0 -0.5 0
bone Neck Chest 0 -0.2 -0.2
bone Clav_FL Chest 0.2 0 0
bone Hip_FL Clav_FL 0 0 0.2
bone Knee_FL Hip_FL 0 -0.2 0.3
bone Ankle_FL Knee_FL 0 0.2 0.3
bone Clav_FR Chest -0.2 0 0
bone Hip_FR Clav_FR 0 0 0.2
bone Knee_FR Hip_FR 0 -0.2 0.3
bone Ankle_FR Knee_FR 0 0.2 0.3
bone Clav_HL Pelvis 0.2 0 0
bone Hip_HL Clav_HL 0 0 0.2
bone Knee_HL Hip_HL 0 -0.2 0.3
bone Ankle_HL Knee_HL 0 0.2 0.3
bone Clav_HR Pelvis -0.2 0 0
bone Hip_HR Clav_HR 0 0 0.2
bone Knee_HR Hip_HR 0 -0.2 0.3
bone Ankle_HR Knee_HR 0 0.2 0.3
)";

constexpr float kQuadTestRestHeight = 0.2f;
const char* const kQuadTestAnkles[4] = {"Ankle_FL", "Ankle_FR", "Ankle_HL", "Ankle_HR"};
const char* const kQuadTestClavicles[4] = {"Clav_FL", "Clav_FR", "Clav_HL", "Clav_HR"};

struct QuadTestStep {
    uint32_t frame;
    uint32_t leg;
};

class CQuadTestListener : public IModelNotify {
public:
    explicit CQuadTestListener(std::vector<QuadTestStep>* steps) : m_steps(steps) {}
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t leg, const Vec3&, const Vec3&) override { m_steps->push_back({frame, leg}); }
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}
    uint32_t frame = 0;

private:
    std::vector<QuadTestStep>* m_steps;
};

float QuadTestRadians(float degrees) { return degrees * 3.14159265f / 180.0f; }

class ModelIKFootQuadrupedTest : public CModelIKFootTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        Load(u"Models/FootQuad.modl", kQuadTestModel);
    }
    // Foot IK on and active with the four legs, the hind ones three-segment.
    void Enable(float frontFollow = 0.5f, float backFollow = 0.9f, float kneePush = 0.0f,
                const char* const* clavicles = kQuadTestClavicles) {
        m_model->FootIKEnable(CScriptedGround::ProbeCallback, &m_ground);
        Token64 ankles[4];
        for (int i = 0; i < 4; ++i)
            ankles[i] = Token64FromStr(kQuadTestAnkles[i]);
        m_model->FootIKSetParams(4, ankles, 0.0f, 1.0f, nullptr);
        const int32_t hindLegs[2] = {2, 3};
        m_model->FootIKSetQuadruped(kneePush, 2, hindLegs, m_frontPoint, {0, 1, 0}, "Neck", "Pelvis", 4, clavicles,
                                    0.0f, frontFollow, backFollow);
        m_model->FootIKSetActive(true);
    }
    // The body's pitch: the angle of spine-to-pelvis below the level.
    float Pitch() const {
        const Vec3 body = Position("Pelvis") - Position("Spine");
        return std::atan2(body.z, body.y);
    }
    // One fresh solve on a slope through the origin, turned about axis.
    void SolveOnSlope(const Vec3& axis, float degrees) {
        m_ground = CScriptedGround{};
        m_ground.AddSlope({0, 0, 0}, axis, QuadTestRadians(degrees));
        Enable();
        Foot().reset = true;
        Foot().lastGroundedMask = 0;
        Solve();
    }

    Vec3 m_frontPoint = {0, 0, 0};
};

// ---- The set-up ----

TEST_F(ModelIKFootQuadrupedTest, TheSetUpResolvesTheBodyAndClaviclesAndRetriesAMissingOne) {
    m_ground.AddPlane(0.0f);
    const char* const missing[4] = {"Clav_FL", "Clav_FR", "Clav_Nowhere", "Clav_HR"};
    Enable(0.5f, 0.9f, 0.0f, missing);
    Solve();
    EXPECT_EQ(Foot().step, nullptr);  // retried next solve
    EXPECT_EQ(Foot().deferredAnkleCount, 4u);
    EXPECT_TRUE(m_ground.Probes().empty());
    Foot().clavicleTokens[2] = Token64FromStr("Clav_HL");
    Solve();
    ASSERT_NE(Foot().step, nullptr);
    EXPECT_EQ(Foot().legCount, 4u);
    EXPECT_EQ(Foot().bodyBoneA, m_model->GetBoneIndex(Token64FromStr("Neck")));
    EXPECT_EQ(Foot().bodyBoneB, m_model->GetBoneIndex(Token64FromStr("Pelvis")));
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(Foot().clavicle[i], m_model->GetBoneIndex(Token64FromStr(kQuadTestClavicles[i]))) << i;
    // Three-segment legs add the hip's parent: 0.2 + 2 * |(0.2, 0.3)|.
    const float twoSegments = 2.0f * std::sqrt(0.04f + 0.09f);
    EXPECT_NEAR(Foot().legLength[0], twoSegments, 1e-4f);
    EXPECT_NEAR(Foot().legLength[2], twoSegments + 0.2f, 1e-4f);
    EXPECT_NEAR(Foot().ankleRestHeight[2], kQuadTestRestHeight, 1e-5f);
    EXPECT_GE(m_ground.Hits(), 2 + 4);  // the body's two probes and the legs'
}

// ---- The body ----

TEST_F(ModelIKFootQuadrupedTest, TheBodyPitchesAlongASlopeUpToAQuarterTurn) {
    const struct {
        float slope, pitch;  // degrees
    } cases[] = {{0.0f, 0.0f}, {20.0f, 20.0f}, {50.0f, 45.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope);
        SolveOnSlope({1, 0, 0}, c.slope);  // lower toward the hind legs (+y)
        EXPECT_NEAR(Pitch(), QuadTestRadians(c.pitch), 1e-3f);
    }
}

TEST_F(ModelIKFootQuadrupedTest, AnklesArePlantedOnFlatGroundAndAlongAGentleSlope) {
    for (const float slope : {0.0f, 20.0f}) {
        SCOPED_TRACE(slope);
        SolveOnSlope({1, 0, 0}, slope);
        const float s = std::sin(QuadTestRadians(slope)), c = std::cos(QuadTestRadians(slope));
        const Vec3 up = {0, s, -c};
        for (const char* ankle : kQuadTestAnkles) {
            // Height over the plane through the origin, along its normal.
            EXPECT_NEAR(MathDot(Position(ankle), up), kQuadTestRestHeight, 2e-3f) << ankle;
        }
    }
}

TEST_F(ModelIKFootQuadrupedTest, BodyBoneAKeepsItsOrientationWhileTheBodyTilts) {
    SolveOnSlope({1, 0, 0}, 20.0f);
    Transform neck;
    ASSERT_TRUE(m_model->GetWorldBoneMatrix(uint32_t(Foot().bodyBoneA), &neck));
    ModelTestExpectNear(ModelIKFootColumn(neck, 2), {0, 0, 1}, 1e-4f);
    ModelTestExpectNear(ModelIKFootColumn(neck, 1), {0, 1, 0}, 1e-4f);
}

TEST_F(ModelIKFootQuadrupedTest, TheBodyKeepsItsSmoothedHeightOverTheHits) {
    // Level ground, then 0.1 lower: the root (on the ground in the pose) is
    // held at the smoothed offset, 0.9 * 0.1 above the new ground at
    // retention 0.1, and follows at once after a reset.
    const struct {
        bool reset;
        float pelvisZ;
    } cases[] = {{false, -0.99f}, {true, -1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reset);
        m_ground = CScriptedGround{};
        m_ground.AddPlane(0.0f);
        Enable();
        Foot().reset = true;
        Solve();
        m_ground = CScriptedGround{};
        m_ground.AddPlane(0.1f);
        Foot().reset = c.reset;
        Solve(0.1f);
        EXPECT_NEAR(Position("Pelvis").z, c.pelvisZ, 1e-4f);
    }
}

// ---- Legs ----

TEST_F(ModelIKFootQuadrupedTest, AFrontLegsClavicleIsPlacedFromTheFrontHit) {
    // The ground under the front half is 0.1 higher: the body pitches and
    // the clavicle keeps its place in the body over the front hit. Both
    // clavicles hang from the chest, so the right one, placed last, is exact.
    m_ground.AddPlane(-0.1f, {-10.0f, 10.0f, -10.0f, 0.5f});
    m_ground.AddPlane(0.0f, {-10.0f, 10.0f, 0.5f, 10.0f});
    Enable();
    Solve();
    const float pitch = std::atan(0.1f);
    EXPECT_NEAR(Pitch(), pitch, 1e-3f);
    const Vec3 frontHit = {0, 0, -0.1f};
    ModelTestExpectNear(Position("Clav_FR"), frontHit + Vec3{-0.2f, std::sin(pitch), -std::cos(pitch)}, 2e-3f);
}

TEST_F(ModelIKFootQuadrupedTest, FeetRollTowardASidewaysSlopeByAtMostTenDegrees) {
    // The tilt of the two-legged solver and then the roll about the body.
    const struct {
        float slope, footAngle;  // degrees
    } cases[] = {{5.0f, 10.0f}, {20.0f, 30.0f}, {40.0f, 45.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope);
        SolveOnSlope({0, 1, 0}, c.slope);  // rises toward +x
        EXPECT_NEAR(Pitch(), 0.0f, 1e-4f);
        for (const char* ankle : kQuadTestAnkles) {
            Transform W;
            ASSERT_TRUE(m_model->GetWorldBoneMatrix(uint32_t(m_model->GetBoneIndex(Token64FromStr(ankle))), &W));
            const Vec3 x = ModelIKFootColumn(W, 0);
            EXPECT_NEAR(std::atan2(-x.z, x.x), QuadTestRadians(c.footAngle), 2e-3f) << ankle;
        }
    }
}

TEST_F(ModelIKFootQuadrupedTest, HindLegsFollowTheFrontLegOnTheirSide) {
    // Front hit not higher than the back hit: front follow; else back follow.
    const struct {
        float frontZ, backZ, follow;
    } cases[] = {{0.0f, 0.0f, 0.25f}, {0.1f, 0.0f, 0.25f}, {-0.1f, 0.0f, 0.75f}};
    for (const auto& c : cases) {
        const Vec3 displacement = {0.1f, 0.2f, 0.3f};
        ModelIKFootData foot;
        foot.frontFollow = 0.25f;
        foot.backFollow = 0.75f;
        const Vec3 target =
            ModelIKFootQuadFollowTarget(foot, {1, 2, 3}, displacement, {0, 0, c.frontZ}, {0, 1, c.backZ});
        ModelTestExpectNear(target, Vec3{1, 2, 3} + displacement * c.follow, 1e-6f);
    }
}

TEST_F(ModelIKFootQuadrupedTest, FrontFeetAreCarriedFromTheFrontHitAndHindFeetFollow) {
    // A front point 0.1 ahead: the front ankle's target is the front hit plus
    // its model position less 0.025400052 of the front point, held on the
    // clavicle's sphere (radius 0.8); the hind ankle takes half (the front
    // follow) of that move, also held on its sphere.
    m_frontPoint = {0, -0.1f, 0};
    m_ground.AddPlane(0.0f);
    Enable(0.5f, 0.9f);
    Solve();
    const float frontY = -0.1f + 0.1f * 0.025400052f;
    const float hindY = 1.0f + 0.5f * frontY;
    const float frontZ = -1.0f + std::sqrt(0.64f - frontY * frontY);
    const float hindZ = -1.0f + std::sqrt(0.64f - (hindY - 1.0f) * (hindY - 1.0f));
    ModelTestExpectNear(Position("Ankle_FL"), {0.2f, frontY, frontZ}, 1e-3f);
    ModelTestExpectNear(Position("Ankle_HL"), {0.2f, hindY, hindZ}, 1e-3f);
    ModelTestExpectNear(Position("Clav_FL"), {0.2f, 0, -1}, 1e-3f);
}

TEST_F(ModelIKFootQuadrupedTest, WithoutAFrontHitNoLegIsCarried) {
    // Nothing answers at the front probe only; the feet stand on the ground.
    MathTransformTranslation(&m_root, {3, 0, 0});
    m_ground.AddPlane(0.0f);
    m_ground.AddGap({2.9f, 3.1f, -0.1f, 0.1f});
    Enable();
    Solve();
    ModelTestExpectNear(Position("Ankle_FL"), {3.2f, 0, -kQuadTestRestHeight}, 1e-3f);
    ModelTestExpectNear(Position("Ankle_HR"), {2.8f, 1, -kQuadTestRestHeight}, 1e-3f);
    EXPECT_NEAR(Pitch(), 0.0f, 1e-5f);
}

TEST_F(ModelIKFootQuadrupedTest, ALegTargetSlidesAlongDownOntoTheClavicleSphere) {
    const Vec3 centre = {0, 0, -1};
    const struct {
        Vec3 target;
        float radius;
        Vec3 expected;
    } cases[] = {
        {{0, 0, 0}, 0.8f, {0, 0, -0.2f}},         // the nearer root: up
        {{0, 0, -2.5f}, 0.8f, {0, 0, -1.8f}},     // the nearer root: down
        {{0.6f, 0, 0}, 1.0f, {0.6f, 0, -0.2f}},   // off the axis
        {{2.0f, 0, 0}, 1.0f, {2.0f, 0, 0}},       // no real root: kept
    };
    for (const auto& c : cases)
        ModelTestExpectNear(ModelIKFootQuadOntoSphere(c.target, {0, 0, 1}, centre, c.radius), c.expected, 1e-5f);
}

TEST_F(ModelIKFootQuadrupedTest, TheReachLimitHoldsAFarTargetAtNinetyFivePercentOfTheLeg) {
    m_ground.AddPlane(0.0f);
    Enable();
    Solve();
    const ModelIKFootData& foot = Foot();
    const Vec3 clavicle = Position("Clav_HL");
    const Vec3 ankle = Position("Ankle_HL");
    const struct {
        float below;     // target below the ankle
        float expected;  // its distance from the clavicle
        bool held;
    } cases[] = {{0.05f, 0.85f, false}, {0.5f, 0.95f * foot.legLength[2], true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.below);
        ModelIKFootFrame frame;
        frame.down = {0, 0, 1};
        frame.groundedMask = 0xF;
        frame.ankleHeight[2] = kQuadTestRestHeight;
        frame.target[2] = ankle + Vec3{0, 0, c.below};
        frame.targetOffset[2] = c.below;
        frame.target[0] = ankle + Vec3{0, 0, 5};  // a two-segment leg: never held
        ModelIKFootQuadReachLimit(m_model, foot, &frame);
        EXPECT_NEAR(MathLength(frame.target[2] - clavicle), c.expected, 1e-4f);
        EXPECT_NEAR(frame.targetOffset[2], MathLength(frame.target[2] - ankle), 1e-5f);
        EXPECT_NEAR(frame.groundDistance[2], c.held ? kQuadTestRestHeight + frame.targetOffset[2] : 0.0f, 1e-5f);
        EXPECT_NEAR(frame.target[0].z, ankle.z + 5.0f, 1e-6f);
    }
}

TEST_F(ModelIKFootQuadrupedTest, TheKneePreSolveMatchesTheReferenceWithinReach) {
    // A step 0.05 down under the left hind foot only: its target is 0.05
    // below the ankle; the knee goes down with it, and as much again pushed.
    m_ground.AddPlane(0.0f, {-10.0f, 10.0f, -10.0f, 0.5f});
    m_ground.AddPlane(0.0f, {-10.0f, 0.1f, 0.5f, 10.0f});
    m_ground.AddPlane(0.05f, {0.1f, 10.0f, 0.5f, 10.0f});
    Enable(0.5f, 0.9f, 1.0f);
    // The rest pose's chain, which the level body leaves in place.
    const Vec3 clavicle = {0.2f, 1, -1}, hip = {0.2f, 1, -0.8f}, knee = {0.2f, 0.8f, -0.5f}, ankle = {0.2f, 1, -0.2f};
    Solve();
    const Vec3 target = ankle + Vec3{0, 0, 0.05f};
    const Vec3 kneeTarget = target + (knee - ankle) + Vec3{0, 0, 0.05f};
    const TwoBoneReferenceResult reference = TwoBoneReferenceSolve(clavicle, hip, knee, kneeTarget, 0.1f, 0.9f);
    ModelTestExpectNear(Position("Hip_HL"), reference.joint, 2e-3f);
    ModelTestExpectNear(Position("Ankle_HL"), target, 2e-3f);
    ModelTestExpectNear(Position("Ankle_HR"), Vec3{-0.2f, 1, -0.2f}, 2e-3f);
}

// ---- Footsteps ----

TEST_F(ModelIKFootQuadrupedTest, FootstepsFireForAnyLegSeveralPerFrame) {
    std::vector<QuadTestStep> steps;
    CQuadTestListener listener(&steps);
    m_model->RegisterNotifier(&listener);
    m_ground.AddPlane(0.0f);
    Enable();
    Solve();  // the front feet are within reach of the origin: the hind fire
    listener.frame = 1;
    MathTransformTranslation(&m_root, {0, 1.5f, 0});
    Solve();  // every foot came down away from its last step
    m_model->UnregisterNotifier(&listener);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}};
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].frame, expected[i].first) << i;
        EXPECT_EQ(steps[i].leg, expected[i].second) << i;
    }
}

}  // namespace
