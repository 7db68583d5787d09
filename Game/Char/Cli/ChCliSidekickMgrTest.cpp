// The player's sidekick state: down, up or none, and nothing else.

#include "Game/Char/Cli/ChCliSidekickMgr.h"

#include <gtest/gtest.h>

namespace {

TEST(ChCliSidekickTest, TheStateIsDownUpOrNoneAndNothingElse) {
    CharClient::CSidekickMgr sidekick;
    EXPECT_FALSE(sidekick.IsSidekicked());
    EXPECT_EQ(sidekick.GetSidekickState(), uint32_t(CharClient::CHAR_SIDEKICK_NONE));
    struct Case {
        uint32_t state;
        bool taken, active;
        uint32_t after;
    };
    // One object runs through all rows, so their order counts: the last row tries 3, is refused,
    // and must still read 2, which the row before it set. The row of 2 also shows a state that is
    // accepted yet not sidekicked.
    const Case cases[] = {{0, true, true, 0}, {1, true, true, 1}, {2, true, false, 2}, {3, false, false, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(sidekick.SetSidekickState(c.state), c.taken) << c.state;
        EXPECT_EQ(sidekick.IsSidekicked(), c.active) << c.state;
        EXPECT_EQ(sidekick.GetSidekickState(), c.after) << c.state;
    }
}


}  // namespace
