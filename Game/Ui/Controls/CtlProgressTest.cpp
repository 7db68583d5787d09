// The progress bar: ratios, the value test, labels (percent in 64 bits,
// value and maximum, cleared by an empty bar, untouched by the extra
// alone), the fills' targets, the layers each style draws, the senders.

#include "Game/Ui/Controls/CtlProgress.h"

#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Drives real progress bars through the public senders and checks what comes back: the ratio, the
// value test, the label child's text and the quads drawn on each layer. Each test takes bars from
// Make, which places them under the fixture's parent, 200 pixels wide and 17 high, then sets a
// record and reads the state back through messages or, after a Paint, through Drawn. Most checks
// run over tables of cases, with the failing record or style in the message. Fill targets and
// default colours come from plain functions and need no frame.
class CtlProgressTest : public CCtlSkinTestBase {
protected:
    // The code counts up with each bar, so bars that a test leaves alive never share a code under
    // the one parent. A null record creates the bar without initial values.
    uint32_t Make(uint32_t style, const CtlProgressRecord* record = nullptr) {
        const uint32_t bar = FrameCreate(m_parent, style, m_nextCode++, CtlProgressProc,
                                         const_cast<CtlProgressRecord*>(record));
        FrameSetPosAndSize(bar, {10, 10}, {200, 17});
        return bar;
    }
    static std::u16string Label(uint32_t bar) {
        TFArray<char16_t> text;
        CtlTextGetDecodedText(FrameGetChild(bar, CTL_PROGRESS_CHILD_LABEL), &text);
        // An empty array gives an empty string without its pointer being read, so a cleared label
        // compares equal to u"".
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    static uint32_t HasValue(uint32_t bar) {
        // Starts at 7, which no case expects, so a message left unanswered fails the comparison
        // instead of passing as 0 or 1.
        uint32_t has = 7;
        FrameSendMsg(bar, CTL_PROGRESS_MSG_HAS_VALUE, nullptr, &has);
        return has;
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(CtlProgressTest, RatiosValueTestsAndLabels) {
    struct Case {
        uint32_t style;
        CtlProgressRecord record;
        float ratio;
        uint32_t hasValue;
        const char16_t* label;
    };
    // The ratio stops at 1 but the percent does not: 9 of 4 reads 1 and "225%". The percent drops
    // its fraction, 100 / 3 giving 33, and leaves out the extra, so 3 + 5 of 3 is still "100%".
    // With both label styles the value form wins. With a maximum of 0 the ratio is 0 and the label
    // empty, yet 5 of 0 still counts as having a value.
    const Case cases[] = {
        {CTL_PROGRESS_STYLE_LABEL_PERCENT, {1, 0, 3}, 1.0f / 3, 1, u"33%"},
        {CTL_PROGRESS_STYLE_LABEL_PERCENT, {3, 5, 3}, 1, 1, u"100%"},
        // value x 100 passes 2^32: the percent counts in 64 bits.
        {CTL_PROGRESS_STYLE_LABEL_PERCENT, {50000000, 0, 100000000}, 0.5f, 1, u"50%"},
        {CTL_PROGRESS_STYLE_LABEL_VALUE, {7, 0, 20}, 0.35f, 1, u"7 / 20"},
        {CTL_PROGRESS_STYLE_LABEL_VALUE | CTL_PROGRESS_STYLE_LABEL_PERCENT, {7, 0, 20}, 0.35f, 1, u"7 / 20"},
        {CTL_PROGRESS_STYLE_LABEL_VALUE, {0, 0, 0}, 0, 0, u""},
        {CTL_PROGRESS_STYLE_LABEL_VALUE, {5, 0, 0}, 0, 1, u""},
        {CTL_PROGRESS_STYLE_LABEL_PERCENT, {9, 0, 4}, 1, 1, u"225%"},
    };
    for (const Case& c : cases) {
        const uint32_t bar = Make(c.style);
        // The bar was made without a record, so all that the checks read comes from this call.
        CtlProgressSet(bar, c.record);
        EXPECT_FLOAT_EQ(CtlProgressGetRatio(bar), c.ratio) << c.record.value << "/" << c.record.max;
        EXPECT_EQ(HasValue(bar), c.hasValue) << c.record.value << "/" << c.record.max;
        EXPECT_EQ(Label(bar), c.label) << c.record.value << "/" << c.record.max;
        FrameDestroy(bar);
    }
}

TEST_F(CtlProgressTest, TheCreateRecordSetsAndAnEmptyBarClearsTheLabel) {
    const CtlProgressRecord record = {2, 0, 8};
    // The record passed at creation must already fill the label, with no sender called: 2 x 100 /
    // 8 is 25.
    const uint32_t bar = Make(CTL_PROGRESS_STYLE_LABEL_PERCENT, &record);
    EXPECT_EQ(Label(bar), u"25%");
    // The extra alone leaves the label as it is.
    CtlTextSetRawText(FrameGetChild(bar, CTL_PROGRESS_CHILD_LABEL), u"kept");
    // Value and maximum stay 2 and 8 and only the extra goes from 0 to 3; the planted text would
    // be replaced if the label were written again.
    CtlProgressSet(bar, {2, 3, 8});
    EXPECT_EQ(Label(bar), u"kept");
    // A maximum of 0 has no percentage to show, so the planted text has to go.
    CtlProgressSetValue(bar, 2, 0);
    EXPECT_EQ(Label(bar), u"");
    EXPECT_EQ(FrameGetChild(Make(0), CTL_PROGRESS_CHILD_LABEL), 0u) << "no label style, no label";
}

TEST_F(CtlProgressTest, FillTargetsScaleTheWidth) {
    struct Case {
        CtlProgressRecord record;
        float bar, extra;
    };
    // With a width of 200, {1, 1, 4} ends its value at 1/4, or 50, and value plus extra at 2/4, or
    // 100. A maximum of 0 gives 0 for both. The last case has a sum that would wrap in 32 bits,
    // and its 400 shows that the extra's end may lie beyond the bar's width.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0},         {{5, 0, 0}, 0, 0},       {{1, 1, 4}, 50, 100},
        {{4, 0, 4}, 200, 200},     {{0, 2, 4}, 0, 100},     {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 200, 400},
    };
    for (const Case& c : cases) {
        const CtlProgressFills fills = CtlProgressFillTargets(c.record, 200);
        EXPECT_FLOAT_EQ(fills.bar, c.bar) << c.record.value << "+" << c.record.extra << "/" << c.record.max;
        EXPECT_FLOAT_EQ(fills.extra, c.extra) << c.record.value << "+" << c.record.extra << "/" << c.record.max;
    }
}

// Background, bar and edges always (a fill as its whole part and its soft
// end, an empty one only its soft end); the extra segment with its style,
// its glow only with an extra; the bar's glow with a value; one tick each.
TEST_F(CtlProgressTest, EachStyleDrawsItsLayers) {
    struct Case {
        uint32_t style;
        CtlProgressRecord record;
        uint32_t ticks;
        size_t layers[7];
    };
    // The counts run from layer 0: background, extra segment, the extra's glow, bar fill, the
    // bar's glow, edges, ticks. In the fourth case the extra is 0 but its layer still holds two
    // quads, because that segment is filled up to value plus extra, here 4 of 10.
    const Case cases[] = {
        {0, {0, 0, 10}, 0, {1, 0, 0, 1, 0, 2, 0}},
        {0, {4, 0, 10}, 3, {1, 0, 0, 2, 1, 2, 3}},
        {0, {10, 0, 10}, 0, {1, 0, 0, 2, 1, 2, 0}},
        {CTL_PROGRESS_STYLE_EXTRA, {4, 0, 10}, 0, {1, 2, 0, 2, 1, 2, 0}},
        {CTL_PROGRESS_STYLE_EXTRA, {4, 2, 10}, 0, {1, 2, 1, 2, 1, 2, 0}},
    };
    for (const Case& c : cases) {
        const uint32_t bar = Make(c.style);
        CtlProgressSet(bar, c.record);
        CtlProgressSetTickCount(bar, c.ticks);
        // The record and the tick count are set before the paint, so the counts below reflect
        // both.
        Paint();
        for (uint32_t layer = 0; layer < 7; ++layer)
            EXPECT_EQ(Drawn(bar, layer), c.layers[layer]) << "style " << c.style << " layer " << layer;
        FrameDestroy(bar);
    }
}

TEST_F(CtlProgressTest, RatiosSetHundredthsAndOutsideOneAssert) {
    struct Case {
        float ratio;
        float set;
        bool asserts;
    };
    // A ratio is stored as whole hundredths, so 0.254 becomes 25 of 100 and reads back as 0.25.
    // NaN fails both comparisons of the assert and ends as 0, while -1 and 7 go to the nearer end.
    const Case cases[] = {
        {0.5f, 0.5f, false},
        {0.254f, 0.25f, false},
        {-1, 0, true},
        {7, 1, true},
        {std::numeric_limits<float>::quiet_NaN(), 0, true},
    };
    for (const Case& c : cases) {
        const uint32_t bar = Make(0);
        // A new catcher for each case keeps an assert of one ratio from counting for the next.
        CAssertCatcher asserts;
        CtlProgressSetRatio(bar, c.ratio);
        // The text is matched against the asserted expression, so rewording that assert means
        // changing this string too.
        EXPECT_EQ(asserts.Saw("0.0f <= ratio && ratio <= 1.0f"), c.asserts) << c.ratio;
        EXPECT_FLOAT_EQ(CtlProgressGetRatio(bar), c.set) << c.ratio;
        FrameDestroy(bar);
    }
}

TEST_F(CtlProgressTest, NativeSizeAndColours) {
    const uint32_t bar = Make(0);
    // The width is that of the background art; the height is its visible rows, 25 - 8 = 17, and
    // not the full 32.
    const Vec2 size = FrameGetNativeSize(bar);
    EXPECT_FLOAT_EQ(size.x, 1024);
    EXPECT_FLOAT_EQ(size.y, 17);
    CtlProgressColors colors;
    CtlProgressColorsInit(&colors);
    EXPECT_EQ(colors.background, 0xFF202020u);
    EXPECT_EQ(colors.bar, 0xFFFFFFFFu);
    EXPECT_EQ(colors.extra, 0xFFFFFF00u);
    EXPECT_EQ(colors.label, 0xFFFFFFFFu);
}

// A bar without a label style takes its colours without reaching for the
// label it does not have.
TEST_F(CtlProgressTest, ColoursOfABarWithoutALabel) {
    CtlProgressColors colors;
    CtlProgressColorsInit(&colors);
    colors.bar = 0xFFD19600;
    // The last style does have a label, so the same call is checked both with and without the
    // child.
    for (const uint32_t style : {0u, uint32_t(CTL_PROGRESS_STYLE_EXTRA), uint32_t(CTL_PROGRESS_STYLE_LABEL_VALUE)}) {
        CAssertCatcher catcher;
        CtlProgressSetColors(Make(style), colors);
        EXPECT_EQ(catcher.Count(), 0u) << style << " " << ::testing::PrintToString(catcher.Texts());
    }
}
