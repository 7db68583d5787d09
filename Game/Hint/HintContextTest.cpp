// The hints triggered so far: each once, until they are forgotten.

#include "Game/Hint/HintContext.h"

#include <gtest/gtest.h>

namespace {

TEST(HintContextTest, ATriggeredHintIsShownUntilForgotten) {
    HintForgetShown();
    EXPECT_FALSE(HintIsShown(7));
    HintTrigger(7);
    HintTrigger(7);
    HintTrigger(9);
    EXPECT_TRUE(HintIsShown(7));
    EXPECT_TRUE(HintIsShown(9));
    EXPECT_FALSE(HintIsShown(8));
    HintForgetShown();
    EXPECT_FALSE(HintIsShown(7));
    EXPECT_FALSE(HintIsShown(9));
}

}  // namespace
