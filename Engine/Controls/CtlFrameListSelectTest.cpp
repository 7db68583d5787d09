/*
 * Runs a frame list whose procedure is CtlFrameListSelectProc and checks which item is selected
 * and who is told about each change. Tests build a list with MakeSelectList, empty the log with
 * TakeLog, act by message, input, notification or frame call, and compare the new log with the one
 * that Moved builds. Child codes start at 1 throughout, because Selected and Moved use 0 for no
 * selection. The log is shared state, so whatever the set-up wrote has to be taken before the step
 * under test.
 */
#include "Engine/Controls/CtlFrameList.h"

#include "Engine/Controls/CtlFrameListTestItems.h"
#include "Engine/Controls/CtlSend.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CtlFrameListSelectTest : public CtlFlistTestBase {
protected:
    // A list with its selection layer holding items 1 to count.
    void MakeSelectList(uint32_t style, uint32_t count) {
        MakeList(style, CtlFrameListSelectProc);
        for (uint32_t code = 1; code <= count; ++code)
            Add(code);
    }
    void Select(uint32_t code) const { CtlSendMsg90(m_list, &code); }
    // The selected code, 0 for none.
    uint32_t Selected() const {
        // The 99 shows whether the getter wrote its out value: with nothing selected it has to
        // return false and also store 0, or the check below fails.
        uint32_t code = 99;
        const bool have = CtlFrameListGetSelection(m_list, &code);
        EXPECT_EQ(have ? code : 0u, code);
        return have ? code : 0;
    }
    // Callers run Advance first, so that the stack has placed the items. With items 10 high, item
    // 2 covers y 380 to 390 on the screen and its centre is (200, 385).
    Vec2 Centre(uint32_t code) const {
        FrameRect rect{};
        CtlFrameListGetItemRect(m_list, code, &rect);
        return {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    }
    // The log of a selection moving from one code to another, 0 for none.
    static CtlFlistTestLog Moved(uint32_t from, uint32_t to) {
        // The order matters: the old item hears first, then the owner, and only then the new item
        // and the owner again. Moved(1, 2) gives deselect:1, list:4:1, select:2, list:5:2;
        // Moved(0, 0) is empty.
        CtlFlistTestLog log;
        if (from)
            log = {"deselect:" + std::to_string(from), "list:4:" + std::to_string(from)};
        if (to)
            log.insert(log.end(), {"select:" + std::to_string(to), "list:5:" + std::to_string(to)});
        return log;
    }
};

TEST_F(CtlFrameListSelectTest, SelectingTellsTheItemsAndTheOwner) {
    MakeSelectList(0, 3);
    TakeLog();
    EXPECT_EQ(0u, Selected());
    Select(1);
    EXPECT_EQ(Moved(0, 1), TakeLog());
    EXPECT_EQ(1u, Selected());
    Select(2);
    EXPECT_EQ(Moved(1, 2), TakeLog());
    // The selected item again changes nothing.
    Select(2);
    EXPECT_EQ(CtlFlistTestLog{}, TakeLog());
    CtlSendMsg88Void(m_list);
    EXPECT_EQ(Moved(2, 0), TakeLog());
    EXPECT_EQ(0u, Selected());
    // With nothing selected, a second clear has nobody to tell and must stay silent.
    CtlSendMsg88Void(m_list);
    EXPECT_EQ(CtlFlistTestLog{}, TakeLog());
    // The list's own messages pass the layer.
    EXPECT_EQ(Item(3), CtlFrameListGetItemFrameId(m_list, 3));
}

TEST_F(CtlFrameListSelectTest, RefusedSelectionKeepsTheOldOne) {
    MakeSelectList(0, 2);
    Select(1);
    // Hidden while item 1 is selected, so the second case meets an item that exists but is not
    // shown, and the first case one that does not exist.
    CtlFrameListShowItem(m_list, 2, false);
    TakeLog();
    struct Case {
        uint32_t code;
        const char* text;
    } cases[] = {
        {9, "itemFrameId"},
        {2, "FrameIsShown(itemFrameId)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A catcher for each case, so Texts holds just the assertion of this one.
        CAssertCatcher catcher;
        Select(c.code);
        EXPECT_EQ((std::vector<std::string>{c.text}), catcher.Texts());
        EXPECT_EQ(1u, Selected());
        EXPECT_EQ(CtlFlistTestLog{}, TakeLog());
    }
    CAssertCatcher catcher;
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_GET_SELECTION, nullptr, nullptr);
    FrameSendMsg(m_list, CTL_FRAME_LIST_MSG_SELECT, nullptr, nullptr);
    // A null out is asserted, yet the return value still says that something is selected. The
    // three texts below come in the order of the three calls.
    EXPECT_TRUE(CtlFrameListGetSelection(m_list, nullptr));
    EXPECT_EQ((std::vector<std::string>{"selection", "childCode", "selectedCode"}),
              catcher.Texts());
    EXPECT_EQ(1u, Selected());
}

TEST_F(CtlFrameListSelectTest, PressesAndSpaceOnAnItemSelectIt) {
    MakeSelectList(0, 4);
    // The items need their places before Centre can give points that hit them.
    Advance();
    TakeLog();
    Click(Centre(2));
    EXPECT_EQ(Moved(0, 2), TakeLog());
    // A press on the selected item asks nothing.
    Click(Centre(2));
    EXPECT_EQ(CtlFlistTestLog{}, TakeLog());
    // Item 3 needs the focus for the key to reach it; item 2 is still the selected one here.
    FrameSetFocus(Item(3));
    Key(EVENT_KEY_DOWN, CTL_FLIST_TEST_KEY_SPACE);
    EXPECT_EQ(Moved(2, 3), TakeLog());
    // A right press asks to be hidden: the selection goes with it.
    const Vec2 third = Centre(3);
    Move(third);
    Down(1, third, 2);
    Up(1, third, 0);
    EXPECT_FALSE(FrameIsShown(Item(3)));
    // Without the neighbour style the selection is cleared and does not pass to item 2 or 4.
    EXPECT_EQ(Moved(3, 0), TakeLog());
    Advance();
    // The stack closed up: item 4 is where item 3 was.
    Click(third);
    EXPECT_EQ(Moved(0, 4), TakeLog());
}

TEST_F(CtlFrameListSelectTest, ItemsAskTheLayerThroughTheirNotifications) {
    MakeSelectList(0, 3);
    CtlFrameListShowItem(m_list, 3, false);
    TakeLog();
    // The cases share one list and build on each other: item 3 starts hidden, the second case
    // shows it, and only then can the third select it. An empty log also means that the owner did
    // not hear the item's request, as the layer kept it.
    struct Case {
        uint32_t code, notifyId;
        uint32_t selected;  // afterwards
        bool shown3;
        CtlFlistTestLog log;
    } cases[] = {
        {1, CTL_FRAME_LIST_ITEM_NOTIFY_SELECT, 1, false, Moved(0, 1)},
        {3, CTL_FRAME_LIST_ITEM_NOTIFY_SHOW, 1, true, {}},
        {3, CTL_FRAME_LIST_ITEM_NOTIFY_SELECT, 3, true, Moved(1, 3)},
        {2, CTL_FRAME_LIST_ITEM_NOTIFY_UNSELECTABLE, 3, true, {}},  // not the selected one
        {3, CTL_FRAME_LIST_ITEM_NOTIFY_HIDE, 0, false, Moved(3, 0)},
        {2, 7, 0, false, {"item:2:7:0"}},  // not the layer's: the owner hears it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + ":" + std::to_string(c.notifyId));
        FrameNotify(Item(c.code), c.notifyId, 0, nullptr);
        EXPECT_EQ(c.log, TakeLog());
        EXPECT_EQ(c.selected, Selected());
        EXPECT_EQ(c.shown3, FrameIsShown(Item(3)));
    }
}

// Items 1 to 5, item 4 hidden; the selected item goes in one of five ways.
TEST_F(CtlFrameListSelectTest, SelectionMovesOnWhenTheSelectedItemGoes) {
    enum Way { REMOVE, HIDE, ASK_HIDE, DISABLE, DESTROY };
    struct Case {
        uint32_t style;
        uint32_t selected, expected;  // 0: none
    } cases[] = {
        {CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 3, 5},  // past the hidden item
        {CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 5, 3},  // the last: the previous one
        {CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 1, 2},
        {0, 3, 0},
    };
    // Each way of going must give the same log and the same new selection, so every case runs once
    // for each way, on a list of its own.
    for (const Way way : {REMOVE, HIDE, ASK_HIDE, DISABLE, DESTROY}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(way) + ": " + std::to_string(c.style) + " " +
                         std::to_string(c.selected));
            MakeSelectList(c.style, 5);
            CtlFrameListShowItem(m_list, 4, false);
            Select(c.selected);
            TakeLog();
            // Taken while the item still exists: after a removal its code no longer leads to a
            // frame, and the validity check below needs the id.
            const uint32_t item = Item(c.selected);
            switch (way) {
            case REMOVE:
                // This message carries the code itself in the pointer-sized parameter, not the
                // address of a code as Select does.
                FrameSendMsgEx2(m_list, reinterpret_cast<void*>(uintptr_t(c.selected)));
                break;
            case HIDE: CtlFrameListShowItem(m_list, c.selected, false); break;
            case ASK_HIDE: FrameNotify(item, CTL_FRAME_LIST_ITEM_NOTIFY_HIDE, 0, nullptr); break;
            case DISABLE: FrameEnable(item, false); break;
            case DESTROY: FrameDestroy(item); break;
            }
            EXPECT_EQ(Moved(c.selected, c.expected), TakeLog());
            EXPECT_EQ(c.expected, Selected());
            // Removing and destroying end the frame; a hidden or disabled item stays in the list
            // and merely cannot keep the selection.
            EXPECT_EQ(way == REMOVE || way == DESTROY, !FrameIsValid(item));
            FrameDestroy(m_list);
        }
    }
}

TEST_F(CtlFrameListSelectTest, TheOnlyItemGoingClearsTheSelection) {
    // Even with the neighbour style there is no candidate on either side, so the result is the
    // same as without it.
    MakeSelectList(CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 1);
    Select(1);
    TakeLog();
    FrameSendMsgEx2(m_list, reinterpret_cast<void*>(uintptr_t(1)));
    EXPECT_EQ(Moved(1, 0), TakeLog());
    EXPECT_EQ(0u, Selected());
}

TEST_F(CtlFrameListSelectTest, FirstItemOfAnEmptyListIsSelectedWithTheStyle) {
    for (const uint32_t style : {0u, uint32_t(CTL_FRAME_LIST_STYLE_SELECT_FIRST)}) {
        SCOPED_TRACE(style);
        const bool first = style;
        MakeSelectList(style, 2);
        // The log is not emptied before this check, because the selection comes from adding item 1
        // itself. Adding item 2 leaves the selection alone.
        EXPECT_EQ(first ? Moved(0, 1) : CtlFlistTestLog{}, TakeLog());
        EXPECT_EQ(first ? 1u : 0u, Selected());
        // Item 2 stays when item 1 goes, but is not the first added.
        FrameSendMsgEx2(m_list, reinterpret_cast<void*>(uintptr_t(1)));
        TakeLog();
        EXPECT_EQ(0u, Selected());
        // Emptying the list makes the next item a first one again, which is why item 3 gets
        // selected with the style.
        CtlSendMsg72(m_list);
        Add(3);
        EXPECT_EQ(first ? 3u : 0u, Selected());
        CtlSendMsg72(m_list);
        // An item that came hidden is not selected, nor the one after it.
        Add(4, {40, 10, false, 0, true});
        Add(5);
        EXPECT_EQ(0u, Selected());
        FrameDestroy(m_list);
        // The next round reads its log right after the set-up, so nothing of this round may be
        // left in it.
        TakeLog();
    }
}

TEST_F(CtlFrameListSelectTest, ClearingTheListRemovesTheSelectionFirst) {
    MakeSelectList(CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 3);
    Select(2);
    TakeLog();
    // Runs in the middle of the clearing, when the owner is told of the deselection. Message 79
    // answers 1 for an empty list, so 0 here proves that the selection goes before the items do.
    s_ctlFlistTestOwnerAction = [this](const FrameNotifyMsg& msg) {
        // The items are still there.
        if (msg.notifyId == CTL_FRAME_LIST_NOTIFY_DESELECTED) {
            EXPECT_EQ(0u, CtlGetMsg79(m_list));
        }
    };
    CtlSendMsg72(m_list);
    // One deselection and no more: the neighbour style must not hand the selection on to items 1
    // or 3, which are about to go as well.
    EXPECT_EQ(Moved(2, 0), TakeLog());
    EXPECT_EQ(1u, CtlGetMsg79(m_list));
    EXPECT_EQ(0u, Selected());
}

TEST_F(CtlFrameListSelectTest, DyingListForgetsItsSelectionQuietly) {
    MakeSelectList(CTL_FRAME_LIST_STYLE_SELECT_NEIGHBOUR, 3);
    Select(2);
    TakeLog();
    // Unlike clearing, destroying the list tells neither the item nor the owner, and no neighbour
    // is chosen.
    FrameDestroy(m_list);
    EXPECT_EQ(CtlFlistTestLog{}, TakeLog());
}

TEST_F(CtlFrameListSelectTest, OwnerMayActOnTheNotificationsItGets) {
    // Each case starts with item 1 selected and asks for item 2. Destroying the list at the
    // deselection ends the log after list:4:1, so item 2 hears nothing. Selecting item 3 there
    // runs a whole selection inside the outer one, which must then give up on item 2.
    struct Case {
        const char* name;
        uint32_t notifyId;  // the owner acts on it
        bool destroy;       // else it selects item 3
        CtlFlistTestLog log;
        uint32_t selected;
    } cases[] = {
        {"destroy at deselect", CTL_FRAME_LIST_NOTIFY_DESELECTED, true, Moved(1, 0), 0},
        {"destroy at select", CTL_FRAME_LIST_NOTIFY_SELECTED, true, Moved(1, 2), 0},
        // The owner's choice wins; item 2 is never told.
        {"select at deselect", CTL_FRAME_LIST_NOTIFY_DESELECTED, false, Moved(1, 3), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeSelectList(0, 3);
        Select(1);
        TakeLog();
        s_ctlFlistTestOwnerAction = [this, &c](const FrameNotifyMsg& msg) {
            if (msg.notifyId != c.notifyId || !FrameIsValid(m_list))
                return;
            s_ctlFlistTestOwnerAction = nullptr;
            if (c.destroy)
                FrameDestroy(m_list);
            else
                Select(3);
        };
        Select(2);
        s_ctlFlistTestOwnerAction = nullptr;
        EXPECT_EQ(c.log, TakeLog());
        EXPECT_EQ(!c.destroy, FrameIsValid(m_list));
        // A destroyed list cannot be asked for its selection, so the selected value of those cases
        // is not compared.
        if (FrameIsValid(m_list)) {
            EXPECT_EQ(c.selected, Selected());
            FrameDestroy(m_list);
        }
    }
}

}  // namespace
