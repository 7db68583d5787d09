// Terrain orientation: the record and its operations, the ground probes and
// clamps, the on/off fade, the transform checks and the spine
// counter-rotation through the animate step.

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelIKTerrain.h"
#include "Engine/Model/ModelTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/ScriptedGround.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace NModel;

namespace {

constexpr float kTerrainTestDegree = MATH_PI / 180.0f;

Vec3 TerrainTestColumn(const Transform& m, unsigned column) { return {m.m[0][column], m.m[1][column], m.m[2][column]}; }
Vec3 TerrainTestUp(const Transform& m) { return MathNormalizeCopy(-TerrainTestColumn(m, 2), 0.0f); }

void TerrainTestExpectNear(const Vec3& got, const Vec3& expected, float tolerance) {
    EXPECT_NEAR(MathLength(got - expected), 0.0f, tolerance)
        << "got (" << got.x << ", " << got.y << ", " << got.z << ") expected (" << expected.x << ", " << expected.y
        << ", " << expected.z << ")";
}

// The signed angle of a rotation about a unit axis (exact also for small
// angles).
float TerrainTestAngleAbout(const Quat& q, const Vec3& axis) {
    return 2.0f * std::atan2(MathDot(Vec3{q.x, q.y, q.z}, axis), q.w);
}

// A model at position turned by yaw about z.
Transform TerrainTestPlacement(const Vec3& position, float yaw) {
    Transform m;
    MathTransformFromQuat(&m, MathQuatFromAxisAngle({0, 0, 1}, yaw), position);
    return m;
}

class ModelIKTerrainTest : public ::testing::Test {
protected:
    // The reports are once per process: earlier tests of other suites may
    // have made them.
    void SetUp() override {
        ResetReports();
        m_model = ModelTestNewEmpty();
    }
    void TearDown() override {
        ResetReports();
        m_model->Release();
    }
    static void ResetReports() {
        CModel::s_preTerrainOrientReported = false;
        CModel::s_postTerrainOrientReported = false;
    }
    ModelIKTerrainOrientData* Data() const { return m_model->m_ikc ? m_model->m_ikc->m_terrainOrientData : nullptr; }
    // On at once over the ground, no smoothing.
    // The record is made first so that the fade time applies to the enable.
    void EnableOver(CScriptedGround* ground, float fadeTime = 0.0f) {
        m_model->TerrainOrientSetComputeOnly(true);
        m_model->TerrainOrientSetComputeOnly(false);
        m_model->TerrainOrientSetParams(CScriptedGround::ProbeCallback, {0, 0, 1}, 19.685f, 39.37f, 0.0f, ground,
                                        fadeTime);
        ASSERT_EQ(m_model->TerrainOrientEnable(true), 1);
        Data()->reset = false;  // the first step tilts already
    }

    CModel* m_model = nullptr;
};

// Only the enable and the compute-only request make the record; the
// disable makes the component alone; the record starts with its defaults.
TEST_F(ModelIKTerrainTest, TheRecordIsMadeByTheEnableOrTheComputeOnlyRequest) {
    m_model->TerrainOrientSetComputeOnly(false);
    EXPECT_EQ(m_model->m_ikc, nullptr);
    EXPECT_EQ(m_model->TerrainOrientEnable(false), 0);
    ASSERT_NE(m_model->m_ikc, nullptr);
    EXPECT_EQ(Data(), nullptr);
    EXPECT_FALSE(m_model->TerrainOrientIsComputeOnly());
    EXPECT_FALSE(m_model->IsTerrainOrientOn());

    m_model->TerrainOrientSetComputeOnly(true);
    ASSERT_NE(Data(), nullptr);
    EXPECT_TRUE(m_model->TerrainOrientIsComputeOnly());
    EXPECT_FALSE(m_model->IsTerrainOrientOn());
    const ModelIKTerrainOrientData& r = *Data();
    EXPECT_EQ(r.state, uint32_t(TERRAIN_ORIENT_OFF));
    EXPECT_EQ(r.callback, nullptr);
    TerrainTestExpectNear(r.smoothedNormal, {0, 0, -1}, 0.0f);
    TerrainTestExpectNear(r.probeDirection, {0, 0, 1}, 0.0f);
    EXPECT_EQ(r.probeAbove, 19.685f);
    EXPECT_EQ(r.probeBelow, 39.37f);
    EXPECT_EQ(r.smoothTime, 1.0f);
    EXPECT_EQ(r.fadeTime, 1.0f);
    EXPECT_TRUE(r.reset);
    EXPECT_EQ(r.rotation, MATH_QUAT_IDENTITY);

    EXPECT_EQ(m_model->TerrainOrientEnable(true), 1);
    EXPECT_TRUE(m_model->IsTerrainOrientOn());
    EXPECT_EQ(m_model->TerrainOrientEnable(false), 1);
    EXPECT_FALSE(m_model->IsTerrainOrientOn());
    EXPECT_NE(Data(), nullptr) << "turning off keeps the record";
    m_model->TerrainOrientSetComputeOnly(false);
    EXPECT_FALSE(m_model->TerrainOrientIsComputeOnly());
}

// Without a record the setters assert and do nothing; the clamp getters
// assert and answer nothing.
TEST_F(ModelIKTerrainTest, TheSettersNeedTheRecord) {
    CAssertCatcher asserts;
    const Vec3 axis{1, 0, 0};
    const float limit = 0.5f;
    const Token64 bone = Token64FromStr("SpineLow");
    m_model->TerrainOrientSetParams(nullptr, {0, 0, 1}, 1, 2, 3, nullptr, 4);
    m_model->TerrainOrientSetSpineBones(1, &bone);
    m_model->TerrainOrientSetProbes(1, &axis, &limit);
    m_model->TerrainOrientSetClamps(1, &axis, &limit, &limit);
    EXPECT_EQ(m_model->TerrainOrientGetClampCount(), 0u);
    Vec3 gotAxis{9, 9, 9};
    m_model->TerrainOrientGetClamps(1, &gotAxis, nullptr, nullptr);
    TerrainTestExpectNear(gotAxis, {9, 9, 9}, 0.0f);
    std::vector<std::string> expected(4, "m_ikc->m_terrainOrientData");
    expected.insert(expected.end(), 2, "m_ikc && m_ikc->m_terrainOrientData");
    EXPECT_EQ(asserts.Texts(), expected);
}

// Each limit is held to [0, pi/2] and given back as stored; a short output
// array gets only what fits.
TEST_F(ModelIKTerrainTest, TheClampLimitsAreHeldToAQuarterTurnAndGivenBack) {
    m_model->TerrainOrientEnable(true);
    const Vec3 axes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0.6f, 0.8f}};
    const float limitsA[] = {-0.5f, 0.3f, 2.0f};
    const float limitsB[] = {0.7f, 5.0f, 0.0f};
    const float heldA[] = {0.0f, 0.3f, MATH_HALF_PI};
    const float heldB[] = {0.7f, MATH_HALF_PI, 0.0f};
    m_model->TerrainOrientSetClamps(3, axes, limitsA, limitsB);
    ASSERT_EQ(m_model->TerrainOrientGetClampCount(), 3u);
    EXPECT_NEAR(Data()->clamps[1].low, -std::sin(0.3f), 1e-7f);
    EXPECT_NEAR(Data()->clamps[0].high, std::sin(0.7f), 1e-7f);
    Vec3 gotAxes[4];
    float gotA[4] = {}, gotB[4] = {};
    m_model->TerrainOrientGetClamps(4, gotAxes, gotA, gotB);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TerrainTestExpectNear(gotAxes[i], axes[i], 0.0f);
        EXPECT_NEAR(gotA[i], heldA[i], 1e-3f);
        EXPECT_NEAR(gotB[i], heldB[i], 1e-3f);
    }
    CAssertCatcher asserts;
    // Room for all, so that writing past the count shows.
    float shortA[3] = {}, shortB[3] = {};
    Vec3 shortAxes[3];
    m_model->TerrainOrientGetClamps(1, shortAxes, shortA, shortB);
    EXPECT_TRUE(asserts.Saw("count >= m_ikc->m_terrainOrientData->clamps.Count()"));
    EXPECT_NEAR(shortA[0], heldA[0], 1e-3f);
    EXPECT_EQ(shortA[1], 0.0f) << "written past the count";
    EXPECT_EQ(shortB[1], 0.0f);
    m_model->TerrainOrientSetClamps(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(m_model->TerrainOrientGetClampCount(), 0u);
}

// The spine list takes the leading tokens up to the first zero, at most
// count.
TEST_F(ModelIKTerrainTest, TheSpineListTakesTheLeadingTokens) {
    m_model->TerrainOrientEnable(true);
    const Token64 a = Token64FromStr("SpineLow"), b = Token64FromStr("SpineMid");
    const struct {
        std::vector<Token64> tokens;
        uint32_t count;
        std::vector<Token64> expected;
    } cases[] = {
        {{a, b}, 2, {a, b}},
        {{a, b}, 1, {a}},
        {{a, 0, b}, 3, {a}},
        {{0, a}, 2, {}},
    };
    for (const auto& item : cases) {
        m_model->TerrainOrientSetSpineBones(item.count, item.tokens.data());
        const TFArray<Token64>& list = Data()->spineBones;
        EXPECT_EQ(std::vector<Token64>(list.begin(), list.end()), item.expected) << item.count;
    }
}

// A 60-degree slope about the side axis: a clamp along the forward axis
// holds the lean at its limit; the clamp axis turns with the model; a limit
// on the other side leaves it.
TEST_F(ModelIKTerrainTest, AClampHoldsTheLeanAtItsLimit) {
    CScriptedGround ground;
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, 60.0f * kTerrainTestDegree);
    const struct {
        const char* what;
        float yaw;
        bool clamped;
        float limitA, limitB, expectedDegrees;
    } cases[] = {
        {"no clamp", 0.0f, false, 0.0f, 0.0f, 60.0f},
        {"30 both ways", 0.0f, true, 30.0f, 30.0f, 30.0f},
        {"30 the other way", 0.0f, true, 90.0f, 30.0f, 60.0f},
        {"model turned a quarter", 90.0f, true, 30.0f, 30.0f, 60.0f},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        m_model->m_transform = TerrainTestPlacement({5, 3, 0}, item.yaw * kTerrainTestDegree);
        EnableOver(&ground);
        const Vec3 forward{0, -1, 0};
        const float limitA = item.limitA * kTerrainTestDegree, limitB = item.limitB * kTerrainTestDegree;
        m_model->TerrainOrientSetClamps(item.clamped ? 1 : 0, &forward, &limitA, &limitB);
        ModelIkTerrainOrientStep(m_model, 0.1f);
        const float e = item.expectedDegrees * kTerrainTestDegree;
        TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), {0, std::sin(e), -std::cos(e)}, 1e-5f);
        TerrainTestExpectNear(TerrainTestColumn(m_model->m_transform, 3), {5, 3, 0}, 1e-6f);
        EXPECT_NEAR(TerrainTestAngleAbout(Data()->rotation, {1, 0, 0}), e, 1e-5f);
        m_model->TerrainOrientEnable(false);
        ModelIkTerrainOrientStep(m_model, 0.1f);
    }
}

// The probes run along the probe direction from above to below each offset
// point (turned and moved with the model); the hit normals are weighted; a
// gap answers nothing; no hit at all leaves the model upright.
TEST_F(ModelIKTerrainTest, TheProbesWeighTheNormalsUnderTheirOffsets) {
    CScriptedGround ground;
    const float tilt = 20.0f * kTerrainTestDegree;
    // With the model turned a quarter, offset +y lies at world -x.
    ground.AddSlope({0, 0, 0}, {0, 1, 0}, tilt, {.maxX = 10.0f});
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, tilt, {.minX = 10.0f});
    Transform turnY, turnX;
    MathTransformFromQuat(&turnY, MathQuatFromAxisAngle({0, 1, 0}, tilt));
    MathTransformFromQuat(&turnX, MathQuatFromAxisAngle({1, 0, 0}, tilt));
    const Vec3 normalLow = MathTransformVector(turnY, Vec3{0, 0, -1});
    const Vec3 normalHigh = MathTransformVector(turnX, Vec3{0, 0, -1});
    const Vec3 offsets[] = {{0, 2, 0}, {0, -2, 0}};  // world x 8 and 12
    const float weights[] = {1.0f, 3.0f};
    const struct {
        const char* what;
        uint32_t count;
        bool gap;
        Vec3 expected;
    } cases[] = {
        {"one probe at the origin", 0, false, normalLow},
        {"two weighted", 2, false, MathNormalizeCopy(normalLow + normalHigh * 3.0f, 0.0f)},
        {"the second over a gap", 2, true, normalLow},
        {"the first offset alone", 1, true, normalLow},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        CScriptedGround probed = ground;
        if (item.gap)
            probed.AddGap({.minX = 11.0f});
        m_model->m_transform = TerrainTestPlacement({10, 0, 0}, 90.0f * kTerrainTestDegree);
        if (!item.count)
            m_model->m_transform.m[0][3] = 5.0f;
        EnableOver(&probed);
        m_model->TerrainOrientSetProbes(item.count, offsets, weights);
        ModelIkTerrainOrientStep(m_model, 0.1f);
        TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), item.expected, 1e-5f);
        const unsigned probes = item.count ? item.count : 1;
        ASSERT_EQ(probed.Probes().size(), probes);
        const Vec3 first = item.count ? Vec3{8, 0, 0} : Vec3{5, 0, 0};
        TerrainTestExpectNear(probed.Probes()[0].start, first - Vec3{0, 0, 19.685f}, 1e-4f);
        TerrainTestExpectNear(probed.Probes()[0].end, first + Vec3{0, 0, 39.37f}, 1e-4f);
        EXPECT_EQ(probed.Probes()[0].flag, 0);
        m_model->TerrainOrientEnable(false);
        ModelIkTerrainOrientStep(m_model, 0.1f);
        Data()->callbackData = nullptr;
    }
    // Both over gaps: no ground, the model stays upright.
    CScriptedGround gaps = ground;
    gaps.AddGap({});
    m_model->m_transform = TerrainTestPlacement({10, 0, 0}, 0.0f);
    EnableOver(&gaps);
    m_model->TerrainOrientSetProbes(2, offsets, weights);
    ModelIkTerrainOrientStep(m_model, 0.1f);
    EXPECT_EQ(gaps.Hits(), 0);
    TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), {0, 0, -1}, 1e-6f);
}

// Without a callback the model leans toward the opposite of the probe
// direction: with the defaults it stays upright. A null world callback
// clears the ground callback and its data.
TEST_F(ModelIKTerrainTest, WithoutACallbackTheModelLeansAgainstTheProbeDirection) {
    CScriptedGround ground;
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, 0.5f);
    EnableOver(&ground);
    m_model->IKSetWorldCallback(nullptr, nullptr);
    EXPECT_EQ(Data()->callback, nullptr);
    EXPECT_EQ(Data()->callbackData, nullptr);
    ModelIkTerrainOrientStep(m_model, 0.1f);
    EXPECT_TRUE(ground.Probes().empty());
    TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), {0, 0, -1}, 1e-6f);

    m_model->TerrainOrientSetParams(nullptr, {0, 0.6f, 0.8f}, 1.0f, 1.0f, 0.0f, nullptr, 0.0f);
    ModelIkTerrainOrientStep(m_model, 0.1f);
    TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), {0, -0.6f, -0.8f}, 1e-5f);
}

// The shares of the tilt while the fade runs: half way through a 1 s
// fade-in the disable fades out from the share reached over the time left;
// a re-enable goes back from the share it reached.
TEST_F(ModelIKTerrainTest, TheFadeTurnsBackFromTheShareReached) {
    CScriptedGround ground;
    const float tilt = 0.4f;
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, tilt);
    EnableOver(&ground, 1.0f);
    m_model->TerrainOrientSetComputeOnly(true);
    enum Action { STEP, ON, OFF };
    const struct {
        Action action;
        float share;
        uint32_t state;
    } steps[] = {
        {STEP, 1.0f - ModelIKFade(0.875f), TERRAIN_ORIENT_TURNING_ON},
        {STEP, 1.0f - ModelIKFade(0.75f), TERRAIN_ORIENT_TURNING_ON},
        {STEP, 1.0f - ModelIKFade(0.625f), TERRAIN_ORIENT_TURNING_ON},
        {STEP, 0.5f, TERRAIN_ORIENT_TURNING_ON},
        {OFF, 0.0f, TERRAIN_ORIENT_TURNING_OFF},
        {STEP, ModelIKFade(0.375f), TERRAIN_ORIENT_TURNING_OFF},
        {STEP, ModelIKFade(0.25f), TERRAIN_ORIENT_TURNING_OFF},
        {ON, 0.0f, TERRAIN_ORIENT_TURNING_ON},
        {STEP, 1.0f - ModelIKFade(0.625f), TERRAIN_ORIENT_TURNING_ON},
        {OFF, 0.0f, TERRAIN_ORIENT_TURNING_OFF},
        {STEP, ModelIKFade(0.25f), TERRAIN_ORIENT_TURNING_OFF},
        {STEP, ModelIKFade(0.125f), TERRAIN_ORIENT_TURNING_OFF},
        {STEP, 0.0f, TERRAIN_ORIENT_OFF},
    };
    int index = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(index++);
        if (step.action == STEP) {
            ModelIkTerrainOrientStep(m_model, 0.125f);
            EXPECT_NEAR(TerrainTestAngleAbout(Data()->rotation, {1, 0, 0}), step.share * tilt, 1e-5f);
        } else {
            EXPECT_EQ(m_model->TerrainOrientEnable(step.action == ON), 1);
        }
        EXPECT_EQ(Data()->state, step.state);
    }
    TerrainTestExpectNear(TerrainTestUp(m_model->m_transform), {0, 0, -1}, 0.0f);
}

// A fade of no length ends at once: the tilt is all there on the first
// step and gone on the first step after the disable.
TEST_F(ModelIKTerrainTest, AFadeOfNoLengthEndsAtOnce) {
    CScriptedGround ground;
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, 0.4f);
    EnableOver(&ground, 0.0f);
    m_model->TerrainOrientSetComputeOnly(true);
    ModelIkTerrainOrientStep(m_model, 0.1f);
    EXPECT_NEAR(TerrainTestAngleAbout(Data()->rotation, {1, 0, 0}), 0.4f, 1e-5f);
    EXPECT_EQ(Data()->state, uint32_t(TERRAIN_ORIENT_ON));
    m_model->TerrainOrientEnable(false);
    ModelIkTerrainOrientStep(m_model, 0.1f);
    EXPECT_NEAR(TerrainTestAngleAbout(Data()->rotation, {1, 0, 0}), 0.0f, 1e-6f);
    EXPECT_EQ(Data()->state, uint32_t(TERRAIN_ORIENT_OFF));
    EXPECT_FALSE(m_model->IsTerrainOrientOn());
}

// The smoothing leaves a tenth of the way after one time constant; the
// first step starts from the model's own up.
TEST_F(ModelIKTerrainTest, TheNormalIsSmoothedFromTheModelsUp) {
    CScriptedGround ground;
    ground.AddPlane(0.0f);
    EnableOver(&ground);
    m_model->TerrainOrientSetComputeOnly(true);
    m_model->TerrainOrientSetParams(CScriptedGround::ProbeCallback, {0, 0, 1}, 1.0f, 1.0f, 0.5f, &ground, 0.0f);
    Data()->reset = true;
    const Transform leaning = [] {
        Transform m;
        MathTransformFromQuat(&m, MathQuatFromAxisAngle({1, 0, 0}, 0.6f));
        return m;
    }();
    m_model->m_transform = leaning;
    ModelIkTerrainOrientStep(m_model, 0.5f);
    TerrainTestExpectNear(Data()->smoothedNormal, TerrainTestUp(leaning), 1e-6f);
    EXPECT_NEAR(TerrainTestAngleAbout(Data()->rotation, {1, 0, 0}), 0.0f, 1e-6f);
    ModelIkTerrainOrientStep(m_model, 0.5f);
    const Vec3 expected = MathNormalizeCopy(TerrainTestUp(leaning) * 0.1f + Vec3{0, 0, -1} * 0.9f, 0.0f);
    TerrainTestExpectNear(Data()->smoothedNormal, expected, 1e-5f);
    EXPECT_FALSE(Data()->reset);
}

// An invalid transform is repaired once per process before the tilt and
// once after it, each with its report; later ones are left.
TEST_F(ModelIKTerrainTest, AnInvalidTransformIsRepairedOncePerCheck) {
    CLogReportCatcher reports;
    char line[64];
    const auto report = [&](const char* when) {
        std::snprintf(line, sizeof(line), "'%llx' %s Terrain Orient xform",
                      static_cast<unsigned long long>(uintptr_t(m_model)), when);
        return std::u16string(line, line + std::strlen(line));
    };
    const struct {
        const char* report;  // null: none
        bool repaired;
    } cases[] = {{"Pre", true}, {"Post", true}, {nullptr, false}};
    std::vector<std::u16string> expected;
    for (const auto& item : cases) {
        SCOPED_TRACE(item.report ? item.report : "none");
        MathTransformIdentity(&m_model->m_transform);
        m_model->m_transform.m[1][3] = std::numeric_limits<float>::quiet_NaN();
        ModelIkTerrainOrientStep(m_model, 0.1f);
        if (item.report)
            expected.push_back(report(item.report));
        EXPECT_EQ(reports.Texts(), expected);
        EXPECT_EQ(MathTransformIsValid(m_model->m_transform), item.repaired);
    }
}

// ---- Through the animate step, with a spine ----

// The rig's bones with a spine of three above the hips.
const char* const kTerrainTestSpineBones = R"(bone SpineLow Hips 0 0.2 0 0.1305262 0 0 0.9914449
bone SpineMid SpineLow 0 0.2 0
bone SpineTop SpineMid 0 0.2 0 0 0.1305262 0 0.9914449
)";

class ModelIKTerrainFileTest : public CModelTest {
protected:
    void TearDown() override {
        CModel::s_preTerrainOrientReported = false;
        CModel::s_postTerrainOrientReported = false;
        AnimScratchFreeThreadMemory();
        CModelTest::TearDown();
    }
    CModel* Load() {
        const std::u16string name = u"Models/Terrain" + std::u16string(1, char16_t(u'A' + m_files++)) + u".modl";
        return Finalized(
            Put(name, std::string(ModelTestFiles::kRigBones) + kTerrainTestSpineBones + ModelTestFiles::kBodyMesh));
    }
    static void Drop(CModel* model) {
        model->m_animateLink.Unlink();
        model->Release();
    }
    static void AnimateDirty(CModel* model, float dt) {
        model->m_pendingTime = dt;
        model->m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
        model->Animate();
    }
    static Transform World(const CModel* model, const char* bone) {
        Transform m;
        EXPECT_TRUE(model->GetWorldBoneMatrix(uint32_t(model->GetBoneIndex(Token64FromStr(bone))), &m));
        return m;
    }
    static void ExpectRotation(const Transform& got, const Transform& expected) {
        for (unsigned column = 0; column < 3; ++column)
            TerrainTestExpectNear(TerrainTestColumn(got, column), TerrainTestColumn(expected, column), 1e-5f);
    }

    int m_files = 0;
};

// Each of three spine bones turns back by a third of the tilt, so the top
// one stands as upright as before; with compute only the model stays and
// the spine still turns back by the computed tilt.
TEST_F(ModelIKTerrainFileTest, ThreeSpineBonesEachTakeAThirdOfTheInverseTilt) {
    const float tilt = 0.45f;
    CScriptedGround ground;
    ground.AddSlope({0, 0, 0}, {1, 0, 0}, tilt);
    const char* const spine[] = {"SpineLow", "SpineMid", "SpineTop"};
    const Token64 tokens[] = {Token64FromStr(spine[0]), Token64FromStr(spine[1]), Token64FromStr(spine[2])};
    for (const bool computeOnly : {false, true}) {
        SCOPED_TRACE(computeOnly);
        CModel* model = Load();
        AnimateDirty(model, 0.0f);
        Transform upright[3];
        for (unsigned k = 0; k < 3; ++k)
            upright[k] = World(model, spine[k]);
        const Transform placement = model->m_transform;
        model->TerrainOrientSetComputeOnly(true);
        model->TerrainOrientSetParams(CScriptedGround::ProbeCallback, {0, 0, 1}, 19.685f, 39.37f, 0.0f, &ground,
                                      0.0f);
        model->TerrainOrientSetComputeOnly(computeOnly);
        model->TerrainOrientEnable(true);
        model->TerrainOrientSetSpineBones(3, tokens);
        model->m_ikc->m_terrainOrientData->reset = false;
        AnimateDirty(model, 0.1f);
        const Quat q = model->m_ikc->m_terrainOrientData->rotation;
        EXPECT_NEAR(TerrainTestAngleAbout(q, {1, 0, 0}), tilt, 1e-5f);
        if (computeOnly)
            ExpectRotation(model->m_transform, placement);
        else
            TerrainTestExpectNear(TerrainTestUp(model->m_transform), TerrainTestUp([&] {
                                      Transform t;
                                      MathTransformFromQuat(&t, q);
                                      return t;
                                  }()),
                                  1e-5f);
        const float applied = computeOnly ? 0.0f : 1.0f;
        for (unsigned k = 0; k < 3; ++k) {
            SCOPED_TRACE(spine[k]);
            Transform turn, expected;
            MathTransformFromQuat(&turn, MathQuatFromAxisAngle({1, 0, 0}, (applied - float(k + 1) / 3.0f) * tilt));
            MathTransformMultiply(&expected, upright[k], turn);
            ExpectRotation(World(model, spine[k]), expected);
        }
        Drop(model);
    }
}

// An empty spine list fades the counter-rotation out over the fade time and
// then empties the list; a list given meanwhile stays; with no fade time
// the list empties at once.
TEST_F(ModelIKTerrainFileTest, TheSpineListFadesOutAndEmpties) {
    CModel* model = Load();
    AnimateDirty(model, 0.0f);
    model->TerrainOrientEnable(true);
    ModelIKTerrainOrientData* r = model->m_ikc->m_terrainOrientData;
    const Token64 token = Token64FromStr("SpineLow");
    const Quat tilt = MathQuatFromAxisAngle({1, 0, 0}, 0.4f);
    const auto turnOf = [&](float dt) {
        const Transform before = World(model, "SpineLow");
        r->rotation = tilt;
        ModelIkPostUpdate(model, model->m_transform, dt);
        const Transform after = World(model, "SpineLow");
        const Vec3 from = TerrainTestColumn(before, 1), to = TerrainTestColumn(after, 1);
        return MathSignedAngleAbout(from, to, {1, 0, 0});
    };
    model->TerrainOrientSetSpineBones(1, &token);
    EXPECT_NEAR(turnOf(0.25f), -0.4f, 1e-5f);
    model->TerrainOrientSetSpineBones(0, nullptr);
    EXPECT_NEAR(turnOf(0.25f), -0.4f * ModelIKFade(0.75f), 1e-5f);
    EXPECT_NEAR(turnOf(0.5f), -0.4f * ModelIKFade(0.25f), 1e-5f);
    EXPECT_EQ(r->spineBones.Count(), 1u);
    EXPECT_NEAR(turnOf(0.25f), 0.0f, 1e-6f);
    EXPECT_EQ(r->spineBones.Count(), 0u);

    model->TerrainOrientSetSpineBones(1, &token);
    model->TerrainOrientSetSpineBones(0, nullptr);
    model->TerrainOrientSetSpineBones(1, &token);
    turnOf(1.5f);
    EXPECT_EQ(r->spineBones.Count(), 1u) << "the new list was emptied by the old fade";

    model->TerrainOrientSetParams(nullptr, {0, 0, 1}, 1.0f, 1.0f, 1.0f, nullptr, 0.0f);
    model->TerrainOrientSetSpineBones(0, nullptr);
    EXPECT_EQ(r->spineBones.Count(), 0u);
    Drop(model);
}

// A transform left invalid after its report animates under the identity,
// not under the invalid transform.
TEST_F(ModelIKTerrainFileTest, AnInvalidTransformAfterItsReportsAnimatesAsIdentity) {
    CModel* model = Load();
    CLogReportCatcher reports;
    CModel::s_preTerrainOrientReported = CModel::s_postTerrainOrientReported = true;
    model->m_transform.m[0][3] = std::numeric_limits<float>::quiet_NaN();
    AnimateDirty(model, 0.1f);
    const Transform hips = World(model, "Hips");
    EXPECT_TRUE(MathTransformIsValid(hips));
    EXPECT_NEAR(hips.m[1][3], 1.0f, 1e-6f);
    MathTransformIdentity(&model->m_transform);
    CModel::s_preAnimateReported = false;
    Drop(model);
}

}  // namespace
