/*
 * Checks the style table against values written out a second time, then the answer for style
 * numbers past its end. The first test covers what the compile-time checks do not: fonts, flags
 * and exact colours. The second catches the assertions in order to see the fallback row.
 */
#include "Game/Const/ConstTxtStyle.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

TEST(ConstTxtStyleTest, EveryRowHasItsFontFlagsAndColour) {
    struct Case {
        uint32_t style;
        uint32_t font;
        uint32_t flags;
        uint32_t red, green, blue;
    };
    const Case cases[] = {
        {0, 0, 0, 255, 255, 255},    {1, 1, 0, 255, 255, 255},    {5, 5, 0, 255, 255, 255},
        {11, 11, 0, 255, 255, 255},  {12, 12, 0, 255, 255, 255},  {13, 13, 64, 255, 255, 255},
        {14, 3, 0, 180, 180, 180},   {15, 3, 66, 255, 234, 184},  {16, 3, 66, 160, 160, 160},
        {17, 3, 66, 255, 245, 223},  {18, 5, 64, 255, 234, 184},  {19, 9, 16, 255, 234, 184},
        {20, 0, 64, 240, 240, 240},  {21, 5, 16, 248, 197, 110},  {22, 3, 16, 255, 255, 255},
        {23, 5, 64, 255, 234, 184},  {24, 5, 64, 240, 240, 240},  {25, 11, 0, 240, 240, 240},
    };
    for (const Case& c : cases) {
        const ConstTextStyle* style = ConstTxtStyleGet(c.style);
        ASSERT_NE(style, nullptr) << c.style;
        EXPECT_EQ(style->styleId, c.style);
        EXPECT_EQ(style->fontId, c.font) << c.style;
        EXPECT_EQ(style->flags, c.flags) << c.style;
        EXPECT_EQ(style->red, c.red) << c.style;
        EXPECT_EQ(style->green, c.green) << c.style;
        EXPECT_EQ(style->blue, c.blue) << c.style;
    }
    // The plain styles use the font of their own number.
    for (uint32_t style = 0; style <= 12; ++style) {
        // Takes in the plain styles that the cases above leave out, 2 to 4 and 6 to 10.
        EXPECT_EQ(ConstTxtStyleGet(style)->fontId, style);
        EXPECT_EQ(ConstTxtStyleGet(style)->flags, 0u);
    }
}

TEST(ConstTxtStyleTest, AStyleOutOfRangeAssertsAndAnswersThePlainStyle) {
    CAssertCatcher asserts;
    // 26 is the first number past the table and 0xFFFFFFFF the largest.
    for (uint32_t style : {uint32_t(CONST_TXT_STYLES), 27u, 0xFFFFFFFFu}) {
        const ConstTextStyle* answer = ConstTxtStyleGet(style);
        // Compares addresses, so the answer must be row 0 itself.
        EXPECT_EQ(answer, ConstTxtStyleGet(0)) << style;
    }
    // Three texts for three bad styles: the calls with style 0 add none.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>(3, "index < arrsize(s_textStyle)"));
    EXPECT_EQ(ConstTxtStyleGet(CONST_TXT_STYLES - 1)->styleId, CONST_TXT_STYLES - 1);
}

}  // namespace
