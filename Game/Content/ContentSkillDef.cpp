// The accessors of skills that do more than read a field: the variant by
// the skill's type, the effect search, the palette test over the skill's
// reference sources, the ability's underwater choices and first tier (its
// description, target preference and script), the buff's first tier, a
// fact's data kind, and the names transformations and skill challenges hold
// nothing for.
//
// Tiers, modifiers and facts come from content: a record without a tier
// answers null or 0 (the default target preference 6), never an assertion.

#include "Game/Content/ContentClasses.h"
#include "Game/Content/ContentContext.h"

#include "Core/Platform/Common/Log.h"

#include <iterator>

namespace Content {

namespace {

enum : uint32_t {
    CONTENT_TYPE_SKILL_PALETTE = 31,
    SKILL_TARGET_PREFERENCE_DEFAULT = 6,
    SKILL_FACT_DATA_NONE = 9,
};

// The data kind of each fact type, by its value.
const uint8_t s_factDataKind[] = {
    0,                    // AdjustByAttributeAndLevelHealing
    5,                    // AdrenalineAdjust
    1,                    // AttributeAdjustGood
    2,                    // Buff
    3, 3, 3,              // DistanceBlowout, DistanceGeneric, DistanceKnockback
    4,                    // HealthAdjustHealing
    5,                    // InitiativeAdjust
    6,                    // LifeForceAdjust
    5, 5,                 // NumberGeneric, NumberTargets
    6,                    // PercentGeneric
    3,                    // Radius
    7,                    // StrikeDamage
    8, 8, 8, 8, 8, 8, 8,  // TimeDaze ... TimeStun
};
static_assert(std::size(s_factDataKind) == SKILL_DESCRIPTION_FACT_TYPES);

// The first element of a struct array of plain records, or null.
template <class T>
const T* ContentFirstTier(const TContentArray<const void*>& tiers) {
    return tiers.m_count ? static_cast<const T*>(tiers.m_data[0]) : nullptr;
}

// The first tier's script, or null without a tier.
template <class T>
const IScript* ContentFirstTierScript(const TContentArray<const void*>& tiers) {
    const T* tier = ContentFirstTier<T>(tiers);
    return tier ? static_cast<const CScript*>(tier->m_Script) : nullptr;
}

// A variant's record when its tag holds the value, else null.
template <class T>
const T* ContentVariantAs(const void* record, uint32_t tag, uint32_t value) {
    return tag == value ? static_cast<const T*>(record) : nullptr;
}

// The fact's data record when its kind is the given one, else null.
template <class T>
const T* ContentFactDataAs(const CSkillDescriptionFact& fact, uint32_t kind) {
    return ContentVariantAs<T>(fact.m_Data, fact.GetDataType(), kind);
}

// The underwater member when asked for and the ability has an underwater
// animation, else the normal one.
template <class T>
const T& ContentUnderwaterChoice(const CSkillAbility& ability, bool underwater, const T& normal,
                                 const T& water) {
    return underwater && ability.m_AnimationUnderwater ? water : normal;
}

}  // namespace

// ---------------------------------------------------------------------------
// CSkillDef

const ISkillAbility* CSkillDef::GetAbility() const {
    return ContentVariantAs<CSkillAbility>(m_Data, m_Type, SKILL_TYPE_ABILITY);
}

const ISkillBuff* CSkillDef::GetBuff() const {
    return ContentVariantAs<CSkillBuff>(m_Data, m_Type, SKILL_TYPE_BUFF);
}

const ISkillEffect* CSkillDef::GetEffect(uint32_t effectType, uint32_t index) const {
    for (uint32_t at = 0; at < m_Effect.m_count; ++at) {
        const auto* effect = static_cast<const CSkillEffect*>(m_Effect.m_data[at]);
        if (effect->m_Type == effectType && index-- == 0)
            return effect;
    }
    return nullptr;
}

uint32_t CSkillDef::IsInPaletteType(uint32_t paletteType) const {
    const CContext* context = CnContextGet();
    if (!context)
        return 0;
    uint32_t cursor = 0;
    while (const IContentDef* source = context->GetNextRefSource(CONTENT_TYPE_SKILL_PALETTE, this, &cursor)) {
        if (static_cast<const ISkillPaletteDef*>(source)->GetType() == paletteType)
            return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// CSkillAbility

uint64_t CSkillAbility::GetAnimation(bool underwater) const {
    return ContentUnderwaterChoice(*this, underwater, m_Animation, m_AnimationUnderwater);
}

uint64_t CSkillAbility::GetAnimationVariant(bool underwater) const {
    return ContentUnderwaterChoice(*this, underwater, m_AnimationVariant, m_AnimationUnderwaterVariant);
}

ContentInt2 CSkillAbility::GetLoopStepCount(bool underwater) const {
    return ContentUnderwaterChoice(*this, underwater, m_LoopStepCount, m_LoopStepCountUnderwater);
}

float CSkillAbility::GetCostEndurance() const {
    return m_CostEndurance / 100.0f;
}

const ISkillDescription* CSkillAbility::GetDescription() const {
    const CSkillAbilityTier* tier = ContentFirstTier<CSkillAbilityTier>(m_Tier);
    return tier ? static_cast<const CSkillDescription*>(tier->m_Description) : nullptr;
}

uint32_t CSkillAbility::GetTargetPreference() const {
    const CSkillAbilityTier* tier = ContentFirstTier<CSkillAbilityTier>(m_Tier);
    return tier ? tier->m_TargetPreference : SKILL_TARGET_PREFERENCE_DEFAULT;
}

const IScript* CSkillAbility::GetScript() const {
    return ContentFirstTierScript<CSkillAbilityTier>(m_Tier);
}

// ---------------------------------------------------------------------------
// CSkillBuff

const ISkillBuffDescriptionBrief* CSkillBuff::GetDescriptionBrief() const {
    const CSkillBuffTier* tier = ContentFirstTier<CSkillBuffTier>(m_Tier);
    return tier ? static_cast<const CSkillBuffDescriptionBrief*>(tier->m_DescriptionBrief) : nullptr;
}

const ISkillDescription* CSkillBuff::GetDescriptionFull() const {
    const CSkillBuffTier* tier = ContentFirstTier<CSkillBuffTier>(m_Tier);
    return tier ? static_cast<const CSkillDescription*>(tier->m_DescriptionFull) : nullptr;
}

const ISkillBuffModifier* CSkillBuff::GetModifier(uint32_t index) const {
    const CSkillBuffTier* tier = ContentFirstTier<CSkillBuffTier>(m_Tier);
    if (!tier || index >= tier->m_Modifier.m_count)
        return nullptr;
    return static_cast<const CSkillBuffModifier*>(tier->m_Modifier.m_data[index]);
}

uint32_t CSkillBuff::GetModifierCount() const {
    const CSkillBuffTier* tier = ContentFirstTier<CSkillBuffTier>(m_Tier);
    return tier ? tier->m_Modifier.m_count : 0;
}

const IScript* CSkillBuff::GetScript() const {
    return ContentFirstTierScript<CSkillBuffTier>(m_Tier);
}

// ---------------------------------------------------------------------------
// CSkillDescriptionFact

uint32_t CSkillDescriptionFact::GetDataType() const {
    if (m_Type < std::size(s_factDataKind))
        return s_factDataKind[m_Type];
    if (m_Type > SKILL_DESCRIPTION_FACT_TYPES)
        LogMsg(LOG_SEVERITY_ERROR, u"Content: Skill fact type %u has no data kind", unsigned(m_Type));
    return SKILL_FACT_DATA_NONE;
}

const ISkillDescriptionFactDataAdjustByAttributeAndLevel*
CSkillDescriptionFact::GetSkillDescriptionFactDataAdjustByAttributeAndLevel() const {
    return ContentFactDataAs<CSkillDescriptionFactDataAdjustByAttributeAndLevel>(*this, 0);
}

const ISkillDescriptionFactDataAttributeAdjust* CSkillDescriptionFact::GetSkillDescriptionFactDataAttributeAdjust() const {
    return ContentFactDataAs<CSkillDescriptionFactDataAttributeAdjust>(*this, 1);
}

const ISkillDescriptionFactDataBuff* CSkillDescriptionFact::GetSkillDescriptionFactDataBuff() const {
    return ContentFactDataAs<CSkillDescriptionFactDataBuff>(*this, 2);
}

const ISkillDescriptionFactDataDistance* CSkillDescriptionFact::GetSkillDescriptionFactDataDistance() const {
    return ContentFactDataAs<CSkillDescriptionFactDataDistance>(*this, 3);
}

const ISkillDescriptionFactDataHealthAdjust* CSkillDescriptionFact::GetSkillDescriptionFactDataHealthAdjust() const {
    return ContentFactDataAs<CSkillDescriptionFactDataHealthAdjust>(*this, 4);
}

const ISkillDescriptionFactDataNumber* CSkillDescriptionFact::GetSkillDescriptionFactDataNumber() const {
    return ContentFactDataAs<CSkillDescriptionFactDataNumber>(*this, 5);
}

const ISkillDescriptionFactDataPercent* CSkillDescriptionFact::GetSkillDescriptionFactDataPercent() const {
    return ContentFactDataAs<CSkillDescriptionFactDataPercent>(*this, 6);
}

const ISkillDescriptionFactDataStrike* CSkillDescriptionFact::GetSkillDescriptionFactDataStrike() const {
    return ContentFactDataAs<CSkillDescriptionFactDataStrike>(*this, 7);
}

const ISkillDescriptionFactDataTime* CSkillDescriptionFact::GetSkillDescriptionFactDataTime() const {
    return ContentFactDataAs<CSkillDescriptionFactDataTime>(*this, 8);
}

// ---------------------------------------------------------------------------
// Records that hold nothing for a field on the client.

const IItemDef* CTransformationSkills::GetItemAquatic() const {
    return nullptr;
}

CStrPtr CSkillChallengeDef::GetNPC() const {
    return {};
}

CStrPtr CSkillChallengeDef::GetGadget() const {
    return {};
}

}  // namespace Content
