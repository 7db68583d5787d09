// The collapsible section: the section (children, state, slide, layout,
// natural size) and its header (title or content, arrow, flash, look).

#include "Game/Ui/Controls/CtlCollapsible.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlCollapsibleInt.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace Ui {

namespace {

constexpr uint32_t COLLAPSIBLE_HEADER_STYLE = FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
// The section's compact style is passed on as a style of the header, which tests it on its own
// frame.
constexpr uint32_t COLLAPSIBLE_HEADER_STYLE_COMPACT = COLLAPSIBLE_HEADER_STYLE | CTL_COLLAPSIBLE_STYLE_COMPACT;
constexpr uint32_t COLLAPSIBLE_BODY_STYLE =
    uint32_t(CTL_VIEW_STYLE_FILL_WIDTH) | FRAME_STYLE_SIZE_TO_PARENT | FRAME_STYLE_NATIVE_TO_PARENT;
constexpr uint32_t COLLAPSIBLE_HEADER_CONTENT_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t COLLAPSIBLE_TITLE_STYLE = 0x400 | FRAME_STYLE_SIZE_TO_PARENT;
constexpr int32_t COLLAPSIBLE_TITLE_TEXT_STYLE = 11;
constexpr int32_t COLLAPSIBLE_CHILD_LAYER = 1;
// Buttons 0 to 2 and hover.
constexpr uint32_t COLLAPSIBLE_HEADER_MOUSE = uint32_t(FRAME_MOUSE_ENABLE_BUTTONS) | FRAME_MOUSE_ENABLE_HOVER;
// At the left, centred on the height, taking the width.
constexpr uint32_t COLLAPSIBLE_HEADER_PLACE =
    uint32_t(FRAME_MARGINS_CONSUME_X) | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t COLLAPSIBLE_ART_SHADER = 1;
// The flash lies over the background but below the icon and the arrow, so it does not cover them.
constexpr uint32_t COLLAPSIBLE_LAYER_BACKGROUND = 0;
constexpr uint32_t COLLAPSIBLE_LAYER_FLASH = 1;
constexpr uint32_t COLLAPSIBLE_LAYER_ICONS = 2;

constexpr float COLLAPSIBLE_SNAP = 0.01f;
constexpr Vec2 COLLAPSIBLE_BACKGROUND_ART = {CTL_COLLAPSIBLE_BACKGROUND_ART_WIDTH,
                                             CTL_COLLAPSIBLE_BACKGROUND_ART_HEIGHT};
// The part of the background art stretched over the header.
constexpr FrameRect COLLAPSIBLE_BACKGROUND_PART = {0, 0, 414, 32};
constexpr Vec2 COLLAPSIBLE_ARROW_ART = {CTL_COLLAPSIBLE_ARROW_SIZE, CTL_COLLAPSIBLE_ARROW_SIZE};

// The margins' order in the section: left, right, top, bottom.
constexpr uint32_t COLLAPSIBLE_EDGES[4] = {CTL_COLLAPSIBLE_EDGE_LEFT, CTL_COLLAPSIBLE_EDGE_RIGHT,
                                           CTL_COLLAPSIBLE_EDGE_TOP, CTL_COLLAPSIBLE_EDGE_BOTTOM};

uint32_t CollapsibleGetWord(uint32_t frameId, uint32_t msgId) {
    // Starts at 0, so a frame that leaves the query unanswered reads as 0.
    uint32_t word = 0;
    FrameSendMsg(frameId, msgId, nullptr, &word);
    return word;
}

// A natural size's limit: never the "unconstrained" 0.
float CollapsibleLimit(float room) {
    // A limit of 10 less margins of 14 would be -4; it becomes 1, a very small room and not an
    // unlimited one.
    return std::max(room, 1.0f);
}

}  // namespace

// ---- The section ----

void CCollapsible::OnCreate(const CtlCollapsibleParam* param) {
    ASSERTMSG(param, "msg.createParam");
    if (!param)
        return;
    // The section's header takes a title or a content procedure, not both; with both, no child is
    // created at all.
    ASSERTMSG(!param->codedText || !param->headerContentProc, "!createParam.codedText");
    if (param->codedText && param->headerContentProc)
        return;
    const uint32_t self = ThisFrame();
    // The record lives on the stack for the length of the FrameCreate call, so the header must
    // take what it needs while it is being created.
    CtlCollapsibleHeaderParam header{param->codedText, param->iconWidth, param->iconHeight, param->iconTexture,
                                     param->headerContentProc};
    const uint32_t headerStyle =
        FrameTestStyles(self, CTL_COLLAPSIBLE_STYLE_COMPACT) ? COLLAPSIBLE_HEADER_STYLE_COMPACT : COLLAPSIBLE_HEADER_STYLE;
    FrameCreate(self, headerStyle, CTL_COLLAPSIBLE_CHILD_HEADER, CtlCollapsibleHeaderProc, &header);
    // Creating the header runs the caller's header content procedure, which may have ended the
    // section.
    if (!FrameIsValid(self))
        return;
    // The caller's content is not a direct child: it is created inside the scroll view, which is
    // the section's body.
    CtlViewFrameRecord content{param->contentStyle, param->contentProc, param->contentParam};
    const uint32_t body = FrameCreate(self, COLLAPSIBLE_BODY_STYLE, CTL_COLLAPSIBLE_CHILD_BODY, CtlScrollViewProc,
                                      &content);
    if (body)
        FrameSetLayer(body, COLLAPSIBLE_CHILD_LAYER);
}

bool CCollapsible::IsExpanded() const {
    // The header owns the state and the section asks it, so there is no second copy to keep in
    // step. Without a header the section counts as collapsed.
    const uint32_t header = Header();
    return header && CollapsibleGetWord(header, CTL_COLLAPSIBLE_HEADER_MSG_GET_EXPANDED) != 0;
}

// The parent may end the section in its notification: it is the last step.
void CCollapsible::OnStateChanged() {
    // Only the target changes here. The advance message then slides the body towards it, or
    // SetState jumps to it.
    m_body.target = IsExpanded() ? 1.0f : 0.0f;
    NotifyParent(CTL_COLLAPSIBLE_NOTIFY_STATE, 0, nullptr);
}

void CCollapsible::BodyMoved() {
    const uint32_t self = ThisFrame();
    // A fully closed body is hidden, and it is shown again as soon as the fraction leaves 0.
    if (const uint32_t body = Body())
        FrameShow(body, m_body.value != 0);
    // The fraction enters both the section's natural height and the placing of the body, so both
    // are worked out again.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CCollapsible::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg)
        return;
    const uint32_t self = ThisFrame();
    if (msg->childCode == CTL_COLLAPSIBLE_CHILD_HEADER) {
        if (msg->notifyId == CTL_COLLAPSIBLE_HEADER_NOTIFY_STATE)
            OnStateChanged();
        else if (msg->notifyId == CTL_COLLAPSIBLE_HEADER_NOTIFY_TITLE)
            NotifyParent(CTL_COLLAPSIBLE_NOTIFY_TITLE, 0, nullptr);
    } else if (msg->childCode == CTL_COLLAPSIBLE_CHILD_BODY) {
        // When the body goes, the section goes with it, unless the section is already being
        // destroyed and the body's end is part of that. Notifications from FRAME_NOTIFY_EX upwards
        // pass to the parent unchanged, as if the section had sent them.
        if (msg->notifyId == FRAME_NOTIFY_DESTROY && !FrameIsDestroying(self))
            FrameDestroy(self);
        else if (msg->notifyId >= FRAME_NOTIFY_EX)
            NotifyParent(msg->notifyId, msg->param, msg->data);
    }
}

// y grows upwards: the header at the top, the body right below it, as high
// as its natural height for the room it would have open, times the
// fraction, and never past the section's bottom.
void CCollapsible::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    // The negated comparisons also turn away sizes that are not numbers.
    if (!msg || !(msg->width > 0) || !(msg->height > 0))
        return;
    const FrameRect inner = UiRectInsetEdges({0, 0, msg->width, msg->height}, m_margins[0], m_margins[1],
                                             m_margins[2], m_margins[3]);
    const float width = inner.x1 - inner.x0;
    const uint32_t header = Header(), body = Body();
    float top = inner.y1;
    if (header) {
        // The width is limited and the height left open at 0, so a title may take the height it
        // needs at this width.
        const float headerHeight = FrameGetNativeSizeFit(header, {CollapsibleLimit(width), 0}).y;
        FrameSetRect(header, {inner.x0, top - headerHeight, inner.x1, top});
        top -= headerHeight;
    }
    // Measuring and placing the header sends messages, after which the section may no longer
    // exist.
    if (!body || !FrameIsValid(ThisFrame()))
        return;
    const float room = std::max(top - inner.y0, 0.0f);
    const float fraction = m_body.value;
    // Undoes the fraction that is already in the section's height. Half open with a room of 100,
    // the body is measured for 200; if it wants 160, it gets 160 * 0.5 = 80. Measuring it for 100
    // would change its natural size during the slide.
    const float openRoom = fraction > 0 ? room / fraction : room;
    const float bodyHeight = FrameGetNativeSizeFit(body, {CollapsibleLimit(width), CollapsibleLimit(openRoom)}).y;
    FrameSetRect(body, {inner.x0, top - std::min(bodyHeight * fraction, room), inner.x1, top});
}

void CCollapsible::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg)
        return;
    const float marginX = m_margins[0] + m_margins[1], marginY = m_margins[2] + m_margins[3];
    const Vec2 limit = {CollapsibleLimit(msg->maxWidth - marginX), CollapsibleLimit(msg->maxHeight - marginY)};
    const uint32_t self = ThisFrame(), header = Header(), body = Body();
    // The header is measured first, because the body may use only the height the header leaves.
    const Vec2 head = header ? FrameGetNativeSizeFit(header, limit) : Vec2{0, 0};
    const Vec2 content = body ? FrameGetNativeSizeFit(body, {limit.x, CollapsibleLimit(limit.y - head.y)})
                              : Vec2{0, 0};
    // The measuring runs the children's code, so the frame is checked before the members are used
    // again.
    if (!FrameIsValid(self))
        return;
    if (FrameTestStyles(self, CTL_COLLAPSIBLE_STYLE_HIDE_EMPTY)) {
        // The test uses the content's full height, not the slid one, so a collapsed section with
        // content is not taken for empty. Being measured again is also what brings a hidden
        // section back once its content has a height.
        FrameShow(self, content.y != 0);
        if (content.y == 0)
            return;
    }
    // The content's width counts even when collapsed, so the section keeps its width during the
    // slide.
    msg->answer[0] = std::max(head.x, content.x) + marginX;
    // With a header of 32, content of 200, a fraction of 0.5 and margins of 8 in all, the height
    // is 32 + 100 + 8 = 140.
    msg->answer[1] = head.y + content.y * m_body.value + marginY;
}

void CCollapsible::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
    // Layout is renewed only when the step reports a movement, so a section at rest costs none.
    if (msg && UiSmoothDampStep(&m_body, msg->elapsed, COLLAPSIBLE_SNAP))
        BodyMoved();
}

void CCollapsible::SetState(const CtlCollapsibleState* state) {
    ASSERTMSG(state, "data");
    const uint32_t self = ThisFrame(), header = Header();
    if (!state || !header)
        return;
    // The section does not set its own target here. The header takes the state and notifies the
    // section, and OnStateChanged sets the target before this call returns. The cast is needed for
    // the message's parameter type; the header only reads the state.
    FrameSendMsg(header, CTL_COLLAPSIBLE_HEADER_MSG_SET_STATE, const_cast<CtlCollapsibleState*>(state), nullptr);
    // The notification passes through the parent, which may have ended the section, so the members
    // are not touched before this check.
    if (state->animate || !FrameIsValid(self))
        return;
    // Without animation the body jumps to its target. This also cuts short a slide still running
    // when the header already had the requested state.
    m_body.value = m_body.target;
    m_body.velocity = 0;
    BodyMoved();
}

void CCollapsible::SetMargin(const CtlCollapsibleMargin* margin) {
    ASSERTMSG(margin, "data");
    if (!margin)
        return;
    // One value goes to each edge named in the mask and the others keep theirs: left and top with
    // a value of 8 set margins 0 and 2.
    for (uint32_t edge = 0; edge < 4; ++edge) {
        if (margin->edges & COLLAPSIBLE_EDGES[edge])
            m_margins[edge] = margin->value;
    }
    FrameInvalidateNativeSize(ThisFrame());
    FrameInvalidateLayout(ThisFrame());
}

void CCollapsible::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    const uint32_t header = Header();
    switch (hdr.msgId) {
    case CTL_COLLAPSIBLE_MSG_GET_STATE:
        if (out)
            *static_cast<uint32_t*>(out) = IsExpanded();
        break;
    case CTL_COLLAPSIBLE_MSG_GET_HEADER_CONTENT:
        // The header writes the answer straight into out, which therefore passes through unchecked
        // here.
        if (header)
            FrameSendMsg(header, CTL_COLLAPSIBLE_HEADER_MSG_GET_CONTENT, nullptr, out);
        break;
    case CTL_COLLAPSIBLE_MSG_GET_CONTENT: {
        const uint32_t body = Body();
        // The content frame belongs to the scroll view, so it is the view that is asked for it.
        const uint32_t content = body ? CtlViewGetContentFrameId(body) : 0;
        ASSERTMSG(content, "frameId");
        if (out)
            *static_cast<uint32_t*>(out) = content;
        break;
    }
    case CTL_COLLAPSIBLE_MSG_GET_TITLE:
        ASSERTMSG(header, "frameId");
        if (header)
            FrameSendMsg(header, CTL_COLLAPSIBLE_HEADER_MSG_GET_TITLE, nullptr, out);
        break;
    case CTL_COLLAPSIBLE_MSG_SET_STATE: SetState(static_cast<const CtlCollapsibleState*>(param)); break;
    case CTL_COLLAPSIBLE_MSG_SET_MARGIN: SetMargin(static_cast<const CtlCollapsibleMargin*>(param)); break;
    default:
        // Messages below FRAME_MSG_EX stop here. Other control messages go on to the content
        // frame, so a caller can address the content through the section's id. An id handled by a
        // case above does not reach the content.
        if (hdr.msgId < FRAME_MSG_EX)
            break;
        if (const uint32_t body = Body()) {
            if (const uint32_t content = CtlViewGetContentFrameId(body))
                FrameSendMsg(content, hdr.msgId, param, out);
        }
        break;
    }
}

// ---- The header ----

void CCollapsibleHeader::OnCreate(const CtlCollapsibleHeaderParam* param) {
    ASSERTMSG(param, "msg.createParam");
    if (!param)
        return;
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, COLLAPSIBLE_HEADER_MOUSE);
    // The size is taken only along with a texture name. Without one it must not add to the
    // header's height.
    if (param->iconTexture && param->iconTexture[0]) {
        m_iconTexture = param->iconTexture;
        m_iconSize = {param->iconWidth, param->iconHeight};
    }
    if (param->headerContentProc) {
        const uint32_t content = FrameCreate(self, COLLAPSIBLE_HEADER_CONTENT_STYLE,
                                             CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT, param->headerContentProc, nullptr);
        if (content)
            FrameSetLayer(content, COLLAPSIBLE_CHILD_LAYER);
    }
    // The content procedure has run by now and may have ended the header.
    if (param->codedText && FrameIsValid(self)) {
        CtlTextRecord record{param->codedText};
        const uint32_t title =
            FrameCreate(self, COLLAPSIBLE_TITLE_STYLE, CTL_COLLAPSIBLE_HEADER_CHILD_TITLE, CtlTextFrameProc, &record);
        if (!title)
            return;
        FrameSetLayer(title, COLLAPSIBLE_CHILD_LAYER);
        // A compact header leaves the title in the text control's own style.
        if (!FrameTestStyles(self, CTL_COLLAPSIBLE_STYLE_COMPACT))
            CtlTextSetStyle(title, COLLAPSIBLE_TITLE_TEXT_STYLE);
    }
}

float CCollapsibleHeader::IconRoom() const {
    // The room is one gap plus the icon's width. Painting puts the gap on the left of the icon, so
    // the icon ends exactly where this room ends.
    return m_iconTexture.empty() ? 0 : m_iconSize.x + CTL_COLLAPSIBLE_GAP;
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    if (!msg || !(msg->x0 < msg->x1) || !(msg->y0 < msg->y1))
        return;
    const uint32_t self = ThisFrame();
    const FrameRect rect = {msg->x0, msg->y0, msg->x1, msg->y1};
    const float middle = (rect.y0 + rect.y1) / 2;
    const FrameRect background = UiImageRectForSubRect(rect, COLLAPSIBLE_BACKGROUND_ART, COLLAPSIBLE_BACKGROUND_PART);
    FrameContentParams params;
    params.Init();
    // A pressed header loses the hover look until the press ends, which is how the press shows.
    const bool lit = FrameIsMouseOver(self) && !m_pressed;
    UiArtDrawQuad(self, lit ? CTL_COLLAPSIBLE_ART_HOVERED : CTL_COLLAPSIBLE_ART_NORMAL, COLLAPSIBLE_ART_SHADER,
                  COLLAPSIBLE_BACKGROUND_ART, params, background, COLLAPSIBLE_LAYER_BACKGROUND);
    if (m_flash.value > 0) {
        FrameContentParams flash = params;
        flash.SetColor(UiColorWhiteFaded(m_flash.value));
        // Drawn in the same rectangle as the background so that the two coincide; the fraction
        // fades its colour.
        UiArtDrawQuad(self, CTL_COLLAPSIBLE_ART_FLASH, COLLAPSIBLE_ART_SHADER, COLLAPSIBLE_BACKGROUND_ART, flash,
                      background, COLLAPSIBLE_LAYER_FLASH);
    }
    if (!m_iconTexture.empty()) {
        const float x0 = rect.x0 + CTL_COLLAPSIBLE_GAP;
        UiArtDrawNamedQuad(self, m_iconTexture.c_str(), COLLAPSIBLE_ART_SHADER, m_iconSize, params,
                           {x0, middle - m_iconSize.y / 2, x0 + m_iconSize.x, middle + m_iconSize.y / 2},
                           COLLAPSIBLE_LAYER_ICONS);
    }
    const float half = CTL_COLLAPSIBLE_ARROW_SIZE / 2;
    FrameContentParams arrow = params;
    // The value is 0 when expanded and 1 when collapsed, so the arrow goes from no rotation to a
    // quarter turn, and 0.5 gives an eighth.
    arrow.SetRotation(m_arrow.value * MATH_HALF_PI);
    UiArtDrawQuad(self, CTL_COLLAPSIBLE_ART_ARROW, COLLAPSIBLE_ART_SHADER, COLLAPSIBLE_ARROW_ART, arrow,
                  {rect.x1 - CTL_COLLAPSIBLE_ARROW_SIZE, middle - half, rect.x1, middle + half},
                  COLLAPSIBLE_LAYER_ICONS);
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    if (!msg || msg->button != 0)
        return;
    m_pressed = true;
    FrameInvalidate(ThisFrame());
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param drops the press, so a button released later toggles nothing without a new
    // press.
    if (!param)
        m_pressed = false;
    FrameInvalidate(ThisFrame());
}

// A release of the press toggles the state.
void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    // Without a press remembered from this header, a release does nothing.
    if (!msg || msg->button != 0 || !m_pressed)
        return;
    FrameInvalidate(ThisFrame());
    // The press is cleared and the repaint requested before SetState, since the header may not
    // survive that call.
    m_pressed = false;
    const CtlCollapsibleState toggle{!IsExpanded(), 1};
    // The click takes the same path as a request from code: the arrow's target changes, the
    // section is notified and sets the body's target, and the section then notifies its own
    // parent. As the state asked for is the opposite one, a click does not cause the flash.
    SetState(&toggle);
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The section passes this on in turn, so its parent learns of a replaced title without knowing
    // the header.
    if (msg && msg->childCode == CTL_COLLAPSIBLE_HEADER_CHILD_TITLE && msg->notifyId == CTL_TEXT_NOTIFY_REPLACED)
        NotifyParent(CTL_COLLAPSIBLE_HEADER_NOTIFY_TITLE, 0, nullptr);
}

// The icon's room at the left and the arrow's at the right stay clear; the
// title keeps a gap after the header content.
void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    if (!msg)
        return;
    FrameRect margins = {msg->x0 + IconRoom(), msg->y0, msg->x1 - CTL_COLLAPSIBLE_ARROW_ROOM, msg->y1};
    // In a header too narrow for the icon and the arrow, the remaining width becomes 0 instead of
    // negative.
    margins.x1 = std::max(margins.x1, margins.x0);
    // The margins are passed by address and the placing takes the content's width out of them, so
    // the content must be placed before the title.
    if (const uint32_t content = GetChildFrame(CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT))
        FrameSetMargins(content, COLLAPSIBLE_HEADER_PLACE, &margins, nullptr);
    // The gap is added whether or not there is header content, and it stops at the right end.
    margins.x0 = std::min(margins.x0 + CTL_COLLAPSIBLE_GAP, margins.x1);
    if (const uint32_t title = GetChildFrame(CTL_COLLAPSIBLE_HEADER_CHILD_TITLE))
        FrameSetMargins(title, COLLAPSIBLE_HEADER_PLACE, &margins, nullptr);
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    if (!msg)
        return;
    const float icon = IconRoom();
    const uint32_t title = GetChildFrame(CTL_COLLAPSIBLE_HEADER_CHILD_TITLE);
    // The title is measured for the width left beside the icon and the arrow, the same two rooms
    // that are kept clear when it is placed.
    const Vec2 text =
        title ? FrameGetNativeSizeFit(title, {CollapsibleLimit(msg->maxWidth - CTL_COLLAPSIBLE_ARROW_ROOM - icon), 0})
              : Vec2{0, 0};
    msg->answer[0] = text.x + icon + CTL_COLLAPSIBLE_ARROW_ROOM;
    // The tallest part decides, with the fixed header height as the least, and the offered height
    // caps the result.
    msg->answer[1] = std::min(
        std::max({m_iconSize.y, CTL_COLLAPSIBLE_HEADER_HEIGHT, CTL_COLLAPSIBLE_ARROW_SIZE, text.y}), msg->maxHeight);
}

void CCollapsibleHeader::OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameAdvanceMsg*>(param);
    if (!msg)
        return;
    const bool turned = UiSmoothDampStep(&m_arrow, msg->elapsed, COLLAPSIBLE_SNAP);
    // Both steps are taken before their results are combined. Calling them inside the condition
    // would skip the flash while the arrow is turning.
    const bool faded = UiSmoothDampStep(&m_flash, msg->elapsed, COLLAPSIBLE_SNAP);
    if (turned || faded)
        FrameInvalidate(ThisFrame());
}

// Asking for the state it has flashes the bar (when animated); another
// state turns the arrow and tells the section, which may end the header.
void CCollapsibleHeader::SetState(const CtlCollapsibleState* state) {
    ASSERTMSG(state, "data");
    if (!state)
        return;
    const uint32_t self = ThisFrame();
    const bool expanded = state->expanded != 0;
    if (expanded == IsExpanded()) {
        if (state->animate) {
            // The flash starts again at full strength, even if an earlier one is still fading.
            m_flash.value = 1;
            m_flash.velocity = 0;
            FrameInvalidate(self);
        }
        return;
    }
    // Must come before the notification, because the section asks for the new state while it
    // handles it.
    m_arrow.target = expanded ? 0.0f : 1.0f;
    FrameInvalidate(self);
    NotifyParent(CTL_COLLAPSIBLE_HEADER_NOTIFY_STATE, 0, nullptr);
    // The section's parent may have ended everything during the notification, so the arrow is
    // touched only if the header is still there.
    if (state->animate || !FrameIsValid(self))
        return;
    // Without animation the arrow is put in its final position, and the velocity is cleared so
    // that no movement carries on.
    m_arrow.value = m_arrow.target;
    m_arrow.velocity = 0;
}

void CCollapsibleHeader::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_COLLAPSIBLE_HEADER_MSG_GET_EXPANDED:
        if (out)
            *static_cast<uint32_t*>(out) = IsExpanded();
        break;
    case CTL_COLLAPSIBLE_HEADER_MSG_GET_CONTENT:
        if (out)
            *static_cast<uint32_t*>(out) = GetChildFrame(CTL_COLLAPSIBLE_HEADER_CHILD_CONTENT);
        break;
    case CTL_COLLAPSIBLE_HEADER_MSG_GET_TITLE:
        // Without a title nothing is written, so the caller's out keeps the value it had.
        if (const uint32_t title = GetChildFrame(CTL_COLLAPSIBLE_HEADER_CHILD_TITLE); title && out)
            FrameSendMsg(title, CTL_TEXT_MSG_GET_DECODED_TEXT, nullptr, out);
        break;
    case CTL_COLLAPSIBLE_HEADER_MSG_SET_STATE: SetState(static_cast<const CtlCollapsibleState*>(param)); break;
    default: break;
    }
}

}  // namespace Ui

uint32_t CtlCollapsibleCreate(uint32_t parentId, uint32_t style, uint32_t childCode, uint32_t contentStyle,
                              FFrameProc contentProc, void* contentParam, const char16_t* codedText) {
    // Leaves out the icon and the header content, so the title text does not clash with the rule
    // against having both. A section with either is created by passing a CtlCollapsibleParam with
    // CtlCollapsibleProc.
    CtlCollapsibleParam param{contentStyle, contentProc, contentParam, codedText, 0, 0, nullptr, nullptr};
    return FrameCreate(parentId, style, childCode, CtlCollapsibleProc, &param);
}

uint32_t CtlCollapsibleGetState(uint32_t sectionId) {
    return Ui::CollapsibleGetWord(sectionId, CTL_COLLAPSIBLE_MSG_GET_STATE);
}

void CtlCollapsibleSetState(uint32_t sectionId, bool expanded, bool animate) {
    // The state lives on the stack, and its address is good only until FrameSendMsg returns.
    CtlCollapsibleState state{expanded, animate};
    FrameSendMsg(sectionId, CTL_COLLAPSIBLE_MSG_SET_STATE, &state, nullptr);
}

uint32_t CtlCollapsibleGetContentFrame(uint32_t sectionId) {
    // Gives the frame inside the scroll view, not the scroll view itself.
    return Ui::CollapsibleGetWord(sectionId, CTL_COLLAPSIBLE_MSG_GET_CONTENT);
}

void CtlCollapsibleProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CCollapsible>::FrameProc(hdr, param, out);
}

void CtlCollapsibleHeaderProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CCollapsibleHeader>::FrameProc(hdr, param, out);
}
