// The edit's class procedure, the object's life, the routing of its frame
// and control messages, and the wrappers.

#include "Engine/Controls/CtlEditInt.h"
#include "Engine/Controls/CtlEditMultiline.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlImeCand.h"
#include "Engine/Controls/CtlImeReading.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Controls/CtlSend.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Input/InputAltText.h"

#include <algorithm>
#include <cstring>

namespace {

// The input-method windows' classes when no class stacked on the edit
// names others.
constexpr CtlEditImeClasses CTL_EDIT_DEFAULT_IME_CLASSES = {CtlImeCandProc, CtlImeReadingProc, CtlScrollProc};

// Null until CtlEditSetAlternateTextDevice sets it; while it is null, the constructor falls back
// to InputGetAlternateTextDevice(). The constructor is where an edit picks its device up, so a
// change here reaches edits made afterwards.
IAlternateTextInputDevice* s_ctlEditTextEntryDevice;

// The creation checks of the style combinations; each goes on.
void CtlEditCheckStyles(const FrameClassQuery* query) {
    // A missing query or style word counts as no styles, which passes all three checks.
    const uint32_t styles = query && query->style ? *query->style : 0;
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_ENABLE_IME) && (styles & CTL_EDIT_STYLE_PASSWORD)),
              "!( (*msg.styles & CTL_EDIT_STYLE_ENABLE_IME) && (*msg.styles & CTL_EDIT_STYLE_PASSWORD) )");
    // MULTIWORD needs ALPHA or NUMERIC beside it: MULTIWORD with NUMERIC passes, MULTIWORD alone
    // asserts.
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) && !(styles & (CTL_EDIT_STYLE_ALPHA | CTL_EDIT_STYLE_NUMERIC))),
              "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && !(*msg.styles & (CTL_EDIT_STYLE_ALPHA | "
              "CTL_EDIT_STYLE_NUMERIC)) )");
    ASSERTMSG(!((styles & CTL_EDIT_STYLE_MULTIWORD) && (styles & CTL_EDIT_STYLE_NO_WHITESPACE)),
              "!( (*msg.styles & CTL_EDIT_STYLE_MULTIWORD) && (*msg.styles & CTL_EDIT_STYLE_NO_WHITESPACE) )");
}

// The object the style asks for.
Ctl::CCtlEdit* CtlEditNewObject(uint32_t frameId, uint32_t style) {
    // Both branches return the object as a CCtlEdit pointer, and that is the pointer the frame's
    // slot stores. FromSlot casts the slot back to exactly this type, so a derived pointer must be
    // converted before it goes into the slot.
    if (style & CTL_EDIT_STYLE_MULTILINE)
        return Ctl::CCtlEdit::Make<Ctl::CCtlMultilineEdit>(frameId, style);
    return Ctl::CCtlEdit::Make<Ctl::CCtlEdit>(frameId, style);
}

// hdr.param is the frame's slot for its object. The slot must exist and be empty: a second create
// message asserts and returns, so the object already there is neither replaced nor leaked.
void CtlEditCreate(const FrameMsgHdr& hdr) {
    ASSERTMSG(hdr.param, "hdr.param");
    if (!hdr.param)
        return;
    ASSERTMSG(!*hdr.param, "!*hdr.param");
    if (*hdr.param)
        return;
    *hdr.param = CtlEditNewObject(hdr.frameId, hdr.style);
    FrameEnableMouse(hdr.frameId, FRAME_MOUSE_ENABLE_BUTTON0);
}

// An empty slot asserts in FromSlot and ends here, so a repeated destroy message cannot free the
// object twice.
void CtlEditDestroyObject(const FrameMsgHdr& hdr) {
    Ctl::CCtlEdit* edit = Ctl::CCtlEdit::FromSlot(hdr);
    if (!edit)
        return;
    // The slot empties first: what the dying object sends finds no object.
    *hdr.param = nullptr;
    Ctl::CCtlEdit::Destroy(edit);
}

// An unchecked cast of a message's parameter: the caller must pair each message id with its own
// record type. Null stays null, so handlers that accept a pointer test it themselves.
template <class T>
const T* CtlEditRecord(const void* param) {
    return static_cast<const T*>(param);
}

}  // namespace

namespace Ctl {

// ---- Life ----

uint32_t CCtlEdit::s_focusedEdit = 0;

CCtlEdit::CCtlEdit(uint32_t frameId, uint32_t style)
    : m_frameId(frameId),
      m_textEntryDevice(s_ctlEditTextEntryDevice ? s_ctlEditTextEntryDevice : InputGetAlternateTextDevice()),
      m_style(style) {
    // A password's text leaves nothing behind in the blocks it passes through.
    m_text.SetWipe(HasStyle(CTL_EDIT_STYLE_PASSWORD));
    // The terminator is an element of m_text, so an empty edit has a Count() of 1 and the length
    // is Count() - 1 throughout: "abc" counts 4. It is added after SetWipe, so the wipe setting
    // already holds when the first element goes in.
    m_text.Add(0);
}

// Disengage runs first, while the members are still whole. The shared focus id is cleared only if
// it names this edit, because another edit may hold the focus by now.
CCtlEdit::~CCtlEdit() {
    Disengage();
    if (s_focusedEdit == m_frameId)
        s_focusedEdit = 0;
    m_clauses.Free();
    m_impostors.Clear();
    ASSERTMSG(m_impostors.Count() == 0, "m_count == 0");
    m_marks.Free();
    m_hint.Clear();
    // A password's block is zeroed as it goes.
    m_text.Free();
    // Gives back one reference for each material the edit holds.
    for (const Material& material : m_materials)
        GrMaterialRelease(material.material);
}

// Gives null, after an assertion, both for a missing slot and for an empty one; callers must test
// the result before using it.
CCtlEdit* CCtlEdit::FromSlot(const FrameMsgHdr& hdr) {
    ASSERTMSG(hdr.param, "hdr.param");
    if (!hdr.param)
        return nullptr;
    ASSERTMSG(*hdr.param, "*hdr.param");
    return static_cast<CCtlEdit*>(*hdr.param);
}

// The size is read before the destructor runs, since the member is gone afterwards. It is kept in
// the object because the slot may hold either the plain or the multiline class.
void CCtlEdit::Destroy(CCtlEdit* edit) {
    const unsigned bytes = edit->m_objectBytes;
    edit->~CCtlEdit();
    FrameFreeObjectData(edit, bytes);
}

uint32_t CCtlEdit::FocusedEdit() {
    return s_focusedEdit;
}

// PASSWORD wins over ENABLE_IME. The creation check only asserts on that pair and goes on, so an
// edit with both styles can exist and must still be kept from the input method.
bool CCtlEdit::IsImeEdit() const {
    return HasStyle(CTL_EDIT_STYLE_ENABLE_IME) && !HasStyle(CTL_EDIT_STYLE_PASSWORD);
}

bool CCtlEdit::IsFocusedImeEdit() const {
    return s_focusedEdit == m_frameId && IsImeEdit();
}

// The parent's handler may destroy this edit during FrameNotify. The id is therefore copied to a
// local first, and no member is touched after the call. On false the object is gone, and the
// caller must return without using it.
bool CCtlEdit::Notify(uint32_t notifyId, uint32_t param) const {
    const uint32_t id = m_frameId;
    FrameNotify(id, notifyId, param, nullptr);
    return FrameIsValid(id);
}

void CCtlEdit::AfterCreate() {
    FrameSetScroll(m_frameId, {0, 0});
}

void CCtlEdit::SetText(const char16_t* text) {
    StoreText(text, UINT32_MAX);
}

// ---- Messages ----

void CCtlEdit::OnMessage(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t msgId = hdr.msgId;
    // Ids from FRAME_MSG_EX up are the control's own messages and leave here, so the switches
    // below see frame messages only.
    if (msgId >= FRAME_MSG_EX) {
        OnControlMsg(hdr, param, out);
        return;
    }
    // This tests a range of ids, not a list: any id numbered between the two ends goes to
    // OnImeMessage as well.
    if (msgId >= FRAME_MSG_IME_CANDIDATES_CHANGED && msgId <= FRAME_MSG_IME_COMPOSITION) {
        OnImeMessage(msgId, param);
        return;
    }
    // These come before the null test because they carry no record. For FRAME_MSG_FOCUS a null
    // parameter is itself the news that the focus is lost, and the test below would drop it.
    switch (msgId) {
    case FRAME_MSG_CREATED: AfterCreate(); return;
    case FRAME_MSG_FOCUS: OnFocus(param != nullptr); return;
    case FRAME_MSG_LANGUAGE: OnLanguage(); return;
    default: break;
    }
    // The rest carry records.
    if (!param)
        return;
    // Each record is dereferenced without a further test, which relies on the null check above. A
    // new message that may come without a record belongs in the first switch.
    switch (msgId) {
    case FRAME_MSG_PAINT_PART: PaintPart(*CtlEditRecord<FramePaintPartMsg>(param)); break;
    case FRAME_MSG_CHAR: TypeChar(CtlEditRecord<FrameCharMsg>(param)->character); break;
    case FRAME_MSG_PAINT: Paint(*CtlEditRecord<FramePaintMsg>(param)); break;
    case FRAME_MSG_GAMEPAD_BUTTON: OnGamepadButton(CtlEditRecord<FramePairMsg>(param)->first); break;
    case FRAME_MSG_KEY_DOWN: OnKey(*CtlEditRecord<FrameKeyMsg>(param)); break;
    case FRAME_MSG_MOUSE_DOWN: MouseDown(*CtlEditRecord<FrameMouseMsg>(param)); break;
    case FRAME_MSG_MOUSE_MOVE: OnMouseMove(*CtlEditRecord<FrameMouseMsg>(param)); break;
    case FRAME_MSG_MOUSE_WHEEL: Wheel(*CtlEditRecord<FrameMouseMsg>(param)); break;
    case FRAME_MSG_CHILD_NOTIFY: ChildNotify(*CtlEditRecord<FrameNotifyMsg>(param)); break;
    case FRAME_MSG_SIZED: Resized(*CtlEditRecord<FrameSizedMsg>(param)); break;
    case FRAME_MSG_GET_NATIVE_SIZE: NativeSize(*CtlEditRecord<FrameNativeSizeMsg>(param)); break;
    case FRAME_MSG_TEXT_READY: TakeDecoded(*CtlEditRecord<FrameTextReadyMsg>(param)); break;
    case FRAME_MSG_TIMER: OnTimer(CtlEditRecord<FrameTimerMsg>(param)->timerId); break;
    default: break;
    }
}

void CCtlEdit::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    // Includes the terminator, hence the count - 1 wherever a length is meant.
    const uint32_t count = m_text.Count();
    switch (hdr.msgId) {
    case CTL_EDIT_MSG_GET_DISPLAY_TEXT: {
        CCtlEditText display;
        // The copy takes over the wipe setting before any text enters it, so a password's display
        // text is treated like the password's own block.
        display.SetWipe(m_text.Wipes());
        BuildDisplayText(&display);
        CopyOut(display.Ptr(), TrailingSpaceCut(display.Ptr(), display.Count() - 1), param, out, "dest");
        break;
    }
    case CTL_EDIT_MSG_IS_READ_ONLY: CtlTextWriteWord(out, IsReadOnly(), "readOnly"); break;
    case CTL_EDIT_MSG_GET_TEXT_STYLE: CtlTextWriteWord(out, uint32_t(m_textStyle), "textStyle"); break;
    case CTL_EDIT_MSG_GET_TEXT:
        CopyOut(m_text.Ptr(), TrailingSpaceCut(m_text.Ptr(), count - 1), param, out, "text");
        break;
    // Applies the same cut as CTL_EDIT_MSG_GET_TEXT. The two must agree, because
    // CtlEditGetTextArray sizes its buffer by this answer and then fills it with the other.
    case CTL_EDIT_MSG_GET_TEXT_LENGTH:
        ASSERTMSG(count, "m_text.Count()");
        CtlTextWriteWord(out, TrailingSpaceCut(m_text.Ptr(), count - 1), "textLen");
        break;
    case CTL_EDIT_MSG_INSERT_TOKEN: {
        const char16_t token = InsertToken(CtlEditRecord<char16_t>(param));
        // The answer is optional: a sender that does not need the token passes no out, and the
        // insertion happens all the same.
        if (out)
            CtlTextWriteWord(out, token, "token");
        break;
    }
    case CTL_EDIT_MSG_INSERT_TEXT: {
        ASSERTMSG(param, "text");
        const auto* text = CtlEditRecord<char16_t>(param);
        // Null text asserts above and then counts as not inserted, without reaching InsertText.
        const uint32_t inserted = text && InsertText(text, StrLen(text)).accepted ? 1 : 0;
        if (out)
            CtlTextWriteWord(out, inserted, "inserted");
        break;
    }
    case CTL_EDIT_MSG_SET_MARKS: SetMarks(CtlEditRecord<CtlEditMarks>(param)); break;
    case CTL_EDIT_MSG_SET_MAX_CHARS: SetMaxChars(CtlEditRecord<uint32_t>(param)); break;
    case CTL_EDIT_MSG_SET_READ_ONLY: SetReadOnly(CtlEditRecord<uint32_t>(param)); break;
    case CTL_EDIT_MSG_SET_HINT: SetHint(CtlEditRecord<char16_t>(param)); break;
    case CTL_EDIT_MSG_SET_SELECTION: SetSelection(CtlEditRecord<CtlEditSelection>(param)); break;
    case CTL_EDIT_MSG_SET_TEXT_STYLE: {
        uint32_t style;
        // An unreadable parameter leaves the local unset, so the old style stays.
        if (!CtlTextReadWord(param, &style))
            break;
        m_textStyle = int32_t(style);
        FrameInvalidate(m_frameId);
        // The style can change the size the text needs, so the natural size is asked for again
        // besides the repaint.
        FrameInvalidateNativeSize(m_frameId);
        break;
    }
    case CTL_EDIT_MSG_SET_TEXT:
        ASSERTMSG(param, "text");
        if (param)
            SetText(CtlEditRecord<char16_t>(param));
        break;
    case CTL_EDIT_MSG_DRAW_TEXT:
        if (param)
            DrawText(*CtlEditRecord<FrameTextMsg>(param));
        break;
    // The edit's own answer, used when no class stacked on it has answered the message first.
    case CTL_EDIT_MSG_GET_WARNING_CLASS:
        ASSERTMSG(out, "warningClass");
        if (out)
            *static_cast<CtlEditWarningClass*>(out) = {nullptr, CtlTextFrameProc};
        break;
    case CTL_EDIT_MSG_GET_IME_CLASSES:
        ASSERTMSG(out, "metrics");
        if (out)
            *static_cast<CtlEditImeClasses*>(out) = CTL_EDIT_DEFAULT_IME_CLASSES;
        break;
    default: break;
    }
}

// At most capacity - 1 characters and the terminator.
void CCtlEdit::CopyOut(const char16_t* text, uint32_t length, const void* param, void* out,
                       const char* name) const {
    // The capacity comes through param and counts characters, terminator included. With no
    // destination, no readable capacity or a capacity of 0 nothing is written, not even a
    // terminator.
    uint32_t capacity;
    ASSERTMSG(out, name);
    if (!out || !CtlTextReadWord(param, &capacity) || !capacity)
        return;
    // For "Hello" and a capacity of 4 this is min(5, 3) = 3: "Hel" is copied and the terminator
    // goes to index 3, the last place.
    const uint32_t copied = std::min(length, capacity - 1);
    auto* dest = static_cast<char16_t*>(out);
    std::memcpy(dest, text, size_t(copied) * sizeof(char16_t));
    dest[copied] = 0;
}

// With MULTIWORD a trailing whitespace character does not count.
uint32_t CCtlEdit::TrailingSpaceCut(const char16_t* text, uint32_t length) const {
    // One character at most is cut: "ab" with two spaces has length 4 and gives 3. The length is
    // tested before text[length - 1] is read, as an empty text has no last character. The stored
    // text keeps its space; only the reported length shrinks.
    return HasStyle(CTL_EDIT_STYLE_MULTIWORD) && length && CtlEditIsSpace(text[length - 1]) ? length - 1 : length;
}

void CCtlEdit::SetMarks(const CtlEditMarks* marks) {
    ASSERTMSG(marks, "marks");
    if (!marks)
        return;
    // A record with no marks is the way to remove them; a null record is refused above and changes
    // nothing.
    if (!marks->count || !marks->marks)
        m_marks.Free();
    else
        m_marks.Set(marks->marks, marks->count);
    FrameInvalidate(m_frameId);
}

void CCtlEdit::SetMaxChars(const uint32_t* count) {
    uint32_t chars;
    if (!CtlTextReadWord(count, &chars))
        return;
    ASSERTMSG(chars >= 1, "charCount >= 1");
    if (chars < 1)
        return;
    m_maxCharCount = chars;
    // Count() includes the terminator, so for "abc" a limit of 3 runs the validation and a limit
    // of 4 does not. The new limit is stored before ValidateText runs, and the repaint depends on
    // its result.
    if (chars < m_text.Count() && ValidateText(true, true))
        FrameInvalidate(m_frameId);
}

void CCtlEdit::SetReadOnly(const uint32_t* flag) {
    uint32_t readOnly;
    if (!CtlTextReadWord(flag, &readOnly))
        return;
    // The composition is completed before the flag changes, so it ends under the old state. This
    // happens when read-only is cleared as well as when it is set.
    CompleteComposition();
    m_flags = readOnly ? m_flags | CTL_EDIT_FLAG_READ_ONLY : m_flags & ~CTL_EDIT_FLAG_READ_ONLY;
    FrameInvalidate(m_frameId);
}

// Indices past the text are taken as its end.
void CCtlEdit::SetSelection(const CtlEditSelection* selection) {
    ASSERTMSG(selection, "selection");
    if (!selection)
        return;
    // The terminator's index, which is the position behind the last character. For "abc" it is 3,
    // so an index of 9 asserts and is then taken as 3.
    const uint32_t last = m_text.Count() - 1;
    ASSERTMSG(selection->cursorIndex < m_text.Count(), "cursorIndex < m_text.Count()");
    ASSERTMSG(selection->selectionIndex < m_text.Count(), "selectionIndex < m_text.Count()");
    m_cursorIndex = std::min(selection->cursorIndex, last);
    m_selectionIndex = std::min(selection->selectionIndex, last);
    // Must follow the clamping, so that it works from indices inside the text.
    MirrorSelection();
    FrameInvalidate(m_frameId);
}

}  // namespace Ctl

// ---- The class ----

void CtlEdit(const FrameMsgHdr* hdr, void* param, void* out) {
    if (!hdr)
        return;
    // The cases listed here are handled without FromSlot, which would assert on a frame that has
    // no object yet. GET_BASE_CLASS only checks the styles and names no base procedure.
    switch (hdr->msgId) {
    case FRAME_MSG_GET_BASE_CLASS: CtlEditCheckStyles(static_cast<const FrameClassQuery*>(param)); return;
    case FRAME_MSG_CLASS_INIT:
    case FRAME_MSG_CLASS_SHUTDOWN:
    case FRAME_MSG_GET_OBJECT:
    case FRAME_MSG_SET_NOTIFY: return;
    case FRAME_MSG_CREATE: CtlEditCreate(*hdr); return;
    case FRAME_MSG_DESTROY: CtlEditDestroyObject(*hdr); return;
    default: break;
    }
    // A message arriving once CtlEditDestroyObject has emptied the slot gets null here and is
    // dropped.
    if (Ctl::CCtlEdit* edit = Ctl::CCtlEdit::FromSlot(*hdr))
        edit->OnMessage(*hdr, param, out);
}

// Returns the device in effect until now, so a caller can put it back later; passing null returns
// to the default of InputGetAlternateTextDevice(). The pointer is kept as it is, so the device
// must outlive its use here.
IAlternateTextInputDevice* CtlEditSetAlternateTextDevice(IAlternateTextInputDevice* device) {
    IAlternateTextInputDevice* old = s_ctlEditTextEntryDevice;
    s_ctlEditTextEntryDevice = device;
    return old ? old : InputGetAlternateTextDevice();
}

// ---- Wrappers ----

void CtlEditGetDisplayText(uint32_t frameId, char16_t* dest, uint32_t capacity) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(dest, "dest");
    // The capacity travels by address, because CopyOut reads it through the message's parameter.
    if (frameId && dest)
        FrameSendMsg(frameId, CTL_EDIT_MSG_GET_DISPLAY_TEXT, &capacity, dest);
}

bool CtlEditIsReadOnly(uint32_t frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId && TCtlGetVoid<CTL_EDIT_MSG_IS_READ_ONLY>(frameId) != 0;
}

int32_t CtlEditGetTextStyle(uint32_t frameId) {
    ASSERTMSG(frameId, "frameId");
    // Stays -1 when the frame id is 0 or when no class answers the message.
    uint32_t style = uint32_t(-1);
    if (frameId)
        FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT_STYLE, nullptr, &style);
    return int32_t(style);
}

void CtlEditGetText(uint32_t frameId, char16_t* dest, uint32_t capacity) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(dest, "dest");
    if (frameId && dest)
        FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT, &capacity, dest);
}

char16_t CtlEditInsertToken(uint32_t frameId, const char16_t* codedText) {
    ASSERTMSG(frameId, "frameId");
    // The cast only satisfies the sender's signature; the edit reads the text as const. Without a
    // frame the result is 0.
    return frameId ? char16_t(CtlGetMsg77(frameId, const_cast<char16_t*>(codedText))) : 0;
}

void CtlEditSetSelection(uint32_t frameId, uint32_t cursorIndex, uint32_t selectionIndex) {
    ASSERTMSG(frameId, "frameId");
    // A local is enough, since SetSelection copies both indices out of it while the message is
    // being handled.
    CtlEditSelection selection{cursorIndex, selectionIndex};
    if (frameId)
        CtlSendMsg83(frameId, &selection);
}

void CtlEditSetTextStyle(uint32_t frameId, int32_t style) {
    ASSERTMSG(frameId, "frameId");
    if (frameId)
        FrameSendMsg(frameId, CTL_EDIT_MSG_SET_TEXT_STYLE, &style, nullptr);
}

void CtlEditSetText(uint32_t frameId, const char16_t* text) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    if (frameId && text)
        CtlSendMsg85(frameId, const_cast<char16_t*>(text));
}

void CtlEditGetTextArray(uint32_t frameId, TFArray<char16_t>* text) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(text, "text");
    if (!frameId || !text)
        return;
    const uint32_t length = CtlGetMsg76(frameId);
    // One more than the length, for the terminator: "abc" gives length 3 and 4 elements, and
    // CopyOut with capacity 4 then copies all 3 characters. The last element is zeroed before the
    // text is fetched, so the array ends in a terminator even if the edit writes nothing.
    text->SetCount(length + 1);
    (*text)[length] = 0;
    uint32_t capacity = length + 1;
    FrameSendMsg(frameId, CTL_EDIT_MSG_GET_TEXT, &capacity, text->Ptr());
}
