// The map-cinematic dialog and its portrait: lines take codes 2, 3, 2 in
// turn, each fading in while the ones before fade out from where they
// were; each line is reported finished; the line sizes kept only grow; the
// portrait block and lines are laid out and measured; and the assertions
// on missing create parameters.

#include "Game/Ui/Scenes/GameMapCinematic/GmcDialog.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Scenes/GameMapCinematic/GmcPortrait.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t GMC_DIALOG_TEST_SPEAKER = 77;

class GmcDialogTest : public CCtlSkinTestBase {
protected:
    uint32_t Make(const char16_t* firstLine) {
        const Ui::GmcDialogLine line{firstLine, 0};
        Ui::GmcDialogCreateParams params{&line, GMC_DIALOG_TEST_SPEAKER};
        m_dialog = FrameCreate(m_parent, 0, 3, GmcDialogProc, &params);
        FrameSetPosAndSize(m_dialog, {0, 0}, {600, 400});
        return m_dialog;
    }
    void Next(const char16_t* text) const {
        Ui::GmcDialogLine line{text, 0};
        FrameSendMsg(m_dialog, GMC_DIALOG_MSG_NEXT_LINE, &line, nullptr);
    }
    Ui::CGmcDialog* Object() const { return CtlDialogTestInstance<Ui::CGmcDialog>(m_dialog, GmcDialogProc); }
    // The line children, oldest first, with their codes.
    std::vector<uint32_t> Lines() const {
        std::vector<uint32_t> lines;
        for (uint32_t child = FrameGetRelated(m_dialog, FRAME_REL_FIRST_CHILD, 0); child;
             child = FrameGetRelated(m_dialog, FRAME_REL_NEXT_CHILD, child)) {
            const uint32_t code = FrameGetChildCode(child);
            if (code == GMC_DIALOG_CHILD_LINE_FIRST || code == GMC_DIALOG_CHILD_LINE_SECOND)
                lines.push_back(child);
        }
        return lines;
    }
    static std::vector<uint32_t> Codes(const std::vector<uint32_t>& frames) {
        std::vector<uint32_t> codes;
        for (const uint32_t frame : frames)
            codes.push_back(FrameGetChildCode(frame));
        return codes;
    }
    static void AdvanceSeconds(float seconds) { FrameSystemAdvance(seconds, seconds, seconds); }

    uint32_t m_dialog = 0;
};

}  // namespace

// The block is the wider of portrait and name, as tall as the portrait and
// what of the name hangs below it; the lines beside it, 18 into it, and
// 40 above the bottom.
TEST(GmcDialogNativeSize, PortraitBlockBesideTheLines) {
    EXPECT_EQ(GmcDialogNativeSize({256, 256}, {100, 20}, {300, 60}), (Vec2{538, 256}));
    EXPECT_EQ(GmcDialogNativeSize({256, 256}, {300, 52}, {300, 250}), (Vec2{582, 290}));
    EXPECT_EQ(GmcDialogNativeSize({256, 256}, {0, 0}, {0, 0}), (Vec2{238, 256}));
}

// Codes 2, 3, 2; the older line fades out from the opacity its fade had
// reached, over as many seconds; every line is reported finished at once;
// faded lines are gone.
TEST_F(GmcDialogTest, LinesCrossFadeAndAlternateCodes) {
    Notices();
    Make(TextGetCoded(10));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{GMC_DIALOG_NOTIFY_LINE_FINISHED, 0}}));
    const uint32_t first = Lines().at(0);
    EXPECT_EQ(FrameGetChildCode(first), 2u);
    EXPECT_EQ(FrameGetOpacity(first), 0);
    AdvanceSeconds(0.5f);
    EXPECT_NEAR(FrameGetOpacity(first), 0.5f, 1e-4);

    Next(TextGetCoded(11));
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{GMC_DIALOG_NOTIFY_LINE_FINISHED, 0}}));
    EXPECT_EQ(Codes(Lines()), (std::vector<uint32_t>{2, 3}));
    const uint32_t second = Lines().at(1);
    AdvanceSeconds(0.25f);
    EXPECT_NEAR(FrameGetOpacity(first), 0.25f, 1e-4) << "from 0.5 to 0 over 0.5 s";
    EXPECT_NEAR(FrameGetOpacity(second), 0.25f, 1e-4);

    Next(TextGetCoded(12));
    EXPECT_EQ(Object()->GetNextLineCode(), 3u);
    const std::vector<uint32_t> three = Lines();
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(Codes(three), (std::vector<uint32_t>{2, 3, 2}));
    AdvanceSeconds(0.15f);
    EXPECT_NEAR(FrameGetOpacity(second), 0.1f, 1e-4) << "from 0.25 over 0.25 s";
    for (int frame = 0; frame < 10; ++frame)
        AdvanceSeconds(0.2f);
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_FALSE(FrameIsValid(second));
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(FrameGetOpacity(Lines()[0]), 1);
}

// The kept line sizes grow with a longer line and stay with a shorter one.
TEST_F(GmcDialogTest, LineSizesOnlyGrow) {
    Make(TextGetCoded(1));
    const Vec2 shortSize = FrameGetNativeSizeFit(m_dialog, {1000, 1000});
    const Vec2 first = Object()->GetLineSize();
    EXPECT_GT(first.x, 0);
    Next(TextGetCoded(123456));
    FrameInvalidateNativeSize(m_dialog);
    const Vec2 longSize = FrameGetNativeSizeFit(m_dialog, {1000, 1000});
    const Vec2 grown = Object()->GetLineSize();
    EXPECT_GT(grown.x, first.x);
    EXPECT_GT(longSize.x, shortSize.x);
    for (int frame = 0; frame < 20; ++frame)
        AdvanceSeconds(0.2f);
    Next(TextGetCoded(2));
    for (int frame = 0; frame < 20; ++frame)
        AdvanceSeconds(0.2f);
    FrameInvalidateNativeSize(m_dialog);
    EXPECT_EQ(FrameGetNativeSizeFit(m_dialog, {1000, 1000}), longSize);
    EXPECT_EQ(Object()->GetLineSize(), grown);
}

// The portrait in the top-right corner at 256 x 256, the name under it
// overlapping its lower edge by 32 and centred in its column, the line at
// the bottom-left 40 up; the portrait is the speaker's.
TEST_F(GmcDialogTest, Layout) {
    Make(TextGetCoded(5));
    AdvanceSeconds(0.01f);
    const uint32_t portrait = FrameGetChild(m_dialog, GMC_DIALOG_CHILD_PORTRAIT);
    EXPECT_EQ(FrameGetPosition(portrait), (Vec2{344, 144}));
    EXPECT_EQ(FrameGetSize(portrait), (Vec2{256, 256}));
    EXPECT_EQ(CtlDialogTestInstance<Ui::CGmcPortrait>(portrait, GmcPortraitProc)->GetAgentId(),
              GMC_DIALOG_TEST_SPEAKER);
    const uint32_t name = FrameGetChild(m_dialog, GMC_DIALOG_CHILD_NAME);
    const Vec2 namePos = FrameGetPosition(name), nameSize = FrameGetSize(name);
    EXPECT_FLOAT_EQ(namePos.y + nameSize.y, 144 + 32);
    EXPECT_FLOAT_EQ(namePos.x + nameSize.x / 2, 344 + 128);
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(name)->GetStyle(), 11);
    const uint32_t line = Lines().at(0);
    EXPECT_EQ(FrameGetPosition(line), (Vec2{0, 40}));
    EXPECT_EQ(CtlInstanceFromFrame<ICtlText>(line)->GetStyle(), 4);
    EXPECT_EQ(FrameGetLayer(line), 1);
}

// Missing create parameters, a missing group and a missing agent are
// asserted; the portrait's native size is 256 x 256 and, with no
// character for the agent, it draws nothing.
TEST_F(GmcDialogTest, AssertionsAndThePortrait) {
    CAssertCatcher catcher;
    FrameCreate(m_parent, 0, 4, GmcDialogProc, nullptr);
    EXPECT_TRUE(catcher.Saw("msg.createParam"));
    Ui::GmcDialogCreateParams noGroup{nullptr, 5};
    FrameCreate(m_parent, 0, 5, GmcDialogProc, &noGroup);
    EXPECT_TRUE(catcher.Saw("group"));
    catcher.Clear();
    Ui::GmcPortraitCreateParams noAgent{0};
    FrameCreate(m_parent, 0, 6, GmcPortraitProc, &noAgent);
    EXPECT_TRUE(catcher.Saw("createParams.agentId"));
    Ui::GmcPortraitCreateParams agent{9};
    const uint32_t portrait = FrameCreate(m_parent, 0, 7, GmcPortraitProc, &agent);
    FrameSetPosAndSize(portrait, {0, 0}, {0, 0});
    EXPECT_EQ(FrameGetNativeSizeFit(portrait, {1000, 1000}), (Vec2{256, 256}));
    Paint();
    EXPECT_EQ(Drawn(portrait, 0), 0u);
}
