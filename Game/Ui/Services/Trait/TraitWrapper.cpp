/*
 * Answers the skill interfaces on behalf of a trait. SetTrait on the definition wrapper follows
 * the trait to its buff and that buff's skill, then passes the pieces down to the nested buff and
 * description wrappers; it has to be called again when the trait changes. After that the getters
 * hold no logic beyond a choice of source: name, icon and description text prefer the trait's own,
 * most others forward to the wrapped object, and a missing object yields a fixed default.
 * Identity, ability, effect and palette queries assert whether or not there is a skill.
 */
#include "Game/Ui/Services/Trait/TraitWrapper.h"

#include "Core/Common/Assert.h"

namespace Ui {
namespace {

enum : uint32_t {
    TRAIT_WRAPPER_CONTENT_TYPE_SKILL = 30,
    // The skill values of a trait without a skill: those of a skill
    // definition whose document leaves them out.
    TRAIT_WRAPPER_DEFAULT_AREA_TYPE = 10,
    // These defaults are used when the wrapped object is missing; a skill or buff that is present
    // answers with its own value, even if that is 0.
    TRAIT_WRAPPER_DEFAULT_INTERACT_TYPE = 7,
    TRAIT_WRAPPER_DEFAULT_STACKING_TYPE = 2,
    TRAIT_WRAPPER_DEFAULT_STATUS = 26,
    TRAIT_WRAPPER_DEFAULT_BUFF_TYPE = 9,
};

// What only real definitions answer.
void TraitWrapperNotContent() {
    ASSERT_ALWAYS("I'm not actually a content object!");
}

// Returns a string pointer that is null, not an empty text, so callers can check it with IsNull.
CStrPtr TraitWrapperNoText() {
    TraitWrapperNotContent();
    return CStrPtr{};
}

// T{} value-initialises the result, which gives null for the pointer types and 0 for the numbers
// used here.
template <class T>
T TraitWrapperNone() {
    TraitWrapperNotContent();
    return T{};
}

// Both a null pointer and an empty string count as no text, so a trait with an empty icon path
// falls back to the skill's icon.
bool TraitWrapperHasText(CStrPtr text) {
    return text.m_str && text.m_str[0];
}

// The source's answer, or the default without a source.
template <class TSource, class TResult, class... TArgs>
TResult TraitWrapperForward(const TSource* source, TResult (TSource::*get)(TArgs...) const, TResult fallback,
                            TArgs... args) {
    // TResult is deduced from the getter and from the fallback, and the two must agree. That is
    // why callers cast enum defaults to uint32_t, and spell out the template arguments where the
    // fallback is nullptr, from which no result type can be deduced.
    return source ? (source->*get)(args...) : fallback;
}

}  // namespace

//============================================================================
// Description
//============================================================================

void CTraitToSkillDescriptionWrapper::SetTrait(const Content::ITraitDef* trait,
                                               const Content::ISkillDescription* description) {
    // Both pointers are kept as given and not owned, and either may be null.
    m_trait = trait;
    m_description = description;
}

uint32_t CTraitToSkillDescriptionWrapper::GetFactCount() const {
    return TraitWrapperForward(m_description, &Content::ISkillDescription::GetFactCount, 0u);
}

const Content::ISkillDescriptionFact* CTraitToSkillDescriptionWrapper::GetFact(uint32_t index) const {
    return TraitWrapperForward<Content::ISkillDescription, const Content::ISkillDescriptionFact*, uint32_t>(
        m_description, &Content::ISkillDescription::GetFact, nullptr, index);
}

uint32_t CTraitToSkillDescriptionWrapper::GetFlags() const {
    return TraitWrapperForward(m_description, &Content::ISkillDescription::GetFlags, 0u);
}

uint32_t CTraitToSkillDescriptionWrapper::GetTextDescription() const {
    // Text id 0 means the trait has no description of its own, and then the skill's text is used.
    // With neither, the answer is 0.
    if (m_trait && m_trait->GetTextDescription())
        return m_trait->GetTextDescription();
    return TraitWrapperForward(m_description, &Content::ISkillDescription::GetTextDescription, 0u);
}

//============================================================================
// Buff
//============================================================================

void CTraitToSkillBuffWrapper::SetTrait(const Content::ITraitDef* trait, const Content::ISkillBuff* buff,
                                        const Content::ISkillDescription* description) {
    m_trait = trait;
    m_buff = buff;
    // The nested description gets the trait too, since its text prefers the trait's.
    m_description.SetTrait(trait, description);
}

uint32_t CTraitToSkillBuffWrapper::GetEvasionFlags() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetEvasionFlags, 0u);
}

uint32_t CTraitToSkillBuffWrapper::GetFlags() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetFlags, 0u);
}

uint32_t CTraitToSkillBuffWrapper::GetStackingType() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetStackingType,
                               uint32_t(TRAIT_WRAPPER_DEFAULT_STACKING_TYPE));
}

uint32_t CTraitToSkillBuffWrapper::GetStatus() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetStatus, uint32_t(TRAIT_WRAPPER_DEFAULT_STATUS));
}

uint32_t CTraitToSkillBuffWrapper::GetType() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetType, uint32_t(TRAIT_WRAPPER_DEFAULT_BUFF_TYPE));
}

const Content::ISkillBuffDescriptionBrief* CTraitToSkillBuffWrapper::GetDescriptionBrief() const {
    // Without a buff this is null, so a caller must check it; GetDescriptionFull, by contrast,
    // returns the address of a member and is never null.
    return TraitWrapperForward<Content::ISkillBuff, const Content::ISkillBuffDescriptionBrief*>(
        m_buff, &Content::ISkillBuff::GetDescriptionBrief, nullptr);
}

const Content::ISkillBuffModifier* CTraitToSkillBuffWrapper::GetModifier(uint32_t index) const {
    return TraitWrapperForward<Content::ISkillBuff, const Content::ISkillBuffModifier*, uint32_t>(
        m_buff, &Content::ISkillBuff::GetModifier, nullptr, index);
}

uint32_t CTraitToSkillBuffWrapper::GetModifierCount() const {
    return TraitWrapperForward(m_buff, &Content::ISkillBuff::GetModifierCount, 0u);
}

const Content::IScript* CTraitToSkillBuffWrapper::GetScript() const {
    return TraitWrapperForward<Content::ISkillBuff, const Content::IScript*>(m_buff, &Content::ISkillBuff::GetScript,
                                                                             nullptr);
}

//============================================================================
// Definition
//============================================================================

void CTraitToSkillDefWrapper::SetTrait(const Content::ITraitDef* trait) {
    // Each step tolerates a null from the one before, so a null trait, a trait without a buff and
    // a buff without a skill all end with m_skillDef null and the defaults in use.
    m_trait = trait;
    const Content::ITraitBuff* traitBuff = trait ? trait->GetTraitBuff() : nullptr;
    m_skillDef = traitBuff ? traitBuff->GetSkill() : nullptr;
    // The type is checked before GetBuff is called, because a skill of another type has no buff to
    // lend. Such a skill still answers the definition's own getters.
    const bool buffSkill = m_skillDef && m_skillDef->GetType() == Content::SKILL_TYPE_BUFF;
    const Content::ISkillBuff* skillBuff = buffSkill ? m_skillDef->GetBuff() : nullptr;
    // A buff skill must have its buff record. If it lacks one, the assert reports it and the code
    // goes on with a null buff, so the buff wrapper answers its defaults.
    ASSERTMSG(!buffSkill || skillBuff, "skillBuff");
    // Runs in every case, also with nulls, so that nothing of a previous trait stays behind in the
    // nested wrappers.
    m_buff.SetTrait(trait, skillBuff, skillBuff ? skillBuff->GetDescriptionFull() : nullptr);
}

uint32_t CTraitToSkillDefWrapper::GetContentType() const {
    // Fixed, so code that checks the content type takes the wrapper for a skill even when the
    // trait has none.
    return TRAIT_WRAPPER_CONTENT_TYPE_SKILL;
}

CStrPtr CTraitToSkillDefWrapper::GetFullName() const { return TraitWrapperNoText(); }
const Guid* CTraitToSkillDefWrapper::GetGuid() const { return TraitWrapperNone<const Guid*>(); }
CStrPtr CTraitToSkillDefWrapper::GetName() const { return TraitWrapperNoText(); }
CStrPtr CTraitToSkillDefWrapper::GetNamespace() const { return TraitWrapperNoText(); }
CStrPtr CTraitToSkillDefWrapper::GetFullNameStr() const { return TraitWrapperNoText(); }
CStrPtr CTraitToSkillDefWrapper::GetNameStr() const { return TraitWrapperNoText(); }
CStrPtr CTraitToSkillDefWrapper::GetNamespaceStr() const { return TraitWrapperNoText(); }
uint32_t CTraitToSkillDefWrapper::GetUid() const { return TraitWrapperNone<uint32_t>(); }
// Not forwarded even when there is a skill: its id would name the skill and not the trait.
uint32_t CTraitToSkillDefWrapper::GetDataId() const { return TraitWrapperNone<uint32_t>(); }

uint32_t CTraitToSkillDefWrapper::GetTextName() const {
    // The trait's name wins when its text id is not 0. For a trait with name 601 and a skill with
    // name 501 the answer is 601; without a name of its own it is 501.
    if (m_trait && m_trait->GetTextName())
        return m_trait->GetTextName();
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetTextName, 0u);
}

uint32_t CTraitToSkillDefWrapper::GetAreaType() const {
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetAreaType, uint32_t(TRAIT_WRAPPER_DEFAULT_AREA_TYPE));
}

uint32_t CTraitToSkillDefWrapper::GetInteractType() const {
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetInteractType,
                               uint32_t(TRAIT_WRAPPER_DEFAULT_INTERACT_TYPE));
}

uint32_t CTraitToSkillDefWrapper::GetFlags() const {
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetFlags, 0u);
}

CStrPtr CTraitToSkillDefWrapper::GetFileIcon() const {
    if (m_trait && TraitWrapperHasText(m_trait->GetFileIcon()))
        return m_trait->GetFileIcon();
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetFileIcon, CStrPtr{});
}

uint32_t CTraitToSkillDefWrapper::GetType() const {
    // Without a skill the type is still buff, which matches GetBuff always having a wrapper to
    // return.
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetType, uint32_t(Content::SKILL_TYPE_BUFF));
}

uint32_t CTraitToSkillDefWrapper::GetWeaponSoundType() const {
    return TraitWrapperForward(m_skillDef, &Content::ISkillDef::GetWeaponSoundType, 0u);
}

const Content::ISkillAbility* CTraitToSkillDefWrapper::GetAbility() const {
    // Asserts even if the wrapped skill is an ability, although GetType then reports that type.
    // Callers must not follow the type to the ability data.
    return TraitWrapperNone<const Content::ISkillAbility*>();
}

const Content::ISkillEffect* CTraitToSkillDefWrapper::GetEffect(uint32_t, uint32_t) const {
    return TraitWrapperNone<const Content::ISkillEffect*>();
}

uint32_t CTraitToSkillDefWrapper::IsInPaletteType(uint32_t) const {
    return TraitWrapperNone<uint32_t>();
}

}  // namespace Ui
