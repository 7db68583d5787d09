// The single-line edit's painting, hit test and natural size, and what
// every edit shares of them: measuring, the paint parts and their default
// colours, the text hook, the marks and clauses, the scroll offset.

#include "Engine/Controls/CtlEditInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"

#include <algorithm>
#include <cmath>

namespace {

// Default colours of the parts, ARGB; 0 is not drawn.
constexpr uint32_t CTL_EDIT_COLOR_BACKGROUND_FOCUSED = 0xFF555555;
constexpr uint32_t CTL_EDIT_COLOR_BACKGROUND = 0xFF464646;
// PaintPart indexes this table directly with the part number, so the rows must stay in part-number
// order. With a 0 entry, mark 2 and the input-method indicator get nothing from the default
// handler.
constexpr uint32_t CTL_EDIT_PART_COLORS[CTL_EDIT_PARTS] = {
    CTL_EDIT_COLOR_BACKGROUND,  // replaced by the focused colour
    0xFFF0F0F0,                 // caret
    0,                          // no part
    0x803232FA,                 // mark 1
    0,                          // mark 2
    0x8032C8C8, 0xFF64C864, 0x8064C864, 0xFFC8C832, 0x803232FA, 0x40C8C832,  // clause attributes 0..5
    0x4032C8C8,                 // clause attribute 6
    0,                          // input-method indicator
    0x60DC96A0,                 // selection
};
// Every x the single line is measured in.
constexpr float CTL_EDIT_LAYOUT_WIDTH = 100000.0f;
// The scroll offset moves by whole steps.
constexpr float CTL_EDIT_SCROLL_STEP = 80.0f;
// With a line height of 14 the indicator takes 1.5 * 14 = 21 units from the left side of the text.
constexpr float CTL_EDIT_INDICATOR_LINES = 1.5f;
constexpr float CTL_EDIT_INDICATOR_MIN_PIXELS = 16.0f;
constexpr uint32_t CTL_EDIT_SINGLE_LINE_FLAGS = FRAME_TEXT_CENTER_Y | FRAME_TEXT_SINGLE_LINE;

// Distances of 1 and 80 both give 80, and 81 gives 160, so the moved point always ends up inside
// the edge.
float CtlEditStepsUp(float distance) {
    return std::ceil(distance / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
}

// A distance of 79 gives 0 and 95 gives 80, so a shortfall of less than one step moves nothing.
float CtlEditStepsDown(float distance) {
    return std::floor(distance / CTL_EDIT_SCROLL_STEP) * CTL_EDIT_SCROLL_STEP;
}

}  // namespace

// ---- Measuring ----

float CCtlEdit::LineHeight() const {
    return FrameGetTextLineHeight(uint32_t(m_textStyle));
}

// Without an input language this is 0, and ScrollToShow then lets the text begin at the frame's
// left edge.
float CCtlEdit::IndicatorWidth() const {
    return m_imeLanguage ? CTL_EDIT_INDICATOR_LINES * LineHeight() : 0.0f;
}

float CCtlEdit::Width(const char16_t* text, uint32_t count) const {
    if (!count)
        return 0;
    return FrameMeasureText(m_frameId, text, count, {0, 0, CTL_EDIT_LAYOUT_WIDTH, CTL_EDIT_LAYOUT_WIDTH},
                            FRAME_TEXT_SINGLE_LINE, uint32_t(m_textStyle), 0, nullptr)
        .x;
}

// A binary search over prefix widths, which relies on a longer prefix never being narrower. With
// boundaries at 0, 10, 20 and 30 and x = 16, the search ends at 1 and the last step picks 2, since
// 4 is less than 6. At x = 15 the distances tie and 1 stays.
uint32_t CCtlEdit::DisplayIndexAt(const char16_t* text, uint32_t count, float x) const {
    // The last boundary at or left of x, then the nearer of it and the next.
    uint32_t low = 0, high = count;
    while (low < high) {
        // The middle is rounded up because low moves to mid itself: with low 3 and high 4,
        // rounding down would give 3 again and the loop would never end.
        const uint32_t mid = low + (high - low + 1) / 2;
        if (Width(text, mid) <= x)
            low = mid;
        else
            high = mid - 1;
    }
    if (low < count && Width(text, low + 1) - x < x - Width(text, low))
        ++low;
    return low;
}

// ---- Parts and the text hook ----

bool CCtlEdit::SendPart(uint32_t part, const FrameRect& rect, uint32_t layer) const {
    // Handlers of the part can destroy the edit, so the id is copied first and no member is read
    // after the send. On false the caller must return without touching the object.
    const uint32_t id = m_frameId;
    const float corners[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
    FrameSendPaintPart(id, part, 0, corners, layer);
    return FrameIsValid(id);
}

bool CCtlEdit::SendDrawText(const char16_t* text, uint32_t count, const FrameRect& rect, uint32_t flags,
                            bool hint) const {
    const uint32_t id = m_frameId;
    const float corners[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
    // DrawText passes word 0 on as the text flags and word 1 as the argument after the text style.
    // Word 2 tells a handler that the text is the hint; DrawText itself does not read it.
    const uint32_t words[4] = {flags, 0, hint ? 1u : 0u, 0};
    FrameSendTextMsg(id, CTL_EDIT_MSG_DRAW_TEXT, text, count, corners, words);
    return FrameIsValid(id);
}

// In the edit's own text style, which its measures use.
void CCtlEdit::DrawText(const FrameTextMsg& msg) const {
    if (msg.text)
        FrameSetText(m_frameId, msg.text, msg.value, {msg.x0, msg.y0, msg.x1, msg.y1}, msg.words[0],
                     uint32_t(m_textStyle), msg.words[1], 0, nullptr, CTL_EDIT_LAYER_TEXT);
}

void CCtlEdit::PaintPart(const FramePaintPartMsg& msg) {
    const uint32_t part = msg.kind;
    // Besides rejecting the unused number 2, this check keeps the table lookup below within its
    // bounds.
    if (part >= CTL_EDIT_PARTS || part == 2) {
        ASSERT_SWITCH_DEFAULT(part);
        return;
    }
    FrameRect rect = {msg.x0, msg.y0, msg.x1, msg.y1};
    uint32_t color = CTL_EDIT_PART_COLORS[part];
    // The inset leaves one unit free on each side, so a background 2 units wide becomes empty and
    // is dropped below.
    if (part == CTL_EDIT_PART_BACKGROUND) {
        rect = {rect.x0 + 1, rect.y0 + 1, rect.x1 - 1, rect.y1 - 1};
        if (FrameHasFocus(m_frameId) && !IsReadOnly())
            color = CTL_EDIT_COLOR_BACKGROUND_FOCUSED;
    }
    // The comparisons are negated so that a NaN coordinate is rejected along with empty and
    // inverted rectangles, before a material is built for them.
    if (!color || !(rect.x0 < rect.x1) || !(rect.y0 < rect.y1))
        return;
    CIGrMaterial* material = nullptr;
    // Materials are kept by colour and reused by later paints. A failed build is not added, so the
    // next paint tries again.
    for (const Material& made : m_materials) {
        if (made.color == color)
            material = made.material;
    }
    if (!material) {
        material = GrBuildColorMaterial(color, FRAME_UI_MATERIAL_FLAGS, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        if (!material)
            return;
        m_materials.Add({color, material});
    }
    FrameSetContentQuad(m_frameId, rect, material, {1, 1}, {0, 0}, msg.extra);
}

// ---- Marks and clauses ----

bool CCtlEdit::PaintRun(const TFArray<FrameTextLine>& lines, uint32_t from, uint32_t to, uint32_t part,
                        float inset) {
    // The text pointers of the lines must all point into one display buffer that starts at the
    // first line's text, because subtracting that pointer turns them into display indices.
    const char16_t* display = lines.Count() ? lines[0].text : nullptr;
    for (const FrameTextLine& line : lines) {
        const uint32_t start = uint32_t(line.text - display);
        // The run is cut to the characters this line draws: a run 3..9 on a line that starts at 5
        // and draws 10 becomes 5..9.
        const uint32_t a = std::max(from, start);
        const uint32_t b = std::min(to, start + line.drawn);
        if (a >= b)
            continue;
        // The inset narrows the box at both ends only horizontally. Clauses pass 1, which leaves a
        // gap of 2 units between neighbours.
        const FrameRect box = {line.x0 + Width(line.text, a - start) + inset, line.y0 - 1,
                               line.x0 + Width(line.text, b - start) - inset, line.y1 + 1};
        if (!SendPart(part, box, CTL_EDIT_LAYER_RUNS))
            return false;
    }
    return true;
}

bool CCtlEdit::PaintRuns(const TFArray<FrameTextLine>& lines, uint32_t displayCount) {
    // Marks 1 and 2 are drawn; a run is a stretch of one mark.
    const uint32_t marked = std::min(m_marks.Count(), displayCount);
    for (uint32_t i = 0; i < marked;) {
        const uint32_t mark = m_marks[i];
        uint32_t end = i + 1;
        while (end < marked && m_marks[end] == mark)
            ++end;
        if ((mark == 1 || mark == 2) && !PaintRun(lines, i, end, CTL_EDIT_PART_MARK_FIRST + mark - 1, 0))
            return false;
        i = end;
    }
    // The run reads the clauses' copy: a part's handler may change them.
    const TFArray<CtlEditClause> clauses(m_clauses);
    // Clause positions are logical indices and have to be mapped to the display before they are
    // compared with the lines.
    for (const CtlEditClause& clause : clauses) {
        if (!PaintRun(lines, ToDisplay(clause.start), ToDisplay(clause.end),
                      CTL_EDIT_PART_CLAUSE_FIRST + clause.attribute, 1))
            return false;
    }
    return true;
}

// ---- The single line ----

void CCtlEdit::ScrollToShow(float primaryX, float secondaryX, float textWidth, float frameWidth, float indicator) {
    const float f = frameWidth;
    const float g = indicator;
    // Text that fits beside the indicator is not scrolled, so any earlier offset is dropped.
    if (f - g > textWidth) {
        m_textOffset = g;
        return;
    }
    // The primary point is handled first and the secondary last, so the secondary wins when both
    // cannot be in view. With a frame of 200, offset 0 and a point at 210, the excess of 10 moves
    // the offset to -80. On the left the primary rounds down and the secondary rounds up: a
    // shortfall of 30 moves 0 and then 80.
    float x = m_textOffset + primaryX;
    if (x > f)
        m_textOffset -= CtlEditStepsUp(x - f);
    else if (x < g)
        m_textOffset += CtlEditStepsDown(g - x);
    x = m_textOffset + secondaryX;
    if (x > f)
        m_textOffset -= CtlEditStepsUp(x - f);
    else if (x < g)
        m_textOffset += CtlEditStepsUp(g - x);
    // The end of the text never comes left of the frame's right edge: with a frame of 200 and a
    // text of 500, a stepped -320 becomes -300. The early return above ensures that this lower
    // bound does not exceed the indicator's width.
    m_textOffset = std::min(std::max(m_textOffset, f - textWidth), g);
}

// Scrolling comes first, since every x below depends on the offset. Each send can end the edit's
// life, so a false result leaves at once.
void CCtlEdit::Paint(const FramePaintMsg& msg) {
    const uint32_t id = m_frameId;
    CCtlEditText display;
    display.SetWipe(m_text.Wipes());
    const bool hint = BuildDisplayText(&display);
    const char16_t* text = display.Ptr();
    // The count includes the terminator, so an empty display has a Count() of 1.
    const uint32_t count = display.Count() - 1;
    const CtlEditVisualFocus focus = ToDisplay(VisualFocus());
    const auto x = [&](uint32_t index) { return Width(text, std::min(index, count)); };
    const float f = msg.width, h = msg.height;
    const float lineHeight = LineHeight();
    const float textWidth = Width(text, count);
    ScrollToShow(x(focus.primary), x(focus.secondary), textWidth, f, IndicatorWidth());
    const float offset = m_textOffset;
    if (!SendDrawText(text, count, {offset, 0, f, h}, CTL_EDIT_SINGLE_LINE_FLAGS, hint))
        return;
    const bool caretOn = m_flags & CTL_EDIT_FLAG_CARET_ON;
    if (FrameHasFocus(id)) {
        const uint32_t from = std::min(focus.highlightFrom, focus.highlightTo);
        const uint32_t to = std::max(focus.highlightFrom, focus.highlightTo);
        // A selection scrolled wholly out of view gives an inverted rectangle here, which
        // PaintPart drops.
        const FrameRect highlight = {std::max(offset + x(from), 0.0f), 0, std::min(offset + x(to), f), h};
        const bool highlighted = from < to && (caretOn || !focus.blinking);
        if (highlighted && !SendPart(CTL_EDIT_PART_SELECTION, highlight, CTL_EDIT_LAYER_FOCUS))
            return;
        const float pixel = FrameGetPixelSize();
        float left = offset + x(focus.caret) - pixel;
        // The caret is two pixels wide and centred on its boundary. With a pixel of 1 and a frame
        // of 200, a boundary at 0 moves left from -1 to 0, and one at 200 moves it from 199 to
        // 198.
        left += left < 0 ? pixel : (left + 2 * pixel > f ? -pixel : 0);
        if (focus.caretShown && caretOn &&
            !SendPart(CTL_EDIT_PART_CARET, {left, 0, left + 2 * pixel, h}, CTL_EDIT_LAYER_FOCUS))
            return;
    }
    if (m_imeLanguage) {
        const float side = std::max(lineHeight, CTL_EDIT_INDICATOR_MIN_PIXELS * FrameGetPixelSize());
        if (!SendPart(CTL_EDIT_PART_IME_INDICATOR, {1, (h - side) / 2, 1 + side, (h + side) / 2},
                      CTL_EDIT_LAYER_INDICATOR))
            return;
        m_imeAnchor = {offset + x(focus.caret), 0};
        PlaceImeWindows();
        if (!FrameIsValid(id))
            return;
    }
    const float bottom = (h - lineHeight) / 2;
    TFArray<FrameTextLine> lines;
    // A single line built by hand lets PaintRuns serve this edit through the same line records;
    // its bottom matches the vertically centred text.
    lines.Add({text, count, count, offset, bottom, offset + textWidth, bottom + lineHeight});
    PaintRuns(lines, count);
}

uint32_t CCtlEdit::HitTest(Vec2 point) {
    const float x = point.x - m_textOffset;
    // The hint's characters are not the edit's text, so a point on them maps to index 0.
    if (x <= 0 || HintShown())
        return 0;
    if (point.x > FrameGetSize(m_frameId).x)
        return m_text.Count() - 1;
    CCtlEditText display;
    display.SetWipe(m_text.Wipes());
    BuildDisplayText(&display);
    const uint32_t at = DisplayIndexAt(display.Ptr(), display.Count() - 1, x);
    ASSERTMSG(at < display.Count(), "charCount < displayText.Count()");
    return ToLogical(at);
}

// An empty display answers with a square of one line height instead of a zero size.
void CCtlEdit::NativeSize(const FrameNativeSizeMsg& msg) {
    if (!msg.answer)
        return;
    CCtlEditText display;
    display.SetWipe(m_text.Wipes());
    BuildDisplayText(&display);
    const float lineHeight = LineHeight();
    const uint32_t flags = HasStyle(CTL_EDIT_STYLE_MULTILINE) ? 0u : uint32_t(FRAME_TEXT_SINGLE_LINE);
    Vec2 size = {lineHeight, lineHeight};
    if (display.Count() > 1)
        size = FrameMeasureText(m_frameId, display.Ptr(), display.Count() - 1, {0, 0, msg.maxWidth, msg.maxHeight},
                                flags, uint32_t(m_textStyle), 0, nullptr);
    msg.answer[0] = size.x;
    msg.answer[1] = size.y;
}

// Placing the input-method windows can destroy the edit, so the id is checked before the next
// member call.
void CCtlEdit::Resized(const FrameSizedMsg&) {
    const uint32_t id = m_frameId;
    PlaceImeWindows();
    if (FrameIsValid(id))
        PlaceCapsWarning();
}
