/*
 * Builds the geoset of one terrain chunk from a height block and an index list. The input is
 * checked first, then a vertex format is chosen, the vertices are written to the caller's scratch,
 * and the geoset is created from them and given its bounds. Full detail writes the whole grid of
 * 33 x 33 vertices, while lower detail writes only those the index list uses and renumbers that
 * list in place. Both paths share the layout, the coordinate tables and the position writer, but
 * compute their normals differently.
 */
#include "Engine/Map/TerrainClient/TrnVertex.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathHalf.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Services/TextureProjection.h"

#include <immintrin.h>

#include <bit>
#include <cmath>
#include <cstring>

namespace NTerrain {

namespace {

// The vertex writers fill position, normal and coordinate sets only, so a format with one of these
// fields would carry zeros there.
constexpr uint32_t TRN_VERTEX_FORBIDDEN_BITS = GR_FVF_GROUP | GR_FVF_DIFFUSE | GR_FVF_TANGENT |
                                               GR_FVF_BITANGENT | GR_FVF_TANGENT_FRAME |
                                               GR_FVF_TANGENT_FRAME_11_11_10;
// 33 vertices and a border sample on either side. The heights pointer addresses vertex (0, 0), not
// the border, so offsets -1 and -35 from it must be readable.
constexpr uint32_t TRN_VERTEX_PITCH = 35;  // floats of a height block row
constexpr uint32_t TRN_VERTEX_SIDE = 33;   // vertices of a chunk side
constexpr float TRN_VERTEX_TILE = 96.0f;
// Half of 32 tiles of 96 units.
constexpr float TRN_VERTEX_HALF_CHUNK = 1536.0f;
// Which sets the best projection projects from the side: set 1 only.
constexpr uint32_t TRN_VERTEX_PROJ_UVS[8] = {0, 1, 0, 0, 0, 0, 0, 0};

// The half-set bits of a format made contiguous: the count is the highest
// set, so a gap below it is a set too.
uint32_t TrnVertexFillSets(uint32_t fvf) {
    const uint32_t sets = GrFvfTexCoordCountF16(fvf);
    // With the bits of sets 0 and 2 the count is 3, and (1 << 3) - 1 = 7 also turns set 1 on. With
    // no sets the mask is 0.
    return (fvf & ~GR_FVF_TEXCOORD_F16_BITS) | (((1u << sets) - 1) << 16);
}

// Where a vertex's fields lie in a format.
struct TrnVertexLayout {
    uint32_t stride;
    uint32_t normal;  // 0: none (the position is first)
    uint32_t sets;
    uint32_t setOffset[TRN_UV_SETS];
};

TrnVertexLayout TrnVertexLayoutOf(uint32_t fvf) {
    // The stride comes from the whole format, so sets beyond those written still have their room
    // in each vertex.
    TrnVertexLayout layout = {GrFvfVertexSize(fvf), 0, GrFvfTexCoordCountF16(fvf), {}};
    if (fvf & GR_FVF_NORMAL)
        layout.normal = GrFvfGetFieldOffset(fvf, GR_FVF_NORMAL);
    // Sets past the tiling bytes keep the cleared scratch's zeros.
    layout.sets = layout.sets < TRN_UV_SETS ? layout.sets : uint32_t(TRN_UV_SETS);
    for (uint32_t k = 0; k < layout.sets; ++k)
        layout.setOffset[k] = GrFvfGetFieldOffset(fvf, 0x10000u << k);
    return layout;
}

// Each set's coordinates for tile columns and rows 0..32, as halves: set 0
// the paged image (128 texels a chunk, 4 x 4 chunks a page, half a texel
// in), sets 1 and 2 the tiling byte's repetitions centred on the chunk.
struct TrnVertexCoords {
    Half u[TRN_UV_SETS][TRN_VERTEX_SIDE];
    Half v[TRN_UV_SETS][TRN_VERTEX_SIDE];
};

void TrnVertexCoordsInit(TrnVertexCoords* coords, const TrnChunkGeoInput& input) {
    for (uint32_t k = 0; k < TRN_UV_SETS; ++k) {
        // A tiling byte of 4 gives 0.125 a tile less an offset of 2: column 0 is -2, column 16 is
        // 0 and column 32 is 2.
        float scale = 0.03125f * float(input.tiling[k]);
        float uOffset = float(input.tiling[k]) * 0.5f;
        float vOffset = uOffset;
        if (k == 0) {
            scale = (1.0f - 1.0f / 128.0f) / 128.0f;
            // The offset is negative because it is subtracted below. For chunk.x % 4 = 1, column 0
            // lands at 0.25 + 1/1024 and column 32 at 0.5 - 1/1024, so the chunk stays inside its
            // quarter of the page.
            uOffset = -1.0f / 1024.0f - float(input.chunk.x % 4) * 0.25f;
            vOffset = -1.0f / 1024.0f - float(input.chunk.y % 4) * 0.25f;
        }
        for (uint32_t i = 0; i < TRN_VERTEX_SIDE; ++i) {
            coords->u[k][i] = Half(MathFloatToHalf(float(i) * scale - uOffset));
            coords->v[k][i] = Half(MathFloatToHalf(float(i) * scale - vOffset));
        }
    }
}

void TrnVertexWritePosition(uint8_t* vertex, const TrnChunkGeoInput& input, uint32_t tx, uint32_t ty,
                            float h) {
    // Rows run from y1 towards smaller y, while columns run from x0 towards larger x.
    const float position[3] = {input.x0 + TRN_VERTEX_TILE * float(tx), input.y1 - TRN_VERTEX_TILE * float(ty), h};
    std::memcpy(vertex, position, sizeof(position));
}

void TrnVertexWriteSets(uint8_t* vertex, const TrnVertexLayout& layout, const TrnVertexCoords& coords,
                        uint32_t tx, uint32_t ty) {
    for (uint32_t k = 0; k < layout.sets; ++k) {
        const Half uv[2] = {coords.u[k][tx], coords.v[k][ty]};
        std::memcpy(vertex + layout.setOffset[k], uv, sizeof(uv));
    }
}

// The unnormalised normal at a block sample from its four neighbours.
Vec3 TrnVertexRawNormal(const float* h) {
    // The neighbours lie two tiles apart, so both slopes are doubled and z is -2 to match. Flat
    // ground gives {0, 0, -2}; a rise of 192 across the two tiles gives x = 2, a slope of 45
    // degrees. The row before has the larger y, hence the order of the y difference. The cast to
    // int matters, as negating the unsigned pitch would wrap to a huge index.
    return {(h[1] - h[-1]) / TRN_VERTEX_TILE,
            (h[-int(TRN_VERTEX_PITCH)] - h[TRN_VERTEX_PITCH]) / TRN_VERTEX_TILE, -2.0f};
}

// The normals of four neighbouring samples, each scaled by the processor's
// approximate reciprocal square root of its length (about 12 bits).
void TrnVertexNormals4(const float* h, float (*out)[4]) {
    const __m128 inv = _mm_set1_ps(1.0f / TRN_VERTEX_TILE);
    const __m128 x = _mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(h + 1), _mm_loadu_ps(h - 1)), inv);
    const __m128 y = _mm_mul_ps(
        _mm_sub_ps(_mm_loadu_ps(h - TRN_VERTEX_PITCH), _mm_loadu_ps(h + TRN_VERTEX_PITCH)), inv);
    // The 4 is the square of z. It keeps the sum above zero, so the reciprocal root is finite even
    // on flat ground, where it is about 0.5.
    const __m128 lengthSq = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_set1_ps(4.0f));
    const __m128 r = _mm_rsqrt_ps(lengthSq);
    _mm_storeu_ps(out[0], _mm_mul_ps(x, r));
    _mm_storeu_ps(out[1], _mm_mul_ps(y, r));
    _mm_storeu_ps(out[2], _mm_mul_ps(_mm_set1_ps(-2.0f), r));
}

// One row's normals in groups of four; the last group starts at column 29
// so that it reads no further than the border column 33.
void TrnVertexRowNormals(const float* row, Vec3* out) {
    for (uint32_t c = 0; c < TRN_VERTEX_SIDE; c += 4) {
        // The ninth group starts at 29 instead of 32 and writes columns 29 to 31 a second time,
        // with the same values.
        const uint32_t at = c + 4 <= TRN_VERTEX_SIDE ? c : TRN_VERTEX_SIDE - 4;
        float n[3][4];
        TrnVertexNormals4(row + at, n);
        for (uint32_t i = 0; i < 4; ++i)
            out[at + i] = {n[0][i], n[1][i], n[2][i]};
    }
}

// The first problem found is the one logged. The vertex table is demanded only below full detail,
// since the full grid is written without it.
bool TrnVertexCheckInput(const TrnChunkGeoInput& input) {
    const char* problem = nullptr;
    if (!input.heights || !input.indices || !input.scratch)
        problem = "has no heights, index list or scratch";
    else if (!input.indexCount || input.indexCount % 3 || input.indexCount > TRN_FULL_INDICES)
        problem = "has an index count that is not whole triangles of one chunk";
    else if (!input.fullDetail && !input.vertexTiles)
        problem = "has no vertex table";
    if (!problem)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Terrain: Chunk [%u, %u] %s (%u indices); it is not built", input.chunk.x,
           input.chunk.y, problem, input.indexCount);
    return false;
}

CIGrGeoset* TrnVertexCreateGeoset(const TrnChunkGeoInput& input, uint32_t fvf, uint32_t vertexCount) {
    const void* vertices = input.scratch->bytes;
    if (!(input.terrainFlags & 0x1) && GrFvfTexCoordCountF16(fvf) >= 2) {
        // Set 1 stepped by the height in whole tiles at the set's tiling.
        const float offset = 0.0f;
        // The same step per tile that TrnVertexCoordsInit gives set 1, so 0.125 for a tiling byte
        // of 4.
        const float scale = float(input.tiling[1]) * 0.03125f;
        const float divisor = TRN_VERTEX_TILE;
        return TextureProjectionCreateGeoset(1, &fvf, vertexCount, vertices, fvf, input.indices,
                                             input.indexCount, TRN_VERTEX_PROJ_UVS, &offset, &scale,
                                             &divisor, TRN_GEOSET_MEM_CATEGORY);
    }
    return GrGeoCreateMulti(1, &fvf, vertexCount, fvf, vertices, input.indexCount, input.indices,
                            TRN_GEOSET_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

}  // namespace

// Moves each full-precision set bit eight places up to its half-precision bit and clears the
// original. A set present in both forms ends up as one.
uint32_t TrnVertexFvfFromPack(uint32_t packFvf) {
    return (packFvf | ((packFvf & GR_FVF_TEXCOORD_BITS) << 8)) & ~GR_FVF_TEXCOORD_BITS;
}

uint32_t TrnVertexSetCount(uint32_t fvf) {
    return GrFvfTexCoordCountF16(fvf);
}

// Null means accepted; otherwise the text completes the sentence logged by TrnVertexChooseFvf. The
// checks run on the filled format, so a gap between sets counts towards the size and the number of
// sets.
const char* TrnVertexFormatRefusal(uint32_t packFvf, bool fullDetail) {
    const uint32_t fvf = TrnVertexFillSets(TrnVertexFvfFromPack(packFvf));
    if (!(fvf & GR_FVF_POSITION))
        return "has no position";
    if (fvf & TRN_VERTEX_FORBIDDEN_BITS)
        return "has a vertex group, a colour or a tangent";
    if (GrFvfVertexSize(fvf) > TRN_CHUNK_MAX_VERT_SIZE)
        return "has a vertex over 80 bytes";
    if (GrFvfTexCoordCountF16(fvf) > TRN_MAX_PROJECTED_SETS)
        return "has more than 7 texture coordinate sets";
    if (!GrFvfIsWalkable(fvf))
        return "cannot be converted";
    const uint32_t sets = GrFvfTexCoordCountF16(fvf);
    if (fullDetail && ((fvf & ~GR_FVF_TEXCOORD_F16_BITS) != (GR_FVF_POSITION | GR_FVF_NORMAL) ||
                       sets < 2 || sets > TRN_UV_SETS))
        return "is not position, normal and two or three sets, as full detail needs";
    return nullptr;
}

// A refused format does not stop the build. The result must serve both the writing and the
// creation of the geoset, because it fixes the stride.
uint32_t TrnVertexChooseFvf(const TrnChunkGeoInput& input) {
    const char* refusal = TrnVertexFormatRefusal(input.packFvf, input.fullDetail);
    if (!refusal)
        return TrnVertexFillSets(TrnVertexFvfFromPack(input.packFvf));
    LogMsg(LOG_SEVERITY_ERROR,
           "Terrain: The vertex format 0x%X of chunk [%u, %u] %s; the chunk takes the fallback format",
           input.packFvf, input.chunk.x, input.chunk.y, refusal);
    return TRN_VERTEX_FALLBACK_FVF;
}

uint32_t TrnVertexCalcHiRes(const TrnChunkGeoInput& input, uint32_t fvf, uint8_t* out) {
    const TrnVertexLayout layout = TrnVertexLayoutOf(fvf);
    // Cleared up front because the writers skip the sets past TRN_UV_SETS, and the scratch would
    // otherwise show through there.
    std::memset(out, 0, size_t(layout.stride) * CHUNK_VERT_COUNT);
    TrnVertexCoords coords;
    TrnVertexCoordsInit(&coords, input);
    Vec3 normals[TRN_VERTEX_SIDE];
    for (uint32_t ty = 0; ty < TRN_VERTEX_SIDE; ++ty) {
        const float* row = input.heights + ty * TRN_VERTEX_PITCH;
        if (layout.normal)
            TrnVertexRowNormals(row, normals);
        for (uint32_t tx = 0; tx < TRN_VERTEX_SIDE; ++tx) {
            // Vertex numbers run row by row, so column 1 of row 2 is 67. The index list is used
            // unchanged here and has to follow this numbering.
            uint8_t* vertex = out + size_t(ty * TRN_VERTEX_SIDE + tx) * layout.stride;
            TrnVertexWritePosition(vertex, input, tx, ty, row[tx]);
            if (layout.normal)
                std::memcpy(vertex + layout.normal, &normals[tx], sizeof(Vec3));
            TrnVertexWriteSets(vertex, layout, coords, tx, ty);
        }
    }
    return CHUNK_VERT_COUNT;
}

// Writes each used vertex once, in order of first use, and replaces the indices by the new
// numbers: 40, 7, 40, 9 becomes 0, 1, 0, 2 with a count of 3. The list must not be passed through
// again, since its entries no longer select the right tiles in vertexTiles.
uint32_t TrnVertexCalcLoRes(const TrnChunkGeoInput& input, uint32_t fvf, uint8_t* out) {
    uint32_t highest = 0;
    for (uint32_t i = 0; i < input.indexCount; ++i)
        highest = input.indices[i] > highest ? input.indices[i] : highest;
    // Tested before the list is touched, because the indices address remap and a larger one would
    // run past its end. The 0 makes the caller give up.
    if (highest >= CHUNK_VERT_COUNT) {
        LogMsg(LOG_SEVERITY_ERROR, "Terrain: Chunk [%u, %u] has vertex number %u past %u; it is not built",
               input.chunk.x, input.chunk.y, highest, uint32_t(CHUNK_VERT_COUNT));
        return 0;
    }
    const TrnVertexLayout layout = TrnVertexLayoutOf(fvf);
    TrnVertexCoords coords;
    TrnVertexCoordsInit(&coords, input);
    uint16_t remap[CHUNK_VERT_COUNT];
    // Only the slots up to the highest index are set, as no others are read. 0xFFFF marks a vertex
    // not yet written, so it can never serve as a new number.
    std::memset(remap, 0xFF, sizeof(uint16_t) * (highest + 1));
    uint32_t count = 0;
    for (uint32_t i = 0; i < input.indexCount; ++i) {
        uint16_t& slot = remap[input.indices[i]];
        if (slot == 0xFFFF) {
            // The tile must lie within 0 to 32 on both axes, because it also selects the entries
            // of the coordinate tables.
            const TrnTileXY tile = input.vertexTiles[input.indices[i]];
            const float* h = input.heights + tile.y * TRN_VERTEX_PITCH + tile.x;
            uint8_t* vertex = out + size_t(count) * layout.stride;
            std::memset(vertex, 0, layout.stride);
            TrnVertexWritePosition(vertex, input, tile.x, tile.y, *h);
            if (layout.normal) {
                // Normalised one at a time here, not with the approximate root of the full-detail
                // path, so the same sample can get a slightly different normal in each.
                Vec3 normal = TrnVertexRawNormal(h);
                MathNormalizeSafeInPlace(&normal, 1e-6f);
                std::memcpy(vertex + layout.normal, &normal, sizeof(Vec3));
            }
            TrnVertexWriteSets(vertex, layout, coords, tile.x, tile.y);
            slot = uint16_t(count++);
        }
        input.indices[i] = slot;
    }
    return count;
}

// Returns null for bad input, a vertex number out of range or a failed creation. The vertices have
// to be written before the geoset is created, since the lower-detail path rewrites the index list
// that creation reads.
CIGrGeoset* TrnBuildChunkGeoset(const TrnChunkGeoInput& input) {
    if (!TrnVertexCheckInput(input))
        return nullptr;
    const uint32_t fvf = TrnVertexChooseFvf(input);
    uint8_t* out = input.scratch->bytes;
    const uint32_t vertexCount =
        input.fullDetail ? TrnVertexCalcHiRes(input, fvf, out) : TrnVertexCalcLoRes(input, fvf, out);
    if (!vertexCount)
        return nullptr;
    CIGrGeoset* geoset = TrnVertexCreateGeoset(input, fvf, vertexCount);
    if (!geoset)
        return nullptr;
    // The box height comes from the caller's zRange, not from the vertices, so that range has to
    // cover the heights. For -100 to 300 the centre is at 100, halfZ is 200 and the radius, from
    // the centre to a corner of the box, is about 2181.
    const float halfZ = (input.zRange.hi - input.zRange.lo) * 0.5f;
    const GrGeosetBound bound = {
        {input.x0 + TRN_VERTEX_HALF_CHUNK, input.y1 - TRN_VERTEX_HALF_CHUNK, (input.zRange.lo + input.zRange.hi) * 0.5f},
        {TRN_VERTEX_HALF_CHUNK, TRN_VERTEX_HALF_CHUNK, halfZ},
        std::sqrt(2.0f * TRN_VERTEX_HALF_CHUNK * TRN_VERTEX_HALF_CHUNK + halfZ * halfZ)};
    GrGeoSetGroupBounds(geoset, &bound, 1);
    return geoset;
}

}  // namespace NTerrain
