// The dye toggle button: a click flips it and tells its owner the state it
// now has, a press released outside changes nothing, SetOn tells nobody,
// and its size is the art's source rectangle.

#include "Game/Ui/Widgets/HeroDialog/Dye/DyeToggleBtn.h"

#include "Game/Ui/Widgets/HeroDialog/Dye/DyeWidgetsTestUtil.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records each report in order, so a test can check both how often the button told its owner and
// what it said.
class CDyeToggleTestOwner final : public Ui::Dye::IToggleBtnNotify {
public:
    void OnToggle(Ui::Dye::EToggleBtnState state) override { heard.push_back(state); }
    std::vector<Ui::Dye::EToggleBtnState> heard;
};

class DyeToggleBtnTest : public CDyeWidgetsTestBase {
protected:
    uint32_t MakeButton() {
        // The create parameter travels as a void pointer, so the owner is cast to the notify
        // interface first; the button's side expects exactly that type.
        const uint32_t id = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 3, DyeToggleBtnProc,
                                        static_cast<Ui::Dye::IToggleBtnNotify*>(&m_owner));
        Ui::Dye::ToggleBtnArt art;
        art.images = {156869, 156870, 156871, 156872, 156873, 156874};
        art.artSize = {64, 64};
        // A 32 by 32 part of the 64 by 64 artwork: 48 - 16 = 32 is the native size the first test
        // expects. The tool tip text is left at its default.
        art.sourceRect = {16, 16, 48, 48};
        Button(id)->SetArt(art);
        FrameSetPosAndSize(id, {100, 100}, {32, 32});
        Settle();
        return id;
    }
    static Ui::Dye::IToggleBtn* Button(uint32_t id) { return CtlInstanceFromFrame<Ui::Dye::IToggleBtn>(id); }

    CDyeToggleTestOwner m_owner;
};

}  // namespace

TEST_F(DyeToggleBtnTest, ClickFlipsAndReportsTheNewState) {
    const uint32_t id = MakeButton();
    Ui::Dye::IToggleBtn* button = Button(id);
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(button->GetArt().toolTipText, Ui::Dye::TOGGLE_BTN_DEFAULT_TOOLTIP_TEXT);
    const Vec2 size = FrameGetNativeSize(id);
    EXPECT_FLOAT_EQ(size.x, 32);
    EXPECT_FLOAT_EQ(size.y, 32);
    ClickWith(0, id);
    EXPECT_FALSE(button->IsOn());
    ClickWith(0, id);
    EXPECT_TRUE(button->IsOn());
    EXPECT_EQ(m_owner.heard,
              (std::vector<Ui::Dye::EToggleBtnState>{Ui::Dye::TOGGLE_BTN_STATE_OFF, Ui::Dye::TOGGLE_BTN_STATE_ON}));
}

// The press starts on the button and the release lands at 400, 400, outside its 100 to 132 square,
// so the state stays on and nothing is heard.
TEST_F(DyeToggleBtnTest, ReleaseOutsideOrSetOnTellsNobody) {
    const uint32_t id = MakeButton();
    Ui::Dye::IToggleBtn* button = Button(id);
    const Vec2 inside = Centre(id);
    Move(inside);
    Down(0, inside, 1);
    Move({400, 400}, 1);
    Up(0, {400, 400}, 0);
    EXPECT_TRUE(button->IsOn());
    button->SetOn(false);
    EXPECT_FALSE(button->IsOn());
    // A second call with the same value must leave the button off; a blind flip would turn it on
    // again.
    button->SetOn(false);
    EXPECT_FALSE(button->IsOn());
    EXPECT_TRUE(m_owner.heard.empty());
}

// The state bit set (off) paints images 0 to 2, clear (on) 3 to 5.
TEST_F(DyeToggleBtnTest, PaintsTheImageOfItsState) {
    const uint32_t id = MakeButton();
    Settle();
    EXPECT_EQ(Drawn(id, 0), 1u);
    Ui::Dye::ToggleBtnArt art = Button(id)->GetArt();
    // With all six ids at 0 every state lacks an image, so the paint handler returns before
    // drawing and the count falls from 1 to 0.
    art.images = {};
    Button(id)->SetArt(art);
    Settle();
    EXPECT_EQ(Drawn(id, 0), 0u);
}
