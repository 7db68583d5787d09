/*
 * Supplies the geometry of the region shapes and the volume and flag state that all regions share.
 * On each Update() a source asks its shape for SourcePoint() and places its players there, while
 * an override asks for OverrideWeight(), which turns the distance from the shape into a weight
 * from 1 down to 0. The cylinder and the polygon measure that distance to the same clamped point a
 * source would play from. GetBounds() covers the shape alone and takes no account of a fade band.
 */
#include "Engine/Map/Audio/MapAudioRegion.h"

#include "Core/Basics/MathQuery.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Services/Polygon/Polygon.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace NMapAudio {

namespace {

constexpr float MAP_AUDIO_NORMALIZE_EPSILON = 1e-6f;
// A point has no extent of its own, so its bounds are a box one unit along each side.
constexpr float MAP_AUDIO_POINT_HALF_EXTENT = 0.5f;

// A clamp that also takes its range the wrong way round (a negative height).
float MapAudioClampRange(float value, float a, float b) {
    // std::clamp is undefined when the low bound is above the high one. A cylinder at z 0 with
    // height -4 passes 2 and -2, which are swapped here to clamp to -2..2.
    return std::clamp(value, std::min(a, b), std::max(a, b));
}

}  // namespace

void CMapAudioRegion::SetVolume(float value, uint32_t kind) {
    ASSERTMSG(kind < MAP_AUDIO_VOLUMES, "type < arrsize(m_volume)");
    // Tested apart from the assertion, so a bad kind doesn't write past m_volume even where
    // execution goes on.
    if (kind < MAP_AUDIO_VOLUMES)
        m_volume[kind] = value;
}

float CMapAudioRegion::GetVolume(uint32_t kind) const {
    ASSERTMSG(kind < MAP_AUDIO_VOLUMES, "type < arrsize(m_volume)");
    return kind < MAP_AUDIO_VOLUMES ? m_volume[kind] : 0.0f;
}

void CMapAudioRegion::SetEnabled(bool enabled) {
    if (enabled)
        m_flags &= ~MAP_AUDIO_REGION_DISABLED;
    else
        m_flags |= MAP_AUDIO_REGION_DISABLED;
}

bool CMapAudioRegion::IsMuted(bool underwater) const {
    return !IsEnabled() || (underwater && !(m_flags & MAP_AUDIO_REGION_UNDERWATER));
}

std::string CMapAudioRegion::GetDisplayName() const {
    // The longest text has 41 characters: 18 of label, a space, two brackets and up to 20 digits.
    char text[96];
    std::snprintf(text, sizeof(text), "%s (%" PRIu64 ")", "Map Audio Region: ", m_id);
    return text;
}

float MapAudioFadeWeight(float distance, float fadeBand) {
    // Linear: a distance of 5 in a band of 20 gives 0.75. The distance must not be negative, or
    // the weight would exceed 1.
    return distance < fadeBand ? 1.0f - distance / fadeBand : 0.0f;
}

void CMapAudioPoint::GetBounds(Vec3* min, Vec3* max) const {
    const Vec3 half = {MAP_AUDIO_POINT_HALF_EXTENT, MAP_AUDIO_POINT_HALF_EXTENT, MAP_AUDIO_POINT_HALF_EXTENT};
    *min = m_position - half;
    *max = m_position + half;
}

void CMapAudioSphere::GetBounds(Vec3* min, Vec3* max) const {
    const Vec3 half = {m_radius, m_radius, m_radius};
    *min = m_position - half;
    *max = m_position + half;
}

Vec3 CMapAudioSphere::SourcePoint(const Vec3& listener) const {
    const Vec3 offset = listener - m_position;
    // With a positive radius this also catches a listener at the very centre, where the offset has
    // no direction to normalise.
    if (MathLength(offset) < m_radius)
        return listener;
    return m_position + MathNormalizeCopy(offset, MAP_AUDIO_NORMALIZE_EPSILON) * m_radius;
}

float CMapAudioSphere::OverrideWeight(const Vec3& listener, float fadeBand) const {
    const float beyond = MathLength(listener - m_position) - m_radius;
    // Inside, the difference is negative: 3 units from the centre of a radius of 10 gives -7,
    // raised to 0 for a weight of 1.
    return MapAudioFadeWeight(std::max(beyond, 0.0f), fadeBand);
}

void CMapAudioCylinder::GetBounds(Vec3* min, Vec3* max) const {
    const Vec3 half = {m_radius, m_radius, std::abs(m_height) * 0.5f};
    *min = m_position - half;
    *max = m_position + half;
}

Vec3 CMapAudioCylinder::ClampedPoint(const Vec3& listener) const {
    const float halfHeight = m_height * 0.5f;
    Vec3 point = listener;
    point.z = MapAudioClampRange(listener.z, m_position.z - halfHeight, m_position.z + halfHeight);
    // z is left at 0 so that the length is the horizontal distance only; height was dealt with
    // above.
    const Vec3 across = {listener.x - m_position.x, listener.y - m_position.y, 0.0f};
    // The two clamps are independent. With radius 5 and height 4 at the origin, a listener at (10,
    // 0, 9) gets (5, 0, 2), on the upper rim.
    if (MathLength(across) >= m_radius) {
        const Vec3 edge = MathNormalizeCopy(across, MAP_AUDIO_NORMALIZE_EPSILON) * m_radius;
        point.x = m_position.x + edge.x;
        point.y = m_position.y + edge.y;
    }
    return point;
}

float CMapAudioCylinder::OverrideWeight(const Vec3& listener, float fadeBand) const {
    return MapAudioFadeWeight(MathLength(listener - ClampedPoint(listener)), fadeBand);
}

CMapAudioPolygon::CMapAudioPolygon(IMapAudioWeights* owner, uint64_t id, uint32_t flags)
    : CMapAudioRegion(owner, id, flags), m_points(MEM_ARENA_ENVIRONMENT) {}

void CMapAudioPolygon::SetPoints(const Vec3* points, uint32_t count) {
    m_points.Set(points, points ? count : 0);
}

void CMapAudioPolygon::GetBounds(Vec3* min, Vec3* max) const {
    Vec3 centre = {};
    for (const Vec3& point : m_points)
        centre = centre + point;
    if (m_points.Count())
        centre = centre / float(m_points.Count());
    // The box is a cube around the average of the corners. For corners at (+-3, +-4, 0) and height
    // 4, the reach is 5, the corner distance, rather than 2.
    float reach = std::abs(m_height) * 0.5f;
    for (const Vec3& point : m_points)
        reach = std::max(reach, MathLength(point - centre));
    const Vec3 half = {reach, reach, reach};
    *min = centre - half;
    *max = centre + half;
}

Vec3 CMapAudioPolygon::NearestEdgePoint(const Vec3& listener) const {
    const unsigned count = m_points.Count();
    // Needs at least one point, as the first is read before the loop. SourcePoint() returns
    // earlier for none or one.
    Vec3 nearest = m_points[0];
    float nearestSq = INFINITY;
    for (unsigned i = 0; i < count; ++i) {
        // The modulo closes the outline: of four points, the last edge runs from index 3 back to
        // 0.
        const Vec3 point = MathClosestPointOnSegment(listener, m_points[i], m_points[(i + 1) % count]);
        const float distanceSq = MathLengthSq(listener - point);
        if (distanceSq < nearestSq) {
            nearestSq = distanceSq;
            nearest = point;
        }
    }
    return nearest;
}

Vec3 CMapAudioPolygon::SourcePoint(const Vec3& listener) const {
    const unsigned count = m_points.Count();
    if (count == 0)
        return listener;
    if (count == 1)
        return m_points[0];
    // Fewer than three points enclose nothing.
    const bool inside = PolygonPointInside3D(listener, m_points.Ptr(), count) != 0;
    Vec3 point = inside ? listener : NearestEdgePoint(listener);
    // The first point's z is the top and the height reaches down from it: z 10 and height 4 give
    // 6..10. This replaces the z of the edge point found above.
    const float top = m_points[0].z;
    point.z = MapAudioClampRange(listener.z, top - m_height, top);
    return point;
}

float CMapAudioPolygon::OverrideWeight(const Vec3& listener, float fadeBand) const {
    return MapAudioFadeWeight(MathLength(listener - SourcePoint(listener)), fadeBand);
}

}  // namespace NMapAudio
