/*
 * Gives tests a skill bar made of plain fields and a small set of loaded content to fill it with.
 * A test keeps a CTestContent alive, fetches definitions by short name through its static finders,
 * and stores those pointers in a CTestSkillbar or compares them with answers. The finders go
 * through the content context, so they work only while a CTestContent lives, and the pointers
 * should not be used after it. The bar compares skills, traits and palettes by address and never
 * looks inside them.
 */
#pragma once
// A skill bar whose every answer is a field, and the loaded content of the
// palette rules' tests.

#include "Game/Char/Common/CharSkillbarCommon.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>

namespace CharCommonTest {

// Tests set the public fields directly, and each query reads its field at the time of the call, so
// a change made after wrapping the bar is seen through the wrapper too.
class CTestSkillbar : public CharCommon::ISkillbarCommon {
public:
    // The skill is ignored here and in CanPayCost: one flag answers for all skills, null included.
    bool HasEnduranceFor(const Content::ISkillDef*) const override { return endurance; }
    bool CanPayCost(const Content::ISkillDef*) const override { return professionCost; }
    bool HasQueuedSkill() const override { return queued; }
    bool IsRecharging(const Content::ISkillDef* skillDef) const override { return recharging.count(skillDef) != 0; }
    uint32_t GetSkillMode() const override { return mode; }
    uint32_t GetLevel() const override { return level; }
    uint32_t GetDisplayLevel() const override { return displayLevel; }
    uint32_t IsCompetitive() const override { return competitive; }
    const Content::ISkillPaletteDef* GetItemPalette() const override { return itemPalette; }
    const Content::ISkillPaletteDef* GetHand1Palette() const override { return hand1Palette; }
    uint32_t GetHand1WeaponKind() const override { return hand1Kind; }
    const Content::ISkillPaletteDef* GetHand2Palette() const override { return hand2Palette; }
    uint32_t GetHand2WeaponKind() const override { return hand2Kind; }
    uint32_t GetCoreStatsKind() const override { return coreStatsKind; }
    uint32_t GetProfessionState() const override { return professionState; }
    uint32_t GetStateCount() const override { return stateCount; }
    const Content::ISkillDef* GetStateKind() const override { return stateKind; }
    // A slot without an entry answers null. The lookup uses find because the method is const and
    // operator[] would add an entry.
    const Content::ISkillDef* GetSlotSkill(uint32_t skillbarSlot) const override {
        const auto found = slotSkills.find(skillbarSlot);
        return found == slotSkills.end() ? nullptr : found->second;
    }
    const Content::ISkillPaletteDef* GetSlotPalette(uint32_t skillbarSlot) const override {
        const auto found = slotPalettes.find(skillbarSlot);
        return found == slotPalettes.end() ? nullptr : found->second;
    }
    bool HasBuff(const Content::ISkillDef* buffSkillDef) const override { return buffs.count(buffSkillDef) != 0; }
    bool AllowsFlaggedPalettes() const override { return allowsFlagged; }
    bool IsDemoSkillbar() const override { return demo; }
    // Works the other way round from the sets for buffs, recharging and traits: listed skills are
    // the unknown ones. With the set empty every skill is known, even null.
    bool IsSkillKnown(const Content::ISkillDef* skillDef) const override { return !unknown.count(skillDef); }
    bool MeetsRequirement(const Content::ITraitDef* traitDef) const override { return traits.count(traitDef) != 0; }

    // By default costs can be paid, nothing is queued or recharging, no palette is set and no buff
    // or trait is held, so a test states only what it needs.
    bool endurance = true;
    bool professionCost = true;
    bool queued = false;
    std::set<const Content::ISkillDef*> recharging;
    uint32_t mode = 0;
    uint32_t level = 1;
    uint32_t displayLevel = 1;
    uint32_t competitive = 0;
    const Content::ISkillPaletteDef* itemPalette = nullptr;
    const Content::ISkillPaletteDef* hand1Palette = nullptr;
    uint32_t hand1Kind = 23;
    const Content::ISkillPaletteDef* hand2Palette = nullptr;
    uint32_t hand2Kind = 23;
    uint32_t coreStatsKind = 0;
    uint32_t professionState = 0;
    uint32_t stateCount = 0;
    const Content::ISkillDef* stateKind = nullptr;
    std::map<uint32_t, const Content::ISkillDef*> slotSkills;
    std::map<uint32_t, const Content::ISkillPaletteDef*> slotPalettes;
    std::set<const Content::ISkillDef*> buffs;
    bool allowsFlagged = false;
    bool demo = false;
    std::set<const Content::ISkillDef*> unknown;
    std::set<const Content::ITraitDef*> traits;
};

// The definitions of body loaded as the common content while it lives,
// found by their short names.
class CTestContent {
public:
    // Every definition must load: a content error fails the test.
    explicit CTestContent(const std::string& body) {
        // Has to exist before the load starts, or errors logged while loading would be missed.
        CLogCatcher log;
        // Loading happens here and not in the initializer list, which is why the member is
        // optional: the log catcher above must come first.
        m_loaded.emplace(ContentTestCommonSource(body));
        EXPECT_TRUE(m_loaded->Loaded());
        // Reported one by one, so a broken definition shows its own message instead of a bare
        // failed load. The text is narrowed character by character, which keeps ASCII intact.
        for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR))
            ADD_FAILURE() << std::string(text.begin(), text.end());
    }
    // By content type: names are unique within a type only.
    template <class I>
    static const I* Find(uint32_t contentType, const std::string& name) {
        // Builds the full name from the short one: 'Strike' becomes Kx2.Common.Strike. Widening
        // character by character suits ASCII names.
        const std::u16string full = u"Kx2.Common." + std::u16string(name.begin(), name.end());
        const Content::IContentDef* def = CnContextGet()->FindTyped(contentType, CStrPtr::Make(full.c_str()));
        // Not fatal: the test is marked as failed but goes on with null, so a caller that
        // dereferences the result should check it first.
        EXPECT_NE(def, nullptr) << name;
        // Nothing verifies the cast. The caller has to pass the content type that belongs to I,
        // which is why the helpers below fix the pairs.
        return static_cast<const I*>(def);
    }
    static const Content::ISkillDef* Skill(const std::string& name) { return Find<Content::ISkillDef>(30, name); }
    static const Content::ISkillPaletteDef* Palette(const std::string& name) {
        return Find<Content::ISkillPaletteDef>(31, name);
    }
    static const Content::IItemDef* Item(const std::string& name) { return Find<Content::IItemDef>(16, name); }
    static const Content::ITraitDef* Trait(const std::string& name) { return Find<Content::ITraitDef>(37, name); }

private:
    // Declared before m_loaded so that it is constructed first and destroyed last, and the content
    // is unloaded while the thread context still exists.
    CContentTestThreadContext m_thread;
    std::optional<CContentTestLoaded> m_loaded;
};

// The skills the tests name (an ability's element keeps the skill's flags
// from its own record): a land, a water and a water-surface skill,
// one without locale flags, a buff, a chain's first skill, a toolbelt
// skill and the skill it belongs to.
inline const char* const s_charCommonTestSkills =
    "<SkillDef Name='Strike' DataId='1' Type='Ability' Flags='Terrestrial'><Ability/></SkillDef>"
    "<SkillDef Name='Swim Strike' DataId='2' Type='Ability' Flags='Aquatic'><Ability/></SkillDef>"
    "<SkillDef Name='Surface Strike' DataId='3' Type='Ability' Flags='UsableWaterSurface'><Ability/></SkillDef>"
    "<SkillDef Name='Plain' DataId='4' Type='Ability'><Ability/></SkillDef>"
    "<SkillDef Name='Fury' DataId='5' Type='Buff'/>"
    "<SkillDef Name='Chain Start' DataId='6' Type='Ability'><Ability/></SkillDef>"
    "<SkillDef Name='Belt' DataId='7' Type='Ability'><Ability/></SkillDef>"
    "<SkillDef Name='Gadget' DataId='8' Type='Ability'><Ability SkillToolbelt='Belt'/></SkillDef>"
    "<TraitDef Name='Adept' DataId='9' Line='AxeMastery' ProgressNotification='None' SlotType='Minor'"
    " Type='Display'/>";

}  // namespace CharCommonTest
