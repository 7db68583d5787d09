#pragma once
// A ground-cover zone: a rectangle of terrain vertices (48 units apart,
// counted from the map's lower corner) with one code per vertex that names
// the layer and model growing there, stored raw or run-length coded
// (ZnCode.h), and optional collide data (heights and normals of the placed
// vertices). Client context thread.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathRect.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Map/Zones/ZnCode.h"
#include "Services/Partition/Partition.h"

#include <cstdint>

struct PackMapZone;

namespace MapZone {

class CIZoneContext;

inline constexpr float ZONE_VERTEX_UNITS = 48.0f;
inline constexpr uint32_t ZONE_CHUNK_VERTICES = 32;
inline constexpr float ZONE_CHUNK_UNITS = 1536.0f;
// Longest side of a zone in vertices: width x height stays a 32-bit count.
inline constexpr int32_t ZONE_MAX_SIDE_VERTICES = 65535;
// Farthest vertex coordinate of a zone: chunk and world coordinates stay
// within 32 bits.
inline constexpr int32_t ZONE_MAX_VERTEX = 1 << 24;

// CIZone::flags
enum : uint32_t {
    ZONE_FLAG_NOT_COLLIDABLE = 0x1,  // left out of collidable-only collections
    ZONE_FLAG_COLLIDE_DATA = 0x2,
};

// Vertices x0 to x1 - 1, rows y0 to y1 - 1.
struct ZnVertRect {
    int32_t x0, y0, x1, y1;
    bool operator==(const ZnVertRect&) const = default;
};

struct ZoneCollide {
    float normalX;
    float normalY;
    float zPos;
};

class IZnSpawnee : public THashKeyVal<uint32_t> {
public:
    virtual ~IZnSpawnee() = default;
};
class IZoneTool : public IZnSpawnee {};
class IZone : public IZoneTool {};

class CIZone : public IZone {
public:
    explicit CIZone(CIZoneContext* context);
    // Leaves the grid partition it was entered into.
    ~CIZone() override;
    CIZone(const CIZone&) = delete;
    CIZone& operator=(const CIZone&) = delete;

    uint32_t Width() const { return uint32_t(m_vertRect.x1 - m_vertRect.x0); }
    uint32_t Height() const { return uint32_t(m_vertRect.y1 - m_vertRect.y0); }
    uint32_t ChunkColumns() const { return m_chunkRect.x1 - m_chunkRect.x0; }
    // The byte offset of m_partition for the partition's item link.
    uint32_t PartitionRecordOffset() const;

    uint32_t id = 0;  // given by the context (the hash key too)
    CIZoneContext* m_context;
    MathRect m_origin = {};  // the map bounds; x0, y0 are the origin of vertex coordinates
    ZnVertRect m_vertRect = {};
    MathRect m_worldRect = {};
    MathRectU m_chunkRect = {};
    uint32_t defToken = 1;
    TFArray<uint8_t> codes;
    TFArray<ZnCodeRow> encoding;  // one per row when run-length coded, else empty
    TFArray<ZoneCollide> collide;
    TFArray<uint16_t> collideStart;  // per chunk of m_chunkRect, row-major
    uint16_t broadId = 0;
    uint8_t seed = 0;
    uint32_t flags = 0;  // ZONE_FLAG_...
    PartitionRecord m_partition;
    uint32_t m_partitionWords[2] = {};
    CPartition* m_grid = nullptr;  // the partition holding m_partition, or null
};

// Fills the zone from its stored record. False, with an Error line, when
// the record cannot be used: a rectangle with a maximum below its minimum,
// a negative corner or one past ZONE_MAX_VERTEX, a side over
// ZONE_MAX_SIDE_VERTICES; raw codes fewer
// than the vertices; run-length rows that are not one per row or that read
// past the codes; collide data without one start per chunk or with a start
// past the entries. The context then leaves the zone out.
bool ZoneLoad(CIZone* zone, const PackMapZone* pack, const MathRect& mapBounds);

// (x1 - x0) x (y - y0) + (x - x0); asserts and answers 0 outside the rectangle.
uint32_t VertexIndex(const CIZone& zone, int32_t x, int32_t y);
// (48x + origin.x, 48y + origin.y), the products as unsigned 32-bit values.
Vec2 VertexPosition(const CIZone& zone, int32_t x, int32_t y);
// {32x, 32y, 32x + 32, 32y + 32}, clamped to the 32-bit range.
ZnVertRect ChunkVertexRect(int32_t chunkX, int32_t chunkY);
// The codes of the zone-relative row y, columns x0 to x1 - 1, into out.
// False (asserted; out zeroed) for a row or column outside the zone or a
// run that reads past the codes.
bool DecodeRow(const CIZone& zone, uint32_t y, uint32_t x0, uint32_t x1, uint8_t* out);

}  // namespace MapZone
