// Vertices and indices of the built shapes.

#include "Engine/Gr/GrBuildShape.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace {

// The box's vertices by face: four of its eight corners (bit 0 x, 1 y, 2 z
// at max), the frame and the coordinates of each. The z faces are fans
// about their centre, which comes first.
struct GrBuildBoxFace {
    // Indexes into the eight corners that GrBuildBoxFill works out; their order must match
    // kBoxIndices. On a side the first two lie at min z and the last two at max z, on a cap the
    // four go round the rim.
    uint8_t corners[4];
    float normal[3];
    float tangent[3];
    float bitangent[3];
    float uv[4][2];
};

constexpr GrBuildBoxFace kBoxSides[] = {
    {{0, 1, 4, 5}, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}, {{0, 0.25f}, {0.25f, 0.25f}, {0, 0.75f}, {0.25f, 0.75f}}},
    {{1, 3, 5, 7}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {{0.25f, 0.25f}, {0.5f, 0.25f}, {0.25f, 0.75f}, {0.5f, 0.75f}}},
    {{3, 2, 7, 6}, {0, 1, 0}, {-1, 0, 0}, {0, 0, -1}, {{0.5f, 0.25f}, {0.75f, 0.25f}, {0.5f, 0.75f}, {0.75f, 0.75f}}},
    {{2, 0, 6, 4}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}, {{0.75f, 0.25f}, {1, 0.25f}, {0.75f, 0.75f}, {1, 0.75f}}},
};
constexpr GrBuildBoxFace kBoxCaps[] = {
    {{0, 1, 3, 2}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, {{0, 0.25f}, {0.25f, 0.25f}, {0.5f, 0.25f}, {0.75f, 0.25f}}},
    {{4, 5, 7, 6}, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {{0, 0.75f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.75f, 0.75f}}},
};
constexpr float kBoxCapCentreV[] = {0, 1};

// Fans: bottom wound one way, top the other; side quads as two triangles.
constexpr uint16_t kBoxIndices[] = {
    0,  2,  1,  0,  3,  2,  0,  4,  3,  0,  1,  4,  5,  6,  7,  5,  7,  8,  5,  8,  9,  5,  9,  6,
    10, 11, 12, 12, 11, 13, 14, 15, 16, 16, 15, 17, 18, 19, 20, 20, 19, 21, 22, 23, 24, 24, 23, 25,
};

// The quad's coordinate tables of GR_BUILD_QUAD_UNIT and of the other modes.
constexpr float kQuadUnit[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
constexpr float kQuadSigned[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
// Both triangles share the diagonal from vertex 1 (x0, y1) to vertex 2 (x1, y0). With x0 < x1 and
// y0 < y1 the right-hand rule turns them towards -z, as the normal says.
constexpr uint16_t kQuadIndices[] = {0, 1, 2, 2, 1, 3};

void GrBuildCopy3(float out[3], const float in[3]) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
}

GrBuildFrameVertex GrBuildBoxVertex(const float position[3], const GrBuildBoxFace& face, const float uv[2]) {
    GrBuildFrameVertex vertex;
    GrBuildCopy3(vertex.position, position);
    GrBuildCopy3(vertex.normal, face.normal);
    GrBuildCopy3(vertex.tangent, face.tangent);
    GrBuildCopy3(vertex.bitangent, face.bitangent);
    vertex.uv[0] = uv[0];
    vertex.uv[1] = uv[1];
    return vertex;
}

GrBuildVertex GrBuildMakeVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v) {
    return {{x, y, z}, {nx, ny, nz}, {u, v}};
}

// Whether a shape of count vertices fits 16-bit indices; logs when not.
bool GrBuildFitsIndices(const char* shape, uint64_t count) {
    // The limit itself passes, since 65536 vertices have 65535 as their highest index. The count
    // is 64 bits wide, so callers must widen before they multiply.
    if (count <= GR_BUILD_MAX_VERTICES)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "%s of %llu vertices refused: more than 16-bit indices reach", shape,
           static_cast<unsigned long long>(count));
    return false;
}

// Angle a of column i of n: the running single-precision sum of the step,
// 0 for the last column so that the seam closes exactly.
float GrBuildColumnAngle(float* sum, unsigned i, unsigned n) {
    // Columns must be asked for in order from 0, with the sum starting at 0, because each call
    // moves it on by one step. For n = 3 the calls give 0, a third of a turn, two thirds, then 0
    // again.
    const float angle = i == n ? 0.0f : *sum;
    *sum += MATH_TWO_PI / float(n);
    return angle;
}

}  // namespace

void GrBuildBoxFill(const float minPoint[3], const float maxPoint[3], TFArray<GrBuildFrameVertex>* vertices,
                    TFArray<uint16_t>* indices) {
    ASSERT(maxPoint[0] >= minPoint[0]);
    ASSERT(maxPoint[1] >= minPoint[1]);
    ASSERT(maxPoint[2] >= minPoint[2]);
    float corners[8][3];
    // Corner 5 is binary 101, so it takes max x, min y and max z.
    for (unsigned c = 0; c < 8; ++c)
        for (unsigned axis = 0; axis < 3; ++axis)
            corners[c][axis] = (c >> axis) & 1 ? maxPoint[axis] : minPoint[axis];
    vertices->SetCount(0);
    // The caps must come before the sides, as kBoxIndices has the bottom at 0 to 4, the top at 5
    // to 9 and four vertices a side from 10 on.
    for (unsigned cap = 0; cap < 2; ++cap) {
        const GrBuildBoxFace& face = kBoxCaps[cap];
        const float centre[3] = {(minPoint[0] + maxPoint[0]) * 0.5f, (minPoint[1] + maxPoint[1]) * 0.5f,
                                 corners[face.corners[0]][2]};
        const float centreUv[2] = {0, kBoxCapCentreV[cap]};
        vertices->Add(GrBuildBoxVertex(centre, face, centreUv));
        for (unsigned k = 0; k < 4; ++k)
            vertices->Add(GrBuildBoxVertex(corners[face.corners[k]], face, face.uv[k]));
    }
    for (const GrBuildBoxFace& face : kBoxSides)
        for (unsigned k = 0; k < 4; ++k)
            vertices->Add(GrBuildBoxVertex(corners[face.corners[k]], face, face.uv[k]));
    indices->Set(kBoxIndices, unsigned(std::size(kBoxIndices)));
}

// Vertices lie in three runs: the top centre and its n + 1 rim points, the bottom centre and its n
// + 1, then n + 1 top and bottom pairs for the side. For 3 rings that is 0 and 1 to 4, 5 and 6 to
// 9, and 10 to 17, 18 in all. The index loops below repeat these offsets, so the two must change
// together.
bool GrBuildCylinderFill(const float axis[2], const float heights[2], float radius, unsigned rings,
                         TFArray<GrBuildVertex>* vertices, TFArray<uint16_t>* indices) {
    ASSERT(rings >= 3);
    // This comes before the first write, so a refusal leaves both arrays as they were.
    if (rings < 3 || !GrBuildFitsIndices("cylinder", 4 * uint64_t(rings) + 6))
        return false;
    const unsigned n = rings;
    const float z0 = heights[0];
    const float z1 = heights[1];
    // The angle at which the middle of the axis sees the rim above its level, as a part of half a
    // turn. Height 2 and radius 1 give atan2(1, 1) / pi = 0.25, so the rims get v 0.75 and 0.25;
    // height 0 puts both at 0.5. fabs keeps e from going negative when z0 is above z1.
    const float e = std::atan2(std::fabs(z1 - z0) * 0.5f, radius) / MATH_PI;
    vertices->SetCount(4 * n + 6);
    GrBuildVertex* out = vertices->Ptr();
    out[0] = GrBuildMakeVertex(axis[0], axis[1], z1, 0, 0, 1, 0.5f, 1);
    out[n + 2] = GrBuildMakeVertex(axis[0], axis[1], z0, 0, 0, -1, 0.5f, 0);
    float sum = 0;
    for (unsigned i = 0; i <= n; ++i) {
        const float a = GrBuildColumnAngle(&sum, i, n);
        const float c = std::cos(a);
        const float s = std::sin(a);
        const float x = axis[0] + radius * c;
        const float y = axis[1] + radius * s;
        // The last column has the first one's position but u 1 instead of 0, which is why each rim
        // holds n + 1 points.
        const float u = float(i) / float(n);
        out[1 + i] = GrBuildMakeVertex(x, y, z1, 0, 0, 1, u, 0.5f + e);
        out[n + 3 + i] = GrBuildMakeVertex(x, y, z0, 0, 0, -1, u, 0.5f - e);
        // The side repeats the rim points because its normals point outwards from the axis, while
        // the fans' point along z.
        out[2 * n + 4 + 2 * i] = GrBuildMakeVertex(x, y, z1, c, s, 0, u, 0.5f + e);
        out[2 * n + 5 + 2 * i] = GrBuildMakeVertex(x, y, z0, c, s, 0, u, 0.5f - e);
    }
    indices->SetCount(0);
    for (unsigned i = 0; i < n; ++i) {
        const uint16_t top[] = {0, uint16_t(i + 1), uint16_t(i + 2)};
        indices->Add(top, 3);
    }
    for (unsigned i = 0; i < n; ++i) {
        // The later rim point comes first, the reverse of the top fan, so that this fan winds
        // towards -z.
        const uint16_t bottom[] = {uint16_t(n + 2), uint16_t(n + i + 4), uint16_t(n + i + 3)};
        indices->Add(bottom, 3);
    }
    for (unsigned i = 0; i < n; ++i) {
        // g is the top vertex of column i, g + 1 the bottom one below it, and g + 2 and g + 3 the
        // next column's pair. The last column reaches 4n + 5, the final vertex.
        const uint16_t g = uint16_t(2 * n + 4 + 2 * i);
        const uint16_t side[] = {g, uint16_t(g + 1), uint16_t(g + 2), uint16_t(g + 2), uint16_t(g + 1),
                                 uint16_t(g + 3)};
        indices->Add(side, 6);
    }
    return true;
}

bool GrBuildSphereFill(const float centre[3], unsigned slices, float radius, unsigned rings,
                       TFArray<GrBuildVertex>* vertices, TFArray<uint16_t>* indices) {
    ASSERT(slices >= 1);
    ASSERT(rings >= 3);
    if (slices < 1 || rings < 3 || !GrBuildFitsIndices("sphere", (uint64_t(slices) + 1) * (uint64_t(rings) + 1)))
        return false;
    const unsigned row = rings + 1;
    // The product cannot wrap here, as the check above has held it to GR_BUILD_MAX_VERTICES.
    vertices->SetCount((slices + 1) * row);
    GrBuildVertex* out = vertices->Ptr();
    float phi = -MATH_HALF_PI;
    for (unsigned i = 0; i <= slices; ++i, phi += MATH_PI / float(slices)) {
        // Starting again for each row gives every row the same column angles, so the columns line
        // up from pole to pole.
        float sum = 0;
        for (unsigned j = 0; j <= rings; ++j) {
            const float theta = GrBuildColumnAngle(&sum, j, rings);
            const float d[3] = {std::cos(phi) * std::cos(theta), std::cos(phi) * std::sin(theta), std::sin(phi)};
            out[i * row + j] = GrBuildMakeVertex(centre[0] + radius * d[0], centre[1] + radius * d[1],
                                                 centre[2] + radius * d[2], d[0], d[1], d[2],
                                                 float(j) / float(rings), float(i) / float(slices));
        }
    }
    indices->SetCount(0);
    for (unsigned i = 0; i < slices; ++i)
        for (unsigned k = 0; k < rings; ++k) {
            const uint16_t s = uint16_t(i * row + k);
            const uint16_t b = uint16_t((i + 1) * row + k);
            // s is on the lower row and b on the one above it. With 1 slice and 3 rings the first
            // quad is 4, 0, 5, 5, 0, 1. On a pole row the points of all columns practically
            // coincide, so one of the quad's two triangles has next to no area there; it is still
            // written, which keeps the count at 6 a quad.
            const uint16_t quad[] = {b, s, uint16_t(b + 1), uint16_t(b + 1), s, uint16_t(s + 1)};
            indices->Add(quad, 6);
        }
    return true;
}

void GrBuildQuadFill(const float rect[4], unsigned mode, float depth, TFArray<GrBuildVertex>* vertices,
                     TFArray<uint16_t>* indices) {
    const float (*uv)[2] = mode == GR_BUILD_QUAD_UNIT ? kQuadUnit : kQuadSigned;
    const float corners[4][2] = {{rect[0], rect[1]}, {rect[0], rect[3]}, {rect[2], rect[1]}, {rect[2], rect[3]}};
    vertices->SetCount(0);
    // Vertices follow the corner order, x0 before x1 and y0 before y1 within each, which both
    // coordinate tables and kQuadIndices rely on.
    for (unsigned k = 0; k < 4; ++k)
        vertices->Add(GrBuildMakeVertex(corners[k][0], corners[k][1], depth, 0, 0, -1, uv[k][0], uv[k][1]));
    indices->Set(kQuadIndices, unsigned(std::size(kQuadIndices)));
}
