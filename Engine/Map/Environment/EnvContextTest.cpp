#include "Engine/Map/Environment/EnvContext.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Map/Environment/EnvApi.h"
#include "Engine/Map/Environment/EnvStrip.h"
#include "Engine/Map/Environment/EnvTestMap.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Engine/Map/MapShape.h"
#include "Engine/Map/MapTestModules.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using NMap::IEnv::CEnvContext;
using NMap::IEnv::CEnvScript;
using NMap::IEnv::CEnvShape;
using NMap::IEnv::CIEnvironment;

constexpr Vec3 kEnvCtxZoneCentre = {1000.0f, 1000.0f, 0.0f};
constexpr float kEnvCtxInner = 100.0f;
constexpr float kEnvCtxOuter = 200.0f;

// The point on the x axis through the zone's centre where a sphere of the
// test's radii weighs w (linear in the squared distance).
Vec3 EnvCtxPointOfWeight(float w) {
    const float inner2 = kEnvCtxInner * kEnvCtxInner;
    const float outer2 = kEnvCtxOuter * kEnvCtxOuter;
    const float distance = std::sqrt(outer2 - w * (outer2 - inner2));
    return {kEnvCtxZoneCentre.x + distance, kEnvCtxZoneCentre.y, kEnvCtxZoneCentre.z};
}

// The global shader constant of a token (zeros when none is set).
Vec4 EnvCtxConstant(uint32_t token) {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (entries[i].token == token)
            return {entries[i].values[0], entries[i].values[1], entries[i].values[2], entries[i].values[3]};
    }
    return {};
}

size_t EnvCtxErrors(const CLogCatcher& log) {
    return log.Texts(LOG_SEVERITY_ERROR).size();
}

// A client map of the test parameters (rectangle -6144 to 6144) and a
// context over it with view distance 5,000.
class EnvContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        MapTestFillRegistry(&m_registry);
        Reset();
    }
    void TearDown() override { m_context.reset(); }
    void Reset() {
        m_context.reset();
        m_map = EnvTestClientMap(&m_registry, &m_log);
        m_context.reset(new CEnvContext(m_map.get(), 5000.0f));
    }

    // A sphere zone whose audio tokens are id x 10 and id x 10 + 1; it
    // reports its cloud weight as taken.
    CEnvShape* AddZone(uint64_t id, const Vec3& centre) {
        auto* zone = static_cast<CEnvShape*>(m_context->CreateEnvironment(id, NMap::IEnv::ENV_ZONE_SHAPE));
        EXPECT_TRUE(zone);
        if (!zone)
            return nullptr;
        zone->SetShape(new NMap::CMapSphere(centre, kEnvCtxInner, kEnvCtxOuter), true);
        zone->SetAudio(0, id * 10);
        zone->SetAudio(1, id * 10 + 1);
        zone->m_present |= NMap::IEnv::ENV_PRESENT_CLOUDS | NMap::IEnv::ENV_PRESENT_AUDIO;
        return zone;
    }
    CEnvScript* AddScript(uint64_t id, uint64_t bindTarget) {
        auto* script = static_cast<CEnvScript*>(m_context->CreateEnvironment(id, NMap::IEnv::ENV_ZONE_SCRIPT));
        EXPECT_TRUE(script);
        if (script)
            script->m_bindTarget = bindTarget;
        return script;
    }
    void Frame(const Vec3& focus, float dt = 0.1f, float cameraZ = -100.0f) {
        m_context->Update(dt, {focus.x, focus.y, cameraZ}, {1.0f, 0.0f, 0.0f}, focus, nullptr);
    }

    CMapModuleRegistry m_registry;
    MapTestLog m_log;
    std::unique_ptr<NMap::CMap> m_map;
    std::unique_ptr<CEnvContext> m_context;
};

TEST_F(EnvContextTest, TheModuleTableCreatesTheContextFromTheChunk) {
    unsigned count = 0;
    const MapModuleInfo* infos = MapModulesBuiltIn(&count);
    const MapModuleInfo* record = std::find_if(
        infos, infos + count, [](const MapModuleInfo& info) { return info.id == MAP_MODULE_ENVIRONMENT; });
    ASSERT_NE(record, infos + count);
    EXPECT_EQ(record->create, &NMap::IEnv::EnvCreate);
    EXPECT_EQ(record->destroy, &MapModuleDelete);
    EXPECT_EQ(record->strip, &NMap::IEnv::EnvStrip);
    EXPECT_EQ(record->dependencies[MAP_TYPE_FULL], 0x800000u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_CLIENT], 0x800000u);
    // Without a terrain client the view distance is the default far one.
    MapPackTestModule module(NMap::IEnv::EnvCreate(m_map.get(), nullptr, nullptr));
    ASSERT_TRUE(module);
    EXPECT_EQ(static_cast<NMap::IEnv::IEnvContext*>(module.get())->GetViewDistance(), 10000.0f);
    // A map without "env" cannot be given its environment.
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    ASSERT_TRUE(file);
    EXPECT_EQ(NMap::IEnv::EnvCreate(m_map.get(), nullptr, file.get()), nullptr);
}

TEST_F(EnvContextTest, IdsAreUniqueAndNotZeroAndTheListSkipsTheGlobal) {
    CLogCatcher log;
    CIEnvironment* global = m_context->FindEnvironment(0);
    ASSERT_EQ(global, m_context->GetGlobal());
    EXPECT_EQ(m_context->GetNextEnvironment(nullptr), nullptr);
    CIEnvironment* first = m_context->CreateEnvironment(7, NMap::IEnv::ENV_ZONE_SHAPE);
    CIEnvironment* second = m_context->CreateEnvironment(3, NMap::IEnv::ENV_ZONE_SCRIPT);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->QueryType(), NMap::IEnv::ENV_ZONE_SHAPE);
    EXPECT_EQ(second->QueryType(), NMap::IEnv::ENV_ZONE_SCRIPT);
    // A new environment takes the global's groups but sets none itself.
    EXPECT_EQ(first->m_present, 0u);
    EXPECT_EQ(first->m_haze[0].distRange, global->m_haze[0].distRange);
    log.Clear();
    const struct {
        uint64_t id;
        uint32_t kind;
    } refused[] = {{0, NMap::IEnv::ENV_ZONE_SHAPE}, {7, NMap::IEnv::ENV_ZONE_SCRIPT},
                   {9, NMap::IEnv::ENV_ZONE_GLOBAL}, {9, 3}};
    for (const auto& c : refused) {
        EXPECT_EQ(m_context->CreateEnvironment(c.id, c.kind), nullptr) << c.id << " " << c.kind;
    }
    EXPECT_EQ(EnvCtxErrors(log), std::size(refused));
    EXPECT_EQ(m_context->FindEnvironment(7), first);
    EXPECT_EQ(m_context->FindEnvironment(9), nullptr);
    EXPECT_EQ(m_context->GetNextEnvironment(nullptr), first);
    EXPECT_EQ(m_context->GetNextEnvironment(first), second);
    EXPECT_EQ(m_context->GetNextEnvironment(second), nullptr);
    ASSERT_EQ(m_context->GetScripts().size(), 1u);
    EXPECT_EQ(m_context->GetScripts()[0], second);
    // A split-off zone gets an id no environment has.
    CEnvShape* fresh = m_context->CreateShapeEnvironment();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->GetId(), 8u);
}

// Zones at the given weights around one focus: the global takes what they
// leave of the clouds, the dominant zone has the largest weight of at least
// 0.5 (the first of equals), the strongest audio the largest weight.
TEST_F(EnvContextTest, FrameWeightsPickTheDominantZoneAndTheStrongestAudio) {
    struct Case {
        const char* name;
        std::vector<float> weights;
        int dominant;   // index into weights, -1 none
        int strongest;  // index, -1 none
    };
    const Case cases[] = {
        {"no zone: the global alone", {}, -1, -1},
        {"0.4 blends but does not dominate", {0.4f}, -1, 0},
        {"0.6 and 0.7 overlap", {0.6f, 0.7f}, 1, 1},
        {"equal weights: the first", {0.8f, 0.8f}, 0, 0},
        {"full weight", {0.3f, 1.0f}, 1, 1},
    };
    NMap::IEnv::MapEnvCloudLayer layer = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        m_context->GetGlobal()->SetClouds(&layer, 1);
        // Each zone is moved so that the common focus sees it at its weight.
        const Vec3 focus = kEnvCtxZoneCentre;
        std::vector<CEnvShape*> zones;
        for (size_t i = 0; i < c.weights.size(); ++i) {
            const Vec3 point = EnvCtxPointOfWeight(c.weights[i]);
            const Vec3 centre = focus + (focus - point);
            zones.push_back(AddZone(100 + i, centre));
        }
        Frame(focus);
        float total = 0.0f;
        for (float w : c.weights)
            total += w;
        EXPECT_NEAR(m_context->GetGlobal()->m_cloudWeight, 1.0f - total, 1e-4f);
        EXPECT_EQ(m_context->GetActive().Count(), zones.size());
        EXPECT_EQ(m_context->GetDominantEnvironmentId(), c.dominant < 0 ? 0u : zones[size_t(c.dominant)]->GetId());
        uint64_t tokens[2] = {1, 1};
        float weight = -1.0f;
        m_context->GetStrongestAudio(tokens, &weight);
        const uint64_t id = c.strongest < 0 ? 0 : zones[size_t(c.strongest)]->GetId();
        EXPECT_EQ(tokens[0], id * 10);
        EXPECT_EQ(tokens[1], c.strongest < 0 ? 0 : id * 10 + 1);
        EXPECT_NEAR(weight, c.strongest < 0 ? 0.0f : c.weights[size_t(c.strongest)], 1e-4f);
    }
}

// Leaving a zone within its cell keeps it a candidate without weight; its
// systems lose their weights, as they do when the focus leaves the cell.
TEST_F(EnvContextTest, ALeftZoneLosesItsSystemWeights) {
    NMap::IEnv::MapEnvCloudLayer layer = {};
    CEnvShape* zone = AddZone(5, kEnvCtxZoneCentre);
    ASSERT_TRUE(zone);
    zone->SetClouds(&layer, 1);
    Frame(kEnvCtxZoneCentre);
    EXPECT_EQ(zone->m_cloudWeight, 1.0f);
    EXPECT_EQ(m_context->GetDominantEnvironmentId(), 5u);
    Frame(kEnvCtxZoneCentre + Vec3{500.0f, 0.0f, 0.0f});
    ASSERT_EQ(m_context->GetActive().Count(), 1u);
    EXPECT_EQ(zone->m_cloudWeight, 0.0f);
    EXPECT_EQ(m_context->GetDominantEnvironmentId(), 0u);
    Frame(kEnvCtxZoneCentre);
    EXPECT_EQ(zone->m_cloudWeight, 1.0f);
    Frame({-5000.0f, -5000.0f, 0.0f});
    EXPECT_EQ(m_context->GetActive().Count(), 0u);
    EXPECT_EQ(zone->m_cloudWeight, 0.0f);
}

// The view light: 40 degrees to the side of the view, 30 above it. The
// shaders get it and the time of day.
TEST_F(EnvContextTest, TheViewLightFollowsTheView) {
    EXPECT_EQ(m_context->GetViewLightColor(), (Vec4{0.0f, 0.0f, 0.0f, 0.0f}));
    m_context->SetTimeOfDay(0.75f);
    Frame({0.0f, 0.0f, 0.0f});
    EXPECT_EQ(EnvCtxConstant(NMap::IEnv::ENV_CONSTANT_TIME_OF_DAY), (Vec4{0.75f, 0.75f, 0.75f, 0.75f}));
    EXPECT_EQ(EnvCtxConstant(NMap::IEnv::ENV_CONSTANT_VIEW_LIGHT_COLOR), (Vec4{1.5f, 1.5f, 1.5f, 1.5f}));
    const Vec3 direction = m_context->GetViewLightDirection();
    EXPECT_EQ(EnvCtxConstant(NMap::IEnv::ENV_CONSTANT_VIEW_LIGHT_DIR),
              (Vec4{direction.x, direction.y, direction.z, 0.0f}));
    const float c30 = std::cos(0.5235987901687622f);
    const Vec3 expected = {std::sin(0.6981316804885864f) * c30, -std::cos(0.6981316804885864f) * c30, -0.5f};
    const Vec3 light = m_context->GetViewLightDirection();
    EXPECT_NEAR(light.x, expected.x, 1e-5f);
    EXPECT_NEAR(light.y, expected.y, 1e-5f);
    EXPECT_NEAR(light.z, expected.z, 1e-5f);
    EXPECT_EQ(m_context->GetViewLightColor(), (Vec4{1.5f, 1.5f, 1.5f, 1.5f}));
}

// The haze lets the eye see 3.9 of its ranges past its near distance, never
// past the view distance; near the ground (heights 0 to 240) the ground
// range of the time blends in.
TEST_F(EnvContextTest, TheVisibleDistanceFollowsTheHaze) {
    struct Case {
        const char* name;
        Vec2 range;  // above water
        float viewDistance;
        float height;
        bool underwater;
        float expected;
    };
    const Case cases[] = {
        {"high up", {100.0f, 1100.0f}, 5000.0f, 500.0f, false, 4000.0f},
        {"the view distance is shorter", {100.0f, 1100.0f}, 2000.0f, 500.0f, false, 2000.0f},
        {"a range under 1", {100.0f, 100.5f}, 5000.0f, 500.0f, false, 5000.0f},
        {"no far distance", {0.0f, 0.0f}, 5000.0f, 500.0f, false, 5000.0f},
        {"near the ground the same range", {100.0f, 1100.0f}, 5000.0f, 120.0f, false, 4000.0f},
        // Under water the frame's range is the under-water haze (1000,
        // 1200); halfway up the ground's (100, 1100) takes half.
        {"under water, high up", {100.0f, 1100.0f}, 5000.0f, 500.0f, true, 1000.0f + 3.9f * 200.0f},
        {"under water, halfway up", {100.0f, 1100.0f}, 5000.0f, 120.0f, true, 550.0f + 3.9f * 600.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        CIEnvironment* global = m_context->GetGlobal();
        global->m_haze[NMap::IEnv::MAP_ENV_GROUP_DAY].distRange = c.range;
        global->m_haze[NMap::IEnv::MAP_ENV_GROUP_NIGHT].distRange = c.range;
        global->m_haze[NMap::IEnv::MAP_ENV_GROUP_UNDERWATER].distRange = {1000.0f, 1200.0f};
        m_context->SetupLights(*global);
        m_context->SetViewDistance(c.viewDistance);
        Frame({0.0f, 0.0f, 0.0f}, 0.1f, c.underwater ? 10.0f : -100.0f);
        EXPECT_NEAR(m_context->GetVisibleDistance(c.height), c.expected, 1e-2f);
    }
}

TEST_F(EnvContextTest, TheTimeOfDayStaysWithinDayAndNight) {
    struct Case {
        float time;
        float stored;
        bool error;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0.3f, 0.3f, false}, {0.0f, 0.0f, false}, {1.0f, 1.0f, false},
        {1.5f, 1.0f, true},  {-2.0f, 0.0f, true}, {nan, 0.25f, true},
    };
    EXPECT_EQ(m_context->GetTimeOfDay(), 1.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        m_context->SetTimeOfDay(0.25f);
        CLogCatcher log;
        m_context->SetTimeOfDay(c.time);
        EXPECT_EQ(m_context->GetTimeOfDay(), c.stored);
        EXPECT_EQ(EnvCtxErrors(log), c.error ? 1u : 0u);
    }
}

// A value grows at the day rate at full day and the night rate at full
// night; the same pair gives the same value.
TEST_F(EnvContextTest, ScrollValuesGrowByTheTimeOfDay) {
    float* value = m_context->GetScrollValue(0.0f, 1.0f);
    float* other = m_context->GetScrollValue(2.0f, 1.0f);
    EXPECT_EQ(m_context->GetScrollValue(0.0f, 1.0f), value);
    EXPECT_NE(other, value);
    Frame({}, 0.5f);
    EXPECT_FLOAT_EQ(*value, 0.5f);
    EXPECT_FLOAT_EQ(*other, 0.5f);
    m_context->SetTimeOfDay(0.0f);
    Frame({}, 0.5f);
    EXPECT_FLOAT_EQ(*value, 0.5f);
    EXPECT_FLOAT_EQ(*other, 1.5f);
}

// Binds reach script environments only, and never close a loop.
TEST_F(EnvContextTest, BindsToScriptsRefuseMissingTargetsOtherKindsAndLoops) {
    CEnvShape* zone = AddZone(1, kEnvCtxZoneCentre);
    CEnvShape* other = AddZone(2, kEnvCtxZoneCentre);
    CEnvScript* a = AddScript(10, 11);
    CEnvScript* b = AddScript(11, 12);
    CEnvScript* c = AddScript(12, 10);  // would close 10 -> 11 -> 12 -> 10
    CEnvScript* self = AddScript(13, 13);
    ASSERT_TRUE(zone && other && a && b && c && self);
    zone->m_bindTarget = 10;
    other->m_bindTarget = 1;  // a shape
    CEnvShape* lost = AddZone(3, kEnvCtxZoneCentre);
    ASSERT_TRUE(lost);
    lost->m_bindTarget = 99;  // missing
    CLogCatcher log;
    m_context->BindToScripts();
    EXPECT_EQ(EnvCtxErrors(log), 4u);
    const struct {
        CIEnvironment* environment;
        uint64_t target;
    } binds[] = {{zone, 10}, {other, 0}, {lost, 0}, {a, 11}, {b, 12}, {c, 0}, {self, 0}};
    for (const auto& bind : binds)
        EXPECT_EQ(bind.environment->m_bindTarget, bind.target) << bind.environment->GetId();
    EXPECT_EQ(std::vector<uint64_t>(a->m_bound.begin(), a->m_bound.end()), (std::vector<uint64_t>{1}));
    EXPECT_EQ(std::vector<uint64_t>(b->m_bound.begin(), b->m_bound.end()), (std::vector<uint64_t>{10}));
    EXPECT_EQ(std::vector<uint64_t>(c->m_bound.begin(), c->m_bound.end()), (std::vector<uint64_t>{11}));
    EXPECT_EQ(self->m_bound.Count(), 0u);
    // The chain blends and passes weight without end.
    zone->SetBindBlend(0.1f, 1.0f);
    a->SetBindBlend(0.1f, 1.0f);
    log.Clear();
    for (int frame = 0; frame < 3; ++frame)
        Frame(kEnvCtxZoneCentre);
    EXPECT_EQ(EnvCtxErrors(log), 0u);
    EXPECT_EQ(m_context->GetDominantEnvironmentId(), 1u);
}

// The haze colour as blue, green, red and alpha bytes; a type past the
// three gives zeros.
TEST_F(EnvContextTest, HazeColoursAreBytesOfTheFrame) {
    CIEnvironment* global = m_context->GetGlobal();
    for (unsigned group = 0; group < NMap::IEnv::MAP_ENV_GROUP_TYPES; ++group) {
        global->m_haze[group].nearColor = {1.0f, 0.5f, 0.0f, 1.0f};
        global->m_haze[group].farColor = {0.2f, 0.4f, 0.6f, 1.0f};
    }
    m_context->SetupLights(*global);
    Frame({});
    struct Case {
        uint32_t type;
        uint8_t bytes[4];
        bool error;
    };
    const Case cases[] = {{0, {0, 128, 255, 255}, false}, {1, {153, 102, 51, 255}, false}, {3, {0, 0, 0, 0}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CLogCatcher log;
        uint8_t out[4] = {9, 9, 9, 9};
        EXPECT_EQ(m_context->GetHazeColor(out, c.type), out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.bytes, c.bytes + 4));
        EXPECT_EQ(EnvCtxErrors(log), c.error ? 1u : 0u);
    }
}

TEST_F(EnvContextTest, OptionsAndReleasedBindings) {
    using NMap::IEnv::ENV_OPTION_1;
    using NMap::IEnv::ENV_OPTION_3;
    using NMap::IEnv::ENV_OPTION_CLOUDS;
    EXPECT_EQ(m_context->GetOptions(), 0xFFFFFFFFu);
    m_context->SetCloudsShown(false);
    m_context->SetOption1(false);
    m_context->SetOption3(false);
    EXPECT_EQ(m_context->GetOptions(), ~(ENV_OPTION_CLOUDS | ENV_OPTION_1 | ENV_OPTION_3));
    m_context->SetOption1(true);
    EXPECT_EQ(m_context->GetOptions(), ~(ENV_OPTION_CLOUDS | ENV_OPTION_3));
    CEnvScript* script = AddScript(4, 0);
    CEnvShape* zone = AddZone(1, kEnvCtxZoneCentre);
    ASSERT_TRUE(script && zone);
    zone->m_bindTarget = 4;
    m_context->BindToScripts();
    zone->SetBindBlend(0.1f, 1.0f);
    Frame(kEnvCtxZoneCentre, 1.0f);
    EXPECT_EQ(zone->m_bindBlend, 1.0f);
    m_context->ReleaseAllBindings();
    EXPECT_EQ(zone->m_bindGoal, 0.0f);
    EXPECT_LT(zone->m_bindBlend, 1.0f);
}

// The shared fallback textures live while they have holders; the device's
// live count at the end shows none is left behind.
class EnvContextTextureTest : public CEnvContextDeviceTest {};

TEST_F(EnvContextTextureTest, FallbackTexturesLiveWhileHeld) {
    const uint32_t live = GrTextureGetLiveCount();
    CIGrTexture* invalid = nullptr;
    CIGrTexture* transparent = nullptr;
    m_context->AcquireFallbackTextures(&invalid, &transparent);
    ASSERT_TRUE(invalid && transparent);
    EXPECT_NE(invalid, transparent);
    CIGrTexture* again = nullptr;
    m_context->AcquireFallbackTextures(nullptr, &again);
    EXPECT_EQ(again, transparent);
    m_context->ReleaseFallbackTextures();
    EXPECT_GT(GrTextureGetLiveCount(), live);
    m_context->ReleaseFallbackTextures();
    GrBuildReleaseCachedTextures();
    EXPECT_EQ(GrTextureGetLiveCount(), live);
    // A release without a holder changes nothing.
    CAssertCatcher asserts;
    m_context->ReleaseFallbackTextures();
    EXPECT_TRUE(asserts.Saw("m_texRefCount"));
    m_context->AcquireFallbackTextures(&invalid, nullptr);
    EXPECT_NE(invalid, nullptr);
    m_context->ReleaseFallbackTextures();
}

}  // namespace
