#pragma once
// How a renderer model's submodels are drawn: colour, materials, shader
// constants, texture transforms and the shader key; enabling, pass and
// light flags, the group, the scene, frustum and compute object; the debug
// token and caller data. Changes that the occlusion library sees update the
// submodels' occlusion objects through the device layer. Operations on
// every submodel run from the last to the first unless said otherwise; a
// bad handle, an index at or past the submodel count or a word outside its
// mask asserts and changes nothing. Client context thread only.

#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrModel.h"

#include <cstdint>

enum : uint32_t {
    GR_MODEL_MAX_TEXTURE_TRANSFORMS = 4,
    GR_MODEL_CONSTANT_SCALAR = 0x04000000,  // also the material flag the scalar sets
    GR_MODEL_CONSTANT_SHADER_KEY = 0x30463360,
    GR_MODEL_SCALAR_DEFAULT = 36,  // what a scalar of 0 becomes
};

// The two constant ids that carry texture input's rows 0 and 1.
uint32_t GrModelTextureTransformConstant(uint32_t input, uint32_t row);

// ---- Appearance ----

// colour holds the bytes R, G, B, A in memory order.
void GrModelSetColor(CIGrModel* model, uint32_t colour);
// Keeps each submodel's red, green and blue.
void GrModelSetAlpha(CIGrModel* model, uint8_t alpha);
void GrModelSetMaterial(CIGrModel* model, CIGrMaterial* material);
// Takes a reference on the material, hands its draw data to the submodel,
// sets the occlusion objects' occluder (sort order 4 or less) and
// never-culled (material flag 0x08000000) properties and tells the driver
// layer that the model changed.
void GrModelSetSubmodelMaterial(CIGrModel* model, uint32_t index, CIGrMaterial* material);
// With one added reference; null for a bad index.
CIGrMaterial* GrModelGetSubmodelMaterial(CIGrModel* model, uint32_t index);
void GrModelSetConstant(CIGrModel* model, uint32_t constantId, const GrVec4A& value);
void GrModelSetSubmodelConstant(CIGrModel* model, uint32_t index, uint32_t constantId, const GrVec4A& value);
// Constant GR_MODEL_CONSTANT_SCALAR := (0, 0, 0, value), 0 standing for
// GR_MODEL_SCALAR_DEFAULT; sets the material flag of the same value.
void GrModelSetScalarParam(CIGrModel* model, float value);
// rows: row 0 then row 1. The texture-transform count becomes at least
// input + 1. First to last.
void GrModelSetTextureTransform(CIGrModel* model, uint32_t input, const float rows[8]);
void GrModelSetSubmodelTextureTransform(CIGrModel* model, uint32_t index, uint32_t input, const float rows[8]);
// Counts to 0; the constants stay.
void GrModelClearTextureTransforms(CIGrModel* model);
void GrModelSetShaderKey(CIGrModel* model, uint64_t key);
void GrModelSetSubmodelShaderKey(CIGrModel* model, uint32_t index, uint64_t key);
void GrModelSetShaderKeyParam(CIGrModel* model, const GrVec4A& value);
// The shader key and a flags word beside it, on every submodel.
void GrModelSetSubmodelParams(CIGrModel* model, uint64_t key, uint32_t flags);

// ---- Drawing state ----

void GrModelSetEnabled(CIGrModel* model, bool enable);
// Nothing when the submodel already is so; otherwise the occlusion objects
// follow through the device layer.
void GrModelSetSubmodelEnabled(CIGrModel* model, uint32_t index, bool enable);
// Pass flag 0 gives each submodel a mirror occlusion object (the box
// mirrored in z = 0), clearing it drops the mirror. First to last.
void GrModelSetPassFlags(CIGrModel* model, uint32_t bits);
void GrModelSetLightFlags(CIGrModel* model, uint32_t bits);
// The group keeps 13 bits; groups 1 and 4 clear the occluder property of
// every occlusion object for good.
void GrModelSetGroup(CIGrModel* model, uint32_t group);
// Nothing when unchanged; otherwise moves the model to the scene's model
// list (or out of any), places the occlusion objects in the scene's cells
// and tells the compute object.
void GrModelSetScene(CIGrModel* model, CIGrScene* scene);
// The transform module's current frustum, with a reference.
void GrModelSetFrustum(CIGrModel* model);
void GrModelSetFrustumMany(uint32_t count, CIGrModel* const* models);
void GrModelSetCompute(CIGrModel* model, CIGrCompute* compute);
// With one added reference, or null.
CIGrCompute* GrModelGetCompute(CIGrModel* model);
// 1 and the compute object's box; 0 without a compute object.
uint32_t GrModelGetComputeBounds(CIGrModel* model, Vec3* min, Vec3* max);
void GrModelSetComputeBounds(CIGrModel* model, const Vec3& min, const Vec3& max);
// kind: GR_MODEL_DEBUG_TOKEN_*.
void GrModelSetDebugToken(CIGrModel* model, uint32_t value, uint32_t kind);
// The owner's tag (a four-character code with kind 1, a file id with kind
// 2, a name's address with kind 3) kept whole; its low 32 bits become the
// debug token.
void GrModelSetOwnerTag(CIGrModel* model, uintptr_t tag, uint32_t kind);
// The whole owner tag; 0 for a bad handle.
uintptr_t GrModelGetOwnerTag(const CIGrModel* model);
// The token as text for messages, never past capacity characters. A string
// token (kind 3) cannot hold an address in 32 bits here: it is written as
// its number between double quotes.
void GrModelGetDebugTokenText(const CIGrModel* model, char16_t* buffer, uint32_t capacity);

// The mirror of a main occlusion box in the plane z = 0, for the unit-box
// test model.
void IGrModelMirrorMatrix(const Matrix& main, Matrix* mirror);

// ---- Caller data ----

void GrModelSetValue(CIGrModel* model, uint32_t value);
// The sort layer of every submodel: the caller value, the renderer's first
// sort key within the model's group (GrModelSetSubmodelValue sets one).
void GrModelSetSortLayer(CIGrModel* model, uint32_t layer);
void GrModelSetSubmodelValue(CIGrModel* model, uint32_t index, uint32_t value);
// First to last; the low byte goes to the render data after each change.
void GrModelSetUserFlags(CIGrModel* model, uint32_t word);
void GrModelAddUserFlags(CIGrModel* model, uint32_t bits);
void GrModelClearUserFlags(CIGrModel* model, uint32_t bits);
void GrModelAddSubmodelUserFlags(CIGrModel* model, uint32_t index, uint32_t bits);
void GrModelClearSubmodelUserFlags(CIGrModel* model, uint32_t index, uint32_t bits);
// 0 for a bad index.
uint32_t GrModelGetSubmodelUserFlags(CIGrModel* model, uint32_t index);

// ---- Queries ----

uint32_t GrModelGetSubmodelCount(const CIGrModel* model);
// The world box of the last bounds calculation: centre and half extents;
// zeros for a bad handle or a model without data.
void GrModelGetWorldBox(const CIGrModel* model, Vec3* centre, Vec3* extent);
// 1 when every submodel's material is ready to draw (so for no submodels).
uint32_t GrModelIsReady(CIGrModel* model);
