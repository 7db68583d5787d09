// The network wait box.

#include "Game/Ui/Widgets/System/DlgNetCancel.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlMessageBox.h"

namespace {

// Holds a message box back for a fixed delay and passes its cancel on to the owner. Creation
// builds the box hidden and disabled and starts a timer; when the timer fires, the box is enabled
// and shown. The wait frame does not end itself on a cancel: it only notifies, and the owner
// destroys it.
enum : uint32_t {
    NET_CANCEL_TEXT_WAITING = 47265,
    NET_CANCEL_TEXT_CANCEL = 49022,
};

}  // namespace

namespace Ui {

class CNetCancelBox final : public TCtlInstance<CNetCancelBox> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, 0);
        const uint32_t box = CtlMessageBoxCreateDecline(self, CTL_MESSAGE_BOX_STYLE_STAY_OPEN, NET_CANCEL_CHILD_BOX,
                                                        TextGetCoded(NET_CANCEL_TEXT_WAITING),
                                                        TextGetCoded(NET_CANCEL_TEXT_CANCEL));
        // Creating the box can run other handlers; if they destroyed this frame, there is nothing
        // left to set a timer on.
        if (!FrameIsValid(self))
            return;
        if (box) {
            FrameShow(box, false);
            // Hidden alone is not enough: disabling also keeps the cancel button from being used
            // before it can be seen.
            FrameEnable(box, false);
        }
        FrameSetTimer(self, TIMER_ENABLE_CANCEL, NET_CANCEL_DELAY_SECONDS);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        ASSERTMSG(timer->timerId == TIMER_ENABLE_CANCEL, "msg.code == TIMER_ENABLE_CANCEL");
        if (timer->timerId != TIMER_ENABLE_CANCEL)
            return;
        // The box is looked up again by its code, since it may have gone during the delay.
        if (const uint32_t box = GetChildFrame(NET_CANCEL_CHILD_BOX)) {
            FrameEnable(box, true);
            FrameShow(box, true);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->childCode == NET_CANCEL_CHILD_BOX && msg->notifyId == CTL_MESSAGE_BOX_NOTIFY_CANCEL)
            NotifyParent(NET_CANCEL_NOTIFY_CANCEL, msg->param, msg->data);
    }
};

}  // namespace Ui

void NetCancelBoxProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<Ui::CNetCancelBox>::FrameProc(hdr, param, out);
}

uint32_t NetCancelBoxCreate(uint32_t parent, uint32_t childCode) {
    return FrameCreate(parent, 0, childCode, NetCancelBoxProc, nullptr);
}
