// The game's text button: its label by message 78, the press sound, the
// label colours and the natural size around the label.

#include "Game/Ui/Controls/CtlTextButton.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UiTextButtonTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        m_previous = AuContextSet(&m_sounds);
    }
    void TearDown() override {
        AuContextSet(m_previous);
        CCtlSkinTestBase::TearDown();
    }
    uint32_t MakeButton() const {
        const uint32_t id = CtlBtnCreate(m_parent, 0, 2, UiTextButtonProc, nullptr);
        CtlBtnSetLabel(id, u"Next");
        FrameSetPosAndSize(id, {100, 100}, {0, 0});
        Advance();
        return id;
    }

    CCtlDialogTestSounds m_sounds;
    IAuContext* m_previous = nullptr;
};

}  // namespace

// The label shows as it is set; a press sounds 146 and the release clicks.
TEST_F(UiTextButtonTest, LabelAndPressSound) {
    const uint32_t button = MakeButton();
    TFArray<char16_t> label;
    CtlBtnGetLabel(button, &label);
    EXPECT_EQ(std::u16string(label.Ptr()), u"Next");
    const FrameRect rect = FrameGetRect(button);
    const Vec2 inside = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    Move(inside);
    Notices();
    Down(0, inside, 1);
    EXPECT_EQ(m_sounds.Take(), (std::vector<uint32_t>{UI_TEXT_BUTTON_SOUND_PRESS}));
    Up(0, inside, 0);
    EXPECT_TRUE(m_sounds.Take().empty());
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{CTL_BTN_NOTIFY_CLICKED, 0}}));
}

// Lighter under the mouse, grey while disabled; the natural size is the
// label's with its padding.
TEST_F(UiTextButtonTest, ColoursAndNaturalSize) {
    const uint32_t button = MakeButton();
    EXPECT_EQ(UiTextButtonColor(button), uint32_t(UI_TEXT_BUTTON_COLOR));
    const FrameRect rect = FrameGetRect(button);
    Move({(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2});
    EXPECT_EQ(UiTextButtonColor(button), uint32_t(UI_TEXT_BUTTON_COLOR_HOVER));
    FrameEnable(button, false);
    EXPECT_EQ(UiTextButtonColor(button), uint32_t(UI_TEXT_BUTTON_COLOR_DISABLED));
    const Vec2 text = FrameMeasureText(button, u"Next", 4, {0, 0, 1000, 1000}, FRAME_TEXT_SINGLE_LINE,
                                       FRAME_TEXT_STYLE_DEFAULT, 0, nullptr);
    const Vec2 size = FrameGetNativeSize(button);
    EXPECT_FLOAT_EQ(size.x, text.x + 2 * UI_TEXT_BUTTON_PAD_X);
    EXPECT_FLOAT_EQ(size.y, text.y + 2 * UI_TEXT_BUTTON_PAD_Y);
    EXPECT_GT(text.x, 0);
}
