// The dialog button: the toolkit's button underneath, the click and press
// sounds by look, the hover and press animations, the tool-tip and the
// natural size of an empty label.

#include "Game/Ui/Controls/CtlDialogButton.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Controls/CtlDialogButtonInt.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class CtlDialogButtonTest : public CCtlDialogTestBase {
protected:
    // A button of the style at (100, 100), 120 x 32, laid out.
    uint32_t Make(uint32_t style, const char16_t* label = nullptr) {
        const uint32_t id = CtlBtnCreate(m_parent, style, 5, CtlDialogButtonProc, label);
        FrameSetPosAndSize(id, {100, 100}, {120, 32});
        Advance();
        return id;
    }
    static Ui::CDialogButton* Object(uint32_t id) {
        return CtlDialogTestInstance<Ui::CDialogButton>(id, CtlDialogButtonProc);
    }
    static constexpr Vec2 INSIDE = {150, 110};
};

}  // namespace

// The frame is a toolkit button with the game class on top: the toolkit
// notifies the click, the game class sounds it unless the look is small or
// alternate.
TEST_F(CtlDialogButtonTest, ClickSoundsByLook) {
    struct Case {
        uint32_t style;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {{0, {145}},
                          {CTL_DIALOG_BUTTON_STYLE_DEFAULT, {145}},
                          {CTL_DIALOG_BUTTON_STYLE_SMALL, {}},
                          {CTL_DIALOG_BUTTON_STYLE_ALT, {}}};
    for (const Case& c : cases) {
        const uint32_t id = Make(c.style);
        ASSERT_NE(Object(id), nullptr);
        m_sounds.Take();
        Notices();
        CtlBtnClick(id);
        EXPECT_EQ(m_sounds.Take(), c.sounds) << std::hex << c.style;
        // The small and alternate looks are the toolkit's check box and radio
        // button: they tell the check too.
        const CtlDialogTestNotices notices = Notices();
        EXPECT_NE(std::find(notices.begin(), notices.end(), CtlTextTestNotify{CTL_BTN_NOTIFY_CLICKED, 0}), notices.end())
            << std::hex << c.style;
        FrameDestroy(id);
    }
}

// A press plays sound 146 and restarts the press glow, whose in value rises
// over 0.15 s and whose out value waits for the release and then rises
// over 0.3 s.
TEST_F(CtlDialogButtonTest, ThePressGlow) {
    const uint32_t id = Make(0);
    Ui::CDialogButton* button = Object(id);
    EXPECT_EQ(button->GetPressIn(), 1);
    EXPECT_EQ(button->GetPressOut(), 1);
    Move(INSIDE);
    m_sounds.Take();
    Down(0, INSIDE, 1);
    ASSERT_TRUE(CtlBtnIsPushed(id));
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{146});
    EXPECT_EQ(button->GetPressIn(), 0);
    EXPECT_EQ(button->GetPressOut(), 0);
    FrameSystemAdvance(0.075f, 0.075f, 0.075f);
    EXPECT_NEAR(button->GetPressIn(), 0.5f, 1e-5);
    EXPECT_EQ(button->GetPressOut(), 0) << "the out value rose while pressed";
    Up(0, INSIDE, 0);
    EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{145}) << "the release clicks";
    FrameSystemAdvance(0.15f, 0.15f, 0.15f);
    EXPECT_EQ(button->GetPressIn(), 1);
    EXPECT_NEAR(button->GetPressOut(), 0.5f, 1e-5);
}

// Entering an enabled button restarts the hover glow; its out value waits
// while the mouse stays over it. A disabled button does not glow.
TEST_F(CtlDialogButtonTest, TheHoverGlow) {
    const uint32_t id = Make(0);
    Ui::CDialogButton* button = Object(id);
    Move(INSIDE);
    EXPECT_EQ(button->GetHoverIn(), 0);
    EXPECT_EQ(button->GetHoverOut(), 0);
    FrameSystemAdvance(0.3f, 0.3f, 0.3f);
    EXPECT_EQ(button->GetHoverIn(), 1);
    EXPECT_EQ(button->GetHoverOut(), 0);
    Move({10, 10});
    FrameSystemAdvance(0.15f, 0.15f, 0.15f);
    EXPECT_NEAR(button->GetHoverOut(), 0.5f, 1e-5);
    const uint32_t disabled = Make(0);
    FrameEnable(disabled, false);
    Move(INSIDE);
    EXPECT_EQ(Object(disabled)->GetHoverIn(), 1);
}

// The tool-tip shows while the mouse is over the button and a text is set;
// the same text again keeps the tip; none closes it.
TEST_F(CtlDialogButtonTest, TheToolTip) {
    const uint32_t id = Make(0);
    CtlDialogButtonSetTooltip(id, u"Sells the item");
    EXPECT_EQ(FrameGetChild(id, 0), 0u) << "a tip without the mouse";
    Move(INSIDE);
    const uint32_t tip = FrameGetChild(id, 0);
    ASSERT_NE(tip, 0u);
    CtlDialogButtonSetTooltip(id, u"Sells the item");
    EXPECT_EQ(FrameGetChild(id, 0), tip);
    EXPECT_TRUE(FrameIsValid(tip));
    CtlDialogButtonSetTooltip(id, nullptr);
    EXPECT_EQ(std::u16string(Object(id)->GetTooltip()), u"");
    AdvanceBy(1);
    EXPECT_FALSE(FrameIsValid(tip)) << "no text left the tip open";
}

// An empty label counts as one default text line in both directions.
TEST_F(CtlDialogButtonTest, AnEmptyLabelIsOneLine) {
    const float line = FrameGetTextLineHeight(FRAME_TEXT_STYLE_DEFAULT);
    ASSERT_GT(line, 0);
    const Vec2 standard = FrameGetNativeSize(Make(0));
    EXPECT_EQ(standard.x, std::max(line, 35.0f) + 2 * 6 + 20);
    EXPECT_EQ(standard.y, std::max(line, 24.0f) + 2 * 4);
    const Vec2 small = FrameGetNativeSize(Make(CTL_DIALOG_BUTTON_STYLE_SMALL));
    EXPECT_EQ(small.x, line + 16 + 4);
    EXPECT_EQ(small.y, std::max(line, 16.0f));
}
