/*
 * Describes the layout of the animation chunks to the pack file layer, as tables that mirror the
 * PackAnim structs. A table lists its struct's fields in order and ends with a terminator carrying
 * the struct's name and size. Array and pointer fields refer to the table of their element, so the
 * tables form trees that end in the four roots at the bottom. No offsets are given, so a change to
 * a struct's fields or their order has to be made in its table as well. Nested tables are defined
 * before the ones that use them.
 */
#include "Game/Animation/AnimRecords.h"

namespace Animation {

using namespace NPackFile;

namespace {

// The type is a plain 64-bit value; the hint bit marks it as a token without changing the stored
// size.
constexpr uint32_t ANIM_TOKEN = PACK_TYPE_QWORD | PACK_HINT_TOKEN;

// --- 'mach' ------------------------------------------------------------------

const PackTypeDef g_packAnimPlayAnimationDef[] = {
    {ANIM_TOKEN, "sequence", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendOutTime", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionPlayAnimation", nullptr, sizeof(PackAnimMachineActionPlayAnimation)},
};
// Has the fields of the play action without the sequence. The sequence comes first there, so the
// two records cannot be read as one another.
const PackTypeDef g_packAnimSetOptionsDef[] = {
    {PACK_TYPE_FLOAT, "blendInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendOutTime", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionSetAnimationOptions", nullptr,
     sizeof(PackAnimMachineActionSetAnimationOptions)},
};
// The four floats are what CMachineActionSetRotation::GetRotation copies out as one AnimRotation.
const PackTypeDef g_packAnimSetRotationDef[] = {
    {PACK_TYPE_FLOAT4, "rotation", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionSetRotation", nullptr, sizeof(PackAnimMachineActionSetRotation)},
};
// The position in this list is the kind number stored in the file. It must agree with the
// ANIM_MACHINE_ACTION values and with the switch in CMachineActionBlock; swapping two entries
// would describe one kind's data with the other's layout.
const PackTypeDef* const g_packAnimActionAlternatives[ANIM_MACHINE_ACTION_TYPES] = {
    g_packAnimPlayAnimationDef,
    g_packAnimSetOptionsDef,
    g_packAnimSetRotationDef,
};
// For a variant field the last column holds the number of alternatives. AnimMachineCheckBlock
// compares the stored index with the same constant.
const PackTypeDef g_packAnimActionDef[] = {
    {PACK_TYPE_VARIANT, "actionData", g_packAnimActionAlternatives, ANIM_MACHINE_ACTION_TYPES},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineAction", nullptr, sizeof(PackAnimMachineAction)},
};
const PackTypeDef g_packAnimActionBlockDef[] = {
    {PACK_TYPE_ARRAY, "actions", g_packAnimActionDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionBlock", nullptr, sizeof(PackAnimMachineActionBlock)},
};
// The token is what the built object derives its match mask from. The block is a pointer and may
// be null, which gives a variant with no actions.
const PackTypeDef g_packAnimActionVariantDef[] = {
    {ANIM_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_POINTER, "actionBlock", g_packAnimActionBlockDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionVariant", nullptr, sizeof(PackAnimMachineActionVariant)},
};
const PackTypeDef g_packAnimActionVariantBlockDef[] = {
    {PACK_TYPE_ARRAY, "actionVariants", g_packAnimActionVariantDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineActionVariantBlock", nullptr, sizeof(PackAnimMachineActionVariantBlock)},
};
// The fields equal those of the action variant, but the terminator names a different struct, so
// the table is separate.
const PackTypeDef g_packAnimTransitionVariantDef[] = {
    {ANIM_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_POINTER, "actionBlock", g_packAnimActionBlockDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineTransitionVariant", nullptr, sizeof(PackAnimMachineTransitionVariant)},
};
// The target is stored as a state name and not as an index, so nothing in the layout guarantees
// that the state exists. The name may be null, which the look-up keeps apart from an empty one.
const PackTypeDef g_packAnimTransitionDef[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_WSTRING, "targetStateName", nullptr, 0},
    {PACK_TYPE_POINTER, "actionBlock", g_packAnimActionBlockDef, 0},
    {PACK_TYPE_ARRAY, "variants", g_packAnimTransitionVariantDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineTransition", nullptr, sizeof(PackAnimMachineTransition)},
};
// Has no name field, as a variant answers with the name of the state that owns it. It also has no
// variants array, which ends the nesting here.
const PackTypeDef g_packAnimStateVariantDef[] = {
    {ANIM_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_POINTER, "actionBlock", g_packAnimActionBlockDef, 0},
    {PACK_TYPE_POINTER, "actionVariantBlock", g_packAnimActionVariantBlockDef, 0},
    {PACK_TYPE_ARRAY, "transitions", g_packAnimTransitionDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineStateVariant", nullptr, sizeof(PackAnimMachineStateVariant)},
};
// The fields between name and variants repeat those of the state variant, so that
// AnimMachineCheckBody can read either record.
const PackTypeDef g_packAnimStateDef[] = {
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_POINTER, "actionBlock", g_packAnimActionBlockDef, 0},
    {PACK_TYPE_POINTER, "actionVariantBlock", g_packAnimActionVariantBlockDef, 0},
    {PACK_TYPE_ARRAY, "transitions", g_packAnimTransitionDef, 0},
    {PACK_TYPE_ARRAY, "variants", g_packAnimStateVariantDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachineState", nullptr, sizeof(PackAnimMachineState)},
};
const PackTypeDef g_packAnimMachineDef[] = {
    {PACK_TYPE_ARRAY, "states", g_packAnimStateDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachine", nullptr, sizeof(PackAnimMachine)},
};
// The machineIndex is a plain number to this layer. That it lies below the machine count is tested
// by AnimMachineCheckChunk, after the types have been applied.
const PackTypeDef g_packAnimModelDef[] = {
    {PACK_TYPE_FILEREF, "modelFileId", nullptr, 0},
    {PACK_TYPE_WSTRING, "modelFileRaw", nullptr, 0},
    {PACK_TYPE_DWORD, "machineIndex", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimModel", nullptr, sizeof(PackAnimModel)},
};

// --- 'seqn' ------------------------------------------------------------------

const PackTypeDef g_packAnimChargeStageDef[] = {
    {PACK_TYPE_WORD, "duration", nullptr, 0},
    {PACK_TYPE_BYTE, "endingChargeLevel", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceChargeStage", nullptr, sizeof(PackAnimSequenceChargeStage)},
};
// A record of its own, though it has a single field, because a step refers to it by a pointer that
// may be null.
const PackTypeDef g_packAnimStepActionDef[] = {
    {PACK_TYPE_DWORD, "duration", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceStepAction", nullptr, sizeof(PackAnimSequenceStepAction)},
};
const PackTypeDef g_packAnimStepMoveDef[] = {
    {PACK_TYPE_DWORD, "duration", nullptr, 0},
    {PACK_TYPE_FLOAT4, "moveRotation", nullptr, 0},
    {PACK_TYPE_FLOAT4, "facingRotation", nullptr, 0},
    {PACK_TYPE_FLOAT2, "velocity", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceStepMove", nullptr, sizeof(PackAnimSequenceStepMove)},
};
// The action and move parts are separate optional records, so a reader must test each pointer
// before use. A step without a move does not store its rotations and velocity.
const PackTypeDef g_packAnimStepDef[] = {
    {PACK_TYPE_BYTE, "type", nullptr, 0},
    {PACK_TYPE_FLOAT, "animationSpeed", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_POINTER, "action", g_packAnimStepActionDef, 0},
    {PACK_TYPE_POINTER, "move", g_packAnimStepMoveDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceStep", nullptr, sizeof(PackAnimSequenceStep)},
};
const PackTypeDef g_packAnimTriggerDef[] = {
    {PACK_TYPE_BYTE, "trigger", nullptr, 0},
    {PACK_TYPE_DWORD, "time", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceTrigger", nullptr, sizeof(PackAnimSequenceTrigger)},
};
// Holds three independent arrays, each with its own count, and any of them may be empty. The token
// here belongs to this one data record, apart from the sequence token of the record around it.
const PackTypeDef g_packAnimSequenceDataDef[] = {
    {ANIM_TOKEN, "token", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendInTime", nullptr, 0},
    {PACK_TYPE_FLOAT, "blendOutTime", nullptr, 0},
    {PACK_TYPE_ARRAY, "chargeStages", g_packAnimChargeStageDef, 0},
    {PACK_TYPE_ARRAY, "steps", g_packAnimStepDef, 0},
    {PACK_TYPE_ARRAY, "triggers", g_packAnimTriggerDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequenceData", nullptr, sizeof(PackAnimSequenceData)},
};
// One sequence token can own several data records, which are told apart by their own tokens.
const PackTypeDef g_packAnimSequenceDef[] = {
    {ANIM_TOKEN, "sequence", nullptr, 0},
    {PACK_TYPE_ARRAY, "animationData", g_packAnimSequenceDataDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequence", nullptr, sizeof(PackAnimSequence)},
};

// --- 'fall' and 'cnfg' -------------------------------------------------------

const PackTypeDef g_packAnimFallbackDef[] = {
    {ANIM_TOKEN, "sourceAnim", nullptr, 0},
    {PACK_TYPE_ARRAY, "targetAnims", PackDefQword, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimFallback", nullptr, sizeof(PackAnimFallback)},
};
// Elements of the bones array in the aim configuration, so each bone has its own clamp angle and
// weights.
const PackTypeDef g_packAnimAimIKBoneDef[] = {
    {ANIM_TOKEN, "boneToken", nullptr, 0},
    {PACK_TYPE_FLOAT, "clampAngle", nullptr, 0},
    {PACK_TYPE_FLOAT, "weight", nullptr, 0},
    {PACK_TYPE_FLOAT, "smoothingWeight", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimAimIKBone", nullptr, sizeof(PackAnimAimIKBone)},
};
// The flags byte comes after the bones array, and the array's elements are stored elsewhere, so
// the number of bones does not move it.
const PackTypeDef g_packAnimAimIKConfigDef[] = {
    {ANIM_TOKEN, "name", nullptr, 0},
    {ANIM_TOKEN, "boneEye", nullptr, 0},
    {ANIM_TOKEN, "boneSight", nullptr, 0},
    {PACK_TYPE_FLOAT, "frustumHAngle", nullptr, 0},
    {PACK_TYPE_FLOAT, "frustumVAngle", nullptr, 0},
    {PACK_TYPE_FLOAT, "frustumLength", nullptr, 0},
    {PACK_TYPE_FLOAT, "targetVelocityConstraint", nullptr, 0},
    {PACK_TYPE_ARRAY, "bones", g_packAnimAimIKBoneDef, 0},
    {PACK_TYPE_BYTE, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimAimIKConfig", nullptr, sizeof(PackAnimAimIKConfig)},
};

}  // namespace

// Root of the machine chunk. Models refer to machines by index, so several models can share one
// machine. The roots stand outside the unnamed namespace, but a const array still needs an extern
// declaration in view to be usable from other source files.
const PackTypeDef g_packAnimMachinesDef[] = {
    {PACK_TYPE_ARRAY, "machines", g_packAnimMachineDef, 0},
    {PACK_TYPE_ARRAY, "models", g_packAnimModelDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimMachines", nullptr, sizeof(PackAnimMachines)},
};
const PackTypeDef g_packAnimSequencesDef[] = {
    {PACK_TYPE_ARRAY, "sequences", g_packAnimSequenceDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimSequences", nullptr, sizeof(PackAnimSequences)},
};
// Each fallback pairs one source animation with a list of targets, whose elements use the shared
// 64-bit table and so carry no token hint.
const PackTypeDef g_packAnimFallbacksDef[] = {
    {PACK_TYPE_ARRAY, "fallbacks", g_packAnimFallbackDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimFallbacks", nullptr, sizeof(PackAnimFallbacks)},
};
// The array is the root's single field, so a configuration chunk with no aim entries is simply an
// array with a count of 0.
const PackTypeDef g_packAnimConfigDef[] = {
    {PACK_TYPE_ARRAY, "aimIKConfigs", g_packAnimAimIKConfigDef, 0},
    {PACK_TYPE_TERMINATOR, "PackAnimConfig", nullptr, sizeof(PackAnimConfig)},
};

}  // namespace Animation
