// The edit's keys, mouse and timers.

#include "Engine/Controls/CtlEditInt.h"

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Input/Input.h"

#include <algorithm>

namespace {

// Turns key, mouse and timer messages into changes of the cursor, the selection and the text. The
// selection runs between m_cursorIndex and m_selectionIndex, and is empty when they are equal.
// KeyDown does the work of a key and reports it as used, changed and moved, in that order, and
// OnKey then notifies the owner, repaints and mirrors from that report. The mouse handlers set the
// two indices directly, then mirror and repaint themselves. Notices and focus changes can run the
// owner's code, so the frame is checked again after them.
constexpr CtlEditKeyResult CTL_EDIT_KEY_USED = {true, false, false};

// The press point must be left by more than this many pixels before a drag
// selects.
constexpr float CTL_EDIT_DRAG_PIXELS = 2.0f;

}  // namespace

namespace Ctl {

// ---- Keys ----

void CCtlEdit::OnKey(const FrameKeyMsg& msg) {
    // Copied to a local because the owner may destroy the edit during a notice from KeyDown, and
    // after that no member may be read.
    const uint32_t id = m_frameId;
    const CtlEditKeyResult result = KeyDown(msg);
    if (!FrameIsValid(id))
        return;
    if (result.changed && !Notify(CTL_EDIT_NOTIFY_CHANGED))
        return;
    if (result.used)
        FrameInvalidate(id);
    if (result.moved)
        MirrorSelection();
}

CtlEditKeyResult CCtlEdit::KeyDown(const FrameKeyMsg& msg) {
    if (msg.modifiers & EVT_OS_MOD_ALT)
        return {};
    const bool shift = msg.modifiers & EVT_OS_MOD_SHIFT;
    const bool ctrl = msg.modifiers & EVT_OS_MOD_CTRL;
    // The text array ends in a terminator, so this is both its index and the highest cursor
    // position: "abcd" counts 5 and gives 4.
    const uint32_t last = m_text.Count() - 1;
    bool alive = true;
    switch (msg.key) {
    case CTL_EDIT_KEY_CAPS_LOCK:
        if (!HasStyle(CTL_EDIT_STYLE_PASSWORD))
            return {};
        ShowCapsWarning(InputIsCapsLockOn(KEY_CAPS_LOCK));
        return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_ESCAPE: Notify(CTL_EDIT_NOTIFY_ESCAPE); return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_BACKSPACE:
        // Without a selection a cursor at 0 has nothing before it, and the unsigned m_cursorIndex
        // - 1 below would wrap around.
        if (IsReadOnly() || (!SelectionLength() && !m_cursorIndex))
            return CTL_EDIT_KEY_USED;
        SelectionLength() ? DeleteSelection() : DeleteRange(m_cursorIndex - 1, m_cursorIndex);
        return {true, true, true};
    case CTL_EDIT_KEY_DELETE:
        // At the end the one-character range would take in the terminator, so only a selection can
        // be deleted from there.
        if (IsReadOnly() || (!SelectionLength() && m_cursorIndex == last))
            return CTL_EDIT_KEY_USED;
        SelectionLength() ? DeleteSelection() : DeleteRange(m_cursorIndex, m_cursorIndex + 1);
        return {true, true, true};
    case CTL_EDIT_KEY_ENTER:
    case CTL_EDIT_KEY_PAD_ENTER: Notify(CTL_EDIT_NOTIFY_ENTER); return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_TAB: Notify(CTL_EDIT_NOTIFY_NEXT_FIELD, shift ? 1 : 0); return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_END: return MoveCursor(last, shift);
    case CTL_EDIT_KEY_HOME: return MoveCursor(0, shift);
    case CTL_EDIT_KEY_DOWN: Notify(CTL_EDIT_NOTIFY_DOWN); return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_UP: Notify(CTL_EDIT_NOTIFY_UP); return CTL_EDIT_KEY_USED;
    case CTL_EDIT_KEY_LEFT: return MoveCursor(LeftTarget(ctrl, shift), shift);
    case CTL_EDIT_KEY_RIGHT: return MoveCursor(RightTarget(ctrl, shift), shift);
    case 'C':
        if (!ctrl)
            return {};
        Copy();
        return CTL_EDIT_KEY_USED;
    case 'V':
        if (!ctrl)
            return {};
        return {true, Paste().changed, false};
    case 'X':
        if (!ctrl)
            return {};
        return {true, Cut(&alive) != 0, false};
    default: return {};
    }
}

// Clamps the index to the text's end. Extending leaves m_selectionIndex as the anchor: Shift+End
// from 5 in 14 characters gives cursor 14, anchor 5.
CtlEditKeyResult CCtlEdit::MoveCursor(uint32_t index, bool extend) {
    m_cursorIndex = std::min(index, m_text.Count() - 1);
    if (!extend)
        m_selectionIndex = m_cursorIndex;
    return {true, false, true};
}

uint32_t CCtlEdit::LeftTarget(bool word, bool extend) const {
    if (!m_cursorIndex)
        return 0;
    if (word)
        return CtlEditWordStart(m_text.Ptr(), m_cursorIndex - 1);
    // A plain Left collapses a selection to its start rather than stepping: cursor 6 with anchor 2
    // goes to 2, not 5.
    return SelectionLength() && !extend ? SelectionMin() : m_cursorIndex - 1;
}

uint32_t CCtlEdit::RightTarget(bool word, bool extend) const {
    const uint32_t last = m_text.Count() - 1;
    if (m_cursorIndex >= last)
        return last;
    if (word)
        return CtlEditWordEnd(m_text.Ptr(), m_text.Count(), m_cursorIndex + 1);
    return SelectionLength() && !extend ? SelectionMax() : m_cursorIndex + 1;
}

// ---- Mouse ----

void CCtlEdit::MouseDown(const FrameMouseMsg& msg) {
    const uint32_t id = m_frameId;
    FrameSetFocus(id);
    // Taking the focus notifies the owner, which may have destroyed the edit.
    if (!FrameIsValid(id))
        return;
    if (IsComposing()) {
        CompleteComposition();
        return;
    }
    // Tested after the focus change, so the other buttons still focus the edit but leave the
    // cursor alone.
    if (msg.button != 0)
        return;
    m_pressPoint = {msg.x, msg.y};
    // A double click selects around the cursor the first press placed, without a new hit test.
    if (msg.flag & 1) {
        const uint32_t at = m_cursorIndex;
        m_selectionIndex = CtlEditWordStart(m_text.Ptr(), at);
        m_cursorIndex = CtlEditWordEnd(m_text.Ptr(), m_text.Count(), at);
    } else {
        m_cursorIndex = HitTest({msg.x, msg.y});
        if (!(msg.modifiers & EVT_OS_MOD_SHIFT))
            m_selectionIndex = m_cursorIndex;
    }
    MirrorSelection();
    FrameInvalidate(id);
}

void CCtlEdit::OnMouseMove(const FrameMouseMsg& msg) {
    if (!(msg.buttons & 1) || IsComposing())
        return;
    const float dx = msg.x - m_pressPoint.x;
    const float dy = msg.y - m_pressPoint.y;
    // The limit is scaled from pixels to the units of the mouse position. Comparing squares needs
    // no root, and a move of exactly the limit does not yet drag.
    const float limit = CTL_EDIT_DRAG_PIXELS * FrameGetPixelSize();
    if (dx * dx + dy * dy <= limit * limit)
        return;
    m_cursorIndex = HitTest({msg.x, msg.y});
    MirrorSelection();
    FrameInvalidate(m_frameId);
}

// ---- Timers ----

void CCtlEdit::OnTimer(uint32_t timerId) {
    switch (timerId) {
    case CTL_EDIT_TIMER_CARET:
        m_flags ^= CTL_EDIT_FLAG_CARET_ON;
        // Set again on each tick, which keeps the blink going.
        FrameSetTimer(m_frameId, CTL_EDIT_TIMER_CARET, CTL_EDIT_CARET_SECONDS);
        FrameInvalidate(m_frameId);
        break;
    case CTL_EDIT_TIMER_TEXT_ENTRY: PollTextEntry(); break;
    default: break;
    }
}

}  // namespace Ctl
