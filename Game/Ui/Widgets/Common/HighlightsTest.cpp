// The entry highlight's wipe (in from 0, out at once, in again from where
// the hide left it), the slot highlight's border pieces and refused
// thickness, the list background's coverage, one tile drawn and refused
// messages.

#include "Game/Ui/Widgets/Common/Highlights.h"

#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Common/ListBackground/ListBackground.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

class HighlightsTest : public CCtlSkinTestBase {
protected:
    // Each frame gets the next child code, so a test can keep several under m_parent at once. The
    // const_cast is there because FrameCreate takes its parameter as a plain void pointer.
    uint32_t Make(FFrameProc proc, const void* param = nullptr) {
        const uint32_t frame = FrameCreate(m_parent, 0, m_nextCode++, proc, const_cast<void*>(param));
        FrameSetPosAndSize(frame, {10, 10}, {200, 30});
        return frame;
    }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i)
            Advance();
    }

    uint32_t m_nextCode = 1;
};

}  // namespace

TEST_F(HighlightsTest, TheEntryHighlightWipesInAndGoesAtOnce) {
    const uint32_t frame = Make(EntryHighlightProc);
    // Cast down from the interface to reach GetReveal and GetHide, which only the class has.
    auto* highlight = static_cast<Ui::CEntryHighlight*>(CtlInstanceFromFrame<Ui::IEntryHighlight>(frame));
    ASSERT_NE(highlight, nullptr);
    highlight->SetHighlighted(true);
    EXPECT_EQ(highlight->GetReveal(), 0.0f) << "from 0";
    // Few enough frames to catch the wipe between its ends; the 300 below are ample for it to
    // finish.
    Frames(3);
    const float partway = highlight->GetReveal();
    EXPECT_GT(partway, 0.0f);
    EXPECT_LT(partway, 1.0f);
    Frames(300);
    // An exact comparison works because the last step snaps the value onto 1 instead of leaving it
    // just short.
    EXPECT_EQ(highlight->GetReveal(), 1.0f) << "snapped onto the target";
    highlight->SetHighlighted(false);
    // No frame is advanced after the switch off, so these values come from SetHighlighted itself.
    EXPECT_EQ(highlight->GetReveal(), 0.0f);
    EXPECT_EQ(highlight->GetHide(), 1.0f) << "gone at once";
    // Off and on within one frame: the hide is 1, so the bar wipes in from 0.
    highlight->SetHighlighted(true);
    EXPECT_EQ(highlight->GetReveal(), 0.0f);
    EXPECT_EQ(highlight->GetHide(), 0.0f);
    const uint32_t off = 0;
    // The highlight is on at this point, so a hide of 1 can only come from the message. Its
    // parameter points to the flag, here 0 for off.
    FrameSendMsg(frame, ENTRY_HIGHLIGHT_MSG_SET, const_cast<uint32_t*>(&off), nullptr);
    EXPECT_EQ(highlight->GetHide(), 1.0f) << "message 73 sets it too";
    CAssertCatcher asserts;
    // 74 is one past the only control message the highlight takes, so it falls to the assertion.
    FrameSendMsg(frame, 74, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    Paint();
    // The bar is off and is still drawn as one quad: the wipe parameters hide it, the draw is not
    // skipped.
    EXPECT_EQ(Drawn(frame, 0), 1u);
    EXPECT_EQ(FrameGetNativeSize(frame).x, 256.0f);
}

TEST_F(HighlightsTest, TheSlotBorderLiesInsideOrOutside) {
    const FrameRect slot = {0, 0, 64, 64};
    struct Case {
        uint32_t style;
        FrameRect topLeft, top, left;
    };
    // With thickness 4, the inside border cuts its corners out of the slot and leaves the top edge
    // 4 to 60. Outside, the corners lie beyond the slot and the edge keeps the full 0 to 64.
    const Case cases[] = {
        {SLOT_HIGHLIGHT_STYLE_INSIDE, {0, 60, 4, 64}, {4, 60, 60, 64}, {0, 4, 4, 60}},
        {SLOT_HIGHLIGHT_STYLE_OUTSIDE, {-4, 64, 0, 68}, {0, 64, 64, 68}, {-4, 0, 0, 64}},
    };
    for (const Case& c : cases) {
        const Ui::SlotHighlightPieces pieces = Ui::SlotHighlightLayout(slot, c.style, 4);
        // Exact float comparison is fine here, as the coordinates are small whole numbers.
        const auto same = [](const FrameRect& a, const FrameRect& b) {
            return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
        };
        EXPECT_TRUE(same(pieces.corners[0], c.topLeft)) << c.style;
        EXPECT_TRUE(same(pieces.edges[0], c.top)) << c.style;
        EXPECT_TRUE(same(pieces.edges[3], c.left)) << c.style;
    }
    const uint32_t frame = Make(SlotHighlightProc);
    Ui::ISlotHighlight* highlight = CtlInstanceFromFrame<Ui::ISlotHighlight>(frame);
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 0u) << "no thickness yet";
    CAssertCatcher asserts;
    // A thickness of 0 is refused as a whole, so the paint after it must still find nothing to
    // draw.
    highlight->SetHighlight(SLOT_HIGHLIGHT_STYLE_OUTSIDE, 0xFFFF0000, 0);
    EXPECT_TRUE(asserts.Saw("0.0f < highlightThickness"));
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 0u);
    highlight->SetHighlight(SLOT_HIGHLIGHT_STYLE_OUTSIDE, 0xFFFF0000, 2);
    Paint();
    EXPECT_EQ(Drawn(frame, 0), 8u) << "four corners and four edges";
}

TEST_F(HighlightsTest, TheListBackgroundCoversAtMostOneTile) {
    struct Case {
        float frame, tile, coverage;
    };
    // 50 of a 100 tile is half, and 300 is held at 1. A tile of 0 or less gives 0, so no division
    // by zero shows up in the result.
    const Case cases[] = {{50, 100, 0.5f}, {300, 100, 1}, {0, 100, 0}, {50, 0, 0}, {50, -4, 0}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ListBackgroundCoverage(c.frame, c.tile), c.coverage) << c.frame << "/" << c.tile;
    // Created without a record, this one stays empty until the message near the end hands it the
    // same record the other frame gets at creation.
    const uint32_t bare = Make(ListBackgroundProc);
    const ListBackgroundRecord record = {{u"156071", u"156072", u"156071"}, 128, 64, 0};
    const uint32_t frame = Make(ListBackgroundProc, &record);
    Paint();
    // Both frames were painted in the same pass, so the record is the only difference between
    // them.
    EXPECT_EQ(Drawn(bare, 0), 0u) << "nothing before its set-up";
    EXPECT_EQ(Drawn(frame, 0), 1u);
    CAssertCatcher asserts;
    FrameSendMsg(frame, 74, nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'hdr.msgId'"));
    FrameSendMsg(bare, LIST_BACKGROUND_MSG_SET_UP, const_cast<ListBackgroundRecord*>(&record), nullptr);
    Paint();
    EXPECT_EQ(Drawn(bare, 0), 1u) << "set up by its message";
}
