/*
 * Turns moving points into the quads that one frame draws into the wrapping region. Begin sets the
 * eye and view direction and empties the arrays, so it has to come before the frame's first stamp.
 * AddSegment then drops or splits a segment into discs, AddStamp weighs each disc through
 * Intensity and finds its copies across the edges, and AddCopy writes four vertices and six
 * indices for each copy. The full flag lasts until the next Begin.
 */
#include "Engine/Map/MorphRegion/MorphStamps.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace {

// Stamps lie 1.4 radii apart along a segment.
constexpr float kMorphStampSpacing = 1.4f;
// A segment is cut to the square's diagonal, roughly.
constexpr float kMorphSegmentMaxRatio = 1.41f;
// Stamps fade out towards this height above or below the eye.
constexpr float kMorphHeightRange = 1024.0f;
constexpr uint32_t kMorphIndicesPerStamp = 6;
constexpr uint32_t kMorphVerticesPerStamp = 4;
constexpr float kMorphEpsilon = 1e-6f;

float MorphSquare(float value) {
    return value * value;
}

// The coordinate in [0, size): the floating remainder raised by size when
// negative.
float MorphWrap(float value, float size) {
    // fmod keeps the sign of value: for size 6144, -10 stays -10 and is raised to 6134.
    const float wrapped = std::fmod(value, size);
    return wrapped < 0.0f ? wrapped + size : wrapped;
}

// The copies of a centre coordinate: itself, and one shifted across the
// edge its disc crosses. Answers the count.
uint32_t MorphCopies(float centre, float radius, float size, float out[2]) {
    out[0] = centre;
    // One shift for each axis is enough as long as the disc is narrower than the square.
    // AddSegment sees to that by holding the radius to an eighth of the size; AddStamp takes its
    // radius as given.
    if (centre - radius < 0.0f) {
        out[1] = centre + size;
        return 2;
    }
    if (centre + radius > size) {
        out[1] = centre - size;
        return 2;
    }
    return 1;
}

}  // namespace

// A size of 6144 gives a half of 3072 and radii from 24 to 768.
CMorphStamps::CMorphStamps(float size)
    : m_size(size), m_half(size * 0.5f), m_maxRadius(size * 0.125f), m_minRadius(size / 256.0f) {
    m_indices.SetGrowSize(128);
}

void CMorphStamps::Begin(const Vec3& eye, const Vec3& direction) {
    m_eye = eye;
    m_direction = direction;
    m_full = false;
    m_indices.SetCount(0);
    m_vertices.SetCount(0);
}

float CMorphStamps::ClampRadius(float radius) const {
    return MathClamp(radius, m_minRadius, m_maxRadius);
}

void CMorphStamps::AddSegment(const Vec3& start, const Vec3& end, float radius, float strength) {
    if (strength <= 0.0f || radius <= 0.0f)
        return;
    const bool startNearer = MathLengthSq(start - m_eye) <= MathLengthSq(end - m_eye);
    const Vec3 a = startNearer ? start : end;
    const Vec3 b = startNearer ? end : start;
    const Vec3 unit = MathNormalizeSafe(b - a, kMorphEpsilon);
    const float length = std::fmin(MathLength(b - a), m_size * kMorphSegmentMaxRatio);
    // No point of a segment is farther from the eye than the farther of its ends, so testing both
    // ends covers it all. A segment that reaches too far is dropped whole, not shortened. The
    // negated comparison below also drops a reach that is not a number.
    const float reach = std::fmax(MathLengthSq(a - m_eye), MathLengthSq(a + unit * length - m_eye));
    if (!(reach <= MorphSquare(m_half)))
        return;
    const float r = ClampRadius(radius);
    const float step = r * kMorphStampSpacing;
    // A length of 0 still gives one stamp, at a. With radius 100 and length 500 the stamps lie at
    // 0, 140, 280 and 420, so the far end itself is usually not stamped.
    for (uint32_t i = 0; float(i) * step <= length; ++i)
        AddStamp(a + unit * (float(i) * step), r, strength);
}

float CMorphStamps::Intensity(const Vec3& point, float radius, float strength) const {
    const Vec2 toEye = {m_eye.x - point.x, m_eye.y - point.y};
    const float distance = MathLength(toEye);
    // Measured to the disc's far rim, so a disc has faded to nothing before any of it passes half
    // the region.
    const float fade = MathClamp((distance + radius) / m_half, 0.0f, 1.0f);
    float weight = 1.0f - fade * fade;
    const Vec2 normal = distance != 0.0f ? toEye / distance : toEye;
    Vec2 edge = Vec2{point.x, point.y} + normal * radius - Vec2{m_eye.x, m_eye.y};
    MathNormalizeSafe2D(&edge, kMorphEpsilon);
    // The facing is taken at the rim nearest the eye: full weight in front and beside, 0 straight
    // behind. A disc behind that covers the eye has this rim in front and keeps its full weight.
    weight *= MathClamp(MathDot(edge, Vec2{m_direction.x, m_direction.y}) + 1.0f, 0.0f, 1.0f);
    const float height = MathClamp(std::fabs(m_eye.z - point.z) / kMorphHeightRange, 0.0f, 1.0f);
    return (1.0f - height * height) * weight * strength;
}

void CMorphStamps::AddStamp(const Vec3& point, float radius, float strength) {
    if (m_full)
        return;
    const float intensity = Intensity(point, radius, strength);
    if (!(intensity > 0.0f))
        return;
    float xs[2], ys[2];
    const uint32_t columns = MorphCopies(MorphWrap(point.x, m_size), radius, m_size, xs);
    const uint32_t rows = MorphCopies(MorphWrap(point.y, m_size), radius, m_size, ys);
    // Room for all copies is checked before the first is written, so a stamp is never left with
    // some of its copies missing.
    if (m_vertices.Count() + columns * rows * kMorphVerticesPerStamp > MORPH_STAMP_MAX_VERTICES) {
        LogMsg(LOG_SEVERITY_ERROR, "MorphRegion: Exceeded morpher vertex buffer size");
        m_full = true;
        return;
    }
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column)
            AddCopy(xs[column], ys[row], radius, intensity);
}

void CMorphStamps::AddCopy(float x, float y, float radius, float intensity) {
    // The limit checked in AddStamp keeps this cast from wrapping: the last quad starts at 65532
    // and ends at 65535.
    const auto k = uint16_t(m_vertices.Count());
    const MorphStampVertex corners[kMorphVerticesPerStamp] = {
        {x - radius, y + radius, intensity, 0.0f, 0.0f},
        {x + radius, y + radius, intensity, 1.0f, 0.0f},
        {x - radius, y - radius, intensity, 0.0f, 1.0f},
        {x + radius, y - radius, intensity, 1.0f, 1.0f},
    };
    const uint16_t indices[kMorphIndicesPerStamp] = {k, uint16_t(k + 1), uint16_t(k + 2),
                                                     uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3)};
    m_vertices.Add(corners, kMorphVerticesPerStamp);
    m_indices.Add(indices, kMorphIndicesPerStamp);
}

void CMorphStamps::Free() {
    m_indices.Free();
    m_vertices.Free();
}
