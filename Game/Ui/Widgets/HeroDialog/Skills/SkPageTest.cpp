// The skills and traits page: the view the remembered sub-tab chooses
// (values past the views included), following the preference, the skills
// view's grids and the weapon skills view's weapons.

#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkGrid.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkSkill.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Ui::Skills;

void SkPageTestTraitsProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameDefProc(hdr, param, out);
}

class SkPageTest : public SkillsTest::CSkillsTestBase {
protected:
    void SetUp() override {
        CSkillsTestBase::SetUp();
        if (IsSkipped())
            return;
        m_parts = SkillsPageGetParts();
        m_parts.traitsPage = SkPageTestTraitsProc;
        SkillsPageSetParts(&m_parts);
    }

    uint32_t Open() {
        m_page = FrameCreate(m_parent, 0x10, 1, SkillTraitViewProc, nullptr);
        FrameSetPosAndSize(m_page, {0, 0}, {960, 720});
        Advance();
        return m_page;
    }
    uint32_t Host() const { return FrameGetChild(m_page, SKILLS_PAGE_CHILD_HOST); }
    // The view frame inside the host's scrolling dialog.
    uint32_t View() const {
        const uint32_t dialog = FrameGetChild(Host(), 0);
        return dialog ? CtlViewGetContentFrameId(CtlDialogGetPage(dialog)) : 0;
    }
    static ISkillGrid* Grid(uint32_t view, uint32_t code) {
        const uint32_t grid = FrameGetChild(view, code);
        return grid ? CtlInstanceFromFrame<ISkillGrid>(grid) : nullptr;
    }
    static std::vector<uint32_t> SkillIds(const ISkillGrid* grid) {
        std::vector<uint32_t> ids;
        for (const SkillGridEntry& entry : grid->GetEntries())
            ids.push_back(entry.skillDef->GetDataId());
        return ids;
    }

    SkillsPageParts m_parts{};
    uint32_t m_page = 0;
};

// 0 skills, 1 traits, 2 weapon skills; any other stored value shows the
// weapon skills view without an assertion.
TEST_F(SkPageTest, TheStoredSubTabChoosesTheView) {
    const struct {
        int32_t stored;
        FFrameProc view;
    } cases[] = {
        {0, SkillsViewProc}, {1, SkPageTestTraitsProc}, {2, WeaponSkillsViewProc},
        {3, WeaponSkillsViewProc}, {7, WeaponSkillsViewProc}, {-1, WeaponSkillsViewProc},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, c.stored);
        CAssertCatcher asserts;
        Open();
        ASSERT_NE(View(), 0u);
        EXPECT_TRUE(FrameHasClass(View(), c.view));
        EXPECT_NE(FrameGetChild(m_page, SKILLS_PAGE_CHILD_SIDE_BAR), 0u);
        EXPECT_EQ(asserts.Count(), 0u);
        FrameDestroy(m_page);
    }
    CAssertCatcher asserts;
    EXPECT_EQ(SkillsPageViewProc(99), WeaponSkillsViewProc);
    EXPECT_EQ(asserts.Count(), 0u);
}

// The sub-tab changed from anywhere replaces the view at once; another
// preference leaves it.
TEST_F(SkPageTest, ThePageFollowsTheSubTab) {
    Open();
    ASSERT_TRUE(FrameHasClass(View(), SkillsViewProc));
    const uint32_t host = Host();
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 4);
    EXPECT_EQ(Host(), host);
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 2);
    EXPECT_FALSE(FrameIsValid(host));
    EXPECT_TRUE(FrameHasClass(View(), WeaponSkillsViewProc));
    // The side bar's button does the same.
    FrameMouseMsg mouse{};
    Deliver(FrameGetChild(FrameGetChild(m_page, SKILLS_PAGE_CHILD_SIDE_BAR), 2), FRAME_MSG_MOUSE_DOWN, &mouse);
    EXPECT_TRUE(FrameHasClass(View(), SkPageTestTraitsProc));
}

// The profession's heal, utility and elite offers in three grids; skills
// of the palette in a standard slot are marked equipped; prices are the
// profession's costs.
TEST_F(SkPageTest, TheSkillsViewShowsTheOffersInThreeGrids) {
    SkillMgr()->SetStandardSlotPalette(CnContextGet()->GetSkillPalette(102), 2);
    SkillMgr()->UnlockSkill(Skill(1), 0);
    Open();
    const uint32_t view = View();
    const struct {
        uint32_t code;
        std::vector<uint32_t> skills;
    } grids[] = {{0x2000, {1, 2}}, {0x2001, {3, 4, 5}}, {0x2002, {6}}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.code);
        const ISkillGrid* grid = Grid(view, g.code);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(SkillIds(grid), g.skills);
    }
    EXPECT_EQ(FrameGetChild(view, 0x2003), 0u);
    const ISkillGrid* utility = Grid(view, 0x2001);
    const auto flags = [&](uint32_t skill) {
        return CtlInstanceFromFrame<ISkillFrame>(utility->FindEntryFrame(Skill(skill)))->GetFlags();
    };
    EXPECT_FALSE(flags(3) & SKILL_FRAME_FLAG_EQUIPPED);
    EXPECT_TRUE(flags(4) & SKILL_FRAME_FLAG_EQUIPPED);
    EXPECT_TRUE(flags(5) & SKILL_FRAME_FLAG_EQUIPPED);
    const uint32_t banner = utility->FindEntryFrame(Skill(4));
    const uint32_t button = FrameGetChild(FrameGetChild(banner, SKILL_FRAME_CHILD_OVERLAY), SKILL_LOCKED_CHILD_BUTTON);
    EXPECT_EQ(CtlInstanceFromFrame<ISkillBuyButton>(button)->GetCost(), 5u);
    const uint32_t mend = Grid(view, 0x2000)->FindEntryFrame(Skill(1));
    EXPECT_EQ(FrameGetChild(mend, SKILL_FRAME_CHILD_OVERLAY), 0u) << "an unlocked skill has no price";
    EXPECT_NE(FrameGetChild(view, SKILLS_VIEW_CHILD_POINTS), 0u);
}

// Grids for the wielded weapons whose palettes the content has, in weapon
// order; gated skills and other professions' groups add nothing.
TEST_F(SkPageTest, TheWeaponSkillsViewShowsTheWieldedWeapons) {
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, 2);
    Open();
    const uint32_t view = View();
    const struct {
        uint32_t code;
        std::vector<uint32_t> skills;
    } grids[] = {{1, {10, 11, 12, 13, 14}}, {2, {20, 21}}, {3, {30}}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.code);
        const ISkillGrid* grid = Grid(view, g.code);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(SkillIds(grid), g.skills);
        EXPECT_FALSE(grid->GetFlags() & SKILL_GRID_FLAG_SLOT_GRID);
    }
    EXPECT_EQ(FrameGetChild(view, 4), 0u);
    const ISkillGrid* sword = Grid(view, 1);
    EXPECT_TRUE(CtlInstanceFromFrame<ISkillFrame>(sword->FindEntryFrame(Skill(13)))->IsThiefTray());
    EXPECT_FALSE(CtlInstanceFromFrame<ISkillFrame>(sword->FindEntryFrame(Skill(12)))->IsThiefTray());
    EXPECT_TRUE(Grid(view, 2)->GetFlags() & SKILL_GRID_FLAG_TWO_HANDED);
}

TEST(SkWeaponViewTest, EachProfessionGetsTheWeaponsItWieldsInEitherHand) {
    std::vector<uint32_t> vizudovo;
    for (uint32_t weapon = 0; weapon < 23; ++weapon)
        if (WeaponSkillsViewShowsWeapon(1, weapon))
            vizudovo.push_back(weapon);
    // Sword, hammer, greatsword, mace, scepter, staff, focus, torch, shield,
    // harpoon, trident.
    EXPECT_EQ(vizudovo, (std::vector<uint32_t>{0, 1, 6, 7, 11, 12, 13, 14, 16, 19, 21}));
    const struct {
        uint32_t profession, weapon;
        bool shown;
    } cases[] = {
        {2, 15, true},  // a warrior's off-hand warhorn
        {2, 17, false}, {2, 18, false}, {2, 22, false},  // bundles and the toy
        {2, 5, false},                                   // no dagger for a warrior
        {0, 0, false},  {9, 0, false},  {2, 23, false},  // no profession, a monster, no weapon
    };
    CAssertCatcher asserts;
    for (const auto& c : cases)
        EXPECT_EQ(WeaponSkillsViewShowsWeapon(c.profession, c.weapon), c.shown) << c.profession << " " << c.weapon;
    EXPECT_EQ(asserts.Count(), 0u);
}

}  // namespace
