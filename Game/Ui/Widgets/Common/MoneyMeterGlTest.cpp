// The money meter on EGL, through the capture-mode harness: four meters
// (fixed columns, leading zeros, large fitted coins, a single coin) over
// the whole width of their frames. The coin art is not in the test's game
// data, so each icon shows the missing-art colour: the picture shows where
// each coin lies.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/MoneyMeter.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class MoneyMeterGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(uint32_t style, uint32_t amount, const FrameRect& rect) {
        const uint32_t meter = FrameCreate(m_screen, style, m_nextCode++, MoneyMeterProc, &amount);
        FrameSetRect(meter, rect);
        return meter;
    }
    static Vec2 Centre(const FrameRect& r) { return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2}; }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(MoneyMeterGlTest, CoinsInColumnsFittedAndSingle) {
    StartGame();
    const uint32_t columns = Make(0, 1234567, {100, 520, 300, 560});
    const uint32_t zeros = Make(MONEY_METER_STYLE_ALL, 150, {100, 420, 300, 460});
    const uint32_t large = Make(MONEY_METER_STYLE_FIT | MONEY_METER_STYLE_LARGE, 1234567, {100, 300, 500, 360});
    const uint32_t single = Make(MONEY_METER_STYLE_SINGLE, 10203, {100, 200, 300, 240});
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (const uint32_t meter : {columns, zeros, large}) {
        for (uint32_t coin = 0; coin < MONEY_METER_COINS; ++coin) {
            const FrameRect icon = FrameGetRect(FrameGetChild(meter, MoneyMeterIconChild(coin)));
            EXPECT_NE(CtlReplayTestColourAt(picture, Centre(icon)), ground) << meter << " coin " << coin;
        }
    }
    // The single coin is copper at the right edge; nothing lies where a
    // gold column would be.
    EXPECT_NE(CtlReplayTestColourAt(picture, {292, 220}), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, {216, 220}), ground);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(single, MoneyMeterIconChild(MONEY_METER_COIN_GOLD))));
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Common/Pictures/MoneyMeter.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
