/*
 * Computes the vertices and indices of one river reach, as the work of two jobs. RiBuildCountsFor
 * gives the array sizes, and RiBuildVertices lays rows down in the order in which RiBuildIndices
 * numbers them: straight rows, bend rows, then one joint row with the next reach's vertex count.
 * These three must therefore change together. The index job reads the vertices back to check them,
 * so they have to be written before it runs.
 */
#include "Engine/Map/River/RiverBuild.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Engine/Map/River/RiverJobs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Slack round the box, in x and y, before a vertex counts as out of bounds.
constexpr float RIVER_VALIDATE_MARGIN = 100.0f;

// One row of vertices: w + 1 points across a cross-section.
struct RiRow {
    RiSection section;
    float halfWidth;
    float width;
    uint32_t across;
    float along;      // 0 at S, 1 at B: the v coordinate's progress
    float flowAlong;  // the flow texture's progress along
};

// Writes vertices one after another through m_out. It keeps no end of its own, so the buffer must
// hold the count given by RiBuildCountsFor.
class CRiVertexWriter {
public:
    explicit CRiVertexWriter(const RiVertexJobRecord& record)
        : m_record(record), m_out(static_cast<uint8_t*>(record.vertices)) {
        m_sets = GrFvfTexCoordCount(record.fvf);
        m_sets = std::min(m_sets, RIVER_TEXCOORD_SETS_MAX);
        // The flow set is the last but one: of four sets it is set 2, while 0, 1 and 3 stay
        // ordinary. UINT32_MAX matches no set, so without the flag or with fewer than two sets
        // there is none.
        const bool flow = (record.packFlags & 1u) && m_sets >= 2;
        m_flowSet = flow ? m_sets - 2 : UINT32_MAX;
    }

    // across is a divisor and must be at least 1. Four cells give five vertices, at s = 0, 0.25,
    // 0.5, 0.75 and 1.
    void Row(const RiRow& row) {
        for (uint32_t k = 0; k <= row.across; ++k)
            Vertex(row, float(k) / float(row.across));
    }
    void Zeros(uint64_t count) {
        // vertexSize has to equal the bytes that Vertex writes for the same format, or the two
        // ways of advancing m_out disagree.
        const size_t bytes = size_t(count) * m_record.vertexSize;
        std::memset(m_out, 0, bytes);
        m_out += bytes;
    }

private:
    void Floats(const float* values, unsigned count) {
        std::memcpy(m_out, values, sizeof(float) * count);
        m_out += sizeof(float) * count;
    }
    void Vec(const Vec3& v) {
        const float values[3] = {v.x, v.y, v.z};
        Floats(values, 3);
    }
    // The attributes go out in a fixed order that must be the order of the vertex format.
    // RiValidateGeometry relies on the position coming first.
    void Vertex(const RiRow& row, float s) {
        const RiVertexJobRecord& r = m_record;
        const uint32_t fvf = r.fvf;
        // Positions are relative to the reach's start. With a half-width of 90, s = 0.25 lies 45
        // from the centre, against the side vector.
        const Vec3 p = row.section.centre + row.section.side * ((2.0f * s - 1.0f) * row.halfWidth) -
                       r.geometry.start;
        if (fvf & GR_FVF_POSITION)
            Vec(p);
        if (fvf & GR_FVF_NORMAL)
            Vec(r.geometry.frame.up);
        if (fvf & GR_FVF_DIFFUSE) {
            // 1 in the middle and 0 at both edges: s = 0.25 gives 0.5, stored as 127.
            const float fade = MathClamp(1.0f - std::fabs(2.0f * s - 1.0f), 0.0f, 1.0f);
            const uint8_t bytes[4] = {uint8_t(std::floor(255.0f * fade)), 0, 0, 255};
            std::memcpy(m_out, bytes, 4);
            m_out += 4;
        }
        if (fvf & GR_FVF_TANGENT)
            Vec(row.section.side);
        if (fvf & GR_FVF_BITANGENT)
            Vec(row.section.forward);
        // Centres the row within the widest width, so the texture keeps its scale where the river
        // narrows: a width of 100 out of 200 with xTiling 1 runs u from 0.25 to 0.75.
        const float a = r.widestWidth > 0.0f ? r.widestWidth : row.width;
        const float u = a > 0.0f ? r.xTiling * ((a - row.width) / 2.0f + s * row.width) / a : 0.0f;
        for (uint32_t j = 0; j < m_sets; ++j) {
            // The flow set takes the place of an ordinary one; sets[j] is skipped here and later
            // entries do not shift.
            if (j == m_flowSet) {
                const float flow[2] = {s * r.flowScales.x, row.flowAlong * r.flowScales.y};
                Floats(flow, 2);
                continue;
            }
            const float v = -(r.sets[j].start + row.along * r.sets[j].tiling);
            const float uv[2] = {u, v};
            Floats(uv, 2);
        }
    }

    const RiVertexJobRecord& m_record;
    uint8_t* m_out;
    uint32_t m_sets = 0;
    uint32_t m_flowSet = UINT32_MAX;
};

// The index writer never passes the array's end.
class CRiIndexWriter {
public:
    CRiIndexWriter(uint16_t* indices, uint32_t capacity) : m_indices(indices), m_capacity(capacity) {}
    // Counting goes on past the capacity, so the caller can tell how many indices were wanted.
    // Indices are cut to 16 bits, so a reach may have at most 65,536 vertices.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const uint32_t abc[3] = {a, b, c};
        for (const uint32_t index : abc) {
            if (m_count < m_capacity)
                m_indices[m_count] = uint16_t(index);
            ++m_count;
        }
    }
    uint32_t Count() const { return m_count; }

private:
    uint16_t* m_indices;
    uint32_t m_capacity;
    uint32_t m_count = 0;
};

uint32_t RiCeilDiv(uint32_t a, uint32_t b) {
    // Rounds up: 5 over 2 gives 3. b must not be 0.
    return (a + b - 1) / b;
}

// The strip between edge A (nA vertices from a, step sA) and edge B (nB
// vertices after A, step sB) of a band of width x: fans on the edge with
// more steps, crossing triangles between.
void RiZipper(CRiIndexWriter* out, uint32_t a, uint32_t nA, uint32_t sA, uint32_t nB, uint32_t sB, float x) {
    if (nA < 1 || nB < 1 || !sA || !sB)
        return;
    const uint32_t dA = RiCeilDiv(nA - 1, sA);
    const uint32_t dB = RiCeilDiv(nB - 1, sB);
    const bool fanB = dA < dB;
    uint32_t p = a;
    uint32_t q = a + nA;
    const uint32_t eA = a + nA - 1;
    const uint32_t eB = a + nA + nB - 1;
    const uint32_t cycles = std::max(std::min(nA - 1, dA), std::min(nB - 1, dB));
    // In a full cycle one of the k triangles crosses over and moves the coarser edge a step; the
    // others move the finer edge. With five vertices on each edge, a = 0 and steps 1 and 2, k is 3
    // and the first cycle gives (0, 5, 1), (1, 5, 7), (1, 7, 2). The second ends at vertices 4 and
    // 9, and the third finds k = 0 and returns.
    for (uint32_t cycle = 0; cycle < cycles; ++cycle) {
        const uint32_t tA = std::min(eA - p, sA);
        const uint32_t tB = std::min(eB - q, sB);
        // At the end of an edge its step becomes 0, and the tests below then avoid dividing by it.
        // x cancels out of the ratios but must be above 0, or no triangle is made.
        const float lA = float(tA) * x / float(nA);
        const float lB = float(tB) * x / float(nB);
        const uint32_t kA = lA > 0.0f ? std::max(uint32_t(std::floor(lB / lA + 1.0f)), 2u) : 0u;
        const uint32_t kB = lB > 0.0f ? std::max(uint32_t(std::floor(lA / lB + 1.0f)), 2u) : 0u;
        const uint32_t k = std::max(kA, kB);
        if (!k)
            return;
        // Each fan triangle needs room on its edge, so that none reaches past
        // the edge's last vertex.
        auto fan = [&](uint32_t count) {
            for (uint32_t i = 0; i < count && (fanB ? q < eB : p < eA); ++i) {
                if (fanB) {
                    const uint32_t step = std::min(eB - q, tB);
                    out->Triangle(p, q, q + step);
                    q += step;
                } else {
                    const uint32_t step = std::min(eA - p, tA);
                    out->Triangle(p, q, p + step);
                    p += step;
                }
            }
        };
        // Splits the fan round the crossing triangle. When the coarser edge has run out, the
        // crossing's share goes to the second fan.
        const uint32_t first = k / 2;
        fan(first);
        uint32_t rest = k - first;
        const bool otherRoom = fanB ? p < eA : q < eB;
        if (otherRoom && rest) {
            if (fanB) {
                out->Triangle(q, p + tA, p);
                p += tA;
            } else {
                out->Triangle(p, q, q + tB);
                q += tB;
            }
            --rest;
        }
        fan(rest);
    }
}

// Quads over rows first .. end (exclusive) of a grid of rows of w + 1
// vertices, steps s across and t along.
void RiQuads(CRiIndexWriter* out, uint32_t base, uint32_t w, uint32_t first, uint32_t end, uint32_t s,
             uint32_t t) {
    for (uint32_t r = first; r < end; r += t) {
        // The last step is cut to fit: w = 5 with s = 2 gives quads 2, 2 and 1 wide. The quads
        // reach down to vertex row end, which must exist.
        const uint32_t rs = std::min(t, end - r);
        for (uint32_t k = 0; k < w; k += s) {
            const uint32_t ks = std::min(s, w - k);
            const uint32_t o = base + r * (w + 1) + k;
            const uint32_t u = o + rs * (w + 1);
            out->Triangle(o, o + ks, u);
            out->Triangle(o + ks, u + ks, u);
        }
    }
}

}  // namespace

// Works in 64 bits so that large products do not wrap. For 4 across, 10 along, 3 in the curve and
// a successor 6 across: 5 * 14 + 7 = 77 vertices (11 straight rows, 3 bend rows, the joint) and 24
// * 12 + 36 = 324 indices.
RiBuildCounts RiBuildCountsFor(const RiCellCounts& cells, uint32_t nextAcross, bool successor) {
    const uint64_t w = cells.across;
    const uint64_t n = cells.along;
    const uint64_t c = successor && cells.curve ? cells.curve - 1 : cells.curve;
    RiBuildCounts counts;
    counts.vertices = (w + 1) * (n + c + 2) + (successor ? uint64_t(nextAcross) + 1 : 0);
    counts.indices = 6 * w * (n + c) + (successor ? 6 * std::max<uint64_t>(w, nextAcross) : 0);
    return counts;
}

void RiBuildVertices(const RiVertexJobRecord& record) {
    const RiReachGeometry& g = record.geometry;
    const RiCellCounts& cells = record.cells;
    CRiVertexWriter out(record);
    // The two progress values split at the bend differently: the texture's by curvePercent, the
    // flow's by straightFraction.
    const float straightShare = 1.0f - record.curvePercent;
    const float phi = g.straightFraction;
    // Writes both ends, so along + 1 rows; along is a divisor and must be at least 1.
    for (uint32_t r = 0; r <= cells.along; ++r) {
        const float f = float(r) / float(cells.along);
        const RiSection section = {g.start + (g.straightEnd - g.start) * f, g.frame.side, g.frame.forward};
        out.Row({section, g.halfWidth, g.width, cells.across, f * straightShare, f * phi});
    }
    // This is a count of vertices, not of rows. Without a successor the room kept for the bend is
    // zeroed: 4 across, 10 along and 3 in the curve count 75, of which 55 are written and 20
    // zeroed.
    const uint64_t rows = RiBuildCountsFor(cells, g.nextAcross, g.successor).vertices;
    if (!g.successor) {
        out.Zeros(rows - uint64_t(cells.along + 1) * (cells.across + 1));
        return;
    }
    // Stops short of t = 1, which the joint row covers with the next reach's width and vertex
    // count.
    for (uint32_t k = 0; k < cells.curve; ++k) {
        const float t = float(k) / float(cells.curve);
        out.Row({RiReachBendSection(g, t), g.halfWidth, g.width, cells.across,
                 straightShare + record.curvePercent * t, phi + (1.0f - phi) * t});
    }
    const RiSection joint = RiReachBendSection(g, 1.0f);
    out.Row({joint, g.nextHalfWidth, 2.0f * g.nextHalfWidth, g.nextAcross, 1.0f, 1.0f});
}

uint32_t RiBuildIndices(const RiIndexJobRecord& record) {
    // Coarser levels write fewer indices than were counted. The zeroed rest makes triangles of
    // vertex 0 alone, which draw nothing.
    std::memset(record.indices, 0, sizeof(uint16_t) * record.indexCount);
    CRiIndexWriter out(record.indices, record.indexCount);
    const uint32_t w = record.cells.across;
    const uint32_t n = record.cells.along;
    const uint32_t c = record.cells.curve;
    // Levels 0, 1 and 2 step by 1, 2 and 4. Across, the step is also held to w: w = 3 at level 2
    // steps by 3.
    const uint32_t t = record.lod ? 2 * record.lod : 1;
    const uint32_t s = std::min(2 * record.lod, w) ? std::min(2 * record.lod, w) : 1;
    // The first row is walked with step 1 at every level, and so is the joint row at the far end.
    // Reaches of different levels thus both use every vertex along the seam between them.
    RiZipper(&out, 0, w + 1, 1, w + 1, s, record.width);
    RiQuads(&out, 0, w, 1, n, s, t);
    // The bend starts a new run of rows; no triangle links it to the last straight row. c is
    // tested because c - 1 would wrap at 0.
    if (record.successor && c) {
        const uint32_t curveBase = (w + 1) * (n + 1);
        RiQuads(&out, curveBase, w, 0, c - 1, s, t);
        const uint32_t lastRow = curveBase + (c - 1) * (w + 1);
        // RiZipper expects edge B directly after edge A, as the joint row is after the last bend
        // row.
        RiZipper(&out, lastRow, w + 1, s, record.nextAcross + 1, 1, record.nextWidth);
    }
    ASSERTMSG(out.Count() <= record.indexCount, "currIndexLod0 <= termLod0");
    return std::min(out.Count(), record.indexCount);
}

// Goes by index, the zeroed tail included, so a bad vertex that six triangles use is logged and
// counted six times. Only x and y are tested.
uint32_t RiValidateGeometry(const RiIndexJobRecord& record) {
    const Aabb& box = record.box;
    const float x0 = box.min.x - RIVER_VALIDATE_MARGIN;
    const float y0 = box.min.y - RIVER_VALIDATE_MARGIN;
    const float x1 = box.max.x + RIVER_VALIDATE_MARGIN;
    const float y1 = box.max.y + RIVER_VALIDATE_MARGIN;
    const auto* bytes = static_cast<const uint8_t*>(record.vertices);
    uint32_t faults = 0;
    for (uint32_t i = 0; i < record.indexCount; ++i) {
        const uint32_t index = record.indices[i];
        Vec3 p = {};
        bool inside = false;
        // An index past the vertices is never used to read; it counts as a fault and is logged
        // with the position (0, 0, 0).
        if (index < record.vertexCount && bytes) {
            float position[3];
            std::memcpy(position, bytes + size_t(index) * record.vertexSize, sizeof(position));
            p = Vec3{position[0], position[1], position[2]} + record.origin;
            // A NaN coordinate fails these comparisons and so counts as outside.
            inside = p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
        }
        if (inside)
            continue;
        ++faults;
        LogMsg(LOG_SEVERITY_ERROR, "River (%llu) reach (%u) has encountered an error validate geometry.",
               (unsigned long long)record.riverGuid, record.reachIndex);
        LogMsg(LOG_SEVERITY_ERROR, " Vertex (%0.2f, %0.2f, %0.2f) is out of the bounds (%0.2f, %0.2f)-(%0.2f, %0.2f)",
               p.x, p.y, p.z, box.min.x, box.min.y, box.max.x, box.max.y);
        LogMsg(LOG_SEVERITY_ERROR, " Index %u, i %u", index, i);
    }
    return faults;
}

void RiVertexJobRun(const RiVertexJobRecord& record) {
    // Compute needs the file depth as well as the grid, while the flow needs only the grid.
    if (record.depth && record.fileDepth)
        record.depth->Compute(record.map, *record.fileDepth);
    RiBuildVertices(record);
    if (record.depth)
        record.depth->ComputeFlow(record.geometry);
}

void RiIndexJobRun(const RiIndexJobRecord& record) {
    RiBuildIndices(record);
    // The number of faults is dropped: validation logs but does not stop the job.
    RiValidateGeometry(record);
}

void RiVertexJobProc(JmJob* job) {
    TelemetryZoneEnter(0, "River Vertices");
    auto* record = static_cast<RiVertexJobRecord*>(RiverJobRecord(job));
    record->startFrame = RiverJobsFrame();
    RiVertexJobRun(*record);
    // Comes after the last use of the grid and before the job reports itself done.
    // RiReach::EndJobs covers a job that never ran.
    if (record->depth)
        record->depth->Unlock();
    RiverJobDone();
    TelemetryZoneLeave();
}

// Stamps the frame and reports like the vertex job, but has no grid to unlock.
void RiIndexJobProc(JmJob* job) {
    TelemetryZoneEnter(0, "River Indices");
    auto* record = static_cast<RiIndexJobRecord*>(RiverJobRecord(job));
    record->startFrame = RiverJobsFrame();
    RiIndexJobRun(*record);
    RiverJobDone();
    TelemetryZoneLeave();
}
