// Level of detail of a chunk: the error field, the split decision over the
// box quadtree, the restricted bintree triangulation inside the leaf boxes
// with the splits forced across box and chunk edges, the exchange of splits
// between neighbouring chunks, and the index list.

#include "Engine/Map/TerrainClient/TrnChunk.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnVertex.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace NTerrain {

namespace {

// The comparison is strict: an error of 40 leaves a box whole and 41 splits it, even where the
// distance alone would keep it.
constexpr uint32_t TRN_LOD_ERROR_SPLIT = 40;   // rougher boxes always split
// Largest drop in error from a parent to each of its four children at which DecideSplits still
// keeps the parent whole.
constexpr uint32_t TRN_LOD_ERROR_MERGE = 6;    // children this close merge
// Handling a deferred split can queue further ones, so ApplyDeferred stops after this many instead
// of looping without end.
constexpr uint32_t TRN_LOD_DEFERRED_MAX = 1u << 16;
constexpr uint32_t TRN_LOD_TRI_ENTRY_WORDS = 3;

// Results of CTrnChunk::SplitTri.
enum : uint32_t {
    // The out parameters are left unwritten on failure, so callers must test for this before using
    // them.
    TRN_TRI_SPLIT_FAILED,
    TRN_TRI_SPLIT_PLAIN,
    TRN_TRI_SPLIT_FORCED,  // missing ancestors were split first
};

Vec3 TrnLodSub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 TrnLodCross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float TrnLodDot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// A zero vector gives zero rather than a division by zero, so degenerate corners cannot put NaN
// into the error sum.
Vec3 TrnLodUnit(const Vec3& v) {
    const float length = std::sqrt(TrnLodDot(v, v));
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : Vec3{0.0f, 0.0f, 0.0f};
}

// The edge a forced split inside a box spills over: by the box's place and
// the parity of the node whose neighbour had to be split.
const uint32_t kTrnLodForcedDir[4][2] = {
    {TRN_DIR_WEST, TRN_DIR_NORTH},   // north-west: even, odd
    {TRN_DIR_NORTH, TRN_DIR_EAST},   // north-east
    {TRN_DIR_SOUTH, TRN_DIR_WEST},   // south-west
    {TRN_DIR_EAST, TRN_DIR_SOUTH},   // south-east
};

// The two halves of the edge of a sub-box bb: {first part, second part}.
void TrnLodEdgeHalves(uint32_t bb, uint32_t edge, uint32_t* first, uint32_t* second) {
    // Both parts run clockwise round the box: up the left edge, right along the top, down the
    // right edge, left along the bottom. TriangulateBox pairs them with the two grandchildren in
    // this order, so changing it would attach a half edge to the wrong triangle.
    const uint32_t c = TrnBoxFirstChild(bb);
    switch (edge) {
    case EDGE_LEFT: *first = c + 2; *second = c; return;
    case EDGE_RIGHT: *first = c + 1; *second = c + 3; return;
    case EDGE_TOP: *first = c; *second = c + 1; return;
    default: *first = c + 3; *second = c + 2; return;  // EDGE_BOTTOM
    }
}

}  // namespace

// ---- Error field and split decision ----

uint8_t TrnBoxError(const float* heights, uint32_t pitch, uint32_t size) {
    // The box is approximated by two triangles that meet on the diagonal from north-east to
    // south-west. The error grows with the distances of all its vertices from those two planes.
    const float s = TRN_TILE_SIZE * float(size);
    const Vec3 nw = {0.0f, 0.0f, heights[0]};
    const Vec3 ne = {s, 0.0f, heights[size]};
    const Vec3 sw = {0.0f, -s, heights[size * pitch]};
    const Vec3 se = {s, -s, heights[size * pitch + size]};
    const Vec3 n0 = TrnLodUnit(TrnLodCross(TrnLodSub(sw, ne), TrnLodSub(nw, ne)));
    const Vec3 n1 = TrnLodUnit(TrnLodCross(TrnLodSub(se, sw), TrnLodSub(ne, sw)));
    float sum = 0.0f;
    for (uint32_t i = 0; i <= size; ++i) {
        for (uint32_t j = 0; j <= size; ++j) {
            const Vec3 p = {TRN_TILE_SIZE * float(j), -TRN_TILE_SIZE * float(i), heights[i * pitch + j]};
            // Points up to the diagonal (i + j <= size) are measured against the north-west plane,
            // the rest against the south-east one. The north-east corner lies on both planes, so
            // one reference point serves both.
            const float d = TrnLodDot(i + j <= size ? n0 : n1, TrnLodSub(p, ne));
            sum += d * d;
        }
    }
    // For size 2 with flat corners and the centre raised by 90, this is 4 * 90 / 9 = 40. Values
    // from 255 up are clamped because the result has to fit a byte.
    const float error = 4.0f * std::sqrt(sum) / float((size + 1) * (size + 1));
    return error >= 255.0f ? uint8_t(255) : uint8_t(std::lround(error));
}

// Nearly linear close to the viewer, while the fourth power takes over far away. At 30000 the two
// terms are 30000 and 81000, which gives 22.2.
float TrnLodValue(float distance) {
    const float d2 = distance * distance;
    return 0.0002f * (distance + 1e-13f * d2 * d2);
}

// Yields the largest power of two that is at most 2 * floor(2/3 of the value) + 1, capped at
// boxSize, which must itself be a power of two. For 10.5 the floor is 7 and the limit 15, so the
// size is 8. Zero and negative values give 1.
uint32_t TrnWantedBoxSize(float lodValue, uint32_t boxSize) {
    const float t = 0.6666667f * lodValue;
    // A far viewer's value passes the u32 range: saturate (NaN counts as far).
    uint64_t n = 0xFFFFFFFFu;
    if (t < 4294967296.0f)
        n = t > 0.0f ? uint64_t(t) : 0;
    const uint64_t limit = 2 * n + 1;
    uint32_t wanted = 1;
    while (wanted < boxSize && uint64_t(wanted) * 2 <= limit)
        wanted *= 2;
    return wanted;
}

// Blends the values of the four chunk corners bilinearly at the box's origin, so no distance is
// computed per box. The corners come in the order north-west, north-east, south-west, south-east,
// as DecideSplits fills them.
float CTrnChunk::LodValueAt(const float corners[4], uint32_t box) const {
    const TrnTileXY o = TrnTable().boxOrigin[box];
    const float fx = float(o.x) / float(CHUNK_TILES);
    const float fy = float(o.y) / float(CHUNK_TILES);
    const float top = corners[0] + (corners[1] - corners[0]) * fx;
    const float bottom = corners[2] + (corners[3] - corners[2]) * fx;
    return top + (bottom - top) * fy;
}

// Rebuilds m_boxMapA from box 0 downwards and compares it with m_boxMapB, which must already hold
// the previous splits. The result tells whether the split set changed, and changedEdges collects
// the chunk edges touched by boxes whose state differs.
bool CTrnChunk::DecideSplits(const Vec3& view, uint32_t* changedEdges) {
    const TrnTables& t = TrnTable();
    float corners[4];
    const float xs[4] = {m_x0, m_x0 + TRN_CHUNK_SIZE, m_x0, m_x0 + TRN_CHUNK_SIZE};
    const float ys[4] = {m_y1, m_y1, m_y1 - TRN_CHUNK_SIZE, m_y1 - TRN_CHUNK_SIZE};
    for (int i = 0; i < 4; ++i) {
        const Vec3 d = {xs[i] - view.x, ys[i] - view.y, m_cornerHeights[i] - view.z};
        corners[i] = TrnLodValue(std::sqrt(TrnLodDot(d, d)));
    }
    // Boxes from TRN_SPLIT_BOXES on have no stored error and count as perfectly flat.
    const auto error = [this](uint32_t box) { return box < TRN_SPLIT_BOXES ? uint32_t(m_errorField[box]) : 0u; };
    m_boxMapA.Reset();
    *changedEdges = 0;
    uint32_t* stack = m_work->stack;
    uint32_t top = 0;
    stack[top++] = 0;
    while (top) {
        const uint32_t box = stack[--top];
        const uint32_t a = t.boxSize[box];
        ASSERT(a >= 2);
        uint32_t c = TrnWantedBoxSize(LodValueAt(corners, box), a);
        if (c < a) {
            uint32_t d = box;
            // Goes down through first children to a box of the wanted size. The loop below climbs
            // back up while the detail gained is too small to matter.
            for (uint32_t s = a; s > c; s /= 2)
                d = TrnBoxFirstChild(d);
            while (c < a) {
                const uint32_t parentError = error(TrnBoxParent(d));
                bool flat = true;
                // The subtraction is unsigned: a child rougher than its parent wraps to a huge
                // value and so blocks the merge. Parent 10 with children 5, 6, 7 and 4 merges,
                // since the largest drop is 6; a child of 3 would stop it.
                for (uint32_t k = 0; k < 4; ++k)
                    flat = flat && parentError - error(d + k) <= TRN_LOD_ERROR_MERGE;
                if (!flat)
                    break;
                c *= 2;
                d = TrnBoxParent(d);
            }
        }
        // Distance or merging may have settled on the whole box, but a rough one is still split
        // once. Its children are then judged on their own.
        if (c == a && error(box) > TRN_LOD_ERROR_SPLIT)
            c = a / 2;
        if (c < a) {
            m_boxMapA.Split(box);
            if (!m_boxMapB.IsSplit(box))
                *changedEdges |= t.boxEdgeMask[box];
            // Boxes of size 2 have single tiles as children, which cannot split further, so they
            // are not visited.
            if (a > 2 && top + 4 <= TrnChunkWork::STACK_ENTRIES) {
                // Pushed in reverse so that the first child is popped first.
                for (uint32_t k = 4; k-- > 0;)
                    stack[top++] = TrnBoxFirstChild(box) + k;
            }
        } else if (m_boxMapB.IsSplit(box)) {
            *changedEdges |= t.boxEdgeMask[box];
        }
    }
    return m_boxMapA.LeafCount() != m_boxMapB.LeafCount() || m_boxMapA.Checksum() != m_boxMapB.Checksum();
}

// Decides the splits of this chunk and schedules the triangulation that follows from them, here
// and in the neighbours. The current map is copied to m_boxMapB first, because DecideSplits resets
// m_boxMapA and compares against the copy.
void CTrnChunk::SplitStep(const Vec3& view) {
    m_boxMapB.CopyFrom(&m_boxMapA);
    bool changed = false;
    uint32_t edges = 0;
    if (FlagTest(CHUNK_FLAG_FORCE_SPLIT)) {
        m_boxMapA.SetAll();
        changed = m_boxMapA.Checksum() != m_boxMapB.Checksum();
        edges = changed ? 0xF : 0;
    } else {
        changed = DecideSplits(view, &edges);
    }
    // Stitches queued earlier must have been delivered through ApplyStitch before the splits
    // change again.
    ASSERT(!m_splitsToBeSent);
    if (FlagTest(CHUNK_FLAG_LOADED)) {
        changed = true;
        FlagClear(CHUNK_FLAG_LOADED);
    }
    // Neighbours triangulated before this chunk had splits have not taken its edges into account,
    // so all four are marked.
    if (FlagTest(CHUNK_FLAG_FIRST_SPLIT))
        edges = 0xF;
    // An unchanged map takes its leaf chain back from m_boxMapB, because the Triangulate call that
    // would build a new one is not scheduled.
    if (changed)
        MarkAwaitingTriangulation();
    else
        m_boxMapA.TakeChain(&m_boxMapB);
    MarkNeighboursForTriangulation(edges);
}

void CTrnChunk::MarkNeighboursForTriangulation(uint32_t edges) {
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
        CTrnChunk* neighbour = m_neighbours[dir];
        if ((edges & TrnDirBit(dir)) && neighbour && ChunkIsBuilt(neighbour))
            neighbour->MarkAwaitingTriangulation();
    }
}

// ---- Triangulation ----

void CTrnChunk::Triangulate() {
    // Triangulates every leaf box from scratch. The splits sent earlier are set aside and the
    // lists refilled on the way, so that the two can be compared at the end.
    ASSERT(FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION));
    m_boxMapA.BuildLeafChain();
    CSplitList* old = m_work->workLists;
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
        ASSERTMSG(!old[dir].Count(), "!m_count");
        old[dir].MoveFrom(&m_splitLists[dir]);
        CTrnChunk* neighbour = m_neighbours[dir];
        // Withdraws the mark that this chunk sends splits to the neighbour. PropagateForced sets
        // it again if that is still the case.
        if (neighbour && ChunkIsBuilt(neighbour))
            neighbour->m_stitchBits = uint8_t(neighbour->m_stitchBits & ~TrnDirBit(TrnDirOpposite(dir)));
    }
    if (!FlagTest(CHUNK_FLAG_FORCE_SPLIT)) {
        m_work->deferred.SetCount(0);
        // All boxes must be finished before deferred splits are applied: TriangulateBox clears its
        // box and would wipe a split that arrived early.
        m_boxMapA.Chain().ForEach([this](uint16_t box) { TriangulateBox(box); });
        ApplyDeferred();
    }
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
        CTrnChunk* neighbour = m_neighbours[dir];
        // A neighbour can be given more splits but cannot take single ones back. If an old split
        // is no longer in the new list, the neighbour has to start over; if the list merely grew,
        // a stitch is enough.
        if (neighbour && ChunkIsBuilt(neighbour) && !neighbour->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION) &&
            !m_splitLists[dir].HoldsAllOf(old[dir]))
            neighbour->MarkAwaitingTriangulation();
        old[dir].Free();
    }
    FlagClear(CHUNK_FLAG_AWAITING_TRIANGULATION | CHUNK_FLAG_FIRST_SPLIT);
    m_boxMapB.FreeChain();
}

// Finds the box on the other side of an edge and the map that holds it, which is the neighbour's
// when the edge lies on the chunk border. The result is null where no neighbour exists, and
// callers treat that as nothing finer across.
const CTrnBoxMap* CTrnChunk::BoxMapAcross(uint32_t box, uint32_t dir, uint32_t* across) const {
    const TrnTables& t = TrnTable();
    *across = t.boxAdjacent[box][dir];
    if (!(t.boxEdgeMask[box] & TrnDirBit(dir)))
        return &m_boxMapA;
    const CTrnChunk* neighbour = m_neighbours[dir];
    return neighbour ? &neighbour->m_boxMapA : nullptr;
}

// Starts from the two root triangles and adds a vertex wherever the box across an edge is finer.
// Each round splits the triangle with a leg on the edge, then its child whose hypotenuse is the
// edge, and hands the two halves of the edge to the grandchildren.
void CTrnChunk::TriangulateBox(uint32_t box) {
    const TrnTables& t = TrnTable();
    m_boxMapA.TriClearBox(box);
    m_boxMapA.TriSetPresent(box, 0);
    m_boxMapA.TriSetPresent(box, 1);
    if (t.boxSize[box] == 1)
        return;
    // A FIFO of {node, sub-box, edge} in the shared stack.
    uint32_t* queue = m_work->stack;
    // Entries are not reused after being read, so the capacity limits the total pushed per box.
    // The queue lives in m_work->stack, which nothing called from this loop may overwrite.
    const uint32_t capacity = TrnChunkWork::STACK_ENTRIES / TRN_LOD_TRI_ENTRY_WORDS;
    uint32_t head = 0;
    uint32_t tail = 0;
    const auto push = [&](uint32_t node, uint32_t bb, uint32_t edge) {
        if (tail == capacity) {
            ASSERT_ALWAYS("work list overflow");
            return;
        }
        uint32_t* entry = queue + TRN_LOD_TRI_ENTRY_WORDS * tail++;
        entry[0] = node;
        entry[1] = bb;
        entry[2] = edge;
    };
    push(0, box, EDGE_LEFT);
    push(0, box, EDGE_TOP);
    push(1, box, EDGE_RIGHT);
    push(1, box, EDGE_BOTTOM);
    while (head < tail) {
        const uint32_t* entry = queue + TRN_LOD_TRI_ENTRY_WORDS * head++;
        const uint32_t node = entry[0], bb = entry[1], edge = entry[2];
        if (!TrnEdgeIsValid(edge)) {
            ASSERT_ALWAYS("Unknown edge type.");
            continue;
        }
        uint32_t across = 0;
        const CTrnBoxMap* map = BoxMapAcross(bb, TrnDirFromEdge(edge), &across);
        if (!map || !map->IsSplit(across))
            continue;
        uint32_t first = 0;
        uint32_t boundary = 0;
        if (m_boxMapA.IsTriSplit(box, node)) {
            first = TrnTriFirstChild(node);
            boundary = uint32_t(t.triBoundary[first] != 0) | uint32_t(t.triBoundary[first + 1] != 0) << 1;
        } else {
            if (SplitTri(box, node, &first, &boundary) == TRN_TRI_SPLIT_FAILED)
                continue;
            // The hypotenuse of the node lies inside the box, so the triangle behind it must get
            // the same midpoint or a crack opens. The child's split below needs no such call: its
            // hypotenuse is on the box edge, where the finer side already has the vertex.
            SplitNeighbour(box, bb, node);
        }
        // The child whose hypotenuse is the edge.
        uint32_t child = first;
        // With both children on the box boundary, the node sits in a corner: the first child takes
        // the vertical edge and the second the horizontal one. Otherwise at most one child touches
        // the boundary.
        if (boundary == 3)
            child = (edge & EDGE_VERTICAL) ? first : first + 1;
        else if (boundary == 2)
            child = first + 1;
        uint32_t u = 0;
        if (!m_boxMapA.IsTriSplit(box, child)) {
            if (SplitTri(box, child, &u, &boundary) == TRN_TRI_SPLIT_FAILED)
                continue;
        } else {
            u = TrnTriFirstChild(child);
        }
        // The halves of a size-2 edge are single tiles, so nothing across can be finer.
        if (t.boxSize[bb] <= 2)
            continue;
        uint32_t half0 = 0;
        uint32_t half1 = 0;
        TrnLodEdgeHalves(bb, edge, &half0, &half1);
        push(u, half0, edge);
        push(u + 1, half1, edge);
    }
}

// Splits a node by marking both of its children present, first creating missing ancestors if
// needed. Bit 0 of boundaryChildren tells that the first child touches the box boundary, bit 1 the
// second.
uint32_t CTrnChunk::SplitTri(uint32_t box, uint32_t node, uint32_t* firstChild, uint32_t* boundaryChildren) {
    const TrnTables& t = TrnTable();
    const uint32_t nodeCount = TrnTriNodeCount(t.boxSize[box]);
    // Nodes of the deepest level have no children within the box's node count.
    if (TrnTriFirstChild(node) + 1 >= nodeCount || m_boxMapA.IsTriSplit(box, node)) {
        ASSERTMSG(false, "!triMap.IsTriSplit(triIndex)");
        return TRN_TRI_SPLIT_FAILED;
    }
    uint32_t result = TRN_TRI_SPLIT_PLAIN;
    if (!m_boxMapA.TriPresent(box, node)) {
        // Up to the first present ancestor, then every node on the way down
        // gets both children.
        uint32_t path[2 * CHUNK_SIZE_LOG2 + 2];
        // Two bintree levels halve the box size once, hence twice the logarithm for the longest
        // path.
        uint32_t depth = 0;
        uint32_t n = node;
        while (!m_boxMapA.TriPresent(box, n)) {
            if (n < 2 || depth == sizeof(path) / sizeof(path[0])) {
                ASSERT_ALWAYS("success");
                return TRN_TRI_SPLIT_FAILED;
            }
            path[depth++] = n;
            n = TrnTriParent(n);
        }
        while (depth) {
            const uint32_t parent = TrnTriParent(path[--depth]);
            m_boxMapA.TriSetPresent(box, TrnTriFirstChild(parent));
            m_boxMapA.TriSetPresent(box, TrnTriFirstChild(parent) + 1);
        }
        result = TRN_TRI_SPLIT_FORCED;
    }
    const uint32_t first = TrnTriFirstChild(node);
    m_boxMapA.TriSetPresent(box, first);
    m_boxMapA.TriSetPresent(box, first + 1);
    *firstChild = first;
    *boundaryChildren = uint32_t(t.triBoundary[first] != 0) | uint32_t(t.triBoundary[first + 1] != 0) << 1;
    return result;
}

// A plain split fits the shared hypotenuse without further effect. A forced one also split larger
// triangles, whose new vertex can lie on the edge of the sub-box, so it has to be passed on.
void CTrnChunk::SplitNeighbour(uint32_t box, uint32_t subBox, uint32_t node) {
    const uint32_t neighbour = TrnTable().triNeighbour[node];
    if (m_boxMapA.IsTriSplit(box, neighbour))
        return;
    uint32_t first = 0;
    uint32_t boundary = 0;
    if (SplitTri(box, neighbour, &first, &boundary) == TRN_TRI_SPLIT_FORCED)
        PropagateForced(subBox, node);
}

// Passes a forced split to the box across the affected edge: through the deferred list inside the
// chunk, through m_splitLists and a queued stitch across its border. Box 0 has no place within a
// parent and ends the propagation.
void CTrnChunk::PropagateForced(uint32_t subBox, uint32_t node) {
    const TrnTables& t = TrnTable();
    if (subBox == 0 || subBox >= TRN_BOXES)
        return;
    const uint32_t dir = kTrnLodForcedDir[TrnBoxPlace(subBox)][node & 1];
    const uint32_t adjacent = t.boxAdjacent[subBox][dir];
    if (!(t.boxEdgeMask[subBox] & TrnDirBit(dir))) {
        // If the adjacent box is split, it is already finer than this edge needs.
        if (!m_boxMapA.IsSplit(adjacent))
            m_work->deferred.Add({adjacent, TrnEdgeFromDir(TrnDirOpposite(dir))});
        return;
    }
    static const int32_t kStep[TRN_DIRS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    // Stepping west or north from coordinate 0 wraps to the largest uint32_t, which Contains then
    // rejects.
    const TrnCoord across = {m_coord.x + uint32_t(kStep[dir][0]), m_coord.y + uint32_t(kStep[dir][1])};
    if (!m_work->grid->Contains(across))
        return;  // the map's border
    // Recorded before the neighbour is looked at, so the list is complete even while that chunk is
    // absent or not built.
    m_splitLists[dir].Append(adjacent);
    CTrnChunk* neighbour = m_neighbours[dir];
    if (!neighbour || !ChunkIsBuilt(neighbour))
        return;
    neighbour->m_stitchBits = uint8_t(neighbour->m_stitchBits | TrnDirBit(TrnDirOpposite(dir)));
    // One queued stitch delivers the whole list, so further splits over the same edge need no
    // second entry.
    if (m_splitsToBeSent & TrnDirBit(dir))
        return;
    m_splitsToBeSent = uint8_t(m_splitsToBeSent | TrnDirBit(dir));
    m_work->owner->AppendStitch({m_coord.x, m_coord.y, dir});
}

// Puts a vertex in the middle of the given edge of the box's parent, inside whichever coarser leaf
// covers it. Nothing happens if the box is itself a leaf or the area is already finer.
void CTrnChunk::ApplyRequest(uint32_t box, uint32_t edge) {
    const TrnTables& t = TrnTable();
    if (box == 0 || box >= TRN_BOXES || !TrnEdgeIsValid(edge))
        return;
    const uint32_t leaf = m_boxMapA.FindLeaf(box);
    if (m_boxMapA.IsSplit(leaf) || leaf == box)
        return;
    const uint32_t parent = TrnBoxParent(box);
    // The parent's place below the leaf, numbered like the boxes below box 0.
    uint32_t relative = 0;
    if (parent != leaf) {
        uint32_t places[CHUNK_SIZE_LOG2];
        uint32_t depth = 0;
        // Collects the places from the bottom up; the loop after it replays them top down from box
        // 0. This way the tables made for the whole chunk also serve a smaller leaf.
        for (uint32_t b = parent; b != leaf; b = TrnBoxParent(b)) {
            if (depth == CHUNK_SIZE_LOG2 || b < leaf) {
                ASSERTMSG(false, "pathPtr - s_path < CHUNK_SIZE_LOG2");
                return;
            }
            places[depth++] = TrnBoxPlace(b);
        }
        while (depth)
            relative = TrnBoxFirstChild(relative) + places[--depth];
    }
    const uint32_t dir = TrnDirFromEdge(edge);
    // Picks the half of the parent square that has the requested edge as a leg. East takes the
    // second half and west the first; north and south depend on which way the diagonal runs.
    uint32_t half = t.halfSquare[relative][dir == TRN_DIR_EAST ? 1 : 0];
    if (dir == TRN_DIR_NORTH || dir == TRN_DIR_SOUTH) {
        // The west half has the north edge as a leg when its apex is north.
        const bool westHalfNorth = t.triVerts[half][0].y == t.boxOrigin[relative].y;
        if (westHalfNorth != (dir == TRN_DIR_NORTH))
            half = t.halfSquare[relative][1];
    }
    // The same edge must be split at the next coarser level first, hence the recursion with the
    // parent. Nodes below 6 have no grandparent to check.
    if (half >= 6 && !m_boxMapA.IsTriSplit(leaf, TrnTriParent(TrnTriParent(half))))
        ApplyRequest(parent, edge);
    uint32_t first = 0;
    uint32_t boundary = 0;
    if (!m_boxMapA.IsTriSplit(leaf, half)) {
        if (SplitTri(leaf, half, &first, &boundary) == TRN_TRI_SPLIT_FAILED)
            return;
        SplitNeighbour(leaf, parent, half);
    }
    first = TrnTriFirstChild(half);
    const bool vertical = (edge & EDGE_VERTICAL) != 0;
    // When the parent is the leaf itself, a vertical edge takes the first child, just as in
    // TriangulateBox. Deeper down, the order of the children depends on bit 1 of the parent's
    // number.
    const bool flipped = parent == leaf || (parent & 2) != 0;
    const uint32_t child = (vertical == flipped) ? first : first + 1;
    if (!m_boxMapA.IsTriSplit(leaf, child))
        SplitTri(leaf, child, &first, &boundary);
}

// Works through the list while ApplyRequest may still append to it, so the count is read anew on
// each pass.
void CTrnChunk::ApplyDeferred() {
    TFArray<TrnDeferredSplit>& deferred = m_work->deferred;
    for (uint32_t i = 0; i < deferred.Count(); ++i) {
        if (i == TRN_LOD_DEFERRED_MAX) {
            LogMsg(LOG_SEVERITY_ERROR, "Terrain chunk %u, %u: deferred splits do not end", m_coord.x, m_coord.y);
            break;
        }
        // Copied because an append during ApplyRequest can move the array's storage.
        const TrnDeferredSplit request = deferred[i];
        ApplyRequest(request.box, request.edge);
    }
    deferred.SetCount(0);
}

// ---- Stitching ----

void CTrnChunk::CollectStitches() {
    // Triangulating this chunk erased the splits its neighbours had sent. Each one marked in
    // m_stitchBits is queued to send its list again, unless a stitch from it is already waiting.
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
        CTrnChunk* neighbour = m_neighbours[dir];
        if (!(m_stitchBits & TrnDirBit(dir)) || !neighbour || !ChunkIsBuilt(neighbour))
            continue;
        const uint32_t back = TrnDirOpposite(dir);
        if (neighbour->m_splitsToBeSent & TrnDirBit(back))
            continue;
        neighbour->m_splitsToBeSent = uint8_t(neighbour->m_splitsToBeSent | TrnDirBit(back));
        m_work->owner->AppendStitch({neighbour->m_coord.x, neighbour->m_coord.y, back});
    }
}

// Runs on the sending chunk and applies its whole list to the neighbour, seen from the neighbour's
// facing edge. Repeating it does no harm, since ApplyRequest skips triangles that are already
// split.
void CTrnChunk::ApplyStitch(uint32_t dir) {
    if (dir >= TRN_DIRS)
        return;
    // Cleared even if the neighbour has gone, or the assertion in the next SplitStep would fire.
    m_splitsToBeSent = uint8_t(m_splitsToBeSent & ~TrnDirBit(dir));
    CTrnChunk* neighbour = m_neighbours[dir];
    if (!neighbour || !ChunkIsBuilt(neighbour))
        return;
    const uint32_t edge = TrnEdgeFromDir(TrnDirOpposite(dir));
    m_work->deferred.SetCount(0);
    m_splitLists[dir].ForEach([&](uint32_t box) { neighbour->ApplyRequest(box, edge); });
    neighbour->ApplyDeferred();
}

// ---- Index list and modeling ----

bool CTrnChunk::BuildIndexList(TrnIndexList* list) const {
    // Walks the bintree of each leaf box and writes three vertex numbers per undivided triangle.
    // On success the caller owns list->indices and must free it; on failure the list stays empty.
    const TrnTables& t = TrnTable();
    *list = {};
    uint16_t indices[TRN_FULL_INDICES];
    uint32_t count = 0;
    if (FlagTest(CHUNK_FLAG_FULL_DETAIL)) {
        std::memcpy(indices, t.fullIndices, sizeof(indices));
        count = TRN_FULL_INDICES;
    } else {
        bool fits = true;
        uint32_t* stack = m_work->stack;
        m_boxMapA.Chain().ForEach([&](uint16_t box) {
            const uint32_t size = t.boxSize[box];
            // The triangle table is laid out for a box as large as the chunk. With 32 tiles, a box
            // of size 8 gives a shift of 2, so the table vertex (32, 16) becomes (8, 4) from the
            // box's origin.
            const uint32_t shift = CHUNK_SIZE_LOG2 - uint32_t(std::countr_zero(size));
            const uint32_t nodeCount = TrnTriNodeCount(size);
            const TrnTileXY o = t.boxOrigin[box];
            uint32_t top = 0;
            stack[top++] = 1;
            stack[top++] = 0;
            while (top && fits) {
                const uint32_t node = stack[--top];
                if (!m_boxMapA.TriPresent(box, node))
                    continue;
                const uint32_t child = TrnTriFirstChild(node);
                if (child + 1 < nodeCount && m_boxMapA.IsTriSplit(box, node)) {
                    if (top + 2 > TrnChunkWork::STACK_ENTRIES) {
                        // The break leaves this box only; the loops of the remaining boxes then
                        // end at once because fits is false.
                        fits = false;
                        break;
                    }
                    stack[top++] = child + 1;
                    stack[top++] = child;
                    continue;
                }
                if (count + 3 > TRN_FULL_INDICES) {
                    fits = false;
                    break;
                }
                for (const TrnTileXY& v : t.triVerts[node])
                    indices[count++] = t.vertNumber[o.y + (v.y >> shift)][o.x + (v.x >> shift)];
            }
        });
        if (!fits) {
            LogMsg(LOG_SEVERITY_ERROR, "Terrain chunk %u, %u: index list over %u indices", m_coord.x, m_coord.y,
                   uint32_t(TRN_FULL_INDICES));
            return false;
        }
    }
    uint32_t highest = 0;
    for (uint32_t i = 0; i < count; ++i)
        highest = indices[i] > highest ? indices[i] : highest;
    list->indices = static_cast<uint16_t*>(MemAlloc(MEM_ARENA_ENVIRONMENT, count * sizeof(uint16_t), 0, false,
                                                    __FILE__, __LINE__, 63, 0));
    std::memcpy(list->indices, indices, count * sizeof(uint16_t));
    list->count = count;
    // Vertices are used as a prefix of the numbering, so the highest index decides how many are
    // needed. A list using just 0 to 3 needs four.
    list->vertexCount = count ? highest + 1 : 0;
    return true;
}

// Turns the finished triangulation into a geoset. The awaiting flag is cleared up front, so a
// failure on the way does not leave the chunk queued for modeling.
void CTrnChunk::Model() {
    ASSERT(FlagTest(CHUNK_FLAG_AWAITING_MODELING));
    ASSERT(!m_indexBuffer.indices);
    FlagClear(CHUNK_FLAG_AWAITING_MODELING);
    MemFree(m_indexBuffer.indices);
    if (!BuildIndexList(&m_indexBuffer))
        return;
    const bool fullDetail = FlagTest(CHUNK_FLAG_FULL_DETAIL);
    CMapMgr* mgr = m_work->mapMgr;
    const TrnChunkFormat format = m_work->owner->GetChunkFormat(m_coord, fullDetail);
    TrnChunkGeoInput input;
    input.chunk = m_coord;
    input.x0 = m_x0;
    input.y1 = m_y1;
    input.heights = mgr ? mgr->GetChunkHeights(m_coord) : nullptr;
    input.indices = m_indexBuffer.indices;
    input.indexCount = m_indexBuffer.count;
    input.vertexTiles = TrnTable().vertCoord;
    input.packFvf = format.fvf;
    std::memcpy(input.tiling, format.tiling, sizeof(input.tiling));
    input.terrainFlags = mgr ? mgr->GetChunkFlags(m_coord) : 0;
    input.zRange = mgr ? mgr->GetChunkZRange(m_coord) : TrnHeightRange{0, 0};
    input.fullDetail = fullDetail;
    input.scratch = m_work->vertexScratch;
    // The input points into m_indexBuffer, so the indices may be freed only after this call.
    // Without heights no geoset is built, though the triangle count is still updated.
    CIGrGeoset* geoset = input.heights ? TrnBuildChunkGeoset(input) : nullptr;
    m_triangleCount = m_indexBuffer.count / 3;
    MemFree(m_indexBuffer.indices);
    m_indexBuffer = {};
    if (!geoset)
        return;
    SetGeoset(geoset);
    // Drops the reference obtained from the build once the chunk has been given the geoset.
    GrGeoRelease(geoset);
}

}  // namespace NTerrain
