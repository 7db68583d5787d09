// The side bar: its buttons write the remembered sub-tab, its selection and
// lit counter follow that preference from anywhere, and the traits button
// waits for the first trait tier's level.

#include "Game/Ui/Widgets/HeroDialog/Skills/SkSideBar.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPage.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkPoints.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skills;

class SkSideBarTest : public SkillsTest::CSkillsTestBase {
protected:
    uint32_t MakeSideBar() {
        m_bar = FrameCreate(m_parent, 0x10, 1, SkillsSideBarProc, nullptr);
        FrameSetPosAndSize(m_bar, {0, 0}, {235, 600});
        Advance();
        return m_bar;
    }
    uint32_t ButtonFrame(uint32_t code) const { return FrameGetChild(m_bar, code); }
    ISkillsSideBarButton* Button(uint32_t code) const {
        return CtlInstanceFromFrame<ISkillsSideBarButton>(ButtonFrame(code));
    }
    bool CounterLit(uint32_t code) const {
        const uint32_t icon = FrameGetChild(FrameGetChild(m_bar, code), Ui::SKILL_POINTS_CHILD_ICON);
        return CtlInstanceFromFrame<Ui::IPointsIcon>(icon)->IsLit();
    }
    void Press(uint32_t code) const {
        FrameMouseMsg mouse{};
        Deliver(ButtonFrame(code), FRAME_MSG_MOUSE_DOWN, &mouse);
    }
    static int32_t SubTab() { return PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB); }

    uint32_t m_bar = 0;
};

// Each button writes its view; the selection follows the preference.
TEST_F(SkSideBarTest, ButtonsWriteTheSubTab) {
    MakeSideBar();
    const struct {
        uint32_t button;
        int32_t view;
    } cases[] = {{SIDE_BAR_CHILD_TRAITS, 1}, {SIDE_BAR_CHILD_WEAPONS, 2}, {SIDE_BAR_CHILD_SKILLS, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        EXPECT_EQ(SubTab(), c.view);
        for (uint32_t code : {SIDE_BAR_CHILD_WEAPONS, SIDE_BAR_CHILD_SKILLS, SIDE_BAR_CHILD_TRAITS}) {
            EXPECT_EQ(Button(code)->IsSelected(), code == c.button) << code;
            EXPECT_EQ(Button(code)->IsLit(), code == c.button) << code;
        }
    }
}

// The preference set from elsewhere moves the selection and the lit
// counter together; a stored value past the views selects weapon skills.
TEST_F(SkSideBarTest, TheSelectionFollowsThePreference) {
    MakeSideBar();
    const struct {
        int32_t stored;
        uint32_t selected;
        bool skillPointsLit, traitPointsLit;
    } cases[] = {
        {1, SIDE_BAR_CHILD_TRAITS, false, true},
        {0, SIDE_BAR_CHILD_SKILLS, true, false},
        {2, SIDE_BAR_CHILD_WEAPONS, false, false},
        {5, SIDE_BAR_CHILD_WEAPONS, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_SKILLS_TAB, c.stored);
        for (uint32_t code : {SIDE_BAR_CHILD_WEAPONS, SIDE_BAR_CHILD_SKILLS, SIDE_BAR_CHILD_TRAITS})
            EXPECT_EQ(Button(code)->IsSelected(), code == c.selected) << code;
        EXPECT_EQ(CounterLit(SIDE_BAR_CHILD_SKILL_POINTS), c.skillPointsLit);
        EXPECT_EQ(CounterLit(SIDE_BAR_CHILD_TRAIT_POINTS), c.traitPointsLit);
    }
}

// Below level 11 the traits button is greyed out, ignores clicks and names
// the level; the level-up's notice enables it without a rebuild.
TEST_F(SkSideBarTest, TheTraitsButtonWaitsForTheFirstTraitTier) {
    Stats()->SetLevel(10);
    MakeSideBar();
    EXPECT_FALSE(FrameIsEnabled(ButtonFrame(SIDE_BAR_CHILD_TRAITS)));
    EXPECT_TRUE(FrameIsEnabled(ButtonFrame(SIDE_BAR_CHILD_SKILLS)));
    Press(SIDE_BAR_CHILD_TRAITS);
    EXPECT_EQ(SubTab(), 0);
    Hover(ButtonFrame(SIDE_BAR_CHILD_TRAITS), true);
    EXPECT_NE(FrameGetChild(ButtonFrame(SIDE_BAR_CHILD_TRAITS), SIDE_BAR_BUTTON_CHILD_TOOL_TIP), 0u);
    EXPECT_FALSE(Button(SIDE_BAR_CHILD_TRAITS)->IsLit()) << "a disabled button never lights";
    Stats()->SetLevel(11);
    Stats()->SetEffectiveLevel(11);
    EXPECT_TRUE(FrameIsEnabled(ButtonFrame(SIDE_BAR_CHILD_TRAITS)));
    Press(SIDE_BAR_CHILD_TRAITS);
    EXPECT_EQ(SubTab(), 1);
}

// The selected button keeps its glow; an unselected one lights only under
// the cursor and fades out after.
TEST_F(SkSideBarTest, HoverLightsAButtonAndTheGlowSettles) {
    MakeSideBar();
    const uint32_t weapons = ButtonFrame(SIDE_BAR_CHILD_WEAPONS);
    Hover(weapons, true);
    EXPECT_TRUE(Button(SIDE_BAR_CHILD_WEAPONS)->IsLit());
    for (int i = 0; i < 300; ++i)
        FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    EXPECT_FLOAT_EQ(Button(SIDE_BAR_CHILD_WEAPONS)->GetGlow(), 1);
    Hover(weapons, false);
    EXPECT_FALSE(Button(SIDE_BAR_CHILD_WEAPONS)->IsLit());
    EXPECT_FLOAT_EQ(Button(SIDE_BAR_CHILD_WEAPONS)->GetFade(), 1);
    EXPECT_TRUE(Button(SIDE_BAR_CHILD_SKILLS)->IsLit()) << "the selected button";
}

TEST(SkSideBarViewTest, AnUnknownButtonAssertsAndTakesTheTraits) {
    CAssertCatcher asserts;
    EXPECT_EQ(SkillsSideBarViewOfButton(7), uint32_t(SKILLS_VIEW_TRAITS));
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'code'"));
}

}  // namespace
