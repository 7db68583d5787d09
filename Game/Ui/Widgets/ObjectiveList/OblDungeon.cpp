/*
 * Lays out, measures and paints the tracker's dungeon section and keeps it in step with the event
 * context. COblDungeon listens for event and anchor point changes; event changes end in
 * RebuildEvents, which destroys the event blocks and creates new ones. A new block, a
 * CDungeonEvent, is empty until SetEvent hands it an event; it then builds its objective rows and
 * listens to those objectives itself. Both classes give out child codes in sequence and walk that
 * range to find or destroy children.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblDungeon.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Event/Cli/EvtCliContext.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include <algorithm>

namespace {

// CONSUME_Y takes the placed child's height off the rectangle handed in, so passing the same
// margins to one child after another stacks them downwards.
constexpr uint32_t DUNGEON_PLACE_TITLE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t DUNGEON_PLACE_EVENT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t DUNGEON_EVENT_PLACE_NAME = DUNGEON_PLACE_EVENT;
constexpr uint32_t DUNGEON_EVENT_PLACE_ROW =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t DUNGEON_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t DUNGEON_ART_SHADER = 1;
constexpr uint32_t DUNGEON_EVENT_NAME_TEXT_FLAGS = 0x40;
constexpr int32_t DUNGEON_EVENT_NAME_TEXT_STYLE = 5;
constexpr float DUNGEON_INDENT = 10;
constexpr float DUNGEON_ICON_COLUMN = 24;
constexpr float DUNGEON_BOTTOM = 15;
constexpr float DUNGEON_EVENT_INDENT = 25;
constexpr float DUNGEON_TITLE_GAP = 10;
constexpr float DUNGEON_EVENT_GAP = 4;
// Width lost to the left of the text: 10 + 24 = 34 for the title, 34 + 25 = 59 for a block. The
// SIZED handler reaches the same offsets by moving margins.x0, so the two must change together.
constexpr float DUNGEON_TITLE_LESS = DUNGEON_INDENT + DUNGEON_ICON_COLUMN;
constexpr float DUNGEON_EVENT_LESS = DUNGEON_TITLE_LESS + DUNGEON_EVENT_INDENT;
constexpr float DUNGEON_ICON_SIZE = 24;
constexpr float DUNGEON_ICON_TOP = 20;
constexpr Vec2 DUNGEON_ICON_ART = {64, 64};
constexpr Vec2 DUNGEON_BACKGROUND_ART = {256, 128};
constexpr float DUNGEON_BACKGROUND_ALPHA = 0.2f;
constexpr float DUNGEON_BACKGROUND_HOVER_ALPHA = 0.2f;
constexpr float DUNGEON_UNBOUNDED = 100000;
// The notice of a newly active dungeon event: {0, name, 5, 55, 0, colour}.
constexpr uint32_t DUNGEON_NOTICE_FIRST = 0;
constexpr uint32_t DUNGEON_NOTICE_FLAGS = 0;

// Only the width is meant to limit the child. A section narrower than its indents gives a negative
// width, such as 50 - 59 = -9, which is raised to 0.
Vec2 DungeonMeasure(uint32_t child, float width) {
    return FrameGetNativeSizeFit(child, {std::max(width, 0.0f), DUNGEON_UNBOUNDED});
}

bool DungeonIsEventCode(uint32_t code) {
    return code >= Ui::ObjectiveList::DUNGEON_CHILD_FIRST_EVENT && code <= Ui::ObjectiveList::DUNGEON_CHILD_LAST_EVENT;
}

// The shown event blocks of the section, in its child order.
template <class F>
void DungeonForEachShownBlock(uint32_t section, F&& visit) {
    // The next sibling is looked up from the current child after visit returns, so visit must not
    // destroy it. Measuring and layout both go through here, which keeps them to the same blocks.
    for (uint32_t child = FrameGetRelated(section, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(section, FRAME_REL_NEXT_CHILD, child)) {
        if (DungeonIsEventCode(FrameGetChildCode(child)) && FrameIsShown(child))
            visit(child);
    }
}

// The middle of the child's left edge, in its parent's coordinates.
Vec2 DungeonLeftMiddle(uint32_t child) {
    // A block at (59, 40) that is 30 high gives (59, 55).
    const Vec2 at = FrameGetPosition(child), size = FrameGetSize(child);
    return {at.x, at.y + size.y / 2};
}

// The player takes part in the event.
bool DungeonIsJoined(const EventClient::IEvent* event) {
    return event->GetState() == EventClient::EVENT_STATE_ACTIVE;
}

}  // namespace

namespace Ui::ObjectiveList {

// One event's block. It registers itself with the objective of each row and has to withdraw before
// the rows are dropped, because m_rows is its record of those registrations.
class CDungeonEvent final : public TFrame<CDungeonEvent, IDungeonEvent>, public ObjectiveClient::IObjectiveNotify {
public:
    void OnCreate(const void*) {
        FrameCreate(ThisFrame(), DUNGEON_EVENT_NAME_STYLE, DUNGEON_EVENT_CHILD_NAME,
                    CtlTextFrameProc, nullptr);
    }
    // An objective can outlive the block, so registrations still held are withdrawn here;
    // otherwise the objective would call a destroyed object.
    ~CDungeonEvent() { LeaveRows(); }

    // The name at the top left, the rows below it at the right.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {0, 0, sized->width, sized->height};
        if (const uint32_t name = GetChildFrame(DUNGEON_EVENT_CHILD_NAME))
            FrameSetMargins(name, DUNGEON_EVENT_PLACE_NAME, &margins, nullptr);
        for (const Row& row : m_rows) {
            if (const uint32_t child = GetChildFrame(row.childCode))
                FrameSetMargins(child, DUNGEON_EVENT_PLACE_ROW, &margins, nullptr);
        }
    }
    // A hidden block keeps the default answer.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        if (!FrameIsShown(ThisFrame()))
            return;
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float height = 0;
        if (const uint32_t name = GetChildFrame(DUNGEON_EVENT_CHILD_NAME))
            height += DungeonMeasure(name, msg->maxWidth).y;
        for (const Row& row : m_rows) {
            if (const uint32_t child = GetChildFrame(row.childCode))
                height += DungeonMeasure(child, msg->maxWidth).y;
        }
        // The block claims the full width offered, not that of its widest child, so the right edge
        // its rows are placed against does not depend on the length of the name.
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = height;
    }

    // IDungeonEvent
    EventClient::IEvent* GetEvent() const override { return m_event; }
    void PlaceAttentionAnimation() override {
        const float origin[2] = {0, 0};
        AttentionAnimationSetPosition(ThisFrame(), DUNGEON_EVENT_CHILD_ATTENTION, origin);
    }
    void SetEvent(EventClient::IEvent* event) override {
        ASSERTMSG(event, "event");
        if (!event)
            return;
        m_event = event;
        const uint32_t self = ThisFrame();
        const bool shown = DungeonIsJoined(event) || event->HasFlag10();
        FrameShow(self, shown);
        if (const uint32_t name = GetChildFrame(DUNGEON_EVENT_CHILD_NAME)) {
            ICtlText* text = CtlInstanceFromFrame<ICtlText>(name);
            text->SetCodedText(event->GetName());
            text->SetTextColor(event->IsActive() ? DUNGEON_EVENT_NAME_COLOR_ACTIVE : DUNGEON_EVENT_NAME_COLOR_INACTIVE);
            text->SetTextFlags(DUNGEON_EVENT_NAME_TEXT_FLAGS);
            text->SetStyle(DUNGEON_EVENT_NAME_TEXT_STYLE);
            FrameShow(name, shown);
        }
        // With HasFlag10 the block shows even to a player who has not joined, but its rows then
        // depend on IsFlagged alone. So a joined event with HasFlag10 and without IsFlagged shows
        // its name and builds no rows.
        const bool open = event->HasFlag10() ? event->IsFlagged() : DungeonIsJoined(event);
        if (open && event->IsActive())
            RebuildRows();
    }

    // ObjectiveClient::IObjectiveNotify: the objective is unlinked right
    // after this call.
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override {
        Row* row = FindRow(objective);
        ASSERTMSG(row, "CDungeonEvent::OnObjectiveDestroyed");
        if (!row)
            return;
        ASSERTMSG(row->registered, "iter->registered");
        // Clearing the mark keeps LeaveRows from calling RemoveNotify on an objective that is
        // gone. The row stays in m_rows, with a pointer that must no longer be followed, until the
        // next RebuildRows or the destructor.
        row->registered = 0;
    }
    void OnObjectiveStateChanged(ObjectiveClient::IObjective* objective, uint32_t) override {
        ShowRowsOf(objective);
    }
    void OnObjectiveUpdated(ObjectiveClient::IObjective* objective) override { ShowRowsOf(objective); }

private:
    // Ties an objective to the child code of its row frame. registered is 1 from AddNotify until
    // the matching RemoveNotify or the objective's destruction.
    struct Row {
        ObjectiveClient::IObjective* objective;
        uint32_t registered;
        uint32_t childCode;
    };

    Row* FindRow(const ObjectiveClient::IObjective* objective) {
        const auto found = std::find_if(m_rows.begin(), m_rows.end(),
                                        [objective](const Row& row) { return row.objective == objective; });
        return found == m_rows.end() ? nullptr : found;
    }

    // Rows of an objective whose state is not 0 hide.
    void ShowRowsOf(ObjectiveClient::IObjective* objective) {
        const uint32_t self = ThisFrame();
        for (const Row& row : m_rows) {
            if (row.objective != objective)
                continue;
            if (const uint32_t child = GetChildFrame(row.childCode))
                FrameShow(child, objective->GetState() == 0);
        }
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    void LeaveRows() {
        // Clearing each mark makes a second call do nothing. The rows themselves stay, so
        // RebuildRows empties the array afterwards.
        for (Row& row : m_rows) {
            if (row.registered)
                row.objective->RemoveNotify(this);
            row.registered = 0;
        }
    }

    void RebuildRows() {
        const uint32_t self = ThisFrame();
        for (uint32_t code = DUNGEON_EVENT_CHILD_FIRST_ROW; code < m_nextRowCode; ++code) {
            if (const uint32_t child = GetChildFrame(code))
                FrameDestroy(child);
        }
        // Must come before SetCount(0), which would lose the list of objectives that still call
        // this block.
        LeaveRows();
        m_rows.SetCount(0);
        m_nextRowCode = DUNGEON_EVENT_CHILD_FIRST_ROW;
        ObjectiveClient::IContext* objectives = ObCliContextGet();
        for (uint32_t i = 0, count = m_event->GetObjectiveCount(); i < count; ++i) {
            if (ObjectiveClient::IObjective* objective = objectives->FindObjective(m_event->GetObjectiveId(i)))
                AddObjective(objective);
        }
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    uint32_t AddObjective(ObjectiveClient::IObjective* objective) {
        ASSERTMSG(objective, "objective");
        if (!objective)
            return 0;
        const uint32_t code = m_nextRowCode++;
        m_rows.Add({objective, 0, code});
        if (const uint32_t row = CreateObjectiveRow(ThisFrame(), code, objective, OBL_BAR_STYLE_PLAIN))
            FrameShow(row, objective->GetState() == 0);
        objective->AddNotify(this);
        // Set only after AddNotify, so LeaveRows withdraws just what was registered. The
        // registration is made even when the row frame could not be created.
        m_rows[m_rows.Count() - 1].registered = 1;
        return 1;
    }

    EventClient::IEvent* m_event = nullptr;
    TFArray<Row> m_rows{MEM_ARENA_DEFAULT};
    uint32_t m_nextRowCode = DUNGEON_EVENT_CHILD_FIRST_ROW;
};

// The section itself. The title frame is created once and reused, while the event blocks are
// replaced as a set.
class COblDungeon final : public TFrame<COblDungeon, IOblDungeon>,
                          public IAnchorPointNotify,
                          public EventClient::IEventBroadcastNotify {
public:
    COblDungeon() {
        EvtCliContextGet()->AddNotify(this);
        // Records the registration, so that the destructor does not repeat a removal already done
        // by OnEventContextCleared.
        m_flags |= DUNGEON_FLAG_REGISTERED_EVENT;
    }
    ~COblDungeon() {
        if (m_anchorOwner) {
            AnchorPointSetFlags(DUNGEON_ANCHOR_FIRST_EVENT, 0);
            AnchorPointSetFlags(DUNGEON_ANCHOR_SECTION, 0);
        }
        if (m_flags & DUNGEON_FLAG_REGISTERED_EVENT)
            EvtCliContextGet()->RemoveNotify(this);
        AnchorPointRemoveNotify(this);
    }

    void OnCreate(const void*) {
        AnchorPointAddNotify(this);
        SetTitle();
        // Tested before the flags are set below, which would make the point look taken. If it was
        // already usable, m_anchorOwner stays 0 and later moves do not overwrite its position.
        if (!(AnchorPointGetFlags(DUNGEON_ANCHOR_SECTION) & ANCHOR_POINT_FLAG_USABLE))
            m_anchorOwner = 1;
        AnchorPointSetFlags(DUNGEON_ANCHOR_SECTION, ANCHOR_POINT_FLAG_USABLE);
        AnchorPointSetFlags(DUNGEON_ANCHOR_FIRST_EVENT, ANCHOR_POINT_FLAG_USABLE);
        RebuildEvents();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // param serves as a yes or no. The repaint is needed because the background's opacity
        // depends on m_mouseOver.
        m_mouseOver = param ? 1 : 0;
        FrameInvalidate(ThisFrame());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void*, void*) {
        if (m_anchorOwner)
            UpdateAnchors(FrameGetSize(ThisFrame()));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
        // An owner that gets hidden gives up both points, so that they do not stay usable for a
        // section that cannot be seen.
        if (m_anchorOwner && !param) {
            AnchorPointSetFlags(DUNGEON_ANCHOR_SECTION, 0);
            AnchorPointSetFlags(DUNGEON_ANCHOR_FIRST_EVENT, 0);
            m_anchorOwner = 0;
            return;
        }
        if (!(AnchorPointGetFlags(DUNGEON_ANCHOR_SECTION) & ANCHOR_POINT_FLAG_USABLE)) {
            AnchorPointSetFlags(DUNGEON_ANCHOR_FIRST_EVENT, ANCHOR_POINT_FLAG_USABLE);
            UpdateAnchors(FrameGetSize(ThisFrame()));
            m_anchorOwner = 1;
        }
    }

    // The title across the top, the shown blocks below it, indented.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const uint32_t self = ThisFrame();
        // y0 is the bottom and y1 the top. In a section 113 high, with a title of 20 and two
        // blocks of 30, y1 runs from 113 to 93, 83 after the gap, then 53, 49, 19 and 15, which is
        // y0: the measured height is used up exactly.
        FrameRect margins = {DUNGEON_INDENT + DUNGEON_ICON_COLUMN, DUNGEON_BOTTOM, sized->width, sized->height};
        if (const uint32_t title = GetChildFrame(DUNGEON_CHILD_TITLE))
            FrameSetMargins(title, DUNGEON_PLACE_TITLE, &margins, nullptr);
        ASSERTMSG(margins.x0 <= margins.x1 && margins.y0 <= margins.y1, "MathRectIsValid(rect)");
        // Both clamps keep the rectangle from turning inside out when the section is too small; it
        // becomes empty instead.
        margins.x0 = std::min(margins.x0 + DUNGEON_EVENT_INDENT, margins.x1);
        margins.y1 = std::max(margins.y1 - DUNGEON_TITLE_GAP, margins.y0);
        DungeonForEachShownBlock(self, [&margins](uint32_t block) {
            FrameSetMargins(block, DUNGEON_PLACE_EVENT, &margins, nullptr);
            margins.y1 = std::max(margins.y1 - DUNGEON_EVENT_GAP, margins.y0);
        });
        // Comes after the loop because the point depends on where the first block was placed.
        // Without a block the animation is not moved.
        if (const uint32_t first = GetChildFrame(DUNGEON_CHILD_FIRST_EVENT)) {
            const Vec2 point = DungeonLeftMiddle(first);
            const float position[2] = {point.x, point.y};
            AttentionAnimationSetPosition(self, DUNGEON_CHILD_ATTENTION, position);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t self = ThisFrame();
        // Adds up what the SIZED handler spends: 10 + 15, a title of 20 and two blocks of 30 with
        // a gap of 4 each make 25 + 20 + 68 = 113.
        float height = DUNGEON_TITLE_GAP + DUNGEON_BOTTOM;
        if (const uint32_t title = GetChildFrame(DUNGEON_CHILD_TITLE))
            height += DungeonMeasure(title, msg->maxWidth - DUNGEON_TITLE_LESS).y;
        DungeonForEachShownBlock(self, [&height, msg](uint32_t block) {
            height += DungeonMeasure(block, msg->maxWidth - DUNGEON_EVENT_LESS).y + DUNGEON_EVENT_GAP;
        });
        msg->answer[0] = msg->maxWidth + DUNGEON_ICON_COLUMN;
        msg->answer[1] = height;
    }

    // The icon beside the title and the background over the whole section,
    // brighter under the cursor.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        FrameContentParams icon;
        icon.Init();
        // With y growing upwards, the icon's lower edge lies 20 below the section's top. At a
        // height of 113 the icon spans 93 to 117.
        const float top = paint->height - DUNGEON_ICON_TOP;
        UiArtDrawQuad(self, DUNGEON_ART_ICON, DUNGEON_ART_SHADER, DUNGEON_ICON_ART, icon,
                      {0, top, DUNGEON_ICON_SIZE, top + DUNGEON_ICON_SIZE}, 0);
        FrameContentParams background;
        background.Init();
        // 0.2 gives an alpha byte of 51 and the colour 0x33FFFFFF; under the cursor 0.4 gives 102
        // and 0x66FFFFFF. Only the opacity changes.
        const float alpha = DUNGEON_BACKGROUND_ALPHA + (m_mouseOver ? DUNGEON_BACKGROUND_HOVER_ALPHA : 0.0f);
        background.SetColor((uint32_t(alpha * 255) << 24) | 0xFFFFFF);
        UiArtDrawQuad(self, DUNGEON_ART_BACKGROUND, DUNGEON_ART_SHADER, DUNGEON_BACKGROUND_ART, background,
                      {0, 0, paint->width, paint->height}, 0);
    }

    // IAnchorPointNotify: a point the hints gave up is taken over while
    // the section is visible.
    void OnAnchorPointChanged(const Vec2&, uint32_t id) override {
        if (id != DUNGEON_ANCHOR_SECTION && id != DUNGEON_ANCHOR_FIRST_EVENT)
            return;
        // A point that is still usable is taken, perhaps by this section itself, so only a
        // released one gets past here. Both points are then claimed together, since one
        // m_anchorOwner stands for the pair.
        if ((AnchorPointGetFlags(id) & ANCHOR_POINT_FLAG_USABLE) || !FrameIsVisible(ThisFrame()))
            return;
        AnchorPointSetFlags(DUNGEON_ANCHOR_SECTION, ANCHOR_POINT_FLAG_USABLE);
        AnchorPointSetFlags(DUNGEON_ANCHOR_FIRST_EVENT, ANCHOR_POINT_FLAG_USABLE);
        UpdateAnchors(FrameGetSize(ThisFrame()));
        m_anchorOwner = 1;
    }

    // EventClient::IEventBroadcastNotify
    void OnEventActivated(uint32_t eventKey) override {
        EventClient::IEvent* event = EvtCliContextGet()->GetEvent(eventKey);
        ASSERTMSG(event, "event");
        if (!event || !event->IsDungeonEvent())
            return;
        // The rebuild has to come first: PointAtEvent searches the blocks, and a new event has
        // none until then. The notice goes out even when RebuildEvents skips the event, for
        // instance because it has the dungeon mark.
        RebuildEvents();
        PointAtEvent(eventKey);
        OblShowScreenNotice({DUNGEON_NOTICE_FIRST, event->GetName(), OBL_NOTICE_KIND_DUNGEON_EVENT, OBL_NOTICE_ANCHOR,
                             DUNGEON_NOTICE_FLAGS, OBL_NOTICE_COLOR});
    }
    void OnEventContextCleared() override {
        ASSERTMSG(m_flags & DUNGEON_FLAG_REGISTERED_EVENT, "m_flags.TestBits(FLAG_REGISTERED_EVENT)");
        EvtCliContextGet()->RemoveNotify(this);
        m_flags &= ~DUNGEON_FLAG_REGISTERED_EVENT;
    }
    void OnEventEnded(uint32_t eventKey, uint8_t) override { Refresh(eventKey); }
    void OnEventFlagged(uint32_t eventKey) override { Refresh(eventKey); }
    void OnEventDeactivated(uint32_t eventKey) override { Refresh(eventKey); }
    void OnDungeonTextChanged() override {
        SetTitle();
        RebuildEvents();
        AttentionAnimationCreate(ThisFrame(), DUNGEON_CHILD_ATTENTION, DUNGEON_ATTENTION_STYLE, 0);
    }

private:
    // Blocks are not updated in place: a change to one event rebuilds them all. If the event is no
    // longer active it gets no block, and PointAtEvent finds nothing to point at.
    void Refresh(uint32_t eventKey) {
        RebuildEvents();
        PointAtEvent(eventKey);
    }

    void SetTitle() {
        const char16_t* text = EvtCliContextGet()->GetDungeonText();
        // The first call, from OnCreate, finds no title and creates it; later calls send the new
        // text to the existing frame, which keeps its mouse setting.
        if (const uint32_t title = GetChildFrame(DUNGEON_CHILD_TITLE)) {
            OblTitleTextMsg msg = {text};
            FrameSendMsg(title, OBL_TITLE_MSG_SET_TEXT, &msg, nullptr);
            return;
        }
        OblTitleCreateParams params = {DUNGEON_TITLE_COLOR, OBL_TITLE_KIND_TITLE, text};
        if (const uint32_t title =
                FrameCreate(ThisFrame(), DUNGEON_TITLE_STYLE, DUNGEON_CHILD_TITLE, OblTitleFrameProc, &params))
            FrameEnableMouse(title, DUNGEON_MOUSE);
    }

    // One block per active dungeon event that no text change retired, in
    // the event context's order.
    void RebuildEvents() {
        const uint32_t self = ThisFrame();
        // The old blocks go before the codes start over, so that a code does not stand for two
        // children.
        for (uint32_t code = DUNGEON_CHILD_FIRST_EVENT; code < m_nextEventCode; ++code) {
            if (const uint32_t child = GetChildFrame(code))
                FrameDestroy(child);
        }
        m_nextEventCode = DUNGEON_CHILD_FIRST_EVENT;
        EventClient::IContext* events = EvtCliContextGet();
        uint32_t cursor = 0;
        while (EventClient::IEvent* event = events->EnumEvents(&cursor)) {
            if (!event->IsDungeonEvent() || event->HasDungeonMark() || !event->IsActive())
                continue;
            // Three listed events get the codes 0x1000000 to 0x1000002, and m_nextEventCode ends
            // at 0x1000003. A code is used up even if creation fails. The cast fixes which base's
            // address is passed, as this class has several and the parameter is untyped.
            const uint32_t block = FrameCreate(self, DUNGEON_EVENT_STYLE, m_nextEventCode++, OblDungeonEventProc,
                                               static_cast<ITFrameNotify*>(this));
            ASSERTMSG(block, "frameId");
            if (block)
                CtlInstanceFromFrame<IDungeonEvent>(block)->SetEvent(event);
        }
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }

    // Searches the codes in use for the event's id. A missing block or one without an event is
    // passed over, and an unknown key changes nothing.
    void PointAtEvent(uint32_t eventKey) {
        for (uint32_t code = DUNGEON_CHILD_FIRST_EVENT; code < m_nextEventCode; ++code) {
            const uint32_t block = GetChildFrame(code);
            ASSERTMSG(block, "frameId");
            if (!block)
                continue;
            IDungeonEvent* dungeonEvent = CtlInstanceFromFrame<IDungeonEvent>(block);
            if (dungeonEvent->GetEvent() && dungeonEvent->GetEvent()->GetId() == eventKey) {
                dungeonEvent->PlaceAttentionAnimation();
                return;
            }
        }
    }

    // Publishes the section's centre, (162, 56.5) for a size of 324 x 113, and the left middle of
    // the first block. Without a block, only the centre is updated.
    void UpdateAnchors(Vec2 size) const {
        const uint32_t self = ThisFrame();
        AnchorPointSetFromFrame(self, DUNGEON_ANCHOR_SECTION, {size.x / 2, size.y / 2});
        if (const uint32_t first = GetChildFrame(DUNGEON_CHILD_FIRST_EVENT))
            AnchorPointSetFromFrame(self, DUNGEON_ANCHOR_FIRST_EVENT, DungeonLeftMiddle(first));
    }

    uint32_t m_nextEventCode = DUNGEON_CHILD_FIRST_EVENT;
    uint32_t m_mouseOver = 0;
    // 1 while the section answers for both anchor points. At 0, a move of the frame and the
    // destructor leave them alone.
    uint32_t m_anchorOwner = 0;
    uint32_t m_flags = 0;
};

}  // namespace Ui::ObjectiveList

void OblDungeonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::COblDungeon::FrameProc(hdr, param, out);
}

// RebuildEvents creates its blocks with this procedure, so each is backed by a CDungeonEvent; the
// IDungeonEvent lookups there and in PointAtEvent rely on that.
void OblDungeonEventProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CDungeonEvent::FrameProc(hdr, param, out);
}
