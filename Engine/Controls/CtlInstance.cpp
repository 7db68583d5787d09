// The parts of the control pattern that do not depend on the class.

#include "Engine/Controls/CtlInstance.h"

void ITFrameNotify::NotImplemented0() {
    ASSERT_ALWAYS("0");
}

void ITFrameNotify::NotImplemented1() {
    ASSERT_ALWAYS("0");
}

void ITFrameNotify::NotImplemented2() {
    ASSERT_ALWAYS("0");
}

void ITFrameNotify::NotImplemented3() {
    ASSERT_ALWAYS("0");
}

void ITFrameNotify::NotImplemented4() {
    ASSERT_ALWAYS("0");
}

void* ITFrameNotify::QueryDefault(void*) {
    return nullptr;
}

void ITFrameNotify::NotifyDefault(void*) {}

void TCtlInstanceSetNotifyDefault() {
    ASSERT_ALWAYS("0");
}

void TCtlInstanceMeasureFromContent(const FrameMsgHdr& hdr, void* param) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    ASSERT(msg && msg->answer);
    if (!msg || !msg->answer)
        return;
    // Only a child of code 0 counts as content. Without one the answer keeps what the lower
    // classes wrote, as RouteNativeSize runs them before the handler.
    const uint32_t content = FrameGetChild(hdr.frameId, 0);
    if (!content)
        return;
    // The frame's own maxima go on to the child, so a content that fits itself to an offer
    // measures against the same one.
    const Vec2 size = FrameGetNativeSizeFit(content, {msg->maxWidth, msg->maxHeight});
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}
