// The environment's lights against a recording spherical-harmonics light,
// the curve constant of the device, and the developer panel's texts and
// overrides through the recording form.

#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/Map/Environment/EnvOutputTestUtil.h"
#include "Engine/PostProc/PostProcTestUtil.h"
#include "Tests/TestPanelForm.h"

#include <string>
#include <vector>

namespace {

using NMap::IEnv::MapEnvLighting;
using NMap::IEnv::MapEnvLightingChar;

// One recorded call: "light" for a directional light, "fill" for AddIntensity, "shadow" for the
// dominant parameter. Fields a call does not have stay zero.
struct EnvLightTestCall {
    std::string what;
    Vec3 direction;
    Vec3 color;
    float value;
};

// Records the calls in order. FillShLight clears the light before filling it, so m_calls shows the
// latest fill and not a sum over frames.
class CEnvLightTestSh final : public TRefCounted<IGrLightSh> {
public:
    void AddDirectional(const Vec3& direction, const Vec3& color, float intensity) override {
        m_calls.push_back({"light", direction, color, intensity});
    }
    void AddIntensity(const Vec3& direction, float intensity) override {
        m_calls.push_back({"fill", direction, {}, intensity});
    }
    void SetDominantParam(float value) override { m_calls.push_back({"shadow", {}, {}, value}); }
    void SetMono(int32_t) override {}
    void Evaluate(Vec3* result, const Vec3&) override { *result = {}; }
    // Two different fixed values, so the panel test can tell the two intensity read-outs apart.
    float GetIntensity(int32_t mono) override { return mono ? 0.75f : 0.25f; }
    void SetFlags(uint32_t) override {}
    void SetScene(CIGrScene* scene) override { m_scene = scene; }
    void Clear() override { m_calls.clear(); }

    std::vector<EnvLightTestCall> m_calls;
    CIGrScene* m_scene = nullptr;
};

// Two lights on, the rest off.
MapEnvLighting EnvLightTestLighting(float sunElevation) {
    MapEnvLighting lighting = NMap::IEnv::EnvDefaultLighting();
    // The defaults may have lights on, which would add calls and shift the indices the tests use.
    for (NMap::IEnv::MapEnvLight& light : lighting.lights)
        light.enabled = 0;
    // In order: colour, intensity, azimuth, elevation, enabled. Light 0 is the sun; light 3 shows
    // how the others are treated, and that the gap between them is skipped.
    lighting.lights[0] = {{1.0f, 0.5f, 0.25f, 1.0f}, 2.0f, 90.0f, sunElevation, 1};
    lighting.lights[3] = {{0.2f, 0.4f, 0.6f, 1.0f}, 0.5f, 180.0f, -30.0f, 1};
    lighting.shadowInfluence = 0.3f;
    lighting.backlightColor = {0.5f, 0.5f, 1.0f, 1.0f};
    lighting.backlightIntensity = 2.0f;
    return lighting;
}

// In order: flags, saturation, sunScale, sunFill, ambScale, ambFill. The factors all differ, so a
// mix-up between them shows in the results.
constexpr MapEnvLightingChar kEnvLightTestChar = {1, 0.5f, 1.5f, 0.2f, 0.8f, 0.4f};

void EnvLightTestNear(const Vec3& a, const Vec3& b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-5f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5f) << what;
}

// Drives the lights with the global environment and zone of the base fixture.
class EnvLightOutputTest : public CEnvOutputTest {
protected:
    void SetUp() override {
        CEnvOutputTest::SetUp();
        // Init adopts a reference, so another is taken before it for the fixture's own use of
        // m_sh.
        m_sh->AddRef();
        m_global->SetLighting(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvLightTestLighting(30.0f));
        // Under water the lighting comes from its own group, which the night test reads.
        m_global->SetLighting(NMap::IEnv::MAP_ENV_GROUP_UNDERWATER, EnvLightTestLighting(30.0f));
        // The default records have flags 0, so a frame without the zone has no character lighting.
        m_global->SetLightingChar(NMap::IEnv::MAP_ENV_GROUP_DAY, NMap::IEnv::EnvDefaultLightingChar());
        m_global->SetLightingChar(NMap::IEnv::MAP_ENV_GROUP_NIGHT, NMap::IEnv::EnvDefaultLightingChar());
        InitLights();
    }
    void InitLights() {
        MapEnvLighting day = {};
        m_global->GetLighting(NMap::IEnv::MAP_ENV_GROUP_DAY, &day);
        // The null effect makes the panel's glow read-out 0; time 1 selects the day group.
        m_lights.Init(nullptr, 1.0f, day, m_global->m_lightingChar, m_sh);
    }
    // One frame with the zone weighted (or not).
    void Frame(bool withZone, bool underwater = false, float time = 1.0f) {
        // BeginFrame clears the accumulators and EndFrame resolves them, so zones must be added in
        // between. At weight 1 the zone leaves nothing for the global lighting to fill.
        m_lights.BeginFrame(time);
        if (withZone)
            m_lights.AddEnvironment(*m_global, *m_zone, 1.0f, underwater, time, m_zone->GetId());
        m_lights.EndFrame(*m_global, underwater, time);
    }

    CEnvLightTestSh* m_sh = new CEnvLightTestSh;
    NMap::IEnv::CEnvLightOutput m_lights;
};

TEST_F(EnvLightOutputTest, WithoutCharacterLightingEachEnabledLightShinesAsItIs) {
    Frame(false);
    const Vec3 sun = NMap::IEnv::EnvLightDirection(90.0f, 30.0f);
    const Vec3 other = NMap::IEnv::EnvLightDirection(180.0f, -30.0f);
    // Two lights and the shadow influence; with flags 0 there are neither opposite fills nor a sun
    // fill.
    ASSERT_EQ(m_sh->m_calls.size(), 3u);
    EXPECT_EQ(m_sh->m_calls[0].what, "light");
    EnvLightTestNear(m_sh->m_calls[0].direction, -sun, "sun");
    EnvLightTestNear(m_sh->m_calls[0].color, {1.0f, 0.5f, 0.25f}, "sun colour");
    EXPECT_FLOAT_EQ(m_sh->m_calls[0].value, 2.0f);
    EnvLightTestNear(m_sh->m_calls[1].direction, -other, "light 3");
    EXPECT_FLOAT_EQ(m_sh->m_calls[1].value, 0.5f);
    EXPECT_EQ(m_sh->m_calls[2].what, "shadow");
    EXPECT_FLOAT_EQ(m_sh->m_calls[2].value, 0.3f);
    EnvLightTestNear(m_lights.GetSunDirection(), sun, "sun direction");
    // The sun's colour includes its intensity: 1 * 2 for red and 0.25 * 2 for blue. The
    // backlight's blue is likewise 1 * 2.
    EXPECT_FLOAT_EQ(m_lights.GetSunColor().x, 2.0f);
    EXPECT_FLOAT_EQ(m_lights.GetSunColor().z, 0.5f);
    EXPECT_FLOAT_EQ(m_lights.GetBacklight().z, 2.0f);
}

TEST_F(EnvLightOutputTest, CharacterLightingDesaturatesScalesAndAddsTheFills) {
    m_zone->SetLightingChar(NMap::IEnv::MAP_ENV_GROUP_DAY, kEnvLightTestChar);
    // Marks character lighting as all the zone sets, so the light values expected below are still
    // the global ones.
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_LIGHTING_CHAR;
    Frame(true);
    // Worked out separately from the code under test: the sun's (1, 0.5, 0.25) becomes about
    // (0.794, 0.544, 0.419) at saturation 0.5.
    const auto saturated = [](const Vec3& c) {
        const float l = 0.2125f * c.x + 0.7154f * c.y + 0.0721f * c.z;
        return Vec3{l + (c.x - l) * 0.5f, l + (c.y - l) * 0.5f, l + (c.z - l) * 0.5f};
    };
    const Vec3 sun = NMap::IEnv::EnvLightDirection(90.0f, 30.0f);
    const Vec3 other = NMap::IEnv::EnvLightDirection(180.0f, -30.0f);
    // The sun, light 3, light 3's fill, the shadow influence and the sun fill. Light 0 gets no
    // fill from the opposite side.
    ASSERT_EQ(m_sh->m_calls.size(), 5u);
    EnvLightTestNear(m_sh->m_calls[0].color, saturated({1.0f, 0.5f, 0.25f}), "sun colour");
    EXPECT_FLOAT_EQ(m_sh->m_calls[0].value, 2.0f * 1.5f);
    EnvLightTestNear(m_sh->m_calls[1].direction, -other, "light 3");
    EXPECT_FLOAT_EQ(m_sh->m_calls[1].value, 0.5f * 0.8f);
    // Light 3's fill from the opposite side.
    EnvLightTestNear(m_sh->m_calls[2].direction, other, "light 3 fill");
    EnvLightTestNear(m_sh->m_calls[2].color, saturated({0.2f, 0.4f, 0.6f}), "fill colour");
    // The fill is the light's intensity times ambFill, 0.5 * 0.4 = 0.2, and does not include
    // ambScale.
    EXPECT_FLOAT_EQ(m_sh->m_calls[2].value, 0.5f * 0.4f);
    EXPECT_EQ(m_sh->m_calls[3].what, "shadow");
    EXPECT_EQ(m_sh->m_calls[4].what, "fill");
    EnvLightTestNear(m_sh->m_calls[4].direction, sun, "sun fill");
    // sunFill goes in as it is, not multiplied by the sun's intensity of 2.
    EXPECT_FLOAT_EQ(m_sh->m_calls[4].value, 0.2f);
}

TEST_F(EnvLightOutputTest, UnderWaterAtNightTheIntensitiesAreScaled) {
    SetNightMods(m_global.get(), 128);
    // Time 0 is night. A modifier of 128 out of 255 brings the sun from 2 to about 1.004, both in
    // the lighting read back and in the light added.
    Frame(false, true, 0.0f);
    MapEnvLighting frame = {};
    m_lights.GetLighting(&frame);
    EXPECT_NEAR(frame.lights[0].intensity, 2.0f * 128.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(m_sh->m_calls[0].value, 2.0f * 128.0f / 255.0f, 1e-5f);
}

TEST_F(EnvLightOutputTest, TheCurvesFollowTheSunUnlessSetByHand) {
    struct Case {
        float elevation;
        Vec3 start;
        std::vector<float> constant;
    };
    // Low sun replaces the high preset, high sun replaces the low one, and the third start matches
    // neither preset, so it stays despite the high sun.
    const Case cases[] = {
        {30.0f, {0.62f, 0.76f, 1.0f}, {0.5f, 0.65f, 1.0f, 0.0f}},
        {60.0f, {0.5f, 0.65f, 1.0f}, {0.62f, 0.76f, 1.0f, 0.0f}},
        {60.0f, {0.4f, 0.6f, 1.0f}, {0.4f, 0.6f, 1.0f, 0.0f}},
    };
    // Panels are present while this scope lives; without it OpenPanel opens nothing.
    CTestPanelFormScope forms;
    m_lights.OpenPanel();
    ASSERT_NE(CTestPanelForm::s_current, nullptr);
    for (const Case& c : cases) {
        m_global->SetLighting(NMap::IEnv::MAP_ENV_GROUP_DAY, EnvLightTestLighting(c.elevation));
        // Between the two moves the curves are a mix of old and new. That is harmless to the case,
        // since a move just sends them and the preset is chosen in the next frame. C stays 1, as
        // in both presets.
        CTestPanelForm::s_current->MoveSlider(u"A", c.start.x);
        CTestPanelForm::s_current->MoveSlider(u"B", c.start.y);
        Frame(false);
        EXPECT_EQ(PostProcTestConstant(NMap::IEnv::ENV_CONSTANT_CURVES), c.constant) << c.elevation;
    }
}

TEST_F(EnvLightOutputTest, OffClearsTheLightAndOnFillsItAgain) {
    Frame(false);
    m_lights.SetEnabled(false);
    EXPECT_TRUE(m_sh->m_calls.empty());
    // A whole frame while off must not fill the light again, as Apply returns early.
    Frame(false);
    EXPECT_TRUE(m_sh->m_calls.empty());
    m_lights.SetEnabled(true);
    // Three calls without another frame: switching on applies the lighting already blended.
    EXPECT_EQ(m_sh->m_calls.size(), 3u);
}

TEST_F(EnvLightOutputTest, ALightThatIsNotFiniteIsLeftOut) {
    MapEnvLighting broken = EnvLightTestLighting(30.0f);
    // The azimuth reaches the direction through sine and cosine, so x and y become NaN and the
    // light is skipped; the sun and the shadow influence remain.
    broken.lights[3].azimuth = std::numeric_limits<float>::quiet_NaN();
    m_global->SetLighting(NMap::IEnv::MAP_ENV_GROUP_DAY, broken);
    Frame(false);
    ASSERT_EQ(m_sh->m_calls.size(), 2u);
    EXPECT_EQ(m_sh->m_calls[1].what, "shadow");
}

TEST_F(EnvLightOutputTest, TheSceneGoesToTheLight) {
    // Serves as a distinct address; the recorder stores it and never reads through it.
    CIGrScene* scene = reinterpret_cast<CIGrScene*>(m_sh);
    m_lights.SetScene(scene);
    EXPECT_EQ(m_sh->m_scene, scene);
}

TEST_F(EnvLightOutputTest, WithoutPanelsTheLightingPanelOpensNothing) {
    m_lights.OpenPanel();
    EXPECT_FALSE(m_lights.IsPanelOpen());
}

TEST_F(EnvLightOutputTest, ThePanelShowsTheZoneStatusAndTheReadOuts) {
    CTestPanelFormScope forms;
    m_lights.OpenPanel();
    CTestPanelForm* form = CTestPanelForm::s_current;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->m_title, u"Character lighting");
    EXPECT_EQ(form->m_prefsName, "charLighting");
    // The first "end" closes the Curves group and the last one the scroll layout, with the four
    // texts between them.
    EXPECT_EQ(form->m_layout, (std::vector<std::u16string>{u"scroll", u"group Curves", u"slider A", u"slider B",
                                                           u"slider C", u"end", u"text", u"text", u"text",
                                                           u"text", u"end"}));
    Frame(false);
    // Status, glow, then the intensities for 0 and 1, printed with six decimals.
    EXPECT_EQ(form->Shown(), (std::vector<std::u16string>{u"Disabled (no active zone, can't enable)", u"0.000000",
                                                          u"0.250000", u"0.750000"}));
    // The same texts again are not pushed.
    const size_t refreshes = form->m_refreshes.size();
    Frame(false);
    EXPECT_EQ(form->m_refreshes.size(), refreshes);
    Frame(true);
    EXPECT_EQ(form->Shown()[0], u"Disabled (drag sliders to enable zone override)");
    // Built by hand because Frame adds at most one zone. Two entries count as multiple zones, even
    // though one of them is the global environment, and their weights add up to 1.
    m_lights.BeginFrame(1.0f);
    m_lights.AddEnvironment(*m_global, *m_zone, 0.5f, false, 1.0f, 7);
    m_lights.AddEnvironment(*m_global, *m_global, 0.5f, false, 1.0f, 0);
    m_lights.EndFrame(*m_global, false, 1.0f);
    EXPECT_EQ(form->Shown()[0], u"Disabled (multiple zones active, can't enable)");
}

TEST_F(EnvLightOutputTest, MovingASliderMakesTheZonesOverride) {
    CTestPanelFormScope forms;
    m_lights.OpenPanel();
    CTestPanelForm* form = CTestPanelForm::s_current;
    ASSERT_NE(form, nullptr);
    // The zone's own character lighting, then the panel's record stored
    // over it (the default, with no character lighting) by a slider move.
    m_zone->SetLightingChar(NMap::IEnv::MAP_ENV_GROUP_DAY, kEnvLightTestChar);
    m_zone->m_present = NMap::IEnv::ENV_PRESENT_LIGHTING_CHAR;
    Frame(true);
    // Before any override the zone's own record is in force, so the later 0 can be put down to the
    // slider move.
    EXPECT_EQ(m_lights.GetLightingChar().flags, 1u);
    // C itself changes just the curves, but any move stores the panel's whole record for the zone.
    // That record is the default for the day, as the zone had no override when it became active.
    ASSERT_TRUE(form->MoveSlider(u"C", 0.9f));
    // Checked before the next frame, since the move itself sends the curves. With C at 0.9 they no
    // longer match a preset and would stay.
    EXPECT_EQ(PostProcTestConstant(NMap::IEnv::ENV_CONSTANT_CURVES), (std::vector<float>{0.5f, 0.65f, 0.9f, 0.0f}));
    Frame(true);
    EXPECT_EQ(form->Shown()[0], u"Enabled");
    EXPECT_EQ(m_lights.GetLightingChar().flags, 0u);
    // The override holds for the night too, as it was new.
    Frame(true, false, 0.0f);
    // A new override fills both its day and its night record; a later move would change just the
    // one for the current time.
    EXPECT_EQ(m_lights.GetLightingChar().flags, 0u);
}

}  // namespace
