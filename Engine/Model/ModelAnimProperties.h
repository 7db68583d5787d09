#pragma once
// Animation properties: typed values that clips (at points of their
// timeline) and bank files (for the whole model) carry to switch and tune
// the model's inverse kinematics and level of detail. A batch of new and
// ended properties is applied at once; an ended property falls back to the
// value the model's banks hold.

#include "Engine/Model/AnimLayer.h"
#include "Engine/Model/ModelLocalArray.h"

#include <cstdint>

namespace NModel {

class CModel;
class CModelFile;

// The known property tokens.
inline constexpr Token64 MODEL_ANIM_PROP_AIM_IK = 0x0000000000B4B521ull;          // "aimik"
inline constexpr Token64 MODEL_ANIM_PROP_FOOT_IK = 0x00000000169A3DE6ull;         // "footik"
inline constexpr Token64 MODEL_ANIM_PROP_TERRAIN_ORIENT = 0x000000051C54C9F4ull;  // "torient"
inline constexpr Token64 MODEL_ANIM_PROP_IKSPINEC = 0x000000195C984D69ull;        // "ikspinec"
inline constexpr Token64 MODEL_ANIM_PROP_QUADRUPED = 0x00000024569A3DE6ull;       // "footikqd"
inline constexpr Token64 MODEL_ANIM_PROP_AIMIKHCL = 0x00000060D0B4B521ull;        // "aimikhcl"
inline constexpr Token64 MODEL_ANIM_PROP_AIMIKVCL = 0x00000060ECB4B521ull;        // "aimikvcl"
inline constexpr Token64 MODEL_ANIM_PROP_TERRAIN_CLAMP_AXIS1 = 0x0000049D1C54C9F4ull;  // "torientsd"
inline constexpr Token64 MODEL_ANIM_PROP_TERRAIN_CLAMP_A0 = 0x00000B151C54C9F4ull;     // "torientbk"
inline constexpr Token64 MODEL_ANIM_PROP_TERRAIN_CLAMP_B0 = 0x000017351C54C9F4ull;     // "torientfw"
inline constexpr Token64 MODEL_ANIM_PROP_AIM_CONFIG = 0x0050B32CA0B4B521ull;  // "aimikpreset"
inline constexpr Token64 MODEL_ANIM_PROP_LOD_NEAR = 0x10028E28E45811ECull;    // "lodpercent01"
inline constexpr Token64 MODEL_ANIM_PROP_LOD_FAR = 0x20028E28E45811ECull;     // "lodpercent02"
// Numbered 1 to 4 in the top four bits ("footikee01" .. "footikee04").
inline constexpr Token64 MODEL_ANIM_PROP_FOOTIKEE = 0x00000029569A3DE6ull;
// Numbered 1 to 4 in the top four bits ("footikax01" .. "footikax04").
inline constexpr Token64 MODEL_ANIM_PROP_FOOTIKAX = 0x000000C0569A3DE6ull;

// Ankle bones of a two-legged model (the first two) and a four-legged one.
inline constexpr Token64 DEFAULT_ANKLE_TOKENS[4] = {0x18562DC1ull, 0x24562DC1ull, 0x1949A657ull,
                                                    0x2549A657ull};

// What one batch collects and applies at its end.
struct ModelAnimIkSettings {
    TModelLocalArray<Token64, 16> kneeAxisTokens;
    TModelLocalArray<Token64, 16> ankleTokens;
    bool clampsSet = false;
    float clampsA[2] = {0.17453294f, 0.17453294f};
    float clampsB[2] = {0.17453294f, 0.17453294f};
    bool footIkOn = false;
    bool quadruped = false;
};

// Applies a batch: ended properties restored from the banks (unless a new
// record has the same token), the enable properties before the others,
// then the collected ankle, knee-axis and clamp settings.
void ModelAnimApplyProperties(CModel* model, uint32_t newCount, const ModelAnimProperty* newProperties,
                              uint32_t endedCount, const ModelAnimProperty* endedProperties);
// Applies one property of the known table; others are ignored.
void ModelAnimApplyProperty(CModel* model, const ModelAnimProperty& property, ModelAnimIkSettings* settings);
// True when the record has the expected type; otherwise logs and is false.
bool ModelAnimCheckPropertyType(const ModelAnimProperty& property, uint32_t expected);
// Applies the property table of file as new properties when file is the
// model file of one of the model's banks.
void ModelAnimApplyBankFileProperties(CModel* model, const CModelFile* file);

}  // namespace NModel
