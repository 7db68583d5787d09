/*
 * Checks the layout lookup from outside: the records of the default kind, the empty answer of
 * other kinds, and the asserts raised for null outputs. Where clearing is checked, the outputs
 * start with non-empty values, so an untouched one would fail.
 */
#include "Game/Const/ConstGamepad.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ConstGamepadTest, TheDefaultKindsLayout) {
    // Written as plain numbers, 127 for no chord and 9 for the chord button, so a changed constant
    // in the table shows up here.
    const FrameGamepadAlias expected[] = {
        {128, 27, 127}, {129, 34, 127}, {131, 9, 127}, {133, 2, 127},  {134, 5, 127},  {137, 6, 127},
        {138, 7, 127},  {135, 13, 127}, {136, 12, 127}, {144, 4, 127}, {145, 1, 127},  {147, 3, 127},
        {139, 2, 9},    {140, 3, 9},    {141, 4, 9},    {142, 1, 9},   {143, 8, 127},
    };
    const FrameGamepadAlias* buttons = nullptr;
    uint32_t count = 0;
    ConstGamepadGetButtons(CONST_GAMEPAD_KIND_DEFAULT, &buttons, &count);
    // Fatal checks: a wrong count or a null pointer must end the test before the loop reads
    // records.
    ASSERT_EQ(count, std::size(expected));
    ASSERT_NE(buttons, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(buttons[i].alias, expected[i].alias) << i;
        EXPECT_EQ(buttons[i].source, expected[i].source) << i;
        EXPECT_EQ(buttons[i].modifier, expected[i].modifier) << i;
    }
}

TEST(ConstGamepadTest, OtherKindsHaveNoLayout) {
    for (uint32_t kind : {1u, 2u, 0xFFFFFFFFu}) {
        const FrameGamepadAlias dummy{};
        const FrameGamepadAlias* buttons = &dummy;
        uint32_t count = 99;
        ConstGamepadGetButtons(kind, &buttons, &count);
        EXPECT_EQ(buttons, nullptr) << kind;
        EXPECT_EQ(count, 0u) << kind;
    }
}

TEST(ConstGamepadTest, AMissingOutputAssertsAndTheOtherStaysEmpty) {
    const FrameGamepadAlias dummy{};
    const FrameGamepadAlias* buttons = &dummy;
    uint32_t count = 99;
    CAssertCatcher asserts;
    ConstGamepadGetButtons(CONST_GAMEPAD_KIND_DEFAULT, &buttons, nullptr);
    EXPECT_EQ(buttons, nullptr);
    ConstGamepadGetButtons(CONST_GAMEPAD_KIND_DEFAULT, nullptr, &count);
    EXPECT_EQ(count, 0u);
    ConstGamepadGetButtons(CONST_GAMEPAD_KIND_DEFAULT, nullptr, nullptr);
    // The first two calls add one text each; the last adds both, buttonArray first, the order in
    // which the function tests them.
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"buttonCount", "buttonArray", "buttonArray", "buttonCount"}));
}

}  // namespace
