/*
 * Shows one event of the objective list as a foldable frame with a title, an optional level, a
 * status text and a row per objective. SetEvent binds the frame to an event key once and builds
 * the children; from then on notifications from the event, objective, marker and anchor point
 * services mostly end in Refresh, which sets texts and visibility and asks for a new layout and
 * size. The size handler and the native size handler compute the same stack of insets and gaps, so
 * a change to one needs the same change in the other. Registrations are recorded in flags and row
 * marks, and the destructor undoes just those. Two shared anchor points are cleared only by the
 * frame that took them.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblEvent.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Config/Cfg.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCommon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblRow.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include <algorithm>
#include <string>

namespace Ui::ObjectiveList {

namespace {

constexpr uint32_t EVENT_FRAME_TITLE_STYLE = 0x130;
constexpr uint32_t EVENT_FRAME_LEVEL_STYLE = 0x630;
constexpr uint32_t EVENT_FRAME_STATUS_STYLE = 0x30;
constexpr uint32_t EVENT_FRAME_CHILD_TOOL_TIP = 0;
constexpr uint32_t EVENT_FRAME_MOUSE_BUTTONS = 0x11;
// The timer with this id folds the frame when it fires.
constexpr uint32_t EVENT_FRAME_TIMER_COLLAPSE = 0;
constexpr uint32_t EVENT_FRAME_TITLE_COLOR = 0xFFFF8441;
constexpr uint32_t EVENT_FRAME_GROUP_TITLE_COLOR = 0xFFFEAD21;
constexpr uint32_t EVENT_FRAME_TEXT_TOOL_TIP = 48188;
constexpr uint32_t EVENT_FRAME_ROWS_GROW = 21;

// The markers whose definition is this configuration entry give no icon.
constexpr uint32_t EVENT_FRAME_CFG_NO_ICON_MARKER = 114;
// Passed together with the entry above when the definition is looked up.
constexpr uint32_t EVENT_FRAME_CFG_NO_ICON_TYPE = 88;

// Layout.
constexpr float EVENT_FRAME_INSET_LEFT = 10;
constexpr float EVENT_FRAME_ICON_COLUMN = 24;
// Left free at the bottom, except in an unfolded group event.
constexpr float EVENT_FRAME_INSET_BOTTOM = 15;
constexpr float EVENT_FRAME_BODY_INDENT = 25;
constexpr float EVENT_FRAME_BODY_GAP = 10;
constexpr float EVENT_FRAME_ROW_GAP = 4;

// Painting.
constexpr uint32_t EVENT_FRAME_ART_ICON = 102388;
constexpr uint32_t EVENT_FRAME_ART_BANNER = 156973;
constexpr uint32_t EVENT_FRAME_ART_BANNER_SLICE = 156974;
constexpr uint32_t EVENT_FRAME_ART_BACKGROUND = 156937;
constexpr uint32_t EVENT_FRAME_SHADER = 1;
constexpr uint32_t EVENT_FRAME_BANNER_SHADER = 25;
constexpr Vec2 EVENT_FRAME_ICON_ART = {64, 64};
constexpr Vec2 EVENT_FRAME_BANNER_ART = {512, 512};
constexpr Vec2 EVENT_FRAME_BACKGROUND_ART = {256, 128};
constexpr FrameRect EVENT_FRAME_BANNER_PIXELS = {214, 512 - 484, 512, 512 - 12};  // y up
// Equals the height of the pixel rectangle above: from 28 to 500 is 472. A frame this high shows
// the whole second texture.
constexpr float EVENT_FRAME_BANNER_HEIGHT = 472;
constexpr float EVENT_FRAME_ICON_SIZE = 24;
// With y up, a frame 100 high gets its icon from y 80 to y 104, so the icon reaches 4 past the
// frame's top edge.
constexpr float EVENT_FRAME_ICON_BELOW_TOP = 20;
// Background opacity out of 255: 102 is 40 percent under the mouse, 51 is 20 percent otherwise.
constexpr uint32_t EVENT_FRAME_ALPHA_OVER = 102;
constexpr uint32_t EVENT_FRAME_ALPHA = 51;

// Consuming x takes the level's width out of the margins, so the title placed next fills what
// remains.
constexpr uint32_t EVENT_FRAME_PLACE_TOP_RIGHT =
    FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t EVENT_FRAME_PLACE_TOP_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_PLACE_TOP;
// Consuming y moves the top margin below the placed child, which is what stacks the body.
constexpr uint32_t EVENT_FRAME_PLACE_STACK_FILL = EVENT_FRAME_PLACE_TOP_FILL | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t EVENT_FRAME_PLACE_STACK_LEFT =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;

// The listener interfaces are joined at different times: events in the constructor, anchor points
// in SetEvent, objectives as their rows are made, and markers only while the frame still looks for
// an icon.
class CEventFrame final : public TFrame<CEventFrame, IEventFrame>,
                          public Ui::IAnchorPointNotify,
                          public EventClient::IEventBroadcastNotify,
                          public MarkerClient::IMarkerNotify,
                          public ObjectiveClient::IObjectiveNotify {
public:
    CEventFrame();
    ~CEventFrame();

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*);

    // IEventFrame
    void SetCollapsed(bool collapsed) override;
    void SetEvent(uint32_t eventKey) override;
    void Refresh() override;
    void OnSubEventChanged(uint32_t eventKey) override;
    void SetMarkerFilename(const char16_t* filename) override;
    uint32_t GetEventKey() const override { return m_eventKey; }
    uint32_t GetFlags() const override { return m_flags; }

    // Ui::IAnchorPointNotify
    void OnAnchorPointChanged(const Vec2& point, uint32_t id) override;

    // EventClient::IEventBroadcastNotify
    void OnEventStarted(uint32_t) override { Refresh(); }
    // The id is not compared with the frame's own, so the start or activation of any event
    // refreshes it.
    void OnEventActivated(uint32_t) override { Refresh(); }
    void OnEventObjectiveAdded(uint32_t eventKey, uint32_t objectiveId) override;
    void OnEventContextCleared() override;
    void OnEventTextChanged(uint32_t eventKey) override;

    // MarkerClient::IMarkerNotify
    void OnMarkerContextDestroyed() override;
    void OnMarkerAdded(MarkerClient::IMarker* marker) override { TryMarker(marker); }

    // ObjectiveClient::IObjectiveNotify
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override;
    // Refresh reads the state of each row's objective again, so the new state needs no passing on.
    void OnObjectiveStateChanged(ObjectiveClient::IObjective*, uint32_t) override { Refresh(); }
    void OnObjectiveUpdated(ObjectiveClient::IObjective*) override { Refresh(); }

private:
    struct Row {
        ObjectiveClient::IObjective* objective;
        // 1 while the frame is on the objective's listener list; the destructor unregisters only
        // from rows with this mark.
        uint32_t registered;
        // The row's frame is found by this code whenever it is needed, and a code without a frame
        // is skipped.
        uint32_t childCode;
    };

    // The bound event, looked up by its key: the context owns it.
    const EventClient::IEvent* Event() const;
    bool IsGroupEvent() const;
    bool AddObjective(ObjectiveClient::IObjective* objective);
    Row* FindRow(const ObjectiveClient::IObjective* objective);
    // State 0 is the one that shows a row; any other value hides it.
    static bool IsHidden(const Row& row) { return row.objective && row.objective->GetState() != 0; }
    bool TryMarker(const MarkerClient::IMarker* marker);
    bool FindMarkerIcon();
    void LeaveMarkers();
    void PublishAnchors();
    void ClearAnchors();
    float ChildHeight(uint32_t code, float width) const;
    void PaintIcon(float height) const;
    void PaintBanner(float width, float height) const;

    // The pointer keeps its value after the context is cleared, so EVENT_FRAME_FLAG_EVENT_REGD,
    // not the pointer, tells whether it may be used.
    EventClient::IContext* m_events = nullptr;
    TFArray<Row> m_rows;
    // Moves on only when a row was really made, so the first row has the code
    // EVENT_FRAME_CHILD_FIRST_ROW, which the layout and the anchor points look for.
    uint32_t m_nextRowCode = EVENT_FRAME_CHILD_FIRST_ROW;
    // Zero until SetEvent accepts an event, and not changed afterwards.
    uint32_t m_eventKey = 0;
    uint32_t m_mouseOver = 0;
    // 1 when this frame made the shared anchor points usable and therefore has to clear them.
    uint32_t m_anchorOwner = 0;
    // Icon name taken from a marker or set from outside. It is painted only when the event has no
    // icon file of its own.
    std::u16string m_markerFilename;
    uint32_t m_flags = 0;
};

CEventFrame::CEventFrame() {
    m_rows.SetGrowSize(EVENT_FRAME_ROWS_GROW);
    // Without an event context the flag stays clear, and Event() then answers null.
    m_events = EvtCliContextGet();
    if (m_events) {
        m_events->AddNotify(this);
        m_flags |= EVENT_FRAME_FLAG_EVENT_REGD;
    }
}

CEventFrame::~CEventFrame() {
    ClearAnchors();
    // The anchor listener is added in SetEvent right after the key is stored, so a nonzero key is
    // the proof of that registration.
    if (m_eventKey)
        AnchorPointRemoveNotify(this);
    LeaveMarkers();
    if (m_flags & EVENT_FRAME_FLAG_EVENT_REGD)
        m_events->RemoveNotify(this);
    for (Row& row : m_rows) {
        if (row.registered)
            row.objective->RemoveNotify(this);
    }
}

const EventClient::IEvent* CEventFrame::Event() const {
    // The flag is set only for a non-null context, so testing it also covers the pointer. Looking
    // the event up on each call means that no event pointer is held between messages.
    return m_eventKey && (m_flags & EVENT_FRAME_FLAG_EVENT_REGD) ? m_events->GetEvent(m_eventKey) : nullptr;
}

bool CEventFrame::IsGroupEvent() const {
    const EventClient::IEvent* event = Event();
    // False also when the event can no longer be found; layout and measuring then both use the
    // insets of an ordinary event.
    return event && event->IsWatcherEvent();
}

void CEventFrame::SetCollapsed(bool collapsed) {
    // An unchanged state returns early, which spares the layout and size requests of Refresh.
    if (IsCollapsed() == collapsed)
        return;
    if (collapsed)
        m_flags |= EVENT_FRAME_FLAG_COLLAPSED;
    else
        m_flags &= ~EVENT_FRAME_FLAG_COLLAPSED;
    Refresh();
}

void CEventFrame::SetEvent(uint32_t eventKey) {
    ASSERTMSG(eventKey, "eventId");
    // A frame is bound once. A second call would otherwise add a second set of children and
    // register the listeners again.
    if (!eventKey || m_eventKey)
        return;
    const EventClient::IEvent* event = m_events ? m_events->GetEvent(eventKey) : nullptr;
    ASSERTMSG(event, "m_event");
    if (!event)
        return;
    const uint32_t self = ThisFrame();
    FrameEnableMouse(self, EVENT_FRAME_MOUSE_BUTTONS);
    // Stored before the children and icon are set up, because TryMarker compares markers with this
    // key and Refresh finds the event through it.
    m_eventKey = eventKey;
    AnchorPointAddNotify(this);
    const bool group = event->IsWatcherEvent();
    // The title and the level are made from the same parameters and differ in style and child
    // code.
    const OblTitleCreateParams title = {group ? EVENT_FRAME_GROUP_TITLE_COLOR : EVENT_FRAME_TITLE_COLOR,
                                        OBL_TITLE_KIND_EVENT, event};
    if (const uint32_t titleFrame = FrameCreate(self, EVENT_FRAME_TITLE_STYLE, EVENT_FRAME_CHILD_TITLE,
                                                OblTitleFrameProc, const_cast<OblTitleCreateParams*>(&title)))
        FrameEnableMouse(titleFrame, EVENT_FRAME_MOUSE_BUTTONS);
    // A group event has no level child. Layout and measuring then find no frame for that code and
    // give the title the full header width.
    if (!group)
        FrameCreate(self, EVENT_FRAME_LEVEL_STYLE, EVENT_FRAME_CHILD_LEVEL, OblTitleFrameProc,
                    const_cast<OblTitleCreateParams*>(&title));
    AttentionAnimationCreate(self, EVENT_FRAME_CHILD_ATTENTION, ATTENTION_STYLE_SIZE_80, 0x7FFFFFFF);
    // Ownership has to be decided before the flags are set, since afterwards the point is usable
    // in either case. If another publisher already holds it, the owner mark stays 0 and this frame
    // will not clear it.
    if (!(AnchorPointGetFlags(EVENT_FRAME_ANCHOR_CENTER) & ANCHOR_POINT_FLAG_USABLE))
        m_anchorOwner = 1;
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_CENTER, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, ANCHOR_POINT_FLAG_USABLE);
    ObjectiveClient::IContext* objectives = ObCliContextGet();
    for (uint32_t i = 0; i < event->GetObjectiveCount(); ++i)
        AddObjective(objectives ? objectives->FindObjective(event->GetObjectiveId(i)) : nullptr);
    // The event's own icon wins. Without one the existing markers are searched, and only if none
    // fits does the frame listen for markers added later.
    if (!event->GetIconFileId() && !FindMarkerIcon()) {
        MkrCliContextGet()->AddNotify(this);
        m_flags |= EVENT_FRAME_FLAG_MARKER_REGD;
    }
    // Comes last, when the rows and the title exist, so that it can set their visibility and mouse
    // handling and add the status text.
    Refresh();
}

// An objective the context does not know, or of a kind without a row,
// gets no row (the factory reports the kind).
bool CEventFrame::AddObjective(ObjectiveClient::IObjective* objective) {
    ASSERTMSG(objective, "objective");
    // An objective listed twice gets one row, and one registration.
    if (!objective || FindRow(objective))
        return false;
    // When the factory gives no frame, the code is not used up. If the first objective fails, the
    // second one is tried with the same code, and the rows stay numbered without gaps.
    const uint32_t code = m_nextRowCode;
    const uint32_t rowFrame = CreateObjectiveRow(ThisFrame(), code, objective, OBL_BAR_STYLE_EVENT);
    if (!rowFrame)
        return false;
    ++m_nextRowCode;
    // The same rule as in Refresh: shown when the state is 0 and the frame is unfolded.
    FrameShow(rowFrame, !objective->GetState() && !IsCollapsed());
    objective->AddNotify(this);
    m_rows.Push({objective, 1, code});
    return true;
}

// Compares pointers, so the same objective object is what counts as a match.
CEventFrame::Row* CEventFrame::FindRow(const ObjectiveClient::IObjective* objective) {
    for (Row& row : m_rows) {
        if (row.objective == objective)
            return &row;
    }
    return nullptr;
}

// A marker of the event that is shown and has an icon lends the frame its
// icon.
bool CEventFrame::TryMarker(const MarkerClient::IMarker* marker) {
    ASSERTMSG(marker, "marker");
    ASSERTMSG(m_markerFilename.empty(), "!m_markerFilename");
    // Once a name is held the answer is true and the marker is not looked at; a null marker
    // without a held name gives false.
    if (!marker || !m_markerFilename.empty())
        return !m_markerFilename.empty();
    if (marker->GetEventId() != m_eventKey || marker->IsHidden())
        return false;
    const MarkerClient::IMarkerDef* markerDef = marker->GetMarkerDef();
    ASSERTMSG(markerDef, "markerDef");
    if (!markerDef)
        return false;
    uint32_t isConfiguration = 0;
    // The lookup may find nothing. The comparison below is then skipped, and only a missing or
    // empty icon name rules a marker out.
    const Content::IContentDef* noIcon =
        CfgTableGetDef(EVENT_FRAME_CFG_NO_ICON_MARKER, EVENT_FRAME_CFG_NO_ICON_TYPE, &isConfiguration);
    const char16_t* icon = markerDef->GetIconFile();
    if ((noIcon && markerDef->GetContentDef() == noIcon) || !icon || !icon[0])
        return false;
    // The name is copied into the frame's string, so it does not depend on the marker staying
    // alive.
    m_markerFilename = icon;
    // One icon is enough, so a listening frame stops here and no later marker reaches the
    // assertion at the top. During SetEvent's search the frame is not registered yet and the call
    // does nothing.
    LeaveMarkers();
    FrameInvalidate(ThisFrame());
    return true;
}

bool CEventFrame::FindMarkerIcon() {
    MarkerClient::IContext* markers = MkrCliContextGet();
    uint32_t iterator = 0;
    // Stops at the first marker that fits, so the order of enumeration decides between several.
    while (const MarkerClient::IMarker* marker = markers->EnumMarkers(&iterator)) {
        if (TryMarker(marker))
            return true;
    }
    return false;
}

void CEventFrame::LeaveMarkers() {
    // Lets the destructor and TryMarker call this without knowing whether the frame is registered.
    if (!(m_flags & EVENT_FRAME_FLAG_MARKER_REGD))
        return;
    MkrCliContextGet()->RemoveNotify(this);
    m_flags &= ~EVENT_FRAME_FLAG_MARKER_REGD;
}

void CEventFrame::SetMarkerFilename(const char16_t* filename) {
    ASSERTMSG(filename, "filename");
    if (!filename)
        return;
    // Replaces a name found earlier. An empty name makes PaintIcon fall back to the default art.
    m_markerFilename = filename;
    FrameInvalidate(ThisFrame());
}

void CEventFrame::Refresh() {
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    const EventClient::IEvent* event = Event();
    const char16_t* statusText = event ? event->GetStatusText() : nullptr;
    uint32_t status = GetChildFrame(EVENT_FRAME_CHILD_STATUS);
    // The status child is made the first time the event has a text and is reused by later calls.
    if (statusText && !status) {
        const CtlTextRecord record{};
        status = FrameCreate(self, EVENT_FRAME_STATUS_STYLE, EVENT_FRAME_CHILD_STATUS, CtlTextFrameProc,
                             const_cast<CtlTextRecord*>(&record));
        ASSERTMSG(status, "textControl");
    }
    if (statusText && status)
        CtlTextSetCodedText(status, statusText);
    const bool collapsed = IsCollapsed();
    for (const Row& row : m_rows) {
        if (const uint32_t rowFrame = GetChildFrame(row.childCode))
            FrameShow(rowFrame, !IsHidden(row) && !collapsed);
    }
    // A folded frame turns its title's mouse handling off, so a click there is left to the frame's
    // own mouse handler, which unfolds it. Unfolded, the title takes clicks again and reports them
    // by a notification.
    if (const uint32_t title = GetChildFrame(EVENT_FRAME_CHILD_TITLE))
        FrameEnableMouse(title, collapsed ? 0 : EVENT_FRAME_MOUSE_BUTTONS);
    if (status)
        FrameShow(status, !collapsed);
    // Layout moves the children inside the frame, while the native size makes its height be asked
    // for again. Hiding a row changes both.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

void CEventFrame::OnSubEventChanged(uint32_t eventKey) {
    for (const Row& row : m_rows) {
        // Only the rows of event status objectives hold an IEventStatus, so this test has to come
        // before the cast below.
        if (!row.objective->AsEventStatus())
            continue;
        if (const uint32_t rowFrame = GetChildFrame(row.childCode))
            CtlInstanceFromFrame<IEventStatus>(rowFrame)->Refresh(eventKey);
    }
}

// An objective that joins the event after the frame was built gets its row
// too.
void CEventFrame::OnEventObjectiveAdded(uint32_t eventKey, uint32_t objectiveId) {
    // The second test keeps a frame without an event from matching key 0.
    if (eventKey == m_eventKey && m_eventKey) {
        ObjectiveClient::IContext* objectives = ObCliContextGet();
        // Unknown and already listed objectives are filtered out here, so an unknown one does not
        // trip AddObjective's assertion.
        if (ObjectiveClient::IObjective* objective = objectives ? objectives->FindObjective(objectiveId) : nullptr;
            objective && !FindRow(objective))
            AddObjective(objective);
    }
    Refresh();
}

void CEventFrame::OnEventContextCleared() {
    if (!(m_flags & EVENT_FRAME_FLAG_EVENT_REGD))
        return;
    // With the flag cleared, Event() answers null, painting draws nothing, and the destructor does
    // not remove the listener a second time.
    m_flags &= ~EVENT_FRAME_FLAG_EVENT_REGD;
    m_events->RemoveNotify(this);
}

void CEventFrame::OnEventTextChanged(uint32_t eventKey) {
    if (eventKey == m_eventKey)
        Refresh();
}

// The context has dropped the frame from its listeners.
void CEventFrame::OnMarkerContextDestroyed() {
    ASSERTMSG(m_flags & EVENT_FRAME_FLAG_MARKER_REGD, "m_flags.TestBits(FLAG_MARKER_REGD)");
    m_flags &= ~EVENT_FRAME_FLAG_MARKER_REGD;
}

void CEventFrame::OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) {
    Row* row = FindRow(objective);
    ASSERTMSG(row, "CEventFrame::OnObjectiveDestroyed");
    if (!row)
        return;
    ASSERTMSG(row->registered, "iter->registered");
    if (row->registered)
        objective->RemoveNotify(this);
    // The cleared mark keeps the destructor from unregistering from this objective again.
    row->registered = 0;
}

void CEventFrame::OnAnchorPointChanged(const Vec2&, uint32_t id) {
    if (id != EVENT_FRAME_ANCHOR_CENTER && id != EVENT_FRAME_ANCHOR_FIRST_ROW)
        return;
    // The points are taken over only when the changed one has been given up and this frame is
    // visible. A point that is still usable belongs to its present publisher.
    if ((AnchorPointGetFlags(id) & ANCHOR_POINT_FLAG_USABLE) || !FrameIsVisible(ThisFrame()))
        return;
    // The flags are set before the positions are published, so a notification about a point that
    // is already usable returns at the check above.
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_CENTER, ANCHOR_POINT_FLAG_USABLE);
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, ANCHOR_POINT_FLAG_USABLE);
    m_anchorOwner = 1;
    PublishAnchors();
}

// Point 7 at the frame's centre, point 8 at the middle of its first row's
// left edge.
void CEventFrame::PublishAnchors() {
    const uint32_t self = ThisFrame();
    const Vec2 size = FrameGetSize(self);
    // Positions are given relative to the frame; a frame of 280 by 100 puts the centre at 140, 50.
    AnchorPointSetFromFrame(self, EVENT_FRAME_ANCHOR_CENTER, {size.x / 2, size.y / 2});
    if (const uint32_t firstRow = GetChildFrame(EVENT_FRAME_CHILD_FIRST_ROW)) {
        const FrameRect row = FrameGetRect(firstRow);
        const FrameRect frame = FrameGetRect(self);
        // Both rectangles are in the same space, so subtracting the frame's corner gives a local
        // point. A row from y 40 to 60 with its left edge at 120, in a frame whose corner is 100,
        // 10, gives 20, 40.
        AnchorPointSetFromFrame(self, EVENT_FRAME_ANCHOR_FIRST_ROW,
                                {row.x0 - frame.x0, (row.y0 + row.y1) / 2 - frame.y0});
    }
}

void CEventFrame::ClearAnchors() {
    // A frame that did not take the points leaves them to their publisher.
    if (!m_anchorOwner)
        return;
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_CENTER, 0);
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, 0);
    m_anchorOwner = 0;
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
    const bool visible = param != nullptr;
    // A hidden owner gives both points up, so that another publisher can take them.
    if (m_anchorOwner && !visible) {
        ClearAnchors();
        return;
    }
    if (AnchorPointGetFlags(EVENT_FRAME_ANCHOR_CENTER) & ANCHOR_POINT_FLAG_USABLE)
        return;
    AnchorPointSetFlags(EVENT_FRAME_ANCHOR_FIRST_ROW, ANCHOR_POINT_FLAG_USABLE);
    m_anchorOwner = 1;
    PublishAnchors();
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
    // Only the owner follows its own movement; any other frame would overwrite the positions of
    // the present publisher.
    if (m_anchorOwner)
        PublishAnchors();
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    // A click unfolds but does not fold; folding by click goes through the title's notification. A
    // locked frame ignores both.
    if (IsCollapsed() && !(m_flags & EVENT_FRAME_FLAG_LOCKED))
        SetCollapsed(false);
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Kept for painting, which picks the stronger background while the mouse is over the frame.
    m_mouseOver = param ? 1 : 0;
    FrameInvalidate(ThisFrame());
    // The tooltip belongs to the folded state only, where a click on the frame unfolds it.
    if (param && IsCollapsed())
        CtlDialogCreateToolTipCoded(ThisFrame(), EVENT_FRAME_CHILD_TOOL_TIP, TextGetCoded(EVENT_FRAME_TEXT_TOOL_TIP));
}

// A click on the title folds or unfolds the frame.
void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (msg && msg->childCode == EVENT_FRAME_CHILD_TITLE && msg->notifyId == OBL_TITLE_NOTIFY_CLICKED &&
        !(m_flags & EVENT_FRAME_FLAG_LOCKED))
        SetCollapsed(!IsCollapsed());
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    const auto* timer = static_cast<const FrameTimerMsg*>(param);
    // SetCollapsed does not test the lock, so the timer folds a locked frame too.
    if (timer && timer->timerId == EVENT_FRAME_TIMER_COLLAPSE)
        SetCollapsed(true);
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const int change = OblMouseOverChange(ThisFrame(), EVENT_FRAME_CHILD_TITLE, static_cast<const FramePairMsg*>(param));
    // Zero means that nothing changed for the frame and its title taken together. Otherwise the
    // markers of this event are highlighted on a positive change and released on a negative one.
    if (!change)
        return;
    const uint32_t key = m_eventKey;
    OblHighlightMarkers([key](const MarkerClient::IMarker* marker) { return marker->GetEventId() == key; },
                        change > 0 ? 1 : 0);
}

// The icon column, the header (the level at the right, the title across
// the rest), then, unfolded, the status text and the rows.
void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const bool group = IsGroupEvent();
    const bool collapsed = IsCollapsed();
    // Starts as the whole frame and shrinks with each inset and each consuming child, so the order
    // of the calls below is the layout.
    FrameRect margins = {0, 0, sized->width, sized->height};
    // The left edge moves in by 10 for a group event, and by 34 for others, whose icon is painted
    // in that column.
    FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins,
                      EVENT_FRAME_INSET_LEFT + (group ? 0 : EVENT_FRAME_ICON_COLUMN));
    // The native size handler adds the bottom inset under the same condition.
    if (!group || collapsed)
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &margins, EVENT_FRAME_INSET_BOTTOM);
    float header = 0;
    FrameMarginsParams placed = {};
    // Placed before the title, because it takes its width from the margins the title then fills.
    if (const uint32_t level = GetChildFrame(EVENT_FRAME_CHILD_LEVEL)) {
        FrameSetMargins(level, EVENT_FRAME_PLACE_TOP_RIGHT, &margins, &placed);
        header = placed.resultHeight;
    }
    if (const uint32_t title = GetChildFrame(EVENT_FRAME_CHILD_TITLE)) {
        FrameSetMargins(title, EVENT_FRAME_PLACE_TOP_FILL, &margins, &placed);
        // Neither child consumes height, so the taller one sets the header. A level of 18 and a
        // title of 32 take 32 from the top.
        header = std::max(header, placed.resultHeight);
    }
    if (header > 0)
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, header);
    if (collapsed)
        return;
    // Together with the insets above, the body of an ordinary event starts at 10 + 24 + 25 = 59.
    if (!group)
        FrameMarginsInset(FRAME_MARGINS_PLACE_LEFT, &margins, EVENT_FRAME_BODY_INDENT);
    FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, EVENT_FRAME_BODY_GAP);
    if (const uint32_t status = GetChildFrame(EVENT_FRAME_CHILD_STATUS)) {
        FrameSetMargins(status, EVENT_FRAME_PLACE_STACK_FILL, &margins, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, EVENT_FRAME_ROW_GAP);
    }
    for (const Row& row : m_rows) {
        const uint32_t rowFrame = GetChildFrame(row.childCode);
        // Hidden rows are skipped along with their gap, so the rows below close up.
        if (!rowFrame || !FrameIsShown(rowFrame))
            continue;
        FrameSetMargins(rowFrame, EVENT_FRAME_PLACE_STACK_LEFT, &margins, nullptr);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, EVENT_FRAME_ROW_GAP);
    }
    // Done after the loop, when the first row has its new place. The animation sits at the middle
    // of that row's left edge.
    if (const uint32_t firstRow = GetChildFrame(EVENT_FRAME_CHILD_FIRST_ROW)) {
        const Vec2 pos = FrameGetPosition(firstRow);
        const Vec2 size = FrameGetSize(firstRow);
        const float at[2] = {pos.x, pos.y + size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), EVENT_FRAME_CHILD_ATTENTION, at);
    }
}

float CEventFrame::ChildHeight(uint32_t code, float width) const {
    const uint32_t child = GetChildFrame(code);
    // A missing child counts as 0 high. The width is kept at 1 or more, because the insets can
    // exceed a very narrow frame.
    return child ? FrameGetNativeSizeFit(child, {std::max(1.0f, width), 0}).y : 0;
}

// An unfolded ordinary event at width 280 measures its header at 280 - 34 = 246 and its rows at
// 246 - 25 = 221. With a header 20 high and two rows of 16, the height is 15 + 20 + 10 + 2 * (16 +
// 4) = 85.
void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const bool group = IsGroupEvent();
    const bool collapsed = IsCollapsed();
    const float width = msg->maxWidth;
    const float headerWidth = width - ((group ? 0 : EVENT_FRAME_ICON_COLUMN) + EVENT_FRAME_INSET_LEFT);
    const float bodyWidth = headerWidth - (group ? 0 : EVENT_FRAME_BODY_INDENT);
    const uint32_t level = GetChildFrame(EVENT_FRAME_CHILD_LEVEL);
    // The level's width comes off the title's, as in the layout, since a narrower title may wrap
    // and grow higher.
    const float levelWidth = level ? FrameGetNativeSizeFit(level, {std::max(1.0f, headerWidth), 0}).x : 0;
    float height = (group && !collapsed) ? 0 : EVENT_FRAME_INSET_BOTTOM;
    height += std::max(ChildHeight(EVENT_FRAME_CHILD_LEVEL, headerWidth),
                       ChildHeight(EVENT_FRAME_CHILD_TITLE, headerWidth - levelWidth));
    if (!collapsed) {
        height += EVENT_FRAME_BODY_GAP;
        if (GetChildFrame(EVENT_FRAME_CHILD_STATUS))
            height += EVENT_FRAME_ROW_GAP + ChildHeight(EVENT_FRAME_CHILD_STATUS, headerWidth);
        for (const Row& row : m_rows) {
            // Asks the objective's state and not the frame's visibility; Refresh derives the
            // visibility from the same state.
            if (!IsHidden(row) && GetChildFrame(row.childCode))
                height += ChildHeight(row.childCode, bodyWidth) + EVENT_FRAME_ROW_GAP;
        }
    }
    // The frame takes the full width it was offered; only the height depends on the content.
    msg->answer[0] = width;
    msg->answer[1] = height;
}

void CEventFrame::PaintIcon(float height) const {
    const FrameRect rect = {0, height - EVENT_FRAME_ICON_BELOW_TOP, EVENT_FRAME_ICON_SIZE,
                            height - EVENT_FRAME_ICON_BELOW_TOP + EVENT_FRAME_ICON_SIZE};
    FrameContentParams params;
    params.Init();
    const EventClient::IEvent* event = Event();
    // The event's own file comes first, then the marker's name, then the default art.
    if (const uint32_t icon = event ? event->GetIconFileId() : 0)
        UiArtDrawQuad(ThisFrame(), icon, EVENT_FRAME_SHADER, EVENT_FRAME_ICON_ART, params, rect, 0);
    else if (!m_markerFilename.empty())
        UiArtDrawNamedQuad(ThisFrame(), m_markerFilename.c_str(), EVENT_FRAME_SHADER, EVENT_FRAME_ICON_ART, params,
                           rect, 0);
    else
        UiArtDrawQuad(ThisFrame(), EVENT_FRAME_ART_ICON, EVENT_FRAME_SHADER, EVENT_FRAME_ICON_ART, params, rect, 0);
}

// The group banner's second texture shows the bottom slice of the image
// in proportion to the frame's height.
void CEventFrame::PaintBanner(float width, float height) const {
    FrameRect uv, slice;
    // The first rectangle is fixed, while the second depends on the height and is worked out again
    // on each paint.
    OblEventBannerUv(height, &uv, &slice);
    FrameContentParams params;
    params.Init();
    params.SetTextureRect(0, uv);
    params.SetTextureRect(1, slice);
    UiArtDrawQuad2(ThisFrame(), EVENT_FRAME_ART_BANNER, EVENT_FRAME_ART_BANNER_SLICE, EVENT_FRAME_BANNER_SHADER,
                   EVENT_FRAME_BANNER_ART, params, {0, 0, width, height}, 0);
}

void CEventFrame::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const EventClient::IEvent* event = Event();
    // Without its event the frame draws nothing of its own, for instance after the context was
    // cleared.
    if (!event)
        return;
    const bool group = event->IsWatcherEvent();
    // Drawn before the folded state is tested, so a folded ordinary event keeps its icon while a
    // folded group event paints nothing.
    if (!group)
        PaintIcon(paint->height);
    if (IsCollapsed())
        return;
    if (group) {
        PaintBanner(paint->width, paint->height);
        return;
    }
    // Only top level events get the background; others end with the icon.
    if (!event->IsTopLevel())
        return;
    FrameContentParams params;
    params.Init();
    // The alpha goes into the top byte over white: 102 gives 0x66FFFFFF and 51 gives 0x33FFFFFF.
    params.SetColor((m_mouseOver ? EVENT_FRAME_ALPHA_OVER : EVENT_FRAME_ALPHA) << 24 | 0xFFFFFF);
    UiArtDrawQuad(ThisFrame(), EVENT_FRAME_ART_BACKGROUND, EVENT_FRAME_SHADER, EVENT_FRAME_BACKGROUND_ART, params,
                  {0, 0, paint->width, paint->height}, 0);
}

}  // namespace

// Both rectangles start equal and only the upper edge of the second is moved. At height 236 the
// share is 0.5 and half of the field is used. Above 472 the edge stays at the field's own, and at
// 0 or below the slice is empty.
void OblEventBannerUv(float height, FrameRect* field, FrameRect* glow) {
    *field = UiRectToUv(EVENT_FRAME_BANNER_ART, EVENT_FRAME_BANNER_PIXELS);
    *glow = *field;
    const float share = std::max(0.0f, height / EVENT_FRAME_BANNER_HEIGHT);
    glow->y1 = std::min(field->y1, field->y0 + share * (field->y1 - field->y0));
}

}  // namespace Ui::ObjectiveList

// The frame class is local to this source, so other code creates the frame by passing this
// procedure.
void OblEventFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CEventFrame::FrameProc(hdr, param, out);
}
