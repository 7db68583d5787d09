// The grid select: entries and their refusals, the strip below an anchor in
// the upper half and mirrored above one in the lower half, the title's
// room, the hit test's narrowed slices, the choice reaching the notify
// target, the natural size.

#include "Game/Ui/Widgets/Common/GridSelect.h"

#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class CGridSelectTestNotify final : public Ui::IGridSelectNotify {
public:
    // Picks are kept in call order with the grid's frame id, so a test can check how many choices
    // arrived and which grid sent them.
    void OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) override { picks.push_back({gridFrameId, entryCode}); }
    std::vector<std::pair<uint32_t, uint32_t>> picks;
};

class GridSelectTest : public CCtlSkinTestBase {
protected:
    // A grid anchored at y (the screen's height is 768) with entries of
    // codes 100, 101, ..., the first current.
    Ui::CGridSelect* Make(float y, uint32_t entries) {
        // The grid always takes child code 1 under m_parent, so a test that needs two grids
        // destroys the first before it makes the second.
        m_frame = FrameCreate(m_parent, 0, 1, GridSelectProc, nullptr);
        FrameSetPosAndSize(m_frame, {500, y}, {40, 40});
        // The instance is looked up by its interface and then cast down, because GetLayout is on
        // CGridSelect and not on IGridSelect.
        auto* grid = static_cast<Ui::CGridSelect*>(CtlInstanceFromFrame<Ui::IGridSelect>(m_frame));
        // Only the first entry is current and sits on the anchor, so a grid of 6 entries has 5 in
        // the strip.
        for (uint32_t i = 0; i < entries; ++i)
            EXPECT_NE(grid->AddEntry(0, 100 + i, KarmaMeterProc, nullptr, i == 0), 0u);
        // Advance a frame so that the grid is laid out before a test reads GetLayout or an entry's
        // rectangle.
        Advance();
        return grid;
    }

    uint32_t m_frame = 0;
};

}  // namespace

TEST_F(GridSelectTest, EntriesAreRefusedForAKnownCodeOrASecondCurrent) {
    Ui::CGridSelect* grid = Make(600, 3);
    // Entry codes and child codes differ: 102 was added third, so its frame has child code 3, the
    // title holding child code 0.
    EXPECT_EQ(FrameGetChildCode(grid->GetEntryFrame(102)), 3u);
    CAssertCatcher asserts;
    CLogCatcher logs;
    EXPECT_EQ(grid->AddEntry(0, 101, KarmaMeterProc, nullptr, false), 0u);
    EXPECT_TRUE(logs.Saw(LOG_SEVERITY_ERROR,
                         u"Grid select: entry 101 refused (m_entryCodes.IndexOf(entryCode) == MAX_UNSIGNED)."));
    EXPECT_TRUE(asserts.Saw("m_entryCodes.IndexOf(entryCode) == MAX_UNSIGNED"));
    // Code 200 is new to the grid, so this refusal comes only from isCurrent, entry 100 being
    // current already.
    EXPECT_EQ(grid->AddEntry(0, 200, KarmaMeterProc, nullptr, true), 0u);
    EXPECT_TRUE(asserts.Saw("m_currentSelectionEntryIndex == MAX_UNSIGNED"));
    EXPECT_EQ(grid->GetEntryFrame(999), 0u);
    EXPECT_TRUE(asserts.Saw("entryIndex != MAX_UNSIGNED"));
    // Child code 4 is what a fourth entry would have taken, so 0 here shows that neither refused
    // call left a frame behind.
    EXPECT_EQ(FrameGetChild(m_frame, 4), 0u) << "nothing was added";
}

// The refusals, with a grid of 100,000 entries: entry 100,001 would take
// a child code past the entries' range.
TEST(GridSelectEntryRefusal, KnownCodesAFullGridAndASecondCurrent) {
    // Codes 0 to 99,999 fill child codes 1 to 100,000. One more entry would need 100,001, which is
    // GRID_SELECT_CHILD_ENTRY_TERM itself and so out of range.
    TFArray<uint32_t> full;
    for (uint32_t code = 0; code < Ui::GRID_SELECT_CHILD_ENTRY_TERM - 1; ++code)
        full.Add(code);
    TFArray<uint32_t> three;
    for (uint32_t code : {5u, 6u, 7u})
        three.Add(code);
    struct Case {
        const TFArray<uint32_t>* codes;
        uint32_t code;
        bool isCurrent, hasCurrent;
        uint32_t refusal;
    };
    // The second and fourth rows differ only in hasCurrent, which turns an accepted current entry
    // into a refused one. Code 200000 is not among the codes of the full grid, so its refusal is
    // about room and not about a known code.
    const Case cases[] = {
        {&three, 8, false, false, Ui::GRID_SELECT_ENTRY_OK},
        {&three, 8, true, false, Ui::GRID_SELECT_ENTRY_OK},
        {&three, 6, false, false, Ui::GRID_SELECT_ENTRY_KNOWN_CODE},
        {&three, 8, true, true, Ui::GRID_SELECT_ENTRY_SECOND_CURRENT},
        {&full, 200000, false, false, Ui::GRID_SELECT_ENTRY_FULL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ui::GridSelectEntryRefusal(*c.codes, c.code, c.isCurrent, c.hasCurrent), c.refusal) << c.code;
    // With 99,999 entries left, the next one gets child code 100,000, the last in range.
    full.Delete(full.Count() - 1);
    EXPECT_EQ(Ui::GridSelectEntryRefusal(full, 200000, false, false), Ui::GRID_SELECT_ENTRY_OK) << "the 100,000th";
}

TEST_F(GridSelectTest, TheStripOpensDownInTheUpperHalfAndUpInTheLowerHalf) {
    for (const float y : {600.0f, 100.0f}) {
        Ui::CGridSelect* grid = Make(y, 6);
        const Ui::GridSelectLayout& layout = grid->GetLayout();
        // 384 is half the screen's height of 768. With y growing upwards, 600 lies in the upper
        // half and 100 in the lower.
        const bool upward = y < 384;
        EXPECT_EQ(layout.upward, upward) << y;
        // Style 0: the top slice from 10 above the anchor's top, 64 high;
        // five others in two rows of 43: 93 - 40 of middle.
        const FrameRect expectedTop = upward ? FrameRect{-108, -10, 148, 54} : FrameRect{-108, -14, 148, 50};
        // Slices are in the grid frame's coordinates. The anchor is 40 high, so opening down the
        // top edge is 40 + 10 = 50 and the bottom 50 - 64 = -14; mirrored, the slice starts at -10
        // and ends at 54. Across, 256 centred on the anchor's middle at 20 runs from -108 to 148.
        const FrameRect& top = layout.slices[0];
        EXPECT_FLOAT_EQ(top.x0, expectedTop.x0) << y;
        EXPECT_FLOAT_EQ(top.y0, expectedTop.y0) << y;
        EXPECT_FLOAT_EQ(top.y1, expectedTop.y1) << y;
        // Two rows of 43 with the spacing of 7 between them make 93, and 93 - 40 leaves 53 in
        // either direction.
        EXPECT_FLOAT_EQ(layout.slices[1].y1 - layout.slices[1].y0, 53) << y;
        // The first row lies under the top slice (above it when mirrored).
        const FrameRect second = FrameGetRect(grid->GetEntryFrame(101));
        // FrameGetRect answers for the entry and the anchor in the same space, so they can be
        // compared directly, unlike the slices above.
        const FrameRect anchor = FrameGetRect(m_frame);
        EXPECT_EQ(second.y1 < anchor.y0, !upward) << y;
        EXPECT_EQ(second.y0 > anchor.y1, upward) << y;
        // Frees child code 1 for the grid of the next pass.
        FrameDestroy(m_frame);
    }
}

TEST_F(GridSelectTest, TheTitleTakesRoomAndGivesItBack) {
    Ui::CGridSelect* grid = Make(600, 3);
    // Measured before there is a title, as the baseline for both halves of the test. y1 is the
    // upper edge of the row, so a title above it makes this number smaller.
    const float rowWithout = FrameGetRect(grid->GetEntryFrame(101)).y1;
    const float middleWithout = grid->GetLayout().slices[1].y1 - grid->GetLayout().slices[1].y0;
    grid->SetTitle(TextGetCoded(49780));
    Advance();
    // The title's height is read from its frame instead of being written down, so the test holds
    // whatever size the text comes out at.
    const float titleHeight = FrameGetNativeSize(FrameGetChild(m_frame, Ui::GRID_SELECT_CHILD_TITLE)).y;
    // The row moves down by the title and a gap of 9, and the middle slice grows by the same
    // amount to keep the rows inside the strip.
    EXPECT_FLOAT_EQ(FrameGetRect(grid->GetEntryFrame(101)).y1, rowWithout - titleHeight - 9);
    EXPECT_FLOAT_EQ(grid->GetLayout().slices[1].y1 - grid->GetLayout().slices[1].y0, middleWithout + titleHeight + 9);
    // Null has to remove the title's child frame, not just empty its text, and the row must come
    // back to exactly its old place.
    grid->SetTitle(nullptr);
    Advance();
    EXPECT_EQ(FrameGetChild(m_frame, Ui::GRID_SELECT_CHILD_TITLE), 0u);
    EXPECT_FLOAT_EQ(FrameGetRect(grid->GetEntryFrame(101)).y1, rowWithout);
}

TEST_F(GridSelectTest, TheHitTestTakesTheNarrowedSlices) {
    Ui::CGridSelect* grid = Make(600, 6);
    // A point halfway up the middle slice is clear of the top and bottom slices, so the cases test
    // the narrowing of this slice alone.
    const FrameRect middle = grid->GetLayout().slices[1];
    const float y = (middle.y0 + middle.y1) / 2;
    struct Case {
        float x;
        uint32_t hit;
    };
    // Style 0: 256 wide, 216 of it hits: 20 off each side.
    const Case cases[] = {{middle.x0 + 21, 1}, {middle.x0 + 19, 0}, {middle.x1 - 21, 1}, {middle.x1 - 19, 0}};
    // The slice is relative to the grid, while the hit test is given points offset by the anchor's
    // corner, so that corner is added to each case.
    const FrameRect anchor = FrameGetRect(m_frame);
    for (const Case& c : cases)
        EXPECT_EQ(FrameLayoutHitTest(FrameIdGet(m_frame), anchor.x0 + c.x, anchor.y0 + y), c.hit) << c.x;
    // The centre of the 40 x 40 anchor must hit too, though it lies outside the middle slice.
    EXPECT_EQ(FrameLayoutHitTest(FrameIdGet(m_frame), anchor.x0 + 20, anchor.y0 + 20), 1u) << "the anchor";
}

TEST_F(GridSelectTest, AChoiceReachesTheNotifyTarget) {
    Ui::CGridSelect* grid = Make(600, 3);
    CGridSelectTestNotify notify;
    FrameSetNotifyTarget(m_frame, static_cast<Ui::IGridSelectNotify*>(&notify));
    // Only the entry's frame is passed: the grid is found as its parent, and the pick carries
    // entry code 102, not child code 3.
    GridSelectNotifyEntry(grid->GetEntryFrame(102));
    ASSERT_EQ(notify.picks.size(), 1u);
    EXPECT_EQ(notify.picks[0], std::make_pair(m_frame, 102u));
    // m_parent is the frame above the grid and no entry of it, so the call must leave the list of
    // picks as it was.
    GridSelectNotifyEntry(m_parent);
    EXPECT_EQ(notify.picks.size(), 1u) << "a frame that is no entry tells nobody";
}

TEST_F(GridSelectTest, TheNaturalSizeIsTheCurrentEntrys) {
    Ui::CGridSelect* grid = Make(600, 0);
    // With no current entry to ask, the grid answers a width of 1000.
    EXPECT_EQ(FrameGetNativeSize(m_frame).x, 1000.0f);
    const uint32_t current = grid->AddEntry(0, 7, KarmaMeterProc, nullptr, true);
    const uint32_t count = 3;
    FrameSendMsg(current, COUNT_METER_MSG_SET_COUNT, const_cast<uint32_t*>(&count), nullptr);
    // The count is set first, so the grid is compared with what the current entry answers now and
    // not with a size from when it was added.
    EXPECT_FLOAT_EQ(FrameGetNativeSize(m_frame).x, FrameGetNativeSize(current).x);
    CAssertCatcher asserts;
    // Styles run from 0 to 2, so GRID_SELECT_STYLES, 3, is the first value refused.
    grid->SetStyle(Ui::GRID_SELECT_STYLES);
    EXPECT_TRUE(asserts.Saw("style < GRID_SELECT_STYLES"));
}
