// The alert icon on EGL, through the capture-mode harness: a red badge
// with a count, a white one with the exclamation mark, a white one that
// was then asked for the colour past the two (it stays white), and one
// whose count is 0 (nothing shows). The disc art is not in the test's game
// data, so each disc shows the missing-art colour in the badge's colour.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <string>

namespace {

class AlertIconGlTest : public CCtlReplayGameTest {
protected:
    uint32_t Make(const FrameRect& corner) {
        const uint32_t icon = FrameCreate(m_screen, 0, m_nextCode++, AlertIconProc, nullptr);
        AlertIconPlace(icon, corner);
        return icon;
    }
    static Ui::IAlertIcon* Icon(uint32_t icon) { return CtlInstanceFromFrame<Ui::IAlertIcon>(icon); }
    // A point of the disc below its text.
    static Vec2 Disc(uint32_t frame) {
        const FrameRect r = FrameGetRect(frame);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2 - 8};
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(AlertIconGlTest, CountSymbolRefusedColourAndHidden) {
    StartGame();
    const uint32_t count = Make({80, 300, 200, 340});
    Icon(count)->SetCount(7);
    const uint32_t symbol = Make({280, 300, 400, 340});
    Icon(symbol)->SetColor(1);
    Icon(symbol)->SetSymbol(Ui::IAlertIcon::SYMBOL_EXCLAMATION);
    const uint32_t refused = Make({80, 150, 200, 190});
    Icon(refused)->SetColor(1);
    Icon(refused)->SetCount(12);
    {
        CAssertCatcher asserts;
        Icon(refused)->SetColor(2);
    }
    const uint32_t hidden = Make({280, 150, 400, 190});
    Icon(hidden)->SetCount(0);
    RunReplay();
    const std::string picture = Capture(1);
    ASSERT_FALSE(picture.empty());
    const uint32_t ground = FRAME_REPLAY_TEST_BACKGROUND & 0xFFFFFF;
    for (const uint32_t icon : {count, symbol, refused})
        EXPECT_NE(CtlReplayTestColourAt(picture, Disc(icon)), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, Disc(hidden)), ground);
    EXPECT_EQ(CtlReplayTestColourAt(picture, Disc(refused)), CtlReplayTestColourAt(picture, Disc(symbol)))
        << "the refused colour left the badge white";
    EXPECT_TRUE(TestComparePicture(std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/Common/Pictures/AlertIcon.ppm",
                                   FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 64, 40));
}
