#include "Engine/Map/Shore2/ShoreGeometry.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <utility>

namespace {

// What every vertex of one chain's strip shares.
struct ShoreStripStyle {
    float z;           // of the inner edge; the outer edge lies at z / 2
    float width;
    float repeat;
    uint8_t innerAlpha;
    bool looped;
    uint32_t pointCount;
};

uint8_t ShoreAlphaOf(float opacity) {
    const float alpha = std::floor(opacity * 255.0f);
    // A comparison with a NaN fails: no alpha.
    if (alpha >= 255.0f)
        return 255;
    return alpha > 0.0f ? uint8_t(alpha) : 0;
}

ShoreVertex ShoreVertexAt(float x, float y, float z, uint8_t alpha, float u, float v) {
    ShoreVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.colour[0] = vertex.colour[1] = vertex.colour[2] = 255;
    vertex.colour[3] = alpha;
    vertex.u = Half(MathFloatToHalf(u));
    vertex.v = Half(MathFloatToHalf(v));
    return vertex;
}

// The outer and the inner vertex of point index; an open chain's ends fade
// out on the shore side.
void ShoreAppendPair(const CShoreChain& chain, const ShoreStripStyle& style, uint32_t index, float u,
                     ShoreStrip* strip) {
    const Vec2 p = chain.Points()[index];
    const Vec2 n = ShorePointNormal(chain, index);
    const bool end = !style.looped && (index == 0 || index + 1 == style.pointCount);
    strip->vertices.push_back(
        ShoreVertexAt(p.x + style.width * n.x, p.y + style.width * n.y, style.z / 2.0f, 0, u, 1.0f));
    strip->vertices.push_back(ShoreVertexAt(p.x, p.y, style.z, end ? 0 : style.innerAlpha, u, 0.0f));
}

void ShoreAppendSegmentIndices(uint32_t b, ShoreStrip* strip) {
    const uint16_t base = uint16_t(b);
    const uint16_t triangles[6] = {base, uint16_t(base + 3), uint16_t(base + 1),
                                   base, uint16_t(base + 2), uint16_t(base + 3)};
    strip->indices.insert(strip->indices.end(), std::begin(triangles), std::end(triangles));
}

Vec3 ShorePositionOf(const ShoreVertex& vertex) {
    return {vertex.x, vertex.y, vertex.z};
}

// Each segment's second triangle faces -z (up): where it faces down, the
// outer vertices of its two pairs change places.
void ShoreFaceUp(const std::vector<uint32_t>& segmentBases, ShoreStrip* strip) {
    std::vector<ShoreVertex>& v = strip->vertices;
    for (uint32_t b : segmentBases) {
        const Vec3 corner = ShorePositionOf(v[b + 2]);
        const Vec3 normal =
            MathNormalizeSafe(MathCross(ShorePositionOf(v[b + 3]) - corner, ShorePositionOf(v[b]) - corner), 1e-6f);
        if (normal.z >= 0.0f)
            std::swap(v[b], v[b + 2]);
    }
}

}  // namespace

Vec2 ShorePointNormal(const CShoreChain& chain, uint32_t index) {
    const TFArray<Vec2>& points = chain.Points();
    const int32_t n = int32_t(points.Count());
    const bool looped = chain.IsLooped();
    ASSERTMSG(looped || index < uint32_t(n), "m_looped || index < pointCount");
    if (!n || (!looped && index >= uint32_t(n)))
        return {0.0f, 0.0f};
    const int32_t at = int32_t(index % uint32_t(n));
    const int32_t k = looped && n < 8 ? 1 : 2;
    const int32_t segments = looped ? n : n - 1;
    Vec2 sum = {0.0f, 0.0f};
    for (int32_t s = at - k; s < at + k; ++s) {
        if (!looped && (s < 0 || s >= segments))
            continue;
        const int32_t segment = ((s % n) + n) % n;
        const Vec2 d = points[uint32_t((segment + 1) % n)] - points[uint32_t(segment)];
        sum = sum + Vec2{-d.y, d.x};
    }
    MathNormalizeSafe2D(&sum, 1e-6f);
    return sum;
}

bool ShoreBuildStrip(const CShoreChain& chain, const MathRect& cell, ShoreStrip* strip) {
    strip->vertices.clear();
    strip->indices.clear();
    const TFArray<Vec2>& points = chain.Points();
    const uint32_t n = points.Count();
    // A chain needs a segment to draw.
    if (n < 2)
        return false;
    const ShoreStripStyle style = {chain.GetOffset() - 1.0f, chain.GetEdgeSize().y, chain.GetEdgeSize().x,
                                   ShoreAlphaOf(chain.GetOpacity()), chain.IsLooped(), n};
    const uint32_t segments = style.looped ? n : n - 1;
    std::vector<uint32_t> segmentBases;
    float u = 0.0f;
    for (uint32_t i = 0; i < segments; ++i) {
        const Vec2 start = points[i];
        if (!MathRectContainsPoint(cell, start.x, start.y))
            continue;
        ASSERTMSG((i + 1 < n) || style.looped, "(i + 1 < pointCount) || m_looped");
        const uint32_t b = uint32_t(strip->vertices.size());
        const uint32_t endIndex = (i + 1) % n;
        const Vec2 end = points[endIndex];
        ShoreAppendPair(chain, style, i, u, strip);
        u += MathLength(end - start) / style.repeat;
        ShoreAppendSegmentIndices(b, strip);
        segmentBases.push_back(b);
        // The strip ends at the chain's end, where it leaves the cell, or
        // where a further segment would pass what 16-bit indices reach.
        const bool full = b + 6 > SHORE_STRIP_MAX_VERTICES;
        if (i + 1 == segments || !MathRectContainsPoint(cell, end.x, end.y) || full)
            ShoreAppendPair(chain, style, endIndex, u, strip);
        if (full)
            break;
    }
    if (strip->vertices.empty())
        return false;
    ShoreFaceUp(segmentBases, strip);
    return true;
}
