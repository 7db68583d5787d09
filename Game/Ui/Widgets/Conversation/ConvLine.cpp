// The line, the speaker's name, the previous response and the close
// button.

#include "Game/Ui/Widgets/Conversation/ConvLine.h"

#include "Core/Basics/Math.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include <algorithm>

namespace {

// The main art and the mask are two separate arts, so this shader goes with UiArtDrawQuad2; the
// single-art quads use the plain one.
constexpr uint32_t CONV_LINE_SHADER = 9;  // the art through the line's mask, wiped by the insets
constexpr uint32_t CONV_PLAIN_SHADER = 1;
constexpr int32_t CONV_LINE_TEXT_STYLE = 0;
constexpr int32_t CONV_LINE_TEXT_LAYER = 1;
// The line is what the speaker says, often more than fits one row: it
// wraps within its band (the name and the previous response stay one line).
constexpr uint32_t CONV_LINE_TEXT_FORMAT_FLAGS = 0;
// With CONV_LINE_TEXT_LEFT, TOP and BAND this is a distance inside the line's frame, which is why
// OnMsg for FRAME_MSG_SIZED applies them to the frame's size and not to the screen.
constexpr float CONV_LINE_RIGHT_INSET = 100;
constexpr float CONV_LINE_TEXT_LEFT = 150;
constexpr float CONV_LINE_TEXT_TOP = 80;
constexpr float CONV_LINE_TEXT_BAND = 100;
constexpr int32_t CONV_SPEAKER_TEXT_STYLE = 5;
constexpr float CONV_SPEAKER_LEFT = 20, CONV_SPEAKER_RIGHT = 45;
constexpr int32_t CONV_PREV_TEXT_STYLE = 4;
constexpr uint32_t CONV_PREV_BACKDROP = 0xF0000000;  // (240, 0, 0, 0)
constexpr uint32_t CONV_CLOSE_MOUSE_FLAGS = 17;

// Reads param as a FramePaintMsg with no null check, so it may be called from paint handlers only.
FrameRect ConvPaintRect(const void* param) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    return {paint->x0, paint->y0, paint->x1, paint->y1};
}

void ConvDrawArt(uint32_t frameId, uint32_t art, Vec2 artSize, const FrameRect& rect) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frameId, art, CONV_PLAIN_SHADER, artSize, params, rect, 0);
}

// The icon left and vertically centred, the rest beside it.
void ConvPlaceIconAndText(uint32_t icon, uint32_t text, float width, float height) {
    // The icon must be placed first: CONSUME_X takes its width off the shared rect, and the text
    // is then placed in what is left. Without an icon the rect stays whole and the text starts at
    // the left edge.
    FrameRect rect = {0, 0, width, height};
    if (icon)
        FrameSetMargins(icon, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X, &rect,
                        nullptr);
    if (text)
        FrameSetMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
}

}  // namespace

uint32_t ConvLineAspectArt(uint32_t kind) {
    // Kinds 0 to 8 have an aspect; a larger one must not reach ConvPersonalityAspect and gets the
    // backdrop art, as kind 12 does.
    if (kind > 8)
        return CONV_ART_LINE_BACKGROUND;
    // The aspect is an offset from the first aspect's art, so the CONV_ART_LINE_ASPECT values must
    // stay consecutive. Kind 4 has aspect 1 and gives CONV_ART_LINE_ASPECT_1.
    return CONV_ART_LINE_ASPECT_0 + ConvPersonalityAspect(kind);
}

// Shares the response items' curve, so the line and the responses fade alike. The clamp comes
// first, so a fade of 1.3 counts as 1; a fade-in of 0.8 with no fade-out gives 0.6.
float ConvLineOpacity(float fadeIn, float fadeOut) {
    return ConvResponseItemOpacity(MathClamp(fadeIn, 0.0f, 1.0f), MathClamp(fadeOut, 0.0f, 1.0f));
}

namespace Ui::Conversation {

// Both children take the members' starting opacity of 0, so neither the text nor the portrait
// shows until the first CONV_LINE_MSG_FADE.
void CConversationLineFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, 0);
    const uint32_t portrait =
        FrameCreate(self, CONV_CHILD_STYLE, CONV_LINE_CHILD_PORTRAIT, ConvPortraitProc, nullptr);
    FrameSetLayer(portrait, 0);
    FrameSetOpacity(portrait, m_portraitOpacity);
    const uint32_t text = ConvCreateText(self, CONV_LINE_CHILD_TEXT, CONV_LINE_TEXT_LAYER, CONV_LINE_TEXT_STYLE,
                                         CONV_LINE_TEXT_FORMAT_FLAGS, CONV_COLOR_WHITE);
    FrameSetOpacity(text, m_textOpacity);
}

// A null param leaves the state as it was and asks for no redraw. An id outside the three cases
// ends in the assert.
void CConversationLineFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
        case CONV_LINE_MSG_KIND:
            if (const auto* kind = static_cast<const ConvLineKind*>(param)) {
                m_kind = kind->kind;
                m_highlight = kind->highlight;
                // The kind and the highlight are read only while painting, so without this the old
                // glow would stay.
                FrameInvalidate(ThisFrame());
            }
            break;
        case CONV_LINE_MSG_TEXT:
            if (const auto* line = static_cast<const ConvLineText*>(param)) {
                ConvSetText(GetChildFrame(CONV_LINE_CHILD_TEXT), line->text);
                // The target lives on the stack for the length of the send; the portrait has to
                // take what it needs from it before the call returns.
                ConvPortraitTarget target = {line->portraitArtName, line->speakerAgentId};
                FrameSendMsg(GetChildFrame(CONV_LINE_CHILD_PORTRAIT), CONV_PORTRAIT_MSG_SET, &target, nullptr);
                // The text is centred by its measured height, so new words need a new pass through
                // the FRAME_MSG_SIZED handler. The line's own native size is fixed and stays
                // valid.
                FrameInvalidateLayout(ThisFrame());
            }
            break;
        case CONV_LINE_MSG_FADE:
            if (const auto* fades = static_cast<const ConvFadePair*>(param)) {
                // A missing pointer means 0, not "keep the last value". The clamp is needed here
                // as well as in ConvLineOpacity, since the paint handler uses both members
                // directly as insets.
                m_fadeIn = fades->fadeIn ? MathClamp(*fades->fadeIn, 0.0f, 1.0f) : 0.0f;
                m_fadeOut = fades->fadeOut ? MathClamp(*fades->fadeOut, 0.0f, 1.0f) : 0.0f;
                m_textOpacity = m_portraitOpacity = ConvLineOpacity(m_fadeIn, m_fadeOut);
                FrameSetOpacity(GetChildFrame(CONV_LINE_CHILD_TEXT), m_textOpacity);
                FrameSetOpacity(GetChildFrame(CONV_LINE_CHILD_PORTRAIT), m_portraitOpacity);
                // The children got their opacity above, but the line's own quads follow the fades
                // only through the insets set in the paint handler.
                FrameInvalidate(ThisFrame());
            }
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
    }
}

// Each quad wipes in with the fade-in and out with the fade-out.
void CConversationLineFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t self = ThisFrame();
    const FrameRect rect = ConvPaintRect(param);
    FrameContentParams params;
    params.Init();
    // Set once, before the glow copies the params, so the backdrop, the glow and the bar wipe in
    // step.
    params.SetInsets(m_fadeIn, m_fadeOut, 0, 0);
    UiArtDrawQuad2(self, CONV_ART_LINE_BACKGROUND, CONV_ART_LINE_MASK, CONV_LINE_SHADER, CONV_LINE_SIZE, params, rect,
                   0);
    if (m_kind != CONV_PERSONALITY_NONE) {
        // A copy, because the colour set below is for the glow alone; the bar is drawn later with
        // the plain params.
        FrameContentParams glow = params;
        // The clamp keeps the product within one byte before it is shifted to the top: a highlight
        // of 0.5 gives 127 and the colour 0x7FFFFFFF. A negative float must not reach the unsigned
        // conversion, which would be undefined.
        const uint32_t alpha = uint32_t(MathClamp(m_highlight, 0.0f, 1.0f) * 255);
        glow.SetColor(alpha << 24 | 0xFFFFFF);
        UiArtDrawQuad2(self, ConvLineAspectArt(m_kind), CONV_ART_LINE_MASK, CONV_LINE_SHADER, CONV_LINE_SIZE, glow,
                       rect, 1);
    }
    // CONV_LINE_BAR holds an offset and a size, not corners, and y grows upwards, so the distance
    // from the top is taken off y1. In a frame of 1024 x 512 at the origin the bar covers x 100 to
    // 800 and y 436 to 452.
    const FrameRect bar = {rect.x0 + CONV_LINE_BAR.x0, rect.y1 - CONV_LINE_BAR.y0 - CONV_LINE_BAR.y1,
                           rect.x0 + CONV_LINE_BAR.x0 + CONV_LINE_BAR.x1, rect.y1 - CONV_LINE_BAR.y0};
    UiArtDrawQuad2(self, CONV_ART_LINE_BAR, CONV_ART_LINE_MASK, CONV_LINE_SHADER, CONV_LINE_SIZE, params, bar, 2);
}

void CConversationLineFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width - CONV_LINE_RIGHT_INSET, sized->height};
    // Goes before the text: the portrait takes its width off the right of the rect, and the text
    // is measured and wrapped in the rest.
    if (const uint32_t portrait = GetChildFrame(CONV_LINE_CHILD_PORTRAIT))
        FrameSetMargins(portrait, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X,
                        &rect, nullptr);
    const uint32_t text = GetChildFrame(CONV_LINE_CHILD_TEXT);
    if (!text)
        return;
    rect.x0 += CONV_LINE_TEXT_LEFT;
    rect.y1 -= CONV_LINE_TEXT_TOP;
    // The height of the wrapped text depends on this width, so it is measured after all insets. A
    // frame 200 wide without a portrait would leave 100 - 150 = -50; the lower bound asks for 1
    // instead.
    const Vec2 size = ConvNativeSize(text, {std::max(1.0f, rect.x1 - rect.x0), std::max(1.0f, rect.y1 - rect.y0)});
    // Centres the text in its band by moving the top edge. Text 40 high goes down by (100 - 40) /
    // 2 = 30; text 140 high goes up by 20, so it overflows the band equally above and below.
    rect.y1 -= (CONV_LINE_TEXT_BAND - size.y) / 2;
    FrameSetMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &rect, nullptr);
}

// The answer is the art's size whatever maximum the message offers.
void CConversationLineFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CONV_LINE_SIZE.x;
    msg->answer[1] = CONV_LINE_SIZE.y;
}

void CConversationSpeakerNameFrame::OnCreate(const void*) {
    ConvCreateText(ThisFrame(), CONV_SPEAKER_CHILD_TEXT, 1, CONV_SPEAKER_TEXT_STYLE, CONV_TEXT_FORMAT_FLAGS,
                   CONV_COLOR_WHITE);
}

// One message only; any other id is reported and leaves the name alone. The text is handed on
// unchecked, null included.
void CConversationSpeakerNameFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_SPEAKER_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    ConvSetText(GetChildFrame(CONV_SPEAKER_CHILD_TEXT), static_cast<const char16_t*>(param));
}

void CConversationSpeakerNameFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    ConvDrawArt(ThisFrame(), CONV_ART_SPEAKER_NAME, CONV_SPEAKER_SIZE, ConvPaintRect(param));
}

void CConversationSpeakerNameFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // The side insets differ: at the native width of 256 the name has x 20 to 211.
    FrameRect rect = {CONV_SPEAKER_LEFT, 0, sized->width - CONV_SPEAKER_RIGHT, sized->height};
    if (const uint32_t text = GetChildFrame(CONV_SPEAKER_CHILD_TEXT))
        FrameSetMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
}

void CConversationSpeakerNameFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                          void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CONV_SPEAKER_SIZE.x;
    msg->answer[1] = CONV_SPEAKER_SIZE.y;
}

void CConversationPrevResponseFrame::OnCreate(const void*) {
    const uint32_t icon =
        FrameCreate(ThisFrame(), CONV_CHILD_STYLE, CONV_PREV_RESPONSE_CHILD_ICON, ConvResponseIconProc, nullptr);
    // The backdrop is content on layer 0, with the icon on 1 and the text on 2.
    FrameSetLayer(icon, 1);
    ConvCreateText(ThisFrame(), CONV_PREV_RESPONSE_CHILD_TEXT, 2, CONV_PREV_TEXT_STYLE, CONV_TEXT_FORMAT_FLAGS,
                   CONV_COLOR_WHITE);
}

void CConversationPrevResponseFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_PREV_RESPONSE_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    const auto* prev = static_cast<const ConvPrevResponseText*>(param);
    if (!prev)
        return;
    // A copy, since the message takes a pointer to non-const and prev is const.
    uint32_t icon = prev->icon;
    FrameSendMsg(GetChildFrame(CONV_PREV_RESPONSE_CHILD_ICON), CONV_ICON_MSG_SELECT, &icon, nullptr);
    ConvSetText(GetChildFrame(CONV_PREV_RESPONSE_CHILD_TEXT), prev->text);
    // This frame's native size is the sum of its children's, so it has to be asked for again once
    // both have changed.
    FrameInvalidateNativeSize(ThisFrame());
}

void CConversationPrevResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // The reference obtained here is given back by GrMaterialRelease at the end, after
    // FrameSetContent has been handed the params that point to it. On null there is nothing to
    // draw or release.
    CIGrMaterial* material = UiMaterialCache()->GetSolidMaterial(CONV_PREV_BACKDROP, CONV_PLAIN_SHADER);
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(0);
    params.SetMaterialDefault(material);
    params.SetModelRect(ConvPaintRect(param));
    FrameSetContent(ThisFrame(), params);
    GrMaterialRelease(material);
}

void CConversationPrevResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    ConvPlaceIconAndText(GetChildFrame(CONV_PREV_RESPONSE_CHILD_ICON), GetChildFrame(CONV_PREV_RESPONSE_CHILD_TEXT),
                         sized->width, sized->height);
}

void CConversationPrevResponseFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                           void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 icon = ConvNativeSize(GetChildFrame(CONV_PREV_RESPONSE_CHILD_ICON), {msg->maxWidth, msg->maxHeight});
    // The text gets the width the icon leaves, at least 1: with a maximum of 300 and an icon 32
    // wide it is measured in 268. The answer is then the widths added and the taller of the two
    // heights.
    const Vec2 text = ConvNativeSize(GetChildFrame(CONV_PREV_RESPONSE_CHILD_TEXT),
                                     {std::max(1.0f, msg->maxWidth - icon.x), msg->maxHeight});
    msg->answer[0] = icon.x + text.x;
    msg->answer[1] = std::max(icon.y, text.y);
}

void CConversationCloseButtonFrame::OnCreate(const void*) {
    FrameEnableMouse(ThisFrame(), CONV_CLOSE_MOUSE_FLAGS);
}

// The look does not depend on m_pressed, so the mouse handlers need not ask for a repaint.
void CConversationCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    ConvDrawArt(ThisFrame(), CONV_ART_CLOSE, {CONV_CLOSE_SIZE, CONV_CLOSE_SIZE}, ConvPaintRect(param));
}

void CConversationCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    m_pressed = true;
}

void CConversationCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param means the cursor has left. That disarms the button for good: coming back with
    // the mouse still held does not arm it again, only a new press does.
    if (!param)
        m_pressed = false;
}

void CConversationCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) {
    // A release counts only if the press began here and the cursor has not left since.
    if (!m_pressed)
        return;
    // Cleared before the parent is told, so no member is touched once the parent's handler has
    // run.
    m_pressed = false;
    NotifyParent(CONV_CLOSE_NOTIFY_CLOSE, 0, nullptr);
}

void CConversationCloseButtonFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                          void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_CLOSE_SIZE;
}

}  // namespace Ui::Conversation

// These free functions are what FrameCreate takes. Each must forward to its own class, because the
// frame's messages reach the object only through that class's FrameProc.
void ConvLineProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationLineFrame::FrameProc(hdr, param, out);
}
void ConvSpeakerNameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationSpeakerNameFrame::FrameProc(hdr, param, out);
}
void ConvPrevResponseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationPrevResponseFrame::FrameProc(hdr, param, out);
}
void ConvCloseButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationCloseButtonFrame::FrameProc(hdr, param, out);
}
