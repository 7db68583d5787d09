#pragma once
// What the cloth's creation, stepping and fill share.

#include "Engine/Gr/GrCloth.h"

#include <cstdint>

// The matrices a skinned vertex reads: its influences' groups go through
// the group table to the transforms.
struct GrClothPalette {
    const uint32_t* groupTable;
    uint32_t groupCount;
    const Transform* transforms;
    uint32_t transformCount;
};

// The handle is a cloth (asserted and logged when not).
bool GrClothCheck(const CIGrCloth* cloth);

// Σ weight x M(group) over the vertex group's influences; an influence whose
// group or transform lies outside the palette adds nothing, and a group that
// none reaches (no model, or a bad group) leaves its vertex at rest.
Transform GrClothBlendTransform(const CIGrCloth& cloth, uint32_t vertexGroup, const GrClothPalette& palette);

// Each soft-locked vertex's skinned position, into out (softLockCount).
void GrClothSkinSoftLocks(const CIGrCloth& cloth, const GrClothPalette& palette, Vec3* out);

// An obstacle as the cloth meets it: the transform's translation, the
// negated and normalised third column, the radius times the first column's
// length, and the height.
struct GrClothShape {
    Vec3 origin;
    Vec3 axis;
    float radius;
    float height;
};
GrClothShape GrClothShapeOf(const GrObstacleData& obstacle);
