#pragma once
// The constant tables of one terrain chunk's geometry, shared by every
// chunk: the quadtree of boxes over the chunk's 32 x 32 tiles, the triangle
// bintree over a box, the numbering of the 33 x 33 vertices, the leaf order
// along a closed space-filling curve and the full-resolution index list.
// Coordinates are tile coordinates inside a chunk, x eastwards, y
// southwards, 0..32. The tables are made once, on first use.

#include <cstdint>

namespace NTerrain {

// Directions (and the order of every per-direction array): the opposite of
// direction d is d ^ 1. Edge bits use the same order.
enum : uint32_t {
    TRN_DIR_WEST = 0,   // x - 1
    TRN_DIR_EAST = 1,   // x + 1
    TRN_DIR_NORTH = 2,  // y - 1
    TRN_DIR_SOUTH = 3,  // y + 1
    TRN_DIRS = 4,
};
inline constexpr uint32_t TrnDirOpposite(uint32_t dir) { return dir ^ 1; }
inline constexpr uint32_t TrnDirBit(uint32_t dir) { return 1u << dir; }

// Edge codes of the triangulation: the low nibble is the direction's bit.
enum : uint32_t {
    EDGE_VERTICAL = 0x10,
    EDGE_HORIZONTAL = 0x20,
    EDGE_LEFT = EDGE_VERTICAL | 1,
    EDGE_RIGHT = EDGE_VERTICAL | 2,
    EDGE_TOP = EDGE_HORIZONTAL | 4,
    EDGE_BOTTOM = EDGE_HORIZONTAL | 8,
};
// The edge code of a direction, and the direction of a valid edge code.
uint32_t TrnEdgeFromDir(uint32_t dir);
uint32_t TrnDirFromEdge(uint32_t edge);
bool TrnEdgeIsValid(uint32_t edge);

enum : uint32_t {
    CHUNK_SIZE_LOG2 = 5,
    CHUNK_TILES = 1u << CHUNK_SIZE_LOG2,          // 32
    CHUNK_VERTS = CHUNK_TILES + 1,                // 33
    CHUNK_VERT_COUNT = CHUNK_VERTS * CHUNK_VERTS, // 1089
    TRN_SPLIT_BOXES = 341,                        // boxes of size 2 and more
    TRN_BOXES = 1365,                             // with the size-1 boxes
    TRN_TRI_NODES = 4094,                         // bintree of a size-32 box
    TRN_TRI_BITS = 4096,
    TRN_FULL_INDICES = 6144,                      // 32 x 32 tiles, 2 triangles
    TRN_LEAVES_MAX = 1024,
    TRN_NO_SIBLING = 0xFFFF,
};

struct TrnTileXY {
    uint8_t x, y;
    bool operator==(const TrnTileXY&) const = default;
};

struct TrnTables {
    // Boxes.
    uint8_t boxSize[TRN_BOXES];
    TrnTileXY boxOrigin[TRN_BOXES];
    uint16_t boxTriOffset[TRN_BOXES];   // first triangle bit
    uint8_t boxEdgeMask[TRN_BOXES];     // chunk edges the box touches (direction bits)
    uint16_t boxAdjacent[TRN_BOXES][TRN_DIRS];  // same-size box across each side
    // Triangle bintree of a size-32 box: {apex, hypotenuse end, hypotenuse end}.
    TrnTileXY triVerts[TRN_TRI_NODES][3];
    uint8_t triBoundary[TRN_TRI_NODES];
    uint16_t triNeighbour[TRN_TRI_NODES];
    // Vertex numbers: (x, y) -> number and back.
    uint16_t vertNumber[CHUNK_VERTS][CHUNK_VERTS];  // [y][x]
    TrnTileXY vertCoord[CHUNK_VERT_COUNT];
    // For a box position below a leaf box (numbered like the boxes below
    // box 0): its two halves in the leaf's tree, {with the west edge as a
    // leg, with the east edge as a leg}.
    uint16_t halfSquare[TRN_BOXES][2];
    // Leaf order: the place (0..3) of the first child visited, and the
    // sibling visited after each box (TRN_NO_SIBLING after the last).
    uint8_t firstChild[TRN_SPLIT_BOXES];
    uint16_t nextSibling[TRN_BOXES];
    // Full resolution: row-major vertices v(x, y) = 33 y + x.
    uint16_t fullIndices[TRN_FULL_INDICES];
};

// The process-wide tables.
const TrnTables& TrnTable();

// Nodes of the bintree of a box of size s: 4 s^2 - 2.
inline constexpr uint32_t TrnTriNodeCount(uint32_t boxSize) { return 4 * boxSize * boxSize - 2; }
inline constexpr uint32_t TrnTriParent(uint32_t node) { return node / 2 - 1; }
inline constexpr uint32_t TrnTriFirstChild(uint32_t node) { return 2 * node + 2; }
inline constexpr uint32_t TrnBoxParent(uint32_t box) { return (box - 1) / 4; }
inline constexpr uint32_t TrnBoxFirstChild(uint32_t box) { return 4 * box + 1; }
// The place (0 north-west, 1 north-east, 2 south-west, 3 south-east) of a
// box other than box 0 among its siblings.
inline constexpr uint32_t TrnBoxPlace(uint32_t box) { return (box - 1) & 3; }

}  // namespace NTerrain
