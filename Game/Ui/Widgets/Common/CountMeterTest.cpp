// Count meters: the count text (either form), colour and style, the
// tool-tip that makes a meter take the mouse, the token meter's shorter
// message set, the supply meter's interface, the icon's size and place in
// the natural size; the text tool-tip's passed-on and own messages.

#include "Game/Ui/Widgets/Common/CountMeter.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Services/Error/ErrorTestUtil.h"
#include "Game/Ui/Widgets/Common/CtlTextTooltip/CtlTextTooltip.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CountMeterTest : public CCtlSkinTestBase {
protected:
    // Each frame gets a fresh child code, so a test can keep several meters under the one parent.
    uint32_t Make(FFrameProc proc, uint32_t style = 0, void* param = nullptr) {
        const uint32_t frame = FrameCreate(m_parent, style, m_nextCode++, proc, param);
        FrameSetPosAndSize(frame, {10, 10}, {120, 32});
        return frame;
    }
    static std::string Shown(uint32_t meter, uint32_t child = COUNT_METER_CHILD_TEXT) {
        TFArray<char16_t> coded;
        CtlInstanceFromFrame<ICtlText>(FrameGetChild(meter, child))->GetCodedText(&coded);
        // A count of one or less is taken as no text. Otherwise the coded text is rendered as its
        // id and parameters, such as "49780(n1=7)", which keeps the tests free of any translated
        // wording.
        return coded.Count() > 1 ? ErrorTestRender(coded.Ptr()) : std::string();
    }
    // Looks at the frame's own flags; 16 is the mouse-over bit that the meters pass to
    // FrameEnableMouse.
    static bool TakesTheMouse(uint32_t frame) { return (FrameIdGet(frame)->mouseFlags & 16u) != 0; }
    // The message call takes a plain void pointer, hence the cast; the count meters only read
    // through it.
    static void Send(uint32_t frame, uint32_t msg, const void* param) {
        FrameSendMsg(frame, msg, const_cast<void*>(param), nullptr);
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

// The meters share the base's text code, so the style alone picks 49780 or 49784. The last row
// holds the largest 32-bit count, which must stay unsigned and not turn into -1.
TEST_F(CountMeterTest, TheCountShowsInEitherTextAndAZeroStillShows) {
    struct Case {
        FFrameProc proc;
        uint32_t style;
        uint32_t count;
        const char* shown;
    };
    const Case cases[] = {
        {KarmaMeterProc, 0, 0, "49780(n1=0)"},
        {KarmaMeterProc, COUNT_METER_STYLE_SECOND_TEXT, 250, "49784(n1=250)"},
        {RewardMeterProc, 0, 7, "49780(n1=7)"},
        {TokenMeterProc, 0, 4294967295u, "49780(n1=4294967295)"},
    };
    for (const Case& c : cases) {
        const uint32_t meter = Make(c.proc, c.style);
        Send(meter, COUNT_METER_MSG_SET_COUNT, &c.count);
        EXPECT_EQ(Shown(meter), c.shown);
        FrameDestroy(meter);
    }
}

// Sets, clears and sets the text again: an empty string must take the mouse-over flag away, and a
// later text must bring it back.
TEST_F(CountMeterTest, OnlyAMeterWithAToolTipTakesTheMouse) {
    const uint32_t meter = Make(KarmaMeterProc);
    EXPECT_FALSE(TakesTheMouse(meter));
    Send(meter, COUNT_METER_MSG_SET_TOOL_TIP, u"Karma to spend");
    EXPECT_TRUE(TakesTheMouse(meter));
    Send(meter, COUNT_METER_MSG_SET_TOOL_TIP, u"");
    EXPECT_FALSE(TakesTheMouse(meter));
    Send(meter, COUNT_METER_MSG_SET_TOOL_TIP, u"Again");
    EXPECT_TRUE(TakesTheMouse(meter));
    // The token meter has no tool-tip message.
    const uint32_t token = Make(TokenMeterProc);
    // The token meter's last message is 74, so 75 is dropped before its text is stored or the
    // mouse enabled.
    Send(token, COUNT_METER_MSG_SET_TOOL_TIP, u"ignored");
    EXPECT_FALSE(TakesTheMouse(token));
}

// With a text 40 wide and 12 high, the small icon gives 40 + 2 + 16 = 58 by 16, and the large one
// 40 + 2 + 32 = 74 by 32.
TEST_F(CountMeterTest, TheNaturalSizeIsTheTextTheGapAndTheIcon) {
    for (const uint32_t style : {0u, uint32_t(COUNT_METER_STYLE_LARGE_ICON)}) {
        const uint32_t meter = Make(RewardMeterProc, style);
        const uint32_t count = 12345;
        Send(meter, COUNT_METER_MSG_SET_COUNT, &count);
        const Vec2 text = FrameGetNativeSize(FrameGetChild(meter, COUNT_METER_CHILD_TEXT));
        const float icon = style ? 32.0f : 16.0f;
        const Vec2 size = FrameGetNativeSize(meter);
        EXPECT_FLOAT_EQ(size.x, text.x + 2 + icon) << style;
        EXPECT_FLOAT_EQ(size.y, std::max(text.y, icon)) << style;
        // The icon is drawn only in answer to a paint message, so the count of draws is read after
        // this.
        Paint();
        EXPECT_EQ(Drawn(meter, 0), 1u) << "the icon";
        FrameDestroy(meter);
    }
}

TEST_F(CountMeterTest, TheSupplyMeterTakesItsInterface) {
    const uint32_t meter = Make(SupplyMeterProc);
    Ui::ISupplyMeter* supply = CtlInstanceFromFrame<Ui::ISupplyMeter>(meter);
    // Fatal on failure, since the lines below call through the pointer.
    ASSERT_NE(supply, nullptr);
    supply->SetCount(30);
    EXPECT_EQ(Shown(meter), "49780(n1=30)");
    supply->SetToolTip(u"Supply carried");
    EXPECT_TRUE(TakesTheMouse(meter));
    supply->SetColor(0xFFFF0000);
    // Message 72 is above this meter's limit of 0, so the 5 must not replace the 30 set through
    // the interface.
    const uint32_t ignored = 5;
    Send(meter, COUNT_METER_MSG_SET_COUNT, &ignored);
    EXPECT_EQ(Shown(meter), "49780(n1=30)") << "no control messages";
}

TEST_F(CountMeterTest, ACurrencyMeterDrawsItsCurrencysIcon) {
    CurrencyMeterRecord record = {u"102894"};
    const uint32_t meter = Make(CurrencyMeterProc, 0, &record);
    // Created with a null record, so its icon name stays empty. Painting both meters together
    // shows that the difference comes from the record alone.
    const uint32_t bare = Make(CurrencyMeterProc);
    Paint();
    EXPECT_EQ(Drawn(meter, 0), 1u);
    EXPECT_EQ(Drawn(bare, 0), 0u) << "no currency, no icon";
}

TEST_F(CountMeterTest, TheTextToolTipPassesTextMessagesOnAndRefusesOthers) {
    const char16_t* text = TextGetCoded(49780);
    const uint32_t tip = Make(TextToolTipProc, 0, const_cast<char16_t*>(text));
    EXPECT_TRUE(TakesTheMouse(tip)) << "from its creation";
    // Sent to the tool-tip's own frame, yet read back from its text child.
    CtlTextSetCodedText(tip, TextFormat(49780, TEXT_PARAM_NUMERIC1, 3, TEXT_PARAM_END));
    EXPECT_EQ(Shown(tip, TEXT_TOOL_TIP_CHILD_TEXT), "49780(n1=3)") << "message 90 reached the text";
    TextToolTipSetToolTip(tip, u"Three of them");
    // Style message 95 lies above the forwarded range, so the tool-tip handles it itself and sets
    // the style on its child.
    TextToolTipSetTextStyle(tip, 5);
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(FrameGetChild(tip, TEXT_TOOL_TIP_CHILD_TEXT))->GetStyle(), 5);
    // Must exist before the next send. Message 96 lies between two handled ids, so it reaches the
    // default branch and its assert, and the text must stay as it was.
    CAssertCatcher asserts;
    FrameSendMsg(tip, 96, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("Unspported message id"));
    EXPECT_EQ(Shown(tip, TEXT_TOOL_TIP_CHILD_TEXT), "49780(n1=3)");
}
