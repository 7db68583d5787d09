// The coin transfer widget on EGL, through the capture-mode harness: one
// idle widget with both actions, one entering a deposit (the coin entry
// and the cancel button shown). The coin art is not in the test's game
// data, so the coins show the missing-art colour.

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/CoinTransfer.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class CoinTransferGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(uint32_t amount, const FrameRect& rect) {
        const uint32_t widget = FrameCreate(m_screen, 0, m_nextCode++, CoinTransferProc, nullptr);
        FrameSetRect(widget, rect);
        CtlInstanceFromFrame<Ui::ICurrency>(widget)->SetAmount(amount);
        return widget;
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(CoinTransferGlTest, IdleAndEnteringADeposit) {
    StartGame();
    const uint32_t idle = Make(1234567, {100, 400, 500, 560});
    const uint32_t entering = Make(987654, {100, 150, 500, 310});
    CtlBtnClick(FrameGetChild(entering, COIN_TRANSFER_CHILD_DEPOSIT));
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (const uint32_t widget : {idle, entering}) {
        const uint32_t meter = FrameGetChild(widget, COIN_TRANSFER_CHILD_METER);
        const FrameRect copper = FrameGetRect(FrameGetChild(meter, MoneyMeterIconChild(MONEY_METER_COIN_COPPER)));
        EXPECT_NE(CtlReplayTestColourAt(picture, {(copper.x0 + copper.x1) / 2, (copper.y0 + copper.y1) / 2}), ground);
        const FrameRect deposit = FrameGetRect(FrameGetChild(widget, COIN_TRANSFER_CHILD_DEPOSIT));
        EXPECT_NE(CtlReplayTestColourAt(picture, {(deposit.x0 + deposit.x1) / 2, (deposit.y0 + deposit.y1) / 2}),
                  ground);
    }
    EXPECT_FALSE(FrameIsShown(FrameGetChild(idle, COIN_TRANSFER_CHILD_ENTRY)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(entering, COIN_TRANSFER_CHILD_ENTRY)));
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Common/Pictures/CoinTransfer.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
