// The attention animation: the layers each look draws, the burst alone
// ending itself once settled, a glow that lasts its time and fades, the
// glow kept until its owner ends it, the replacing create, the position and
// the refused styles.

#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t ATTENTION_TEST_CODE = 9;

class AttentionAnimationTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(uint32_t style) {
        AttentionAnimationCreate(m_parent, ATTENTION_TEST_CODE, style, 3);
        const float at[2] = {200, 300};
        AttentionAnimationSetPosition(m_parent, ATTENTION_TEST_CODE, at);
        return FrameGetChild(m_parent, ATTENTION_TEST_CODE);
    }
    // Frames of a tenth of a second until the animation is gone; -1 when it
    // stays for all of them.
    int TenthsUntilGone(uint32_t frame, int most) {
        for (int i = 0; i < most; ++i) {
            FrameSystemAdvance(0.1f, 0.1f, 0.1f);
            if (!FrameIsValid(frame))
                return i + 1;
        }
        return -1;
    }
};

}  // namespace

TEST_F(AttentionAnimationTest, EachLookDrawsItsQuads) {
    struct Case {
        uint32_t style;
        size_t layer0, layer1;
    };
    const Case cases[] = {
        {0, 0, 2},                                                        // the burst and its twin
        {ATTENTION_STYLE_GLOW_10S, 1, 3},                                 // and the glow with its overlay
        {ATTENTION_STYLE_GLOW_10S | ATTENTION_STYLE_GLOW_ONLY, 1, 1},     // the glow only
        {ATTENTION_STYLE_GLOW_10S | ATTENTION_STYLE_PLAIN, 1, 2},         // plain: no twin
    };
    for (const Case& c : cases) {
        const uint32_t frame = Make(c.style);
        Paint();
        EXPECT_EQ(Drawn(frame, 0), c.layer0) << std::hex << c.style;
        EXPECT_EQ(Drawn(frame, 1), c.layer1) << std::hex << c.style;
        EXPECT_EQ(FrameGetNativeSize(frame).x, 1.0f);
    }
    const FrameRect placed = FrameGetRect(FrameGetChild(m_parent, ATTENTION_TEST_CODE));
    EXPECT_EQ(placed.x1 - placed.x0, 1.0f);
}

TEST_F(AttentionAnimationTest, ItEndsWhenTheBurstSettlesAndTheGlowIsOver) {
    // The burst alone settles within about a second and a half.
    const int burst = TenthsUntilGone(Make(0), 100);
    EXPECT_GT(burst, 5);
    EXPECT_LT(burst, 30);
    // A ten-second glow ends after its time.
    const int glow = TenthsUntilGone(Make(ATTENTION_STYLE_GLOW_10S), 200);
    EXPECT_EQ(glow, 100);
    // A kept glow stays until its owner ends it.
    EXPECT_EQ(TenthsUntilGone(Make(ATTENTION_STYLE_GLOW_KEPT), 200), -1);
}

TEST_F(AttentionAnimationTest, CreatingAgainReplacesTheAnimation) {
    const uint32_t first = Make(ATTENTION_STYLE_GLOW_KEPT);
    const uint32_t second = Make(ATTENTION_STYLE_GLOW_KEPT);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_TRUE(FrameIsValid(second));
    const float nowhere[2] = {0, 0};
    AttentionAnimationSetPosition(m_parent, ATTENTION_TEST_CODE + 1, nowhere);  // no such child: nothing
}

TEST_F(AttentionAnimationTest, TwoSizesOrTwoDurationsAssert) {
    struct Case {
        uint32_t style;
        const char* assertion;
    };
    const Case cases[] = {
        {ATTENTION_STYLE_SIZE_80 | ATTENTION_STYLE_SIZE_128,
         "(style & STYLE_FLAG_SIZE_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_SIZE_MASK)"},
        {ATTENTION_STYLE_GLOW_1S | ATTENTION_STYLE_GLOW_60S,
         "(style & STYLE_FLAG_DURATION_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_DURATION_MASK)"},
    };
    for (const Case& c : cases) {
        CAssertCatcher asserts;
        Make(c.style);
        EXPECT_TRUE(asserts.Saw(c.assertion));
    }
}
