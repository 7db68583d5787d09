// The selection grid: the column and row counts, the page targets, the
// element layout with its fades during the glide, and the grid frame with
// its arrows driven by frame advances: paging, arrows shown and hidden,
// elements enabled only when nearly opaque, the native size, the fade
// quads and the assertions.

#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Controls/CtlSelectionGridInt.h"
#include "Game/Ui/Controls/CtlSkinTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The natural size the grid's parent answers.
Vec2 s_gridTestParentNative = {0, 0};

void GridTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = s_gridTestParentNative.x;
        msg->answer[1] = s_gridTestParentNative.y;
        return;
    }
    CtlTextTestParentProc(hdr, param, out);
}

class CGridTestOwner final : public Ui::ICtlSelectionGridNotify {
public:
    void OnSelectionGridPage(uint32_t childCode) override { m_pages.push_back(childCode); }
    std::vector<uint32_t> m_pages;
};

constexpr Vec2 GRID_TEST_ELEMENT = {40, 50};
constexpr Vec2 GRID_TEST_SIZE = {300, 200};

class CtlSelectionGridTest : public CCtlSkinTestBase {
protected:
    void TearDown() override {
        s_gridTestParentNative = {0, 0};
        CCtlSkinTestBase::TearDown();
    }
    // A grid of count elements in a parent of the natural size, laid out.
    uint32_t Make(uint32_t count, Vec2 parentNative, uint32_t columns = 0, uint32_t rows = 0,
                  Ui::ICtlSelectionGridNotify* owner = nullptr) {
        s_gridTestParentNative = parentNative;
        m_owner = FrameCreate(m_parent, 0, 4, GridTestParentProc, nullptr);
        FrameSetPosAndSize(m_owner, {0, 0}, m_screen);
        const uint32_t grid = FrameCreate(m_owner, owner ? uint32_t(FRAME_STYLE_NOTIFY) : 0u, 9, CtlSelectionGridProc,
                                          owner ? static_cast<Ui::ICtlSelectionGridNotify*>(owner) : nullptr);
        FrameSetPosAndSize(grid, {100, 100}, GRID_TEST_SIZE);
        Ui::ICtlSelectionGrid* object = Grid(grid);
        object->SetElementSize(GRID_TEST_ELEMENT);
        object->SetGridSize(columns, rows);
        for (uint32_t n = 0; n < count; ++n)
            object->AddElement(0, FrameDefProc);
        Advance();
        return grid;
    }
    static Ui::ICtlSelectionGrid* Grid(uint32_t grid) { return CtlInstanceFromFrame<Ui::ICtlSelectionGrid>(grid); }
    static Ui::CCtlSelectionGrid* Object(uint32_t grid) {
        return CtlDialogTestInstance<Ui::CCtlSelectionGrid>(grid, CtlSelectionGridProc);
    }
    static uint32_t Element(uint32_t grid, uint32_t n) {
        return FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_ELEMENT + n);
    }
    static void AdvanceBy(float seconds, uint32_t steps) {
        for (uint32_t step = 0; step < steps; ++step)
            FrameSystemAdvance(seconds / float(steps), seconds / float(steps), seconds / float(steps));
    }
    // Presses the arrow with the mouse.
    void Press(uint32_t grid, uint32_t code) const {
        const FrameRect rect = FrameGetRect(FrameGetChild(grid, code));
        const Vec2 at = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
    }
    static bool Shown(uint32_t grid, uint32_t code) { return FrameIsShown(FrameGetChild(grid, code)); }

    uint32_t m_owner = 0;
};

}  // namespace

// Derived counts: what fits beside both arrows and their gaps, and in the
// parent's height; fixed counts win; no element size fits nothing.
TEST(CtlSelectionGridCounts, DerivedFromTheParentOrFixed) {
    const float gaps = 2 * CTL_SELECTION_GRID_ARROW_GAP;
    EXPECT_EQ(CtlSelectionGridVisibleColumns(0, 40 * 5 + 40 + gaps, 40, 40), 5u);
    EXPECT_EQ(CtlSelectionGridVisibleColumns(0, 40 * 5 + 40 + gaps - 0.01f, 40, 40), 4u);
    EXPECT_EQ(CtlSelectionGridVisibleColumns(7, 10, 40, 40), 7u);
    EXPECT_EQ(CtlSelectionGridVisibleColumns(0, 500, 40, 0), 0u);
    EXPECT_EQ(CtlSelectionGridVisibleColumns(0, 10, 40, 40), 0u);
    EXPECT_EQ(CtlSelectionGridRows(0, 149, 50), 2u);
    EXPECT_EQ(CtlSelectionGridRows(3, 10, 50), 3u);
    EXPECT_EQ(CtlSelectionGridRows(0, 149, 0), 0u);
    EXPECT_EQ(CtlSelectionGridTotalColumns(2, 3, 2), 2u) << "fewer elements than columns";
    EXPECT_EQ(CtlSelectionGridTotalColumns(7, 3, 2), 4u);
}

// A page moves by the visible columns, no further than the last page and
// never below 0; with every column on view there is nothing to scroll.
TEST(CtlSelectionGridPages, TargetsStopAtBothEnds) {
    struct Case {
        const char* what;
        float target;
        bool forward;
        uint32_t count, columns, rows;
        float expected;
    };
    const Case cases[] = {
        {"one page forward", 0, true, 20, 3, 2, 3},
        {"capped at the last page", 6, true, 20, 3, 2, 7},
        {"back", 7, false, 20, 3, 2, 4},
        {"floored at 0", 2, false, 20, 3, 2, 0},
        {"all on view", 0, true, 5, 3, 2, 0},
        {"one row", 0, true, 5, 3, 1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CtlSelectionGridPageTarget(c.target, c.forward, c.count, c.columns, c.rows), c.expected) << c.what;
}

// Row by row from the first column on view, index = row x columns in all +
// column; the leaving column fades out as 1 - f, the arriving one in as f
// squared; y counts rows down from the top, 10 below it.
TEST(CtlSelectionGridLayout, SlotsDuringTheGlide) {
    struct Slot {
        uint32_t index;
        float x, y, opacity;
    };
    struct Case {
        const char* what;
        float value;
        uint32_t count, columns, rows;
        std::vector<Slot> slots;
    };
    const float m = 25;  // left margin
    const Case cases[] = {
        {"at rest",
         0,
         5,
         3,
         1,
         {{0, m + 5, 140, 1}, {1, m + 45, 140, 1}, {2, m + 85, 140, 1}, {3, m + 125, 140, 0}}},
        {"half way",
         1.5f,
         5,
         3,
         1,
         {{1, m + 5 - 20, 140, 0.5f}, {2, m + 25, 140, 1}, {3, m + 65, 140, 1}, {4, m + 105, 140, 0.25f}}},
        {"two rows of four columns, one short",
         1,
         7,
         2,
         2,
         {{1, m + 5, 140, 1}, {2, m + 45, 140, 1}, {3, m + 85, 140, 0}, {5, m + 5, 90, 1}, {6, m + 45, 90, 1}}},
        {"fewer than the columns", 0, 2, 3, 2, {{0, m + 5, 140, 1}, {1, m + 45, 140, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<CtlSelectionGridSlot> slots(c.rows * (c.columns + 1));
        const uint32_t n =
            CtlSelectionGridLayout(c.value, c.count, c.columns, c.rows, GRID_TEST_ELEMENT, m, 200, slots.data());
        ASSERT_EQ(n, c.slots.size()) << c.what;
        for (uint32_t i = 0; i < n; ++i) {
            EXPECT_EQ(slots[i].index, c.slots[i].index) << c.what << " " << i;
            EXPECT_FLOAT_EQ(slots[i].rect.x0, c.slots[i].x) << c.what << " " << i;
            EXPECT_FLOAT_EQ(slots[i].rect.y0, c.slots[i].y) << c.what << " " << i;
            EXPECT_FLOAT_EQ(slots[i].rect.x1 - slots[i].rect.x0, GRID_TEST_ELEMENT.x) << c.what;
            EXPECT_FLOAT_EQ(slots[i].opacity, c.slots[i].opacity) << c.what << " " << i;
        }
    }
}

// The edge fade: the top band from past the back arrow, reaching no
// further right than 256; the lower band right-aligned under it, 20 below
// the last row.
TEST(CtlSelectionGridFade, TopAndMirroredBottomBands) {
    const float inset = 20 + CTL_SELECTION_GRID_ARROW_GAP;
    const CtlSelectionGridFade wide = CtlSelectionGridFadeQuads({0, 0, 600, 200}, GRID_TEST_ELEMENT, 2);
    EXPECT_FLOAT_EQ(wide.top.x0, inset);
    EXPECT_FLOAT_EQ(wide.top.x1, 256);
    EXPECT_FLOAT_EQ(wide.top.y0, 150);
    EXPECT_FLOAT_EQ(wide.top.y1, 200);
    EXPECT_FLOAT_EQ(wide.bottom.x0, inset);
    EXPECT_FLOAT_EQ(wide.bottom.x1, 256);
    EXPECT_FLOAT_EQ(wide.bottom.y1, 200 - 100 - 20);
    EXPECT_FLOAT_EQ(wide.bottom.y0, 200 - 100 - 20 - 50);
    const CtlSelectionGridFade narrow = CtlSelectionGridFadeQuads({0, 0, 150, 120}, GRID_TEST_ELEMENT, 1);
    EXPECT_FLOAT_EQ(narrow.top.x1, 150 - inset + 5);
    EXPECT_FLOAT_EQ(narrow.bottom.x0, inset);
    const FrameRect back = CtlGridScrollButtonQuad({0, 0, 20, 100}, GRID_TEST_ELEMENT, true);
    const FrameRect forward = CtlGridScrollButtonQuad({0, 0, 20, 100}, GRID_TEST_ELEMENT, false);
    EXPECT_EQ(back.x1, 20);
    EXPECT_EQ(back.x0, -20);
    EXPECT_EQ(forward.x0, 0);
    EXPECT_EQ(forward.x1, 40);
    EXPECT_EQ(back.y0, 25);
    EXPECT_EQ(back.y1, 75);
}

// Paging with the arrows over frame advances: the forward arrow glides the
// grid one page on; mid-glide the leaving column fades out and the arriving
// one in, and neither can be clicked; at rest the back arrow shows and the
// forward one hides on the last page; the owner hears each page.
TEST_F(CtlSelectionGridTest, PagingGlidesAndFadesTheEdgeColumns) {
    CGridTestOwner owner;
    const uint32_t grid = Make(10, {0, 0}, 3, 2, &owner);
    Ui::CCtlSelectionGrid* object = Object(grid);
    EXPECT_FALSE(Shown(grid, CTL_SELECTION_GRID_CHILD_BACK));
    EXPECT_TRUE(Shown(grid, CTL_SELECTION_GRID_CHILD_FORWARD));
    EXPECT_EQ(FrameGetOpacity(Element(grid, 0)), 1);
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 2)));
    EXPECT_FALSE(FrameIsEnabled(Element(grid, 3))) << "the incoming column at rest";
    EXPECT_EQ(FrameGetPosition(Element(grid, 5)).y, 200 - 100 - 10) << "row 1: the second from the top";

    Press(grid, CTL_SELECTION_GRID_CHILD_FORWARD);
    EXPECT_EQ(owner.m_pages, std::vector<uint32_t>{9});
    EXPECT_EQ(object->GetScroll().target, 2) << "5 columns in all, 3 on view";
    AdvanceBy(0.15f, 5);
    const float value = object->GetScroll().value;
    ASSERT_GT(value, 0.5f);
    ASSERT_LT(value, 1.0f);
    const float f = value;
    EXPECT_NEAR(FrameGetOpacity(Element(grid, 0)), 1 - f, 1e-5);
    EXPECT_NEAR(FrameGetOpacity(Element(grid, 3)), f * f, 1e-5);
    EXPECT_NEAR(FrameGetOpacity(Element(grid, 8)), f * f, 1e-5) << "row 1, column 3";
    EXPECT_FALSE(FrameIsEnabled(Element(grid, 0)));
    EXPECT_FALSE(FrameIsEnabled(Element(grid, 3)));
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 1)));
    EXPECT_EQ(FrameGetOpacity(Element(grid, 4)), 0) << "beyond the arriving column";

    AdvanceBy(3, 100);
    EXPECT_NEAR(object->GetScroll().value, 2, 1e-3);
    EXPECT_TRUE(Shown(grid, CTL_SELECTION_GRID_CHILD_BACK));
    EXPECT_FALSE(Shown(grid, CTL_SELECTION_GRID_CHILD_FORWARD));
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 4)));
    EXPECT_FALSE(FrameIsEnabled(Element(grid, 1)));

    Press(grid, CTL_SELECTION_GRID_CHILD_BACK);
    EXPECT_EQ(owner.m_pages, (std::vector<uint32_t>{9, 9}));
    EXPECT_EQ(object->GetScroll().target, 0);
    AdvanceBy(3, 100);
    EXPECT_FALSE(Shown(grid, CTL_SELECTION_GRID_CHILD_BACK));
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 0)));
}

// With every element on view neither arrow shows, and a page (from the
// interface) moves nothing; without an owner the parent hears the page.
TEST_F(CtlSelectionGridTest, EverythingOnViewShowsNoArrow) {
    const uint32_t grid = Make(4, {0, 0}, 3, 2);
    EXPECT_FALSE(Shown(grid, CTL_SELECTION_GRID_CHILD_BACK));
    EXPECT_FALSE(Shown(grid, CTL_SELECTION_GRID_CHILD_FORWARD));
    Notices();
    Object(grid)->ScrollPage(CTL_SELECTION_GRID_CHILD_FORWARD);
    EXPECT_EQ(Object(grid)->GetScroll().target, 0);
    EXPECT_EQ(Notices(), (CtlBtnTestNotices{{FRAME_NOTIFY_EX, 0}}));
    AdvanceBy(1, 10);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_TRUE(FrameIsEnabled(Element(grid, n))) << n;
}

// Derived counts come from the parent's natural size; a parent too small
// for one element is asserted at the next advance, which then lays out
// nothing.
TEST_F(CtlSelectionGridTest, DerivedCountsFollowTheParent) {
    const float arrows = 2 * (GRID_TEST_ELEMENT.x / 2) + 2 * CTL_SELECTION_GRID_ARROW_GAP;
    const uint32_t grid = Make(6, {arrows + 2 * 40, 100});
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 1)));
    EXPECT_FALSE(FrameIsEnabled(Element(grid, 2))) << "two columns on view";
    EXPECT_TRUE(FrameIsEnabled(Element(grid, 3))) << "two rows: element 3 starts row 1";
    s_gridTestParentNative = {arrows + 2 * 40, 40};
    FrameInvalidateNativeSize(m_owner);
    CAssertCatcher catcher;
    Advance();
    EXPECT_TRUE(catcher.Saw("rowCount"));
    s_gridTestParentNative = {10, 100};
    FrameInvalidateNativeSize(m_owner);
    catcher.Clear();
    Advance();
    EXPECT_TRUE(catcher.Saw("columnCount"));
}

// Elements are iterated from 0 and have codes from 256; the left margin is
// the back arrow's natural width and its gap.
TEST_F(CtlSelectionGridTest, ElementsAndMargin) {
    const uint32_t grid = Make(3, {0, 0}, 3, 1);
    Ui::ICtlSelectionGrid* object = Grid(grid);
    uint32_t index = 0;
    std::vector<uint32_t> codes;
    while (const uint32_t element = object->NextElement(&index))
        codes.push_back(FrameGetChildCode(element));
    EXPECT_EQ(codes, (std::vector<uint32_t>{256, 257, 258}));
    EXPECT_EQ(index, 3u);
    EXPECT_FLOAT_EQ(object->GetLeftMargin(), 20 + CTL_SELECTION_GRID_ARROW_GAP);
    EXPECT_EQ(FrameGetNativeSize(FrameGetChild(grid, 0)), (Vec2{20, 50}));
    CAssertCatcher catcher;
    EXPECT_EQ(object->NextElement(nullptr), 0u);
    EXPECT_TRUE(catcher.Saw("index"));
}

// Fixed counts give the native size: the margins on both sides and the
// columns; the rows or the arrow's height, whichever is taller, and 10
// above and below. Without fixed counts the offer is taken.
TEST_F(CtlSelectionGridTest, NativeSize) {
    const uint32_t grid = Make(3, {0, 0}, 3, 2);
    const float margin = 20 + CTL_SELECTION_GRID_ARROW_GAP;
    const Vec2 fixed = FrameGetNativeSizeFit(grid, {1000, 1000});
    EXPECT_FLOAT_EQ(fixed.x, (margin + 5) * 2 + 120);
    EXPECT_FLOAT_EQ(fixed.y, 20 + 100);
    Grid(grid)->SetGridSize(0, 0);
    EXPECT_EQ(FrameGetNativeSizeFit(grid, {700, 300}), (Vec2{700, 300}));
}

// The element size is set once; without it neither the grid nor its arrows
// draw; with it the grid draws its two fade quads.
TEST_F(CtlSelectionGridTest, ElementSizeOnceAndNothingDrawnWithout) {
    const uint32_t bare = FrameCreate(m_parent, 0, 5, CtlSelectionGridProc, nullptr);
    FrameSetPosAndSize(bare, {0, 0}, GRID_TEST_SIZE);
    Advance();
    EXPECT_EQ(Drawn(bare, 0), 0u);
    EXPECT_EQ(Drawn(FrameGetChild(bare, CTL_SELECTION_GRID_CHILD_BACK), 0), 0u);

    const uint32_t grid = Make(10, {0, 0}, 3, 2);
    Paint();
    EXPECT_EQ(Drawn(grid, 0), 2u);
    EXPECT_EQ(Drawn(FrameGetChild(grid, CTL_SELECTION_GRID_CHILD_FORWARD), 0), 1u);
    CAssertCatcher catcher;
    Grid(grid)->SetElementSize({10, 10});
    EXPECT_TRUE(catcher.Saw("m_elementSize.x == 0 && m_elementSize.y == 0"));
    EXPECT_EQ(Object(grid)->GetElementSize(), GRID_TEST_ELEMENT);
}
