/*
 * Checks the sex step for the human race against the recording scene and stage, plus the spot
 * table on its own. Clicks go through the mouse where the spots matter, and straight to the
 * callbacks where just the stage's tokens are of interest. The step sits under child code 1 in a
 * frame 1024 wide, which explains the Advance(1) in the log and keeps stage units at scale 1.
 */
#include "Game/Ui/Widgets/CharCreate/CharCreateSex.h"

#include "Game/Ui/Widgets/CharCreate/CharCreateIntTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class CharCreateSexTest : public CCharCreateIntTest {
protected:
    void SetUp() override {
        CCharCreateIntTest::SetUp();
        // Set before the step is created, because its label and spots depend on the race and the
        // expected look names all begin with Human.
        CcContextGet()->SetRace(CHAR_RACE_HUMAN);
        m_step = CharCreateSexCreate(m_parent, 1, &m_scene);
        FrameSetPosAndSize(m_step, {0, 0}, {1024, m_screen.y});
        Advance();
    }
    Ui::CharCreate::CCharCreateSex* Object() const {
        return CtlDialogTestInstance<Ui::CharCreate::CCharCreateSex>(m_step, CharCreateSexProc);
    }

    uint32_t m_step = 0;
};

TEST_F(CharCreateSexTest, TheStoredSexIsNamedFromTheStart) {
    const uint32_t sex = CcContextGet()->GetSex();
    ASSERT_LT(sex, uint32_t(CHAR_SEX_NONE)) << "a creation begins with a sex";
    const uint32_t label = FrameGetChild(m_step, CHAR_CREATE_SEX_CHILD_LABEL);
    ASSERT_TRUE(label);
    EXPECT_TRUE(FrameIsShown(label));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_step, 0)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_step, 1)));
    // The spots take codes 0 and 1, so the code equal to CHAR_SEX_NONE has to be free.
    EXPECT_FALSE(FrameGetChild(m_step, CHAR_SEX_NONE)) << "no spot for no sex";
}

TEST_F(CharCreateSexTest, ClickingAFigureChoosesItsSex) {
    m_scene.m_stage = nullptr;  // the stand-in row of spots
    Advance();
    // Choosing both in turn guarantees that at least one click changes the stored sex, whichever
    // the creation began with.
    for (const uint32_t sex : {CHAR_SEX_FEMALE, CHAR_SEX_MALE}) {
        Click(Centre(FrameGetChild(m_step, sex)));
        EXPECT_EQ(CcContextGet()->GetSex(), sex);
        // 29 is CHAR_APPEARANCE_SEX as the scene logs it. Unlike a race change, this one asks for
        // no pet preview.
        EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"OnAppearanceChanged(29)"}));
    }
    DoubleClick(Centre(FrameGetChild(m_step, CHAR_SEX_FEMALE)));
    EXPECT_EQ(CcContextGet()->GetSex(), uint32_t(CHAR_SEX_FEMALE));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"OnAppearanceChanged(29)", "Advance(1)"}));
}

TEST_F(CharCreateSexTest, HoverAndSelectionWriteTheStageLooks) {
    Object()->OnSelectionClick(CHAR_SEX_FEMALE, false);
    // The last letter tells the state, S for selected and H for hovered; a plain look such as
    // HumanF has none.
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), Token64FromStr("HumanFS"));
    Object()->OnSelectionHover(CHAR_SEX_MALE, true);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarHovered()), Token64FromStr("HumanMH"));
    Object()->OnSelectionHover(CHAR_SEX_MALE, false);
    EXPECT_EQ(m_stage.Token(CharCreateStageVarHovered()), CharCreateStageClearToken());
    EXPECT_EQ(m_stage.Token(CharCreateStageVarSelected()), Token64FromStr("HumanFS"));
}

TEST_F(CharCreateSexTest, SpotsFollowTheRaceRow) {
    struct Case {
        uint32_t race, sex;
        FrameRect expected;
    };
    const Case cases[] = {
        {CHAR_RACE_KREVV, CHAR_SEX_FEMALE, {56, 0, 254, 280}},
        {CHAR_RACE_HUMAN, CHAR_SEX_MALE, {-28, 0, 126, 507}},
        {CHAR_RACES, CHAR_SEX_FEMALE, {0, 0, 126, 573}},
        {CHAR_RACE_FERNLING, CHAR_SEX_MALE, {-15, -25, 149, 385}},
        {CHAR_RACE_HUMAN, CHAR_SEX_NONE, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const FrameRect rect = CharCreateSexSpotRect(c.race, c.sex);
        // Compares the bytes, so the table's values must come through exactly.
        EXPECT_EQ(std::memcmp(&rect, &c.expected, sizeof rect), 0) << c.race << "/" << c.sex;
    }
    // On the stage the figures are found by their plain looks.
    m_stage.StandAt(400, 300);
    // The advance in SetUp may have queried the stage already; clearing leaves just the two
    // queries of the next advance, male first and then female.
    m_stage.m_events.clear();
    Advance();
    ASSERT_EQ(m_stage.m_events.size(), 2u);
    EXPECT_EQ(m_stage.m_events[0].second, Token64FromStr("HumanM"));
    EXPECT_EQ(m_stage.m_events[1].second, Token64FromStr("HumanF"));
}

TEST_F(CharCreateSexTest, FadeStartsWhenShown) {
    FrameShow(m_step, false);
    FrameShow(m_step, true);
    EXPECT_FLOAT_EQ(Object()->GetFade(), 0);
    AdvanceBy(1);
    // The step stops advancing its fade within 0.1 of the target, so the full 1 is not demanded.
    EXPECT_GT(Object()->GetFade(), 0.9f);
}

}  // namespace
