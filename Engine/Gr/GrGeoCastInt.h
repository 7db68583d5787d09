#pragma once
// What every geoset cast shares: the shape-space view of a sweep and the
// test of one triangle in shape space, where the shape lies along +z from
// the origin.

#include "Engine/Gr/GrMatrix.h"

#include "Core/Basics/Math.h"

#include <cstdint>

enum class EGrGeoShape { Ray, Cone, Cylinder };

struct GrGeoSweep {
    EGrGeoShape shape;
    float k;  // slope or radius
};

class CIGrGeoset;

// The geoset's casts from now on test a ray's nodes eight lanes at once
// (where the processor has AVX2, as by default) or four; for tests of both.
void GrGeoCastSetWide(CIGrGeoset* geoset, bool wide);

// The matrix that moves world space into the sweep's shape space.
void GrGeoCastView(const Vec3& origin, const Vec3& direction, GrMatrix* view);

// One triangle, its positions in shape space: skipped when its outcodes
// against the entry distance share a bit or it faces away; else a hit
// closer than *d lowers *d, whatever the order of the triangles. A hit lies
// outside the triangle's depth range by at most GR_GEO_CAST_TOLERANCE (a
// ray's only by rounding), so a triangle that starts deeper than
// *d + GR_GEO_CAST_TOLERANCE cannot lower it.
void GrGeoCastTriangle(const GrGeoSweep& sweep, const Vec3* v, float entry, float* d);

inline constexpr float GR_GEO_CAST_TOLERANCE = 0.1f;
