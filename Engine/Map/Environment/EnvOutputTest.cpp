// The effect, haze, water and wind outputs against what they hand the
// post-processing, the recording device, a recording water surface and
// model animation.

#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/Map/Environment/EnvOutputTestUtil.h"
#include "Engine/Model/ModelAttachedEffects.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

using NMap::IEnv::MapEnvEffect;
using NMap::IEnv::MapEnvHaze;
using NMap::IEnv::MapEnvWater;
using NMap::IEnv::MapEnvWind;

constexpr float kEnvOutNan = std::numeric_limits<float>::quiet_NaN();
// The strength EnvNightSide gives under water for a night byte of 128, about 0.502.
constexpr float kEnvOutHalfMod = 128.0f / 255.0f;

// At time 0 the factor is the strength itself. At 0.5 with strength 0.5 it is 0.5 x (0.5 - 1) + 1
// = 0.75. Above water or at time 1 the strength has no influence.
TEST(EnvOutputNightTest, TheFactorScalesOnlyUnderWaterBeforeFullDay) {
    struct Case {
        bool underwater;
        float time;
        float strength;
        float factor;
    };
    const Case cases[] = {
        {false, 0.0f, kEnvOutHalfMod, 1.0f},
        {true, 1.0f, kEnvOutHalfMod, 1.0f},
        {true, 0.0f, kEnvOutHalfMod, kEnvOutHalfMod},
        {true, 0.5f, 0.5f, 0.75f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(NMap::IEnv::EnvNightFactor(c.underwater, c.time, c.strength), c.factor)
            << c.underwater << " " << c.time;
}

// ---- Effect ----

MapEnvEffect EnvOutEffect() {
    // Neighbouring values mostly differ, so a field handed to the wrong parameter shows up in the
    // checks below.
    MapEnvEffect e = NMap::IEnv::EnvDefaultEffect();
    e.glow = {0.4f, 0.2f, 0.8f, 0.6f};
    e.glowLevel = {0.1f, 0.1f, 0.2f, 0.0f};
    e.glowAmplify = 2.0f;
    e.tintColor = {1.0f, 0.5f, 0.0f, 1.0f};
    e.tintTargetColor = {0.0f, 0.2f, 1.0f};
    e.tintAmount = 0.3f;
    e.tintFocus = 0.7f;
    e.saturation = 0.8f;
    e.focalDepth = 500.0f;
    e.focalRange = 250.0f;
    e.flatteningRange = {100.0f, 900.0f};
    e.flatteningCharacterRange = {5.0f, 50.0f};
    return e;
}

// The post-processing state is shared by the whole program, so it is reset before each test; what
// a test then reads there was put there by its own frames or by the reset.
class EnvEffectOutputTest : public CEnvOutputTest {
protected:
    void SetUp() override {
        CEnvOutputTest::SetUp();
        PostProcResetScreenEffects();
        PostProcResetEnvParams();
        // With the same look in each group, time of day and water do not change the resolved
        // values. Differences under water therefore come from the night strength alone.
        for (unsigned group = 0; group < NMap::IEnv::MAP_ENV_GROUP_TYPES; ++group)
            m_global->SetEffect(group, EnvOutEffect());
    }
    void TearDown() override {
        PostProcResetEnvParams();
        CEnvOutputTest::TearDown();
    }
    // No environment is added, so the total weight is 0 and EndFrame fills the frame wholly from
    // the global one. The distortion amount is 0.4 and both flags are 1.
    void Frame(bool underwater, float time, const Vec3& view = {1, 0, 0}, float dt = 0.1f) {
        m_effect.BeginFrame();
        m_effect.EndFrame(*m_global, view, dt, 0.4f, underwater, 1, 1, time);
    }

    NMap::IEnv::CEnvEffectOutput m_effect;
};

// At time 1 above water the night factor is 1, so the glow arrives unscaled.
TEST_F(EnvEffectOutputTest, GlowTintAndFocusReachThePostProcessing) {
    Frame(false, 1.0f);
    const PostProcEffects& p = PostProcGetEffects();
    EXPECT_FLOAT_EQ(p.bloomTint[2], 0.8f);
    EXPECT_FLOAT_EQ(p.bloomThreshold[0], 0.1f);
    EXPECT_FLOAT_EQ(p.bloomGain, 2.0f);
    EXPECT_EQ(p.bloomScreenBlend, 1u);
    // Tint colours as bytes rounded to nearest: 0.5 -> 128, 0.2 -> 51.
    EXPECT_FLOAT_EQ(p.keyColor[0], 1.0f);
    EXPECT_FLOAT_EQ(p.keyColor[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(p.targetColor[1], 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(p.targetColor[2], 1.0f);
    EXPECT_FLOAT_EQ(p.tintWeight, 0.3f);
    EXPECT_FLOAT_EQ(p.falloffWeight, 0.7f);
    EXPECT_FLOAT_EQ(p.saturationWeight, 0.8f);
    EXPECT_EQ(p.focusNear, 500.0f);
    EXPECT_EQ(p.focusRange, 250.0f);
    const PostProcEnvParams& env = PostProcGetEnvParams();
    EXPECT_EQ(env.flatteningFlag, 1u);
    EXPECT_EQ(env.flatteningRange[1], 900.0f);
    EXPECT_EQ(env.flatteningCharacterRange[0], 5.0f);
    // Above water: no distortion.
    EXPECT_EQ(p.warpAmount, 0.0f);
    EXPECT_EQ(p.warpOffset[0], 0.0f);
}

TEST_F(EnvEffectOutputTest, UnderWaterTheViewDistortsAndTheNightStrengthScalesTheGlow) {
    // Sets the byte that EnvNightSide divides by 255. It has to be in place before the frames,
    // because the strength is read while they are blended.
    SetNightMods(m_global.get(), 128);
    struct Case {
        float time;
        float factor;
    };
    for (const Case c : {Case{0.0f, kEnvOutHalfMod}, Case{1.0f, 1.0f}}) {
        // Looking north and a sixth of a turn down.
        Frame(true, c.time, {0.0f, std::cos(1.0471976f), std::sin(1.0471976f)});
        const PostProcEffects& p = PostProcGetEffects();
        // Looking along y is a yaw of a quarter turn, 1.5 sixths; doubled and negated that is -3.
        // The pitch of one sixth, doubled, gives 2.
        EXPECT_NEAR(p.warpOffset[0], -3.0f, 1e-5f) << c.time;
        EXPECT_NEAR(p.warpOffset[1], 2.0f, 1e-5f) << c.time;
        // The frame's distortion amount 0.4 times 0.25.
        EXPECT_FLOAT_EQ(p.warpAmount, 0.1f) << c.time;
        // EndFrame advances the counter before it sets the warp, so the phase already includes
        // this frame's dt.
        EXPECT_FLOAT_EQ(p.warpPhase, m_effect.GetTimeCounter()) << c.time;
        // At time 0 the glow falls from 0.4 to about 0.201 and the amplification from 2 to about
        // 1.004; at time 1 both stay whole.
        EXPECT_NEAR(m_effect.GetEffect().glow.x, 0.4f * c.factor, 1e-6f) << c.time;
        EXPECT_NEAR(m_effect.GetEffect().glowAmplify, 2.0f * c.factor, 1e-6f) << c.time;
        EXPECT_NEAR(p.bloomTint[0], 0.4f * c.factor, 1e-6f) << c.time;
        // The tint is not scaled.
        EXPECT_FLOAT_EQ(m_effect.GetEffect().tintAmount, 0.3f) << c.time;
    }
}

// The zone weighs 0.75 and the global fills 0.25. Glow: 0.75 x 0 + 0.25 x 0.4 = 0.1. Focal depth:
// 0.75 x 1500 + 0.25 x 500 = 1250. The flags are passed as 0 here to show that they reach the
// post-processing unchanged.
TEST_F(EnvEffectOutputTest, AZoneBlendsWithTheGlobalRemainder) {
    MapEnvEffect zone = EnvOutEffect();
    zone.glow = {0.0f, 0.0f, 0.0f, 0.0f};
    zone.focalDepth = 1500.0f;
    m_zone->SetEffect(NMap::IEnv::MAP_ENV_GROUP_DAY, zone);
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_EFFECT;
    m_effect.BeginFrame();
    m_effect.AddEnvironment(*m_global, *m_zone, 0.75f, false, 1.0f);
    m_effect.EndFrame(*m_global, {1, 0, 0}, 0.1f, 0.0f, false, 0, 0, 1.0f);
    EXPECT_FLOAT_EQ(m_effect.GetEffect().glow.x, 0.1f);
    EXPECT_EQ(PostProcGetEffects().bloomScreenBlend, 0u);
    EXPECT_EQ(PostProcGetEnvParams().flatteningFlag, 0u);
    EXPECT_FLOAT_EQ(m_effect.GetEffect().focalDepth, 1250.0f);
    EXPECT_EQ(PostProcGetEffects().focusNear, 1250.0f);
}

TEST_F(EnvEffectOutputTest, OffGivesTheNeutralLookAndOnTheFramesLook) {
    Frame(false, 1.0f);
    m_effect.SetEnabled(false, 1);
    // The reference is read again after later calls, so it has to refer to the live state and not
    // to a snapshot.
    const PostProcEffects& p = PostProcGetEffects();
    EXPECT_EQ(p.bloomTint[2], 0.0f);
    EXPECT_EQ(p.bloomGain, 0.0f);
    EXPECT_EQ(p.tintWeight, 0.0f);
    EXPECT_EQ(p.saturationWeight, 1.0f);
    // The neutral tint has the value 1 in each byte, which reads back as 1/255 and not as 1.
    EXPECT_FLOAT_EQ(p.keyColor[0], 1.0f / 255.0f);
    EXPECT_EQ(p.focusNear, 6000.0f);
    EXPECT_EQ(p.focusRange, 4000.0f);
    // A frame while off hands nothing on.
    Frame(false, 1.0f);
    EXPECT_EQ(p.bloomTint[2], 0.0f);
    // Both frames had the same look, and the second was blended while off, so its glow and focus
    // appear without another EndFrame.
    m_effect.SetEnabled(true, 1);
    EXPECT_FLOAT_EQ(p.bloomTint[2], 0.8f);
    EXPECT_EQ(p.focusNear, 500.0f);
}

// 3000 + 600 is exactly 3600 and is kept, because the comparison is strict. One more second passes
// the limit, and the counter becomes 0, not the 1 second of overshoot.
TEST_F(EnvEffectOutputTest, TheTimeCounterRestartsPastAnHour) {
    Frame(false, 1.0f, {1, 0, 0}, 3000.0f);
    EXPECT_EQ(m_effect.GetTimeCounter(), 3000.0f);
    Frame(false, 1.0f, {1, 0, 0}, 600.0f);
    EXPECT_EQ(m_effect.GetTimeCounter(), 3600.0f);
    Frame(false, 1.0f, {1, 0, 0}, 1.0f);
    EXPECT_EQ(m_effect.GetTimeCounter(), 0.0f);
}

// The NaN holds back the glow and the infinity holds back the focus, each by its own check, so the
// tint between them still goes. The expected gain 0 and focus 6000 are what the reset in SetUp
// left.
TEST_F(EnvEffectOutputTest, AGlowThatIsNotFiniteIsNotHandedOn) {
    MapEnvEffect broken = EnvOutEffect();
    broken.glow.y = kEnvOutNan;
    broken.focalDepth = std::numeric_limits<float>::infinity();
    m_global->SetEffect(NMap::IEnv::MAP_ENV_GROUP_DAY, broken);
    Frame(false, 1.0f);
    const PostProcEffects& p = PostProcGetEffects();
    EXPECT_EQ(p.bloomGain, 0.0f);
    EXPECT_EQ(p.focusNear, 6000.0f);
    // The tint was finite and went.
    EXPECT_FLOAT_EQ(p.tintWeight, 0.3f);
}

// The weighted sum is 0.099 + 0.034 + 0.198 = 0.331. The amplification of 2 counts as 2 + 1 = 3,
// which gives 0.993.
TEST_F(EnvEffectOutputTest, TheGlowIntensityWeighsTheGlowAboveItsLevel) {
    Frame(false, 1.0f);
    // ((0.3 x 0.33) + (0.1 x 0.34) + (0.6 x 0.33)) x 3
    EXPECT_NEAR(m_effect.GetGlowIntensity(), (0.3f * 0.33f + 0.1f * 0.34f + 0.6f * 0.33f) * 3.0f, 1e-6f);
}

// ---- Haze ----

MapEnvHaze EnvOutHaze(float scale) {
    // The scale changes the near colour and the distance range and nothing else. A scale of 2
    // gives a near red of 0.4 and distances 200 to 4000, so these two tell which group was used.
    MapEnvHaze h = NMap::IEnv::EnvDefaultHaze();
    h.nearColor = {0.2f * scale, 0.4f * scale, 0.6f * scale, 1.0f};
    h.farColor = {0.8f, 0.6f, 0.4f, 0.5f};
    h.heightColor = {0.5f, 0.5f, 0.5f, 0.25f};
    h.distRange = {100.0f * scale, 2000.0f * scale};
    h.heightRange = {10.0f, 300.0f};
    h.sunDirRange = {0.25f, 0.75f};
    h.depthCue = 0.125f;
    return h;
}

class EnvHazeOutputTest : public CEnvOutputTest {
protected:
    void SetUp() override {
        CEnvOutputTest::SetUp();
        m_global->SetHaze(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvOutHaze(1.0f));
        // Night differs from day and under water, so a frame resolved from the wrong group would
        // show in the near colour and distances.
        m_global->SetHaze(NMap::IEnv::MAP_ENV_GROUP_NIGHT, EnvOutHaze(2.0f));
        m_global->SetHaze(NMap::IEnv::MAP_ENV_GROUP_UNDERWATER, EnvOutHaze(1.0f));
    }
    // Runs one frame from the global environment alone and returns the single fog command it
    // sends. EXPECT is used because a GoogleTest ASSERT cannot return from a function with a
    // result; the empty case is therefore handled by hand.
    GrCmdSetFog Frame(bool clientMap, bool underwater, float time) {
        m_haze.Init(clientMap, NMap::IEnv::EnvDefaultHaze(), {});
        m_haze.BeginFrame();
        m_haze.EndFrame(*m_global, underwater, time);
        const std::vector<GrTestRecord> records = Flushed();
        EXPECT_EQ(records.size(), 1u);
        return records.empty() ? GrCmdSetFog{} : records[0].As<GrCmdSetFog>();
    }

    NMap::IEnv::CEnvHazeOutput m_haze;
};

TEST_F(EnvHazeOutputTest, AClientMapHazesWithTheSunDirectionInModeThree) {
    const GrCmdSetFog fog = Frame(true, false, 1.0f);
    EXPECT_EQ(fog.mode, uint32_t(GR_FOG_THREE_RANGE));
    // The command carries the near, far and height colours in a, b and c, with alpha as the fourth
    // value.
    EXPECT_FLOAT_EQ(fog.a[1], 0.4f);
    EXPECT_FLOAT_EQ(fog.b[3], 0.5f);
    EXPECT_FLOAT_EQ(fog.c[3], 0.25f);
    // The device orders them distance, height, sun direction.
    EXPECT_EQ(fog.ranges[0][1], 2000.0f);
    EXPECT_EQ(fog.ranges[1][1], 300.0f);
    EXPECT_EQ(fog.ranges[2][0], 0.25f);
    EXPECT_EQ(fog.density, 0.125f);
}

TEST_F(EnvHazeOutputTest, AnotherMapHazesWithoutItInModeOne) {
    const GrCmdSetFog fog = Frame(false, false, 1.0f);
    EXPECT_EQ(fog.mode, uint32_t(GR_FOG_TWO_RANGE));
    EXPECT_EQ(fog.ranges[0][0], 100.0f);
    EXPECT_EQ(fog.ranges[1][0], 10.0f);
    // No sun direction is given on this path. The third slot holds 100, the start of the distance
    // range, and not the 0.25 of the haze's sun range.
    EXPECT_EQ(fog.ranges[2][0], 100.0f);
}

TEST_F(EnvHazeOutputTest, OffSwitchesTheHazeOffInModeZeroAndOnAppliesItAgain) {
    Frame(true, false, 1.0f);
    // Frame has already flushed its own record, so the one read next comes from the switch alone.
    m_haze.SetEnabled(false);
    std::vector<GrTestRecord> records = Flushed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].As<GrCmdSetFog>().mode, uint32_t(GR_FOG_OFF));
    m_haze.BeginFrame();
    m_haze.EndFrame(*m_global, false, 1.0f);
    // A frame blended while off sends nothing, though it still updates the stored haze that
    // SetEnabled(true) sends below.
    EXPECT_TRUE(Flushed().empty());
    m_haze.SetEnabled(true);
    records = Flushed();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].As<GrCmdSetFog>().mode, uint32_t(GR_FOG_THREE_RANGE));
}

TEST_F(EnvHazeOutputTest, UnderWaterAtNightTheColoursButNotTheirAlphaAreScaled) {
    SetNightMods(m_global.get(), 128);
    const GrCmdSetFog fog = Frame(true, true, 0.0f);
    EXPECT_NEAR(fog.a[0], 0.2f * kEnvOutHalfMod, 1e-6f);
    EXPECT_NEAR(fog.b[2], 0.4f * kEnvOutHalfMod, 1e-6f);
    EXPECT_NEAR(fog.c[1], 0.5f * kEnvOutHalfMod, 1e-6f);
    EXPECT_EQ(fog.a[3], 1.0f);
    EXPECT_EQ(fog.b[3], 0.5f);
    // The getter returns the blended strength, not the factor. The two agree here only because the
    // time is 0.
    EXPECT_EQ(m_haze.GetNightStrength(), kEnvOutHalfMod);
}

// At equal weights the day range is (300 + 100) / 2 = 200 to (6000 + 2000) / 2 = 4000, and the
// night range is 350 to 7000. Halfway between them lies 275 to 5500.
TEST_F(EnvHazeOutputTest, TheDistanceRangeBlendsDayAndNightByTheTime) {
    m_zone->SetHaze(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvOutHaze(3.0f));
    m_zone->SetHaze(NMap::IEnv::MAP_ENV_GROUP_NIGHT, EnvOutHaze(5.0f));
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_HAZE;
    m_haze.BeginFrame();
    m_haze.AddEnvironment(*m_global, *m_zone, 0.5f, false, 1.0f);
    m_haze.EndFrame(*m_global, false, 1.0f);
    // Day ranges (300, 6000) and (100, 2000), night (500, 10000) and (200, 4000).
    struct Case {
        float time;
        Vec2 range;
    };
    for (const Case c : {Case{1.0f, {200, 4000}}, Case{0.0f, {350, 7000}}, Case{0.5f, {275, 5500}}}) {
        Vec2 range = {};
        // The time passed here is independent of the frame's: all three queries use the ranges of
        // one frame that was blended at time 1.
        m_haze.GetDistanceRange(c.time, &range);
        EXPECT_FLOAT_EQ(range.x, c.range.x) << c.time;
        EXPECT_FLOAT_EQ(range.y, c.range.y) << c.time;
    }
    MapEnvHaze frame = {};
    m_haze.Get(&frame);
    // The haze itself was resolved at time 1, so its far distance equals the day end of the
    // blended range.
    EXPECT_FLOAT_EQ(frame.distRange.y, 4000.0f);
}

// Set goes straight to the device path without a blend. The second, finite haze is sent, which
// shows that the first was held back for its value and not for want of a device.
TEST_F(EnvHazeOutputTest, AHazeThatIsNotFiniteIsNotSentToTheDevice) {
    MapEnvHaze broken = EnvOutHaze(1.0f);
    broken.distRange.y = kEnvOutNan;
    m_haze.Set(broken);
    EXPECT_TRUE(Flushed().empty());
    m_haze.Set(EnvOutHaze(1.0f));
    EXPECT_EQ(Flushed().size(), 1u);
}

// ---- Water ----

class CEnvOutRecordingSurface final : public NMap::IEnv::IEnvWaterSurface {
public:
    void SetMaterial(const NMap::IEnv::MapEnvWaterMaterial& material, bool aboveWater) override {
        // The file may be null, and a string cannot be built from a null pointer, so an empty text
        // stands in for it. The state is appended so that the order of calls and their states can
        // be compared together.
        m_calls.push_back(std::u16string(material.materialFile ? material.materialFile : u"") +
                          (aboveWater ? u" above" : u" under"));
    }
    std::vector<std::u16string> m_calls;
};

// The record receives the pointer, not a copy of the text, so the file name has to outlive it; the
// tests pass string literals.
MapEnvWater EnvOutWater(const char16_t* file, float amplitude) {
    MapEnvWater water = NMap::IEnv::EnvDefaultWater();
    water.material.materialFile = file;
    water.animAmplitude = amplitude;
    return water;
}

// Six frames give two calls. The last material is remembered separately for each state, so coming
// back up or diving again with the same material tells the surface nothing new.
TEST_F(CEnvOutputTest, TheWaterSurfaceHearsOfEachMaterialOncePerState) {
    m_global->SetWater(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvOutWater(u"day.mat", 1.0f));
    m_global->SetWater(NMap::IEnv::MAP_ENV_GROUP_UNDERWATER, EnvOutWater(u"under.mat", 2.0f));
    NMap::IEnv::CEnvWaterOutput water;
    CEnvOutRecordingSurface surface;
    for (const bool underwater : {false, false, true, true, false, true}) {
        water.BeginFrame();
        water.EndFrame(*m_global, &surface, underwater, 1.0f);
    }
    EXPECT_EQ(surface.m_calls, (std::vector<std::u16string>{u"day.mat above", u"under.mat under"}));
    // The last frame was under water, so the result holds that group's amplitude, even though the
    // surface was not called for it.
    EXPECT_EQ(water.GetResult().animAmplitude, 2.0f);
}

// At 0.6 the zone outweighs the global's 0.4; at 0.3 the global has 0.7 and wins. The surface is
// told twice for the same state because the material changed.
TEST_F(CEnvOutputTest, TheHeaviestZoneGivesTheWaterMaterial) {
    m_global->SetWater(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvOutWater(u"global.mat", 1.0f));
    m_zone->SetWater(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvOutWater(u"zone.mat", 3.0f));
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_WATER;
    NMap::IEnv::CEnvWaterOutput water;
    CEnvOutRecordingSurface surface;
    for (const float weight : {0.6f, 0.3f}) {
        water.BeginFrame();
        water.AddEnvironment(*m_global, *m_zone, weight, false, 1.0f);
        water.EndFrame(*m_global, &surface, false, 1.0f);
    }
    EXPECT_EQ(surface.m_calls, (std::vector<std::u16string>{u"zone.mat above", u"global.mat above"}));
    // The amplitude also follows the heavier side: a weighted blend of the last frame would give
    // 0.3 x 3 + 0.7 x 1 = 1.6.
    EXPECT_EQ(water.GetResult().animAmplitude, 1.0f);
}

// ---- Wind ----

class EnvWindOutputTest : public CEnvOutputTest {
protected:
    void SetUp() override {
        CEnvOutputTest::SetUp();
        NModel::ModelGetWindForce(&m_savedForce);
    }
    void TearDown() override {
        NModel::ModelSetWindForce(m_savedForce);
        CEnvOutputTest::TearDown();
    }
    // Only the day group is set, which is enough at time 1 above water. The fixed system time of 2
    // seconds keeps the result independent of the clock.
    void Blow(const MapEnvWind& wind, float dt = 0.5f) {
        m_global->SetWind(NMap::IEnv::MAP_ENV_GROUP_DAY, wind);
        m_wind.BeginFrame();
        m_wind.EndFrameAt(*m_global, dt, false, 1.0f, 2.0f);
    }
    // Checks the number and type of the records before reading the payload as a vector. The result
    // exists only once per frame, since Flushed is expected to hand over what was sent since the
    // last call.
    GrCmdGlobalVector Sent() {
        const std::vector<GrTestRecord> records = Flushed();
        EXPECT_EQ(records.size(), 1u);
        if (records.empty())
            return {};
        EXPECT_EQ(records[0].type, uint32_t(GR_CMD_SET_GLOBAL_DIRECTION));
        return records[0].As<GrCmdGlobalVector>();
    }

    NMap::IEnv::CEnvWindOutput m_wind;
    Vec3 m_savedForce = {};
};

TEST_F(EnvWindOutputTest, WithoutNoiseTheWindBlowsAlongItsDirection) {
    const MapEnvWind wind = {60.0f, 30.0f, 0.0f, 0.0f, 0.0f, 0.0f, 40.0f};
    Blow(wind);
    // The wind's two angles go through the same direction function as the light, and the last
    // value, 40, is the length. With no gust the scale sent beside the vector is 0.
    const Vec3 d = NMap::IEnv::EnvLightDirection(60.0f, 30.0f) * 40.0f;
    const GrCmdGlobalVector sent = Sent();
    EXPECT_NEAR(sent.x, d.x, 1e-4f);
    EXPECT_NEAR(sent.y, d.y, 1e-4f);
    EXPECT_NEAR(sent.z, d.z, 1e-4f);
    EXPECT_NEAR(sent.scale, 0.0f, 1e-6f);
    Vec3 force = {};
    NModel::ModelGetWindForce(&force);
    EXPECT_NEAR(force.x, d.x, 1e-4f);
    EXPECT_NEAR(force.z, d.z, 1e-4f);
}

// Angles of 0 point along x, and with the noise at 1 nothing of that direction remains: x is 0,
// while the length is still the full 10. The wander has length 1, so the strength alone sets the
// length.
TEST_F(EnvWindOutputTest, FullNoiseBlowsAcrossTheDirection) {
    const MapEnvWind wind = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 10.0f};
    Blow(wind);
    const Vec3 blown = m_wind.GetBlown();
    EXPECT_NEAR(blown.x, 0.0f, 1e-4f);
    EXPECT_NEAR(MathLength(blown), 10.0f, 1e-4f);
    EXPECT_NEAR(MathLength(m_wind.GetWander()), 1.0f, 1e-5f);
}

TEST_F(EnvWindOutputTest, TheGustRidesTheNoiseAndLengthensTheModelsWind) {
    const MapEnvWind wind = {0.0f, 0.0f, 100.0f, 5.0f, 1.0f, 0.0f, 20.0f};
    // Starts in the same default state as the output's own noise, which has not been advanced yet.
    // The step is 0.5 x 1 x 0.2 = 0.1, where the first 0.5 is the dt that Blow uses by default.
    CRandomNoise reference;
    reference.SetAmount(0.5f);
    reference.Advance(0.5f * 1.0f * 0.2f);
    const float gust = 100.0f * (reference.GetValue() + 0.01f);
    Blow(wind);
    EXPECT_FLOAT_EQ(Sent().scale, gust);
    Vec3 force = {};
    NModel::ModelGetWindForce(&force);
    // The device gets the gust apart from the vector, as its scale. The models get one vector, so
    // the gust is added to the length: 20 + gust along x.
    EXPECT_NEAR(force.x, 20.0f + gust, 1e-3f);
    EXPECT_NEAR(force.y, 0.0f, 1e-3f);
}

// The angles are averaged as plain numbers: (350 + 10) / 2 = 180, not the 0 that lies between them
// on the circle. The wind therefore blows along negative x.
TEST_F(EnvWindOutputTest, AZoneAndTheGlobalBlendTheirAnglesWithoutWrapping) {
    m_zone->SetWind(NMap::IEnv::MAP_ENV_GROUP_DAY, {350.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_WIND;
    m_global->SetWind(NMap::IEnv::MAP_ENV_GROUP_DAY, {10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
    m_wind.BeginFrame();
    m_wind.AddEnvironment(*m_global, *m_zone, 0.5f, false, 1.0f);
    m_wind.EndFrameAt(*m_global, 0.5f, false, 1.0f, 2.0f);
    EXPECT_FLOAT_EQ(m_wind.GetWind().azimuth, 180.0f);
    EXPECT_NEAR(Sent().x, -1.0f, 1e-5f);
}

TEST_F(EnvWindOutputTest, AWindThatIsNotFiniteReachesNeitherTheDeviceNorTheModels) {
    // A known force is set first, so that an unchanged value proves the models were not written
    // to.
    NModel::ModelSetWindForce({1, 2, 3});
    Blow({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, kEnvOutNan});
    EXPECT_TRUE(Flushed().empty());
    Vec3 force = {};
    NModel::ModelGetWindForce(&force);
    EXPECT_EQ(force, (Vec3{1, 2, 3}));
    // The value is dropped quietly: no assert text is recorded on the way.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

}  // namespace
