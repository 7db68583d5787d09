#pragma once
// The multi-line edit: the edit of CtlEdit.h for frames made with
// CTL_EDIT_STYLE_MULTILINE. The text wraps at the edit's width, a scroll
// bar child (code 0) shows and moves the displayed lines, and the vertical
// keys move by lines and pages keeping the caret's column. Lines, ranges
// and the caret's line are in display-text indices (a token counts with
// its display text); the caret maps back to the text where it moves.
// Client context thread only.

#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Controls/CtlScroll.h"

#include <cstdint>

// A stretch of display-text indices, max excluded.
struct CtlEditRange {
    uint32_t min;
    uint32_t max;
    bool operator==(const CtlEditRange&) const = default;
};

// A line's first index and the last index the caret takes on it.
struct CtlEditLineRange {
    uint32_t start;
    uint32_t end;
    bool operator==(const CtlEditLineRange&) const = default;
};

// Where the text is drawn, in the edit's local units.
struct CtlEditTextArea {
    float left;
    float bottom;
    float right;
    float height;
};

namespace Ctl {

// The display text laid out into lines at a width. Every index of the text
// lies in one line and its end in the last: a text ending in a line break
// (or none) ends with an empty line, and where a line could take no
// character (an area narrower than one) each character left has a line of
// its own. Line i's box runs from -i - 1 to -i line heights.
class CCtlEditLines {
public:
    void Lay(uint32_t frameId, const char16_t* text, uint32_t count, float left, float right, uint32_t style,
             float lineHeight);

    uint32_t Count() const { return m_lines.Count(); }
    uint32_t Start(uint32_t line) const { return uint32_t(m_lines[line].text - m_text); }
    // Where the next line starts.
    uint32_t Next(uint32_t line) const { return Start(line) + m_lines[line].consumed; }
    // The last caret place on the line: before its break, or the text's end.
    uint32_t End(uint32_t line) const;
    // The line that holds the index (the last for the end and beyond).
    uint32_t LineOf(uint32_t index) const;
    const FrameTextLine& operator[](uint32_t line) const { return m_lines[line]; }
    // The stretch from the start of line first to the end of line last.
    CtlEditRange Range(uint32_t first, uint32_t last) const { return {Start(first), Next(last)}; }

private:
    void CoverRest(uint32_t from, float left, float lineHeight);

    const char16_t* m_text = nullptr;
    uint32_t m_count = 0;
    TFArray<FrameTextLine> m_lines;
};

// One preparation of the displayed lines: the display text, the visual
// focus and the lines, which lines show, the caret's line and x.
struct CtlEditPage {
    CCtlEditText display;
    bool hint = false;
    CtlEditVisualFocus focus{};
    CCtlEditLines lines;
    uint32_t first = 0;  // the first displayed line
    uint32_t shown = 1;  // displayed lines
    uint32_t caretLine = 0;
    float caretX = 0;
    float height = 0;  // the frame's
    float lineHeight = 0;

    uint32_t Count() const { return display.Count() - 1; }
    // The box line j of the displayed ones is drawn in.
    float LineTop(uint32_t shownLine) const { return height - float(shownLine) * lineHeight; }
    bool CaretShown() const { return caretLine >= first && caretLine < first + shown; }
};

class CCtlMultilineEdit final : public CCtlEdit {
public:
    CCtlMultilineEdit(uint32_t frameId, uint32_t style) : CCtlEdit(frameId, style) {}

    uint32_t HitTest(Vec2 point) override;
    void SetText(const char16_t* text) override;
    void Paint(const FramePaintMsg& msg) override;
    void AfterCreate() override;
    CtlEditKeyResult KeyDown(const FrameKeyMsg& msg) override;
    void Wheel(const FrameMouseMsg& msg) override;
    void ChildNotify(const FrameNotifyMsg& msg) override;
    void Resized(const FrameSizedMsg& msg) override;

    // For the tests.
    CtlEditRange DisplayedChars() const { return m_displayedChars; }
    CtlEditRange LineUpRange() const { return m_lineUp; }
    CtlEditRange LineDownRange() const { return m_lineDown; }
    CtlEditRange PageUpRange() const { return m_pageUp; }
    CtlEditRange PageDownRange() const { return m_pageDown; }
    CtlEditRange CaretPageRange() const { return m_caretPage; }
    float DesiredCaretX() const { return m_desiredCaretX; }
    CtlEditTextArea TextArea() const { return m_textArea; }
    uint32_t ScrollBar() const;
    // The lines as laid out for the frame's size now.
    TFArray<CtlEditLineRange> Lines();

private:
    // ---- Layout (CtlEditMultilineLayout.cpp) ----
    // Lays the text out for the frame's size and prepares the displayed
    // range, the ranges of the keys and the bar, the caret's lines and x.
    // Sends nothing: only the paint tells the bar.
    void Prepare(Vec2 size, CtlEditPage* page);
    void LayOut(Vec2 size, CtlEditPage* page);
    // The frame's size as the last layout made it, which the paint gets.
    Vec2 Size() const;
    // The first displayed line: asked for by the bar, else where the
    // displayed range starts, moved to follow a caret that moved out of it.
    uint32_t FirstLine(const CtlEditPage& page, uint32_t pageLines, uint32_t lastFirst) const;
    void PrepareRanges(const CtlEditPage& page, uint32_t pageLines, uint32_t lastFirst);
    void PrepareCaret(CtlEditPage* page);
    // The bar's page, range and position for the page; false when the edit
    // died of the bar's answers.
    bool SetBar(const CtlEditPage& page) const;

    // ---- Keys and scrolling (CtlEditMultiline.cpp) ----
    CtlEditKeyResult Enter();
    // The caret to a display index; the anchor follows unless extending.
    CtlEditKeyResult MoveCaretTo(uint32_t displayIndex, bool extend);
    // The caret to the place of the line nearest to the desired x.
    CtlEditKeyResult MoveToColumn(const CtlEditPage& page, const CtlEditLineRange& line, bool extend);
    CtlEditKeyResult PageMove(const CtlEditRange& range, bool extend);
    // Makes the range the displayed one; repaints when it changed.
    void Show(const CtlEditRange& range);
    // Prepares afresh and shows one of the ranges prepared.
    void ShowPrepared(CtlEditRange CCtlMultilineEdit::*range);
    void RequestFirstLine(uint32_t data);

    // ---- Painting (CtlEditMultilinePaint.cpp) ----
    bool PaintFocus(const CtlEditPage& page);
    bool PaintHighlight(const CtlEditPage& page, uint32_t from, uint32_t to);
    bool PaintIndicator(const CtlEditPage& page);
    // The displayed lines' records where they are drawn.
    TFArray<FrameTextLine> DrawnLines(const CtlEditPage& page) const;
    float XIn(const CtlEditPage& page, uint32_t line, uint32_t index) const;

    CtlEditRange m_displayedChars{};
    CtlEditRange m_lineUp{};
    CtlEditRange m_lineDown{};
    CtlEditRange m_pageUp{};
    CtlEditRange m_pageDown{};
    CtlEditRange m_caretPage{};
    CtlEditLineRange m_currentLine{};
    CtlEditLineRange m_previousLine{};
    CtlEditLineRange m_nextLine{};
    int32_t m_requestedFirstLine = -1;
    float m_desiredCaretX = 0;
    uint32_t m_recordCaretX = 0;
    CtlEditTextArea m_textArea{};
    // What the last preparation saw: the first displayed line and the caret's
    // display index; a caret that moved since is followed.
    uint32_t m_firstLine = 0;
    uint32_t m_caretSeen = 0;
    // The vertical keys keep the desired x for the move they made.
    bool m_keepDesiredX = false;
};

}  // namespace Ctl
