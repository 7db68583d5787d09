/*
 * Computes the constant lookup tables of a chunk once and hands out one static copy. The build
 * steps depend on their order: vertex numbers read the triangle corners, and the half squares read
 * both the corners and the box origins. Within a table, entries are mostly derived from their
 * parent's, and since a parent's number is lower than its children's, one ascending pass is
 * enough. The edge code conversions at the end use no table.
 */
#include "Engine/Map/TerrainClient/TrnTable.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace NTerrain {

namespace {

// Exact for the hypotenuses it is used on: the shortest one split, at depth 9, runs 2 tiles along
// an axis, so no half tile is ever rounded away.
TrnTileXY TrnTableMid(const TrnTileXY& a, const TrnTileXY& b) {
    return {uint8_t((a.x + b.x) / 2), uint8_t((a.y + b.y) / 2)};
}

// Depth of a node: depth L holds nodes 2^(L+1) - 2 .. 2^(L+2) - 3.
uint32_t TrnTableTriDepth(uint32_t node) {
    uint32_t depth = 0;
    // (4 << depth) - 2 is the first node of the next depth: node 5 stops at depth 1, node 6 goes
    // on to depth 2.
    while ((4u << depth) - 2 <= node)
        ++depth;
    return depth;
}

void TrnTableBuildTriLinks(TrnTables* t) {
    // The roots 0 and 1 share the box's diagonal. Nodes 2 to 5 have a box side as hypotenuse, so
    // each is paired with the one on the opposite side: west 2 with east 4, north 3 with south 5.
    static const uint16_t kTop[6] = {1, 0, 4, 5, 2, 3};
    for (uint32_t node = 0; node < TRN_TRI_NODES; ++node) {
        if (node < 6) {
            t->triNeighbour[node] = kTop[node];
            t->triBoundary[node] = 1;
            continue;
        }
        const uint32_t parent = TrnTriParent(node);
        const uint32_t grand = TrnTriParent(parent);
        const bool first = node == TrnTriFirstChild(parent);
        const bool evenParent = (parent & 1) == 0;
        // The grandchildren of g are 4g + 6 to 4g + 9. The middle two share a hypotenuse inside g,
        // hence node - 1 and node + 1. The outer two lie on g's own hypotenuse, so their partners
        // are the opposite outer grandchildren of g's neighbour: node 6 has grandparent 0, whose
        // neighbour is 1, giving 4 * 1 + 9 = 13.
        if (first)
            t->triNeighbour[node] = uint16_t(evenParent ? 4 * t->triNeighbour[grand] + 9 : node - 1);
        else
            t->triNeighbour[node] = uint16_t(evenParent ? node + 1 : 4 * t->triNeighbour[grand] + 6);
        // At odd depths only the hypotenuse runs along an axis and can lie on the box's outline.
        // For the middle grandchildren it is the grandparent's height, which is inside the box, so
        // the flag is cleared; in the other cases the parent's flag carries over.
        const bool oddDepth = (TrnTableTriDepth(node) & 1) != 0;
        const bool cut = oddDepth && ((first && !evenParent) || (!first && evenParent));
        t->triBoundary[node] = cut ? 0 : t->triBoundary[parent];
    }
}

void TrnTableBuildTriVerts(TrnTables* t) {
    t->triVerts[0][0] = {0, 0};
    t->triVerts[0][1] = {32, 0};
    t->triVerts[0][2] = {0, 32};
    t->triVerts[1][0] = {32, 32};
    t->triVerts[1][1] = {0, 32};
    t->triVerts[1][2] = {32, 0};
    for (uint32_t node = 0; TrnTriFirstChild(node) + 1 < TRN_TRI_NODES; ++node) {
        const TrnTileXY* p = t->triVerts[node];
        const TrnTileXY m = TrnTableMid(p[1], p[2]);
        TrnTileXY* a = t->triVerts[TrnTriFirstChild(node)];
        TrnTileXY* b = t->triVerts[TrnTriFirstChild(node) + 1];
        // The two halves swap places between odd and even depths. The neighbour formulas count on
        // this assignment, and both corner orders keep the parent's winding. Node 0 gives node 2 =
        // {(16, 16), (0, 32), (0, 0)} on the west and node 3 = {(16, 16), (0, 0), (32, 0)} on the
        // north.
        const bool oddChildDepth = ((TrnTableTriDepth(node) + 1) & 1) != 0;
        const TrnTileXY first[3] = {m, oddChildDepth ? p[2] : p[0], oddChildDepth ? p[0] : p[1]};
        const TrnTileXY second[3] = {m, oddChildDepth ? p[0] : p[2], oddChildDepth ? p[1] : p[0]};
        std::memcpy(a, first, sizeof(first));
        std::memcpy(b, second, sizeof(second));
    }
}

void TrnTableBuildVertNumbers(TrnTables* t) {
    // Filling with 0xFF bytes makes every entry 0xFFFF, the mark for a vertex that has no number
    // yet.
    std::memset(t->vertNumber, 0xFF, sizeof(t->vertNumber));
    uint16_t next = 0;
    const auto number = [&](const TrnTileXY& v) {
        // Triangles on both sides of a hypotenuse yield the same midpoint; the first one to reach
        // it sets the number. Nodes 0 and 1 both give (16, 16), which becomes vertex 4.
        if (t->vertNumber[v.y][v.x] != 0xFFFF)
            return;
        t->vertNumber[v.y][v.x] = next;
        t->vertCoord[next++] = v;
    };
    // The corners are no hypotenuse's midpoint, so they are numbered by hand. The others follow by
    // depth, which gives coarser vertices the lower numbers.
    const TrnTileXY corners[4] = {{0, 32}, {0, 0}, {32, 0}, {32, 32}};
    for (const TrnTileXY& corner : corners)
        number(corner);
    for (uint32_t node = 0; TrnTriFirstChild(node) + 1 < TRN_TRI_NODES; ++node)
        number(TrnTableMid(t->triVerts[node][1], t->triVerts[node][2]));
    ASSERT(next == CHUNK_VERT_COUNT);
}

void TrnTableBuildBoxes(TrnTables* t) {
    t->boxSize[0] = CHUNK_TILES;
    t->boxOrigin[0] = {0, 0};
    t->boxTriOffset[0] = 0;
    t->boxEdgeMask[0] = 0xF;
    // Box 0 is its own neighbour on all sides, standing for box 0 of the adjacent chunk. The wrap
    // at the chunk's edges for smaller boxes follows from this.
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir)
        t->boxAdjacent[0][dir] = 0;
    // Per place: the sides inside the parent (across them lies a sibling).
    static const uint8_t kOuter[4] = {TrnDirBit(TRN_DIR_WEST) | TrnDirBit(TRN_DIR_NORTH),
                                      TrnDirBit(TRN_DIR_EAST) | TrnDirBit(TRN_DIR_NORTH),
                                      TrnDirBit(TRN_DIR_WEST) | TrnDirBit(TRN_DIR_SOUTH),
                                      TrnDirBit(TRN_DIR_EAST) | TrnDirBit(TRN_DIR_SOUTH)};
    // The place across a side: east/west flip bit 0, north/south bit 1.
    for (uint32_t box = 1; box < TRN_BOXES; ++box) {
        const uint32_t parent = TrnBoxParent(box);
        const uint32_t place = TrnBoxPlace(box);
        const uint8_t c = uint8_t(t->boxSize[parent] / 2);
        t->boxSize[box] = c;
        t->boxOrigin[box] = {uint8_t(t->boxOrigin[parent].x + (place & 1) * c),
                             uint8_t(t->boxOrigin[parent].y + (place >> 1) * c)};
        // Each child gets 4 c * c bits, two more than its tree has nodes, so four children exactly
        // fill the parent's range. Box 4 has place 3 and c = 16 and starts at 3 * 1024 = 3072.
        t->boxTriOffset[box] = uint16_t(t->boxTriOffset[parent] + place * 4u * c * c);
        // kOuter holds the sides a child shares with its parent's outline, so a chunk edge is kept
        // only if the parent touches it too.
        t->boxEdgeMask[box] = uint8_t(t->boxEdgeMask[parent] & kOuter[place]);
        for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
            const uint32_t across = place ^ (dir < TRN_DIR_NORTH ? 1u : 2u);
            const bool outer = (kOuter[place] & TrnDirBit(dir)) != 0;
            // Across a shared side the neighbour is a child of the parent's neighbour, otherwise a
            // sibling. West of box 1 the base is box 0 and the place is 1, giving box 2.
            const uint32_t base = outer ? t->boxAdjacent[parent][dir] : parent;
            t->boxAdjacent[box][dir] = uint16_t(TrnBoxFirstChild(base) + across);
        }
    }
}

// The half of a box's square, in the tree of the box k levels above it, that
// has the given side as a leg: depth 2 k, the node whose bounds are the
// square.
uint16_t TrnTableFindHalf(const TrnTables* t, uint32_t box, uint32_t depth, uint32_t dir) {
    const TrnTileXY o = t->boxOrigin[box];
    const uint32_t s = t->boxSize[box];
    // Depth 2 k holds 2 << depth nodes, two for each box of that level.
    const uint32_t first = (2u << depth) - 2;
    for (uint32_t node = first; node < first + (2u << depth); ++node) {
        const TrnTileXY* v = t->triVerts[node];
        uint32_t x0 = 32, y0 = 32, x1 = 0, y1 = 0;
        for (int i = 0; i < 3; ++i) {
            x0 = v[i].x < x0 ? v[i].x : x0;
            y0 = v[i].y < y0 ? v[i].y : y0;
            x1 = v[i].x > x1 ? v[i].x : x1;
            y1 = v[i].y > y1 ? v[i].y : y1;
        }
        if (x0 != o.x || y0 != o.y || x1 != o.x + s || y1 != o.y + s)
            continue;
        // The legs meet at the apex: a vertical leg on the west or east side.
        const bool west = v[0].x == o.x;
        // Both halves of a square pass the bounds test; the side the apex lies on tells them
        // apart. For box 1, node 7 has its apex at (0, 16) and is the west half.
        if ((dir == TRN_DIR_WEST) == west)
            return uint16_t(node);
    }
    ASSERT_ALWAYS("No half square found");
    return 0;
}

void TrnTableBuildHalves(TrnTables* t) {
    uint32_t levelStart = 0;
    for (uint32_t level = 0; level <= CHUNK_SIZE_LOG2; ++level) {
        // A level has 4^level boxes, so the levels start at 0, 1, 5, 21, 85 and 341.
        const uint32_t levelEnd = levelStart + (1u << (2 * level));
        for (uint32_t box = levelStart; box < levelEnd; ++box) {
            t->halfSquare[box][0] = TrnTableFindHalf(t, box, 2 * level, TRN_DIR_WEST);
            t->halfSquare[box][1] = TrnTableFindHalf(t, box, 2 * level, TRN_DIR_EAST);
        }
        levelStart = levelEnd;
    }
}

// Child orders of the leaf curve: per order, the places visited and the
// children's orders.
enum : uint8_t { TRN_ORDER_A, TRN_ORDER_B, TRN_ORDER_C, TRN_ORDER_D, TRN_ORDER_E };
// orders[i] belongs to the child at places[i], the i-th one visited, not to place i.
struct TrnTableOrder {
    uint8_t places[4];
    uint8_t orders[4];
};
constexpr uint8_t TRN_NW = 0, TRN_NE = 1, TRN_SW = 2, TRN_SE = 3;
// Consecutive places in a row share a side, and the child orders make one child's last tile border
// the next child's first. No row names order A as a child, so box 0 alone uses it.
const TrnTableOrder kTrnTableOrders[5] = {
    {{TRN_NW, TRN_NE, TRN_SE, TRN_SW}, {TRN_ORDER_B, TRN_ORDER_B, TRN_ORDER_C, TRN_ORDER_C}},
    {{TRN_SW, TRN_NW, TRN_NE, TRN_SE}, {TRN_ORDER_D, TRN_ORDER_B, TRN_ORDER_B, TRN_ORDER_E}},
    {{TRN_NE, TRN_SE, TRN_SW, TRN_NW}, {TRN_ORDER_E, TRN_ORDER_C, TRN_ORDER_C, TRN_ORDER_D}},
    {{TRN_SW, TRN_SE, TRN_NE, TRN_NW}, {TRN_ORDER_B, TRN_ORDER_D, TRN_ORDER_D, TRN_ORDER_C}},
    {{TRN_NE, TRN_NW, TRN_SW, TRN_SE}, {TRN_ORDER_C, TRN_ORDER_E, TRN_ORDER_E, TRN_ORDER_B}},
};

void TrnTableBuildLeafOrder(TrnTables* t) {
    uint8_t order[TRN_BOXES] = {};
    order[0] = TRN_ORDER_A;
    t->nextSibling[0] = TRN_NO_SIBLING;
    for (uint32_t box = 0; box < TRN_SPLIT_BOXES; ++box) {
        const TrnTableOrder& o = kTrnTableOrders[order[box]];
        // This is a place from 0 to 3, whereas nextSibling holds box numbers. Below box 0 the
        // chain is 1, 2, 4, 3.
        t->firstChild[box] = o.places[0];
        for (uint32_t i = 0; i < 4; ++i) {
            const uint32_t child = TrnBoxFirstChild(box) + o.places[i];
            order[child] = o.orders[i];
            t->nextSibling[child] =
                uint16_t(i < 3 ? TrnBoxFirstChild(box) + o.places[i + 1] : uint32_t(TRN_NO_SIBLING));
        }
    }
}

void TrnTableBuildFullIndices(TrnTables* t) {
    uint32_t n = 0;
    for (uint32_t y = 0; y < CHUNK_TILES; ++y) {
        for (uint32_t i = 0; i < CHUNK_TILES; ++i) {
            // Odd rows run westwards, so each tile shares a side with the one before it, even at a
            // row change.
            const uint32_t x = (y & 1) ? CHUNK_TILES - 1 - i : i;
            // These are row-major numbers, unrelated to vertNumber: tile (0, 0) yields 0, 1, 33
            // and 1, 34, 33.
            const auto v = [](uint32_t vx, uint32_t vy) { return uint16_t(CHUNK_VERTS * vy + vx); };
            const uint16_t tile[6] = {v(x, y),     v(x + 1, y),     v(x, y + 1),
                                      v(x + 1, y), v(x + 1, y + 1), v(x, y + 1)};
            std::memcpy(t->fullIndices + n, tile, sizeof(tile));
            n += 6;
        }
    }
}

TrnTables* TrnTableBuild() {
    static TrnTables tables;
    TrnTableBuildTriLinks(&tables);
    TrnTableBuildTriVerts(&tables);
    TrnTableBuildVertNumbers(&tables);
    TrnTableBuildBoxes(&tables);
    TrnTableBuildHalves(&tables);
    TrnTableBuildLeafOrder(&tables);
    TrnTableBuildFullIndices(&tables);
    return &tables;
}

}  // namespace

const TrnTables& TrnTable() {
    // The language runs this initialiser once, on the first call, even if several threads arrive
    // together.
    static const TrnTables* const s_tables = TrnTableBuild();
    return *s_tables;
}

uint32_t TrnEdgeFromDir(uint32_t dir) {
    return (dir < TRN_DIR_NORTH ? EDGE_VERTICAL : EDGE_HORIZONTAL) | TrnDirBit(dir);
}

bool TrnEdgeIsValid(uint32_t edge) {
    // Comparing whole codes also rejects a direction bit paired with the wrong orientation, such
    // as 0x14.
    return edge == EDGE_LEFT || edge == EDGE_RIGHT || edge == EDGE_TOP || edge == EDGE_BOTTOM;
}

uint32_t TrnDirFromEdge(uint32_t edge) {
    switch (edge) {
    case EDGE_LEFT: return TRN_DIR_WEST;
    case EDGE_RIGHT: return TRN_DIR_EAST;
    case EDGE_TOP: return TRN_DIR_NORTH;
    case EDGE_BOTTOM: return TRN_DIR_SOUTH;
    default: ASSERT_ALWAYS("Unknown edge type."); return TRN_DIR_WEST;
    }
}

}  // namespace NTerrain
