/*
 * Turns the input and control messages of a button frame into pushed and checked state, a label
 * with its hot key, and notifications to the parent. Mouse, key and message clicks meet in Click,
 * which updates the state first and notifies afterwards. State changes are sent to the frame
 * itself as messages, and handling those messages is what invalidates it. Any such message or
 * notification can destroy the frame, so code that goes on afterwards uses a local frame id and
 * tests it with FrameIsValid. The hot key is not stored but read from the label, which ties its
 * registration to the order of label changes.
 */
#include "Engine/Controls/CtlBtn.h"

#include "Core/Basics/Char.h"
#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextBtnStorage.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"

namespace {

constexpr uint32_t CTL_BTN_STATE_CHECKED = 0x1;
constexpr uint32_t CTL_BTN_STATE_PUSHED = 0x2;
// The hot key is registered alone and, with priority, with Alt.
constexpr uint32_t CTL_BTN_HOT_KEY_ALT_FLAGS = FRAME_KEY_PRIORITY | FRAME_KEY_ALT;
// No hot key.
constexpr uint32_t CTL_BTN_NO_KEY = FRAME_KEYS;

// Unchecks the radio buttons among the button siblings met walking from
// the button. The walk ends at the first one that starts a group, which
// is unchecked too when walking backwards. False when the button died.
bool CtlBtnUncheckWalk(uint32_t frameId, uint32_t relation) {
    const uint32_t parentId = FrameGetParent(frameId);
    const bool backwards = relation == FRAME_REL_PREV_CHILD;
    for (uint32_t sibling = FrameGetRelated(parentId, relation, frameId); sibling;
         sibling = FrameGetRelated(parentId, relation, sibling)) {
        // Siblings of other classes are stepped over and do not end the group.
        if (!FrameHasClass(sibling, CtlBtnBaseProc))
            continue;
        const bool groupStart = FrameTestStyles(sibling, CTL_BTN_STYLE_GROUP) != 0;
        // Walking forwards, a group start already belongs to the next group, so it keeps its
        // state.
        if (groupStart && !backwards)
            break;
        if (FrameTestStyles(sibling, CTL_BTN_STYLE_RADIO))
            CtlBtnSetChecked(sibling, false);
        if (!FrameIsValid(frameId))
            return false;
        // The next step is looked up from this sibling, so the walk cannot go on once its frame is
        // gone.
        if (groupStart || !FrameIsValid(sibling))
            break;
    }
    return true;
}

// Unchecks the other radio buttons of the button's group.
void CtlBtnUncheckGroup(uint32_t frameId, uint32_t style) {
    // With buttons A (group), B, C, D (group), a click on C unchecks B and A going back, then
    // stops at D going forward. A click on A skips the backward walk, which would run into the
    // group before it.
    if ((style & CTL_BTN_STYLE_GROUP) || CtlBtnUncheckWalk(frameId, FRAME_REL_PREV_CHILD))
        CtlBtnUncheckWalk(frameId, FRAME_REL_NEXT_CHILD);
}

class CCtlBtn final : public TCtlInstance<CCtlBtn> {
public:
    CCtlBtn() = default;
    CCtlBtn(const CCtlBtn&) = delete;
    CCtlBtn& operator=(const CCtlBtn&) = delete;

private:
    friend class TCtlInstance<CCtlBtn>;

    void OnCreate(const CtlBtnRecord* record);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    // Which key arrived is not looked at: the keys registered for the frame decide what clicks it.
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void*, void*) { Click(hdr.style); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
    void SetLabel(const char16_t* text, bool coded);

    // Each is the last step of its caller: the frame may die inside it.
    void Click(uint32_t style);
    void SetPushed(bool pushed);
    void SetChecked(bool checked);

    bool IsChecked() const { return m_state & CTL_BTN_STATE_CHECKED; }
    bool IsPushed() const { return m_state & CTL_BTN_STATE_PUSHED; }
    // The decoded label; empty while the coded one waits for its decode.
    const char16_t* DecodedLabel() const;
    void RegisterHotKey(bool on) const;

    uint32_t m_state = 0;
    // The hot key is derived from this text, so the old key has to be unregistered before the text
    // changes.
    CCtlTextStorage m_label;
};

void CCtlBtn::OnCreate(const CtlBtnRecord* record) {
    const uint32_t id = ThisFrame();
    if (FrameTestStyles(id, CTL_BTN_STYLE_ESCAPE_KEY))
        FrameRegisterKey(id, CTL_BTN_KEY_ESCAPE, 0);
    if (FrameTestStyles(id, CTL_BTN_STYLE_ENTER_KEY)) {
        for (const uint32_t key : {CTL_BTN_KEY_ENTER, CTL_BTN_KEY_SPACE, CTL_BTN_KEY_PAD_ENTER})
            FrameRegisterKey(id, key, 0);
    }
    FrameEnableMouse(id, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    // No hot key is registered here; that waits for the decoded text in the text-ready handler.
    if (record && record->codedLabel) {
        m_label.SetCoded(record->codedLabel);
        m_label.RequestDecode(id);
    }
}

void CCtlBtn::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_BTN_MSG_CLICK:
        if (!IsPushed())
            Click(hdr.style);
        break;
    case CTL_BTN_MSG_SET_CHECKED: SetChecked(param != nullptr); break;
    case CTL_BTN_MSG_GET_LABEL: {
        ASSERTMSG(out, "decodedText");
        if (!out)
            return;
        // Never null, so a label still waiting for its decode yields just the terminator, while
        // "OK" yields three characters.
        const char16_t* label = DecodedLabel();
        auto* array = static_cast<TFArray<char16_t>*>(out);
        array->Trim(0);
        array->Add(label, StrLen(label) + 1);
        break;
    }
    case CTL_BTN_MSG_GET_CHECKED:
        ASSERTMSG(out, "checked");
        if (out)
            *static_cast<uint32_t*>(out) = IsChecked();
        break;
    case CTL_BTN_MSG_GET_PUSHED:
        ASSERTMSG(out, "pushed");
        // The accessor returns a bool, so the state bit 0x2 reaches the caller as 1.
        if (out)
            *static_cast<uint32_t*>(out) = IsPushed();
        break;
    case CTL_BTN_MSG_SET_CODED_LABEL:
        ASSERTMSG(param, "codedText");
        SetLabel(static_cast<const char16_t*>(param), true);
        break;
    case CTL_BTN_MSG_SET_LABEL:
        ASSERTMSG(param, "decodedText");
        SetLabel(static_cast<const char16_t*>(param), false);
        break;
    case CTL_BTN_MSG_CHECKED_CHANGED:
    case CTL_BTN_MSG_PUSHED_CHANGED: FrameInvalidate(ThisFrame()); break;
    case CTL_BTN_MSG_LABEL_CHANGED:
        FrameInvalidate(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
        break;
    default: break;
    }
}

void CCtlBtn::SetLabel(const char16_t* text, bool coded) {
    if (!text)
        return;
    // Must run while the old label is in place: going from "_Save" to "_Open", S is released here
    // and O is registered after the change.
    RegisterHotKey(false);
    if (coded) {
        m_label.SetCoded(text);
        // The new hot key and the label-changed message follow when the decode arrives.
        m_label.RequestDecode(ThisFrame());
        return;
    }
    m_label.SetLiteral(text, UINT32_MAX);
    RegisterHotKey(true);
    FrameSendMsg(ThisFrame(), CTL_BTN_MSG_LABEL_CHANGED, nullptr, nullptr);
}

// The first button only; a press of a disabled button does not reach it.
void CCtlBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    const uint32_t id = ThisFrame();
    if (!msg || msg->button != 0 || !FrameIsEnabled(id))
        return;
    SetPushed(true);
    // SetPushed sends a message that may have destroyed the frame, hence the test before the
    // object is used again.
    if ((hdr.style & CTL_BTN_STYLE_CLICK_ON_PRESS) && FrameIsValid(id))
        Click(hdr.style);
}

void CCtlBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    // Dragging off the button with the first mouse button held releases it, and dragging back
    // pushes it again.
    if (msg && (msg->buttons & 1))
        SetPushed(msg->inside && FrameIsEnabled(ThisFrame()));
}

void CCtlBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    const uint32_t id = ThisFrame();
    if (!msg || msg->button != 0)
        return;
    // Released before the click, so the parent finds the button no longer pushed when it is
    // notified.
    SetPushed(false);
    if (msg->inside && !(hdr.style & CTL_BTN_STYLE_CLICK_ON_PRESS) && FrameIsValid(id))
        Click(hdr.style);
}

// Only a coded label takes a decode: a raw label set meanwhile stays.
void CCtlBtn::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameTextReadyMsg*>(param);
    if (!msg || !m_label.TakeDecoded(*msg))
        return;
    RegisterHotKey(true);
    FrameSendMsg(ThisFrame(), CTL_BTN_MSG_LABEL_CHANGED, nullptr, nullptr);
}

// A coded label is decoded again; it shows nothing until then.
void CCtlBtn::OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*) {
    // A literal label has no coded text and stays as it is in every language.
    if (!m_label.CodedText())
        return;
    RegisterHotKey(false);
    m_label.SetCoded(m_label.CodedText());
    m_label.RequestDecode(ThisFrame());
}

void CCtlBtn::Click(uint32_t style) {
    const uint32_t id = ThisFrame();
    // Key and message clicks arrive without an enabled check of their own.
    if (!FrameIsEnabled(id))
        return;
    // The object is not touched once the first message went out.
    if (style & CTL_BTN_STYLE_CHECK_BOX) {
        // Kept in a local because the notification is chosen after SetChecked, when the object may
        // be gone.
        const bool checked = !IsChecked();
        SetChecked(checked);
        if (!FrameIsValid(id))
            return;
        FrameNotify(id, checked ? CTL_BTN_NOTIFY_CHECKED : CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    } else if (style & CTL_BTN_STYLE_RADIO) {
        // A radio button that is already checked sends no second checked notification, but still
        // clears its group and reports the click.
        if (!IsChecked()) {
            SetChecked(true);
            if (!FrameIsValid(id))
                return;
            FrameNotify(id, CTL_BTN_NOTIFY_CHECKED, 0, nullptr);
        }
        // The others are unchecked after the checked notification, so the parent may still see two
        // checked buttons then; by the clicked one the group is settled. The unchecked buttons do
        // not notify the parent.
        if (FrameIsValid(id))
            CtlBtnUncheckGroup(id, style);
    }
    if (FrameIsValid(id))
        FrameNotify(id, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
}

void CCtlBtn::SetPushed(bool pushed) {
    // Mouse moves repeat the same state; returning here spares the message and keeps the toggle
    // below correct.
    if (pushed == IsPushed())
        return;
    m_state ^= CTL_BTN_STATE_PUSHED;
    FrameSendMsg(ThisFrame(), CTL_BTN_MSG_PUSHED_CHANGED, nullptr, nullptr);
}

void CCtlBtn::SetChecked(bool checked) {
    if (checked == IsChecked())
        return;
    m_state ^= CTL_BTN_STATE_CHECKED;
    FrameSendMsg(ThisFrame(), CTL_BTN_MSG_CHECKED_CHANGED, nullptr, nullptr);
}

const char16_t* CCtlBtn::DecodedLabel() const {
    const char16_t* label = m_label.DisplayText();
    return label ? label : u"";
}

void CCtlBtn::RegisterHotKey(bool on) const {
    const uint32_t frameId = ThisFrame();
    // An undecoded label reads as empty and gives no key, so unregistering then does nothing.
    const uint32_t key = CtlBtnHotKeyOf(DecodedLabel());
    if (key == CTL_BTN_NO_KEY)
        return;
    for (const uint32_t flags : {0u, CTL_BTN_HOT_KEY_ALT_FLAGS}) {
        if (on)
            FrameRegisterKey(frameId, key, flags);
        else
            FrameUnregisterKey(frameId, key, flags);
    }
}

}  // namespace

// The key of the character after the first "_": a digit or a letter, a to
// z raised; CTL_BTN_NO_KEY for none, and for letters that no engine key
// types (only digits and A to Z have keys of their own).
uint32_t CtlBtnHotKeyOf(const char16_t* label) {
    while (*label && *label != u'_')
        ++label;
    if (!*label)
        return CTL_BTN_NO_KEY;
    // At worst this is the terminator, as in "Save_", which counts as no key.
    char16_t key = label[1];
    if (key >= u'a' && key <= u'z')
        key = char16_t(key - u'a' + u'A');
    const bool counts = (key >= u'0' && key <= u'9') || CharIsWordLetter(key);
    // Real keys lie below FRAME_KEYS, so none can be mistaken for CTL_BTN_NO_KEY, which equals it.
    return counts && key < FRAME_KEYS ? key : CTL_BTN_NO_KEY;
}

// The address of this function also identifies buttons among the siblings in CtlBtnUncheckWalk.
void CtlBtnBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlBtn>::FrameProc(hdr, param, out);
}
