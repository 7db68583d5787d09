// Aim and eye IK: the chain's weights and joints, the target operations,
// the enable and fades, the curves and the clamp, the registry, and the
// solves on a loaded biped (a head chain turning, the eyes within their
// ellipse).

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKAim.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include "Kits/Anim/Anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr float kAimTestDeg = MATH_PI / 180.0f;

Token64 AimTestToken(const char* name) { return Token64FromStr(name); }

const ModelIKAimData& AimTestData(const CModel* model) { return model->m_ikc->ikData->aim; }

std::vector<float> AimTestWeights(const CModel* model) {
    std::vector<float> weights;
    for (const ModelIKAimJoint& joint : AimTestData(model).aimJoints)
        weights.push_back(joint.weight);
    return weights;
}

// Joints named J0, J1, ... with the given weights, limits 1 and rates 0.5.
void AimTestSetJoints(CModel* model, const std::vector<float>& weights, bool normalize) {
    std::vector<Token64> tokens;
    for (size_t i = 0; i < weights.size(); ++i)
        tokens.push_back(AimTestToken(("J" + std::to_string(i)).c_str()));
    const std::vector<float> limits(weights.size(), 1.0f), rates(weights.size(), 0.5f);
    model->AimIKSetJoints(0, 0, uint32_t(weights.size()), tokens.data(), weights.data(), limits.data(), rates.data(),
                          normalize);
}

Vec3 ModelIKAimTestColumn(const Transform& m) { return {m.m[0][3], m.m[1][3], m.m[2][3]}; }

float AimTestAngle(const Vec3& a, const Vec3& b) {
    return MathAcosClamped(MathDot(MathNormalizeCopy(a, 0.0f), MathNormalizeCopy(b, 0.0f)));
}

// ---- Without model files ----

class ModelIKAimTest : public ::testing::Test {
protected:
    void SetUp() override { m_model = ModelTestNewEmpty(); }
    void TearDown() override {
        m_model->Release();
        ModelIKClearAimConfigs();
    }
    CModel* m_model = nullptr;
};

// Each joint takes its weight of what the joints before it left; the
// weights given are normalised first when asked; a negative weight is
// excluded from both.
TEST_F(ModelIKAimTest, JointWeightsSplitTheRemainingTurn) {
    const struct {
        std::vector<float> given;
        bool normalize;
        std::vector<float> effective;
    } cases[] = {
        {{0.5f, 0.5f}, true, {0.5f, 1.0f}},
        {{0.5f, 0.25f, 0.25f}, true, {0.5f, 0.5f, 1.0f}},
        {{2.0f, 1.0f, 1.0f}, true, {0.5f, 0.5f, 1.0f}},
        {{0.25f, 0.25f}, false, {0.25f, 0.25f / 0.75f}},
        {{-0.3f, 0.5f, 0.5f}, true, {0.3f, 0.5f, 1.0f}},
        {{0.5f, -0.2f, 0.5f}, true, {0.5f, 0.4f, 1.0f}},
        {{1.0f, 0.5f}, false, {1.0f, 0.5f}},  // nothing left: the rest is kept as given
    };
    m_model->AimIKEnable(true, 0.0f, false);
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::PrintToString(item.given));
        m_model->AimIKSetJoints(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
        m_model->m_ikc->ikData->aim.aimJoints.SetCount(0);
        AimTestSetJoints(m_model, item.given, item.normalize);
        const std::vector<float> got = AimTestWeights(m_model);
        ASSERT_EQ(got.size(), item.effective.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], item.effective[i], 1e-6f) << i;
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(AimTestData(m_model).aimJoints[unsigned(i)].excluded, item.given[i] < 0.0f) << i;
    }
}

// The joint's values from the arguments: the time constant from the rate
// (infinite at 1, the rate held to 0.5..1), the limit below pi.
TEST_F(ModelIKAimTest, JointsTakeTheirTimeConstantAndLimit) {
    const struct {
        float rate, timeConstant;
    } rates[] = {{1.0f, std::numeric_limits<float>::infinity()},
                 {0.5f, 0.033333335f / (std::log(0.5f) / std::log(0.1f))},
                 {0.2f, 0.033333335f / (std::log(0.5f) / std::log(0.1f))},
                 {0.9f, 0.033333335f / (std::log(0.9f) / std::log(0.1f))},
                 {2.0f, std::numeric_limits<float>::infinity()}};
    for (const auto& item : rates)
        EXPECT_FLOAT_EQ(ModelIKAimTimeConstant(item.rate), item.timeConstant) << item.rate;
    // A rate of 1 keeps the smoothed rotation: nothing of it is blended away.
    EXPECT_EQ(1.0f - ModelIKRetention(0.1f, ModelIKAimTimeConstant(1.0f)), 0.0f);

    m_model->AimIKEnable(true, 0.0f, false);
    const Token64 tokens[] = {AimTestToken("Spine"), AimTestToken("Head")};
    const float weights[] = {0.5f, 0.5f}, limits[] = {-0.75f, 10.0f}, jointRates[] = {0.5f, 1.0f};
    m_model->AimIKSetTargetSpeed(4.0f);
    m_model->AimIKSetJoints(AimTestToken("EyeL"), AimTestToken("Nose"), 2, tokens, weights, limits, jointRates, true);
    const ModelIKAimData& aim = AimTestData(m_model);
    ASSERT_EQ(aim.aimJoints.Count(), 2u);
    EXPECT_EQ(aim.aimJoints[0].boneToken, tokens[0]);
    EXPECT_EQ(aim.aimJoints[0].limit, 0.75f);
    EXPECT_EQ(aim.aimJoints[1].limit, AIM_LIMIT_MAX);
    EXPECT_EQ(aim.aimJoints[1].timeConstant, std::numeric_limits<float>::infinity());
    EXPECT_EQ(aim.aimJoints[0].bone, -1);
    EXPECT_EQ(aim.aimJoints[0].smoothed, MATH_QUAT_IDENTITY);
    EXPECT_EQ(aim.eyeBoneToken, AimTestToken("EyeL"));
    EXPECT_EQ(aim.directionBoneToken, AimTestToken("Nose"));
    EXPECT_TRUE(aim.bonesDirty);
    EXPECT_EQ(aim.targetSpeed, 0.0f);
}

// A new chain puts the old joints behind it with zero weight and a linger;
// a bone in both keeps its smoothed rotation in the new joint.
TEST_F(ModelIKAimTest, ReplacedJointsLingerAndSharedBonesKeepTheirRotation) {
    m_model->AimIKEnable(true, 0.0f, false);
    const Token64 first[] = {AimTestToken("Spine"), AimTestToken("Head")};
    const Token64 second[] = {AimTestToken("Head"), AimTestToken("Neck")};
    const float weights[] = {0.5f, 0.5f}, limits[] = {1.0f, 1.0f}, rates[] = {0.5f, 0.5f};
    m_model->AimIKSetJoints(0, 0, 2, first, weights, limits, rates, false);
    const Quat turned = MathQuatFromAxisAngle({0, 0, 1}, 0.3f);
    m_model->m_ikc->ikData->aim.aimJoints[1].smoothed = turned;
    m_model->AimIKSetJoints(0, 0, 2, second, weights, limits, rates, false);
    const ModelIKAimData& aim = AimTestData(m_model);
    ASSERT_EQ(aim.aimJoints.Count(), 3u);
    EXPECT_EQ(aim.aimJoints[0].boneToken, second[0]);
    EXPECT_EQ(aim.aimJoints[0].smoothed, turned);
    EXPECT_EQ(aim.aimJoints[0].linger, 0.0f);
    EXPECT_EQ(aim.aimJoints[1].boneToken, second[1]);
    EXPECT_EQ(aim.aimJoints[1].smoothed, MATH_QUAT_IDENTITY);
    EXPECT_EQ(aim.aimJoints[2].boneToken, first[0]);
    EXPECT_EQ(aim.aimJoints[2].weight, 0.0f);
    EXPECT_EQ(aim.aimJoints[2].linger, AIM_LINGER_SECONDS);
    EXPECT_TRUE(aim.aimJoints[2].excluded);
}

// Parameters are limited to just below pi (the second pitch is only made
// positive) and read back as stored.
TEST_F(ModelIKAimTest, TheParametersAreLimitedAndReadBack) {
    m_model->AimIKEnable(true, 0.0f, false);
    float yaw = 0, pitchA = 0, pitchB = 0, minForward = 0;
    m_model->AimIKGetParams2(&yaw, &pitchA, &pitchB, &minForward);
    EXPECT_EQ(yaw, -1.0f) << "off when made";
    EXPECT_EQ(pitchA, -1.0f);
    m_model->AimIKSetParams2(-4.0f, 0.5f, -6.0f, 0.3f);
    m_model->AimIKGetParams2(&yaw, &pitchA, &pitchB, &minForward);
    EXPECT_EQ(yaw, AIM_LIMIT_MAX);
    EXPECT_EQ(pitchA, 0.5f);
    EXPECT_EQ(pitchB, 6.0f);
    EXPECT_EQ(minForward, 0.3f);
}

// The target follows the point given, or the origin plus the kept offset;
// turning the keeping on takes the offset of the last request.
TEST_F(ModelIKAimTest, TheTargetKeepsItsOffsetFromTheOrigin) {
    m_model->AimIKEnable(true, 0.0f, false);
    m_model->AimIKSetTarget({1, 0, 0}, {1, 2, 0});
    const ModelIKData* ik = m_model->m_ikc->ikData;
    EXPECT_TRUE(ik->flags & IK_FLAG_TARGET_SET);
    EXPECT_EQ(ik->aim.target, (Vec3{1, 2, 0}));
    m_model->AimIKKeepTargetOffset(true);
    m_model->AimIKSetTarget({5, 0, 0}, {9, 9, 9});
    EXPECT_EQ(ik->aim.target, (Vec3{5, 2, 0}));
    EXPECT_EQ(ik->aim.lastRequestedTarget, (Vec3{9, 9, 9}));
    m_model->AimIKKeepTargetOffset(false);
    EXPECT_FALSE(ik->flags & IK_FLAG_KEEP_OFFSET);
    m_model->AimIKKeepTargetOffset(true);
    EXPECT_TRUE(ik->flags & IK_FLAG_KEEP_OFFSET);
    EXPECT_EQ(ik->aim.target, (Vec3{9, 9, 9}));
    EXPECT_EQ(ik->aim.targetOffset, (Vec3{4, 9, 9}));
    m_model->AimIKSetTargetPoint({3, 3, 3});
    EXPECT_EQ(ik->aim.target, (Vec3{7, 12, 12}));
    EXPECT_EQ(ik->aim.targetOrigin, (Vec3{3, 3, 3}));
}

// Enabling makes the IK data and fades in; a timed disable fades out (off
// for IsAimIKOn at once); a disable at once frees the data only when the
// enable asked for it.
TEST_F(ModelIKAimTest, TheEnableFadesAndFreesTheDataWhenAsked) {
    for (const bool freeWhenOff : {true, false}) {
        SCOPED_TRACE(freeWhenOff);
        m_model->AimIKEnable(false, 0.0f, true);  // nothing to switch off
        EXPECT_EQ(m_model->m_ikc, nullptr);
        m_model->AimIKEnable(true, 0.5f, freeWhenOff);
        ASSERT_NE(m_model->m_ikc->ikData, nullptr);
        EXPECT_EQ(m_model->IsAimIKOn(), 1);
        EXPECT_EQ(AimTestData(m_model).fadeInTotal, 0.5f);
        m_model->AimIKEnable(false, 0.3f, true);
        EXPECT_EQ(m_model->IsAimIKOn(), 0);
        EXPECT_TRUE(m_model->m_ikc->ikData->flags & IK_FLAG_AIM);
        EXPECT_EQ(AimTestData(m_model).fadeOutRemaining, 0.3f);
        m_model->AimIKEnable(false, 0.0f, true);
        EXPECT_EQ(m_model->m_ikc->ikData == nullptr, freeWhenOff);
        EXPECT_FALSE(m_model->IsAimIKOn());
        ModelIKDataFree(m_model);
        delete m_model->m_ikc;
        m_model->m_ikc = nullptr;
    }
}

// Another kind still on keeps the data; the eyes need the data first.
TEST_F(ModelIKAimTest, TheEyesNeedTheDataAndKeepIt) {
    CLogCatcher log;
    m_model->AimIKEnableEyes(true);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"AimIK must be enabled prior to AimIKEnableEyes"));
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_FALSE(m_model->AimIKIsEyesOn());
    m_model->AimIKEnable(true, 0.0f, true);
    m_model->AimIKEnableEyes(true);
    m_model->AimIKSetEyesWeight(0.25f);
    EXPECT_TRUE(m_model->AimIKIsEyesOn());
    EXPECT_EQ(m_model->m_ikc->ikData->eyeWeight, 0.25f);
    m_model->AimIKEnable(false, 0.0f, true);
    ASSERT_NE(m_model->m_ikc->ikData, nullptr) << "the eyes are still on";
    m_model->AimIKEnableEyes(false);
    EXPECT_FALSE(m_model->AimIKIsEyesOn());
}

// A registered configuration applies its chain, clamps, speed and offset
// keeping, switches the aim on, and is not applied twice.
TEST_F(ModelIKAimTest, AConfigurationAppliesItsValues) {
    const Token64 tokens[] = {AimTestToken("Spine"), AimTestToken("Head")};
    const float limits[] = {0.5f, 1.0f}, weights[] = {1.0f, 1.0f}, rates[] = {0.5f, 0.9f};
    ModelIKRegisterAimConfig(2, tokens, AimTestToken("Look"), AimTestToken("EyeL"), AimTestToken("Nose"), 1.5f, 0.5f,
                             2.0f, 3.0f, limits, weights, rates,
                             AIM_CONFIG_AIM_ON | AIM_CONFIG_NORMALIZE | AIM_CONFIG_KEEP_OFFSET);
    ModelIKApplyAimConfig(m_model, AimTestToken("Look"));
    EXPECT_EQ(m_model->m_ikc, nullptr) << "needs IK data";
    m_model->AimIKEnable(true, 0.0f, false);
    m_model->AimIKEnable(false, 0.0f, false);
    ModelIKApplyAimConfig(m_model, AimTestToken("Unknown"));
    EXPECT_EQ(m_model->AimIKGetConfig(), 0u);
    ModelIKApplyAimConfig(m_model, AimTestToken("Look"));
    EXPECT_EQ(m_model->AimIKGetConfig(), AimTestToken("Look"));
    EXPECT_EQ(m_model->IsAimIKOn(), 1);
    EXPECT_EQ(AimTestData(m_model).fadeInTotal, 0.25f);
    EXPECT_TRUE(m_model->m_ikc->ikData->freeWhenAimOff);
    const ModelIKAimData& aim = AimTestData(m_model);
    EXPECT_EQ(AimTestWeights(m_model), (std::vector<float>{0.5f, 1.0f}));
    EXPECT_EQ(aim.aimJoints[0].limit, 0.5f);
    EXPECT_EQ(aim.eyeBoneToken, AimTestToken("EyeL"));
    float yaw = 0, pitchA = 0, pitchB = 0, minForward = 0;
    m_model->AimIKGetParams2(&yaw, &pitchA, &pitchB, &minForward);
    EXPECT_EQ(yaw, 1.5f);
    EXPECT_EQ(pitchA, 0.5f);
    EXPECT_EQ(pitchB, 0.5f);
    EXPECT_EQ(minForward, -2.0f);
    EXPECT_EQ(aim.targetSpeed, 3.0f);
    EXPECT_TRUE(m_model->m_ikc->ikData->flags & IK_FLAG_KEEP_OFFSET);
    // Applied already: a changed chain stays.
    m_model->AimIKSetTargetSpeed(7.0f);
    ModelIKApplyAimConfig(m_model, AimTestToken("Look"));
    EXPECT_EQ(aim.targetSpeed, 7.0f);
}

// A configuration without the aim bit fades a running aim out; registering
// a key again replaces the record.
TEST_F(ModelIKAimTest, AConfigurationWithoutAimFadesItOut) {
    const Token64 tokens[] = {AimTestToken("Head")};
    const float one[] = {1.0f};
    ModelIKRegisterAimConfig(1, tokens, AimTestToken("Rest"), 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, one, one, one,
                             AIM_CONFIG_AIM_ON);
    ModelIKRegisterAimConfig(1, tokens, AimTestToken("Rest"), 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, one, one, one, 0);
    ASSERT_NE(ModelIKFindAimConfig(AimTestToken("Rest")), nullptr);
    EXPECT_EQ(ModelIKFindAimConfig(AimTestToken("Rest"))->flags, 0u);
    m_model->AimIKEnable(true, 0.0f, false);
    ModelIKApplyAimConfig(m_model, AimTestToken("Rest"));
    EXPECT_EQ(m_model->IsAimIKOn(), 0);
    EXPECT_EQ(AimTestData(m_model).fadeOutRemaining, 0.25f);
    EXPECT_FALSE(AimTestData(m_model).aimJoints[0].excluded);
    ModelIKClearAimConfigs();
    EXPECT_EQ(ModelIKFindAimConfig(AimTestToken("Rest")), nullptr);
}

// A requested configuration is applied when none is applied or the last
// request was applied; otherwise only the request is recorded, so of two
// requests before an application only the second is kept.
TEST_F(ModelIKAimTest, SetConfigRecordsTheLastRequest) {
    const Token64 tokens[] = {AimTestToken("Head")};
    const float one[] = {1.0f};
    for (const char* key : {"First", "Second", "Third"})
        ModelIKRegisterAimConfig(1, tokens, AimTestToken(key), 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, one, one, one,
                                 AIM_CONFIG_AIM_ON);
    m_model->AimIKEnable(true, 0.0f, false);
    m_model->AimIKSetConfig(AimTestToken("First"));
    EXPECT_EQ(m_model->AimIKGetConfig(), AimTestToken("First"));
    // Applied from elsewhere: the request no longer matches the applied one.
    ModelIKApplyAimConfig(m_model, AimTestToken("Third"));
    m_model->AimIKSetConfig(AimTestToken("Unknown"));
    m_model->AimIKSetConfig(AimTestToken("Second"));
    EXPECT_EQ(m_model->AimIKGetConfig(), AimTestToken("Third"));
    EXPECT_EQ(AimTestData(m_model).requestedConfig, AimTestToken("Second"));
}

// The operations that assert on a missing component do nothing after it.
TEST_F(ModelIKAimTest, WithoutIKDataTheOperationsDoNothing) {
    CAssertCatcher asserts;
    m_model->AimIKSetTarget({1, 0, 0}, {1, 2, 0});
    m_model->AimIKSetConfig(AimTestToken("Look"));
    m_model->AimIKSetSourceBones(1, 2);
    m_model->AimIKSetJoints(0, 0, 0, nullptr, nullptr, nullptr, nullptr, false);
    m_model->AimIKSetParams2(1, 1, 1, 1);
    m_model->AimIKSetJointSpeed(0, 1.0f);
    m_model->AimIKSetFrustum(0, nullptr);
    float values[4] = {9, 9, 9, 9};
    m_model->AimIKGetParams2(&values[0], &values[1], &values[2], &values[3]);
    EXPECT_TRUE(asserts.Saw("m_ikc"));
    EXPECT_TRUE(asserts.Saw("IK must be enabled before calling AimIKSetFrustum"));
    EXPECT_TRUE(asserts.Saw("IK must be enabled before calling AimIKGetParams2"));
    EXPECT_EQ(m_model->m_ikc, nullptr);
    EXPECT_EQ(m_model->AimIKGetConfig(), 0u);
    EXPECT_EQ(m_model->AimIKGetEyeHeight(), 0.0f);
    EXPECT_EQ(values[0], -1.0f);
}

// A joint speed or frustum past the chain is refused, not written past it.
TEST_F(ModelIKAimTest, IndicesPastTheChainAreRefused) {
    m_model->AimIKEnable(true, 0.0f, false);
    AimTestSetJoints(m_model, {0.5f, 0.5f}, false);
    CAssertCatcher asserts;
    m_model->AimIKSetJointSpeed(2, 1.0f);
    const int types[] = {AIM_CURVE_HEAD_LOOK, AIM_CURVE_SPINE_LOOK, AIM_CURVE_HEAD_LOOK};
    m_model->AimIKSetFrustum(3, types);
    EXPECT_TRUE(asserts.Saw("jointCount == modelIKData->aimJoints.Count()"));
    const ModelIKAimData& aim = AimTestData(m_model);
    ASSERT_EQ(aim.aimJoints.Count(), 2u);
    EXPECT_EQ(aim.aimJoints[0].curveType, AIM_CURVE_HEAD_LOOK);
    EXPECT_EQ(aim.aimJoints[1].curveType, AIM_CURVE_SPINE_LOOK);
    m_model->AimIKSetJointSpeed(1, 2.0f);
    EXPECT_EQ(aim.aimJoints[1].angularSpeed, 2.0f);
    EXPECT_EQ(aim.aimJoints[0].angularSpeed, 0.0f);
}

// ---- The curves and the clamp ----

TEST(ModelIKAimCurveTest, TheCurvesFollowTheirPolynomials) {
    const auto head = [](double x) {
        const double a = std::clamp(x, 0.0, 0.62831855);
        return 3 * x *
               (-124.4 * std::pow(a, 6) + 189.3 * std::pow(a, 5) - 102.8 * std::pow(a, 4) + 25.49 * std::pow(a, 3) -
                2.466 * a * a + 0.1594 * a - 0.0007295);
    };
    const auto spine = [](double x) {
        const double a = std::clamp(x * 57.29578, 6.0, 70.0);
        return 3 * x *
               (3.76e-11 * std::pow(a, 6) - 9.135e-9 * std::pow(a, 5) + 7.841e-7 * std::pow(a, 4) -
                2.95e-5 * std::pow(a, 3) + 0.000563 * a * a - 0.004278 * a + 0.01057);
    };
    const ModelIKAimClampCurve clamp(0.4f);
    for (const float x : {-1.0f, -0.2f, 0.0f, 0.05f, 0.3f, 0.6f, 1.0f, 2.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(ModelIKHeadLookCurve::s_instance.Evaluate(x), head(x), 1e-4 * std::max(1.0, std::fabs(head(x))));
        EXPECT_NEAR(ModelIKSpineLookCurve::s_instance.Evaluate(x), spine(x), 1e-5);
        EXPECT_EQ(clamp.Evaluate(x), std::clamp(x, -0.4f, 0.4f));
    }
}

// Forward -y, up -z, side -x (the model's frame): within the limits the
// direction stays; past the yaw it stops at it, the pitch is held, and a
// target straight behind gives the forward.
TEST(ModelIKAimCurveTest, TheClampHoldsYawAndPitchAndSwingsBackFromBehind) {
    const Vec3 forward{0, -1, 0}, up{0, 0, -1}, side{-1, 0, 0};
    const auto dir = [](float yaw, float pitchUp) {
        return Vec3{-std::sin(yaw) * std::cos(pitchUp), -std::cos(yaw) * std::cos(pitchUp), -std::sin(pitchUp)};
    };
    const float yawLimit = 1.0f, pitchA = 0.3f, pitchB = 0.5f;
    // Past the yaw limit the kept yaw and pitch shrink toward the back.
    const float g130 = (MATH_PI - 1.3f) / (MATH_PI - yawLimit);
    const float g150 = (MATH_PI - 150 * kAimTestDeg) / (MATH_PI - yawLimit);
    const struct {
        const char* what;
        Vec3 direction, expected;
    } cases[] = {
        {"inside", dir(0.4f, 0.2f), dir(0.4f, 0.2f)},
        {"past the yaw", dir(1.3f, 0.0f), dir(yawLimit * g130, 0.0f)},
        {"past the yaw, other side", dir(-1.3f, 0.0f), dir(-yawLimit * g130, 0.0f)},
        {"up past pitch A", dir(0.0f, 0.6f), dir(0.0f, 0.3f)},
        {"down past pitch B", dir(0.0f, -0.8f), dir(0.0f, -0.5f)},
        {"far behind: swung and levelled", dir(150 * kAimTestDeg, 0.2f), dir(yawLimit * g150, 0.2f * g150)},
        {"straight behind", Vec3{0, 1, 0}, forward},
        {"straight behind and up", dir(MATH_PI, 0.25f), forward},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        const Vec3 got = ModelIKAimClampDirection(item.direction, forward, up, side, yawLimit, pitchA, pitchB);
        EXPECT_NEAR(MathLength(got - item.expected), 0.0f, 1e-4f)
            << got.x << " " << got.y << " " << got.z;
    }
}

// ---- A loaded biped ----

// Standing on the origin, up -z, facing -y: spine, neck and head on one
// vertical line, the eyes in front of the head.
const char* const kAimTestBiped = R"(
skeleton Biped
bone root - 0 0 0
bone Pelvis root 0 0 -1
bone Spine Pelvis 0 0 -0.3
bone Neck Spine 0 0 -0.4
bone Head Neck 0 0 -0.2
bone EyeL Head 0.05 -0.1 -0.1
bone EyeR Head -0.05 -0.1 -0.1
bone Thigh_L Pelvis 0.1 0 0
bone Shin_L Thigh_L 0 0 0.5
mesh Body skinned material 0
bind Pelvis Spine Head
vertex 0 0 -1     0 -1 0  0 0  0 1
vertex 0 0 -1.3   0 -1 0  1 0  1 1
vertex 0 0 -1.9   0 -1 0  1 1  2 1
tri 0 1 2
)";

class ModelIKAimFileTest : public CModelTest {
protected:
    void SetUp() override {
        CModelTest::SetUp();
        m_model = Finalized(Put(u"Models/AimBiped.modl", kAimTestBiped));
        for (uint32_t i = 0; i < m_model->GetBoneCount(); ++i) {
            Quat* orientation = nullptr;
            Vec3* position = nullptr;
            ASSERT_TRUE(m_model->GetBoneLocalTransform(i, &orientation, &position));
            m_rest.push_back(*orientation);
        }
    }
    void TearDown() override {
        m_model->m_animateLink.Unlink();
        m_model->Release();
        ModelIKClearAimConfigs();
        CModel::s_preIKReported = false;
        CModel::s_ikPoseReported = false;
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    uint32_t Bone(const char* name) const { return uint32_t(m_model->GetBoneIndex(AimTestToken(name))); }
    // One frame: the rest pose as a sampled pose would give it, then the
    // IK step.
    void Frame(float dt) {
        for (uint32_t i = 0; i < m_rest.size(); ++i) {
            Quat* orientation = nullptr;
            Vec3* position = nullptr;
            m_model->GetBoneLocalTransform(i, &orientation, &position);
            *orientation = m_rest[i];
        }
        m_model->BuildWorldPose(m_model->m_transform);
        Matrix root;
        ModelMatrixToGranny(&root, m_model->m_transform);
        ModelIkUpdate(m_model, root, dt);
    }
    // The world direction of a bone's -y axis.
    Vec3 Forward(const char* name) const {
        Transform world;
        EXPECT_TRUE(m_model->GetWorldBoneMatrix(Bone(name), &world));
        return MathNormalizeCopy(MathTransformVector(world, {0, -1, 0}), 0.0f);
    }
    // The signed turn of a bone's forward about the vertical (toward -x
    // positive).
    float Yaw(const char* name) const { return MathSignedAngleAbout({0, -1, 0}, Forward(name), {0, 0, -1}); }
    // The head chain aiming at a point beside the eyes' height.
    void AimHeadChain(const std::vector<const char*>& names, const std::vector<float>& weights, float rate,
                      float fadeIn) {
        m_model->AimIKEnable(true, fadeIn, false);
        std::vector<Token64> tokens;
        for (const char* name : names)
            tokens.push_back(AimTestToken(name));
        const std::vector<float> limits(names.size(), 1.5f), rates(names.size(), rate);
        m_model->AimIKSetJoints(0, 0, uint32_t(names.size()), tokens.data(), weights.data(), limits.data(),
                                rates.data(), true);
        m_model->AimIKSetTargetPoint(kSide);
    }

    // 45 degrees to the model's side (-x), at the height of the eye point.
    static constexpr Vec3 kSide{-2.0f, -2.0f, -2.0f};
    CModel* m_model = nullptr;
    std::vector<Quat> m_rest;
};

// A spine, neck and head chain split 50/25/25 turns the spine by half the
// bearing, the neck by a quarter, and leaves the head facing the target.
TEST_F(ModelIKAimFileTest, AHeadChainTurnsTowardATargetToTheSide) {
    AimHeadChain({"Spine", "Neck", "Head"}, {0.5f, 0.25f, 0.25f}, 0.5f, 0.0f);
    Frame(1.0f);
    EXPECT_NEAR(Yaw("Spine"), 22.5f * kAimTestDeg, 0.2f * kAimTestDeg);
    EXPECT_NEAR(Yaw("Neck"), 33.75f * kAimTestDeg, 0.2f * kAimTestDeg);
    EXPECT_NEAR(Yaw("Head"), 45.0f * kAimTestDeg, 0.2f * kAimTestDeg);
    EXPECT_EQ(AimTestData(m_model).aimJoints[0].bone, int32_t(Bone("Spine")));
    EXPECT_FALSE(AimTestData(m_model).bonesDirty);
    // Smoothed frames of 1/30 s (rate 0.5: half the way each frame) get
    // there too.
    m_model->AimIKEnable(true, 0.0f, false);
    Frame(1.0f / 30.0f);
    const float first = Yaw("Head");
    EXPECT_GT(first, 15.0f * kAimTestDeg);
    EXPECT_LT(first, 40.0f * kAimTestDeg);
    for (int i = 0; i < 40; ++i)
        Frame(1.0f / 30.0f);
    EXPECT_NEAR(Yaw("Head"), 45.0f * kAimTestDeg, 0.2f * kAimTestDeg);
}

// A target up and to the side turns the head without a roll: its side
// axis stays level while its forward points at the target.
TEST_F(ModelIKAimFileTest, AHeadTurnsUpAndAsideWithoutRolling) {
    AimHeadChain({"Head"}, {1.0f}, 0.5f, 0.0f);
    const Vec3 eye{0.0f, 0.0f, -2.0f};
    const Vec3 target = eye + Vec3{-2.0f, -2.0f, -1.5f};
    m_model->AimIKSetTargetPoint(target);
    Frame(1.0f);
    Transform world;
    ASSERT_TRUE(m_model->GetWorldBoneMatrix(Bone("Head"), &world));
    const Vec3 side = MathNormalizeCopy(MathTransformVector(world, {1, 0, 0}), 0.0f);
    EXPECT_NEAR(side.z, 0.0f, 1e-4f);
    // The eye point sits 0.1 above the head on its up axis.
    const Vec3 head = ModelIKAimTestColumn(world);
    const Vec3 turnedEye = head + MathNormalizeCopy(MathTransformVector(world, {0, 0, -1}), 0.0f) * 0.1f;
    EXPECT_LT(AimTestAngle(Forward("Head"), target - turnedEye), 0.1f * kAimTestDeg);
}

// The fade-in scales the turn by the fade of the elapsed share; a joint
// speed limits each frame's change.
TEST_F(ModelIKAimFileTest, TheFadeInAndTheJointSpeedLimitTheTurn) {
    const struct {
        float fadeIn, dt, speed, expectedYaw;
    } cases[] = {
        {0.0f, 1.0f, 0.0f, 45.0f * kAimTestDeg},
        {2.0f, 1.0f, 0.0f, ModelIKFade(0.5f) * 45.0f * kAimTestDeg},
        {4.0f, 1.0f, 0.0f, ModelIKFade(0.25f) * 45.0f * kAimTestDeg},
        {0.0f, 1.0f, 0.1f, 0.1f},
        {0.0f, 0.01f, 3.0f, 0.1f},  // at least a thirtieth of a second's step
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << item.fadeIn << " " << item.dt << " " << item.speed);
        AimHeadChain({"Head"}, {1.0f}, 0.5f, item.fadeIn);
        if (item.speed > 0.0f) {
            m_model->AimIKSetJointSpeed(0, item.speed);
            for (ModelIKAimJoint& joint : m_model->m_ikc->ikData->aim.aimJoints)
                joint.timeConstant = 0.0f;  // no smoothing: only the speed limits
        }
        Frame(item.dt);
        EXPECT_NEAR(Yaw("Head"), item.expectedYaw, 0.2f * kAimTestDeg);
        ModelIKDataFree(m_model);
    }
}

// The fade-out replays the last smoothed turn scaled down and switches the
// aim off when it is over.
TEST_F(ModelIKAimFileTest, TheFadeOutReplaysTheTurnAndEnds) {
    AimHeadChain({"Head"}, {1.0f}, 0.5f, 0.0f);
    m_model->m_ikc->ikData->freeWhenAimOff = true;
    Frame(1.0f);
    ASSERT_NEAR(Yaw("Head"), 45.0f * kAimTestDeg, 0.2f * kAimTestDeg);
    m_model->AimIKEnable(false, 2.0f, true);
    Frame(1.0f);
    EXPECT_NEAR(Yaw("Head"), ModelIKFade(0.5f) * 45.0f * kAimTestDeg, 0.2f * kAimTestDeg);
    // A quarter of the fade left: the blend of the identity toward the turn.
    Frame(0.5f);
    const float k = ModelIKFade(0.25f), half = 22.5f * kAimTestDeg;
    EXPECT_NEAR(Yaw("Head"), 2.0f * std::atan2(k * std::sin(half), 1.0f - k + k * std::cos(half)),
                0.05f * kAimTestDeg);
    ASSERT_NE(m_model->m_ikc->ikData, nullptr);
    Frame(0.6f);
    EXPECT_EQ(m_model->m_ikc->ikData, nullptr) << "off and freed";
    EXPECT_NEAR(Yaw("Head"), 0.0f, 1e-5f);
}

// A rate of 1 never blends: the joint keeps the smoothed rotation it has.
TEST_F(ModelIKAimFileTest, ARateOfOneKeepsTheSmoothedRotation) {
    AimHeadChain({"Head"}, {1.0f}, 1.0f, 0.0f);
    const Quat kept = MathQuatFromAxisAngle({0, 0, -1}, 0.2f);
    m_model->m_ikc->ikData->aim.aimJoints[0].smoothed = kept;
    Frame(1.0f);
    Frame(1.0f);
    EXPECT_EQ(AimTestData(m_model).aimJoints[0].blend, 0.0f);
    EXPECT_NEAR(MathDot(AimTestData(m_model).aimJoints[0].smoothed, kept), 1.0f, 1e-6f);
    EXPECT_NEAR(Yaw("Head"), 0.2f, 1e-4f);
}

// With the yaw clamp on, a target straight behind leaves the head facing
// forward; one past the limit is held below it, the more the further back.
TEST_F(ModelIKAimFileTest, TheClampKeepsATargetBehindInFront) {
    const struct {
        Vec3 target;
        float expectedYaw;
    } cases[] = {
        {{0.0f, 3.0f, -2.0f}, 0.0f},
        {{-3.0f, 0.0f, -2.0f}, 0.6f * MATH_HALF_PI / (MATH_PI - 0.6f)},
        {kSide, 0.6f * (MATH_PI - 0.25f * MATH_PI) / (MATH_PI - 0.6f)},
        {{-1.0f, -3.0f, -2.0f}, std::atan(1.0f / 3.0f)},  // within the limit
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.target.x);
        AimHeadChain({"Head"}, {1.0f}, 0.5f, 0.0f);
        m_model->AimIKSetParams2(0.6f, 0.5f, 0.5f, 0.0f);
        m_model->AimIKSetTargetPoint(item.target);
        Frame(1.0f);
        EXPECT_NEAR(Yaw("Head"), item.expectedYaw, 0.2f * kAimTestDeg);
        ModelIKDataFree(m_model);
    }
}

// Replaced joints fade back through their zero weight and leave the chain
// once 1 s has passed.
TEST_F(ModelIKAimFileTest, ReplacedJointsLingerForOneSecond) {
    for (const float dt : {0.25f, 0.3f}) {
        SCOPED_TRACE(dt);
        AimHeadChain({"Spine", "Neck", "Head"}, {0.5f, 0.25f, 0.25f}, 0.5f, 0.0f);
        Frame(1.0f);
        const Token64 head = AimTestToken("Head");
        const float one = 1.0f, limit = 1.5f, rate = 0.5f;
        m_model->AimIKSetJoints(0, 0, 1, &head, &one, &limit, &rate, false);
        float elapsed = 0.0f;
        while (elapsed + dt < AIM_LINGER_SECONDS) {
            Frame(dt);
            elapsed += dt;
            EXPECT_EQ(AimTestData(m_model).aimJoints.Count(), 3u) << elapsed;
        }
        EXPECT_LT(std::fabs(Yaw("Spine")), 22.5f * kAimTestDeg) << "fading back";
        Frame(dt);
        EXPECT_EQ(AimTestData(m_model).aimJoints.Count(), 1u);
        EXPECT_NEAR(Yaw("Head"), 45.0f * kAimTestDeg, 0.2f * kAimTestDeg);
        ModelIKDataFree(m_model);
    }
}

// The eye height: the eye bone's height once it is resolved, before that
// the head's rest height.
TEST_F(ModelIKAimFileTest, TheEyeHeightComesFromTheEyeBoneOrTheHead) {
    EXPECT_EQ(m_model->AimIKGetEyeHeight(), 0.0f) << "no IK data";
    m_model->AimIKEnable(true, 0.0f, false);
    EXPECT_NEAR(m_model->AimIKGetEyeHeight(), 1.9f, 1e-5f);
    m_model->AimIKSetSourceBones(AimTestToken("EyeL"), 0);
    m_model->AimIKSetTargetPoint(kSide);
    Frame(0.1f);
    EXPECT_EQ(AimTestData(m_model).eyeBone, int32_t(Bone("EyeL")));
    EXPECT_NEAR(m_model->AimIKGetEyeHeight(), 2.0f, 1e-5f);
}

// Targets inside the ellipse of 30 degrees sideways and 10 up or down are
// looked at straight; outside, the eyes stop on the ellipse in the
// target's direction; the eye weight scales the turn.
TEST_F(ModelIKAimFileTest, TheEyesLookWithinTheirEllipse) {
    const float tan10 = std::tan(10 * kAimTestDeg), tan30 = std::tan(30 * kAimTestDeg);
    const struct {
        const char* what;
        float x, y;  // target direction: forward + x side (-x) + y up (-z), in tangents
        float weight;
        float expectedX, expectedY;
    } cases[] = {
        {"inside", 0.3f, 0.1f, 1.0f, 0.3f, 0.1f},
        {"beside", 1.0f, 0.0f, 1.0f, tan30, 0.0f},
        {"above", 0.0f, 0.5f, 1.0f, 0.0f, tan10},
        {"below", 0.0f, -0.5f, 1.0f, 0.0f, -tan10},
        {"diagonal", 1.0f, 1.0f, 1.0f, tan10 * tan30 / std::hypot(tan10, tan30),
         tan10 * tan30 / std::hypot(tan10, tan30)},
        {"inside, half weight", 0.3f, 0.0f, 0.5f, std::tan(0.5f * std::atan(0.3f)), 0.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        m_model->AimIKEnable(true, 0.0f, false);
        m_model->AimIKEnableEyes(true);
        m_model->AimIKSetEyesWeight(item.weight);
        Vec3 left{}, right{};
        m_model->GetBoneWorldPosition(&left, Bone("EyeL"));
        m_model->GetBoneWorldPosition(&right, Bone("EyeR"));
        const Vec3 centre = (left + right) * 0.5f;
        m_model->AimIKSetTargetPoint(centre + Vec3{-item.x, -1.0f, -item.y} * 5.0f);
        Frame(0.1f);
        const Vec3 expected = MathNormalizeCopy(Vec3{-item.expectedX, -1.0f, -item.expectedY}, 0.0f);
        for (const char* eye : {"EyeL", "EyeR"})
            EXPECT_LT(AimTestAngle(Forward(eye), expected), 0.05f * kAimTestDeg) << eye;
        EXPECT_LT(AimTestAngle(Forward("Head"), {0, -1, 0}), 1e-4f) << "no chain: the head stays";
        ModelIKDataFree(m_model);
    }
}

// The eyes need the aim and both eye bones.
TEST_F(ModelIKAimFileTest, TheEyesTurnOnlyWithTheAim) {
    m_model->AimIKEnable(true, 0.0f, false);
    m_model->AimIKEnableEyes(true);
    m_model->AimIKSetTargetPoint(kSide);
    m_model->m_ikc->ikData->flags &= ~IK_FLAG_AIM;
    Frame(0.1f);
    EXPECT_LT(AimTestAngle(Forward("EyeL"), {0, -1, 0}), 1e-5f);
    m_model->m_ikc->ikData->flags |= IK_FLAG_AIM;
    m_model->m_ikc->ikData->rightEyeBone = -1;
    Frame(0.1f);
    EXPECT_LT(AimTestAngle(Forward("EyeL"), {0, -1, 0}), 1e-5f);
}

}  // namespace
