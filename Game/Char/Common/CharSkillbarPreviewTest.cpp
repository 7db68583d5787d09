// The previews' answers against the wrapped bar, the weapon check in each
// mode, and the character rules: agent state to mode, the mode tests, the
// companion of a species and the partner equipment slot.

#include "Game/Char/Common/CharSkillbarPreview.h"

#include "Game/Char/Common/CharSkillbarTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace CharCommonTest {
namespace {

// Weapons whose palettes give the weapon slots land skills, water skills,
// both, or skills with neither flag.
const char* const s_charPreviewWeaponsBody =
    "<SkillPaletteDef Name='Land Skills' DataId='400' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Strike'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Water Skills' DataId='401' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Swim Strike'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Main2'><Skill Name='Surface Strike'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Both Skills' DataId='402' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Strike'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Main2'><Skill Name='Swim Strike'/></SkillGroup></SkillPaletteDef>"
    "<SkillPaletteDef Name='Plain Skills' DataId='403' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Plain'/></SkillGroup></SkillPaletteDef>"
    "<ItemDef Name='Land Sword' DataId='1' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Sword' DamageType='Physical' SkillPalette='Land Skills'/></ItemDef>"
    "<ItemDef Name='Spear' DataId='2' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Trident' DamageType='Physical' SkillPalette='Water Skills'/></ItemDef>"
    "<ItemDef Name='Harpoon' DataId='3' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Harpoon' DamageType='Physical' SkillPalette='Both Skills'/></ItemDef>"
    "<ItemDef Name='Staff' DataId='4' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Staff' DamageType='Physical' SkillPalette='Plain Skills'/></ItemDef>"
    "<ItemDef Name='Bare' DataId='5' Rarity='Basic' Type='Weapon'><Weapon Type='Focus' DamageType='Physical'/>"
    "</ItemDef>"
    "<ItemDef Name='Trophy' DataId='6' Rarity='Basic' Type='Trophy'><Trophy/></ItemDef>"
    "<AffinityDef Name='Wildlife' Type='Intrinsic' DefaultAttitude='Hostile'/>"
    "<FamilyDef Name='Beasts' Affinity='Wildlife'><TextName Id='71'/></FamilyDef>"
    "<SpeciesDef Name='Wolf' DataId='1' Family='Beasts' Habitat='None' Sex='None'/>"
    "<SpeciesDef Name='Bear' DataId='2' Family='Beasts' Habitat='None' Sex='None'/>"
    "<SpeciesDef Name='Moa' DataId='3' Family='Beasts' Habitat='None' Sex='None'/>"
    "<CompanionDef Name='Grey' DataId='1' Species='Wolf' RangerPetSpecialSkill='Land Skills'/>"
    "<CompanionDef Name='Brown' DataId='2' Species='Bear' RangerPetSpecialSkill='Land Skills'/>";

// Loads the content once for each test, since the fixture is built anew for every TEST_F. The
// tests reach it through the static finders of CTestContent, so m_content is there to keep the
// definitions alive while raw pointers to them are in use.
class CharSkillbarPreviewTest : public ::testing::Test {
protected:
    // Skills and weapons go into a single load because the palettes of the second text name skills
    // of the first, as 'Land Skills' names 'Strike'.
    CharSkillbarPreviewTest() : m_content(std::string(s_charCommonTestSkills) + s_charPreviewWeaponsBody) {}
    CTestContent m_content;
};

// Every query reaches the wrapped bar unless the preview answers it.
TEST_F(CharSkillbarPreviewTest, PreviewsForwardWhatTheyDoNotOverride) {
    // Each value set below differs from the default of CTestSkillbar, so an answer that comes from
    // anywhere but this bar shows up as a mismatch.
    CTestSkillbar bar;
    bar.endurance = false;
    bar.professionCost = false;
    bar.queued = true;
    bar.recharging = {CTestContent::Skill("Strike")};
    bar.mode = 2;
    bar.level = 7;
    bar.displayLevel = 9;
    bar.competitive = 1;
    bar.itemPalette = CTestContent::Palette("Plain Skills");
    bar.hand1Palette = CTestContent::Palette("Water Skills");
    bar.hand1Kind = 21;
    bar.hand2Palette = CTestContent::Palette("Both Skills");
    bar.hand2Kind = 19;
    bar.coreStatsKind = 2;
    bar.professionState = 6;
    bar.stateCount = 3;
    bar.stateKind = CTestContent::Skill("Chain Start");
    bar.slotSkills[4] = CTestContent::Skill("Plain");
    bar.slotPalettes[1] = CTestContent::Palette("Land Skills");
    bar.buffs = {CTestContent::Skill("Fury")};
    bar.allowsFlagged = true;
    bar.demo = true;
    // The bar denies knowing this skill, so a true answer for 'Belt' can come only from a preview
    // that overrides the query.
    bar.unknown = {CTestContent::Skill("Belt")};
    const Content::IItemWeapon* sword = CTestContent::Item("Land Sword")->GetItemWeapon();
    // A fatal check: the weapon preview below takes this pointer, and going on with null would
    // test something else.
    ASSERT_NE(sword, nullptr);

    // All four wrap the same bar and hold a reference to it, so the bar is declared first and
    // stays alive until they are gone.
    const CharCommon::CSkillbarWrapperBase base(bar);
    const CharCommon::CSkillbarWrapperForHighLevelPreview high(bar);
    const CharCommon::CSkillbarWrapperForCharLocalePreview locale(bar, 1);
    // Mode 0 is given while the bar is in mode 2, and the locale preview gets 1, so the three
    // sources of a mode can be told apart.
    const CharCommon::CSkillbarWrapperForWeaponPreview weapon(bar, 0, sword);
    const struct {
        const char* name;
        // A reference, so the table calls the objects above through the interface, as a real
        // caller would, without slicing them.
        const CharCommon::ISkillbarCommon& preview;
        uint32_t mode, displayLevel;
        bool knowsBelt;
        const Content::ISkillPaletteDef* hand1Palette;
        const Content::ISkillPaletteDef* hand2Palette;
        uint32_t hand1Kind, hand2Kind;
    } cases[] = {
        {"base", base, 2, 9, false, bar.hand1Palette, bar.hand2Palette, 21, 19},
        {"high level", high, 2, 80, true, bar.hand1Palette, bar.hand2Palette, 21, 19},
        {"locale", locale, 1, 9, false, bar.hand1Palette, bar.hand2Palette, 21, 19},
        {"weapon", weapon, 0, 9, false, CTestContent::Palette("Land Skills"), CTestContent::Palette("Land Skills"), 0, 0},
    };
    // The first seven checks take their expectation from the row, as at least one preview
    // overrides each of them. For the high-level row the display level is 80 instead of the bar's
    // 9 and 'Belt' is known. For the weapon row both hands answer the sword's palette and kind 0
    // instead of 21 and 19.
    for (const auto& c : cases) {
        const CharCommon::ISkillbarCommon& p = c.preview;
        EXPECT_EQ(p.GetSkillMode(), c.mode) << c.name;
        EXPECT_EQ(p.GetDisplayLevel(), c.displayLevel) << c.name;
        EXPECT_EQ(p.IsSkillKnown(CTestContent::Skill("Belt")), c.knowsBelt) << c.name;
        EXPECT_EQ(p.GetHand1Palette(), c.hand1Palette) << c.name;
        EXPECT_EQ(p.GetHand2Palette(), c.hand2Palette) << c.name;
        EXPECT_EQ(p.GetHand1WeaponKind(), c.hand1Kind) << c.name;
        EXPECT_EQ(p.GetHand2WeaponKind(), c.hand2Kind) << c.name;
        // The rest is the wrapped bar's.
        EXPECT_FALSE(p.HasEnduranceFor(nullptr)) << c.name;
        // Null will do as the argument here: the test bar ignores it and answers from its field.
        EXPECT_FALSE(p.CanPayCost(nullptr)) << c.name;
        EXPECT_TRUE(p.HasQueuedSkill()) << c.name;
        // Two skills with opposite answers prove that the argument itself is passed on; a wrapper
        // that dropped it could not satisfy both lines.
        EXPECT_TRUE(p.IsRecharging(CTestContent::Skill("Strike"))) << c.name;
        EXPECT_FALSE(p.IsRecharging(CTestContent::Skill("Plain"))) << c.name;
        // The real level stays 7 even for the high-level preview, which changes the displayed
        // level alone.
        EXPECT_EQ(p.GetLevel(), 7u) << c.name;
        EXPECT_EQ(p.IsCompetitive(), 1u) << c.name;
        EXPECT_EQ(p.GetItemPalette(), bar.itemPalette) << c.name;
        EXPECT_EQ(p.GetCoreStatsKind(), 2u) << c.name;
        EXPECT_EQ(p.GetProfessionState(), 6u) << c.name;
        EXPECT_EQ(p.GetStateCount(), 3u) << c.name;
        EXPECT_EQ(p.GetStateKind(), bar.stateKind) << c.name;
        // Slots 4 and 1 are the ones filled above; another slot would answer null, so the slot
        // number has to arrive unchanged.
        EXPECT_EQ(p.GetSlotSkill(4), bar.slotSkills[4]) << c.name;
        EXPECT_EQ(p.GetSlotPalette(1), bar.slotPalettes[1]) << c.name;
        EXPECT_TRUE(p.HasBuff(CTestContent::Skill("Fury"))) << c.name;
        EXPECT_TRUE(p.AllowsFlaggedPalettes()) << c.name;
        EXPECT_TRUE(p.IsDemoSkillbar()) << c.name;
        // The counterpart of the 'Belt' check: this skill is known to the bar, so every row agrees
        // on true.
        EXPECT_TRUE(p.IsSkillKnown(CTestContent::Skill("Strike"))) << c.name;
        // The set of traits is left empty, so the bar meets no requirement, and no preview may
        // turn that into true.
        EXPECT_FALSE(p.MeetsRequirement(nullptr)) << c.name;
    }
}

// A weapon whose skills carry neither flag is usable in every mode; water
// skills only in modes 1 and 2; land skills only in mode 0.
TEST_F(CharSkillbarPreviewTest, AWeaponIsUsableWhereItsSkillsAre) {
    // One row for each weapon. 'Land Sword' holds just a land skill, so it passes in mode 0.
    // 'Spear' holds a water and a water-surface skill and passes in 1 and 2. 'Harpoon' has one
    // skill of each sort, so each mode finds one that suits. 'Bare' names no palette and is not
    // restricted at all, while 'Trophy' is no weapon and fails everywhere.
    const struct {
        const char* item;
        bool mode0, mode1, mode2;
    } cases[] = {
        {"Land Sword", true, false, false}, {"Spear", false, true, true}, {"Harpoon", true, true, true},
        {"Staff", true, true, true},        {"Bare", true, true, true},   {"Trophy", false, false, false},
    };
    for (const auto& c : cases) {
        // Indexed by the mode number, so the order of the entries has to be 0, 1, 2.
        const bool expected[] = {c.mode0, c.mode1, c.mode2};
        for (uint32_t mode = 0; mode < 3; ++mode) {
            // A fresh bar with nothing but its mode set: the answer then depends on the item and
            // the mode, not on palettes or skills the bar holds.
            CTestSkillbar bar;
            bar.mode = mode;
            EXPECT_EQ(CharCommon::SkillbarCanUseWeapon(&bar, CTestContent::Item(c.item)), expected[mode])
                << c.item << " in mode " << mode;
        }
    }
    CTestSkillbar bar;
    // Created after the loop, so it covers the two null calls below and not the table cases above.
    CAssertCatcher asserts;
    // Each call passes one null and one valid argument, so the name in the assert text tells which
    // check answered.
    EXPECT_FALSE(CharCommon::SkillbarCanUseWeapon(nullptr, CTestContent::Item("Staff")));
    EXPECT_TRUE(asserts.Saw("skillbar"));
    EXPECT_FALSE(CharCommon::SkillbarCanUseWeapon(&bar, nullptr));
    EXPECT_TRUE(asserts.Saw("itemDef"));
}

// 'Moa' is a species that no companion in the content uses, which covers the search that runs to
// the end and answers null. Its row marks this with an empty companion name, and the expectation
// then skips the lookup, which would itself fail the test for a missing name.
TEST_F(CharSkillbarPreviewTest, ACompanionIsFoundByItsSpecies) {
    const struct {
        const char* species;
        const char* companion;
    } cases[] = {{"Wolf", "Grey"}, {"Bear", "Brown"}, {"Moa", ""}};
    for (const auto& c : cases) {
        // The content type and the interface have to belong together, here and for the companion
        // below, because the finder casts without checking.
        const auto* species = CTestContent::Find<Content::ISpeciesDef>(32, c.species);
        EXPECT_EQ(CharCommon::CompanionFindBySpecies(species),
                  *c.companion ? CTestContent::Find<Content::ICompanionDef>(5, c.companion) : nullptr)
            << c.species;
    }
    CAssertCatcher asserts;
    // Null comes back here too, as for 'Moa', so the assert text is what tells a bad argument from
    // a species without a companion.
    EXPECT_EQ(CharCommon::CompanionFindBySpecies(nullptr), nullptr);
    EXPECT_TRUE(asserts.Saw("speciesDef"));
}

// In the rows for states other than 3 and 4 the value differs from the expected mode, so returning
// the value by mistake would be caught: state 5 with value 0 has to give 1. States 3 and 4 hand
// the value through, and state 4 is tried with both 1 and 0.
TEST(CharModeTest, AgentStatesGiveTheirModes) {
    const struct {
        uint32_t state, value, mode;
    } cases[] = {{0, 2, 0}, {1, 2, 0}, {2, 1, 0}, {3, 2, 2}, {4, 1, 1}, {4, 0, 0},
                 {5, 0, 1}, {6, 2, 1}, {7, 0, 2}, {8, 1, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::CharAgentStateToMode(c.state, c.value), c.mode) << c.state << " " << c.value;
    CAssertCatcher asserts;
    // State 9 is the first one past the range. The value 2 differs from the expected 0, which
    // shows that the fallback is the land mode and not the value.
    EXPECT_EQ(CharCommon::CharAgentStateToMode(9, 2), 0u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'agentState'"));
}

// Mode 3 is the first number past the valid modes: both mode tests deny it and no skill is allowed
// in it.
TEST(CharModeTest, ModeTestsAndSkillSets) {
    const struct {
        uint32_t mode;
        bool is1Or2, is1, allowsSkills;
    } cases[] = {{0, false, false, true}, {1, true, true, true}, {2, true, false, true}, {3, false, false, false}};
    // Any non-null address serves as the skill, since the answer depends on the mode and on the
    // pointer being set. There is no skill object behind it, so CharSkillIsAllowedInMode must not
    // read through this pointer.
    const auto* anySkill = reinterpret_cast<const Content::ISkillDef*>(&cases[0]);
    for (const auto& c : cases) {
        EXPECT_EQ(CharCommon::CharModeIs1Or2(c.mode), c.is1Or2) << c.mode;
        EXPECT_EQ(CharCommon::CharModeIs1(c.mode), c.is1) << c.mode;
        EXPECT_EQ(CharCommon::CharSkillIsAllowedInMode(anySkill, c.mode), c.allowsSkills) << c.mode;
    }
    // Mode 0 would allow a skill, so the false answer is due to the null pointer.
    EXPECT_FALSE(CharCommon::CharSkillIsAllowedInMode(nullptr, 0));
}

// Each pair is checked in both directions, so the partner of a partner is the slot itself.
TEST(CharModeTest, EquipSlotsPairUp) {
    const struct {
        uint32_t slot, partner;
    } cases[] = {{0, 1}, {1, 0}, {2, 3}, {3, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::EquipSlotGetPartner(c.slot), c.partner) << c.slot;
    CAssertCatcher asserts;
    // Slot 4 is the first one past the two pairs; it comes back unchanged along with the assert.
    EXPECT_EQ(CharCommon::EquipSlotGetPartner(4), 4u);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'equipSlot'"));
}

}  // namespace
}  // namespace CharCommonTest
