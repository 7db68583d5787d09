// The skill grids: the weapon grid's order and its tray entries, the hand
// labels, the skill-bar slots of the slot grids, rows and the refused
// operations.

#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Item/IsTextEncode.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Skills;

// Entries given as {child code, kind, value, weapon}; the codes in the order
// the sort leaves them.
TEST(SkGridSortTest, WeaponEntriesSortByKindValueAndTheFirstWeapon) {
    struct Case {
        const char* name;
        std::vector<SkillGridEntry> entries;
        std::vector<uint32_t> order;
        bool firstTwoTie = false;  // equal in every key: either order
    };
    // The arguments run in the order of the sort keys, while the struct stores the value ahead of
    // the kind. The skill definition stays null: the sort has to work from the numbers alone.
    const auto entry = [](uint32_t code, uint32_t kind, uint32_t value, uint32_t weapon) {
        return SkillGridEntry{code, value, nullptr, kind, weapon};
    };
    // In the first case kind 3 leads although its value 9 is the highest, as values are compared
    // within a kind. In the two weapon cases kind and value tie. With 16 on the first entry, code
    // 2 goes last although its weapon 5 is lower; with 0 on the first entry, 5 goes before 16 and
    // the codes come out as 1, 3, 2.
    const Case cases[] = {
        {"kinds first", {entry(1, 5, 1, 0), entry(2, 3, 9, 0), entry(3, 4, 0, 0)}, {2, 3, 1}},
        {"then values", {entry(1, 3, 4, 0), entry(2, 3, 2, 0), entry(3, 3, 3, 0)}, {2, 3, 1}},
        {"the first entry's weapon before a lower one",
         {entry(1, 5, 2, 16), entry(2, 5, 2, 5), entry(3, 5, 2, 16)},
         {1, 3, 2},
         true},
        {"other weapons by number", {entry(1, 6, 1, 0), entry(2, 6, 1, 16), entry(3, 6, 1, 5)}, {1, 3, 2}},
        {"one entry", {entry(7, 4, 1, 23)}, {7}},
        {"none", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SkillGridEntry> entries = c.entries;
        SkillGridSortWeaponEntries(&entries);
        std::vector<uint32_t> order;
        for (const SkillGridEntry& e : entries)
            order.push_back(e.childCode);
        // Codes 1 and 3 tie in all keys and the test demands no stable sort, so a result of 3, 1,
        // 2 is turned into 1, 3, 2 before the comparison. The size check keeps the indexing inside
        // the vector.
        if (c.firstTwoTie && order.size() == 3 && order[0] == c.order[1])
            std::swap(order[0], order[1]);
        EXPECT_EQ(order, c.order);
    }
    // No expectation follows: a null vector passes if the call simply returns.
    SkillGridSortWeaponEntries(nullptr);
}

TEST(SkGridSortTest, KindsGoToTheirSkillbarSlots) {
    // Kinds 3 to 7 map to the slot two higher, 5 to 9, and are the rows that make no slot grid.
    // Kinds 1, 8 and 20 yield 17, no skill-bar slot, and still count as slot grids, so neither
    // answer can be derived from the other.
    const struct {
        uint32_t kind, slot;
        bool slotGrid;
    } cases[] = {
        {2, 0, true},  {14, 1, true}, {0, 4, true},  {3, 5, false},  {4, 6, false},  {5, 7, false},
        {6, 8, false}, {7, 9, false}, {8, 17, true}, {20, 17, true}, {1, 17, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SkillGridSkillbarSlotOfKind(c.kind), c.slot) << c.kind;
        EXPECT_EQ(SkillGridKindIsSlotGrid(c.kind), c.slotGrid) << c.kind;
    }
}

// Holds the frame of the latest grid. Entry and Label look into that one, so a test that makes
// several has to finish its checks on a grid before making the next.
class SkGridTest : public SkillsTest::CSkillsTestBase {
protected:
    ISkillGrid* MakeGrid() {
        // Grids take child code 1 of the same parent, which is why the looping tests destroy
        // theirs at the end of a pass. The check is an EXPECT because the ASSERT macros cannot be
        // used in a function that returns a value.
        m_grid = FrameCreate(m_parent, SKILL_GRID_STYLE, 1, SkillGridProc, nullptr);
        EXPECT_NE(m_grid, 0u);
        return CtlInstanceFromFrame<ISkillGrid>(m_grid);
    }
    // n counts from 1 in the order of adding, not of display: Entry(2) is child 258.
    uint32_t Entry(uint32_t n) const { return FrameGetChild(m_grid, SKILL_GRID_CHILD_ENTRY_BASE + n); }
    std::u16string Label(uint32_t code) const { return CodedText(FrameGetChild(m_grid, code)); }
    static std::u16string Coded(uint32_t textId) { return textId ? TextGetCoded(textId) : u""; }

    uint32_t m_grid = 0;
};

// A weapon grid shows the grid's own weapon's variant first; the other
// weapon's variant is a tray entry with a weapon label.
TEST_F(SkGridTest, AWeaponGridSortsVariantsAndMarksTrayEntries) {
    ISkillGrid* grid = MakeGrid();
    grid->AddSkill(SKILL_SLOT_KIND_MAIN_1, 0, 1, Skill(10), 0);   // Slash
    grid->AddSkill(SKILL_SLOT_KIND_MAIN_3, 16, 2, Skill(13), 0);  // Feint, with a shield
    grid->AddSkill(SKILL_SLOT_KIND_OFFHAND_1, 0, 1, Skill(14), 0);
    grid->AddSkill(SKILL_SLOT_KIND_MAIN_3, 0, 2, Skill(12), 0);   // Riposte
    grid->Finish();
    std::vector<uint32_t> ids;
    for (const SkillGridEntry& entry : grid->GetEntries())
        ids.push_back(entry.skillDef->GetDataId());
    // Skill 10 is added first, so weapon 0 counts as the grid's own. Skills 13 and 12 share kind 5
    // and value 2, and weapon 0 puts 12 ahead although it was added later.
    EXPECT_EQ(ids, (std::vector<uint32_t>{10, 12, 13, 14}));
    // Child codes keep the order of adding after the sort, so the tray entry is number 2 here
    // though it is third in display order.
    const bool tray[] = {false, true, false, false};  // entries 1..4 as added
    for (uint32_t n = 1; n <= 4; ++n)
        EXPECT_EQ(CtlInstanceFromFrame<ISkillFrame>(Entry(n))->IsThiefTray(), tray[n - 1]) << n;
    EXPECT_EQ(CodedText(FrameGetChild(Entry(2), SKILL_FRAME_CHILD_WEAPON_LABEL)),
              std::u16string(TextFormat(SKILL_FRAME_TEXT_WEAPON, TEXT_PARAM_SEGMENT1, IsTextEncodeWeaponTypeName(16),
                                        TEXT_PARAM_END)))
        << "the label names the other weapon";
    EXPECT_EQ(FrameGetChild(Entry(4), SKILL_FRAME_CHILD_WEAPON_LABEL), 0u);
    FrameSetPosAndSize(m_grid, {0, 0}, {900, 400});
    Advance();
    EXPECT_EQ(FrameGetSize(Entry(2)), (Vec2{280, 80})) << "a tray entry takes its own size";
    EXPECT_FLOAT_EQ(FrameGetPosition(Entry(2)).x, FrameGetPosition(Entry(4)).x - 10);
    EXPECT_EQ(FrameGetChild(m_grid, SKILL_GRID_CHILD_SLOTS), 0u) << "weapon grids have no slot column";
}

TEST_F(SkGridTest, HandLabelsFollowTheWeaponsHands) {
    struct Added {
        uint32_t kind, weapon, skill;
    };
    struct Case {
        const char* name;
        std::vector<Added> added;
        uint32_t label1, label2;
    };
    // A label id of 0 means no label. Weapon 6 holds both positions of the first case, so one
    // two-handed label replaces the two hand labels. A lone off hand takes the first label child,
    // not the second.
    const Case cases[] = {
        {"two-handed with an off-hand position", {{3, 6, 20}, {6, 6, 21}}, SKILL_GRID_TEXT_TWO_HANDED, 0},
        {"main hand only", {{3, 0, 10}, {4, 0, 11}}, SKILL_GRID_TEXT_MAIN_HAND, 0},
        {"off hand only", {{6, 16, 30}}, SKILL_GRID_TEXT_OFF_HAND, 0},
        {"both hands", {{3, 0, 10}, {6, 0, 14}}, SKILL_GRID_TEXT_MAIN_HAND, SKILL_GRID_TEXT_OFF_HAND},
        {"no entries", {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ISkillGrid* grid = MakeGrid();
        for (const Added& a : c.added)
            grid->AddSkill(a.kind, a.weapon, 1, Skill(a.skill), 0);
        grid->Finish();
        EXPECT_EQ(Label(SKILL_GRID_CHILD_LABEL_1), Coded(c.label1));
        EXPECT_EQ(Label(SKILL_GRID_CHILD_LABEL_2), Coded(c.label2));
        FrameDestroy(m_grid);
    }
}

// Heal and elite grids show their one skill-bar slot, the utility grid
// three; each slot frame is the skill bar's own widget.
TEST_F(SkGridTest, SlotGridsShowTheirSkillbarSlots) {
    const struct {
        uint32_t kind, skill, slots;
    } cases[] = {{SKILL_SLOT_KIND_HEAL, 1, 1}, {SKILL_SLOT_KIND_STANDARD, 3, 3}, {SKILL_SLOT_KIND_ELITE, 6, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ISkillGrid* grid = MakeGrid();
        grid->SetColumns(7);
        grid->AddSkill(c.kind, SKILL_GRID_NO_WEAPON, 9, Skill(c.skill), 1);
        grid->Finish();
        EXPECT_TRUE(grid->GetFlags() & SKILL_GRID_FLAG_SLOT_GRID);
        const uint32_t column = FrameGetChild(m_grid, SKILL_GRID_CHILD_SLOTS);
        ASSERT_NE(column, 0u);
        uint32_t slots = 0;
        for (uint32_t code = 0; code < 3; ++code)
            slots += FrameGetChild(column, code) != 0;
        EXPECT_EQ(slots, c.slots);
        EXPECT_EQ(Label(SKILL_GRID_CHILD_LABEL_1), u"");
        // The column's slots exist by now, so this further Init has to assert. The catcher is
        // created after Finish and sees nothing of the regular setup.
        CAssertCatcher asserts;
        CtlInstanceFromFrame<ISkillGridEquipSlots>(column)->Init(c.kind);
        EXPECT_TRUE(asserts.Saw("!GetChildFrame(CHILD_SLOT_1)"));
        FrameDestroy(m_grid);
    }
}

// More entries than columns wrap into rows 70 apart, each 70 right of the
// one before.
TEST_F(SkGridTest, ASlotGridWrapsIntoRows) {
    ISkillGrid* grid = MakeGrid();
    grid->SetColumns(3);
    for (uint32_t id : {1u, 2u, 3u, 4u, 5u})
        grid->AddSkill(SKILL_SLOT_KIND_STANDARD, SKILL_GRID_NO_WEAPON, 9, Skill(id), 0);
    grid->Finish();
    FrameSetPosAndSize(m_grid, {0, 0}, {700, 400});
    Advance();
    const Vec2 first = FrameGetPosition(Entry(1));
    const Vec2 second = FrameGetPosition(Entry(2));
    // With three columns, entries 1 to 3 fill the first row and entry 4 opens the second. y grows
    // upward, so the lower row has the smaller y.
    const Vec2 fourth = FrameGetPosition(Entry(4));
    EXPECT_FLOAT_EQ(second.x - first.x, 70);
    EXPECT_FLOAT_EQ(second.y, first.y);
    EXPECT_FLOAT_EQ(fourth.x, first.x);
    EXPECT_FLOAT_EQ(first.y - fourth.y, 70);
    EXPECT_EQ(FrameGetSize(Entry(1)), (Vec2{60, 60}));
}

TEST_F(SkGridTest, RefusedOperationsAssertAndChangeNothing) {
    ISkillGrid* grid = MakeGrid();
    grid->AddSkill(SKILL_SLOT_KIND_HEAL, SKILL_GRID_NO_WEAPON, 9, Skill(1), 0);
    // Created after the one valid AddSkill, so the four texts below match the four refused calls
    // in order: a duplicate, a null skill, a skill the grid does not hold, and zero columns.
    CAssertCatcher asserts;
    grid->AddSkill(SKILL_SLOT_KIND_HEAL, SKILL_GRID_NO_WEAPON, 9, Skill(1), 0);
    grid->AddSkill(SKILL_SLOT_KIND_HEAL, SKILL_GRID_NO_WEAPON, 9, nullptr, 0);
    grid->SetSkillEquipped(Skill(2), true);
    grid->SetColumns(0);
    EXPECT_EQ(asserts.Texts(),
              (std::vector<std::string>{"!m_skills.Find(skillDef)", "skillDef", "skillData", "columns"}));
    EXPECT_EQ(grid->GetEntries().size(), 1u);
    EXPECT_EQ(Entry(2), 0u);
    // Finishing a slot grid whose columns were never set still lays out.
    grid->Finish();
    FrameSetPosAndSize(m_grid, {0, 0}, {700, 300});
    Advance();
    EXPECT_EQ(FrameGetSize(Entry(1)), (Vec2{60, 60}));
}

}  // namespace
