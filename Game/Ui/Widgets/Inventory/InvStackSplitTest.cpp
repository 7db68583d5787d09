// The stack split: its opening amount, and what confirming an amount moves
// (nothing for 0, the amount otherwise, never more than the stack); the
// dialog closes either way.

#include "Game/Ui/Widgets/Inventory/InvDialogTestUtil.h"
#include "Game/Ui/Widgets/Inventory/InvStackSplit.h"

#include "Engine/Controls/CtlBtn.h"
#include "Game/Ui/Widgets/Common/EditMeter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace InvStackSplitTests {

using namespace Ui::Inventory;

// One stack size and the opening amount expected for it.
struct InvStackSplitCase {
    uint32_t stackSize;
    uint32_t value;
};

// Below 4 the split offers one item; from 4 on half the stack, rounded
// down.
TEST(InvStackSplitTest, InitialValueByStackSize) {
    // The sizes 3 and 4 sit on either side of the threshold, and 5 and 9 show that an odd stack
    // rounds down.
    const InvStackSplitCase cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 4}, {250, 125}};
    for (const InvStackSplitCase& c : cases)
        EXPECT_EQ(Ui::Inventory::InvStackSplitInitialValue(c.stackSize), c.value) << "stack " << c.stackSize;
}

// Records each reported split in order, so a test can check the item, the amount and that there
// was just one call.
class CInvSplitTestNotify final : public Ui::Inventory::IStackSplitNotify {
public:
    void OnSplitItem(ItemClient::IItem* item, uint32_t count) override { splits.push_back({item, count}); }
    std::vector<std::pair<ItemClient::IItem*, uint32_t>> splits;
};

// Opens a real dialog under a bare slot frame and drives it through the same messages and button
// click that a player's input leads to.
class InvStackSplitFrameTest : public CInvWindowTestBase {
protected:
    // The split of a stack of seven under a slot stand-in.
    uint32_t Open() {
        m_slot = FrameCreate(m_parent, 0, 6, nullptr, nullptr);
        FrameSetPosAndSize(m_slot, {200, 200}, {54, 54});
        const uint32_t dialog = Ui::Inventory::InvStackSplitOpen(m_slot, &m_notify, &m_stack);
        Advance();
        return dialog ? CtlDialogGetPage(dialog) : 0;
    }
    static uint32_t Amount(uint32_t page) {
        uint32_t value = 0;
        FrameSendMsg(FrameGetChild(page, INV_STACK_SPLIT_CHILD_AMOUNT), EDIT_METER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    // Sets the amount as if typed, then clicks confirm, so the page gets the click through its
    // child notification.
    static void Confirm(uint32_t page, uint32_t value) {
        FrameSendMsg(FrameGetChild(page, INV_STACK_SPLIT_CHILD_AMOUNT), EDIT_METER_MSG_SET_VALUE, &value, nullptr);
        CtlBtnClick(FrameGetChild(page, INV_STACK_SPLIT_CHILD_CONFIRM));
    }

    CInvSlotTestItem m_stack{40, &m_defs.potion, 7};
    CInvSplitTestNotify m_notify;
    uint32_t m_slot = 0;
};

// The amount put into the field and the amount the slot should be told.
struct InvSplitConfirmCase {
    uint32_t typed;
    uint32_t moved;  // 0: no move
};

TEST_F(InvStackSplitFrameTest, ConfirmingMovesTheAmountAndZeroMovesNothing) {
    // The stack holds 7, so 7 is the largest amount that passes unchanged, and 9 is cut to 7 by
    // the field's maximum.
    const InvSplitConfirmCase cases[] = {{0, 0}, {1, 1}, {3, 3}, {7, 7}, {9, 7}};
    for (const InvSplitConfirmCase& c : cases) {
        // The recorder is shared by all cases, so it is emptied before each one.
        m_notify.splits.clear();
        const uint32_t page = Open();
        ASSERT_NE(page, 0u);
        EXPECT_EQ(Amount(page), 3u) << "half the stack to start";
        Confirm(page, c.typed);
        Advance();
        if (c.moved)
            EXPECT_EQ(m_notify.splits, (std::vector<std::pair<ItemClient::IItem*, uint32_t>>{{&m_stack, c.moved}}))
                << c.typed;
        else
            EXPECT_TRUE(m_notify.splits.empty()) << "confirming 0 moves nothing";
        EXPECT_EQ(FrameGetChild(m_slot, INV_STACK_SPLIT_CHILD_CODE), 0u) << "the dialog closed";
        // The slot goes too, so the next round can create a new one under the same parent with the
        // same child code.
        FrameDestroy(m_slot);
    }
}

}  // namespace InvStackSplitTests
