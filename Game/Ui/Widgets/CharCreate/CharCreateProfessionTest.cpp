// The profession step: its icons, the first showing's selection, what a
// click and a double click do, and the cut-scene continuing across a
// change of profession; the icon atlas cells and shades.
#include "Game/Ui/Widgets/CharCreate/CharCreateProfession.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t CHAR_CREATE_PROF_TEST_CODE = 2;

class CharCreateProfessionTest : public CCharCreateStepTest {
protected:
    uint32_t MakeShown() {
        const uint32_t step = MakeStep(CharCreateProfessionProc, CHAR_CREATE_PROF_TEST_CODE);
        FrameShow(step, true);
        Advance();
        m_scene.Take();
        return step;
    }
    static uint32_t Icon(uint32_t step, uint32_t profession) {
        return FrameGetChild(FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_PROFESSION_CHILD_SELECTOR), profession);
    }
    static const Ui::CharCreate::CProfSelectionFrame* IconOf(uint32_t step, uint32_t profession) {
        return static_cast<const Ui::CharCreate::CProfSelectionFrame*>(
            CtlInstanceFromFrame<Ui::CharCreate::IProfSelectionFrame>(Icon(step, profession)));
    }
};

}  // namespace

// One enabled icon per profession 1 to 8, none for 0 and 9; the first
// showing selects the profession the context holds, and the selected look
// of the step's stage is the race and sex's.
TEST_F(CharCreateProfessionTest, IconsAndTheFirstShowing) {
    const uint32_t step = MakeShown();
    EXPECT_EQ(Icon(step, 0), 0u);
    EXPECT_EQ(Icon(step, 9), 0u);
    for (uint32_t profession = 1; profession <= 8; ++profession) {
        ASSERT_NE(Icon(step, profession), 0u) << profession;
        EXPECT_TRUE(FrameIsEnabled(Icon(step, profession))) << profession;
        EXPECT_EQ(IconOf(step, profession)->GetProfession(), profession);
        EXPECT_EQ(IconOf(step, profession)->IsSelected(), profession == CHAR_PROFESSION_WARRIOR) << profession;
    }
    EXPECT_EQ(m_scene.m_stages[CHAR_PROFESSION_WARRIOR].m_look,
              CharCreateGetStageToken(CHAR_RACE_HUMAN, CHAR_SEX_MALE, true, false));
}

// A click on the selected icon does nothing, a double click on it
// completes the step; a click on another profession stores it, rebuilds
// the character and continues the new profession's stage at the old
// stage's time; a double click on another also completes the step.
TEST_F(CharCreateProfessionTest, ClicksPickAndComplete) {
    const uint32_t step = MakeShown();
    PressOn(Icon(step, CHAR_PROFESSION_WARRIOR));
    EXPECT_TRUE(m_scene.Take().empty());
    EXPECT_EQ(CcContextGet()->GetProfession(), uint32_t(CHAR_PROFESSION_WARRIOR));
    PressOn(Icon(step, CHAR_PROFESSION_WARRIOR), true);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"advance 2"}));

    m_scene.m_stages[CHAR_PROFESSION_WARRIOR].m_time = 2.5f;
    m_scene.m_stages[CHAR_PROFESSION_WARRIOR].m_log.clear();
    PressOn(Icon(step, CHAR_PROFESSION_RANGER));
    EXPECT_EQ(CcContextGet()->GetProfession(), uint32_t(CHAR_PROFESSION_RANGER));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"changed 45", "pet"}));
    EXPECT_EQ(m_scene.m_stages[CHAR_PROFESSION_WARRIOR].m_log, "End");
    EXPECT_EQ(m_scene.m_stages[CHAR_PROFESSION_RANGER].m_log, "time=25 Begin Next");
    EXPECT_FALSE(IconOf(step, CHAR_PROFESSION_WARRIOR)->IsSelected());
    EXPECT_TRUE(IconOf(step, CHAR_PROFESSION_RANGER)->IsSelected());

    PressOn(Icon(step, CHAR_PROFESSION_THIEF), true);
    EXPECT_EQ(CcContextGet()->GetProfession(), uint32_t(CHAR_PROFESSION_THIEF));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"changed 45", "pet", "advance 2"}));
}

// The description names the chosen profession by its coded name text, on
// the first showing and after each pick.
TEST_F(CharCreateProfessionTest, TheDescriptionNamesTheProfession) {
    const uint32_t step = MakeShown();
    const uint32_t name = FrameGetChild(FrameGetChild(step, Ui::CharCreate::CHAR_CREATE_PROFESSION_CHILD_DESCRIPTION),
                                        Ui::CharCreate::CHAR_CREATE_DESCRIPTION_CHILD_NAME);
    ASSERT_TRUE(name);
    for (const uint32_t profession : {uint32_t(CHAR_PROFESSION_WARRIOR), uint32_t(CHAR_PROFESSION_NECROMANCER)}) {
        PressOn(Icon(step, profession));
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(name)->GetCodedText(&coded);
        ASSERT_TRUE(coded.Count()) << profession;
        EXPECT_EQ(std::u16string(coded.Ptr()), std::u16string(CharProfessionGetName(profession))) << profession;
    }
}

// The selector stacks the professions in pairs, one pair a column, left to
// right in the layout order.
TEST_F(CharCreateProfessionTest, SelectorLaysOutPairsInColumns) {
    const uint32_t step = MakeShown();
    const uint32_t order[] = {6, 4, 2, 8, 1, 5, 3, 7};
    for (uint32_t k = 0; k < 8; k += 2) {
        const FrameRect top = FrameGetRect(Icon(step, order[k]));
        const FrameRect bottom = FrameGetRect(Icon(step, order[k + 1]));
        EXPECT_EQ(top.x0, bottom.x0) << order[k];
        EXPECT_EQ(top.y0 - bottom.y0, Ui::CharCreate::CHAR_CREATE_PROFESSION_ICON_SIZE) << order[k];
        if (k) {
            const FrameRect previous = FrameGetRect(Icon(step, order[k - 2]));
            EXPECT_EQ(top.x0 - previous.x0, Ui::CharCreate::CHAR_CREATE_PROFESSION_ICON_SIZE +
                                                Ui::CharCreate::CHAR_CREATE_PROFESSION_COLUMN_GAP)
                << order[k];
        }
    }
}

// The descriptions' table holds professions 1..8; the others, 0 and 9
// included, find no text (and the description keeps its texts).
TEST(CharCreateProfessionIcon, DescriptionsOnlyForOfferedProfessions) {
    const struct {
        uint32_t profession, text;
    } cases[] = {{0, 0}, {1, 52881}, {8, 52888}, {9, 0}, {10, 0}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(Ui::CharCreate::CharCreateProfessionDescriptionText(c.profession), c.text) << c.profession;
}

// Each profession's atlas cell, and the icon's shade by state.
TEST(CharCreateProfessionIcon, CellsAndShades) {
    const uint32_t cells[] = {7, 4, 0, 6, 3, 5, 2, 7, 1, 7, 7};
    for (uint32_t profession = 0; profession < 11; ++profession)
        EXPECT_EQ(Ui::CharCreate::CharCreateProfessionIconCell(profession), cells[profession]) << profession;
    float window[4];
    Ui::CharCreate::CharCreateProfessionIconWindow(CHAR_PROFESSION_RANGER, window);
    EXPECT_EQ(std::vector<float>(window, window + 4), (std::vector<float>{0.75f, 0.5f, 1, 1}));
    Ui::CharCreate::CharCreateProfessionIconWindow(CHAR_PROFESSION_THIEF, window);
    EXPECT_EQ(std::vector<float>(window, window + 4), (std::vector<float>{0.25f, 0, 0.5f, 0.5f}));

    const struct {
        bool enabled, hovered;
        uint32_t color;
    } shades[] = {{false, false, 0xFF00BF00}, {false, true, 0xFF00BF00}, {true, true, 0xFF000000},
                  {true, false, 0xFF003300}};
    for (const auto& s : shades)
        EXPECT_EQ(Ui::CharCreate::CharCreateProfessionIconColor(s.enabled, s.hovered), s.color)
            << s.enabled << s.hovered;
}
