// The loading progress bar: it creeps toward 95 percent, only forward,
// with its text showing the whole percent; it draws its back and bar,
// takes the offered width and at most 32 of height, and places the text
// just right of the bar.

#include "Game/Ui/Scenes/GameLoad/GlProgressBar.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class GlProgressBarTest : public CCtlSkinTestBase {
protected:
    void SetUp() override {
        CCtlSkinTestBase::SetUp();
        if (IsSkipped())
            return;
        m_bar = FrameCreate(m_parent, 0, 2, GlProgressBarProc, nullptr);
        FrameSetPosAndSize(m_bar, {100, 100}, {400, 24});
    }
    Ui::CGlProgressBar* Object() const { return CtlDialogTestInstance<Ui::CGlProgressBar>(m_bar, GlProgressBarProc); }
    uint32_t Text() const { return FrameGetChild(m_bar, GL_PROGRESS_BAR_CHILD_TEXT); }
    std::u16string CodedText() const {
        TFArray<char16_t> text;
        CtlInstanceFromFrame<ICtlText>(Text())->GetCodedText(&text);
        return text.Ptr();
    }
    static std::u16string PercentText(uint32_t percent) {
        return TextFormat(GL_PROGRESS_BAR_TEXT_PERCENT, 1, percent, 0);
    }
    static void AdvanceSeconds(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }

    uint32_t m_bar = 0;
};

}  // namespace

// Nothing done before the first advance; then every advance moves the bar
// on, never back and never past 95 percent, and the text follows in whole
// percent.
TEST_F(GlProgressBarTest, CreepsForwardTowardNinetyFivePercent) {
    EXPECT_EQ(Object()->GetPercentDone(), -1);
    float last = -1;
    for (const float seconds : {0.5f, 1.0f, 5.0f, 20.0f, 60.0f, 120.0f}) {
        AdvanceSeconds(seconds);
        const float done = Object()->GetPercentDone();
        EXPECT_GT(done, last) << seconds;
        EXPECT_LT(done, GL_PROGRESS_BAR_CREEP_TARGET) << seconds;
        EXPECT_EQ(CodedText(), PercentText(uint32_t(std::lround(done * 100)))) << seconds;
        last = done;
    }
    EXPECT_GT(last, 0.8f) << "most of the way after over three minutes";
    for (int step = 0; step < 100; ++step)
        AdvanceSeconds(100);
    EXPECT_NEAR(Object()->GetPercentDone(), 0.95f, 1e-4);
    EXPECT_EQ(CodedText(), PercentText(95)) << "never 100";
}

// A step of no time leaves the value where it was: nothing changes, the
// text included.
TEST_F(GlProgressBarTest, NoNewValueChangesNothing) {
    AdvanceSeconds(10);
    const float done = Object()->GetPercentDone();
    CtlTextSetCodedText(Text(), TextGetCoded(1));
    AdvanceSeconds(0);
    EXPECT_EQ(Object()->GetPercentDone(), done);
    EXPECT_EQ(CodedText(), std::u16string(TextGetCoded(1))) << "the text was not set again";
}

// The back on layer 1, the bar on layer 2; the offered width, at most 32
// high; the text at its natural size right of the bar's bottom-right
// corner, in style 20.
TEST_F(GlProgressBarTest, LookAndLayout) {
    AdvanceSeconds(1);
    Paint();
    EXPECT_EQ(Drawn(m_bar, 1), 1u);
    EXPECT_EQ(Drawn(m_bar, 2), 1u);
    EXPECT_EQ(FrameGetNativeSizeFit(m_bar, {500, 100}), (Vec2{500, 32}));
    EXPECT_EQ(FrameGetNativeSizeFit(m_bar, {500, 20}), (Vec2{500, 20}));
    EXPECT_EQ(FrameGetPosition(Text()), (Vec2{400, 0}));
    EXPECT_EQ(FrameGetSize(Text()), FrameGetNativeSize(Text()));
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(Text())->GetStyle(), 20);
}
