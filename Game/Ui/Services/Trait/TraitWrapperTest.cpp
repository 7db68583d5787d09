// The trait wrappers over hand-made definitions: a buff skill with a full
// description, a trait whose buff is that skill, one that also has its own
// texts and icon, and one without a skill.

#include "Game/Ui/Services/Trait/TraitWrapper.h"

#include "Game/Content/ContentClasses.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The ids all differ, so an answer shows whether it came from the skill or the trait and whether
// it was a name or a description.
enum : uint32_t {
    TRAIT_WRAPPER_TEST_SKILL_NAME = 501,
    TRAIT_WRAPPER_TEST_SKILL_DESCRIPTION = 502,
    TRAIT_WRAPPER_TEST_TRAIT_NAME = 601,
    TRAIT_WRAPPER_TEST_TRAIT_DESCRIPTION = 602,
    // The trait's type says what its data pointer refers to; with this one the data is a trait
    // buff.
    TRAIT_WRAPPER_TEST_TYPE_BUFF = 0,  // TraitDef.Type
    TRAIT_WRAPPER_TEST_TYPE_DISPLAY = 1,
};

class TraitWrapperTest : public ::testing::Test {
protected:
    // Builds the chain from the inside out: description, tier, buff, skill, trait buff, and then
    // the two traits that refer to it. The values set here differ from the wrapper's defaults,
    // such as status 14 against 26, so a forwarded answer can't be mistaken for a default.
    void SetUp() override {
        m_description.m_Flags = 3;
        m_description.m_TextDescription = TRAIT_WRAPPER_TEST_SKILL_DESCRIPTION;
        m_tier.m_DescriptionFull = &m_description;
        // The buff refers to its tiers through an array of pointers, so a one-element array stands
        // in for the list, with the count set to match.
        m_tiers[0] = &m_tier;
        m_buff.m_Tier.m_data = m_tiers;
        m_buff.m_Tier.m_count = 1;
        m_buff.m_EvasionFlags = 4;
        m_buff.m_StackingType = 1;
        m_buff.m_Status = 14;
        m_buff.m_Type = 3;
        m_skill.m_Type = Content::SKILL_TYPE_BUFF;
        m_skill.m_Data = &m_buff;
        m_skill.m_TextName = TRAIT_WRAPPER_TEST_SKILL_NAME;
        m_skill.m_AreaType = 2;
        m_skill.m_InteractType = 3;
        m_skill.m_Flags = 0x800;
        m_skill.m_FileIcon = CStrPtr::Make(u"skill-icon");
        m_skill.m_WeaponSoundType = 5;
        m_traitBuff.m_Skill.m_ptr = &m_skill;
        // Both traits share one buff and so one skill; they differ only in the texts and the icon
        // set below.
        for (Content::CTraitDef* trait : {&m_withSkill, &m_withTexts}) {
            trait->m_Type = TRAIT_WRAPPER_TEST_TYPE_BUFF;
            trait->m_Data = &m_traitBuff;
        }
        m_withTexts.m_TextName = TRAIT_WRAPPER_TEST_TRAIT_NAME;
        m_withTexts.m_TextDescription = TRAIT_WRAPPER_TEST_TRAIT_DESCRIPTION;
        m_withTexts.m_FileIcon = CStrPtr::Make(u"trait-icon");
        // The display type with no data gives a trait that leads to no skill.
        m_withoutSkill.m_Type = TRAIT_WRAPPER_TEST_TYPE_DISPLAY;
        m_withoutSkill.m_TextName = TRAIT_WRAPPER_TEST_TRAIT_NAME;
        // Present but empty, so the icon test covers the empty string as well as the null one.
        m_withoutSkill.m_FileIcon = CStrPtr::Make(u"");
    }

    // The braces zero each definition, so fields that SetUp leaves alone, such as the buff's flags
    // and modifiers, read as 0 or null.
    Content::CSkillDescription m_description{};
    Content::CSkillBuffTier m_tier{};
    const void* m_tiers[1] = {};
    Content::CSkillBuff m_buff{};
    Content::CSkillDef m_skill{};
    Content::CTraitBuff m_traitBuff{};
    Content::CTraitDef m_withSkill{};
    Content::CTraitDef m_withTexts{};
    Content::CTraitDef m_withoutSkill{};
};

// Makes a null string visible as "(none)", which keeps it apart from an empty one.
std::u16string TraitWrapperTestText(CStrPtr text) {
    return text.m_str ? std::u16string(text.m_str) : std::u16string(u"(none)");
}

// Each row: what the wrapper of the trait without a skill, of the trait
// with the skill, and of the trait with its own texts answers.
TEST_F(TraitWrapperTest, AWrapperForwardsToTheSkillOrAnswersTheTraitsTextsAndTheDefaults) {
    // The index of a wrapper is also the column in the answers: 0 has no skill, 1 has the skill, 2
    // has the skill and its own texts.
    Ui::CTraitToSkillDefWrapper wrappers[3];
    wrappers[0].SetTrait(&m_withoutSkill);
    wrappers[1].SetTrait(&m_withSkill);
    wrappers[2].SetTrait(&m_withTexts);
    using Ui::CTraitToSkillDefWrapper;
    const struct {
        const char* name;
        // Taking the question as a function lets one loop cover getters of the definition, the
        // buff and the description alike.
        std::function<uint32_t(const CTraitToSkillDefWrapper&)> ask;
        uint32_t answers[3];
    } cases[] = {
        {"content type", [](const auto& w) { return w.GetContentType(); }, {30, 30, 30}},
        {"name", [](const auto& w) { return w.GetTextName(); },
         {TRAIT_WRAPPER_TEST_TRAIT_NAME, TRAIT_WRAPPER_TEST_SKILL_NAME, TRAIT_WRAPPER_TEST_TRAIT_NAME}},
        {"area type", [](const auto& w) { return w.GetAreaType(); }, {10, 2, 2}},
        {"interact type", [](const auto& w) { return w.GetInteractType(); }, {7, 3, 3}},
        {"flags", [](const auto& w) { return w.GetFlags(); }, {0, 0x800, 0x800}},
        {"type", [](const auto& w) { return w.GetType(); }, {1, 1, 1}},
        {"weapon sound", [](const auto& w) { return w.GetWeaponSoundType(); }, {0, 5, 5}},
        {"buff evasion", [](const auto& w) { return w.GetBuff()->GetEvasionFlags(); }, {0, 4, 4}},
        {"buff flags", [](const auto& w) { return w.GetBuff()->GetFlags(); }, {0, 0, 0}},
        {"buff stacking", [](const auto& w) { return w.GetBuff()->GetStackingType(); }, {2, 1, 1}},
        {"buff status", [](const auto& w) { return w.GetBuff()->GetStatus(); }, {26, 14, 14}},
        {"buff type", [](const auto& w) { return w.GetBuff()->GetType(); }, {9, 3, 3}},
        {"buff modifiers", [](const auto& w) { return w.GetBuff()->GetModifierCount(); }, {0, 0, 0}},
        {"description flags", [](const auto& w) { return w.GetBuff()->GetDescriptionFull()->GetFlags(); }, {0, 3, 3}},
        {"description facts", [](const auto& w) { return w.GetBuff()->GetDescriptionFull()->GetFactCount(); },
         {0, 0, 0}},
        {"description text", [](const auto& w) { return w.GetBuff()->GetDescriptionFull()->GetTextDescription(); },
         {0, TRAIT_WRAPPER_TEST_SKILL_DESCRIPTION, TRAIT_WRAPPER_TEST_TRAIT_DESCRIPTION}},
    };
    // Watches all the questions that follow; none of these getters may assert, even for the
    // wrapper without a skill.
    CAssertCatcher asserts;
    for (const auto& c : cases) {
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(c.ask(wrappers[i]), c.answers[i]) << c.name << " " << i;
    }
    // The first is "(none)" because the trait's empty icon is passed over and, with no skill to
    // ask, the default null string is returned. Had the empty text been returned, the result would
    // be an empty string.
    const std::u16string icons[3] = {u"(none)", u"skill-icon", u"trait-icon"};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(TraitWrapperTestText(wrappers[i].GetFileIcon()), icons[i]) << i;
    // This wrapper does have a buff; the nulls are the buff's own unset fields, passed through.
    EXPECT_EQ(wrappers[1].GetBuff()->GetDescriptionBrief(), nullptr);
    EXPECT_EQ(wrappers[1].GetBuff()->GetScript(), nullptr);
    // With no description behind it, the getter returns null and does not look at the index.
    EXPECT_EQ(wrappers[0].GetBuff()->GetDescriptionFull()->GetFact(0), nullptr);
    EXPECT_EQ(asserts.Count(), 0u);
}

// What only real definitions have asserts and answers nothing: no name, no
// GUID, no ids, no ability or effect, in no palette.
TEST_F(TraitWrapperTest, WhatOnlyContentObjectsHaveAssertsAndAnswersNull) {
    Ui::CTraitToSkillDefWrapper wrapper;
    // Uses the trait with a skill on purpose: the skill could answer some of these questions, and
    // the wrapper must still refuse them.
    wrapper.SetTrait(&m_withSkill);
    using Ui::CTraitToSkillDefWrapper;
    const struct {
        const char* name;
        std::function<bool(const CTraitToSkillDefWrapper&)> answersNothing;
    } cases[] = {
        {"full name", [](const auto& w) { return w.GetFullName().IsNull(); }},
        {"guid", [](const auto& w) { return w.GetGuid() == nullptr; }},
        {"name", [](const auto& w) { return w.GetName().IsNull(); }},
        {"namespace", [](const auto& w) { return w.GetNamespace().IsNull(); }},
        {"full name text", [](const auto& w) { return w.GetFullNameStr().IsNull(); }},
        {"name text", [](const auto& w) { return w.GetNameStr().IsNull(); }},
        {"namespace text", [](const auto& w) { return w.GetNamespaceStr().IsNull(); }},
        {"uid", [](const auto& w) { return w.GetUid() == 0; }},
        {"data id", [](const auto& w) { return w.GetDataId() == 0; }},
        {"ability", [](const auto& w) { return w.GetAbility() == nullptr; }},
        {"effect", [](const auto& w) { return w.GetEffect(0, 0) == nullptr; }},
        {"palette", [](const auto& w) { return w.IsInPaletteType(0) == 0; }},
    };
    for (const auto& c : cases) {
        // A new catcher for each row, so exactly one assert is expected from each getter and a
        // silent one can't hide behind another.
        CAssertCatcher asserts;
        EXPECT_TRUE(c.answersNothing(wrapper)) << c.name;
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"I'm not actually a content object!"}) << c.name;
    }
}

// A buff skill without its buff record: the wrapper asserts and answers the
// buff's defaults.
TEST_F(TraitWrapperTest, ABuffSkillWithoutItsBuffAssertsAndKeepsTheDefaults) {
    // The skill's type stays buff, so the type and the data now contradict each other.
    m_skill.m_Data = nullptr;
    Ui::CTraitToSkillDefWrapper wrapper;
    // Has to exist before SetTrait, since the assert is raised there. The getters asked afterwards
    // add no check of their own.
    CAssertCatcher asserts;
    wrapper.SetTrait(&m_withSkill);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"skillBuff"});
    EXPECT_EQ(wrapper.GetBuff()->GetStatus(), 26u);
    // The full description is reached through the buff, so without the buff it is gone too, and
    // the trait has no text to put in its place.
    EXPECT_EQ(wrapper.GetBuff()->GetDescriptionFull()->GetTextDescription(), 0u);
    EXPECT_EQ(wrapper.GetTextName(), uint32_t(TRAIT_WRAPPER_TEST_SKILL_NAME)) << "the skill itself still answers";
    // Reuses the wrapper to show that a null trait clears what was set before: the name goes from
    // 501 to 0 and the area type from the skill's 2 to the default 10.
    wrapper.SetTrait(nullptr);
    EXPECT_EQ(wrapper.GetTextName(), 0u);
    EXPECT_EQ(wrapper.GetAreaType(), 10u);
}

// A trait whose skill is an ability: the definition forwards to the skill,
// the buff and its description keep their defaults.
TEST_F(TraitWrapperTest, AnAbilitySkillLendsOnlyTheDefinitionsValues) {
    // Only the type changes; the data still points at the buff record. Status 26 instead of 14
    // below shows that the wrapper goes by the type and does not read that record as a buff.
    m_skill.m_Type = Content::SKILL_TYPE_ABILITY;
    Ui::CTraitToSkillDefWrapper wrapper;
    CAssertCatcher asserts;
    wrapper.SetTrait(&m_withSkill);
    EXPECT_EQ(wrapper.GetType(), uint32_t(Content::SKILL_TYPE_ABILITY));
    EXPECT_EQ(wrapper.GetAreaType(), 2u);
    EXPECT_EQ(wrapper.GetBuff()->GetStatus(), 26u);
    EXPECT_EQ(wrapper.GetBuff()->GetDescriptionFull()->GetFlags(), 0u);
    // An ability skill is a normal case, so unlike a buff skill without its record it raises no
    // assert.
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
