#pragma once
// The alert trays: the five frames the gameplay scene creates as its
// children (AlertTraysCreate), each showing one group of the alert context.
// The feedback tray shows the newest error in red at its lower edge and
// fades it out; the update tray stacks up to ten updates at its top, older
// ones lower, and fades each out; an alert a tray has dealt with leaves the
// context. The reward tray (RewardTray.h) queues reward panels, the banner
// tray (AlertBanner.h) shows one banner at a time and the prompt tray
// (AlertPrompt.h) hands prompts to the scene's prompt host. In the
// demonstration with dialog 8 open no tray shows anything and alerts still
// leave. Client context thread only. See docs/alerts.md and
// docs/alert-rewards.md.

#include "Engine/Frame/FrameCore.h"
#include "Game/Gameplay/AlertContext.h"

#include <cstdint>

enum : uint32_t {
    // The scene's children: codes 0 to 4, each on its layer.
    ALERT_TRAY_CHILD_REWARD = 0,
    ALERT_TRAY_CHILD_BANNER = 1,
    ALERT_TRAY_CHILD_UPDATE = 2,
    ALERT_TRAY_CHILD_FEEDBACK = 3,
    ALERT_TRAY_CHILD_PROMPT = 4,
    ALERT_TRAYS = 5,
    ALERT_TRAY_FIRST_LAYER = 800032,
    ALERT_TRAY_STYLE = FRAME_STYLE_SIZE_TO_PARENT,
    // The update tray's most entries; an update past them is dropped.
    ALERT_TRAY_UPDATE_ENTRIES = 10,
    ALERT_TRAY_TEXT_SKILL_UNLOCKED = 49127,
};

inline constexpr uint32_t ALERT_TRAY_FEEDBACK_COLOR = 0xFFFF0000;
inline constexpr uint32_t ALERT_TRAY_UPDATE_COLOR = 0xFFFFFF00;
inline constexpr float ALERT_TRAY_FEEDBACK_SECONDS = 3.5f;
inline constexpr float ALERT_TRAY_UPDATE_SECONDS = 5.0f;
inline constexpr float ALERT_TRAY_UPDATE_STEP = 25.0f;
inline constexpr float ALERT_TRAY_UPDATE_LOWEST = 50.0f;
// Where the scene's layout puts the trays: the reward tray over the whole
// scene, the banner tray as a band across it with its lower edge at that
// fraction of the height, the update and feedback trays centred with
// their lower edges at those fractions, the prompt tray centred above the
// HUD's line.
inline constexpr float ALERT_TRAY_BANNER_BOTTOM = 0.7f;
inline constexpr float ALERT_TRAY_BANNER_HEIGHT = 64.0f;
inline constexpr float ALERT_TRAY_UPDATE_BOTTOM = 0.8f;
inline constexpr float ALERT_TRAY_FEEDBACK_BOTTOM = 0.62f;
inline constexpr float ALERT_TRAY_PROMPT_ABOVE_HUD = 160.0f;

namespace Ui::Alert {

// The base of every frame that listens to the alert context: attached
// from its create (the alerts already in its group handled as if new) to
// its destruction.
class CAlertNotificationHelper : public IAlertNotify {
public:
    virtual ~CAlertNotificationHelper();
    void OnAlertRemoved(const ::Alert::IAlert*) override {}
    // Leaves the context.
    void DetachAlertNotify();

protected:
    // Registers with the context and hands every alert of the group to
    // HandleAttached.
    void AttachAlertNotify(uint32_t frameId, uint32_t group);
    virtual void HandleAttached(uint32_t group);
    // In the demonstration with dialog 8 open the alert leaves the context
    // unshown: true then.
    static bool RemovedByDemo(const ::Alert::IAlert& alert);

    bool m_isAttached = false;
    uint32_t m_frameId = 0;
};

}  // namespace Ui::Alert

// Creates the five trays under the scene frame.
void AlertTraysCreate(uint32_t sceneFrameId);
// Places them in the scene's rectangle; hudLine is the HUD's upper edge.
void AlertTraysPlace(uint32_t sceneFrameId, const FrameRect& rect, float hudLine);

void RewardTrayProc(const FrameMsgHdr* hdr, void* param, void* out);
void AlertTrayBannerProc(const FrameMsgHdr* hdr, void* param, void* out);
void TrayUpdateProc(const FrameMsgHdr* hdr, void* param, void* out);
void TrayFeedbackProc(const FrameMsgHdr* hdr, void* param, void* out);
void TrayPromptProc(const FrameMsgHdr* hdr, void* param, void* out);
