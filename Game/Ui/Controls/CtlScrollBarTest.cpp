// The game scroll bar: part geometry for bars that are and are not needed
// (the shortest thumb, collapsed arrows, the thumb's offset by position),
// the same geometry along a horizontal bar, the hover animation moving from
// part to part, the fade in and out over advances, the pieces it paints,
// and the scroll view that makes it.

#include "Game/Ui/Controls/CtlScrollBar.h"

#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlScrollBarInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"

#include <gtest/gtest.h>

namespace {

constexpr Vec2 SCROLL_BAR_TEST_POS = {100, 100};

class CtlScrollBarTest : public CCtlSkinTestBase {
protected:
    // A bar of the size with the page, range and position (set at once).
    uint32_t MakeBar(Vec2 size, uint32_t page, CtlScrollRange range, uint32_t position, uint32_t style = 0) const {
        const uint32_t id = FrameCreate(m_parent, style, 3, CtlScrollBarProc, nullptr);
        FrameSetPosAndSize(id, SCROLL_BAR_TEST_POS, size);
        CtlScrollSetRange(id, range);
        CtlScrollSetPage(id, page);
        CtlScrollSetPositionNow(id, position);
        Advance();
        return id;
    }
    static Ui::CScrollBar* Object(uint32_t id) { return CtlDialogTestInstance<Ui::CScrollBar>(id, CtlScrollBarProc); }
    // Advances by seconds in steps of 1/100 s.
    static void AdvanceBy(float seconds) {
        for (int step = 0; step < int(seconds * 100 + 0.5f); ++step)
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
    }
    static void ExpectRect(const FrameRect& got, const FrameRect& expected, const char* what) {
        EXPECT_NEAR(got.x0, expected.x0, 1e-3) << what;
        EXPECT_NEAR(got.y0, expected.y0, 1e-3) << what;
        EXPECT_NEAR(got.x1, expected.x1, 1e-3) << what;
        EXPECT_NEAR(got.y1, expected.y1, 1e-3) << what;
    }
};

}  // namespace

// Arrows as long as the bar is wide; the thumb the page's share of the
// track between them, at least 44, moved down by the position's share.
// Content that fits collapses the arrows and leaves an empty thumb in the
// middle.
TEST_F(CtlScrollBarTest, PartGeometry) {
    struct Case {
        const char* what;
        float height;
        uint32_t page;
        CtlScrollRange range;
        uint32_t position;
        FrameRect low, high, thumb;
    };
    const Case cases[] = {
        {"half a page", 200, 50, {0, 100}, 0, {0, 0, 20, 20}, {0, 180, 20, 200}, {0, 100, 20, 180}},
        {"at the end", 200, 50, {0, 100}, 50, {0, 0, 20, 20}, {0, 180, 20, 200}, {0, 20, 20, 100}},
        {"long list, top", 200, 10, {0, 100000}, 0, {0, 0, 20, 20}, {0, 180, 20, 200}, {0, 136, 20, 180}},
        {"long list, end", 200, 10, {0, 100000}, 99990, {0, 0, 20, 20}, {0, 180, 20, 200}, {0, 20, 20, 64}},
        {"range from 10", 200, 50, {10, 110}, 35, {0, 0, 20, 20}, {0, 180, 20, 200}, {0, 60, 20, 140}},
        {"fits", 200, 100, {0, 100}, 0, {0, 0, 20, 0}, {0, 200, 20, 200}, {0, 100, 20, 100}},
        // A track shorter than the shortest thumb counts as that long.
        {"short bar", 60, 5, {0, 100}, 0, {0, 0, 20, 20}, {0, 40, 20, 60}, {0, -4, 20, 40}},
    };
    for (const Case& c : cases) {
        for (const uint32_t style : {0u, uint32_t(CTL_SCROLL_STYLE_HORIZONTAL)}) {
            const Vec2 size = style ? Vec2{c.height, 20} : Vec2{20, c.height};
            const uint32_t bar = MakeBar(size, c.page, c.range, c.position, style);
            CtlScrollGeometry g;
            ASSERT_TRUE(CtlScrollMeasure(bar, &g));
            ExpectRect(g.low, c.low, c.what);
            ExpectRect(g.high, c.high, c.what);
            ExpectRect(g.track, {0, 0, 20, c.height}, c.what);
            ExpectRect(g.thumb, c.thumb, c.what);
            FrameDestroy(bar);
        }
    }
}

// The natural size is 20 by 20 after the toolkit's.
TEST_F(CtlScrollBarTest, NaturalSize) {
    const uint32_t bar = MakeBar({20, 100}, 10, {0, 100}, 0);
    const Vec2 size = FrameGetNativeSize(bar);
    EXPECT_EQ(size.x, 20);
    EXPECT_EQ(size.y, 20);
}

// Moving the cursor from the thumb to an arrow: the thumb's hover fades out
// while the arrow's fades in, over frame advances; pressing the arrow
// turns its hover into press.
TEST_F(CtlScrollBarTest, HoverAndPressAnimateFromPartToPart) {
    const uint32_t bar = MakeBar({20, 200}, 50, {0, 100}, 0);
    const Ui::CScrollBar* object = Object(bar);
    ASSERT_NE(object, nullptr);
    const Vec2 thumb = {110, 240}, highArrow = {110, 290};
    Move(thumb);
    AdvanceBy(0.5f);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_THUMB).hover.value, 1, 0.01);
    Move(highArrow);
    AdvanceBy(0.05f);
    const float thumbHover = object->GetPart(CTL_SCROLL_ACTION_THUMB).hover.value;
    const float arrowHover = object->GetPart(CTL_SCROLL_ACTION_HIGH_ARROW).hover.value;
    EXPECT_GT(thumbHover, 0.05f);
    EXPECT_LT(thumbHover, 0.95f);
    EXPECT_GT(arrowHover, 0.05f);
    EXPECT_LT(arrowHover, 0.95f);
    AdvanceBy(0.5f);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_THUMB).hover.value, 0, 0.01);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_HIGH_ARROW).hover.value, 1, 0.01);
    Down(0, highArrow, 1);
    AdvanceBy(0.3f);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_HIGH_ARROW).hover.value, 0, 0.01);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_HIGH_ARROW).pressed.value, 1, 0.01);
    Up(0, highArrow, 0);
    AdvanceBy(0.3f);
    EXPECT_NEAR(object->GetPart(CTL_SCROLL_ACTION_HIGH_ARROW).pressed.value, 0, 0.01);
}

// In use the bar fades in over 0.4 s and out again after; a bar that is
// not needed turns disabled and fades out.
TEST_F(CtlScrollBarTest, PresenceFadesInWhileInUseAndOutAfter) {
    const uint32_t bar = MakeBar({20, 200}, 50, {0, 100}, 0);
    const Ui::CScrollBar* object = Object(bar);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetPresence(), 0);
    Move({110, 240});
    AdvanceBy(0.2f);
    EXPECT_NEAR(object->GetPresence(), 0.5f, 0.03f);
    AdvanceBy(0.3f);
    EXPECT_EQ(object->GetPresence(), 1);
    Move({400, 400});
    AdvanceBy(0.2f);
    EXPECT_NEAR(object->GetPresence(), 0.5f, 0.03f);
    AdvanceBy(0.3f);
    EXPECT_EQ(object->GetPresence(), 0);
    EXPECT_NEAR(object->GetDisabled().value, 0, 1e-3);
    // The content now fits.
    CtlScrollSetPage(bar, 100);
    Move({110, 240});
    AdvanceBy(1);
    EXPECT_NEAR(object->GetDisabled().value, 1, 1e-2);
    EXPECT_EQ(object->GetPresence(), 0);
}

// A needed bar, its thumb in the middle, paints two track stretches, two arrows and five thumb
// pieces; one that is not needed only the track.
TEST_F(CtlScrollBarTest, WhatItPaints) {
    for (const uint32_t style : {0u, uint32_t(CTL_SCROLL_STYLE_HORIZONTAL)}) {
        const uint32_t needed = MakeBar(style ? Vec2{200, 20} : Vec2{20, 200}, 50, {0, 100}, 25, style);
        const uint32_t fits = MakeBar(style ? Vec2{200, 20} : Vec2{20, 200}, 100, {0, 100}, 0, style);
        Paint();
        EXPECT_EQ(Drawn(needed, 0), 2u);
        EXPECT_EQ(Drawn(needed, 1), 2u);
        EXPECT_EQ(Drawn(needed, 2), 5u);
        EXPECT_EQ(Drawn(fits, 0), 2u);
        EXPECT_EQ(Drawn(fits, 1), 0u);
        EXPECT_EQ(Drawn(fits, 2), 0u);
        FrameDestroy(needed);
        FrameDestroy(fits);
    }
}

// The view's bars are the game's.
TEST_F(CtlScrollBarTest, TheScrollViewMakesGameBars) {
    const CtlViewFrameRecord content = {0, CtlEditTestWindowProc, nullptr};
    s_ctlEditTestWindowSize = {50, 600};
    const uint32_t view = FrameCreate(m_parent, CTL_VIEW_STYLE_SCROLL_ON_RIGHT, 5, CtlScrollViewProc,
                                      const_cast<CtlViewFrameRecord*>(&content));
    FrameSetPosAndSize(view, {100, 100}, {200, 200});
    Advance();
    EXPECT_TRUE(FrameHasClass(view, CtlViewBaseProc));
    const uint32_t bar = FrameGetChild(view, 3);
    ASSERT_NE(bar, 0u);
    EXPECT_TRUE(FrameHasClass(bar, CtlScrollBarProc));
    EXPECT_FALSE(FrameHasClass(bar, CtlScrollProc));
}
