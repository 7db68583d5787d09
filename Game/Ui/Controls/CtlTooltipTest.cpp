// Tool-tip windows: a dialog in the popup look around a host of the
// content, invisible in the frame that makes it and visible from the next;
// a text content in the tips' style that wraps at 350 units; the host
// without a dialog frame; the titled tip's two texts.

#include "Game/Ui/Controls/CtlTooltip.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t TOOLTIP_TEST_CODE = 4;

class CtlTooltipTest : public CCtlDialogTestBase {
protected:
    // The text tool-tip of a coded text, as its owners make it.
    uint32_t TextTip(const char16_t* coded, uint32_t parent = 0) {
        CtlTextRecord record{coded};
        return CtlDialogCreateToolTip(parent ? parent : m_parent, TOOLTIP_TEST_CODE, {0, CtlTextFrameProc, &record});
    }
    static uint32_t Content(uint32_t hostId) {
        uint32_t content = 0;
        FrameSendMsg(hostId, CTL_TOOLTIP_MSG_GET_CONTENT, nullptr, &content);
        return content;
    }
    static int32_t Style(uint32_t textId) {
        int32_t style = -1;
        FrameSendMsg(textId, CTL_TEXT_MSG_GET_STYLE, nullptr, &style);
        return style;
    }
};

}  // namespace

// The tip is a tool-tip dialog in the popup look whose page is the host of
// the content; it is invisible in its first frame and fully visible from
// the next.
TEST_F(CtlTooltipTest, ATipShowsOnTheFrameAfterItsOwn) {
    const uint32_t tip = TextTip(TextGetCoded(12));
    ASSERT_NE(tip, 0u);
    EXPECT_TRUE(FrameTestStyles(tip, FRAME_STYLE_TOOLTIP));
    const uint32_t host = CtlDialogGetPage(tip);
    const uint32_t text = Content(host);
    ASSERT_NE(text, 0u);
    EXPECT_EQ(FrameGetChild(host, 0), text);
    EXPECT_EQ(Style(text), 22);
    EXPECT_EQ(CtlDialogTestObject(tip)->GetBorderType(), 2u);
    EXPECT_EQ(FrameGetOpacity(tip), 0);
    Advance();
    EXPECT_EQ(FrameGetOpacity(tip), 1);
}

// The host measures its content for at most 350 units: a long text wraps
// there, a short one keeps its width.
TEST_F(CtlTooltipTest, ALongTextWrapsAt350) {
    m_decoder.m_prefix = u"Reduces the damage of the next three attacks against you by half, and heals you "
                         u"for a tenth of the damage prevented when the effect ends. ";
    const uint32_t longTip = TextTip(TextGetCoded(12));
    const Vec2 wrapped = FrameGetNativeSize(CtlDialogGetPage(longTip));
    EXPECT_LE(wrapped.x, 350);
    EXPECT_GT(wrapped.x, 200);
    m_decoder.m_prefix = u"Hi ";
    const uint32_t shortTip = TextTip(TextGetCoded(12), FrameCreate(m_parent, 0, 1, FrameDefProc, nullptr));
    const Vec2 one = FrameGetNativeSize(CtlDialogGetPage(shortTip));
    EXPECT_LT(one.x, 100);
    EXPECT_GE(wrapped.y, 2 * one.y) << "the long text did not wrap";
}

// Without a dialog frame the host fades itself and is the tip.
TEST_F(CtlTooltipTest, TheHostWithoutAFrame) {
    CtlTextRecord record{TextGetCoded(12)};
    const uint32_t host =
        CtlDialogCreateToolTipNoFrame(m_parent, TOOLTIP_TEST_CODE, {0, CtlTextFrameProc, &record});
    ASSERT_NE(host, 0u);
    EXPECT_EQ(CtlDialogTestObject(host), nullptr);
    EXPECT_TRUE(FrameTestStyles(host, CTL_TOOLTIP_HOST_STYLE_NO_FRAME | FRAME_STYLE_TOOLTIP));
    EXPECT_EQ(Style(Content(host)), 22);
    EXPECT_EQ(FrameGetOpacity(host), 0);
    Advance();
    EXPECT_EQ(FrameGetOpacity(host), 1);
    CAssertCatcher catcher;
    FrameCreate(m_parent, 0, 5, CtlTooltipHostProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
}

// The titled tip: the title in style 21 over the body in style 22, 10
// apart; as wide as the wider of them.
TEST_F(CtlTooltipTest, TheTitledTip) {
    const uint32_t tip = CtlTooltipCreateTitled(m_parent, TOOLTIP_TEST_CODE, TextGetCoded(12), TextGetCoded(13), 0);
    ASSERT_NE(tip, 0u);
    Advance();
    const uint32_t titled = Content(CtlDialogGetPage(tip));
    const uint32_t title = FrameGetChild(titled, 0), body = FrameGetChild(titled, 1);
    ASSERT_NE(title, 0u);
    ASSERT_NE(body, 0u);
    EXPECT_EQ(Style(title), 21);
    EXPECT_EQ(Style(body), 22);
    const Vec2 titleSize = FrameGetNativeSize(title), bodySize = FrameGetNativeSize(body);
    const Vec2 size = FrameGetNativeSize(titled);
    EXPECT_EQ(size.x, std::max(titleSize.x, bodySize.x));
    EXPECT_EQ(size.y, titleSize.y + 10 + bodySize.y);
    const FrameRect titleRect = FrameGetRect(title), bodyRect = FrameGetRect(body);
    EXPECT_EQ(bodyRect.y1, titleRect.y0 - 10);
    CAssertCatcher catcher;
    FrameCreate(m_parent, 0, 5, CtlTooltipTitledProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
}
