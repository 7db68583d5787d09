#include "Game/Ui/Controls/CtlProgress.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

constexpr uint32_t CTL_PROGRESS_LAYER_TRACK = 0;
constexpr uint32_t CTL_PROGRESS_LAYER_FILL = 1;

class CCtlProgress final : public TCtlInstance<CCtlProgress> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        UiCommonDrawSolid(self, {paint->x0, paint->y0, paint->x1, paint->y1}, CTL_PROGRESS_LAYER_TRACK,
                          CTL_PROGRESS_COLOR_TRACK);
        if (m_ratio > 0) {
            const float right = paint->x0 + (paint->x1 - paint->x0) * m_ratio;
            UiCommonDrawSolid(self, {paint->x0, paint->y0, right, paint->y1}, CTL_PROGRESS_LAYER_FILL,
                              CTL_PROGRESS_COLOR_FILL);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        static_cast<FrameNativeSizeMsg*>(param)->answer[1] = CTL_PROGRESS_HEIGHT;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != CTL_PROGRESS_MSG_SET_RATIO || !param)
            return;
        const float ratio = *static_cast<const float*>(param);
        m_ratio = ratio > 0 ? std::min(ratio, 1.0f) : 0;
        FrameInvalidate(ThisFrame());
    }

private:
    float m_ratio = 0;
};

}  // namespace

void CtlProgressProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlProgress>::FrameProc(hdr, param, out);
}

void CtlProgressSetRatio(uint32_t frameId, float ratio) {
    FrameSendMsg(frameId, CTL_PROGRESS_MSG_SET_RATIO, &ratio, nullptr);
}
