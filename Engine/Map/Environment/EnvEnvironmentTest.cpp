/*
 * Checks how environment settings are stored, resolved and blended, with a small in-memory context
 * standing behind the environments. The fixture gives a global, a zone and a script environment
 * distinct marker numbers, so a resolved value shows which of them supplied it and in what
 * proportion. Tests bind environments by id, set the blend state directly or through SetBindBlend
 * and Advance, then resolve a group and compare it with hand-computed mixes. The context owns the
 * environments it adopts and also indexes them by id, and bind targets are looked up through that
 * index. Further tests cover system weights, group copying, shapes and array storage.
 */
#include "Engine/Map/Environment/EnvEnvironment.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

namespace NEnvS = NMap::IEnv;

// A context that finds environments by id and records what they ask.
class CEnvSettingsTestOwner final : public NEnvS::IEnvOwner {
public:
    // An unknown id gives null rather than an error; the cut-out test relies on this when it binds
    // id 77.
    NEnvS::CIEnvironment* FindEnvironment(uint64_t id) override {
        const auto found = m_byId.find(id);
        return found == m_byId.end() ? nullptr : found->second;
    }
    // New shapes take ids from 1000 upward, clear of the small ids the tests pass to Add.
    // CompoundSplits finds its two new environments at 1000 and 1001 for this reason.
    NEnvS::CEnvShape* CreateShapeEnvironment() override {
        auto shape = std::make_unique<NEnvS::CEnvShape>();
        NEnvS::CEnvShape* created = shape.get();
        Adopt(std::move(shape), m_nextId++);
        return created;
    }
    // Filing is counted and nothing more, so a test can compare the count before and after an
    // operation.
    void FileInPartition(NEnvS::CIEnvironment*) override { ++m_filed; }
    // Drops the index entry and leaves m_owned alone, because an environment calls this while it
    // is being destroyed and must not be deleted a second time.
    void RemoveEnvironment(NEnvS::CIEnvironment* environment) override { m_byId.erase(environment->GetId()); }

    template <class E>
    E* Add(uint64_t id) {
        // The raw pointer is taken before the move, since the unique_ptr is empty once Adopt has
        // it. The returned pointer stays valid as long as the context lives.
        auto environment = std::make_unique<E>();
        E* added = environment.get();
        Adopt(std::move(environment), id);
        return added;
    }

    // Declared before m_owned and therefore destroyed after it. Environments erase themselves from
    // this map as they die, so the map has to outlive them.
    std::map<uint64_t, NEnvS::CIEnvironment*> m_byId;
    std::vector<std::unique_ptr<NEnvS::CIEnvironment>> m_owned;
    uint64_t m_nextId = 1000;
    unsigned m_filed = 0;

private:
    // The id and context are set before the environment is indexed, so it can look up others from
    // then on. Ids must be distinct: reusing one would replace the map entry while the earlier
    // object stayed owned.
    void Adopt(std::unique_ptr<NEnvS::CIEnvironment> environment, uint64_t id) {
        environment->SetIdAndContext(id, this);
        m_byId[id] = environment.get();
        m_owned.push_back(std::move(environment));
    }
};

// Effect variants told apart by saturation: day, night, under water.
void EnvSettingsTestVariants(NEnvS::CIEnvironment* environment, float day, float night, float underwater) {
    // The array index is the group number, so the order here fixes 0 as day, 1 as night and 2 as
    // under water.
    const float values[NEnvS::MAP_ENV_GROUP_TYPES] = {day, night, underwater};
    for (unsigned group = 0; group < NEnvS::MAP_ENV_GROUP_TYPES; ++group) {
        // Starting from the defaults keeps the other effect fields equal between environments, so
        // that saturation alone tells them apart.
        NEnvS::MapEnvEffect effect = NEnvS::EnvDefaultEffect();
        effect.saturation = values[group];
        environment->SetEffect(group, effect);
        NEnvS::MapEnvHaze haze = NEnvS::EnvDefaultHaze();
        haze.depthCue = values[group];
        // The second range value is twice the first. A marker of 100 gives the range 100 to 200,
        // which makes swapped or mixed-up components visible.
        haze.distRange = {values[group], 2.0f * values[group]};
        environment->SetHaze(group, haze);
    }
}

// Resolves the whole effect group but returns just the marker. The global is passed in as the
// fallback for an environment that does not set the group.
float EnvSettingsTestSaturation(const NEnvS::CIEnvironment& environment, const NEnvS::CIEnvironment& global,
                                bool underwater, float time) {
    NEnvS::MapEnvEffect out = {};
    environment.Resolve(global, underwater, time, &out);
    return out.saturation;
}

// Ids 1, 2 and 3 are the global, the zone and the script. The global carries 100, 200 and 300 and
// the script 10, 20 and 30, so with these markers a result of 55 can be read as half of each day
// value.
struct EnvSettingsFixture : ::testing::Test {
    EnvSettingsFixture() {
        m_global = m_owner.Add<NEnvS::CEnvGlobal>(1);
        EnvSettingsTestVariants(m_global, 100.0f, 200.0f, 300.0f);
        m_zone = m_owner.Add<NEnvS::CEnvShape>(2);
        // With no group present, the zone answers from the global until a test gives it groups of
        // its own.
        m_zone->m_present = 0;
        m_script = m_owner.Add<NEnvS::CEnvScript>(3);
        // Wind, clouds and cut-outs are left out of the mask on purpose for later tests, which
        // either add the bit themselves or check that a missing group is ignored.
        m_script->m_present = NEnvS::ENV_PRESENT_EFFECT | NEnvS::ENV_PRESENT_HAZE | NEnvS::ENV_PRESENT_SKY;
        EnvSettingsTestVariants(m_script, 10.0f, 20.0f, 30.0f);
    }

    // Owns the three environments below; the pointers are plain views into it and must not be
    // deleted.
    CEnvSettingsTestOwner m_owner;
    NEnvS::CEnvGlobal* m_global;
    NEnvS::CEnvShape* m_zone;
    NEnvS::CEnvScript* m_script;
};

}  // namespace

TEST(EnvSettings, Defaults) {
    const NEnvS::MapEnvLighting lighting = NEnvS::EnvDefaultLighting();
    EXPECT_FLOAT_EQ(lighting.lights[4].azimuth, 516.0f);
    EXPECT_FLOAT_EQ(lighting.lights[7].elevation, -90.0f);
    // Light colors are held as fractions of a byte, so 233 becomes about 0.914.
    EXPECT_FLOAT_EQ(lighting.lights[0].color.y, 233.0f / 255.0f);
    EXPECT_EQ(lighting.lights[5].enabled, 1u);
    EXPECT_EQ(lighting.backlightEnabled, 0u);
    const NEnvS::MapEnvEffect effect = NEnvS::EnvDefaultEffect();
    EXPECT_FLOAT_EQ(effect.focalDepth, 6000.0f);
    EXPECT_EQ(effect.flatteningRange, (Vec2{1000.0f, 4500.0f}));
    EXPECT_EQ(effect.tintColor, (Vec4{1, 1, 1, 1}));
    const NEnvS::MapEnvColoredLightRings rings = NEnvS::EnvDefaultRings();
    EXPECT_EQ(rings.lightColors[3], (NEnvS::MapEnvByteColor{150, 127, 170, 0}));
    EXPECT_FLOAT_EQ(rings.distances[2], 0.5f);
    const NEnvS::MapEnvWater& water = NEnvS::EnvDefaultWater();
    EXPECT_EQ(water.flags, 1u);
    EXPECT_EQ(water.foamColor0, (NEnvS::MapEnvByteColor{51, 126, 174, 38}));
    EXPECT_EQ(water.animWind, (Vec2{-90.0f, -30.0f}));
    EXPECT_EQ(water.material.materialFile, nullptr);
    EXPECT_FLOAT_EQ(NEnvS::EnvDefaultSky().nightStarDensity, 1.0f);
    // Built without an id or context, which is enough for reading its defaults. A new global has
    // every group present, unlike the fixture's zone, whose mask is cleared by hand.
    NEnvS::CEnvGlobal global;
    EXPECT_EQ(global.m_present, uint32_t(NEnvS::ENV_PRESENT_ALL));
    EXPECT_EQ(global.m_nightMods[2], 255);
    EXPECT_FLOAT_EQ(global.m_bindTime, 1.0f);
    EXPECT_FLOAT_EQ(global.GetLightingChar(1).ambScale, 1.0f);
}

// Exactly 1 or 0 copies a variant; between, day and night blend; under
// water takes variant 2 whatever the time; times outside 0..1 are clamped.
TEST_F(EnvSettingsFixture, ResolvesByTimeAndUnderWater) {
    struct Case {
        float time;
        bool underwater;
        float expected;
    };
    // Time is the share of day: at 0.25 the result is 0.25 x 10 + 0.75 x 20 = 17.5. A NaN time
    // behaves like 0 and gives the night value instead of spreading into the result.
    const Case cases[] = {
        {1.0f, false, 10.0f},  {0.0f, false, 20.0f}, {0.5f, false, 15.0f}, {0.25f, false, 17.5f},
        {1.7f, false, 10.0f},  {-0.3f, false, 20.0f}, {NAN, false, 20.0f}, {0.5f, true, 30.0f},
        {1.0f, true, 30.0f},   {0.0f, true, 30.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(EnvSettingsTestSaturation(*m_script, *m_global, c.underwater, c.time), c.expected, 1e-4f)
            << c.time << " " << c.underwater;
}

// A zone without the group resolves the global's, then still blends with
// a bound target that sets it: exactly 0 or 1 take the target only while
// the goal is on.
TEST_F(EnvSettingsFixture, BoundBlends) {
    struct Case {
        float blend;
        float goal;
        float expected;
    };
    // The own value is the global's 100 and the target's is 10. At 0.5 both goals give 0.5 x 100 +
    // 0.5 x 10 = 55, so the goal matters just at the two ends: blend 0 with goal 1 already gives
    // 10, and blend 1 with goal 0 gives 100.
    const Case cases[] = {
        {0.0f, 0.0f, 100.0f}, {0.0f, 1.0f, 10.0f}, {0.5f, 1.0f, 55.0f},
        {0.5f, 0.0f, 55.0f},  {1.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 100.0f},
    };
    // Binding is by id, so the script is found through the context each time it is needed.
    m_zone->m_bindTarget = 3;
    for (const Case& c : cases) {
        m_zone->m_bindBlend = c.blend;
        m_zone->m_bindGoal = c.goal;
        EXPECT_NEAR(EnvSettingsTestSaturation(*m_zone, *m_global, false, 1.0f), c.expected, 1e-3f)
            << c.blend << " " << c.goal;
        // The haze markers equal the effect markers, so the same expected numbers serve for a
        // second group.
        NEnvS::MapEnvHaze haze = {};
        m_zone->Resolve(*m_global, false, 1.0f, &haze);
        EXPECT_NEAR(haze.depthCue, c.expected, 1e-3f) << c.blend << " " << c.goal;
    }
    // A target without the group changes nothing.
    NEnvS::MapEnvWind wind = {};
    // Neither the zone nor the script has wind in its mask. The global's 5 must come through
    // whole, not halved by the 0.5 blend.
    m_global->m_wind[0].speed = 5.0f;
    m_zone->m_bindBlend = 0.5f;
    m_zone->Resolve(*m_global, false, 1.0f, &wind);
    EXPECT_FLOAT_EQ(wind.speed, 5.0f);
}

// With the blend at 1 and the goal 0 the own value holds until Advance
// moves the blend below 1; Advance never overshoots.
TEST_F(EnvSettingsFixture, AdvanceMovesTowardTheGoal) {
    m_zone->m_bindTarget = 3;
    m_zone->m_bindBlend = 1.0f;
    // Sets the time and the goal but not the blend itself, which is still 1 at the next check.
    m_zone->SetBindBlend(2.0f, 0.0f);
    EXPECT_NEAR(EnvSettingsTestSaturation(*m_zone, *m_global, false, 1.0f), 100.0f, 1e-3f);
    // The step is elapsed time over bind time: 1 / 2 takes the blend from 1 down to 0.5.
    m_zone->Advance(1.0f);
    EXPECT_FLOAT_EQ(m_zone->m_bindBlend, 0.5f);
    EXPECT_NEAR(EnvSettingsTestSaturation(*m_zone, *m_global, false, 1.0f), 55.0f, 1e-3f);
    // A step of 5 / 2 = 2.5 would pass the goal, so the blend stops at exactly 0.
    m_zone->Advance(5.0f);
    EXPECT_FLOAT_EQ(m_zone->m_bindBlend, 0.0f);
    // The same stop applies on the way up and at a goal between the ends: from 0, a step of 10
    // halts at 0.3.
    m_zone->SetBindBlend(1.0f, 0.3f);
    m_zone->Advance(10.0f);
    EXPECT_FLOAT_EQ(m_zone->m_bindBlend, 0.3f);
    // Time running backward or not at all moves nothing.
    m_zone->SetBindBlend(1.0f, 1.0f);
    // The goal is now 1, so a positive step would raise the blend. Staying at 0.3 shows that
    // negative and NaN times are ignored and not merely stopped at the goal.
    m_zone->Advance(-5.0f);
    m_zone->Advance(NAN);
    EXPECT_FLOAT_EQ(m_zone->m_bindBlend, 0.3f);
    // Unbound environments do not move.
    m_global->SetBindBlend(1.0f, 1.0f);
    // The global has no bind target, so its blend stays at 0 although the goal is 1 and a full
    // bind time has passed.
    m_global->Advance(1.0f);
    EXPECT_FLOAT_EQ(m_global->m_bindBlend, 0.0f);
}

TEST(EnvSettings, SetBindBlendClamps) {
    struct Case {
        float time, goal, expectedTime, expectedGoal;
    };
    // The time is held within 0.0001 to 100 and the goal within 0 to 1. NaN takes the lower bound
    // of each, and as the time's lower bound is above zero, a stored time is never zero.
    const Case cases[] = {
        {0.0f, 2.0f, 0.0001f, 1.0f}, {500.0f, -1.0f, 100.0f, 0.0f}, {3.0f, 0.25f, 3.0f, 0.25f},
        {NAN, NAN, 0.0001f, 0.0f},
    };
    for (const Case& c : cases) {
        NEnvS::CEnvShape environment;
        environment.SetBindBlend(c.time, c.goal);
        EXPECT_FLOAT_EQ(environment.m_bindTime, c.expectedTime) << c.time;
        EXPECT_FLOAT_EQ(environment.m_bindGoal, c.expectedGoal) << c.goal;
    }
}

// A bind chain that closes a loop is cut at a depth bound with an Error
// line instead of recursing for ever.
TEST_F(EnvSettingsFixture, BindLoopStopsAtDepthBound) {
    NEnvS::CEnvScript* other = m_owner.Add<NEnvS::CEnvScript>(4);
    other->m_present = NEnvS::ENV_PRESENT_EFFECT | NEnvS::ENV_PRESENT_SKY;
    // One value for all three variants keeps the time of day out of the result.
    EnvSettingsTestVariants(other, 40.0f, 40.0f, 40.0f);
    // Script 3 points at 4 and 4 points back at 3, which closes the loop.
    m_script->m_bindTarget = 4;
    other->m_bindTarget = 3;
    m_script->m_bindBlend = other->m_bindBlend = 0.5f;
    CLogCatcher log;
    // The exact result depends on where the chain is cut, so the test asks for a value strictly
    // between the two markers. With both blends at 0.5, an endless chain would tend to x = 5 + 10
    // + x / 4, which is 20.
    const float saturation = EnvSettingsTestSaturation(*m_script, *m_global, false, 1.0f);
    EXPECT_GT(saturation, 10.0f);
    EXPECT_LT(saturation, 40.0f);
    NEnvS::MapEnvSky sky;
    float presence = 0.0f;
    // The sky has its own Resolve overload and must be bounded as well. Two looping resolves
    // should leave at least two error lines.
    m_script->Resolve(*m_global, 1.0f, &sky, &presence);
    EXPECT_GE(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    // A script bound to itself stops too.
    m_script->m_bindTarget = 3;
    // Clearing first makes the count below belong to the self-binding alone. Mixing 10 with itself
    // stays 10 at any depth, so here the value can be checked exactly.
    log.Clear();
    EXPECT_NEAR(EnvSettingsTestSaturation(*m_script, *m_global, false, 1.0f), 10.0f, 1e-3f);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

// A global that sets no group resolves its own values rather than asking
// itself again.
TEST_F(EnvSettingsFixture, GlobalWithoutGroupsUsesItsOwn) {
    // The zone lacks the group and falls back to the global, which now lacks it too. Time 0 then
    // picks the global's night value, 200.
    m_global->m_present = 0;
    EXPECT_NEAR(EnvSettingsTestSaturation(*m_zone, *m_global, false, 0.0f), 200.0f, 1e-3f);
}

// The sky's presence follows its flags and blends with the target's.
TEST_F(EnvSettingsFixture, SkyPresenceBlends) {
    // The script's sky gets a flag and an offset of 8, while the zone falls back to the global's
    // default sky, whose presence and offset are expected to be 0.
    NEnvS::MapEnvSky sky = NEnvS::EnvDefaultSky();
    sky.flags = 1;
    sky.verticalOffset = 8.0f;
    m_script->SetSky(sky);
    m_zone->m_bindTarget = 3;
    struct Case {
        float blend, goal, presence, offset;
    };
    // Halfway, the presence is 0.5 and the offset 0.5 x 8 = 4. Both are blended, so a sky fades in
    // instead of switching on.
    const Case cases[] = {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.5f, 4.0f}, {1.0f, 1.0f, 1.0f, 8.0f}};
    for (const Case& c : cases) {
        m_zone->m_bindBlend = c.blend;
        m_zone->m_bindGoal = c.goal;
        NEnvS::MapEnvSky out;
        // Starts outside the valid range, so a Resolve that failed to write the presence would be
        // noticed.
        float presence = -1.0f;
        m_zone->Resolve(*m_global, 0.5f, &out, &presence);
        EXPECT_FLOAT_EQ(presence, c.presence) << c.blend;
        EXPECT_FLOAT_EQ(out.verticalOffset, c.offset) << c.blend;
    }
}

TEST_F(EnvSettingsFixture, HazeRangesBlendWithoutShortcut) {
    EnvSettingsTestVariants(m_zone, 100.0f, 200.0f, 300.0f);
    m_zone->m_bindTarget = 3;
    m_zone->m_bindBlend = 0.25f;
    m_zone->m_bindGoal = 0.0f;
    Vec2 day, night;
    m_zone->GetHazeRanges(&day, &night);
    // Day is 0.75 x 100 + 0.25 x 10 = 77.5 and 0.75 x 200 + 0.25 x 20 = 155. Night follows from
    // 200 and 20 in the same way. No time is passed, as both variants are returned together.
    EXPECT_EQ(day, (Vec2{77.5f, 155.0f}));
    EXPECT_EQ(night, (Vec2{155.0f, 310.0f}));
}

// Weights: stored only with a non-empty array, particle fields clamped to
// 0..1, answered by the group's presence.
TEST(EnvSettings, SystemWeights) {
    NEnvS::CEnvShape environment;
    const NEnvS::MapEnvParticleField field = {};
    const NEnvS::MapEnvCloudLayer layer = {};
    // The return value reports the group's presence, not whether the weight was stored. It is true
    // here although the empty array leaves the weight at 0.
    EXPECT_TRUE(environment.SetParticleFieldWeight(1.7f));
    EXPECT_FLOAT_EQ(environment.m_particleFieldWeight, 0.0f);
    environment.SetParticleFields(&field, 1);
    environment.SetClouds(&layer, 1);
    EXPECT_TRUE(environment.SetParticleFieldWeight(1.7f));
    EXPECT_FLOAT_EQ(environment.m_particleFieldWeight, 1.0f);
    // Follows a stored weight of 1, so the 0 below comes from clamping and not from an untouched
    // default.
    environment.SetParticleFieldWeight(-0.5f);
    EXPECT_FLOAT_EQ(environment.m_particleFieldWeight, 0.0f);
    // With the clouds bit cleared the answer is false, yet the weight is still stored because the
    // layer array is not empty.
    environment.m_present = NEnvS::ENV_PRESENT_ALL & ~uint32_t(NEnvS::ENV_PRESENT_CLOUDS);
    EXPECT_FALSE(environment.SetCloudWeight(0.6f));
    EXPECT_FLOAT_EQ(environment.m_cloudWeight, 0.6f);
    EXPECT_TRUE(environment.SetSkyCardWeight(0.6f));
    EXPECT_FLOAT_EQ(environment.m_skyCardWeight, 0.0f);
    // Spawns were never set in this test and the weight is stored all the same, so the array
    // condition does not hold for this system.
    environment.SetSpawnWeight(0.7f);
    EXPECT_FLOAT_EQ(environment.m_spawnWeight, 0.7f);
}

// A bound environment passes weight x blend to its script target, which
// keeps the largest request of the frame; a bound script passes its
// requests on and applies the rest.
TEST_F(EnvSettingsFixture, WeightsPassToTheTarget) {
    const NEnvS::MapEnvCloudLayer layer = {};
    m_script->SetClouds(&layer, 1);
    m_script->m_present |= NEnvS::ENV_PRESENT_CLOUDS;
    m_zone->m_bindTarget = 3;
    m_zone->m_bindBlend = 0.25f;
    // Starts a new frame of requests; without it, an earlier larger request could hide the ones
    // made below.
    m_script->ClearRequests();
    // The zone keeps 0.8 x 0.75 = 0.6 and hands 0.8 x 0.25 = 0.2 to the script.
    EXPECT_FLOAT_EQ(m_zone->PassSystemWeight(NEnvS::ENV_SYSTEM_CLOUDS, 0.8f), 0.6f);
    // The direct weight of 0.1 is below the 0.2 already requested, so the request stays at 0.2. A
    // script answers false here even with its clouds bit set.
    EXPECT_FALSE(m_script->SetCloudWeight(0.1f));
    EXPECT_FLOAT_EQ(m_script->m_requests[NEnvS::ENV_SYSTEM_CLOUDS], 0.2f);
    EXPECT_FLOAT_EQ(m_zone->PassSystemWeight(NEnvS::ENV_SYSTEM_SPAWNS, 0.4f), 0.3f);
    EXPECT_FLOAT_EQ(m_script->m_requests[NEnvS::ENV_SYSTEM_SPAWNS], 0.1f);

    NEnvS::CEnvScript* outer = m_owner.Add<NEnvS::CEnvScript>(5);
    m_script->m_bindTarget = 5;
    m_script->m_bindBlend = 0.5f;
    // Passing on comes before applying. At a blend of 0.5 the cloud request of 0.2 splits into 0.1
    // for the outer script and 0.1 kept, and the spawn request of 0.1 leaves 0.05.
    m_script->PushRequestsToTarget();
    m_script->ApplyRequests();
    EXPECT_FLOAT_EQ(outer->m_requests[NEnvS::ENV_SYSTEM_CLOUDS], 0.1f);
    EXPECT_FLOAT_EQ(m_script->m_cloudWeight, 0.1f);
    EXPECT_FLOAT_EQ(m_script->m_spawnWeight, 0.05f);
    // Unbound: the whole weight stays.
    EXPECT_FLOAT_EQ(m_global->PassSystemWeight(NEnvS::ENV_SYSTEM_SKY_CARDS, 0.9f), 0.9f);
}

// Copies the groups the source sets and the mask does not name; spawns never.
TEST_F(EnvSettingsFixture, CopyGroups) {
    // The spawns bit is set on the source to show that the copy drops it even though the mask does
    // not name it.
    m_script->m_present |= NEnvS::ENV_PRESENT_SPAWNS | NEnvS::ENV_PRESENT_CUTOUTS;
    const NEnvS::MapEnvCutout cutout = {{1, 2, 3, 4}, {}, {}};
    m_script->SetCutouts(&cutout, 1);
    m_zone->CopyGroups(*m_script, NEnvS::ENV_PRESENT_HAZE);
    EXPECT_EQ(m_zone->m_present, uint32_t(NEnvS::ENV_PRESENT_EFFECT | NEnvS::ENV_PRESENT_SKY | NEnvS::ENV_PRESENT_CUTOUTS));
    EXPECT_FLOAT_EQ(m_zone->m_effect[1].saturation, 20.0f);
    // The script's night haze holds 20, so the 0 here shows that the masked group was left
    // untouched in the zone.
    EXPECT_FLOAT_EQ(m_zone->m_haze[1].depthCue, 0.0f);
    ASSERT_EQ(m_zone->m_cutouts.Count(), 1u);
    EXPECT_FLOAT_EQ(m_zone->m_cutouts[0].x.w, 4.0f);
}

// The merged cut-outs are every bound environment's, then the script's own.
TEST_F(EnvSettingsFixture, BoundCutoutsMerge) {
    // The first component marks each cut-out, so the order of the merged array can be read from
    // it.
    const NEnvS::MapEnvCutout own = {{9, 9, 9, 9}, {}, {}};
    const NEnvS::MapEnvCutout zones[2] = {{{1, 0, 0, 0}, {}, {}}, {{2, 0, 0, 0}, {}, {}}};
    m_script->SetCutouts(&own, 1);
    m_zone->SetCutouts(zones, 2);
    m_script->AddBound(2);
    m_script->AddBound(77);  // unknown: skipped
    const TFArray<NEnvS::MapEnvCutout>* merged = nullptr;
    m_script->GetCutouts(&merged, true);
    ASSERT_EQ(merged->Count(), 3u);
    EXPECT_FLOAT_EQ((*merged)[0].x.x, 1.0f);
    EXPECT_FLOAT_EQ((*merged)[1].x.x, 2.0f);
    EXPECT_FLOAT_EQ((*merged)[2].x.x, 9.0f);
    // Without merging, the bound zone's two cut-outs are left out and the script's single one
    // remains.
    const TFArray<NEnvS::MapEnvCutout>* ownOnly = nullptr;
    m_script->GetCutouts(&ownOnly, false);
    EXPECT_EQ(ownOnly->Count(), 1u);
}

TEST_F(EnvSettingsFixture, KindsAndInfo) {
    NEnvS::MapEnvInfo info;
    m_global->GetInfo(&info);
    EXPECT_EQ(info.zoneType, uint32_t(NEnvS::ENV_ZONE_GLOBAL));
    EXPECT_EQ(info.shapeKind, NEnvS::ENV_INFO_NO_SHAPE);
    m_script->GetInfo(&info);
    EXPECT_EQ(info.zoneType, uint32_t(NEnvS::ENV_ZONE_SCRIPT));
    // Passing true hands the sphere over to the zone, so the test does not delete it.
    m_zone->SetShape(new NMap::CMapSphere({0, 0, 0}, 5.0f, 10.0f), true);
    m_zone->GetInfo(&info);
    EXPECT_EQ(info.id, 2u);
    EXPECT_EQ(info.zoneType, uint32_t(NEnvS::ENV_ZONE_SHAPE));
    EXPECT_EQ(info.shapeKind, uint32_t(NMap::MAP_SHAPE_SPHERE));
    float weight = -1.0f;
    // The point lies 1 from the center, inside the inner radius of 5, so the weight is full.
    EXPECT_TRUE(m_zone->GetWeight({1, 0, 0}, &weight));
    EXPECT_FLOAT_EQ(weight, 1.0f);
    // The global has no shape to weigh against. The call fails and also overwrites the 1 left by
    // the previous check with 0.
    EXPECT_FALSE(m_global->GetWeight({1, 0, 0}, &weight));
    EXPECT_FLOAT_EQ(weight, 0.0f);
    // The rectangle fits the outer radius of 10 exactly, so touching the edge counts as inside.
    // Pulling one side in to 9 is enough to fail.
    EXPECT_TRUE(m_zone->IsInsideRect({-10, -10, 10, 10}));
    EXPECT_FALSE(m_zone->IsInsideRect({-10, -10, 9, 10}));
    CAssertCatcher asserts;
    // A script takes no shape: the attempt asserts and GetShape still gives null afterwards.
    m_script->SetShape(new NMap::CMapSphere({0, 0, 0}, 1.0f, 2.0f), true);
    EXPECT_TRUE(asserts.Saw("shape == NULL"));
    EXPECT_EQ(m_script->GetShape(-1), nullptr);
    // Bad groups read the day variant.
    NEnvS::MapEnvEffect effect;
    m_script->GetEffect(7, &effect);
    EXPECT_TRUE(asserts.Saw("group < MAP_ENV_GROUP_TYPES"));
    EXPECT_FLOAT_EQ(effect.saturation, 10.0f);
    // Cleared because the next call raises the same assert text, and the earlier one would
    // otherwise satisfy the check.
    asserts.Clear();
    // No variant holds 99, so finding it anywhere would mean that the rejected group was written
    // somewhere.
    effect.saturation = 99.0f;
    m_script->SetEffect(3, effect);
    EXPECT_TRUE(asserts.Saw("group < MAP_ENV_GROUP_TYPES"));
    for (const NEnvS::MapEnvEffect& variant : m_script->m_effect)
        EXPECT_NE(variant.saturation, 99.0f);
    EXPECT_FLOAT_EQ(m_script->GetLightingChar(2).sunScale, 1.0f);
    EXPECT_TRUE(asserts.Saw("group < arrsize(m_lightingChar)"));
}

// A shape not owned is copied; a compound's children past its count give
// null; splitting moves each child into a new environment of the context
// that copies every group.
TEST_F(EnvSettingsFixture, CompoundSplits) {
    // Lives on the stack, so the zone has to make its own copy. The comparison of addresses below
    // proves that it did.
    NMap::CMapSphere sphere({0, 0, 0}, 1.0f, 2.0f);
    m_zone->SetShape(&sphere, false);
    EXPECT_NE(m_zone->GetShape(-1), &sphere);
    EXPECT_EQ(m_zone->GetShape(-1)->QueryType(), uint32_t(NMap::MAP_SHAPE_SPHERE));

    auto* compound = new NMap::CMapCompound;
    compound->Add(new NMap::CMapSphere({0, 0, 0}, 1.0f, 2.0f));
    compound->Add(new NMap::CMapCylinder({50, 0, 0}, 5.0f, 1.0f, 2.0f));
    // The zone owns the compound from here on. The local pointer is still read after the split,
    // which works because splitting empties the compound and does not delete it.
    m_zone->SetShape(compound, true);
    m_zone->m_present = NEnvS::ENV_PRESENT_EFFECT;
    // A marker to recognize in the new environments, which should receive it with the copied
    // groups.
    m_zone->m_effect[0].saturation = 42.0f;
    EXPECT_NE(m_zone->GetShape(1), nullptr);
    {
        // The catcher is confined to this block, around the one lookup that is expected to assert.
        CAssertCatcher asserts;
        EXPECT_EQ(m_zone->GetShape(2), nullptr);
        EXPECT_TRUE(asserts.Saw("index < m_count"));
    }
    // Earlier SetShape calls may already have filed the zone, so the check uses the difference.
    const unsigned filedBefore = m_owner.m_filed;
    m_zone->SplitCompound();
    EXPECT_EQ(compound->Count(), 0u);
    unsigned kinds = 0;
    for (uint64_t id : {1000u, 1001u}) {
        NEnvS::CIEnvironment* split = m_owner.FindEnvironment(id);
        ASSERT_NE(split, nullptr) << id;
        // Collecting the kinds as bits makes the test independent of the order in which the
        // children are moved.
        kinds |= 1u << split->GetShape(-1)->QueryType();
        EXPECT_FLOAT_EQ(split->m_effect[0].saturation, 42.0f);
        EXPECT_TRUE(split->Sets(NEnvS::ENV_PRESENT_EFFECT));
    }
    EXPECT_EQ(kinds, (1u << NMap::MAP_SHAPE_SPHERE) | (1u << NMap::MAP_SHAPE_CYLINDER));
    EXPECT_GT(m_owner.m_filed, filedBefore + 2);
}

// A clockwise square gives two triangles whose running areas are half and
// all of it; the triangles are kept and appended on every call.
TEST_F(EnvSettingsFixture, PolygonTriangles) {
    const Vec2 clockwise[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    m_zone->SetShape(new NMap::CMapPoly(clockwise, 4, 0.0f, 0.0f, {0.0f, 5.0f}), true);
    TFArray<NMap::MapShapeTriangle> triangles;
    // The return value is the area of this call's polygon, not of the whole array: it stays 100 on
    // the second call while the count grows from 2 to 4.
    EXPECT_FLOAT_EQ(m_zone->GetTriangles(&triangles), 100.0f);
    ASSERT_EQ(triangles.Count(), 2u);
    EXPECT_FLOAT_EQ(triangles[0].areaSum, 50.0f);
    EXPECT_FLOAT_EQ(triangles[1].areaSum, 100.0f);
    EXPECT_FLOAT_EQ(m_zone->GetTriangles(&triangles), 100.0f);
    EXPECT_EQ(triangles.Count(), 4u);

    m_zone->SetShape(new NMap::CMapSphere({0, 0, 0}, 1.0f, 2.0f), true);
    CAssertCatcher asserts;
    // A shape that is not a polygon asserts, returns 0 and leaves the triangles already gathered
    // in place.
    EXPECT_FLOAT_EQ(m_zone->GetTriangles(&triangles), 0.0f);
    EXPECT_TRUE(asserts.Saw("m_shape && m_shape->QueryType() == MAP_SHAPE_POLYGON"));
    EXPECT_EQ(triangles.Count(), 4u);
}

TEST(EnvSettings, HazeColorBytes) {
    NEnvS::MapEnvHaze haze = NEnvS::EnvDefaultHaze();
    haze.nearColor = {1.0f, 0.5f, 0.0f, 1.0f};
    haze.heightColor = {0.2f, 0.4f, 0.6f, 0.8f};
    // The first and third channels change places: red 1.0 ends up as the third byte. 0.5 x 255 =
    // 127.5 rounds up to 128.
    EXPECT_EQ(NEnvS::EnvHazeColorBytes(haze, 0), (NEnvS::MapEnvByteColor{0, 128, 255, 255}));
    EXPECT_EQ(NEnvS::EnvHazeColorBytes(haze, 2), (NEnvS::MapEnvByteColor{153, 102, 51, 204}));
    CAssertCatcher asserts;
    EXPECT_EQ(NEnvS::EnvHazeColorBytes(haze, 3), (NEnvS::MapEnvByteColor{0, 0, 0, 0}));
    // The largest unsigned value must be refused like 3 is, giving zeros instead of reading past
    // the colors.
    EXPECT_EQ(NEnvS::EnvHazeColorBytes(haze, 0xFFFFFFFFu), (NEnvS::MapEnvByteColor{0, 0, 0, 0}));
    EXPECT_TRUE(asserts.Saw("type < MAP_ENV_HAZE_COLORS"));
}

// Destroying an environment takes it out of its context.
TEST(EnvSettings, DestructionLeavesTheContext) {
    CEnvSettingsTestOwner owner;
    auto* environment = new NEnvS::CEnvShape;
    environment->SetIdAndContext(9, &owner);
    // Put in the index directly and not through Add, so m_owned does not hold it and the test can
    // delete it itself.
    owner.m_byId[9] = environment;
    delete environment;
    EXPECT_EQ(owner.FindEnvironment(9), nullptr);
}

// Storing an array copies it element by element and keeps at least the old
// capacity; so do copies of the water material.
TEST(EnvSettings, StoredArraysKeepTheirCapacity) {
    NEnvS::CEnvShape environment;
    NEnvS::MapEnvSkyCard cards[4] = {};
    cards[3].flags = 9;
    environment.SetSkyCards(cards, 4);
    ASSERT_EQ(environment.m_skyCards.Count(), 4u);
    EXPECT_EQ(environment.m_skyCards[3].flags, 9u);
    environment.SetSkyCards(cards, 1);
    EXPECT_EQ(environment.m_skyCards.Count(), 1u);
    EXPECT_GE(environment.m_skyCards.Capacity(), 4u);
    // The source is the array's own storage, so storing must cope with input that overlaps its
    // destination.
    environment.SetSkyCards(environment.m_skyCards.Ptr(), 1);
    EXPECT_EQ(environment.m_skyCards.Count(), 1u);

    NEnvS::MapEnvWaterMaterial full;
    const char16_t* const names[3] = {u"a", u"b", u"c"};
    full.materialFile = u"water.mat";
    full.textures.Add(names, 3);
    full.constantTokens.Push(7);
    full.constantValues.Push({1, 2, 3, 4});
    NEnvS::MapEnvWaterMaterial copy;
    copy = full;
    ASSERT_EQ(copy.textures.Count(), 3u);
    // Compares addresses: the copy shares the name pointers and does not duplicate the text, so
    // the strings must outlive both materials.
    EXPECT_EQ(copy.textures[2], names[2]);
    EXPECT_EQ(copy.materialFile, full.materialFile);
    EXPECT_EQ(copy.constantValues[0], (Vec4{1, 2, 3, 4}));
    // Assigning an empty material resets the counts and the file pointer but keeps the allocated
    // room.
    copy = NEnvS::MapEnvWaterMaterial();
    EXPECT_EQ(copy.textures.Count(), 0u);
    EXPECT_EQ(copy.materialFile, nullptr);
    EXPECT_GE(copy.textures.Capacity(), 3u);
    // The copy constructor is separate from the assignment used above and has to carry the arrays
    // as well.
    const NEnvS::MapEnvWaterMaterial built(full);
    EXPECT_EQ(built.constantTokens[0], 7u);
}
