// The doll grid's arithmetic: entries, the face and hair order, what fits
// the screen, the natural size, paging and the dolls' places and fades.

#include "Game/Ui/Widgets/CharAppearance/CharAppearanceDollLayout.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using Ui::CharAppearanceDollEntry;

// Sorted tokens read top to bottom, then left to right, over the rows the
// grid shows; every index is a token of the list, each once.
TEST(CharAppearanceDollLayoutTest, TokensReadDownTheColumnsFirst) {
    const struct {
        uint32_t count;
        uint32_t rows;
        std::vector<uint32_t> order;  // row-major over the grid
    } cases[] = {
        // Four columns, the first two of three: rows 0 3 6 8 / 1 4 7 9 / 2 5.
        {10, 3, {0, 3, 6, 8, 1, 4, 7, 9, 2, 5}},
        {6, 3, {0, 3, 1, 4, 2, 5}},
        // Two columns that fill two of the three rows: 0 2 / 1 3.
        {4, 3, {0, 2, 1, 3}},
        {5, 5, {0, 1, 2, 3, 4}},
        {3, 1, {0, 1, 2}},
        {1, 4, {0}},
        {0, 3, {}},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << item.count << " tokens over " << item.rows << " rows");
        const std::vector<uint32_t> order = Ui::CharAppearanceDollTokenOrder(item.count, item.rows);
        EXPECT_EQ(order, item.order);
        std::vector<uint32_t> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        std::vector<uint32_t> all(item.count);
        std::iota(all.begin(), all.end(), 0u);
        EXPECT_EQ(sorted, all);
    }
}

// Each item gives one doll per variation; an item without variations is
// asserted and still gives one.
TEST(CharAppearanceDollLayoutTest, ItemsExpandIntoTheirVariations) {
    const std::vector<CharAppearanceDollEntry> three = Ui::CharAppearanceDollExpandItems({1, 3, 1});
    const std::vector<CharAppearanceDollEntry> expected = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(three, expected);

    CAssertCatcher asserts;
    const std::vector<CharAppearanceDollEntry> none = Ui::CharAppearanceDollExpandItems({0, 2});
    const std::vector<CharAppearanceDollEntry> oneEach = {{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(none, oneEach);
    EXPECT_TRUE(asserts.Saw("variationCount"));
}

// Columns: the space right of the grid less 30 of margins, a doll for the
// arrows and 20; rows: the space below the grid's top less 50; each at
// least 1 and at most the content's count.
TEST(CharAppearanceDollLayoutTest, TheGridShowsWhatFitsUpToTheContentsCount) {
    const struct {
        bool columns;
        float space;
        float doll;
        int32_t maximum;
        uint32_t expected;
    } cases[] = {
        {true, 1000, 128, 10, 6},   // 822 / 128
        {true, 1000, 128, 4, 4},    // capped
        {true, 306, 128, 10, 1},    // exactly one: 128 left
        {true, 433, 128, 10, 1},    // 255: one
        {true, 434, 128, 10, 2},    // 256: two
        {true, 200, 128, 10, 1},    // none fits: one all the same
        {true, 1000, 128, 0, 1},    // a count of 0 in the content
        {false, 500, 128, 10, 3},   // 450 / 128
        {false, 500, 180, 10, 2},   // full-body dolls
        {false, 500, 128, 2, 2},
        {false, 100, 128, 5, 1},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << (item.columns ? "columns" : "rows") << " in " << item.space);
        const uint32_t fit = item.columns ? Ui::CharAppearanceDollVisibleColumns(item.space, item.doll, item.maximum)
                                          : Ui::CharAppearanceDollVisibleRows(item.space, item.doll, item.maximum);
        EXPECT_EQ(fit, item.expected);
    }
    const Vec2 native = Ui::CharAppearanceDollNativeSize(Ui::CHAR_APPEARANCE_DOLL_BODY_SIZE, 3, 2);
    EXPECT_FLOAT_EQ(native.x, 128 + (3 * 128 + 20) + 30);
    EXPECT_FLOAT_EQ(native.y, 2 * 180 + 50);
}

// A page is the visible columns; the target stays within 0 and the start
// of the last page (entries per row less the columns).
TEST(CharAppearanceDollLayoutTest, PagesMoveByTheColumnsWithinTheRows) {
    const struct {
        float from;
        bool right;
        uint32_t entries;
        uint32_t columns;
        uint32_t rows;
        float to;
    } cases[] = {
        {0, true, 20, 3, 2, 3},  // ten a row
        {3, true, 20, 3, 2, 6},
        {6, true, 20, 3, 2, 7},  // never past 10 - 3
        {7, true, 20, 3, 2, 7},
        {7, false, 20, 3, 2, 4},
        {1, false, 20, 3, 2, 0},
        {0, false, 20, 3, 2, 0},
        {0, true, 2, 3, 1, 0},  // all fit: nowhere to go
        {0, true, 7, 3, 1, 3},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << item.from << (item.right ? " right" : " left"));
        EXPECT_FLOAT_EQ(Ui::CharAppearanceDollPageTarget(item.from, item.right, item.entries, item.columns, item.rows),
                        item.to);
    }
}

// Between two pages the leaving column shows (1 - f)^3 and the incoming
// one f^3; at 1.5 both show 0.125, neither enabled nor live; at 1.4 the
// leaving one (0.6 staying) is live but not enabled.
TEST(CharAppearanceDollLayoutTest, TheEdgeColumnsFadeWhileTheGridGlides) {
    const Vec2 doll = Ui::CHAR_APPEARANCE_DOLL_HEAD_SIZE;
    const float height = Ui::CharAppearanceDollNativeSize(doll, 3, 1).y;
    const struct {
        float scroll;
        uint32_t slot;
        uint32_t entry;
        float opacity;
        bool enabled;
        bool live;
    } cases[] = {
        {1.5f, 0, 1, 0.125f, false, false},
        {1.5f, 1, 2, 1.0f, true, true},
        {1.5f, 3, 4, 0.125f, false, false},
        {1.4f, 0, 1, 0.216f, false, true},
        {1.4f, 3, 4, 0.064f, false, false},
        {1.05f, 0, 1, 0.857375f, true, true},
        {1.95f, 3, 4, 0.857375f, false, true},
        {2.0f, 0, 2, 1.0f, true, true},
        {2.0f, 3, 5, 0.0f, false, false},
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(testing::Message() << "scroll " << item.scroll << " slot " << item.slot);
        const std::vector<Ui::CharAppearanceDollSlot> slots =
            Ui::CharAppearanceDollSlots(10, 3, 1, item.scroll, doll, Ui::CHAR_APPEARANCE_DOLL_ARROW_SIZE.x, height);
        ASSERT_EQ(slots.size(), 4u);
        const Ui::CharAppearanceDollSlot& slot = slots[item.slot];
        EXPECT_EQ(slot.entry, item.entry);
        EXPECT_NEAR(slot.opacity, item.opacity, 1e-5f);
        EXPECT_EQ(slot.enabled, item.enabled);
        EXPECT_EQ(slot.live, item.live);
        const float fraction = item.scroll - float(int(item.scroll));
        EXPECT_FLOAT_EQ(slot.position.x, 64 + 10 + 128 * (float(item.slot) - fraction) + 15);
        EXPECT_FLOAT_EQ(slot.position.y, height - 128 - 25);
    }
}

// Each row walks its own entries: the second row starts one row's count on
// and ends with the entries; columns past a row's end are not shown.
TEST(CharAppearanceDollLayoutTest, EachRowShowsItsOwnEntries) {
    const Vec2 doll = Ui::CHAR_APPEARANCE_DOLL_HEAD_SIZE;
    // 7 entries over 2 rows: 0-3 and 4-6; 3 columns at the last page (1).
    const std::vector<Ui::CharAppearanceDollSlot> slots = Ui::CharAppearanceDollSlots(7, 3, 2, 1.0f, doll, 64, 306);
    std::vector<uint32_t> entries;
    for (const Ui::CharAppearanceDollSlot& slot : slots)
        entries.push_back(slot.entry);
    EXPECT_EQ(entries, (std::vector<uint32_t>{1, 2, 3, 5, 6}));
    EXPECT_FLOAT_EQ(slots[3].position.y, 306 - 2 * 128 - 25);
    EXPECT_TRUE(Ui::CharAppearanceDollSlots(0, 3, 2, 0, doll, 64, 306).empty());
    EXPECT_TRUE(Ui::CharAppearanceDollSlots(7, 0, 2, 0, doll, 64, 306).empty());
}
