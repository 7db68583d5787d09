#include "Engine/Map/Format/MfOldLight.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Engine/Map/Format/MfOldLightFormat.h"
#include "Engine/Map/Light/LightContext.h"
#include "Engine/Map/MapData.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <span>
#include <string>
#include <vector>

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;

namespace {

// Three point lights: day and night groups, the first on curve 3.
const char* const kMfLightPoints = R"(lightpoint 0x10 100 200 -50 1 255 0 0 2 10 100 0 0 255 4 20 300
lightcurve 3 0.5 2 0.25 4 0.5 3
lightpoint 0x11 -100 0 -50 0 0 255 0 -1 5 50 0 255 0 1 5 50
lightpoint 0x12 0 -300 -50 0 255 255 255 1 5 50 255 255 255 1 5 50
)";

// A volume light whose corners are (0, 0, 0) and (10, 20, 40), with three
// square images (the older layouts store one side).
const char* const kMfLightVolume = R"(lightvolume 0x30 5 10 20 5 10 20 0.8 0.2
lightvolumeimage 0 embedded 8 8
lightvolumeimage 1 file art/volume1.dds 16 16
lightvolumeimage 2 file art/volume2.dds 32 32
)";

const char* const kMfLightPortal =
    "lightportal 0x20 0.5 1 0.8 0.1 0.25 0.5 0.4 0.2 200 -64 0 200 64 0 200 64 -256 200 -64 -256\n";

template <class T>
std::span<T> MfTestItems(const TPackArray<T>& array) {
    T* data = array.Data();
    return data ? std::span<T>(data, array.Count()) : std::span<T>();
}

Vec3 MfTestRead3(const void* field) {
    Vec3 value;
    std::memcpy(&value, field, sizeof(value));
    return value;
}

void MfTestExpect3(const void* field, const Vec3& expected, const char* what) {
    const Vec3 value = MfTestRead3(field);
    EXPECT_FLOAT_EQ(value.x, expected.x) << what;
    EXPECT_FLOAT_EQ(value.y, expected.y) << what;
    EXPECT_FLOAT_EQ(value.z, expected.z) << what;
}

// A client map of the description's lines after its type.
MapPackTestFile MfTestWrite(const std::string& lines) {
    return MapPackTestOpen(MapPackTestParse("type mapc\n" + lines));
}

// A client map holding "lght" at version from hand-built records.
MapPackTestFile MfTestWriteRoot(uint32_t version, const void* root) {
    MapPackTestFile file(PackFileCreateEmpty(PackFourcc('m', 'a', 'p', 'c')));
    EXPECT_TRUE(file->WriteChunk(MAP_LIGHT_FOURCC, version, g_mapLightVersions[version].rootType, root));
    return file;
}

// The file's "lght" brought to version target by the chunk table's steps and
// locked there; null when a step refused it.
template <class TRoot>
const TRoot* MfTestConvert(IPackFile* file, uint32_t target) {
    const PackFilter row = {MAP_LIGHT_FOURCC, target + 1, g_mapLightVersions};
    file->Filter(1, &row, nullptr);
    return static_cast<const TRoot*>(
        file->LockChunkChecked(MAP_LIGHT_FOURCC, target, g_mapLightVersions[target].rootType));
}

template <class T>
T* MfTestNew(CRecordHeap* heap, uint32_t count, TPackArray<T>* array) {
    auto* records = static_cast<T*>(heap->Alloc(unsigned(sizeof(T) * (count ? count : 1))));
    array->Set(records, count);
    return records;
}

std::u16string MfTestRefusal(const char* check) {
    std::string text = std::string("PackFile: A conversion step refuses its old data: ") + check;
    return std::u16string(text.begin(), text.end());
}

const std::u16string kMfTestRemoved = u"PackFile: Removing chunk 'lght' version ";

bool MfTestSawRemoval(const CLogCatcher& log) {
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
        if (text.rfind(kMfTestRemoved, 0) == 0)
            return true;
    }
    return false;
}

}  // namespace

// Every version from 1 has a layout; the steps sit where the chunk's history
// changed what names cannot carry, and the map's tables use these versions.
TEST(MfOldLightTest, TheChunkTablesGiveEveryVersionALayout) {
    const std::set<uint32_t> stepped = {2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 15};
    EXPECT_EQ(g_mapLightVersions[0].rootType, nullptr);
    for (uint32_t v = 1; v < MAP_LIGHT_VERSION_COUNT; ++v) {
        EXPECT_NE(g_mapLightVersions[v].rootType, nullptr) << v;
        EXPECT_EQ(g_mapLightVersions[v].filterFunc != nullptr, stepped.count(v) == 1) << v;
        EXPECT_EQ(g_mapLightVersions[v].skip, 0u) << v;
    }
    EXPECT_EQ(g_mapLightVersions[11].filterFunc, g_mapLightVersions[12].filterFunc);
    EXPECT_EQ(g_mapLightVersions[MAP_LIGHT_VERSION].rootType, g_packMapLightsDef);
    for (const uint32_t mapType : {0u, 1u}) {
        const PackFilter* row = MapDataFindChunk(mapType, MAP_LIGHT_FOURCC);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->versionCount, MAP_LIGHT_VERSION_COUNT);
        EXPECT_EQ(row->versions, g_mapLightVersions);
    }
}

// Version 2: each light of a flat list becomes a group of two copies of it.
TEST(MfOldLightTest, Version2GivesEachLightAGroupOfTwoCopies) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 1\n") + kMfLightPoints);
    const auto* root = MfTestConvert<PackMapLightsV2>(file.get(), 2);
    ASSERT_TRUE(root);
    const auto groups = MfTestItems(root->groups);
    ASSERT_EQ(groups.size(), 3u);
    const Vec3 positions[] = {{100, 200, -50}, {-100, 0, -50}, {0, -300, -50}};
    for (size_t i = 0; i < groups.size(); ++i) {
        const auto lights = MfTestItems(groups[i].lights);
        ASSERT_EQ(lights.size(), 2u);
        EXPECT_EQ(std::memcmp(&lights[0], &lights[1], sizeof(PackMapLightV2)), 0);
        MfTestExpect3(lights[0].position, positions[i], "position");
        EXPECT_EQ(+lights[0].flags, 0u);
    }
    // The day group of the first light: red (stored blue, green, red), 2, 10 to 100.
    const PackMapLightV2& first = MfTestItems(groups[0].lights)[0];
    EXPECT_EQ(+first.color[2], 255);
    EXPECT_EQ(+first.color[0], 0);
    EXPECT_FLOAT_EQ(+first.intensity, 2.0f);
    EXPECT_FLOAT_EQ(+first.farDistance, 100.0f);
}

// Version 3: the groups keep their lights and get one flat curve.
TEST(MfOldLightTest, Version3GivesEachGroupAFlatCurve) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 2\n") + kMfLightPoints);
    const auto* root = MfTestConvert<PackMapLightsV3>(file.get(), 3);
    ASSERT_TRUE(root);
    const auto groups = MfTestItems(root->lights);
    ASSERT_EQ(groups.size(), 3u);
    for (const PackMapLightgroupsV3& group : groups) {
        const auto curves = MfTestItems(group.curves);
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_EQ(+curves[0].gust, 0.0f);
        EXPECT_EQ(+curves[0].gustFreq, 0.0f);
        EXPECT_EQ(+curves[0].noise, 0.0f);
        EXPECT_EQ(+curves[0].phase, 1.0f);
        EXPECT_EQ(+curves[0].curveType, 0u);
        EXPECT_EQ(MfTestItems(group.lights).size(), 2u);
    }
    // The night group of the first light survives: blue, 4, 20 to 300, flags 1.
    const PackMapLightV2& night = MfTestItems(groups[0].lights)[1];
    EXPECT_EQ(+night.color[0], 255);
    EXPECT_FLOAT_EQ(+night.intensity, 4.0f);
    EXPECT_FLOAT_EQ(+night.nearDistance, 20.0f);
    EXPECT_EQ(+night.flags, 1u);
}

// Version 4: guids count the groups from 1; an old curve type t becomes the
// bit 2^t, with offset 0 and amplitude 1.
TEST(MfOldLightTest, Version4NumbersGroupsAndMapsCurveTypesToBits) {
    struct Case {
        uint32_t oldType;
        uint32_t bits;
    };
    const Case cases[] = {{0, 1}, {3, 8}, {16, 65536}};
    for (const Case& c : cases) {
        MapPackTestFile file = MfTestWrite("lightversion 3\n" + std::string(kMfLightPoints) + "lightcurve " +
                                           std::to_string(c.oldType) + " 0.5 2 0.25 4 0.5 3\n");
        const auto* root = MfTestConvert<PackMapLightsV4>(file.get(), 4);
        ASSERT_TRUE(root) << c.oldType;
        const auto groups = MfTestItems(root->lights);
        ASSERT_EQ(groups.size(), 3u);
        for (size_t i = 0; i < groups.size(); ++i)
            EXPECT_EQ(+groups[i].guid, i + 1);
        const PackMapCurve& curve = MfTestItems(groups[2].curves)[0];
        EXPECT_EQ(+curve.curveType, c.bits) << c.oldType;
        EXPECT_EQ(+curve.offset, 0.0f);
        EXPECT_EQ(+curve.amplitude, 1.0f);
        EXPECT_FLOAT_EQ(+curve.phase, 4.0f);
        EXPECT_FLOAT_EQ(+curve.gust, 0.5f);
        EXPECT_EQ(+MfTestItems(groups[1].curves)[0].curveType, 1u);
    }
}

// An old curve type past the table refuses the chunk (the program asserted
// and then read past the table).
TEST(MfOldLightTest, Version4RefusesACurveTypePastTheTable) {
    MapPackTestFile file = MfTestWrite("lightversion 3\n" + std::string(kMfLightPoints) + "lightcurve 17 0 0 0 1 0 1\n");
    CLogCatcher log;
    EXPECT_EQ(MfTestConvert<PackMapLightsV4>(file.get(), 4), nullptr);
    EXPECT_EQ(file->GetChunkVersion(MAP_LIGHT_FOURCC), UINT32_MAX);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, MfTestRefusal("oldCurve.curveType < arrsize(CURVE_MAPPING)")));
    EXPECT_TRUE(MfTestSawRemoval(log));
}

// Version 5: the groups become point lights with bit 2 in their flags.
TEST(MfOldLightTest, Version5MakesTheGroupsPointLights) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 4\n") + kMfLightPoints);
    const auto* root = MfTestConvert<PackMapLightsV5>(file.get(), 5);
    ASSERT_TRUE(root);
    const auto points = MfTestItems(root->pointLights);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(root->spotLights.Count(), 0u);
    const uint32_t flags[] = {5, 4, 4};
    for (size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(+points[i].guid, 0x10 + i);
        for (const PackMapLight& light : MfTestItems(points[i].lights))
            EXPECT_EQ(+light.flags, flags[i]) << i;
    }
    EXPECT_EQ(+MfTestItems(points[0].curves)[0].curveType, 8u);
    EXPECT_FLOAT_EQ(+MfTestItems(points[0].curves)[0].amplitude, 3.0f);
}

// Version 8: the flood point lies at the box's centre in x and y, halfway
// between centre and top in z.
TEST(MfOldLightTest, Version8PlacesTheFloodPoint) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 7\n") + kMfLightVolume + "lightvolumeflood 1 1 1 Cellar\n");
    const auto* root = MfTestConvert<PackMapLightsV8>(file.get(), 8);
    ASSERT_TRUE(root);
    const auto volumes = MfTestItems(root->volumeLights);
    ASSERT_EQ(volumes.size(), 1u);
    MfTestExpect3(volumes[0].floodPoint, {5, 10, 30}, "flood point");
    MfTestExpect3(volumes[0].minExt, {0, 0, 0}, "min");
    MfTestExpect3(volumes[0].maxExt, {10, 20, 40}, "max");
    EXPECT_EQ(MapPackTestText(volumes[0].name), u"Cellar");
}

// Version 9: the corners become a centre and half sizes.
TEST(MfOldLightTest, Version9GivesVolumesACentreAndHalfSizes) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 8\n") + kMfLightVolume + "lightvolumeflood 2 3 4 Cellar\n");
    const auto* root = MfTestConvert<PackMapLightsV9>(file.get(), 9);
    ASSERT_TRUE(root);
    const auto volumes = MfTestItems(root->volumeLights);
    ASSERT_EQ(volumes.size(), 1u);
    MfTestExpect3(volumes[0].position, {5, 10, 20}, "position");
    MfTestExpect3(volumes[0].extents, {5, 10, 20}, "extents");
    MfTestExpect3(volumes[0].rotation, {0, 0, 0}, "rotation");
    MfTestExpect3(volumes[0].floodPoint, {2, 3, 4}, "flood point");
    EXPECT_EQ(+volumes[0].guid, 0x30u);
    EXPECT_FLOAT_EQ(+volumes[0].intensities[0], 0.8f);
    EXPECT_EQ(MfTestItems(volumes[0].images).size(), 3u);
}

// Version 10: three square images become four, the fourth empty.
TEST(MfOldLightTest, Version10GivesVolumesAFourthImage) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 9\n") + kMfLightVolume);
    const auto* root = MfTestConvert<PackMapLightsV10>(file.get(), 10);
    ASSERT_TRUE(root);
    const auto images = MfTestItems(MfTestItems(root->volumeLights)[0].images);
    ASSERT_EQ(images.size(), 4u);
    const uint32_t sides[] = {8, 16, 32, 0};
    const char16_t* names[] = {u"(null)", u"art/volume1.dds", u"art/volume2.dds", u"(null)"};
    for (size_t k = 0; k < images.size(); ++k) {
        EXPECT_EQ(+images[k].dims[0], sides[k]) << k;
        EXPECT_EQ(+images[k].dims[1], sides[k]) << k;
        EXPECT_EQ(MapPackTestText(images[k].filename), names[k]) << k;
    }
    EXPECT_EQ(+images[0].format, MAP_VOLUME_FORMAT_L8);
    EXPECT_GT(images[0].image.Count(), 0u);
    EXPECT_EQ(images[3].image.Count(), 0u);
    EXPECT_EQ(+images[3].format, 0u);
}

// A volume light without exactly three images refuses the chunk (the
// program asserted and then copied three images from the shorter array).
TEST(MfOldLightTest, Version10RefusesAVolumeWithoutThreeImages) {
    const char* const cases[] = {
        "lightvolume 0x30 0 0 0 5 5 5 1 1\n",
        "lightvolume 0x30 0 0 0 5 5 5 1 1\nlightvolumeimage 0 file a.dds 4 4\n",
        "lightvolume 0x30 0 0 0 5 5 5 1 1\nlightvolumeimage 3 file a.dds 4 4\n",
    };
    for (const char* lines : cases) {
        MapPackTestFile file = MfTestWrite(std::string("lightversion 9\n") + lines);
        CLogCatcher log;
        EXPECT_EQ(MfTestConvert<PackMapLightsV10>(file.get(), 10), nullptr) << lines;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, MfTestRefusal("newVolume.imageCount == 3"))) << lines;
    }
}

namespace {

// Version 10 records: two point groups (the second without lights), one
// spot group and two volume lights, the second with inverted half sizes.
const PackMapLightsV10* MfTestNumberingRoot(CRecordHeap* heap) {
    auto* root = static_cast<PackMapLightsV10*>(heap->Alloc(sizeof(PackMapLightsV10)));
    auto* points = MfTestNew(heap, 2, &root->pointLights);
    points[0].guid = 1;
    auto* lights = MfTestNew(heap, 2, &points[0].lights);
    for (uint32_t k = 0; k < 2; ++k) {
        const Vec3 position = {100, 200, 0};
        std::memcpy(lights[k].position, &position, sizeof(position));
        lights[k].farDistance = 50;
    }
    points[1].guid = 2;
    auto* spots = MfTestNew(heap, 1, &root->spotLights);
    spots[0].guid = 3;
    auto* spotLights = MfTestNew(heap, 2, &spots[0].lights);
    const Vec3 spotPosition = {-300, 0, 0};
    std::memcpy(spotLights[0].position, &spotPosition, sizeof(spotPosition));
    spotLights[0].farDistance = 20;
    auto* volumes = MfTestNew(heap, 2, &root->volumeLights);
    const Vec3 extents[] = {{10, 20, 30}, {-5, 5, 5}};
    for (uint32_t k = 0; k < 2; ++k) {
        volumes[k].guid = 4 + k;
        const Vec3 position = {1000.0f * float(k), 0, 0};
        std::memcpy(volumes[k].position, &position, sizeof(position));
        std::memcpy(volumes[k].extents, &extents[k], sizeof(extents[k]));
    }
    return root;
}

struct MfTestBroadphase {
    explicit MfTestBroadphase(const TPackArray<uint8_t>& blob)
        : broadphase(BroadphaseCreateStaticFromData(blob.Count(), blob.Data())) {}
    ~MfTestBroadphase() { broadphase->Destroy(); }
    IBroadphase* broadphase;
};

void MfTestExpectBox(IBroadphase* broadphase, uint32_t id, const BroadphaseRect& expected) {
    const BroadphaseRect* box = broadphase->GetBox(id);
    ASSERT_NE(box, nullptr) << id;
    EXPECT_EQ(box->minX, expected.minX) << id;
    EXPECT_EQ(box->minY, expected.minY) << id;
    EXPECT_EQ(box->maxX, expected.maxX) << id;
    EXPECT_EQ(box->maxY, expected.maxY) << id;
}

}  // namespace

// Versions 11 and 12: point groups, spot groups and volume lights are
// numbered from 1 in that order, their boxes in the stored broadphase; a
// group without lights and an inverted volume keep their number with a
// zero box.
TEST(MfOldLightTest, Versions11And12NumberEveryLightIntoTheBroadphase) {
    CRecordHeap heap;
    MapPackTestFile file = MfTestWriteRoot(10, MfTestNumberingRoot(&heap));
    const auto* root = MfTestConvert<PackMapLightsV11>(file.get(), 12);
    ASSERT_TRUE(root);
    EXPECT_EQ(+MfTestItems(root->pointLights)[0].broadId, 1u);
    EXPECT_EQ(+MfTestItems(root->pointLights)[1].broadId, 2u);
    EXPECT_EQ(+MfTestItems(root->spotLights)[0].broadId, 3u);
    EXPECT_EQ(+MfTestItems(root->volumeLights)[0].broadId, 4u);
    EXPECT_EQ(+MfTestItems(root->volumeLights)[1].broadId, 5u);
    EXPECT_EQ(+root->maxBroadId, 6u);
    MfTestBroadphase stored(root->broadPhase);
    MfTestExpectBox(stored.broadphase, 1, {50, 150, 150, 250});
    MfTestExpectBox(stored.broadphase, 2, {0, 0, 0, 0});
    MfTestExpectBox(stored.broadphase, 3, {-320, -20, -280, 20});
    MfTestExpectBox(stored.broadphase, 4, {-10, -20, 10, 20});
    MfTestExpectBox(stored.broadphase, 5, {0, 0, 0, 0});
    EXPECT_FALSE(stored.broadphase->IsBoxValid(6));
}

// A box reaching infinity would make the whole stored broadphase unreadable
// (its blob holds finite values only): that light gets the zero box.
TEST(MfOldLightTest, Version11GivesAnEndlessBoxTheZeroBox) {
    CRecordHeap heap;
    auto* root = static_cast<PackMapLightsV10*>(heap.Alloc(sizeof(PackMapLightsV10)));
    auto* volumes = MfTestNew(&heap, 2, &root->volumeLights);
    const Vec3 extents[] = {{std::numeric_limits<float>::infinity(), 1, 1}, {1, 2, 3}};
    for (uint32_t k = 0; k < 2; ++k)
        std::memcpy(volumes[k].extents, &extents[k], sizeof(extents[k]));
    MapPackTestFile file = MfTestWriteRoot(10, root);
    const auto* converted = MfTestConvert<PackMapLightsV11>(file.get(), 11);
    ASSERT_TRUE(converted);
    MfTestBroadphase stored(converted->broadPhase);
    MfTestExpectBox(stored.broadphase, 1, {0, 0, 0, 0});
    MfTestExpectBox(stored.broadphase, 2, {-1, -2, 1, 2});
}

// More lights than 16-bit ids can number (maxBroadId is 16-bit too) refuse
// the chunk; one fewer fits.
TEST(MfOldLightTest, Version11RefusesMoreLightsThanItsIdsNumber) {
    struct Case {
        uint32_t groups;
        bool fits;
    };
    for (const Case c : {Case{0xFFFE, true}, Case{0xFFFF, false}}) {
        CRecordHeap heap;
        auto* root = static_cast<PackMapLightsV10*>(heap.Alloc(sizeof(PackMapLightsV10)));
        MfTestNew(&heap, c.groups, &root->pointLights);
        MapPackTestFile file = MfTestWriteRoot(10, root);
        CLogCatcher log;
        const auto* converted = MfTestConvert<PackMapLightsV11>(file.get(), 11);
        EXPECT_EQ(converted != nullptr, c.fits) << c.groups;
        if (converted) {
            EXPECT_EQ(+converted->maxBroadId, 0xFFFFu);
        }
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, MfTestRefusal("lightCount < 0xFFFF (16-bit broadphase ids)")), !c.fits);
    }
}

// Version 13: the flood point becomes a list of one; one outside its volume
// moves to the centre with a message, one on its boundary stays.
TEST(MfOldLightTest, Version13KeepsFloodPointsInsideTheirVolume) {
    struct Case {
        Vec3 flood;
        Vec3 expected;
        bool message;
    };
    const Case cases[] = {
        {{2, 3, 4}, {2, 3, 4}, false},
        {{10, 20, 40}, {10, 20, 40}, false},
        {{0, 0, 0}, {0, 0, 0}, false},
        {{10.5f, 20, 40}, {5, 10, 20}, true},
        {{5, 10, -0.25f}, {5, 10, 20}, true},
    };
    for (const Case& c : cases) {
        const std::string flood = std::to_string(c.flood.x) + " " + std::to_string(c.flood.y) + " " +
                                  std::to_string(c.flood.z);
        MapPackTestFile file =
            MfTestWrite(std::string("lightversion 12\n") + kMfLightVolume + "lightvolumeflood " + flood + " Cellar\n");
        CLogCatcher log;
        const auto* root = MfTestConvert<PackMapLightsV13>(file.get(), 13);
        ASSERT_TRUE(root) << flood;
        const auto points = MfTestItems(MfTestItems(root->volumeLights)[0].floodPoints);
        ASSERT_EQ(points.size(), 1u);
        MfTestExpect3(points[0], c.expected, flood.c_str());
        EXPECT_EQ(log.Saw(LOG_SEVERITY_PERF, u"Light volume 'Cellar' owns a flood point outside of its volume"),
                  c.message)
            << flood;
    }
}

// Version 15: a portal's fade values become one record per light group.
TEST(MfOldLightTest, Version15GivesPortalsTwoFadeRecords) {
    MapPackTestFile file = MfTestWrite(std::string("lightversion 14\n") + kMfLightPortal);
    const auto* root = MfTestConvert<PackMapLightsV15>(file.get(), 15);
    ASSERT_TRUE(root);
    const auto portals = MfTestItems(root->portalLights);
    ASSERT_EQ(portals.size(), 1u);
    const auto data = MfTestItems(portals[0].portalData);
    ASSERT_EQ(data.size(), 2u);
    for (const PackMapPortalData& group : data) {
        EXPECT_FLOAT_EQ(+group.fadeCamera, 0.5f);
        EXPECT_FLOAT_EQ(+group.fadeLight, 1.0f);
        EXPECT_FLOAT_EQ(+group.lighten, 0.8f);
        EXPECT_FLOAT_EQ(+group.darken, 0.1f);
    }
    EXPECT_EQ(portals[0].points.Count(), 4u);
    EXPECT_EQ(+portals[0].broadId, 1u);
}

namespace {

struct MfTestLoaded {
    MapPackTestFile file;
    MapPackTestModule module;
    MapLightNs::CLightContext* context = nullptr;
};

// A client map of the lines after the type, through the map's chunk tables
// and read by the lights module.
MfTestLoaded MfTestLoad(const std::string& lines) {
    MfTestLoaded loaded;
    loaded.file = MfTestWrite(lines);
    MapApplyChunkFilters(loaded.file.get(), 1, u"maps/old-lights");
    loaded.module.reset(LightCreate(nullptr, nullptr, loaded.file.get()));
    loaded.context = static_cast<MapLightNs::CLightContext*>(static_cast<::IMapLight*>(loaded.module.get()));
    return loaded;
}

}  // namespace

// Whole chains from every older version to the newest, read by the lights
// module: what each version could hold arrives, numbered into the
// broadphase.
TEST(MfOldLightTest, EveryOlderVersionReachesTheLightsModule) {
    const std::string lines = std::string(kMfLightPoints) + kMfLightPortal + kMfLightVolume;
    for (uint32_t version = 1; version <= MAP_LIGHT_VERSION; ++version) {
        SCOPED_TRACE(version);
        CLogCatcher log;
        MfTestLoaded loaded = MfTestLoad("lightversion " + std::to_string(version) + "\n" + lines);
        ASSERT_TRUE(loaded.context);
        std::vector<uint64_t> guids;
        std::vector<uint32_t> ids;
        for (MapLightNs::IMapLight* light = loaded.context->GetNextLight(nullptr); light;
             light = loaded.context->GetNextLight(light)) {
            guids.push_back(light->GetGuid());
            ids.push_back(light->GetBroadphaseId());
        }
        std::vector<uint64_t> expected = version < 4 ? std::vector<uint64_t>{1, 2, 3}
                                                     : std::vector<uint64_t>{0x10, 0x11, 0x12};
        if (version >= 14)
            expected.push_back(0x20);
        if (version >= 6)
            expected.push_back(0x30);
        EXPECT_EQ(guids, expected);
        std::vector<uint32_t> expectedIds(expected.size());
        for (size_t i = 0; i < expectedIds.size(); ++i)
            expectedIds[i] = uint32_t(i + 1);
        EXPECT_EQ(ids, expectedIds);
        EXPECT_EQ(loaded.context->GetBroadphase().GetItemCount(), expected.size() + 1);
        EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());

        // The first light: its night group from version 2, its curve from 3.
        MapLightNs::IMapLight* first = loaded.context->GetNextLight(nullptr);
        MapLightNs::CLightGroup night;
        first->GetGroup(&night, 1);
        EXPECT_FLOAT_EQ(+night.farDistance, version < 2 ? 100.0f : 300.0f);
        MapLightNs::CLightCurve curve;
        first->GetCurve(&curve);
        EXPECT_EQ(curve.curve, version < 3 ? 0u : 3u);
        EXPECT_FLOAT_EQ(+curve.phase, version < 3 ? 1.0f : 4.0f);
        if (version >= 6) {
            MapLightNs::CVolumeBox box;
            loaded.context->FindLight(0x30)->GetVolumeBox(&box);
            EXPECT_FLOAT_EQ(box.max.z, 40.0f);
            EXPECT_FLOAT_EQ(+box.intensities[1], 0.2f);
        }
    }
}

// A refused chunk leaves the module without lights, as a map without the
// chunk.
TEST(MfOldLightTest, ARefusedChunkLeavesTheModuleWithoutLights) {
    CLogCatcher log;
    MfTestLoaded loaded = MfTestLoad("lightversion 9\nlightvolume 0x30 0 0 0 5 5 5 1 1\n");
    ASSERT_TRUE(loaded.context);
    EXPECT_EQ(loaded.context->GetNextLight(nullptr), nullptr);
    EXPECT_EQ(loaded.file->GetChunkVersion(MAP_LIGHT_FOURCC), UINT32_MAX);
    EXPECT_TRUE(MfTestSawRemoval(log));
    loaded.context->Advance({0, 0, 0}, 0.1f, 1.0f);
}

// The writer's statements for older versions.
TEST(MfOldLightTest, TheMapPackWriterReadsTheOlderStatements) {
    const MapPackTestFaultCase faults[] = {
        {"lightversion 0\n", "lightversion needs a version of 1 to 16"},
        {"lightversion 17\n", "lightversion needs a version of 1 to 16"},
        {"lightversion 3 4\n", "lightversion needs a version of 1 to 16"},
        {"lightvolumeflood 1 2 3\n", "lightvolumeflood follows no lightvolume"},
        {"lightvolume 0x30 0 0 0 5 5 5 1 1\nlightvolumeflood 1 2\n", "lightvolumeflood needs a point"},
    };
    MapPackTestExpectFaults("type mapc\n", faults);
    for (const uint32_t version : {1u, 11u, 16u}) {
        MapPackTestFile file = MfTestWrite("lightversion " + std::to_string(version) + "\n" + kMfLightPoints);
        EXPECT_EQ(file->GetChunkVersion(MAP_LIGHT_FOURCC), version);
    }
}
