// The multi-line edit box of the dialogs.

#include "Engine/Dialog/Dialog.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <algorithm>
#include <cstring>

namespace {

// Width of the scroll bar and also the height of its two arrow boxes, so the hit test, the thumb
// and the painting all depend on it.
constexpr int32_t s_editScrollWidth = 16;
constexpr int32_t s_editMarginX = 3;
constexpr int32_t s_editMarginY = 2;
constexpr uint32_t s_editBorder = 0xFF808080;
constexpr uint32_t s_editBackground = 0xFFFFFFFF;
constexpr uint32_t s_editTextColour = 0xFF000000;
constexpr uint32_t s_editGreyText = 0xFF6D6D6D;
constexpr uint32_t s_editTrack = 0xFFEEEDE9;

// Looks at one byte only; Layout itself joins "\r\n" into a single break.
bool EditIsBreak(char c) {
    return c == '\r' || c == '\n';
}

// One character at text (at most bytes long); an ill-formed one stands for
// "?" and covers at least one byte.
unsigned EditDecode(const char* text, unsigned bytes, char32_t* codePoint) {
    *codePoint = U'?';
    // Callers walk the text by this result, so a step of zero would keep their loops on the same
    // byte forever.
    const unsigned step = std::max(1u, StrUtf8DecodeChar(text, bytes, codePoint));
    if (*codePoint == STR_INVALID_CHAR)
        *codePoint = U'?';
    return step;
}

// UTF-16 units of the text: a character above U+FFFF counts two.
unsigned EditUnits(const char* text, unsigned bytes) {
    // Both bytes of "\r\n" are counted, so a line break uses up two units of the limit.
    unsigned units = 0;
    for (unsigned at = 0; at < bytes;) {
        char32_t codePoint;
        at += EditDecode(text + at, bytes - at, &codePoint);
        units += codePoint >= 0x10000 ? 2 : 1;
    }
    return units;
}

// Copies whole characters of the text into dest (always terminated), each
// ill-formed one as "?".
void EditCopyLine(char* dest, unsigned destBytes, const char* text, unsigned bytes) {
    unsigned used = 0;
    for (unsigned at = 0; at < bytes;) {
        char32_t codePoint;
        at += EditDecode(text + at, bytes - at, &codePoint);
        char encoded[4];
        const unsigned count = StrUtf8EncodeChar(codePoint, encoded);
        // The >= keeps one byte free for the terminator: with 1024 bytes at most 1023 are text. A
        // character that does not fit whole ends the copy, so no sequence is cut in the middle.
        if (used + count >= destBytes)
            break;
        memcpy(dest + used, encoded, count);
        used += count;
    }
    dest[used] = 0;
}

// The face colour of the dialogs as 0xAARRGGBB.
uint32_t EditFaceColour() {
    return 0xFF000000 | WinGetBtnFaceColour();
}

// A small filled triangle pointing up or down, centred in the box.
void EditPaintArrow(const DlgSurface& surface, const WinRect& box, bool up, uint32_t colour) {
    // Four rows of 1, 3, 5 and 7 pixels, in reverse order for the arrow pointing down. In a box
    // from (100, 10) to (116, 26) the centre is x 108 and the rows are 16 to 19; the widest one
    // has half = 3 and covers x 105 to 111.
    const int32_t centreX = (box.left + box.right) / 2;
    const int32_t top = (box.top + box.bottom) / 2 - 2;
    for (int32_t row = 0; row < 4; ++row) {
        const int32_t half = up ? row : 3 - row;
        SurfaceFill(surface, colour, {centreX - half, top + row, centreX + half + 1, top + row + 1});
    }
}

}  // namespace

CCtlEdit::CCtlEdit(unsigned id, const WinRect& rect, unsigned style, unsigned textFlags, unsigned limit)
    : CCtl(id, rect, CTL_TABSTOP | CTL_CLICK_FOCUS), m_style(style), m_textFlags(textFlags),
      m_limit(limit) {
    // The text has to exist before Layout reads it. Layout then leaves one empty line {0, 0}, so
    // the key and mouse handlers can index m_lines even before the first paint.
    SetData("", 1);
    Layout();
}

// Replaces the whole text, with null taken as empty. Neither the limit nor EDIT_READ_ONLY is
// checked, as those bind only Insert and Erase. The caret and the scroll position go back to the
// start before the new text is laid out.
void CCtlEdit::SetText(const char* text) {
    SetData(text ? text : "", text ? StrBytes(text) : 1);
    m_caret = 0;
    m_firstLine = 0;
    Layout();
}

void CCtlEdit::SetCaret(unsigned at) {
    m_caret = at;
    // Caret() reads m_caret, so the raw offset is stored first and then replaced by its snapped
    // value: 2 in "a\r\nb" lies inside the break and becomes 1.
    m_caret = Caret();
    ShowCaret();
}

void CCtlEdit::CopyState(const CCtl& from) {
    CCtl::CopyState(from);
    // A source that is not an edit box leaves the caret and the scroll position as they are. The
    // glyph advances are not taken over; this box measures its own when it is painted. Layout
    // follows in either case and clamps the copied first line to the lines found here.
    if (const CCtlEdit* edit = dynamic_cast<const CCtlEdit*>(&from)) {
        m_caret = edit->m_caret;
        m_firstLine = edit->m_firstLine;
    }
    Layout();
}

unsigned CCtlEdit::Length() const {
    const char* text = Text();
    // The data size includes the terminator, which is not part of the text.
    return *text ? m_dataSize - 1 : 0;
}

// The caret on a character boundary inside the text.
unsigned CCtlEdit::Caret() const {
    const char* text = Text();
    // m_caret can lie beyond a text that has become shorter, hence the min. The loop then backs
    // out of UTF-8 continuation bytes and out of the gap between '\r' and '\n'. At the very end
    // text[at] is the terminator, which stops it at once.
    unsigned at = std::min(m_caret, Length());
    while (at && ((uint8_t(text[at]) & 0xC0) == 0x80 || (text[at] == '\n' && text[at - 1] == '\r')))
        --at;
    return at;
}

unsigned CCtlEdit::Next(unsigned at) const {
    const char* text = Text();
    const unsigned length = Length();
    if (at >= length)
        return length;
    // Reading text[at + 1] is fine on the last character, where it yields the terminator.
    if (text[at] == '\r' && text[at + 1] == '\n')
        return at + 2;
    char32_t ignored;
    return at + EditDecode(text + at, length - at, &ignored);
}

unsigned CCtlEdit::Previous(unsigned at) const {
    const char* text = Text();
    if (!at)
        return 0;
    if (at >= 2 && text[at - 2] == '\r' && text[at - 1] == '\n')
        return at - 2;
    unsigned back = at - 1;
    // Goes back over continuation bytes, but covers no more than four bytes in all, the longest
    // UTF-8 sequence. In "x\xC3\xA9" offset 3 first gives 2, a continuation byte, and then 1, the
    // lead byte.
    while (back && at - back < 4 && (uint8_t(text[back]) & 0xC0) == 0x80)
        --back;
    return back;
}

// Each entry holds the code point in the upper 32 bits and its advance in the low 16, as Measure
// packs them. The pointer goes into m_otherAdvances, so use it before anything is added there.
const uint64_t* CCtlEdit::FindAdvance(char32_t codePoint) const {
    for (const uint64_t& entry : m_otherAdvances) {
        if (entry >> 32 == codePoint)
            return &entry;
    }
    return nullptr;
}

// Unknown characters (typed since the last paint) count as wide as "?".
unsigned CCtlEdit::Advance(char32_t codePoint) const {
    if (codePoint < 128)
        return m_asciiAdvance[codePoint];
    const uint64_t* entry = FindAdvance(codePoint);
    return entry ? unsigned(*entry & 0xFFFF) : m_asciiAdvance[unsigned('?')];
}

// Glyph advances come from the window's fonts, which measure only during a
// paint: keep what the layout needs for the times between paints.
void CCtlEdit::Measure(const DlgSurface& surface) {
    CWindow* window = surface.window;
    if (!window)
        return;
    const unsigned font = SurfaceFont(surface, m_textFlags);
    // The ASCII advances and the line step are measured once and then kept; other characters are
    // looked up at every paint, since the text may have gained new ones.
    if (!m_measured) {
        for (unsigned c = 32; c < 127; ++c) {
            const char one[2] = {char(c), 0};
            m_asciiAdvance[c] = uint8_t(std::min(255u, window->MeasureText(font, one)));
        }
        // At least 1, because VisibleLines and OnMouseDown divide by it and treat 0 as not
        // measured yet.
        m_lineStep = std::max(1u, window->GetFontHeight(font) + window->GetLineGap(font));
        m_measured = true;
    }
    const char* text = Text();
    const unsigned length = Length();
    for (unsigned at = 0; at < length;) {
        char32_t codePoint;
        at += EditDecode(text + at, length - at, &codePoint);
        if (codePoint >= 128 && !FindAdvance(codePoint)) {
            char one[5] = {};
            StrUtf8EncodeChar(codePoint, one);
            // Capped to the 16 bits that Advance reads back; a larger value would run into the
            // code point above it.
            const unsigned advance = std::min(0xFFFFu, window->MeasureText(font, one));
            m_otherAdvances.Add(uint64_t(codePoint) << 32 | advance);
        }
    }
}

// Wraps the text into lines at its breaks and, where a line is too wide,
// after its last blank (else before the character that does not fit).
void CCtlEdit::Layout() {
    // Rebuilds all lines and leaves at least one, since the end of the text always adds a line:
    // empty text gives {0, 0} and a text ending in a break gets an empty last line. OnKey and
    // OnMouseDown index m_lines relying on that. Every change of the text must be followed by a
    // call, or the offsets in m_lines no longer fit it.
    m_lines.SetCount(0);
    const char* text = Text();
    const unsigned length = Length();
    const WinRect area = TextRect();
    const int32_t width = area.right - area.left;
    unsigned start = 0;
    unsigned at = 0;
    unsigned blankEnd = 0;
    int32_t used = 0;
    for (;;) {
        if (at >= length) {
            m_lines.Add({start, length});
            break;
        }
        if (EditIsBreak(text[at])) {
            m_lines.Add({start, at});
            // The break belongs to no line, so the next start lies beyond this end. LineEnd uses
            // that gap to tell a real break from a wrap.
            at += text[at] == '\r' && text[at + 1] == '\n' ? 2 : 1;
            start = at;
            used = 0;
            blankEnd = 0;
            continue;
        }
        char32_t codePoint;
        const unsigned step = EditDecode(text + at, length - at, &codePoint);
        const int32_t advance = int32_t(Advance(codePoint));
        // Before the first measurement only breaks split lines. The test at > start puts at least
        // one character on a line; without it a box narrower than one glyph would loop forever.
        if (m_measured && used + advance > width && at > start) {
            // Goes back to the last blank, whose following characters are then measured again on
            // the new line. With a width of 50 and advances of 10, "aaa bbb ccc" overflows at
            // offset 5, blankEnd is 4, and the lines become {0, 4}, {4, 8} and {8, 11}.
            at = blankEnd > start ? blankEnd : at;
            m_lines.Add({start, at});
            start = at;
            used = 0;
            blankEnd = 0;
            continue;
        }
        used += advance;
        at += step;
        if (text[at - step] == ' ')
            blankEnd = at;
    }
    // There may be fewer lines than before, so the first visible line is clamped again.
    ScrollTo(int32_t(m_firstLine));
}

// The line that holds the offset: a wrap point belongs to the next line.
unsigned CCtlEdit::LineOf(unsigned at) const {
    unsigned line = 0;
    for (unsigned low = 0, high = m_lines.Count(); low < high;) {
        const unsigned middle = (low + high) / 2;
        if (m_lines[middle].start <= at) {
            line = middle;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return line;
}

int32_t CCtlEdit::XOf(unsigned at) const {
    if (!m_lines.Count())
        return 0;
    const char* text = Text();
    const EditLine& line = m_lines[LineOf(at)];
    int32_t x = 0;
    // Stops at the line's end too, so an offset inside a break gets the x of the end of the line.
    for (unsigned i = line.start; i < at && i < line.end;) {
        char32_t codePoint;
        i += EditDecode(text + i, line.end - i, &codePoint);
        x += int32_t(Advance(codePoint));
    }
    return x;
}

// The character boundary of the line nearest to x.
unsigned CCtlEdit::OffsetAt(unsigned line, int32_t x) const {
    if (line >= m_lines.Count())
        return Length();
    const char* text = Text();
    const unsigned end = LineEnd(line);
    int32_t used = 0;
    unsigned at = m_lines[line].start;
    while (at < end) {
        char32_t codePoint;
        const unsigned step = EditDecode(text + at, end - at, &codePoint);
        const int32_t advance = int32_t(Advance(codePoint));
        // The middle of a glyph decides the side. With advances of 10, x = 14 passes the first
        // glyph (14 >= 5) and stops before the second (14 < 15), giving start + 1, while x = 16
        // gives start + 2.
        if (x < used + advance / 2)
            break;
        used += advance;
        at += step;
    }
    return at;
}

// The last caret place of a line: the end of a wrapped line is the start of
// the next, so the caret stays before its last character.
unsigned CCtlEdit::LineEnd(unsigned line) const {
    const EditLine& span = m_lines[line];
    // Only a wrap makes the next line start exactly where this one ends. For the lines {0, 4} and
    // {4, 8} the first one's last caret place is 3, before its blank, because LineOf(4) is already
    // the second line.
    const bool wrapped = line + 1 < m_lines.Count() && m_lines[line + 1].start == span.end;
    return wrapped && span.end > span.start ? Previous(span.end) : span.end;
}

// The area for text inside border, margins and scroll bar. Layout wraps to its width, and the
// mouse and the caret measure from its left edge, so wrapping, hit testing and painting have to
// share it.
WinRect CCtlEdit::TextRect() const {
    const int32_t border = (m_style & EDIT_BORDER) ? 1 : 0;
    const int32_t scroll = (m_style & EDIT_VSCROLL) ? s_editScrollWidth : 0;
    return {m_rect.left + border + s_editMarginX, m_rect.top + border + s_editMarginY,
            m_rect.right - border - scroll - s_editMarginX, m_rect.bottom - border - s_editMarginY};
}

unsigned CCtlEdit::VisibleLines() const {
    const WinRect area = TextRect();
    if (!m_lineStep || area.bottom <= area.top)
        return 1;
    // Counts only lines that fit completely, but never less than one, so paging and scrolling
    // still move in a very low box.
    return std::max(1u, unsigned(area.bottom - area.top) / m_lineStep);
}

void CCtlEdit::ScrollTo(int32_t firstLine) {
    // The last page stays full: with 10 lines and 3 visible the first line goes no further than 7.
    // Callers may therefore pass negative or too large values.
    const int32_t last = std::max(0, int32_t(m_lines.Count()) - int32_t(VisibleLines()));
    m_firstLine = unsigned(std::clamp(firstLine, 0, last));
}

void CCtlEdit::ShowCaret() {
    const unsigned line = LineOf(Caret());
    const unsigned visible = VisibleLines();
    if (line < m_firstLine)
        ScrollTo(int32_t(line));
    else if (line >= m_firstLine + visible)
        ScrollTo(int32_t(line - visible + 1));
}

// Puts the bytes in at the caret and moves the caret behind them. Lines are not rebuilt here;
// OnInput does that after the event.
void CCtlEdit::Insert(const char* bytes, unsigned count) {
    if (m_style & EDIT_READ_ONLY)
        return;
    const unsigned length = Length();
    // An insertion is taken whole or not at all, and a limit of 0 means none. With a limit of 4,
    // "ab" plus U+1F600 makes exactly 4 and passes; one more letter would make 5 and is dropped.
    if (m_limit && EditUnits(Text(), length) + EditUnits(bytes, count) > m_limit)
        return;
    const unsigned caret = Caret();
    // Put together in a separate array, because both halves are still read from the text that
    // SetData is about to replace.
    TFArray<char> text;
    text.Add(Text(), caret);
    text.Add(bytes, count);
    text.Add(Text() + caret, length - caret);
    text.Add('\0');
    SetData(text.Ptr(), text.Count());
    m_caret = caret + count;
}

// Both offsets must be character boundaries within the text, as Caret, Next and Previous give
// them. An empty range does nothing, which covers Backspace at the start and Delete at the end.
void CCtlEdit::Erase(unsigned from, unsigned to) {
    if ((m_style & EDIT_READ_ONLY) || from >= to)
        return;
    const unsigned length = Length();
    TFArray<char> text;
    text.Add(Text(), from);
    text.Add(Text() + to, length - to);
    text.Add('\0');
    SetData(text.Ptr(), text.Count());
    m_caret = from;
}

void CCtlEdit::MoveVertical(int32_t lines) {
    if (!m_lines.Count())
        return;
    const unsigned caret = Caret();
    // The x comes from the present caret at each move; no wanted column is stored between moves.
    const int32_t x = XOf(caret);
    const int32_t line = std::clamp(int32_t(LineOf(caret)) + lines, 0, int32_t(m_lines.Count()) - 1);
    m_caret = OffsetAt(unsigned(line), x);
}

bool CCtlEdit::OnKey(uint32_t key) {
    // The caret and its line are taken before the switch, while m_lines still matches the text; an
    // edit below makes the lines out of date until OnInput lays out again.
    const unsigned caret = Caret();
    const unsigned line = LineOf(caret);
    switch (key) {
        case KEY_ENTER:
            // False marks the key as unused and is passed on by OnInput. With the style set the
            // key counts as used even when Insert refuses the break.
            if (!(m_style & EDIT_WANT_RETURN))
                return false;
            Insert("\r\n", 2);
            break;
        case KEY_BACKSPACE: Erase(Previous(caret), caret); break;
        case KEY_DELETE: Erase(caret, Next(caret)); break;
        case KEY_LEFT: m_caret = Previous(caret); break;
        case KEY_RIGHT: m_caret = Next(caret); break;
        case KEY_UP: MoveVertical(-1); break;
        case KEY_DOWN: MoveVertical(1); break;
        case KEY_HOME: m_caret = m_lines[line].start; break;
        case KEY_END: m_caret = LineEnd(line); break;
        case KEY_SPACE: break;  // the character event types it
        default: return false;
    }
    return true;
}

bool CCtlEdit::OnMouseDown(int32_t x, int32_t y) {
    const WinRect area = TextRect();
    const int32_t border = (m_style & EDIT_BORDER) ? 1 : 0;
    const int32_t barLeft = m_rect.right - border - s_editScrollWidth;
    if ((m_style & EDIT_VSCROLL) && x >= barLeft) {
        const int32_t top = m_rect.top + border;
        const int32_t bottom = m_rect.bottom - border;
        const int32_t page = int32_t(VisibleLines());
        const int32_t first = int32_t(m_firstLine);
        if (y < top + s_editScrollWidth)
            ScrollTo(first - 1);
        else if (y >= bottom - s_editScrollWidth)
            ScrollTo(first + 1);
        else
            ScrollTo(y < ThumbRect().top ? first - page : y >= ThumbRect().bottom ? first + page : first);
        return true;
    }
    // Without a line step no row can be computed, so the click is taken but the caret stays.
    if (!m_lineStep)
        return true;
    // A click in the top margin counts as the first visible row, and one below the text goes to
    // the last line.
    const int32_t row = std::max(0, y - area.top) / int32_t(m_lineStep);
    const unsigned line = std::min(m_firstLine + unsigned(row), m_lines.Count() - 1);
    m_caret = OffsetAt(line, x - area.left);
    return true;
}

bool CCtlEdit::OnInput(const InputEvent& event) {
    bool used = true;
    switch (event.kind) {
        case INPUT_EVENT_CHAR: {
            char bytes[4];
            // Control characters and DEL are dropped here, as Enter, Backspace and Delete act
            // through their key events. A dropped character still counts as used.
            if (event.c >= 32 && event.c != 127 && event.c <= 0x10FFFF)
                Insert(bytes, StrUtf8EncodeChar(char32_t(event.c), bytes));
            break;
        }
        case INPUT_EVENT_KEY_DOWN: used = OnKey(event.a); break;
        case INPUT_EVENT_MOUSE_DOWN:
            // The hit test needs lines and a first line that fit the text. The direct return
            // leaves out ShowCaret, which would pull the view back to the caret after every click
            // on the scroll bar.
            Layout();
            return OnMouseDown(int32_t(event.a), int32_t(event.b));
        default: return false;
    }
    if (used) {
        // Layout has to come first: ShowCaret looks up the caret's line in m_lines.
        Layout();
        ShowCaret();
    }
    return used;
}

// The thumb of the scroll bar; empty when everything is visible.
WinRect CCtlEdit::ThumbRect() const {
    const int32_t border = (m_style & EDIT_BORDER) ? 1 : 0;
    const int32_t left = m_rect.right - border - s_editScrollWidth;
    const int32_t trackTop = m_rect.top + border + s_editScrollWidth;
    const int32_t trackLength = m_rect.bottom - border - s_editScrollWidth - trackTop;
    const unsigned visible = VisibleLines();
    const unsigned count = m_lines.Count();
    if (count <= visible || trackLength <= 0)
        return {left, trackTop, left, trackTop};
    const int32_t length = std::max(8, int32_t(int64_t(trackLength) * visible / count));
    const int32_t top = trackTop + int32_t(int64_t(trackLength - length) * m_firstLine / (count - visible));
    return {left, top, left + s_editScrollWidth, top + length};
}

void CCtlEdit::PaintScrollBar(const DlgSurface& surface) const {
    const int32_t border = (m_style & EDIT_BORDER) ? 1 : 0;
    const WinRect bar = {m_rect.right - border - s_editScrollWidth, m_rect.top + border,
                         m_rect.right - border, m_rect.bottom - border};
    SurfaceFill(surface, s_editTrack, bar);
    const WinRect up = {bar.left, bar.top, bar.right, bar.top + s_editScrollWidth};
    const WinRect down = {bar.left, bar.bottom - s_editScrollWidth, bar.right, bar.bottom};
    const WinRect thumb = ThumbRect();
    // Grey arrows show that there is nothing to scroll, which ThumbRect reports as an empty
    // rectangle.
    const uint32_t arrow = thumb.bottom > thumb.top ? s_editTextColour : s_editGreyText;
    for (const WinRect& box : {up, down})
        SurfaceBevel(surface, EditFaceColour(), box, 1, 1, 64, -64);
    EditPaintArrow(surface, up, true, arrow);
    EditPaintArrow(surface, down, false, arrow);
    if (thumb.bottom > thumb.top)
        SurfaceBevel(surface, EditFaceColour(), thumb, 1, 1, 64, -64);
}

void CCtlEdit::Paint(const DlgSurface& surface) {
    // Measuring comes before Layout, which wraps by the advances, and both come before anything
    // that reads m_lines or the thumb.
    Measure(surface);
    Layout();
    // Read-only boxes get the grey face too, but their text turns grey only when the control is
    // disabled.
    const bool grey = (m_style & EDIT_READ_ONLY) || (m_flags & CTL_DISABLED);
    SurfaceFill(surface, grey ? EditFaceColour() : s_editBackground, m_rect);
    if (m_style & EDIT_BORDER)
        SurfaceFrame(surface, s_editBorder, m_rect, 1);
    if (m_style & EDIT_VSCROLL)
        PaintScrollBar(surface);
    if (!surface.window || !m_lineStep)
        return;
    const WinRect area = TextRect();
    const unsigned font = SurfaceFont(surface, m_textFlags);
    const uint32_t colour = (m_flags & CTL_DISABLED) ? s_editGreyText : s_editTextColour;
    // Blue first: the lowest byte of 0xAARRGGBB is blue.
    const uint8_t bgr[3] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16)};
    const unsigned caretLine = LineOf(Caret());
    const unsigned last = std::min(m_lines.Count(), m_firstLine + VisibleLines());
    for (unsigned index = m_firstLine; index < last; ++index) {
        const int32_t top = area.top + int32_t((index - m_firstLine) * m_lineStep);
        const WinRect row = {area.left, top, area.right, top + int32_t(m_lineStep)};
        const EditLine& line = m_lines[index];
        char piece[1024];
        EditCopyLine(piece, sizeof(piece), Text() + line.start, line.end - line.start);
        surface.window->DrawTextLine(font, bgr, row, 0, piece, nullptr);
        if (index == caretLine && (m_flags & CTL_FOCUS)) {
            // Kept inside the text area, so the caret stays visible at the end of a line that
            // fills the whole width.
            const int32_t x = std::min(area.left + XOf(Caret()), area.right - 1);
            SurfaceFill(surface, s_editTextColour, {x, row.top, x + 1, row.bottom});
        }
    }
}
