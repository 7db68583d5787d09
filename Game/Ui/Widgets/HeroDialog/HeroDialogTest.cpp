// The hero window: the tab it opens on, remembering the shown tab and
// following outside changes of it, the crafting tab's availability, the
// skills tab's rebuild on core-stat changes and its alert mark, and its
// life as dialog 15.

#include "Game/Ui/Widgets/HeroDialog/HeroDialog.h"

#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Quest/QuestPage.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Ui::HeroDialog::IHeroDialog;

class HeroDialogTest : public CInvWindowTestBase {
protected:
    void SetUp() override {
        CInvWindowTestBase::SetUp();
        if (!IsSkipped())
            m_character->CreateCoreStats();
    }
    void TearDown() override {
        if (!IsSkipped())
            FrameDestroyChildren(m_parent);
        CInvWindowTestBase::TearDown();
    }

    // The window as the dialog manager makes it, laid out.
    uint32_t Open() {
        m_dialog = CtlDialogCreate(m_parent, HERO_DIALOG_STYLE, 5, 0, HeroDialogProc, nullptr);
        FrameSetPosAndSize(m_dialog, {10, 10}, {1000, 780});
        Advance();
        return CtlDialogGetPage(m_dialog);
    }
    const IHeroDialog* Window() const { return CtlInstanceFromFrame<IHeroDialog>(CtlDialogGetPage(m_dialog)); }
    uint32_t Page() const { return FrameGetChild(CtlDialogGetPage(m_dialog), HERO_DIALOG_CHILD_PAGE); }
    uint32_t TabButton(uint32_t tab) const { return FrameGetChild(FrameGetChild(m_dialog, CHILD_TABS), tab); }
    uint32_t Alert() const {
        uint32_t tab = HERO_DIALOG_TAB_SKILLS;
        uint32_t frame = 0;
        FrameSendMsg(m_dialog, CTL_DIALOG_MSG_GET_TAB_CONTENT, &tab, &frame);
        return frame;
    }
    static int32_t LastTab() { return PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB); }

    uint32_t m_dialog = 0;
};

// The window opens on the remembered tab; a remembered crafting tab
// without a discipline opens the equipment tab. Opening rewrites nothing.
TEST_F(HeroDialogTest, OpensOnTheRememberedTab) {
    const std::pair<int32_t, uint32_t> cases[] = {
        {0, HERO_DIALOG_TAB_EQUIPMENT}, {2, HERO_DIALOG_TAB_STORY}, {4, HERO_DIALOG_TAB_ACHIEVEMENTS},
        {5, HERO_DIALOG_TAB_PVP},       {3, HERO_DIALOG_TAB_EQUIPMENT},
    };
    for (const auto& [remembered, shown] : cases) {
        SCOPED_TRACE(remembered);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, remembered);
        Open();
        EXPECT_EQ(Window()->GetActiveTab(), shown);
        EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), shown);
        EXPECT_NE(Page(), 0u);
        EXPECT_EQ(LastTab(), remembered);
        FrameDestroy(m_dialog);
        Advance();
    }
}

// Choosing another tab shows its page (the story tab the story page) and
// remembers it; the crafting tab is disabled without a discipline.
TEST_F(HeroDialogTest, ChoosingATabShowsAndRemembersIt) {
    Open();
    ASSERT_EQ(Window()->GetActiveTab(), HERO_DIALOG_TAB_EQUIPMENT);
    const uint32_t equipment = Page();
    EXPECT_FALSE(HeroDialogHasCraftingDiscipline());
    CtlDialogSelectTab(m_dialog, HERO_DIALOG_TAB_STORY);
    EXPECT_EQ(Window()->GetActiveTab(), HERO_DIALOG_TAB_STORY);
    EXPECT_EQ(LastTab(), int32_t(HERO_DIALOG_TAB_STORY));
    EXPECT_FALSE(FrameIsValid(equipment));
    EXPECT_NE(Page(), 0u);
    EXPECT_TRUE(FrameHasClass(Page(), QuestPageFrameProc));
}

// The remembered tab set from elsewhere switches the shown tab; the shown
// tab itself changes nothing.
TEST_F(HeroDialogTest, FollowsOutsideChangesOfTheRememberedTab) {
    Open();
    const uint32_t equipment = Page();
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, HERO_DIALOG_TAB_PVP);
    EXPECT_EQ(Window()->GetActiveTab(), HERO_DIALOG_TAB_PVP);
    EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), uint32_t(HERO_DIALOG_TAB_PVP));
    EXPECT_FALSE(FrameIsValid(equipment)) << "the page of the left tab went";
    const uint32_t pvp = Page();
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, HERO_DIALOG_TAB_PVP);
    EXPECT_EQ(Page(), pvp) << "the page was not made again";
}

// Either core-stat event rebuilds the skills tab; while it is shown the
// window falls back to the equipment tab, otherwise the shown tab stays.
TEST_F(HeroDialogTest, CoreStatChangesRebuildTheSkillsTab) {
    struct Case {
        const char* name;
        uint32_t shown;
        bool profession;
        uint32_t after;
    };
    const Case cases[] = {
        {"level, skills shown", HERO_DIALOG_TAB_SKILLS, false, HERO_DIALOG_TAB_EQUIPMENT},
        {"profession, skills shown", HERO_DIALOG_TAB_SKILLS, true, HERO_DIALOG_TAB_EQUIPMENT},
        {"level, story shown", HERO_DIALOG_TAB_STORY, false, HERO_DIALOG_TAB_STORY},
    };
    CharClient::CCoreStats* stats = m_character->GetCoreStats();
    ASSERT_TRUE(stats);
    uint32_t level = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        ASSERT_EQ(Window()->GetCharacter(), m_character);
        CtlDialogSelectTab(m_dialog, c.shown);
        ASSERT_EQ(Window()->GetActiveTab(), c.shown);
        if (c.profession)
            stats->SetProfession(stats->GetProfession() == 1 ? 2 : 1);
        else
            stats->SetEffectiveLevel(++level);
        EXPECT_EQ(Window()->GetActiveTab(), c.after);
        EXPECT_EQ(LastTab(), int32_t(c.after));
        EXPECT_NE(TabButton(HERO_DIALOG_TAB_SKILLS), 0u) << "the skills tab is back";
        FrameDestroy(m_dialog);
        Advance();
    }
}

// AlertTraitTab puts the alert mark on the skills tab and takes it off, at
// once and across the rebuild of the tab.
TEST_F(HeroDialogTest, TheTraitAlertFollowsItsFlag) {
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    Open();
    EXPECT_NE(Alert(), 0u);
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 0);
    EXPECT_EQ(Alert(), 0u);
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 1);
    EXPECT_NE(Alert(), 0u);
    m_character->GetCoreStats()->SetEffectiveLevel(33);
    EXPECT_NE(Alert(), 0u) << "the rebuilt tab has its mark again";
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 0);
}

// The window is dialog 15 while it lives, fills 950 x 700 less the
// dialog's margins and stops following core stats that went away.
TEST_F(HeroDialogTest, LivesAsDialogFifteen) {
    Open();
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_HERO));
    const Vec2 native = FrameGetNativeSize(CtlDialogGetPage(m_dialog));
    EXPECT_FLOAT_EQ(native.x, HERO_DIALOG_WIDTH);
    EXPECT_FLOAT_EQ(native.y, HERO_DIALOG_HEIGHT);
    FrameDestroy(m_dialog);
    Advance();
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_HERO));
    m_character->GetCoreStats()->SetEffectiveLevel(12);  // nobody left to hear it
}

// Without a controlled character the window still opens, follows nothing
// and keeps the crafting tab disabled.
TEST_F(HeroDialogTest, OpensWithoutACharacter) {
    CharClientContext()->SetControlledCharacter(nullptr);
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, HERO_DIALOG_TAB_CRAFTING);
    Open();
    EXPECT_EQ(Window()->GetCharacter(), nullptr);
    EXPECT_EQ(Window()->GetActiveTab(), HERO_DIALOG_TAB_EQUIPMENT);
    EXPECT_FALSE(HeroDialogHasCraftingDiscipline());
}

// The skills page's remembered sub-tab is clamped to its three tabs.
TEST_F(HeroDialogTest, TheSkillsSubTabIsClamped) {
    const std::pair<int32_t, uint32_t> cases[] = {{0, 0}, {2, 2}, {3, 2}, {90, 2}};
    for (const auto& [stored, expected] : cases) {
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, stored);
        EXPECT_EQ(HeroDialogPrefGetSkillsTab(), expected) << stored;
    }
}

// Every row of the tab table names its own tab.
TEST_F(HeroDialogTest, TheTabTableIsInTabOrder) {
    for (uint32_t tab = 0; tab < HERO_DIALOG_TABS; ++tab) {
        ASSERT_NE(HeroDialogGetTabInfo(tab), nullptr);
        EXPECT_EQ(HeroDialogGetTabInfo(tab)->tabId, tab);
        EXPECT_NE(HeroDialogGetTabInfo(tab)->pageProc, nullptr);
    }
    EXPECT_EQ(HeroDialogGetTabInfo(HERO_DIALOG_TABS), nullptr);
}

}  // namespace
