#include "Game/Ui/Controls/CtlIconButton.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

namespace {

constexpr uint32_t CTL_ICON_BUTTON_SHADER = 1;

class CIconButton final : public TCtlInstance<CIconButton> {
public:
    void OnCreate(const CtlIconButtonRecord* record) {
        if (record)
            m_record = *record;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        uint32_t art = CTL_ICON_BUTTON_ART_NORMAL;
        if (!FrameIsEnabled(self))
            art = CTL_ICON_BUTTON_ART_DISABLED;
        else if (CtlBtnIsPushed(self))
            art = CTL_ICON_BUTTON_ART_PUSHED;
        else if (FrameIsMouseOver(self))
            art = CTL_ICON_BUTTON_ART_HOVERED;
        FrameContentParams params;
        params.Init();
        params.SetTextureRectAll(UiRectToUv(m_record.artSize, m_record.pictureRect));
        UiArtDrawQuad(self, m_record.artFileIds[art], CTL_ICON_BUTTON_SHADER, m_record.artSize, params,
                      {msg->x0, msg->y0, msg->x1, msg->y1}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = m_record.width;
        msg->answer[1] = m_record.height;
    }

private:
    CtlIconButtonRecord m_record{};
};

}  // namespace

// The button beneath gets no label.
void CtlIconButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        const auto* query = static_cast<const FrameClassQuery*>(param);
        *query->baseProcOut = CtlBtnBaseProc;
        *query->baseCreateParamOut = nullptr;
        return;
    }
    TCtlInstance<CIconButton>::FrameProc(hdr, param, out);
}
