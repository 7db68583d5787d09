/*
 * Checks the cloud layers in two stages: first the plain calculations (grid, blend of the look,
 * reach), which need no device, then whole frames on a recording device. In the device tests Start
 * gives the records to the global environment and makes a system, Frame sets the time of day on
 * the context and calls Update, and the helpers read constants, transforms and materials back from
 * the models. Models exist from the first Frame on, so nothing may be read from a layer before it.
 * The last two tests leave the fixture's system unused and go through the one the environment owns
 * itself.
 */
#include "Engine/Map/Environment/EnvClouds.h"

#include "Core/Basics/MathHalf.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelConstantTestUtil.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrPackTestFile.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Model/Windows/GrSubmodelWin.h"
#include "Engine/Map/Environment/EnvTestMap.h"
#include "Tests/LogCatcher.h"

#include "EnvCloudPacks.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace NEnvCl = NMap::IEnv;
using NMap::IEnv::MapEnvCloudAttributes;
using NMap::IEnv::MapEnvCloudLayer;
using NMap::IEnv::MAP_ENV_GROUP_DAY;
using NMap::IEnv::MAP_ENV_GROUP_NIGHT;
using NMap::IEnv::MAP_ENV_GROUP_UNDERWATER;

// ---------------------------------------------------------------------------
// The grid

TEST(EnvCloudsTest, TheGridHas121VerticesAFifthApartAnd600Indices) {
    TFArray<NEnvCl::EnvCloudsVertex> vertices;
    TFArray<uint16_t> indices;
    ASSERT_TRUE(NEnvCl::EnvCloudsBuildGrid(0.5f, 10, &vertices, &indices));
    ASSERT_EQ(vertices.Count(), 121u);
    ASSERT_EQ(indices.Count(), 600u);
    // The capacity must equal the count, so the builder has to size both arrays exactly: 11 x 11 =
    // 121 vertices and 10 x 10 x 6 = 600 indices. Growing in steps would leave spare room and fail
    // here.
    EXPECT_EQ(vertices.Capacity(), 121u);
    EXPECT_EQ(indices.Capacity(), 600u);
    // Row i, column j: (j / 10 - 0.5, i / 10 - 0.5, 0) with coordinates (j / 10, i / 10).
    for (uint32_t i = 0; i <= 10; ++i) {
        for (uint32_t j = 0; j <= 10; ++j) {
            // Ten cells need eleven vertices a side, hence the row stride of 11.
            const NEnvCl::EnvCloudsVertex& v = vertices[i * 11 + j];
            EXPECT_NEAR(v.position[0], float(j) * 0.1f - 0.5f, 1e-6f) << i << " " << j;
            EXPECT_NEAR(v.position[1], float(i) * 0.1f - 0.5f, 1e-6f) << i << " " << j;
            EXPECT_EQ(v.position[2], 0.0f);
            // Positions are allowed 1e-6 of rounding, but the halves are compared bit for bit: the
            // builder may compute the coordinate in another way as long as it rounds to the same
            // half.
            EXPECT_EQ(v.uv[0], MathFloatToHalf(float(j) * 0.1f));
            EXPECT_EQ(v.uv[1], MathFloatToHalf(float(i) * 0.1f));
            EXPECT_TRUE(v.colour[0] == v.colour[1] && v.colour[1] == v.colour[2] && v.colour[2] == v.colour[3]);
        }
    }
    // The fade: 255 (1 - r^4) of r = distance / 0.5, truncated.
    const struct {
        uint32_t i, j;
        // The byte after clamping and truncation. At the corner r^2 = 0.5 / 0.25 = 2, so 255 (1 -
        // 4) = -765 has to come out as 0 and not wrap. At (6, 7) 244.8 gives 244 and at (5, 6)
        // 254.59 gives 254, where rounding to nearest would give 245 and 255.
        uint8_t fade;
    } fades[] = {
        {5, 5, 255},  // the centre
        {0, 0, 0},    // a corner, past the rim
        {5, 0, 0},    // the rim's midpoint
        {6, 7, 244},  // (0.2, 0.1): r^2 = 0.2, 255 x 0.96
        {5, 6, 254},  // (0.1, 0): r^4 = 0.0016
    };
    for (const auto& f : fades)
        EXPECT_EQ(vertices[f.i * 11 + f.j].colour[0], f.fade) << f.i << " " << f.j;
    // Cell (row e, column g): U = 11 e + g, V = U + 11: U, U + 1, V, U + 1, V, V + 1.
    const uint16_t first[6] = {0, 1, 11, 1, 11, 12};
    // The last cell has e = 9 and g = 9: U = 99 + 9 = 108 and V = 119, so its final index is 120,
    // the last of the 121 vertices.
    const uint16_t last[6] = {108, 109, 119, 109, 119, 120};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), indices.begin()));
    EXPECT_TRUE(std::equal(std::begin(last), std::end(last), indices.end() - 6));
}

// The limit comes from the 16-bit indices: 255 cells make 256 x 256 = 65,536 vertices with 65,535
// as the highest index, which just fits, while 256 cells make 66,049. NaN has its own case because
// it compares false with everything, so a bare test for halfSize <= 0 would let it through.
TEST(EnvCloudsTest, AGridOfNoCellsOrTooManyVerticesIsNotBuilt) {
    const struct {
        float halfSize;
        uint32_t cells;
        bool built;
    } cases[] = {
        {0.5f, 0, false},   {0.5f, 255, true},  {0.5f, 256, false}, {0.0f, 10, false},
        {-1.0f, 10, false}, {std::numeric_limits<float>::quiet_NaN(), 10, false},
        {std::numeric_limits<float>::infinity(), 10, false},
    };
    for (const auto& c : cases) {
        TFArray<NEnvCl::EnvCloudsVertex> vertices;
        TFArray<uint16_t> indices;
        EXPECT_EQ(NEnvCl::EnvCloudsBuildGrid(c.halfSize, c.cells, &vertices, &indices), c.built)
            << c.halfSize << " " << c.cells;
        // A refused grid must leave the array empty, so a caller that looks at the count sees no
        // half-built sheet.
        EXPECT_EQ(vertices.Count(), c.built ? (c.cells + 1) * (c.cells + 1) : 0u);
    }
}

// ---------------------------------------------------------------------------
// The look by the time of day and the water

MapEnvCloudAttributes CloudsSet(float base) {
    // Each value is the base plus a fixed step, so a linear blend of two sets is again the set of
    // the blended base. That lets a test state one number for six expected values, and since the
    // steps differ, a mix-up of two fields shows.
    return {base, base + 0.1f, base + 0.2f, base + 0.3f, {base + 10.0f, base + 20.0f}};
}

// The three sets have the bases 1, 3 and 7, far enough apart to tell which one was used. Extent 1
// gives a reach of exactly 1, so a sheet's side is twice the far distance. Without a texture name
// the layer falls back to the placeholder.
MapEnvCloudLayer CloudsRecord(float altitude, const char16_t* texture = nullptr) {
    MapEnvCloudLayer layer = {};
    layer.altitude = altitude;
    layer.attributes[MAP_ENV_GROUP_DAY] = CloudsSet(1.0f);
    layer.attributes[MAP_ENV_GROUP_NIGHT] = CloudsSet(3.0f);
    layer.attributes[MAP_ENV_GROUP_UNDERWATER] = CloudsSet(7.0f);
    layer.cutOut = 0.25f;
    layer.depth = 0.5f;
    layer.extent = 1.0f;
    layer.fadeEnd = 0.125f;
    layer.fadeWidth = 0.25f;
    layer.scale = 4.0f;
    layer.texture = texture;
    return layer;
}

// Flattens a set so that two of them can be compared value by value, or as a whole with ==.
std::array<float, 6> CloudsValues(const MapEnvCloudAttributes& a) {
    return {a.brightness, a.density, a.haze, a.lightIntensity, a.velocity.x, a.velocity.y};
}

TEST(EnvCloudsTest, TheSetBlendsDayAndNightOrIsTheUnderwaterOne) {
    const MapEnvCloudLayer layer = CloudsRecord(100.0f);
    const struct {
        float timeOfDay;
        bool underwater;
        // For time 0.25 this is 3 + (1 - 3) x 0.25 = 2.5. Under water the time of day has no
        // effect: 1 and 0.5 both give base 7.
        float base;  // of the expected set
    } cases[] = {
        {1.0f, false, 1.0f}, {0.0f, false, 3.0f}, {0.25f, false, 2.5f}, {0.75f, false, 1.5f},
        {1.0f, true, 7.0f},  {0.5f, true, 7.0f},
    };
    for (const auto& c : cases) {
        const auto got = CloudsValues(NEnvCl::EnvCloudsAttributes(layer, c.timeOfDay, c.underwater));
        const auto want = CloudsValues(CloudsSet(c.base));
        for (unsigned v = 0; v < 6; ++v)
            EXPECT_FLOAT_EQ(got[v], want[v]) << c.timeOfDay << " " << c.underwater << " value " << v;
    }
    // Full day and full night are the stored sets exactly.
    EXPECT_EQ(CloudsValues(NEnvCl::EnvCloudsAttributes(layer, 1.0f, false)), CloudsValues(CloudsSet(1.0f)));
    // Compared without tolerance, unlike the blends above: at either end the formula must not
    // disturb the stored values even in the last bit.
    EXPECT_EQ(CloudsValues(NEnvCl::EnvCloudsAttributes(layer, 0.0f, false)), CloudsValues(CloudsSet(3.0f)));
}

TEST(EnvCloudsTest, TheSheetReachesFrom0Point5925To1FarDistance) {
    EXPECT_EQ(NEnvCl::EnvCloudsReach(0.0f), 0.5925f);
    // Exactly 1, not nearly: 0.40750003 is the single-precision step that makes the sum with
    // 0.5925 land on 1. At extent 0.5 the sum is 0.20375 + 0.5925 = 0.79625.
    EXPECT_EQ(NEnvCl::EnvCloudsReach(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(NEnvCl::EnvCloudsReach(0.5f), 0.79625f);
}

// ---------------------------------------------------------------------------
// The system on the recording device

// A client map's environment context (far distance 5,000) on the recording
// device; the global environment carries the layers.
class EnvCloudsDeviceTest : public CEnvContextDeviceTest {
protected:
    // The order matters: the system was given pointers to the context and its environment, so it
    // goes first. The model frees it leaves pending are then flushed while the base fixture's
    // context and device still stand.
    void TearDown() override {
        m_clouds.reset();
        GrModelFlushFrees();
        CEnvContextDeviceTest::TearDown();
    }
    NEnvCl::CIEnvironment* Global() { return m_context->GetGlobal(); }
    // The records have to be set before the first Frame, since that is when the system reads them;
    // Init alone does not. The returned pointer is owned by m_clouds and ends with the next Start
    // or a reset.
    NEnvCl::CEnvClouds* Start(const std::vector<MapEnvCloudLayer>& layers) {
        Global()->SetClouds(layers.data(), unsigned(layers.size()));
        m_clouds = std::make_unique<NEnvCl::CEnvClouds>();
        m_clouds->Init(nullptr, Global(), m_context.get());
        return m_clouds.get();
    }
    // The time of day is no argument of Update; the system takes it from its context, so it must
    // be set there first. A dt of 0 keeps the scroll still while the constants are refreshed.
    void Frame(float timeOfDay, const Vec3& target, float weight = 1.0f, float dt = 0.5f) {
        m_context->SetTimeOfDay(timeOfDay);
        m_clouds->Update(dt, m_sky, weight, m_lightDirection, m_lightColour, target);
    }
    // k is the position of the record in the list given to Start. Sorting by height changes the
    // draw ranks and not the order of this array, so the index stays good from frame to frame.
    CIGrModel* Model(unsigned k) const { return m_clouds->GetLayers()[k].model; }
    // A missing constant fails the test with its id in hex, then yields four zeros so that the
    // remaining checks can still run.
    std::array<float, 4> Constant(unsigned k, uint32_t id) {
        const auto value = GrModelTestConstant(Model(k), id);
        EXPECT_TRUE(value.has_value()) << std::hex << id;
        return value.value_or(std::array<float, 4>{});
    }
    // While the system holds it.
    CIGrTexture* Placeholder() {
        // Taking and giving back at once leaves the count as it was. The pointer returned carries
        // no reference of its own, so the caller may compare it but must not release it.
        CIGrTexture* placeholder = nullptr;
        m_context->AcquireFallbackTextures(&placeholder, nullptr);
        m_context->ReleaseFallbackTextures();
        return placeholder;
    }
    // A material of the pack with one reference for the caller.
    static CIGrMaterial* CreateMaterial(bool client, CIGrTexture* texture) {
        const uint8_t* pack = client ? ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT : ENV_CLOUDS_PACK_CLOUD_LAYER;
        // The size has to be taken from the chosen array by name; through the pointer above it is
        // already lost.
        const auto bytes = uint32_t(client ? std::size(ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT)
                                           : std::size(ENV_CLOUDS_PACK_CLOUD_LAYER));
        return GrMaterialCreateFromData(bytes, pack, 1, &texture, NEnvCl::ENV_CLOUDS_MATERIAL_FLAGS,
                                        NEnvCl::ENV_CLOUDS_SORT_ORDER);
    }
    // The material the system should have made, for comparing only:
    // materials are shared by their pack and textures, and a model holds it.
    static CIGrMaterial* Expected(bool client, CIGrTexture* texture) {
        // Asking again with the same pack and texture returns the material the model already
        // holds, so equal pointers mean equal ingredients. If no model held it, the release would
        // drop the last reference, so the result must not be dereferenced.
        CIGrMaterial* material = CreateMaterial(client, texture);
        GrMaterialRelease(material);
        return material;
    }
    static CIGrMaterial* MaterialOf(CIGrModel* model) {
        // The getter hands out a reference, which has to be given back here or each comparison
        // would leak one.
        CIGrMaterial* material = GrModelGetSubmodelMaterial(model, 0);
        GrMaterialRelease(material);  // the model keeps its own
        return material;
    }

    std::unique_ptr<NEnvCl::CEnvClouds> m_clouds;
    // Day 2 and night 0.5 give the light level 0.5 + 1.5 x time of day, for example 1.25 at 0.5.
    NEnvCl::MapEnvSky m_sky = [] {
        NEnvCl::MapEnvSky sky = NEnvCl::EnvDefaultSky();
        sky.dayLightIntensity = 2.0f;
        sky.nightLightIntensity = 0.5f;
        return sky;
    }();
    // Of length 2, so that the normalised direction (0, 0, 1) can be told from the one passed in.
    Vec3 m_lightDirection = {0.0f, 0.0f, 2.0f};
    Vec3 m_lightColour = {1.0f, 0.9f, 0.8f};
};

TEST_F(EnvCloudsDeviceTest, LayersAreBuiltOnceWithTheirModelsAndMaterials) {
    if (!m_device)
        GTEST_SKIP();
    CLogCatcher log;
    NEnvCl::CEnvClouds* clouds = Start({CloudsRecord(500.0f, u"sky/clouds.dds"), CloudsRecord(3000.0f)});
    // Init makes no layer; the first Update does.
    EXPECT_FALSE(clouds->IsBuilt());
    Frame(1.0f, {0.0f, 0.0f, -1000.0f});
    ASSERT_TRUE(clouds->IsBuilt());
    ASSERT_EQ(clouds->GetLayers().Count(), 2u);
    for (unsigned k = 0; k < 2; ++k) {
        ASSERT_NE(Model(k), nullptr);
        EXPECT_EQ(GrModelGetSubmodelCount(Model(k)), 1u);
        EXPECT_EQ(Model(k)->Group(), NEnvCl::ENV_CLOUDS_GROUP);
        EXPECT_EQ(clouds->GetLayers()[k].record.altitude, k ? 3000.0f : 500.0f);
    }
    // Both layers draw the one shared grid.
    EXPECT_EQ(Model(0)->m_submodel[0].geometryId, Model(1)->m_submodel[0].geometryId);
    // The file's texture, and the placeholder for the layer without one.
    CIGrTexture* file = GrTextureCreateFromFile(u"sky/clouds.dds", NEnvCl::ENV_CLOUDS_TEXTURE_FLAGS,
                                                NEnvCl::ENV_CLOUDS_TEXTURE_CATEGORY, MEM_ARENA_ENVIRONMENT);
    // The pointers match only if pack and texture are both the same, so this checks the choice of
    // the client pack as well as the file's texture.
    EXPECT_EQ(MaterialOf(Model(0)), Expected(true, file));
    GrTextureRelease(file);
    EXPECT_EQ(MaterialOf(Model(1)), Expected(true, Placeholder()));
    // The records are read once: a later change reaches no layer.
    const MapEnvCloudLayer changed = CloudsRecord(9000.0f);
    // The system has its own copies by now, so replacing two records with one in the environment
    // must change neither the count nor the altitudes.
    Global()->SetClouds(&changed, 1);
    Frame(1.0f, {0.0f, 0.0f, -1000.0f});
    EXPECT_EQ(clouds->GetLayers().Count(), 2u);
    EXPECT_EQ(clouds->GetLayers()[1].record.altitude, 3000.0f);
}

TEST_F(EnvCloudsDeviceTest, OtherMapsTakeThePackWithoutTheHaze) {
    if (!m_device)
        GTEST_SKIP();
    NMap::CMap map(u"maps/test", MAP_TYPE_FULL, 0, &m_registry);
    map.ReserveModules(MODULE_COUNT_MAX - 1);
    map.SetModule(MAP_MODULE_PARAMS, new CMapTestParams(&m_log, "Params"));
    NEnvCl::CEnvContext other(&map, 5000.0f);
    // The kind of map decides the pack, so the comparison below rests on this context not counting
    // as a client one.
    ASSERT_FALSE(other.IsClientMap());
    const MapEnvCloudLayer record = CloudsRecord(500.0f);
    NEnvCl::CEnvGlobal* global = other.GetGlobal();
    global->SetClouds(&record, 1);
    // A local system, because it belongs to the second context and not to the fixture's. Declared
    // after that context, it is also destroyed before it.
    NEnvCl::CEnvClouds clouds;
    clouds.Init(nullptr, global, &other);
    clouds.Update(0.1f, m_sky, 1.0f, m_lightDirection, m_lightColour, {});
    ASSERT_NE(clouds.GetLayers()[0].model, nullptr);
    CIGrTexture* placeholder = nullptr;
    other.AcquireFallbackTextures(&placeholder, nullptr);
    EXPECT_EQ(MaterialOf(clouds.GetLayers()[0].model), Expected(false, placeholder));
    other.ReleaseFallbackTextures();
    clouds.Destroy();
}

TEST_F(EnvCloudsDeviceTest, BothPacksResolveWholeAndBindTheFiveConstants) {
    if (!m_device)
        GTEST_SKIP();
    CIGrTexture* placeholder = nullptr;
    m_context->AcquireFallbackTextures(&placeholder, nullptr);
    for (const bool client : {false, true}) {
        // Made anew for each pack, so an error is counted against the pack that caused it.
        CLogCatcher log;
        CIGrMaterial* material = CreateMaterial(client, placeholder);
        ASSERT_NE(material, nullptr);
        EXPECT_TRUE(GrMaterialIsValid(material));
        GrMaterialRelease(material);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 0u) << client;
        const uint8_t* pack = client ? ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT : ENV_CLOUDS_PACK_CLOUD_LAYER;
        const auto bytes = uint32_t(client ? std::size(ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT)
                                           : std::size(ENV_CLOUDS_PACK_CLOUD_LAYER));
        CGrPackTestFile file({pack, bytes});
        EXPECT_NE(file.m_dx9, nullptr);
    }
    m_context->ReleaseFallbackTextures();
    // The client pack adds the haze: the two differ in size.
    EXPECT_NE(std::size(ENV_CLOUDS_PACK_CLOUD_LAYER), std::size(ENV_CLOUDS_PACK_CLOUD_LAYER_CLIENT));
}

TEST_F(EnvCloudsDeviceTest, TheSheetFollowsTheTargetAtItsAltitudeAndReach) {
    if (!m_device)
        GTEST_SKIP();
    MapEnvCloudLayer narrow = CloudsRecord(500.0f);
    narrow.extent = 0.0f;
    Start({narrow, CloudsRecord(3000.0f)});
    const Vec3 target = {100.0f, -200.0f, -50.0f};
    Frame(1.0f, target);
    // R = reach x 2 x 5,000: 5,925 for extent 0 and 10,000 for extent 1; the
    // unit grid then reaches half of it (0.5925 and 1 far distance).
    const float sizes[2] = {5925.0f, 10000.0f};
    const float altitudes[2] = {500.0f, 3000.0f};
    for (unsigned k = 0; k < 2; ++k) {
        Transform* palette = nullptr;
        ASSERT_GE(GrModelGetTransforms(Model(k), &palette), 1u);
        // The sheet takes x and y from the target but its height from the record alone: target.z =
        // -50 appears nowhere. Up is -z, hence the minus sign, and z is not scaled because the
        // grid is flat.
        const Transform want = {{{sizes[k], 0, 0, target.x}, {0, sizes[k], 0, target.y}, {0, 0, 1, -altitudes[k]}}};
        for (unsigned r = 0; r < 3; ++r)
            for (unsigned c = 0; c < 4; ++c)
                EXPECT_FLOAT_EQ(palette[0].m[r][c], want.m[r][c]) << k << " " << r << " " << c;
    }
}

TEST_F(EnvCloudsDeviceTest, TheConstantsBlendDayNightAndUnderwater) {
    if (!m_device)
        GTEST_SKIP();
    Start({CloudsRecord(500.0f)});
    const struct {
        float timeOfDay;
        float targetZ;
        float base;        // of the set in use
        // The sky's level keeps following the time of day under water: the last case uses set 7
        // but still 1.25.
        float lightLevel;  // night + (day - night) x time of day of the sky's light intensities
    } cases[] = {
        {1.0f, -10.0f, 1.0f, 2.0f}, {0.0f, -10.0f, 3.0f, 0.5f}, {0.5f, -10.0f, 2.0f, 1.25f},
        {0.5f, 0.0f, 2.0f, 1.25f},  // at the water plane: still the blend
        {0.5f, 10.0f, 7.0f, 1.25f},  // below it: the under-water set
    };
    for (const auto& c : cases) {
        // A weight of 0.5 makes it visible whether the density is scaled by it; with a weight of 1
        // a forgotten factor would pass. For base 2 the expected density is 2.1 x 0.5 = 1.05.
        Frame(c.timeOfDay, {0.0f, 0.0f, c.targetZ}, 0.5f, 0.0f);
        const MapEnvCloudAttributes set = CloudsSet(c.base);
        const std::array<float, 4> place = Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_PLACE);
        EXPECT_FLOAT_EQ(place[2], 4.0f);  // scale x reach 1
        EXPECT_FLOAT_EQ(place[3], set.brightness) << c.timeOfDay << " " << c.targetZ;
        const std::array<float, 4> look = Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LOOK);
        const std::array<float, 4> wantLook = {0.5f, set.density * 0.5f, set.haze, 0.25f};
        for (unsigned v = 0; v < 4; ++v)
            EXPECT_FLOAT_EQ(look[v], wantLook[v]) << c.timeOfDay << " " << c.targetZ << " " << v;
        const std::array<float, 4> light = Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT);
        // Two intensities are multiplied, the layer's own and the sky's. In the first case that is
        // 1.3 x 2 = 2.6.
        EXPECT_FLOAT_EQ(light[3], set.lightIntensity * c.lightLevel) << c.timeOfDay << " " << c.targetZ;
    }
    // The second value is the end plus the width, 0.125 + 0.25 = 0.375. These are exact binary
    // fractions, so == is good enough.
    EXPECT_EQ(Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_FADE), (std::array<float, 4>{0.125f, 0.375f, 0.0f, 0.0f}));
    // The light direction normalised, the colour as given.
    EXPECT_EQ(Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT_DIR), (std::array<float, 4>{0.0f, 0.0f, 1.0f, 0.0f}));
    const std::array<float, 4> light = Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT);
    EXPECT_FLOAT_EQ(light[0], 1.0f);
    EXPECT_FLOAT_EQ(light[1], 0.9f);
    EXPECT_FLOAT_EQ(light[2], 0.8f);
    // A light direction too short to normalise becomes 0.
    m_lightDirection = {0.0f, 0.0f, 1e-8f};
    Frame(1.0f, {}, 1.0f, 0.0f);
    // Dividing by so small a length would give a meaningless direction or NaN in the shader, so
    // the result is a plain zero vector.
    EXPECT_EQ(Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LIGHT_DIR), (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(EnvCloudsDeviceTest, TheTextureScrollsWithTheVelocityAndStaysOnTheWorld) {
    if (!m_device)
        GTEST_SKIP();
    Start({CloudsRecord(500.0f)});
    // Full day: velocity (11, 21); R = 10,000.
    const Vec3 target = {2500.0f, -5000.0f, -10.0f};
    // Two frames of different length add up to a dt of 2, which shows that the offset accumulates
    // velocity x dt / R: 11 x 2 / 10,000 = 0.0022 in x.
    Frame(1.0f, target, 1.0f, 0.5f);
    Frame(1.0f, target, 1.0f, 1.5f);
    const Vec2 offset = m_clouds->GetLayers()[0].offset;
    EXPECT_FLOAT_EQ(offset.x, 11.0f * 2.0f / 10000.0f);
    EXPECT_FLOAT_EQ(offset.y, 21.0f * 2.0f / 10000.0f);
    const std::array<float, 4> place = Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_PLACE);
    // The sheet moves with the target, so the texture has to shift by target / R to stay put on
    // the ground: 2,500 / 10,000 = 0.25 and -5,000 / 10,000 = -0.5. This part is added for the
    // constant and kept out of the stored offset.
    EXPECT_FLOAT_EQ(place[0], offset.x + 0.25f);
    EXPECT_FLOAT_EQ(place[1], offset.y - 0.5f);
    // Under water the under-water velocity (17, 27) scrolls it on.
    Frame(1.0f, {target.x, target.y, 10.0f}, 1.0f, 1.0f);
    // Crossing the water plane changes the speed but does not reset the offset; 17 / 10,000 is
    // added to what was there, so the texture does not jump.
    EXPECT_FLOAT_EQ(m_clouds->GetLayers()[0].offset.x, offset.x + 17.0f / 10000.0f);
    EXPECT_FLOAT_EQ(m_clouds->GetLayers()[0].offset.y, offset.y + 27.0f / 10000.0f);
}

TEST_F(EnvCloudsDeviceTest, TheLayerFarthestInHeightDrawsFirst) {
    if (!m_device)
        GTEST_SKIP();
    // A NaN altitude gives a NaN distance, which compares false with everything and would break
    // the ordering a sort relies on. Such a layer still has a model and needs a rank of its own.
    Start({CloudsRecord(500.0f), CloudsRecord(3000.0f), CloudsRecord(std::numeric_limits<float>::quiet_NaN())});
    const struct {
        float targetZ;
        uint32_t layers[3];
    } cases[] = {
        // |1000 - 500| = 500, |1000 - 3000| = 2000; the layer without a height last.
        {-1000.0f, {1001, 1000, 1002}},
        {-2900.0f, {1000, 1001, 1002}},
        {2900.0f, {1000, 1001, 1002}},  // the height is |z|
    };
    for (const auto& c : cases) {
        // At -2,900 the distances are 2,400 and 100, so the first layer is now the farther one and
        // gets 1000. The ranks must therefore be worked out again as the target moves, not fixed
        // when the layers are built.
        Frame(1.0f, {0.0f, 0.0f, c.targetZ});
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(Model(k)->m_submodel[0].callerValue, c.layers[k]) << c.targetZ << " layer " << k;
    }
}

TEST_F(EnvCloudsDeviceTest, WithoutRecordsNothingIsMadeAndAWeightOf0KeepsTheModels) {
    if (!m_device)
        GTEST_SKIP();
    NEnvCl::CEnvClouds* clouds = Start({});
    Frame(1.0f, {});
    // An empty list counts as built too, so the records are not looked at again in later frames.
    EXPECT_TRUE(clouds->IsBuilt());
    EXPECT_EQ(clouds->GetLayers().Count(), 0u);
    m_clouds.reset();
    Start({CloudsRecord(500.0f)});
    Frame(1.0f, {}, 0.0f);
    ASSERT_NE(Model(0), nullptr);
    // A weight of 0 fades the layer out through its density, 1.1 x 0 = 0, while its model stays
    // ready for a later frame.
    EXPECT_EQ(Constant(0, NEnvCl::ENV_CLOUDS_CONSTANT_LOOK)[1], 0.0f);
}

TEST_F(EnvCloudsDeviceTest, AFarDistanceOf0HidesTheLayerInsteadOfDividingBy0) {
    if (!m_device)
        GTEST_SKIP();
    Start({CloudsRecord(500.0f)});
    // The sheet's size becomes 0, and both the scroll and the target's shift are divided by it.
    m_context->SetViewDistance(0.0f);
    Frame(1.0f, {1.0f, 2.0f, -3.0f});
    EXPECT_FALSE(Model(0)->m_submodel[0].flags & GrSubmodel::ENABLED);
    // The offset accumulates, so one infinite or NaN step would stay in it for good; the hidden
    // layer must leave it untouched.
    EXPECT_EQ(m_clouds->GetLayers()[0].offset.x, 0.0f);
    m_context->SetViewDistance(5000.0f);
    // With a usable distance the layer comes back by itself and scrolls on from the clean offset,
    // by 11 x 0.5 / 10,000 in x.
    Frame(1.0f, {1.0f, 2.0f, -3.0f});
    EXPECT_TRUE(Model(0)->m_submodel[0].flags & GrSubmodel::ENABLED);
    EXPECT_TRUE(std::isfinite(m_clouds->GetLayers()[0].offset.x));
}

TEST_F(EnvCloudsDeviceTest, ThePlaceholderIsHeldOnceWhateverTheLayers) {
    if (!m_device)
        GTEST_SKIP();
    CIGrTexture* placeholder = nullptr;
    m_context->AcquireFallbackTextures(&placeholder, nullptr);
    // Counted with this test's own reference in it, which is held until the end so that the
    // pointer stays valid for the second reading.
    const uint32_t before = placeholder->GetRefCount();
    Start({CloudsRecord(500.0f), CloudsRecord(600.0f), CloudsRecord(700.0f)});
    Frame(1.0f, {});
    // Called directly instead of resetting the pointer, so that the emptied system can still be
    // asked whether it gave up its array's memory.
    m_clouds->Destroy();
    EXPECT_EQ(m_clouds->GetLayers().Capacity(), 0u);
    // The models hold their materials and those hold the texture, so pending frees must be carried
    // out before the count is read.
    GrModelFlushFrees();
    EXPECT_EQ(placeholder->GetRefCount(), before);
    m_context->ReleaseFallbackTextures();
}

// The environment makes the system while its weight is positive, its data
// has the clouds flag and at least one record, and destroys it otherwise.
TEST_F(EnvCloudsDeviceTest, TheEnvironmentMakesAndDestroysItsLayersByWeightAndFlag) {
    if (!m_device)
        GTEST_SKIP();
    NEnvCl::CIEnvironment* global = Global();
    const MapEnvCloudLayer record = CloudsRecord(500.0f);
    const struct {
        bool flag;
        bool records;
        float weight;
        // The expected return value. In these cases it follows the flag alone: a weight of 0 or an
        // empty list still answers true although no system exists.
        bool answers;
        bool live;
    } cases[] = {
        {true, true, 0.5f, true, true},   {true, true, 0.0f, true, false},  {true, true, -1.0f, true, false},
        {true, false, 1.0f, true, false}, {false, true, 1.0f, false, false},
    };
    for (const auto& c : cases) {
        global->m_present = c.flag ? NEnvCl::ENV_PRESENT_CLOUDS : 0u;
        global->SetClouds(&record, c.records ? 1 : 0);
        // Without this a case that expects no system would pass merely because none had been made;
        // now the next call has to destroy it.
        global->SetCloudWeight(1.0f);  // a system from before, where one can be made
        EXPECT_EQ(global->SetCloudWeight(c.weight), c.answers);
        EXPECT_EQ(global->m_cloudLayers != nullptr, c.live) << c.flag << c.records << c.weight;
    }
    // Positive again: a new system, not yet built.
    global->m_present = NEnvCl::ENV_PRESENT_CLOUDS;
    global->SetClouds(&record, 1);
    global->SetCloudWeight(1.0f);
    ASSERT_NE(global->m_cloudLayers, nullptr);
    // The last case above left no system, so this one is new. Setting the weight creates it, but
    // its layers wait for the first Update.
    EXPECT_FALSE(global->m_cloudLayers->IsBuilt());
}

// The context's frame updates the global's layers with its weight, and
// with 0 while the clouds are switched off.
TEST_F(EnvCloudsDeviceTest, TheContextUpdatesTheLayersEveryFrame) {
    if (!m_device)
        GTEST_SKIP();
    const MapEnvCloudLayer record = CloudsRecord(500.0f);
    Global()->SetClouds(&record, 1);
    // The first point and the target differ in x and y, so the checks for 10 and 20 below show
    // that the sheet is centred on the target.
    m_context->Update(0.1f, {0.0f, 0.0f, -100.0f}, {1.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -100.0f}, nullptr);
    NEnvCl::CEnvClouds* clouds = Global()->m_cloudLayers;
    ASSERT_NE(clouds, nullptr);
    ASSERT_TRUE(clouds->IsBuilt());
    CIGrModel* model = clouds->GetLayers()[0].model;
    ASSERT_NE(model, nullptr);
    Transform* palette = nullptr;
    ASSERT_GE(GrModelGetTransforms(model, &palette), 1u);
    EXPECT_EQ(palette[0].m[0][3], 10.0f);
    EXPECT_EQ(palette[0].m[1][3], 20.0f);
    EXPECT_GT(GrModelTestConstant(model, NEnvCl::ENV_CLOUDS_CONSTANT_LOOK).value()[1], 0.0f);
    m_context->SetCloudsShown(false);
    m_context->Update(0.1f, {0.0f, 0.0f, -100.0f}, {1.0f, 0.0f, 0.0f}, {10.0f, 20.0f, -100.0f}, nullptr);
    // Switching the clouds off must keep the same system, which also keeps the model pointer taken
    // above valid; the layer disappears through a density of 0 instead.
    ASSERT_EQ(Global()->m_cloudLayers, clouds);
    EXPECT_EQ(GrModelTestConstant(model, NEnvCl::ENV_CLOUDS_CONSTANT_LOOK).value()[1], 0.0f);
}

}  // namespace
