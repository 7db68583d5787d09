/*
 * Checks the layout walk, the rows and the grids against frames of the real frame system. The
 * fixture makes a parent and children whose message procedure answers a set natural size and
 * records the limits it was offered. Tests build a layout from child codes, measure it, apply it
 * to a rectangle and compare where the children ended up; a child still at its starting rectangle
 * was not placed. Assertions are caught as texts, so misuse is checked by the exact list it
 * raises. Cases rebuild the one fixture layout through SizingInit, which clears it first.
 */
#include "Game/Ui/Services/Sizing/Sizing.h"

#include "Engine/Frame/FrameInt.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A child in a group needs a horizontal and a vertical bit. The advance flag added for rows and
// columns makes the next child start after this one instead of in the same place.
constexpr uint32_t SIZING_TEST_LEFT_BOTTOM = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_BOTTOM;
constexpr uint32_t SIZING_TEST_LEFT_TOP = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP;
constexpr uint32_t SIZING_TEST_IN_ROW = SIZING_TEST_LEFT_BOTTOM | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t SIZING_TEST_IN_COLUMN = SIZING_TEST_LEFT_TOP | FRAME_MARGINS_CONSUME_Y;

// Per child: the natural size, which it fits to what it is offered, and
// the maxima it was offered.
struct SizingTestChild {
    Vec2 natural{0, 0};
    std::vector<Vec2> offered;
};
// Keyed by frame id. Looking up an unknown id makes a record with a natural size of {0, 0}. The
// map outlives the fixture, so TearDown has to empty it.
std::map<uint32_t, SizingTestChild> s_sizingTestChildren;

void SizingTestChildProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        SizingTestChild& child = s_sizingTestChildren[hdr->frameId];
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Kept as it arrives, after the frame toolkit has turned a missing limit into a number.
        child.offered.push_back({msg->maxWidth, msg->maxHeight});
        msg->answer[0] = std::min(child.natural.x, msg->maxWidth);
        msg->answer[1] = std::min(child.natural.y, msg->maxHeight);
    }
    FrameDefProc(hdr, param, out);
}

// The fields are corners for a layout rectangle, but position and size when got comes from Placed;
// both sides must use the same meaning.
void SizingTestExpectRect(const FrameRect& expected, const FrameRect& got) {
    EXPECT_FLOAT_EQ(got.x0, expected.x0);
    EXPECT_FLOAT_EQ(got.y0, expected.y0);
    EXPECT_FLOAT_EQ(got.x1, expected.x1);
    EXPECT_FLOAT_EQ(got.y1, expected.y1);
}

// A parent frame of 400 x 400 whose children are made with their natural
// sizes, and a layout of it.
class SizingTest : public testing::Test {
protected:
    // The frame system has to run before a frame is made. The parent's own 400 x 400 does not
    // limit a layout: the limits are what a test passes to SizingMeasure or the rectangle it
    // passes to SizingApply.
    void SetUp() override {
        FrameSystemStart(0);
        m_parent = FrameCreate(0, 0, 0, SizingTestChildProc, nullptr);
        FrameSetPosAndSize(m_parent, {0, 0}, {400, 400});
        SizingInit(&m_layout, m_parent);
    }
    void TearDown() override {
        // Runs after a test that ended early too, so its nodes still return to the spare list.
        SizingClear(&m_layout);
        FrameSystemStop();
        s_sizingTestChildren.clear();
    }
    // The natural size is stored after the creation because the map needs the new id. No expected
    // placement equals the starting rectangle {-1, -1, 1, 1}, so finding it later means that the
    // layout left the child alone.
    uint32_t Child(uint32_t code, Vec2 natural) {
        const uint32_t id = FrameCreate(m_parent, 0, code, SizingTestChildProc, nullptr);
        s_sizingTestChildren[id].natural = natural;
        FrameSetPosAndSize(id, {-1, -1}, {1, 1});
        return id;
    }
    // Where the child was placed: x, y, width, height.
    static FrameRect Placed(uint32_t id) {
        // The result borrows FrameRect, but x1 and y1 hold a width and a height: a child's right
        // edge is x0 + x1.
        const Vec2 at = FrameGetPosition(id), size = FrameGetSize(id);
        return {at.x, at.y, size.x, size.y};
    }
    // A row (or column) of the codes, each advancing.
    void Group(int32_t code, uint32_t flags, Vec2 maxDims, const std::vector<uint32_t>& codes) {
        if (code == CODE_ROW)
            SizingBeginRow(&m_layout, flags, maxDims);
        else
            SizingBeginColumn(&m_layout, flags, maxDims);
        // The maximum of {0, 0} gives the frames no limit of their own. Codes are not looked up
        // while building, so they may name children that do not exist.
        for (const uint32_t child : codes)
            SizingAddFrame(&m_layout, child, code == CODE_ROW ? SIZING_TEST_IN_ROW : SIZING_TEST_IN_COLUMN, {0, 0});
        SizingEnd(&m_layout);
    }

    uint32_t m_parent = 0;
    SizingLayout m_layout;
    CAssertCatcher m_asserts;
};

}  // namespace

TEST_F(SizingTest, ALayoutWithoutNodesMeasuresNothingAndPlacesNothing) {
    // The parent frame is set, so the m_frameId assertion stays quiet and both calls return on the
    // empty node list.
    EXPECT_EQ(SizingMeasure(m_layout, {100, 100}), (Vec2{0, 0}));
    FrameRect rect = {0, 0, 100, 100};
    SizingApply(m_layout, &rect);
    SizingTestExpectRect({0, 0, 100, 100}, rect);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// A hidden child takes no space: the row measures and places as without it.
TEST_F(SizingTest, AHiddenFrameInARowTakesNoSpace) {
    const uint32_t a = Child(1, {30, 10});
    const uint32_t hidden = Child(2, {40, 20});
    const uint32_t c = Child(3, {50, 15});
    FrameShow(hidden, false);
    Group(CODE_ROW, SIZING_TEST_LEFT_BOTTOM, {0, 0}, {1, 2, 3});
    // Codes 1 and 3 take part: 30 + 50 wide, and as high as the taller one.
    EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), (Vec2{80, 15}));
    FrameRect rect = {10, 20, 400, 400};
    SizingApply(m_layout, &rect);
    // The row covers x 10 to 90 and y 20 to 35, and the third child follows the first directly at
    // 10 + 30 = 40.
    SizingTestExpectRect({10, 20, 30, 10}, Placed(a));
    SizingTestExpectRect({40, 20, 50, 15}, Placed(c));
    SizingTestExpectRect({-1, -1, 1, 1}, Placed(hidden));
    SizingTestExpectRect({10, 20, 400, 400}, rect);  // the row itself does not advance
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Spaces with left or right add width in rows; with bottom or top height in
// columns; one with both kinds measures as its width only.
TEST_F(SizingTest, ASpaceAddsAlongTheEdgesItNames) {
    Child(1, {30, 10});
    struct Case {
        const char* what;
        int32_t group;
        uint32_t spaceFlags;
        float space;
        Vec2 expected;
    };
    // The child is 30 x 10. In the last case the space measures {50, 0}: the column takes 50 as
    // its largest width and gains no height from the top bit.
    const Case cases[] = {
        {"row, left", CODE_ROW, FRAME_MARGINS_PLACE_LEFT, 12, {42, 10}},
        {"row, right", CODE_ROW, FRAME_MARGINS_PLACE_RIGHT, 12, {42, 10}},
        {"row, left and top", CODE_ROW, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, 12, {42, 10}},
        {"column, top", CODE_COLUMN, FRAME_MARGINS_PLACE_TOP, 12, {30, 22}},
        {"column, bottom", CODE_COLUMN, FRAME_MARGINS_PLACE_BOTTOM, 12, {30, 22}},
        {"column, left and top", CODE_COLUMN, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, 50, {50, 10}},
    };
    for (const Case& c : cases) {
        SizingInit(&m_layout, m_parent);
        const bool row = c.group == CODE_ROW;
        row ? SizingBeginRow(&m_layout, SIZING_TEST_LEFT_BOTTOM, {0, 0})
            : SizingBeginColumn(&m_layout, SIZING_TEST_LEFT_TOP, {0, 0});
        SizingAddFrame(&m_layout, 1, row ? SIZING_TEST_IN_ROW : SIZING_TEST_IN_COLUMN, {0, 0});
        SizingAddSpace(&m_layout, c.space, c.spaceFlags);
        SizingEnd(&m_layout);
        EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), c.expected) << c.what;
    }
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// A row's zero maximum is 10000; a frame's zero maximum is no limit.
TEST_F(SizingTest, ZeroMaximaAreTheLimitOfTenThousandOrNone) {
    const uint32_t wide = Child(1, {20000, 10});
    struct Case {
        const char* what;
        Vec2 rowMax;
        Vec2 frameMax;
        Vec2 measured;
        Vec2 offered;
    };
    // The measured width is the child's 20000 cut to what the row has left. The offer follows the
    // frame's own maximum: a 0 there wins against the row's 500 and reaches the child as 100000.
    const Case cases[] = {
        {"no limits", {0, 0}, {0, 0}, {10000, 10}, {100000, 100000}},
        {"a row of 500", {500, 0}, {0, 0}, {500, 10}, {100000, 100000}},
        {"a frame of 100", {0, 0}, {100, 0}, {100, 10}, {100, 100000}},
    };
    for (const Case& c : cases) {
        // The record and the frame's native size are both reset, so that the offer read below
        // comes from this case.
        s_sizingTestChildren[wide].offered.clear();
        FrameInvalidateNativeSize(wide);
        SizingInit(&m_layout, m_parent);
        SizingBeginRow(&m_layout, SIZING_TEST_LEFT_BOTTOM, c.rowMax);
        SizingAddFrame(&m_layout, 1, SIZING_TEST_IN_ROW, c.frameMax);
        SizingEnd(&m_layout);
        EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), c.measured) << c.what;
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(s_sizingTestChildren[wide].offered.empty()) << c.what;
        EXPECT_EQ(s_sizingTestChildren[wide].offered.back(), c.offered) << c.what;
    }
}

TEST_F(SizingTest, AdvancingChildrenWiderThanTheRowAssert) {
    Child(1, {30, 10});
    Child(2, {40, 10});
    Child(3, {10, 10});
    Group(CODE_ROW, SIZING_TEST_LEFT_BOTTOM, {50, 0}, {1, 2});
    // The second child wants 40 with 20 left, counts as 20 and fills the row exactly, which raises
    // nothing.
    EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), (Vec2{50, 10}));
    EXPECT_EQ(m_asserts.Count(), 0u);
    SizingInit(&m_layout, m_parent);
    // After 30 and 20 the width left is exactly 0, which SizingFit takes as no limit; the third
    // child counts its full 10 and leaves -10.
    Group(CODE_ROW, SIZING_TEST_LEFT_BOTTOM, {50, 0}, {1, 2, 3});
    SizingMeasure(m_layout, {0, 0});
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"localMaxDims.x >= 0.0f"});
    m_asserts.Clear();
    SizingInit(&m_layout, m_parent);
    // The same on the other axis: heights of 10 and 5 use up the 15, then the third child's 10
    // goes below 0.
    Group(CODE_COLUMN, SIZING_TEST_LEFT_TOP, {0, 15}, {1, 2, 3});
    SizingMeasure(m_layout, {0, 0});
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"localMaxDims.y >= 0.0f"});
    m_asserts.Clear();
}

// A column at the top left of the rectangle: its children stack down from
// the top, and the rectangle loses the column's height.
TEST_F(SizingTest, AColumnStacksItsChildrenAndTakesItsHeight) {
    const uint32_t a = Child(1, {30, 10});
    const uint32_t b = Child(2, {40, 20});
    SizingBeginColumn(&m_layout, SIZING_TEST_LEFT_TOP | FRAME_MARGINS_CONSUME_Y, {0, 0});
    SizingAddFrame(&m_layout, 1, SIZING_TEST_IN_COLUMN, {0, 0});
    SizingAddSpace(&m_layout, 5, FRAME_MARGINS_PLACE_TOP);
    SizingAddFrame(&m_layout, 2, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y,
                   {0, 0});
    SizingEnd(&m_layout);
    // The heights add up to 10 + 5 + 20; the width is the wider child's.
    EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), (Vec2{40, 35}));
    FrameRect rect = {0, 0, 200, 100};
    SizingApply(m_layout, &rect);
    // The column gets x 0 to 40 and y 65 to 100. From the top, the first child takes 10, the space
    // 5 and the second child 20. The second is placed at the right but is as wide as the column,
    // so it starts at 0 too.
    SizingTestExpectRect({0, 90, 30, 10}, Placed(a));
    SizingTestExpectRect({0, 65, 40, 20}, Placed(b));
    SizingTestExpectRect({0, 0, 200, 65}, rect);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// A centred row sits around the middle of the rectangle and takes nothing
// from it.
TEST_F(SizingTest, ACentredRowSitsInTheMiddle) {
    const uint32_t a = Child(1, {30, 10});
    const uint32_t b = Child(2, {20, 30});
    Group(CODE_ROW, FRAME_MARGINS_PLACE_CENTER, {0, 0}, {1, 2});
    FrameRect rect = {0, 0, 100, 100};
    SizingApply(m_layout, &rect);
    // The row is 50 x 30 and so spans x 25 to 75 and y 35 to 65; both children stand on its bottom
    // edge.
    SizingTestExpectRect({25, 35, 30, 10}, Placed(a));
    SizingTestExpectRect({55, 35, 20, 30}, Placed(b));
    SizingTestExpectRect({0, 0, 100, 100}, rect);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// A row in a column: the row takes its height from the column's rectangle,
// and the frame after it goes below.
TEST_F(SizingTest, ANestedRowTakesItsPlaceInTheColumn) {
    const uint32_t a = Child(1, {30, 10});
    const uint32_t b = Child(2, {20, 30});
    const uint32_t c = Child(3, {40, 5});
    SizingBeginColumn(&m_layout, SIZING_TEST_LEFT_TOP | FRAME_MARGINS_CONSUME_Y, {0, 0});
    // The row advances along the column's axis and not its own. Without FRAME_MARGINS_CONSUME_Y
    // the column would leave the row's 30 units out of its height.
    SizingBeginRow(&m_layout, SIZING_TEST_LEFT_TOP | FRAME_MARGINS_CONSUME_Y, {0, 0});
    SizingAddFrame(&m_layout, 1, SIZING_TEST_IN_ROW, {0, 0});
    SizingAddFrame(&m_layout, 2, SIZING_TEST_IN_ROW, {0, 0});
    SizingEnd(&m_layout);
    SizingAddFrame(&m_layout, 3, SIZING_TEST_IN_COLUMN, {0, 0});
    SizingEnd(&m_layout);
    EXPECT_EQ(SizingMeasure(m_layout, {0, 0}), (Vec2{50, 35}));
    FrameRect rect = {0, 0, 200, 100};
    SizingApply(m_layout, &rect);
    // The column spans y 65 to 100 and the row its upper 30. The first child is only 10 high and
    // stands on the row's bottom edge at 70; the third gets the 5 units left below.
    SizingTestExpectRect({0, 70, 30, 10}, Placed(a));
    SizingTestExpectRect({30, 70, 20, 30}, Placed(b));
    SizingTestExpectRect({0, 65, 40, 5}, Placed(c));
    SizingTestExpectRect({0, 0, 200, 65}, rect);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

// Each case builds a layout, measures it and, with apply set, applies it, then compares all the
// assertion texts in order. Work goes on after a caught assertion, so one mistake can be reported
// again by each later walk.
TEST_F(SizingTest, MisuseAsserts) {
    struct Case {
        const char* what;
        std::function<void(SizingLayout*)> build;
        bool apply;
        std::vector<std::string> asserts;
    };
    const Case cases[] = {
        {"a frame first", [](SizingLayout* l) { SizingAddFrame(l, 1, SIZING_TEST_IN_ROW, {0, 0}); }, false,
         {"m_nodes.Count() != 0"}},
        {"a frame without a vertical bit",
         [](SizingLayout* l) {
             // Flags of 0 are accepted because the row is the first node; only the frame after it
             // raises a text.
             SizingBeginRow(l, 0, {0, 0});
             SizingAddFrame(l, 1, FRAME_MARGINS_PLACE_LEFT, {0, 0});
             SizingEnd(l);
         },
         false,
         {"marginFlags & HORIZONTAL_MASK && marginFlags & VERTICAL_MASK"}},
        {"a space without flags", [](SizingLayout* l) { SizingAddSpace(l, 4, 0); }, false, {"marginFlags"}},
        {"a row that is not closed",
         [](SizingLayout* l) {
             // Reported by the measure, by the measure inside the apply and by the placing walk.
             // The index pulled back to the last node keeps the layout's end check quiet.
             SizingBeginRow(l, 0, {0, 0});
             SizingAddFrame(l, 1, SIZING_TEST_IN_ROW, {0, 0});
         },
         true,
         {"node->code == CODE_END", "node->code == CODE_END", "node->code == CODE_END"}},
        {"a row child without a horizontal bit",
         [](SizingLayout* l) {
             // A top space meets only the vertical mask, so the same three walks report it, the
             // placing walk with a text of its own.
             SizingBeginRow(l, 0, {0, 0});
             SizingAddSpace(l, 4, FRAME_MARGINS_PLACE_TOP);
             SizingEnd(l);
         },
         true,
         {"node->marginFlags & HORIZONTAL_MASK", "node->marginFlags & HORIZONTAL_MASK",
          "thisNode->code != CODE_ROW || node->marginFlags & HORIZONTAL_MASK"}},
        {"a nested group without a vertical bit",
         [](SizingLayout* l) {
             // Raised once while building and once when the column measures its child, since the
             // row is appended in spite of the first assertion.
             SizingBeginColumn(l, 0, {0, 0});
             SizingBeginRow(l, FRAME_MARGINS_PLACE_LEFT, {0, 0});
             SizingEnd(l);
             SizingEnd(l);
         },
         false,
         {"(marginFlags & HORIZONTAL_MASK && marginFlags & VERTICAL_MASK) || m_nodes.Count() == 0",
          "node->marginFlags & VERTICAL_MASK"}},
        {"two groups",
         [](SizingLayout* l) {
             // The walk stops at node 1, the first end, while the last node is 3.
             SizingBeginRow(l, 0, {0, 0});
             SizingEnd(l);
             SizingBeginRow(l, SIZING_TEST_LEFT_BOTTOM, {0, 0});
             SizingEnd(l);
         },
         false,
         {"index == m_nodes.Count() - 1"}},
    };
    Child(1, {30, 10});
    for (const Case& c : cases) {
        SizingInit(&m_layout, m_parent);
        c.build(&m_layout);
        SizingMeasure(m_layout, {0, 0});
        if (c.apply) {
            FrameRect rect = {0, 0, 100, 100};
            SizingApply(m_layout, &rect);
        }
        EXPECT_EQ(m_asserts.Texts(), c.asserts) << c.what;
        m_asserts.Clear();
    }
    // The frame check comes before the return on an empty list, so a layout without nodes still
    // reports a missing frame.
    SizingLayout orphan;
    SizingInit(&orphan, 0);
    SizingMeasure(orphan, {0, 0});
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"m_frameId"});
    m_asserts.Clear();
}

// Rebuilding a layout takes the nodes the last one gave back.
TEST_F(SizingTest, ARebuiltLayoutReusesItsNodes) {
    // Both builds take five nodes: the opening one, three frames and the end. Sets are compared,
    // so the order in which the nodes are handed out again does not matter.
    Group(CODE_ROW, SIZING_TEST_LEFT_BOTTOM, {0, 0}, {1, 2, 3});
    const std::set<SizingNode*> first(m_layout.m_nodes.begin(), m_layout.m_nodes.end());
    SizingClear(&m_layout);
    EXPECT_EQ(m_layout.m_nodes.Count(), 0u);
    EXPECT_EQ(m_layout.m_nodes.Capacity(), 0u);
    SizingInit(&m_layout, m_parent);
    Group(CODE_COLUMN, SIZING_TEST_LEFT_TOP, {0, 0}, {4, 5, 6});
    EXPECT_EQ(std::set<SizingNode*>(m_layout.m_nodes.begin(), m_layout.m_nodes.end()), first);
}

// ---- Rows ----

TEST_F(SizingTest, ARowIsPlacedAtItsEdgesOrInTheMiddle) {
    const uint32_t a = Child(1, {30, 10});
    const uint32_t b = Child(2, {40, 20});
    const uint32_t codes[] = {1, 2};
    struct Case {
        const char* what;
        uint32_t vertical, horizontal;
        float ax, ay, bx, by;
    };
    // The row is 30 + 4 + 40 = 74 wide and 20 high. At right and top it starts at 300 - 74 = 226
    // in a band of y 30 to 50; the first child is 10 high and centred on 40, so it stands at 35.
    const Case cases[] = {
        {"right, top", FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_RIGHT, 226, 35, 260, 30},
        {"left, bottom", FRAME_MARGINS_PLACE_BOTTOM, FRAME_MARGINS_PLACE_LEFT, 10, 5, 44, 0},
        {"centre, centre", FRAME_MARGINS_PLACE_CENTER, FRAME_MARGINS_PLACE_CENTER, 118, 20, 152, 15},
    };
    for (const Case& c : cases) {
        const Vec2 size =
            SizingArrangeRow(m_parent, {10, 0, 300, 50}, codes, 2, c.vertical, c.horizontal, 4, true, nullptr);
        EXPECT_EQ(size, (Vec2{74, 20})) << c.what;
        SizingTestExpectRect({c.ax, c.ay, 30, 10}, Placed(a));
        SizingTestExpectRect({c.bx, c.by, 40, 20}, Placed(b));
    }
    // Right-aligned, the row ends exactly at x1.
    SizingArrangeRow(m_parent, {10, 0, 300, 50}, codes, 2, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_RIGHT, 4,
                     true, nullptr);
    // Position plus width, 260 + 40.
    EXPECT_FLOAT_EQ(Placed(b).x0 + Placed(b).x1, 300);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(SizingTest, ARowMeasuresTheChildrenThatTakePart) {
    Child(1, {30, 10});
    const uint32_t hidden = Child(2, {40, 20});
    Child(3, {50, 15});
    FrameShow(hidden, false);
    const uint32_t codes[] = {1, 2, 3, 9};
    // Bits 0x1 and 0x4 fix the width and height, 0x2 and 0x8 make them minimums; their named
    // constants are local to Sizing.cpp.
    FrameMarginsParams fixed = {0x1 | 0x4, 70, 25, 0, 0, 0, 0};
    FrameMarginsParams minimum = {0x2 | 0x8, 20, 40, 0, 0, 0, 0};
    FrameMarginsParams neither = {0, 70, 70, 0, 0, 0, 0};
    FrameMarginsParams* fixedFirst[] = {&fixed, nullptr, nullptr, nullptr};
    FrameMarginsParams* minimumLast[] = {nullptr, nullptr, &minimum, nullptr};
    FrameMarginsParams* neitherFirst[] = {&neither, nullptr, nullptr, nullptr};
    struct Case {
        const char* what;
        bool skipHidden;
        FrameMarginsParams* const* params;
        Vec2 expected;
    };
    // Code 9 has no child and adds no gap. The minimum width of 20 loses to the natural 50, while
    // the minimum height of 40 wins. With no size bits the first child adds no width, yet its gap
    // of 5 remains.
    const Case cases[] = {
        {"shown ones", true, nullptr, {30 + 50 + 5, 15}},
        {"hidden ones too", false, nullptr, {30 + 40 + 50 + 10, 20}},
        {"a fixed size", true, fixedFirst, {70 + 50 + 5, 25}},
        {"a minimum size", true, minimumLast, {30 + 50 + 5, 40}},
        {"no size bits", true, neitherFirst, {50 + 5, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizingMeasureRow(m_parent, codes, 4, 5, c.skipHidden, c.params), c.expected) << c.what;
    EXPECT_EQ(SizingMeasureRow(m_parent, codes, 0, 5, true, nullptr), (Vec2{0, 0}));
    // One is hidden and the other does not exist, so there is neither a child nor a gap to count.
    const uint32_t none[] = {2, 9};
    EXPECT_EQ(SizingMeasureRow(m_parent, none, 2, 5, true, nullptr), (Vec2{0, 0}));
    TFArray<uint32_t> array;
    array.Add(codes, 4);
    EXPECT_EQ(SizingMeasureRowArray(m_parent, array, 5, true, nullptr), (Vec2{85, 15}));
}

TEST_F(SizingTest, ARowRefusesAnUnknownPlacement) {
    Child(1, {30, 10});
    const uint32_t codes[] = {1};
    // Left and top are passed in each other's place; both assertions come from the one call, so
    // the first does not end it.
    SizingArrangeRow(m_parent, {0, 0, 100, 100}, codes, 1, FRAME_MARGINS_PLACE_LEFT, FRAME_MARGINS_PLACE_TOP, 0, true,
                     nullptr);
    EXPECT_EQ(m_asserts.Texts(),
              (std::vector<std::string>{"verticalFlag == FRAME_MARGINS_PLACE_BOTTOM || verticalFlag == "
                                        "FRAME_MARGINS_PLACE_TOP || verticalFlag == FRAME_MARGINS_PLACE_CENTER",
                                        "horizontalFlag == FRAME_MARGINS_PLACE_LEFT || horizontalFlag == "
                                        "FRAME_MARGINS_PLACE_RIGHT || horizontalFlag == FRAME_MARGINS_PLACE_CENTER"}));
    m_asserts.Clear();
}

// ---- Grids ----

// Seven children in cells of 40 x 20 with spacings 5 and 3 in 130 units:
// three columns, three rows; the seventh starts the third row at x0.
TEST_F(SizingTest, AGridFillsRowAfterRow) {
    std::vector<uint32_t> children;
    for (uint32_t code = 10; code < 17; ++code)
        children.push_back(Child(code, {1, 1}));
    const FrameRect rect = {0, 0, 130, 200};
    // (130 + 5) / 45 gives 3 columns and 7 children need 3 rows: 3 * 45 - 5 = 130 and 3 * 23 - 3 =
    // 66.
    EXPECT_EQ(SizingMeasureGrid(m_parent, 10, 17, {40, 20}, rect, 5, 3, true), (Vec2{130, 66}));
    for (const bool fromY0 : {false, true}) {
        EXPECT_EQ(SizingArrangeGrid(m_parent, 10, 17, {40, 20}, rect, 5, 3, true, fromY0), (Vec2{130, 66}));
        for (unsigned k = 0; k < children.size(); ++k) {
            // 23 is the cell height plus its gap, as 45 below is the cell width plus its gap. The
            // natural size of {1, 1} plays no part: each child ends up as large as its cell.
            const float row = float(k / 3) * 23;
            const float y = fromY0 ? row : 200 - 20 - row;
            SizingTestExpectRect({float(k % 3) * 45, y, 40, 20}, Placed(children[k]));
        }
    }
    EXPECT_EQ(Placed(children[6]).x0, rect.x0);
    FrameShow(children[3], false);
    // Six children fill two rows, 2 * 23 - 3 = 43. The width is that of the columns that fit, so
    // it stays the same.
    EXPECT_EQ(SizingMeasureGrid(m_parent, 10, 17, {40, 20}, rect, 5, 3, true), (Vec2{130, 43}));
    EXPECT_EQ(SizingMeasureGrid(m_parent, 10, 17, {40, 20}, rect, 5, 3, false), (Vec2{130, 66}));
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(SizingTest, AGridNarrowerThanACellPlacesNothing) {
    const uint32_t child = Child(10, {1, 1});
    // 39 + 5 is 1 short of the 45 that one column needs.
    EXPECT_EQ(SizingArrangeGrid(m_parent, 10, 11, {40, 20}, {0, 0, 39, 200}, 5, 3, true, false), (Vec2{0, 0}));
    SizingTestExpectRect({-1, -1, 1, 1}, Placed(child));
    // A cell width and a gap of 0 make the step 0, which is refused before it can divide.
    EXPECT_EQ(SizingMeasureGrid(m_parent, 10, 11, {0, 20}, {0, 0, 39, 200}, 0, 3, true), (Vec2{0, 0}));
    // The width is ample, but no child has a code from 11 to 19.
    EXPECT_EQ(SizingMeasureGrid(m_parent, 11, 20, {40, 20}, {0, 0, 390, 200}, 5, 3, true), (Vec2{0, 0}));
    EXPECT_EQ(SizingMeasureGrid(0, 10, 11, {40, 20}, {0, 0, 390, 200}, 5, 3, true), (Vec2{0, 0}));
    // Of the four calls only the one with parent 0 raises a text; the others answer {0, 0}
    // quietly.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{"parentFrameId"});
    m_asserts.Clear();
}
