// One line at a time: the font's fit, cut at a line feed inside it, then
// moved back to the last place where the line rules allow a break.

#include "Engine/Cinema/CinTextUtil.h"

#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrFont.h"

#include <algorithm>

namespace {

class CCinFontMeasure final : public CICinTextMeasure {
public:
    explicit CCinFontMeasure(CIGrFont* font) : m_font(font) {}

    uint32_t FitChars(const char16_t* text, uint32_t count, float width, float height) const override {
        uint32_t fit = 0;
        GrFontMeasureText(m_font, text, count, width, height, 0, &fit, nullptr);
        return fit;
    }

private:
    CIGrFont* m_font;
};

// Where the next line may start: before c, after p.
bool CinTextIsBreak(char16_t p, char16_t c) {
    if (!(c <= u' ' || FrameTextIsWide(c) || FrameTextIsWide(p)))
        return false;
    return !FrameTextMayNotBeginLine(c) && !FrameTextMayNotEndLine(p);
}

// Where to look for a line feed: the fitting part, and a line feed (alone
// or after a CR) just after it, which ends the line as well; else the next
// line would start with it and be empty.
uint32_t CinTextFeedSearchEnd(const char16_t* t, uint32_t n, uint32_t fit) {
    uint32_t end = fit;
    if (end < n && t[end] == u'\r')
        ++end;
    return end < n && t[end] == u'\n' ? end + 1 : fit;
}

struct CinTextLine {
    uint32_t length;    // characters of the line
    uint32_t consumed;  // characters up to where the next line starts
};

// The line at the start of t, n characters long (t[n] is 0).
CinTextLine CinTextNextLine(const char16_t* t, uint32_t n, const CICinTextMeasure& measure, float width,
                            float height) {
    // A width too narrow for one character still shows one per line.
    const uint32_t fit = n ? std::clamp(measure.FitChars(t, n, width, height), 1u, n) : 0;
    uint32_t length = fit;
    uint32_t skip = 0;
    const uint32_t feedSearch = CinTextFeedSearchEnd(t, n, fit);
    if (const char16_t* feed = std::find(t, t + feedSearch, u'\n'); feed != t + feedSearch) {
        length = uint32_t(feed - t);
        skip = 1;
        if (length && t[length - 1] == u'\r') {
            --length;
            skip = 2;
        }
    }
    const uint32_t atFeed = length;
    for (uint32_t k = length; k >= 1; --k) {
        if (CinTextIsBreak(t[k - 1], t[k])) {
            length = k;
            break;
        }
    }
    uint32_t next = length + (skip && length == atFeed ? skip : 0);
    while (t[next] && t[next] <= u' ' && t[next] != u'\n' && t[next] != u'\r')
        ++next;
    return {length, next};
}

} // namespace

std::vector<std::u16string> CinTextBreakLines(const char16_t* text, CIGrFont* font, float width, float fontHeight) {
    return CinTextBreakLines(text, CCinFontMeasure(font), width, fontHeight);
}

std::vector<std::u16string> CinTextBreakLines(const char16_t* text, const CICinTextMeasure& measure, float width,
                                              float fontHeight) {
    std::vector<std::u16string> lines;
    const char16_t* t = text ? text : u"";
    for (;;) {
        const uint32_t n = uint32_t(std::char_traits<char16_t>::length(t));
        const CinTextLine line = CinTextNextLine(t, n, measure, width, fontHeight);
        lines.emplace_back(t, line.length);
        if (line.length >= n)
            return lines;
        t += line.consumed;
    }
}
