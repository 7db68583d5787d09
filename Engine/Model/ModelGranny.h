#pragma once
// Glue between the model records, the animation kit and the renderer:
// tokens of kit names, matrix layouts, keyed curves, vertex bounds, float
// arrays and the vertex format of kit meshes.

#include "Services/Token/Token.h"

#include "Core/Basics/MathTransform.h"

#include <cstdint>

// Names and tokens.

// The token of the text after the last ':' of name (the whole name without
// one); 0 for a null name.
Token64 ModelTokenFromName(const char* name);

// Matrices. A kit 4x4 is in row-vector form: rows 0-2 are the basis axes,
// row 3 the translation.

// The 3x4 transform of a kit 4x4 (the 3x3 transposed, translation in
// column 3).
void ModelMatrixFromGranny(Transform* out, const Matrix& granny);
// The kit 4x4 of a 3x4 transform, with (0, 0, 0, 1) in column 3.
void ModelMatrixToGranny(Matrix* out, const Transform& transform);
// x row0 + y row1 + z row2 + row3.
Vec3 ModelGrannyTransformPoint(const Matrix& granny, const Vec3& point);
// Transposes the 3x3 part in place; the translation stays.
void ModelTransformTranspose3x3(Transform* transform);

// Keyed curves: count values at ascending times. At or before the first
// time the first value, at or after the last the last; between, the two
// keys around t blended linearly (quaternions along the shorter arc,
// normalised). Of keys at one time the earlier counts. A curve without keys
// asserts and gives zero (the identity for quaternions).
Vec3 ModelCurveSampleVector(const float* times, const Vec3* values, unsigned count, float t);
Quat ModelCurveSampleQuat(const float* times, const Quat* values, unsigned count, float t);

// Bounds: the component-wise minimum and maximum of the positions (the first
// three floats) of vertexCount vertices in the vertex format fvf. No
// vertices, no data or a format without a full position assert and give
// zero bounds.
void ModelVertexBounds(const void* vertexData, unsigned vertexCount, uint32_t fvf, Vec3* min,
                       Vec3* max);

// Float arrays of count floats: out = scale in, out += scale in, and
// values = -values.
void ModelFloatsCopyScaled(float* out, const float* in, unsigned count, float scale);
void ModelFloatsAddScaled(float* out, const float* in, unsigned count, float scale);
void ModelFloatsNegate(float* values, unsigned count);

// Vertex formats of kit meshes.

// Kit vertex members a mesh's vertex type may have.
enum : unsigned { MAX_GRANNY_VERTEX_ELEMENTS = 15 };

// The GR_FVF_* bit of a kit vertex member (the name compared without case);
// 0 for a name the renderer has no field for.
uint32_t ModelGrannyVertexMemberFvf(const char* memberName);

// Animation variants: whether ModelFindAnimation plays the variants of a
// record in turn (on until set otherwise).
void ModelSetAnimVariantSelection(bool on);
bool ModelGetAnimVariantSelection();
