#pragma once
// The stamps of one frame of the morph region: soft discs along segments,
// weighted by how far they lie from the eye and whether they face it,
// placed in the region's wrapping square as one, two or four copies, each a
// quad of four vertices and six 16-bit indices.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

// Vertex format GR_FVF_POSITION | one texture coordinate set: the position
// carries the intensity as its z.
struct MorphStampVertex {
    float x;
    float y;
    float intensity;
    float u;
    float v;
};
static_assert(sizeof(MorphStampVertex) == 20);

inline constexpr uint32_t MORPH_STAMP_FVF = 0x101;
// A frame's vertices stop where 16-bit indices end.
inline constexpr uint32_t MORPH_STAMP_MAX_VERTICES = 65536;

class CMorphStamps {
public:
    // size: the side of the wrapping square.
    explicit CMorphStamps(float size);

    // Empties both arrays and takes the frame's eye and unit view direction.
    void Begin(const Vec3& eye, const Vec3& direction);
    // Stamps radius-sized discs along start..end from the end nearer the eye,
    // radius clamped to the region's limits and 1.4 radii apart; nothing for
    // a strength or radius <= 0 or a segment reaching beyond half the region
    // from the eye.
    void AddSegment(const Vec3& start, const Vec3& end, float radius, float strength);
    // One disc at point (its copies across the square's edges); nothing for
    // an intensity <= 0. Once a frame's vertices would pass
    // MORPH_STAMP_MAX_VERTICES, an Error line says so once and the frame
    // takes no more stamps.
    void AddStamp(const Vec3& point, float radius, float strength);
    // Frees both arrays.
    void Free();

    // The disc's intensity seen from the frame's eye (before copies).
    float Intensity(const Vec3& point, float radius, float strength) const;

    const TFArray<MorphStampVertex>& Vertices() const { return m_vertices; }
    const TFArray<uint16_t>& Indices() const { return m_indices; }
    bool IsFull() const { return m_full; }

private:
    float ClampRadius(float radius) const;
    void AddCopy(float x, float y, float radius, float intensity);

    float m_size;
    float m_half;
    float m_maxRadius;
    float m_minRadius;
    Vec3 m_eye = {};
    Vec3 m_direction = {};
    bool m_full = false;
    TFArray<uint16_t> m_indices;
    TFArray<MorphStampVertex> m_vertices;
};
