// Animation properties: the batch, the table of known tokens and the
// fallback of ended properties to the banks' values.

#include "Engine/Model/ModelAnimProperties.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelIK.h"
#include "Engine/Model/ModelInt.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/Token/Token.h"

#include <algorithm>

namespace NModel {

namespace {

// Angle properties hold degrees, but the IK setters and the clamp arrays take radians: 20 becomes
// about 0.349.
constexpr float kAnimPropDegrees = 0.017453292f;
// Indexed by the expected property type when a type mismatch is logged, so the order has to follow
// the type constants.
constexpr const char16_t* const propTypeNames[] = {u"bool", u"float", u"token64", u"int", u"string"};
constexpr Token64 kAnimPropNumberMask = Token64(0xF) << 60;

using AnimPropList = TModelLocalArray<ModelAnimProperty, 32>;

// Only the low 32 bits of val count, so a value with bits set just above them reads as false.
bool AnimPropBool(const ModelAnimProperty& property) {
    return uint32_t(property.val) != 0;
}

float AnimPropRadians(const ModelAnimProperty& property) {
    return ModelAnimPropertyFloat(property) * kAnimPropDegrees;
}

// The number 1 to 4 in the top four bits of a numbered token, or 0.
bool AnimPropIsNumbered(Token64 id, Token64 base) {
    // For "footikee02", 0x20000029569A3DE6, the shift gives 2 and masking leaves
    // 0x00000029569A3DE6, the base. The bare base gives 0 and is refused, as is 5.
    const unsigned number = unsigned(id >> 60);
    return (id & ~kAnimPropNumberMask) == base && number >= 1 && number <= 4;
}

// These three switch a kind of IK and go in the first pass of a batch. IKSPINEC is also a bool but
// stays out, because it needs terrain orientation to be on already.
bool AnimPropIsEnable(Token64 id) {
    return id == MODEL_ANIM_PROP_AIM_IK || id == MODEL_ANIM_PROP_FOOT_IK || id == MODEL_ANIM_PROP_TERRAIN_ORIENT;
}

ModelAnimProperty AnimPropFromFile(const ModelPropertyData* record) {
    return {record->id, record->type, record->time, record->val, record->strVal.Get()};
}

// The record of token in a file's table (sorted by token), or null.
const ModelPropertyData* AnimPropFindInFile(const CModelFile* file, Token64 token) {
    const ModelFileProperties* data = file ? file->m_propertyData : nullptr;
    if (!data)
        return nullptr;
    const ModelPropertyData* begin = data->properties.Data();
    const ModelPropertyData* end = begin + data->properties.Count();
    // lower_bound gives the first record whose id is not below token. That can be the end or a
    // record with a larger id, so both are checked before it is returned.
    const ModelPropertyData* found = std::lower_bound(
        begin, end, token, [](const ModelPropertyData& record, Token64 key) { return Token64(record.id) < key; });
    return found != end && Token64(found->id) == token ? found : nullptr;
}

// The value the banks hold for token: the last bank in list order that
// has it wins.
bool AnimPropFindInBanks(const CModel* model, Token64 token, ModelAnimProperty* out) {
    // The walk doesn't stop at the first hit, because a later bank overwrites an earlier one:
    // values 10, 30 and 20 in list order give 20. When no bank has the token, out is left
    // untouched.
    bool found = false;
    for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->next) {
        if (const ModelPropertyData* record = AnimPropFindInFile(bank->bankModelFile, token)) {
            *out = AnimPropFromFile(record);
            found = true;
        }
    }
    return found;
}

bool AnimPropIsBankFile(const CModel* model, const CModelFile* file) {
    for (const ModelAnimBankDirectory* bank = model->m_animationBanks; bank; bank = bank->next)
        if (bank->bankModelFile == file)
            return true;
    return false;
}

bool AnimPropIsNew(Token64 id, uint32_t newCount, const ModelAnimProperty* newProperties) {
    for (uint32_t i = 0; i < newCount; ++i)
        if (newProperties[i].id == id)
            return true;
    return false;
}

// Turns each ended property into the value to go back to, in the order given. Only the id of an
// ended property is used, never its old value. One that no bank holds adds nothing, apart from the
// aim configuration, so what it last set stays in force.
void AnimPropCollectRestores(const CModel* model, uint32_t newCount, const ModelAnimProperty* newProperties,
                             uint32_t endedCount, const ModelAnimProperty* endedProperties, AnimPropList* restore) {
    for (uint32_t i = 0; i < endedCount; ++i) {
        const Token64 id = endedProperties[i].id;
        // A token that is also new is dropped here instead of being overwritten later. Otherwise
        // an ended "footik" could switch foot IK off just before the new record switches it on
        // again.
        if (AnimPropIsNew(id, newCount, newProperties))
            continue;
        ModelAnimProperty value;
        if (AnimPropFindInBanks(model, id, &value)) {
            restore->Add(value);
        } else if (id == MODEL_ANIM_PROP_AIM_CONFIG && model->m_ikc && model->m_ikc->ikData) {
            // Without a bank value, the aim configuration goes back to the one requested for the
            // model. The record carries the token64 type so that it passes the same type check as
            // a record from a file.
            const ModelAnimProperty config = {id, MODEL_ANIM_PROP_TOKEN64, 0.0f,
                                              model->m_ikc->ikData->aim.requestedConfig, nullptr};
            restore->Add(config);
        }
    }
}

// Called twice for each list, first for the enable properties and then for the rest. Order within
// the list is kept, which decides the order of the ankles and knee axes.
void AnimPropApplyPass(CModel* model, uint32_t count, const ModelAnimProperty* properties, bool enables,
                       ModelAnimIkSettings* settings) {
    for (uint32_t i = 0; i < count; ++i)
        if (AnimPropIsEnable(properties[i].id) == enables)
            ModelAnimApplyProperty(model, properties[i], settings);
}

// Runs once after all passes, because ankles, knee axes and clamps are handed to the model as
// whole sets and the batch may still have switched their kind of IK on or off.
void AnimPropFinish(CModel* model, const ModelAnimIkSettings& settings) {
    if (model->IsFootIKOn()) {
        // Ankles named in the batch win. The defaults are used only when this batch switched foot
        // IK on, so a batch that doesn't mention "footik" keeps the ankles the model has.
        if (settings.ankleTokens.Count())
            model->FootIKSetAnkleTokens(settings.ankleTokens.Count(), settings.ankleTokens.Ptr());
        else if (settings.footIkOn)
            model->FootIKSetAnkleTokens(settings.quadruped ? 4 : 2, DEFAULT_ANKLE_TOKENS);
        if (settings.kneeAxisTokens.Count())
            model->FootIKSetKneeAxii(settings.kneeAxisTokens.Count(), settings.kneeAxisTokens.Ptr());
    }
    // Without the clampsSet test, a batch with no clamp property would replace the model's clamps
    // with the defaults. With only "torientbk" at 5 degrees, clampsA[0] is 5 degrees and the other
    // three limits keep their default of 10.
    if (model->IsTerrainOrientOn() && settings.clampsSet) {
        // Index 0 of both clamp arrays belongs to the first axis and index 1 to the second.
        const Vec3 axes[2] = {{0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
        model->TerrainOrientSetClamps(2, axes, settings.clampsA, settings.clampsB);
    }
}

void AnimPropWorldCallback(const CModel* model, ModelWorldCallback* callback, void** data) {
    *callback = model->m_ikc ? model->m_ikc->worldCallback : nullptr;
    *data = model->m_ikc ? model->m_ikc->worldCallbackData : nullptr;
}

void AnimPropTerrainOrient(CModel* model, bool on) {
    const int result = model->TerrainOrientEnable(on);
    // The parameters are set only after a successful switch on. Switching off returns here and
    // leaves the probe settings as they were.
    if (!on || !model->m_ikc || !result)
        return;
    ModelWorldCallback callback;
    void* data;
    // TerrainOrientSetParams takes the callback along with the distances, so the model's current
    // one is read and passed back. Passing null would lose the ground probe.
    AnimPropWorldCallback(model, &callback, &data);
    model->TerrainOrientSetParams(callback, Vec3{0.0f, 0.0f, 1.0f}, 19.685f, 39.37f, 0.5f, data, 1.0f);
}

void AnimPropSpineBones(CModel* model, bool on) {
    // Terrain orientation switched on in the same batch counts, because the enable pass has
    // already run.
    if (!model->IsTerrainOrientOn()) {
        ModelLog(model, LOG_SEVERITY_ERROR, "Cannot apply IKSPINEC: TerrainOrient disabled");
        return;
    }
    if (!on) {
        model->TerrainOrientSetSpineBones(0, nullptr);
        return;
    }
    Token64 bones[3];
    // The property is only a switch. The bone names come from the model's own properties
    // "ikspinec01" to "ikspinec03", whose number is i + 1 in the top four bits. A missing one is
    // passed as 0, and the count stays 3.
    for (uint32_t i = 0; i < 3; ++i)
        bones[i] = model->GetU64Property(MODEL_ANIM_PROP_IKSPINEC | (Token64(i + 1) << 60), 0);
    model->TerrainOrientSetSpineBones(3, bones);
}

// AIMIKHCL sets the yaw limit, AIMIKVCL both pitch limits.
void AnimPropAimLimits(CModel* model, const ModelAnimProperty& property, bool yaw) {
    if (!model->IsAimIKOn()) {
        ModelLog(model, LOG_SEVERITY_ERROR, yaw ? "Cannot apply AIMIKHCL: AimIk disabled"
                                                : "Cannot apply AIMIKVCL: AimIk disabled");
        return;
    }
    float yawLimit, pitchDown, pitchUp, minForward;
    // AimIKSetParams2 takes all four limits at once, so the current ones are read first.
    model->AimIKGetParams2(&yawLimit, &pitchDown, &pitchUp, &minForward);
    const float value = AnimPropRadians(property);
    if (yaw)
        model->AimIKSetParams2(value, pitchUp, pitchUp, minForward);
    else
        model->AimIKSetParams2(yawLimit, value, value, minForward);
}

void AnimPropTerrainClamp(CModel* model, Token64 id, float radians, ModelAnimIkSettings* settings) {
    // Returns without a message, unlike the other settings, and leaves clampsSet false so that
    // AnimPropFinish doesn't touch the clamps.
    if (!model->IsTerrainOrientOn())
        return;
    settings->clampsSet = true;
    // AXIS1 sets both limits of the second axis, while A0 and B0 each set one limit of the first.
    // The last branch takes any other id as B0, so callers must pass only the three clamp tokens.
    if (id == MODEL_ANIM_PROP_TERRAIN_CLAMP_AXIS1) {
        settings->clampsA[1] = radians;
        settings->clampsB[1] = radians;
    } else if (id == MODEL_ANIM_PROP_TERRAIN_CLAMP_A0) {
        settings->clampsA[0] = radians;
    } else {
        settings->clampsB[0] = radians;
    }
}

void AnimPropLodDistance(CModel* model, uint32_t index, float value) {
    // Only a distance still at its default is replaced. The flag is cleared below, so the first
    // value wins and later batches, or a restored bank value, change nothing.
    if (!model->m_lodDistanceDefault[index])
        return;
    model->m_lodDistances[index] = std::clamp(value, 0.0f, 1.0f);
    model->m_lodDistanceDefault[index] = false;
}

// The lists fill in the order the records are applied, not by the number in the token:
// "footikee02" ahead of "footikee01" puts its ankle first.
void AnimPropFootList(CModel* model, const ModelAnimProperty& property, bool ankles,
                      ModelAnimIkSettings* settings) {
    if (!model->IsFootIKOn()) {
        ModelLog(model, LOG_SEVERITY_ERROR, ankles ? "Cannot apply FOOTIKEEx: FootIk disabled"
                                                   : "Cannot apply FOOTIKAXx: FootIk disabled");
        return;
    }
    if (ankles)
        settings->ankleTokens.Add(property.val);
    else
        settings->kneeAxisTokens.Add(property.val);
}

// The type a known token must have; false for a token of no meaning here.
bool AnimPropExpectedType(Token64 id, uint32_t* type) {
    switch (id) {
    case MODEL_ANIM_PROP_AIM_IK:
    case MODEL_ANIM_PROP_FOOT_IK:
    case MODEL_ANIM_PROP_TERRAIN_ORIENT:
    // Only the bare token is a property to apply. The numbered ones fall to the default case and
    // are ignored, and AnimPropSpineBones looks them up itself.
    case MODEL_ANIM_PROP_IKSPINEC:
    case MODEL_ANIM_PROP_QUADRUPED:
        *type = MODEL_ANIM_PROP_BOOL;
        return true;
    case MODEL_ANIM_PROP_AIMIKHCL:
    case MODEL_ANIM_PROP_AIMIKVCL:
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_AXIS1:
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_A0:
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_B0:
    case MODEL_ANIM_PROP_LOD_NEAR:
    case MODEL_ANIM_PROP_LOD_FAR:
        *type = MODEL_ANIM_PROP_FLOAT;
        return true;
    case MODEL_ANIM_PROP_AIM_CONFIG:
        *type = MODEL_ANIM_PROP_TOKEN64;
        return true;
    // The type is written even when the result is false, so the caller has to test the result
    // first.
    default:
        *type = MODEL_ANIM_PROP_TOKEN64;
        return AnimPropIsNumbered(id, MODEL_ANIM_PROP_FOOTIKEE) || AnimPropIsNumbered(id, MODEL_ANIM_PROP_FOOTIKAX);
    }
}

}  // namespace

bool ModelAnimCheckPropertyType(const ModelAnimProperty& property, uint32_t expected) {
    if (property.type == expected)
        return true;
    constexpr uint32_t propTypeCount = sizeof(propTypeNames) / sizeof(propTypeNames[0]);
    ASSERTMSG(expected < propTypeCount, "propType < arrsize(propTypeNames)");
    char16_t token[16];
    Token64ToStr(property.id, token, 16);
    // The range is tested again for the message, so a type beyond the table prints "?" instead of
    // reading past its end.
    LogMsg(LOG_SEVERITY_ERROR, u"%s anim property value must have a %s type", token,
           expected < propTypeCount ? propTypeNames[expected] : u"?");
    return false;
}

void ModelAnimApplyProperty(CModel* model, const ModelAnimProperty& property, ModelAnimIkSettings* settings) {
    const Token64 id = property.id;
    uint32_t type;
    // The table is asked first, so an unknown token is dropped silently and only a known one can
    // log a wrong type.
    if (!AnimPropExpectedType(id, &type) || !ModelAnimCheckPropertyType(property, type))
        return;
    switch (id) {
    case MODEL_ANIM_PROP_AIM_IK:
        model->AimIKEnable(AnimPropBool(property), 0.25f, true);
        return;
    case MODEL_ANIM_PROP_FOOT_IK: {
        // Kept for AnimPropFinish, which then decides on default ankles. If a batch has several
        // "footik" records, the last one applied counts.
        settings->footIkOn = AnimPropBool(property);
        if (!settings->footIkOn) {
            model->FootIKDisable();
            return;
        }
        ModelWorldCallback callback;
        void* data;
        AnimPropWorldCallback(model, &callback, &data);
        model->FootIKEnable(callback, data);
        return;
    }
    case MODEL_ANIM_PROP_TERRAIN_ORIENT:
        AnimPropTerrainOrient(model, AnimPropBool(property));
        return;
    case MODEL_ANIM_PROP_IKSPINEC:
        AnimPropSpineBones(model, AnimPropBool(property));
        return;
    case MODEL_ANIM_PROP_QUADRUPED:
        // Only recorded: it has an effect when the same batch also switches foot IK on and names
        // no ankles.
        settings->quadruped = AnimPropBool(property);
        return;
    case MODEL_ANIM_PROP_AIMIKHCL:
    case MODEL_ANIM_PROP_AIMIKVCL:
        AnimPropAimLimits(model, property, id == MODEL_ANIM_PROP_AIMIKHCL);
        return;
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_AXIS1:
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_A0:
    case MODEL_ANIM_PROP_TERRAIN_CLAMP_B0:
        AnimPropTerrainClamp(model, id, AnimPropRadians(property), settings);
        return;
    case MODEL_ANIM_PROP_AIM_CONFIG:
        ModelIKApplyAimConfig(model, property.val);
        return;
    case MODEL_ANIM_PROP_LOD_NEAR:
    case MODEL_ANIM_PROP_LOD_FAR:
        AnimPropLodDistance(model, id == MODEL_ANIM_PROP_LOD_NEAR ? 0 : 1, ModelAnimPropertyFloat(property));
        return;
    // AnimPropExpectedType has let through only numbered foot tokens by now, so one that isn't
    // FOOTIKEE is FOOTIKAX.
    default:
        AnimPropFootList(model, property, AnimPropIsNumbered(id, MODEL_ANIM_PROP_FOOTIKEE), settings);
        return;
    }
}

void ModelAnimApplyProperties(CModel* model, uint32_t newCount, const ModelAnimProperty* newProperties,
                              uint32_t endedCount, const ModelAnimProperty* endedProperties) {
    AnimPropList restore;
    AnimPropCollectRestores(model, newCount, newProperties, endedCount, endedProperties, &restore);
    // Fresh for each batch, so ankles, axes and clamps never carry over to the next one.
    ModelAnimIkSettings settings;
    // Switches from both lists go before any setting, so a new ankle can rely on a restored
    // "footik". Within each pass, restored values go first and new ones have the last word.
    AnimPropApplyPass(model, restore.Count(), restore.Ptr(), true, &settings);
    AnimPropApplyPass(model, newCount, newProperties, true, &settings);
    AnimPropApplyPass(model, restore.Count(), restore.Ptr(), false, &settings);
    AnimPropApplyPass(model, newCount, newProperties, false, &settings);
    AnimPropFinish(model, settings);
}

void ModelAnimApplyBankFileProperties(CModel* model, const CModelFile* file) {
    const ModelFileProperties* data = file ? file->m_propertyData : nullptr;
    // A file that isn't one of this model's banks is ignored, even if it has properties.
    if (!data || !data->properties.Count() || !AnimPropIsBankFile(model, file))
        return;
    AnimPropList properties;
    for (uint32_t i = 0; i < data->properties.Count(); ++i)
        properties.Add(AnimPropFromFile(data->properties.Data() + i));
    // Nothing has ended, so the file's values apply directly, even if a bank later in the list
    // holds the same token. AnimPropFindInBanks decides only when a property ends.
    ModelAnimApplyProperties(model, properties.Count(), properties.Ptr(), 0, nullptr);
}

}  // namespace NModel
