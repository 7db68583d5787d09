// The world map's point-of-interest frame and the waypoint select.

#include "Game/Ui/Widgets/WorldMap/WorldMapPoi.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Config/Cfg.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/ChatLink/ChatLink.h"
#include "Game/Ui/Services/DialogManager/DialogMgrCommand.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmModel.h"
#include "Game/WorldMapModel/WmmTypes.h"

#include <algorithm>

namespace Ui::WorldMap {
namespace {

// Turns frame messages into actions for two kinds of map frame, each an instance class reached
// through a plain procedure at the end. The point frame resolves its definition once, at creation,
// and its mouse handlers test that pointer before using it. The waypoint pop-up makes its buttons
// at creation with the kind as child code, and layout, measuring and click handling all find a
// kind again through that code. Clicks travel up: a link click broadcasts to the dialog manager's
// message, a waypoint click notifies the parent.
constexpr uint32_t WORLD_MAP_POI_LEFT_BUTTON = 0;

class CPointOfInterest final : public TCtlInstance<CPointOfInterest> {
public:
    void OnCreate(const WorldMapManagers::RendererObjectCreateParams* params);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    // Null until OnCreate has followed the label to its definition, and null for good when a step
    // of that fails; the mouse handlers take null to mean an inert frame.
    const Content::IPointOfInterestDef* m_pointOfInterest = nullptr;
};

// The render manager makes the frame for a label of a point; anything else
// is its fault, reported, and the frame stays inert.
void CPointOfInterest::OnCreate(const WorldMapManagers::RendererObjectCreateParams* params) {
    ASSERTMSG(params, "msg.createParam");
    WorldMapModel::IWorldMapModel* object = params ? params->object : nullptr;
    // Each assertion also passes when an earlier step has already failed, so one fault gives one
    // report: null params report msg.createParam here and not the object as well.
    ASSERTMSG(!params || object, "createParams.object");
    if (!object)
        return;
    const bool isLabel = object->GetModelType() == WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL;
    ASSERTMSG(isLabel, "createParams.object->GetWorldMapModel()->GetModelType() == WORLD_MAP_MODEL_TYPE_LABEL");
    const WorldMapModel::IWorldMapLabel* label = isLabel ? object->AsLabel() : nullptr;
    ASSERTMSG(!isLabel || label, "label");
    const Content::IMapLayoutPointOfInterest* layoutPoint = label ? label->GetPointOfInterest() : nullptr;
    m_pointOfInterest = layoutPoint ? layoutPoint->GetName() : nullptr;
    ASSERTMSG(!label || m_pointOfInterest, "m_pointOfInterest");
}

// The param serves as a flag and is not dereferenced: null makes no tool tip, any other value
// does.
void CPointOfInterest::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    if (!param)
        return;
    ASSERTMSG(m_pointOfInterest, "m_pointOfInterest");
    if (m_pointOfInterest) {
        CtlDialogCreateToolTipCoded(ThisFrame(), WORLD_MAP_POI_CHILD_TOOLTIP,
                                    TextGetCoded(m_pointOfInterest->GetTextName()));
    }
}

// Ctrl puts the link into the chat line, Shift says it; either closes the
// map. Other presses change nothing.
void CPointOfInterest::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* mouse = static_cast<const FrameMouseMsg*>(param);
    // Without a definition a press is dropped silently, unlike the hover, which asserts.
    if (!mouse || mouse->button != WORLD_MAP_POI_LEFT_BUTTON || !m_pointOfInterest)
        return;
    // The modifier word is compared whole, not bit by bit, so Ctrl with Shift (2 + 4 = 6) matches
    // neither branch and leaves the map open.
    if (mouse->modifiers == WORLD_MAP_POI_MODIFIER_INSERT_LINK)
        ChatInsertMapLink(m_pointOfInterest->GetDataId());
    else if (mouse->modifiers == WORLD_MAP_POI_MODIFIER_SEND_LINK)
        ChatSendMapLink(m_pointOfInterest->GetDataId());
    else
        return;
    // The zero is the message's payload, passed by address: it asks for the map to be hidden.
    uint32_t shown = 0;
    FrameBroadcastMsg(DIALOG_MGR_MSG_WORLD_MAP, &shown, nullptr);
}

class CWaypointSelect final : public TCtlInstance<CWaypointSelect> {
public:
    void OnCreate(const Vec2* point);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void* out);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void* out);

private:
    void CreateButton(uint32_t kind);

    // Copied at creation, so the creator's Vec2 need not outlive the call. It is returned with the
    // choice and takes no part in the layout.
    Vec2 m_point = {0, 0};
};

// A null point is reported, yet the buttons are still made and a choice then carries {0, 0}.
void CWaypointSelect::OnCreate(const Vec2* point) {
    ASSERTMSG(point, "msg.createParam");
    if (point)
        m_point = *point;
    for (uint32_t kind = 0; kind < WORLD_MAP_WAYPOINT_KINDS; ++kind)
        CreateButton(kind);
}

// A kind whose configuration entry names no marker gets no button: the
// configuration reports the missing entry, this a definition the markers
// do not know.
void CWaypointSelect::CreateButton(uint32_t kind) {
    // Kinds map to consecutive entries: kind 2 reads entry 119 + 2 = 121.
    const uint32_t config = WORLD_MAP_WAYPOINT_CONFIG_FIRST + kind;
    const auto* def = static_cast<const Content::IContentDef*>(
        CfgTableGetTargetDef(config, WORLD_MAP_WAYPOINT_MARKER_CONTENT_TYPE));
    if (!def)
        return;
    // The configuration yields a general content definition; its uid is the key to the marker that
    // holds the icon and name.
    const MarkerClient::IMarkerDef* markerDef = MarkerClient::MkrCliFindMarkerDef(def->GetUid());
    if (!markerDef) {
        LogMsg(LOG_SEVERITY_ERROR, "World map waypoint select: configuration entry %u names no marker.", config);
        return;
    }
    const char16_t* icon = markerDef->GetIconFile();
    // The same icon fills all four image slots, so the button's states do not differ by picture
    // file.
    const CtlBtnIconSet icons = {{WORLD_MAP_WAYPOINT_BUTTON_SIZE, WORLD_MAP_WAYPOINT_BUTTON_SIZE},
                                 {0, 0, WORLD_MAP_WAYPOINT_BUTTON_SIZE, WORLD_MAP_WAYPOINT_BUTTON_SIZE},
                                 icon,
                                 icon,
                                 icon,
                                 icon};
    // The kind becomes the child code, which the other handlers rely on. A failed creation returns
    // 0 and skips the text.
    if (const uint32_t button = FrameCreate(ThisFrame(), WORLD_MAP_WAYPOINT_BUTTON_STYLE, kind, CtlIconButtonProc,
                                            const_cast<CtlBtnIconSet*>(&icons)))
        CtlBtnIconSetText(button, markerDef->GetNameText());
}

// The choice goes up with the point the pop-up was opened at; then the
// pop-up closes.
void CWaypointSelect::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    // The range check keeps children other than the kind buttons from being sent up as a choice.
    if (!notify || notify->notifyId != CTL_BTN_NOTIFY_CLICKED || notify->childCode >= WORLD_MAP_WAYPOINT_KINDS)
        return;
    // The record lives on this stack frame, so a parent that wants it later must copy it during
    // the notification.
    WorldMapWaypointChoice choice = {notify->childCode, m_point};
    // The parent may destroy the pop-up while it hears the choice: nothing
    // of this object is touched after it.
    const uint32_t self = ThisFrame();
    NotifyParent(WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN, 0, &choice);
    if (FrameIsValid(self) && !FrameIsDestroying(self))
        FrameClose(self);
}

// Places the buttons from the left, aligned to the bottom edge. A missing kind does not advance x,
// so the rest close up: without kind 1 the left edges are 0, 42 and 84.
void CWaypointSelect::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    float x = sized->x0;
    for (uint32_t kind = 0; kind < WORLD_MAP_WAYPOINT_KINDS; ++kind) {
        const uint32_t button = GetChildFrame(kind);
        if (!button)
            continue;
        // Each button is fitted into the width still left of the row, not the full width.
        const Vec2 size = FrameGetNativeSizeFit(button, {sized->x1 - x, sized->y1 - sized->y0});
        FrameSetRect(button, {x, sized->y1 - size.y, x + size.x, sized->y1});
        x += size.x + WORLD_MAP_WAYPOINT_BUTTON_SPACING;
    }
}

// Must agree with the row laid out on sizing: widths add up, the tallest button gives the height.
// Four 32-unit buttons give 4 * 32 + 3 * 10 = 158 by 32; no buttons give 0 by 0.
void CWaypointSelect::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    Vec2 size = {0, 0};
    uint32_t buttons = 0;
    for (uint32_t kind = 0; kind < WORLD_MAP_WAYPOINT_KINDS; ++kind) {
        if (const uint32_t button = GetChildFrame(kind)) {
            const Vec2 native = FrameGetNativeSize(button);
            // The post-increment yields 0 for the first button found, whichever kind it is, so
            // spacing goes between buttons and not before the row.
            size.x += native.x + (buttons++ ? WORLD_MAP_WAYPOINT_BUTTON_SPACING : 0.0f);
            size.y = std::max(size.y, native.y);
        }
    }
    float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
    answer[0] = size.x;
    answer[1] = size.y;
}

}  // namespace
}  // namespace Ui::WorldMap

// The class has internal linkage, so other sources create the frame through this procedure.
void WorldMapPoiFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::WorldMap::CPointOfInterest::FrameProc(hdr, param, out);
}

// The create param arrives untyped and is read as a const Vec2*, so the caller must pass exactly
// that.
void WorldMapWaypointSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::WorldMap::CWaypointSelect::FrameProc(hdr, param, out);
}
