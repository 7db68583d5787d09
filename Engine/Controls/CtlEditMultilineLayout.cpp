// The multi-line edit's layout: the display text wrapped into lines, the
// displayed lines and the ranges the keys and the bar show, the caret's
// lines and its x.

#include "Engine/Controls/CtlEditMultiline.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameInt.h"

#include <algorithm>
#include <cmath>

namespace {

// The layout runs this far down at least, further for texts of more lines.
constexpr float CTL_EDIT_LAYOUT_DEPTH = 100000.0f;
// A page holds the lines whose height fits, within this much of a unit.
constexpr float CTL_EDIT_FIT_SLACK = 1.0f / 128;
constexpr float CTL_EDIT_BAR_GAP_LINES = 0.25f;

// The first line of the page around the caret's line: the caret's line in
// the middle, the page within the text.
uint32_t CtlEditPageAround(uint32_t caretLine, uint32_t pageLines, uint32_t lastFirst) {
    return std::min(caretLine - std::min(caretLine, (pageLines - 1) / 2), lastFirst);
}

}  // namespace

namespace Ctl {

// ---- Lines ----

void CCtlEditLines::Lay(uint32_t frameId, const char16_t* text, uint32_t count, float left, float right,
                        uint32_t style, float lineHeight) {
    m_text = text;
    m_count = count;
    m_lines.SetCount(0);
    if (count && lineHeight > 0) {
        // Room for a line per character, so the layout never stops early.
        const float depth = std::max(CTL_EDIT_LAYOUT_DEPTH, float(count + 2) * lineHeight);
        FrameTextParams params = {FRAME_TEXT_PARAM_LINE_DATA, nullptr, nullptr, &m_lines, nullptr, 0, nullptr, 0};
        FrameMeasureText(frameId, text, count, {left, -depth, right, 0}, 0, style, 0, &params);
    }
    // The lines up to the first that takes nothing before the end.
    uint32_t covered = 0, kept = 0;
    while (kept < m_lines.Count() && Start(kept) == covered && m_lines[kept].consumed && covered < count)
        covered += m_lines[kept++].consumed;
    m_lines.SetCount(kept);
    CoverRest(covered, left, lineHeight);
}

// Each character from `from` on a line of its own, then the empty line the
// caret takes after a final break or in an empty text.
void CCtlEditLines::CoverRest(uint32_t from, float left, float lineHeight) {
    const auto add = [&](uint32_t at, uint32_t length) {
        const float top = -float(m_lines.Count()) * lineHeight;
        m_lines.Add({m_text + at, length, length, left, top - lineHeight, left, top});
    };
    for (uint32_t i = from; i < m_count; ++i)
        add(i, 1);
    if (!m_count || m_text[m_count - 1] == u'\n')
        add(m_count, 0);
}

uint32_t CCtlEditLines::End(uint32_t line) const {
    const uint32_t next = Next(line);
    return line + 1 < Count() && next > Start(line) ? next - 1 : next;
}

uint32_t CCtlEditLines::LineOf(uint32_t index) const {
    uint32_t low = 0, high = Count() - 1;
    while (low < high) {
        const uint32_t mid = low + (high - low + 1) / 2;
        if (Start(mid) <= index)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

// ---- Preparing the page ----

void CCtlMultilineEdit::LayOut(Vec2 size, CtlEditPage* page) {
    page->display.SetWipe(m_text.Wipes());
    page->hint = BuildDisplayText(&page->display);
    page->focus = ToDisplay(VisualFocus());
    page->focus.caret = std::min(page->focus.caret, page->Count());
    page->height = size.y;
    page->lineHeight = LineHeight();
    const float lineHeight = page->lineHeight;
    const float left = std::max(0.0f, std::min(IndicatorWidth(), size.x));
    float right = std::max(left, size.x);
    const uint32_t bar = ScrollBar();
    ASSERTMSG(bar, "scrollFrameId");
    if (bar && FrameIsShown(bar))
        right = std::max(left, right - FrameGetNativeSize(bar).x - CTL_EDIT_BAR_GAP_LINES * lineHeight);
    m_textArea = {left, 0, right, size.y};
    page->lines.Lay(m_frameId, page->display.Ptr(), page->Count(), left, right, uint32_t(m_textStyle), lineHeight);
}

Vec2 CCtlMultilineEdit::Size() const {
    const FrameRect rect = FrameGetRect(m_frameId);
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

TFArray<CtlEditLineRange> CCtlMultilineEdit::Lines() {
    CtlEditPage page;
    LayOut(Size(), &page);
    TFArray<CtlEditLineRange> lines;
    for (uint32_t i = 0; i < page.lines.Count(); ++i)
        lines.Add({page.lines.Start(i), page.lines.End(i)});
    return lines;
}

void CCtlMultilineEdit::Prepare(Vec2 size, CtlEditPage* page) {
    LayOut(size, page);
    const CCtlEditLines& lines = page->lines;
    const uint32_t count = lines.Count();
    const float lineHeight = page->lineHeight;
    const float fit = lineHeight > 0 ? std::floor((size.y + CTL_EDIT_FIT_SLACK) / lineHeight) : 1.0f;
    // At least one line shows, however low the frame.
    uint32_t pageLines = 1;
    if (fit >= float(count))
        pageLines = count;
    else if (fit > 1)
        pageLines = uint32_t(fit);
    const uint32_t lastFirst = count - pageLines;
    page->caretLine = lines.LineOf(page->focus.caret);
    page->first = FirstLine(*page, pageLines, lastFirst);
    page->shown = pageLines;
    m_requestedFirstLine = -1;
    PrepareRanges(*page, pageLines, lastFirst);
    PrepareCaret(page);
}

uint32_t CCtlMultilineEdit::FirstLine(const CtlEditPage& page, uint32_t pageLines, uint32_t lastFirst) const {
    const CCtlEditLines& lines = page.lines;
    uint32_t first = m_requestedFirstLine >= 0 ? uint32_t(m_requestedFirstLine) : lines.LineOf(m_displayedChars.min);
    first = std::min(first, lastFirst);
    if (page.focus.caret == m_caretSeen)
        return first;
    // A caret that moved out of the displayed lines is followed: by a line
    // when it is just beyond them, else to the page around it.
    const uint32_t caret = page.caretLine;
    if (caret + 1 == first)
        return caret;
    if (caret == first + pageLines)
        return first + 1;
    return caret < first || caret > first + pageLines ? CtlEditPageAround(caret, pageLines, lastFirst) : first;
}

void CCtlMultilineEdit::PrepareRanges(const CtlEditPage& page, uint32_t pageLines, uint32_t lastFirst) {
    const CCtlEditLines& lines = page.lines;
    const uint32_t count = lines.Count();
    const uint32_t first = page.first;
    const auto from = [&](uint32_t line) { return lines.Range(line, line + pageLines - 1); };
    m_displayedChars = from(first);
    m_lineUp = from(first ? first - 1 : 0);
    m_lineDown = from(std::min(first + 1, lastFirst));
    m_pageUp = first ? lines.Range(first - std::min(first, pageLines), first - 1) : m_displayedChars;
    const uint32_t below = first + pageLines;
    m_pageDown = below < count ? lines.Range(below, std::min(below + pageLines, count) - 1)
                               : CtlEditRange{page.Count(), page.Count()};
    m_caretPage = from(CtlEditPageAround(page.caretLine, pageLines, lastFirst));
    m_firstLine = first;
}

void CCtlMultilineEdit::PrepareCaret(CtlEditPage* page) {
    const CCtlEditLines& lines = page->lines;
    const uint32_t line = page->caretLine;
    const auto range = [&](uint32_t at) { return CtlEditLineRange{lines.Start(at), lines.End(at)}; };
    m_currentLine = range(line);
    m_previousLine = line ? range(line - 1) : m_currentLine;
    m_nextLine = line + 1 < lines.Count() ? range(line + 1) : m_currentLine;
    const uint32_t caret = page->focus.caret;
    page->caretX = XIn(*page, line, caret);
    // Any move but the vertical keys' chooses the column anew.
    if (caret != m_caretSeen && !m_keepDesiredX)
        m_recordCaretX = 1;
    m_keepDesiredX = false;
    m_caretSeen = caret;
    if (m_recordCaretX) {
        m_recordCaretX = 0;
        m_desiredCaretX = page->caretX;
    }
}

float CCtlMultilineEdit::XIn(const CtlEditPage& page, uint32_t line, uint32_t index) const {
    const uint32_t start = page.lines.Start(line);
    return index > start ? Width(page.display.Ptr() + start, index - start) : 0.0f;
}

// A text that fits gives a page covering the range, so the bar cannot
// scroll. Otherwise one position a line: 0 shows the first line, the last
// position the last page. A bar told of a new extent is painted again.
bool CCtlMultilineEdit::SetBar(const CtlEditPage& page) const {
    const uint32_t id = m_frameId;
    const uint32_t bar = ScrollBar();
    if (!bar)
        return true;
    const uint32_t count = page.lines.Count();
    const bool fits = page.shown >= count;
    const uint32_t barPage = fits ? count : 1;
    const CtlScrollRange range = {0, fits ? count - 1 : count - page.shown + 1};
    const CtlScrollRange now = CtlScrollGetRange(bar);
    const bool extent = CtlScrollGetPage(bar) != barPage || now.min != range.min || now.max != range.max;
    if (extent) {
        CtlScrollSetPage(bar, barPage);
        if (FrameIsValid(bar))
            CtlScrollSetRange(bar, range);
        if (FrameIsValid(bar))
            FrameInvalidate(bar);
    }
    if (!fits && FrameIsValid(bar) && CtlScrollGetPosition(bar) != page.first)
        CtlScrollSetPosition(bar, page.first);
    return FrameIsValid(id);
}

}  // namespace Ctl
