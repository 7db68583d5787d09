// The areas module: point queries through the box index, the data given
// back, and the areas of a file that are refused.

#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Area/AreaFormat.h"

#include "Apps/MapPack/MapPackTestUtil.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A flat square polygon of side 2 * half around (x, y) at height z.
AreaData AreaTestSquare(float x, float y, float z, float half, uint32_t flags = 0, float height = 0) {
    AreaData data;
    data.type = AREA_TYPE_POLYGON;
    data.points = {{x - half, y - half, z}, {x + half, y - half, z}, {x + half, y + half, z}, {x - half, y + half, z}};
    data.height = height;
    data.flags = flags;
    return data;
}

AreaData AreaTestVolume() {
    AreaData data;
    data.type = AREA_TYPE_VOLUME;
    data.floor = -2;
    data.position = {100, 200, -50};
    data.extents = {10, 20, 30};
    data.pointInterior = {100, 200, -60};
    data.pointExterior = {100, 230, -60};
    data.portals = {{{100, 220, -50}, {0, 0, 1.5f}, {5, 1, 8}}};
    data.flags = 4;
    return data;
}

// The index keeps boxes in steps of 120000 / 65535 units, so the reach of
// ten units is rounded to its steps: the polygon lies just below a step
// boundary, where 11 units below it is out of reach and 9 units in.
TEST(AreaContext, PolygonsHoldPointsWithinTenUnitsOfTheirBox) {
    constexpr float z = 182.9f;
    NMap::CAreaContext areas;
    ASSERT_EQ(areas.AddArea(AreaTestSquare(0, 0, z, 50), 7), 7u);
    const struct {
        Vec3 point;
        uint64_t found;
    } cases[] = {
        {{0, 0, z}, 7},
        {{0, 0, z + 9}, 7},
        {{0, 0, z - 9}, 7},
        {{0, 0, z + 11}, AREA_ID_INVALID},
        {{0, 0, z - 40}, AREA_ID_INVALID},
        {{60, 0, z}, AREA_ID_INVALID},
        {{49, -49, z}, 7},
    };
    for (const auto& c : cases)
        EXPECT_EQ(areas.FindAreaAt(c.point, 0, 0), c.found) << c.point.x << " " << c.point.y << " " << c.point.z;
    // A height reaches upwards (towards negative z) from the lowest point.
    ASSERT_EQ(areas.AddArea(AreaTestSquare(500, 0, 0, 50, 0, 100), 8), 8u);
    EXPECT_EQ(areas.FindAreaAt(Vec3{500, 0, -105}, 0, 0), 8u);
    EXPECT_EQ(areas.FindAreaAt(Vec3{500, 0, -130}, 0, 0), AREA_ID_INVALID);
}

TEST(AreaContext, FlagsFilterAndTheFirstOfOverlappingAreasWins) {
    NMap::CAreaContext areas;
    areas.AddArea(AreaTestSquare(0, 0, 0, 100, 0x2), 1);
    areas.AddArea(AreaTestSquare(0, 0, 0, 50, 0), 2);
    EXPECT_EQ(areas.FindAreaAt(Vec3{80, 0, 0}, 0, 0), AREA_ID_INVALID) << "flags 0 allow only areas of flags 0";
    EXPECT_EQ(areas.FindAreaAt(Vec3{80, 0, 0}, 0x3, 0), 1u);
    EXPECT_EQ(areas.FindAreaAt(Vec3{80, 0, 0}, 0x3, 0x2), AREA_ID_INVALID);
    EXPECT_EQ(areas.FindAreaAt(Vec3{0, 0, 0}, 0, 0), 2u);
    // Both hold the centre: the first in the index's answer.
    const uint64_t both = areas.FindAreaAt(Vec3{0, 0, 0}, 0x3, 0);
    EXPECT_TRUE(both == 1u || both == 2u);
    areas.RemoveArea(both);
    EXPECT_EQ(areas.FindAreaAt(Vec3{0, 0, 0}, 0x3, 0), both == 1u ? 2u : 1u);
}

TEST(AreaContext, VolumesAreNeverFoundByAPointButGiveTheirDataBack) {
    NMap::CAreaContext areas;
    const AreaData volume = AreaTestVolume();
    ASSERT_EQ(areas.AddArea(volume, 0x1234567890ull), 0x1234567890ull);
    EXPECT_EQ(areas.FindAreaAt(volume.position, ~0u, 0), AREA_ID_INVALID);
    AreaData back;
    areas.GetAreaData(0x1234567890ull, &back);
    EXPECT_EQ(back.type, AREA_TYPE_VOLUME);
    EXPECT_EQ(back.floor, -2);
    EXPECT_EQ(back.flags, 4u);
    EXPECT_EQ(back.position, volume.position);
    EXPECT_EQ(back.extents, volume.extents);
    EXPECT_EQ(back.pointInterior, volume.pointInterior);
    EXPECT_EQ(back.pointExterior, volume.pointExterior);
    EXPECT_EQ(back.portals, volume.portals);
    EXPECT_TRUE(back.points.empty());

    areas.AddArea(AreaTestSquare(0, 0, 0, 5), 9);
    std::vector<uint64_t> tokens;
    areas.GetAllTokens(&tokens);
    EXPECT_EQ(tokens, (std::vector<uint64_t>{0x1234567890ull, 9}));
    std::vector<AreaData> all;
    areas.GetAllAreaData(&all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].points, AreaTestSquare(0, 0, 0, 5).points);
}

TEST(AreaContext, UnknownTokensAssert) {
    NMap::CAreaContext areas;
    CAssertCatcher asserts;
    areas.RemoveArea(5);
    AreaData data;
    areas.GetAreaData(5, &data);
    EXPECT_EQ(areas.FindAreaAt(Vec3{NAN, 0, 0}, 0, 0), AREA_ID_INVALID);
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"area != NULL", "area != NULL",
                                        "position.x * 0 == 0 && position.y * 0 == 0 && position.z * 0 == 0"}));
}

// Areas of a file that cannot stand are left out one by one with an Error
// line: an unknown type, a token given twice, a polygon without points or
// with a coordinate that is not a number. A tool array of another length
// than the areas' is ignored.
TEST(AreaContext, LoadLeavesOutUnfitAreas) {
    SMapPackDesc desc = MapPackTestClientMap();
    AreaData unknown = AreaTestSquare(0, 0, 0, 5);
    unknown.type = 7;
    AreaData pointless = AreaTestSquare(0, 0, 0, 5);
    pointless.points.clear();
    AreaData lost = AreaTestSquare(0, 0, 0, 5);
    lost.points[2].x = NAN;
    desc.areas = {{1, AreaTestSquare(0, 0, 0, 5)}, {2, unknown}, {1, AreaTestSquare(100, 0, 0, 5)},
                  {3, pointless},                  {4, lost},    {5, AreaTestVolume()}};
    desc.areaTools = {{1.0f, "only one"}};
    MapPackTestFile file = MapPackTestOpen(desc);
    CLogCatcher log;
    MapPackTestModule module(AreaCreate(nullptr, nullptr, file.get()));
    auto* areas = static_cast<IAreaContext*>(module.get());
    std::vector<uint64_t> tokens;
    areas->GetAllTokens(&tokens);
    EXPECT_EQ(tokens, (std::vector<uint64_t>{1, 5}));
    EXPECT_EQ(areas->FindAreaAt(Vec3{0, 0, 0}, 0, 0), 1u);
    EXPECT_EQ(areas->FindAreaAt(Vec3{100, 0, 0}, 0, 0), AREA_ID_INVALID);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{
                  u"Area: 1 editor entries for 6 areas are ignored",
                  u"Area: Area 2 has the unknown type 7 and is left out",
                  u"Area: Area 1 is given twice; the second is left out",
                  u"Area: Area 3 has no points or a coordinate that is not finite and is left out",
                  u"Area: Area 4 has no points or a coordinate that is not finite and is left out",
              }));
}

TEST(AreaContext, AMapWithoutTheChunkHasNoAreas) {
    MapPackTestFile file = MapPackTestOpen(MapPackTestClientMap());
    MapPackTestModule module(AreaCreate(nullptr, nullptr, file.get()));
    std::vector<uint64_t> tokens;
    static_cast<IAreaContext*>(module.get())->GetAllTokens(&tokens);
    EXPECT_TRUE(tokens.empty());
}

}  // namespace

namespace {

uint32_t AreaTestU32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

// The stored image of one area keeps the 82-byte record of the file format:
// the root's two arrays, then the record with its fields at their offsets
// (little-endian, pointers relative to their field).
TEST(AreaFormat, TheStoredRecordKeepsItsOffsets) {
    SMapPackDesc desc = MapPackTestClientMap();
    AreaData polygon = AreaTestSquare(0, 0, 0, 5, 0xA0B0C0D0u, 5.5f);
    polygon.floor = -2;
    desc.areas = {{0x1122334455667788ull, polygon}};
    MapPackTestFile file = MapPackTestOpen(desc);
    uint32_t bytes = 0;
    const auto* image = static_cast<const uint8_t*>(file->LockChunk(MAP_AREA_FOURCC, MAP_AREA_VERSION, &bytes));
    ASSERT_TRUE(image);
    ASSERT_GE(bytes, 16u + 82u);
    EXPECT_EQ(AreaTestU32(image), 1u) << "one area";
    const uint8_t* record = image + 4 + int32_t(AreaTestU32(image + 4));
    ASSERT_GE(record, image + 16);
    ASSERT_LE(record + 82, image + bytes);
    EXPECT_EQ(AreaTestU32(record), 0x55667788u);
    EXPECT_EQ(AreaTestU32(record + 4), 0x11223344u);
    EXPECT_EQ(record[8], 0) << "type";
    EXPECT_EQ(int8_t(record[9]), -2) << "floor";
    EXPECT_EQ(AreaTestU32(record + 10), 0xA0B0C0D0u) << "flags";
    EXPECT_EQ(AreaTestU32(record + 14), 4u) << "the polygon's point count";
    const uint8_t* points = record + 18 + int32_t(AreaTestU32(record + 18));
    float x = 0, height = 0;
    MemCopy(&x, points, 4);
    MemCopy(&height, record + 22, 4);
    EXPECT_EQ(x, -5.0f);
    EXPECT_EQ(height, 5.5f);
    EXPECT_EQ(AreaTestU32(record + 26), 0u) << "the volume's portal count";
    file->UnlockChunk(MAP_AREA_FOURCC);
}

}  // namespace
