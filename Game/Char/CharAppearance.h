#pragma once
// A player character's looks: the packed appearance of 45 bytes that the
// server sends, its expansion into the parameters the composite builds the
// character's model from, and the look-ups that character creation and the
// appearance widgets share (creation configurations, dye colours, the
// height scale). Free functions without state, run on the game thread.

#include "Core/Basics/StrPtr.h"
#include "Core/Collections/Array.h"
#include "Game/Content/ContentInterfaces.h"

#include <cstdint>

enum : uint32_t {
    CHAR_APPEARANCES = 45,
    INVALID_APPEARANCE = 255,  // a byte not chosen
    CHAR_APPEARANCE_FACE = 12,
    CHAR_APPEARANCE_HAIR_STYLE = 16,
    CHAR_APPEARANCE_RACE = 27,
    CHAR_APPEARANCE_SCALE = 28,
    CHAR_APPEARANCE_SEX = 29,
    CHAR_APPEARANCE_SCALE_MAX = 15,
    CHAR_ADJUSTMENT_TYPES = 39,
};

// The bytes of the packed appearance (the wire's order).
enum : uint32_t {
    CHAR_APPEARANCE_BEARD = 0,
    CHAR_APPEARANCE_BEARD_VARIANT = 1,
    CHAR_APPEARANCE_BODY_TYPE = 2,
    CHAR_APPEARANCE_EARS = 4,
    CHAR_APPEARANCE_EARS_VARIANT = 5,
    CHAR_APPEARANCE_FACE_VARIANT = 13,
    CHAR_APPEARANCE_HAIR_COLOR = 14,
    CHAR_APPEARANCE_HAIR_COLOR2 = 15,
    CHAR_APPEARANCE_HAIR_STYLE_VARIANT = 17,
    CHAR_APPEARANCE_SKIN_COLOR = 30,
    CHAR_APPEARANCE_SKIN_PATTERN = 31,
    CHAR_APPEARANCE_SKIN_PATTERN_COLOR = 32,
    CHAR_APPEARANCE_EYE_COLOR = 44,
};

// Material types of a colour.
enum : uint32_t {
    CHAR_MATERIAL_DEFAULT = 0,
    CHAR_MATERIAL_CLOTH = 1,
    CHAR_MATERIAL_LEATHER = 2,
    CHAR_MATERIAL_METAL = 3,
};

// The packed appearance as it travels: 45 bytes, no padding.
struct CharAppearance {
    uint8_t m_bytes[CHAR_APPEARANCES];
};
static_assert(sizeof(CharAppearance) == CHAR_APPEARANCES && alignof(CharAppearance) == 1);

// A colour as the composite takes it.
struct CompositeColor {
    float m_brightness;
    float m_contrast;
    float m_hue;  // radians
    float m_saturation;
    float m_lightness;
};

// A morph or bone-scale weight.
struct CompositeWeight {
    uint64_t m_token;
    float m_weight;
};

// What the expansion fills for the composite builder. The weight arrays
// are kept sorted by token (high 32 bits, then low 32 bits).
struct CompositeParams {
    uint16_t m_beard = 0;
    uint16_t m_beardVariant = 0;
    CStrPtr m_boneScaleName;  // null text when no body variation matches
    TFArray<CompositeWeight> m_boneScaleWeights;
    CompositeColor m_eyeColor{};
    uint16_t m_ears = 0;
    uint16_t m_earsVariant = 0;
    uint16_t m_face = 0;
    uint16_t m_faceVariant = 0;
    CompositeColor m_hairColor{};
    CompositeColor m_hairColor2{};
    uint16_t m_hairStyle = 0;
    uint16_t m_hairStyleVariant = 0;
    TFArray<CompositeWeight> m_morphWeights;
    uint64_t m_raceSexToken = 0;
    float m_scale = 1.0f;
    uint16_t m_texVariation = 0;
    CompositeColor m_skinColor{};
    uint16_t m_skinPattern = 0;
    CompositeColor m_skinPatternColor{};
};

// The dye palettes the composite table names for a race/sex token (full
// names, null when it names none).
class ICharCompositePalettes {
public:
    virtual const char16_t* GetEyeColorPalette(uint64_t raceSexToken) const = 0;
    virtual const char16_t* GetHairColorPalette(uint64_t raceSexToken) const = 0;
    virtual const char16_t* GetSkinColorPalette(uint64_t raceSexToken) const = 0;
    virtual const char16_t* GetSkinPatternColorPalette(uint64_t raceSexToken) const = 0;

protected:
    ~ICharCompositePalettes() = default;
};

// The composite's palette table (null: it names none, so those colours are
// zeros). The previous one is answered.
const ICharCompositePalettes* CharAppearanceSetCompositePalettes(const ICharCompositePalettes* palettes);

// Fills params from the appearance and the race and sex's creation
// configuration. The appearance comes from the server: a race above 4, a
// sex that is none or above 2, or an option whose adjustment type is above
// 38 is refused with an error line, and so is an appearance whose
// configuration is missing; params then keeps (or goes back to) the
// default record. True when expanded.
bool CharAppearanceExpand(const CharAppearance& appearance, CompositeParams* params);
// The same against the given configuration (character creation's preview
// of a configuration being edited).
bool CharAppearanceExpandWithConfig(const CharAppearance& appearance, const Content::ICharCreateConfigDef* config,
                                    CompositeParams* params);

// Writes the weights and scale of the group's sliders, then of its
// sub-menu's groups. False when an option's adjustment type is above 38.
bool ConstCharAppearanceApplyOptionGroup(const Content::ICharCreateConfigOptionGroup* group,
                                         const CharAppearance& appearance, CompositeParams* params);

// The appearance byte an adjustment type addresses, and the byte of its
// variant (CHAR_APPEARANCES for none). Above 38: an error line and
// CHAR_APPEARANCES.
uint32_t ConstCharAdjustmentTypeGetAppearance(uint32_t adjustmentType);
uint32_t ConstCharAdjustmentTypeGetVariantAppearance(uint32_t adjustmentType);

// The race and sex's creation configuration through the configuration
// table; null (after its assertion) for a race or sex out of range or a
// configuration the content lacks.
const Content::ICharCreateConfigDef* ConstCharCreateConfigGet(uint32_t race, uint32_t sex);

// The first loadout of the race and sex's configuration whose profession
// and level are the ones given; the first PvP loadout of the profession.
// Null when none matches, and when ConstCharCreateConfigGet answers null.
const Content::ICharLoadoutDef* ConstCharCreateConfigFindLoadout(uint32_t race, uint32_t profession, uint32_t sex,
                                                                 uint32_t level);
const Content::ICharLoadoutDef* ConstCharCreateConfigFindPvpLoadout(uint32_t race, uint32_t profession,
                                                                    uint32_t sex);

// The colour of entry (index modulo the entry count) of the named palette
// in the material. Five zeros for a missing palette, a palette without
// entries or an entry without its colour.
void ConstCharDyeSetGetColor(const char16_t* paletteName, CompositeColor* color, uint32_t index,
                             uint32_t materialType);

// The second hair colour: the player races' starter palette (Fernlings their
// hair-mask palette) in cloth, any other token the composite's hair palette.
void ConstCharHairColor2GetColor(uint32_t index, CompositeColor* color, uint64_t raceSexToken);

// The model's height factor of a scale byte: 0.9 to 1.1 over 0..15, 1.0
// above.
float ConstCharAppearanceGetScale(uint32_t scaleByte);
