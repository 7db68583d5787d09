/*
 * Turns the reward group's alerts into panels of a frame queue and declines an alert once its
 * panel is gone. The alert's id doubles as the panel's child code in the queue, so each queue
 * callback leads straight back to its alert and no table is kept here. An added alert is pushed as
 * a panel, the queue's shown notice starts it, and its removed notice ends in the decline. The
 * class declares no fields: queue, panel and alert are looked up anew at each call.
 */
#include "Game/Ui/Widgets/Alert/RewardTray.h"

#include "Core/Common/Assert.h"
#include "Game/Ui/Widgets/Alert/AlertActions.h"
#include "Game/Ui/Widgets/Alert/AlertTray.h"
#include "Game/Ui/Widgets/Alert/FrameQueue.h"
#include "Game/Ui/Widgets/Alert/RewardBase.h"

namespace Ui::Alert {

namespace {

class CRewardTray final : public TCtlInstance<CRewardTray>,
                          public CAlertNotificationHelper,
                          public IFrameQueueNotify,
                          public IRewardBaseNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t queue = FrameCreate(self, FRAME_STYLE_NOTIFY, REWARD_TRAY_CHILD_QUEUE, FrameQueueProc,
                                           static_cast<IFrameQueueNotify*>(this));
        if (IFrameQueue* frames = Queue(queue)) {
            frames->SetDisplayTime(FRAME_QUEUE_DISPLAY_SECONDS);
            frames->SetMoveSmoothTime(FRAME_QUEUE_MOVE_SMOOTH_SECONDS);
            frames->SetFadeTime(FRAME_QUEUE_FADE_SECONDS);
        }
        // Attached last, because OnAlertAdded pushes into the queue: the queue must exist and have
        // its times before an alert can arrive.
        AttachAlertNotify(self, ALERT_GROUP_REWARD);
    }

    void OnAlertAdded(const ::Alert::IAlert* alert) override {
        if (alert->GetGroup() != ALERT_GROUP_REWARD || RemovedByDemo(*alert))
            return;
        IFrameQueue* frames = Queue(GetChildFrame(REWARD_TRAY_CHILD_QUEUE));
        // 0 means there is no queue or the queue refused the push, as it does for an id it already
        // holds.
        const uint32_t panel = frames ? frames->Push(alert->GetId(), RewardBaseProc, 0) : 0;
        ASSERTMSG(panel, "frameId");
        if (!panel)
            return;
        FrameSetNotifyTarget(panel, static_cast<IRewardBaseNotify*>(this));
        CtlInstanceFromFrame<IRewardBase>(panel)->SetAlert(alert);
    }

    void OnFrameShown(uint32_t childCode) override {
        IFrameQueue* frames = Queue(GetChildFrame(REWARD_TRAY_CHILD_QUEUE));
        if (const uint32_t panel = frames ? frames->GetFrame(childCode) : 0)
            CtlInstanceFromFrame<IRewardBase>(panel)->Start();
    }

    void OnFrameRemoved(uint32_t childCode) override {
        const ::Alert::IAlert* alert = AlertContextGet()->FindAlert(childCode);
        ASSERTMSG(alert, "alert");
        if (alert)
            DeclineAlert(*alert);
    }

    // The panel's destruction declines the alert; a panel the queue no
    // longer holds has only its alert left to decline.
    void OnRewardClosed(uint32_t alertId) override {
        IFrameQueue* frames = Queue(GetChildFrame(REWARD_TRAY_CHILD_QUEUE));
        if (frames && frames->GetFrame(alertId)) {
            frames->Remove(alertId, true);
            // Remove leads to OnFrameRemoved, which declines the alert; going on from here would
            // decline it a second time.
            return;
        }
        if (const ::Alert::IAlert* alert = AlertContextGet()->FindAlert(alertId))
            DeclineAlert(*alert);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t queue = GetChildFrame(REWARD_TRAY_CHILD_QUEUE)) {
            // In a tray of 800 by 600 the queue starts at 270 and measures 790 by 330. The clamp
            // keeps the width from turning negative in a tray narrower than the margin.
            const float bottom = sized->height * REWARD_TRAY_QUEUE_BOTTOM;
            FrameSetPosAndSize(queue, {0, bottom},
                               {std::max(sized->width - REWARD_TRAY_RIGHT_MARGIN, 0.0f), sized->height - bottom});
        }
    }

private:
    static IFrameQueue* Queue(uint32_t frame) { return frame ? CtlInstanceFromFrame<IFrameQueue>(frame) : nullptr; }
};

}  // namespace

}  // namespace Ui::Alert

void RewardTrayProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CRewardTray::FrameProc(hdr, param, out);
}
