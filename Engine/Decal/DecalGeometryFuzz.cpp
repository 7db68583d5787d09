// The geometry builder given arbitrary triangles, frames and projections:
// every vertex that comes out is finite (no NaN) and every index in range.
#include "Engine/Decal/DecalGeometry.h"

#include "Core/Platform/Common/Error.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Drops the assert it is given. LLVMFuzzerInitialize installs it, so the aborts further down are
// what marks an input as failed.
void DecalGeometryFuzzIgnoreAssert(const char*, const char*, unsigned) {}

// Floats from the input, finite and within a world's range.
class CDecalGeometryFuzzInput {
public:
    // Keeps the pointer without copying, so the bytes must outlive the reader.
    CDecalGeometryFuzzInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t Left() const { return m_size - m_offset; }
    uint8_t Byte() { return m_offset < m_size ? m_data[m_offset++] : 0; }
    // Fewer than four bytes left give 0 and stay unread. An infinity, a NaN or a magnitude of 1e5
    // and more also becomes 0, but its four bytes are used up. The memcpy allows for unaligned
    // offsets.
    float Float() {
        float value = 0;
        if (Left() >= sizeof(value)) {
            std::memcpy(&value, m_data + m_offset, sizeof(value));
            m_offset += sizeof(value);
        }
        return std::isfinite(value) && std::fabs(value) < 1e5f ? value : 0.0f;
    }
    // Braces evaluate from left to right, so x, y and z take the input's floats in that order.
    Vec3 Point() { return {Float(), Float(), Float()}; }
    Vec3 Axis() { return MathNormalizeCopy(Point(), 1e-3f); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

bool DecalGeometryFuzzFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ErrorSetAssertRecorder(DecalGeometryFuzzIgnoreAssert);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDecalGeometryFuzzInput in(data, size);
    // 0 to 2 select the real projections, 3 the unknown one that must build nothing.
    const uint32_t projection = in.Byte() % 4;
    const bool computeFrames = in.Byte() & 1;
    // The base lies in 0 to 255 or in 65280 to 65535, so the vertex limit is reached with few
    // triangles.
    const uint32_t indexBase = in.Byte() & 1 ? DECAL_MAX_VERTICES - in.Byte() : in.Byte();
    DecalFrame frame = {in.Point(), in.Point(), in.Axis(), in.Axis(), {}};
    // Half extents of 0 or at least 1e-3: texture coordinates of a box
    // thinner than that may overflow the float range honestly.
    const auto half = [](float h) { return std::fabs(h) < 1e-3f ? 0.0f : std::fabs(h); };
    frame.halfExtents = {half(frame.halfExtents.x), half(frame.halfExtents.y), half(frame.halfExtents.z)};
    // The two axes need not be perpendicular, so this one may be shorter than a unit or zero.
    frame.zAxis = MathCross(frame.xAxis, frame.yAxis);
    const DecalUvSet set0 = {{in.Float(), in.Float()}, {in.Float(), in.Float()}};
    const DecalUvSet set1 = {{in.Float(), in.Float()}, {in.Float(), in.Float()}};
    std::vector<Vec3> triangles;
    // A triangle takes 3 points of 3 four-byte floats, 36 bytes; a shorter tail is ignored.
    while (in.Left() >= 36)
        for (int i = 0; i < 3; ++i)
            triangles.push_back(in.Point());

    std::vector<DecalVertex> vertices;
    std::vector<uint16_t> indices;
    DecalBuildGeometry(frame, set0, set1, triangles, indexBase, &vertices, &indices, projection, computeFrames);
    // With no vertices the base cancels out and any base passes. Otherwise base 65533 with 3
    // vertices makes 65536 and aborts.
    if (indices.size() % 3 || vertices.size() + indexBase > DECAL_MAX_VERTICES + (vertices.empty() ? indexBase : 0))
        abort();
    for (uint16_t index : indices)
        if (index < indexBase || index - indexBase >= vertices.size())
            abort();
    for (const DecalVertex& v : vertices)
        if (!DecalGeometryFuzzFinite(v.position) || !DecalGeometryFuzzFinite(v.normal) ||
            !DecalGeometryFuzzFinite(v.tangent) || !DecalGeometryFuzzFinite(v.binormal) || !std::isfinite(v.uv0.x) ||
            !std::isfinite(v.uv0.y) || !std::isfinite(v.uv1.x) || !std::isfinite(v.uv1.y))
            abort();
    return 0;
}
