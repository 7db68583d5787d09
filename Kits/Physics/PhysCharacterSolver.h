#pragma once
// The character proxy's plane solver: the velocity closest to a wanted one
// that satisfies a few half-space constraints velocity . normal >= minSpeed.

#include "Core/Basics/Math.h"

struct PhysSolverPlane {
    Vec3 normal;  // unit length
    float minSpeed;
};

// The velocity closest to wanted within every plane, found among the
// wanted velocity and its projections onto each plane, each pair's line
// and each triple's point (the closest point of a convex set of half
// spaces lies on at most three of them). False when no candidate satisfies
// them all; the velocity is then the wanted one projected onto the planes
// it breaks, one by one.
bool PhysCharacterSolve(const PhysSolverPlane* planes, unsigned count, const Vec3& wanted, Vec3* out);

// Whether the velocity meets the plane's bound (within the solver's
// tolerance).
bool PhysCharacterSolverMeets(const PhysSolverPlane& plane, const Vec3& velocity);
// Whether the velocity lies on the plane's bound.
bool PhysCharacterSolverTouches(const PhysSolverPlane& plane, const Vec3& velocity);
