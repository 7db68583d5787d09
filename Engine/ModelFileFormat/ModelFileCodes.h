#pragma once
// Codes that model files store for effects, translated into the renderer's
// codes; the packed unit vectors and tangent frames of model vertices.
//
// A code past its table asserts and translates to the renderer's 0. The
// file reader checks each stored code against the counts below once at
// load, so that the translations only ever see codes that fit.

#include "Engine/ModelFileFormat/ModelFileFormat.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

// Codes each table translates: stored codes run from 0 to count - 1.
enum : uint32_t {
    MODEL_FILE_CURVE_TYPE_COUNT = 3,
    MODEL_FILE_SPAWN_SHAPE_COUNT = 7,
    MODEL_FILE_OBSTACLE_TYPE_COUNT = 4,
    MODEL_FILE_ALIGNMENT_TYPE_COUNT = 6,
};

// ModelParticleCurve::curveType -> CloudCurveEvaluate's curve type.
uint32_t ModelFileCurveType(uint32_t curveType);
// ModelParticleEmitter::spawnShape -> CLOUD_SHAPE_*.
uint32_t ModelFileSpawnShape(uint32_t spawnShape);
// ModelParticleEmitter::alignmentType -> CLOUD_ALIGN_*.
uint32_t ModelFileAlignmentType(uint32_t alignmentType);
// ModelObstacleData::type -> GR_OBSTACLE_*.
uint32_t ModelFileObstacleType(uint32_t type);

// ModelParticleEmitter::emitterFlags -> CLOUD_EMITTER_*; bits without a
// renderer bit are dropped.
uint32_t ModelFileEmitterFlags(uint32_t emitterFlags);
// ModelParticleEmitter::flags -> CLOUD_PARTICLE_*; likewise.
uint32_t ModelFileEmitterFlags2(uint32_t flags);
// The affinity of emitters and obstacles: the low five bits.
uint32_t ModelFileAffinity(uint32_t affinity);
// ModelObstacleData::flags: the low six bits.
uint32_t ModelFileObstacleFlags(uint32_t flags);

// Packed unit vector: x in bits 16-23, y in 8-15, z in 0-7, each byte b
// standing for b * 2/255 - 1. A component c packs to
// floor((c * 0.49999952 + 0.5) * 256), so -1, 0 and 1 give 0, 128 and 255;
// components past [-1, 1] pack as the nearer end, NaN as -1.
uint32_t ModelPackUnitVector(const Vec3& vector);
// The unit vector of the three bytes (zero when shorter than 1e-6).
Vec3 ModelUnpackUnitVector(uint32_t packed);

// A packed tangent frame: the packed normal, tangent and bitangent, three
// words at any alignment.
enum : uint32_t { MODEL_TANGENT_FRAME_BYTES = 12 };

// Moves the frame's normal by offset and rebuilds the tangent and the
// bitangent square to it; an offset shorter than 1e-3 changes nothing.
void ModelFrameApplyNormalDelta(const Vec3& offset, void* frame);

// The hash that names a skeleton ("%u" of it): the core byte hash over the
// two low bytes of the bone count (low first), then over the bone names as
// stored, in ascending order with ASCII case ignored (names equal but for
// case in byte order). Skeletons with the same bones in any order hash alike.
uint32_t ModelFileBoneNameHash(const ModelGrannySkeleton* skeleton);

// Appends the bank's animations to tokens, then its compound animations; the
// lists given beside it get one entry per token too: the durations, the move
// speeds, the additive flags and 1 for a compound (0 for an animation). A
// compound lists the summed durations of its start, loop and end parts (0
// for a missing one) and its loop's move speed and additive flag (0 without
// a loop). A compound with neither start nor loop is left out with an Error
// line "Invalid compound animation: <token>".
void ModelFileListBankAnimations(const ModelFileAnimationBank* bank, TFArray<Token64>* tokens,
                                 TFArray<float>* durations, TFArray<float>* moveSpeeds,
                                 TFArray<uint32_t>* additiveFlags, TFArray<uint32_t>* compoundFlags);
