// The event-status objective row: the dynamic events inside the objective
// that the player takes part in, each as a nested event frame, kept in
// step with the objective and the event context.

#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRowProcs.h"

#include <algorithm>

namespace Ui::ObjectiveList {

namespace {

using ObjectiveClient::IObjective;

// Funnels event broadcasts, objective updates and outside refreshes into one pass over the
// objective's entries. That pass creates, refreshes or destroys child frames whose child code is
// the event key, so the row keeps no separate list of what it shows. Two lifetimes are kept apart:
// listening to the event context starts with the row itself, while the objective comes and goes
// through SetObjective and ReleaseObjective. Layout and measuring walk the same entries and skip
// those without a frame.
constexpr uint32_t EVENT_STATUS_FRAME_STYLE = 0xB0;

class CEventStatus final : public TRow<CEventStatus, IEventStatus>,
                           public IEventFrameNotify,
                           public EventClient::IEventBroadcastNotify {
public:
    using Kind = ObjectiveClient::IObjectiveEventStatus;
    // OnCreate therefore binds nothing, and the row stays empty until SetObjective is called.
    static constexpr bool TAKES_CREATE_PARAM = false;
    static const Kind* KindOf(const IObjective& objective) { return objective.AsEventStatus(); }

    CEventStatus();
    ~CEventStatus();

    using TRow::OnMsg;
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void SetObjective(IObjective* objective, uint32_t barStyle) override;
    void ReleaseObjective() override;
    // The template needs this member, but SetObjective below does not go through it; the frames
    // are made in Synchronise.
    bool Build(const Kind&) { return true; }
    // The false result means the base never reports this objective to the parent as complete.
    bool Update(const Kind&) {
        Synchronise();
        return false;
    }

    // IEventStatus
    void Refresh(uint32_t) override { Synchronise(); }

    // EventClient::IEventBroadcastNotify
    void OnEventStarted(uint32_t) override { Synchronise(); }
    void OnEventEnded(uint32_t, uint8_t) override { Synchronise(); }
    void OnEventActivated(uint32_t) override { Synchronise(); }
    void OnEventFlagged(uint32_t) override { Synchronise(); }
    void OnEventDeactivated(uint32_t) override { Synchronise(); }
    void OnEventObjectiveAdded(uint32_t, uint32_t) override { Synchronise(); }
    void OnEventContextCleared() override;

private:
    // Creates, refreshes or destroys the nested frame of each event of the
    // objective's list.
    void Synchronise();
    // Whether the player takes part in the event of the key.
    bool IsShown(uint32_t eventKey) const;

    EventClient::IContext* m_context = nullptr;
    // The bound objective seen through its event-status interface. Null means unbound, which
    // Synchronise and both layout handlers check before they read entries.
    const Kind* m_eventStatus = nullptr;
};

CEventStatus::CEventStatus() : m_context(EvtCliContextGet()) {
    if (m_context)
        m_context->AddNotify(this);
}

CEventStatus::~CEventStatus() {
    if (m_context)
        m_context->RemoveNotify(this);
}

// Takes the place of the template's set-up. The old children go first, so the pass at the end
// starts from an empty row. The interface pointer has to be stored before Synchronise, which
// returns at once on null. A null objective or one of another kind asserts and leaves the row
// without children.
void CEventStatus::SetObjective(IObjective* objective, uint32_t barStyle) {
    FrameDestroyChildren(ThisFrame());
    m_barStyle = barStyle;
    m_eventStatus = objective ? objective->AsEventStatus() : nullptr;
    ASSERTMSG(m_eventStatus, "m_eventStatus");
    if (!m_eventStatus)
        return;
    AttachObjective(objective);
    Synchronise();
}

// The interface pointer must not outlive the objective. The context can still broadcast to the row
// after this, and the null pointer makes those calls return early with the nested frames left as
// they are.
void CEventStatus::ReleaseObjective() {
    m_eventStatus = nullptr;
    CObjective::ReleaseObjective();
}

void CEventStatus::OnEventContextCleared() {
    if (m_context)
        m_context->RemoveNotify(this);
    // Keeps the destructor from using the context again. Nothing is redrawn here: the next
    // Synchronise of a bound row finds no event for its keys and destroys their frames.
    m_context = nullptr;
}

// Either sign of activity is enough. Without a context, or for a key the context does not know,
// the answer is false.
bool CEventStatus::IsShown(uint32_t eventKey) const {
    const EventClient::IEvent* event = m_context ? m_context->GetEvent(eventKey) : nullptr;
    return event && (event->IsActive() || event->GetState() == EventClient::EVENT_STATE_ACTIVE);
}

void CEventStatus::Synchronise() {
    if (!m_eventStatus)
        return;
    const uint32_t self = ThisFrame();
    const uint32_t count = m_eventStatus->GetEntryCount();
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t key = m_eventStatus->GetEntryEventId(index);
        // The event key doubles as the child code. A key listed twice therefore shares one frame,
        // and its second entry only refreshes it.
        const uint32_t frame = GetChildFrame(key);
        if (!IsShown(key)) {
            if (frame)
                FrameDestroy(frame);
        } else if (frame) {
            CtlInstanceFromFrame<IEventFrame>(frame)->Refresh();
        } else if (const uint32_t created = FrameCreate(self, EVENT_STATUS_FRAME_STYLE, key, OblEventFrameProc,
                                                         static_cast<IEventFrameNotify*>(this))) {
            // Creation hands over only the notify interface, so a new frame learns its event here.
            CtlInstanceFromFrame<IEventFrame>(created)->SetEvent(key);
        }
    }
    // Requested on every pass, not just when a frame came or went, because a refreshed frame can
    // need another height.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// The nested frames from the top in the order of the objective's list.
void CEventStatus::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (!m_eventStatus)
        return;
    // The vertical axis points up and a position is the lower edge, so the height is subtracted
    // before placing. In a row 100 high, frames of 30 and 20 land at 70 and 50.
    float top = sized->height;
    const uint32_t count = m_eventStatus->GetEntryCount();
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t frame = GetChildFrame(m_eventStatus->GetEntryEventId(index));
        if (!frame)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(frame, {sized->width, sized->height});
        top -= size.y;
        FrameSetPosAndSize(frame, {0, top}, {sized->width, size.y});
    }
}

// Mirrors the gapless stacking of the layout: frames of 200 x 30 and 240 x 20 answer 240 x 50. An
// unbound row answers 0 x 0.
void CEventStatus::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    float width = 0;
    float height = 0;
    const uint32_t count = m_eventStatus ? m_eventStatus->GetEntryCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t frame = GetChildFrame(m_eventStatus->GetEntryEventId(index));
        if (!frame)
            continue;
        const Vec2 size = FrameGetNativeSizeFit(frame, {msg->maxWidth, msg->maxHeight});
        width = std::max(width, size.x);
        height += size.y;
    }
    msg->answer[0] = width;
    msg->answer[1] = height;
}

}  // namespace

}  // namespace Ui::ObjectiveList

void OblRowEventStatusProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CEventStatus::FrameProc(hdr, param, out);
}
