/*
 * Translates the codes and flags of model files through constant tables, packs and adjusts the
 * tangent frames of vertices, hashes a skeleton's bone names and lists the animations of a bank.
 * Codes index a table directly, while flags are moved bit by bit through pairs of file bit and
 * renderer bit. The vertex functions share one packing of a unit vector into three bytes, which
 * the frame function undoes, recomputes and applies again. Nothing here keeps state between calls,
 * and results go to the return value, the frame or the caller's lists.
 */
#include "Engine/ModelFileFormat/ModelFileCodes.h"

#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Model/ModelGranny.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr uint32_t MODEL_FILE_CURVES[] = {0, 1, 2};  // linear, Catmull-Rom, steps
// The position in the table is the stored code, so the order is part of the file format: code 2
// means CLOUD_SHAPE_BONES. Sorting or inserting entries would change the meaning of existing
// files.
constexpr uint32_t MODEL_FILE_SHAPES[] = {
    CLOUD_SHAPE_DISC,  CLOUD_SHAPE_CYLINDER, CLOUD_SHAPE_BONES,          CLOUD_SHAPE_RECTANGLE,
    CLOUD_SHAPE_SPHERE, CLOUD_SHAPE_RING,    CLOUD_SHAPE_BONES_ATTACHED,
};
constexpr uint32_t MODEL_FILE_OBSTACLE_TYPES[] = {
    GR_OBSTACLE_PLANE, GR_OBSTACLE_SPHERE, GR_OBSTACLE_CYLINDER, GR_OBSTACLE_CAPSULE,
};
constexpr uint32_t MODEL_FILE_ALIGNMENTS[] = {
    CLOUD_ALIGN_CAMERA,   CLOUD_ALIGN_STRETCH, CLOUD_ALIGN_SCREEN_VELOCITY,
    CLOUD_ALIGN_VELOCITY, CLOUD_ALIGN_AXIS,    CLOUD_ALIGN_VELOCITY_BACK,
};

// The reader checks stored codes against the counts in the header, so a table and its count have
// to change together. A mismatch stops the build here.
static_assert(std::size(MODEL_FILE_CURVES) == MODEL_FILE_CURVE_TYPE_COUNT);
static_assert(std::size(MODEL_FILE_SHAPES) == MODEL_FILE_SPAWN_SHAPE_COUNT);
static_assert(std::size(MODEL_FILE_OBSTACLE_TYPES) == MODEL_FILE_OBSTACLE_TYPE_COUNT);
static_assert(std::size(MODEL_FILE_ALIGNMENTS) == MODEL_FILE_ALIGNMENT_TYPE_COUNT);

struct ModelFileBitMove {
    uint32_t fileBit;
    uint32_t rendererBit;
};

constexpr ModelFileBitMove MODEL_FILE_EMITTER_FLAGS[] = {
    {0x1, CLOUD_EMITTER_DISABLED},         {0x2, CLOUD_EMITTER_RATE_FROM_WIND},
    {0x4, CLOUD_EMITTER_RATE_FROM_SPEED},  {0x8, CLOUD_EMITTER_BURST},
    {0x10, CLOUD_EMITTER_LEVEL_1_2},       {0x20, CLOUD_EMITTER_LEVEL_3},
    {0x40, CLOUD_EMITTER_BELOW_ZERO},      {0x80, CLOUD_EMITTER_ABOVE_ZERO},
    {0x100, CLOUD_EMITTER_LEVEL_1},        {0x200, CLOUD_EMITTER_LEVEL_2},
};

// File bits 0x4000 and 0x8000 have no entry, so they vanish in the translation.
constexpr ModelFileBitMove MODEL_FILE_PARTICLE_FLAGS[] = {
    {0x1, CLOUD_PARTICLE_ANCHORED},
    {0x2, CLOUD_PARTICLE_NO_CLOUD_MOTION},
    {0x4, CLOUD_PARTICLE_LOCAL},
    {0x8, CLOUD_PARTICLE_FLIPBOOK_BLEND},
    {0x10, CLOUD_PARTICLE_SQUARE},
    {0x20, CLOUD_PARTICLE_WORLD_AXES},
    {0x40, CLOUD_PARTICLE_FLAT_WIND},
    {0x80, CLOUD_PARTICLE_OPACITY_INVERT},
    {0x100, CLOUD_PARTICLE_OPACITY_REVERSE_AGE},
    {0x200, CLOUD_PARTICLE_SIZE_INVERT},
    {0x400, CLOUD_PARTICLE_SIZE_REVERSE_AGE},
    {0x800, CLOUD_PARTICLE_FLIPBOOK_RANDOM_START},
    {0x1000, CLOUD_PARTICLE_RANDOM_SPIN},
    {0x2000, CLOUD_PARTICLE_WIND_AGES},
    {0x10000, CLOUD_PARTICLE_COLLIDE_OWN},
    {0x20000, CLOUD_PARTICLE_COLLIDE_CALLER},
    {0x40000, CLOUD_PARTICLE_COLLIDE_SCENE},
    {0x80000, CLOUD_PARTICLE_MIRROR},
};

// N comes from the table's type, so the bound always matches the table passed in. The code is
// unsigned, which makes one comparison enough.
template <size_t N>
uint32_t ModelFileTranslateCode(const uint32_t (&table)[N], uint32_t code, const char* assertion) {
    if (code >= N) {
        ASSERT_ALWAYS(assertion);
        return 0;
    }
    return table[code];
}

// Builds the result from nothing but listed bits: emitter flags 0x5 give CLOUD_EMITTER_DISABLED
// together with CLOUD_EMITTER_RATE_FROM_SPEED. The two sides need not have the same bit positions.
template <size_t N>
uint32_t ModelFileMoveBits(const ModelFileBitMove (&table)[N], uint32_t fileFlags) {
    uint32_t result = 0;
    for (const ModelFileBitMove& move : table) {
        if (fileFlags & move.fileBit)
            result |= move.rendererBit;
    }
    return result;
}

// The top eight mantissa bits of c * 0.49999952 + 1.5, which lies in [1, 2)
// for c in [-1, 1].
uint32_t ModelPackUnitByte(float c) {
    // Slightly less than 0.5, so that c = 1 gives 1.9999995 and byte 255. With exactly 0.5 the sum
    // would be 2.0, whose mantissa bits are all zero, and the largest component would pack as 0.
    constexpr float half = std::bit_cast<float>(0x3EFFFFF0u);
    // The comparison with -1 comes first and is false for NaN, which therefore ends up as -1 and
    // packs to 0.
    const float clamped = c >= -1.0f ? (c <= 1.0f ? c : 1.0f) : -1.0f;
    // Between 1 and 2 the exponent is constant, so mantissa bits 15 to 22 are the fraction in
    // steps of 1/256. The shift binds before the mask, which removes the exponent bits: c = 0
    // gives 1.5 and thus 128.
    return std::bit_cast<uint32_t>(clamped * half + 1.5f) >> 15 & 0xFF;
}

// Copies the bytes instead of casting the pointer, since a frame may start at any address within a
// vertex.
uint32_t ModelReadWord(const uint8_t* bytes) {
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

void ModelWriteWord(uint8_t* bytes, uint32_t word) {
    std::memcpy(bytes, &word, sizeof(word));
}

// Folds only A to Z and ignores the locale, so the sort order, and the hash built on it, is the
// same on every machine.
uint8_t ModelFoldAscii(uint8_t c) {
    return c >= 'A' && c <= 'Z' ? uint8_t(c - 'A' + 'a') : c;
}

// Bytes compare unsigned, so that a name sorts before the longer names it
// begins; names equal but for case fall back to their bytes.
bool ModelBoneNameLess(const char* a, const char* b) {
    const auto* x = reinterpret_cast<const uint8_t*>(a);
    const auto* y = reinterpret_cast<const uint8_t*>(b);
    size_t i = 0;
    // Testing x alone is enough: y matches a nonzero byte only if it has not ended either, so
    // neither string is read past its terminator.
    while (x[i] && ModelFoldAscii(x[i]) == ModelFoldAscii(y[i]))
        ++i;
    if (ModelFoldAscii(x[i]) != ModelFoldAscii(y[i]))
        return ModelFoldAscii(x[i]) < ModelFoldAscii(y[i]);
    // Without this tie-break "Bone" and "bone" would count as equal, and their order after
    // sorting, and so the hash, could depend on the order in the skeleton.
    return std::strcmp(a, b) < 0;
}

// Characters of a compound's token in its error line.
constexpr unsigned MODEL_TOKEN_TEXT_CHARS = 16;

struct ModelBankEntry {
    Token64 token;
    float duration;
    float moveSpeed;
    uint32_t additive;
    uint32_t compound;
};

// Every list that is given grows by exactly one entry per call, which keeps the lists in step.
// Only the token list is required.
void ModelListBankEntry(const ModelBankEntry& entry, TFArray<Token64>* tokens, TFArray<float>* durations,
                        TFArray<float>* moveSpeeds, TFArray<uint32_t>* additiveFlags,
                        TFArray<uint32_t>* compoundFlags) {
    tokens->Add(entry.token);
    if (durations)
        durations->Add(entry.duration);
    if (moveSpeeds)
        moveSpeeds->Add(entry.moveSpeed);
    if (additiveFlags)
        additiveFlags->Add(entry.additive);
    if (compoundFlags)
        compoundFlags->Add(entry.compound);
}

float ModelPartDuration(const ModelAnimationData* part) {
    return part ? ModelGetAnimDuration(part) : 0.0f;
}

}  // namespace

uint32_t ModelFileCurveType(uint32_t curveType) {
    return ModelFileTranslateCode(MODEL_FILE_CURVES, curveType, "curve < arrsize(curves)");
}

uint32_t ModelFileSpawnShape(uint32_t spawnShape) {
    return ModelFileTranslateCode(MODEL_FILE_SHAPES, spawnShape, "shape < arrsize(shapes)");
}

uint32_t ModelFileAlignmentType(uint32_t alignmentType) {
    return ModelFileTranslateCode(MODEL_FILE_ALIGNMENTS, alignmentType, "type < arrsize(types)");
}

uint32_t ModelFileObstacleType(uint32_t type) {
    return ModelFileTranslateCode(MODEL_FILE_OBSTACLE_TYPES, type, "type < arrsize(types)");
}

uint32_t ModelFileEmitterFlags(uint32_t emitterFlags) {
    return ModelFileMoveBits(MODEL_FILE_EMITTER_FLAGS, emitterFlags);
}

uint32_t ModelFileEmitterFlags2(uint32_t flags) {
    return ModelFileMoveBits(MODEL_FILE_PARTICLE_FLAGS, flags);
}

uint32_t ModelFileAffinity(uint32_t affinity) {
    return affinity & 0x1F;
}

uint32_t ModelFileObstacleFlags(uint32_t flags) {
    return flags & 0x3F;
}

uint32_t ModelPackUnitVector(const Vec3& vector) {
    // No byte can exceed 255, so the three fields never overlap and the top byte stays 0. The
    // vector (0, 0, 1) packs to 0x8080FF.
    return ModelPackUnitByte(vector.x) << 16 | ModelPackUnitByte(vector.y) << 8 |
           ModelPackUnitByte(vector.z);
}

Vec3 ModelUnpackUnitVector(uint32_t packed) {
    return MathVec3UnpackUnorm8(packed);
}

void ModelFrameApplyNormalDelta(const Vec3& offset, void* frame) {
    constexpr float epsilon = 0.000001f;
    // The squared length is compared, so 1e-6 stands for a length of 1e-3. Returning here keeps
    // the frame's bytes exactly, whereas going on would rebuild and repack all three vectors.
    if (MathLengthSq(offset) < epsilon)
        return;
    auto* words = static_cast<uint8_t*>(frame);
    const Vec3 normal = ModelUnpackUnitVector(ModelReadWord(words));
    const Vec3 tangent = ModelUnpackUnitVector(ModelReadWord(words + 4));
    const Vec3 newNormal = MathNormalizeSafe(normal + offset, epsilon);
    // The old tangent need not be square to the new normal, so the bitangent is derived first and
    // the tangent then from it. The normal (0, 0, 1) and tangent (1, 0, 0) give the bitangent (0,
    // 1, 0) and the same tangent again. The second cross product needs no normalizing, as its
    // inputs are square to each other and of unit length.
    const Vec3 bitangent = MathNormalizeSafe(MathCross(newNormal, tangent), epsilon);
    const Vec3 newTangent = MathCross(bitangent, newNormal);
    ModelWriteWord(words, ModelPackUnitVector(newNormal));
    ModelWriteWord(words + 4, ModelPackUnitVector(newTangent));
    ModelWriteWord(words + 8, ModelPackUnitVector(bitangent));
}

uint32_t ModelFileBoneNameHash(const ModelGrannySkeleton* skeleton) {
    const uint32_t count = skeleton ? skeleton->Bones.Count() : 0;
    // The bytes are split by hand so that the hash does not depend on the machine's byte order:
    // 300 bones give 2C 01 in hex. A null skeleton hashes like one without bones.
    const uint8_t countBytes[2] = {uint8_t(count), uint8_t(count >> 8)};
    uint32_t hash = HashBytesContinue(HASH_VALUE_SEED, countBytes, sizeof(countBytes));
    TFArray<const char*> names;
    names.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        const char* name = skeleton->Bones.Data()[i].Name.Get();
        // A bone without a name takes part as an empty string, because the sort and strlen need a
        // valid pointer. The array only borrows the names from the skeleton.
        names[i] = name ? name : "";
    }
    std::sort(names.begin(), names.end(), ModelBoneNameLess);
    // The names go in without their terminators. Hashing those too would change the name of every
    // skeleton.
    for (const char* name : names)
        hash = HashBytesContinue(hash, name, unsigned(std::strlen(name)));
    return hash;
}

void ModelFileListBankAnimations(const ModelFileAnimationBank* bank, TFArray<Token64>* tokens,
                                 TFArray<float>* durations, TFArray<float>* moveSpeeds,
                                 TFArray<uint32_t>* additiveFlags, TFArray<uint32_t>* compoundFlags) {
    if (!bank)
        return;
    const ModelAnimationList& animations = bank->animations;
    // Makes room for the plain animations in one step; compounds are not counted and are simply
    // added.
    const unsigned needed = tokens->Count() + animations.Count();
    if (tokens->Capacity() < needed)
        tokens->SetAlloc(needed, tokens->Count());
    for (uint32_t i = 0; i < animations.Count(); ++i) {
        const ModelAnimationData* animation = animations.Data()[i].Get();
        // An empty reference adds nothing to any list, so an index in the lists is not an index in
        // the bank.
        if (!animation)
            continue;
        ModelListBankEntry({animation->token, durations ? ModelGetAnimDuration(animation) : 0.0f,
                            animation->moveSpeed, animation->isAdditive, 0},
                           tokens, durations, moveSpeeds, additiveFlags, compoundFlags);
    }
    const ModelCompoundAnimationData* compounds = bank->compoundAnimations.Data();
    for (uint32_t i = 0; i < bank->compoundAnimations.Count(); ++i) {
        const ModelCompoundAnimationData& compound = compounds[i];
        // A compound names its parts by token, and they are looked up among the animations of the
        // same bank. A part that is not found is null.
        const ModelAnimationData* start = ModelFindAnimationRecord(animations, compound.start);
        const ModelAnimationData* loop = ModelFindAnimationRecord(animations, compound.loop);
        const ModelAnimationData* end = ModelFindAnimationRecord(animations, compound.end);
        // An end part alone does not make a compound, but a start or a loop alone does. The entry
        // is skipped before anything is added, so the lists stay in step.
        if (!start && !loop) {
            char text[MODEL_TOKEN_TEXT_CHARS];
            Token64ToStr(compound.token, text, sizeof(text));
            LogMsg(LOG_SEVERITY_ERROR, "Invalid compound animation: %s", text);
            continue;
        }
        // Parts of 0.5, 2 and 0.25 are listed as 2.75. Without a duration list the parts are not
        // measured at all, and the 0 is never stored.
        const float duration =
            durations ? ModelPartDuration(start) + ModelPartDuration(loop) + ModelPartDuration(end) : 0.0f;
        ModelListBankEntry({compound.token, duration, loop ? loop->moveSpeed : 0.0f,
                            loop ? loop->isAdditive : 0, 1},
                           tokens, durations, moveSpeeds, additiveFlags, compoundFlags);
    }
}
