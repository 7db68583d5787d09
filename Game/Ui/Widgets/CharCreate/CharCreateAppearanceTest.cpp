// The appearance step: its two buttons (the outfit shown or hidden, the
// camera on the body or the face), and what the editor's calls through
// the step reach: the creation context and the scene.
#include "Game/Ui/Widgets/CharCreate/CharCreateAppearance.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CharCreateAppearanceTest : public CCharCreateStepTest {
protected:
    uint32_t MakeShown() {
        // The test set has no creation configurations: the editor stays empty.
        CAssertCatcher noConfig;
        const uint32_t step = MakeStep(CharCreateAppearanceProc, 3);
        FrameShow(step, true);
        Advance();
        m_scene.Take();
        return step;
    }
    static Ui::CharCreate::CCharCreateAppearance* StepOf(uint32_t step) {
        return static_cast<Ui::CharCreate::CCharCreateAppearance*>(
            CtlInstanceFromFrame<Ui::ICharCreateAppearance>(step));
    }
    static uint32_t Button(uint32_t step, uint32_t code) { return FrameGetChild(step, code); }
};

}  // namespace

// The zoom button swaps modes 0 and 1 and leaves the others.
TEST(CharCreateAppearanceMode, ZoomSwapsBodyAndFace) {
    const struct {
        uint32_t mode, toggled;
    } cases[] = {{0, 1}, {1, 0}, {2, 2}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(Ui::CharCreate::CharCreateAppearanceToggleMode(c.mode), c.toggled) << c.mode;
}

// The outfit button flips whether the character wears its outfit and tells
// the scene; the zoom button flips the mode the scene frames its camera by.
TEST_F(CharCreateAppearanceTest, ButtonsFlipOutfitAndMode) {
    const uint32_t step = MakeShown();
    ASSERT_NE(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_EDITOR), 0u);
    EXPECT_TRUE(StepOf(step)->IsOutfitShown());
    CtlBtnClick(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_OUTFIT));
    EXPECT_FALSE(StepOf(step)->IsOutfitShown());
    CtlBtnClick(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_OUTFIT));
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"outfit 0", "outfit 1"}));

    EXPECT_EQ(StepOf(step)->GetEditorMode(), 0u);
    CtlBtnClick(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_ZOOM));
    EXPECT_EQ(StepOf(step)->GetEditorMode(), 1u);
    CtlBtnClick(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_ZOOM));
    EXPECT_EQ(StepOf(step)->GetEditorMode(), 0u);
    EXPECT_TRUE(m_scene.Take().empty());
}

// The editor's writes reach the context and the scene: a byte and which
// one changed, dye mode leaving the outfit on and its button disabled, and
// the dye flag as the second model option.
TEST_F(CharCreateAppearanceTest, EditorCallsReachContextAndScene) {
    const uint32_t step = MakeShown();
    Ui::ICharAppearanceNotify* owner = StepOf(step);
    EXPECT_EQ(owner->GetRace(), uint32_t(CHAR_RACE_HUMAN));
    EXPECT_EQ(owner->GetSex(), uint32_t(CHAR_SEX_MALE));
    owner->SetAppearance(18, 9);
    EXPECT_EQ(CcContextGet()->GetAppearance(18), 9);
    ::CharAppearance copy = {};
    owner->GetAppearanceData(&copy);
    EXPECT_EQ(copy.m_bytes[18], 9);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"changed 18"}));

    CtlBtnClick(Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_OUTFIT));
    m_scene.Take();
    const uint32_t outfit = Button(step, Ui::CharCreate::CHAR_CREATE_APPEARANCE_CHILD_OUTFIT);
    owner->SetOptionsShown(false);
    EXPECT_FALSE(FrameIsEnabled(outfit));
    owner->SetDyesShown(true);
    owner->SetOptionsShown(true);
    EXPECT_TRUE(FrameIsEnabled(outfit));
    owner->SetDyesShown(false);
    EXPECT_EQ(m_scene.Take(), (std::vector<std::string>{"outfit 1", "optionB 1", "outfit 0", "optionB 0"}));
}
