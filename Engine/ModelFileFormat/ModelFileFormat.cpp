// The type definitions of the current chunk versions and the model filter
// table's registration (docs/model-files.md; the older versions are in
// ModelFileHistory.cpp).

#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Common/Assert.h"
#include "Engine/ModelFileFormat/ModelFileByteOrder.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"

using namespace NPackFile;

namespace {

// The terminator of PackVertexTypeDef points at this record. Vertices are declared there as a
// plain array of bytes, so the rows show none of the wider values inside them; the function named
// here deals with their byte order instead.
const PackByteOrder s_vertexByteOrder = {ModelFileVertexByteOrder};
// Hooked into the terminator of PackGrannyMirrorSpecTypeDef in the same way.
// PackGrannyTrackMaskTypeDef and PackGrannyAnimationTypeDef are byte arrays too, but leave that
// column null and so name no function of their own.
const PackByteOrder s_mirrorSpecByteOrder = {ModelFileMirrorSpecByteOrder};

}  // namespace

// Records are defined before the records that refer to them. Definitions
// that the header does not declare have internal linkage.
const PackTypeDef ModelTextureDataDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "textureFlags", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "blitId", nullptr, 0},
    {PACK_TYPE_DWORD, "uvAnimId", nullptr, 0},
    {PACK_TYPE_BYTE, "uvPSInputIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelTextureData", nullptr, sizeof(ModelTextureData)},
};
// A definition runs from its first row to the PACK_TYPE_TERMINATOR row, which gives the record's
// name and the size of the C++ struct instead of a field. The sizeof follows a change to the
// struct by itself while the rows do not, so a member that is added, removed or resized needs its
// row changed here as well.
const PackTypeDef ModelConstantDataDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT4, "value", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "constantFlags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelConstantData", nullptr, sizeof(ModelConstantData)},
};
// The base type sets the width, and PACK_HINT_TOKEN is merely or-ed onto it: linkToken takes 8
// bytes and constantToken 4. The shorter one has the width of name in ModelConstantData and of
// constToken in ModelMatConstAnim.
const PackTypeDef ModelMatConstLinkDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "linkToken", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "constantToken", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMatConstLink", nullptr, sizeof(ModelMatConstLink)},
};
// uvAnimId is a plain DWORD here, in ModelTextureData and in ModelUVAnimation; a change of its
// width would concern all three records.
const PackTypeDef ModelUVTransLinkDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "linkToken", nullptr, 0},
    {PACK_TYPE_DWORD, "uvAnimId", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelUVTransLink", nullptr, sizeof(ModelUVTransLink)},
};
// columns and rows are BYTEs and count is a WORD. The largest product, 255 * 255 = 65025, still
// fits the WORD; ModelParticleFlipbook has a BYTE for its count instead.
const PackTypeDef ModelMaterialTexTransformDef[] = {
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "uvIndex", nullptr, 0},
    {PACK_TYPE_BYTE, "columns", nullptr, 0},
    {PACK_TYPE_BYTE, "rows", nullptr, 0},
    {PACK_TYPE_WORD, "count", nullptr, 0},
    {PACK_TYPE_FLOAT, "fps", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scroll", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scrollFreq", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scale", nullptr, 0},
    {PACK_TYPE_FLOAT2, "scaleFreq", nullptr, 0},
    {PACK_TYPE_FLOAT, "rotate", nullptr, 0},
    {PACK_TYPE_FLOAT, "rotate", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMaterialTexTransform", nullptr, sizeof(ModelMaterialTexTransform)},
};
// The five ARRAY rows name the definitions of their elements and have 0 in the last column,
// because the length belongs to the data and not to the type. texCoordCount comes after them, so
// it cannot be moved up to the other scalars here without moving the struct member too.
const PackTypeDef ModelMaterialDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "materialId", nullptr, 0},
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "materialFlags", nullptr, 0},
    {PACK_TYPE_DWORD, "sortOrder", nullptr, 0},
    {PACK_TYPE_ARRAY, "textures", ModelTextureDataDef, 0},
    {PACK_TYPE_ARRAY, "constants", ModelConstantDataDef, 0},
    {PACK_TYPE_ARRAY, "matConstLinks", ModelMatConstLinkDef, 0},
    {PACK_TYPE_ARRAY, "uvTransLinks", ModelUVTransLinkDef, 0},
    {PACK_TYPE_ARRAY, "texTransforms", ModelMaterialTexTransformDef, 0},
    {PACK_TYPE_BYTE, "texCoordCount", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMaterialData", nullptr, sizeof(ModelMaterialData)},
};
// materials is a POINTER_ARRAY: its elements are pointers to ModelMaterialData records, not
// records laid side by side as in textures. Turning the row into a plain ARRAY would change the
// layout and not just the notation.
const PackTypeDef ModelPermutationDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_POINTER_ARRAY, "materials", ModelMaterialDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelPermutationData", nullptr, sizeof(ModelPermutationData)},
};
// emitterIndices and obstacleIndices hold bare DWORDs and use the ready-made PackDefDword as their
// element. The definition ties them to no other list and gives them no range, so a number beyond
// the end of a list is not ruled out by the format.
const PackTypeDef ModelParticleCloudDef[] = {
    {PACK_TYPE_FLOAT3, "acceleration", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_FLOAT, "drag", nullptr, 0},
    {PACK_TYPE_ARRAY, "emitterIndices", PackDefDword, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fvf", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "materialIndex", nullptr, 0},
    {PACK_TYPE_ARRAY, "obstacleIndices", PackDefDword, 0},
    {PACK_TYPE_FLOAT3, "velocity", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelParticleCloud", nullptr, sizeof(ModelParticleCloud)},
};
// A key is a pair of floats, so three keys take six floats or 24 bytes. ModelParticleEmitter
// points to this type twice, for its opacity and for its scale.
const PackTypeDef ModelParticleCurveDef[] = {
    {PACK_TYPE_BYTE, "curveType", nullptr, 0},
    {PACK_TYPE_ARRAY, "keys", PackDefFloat2, 0},
    {PACK_TYPE_TERMINATOR, "ModelParticleCurve", nullptr, sizeof(ModelParticleCurve)},
};
// The cell numbers are BYTEs and end at 255: a sheet of 16 by 16 has 256 cells, one more than
// count can express. Emitters and lightning bolts both point to this type, so a change here
// reaches both.
const PackTypeDef ModelParticleFlipbookDef[] = {
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "columns", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "count", nullptr, 0},
    {PACK_TYPE_FLOAT, "fps", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "rows", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "start", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelParticleFlipbook", nullptr, sizeof(ModelParticleFlipbook)},
};
// Three FLOAT4 make 12 floats or 48 bytes; a fourth row of the matrix is not stored.
// InverseWorld4x4 in ModelBoneData does store four, 64 bytes, so the two cannot be copied onto
// each other as they are.
const PackTypeDef ModelMatrix43Def[] = {
    {PACK_TYPE_FLOAT4, "x", nullptr, 0},
    {PACK_TYPE_FLOAT4, "y", nullptr, 0},
    {PACK_TYPE_FLOAT4, "z", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMatrix43", nullptr, sizeof(ModelMatrix43)},
};
// In a FIXED_ARRAY row the last column is the number of elements, which lie inside the record:
// acceleration is 4 FLOAT2, or 32 bytes, and scaleChange 2 FLOAT2, or 16 bytes. That number has to
// agree with the array length in the struct, and nothing here compares them. The POINTER rows
// (both curves, flipbook and transform) can be null, and a preset number stands beside each curve.
const PackTypeDef ModelParticleEmitterDef[] = {
    {PACK_TYPE_FIXED_ARRAY, "acceleration", PackDefFloat2, 4},
    {PACK_TYPE_FLOAT2, "accelerationDistRange", nullptr, 0},
    {PACK_TYPE_FLOAT2, "accelerationDistSpeed", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "affinity", nullptr, 0},
    {PACK_TYPE_FLOAT3, "alignmentDir", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_FLOAT4, "colorBegin", nullptr, 0},
    {PACK_TYPE_FLOAT4, "colorEnd", nullptr, 0},
    {PACK_TYPE_FLOAT, "colorPeriod", nullptr, 0},
    {PACK_TYPE_FLOAT2, "colorFalloff", nullptr, 0},
    {PACK_TYPE_FLOAT, "drag", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "emitterFlags", nullptr, 0},
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_POINTER, "opacityCurve", ModelParticleCurveDef, 0},
    {PACK_TYPE_DWORD, "opacityCurvePreset", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_POINTER, "flipbook", ModelParticleFlipbookDef, 0},
    {PACK_TYPE_FLOAT2, "lifetime", nullptr, 0},
    {PACK_TYPE_FLOAT2, "rotationChange", nullptr, 0},
    {PACK_TYPE_FLOAT, "rotationDrag", nullptr, 0},
    {PACK_TYPE_FLOAT2, "rotationInitial", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "scaleChange", PackDefFloat2, 2},
    {PACK_TYPE_FIXED_ARRAY, "scaleInitial", PackDefFloat2, 2},
    {PACK_TYPE_POINTER, "scaleCurve", ModelParticleCurveDef, 0},
    {PACK_TYPE_DWORD, "scaleCurvePreset", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "velocity", PackDefFloat2, 4},
    {PACK_TYPE_FLOAT2, "velocityDistRange", nullptr, 0},
    {PACK_TYPE_FLOAT2, "velocityDistSpeed", nullptr, 0},
    {PACK_TYPE_FLOAT2, "velocityInherit", nullptr, 0},
    {PACK_TYPE_FLOAT2, "spawnGroupSize", nullptr, 0},
    {PACK_TYPE_FLOAT, "spawnPeriod", nullptr, 0},
    {PACK_TYPE_FLOAT, "spawnProbability", nullptr, 0},
    {PACK_TYPE_FLOAT2, "spawnRadius", nullptr, 0},
    {PACK_TYPE_FLOAT2, "spawnWindEmit", nullptr, 0},
    {PACK_TYPE_FLOAT2, "spawnWindSpeed", nullptr, 0},
    {PACK_TYPE_FLOAT4, "texCoordRect", nullptr, 0},
    {PACK_TYPE_POINTER, "transform", ModelMatrix43Def, 0},
    {PACK_TYPE_BYTE, "windInfluence", nullptr, 0},
    {PACK_TYPE_BYTE, "alignmentType", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "spawnShape", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelParticleEmitter", nullptr, sizeof(ModelParticleEmitter)},
};
// Clouds and emitters are two flat lists. A cloud carries emitter numbers and no emitter records,
// so the layout lets several clouds name the same emitter.
const PackTypeDef ModelCloudDataDef[] = {
    {PACK_TYPE_ARRAY, "clouds", ModelParticleCloudDef, 0},
    {PACK_TYPE_ARRAY, "emitters", ModelParticleEmitterDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelCloudData", nullptr, sizeof(ModelCloudData)},
};
// There is no separate layout per type: a record carries length, width, height and radius whatever
// its type byte says. Only transform lies outside the record, behind a pointer that may be null.
const PackTypeDef ModelObstacleDataDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "affinity", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "type", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "response", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "dragCoef", nullptr, 0},
    {PACK_TYPE_FLOAT, "gravityCoef", nullptr, 0},
    {PACK_TYPE_FLOAT, "length", nullptr, 0},
    {PACK_TYPE_FLOAT, "width", nullptr, 0},
    {PACK_TYPE_FLOAT, "height", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_POINTER, "transform", ModelMatrix43Def, 0},
    {PACK_TYPE_TERMINATOR, "ModelObstacleData", nullptr, sizeof(ModelObstacleData)},
};
// materialIndex has the hex hint here, in ModelParticleCloud and in ModelLightningSystem, but not
// in the cloth, soft body and mesh records. The hint differs and the width does not: it is a DWORD
// in all of them.
const PackTypeDef ModelStreakDef[] = {
    {PACK_TYPE_FLOAT3, "acceleration", nullptr, 0},
    {PACK_TYPE_FLOAT3, "velocity", nullptr, 0},
    {PACK_TYPE_ARRAY, "anchorIndices", PackDefDword, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "jitter", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "materialIndex", nullptr, 0},
    {PACK_TYPE_FLOAT, "noise", nullptr, 0},
    {PACK_TYPE_FLOAT, "spawnDist", nullptr, 0},
    {PACK_TYPE_FLOAT, "texScale", nullptr, 0},
    {PACK_TYPE_FLOAT, "wind", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelStreak", nullptr, sizeof(ModelStreak)},
};
// colorStart and colorEnd are one DWORD each, 4 bytes, where ModelParticleEmitter stores its
// colours as FLOAT4, 16 bytes. Code that moves a colour from one to the other has to convert it.
const PackTypeDef ModelStreakAnchorDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_DWORD, "colorStart", nullptr, 0},
    {PACK_TYPE_DWORD, "colorEnd", nullptr, 0},
    {PACK_TYPE_FLOAT, "falloff", nullptr, 0},
    {PACK_TYPE_FLOAT, "lifetime", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "texV", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelStreakAnchor", nullptr, sizeof(ModelStreakAnchor)},
};
// The same arrangement as ModelCloudData: streaks and anchors are separate lists, and a streak
// holds anchorIndices instead of anchors.
const PackTypeDef ModelStreakDataDef[] = {
    {PACK_TYPE_ARRAY, "streaks", ModelStreakDef, 0},
    {PACK_TYPE_ARRAY, "anchors", ModelStreakAnchorDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelStreakData", nullptr, sizeof(ModelStreakData)},
};
// The three colour bytes are an odd length: counted by the rows alone, farDistance would begin at
// byte 8 + 3 = 11. Whether padding follows them depends on how the struct is packed, which the
// rows do not tell, so the struct's packing is part of the format.
const PackTypeDef ModelEffectLightDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "color", PackDefByte, 3},
    {PACK_TYPE_FLOAT, "farDistance", nullptr, 0},
    {PACK_TYPE_FLOAT, "intensity", nullptr, 0},
    {PACK_TYPE_FLOAT, "nearDistance", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelEffectLight", nullptr, sizeof(ModelEffectLight)},
};
// Wraps a single list so that ModelFileData can hold it behind a pointer, which may be null when
// there are no lights.
const PackTypeDef ModelLightDataDef[] = {
    {PACK_TYPE_ARRAY, "effectLights", ModelEffectLightDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightData", nullptr, sizeof(ModelLightData)},
};
// The array counts bytes and not vertices: 100 vertices of 32 bytes give a count of 3200. Unlike
// in the definitions above, the third column of the terminator is set, to the byte-order record
// for vertices. ModelClothData and ModelMeshVertexData take this type in as EXTERNAL and so get
// the same treatment of their vertex bytes.
const PackTypeDef PackVertexTypeDef[] = {
    {PACK_TYPE_DWORD, "fvf", nullptr, 0},
    {PACK_TYPE_ARRAY, "vertices", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackVertexType", &s_vertexByteOrder, sizeof(PackVertexType)},
};
// weight is a whole number from 0 to 255 here, while the row named weight in ModelClothData is a
// FLOAT. token has no token hint but is a QWORD like the hinted ones.
const PackTypeDef ModelClothBoneWeightDef[] = {
    {PACK_TYPE_QWORD, "token", nullptr, 0},
    {PACK_TYPE_BYTE, "weight", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothBoneWeight", nullptr, sizeof(ModelClothBoneWeight)},
};
// An array inside an array element: the groups of ModelClothData each have their own list of
// weights with its own length, so the lists cannot be walked with one common stride.
const PackTypeDef ModelClothMeshGroupDef[] = {
    {PACK_TYPE_ARRAY, "weights", ModelClothBoneWeightDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothMeshGroup", nullptr, sizeof(ModelClothMeshGroup)},
};
// boneName is a STRING, the narrow kind of text, like the elements of materialNames that the tests
// read as std::string. File names in these definitions have other types, so the accessors are not
// interchangeable.
const PackTypeDef ModelClothGroupBindingDef[] = {
    {PACK_TYPE_QWORD, "strippedToken", nullptr, 0},
    {PACK_TYPE_STRING, "boneName", nullptr, 0},
    {PACK_TYPE_FLOAT3, "OBBMin", nullptr, 0},
    {PACK_TYPE_FLOAT3, "OBBMax", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothGroupBinding", nullptr, sizeof(ModelClothGroupBinding)},
};
// vertIndex is a WORD, so a lock can name vertices 0 to 65535. By the rows it begins right after
// the one-byte weight, at offset 1, unless the struct is padded.
const PackTypeDef ModelClothSoftLockDef[] = {
    {PACK_TYPE_BYTE, "weight", nullptr, 0},
    {PACK_TYPE_WORD, "vertIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothSoftLock", nullptr, sizeof(ModelClothSoftLock)},
};
// distance is a WORD like the two vertex numbers, so it is a whole number and not a length in
// floating point; its scale is not part of the definition. Four WORDs make 8 bytes for a
// constraint.
const PackTypeDef ModelClothConstraintDef[] = {
    {PACK_TYPE_WORD, "distance", nullptr, 0},
    {PACK_TYPE_WORD, "relationship", nullptr, 0},
    {PACK_TYPE_WORD, "vertIndexA", nullptr, 0},
    {PACK_TYPE_WORD, "vertIndexB", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothConstraint", nullptr, sizeof(ModelClothConstraint)},
};
// The two constraint lists share one element type, and lod1 has its own indices and vertex count
// besides. lockCount is stored on its own next to the lists of locked vectors, whose lengths are
// counted separately, and the format does not force them to agree. mesh is EXTERNAL through
// PackVertexTypeDef, which brings the byte-order function for its vertices along.
const PackTypeDef ModelClothDataDef[] = {
    {PACK_TYPE_DWORD, "materialIndex", nullptr, 0},
    {PACK_TYPE_FLOAT, "drag", nullptr, 0},
    {PACK_TYPE_FLOAT, "gravity", nullptr, 0},
    {PACK_TYPE_FLOAT, "compressibility", nullptr, 0},
    {PACK_TYPE_FLOAT, "slack", nullptr, 0},
    {PACK_TYPE_FLOAT, "stretchiness", nullptr, 0},
    {PACK_TYPE_FLOAT, "weight", nullptr, 0},
    {PACK_TYPE_FLOAT, "wind", nullptr, 0},
    {PACK_TYPE_EXTERNAL, "mesh", PackVertexTypeDef, 0},
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "groups", ModelClothMeshGroupDef, 0},
    {PACK_TYPE_ARRAY, "groupBindings", ModelClothGroupBindingDef, 0},
    {PACK_TYPE_ARRAY, "softLocks", ModelClothSoftLockDef, 0},
    {PACK_TYPE_ARRAY, "lod0Constraints", ModelClothConstraintDef, 0},
    {PACK_TYPE_ARRAY, "lod1Constraints", ModelClothConstraintDef, 0},
    {PACK_TYPE_ARRAY, "lod1Indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "barycentricCoords", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "barycentricIndices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "obstacleIndices", PackDefDword, 0},
    {PACK_TYPE_WORD, "lockCount", nullptr, 0},
    {PACK_TYPE_ARRAY, "lockedNormals", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "lockedTanegents", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "lockedBitangents", PackDefDword, 0},
    {PACK_TYPE_WORD, "lod1VertexCount", nullptr, 0},
    {PACK_TYPE_BYTE | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_BYTE, "rigidness", nullptr, 0},
    {PACK_TYPE_FLOAT, "translateWeight", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "visBone", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelClothData", nullptr, sizeof(ModelClothData)},
};
// These are the fields of ModelEffectLight without color, but as a definition of its own: a field
// added to one does not appear in the other.
const PackTypeDef ModelEffectWindDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_FLOAT, "farDistance", nullptr, 0},
    {PACK_TYPE_FLOAT, "intensity", nullptr, 0},
    {PACK_TYPE_FLOAT, "nearDistance", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelEffectWind", nullptr, sizeof(ModelEffectWind)},
};
// Like ModelLightData, a single list that ModelFileData holds behind a pointer.
const PackTypeDef ModelWindDataDef[] = {
    {PACK_TYPE_ARRAY, "effectWind", ModelEffectWindDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelWindData", nullptr, sizeof(ModelWindData)},
};
// boltIndices are WORDs, while the index lists of clouds and streaks are DWORDs. A list moved
// between them has to be converted number by number; a copy of the bytes would join two numbers
// into one.
const PackTypeDef ModelLightningSystemDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "boltIndices", PackDefWord, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "fvf", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "materialIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightningSystem", nullptr, sizeof(ModelLightningSystem)},
};
// The fixed arrays colorBegin and colorEnd hold three DWORDs each, 12 bytes inside the record. The
// bolt has an fps of its own, and so has the flipbook it may point to, so a reader has two rates
// to tell apart when flipbook is not null.
const PackTypeDef ModelLightningBoltDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "nodeIndices", PackDefWord, 0},
    {PACK_TYPE_FIXED_ARRAY, "colorBegin", PackDefDword, 3},
    {PACK_TYPE_FIXED_ARRAY, "colorEnd", PackDefDword, 3},
    {PACK_TYPE_FLOAT, "colorPeriod", nullptr, 0},
    {PACK_TYPE_FLOAT2, "colorFalloff", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_POINTER, "flipbook", ModelParticleFlipbookDef, 0},
    {PACK_TYPE_FLOAT, "fps", nullptr, 0},
    {PACK_TYPE_FLOAT, "frequency", nullptr, 0},
    {PACK_TYPE_DWORD, "groupMax", nullptr, 0},
    {PACK_TYPE_DWORD, "groupMin", nullptr, 0},
    {PACK_TYPE_FLOAT, "probability", nullptr, 0},
    {PACK_TYPE_FLOAT2, "lifetime", nullptr, 0},
    {PACK_TYPE_WORD, "numSegments", nullptr, 0},
    {PACK_TYPE_FLOAT2, "opacity", nullptr, 0},
    {PACK_TYPE_BYTE, "opacityPreset", nullptr, 0},
    {PACK_TYPE_FLOAT, "texOffset", nullptr, 0},
    {PACK_TYPE_FLOAT2, "texRange", nullptr, 0},
    {PACK_TYPE_FLOAT, "texScale", nullptr, 0},
    {PACK_TYPE_FLOAT, "texSpeed", nullptr, 0},
    {PACK_TYPE_BYTE, "thicknessPreset", nullptr, 0},
    {PACK_TYPE_FLOAT2, "thicknessRange", nullptr, 0},
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_FLOAT, "variance", nullptr, 0},
    {PACK_TYPE_BYTE, "variancePreset", nullptr, 0},
    {PACK_TYPE_FLOAT, "noise", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightningBolt", nullptr, sizeof(ModelLightningBolt)},
};
// childrenIndices are numbers and not nested node records, so the definition needs no reference to
// itself. The layout does not rule out a loop among them, which matters to code that follows them
// recursively.
const PackTypeDef ModelLightningNodeDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "childrenIndices", PackDefWord, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "probability", nullptr, 0},
    {PACK_TYPE_FLOAT2, "radius", nullptr, 0},
    {PACK_TYPE_BYTE, "shape", nullptr, 0},
    {PACK_TYPE_FLOAT, "updatePos", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightningNode", nullptr, sizeof(ModelLightningNode)},
};
// Systems carry boltIndices and bolts carry nodeIndices, so the three lists are linked by numbers.
// As these are WORDs, an index list can tell apart 65536 entries of a list, numbers 0 to 65535.
const PackTypeDef ModelLightningDataDef[] = {
    {PACK_TYPE_ARRAY, "systems", ModelLightningSystemDef, 0},
    {PACK_TYPE_ARRAY, "bolts", ModelLightningBoltDef, 0},
    {PACK_TYPE_ARRAY, "nodes", ModelLightningNodeDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightningData", nullptr, sizeof(ModelLightningData)},
};
// Vertex bytes and their fvf are rows of this record and do not go through PackVertexTypeDef, so a
// change to that type does not reach soft bodies. The token hint of bones sits on the ARRAY row,
// because the element definition PackDefQword is shared with lists that are not hinted.
const PackTypeDef ModelSoftBodyDataDef[] = {
    {PACK_TYPE_DWORD, "materialIndex", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "vertexFvf", nullptr, 0},
    {PACK_TYPE_ARRAY, "vertBytes", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, "bones", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "ModelSoftBodyData", nullptr, sizeof(ModelSoftBodyData)},
};
// boneInverseOffset is 3 FLOAT4, 48 bytes, as much as a ModelMatrix43. Here it lies inside the
// record and so is present for each entry, while the matrices of emitters and obstacles sit behind
// pointers.
const PackTypeDef ModelBoneOffsetDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_FLOAT3, "translation", nullptr, 0},
    {PACK_TYPE_FLOAT4, "rotation", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "boneInverseOffset", PackDefFloat4, 3},
    {PACK_TYPE_TERMINATOR, "ModelBoneOffsetData", nullptr, sizeof(ModelBoneOffsetData)},
};
const PackTypeDef ModelBoundingSphereDef[] = {
    {PACK_TYPE_FLOAT3, "center", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelBoundingSphere", nullptr, sizeof(ModelBoundingSphere)},
};
// The root record of the "MODL" chunk. Parts that occur at most once are mostly POINTER rows, so a
// reader has to test them for null; repeated parts are ARRAY rows, which may be empty.
// actionOffsetNames and actionOffsets are two lists with separate lengths, and nothing in the
// format keeps them equally long.
const PackTypeDef ModelFileDataDef[] = {
    {PACK_TYPE_ARRAY, "permutations", ModelPermutationDataDef, 0},
    {PACK_TYPE_POINTER, "cloudData", ModelCloudDataDef, 0},
    {PACK_TYPE_ARRAY, "obstacles", ModelObstacleDataDef, 0},
    {PACK_TYPE_POINTER, "streakData", ModelStreakDataDef, 0},
    {PACK_TYPE_POINTER, "lightData", ModelLightDataDef, 0},
    {PACK_TYPE_ARRAY, "clothData", ModelClothDataDef, 0},
    {PACK_TYPE_POINTER, "windData", ModelWindDataDef, 0},
    {PACK_TYPE_ARRAY, "actionOffsetNames", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "actionOffsets", PackDefFloat3, 0},
    {PACK_TYPE_FIXED_ARRAY, "lodOverride", PackDefFloat, 2},
    {PACK_TYPE_FILENAME, "soundScript", nullptr, 0},
    {PACK_TYPE_POINTER, "lightningData", ModelLightningDataDef, 0},
    {PACK_TYPE_ARRAY, "softBodyData", ModelSoftBodyDataDef, 0},
    {PACK_TYPE_ARRAY, "boneOffsetData", ModelBoneOffsetDataDef, 0},
    {PACK_TYPE_POINTER, "boundingSphere", ModelBoundingSphereDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileData", nullptr, sizeof(ModelFileData)},
};
// An entry names its vertex by number, so a list need not hold an entry for vertices it leaves
// out. The WORD limits that number to 65535.
const PackTypeDef ModelMeshMorphVertDef[] = {
    {PACK_TYPE_WORD, "index", nullptr, 0},
    {PACK_TYPE_FLOAT3, "vector", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshMorphVert", nullptr, sizeof(ModelMeshMorphVert)},
};
// positions and normals are separate lists whose entries carry their own vertex number. Entry 3 of
// one may therefore belong to another vertex than entry 3 of the other, and the lengths may
// differ.
const PackTypeDef ModelMeshMorphTargetDef[] = {
    {PACK_TYPE_ARRAY, "positions", ModelMeshMorphVertDef, 0},
    {PACK_TYPE_ARRAY, "normals", ModelMeshMorphVertDef, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "mesh", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshMorphTarget", nullptr, sizeof(ModelMeshMorphTarget)},
};
// One center serves both the box and the sphere, so neither can be moved alone. The rows add up to
// 3 + 3 + 1 = 7 floats, 28 bytes.
const PackTypeDef GrBoundDataDef[] = {
    {PACK_TYPE_FLOAT3, "center", nullptr, 0},
    {PACK_TYPE_FLOAT3, "boxExtent", nullptr, 0},
    {PACK_TYPE_FLOAT, "sphereRadius", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "GrBoundData", nullptr, sizeof(GrBoundData)},
};
// vertexCount is needed beside mesh because the vertex array there is counted in bytes: 3200 bytes
// with a vertexCount of 100 mean 32 bytes per vertex. Code that divides like this must rule out a
// vertexCount of 0 first.
const PackTypeDef ModelMeshVertexDataDef[] = {
    {PACK_TYPE_DWORD, "vertexCount", nullptr, 0},
    {PACK_TYPE_EXTERNAL, "mesh", PackVertexTypeDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshVertexData", nullptr, sizeof(ModelMeshVertexData)},
};
// A record around one list, because ModelMeshGeometry uses it twice, as the embedded indices and
// as the element of lods.
const PackTypeDef ModelMeshIndexDataDef[] = {
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshIndexData", nullptr, sizeof(ModelMeshIndexData)},
};
// STRUCT rows embed the whole record, so verts and indices are there for any geometry, though
// their lists may be empty. An entry of lods is one more list of indices and brings no vertices,
// so it has to refer to those in verts.
const PackTypeDef ModelMeshGeometryDef[] = {
    {PACK_TYPE_STRUCT, "verts", ModelMeshVertexDataDef, 0},
    {PACK_TYPE_STRUCT, "indices", ModelMeshIndexDataDef, 0},
    {PACK_TYPE_ARRAY, "lods", ModelMeshIndexDataDef, 0},
    {PACK_TYPE_ARRAY, "transforms", PackDefDword, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshGeometry", nullptr, sizeof(ModelMeshGeometry)},
};
// The geometry sits behind a pointer, so names, flags and bounds can be read without touching it,
// and it may be null. A mesh carries a materialIndex as well as a materialName; the definition
// does not say which one wins if they disagree.
const PackTypeDef ModelMeshDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "visBone", nullptr, 0},
    {PACK_TYPE_ARRAY, "morphTargets", ModelMeshMorphTargetDef, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "seamVertIndices", PackDefDword, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "meshName", nullptr, 0},
    {PACK_TYPE_FLOAT3, "minBound", nullptr, 0},
    {PACK_TYPE_FLOAT3, "maxBound", nullptr, 0},
    {PACK_TYPE_ARRAY, "bounds", GrBoundDataDef, 0},
    {PACK_TYPE_DWORD, "materialIndex", nullptr, 0},
    {PACK_TYPE_STRING, "materialName", nullptr, 0},
    {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, "boneBindings", PackDefQword, 0},
    {PACK_TYPE_POINTER, "geometry", ModelMeshGeometryDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshData", nullptr, sizeof(ModelMeshData)},
};
// The root record of the "GEOM" chunk. meshes is a POINTER_ARRAY, so its elements are followed one
// by one and not stepped over by the size of ModelMeshData.
const PackTypeDef ModelFileGeometryDef[] = {
    {PACK_TYPE_POINTER_ARRAY, "meshes", ModelMeshDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileGeometry", nullptr, sizeof(ModelFileGeometry)},
};
// Field names begin with capitals here, unlike those of the cloud, cloth and mesh records, and
// code that asks for a field by name has to spell it as it stands. By the rows a transform takes 4
// + 12 + 16 + 36 = 68 bytes, where ScaleShear is 3 FLOAT3.
const PackTypeDef ModelTransformDataDef[] = {
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "Flags", nullptr, 0},
    {PACK_TYPE_FLOAT3, "Position", nullptr, 0},
    {PACK_TYPE_FLOAT4, "Orientation", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "ScaleShear", PackDefFloat3, 3},
    {PACK_TYPE_TERMINATOR, "ModelTransformData", nullptr, sizeof(ModelTransformData)},
};
// The two dotted names stand for the halves of one member, written as two separate POINTER rows.
// Their target is PackDefByte, so the definition tells nothing of the data behind them.
// LocalTransform is embedded and needs no null test.
const PackTypeDef ModelBoneDataDef[] = {
    {PACK_TYPE_STRING, "Name", nullptr, 0},
    {PACK_TYPE_DWORD, "ParentIndex", nullptr, 0},
    {PACK_TYPE_STRUCT, "LocalTransform", ModelTransformDataDef, 0},
    {PACK_TYPE_FIXED_ARRAY, "InverseWorld4x4", PackDefFloat4, 4},
    {PACK_TYPE_FLOAT, "LODError", nullptr, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Type", PackDefByte, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Object", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelBoneData", nullptr, sizeof(ModelBoneData)},
};
// Bones is an ARRAY of whole records, and a bone names its parent by number. Removing or
// reordering bones therefore means renumbering the ParentIndex values.
const PackTypeDef ModelGrannySkeletonDef[] = {
    {PACK_TYPE_STRING, "Name", nullptr, 0},
    {PACK_TYPE_ARRAY, "Bones", ModelBoneDataDef, 0},
    {PACK_TYPE_DWORD, "LODType", nullptr, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Type", PackDefByte, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Object", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelGrannySkeleton", nullptr, sizeof(ModelGrannySkeleton)},
};
// Mesh points to bytes and not to a ModelMeshDataDef, so following it by this definition yields no
// mesh record.
const PackTypeDef ModelMeshBindingDataDef[] = {
    {PACK_TYPE_POINTER, "Mesh", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelMeshBindingData", nullptr, sizeof(ModelMeshBindingData)},
};
// Skeleton is a pointer and can be null, while InitialPlacement is embedded and takes its full
// size in the record. A walk from the model to its bones goes through that pointer first.
const PackTypeDef ModelGrannyModelDef[] = {
    {PACK_TYPE_STRING, "Name", nullptr, 0},
    {PACK_TYPE_POINTER, "Skeleton", ModelGrannySkeletonDef, 0},
    {PACK_TYPE_STRUCT, "InitialPlacement", ModelTransformDataDef, 0},
    {PACK_TYPE_ARRAY, "MeshBindings", ModelMeshBindingDataDef, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Type", PackDefByte, 0},
    {PACK_TYPE_POINTER, "ExtendedData.Object", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelGrannyModel", nullptr, sizeof(ModelGrannyModel)},
};
// distance is a pair of floats while angle and azimuth are single ones. The links of a constraint
// are told apart by token.
const PackTypeDef ModelBoneConstraintLinkDef[] = {
    {PACK_TYPE_FLOAT, "angle", nullptr, 0},
    {PACK_TYPE_FLOAT, "azimuth", nullptr, 0},
    {PACK_TYPE_FLOAT2, "distance", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelBoneConstraintLink", nullptr, sizeof(ModelBoneConstraintLink)},
};
// angle, distanceInner, distanceOuter and twist are each a FLOAT2 followed by a strength and a
// type byte. links stands between the two distance groups, which breaks the pattern, and the rows
// have to keep that order. flags is a WORD here, not a DWORD as in most records with flags.
// ModelSkeletonData and ModelSkeletonOverrides share this type.
const PackTypeDef ModelBoneConstraintDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_WORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "twistOffset", nullptr, 0},
    {PACK_TYPE_FLOAT, "animBlend", nullptr, 0},
    {PACK_TYPE_FLOAT, "drag", nullptr, 0},
    {PACK_TYPE_FLOAT, "ellipseRatio", nullptr, 0},
    {PACK_TYPE_FLOAT, "gravity", nullptr, 0},
    {PACK_TYPE_FLOAT, "collisionRadius", nullptr, 0},
    {PACK_TYPE_FLOAT, "wind", nullptr, 0},
    {PACK_TYPE_FLOAT2, "angle", nullptr, 0},
    {PACK_TYPE_FLOAT, "angleStrength", nullptr, 0},
    {PACK_TYPE_BYTE, "angleType", nullptr, 0},
    {PACK_TYPE_FLOAT2, "distanceInner", nullptr, 0},
    {PACK_TYPE_FLOAT, "distanceInnerStrength", nullptr, 0},
    {PACK_TYPE_BYTE, "distanceInnerType", nullptr, 0},
    {PACK_TYPE_ARRAY, "links", ModelBoneConstraintLinkDef, 0},
    {PACK_TYPE_FLOAT2, "distanceOuter", nullptr, 0},
    {PACK_TYPE_FLOAT, "distanceOuterStrength", nullptr, 0},
    {PACK_TYPE_BYTE, "distanceOuterType", nullptr, 0},
    {PACK_TYPE_FLOAT2, "twist", nullptr, 0},
    {PACK_TYPE_FLOAT, "twistStrength", nullptr, 0},
    {PACK_TYPE_BYTE, "twistType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelBoneConstraint", nullptr, sizeof(ModelBoneConstraint)},
};
// Giving the raw bytes a type of their own is what provides a terminator to hang the byte-order
// record on; a bare ARRAY of PackDefByte in ModelSkeletonData would have no place for it.
const PackTypeDef PackGrannyMirrorSpecTypeDef[] = {
    {PACK_TYPE_ARRAY, "mirrorSpec", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackGrannyMirrorSpecType", &s_mirrorSpecByteOrder, sizeof(PackGrannyMirrorSpecType)},
};
const PackTypeDef PackGrannyTrackMaskTypeDef[] = {
    {PACK_TYPE_ARRAY, "trackMask", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackGrannyTrackMaskType", nullptr, sizeof(PackGrannyTrackMaskType)},
};
// The token stands after the data it belongs to. As data is EXTERNAL, its bytes are described by
// PackGrannyTrackMaskTypeDef and not by a row of this record.
const PackTypeDef ModelTrackMaskDef[] = {
    {PACK_TYPE_EXTERNAL, "data", PackGrannyTrackMaskTypeDef, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelTrackMask", nullptr, sizeof(ModelTrackMask)},
};
// boneFlags is a list beside the bones, not a field of them: the bones themselves are reached
// through grannyModel, then Skeleton, then Bones. Nothing in the layout makes the two lengths
// equal, so code that walks both needs to look at both counts.
const PackTypeDef ModelSkeletonDataDef[] = {
    {PACK_TYPE_POINTER, "grannyModel", ModelGrannyModelDef, 0},
    {PACK_TYPE_ARRAY, "boneConstraints", ModelBoneConstraintDef, 0},
    {PACK_TYPE_ARRAY, "boneFlags", PackDefDword, 0},
    {PACK_TYPE_EXTERNAL, "mirrorSpec", PackGrannyMirrorSpecTypeDef, 0},
    {PACK_TYPE_ARRAY, "emitterBones", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "trackMasks", ModelTrackMaskDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelSkeletonData", nullptr, sizeof(ModelSkeletonData)},
};
// The element is the full ModelBoneConstraint, so an override brings a value for all its fields
// and cannot mark some of them as unchanged by leaving them out.
const PackTypeDef ModelSkeletonOverridesDef[] = {
    {PACK_TYPE_ARRAY, "boneConstraints", ModelBoneConstraintDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelSkeletonOverrides", nullptr, sizeof(ModelSkeletonOverrides)},
};
// The root record of the "SKEL" chunk. It has room for a skeleton of its own, for the name of
// another file and for overrides, in any combination, so a null skeletonData is a case that
// readers have to expect.
const PackTypeDef ModelFileSkeletonDef[] = {
    {PACK_TYPE_POINTER, "skeletonData", ModelSkeletonDataDef, 0},
    {PACK_TYPE_FILENAME, "fileReference", nullptr, 0},
    {PACK_TYPE_POINTER, "overrides", ModelSkeletonOverridesDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileSkeleton", nullptr, sizeof(ModelFileSkeleton)},
};
// The animation is a run of bytes to this layer, without any structure that a converter could
// reach by field name. ModelAnimationLod, ModelAnimationData, ModelFileAnimation and
// ModelToolAnimation hold it as EXTERNAL.
const PackTypeDef PackGrannyAnimationTypeDef[] = {
    {PACK_TYPE_ARRAY, "animation", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackGrannyAnimationType", nullptr, sizeof(PackGrannyAnimationType)},
};
// Holds animation bytes and a file name side by side; the layout does not tell which of the two is
// filled.
const PackTypeDef ModelAnimationLodDef[] = {
    {PACK_TYPE_EXTERNAL, "data", PackGrannyAnimationTypeDef, 0},
    {PACK_TYPE_FILENAME, "fileFull", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnimationLod", nullptr, sizeof(ModelAnimationLod)},
};
// There is a single list of floats and no list of values beside it, unlike ModelRootMotion, which
// pairs its keys with values.
const PackTypeDef ModelVisTrackDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "boneToken", nullptr, 0},
    {PACK_TYPE_ARRAY, "keys", PackDefFloat, 0},
    {PACK_TYPE_TERMINATOR, "ModelVisTrackData", nullptr, sizeof(ModelVisTrackData)},
};
// The common track record of the UV, cloud, light, bone constraint, anchor, lightning and wind
// animations; a change of its rows changes the layout of all of them. initialValue has four floats
// whatever the type byte says, so a track of fewer components leaves some of them without meaning.
const PackTypeDef ModelTrackTypeDataDef[] = {
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_DWORD, "trackGroupIndex", nullptr, 0},
    {PACK_TYPE_DWORD, "vectorTrackIndex", nullptr, 0},
    {PACK_TYPE_FLOAT4, "initialValue", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelTrackTypeData", nullptr, sizeof(ModelTrackTypeData)},
};
// Found by a DWORD uvAnimId, while the cloud, light and wind animations carry the QWORD token of a
// bone.
const PackTypeDef ModelUVAnimationDef[] = {
    {PACK_TYPE_DWORD, "uvAnimId", nullptr, 0},
    {PACK_TYPE_ARRAY, "uvTransformData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelUVAnimation", nullptr, sizeof(ModelUVAnimation)},
};
// A bone token with a list of tracks. The bone constraint, light, lightning and wind animations
// have the same two rows under other list names, so code that looks up the list by name cannot be
// shared without passing the name.
const PackTypeDef ModelCloudAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "cloudTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelCloudAnim", nullptr, sizeof(ModelCloudAnim)},
};
// Holds trackGroupIndex, vectorTrackIndex and initialValue directly where the bone animations have
// a list, so one record is one track. A constant with two tracks would take two records with the
// same materialId and constToken.
const PackTypeDef ModelMatConstAnimDef[] = {
    {PACK_TYPE_DWORD, "materialId", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "constToken", nullptr, 0},
    {PACK_TYPE_DWORD, "trackGroupIndex", nullptr, 0},
    {PACK_TYPE_DWORD, "vectorTrackIndex", nullptr, 0},
    {PACK_TYPE_FLOAT4, "initialValue", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelMatConstAnim", nullptr, sizeof(ModelMatConstAnim)},
};
const PackTypeDef ModelLightAnimationDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "lightTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightAnimation", nullptr, sizeof(ModelLightAnimation)},
};
// The fields of ModelPropertyData without mergeIndex. That DWORD shifts what follows: time begins
// at byte 8 + 4 = 12 here and at 8 + 4 + 4 = 16 there, so records of one kind cannot be copied
// onto the other as a block.
const PackTypeDef ModelAnimPropertyDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "id", nullptr, 0},
    {PACK_TYPE_DWORD, "type", nullptr, 0},
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_QWORD, "val", nullptr, 0},
    {PACK_TYPE_FILENAME, "strVal", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnimPropertyData", nullptr, sizeof(ModelAnimPropertyData)},
};
// Built like ModelMatConstAnim, with one QWORD linkToken in place of the two DWORDs that identify
// a constant. Both keys take 8 bytes, but they are not the same value.
const PackTypeDef ModelTokenMapAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "linkToken", nullptr, 0},
    {PACK_TYPE_DWORD, "trackGroupIndex", nullptr, 0},
    {PACK_TYPE_DWORD, "vectorTrackIndex", nullptr, 0},
    {PACK_TYPE_FLOAT4, "initialValue", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelTokenMapAnim", nullptr, sizeof(ModelTokenMapAnim)},
};
const PackTypeDef ModelBoneConstraintAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "bcTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelBoneConstraintAnim", nullptr, sizeof(ModelBoneConstraintAnim)},
};
const PackTypeDef ModelAnchorAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "anchorTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnchorAnim", nullptr, sizeof(ModelAnchorAnim)},
};
// One level deeper than the other bone animations: a streak holds anchor animations, and these
// hold the tracks. Code that expects the tracks directly below the bone does not fit here.
const PackTypeDef ModelStreakAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "anchorAnim", ModelAnchorAnimDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelStreakAnim", nullptr, sizeof(ModelStreakAnim)},
};
const PackTypeDef ModelLightningAnimDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "lightningTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelLightningAnim", nullptr, sizeof(ModelLightningAnim)},
};
const PackTypeDef ModelWindAnimationDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "bone", nullptr, 0},
    {PACK_TYPE_ARRAY, "windTrackData", ModelTrackTypeDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelWindAnimation", nullptr, sizeof(ModelWindAnimation)},
};
// variantIndices has room for 3 numbers whatever variantCount says, so a count above 3 would lead
// a reader past its end. triggerTimes and triggerTokens are parallel lists with separate lengths.
// isAdditive takes a whole DWORD, not a byte. The animation bytes are in data, and animLod may add
// a second set or be null.
const PackTypeDef ModelAnimationDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_EXTERNAL, "data", PackGrannyAnimationTypeDef, 0},
    {PACK_TYPE_POINTER, "animLod", ModelAnimationLodDef, 0},
    {PACK_TYPE_FLOAT, "moveSpeed", nullptr, 0},
    {PACK_TYPE_ARRAY, "visTrackData", ModelVisTrackDataDef, 0},
    {PACK_TYPE_ARRAY, "uvAnimData", ModelUVAnimationDef, 0},
    {PACK_TYPE_ARRAY, "cloudAnim", ModelCloudAnimDef, 0},
    {PACK_TYPE_ARRAY, "matConstAnim", ModelMatConstAnimDef, 0},
    {PACK_TYPE_ARRAY, "morphTrackGroups", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "triggerTimes", PackDefFloat, 0},
    {PACK_TYPE_ARRAY, "triggerTokens", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "lightAnimData", ModelLightAnimationDef, 0},
    {PACK_TYPE_DWORD | PACK_HINT_TOKEN, "isAdditive", nullptr, 0},
    {PACK_TYPE_DWORD, "variantCount", nullptr, 0},
    {PACK_TYPE_FIXED_ARRAY, "variantIndices", PackDefDword, 3},
    {PACK_TYPE_ARRAY, "properties", ModelAnimPropertyDataDef, 0},
    {PACK_TYPE_FLOAT3, "center", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_ARRAY, "tokenMapAnims", ModelTokenMapAnimDef, 0},
    {PACK_TYPE_ARRAY, "bcAnim", ModelBoneConstraintAnimDef, 0},
    {PACK_TYPE_ARRAY, "streakAnim", ModelStreakAnimDef, 0},
    {PACK_TYPE_ARRAY, "lightningAnim", ModelLightningAnimDef, 0},
    {PACK_TYPE_ARRAY, "windAnimData", ModelWindAnimationDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnimationData", nullptr, sizeof(ModelAnimationData)},
};
// Four QWORD tokens, 32 bytes, and no animation data: the parts are named by token and have to be
// looked up elsewhere.
const PackTypeDef ModelCompoundAnimationDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "start", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "loop", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "end", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelCompoundAnimationData", nullptr, sizeof(ModelCompoundAnimationData)},
};
const PackTypeDef ModelAnimationImportSequenceDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_FLOAT, "duration", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnimationImportSequence", nullptr, sizeof(ModelAnimationImportSequence)},
};
// Lists the sequences of another file with name and duration, so both are known without opening
// that file. The price is that they are copies, which do not follow a change made there.
const PackTypeDef ModelAnimationImportDataDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_ARRAY, "sequences", ModelAnimationImportSequenceDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelAnimationImportData", nullptr, sizeof(ModelAnimationImportData)},
};
// Animations are held by pointer, while compound animations and imports are whole records in their
// arrays. As with bones in the soft body, the token hint of fallbacks is on the array row.
const PackTypeDef ModelFileAnimationBankDef[] = {
    {PACK_TYPE_POINTER_ARRAY, "animations", ModelAnimationDataDef, 0},
    {PACK_TYPE_ARRAY, "compoundAnimations", ModelCompoundAnimationDataDef, 0},
    {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, "fallbacks", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "imports", ModelAnimationImportDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileAnimationBank", nullptr, sizeof(ModelFileAnimationBank)},
};
// The root record of the "ANIM" chunk. bank can be null, and the compound animations, fallbacks
// and imports are reached only through it.
const PackTypeDef ModelFileAnimationDef[] = {
    {PACK_TYPE_POINTER, "bank", ModelFileAnimationBankDef, 0},
    {PACK_TYPE_EXTERNAL, "anim", PackGrannyAnimationTypeDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileAnimation", nullptr, sizeof(ModelFileAnimation)},
};
// ModelFileConvertTool10 rewrites the "PRPS" chunk from a new, empty record, so it has to carry
// these entries over by hand; without that copy a file would lose its fixed offsets when the
// tool's properties are added.
const PackTypeDef ModelFixedOffsetDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "parentBone", nullptr, 0},
    {PACK_TYPE_FLOAT3, "translation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelFixedOffsetData", nullptr, sizeof(ModelFixedOffsetData)},
};
// val and strVal are both present whatever the type says, so a reader has to choose by type and
// must not take an unused one for a value.
const PackTypeDef ModelPropertyDataDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "id", nullptr, 0},
    {PACK_TYPE_DWORD, "type", nullptr, 0},
    {PACK_TYPE_DWORD, "mergeIndex", nullptr, 0},
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_QWORD, "val", nullptr, 0},
    {PACK_TYPE_FILENAME, "strVal", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelPropertyData", nullptr, sizeof(ModelPropertyData)},
};
// The root record of the "PRPS" chunk. ModelFileConvertTool10 reaches both lists of such a chunk
// through the strings "fixedOffsetData" and "properties", so the compiler does not notice when a
// name is changed in one place only.
const PackTypeDef ModelFilePropertiesDef[] = {
    {PACK_TYPE_ARRAY, "fixedOffsetData", ModelFixedOffsetDataDef, 0},
    {PACK_TYPE_ARRAY, "properties", ModelPropertyDataDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileProperties", nullptr, sizeof(ModelFileProperties)},
};
// Obstacle names are missing here because they belong to the tool record itself from version 5 on,
// where ModelFileConvertTool5 puts them.
const PackTypeDef ModelToolCloudDef[] = {
    {PACK_TYPE_ARRAY, "cloudNames", PackDefString, 0},
    {PACK_TYPE_ARRAY, "emitterNames", PackDefString, 0},
    {PACK_TYPE_TERMINATOR, "ModelToolCloud", nullptr, sizeof(ModelToolCloud)},
};
// filename is a FILEREF, not the FILENAME of the material records. ModelFileConvertTool11 sets the
// two fields of a record one at a time, and a field added here would stay unset in upgraded files
// until that converter sets it too.
const PackTypeDef ModelToolBlitTextureDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "blitId", nullptr, 0},
    {PACK_TYPE_FILEREF, "filename", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelToolBlitTexture", nullptr, sizeof(ModelToolBlitTexture)},
};
const PackTypeDef ModelToolStreakDef[] = {
    {PACK_TYPE_ARRAY, "streakNames", PackDefString, 0},
    {PACK_TYPE_ARRAY, "anchorNames", PackDefString, 0},
    {PACK_TYPE_TERMINATOR, "ModelToolStreak", nullptr, sizeof(ModelToolStreak)},
};
// One list of names for each list of ModelLightningData: systems, bolts and nodes. The names live
// in another chunk than the records, so reordering the records does not move the names along.
const PackTypeDef ModelToolLightningDef[] = {
    {PACK_TYPE_ARRAY, "systemNames", PackDefString, 0},
    {PACK_TYPE_ARRAY, "boltNames", PackDefString, 0},
    {PACK_TYPE_ARRAY, "nodeNames", PackDefString, 0},
    {PACK_TYPE_TERMINATOR, "ModelToolLightning", nullptr, sizeof(ModelToolLightning)},
};
// filename is a WSTRING here, a third way to store a file name beside FILENAME and FILEREF. The
// animation bytes come with the entry in data.
const PackTypeDef ModelToolAnimationDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "name", nullptr, 0},
    {PACK_TYPE_WSTRING, "filename", nullptr, 0},
    {PACK_TYPE_EXTERNAL, "data", PackGrannyAnimationTypeDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelToolAnimation", nullptr, sizeof(ModelToolAnimation)},
};
const PackTypeDef ModelSequenceCompressionInfoDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "animToken", nullptr, 0},
    {PACK_TYPE_WSTRING, "cmpGroup", nullptr, 0},
    {PACK_TYPE_WSTRING, "cmpType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelSequenceCompressionInfo", nullptr, sizeof(ModelSequenceCompressionInfo)},
};
// The root record of the "TOOL" chunk. It has no motions and no properties: ModelFileConvertTool6
// moves the former to the "ROOT" chunk and ModelFileConvertTool10 the latter to "PRPS". Data that
// a later version drops from here is lost unless a converter takes it along in the same manner.
const PackTypeDef ModelFileToolDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "modelType", nullptr, 0},
    {PACK_TYPE_ARRAY, "materialNames", PackDefString, 0},
    {PACK_TYPE_ARRAY, "obstacleNames", PackDefString, 0},
    {PACK_TYPE_POINTER, "cloudData", ModelToolCloudDef, 0},
    {PACK_TYPE_ARRAY, "blitTextures", ModelToolBlitTextureDef, 0},
    {PACK_TYPE_POINTER, "streakData", ModelToolStreakDef, 0},
    {PACK_TYPE_POINTER, "lightningData", ModelToolLightningDef, 0},
    {PACK_TYPE_ARRAY, "permutationTokens", PackDefQword, 0},
    {PACK_TYPE_ARRAY, "highLodAnimations", ModelToolAnimationDef, 0},
    {PACK_TYPE_ARRAY, "compressionInfos", ModelSequenceCompressionInfoDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileTool", nullptr, sizeof(ModelFileTool)},
};
// Positions and rotations are separate lists with lengths of their own. Motions upgraded from
// version 0 have posValues but an empty quatValues, for instance 2 keys, 2 positions and 0
// rotations, so a reader cannot index quatValues by the number of keys without checking it.
const PackTypeDef ModelRootMotionDef[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "sequence", nullptr, 0},
    {PACK_TYPE_ARRAY, "keys", PackDefFloat, 0},
    {PACK_TYPE_ARRAY, "posValues", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "quatValues", PackDefFloat4, 0},
    {PACK_TYPE_TERMINATOR, "ModelRootMotion", nullptr, sizeof(ModelRootMotion)},
};
// The root record of the "ROOT" chunk. In an old file the chunk may come into being only while the
// filters run, when ModelFileConvertTool6 writes it, so code that looks for it has to do so
// afterwards.
const PackTypeDef ModelFileRootMotionDef[] = {
    {PACK_TYPE_ARRAY, "rootMotions", ModelRootMotionDef, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileRootMotion", nullptr, sizeof(ModelFileRootMotion)},
};
// The contents are plain bytes to this layer, so the definition describes none of the values
// inside them.
const PackTypeDef ModelFileGameDef[] = {
    {PACK_TYPE_ARRAY, "gameData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileGame", nullptr, sizeof(ModelFileGame)},
};
const PackTypeDef ModelFileIconDef[] = {
    {PACK_TYPE_ARRAY, "jpgData", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileIcon", nullptr, sizeof(ModelFileIcon)},
};
// One float of time, three of position and four of orientation: 8 floats, 32 bytes per key frame.
const PackTypeDef ModelCollisionKeyFrameV10Def[] = {
    {PACK_TYPE_FLOAT, "time", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT4, "orientation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionKeyFrameV10", nullptr, sizeof(ModelCollisionKeyFrameV10)},
};
// The shapes are given by DWORD numbers and share the one list of key frames, so all shapes of an
// object move together.
const PackTypeDef ModelCollisionAnimatedObjectV10Def[] = {
    {PACK_TYPE_ARRAY, "shapeIndices", PackDefDword, 0},
    {PACK_TYPE_ARRAY, "keyFrames", ModelCollisionKeyFrameV10Def, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionAnimatedObjectV10", nullptr, sizeof(ModelCollisionAnimatedObjectV10)},
};
const PackTypeDef ModelCollisionAnimationV10Def[] = {
    {PACK_TYPE_QWORD | PACK_HINT_TOKEN, "animation", nullptr, 0},
    {PACK_TYPE_ARRAY, "objects", ModelCollisionAnimatedObjectV10Def, 0},
    {PACK_TYPE_ARRAY, "targetPoints", PackDefFloat3, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionAnimationV10", nullptr, sizeof(ModelCollisionAnimationV10)},
};
// indices are WORDs, which limits a mesh to vertices 0 to 65535. surfaces is a list of bytes with
// its own length, not a field of the vertices or indices.
const PackTypeDef ModelCollisionMeshV10Def[] = {
    {PACK_TYPE_ARRAY, "vertices", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "indices", PackDefWord, 0},
    {PACK_TYPE_ARRAY, "surfaces", PackDefByte, 0},
    {PACK_TYPE_ARRAY, "navSeedPoints", PackDefFloat3, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionMeshV10", nullptr, sizeof(ModelCollisionMeshV10)},
};
const PackTypeDef ModelCollisionBoxV10Def[] = {
    {PACK_TYPE_FLOAT3, "dimensions", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT4, "rotation", nullptr, 0},
    {PACK_TYPE_BYTE, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionBoxV10", nullptr, sizeof(ModelCollisionBoxV10)},
};
// radius comes before position here, while ModelBoundingSphere has its center first. Both hold
// four floats of geometry, but one cannot be read as the other.
const PackTypeDef ModelCollisionSphereV10Def[] = {
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_BYTE, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionSphereV10", nullptr, sizeof(ModelCollisionSphereV10)},
};
const PackTypeDef ModelCollisionCapsuleV10Def[] = {
    {PACK_TYPE_FLOAT3, "p0", nullptr, 0},
    {PACK_TYPE_FLOAT3, "p1", nullptr, 0},
    {PACK_TYPE_FLOAT, "radius", nullptr, 0},
    {PACK_TYPE_BYTE, "surface", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionCapsuleV10", nullptr, sizeof(ModelCollisionCapsuleV10)},
};
const PackTypeDef ModelCollisionSurfaceV10Def[] = {
    {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, "tokens", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "ModelCollisionSurfaceV10", nullptr, sizeof(ModelCollisionSurfaceV10)},
};
// The root record of the "COLL" chunk. Shapes are kept in one list per kind, so a single shape
// number as in shapeIndices does not by itself tell the kind. Boxes, spheres and capsules have a
// BYTE for their surface, so they can tell apart 256 values, however long the surfaces list is.
const PackTypeDef ModelFileCollisionV10Def[] = {
    {PACK_TYPE_ARRAY, "animations", ModelCollisionAnimationV10Def, 0},
    {PACK_TYPE_ARRAY, "meshes", ModelCollisionMeshV10Def, 0},
    {PACK_TYPE_ARRAY, "boxes", ModelCollisionBoxV10Def, 0},
    {PACK_TYPE_ARRAY, "spheres", ModelCollisionSphereV10Def, 0},
    {PACK_TYPE_ARRAY, "capsules", ModelCollisionCapsuleV10Def, 0},
    {PACK_TYPE_ARRAY, "surfaces", ModelCollisionSurfaceV10Def, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileCollisionV10", nullptr, sizeof(ModelFileCollisionV10)},
};
// data is a plain array of bytes inside the record, not an EXTERNAL type, so the contents are
// described no further. filename is wide text.
const PackTypeDef ModelGr2DataV4Def[] = {
    {PACK_TYPE_WSTRING, "filename", nullptr, 0},
    {PACK_TYPE_DWORD | PACK_HINT_HEX, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "data", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "ModelGr2DataV4", nullptr, sizeof(ModelGr2DataV4)},
};
const PackTypeDef ModelFileGr2sV4Def[] = {
    {PACK_TYPE_ARRAY, "gr2Data", ModelGr2DataV4Def, 0},
    {PACK_TYPE_TERMINATOR, "ModelFileGr2sV4", nullptr, sizeof(ModelFileGr2sV4)},
};

// The file is passed a second time as the context. ModelFileConvertTool6 and
// ModelFileConvertTool10 cast that void pointer back to IPackFile* in order to write other chunks,
// so exactly this pointer type has to go in; without it they return early and the data they move
// would be lost.
void ModelFileApplyFilters(IPackFile* packFile) {
    ASSERT(packFile);
    // Keeps a null file from being used should execution go on after the ASSERT.
    if (packFile)
        packFile->Filter(MODEL_FILE_FILTER_COUNT, ModelFileGetFilters(), packFile);
}

// A row pairs a chunk's current version with the definition of that version's root record, so the
// two have to change together. The size is fixed by MODEL_FILE_CHUNK_COUNT: one row too many does
// not compile, but one too few leaves a zeroed row at the end, with fourcc 0 and a null
// definition.
const ModelFileChunkInfo ModelFileChunks[MODEL_FILE_CHUNK_COUNT] = {
    {MODEL_FILE_CHUNK_MODL, MODEL_FILE_VERSION_MODL, ModelFileDataDef},
    {MODEL_FILE_CHUNK_ANIM, MODEL_FILE_VERSION_ANIM, ModelFileAnimationDef},
    {MODEL_FILE_CHUNK_COLL, MODEL_FILE_VERSION_COLL, ModelFileCollisionV10Def},
    {MODEL_FILE_CHUNK_TOOL, MODEL_FILE_VERSION_TOOL, ModelFileToolDef},
    {MODEL_FILE_CHUNK_ROOT, MODEL_FILE_VERSION_ROOT, ModelFileRootMotionDef},
    {MODEL_FILE_CHUNK_GAME, MODEL_FILE_VERSION_GAME, ModelFileGameDef},
    {MODEL_FILE_CHUNK_SKEL, MODEL_FILE_VERSION_SKEL, ModelFileSkeletonDef},
    {MODEL_FILE_CHUNK_PRPS, MODEL_FILE_VERSION_PRPS, ModelFilePropertiesDef},
    {MODEL_FILE_CHUNK_GEOM, MODEL_FILE_VERSION_GEOM, ModelFileGeometryDef},
    {MODEL_FILE_CHUNK_GR2S, MODEL_FILE_VERSION_GR2S, ModelFileGr2sV4Def},
    {MODEL_FILE_CHUNK_ICON, MODEL_FILE_VERSION_ICON, ModelFileIconDef},
};

// The result points into the static table, so it stays valid and the caller must not free it.
const ModelFileChunkInfo* ModelFileFindChunk(uint32_t fourcc) {
    for (const ModelFileChunkInfo& chunk : ModelFileChunks) {
        // The first match wins, so a chunk listed twice would have its second row ignored.
        if (chunk.fourcc == fourcc)
            return &chunk;
    }
    // An unknown chunk code is an ordinary result and raises no assert; callers have to test for
    // null.
    return nullptr;
}
