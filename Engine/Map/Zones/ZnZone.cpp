/*
 * Builds a zone from its stored record and answers questions about its vertices, chunks and codes.
 * Loading first checks the rectangle, then derives the world and chunk rectangles from it, copies
 * the data over, and last checks the data against the rectangle. The row and index functions work
 * from the vertex rectangle and the code arrays that loading leaves behind. Failures in loading
 * are logged and reported as false, while queries outside the zone assert and return a fallback.
 */
#include "Engine/Map/Zones/ZnZone.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Zones/ZnZoneFormat.h"

#include <algorithm>
#include <cstring>

namespace MapZone {

namespace {

// Why the rectangle cannot be a zone's, or null.
const char* ZnZoneRectFault(const ZnVertRect& rect) {
    // The order of the tests matters. Once the corners are known to be ordered, not negative and
    // bounded, the side lengths below can be subtracted without overflow. Equal corners pass, so
    // an empty zone is allowed.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return "its rectangle's maximum lies below its minimum";
    if (rect.x0 < 0 || rect.y0 < 0)
        return "its rectangle starts below the map's corner";
    // Testing the maximum is enough, as the minimum is not above it. At the limit 16777216 x 48 =
    // 805306368, which fits 32 bits.
    if (rect.x1 > ZONE_MAX_VERTEX || rect.y1 > ZONE_MAX_VERTEX)
        return "its rectangle lies too far from the map's corner";
    // Two sides of 65535 give 4294836225 vertices, just under 2^32.
    if (rect.x1 - rect.x0 > ZONE_MAX_SIDE_VERTICES || rect.y1 - rect.y0 > ZONE_MAX_SIDE_VERTICES)
        return "its rectangle is too large";
    return nullptr;
}

// Why the zone's codes or collide data cannot be read, or null.
const char* ZnZoneDataFault(const CIZone& zone) {
    const uint64_t vertices = uint64_t(zone.Width()) * zone.Height();
    // Without rows the codes are raw, and surplus ones are accepted. With rows, their count is
    // compared before ZnCodeRowsValid is told to read Height() of them.
    if (!zone.encoding.Count()) {
        if (zone.codes.Count() < vertices)
            return "fewer codes than vertices";
    } else if (zone.encoding.Count() != zone.Height() ||
               !ZnCodeRowsValid(zone.codes.Ptr(), zone.codes.Count(), zone.encoding.Ptr(), zone.Height(),
                                zone.Width())) {
        return "run-length rows that read past the codes";
    }
    if (!(zone.flags & ZONE_FLAG_COLLIDE_DATA))
        return nullptr;
    // Depends on m_chunkRect, so ZoneLoad has to set that before this check runs.
    const uint64_t chunks = uint64_t(zone.ChunkColumns()) * (zone.m_chunkRect.y1 - zone.m_chunkRect.y0);
    if (zone.collideStart.Count() != chunks)
        return "collide data without one start per chunk";
    for (uint16_t start : zone.collideStart) {
        // A start equal to the count passes, as for a last chunk without entries: with 5 entries,
        // 5 is accepted and 6 is not.
        if (start > zone.collide.Count())
            return "a collide start past the entries";
    }
    return nullptr;
}

// The vertex must not be negative, as the cast would make it huge; ZnZoneRectFault has ruled that
// out before.
uint32_t ZnZoneChunkFloor(int32_t vertex) {
    return uint32_t(vertex) / ZONE_CHUNK_VERTICES;
}

// Rounds up to an exclusive end. Vertices 40 to 70 give floor 1 and ceil 101 / 32 = 3, so chunks 1
// and 2.
uint32_t ZnZoneChunkCeil(int32_t vertex) {
    return (uint32_t(vertex) + ZONE_CHUNK_VERTICES - 1) / ZONE_CHUNK_VERTICES;
}

}  // namespace

CIZone::CIZone(CIZoneContext* context) : m_context(context) {
    codes.SetGrowSize(64);
    encoding.SetGrowSize(64);
    collide.SetGrowSize(64);
    collideStart.SetGrowSize(64);
}

CIZone::~CIZone() {
    // The grid must still exist here, so a partition has to outlive the zones entered into it or
    // clear their m_grid first.
    if (m_grid)
        m_grid->RemoveItem(this);
}

uint32_t CIZone::PartitionRecordOffset() const {
    // Measured on the live object because the class has virtual methods, for which offsetof is not
    // guaranteed to work.
    return uint32_t(reinterpret_cast<const char*>(&m_partition) - reinterpret_cast<const char*>(this));
}

bool ZoneLoad(CIZone* zone, const PackMapZone* pack, const MathRect& mapBounds) {
    int32_t rect[4];
    std::memcpy(rect, pack->vertRect, sizeof(rect));
    const ZnVertRect vertRect = {rect[0], rect[1], rect[2], rect[3]};
    const uint16_t broadId = pack->broadId;
    if (const char* fault = ZnZoneRectFault(vertRect)) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: zone %u skipped: %s.", broadId, fault);
        return false;
    }
    zone->broadId = broadId;
    zone->seed = pack->seed;
    const uint32_t defToken = pack->defToken;
    // Token 0 belongs to the default definition, so a stored 0 becomes 1, the value a new CIZone
    // starts with.
    zone->defToken = defToken ? defToken : 1;
    zone->m_vertRect = vertRect;
    zone->m_origin = mapBounds;
    // With a map corner at -1000, vertex 32 lies at -1000 + 48 x 32 = 536.
    zone->m_worldRect = {mapBounds.x0 + ZONE_VERTEX_UNITS * float(vertRect.x0),
                         mapBounds.y0 + ZONE_VERTEX_UNITS * float(vertRect.y0),
                         mapBounds.x0 + ZONE_VERTEX_UNITS * float(vertRect.x1),
                         mapBounds.y0 + ZONE_VERTEX_UNITS * float(vertRect.y1)};
    zone->m_chunkRect = {ZnZoneChunkFloor(vertRect.x0), ZnZoneChunkFloor(vertRect.y0),
                         ZnZoneChunkCeil(vertRect.x1), ZnZoneChunkCeil(vertRect.y1)};
    zone->codes.Set(pack->flags.Data(), pack->flags.Count());
    const PackMapZoneEncodingData* rows = pack->encodeData.Data();
    const uint32_t rowCount = pack->encodeData.Count();
    zone->encoding.SetAlloc(rowCount, rowCount);
    for (uint32_t i = 0; i < rowCount; ++i)
        zone->encoding[i] = {rows[i].index, rows[i].offset};
    if (pack->offsetData.Count())
        zone->collideStart.Set(pack->offsetData.Data(), pack->offsetData.Count());
    if (const uint32_t collideCount = pack->collideData.Count()) {
        zone->collide.SetAlloc(collideCount, collideCount);
        // A raw byte copy, so ZoneCollide and the stored entry must keep the same size and field
        // order.
        std::memcpy(zone->collide.Ptr(), pack->collideData.Data(), sizeof(ZoneCollide) * collideCount);
        zone->flags |= ZONE_FLAG_COLLIDE_DATA;
    }
    // Runs last because it reads the zone's own fields. On failure the zone stays partly filled,
    // and the caller has to discard it.
    if (const char* fault = ZnZoneDataFault(*zone)) {
        LogMsg(LOG_SEVERITY_ERROR, "Zones: zone %u skipped: %s.", broadId, fault);
        return false;
    }
    return true;
}

uint32_t VertexIndex(const CIZone& zone, int32_t x, int32_t y) {
    const ZnVertRect& rect = zone.m_vertRect;
    const bool inside = x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
    ASSERTMSG(inside, "vertCoord inside m_vertRect");
    if (!inside)
        return 0;
    // In a zone {10, 20, 42, 52}, vertex (12, 21) has index 32 x 1 + 2 = 34. The fallback 0 is
    // also the first vertex's index, so callers cannot use it to detect an error.
    return zone.Width() * uint32_t(y - rect.y0) + uint32_t(x - rect.x0);
}

Vec2 VertexPosition(const CIZone& zone, int32_t x, int32_t y) {
    // Unsigned products wrap instead of overflowing, which would be undefined for signed values.
    const uint32_t px = uint32_t(x) * uint32_t(ZONE_VERTEX_UNITS);
    const uint32_t py = uint32_t(y) * uint32_t(ZONE_VERTEX_UNITS);
    return {float(px) + zone.m_origin.x0, float(py) + zone.m_origin.y0};
}

ZnVertRect ChunkVertexRect(int32_t chunkX, int32_t chunkY) {
    const auto corner = [](int32_t chunk, int64_t end) {
        // The 64-bit end widens the sum before it is multiplied. Chunk 67108863 ends at 2^31,
        // which is clamped to 2147483647.
        const int64_t vertex = int64_t(ZONE_CHUNK_VERTICES) * (chunk + end);
        return int32_t(std::clamp<int64_t>(vertex, INT32_MIN, INT32_MAX));
    };
    return {corner(chunkX, 0), corner(chunkY, 0), corner(chunkX, 1), corner(chunkY, 1)};
}

bool DecodeRow(const CIZone& zone, uint32_t y, uint32_t x0, uint32_t x1, uint8_t* out) {
    const uint32_t width = zone.Width();
    const bool inside = x0 <= x1 && x1 <= width && y < zone.Height();
    ASSERTMSG(inside, "endX <= dims.x && y < dims.y");
    if (!inside)
        return false;
    if (zone.encoding.Count()) {
        // The row is bounds-checked before encoding[y] is evaluated, so the order of the two
        // conditions has to stay.
        const bool read = y < zone.encoding.Count() &&
                          ZnCodeDecodeRow(zone.codes.Ptr(), zone.codes.Count(), zone.encoding[y], x0, x1, out);
        ASSERTMSG(read, "index < m_count");
        return read;
    }
    // The exclusive end of the span in the codes. With width 32, row 2 and columns 5 to 9, it is 2
    // x 32 + 10 = 74, and the copy starts at 74 - 5 = 69.
    const uint64_t end = uint64_t(y) * width + x1;
    const bool read = end <= zone.codes.Count();
    ASSERTMSG(read, "index < m_count");
    // An empty span touches neither buffer; a span past the codes is filled with zeros instead.
    if (read && x1 > x0)
        std::memcpy(out, zone.codes.Ptr() + (end - (x1 - x0)), x1 - x0);
    else if (x1 > x0)
        std::memset(out, 0, x1 - x0);
    return read;
}

}  // namespace MapZone
