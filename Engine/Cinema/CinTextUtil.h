#pragma once
// Breaking subtitle text into screen lines of a given width, with the East
// Asian rules on characters that may not begin or end a line.

#include <cstdint>
#include <string>
#include <vector>

class CIGrFont;

// How many leading characters of text (count of them) fit in width pixels
// shown height pixels high.
class CICinTextMeasure {
public:
    virtual uint32_t FitChars(const char16_t* text, uint32_t count, float width, float height) const = 0;

protected:
    ~CICinTextMeasure() = default;
};

// The lines of a 0-terminated text (null is empty) in width pixels; an
// empty text is one empty line. A width in which not even one character
// fits gives one character per line.
std::vector<std::u16string> CinTextBreakLines(const char16_t* text, CIGrFont* font, float width, float fontHeight);
std::vector<std::u16string> CinTextBreakLines(const char16_t* text, const CICinTextMeasure& measure, float width,
                                              float fontHeight);
