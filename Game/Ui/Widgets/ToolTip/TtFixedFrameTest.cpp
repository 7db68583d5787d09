// The fixed tool tip's fades: a hide waits half a second, a show within it
// keeps the panel, a show while fading out fades in again, and a faded-out
// panel reports no content.

#include "Game/Ui/Widgets/ToolTip/TtFixedFrame.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::ToolTip;

// Answers the size request with a fixed 80 by 40 and leaves other messages to the default, so the
// panel under test has real content that needs no art.
void TtFixedTestContentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = 80;
        answer[1] = 40;
        return;
    }
    FrameDefProc(hdr, param, out);
}

class TtFixedFrameTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        // A skipped base leaves m_panel at 0, which TearDown tests before it destroys anything.
        if (IsSkipped())
            return;
        // The create parameter is passed by address; Show and Query name the same dock.
        uint32_t dock = 3;
        m_panel = FrameCreate(m_parent, 0x30, 1, ToolTipFixedFrameProc, &dock);
        ASSERT_TRUE(m_panel);
    }
    void TearDown() override {
        if (m_panel)
            FrameDestroy(m_panel);
        CCtlSkinTestBase::TearDown();
    }
    void Show() {
        ToolTipDockShow show = {nullptr, TtFixedTestContentProc, 3};
        FrameSendMsg(m_panel, TOOL_TIP_FIXED_MSG_SET_CONTENT, &show, nullptr);
    }
    void Hide() { FrameSendMsg(m_panel, TOOL_TIP_FIXED_MSG_HIDE, nullptr, nullptr); }
    uint32_t Query() {
        // The 99 must be overwritten: a panel that did not answer would return 99 and not pass for
        // one without content.
        ToolTipDockQuery query = {99, 3};
        FrameSendMsg(m_panel, TOOL_TIP_FIXED_MSG_GET_CONTENT, &query, nullptr);
        return query.generation;
    }
    static void Wait(float seconds) {
        // The bound sits just above zero because repeated subtraction of 0.01 leaves a rounding
        // rest, which could otherwise add a step.
        for (; seconds > 0.0001f; seconds -= 0.01f)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }

    uint32_t m_panel = 0;
};

TEST_F(TtFixedFrameTest, HideWaitsHalfASecondAndAShowWithinItKeepsThePanel) {
    EXPECT_FALSE(FrameIsShown(m_panel)) << "created hidden";
    EXPECT_EQ(Query(), 0u);
    Show();
    Wait(0.2f);
    const uint32_t first = Query();
    EXPECT_EQ(first, 1u);

    Hide();
    // Still inside the 0.5 s delay, so the show has a pending hide to cancel. The 1.5 s wait below
    // exceeds delay plus fade (0.9 s), so a hide that was kept would be seen.
    Wait(0.45f);
    EXPECT_TRUE(FrameIsShown(m_panel));
    Show();
    Wait(1.5f);
    EXPECT_TRUE(FrameIsShown(m_panel)) << "the panel never faded out";
    EXPECT_EQ(Query(), first + 1);
}

TEST_F(TtFixedFrameTest, AFadedOutPanelHasNoContentAndAShowWhileFadingOutFadesInAgain) {
    Show();
    Wait(0.2f);
    Hide();
    // 0.5 s of delay plus 0.15 s of the 0.4 s fade: the panel is partway out.
    Wait(0.65f);
    EXPECT_TRUE(FrameIsShown(m_panel));
    EXPECT_NE(Query(), 0u) << "the content stays while the panel fades";
    Show();
    Wait(1.5f);
    EXPECT_TRUE(FrameIsShown(m_panel)) << "faded in again";
    EXPECT_EQ(Query(), 2u);

    Hide();
    Wait(1.0f);
    EXPECT_FALSE(FrameIsShown(m_panel));
    EXPECT_EQ(Query(), 0u) << "the content went with the fade";
    EXPECT_EQ(FrameGetChild(m_panel, TOOL_TIP_FIXED_CHILD_CONTENT), 0u);
}

// The content sits within the art's content rectangle, scaled with the
// panel; the opacity follows the wipe's tweens.
TEST(TtFixedStyleTest, ContentAreaAndOpacity) {
    const ToolTipFixedStyle& style = ToolTipFixedGetStyle(3);
    const FrameRect area = ToolTipFixedContentArea(style, {0, 0, 409, 218});
    // One art pixel spans 409 / 512 of a panel unit across, so the 172 pixels between 103 and 275
    // give a left edge of about 137.4.
    EXPECT_FLOAT_EQ(area.x0, (275 - 103) * 409 / 512.0f);
    EXPECT_FLOAT_EQ(area.y0, 43 * 218 / 256.0f);
    EXPECT_FLOAT_EQ(area.x1, 409 - (512 - 490) * 409 / 512.0f);
    EXPECT_FLOAT_EQ(area.y1, 218 - (218 - 203) * 218 / 256.0f);
    EXPECT_EQ(ToolTipFixedGetStyle(6).nativeSize.x, 256.0f) << "the one style smaller than its art";

    struct Case {
        uint32_t state;
        float in, out, opacity;
    };
    for (const Case& c : {Case{TOOL_TIP_FIXED_FADING_IN, 0.8f, 0, 0.5f}, Case{TOOL_TIP_FIXED_FADING_IN, 0.5f, 0, 0},
                          Case{TOOL_TIP_FIXED_FADING_OUT, 1, 0.2f, 0.5f}, Case{TOOL_TIP_FIXED_HIDE_PENDING, 1, 0, 1},
                          Case{TOOL_TIP_FIXED_SHOWN, 0, 1, 1}, Case{TOOL_TIP_FIXED_HIDDEN, 1, 0, 0}}) {
        WipeTransition wipe{};
        wipe.m_wipeInTween = c.in;
        wipe.m_wipeOutTween = c.out;
        EXPECT_NEAR(ToolTipFixedOpacity(c.state, wipe), c.opacity, 1e-6f) << c.state << " " << c.in << " " << c.out;
    }
    CAssertCatcher asserts;
    // The first index past the end must both raise the assert and fall back to style 0.
    EXPECT_EQ(&ToolTipFixedGetStyle(TOOL_TIP_DOCK_COUNT), &ToolTipFixedGetStyle(0));
    EXPECT_TRUE(asserts.Saw("style < TOOL_TIP_DOCK_COUNT"));
}

}  // namespace
