// The multi-line edit's painting and hit test: the displayed lines, the
// highlight line by line, the caret, the input-method indicator, the marks
// and clauses of the displayed lines.

#include "Engine/Controls/CtlEditMultiline.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameInt.h"

#include <algorithm>

namespace {

constexpr float CTL_EDIT_LINES_INDICATOR_PIXELS = 16.0f;

}  // namespace

namespace Ctl {

void CCtlMultilineEdit::Paint(const FramePaintMsg& msg) {
    const uint32_t id = m_frameId;
    CtlEditPage page;
    Prepare({msg.width, msg.height}, &page);
    if (!SetBar(page))
        return;
    const uint32_t count = page.Count();
    ASSERTMSG(m_displayedChars.min <= count, "m_displayedChars.min <= displayText.Count()");
    ASSERTMSG(m_displayedChars.max <= count, "m_displayedChars.max <= displayText.Count()");
    const uint32_t from = std::min(m_displayedChars.min, count);
    const uint32_t to = std::min(std::max(m_displayedChars.max, from), count);
    const FrameRect area = {m_textArea.left, m_textArea.bottom, m_textArea.right, m_textArea.height};
    if (!SendDrawText(page.display.Ptr() + from, to - from, area, 0, page.hint))
        return;
    if (FrameHasFocus(id) && !PaintFocus(page))
        return;
    if (m_imeLanguage && !PaintIndicator(page))
        return;
    PaintRuns(DrawnLines(page), count);
}

bool CCtlMultilineEdit::PaintFocus(const CtlEditPage& page) {
    const CtlEditVisualFocus& focus = page.focus;
    const bool caretOn = m_flags & CTL_EDIT_FLAG_CARET_ON;
    const uint32_t from = std::min(focus.highlightFrom, focus.highlightTo);
    const uint32_t to = std::max(focus.highlightFrom, focus.highlightTo);
    if (from < to && (caretOn || !focus.blinking) && !PaintHighlight(page, from, to))
        return false;
    if (!focus.caretShown || !caretOn || !page.CaretShown())
        return true;
    const float pixel = FrameGetPixelSize();
    const float x = m_textArea.left + std::min(page.caretX, m_textArea.right - m_textArea.left);
    const float top = page.LineTop(page.caretLine - page.first);
    return SendPart(CTL_EDIT_PART_CARET, {x - pixel, top - page.lineHeight, x + pixel, top}, CTL_EDIT_LAYER_FOCUS);
}

// Each displayed line's share of the highlight, the break it takes included.
bool CCtlMultilineEdit::PaintHighlight(const CtlEditPage& page, uint32_t from, uint32_t to) {
    const float left = m_textArea.left;
    for (uint32_t j = 0; j < page.shown; ++j) {
        const uint32_t line = page.first + j;
        const uint32_t a = std::max(from, page.lines.Start(line));
        const uint32_t b = std::min(to, page.lines.Next(line));
        if (a >= b)
            continue;
        const float top = page.LineTop(j);
        const FrameRect box = {left + XIn(page, line, a), top - page.lineHeight,
                               std::min(left + XIn(page, line, b), m_textArea.right), top};
        if (!SendPart(CTL_EDIT_PART_SELECTION, box, CTL_EDIT_LAYER_FOCUS))
            return false;
    }
    return true;
}

// The indicator in the top-left corner; the input-method windows go under
// the caret's line.
bool CCtlMultilineEdit::PaintIndicator(const CtlEditPage& page) {
    const uint32_t id = m_frameId;
    const float h = page.height;
    const float side = std::max(page.lineHeight, CTL_EDIT_LINES_INDICATOR_PIXELS * FrameGetPixelSize());
    if (!SendPart(CTL_EDIT_PART_IME_INDICATOR, {0, h - side, side, h}, CTL_EDIT_LAYER_INDICATOR))
        return false;
    const uint32_t shownLine = std::min(page.caretLine - std::min(page.caretLine, page.first), page.shown - 1);
    m_imeAnchor = {m_textArea.left + page.caretX, page.LineTop(shownLine) - page.lineHeight};
    PlaceImeWindows();
    return FrameIsValid(id);
}

// The runs count indices from the first record's text: a record of no
// characters at the display text's start leads.
TFArray<FrameTextLine> CCtlMultilineEdit::DrawnLines(const CtlEditPage& page) const {
    TFArray<FrameTextLine> drawn;
    drawn.Add({page.display.Ptr(), 0, 0, m_textArea.left, 0, m_textArea.left, 0});
    for (uint32_t j = 0; j < page.shown; ++j) {
        FrameTextLine line = page.lines[page.first + j];
        const float down = page.LineTop(j) - line.y1;
        line.y0 += down;
        line.y1 += down;
        drawn.Add(line);
    }
    return drawn;
}

// The displayed line the point lies on (the last one below them all), and
// the nearer boundary of the character under it.
uint32_t CCtlMultilineEdit::HitTest(Vec2 point) {
    CtlEditPage page;
    Prepare(Size(), &page);
    ASSERTMSG(m_displayedChars.min <= m_displayedChars.max, "m_displayedChars.min <= m_displayedChars.max");
    uint32_t j = 0;
    while (j + 1 < page.shown && page.LineTop(j) - page.lineHeight > point.y)
        ++j;
    const uint32_t line = page.first + j;
    const uint32_t start = page.lines.Start(line);
    const uint32_t length = page.lines.End(line) - start;
    const uint32_t at = start + DisplayIndexAt(page.display.Ptr() + start, length, point.x - m_textArea.left);
    m_recordCaretX = 1;
    return ToLogical(at);
}

}  // namespace Ctl
