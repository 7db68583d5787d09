/*
 * Keeps the terrain chunks in a row-major array of slots, with a free list of reset chunks behind
 * it, and runs each chunk's life from Init to Reset. The chunks share the grid's TrnChunkWork
 * through a pointer, so box chains, split lists and scratch memory all come from one place that
 * has to outlive them. The load steps then test the viewer's distance, link built neighbours and
 * read heights into the corners and the error field. Later work is requested through the awaiting
 * marks, which set a flag and append the chunk's coordinate to a list of the owner.
 */
#include "Engine/Map/TerrainClient/TrnChunk.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnVertex.h"

#include <cstring>
#include <limits>

namespace NTerrain {

namespace {

constexpr unsigned TRN_CHUNK_MEM_CATEGORY = 63;

}  // namespace

// ---- Grid ----

CTrnChunkGrid::CTrnChunkGrid(ITrnChunkOwner* owner, CIGrScene* scene, CMapMgr* mapMgr,
                             const TrnCoord& tileDims)
    : m_gridDims{tileDims.x / CHUNK_TILES, tileDims.y / CHUNK_TILES} {
    // Each chunk keeps a pointer to m_work from Init on, so this member must stay at its address
    // while chunks exist.
    m_work.grid = this;
    m_work.owner = owner;
    m_work.scene = scene;
    m_work.mapMgr = mapMgr;
    m_work.vertexScratch = static_cast<TrnVertexScratch*>(MemAlloc(
        MEM_ARENA_ENVIRONMENT, sizeof(TrnVertexScratch), alignof(TrnVertexScratch), false, __FILE__, __LINE__,
        TRN_CHUNK_MEM_CATEGORY, 0));
    for (CSplitList& list : m_work.workLists)
        list.Attach(&m_work.splitContext);
    // The division that gave m_gridDims drops a partial chunk: with 32 tiles a chunk, 100 tiles a
    // side give 3 chunks.
    m_chunks.SetCount(m_gridDims.x * m_gridDims.y);
    for (CTrnChunk*& chunk : m_chunks)
        chunk = nullptr;
}

CTrnChunkGrid::~CTrnChunkGrid() {
    // Reset comes before delete because the destructor only detaches the split lists and frees the
    // error field; models, index list and chain nodes are given back by Reset. Chunks in the free
    // list have been through it already. Both loops must finish before the shared lists and
    // scratch memory go.
    for (CTrnChunk* chunk : m_chunks) {
        if (chunk) {
            chunk->Reset();
            delete chunk;
        }
    }
    while (m_free) {
        CTrnChunk* next = m_free->m_freeLink;
        delete m_free;
        m_free = next;
    }
    for (CSplitList& list : m_work.workLists)
        list.Detach();
    MemFree(m_work.vertexScratch);
}

CTrnChunk* CTrnChunkGrid::GetChunk(const TrnCoord& coord) const {
    ASSERT(coord.x < m_gridDims.x);
    ASSERT(coord.y < m_gridDims.y);
    if (!Contains(coord))
        return nullptr;
    // Row-major: in a grid 4 chunks wide, chunk (1, 2) is slot 2 * 4 + 1 = 9.
    return m_chunks[coord.y * m_gridDims.x + coord.x];
}

CTrnChunk* CTrnChunkGrid::CreateChunk(const TrnCoord& coord, const MapRect& mapRect,
                                      const PackMapTerrainChunkUVData* uvData) {
    if (!Contains(coord)) {
        ASSERT(coord.x < m_gridDims.x && coord.y < m_gridDims.y);
        return nullptr;
    }
    CTrnChunk*& slot = m_chunks[coord.y * m_gridDims.x + coord.x];
    // An existing chunk comes back as it is; mapRect and uvData are then ignored and Init does not
    // run again.
    if (slot)
        return slot;
    CTrnChunk* chunk = m_free;
    if (chunk) {
        ASSERT(chunk->FlagTest(CHUNK_FLAG_DESTRUCTED));
        m_free = chunk->m_freeLink;
        chunk->m_freeLink = nullptr;
    } else {
        chunk = new CTrnChunk;
    }
    // Init has to set every field that matters, since a recycled chunk never passes through the
    // constructor again.
    chunk->Init(&m_work, coord, mapRect, uvData);
    slot = chunk;
    return chunk;
}

void CTrnChunkGrid::DestroyChunk(const TrnCoord& coord) {
    CTrnChunk* chunk = GetChunk(coord);
    ASSERT(chunk);
    if (!chunk)
        return;
    // Reset clears only this chunk's own neighbour pointers. ForgetNeighbour clears the other side
    // and needs those pointers still set, so it has to run for each direction before the chunk is
    // destroyed.
    chunk->Reset();
    chunk->m_freeLink = m_free;
    m_free = chunk;
    m_chunks[coord.y * m_gridDims.x + coord.x] = nullptr;
}

uint32_t CTrnChunkGrid::FreeCount() const {
    uint32_t count = 0;
    for (const CTrnChunk* chunk = m_free; chunk; chunk = chunk->m_freeLink)
        ++count;
    return count;
}

MathRectU CTrnChunkGrid::ClipRect(const MathRectU& rect) const {
    ASSERTMSG(rect.x1 <= m_gridDims.x && rect.y1 <= m_gridDims.y,
              "rect.x1 <= m_mgr->m_gridDims.x && rect.y1 <= m_mgr->m_gridDims.y");
    ASSERT(rect.x1 >= rect.x0 && rect.y1 >= rect.y0);
    MathRectU r = rect;
    // The ends are clamped first and the starts then against the clamped ends, so the result is
    // never inverted. In a grid 4 wide, x 5..7 becomes 4..4, an empty range over which ForRect
    // makes no visit.
    r.x1 = r.x1 < m_gridDims.x ? r.x1 : m_gridDims.x;
    r.y1 = r.y1 < m_gridDims.y ? r.y1 : m_gridDims.y;
    r.x0 = r.x0 < r.x1 ? r.x0 : r.x1;
    r.y0 = r.y0 < r.y1 ? r.y0 : r.y1;
    return r;
}

// ---- Chunk life ----

void* CTrnChunk::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__,
                    TRN_CHUNK_MEM_CATEGORY, 0);
}

void CTrnChunk::operator delete(void* memory) { MemFree(memory); }

CTrnChunk::~CTrnChunk() {
    for (CSplitList& list : m_splitLists)
        list.Detach();
    MemFree(m_errorField);
}

void CTrnChunk::Init(TrnChunkWork* work, const TrnCoord& coord, const MapRect& mapRect,
                     const PackMapTerrainChunkUVData* uvData) {
    m_work = work;
    m_uvData = uvData ? *uvData : PackMapTerrainChunkUVData{};
    MathTransformIdentity(&m_textureTransform);
    m_scaleSpeed = {m_uvData.scaleSpeed[0], m_uvData.scaleSpeed[1], 0.0f};
    m_rotation = MathQuatFromAxisAngle(Vec3{0.0f, 0.0f, -1.0f}, m_uvData.rotation);
    m_coord = coord;
    // Columns run east from the west edge and rows run south from the north edge, so chunk (2, 1)
    // starts two chunk sizes east of x0 and one south of y1.
    m_x0 = mapRect.x0 + TRN_CHUNK_SIZE * float(coord.x);
    m_y1 = mapRect.y1 - TRN_CHUNK_SIZE * float(coord.y);
    for (CTrnChunk*& neighbour : m_neighbours)
        neighbour = nullptr;
    m_distance = 0.0f;
    std::memset(m_cornerHeights, 0, sizeof(m_cornerHeights));
    m_indexBuffer = {};
    // Allocated once per object and kept through Reset. A recycled chunk therefore still holds the
    // errors of its former place until ComputeErrorField runs; CHUNK_FLAGS_NEW includes the flag
    // that says this is due.
    if (!m_errorField) {
        m_errorField = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_ENVIRONMENT, TRN_SPLIT_BOXES, 0, true,
                                                      __FILE__, __LINE__, TRN_CHUNK_MEM_CATEGORY, 0));
    }
    m_boxMapA.SetBuffer(&work->chunkBuffer);
    m_boxMapB.SetBuffer(&work->chunkBuffer);
    m_boxMapA.Reset();
    m_boxMapB.Reset();
    // A plain assignment, which also drops CHUNK_FLAG_DESTRUCTED.
    m_flags = CHUNK_FLAGS_NEW;
    m_triangleCount = 0;
    m_stitchBits = 0;
    m_splitsToBeSent = 0;
    m_geoset = m_newGeoset = nullptr;
    m_material = m_newMaterial = m_secondMaterial = m_newSecondMaterial = nullptr;
    m_model = m_secondModel = nullptr;
    for (CSplitList& list : m_splitLists)
        list.Attach(&work->splitContext);
}

void CTrnChunk::Reset() {
    ReleaseModels();
    MemFree(m_indexBuffer.indices);
    m_indexBuffer = {};
    // The chain nodes belong to the buffer shared by the whole grid, so they must go back here for
    // other chunks to use.
    m_boxMapA.FreeChain();
    m_boxMapB.FreeChain();
    for (CSplitList& list : m_splitLists)
        list.Free();
    // A coordinate of ~0 lies outside the grid, so one left over from a reset chunk fails
    // Contains.
    m_coord = {~0u, ~0u};
    m_x0 = m_y1 = std::numeric_limits<float>::infinity();
    for (CTrnChunk*& neighbour : m_neighbours)
        neighbour = nullptr;
    m_flags = CHUNK_FLAG_DESTRUCTED;
}

void CTrnChunk::ForgetNeighbour(uint32_t dir) {
    CTrnChunk* neighbour = m_neighbours[dir];
    if (!neighbour)
        return;
    // The link is held on both sides, so the neighbour's entry for the opposite direction goes
    // too, together with the stitch bit that says this chunk has splits for it.
    const uint32_t back = TrnDirOpposite(dir);
    neighbour->m_neighbours[back] = nullptr;
    neighbour->m_stitchBits = uint8_t(neighbour->m_stitchBits & ~TrnDirBit(back));
    m_neighbours[dir] = nullptr;
}

// ---- Work lists ----

void CTrnChunk::MarkAwaitingTriangulation() {
    // The flag is what keeps the chunk from being listed twice. Whoever works off the list must
    // clear it, or later marks are silently dropped. The other two marks follow the same rule.
    if (FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
        return;
    FlagSet(CHUNK_FLAG_AWAITING_TRIANGULATION);
    m_work->owner->AppendTriangulation(m_coord);
}

void CTrnChunk::MarkAwaitingModeling() {
    if (FlagTest(CHUNK_FLAG_AWAITING_MODELING))
        return;
    FlagSet(CHUNK_FLAG_AWAITING_MODELING);
    m_work->owner->AppendModeling(m_coord);
}

void CTrnChunk::MarkAwaitingInstall() {
    // The chunk is not remembered when this test fails, so the mark has to be made again once it
    // is built.
    if (!ChunkIsBuilt(this) || FlagTest(CHUNK_FLAG_AWAITING_INSTALL))
        return;
    FlagSet(CHUNK_FLAG_AWAITING_INSTALL);
    m_work->owner->AppendInstall(m_coord);
}

// ---- Load ----

uint32_t CTrnChunk::TestLodDistance(float limit, float viewX, float viewY) {
    float dx = 0.0f;
    if (viewX > m_x0 + TRN_CHUNK_SIZE)
        dx = viewX - (m_x0 + TRN_CHUNK_SIZE);
    else if (viewX < m_x0)
        dx = m_x0 - viewX;
    float dy = 0.0f;
    if (viewY > m_y1)
        dy = viewY - m_y1;
    else if (viewY < m_y1 - TRN_CHUNK_SIZE)
        dy = (m_y1 - TRN_CHUNK_SIZE) - viewY;
    // The larger axis gap is taken, not the straight-line distance: a viewer 30 east and 40 north
    // of the chunk's corner is at 40, not 50. Above the chunk both gaps are 0.
    m_distance = dx > dy ? dx : dy;
    const bool wasInside = FlagTest(CHUNK_FLAG_IN_LOD_DISTANCE);
    // The comparison is strict, so a chunk exactly at the limit is outside, and with a limit of 0
    // every chunk is.
    if (limit > m_distance) {
        FlagSet(CHUNK_FLAG_IN_LOD_DISTANCE);
        // Set on entry only; a chunk that stays inside keeps whatever the later steps have made of
        // these flags.
        if (!wasInside)
            FlagSet(CHUNK_FLAG_FORCE_SPLIT | CHUNK_FLAG_FULL_DETAIL | CHUNK_FLAG_FULL_DETAIL_PENDING);
    } else {
        FlagClear(CHUNK_FLAG_IN_LOD_DISTANCE | CHUNK_FLAG_FORCE_SPLIT | CHUNK_FLAG_FULL_DETAIL |
                  CHUNK_FLAG_FULL_DETAIL_PENDING);
    }
    // TRN_LOD_CHANGED is 0, so compare the result with the constants instead of testing it as a
    // boolean.
    return wasInside != FlagTest(CHUNK_FLAG_IN_LOD_DISTANCE) ? TRN_LOD_CHANGED : TRN_LOD_UNCHANGED;
}

void CTrnChunk::LinkNeighbours() {
    // West, east, north, south; the index is also that of m_splitLists and of the stitch bits. A
    // step of -1 from 0 wraps to the largest u32, which Contains refuses.
    static const int32_t kStep[TRN_DIRS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    const CTrnChunkGrid* grid = m_work->grid;
    for (uint32_t dir = 0; dir < TRN_DIRS; ++dir) {
        const TrnCoord at = {m_coord.x + uint32_t(kStep[dir][0]), m_coord.y + uint32_t(kStep[dir][1])};
        // Contains is asked first because GetChunk asserts on a coordinate outside the grid, and
        // chunks on the rim have such neighbours.
        CTrnChunk* neighbour = grid->Contains(at) ? grid->GetChunk(at) : nullptr;
        if (!neighbour || !ChunkIsBuilt(neighbour)) {
            m_neighbours[dir] = nullptr;
            continue;
        }
        const uint32_t back = TrnDirOpposite(dir);
        // Both sides are linked at once, so of two adjacent chunks the one that links later, when
        // the other is built, completes the pair.
        m_neighbours[dir] = neighbour;
        neighbour->m_neighbours[back] = this;
        // A stitch bit means that the chunk on that side holds splits for this edge. It is derived
        // for both chunks, since either may have split before the link existed.
        if (m_splitLists[dir].Count())
            neighbour->m_stitchBits = uint8_t(neighbour->m_stitchBits | TrnDirBit(back));
        if (neighbour->m_splitLists[back].Count())
            m_stitchBits = uint8_t(m_stitchBits | TrnDirBit(dir));
    }
}

void CTrnChunk::ReadCornerHeights() {
    const float* block = m_work->mapMgr ? m_work->mapMgr->GetChunkHeights(m_coord) : nullptr;
    if (!block) {
        std::memset(m_cornerHeights, 0, sizeof(m_cornerHeights));
        return;
    }
    // The block has one more height a side than the chunk has tiles, so the last corner is at
    // index CHUNK_TILES, not one less.
    const uint32_t last = CHUNK_TILES;
    m_cornerHeights[0] = block[0];
    m_cornerHeights[1] = block[last];
    m_cornerHeights[2] = block[last * TRN_BLOCK_PITCH];
    m_cornerHeights[3] = block[last * TRN_BLOCK_PITCH + last];
}

void CTrnChunk::ComputeErrorField() {
    const float* block = m_work->mapMgr ? m_work->mapMgr->GetChunkHeights(m_coord) : nullptr;
    if (!block) {
        std::memset(m_errorField, 0, TRN_SPLIT_BOXES);
        return;
    }
    const TrnTables& t = TrnTable();
    for (uint32_t box = 0; box < TRN_SPLIT_BOXES; ++box) {
        const TrnTileXY o = t.boxOrigin[box];
        // The box origin is an offset in tiles into the chunk's block. TrnBoxError reads size + 1
        // heights a side, so adjacent boxes share their border heights.
        m_errorField[box] = TrnBoxError(block + o.y * TRN_BLOCK_PITCH + o.x, TRN_BLOCK_PITCH, t.boxSize[box]);
    }
}

}  // namespace NTerrain
