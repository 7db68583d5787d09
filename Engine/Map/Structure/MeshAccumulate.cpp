/*
 * Computes a triangle's face normal or texture-space frame and adds it to the running sums of its
 * three vertices. The tangent and bitangent are scaled to about unit length before they are added,
 * the face normal is not. The caller's arrays must be zeroed before the first triangle.
 */
#include "Engine/Map/Structure/MeshAccumulate.h"

#include <bit>
#include <cstring>

namespace {

Vec2 MeshTexCoord(const void* texCoords, uint32_t strideBytes, uint32_t index) {
    Vec2 uv;
    // Copying the bytes puts no alignment demand on the stride, and widening the index first keeps
    // the offset from wrapping at 32 bits.
    std::memcpy(&uv, static_cast<const uint8_t*>(texCoords) + size_t(index) * strideBytes, sizeof(uv));
    return uv;
}

void MeshAddToTriangle(Vec3* values, uint32_t i0, uint32_t i1, uint32_t i2, const Vec3& v) {
    values[i0] = values[i0] + v;
    values[i1] = values[i1] + v;
    values[i2] = values[i2] + v;
}

}  // namespace

float MathRsqrtRough(float x) {
    // For x = 4 the bits are 0x40800000; the difference 0x7E000000 halves to 0x3F000000, which is
    // 0.5.
    const float y = std::bit_cast<float>((0xBE800000u - std::bit_cast<uint32_t>(x)) >> 1);
    return y * (1.47f - 0.47f * x * y * y);
}

Vec3 MathNormalizeRough(const Vec3& v) {
    return v * MathRsqrtRough(MathLengthSq(v));
}

void MathAccumulateFaceNormal(uint32_t i0, uint32_t i1, uint32_t i2, const Vec3* positions, Vec3* normals) {
    const Vec3 p0 = positions[i0];
    MeshAddToTriangle(normals, i0, i1, i2, MathCross(positions[i1] - p0, positions[i2] - p0));
}

void MathAccumulateTangents(uint32_t i0, uint32_t i1, uint32_t i2, const Vec3* positions, const void* texCoords,
                            uint32_t texStrideBytes, Vec3* tangents, Vec3* bitangents) {
    const Vec3 e1 = positions[i1] - positions[i0];
    const Vec3 e2 = positions[i2] - positions[i0];
    const Vec2 uv0 = MeshTexCoord(texCoords, texStrideBytes, i0);
    const Vec2 d1 = MeshTexCoord(texCoords, texStrideBytes, i1) - uv0;
    const Vec2 d2 = MeshTexCoord(texCoords, texStrideBytes, i2) - uv0;
    // The constant keeps a degenerate mapping finite whatever its sign.
    const float d = d1.x * d2.y - d2.x * d1.y + 1e-6f;
    // Solves e1 = d1.x T + d1.y B and e2 = d2.x T + d2.y B for T and B.
    const Vec3 tangent = (e1 * d2.y - e2 * d1.y) / d;
    const Vec3 bitangent = (e2 * d1.x - e1 * d2.x) / d;
    MeshAddToTriangle(tangents, i0, i1, i2, MathNormalizeRough(tangent));
    MeshAddToTriangle(bitangents, i0, i1, i2, MathNormalizeRough(bitangent));
}
