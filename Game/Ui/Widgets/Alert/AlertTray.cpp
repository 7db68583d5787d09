/*
 * Shows short alerts as fading lines of text and places the scene's five alert trays. A tray frame
 * attaches itself to the alert context as a listener when it is created; Show then turns an alert
 * into a text child and takes the alert out of the context, so from then on the text's life
 * depends on its fade alone. Layout is kept apart from showing: Show and the advance handler only
 * invalidate it, and the sized handlers set the positions. AlertTraysCreate must run before
 * AlertTraysPlace, which finds the trays by child code and passes over those it does not find.
 */
#include "Game/Ui/Widgets/Alert/AlertTray.h"

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

#include <algorithm>
#include <cmath>

namespace Ui::Alert {

namespace {

using ::Alert::IAlert;

// ALERT_TRAY_ENTRY_CODES bounds the child codes of the update entries, which run from 0 to
// 0xFFFFF.
enum : uint32_t {
    ALERT_TRAY_TEXT_CHILD = 0,
    ALERT_TRAY_FEEDBACK_TEXT_STYLE = 0x414,
    ALERT_TRAY_UPDATE_TEXT_STYLE = 0x404,
    ALERT_TRAY_TEXT_FLAGS = 0x10,
    ALERT_TRAY_FONT_STYLE = 12,
    ALERT_TRAY_ENTRY_CODES = 0x100000,
};

inline constexpr float ALERT_TRAY_UPDATE_SMOOTH_TIME = 0.3f;
inline constexpr float ALERT_TRAY_UPDATE_FADE_SECONDS = 1.0f;
// A smaller drift than this since the last layout does not cause a new one.
inline constexpr float ALERT_TRAY_MOVE_TOLERANCE = 0.1f;
// The update tray fades every entry past the third.
inline constexpr unsigned ALERT_TRAY_UPDATE_SHOWN = 3;

// A text child of the tray in the colour, fading out over the seconds
// when they are given.
uint32_t AlertTrayCreateText(uint32_t tray, uint32_t style, uint32_t code, const char16_t* codedText, uint32_t color) {
    // The fade is left to the callers: the feedback tray starts it at once, the update tray when
    // the entry is too old or too far down.
    const uint32_t text = FrameCreate(tray, style, code, CtlTextFrameProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetCodedText(text, codedText);
    CtlTextSetStyle(text, ALERT_TRAY_FONT_STYLE);
    if (ICtlText* control = CtlInstanceFromFrame<ICtlText>(text)) {
        control->SetTextColor(color);
        control->SetTextFlags(ALERT_TRAY_TEXT_FLAGS);
    }
    return text;
}

void AlertTrayAnswerSize(void* param, float width, float height) {
    // The size is answered inside the message itself; the handlers do not use their out pointer.
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = width;
    msg->answer[1] = height;
}

// Group 2: the newest error, red, fading out at the lower edge.
class CTrayFeedbackFrame final : public TCtlInstance<CTrayFeedbackFrame>, public CAlertNotificationHelper {
public:
    void OnCreate(const void*) { AttachAlertNotify(ThisFrame(), ALERT_GROUP_FEEDBACK); }

    void OnAlertAdded(const IAlert* alert) override {
        // The context also reports alerts of other groups, so each tray filters by its own.
        if (alert->GetGroup() == ALERT_GROUP_FEEDBACK)
            Show(*alert);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t text = GetChildFrame(ALERT_TRAY_TEXT_CHILD)) {
            const Vec2 size = FrameGetNativeSize(text);
            // Centred on the lower edge: in a tray 100 wide, a text of 60 starts at 20. One of 140
            // starts at -20 and hangs over both sides equally.
            FrameSetPosAndSize(text, {(sized->width - size.x) / 2, 0}, size);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        AlertTrayAnswerSize(param, 100, 25);
    }

private:
    // Only the first error waiting is shown; the others leave at once.
    void HandleAttached(uint32_t group) override {
        IAlertContext* context = AlertContextGet();
        const uint32_t count = context->GetAlertCount(group);
        if (!count)
            return;
        Show(*context->GetAlert(group, 0));
        for (uint32_t index = 1; index < count; ++index)
            context->RemoveAlert(context->GetAlert(group, index)->GetId());
    }

    void Show(const IAlert& alert) {
        ASSERTMSG(alert.GetGroup() == ALERT_GROUP_FEEDBACK, "alertBase.GetGroup() == ALERT_GROUP_FEEDBACK");
        const ::Alert::IAlertError* error = alert.AsError();
        ASSERTMSG(error, "No valid case for switch variable 'EAlertType'");
        if (!error || RemovedByDemo(alert))
            return;
        // The old text, perhaps still fading, has to go first because the new one takes the same
        // child code.
        if (const uint32_t old = GetChildFrame(ALERT_TRAY_TEXT_CHILD))
            FrameDestroy(old);
        const uint32_t text = AlertTrayCreateText(ThisFrame(), ALERT_TRAY_FEEDBACK_TEXT_STYLE, ALERT_TRAY_TEXT_CHILD,
                                                  error->GetText(), ALERT_TRAY_FEEDBACK_COLOR);
        // The fade destroys the frame when it ends, so the tray keeps no record of it and looks
        // the text up by its code.
        if (text)
            FrameFade(text, FRAME_FADE_DESTROY, 1, 0, ALERT_TRAY_FEEDBACK_SECONDS);
        FrameInvalidateLayout(ThisFrame());
        // Comes last, since the alert and its text are read up to here. It also runs when the text
        // frame could not be created.
        AlertContextGet()->RemoveAlert(alert.GetId());
    }
};

// Group 5: updates stacked from the top, newest first, each fading out
// once older than its time or past the third.
class CTrayUpdateFrame final : public TCtlInstance<CTrayUpdateFrame>, public CAlertNotificationHelper {
public:
    void OnCreate(const void*) {
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        AttachAlertNotify(ThisFrame(), ALERT_GROUP_UPDATE);
    }

    void OnAlertAdded(const IAlert* alert) override {
        if (alert->GetGroup() == ALERT_GROUP_UPDATE)
            Show(*alert);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float elapsed = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // A NaN would stick in the age and position: no comparison with it is true, so the entry
        // would never grow too old.
        if (!std::isfinite(elapsed) || elapsed < 0)
            return;
        bool moved = false;
        for (unsigned i = 0; i < m_entries.Count(); ++i) {
            Entry& entry = m_entries.Ptr()[i];
            // A fading entry stays where it is but keeps its index, so the entries below close up
            // only when its frame is destroyed.
            if (entry.fading)
                continue;
            entry.age += elapsed;
            // The index decides the height: entry 0 belongs at the top, entry 2 two steps down. An
            // insertion or deletion only changes the targets, and the entries glide there.
            entry.position.target = ALERT_TRAY_UPDATE_STEP * float(i);
            MathSmoothDamp(&entry.position, elapsed);
            // The index counts from 0, so the fourth entry starts fading however young it is.
            if (entry.age > ALERT_TRAY_UPDATE_SECONDS || i >= ALERT_TRAY_UPDATE_SHOWN) {
                FrameFade(entry.frame, FRAME_FADE_DESTROY, 1, 0, ALERT_TRAY_UPDATE_FADE_SECONDS);
                entry.fading = true;
            }
            // Measured from the last layout and not the last advance, so slow movement adds up: at
            // 0.06 an advance, the second one makes 0.12 and passes the tolerance.
            moved |= std::fabs(entry.position.value - entry.placed) > ALERT_TRAY_MOVE_TOLERANCE;
        }
        if (moved)
            FrameInvalidateLayout(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        for (Entry& entry : m_entries) {
            const Vec2 size = FrameGetNativeSize(entry.frame);
            const float position = std::clamp(entry.position.value, 0.0f, ALERT_TRAY_UPDATE_LOWEST);
            // Positions count down from the top while y counts up from the lower edge: in a tray
            // 75 high, a text 15 high at position 20 gets y = 75 - 20 - 15 = 40.
            FrameSetPosAndSize(entry.frame, {(sized->width - size.x) / 2, sized->height - position - size.y}, size);
            // Stores the value before clamping, as the advance handler compares it with the
            // unclamped one. A clamped value could stay out of tolerance and ask for a layout on
            // every advance.
            entry.placed = entry.position.value;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        // This is how entries leave the list: the finished fade destroys the text frame, and its
        // notification arrives here.
        if (notify->notifyId != FRAME_NOTIFY_DESTROY || notify->childCode >= ALERT_TRAY_ENTRY_CODES)
            return;
        for (unsigned i = 0; i < m_entries.Count(); ++i) {
            if (m_entries.Ptr()[i].frame == notify->childId) {
                m_entries.Delete(i);
                return;
            }
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        AlertTrayAnswerSize(param, 100, 75);
    }

private:
    // The order in the array is the order on screen, newest first. The text frame is a child of
    // the tray and goes with its fade, not with the entry.
    struct Entry {
        MathSmoothDampState position;
        uint32_t frame;
        float age;     // seconds shown
        float placed;  // the position at the last layout
        uint32_t alertId;
        // Set when the fade starts, so that it is started only once.
        bool fading;
    };

    // An update's text, or a skill unlock's; null (asserted) for another
    // kind.
    static const char16_t* UpdateText(const IAlert& alert) {
        if (const ::Alert::IAlertGenericUpdate* update = alert.AsGenericUpdate())
            return update->GetText();
        if (const ::Alert::IAlertSkillUnlock* unlock = alert.AsSkillUnlock())
            return TextFormat(ALERT_TRAY_TEXT_SKILL_UNLOCKED, TEXT_PARAM_SEGMENT1, unlock->GetText(), TEXT_PARAM_END);
        ASSERTMSG(false, "No valid case for switch variable 'EAlertType'");
        return nullptr;
    }

    void Show(const IAlert& alert) {
        ASSERTMSG(alert.GetGroup() == ALERT_GROUP_UPDATE, "alertBase.GetGroup() == ALERT_GROUP_UPDATE");
        if (RemovedByDemo(alert))
            return;
        // Fading entries count too until their frames are gone. With the tray full, the new update
        // is dropped without being shown.
        if (m_entries.Count() >= ALERT_TRAY_UPDATE_ENTRIES) {
            AlertContextGet()->RemoveAlert(alert.GetId());
            return;
        }
        const char16_t* coded = UpdateText(alert);
        if (!coded)
            return;
        // The first code is 1, and after 0xFFFFF it wraps to 0. Texts alive at the same time need
        // different codes, which a running number gives them.
        m_nextCode = (m_nextCode + 1) % ALERT_TRAY_ENTRY_CODES;
        const uint32_t text =
            AlertTrayCreateText(ThisFrame(), ALERT_TRAY_UPDATE_TEXT_STYLE, m_nextCode, coded, ALERT_TRAY_UPDATE_COLOR);
        if (text) {
            // The position starts at zero, the top of the tray, with the smoothing time as its
            // first member.
            const Entry entry = {{ALERT_TRAY_UPDATE_SMOOTH_TIME, 0, 0, 0}, text, 0, 0, alert.GetId(), false};
            // Inserting at the front moves every older entry one index down, which may push one
            // past the shown limit at the next advance.
            m_entries.Insert(0, entry);
        }
        AlertContextGet()->RemoveAlert(alert.GetId());
        FrameInvalidateLayout(ThisFrame());
    }

    uint32_t m_nextCode = 0;
    TFArray<Entry> m_entries;
};

}  // namespace

CAlertNotificationHelper::~CAlertNotificationHelper() {
    // The context holds a pointer to this object, so it must be taken back before the object is
    // gone.
    if (m_isAttached)
        DetachAlertNotify();
}

void CAlertNotificationHelper::DetachAlertNotify() {
    AlertContextGet()->RemoveListener(this);
    m_isAttached = false;
}

void CAlertNotificationHelper::AttachAlertNotify(uint32_t frameId, uint32_t group) {
    ASSERTMSG(!m_isAttached, "!m_isAttached");
    if (m_isAttached)
        return;
    // The frame id and, below, the attached flag are set before HandleAttached runs, as it may
    // already show alerts.
    m_frameId = frameId;
    AlertContextGet()->AddListener(this);
    m_isAttached = true;
    // A virtual call, so attaching belongs in OnCreate; from a base constructor the tray's own
    // override would not be reached.
    HandleAttached(group);
}

void CAlertNotificationHelper::HandleAttached(uint32_t group) {
    IAlertContext* context = AlertContextGet();
    for (uint32_t index = 0; index < context->GetAlertCount(group); ++index)
        OnAlertAdded(context->GetAlert(group, index));
}

bool CAlertNotificationHelper::RemovedByDemo(const IAlert& alert) {
    // The alert is swallowed only with the demo flag set and the dialog open. On true it has left
    // the context, so the caller must return without using it again.
    if (!ParamGetFlag(PARAM_FLAG_DEMO) || !UiDialogMgr()->IsDialogOpen(DIALOG_ID_8))
        return false;
    AlertContextGet()->RemoveAlert(alert.GetId());
    return true;
}

}  // namespace Ui::Alert

void AlertTraysPlace(uint32_t sceneFrameId, const FrameRect& rect, float hudLine) {
    const float width = rect.x1 - rect.x0;
    const float height = rect.y1 - rect.y0;
    // Positions are relative to the scene, so only the width and height of the rect are used, not
    // its origin.
    if (const uint32_t reward = FrameGetChild(sceneFrameId, ALERT_TRAY_CHILD_REWARD))
        FrameSetPosAndSize(reward, {0, 0}, {width, height});
    if (const uint32_t banner = FrameGetChild(sceneFrameId, ALERT_TRAY_CHILD_BANNER))
        FrameSetPosAndSize(banner, {0, height * ALERT_TRAY_BANNER_BOTTOM}, {width, ALERT_TRAY_BANNER_HEIGHT});
    // These trays keep their native size and are centred: a feedback tray 100 wide in a scene of
    // 1000 starts at 450. The prompt tray's height follows the HUD line, not the scene's height.
    const struct {
        uint32_t code;
        float bottom;
    } centred[] = {{ALERT_TRAY_CHILD_UPDATE, height * ALERT_TRAY_UPDATE_BOTTOM},
                   {ALERT_TRAY_CHILD_FEEDBACK, height * ALERT_TRAY_FEEDBACK_BOTTOM},
                   {ALERT_TRAY_CHILD_PROMPT, hudLine + ALERT_TRAY_PROMPT_ABOVE_HUD}};
    for (const auto& tray : centred) {
        if (const uint32_t frame = FrameGetChild(sceneFrameId, tray.code)) {
            const Vec2 size = FrameGetNativeSize(frame);
            FrameSetPosAndSize(frame, {(width - size.x) / 2, tray.bottom}, size);
        }
    }
}

void AlertTraysCreate(uint32_t sceneFrameId) {
    // The index serves as the child code as well, so this order must match the ALERT_TRAY_CHILD
    // codes by which AlertTraysPlace looks the trays up.
    const FFrameProc procs[ALERT_TRAYS] = {RewardTrayProc, AlertTrayBannerProc, TrayUpdateProc, TrayFeedbackProc,
                                           TrayPromptProc};
    for (uint32_t code = 0; code < ALERT_TRAYS; ++code) {
        const uint32_t tray = FrameCreate(sceneFrameId, ALERT_TRAY_STYLE, code, procs[code], nullptr);
        // Each tray gets the layer after the one before it. A tray that could not be created is
        // passed over and the rest are still made.
        if (tray)
            FrameSetLayer(tray, int32_t(ALERT_TRAY_FIRST_LAYER + code));
    }
}

// The tray classes are local to this source file, so these two procs are the way for other code to
// create their frames.
void TrayUpdateProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CTrayUpdateFrame::FrameProc(hdr, param, out);
}

void TrayFeedbackProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Alert::CTrayFeedbackFrame::FrameProc(hdr, param, out);
}
