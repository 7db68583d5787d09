#include "Engine/Map/Environment/EnvSkyBox.h"

#include "Engine/Map/Environment/EnvSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NMap::IEnv::CEnvSkyTransition;

// What the machine showed in one step: "" (nothing), "m<mode>" or
// "b<first><second>".
class CSkyTestModes final : public NMap::IEnv::IEnvSkyModes {
public:
    // Requests are appended, so two calls within one step would both show up in the string and
    // fail the comparison.
    void ShowMode(uint32_t mode) override { m_shown += "m" + std::to_string(mode); }
    void ShowBlend(uint32_t first, uint32_t second) override {
        m_shown += "b" + std::to_string(first) + std::to_string(second);
    }
    std::string m_shown;
};

// The first three fields are the inputs and the rest the expected results. The inputs are not in
// Step's argument order, which takes dt first.
struct SkyTestStep {
    float time;
    float alternate;
    float dt;
    float weight;
    const char* shown;
    uint32_t state;
};

// The steps of a case run on one machine, so each row depends on those before it.
struct SkyTestCase {
    const char* name;
    std::vector<SkyTestStep> steps;
};

constexpr uint32_t kSkySteady = CEnvSkyTransition::STEADY;
constexpr uint32_t kSkyAlt = CEnvSkyTransition::ALTERNATE;
constexpr uint32_t kSkyTime = CEnvSkyTransition::TIME;

TEST(EnvSkyBoxTest, TheTransitionMachineBlendsBetweenModes) {
    // In these rows the step that starts a transition shows nothing, returns weight 0 and does not
    // count its dt. A transition lasts two seconds per unit of change: going from 1 to 0.75 takes
    // 0.5 seconds, so 0.25 seconds later the weight is half way, at 0.875.
    const SkyTestCase cases[] = {
        {"full day, then a jump to night: mode 1 at once",
         {{1, 0, 0.1f, 0, "m0", kSkySteady}, {0, 0, 0.1f, 0, "m1", kSkySteady}}},
        {"the alternate set by day and by night",
         {{1, 1, 0.1f, 0, "m2", kSkySteady}, {0, 1, 0.1f, 0, "m3", kSkySteady}}},
        {"day to 0.5 held: one second blends day over night to 0.5 and stays",
         {{1, 0, 0.1f, 0, "m0", kSkySteady},
          {0.5f, 0, 0.5f, 0, "", kSkyTime},
          {0.5f, 0, 0.5f, 0.75f, "b01", kSkyTime},
          {0.5f, 0, 0.5f, 0.5f, "b01", kSkyTime},
          {0.5f, 0, 2.0f, 0.5f, "b01", kSkyTime},
          // Night reached after the whole duration: the weight follows the
          // time and the machine settles.
          {0, 0, 0.1f, 0, "", kSkySteady},
          {0, 0, 0.1f, 0, "m1", kSkySteady}}},
        {"a time transition of the alternate set blends modes 2 and 3",
         {{1, 1, 0.1f, 0, "m2", kSkySteady}, {0.75f, 1, 0.1f, 0, "", kSkyTime},
          {0.75f, 1, 0.25f, 0.875f, "b23", kSkyTime}}},
        {"alternate 0 through 0.5 to 1 at full day blends 2 over 0, then mode 2",
         {{1, 0, 0.1f, 0, "m0", kSkySteady},
          {1, 0.5f, 0.1f, 0, "", kSkyAlt},
          {1, 0.5f, 0.5f, 0.25f, "b20", kSkyAlt},
          {1, 1, 0.5f, 1.0f, "", kSkySteady},
          {1, 1, 0.1f, 0, "m2", kSkySteady}}},
        {"an alternate transition by night blends 3 over 1",
         {{0, 0, 0.1f, 0, "m1", kSkySteady}, {0, 0.25f, 0.1f, 0, "", kSkyAlt},
          {0, 0.25f, 0.25f, 0.125f, "b31", kSkyAlt}}},
        {"the time moving in an alternate transition pushes the alternate to its whole value",
         {{1, 0, 0.1f, 0, "m0", kSkySteady},
          {1, 0.25f, 0.1f, 0, "", kSkyAlt},
          // Duration 0.5; the pending start is 0.25 toward 0, its clock at 0.
          {0.5f, 0.25f, 0.25f, 0.125f, "b20", kSkyAlt},
          // The clock at 0.125 of a span of 0.25: half way to 0.
          {0.5f, 0.25f, 0.25f, 0.125f, "b20", kSkyAlt},
          // The clock past the span: alternate 0, the time transition starts.
          {0.5f, 0.25f, 0.5f, 0, "", kSkyTime}}},
    };
    for (const SkyTestCase& test : cases) {
        SCOPED_TRACE(test.name);
        // A fresh machine starts out steady at full day with the alternate at 0, which the first
        // row of a case builds on.
        CEnvSkyTransition machine;
        CSkyTestModes modes;
        for (size_t i = 0; i < test.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const SkyTestStep& step = test.steps[i];
            // Without clearing, a row would also see the requests of earlier steps.
            modes.m_shown.clear();
            EXPECT_FLOAT_EQ(machine.Step(step.dt, step.time, step.alternate, &modes), step.weight);
            EXPECT_EQ(modes.m_shown, step.shown);
            EXPECT_EQ(machine.GetState(), step.state);
        }
    }
}

// The falloff follows 1 - sqrt(1 - time) while the other values are linear. At 0.75 a linear
// falloff would be 6 instead of 4; at 0 and 1 both curves agree, so only the middle row tells them
// apart.
TEST(EnvSkyBoxTest, SkyValuesBlendNightToDayAndTheFalloffByTheRootCurve) {
    // The defaults fill the fields that EnvSkyValues does not carry, such as the vertical offset;
    // the five day and night pairs under test are all set below.
    NMap::IEnv::MapEnvSky sky = NMap::IEnv::EnvDefaultSky();
    sky.nightBrightness = 0.2f;
    sky.dayBrightness = 1.0f;
    sky.nightHazeBottom = 10.0f;
    sky.dayHazeBottom = 20.0f;
    sky.nightHazeDensity = 0.0f;
    sky.dayHazeDensity = 0.8f;
    sky.nightHazeFalloff = 0.0f;
    sky.dayHazeFalloff = 8.0f;
    sky.nightLightIntensity = 2.0f;
    sky.dayLightIntensity = 4.0f;
    // For the middle row, brightness is 0.2 + 0.75 * 0.8 = 0.8 and the haze bottom 10 + 0.75 * 10
    // = 17.5.
    const struct {
        float time;
        float brightness, bottom, density, falloff, intensity;
    } rows[] = {
        {0.0f, 0.2f, 10.0f, 0.0f, 0.0f, 2.0f},
        {0.75f, 0.8f, 17.5f, 0.6f, 4.0f, 3.5f},  // 1 - sqrt(0.25) = 0.5
        {1.0f, 1.0f, 20.0f, 0.8f, 8.0f, 4.0f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.time);
        const NMap::IEnv::EnvSkyValues values = NMap::IEnv::EnvSkyValuesAt(sky, row.time);
        EXPECT_FLOAT_EQ(values.brightness, row.brightness);
        EXPECT_FLOAT_EQ(values.hazeBottom, row.bottom);
        EXPECT_FLOAT_EQ(values.hazeDensity, row.density);
        EXPECT_FLOAT_EQ(values.hazeFalloff, row.falloff);
        EXPECT_FLOAT_EQ(values.lightIntensity, row.intensity);
    }
}

}  // namespace
