#include "Engine/Controls/CtlTextBtn.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextBtnStorage.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"

namespace {

enum : uint32_t {
    CTL_TEXT_BTN_KEY_ENTER = 20,
    CTL_TEXT_BTN_KEY_SPACE = 21,
    CTL_TEXT_BTN_KEY_PAD_ENTER = 105,
};

enum : uint32_t {
    CTL_TEXT_BTN_FLAG_PRESSED = 0x1,
    // A mouse button went down on the button and is not released yet.
    CTL_TEXT_BTN_FLAG_MOUSE_HELD = 0x2,
};

constexpr uint32_t CTL_TEXT_BTN_MOUSE_FLAGS = FRAME_MOUSE_ENABLE_BUTTONS | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t CTL_TEXT_BTN_CURSOR = 1;
constexpr uint32_t CTL_TEXT_BTN_LAYER = 6;

bool CtlTextBtnIsActivationKey(const void* param) {
    const uint32_t key = static_cast<const FrameKeyMsg*>(param)->key;
    return key == CTL_TEXT_BTN_KEY_ENTER || key == CTL_TEXT_BTN_KEY_SPACE || key == CTL_TEXT_BTN_KEY_PAD_ENTER;
}

class CCtlTextBtn final : public TCtlInstance<CCtlTextBtn> {
    friend class TCtlInstance<CCtlTextBtn>;

    void OnCreate(const char16_t* codedText);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_FOCUS>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*) { m_text.RequestDecode(ThisFrame()); }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void Activate(uint32_t button) const { NotifyParent(CTL_TEXT_BTN_NOTIFY_ACTIVATED, button, nullptr); }
    void SetPressed(bool pressed);
    void SetText(const CtlTextBtnTextParam* param);
    void SetCodedText(const char16_t* codedText);
    void GetText(const CtlTextBtnTextBuffer* param) const;

    uint32_t m_flags = 0;
    CCtlTextStorage m_text;
    uint32_t m_color = CTL_TEXT_BTN_COLOR;
    uint32_t m_hoverColor = CTL_TEXT_BTN_HOVER_COLOR;
    uint32_t m_textFlags = CTL_TEXT_BTN_TEXT_FLAGS;
    int32_t m_style = -1;
};

void CCtlTextBtn::OnCreate(const char16_t* codedText) {
    FrameEnableMouse(ThisFrame(), CTL_TEXT_BTN_MOUSE_FLAGS);
    FrameSetCursor(ThisFrame(), CTL_TEXT_BTN_CURSOR);
    // Last: the decode may answer at once, and its notification destroy the frame.
    if (codedText)
        SetCodedText(codedText);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const char16_t* text = m_text.DisplayText();
    if (!text)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t color = FrameIsMouseOver(ThisFrame()) ? m_hoverColor : m_color;
    FrameSetText(ThisFrame(), text, m_text.DisplayLength(), {paint->x0, paint->y0, paint->x1, paint->y1},
                 m_textFlags, uint32_t(m_style), 0, color, nullptr, CTL_TEXT_BTN_LAYER);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr& hdr, void* param, void*) {
    if (!CtlTextBtnIsActivationKey(param))
        return;
    SetPressed(true);
    if (hdr.style & CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS)
        Activate(CTL_TEXT_BTN_ACTIVATED_BY_KEY);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr& hdr, void* param, void*) {
    if (!CtlTextBtnIsActivationKey(param) || !(m_flags & CTL_TEXT_BTN_FLAG_PRESSED))
        return;
    SetPressed(false);
    if (!(hdr.style & CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS))
        Activate(CTL_TEXT_BTN_ACTIVATED_BY_KEY);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*) {
    m_flags |= CTL_TEXT_BTN_FLAG_PRESSED | CTL_TEXT_BTN_FLAG_MOUSE_HELD;
    if (hdr.style & CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS)
        Activate(static_cast<const FrameMouseMsg*>(param)->button);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    FrameInvalidate(ThisFrame());
    NotifyParent(CTL_TEXT_BTN_NOTIFY_MOUSE_OVER, param ? 1 : 0, nullptr);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    // Hover moves come inside too: only a held press follows the cursor.
    if (m_flags & CTL_TEXT_BTN_FLAG_MOUSE_HELD)
        SetPressed(static_cast<const FrameMouseMsg*>(param)->inside != 0);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*) {
    const bool pressed = m_flags & CTL_TEXT_BTN_FLAG_PRESSED;
    m_flags &= ~CTL_TEXT_BTN_FLAG_MOUSE_HELD;
    if (!pressed)
        return;
    SetPressed(false);
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    if (mouse->inside && !(hdr.style & CTL_TEXT_BTN_STYLE_ACTIVATE_ON_PRESS))
        Activate(mouse->button);
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const char16_t* text = m_text.DisplayText();
    const Vec2 size = text ? FrameMeasureText(ThisFrame(), text, m_text.DisplayLength(),
                                              {0, 0, msg->maxWidth, msg->maxHeight}, m_textFlags,
                                              uint32_t(m_style), 0, nullptr)
                           : Vec2{0, 0};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CCtlTextBtn::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameTextReadyMsg*>(param);
    if (!m_text.TakeDecoded(*msg))
        return;
    CtlTextRelayout(ThisFrame());
    NotifyParent(CTL_TEXT_BTN_NOTIFY_TEXT_READY, msg->slot, nullptr);
}

void CCtlTextBtn::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    uint32_t word = 0;
    switch (hdr.msgId) {
    case CTL_TEXT_BTN_MSG_ACTIVATE:
        if (!(m_flags & CTL_TEXT_BTN_FLAG_PRESSED))
            Activate(CTL_TEXT_BTN_ACTIVATED_BY_KEY);
        break;
    case CTL_TEXT_BTN_MSG_GET_COLOR: CtlTextWriteWord(param, m_color, "param"); break;
    case CTL_TEXT_BTN_MSG_GET_HOVER_COLOR: CtlTextWriteWord(param, m_hoverColor, "param"); break;
    case CTL_TEXT_BTN_MSG_GET_TEXT: GetText(static_cast<const CtlTextBtnTextBuffer*>(param)); break;
    case CTL_TEXT_BTN_MSG_GET_TEXT_LENGTH: CtlTextWriteWord(out, m_text.DisplayLength(), "textLen"); break;
    case CTL_TEXT_BTN_MSG_SET_COLOR:
        if (CtlTextReadWord(param, &m_color))
            FrameInvalidate(ThisFrame());
        break;
    case CTL_TEXT_BTN_MSG_SET_HOVER_COLOR:
        if (CtlTextReadWord(param, &m_hoverColor))
            FrameInvalidate(ThisFrame());
        break;
    case CTL_TEXT_BTN_MSG_SET_TEXT_FLAGS:
        if (CtlTextReadWord(param, &m_textFlags))
            CtlTextRelayout(ThisFrame());
        break;
    case CTL_TEXT_BTN_MSG_SET_STYLE:
        if (CtlTextReadWord(param, &word)) {
            m_style = int32_t(word);
            CtlTextRelayout(ThisFrame());
        }
        break;
    case CTL_TEXT_BTN_MSG_SET_CODED_TEXT:
        ASSERTMSG(param, "codedText");
        if (param)
            SetCodedText(static_cast<const char16_t*>(param));
        break;
    case CTL_TEXT_BTN_MSG_SET_TEXT: SetText(static_cast<const CtlTextBtnTextParam*>(param)); break;
    default: break;
    }
}

void CCtlTextBtn::SetPressed(bool pressed) {
    if (pressed)
        m_flags |= CTL_TEXT_BTN_FLAG_PRESSED;
    else
        m_flags &= ~CTL_TEXT_BTN_FLAG_PRESSED;
}

void CCtlTextBtn::SetText(const CtlTextBtnTextParam* param) {
    ASSERTMSG(param && param->text, "text");
    if (!param || !param->text)
        return;
    m_text.SetLiteral(param->text, param->maxLength);
    CtlTextRelayout(ThisFrame());
}

void CCtlTextBtn::SetCodedText(const char16_t* codedText) {
    m_text.SetCoded(codedText);
    CtlTextRelayout(ThisFrame());
    // Last: the answer may come at once and destroy the frame.
    m_text.RequestDecode(ThisFrame());
}

void CCtlTextBtn::GetText(const CtlTextBtnTextBuffer* param) const {
    ASSERTMSG(param && param->buffer, "text");
    if (!param || !param->buffer)
        return;
    const char16_t* text = m_text.DisplayText();
    StrCopy(param->buffer, text ? text : u"", param->capacity);
}

}  // namespace

void CtlTextBtnFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlTextBtn>::FrameProc(hdr, param, out);
}

void CtlTextBtnSetText(uint32_t frameId, const char16_t* text, uint32_t maxLength) {
    ASSERTMSG(text, "text");
    if (!text)
        return;
    CtlTextBtnTextParam param{text, maxLength};
    FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_TEXT, &param, nullptr);
}

void CtlTextBtnSetCodedText(uint32_t frameId, const char16_t* codedText) {
    ASSERTMSG(codedText, "codedText");
    if (codedText)
        FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_CODED_TEXT, const_cast<char16_t*>(codedText), nullptr);
}

void CtlTextBtnGetText(uint32_t frameId, char16_t* text, uint32_t capacity) {
    ASSERTMSG(text, "text");
    if (!text)
        return;
    // A frame that does not answer leaves the text empty.
    if (capacity)
        text[0] = 0;
    CtlTextBtnTextBuffer param{text, capacity};
    FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_GET_TEXT, &param, nullptr);
}

void CtlTextBtnSetTextFlags(uint32_t frameId, uint32_t textFlags) {
    FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_TEXT_FLAGS, &textFlags, nullptr);
}

void CtlTextBtnSetStyle(uint32_t frameId, int32_t style) {
    FrameSendMsg(frameId, CTL_TEXT_BTN_MSG_SET_STYLE, &style, nullptr);
}
