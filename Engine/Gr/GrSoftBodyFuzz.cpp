// Soft bodies over arbitrary counts, vertices and indices, as model files
// hand them over, then fills into buffers of the sizes the set reports and
// into buffers too short for it. A fill must write exactly what it reports
// and never past a buffer; the handle and the interface go in either order.
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrSoftBody.h"

#include "Core/Platform/Common/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const uint32_t GR_SOFT_BODY_FUZZ_FORMATS[] = {
    GR_FVF_POSITION,
    GR_FVF_POSITION | GR_FVF_NORMAL | 0x100,
    GR_FVF_POSITION | GR_FVF_WEIGHTS | GR_FVF_GROUP | GR_FVF_NORMAL,
    GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x300,
};
constexpr uint8_t GR_SOFT_BODY_FUZZ_GUARD = 0xA5;
constexpr size_t GR_SOFT_BODY_FUZZ_GUARD_BYTES = 16;

void GrSoftBodyFuzzIgnoreAssert(const char*, const char*, unsigned) {}

bool GrSoftBodyFuzzGuardKept(const std::vector<uint8_t>& buffer, size_t used) {
    for (size_t i = used; i < buffer.size(); ++i)
        if (buffer[i] != GR_SOFT_BODY_FUZZ_GUARD)
            return false;
    return true;
}

// Fills buffers of the given byte sizes; aborts on a write past them.
void GrSoftBodyFuzzFill(CIGrDynaset* dynaset, uint32_t fvf, uint32_t vertexBytes, uint32_t indexBytes,
                        std::vector<uint8_t>* vertices, std::vector<uint8_t>* indices) {
    vertices->assign(vertexBytes + GR_SOFT_BODY_FUZZ_GUARD_BYTES, GR_SOFT_BODY_FUZZ_GUARD);
    indices->assign(indexBytes + GR_SOFT_BODY_FUZZ_GUARD_BYTES, GR_SOFT_BODY_FUZZ_GUARD);
    uint32_t worldSpace = 9;
    GrDynasetFillArgs args = {};
    args.vertexCount = dynaset->GetVertexCount();
    args.vertices = vertices->data();
    args.vertexBytes = vertexBytes;
    args.fvf = fvf;
    args.indexCount = dynaset->GetIndexCount();
    args.indices = reinterpret_cast<uint16_t*>(indices->data());
    args.indexBytes = indexBytes;
    args.worldSpace = &worldSpace;
    dynaset->Fill(args);
    if (worldSpace != 0 || !GrSoftBodyFuzzGuardKept(*vertices, vertexBytes) ||
        !GrSoftBodyFuzzGuardKept(*indices, indexBytes))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(GrSoftBodyFuzzIgnoreAssert);
    return 0;
}

// Input: format selector, transform count, vertex count and index count
// (two bytes each), how much shorter the second fill's buffers are, then
// the vertices and the indices.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 7)
        return 0;
    const uint32_t fvf = GR_SOFT_BODY_FUZZ_FORMATS[data[0] % std::size(GR_SOFT_BODY_FUZZ_FORMATS)];
    const uint32_t stride = GrFvfVertexSize(fvf);
    const size_t vertexCount = std::min<size_t>(data[2] | data[3] << 8, (size - 7) / stride);
    const size_t indexCount = std::min<size_t>(data[4] | data[5] << 8, (size - 7 - vertexCount * stride) / 2);
    const uint8_t shorter = data[6];
    std::vector<uint8_t> vertices(data + 7, data + 7 + vertexCount * stride);
    std::vector<uint16_t> indices(indexCount);
    if (indexCount)
        memcpy(indices.data(), data + 7 + vertexCount * stride, indexCount * 2);
    std::vector<uint32_t> transforms(data[1]);
    for (uint32_t g = 0; g < transforms.size(); ++g)
        transforms[g] = (g * 7 + shorter) % 64;
    IGrSoftBody* body = GrSoftBodyCreate(uint32_t(vertexCount), fvf, vertices.data(), uint32_t(indexCount),
                                         indices.data(), uint32_t(transforms.size()), transforms.data(), shorter);
    if (!body)
        return 0;
    CIGrDynaset* dynaset = body->GetDynaset();
    if (dynaset->GetVertexCount() != vertexCount || dynaset->GetIndexCount() != indexCount)
        abort();
    const uint32_t vertexBytes = uint32_t(vertexCount * stride);
    const uint32_t indexBytes = uint32_t(indexCount * 2);
    std::vector<uint8_t> vertexOut, indexOut;
    GrSoftBodyFuzzFill(dynaset, fvf, vertexBytes, indexBytes, &vertexOut, &indexOut);
    const auto* indexBytesIn = reinterpret_cast<const uint8_t*>(indices.data());
    if (!std::equal(vertices.begin(), vertices.end(), vertexOut.begin()) ||
        !std::equal(indexBytesIn, indexBytesIn + indexBytes, indexOut.begin()))
        abort();  // the copy is exact
    GrSoftBodyFuzzFill(dynaset, fvf, vertexBytes - std::min<uint32_t>(shorter, vertexBytes),
                       indexBytes - std::min<uint32_t>(shorter, indexBytes), &vertexOut, &indexOut);
    GrSoftBodyFuzzFill(dynaset, GR_FVF_POSITION | GR_FVF_TANGENT, vertexBytes, indexBytes, &vertexOut, &indexOut);
    if (shorter & 1) {
        GrSoftBodyReleaseDynaset(body);
        body->Release();
    } else {
        body->Release();
        GrSoftBodyReleaseDynaset(body);
    }
    return 0;
}
