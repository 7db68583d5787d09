// Geosets over arbitrary vertex, index and group bytes, as model files hand
// them over, then their group bounds, casts of each shape and a box query.
// Accepted geosets must answer every query inside their buffers, with as
// many bounds as groups and whole triangles from the box.
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"

#include "Core/Platform/Common/Error.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t GR_GEO_FUZZ_FORMATS[] = {
    GR_FVF_POSITION,
    GR_FVF_POSITION | GR_FVF_GROUP,
    GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP,
    GR_FVF_POSITION_COMPRESSED | GR_FVF_GROUP,
    GR_FVF_POSITION_COMPRESSED | GR_FVF_WEIGHTS | GR_FVF_GROUP,
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_WEIGHTS | GR_FVF_GROUP | 0x100,
    GR_FVF_POSITION | 0x8000000 | GR_FVF_WEIGHTS | GR_FVF_GROUP,
};
constexpr uint32_t GR_GEO_FUZZ_MATRICES = 256;

void GrGeoFuzzIgnoreAssert(const char*, const char*, unsigned) {}

GrMatrix GrGeoFuzzScale(float s, const Vec3& t) {
    return GrMatrixRows({s, 0, 0, t.x}, {0, s, 0, t.y}, {0, 0, s, t.z}, GR_MATRIX_SCALE);
}

void GrGeoFuzzQueries(CIGrGeoset* geoset, uint8_t seed) {
    std::vector<GrPackedBox> bounds(geoset->m_groupCount);
    GrGeoGetGroupBounds(geoset, bounds.data());
    if (GrGeoGetGroupBoundCount(geoset) != geoset->m_groupCount)
        abort();  // one bound per group
    std::vector<GrMatrix> matrices(GR_GEO_FUZZ_MATRICES, GrGeoFuzzScale(1 + seed % 3, {0, 0, float(seed)}));
    std::vector<uint32_t> indices(geoset->m_groupCount);
    for (uint32_t g = 0; g < geoset->m_groupCount; ++g)
        indices[g] = (g * 31 + seed) % GR_GEO_FUZZ_MATRICES;
    const Vec3 origin{float(seed % 7) - 3, -50, float(seed % 5) - 2};
    const Vec3 direction{0.1f * float(seed % 3), 1, 0.2f};
    for (float size : {0.0f, 0.5f, 4.0f}) {
        float d = 1000;
        GrGeoCastCone(geoset, matrices.data(), indices.data(), nullptr, origin, direction, size, &d);
        d = 1000;
        GrGeoCastCylinder(geoset, nullptr, nullptr, &matrices[0], origin, direction, size, &d);
    }
    TFArray<Vec3> inBox;
    GrGeoGetTrianglesInBox(geoset, GrGeoFuzzScale(1.0f / (1 + seed), {0, 0, 0}), &inBox);
    if (inBox.Count() % 3 || inBox.Count() > GrGeoGetIndexCount(geoset))
        abort();  // whole triangles only, each at most once
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrGeoFuzzIgnoreAssert);
    return 0;
}

// Input: format selector, group count, vertex count (two bytes), then the
// vertices and the indices.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4)
        return 0;
    const uint32_t fvf = GR_GEO_FUZZ_FORMATS[data[0] % std::size(GR_GEO_FUZZ_FORMATS)];
    const uint32_t groupCount = data[1];
    const uint32_t stride = GrFvfVertexSize(fvf);
    const size_t vertexCount = std::min<size_t>(data[2] | data[3] << 8, (size - 4) / stride);
    // Model memory is aligned; the fuzzer's input need not be.
    std::vector<uint8_t> vertices(data + 4, data + 4 + vertexCount * stride);
    const size_t indexBytes = size - 4 - vertexCount * stride;
    std::vector<uint16_t> indices(indexBytes / 2);
    if (!indices.empty())
        memcpy(indices.data(), data + 4 + vertexCount * stride, indices.size() * 2);
    CIGrGeoset* geoset = GrGeoCreateExternal(uint32_t(vertexCount), fvf, vertices.data(),
                                             uint32_t(indices.size()), indices.data(), groupCount, nullptr);
    if (geoset) {
        GrGeoFuzzQueries(geoset, data[0]);
        GrGeoRelease(geoset);
    }
    return 0;
}
