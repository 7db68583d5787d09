/*
 * Checks the version history of the model file chunks against literal tables of sizes, root names
 * and marks, and then by running old chunks through the filters. A record layout is an array of
 * field definitions closed by a terminator that carries the record's name and size, and a chunk's
 * layout is the graph of such arrays reachable from its root. The helpers walk that graph and find
 * a record by its name without the version suffix, so one name serves for every version. The tests
 * share only constant data, so they can run in any order. The conversion test is the one that
 * builds files, a new one for each chunk and version.
 */
#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileTestUtil.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"
#include "Services/Packfile/PackWriter.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

using NPackFile::PackTypeDef;

namespace {

// The record sizes of each version, as the history states them.
struct HistoryTestSize {
    // Names the chunk kind, and together with the version selects the root from which the record
    // is searched.
    uint32_t fourcc;
    // Counted from 0 separately for each chunk, so the same number means different layouts:
    // ModelAnimationData at version 3 has 16 bytes in the MODL chunk and 68 in the ANIM chunk.
    uint32_t version;
    // Written without a version suffix, because HistoryTestFind compares it with the shortened
    // name. A suffixed name such as "ModelFileDataV8" would match nothing here.
    const char* record;
    // The size as stored in the file. It is not rounded up to an alignment: 17, 213 and 9 all
    // occur, so a value taken from sizeof of an ordinary padded struct could be wrong.
    unsigned bytes;
};

// The size test reads these rows and nothing else, so a new record or version is covered once it
// has a row here. Sizes need not grow with the version: ModelFileData in the MODL chunk goes from
// 128 at version 61 to 100 at 62 and 92 at 65. A record can also be listed again with the same
// size, as ModelMeshData is with 28 at versions 12 and 13. The order of the rows has no effect on
// the result.
const HistoryTestSize s_historySizes[] = {
    {MODEL_FILE_CHUNK_MODL, 0, "ModelFileData", 32},
    {MODEL_FILE_CHUNK_MODL, 1, "ModelChunkCollisionCloud", 17},
    {MODEL_FILE_CHUNK_MODL, 1, "ModelChunkCollisionData", 24},
    {MODEL_FILE_CHUNK_MODL, 1, "ModelChunkCollisionMesh", 32},
    {MODEL_FILE_CHUNK_MODL, 1, "ModelChunkCollisionSurface", 8},
    {MODEL_FILE_CHUNK_MODL, 1, "ModelFileData", 36},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelCloudData", 24},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelCollisionCloud", 17},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelCollisionData", 24},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelCollisionSurface", 8},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelFileData", 40},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelParticleCloud", 70},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelParticleEmitter", 213},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelParticleFlipbook", 9},
    {MODEL_FILE_CHUNK_MODL, 2, "ModelParticleObstacle", 34},
    {MODEL_FILE_CHUNK_MODL, 3, "ModelAnimationData", 16},
    {MODEL_FILE_CHUNK_MODL, 3, "ModelCollisionCube", 49},
    {MODEL_FILE_CHUNK_MODL, 3, "ModelCollisionData", 40},
    {MODEL_FILE_CHUNK_MODL, 3, "ModelCollisionSphere", 17},
    {MODEL_FILE_CHUNK_MODL, 3, "ModelMeshData", 8},
    {MODEL_FILE_CHUNK_MODL, 4, "ModelAnimationData", 28},
    {MODEL_FILE_CHUNK_MODL, 4, "ModelMeshData", 16},
    {MODEL_FILE_CHUNK_MODL, 4, "ModelParticleCloud", 70},
    {MODEL_FILE_CHUNK_MODL, 4, "ModelVisTrackData", 16},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelFileData", 40},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelMeshData", 20},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelParticleCloud", 74},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelParticleEmitter", 213},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelParticleObstacle", 34},
    {MODEL_FILE_CHUNK_MODL, 5, "ModelVisTrackData", 16},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelAnimationImportData", 12},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelFileData", 56},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelMeshData", 20},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelModelData", 84},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelParticleEmitter", 217},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelParticleObstacle", 38},
    {MODEL_FILE_CHUNK_MODL, 6, "ModelVisTrackData", 12},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelAnimationData", 28},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelAnimationImportData", 12},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionCloud", 17},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionCube", 49},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionData", 40},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionSphere", 17},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelCollisionSurface", 8},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelFileData", 56},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelModelData", 92},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelTextureData", 24},
    {MODEL_FILE_CHUNK_MODL, 7, "ModelVisTrackData", 12},
    {MODEL_FILE_CHUNK_MODL, 7, "PackGrannyAnimationType", 8},
    {MODEL_FILE_CHUNK_MODL, 8, "ModelFileData", 28},
    {MODEL_FILE_CHUNK_MODL, 8, "ModelMaterialData", 28},
    {MODEL_FILE_CHUNK_MODL, 8, "ModelTextureData", 26},
    {MODEL_FILE_CHUNK_MODL, 9, "ModelFileData", 28},
    {MODEL_FILE_CHUNK_MODL, 9, "ModelMaterialData", 29},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelFileData", 32},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelParticleCloud", 74},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelParticleEmitter", 217},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelStreak", 40},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelStreakAnchor", 20},
    {MODEL_FILE_CHUNK_MODL, 10, "ModelStreakData", 16},
    {MODEL_FILE_CHUNK_MODL, 11, "ModelMeshData", 20},
    {MODEL_FILE_CHUNK_MODL, 11, "ModelParticleCloud", 48},
    {MODEL_FILE_CHUNK_MODL, 11, "ModelParticleCurve", 9},
    {MODEL_FILE_CHUNK_MODL, 11, "ModelParticleEmitter", 297},
    {MODEL_FILE_CHUNK_MODL, 12, "ModelMeshData", 28},
    {MODEL_FILE_CHUNK_MODL, 13, "ModelMeshData", 28},
    {MODEL_FILE_CHUNK_MODL, 14, "ModelFileData", 32},
    {MODEL_FILE_CHUNK_MODL, 14, "ModelMeshData", 44},
    {MODEL_FILE_CHUNK_MODL, 15, "ModelEffectLight", 20},
    {MODEL_FILE_CHUNK_MODL, 15, "ModelFileData", 52},
    {MODEL_FILE_CHUNK_MODL, 15, "ModelLightData", 8},
    {MODEL_FILE_CHUNK_MODL, 15, "ModelMeshData", 36},
    {MODEL_FILE_CHUNK_MODL, 15, "ModelMeshLodData", 8},
    {MODEL_FILE_CHUNK_MODL, 16, "ModelFileData", 60},
    {MODEL_FILE_CHUNK_MODL, 16, "ModelMeshData", 36},
    {MODEL_FILE_CHUNK_MODL, 17, "ModelEffectLight", 20},
    {MODEL_FILE_CHUNK_MODL, 17, "ModelFileData", 64},
    {MODEL_FILE_CHUNK_MODL, 17, "ModelMeshData", 44},
    {MODEL_FILE_CHUNK_MODL, 17, "ModelMeshMorphTarget", 32},
    {MODEL_FILE_CHUNK_MODL, 17, "ModelModelData", 92},
    {MODEL_FILE_CHUNK_MODL, 18, "ModelEffectLight", 27},
    {MODEL_FILE_CHUNK_MODL, 18, "ModelFileData", 64},
    {MODEL_FILE_CHUNK_MODL, 18, "ModelMeshMorphTarget", 36},
    {MODEL_FILE_CHUNK_MODL, 18, "ModelModelData", 108},
    {MODEL_FILE_CHUNK_MODL, 18, "ModelTrackMask", 16},
    {MODEL_FILE_CHUNK_MODL, 18, "PackGrannyTrackMaskType", 8},
    {MODEL_FILE_CHUNK_MODL, 19, "ModelClothBoneWeight", 3},
    {MODEL_FILE_CHUNK_MODL, 19, "ModelClothConstraint", 8},
    {MODEL_FILE_CHUNK_MODL, 19, "ModelClothData", 98},
    {MODEL_FILE_CHUNK_MODL, 19, "ModelClothMeshGroup", 8},
    {MODEL_FILE_CHUNK_MODL, 19, "ModelFileData", 72},
    {MODEL_FILE_CHUNK_MODL, 19, "PackVertexType", 12},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelClothBoneWeight", 9},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelModelData", 108},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelParticleCloud", 48},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelParticleEmitter", 297},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelParticleFlipbook", 9},
    {MODEL_FILE_CHUNK_MODL, 20, "ModelStreak", 40},
    {MODEL_FILE_CHUNK_MODL, 21, "ModelModelData", 116},
    {MODEL_FILE_CHUNK_MODL, 21, "ModelParticleCloud", 60},
    {MODEL_FILE_CHUNK_MODL, 21, "ModelParticleEmitter", 311},
    {MODEL_FILE_CHUNK_MODL, 21, "ModelParticleFlipbook", 8},
    {MODEL_FILE_CHUNK_MODL, 21, "ModelStreak", 60},
    {MODEL_FILE_CHUNK_MODL, 22, "ModelCloudData", 24},
    {MODEL_FILE_CHUNK_MODL, 22, "ModelFileData", 72},
    {MODEL_FILE_CHUNK_MODL, 22, "ModelParticleObstacle", 38},
    {MODEL_FILE_CHUNK_MODL, 23, "ModelCloudData", 16},
    {MODEL_FILE_CHUNK_MODL, 23, "ModelFileData", 80},
    {MODEL_FILE_CHUNK_MODL, 23, "ModelObstacleData", 38},
    {MODEL_FILE_CHUNK_MODL, 23, "ModelParticleEmitter", 311},
    {MODEL_FILE_CHUNK_MODL, 24, "ModelParticleEmitter", 315},
    {MODEL_FILE_CHUNK_MODL, 24, "ModelParticleFlipbook", 8},
    {MODEL_FILE_CHUNK_MODL, 24, "ModelStreak", 60},
    {MODEL_FILE_CHUNK_MODL, 25, "ModelFileData", 80},
    {MODEL_FILE_CHUNK_MODL, 25, "ModelFloatPropertyData", 12},
    {MODEL_FILE_CHUNK_MODL, 25, "ModelParticleFlipbook", 8},
    {MODEL_FILE_CHUNK_MODL, 25, "ModelPropertyData", 16},
    {MODEL_FILE_CHUNK_MODL, 25, "ModelStreak", 64},
    {MODEL_FILE_CHUNK_MODL, 26, "ModelFileData", 84},
    {MODEL_FILE_CHUNK_MODL, 26, "ModelMeshData", 44},
    {MODEL_FILE_CHUNK_MODL, 26, "ModelPropertyData", 28},
    {MODEL_FILE_CHUNK_MODL, 27, "ModelMeshData", 52},
    {MODEL_FILE_CHUNK_MODL, 27, "ModelModelData", 116},
    {MODEL_FILE_CHUNK_MODL, 28, "ModelClothData", 98},
    {MODEL_FILE_CHUNK_MODL, 28, "ModelMaterialData", 29},
    {MODEL_FILE_CHUNK_MODL, 28, "ModelMeshData", 76},
    {MODEL_FILE_CHUNK_MODL, 28, "ModelModelData", 132},
    {MODEL_FILE_CHUNK_MODL, 28, "ModelTextureData", 26},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelClothData", 106},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelClothObstacle", 9},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelMatConstLink", 12},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelMaterialData", 45},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelPropertyData", 28},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelTextureData", 29},
    {MODEL_FILE_CHUNK_MODL, 29, "ModelUVTransLink", 13},
    {MODEL_FILE_CHUNK_MODL, 30, "ModelPropertyData", 32},
    {MODEL_FILE_CHUNK_MODL, 30, "ModelStreak", 64},
    {MODEL_FILE_CHUNK_MODL, 30, "ModelStreakAnchor", 20},
    {MODEL_FILE_CHUNK_MODL, 31, "ModelFileData", 84},
    {MODEL_FILE_CHUNK_MODL, 31, "ModelStreak", 60},
    {MODEL_FILE_CHUNK_MODL, 31, "ModelStreakAnchor", 28},
    {MODEL_FILE_CHUNK_MODL, 32, "ModelFileData", 88},
    {MODEL_FILE_CHUNK_MODL, 32, "ModelLightningBolt", 89},
    {MODEL_FILE_CHUNK_MODL, 32, "ModelLightningData", 24},
    {MODEL_FILE_CHUNK_MODL, 32, "ModelLightningNode", 33},
    {MODEL_FILE_CHUNK_MODL, 32, "ModelLightningSystem", 16},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelBoneConstraint", 66},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelEffectLight", 27},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelFileData", 96},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelLightningNode", 33},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelMeshData", 76},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelObstacleData", 38},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelParticleEmitter", 315},
    {MODEL_FILE_CHUNK_MODL, 33, "ModelStreak", 60},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelEffectLight", 23},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelLightningBolt", 89},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelLightningNode", 29},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelMeshData", 76},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelObstacleData", 34},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelParticleEmitter", 311},
    {MODEL_FILE_CHUNK_MODL, 34, "ModelStreak", 68},
    {MODEL_FILE_CHUNK_MODL, 35, "ModelBoneConstraint", 66},
    {MODEL_FILE_CHUNK_MODL, 35, "ModelLightningBolt", 114},
    {MODEL_FILE_CHUNK_MODL, 35, "ModelLightningNode", 33},
    {MODEL_FILE_CHUNK_MODL, 36, "ModelBoneConstraint", 98},
    {MODEL_FILE_CHUNK_MODL, 36, "ModelBoneConstraintLink", 24},
    {MODEL_FILE_CHUNK_MODL, 36, "ModelModelData", 132},
    {MODEL_FILE_CHUNK_MODL, 37, "ModelModelData", 124},
    {MODEL_FILE_CHUNK_MODL, 38, "ModelStreakAnchor", 28},
    {MODEL_FILE_CHUNK_MODL, 39, "ModelParticleCloud", 60},
    {MODEL_FILE_CHUNK_MODL, 39, "ModelParticleEmitter", 311},
    {MODEL_FILE_CHUNK_MODL, 39, "ModelStreakAnchor", 32},
    {MODEL_FILE_CHUNK_MODL, 40, "ModelFileData", 96},
    {MODEL_FILE_CHUNK_MODL, 40, "ModelParticleCloud", 64},
    {MODEL_FILE_CHUNK_MODL, 40, "ModelParticleEmitter", 323},
    {MODEL_FILE_CHUNK_MODL, 41, "ModelFileData", 104},
    {MODEL_FILE_CHUNK_MODL, 41, "ModelLightningSystem", 16},
    {MODEL_FILE_CHUNK_MODL, 41, "ModelSoftBodyData", 36},
    {MODEL_FILE_CHUNK_MODL, 42, "ModelLightningSystem", 24},
    {MODEL_FILE_CHUNK_MODL, 42, "ModelModelData", 124},
    {MODEL_FILE_CHUNK_MODL, 42, "ModelSkeletonData", 16},
    {MODEL_FILE_CHUNK_MODL, 43, "ModelModelData", 132},
    {MODEL_FILE_CHUNK_MODL, 43, "ModelSkeletonData", 24},
    {MODEL_FILE_CHUNK_MODL, 44, "ModelMaterialData", 45},
    {MODEL_FILE_CHUNK_MODL, 45, "ModelMaterialData", 53},
    {MODEL_FILE_CHUNK_MODL, 45, "ModelMaterialTexTransform", 18},
    {MODEL_FILE_CHUNK_MODL, 46, "ModelMeshMorphTarget", 36},
    {MODEL_FILE_CHUNK_MODL, 47, "ModelMeshData", 76},
    {MODEL_FILE_CHUNK_MODL, 47, "ModelMeshMorphTarget", 24},
    {MODEL_FILE_CHUNK_MODL, 47, "ModelMeshMorphVert", 14},
    {MODEL_FILE_CHUNK_MODL, 48, "GrBoundData", 28},
    {MODEL_FILE_CHUNK_MODL, 48, "ModelFileData", 104},
    {MODEL_FILE_CHUNK_MODL, 48, "ModelMeshData", 84},
    {MODEL_FILE_CHUNK_MODL, 49, "ModelBoneOffsetData", 20},
    {MODEL_FILE_CHUNK_MODL, 49, "ModelFileData", 112},
    {MODEL_FILE_CHUNK_MODL, 49, "ModelLightningSystem", 24},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelClothObstacle", 9},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelFileData", 112},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelLightningNode", 33},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelLightningSystem", 28},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelMaterialData", 53},
    {MODEL_FILE_CHUNK_MODL, 50, "ModelMeshData", 84},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelClothConstraint", 8},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelClothData", 106},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelClothObstacle", 25},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelFileData", 112},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelLightningNode", 37},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelMaterialData", 57},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelMeshData", 92},
    {MODEL_FILE_CHUNK_MODL, 51, "ModelPermutationData", 16},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelBoneOffsetData", 20},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelClothConstraint", 8},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelClothData", 118},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelClothObstacle", 25},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelClothSoftLock", 3},
    {MODEL_FILE_CHUNK_MODL, 52, "ModelObstacleData", 34},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelBoneOffsetData", 36},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelClothData", 118},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelMaterialData", 57},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelMatrix43", 48},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelObstacleData", 42},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelParticleEmitter", 323},
    {MODEL_FILE_CHUNK_MODL, 53, "ModelSkeletonData", 24},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelBoneOffsetData", 36},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelBoneSymmetry", 16},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelClothData", 122},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelMaterialData", 65},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelParticleEmitter", 327},
    {MODEL_FILE_CHUNK_MODL, 54, "ModelSkeletonData", 32},
    {MODEL_FILE_CHUNK_MODL, 55, "ModelBoneOffsetData", 84},
    {MODEL_FILE_CHUNK_MODL, 55, "ModelFileData", 112},
    {MODEL_FILE_CHUNK_MODL, 56, "ModelFileData", 116},
    {MODEL_FILE_CHUNK_MODL, 57, "ModelClothData", 122},
    {MODEL_FILE_CHUNK_MODL, 57, "ModelFileData", 124},
    {MODEL_FILE_CHUNK_MODL, 57, "ModelFixedOffsetData", 28},
    {MODEL_FILE_CHUNK_MODL, 57, "ModelLightningBolt", 114},
    {MODEL_FILE_CHUNK_MODL, 58, "ModelClothData", 146},
    {MODEL_FILE_CHUNK_MODL, 58, "ModelLightningBolt", 130},
    {MODEL_FILE_CHUNK_MODL, 59, "ModelClothData", 146},
    {MODEL_FILE_CHUNK_MODL, 59, "ModelLightningBolt", 138},
    {MODEL_FILE_CHUNK_MODL, 60, "ModelClothData", 154},
    {MODEL_FILE_CHUNK_MODL, 60, "ModelClothGroupBinding", 36},
    {MODEL_FILE_CHUNK_MODL, 60, "ModelFileData", 124},
    {MODEL_FILE_CHUNK_MODL, 60, "ModelObstacleData", 42},
    {MODEL_FILE_CHUNK_MODL, 60, "ModelParticleEmitter", 327},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelBoneConstraint", 98},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelBoneConstraintLink", 24},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelBoneData", 152},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelBoneSymmetry", 16},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelClothData", 154},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelEffectWind", 20},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelFileData", 128},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelFixedOffsetData", 28},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelMeshBindingData", 4},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelModelData", 132},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelObstacleData", 46},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelParticleEmitter", 331},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelPropertyData", 32},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelSkeletonData", 32},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelTrackMask", 16},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelTransformData", 68},
    {MODEL_FILE_CHUNK_MODL, 61, "ModelWindData", 8},
    {MODEL_FILE_CHUNK_MODL, 61, "PackGrannyTrackMaskType", 8},
    {MODEL_FILE_CHUNK_MODL, 62, "ModelBoundingSphere", 16},
    {MODEL_FILE_CHUNK_MODL, 62, "ModelClothData", 158},
    {MODEL_FILE_CHUNK_MODL, 62, "ModelFileData", 100},
    {MODEL_FILE_CHUNK_MODL, 62, "ModelMaterialTexTransform", 18},
    {MODEL_FILE_CHUNK_MODL, 63, "ModelClothData", 158},
    {MODEL_FILE_CHUNK_MODL, 63, "ModelMaterialTexTransform", 21},
    {MODEL_FILE_CHUNK_MODL, 64, "GrBoundData", 28},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelClothData", 166},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelFileData", 100},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelMaterialTexTransform", 53},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelMeshData", 92},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelMeshLodData", 8},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelMeshMorphTarget", 24},
    {MODEL_FILE_CHUNK_MODL, 64, "ModelMeshMorphVert", 14},
    {MODEL_FILE_CHUNK_MODL, 64, "PackGrannyMeshType", 8},
    {MODEL_FILE_CHUNK_MODL, 65, "ModelFileData", 92},
    {MODEL_FILE_CHUNK_ANIM, 0, "ModelAnimationData", 36},
    {MODEL_FILE_CHUNK_ANIM, 1, "ModelAnimationData", 52},
    {MODEL_FILE_CHUNK_ANIM, 1, "ModelFileAnimation", 32},
    {MODEL_FILE_CHUNK_ANIM, 2, "ModelAnimationData", 60},
    {MODEL_FILE_CHUNK_ANIM, 2, "ModelFileAnimationBank", 32},
    {MODEL_FILE_CHUNK_ANIM, 2, "ModelUVAnimation", 9},
    {MODEL_FILE_CHUNK_ANIM, 2, "ModelUVTransform", 5},
    {MODEL_FILE_CHUNK_ANIM, 3, "ModelAnimationData", 68},
    {MODEL_FILE_CHUNK_ANIM, 3, "ModelLightAnimation", 16},
    {MODEL_FILE_CHUNK_ANIM, 3, "ModelTrackTypeData", 5},
    {MODEL_FILE_CHUNK_ANIM, 3, "ModelUVAnimation", 9},
    {MODEL_FILE_CHUNK_ANIM, 4, "ModelAnimationData", 72},
    {MODEL_FILE_CHUNK_ANIM, 5, "ModelAnimationData", 72},
    {MODEL_FILE_CHUNK_ANIM, 6, "ModelAnimationData", 88},
    {MODEL_FILE_CHUNK_ANIM, 6, "ModelCloudAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 6, "ModelMatConstAnim", 12},
    {MODEL_FILE_CHUNK_ANIM, 6, "ModelTrackTypeData", 5},
    {MODEL_FILE_CHUNK_ANIM, 7, "ModelAnimationData", 88},
    {MODEL_FILE_CHUNK_ANIM, 7, "ModelMatConstAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 7, "ModelTrackTypeData", 9},
    {MODEL_FILE_CHUNK_ANIM, 8, "ModelAnimationData", 104},
    {MODEL_FILE_CHUNK_ANIM, 8, "ModelMatConstAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 8, "ModelTrackTypeData", 9},
    {MODEL_FILE_CHUNK_ANIM, 9, "ModelAnimationData", 104},
    {MODEL_FILE_CHUNK_ANIM, 9, "ModelMatConstAnim", 32},
    {MODEL_FILE_CHUNK_ANIM, 9, "ModelTrackTypeData", 25},
    {MODEL_FILE_CHUNK_ANIM, 10, "ModelAnimPropertyData", 24},
    {MODEL_FILE_CHUNK_ANIM, 10, "ModelAnimationData", 112},
    {MODEL_FILE_CHUNK_ANIM, 11, "ModelAnimationData", 128},
    {MODEL_FILE_CHUNK_ANIM, 11, "ModelUVAnimation", 9},
    {MODEL_FILE_CHUNK_ANIM, 12, "ModelAnimPropertyData", 24},
    {MODEL_FILE_CHUNK_ANIM, 12, "ModelAnimationData", 136},
    {MODEL_FILE_CHUNK_ANIM, 12, "ModelTokenMapAnim", 32},
    {MODEL_FILE_CHUNK_ANIM, 12, "ModelUVAnimation", 12},
    {MODEL_FILE_CHUNK_ANIM, 13, "ModelAnimPropertyData", 28},
    {MODEL_FILE_CHUNK_ANIM, 13, "ModelVisTrackData", 12},
    {MODEL_FILE_CHUNK_ANIM, 14, "ModelAnimationData", 136},
    {MODEL_FILE_CHUNK_ANIM, 14, "ModelVisTrackData", 16},
    {MODEL_FILE_CHUNK_ANIM, 15, "ModelAnimationData", 144},
    {MODEL_FILE_CHUNK_ANIM, 15, "ModelBoneConstraintAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 16, "ModelAnchorAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 16, "ModelAnimationData", 152},
    {MODEL_FILE_CHUNK_ANIM, 16, "ModelAnimationImportData", 12},
    {MODEL_FILE_CHUNK_ANIM, 16, "ModelStreakAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 16, "PackGrannyAnimationType", 8},
    {MODEL_FILE_CHUNK_ANIM, 17, "ModelAnimationImportData", 12},
    {MODEL_FILE_CHUNK_ANIM, 17, "ModelAnimationImportSequence", 12},
    {MODEL_FILE_CHUNK_ANIM, 17, "ModelMatConstAnim", 32},
    {MODEL_FILE_CHUNK_ANIM, 17, "ModelVisTrackData", 16},
    {MODEL_FILE_CHUNK_ANIM, 18, "ModelFileAnimationBank", 32},
    {MODEL_FILE_CHUNK_ANIM, 18, "ModelMatConstAnim", 32},
    {MODEL_FILE_CHUNK_ANIM, 18, "ModelVisTrackData", 16},
    {MODEL_FILE_CHUNK_ANIM, 19, "ModelAnimationData", 152},
    {MODEL_FILE_CHUNK_ANIM, 19, "ModelFileAnimationBank", 36},
    {MODEL_FILE_CHUNK_ANIM, 20, "ModelAnimationData", 160},
    {MODEL_FILE_CHUNK_ANIM, 20, "ModelLightningAnim", 16},
    {MODEL_FILE_CHUNK_ANIM, 21, "ModelAnimationData", 168},
    {MODEL_FILE_CHUNK_ANIM, 21, "ModelFileAnimationBank", 36},
    {MODEL_FILE_CHUNK_ANIM, 21, "ModelWindAnimation", 16},
    {MODEL_FILE_CHUNK_ANIM, 22, "ModelFileAnimationBank", 32},
    {MODEL_FILE_CHUNK_ANIM, 23, "ModelAnimationData", 168},
    {MODEL_FILE_CHUNK_ANIM, 24, "ModelAnimationData", 172},
    {MODEL_FILE_CHUNK_ANIM, 24, "ModelAnimationLod", 12},
    {MODEL_FILE_CHUNK_ANIM, 24, "ModelFileAnimation", 12},
    {MODEL_FILE_CHUNK_COLL, 0, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_COLL, 1, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_COLL, 1, "ModelFileCollision", 40},
    {MODEL_FILE_CHUNK_COLL, 2, "ModelCollisionCapsule", 29},
    {MODEL_FILE_CHUNK_COLL, 2, "ModelCollisionCloud", 17},
    {MODEL_FILE_CHUNK_COLL, 2, "ModelCollisionCube", 49},
    {MODEL_FILE_CHUNK_COLL, 2, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_COLL, 2, "ModelFileCollision", 48},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelCollisionAnimatedObject", 16},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelCollisionAnimation", 16},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelCollisionBox", 41},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelCollisionKeyFrame", 32},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelCollisionMesh", 24},
    {MODEL_FILE_CHUNK_COLL, 3, "ModelFileCollision", 48},
    {MODEL_FILE_CHUNK_COLL, 4, "ModelCollisionAnimation", 24},
    {MODEL_FILE_CHUNK_COLL, 4, "ModelCollisionMesh", 32},
    {MODEL_FILE_CHUNK_TOOL, 0, "ModelFileTool", 12},
    {MODEL_FILE_CHUNK_TOOL, 1, "ModelFileTool", 20},
    {MODEL_FILE_CHUNK_TOOL, 1, "ModelToolMotion", 24},
    {MODEL_FILE_CHUNK_TOOL, 2, "ModelFileTool", 28},
    {MODEL_FILE_CHUNK_TOOL, 2, "ModelToolBlitTexture", 12},
    {MODEL_FILE_CHUNK_TOOL, 3, "ModelFileTool", 36},
    {MODEL_FILE_CHUNK_TOOL, 4, "ModelFileTool", 40},
    {MODEL_FILE_CHUNK_TOOL, 4, "ModelToolCloud", 24},
    {MODEL_FILE_CHUNK_TOOL, 4, "ModelToolStreak", 16},
    {MODEL_FILE_CHUNK_TOOL, 5, "ModelFileTool", 48},
    {MODEL_FILE_CHUNK_TOOL, 5, "ModelToolCloud", 16},
    {MODEL_FILE_CHUNK_TOOL, 5, "ModelToolMotion", 24},
    {MODEL_FILE_CHUNK_TOOL, 6, "ModelFileTool", 40},
    {MODEL_FILE_CHUNK_TOOL, 7, "ModelFileTool", 44},
    {MODEL_FILE_CHUNK_TOOL, 7, "ModelToolLightning", 24},
    {MODEL_FILE_CHUNK_TOOL, 8, "ModelFileTool", 52},
    {MODEL_FILE_CHUNK_TOOL, 9, "ModelFileTool", 60},
    {MODEL_FILE_CHUNK_TOOL, 9, "ModelToolPropertyData", 32},
    {MODEL_FILE_CHUNK_TOOL, 10, "ModelFileTool", 52},
    {MODEL_FILE_CHUNK_TOOL, 10, "ModelToolBlitTexture", 12},
    {MODEL_FILE_CHUNK_TOOL, 11, "ModelFileTool", 52},
    {MODEL_FILE_CHUNK_TOOL, 11, "ModelToolBlitTexture", 12},
    {MODEL_FILE_CHUNK_TOOL, 12, "ModelFileTool", 60},
    {MODEL_FILE_CHUNK_TOOL, 12, "ModelToolAnimation", 20},
    {MODEL_FILE_CHUNK_TOOL, 12, "PackGrannyAnimationType", 8},
    {MODEL_FILE_CHUNK_TOOL, 13, "ModelFileTool", 60},
    {MODEL_FILE_CHUNK_TOOL, 14, "ModelFileTool", 68},
    {MODEL_FILE_CHUNK_TOOL, 14, "ModelSequenceCompressionInfo", 16},
    {MODEL_FILE_CHUNK_ROOT, 0, "ModelRootMotion", 24},
    {MODEL_FILE_CHUNK_ROOT, 1, "ModelRootMotion", 32},
    {MODEL_FILE_CHUNK_SKEL, 0, "ModelBoneSymmetry", 16},
    {MODEL_FILE_CHUNK_SKEL, 0, "ModelFileSkeleton", 8},
    {MODEL_FILE_CHUNK_SKEL, 0, "ModelSkeletonData", 44},
    {MODEL_FILE_CHUNK_SKEL, 1, "ModelFileSkeleton", 12},
    {MODEL_FILE_CHUNK_SKEL, 1, "ModelSkeletonData", 44},
    {MODEL_FILE_CHUNK_SKEL, 1, "ModelSkeletonOverrides", 8},
    {MODEL_FILE_CHUNK_SKEL, 1, "PackGrannyMirrorSpecType", 8},
    {MODEL_FILE_CHUNK_GEOM, 0, "ModelMeshData", 88},
    {MODEL_FILE_CHUNK_GEOM, 0, "ModelMeshGeometry", 32},
    {MODEL_FILE_CHUNK_GEOM, 1, "ModelMeshData", 88},
    {MODEL_FILE_CHUNK_GEOM, 1, "ModelMeshGeometry", 40},
};

// Finds the entry that closes a definition, which the other helpers need because the name and the
// total size are kept there and not in the first field. The definition must not be null.
const PackTypeDef* HistoryTestTerminator(const PackTypeDef* def) {
    // There is no length to check against, so the walk relies on the array being closed. A
    // definition without a terminator would be read past its end.
    while (def->type != NPackFile::PACK_TYPE_TERMINATOR)
        ++def;
    // For a definition without fields this is the pointer that was passed in, since the first
    // entry is then the terminator.
    return def;
}

// A record's name without the version suffix of its definition.
std::string HistoryTestBaseName(const PackTypeDef* def) {
    // Copies the name, so the shortening below leaves the shared definition as it is.
    std::string name = HistoryTestTerminator(def)->name;
    // The last V is the one that can start a suffix. Names have other capital Vs in them, as in
    // ModelUVAnimation or ModelVisTrackData, and cutting at the first one would damage those.
    size_t v = name.find_last_of('V');
    // Cuts only when at least one character follows the V and all that follow are digits.
    // "ModelFileDataV8" has its V at index 13 and a digit after it, so 13 characters remain,
    // "ModelFileData". In "ModelUVAnimation" the last V is followed by letters and the name stays
    // whole. The length test matters for a name that ends in V: the search would then start at the
    // end, find no other character, and the V would be lost.
    if (v != std::string::npos && v + 1 < name.size() &&
        name.find_first_not_of("0123456789", v + 1) == std::string::npos)
        name.resize(v);
    // A name without a suffix comes back unchanged, which is how current records such as
    // "ModelFileData" match the same search text as their older forms.
    return name;
}

// The definition of the record named so among those reachable from root.
const PackTypeDef* HistoryTestFind(const PackTypeDef* root, const std::string& name) {
    // Depth-first search with its own stack instead of recursion. The root is the first candidate,
    // so a search for the root record itself succeeds at once.
    std::vector<const PackTypeDef*> stack{root};
    // Holds addresses, not names: two versions of a record are different definitions even though
    // their shortened names are equal.
    std::set<const PackTypeDef*> seen;
    while (!stack.empty()) {
        // The reference pushed last is examined first. If two definitions with the same shortened
        // name were reachable from one root, this order would decide which of them is returned.
        const PackTypeDef* def = stack.back();
        stack.pop_back();
        // A definition can be referenced from several records and so be pushed more than once.
        // Later visits end here, which also keeps the search finite if references form a cycle.
        if (!seen.insert(def).second)
            continue;
        // The comparison is exact after shortening, so "ModelMeshData" does not match
        // "ModelMeshLodData" or another name that merely begins alike.
        if (HistoryTestBaseName(def) == name)
            return def;
        // Visits the fields up to this definition's own terminator. A definition without fields
        // adds nothing to the stack.
        for (const PackTypeDef* field = def; field->type != NPackFile::PACK_TYPE_TERMINATOR; ++field) {
            // Plain fields have no referenceType and are passed over, and the test comes first
            // because the reference is resolved only for fields that have one. Definitions whose
            // terminator has an empty name are not followed either, so nothing that is reachable
            // only through them can be found.
            if (field->referenceType && *HistoryTestTerminator(NPackFile::PackDefReference(field))->name)
                stack.push_back(NPackFile::PackDefReference(field));
        }
    }
    // Reached only after every definition that can be followed has been examined, so null means
    // that the record is not part of this layout. The test of shared records relies on that for
    // the meshes.
    return nullptr;
}

// Makes the chunk identifier readable in the failure messages. It is used for nothing but the
// trace labels.
std::string HistoryTestFourcc(uint32_t fourcc) {
    // Takes the four bytes in the order they have in memory. The length is given explicitly
    // because the integer has no terminating zero, and without it the string would read on past
    // the value.
    return std::string(reinterpret_cast<const char*>(&fourcc), 4);
}

}  // namespace

// Every record of every version has the size that the history gives it.
TEST(ModelFileHistory, RecordSizesOfEveryVersion) {
    // The rows are independent of each other, and each one looks up its root and searches again
    // from there.
    for (const HistoryTestSize& s : s_historySizes) {
        // All rows run through the same few checks, so a failure could not be told apart by its
        // source position. The trace adds the chunk, the version and the record to the message.
        SCOPED_TRACE(HistoryTestFourcc(s.fourcc) + " " + std::to_string(s.version) + " " + s.record);
        // Starting at the root of the version, not at a definition named directly, also proves
        // that the record is reachable in that version's layout.
        const PackTypeDef* root = ModelFileVersionRoot(s.fourcc, s.version);
        // Must stop the test here, because the search reads the root without a null check. As with
        // any ASSERT in a test body, the rows after a failing one are then not examined, while a
        // failed EXPECT below lets the loop go on.
        ASSERT_NE(root, nullptr);
        const PackTypeDef* def = HistoryTestFind(root, s.record);
        // Null here means that the version has no record of this name. The two size checks below
        // read the definition, so they cannot run without it.
        ASSERT_NE(def, nullptr);
        // The size is checked through the function that gives it to callers, and below in the
        // definition itself. Both have to agree with the same row.
        EXPECT_EQ(NPackFile::PackDefSize(def), s.bytes);
        // In a terminator, arrayCount holds the size of the whole record in bytes and not a number
        // of elements. For ModelParticleCurve at version 11 it has to be 9.
        EXPECT_EQ(HistoryTestTerminator(def)->arrayCount, s.bytes);
    }
}

// The rows name each version's root record, and the converter and skip
// marks where the history has them.
TEST(ModelFileHistory, RowsOfTheChunks) {
    // A selection of rows, not the full history. Between them they show that converter and skip
    // are independent marks, since all four combinations occur: neither at MODL 0, converter alone
    // at MODL 8, skip alone at MODL 64 and both at ANIM 24.
    const struct {
        uint32_t fourcc;
        // Used directly as an index into the rows, which works because the rows of a chunk start
        // at version 0 and leave no version out.
        uint32_t version;
        // The full name with its suffix, unlike the names in the size table. The suffix cannot be
        // derived from the version: version 2 of the COLL chunk has the root
        // "ModelFileCollisionV8", and roots such as "ModelFileData" at MODL 65 have none.
        const char* root;
        bool converter;
        bool skip;
    } cases[] = {
        {MODEL_FILE_CHUNK_MODL, 0, "ModelFileDataV0", false, false},
        {MODEL_FILE_CHUNK_MODL, 8, "ModelFileDataV8", true, false},
        {MODEL_FILE_CHUNK_MODL, 64, "ModelFileDataV64", false, true},
        {MODEL_FILE_CHUNK_MODL, 65, "ModelFileData", true, false},
        {MODEL_FILE_CHUNK_ANIM, 2, "ModelFileAnimationBankV2", false, false},
        {MODEL_FILE_CHUNK_ANIM, 24, "ModelFileAnimation", true, true},
        {MODEL_FILE_CHUNK_COLL, 2, "ModelFileCollisionV8", false, false},
        {MODEL_FILE_CHUNK_TOOL, 13, "ModelFileToolV13", false, true},
        {MODEL_FILE_CHUNK_SKEL, 1, "ModelFileSkeleton", true, true},
        {MODEL_FILE_CHUNK_GEOM, 0, "ModelFileGeometryV0", false, true},
        {MODEL_FILE_CHUNK_PRPS, 0, "ModelFileProperties", false, false},
    };
    // The literal names and marks are compared with the rows themselves, so a deliberate change to
    // one of these rows in the history has to be repeated above.
    for (const auto& c : cases) {
        SCOPED_TRACE(HistoryTestFourcc(c.fourcc) + " " + std::to_string(c.version));
        // Filled in by the call below with the number of rows for the chunk.
        unsigned count = 0;
        const ModelFileVersionRow* rows = ModelFileVersionRows(c.fourcc, &count);
        // Guards the indexing that follows. It also covers a chunk without rows: its count is 0,
        // no version is less than 0, and the test ends before the null pointer is used.
        ASSERT_LT(c.version, count);
        // Compares the characters. EXPECT_EQ would compare the two pointers, which need not be
        // equal for equal text.
        EXPECT_STREQ(HistoryTestTerminator(rows[c.version].rootType)->name, c.root);
        EXPECT_EQ(rows[c.version].converter, c.converter);
        EXPECT_EQ(rows[c.version].skip, c.skip);
    }
    // Starts at a value other than 0 so that the check after the call proves something. With 0
    // here, a function that left the count untouched would pass as well.
    unsigned count = 7;
    // A chunk kind without a version history gives no rows, and the count has to say so too,
    // because callers like the loop above rely on the count alone.
    EXPECT_EQ(ModelFileVersionRows(MODEL_FILE_CHUNK_GR2S, &count), nullptr);
    EXPECT_EQ(count, 0u);
    // One past the last version: 65 is the highest MODL row, so 66 has to give null instead of an
    // entry from beyond the table.
    EXPECT_EQ(ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, 66), nullptr);
}

// An older layout shares the records that kept theirs: version 64 of "MODL"
// differs from 65 only in its root and the meshes it still holds.
TEST(ModelFileHistory, UnchangedRecordsAreShared) {
    // Both roots are taken from the same chunk's history, and the searches below start from them
    // separately.
    const PackTypeDef* v64 = ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, 64);
    const PackTypeDef* v65 = ModelFileVersionRoot(MODEL_FILE_CHUNK_MODL, 65);
    // Compares addresses, so equal content is not enough. Since the search ignores suffixes, a
    // separate definition kept for version 64 would still be found under the same name, but at
    // another address, and the check would fail. A later change to one of these four records means
    // that version 64 needs its own definition, and the name then has to leave this list.
    for (const char* record : {"ModelCloudData", "ModelClothData", "ModelPermutationData", "ModelLightningData"})
        EXPECT_EQ(HistoryTestFind(v64, record), HistoryTestFind(v65, record)) << record;
    // The size table has this record too, with 92 bytes at version 64.
    EXPECT_NE(HistoryTestFind(v64, "ModelMeshData"), nullptr);
    // Depends on the search having covered the whole layout of version 65, since a mesh record at
    // any depth would make it fail.
    EXPECT_EQ(HistoryTestFind(v65, "ModelMeshData"), nullptr);
}

// A chunk filled at any version of its history converts to a readable chunk
// at the current version. The filled values break some of the converters'
// data checks (both vertices of a constraint locked, a skeleton file that
// is not an archive file): they assert or log and go on.
TEST(ModelFileHistory, EveryVersionConvertsToTheCurrentOne) {
    // The table that drives the conversion also drives the test, so a version added to a filter is
    // tested without a change here.
    const PackFilter* filters = ModelFileGetFilters();
    for (unsigned i = 0; i < MODEL_FILE_FILTER_COUNT; ++i) {
        const PackFilter& entry = filters[i];
        // Includes the current version, for which the file already has the final layout: the
        // filters must leave such a chunk readable too. A filter with no versions would skip the
        // body, so versionCount - 1 below cannot wrap around.
        for (uint32_t version = 0; version < entry.versionCount; ++version) {
            SCOPED_TRACE(HistoryTestFourcc(entry.fourcc) + " " + std::to_string(version));
            // Declared before the filler that takes its address, and so destroyed after it. It
            // also lives until the end of the pass, beyond the release of the file, so the records
            // made from it stay valid while the file is in use.
            NPackFile::CRecordHeap heap;
            NModelFileTest::CModelFileWalk fill(&heap);
            // A new file for every version keeps one conversion from affecting the next. The
            // pointer is released by hand at the end of the pass, so the checks in between are all
            // EXPECT: an ASSERT would return early and leave the file unreleased.
            IPackFile* file = ModelFileCreateEmpty(1);
            // The same definition is used to fill the record and to write it. The two must match,
            // or the chunk's data would not have the layout that its version number states.
            const PackTypeDef* rootType = ModelFileVersionRoot(entry.fourcc, version);
            file->WriteChunk(entry.fourcc, version, rootType, fill.NewRoot(rootType));
            // Both catchers are set up before the filters run, because the filled values make some
            // converters log or assert. They are new in each pass, so the lines of one version are
            // not counted against another.
            CLogCatcher log;
            CAssertCatcher asserts;
            // Works on the file in place: the checks below look at the same file and expect the
            // chunk under the same identifier, with a new version number.
            ModelFileApplyFilters(file);
            // Errors as such are allowed, since the filled values cause some. Only a message that
            // a chunk was removed fails the test, because that means the conversion gave the chunk
            // up.
            for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
                EXPECT_EQ(line.find(u"PackFile: Removing chunk"), std::u16string::npos);
            // Versions count from 0, so the current one is the number of versions less one: with
            // 66 versions it is 65.
            EXPECT_EQ(file->GetChunkVersion(entry.fourcc), entry.versionCount - 1);
            // The last row describes the layout that a converted chunk must have, whichever
            // version it started from.
            const PackTypeDef* current = entry.versions[entry.versionCount - 1].rootType;
            // The version number alone would not show that the data was converted properly.
            // Locking with the current definition also requires the content to be accepted as that
            // layout, and null means that it was not.
            EXPECT_NE(PackFileLockChunkChecked(file, entry.fourcc, entry.versionCount - 1, current), nullptr);
            // Pairs with the lock above and has to come before the release, while the file still
            // exists.
            file->UnlockChunk(entry.fourcc);
            // Gives up the reference obtained from ModelFileCreateEmpty. The file must not be used
            // after this.
            file->Release();
        }
    }
}
