#pragma once
// The conversation window's countdown bar: a backdrop, a fill whose width
// follows the fraction of time left, and an end cap that rides on the
// fill's end. The window sets the fraction with message 72. Client context
// thread only.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameMsg.h"

#include <cstdint>

enum : uint32_t {
    CONV_TIMER_MSG_SET_FRACTION = 72,  // param const float*: the fraction of time left
    CONV_TIMER_FILL_MSG_SET = 72,      // param const float*
    CONV_TIMER_CHILD_FILL = 0,
    CONV_TIMER_CHILD_CAP = 1,
};

inline constexpr Vec2 CONV_TIMER_SIZE = {512, 32};
inline constexpr float CONV_TIMER_CAP_SIZE = 32;

// The fill's width for a fill of 0..1 (clamped): 64 units empty, 462 full.
float ConvTimerFillWidth(float fill);
// The fill art's right texture edge: an eighth empty, 0.902 full.
float ConvTimerFillU(float fill);

void ConvTimerProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvTimerFillProc(const FrameMsgHdr* hdr, void* param, void* out);
void ConvTimerCapProc(const FrameMsgHdr* hdr, void* param, void* out);

namespace Ui::Conversation {

class CConversationTimerFrame final : public TCtlInstance<CConversationTimerFrame> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);
};

class CConversationTimerFillFrame final : public TCtlInstance<CConversationTimerFillFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    float GetFill() const { return m_fill; }

private:
    float m_fill = 1;
};

class CConversationTimerCapFrame final : public TCtlInstance<CConversationTimerCapFrame> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);
};

}  // namespace Ui::Conversation
