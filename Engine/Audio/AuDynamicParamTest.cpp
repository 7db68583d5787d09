/*
 * Checks how dynamic parameters get their value: fixed, read off an envelope, or faded between
 * random values. The first two tests call the envelope and audible-distance functions directly on
 * hand-built data. The rest run a parameter through Init and Update against a stub provider whose
 * inputs the test changes between passes. Envelope data is handed over by pointer, so each test
 * keeps its envelopes in locals that outlive the parameters reading them.
 */
#include "Engine/Audio/AuDynamicParam.h"

#include "Engine/Audio/AuProperty.h"
#include "Engine/Audio/AuTestClock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Audio;

namespace {

// Envelope points laid out as loaded data holds them: byte-packed float
// pairs, here one byte off alignment.
class CAuTestEnvelope {
public:
    CAuTestEnvelope(std::vector<EnvelopePointValue> points, uint8_t offsetType = AUDIO_OFFSET_PLAY_TIME,
                  Token64 offsetParameter = 0)
        : m_bytes(1 + points.size() * sizeof(EnvelopePointValue)) {
        // An empty vector may return a null data pointer, which memcpy must not be given even for
        // zero bytes.
        if (!points.empty())
            std::memcpy(m_bytes.data() + 1, points.data(), points.size() * sizeof(EnvelopePointValue));
        // This points into the object's own buffer, so a copy of the object would still refer to
        // the original's bytes. Pass these by reference.
        m_values.envelopePoint = m_bytes.data() + 1;
        m_values.pointCount = uint32_t(points.size());
        m_values.offsetType = offsetType;
        m_values.offsetParameter = offsetParameter;
    }
    const EnvelopeValues& Values() const { return m_values; }

private:
    std::vector<uint8_t> m_bytes;
    EnvelopeValues m_values;
};

TEST(AuEnvelope, EvaluatesBetweenAndBeyondItsPoints) {
    const CAuTestEnvelope ramp({{0, 1}, {10, 0}});
    // The spacing is uneven and starts below zero, so a lookup that assumed equal steps or a first
    // x of 0 would fail.
    const CAuTestEnvelope steps({{-2, 4}, {0, 0}, {1, 10}, {3, 2}});
    const CAuTestEnvelope single({{5, 0.3f}});
    const CAuTestEnvelope empty({});
    struct Case {
        const CAuTestEnvelope* envelope;
        float x;
        float y;
    };
    // Between points the value is linear: steps at 2 lies midway between (1, 10) and (3, 2),
    // giving 6. Beyond the ends the nearest point's y holds, so ramp at -3 gives 1 and at 20 gives
    // 0. One point is constant everywhere, and no points give 0.
    const Case cases[] = {
        {&ramp, 5, 0.5f},   {&ramp, 20, 0},      {&ramp, -3, 1},     {&ramp, 10, 0},   {&ramp, 0, 1},
        {&steps, -1, 2},    {&steps, 0, 0},      {&steps, 0.5f, 5},  {&steps, 2, 6},   {&steps, 3, 2},
        {&single, -100, 0.3f}, {&single, 100, 0.3f}, {&empty, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(AudioEnvelopeEvaluate(c.envelope->Values(), c.x), c.y) << c.x;
}

// Stores the address of the envelope's values, not a copy, so the envelope must outlive the
// returned parameter.
DynamicParamValues AuEnvelopeParam(const CAuTestEnvelope& envelope) {
    DynamicParamValues param;
    param.type = AUDIO_DYNAMIC_ENVELOPE;
    param.envelopeData = &envelope.Values();
    return param;
}

TEST(AuAudibleDistance, TheNearestDistanceEnvelopeThatEndsInaudible) {
    // The last y decides whether an envelope counts: 0.05 still passes as inaudible, while the 0.2
    // of loud does not.
    const CAuTestEnvelope far({{0, 1}, {80, 0.05f}}, AUDIO_OFFSET_DISTANCE);
    const CAuTestEnvelope nearer({{0, 1}, {30, 0.0f}}, AUDIO_OFFSET_DISTANCE);
    const CAuTestEnvelope loud({{0, 1}, {10, 0.2f}}, AUDIO_OFFSET_DISTANCE);
    // Ends at 0 but runs over play time, so it says nothing about distance and must be ignored.
    const CAuTestEnvelope byTime({{0, 1}, {5, 0.0f}}, AUDIO_OFFSET_PLAY_TIME);
    const DynamicParamValues farParam = AuEnvelopeParam(far);
    const DynamicParamValues nearerParam = AuEnvelopeParam(nearer);
    const DynamicParamValues loudParam = AuEnvelopeParam(loud);
    const DynamicParamValues timeParam = AuEnvelopeParam(byTime);
    DynamicParamValues fixedParam;
    fixedParam.envelopeData = &nearer.Values();  // type 0: its envelope does not count

    struct Case {
        const DynamicParamValues* a;
        const DynamicParamValues* b;
        float distance;
    };
    // The answer is the x of the last point, the smaller one when both envelopes qualify,
    // whichever slot they are in: 80 and 30 give 30. With no qualifying envelope it is 100000.
    const Case cases[] = {
        {&farParam, nullptr, 80},      {&farParam, &nearerParam, 30}, {&nearerParam, &farParam, 30},
        {&loudParam, nullptr, 100000}, {&timeParam, &loudParam, 100000}, {&fixedParam, &farParam, 80},
        {nullptr, nullptr, 100000},
    };
    for (const Case& c : cases) {
        const AttenuationValues attenuation{c.a, c.b};
        EXPECT_EQ(AudioAudibleDistance(&attenuation), c.distance);
    }
    EXPECT_EQ(AudioAudibleDistance(nullptr), 100000.0f);
}

// Feeds a parameter from public fields that a test sets directly. Script properties come from a
// real property manager, which the provider uses but does not own.
class CAuTestProvider final : public IDynamicParamProvider {
public:
    explicit CAuTestProvider(CPropertyManager* script) : m_script(script) {}
    float GetDistance() override { return distance; }
    CPropertyEntry* GetGlobalProperty(Token64 name) override { return nullptr; }
    float GetUserScale() override { return userScale; }
    CPropertyEntry* GetScriptProperty(Token64 name) override {
        // Counted so that a test can tell a kept entry from one looked up again on each pass.
        ++propertyLookups;
        return m_script->FindOrCreate(name);
    }
    float GetAngle() override { return angle; }
    float GetPlayTime() override { return playTime; }

    float distance = 0;
    float userScale = 0;
    float angle = 0;
    float playTime = 0;
    int propertyLookups = 0;

private:
    CPropertyManager* m_script;
};

class AuDynamicParamTest : public ::testing::Test {
protected:
    ~AuDynamicParamTest() override { m_script->Release(); }

    CAuTestClock m_clock;
    CPropertyManager* m_script = CPropertyManager::Create();
    // Must stay declared after m_script, because members initialise in declaration order and this
    // one reads that pointer.
    CAuTestProvider m_provider{m_script};
};

TEST_F(AuDynamicParamTest, FixedValuesAndMissingDataKeepTheirRules) {
    CDynamicParam param;
    // A parameter that was never given data reads 0, with an upper bound of 1.
    EXPECT_EQ(param.GetValue(), 0.0f);
    EXPECT_EQ(param.GetUpper(), 1.0f);
    DynamicParamValues fixed;
    fixed.value = 7.0f;
    param.Init(&m_provider, &fixed, 0.0f, 4.0f, 1.0f);
    EXPECT_EQ(param.GetValue(), 4.0f);  // clamped
    param.Update();
    EXPECT_EQ(param.GetValue(), 4.0f);
    param.Init(&m_provider, nullptr, 0.0f, 4.0f, 9.0f);
    EXPECT_EQ(param.GetValue(), 9.0f);  // without data: the default, unclamped
    param.Init(nullptr, &fixed, 0.0f, 4.0f, 9.0f);
    EXPECT_EQ(param.GetValue(), 9.0f);  // without provider, likewise
}

TEST_F(AuDynamicParamTest, EnvelopesFollowTheirInputEachPass) {
    // The slope is 0.2 per unit: distance 5 gives 1.0, inside the bound of 1.5, and distance 9
    // gives 1.8, above it. The second reading shows that Update clamps envelope values too, not
    // just Init.
    const CAuTestEnvelope ramp({{0, 0}, {10, 2}}, AUDIO_OFFSET_DISTANCE);
    const DynamicParamValues data = AuEnvelopeParam(ramp);
    CDynamicParam param;
    m_provider.distance = 5;
    param.Init(&m_provider, &data, 0.0f, 1.5f, 0.0f);
    EXPECT_FLOAT_EQ(param.GetValue(), 1.0f);
    m_provider.distance = 9;
    param.Update();
    EXPECT_FLOAT_EQ(param.GetValue(), 1.5f);  // 1.8 clamped

    // The user scale is read once, at the start.
    const CAuTestEnvelope scale({{0, 0}, {1, 1}}, AUDIO_OFFSET_USER_SCALE);
    const DynamicParamValues scaleData = AuEnvelopeParam(scale);
    m_provider.userScale = 0.25f;
    param.Init(&m_provider, &scaleData, 0.0f, 1.0f, 0.0f);
    // Changed after Init on purpose: the value has to stay at 0.25 through the Update below.
    m_provider.userScale = 0.75f;
    param.Update();
    EXPECT_FLOAT_EQ(param.GetValue(), 0.25f);
}

TEST_F(AuDynamicParamTest, APropertyEnvelopeKeepsItsEntry) {
    const Token64 name = 0x1234;
    const CAuTestEnvelope ramp({{0, 0}, {1, 1}}, AUDIO_OFFSET_SCRIPT_PROPERTY, name);
    const DynamicParamValues data = AuEnvelopeParam(ramp);
    m_script->SetFloat(name, 0.5f);
    CDynamicParam param;
    param.Init(&m_provider, &data, 0.0f, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(param.GetValue(), 0.5f);
    ASSERT_NE(param.GetPropertyEntry(), nullptr);
    EXPECT_EQ(param.GetPropertyEntry()->GetName(), name);
    // Writes to the same named property, so the entry the parameter already holds shows the new
    // value.
    m_script->SetFloat(name, 0.2f);
    param.Update();
    EXPECT_FLOAT_EQ(param.GetValue(), 0.2f);
    // One lookup covers both Init and Update.
    EXPECT_EQ(m_provider.propertyLookups, 1);
}

TEST_F(AuDynamicParamTest, RandomParametersFadeBetweenRandomValues) {
    // A fixed seed makes the run repeatable.
    AudioRandom().Seed(31);
    const RandomParamValues random{{0.4f, 0.4f, 0}, {3.0f, 2.0f, 0}};  // 0.4 s fades between 2 and 3
    DynamicParamValues data;
    data.type = AUDIO_DYNAMIC_RANDOM;
    data.randomParamData = &random;
    CDynamicParam param;
    // The upper bound of 2.5 lies inside the random range of 2 to 3, which is what lets the test
    // tell the clamped start from the unclamped later values.
    param.Init(&m_provider, &data, 0.0f, 2.5f, 0.0f);
    EXPECT_GE(param.GetValue(), 2.0f);
    EXPECT_LE(param.GetValue(), 2.5f);  // the start is clamped
    float previous = param.GetValue();
    bool moved = false;
    for (int pass = 0; pass < 40; ++pass) {
        // A quarter of the 0.4 s fade. The widest fade spans 1.0, so one pass may move the value
        // by at most 0.25, plus a little for float rounding.
        m_clock.Pass(100);
        param.Update();
        ASSERT_GE(param.GetValue(), 2.0f);
        ASSERT_LE(param.GetValue(), 3.0f);  // later values are not clamped again
        // No pass moves further than a whole fade's span in a quarter of it.
        ASSERT_LE(std::fabs(param.GetValue() - previous), 0.25f + 1e-5f);
        // Without this, a parameter stuck at its first value would pass every range check in the
        // loop.
        moved |= param.GetValue() != previous;
        previous = param.GetValue();
    }
    EXPECT_TRUE(moved);

    // Without a time range the first value stays.
    const RandomParamValues still{{}, {3.0f, 2.0f, 0}};
    // The same parameter is initialised again, now with a zero time range. The wider bound of 5
    // keeps clamping out of this case.
    data.randomParamData = &still;
    param.Init(&m_provider, &data, 0.0f, 5.0f, 0.0f);
    const float first = param.GetValue();
    m_clock.Run(1000, 100);
    param.Update();
    EXPECT_EQ(param.GetValue(), first);
}

}  // namespace
