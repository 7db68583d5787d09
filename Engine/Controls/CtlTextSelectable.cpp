/*
 * Runs a list row as a frame driven by messages. Mouse input only sends notifications to the
 * parent; the selected state changes through the select and deselect messages alone. Painting has
 * two stages: the paint handler sends the row its own draw messages, and their default handling
 * puts the text on one content layer and the highlight on another. Changes to text, style or
 * number ask for a new layout, while changes to the highlight only invalidate. A notification or a
 * draw message may destroy the frame, so it comes last or is followed by a validity check.
 */
#include "Engine/Controls/CtlTextSelectable.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlTextBtnStorage.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"

#include <algorithm>

namespace {

constexpr uint32_t CTL_TEXT_SELECTABLE_MOUSE_FLAGS = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
// The highlight is added after the text while painting, so it is the layer numbers, not the order
// of the calls, that tell the two apart.
constexpr uint32_t CTL_TEXT_SELECTABLE_TEXT_LAYER = 6;
constexpr uint32_t CTL_TEXT_SELECTABLE_BACKGROUND_LAYER = 0;
constexpr uint32_t CTL_TEXT_SELECTABLE_DISABLED_COLOR = 0xFF808080;
// The highlight: selected, selected under the mouse, unselected under it.
constexpr uint32_t CTL_TEXT_SELECTABLE_SELECTED_COLOR = 0xFF808080;
constexpr uint32_t CTL_TEXT_SELECTABLE_SELECTED_HOVER_COLOR = 0xFF969696;
constexpr uint32_t CTL_TEXT_SELECTABLE_HOVER_COLOR = 0xFF404040;
// Solid-colour quads of the controls.
constexpr uint32_t CTL_TEXT_SELECTABLE_MATERIAL_FLAGS = 0x5E000;
constexpr unsigned CTL_TEXT_SELECTABLE_TEXTURE_CATEGORY = 68;
// "%i" of any i32 and its terminator.
constexpr unsigned CTL_TEXT_SELECTABLE_NUMBER_CHARS = 21;

// The row's rectangle inside its margins.
FrameRect CtlTextSelectableInset(FrameRect rect) {
    // With margins of 1, {0, 0, 100, 20} becomes {1, 1, 99, 19}. The rectangle is a copy, so the
    // caller's stays whole.
    const CtlTextSelectableMargins& m = CTL_TEXT_SELECTABLE_MARGINS;
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &rect, m.left);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &rect, m.top);
    FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &rect, m.right);
    FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &rect, m.bottom);
    return rect;
}

// The state of one row and its handlers. The handlers are private, hence the friend declaration
// for the base that dispatches to them; the TCtlMsg tag picks the OnMsg overload.
class CCtlTextSelectable final : public TCtlInstance<CCtlTextSelectable> {
    friend class TCtlInstance<CCtlTextSelectable>;

    void OnCreate(const char16_t* codedText);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr& hdr, void* param, void* out);
    // The new text arrives through the text-ready handler, which lays the row out again and tells
    // the parent.
    void OnMsg(TCtlMsg<FRAME_MSG_LANGUAGE>, const FrameMsgHdr&, void*, void*) { m_text.RequestDecode(ThisFrame()); }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    void Notify(uint32_t notifyId, uint32_t param = 0, void* data = nullptr) const {
        NotifyParent(notifyId, param, data);
    }
    void Select(bool select);
    void SetNumber(const CtlTextSelectableNumber* number);
    void SetSelectable(const void* param);
    void SetStyle(const void* param);
    void SetCodedText(const char16_t* codedText);
    void SetText(const char16_t* text);
    void GetText(TFArray<char16_t>* text) const;
    void DrawText(const FrameTextMsg* msg) const;
    void DrawBackground(const FramePaintMsg* paint) const;
    Vec2 MeasureContent(float maxWidth, float maxHeight, bool singleLine) const;

    // 0 or 1, written by Select alone. It may stay 1 while the row is disabled or unselectable,
    // until the owner answers the lost notification with a deselect.
    uint32_t m_selected = 0;
    // Kept at 0 or 1, so that SetSelectable can compare old and new directly.
    uint32_t m_selectable = 1;
    CCtlTextStorage m_text;
    // Settled once in OnCreate from the single-line style; used for measuring and sent along with
    // the draw messages.
    uint32_t m_textFlags = 0;
    // The value -1 means no column, so -1 itself can't be shown as a number.
    int32_t m_number = CTL_TEXT_SELECTABLE_NO_NUMBER;
    // Given by the owner, not measured from the digits. It has no effect while there is no number.
    float m_numberWidth = 0;
    // Signed here but cast to uint32_t for the text calls, so the initial -1 is passed as
    // 0xFFFFFFFF.
    int32_t m_style = -1;
};

void CCtlTextSelectable::OnCreate(const char16_t* codedText) {
    if (FrameTestStyles(ThisFrame(), CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE))
        m_textFlags = FRAME_TEXT_SINGLE_LINE;
    FrameEnableMouse(ThisFrame(), CTL_TEXT_SELECTABLE_MOUSE_FLAGS);
    // Last: the decode may answer at once, and its notification destroy the frame.
    if (codedText) {
        m_text.SetCoded(codedText);
        m_text.RequestDecode(ThisFrame());
    }
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    auto* paint = static_cast<FramePaintMsg*>(param);
    const uint32_t frameId = ThisFrame();
    // Copied to a local, as the number hook may destroy the row before the text is sent.
    const uint32_t textFlags = m_textFlags;
    const uint32_t noWords[4] = {};
    FrameRect rect = CtlTextSelectableInset({paint->x0, paint->y0, paint->x1, paint->y1});
    // The hooks may change the row or destroy its frame: each step starts anew.
    if (m_number != CTL_TEXT_SELECTABLE_NO_NUMBER) {
        char16_t number[CTL_TEXT_SELECTABLE_NUMBER_CHARS];
        StrPrintf(number, CTL_TEXT_SELECTABLE_NUMBER_CHARS, u"%i", m_number);
        // The column is cut off at the content's right edge. For content from 1 to 99, a width of
        // 30 gives the column 1 to 31 and the text 31 to 99; a width of 200 gives the column
        // everything and leaves the text no width.
        const float columnRight = std::min(rect.x0 + m_numberWidth, rect.x1);
        const float column[4] = {rect.x0, rect.y0, columnRight, rect.y1};
        rect.x0 = columnRight;
        FrameSendTextMsg(frameId, CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER, number, textFlags, column, noWords);
        // The text below is read from a member, which is gone if the hook destroyed the frame.
        if (!FrameIsValid(frameId))
            return;
    }
    if (const char16_t* text = m_text.DisplayText()) {
        const float area[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
        FrameSendTextMsg(frameId, CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT, text, textFlags, area, noWords);
        if (!FrameIsValid(frameId))
            return;
    }
    // The hook gets the full paint rectangle, not the inset one, so the highlight also covers the
    // margins. Nothing of the row is touched after this call, so no check follows.
    FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND, paint, nullptr);
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
    FrameInvalidate(ThisFrame());
    // A null param means disabled. The row does not deselect itself; it reports the loss and
    // leaves the deselect message to the owner.
    if (!param && m_selected)
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_LOST);
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* mouse = static_cast<FrameMouseMsg*>(param);
    if (mouse->button != 0 || !m_selectable)
        return;
    const uint32_t frameId = ThisFrame();
    // An unselected row asks to be selected before it reports activation, so an owner that selects
    // at once sees the activation on a selected row. The answer is not checked: activation follows
    // even if the owner did not select. A press on a selected row skips the request.
    if (!m_selected) {
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME);
        if (!FrameIsValid(frameId))
            return;
    }
    if (!(hdr.style & CTL_TEXT_SELECTABLE_STYLE_ACTIVATE_ON_RELEASE))
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED, mouse->button, mouse);
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) {
    // An unselectable row draws no highlight, so the mouse entering or leaving changes nothing on
    // it.
    if (m_selectable)
        FrameInvalidate(ThisFrame());
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // The request repeats with each move inside the row until the owner selects it, so the owner
    // must expect duplicates.
    if ((hdr.style & CTL_TEXT_SELECTABLE_STYLE_SELECT_ON_HOVER) && mouse->inside && m_selectable && !m_selected)
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_SELECT_ME);
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* mouse = static_cast<FrameMouseMsg*>(param);
    // Letting go outside the row does not activate it, so a press can be abandoned by dragging
    // away.
    if ((hdr.style & CTL_TEXT_SELECTABLE_STYLE_ACTIVATE_ON_RELEASE) && mouse->button == 0 && mouse->inside &&
        m_selectable)
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_ACTIVATED, mouse->button, mouse);
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameNativeSizeMsg*>(param);
    const CtlTextSelectableMargins& m = CTL_TEXT_SELECTABLE_MARGINS;
    // The margins come off the available size, are stopped at 0, and are added back to the result.
    // With a limit of 100 by 50 the content is measured in 98 by 48, and content of 40 by 12
    // answers 42 by 14.
    const Vec2 content = MeasureContent(std::max(msg->maxWidth - m.left - m.right, 0.0f),
                                        std::max(msg->maxHeight - m.top - m.bottom, 0.0f),
                                        hdr.style & CTL_TEXT_SELECTABLE_STYLE_SINGLE_LINE);
    msg->answer[0] = content.x + m.left + m.right;
    msg->answer[1] = content.y + m.top + m.bottom;
}

void CCtlTextSelectable::OnMsg(TCtlMsg<FRAME_MSG_TEXT_READY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameTextReadyMsg*>(param);
    // An answer that the storage does not accept changes nothing and is not reported.
    if (!m_text.TakeDecoded(*msg))
        return;
    // The layout request comes before the notification, since the parent may destroy the frame in
    // response.
    CtlTextRelayout(ThisFrame());
    Notify(CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET, msg->slot);
}

void CCtlTextSelectable::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_TEXT_SELECTABLE_MSG_DESELECT: Select(false); break;
    case CTL_TEXT_SELECTABLE_MSG_SELECT: Select(true); break;
    case CTL_TEXT_SELECTABLE_MSG_GET_NUMBER:
        ASSERTMSG(out, "param");
        if (out)
            *static_cast<CtlTextSelectableNumber*>(out) = {m_number, m_numberWidth};
        break;
    case CTL_TEXT_SELECTABLE_MSG_GET_SELECTABLE: CtlTextWriteWord(out, m_selectable, "param"); break;
    case CTL_TEXT_SELECTABLE_MSG_GET_SELECTED: CtlTextWriteWord(out, m_selected, "param"); break;
    case CTL_TEXT_SELECTABLE_MSG_GET_TEXT: GetText(static_cast<TFArray<char16_t>*>(out)); break;
    case CTL_TEXT_SELECTABLE_MSG_SET_NUMBER: SetNumber(static_cast<const CtlTextSelectableNumber*>(param)); break;
    case CTL_TEXT_SELECTABLE_MSG_SET_SELECTABLE: SetSelectable(param); break;
    case CTL_TEXT_SELECTABLE_MSG_SET_STYLE: SetStyle(param); break;
    case CTL_TEXT_SELECTABLE_MSG_SET_CODED_TEXT: SetCodedText(static_cast<const char16_t*>(param)); break;
    case CTL_TEXT_SELECTABLE_MSG_SET_TEXT: SetText(static_cast<const char16_t*>(param)); break;
    // The number was already formatted as text by the paint handler, so both hooks carry the same
    // record and share one drawing routine.
    case CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT:
    case CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER: DrawText(static_cast<const FrameTextMsg*>(param)); break;
    case CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND:
        DrawBackground(static_cast<const FramePaintMsg*>(param));
        break;
    default: break;
    }
}

void CCtlTextSelectable::Select(bool select) {
    if (select) {
        // Selecting a selected or unselectable row asserts and is then ignored. No notification
        // goes back, so an owner may select from within its handling of the request without
        // causing another.
        ASSERTMSG(!m_selected, "!m_selected");
        ASSERTMSG(m_selectable, "m_selectable");
        if (m_selected || !m_selectable)
            return;
    } else {
        // Deselecting does not require the row to be selectable, because the owner does it after
        // the row has become unselectable.
        ASSERTMSG(m_selected, "m_selected");
        if (!m_selected)
            return;
    }
    m_selected = select;
    FrameInvalidate(ThisFrame());
}

void CCtlTextSelectable::SetNumber(const CtlTextSelectableNumber* number) {
    ASSERTMSG(number, "param");
    // The same number and width again cost no layout.
    if (!number || (number->number == m_number && number->width == m_numberWidth))
        return;
    m_number = number->number;
    m_numberWidth = number->width;
    CtlTextRelayout(ThisFrame());
}

void CCtlTextSelectable::SetSelectable(const void* param) {
    uint32_t selectable = 0;
    if (!CtlTextReadWord(param, &selectable))
        return;
    const uint32_t was = m_selectable;
    // Any nonzero word becomes 1, so going from 1 to 5 counts as no change and returns below.
    m_selectable = selectable != 0;
    if (m_selectable == was)
        return;
    FrameInvalidate(ThisFrame());
    // Sent once the new state is stored, so an owner that queries the row from its handler reads 0
    // for selectable and still 1 for selected.
    if (!m_selectable && m_selected)
        Notify(CTL_TEXT_SELECTABLE_NOTIFY_LOST);
}

void CCtlTextSelectable::SetStyle(const void* param) {
    uint32_t style = 0;
    if (!CtlTextReadWord(param, &style) || int32_t(style) == m_style)
        return;
    m_style = int32_t(style);
    CtlTextRelayout(ThisFrame());
}

void CCtlTextSelectable::SetCodedText(const char16_t* codedText) {
    // Clearing needs no decode and sends no text-set notification, unlike SetText with null.
    if (!codedText) {
        m_text.Clear();
        CtlTextRelayout(ThisFrame());
        return;
    }
    // Setting the same coded text again neither decodes nor notifies, so an owner must not wait
    // for a notification after it.
    if (m_text.Holds(codedText, true))
        return;
    m_text.SetCoded(codedText);
    CtlTextRelayout(ThisFrame());
    // Last: the answer may come at once and destroy the frame.
    m_text.RequestDecode(ThisFrame());
}

void CCtlTextSelectable::SetText(const char16_t* text) {
    // Only a repeated text is skipped. Null goes on each time, even on an empty row, and so lays
    // out and notifies again.
    if (text && m_text.Holds(text, false))
        return;
    if (text)
        m_text.SetLiteral(text, StrLen(text));
    else
        m_text.Clear();
    CtlTextRelayout(ThisFrame());
    Notify(CTL_TEXT_SELECTABLE_NOTIFY_TEXT_SET);
}

void CCtlTextSelectable::GetText(TFArray<char16_t>* text) const {
    ASSERTMSG(text, "param");
    if (!text)
        return;
    const char16_t* display = m_text.DisplayText();
    // Whatever the array held is replaced. The terminator is added even without a display text, so
    // "ab" gives three elements and an undecoded row gives one.
    text->Trim(0);
    if (display)
        text->Add(display, m_text.DisplayLength());
    text->Add(0);
}

void CCtlTextSelectable::DrawText(const FrameTextMsg* msg) const {
    ASSERTMSG(msg && msg->text, "param");
    if (!msg || !msg->text)
        return;
    const uint32_t color = FrameIsEnabled(ThisFrame()) ? 0 : CTL_TEXT_SELECTABLE_DISABLED_COLOR;
    // The record's value field carries the text flags that the paint handler sent; the rectangle
    // is the part of the row that the sender set aside for this text.
    FrameSetText(ThisFrame(), msg->text, StrLen(msg->text), {msg->x0, msg->y0, msg->x1, msg->y1}, msg->value,
                 uint32_t(m_style), 0, color, nullptr, CTL_TEXT_SELECTABLE_TEXT_LAYER);
}

void CCtlTextSelectable::DrawBackground(const FramePaintMsg* paint) const {
    ASSERTMSG(paint, "param");
    if (!paint || !m_selectable)
        return;
    const bool over = FrameIsMouseOver(ThisFrame());
    // The highlight exists in three states only: selected, selected under the mouse, and
    // unselected under the mouse. In the fourth the row adds no quad.
    if (!m_selected && !over)
        return;
    const uint32_t color = !m_selected                ? CTL_TEXT_SELECTABLE_HOVER_COLOR
                           : over ? CTL_TEXT_SELECTABLE_SELECTED_HOVER_COLOR
                                  : CTL_TEXT_SELECTABLE_SELECTED_COLOR;
    CIGrMaterial* material = GrBuildColorMaterial(color, CTL_TEXT_SELECTABLE_MATERIAL_FLAGS, 0,
                                                  CTL_TEXT_SELECTABLE_TEXTURE_CATEGORY, MEM_ARENA_DEFAULT);
    if (!material)
        return;
    FrameSetContentQuad(ThisFrame(), {paint->x0, paint->y0, paint->x1, paint->y1}, material, {1, 1}, {0, 0},
                        CTL_TEXT_SELECTABLE_BACKGROUND_LAYER);
    // The row gives back its own reference after handing the material to the quad.
    GrMaterialRelease(material);
}

Vec2 CCtlTextSelectable::MeasureContent(float maxWidth, float maxHeight, bool singleLine) const {
    const char16_t* text = m_text.DisplayText();
    const float lineHeight = FrameGetTextLineHeight(uint32_t(m_style));
    // An empty row is one line high with the single-line style and has no height without it. Text
    // that isn't empty replaces this size entirely.
    Vec2 size = {0, singleLine ? lineHeight : 0};
    if (text && *text)
        size = FrameMeasureText(ThisFrame(), text, m_text.DisplayLength(), {0, 0, maxWidth, maxHeight},
                                m_textFlags, uint32_t(m_style), 0, nullptr);
    if (m_number != CTL_TEXT_SELECTABLE_NO_NUMBER) {
        // The column adds its width, and a number alone still makes the row one line high. With a
        // line height of 12, text of 40 by 24 and a column of 30 give 70 by 24; without text the
        // result is 30 by 12.
        size.x += m_numberWidth;
        size.y = std::max(size.y, lineHeight);
    }
    return size;
}

}  // namespace

void CtlTextSelectableFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlTextSelectable>::FrameProc(hdr, param, out);
}

void CtlTextSelectableSetNumber(uint32_t frameId, int32_t number, float width) {
    // The record may live on the stack, since the handler copies both fields before the send
    // returns.
    CtlTextSelectableNumber record{number, width};
    FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_SET_NUMBER, &record, nullptr);
}

void CtlTextSelectableGetText(uint32_t frameId, TFArray<char16_t>* unencodedText) {
    ASSERTMSG(unencodedText, "unencodedText");
    // A frame that doesn't answer leaves the array as it was, so a caller that reuses one should
    // empty it first.
    if (unencodedText)
        FrameSendMsg(frameId, CTL_TEXT_SELECTABLE_MSG_GET_TEXT, nullptr, unencodedText);
}
