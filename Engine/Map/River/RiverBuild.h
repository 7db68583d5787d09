#pragma once
// The geometry a reach's jobs compute (docs/terrain.md, "Rivers"): the
// vertex rows of the straight part, the bend and the joint row that meets
// the next reach, and the indices of a level of detail with full-resolution
// seams where reaches meet.

#include "Engine/Map/River/RiverGeometry.h"

#include <atomic>
#include <cstdint>

struct JmJob;
class RiDepth;
class RiDepthFile;
namespace NMap {
class IMap;
}

inline constexpr uint32_t RIVER_TEXCOORD_SETS_MAX = 8;
// A reach's geometry draws with 16-bit indices.
inline constexpr uint32_t RIVER_VERTICES_MAX = 65536;

// The cells of a reach: across w, along n, around the curve c.
struct RiCellCounts {
    uint32_t across = 4;
    uint32_t along = 4;
    uint32_t curve = 4;
};

// Vertex and index counts of a reach (nextAcross only with a successor).
struct RiBuildCounts {
    uint64_t vertices = 0;
    uint64_t indices = 0;
};
RiBuildCounts RiBuildCountsFor(const RiCellCounts& cells, uint32_t nextAcross, bool successor);

// One texture-coordinate set's values along the river.
struct RiTexCoordSet {
    float tiling = 1.0f;
    float start = 0.0f;  // the tilings of the river's earlier reaches summed
};

struct RiVertexJobRecord {
    RiReachGeometry geometry;
    RiCellCounts cells;
    float curvePercent = 0.05f;
    float flow = 8.0f;
    float depthMargin = RIVER_DEPTH_MARGIN;
    uint32_t fvf = 0;
    uint32_t vertexSize = 0;
    uint32_t vertexCount = 0;
    uint32_t packFlags = 0;
    float xTiling = 1.0f;
    float widestWidth = 180.0f;
    RiTexCoordSet sets[RIVER_TEXCOORD_SETS_MAX];
    Vec2 flowScales = {};  // the flow texture's texel scales
    void* vertices = nullptr;  // the locked vertex array
    RiDepth* depth = nullptr;
    const RiDepthFile* fileDepth = nullptr;
    NMap::IMap* map = nullptr;
    uint32_t startFrame = 0;
};

struct RiIndexJobRecord {
    uint32_t lod = 0;
    RiCellCounts cells;
    bool successor = false;
    bool predecessor = false;
    uint32_t nextAcross = 4;
    float width = 180.0f;
    float nextWidth = 180.0f;
    uint16_t* indices = nullptr;  // the locked index array
    uint32_t indexCount = 0;
    // What validation reads: the vertices, their format and the reach's box.
    const void* vertices = nullptr;
    uint32_t vertexCount = 0;
    uint32_t vertexSize = 0;
    Vec3 origin = {};
    Aabb box = {};
    uint64_t riverGuid = 0;
    uint32_t reachIndex = 0;
    uint32_t startFrame = 0;
};

// The vertices of the record into its locked array, positions relative to
// the reach's start (docs/terrain.md has the rows and the fields).
void RiBuildVertices(const RiVertexJobRecord& record);
// The indices of the record's level into its locked array; the rest of the
// array stays 0. The number written.
uint32_t RiBuildIndices(const RiIndexJobRecord& record);
// Every index below the vertex count and every vertex within the box grown
// by 100; each fault logs three Error lines. The number of faults.
uint32_t RiValidateGeometry(const RiIndexJobRecord& record);

// The work of the vertex job (depth grid, vertices, flow image) and of the
// index job (indices, validation), without the job's bookkeeping.
void RiVertexJobRun(const RiVertexJobRecord& record);
void RiIndexJobRun(const RiIndexJobRecord& record);

// The job procedures: the work, the start frame stamped, the depth grid
// unlocked and the job counted done.
void RiVertexJobProc(JmJob* job);
void RiIndexJobProc(JmJob* job);
