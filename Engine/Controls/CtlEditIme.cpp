// The edit's focus, its input method (device codes, the state pair, the
// input-method messages, the reading and candidate windows, the mirror in
// the input layer), the caps-lock warning and the game pad's text entry.

#include "Engine/Controls/CtlEditInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputAltText.h"
#include "Engine/Input/InputIme.h"

#include <algorithm>
#include <cstring>

namespace {

// The state the edit records on engaging: what game code reads as none.
constexpr uint32_t CTL_EDIT_IME_ENGAGED_LANGUAGE = 5;
// The input-method windows' and the warning's style: popups sized to the edit.
constexpr uint32_t CTL_EDIT_POPUP_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_POPUP;
// The input-method windows' message that hands them their record.
constexpr uint32_t CTL_EDIT_IME_WINDOW_SET = FRAME_MSG_EX;
// Widest the warning may become when it is fitted, and the space between it and the edit's left
// edge.
constexpr float CTL_EDIT_WARNING_MAX_WIDTH = 200.0f;
constexpr float CTL_EDIT_WARNING_GAP = 16.0f;
// OnFocus registers and unregisters from this one list, so a button added here also needs its case
// in OnGamepadButton.
constexpr uint32_t CTL_EDIT_PAD_BUTTONS[] = {CTL_EDIT_PAD_NEXT_FIELD, CTL_EDIT_PAD_PREVIOUS_FIELD,
                                             CTL_EDIT_PAD_TEXT_ENTRY};

// An index of the text after the dropped characters before it.
uint32_t CtlEditAfterDrops(const TFArray<uint32_t>& dropped, uint32_t index) {
    // The list must be ascending for the binary search. With 2 and 5 dropped, index 6 becomes 4;
    // index 5, itself dropped, also becomes 4, the place of the next character kept.
    return index - uint32_t(std::lower_bound(dropped.begin(), dropped.end(), index) - dropped.begin());
}

// Does nothing when the child is missing, so callers need not know whether the window was ever
// made.
void CtlEditDestroyChild(uint32_t frameId, uint32_t childCode) {
    if (const uint32_t child = FrameGetChild(frameId, childCode))
        FrameDestroy(child);
}

}  // namespace

namespace Ctl {

// ---- Device codes and the mirror ----

void CCtlEdit::QueueImeCode(uint32_t code) const {
    // Without a graphics device there is no window whose input method to tell.
    if (GrDeviceIsAvailable())
        GrDevImeControl(code, 0, nullptr);
}

// Just queues the command; the composing flag and the clauses stay as they are here.
void CCtlEdit::CompleteComposition() const {
    if (IsFocusedImeEdit() && (m_flags & CTL_EDIT_FLAG_IME_ENGAGED) && IsComposing())
        QueueImeCode(IME_COMMAND_COMPLETE_COMPOSITION);
}

// The count handed over includes the terminator.
void CCtlEdit::MirrorText() const {
    if (IsFocusedImeEdit())
        InputImeSetText(m_text.Ptr(), m_text.Count());
}

// The cursor goes in twice, as the caret and as one end of the selection, with the anchor as the
// other end. FRAME_MSG_IME_SELECTION undoes this by taking as anchor the end that is not the
// caret.
void CCtlEdit::MirrorSelection() const {
    if (IsFocusedImeEdit())
        InputImeSetSelection(m_cursorIndex, m_cursorIndex, m_selectionIndex);
}

// A second call does nothing, so the enable command is queued once until Disengage clears the
// flag.
void CCtlEdit::Engage() {
    if (m_flags & CTL_EDIT_FLAG_IME_ENGAGED)
        return;
    m_flags |= CTL_EDIT_FLAG_IME_ENGAGED;
    QueueImeCode(IME_COMMAND_ENABLE);
    // The open state is the one left from earlier, since Disengage does not clear that flag.
    EvtOsSetImeStatus((m_flags & CTL_EDIT_FLAG_IME_OPEN) ? 1 : 0, CTL_EDIT_IME_ENGAGED_LANGUAGE);
}

// Only an engaged edit tells the input method and the event system: another
// edit may hold them.
void CCtlEdit::Disengage() {
    // Read once at the start, because several steps below depend on it and the flag itself is
    // cleared on the way.
    const bool engaged = m_flags & CTL_EDIT_FLAG_IME_ENGAGED;
    if (IsComposing()) {
        // The composed characters stay in the text as ordinary ones; just their marking goes.
        m_flags &= ~(CTL_EDIT_FLAG_COMPOSING | CTL_EDIT_FLAG_BLINKING);
        m_clauses.SetCount(0);
        if (engaged)
            QueueImeCode(IME_COMMAND_CANCEL_COMPOSITION);
    }
    CtlEditDestroyChild(m_frameId, CTL_EDIT_CHILD_CANDIDATES);
    if (engaged)
        QueueImeCode(IME_COMMAND_CLOSE_CANDIDATES);
    CtlEditDestroyChild(m_frameId, CTL_EDIT_CHILD_READING);
    // With no language, OnComposition ignores a composition until a new status message brings one.
    m_imeLanguage = 0;
    if (!engaged)
        return;
    // An edit that was never engaged has returned by now, with its own windows and state tidied
    // but nothing sent outside.
    m_flags &= ~CTL_EDIT_FLAG_IME_ENGAGED;
    QueueImeCode(IME_COMMAND_DISABLE);
    EvtOsSetImeStatus((m_flags & CTL_EDIT_FLAG_IME_OPEN) ? 1 : 0, 0);
}

// ---- Focus ----

void CCtlEdit::OnFocus(bool gained) {
    // Kept as a local because the owner's handlers may destroy the edit, after which its members
    // must not be read.
    const uint32_t id = m_frameId;
    if (!gained) {
        for (const uint32_t button : CTL_EDIT_PAD_BUTTONS)
            FrameUnregisterGamepadButton(id, button);
        // Another edit may already have put itself here, and its entry must stay.
        if (s_focusedEdit == id)
            s_focusedEdit = 0;
        ShowCapsWarning(false);
        Disengage();
        // Moving the anchor to the cursor empties the selection.
        if (!HasStyle(CTL_EDIT_STYLE_KEEP_SELECTION))
            m_selectionIndex = m_cursorIndex;
        FrameKillTimer(id, CTL_EDIT_TIMER_CARET);
        FrameInvalidate(id);
        // Comes last, since the owner may end the edit in its answer.
        Notify(CTL_EDIT_NOTIFY_FOCUS_LOST);
        return;
    }
    // Set before the owner hears of the focus, so that a change made by its handler shows in the
    // comparison below.
    s_focusedEdit = id;
    ShowCapsWarning(InputIsCapsLockOn(KEY_CAPS_LOCK));
    // Showing the warning asks for its class by message and creates a frame, and either may end
    // the edit.
    if (!FrameIsValid(id))
        return;
    if (!IsReadOnly() && !HasStyle(CTL_EDIT_STYLE_KEEP_SELECTION)) {
        // Selects everything, leaving out the terminator: "abc" has a count of 4, so the cursor
        // goes to 3 and the anchor to 0. A read-only edit keeps the place it had.
        m_cursorIndex = m_text.Count() - 1;
        m_selectionIndex = 0;
    }
    m_flags |= CTL_EDIT_FLAG_CARET_ON;
    // Restarting the timer gives the caret a full period of being visible first.
    FrameKillTimer(id, CTL_EDIT_TIMER_CARET);
    FrameSetTimer(id, CTL_EDIT_TIMER_CARET, CTL_EDIT_CARET_SECONDS);
    FrameInvalidate(id);
    // The owner may move the focus on or end the edit.
    if (!Notify(CTL_EDIT_NOTIFY_FOCUS_GAINED) || s_focusedEdit != id)
        return;
    if (IsImeEdit()) {
        // The mirror follows the selection set above, and the text goes before the indices that
        // refer to it.
        Engage();
        MirrorText();
        MirrorSelection();
    }
    for (const uint32_t button : CTL_EDIT_PAD_BUTTONS)
        FrameRegisterGamepadButton(id, button, 0);
}

// ---- Input-method messages ----

void CCtlEdit::OnImeMessage(uint32_t msgId, void* param) {
    // Only an input-method edit takes compositions and their windows.
    if (!IsImeEdit())
        return;
    const uint32_t id = m_frameId;
    switch (msgId) {
    case FRAME_MSG_IME_CANDIDATES_CHANGED:
        // A change is passed on to a window that exists; unlike the opening message, it does not
        // create one.
        if (const uint32_t candidates = FrameGetChild(id, CTL_EDIT_CHILD_CANDIDATES))
            FrameSendMsg(candidates, CTL_EDIT_IME_WINDOW_SET, param, nullptr);
        break;
    case FRAME_MSG_IME_CANDIDATES_CLOSED: CtlEditDestroyChild(id, CTL_EDIT_CHILD_CANDIDATES); break;
    case FRAME_MSG_IME_CANDIDATES_OPENED:
        ForwardToImeWindow(CTL_EDIT_CHILD_CANDIDATES, ImeClasses().candidates, param);
        break;
    case FRAME_MSG_IME_STATUS: {
        const auto* msg = static_cast<const FrameImeStatusMsg*>(param);
        if (!msg)
            break;
        const uint32_t flags = (msg->status & 1) ? m_flags | CTL_EDIT_FLAG_IME_OPEN : m_flags & ~CTL_EDIT_FLAG_IME_OPEN;
        // Compared before the new values are stored, so that a repeated status causes no redraw.
        const bool changed = flags != m_flags || msg->language != m_imeLanguage;
        m_flags = flags;
        m_imeLanguage = msg->language;
        if (changed)
            FrameInvalidate(id);
        break;
    }
    case FRAME_MSG_IME_READING: ForwardToImeWindow(CTL_EDIT_CHILD_READING, ImeClasses().reading, param); break;
    case FRAME_MSG_IME_READING_CLOSED: CtlEditDestroyChild(id, CTL_EDIT_CHILD_READING); break;
    case FRAME_MSG_IME_SELECTION: {
        const auto* msg = static_cast<const FrameImeSelectionMsg*>(param);
        if (!msg)
            break;
        const uint32_t last = m_text.Count() - 1;
        m_cursorIndex = std::min(msg->caret, last);
        // The anchor is whichever end the caret is not at. For start 3 and end 7, a caret at 7
        // gives anchor 3 and a caret at 3 gives anchor 7. Both indices are held to the
        // terminator's place at most.
        m_selectionIndex = std::min(msg->end == msg->caret ? msg->start : msg->end, last);
        FrameInvalidate(id);
        // Sends back the indices as limited, so that the input layer and the edit agree.
        MirrorSelection();
        break;
    }
    case FRAME_MSG_IME_COMPOSITION:
        if (param)
            OnComposition(*static_cast<const FrameImeCompositionMsg*>(param));
        break;
    default: break;
    }
}

// The input method's whole text replaces the edit's. Characters of the
// private-use area stay only as this edit's tokens; indices past the text
// are taken as its end.
void CCtlEdit::OnComposition(const FrameImeCompositionMsg& msg) {
    if (IsReadOnly() || !m_imeLanguage)
        return;
    const char16_t* text = msg.text;
    const uint32_t offered = text ? msg.textLength : 0;
    // The text ends at its first 0 or at the length given, whichever comes first; a null text
    // counts as empty.
    const uint32_t length = uint32_t(std::find(text, text + offered, u'\0') - text);
    CCtlEditText kept;
    // A password's characters pass through this buffer, and after the swap it holds the old text
    // until it is destroyed, so it needs the same wiping as the edit's own.
    kept.SetWipe(m_text.Wipes());
    // Room for every unit and the terminator at once, so that the loop need not grow the buffer.
    kept.SetAlloc(length + 1, 0);
    TFArray<uint32_t> dropped;
    for (uint32_t i = 0; i < length; ++i) {
        // Positions are added in rising order, as CtlEditAfterDrops requires.
        if (CtlEditIsPrivateUse(text[i]) && !m_impostors.Contains(text[i]))
            dropped.Add(i);
        else
            kept.Add(text[i]);
    }
    kept.Add(0);
    m_text.Swap(kept);
    const uint32_t last = m_text.Count() - 1;
    // Turns an index of the offered text into one of the kept text. If 1 of 6 units was dropped,
    // last is 5, and both index 6 and index 0xFFFFFFFF end up as 5.
    const auto place = [&](uint32_t index) { return std::min(CtlEditAfterDrops(dropped, index), last); };
    m_cursorIndex = place(msg.words[0]);
    m_selectionIndex = place(msg.words[1]);
    // Each message states both flags anew, so neither outlives the composition that set it.
    m_flags &= ~(CTL_EDIT_FLAG_COMPOSING | CTL_EDIT_FLAG_BLINKING);
    if (msg.words[3])
        m_flags |= CTL_EDIT_FLAG_COMPOSING;
    if (msg.words[4])
        m_flags |= CTL_EDIT_FLAG_BLINKING;
    m_clauses.SetCount(0);
    const auto* block = static_cast<const uint8_t*>(msg.block);
    for (uint32_t i = 0; block && i < msg.blockWord; ++i) {
        CtlEditClause clause;
        // Copied bytewise, as the clauses come as raw bytes that need not be aligned for the type.
        std::memcpy(&clause, block + size_t(i) * sizeof(clause), sizeof(clause));
        clause.start = place(clause.start);
        // Keeps the end from lying before the start: a clause from 8 to 3 becomes the empty one
        // from 8 to 8.
        clause.end = std::max(place(clause.end), clause.start);
        clause.attribute = std::min(clause.attribute, CTL_EDIT_CLAUSE_OTHER);
        m_clauses.Add(clause);
    }
    const uint32_t id = m_frameId;
    // False stops all further work on the edit, including the redraw and the notice.
    if (!ValidateText(true, false))
        return;
    FrameInvalidate(id);
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

// The record starts zeroed, so a class that nobody fills in stays null and ForwardToImeWindow
// makes no window for it.
CtlEditImeClasses CCtlEdit::ImeClasses() {
    CtlEditImeClasses classes{};
    FrameSendMsg(m_frameId, CTL_EDIT_MSG_GET_IME_CLASSES, nullptr, &classes);
    return classes;
}

// Makes the window when it is missing and its class is known, then hands it
// the record.
void CCtlEdit::ForwardToImeWindow(uint32_t childCode, FFrameProc proc, void* param) {
    const uint32_t id = m_frameId;
    if (!FrameIsValid(id))
        return;
    uint32_t window = FrameGetChild(id, childCode);
    if (!window && proc)
        window = FrameCreate(id, CTL_EDIT_POPUP_STYLE, childCode, proc, nullptr);
    // The new window, or the edit with it, may have ended while it was being created.
    if (!window || !FrameIsValid(window))
        return;
    FrameSendMsg(window, CTL_EDIT_IME_WINDOW_SET, param, nullptr);
    if (FrameIsValid(id))
        FrameInvalidate(id);
}

// Lines up the reading window and then the candidates from the anchor's x, with their tops at the
// anchor's y. Each is pushed left to stay within the edit's width: in an edit 320 wide, a window
// of 60 at x 300 moves to 260. One wider than the edit starts at 0.
void CCtlEdit::PlaceImeWindows() {
    const uint32_t id = m_frameId;
    const float width = FrameGetSize(id).x;
    float x = m_imeAnchor.x;
    for (const uint32_t code : {CTL_EDIT_CHILD_READING, CTL_EDIT_CHILD_CANDIDATES}) {
        const uint32_t window = FrameGetChild(id, code);
        if (!window)
            continue;
        const Vec2 size = FrameGetNativeSize(window);
        // Asking for the size runs the window's own code, which may end the edit or the window.
        if (!FrameIsValid(id))
            return;
        if (FrameIsValid(window))
            FrameSetPosAndSize(window, {std::max(0.0f, std::min(x, width - size.x)), m_imeAnchor.y - size.y}, size);
        x += size.x;
    }
    // An edit without the focus still places its windows but must not report its caret over that
    // of the focused one.
    if (!IsFocusedImeEdit())
        return;
    // Window pixels with y measured from the bottom, as the frames measure it;
    // the input layer turns it over for the window.
    const FrameRect local = {m_imeAnchor.x, m_imeAnchor.y, std::max(width, m_imeAnchor.x),
                             m_imeAnchor.y + LineHeight()};
    const FrameRect screen = FrameLocalToScreenRect(id, local);
    const float pixel = FrameGetPixelSize();
    // Written this way round, the test stops a zero, a negative and a NaN size before the
    // divisions.
    if (!(pixel > 0))
        return;
    InputImeSetCaretRect(int32_t(screen.x0 / pixel), int32_t(screen.y1 / pixel), int32_t(screen.x1 / pixel),
                         int32_t(screen.y0 / pixel));
}

// ---- Caps-lock warning ----

void CCtlEdit::ShowCapsWarning(bool show) {
    if (!HasStyle(CTL_EDIT_STYLE_PASSWORD))
        return;
    const uint32_t id = m_frameId;
    uint32_t warning = FrameGetChild(id, CTL_EDIT_CHILD_CAPS_WARNING);
    if (!show) {
        // The warning remains a child while it fades, and the fade's flag destroys it at the end.
        if (warning)
            FrameFade(warning, FRAME_FADE_DESTROY, 1, 0, CTL_EDIT_WARNING_FADE_SECONDS);
        return;
    }
    if (!warning) {
        CtlEditWarningClass warningClass{};
        FrameSendMsg(id, CTL_EDIT_MSG_GET_WARNING_CLASS, nullptr, &warningClass);
        // The class comes from whoever answers the message; without a procedure there is no
        // warning.
        if (!FrameIsValid(id) || !warningClass.proc)
            return;
        warning = FrameCreate(id, CTL_EDIT_POPUP_STYLE, CTL_EDIT_CHILD_CAPS_WARNING, warningClass.proc,
                              warningClass.createParam);
        if (!FrameIsValid(id) || !warning || !FrameIsValid(warning))
            return;
        // Made transparent before it is placed, so that it is not seen anywhere else before the
        // fade begins.
        FrameSetOpacity(warning, 0);
        PlaceCapsWarning();
        if (!FrameIsValid(warning))
            return;
    }
    FrameFade(warning, 0, 0, 1, CTL_EDIT_WARNING_FADE_SECONDS);
}

// Outside the edit, beyond its left edge.
void CCtlEdit::PlaceCapsWarning() {
    const uint32_t warning = FrameGetChild(m_frameId, CTL_EDIT_CHILD_CAPS_WARNING);
    if (!warning)
        return;
    // A warning of 150 by 40 goes to (-166, -40): its right edge is 16 left of the edit, and its
    // top is level with the edit's bottom.
    const Vec2 size = FrameGetNativeSizeFit(warning, {CTL_EDIT_WARNING_MAX_WIDTH, 0});
    if (FrameIsValid(warning))
        FrameSetPosAndSize(warning, {-size.x - CTL_EDIT_WARNING_GAP, -size.y}, size);
}

// ---- Game pad ----

void CCtlEdit::OnGamepadButton(uint32_t button) {
    switch (button) {
    case CTL_EDIT_PAD_TEXT_ENTRY: {
        // One request at a time: a further press is ignored until PollTextEntry has taken the
        // text.
        if (m_textEntryRequest || !m_textEntryDevice || !m_textEntryDevice->IsAvailable())
            break;
        const uintptr_t request = m_textEntryDevice->Show(m_text.Ptr(), m_text.Count() - 1, 0,
                                                         m_style & CTL_EDIT_STYLE_PASSWORD);
        if (!request)
            break;
        m_textEntryRequest = request;
        // PollTextEntry sets this same timer again for as long as the device is busy.
        FrameSetTimer(m_frameId, CTL_EDIT_TIMER_TEXT_ENTRY, CTL_EDIT_TEXT_ENTRY_SECONDS);
        break;
    }
    // Both directions share one notice; 1 means backwards and 0 forwards.
    case CTL_EDIT_PAD_PREVIOUS_FIELD: Notify(CTL_EDIT_NOTIFY_NEXT_FIELD, 1); break;
    case CTL_EDIT_PAD_NEXT_FIELD: Notify(CTL_EDIT_NOTIFY_NEXT_FIELD, 0); break;
    default: break;
    }
}

// The device's text replaces the edit's once the device is idle again; it
// passes the filters and the limit like any other.
void CCtlEdit::PollTextEntry() {
    if (!m_textEntryRequest)
        return;
    const uint32_t id = m_frameId;
    // The device is still in use, so the request is kept and looked at again later.
    if (!m_textEntryDevice->IsAvailable()) {
        FrameSetTimer(id, CTL_EDIT_TIMER_TEXT_ENTRY, CTL_EDIT_TEXT_ENTRY_SECONDS);
        return;
    }
    // The maximum counts the terminator: a maximum of 16 takes 15 characters.
    const uint32_t length = std::min(m_textEntryDevice->TextLength(), m_maxCharCount - 1);
    m_text.SetCount(length + 1);
    // Zeroed first, so that whatever part the device does not write reads as 0 and not as old
    // text.
    std::fill(m_text.begin(), m_text.end(), u'\0');
    m_textEntryDevice->GetText(m_text.Ptr(), length + 1);
    m_text[length] = 0;
    // Cleared before the owner is told, so that a new request can be made from then on.
    m_textEntryRequest = 0;
    m_cursorIndex = m_selectionIndex = length;
    if (!ValidateText(false, true))
        return;
    FrameInvalidate(id);
    Notify(CTL_EDIT_NOTIFY_CHANGED);
}

}  // namespace Ctl
