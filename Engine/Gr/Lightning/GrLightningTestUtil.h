#pragma once
// Lightning test fixtures: a system handle that drops its reference, a fill
// into buffers of the reported sizes with guard bytes behind them, and a
// reader of the vertices a fill wrote.

#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrMatrix.h"
#include "Engine/Gr/Lightning/GrLightning.h"

#include "Core/Common/MathBits.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The usual lightning format: position, normal, colour, one pair.
inline constexpr uint32_t GR_LIGHTNING_TEST_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | 0x100;
inline constexpr uint8_t GR_LIGHTNING_TEST_GUARD = 0xCD;
inline constexpr uint32_t GR_LIGHTNING_TEST_GUARD_BYTES = 64;

struct GrLightningTestRelease {
    void operator()(IGrLightningSystem* system) const { system->GetDynaset()->DecRef(); }
};
using GrLightningTestPtr = std::unique_ptr<IGrLightningSystem, GrLightningTestRelease>;

// A view whose depth axis (third row) is depth.
inline GrMatrix GrLightningTestView(const Vec3& depth) {
    GrMatrix view = {};
    view.m[0][0] = 1;
    view.m[1][1] = 1;
    view.m[2][0] = depth.x;
    view.m[2][1] = depth.y;
    view.m[2][2] = depth.z;
    return view;
}

struct GrLightningTestFill {
    std::vector<uint8_t> vertices;  // vertexCount x stride bytes, then the guard
    std::vector<uint16_t> indices;  // indexCount, then the guard
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t stride = 0;
    uint32_t worldSpace = 0;

    // Whether the bytes behind the reported sizes kept their guard.
    bool GuardsIntact() const {
        for (size_t i = size_t(vertexCount) * stride; i < vertices.size(); ++i)
            if (vertices[i] != GR_LIGHTNING_TEST_GUARD)
                return false;
        const auto* bytes = reinterpret_cast<const uint8_t*>(indices.data());
        for (size_t i = size_t(indexCount) * 2; i < indices.size() * 2; ++i)
            if (bytes[i] != GR_LIGHTNING_TEST_GUARD)
                return false;
        return true;
    }
    const uint8_t* Vertex(uint32_t index) const { return vertices.data() + size_t(index) * stride; }
};

// Fills the system into buffers of the counts it reports (or of the counts
// given), in its format or in fvf when not 0.
inline GrLightningTestFill GrLightningTestFillSystem(IGrLightningSystem* system, const GrMatrix& view,
                                                     int64_t vertexCount = -1, int64_t indexCount = -1,
                                                     uint32_t fvf = 0) {
    CIGrDynaset* dynaset = system->GetDynaset();
    GrLightningTestFill fill;
    fill.vertexCount = vertexCount >= 0 ? uint32_t(vertexCount) : dynaset->GetVertexCount();
    fill.indexCount = indexCount >= 0 ? uint32_t(indexCount) : dynaset->GetIndexCount();
    fvf = fvf ? fvf : dynaset->GetFvf();
    fill.stride = GrFvfVertexSize(fvf);
    fill.vertices.assign(size_t(fill.vertexCount) * fill.stride + GR_LIGHTNING_TEST_GUARD_BYTES,
                         GR_LIGHTNING_TEST_GUARD);
    fill.indices.resize(fill.indexCount + GR_LIGHTNING_TEST_GUARD_BYTES / 2);
    memset(fill.indices.data(), GR_LIGHTNING_TEST_GUARD, fill.indices.size() * 2);
    GrDynasetFillArgs args = {};
    args.vertexCount = fill.vertexCount;
    args.vertices = fill.vertices.data();
    args.vertexBytes = fill.vertexCount * fill.stride;
    args.fvf = fvf;
    args.indexCount = fill.indexCount;
    args.indices = fill.indices.data();
    args.indexBytes = fill.indexCount * 2;
    args.view = &view;
    args.worldSpace = &fill.worldSpace;
    dynaset->Fill(args);
    return fill;
}

// The fields of one vertex of a lightning format.
struct GrLightningTestVertex {
    Vec3 position;
    Vec3 normal;
    uint32_t color;
    Vec3 tangent;
    Vec3 bitangent;
    float pairs[8][2];
};

inline GrLightningTestVertex GrLightningTestReadVertex(const uint8_t* at, uint32_t fvf) {
    GrLightningTestVertex vertex = {};
    auto take = [&at](void* out, size_t bytes) {
        memcpy(out, at, bytes);
        at += bytes;
    };
    take(&vertex.position, 12);
    if (fvf & GR_FVF_NORMAL)
        take(&vertex.normal, 12);
    if (fvf & GR_FVF_DIFFUSE)
        take(&vertex.color, 4);
    if (fvf & GR_FVF_TANGENT) {
        take(&vertex.tangent, 12);
        take(&vertex.bitangent, 12);
    }
    const uint32_t texBits = fvf & GR_FVF_TEXCOORD_BITS;
    const uint32_t pairs = texBits ? MathHighBitPos(texBits) - 7 : 0;
    for (uint32_t k = 0; k < pairs; ++k)
        take(vertex.pairs[k], 8);
    return vertex;
}
