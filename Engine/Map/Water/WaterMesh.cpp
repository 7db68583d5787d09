// The water mesh's vertices at rest and its index list.

#include "Engine/Map/Water/WaterMesh.h"

#include "Core/Common/Assert.h"

namespace NWater {

namespace {

// Writes through the caller's cursor and moves it on, so the order of the calls is the order of
// the vertices in the buffer.
void WaterPlace(WaterVertex** pv, float x, float y) {
    **pv = {{x, y, 0.0f}, {0.0f, 0.0f, -1.0f}, {0, 0, 0, 0}};
    ++*pv;
}

void WaterTriangle(uint16_t** pi, unsigned a, unsigned b, unsigned c) {
    (*pi)[0] = uint16_t(a);
    (*pi)[1] = uint16_t(b);
    (*pi)[2] = uint16_t(c);
    *pi += 3;
}

}  // namespace

// Grid rows come first, then the ring: a full row of 64, 62 left and right pairs, and another full
// row. WaterMeshBuildIndices and WaterNeighbour compute ring indices from this order, so it cannot
// change alone.
void WaterMeshBuildVertices(WaterVertex* vertices, const WaterVertex* term) {
    WaterVertex* pv = vertices;
    // 63 steps span 64 vertices, so the first and the last land exactly on the grid's edges.
    const float step = 2.0f * WATER_HALF_GRID / float(WATER_N - 1);
    for (unsigned r = 0; r < WATER_N; ++r)
        for (unsigned c = 0; c < WATER_N; ++c)
            WaterPlace(&pv, float(c) * step - WATER_HALF_GRID, float(r) * step - WATER_HALF_GRID);
    for (unsigned i = 0; i < WATER_N; ++i) {
        const float y = float(i) * WATER_RING_STEP - WATER_RING_HALF;
        if (i == 0 || i == WATER_N - 1) {
            for (unsigned j = 0; j < WATER_N; ++j)
                WaterPlace(&pv, float(j) * WATER_RING_STEP - WATER_RING_HALF, y);
        } else {
            WaterPlace(&pv, -WATER_RING_HALF, y);
            WaterPlace(&pv, WATER_RING_HALF, y);
        }
    }
    ASSERTMSG(pv == term, "pv == vertexBuffer->Term()");
}

void WaterMeshBuildIndices(uint16_t* indices, const uint16_t* term) {
    uint16_t* pi = indices;
    for (unsigned r = 0; r + 1 < WATER_N; ++r) {
        for (unsigned c = 0; c + 1 < WATER_N; ++c) {
            const unsigned v = r * WATER_N + c;
            // Both triangles share the diagonal from v to v + 65; WaterVertexNormal picks its
            // neighbours to match.
            WaterTriangle(&pi, v, v + 1 + WATER_N, v + 1);
            WaterTriangle(&pi, v, v + WATER_N, v + 1 + WATER_N);
        }
    }
    const unsigned ring = WATER_N * WATER_N;
    for (unsigned k = 0; k + 1 < WATER_N; ++k) {
        WaterTriangle(&pi, ring + k, k, ring + k + 1);
        WaterTriangle(&pi, k, k + 1, ring + k + 1);
    }
    const unsigned a = WATER_N * WATER_N - WATER_N;
    // First vertex of the ring's last row: 64 + 2 x 62 = 188 ring vertices precede it, so b = 4096
    // + 188 = 4284.
    const unsigned b = WATER_N * WATER_N + 3 * WATER_N - 4;
    for (unsigned k = 0; k + 1 < WATER_N; ++k) {
        WaterTriangle(&pi, a + k, b + k, a + k + 1);
        WaterTriangle(&pi, b + k, b + k + 1, a + k + 1);
    }
    for (unsigned k = 0, o = ring; k + 1 < WATER_N; ++k) {
        // Left ring vertices sit at 0, 64, 66 .. 186, 188: the first row holds 64 vertices, a
        // middle row two.
        const unsigned step = k == 0 ? WATER_N : 2;
        WaterTriangle(&pi, o, o + step, k * WATER_N);
        WaterTriangle(&pi, o + step, (k + 1) * WATER_N, k * WATER_N);
        o += step;
    }
    for (unsigned k = 0, o = ring + WATER_N - 1, i = WATER_N - 1; k + 1 < WATER_N; ++k) {
        // Right ring vertices sit at 63, 65 .. 187, 251, so here the long step comes last.
        const unsigned step = k == WATER_N - 2 ? WATER_N : 2;
        WaterTriangle(&pi, i, i + WATER_N, o);
        WaterTriangle(&pi, i + WATER_N, o + step, o);
        o += 2;
        i += WATER_N;
    }
    // The loops write 2 x 63 x 63 + 8 x 63 = 8442 triangles, or 25326 indices.
    ASSERTMSG(pi == term, "pi == indexBuffer->Term()");
}

}  // namespace NWater
