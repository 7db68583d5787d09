#pragma once
// The vertex and index builder of lightning: each live bolt becomes a
// camera-facing strip of quads along its polyline, resampled to the path's
// point count, displaced by a wandering offset drawn again at every build
// from the bolt's seed, tapered, coloured along its length and faded over
// its life. The builder reads only its own state, the bolt, the bolt's path
// record and the bolt's current positions.

#include "Engine/Gr/Lightning/Windows/GrLightningWin.h"

#include "Core/Common/Random.h"

#include <cstdint>

inline constexpr float GR_LIGHTNING_TWO_PI = 6.28318530717958647692f;

struct GrLightningBuilder {
    Vec4 depthAxis;  // the camera's depth axis (the view's third row), w 0
    uint32_t fvf;
    CRandom* rand;  // re-seeded with each bolt's seed
    uint32_t stride;
    uint32_t texCoordCount;
};

// Vertices and indices one bolt of a path with pointCount points adds.
inline uint32_t GrLightningBoltVertexCount(uint32_t pointCount) {
    return 2 * pointCount;
}
inline uint32_t GrLightningBoltIndexCount(uint32_t pointCount) {
    return pointCount ? 6 * (pointCount - 1) : 0;
}

// The blend of colour a towards colour b by x in [0, 1], per byte with an
// 8-bit weight; x = 0 gives a, x = 1 gives b.
uint32_t GrLightningBlendColor(uint32_t a, uint32_t b, float x);

// Asserts and answers false without a builder or a generator.
bool GrLightningBuilderStart(GrLightningBuilder* builder, uint32_t fvf, const Vec4& depthAxis, CRandom* rand);
// Writes the bolt's 2 x pointCount vertices and 6 x (pointCount - 1)
// indices, numbered from startIndex, and advances both pointers past them.
void GrLightningBuildBolt(const GrLightningBuilder* builder, const GrLightningBolt& bolt,
                          const GrLightningPathData& path, uint8_t** vertices, uint16_t** indices,
                          uint32_t startIndex);
