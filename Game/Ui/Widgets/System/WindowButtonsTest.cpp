// The window buttons: the images of each button's states, the row's
// natural size and layout, and the three presses.

#include "Game/Ui/Widgets/System/WindowButtons.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

// The buttons' art comes from an empty archive.
class WindowButtonsTest : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        ASSERT_TRUE(m_files.Open());
    }
    void TearDown() override {
        EvtQuitReset();
        CCtlDialogTestBase::TearDown();
        m_files.Close();
    }
    // A row laid out at (0, 0), w x 20.
    uint32_t Row(float width = 200) {
        const uint32_t row = FrameCreate(m_parent, 0, 4, WindowButtonsFrameProc, nullptr);
        FrameSetPosAndSize(row, {0, 0}, {width, 20});
        Advance();
        return row;
    }

    CGrTexFileTestArchive m_files;
};

}  // namespace

// Of each pair the released look, then the pushed one; the styles choose
// the pair, 0x4000 before 0x8000.
TEST_F(WindowButtonsTest, EachButtonShowsItsPairsImageByState) {
    struct Case {
        uint32_t style;
        bool pushed;
        uint32_t image;
    };
    const Case cases[] = {
        {0, false, 0},
        {0, true, 1},
        {WINDOW_BUTTON_STYLE_PAIR1, false, 2},
        {WINDOW_BUTTON_STYLE_PAIR1, true, 3},
        {WINDOW_BUTTON_STYLE_PAIR2, false, 4},
        {WINDOW_BUTTON_STYLE_PAIR2, true, 5},
        {WINDOW_BUTTON_STYLE_PAIR1 | WINDOW_BUTTON_STYLE_PAIR2, false, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WindowButtonImage(c.style, c.pushed), c.image) << std::hex << c.style << c.pushed;
}

// Three buttons of 20 and their gaps: 70 x 20; from the right: end,
// leave full screen, minimise, 5 apart.
TEST_F(WindowButtonsTest, TheRowPacksItsButtonsAgainstItsRightEnd) {
    const uint32_t row = Row();
    EXPECT_EQ(FrameGetNativeSize(row).x, 70);
    EXPECT_EQ(FrameGetNativeSize(row).y, 20);
    const float rights[WINDOW_BUTTONS] = {200, 175, 150};
    for (uint32_t code = 0; code < WINDOW_BUTTONS; ++code) {
        const uint32_t button = FrameGetChild(row, code);
        ASSERT_NE(button, 0u) << code;
        EXPECT_TRUE(FrameHasClass(button, CtlBtnBaseProc)) << code;
        const FrameRect rect = FrameGetRect(button);
        EXPECT_EQ(rect.x1, rights[code]) << code;
        EXPECT_EQ(rect.x1 - rect.x0, 20) << code;
        EXPECT_EQ(rect.y1, 20) << code;
    }
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(row, WINDOW_BUTTON_RESTORE), WINDOW_BUTTON_STYLE_PAIR1));
    EXPECT_TRUE(FrameTestStyles(FrameGetChild(row, WINDOW_BUTTON_MINIMIZE), WINDOW_BUTTON_STYLE_PAIR2));
}

TEST_F(WindowButtonsTest, TheFirstButtonEndsTheClient) {
    const uint32_t row = Row();
    ASSERT_FALSE(EvtIsQuitRequested());
    CtlBtnClick(FrameGetChild(row, WINDOW_BUTTON_QUIT));
    EXPECT_TRUE(EvtIsQuitRequested());
}

// Windowed full screen off, the normal window chosen; minimising reaches
// the driver. Without a device the presses change nothing and assert
// nothing.
TEST_F(WindowButtonsTest, TheOthersLeaveFullScreenAndMinimiseOnTheDevice) {
    const uint32_t row = Row();
    {
        CAssertCatcher catcher;
        CtlBtnClick(FrameGetChild(row, WINDOW_BUTTON_RESTORE));
        CtlBtnClick(FrameGetChild(row, WINDOW_BUTTON_MINIMIZE));
        EXPECT_EQ(catcher.Count(), 0u);
    }
    CGrTestDriver driver;
    CIGrDevice* device = GrDevCreate(0, 0);
    ASSERT_TRUE(device);
    GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN, 1);
    GrDevSetMode(GR_MODE_FULLSCREEN);
    CtlBtnClick(FrameGetChild(row, WINDOW_BUTTON_RESTORE));
    EXPECT_EQ(GrDevGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOWED_FULLSCREEN), 0u);
    EXPECT_EQ(GrDevGetMode(), uint32_t(GR_MODE_WINDOWED));
    driver.ClearRecords();
    CtlBtnClick(FrameGetChild(row, WINDOW_BUTTON_MINIMIZE));
    const std::vector<uint32_t> types = driver.Types();
    EXPECT_NE(std::find(types.begin(), types.end(), uint32_t(GR_CMD_MINIMIZE)), types.end());
    EXPECT_FALSE(EvtIsQuitRequested());
    GrDevRelease(device);
}
