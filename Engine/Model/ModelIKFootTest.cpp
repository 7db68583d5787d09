// Foot IK: the operations, the probes and their reuse, the pelvis drop, the
// planted ankles, the knee limit and the footsteps, on a scripted ground.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKFoot.h"
#include "Engine/Model/ModelIKFootTestUtil.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/LogCatcher.h"
#include "Tests/ScriptedGround.h"
#include "Tests/TwoBoneReference.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace NModel;

namespace {

// A biped standing at the origin, up being -z: the pelvis 1.0 above the
// root, bent legs 0.2 to each side whose ankles rest 0.1 above the ground.
const char* const kFootTestBiped = R"(
skeleton Biped
bone root - 0 0 0
bone Pelvis root 0 0 -1
bone Hip_L Pelvis 0.2 0 0
bone Knee_L Hip_L 0 -0.25 0.45
bone Ankle_L Knee_L 0 0.25 0.45
bone Hip_R Pelvis -0.2 0 0
bone Knee_R Hip_R 0 -0.25 0.45
bone Ankle_R Knee_R 0 0.25 0.45
)";

constexpr float kFootTestRestHeight = 0.1f;

struct FootTestStep {
    uint32_t listener;
    uint32_t leg;
    Vec3 position;
};

class CFootTestListener : public IModelNotify {
public:
    CFootTestListener(uint32_t id, std::vector<FootTestStep>* steps) : m_id(id), m_steps(steps) {}
    void OnModelLoaded(IModel*) override {}
    void OnModelDestroyed(IModel*) override {}
    void OnFootstep(IModel*, uint32_t leg, const Vec3& position, const Vec3&) override {
        m_steps->push_back({m_id, leg, position});
    }
    void OnAnimationMissing(Token64) override {}
    void OnAnimationEvent(IModel*, Token64) override {}

private:
    uint32_t m_id;
    std::vector<FootTestStep>* m_steps;
};

class ModelIKFootTest : public CModelIKFootTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        Load(u"Models/FootBiped.modl", kFootTestBiped);
    }
    // Foot IK on, active, with both ankles.
    void Enable(float reuseDistance = 1.0f, const float* kneeLimits = nullptr) {
        m_model->FootIKEnable(CScriptedGround::ProbeCallback, &m_ground);
        const Token64 ankles[2] = {Token64FromStr("Ankle_L"), Token64FromStr("Ankle_R")};
        m_model->FootIKSetParams(2, ankles, 0.0f, reuseDistance, kneeLimits);
        m_model->FootIKSetActive(true);
    }
};

// ---- Operations ----

TEST_F(ModelIKFootTest, EnableSetsTheDefaultsAndDisableFreesOnlyWhenAsked) {
    EXPECT_FALSE(m_model->IsFootIKOn());
    m_model->FootIKSetActive(true);  // no IK data: nothing
    Enable();
    ASSERT_TRUE(m_model->IsFootIKOn());
    EXPECT_TRUE(Foot().active);
    EXPECT_TRUE(Foot().reset);
    EXPECT_EQ(Foot().deferredAnkleCount, 2u);
    m_model->FootIKSetActive(false);
    EXPECT_FALSE(Foot().active);
    m_model->FootIKDisable();
    EXPECT_FALSE(m_model->IsFootIKOn());
    ASSERT_NE(m_model->m_ikc->ikData, nullptr);  // kept: free-when-aim-is-off unset
    m_model->m_ikc->ikData->freeWhenAimOff = true;
    m_model->FootIKEnable(nullptr, nullptr);  // a null callback disables
    EXPECT_EQ(m_model->m_ikc->ikData, nullptr);
    EXPECT_FALSE(m_model->IsFootIKOn());
}

TEST_F(ModelIKFootTest, KneeAxisTokensSetOnlyTheSixAxes) {
    m_model->FootIKEnable(CScriptedGround::ProbeCallback, &m_ground);
    const struct {
        Token64 token;
        Vec3 axis;
    } cases[] = {
        {0x013AB218, {1, 0, 0}},  {0x013AB219, {0, 0, -1}}, {0x013AB21A, {0, -1, 0}},
        {0x275725B8, {-1, 0, 0}}, {0x275725B9, {0, 0, 1}},  {0x275725BA, {0, 1, 0}},
        // Others and a non-zero high word leave the default.
        {0x013AB21B, {0, 0, 1}},  {0x1013AB218ull, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        Foot().kneeAxis[1] = {0, 0, 1};
        const Token64 tokens[2] = {0x275725B8, c.token};
        EXPECT_EQ(m_model->FootIKSetKneeAxii(2, tokens), 2u);
        ModelTestExpectNear(Foot().kneeAxis[0], {-1, 0, 0}, 0.0f);
        ModelTestExpectNear(Foot().kneeAxis[1], c.axis, 0.0f);
    }
    const Token64 five[5] = {0x013AB218, 0x013AB218, 0x013AB218, 0x013AB218, 0x013AB218};
    EXPECT_EQ(m_model->FootIKSetKneeAxii(5, five), 4u);
    for (const Vec3& axis : Foot().kneeAxis)
        ModelTestExpectNear(axis, {1, 0, 0}, 0.0f);
}

// More than four ankles: four are kept, the rest logged once.
TEST_F(ModelIKFootTest, AtMostFourAnklesAreKept) {
    Enable();
    const Token64 six[6] = {1, 2, 3, 4, 5, 6};
    for (const bool params : {true, false}) {
        CLogCatcher log;
        if (params)
            m_model->FootIKSetParams(6, six, 0.0f, 1.0f, nullptr);
        else
            EXPECT_EQ(m_model->FootIKSetAnkleTokens(5, six), 5u);
        EXPECT_EQ(Foot().deferredAnkleCount, MAX_FEET);
        EXPECT_EQ(Foot().deferredAnkles[3], 4u);
        const std::u16string line = params ? u"Foot IK keeps 4 of 6 ankles" : u"Foot IK keeps 4 of 5 ankles";
        const auto errors = log.Texts(LOG_SEVERITY_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(line), std::u16string::npos);
    }
}

TEST_F(ModelIKFootTest, ANullWorldCallbackClearsTheGroundProbe) {
    Enable();
    m_model->IKSetWorldCallback(nullptr, nullptr);
    EXPECT_EQ(Foot().callback, nullptr);
    EXPECT_EQ(Foot().callbackData, nullptr);
    Solve();
    EXPECT_TRUE(m_ground.Probes().empty());
}

// ---- The solve ----

TEST_F(ModelIKFootTest, NothingIsSolvedWithoutANewPoseOrWhileInactiveOrSuspended) {
    m_ground.AddPlane(0.0f);
    Enable();
    m_model->FootIKSuspend(true);
    Solve();
    EXPECT_TRUE(m_ground.Probes().empty());
    m_model->FootIKSuspend(false);
    m_model->FootIKSetActive(false);
    Solve();
    EXPECT_TRUE(m_ground.Probes().empty());
    m_model->FootIKSetActive(true);
    Solve();
    EXPECT_EQ(m_ground.Probes().size(), 2u);
    EXPECT_EQ(m_ground.Probes()[0].flag, 1);
    EXPECT_FALSE(Foot().reset);
    // The next frame samples no pose: smoothing restarts.
    Matrix root;
    ModelMatrixToGranny(&root, m_root);
    ModelIkUpdate(m_model, root, 0.1f);
    EXPECT_TRUE(Foot().reset);
}

TEST_F(ModelIKFootTest, BothFeetInTheAirMoveNothing) {
    m_ground.AddGap({});
    Enable();
    Solve();
    EXPECT_EQ(m_ground.Probes().size(), 2u);
    EXPECT_EQ(m_ground.Hits(), 0);
    ModelTestExpectNear(Position("Pelvis"), {0, 0, -1}, 1e-6f);
    ModelTestExpectNear(Position("Ankle_L"), {0.2f, 0, -kFootTestRestHeight}, 1e-6f);
    ModelTestExpectNear(Position("Ankle_R"), {-0.2f, 0, -kFootTestRestHeight}, 1e-6f);
}

// Lower ground under the right foot lowers the pelvis onto it and both
// ankles stand their rest height above their own ground.
TEST_F(ModelIKFootTest, AStepDownUnderOneFootLowersThePelvisAndPlantsBothAnkles) {
    const float step = 0.2f;
    m_ground.AddPlane(0.0f, {0.0f});
    m_ground.AddPlane(step, {-10.0f, 0.0f});
    Enable();
    Solve();
    EXPECT_EQ(m_ground.Hits(), 2);
    ModelTestExpectNear(Position("Pelvis"), {0, 0, -1 + step}, 1e-5f);
    ModelTestExpectNear(Position("Ankle_L"), {0.2f, 0, -kFootTestRestHeight}, 1e-4f);
    ModelTestExpectNear(Position("Ankle_R"), {-0.2f, 0, step - kFootTestRestHeight}, 1e-4f);
    EXPECT_FLOAT_EQ(Foot().lastPelvisDrop, step);
}

// A raised step under the left foot lifts its ankle no higher than the
// knee-limit point between the hip's height and the ankle; the bent leg
// matches the law-of-cosines solution for that target.
TEST_F(ModelIKFootTest, TheKneeLimitHoldsARaisedFoot) {
    const struct {
        float kneeLimit, ankleZ;
    } cases[] = {{0.5f, -0.55f}, {0.25f, -0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kneeLimit);
        m_ground = {};
        m_ground.AddPlane(-0.5f, {0.0f});
        m_ground.AddPlane(0.0f, {-10.0f, 0.0f});
        const float limits[2] = {c.kneeLimit, c.kneeLimit};
        Enable(1.0f, limits);
        Foot().reset = true;
        Foot().lastGroundedMask = 0;
        Solve();
        ModelTestExpectNear(Position("Pelvis"), {0, 0, -1}, 1e-5f);
        EXPECT_NEAR(Position("Ankle_L").z, c.ankleZ, 1e-4f);
        EXPECT_NEAR(Position("Ankle_R").z, -kFootTestRestHeight, 1e-4f);
        const TwoBoneReferenceResult expected =
            TwoBoneReferenceSolve({0.2f, 0, -1}, {0.2f, -0.25f, -0.55f}, {0.2f, 0, -kFootTestRestHeight},
                                  {0.2f, 0, c.ankleZ}, 0.1f, 0.9f);
        ModelTestExpectNear(Position("Knee_L"), expected.joint, 1e-4f);
        ModelTestExpectNear(Position("Ankle_L"), expected.end, 1e-4f);
    }
}

// A foot that moved less than the reuse distance keeps last frame's probe,
// even over changed ground.
TEST_F(ModelIKFootTest, AFootThatMovedLessThanTheReuseDistanceKeepsItsProbe) {
    const struct {
        float reuseDistance;
        size_t probes;
    } cases[] = {{1.0f, 0}, {0.4f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reuseDistance);
        m_ground = {};
        m_ground.AddPlane(0.0f);
        MathTransformIdentity(&m_root);
        Enable(c.reuseDistance);
        Foot().lastGroundedMask = 0;
        Solve();
        ASSERT_EQ(m_ground.Hits(), 2);
        m_ground.ClearProbes();
        m_ground.AddPlane(-0.3f);
        m_root.m[0][3] = 0.5f;
        Foot().reset = true;  // the probes' answer, unsmoothed
        Solve();
        EXPECT_EQ(m_ground.Probes().size(), c.probes);
        EXPECT_NEAR(Position("Ankle_L").z, c.probes ? -0.3f - kFootTestRestHeight : -kFootTestRestHeight,
                    1e-3f);
    }
}

// Biped footsteps alternate, leg 0 first, one per solve; every listener
// hears each, the last registered first.
TEST_F(ModelIKFootTest, BipedFootstepsAlternateAndReachEveryListenerLastFirst) {
    std::vector<FootTestStep> steps;
    CFootTestListener first(1, &steps), second(2, &steps);
    m_model->RegisterNotifier(&first);
    m_model->RegisterNotifier(&second);
    m_ground.AddPlane(0.0f);
    Enable(0.0f);
    std::vector<std::vector<uint32_t>> legs;
    for (float x : {5.0f, 6.0f, 7.0f, 8.0f}) {
        steps.clear();
        m_root.m[0][3] = x;
        Solve();
        std::vector<uint32_t> frame;
        for (const FootTestStep& s : steps)
            frame.push_back(s.leg * 10 + s.listener);
        legs.push_back(frame);
    }
    const std::vector<std::vector<uint32_t>> expected = {{2, 1}, {12, 11}, {2, 1}, {12, 11}};
    EXPECT_EQ(legs, expected);
    ModelTestExpectNear(steps[0].position, {8.0f - 0.2f, 0, 0}, 1e-4f);
    m_model->UnregisterNotifier(&second);
    m_model->UnregisterNotifier(&first);
}

}  // namespace

namespace {

// The feet turn with the slope under them, at most 35 degrees.
TEST_F(ModelIKFootTest, FeetTiltToTheSlopeUpToTheLimit) {
    const struct {
        float slope, tilt;  // radians
    } cases[] = {{0.0f, 0.0f}, {0.35f, 0.35f}, {-0.35f, -0.35f}, {0.9f, 0.61086524f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slope);
        m_ground = {};
        m_ground.AddSlope({0, 0, 0}, {0, 1, 0}, c.slope);
        Enable();
        Foot().reset = true;
        Foot().lastGroundedMask = 0;
        Solve();
        ASSERT_EQ(m_ground.Hits(), 2);
        for (const char* ankle : {"Ankle_L", "Ankle_R"}) {
            Transform world;
            ASSERT_TRUE(m_model->GetWorldBoneMatrix(uint32_t(m_model->GetBoneIndex(Token64FromStr(ankle))), &world));
            const Vec3 x{world.m[0][0], world.m[1][0], world.m[2][0]};
            ModelTestExpectNear(x, {std::cos(c.tilt), 0, -std::sin(c.tilt)}, 1e-4f);
        }
    }
}

// The four-legged set-up is stored whole, or not at all without four
// clavicles; the two-legged set-up clears it.
TEST_F(ModelIKFootTest, TheFourLeggedSetUpNeedsFourClavicles) {
    Enable();
    const int32_t legs[4] = {2, 3, 7, -1};  // out of range: ignored
    const char* const clavicles[4] = {"C0", "C1", "C2", "C3"};
    m_model->FootIKSetQuadruped(0.3f, 4, legs, {0, -1, 0}, {0, 1, 0}, "Spine", "Pelvis", 3, clavicles, 0.0f, 0.4f,
                                0.8f);
    EXPECT_FALSE(Foot().quadruped);
    m_model->FootIKSetQuadruped(0.3f, 4, legs, {0, -1, 0}, {0, 1, 0}, "Spine", "Pelvis", 4, clavicles, 0.0f, 0.4f,
                                0.8f);
    ASSERT_TRUE(Foot().quadruped);
    const bool expectedLegs[4] = {false, false, true, true};
    EXPECT_TRUE(std::equal(std::begin(expectedLegs), std::end(expectedLegs), std::begin(Foot().quadrupedLeg)));
    EXPECT_EQ(Foot().clavicleTokens[3], Token64FromStr("C3"));
    EXPECT_EQ(Foot().bodyBoneATokens, Token64FromStr("Spine"));
    EXPECT_FLOAT_EQ(Foot().kneePush, 0.3f);
    EXPECT_FLOAT_EQ(Foot().backFollow, 0.8f);
    const Token64 ankles[2] = {Token64FromStr("Ankle_L"), Token64FromStr("Ankle_R")};
    m_model->FootIKSetParams(2, ankles, 0.0f, 1.0f, nullptr);
    EXPECT_FALSE(Foot().quadruped);
    EXPECT_FALSE(Foot().quadrupedLeg[2]);
}

}  // namespace
