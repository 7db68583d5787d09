/*
 * Rebuilds a triangle mesh in one pass over its indices, copying a source vertex once for each
 * projection its triangles need and overwriting one half-float coordinate in the side-facing
 * copies. Construct checks the source, gathers the parameters of the projected sets and reserves
 * memory; CalcGeoset then picks a projection per triangle and appends vertices and indices;
 * CreateGeoset hands the result to the geometry layer. The steps must run in that order, because
 * CalcGeoset reads through indices it does not check again and relies on the stride and remap
 * records set up before it.
 */
#include "Engine/Services/TextureProjection.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Services/Space/Space.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

enum : uint32_t {
    MAX_UV_COUNT = 8,
    TEXTURE_PROJECTION_COUNT = 5,
    TEXTURE_PROJECTION_FIRST_HALF_SET = 0x10000,
    TEXTURE_PROJECTION_VERTEX_GROWTH_BYTES = 256,
    TEXTURE_PROJECTION_INDEX_GROWTH = 128,
    // Indices are 16-bit: no more source vertices can be named.
    TEXTURE_PROJECTION_MAX_SOURCE_VERTICES = 65536,
};

// Heights are made positive before they are stepped.
constexpr float TEXTURE_PROJECTION_HEIGHT_BIAS = 125000.0f;

// The projection of a triangle by its unit normal, with its sign: 0 faces up
// or down (abs(z) at least 0.5) and changes nothing; 1 and 2 face -y and +y
// and replace v; 3 and 4 face -x and +x and replace u.
struct TextureProjectionChoice {
    // Also the position in TextureProjectionRemap::slot, so it must stay below
    // TEXTURE_PROJECTION_COUNT.
    uint32_t projection;
    float sign;
};

// The z test comes first and wins even when another axis is larger: (0.8, 0, 0.6) counts as facing
// up. On a tie between x and y, y wins. A normal of three NaNs fails each comparison and ends in
// projection 4, still a valid slot.
TextureProjectionChoice TextureProjectionChoose(const Vec3& n) {
    if (std::fabs(n.z) >= 0.5f)
        return {0, 1.0f};
    if (std::fabs(n.y) >= std::fabs(n.x))
        return n.y <= 0.0f ? TextureProjectionChoice{1, 1.0f} : TextureProjectionChoice{2, -1.0f};
    return n.x <= 0.0f ? TextureProjectionChoice{3, -1.0f} : TextureProjectionChoice{4, 1.0f};
}

// Per source vertex: its copy for each projection, as the new index + 1 (0
// for none yet).
struct TextureProjectionRemap {
    // Index + 1 must fit 16 bits, which limits the result to 65535 vertices. The records have to
    // start zeroed, or a stale value would pass for an existing copy.
    uint16_t slot[TEXTURE_PROJECTION_COUNT];
};

struct TextureProjectionSets {
    // Indexed by half set, while the three arrays below are indexed by the running number of the
    // projected set: with flags {0, 1, 1}, offsets[0] belongs to set 1.
    const uint32_t* flags;
    const float* offsets;
    const float* scales;
    const float* heightDivisors;
};

// Borrows the source vertices and indices, which must stay valid until CalcGeoset returns, and
// owns the remap records.
class CTextureProjection {
public:
    CTextureProjection(uint32_t vertexCount, const void* vertices, uint32_t fvf, const uint16_t* indices,
                       uint32_t indexCount)
        : m_srcVertexCount(vertexCount), m_srcVertices(static_cast<const uint8_t*>(vertices)), m_fvf(fvf),
          m_srcIndices(indices), m_srcIndexCount(indexCount) {}
    ~CTextureProjection() {
        // Still null when Construct refused the mesh before reserving, or when there are no source
        // vertices.
        if (m_remap)
            SpaceFree(m_remap);
    }
    // A copy would free the same remap records a second time.
    CTextureProjection(const CTextureProjection&) = delete;
    CTextureProjection& operator=(const CTextureProjection&) = delete;

    bool Construct(const TextureProjectionSets& sets);
    bool CalcGeoset();
    CIGrGeoset* CreateGeoset(uint32_t vertexBufferCount, const uint32_t* vertexFormats, unsigned memCategory);

private:
    bool CheckMesh() const;
    bool ListProjectedSets(const TextureProjectionSets& sets);
    bool Reserve();
    bool AddVertexCopy(uint32_t source, const TextureProjectionChoice& choice);
    void Project(uint8_t* vertex, const TextureProjectionChoice& choice) const;

    const uint32_t m_srcVertexCount;
    const uint8_t* const m_srcVertices;
    const uint32_t m_fvf;
    const uint16_t* const m_srcIndices;
    const uint32_t m_srcIndexCount;

    // Only the first m_projCount entries of the four arrays below are filled.
    uint32_t m_projCount = 0;
    uint32_t m_projSet[MAX_UV_COUNT] = {};
    float m_projInvDivisor[MAX_UV_COUNT] = {};
    float m_projOffset[MAX_UV_COUNT] = {};
    float m_projScale[MAX_UV_COUNT] = {};
    // Bytes per vertex, the same for source and result, since copies keep the source format.
    uint32_t m_stride = 0;
    // Byte offset of half set 0 in a vertex. It is 0 for a format without half sets, where Project
    // has no set to write.
    uint32_t m_texOffset = 0;

    TextureProjectionRemap* m_remap = nullptr;
    TFArray<uint8_t> m_vertexBytes;
    TFArray<uint16_t> m_indices;
    // Goes up together with m_vertexBytes, which holds m_vertexCount * m_stride bytes after each
    // copy.
    uint32_t m_vertexCount = 0;
};

bool CTextureProjection::Construct(const TextureProjectionSets& sets) {
    ASSERT(m_srcIndexCount % 3 == 0);
    // The mesh check comes first because the set count, stride and offset below are all taken from
    // the format it accepts.
    if (!CheckMesh() || !ListProjectedSets(sets))
        return false;
    m_stride = GrFvfVertexSize(m_fvf);
    m_texOffset = GrFvfTexCoordCountF16(m_fvf) ? GrFvfGetFieldOffset(m_fvf, TEXTURE_PROJECTION_FIRST_HALF_SET) : 0;
    return Reserve();
}

// What would read outside the source: the format, missing data, indices.
bool CTextureProjection::CheckMesh() const {
    if (!(m_fvf & GR_FVF_POSITION) || !GrFvfIsWalkable(m_fvf)) {
        LogMsg(LOG_SEVERITY_ERROR, "Texture projection refused: vertex format 0x%x has no full position "
                                   "or fields that do not fill it.", m_fvf);
        return false;
    }
    // A null pointer is accepted with a count of 0, so an empty mesh gets through.
    if ((m_srcVertexCount && !m_srcVertices) || (m_srcIndexCount && !m_srcIndices)) {
        LogMsg(LOG_SEVERITY_ERROR, "Texture projection refused: missing vertex or index data.");
        return false;
    }
    // Covers the indices of a partial last triangle too, so a bad index there refuses the mesh
    // although CalcGeoset would never read it.
    for (uint32_t i = 0; i < m_srcIndexCount; ++i) {
        if (m_srcIndices[i] >= m_srcVertexCount) {
            LogMsg(LOG_SEVERITY_ERROR, "Texture projection refused: index %u is %u, at or above the vertex count %u.",
                   i, m_srcIndices[i], m_srcVertexCount);
            return false;
        }
    }
    return true;
}

bool CTextureProjection::ListProjectedSets(const TextureProjectionSets& sets) {
    const uint32_t texCoordCount = GrFvfTexCoordCountF16(m_fvf);
    ASSERT(texCoordCount < MAX_UV_COUNT);
    for (uint32_t set = 0; set < texCoordCount; ++set) {
        if (!sets.flags[set])
            continue;
        const uint32_t k = m_projCount++;
        // Testing the inverse catches 0, -0 and NaN as well as divisors so small that 1 / divisor
        // overflows. An infinite divisor passes with an inverse of 0 and puts finite heights on
        // step 0.
        m_projInvDivisor[k] = 1.0f / sets.heightDivisors[k];
        if (!std::isfinite(m_projInvDivisor[k])) {
            LogMsg(LOG_SEVERITY_ERROR, "Texture projection refused: the height divisor of set %u is %f.", set,
                   double(sets.heightDivisors[k]));
            return false;
        }
        m_projSet[k] = set;
        m_projOffset[k] = sets.offsets[k];
        m_projScale[k] = sets.scales[k];
    }
    return true;
}

// A third above the source sizes; the index list takes one index per source
// index. False when the remap records cannot be had.
bool CTextureProjection::Reserve() {
    // 64-bit, so adding the third cannot wrap for a large count. Six source vertices reserve room
    // for 8.
    const uint64_t vertices = uint64_t(m_srcVertexCount) + m_srcVertexCount / 3;
    const uint64_t capped = std::min<uint64_t>(vertices, TEXTURE_PROJECTION_MAX_VERTICES);
    m_vertexBytes.SetGrowSize(TEXTURE_PROJECTION_VERTEX_GROWTH_BYTES);
    m_vertexBytes.SetAlloc(uint32_t(capped * m_stride), 0);
    m_indices.SetGrowSize(TEXTURE_PROJECTION_INDEX_GROWTH);
    m_indices.SetAlloc(m_srcIndexCount / 3 * 3, 0);
    // Vertices past 65536 cannot be reached by a 16-bit index and need no record.
    const uint32_t records = std::min<uint32_t>(m_srcVertexCount, TEXTURE_PROJECTION_MAX_SOURCE_VERTICES);
    // Without vertices CheckMesh has let through only an empty index list, so the null records are
    // never read.
    if (!records)
        return true;
    m_remap = static_cast<TextureProjectionRemap*>(SpaceAlloc(records * sizeof(TextureProjectionRemap), true,
                                                              MEM_CATEGORY_UNCATEGORIZED, MEM_ARENA_DEFAULT));
    return m_remap != nullptr;
}

bool CTextureProjection::CalcGeoset() {
    CTelemetryZone zone("TrnBestProjCalcGeoset");
    ASSERT(m_projCount > 0);
    // The bound drops one or two indices left over at the end.
    for (uint32_t i = 0; i + 3 <= m_srcIndexCount; i += 3) {
        const uint16_t* triangle = m_srcIndices + i;
        Vec3 p[3];
        for (int v = 0; v < 3; ++v)
            std::memcpy(&p[v], m_srcVertices + size_t(triangle[v]) * m_stride, sizeof(Vec3));
        // Rotating the corners keeps their winding, so the normal points to the same side as for
        // p[0], p[1], p[2].
        const TextureProjectionChoice choice = TextureProjectionChoose(MathTriangleNormal(p[1], p[2], p[0]));
        for (int v = 0; v < 3; ++v) {
            if (!AddVertexCopy(triangle[v], choice))
                return false;
        }
    }
    return true;
}

// Appends the index of the source vertex's copy for the projection, making
// the copy on its first use; false when the result would pass 16 bits.
bool CTextureProjection::AddVertexCopy(uint32_t source, const TextureProjectionChoice& choice) {
    uint16_t& slot = m_remap[source].slot[choice.projection];
    if (!slot) {
        // Tested before the increment: a 65536th vertex would wrap its slot to 0, which means no
        // copy yet.
        if (m_vertexCount >= TEXTURE_PROJECTION_MAX_VERTICES) {
            LogMsg(LOG_SEVERITY_ERROR, "Texture projection refused: the rebuilt mesh needs more than %u vertices.",
                   uint32_t(TEXTURE_PROJECTION_MAX_VERTICES));
            return false;
        }
        slot = uint16_t(++m_vertexCount);
        // An offset rather than a pointer, because Add may move the bytes when the array grows.
        const unsigned at = m_vertexBytes.Count();
        m_vertexBytes.Add(m_srcVertices + size_t(source) * m_stride, m_stride);
        Project(m_vertexBytes.Ptr() + at, choice);
    }
    m_indices.Push(uint16_t(slot - 1));
    return true;
}

void CTextureProjection::Project(uint8_t* vertex, const TextureProjectionChoice& choice) const {
    if (!choice.projection)
        return;
    float z;
    std::memcpy(&z, vertex + offsetof(Vec3, z), sizeof(z));
    // Truncation goes toward zero, so without the bias heights -9.9 and 9.9 would share step 0 at
    // divisor 10. With it they get steps 12499 and 12500.
    const float height = z + TEXTURE_PROJECTION_HEIGHT_BIAS;
    const bool replacesU = choice.projection >= 3;
    for (uint32_t k = 0; k < m_projCount; ++k) {
        const int32_t step = MathTruncToInt(height * m_projInvDivisor[k]);
        // The sign applies before the offset. With z = 50, divisor 20, scale 0.5 and offset 3000
        // the step is 6252 and w is 126 for sign +1, -6126 for sign -1.
        const float w = float(step) * m_projScale[k] * choice.sign - m_projOffset[k];
        const Half half = Half(MathFloatToHalf(w));
        // The half sets lie back to back, so set 2 starts two Half2 after m_texOffset.
        uint8_t* pair = vertex + m_texOffset + m_projSet[k] * sizeof(Half2);
        std::memcpy(pair + (replacesU ? offsetof(Half2, x) : offsetof(Half2, y)), &half, sizeof(half));
    }
}

CIGrGeoset* CTextureProjection::CreateGeoset(uint32_t vertexBufferCount, const uint32_t* vertexFormats,
                                             unsigned memCategory) {
    CTelemetryZone zone("TrnBestProjCreateGeoset");
    return GrGeoCreateMulti(vertexBufferCount, vertexFormats, m_vertexCount, m_fvf, m_vertexBytes.Ptr(),
                            m_indices.Count(), m_indices.Ptr(), memCategory, MEM_ARENA_DEFAULT);
}

}  // namespace

CIGrGeoset* TextureProjectionCreateGeoset(uint32_t vertexBufferCount, const uint32_t* vertexFormats,
                                          uint32_t vertexCount, const void* vertices, uint32_t fvf,
                                          const uint16_t* indices, uint32_t indexCount,
                                          const uint32_t* projectionFlags, const float* offsets,
                                          const float* scales, const float* heightDivisors,
                                          unsigned memCategory) {
    CTelemetryZone zone("TrnBestProjConstruct");
    CTextureProjection projection(vertexCount, vertices, fvf, indices, indexCount);
    // The short circuit matters: CalcGeoset must not run on a refused mesh, whose indices may be
    // out of range and whose remap may be null.
    if (!projection.Construct({projectionFlags, offsets, scales, heightDivisors}) || !projection.CalcGeoset())
        return nullptr;
    return projection.CreateGeoset(vertexBufferCount, vertexFormats, memCategory);
}
