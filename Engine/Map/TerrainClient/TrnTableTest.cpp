/*
 * Checks the chunk tables against geometry recomputed from their coordinates, and against literal
 * entries that pin the numbering itself. Most tests walk a whole table obtained from TrnTable()
 * and test a rule on each entry, such as symmetry, bounds or area. The leaf curve is the
 * exception: it is checked through a box map that builds a chain from the tables. Where an entry
 * is used as an index, a fatal assertion on its range comes first.
 */
#include "Engine/Map/TerrainClient/TrnChunkBox.h"
#include "Engine/Map/TerrainClient/TrnTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

using NTerrain::TrnTileXY;

// Twice the signed area, positive for triangles wound like the roots: root 0 gives 32 * 32 = 1024.
// The uint8_t coordinates are promoted to int, so differences may be negative.
int TableTestCross(const TrnTileXY* v) {
    return (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
}

// Squared lengths stay in integers, so the comparisons of legs and hypotenuses are exact.
int TableTestLength2(const TrnTileXY& a, const TrnTileXY& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Both ends must lie on the same side of the box. The diagonal from (32, 0) to (0, 32) has both
// ends on the outline but is not a boundary edge.
bool TableTestOnBoundary(const TrnTileXY& a, const TrnTileXY& b) {
    return (a.x == b.x && (a.x == 0 || a.x == 32)) || (a.y == b.y && (a.y == 0 || a.y == 32));
}

}  // namespace

TEST(TrnTable, VertexNumbersCoverTheChunkOnceWithCornersAndCentreFirst) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    std::set<uint32_t> numbers;
    for (uint32_t y = 0; y <= 32; ++y) {
        for (uint32_t x = 0; x <= 32; ++x) {
            const uint32_t n = t.vertNumber[y][x];
            // A fatal check, because n indexes vertCoord below.
            ASSERT_LT(n, 1089u);
            numbers.insert(n);
            EXPECT_EQ(t.vertCoord[n], (TrnTileXY{uint8_t(x), uint8_t(y)}));
        }
    }
    // 1089 distinct numbers, all below 1089, mean that none is skipped or used twice.
    EXPECT_EQ(numbers.size(), 1089u);
    const struct {
        TrnTileXY at;
        uint32_t number;
    } cases[] = {{{0, 32}, 0}, {{0, 0}, 1}, {{32, 0}, 2}, {{32, 32}, 3}, {{16, 16}, 4},
                 // then the midpoints of nodes 2 to 5 (west, north, east, south edges)
                 {{0, 16}, 5}, {{16, 0}, 6}, {{32, 16}, 7}, {{16, 32}, 8}};
    for (const auto& c : cases)
        EXPECT_EQ(t.vertNumber[c.at.y][c.at.x], c.number) << int(c.at.x) << "," << int(c.at.y);
}

// Every node is a right isosceles triangle {apex, hypotenuse, hypotenuse},
// wound like the roots; its children halve it at the hypotenuse's midpoint.
TEST(TrnTable, TriangleNodesHalveTheirParentsAtTheHypotenuse) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    EXPECT_EQ(t.triVerts[0][0], (TrnTileXY{0, 0}));
    EXPECT_EQ(t.triVerts[1][0], (TrnTileXY{32, 32}));
    for (uint32_t n = 0; n < NTerrain::TRN_TRI_NODES; ++n) {
        const TrnTileXY* v = t.triVerts[n];
        ASSERT_GT(TableTestCross(v), 0) << n;
        ASSERT_EQ(TableTestLength2(v[0], v[1]), TableTestLength2(v[0], v[2])) << n;
        // Equal legs and a squared hypotenuse of twice a squared leg together prove the right
        // angle at the apex.
        ASSERT_EQ(TableTestLength2(v[1], v[2]), 2 * TableTestLength2(v[0], v[1])) << n;
        if (n >= 2) {
            const TrnTileXY* p = t.triVerts[NTerrain::TrnTriParent(n)];
            EXPECT_EQ(v[0], (TrnTileXY{uint8_t((p[1].x + p[2].x) / 2), uint8_t((p[1].y + p[2].y) / 2)})) << n;
            // Both areas are signed, so this checks the halving and the winding at once: 512 for
            // node 2 against 1024 for root 0.
            EXPECT_EQ(2 * TableTestCross(v), TableTestCross(p)) << n;
        }
    }
    // The last level is the tiles' halves.
    EXPECT_EQ(TableTestLength2(t.triVerts[4093][0], t.triVerts[4093][1]), 1);
}

TEST(TrnTable, HypotenuseNeighboursAreSymmetricAndShareTheHypotenuse) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    // Depths 0 to 2 written out: nodes 0 and 1, then 2 to 5, then 6 to 13.
    const uint16_t first[14] = {1, 0, 4, 5, 2, 3, 13, 8, 7, 10, 9, 12, 11, 6};
    for (uint32_t n = 0; n < 14; ++n)
        EXPECT_EQ(t.triNeighbour[n], first[n]) << n;
    for (uint32_t n = 0; n < NTerrain::TRN_TRI_NODES; ++n) {
        const uint32_t m = t.triNeighbour[n];
        ASSERT_LT(m, NTerrain::TRN_TRI_NODES) << n;
        EXPECT_EQ(t.triNeighbour[m], n) << n;
        const TrnTileXY* a = t.triVerts[n];
        const TrnTileXY* b = t.triVerts[m];
        // Across the box boundary the neighbour lies in the adjacent box: its
        // hypotenuse is ours moved by the box's size.
        const int dx = (a[1].x == a[2].x && (a[1].x == 0 || a[1].x == 32)) ? (a[1].x ? -32 : 32) : 0;
        const int dy = (a[1].y == a[2].y && (a[1].y == 0 || a[1].y == 32)) ? (a[1].y ? -32 : 32) : 0;
        // Node 2's hypotenuse on x = 0 is moved to x = 32, where node 4 has its own. Sets are
        // compared because the two triangles run along the shared edge in opposite directions.
        const std::set<std::pair<int, int>> ours = {{a[1].x + dx, a[1].y + dy}, {a[2].x + dx, a[2].y + dy}};
        const std::set<std::pair<int, int>> theirs = {{b[1].x, b[1].y}, {b[2].x, b[2].y}};
        EXPECT_EQ(ours, theirs) << n;
    }
}

TEST(TrnTable, BoundaryFlagMarksNodesWithAnEdgeOnTheBox) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    for (uint32_t n = 0; n < NTerrain::TRN_TRI_NODES; ++n) {
        const TrnTileXY* v = t.triVerts[n];
        // One whole side has to lie on the outline; touching it with a corner does not count. Node
        // 15, {(8, 24), (0, 16), (16, 16)}, meets the west side only at a corner and must stay
        // unflagged.
        const bool onBoundary = TableTestOnBoundary(v[0], v[1]) || TableTestOnBoundary(v[1], v[2]) ||
                                TableTestOnBoundary(v[2], v[0]);
        EXPECT_EQ(t.triBoundary[n] != 0, onBoundary) << n;
    }
}

TEST(TrnTable, HalfSquaresAreTheHalvesOfEachBoxBelowALeaf) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    // Box 0 is halved by the two roots, and boxes 1 to 4 by the eight nodes of depth 2, each of
    // which appears once.
    const uint16_t expected[5][2] = {{0, 1}, {7, 8}, {9, 10}, {6, 13}, {12, 11}};
    for (uint32_t box = 0; box < 5; ++box) {
        EXPECT_EQ(t.halfSquare[box][0], expected[box][0]) << box;
        EXPECT_EQ(t.halfSquare[box][1], expected[box][1]) << box;
    }
    for (uint32_t box = 0; box < NTerrain::TRN_BOXES; ++box) {
        const TrnTileXY o = t.boxOrigin[box];
        const int s = t.boxSize[box];
        for (uint32_t side = 0; side < 2; ++side) {
            const TrnTileXY* v = t.triVerts[t.halfSquare[box][side]];
            // The start values lie outside 0..32, so the first corner replaces all of them.
            int x0 = 99, y0 = 99, x1 = -1, y1 = -1;
            for (int i = 0; i < 3; ++i) {
                x0 = std::min(x0, int(v[i].x));
                y0 = std::min(y0, int(v[i].y));
                x1 = std::max(x1, int(v[i].x));
                y1 = std::max(y1, int(v[i].y));
            }
            // Either half spans the full square of its box, so the bounds cannot show a swapped
            // pair; the apex check after them does.
            EXPECT_EQ(std::make_pair(x0, y0), std::make_pair(int(o.x), int(o.y))) << box;
            EXPECT_EQ(std::make_pair(x1 - x0, y1 - y0), std::make_pair(s, s)) << box;
            // The apex holds the vertical leg: on the west side for the west half.
            EXPECT_EQ(v[0].x, side ? o.x + s : o.x) << box;
        }
    }
}

TEST(TrnTable, BoxesFollowTheQuadtreeRules) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    // Boxes 340 and 1364 are the last of size 2 and of size 1. The latter's 4 bits start at 4092
    // and so end exactly at TRN_TRI_BITS, 4096.
    const struct {
        uint32_t box, size, x, y, offset, mask;
    } cases[] = {{0, 32, 0, 0, 0, 15},    {1, 16, 0, 0, 0, 5},       {2, 16, 16, 0, 1024, 6},
                 {3, 16, 0, 16, 2048, 9}, {4, 16, 16, 16, 3072, 10}, {5, 8, 0, 0, 0, 5},
                 {8, 8, 8, 8, 768, 0},    {340, 2, 30, 30, 4080, 10}, {1364, 1, 31, 31, 4092, 10}};
    for (const auto& c : cases) {
        EXPECT_EQ(t.boxSize[c.box], c.size) << c.box;
        EXPECT_EQ(t.boxOrigin[c.box], (TrnTileXY{uint8_t(c.x), uint8_t(c.y)})) << c.box;
        EXPECT_EQ(t.boxTriOffset[c.box], c.offset) << c.box;
        EXPECT_EQ(t.boxEdgeMask[c.box], c.mask) << c.box;
    }
    // The adjacent box has the same size and lies across the side, wrapping
    // to the neighbouring chunk's mirrored box on the chunk's edge.
    const int step[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Box 0 is left out here; the cases above cover its size, origin, offset and mask.
    for (uint32_t box = 1; box < NTerrain::TRN_BOXES; ++box) {
        const int s = t.boxSize[box];
        for (uint32_t dir = 0; dir < 4; ++dir) {
            const uint32_t across = t.boxAdjacent[box][dir];
            ASSERT_LT(across, NTerrain::TRN_BOXES);
            EXPECT_EQ(t.boxSize[across], s);
            // Adding 32 keeps the left operand of % from going negative: west of box 1 it is (0 -
            // 16 + 32) % 32 = 16, the origin of box 2.
            const int x = (t.boxOrigin[box].x + step[dir][0] * s + 32) % 32;
            const int y = (t.boxOrigin[box].y + step[dir][1] * s + 32) % 32;
            EXPECT_EQ(t.boxOrigin[across], (TrnTileXY{uint8_t(x), uint8_t(y)})) << box << " " << dir;
            const bool onEdge = (t.boxEdgeMask[box] >> dir) & 1;
            // Gaps between the box and the chunk's sides, in direction order; a gap of 0 must
            // match a set mask bit.
            const int edge[4] = {t.boxOrigin[box].x, 32 - t.boxOrigin[box].x - s, t.boxOrigin[box].y,
                                 32 - t.boxOrigin[box].y - s};
            EXPECT_EQ(onEdge, edge[dir] == 0) << box << " " << dir;
        }
    }
}

// With every box split the leaf curve runs through all tiles by edge steps.
TEST(TrnTable, LeafCurveVisitsEveryTileByEdgeSteps) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    NTerrain::CTrnChainBuffer buffer;
    NTerrain::CTrnBoxMap map;
    map.SetBuffer(&buffer);
    map.SetAll();
    ASSERT_TRUE(map.BuildLeafChain());
    std::vector<TrnTileXY> tiles;
    map.Chain().ForEach([&](uint16_t box) {
        EXPECT_EQ(t.boxSize[box], 1u);
        tiles.push_back(t.boxOrigin[box]);
    });
    ASSERT_EQ(tiles.size(), 1024u);
    // Each level of the descent enters the south-west child of the north-west quarter: origins (0,
    // 0), (0, 8), (0, 12), (0, 14), then tile (0, 15).
    EXPECT_EQ(tiles.front(), (TrnTileXY{0, 15}));
    EXPECT_EQ(tiles.back(), (TrnTileXY{0, 16}));
    std::set<std::pair<int, int>> seen;
    for (size_t i = 0; i < tiles.size(); ++i) {
        seen.insert({tiles[i].x, tiles[i].y});
        // The modulo pairs the last tile with the first, so the closing step from (0, 16) to (0,
        // 15) is tested as well.
        const TrnTileXY& next = tiles[(i + 1) % tiles.size()];
        EXPECT_EQ(std::abs(next.x - tiles[i].x) + std::abs(next.y - tiles[i].y), 1) << i;
    }
    // Unit steps alone would allow a tile to be visited twice; 1024 distinct tiles rule that out.
    EXPECT_EQ(seen.size(), 1024u);
    map.FreeChain();
}

TEST(TrnTable, FullIndexListRunsTheRowsInSerpentineOrder) {
    const NTerrain::TrnTables& t = NTerrain::TrnTable();
    const uint16_t* list = t.fullIndices;
    const std::vector<uint16_t> firstTile(list, list + 6);
    EXPECT_EQ(firstTile, (std::vector<uint16_t>{0, 1, 33, 1, 34, 33}));
    // Row 1 starts at its east end: tile (31, 1).
    const std::vector<uint16_t> row1(list + 32 * 6, list + 33 * 6);
    EXPECT_EQ(row1, (std::vector<uint16_t>{33 + 31, 33 + 32, 66 + 31, 33 + 32, 66 + 32, 66 + 31}));
    std::set<std::pair<int, int>> tiles;
    // The first of each six indices is the tile's north-west vertex, 33 y + x, so the remainder
    // and quotient by 33 give the tile back. A count of 1024 shows that no tile is missing or
    // repeated.
    for (uint32_t i = 0; i < NTerrain::TRN_FULL_INDICES; i += 6)
        tiles.insert({list[i] % 33, list[i] / 33});
    EXPECT_EQ(tiles.size(), 1024u);
}
