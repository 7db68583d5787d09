/*
 * Three frames make up the bar: the parent draws the backdrop and hosts the other two, the fill
 * and the cap. A fraction sent to the parent is passed to the fill, which clamps and stores it and
 * derives both its native width and its texture edge from that one value. The parent lays out the
 * fill first and gives the cap what is left of the same rectangle, which is how the cap follows
 * the fill without being told the fraction. The three free procedures at the end connect the frame
 * system to the classes.
 */
#include "Game/Ui/Widgets/Conversation/ConvTimer.h"

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

namespace {

constexpr uint32_t CONV_TIMER_SHADER = 1;
constexpr float CONV_TIMER_FILL_EMPTY_WIDTH = 64;
// Added to the empty width this gives 64 + 398 = 462 for a full bar.
constexpr float CONV_TIMER_FILL_SPAN = 398;
constexpr float CONV_TIMER_FILL_EMPTY_U = 0.125f;
// The texture edge keeps step with the width over the bar's 512 units: 64 / 512 = 0.125, and 462 /
// 512 is about 0.902 = 0.125 + 0.777. If one pair of constants changes without the other, the art
// stretches as the bar moves.
constexpr float CONV_TIMER_FILL_SPAN_U = 0.777f;
// The cap overlaps the fill's last units.
constexpr float CONV_TIMER_CAP_OVERLAP = 16;

FrameRect ConvTimerPaintRect(const void* param) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    return {paint->x0, paint->y0, paint->x1, paint->y1};
}

}  // namespace

// A fill of 0.5 gives 64 + 199 = 263 units; values outside 0..1 give the same width as the nearer
// end.
float ConvTimerFillWidth(float fill) {
    return CONV_TIMER_FILL_EMPTY_WIDTH + CONV_TIMER_FILL_SPAN * MathClamp(fill, 0.0f, 1.0f);
}

// A fill of 0.5 gives 0.125 + 0.3885 = 0.5135, close to 263 / 512.
float ConvTimerFillU(float fill) {
    return CONV_TIMER_FILL_EMPTY_U + CONV_TIMER_FILL_SPAN_U * MathClamp(fill, 0.0f, 1.0f);
}

namespace Ui::Conversation {

void CConversationTimerFrame::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, 0);
    const uint32_t fill = FrameCreate(self, CONV_CHILD_STYLE, CONV_TIMER_CHILD_FILL, ConvTimerFillProc, nullptr);
    FrameSetLayer(fill, 1);
    FrameEnableMouse(fill, 0);
    const uint32_t cap = FrameCreate(self, CONV_CHILD_STYLE, CONV_TIMER_CHILD_CAP, ConvTimerCapProc, nullptr);
    // One layer above the fill, because the two overlap by CONV_TIMER_CAP_OVERLAP units.
    FrameSetLayer(cap, 2);
    FrameEnableMouse(cap, 0);
}

void CConversationTimerFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_TIMER_MSG_SET_FRACTION) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    // The pointer is passed on as it came, and the fill makes the null check. The window sends the
    // address of a local, so the value has to be read during the call.
    FrameSendMsg(GetChildFrame(CONV_TIMER_CHILD_FILL), CONV_TIMER_FILL_MSG_SET, param, nullptr);
}

void CConversationTimerFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), CONV_ART_TIMER_BACKGROUND, CONV_TIMER_SHADER, CONV_TIMER_SIZE, params,
                  ConvTimerPaintRect(param), 0);
}

void CConversationTimerFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Both children share this rectangle, and the order matters: placing the fill consumes its
    // width from the left, and the cap goes where the fill ended, moved back by the overlap. With
    // a full bar the left edge becomes 462 and the cap starts at 446.
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t fill = GetChildFrame(CONV_TIMER_CHILD_FILL))
        FrameSetMargins(fill, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X, &rect,
                        nullptr);
    rect.x0 -= CONV_TIMER_CAP_OVERLAP;
    if (const uint32_t cap = GetChildFrame(CONV_TIMER_CHILD_CAP))
        FrameSetMargins(cap, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &rect, nullptr);
}

void CConversationTimerFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = CONV_TIMER_SIZE.x;
    msg->answer[1] = CONV_TIMER_SIZE.y;
}

void CConversationTimerFillFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    if (hdr.msgId != CONV_TIMER_FILL_MSG_SET) {
        ASSERT_SWITCH_DEFAULT(hdr.msgId);
        return;
    }
    // A null parameter leaves the fill as it was.
    if (!param)
        return;
    m_fill = MathClamp(*static_cast<const float*>(param), 0.0f, 1.0f);
    // The texture edge and the width both depend on the fill, so a new value needs a repaint and a
    // new native size.
    FrameInvalidate(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CConversationTimerFillFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    FrameContentParams params;
    params.Init();
    // Cuts the art off at the right edge in proportion to the narrower frame, so that it is
    // uncovered and not squeezed.
    params.SetTextureRectAll({0, 0, ConvTimerFillU(m_fill), 1});
    UiArtDrawQuad(ThisFrame(), CONV_ART_TIMER_FILL, CONV_TIMER_SHADER, CONV_TIMER_SIZE, params,
                  ConvTimerPaintRect(param), 0);
}

void CConversationTimerFillFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Has to use the same m_fill as the paint handler, or the crop and the frame's width drift
    // apart.
    msg->answer[0] = ConvTimerFillWidth(m_fill);
    msg->answer[1] = CONV_TIMER_SIZE.y;
}

void CConversationTimerCapFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), CONV_ART_TIMER_CAP, CONV_TIMER_SHADER, {CONV_TIMER_CAP_SIZE, CONV_TIMER_CAP_SIZE},
                  params, ConvTimerPaintRect(param), 0);
}

void CConversationTimerCapFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = msg->answer[1] = CONV_TIMER_CAP_SIZE;
}

}  // namespace Ui::Conversation

// A free function with the frame procedure's signature, as FrameCreate takes it; the window passes
// this one when it creates the timer child.
void ConvTimerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationTimerFrame::FrameProc(hdr, param, out);
}
void ConvTimerFillProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationTimerFillFrame::FrameProc(hdr, param, out);
}
void ConvTimerCapProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationTimerCapFrame::FrameProc(hdr, param, out);
}
