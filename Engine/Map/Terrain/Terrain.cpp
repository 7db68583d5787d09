// The terrain module object: its reference count, the calls the map makes
// and the terrain's own slots (the altitude and ray queries forward to
// TerrainQuery.h).

#include "Engine/Map/Terrain/Terrain.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Terrain/TerrainQuery.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NTerrain {

namespace {

// The nearest whole number of tiles from the grid's corner (halves to even)
// when it lies in [0, limit).
bool TrnNearestVertex(float offset, uint32_t limit, uint32_t* out) {
    // nearbyint follows the current rounding mode, by default halves to even: an offset of 144 is
    // 1.5 tiles and gives 2, and 240 is 2.5 tiles and also gives 2.
    const float nearest = std::nearbyint(offset / TRN_TILE_SIZE);
    // The test is negated so that a NaN fails it as well. It must come before the cast, since
    // converting a negative or too large float to unsigned is undefined.
    if (!(nearest >= 0.0f && nearest < float(limit)))
        return false;
    *out = uint32_t(nearest);
    return true;
}

}  // namespace

void CTrnChunkIter::Init(const CTrnChunkPins* pins, const TrnCoord& chunk) {
    m_pins = pins;
    m_chunk = chunk;
    const float* first = pins ? pins->GetChunk(chunk) : nullptr;
    // The last pointer ends the first row, 33 floats on. Without a pin table or a pinned chunk all
    // three are null, so IsDone holds at once.
    m_cursor = {first, first, first ? first + TRN_CHUNK_VERTS : nullptr};
}

void CTrnChunkIter::Advance(uint32_t n) {
    TrnSampleCursorAdvance(&m_cursor, n);
}

CGuidKey::CGuidKey(const uint8_t* guid) {
    std::memcpy(m_guid, guid, sizeof(m_guid));
}

// The node starts linked to itself, which IsShared reads as "not in the table". The reference
// count starts at 0, so an owner must call AddRef before its matching Release.
CTerrain::CTerrain(const uint8_t* guid, const TrnCoord& dims, const MapRect& rect)
    : CGuidKey(guid),
      m_staticNode{&m_staticNode, &m_staticNode, this},
      m_dims(dims),
      m_gridDims{dims.x / MAP_CHUNK_SIZE, dims.y / MAP_CHUNK_SIZE},
      m_rect(rect),
      m_mapMgr(dims) {}

CTerrain::~CTerrain() {
    // The table's neighbours point into this object, so it must be unlinked before it is
    // destroyed.
    ASSERT(!IsShared());
}

void* CTerrain::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), 0, false, __FILE__, __LINE__, TRN_MEM_CATEGORY, 0);
}

void CTerrain::operator delete(void* memory) {
    MemFree(memory);
}

void CTerrain::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // Testing for 0 first keeps the unsigned count from wrapping to 4294967295. No member may be
    // touched after the delete.
    if (m_refCount && !--m_refCount)
        delete this;
}

void CTerrain::ReleaseModule() {
    // The count of a terrain in the table is guarded by the table's lock, so its release goes
    // through the table; Release itself takes no lock.
    if (IsShared())
        TrnStaticRelease(this);
    else
        Release();
}

bool CTerrain::GetAltitudeDisc(float x, float y, float radius, float* altitude) {
    return QueryAltitudeCircle({x, y, radius}, altitude, nullptr);
}

bool CTerrain::GetAltitudePoint(float x, float y, float* altitude) {
    return QueryAltitude({x, y}, altitude);
}

MapSampleRect CTerrain::GetSampleExtent() {
    // The far bounds are exclusive and count vertices, one more than tiles: 64 tiles a side give
    // vertices 0 to 64, hence 65.
    return {0, 0, m_dims.x + 1, m_dims.y + 1};
}

// The map's "tiles" of 32 x 32 vertices are the chunks.
uint32_t CTerrain::GetTileFlags(uint32_t tileX, uint32_t tileY) {
    return m_mapMgr.GetChunkFlags({tileX, tileY});
}

bool CTerrain::CheckVertRect(const MapSampleRect& rect) const {
    ASSERT(rect.x1 <= m_dims.x + 1);
    ASSERT(rect.y1 <= m_dims.y + 1);
    ASSERT(rect.x0 <= rect.x1);
    ASSERT(rect.y0 <= rect.y1);
    // The asserted conditions are tested again so that callers can refuse a bad rectangle where
    // execution goes on past an assert. Equal bounds, an empty rectangle, pass.
    return rect.x1 <= m_dims.x + 1 && rect.y1 <= m_dims.y + 1 && rect.x0 <= rect.x1 &&
           rect.y0 <= rect.y1;
}

void CTerrain::GetHeightSource(TrnHeightSource* source, const MapSampleRect& rect) {
    // A rectangle that does not fit falls back to vertex (0, 0). The source points at this
    // terrain's own table, so it must not outlive the terrain.
    const bool fits = CheckVertRect(rect);
    *source = {&m_mapMgr.GetHeightTable(), fits ? rect.x0 : 0, fits ? rect.y0 : 0};
}

// In block mode a rectangle over a chunk that is not pinned has no ground:
// the iterator is left ended rather than reading a block that is not there.
void CTerrain::GetVertIter(CTrnVertIter* iter, const MapSampleRect& rect) {
    *iter = {};
    iter->table = &m_mapMgr.GetHeightTable();
    if (!CheckVertRect(rect))
        return;
    // The pin test takes inclusive corners while the rectangle's far bounds are exclusive: columns
    // [0, 33) become 0 to 32.
    const MathRectU lastIncluded = {rect.x0, rect.y0, std::max(rect.x0, rect.x1 - 1),
                                    std::max(rect.y0, rect.y1 - 1)};
    if (!m_mapMgr.GetPins().IsRectPinned(lastIncluded))
        return;
    iter->x0 = rect.x0;
    iter->y0 = rect.y0;
    iter->x1 = rect.x1;
    iter->y1 = rect.y1;
    TrnHeightReaderBegin(iter, rect.x0, rect.y0);
}

// The last vertex column and row belong to the last chunks; 0 for a vertex
// outside the grid or of a chunk that is not pinned.
float CTerrain::GetSampleHeight(const TrnHeightSource& source, uint32_t column, uint32_t row) {
    if (column > m_dims.x || row > m_dims.y)
        return 0.0f;
    // With 64 tiles, column 64 divides to chunk 2, which does not exist; the clamp gives chunk 1,
    // where it is local column 32, the last own vertex.
    const TrnCoord chunk = {std::min(column / MAP_CHUNK_SIZE, m_gridDims.x - 1),
                            std::min(row / MAP_CHUNK_SIZE, m_gridDims.y - 1)};
    const float* heights = m_mapMgr.GetChunkHeights(chunk);
    if (!heights)
        return 0.0f;
    // Vertex (40, 33) is local (8, 1) of chunk (1, 1), so the index is 8 + 35 = 43.
    return heights[(column - MAP_CHUNK_SIZE * chunk.x) +
                   TRN_BLOCK_PITCH * (row - MAP_CHUNK_SIZE * chunk.y)];
}

// cell: the index of the chunk of the nearest vertex (0 outside).
uint32_t CTerrain::GetSurfaceIndex(float x, float y, uint32_t* cell) {
    TrnCoord vert = {};
    const bool inside = QueryVertCoord({x, y}, &vert);
    // Chunks are numbered row by row from the north: on a grid 2 wide, vertex (40, 33) is in chunk
    // (1, 1), index 3. A 0 may mean the first chunk or a position outside.
    if (cell)
        *cell = inside ? (vert.y / MAP_CHUNK_SIZE) * m_gridDims.x + vert.x / MAP_CHUNK_SIZE : 0;
    return QuerySurfaceIndex({x, y});
}

bool CTerrain::GetCell(float x, float y, uint32_t* cell) {
    // Floor picks the tile that contains the position, unlike the nearest vertex of
    // QueryVertCoord. The result is the tile's index within its own chunk, 0 to 1023: offsets of
    // 3300 east and 100 south are tile (34, 1), giving 1 * 32 + 2 = 34.
    const float column = std::floor((x - m_rect.x0) / TRN_TILE_SIZE);
    const float row = std::floor((m_rect.y1 - y) / TRN_TILE_SIZE);
    if (!(column >= 0.0f && column < float(m_gridDims.x * MAP_CHUNK_SIZE) && row >= 0.0f &&
          row < float(m_gridDims.y * MAP_CHUNK_SIZE)))
        return false;
    *cell = (uint32_t(row) % MAP_CHUNK_SIZE) * MAP_CHUNK_SIZE + uint32_t(column) % MAP_CHUNK_SIZE;
    return true;
}

void CTerrain::GetChunkIter(CTrnChunkIter* iter, const TrnCoord& chunk) {
    ASSERTMSG(chunk.x < m_gridDims.x, "chunkCoord.x < m_gridDims.x");
    ASSERTMSG(chunk.y < m_gridDims.y, "chunkCoord.y < m_gridDims.y");
    // The iterator keeps a pointer to this terrain's pins, so the terrain must outlive it.
    iter->Init(&m_mapMgr.GetPins(), chunk);
}

bool CTerrain::QueryVertCoord(const Vec2& pos, TrnCoord* coord) {
    ASSERT(coord);
    TrnCoord vert = {};
    // The limit is the tile count, so a position that rounds to the last vertex column or row
    // counts as outside. Callers can therefore divide the result by 32 and stay inside the grid.
    // Both axes go to a local first, so a failure on y leaves no half-written coord.
    if (!coord || !TrnNearestVertex(pos.x - m_rect.x0, m_gridDims.x * MAP_CHUNK_SIZE, &vert.x) ||
        !TrnNearestVertex(m_rect.y1 - pos.y, m_gridDims.y * MAP_CHUNK_SIZE, &vert.y))
        return false;
    *coord = vert;
    return true;
}

uint16_t CTerrain::QuerySurfaceIndex(const Vec2& pos) {
    TrnCoord vert = {};
    if (!QueryVertCoord(pos, &vert))
        return 0;
    const TrnCoord chunk = {vert.x / MAP_CHUNK_SIZE, vert.y / MAP_CHUNK_SIZE};
    // The vertex's 2-bit layer, 0 to 3, selects one of its chunk's four surface indices.
    return m_mapMgr.GetSurfaceIndex(chunk, m_mapMgr.GetTileLayer(vert));
}

bool CTerrain::QueryAltitudeCircle(const TrnCircle& circle, float* z, Vec3* normal) {
    // The map manager is built from the dims alone and has no world position, so the queries are
    // handed the rectangle too.
    return TrnQueryAltitudeCircle(m_mapMgr, m_rect, circle, z, normal);
}

bool CTerrain::QueryAltitude(const Vec2& pos, float* z) {
    return TrnQueryAltitude(m_mapMgr, m_rect, pos, z);
}

bool CTerrain::RayCast(const Vec3& origin, const Vec3& direction, float* distance,
                       float minDistance) {
    // distance carries the ray's length in and the hit's out, so a caller that reuses the variable
    // must set it again before the next cast.
    return TrnRayCast(m_mapMgr, m_rect, origin, direction, distance, minDistance);
}

bool CTerrain::IntersectSegment(const Vec3& start, const Vec3& end, const Vec3& direction,
                                float* fraction, float minFraction) {
    return TrnIntersectSegment(m_mapMgr, m_rect, start, end, direction, fraction, minFraction);
}

bool CTerrain::SegmentHits(const Vec3& start, const Vec3& end) {
    return TrnSegmentHits(m_mapMgr, m_rect, start, end);
}

bool CTerrain::SegmentCast(const Vec3& start, const Vec3& end, float* fraction) {
    return TrnSegmentCast(m_mapMgr, m_rect, start, end, fraction);
}

}  // namespace NTerrain
