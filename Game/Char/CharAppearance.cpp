// The expansion of a packed appearance into composite parameters, and the
// look-ups it shares with character creation.

#include "Game/Char/CharAppearance.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Char/ConstChar.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"

#include <optional>

using namespace Content;

namespace {

// The configuration entries run in pairs from 10: race 0 female is 10, race 0 male 11, race 1
// female 12, and so on.
enum : uint32_t {
    CONTENT_TYPE_CHAR_CREATE_CONFIG = 54,
    CONTENT_TYPE_COLOR_PALETTE = 57,
    CFG_CHAR_CREATE_CONFIG_FEMALE_FIRST = 10,  // female, then male, race by race
    OPTION_TYPE_SLIDER = 2,
};

const char16_t* const s_hairMask2Palette = u"Kx2.Common.Color.Dye Set Fernling HairMask2";
const char16_t* const s_starterPalette = u"Kx2.Common.Color.Dye Set Starter";

// The byte each adjustment type addresses, in adjustment-type order.
const uint8_t s_adjustmentAppearance[CHAR_ADJUSTMENT_TYPES] = {
    0,  2,  3,  4,  44, 12, 14, 15, 16, 18, 7,  8,  9,  6,  10, 11, 19, 20, 21, 25,
    26, 22, 23, 24, 28, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
};

// The adjustment types whose part also has a variant byte. The values are positions in
// s_adjustmentAppearance: hair style is 8, and entry 8 of the table is byte 16.
enum : uint32_t {
    ADJUSTMENT_BEARD = 0,
    ADJUSTMENT_EARS = 3,
    ADJUSTMENT_FACE = 5,
    ADJUSTMENT_HAIR_STYLE = 8,
};

// Borrowed, never freed here, so the object must stay alive while it is set. While it is null, the
// colours looked up through it come out as zeros.
const ICharCompositePalettes* s_compositePalettes = nullptr;

// Guards every index into s_adjustmentAppearance, whose 39 entries cover types 0 to 38.
bool CharAppearanceAdjustmentTypeValid(uint32_t adjustmentType) {
    if (adjustmentType < CHAR_ADJUSTMENT_TYPES)
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Char: appearance option with adjustment type %u (above 38) refused", adjustmentType);
    return false;
}

// Inserts before the first weight whose token is not below the new one.
void CharAppearanceInsertWeight(TFArray<CompositeWeight>* weights, uint64_t token, float weight) {
    // A lower-bound search that keeps the list sorted by token. Inserting 5 into tokens 3, 5, 5, 9
    // ends with low at 1, so the new weight lands before its equals. Duplicates are kept side by
    // side and not summed.
    unsigned low = 0;
    unsigned high = weights->Count();
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if ((*weights)[middle].m_token < token)
            low = middle + 1;
        else
            high = middle;
    }
    weights->Insert(low, CompositeWeight{token, weight});
}

// The slider's value at its step byte; a slider without increments stays at
// its minimum.
float CharAppearanceSliderValue(const ICharCreateConfigControlSlider* slider, uint8_t step) {
    const ContentFloat2 range = slider->GetRange();
    const uint32_t increments = uint32_t(slider->GetIncrements());
    if (!increments)
        return range.v[0];
    // For a range of -1 to 1 with 20 increments, step 15 gives -1 + 2 * 0.75 = 0.5. The zero check
    // above prevents a division by zero.
    return range.v[0] + (range.v[1] - range.v[0]) * (float(step) / float(increments));
}

// A slider drives exactly one thing, chosen by the tokens it carries: a bone scale token wins over
// morphs, a pair of morphs over a single one, and only a slider without a usable token can set the
// overall scale.
void CharAppearanceApplySlider(const ICharCreateConfigControlSlider* slider, uint32_t appearanceByte,
                               const CharAppearance& appearance, CompositeParams* params) {
    const float value = CharAppearanceSliderValue(slider, appearance.m_bytes[appearanceByte]);
    const uint64_t morph = slider->GetTokenMorph();
    const uint64_t secondary = slider->GetTokenMorphSecondary();
    if (const uint64_t boneScale = slider->GetTokenBoneScale()) {
        CharAppearanceInsertWeight(&params->m_boneScaleWeights, boneScale, value);
    } else if (morph && secondary) {
        // With two morphs the sign picks the side and the weight is never negative: 0.5 puts 0.5
        // on the secondary morph, -0.3 puts 0.3 on the first. Zero goes to the first morph with no
        // weight.
        if (value > 0.0f)
            CharAppearanceInsertWeight(&params->m_morphWeights, secondary, value);
        else
            CharAppearanceInsertWeight(&params->m_morphWeights, morph, -value);
    } else if (morph) {
        CharAppearanceInsertWeight(&params->m_morphWeights, morph, value);
    } else if (appearanceByte == CHAR_APPEARANCE_SCALE) {
        // Replaces the 1.0 that CharAppearanceCopyParts stored, so the parts must be copied before
        // options are applied.
        params->m_scale = value;
    } else {
        ASSERT_SWITCH_DEFAULT(appearance);
    }
}

bool CharAppearanceApplyOption(const ICharCreateConfigOption* option, const CharAppearance& appearance,
                               CompositeParams* params) {
    ASSERTMSG(option, "option");
    // Answers true because other option kinds need no work here: during an expansion their parts
    // and colours were already read straight from the bytes. A missing option is asserted and
    // passed over in the same way.
    if (!option || option->GetType() != OPTION_TYPE_SLIDER)
        return true;
    const ICharCreateConfigControlSlider* slider = option->GetCharCreateConfigControlSlider();
    ASSERTMSG(slider, "slider");
    // Checked before the slider is used, since a bad type would give no valid byte to read. False
    // makes the whole expansion fail, whereas a missing slider is only asserted and skipped.
    if (!CharAppearanceAdjustmentTypeValid(option->GetAdjustmentType()))
        return false;
    if (slider)
        CharAppearanceApplySlider(slider, ConstCharAdjustmentTypeGetAppearance(option->GetAdjustmentType()),
                                  appearance, params);
    return true;
}

// The palette's colour at the appearance byte, zeros when the composite
// names no palette.
CompositeColor CharAppearancePaletteColor(const char16_t* palette, uint32_t index, uint32_t materialType) {
    CompositeColor color{};
    if (palette)
        ConstCharDyeSetGetColor(palette, &color, index, materialType);
    return color;
}

// Which table a race/sex token belongs to: a Fernling's, another player
// race's, or neither (a monster's composite race).
enum class RaceSexKind { Fernling, Player, Other };

// The ten player race/sex tokens, race by race, male first.
struct CCharAppearanceRaceSexTokens {
    uint64_t tokens[CHAR_RACES][CHAR_SEX_NONE];

    CCharAppearanceRaceSexTokens() {
        for (uint32_t race = 0; race < CHAR_RACES; ++race) {
            for (uint32_t sex = 0; sex < CHAR_SEX_NONE; ++sex)
                tokens[race][sex] = CharGetRaceSexToken(race, sex);
        }
    }
};

RaceSexKind CharAppearanceRaceSexKind(uint64_t raceSexToken) {
    // Built once, on the first call, and then only read; the language makes this initialization
    // safe between threads.
    static const CCharAppearanceRaceSexTokens s_tokens;
    for (uint32_t race = 0; race < CHAR_RACES; ++race) {
        for (uint32_t sex = 0; sex < CHAR_SEX_NONE; ++sex) {
            if (s_tokens.tokens[race][sex] == raceSexToken)
                return race == CHAR_RACE_FERNLING ? RaceSexKind::Fernling : RaceSexKind::Player;
        }
    }
    return RaceSexKind::Other;
}

void CharAppearanceFillColors(const CharAppearance& appearance, uint32_t race, uint64_t token,
                              CompositeParams* params) {
    const uint8_t* bytes = appearance.m_bytes;
    const ICharCompositePalettes* palettes = s_compositePalettes;
    // A Fernling's hair colour follows the skin colour byte; its own hair colour byte is not used
    // for this colour.
    const uint32_t hairIndex =
        race == CHAR_RACE_FERNLING ? bytes[CHAR_APPEARANCE_SKIN_COLOR] : bytes[CHAR_APPEARANCE_HAIR_COLOR];
    params->m_skinColor = CharAppearancePaletteColor(palettes ? palettes->GetSkinColorPalette(token) : nullptr,
                                                     bytes[CHAR_APPEARANCE_SKIN_COLOR], CHAR_MATERIAL_DEFAULT);
    params->m_skinPatternColor =
        CharAppearancePaletteColor(palettes ? palettes->GetSkinPatternColorPalette(token) : nullptr,
                                   bytes[CHAR_APPEARANCE_SKIN_PATTERN_COLOR], CHAR_MATERIAL_DEFAULT);
    params->m_eyeColor = CharAppearancePaletteColor(palettes ? palettes->GetEyeColorPalette(token) : nullptr,
                                                    bytes[CHAR_APPEARANCE_EYE_COLOR], CHAR_MATERIAL_DEFAULT);
    params->m_hairColor = CharAppearancePaletteColor(palettes ? palettes->GetHairColorPalette(token) : nullptr,
                                                     hairIndex, CHAR_MATERIAL_DEFAULT);
    // The second hair colour has its own look-up because its palette and material depend on the
    // kind of race, not only on the composite palettes.
    ConstCharHairColor2GetColor(bytes[CHAR_APPEARANCE_HAIR_COLOR2], &params->m_hairColor2, token);
}

void CharAppearanceCopyParts(const CharAppearance& appearance, uint64_t token, CompositeParams* params) {
    const uint8_t* bytes = appearance.m_bytes;
    params->m_beard = bytes[CHAR_APPEARANCE_BEARD];
    params->m_beardVariant = bytes[CHAR_APPEARANCE_BEARD_VARIANT];
    params->m_ears = bytes[CHAR_APPEARANCE_EARS];
    params->m_earsVariant = bytes[CHAR_APPEARANCE_EARS_VARIANT];
    params->m_face = bytes[CHAR_APPEARANCE_FACE];
    params->m_faceVariant = bytes[CHAR_APPEARANCE_FACE_VARIANT];
    params->m_hairStyle = bytes[CHAR_APPEARANCE_HAIR_STYLE];
    params->m_hairStyleVariant = bytes[CHAR_APPEARANCE_HAIR_STYLE_VARIANT];
    params->m_skinPattern = bytes[CHAR_APPEARANCE_SKIN_PATTERN];
    params->m_raceSexToken = token;
    // The default that stands unless a scale slider is applied later.
    params->m_scale = 1.0f;
}

// The last body variation of the body type wins.
void CharAppearanceApplyBodyVariation(const ICharCreateConfigDef* config, uint8_t bodyType,
                                      CompositeParams* params) {
    // Both fields are reset first, so a body type that no variation names ends with variation 0
    // and no bone scale name.
    params->m_texVariation = 0;
    params->m_boneScaleName = CStrPtr();
    for (uint32_t index = 0; index < config->GetBodyVariationCount(); ++index) {
        const ICharCreateConfigBodyVariation* variation = config->GetBodyVariation(index);
        // The content's index is signed while the byte is 0 to 255, so a negative index can never
        // match.
        if (variation && variation->GetBodyIndex() == int32_t(bodyType)) {
            params->m_texVariation = uint16_t(variation->GetTexVariation());
            params->m_boneScaleName = variation->GetBoneScaleName();
        }
    }
}

// CHAR_SEX_NONE is the first value refused, which leaves the two real sexes. The checks also keep
// both values inside the race and sex range that the configuration look-up asserts on.
bool CharAppearanceRaceSexValid(uint32_t race, uint32_t sex) {
    if (race >= CHAR_RACES) {
        LogMsg(LOG_SEVERITY_ERROR, "Char: appearance with race %u (above 4) refused", race);
        return false;
    }
    if (sex >= CHAR_SEX_NONE) {
        LogMsg(LOG_SEVERITY_ERROR, "Char: appearance with sex %u (none or above 2) refused", sex);
        return false;
    }
    return true;
}

// The first loadout of one of the race and sex's loadout lists (read by
// element and count) of the profession, and of the level when one is given.
const ICharLoadoutDef* CharAppearanceFindLoadout(uint32_t race, uint32_t sex,
                                                 const ICharLoadoutDef* (ICharCreateConfigDef::*element)(uint32_t)
                                                     const,
                                                 uint32_t (ICharCreateConfigDef::*count)() const,
                                                 uint32_t profession, std::optional<uint32_t> level) {
    // The two member function pointers let the same loop read either the ordinary or the PvP
    // loadout list. No configuration, or no match, gives null.
    const ICharCreateConfigDef* config = ConstCharCreateConfigGet(race, sex);
    if (!config)
        return nullptr;
    for (uint32_t index = 0; index < (config->*count)(); ++index) {
        const ICharLoadoutDef* loadout = (config->*element)(index);
        if (!loadout || loadout->GetProfession() != profession)
            continue;
        // The loadout's level is the content's signed integer.
        if (!level || int64_t(loadout->GetLevel()) == int64_t(*level))
            return loadout;
    }
    return nullptr;
}

}  // namespace

// Answers the palettes that were set before, so a temporary change can be undone. Ownership does
// not pass in either direction.
const ICharCompositePalettes* CharAppearanceSetCompositePalettes(const ICharCompositePalettes* palettes) {
    const ICharCompositePalettes* previous = s_compositePalettes;
    s_compositePalettes = palettes;
    return previous;
}

bool CharAppearanceExpand(const CharAppearance& appearance, CompositeParams* params) {
    const uint32_t race = appearance.m_bytes[CHAR_APPEARANCE_RACE];
    const uint32_t sex = appearance.m_bytes[CHAR_APPEARANCE_SEX];
    // Refused here first because ConstCharCreateConfigGet asserts on a race or sex out of range,
    // and these come from appearance bytes.
    if (!CharAppearanceRaceSexValid(race, sex))
        return false;
    const ICharCreateConfigDef* config = ConstCharCreateConfigGet(race, sex);
    if (!config) {
        LogMsg(LOG_SEVERITY_ERROR, "Char: appearance of race %u sex %u refused: no creation configuration", race,
               sex);
        return false;
    }
    return CharAppearanceExpandWithConfig(appearance, config, params);
}

// The expansion itself, also callable with a configuration at hand, which is why it repeats the
// race and sex check. Colours, parts and body variation come first and the option groups last, as
// sliders overwrite the default scale. Weights are inserted into the lists already in params, so
// the caller should pass fresh ones.
bool CharAppearanceExpandWithConfig(const CharAppearance& appearance, const ICharCreateConfigDef* config,
                                    CompositeParams* params) {
    const uint32_t race = appearance.m_bytes[CHAR_APPEARANCE_RACE];
    const uint32_t sex = appearance.m_bytes[CHAR_APPEARANCE_SEX];
    ASSERTMSG(config, "configDef");
    // This refusal happens before anything is written and leaves params as it was, unlike a
    // failure in the groups below, which resets it.
    if (!CharAppearanceRaceSexValid(race, sex) || !config)
        return false;
    const uint64_t token = CharGetRaceSexToken(race, sex);
    CharAppearanceFillColors(appearance, race, token, params);
    CharAppearanceCopyParts(appearance, token, params);
    CharAppearanceApplyBodyVariation(config, appearance.m_bytes[CHAR_APPEARANCE_BODY_TYPE], params);
    for (uint32_t index = 0; index < config->GetMainGroupCount(); ++index) {
        // By the time a group fails, colours, parts and some weights are already stored; the reset
        // keeps a half-expanded result from reaching the caller.
        if (!ConstCharAppearanceApplyOptionGroup(config->GetMainGroup(index), appearance, params)) {
            *params = CompositeParams();
            return false;
        }
    }
    return true;
}

// Applies the group's own options first, then recurses into the groups of its submenu, so nested
// menus are covered to any depth. It stops at the first refused option, and what was applied until
// then stays in params for the caller to discard. A null group is asserted but counts as success.
bool ConstCharAppearanceApplyOptionGroup(const ICharCreateConfigOptionGroup* group, const CharAppearance& appearance,
                                         CompositeParams* params) {
    ASSERTMSG(group, "optionGroup");
    if (!group)
        return true;
    for (uint32_t index = 0; index < group->GetOptionCount(); ++index) {
        if (!CharAppearanceApplyOption(group->GetOption(index), appearance, params))
            return false;
    }
    const ICharCreateConfigSubMenu* subMenu = group->GetSubMenu();
    for (uint32_t index = 0; subMenu && index < subMenu->GetOptionGroupCount(); ++index) {
        if (!ConstCharAppearanceApplyOptionGroup(subMenu->GetOptionGroup(index), appearance, params))
            return false;
    }
    return true;
}

// CHAR_APPEARANCES is the answer for a refused type and names no byte, so test for it before using
// the result as an index.
uint32_t ConstCharAdjustmentTypeGetAppearance(uint32_t adjustmentType) {
    if (!CharAppearanceAdjustmentTypeValid(adjustmentType))
        return CHAR_APPEARANCES;
    return s_adjustmentAppearance[adjustmentType];
}

uint32_t ConstCharAdjustmentTypeGetVariantAppearance(uint32_t adjustmentType) {
    if (!CharAppearanceAdjustmentTypeValid(adjustmentType))
        return CHAR_APPEARANCES;
    switch (adjustmentType) {
    case ADJUSTMENT_BEARD:
        return CHAR_APPEARANCE_BEARD_VARIANT;
    case ADJUSTMENT_EARS:
        return CHAR_APPEARANCE_EARS_VARIANT;
    case ADJUSTMENT_FACE:
        return CHAR_APPEARANCE_FACE_VARIANT;
    case ADJUSTMENT_HAIR_STYLE:
        return CHAR_APPEARANCE_HAIR_STYLE_VARIANT;
    // A valid type without a variant gets the same answer as a refused one; only the refused one
    // is logged.
    default:
        return CHAR_APPEARANCES;
    }
}

const ICharCreateConfigDef* ConstCharCreateConfigGet(uint32_t race, uint32_t sex) {
    ASSERTMSG(race < CHAR_RACES, "race < CHAR_RACES");
    ASSERTMSG(sex < CHAR_SEXES, "sex < CHAR_SEXES");
    ASSERTMSG(sex != CHAR_SEX_NONE, "sex != CHAR_SEX_NONE");
    // Repeats the assertions as a plain check, so a bad race or sex still gives null where
    // assertions let execution continue.
    if (race >= CHAR_RACES || sex >= CHAR_SEX_NONE)
        return nullptr;
    // Race 2 gives 10 + 4 = 14 for female and 15 for male.
    const uint32_t config = CFG_CHAR_CREATE_CONFIG_FEMALE_FIRST + 2 * race + (sex == CHAR_SEX_MALE ? 1 : 0);
    uint32_t isConfiguration = 0;
    const IContentDef* def = CfgTableGetDef(config, CONTENT_TYPE_CHAR_CREATE_CONFIG, &isConfiguration);
    const void* found = def;
    // The table can name the creation configuration directly or a configuration definition that
    // holds it as a value; the flag tells which, and the second kind is unwrapped here.
    if (def && isConfiguration) {
        const ContentValue* value = static_cast<const IConfigurationDef*>(def)->GetValue();
        found = value ? ContentValueGetCharCreateConfig(*value) : nullptr;
    }
    ASSERTMSG(found, "configDef");
    return static_cast<const CCharCreateConfigDef*>(found);
}

const ICharLoadoutDef* ConstCharCreateConfigFindLoadout(uint32_t race, uint32_t profession, uint32_t sex,
                                                        uint32_t level) {
    return CharAppearanceFindLoadout(race, sex, &ICharCreateConfigDef::GetLoadout,
                                     &ICharCreateConfigDef::GetLoadoutCount, profession, level);
}

const ICharLoadoutDef* ConstCharCreateConfigFindPvpLoadout(uint32_t race, uint32_t profession, uint32_t sex) {
    // PvP loadouts are matched by profession alone; the empty level switches the level comparison
    // off.
    return CharAppearanceFindLoadout(race, sex, &ICharCreateConfigDef::GetPvpLoadout,
                                     &ICharCreateConfigDef::GetPvpLoadoutCount, profession, std::nullopt);
}

void ConstCharDyeSetGetColor(const char16_t* paletteName, CompositeColor* color, uint32_t index,
                             uint32_t materialType) {
    *color = CompositeColor{};
    const CContext* context = CnContextGet();
    const IContentDef* def = context && paletteName
                                 ? context->FindTyped(CONTENT_TYPE_COLOR_PALETTE, CStrPtr::Make(paletteName))
                                 : nullptr;
    const auto* palette = static_cast<const IColorPaletteDef*>(def);
    const uint32_t count = palette ? palette->GetColorCount() : 0;
    // Covers a missing context, name or palette as well as an empty one, and keeps the modulo
    // below from dividing by zero. The colour then stays at the zeros it was set to.
    if (!count)
        return;
    // An index past the end wraps around: in a palette of 12 colours, index 14 reads colour 2.
    const IColorPaletteEntry* entry = palette->GetColor(index % count);
    const IColorDef* colorDef = entry ? entry->GetName() : nullptr;
    if (!colorDef)
        return;
    float values[5];
    colorDef->GetMaterialColor(values, materialType);
    *color = {values[0], values[1], values[2], values[3], values[4]};
}

void ConstCharHairColor2GetColor(uint32_t index, CompositeColor* color, uint64_t raceSexToken) {
    const char16_t* palette = nullptr;
    // Both player kinds read their fixed palette with the cloth material; only the other races
    // switch to the default material.
    uint32_t material = CHAR_MATERIAL_CLOTH;
    switch (CharAppearanceRaceSexKind(raceSexToken)) {
    case RaceSexKind::Fernling:
        palette = s_hairMask2Palette;
        break;
    case RaceSexKind::Player:
        palette = s_starterPalette;
        break;
    case RaceSexKind::Other:
        // Other races use the same palette as their first hair colour, or get zeros while no
        // composite palettes are set.
        palette = s_compositePalettes ? s_compositePalettes->GetHairColorPalette(raceSexToken) : nullptr;
        material = CHAR_MATERIAL_DEFAULT;
        break;
    }
    *color = CharAppearancePaletteColor(palette, index, material);
}

float ConstCharAppearanceGetScale(uint32_t scaleByte) {
    // A byte beyond the scale's range falls back to normal size instead of being clamped to the
    // largest.
    if (scaleByte > CHAR_APPEARANCE_SCALE_MAX)
        return 1.0f;
    const float lowest = 1.0f - 0.1f;
    const float highest = 1.0f + 0.1f;
    // Linear from about 0.9 at byte 0 to about 1.1 at CHAR_APPEARANCE_SCALE_MAX, with normal size
    // halfway.
    return lowest + (highest - lowest) * float(scaleByte) / float(CHAR_APPEARANCE_SCALE_MAX);
}
