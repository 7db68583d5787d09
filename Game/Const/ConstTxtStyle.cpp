/*
 * Looks up a text style by number in a table fixed at compile time. Two compile-time checks hold
 * the table's size, row order and colour range, so the style number can index it directly. The
 * look-up still guards its index, because that comes from the caller.
 */
#include "Game/Const/ConstTxtStyle.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

namespace {

constexpr uint32_t CONST_STYLE_WHITE = 255;

// Styles 0 to 12 are the plain white text of the font with their number.
constexpr ConstTextStyle s_textStyle[] = {
    {0, 0, 0, 255, 255, 255},     {1, 1, 0, 255, 255, 255},     {2, 2, 0, 255, 255, 255},
    {3, 3, 0, 255, 255, 255},     {4, 4, 0, 255, 255, 255},     {5, 5, 0, 255, 255, 255},
    {6, 6, 0, 255, 255, 255},     {7, 7, 0, 255, 255, 255},     {8, 8, 0, 255, 255, 255},
    {9, 9, 0, 255, 255, 255},     {10, 10, 0, 255, 255, 255},   {11, 11, 0, 255, 255, 255},
    {12, 12, 0, 255, 255, 255},   {13, 13, 64, 255, 255, 255},  {14, 3, 0, 180, 180, 180},
    {15, 3, 66, 255, 234, 184},   {16, 3, 66, 160, 160, 160},   {17, 3, 66, 255, 245, 223},
    {18, 5, 64, 255, 234, 184},   {19, 9, 16, 255, 234, 184},   {20, 0, 64, 240, 240, 240},
    {21, 5, 16, 248, 197, 110},   {22, 3, 16, 255, 255, 255},   {23, 5, 64, 255, 234, 184},
    {24, 5, 64, 240, 240, 240},   {25, 11, 0, 240, 240, 240},
};
static_assert(arrsize(s_textStyle) == CONST_TXT_STYLES);

// Row i must carry styleId i: exchanging rows 14 and 15 would fail at i = 14, where styleId would
// be 15.
constexpr bool ConstTxtStyleRowsInOrder() {
    for (uint32_t i = 0; i < arrsize(s_textStyle); ++i) {
        const ConstTextStyle& style = s_textStyle[i];
        if (style.styleId != i || style.red > CONST_STYLE_WHITE || style.green > CONST_STYLE_WHITE ||
            style.blue > CONST_STYLE_WHITE)
            return false;
    }
    return true;
}
static_assert(ConstTxtStyleRowsInOrder());

}  // namespace

const ConstTextStyle* ConstTxtStyleGet(uint32_t index) {
    ASSERT(index < arrsize(s_textStyle));
    // Repeats the test so that a style of 26 still reads row 0 when the assertion returns.
    return &s_textStyle[index < arrsize(s_textStyle) ? index : 0];
}
