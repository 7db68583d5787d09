#pragma once
// A measure for the line breaker's tests: every character one pixel wide.

#include "Engine/Cinema/CinTextUtil.h"

// The fit stops at a 0 like the font's.
class CCinTestMeasure final : public CICinTextMeasure {
public:
    uint32_t FitChars(const char16_t* text, uint32_t count, float width, float) const override {
        uint32_t fit = 0;
        while (fit < count && text[fit] && float(fit + 1) <= width)
            ++fit;
        return fit;
    }
};
