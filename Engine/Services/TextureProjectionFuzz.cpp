// Texture projection over arbitrary meshes and projection parameters (zero,
// tiny, NaN and infinite divisors and heights among them). A geoset, when
// one comes back, holds at most 65535 vertices and one index per source
// index of a whole triangle, each below its vertex count.
#include "Engine/Services/TextureProjection.h"

#include "Engine/Gr/GrFvf.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

namespace {

const uint32_t TEXTURE_PROJECTION_FUZZ_FORMATS[] = {
    GR_FVF_POSITION | 0x10000,
    GR_FVF_POSITION | 0x30000,
    GR_FVF_POSITION | GR_FVF_NORMAL | 0x100 | 0x70000,
    GR_FVF_POSITION | 0xFF0000,
    GR_FVF_POSITION,
    GR_FVF_POSITION | 0x40000,                  // a gap in the half sets
    GR_FVF_POSITION_COMPRESSED | 0x10000,       // no full position
};
constexpr size_t TEXTURE_PROJECTION_FUZZ_SETS = 8;

void TextureProjectionFuzzIgnoreAssert(const char*, const char*, unsigned) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(TextureProjectionFuzzIgnoreAssert);
    return 0;
}

// Input: format selector, projection flag bits, vertex count (two bytes),
// then per set an offset, a scale and a divisor (floats), the vertices and
// the indices.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t SETS_BYTES = TEXTURE_PROJECTION_FUZZ_SETS * 3 * sizeof(float);
    if (size < 4 + SETS_BYTES)
        return 0;
    uint32_t fvf = TEXTURE_PROJECTION_FUZZ_FORMATS[data[0] % std::size(TEXTURE_PROJECTION_FUZZ_FORMATS)];
    uint32_t flags[TEXTURE_PROJECTION_FUZZ_SETS];
    for (size_t i = 0; i < TEXTURE_PROJECTION_FUZZ_SETS; ++i)
        flags[i] = (data[1] >> i) & 1;
    float params[3][TEXTURE_PROJECTION_FUZZ_SETS];
    memcpy(params, data + 4, SETS_BYTES);
    const uint8_t* rest = data + 4 + SETS_BYTES;
    const size_t restBytes = size - 4 - SETS_BYTES;
    const uint32_t stride = GrFvfVertexSize(fvf);
    const size_t vertexCount = std::min<size_t>(data[2] | data[3] << 8, restBytes / stride);
    std::vector<uint8_t> vertices(rest, rest + vertexCount * stride);
    std::vector<uint16_t> indices((restBytes - vertexCount * stride) / 2);
    if (!indices.empty())
        memcpy(indices.data(), rest + vertexCount * stride, indices.size() * 2);

    CIGrGeoset* geoset = TextureProjectionCreateGeoset(
        1, &fvf, uint32_t(vertexCount), vertices.data(), fvf, indices.data(), uint32_t(indices.size()), flags,
        params[0], params[1], params[2], GR_GEOSET_MEM_CATEGORY);
    if (!geoset)
        return 0;
    const uint32_t outVertices = GrGeoGetVertexCount(geoset);
    const uint32_t outIndexCount = GrGeoGetIndexCount(geoset);
    if (outVertices > TEXTURE_PROJECTION_MAX_VERTICES || outIndexCount != indices.size() / 3 * 3)
        abort();
    void* outVertexData = nullptr;
    uint32_t outFvf = 0;
    uint16_t* outIndices = nullptr;
    GrGeoLock(geoset, &outVertexData, &outFvf, &outIndices);
    for (uint32_t i = 0; i < outIndexCount; ++i) {
        if (outIndices[i] >= outVertices)
            abort();
    }
    GrGeoUnlock(geoset);
    GrGeoRelease(geoset);
    return 0;
}
