#pragma once
// A trait shown with the widgets that show skills (icons, tool tips, skill
// descriptions): CTraitToSkillDefWrapper makes a trait definition look like
// a skill definition. It forwards to the skill the trait's buff refers to
// when there is one and answers with the trait's own texts or with fixed
// defaults otherwise. The wrapper is no content object: what only real
// definitions have (names, GUID, ids, effects) asserts "I'm not actually a
// content object!" and answers null or 0. It owns neither the trait nor the
// skill. Client context thread only.

#include "Game/Content/ContentInterfaces.h"

namespace Ui {

// The skill's buff description, with the trait's own description text.
class CTraitToSkillDescriptionWrapper final : public Content::ISkillDescription {
public:
    void SetTrait(const Content::ITraitDef* trait, const Content::ISkillDescription* description);

    uint32_t GetFactCount() const override;
    const Content::ISkillDescriptionFact* GetFact(uint32_t index) const override;
    uint32_t GetFlags() const override;
    uint32_t GetTextDescription() const override;

private:
    const Content::ISkillDescription* m_description = nullptr;
    const Content::ITraitDef* m_trait = nullptr;
};

// The skill's buff, whose full description is the description member.
class CTraitToSkillBuffWrapper final : public Content::ISkillBuff {
public:
    void SetTrait(const Content::ITraitDef* trait, const Content::ISkillBuff* buff,
                  const Content::ISkillDescription* description);

    uint32_t GetEvasionFlags() const override;
    uint32_t GetFlags() const override;
    uint32_t GetStackingType() const override;
    uint32_t GetStatus() const override;
    uint32_t GetType() const override;
    const Content::ISkillBuffDescriptionBrief* GetDescriptionBrief() const override;
    const Content::ISkillDescription* GetDescriptionFull() const override { return &m_description; }
    const Content::ISkillBuffModifier* GetModifier(uint32_t index) const override;
    uint32_t GetModifierCount() const override;
    const Content::IScript* GetScript() const override;

private:
    const Content::ISkillBuff* m_buff = nullptr;
    CTraitToSkillDescriptionWrapper m_description;
    const Content::ITraitDef* m_trait = nullptr;
};

class CTraitToSkillDefWrapper final : public Content::ISkillDef {
public:
    // Fills the members from the top down; a null trait empties them.
    void SetTrait(const Content::ITraitDef* trait);
    const Content::ITraitDef* GetTrait() const { return m_trait; }

    // IContentDef: the skill type; the rest only content objects have.
    uint32_t GetContentType() const override;
    CStrPtr GetFullName() const override;
    const Guid* GetGuid() const override;
    CStrPtr GetName() const override;
    CStrPtr GetNamespace() const override;
    CStrPtr GetFullNameStr() const override;
    CStrPtr GetNameStr() const override;
    CStrPtr GetNamespaceStr() const override;
    uint32_t GetUid() const override;

    // ISkillDef
    uint32_t GetDataId() const override;
    uint32_t GetTextName() const override;
    uint32_t GetAreaType() const override;
    uint32_t GetInteractType() const override;
    uint32_t GetFlags() const override;
    CStrPtr GetFileIcon() const override;
    uint32_t GetType() const override;
    uint32_t GetWeaponSoundType() const override;
    const Content::ISkillAbility* GetAbility() const override;
    const Content::ISkillBuff* GetBuff() const override { return &m_buff; }
    const Content::ISkillEffect* GetEffect(uint32_t effectType, uint32_t index) const override;
    uint32_t IsInPaletteType(uint32_t paletteType) const override;

private:
    CTraitToSkillBuffWrapper m_buff;
    const Content::ISkillDef* m_skillDef = nullptr;
    const Content::ITraitDef* m_trait = nullptr;
};

}  // namespace Ui
