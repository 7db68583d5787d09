// The response item's parts: the icon, the vote count and the tool tip's
// content.

#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/CountMeter.h"

#include <algorithm>

namespace {

// Supplies the small frames a response item is put together from: an icon, a vote count and the
// content of a tool tip. The icon and the vote count hold a little state that control messages
// set, and each handled change asks for a repaint. The tool tip holds no such state: creation and
// its set message both rebuild its children from one parameter record. Its layout and its
// measuring go through the children in the same fixed order, so the two have to be changed
// together.
constexpr uint32_t CONV_ICON_SHADER = 1;
constexpr float CONV_ICON_BADGE_SIZE = 20;
constexpr uint32_t CONV_ICON_DARK = 0xFF000000;
constexpr uint32_t CONV_VOTE_TEXT_STYLE_FLAGS = 1072;
constexpr int32_t CONV_VOTE_TEXT_STYLE = 4;
constexpr int32_t CONV_TOOLTIP_TEXT_STYLE = 22;
constexpr float CONV_TOOLTIP_BORDER = 5;
constexpr float CONV_TOOLTIP_GAP = 2;
// The tool tip's children in the order they are placed.
constexpr uint32_t CONV_TOOLTIP_ORDER[] = {CONV_TOOLTIP_CHILD_ASPECT, CONV_TOOLTIP_CHILD_KARMA,
                                           CONV_TOOLTIP_CHILD_TEXT};

// Reads a message's 32-bit parameter, with null as 0. A null therefore turns the light or the
// badge off and sets the votes to 0, while for the icon message it asks for icon 0.
uint32_t ConvParamWord(const void* param) {
    return param ? *static_cast<const uint32_t*>(param) : 0;
}

}  // namespace

namespace Ui::Conversation {

void CConversationResponseIconFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
        case CONV_ICON_MSG_LIT:
            m_lit = ConvParamWord(param) != 0;
            break;
        case CONV_ICON_MSG_SELECT: {
            const uint32_t icon = ConvParamWord(param);
            // Art 0 means no icon, which is what a rejected icon number or CONV_ICON_NONE gives.
            // Icon 5 becomes CONV_ART_ICON_FIRST + 5, so the icon arts must stay in a row in icon
            // order.
            m_art = ConvCheckIcon(icon) && icon != CONV_ICON_NONE ? CONV_ART_ICON_FIRST + icon : 0;
            break;
        }
        case CONV_ICON_MSG_BADGE:
            m_badge = ConvParamWord(param) != 0;
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
            // Returns instead of breaking, so an unknown message does not cause a repaint.
            return;
    }
    FrameInvalidate(ThisFrame());
}

void CConversationResponseIconFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    // Without an icon the badge is not drawn either, even when m_badge is set.
    if (!m_art)
        return;
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    FrameContentParams params;
    params.Init();
    params.SetColor(m_lit ? CONV_COLOR_WHITE : CONV_ICON_DARK);
    UiArtDrawQuad(ThisFrame(), m_art, CONV_ICON_SHADER, CONV_ICON_ART_SIZE, params,
                  {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    if (m_badge) {
        // The badge takes a 20 by 20 square at the x0, y0 corner and is drawn after the icon. It
        // shares the icon's params, so it goes dark together with an unlit icon.
        UiArtDrawQuad(ThisFrame(), CONV_ART_KARMA_BADGE, CONV_ICON_SHADER, CONV_ICON_ART_SIZE, params,
                      {paint->x0, paint->y0, paint->x0 + CONV_ICON_BADGE_SIZE, paint->y0 + CONV_ICON_BADGE_SIZE}, 1);
    }
}

void CConversationResponseIconFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                           void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_ICON_SIZE;
}

// The text gets child code 0, under which the set message and the resizing look it up again.
void CConversationResponseVoteFrame::OnCreate(const void*) {
    CtlTextRecord record{};
    const uint32_t text = FrameCreate(ThisFrame(), CONV_VOTE_TEXT_STYLE_FLAGS, 0, CtlTextFrameProc, &record);
    if (!FrameIsValid(text))
        return;
    FrameSetLayer(text, 0);
    CtlTextSetStyle(text, CONV_VOTE_TEXT_STYLE);
    // The flags travel in the pointer value itself, not behind a pointer.
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(CONV_TEXT_FORMAT_FLAGS)),
                 nullptr);
}

// The getter answers through out and the setter reads param. The count is kept in m_votes apart
// from the text, so a query never has to read the text back.
void CConversationResponseVoteFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
        case CONV_VOTE_MSG_GET:
            ASSERTMSG(out, "votes");
            if (out)
                *static_cast<uint32_t*>(out) = m_votes;
            break;
        case CONV_VOTE_MSG_SET:
            m_votes = ConvParamWord(param);
            // A count of 0 shows the empty text instead of a formatted zero. TEXT_PARAM_END closes
            // TextFormat's variable argument list and must stay last.
            CtlTextSetCodedText(GetChildFrame(0), m_votes ? TextFormat(CONV_TEXT_VOTES, TEXT_PARAM_NUMERIC1, m_votes,
                                                                       TEXT_PARAM_END)
                                                          : TextGetCoded(CONV_TEXT_EMPTY));
            FrameInvalidate(ThisFrame());
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
    }
}

void CConversationResponseVoteFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameSetPosAndSize(GetChildFrame(0), {0, 0}, {sized->width, sized->height});
}

void CConversationResponseVoteFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                           void*) {
    // The same square as the icon's, whatever room is offered, so the two parts match in size.
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_ICON_SIZE;
}

// A null record is asserted and leaves the tip without children; a later CONV_TOOLTIP_MSG_SET can
// still fill it.
void CConversationResponseTooltipFrame::OnCreate(const ConvResponseTooltipParams* params) {
    ASSERTMSG(params, "createParams != NULL");
    if (params)
        Build(*params);
}

void CConversationResponseTooltipFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_TOOLTIP_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    ASSERTMSG(param, "createParams != NULL");
    if (param)
        Build(*static_cast<const ConvResponseTooltipParams*>(param));
}

void CConversationResponseTooltipFrame::Build(const ConvResponseTooltipParams& params) {
    const uint32_t self = ThisFrame();
    // The old children go first, so their codes are free again and no part of the former content
    // survives. Setting a record with only text on a tip that showed karma and an aspect leaves
    // the text alone.
    FrameDestroyChildren(self);
    if (params.text) {
        const uint32_t text = ConvCreateText(self, CONV_TOOLTIP_CHILD_TEXT, 0, CONV_TOOLTIP_TEXT_STYLE,
                                             CONV_TEXT_FORMAT_FLAGS, CONV_COLOR_WHITE);
        ConvSetText(text, params.text);
    }
    if (params.karmaAmount) {
        const uint32_t meter = FrameCreate(self, CONV_CHILD_STYLE, CONV_TOOLTIP_CHILD_KARMA, KarmaMeterProc, nullptr);
        // The meter's messages take pointers, so the amount and the colour are copied into locals
        // that outlive the sends.
        uint32_t amount = params.karmaAmount, color = CONV_COLOR_WHITE;
        FrameSendMsg(meter, COUNT_METER_MSG_SET_COUNT, &amount, nullptr);
        FrameSendMsg(meter, COUNT_METER_MSG_SET_COLOR, &color, nullptr);
        FrameSendMsg(meter, COUNT_METER_MSG_SET_TOOL_TIP, const_cast<char16_t*>(TextGetCoded(CONV_TEXT_KARMA_LABEL)),
                     nullptr);
    }
    // The text, the karma and the aspect are each optional. A personality that
    // ConvCheckPersonality rejects simply gives no aspect line.
    if (params.personalityType != CONV_PERSONALITY_NONE && ConvCheckPersonality(params.personalityType)) {
        const uint32_t aspect = ConvPersonalityAspect(params.personalityType);
        // The aspect is added to the first text id, so the aspect texts must lie in a row in
        // aspect order. With a karma amount the suffix text is joined on, since the meter then
        // stands beside the aspect.
        const char16_t* text = TextGetCoded(CONV_TEXT_ASPECT_FIRST + aspect);
        if (params.karmaAmount)
            text = TextConcatId(text, CONV_TEXT_ASPECT_KARMA_SUFFIX);
        const uint32_t aspectText = ConvCreateText(self, CONV_TOOLTIP_CHILD_ASPECT, 0, CONV_TOOLTIP_TEXT_STYLE,
                                                   CONV_TEXT_FORMAT_FLAGS, CONV_COLOR_WHITE);
        ConvSetText(aspectText, text);
    }
    // The children have changed, so the size measured for the former ones no longer holds.
    FrameInvalidateNativeSize(self);
}

void CConversationResponseTooltipFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {CONV_TOOLTIP_BORDER, CONV_TOOLTIP_BORDER, sized->width - CONV_TOOLTIP_BORDER,
                      sized->height - CONV_TOOLTIP_BORDER};
    // FRAME_MARGINS_CONSUME_X takes each child's width off the rectangle, and the gap of 2 then
    // moves the left edge on for the next one. A part that Build left out takes neither width nor
    // gap here.
    for (const uint32_t code : CONV_TOOLTIP_ORDER) {
        if (const uint32_t child = GetChildFrame(code)) {
            FrameSetMargins(child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X, &rect,
                            nullptr);
            rect.x0 += CONV_TOOLTIP_GAP;
        }
    }
}

void CConversationResponseTooltipFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                              void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = 2 * CONV_TOOLTIP_BORDER, height = 0;
    bool first = true;
    for (const uint32_t code : CONV_TOOLTIP_ORDER) {
        if (!first)
            width += CONV_TOOLTIP_GAP;
        first = false;
        // Each child is offered the width still left, at least 1. With a maxWidth of 200 the first
        // is offered 190; if it takes 50, the width is 60, the gap makes it 62 and the second is
        // offered 138.
        const Vec2 size = ConvNativeSize(GetChildFrame(code), {std::max(1.0f, msg->maxWidth - width),
                                                                      msg->maxHeight});
        width += size.x;
        // The parts stand side by side, so widths add up while the tallest part sets the height.
        height = std::max(height, size.y);
    }
    msg->answer[0] = width;
    msg->answer[1] = height + 2 * CONV_TOOLTIP_BORDER;
}

}  // namespace Ui::Conversation

void ConvResponseIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponseIconFrame::FrameProc(hdr, param, out);
}
void ConvResponseVoteProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponseVoteFrame::FrameProc(hdr, param, out);
}
// The create parameter for this proc is a ConvResponseTooltipParams record, which OnCreate asserts
// is not null.
void ConvResponseTooltipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponseTooltipFrame::FrameProc(hdr, param, out);
}
