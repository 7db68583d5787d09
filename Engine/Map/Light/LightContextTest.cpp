/*
 * Runs the light module from its create procedure to the records the renderer receives. Text maps
 * go through the map parser into a pack file, records that the writer does not make are built by
 * CLightTestChunk, and both reach a context through the fixture's Create. Tests then call Advance
 * with a focus, an elapsed time and a time of day, where 1 selects group 0 (day) and 0 selects
 * group 1 (night), and read the renderer's light back. The scene, map, file and module belong to
 * the fixture and are released in dependency order. The parser and polygon tests at the end use no
 * fixture and so no device.
 */
#include "Engine/Map/Light/LightContext.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Apps/ToolFiles.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Light/LightPolygon.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapObjectInt.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A map of two point lights (the first linked, the second off by day), a
// point light on a flickering curve, a portal doorway and a volume box with
// an embedded and a file image; every box near the origin.
const char* const kLightTestMap = R"(type mapc
lightpoint 0x10 100 200 -50 1 255 0 0 2 10 100 0 0 255 4 20 300
lightpoint 0x11 -100 0 -50 0 0 255 0 -1 5 50 0 255 0 1 5 50
lightpoint 0x12 0 -300 -50 0 255 255 255 1 5 50 255 255 255 1 5 50
lightcurve 1 0 0 0 2 0 3
lightportal 0x20 0.5 1 0.8 0.1 0.25 0.5 0.4 0.2 200 -64 0 200 64 0 200 64 -256 200 -64 -256
lightvolume 0x30 0 0 -100 50 60 70 0.8 0.2
lightvolumeimage 0 embedded 8 4
lightvolumeimage 1 file art/volume.dds 16 16
)";

// The cast is unchecked, so only guids of point lights may be passed. The reference points at the
// renderer's record, so a later Advance shows through it.
const GrLightPointRecord& LightTestPoint(MapLightNs::IMapLight* light) {
    return *GrLightGetPointRecord(GrLightOf(static_cast<MapLightNs::CPointLight*>(light)->GetRendererLight()));
}

// Being linked into the scene is how these tests tell a light that is on from one that is off. The
// unchecked cast again allows point lights only.
bool LightTestLinked(MapLightNs::IMapLight* light) {
    return GrLightOf(static_cast<MapLightNs::CPointLight*>(light)->GetRendererLight())->m_sceneLink.IsLinked();
}

// Uses expectations rather than assertions, so one wrong vector reports all its differing axes and
// the test goes on.
void LightTestExpectVec(const Vec3& actual, const Vec3& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

class LightContextTest : public CGrMaterialTest {
protected:
    // The registry is filled before the map that receives its address, and the scene exists before
    // it is given to the map.
    void SetUp() override {
        CGrMaterialTest::SetUp();
        // The skip leaves SetUp here and the test body does not run, but GoogleTest still calls
        // TearDown, which therefore has to cope with a null scene, map, file and module.
        if (!m_device)
            GTEST_SKIP() << "no device";
        m_scene = GrSceneCreate();
        MapModuleRegistryFill(&m_registry, 0, nullptr);
        m_map = std::make_unique<NMap::CMap>(u"maps/lights", MAP_TYPE_CLIENT, MAP_PROJECT_MAP, &m_registry);
        m_map->ReserveModules(MODULE_COUNT_MAX - 1);
        m_map->SetScene(m_scene);
    }
    void TearDown() override {
        // The module goes first because it was created over the map and the file. The map goes
        // before the fixture drops its scene reference, and the base class is torn down last.
        m_module.reset();
        m_file.reset();
        m_map.reset();
        // Assigning null gives up the reference taken from GrSceneCreate and clears the pointer.
        RefObjectAssign(&m_scene, static_cast<CIGrScene*>(nullptr));
        CGrMaterialTest::TearDown();
    }

    // Module 9 made by the module table's create procedure over the file.
    MapLightNs::CLightContext* Create(IPackFile* file) {
        unsigned count = 0;
        const MapModuleInfo* infos = MapModulesBuiltIn(&count);
        const MapModuleInfo* record = std::find_if(
            infos, infos + count, [](const MapModuleInfo& info) { return info.id == MAP_MODULE_LIGHT; });
        // ASSERT_NE cannot be used in a function that returns a value, so the failure is recorded
        // here and the next test returns null for the caller to assert on.
        EXPECT_NE(record, infos + count);
        if (record == infos + count || !record->create)
            return nullptr;
        // A second Create in one test destroys the module made by the first one, after which
        // pointers to the old context and its lights are invalid.
        m_module.reset(record->create(m_map.get(), &m_params, file));
        // The table returns the general module interface. The cast goes down through the global
        // IMapLight, and is valid only because the record was picked by MAP_MODULE_LIGHT.
        return static_cast<MapLightNs::CLightContext*>(static_cast<::IMapLight*>(m_module.get()));
    }
    // A parse error is recorded but does not stop the function. Null comes back when the file
    // cannot be opened or Create finds no procedure, so callers assert on the result before using
    // it.
    MapLightNs::CLightContext* LoadText(const std::string& text) {
        SMapPackDesc desc;
        std::string error;
        EXPECT_TRUE(MapPackParse(text, &desc, &error)) << error;
        m_file = MapPackTestOpen(desc);
        return m_file ? Create(m_file.get()) : nullptr;
    }
    // A chunk written record by record, for what the writer never writes.
    MapLightNs::CLightContext* LoadChunk(const PackMapLights& chunk) {
        // Replaces the file of an earlier load. The new file holds the light chunk and nothing
        // else that this helper writes.
        m_file.reset(PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c')));
        EXPECT_TRUE(m_file->WriteChunk(MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION, g_packMapLightsDef, &chunk));
        return Create(m_file.get());
    }

    // Declared before the map that keeps its address, so that it is destroyed later. The members
    // below follow the same rule: destruction in reverse order repeats the order of TearDown.
    CMapModuleRegistry m_registry;
    MapModuleCreateParams m_params = {6144, 6144, {}, 0};
    CIGrScene* m_scene = nullptr;
    std::unique_ptr<NMap::CMap> m_map;
    MapPackTestFile m_file;
    MapPackTestModule m_module;
};

TEST_F(LightContextTest, TheModuleTableRegistersTheContext) {
    unsigned count = 0;
    const MapModuleInfo* infos = MapModulesBuiltIn(&count);
    const MapModuleInfo* record = std::find_if(
        infos, infos + count, [](const MapModuleInfo& info) { return info.id == MAP_MODULE_LIGHT; });
    ASSERT_NE(record, infos + count);
    EXPECT_EQ(std::u16string(record->name), u"Light");
    EXPECT_EQ(record->mapTypeMask, 3u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_FULL], 0x1008080u);
    EXPECT_EQ(record->dependencies[MAP_TYPE_CLIENT], 0x1008080u);
    EXPECT_EQ(record->create, &LightCreate);
    EXPECT_EQ(record->destroy, &MapModuleDelete);
    EXPECT_EQ(record->strip, &LightCopyChunk);
}

TEST_F(LightContextTest, TheMapLoadsItsLightsInKindOrder) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    std::vector<uint64_t> guids;
    // Walks the list through the public iteration: null asks for the first light, and the null
    // after the last one ends the loop.
    for (MapLightNs::IMapLight* light = context->GetNextLight(nullptr); light; light = context->GetNextLight(light))
        guids.push_back(light->GetGuid());
    EXPECT_EQ(guids, (std::vector<uint64_t>{0x10, 0x11, 0x12, 0x20, 0x30}));
    EXPECT_EQ(context->FindLight(0x20)->GetKind(), MapLightNs::LIGHT_KIND_PORTAL);
    EXPECT_EQ(context->FindLight(0x30)->GetKind(), MapLightNs::LIGHT_KIND_VOLUME);
    EXPECT_EQ(context->FindLight(0x99), nullptr);
    // Five lights and the empty slot 0 make six slots.
    EXPECT_EQ(context->GetBroadphase().GetItemCount(), 6u);
    // Checked before any Advance: loading alone puts the light into the scene.
    EXPECT_TRUE(LightTestLinked(context->FindLight(0x10)));
}

// The demonstration map: three point lights by day and night, one on a
// curve, and a portal near the start point, all streamed from the start.
TEST_F(LightContextTest, TheDemonstrationMapHasItsLights) {
    std::string text, error;
    ASSERT_TRUE(ToolReadText((std::string(KX_MAP_PACK_MAPS) + "/Map15.map").c_str(), &text, &error)) << error;
    MapLightNs::CLightContext* context = LoadText(text);
    ASSERT_TRUE(context);
    std::vector<uint32_t> kinds;
    uint32_t curved = 0;
    for (MapLightNs::IMapLight* light = context->GetNextLight(nullptr); light; light = context->GetNextLight(light)) {
        kinds.push_back(light->GetKind());
        MapLightNs::CLightCurve curve;
        light->GetCurve(&curve);
        // Adds 0 or 1. The kind is tested too, so that a curve reported by the portal would not
        // count.
        curved += light->GetKind() == MapLightNs::LIGHT_KIND_POINT && curve.curve != 0;
        EXPECT_LT(MathLength(light->GetPosition()), 1000.0f);
    }
    EXPECT_EQ(kinds, (std::vector<uint32_t>{0, 0, 0, 3}));
    EXPECT_EQ(curved, 1u);
    // One frame around the start point is needed before the next check, since a portal gets its
    // model when it enters the query square and not while loading.
    context->Advance({0, 0, 0}, 0.1f, 0.5f);
    EXPECT_TRUE(static_cast<MapLightNs::CPortalLight*>(context->FindLight(0x7e5a001500000310))->GetModel());
}

TEST_F(LightContextTest, AMapWithoutLightsOnlyAdvancesTheClock) {
    MapLightNs::CLightContext* context = LoadText("type mapc\n");
    ASSERT_TRUE(context);
    EXPECT_EQ(context->GetNextLight(nullptr), nullptr);
    // The clock is shared by the whole process, and making a context sets it back to 0. Without
    // that the time of earlier tests would show up here.
    EXPECT_EQ(MapLightNs::LightGetTime(), 0.0f);
    context->Advance({0, 0, 0}, 0.25f, 1.0f);
    context->Advance({0, 0, 0}, 0.5f, 1.0f);
    // The steps 0.25 and 0.5 add up to 0.75 although there is no light to advance.
    EXPECT_FLOAT_EQ(MapLightNs::LightGetTime(), 0.75f);
    // A null file must also give a context without lights. This call replaces the fixture's
    // module, so the variable context may not be used after it.
    EXPECT_EQ(Create(nullptr)->GetNextLight(nullptr), nullptr);
}

// Colour, range and position by the time of day: the renderer gets the
// blend of both groups (here with the shape 1 of curve 0 added).
TEST_F(LightContextTest, PointLightsBlendDayAndNight) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* light = context->FindLight(0x10);
    struct Case {
        float timeOfDay;
        Vec3 color;
        float nearDistance;
        float farDistance;
    };
    // By day the intensity is 2 + 1 = 3, by night 4 + 1 = 5. At 0.25 it is 0.25 * 2 + 0.75 * 4 + 1
    // = 4.5, spread over the blended colour (0.25, 0, 0.75), with a near distance of 0.25 * 10 +
    // 0.75 * 20 = 17.5 and a far distance of 0.25 * 100 + 0.75 * 300 = 250. The light is linked,
    // yet loading keeps its two groups different.
    const Case cases[] = {
        {1.0f, {3.0f, 0.0f, 0.0f}, 10.0f, 100.0f},
        {0.0f, {0.0f, 0.0f, 5.0f}, 20.0f, 300.0f},
        {0.25f, {0.25f * 4.5f, 0.0f, 0.75f * 4.5f}, 17.5f, 250.0f},
    };
    for (const Case& c : cases) {
        context->Advance({0, 0, 0}, 0.1f, c.timeOfDay);
        const GrLightPointRecord& record = LightTestPoint(light);
        LightTestExpectVec(record.color, c.color, "colour");
        LightTestExpectVec(record.position, {100.0f, 200.0f, -50.0f}, "position");
        EXPECT_NEAR(record.nearDist, c.nearDistance, 1e-4f);
        EXPECT_NEAR(record.farDist, c.farDistance, 1e-4f);
    }
}

// Moving group 1 moves group 0 with it, so the blend keeps the position.
TEST_F(LightContextTest, BothGroupsKeepOnePosition) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    // Takes one linked and one unlinked light: sharing the position does not depend on the linked
    // flag, unlike sharing the other values.
    for (const uint64_t guid : {uint64_t(0x10), uint64_t(0x11)}) {
        MapLightNs::IMapLight* light = context->FindLight(guid);
        MapLightNs::CLightGroup night;
        // GetGroup fills a copy. Changing it has no effect on the light until SetGroup hands it
        // back.
        light->GetGroup(&night, 1);
        night.position = {40.0f, 50.0f, -60.0f};
        light->SetGroup(night, 1);
        // Time 1 is the telling case, as it shows group 0 alone, which was not written directly.
        // At 0.5 two different positions would give a point between them.
        for (const float timeOfDay : {0.0f, 0.5f, 1.0f}) {
            context->Advance({0, 0, 0}, 0.1f, timeOfDay);
            LightTestExpectVec(LightTestPoint(light).position, night.position, "blended position");
        }
    }
}

TEST_F(LightContextTest, LinkedGroupsAreWrittenTogether) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    struct Case {
        uint64_t guid;
        bool linked;
    };
    // Light 0x10 has the linked flag set in the map text and 0x11 has it clear.
    for (const Case c : {Case{0x10, true}, Case{0x11, false}}) {
        MapLightNs::IMapLight* light = context->FindLight(c.guid);
        EXPECT_EQ(light->TestFlags(MapLightNs::LIGHT_FLAG_LINKED) != 0, c.linked);
        // Keeps the day values from before the write, because the unlinked light must still have
        // them afterwards: intensity -1 and far distance 50.
        MapLightNs::CLightGroup before, group;
        light->GetGroup(&before, 0);
        light->GetGroup(&group, 1);
        // 7 and 777 occur in neither group of the two lights, so finding them in group 0 proves
        // that the write to group 1 reached it.
        group.intensity = 7.0f;
        group.farDistance = 777.0f;
        light->SetGroup(group, 1);
        MapLightNs::CLightGroup day;
        light->GetGroup(&day, 0);
        EXPECT_EQ(day.intensity, c.linked ? 7.0f : before.intensity);
        EXPECT_EQ(day.farDistance, c.linked ? 777.0f : before.farDistance);
    }
}

// The second light burns at night only: -1 by day switches it off, leaving
// -1 on again.
TEST_F(LightContextTest, AnIntensityOfMinusOneSwitchesTheLightOff) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* light = context->FindLight(0x11);
    struct Step {
        float timeOfDay;
        bool on;
    };
    // The repeated 1.0 checks that a light already off stays off. At 0.5 the light is on although
    // its day group still holds -1, so the value switches it off only once day has fully taken
    // over.
    const Step steps[] = {{0.0f, true}, {1.0f, false}, {1.0f, false}, {0.5f, true}, {1.0f, false}, {0.0f, true}};
    for (const Step& step : steps) {
        context->Advance({0, 0, 0}, 0.1f, step.timeOfDay);
        EXPECT_EQ(LightTestLinked(light), step.on) << step.timeOfDay;
    }
    // A frame without time changes nothing.
    context->Advance({0, 0, 0}, 0.0f, 1.0f);
    // The last step left the light on. Had the frame of length 0 been processed, its time of day 1
    // would have switched the light off.
    EXPECT_TRUE(LightTestLinked(light));
}

// Curve 1 (u itself) with period 2 and amplitude 3 on the light clock.
TEST_F(LightContextTest, TheCurveFollowsTheLightClock) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* light = context->FindLight(0x12);
    float clock = 0.0f;
    // The clock reaches 0.5, 1.0, 1.75 and 2.25. The last step passes the period of 2, so it also
    // covers the wrap.
    for (const float dt : {0.5f, 0.5f, 0.75f, 0.5f}) {
        context->Advance({0, 0, 0}, dt, 1.0f);
        clock += dt;
        // Gives u = 0.25, 0.5, 0.875 and 0.125. This relies on the light clock being 0 when the
        // context is made.
        const float u = std::fmod(clock, 2.0f) / 2.0f;
        // The amplitude scales the sum of the day intensity 1 and the curve, not the curve alone.
        // The expected values are 3.75, 4.5, 5.625 and 3.375.
        EXPECT_NEAR(LightTestPoint(light).color.x, (1.0f + u) * 3.0f, 1e-4f) << clock;
    }
}

TEST_F(LightContextTest, RestoreInitialValuesPutsBackTheFilesValues) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* point = context->FindLight(0x10);
    MapLightNs::IMapLight* portal = context->FindLight(0x20);
    MapLightNs::IMapLight* volume = context->FindLight(0x30);
    const uint8_t grey[3] = {9, 9, 9};
    // None of the 9s written here and below appears in the map text, so a value that was not
    // restored is easy to tell.
    point->SetGroupColor(grey, 0);
    point->SetGroupIntensity(9.0f, 1);
    MapLightNs::CLightGroup group;
    volume->GetGroup(&group, 1);
    group.intensity = 9.0f;
    volume->SetGroup(group, 1);
    const PackMapPortalData glow = {9, 9, 9, 9};
    portal->SetPortalData(glow, 0);

    // The fixture owns the module, so the module's own reset is called directly after the map's.
    m_map->ResetForReentry();
    context->ResetForVisit();
    MapLightNs::CLightGroup day, night;
    point->GetGroup(&day, 0);
    point->GetGroup(&night, 1);
    // The light is linked, so a write to one group lands in the other as well. The day colour
    // therefore comes back as the night group's 0 0 255 and not as the 255 0 0 which the map text
    // gives for the day.
    EXPECT_EQ(std::vector<uint8_t>(day.color, day.color + 3), (std::vector<uint8_t>{0, 0, 255}));
    EXPECT_EQ(night.intensity, 4.0f);
    volume->GetGroup(&group, 1);
    EXPECT_FLOAT_EQ(group.intensity, 0.2f);
    PackMapPortalData data;
    portal->GetPortalData(&data, 0);
    // Portal data is not among the values put back, so the 9 written above stays after the reset.
    EXPECT_EQ(data.lighten, 9.0f);
}

// Portal models and volume textures exist while the lights are inside the
// square around the focus.
TEST_F(LightContextTest, HeavyResourcesFollowTheQuerySquare) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    auto* portal = static_cast<MapLightNs::CPortalLight*>(context->FindLight(0x20));
    auto* volume = static_cast<MapLightNs::CVolumeLight*>(context->FindLight(0x30));
    // Loading alone makes no model; it takes an Advance that finds the portal inside the square.
    EXPECT_FALSE(portal->GetModel());
    struct Step {
        Vec3 focus;
        bool inside;
    };
    // The square reaches 15360 to each side. From 15700 it starts at x = 340, beyond the portal at
    // 200 and the volume, which ends at 50. From 15300 it starts at -60 and holds both again. The
    // last step leaves along y, where the square ends at -24640.
    for (const Step& step : {Step{{0, 0, 0}, true}, Step{{15700, 0, 0}, false}, Step{{15300, 0, 0}, true},
                             Step{{0, -40000, 0}, false}}) {
        context->Advance(step.focus, 0.1f, 0.5f);
        EXPECT_EQ(portal->GetModel() != nullptr, step.inside);
        // A texture is expected in each image slot, although the map text fills only slots 0 and
        // 1.
        for (uint32_t i = 0; i < MAP_VOLUME_IMAGE_TYPES; ++i)
            EXPECT_EQ(volume->GetTexture(i) != nullptr, step.inside) << i;
    }
    // The last step left the focus far away, so the volume has to be brought back into the square
    // before its renderer light is looked at.
    context->Advance({0, 0, 0}, 0.1f, 0.5f);
    EXPECT_TRUE(GrLightOf(volume->GetRendererLight())->m_sceneLink.IsLinked());
    EXPECT_EQ(GrLightGetVolumeRecord(GrLightOf(volume->GetRendererLight()))->desc.firstCount, 8u);
}

TEST_F(LightContextTest, VolumeImagesEmbeddedAndFromFiles) {
    // Made before the map is loaded, so that errors logged during loading are caught for the count
    // at the end.
    CLogCatcher log;
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    auto* volume = static_cast<MapLightNs::CVolumeLight*>(context->FindLight(0x30));
    EXPECT_TRUE(volume->GetImage(0).bits);
    EXPECT_EQ(volume->GetImage(0).format, unsigned(GR_FORMAT_L_8));
    EXPECT_EQ(volume->GetImage(0).width, 8u);
    EXPECT_EQ(volume->GetImage(0).height, 4u);
    // An image named by file keeps the size from the map text but has no bits of its own in the
    // light.
    EXPECT_FALSE(volume->GetImage(1).bits);
    EXPECT_EQ(volume->GetImage(1).width, 16u);
    // Slot 2 is not mentioned in the map text, and a width of 0 marks it as having no image.
    EXPECT_EQ(volume->GetImage(2).width, 0u);
    MapLightNs::CVolumeBox box;
    volume->GetVolumeBox(&box);
    // The extents are half sizes about the centre: z runs from -100 - 70 = -170 to -100 + 70 =
    // -30.
    LightTestExpectVec(box.min, {-50.0f, -60.0f, -170.0f}, "min");
    LightTestExpectVec(box.max, {50.0f, 60.0f, -30.0f}, "max");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 0u);
}

TEST_F(LightContextTest, AnOversizedVolumeIsClampedAboutItsCentre) {
    MapLightNs::CLightContext* context = LoadText(kLightTestMap);
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* volume = context->FindLight(0x30);
    // Made after loading, so the count below covers the SetVolumeBox call alone.
    CLogCatcher log;
    MapLightNs::CVolumeBox box;
    volume->GetVolumeBox(&box);
    // In x the box is 10000 long with its centre at (-4000 + 6000) / 2 = 1000. Half its length is
    // 5000, over the limit of 4608, while y and z are well within it.
    box.min = {-4000.0f, -10.0f, -10.0f};
    box.max = {6000.0f, 10.0f, 10.0f};
    volume->SetVolumeBox(box);
    volume->GetVolumeBox(&box);
    // Each side is cut to 4608 from the centre, so x runs from -3608 to 5608. Clamping the two
    // ends separately would have moved the centre.
    LightTestExpectVec(box.min, {1000.0f - 4608.0f, -10.0f, -10.0f}, "min");
    LightTestExpectVec(box.max, {1000.0f + 4608.0f, 10.0f, 10.0f}, "max");
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

TEST_F(LightContextTest, StrippingCopiesTheChunkExceptForServerMaps) {
    // Called for its side effect: it leaves the source file in m_file.
    ASSERT_TRUE(LoadText(kLightTestMap));
    MapPackTestFile target(PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c')));
    // The server case comes first while the target is still empty, so the next check can show that
    // nothing was copied.
    EXPECT_EQ(LightCopyChunk(m_file.get(), target.get(), MAP_TYPE_SERVER), 0u);
    // UINT32_MAX is the version reported for a chunk that the file does not have.
    EXPECT_EQ(target->GetChunkVersion(MAP_LIGHT_FOURCC), UINT32_MAX);
    EXPECT_EQ(LightCopyChunk(m_file.get(), target.get(), MAP_TYPE_CLIENT), 1u);
    EXPECT_EQ(target->GetChunkVersion(MAP_LIGHT_FOURCC), MAP_LIGHT_VERSION);
    MapPackTestFile empty(PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c')));
    // A source without the chunk counts as done, so a map without lights does not make the copy
    // fail.
    EXPECT_EQ(LightCopyChunk(empty.get(), target.get(), MAP_TYPE_CLIENT), 1u);
}

// ---- Records the writer never makes ----

// An image of a test volume: an "L 8" image file of width x height,
// stored with the given width and format (or none when width is 0).
struct LightTestImage {
    uint32_t width;
    uint32_t height;
    // Written to the record, while the image file itself is made with width. Giving the two
    // different values produces a record that disagrees with its own image.
    uint32_t storedWidth;
    uint32_t format;
};

// Builds chunk records in place in a record heap (their pointers are
// relative to where they lie).
class CLightTestChunk {
public:
    // The record arrays are allocated once at full size and stay where they are. A growing
    // container would move the records and break the relative pointers already set in them.
    CLightTestChunk() : m_heap(1u << 20) {
        m_root = Alloc<PackMapLights>(1);
        m_points = Alloc<PackMapPointLightgroups>(kCapacity);
        m_portals = Alloc<PackMapPortalLight>(kCapacity);
        m_volumes = Alloc<PackMapVolumeLight>(kCapacity);
        m_spots = Alloc<PackMapSpotLightgroups>(kCapacity);
    }

    template <class T>
    T* Alloc(size_t count) {
        // A count of 0 still allocates one element, so an empty array has a real address to point
        // at. No constructor runs here; callers copy their values in.
        return static_cast<T*>(m_heap.Alloc(unsigned(std::max<size_t>(count, 1) * sizeof(T))));
    }
    // A point light of groupCount groups and curveCount curves of type
    // curveType; day intensity 1, night 3.
    void AddPoint(uint64_t guid, uint16_t broadId, uint32_t groupCount = 2, uint32_t curveCount = 1,
                  uint32_t curveType = 0, float phase = 1.0f) {
        // Takes the next record of the preallocated array. Its number reaches the chunk only
        // through Root.
        PackMapPointLightgroups& record = m_points[m_pointCount++];
        record.guid = guid;
        record.broadId = broadId;
        auto* groups = Alloc<PackMapLight>(groupCount);
        for (uint32_t i = 0; i < groupCount; ++i) {
            // Position at the origin and white, so a colour component read from the renderer
            // equals the intensity. With a groupCount above 2 the additional groups repeat the
            // night values.
            const PackMapLight group = {{0, 0, 0}, {255, 255, 255}, i ? 3.0f : 1.0f, 10.0f, 100.0f, 0};
            std::memcpy(&groups[i], &group, sizeof(group));
        }
        record.lights.Set(groups, groupCount);
        auto* curves = Alloc<PackMapCurve>(curveCount);
        for (uint32_t i = 0; i < curveCount; ++i) {
            const PackMapCurve curve = {0, 0, 0, phase, 0, 1, curveType};
            std::memcpy(&curves[i], &curve, sizeof(curve));
        }
        record.curves.Set(curves, curveCount);
    }
    // A spot light: group 0 pointing along day, group 1 along night, cones
    // of 0.2 / 0.4 by day and 0.4 / 0.8 by night; both groups project the
    // texture file, when one is given.
    void AddSpot(uint64_t guid, uint16_t broadId, const Vec3& day, const Vec3& night,
                 const char16_t* texture = nullptr) {
        PackMapSpotLightgroups& record = m_spots[m_spotCount++];
        record.guid = guid;
        record.broadId = broadId;
        auto* groups = Alloc<PackMapSpotLight>(2);
        for (uint32_t i = 0; i < 2; ++i) {
            PackMapSpotLight group = {};
            const PackMapLight base = {{0, 0, -50}, {255, 255, 255}, 1.0f, 10.0f, 200.0f, 0};
            // Copies the common light fields over the start of the spot record, which relies on
            // PackMapSpotLight beginning with the layout of PackMapLight.
            std::memcpy(&group, &base, sizeof(base));
            std::memcpy(group.direction, i ? &night : &day, sizeof(Vec3));
            group.innerAngle = i ? 0.4f : 0.2f;
            group.outerAngle = i ? 0.8f : 0.4f;
            std::memcpy(&groups[i], &group, sizeof(group));
            // The name is set after the copy and on the record in the heap. Its pointer is
            // relative to its own place, so one set in the local group would be wrong once copied.
            if (texture)
                groups[i].textureName.Set(m_heap.StrDup(texture));
        }
        record.lights.Set(groups, 2);
        record.curves.Set(Alloc<PackMapCurve>(1), 1);
    }
    void AddPortal(uint64_t guid, uint16_t broadId, const std::vector<Vec3>& points) {
        PackMapPortalLight& record = m_portals[m_portalCount++];
        record.guid = guid;
        record.broadId = broadId;
        auto* corners = Alloc<float[3]>(points.size());
        // The data pointer of an empty vector may be null, and memcpy does not allow null even for
        // a length of 0.
        if (!points.empty())
            std::memcpy(corners, points.data(), points.size() * sizeof(Vec3));
        record.points.Set(corners, uint32_t(points.size()));
        record.portalData.Set(Alloc<PackMapPortalData>(2), 2);
    }
    void AddVolume(uint64_t guid, uint16_t broadId, const std::vector<LightTestImage>& images) {
        PackMapVolumeLight& record = m_volumes[m_volumeCount++];
        record.guid = guid;
        record.broadId = broadId;
        const float extents[3] = {10, 10, 10};
        std::memcpy(record.extents, extents, sizeof(extents));
        auto* stored = Alloc<PackMapVolumeImage>(images.size());
        for (size_t i = 0; i < images.size(); ++i) {
            // A width of 0 leaves the record without an image file but still counts it, so the
            // number of images can be varied on its own.
            if (images[i].width)
                Embed(images[i], &stored[i]);
        }
        record.images.Set(stored, uint32_t(images.size()));
    }
    // One box over the whole map under each id.
    void SetBroadphase(const std::vector<uint32_t>& ids, uint16_t maxBroadId) {
        // This broadphase only produces the serialized bytes. It is filled through a batch, saved
        // and destroyed, and the light context later builds its own from the blob.
        IBroadphase* broadphase = BroadphaseCreateStatic();
        IBroadphaseBatch* batch = broadphase->CreateBatch();
        for (const uint32_t id : ids)
            batch->AddBox(id, {-10000.0f, -10000.0f, 10000.0f, 10000.0f});
        // The boxes have to be committed before Save, or the blob would not hold them.
        batch->Commit();
        TFArray<uint8_t> blob;
        broadphase->Save(blob);
        broadphase->Destroy();
        auto* bytes = Alloc<uint8_t>(blob.Count());
        std::memcpy(bytes, blob.Ptr(), blob.Count());
        m_root->broadPhase.Set(bytes, blob.Count());
        // This is the size of the lights' table, not the last id: ids 1 and 2 need 3, because slot
        // 0 is counted.
        m_root->maxBroadId = maxBroadId;
    }
    // Counts and array pointers are written here and not by the Add functions, so call it after
    // the last of them. The result lies in this object's heap and is valid only as long as the
    // object lives.
    const PackMapLights& Root() {
        m_root->pointLights.Set(m_points, m_pointCount);
        m_root->portalLights.Set(m_portals, m_portalCount);
        m_root->volumeLights.Set(m_volumes, m_volumeCount);
        m_root->spotLights.Set(m_spots, m_spotCount);
        return *m_root;
    }

private:
    // The most records of one kind in a chunk. The Add functions do not check it, so a test has to
    // stay within eight of each kind.
    static constexpr uint32_t kCapacity = 8;

    void Embed(const LightTestImage& spec, PackMapVolumeImage* image) {
        // Only the record's width and format follow the wishes of the test. The file encoded below
        // is a real L 8 image of width x height in each case, which lets a test create a mismatch
        // on purpose.
        image->dims[0] = spec.storedWidth;
        image->dims[1] = spec.height;
        image->format = spec.format;
        const ImgDims dims = {spec.width, spec.height};
        uint8_t** bits = GrImageAlloc(GR_FORMAT_L_8, dims, 1);
        TFArray<uint8_t> file;
        EXPECT_TRUE(GrImageEncode(&file, u"x.dds", bits, GR_FORMAT_L_8, dims, 1, TARGET_PLATFORM_WIN32, 0));
        // The pixels are needed only until they are encoded; the record refers to the encoded copy
        // in the heap.
        GrImageFree(bits);
        auto* bytes = Alloc<uint8_t>(file.Count());
        std::memcpy(bytes, file.Ptr(), file.Count());
        image->image.Set(bytes, file.Count());
    }

    NPackFile::CRecordHeap m_heap;
    PackMapLights* m_root;
    PackMapPointLightgroups* m_points;
    PackMapPortalLight* m_portals;
    PackMapVolumeLight* m_volumes;
    PackMapSpotLightgroups* m_spots;
    uint32_t m_spotCount = 0;
    uint32_t m_pointCount = 0;
    uint32_t m_portalCount = 0;
    uint32_t m_volumeCount = 0;
};

// Lights whose broadphase id is 0 or past the table stay lights, outside
// the table; the frame walk passes over the ids without a light.
TEST_F(LightContextTest, BroadphaseIdsOutsideTheTableKeepTheLightOutOfIt) {
    CLightTestChunk chunk;
    chunk.AddPoint(1, 0);
    chunk.AddPoint(2, 9);
    chunk.AddPoint(3, 2);
    // The table has the slots 0 to 2. Light 1 has the reserved id 0, light 2 has id 9 past the
    // end, and light 3 fits; box 1 belongs to no light.
    chunk.SetBroadphase({1, 2}, 3);
    CLogCatcher log;
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    ASSERT_TRUE(context->FindLight(1));
    ASSERT_TRUE(context->FindLight(2));
    // The light itself survives, and its id reads 0, which means outside the table. For light 2
    // the stored 9 is dropped.
    EXPECT_EQ(context->FindLight(1)->GetBroadphaseId(), 0u);
    EXPECT_EQ(context->FindLight(2)->GetBroadphaseId(), 0u);
    EXPECT_EQ(context->GetBroadphase().Get(2), context->FindLight(3));
    // Id 1 has no light: light 3 at id 2 is still advanced (night: 3 + 1).
    context->Advance({0, 0, 0}, 0.1f, 0.0f);
    // The night intensity 3 and the shape 1 of curve 0 make 4, which shows that the walk did not
    // stop at the id without a light.
    EXPECT_NEAR(LightTestPoint(context->FindLight(3)).color.x, 4.0f, 1e-5f);
    // Light 1 is not in the table and was not advanced: it still has the plain day intensity 1,
    // where an update at night would have given 4.
    EXPECT_NEAR(LightTestPoint(context->FindLight(1)).color.x, 1.0f, 1e-5f);
    // Notifications of ids without a light do nothing.
    EXPECT_EQ(context->TestItem(0), 1);
    EXPECT_EQ(context->TestItem(1), 1);
    // 70000 is past the table and does not fit into 16 bits, so an id cut down to that width on
    // the way would also be looked up wrongly.
    EXPECT_EQ(context->TestItem(70000), 1);
    context->OnItemLost(0);
    context->OnItemLost(70000);
}

TEST_F(LightContextTest, RecordsOfOtherCountsAreRefused) {
    CLightTestChunk chunk;
    // A point light needs exactly two groups and one curve. The first four records each miss one
    // of these counts, too low or too high, and the fifth is correct.
    chunk.AddPoint(1, 0, 1, 1);
    chunk.AddPoint(2, 0, 3, 1);
    chunk.AddPoint(3, 0, 2, 0);
    chunk.AddPoint(4, 0, 2, 2);
    chunk.AddPoint(5, 0);
    // Three images, where a volume light needs four.
    chunk.AddVolume(6, 0, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    // Six lines are expected: one for each of the refused guids 1, 2, 3, 4 and 6, and one for
    // light 5, which is kept but has the broadphase id 0.
    CLogCatcher log;
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    for (const uint64_t guid : {1, 2, 3, 4, 6})
        EXPECT_EQ(context->FindLight(guid), nullptr) << guid;
    EXPECT_TRUE(context->FindLight(5));
    EXPECT_EQ(context->GetLightCount(), 1u);
    // Five refused records, four of them also outside the broadphase.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 6u);
}

// Curve type 0 is curve 0 without noise; a phase of 0 holds u at 0.
TEST_F(LightContextTest, CurveTypesAndAPhaseOfZero) {
    CLightTestChunk chunk;
    chunk.AddPoint(1, 0, 2, 1, 0);
    // Two curve bits are set, and the higher one decides: bits 9 and 1 give curve 9. The phase of
    // 0 would be the divisor of u.
    chunk.AddPoint(2, 0, 2, 1, 1u << 9 | 1u << 1, 0.0f);
    chunk.AddPoint(3, 0, 2, 1, MAP_CURVE_TYPE_NOISE | 1u << 17);
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    struct Case {
        uint64_t guid;
        uint32_t curve;
        uint32_t flags;
    };
    // The curve number is the position of the bit in the stored type, so 1 << 17 is curve 17. The
    // noise bit is taken out and comes back as a flag.
    for (const Case c : {Case{1, 0, 0}, Case{2, 9, 0}, Case{3, 17, MapLightNs::LIGHT_CURVE_FLAG_NOISE}}) {
        MapLightNs::CLightCurve curve;
        context->FindLight(c.guid)->GetCurve(&curve);
        EXPECT_EQ(curve.curve, c.curve) << c.guid;
        EXPECT_EQ(curve.flags, c.flags) << c.guid;
    }
    // Several frames let the clock move on, so the result shows that u stays at 0 and does not
    // merely start there.
    for (int frame = 0; frame < 3; ++frame) {
        context->Advance({0, 0, 0}, 0.3f, 1.0f);
        // Curve 9 at u = 0 adds nothing to the day intensity 1.
        const GrLightPointRecord& record = LightTestPoint(context->FindLight(2));
        // Dividing the clock by a phase of 0 would give an infinite or undefined u, which would
        // carry through into the colour.
        EXPECT_TRUE(std::isfinite(record.color.x));
        EXPECT_NEAR(record.color.x, 1.0f, 1e-6f);
    }
}

TEST_F(LightContextTest, ACurveIndexOfEighteenOrMoreIsRefused) {
    CLightTestChunk chunk;
    chunk.AddPoint(1, 0);
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    MapLightNs::IMapLight* light = context->FindLight(1);
    MapLightNs::CLightCurve curve;
    // 17 is the highest index accepted. Setting it first gives the refused calls below a value
    // that must survive.
    curve.curve = 17;
    curve.amplitude = 2.0f;
    light->SetCurve(curve);
    CLogCatcher log;
    for (const uint32_t index : {18u, 19u, 0xFFFFFFFFu}) {
        curve.curve = index;
        light->SetCurve(curve);
    }
    // Reads the light's own curve over the local one, which still holds the last refused index.
    light->GetCurve(&curve);
    EXPECT_EQ(curve.curve, 17u);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
}

TEST_F(LightContextTest, PortalsOfFewerThanThreePointsHaveNoModel) {
    CLightTestChunk chunk;
    // An empty outline and one of two points are both loaded as lights. They only lack a model.
    chunk.AddPortal(1, 0, {});
    chunk.AddPortal(2, 0, {{0, 0, 0}, {10, 0, 0}});
    chunk.AddPortal(3, 0, {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    // Collinear: no ear to cut, drawn from the first three points.
    chunk.AddPortal(4, 0, {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // No broadphase was set up and the ids are 0, so an Advance would not reach these portals; the
    // loop asks for their resources by hand.
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    for (const uint64_t guid : {1, 2, 3, 4}) {
        auto* portal = static_cast<MapLightNs::CPortalLight*>(context->FindLight(guid));
        ASSERT_TRUE(portal);
        portal->AcquireResources();
        // Three points are enough. Guid 4 has a model although the triangulation refuses a
        // straight outline, because the first three points are used instead.
        EXPECT_EQ(portal->GetModel() != nullptr, guid >= 3) << guid;
        // A thin portal's box is raised to 10 in both directions.
        const BroadphaseRect box = portal->GetBounds2D();
        // The portal with no points and the flat one along x both have an extent of 0 in y, which
        // would otherwise give a box without area.
        EXPECT_GE(box.maxX - box.minX, 10.0f);
        EXPECT_GE(box.maxY - box.minY, 10.0f);
    }
}

// An image is left out when its format is none of the four or its file is
// not of the stored size and format.
TEST_F(LightContextTest, VolumeImagesThatDoNotFitAreLeftOut) {
    CLightTestChunk chunk;
    chunk.AddVolume(1, 0,
                    {
                        {8, 8, 8, MAP_VOLUME_FORMAT_L8},                    // fits
                        {8, 8, 16, MAP_VOLUME_FORMAT_L8},                   // other width
                        {8, 8, 8, MAP_VOLUME_FORMAT_DXT1},                  // other format
                        {8, 8, 8, PackFourcc('A', 'B', 'C', 'D')},          // no format
                    });
    // Catches one line for each of the three images left out and one for the light's broadphase id
    // 0.
    CLogCatcher log;
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    auto* volume = static_cast<MapLightNs::CVolumeLight*>(context->FindLight(1));
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->GetImage(0).bits);
    for (uint32_t i = 1; i < 4; ++i) {
        EXPECT_FALSE(volume->GetImage(i).bits) << i;
        // Not only the bits but also the stored size is dropped, so the slot looks the same as one
        // that had no image at all.
        EXPECT_EQ(volume->GetImage(i).width, 0u) << i;
    }
    // Three images and the broadphase id 0.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 4u);
    // The images left out are drawn white.
    volume->AcquireResources();
    // Slot 0 gets its own image and the other three still get a texture, so a volume is drawn even
    // when images are missing.
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_TRUE(volume->GetTexture(i)) << i;
}

// A day direction of length 0 is stored as (1, 0, 0); the renderer gets the
// normalised blend of both directions and the blended cone.
uint32_t LightTestResolve(const char16_t* name) {
    // Other names give 1, so the test's path can only come from the cookie file's exact name
    // having reached the resolver.
    return std::u16string(name) == u"Textures/Lights/Cookie.dds" ? 5151 : 1;
}

// A spot light's texture is a file name: packing the map for the archive
// turns it into the file's archive id path, which the light then projects.
TEST_F(LightContextTest, ASpotLightsTextureIsPackedAsAFileNameAndResolvedToItsArchivePath) {
    CLightTestChunk chunk;
    chunk.AddSpot(1, 0, {1, 0, 0}, {0, 1, 0}, u"Textures/Lights/Cookie.dds");
    m_file.reset(PackFileCreateEmpty(MapFileType(MAP_TYPE_CLIENT, 0)));
    ASSERT_TRUE(m_file->WriteChunk(MAP_LIGHT_FOURCC, MAP_LIGHT_VERSION, g_packMapLightsDef, &chunk.Root()));
    const PackFilter* table = MapDataFindChunk(MAP_TYPE_CLIENT, MAP_LIGHT_FOURCC);
    ASSERT_NE(table, nullptr);
    // Has to run before Create: it replaces the file names inside m_file, and the context then
    // loads the replaced ones.
    ASSERT_EQ(m_file->Strip(LightTestResolve, u"maps/lights.map", 1, table), 1u);
    MapLightNs::CLightContext* context = Create(m_file.get());
    ASSERT_TRUE(context);
    ASSERT_TRUE(context->FindLight(1));
    char16_t archived[ARCHIVE_FILE_ID_PATH_CHARS];
    MakeArchiveFileIdPath(5151, archived);
    // Both groups were given the same file name, and each has to be resolved in its own record.
    for (uint32_t group = 0; group < MAP_LIGHT_GROUPS; ++group) {
        MapLightNs::CSpotGroup spot;
        context->FindLight(1)->GetSpotData(&spot, group);
        EXPECT_EQ(spot.texture, std::u16string(archived)) << group;
    }
}

TEST_F(LightContextTest, SpotLightsBlendTheirDirectionsAndCones) {
    CLightTestChunk chunk;
    chunk.AddSpot(1, 1, {0, 0, 0}, {0, 3, 0});
    chunk.AddSpot(2, 2, {0, 0, 1}, {0, 1, 0});
    // The lights have to be in the broadphase here, because Advance updates only those the query
    // square reaches.
    chunk.SetBroadphase({1, 2}, 3);
    MapLightNs::CLightContext* context = LoadChunk(chunk.Root());
    ASSERT_TRUE(context);
    MapLightNs::CSpotGroup spot;
    // Read before any Advance, so the replacement for the zero direction was made while loading. A
    // vector of length 0 could not be normalised later.
    context->FindLight(1)->GetSpotData(&spot, 0);
    LightTestExpectVec(spot.direction, {1, 0, 0}, "stored day direction");
    struct Case {
        uint64_t guid;
        float timeOfDay;
        Vec3 direction;
        float inner;
        float outer;
    };
    // Halfway between (0, 0, 1) and (0, 1, 0) the blend is (0, 0.5, 0.5) with length 0.7071.
    // Normalised, both parts become 0.7071, the square root of one half.
    const float half = std::sqrt(0.5f);
    // In the half case the cone is blended as well: 0.5 * 0.2 + 0.5 * 0.4 = 0.3 inside and 0.5 *
    // 0.4 + 0.5 * 0.8 = 0.6 outside. The night direction (0, 3, 0) of light 1 must arrive with
    // length 1.
    const Case cases[] = {
        {1, 1.0f, {1, 0, 0}, 0.2f, 0.4f},
        {1, 0.0f, {0, 1, 0}, 0.4f, 0.8f},
        {2, 0.5f, {0, half, half}, 0.3f, 0.6f},
        {2, 0.0f, {0, 1, 0}, 0.4f, 0.8f},
    };
    for (const Case& c : cases) {
        context->Advance({0, 0, 0}, 0.1f, c.timeOfDay);
        auto* light = static_cast<MapLightNs::CSpotLight*>(context->FindLight(c.guid));
        const GrLightSpotRecord& record = *GrLightGetSpotRecord(GrLightOf(light->GetRendererLight()));
        LightTestExpectVec(record.direction, c.direction, "direction");
        EXPECT_NEAR(record.innerAngle, c.inner, 1e-5f);
        EXPECT_NEAR(record.outerAngle, c.outer, 1e-5f);
        EXPECT_EQ(record.farDist, 200.0f);
    }
}

// The whole message is compared, line number included, so a change to a statement's wording or
// arguments has to be made here as well.
TEST(LightMapPack, TheLightStatementsNameTheirFaults) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"lightpoint 1 0 0 0 0 255 255 255 1 10 100", "line 2: lightpoint needs a colour, intensity, near and far by day and by night"},
        {"lightpoint 1 0 0 0 0 256 0 0 1 10 100 0 0 0 1 10 100", "line 2: lightpoint needs a colour, intensity, near and far by day and by night"},
        {"lightcurve 1 0 0 0 1 0 1", "line 2: lightcurve follows no lightpoint"},
        {"lightpoint 1 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1\nlightcurve 18 0 0 0 1 0 1",
         "line 3: lightcurve needs a curve, gust, gust frequency, noise, phase, offset, amplitude"},
        {"lightpoint 1 0 0 0 0 1 1 1 1 1 1 1 1 1 1 1 1\nlightcurve 1 0 0 0 1 0 1 loud", "line 3: lightcurve ends in 'noise' or nothing"},
        {"lightportal 1 0 0 0 0 0 0 0 0 1 2 3 4 5 6", "line 2: lightportal needs three points at least"},
        {"lightportal 1 0 0 0 0 0 0 0 0 1 2 3 4 5 6 7 8", "line 2: lightportal's points are three numbers each"},
        {"lightvolumeimage 0 embedded 4 4", "line 2: lightvolumeimage follows no lightvolume"},
        {"lightvolume 1 0 0 0 1 1 1 1 1\nlightvolumeimage 4 embedded 4 4",
         "line 3: lightvolumeimage needs an index and 'embedded' or 'file'"},
        {"lightvolume 1 0 0 0 1 1 1 1 1\nlightvolumeimage 0 embedded 0 4",
         "line 3: lightvolumeimage needs a width and height of 1 to 4096"},
    };
    for (const Case& c : cases) {
        const std::string text = std::string("type mapc\n") + c.text + "\n";
        SMapPackDesc desc;
        std::string error;
        EXPECT_FALSE(MapPackParse(text, &desc, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Outlines may run either way round, be concave or stand upright in space. Straight, crossing or
// too short ones are refused.
TEST(LightPolygon, TrianglesOfFlatOutlines) {
    struct Case {
        std::vector<Vec3> points;
        bool fits;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true},
        {{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, true},  // clockwise
        {{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {10, 5, 0}, {0, 20, 0}}, true},  // concave
        {{{200, -64, 0}, {200, 64, 0}, {200, 64, -256}, {200, -64, -256}}, true},  // upright
        {{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false},
        {{{0, 0, 0}, {10, 0, 0}}, false},
        {{{0, 0, 0}, {10, 10, 0}, {10, 0, 0}, {0, 10, 0}}, false},  // crossing
    };
    for (const Case& c : cases) {
        // A fresh vector for each case, so indices left from an earlier outline cannot hide a
        // wrong count.
        std::vector<uint16_t> indices;
        const uint32_t count = uint32_t(c.points.size());
        EXPECT_EQ(MapPolygonTriangulate(c.points.data(), count, &indices), c.fits) << count;
        // An outline of n points is cut into n - 2 triangles of three indices: 6 for four points,
        // 9 for the concave one with five. A refused outline must leave nothing behind, not even
        // the triangles found before it failed.
        EXPECT_EQ(indices.size(), c.fits ? 3 * (count - 2) : 0u);
        for (const uint16_t index : indices)
            EXPECT_LT(index, count);
    }
}

}  // namespace
