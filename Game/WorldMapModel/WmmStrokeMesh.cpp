/*
 * Turns a list of points into a triangle ribbon with a bounding box. For each point the builder
 * fits a cubic curve to the next one, samples it at even steps, and hands position, unit tangent
 * and alpha to a writer, which adds three vertices across the ribbon and joins them to the
 * previous three. The two count functions must agree with what the builder writes, because callers
 * size their buffers by them and the writer does no bounds check.
 */
#include "Game/WorldMapModel/WmmStrokeMesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace WorldMapModel {
namespace {

// Tangents shorter than this collapse their cross-section to its centre.
constexpr float WMM_STROKE_TANGENT_MIN = 1e-6f;
// Interior cross-sections fade a little along their segment.
constexpr float WMM_STROKE_SEGMENT_FADE = 0.05f;
constexpr uint8_t WMM_STROKE_EDGE_GREY = 0x80;
constexpr uint8_t WMM_STROKE_CENTRE_WHITE = 0xFF;

// Compares squared lengths, which avoids the root and the division for a vector near zero, as two
// points on the same spot give. The zero result puts all three vertices of the section on the
// centre.
Vec2 WmmStrokeNormalize(Vec2 v) {
    const float lengthSquared = v.x * v.x + v.y * v.y;
    if (lengthSquared < WMM_STROKE_TANGENT_MIN * WMM_STROKE_TANGENT_MIN)
        return {0, 0};
    const float reciprocal = 1.0f / std::sqrt(lengthSquared);
    return {v.x * reciprocal, v.y * reciprocal};
}

// One segment's curve from P1 to P2 (factor 0.5).
struct CWmmStrokeCurve {
    Vec2 a, b, c, d;

    // The coefficients make At(0) equal p1 and At(1) equal p2, so neighbouring segments meet at
    // their shared point. The tangent at 0 is c, half the way from p0 to p2, which the segment
    // before also has at its end; the ribbon therefore has no kink there.
    CWmmStrokeCurve(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3)
        : a{(-p0.x + 3 * p1.x - 3 * p2.x + p3.x) / 2, (-p0.y + 3 * p1.y - 3 * p2.y + p3.y) / 2},
          b{p0.x - 2.5f * p1.x + 2 * p2.x - 0.5f * p3.x, p0.y - 2.5f * p1.y + 2 * p2.y - 0.5f * p3.y},
          c{(p2.x - p0.x) / 2, (p2.y - p0.y) / 2},
          d(p1) {}
    Vec2 At(float t) const {
        return {((a.x * t + b.x) * t + c.x) * t + d.x, ((a.y * t + b.y) * t + c.y) * t + d.y};
    }
    Vec2 TangentAt(float t) const {
        return {(3 * a.x * t + 2 * b.x) * t + c.x, (3 * a.y * t + 2 * b.y) * t + c.y};
    }
};

// Appends cross-sections and the triangles joining each to the last.
class CWmmStrokeWriter {
public:
    CWmmStrokeWriter(float halfWidth, WmmStrokeVertex* vertices, uint16_t* indices)
        : m_halfWidth(halfWidth), m_vertices(vertices), m_indices(indices) {}

    void Section(Vec2 position, Vec2 tangent, float alpha, bool join) {
        // The alpha must lie in 0 to 1, as a float outside the byte's range has no defined
        // conversion. The fraction is cut off: 0.5 gives 127.
        const uint8_t alphaByte = uint8_t(alpha * 255.0f);
        // The offset is the tangent turned by a quarter: tangent (1, 0) with half width 1.5 gives
        // (0, 1.5), so the edges lie 1.5 to either side of the centre.
        const float offsetX = -tangent.y * m_halfWidth;
        const float offsetY = tangent.x * m_halfWidth;
        const uint32_t left = m_vertexCount;
        Vertex(position.x + offsetX, position.y + offsetY, WMM_STROKE_EDGE_GREY, alphaByte);
        Vertex(position.x, position.y, WMM_STROKE_CENTRE_WHITE, alphaByte);
        Vertex(position.x - offsetX, position.y - offsetY, WMM_STROKE_EDGE_GREY, alphaByte);
        if (!join)
            return;
        // Needs an earlier section, or the subtraction wraps. Four triangles fill the two strips
        // between the sections; with left at 3 they are 0 1 3, 3 1 4, 1 2 4 and 4 2 5.
        const uint32_t previous = left - 3;
        const uint32_t triangles[12] = {previous,     previous + 1, left,     left,     previous + 1, left + 1,
                                        previous + 1, previous + 2, left + 1, left + 1, previous + 2, left + 2};
        for (uint32_t index : triangles)
            m_indices[m_indexCount++] = uint16_t(index);
    }
    Vec4 Min() const { return m_min; }
    Vec4 Max() const { return m_max; }

private:
    void Vertex(float x, float y, uint8_t grey, uint8_t alpha) {
        m_vertices[m_vertexCount++] = {x, y, 0, {grey, grey, grey, alpha}};
        m_min = {std::min(m_min.x, x), std::min(m_min.y, y), std::min(m_min.z, 0.0f), 0};
        m_max = {std::max(m_max.x, x), std::max(m_max.y, y), std::max(m_max.z, 0.0f), 0};
    }

    float m_halfWidth;
    WmmStrokeVertex* m_vertices;
    uint16_t* m_indices;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    // The box starts inside out, so the first vertex sets both corners.
    Vec4 m_min = {FLT_MAX, FLT_MAX, FLT_MAX, 0};
    Vec4 m_max = {-FLT_MAX, -FLT_MAX, -FLT_MAX, 0};
};

Vec2 WmmStrokeAt(const WmmStrokePoint* points, uint32_t index) { return {points[index].x, points[index].y}; }

}  // namespace

// Three vertices for each of 8 * (n - 1) + 1 sections: two points give 9 sections and 27 vertices.
// At 2730 points it is 65499, which still fits 16-bit indices.
uint32_t WmmStrokeMeshVertexCount(uint32_t pointCount) { return pointCount < 2 ? 0 : pointCount * 24 - 21; }

// Twelve indices for each section after the first: two points give 8 joins and 96 indices.
uint32_t WmmStrokeMeshIndexCount(uint32_t pointCount) { return pointCount < 2 ? 0 : pointCount * 96 - 96; }

// The fade is slow at first and quicker later: age 1.5 still gives 0.75, and age 3 gives 0.
float WmmStrokePointAlpha(float age) {
    const float fraction = age / WMM_STROKE_POINT_LIFETIME;
    return std::max(0.0f, 1.0f - fraction * fraction);
}

void WmmStrokeMeshBuild(const WmmStrokePoint* points, uint32_t count, float halfWidth, WmmStrokeVertex* vertices,
                        uint16_t* indices, Vec4* min, Vec4* max) {
    CWmmStrokeWriter writer(halfWidth, vertices, indices);
    for (uint32_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        const Vec2 p1 = WmmStrokeAt(points, i);
        // A missing neighbour is replaced by the nearest point there is, which also keeps the
        // reads inside the array. At the last point p1, p2 and p3 coincide, so the tangent still
        // follows the direction from the point before.
        const Vec2 p0 = i ? WmmStrokeAt(points, i - 1) : p1;
        const Vec2 p2 = last ? p1 : WmmStrokeAt(points, i + 1);
        const Vec2 p3 = i + 2 < count ? WmmStrokeAt(points, i + 2) : p2;
        const CWmmStrokeCurve curve(p0, p1, p2, p3);
        const float alpha = WmmStrokePointAlpha(points[i].age);
        writer.Section(p1, WmmStrokeNormalize(curve.TangentAt(0)), alpha, i != 0);
        if (last)
            break;
        for (uint32_t step = 1; step < WMM_STROKE_SECTIONS_PER_SEGMENT; ++step) {
            const float t = float(step) / float(WMM_STROKE_SECTIONS_PER_SEGMENT);
            // The fade starts from the alpha of the segment's first point and reaches 0.04375 at
            // step 7; the next point then begins again with its own alpha. The clamp keeps the
            // value valid for the byte conversion.
            const float sectionAlpha = std::max(0.0f, alpha - WMM_STROKE_SEGMENT_FADE * t);
            writer.Section(curve.At(t), WmmStrokeNormalize(curve.TangentAt(t)), sectionAlpha, true);
        }
    }
    *min = writer.Min();
    *max = writer.Max();
}

}  // namespace WorldMapModel
