// The version history of the registered model chunks: per version its root
// definition's name, its marks and its records' changes against the version
// before, newest last. The definitions are laid out from it on first use.

#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistoryBuild.h"

#include <iterator>
#include <vector>

using namespace NPackFile;

namespace NModelFileHistoryLog {

using enum EModelFileHistoryChange;
// Value of the neighbour slot when a field has none before it. For an added field the neighbour is
// the one before it in the new layout; for a removed field, the one before it in the old layout.
// ModelFileDataV6 uses both on ModelVisTrackData: boneIndex is added as First and token is removed
// as First, which turns token, keys into boneIndex, keys. A neighbour may itself be added or
// removed in the same version, as when V8 removes animations, then animationFallbacks after
// "animations", then animationImports after "animationFallbacks".
constexpr const char* First = nullptr;  // added or removed as the first field
// Fills the neighbour slot of a retyped field, which names no neighbour, so that the next
// initializer lands in the old type's slot. The new type comes first and the old one after Was: in
// ModelFileDataV25 fps becomes PACK_TYPE_FLOAT and was PACK_TYPE_DWORD with the hex hint. It has
// the same null value as First, so only the entry's kind tells the two uses apart. A change of
// hint alone is recorded as a retype too, as for the flags of ModelParticleCloud in V11.
constexpr const char* Was = nullptr;    // a retyped field's old type follows
// Neither mark is set. Marks and layout changes are independent, so one can't be worked out from
// the other: ModelFileDataV7 adds a field with no marks, V13 has neither marks nor changes, and
// V38 has the converter mark with an empty change list. Both have to be chosen by hand for each
// new version.
constexpr unsigned NoMarks = 0;
// Marks a version that has a converter function of its own. When the filter table is built, a row
// with its converter field set is looked up through ModelFileFindConverter by fourcc and version,
// and other rows get a null converter without a lookup. A converter written for a version without
// this mark would therefore not reach the filter table. The mark is a bit that can be joined with
// Skip, as in ModelFileAnimationV24.
constexpr unsigned Converter = MODEL_HISTORY_CONVERTER;
// Reaches the filter table as the last value of a version's entry, 1 when the row's skip field is
// set and 0 otherwise. It has no bearing on the converter: a version marked Skip alone, such as
// ModelFileDataV30, gets a null converter and a 1, while one marked Converter | Skip, such as
// ModelFileSkeletonV1, gets a looked-up converter and a 1. A first version can carry it as well,
// as ModelFileGeometryV0 does.
constexpr unsigned Skip = MODEL_HISTORY_SKIP;

// In the filter table's order.
constexpr ModelFileHistoryChunk s_chunks[] = {
    {MODEL_FILE_CHUNK_MODL, ModelFileDataDef, {
        {"ModelFileDataV0", NoMarks, {}},
        {"ModelFileDataV1", NoMarks, {
            {.kind = New, .record = "ModelChunkCollisionCloud", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"points", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = New, .record = "ModelChunkCollisionData", .fields = {
                {"meshes", {PACK_TYPE_ARRAY, "ModelChunkCollisionMesh"}},
                {"clouds", {PACK_TYPE_ARRAY, "ModelChunkCollisionCloud"}},
                {"surfaces", {PACK_TYPE_ARRAY, "ModelChunkCollisionSurface"}}}},
            {.kind = New, .record = "ModelChunkCollisionMesh", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"vertices", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"surfaces", {PACK_TYPE_ARRAY, PackDefByte}}}},
            {.kind = New, .record = "ModelChunkCollisionSurface", .fields = {
                {"tokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {Added, "ModelFileData", "collisionData", {PACK_TYPE_POINTER, "ModelChunkCollisionData"}, "properties"},
        }},
        {"ModelFileDataV2", NoMarks, {
            {.kind = Dropped, .record = "ModelChunkCollisionCloud", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"points", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelChunkCollisionData", .fields = {
                {"meshes", {PACK_TYPE_ARRAY, "ModelChunkCollisionMesh"}},
                {"clouds", {PACK_TYPE_ARRAY, "ModelChunkCollisionCloud"}},
                {"surfaces", {PACK_TYPE_ARRAY, "ModelChunkCollisionSurface"}}}},
            {.kind = Dropped, .record = "ModelChunkCollisionMesh", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"vertices", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"surfaces", {PACK_TYPE_ARRAY, PackDefByte}}}},
            {.kind = Dropped, .record = "ModelChunkCollisionSurface", .fields = {
                {"tokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {.kind = New, .record = "ModelCloudData", .fields = {
                {"clouds", {PACK_TYPE_ARRAY, "ModelParticleCloud"}},
                {"emitters", {PACK_TYPE_ARRAY, "ModelParticleEmitter"}},
                {"obstacles", {PACK_TYPE_ARRAY, "ModelParticleObstacle"}}}},
            {.kind = New, .record = "ModelCollisionCloud", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"points", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = New, .record = "ModelCollisionData", .fields = {
                {"meshes", {PACK_TYPE_ARRAY, "ModelCollisionMesh"}},
                {"clouds", {PACK_TYPE_ARRAY, "ModelCollisionCloud"}},
                {"surfaces", {PACK_TYPE_ARRAY, "ModelCollisionSurface"}}}},
            {.kind = New, .record = "ModelCollisionMesh", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"vertices", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"surfaces", {PACK_TYPE_ARRAY, PackDefByte}}}},
            {.kind = New, .record = "ModelCollisionSurface", .fields = {
                {"tokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {Added, "ModelFileData", "cloudData", {PACK_TYPE_POINTER, "ModelCloudData"}, "collisionData"},
            {Retyped, "ModelFileData", "collisionData", {PACK_TYPE_POINTER, "ModelCollisionData"},
                Was, {PACK_TYPE_POINTER, "ModelChunkCollisionData"}},
            {.kind = New, .record = "ModelParticleCloud", .fields = {
                {"acceleration", {PACK_TYPE_FLOAT3}}, {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"drag", {PACK_TYPE_FLOAT}}, {"emitterIndices", {PACK_TYPE_ARRAY, PackDefDword}},
                {"flipbook", {PACK_TYPE_ARRAY, "ModelParticleFlipbook"}},
                {"materialIndex", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"obstacleIndices", {PACK_TYPE_ARRAY, PackDefDword}}, {"opacityCurveType", {PACK_TYPE_BYTE}},
                {"opacityKeys", {PACK_TYPE_ARRAY, PackDefFloat2}}, {"scaleCurveType", {PACK_TYPE_BYTE}},
                {"scaleKeys", {PACK_TYPE_ARRAY, PackDefFloat2}}}},
            {.kind = New, .record = "ModelParticleEmitter", .fields = {
                {"acceleration", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 4}},
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"colorBegin", {PACK_TYPE_FLOAT4}},
                {"colorEnd", {PACK_TYPE_FLOAT4}}, {"colorPeriod", {PACK_TYPE_FLOAT2}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"lifetime", {PACK_TYPE_FLOAT2}},
                {"rotationChange", {PACK_TYPE_FLOAT2}}, {"rotationInitial", {PACK_TYPE_FLOAT2}},
                {"scaleChange", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 2}},
                {"scaleInitial", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 2}},
                {"velocity", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 4}}, {"velocityDistRange", {PACK_TYPE_FLOAT2}},
                {"velocityDistSpeed", {PACK_TYPE_FLOAT2}}, {"spawnGroupSize", {PACK_TYPE_FLOAT2}},
                {"spawnPeriod", {PACK_TYPE_FLOAT}}, {"spawnProbability", {PACK_TYPE_FLOAT}},
                {"spawnRadius", {PACK_TYPE_FLOAT2}}, {"spawnShape", {PACK_TYPE_BYTE | PACK_HINT_HEX}}}},
            {.kind = New, .record = "ModelParticleFlipbook", .fields = {
                {"columns", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"count", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"flags", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"fps", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"rows", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"start", {PACK_TYPE_BYTE | PACK_HINT_HEX}}}},
            {.kind = New, .record = "ModelParticleObstacle", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"dragCoef", {PACK_TYPE_FLOAT}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"geoData", {PACK_TYPE_FLOAT3}},
                {"gravityCoef", {PACK_TYPE_FLOAT}}, {"response", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"type", {PACK_TYPE_BYTE | PACK_HINT_HEX}}}},
        }},
        {"ModelFileDataV3", NoMarks, {
            {.kind = New, .record = "ModelCollisionCube", .fields = {
                {"transform", {PACK_TYPE_FIXED_ARRAY, PackDefFloat4, 3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {Added, "ModelCollisionData", "cubes", {PACK_TYPE_ARRAY, "ModelCollisionCube"}, "clouds"},
            {Added, "ModelCollisionData", "spheres", {PACK_TYPE_ARRAY, "ModelCollisionSphere"}, "cubes"},
            {.kind = New, .record = "ModelCollisionSphere", .fields = {
                {"radius", {PACK_TYPE_FLOAT}}, {"position", {PACK_TYPE_FLOAT3}}, {"surface", {PACK_TYPE_BYTE}}}},
        }},
        {"ModelFileDataV4", NoMarks, {
            {Added, "ModelAnimationData", "moveSpeed", {PACK_TYPE_FLOAT}, "animation"},
            {Added, "ModelAnimationData", "visTrackData", {PACK_TYPE_ARRAY, "ModelVisTrackData"}, "moveSpeed"},
            {Added, "ModelMeshData", "visTokens", {PACK_TYPE_ARRAY, PackDefQword}, "mesh"},
            {.kind = New, .record = "ModelVisTrackData", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"keys", {PACK_TYPE_ARRAY, PackDefFloat}}}},
        }},
        {"ModelFileDataV5", NoMarks, {
            {Added, "ModelMeshData", "flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "mesh"},
            {Added, "ModelParticleCloud", "flags", {PACK_TYPE_DWORD}, "emitterIndices"},
        }},
        {"ModelFileDataV6", Converter, {
            {.kind = New, .record = "ModelAnimationImportData", .fields = {
                {"filename", {PACK_TYPE_FILENAME}},
                {"sequenceTokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {Added, "ModelFileData", "animationFallbacks", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                "animations"},
            {Added, "ModelFileData", "animationImports", {PACK_TYPE_ARRAY, "ModelAnimationImportData"},
                "animationFallbacks"},
            {Added, "ModelMeshData", "visBoneIndices", {PACK_TYPE_ARRAY, PackDefDword}, "flags"},
            {Removed, "ModelMeshData", "visTokens", {PACK_TYPE_ARRAY, PackDefQword}, "flags"},
            {Added, "ModelParticleEmitter", "visBoneIndex", {PACK_TYPE_DWORD}, "spawnShape"},
            {Added, "ModelParticleObstacle", "visBoneIndex", {PACK_TYPE_DWORD}, "type"},
            {Added, "ModelVisTrackData", "boneIndex", {PACK_TYPE_DWORD}, First},
            {Removed, "ModelVisTrackData", "token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
        }},
        {"ModelFileDataV7", NoMarks, {
            {Added, "ModelModelData", "boneFlags", {PACK_TYPE_ARRAY, PackDefDword}, "MeshBindings"},
        }},
        {"ModelFileDataV8", Converter, {
            {.kind = Dropped, .record = "ModelAnimationData", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"animation", {PACK_TYPE_EXTERNAL, "PackGrannyAnimationType"}}, {"moveSpeed", {PACK_TYPE_FLOAT}},
                {"visTrackData", {PACK_TYPE_ARRAY, "ModelVisTrackData"}}}},
            {.kind = Dropped, .record = "ModelAnimationImportData", .fields = {
                {"filename", {PACK_TYPE_FILENAME}},
                {"sequenceTokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {.kind = Dropped, .record = "ModelCollisionCloud", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"points", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelCollisionCube", .fields = {
                {"transform", {PACK_TYPE_FIXED_ARRAY, PackDefFloat4, 3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelCollisionData", .fields = {
                {"meshes", {PACK_TYPE_ARRAY, "ModelCollisionMesh"}},
                {"clouds", {PACK_TYPE_ARRAY, "ModelCollisionCloud"}},
                {"cubes", {PACK_TYPE_ARRAY, "ModelCollisionCube"}},
                {"spheres", {PACK_TYPE_ARRAY, "ModelCollisionSphere"}},
                {"surfaces", {PACK_TYPE_ARRAY, "ModelCollisionSurface"}}}},
            {.kind = Dropped, .record = "ModelCollisionMesh", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"vertices", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"surfaces", {PACK_TYPE_ARRAY, PackDefByte}}}},
            {.kind = Dropped, .record = "ModelCollisionSphere", .fields = {
                {"radius", {PACK_TYPE_FLOAT}}, {"position", {PACK_TYPE_FLOAT3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelCollisionSurface", .fields = {
                {"tokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
            {Removed, "ModelFileData", "animations", {PACK_TYPE_POINTER_ARRAY, "ModelAnimationData"}, "meshes"},
            {Removed, "ModelFileData", "animationFallbacks", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                "animations"},
            {Removed, "ModelFileData", "animationImports", {PACK_TYPE_ARRAY, "ModelAnimationImportData"},
                "animationFallbacks"},
            {Removed, "ModelFileData", "collisionData", {PACK_TYPE_POINTER, "ModelCollisionData"}, "properties"},
            {Added, "ModelTextureData", "uvAnimId", {PACK_TYPE_BYTE}, "blitId"},
            {Added, "ModelTextureData", "uvPSInputIndex", {PACK_TYPE_BYTE}, "uvAnimId"},
            {.kind = Dropped, .record = "ModelVisTrackData", .fields = {
                {"boneIndex", {PACK_TYPE_DWORD}}, {"keys", {PACK_TYPE_ARRAY, PackDefFloat}}}},
            {.kind = Dropped, .record = "PackGrannyAnimationType", .fields = {
                {"animation", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileDataV9", NoMarks, {
            {Added, "ModelMaterialData", "texCoordCount", {PACK_TYPE_BYTE}, "sortOrder"},
        }},
        {"ModelFileDataV10", NoMarks, {
            {Added, "ModelFileData", "streakData", {PACK_TYPE_POINTER, "ModelStreakData"}, "cloudData"},
            {.kind = New, .record = "ModelStreak", .fields = {
                {"anchorIndices", {PACK_TYPE_ARRAY, PackDefDword}}, {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"materialIndex", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"spawnFreq", {PACK_TYPE_FLOAT}}, {"stretchDist", {PACK_TYPE_FLOAT}}, {"texScale", {PACK_TYPE_FLOAT}},
                {"visBoneIndex", {PACK_TYPE_DWORD}}}},
            {.kind = New, .record = "ModelStreakAnchor", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"color", {PACK_TYPE_DWORD}},
                {"falloff", {PACK_TYPE_FLOAT}}, {"lifetime", {PACK_TYPE_FLOAT}}}},
            {.kind = New, .record = "ModelStreakData", .fields = {
                {"streaks", {PACK_TYPE_ARRAY, "ModelStreak"}}, {"anchors", {PACK_TYPE_ARRAY, "ModelStreakAnchor"}}}},
        }},
        {"ModelFileDataV11", Converter, {
            {Removed, "ModelParticleCloud", "flipbook", {PACK_TYPE_ARRAY, "ModelParticleFlipbook"}, "flags"},
            {Removed, "ModelParticleCloud", "opacityCurveType", {PACK_TYPE_BYTE}, "obstacleIndices"},
            {Removed, "ModelParticleCloud", "opacityKeys", {PACK_TYPE_ARRAY, PackDefFloat2}, "opacityCurveType"},
            {Removed, "ModelParticleCloud", "scaleCurveType", {PACK_TYPE_BYTE}, "opacityKeys"},
            {Removed, "ModelParticleCloud", "scaleKeys", {PACK_TYPE_ARRAY, PackDefFloat2}, "scaleCurveType"},
            {Retyped, "ModelParticleCloud", "flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}, Was, {PACK_TYPE_DWORD}},
            {.kind = New, .record = "ModelParticleCurve", .fields = {
                {"curveType", {PACK_TYPE_BYTE}}, {"keys", {PACK_TYPE_ARRAY, PackDefFloat2}}}},
            {Added, "ModelParticleEmitter", "accelerationDistRange", {PACK_TYPE_FLOAT2}, "acceleration"},
            {Added, "ModelParticleEmitter", "accelerationDistSpeed", {PACK_TYPE_FLOAT2}, "accelerationDistRange"},
            {Added, "ModelParticleEmitter", "colorFalloff", {PACK_TYPE_FLOAT}, "colorPeriod"},
            {Added, "ModelParticleEmitter", "drag", {PACK_TYPE_FLOAT}, "colorFalloff"},
            {Added, "ModelParticleEmitter", "opacityCurve", {PACK_TYPE_POINTER, "ModelParticleCurve"}, "drag"},
            {Added, "ModelParticleEmitter", "opacityCurvePreset", {PACK_TYPE_DWORD}, "opacityCurve"},
            {Added, "ModelParticleEmitter", "flipbook", {PACK_TYPE_POINTER, "ModelParticleFlipbook"}, "flags"},
            {Added, "ModelParticleEmitter", "rotationDrag", {PACK_TYPE_FLOAT}, "rotationChange"},
            {Added, "ModelParticleEmitter", "scaleCurve", {PACK_TYPE_POINTER, "ModelParticleCurve"}, "scaleInitial"},
            {Added, "ModelParticleEmitter", "scaleCurvePreset", {PACK_TYPE_DWORD}, "scaleCurve"},
            {Added, "ModelParticleEmitter", "spawnWindEmit", {PACK_TYPE_FLOAT2}, "spawnShape"},
            {Added, "ModelParticleEmitter", "spawnWindSpeed", {PACK_TYPE_FLOAT2}, "spawnWindEmit"},
            {Added, "ModelParticleEmitter", "texCoordRect", {PACK_TYPE_FLOAT4}, "spawnWindSpeed"},
        }},
        {"ModelFileDataV12", NoMarks, {
            {Added, "ModelMeshData", "seamVertIndices", {PACK_TYPE_ARRAY, PackDefDword}, "visBoneIndices"},
        }},
        {"ModelFileDataV13", NoMarks, {}},  // no change of layout
        {"ModelFileDataV14", NoMarks, {
            {Added, "ModelMeshData", "actionOffsetNames", {PACK_TYPE_ARRAY, PackDefQword}, "seamVertIndices"},
            {Added, "ModelMeshData", "actionOffsets", {PACK_TYPE_ARRAY, PackDefFloat3}, "actionOffsetNames"},
        }},
        {"ModelFileDataV15", NoMarks, {
            {.kind = New, .record = "ModelEffectLight", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"color", {PACK_TYPE_FIXED_ARRAY, PackDefByte, 4}},
                {"ranges", {PACK_TYPE_FLOAT2}}}},
            {Added, "ModelFileData", "lightData", {PACK_TYPE_POINTER, "ModelLightData"}, "streakData"},
            {Added, "ModelFileData", "actionOffsetNames", {PACK_TYPE_ARRAY, PackDefQword}, "lightData"},
            {Added, "ModelFileData", "actionOffsets", {PACK_TYPE_ARRAY, PackDefFloat3}, "actionOffsetNames"},
            {.kind = New, .record = "ModelLightData", .fields = {
                {"effectLights", {PACK_TYPE_ARRAY, "ModelEffectLight"}}}},
            {Added, "ModelMeshData", "lods", {PACK_TYPE_ARRAY, "ModelMeshLodData"}, First},
            {Removed, "ModelMeshData", "actionOffsetNames", {PACK_TYPE_ARRAY, PackDefQword}, "seamVertIndices"},
            {Removed, "ModelMeshData", "actionOffsets", {PACK_TYPE_ARRAY, PackDefFloat3}, "actionOffsetNames"},
            {.kind = New, .record = "ModelMeshLodData", .fields = {
                {"indices", {PACK_TYPE_ARRAY, PackDefWord}}}},
        }},
        {"ModelFileDataV16", NoMarks, {
            {Added, "ModelFileData", "lodOverride", {PACK_TYPE_FIXED_ARRAY, PackDefFloat, 2}, "actionOffsets"},
        }},
        {"ModelFileDataV17", NoMarks, {
            {Added, "ModelFileData", "soundScript", {PACK_TYPE_FILENAME}, "lodOverride"},
            {Added, "ModelMeshData", "morphTargets", {PACK_TYPE_ARRAY, "ModelMeshMorphTarget"}, "lods"},
            {.kind = New, .record = "ModelMeshMorphTarget", .fields = {
                {"positionIndices", {PACK_TYPE_ARRAY, PackDefWord}}, {"positions", {PACK_TYPE_ARRAY, PackDefFloat3}},
                {"normalIndices", {PACK_TYPE_ARRAY, PackDefWord}}, {"normals", {PACK_TYPE_ARRAY, PackDefFloat3}}}},
        }},
        {"ModelFileDataV18", NoMarks, {
            {Added, "ModelEffectLight", "farDistance", {PACK_TYPE_FLOAT}, "color"},
            {Added, "ModelEffectLight", "intensity", {PACK_TYPE_FLOAT}, "farDistance"},
            {Added, "ModelEffectLight", "nearDistance", {PACK_TYPE_FLOAT}, "intensity"},
            {Added, "ModelEffectLight", "visBoneIndex", {PACK_TYPE_DWORD}, "nearDistance"},
            {Removed, "ModelEffectLight", "ranges", {PACK_TYPE_FLOAT2}, "color"},
            {Retyped, "ModelEffectLight", "color", {PACK_TYPE_FIXED_ARRAY, PackDefByte, 3},
                Was, {PACK_TYPE_FIXED_ARRAY, PackDefByte, 4}},
            {Added, "ModelMeshMorphTarget", "meshName", {PACK_TYPE_STRING}, "normals"},
            {Added, "ModelModelData", "trackMasks", {PACK_TYPE_ARRAY, "ModelTrackMask"}, "boneFlags"},
            {Added, "ModelModelData", "skeletonHash", {PACK_TYPE_ARRAY, PackDefByte}, "trackMasks"},
            {.kind = New, .record = "ModelTrackMask", .fields = {
                {"trackMask", {PACK_TYPE_EXTERNAL, "PackGrannyTrackMaskType"}},
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = New, .record = "PackGrannyTrackMaskType", .fields = {
                {"trackMask", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileDataV19", NoMarks, {
            {.kind = New, .record = "ModelClothBoneWeight", .fields = {
                {"index", {PACK_TYPE_WORD}}, {"weight", {PACK_TYPE_BYTE}}}},
            {.kind = New, .record = "ModelClothConstraint", .fields = {
                {"vertIndexA", {PACK_TYPE_WORD}}, {"vertIndexB", {PACK_TYPE_WORD}}, {"distance", {PACK_TYPE_FLOAT}}}},
            {.kind = New, .record = "ModelClothData", .fields = {
                {"materialIndex", {PACK_TYPE_DWORD}}, {"flags", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"gravity", {PACK_TYPE_FLOAT}}, {"weight", {PACK_TYPE_FLOAT}}, {"wind", {PACK_TYPE_FLOAT}},
                {"rigidness", {PACK_TYPE_BYTE}}, {"mesh", {PACK_TYPE_EXTERNAL, "PackVertexType"}},
                {"indices", {PACK_TYPE_ARRAY, PackDefWord}}, {"lockCount", {PACK_TYPE_WORD}},
                {"groups", {PACK_TYPE_ARRAY, "ModelClothMeshGroup"}}, {"softLocks", {PACK_TYPE_ARRAY, PackDefByte}},
                {"lod0Constraints", {PACK_TYPE_ARRAY, "ModelClothConstraint"}},
                {"lod1Constraints", {PACK_TYPE_ARRAY, "ModelClothConstraint"}}, {"lod1VertexCount", {PACK_TYPE_WORD}},
                {"lod1Indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"barycentricCoords", {PACK_TYPE_ARRAY, PackDefFloat3}},
                {"barycentricIndices", {PACK_TYPE_ARRAY, PackDefWord}}}},
            {.kind = New, .record = "ModelClothMeshGroup", .fields = {
                {"weights", {PACK_TYPE_ARRAY, "ModelClothBoneWeight"}}}},
            {Added, "ModelFileData", "clothData", {PACK_TYPE_ARRAY, "ModelClothData"}, "lightData"},
            {.kind = New, .record = "PackVertexType", .fields = {
                {"fvf", {PACK_TYPE_DWORD}}, {"vertices", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileDataV20", Converter, {
            {Added, "ModelClothBoneWeight", "token", {PACK_TYPE_QWORD}, First},
            {Removed, "ModelClothBoneWeight", "index", {PACK_TYPE_WORD}, First},
        }},
        {"ModelFileDataV21", Converter, {
            {Added, "ModelModelData", "emitterBones", {PACK_TYPE_ARRAY, PackDefDword}, "boneFlags"},
            {Added, "ModelParticleCloud", "velocity", {PACK_TYPE_FLOAT3}, "obstacleIndices"},
            {Added, "ModelParticleEmitter", "alignmentType", {PACK_TYPE_BYTE}, "accelerationDistSpeed"},
            {Added, "ModelParticleEmitter", "alignmentDir", {PACK_TYPE_FLOAT3}, "alignmentType"},
            {Added, "ModelParticleEmitter", "windInfluence", {PACK_TYPE_BYTE}, "visBoneIndex"},
            {Retyped, "ModelParticleEmitter", "colorPeriod", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_FLOAT2}},
            {Retyped, "ModelParticleEmitter", "colorFalloff", {PACK_TYPE_FLOAT2}, Was, {PACK_TYPE_FLOAT}},
            {Removed, "ModelParticleFlipbook", "flags", {PACK_TYPE_BYTE | PACK_HINT_HEX}, "count"},
            {Added, "ModelStreak", "acceleration", {PACK_TYPE_FLOAT3}, First},
            {Added, "ModelStreak", "noise", {PACK_TYPE_FLOAT}, "materialIndex"},
            {Added, "ModelStreak", "spawnDist", {PACK_TYPE_FLOAT}, "noise"},
            {Added, "ModelStreak", "wind", {PACK_TYPE_FLOAT}, "visBoneIndex"},
            {Removed, "ModelStreak", "spawnFreq", {PACK_TYPE_FLOAT}, "materialIndex"},
        }},
        {"ModelFileDataV22", NoMarks, {}},  // no change of layout
        {"ModelFileDataV23", Converter, {
            {Removed, "ModelCloudData", "obstacles", {PACK_TYPE_ARRAY, "ModelParticleObstacle"}, "emitters"},
            {Added, "ModelFileData", "obstacles", {PACK_TYPE_ARRAY, "ModelObstacleData"}, "cloudData"},
            {.kind = New, .record = "ModelObstacleData", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"dragCoef", {PACK_TYPE_FLOAT}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"geoData", {PACK_TYPE_FLOAT3}},
                {"gravityCoef", {PACK_TYPE_FLOAT}}, {"response", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"type", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"visBoneIndex", {PACK_TYPE_DWORD}}}},
            {.kind = Dropped, .record = "ModelParticleObstacle", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"dragCoef", {PACK_TYPE_FLOAT}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"geoData", {PACK_TYPE_FLOAT3}},
                {"gravityCoef", {PACK_TYPE_FLOAT}}, {"response", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"type", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"visBoneIndex", {PACK_TYPE_DWORD}}}},
        }},
        {"ModelFileDataV24", Converter, {
            {Added, "ModelParticleEmitter", "emitterFlags", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "drag"},
        }},
        {"ModelFileDataV25", Converter, {
            {Retyped, "ModelParticleFlipbook", "fps", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_DWORD | PACK_HINT_HEX}},
            {Added, "ModelStreak", "jitter", {PACK_TYPE_FLOAT}, "flags"},
        }},
        {"ModelFileDataV26", Converter, {
            {Retyped, "ModelFileData", "properties", {PACK_TYPE_ARRAY, "ModelPropertyData"},
                Was, {PACK_TYPE_POINTER, "ModelPropertyData"}},
            {.kind = Dropped, .record = "ModelFloatPropertyData", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"value", {PACK_TYPE_FLOAT}}}},
            {Added, "ModelPropertyData", "id", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
            {Added, "ModelPropertyData", "type", {PACK_TYPE_DWORD}, "id"},
            {Added, "ModelPropertyData", "mergeIndex", {PACK_TYPE_DWORD}, "type"},
            {Added, "ModelPropertyData", "val", {PACK_TYPE_QWORD}, "mergeIndex"},
            {Added, "ModelPropertyData", "strVal", {PACK_TYPE_FILENAME}, "val"},
            {Removed, "ModelPropertyData", "boolTokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}, First},
            {Removed, "ModelPropertyData", "floatValues", {PACK_TYPE_ARRAY, "ModelFloatPropertyData"}, "boolTokens"},
        }},
        {"ModelFileDataV27", NoMarks, {
            {Added, "ModelMeshData", "meshName", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, "seamVertIndices"},
        }},
        {"ModelFileDataV28", NoMarks, {
            {Added, "ModelMeshData", "minBound", {PACK_TYPE_FLOAT3}, "meshName"},
            {Added, "ModelMeshData", "maxBound", {PACK_TYPE_FLOAT3}, "minBound"},
            {Added, "ModelModelData", "center", {PACK_TYPE_FLOAT3}, "skeletonHash"},
            {Added, "ModelModelData", "radius", {PACK_TYPE_FLOAT}, "center"},
        }},
        {"ModelFileDataV29", Converter, {
            {Added, "ModelClothData", "obstacles", {PACK_TYPE_ARRAY, "ModelClothObstacle"}, "barycentricIndices"},
            {.kind = New, .record = "ModelClothObstacle", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_BYTE}}}},
            {.kind = New, .record = "ModelMatConstLink", .fields = {
                {"linkToken", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"constantToken", {PACK_TYPE_DWORD | PACK_HINT_TOKEN}}}},
            {Added, "ModelMaterialData", "matConstLinks", {PACK_TYPE_ARRAY, "ModelMatConstLink"}, "constants"},
            {Added, "ModelMaterialData", "uvTransLinks", {PACK_TYPE_ARRAY, "ModelUVTransLink"}, "matConstLinks"},
            {Retyped, "ModelTextureData", "uvAnimId", {PACK_TYPE_DWORD}, Was, {PACK_TYPE_BYTE}},
            {.kind = New, .record = "ModelUVTransLink", .fields = {
                {"linkToken", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"uvAnimId", {PACK_TYPE_DWORD}},
                {"type", {PACK_TYPE_BYTE}}}},
        }},
        {"ModelFileDataV30", Skip, {
            {Added, "ModelPropertyData", "time", {PACK_TYPE_FLOAT}, "mergeIndex"},
        }},
        {"ModelFileDataV31", Skip, {
            {Removed, "ModelStreak", "stretchDist", {PACK_TYPE_FLOAT}, "spawnDist"},
            {Added, "ModelStreakAnchor", "flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "lifetime"},
            {Added, "ModelStreakAnchor", "texV", {PACK_TYPE_FLOAT}, "flags"},
        }},
        {"ModelFileDataV32", Skip, {
            {Added, "ModelFileData", "lightningData", {PACK_TYPE_POINTER, "ModelLightningData"}, "soundScript"},
            {.kind = New, .record = "ModelLightningBolt", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"nodeIndices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"colorBegin", {PACK_TYPE_DWORD}}, {"colorEnd", {PACK_TYPE_DWORD}},
                {"colorPeriod", {PACK_TYPE_FLOAT}}, {"colorFalloff", {PACK_TYPE_FLOAT2}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"fps", {PACK_TYPE_FLOAT}},
                {"probability", {PACK_TYPE_FLOAT}}, {"lifetime", {PACK_TYPE_FLOAT2}},
                {"numSegments", {PACK_TYPE_WORD}}, {"period", {PACK_TYPE_FLOAT}}, {"texOffset", {PACK_TYPE_FLOAT}},
                {"texScale", {PACK_TYPE_FLOAT}}, {"texSpeed", {PACK_TYPE_FLOAT}}, {"thickness", {PACK_TYPE_FLOAT}},
                {"thicknessPreset", {PACK_TYPE_BYTE}}, {"type", {PACK_TYPE_BYTE}}, {"variance", {PACK_TYPE_FLOAT}},
                {"variancePreset", {PACK_TYPE_BYTE}}, {"noise", {PACK_TYPE_FLOAT}}}},
            {.kind = New, .record = "ModelLightningData", .fields = {
                {"systems", {PACK_TYPE_ARRAY, "ModelLightningSystem"}},
                {"bolts", {PACK_TYPE_ARRAY, "ModelLightningBolt"}},
                {"nodes", {PACK_TYPE_ARRAY, "ModelLightningNode"}}}},
            {.kind = New, .record = "ModelLightningNode", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"childrenIndices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"probability", {PACK_TYPE_FLOAT}},
                {"radius", {PACK_TYPE_FLOAT}}, {"shape", {PACK_TYPE_BYTE}}, {"visBoneIndex", {PACK_TYPE_DWORD}}}},
            {.kind = New, .record = "ModelLightningSystem", .fields = {
                {"boltIndices", {PACK_TYPE_ARRAY, PackDefWord}}, {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"materialIndex", {PACK_TYPE_DWORD | PACK_HINT_HEX}}}},
        }},
        {"ModelFileDataV33", Skip, {
            {.kind = New, .record = "ModelBoneConstraint", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"flags", {PACK_TYPE_WORD | PACK_HINT_HEX}},
                {"twistOffset", {PACK_TYPE_FLOAT}}, {"animBlend", {PACK_TYPE_BYTE}}, {"drag", {PACK_TYPE_BYTE}},
                {"ellipseRatio", {PACK_TYPE_FLOAT}}, {"gravity", {PACK_TYPE_BYTE}},
                {"collisionRadius", {PACK_TYPE_FLOAT}}, {"wind", {PACK_TYPE_BYTE}}, {"angle", {PACK_TYPE_FLOAT2}},
                {"angleStrength", {PACK_TYPE_BYTE}}, {"angleType", {PACK_TYPE_BYTE}},
                {"distanceInner", {PACK_TYPE_FLOAT2}}, {"distanceInnerStrength", {PACK_TYPE_BYTE}},
                {"distanceInnerType", {PACK_TYPE_BYTE}}, {"distanceOuter", {PACK_TYPE_FLOAT2}},
                {"distanceOuterStrength", {PACK_TYPE_BYTE}}, {"distanceOuterType", {PACK_TYPE_BYTE}},
                {"twist", {PACK_TYPE_FLOAT2}}, {"twistStrength", {PACK_TYPE_BYTE}}, {"twistType", {PACK_TYPE_BYTE}}}},
            {Added, "ModelFileData", "boneConstraints", {PACK_TYPE_ARRAY, "ModelBoneConstraint"}, "lightningData"},
        }},
        {"ModelFileDataV34", Converter, {
            {Removed, "ModelEffectLight", "visBoneIndex", {PACK_TYPE_DWORD}, "nearDistance"},
            {Removed, "ModelLightningNode", "visBoneIndex", {PACK_TYPE_DWORD}, "shape"},
            {Added, "ModelMeshData", "visBone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
            {Removed, "ModelMeshData", "visBoneIndices", {PACK_TYPE_ARRAY, PackDefDword}, "flags"},
            {Removed, "ModelObstacleData", "visBoneIndex", {PACK_TYPE_DWORD}, "type"},
            {Removed, "ModelParticleEmitter", "visBoneIndex", {PACK_TYPE_DWORD}, "texCoordRect"},
            {Added, "ModelStreak", "velocity", {PACK_TYPE_FLOAT3}, "acceleration"},
            {Removed, "ModelStreak", "visBoneIndex", {PACK_TYPE_DWORD}, "texScale"},
        }},
        {"ModelFileDataV35", Converter, {
            {Added, "ModelLightningBolt", "opacity", {PACK_TYPE_FLOAT2}, "numSegments"},
            {Added, "ModelLightningBolt", "opacityPreset", {PACK_TYPE_BYTE}, "opacity"},
            {Retyped, "ModelLightningBolt", "colorBegin", {PACK_TYPE_FIXED_ARRAY, PackDefDword, 3},
                Was, {PACK_TYPE_DWORD}},
            {Retyped, "ModelLightningBolt", "colorEnd", {PACK_TYPE_FIXED_ARRAY, PackDefDword, 3},
                Was, {PACK_TYPE_DWORD}},
            {Added, "ModelLightningNode", "updatePos", {PACK_TYPE_FLOAT}, "shape"},
        }},
        {"ModelFileDataV36", Converter, {
            {Added, "ModelBoneConstraint", "links", {PACK_TYPE_ARRAY, "ModelBoneConstraintLink"},
                "distanceInnerType"},
            {Retyped, "ModelBoneConstraint", "animBlend", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "drag", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "gravity", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "wind", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "angleStrength", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "distanceInnerStrength", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "distanceOuterStrength", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {Retyped, "ModelBoneConstraint", "twistStrength", {PACK_TYPE_FLOAT}, Was, {PACK_TYPE_BYTE}},
            {.kind = New, .record = "ModelBoneConstraintLink", .fields = {
                {"angle", {PACK_TYPE_FLOAT}}, {"azimuth", {PACK_TYPE_FLOAT}}, {"distance", {PACK_TYPE_FLOAT2}},
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
        }},
        {"ModelFileDataV37", NoMarks, {
            {Removed, "ModelModelData", "skeletonHash", {PACK_TYPE_ARRAY, PackDefByte}, "trackMasks"},
        }},
        {"ModelFileDataV38", Converter, {}},  // no change of layout
        {"ModelFileDataV39", Converter, {
            {Added, "ModelStreakAnchor", "colorStart", {PACK_TYPE_DWORD}, "bone"},
            {Added, "ModelStreakAnchor", "colorEnd", {PACK_TYPE_DWORD}, "colorStart"},
            {Removed, "ModelStreakAnchor", "color", {PACK_TYPE_DWORD}, "bone"},
        }},
        {"ModelFileDataV40", Converter, {
            {Added, "ModelParticleCloud", "fvf", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "emitterIndices"},
            {Added, "ModelParticleEmitter", "offset", {PACK_TYPE_FLOAT}, "emitterFlags"},
            {Added, "ModelParticleEmitter", "velocityInherit", {PACK_TYPE_FLOAT2}, "velocityDistSpeed"},
        }},
        {"ModelFileDataV41", Skip, {
            {Added, "ModelFileData", "softBodyData", {PACK_TYPE_ARRAY, "ModelSoftBodyData"}, "boneConstraints"},
            {.kind = New, .record = "ModelSoftBodyData", .fields = {
                {"materialIndex", {PACK_TYPE_DWORD}}, {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"vertexFvf", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"vertBytes", {PACK_TYPE_ARRAY, PackDefByte}},
                {"indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"bones", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}}}},
        }},
        {"ModelFileDataV42", Skip, {
            {Added, "ModelLightningSystem", "bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
        }},
        {"ModelFileDataV43", NoMarks, {
            {Added, "ModelModelData", "ExtendedData.Type", {PACK_TYPE_POINTER, PackDefByte}, "MeshBindings"},
            {Added, "ModelModelData", "ExtendedData.Object", {PACK_TYPE_POINTER, PackDefByte}, "ExtendedData.Type"},
            {Added, "ModelSkeletonData", "ExtendedData.Type", {PACK_TYPE_POINTER, PackDefByte}, "LODType"},
            {Added, "ModelSkeletonData", "ExtendedData.Object", {PACK_TYPE_POINTER, PackDefByte},
                "ExtendedData.Type"},
        }},
        {"ModelFileDataV44", Converter, {}},  // no change of layout
        {"ModelFileDataV45", Skip, {
            {Added, "ModelMaterialData", "texTransforms", {PACK_TYPE_ARRAY, "ModelMaterialTexTransform"},
                "uvTransLinks"},
            {.kind = New, .record = "ModelMaterialTexTransform", .fields = {
                {"random", {PACK_TYPE_BYTE}}, {"uvIndex", {PACK_TYPE_BYTE}}, {"columns", {PACK_TYPE_BYTE}},
                {"rows", {PACK_TYPE_BYTE}}, {"count", {PACK_TYPE_WORD}}, {"fps", {PACK_TYPE_FLOAT}},
                {"scroll", {PACK_TYPE_FLOAT2}}}},
        }},
        {"ModelFileDataV46", Converter, {}},  // no change of layout
        {"ModelFileDataV47", Converter, {
            {Added, "ModelMeshMorphTarget", "mesh", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, "normals"},
            {Removed, "ModelMeshMorphTarget", "positionIndices", {PACK_TYPE_ARRAY, PackDefWord}, First},
            {Removed, "ModelMeshMorphTarget", "normalIndices", {PACK_TYPE_ARRAY, PackDefWord}, "positions"},
            {Removed, "ModelMeshMorphTarget", "meshName", {PACK_TYPE_STRING}, "normals"},
            {Retyped, "ModelMeshMorphTarget", "positions", {PACK_TYPE_ARRAY, "ModelMeshMorphVert"},
                Was, {PACK_TYPE_ARRAY, PackDefFloat3}},
            {Retyped, "ModelMeshMorphTarget", "normals", {PACK_TYPE_ARRAY, "ModelMeshMorphVert"},
                Was, {PACK_TYPE_ARRAY, PackDefFloat3}},
            {.kind = New, .record = "ModelMeshMorphVert", .fields = {
                {"index", {PACK_TYPE_WORD}}, {"vector", {PACK_TYPE_FLOAT3}}}},
        }},
        {"ModelFileDataV48", Converter, {
            {.kind = New, .record = "GrBoundData", .fields = {
                {"center", {PACK_TYPE_FLOAT3}}, {"boxExtent", {PACK_TYPE_FLOAT3}},
                {"sphereRadius", {PACK_TYPE_FLOAT}}}},
            {Added, "ModelMeshData", "bounds", {PACK_TYPE_ARRAY, "GrBoundData"}, "maxBound"},
        }},
        {"ModelFileDataV49", Skip, {
            {.kind = New, .record = "ModelBoneOffsetData", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"offset", {PACK_TYPE_FLOAT3}}}},
            {Added, "ModelFileData", "boneOffsetData", {PACK_TYPE_ARRAY, "ModelBoneOffsetData"}, "softBodyData"},
        }},
        {"ModelFileDataV50", Converter, {
            {Added, "ModelLightningSystem", "fvf", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "flags"},
        }},
        {"ModelFileDataV51", Converter, {
            {Added, "ModelClothObstacle", "depth", {PACK_TYPE_FLOAT}, "type"},
            {Added, "ModelClothObstacle", "height", {PACK_TYPE_FLOAT}, "depth"},
            {Added, "ModelClothObstacle", "radius", {PACK_TYPE_FLOAT}, "height"},
            {Added, "ModelClothObstacle", "width", {PACK_TYPE_FLOAT}, "radius"},
            {Added, "ModelFileData", "permutations", {PACK_TYPE_ARRAY, "ModelPermutationData"}, First},
            {Removed, "ModelFileData", "materials", {PACK_TYPE_POINTER_ARRAY, "ModelMaterialData"}, First},
            {Retyped, "ModelLightningNode", "radius", {PACK_TYPE_FLOAT2}, Was, {PACK_TYPE_FLOAT}},
            {Added, "ModelMaterialData", "materialId", {PACK_TYPE_DWORD}, First},
            {Added, "ModelMeshData", "materialIndex", {PACK_TYPE_DWORD}, "bounds"},
            {Added, "ModelMeshData", "materialName", {PACK_TYPE_STRING}, "materialIndex"},
            {.kind = New, .record = "ModelPermutationData", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"materials", {PACK_TYPE_POINTER_ARRAY, "ModelMaterialData"}}}},
        }},
        {"ModelFileDataV52", Converter, {
            {.kind = OrderWas, .record = "ModelClothConstraint", .fields = {
                {"vertIndexA", {PACK_TYPE_WORD}}, {"vertIndexB", {PACK_TYPE_WORD}}, {"distance", {PACK_TYPE_FLOAT}}}},
            {Added, "ModelClothData", "drag", {PACK_TYPE_FLOAT}, "flags"},
            {Added, "ModelClothData", "compressibility", {PACK_TYPE_FLOAT}, "gravity"},
            {Added, "ModelClothData", "stretchiness", {PACK_TYPE_FLOAT}, "compressibility"},
            {Retyped, "ModelClothData", "softLocks", {PACK_TYPE_ARRAY, "ModelClothSoftLock"},
                Was, {PACK_TYPE_ARRAY, PackDefByte}},
            {.kind = New, .record = "ModelClothSoftLock", .fields = {
                {"weight", {PACK_TYPE_BYTE}}, {"vertIndex", {PACK_TYPE_WORD}}}},
        }},
        {"ModelFileDataV53", Converter, {
            {Added, "ModelBoneOffsetData", "translation", {PACK_TYPE_FLOAT3}, "bone"},
            {Added, "ModelBoneOffsetData", "rotation", {PACK_TYPE_FLOAT4}, "translation"},
            {Removed, "ModelBoneOffsetData", "offset", {PACK_TYPE_FLOAT3}, "bone"},
            {Added, "ModelClothData", "obstacleIndices", {PACK_TYPE_ARRAY, PackDefDword}, "barycentricIndices"},
            {Removed, "ModelClothData", "obstacles", {PACK_TYPE_ARRAY, "ModelClothObstacle"}, "barycentricIndices"},
            {.kind = Dropped, .record = "ModelClothObstacle", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_BYTE}},
                {"depth", {PACK_TYPE_FLOAT}}, {"height", {PACK_TYPE_FLOAT}}, {"radius", {PACK_TYPE_FLOAT}},
                {"width", {PACK_TYPE_FLOAT}}}},
            {.kind = New, .record = "ModelMatrix43", .fields = {
                {"x", {PACK_TYPE_FLOAT4}}, {"y", {PACK_TYPE_FLOAT4}}, {"z", {PACK_TYPE_FLOAT4}}}},
            {.kind = OrderWas, .record = "ModelObstacleData", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"dragCoef", {PACK_TYPE_FLOAT}},
                {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"geoData", {PACK_TYPE_FLOAT3}},
                {"gravityCoef", {PACK_TYPE_FLOAT}}, {"response", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"type", {PACK_TYPE_BYTE | PACK_HINT_HEX}}}},
        }},
        {"ModelFileDataV54", Skip, {
            {.kind = New, .record = "ModelBoneSymmetry", .fields = {
                {"boneLeft", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"boneRight", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = OrderWas, .record = "ModelClothData", .fields = {
                {"materialIndex", {PACK_TYPE_DWORD}}, {"flags", {PACK_TYPE_BYTE | PACK_HINT_HEX}},
                {"drag", {PACK_TYPE_FLOAT}}, {"gravity", {PACK_TYPE_FLOAT}}, {"compressibility", {PACK_TYPE_FLOAT}},
                {"stretchiness", {PACK_TYPE_FLOAT}}, {"weight", {PACK_TYPE_FLOAT}}, {"wind", {PACK_TYPE_FLOAT}},
                {"rigidness", {PACK_TYPE_BYTE}}, {"mesh", {PACK_TYPE_EXTERNAL, "PackVertexType"}},
                {"indices", {PACK_TYPE_ARRAY, PackDefWord}}, {"lockCount", {PACK_TYPE_WORD}},
                {"groups", {PACK_TYPE_ARRAY, "ModelClothMeshGroup"}},
                {"softLocks", {PACK_TYPE_ARRAY, "ModelClothSoftLock"}},
                {"lod0Constraints", {PACK_TYPE_ARRAY, "ModelClothConstraint"}},
                {"lod1Constraints", {PACK_TYPE_ARRAY, "ModelClothConstraint"}}, {"lod1VertexCount", {PACK_TYPE_WORD}},
                {"lod1Indices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"barycentricCoords", {PACK_TYPE_ARRAY, PackDefFloat3}},
                {"barycentricIndices", {PACK_TYPE_ARRAY, PackDefWord}},
                {"obstacleIndices", {PACK_TYPE_ARRAY, PackDefDword}}}},
            {.kind = OrderWas, .record = "ModelMaterialData", .fields = {
                {"materialId", {PACK_TYPE_DWORD}}, {"filename", {PACK_TYPE_FILENAME}},
                {"materialFlags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"sortOrder", {PACK_TYPE_DWORD}},
                {"texCoordCount", {PACK_TYPE_BYTE}}, {"textures", {PACK_TYPE_ARRAY, "ModelTextureData"}},
                {"constants", {PACK_TYPE_ARRAY, "ModelConstantData"}},
                {"matConstLinks", {PACK_TYPE_ARRAY, "ModelMatConstLink"}},
                {"uvTransLinks", {PACK_TYPE_ARRAY, "ModelUVTransLink"}},
                {"texTransforms", {PACK_TYPE_ARRAY, "ModelMaterialTexTransform"}}}},
            {.kind = OrderWas, .record = "ModelParticleEmitter", .fields = {
                {"acceleration", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 4}},
                {"accelerationDistRange", {PACK_TYPE_FLOAT2}}, {"accelerationDistSpeed", {PACK_TYPE_FLOAT2}},
                {"alignmentType", {PACK_TYPE_BYTE}}, {"alignmentDir", {PACK_TYPE_FLOAT3}},
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"colorBegin", {PACK_TYPE_FLOAT4}},
                {"colorEnd", {PACK_TYPE_FLOAT4}}, {"colorPeriod", {PACK_TYPE_FLOAT}},
                {"colorFalloff", {PACK_TYPE_FLOAT2}}, {"drag", {PACK_TYPE_FLOAT}},
                {"emitterFlags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"offset", {PACK_TYPE_FLOAT}},
                {"opacityCurve", {PACK_TYPE_POINTER, "ModelParticleCurve"}},
                {"opacityCurvePreset", {PACK_TYPE_DWORD}}, {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"flipbook", {PACK_TYPE_POINTER, "ModelParticleFlipbook"}}, {"lifetime", {PACK_TYPE_FLOAT2}},
                {"rotationChange", {PACK_TYPE_FLOAT2}}, {"rotationDrag", {PACK_TYPE_FLOAT}},
                {"rotationInitial", {PACK_TYPE_FLOAT2}}, {"scaleChange", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 2}},
                {"scaleInitial", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 2}},
                {"scaleCurve", {PACK_TYPE_POINTER, "ModelParticleCurve"}}, {"scaleCurvePreset", {PACK_TYPE_DWORD}},
                {"velocity", {PACK_TYPE_FIXED_ARRAY, PackDefFloat2, 4}}, {"velocityDistRange", {PACK_TYPE_FLOAT2}},
                {"velocityDistSpeed", {PACK_TYPE_FLOAT2}}, {"velocityInherit", {PACK_TYPE_FLOAT2}},
                {"spawnGroupSize", {PACK_TYPE_FLOAT2}}, {"spawnPeriod", {PACK_TYPE_FLOAT}},
                {"spawnProbability", {PACK_TYPE_FLOAT}}, {"spawnRadius", {PACK_TYPE_FLOAT2}},
                {"spawnShape", {PACK_TYPE_BYTE | PACK_HINT_HEX}}, {"spawnWindEmit", {PACK_TYPE_FLOAT2}},
                {"spawnWindSpeed", {PACK_TYPE_FLOAT2}}, {"texCoordRect", {PACK_TYPE_FLOAT4}},
                {"windInfluence", {PACK_TYPE_BYTE}}}},
            {Added, "ModelSkeletonData", "boneSymmetries", {PACK_TYPE_ARRAY, "ModelBoneSymmetry"},
                "ExtendedData.Object"},
        }},
        {"ModelFileDataV55", Converter, {
            {Added, "ModelBoneOffsetData", "boneInverseOffset", {PACK_TYPE_FIXED_ARRAY, PackDefFloat4, 3},
                "rotation"},
        }},
        {"ModelFileDataV56", Skip, {
            {Added, "ModelFileData", "modelReference", {PACK_TYPE_FILENAME}, "boneOffsetData"},
        }},
        {"ModelFileDataV57", Skip, {
            {Added, "ModelFileData", "fixedOffsetData", {PACK_TYPE_ARRAY, "ModelFixedOffsetData"}, "boneOffsetData"},
            {.kind = New, .record = "ModelFixedOffsetData", .fields = {
                {"name", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"parentBone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"translation", {PACK_TYPE_FLOAT3}}}},
        }},
        {"ModelFileDataV58", Converter, {
            {Added, "ModelClothData", "lockedNormals", {PACK_TYPE_ARRAY, PackDefDword}, "lockCount"},
            {Added, "ModelClothData", "lockedTanegents", {PACK_TYPE_ARRAY, PackDefDword}, "lockedNormals"},
            {Added, "ModelClothData", "lockedBitangents", {PACK_TYPE_ARRAY, PackDefDword}, "lockedTanegents"},
            {Added, "ModelLightningBolt", "flipbook", {PACK_TYPE_POINTER, "ModelParticleFlipbook"}, "flags"},
            {Added, "ModelLightningBolt", "frequency", {PACK_TYPE_FLOAT}, "fps"},
            {Added, "ModelLightningBolt", "groupMax", {PACK_TYPE_DWORD}, "frequency"},
            {Added, "ModelLightningBolt", "groupMin", {PACK_TYPE_DWORD}, "groupMax"},
            {Added, "ModelLightningBolt", "thicknessRange", {PACK_TYPE_FLOAT2}, "thicknessPreset"},
            {Removed, "ModelLightningBolt", "period", {PACK_TYPE_FLOAT}, "opacityPreset"},
            {Removed, "ModelLightningBolt", "thickness", {PACK_TYPE_FLOAT}, "texSpeed"},
        }},
        {"ModelFileDataV59", Converter, {
            {Added, "ModelLightningBolt", "texRange", {PACK_TYPE_FLOAT2}, "texOffset"},
        }},
        {"ModelFileDataV60", Converter, {
            {Added, "ModelClothData", "groupBindings", {PACK_TYPE_ARRAY, "ModelClothGroupBinding"}, "groups"},
            {.kind = New, .record = "ModelClothGroupBinding", .fields = {
                {"strippedToken", {PACK_TYPE_QWORD}}, {"boneName", {PACK_TYPE_STRING}},
                {"OBBMin", {PACK_TYPE_FLOAT3}}, {"OBBMax", {PACK_TYPE_FLOAT3}}}},
        }},
        {"ModelFileDataV61", Converter, {
            {.kind = New, .record = "ModelEffectWind", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"farDistance", {PACK_TYPE_FLOAT}},
                {"intensity", {PACK_TYPE_FLOAT}}, {"nearDistance", {PACK_TYPE_FLOAT}}}},
            {Added, "ModelFileData", "windData", {PACK_TYPE_POINTER, "ModelWindData"}, "clothData"},
            {Added, "ModelObstacleData", "affinity", {PACK_TYPE_DWORD | PACK_HINT_HEX}, First},
            {Added, "ModelParticleEmitter", "affinity", {PACK_TYPE_DWORD | PACK_HINT_HEX}, "accelerationDistSpeed"},
            {.kind = New, .record = "ModelWindData", .fields = {
                {"effectWind", {PACK_TYPE_ARRAY, "ModelEffectWind"}}}},
        }},
        {"ModelFileDataV62", Converter, {
            {.kind = Dropped, .record = "ModelBoneConstraint", .fields = {
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"flags", {PACK_TYPE_WORD | PACK_HINT_HEX}},
                {"twistOffset", {PACK_TYPE_FLOAT}}, {"animBlend", {PACK_TYPE_FLOAT}}, {"drag", {PACK_TYPE_FLOAT}},
                {"ellipseRatio", {PACK_TYPE_FLOAT}}, {"gravity", {PACK_TYPE_FLOAT}},
                {"collisionRadius", {PACK_TYPE_FLOAT}}, {"wind", {PACK_TYPE_FLOAT}}, {"angle", {PACK_TYPE_FLOAT2}},
                {"angleStrength", {PACK_TYPE_FLOAT}}, {"angleType", {PACK_TYPE_BYTE}},
                {"distanceInner", {PACK_TYPE_FLOAT2}}, {"distanceInnerStrength", {PACK_TYPE_FLOAT}},
                {"distanceInnerType", {PACK_TYPE_BYTE}}, {"links", {PACK_TYPE_ARRAY, "ModelBoneConstraintLink"}},
                {"distanceOuter", {PACK_TYPE_FLOAT2}}, {"distanceOuterStrength", {PACK_TYPE_FLOAT}},
                {"distanceOuterType", {PACK_TYPE_BYTE}}, {"twist", {PACK_TYPE_FLOAT2}},
                {"twistStrength", {PACK_TYPE_FLOAT}}, {"twistType", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelBoneConstraintLink", .fields = {
                {"angle", {PACK_TYPE_FLOAT}}, {"azimuth", {PACK_TYPE_FLOAT}}, {"distance", {PACK_TYPE_FLOAT2}},
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = Dropped, .record = "ModelBoneData", .fields = {
                {"Name", {PACK_TYPE_STRING}}, {"ParentIndex", {PACK_TYPE_DWORD}},
                {"LocalTransform", {PACK_TYPE_STRUCT, "ModelTransformData"}},
                {"InverseWorld4x4", {PACK_TYPE_FIXED_ARRAY, PackDefFloat4, 4}}, {"LODError", {PACK_TYPE_FLOAT}},
                {"ExtendedData.Type", {PACK_TYPE_POINTER, PackDefByte}},
                {"ExtendedData.Object", {PACK_TYPE_POINTER, PackDefByte}}}},
            {.kind = Dropped, .record = "ModelBoneSymmetry", .fields = {
                {"boneLeft", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"boneRight", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = New, .record = "ModelBoundingSphere", .fields = {
                {"center", {PACK_TYPE_FLOAT3}}, {"radius", {PACK_TYPE_FLOAT}}}},
            {Added, "ModelClothData", "translateWeight", {PACK_TYPE_FLOAT}, "rigidness"},
            {Added, "ModelFileData", "boundingSphere", {PACK_TYPE_POINTER, "ModelBoundingSphere"}, "boneOffsetData"},
            {Removed, "ModelFileData", "model", {PACK_TYPE_POINTER, "ModelModelData"}, "meshes"},
            {Removed, "ModelFileData", "properties", {PACK_TYPE_ARRAY, "ModelPropertyData"}, "model"},
            {Removed, "ModelFileData", "boneConstraints", {PACK_TYPE_ARRAY, "ModelBoneConstraint"}, "lightningData"},
            {Removed, "ModelFileData", "fixedOffsetData", {PACK_TYPE_ARRAY, "ModelFixedOffsetData"},
                "boneOffsetData"},
            {Removed, "ModelFileData", "modelReference", {PACK_TYPE_FILENAME}, "fixedOffsetData"},
            {.kind = Dropped, .record = "ModelFixedOffsetData", .fields = {
                {"name", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"parentBone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"translation", {PACK_TYPE_FLOAT3}}}},
            {.kind = Dropped, .record = "ModelMeshBindingData", .fields = {
                {"Mesh", {PACK_TYPE_POINTER, PackDefByte}}}},
            {.kind = Dropped, .record = "ModelModelData", .fields = {
                {"Name", {PACK_TYPE_STRING}}, {"Skeleton", {PACK_TYPE_POINTER, "ModelSkeletonData"}},
                {"InitialPlacement", {PACK_TYPE_STRUCT, "ModelTransformData"}},
                {"MeshBindings", {PACK_TYPE_ARRAY, "ModelMeshBindingData"}},
                {"ExtendedData.Type", {PACK_TYPE_POINTER, PackDefByte}},
                {"ExtendedData.Object", {PACK_TYPE_POINTER, PackDefByte}},
                {"boneFlags", {PACK_TYPE_ARRAY, PackDefDword}}, {"emitterBones", {PACK_TYPE_ARRAY, PackDefDword}},
                {"trackMasks", {PACK_TYPE_ARRAY, "ModelTrackMask"}}, {"center", {PACK_TYPE_FLOAT3}},
                {"radius", {PACK_TYPE_FLOAT}}}},
            {.kind = Dropped, .record = "ModelPropertyData", .fields = {
                {"id", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_DWORD}},
                {"mergeIndex", {PACK_TYPE_DWORD}}, {"time", {PACK_TYPE_FLOAT}}, {"val", {PACK_TYPE_QWORD}},
                {"strVal", {PACK_TYPE_FILENAME}}}},
            {.kind = Dropped, .record = "ModelSkeletonData", .fields = {
                {"Name", {PACK_TYPE_STRING}}, {"Bones", {PACK_TYPE_ARRAY, "ModelBoneData"}},
                {"LODType", {PACK_TYPE_DWORD}}, {"ExtendedData.Type", {PACK_TYPE_POINTER, PackDefByte}},
                {"ExtendedData.Object", {PACK_TYPE_POINTER, PackDefByte}},
                {"boneSymmetries", {PACK_TYPE_ARRAY, "ModelBoneSymmetry"}}}},
            {.kind = Dropped, .record = "ModelTrackMask", .fields = {
                {"trackMask", {PACK_TYPE_EXTERNAL, "PackGrannyTrackMaskType"}},
                {"token", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = Dropped, .record = "ModelTransformData", .fields = {
                {"Flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}}, {"Position", {PACK_TYPE_FLOAT3}},
                {"Orientation", {PACK_TYPE_FLOAT4}}, {"ScaleShear", {PACK_TYPE_FIXED_ARRAY, PackDefFloat3, 3}}}},
            {.kind = Dropped, .record = "PackGrannyTrackMaskType", .fields = {
                {"trackMask", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileDataV63", Converter, {
            {Added, "ModelMaterialTexTransform", "flags", {PACK_TYPE_DWORD}, First},
            {Removed, "ModelMaterialTexTransform", "random", {PACK_TYPE_BYTE}, First},
        }},
        {"ModelFileDataV64", Skip, {
            {Added, "ModelClothData", "visBone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, "translateWeight"},
            {.kind = OrderWas, .record = "ModelMaterialTexTransform", .fields = {
                {"flags", {PACK_TYPE_DWORD}}, {"uvIndex", {PACK_TYPE_BYTE}}, {"columns", {PACK_TYPE_BYTE}},
                {"rows", {PACK_TYPE_BYTE}}, {"count", {PACK_TYPE_WORD}}, {"fps", {PACK_TYPE_FLOAT}},
                {"scroll", {PACK_TYPE_FLOAT2}}}},
        }},
        {"ModelFileDataV65", Converter, {
            {.kind = Dropped, .record = "GrBoundData", .fields = {
                {"center", {PACK_TYPE_FLOAT3}}, {"boxExtent", {PACK_TYPE_FLOAT3}},
                {"sphereRadius", {PACK_TYPE_FLOAT}}}},
            {Removed, "ModelFileData", "meshes", {PACK_TYPE_POINTER_ARRAY, "ModelMeshData"}, "permutations"},
            {.kind = Dropped, .record = "ModelMeshData", .fields = {
                {"visBone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"lods", {PACK_TYPE_ARRAY, "ModelMeshLodData"}},
                {"morphTargets", {PACK_TYPE_ARRAY, "ModelMeshMorphTarget"}},
                {"mesh", {PACK_TYPE_EXTERNAL, "PackGrannyMeshType"}}, {"flags", {PACK_TYPE_DWORD | PACK_HINT_HEX}},
                {"seamVertIndices", {PACK_TYPE_ARRAY, PackDefDword}},
                {"meshName", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"minBound", {PACK_TYPE_FLOAT3}},
                {"maxBound", {PACK_TYPE_FLOAT3}}, {"bounds", {PACK_TYPE_ARRAY, "GrBoundData"}},
                {"materialIndex", {PACK_TYPE_DWORD}}, {"materialName", {PACK_TYPE_STRING}}}},
            {.kind = Dropped, .record = "ModelMeshLodData", .fields = {
                {"indices", {PACK_TYPE_ARRAY, PackDefWord}}}},
            {.kind = Dropped, .record = "ModelMeshMorphTarget", .fields = {
                {"positions", {PACK_TYPE_ARRAY, "ModelMeshMorphVert"}},
                {"normals", {PACK_TYPE_ARRAY, "ModelMeshMorphVert"}}, {"mesh", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {.kind = Dropped, .record = "ModelMeshMorphVert", .fields = {
                {"index", {PACK_TYPE_WORD}}, {"vector", {PACK_TYPE_FLOAT3}}}},
            {.kind = Dropped, .record = "PackGrannyMeshType", .fields = {
                {"mesh", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
    }},
    {MODEL_FILE_CHUNK_ANIM, ModelFileAnimationDef, {
        {"ModelFileAnimationV0", NoMarks, {}},
        {"ModelFileAnimationV1", NoMarks, {
            {Added, "ModelAnimationData", "triggerTimes", {PACK_TYPE_ARRAY, PackDefFloat}, "uvAnimData"},
            {Added, "ModelAnimationData", "triggerTokens", {PACK_TYPE_ARRAY, PackDefQword}, "triggerTimes"},
        }},
        {"ModelFileAnimationBankV2", NoMarks, {
            {Added, "ModelAnimationData", "morphTrackGroups", {PACK_TYPE_ARRAY, PackDefWord}, "uvAnimData"},
            {.kind = Dropped, .record = "ModelFileAnimation", .fields = {
                {"animations", {PACK_TYPE_POINTER_ARRAY, "ModelAnimationData"}},
                {"compoundAnimations", {PACK_TYPE_ARRAY, "ModelCompoundAnimationData"}},
                {"fallbacks", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}},
                {"imports", {PACK_TYPE_ARRAY, "ModelAnimationImportData"}}}},
            {.kind = New, .record = "ModelFileAnimationBank", .fields = {
                {"animations", {PACK_TYPE_POINTER_ARRAY, "ModelAnimationData"}},
                {"compoundAnimations", {PACK_TYPE_ARRAY, "ModelCompoundAnimationData"}},
                {"fallbacks", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword}},
                {"imports", {PACK_TYPE_ARRAY, "ModelAnimationImportData"}}}},
        }},
        {"ModelFileAnimationBankV3", NoMarks, {
            {Added, "ModelAnimationData", "lightAnimData", {PACK_TYPE_ARRAY, "ModelLightAnimation"}, "triggerTokens"},
            {.kind = New, .record = "ModelLightAnimation", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"lightTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
            {.kind = New, .record = "ModelTrackTypeData", .fields = {
                {"type", {PACK_TYPE_BYTE}}, {"vectorTrackIndex", {PACK_TYPE_DWORD}}}},
            {Retyped, "ModelUVAnimation", "uvTransformData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"},
                Was, {PACK_TYPE_ARRAY, "ModelUVTransform"}},
            {.kind = Dropped, .record = "ModelUVTransform", .fields = {
                {"type", {PACK_TYPE_BYTE}}, {"vectorTrackIndex", {PACK_TYPE_DWORD}}}},
        }},
        {"ModelFileAnimationBankV4", NoMarks, {
            {Added, "ModelAnimationData", "isAdditive", {PACK_TYPE_DWORD | PACK_HINT_TOKEN}, "lightAnimData"},
        }},
        {"ModelFileAnimationBankV5", NoMarks, {}},  // no change of layout
        {"ModelFileAnimationBankV6", NoMarks, {
            {Added, "ModelAnimationData", "cloudAnim", {PACK_TYPE_ARRAY, "ModelCloudAnim"}, "uvAnimData"},
            {Added, "ModelAnimationData", "matConstAnim", {PACK_TYPE_ARRAY, "ModelMatConstAnim"}, "cloudAnim"},
            {.kind = New, .record = "ModelCloudAnim", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"cloudTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
            {.kind = New, .record = "ModelMatConstAnim", .fields = {
                {"matIndex", {PACK_TYPE_DWORD}}, {"constToken", {PACK_TYPE_DWORD | PACK_HINT_TOKEN}},
                {"vectorTrackIndex", {PACK_TYPE_DWORD}}}},
        }},
        {"ModelFileAnimationBankV7", NoMarks, {
            {Added, "ModelMatConstAnim", "trackGroupIndex", {PACK_TYPE_DWORD}, "constToken"},
            {Added, "ModelTrackTypeData", "trackGroupIndex", {PACK_TYPE_DWORD}, "type"},
        }},
        {"ModelFileAnimationBankV8", NoMarks, {
            {Added, "ModelAnimationData", "variantCount", {PACK_TYPE_DWORD}, "isAdditive"},
            {Added, "ModelAnimationData", "variantIndices", {PACK_TYPE_FIXED_ARRAY, PackDefDword, 3}, "variantCount"},
        }},
        {"ModelFileAnimationBankV9", NoMarks, {
            {Added, "ModelMatConstAnim", "initialValue", {PACK_TYPE_FLOAT4}, "vectorTrackIndex"},
            {Added, "ModelTrackTypeData", "initialValue", {PACK_TYPE_FLOAT4}, "vectorTrackIndex"},
        }},
        {"ModelFileAnimationBankV10", NoMarks, {
            {.kind = New, .record = "ModelAnimPropertyData", .fields = {
                {"id", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_DWORD}}, {"val", {PACK_TYPE_QWORD}},
                {"strVal", {PACK_TYPE_FILENAME}}}},
            {Added, "ModelAnimationData", "properties", {PACK_TYPE_ARRAY, "ModelAnimPropertyData"}, "variantIndices"},
        }},
        {"ModelFileAnimationBankV11", NoMarks, {
            {Added, "ModelAnimationData", "center", {PACK_TYPE_FLOAT3}, "properties"},
            {Added, "ModelAnimationData", "radius", {PACK_TYPE_FLOAT}, "center"},
        }},
        {"ModelFileAnimationBankV12", Converter, {
            {Added, "ModelAnimationData", "tokenMapAnims", {PACK_TYPE_ARRAY, "ModelTokenMapAnim"}, "radius"},
            {.kind = New, .record = "ModelTokenMapAnim", .fields = {
                {"linkToken", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"trackGroupIndex", {PACK_TYPE_DWORD}},
                {"vectorTrackIndex", {PACK_TYPE_DWORD}}, {"initialValue", {PACK_TYPE_FLOAT4}}}},
            {Retyped, "ModelUVAnimation", "uvAnimId", {PACK_TYPE_DWORD}, Was, {PACK_TYPE_BYTE}},
        }},
        {"ModelFileAnimationBankV13", Skip, {
            {Added, "ModelAnimPropertyData", "time", {PACK_TYPE_FLOAT}, "type"},
        }},
        {"ModelFileAnimationBankV14", Converter, {
            {Added, "ModelVisTrackData", "boneToken", {PACK_TYPE_QWORD}, First},
            {Removed, "ModelVisTrackData", "boneIndex", {PACK_TYPE_DWORD}, First},
        }},
        {"ModelFileAnimationBankV15", Skip, {
            {Added, "ModelAnimationData", "bcAnim", {PACK_TYPE_ARRAY, "ModelBoneConstraintAnim"}, "tokenMapAnims"},
            {.kind = New, .record = "ModelBoneConstraintAnim", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"bcTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
        }},
        {"ModelFileAnimationBankV16", Skip, {
            {.kind = New, .record = "ModelAnchorAnim", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"anchorTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
            {Added, "ModelAnimationData", "streakAnim", {PACK_TYPE_ARRAY, "ModelStreakAnim"}, "bcAnim"},
            {Retyped, "ModelAnimationData", "data", {PACK_TYPE_EXTERNAL, "PackGrannyAnimationType"},
                Was, {PACK_TYPE_ARRAY, PackDefByte}},
            {.kind = New, .record = "ModelStreakAnim", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"anchorAnim", {PACK_TYPE_ARRAY, "ModelAnchorAnim"}}}},
            {.kind = New, .record = "PackGrannyAnimationType", .fields = {
                {"animation", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileAnimationBankV17", Converter, {
            {Added, "ModelAnimationImportData", "sequences", {PACK_TYPE_ARRAY, "ModelAnimationImportSequence"},
                "filename"},
            {Removed, "ModelAnimationImportData", "sequenceTokens", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                "filename"},
            {.kind = New, .record = "ModelAnimationImportSequence", .fields = {
                {"name", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"duration", {PACK_TYPE_FLOAT}}}},
        }},
        {"ModelFileAnimationBankV18", Converter, {
            {Added, "ModelMatConstAnim", "materialId", {PACK_TYPE_DWORD}, First},
            {Removed, "ModelMatConstAnim", "matIndex", {PACK_TYPE_DWORD}, First},
            {Retyped, "ModelVisTrackData", "boneToken", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, Was, {PACK_TYPE_QWORD}},
        }},
        {"ModelFileAnimationBankV19", Skip, {
            {Added, "ModelFileAnimationBank", "modelReference", {PACK_TYPE_FILENAME}, "imports"},
        }},
        {"ModelFileAnimationBankV20", Skip, {
            {Added, "ModelAnimationData", "lightningAnim", {PACK_TYPE_ARRAY, "ModelLightningAnim"}, "streakAnim"},
            {.kind = New, .record = "ModelLightningAnim", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"lightningTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
        }},
        {"ModelFileAnimationBankV21", Skip, {
            {Added, "ModelAnimationData", "windAnimData", {PACK_TYPE_ARRAY, "ModelWindAnimation"}, "lightningAnim"},
            {.kind = New, .record = "ModelWindAnimation", .fields = {
                {"bone", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"windTrackData", {PACK_TYPE_ARRAY, "ModelTrackTypeData"}}}},
        }},
        {"ModelFileAnimationBankV22", Skip, {
            {Removed, "ModelFileAnimationBank", "modelReference", {PACK_TYPE_FILENAME}, "imports"},
        }},
        {"ModelFileAnimationBankV23", Converter, {}},  // no change of layout
        {"ModelFileAnimationV24", Converter | Skip, {
            {Added, "ModelAnimationData", "animLod", {PACK_TYPE_POINTER, "ModelAnimationLod"}, "data"},
            {.kind = New, .record = "ModelAnimationLod", .fields = {
                {"data", {PACK_TYPE_EXTERNAL, "PackGrannyAnimationType"}}, {"fileFull", {PACK_TYPE_FILENAME}}}},
            {.kind = New, .record = "ModelFileAnimation", .fields = {
                {"bank", {PACK_TYPE_POINTER, "ModelFileAnimationBank"}},
                {"anim", {PACK_TYPE_EXTERNAL, "PackGrannyAnimationType"}}}},
        }},
    }},
    {MODEL_FILE_CHUNK_COLL, ModelFileCollisionV10Def, {
        {"ModelFileCollisionV0", NoMarks, {}},
        {"ModelFileCollisionV1", NoMarks, {
            {Added, "ModelCollisionMesh", "animationSequences", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                First},
            {Removed, "ModelCollisionMesh", "animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
        }},
        {"ModelFileCollisionV8", NoMarks, {
            {.kind = New, .record = "ModelCollisionCapsule", .fields = {
                {"p0", {PACK_TYPE_FLOAT3}}, {"p1", {PACK_TYPE_FLOAT3}}, {"radius", {PACK_TYPE_FLOAT}},
                {"surface", {PACK_TYPE_BYTE}}}},
            {Added, "ModelFileCollision", "capsules", {PACK_TYPE_ARRAY, "ModelCollisionCapsule"}, "spheres"},
        }},
        {"ModelFileCollisionV9", Converter, {
            {.kind = New, .record = "ModelCollisionAnimatedObject", .fields = {
                {"shapeIndices", {PACK_TYPE_ARRAY, PackDefDword}},
                {"keyFrames", {PACK_TYPE_ARRAY, "ModelCollisionKeyFrame"}}}},
            {.kind = New, .record = "ModelCollisionAnimation", .fields = {
                {"animation", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"objects", {PACK_TYPE_ARRAY, "ModelCollisionAnimatedObject"}}}},
            {.kind = New, .record = "ModelCollisionBox", .fields = {
                {"dimensions", {PACK_TYPE_FLOAT3}}, {"position", {PACK_TYPE_FLOAT3}},
                {"rotation", {PACK_TYPE_FLOAT4}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelCollisionCloud", .fields = {
                {"animationSequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"points", {PACK_TYPE_ARRAY, PackDefFloat3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = Dropped, .record = "ModelCollisionCube", .fields = {
                {"transform", {PACK_TYPE_FIXED_ARRAY, PackDefFloat4, 3}}, {"surface", {PACK_TYPE_BYTE}}}},
            {.kind = New, .record = "ModelCollisionKeyFrame", .fields = {
                {"time", {PACK_TYPE_FLOAT}}, {"position", {PACK_TYPE_FLOAT3}}, {"orientation", {PACK_TYPE_FLOAT4}}}},
            {Removed, "ModelCollisionMesh", "animationSequences", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                First},
            {Added, "ModelFileCollision", "animations", {PACK_TYPE_ARRAY, "ModelCollisionAnimation"}, First},
            {Added, "ModelFileCollision", "boxes", {PACK_TYPE_ARRAY, "ModelCollisionBox"}, "meshes"},
            {Removed, "ModelFileCollision", "clouds", {PACK_TYPE_ARRAY, "ModelCollisionCloud"}, "meshes"},
            {Removed, "ModelFileCollision", "cubes", {PACK_TYPE_ARRAY, "ModelCollisionCube"}, "clouds"},
        }},
        {"ModelFileCollisionV10", NoMarks, {
            {Added, "ModelCollisionAnimation", "targetPoints", {PACK_TYPE_ARRAY, PackDefFloat3}, "objects"},
            {Added, "ModelCollisionMesh", "navSeedPoints", {PACK_TYPE_ARRAY, PackDefFloat3}, "surfaces"},
        }},
    }},
    {MODEL_FILE_CHUNK_TOOL, ModelFileToolDef, {
        {"ModelFileToolV0", NoMarks, {}},
        {"ModelFileToolV1", NoMarks, {
            {Added, "ModelFileTool", "motions", {PACK_TYPE_ARRAY, "ModelToolMotion"}, "cloudData"},
            {.kind = New, .record = "ModelToolMotion", .fields = {
                {"sequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"keys", {PACK_TYPE_ARRAY, PackDefFloat}},
                {"values", {PACK_TYPE_ARRAY, PackDefFloat3}}}},
        }},
        {"ModelFileToolV2", NoMarks, {
            {Added, "ModelFileTool", "blitTextures", {PACK_TYPE_ARRAY, "ModelToolBlitTexture"}, "motions"},
            {.kind = New, .record = "ModelToolBlitTexture", .fields = {
                {"blitId", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"filename", {PACK_TYPE_FILENAME}}}},
        }},
        {"ModelFileToolV3", NoMarks, {
            {Added, "ModelFileTool", "modelType", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}, First},
        }},
        {"ModelFileToolV4", NoMarks, {
            {Added, "ModelFileTool", "streakData", {PACK_TYPE_POINTER, "ModelToolStreak"}, "blitTextures"},
            {.kind = New, .record = "ModelToolStreak", .fields = {
                {"streakNames", {PACK_TYPE_ARRAY, PackDefString}},
                {"anchorNames", {PACK_TYPE_ARRAY, PackDefString}}}},
        }},
        {"ModelFileToolV5", Converter, {
            {Added, "ModelFileTool", "obstacleNames", {PACK_TYPE_ARRAY, PackDefString}, "materialNames"},
            {Removed, "ModelToolCloud", "obstacleNames", {PACK_TYPE_ARRAY, PackDefString}, "emitterNames"},
        }},
        {"ModelFileToolV6", Converter, {
            {Removed, "ModelFileTool", "motions", {PACK_TYPE_ARRAY, "ModelToolMotion"}, "cloudData"},
            {.kind = Dropped, .record = "ModelToolMotion", .fields = {
                {"sequence", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"keys", {PACK_TYPE_ARRAY, PackDefFloat}},
                {"values", {PACK_TYPE_ARRAY, PackDefFloat3}}}},
        }},
        {"ModelFileToolV7", Skip, {
            {Added, "ModelFileTool", "lightningData", {PACK_TYPE_POINTER, "ModelToolLightning"}, "streakData"},
            {.kind = New, .record = "ModelToolLightning", .fields = {
                {"systemNames", {PACK_TYPE_ARRAY, PackDefString}}, {"boltNames", {PACK_TYPE_ARRAY, PackDefString}},
                {"nodeNames", {PACK_TYPE_ARRAY, PackDefString}}}},
        }},
        {"ModelFileToolV8", Skip, {
            {Added, "ModelFileTool", "permutationTokens", {PACK_TYPE_ARRAY, PackDefQword}, "lightningData"},
        }},
        {"ModelFileToolV9", NoMarks, {
            {Added, "ModelFileTool", "properties", {PACK_TYPE_ARRAY, "ModelToolPropertyData"}, "permutationTokens"},
            {.kind = New, .record = "ModelToolPropertyData", .fields = {
                {"id", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_DWORD}},
                {"mergeIndex", {PACK_TYPE_DWORD}}, {"time", {PACK_TYPE_FLOAT}}, {"val", {PACK_TYPE_QWORD}},
                {"strVal", {PACK_TYPE_FILENAME}}}},
        }},
        {"ModelFileToolV10", Converter, {
            {Removed, "ModelFileTool", "properties", {PACK_TYPE_ARRAY, "ModelToolPropertyData"}, "permutationTokens"},
            {.kind = Dropped, .record = "ModelToolPropertyData", .fields = {
                {"id", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"type", {PACK_TYPE_DWORD}},
                {"mergeIndex", {PACK_TYPE_DWORD}}, {"time", {PACK_TYPE_FLOAT}}, {"val", {PACK_TYPE_QWORD}},
                {"strVal", {PACK_TYPE_FILENAME}}}},
        }},
        {"ModelFileToolV11", Converter, {
            {Retyped, "ModelToolBlitTexture", "filename", {PACK_TYPE_FILEREF}, Was, {PACK_TYPE_FILENAME}},
        }},
        {"ModelFileToolV12", Skip, {
            {Added, "ModelFileTool", "highLodAnimations", {PACK_TYPE_ARRAY, "ModelToolAnimation"},
                "permutationTokens"},
            {.kind = New, .record = "ModelToolAnimation", .fields = {
                {"name", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"filename", {PACK_TYPE_WSTRING}},
                {"data", {PACK_TYPE_EXTERNAL, "PackGrannyAnimationType"}}}},
            {.kind = New, .record = "PackGrannyAnimationType", .fields = {
                {"animation", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
        {"ModelFileToolV13", Skip, {}},  // no change of layout
        {"ModelFileToolV14", Skip, {
            {Added, "ModelFileTool", "compressionInfos", {PACK_TYPE_ARRAY, "ModelSequenceCompressionInfo"},
                "highLodAnimations"},
            {.kind = New, .record = "ModelSequenceCompressionInfo", .fields = {
                {"animToken", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}, {"cmpGroup", {PACK_TYPE_WSTRING}},
                {"cmpType", {PACK_TYPE_WSTRING}}}},
        }},
    }},
    {MODEL_FILE_CHUNK_ROOT, ModelFileRootMotionDef, {
        {"ModelFileRootMotionV0", NoMarks, {}},
        {"ModelFileRootMotionV1", Converter, {
            {Added, "ModelRootMotion", "posValues", {PACK_TYPE_ARRAY, PackDefFloat3}, "keys"},
            {Added, "ModelRootMotion", "quatValues", {PACK_TYPE_ARRAY, PackDefFloat4}, "posValues"},
            {Removed, "ModelRootMotion", "values", {PACK_TYPE_ARRAY, PackDefFloat3}, "keys"},
        }},
    }},
    {MODEL_FILE_CHUNK_GAME, ModelFileGameDef, {{"ModelFileGame", NoMarks, {}}}},
    {MODEL_FILE_CHUNK_SKEL, ModelFileSkeletonDef, {
        {"ModelFileSkeletonV0", NoMarks, {}},
        {"ModelFileSkeletonV1", Converter | Skip, {
            {.kind = Dropped, .record = "ModelBoneSymmetry", .fields = {
                {"boneLeft", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}},
                {"boneRight", {PACK_TYPE_QWORD | PACK_HINT_TOKEN}}}},
            {Added, "ModelFileSkeleton", "overrides", {PACK_TYPE_POINTER, "ModelSkeletonOverrides"}, "fileReference"},
            {Added, "ModelSkeletonData", "mirrorSpec", {PACK_TYPE_EXTERNAL, "PackGrannyMirrorSpecType"}, "boneFlags"},
            {Removed, "ModelSkeletonData", "boneSymmetries", {PACK_TYPE_ARRAY, "ModelBoneSymmetry"}, "boneFlags"},
            {.kind = New, .record = "ModelSkeletonOverrides", .fields = {
                {"boneConstraints", {PACK_TYPE_ARRAY, "ModelBoneConstraint"}}}},
            {.kind = New, .record = "PackGrannyMirrorSpecType", .fields = {
                {"mirrorSpec", {PACK_TYPE_ARRAY, PackDefByte}}}},
        }},
    }},
    {MODEL_FILE_CHUNK_PRPS, ModelFilePropertiesDef, {{"ModelFileProperties", NoMarks, {}}}},
    {MODEL_FILE_CHUNK_GEOM, ModelFileGeometryDef, {
        {"ModelFileGeometryV0", Skip, {}},
        {"ModelFileGeometryV1", Converter, {
            {Added, "ModelMeshData", "boneBindings", {PACK_TYPE_ARRAY | PACK_HINT_TOKEN, PackDefQword},
                "materialName"},
            {Removed, "ModelMeshData", "boneNames", {PACK_TYPE_ARRAY, PackDefString}, "materialName"},
            {Added, "ModelMeshGeometry", "transforms", {PACK_TYPE_ARRAY, PackDefDword}, "lods"},
        }},
    }},
};

}  // namespace NModelFileHistoryLog

namespace {

// Ties the history's length to the constant that sizes the filter table's arrays and bounds its
// loop. With nine chunks listed above, the constant has to be nine. With fewer chunks the loop
// would index past the end of the span; with more, the last ones would get no filter. A new chunk
// thus needs both an entry here and a higher count. Only the number is checked at compile time:
// two chunks swapped by mistake would still build, though their order matters to the converters.
static_assert(std::size(NModelFileHistoryLog::s_chunks) == MODEL_FILE_FILTER_COUNT);

// Gives access to the one history object, which turns the change lists above into rows of root
// definitions. The public lookups by fourcc go through it, as does the filter table, so they all
// hand out the same definitions, and a definition's pointer can be compared between them.
const CModelFileHistory& ModelFileHistory() {
    // Built by the first caller, not at program start, so code that runs during another file's
    // static initialization can already ask for a version. The language makes concurrent first
    // callers wait until one of them has finished the construction. The constructor must not come
    // back here, for example through ModelFileVersionRows or ModelFileVersionRoot, because
    // entering the initialization of a local static again from within itself is undefined
    // behaviour. It gets the raw chunk list as an argument and so has no need to.
    static const CModelFileHistory s_history(ModelFileHistoryChunks());
    // The object lives until static destruction at program exit, so the reference can be kept
    // during normal running. It is const, and callers neither free it nor change it.
    return s_history;
}

// The filter table in the history's order: converters of earlier entries
// write chunks of later ones.
class CModelFileFilterTable {
public:
    // Joins two sources for each chunk: the rows of the history, which give the root definition
    // and the marks, and the converter functions, which are found by fourcc and version.
    // Everything is copied into arrays held by this object, after which Entries only hands out a
    // pointer. ModelFileFindConverter is called from here while the static table in
    // ModelFileGetFilters is still under construction, so it must not ask for the filters itself.
    CModelFileFilterTable() {
        // One index serves the history's chunk, its version list and its filter entry, which is
        // what carries the history's order over into the table. Each slot of both member arrays is
        // filled exactly once, so no entry is left unset when the constructor ends. The bound is
        // the constant and not the span's size; the static_assert above makes the two equal.
        for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
            // Only the chunk's code is taken from the raw list. Marks and definitions come from
            // the built rows instead, since the raw list knows a version's root by name alone,
            // while the filter needs a pointer to the laid-out definition. The span's index
            // operator does no range check of its own.
            const uint32_t fourcc = ModelFileHistoryChunks()[i].fourcc;
            // Receives the number of rows from the call below. It starts at zero so that it has a
            // defined value in any case: if it were left unset by the call, the version loop would
            // not run and the entry would get a count of zero, instead of reading rows by a random
            // number.
            unsigned count = 0;
            // The first pass through the loop is also what builds the history, if nothing has
            // asked for it before; the later passes find it ready. The rows stay the history's
            // property and are only read here. What the table needs from them is copied, but the
            // root definitions are copied as pointers, so the table depends on the history
            // outliving it.
            const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
            // A reference, so that the pushes below fill the member itself. With a copy, the rows
            // would be gone at the end of this pass and the entry would point to freed memory.
            std::vector<PackFilterVersion>& versions = m_versions[i];
            // The loop's index is the version number. Nothing reads a number out of a definition's
            // name, so a name is a label and the row's position decides. This is why new versions
            // have to be appended at the end of a chunk's list: one inserted in the middle would
            // move every later version up by one, and both the converter lookup and the stored
            // version numbers would then meet the wrong rows.
            for (unsigned v = 0; v < count; ++v) {
                // The three values are the root definition, the converter or null, and the skip
                // flag as 0 or 1. The converter is looked up only for a marked row, so a null here
                // can mean that the version was never marked. In the TOOL chunk, for instance, V4
                // has no marks and gets null and 0, V5 has the converter mark and gets the
                // function found for version 5 and 0, and V7 is marked Skip alone and gets null
                // and 1.
                versions.push_back({rows[v].rootType, rows[v].converter ? ModelFileFindConverter(fourcc, v) : nullptr,
                                    rows[v].skip ? 1u : 0u});
            }
            // Must come after the version loop. push_back can move a vector's elements to a larger
            // block, and a pointer taken before the last push could be left pointing to the old
            // one. From here on the vector isn't touched again, so the pointer holds for as long
            // as the table does. The count equals the vector's size, because the loop pushes once
            // per row; with no rows it is zero and the pointer must not be read.
            m_entries[i] = {fourcc, count, versions.data()};
        }
    }
    // The pointer carries no length: the array has MODEL_FILE_FILTER_COUNT entries and no closing
    // entry that a reader could stop at, so callers have to bound their loops by that constant. It
    // points into this object, and through it into the version lists, so it is good only while the
    // table exists.
    const PackFilter* Entries() const { return m_entries; }

private:
    // Owns the version lists that the filter entries point into, one per chunk and in the same
    // order. A list must not grow or be replaced after the constructor, or its entry's pointer
    // would go stale. For the same reason the table shouldn't be copied: the copy's vectors would
    // get memory of their own, but its entries would still point to the lists of the table it was
    // copied from. The single static instance below avoids this.
    std::vector<PackFilterVersion> m_versions[MODEL_FILE_FILTER_COUNT];
    // What the callers see: per chunk its code, the number of its versions and a pointer to the
    // first of them, which is indexed by version number. The entries own nothing themselves. Being
    // a plain member array, they stay at one address for the table's whole life.
    PackFilter m_entries[MODEL_FILE_FILTER_COUNT];
};

}  // namespace

// Gives the raw change lists, without building anything, so it can be called at any time, even
// while the history is being built. A new record or a dropped one is listed with all its fields,
// and a dropped one with the layout it had last: ModelClothObstacle goes in ModelFileDataV53 with
// bone and type from V29 and the four fields V51 added. OrderWas lists a record's fields in the
// order they had before that version. A renamed record appears as one dropped and one new, as
// ModelFileAnimation and ModelFileAnimationBank do in the bank's V2.
std::span<const ModelFileHistoryChunk> ModelFileHistoryChunks() {
    // The span takes its length from the array's type, so it follows the list without a count to
    // keep up to date. The array is a constexpr object in static storage, which keeps the span
    // valid for the whole run. Each chunk's first version has an empty change list, so the lists
    // alone don't give a full layout. The one complete definition is the one named beside the
    // fourcc; records that no change mentions, and all of the GAME and PRPS chunks, can be known
    // only from there.
    return NModelFileHistoryLog::s_chunks;
}

// Hands out the filter table for all the registered chunks, building it on the first call. Callers
// share one read-only table and must not free it. The order of its entries is part of what it
// promises, since a converter may write into a chunk whose entry comes later; anyone who walks the
// table to convert a file should go from the first entry to the last.
const PackFilter* ModelFileGetFilters() {
    // The table's constructor asks for the rows and so completes the history before the table
    // itself is complete. Static objects are destroyed in the reverse order of their completion,
    // so at exit the table goes first and the root pointers it copied don't outlive the history.
    // As with the history, concurrent first callers wait for one construction.
    static const CModelFileFilterTable s_table;
    // The same address on every call, so a caller may keep it instead of asking again.
    return s_table.Entries();
}

// Finds a chunk's rows by its code and writes their number to count. A row's position in the
// returned array is its version number. Both the filter table and ModelFileVersionRoot get their
// rows here, so a filter and a direct lookup agree on the definition for any version. The array
// belongs to the history, and the caller must read no further than count.
const ModelFileVersionRow* ModelFileVersionRows(uint32_t fourcc, unsigned* count) {
    // Passes both arguments on unchanged and adds no check, so the answer for a fourcc that isn't
    // registered is decided by the history's Rows. The call may be the one that builds the
    // history, which makes the first lookup dearer than the later ones.
    return ModelFileHistory().Rows(fourcc, count);
}

// Finds the root definition for one stored version of a chunk. A null result means that the
// version is past the newest one known for this fourcc, as with a file written by a later program,
// so callers must test the result before they use it. The skip and converter marks aren't looked
// at: a version marked Skip still gives its definition here.
const PackTypeDef* ModelFileVersionRoot(uint32_t fourcc, uint32_t version) {
    // Zero until the lookup sets it, so that an untouched count fails the range test below for
    // every version and leads to null.
    unsigned count = 0;
    // Goes straight to the history's rows and not through the filter table, so asking for a single
    // definition neither builds the table nor looks up converters.
    const ModelFileVersionRow* rows = ModelFileVersionRows(fourcc, &count);
    // The range test comes before the row is read, so with a count of zero the rows pointer isn't
    // touched at all. Versions count from zero, so the last valid one is count - 1: the GAME chunk
    // lists one version, hence version 0 gives its definition and version 1 gives null. The type
    // is unsigned, so a negative number passed by mistake becomes a very large one, -1 for example
    // 4294967295, and fails the same test.
    return version < count ? rows[version].rootType : nullptr;
}
