#pragma once
// The records of the animation data file, in their stored byte-packed
// layout: pointer fields stay self-relative offsets resolved on access
// (docs/pack-files.md), qwords and floats are read by member access or
// memcpy, strings unit by unit. The definitions below describe the same
// layouts to the pack reader and writer.

#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

namespace Animation {

enum : uint32_t {
    ANIM_FILE_TYPE = PackFourcc('a', 'n', 'i', 'm'),
    ANIM_CHUNK_SEQUENCES = PackFourcc('s', 'e', 'q', 'n'),
    ANIM_CHUNK_FALLBACKS = PackFourcc('f', 'a', 'l', 'l'),
    ANIM_CHUNK_MACHINES = PackFourcc('m', 'a', 'c', 'h'),
    ANIM_CHUNK_CONFIG = PackFourcc('c', 'n', 'f', 'g'),
    ANIM_CHUNK_VERSION = 0,
    // Archive file ids of the animation data: the client context thread's
    // file and the one of every other thread context.
    ANIM_FILE_ID_CLIENT = 184788,
    ANIM_FILE_ID_OTHER = 184787,
};

// The kinds of a machine action (its variant's alternative index).
enum EMachineActionType : uint32_t {
    ANIM_MACHINE_ACTION_PLAY_ANIMATION = 0,
    ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS = 1,
    ANIM_MACHINE_ACTION_SET_ROTATION = 2,
    ANIM_MACHINE_ACTION_TYPES = 3,
};

using PackAnimString = NPackFile::TPackPtr<char16_t>;
template <class T>
using TPackAnimArray = NPackFile::TPackArray<T>;
template <class T>
using TPackAnimRef = NPackFile::TPackPtr<T>;

#pragma pack(push, 1)

// A variant field: the alternative's index and a reference to its record.
struct PackAnimVariant {
    uint32_t index;
    NPackFile::TPackPtr<uint8_t> data;
};

// --- 'mach' ------------------------------------------------------------------

struct PackAnimMachineActionPlayAnimation {
    uint64_t sequence;
    float blendInTime;
    float blendOutTime;
    uint32_t flags;
};
struct PackAnimMachineActionSetAnimationOptions {
    float blendInTime;
    float blendOutTime;
    uint32_t flags;
};
struct PackAnimMachineActionSetRotation {
    float rotation[4];
};
struct PackAnimMachineAction {
    PackAnimVariant actionData;
};
struct PackAnimMachineActionBlock {
    TPackAnimArray<PackAnimMachineAction> actions;
};
struct PackAnimMachineActionVariant {
    uint64_t token;
    TPackAnimRef<PackAnimMachineActionBlock> actionBlock;
};
struct PackAnimMachineActionVariantBlock {
    TPackAnimArray<PackAnimMachineActionVariant> actionVariants;
};
struct PackAnimMachineTransitionVariant {
    uint64_t token;
    TPackAnimRef<PackAnimMachineActionBlock> actionBlock;
};
struct PackAnimMachineTransition {
    PackAnimString name;
    PackAnimString targetStateName;
    TPackAnimRef<PackAnimMachineActionBlock> actionBlock;
    TPackAnimArray<PackAnimMachineTransitionVariant> variants;
};
struct PackAnimMachineStateVariant {
    uint64_t token;
    TPackAnimRef<PackAnimMachineActionBlock> actionBlock;
    TPackAnimRef<PackAnimMachineActionVariantBlock> actionVariantBlock;
    TPackAnimArray<PackAnimMachineTransition> transitions;
};
struct PackAnimMachineState {
    PackAnimString name;
    TPackAnimRef<PackAnimMachineActionBlock> actionBlock;
    TPackAnimRef<PackAnimMachineActionVariantBlock> actionVariantBlock;
    TPackAnimArray<PackAnimMachineTransition> transitions;
    TPackAnimArray<PackAnimMachineStateVariant> variants;
};
struct PackAnimMachine {
    TPackAnimArray<PackAnimMachineState> states;
};
struct PackAnimModel {
    PackAnimString modelFileId;  // a file reference
    PackAnimString modelFileRaw;
    uint32_t machineIndex;
};
struct PackAnimMachines {
    TPackAnimArray<PackAnimMachine> machines;
    TPackAnimArray<PackAnimModel> models;
};

// --- 'seqn' ------------------------------------------------------------------

struct PackAnimSequenceChargeStage {
    uint16_t duration;
    uint8_t endingChargeLevel;
};
struct PackAnimSequenceStepAction {
    uint32_t duration;
};
struct PackAnimSequenceStepMove {
    uint32_t duration;
    float moveRotation[4];
    float facingRotation[4];
    float velocity[2];
};
struct PackAnimSequenceStep {
    uint8_t type;
    float animationSpeed;
    uint32_t flags;  // bit 7: the movement context skips the step
    TPackAnimRef<PackAnimSequenceStepAction> action;
    TPackAnimRef<PackAnimSequenceStepMove> move;
};
struct PackAnimSequenceTrigger {
    uint8_t trigger;
    uint32_t time;
    uint32_t flags;
};
struct PackAnimSequenceData {
    uint64_t token;  // the variant
    uint32_t flags;
    float blendInTime;
    float blendOutTime;
    TPackAnimArray<PackAnimSequenceChargeStage> chargeStages;
    TPackAnimArray<PackAnimSequenceStep> steps;
    TPackAnimArray<PackAnimSequenceTrigger> triggers;
};
struct PackAnimSequence {
    uint64_t sequence;
    TPackAnimArray<PackAnimSequenceData> animationData;  // sorted by token
};
struct PackAnimSequences {
    TPackAnimArray<PackAnimSequence> sequences;  // sorted by sequence
};

// --- 'fall' ------------------------------------------------------------------

struct PackAnimFallback {
    uint64_t sourceAnim;
    TPackAnimArray<uint64_t> targetAnims;
};
struct PackAnimFallbacks {
    TPackAnimArray<PackAnimFallback> fallbacks;
};

// --- 'cnfg' ------------------------------------------------------------------

struct PackAnimAimIKBone {
    uint64_t boneToken;
    float clampAngle;
    float weight;
    float smoothingWeight;
};
struct PackAnimAimIKConfig {
    uint64_t name;
    uint64_t boneEye;
    uint64_t boneSight;
    float frustumHAngle;
    float frustumVAngle;
    float frustumLength;
    float targetVelocityConstraint;
    TPackAnimArray<PackAnimAimIKBone> bones;
    uint8_t flags;  // bits 0-2
};
struct PackAnimConfig {
    TPackAnimArray<PackAnimAimIKConfig> aimIKConfigs;
};

#pragma pack(pop)

static_assert(sizeof(PackAnimMachines) == 16 && sizeof(PackAnimModel) == 12 && sizeof(PackAnimMachine) == 8);
static_assert(sizeof(PackAnimMachineState) == 28 && sizeof(PackAnimMachineStateVariant) == 24);
static_assert(sizeof(PackAnimMachineTransition) == 20 && sizeof(PackAnimMachineTransitionVariant) == 12);
static_assert(sizeof(PackAnimMachineActionVariantBlock) == 8 && sizeof(PackAnimMachineActionVariant) == 12);
static_assert(sizeof(PackAnimMachineActionBlock) == 8 && sizeof(PackAnimMachineAction) == 8);
static_assert(sizeof(PackAnimMachineActionPlayAnimation) == 20);
static_assert(sizeof(PackAnimMachineActionSetAnimationOptions) == 12);
static_assert(sizeof(PackAnimMachineActionSetRotation) == 16);
static_assert(sizeof(PackAnimSequences) == 8 && sizeof(PackAnimSequence) == 16);
static_assert(sizeof(PackAnimSequenceData) == 44 && sizeof(PackAnimSequenceChargeStage) == 3);
static_assert(sizeof(PackAnimSequenceStep) == 17 && sizeof(PackAnimSequenceStepAction) == 4);
static_assert(sizeof(PackAnimSequenceStepMove) == 44 && sizeof(PackAnimSequenceTrigger) == 9);
static_assert(sizeof(PackAnimFallbacks) == 8 && sizeof(PackAnimFallback) == 16);
static_assert(sizeof(PackAnimConfig) == 8 && sizeof(PackAnimAimIKConfig) == 49);
static_assert(sizeof(PackAnimAimIKBone) == 20);

// The root definitions of the four chunks at version 0 (for the reader's
// checked lock and for the writer).
extern const NPackFile::PackTypeDef g_packAnimSequencesDef[];
extern const NPackFile::PackTypeDef g_packAnimFallbacksDef[];
extern const NPackFile::PackTypeDef g_packAnimMachinesDef[];
extern const NPackFile::PackTypeDef g_packAnimConfigDef[];

}  // namespace Animation
