// The skill palette rules over loaded palettes: each requirement of an
// entry, the group's restriction, flagged palettes, the palette of each
// slot kind, the hands' and items' palettes, the toolbelt skill, the common
// palettes, the high-level and locale searches.

#include "Game/Char/Common/CharSkillPalette.h"

#include "Game/Char/Common/CharSkillbarTestUtil.h"
#include "Game/Char/ConstChar.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace CharCommonTest {
namespace {

using Content::ISkillDef;

// Each case's palette holds the entry under test before a plain fallback in
// the heal slot's group; the case says which of the two the bar gets, or
// none.
struct CharPaletteRequirementCase {
    // Printed when a check fails, since the cases share one loop.
    const char* name;
    // Pasted as it stands into the palette's opening tag, such as Flags='Cheat'; empty for an
    // ordinary palette.
    std::string paletteAttributes;
    std::string groups;
    // Changes a freshly made bar just before the search. It is null in the table that
    // CharPaletteRequirementShape returns, which must not be used to run cases.
    std::function<void(CTestSkillbar&)> setUp;
    const char* expected;  // "Strike", "Plain" or "" for none
};

// Strike carries the attributes under test and Plain has none. A refused requirement therefore
// shows up as Plain, while a palette, group or mode that is refused as a whole gives no skill at
// all.
std::string CharPaletteHealGroup(const std::string& entryAttributes, const std::string& profession = "None") {
    return "<SkillGroup Profession='" + profession + "' SlotType='Heal'><Skill Name='Strike' " + entryAttributes +
           "/><Skill Name='Plain'/></SkillGroup>";
}

std::vector<CharPaletteRequirementCase> CharPaletteRequirementCases() {
    // The lambdas below capture this helper by value, so they stay usable after this function
    // returns. The lookup happens when a case's setUp runs, not while the table is built.
    const auto skill = [](const char* name) { return CTestContent::Skill(name); };
    // Some cases set a second value to catch a mix-up. The short level comes with a display level
    // of 80, which must not count. The off-hand case puts kind 16 in hand 1, where it must not
    // satisfy a shield requirement. In the two profession cases the Warrior group's Strike is free
    // and the general group's Strike needs level 99: core stats kind 2 takes the first group and
    // gets Strike, kind 3 passes it over and ends at Plain. Mode 3 admits neither skill, so not
    // even the fallback is found.
    return {
        {"no requirement", "", CharPaletteHealGroup(""), [](CTestSkillbar&) {}, "Strike"},
        {"buff held", "", CharPaletteHealGroup("BuffSkill='Fury'"),
         [skill](CTestSkillbar& b) { b.buffs.insert(skill("Fury")); }, "Strike"},
        {"buff missing", "", CharPaletteHealGroup("BuffSkill='Fury'"), [](CTestSkillbar&) {}, "Plain"},
        {"profession state equal", "", CharPaletteHealGroup("ProfessionState='WarriorAdrenalineStage1'"),
         [](CTestSkillbar& b) { b.professionState = 6; }, "Strike"},
        {"profession state other", "", CharPaletteHealGroup("ProfessionState='WarriorAdrenalineStage1'"),
         [](CTestSkillbar& b) { b.professionState = 7; }, "Plain"},
        {"profession state any", "", CharPaletteHealGroup("ProfessionState='Invalid'"),
         [](CTestSkillbar& b) { b.professionState = 7; }, "Strike"},
        {"competitive entry in competitive play", "", CharPaletteHealGroup("GameType='Pvp'"),
         [](CTestSkillbar& b) { b.competitive = 1; }, "Strike"},
        {"competitive entry elsewhere", "", CharPaletteHealGroup("GameType='Pvp'"), [](CTestSkillbar&) {}, "Plain"},
        {"world entry in competitive play", "", CharPaletteHealGroup("GameType='Pve'"),
         [](CTestSkillbar& b) { b.competitive = 1; }, "Plain"},
        {"level reached", "", CharPaletteHealGroup("Level='10'"), [](CTestSkillbar& b) { b.level = 10; }, "Strike"},
        {"level short", "", CharPaletteHealGroup("Level='10'"),
         [](CTestSkillbar& b) { b.level = 9; b.displayLevel = 80; }, "Plain"},
        {"chain far enough", "", CharPaletteHealGroup("SkillChainSkill='Chain Start' SkillChainCount='2'"),
         [skill](CTestSkillbar& b) { b.stateKind = skill("Chain Start"); b.stateCount = 2; }, "Strike"},
        {"chain not far enough", "", CharPaletteHealGroup("SkillChainSkill='Chain Start' SkillChainCount='2'"),
         [skill](CTestSkillbar& b) { b.stateKind = skill("Chain Start"); b.stateCount = 1; }, "Plain"},
        {"another chain", "", CharPaletteHealGroup("SkillChainSkill='Chain Start' SkillChainCount='2'"),
         [skill](CTestSkillbar& b) { b.stateKind = skill("Belt"); b.stateCount = 5; }, "Plain"},
        {"skill unknown", "", CharPaletteHealGroup(""),
         [skill](CTestSkillbar& b) { b.unknown.insert(skill("Strike")); }, "Plain"},
        {"no mode of the skill sets", "", CharPaletteHealGroup(""), [](CTestSkillbar& b) { b.mode = 3; }, ""},
        {"trait met", "", CharPaletteHealGroup("Trait='Adept'"),
         [](CTestSkillbar& b) { b.traits.insert(CTestContent::Trait("Adept")); }, "Strike"},
        {"trait not met", "", CharPaletteHealGroup("Trait='Adept'"), [](CTestSkillbar&) {}, "Plain"},
        {"main hand weapon held", "", CharPaletteHealGroup("WeaponMainhand='Sword'"),
         [](CTestSkillbar& b) { b.hand1Kind = 0; }, "Strike"},
        {"main hand empty", "", CharPaletteHealGroup("WeaponMainhand='Sword'"), [](CTestSkillbar&) {}, "Plain"},
        {"off hand weapon held", "", CharPaletteHealGroup("WeaponOffhand='Shield'"),
         [](CTestSkillbar& b) { b.hand2Kind = 16; }, "Strike"},
        {"off hand another weapon", "", CharPaletteHealGroup("WeaponOffhand='Shield'"),
         [](CTestSkillbar& b) { b.hand2Kind = 0; b.hand1Kind = 16; }, "Plain"},
        {"the profession's group first", "", CharPaletteHealGroup("", "Warrior") + CharPaletteHealGroup("Level='99'"),
         [](CTestSkillbar& b) { b.coreStatsKind = 2; }, "Strike"},
        {"another profession's group passed over", "",
         CharPaletteHealGroup("", "Warrior") + CharPaletteHealGroup("Level='99'"),
         [](CTestSkillbar& b) { b.coreStatsKind = 3; }, "Plain"},
        {"no group of the slot", "", "<SkillGroup Profession='None' SlotType='Elite'><Skill Name='Strike'/></SkillGroup>",
         [](CTestSkillbar&) {}, ""},
        {"flagged palette for a bar that allows it", "Flags='Cheat'", CharPaletteHealGroup(""),
         [](CTestSkillbar& b) { b.allowsFlagged = true; }, "Strike"},
        {"flagged palette for a bar that does not", "Flags='Cheat'", CharPaletteHealGroup(""), [](CTestSkillbar&) {},
         ""},
        {"flagged palette for a demo bar", "Flags='Cheat'", CharPaletteHealGroup(""),
         [](CTestSkillbar& b) { b.allowsFlagged = true; b.demo = true; }, ""},
    };
}

std::string CharPaletteTestBody(const std::vector<CharPaletteRequirementCase>& cases) {
    std::string body = s_charCommonTestSkills;
    // The index ties a palette to its case: case 0 becomes Case0 with data id 200, case 1 becomes
    // Case1 with 201. The test finds palettes by that name, so the table must come out in the same
    // order each time it is built.
    for (size_t index = 0; index < cases.size(); ++index)
        body += "<SkillPaletteDef Name='Case" + std::to_string(index) + "' DataId='" + std::to_string(200 + index) +
                "' Type='Standard' " + cases[index].paletteAttributes + ">" + cases[index].groups +
                "</SkillPaletteDef>";
    return body;
}

// Case lambdas look definitions up, so the table is built once the
// content is loaded; its palettes only need the table's shape.
const std::vector<CharPaletteRequirementCase>& CharPaletteRequirementShape() {
    // Built on first use and kept for the rest of the run. None of the setUp functions is called
    // here, so it works before any content is loaded.
    static const std::vector<CharPaletteRequirementCase> s_shape = [] {
        std::vector<CharPaletteRequirementCase> cases;
        // The table looped over is a temporary. The attribute and group strings are copied out of
        // it; name and expected are pointers to string literals, which outlive it.
        for (const CharPaletteRequirementCase& c : CharPaletteRequirementCases())
            cases.push_back({c.name, c.paletteAttributes, c.groups, nullptr, c.expected});
        return cases;
    }();
    return s_shape;
}

TEST(CharSkillPaletteTest, AnEntryHoldsWhenEveryRequirementDoes) {
    // Has to stay alive for the whole test, since the palettes and skills looked up below belong
    // to the loaded content.
    CTestContent content(CharPaletteTestBody(CharPaletteRequirementShape()));
    // Built again, this time with the setUp functions that the shape leaves out.
    const std::vector<CharPaletteRequirementCase> cases = CharPaletteRequirementCases();
    for (size_t index = 0; index < cases.size(); ++index) {
        const CharPaletteRequirementCase& c = cases[index];
        // A new bar for each case keeps buffs, traits or weapons of one case from deciding the
        // next.
        CTestSkillbar skillbar;
        c.setUp(skillbar);
        const Content::ISkillPaletteDef* palette = CTestContent::Palette("Case" + std::to_string(index));
        // Ends the test instead of going on, because the search asserts on a null palette and the
        // real cause would be buried.
        ASSERT_NE(palette, nullptr) << c.name;
        const Content::ISkillPaletteSkill* entry =
            CharCommon::SkillPaletteFindSlotEntry(palette, CHAR_SKILLBAR_SLOT_HEAL, skillbar);
        // An empty expected name stands for no entry and becomes null; any other name is looked up
        // in the loaded content.
        const ISkillDef* expected = *c.expected ? CTestContent::Skill(c.expected) : nullptr;
        EXPECT_EQ(entry ? entry->GetName() : nullptr, expected) << c.name;
    }
}

// Covers the three kinds of requirement: 23 accepts whatever the hand holds, 24 accepts 23 and 24
// but no real weapon such as 0, and any other number accepts just itself. The rows with
// requirement 0 make sure that kind 0 is not mistaken for an empty hand.
TEST(CharSkillPaletteTest, AWeaponRequirementAcceptsItsKind) {
    const struct {
        uint32_t requirement, kind;
        bool accepts;
    } cases[] = {
        {23, 0, true},  {23, 23, true},  {23, 24, true},  {24, 23, true}, {24, 24, true},
        {24, 0, false}, {0, 0, true},    {0, 23, false},  {16, 0, false}, {0, 24, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::SkillPaletteWeaponAccepts(c.requirement, c.kind), c.accepts)
            << c.requirement << " " << c.kind;
}

// The heal, elite, main-hand, off-hand and gathering groups of one palette
// that every slot kind is given.
const char* const s_charPaletteSlotsBody =
    "<SkillPaletteDef Name='Every Slot' DataId='300' Type='Standard'>"
    "<SkillGroup Profession='None' SlotType='Heal'><Skill Name='Gadget'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Elite'><Skill Name='Plain'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Main1'><Skill Name='Strike'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Main2'><Skill Name='Swim Strike'/></SkillGroup>"
    "<SkillGroup Profession='None' SlotType='Gathering'><Skill Name='Surface Strike'/></SkillGroup>"
    "</SkillPaletteDef>"
    "<SkillPaletteDef Name='Downed' DataId='111' Type='Standard'/>"
    "<ItemDef Name='Sword' DataId='1' Rarity='Basic' Type='Weapon'>"
    "<Weapon Type='Sword' DamageType='Physical' SkillPalette='Every Slot'/></ItemDef>"
    "<ItemDef Name='Shield' DataId='2' Rarity='Basic' Type='Weapon'><Weapon Type='Shield' DamageType='Physical'/>"
    "</ItemDef>"
    "<ItemDef Name='Pick' DataId='3' Rarity='Basic' Type='Gathering'>"
    "<Gathering Type='Mining' SkillPalette='Every Slot'/></ItemDef>"
    "<ItemDef Name='Trophy' DataId='4' Rarity='Basic' Type='Trophy'><Trophy/></ItemDef>";

// Gives the bar one shared palette for slots 0 and 4, hand 1 and the gathering item. Since the
// source is the same, a difference in the skill found comes from the group chosen for the slot.
// Slots 1..3 and hand 2 are left without a palette.
class CharSkillPaletteSlotsTest : public ::testing::Test {
protected:
    // The content is loaded in the initializer, before the body looks the palette up by name.
    CharSkillPaletteSlotsTest() : m_content(std::string(s_charCommonTestSkills) + s_charPaletteSlotsBody) {
        m_palette = CTestContent::Palette("Every Slot");
        m_skillbar.slotPalettes = {{0, m_palette}, {4, m_palette}};
        m_skillbar.hand1Palette = m_palette;
        m_skillbar.itemPalette = m_palette;
    }

    // Declared first, so it is destroyed last and outlives the palette pointers held by the
    // members below.
    CTestContent m_content;
    const Content::ISkillPaletteDef* m_palette = nullptr;
    CTestSkillbar m_skillbar;
};

// Checks the palette and the skill separately, because a slot can have the first without the
// second: slot 7 reads hand 1's palette, but that has no group for it, while slot 1 has no palette
// at all.
TEST_F(CharSkillPaletteSlotsTest, EachSlotKindReadsItsPalette) {
    const struct {
        uint32_t slot;
        const char* palette;  // which of the bar's palettes feeds it
        const char* skill;    // what that palette gives it
    } cases[] = {
        {0, "slot", "Gadget"}, {1, "none", ""},  {4, "slot", "Plain"},  {5, "hand 1", "Strike"},
        {6, "hand 1", "Swim Strike"}, {7, "hand 1", ""}, {8, "hand 2", ""}, {9, "hand 2", ""},
        {10, "none", ""}, {11, "none", ""}, {12, "none", ""}, {15, "none", ""}, {16, "item", "Surface Strike"},
    };
    // An empty palette that differs from the shared one, so slots 8 and 9 can be told apart from
    // hand 1's slots. Having no groups, it gives them no skill.
    const Content::ISkillPaletteDef* other = CTestContent::Palette("Downed");
    m_skillbar.hand2Palette = other;
    for (const auto& c : cases) {
        const std::string feeds = c.palette;
        const Content::ISkillPaletteDef* expected = feeds == "none" ? nullptr : feeds == "hand 2" ? other : m_palette;
        EXPECT_EQ(CharCommon::SkillPaletteForSlot(c.slot, m_skillbar), expected) << c.slot;
        EXPECT_EQ(CharCommon::SkillbarGetSlotSkill(c.slot, m_skillbar), *c.skill ? CTestContent::Skill(c.skill) : nullptr)
            << c.slot;
    }
    CAssertCatcher asserts;
    // 17 is the first number past the gathering slot, 16. It must be answered with null and
    // reported exactly once.
    EXPECT_EQ(CharCommon::SkillPaletteForSlot(17, m_skillbar), nullptr);
    EXPECT_EQ(asserts.Count(), 1u);
}

// The four items cover the combinations of palette and kind: a weapon with a palette, a weapon
// without one, a tool that has a palette but is no weapon and so gives 23, and an item that is
// neither.
TEST_F(CharSkillPaletteSlotsTest, ItemsGiveTheirPalettesAndWeaponKinds) {
    const struct {
        const char* item;
        bool palette;
        uint32_t kind;
    } cases[] = {{"Sword", true, 0}, {"Shield", false, 16}, {"Pick", true, 23}, {"Trophy", false, 23}};
    for (const auto& c : cases) {
        const Content::IItemDef* item = CTestContent::Item(c.item);
        EXPECT_EQ(CharCommon::ItemGetSkillPalette(item), c.palette ? m_palette : nullptr) << c.item;
        EXPECT_EQ(CharCommon::ItemGetWeaponKind(item), c.kind) << c.item;
    }
    // Placed after the loop, so the message checked below comes from the two null calls and not
    // from the valid items.
    CAssertCatcher asserts;
    EXPECT_EQ(CharCommon::ItemGetSkillPalette(nullptr), nullptr);
    EXPECT_EQ(CharCommon::ItemGetWeaponKind(nullptr), 23u);
    EXPECT_TRUE(asserts.Saw("itemDef"));
}

// Slot 12 leads to slot 0, whose palette gives Gadget, and Gadget's ability links to Belt. The
// remaining rows lie outside 12..15, with 11 and 16 directly at the edges; slots 0 and 4 hold
// skills of their own and still have no toolbelt skill.
TEST_F(CharSkillPaletteSlotsTest, TheToolbeltSkillOfAProfessionSlotBelongsToItsUtilitySlot) {
    const struct {
        uint32_t slot;
        const char* skill;
    } cases[] = {{12, "Belt"}, {16, ""}, {11, ""}, {0, ""}, {4, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::SkillbarGetToolbeltSkill(c.slot, m_skillbar),
                  *c.skill ? CTestContent::Skill(c.skill) : nullptr)
            << c.slot;
    // Without a skill in the heal slot there is no toolbelt skill.
    m_skillbar.slotPalettes[0] = nullptr;
    // The chain already ends at the palette, so no skill's ability is read.
    EXPECT_EQ(CharCommon::SkillbarGetToolbeltSkill(12, m_skillbar), nullptr);
}

// Hand 1 supplies Strike in slot 5 and Swim Strike in slot 6, and hand 2 has no palette, so these
// two skills decide every row. The mask 0x6000000 joins a bit that is found, 0x2000000, with one
// that is not, 0x4000000, and must still be true: a single common bit is enough.
TEST_F(CharSkillPaletteSlotsTest, WeaponSkillFlagsAreTheWeaponSlotsSkills) {
    const struct {
        uint32_t mask;
        bool has;
    } cases[] = {{0x800000, true}, {0x2000000, true}, {0x4000000, false}, {0x6000000, true}, {0x10, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::SkillbarHasWeaponSkillFlags(m_skillbar, c.mask), c.has) << std::hex << c.mask;
}

// The high-level preview resolves skills the real bar has not unlocked.
TEST_F(CharSkillPaletteSlotsTest, TheHighLevelSearchKnowsEverySkill) {
    // Strike is the sole entry for slot 5, so once it is unknown the plain search has no fallback
    // and gives null, while the preview still finds it.
    m_skillbar.unknown = {CTestContent::Skill("Strike"), CTestContent::Skill("Gadget")};
    EXPECT_EQ(CharCommon::SkillbarGetSlotSkill(5, m_skillbar), nullptr);
    EXPECT_EQ(CharCommon::SkillbarGetSlotSkillAtHighLevel(5, m_skillbar), CTestContent::Skill("Strike"));
    // Belt is not what the palette holds for slot 0; that would be Gadget. Getting Belt back shows
    // that the bar's own skill goes before the preview.
    m_skillbar.slotSkills[0] = CTestContent::Skill("Belt");
    EXPECT_EQ(CharCommon::SkillbarGetSlotSkillAtHighLevel(0, m_skillbar), CTestContent::Skill("Belt"));
}

TEST(CharSkillPaletteTest, TheLocaleSearchTakesTheSlotOfThePalettesType) {
    // Two palettes carry a heal group as a trap. Elites gives Strike there and Plain in its elite
    // group, so Plain proves that the elite slot was searched. Bundle has nothing but a heal
    // group, so null proves that a type without a slot does not end up at heal.
    CTestContent content(std::string(s_charCommonTestSkills) +
                         "<SkillPaletteDef Name='Heals' DataId='301' Type='Heal'>"
                         "<SkillGroup Profession='None' SlotType='Heal'><Skill Name='Strike'/></SkillGroup>"
                         "</SkillPaletteDef>"
                         "<SkillPaletteDef Name='Elites' DataId='302' Type='Elite'>"
                         "<SkillGroup Profession='None' SlotType='Elite'><Skill Name='Plain'/></SkillGroup>"
                         "<SkillGroup Profession='None' SlotType='Heal'><Skill Name='Strike'/></SkillGroup>"
                         "</SkillPaletteDef>"
                         "<SkillPaletteDef Name='Bundle' DataId='303' Type='Bundle'>"
                         "<SkillGroup Profession='None' SlotType='Heal'><Skill Name='Strike'/></SkillGroup>"
                         "</SkillPaletteDef>");
    // Strike is found in modes 0 and 1 and refused in 3, so the same palette gives different
    // answers by mode alone.
    const struct {
        const char* palette;
        uint32_t mode;
        const char* skill;
    } cases[] = {{"Heals", 0, "Strike"}, {"Heals", 1, "Strike"}, {"Heals", 3, ""}, {"Elites", 2, "Plain"}};
    CTestSkillbar description;
    // The description's own mode is one that refuses Strike. The hits in modes 0 and 1 therefore
    // show that the mode passed as an argument is the one applied.
    description.mode = 3;
    for (const auto& c : cases)
        EXPECT_EQ(CharCommon::SkillbarGetSlotSkillForLocale(CTestContent::Palette(c.palette), description, c.mode),
                  *c.skill ? CTestContent::Skill(c.skill) : nullptr)
            << c.palette << " " << c.mode;
    CAssertCatcher asserts;
    // The unlisted type is reported and the call still returns, with no skill.
    EXPECT_EQ(CharCommon::SkillbarGetSlotSkillForLocale(CTestContent::Palette("Bundle"), description, 0), nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'skillPaletteDef->GetType()'"));
}

TEST(CharSkillPaletteTest, TheCommonPalettesAreFoundByTheirIds) {
    // Holds the ids of the first and last table positions, 111 for index 0 and 82 for index 32, so
    // a table shifted by one would fail at one end.
    CTestContent content(std::string(s_charCommonTestSkills) +
                         "<SkillPaletteDef Name='Downed' DataId='111' Type='Standard'/>"
                         "<SkillPaletteDef Name='Last' DataId='82' Type='Standard'/>");
    EXPECT_EQ(CharCommon::SkillPaletteGetCommon(0), CTestContent::Palette("Downed"));
    EXPECT_EQ(CharCommon::SkillPaletteGetCommon(32), CTestContent::Palette("Last"));
    CAssertCatcher asserts;
    // One past the last index: refused by the range check, before the content is asked.
    EXPECT_EQ(CharCommon::SkillPaletteGetCommon(33), nullptr);
    EXPECT_TRUE(asserts.Saw("commonSkillPalette < arrsize(m_skillPaletteDefs)"));
    // Index 1 is in range but its id, 126, is not in this content, so the failure comes from the
    // lookup and carries a different message.
    EXPECT_EQ(CharCommon::SkillPaletteGetCommon(1), nullptr);
    EXPECT_TRUE(asserts.Saw("m_skillPaletteDefs[commonSkillPalette]"));
    // The bar is a temporary, which lives until the end of the statement and so covers the whole
    // call.
    EXPECT_EQ(CharCommon::SkillPaletteFindSlotEntry(nullptr, 0, CTestSkillbar()), nullptr);
    EXPECT_TRUE(asserts.Saw("skillPaletteDef"));
}

}  // namespace
}  // namespace CharCommonTest
