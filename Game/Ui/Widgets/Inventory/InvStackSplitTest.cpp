// The stack split's opening amount.

#include "Game/Ui/Widgets/Inventory/InvStackSplit.h"

#include <gtest/gtest.h>

namespace {

struct InvStackSplitCase {
    uint32_t stackSize;
    uint32_t value;
};

// Below 4 the split offers one item; from 4 on half the stack, rounded
// down.
TEST(InvStackSplitTest, InitialValueByStackSize) {
    const InvStackSplitCase cases[] = {{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 4}, {250, 125}};
    for (const InvStackSplitCase& c : cases)
        EXPECT_EQ(Ui::Inventory::InvStackSplitInitialValue(c.stackSize), c.value) << "stack " << c.stackSize;
}

}  // namespace
