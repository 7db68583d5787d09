#pragma once
// Per-vertex normals and texture-space tangents summed over the triangles
// of a mesh, for meshes that rebuild them every frame (cloth, props). The
// sums stay unnormalised; callers normalise once all triangles are in.

#include "Core/Basics/Math.h"

#include <cstdint>

// 1 / sqrt(x) from the bit pattern (0xBE800000 - bits(x)) >> 1 refined once
// by y (1.47 - 0.47 x y^2); within about 1 % for positive normal x. 0 gives
// a large finite value, so the zero vector stays zero when scaled by it.
float MathRsqrtRough(float x);
// v scaled by MathRsqrtRough(|v|^2).
Vec3 MathNormalizeRough(const Vec3& v);

// Adds the face normal (p1 - p0) x (p2 - p0), area-weighted, to the normals
// of the three vertices.
void MathAccumulateFaceNormal(uint32_t i0, uint32_t i1, uint32_t i2, const Vec3* positions, Vec3* normals);

// Adds the triangle's texture-space tangent and bitangent, each normalised
// with MathRsqrtRough, to the three vertices. The pair (u, v) of vertex i is
// the two floats at texCoords + i * texStrideBytes; the divisor is the UV
// determinant + 1e-6.
void MathAccumulateTangents(uint32_t i0, uint32_t i1, uint32_t i2, const Vec3* positions, const void* texCoords,
                            uint32_t texStrideBytes, Vec3* tangents, Vec3* bitangents);
