/*
 * Tests the frame list without relying on a selection: adding, removing, stacking, measuring,
 * moving, sorting, the owner's handlers, and the refusal of bad messages. The sibling order can be
 * read at once through Order, while positions are checked after Advance has laid the list out.
 * Sort keys live in s_ctlFlistTestKeys under the item's frame id, and the test handlers leave what
 * they saw in file-level variables that TearDown resets. Many tests build one list for each case
 * and destroy it at the end of the round.
 */
#include "Engine/Controls/CtlFrameList.h"

#include "Engine/Controls/CtlFrameListTestItems.h"
#include "Engine/Controls/CtlSend.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using CtlFlistCodes = std::vector<uint32_t>;

// True when itemA belongs after itemB. The comparison is strict, so equal keys answer false both
// ways and the sort leaves such items in the order they had.
bool CtlFlistTestAfter(uint32_t itemA, uint32_t itemB) {
    return s_ctlFlistTestKeys[itemA] > s_ctlFlistTestKeys[itemB];
}

// What the owner's handlers saw last.
CtlFlistCodes s_ctlFlistHandlerItems;
// The list's size after a layout call, or the offered width and height after a measure call.
Vec2 s_ctlFlistHandlerSize;
// The list that CtlFlistTestDestroyingSort is to destroy, 0 for none.
uint32_t s_ctlFlistDoomedList;

// Turns frames into child codes, which the tests choose themselves and can therefore write down as
// expected values.
CtlFlistCodes CtlFlistCodesOf(const CtlFrameListItems& items) {
    CtlFlistCodes codes;
    for (const uint32_t item : items)
        codes.push_back(FrameGetChildCode(item));
    return codes;
}

// Records its arguments and places nothing, so an item that has a stacked position afterwards was
// not left to the handler.
void CtlFlistTestLayout(const CtlFrameListItems& items, Vec2 size) {
    s_ctlFlistHandlerItems = CtlFlistCodesOf(items);
    s_ctlFlistHandlerSize = size;
}

// Answers a fixed 11 x 22, which the stack of these tests would not give, so the size shows who
// measured.
void CtlFlistTestMeasure(const CtlFrameListItems& items, FrameNativeSizeMsg* query) {
    s_ctlFlistHandlerItems = CtlFlistCodesOf(items);
    s_ctlFlistHandlerSize = {query->maxWidth, query->maxHeight};
    query->answer[0] = 11;
    query->answer[1] = 22;
}

// Destroys the list at its first comparison.
bool CtlFlistTestDestroyingSort(uint32_t itemA, uint32_t itemB) {
    // The id is zeroed before FrameDestroy runs, so the list is destroyed once and later
    // comparisons only compare. With the id at 0 this is the same handler as CtlFlistTestAfter.
    if (s_ctlFlistDoomedList)
        FrameDestroy(std::exchange(s_ctlFlistDoomedList, 0));
    // The caller still gets an answer about items that may be gone; the sort has to check that its
    // frames are valid before it uses it.
    return CtlFlistTestAfter(itemA, itemB);
}

class CtlFrameListTest : public CtlFlistTestBase {
protected:
    // These variables outlive the fixture object, so without the reset one test's leftovers would
    // reach the next.
    void TearDown() override {
        CtlFlistTestBase::TearDown();
        s_ctlFlistHandlerItems.clear();
        s_ctlFlistHandlerSize = {};
        s_ctlFlistDoomedList = 0;
    }
    // Items 1, 2, ... with the keys, added in that order.
    void AddKeyed(const std::vector<int>& keys) const {
        // Codes count from 1 and keys from index 0: keys {3, 1} give item 1 the key 3 and item 2
        // the key 1.
        for (size_t i = 0; i < keys.size(); ++i)
            Add(uint32_t(i + 1), {40, 10, false, keys[i]});
    }
    // The message takes the address of the handler variable. A null handler in it is a valid
    // value, while a null address is refused.
    void SetSort(FCtlFrameListSortHandler sort) const { CtlSendMsg86(m_list, &sort); }
    // The codes of an order, stably sorted by key.
    CtlFlistCodes Sorted(CtlFlistCodes codes) const {
        // The reference result for the list's own sort. Keys are looked up through the items'
        // frames, so the list must still exist when this runs.
        std::stable_sort(codes.begin(), codes.end(), [this](uint32_t a, uint32_t b) {
            return s_ctlFlistTestKeys[Item(a)] < s_ctlFlistTestKeys[Item(b)];
        });
        return codes;
    }
    // Measured in the list from its bottom edge: in a list 300 high the first item, 10 high, is at
    // y 290.
    Vec2 Pos(uint32_t code) const { return FrameGetPosition(Item(code)); }
};

TEST_F(CtlFrameListTest, AddedItemsAreChildrenWithTheirCodesInAddingOrder) {
    MakeList(0);
    EXPECT_EQ(1u, CtlGetMsg79(m_list));
    const uint32_t first = Add(5, {33, 12}, 0x100);
    const uint32_t second = Add(2);
    ASSERT_NE(0u, first);
    ASSERT_NE(0u, second);
    EXPECT_EQ(0u, CtlGetMsg79(m_list));
    EXPECT_EQ(m_list, FrameGetParent(first));
    EXPECT_EQ(5u, FrameGetChildCode(first));
    // The 0x100 was passed to Add. The 0x30 comes with being added, as the second item shows,
    // which was given no style.
    EXPECT_EQ(0x130u, FrameTestStyles(first, 0xFFFF));
    EXPECT_EQ(0x30u, FrameTestStyles(second, 0xFFFF));
    // The create parameter reached the item.
    EXPECT_EQ((Vec2{33, 12}), FrameGetNativeSizeFit(first, {100, 0}));
    EXPECT_EQ((CtlFlistCodes{5, 2}), Order());
    EXPECT_EQ(first, CtlFrameListGetItemFrameId(m_list, 5));
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(m_list, 3));
}

TEST_F(CtlFrameListTest, ASecondItemOfACodeIsRefused) {
    MakeList(0);
    const uint32_t first = Add(4);
    CAssertCatcher catcher;
    EXPECT_EQ(0u, Add(4));
    // The refused Add returns 0 and the first item keeps the code, its frame and its place.
    EXPECT_TRUE(catcher.Saw("!FrameGetChild(m_frameId, item.childCode)"));
    EXPECT_EQ((CtlFlistCodes{4}), Order());
    EXPECT_EQ(first, Item(4));
}

TEST_F(CtlFrameListTest, RemovingItemsDestroysThemAndStacksTheRestAgain) {
    MakeList(0);
    for (uint32_t code = 1; code <= 4; ++code)
        Add(code);
    Advance();
    // The id is kept from before the removal, since the code leads to nothing afterwards.
    const uint32_t removed = Item(1);
    FrameSendMsgEx2(m_list, reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_FALSE(FrameIsValid(removed));
    Advance();
    EXPECT_EQ((CtlFlistCodes{2, 3, 4}), Order());
    // Item 2 takes over the top place of the removed item: 300 - 10 = 290.
    EXPECT_EQ((Vec2{0, 290}), Pos(2));
    {
        // The scope limits the catcher to the one call that is meant to assert.
        CAssertCatcher catcher;
        FrameSendMsgEx2(m_list, reinterpret_cast<void*>(uintptr_t(9)));
        EXPECT_EQ((std::vector<std::string>{"itemFrameId"}), catcher.Texts());
    }
    EXPECT_EQ(3u, Order().size());
    CtlSendMsg72(m_list);
    EXPECT_EQ(1u, CtlGetMsg79(m_list));
    // The list goes on taking items.
    Add(1);
    EXPECT_EQ((CtlFlistCodes{1}), Order());
}

// Items 1 (40 x 10), 2 (120 x 20, hidden) and 3 (80 x 30), measured with
// the offered width 250 and stacked in the list's 200 x 300.
TEST_F(CtlFrameListTest, StylesChooseWhatIsStackedAndMeasured) {
    // Hidden item 2 counts only with KEEP_HIDDEN: the height is 10 + 30 = 40 without it and 10 +
    // 20 + 30 = 60 with it, so item 3 lies at 300 - 40 = 260 or 300 - 60 = 240. FIT_WIDTH answers
    // the widest counted item, 80 or 120, in place of the offered 250.
    struct Case {
        uint32_t style;
        Vec2 native;
        float item3Y;  // from the list's bottom edge
    } cases[] = {
        {0, {250, 40}, 260},
        {CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, {250, 60}, 240},
        {CTL_FRAME_LIST_STYLE_FIT_WIDTH, {80, 40}, 260},
        {CTL_FRAME_LIST_STYLE_KEEP_HIDDEN | CTL_FRAME_LIST_STYLE_FIT_WIDTH, {120, 60}, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MakeList(c.style);
        Add(1, {40, 10});
        Add(2, {120, 20});
        Add(3, {80, 30});
        CtlFrameListShowItem(m_list, 2, false);
        Advance();
        EXPECT_EQ(c.native, FrameGetNativeSizeFit(m_list, {250, 0}));
        EXPECT_EQ((Vec2{0, 290}), Pos(1));
        EXPECT_EQ(c.item3Y, Pos(3).y);
        // Every item takes the list's width.
        EXPECT_EQ((Vec2{200, 30}), FrameGetSize(Item(3)));
        FrameDestroy(m_list);
    }
}

TEST_F(CtlFrameListTest, ItemsAreMeasuredAtTheListsWidth) {
    MakeList(0);
    Add(1, {500, 10, true});  // three lines of 200
    Add(2, {40, 20});
    Advance();
    EXPECT_EQ((Vec2{200, 30}), FrameGetSize(Item(1)));
    // Item 1 is three lines high, so item 2 is at 300 - 30 - 20 = 250.
    EXPECT_EQ((Vec2{0, 250}), Pos(2));
    // Measured at the offered width: two lines of 250.
    EXPECT_EQ((Vec2{250, 40}), FrameGetNativeSizeFit(m_list, {250, 0}));
    // The stack is the list's own size when nothing fixes it.
    FrameSetPosAndSize(m_list, {0, 0}, {100, 0});
    Advance();
    const FrameRect list = FrameGetRect(m_list);
    // At width 100 item 1 needs five lines, 50 high. With the 20 of item 2 the stack is 70 high,
    // item 2 lies at the bottom and item 1 above it at y 20.
    EXPECT_EQ((Vec2{100, 70}), (Vec2{list.x1 - list.x0, list.y1 - list.y0}));
    EXPECT_EQ((Vec2{0, 20}), Pos(1));
    EXPECT_EQ((Vec2{100, 50}), FrameGetSize(Item(1)));
}

TEST_F(CtlFrameListTest, ShowingAnItemLaysTheListOutUnlessHiddenItemsKeepTheirPlace) {
    // Without the style item 2 moves up to 290 while item 1 is hidden and back to 280 when it
    // returns; with KEEP_HIDDEN it stays at 280 throughout.
    struct Case {
        uint32_t style;
        float hiddenY, shownY;  // item 2 after item 1 hides, then shows again
    } cases[] = {
        {0, 290, 280},
        {CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, 280, 280},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MakeList(c.style);
        Add(1);
        Add(2);
        Advance();
        // The 7 is neither answer, so both the 0 and the 1 below must have been written by the
        // list.
        uint32_t code = 1, shown = 7;
        CtlFrameListShowItem(m_list, 1, false);
        FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN, &code, &shown);
        EXPECT_EQ(0u, shown);
        EXPECT_FALSE(FrameIsShown(Item(1)));
        Advance();
        EXPECT_EQ(c.hiddenY, Pos(2).y);
        CtlFrameListShowItem(m_list, 1, true);
        FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN, &code, &shown);
        EXPECT_EQ(1u, shown);
        Advance();
        EXPECT_EQ(c.shownY, Pos(2).y);
        FrameDestroy(m_list);
    }
}

TEST_F(CtlFrameListTest, RelatedItemsWalkTheSiblingOrder) {
    MakeList(0);
    for (uint32_t code = 1; code <= 5; ++code)
        Add(code);
    CtlFrameListShowItem(m_list, 2, false);
    CtlFrameListShowItem(m_list, 5, false);
    // The shown-only walk steps over hidden items 2 and 5: after item 1 comes 3, the last is 4,
    // and after 4 there is none although item 5 still follows it.
    struct Case {
        bool shownOnly;
        uint32_t relation, sibling;
        uint32_t expected;  // child code, 0 for none
    } cases[] = {
        {false, CTL_FRAME_LIST_AFTER, 1, 2},  {true, CTL_FRAME_LIST_AFTER, 1, 3},
        {false, CTL_FRAME_LIST_BEFORE, 3, 2}, {true, CTL_FRAME_LIST_BEFORE, 3, 1},
        {false, CTL_FRAME_LIST_FIRST, 0, 1},  {true, CTL_FRAME_LIST_FIRST, 0, 1},
        {false, CTL_FRAME_LIST_LAST, 0, 5},   {true, CTL_FRAME_LIST_LAST, 0, 4},
        {true, CTL_FRAME_LIST_AFTER, 4, 0},   {false, CTL_FRAME_LIST_BEFORE, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.relation) + " of " + std::to_string(c.sibling));
        // Both outs start at 99, so an answer of none has to write 0 into them and cannot just
        // leave them alone.
        uint32_t frameId = 99, code = 99;
        (c.shownOnly ? CtlFrameListGetRelatedShownItem : CtlFrameListGetRelatedItem)(
            m_list, c.relation, c.sibling, &frameId, &code);
        EXPECT_EQ(c.expected ? Item(c.expected) : 0u, frameId);
        EXPECT_EQ(c.expected, code);
    }
    // Either out may be left out.
    uint32_t code = 0;
    CtlFrameListGetRelatedItem(m_list, CTL_FRAME_LIST_LAST, 0, nullptr, &code);
    EXPECT_EQ(5u, code);
    CtlFrameListGetRelatedItem(m_list, CTL_FRAME_LIST_LAST, 0, nullptr, nullptr);
}

TEST_F(CtlFrameListTest, RelatedItemsOfAMissingSiblingOrRelationAnswerNone) {
    MakeList(0);
    // The order of the cases matters: the first two need the empty list, and item 1, added for the
    // third, stays for the rest. Code 42 belongs to no item; the first and last relations do not
    // look at it.
    struct Case {
        uint32_t relation;
        bool withItem;
        const char* text;  // null: no assertion
    } cases[] = {
        {CTL_FRAME_LIST_FIRST, false, nullptr},
        {CTL_FRAME_LIST_LAST, false, nullptr},
        {CTL_FRAME_LIST_AFTER, true, "siblingFrameId"},
        {CTL_FRAME_LIST_BEFORE, true, "siblingFrameId"},
        {4, true, "No valid case for switch variable 'msg.relation'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relation);
        // Added once only, as a second item 1 would be refused with an assertion of its own.
        if (c.withItem && !Item(1))
            Add(1);
        for (const bool shownOnly : {false, true}) {
            uint32_t frameId = 99, code = 99;
            CAssertCatcher catcher;
            (shownOnly ? CtlFrameListGetRelatedShownItem : CtlFrameListGetRelatedItem)(
                m_list, c.relation, 42, &frameId, &code);
            EXPECT_EQ(CtlFlistTestTexts(c.text), catcher.Texts());
            EXPECT_EQ(0u, frameId);
            EXPECT_EQ(0u, code);
        }
    }
}

TEST_F(CtlFrameListTest, ItemRectangleIsTheItemsPlaceOnTheScreen) {
    MakeList(0);
    Add(1, {40, 10});
    Add(2, {40, 20});
    Advance();
    FrameRect rect{};
    CtlFrameListGetItemRect(m_list, 2, &rect);
    // The list's bottom-left corner is (100, 100) on the screen.
    const FrameRect expected{100, 370, 300, 390};
    EXPECT_EQ(expected.x0, rect.x0);
    EXPECT_EQ(expected.y0, rect.y0);
    EXPECT_EQ(expected.x1, rect.x1);
    EXPECT_EQ(expected.y1, rect.y1);
    const FrameRect laidOut = FrameGetRect(Item(2));
    EXPECT_EQ(laidOut.y0, rect.y0);
    EXPECT_EQ(laidOut.x1, rect.x1);
    CAssertCatcher catcher;
    // The rectangle still holds item 2's place here, so the zeros below show that a failed lookup
    // clears it.
    CtlFrameListGetItemRect(m_list, 9, &rect);
    EXPECT_TRUE(catcher.Saw("itemFrameId"));
    EXPECT_EQ(0, rect.x0);
    EXPECT_EQ(0, rect.y1);
}

TEST_F(CtlFrameListTest, MovingAnItemChangesTheOrderAndTheStack) {
    // Each case starts from 1, 2, 3, 4. Moving 1 after 3 takes it out and puts it behind 3: 2, 3,
    // 1, 4. An item placed next to itself stays where it is without an assertion, and a refused
    // move leaves the order untouched.
    struct Case {
        CtlFrameListMoveMsg msg;
        CtlFlistCodes expected;
        const char* text;  // null: no assertion
    } cases[] = {
        {{1, CTL_FRAME_LIST_AFTER, 3}, {2, 3, 1, 4}, nullptr},
        {{4, CTL_FRAME_LIST_BEFORE, 2}, {1, 4, 2, 3}, nullptr},
        {{3, CTL_FRAME_LIST_FIRST, 0}, {3, 1, 2, 4}, nullptr},
        {{1, CTL_FRAME_LIST_LAST, 0}, {2, 3, 4, 1}, nullptr},
        {{2, CTL_FRAME_LIST_AFTER, 2}, {1, 2, 3, 4}, nullptr},
        {{9, CTL_FRAME_LIST_FIRST, 0}, {1, 2, 3, 4}, "itemFrameId"},
        {{1, CTL_FRAME_LIST_AFTER, 9}, {1, 2, 3, 4}, "siblingFrameId"},
        {{1, 7, 2}, {1, 2, 3, 4}, "No valid case for switch variable 'msg.relation'"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.msg.childCode) + " " + std::to_string(c.msg.relation));
        MakeList(0);
        for (uint32_t code = 1; code <= 4; ++code)
            Add(code);
        // The list is laid out once before the move, so the positions checked at the end prove
        // that the move made it lay out again.
        Advance();
        CAssertCatcher catcher;
        CtlSendMsg81(m_list, &c.msg);
        EXPECT_EQ(CtlFlistTestTexts(c.text), catcher.Texts());
        EXPECT_EQ(c.expected, Order());
        Advance();
        // Four items 10 high lie at 290, 280, 270 and 260, in the new order.
        EXPECT_EQ(290, Pos(c.expected.front()).y);
        EXPECT_EQ(260, Pos(c.expected.back()).y);
        FrameDestroy(m_list);
    }
}

TEST_F(CtlFrameListTest, NewSortHandlerSortsAtOnceAndKeepsEqualItemsInOrder) {
    MakeList(0);
    AddKeyed({3, 1, 2, 1, 3, 0});
    Advance();
    SetSort(CtlFlistTestAfter);
    // Item 6 has key 0, items 2 and 4 have 1, item 3 has 2, items 1 and 5 have 3. The pairs with
    // equal keys keep their adding order.
    EXPECT_EQ((CtlFlistCodes{6, 2, 4, 3, 1, 5}), Order());
    Advance();
    EXPECT_EQ(290, Pos(6).y);
    EXPECT_EQ(240, Pos(5).y);
}

TEST_F(CtlFrameListTest, FullSortMatchesAStableSortForAnyOrder) {
    // A fixed seed, so a failing round fails again in the next run.
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        MakeList(0);
        // From 0 to 39 items, which includes lists with nothing to compare. With just six
        // different keys, ties are frequent and an unstable sort would show.
        std::vector<int> keys(random() % 40);
        for (int& key : keys)
            key = int(random() % 6);
        AddKeyed(keys);
        SCOPED_TRACE(round);
        // Even rounds test the sort that setting a handler starts. Odd rounds set the handler
        // first and then change the keys behind the list's back, so the order is stale until
        // message 82.
        if (round % 2) {
            // Message 82 sorts with the handler already set.
            SetSort(CtlFlistTestAfter);
            for (auto& [item, key] : s_ctlFlistTestKeys)
                key = int(random() % 6);
        }
        // Taken before the sort under test, because equal items must keep the order they have at
        // this moment.
        const CtlFlistCodes expected = Sorted(Order());
        if (round % 2)
            CtlSendMsg82Void(m_list);
        else
            SetSort(CtlFlistTestAfter);
        ASSERT_EQ(expected, Order());
        FrameDestroy(m_list);
        // The keys belong to items that died with the list; left in, they would pile up over the
        // rounds.
        s_ctlFlistTestKeys.clear();
    }
}

TEST_F(CtlFrameListTest, ItemsAddedToASortedListTakeTheirPlace) {
    // Falling keys send each new item to the front and rising keys leave it at the end. For {3, 1,
    // 4, 1} the orders are 1, then 2 1, then 2 1 3, then 2 4 1 3: the second key 1 goes behind the
    // first.
    const std::vector<int> sequences[] = {
        {5, 4, 3, 2, 1},
        {1, 2, 3, 4, 5},
        {3, 1, 4, 1, 5, 9, 2, 6},
        {2, 1, 2, 1, 2},  // equal items keep the order they came in
        {7, 7, 7},
    };
    for (const std::vector<int>& keys : sequences) {
        SCOPED_TRACE(testing::PrintToString(keys));
        MakeList(0);
        SetSort(CtlFlistTestAfter);
        CtlFlistCodes added;
        for (size_t i = 0; i < keys.size(); ++i) {
            // A refused item is entered as 0, which is no item's code, so the comparison below
            // fails.
            added.push_back(Add(uint32_t(i + 1), {40, 10, false, keys[i]}) ? uint32_t(i + 1) : 0);
            EXPECT_EQ(Sorted(added), Order()) << i;
        }
        Advance();
        EXPECT_EQ(290, Pos(Sorted(added).front()).y);
        FrameDestroy(m_list);
    }
}

TEST_F(CtlFrameListTest, ResortingOneItemMovesItPastTheItemsItBelongsAfter) {
    MakeList(0);
    AddKeyed({1, 2, 3, 4, 5});
    SetSort(CtlFlistTestAfter);
    // The cases build on each other's order and keys. In the last one item 2, now with key 4,
    // comes from the end past items 5 and 3, which both have key 5, and stops behind item 1 with
    // key 1.
    struct Case {
        uint32_t code;
        int key;
        CtlFlistCodes expected;
    } cases[] = {
        {2, 10, {1, 3, 4, 5, 2}},
        {4, 0, {4, 1, 3, 5, 2}},
        {3, 5, {4, 1, 3, 5, 2}},  // equal to its next one: stays
        {2, 4, {4, 1, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Changing the key does not move anything; the list learns of it through message 83.
        s_ctlFlistTestKeys[Item(c.code)] = c.key;
        uint32_t code = c.code;
        CtlSendMsg83(m_list, &code);
        EXPECT_EQ(c.expected, Order());
    }
    Advance();
    EXPECT_EQ(290, Pos(4).y);
}

TEST_F(CtlFrameListTest, ResortingNeedsAHandlerAndAnItem) {
    MakeList(0);
    AddKeyed({2, 1});
    uint32_t code = 1;
    {
        CAssertCatcher catcher;
        CtlSendMsg83(m_list, &code);
        EXPECT_TRUE(catcher.Saw("m_sortHandler"));
        // Without a handler message 82 does nothing.
        CtlSendMsg82Void(m_list);
        EXPECT_EQ((CtlFlistCodes{1, 2}), Order());
    }
    SetSort(CtlFlistTestAfter);
    // A handler alone is not enough: no item has code 8, and the refusal leaves the sorted order
    // as it was.
    code = 8;
    CAssertCatcher catcher;
    CtlSendMsg83(m_list, &code);
    EXPECT_EQ((std::vector<std::string>{"itemFrameId"}), catcher.Texts());
    EXPECT_EQ((CtlFlistCodes{2, 1}), Order());
}

TEST_F(CtlFrameListTest, ASortHandlerThatDestroysTheListEndsTheSort) {
    for (const bool onAdd : {false, true}) {
        SCOPED_TRACE(onAdd);
        MakeList(0);
        AddKeyed({3, 2, 1});
        if (onAdd) {
            // The doomed id is still 0 here, so setting the handler sorts normally and only the
            // comparison made for the new item destroys the list.
            SetSort(CtlFlistTestDestroyingSort);
            s_ctlFlistDoomedList = m_list;
            // Add still returns the id it created, although the item died together with the list.
            EXPECT_NE(0u, Add(4, {40, 10, false, 0}));
        } else {
            // Set before the handler, so the first comparison of the full sort destroys the list.
            s_ctlFlistDoomedList = m_list;
            SetSort(CtlFlistTestDestroyingSort);
        }
        EXPECT_FALSE(FrameIsValid(m_list));
        // Nothing that was put off may touch the dead list when time goes on.
        Advance();
    }
}

TEST_F(CtlFrameListTest, OwnersLayoutAndMeasureHandlersReplaceTheStack) {
    MakeList(0);
    Add(1);
    Add(2);
    Add(3);
    CtlFrameListShowItem(m_list, 2, false);
    FCtlFrameListLayout layout = CtlFlistTestLayout;
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, &layout, nullptr);
    // The handler was set before the first layout, so the items have no stacked position that
    // could be left over.
    Advance();
    EXPECT_EQ((CtlFlistCodes{1, 3}), s_ctlFlistHandlerItems);
    EXPECT_EQ(LIST_SIZE, s_ctlFlistHandlerSize);
    EXPECT_EQ((Vec2{0, 0}), Pos(1));  // nothing stacked them
    FCtlFrameListMeasure measure = CtlFlistTestMeasure;
    // The two handlers are independent: with only the layout replaced, the stack still measures
    // the shown items, 10 + 10 high.
    EXPECT_EQ((Vec2{200, 20}), FrameGetNativeSizeFit(m_list, {200, 0}));
    CtlSendMsg85(m_list, &measure);
    EXPECT_EQ((Vec2{11, 22}), FrameGetNativeSizeFit(m_list, {200, 0}));
    EXPECT_EQ((CtlFlistCodes{1, 3}), s_ctlFlistHandlerItems);
    EXPECT_EQ(200, s_ctlFlistHandlerSize.x);
    // Taking the handlers away brings the stack back.
    measure = nullptr;
    layout = nullptr;
    CtlSendMsg85(m_list, &measure);
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, &layout, nullptr);
    EXPECT_EQ((Vec2{200, 20}), FrameGetNativeSizeFit(m_list, {200, 0}));
    Advance();
    EXPECT_EQ((Vec2{0, 290}), Pos(1));
}

TEST_F(CtlFrameListTest, ItemNotificationsReachTheOwnerWithTheItemsRecord) {
    MakeList(0);
    const uint32_t item = Add(3);
    TakeLog();
    // The notifications a selection layer would take go on too.
    for (const uint32_t notifyId : {3u, 5u, 9u})
        FrameNotify(item, notifyId, 40 + notifyId, nullptr);
    FrameDestroy(item);
    // Each entry is the item's code, the notification and its parameter, 40 plus the id.
    // Destroying the item adds no entry.
    EXPECT_EQ((CtlFlistTestLog{"item:3:3:43", "item:3:5:45", "item:3:9:49"}), TakeLog());
}

TEST_F(CtlFrameListTest, WrappersOfAListThatIsGoneAnswerNothing) {
    MakeList(0, CtlFrameListSelectProc);
    Add(1);
    FrameDestroy(m_list);
    // Both the id of a destroyed list and 0 are tried. The outs start with other values, so the
    // wrappers have to clear them even though no list is there to answer.
    for (const uint32_t listId : {m_list, 0u}) {
        SCOPED_TRACE(listId);
        CAssertCatcher catcher;
        EXPECT_EQ(0u, CtlFrameListAddItem(listId, 0, 2, CtlFlistTestItemProc, nullptr));
        EXPECT_EQ(0u, CtlFrameListGetItemFrameId(listId, 1));
        FrameRect rect{1, 2, 3, 4};
        CtlFrameListGetItemRect(listId, 1, &rect);
        EXPECT_EQ(0, rect.x0);
        EXPECT_EQ(0, rect.y1);
        uint32_t frameId = 9, code = 9;
        CtlFrameListGetRelatedItem(listId, CTL_FRAME_LIST_FIRST, 0, &frameId, &code);
        EXPECT_EQ(0u, frameId);
        EXPECT_EQ(0u, code);
        EXPECT_FALSE(CtlFrameListGetSelection(listId, &code));
        EXPECT_EQ(0u, code);
        EXPECT_NE(0u, catcher.Count());
    }
}

TEST_F(CtlFrameListTest, MessagesWithoutTheirRecordsAreRefused) {
    MakeList(0);
    Add(1);
    // With a handler set, the resort case fails over its missing code and not over m_sortHandler.
    SetSort(CtlFlistTestAfter);
    uint32_t code = 1, word = 0;
    // Each case lacks the record or the out it needs and must name it in one assertion. Messages
    // that the plain list does not know, such as the layer's select, are ignored without one.
    struct Case {
        uint32_t msgId;
        void* param;
        void* out;
        const char* text;  // null: no assertion
    } cases[] = {
        {CTL_FRAME_LIST_MSG_ADD_ITEM, nullptr, &word, "item"},
        {CTL_FRAME_LIST_MSG_GET_RELATED_ITEM, nullptr, nullptr, "msg"},
        {CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID, nullptr, &word, "childCode"},
        {CTL_FRAME_LIST_MSG_GET_ITEM_FRAME_ID, &code, nullptr, "itemFrameId"},
        {CTL_FRAME_LIST_MSG_GET_ITEM_RECT, &code, nullptr, "itemRect"},
        {CTL_FRAME_LIST_MSG_IS_EMPTY, nullptr, nullptr, "isEmpty"},
        {CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN, &code, nullptr, "isShown"},
        {CTL_FRAME_LIST_MSG_IS_ITEM_SHOWN, nullptr, &word, "childCode"},
        {CTL_FRAME_LIST_MSG_MOVE_ITEM, nullptr, nullptr, "msg"},
        {CTL_FRAME_LIST_MSG_RESORT_ITEM, nullptr, nullptr, "childCode"},
        {CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, nullptr, nullptr, "layoutHandler"},
        {CTL_FRAME_LIST_MSG_SET_MEASURE_HANDLER, nullptr, nullptr, "measureHandler"},
        {CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, nullptr, nullptr, "sortHandler"},
        {CTL_FRAME_LIST_MSG_SHOW_ITEM, nullptr, nullptr, "msg"},
        {CTL_FRAME_LIST_MSG_SELECT, &code, &word, nullptr},  // the layer's: not the list's
        {95, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        CAssertCatcher catcher;
        FrameSendMsg(m_list, c.msgId, c.param, c.out);
        EXPECT_EQ(CtlFlistTestTexts(c.text), catcher.Texts());
        // The word is shared by all cases and stays 0, so no refused message wrote an answer.
        EXPECT_EQ(0u, word);
    }
    EXPECT_EQ((CtlFlistCodes{1}), Order());
}

}  // namespace
