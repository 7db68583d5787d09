/*
 * Checks how a stored zone record becomes a CIZone, and the helpers that read one afterwards:
 * vertex index, vertex position, chunk rectangle and row decoding. Tests describe a zone as a
 * ZnTestZone and load it through ZnZoneTestLoad, which places it in one fixed map rectangle and
 * gives null for a refused record. Chunk rectangles, world rectangles and partition cells are
 * compared with results computed separately by Boost.Geometry. Refusals are told apart by their
 * Error lines, and calls out of range by counted assertions.
 */
#include "Engine/Map/Zones/ZnZone.h"

#include "Engine/Map/Zones/ZnTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <boost/geometry.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace bg = boost::geometry;
using ZnZoneTestPoint = bg::model::d2::point_xy<double>;
using ZnZoneTestBox = bg::model::box<ZnZoneTestPoint>;
using MapZone::ZnVertRect;

// 12288 units a side, which is 256 vertices of 48 units or 8 chunks of 1536. The lower corner
// differs in x and y, so swapped axes show up in the results.
constexpr MathRect ZN_ZONE_TEST_BOUNDS = {-3072.0f, -6144.0f, 9216.0f, 6144.0f};

// The zone loaded from the description; null when ZoneLoad refused it.
std::unique_ptr<MapZone::CIZone> ZnZoneTestLoad(const ZnTestZone& description) {
    // The writer ends with this function while the tests read the zone later, so a loaded zone
    // cannot lean on the writer's memory.
    CZnTestWriter writer;
    auto zone = std::make_unique<MapZone::CIZone>(nullptr);
    if (!MapZone::ZoneLoad(zone.get(), writer.WriteZone(description), ZN_ZONE_TEST_BOUNDS))
        return nullptr;
    return zone;
}

TEST(ZnZone, LoadCopiesTheRecord) {
    ZnTestZone description = ZnTestZoneFilled({3, 5, 70, 40}, 0x10);
    description.defToken = 0;
    description.seed = 0x9C;
    description.broadId = 17;
    description.zoneFlags = 0xFFFF;  // not read
    const auto zone = ZnZoneTestLoad(description);
    ASSERT_TRUE(zone);
    // The stored token 0 is kept as 1, since 0 belongs to the default definition.
    EXPECT_EQ(zone->defToken, 1u);
    EXPECT_EQ(zone->seed, 0x9C);
    EXPECT_EQ(zone->broadId, 17);
    // The stored word has its low 16 bits set, but the description adds no collide data, so no
    // flag may come through.
    EXPECT_EQ(zone->flags, 0u);
    EXPECT_EQ(zone->m_origin, ZN_ZONE_TEST_BOUNDS);
    EXPECT_EQ(zone->m_vertRect, (ZnVertRect{3, 5, 70, 40}));
    // A vertex is 48 units wide: x0 = 3 lies 3 * 48 = 144 from the map's corner, and the exclusive
    // x1 = 70 lies 70 * 48 = 3360 from it.
    EXPECT_EQ(zone->m_worldRect, (MathRect{-3072.0f + 144.0f, -6144.0f + 240.0f, -3072.0f + 3360.0f, -6144.0f + 1920.0f}));
    // Chunks are 32 vertices wide and the upper bounds exclusive: x from 3 to 70 touches chunks 0
    // to 2, y from 5 to 40 chunks 0 and 1.
    EXPECT_EQ(zone->m_chunkRect, (MathRectU{0, 0, 3, 2}));
    EXPECT_EQ(zone->codes.Count(), 67u * 35u);
    EXPECT_EQ(zone->encoding.Count(), 0u);
}

TEST(ZnZone, CollideDataSetsOnlyItsFlag) {
    ZnTestZone description = ZnTestZoneFilled({0, 0, 40, 8}, 0x10);
    description.collide.assign(3, {0.1f, 0.2f, 30.0f});
    // The 40 x 8 rectangle touches two chunks, so it needs two starts: entries 0 and 1 belong to
    // the first chunk, entry 2 to the second.
    description.collideStart = {0, 2};
    const auto zone = ZnZoneTestLoad(description);
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->flags, uint32_t(MapZone::ZONE_FLAG_COLLIDE_DATA));
    ASSERT_EQ(zone->collide.Count(), 3u);
    EXPECT_EQ(zone->collide[2].zPos, 30.0f);
    EXPECT_EQ(zone->collideStart[1], 2);
}

struct ZnZoneTestFault {
    const char* name;
    ZnTestZone zone;
    const char16_t* line;
};

// Takes the zone by value, so the shared base stays sound and each case differs from it by its own
// change.
ZnTestZone ZnZoneTestWith(ZnTestZone zone, void (*change)(ZnTestZone*)) {
    change(&zone);
    return zone;
}

TEST(ZnZone, UnusableRecordsAreSkipped) {
    const ZnTestZone base = ZnTestZoneFilled({0, 0, 40, 8}, 0x10);
    const ZnZoneTestFault cases[] = {
        {"maximum below minimum", ZnZoneTestWith(base, [](ZnTestZone* z) { z->vertRect = {10, 0, 4, 8}; }),
         u"Zones: zone 0 skipped: its rectangle's maximum lies below its minimum."},
        {"negative corner", ZnZoneTestWith(base, [](ZnTestZone* z) { z->vertRect = {-2, 0, 4, 8}; }),
         u"Zones: zone 0 skipped: its rectangle starts below the map's corner."},
        {"corner too far", ZnZoneTestWith(base, [](ZnTestZone* z) { z->vertRect = {0x7FFFFF00, 0, 0x7FFFFF10, 8}; }),
         u"Zones: zone 0 skipped: its rectangle lies too far from the map's corner."},
        {"side too long", ZnZoneTestWith(base, [](ZnTestZone* z) { z->vertRect = {0, 0, 70000, 1}; }),
         u"Zones: zone 0 skipped: its rectangle is too large."},
        {"raw codes short", ZnZoneTestWith(base, [](ZnTestZone* z) { z->codes.pop_back(); }),
         u"Zones: zone 0 skipped: fewer codes than vertices."},
        {"run-length rows not one per row",
         ZnZoneTestWith(base,
                        [](ZnTestZone* z) {
                            z->codes = {255, 0x10, 65, 0x10};
                            // The runs cover all 320 vertices (255 + 65), but the eight rows share
                            // a single row start.
                            z->encoding = {{0, 0}};
                        }),
         u"Zones: zone 0 skipped: run-length rows that read past the codes."},
        {"run-length rows past the codes",
         ZnZoneTestWith(base,
                        [](ZnTestZone* z) {
                            z->codes = {255, 0x10, 64, 0x10};
                            // Row 7 starts at vertex 7 * 40 = 280, which is 25 cells into the
                            // second run (280 - 255). That run has 64 cells, so 39 are left for a
                            // row of 40.
                            z->encoding = {{0, 0}, {0, 40}, {0, 80}, {0, 120}, {0, 160}, {0, 200}, {0, 240}, {1, 25}};
                        }),
         u"Zones: zone 0 skipped: run-length rows that read past the codes."},
        {"collide data without starts",
         ZnZoneTestWith(base, [](ZnTestZone* z) { z->collide.assign(2, {0.0f, 0.0f, 1.0f}); }),
         u"Zones: zone 0 skipped: collide data without one start per chunk."},
        {"collide start past the entries",
         ZnZoneTestWith(base,
                        [](ZnTestZone* z) {
                            z->collide.assign(2, {0.0f, 0.0f, 1.0f});
                            z->collideStart = {0, 3};
                        }),
         u"Zones: zone 0 skipped: a collide start past the entries."},
    };
    for (const ZnZoneTestFault& test : cases) {
        SCOPED_TRACE(test.name);
        CLogCatcher log;
        EXPECT_FALSE(ZnZoneTestLoad(test.zone));
        // The whole list is compared, so a second Error line for the same record fails the case
        // too.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{test.line});
    }
    // The run-length rows of the fault above, with the row that reads past
    // fixed, load.
    ZnTestZone fixed = cases[6].zone;
    // With 65 cells in the second run, the last row finds its 40 after the offset of 25. The zone
    // is taken from the cases by index, so a case inserted before it must shift that index.
    fixed.codes = {255, 0x10, 65, 0x10};
    EXPECT_TRUE(ZnZoneTestLoad(fixed));
}

// The chunks a vertex rectangle touches, found by Boost.Geometry: those
// whose box shares area with the box of the rectangle's vertex cells.
MathRectU ZnZoneTestBoostChunks(const ZnVertRect& rect) {
    const ZnZoneTestBox zone({double(rect.x0), double(rect.y0)}, {double(rect.x1), double(rect.y1)});
    // Starts inside out, so the first chunk found sets all four sides. The maxima are stored as cx
    // + 1 and cy + 1 because upper bounds are exclusive.
    MathRectU found = {UINT32_MAX, UINT32_MAX, 0, 0};
    for (uint32_t cy = 0; cy < 8; ++cy) {
        for (uint32_t cx = 0; cx < 8; ++cx) {
            const ZnZoneTestBox chunk({32.0 * cx, 32.0 * cy}, {32.0 * cx + 32.0, 32.0 * cy + 32.0});
            ZnZoneTestBox common;
            // Boxes that merely touch along an edge have a common box of area 0. Without the area
            // test, the rectangle {0, 0, 32, 32} would claim four chunks instead of one.
            if (!bg::intersection(zone, chunk, common) || bg::area(common) <= 0.0)
                continue;
            found = {std::min(found.x0, cx), std::min(found.y0, cy), std::max(found.x1, cx + 1),
                     std::max(found.y1, cy + 1)};
        }
    }
    return found;
}

TEST(ZnZone, RectanglesAgainstBoostGeometry) {
    // Chosen round the chunk borders: one chunk exactly, one vertex past it, a 2 x 2 square over
    // four chunks, a start on a border, and a column one vertex wide through all eight rows.
    const ZnVertRect rects[] = {{0, 0, 32, 32},  {0, 0, 33, 1},   {31, 31, 33, 33}, {32, 64, 96, 65},
                                {5, 7, 200, 90}, {63, 1, 64, 255}, {100, 3, 129, 31}};
    for (const ZnVertRect& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.x0 << ", " << rect.y0 << ", " << rect.x1 << ", " << rect.y1);
        const auto zone = ZnZoneTestLoad(ZnTestZoneFilled(rect, 0));
        ASSERT_TRUE(zone);
        EXPECT_EQ(zone->m_chunkRect, ZnZoneTestBoostChunks(rect));
        const MathRect& world = zone->m_worldRect;
        const ZnZoneTestBox worldBox({world.x0, world.y0}, {world.x1, world.y1});
        EXPECT_DOUBLE_EQ(bg::area(worldBox), 48.0 * 48.0 * double(rect.x1 - rect.x0) * double(rect.y1 - rect.y0));
        // The lower-left vertex lies at the world rectangle's lower corner.
        const Vec2 corner = MapZone::VertexPosition(*zone, rect.x0, rect.y0);
        EXPECT_TRUE(bg::equals(ZnZoneTestPoint(corner.x, corner.y), worldBox.min_corner()));
    }
}

// The grid partition's cells under zones, against the cells whose boxes
// share area with the zone's world box; a zone leaves every cell when it
// goes.
TEST(ZnZone, PartitionCellsAgainstBoostGeometry) {
    const MathRect bounds = ZN_ZONE_TEST_BOUNDS;
    const ZnVertRect rects[] = {{0, 0, 32, 32}, {31, 31, 33, 33}, {5, 7, 200, 90}, {100, 3, 129, 250}, {240, 1, 256, 2}};
    for (const ZnVertRect& rect : rects) {
        SCOPED_TRACE(testing::Message() << rect.x0 << ", " << rect.y0 << ", " << rect.x1 << ", " << rect.y1);
        // Declared before the zone, so that the grid outlives it even when a failed assertion
        // leaves the loop body early.
        CPartition grid;
        grid.Init(MEM_ARENA_DEFAULT, 0);
        auto zone = ZnZoneTestLoad(ZnTestZoneFilled(rect, 0));
        ASSERT_TRUE(zone);
        // The grid finds its link record inside an item by this offset, so it must be set before
        // the first UpdateItem.
        grid.SetItemLinkOffset(zone->PartitionRecordOffset());
        // 16 * 96 = 1536, the side of the cell boxes built below.
        grid.Create({bounds.x0, bounds.y0, bounds.x1, bounds.y1}, 16, 96.0f);
        const MathRect& world = zone->m_worldRect;
        grid.UpdateItem(zone.get(), {world.x0, world.y0, world.x1, world.y1});
        // The zone must know its grid to leave it when destroyed, which the check after the reset
        // relies on.
        zone->m_grid = &grid;
        const ZnZoneTestBox worldBox({world.x0, world.y0}, {world.x1, world.y1});
        for (uint32_t row = 0; row < grid.GetDimY(); ++row) {
            for (uint32_t column = 0; column < grid.GetDimX(); ++column) {
                // Row 0 is the top row.
                const ZnZoneTestBox cell({bounds.x0 + 1536.0 * column, bounds.y1 - 1536.0 * (row + 1)},
                                         {bounds.x0 + 1536.0 * (column + 1), bounds.y1 - 1536.0 * row});
                ZnZoneTestBox common;
                const bool shares = bg::intersection(worldBox, cell, common) && bg::area(common) > 0.0;
                // Rows count downwards: the zone {0, 0, 32, 32} spans y from -6144 to -4608 and so
                // lies in row 7, not row 0. Cells it only touches along an edge must stay empty.
                EXPECT_EQ(!grid.GetCell(column, row)->nodes.IsEmpty(), shares) << column << ", " << row;
            }
        }
        zone.reset();
        for (uint32_t row = 0; row < grid.GetDimY(); ++row) {
            for (uint32_t column = 0; column < grid.GetDimX(); ++column)
                EXPECT_TRUE(grid.GetCell(column, row)->nodes.IsEmpty());
        }
    }
}

TEST(ZnZone, VertexIndexAndChunkRect) {
    const auto zone = ZnZoneTestLoad(ZnTestZoneFilled({10, 20, 50, 30}, 0));
    ASSERT_TRUE(zone);
    EXPECT_EQ(MapZone::VertexIndex(*zone, 10, 20), 0u);
    EXPECT_EQ(MapZone::VertexIndex(*zone, 49, 20), 39u);
    // Rows are 40 vertices wide and indices relative to the zone's corner: (23 - 20) * 40 + (12 -
    // 10) = 122.
    EXPECT_EQ(MapZone::VertexIndex(*zone, 12, 23), 122u);
    EXPECT_EQ(MapZone::ChunkVertexRect(2, 3), (ZnVertRect{64, 96, 96, 128}));
    EXPECT_EQ(MapZone::ChunkVertexRect(-1, 0), (ZnVertRect{-32, 0, 0, 32}));
    // Chunks this far out would overflow when multiplied by 32; both corners are held at the limit
    // of int32_t, which leaves an empty rectangle.
    EXPECT_EQ(MapZone::ChunkVertexRect(INT32_MAX, INT32_MIN), (ZnVertRect{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN}));
    // x1 = 50 and y1 = 30 are the first values outside. Both calls return 0, which is also a valid
    // index, so the assertion count is what tells them apart.
    CAssertCatcher asserts;
    EXPECT_EQ(MapZone::VertexIndex(*zone, 50, 20), 0u);
    EXPECT_EQ(MapZone::VertexIndex(*zone, 10, 30), 0u);
    EXPECT_EQ(asserts.Count(), 2u);
}

TEST(ZnZone, DecodeRowRawAndRunLength) {
    ZnTestZone raw = ZnTestZoneFilled({0, 0, 5, 2}, 0);
    raw.codes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const ZnTestZone coded = ZnTestZoneRunLength(raw);
    // Makes sure the second description really is run-length coded; otherwise the loop would test
    // the raw path twice.
    ASSERT_FALSE(coded.encoding.empty());
    for (const ZnTestZone& description : {raw, coded}) {
        const auto zone = ZnZoneTestLoad(description);
        ASSERT_TRUE(zone);
        uint8_t out[3] = {};
        // Row 1 holds 6 to 10; columns 1 up to but not including 4 give 7, 8 and 9.
        EXPECT_TRUE(MapZone::DecodeRow(*zone, 1, 1, 4, out));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), (std::vector<uint8_t>{7, 8, 9}));
        CAssertCatcher asserts;
        // Row 2 lies past the two rows, and in the next call columns 3 to 6 run past the width of
        // 5. Both must assert and return false.
        EXPECT_FALSE(MapZone::DecodeRow(*zone, 2, 0, 3, out));
        EXPECT_FALSE(MapZone::DecodeRow(*zone, 0, 3, 6, out));
        EXPECT_EQ(asserts.Count(), 2u);
    }
}

}  // namespace
