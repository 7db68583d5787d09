/*
 * Rounds a value to a count of quarters, then builds the text from it: the whole part from n / 4
 * and the sign from n % 4.
 */
#include "Game/Ui/Services/Common/UiFormat.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Engine/Text/Text.h"

#include <cmath>
#include <cstdint>

namespace {

enum : uint32_t {
    UI_FORMAT_TEXT_WHOLE_EMPTY = 49789,
    UI_FORMAT_TEXT_NUMBER = 49780,
    UI_FORMAT_TEXT_LITERAL = 49787,
    // The most quarters the rounding takes.
    UI_FORMAT_QUARTERS_MAX = 0x3FFFFF,
};

// Each entry is a terminated string, found by the rest less one.
constexpr char16_t UI_FORMAT_FRACTIONS[3][2] = {{u'\u00BC', 0}, {u'\u00BD', 0}, {u'\u00BE', 0}};

uint32_t UiFormatQuarterCount(float value) {
    if (!std::isfinite(value) || value <= 0)
        return 0;
    const float quarters = value * 4;
    // Checked before rounding, so a huge value cannot overflow the integer.
    if (quarters >= float(UI_FORMAT_QUARTERS_MAX))
        return UI_FORMAT_QUARTERS_MAX;
    const uint32_t n = MathRoundToUnsigned(quarters);
    return n ? n : 1;
}

}  // namespace

const char16_t* UiFormatQuarters(float value) {
    // NaN passes this check, as it is not below 0, and shows as 0.
    ASSERTMSG(!(value < 0), "value >= 0");
    const uint32_t n = UiFormatQuarterCount(value);
    const char16_t* text = n < 4 ? TextGetCoded(UI_FORMAT_TEXT_WHOLE_EMPTY)
                                 : TextFormat(UI_FORMAT_TEXT_NUMBER, TEXT_PARAM_NUMERIC1, n / 4, TEXT_PARAM_END);
    if (const uint32_t rest = n % 4)
        text = TextConcat(text, UI_FORMAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, UI_FORMAT_FRACTIONS[rest - 1], TEXT_PARAM_END);
    return text;
}
