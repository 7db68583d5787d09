/*
 * Gives a map marker its frame on the compass: the icon while the marker is held at the edge, a
 * name label while it is not, and the tooltip and clicks in both cases. The free functions hold
 * the rules for visibility, icons, floors and turning, and the frame class applies them. The frame
 * listens both to its world map marker and to the marker context, either of which may go before it
 * does. Its handlers therefore fetch the marker through Marker() and accept null.
 */
#include "Game/Ui/Widgets/Compass/CompassMarker.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Agent/AgAgent.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Marker/Cli/MkrCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/CompassObjectFrame.h"
#include "Game/Ui/Widgets/Compass/CompassObjects.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"
#include "Game/WorldMapModel/WmmKinds.h"

#include <cmath>

namespace {

constexpr uint32_t COMPASS_MARKER_FIRST = 2;
constexpr uint32_t COMPASS_MARKER_TERM = 0x1000002;
constexpr uint32_t COMPASS_MARKER_MOUSE = 0x10;
constexpr uint32_t COMPASS_MARKER_MOUSE_CLICK = 0x17;
// Picks the button bits out of the mouse flags: 0x17 leaves 7 and 0x10 leaves 0, which is how
// OnObject tells a clickable marker from a plain one.
constexpr uint32_t COMPASS_MARKER_MOUSE_BUTTONS = 0x07;
// A map whose flags have bit 0 shows no compass markers on the compass.
constexpr uint32_t COMPASS_MAP_FLAG_NO_COMPASS_MARKERS = 1;
constexpr float COMPASS_MARKER_ART_SIZE = 32;
constexpr uint32_t COMPASS_MARKER_SHADER = 1;
constexpr uint32_t COMPASS_MARKER_SHADER_COLORED = 3;
constexpr uint32_t COMPASS_CURSOR_LINK = 1;
constexpr uint32_t COMPASS_LABEL_STYLE = 0x30;
constexpr int32_t COMPASS_LABEL_TEXT_STYLE = 6;
constexpr uint32_t COMPASS_LABEL_TEXT_FLAGS = 0x10;

// Both ends of the category range count. The mouse handler subtracts the first category to get a
// waypoint index from 0.
bool CompassMarkerIsWaypoint(const MarkerClient::IMarker& marker) {
    const uint32_t category = marker.GetClientMarkerType();
    return category >= COMPASS_MARKER_CATEGORY_WAYPOINT_FIRST && category <= COMPASS_MARKER_CATEGORY_WAYPOINT_LAST;
}

// The player's waypoints and the floor changers answer clicks.
bool CompassMarkerIsClickable(const MarkerClient::IMarker& marker) {
    return CompassMarkerIsWaypoint(marker) || marker.IsFloorChangerMarker();
}

}  // namespace

// On false the spec is left unwritten, so a caller must not read it. The map's flag holds back
// compass markers alone; other markers, and all markers while there is no map definition, get a
// frame.
bool CompassMarkerFrameSpecOf(const MarkerClient::IMarker& marker, CompassMarkerFrameSpec* spec) {
    const Content::IMapDef* map = MsCliGetMapDef();
    if (marker.IsCompassMarker() && map && (map->GetFlags() & COMPASS_MAP_FLAG_NO_COMPASS_MARKERS))
        return false;
    *spec = {COMPASS_MARKER_FIRST, COMPASS_MARKER_TERM,
             CompassMarkerIsClickable(marker) ? COMPASS_MARKER_MOUSE_CLICK : COMPASS_MARKER_MOUSE};
    return true;
}

bool CompassMarkerOnCompass(const MarkerClient::IMarker& marker) {
    return !marker.IsHidden();
}

// The distance limit applies to COMPASS_MARKER_FAR_TYPE alone. It is measured in the map plane,
// ignoring height, and compared squared to spare the root; a marker at exactly the limit is not
// drawn.
bool CompassMarkerDrawsOnRim(const MarkerClient::IMarker& marker, Vec2 characterMap) {
    if (marker.GetMarkerType() != COMPASS_MARKER_FAR_TYPE)
        return true;
    const Vec3 p = MkrCliPositionOf(&marker);
    const float dx = p.x - characterMap.x, dy = p.y - characterMap.y;
    return dx * dx + dy * dy < COMPASS_MARKER_FAR_SQUARED;
}

// A result of 0 means the type has no icon of its own, and painting then turns to the icon file of
// the marker's definition.
uint32_t CompassMarkerTypedIcon(uint32_t markerType) {
    switch (markerType) {
    case MarkerCommon::MARKER_TYPE_0: return COMPASS_ART_MARKER_TYPE_0;
    case MarkerCommon::MARKER_TYPE_QUEST: return COMPASS_ART_MARKER_TYPE_1;
    case MarkerCommon::MARKER_TYPE_10: return COMPASS_ART_MARKER_TYPE_10;
    default: return 0;
    }
}

// The first click goes to the marker's own floor, and a click made there goes to the far end. For
// a changer from 0 to 2 with its marker on 0, showing floor 1 gives 0, and showing 0 gives 2. A
// marker on a floor between the ends leads to the bottom.
int32_t CompassFloorChangerTarget(int32_t shownFloor, int32_t markerFloor, int32_t bottomFloor, int32_t topFloor) {
    if (shownFloor != markerFloor)
        return markerFloor;
    return markerFloor == bottomFloor ? topFloor : bottomFloor;
}

// The quarter turn is taken off because the unturned art points along +y: an offset of (0, 10)
// gives 0, and (10, 0) gives -pi/2.
float CompassMarkerWaypointTurn(float dx, float dy) {
    return std::atan2(dy, dx) - 1.5707964f;
}

namespace Ui::Compass {

namespace {

// The base supplies m_object, m_onEdge and m_renderManager. m_worldMapMarker and m_listening
// record which of the two registrations still stand, so that the destructor undoes just those.
class CCompassMarkerFrame final : public TCompassObjectFrame<CCompassMarkerFrame>,
                                  public WM::IWorldMapMarkerNotify,
                                  public MarkerClient::IMarkerNotify {
public:
    ~CCompassMarkerFrame() {
        if (m_worldMapMarker)
            m_worldMapMarker->RemoveNotify(this);
        if (m_listening)
            MkrCliContextGet()->RemoveNotify(this);
    }

    void OnObject(uint32_t mouseFlags) {
        m_worldMapMarker = m_object->AsMarker();
        ASSERTMSG(m_worldMapMarker, "m_marker");
        if (!m_worldMapMarker)
            return;
        m_worldMapMarker->AddNotify(this);
        MkrCliContextGet()->AddNotify(this);
        m_listening = true;
        if (mouseFlags & COMPASS_MARKER_MOUSE_BUTTONS)
            FrameSetCursor(ThisFrame(), COMPASS_CURSOR_LINK);
        // Advance messages serve only to repaint at the edge, so they stay off until OnEdgeChanged
        // turns them on.
        FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
        MakeLabel();
    }
    // Icon and label take turns: going to the edge destroys the label, and leaving it makes the
    // label again.
    void OnEdgeChanged() {
        if (m_onEdge) {
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            if (const uint32_t label = GetChildFrame(COMPASS_OBJECT_CHILD_LABEL))
                FrameDestroy(label);
        } else {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            MakeLabel();
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        MarkerClient::IMarker* marker = Marker();
        if (!m_onEdge || !marker)
            return;
        // Without a controlled agent the distance is measured from the map's origin.
        IAgent* agent = CharClientContext()->GetControlledAgent();
        const Vec3 at = agent ? agent->GetPosition() : Vec3{0, 0, 0};
        if (!CompassMarkerDrawsOnRim(*marker, {at.x, at.y}))
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        FrameContentParams params;
        params.Init();
        // Waypoints alone are turned and resized to the host's icon size; other icons fill the
        // paint rectangle upright.
        if (CompassMarkerIsWaypoint(*marker))
            rect = TurnOutward(rect, &params);
        const MarkerClient::IMarkerDef* def = marker->GetMarkerDef();
        uint32_t shader = COMPASS_MARKER_SHADER;
        if (def && (def->GetFlags() & MarkerClient::MARKER_DEF_FLAG_COLORED_BANG)) {
            shader = COMPASS_MARKER_SHADER_COLORED;
            params.SetColor(MkrCliColorWord(marker));
        }
        const Vec2 art = {COMPASS_MARKER_ART_SIZE, COMPASS_MARKER_ART_SIZE};
        // The type's icon wins over the definition's file, and with neither nothing is drawn.
        if (const uint32_t typed = CompassMarkerTypedIcon(marker->GetMarkerType()))
            UiArtDrawQuad(ThisFrame(), typed, shader, art, params, rect, 0);
        else if (def && def->GetIconFile() && *def->GetIconFile())
            UiArtDrawNamedQuad(ThisFrame(), def->GetIconFile(), shader, art, params, rect, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        MarkerClient::IMarker* marker = Marker();
        if (!marker || static_cast<const FrameMouseMsg*>(param)->button != 0)
            return;
        if (CompassMarkerIsWaypoint(*marker)) {
            CharClient::IPlayer* player = CharClientContext()->GetControlledPlayer();
            ASSERTMSG(player, "player");
            if (player)
                player->ClearWaypoint(marker->GetClientMarkerType() - COMPASS_MARKER_CATEGORY_WAYPOINT_FIRST);
        } else if (marker->IsFloorChangerMarker() && m_renderManager->IsFullMap()) {
            GoToOtherFloor(*marker);
        }
    }
    // Centres the label across the frame with its lower edge on the frame's top. A label 80 wide
    // on a frame 32 wide starts at x = -24 and so overhangs evenly.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t label = GetChildFrame(COMPASS_OBJECT_CHILD_LABEL);
        if (!label)
            return;
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        const Vec2 text = FrameGetNativeSize(label);
        FrameSetPosAndSize(label, {(sized->width - text.x) / 2, sized->height}, text);
    }
    // With a null param the handler does no more than repaint at the edge; the tooltip and the
    // raised layer need both a param and a marker.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (m_onEdge)
            FrameInvalidate(ThisFrame());
        MarkerClient::IMarker* marker = Marker();
        if (!param || !marker)
            return;
        OpenToolTip(marker);
        RaiseLayer();
    }
    // At the edge the waypoint's angle and the far marker's distance can change without any
    // message to this frame, hence the repaint on each advance.
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }

    // IWorldMapMarkerNotify
    void OnHighlightChanged(WM::IWorldMapMarker* marker) override {
        ASSERTMSG(marker == m_worldMapMarker, "marker == m_marker");
        FrameInvalidate(ThisFrame());
    }
    // Clearing the pointer makes Marker() null from here on and keeps the destructor from calling
    // a marker that is gone.
    void OnMarkerDestroyed(WM::IWorldMapMarker* marker) override {
        ASSERTMSG(marker == m_worldMapMarker, "marker == m_marker");
        marker->RemoveNotify(this);
        m_worldMapMarker = nullptr;
    }

    // IMarkerNotify
    void OnMarkerFlagsChanged(MarkerClient::IMarker* marker, uint32_t) override {
        // The context reports flag changes of other markers too, so those are filtered out.
        if (marker == Marker())
            FrameInvalidate(ThisFrame());
    }
    // The destructor must not ask for the context once it has gone.
    void OnMarkerContextDestroyed() override { m_listening = false; }

private:
    MarkerClient::IMarker* Marker() const { return m_worldMapMarker ? m_worldMapMarker->GetMarker() : nullptr; }

    // The name of an agent's marker of the labelled type, above the frame.
    void MakeLabel() {
        MarkerClient::IMarker* marker = Marker();
        if (!marker || marker->GetMarkerType() != COMPASS_MARKER_TYPE_LABELLED || GetChildFrame(COMPASS_OBJECT_CHILD_LABEL))
            return;
        const CharClient::CCharacter* character =
            marker->GetAgentId() ? CharClientContext()->GetCharacter(marker->GetAgentId()) : nullptr;
        if (!character || character->GetCodedName().empty())
            return;
        CtlTextRecord record{character->GetCodedName().c_str()};
        const uint32_t label =
            FrameCreate(ThisFrame(), COMPASS_LABEL_STYLE, COMPASS_OBJECT_CHILD_LABEL, CtlTextFrameProc, &record);
        if (!label)
            return;
        CtlTextSetStyle(label, COMPASS_LABEL_TEXT_STYLE);
        CtlInstanceFromFrame<ICtlText>(label)->SetTextFlags(COMPASS_LABEL_TEXT_FLAGS);
        // The label was created without a position; the sized handler is what places it.
        FrameInvalidateLayout(ThisFrame());
    }

    void GoToOtherFloor(const MarkerClient::IMarker& marker) const {
        const uint32_t id = marker.GetFloorChangerId();
        MapLayoutClient::IFloorChanger* changer = id ? MlCliContextGet()->GetFloorChanger(id) : nullptr;
        ASSERTMSG(changer, "floorChanger");
        if (!changer)
            return;
        m_renderManager->SetFloor(CompassFloorChangerTarget(m_renderManager->GetFloorId(), marker.GetFloor(),
                                                            changer->GetBottomFloor(), changer->GetTopFloor()));
    }

    // A waypoint's icon at the host's icon size on the frame's centre,
    // pointing away from the host's centre.
    FrameRect TurnOutward(const FrameRect& rect, FrameContentParams* params) const {
        const FrameRect self = FrameGetRect(ThisFrame());
        const FrameRect host = FrameGetRect(m_renderManager->GetParentFrameId());
        // Half the difference of the summed edges is the distance between centres: a frame from
        // 200 to 232 on a host from 0 to 200 gives (432 - 200) / 2 = 116.
        const float dx = (self.x0 + self.x1 - host.x0 - host.x1) / 2, dy = (self.y0 + self.y1 - host.y0 - host.y1) / 2;
        params->SetRotation(CompassMarkerWaypointTurn(dx, dy));
        const Vec2 icon = m_renderManager->GetIconSize();
        const float cx = (rect.x0 + rect.x1) / 2, cy = (rect.y0 + rect.y1) / 2;
        return {cx - icon.x / 2, cy - icon.y / 2, cx + icon.x / 2, cy + icon.y / 2};
    }

    void OpenToolTip(MarkerClient::IMarker* marker) {
        const uint32_t self = ThisFrame();
        // A point of interest gets the waypoint tooltip even when it has no name, and never falls
        // through to the plain one, which needs a name that is not empty.
        if (marker->GetPointOfInterestDef()) {
            if (ToolTip::IWaypoint* tip = CompassOpenWaypointToolTip(self, ToolTip::WAYPOINT_TOOL_TIP_STYLE_NO_COST))
                tip->SetMarker(marker);
            return;
        }
        const char16_t* name = marker->GetName();
        if (!name || !*name)
            return;
        // This data is a local and lives only until the function returns.
        ToolTip::MarkerToolTipData data;
        ToolTip::MarkerToolTipDataInit(&data, marker);
        CtlDialogCreateToolTip(self, COMPASS_OBJECT_CHILD_TOOL_TIP, {0, MarkerToolTipProc, &data});
    }

    WM::IWorldMapMarker* m_worldMapMarker = nullptr;
    bool m_listening = false;
};

}  // namespace

}  // namespace Ui::Compass

// The frame class is local to this source file, so this function is the way for other code to
// create frames of it.
void CompassMarkerFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassMarkerFrame::FrameProc(hdr, param, out);
}
