/*
 * Turns one fact or property of a skill into a SkillFactLine: icon, text, count, number and fault
 * bits. SkillFactLineOfFact binds the skill and the snapshot in a FactReader and passes it through
 * FactName, FactValueOf and FactIcon. The reader resolves script parameters and gathers faults on
 * the way, so content that cannot be read gives a default and a bit instead of stopping the line.
 * Strike damage also asks the current ISkillFactWorld for the base multiplier and the weapon
 * types. SkillFactFaultNames turns the collected bits into words for a message.
 */
#include "Game/Ui/Widgets/SkillDescription/SkillFact.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Const/ConstLevel.h"
#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Item/ConstItem.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/UiFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Content;

namespace {

// Two numberings meet here. The FACT_DATA values are compared with GetDataType and decide which
// data getter is read, while FACT_TYPE values are compared with GetType, which picks the default
// name and icon.
enum : uint32_t {
    FACT_RARITY_STRIKE = 2,
    FACT_PALETTE_TYPE = 31,
    FACT_CONFIGURATION_TYPE = 59,
    FACT_DATA_ADJUST = 0,
    FACT_DATA_ATTRIBUTE = 1,
    FACT_DATA_BUFF = 2,
    FACT_DATA_DISTANCE = 3,
    FACT_DATA_HEALTH = 4,
    FACT_DATA_NUMBER = 5,
    FACT_DATA_PERCENT = 6,
    FACT_DATA_STRIKE = 7,
    FACT_DATA_TIME = 8,
    FACT_TYPE_ATTRIBUTE_ADJUST = 2,
};

// The full name under which the configuration is looked up. If it does not match, strike damage
// uses 1 and reports a multiplier fault.
constexpr char16_t FACT_MULTIPLIER_CONFIG[] = u"Kx2.Common.Configuration.Base Damage Multiplier";
constexpr char16_t FACT_TARGETS_NAME[] = u"Number of Targets";

// The rounding functions take values within these.
constexpr float FACT_SIGNED_LIMIT = 0x1FFFFF;
// Both limits lie below 2^24, so a float holds them exactly and clamping cannot round past them.
// This one caps a single strike at 4194303 before the hit count is applied.
constexpr float FACT_UNSIGNED_LIMIT = 0x3FFFFF;

// The default name (0: none but the custom name) and icon of each fact
// type.
struct FactTypeRow {
    // With 0 here, a fact without a custom name gets an empty name and a name fault.
    uint32_t nameText;
    // Used only when the fact names no icon file of its own, and not for buff facts.
    uint32_t icon;
};
// Indexed by GetType, so the order of the rows is fixed. The array size comes from
// SKILL_FACT_TYPES: a larger count without a new row still compiles and leaves a zero name and a
// zero icon.
constexpr FactTypeRow FACT_TYPE_ROWS[SKILL_FACT_TYPES] = {
    {23939, 156662},  {222564, 156652}, {0, 156652},      {0, SKILL_FACT_ICON_DEFAULT},
    {49505, 156653},  {0, 156661},      {46704, 156664},  {49493, 156662},
    {222565, 156661}, {222563, 156661}, {0, 156661},      {SKILL_FACT_TEXT_LITERAL, 156661},
    {0, 156661},      {222566, 156665}, {48366, 156657},  {46342, 156658},
    {48397, 156659},  {49012, 156660},  {0, 156661},      {47117, 156664},
    {48997, 156667},  {48468, 156668},
};
// This row's text is a frame for a literal, so FactDefaultName has to format it with
// FACT_TARGETS_NAME instead of reading it alone.
constexpr uint32_t FACT_TYPE_TARGETS = 11;

// The size is the same constant the range check in SkillFactLineOfAreaType uses; a count raised
// without a text here would pass the check and read id 0.
constexpr uint32_t FACT_AREA_TEXTS[SKILL_FACT_AREA_TYPES] = {168327, 168328, 168325, 168329, 168330,
                                                             174539, 174540, 176110, 180026, 180027};
constexpr uint32_t FACT_INTERACT_TEXTS[SKILL_FACT_INTERACT_TYPES] = {186796, 187502, 187503, 190473,
                                                                     191115, 191177, 191247};

// ---------------------------------------------------------------------------
// Numbers that always round: not finite counts as 0, the rest is clamped.

float FactClamp(float value, float low, float high) {
    // Tested first because comparisons with NaN are false, so std::clamp would hand it back
    // unchanged. An infinity does compare and ends at low or high.
    if (std::isnan(value))
        return 0;
    return std::clamp(value, low, high);
}
int32_t FactRoundToInt(float value) {
    return MathRoundToInt(FactClamp(value, -FACT_SIGNED_LIMIT, FACT_SIGNED_LIMIT));
}
int32_t FactFloorToInt(float value) {
    // Floor goes toward minus infinity, so -7.5 becomes -8, not -7.
    return MathFloorToInt(FactClamp(value, -FACT_SIGNED_LIMIT, FACT_SIGNED_LIMIT));
}
uint32_t FactCeilToUnsigned(float value) {
    // The lower bound of 0 makes a negative value 0 before it is converted to unsigned.
    return MathCeilToUnsigned(FactClamp(value, 0, FACT_UNSIGNED_LIMIT));
}
uint32_t FactRoundHalfUpToUnsigned(float value) {
    return MathRoundHalfUpToUnsigned(FactClamp(value, 0, FACT_UNSIGNED_LIMIT));
}
int32_t FactClampInt(int64_t value) {
    // The range is symmetric, leaving out INT32_MIN, so the result can always be negated.
    return int32_t(std::clamp<int64_t>(value, -INT32_MAX, INT32_MAX));
}
float FactFinite(float value) {
    // Unlike FactClamp, an infinity becomes 0 here and not a limit.
    return std::isfinite(value) ? value : 0;
}

// ---------------------------------------------------------------------------
// Typed values, a script parameter resolved with the skill that owns the
// fact. Integers and numbers read as each other.

struct FactReader {
    // May be null; then there is no script, and each value given as a variable ends as a parameter
    // fault.
    const ISkillDef* skillDef;
    // A reference, so the reader must not outlive the snapshot it was made with.
    const SkillDescriptionStats& stats;
    // Bits are only ever added, so the sum is complete once name, value and icon have all been
    // built.
    uint32_t faults = 0;

    const IScript* Script() const {
        if (!skillDef)
            return nullptr;
        // The skill's type decides which part owns the script. Other types have none.
        switch (skillDef->GetType()) {
            case SKILL_FACT_ABILITY_SKILL: {
                const ISkillAbility* ability = skillDef->GetAbility();
                return ability ? ability->GetScript() : nullptr;
            }
            case SKILL_FACT_BUFF_SKILL: {
                const ISkillBuff* buff = skillDef->GetBuff();
                return buff ? buff->GetScript() : nullptr;
            }
            default: return nullptr;
        }
    }
    // Null has two meanings for the callers below: an absent value, which is no fault, and a
    // variable that was not found, which is. Both then read as the caller's default.
    const ContentValue* Resolve(const ContentValue* value) {
        if (!value || value->m_type != CONTENT_TYPE_VARIABLE)
            return value;
        const CStrPtr name = ContentValueGetVariable(*value);
        if (const IScript* script = Script()) {
            for (uint32_t at = 0; at < script->GetParamCount(); ++at) {
                const IParamValue* param = script->GetParam(at);
                const CStrPtr key = param ? param->GetKey() : CStrPtr{};
                // Case is ignored, so $reach finds a key Reach. The first match wins if a key
                // occurs twice, and a parameter without a key is passed over.
                if (key.m_str && name.m_str && !StrCmpI(key.m_str, name.m_str))
                    return param->GetValue();
            }
        }
        // Reached both when the skill has no script and when no key matched.
        faults |= SKILL_FACT_FAULT_PARAMETER;
        return nullptr;
    }
    float Number(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        if (!value)
            return 0;
        if (value->m_type == CONTENT_TYPE_INTEGER)
            return float(ContentValueGetInteger(*value));
        return FactFinite(ContentValueGetNumber(*value));
    }
    int32_t Integer(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        if (!value)
            return 0;
        // The fraction is dropped, not rounded: 2.9 reads 2.
        if (value->m_type == CONTENT_TYPE_NUMBER)
            return MathTruncToInt(FactFinite(ContentValueGetNumber(*value)));
        return ContentValueGetInteger(*value);
    }
    uint32_t Enum(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        // Not 0, because 0 is a valid attribute meaning none. All bits set fails the range checks,
        // so a missing value is reported as an attribute fault.
        if (!value)
            return 0xFFFFFFFF;
        if (value->m_type == CONTENT_TYPE_INTEGER)
            return uint32_t(ContentValueGetInteger(*value));
        return ContentValueGetEnum(*value);
    }
    int32_t PairSecond(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        if (!value)
            return 0;
        // Only the second number counts: "10,45" reads 45. A value that is no pair is read as a
        // plain integer.
        if (value->m_type == CONTENT_TYPE_INTEGER_PAIR || value->m_type == CONTENT_TYPE_INTEGER_RANGE)
            return value->m_value.i32x2[1];
        return ContentValueGetInteger(*value);
    }
    int64_t TimeMs(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        if (!value)
            return 0;
        // A plain integer is taken as milliseconds already, so 1500 means a second and a half.
        if (value->m_type == CONTENT_TYPE_INTEGER)
            return ContentValueGetInteger(*value);
        return Time64Get(ContentValueGetTime(*value));
    }
    const ISkillDef* Skill(const ContentValue* raw) {
        const ContentValue* value = Resolve(raw);
        const void* def = value ? ContentValueGetSkill(*value) : nullptr;
        // The void pointer goes back through CSkillDef before it becomes the interface, since a
        // cast from void straight to a base class would skip any adjustment of the address.
        return def ? static_cast<const CSkillDef*>(def) : nullptr;
    }
    float Attribute(uint32_t attribute) {
        // Checked before the call because GetAttribute asserts on a larger index; bad content
        // should end as a fault bit, not an assert.
        if (attribute < SKILL_DESCRIPTION_ATTRIBUTES)
            return float(stats.GetAttribute(attribute));
        faults |= SKILL_FACT_FAULT_ATTRIBUTE;
        return 0;
    }
    // Base + multiplier x attribute + level multiplier x level ^ exponent,
    // rounded.
    int32_t Scaled(float base, uint32_t attribute, float attributeMultiplier, float exponent,
                   float levelMultiplier) {
        // A multiplier of 0 skips the power altogether. Otherwise level 0 with a negative exponent
        // would give infinity, and 0 times that is NaN.
        const float levelTerm = levelMultiplier == 0 ? 0 : levelMultiplier * std::pow(float(stats.level), exponent);
        return FactRoundToInt(base + attributeMultiplier * Attribute(attribute) + FactFinite(levelTerm));
    }
};

std::u16string FactArt(uint32_t fileId) {
    return CUiArtName(fileId).Get();
}
std::u16string FactFile(CStrPtr file) {
    return file.m_str ? std::u16string(file.m_str) : std::u16string();
}
const char16_t* FactEmpty() {
    return TextGetCoded(SKILL_FACT_TEXT_EMPTY);
}
const char16_t* FactSigned(int32_t value, uint32_t positive, uint32_t negative) {
    // The sign lies in the choice of text and the parameter is only the size: -43 uses the
    // negative text with 43. Negating in 64 bits keeps even INT32_MIN in range.
    return value >= 0 ? TextFormat(positive, TEXT_PARAM_NUMERIC1, uint32_t(value), TEXT_PARAM_END)
                      : TextFormat(negative, TEXT_PARAM_NUMERIC1, uint32_t(-int64_t(value)), TEXT_PARAM_END);
}
const char16_t* FactLineText(const char16_t* name, const char16_t* value) {
    return TextFormat(SKILL_FACT_TEXT_LINE, TEXT_PARAM_SEGMENT1, name, TEXT_PARAM_SEGMENT1 + 1, value, TEXT_PARAM_END);
}
float FactSeconds(int64_t milliseconds) {
    // The sign is dropped: -1250 ms and 1250 ms both give 1.25.
    return float(std::llabs(milliseconds)) / 1000;
}

// The buff skill a buff fact names, when it is a buff with a brief
// description.
const ISkillBuffDescriptionBrief* FactBrief(const ISkillDef* buffSkill) {
    // The type is checked before the buff part is read, so a fact that names an ability gives
    // null, and its name and value both come out empty.
    if (!buffSkill || buffSkill->GetType() != SKILL_FACT_BUFF_SKILL)
        return nullptr;
    const ISkillBuff* buff = buffSkill->GetBuff();
    return buff ? buff->GetDescriptionBrief() : nullptr;
}

// ---------------------------------------------------------------------------
// Names and icons.

const char16_t* FactDefaultName(const ISkillDescriptionFact* fact, FactReader& reader) {
    // A custom name is taken before the type is looked at, so a fact of unknown type that has one
    // raises no name fault.
    if (const uint32_t custom = fact->GetTextCustomName())
        return ContentTextGet(custom);
    const uint32_t type = fact->GetType();
    if (type >= SKILL_FACT_TYPES || !FACT_TYPE_ROWS[type].nameText) {
        reader.faults |= SKILL_FACT_FAULT_NAME;
        return FactEmpty();
    }
    if (type == FACT_TYPE_TARGETS)
        return TextFormat(SKILL_FACT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, FACT_TARGETS_NAME, TEXT_PARAM_END);
    return TextGetCoded(FACT_TYPE_ROWS[type].nameText);
}

const char16_t* FactAttributeName(const ISkillDescriptionFact* fact, FactReader& reader) {
    ASSERTMSG(fact->GetType() == FACT_TYPE_ATTRIBUTE_ADJUST,
              "skillFact->GetType() == Content::SKILL_DESCRIPTION_FACT_TYPE_ATTRIBUTE_ADJUST_GOOD");
    const ISkillDescriptionFactDataAttributeAdjust* data = fact->GetSkillDescriptionFactDataAttributeAdjust();
    // Missing data and a missing value share the out-of-range number, so one check below handles
    // both.
    const uint32_t attribute = data ? reader.Enum(data->GetAttributeValue()) : 0xFFFFFFFF;
    if (attribute >= SKILL_DESCRIPTION_ATTRIBUTES) {
        reader.faults |= SKILL_FACT_FAULT_ATTRIBUTE;
        return FactEmpty();
    }
    return TextFormat(SKILL_FACT_TEXT_ATTRIBUTE_NAME, TEXT_PARAM_SEGMENT1, CharAttributeGetName(attribute),
                      TEXT_PARAM_END);
}

const char16_t* FactBuffName(const ISkillDescriptionFact* fact, FactReader& reader) {
    const ISkillDescriptionFactDataBuff* data = fact->GetSkillDescriptionFactDataBuff();
    const ISkillBuffDescriptionBrief* brief = data ? FactBrief(reader.Skill(data->GetBuffValue())) : nullptr;
    // No fault is added here: a buff fact that names no usable buff just has an empty name.
    if (!brief)
        return FactEmpty();
    const uint32_t custom = fact->GetTextCustomName();
    // The fact's own name goes before the one from the buff's brief description.
    const char16_t* base = ContentTextGet(custom ? custom : brief->GetTextName());
    const int64_t duration = reader.TimeMs(data->GetDurationValue());
    // Without a duration the text has no time part; with 10499 ms the second text gets 10.499 s,
    // formatted by UiFormatQuarters.
    if (!duration)
        return TextFormat(SKILL_FACT_TEXT_BUFF_NAME, TEXT_PARAM_SEGMENT1, base, TEXT_PARAM_END);
    return TextFormat(SKILL_FACT_TEXT_BUFF_NAME_DURATION, TEXT_PARAM_SEGMENT1, base, TEXT_PARAM_SEGMENT1 + 1,
                      UiFormatQuarters(FactSeconds(duration)), TEXT_PARAM_END);
}

const char16_t* FactName(const ISkillDescriptionFact* fact, FactReader& reader) {
    // Chosen by data kind, not by type: attribute and buff facts take their name from their data,
    // the others from the table or a custom name.
    switch (fact->GetDataType()) {
        case FACT_DATA_ATTRIBUTE: return FactAttributeName(fact, reader);
        case FACT_DATA_BUFF: return FactBuffName(fact, reader);
        default: return FactDefaultName(fact, reader);
    }
}

std::u16string FactIcon(const ISkillDescriptionFact* fact, FactReader& reader) {
    // An empty path counts as no icon, the same as null.
    if (const CStrPtr file = fact->GetFileIcon(); file.m_str && file.m_str[0])
        return FactFile(file);
    if (fact->GetDataType() == FACT_DATA_BUFF) {
        const ISkillDescriptionFactDataBuff* data = fact->GetSkillDescriptionFactDataBuff();
        const ISkillDef* buffSkill = data ? reader.Skill(data->GetBuffValue()) : nullptr;
        const CStrPtr file = buffSkill ? buffSkill->GetFileIcon() : CStrPtr{};
        // A buff without an icon gets the default art; its type's row is not consulted.
        return file.m_str && file.m_str[0] ? FactFile(file) : FactArt(SKILL_FACT_ICON_DEFAULT);
    }
    const uint32_t type = fact->GetType();
    return FactArt(type < SKILL_FACT_TYPES ? FACT_TYPE_ROWS[type].icon : uint32_t{SKILL_FACT_ICON_DEFAULT});
}

// ---------------------------------------------------------------------------
// Values.

struct FactValue {
    const char16_t* text;
    // The value as a number, for callers that need more than the text. Most kinds keep the sign
    // here, while plain numbers and times lose it.
    float number;
    // Above 0 only for buff facts; the other kinds give 0.
    uint32_t count;
};

FactValue FactAdjustValue(const ISkillDescriptionFactDataAdjustByAttributeAndLevel& data, FactReader& reader) {
    const int32_t hits = reader.Integer(data.GetHitCountValue());
    const int32_t each = reader.Scaled(reader.Number(data.GetBaseValue()),
                                       reader.Enum(data.GetAttributeBonusAttributeValue()),
                                       reader.Number(data.GetAttributeBonusMultiplierValue()),
                                       reader.Number(data.GetLevelBonusExponentValue()),
                                       reader.Number(data.GetLevelBonusMultiplierValue()));
    // Each hit is rounded before it is multiplied, so 10.4 over three hits shows 30, not 31. The
    // product is made in 64 bits and clamped afterwards.
    const int32_t v = FactClampInt(int64_t(hits) * each);
    return {FactSigned(v, SKILL_FACT_TEXT_ADJUST, SKILL_FACT_TEXT_ADJUST_NEGATIVE), float(v), 0};
}

FactValue FactAttributeValue(const ISkillDescriptionFactDataAttributeAdjust& data, FactReader& reader) {
    const int32_t b = reader.PairSecond(data.GetAdjustRangeValue());
    return {FactSigned(b, SKILL_FACT_TEXT_ATTRIBUTE, SKILL_FACT_TEXT_ATTRIBUTE_NEGATIVE), float(b), 0};
}

FactValue FactBuffValue(const ISkillDescriptionFactDataBuff& data, FactReader& reader) {
    const ISkillDef* buffSkill = reader.Skill(data.GetBuffValue());
    const ISkillBuffDescriptionBrief* brief = FactBrief(buffSkill);
    if (!brief)
        return {FactEmpty(), 0, 0};
    const int32_t applyCount = reader.Integer(data.GetApplyCountValue());
    const int64_t duration = reader.TimeMs(data.GetDurationValue());
    const int32_t perApplication = reader.Scaled(reader.Number(brief->GetBaseValue()),
                                                 reader.Enum(brief->GetAttributeBonusAttributeValue()),
                                                 reader.Number(brief->GetAttributeBonusMultiplierValue()),
                                                 reader.Number(brief->GetLevelBonusExponentValue()),
                                                 reader.Number(brief->GetLevelBonusMultiplierValue()));
    const float display = reader.Number(brief->GetDisplayMultiplierValue());
    // Rounded a second time, since the display multiplier can bring back a fraction.
    const int32_t s = FactRoundToInt(float(perApplication) * float(applyCount) * display);
    // The pulse period is the buff's own parameter.
    FactReader buffReader{buffSkill, reader.stats};
    // A variable here must be looked up in the buff's script, not in that of the skill that
    // applies it, hence the second reader.
    const int32_t period = buffReader.Integer(brief->GetPulsePeriodValue());
    // Without this, faults found by the second reader would be lost with it.
    reader.faults |= buffReader.faults;
    int64_t pulses = 1;
    // Without a duration or a period the value counts once, which also keeps a period of 0 out of
    // the division. Three stacks of 30 for 10.499 s at a period of 2 give 90 x (10 / 2) = 450; the
    // integer division drops a started pulse.
    if (duration && period)
        pulses = TimeMsToSecondsRounded(duration) / period;
    const int32_t v = FactClampInt(int64_t(s) * pulses);
    const char16_t* number = FactSigned(v, SKILL_FACT_TEXT_NUMBER, SKILL_FACT_TEXT_NUMBER_NEGATIVE);
    const uint32_t description = brief->GetTextDescription();
    // The signed number is formatted first and then set into the buff's own sentence. Without a
    // description id the number stands alone.
    const char16_t* text =
        description ? TextFormat(description, TEXT_PARAM_SEGMENT1, number, TEXT_PARAM_END) : number;
    // A count of 0 or less is reported as 1, though the value above was computed with the count as
    // given.
    return {text, float(v), uint32_t(std::max(1, applyCount))};
}

FactValue FactHealthValue(const ISkillDescriptionFactDataHealthAdjust& data, FactReader& reader) {
    const int32_t hits = reader.Integer(data.GetHitCountValue());
    const float bonus = reader.Number(data.GetBonusMultiplierValue()) *
                        reader.Attribute(reader.Enum(data.GetBonusAttributeValue()));
    // The bonus is floored before the base is added: 0.75 x 10 = 7.5 counts 7, so a base of 100
    // heals 107 per hit.
    const int64_t each = int64_t(reader.Integer(data.GetBaseValue())) + FactFloorToInt(bonus);
    const int32_t v = FactClampInt(int64_t(hits) * FactClampInt(each));
    return {FactSigned(v, SKILL_FACT_TEXT_HEAL, SKILL_FACT_TEXT_HEAL_NEGATIVE), float(v), 0};
}

// Null means the client's own world. Whoever sets it keeps ownership and must take it out before
// destroying the object.
ISkillFactWorld* s_factWorld = nullptr;

// The client's world: the calling thread's content context.
class CSkillFactContentWorld final : public ISkillFactWorld {
public:
    bool GetBaseDamageMultiplier(float* multiplier) override {
        const CContext* context = CnContextGet();
        const IContentDef* def = context ? context->Find(CStrPtr::Make(FACT_MULTIPLIER_CONFIG)) : nullptr;
        // The content type is compared before the downcast below, which depends on it.
        if (!def || def->GetContentType() != FACT_CONFIGURATION_TYPE)
            return false;
        const auto* config = static_cast<const IConfigurationDef*>(def);
        const ContentValue* value = config->GetValue();
        // An integer is not accepted here, unlike in FactReader::Number.
        if (!value || value->m_type != CONTENT_TYPE_NUMBER)
            return false;
        *multiplier = ContentValueGetNumber(*value);
        return true;
    }
    void GetPaletteWeaponTypes(const ISkillDef* skillDef, std::vector<uint32_t>* weaponTypes) override {
        const CContext* context = CnContextGet();
        if (!context || !skillDef)
            return;
        // Carries the position from one call to the next, so it has to live outside the loop and
        // start at 0.
        uint32_t cursor = 0;
        while (const IContentDef* def = context->GetNextRefSource(FACT_PALETTE_TYPE, skillDef, &cursor))
            weaponTypes->push_back(static_cast<const ISkillPaletteDef*>(def)->GetWeaponType());
    }
};

ISkillFactWorld& FactWorld() {
    static CSkillFactContentWorld s_contentWorld;
    // The static world is built on the first call and serves whenever no other is set.
    return s_factWorld ? *s_factWorld : s_contentWorld;
}

FactValue FactStrikeValue(const ISkillDescriptionFactDataStrike& data, FactReader& reader) {
    const SkillDescriptionStats& stats = reader.stats;
    // A level past the tables reads their last row.
    const uint32_t level = std::min<uint32_t>(stats.level, CONST_LEVEL_MAX);
    // The last argument is true for a character that is not a player. The weapon type comes from
    // the palettes that hold the skill, or is 0 if they settle on none.
    const ItemStrength range = ItemWeaponPowerRange(SkillFactWeaponType(reader.skillDef), FACT_RARITY_STRIKE, level,
                                                    stats.isPlayer == 0);
    const float averageWeapon = float(range.min + range.max) * 0.5f;
    const float defense = float(ConstMonsterDefenseForLevel(level) + ConstMonsterAttributeForLevel(level));
    // A divisor of 0 or less gives a scale of 0, and the minimum further down then applies.
    const float scale = defense > 0 ? float(stats.GetAttribute(1)) / defense : 0;
    // The fact's flat adjustment is added to the average weapon power before scaling, so the power
    // attribute raises both.
    const float base = scale * (reader.Number(data.GetDamageAdjustValue()) + averageWeapon);
    float multiplier = 1;
    if (!FactWorld().GetBaseDamageMultiplier(&multiplier)) {
        // The line is still built with a multiplier of 1; the bit only reports that the number is
        // not the configured one.
        reader.faults |= SKILL_FACT_FAULT_MULTIPLIER;
        multiplier = 1;
    }
    float a = FactFinite(multiplier) * reader.Number(data.GetDamageMultiplyValue()) * base;
    // Written as a negation so that NaN is caught too. Each hit deals at least 1.
    if (!(a >= 1))
        a = 1;
    const int64_t hits = reader.Integer(data.GetHitCountValue());
    // Rounded per hit and then multiplied: 150.5 becomes 151, and two hits show 302. A negative
    // hit count ends at 0.
    const int64_t damage = std::clamp<int64_t>(int64_t(FactRoundHalfUpToUnsigned(a)) * hits, 0, UINT32_MAX);
    return {TextFormat(SKILL_FACT_TEXT_STRIKE, TEXT_PARAM_NUMERIC1, uint32_t(damage), TEXT_PARAM_END),
            float(damage), 0};
}

FactValue FactValueOf(const ISkillDescriptionFact* fact, FactReader& reader) {
    // A kind whose data getter returns null leaves the switch and gives the empty value at the
    // end, without a fault.
    switch (fact->GetDataType()) {
        case FACT_DATA_ADJUST:
            if (const auto* data = fact->GetSkillDescriptionFactDataAdjustByAttributeAndLevel())
                return FactAdjustValue(*data, reader);
            break;
        case FACT_DATA_ATTRIBUTE:
            if (const auto* data = fact->GetSkillDescriptionFactDataAttributeAdjust())
                return FactAttributeValue(*data, reader);
            break;
        case FACT_DATA_BUFF:
            if (const auto* data = fact->GetSkillDescriptionFactDataBuff())
                return FactBuffValue(*data, reader);
            break;
        case FACT_DATA_DISTANCE:
            if (const auto* data = fact->GetSkillDescriptionFactDataDistance()) {
                // Rounded up, so 239.2 shows 240. A negative distance shows 0.
                const uint32_t d = FactCeilToUnsigned(reader.Number(data->GetValue()));
                return {TextFormat(SKILL_FACT_TEXT_DISTANCE, TEXT_PARAM_NUMERIC1, d, TEXT_PARAM_END), float(d), 0};
            }
            break;
        case FACT_DATA_HEALTH:
            if (const auto* data = fact->GetSkillDescriptionFactDataHealthAdjust())
                return FactHealthValue(*data, reader);
            break;
        case FACT_DATA_NUMBER:
            if (const auto* data = fact->GetSkillDescriptionFactDataNumber()) {
                const float n = std::fabs(reader.Number(data->GetValue()));
                return {UiFormatQuarters(n), n, 0};
            }
            break;
        case FACT_DATA_PERCENT:
            if (const auto* data = fact->GetSkillDescriptionFactDataPercent()) {
                // A negative percentage shows its size: the text has no sign.
                const int32_t p = FactRoundToInt(reader.Number(data->GetValue()));
                // Only the text loses the sign: -33.4 shows 33, while the number handed back is
                // -33.
                const uint32_t shown = uint32_t(std::abs(int64_t(p)));
                return {TextFormat(SKILL_FACT_TEXT_PERCENT, TEXT_PARAM_NUMERIC1, shown, TEXT_PARAM_END), float(p), 0};
            }
            break;
        case FACT_DATA_STRIKE:
            if (const auto* data = fact->GetSkillDescriptionFactDataStrike())
                return FactStrikeValue(*data, reader);
            break;
        case FACT_DATA_TIME:
            if (const auto* data = fact->GetSkillDescriptionFactDataTime()) {
                // A time of 1250 ms becomes 1.25 s, which is formatted first and then placed in
                // the time text.
                const float seconds = FactSeconds(reader.TimeMs(data->GetValue()));
                return {TextFormat(SKILL_FACT_TEXT_TIME, TEXT_PARAM_SEGMENT1, UiFormatQuarters(seconds), TEXT_PARAM_END),
                        seconds, 0};
            }
            break;
        default: reader.faults |= SKILL_FACT_FAULT_DATA_TYPE; break;
    }
    return {FactEmpty(), 0, 0};
}

SkillFactLine FactPropertyLine(uint32_t icon, uint32_t nameText, uint32_t valueText) {
    SkillFactLine line;
    line.icon = FactArt(icon);
    line.text = FactLineText(TextGetCoded(nameText), TextGetCoded(valueText));
    return line;
}

// Passing 0 as faults marks a line that is empty on purpose and so gives nothing to warn about.
SkillFactLine FactEmptyLine(uint32_t icon, uint32_t faults) {
    SkillFactLine line;
    line.icon = FactArt(icon);
    line.text = FactEmpty();
    line.faults = faults;
    return line;
}

}  // namespace

SkillFactLine SkillFactLineOfFact(const ISkillDef* skillDef, const ISkillDescriptionFact* fact,
                                  const SkillDescriptionStats& stats) {
    SkillFactLine line;
    // A null fact is no fault either; the line has the empty text and not even an icon.
    if (!fact) {
        line.text = FactEmpty();
        return line;
    }
    FactReader reader{skillDef, stats};
    // Checked before the name is built, so the one bit reported is the data kind and no name fault
    // comes with it.
    if (fact->GetDataType() >= SKILL_FACT_DATA_TYPES) {
        // A fact of no known data kind has nothing to show.
        return FactEmptyLine(SKILL_FACT_ICON_DEFAULT, SKILL_FACT_FAULT_DATA_TYPE);
    }
    const char16_t* name = FactName(fact, reader);
    line.text = name;  // the pool keeps the name while the value is built
    const FactValue value = FactValueOf(fact, reader);
    // Reads the copy of the name held by the line; the assignment replaces it only after the
    // formatting is done.
    line.text = FactLineText(line.text.c_str(), value.text);
    line.icon = FactIcon(fact, reader);
    line.count = value.count;
    line.number = value.number;
    // Has to come after the name, value and icon, since each of them may add bits to the reader.
    line.faults = reader.faults;
    return line;
}

SkillFactLine SkillFactLineOfFlag(uint32_t flag) {
    // Compares the whole value, so callers pass one flag at a time; a mask of two flags gives the
    // empty line. Other flags are no fault.
    if (flag != SKILL_FACT_FLAG_SHOWN)
        return FactEmptyLine(SKILL_FACT_ICON_DEFAULT, 0);
    SkillFactLine line;
    line.icon = FactArt(SKILL_FACT_ICON_FLAG);
    line.text = TextGetCoded(SKILL_FACT_TEXT_FLAG);
    return line;
}

SkillFactLine SkillFactLineOfAreaType(uint32_t areaType) {
    if (areaType >= SKILL_FACT_AREA_TYPES)
        return FactEmptyLine(SKILL_FACT_ICON_AREA, SKILL_FACT_FAULT_AREA_TYPE);
    return FactPropertyLine(SKILL_FACT_ICON_AREA, SKILL_FACT_TEXT_AREA, FACT_AREA_TEXTS[areaType]);
}

SkillFactLine SkillFactLineOfInteractType(uint32_t interactType) {
    if (interactType >= SKILL_FACT_INTERACT_TYPES)
        return FactEmptyLine(SKILL_FACT_ICON_INTERACT, SKILL_FACT_FAULT_INTERACT_TYPE);
    return FactPropertyLine(SKILL_FACT_ICON_INTERACT, SKILL_FACT_TEXT_INTERACT, FACT_INTERACT_TEXTS[interactType]);
}

SkillFactLine SkillFactLineOfRange(const ISkillDef* skillDef) {
    // The type is checked first, so a buff skill or a null one gives an empty line instead of a
    // range.
    const ISkillAbility* ability =
        skillDef && skillDef->GetType() == SKILL_FACT_ABILITY_SKILL ? skillDef->GetAbility() : nullptr;
    if (!ability)
        return FactEmptyLine(SKILL_FACT_ICON_RANGE, 0);
    // Uses the upper end of the range: "0,900" shows 900. Clamping at 0 from below keeps the later
    // conversion to unsigned valid.
    const int32_t range = FactRoundToInt(MathRoundFloat(FactClamp(ability->GetRange().v[1], 0, FACT_SIGNED_LIMIT)));
    SkillFactLine line;
    line.icon = FactArt(SKILL_FACT_ICON_RANGE);
    line.number = float(range);
    const char16_t* distance = TextFormat(SKILL_FACT_TEXT_DISTANCE, TEXT_PARAM_NUMERIC1, uint32_t(range), TEXT_PARAM_END);
    line.text = FactLineText(TextGetCoded(SKILL_FACT_TEXT_RANGE), distance);
    return line;
}

// Returns the world it replaces so that the caller can put it back; null brings back the client's.
ISkillFactWorld* SkillFactSetWorld(ISkillFactWorld* world) {
    ISkillFactWorld* previous = s_factWorld;
    s_factWorld = world;
    return previous;
}

uint32_t SkillFactWeaponType(const ISkillDef* skillDef) {
    std::vector<uint32_t> weaponTypes;
    FactWorld().GetPaletteWeaponTypes(skillDef, &weaponTypes);
    // Palettes without a weapon are dropped before counting, so one with weapon 6 and one with
    // none still settle on 6. std::remove only moves the kept entries forward; erase cuts off the
    // rest.
    weaponTypes.erase(std::remove(weaponTypes.begin(), weaponTypes.end(), uint32_t{SKILL_FACT_WEAPON_NONE}),
                      weaponTypes.end());
    // A single value above SKILL_FACT_WEAPON_NONE is refused as well and ends as 0, without a
    // message.
    if (weaponTypes.size() == 1 && weaponTypes[0] < SKILL_FACT_WEAPON_NONE)
        return weaponTypes[0];
    // More than one entry left is logged as an error, and the damage is then computed with type 0.
    if (weaponTypes.size() > 1)
        LogMsg(LOG_SEVERITY_ERROR, "The skill-palettes referencing skill %i use multiple weapon-types.",
               int(skillDef ? skillDef->GetDataId() : 0));
    return 0;
}

std::string SkillFactFaultNames(uint32_t faults) {
    static const struct {
        uint32_t bit;
        const char* name;
    } s_names[] = {
        {SKILL_FACT_FAULT_DATA_TYPE, "fact data type"}, {SKILL_FACT_FAULT_AREA_TYPE, "area type"},
        {SKILL_FACT_FAULT_INTERACT_TYPE, "interact type"}, {SKILL_FACT_FAULT_PARAMETER, "script parameter"},
        {SKILL_FACT_FAULT_ATTRIBUTE, "attribute"}, {SKILL_FACT_FAULT_NAME, "fact name"},
        {SKILL_FACT_FAULT_MULTIPLIER, "base damage multiplier"},
    };
    std::string names;
    // The names follow the order of this table, whatever the order in which the faults arose. An
    // area and an interact fault give "area type, interact type"; no faults give an empty string,
    // and bits without an entry are passed over.
    for (const auto& entry : s_names) {
        if (!(faults & entry.bit))
            continue;
        if (!names.empty())
            names += ", ";
        names += entry.name;
    }
    return names;
}
