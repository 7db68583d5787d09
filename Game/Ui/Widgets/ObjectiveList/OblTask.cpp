/*
 * Shows a task region as a list of entries, and each entry as a title, a level, an objective row
 * and an icon. The outer frame listens to the region: a sub-region that gets flagged gains an
 * entry, one that is cleared or removed loses it. Each entry listens to the player's task manager
 * on its own and folds its row away after a time; progress, a touch message or a click can bring
 * it back. Sizes are worked out from the children, so whatever alters an entry's contents must
 * invalidate both native size and layout.
 */
#include "Game/Ui/Widgets/ObjectiveList/OblTask.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Text/Text.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Objective/Cli/ObCliContext.h"
#include "Game/Objective/Cli/ObCliObjective.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/ObjectiveList/OblCommon.h"
#include "Game/Ui/Widgets/ObjectiveList/OblInt.h"
#include "Game/Ui/Widgets/ObjectiveList/OblNotice.h"
#include "Game/Ui/Widgets/ObjectiveList/OblProgress.h"
#include "Game/Ui/Widgets/ObjectiveList/OblTitle.h"

#include <algorithm>

namespace {

constexpr uint32_t TASK_PLACE_ENTRY = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
// The level takes its width out of the header rectangle, so the title, placed after it, fills only
// the rest.
constexpr uint32_t SUB_TASK_PLACE_LEVEL = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t SUB_TASK_PLACE_TITLE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X;
constexpr uint32_t SUB_TASK_PLACE_ROW = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t SUB_TASK_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
constexpr uint32_t SUB_TASK_ICON_SHADER = 1;
constexpr float TASK_ENTRY_GAP = 5;
constexpr float TASK_ENTRY_INDENT = 10;
constexpr float SUB_TASK_INDENT = 10;
constexpr float SUB_TASK_ICON_COLUMN = 24;
constexpr float SUB_TASK_BOTTOM = 15;
constexpr float SUB_TASK_ROW_INDENT = 25;
constexpr float SUB_TASK_ROW_GAP = 5;
constexpr float SUB_TASK_HEADER_LESS = 44;
constexpr float SUB_TASK_TITLE_LESS_WITH_LEVEL = 10;
constexpr float SUB_TASK_ICON_SIZE = 24;
constexpr float SUB_TASK_ICON_TOP = 20;
constexpr Vec2 SUB_TASK_ICON_ART = {64, 64};
constexpr float TASK_UNBOUNDED = 100000;
// A task notice: {120, text, 10, 55, 24, colour}.
constexpr uint32_t SUB_TASK_NOTICE_FIRST = 120;
constexpr uint32_t SUB_TASK_NOTICE_FLAGS = 24;

// Size of a child when only the width limits it. A missing child counts as 0 by 0, so callers need
// no test of their own, and a width that their subtractions made negative is raised to 0.
Vec2 TaskMeasure(uint32_t child, float width) {
    return child ? FrameGetNativeSizeFit(child, {std::max(width, 0.0f), TASK_UNBOUNDED}) : Vec2{0, 0};
}

}  // namespace

namespace Ui::ObjectiveList {

// One task region: an entry per sub-region the player stands in.
class CTaskFrameProc final : public TCtlInstance<CTaskFrameProc>, public CharClient::ITaskRegionNotify {
public:
    void OnCreate(const TaskFrameCreateParams* params) {
        ASSERTMSG(params, "msg.createParam");
        ASSERTMSG(params && params->taskRegion, "createParams.taskRegion");
        if (!params || !params->taskRegion)
            return;
        // Set before the loop, as AddSubRegion does nothing without a region. Sub-regions flagged
        // already are picked up here; later ones arrive through OnSubRegionFlagSet.
        m_taskRegion = params->taskRegion;
        m_taskRegion->AddNotify(this);
        for (uint32_t i = 0, count = m_taskRegion->GetSubRegionCount(); i < count; ++i) {
            CharClient::ITaskSubRegion* subRegion = m_taskRegion->GetSubRegionAt(i);
            if (subRegion && subRegion->IsFlagged())
                AddSubRegion(subRegion);
        }
        // Only marks the anchor usable; its position follows in the sized handler, and the
        // destructor clears the flag again.
        AnchorPointSetFlags(TASK_FRAME_ANCHOR, ANCHOR_POINT_FLAG_USABLE);
        AttentionAnimationCreate(ThisFrame(), TASK_FRAME_CHILD_ATTENTION, TASK_FRAME_ATTENTION_STYLE,
                                 TASK_FRAME_ATTENTION_LAYER);
    }

    ~CTaskFrameProc() {
        // Null if creation stopped early or if the region went first; in both cases there is
        // nothing to unregister from.
        if (m_taskRegion)
            m_taskRegion->RemoveNotify(this);
        AnchorPointSetFlags(TASK_FRAME_ANCHOR, 0);
    }

    // The entries' title clicks go on to the tracker as the frame's own.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->childCode == TASK_FRAME_CHILD_FIRST_ENTRY && notify->notifyId == TASK_FRAME_NOTIFY_TITLE_CLICKED)
            NotifyParent(TASK_FRAME_NOTIFY_TITLE_CLICKED, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {0, 0, sized->width, sized->height};
        for (const Entry& entry : m_entries) {
            // y1 is the upper edge and moves down: first by the gap, then by the entry's own
            // height, which the consuming flag takes out of margins. The clamp keeps the rectangle
            // from turning over when the frame is too low for its entries.
            margins.y1 = std::max(margins.y1 - TASK_ENTRY_GAP, margins.y0);
            if (const uint32_t child = GetChildFrame(entry.childCode))
                FrameSetMargins(child, TASK_PLACE_ENTRY, &margins, nullptr);
        }
        AnchorPointSetPos(TASK_FRAME_ANCHOR, FrameLocalToScreen(ThisFrame(), {sized->width / 2, sized->height / 2}));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        float width = 0, height = 0;
        for (const Entry& entry : m_entries) {
            const Vec2 size = TaskMeasure(GetChildFrame(entry.childCode), msg->maxWidth - TASK_ENTRY_INDENT);
            width = std::max(width, size.x);
            // Each entry brings its own gap, matching the one taken above it in the layout:
            // entries of 40 and 60 ask for 110. Without entries the answer is 0 by 0.
            height += size.y + TASK_ENTRY_GAP;
        }
        msg->answer[0] = m_entries.Count() ? width + TASK_ENTRY_INDENT : 0.0f;
        msg->answer[1] = height;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId != TASK_FRAME_MSG_TOUCH)
            return;
        for (const Entry& entry : m_entries) {
            const uint32_t child = GetChildFrame(entry.childCode);
            ASSERTMSG(child, "frameId");
            if (child)
                FrameSendMsg(child, TASK_FRAME_MSG_TOUCH, nullptr, nullptr);
        }
    }

    // CharClient::ITaskRegionNotify
    // The region's sub-regions go with it: their entries go too, so none
    // keeps a sub-region that is no more.
    void OnTaskRegionDestroyed(CharClient::ITaskRegion* region) override {
        ASSERTMSG(region == m_taskRegion, "taskRegion == m_taskRegion");
        if (m_taskRegion)
            m_taskRegion->RemoveNotify(this);
        // Cleared so that the destructor does not call a region that is gone, and so that
        // AddSubRegion makes no new entries.
        m_taskRegion = nullptr;
        // Takes the first entry each time, as every call deletes the one it finds and the rest
        // move up; counting an index upwards would skip entries.
        while (m_entries.Count())
            RemoveSubRegion(m_entries[0].subRegion);
    }
    void OnSubRegionRemoved(CharClient::ITaskRegion*, CharClient::ITaskSubRegion* subRegion, uint16_t, uint16_t,
                            uint16_t) override {
        RemoveSubRegion(subRegion);
    }
    void OnSubRegionFlagSet(CharClient::ITaskRegion*, CharClient::ITaskSubRegion* subRegion) override {
        AddSubRegion(subRegion);
    }
    void OnSubRegionFlagCleared(CharClient::ITaskRegion*, CharClient::ITaskSubRegion* subRegion) override {
        RemoveSubRegion(subRegion);
    }

    // Returns the new entry's frame, or 0 when the sub-region is null or already listed, the
    // region is gone, or no frame could be made. The check keeps one entry per sub-region, which
    // RemoveSubRegion relies on: it deletes the first match only.
    uint32_t AddSubRegion(CharClient::ITaskSubRegion* subRegion) {
        ASSERTMSG(subRegion, "subRegion");
        if (!subRegion || !m_taskRegion)
            return 0;
        const bool known = std::any_of(m_entries.begin(), m_entries.end(),
                                       [subRegion](const Entry& entry) { return entry.subRegion == subRegion; });
        ASSERTMSG(!known, "iter->subRegion != subRegion");
        if (known)
            return 0;
        // Codes only go up and are not given out again after a removal, so a code names one entry
        // for the life of this frame.
        const uint32_t code = m_nextCode++;
        // Lives on the stack: the entry's OnCreate copies both fields during FrameCreate and keeps
        // no pointer to it.
        SubTaskFrameCreateParams params = {m_taskRegion->GetRegionId(), subRegion};
        const uint32_t frame = FrameCreate(ThisFrame(), TASK_FRAME_ENTRY_STYLE, code, OblSubTaskFrameProc, &params);
        // Listed only if the frame exists, so the touch handler can expect a child for each entry.
        if (frame)
            m_entries.Add({code, subRegion});
        Relayout();
        return frame;
    }

private:
    struct Entry {
        uint32_t childCode;
        CharClient::ITaskSubRegion* subRegion;
    };

    void RemoveSubRegion(CharClient::ITaskSubRegion* subRegion) {
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [subRegion](const Entry& entry) { return entry.subRegion == subRegion; });
        if (found == m_entries.end())
            return;
        // The frame is looked up before the entry is deleted, since found no longer points to it
        // after that. The entry leaves the list before its frame is destroyed, so anything that
        // walks the list meanwhile does not meet a code without a child.
        const uint32_t child = GetChildFrame(found->childCode);
        ASSERTMSG(child, "frameId");
        m_entries.Delete(unsigned(found - m_entries.begin()));
        if (child)
            FrameDestroy(child);
        Relayout();
    }

    void Relayout() const {
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(ThisFrame());
    }

    uint32_t m_nextCode = TASK_FRAME_CHILD_FIRST_ENTRY;
    TFArray<Entry> m_entries{MEM_ARENA_DEFAULT};
    CharClient::ITaskRegion* m_taskRegion = nullptr;
};

// The entry of one sub-region the player stands in.
class CSubTaskFrameProc final : public TCtlInstance<CSubTaskFrameProc>, public CharClient::ITaskMgrNotify {
public:
    void OnCreate(const SubTaskFrameCreateParams* params) {
        ASSERTMSG(params, "msg.createParam");
        if (!params || !params->subRegion)
            return;
        // Both fields are stored before subscribing: OnTaskProgress compares against m_subRegion,
        // and the hover handler reads the two ids.
        m_taskRegionId = params->taskRegionId;
        m_subRegion = params->subRegion;
        ASSERTMSG(m_subRegion->IsFlagged(), "m_subRegion->IsPlayerInRegion()");
        SubscribeTaskMgr();
        const uint32_t self = ThisFrame();
        const Content::CContext* content = CnContextGet();
        // One set of parameters serves both children: the title and the level run the same proc
        // and differ only in style and child code. Without a content context the definition is
        // null.
        OblTitleCreateParams title = {SUB_TASK_TITLE_COLOR, OBL_TITLE_KIND_TASK,
                                      content ? content->GetTaskSubRegionCommon(m_subRegion->GetSubRegionDataId())
                                              : nullptr};
        const uint32_t titleFrame =
            FrameCreate(self, SUB_TASK_TITLE_STYLE, SUB_TASK_CHILD_TITLE, OblTitleFrameProc, &title);
        FrameCreate(self, SUB_TASK_LEVEL_STYLE, SUB_TASK_CHILD_LEVEL, OblTitleFrameProc, &title);
        if (titleFrame)
            FrameEnableMouse(titleFrame, SUB_TASK_MOUSE);
        // A sub-region whose objective the server has not sent has no row.
        if (ObjectiveClient::IObjective* objective = ObCliContextGet()->FindObjective(m_subRegion->GetValue()))
            CreateObjectiveRow(self, SUB_TASK_CHILD_ROW, objective, OBL_BAR_STYLE_TASK);
        AttentionAnimationCreate(self, SUB_TASK_CHILD_ATTENTION, 0, TASK_FRAME_ATTENTION_LAYER);
        FrameSetTimer(self, SUB_TASK_TIMER_COLLAPSE, SUB_TASK_COLLAPSE_SECONDS);
        AuPlayUiSound(SUB_TASK_SOUND_ENTERED);
        FrameEnableMouse(self, SUB_TASK_MOUSE);
    }

    ~CSubTaskFrameProc() { UnsubscribeTaskMgr(); }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        if (mouse && mouse->button == 0 && (m_flags & SUB_TASK_FLAG_COLLAPSED))
            ToggleCollapsed();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (param && (m_flags & SUB_TASK_FLAG_COLLAPSED))
            CtlDialogCreateToolTipCoded(ThisFrame(), SUB_TASK_CHILD_TOOL_TIP, TextGetCoded(SUB_TASK_TEXT_COLLAPSED));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->childCode == SUB_TASK_CHILD_TITLE && notify->notifyId == OBL_TITLE_NOTIFY_CLICKED)
            ToggleCollapsed();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameTimerMsg*>(param)->timerId != SUB_TASK_TIMER_COLLAPSE)
            return;
        // Folds on any map; only clicks are bound to public ones. The flag is set before ShowRow,
        // because the native size and layout that ShowRow invalidates are worked out from the
        // flag.
        m_flags |= SUB_TASK_FLAG_COLLAPSED;
        ShowRow(false);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        // The flag is set only after m_subRegion is stored, so passing this test also means that
        // m_subRegion can be read below. Once the manager is gone, hovering highlights nothing.
        if (!(m_flags & SUB_TASK_FLAG_TASK_MGR))
            return;
        const int change = OblMouseOverChange(ThisFrame(), SUB_TASK_CHILD_TITLE, static_cast<const FramePairMsg*>(param));
        if (!change)
            return;
        // Read once up front, so the predicate captures two plain ids and not the entry; a marker
        // has to match both.
        const uint32_t regionId = m_taskRegionId, subRegionId = m_subRegion->GetSubRegionDataId();
        OblHighlightMarkers(
            [regionId, subRegionId](const MarkerClient::IMarker* marker) {
                return marker->GetSubRegionContentId() == regionId && marker->GetSubRegionId() == subRegionId;
            },
            change > 0 ? 1 : 0);
    }

    // Header (level at the right, the title across the rest), then the row
    // below it, indented, unless collapsed.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The left edge leaves 10 + 24 = 34 for the icon column, the bottom 15. Example with
        // height 100, a title 20 high and a level 16 high: the header leaves y1 at 80, and the row
        // gets x from 59 and y up to 75.
        FrameRect margins = {SUB_TASK_INDENT + SUB_TASK_ICON_COLUMN, SUB_TASK_BOTTOM, sized->width, sized->height};
        // A copy, because placing the level narrows it; the row further down must start from the
        // full width.
        FrameRect header = margins;
        FrameMarginsParams level = {}, title = {};
        if (const uint32_t child = GetChildFrame(SUB_TASK_CHILD_LEVEL))
            FrameSetMargins(child, SUB_TASK_PLACE_LEVEL, &header, &level);
        if (const uint32_t child = GetChildFrame(SUB_TASK_CHILD_TITLE))
            FrameSetMargins(child, SUB_TASK_PLACE_TITLE, &header, &title);
        margins.y1 = std::max(margins.y1 - std::max(level.resultHeight, title.resultHeight), margins.y0);
        // A folded entry has no row to place, and its attention point keeps the last position.
        if (m_flags & SUB_TASK_FLAG_COLLAPSED)
            return;
        margins.x0 = std::min(margins.x0 + SUB_TASK_ROW_INDENT, margins.x1);
        margins.y1 = std::max(margins.y1 - SUB_TASK_ROW_GAP, margins.y0);
        if (const uint32_t row = GetChildFrame(SUB_TASK_CHILD_ROW))
            FrameSetMargins(row, SUB_TASK_PLACE_ROW, &margins, nullptr);
        if (const uint32_t child = GetChildFrame(SUB_TASK_CHILD_TITLE)) {
            const Vec2 at = FrameGetPosition(child), size = FrameGetSize(child);
            const float point[2] = {at.x, at.y + size.y / 2};
            AttentionAnimationSetPosition(ThisFrame(), SUB_TASK_CHILD_ATTENTION, point);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float width = msg->maxWidth;
        // The title gets what the level leaves, so the level is measured first: a width of 300
        // gives 300 - 44 = 256, and a level 30 wide leaves 256 - 30 - 10 = 216. Without a level
        // frame the 10 stay with the title.
        float header = width - SUB_TASK_HEADER_LESS;
        const uint32_t levelFrame = GetChildFrame(SUB_TASK_CHILD_LEVEL);
        const Vec2 level = TaskMeasure(levelFrame, header);
        header -= level.x + (levelFrame ? SUB_TASK_TITLE_LESS_WITH_LEVEL : 0.0f);
        float height = std::max(level.y, TaskMeasure(GetChildFrame(SUB_TASK_CHILD_TITLE), header).y);
        // Example: a header of 20 and a row of 40 ask for 20 + 40 + 5 + 15 = 80 in all; folded,
        // for 20 + 15 = 35.
        if (!(m_flags & SUB_TASK_FLAG_COLLAPSED))
            height += TaskMeasure(GetChildFrame(SUB_TASK_CHILD_ROW), width - SUB_TASK_ROW_INDENT).y + SUB_TASK_ROW_GAP;
        msg->answer[0] = width;
        msg->answer[1] = height + SUB_TASK_BOTTOM;
    }

    // The task icon in the icon column beside the title; no background.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        const float top = paint->height - SUB_TASK_ICON_TOP;
        UiArtDrawQuad(ThisFrame(), SUB_TASK_ART_ICON, SUB_TASK_ICON_SHADER, SUB_TASK_ICON_ART, params,
                      {0, top, SUB_TASK_ICON_SIZE, top + SUB_TASK_ICON_SIZE}, 0);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId == TASK_FRAME_MSG_TOUCH)
            Touch();
    }

    // CharClient::ITaskMgrNotify
    void OnTaskProgress(CharClient::ITaskMgr*, CharClient::ITaskRegion*, CharClient::ITaskSubRegion* subRegion,
                        uint32_t) override {
        // Each entry registers with the manager separately, so reports about other sub-regions
        // arrive here too and are passed over.
        if (subRegion != m_subRegion)
            return;
        // The limit holds for the life of the entry, as m_noticesShown is not reset; progress past
        // it still unfolds the entry and tells the row.
        if (m_noticesShown < SUB_TASK_MAX_NOTICES) {
            OblShowScreenNotice({SUB_TASK_NOTICE_FIRST, m_subRegion->GetShortText(), OBL_NOTICE_KIND_TASK,
                                 OBL_NOTICE_ANCHOR, SUB_TASK_NOTICE_FLAGS, OBL_NOTICE_COLOR});
            ++m_noticesShown;
        }
        Touch();
        if (const uint32_t row = GetChildFrame(SUB_TASK_CHILD_ROW))
            FrameSendMsg(row, TASK_FRAME_MSG_ROW_PROGRESS, nullptr, nullptr);
    }
    void OnTaskMgrDestroyed(CharClient::ITaskMgr* taskMgr) override {
        if (!(m_flags & SUB_TASK_FLAG_TASK_MGR))
            return;
        // Uses the manager passed in, then clears the flag, so the destructor does not go looking
        // for it through the player.
        taskMgr->RemoveNotify(this);
        m_flags &= ~SUB_TASK_FLAG_TASK_MGR;
    }

private:
    void SubscribeTaskMgr() {
        if (m_flags & SUB_TASK_FLAG_TASK_MGR)
            return;
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        ASSERTMSG(player, "player");
        if (!player)
            return;
        player->GetTaskMgr()->AddNotify(this);
        // Records that AddNotify was really called. Without a controlled player it stays clear,
        // and unsubscribing and the hover highlight then do nothing.
        m_flags |= SUB_TASK_FLAG_TASK_MGR;
    }
    void UnsubscribeTaskMgr() {
        if (!(m_flags & SUB_TASK_FLAG_TASK_MGR))
            return;
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        ASSERTMSG(player, "player");
        if (player)
            player->GetTaskMgr()->RemoveNotify(this);
        m_flags &= ~SUB_TASK_FLAG_TASK_MGR;
    }

    // Expands a collapsed entry and restarts the collapse timer, on every
    // map.
    void Touch() {
        if (m_flags & SUB_TASK_FLAG_COLLAPSED) {
            m_flags &= ~SUB_TASK_FLAG_COLLAPSED;
            ShowRow(true);
            EnableTitle(true);
        }
        const uint32_t self = ThisFrame();
        // The countdown starts over whether the entry was folded or not, so steady progress keeps
        // it open.
        FrameKillTimer(self, SUB_TASK_TIMER_COLLAPSE);
        FrameSetTimer(self, SUB_TASK_TIMER_COLLAPSE, SUB_TASK_COLLAPSE_SECONDS);
    }

    // Clicks fold and unfold the entry only on public maps; the timer runs
    // on.
    void ToggleCollapsed() {
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        ASSERTMSG(mapDef, "mapDef");
        if (!mapDef || mapDef->GetMapType() != Content::MAP_TYPE_PUBLIC)
            return;
        const bool collapse = !(m_flags & SUB_TASK_FLAG_COLLAPSED);
        m_flags = collapse ? m_flags | SUB_TASK_FLAG_COLLAPSED : m_flags & ~SUB_TASK_FLAG_COLLAPSED;
        ShowRow(!collapse);
        // Once folded here the title takes no mouse input, and the entry's own mouse-down handler
        // does the unfolding.
        EnableTitle(!collapse);
    }

    void ShowRow(bool shown) const {
        const uint32_t self = ThisFrame();
        if (const uint32_t row = GetChildFrame(SUB_TASK_CHILD_ROW))
            FrameShow(row, shown);
        // Hiding the row is not enough: the entry's height leaves the row out only when it is
        // worked out again, and that goes by the flag and not by the row's visibility.
        FrameInvalidateNativeSize(self);
        FrameInvalidateLayout(self);
    }
    void EnableTitle(bool enabled) const {
        if (const uint32_t title = GetChildFrame(SUB_TASK_CHILD_TITLE))
            FrameEnableMouse(title, enabled ? SUB_TASK_MOUSE : 0);
    }

    uint32_t m_flags = 0;
    uint32_t m_taskRegionId = 0;
    CharClient::ITaskSubRegion* m_subRegion = nullptr;
    uint32_t m_noticesShown = 0;
};

}  // namespace Ui::ObjectiveList

void OblTaskFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CTaskFrameProc::FrameProc(hdr, param, out);
}

void OblSubTaskFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ObjectiveList::CSubTaskFrameProc::FrameProc(hdr, param, out);
}
