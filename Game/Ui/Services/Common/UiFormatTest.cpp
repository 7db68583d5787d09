// The quarter texts: the whole part and the fraction of the nearest quarter,
// at least a quarter above 0, and the values that cannot be shown.

#include "Game/Ui/Services/Common/UiFormat.h"

#include "Engine/Text/Text.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

class UiFormatQuartersTest : public CTestPropContext {};

// Builds the expected text with the same text calls as the code under test, since the results are
// coded texts and not readable ones. A negative whole stands for the empty whole part, and a null
// fraction adds no sign.
std::u16string Quarters(int whole, const char16_t* fraction) {
    const char16_t* text = whole < 0 ? TextGetCoded(49789) : TextFormat(49780, TEXT_PARAM_NUMERIC1, whole, TEXT_PARAM_END);
    if (fraction)
        text = TextConcat(text, 49787, TEXT_PARAM_LITERAL1, fraction, TEXT_PARAM_END);
    return text;
}

}  // namespace

TEST_F(UiFormatQuartersTest, ValuesShowAsWholeNumbersAndQuarters) {
    // 10.49 is 41.96 quarters, so 42: 10 whole and 2 quarters. 1.125 is 4.5 quarters and goes down
    // to 4. 1e9 stops at 0x3FFFFF quarters, which is 1048575 whole and 3 quarters.
    const struct {
        float value;
        int whole;  // -1: no whole part
        const char16_t* fraction;
    } cases[] = {
        {0, -1, nullptr},          {0.01f, -1, u"\u00BC"},  {0.75f, -1, u"\u00BE"},
        {1.25f, 1, u"\u00BC"},     {2.5f, 2, u"\u00BD"},    {3, 3, nullptr},
        {1.1f, 1, nullptr},        {10.49f, 10, u"\u00BD"}, {1.125f, 1, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), -1, nullptr},
        {std::numeric_limits<float>::infinity(), -1, nullptr},
        {1e9f, 0x3FFFFF / 4, u"\u00BE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(UiFormatQuarters(c.value)), Quarters(c.whole, c.fraction)) << c.value;
}

TEST_F(UiFormatQuartersTest, ANegativeValueIsAssertedAndShowsNothing) {
    // One assertion is expected, not one from each step.
    CAssertCatcher asserts;
    EXPECT_EQ(std::u16string(UiFormatQuarters(-2)), Quarters(-1, nullptr));
    EXPECT_EQ(asserts.Count(), 1u);
}
