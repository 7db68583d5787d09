// The multi-line edit's scroll bar child, text setting, keys, the bar's
// notifications and the wheel.

#include "Engine/Controls/CtlEditMultiline.h"

#include "Core/Common/Assert.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"

#include <algorithm>

namespace {

constexpr uint32_t CTL_EDIT_CHILD_SCROLL_BAR = 0;
// Docked on the right edge for the full height.
constexpr uint32_t CTL_EDIT_BAR_PLACEMENT =
    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t CTL_EDIT_KEY_PAGE_DOWN = 26;
constexpr uint32_t CTL_EDIT_KEY_PAGE_UP = 27;
constexpr CtlEditKeyResult CTL_EDIT_KEY_TAKEN = {true, false, false};

}  // namespace

namespace Ctl {

// ---- Life ----

uint32_t CCtlMultilineEdit::ScrollBar() const {
    return FrameGetChild(m_frameId, CTL_EDIT_CHILD_SCROLL_BAR);
}

void CCtlMultilineEdit::AfterCreate() {
    CCtlEdit::AfterCreate();
    const uint32_t id = m_frameId;
    const FFrameProc barProc = ImeClasses().scrollBar;
    if (!FrameIsValid(id))
        return;
    if (barProc) {
        const uint32_t bar = FrameCreate(id, 0, CTL_EDIT_CHILD_SCROLL_BAR, barProc, nullptr);
        if (!FrameIsValid(id))
            return;
        if (HasStyle(CTL_EDIT_STYLE_NO_SCROLLBAR) && FrameIsValid(bar))
            FrameShow(bar, false);
    }
    if (const CFrame* frame = FrameLookup(id))
        FrameEnableMouse(id, frame->mouseFlags | FRAME_MOUSE_ENABLE_WHEEL);
}

void CCtlMultilineEdit::Resized(const FrameSizedMsg& msg) {
    const uint32_t id = m_frameId;
    CCtlEdit::Resized(msg);
    const uint32_t bar = FrameIsValid(id) ? ScrollBar() : 0;
    if (!bar)
        return;
    FrameRect margins = {0, 0, msg.width, msg.height};
    FrameSetMargins(bar, CTL_EDIT_BAR_PLACEMENT, &margins, nullptr);
}

// The caret at the start and the first line shown.
void CCtlMultilineEdit::SetText(const char16_t* text) {
    m_cursorIndex = m_selectionIndex = 0;
    m_displayedChars = m_lineUp = m_lineDown = m_pageUp = m_pageDown = m_caretPage = {};
    m_desiredCaretX = 0;
    m_requestedFirstLine = -1;
    StoreText(text, 0);
}

// ---- Keys ----

CtlEditKeyResult CCtlMultilineEdit::KeyDown(const FrameKeyMsg& msg) {
    if (msg.modifiers & EVT_OS_MOD_ALT)
        return {};
    const uint32_t id = m_frameId;
    const bool shift = msg.modifiers & EVT_OS_MOD_SHIFT;
    const bool ctrl = msg.modifiers & EVT_OS_MOD_CTRL;
    CtlEditPage page;
    Prepare(Size(), &page);
    CtlEditKeyResult result;
    switch (msg.key) {
    case CTL_EDIT_KEY_ENTER:
    case CTL_EDIT_KEY_PAD_ENTER: return Enter();
    case CTL_EDIT_KEY_END:
    case CTL_EDIT_KEY_HOME:
        if (ctrl) {
            result = CCtlEdit::KeyDown(msg);
            break;
        }
        result = MoveCaretTo(msg.key == CTL_EDIT_KEY_END ? m_currentLine.end : m_currentLine.start, shift);
        m_desiredCaretX = msg.key == CTL_EDIT_KEY_END ? m_textArea.right - m_textArea.left : 0;
        m_keepDesiredX = true;
        break;
    case CTL_EDIT_KEY_PAGE_DOWN: result = PageMove(m_pageDown, shift); break;
    case CTL_EDIT_KEY_PAGE_UP:
        result = m_cursorIndex ? PageMove(m_pageUp, shift) : CTL_EDIT_KEY_TAKEN;
        break;
    case CTL_EDIT_KEY_DOWN:
    case CTL_EDIT_KEY_UP: {
        const bool down = msg.key == CTL_EDIT_KEY_DOWN;
        result = MoveToColumn(page, down ? m_nextLine : m_previousLine, shift);
        if (!Notify(down ? CTL_EDIT_NOTIFY_DOWN : CTL_EDIT_NOTIFY_UP))
            return {};
        break;
    }
    default: result = CCtlEdit::KeyDown(msg); break;
    }
    // The displayed lines follow the caret at once, and a moved caret's x
    // becomes the column unless a vertical key kept it.
    if (FrameIsValid(id))
        Prepare(Size(), &page);
    return result;
}

// A line break typed, then the owner hears of Enter; a style without line
// breaks still tells the owner.
CtlEditKeyResult CCtlMultilineEdit::Enter() {
    if (!TypeChar(u'\n') || !Notify(CTL_EDIT_NOTIFY_ENTER))
        return {};
    return CTL_EDIT_KEY_TAKEN;
}

CtlEditKeyResult CCtlMultilineEdit::MoveCaretTo(uint32_t displayIndex, bool extend) {
    return MoveCursor(ToLogical(displayIndex), extend);
}

CtlEditKeyResult CCtlMultilineEdit::MoveToColumn(const CtlEditPage& page, const CtlEditLineRange& line,
                                                 bool extend) {
    m_keepDesiredX = true;
    const uint32_t at = DisplayIndexAt(page.display.Ptr() + line.start, line.end - line.start, m_desiredCaretX);
    return MoveCaretTo(line.start + at, extend);
}

CtlEditKeyResult CCtlMultilineEdit::PageMove(const CtlEditRange& range, bool extend) {
    const CtlEditRange target = range;
    const CtlEditKeyResult result = MoveCaretTo(target.min, extend);
    m_keepDesiredX = true;
    Show(target);
    return result;
}

// ---- Scrolling ----

void CCtlMultilineEdit::Show(const CtlEditRange& range) {
    if (range == m_displayedChars)
        return;
    m_displayedChars = range;
    FrameInvalidate(m_frameId);
}

void CCtlMultilineEdit::ShowPrepared(CtlEditRange CCtlMultilineEdit::*range) {
    CtlEditPage page;
    Prepare(Size(), &page);
    Show(this->*range);
}

// The bar's position, shown first at the next paint; a negative one is
// asserted and taken as the first line, one past the last page as the
// last page. The position the bar already holds is the edit's own, which
// the gliding thumb reports as it goes: the edit may have shown other
// lines since it told the bar.
void CCtlMultilineEdit::RequestFirstLine(uint32_t data) {
    const auto line = int32_t(data);
    ASSERTMSG(0 <= line, "0<=(int)msg.notifyData");
    const uint32_t bar = ScrollBar();
    if (line >= 0 && bar && CtlScrollGetPosition(bar) == uint32_t(line))
        return;
    m_requestedFirstLine = std::max(line, 0);
    if (uint32_t(m_requestedFirstLine) != m_firstLine)
        FrameInvalidate(m_frameId);
}

void CCtlMultilineEdit::ChildNotify(const FrameNotifyMsg& msg) {
    if (msg.childCode != CTL_EDIT_CHILD_SCROLL_BAR)
        return;
    switch (msg.notifyId) {
    case CTL_SCROLL_NOTIFY_STEP_FORWARD: ShowPrepared(&CCtlMultilineEdit::m_lineDown); break;
    case CTL_SCROLL_NOTIFY_STEP_BACK: ShowPrepared(&CCtlMultilineEdit::m_lineUp); break;
    case CTL_SCROLL_NOTIFY_PAGE_FORWARD: ShowPrepared(&CCtlMultilineEdit::m_pageDown); break;
    case CTL_SCROLL_NOTIFY_PAGE_BACK: ShowPrepared(&CCtlMultilineEdit::m_pageUp); break;
    case CTL_SCROLL_NOTIFY_POSITION: RequestFirstLine(msg.param); break;
    default: break;
    }
}

void CCtlMultilineEdit::Wheel(const FrameMouseMsg& msg) {
    ShowPrepared(int32_t(msg.button) < 0 ? &CCtlMultilineEdit::m_lineDown : &CCtlMultilineEdit::m_lineUp);
}

}  // namespace Ctl
