/*
 * Runs the full-screen world map as one frame that turns mouse, key, wheel and game-pad messages
 * into calls on a render manager it owns. Each tick applies drag or stick panning, advances the
 * manager, has it draw into a texture and then steps the opening or closing fade; painting copies
 * that texture to the screen. State bits shared by the handlers decide whether a held button drags
 * the map or draws on it. Closing starts the fade, and the fade's end destroys the frame, so a map
 * can be reopened while it fades. The host functions at the end create, find and toggle the map.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapFrame.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Game/Agent/Agent.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/Mission/MsCli.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/DragInertia/DragInertia.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"
#include "Game/Ui/Widgets/Compass/CompassArrow.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/Ui/Widgets/Compass/CompassMarker.h"
#include "Game/Ui/Widgets/Compass/CompassObjects.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapChrome.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapFloorChanger.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapPoi.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapProgress.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapTransition.h"
#include "Game/Ui/Widgets/WorldMap/WorldMapZoomChanger.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace {

// The frame's state bits.
enum : uint32_t {
    // DRAW_KEY and COORDINATES follow held keys, and BUTTON0 follows mouse button 0. SHOWN is
    // cleared as soon as closing starts, while the frame still exists. WORLD_HIDDEN records that
    // this frame turned world rendering off and still has to turn it on again.
    WORLD_MAP_FLAG_DRAW_KEY = 0x01,
    WORLD_MAP_FLAG_DRAGGING = 0x02,
    WORLD_MAP_FLAG_SHOWN = 0x04,
    WORLD_MAP_FLAG_BUTTON0 = 0x08,
    WORLD_MAP_FLAG_COORDINATES = 0x20,
    WORLD_MAP_FLAG_WORLD_HIDDEN = 0x40,
};

// RegisterInput registers these keys for key messages. The waypoint key is not among them: it is
// polled with FrameIsKeyDown when button 0 comes up.
constexpr uint32_t WORLD_MAP_KEYS[] = {WORLD_MAP_KEY_COORDINATES, WORLD_MAP_KEY_CLOSE,      WORLD_MAP_KEY_DRAW,
                                       WORLD_MAP_KEY_CENTER,      WORLD_MAP_KEY_FLOOR_DOWN, WORLD_MAP_KEY_FLOOR_UP,
                                       WORLD_MAP_KEY_ZOOM_IN,     WORLD_MAP_KEY_ZOOM_OUT};
// The frame toolkit's game-pad buttons end below the scene's: the close
// button 136 reaches the map only through the scene's toggle (135).
constexpr uint32_t WORLD_MAP_PAD_BUTTONS[] = {WORLD_MAP_PAD_CLOSE_SHOWN, WORLD_MAP_PAD_CENTER, WORLD_MAP_PAD_ZOOM_OUT,
                                              WORLD_MAP_PAD_ZOOM_IN};
constexpr uint32_t WORLD_MAP_KEY_FLAGS = 4;
constexpr uint32_t WORLD_MAP_MOUSE_MASK = 55;
constexpr uint32_t WORLD_MAP_CURSOR_NORMAL = 0;
constexpr uint32_t WORLD_MAP_CURSOR_DRAG = 2;
// Button numbers are also bit positions in the mouse message's held-buttons word, see IsHeld.
constexpr uint32_t WORLD_MAP_BUTTON_PRESSES = 0;
constexpr uint32_t WORLD_MAP_BUTTON_DRAG = 2;
constexpr uint32_t WORLD_MAP_CHILD_STYLE = FRAME_STYLE_SIZE_TO_PARENT;
constexpr uint32_t WORLD_MAP_FLOOR_CHANGER_STYLE = 176;
constexpr uint32_t WORLD_MAP_PANEL_STYLE = 48;
constexpr uint32_t WORLD_MAP_PANEL_BORDER = 0;
constexpr uint32_t WORLD_MAP_PANEL_BACKGROUND = 1;
constexpr float WORLD_MAP_ZOOM_MARGINS[4] = {10, 5, 30, 0};
// The map's ground while its picture is not drawn (deep water).
constexpr uint32_t WORLD_MAP_BACKGROUND_COLOR = 0xFF1B3444;
constexpr uint32_t WORLD_MAP_BACKGROUND_SHADER = 1;
// The children's layers.
constexpr int32_t WORLD_MAP_LAYER_CLOSE = 35652853;
constexpr int32_t WORLD_MAP_LAYER_PROGRESS = 35652854;
constexpr int32_t WORLD_MAP_LAYER_ZOOM = 35652855;
constexpr int32_t WORLD_MAP_LAYER_FLOOR = 35652856;
constexpr int32_t WORLD_MAP_LAYER_BORDER = 35652857;
constexpr int32_t WORLD_MAP_LAYER_DAMAGE = 35652858;
// Layout: the first column's insets (top, right, bottom), the room above
// the map's own panel; the floor changer's and the zoom changer's places.
constexpr float WORLD_MAP_INSET_TOP = 10;
constexpr float WORLD_MAP_INSET_RIGHT = 12;
constexpr float WORLD_MAP_INSET_BOTTOM = 24;
constexpr float WORLD_MAP_INSET_PANELS = 50;
constexpr float WORLD_MAP_INSET_FLOOR = 53;
constexpr float WORLD_MAP_INSET_AFTER_FLOOR = -5;
constexpr float WORLD_MAP_INSET_NO_FLOOR = 75;
constexpr float WORLD_MAP_INSET_ZOOM_RIGHT = -10;
constexpr uint32_t WORLD_MAP_PLACE_CORNER = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT;
constexpr uint32_t WORLD_MAP_PLACE_PANEL =
    FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;
// The floor changer also consumes height, so the zoom changer placed after it from the same
// rectangle does not land on it.
constexpr uint32_t WORLD_MAP_PLACE_FLOOR = WORLD_MAP_PLACE_CORNER | FRAME_MARGINS_CONSUME_Y;
// Item frames: the child codes and mouse flags of the map's objects.
constexpr uint32_t WORLD_MAP_MARKER_MOUSE = 16;
// The waypoint pop-up's dialog frame.
constexpr uint32_t WORLD_MAP_POPUP_STYLE = 52;
constexpr uint32_t WORLD_MAP_POPUP_DIALOG_STYLE = 49;
constexpr uint32_t WORLD_MAP_POPUP_BACKGROUND = 29;
constexpr uint32_t WORLD_MAP_POPUP_MASK = 6;
constexpr uint32_t WORLD_MAP_POPUP_BORDER = 2;
constexpr float WORLD_MAP_POPUP_MARGINS[4] = {5, 5, 5, 5};

using Ui::WorldMapManagers::IRendererManager;

// A null message matches no button. WorldMapPointOf has no such test, so its callers check the
// message first.
bool WorldMapIsButton(const void* param, uint32_t button) {
    return param && static_cast<const FrameMouseMsg*>(param)->button == button;
}

Vec2 WorldMapPointOf(const void* param) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    return {msg->x, msg->y};
}

// The controlled agent's map point, when there is one (the map may open
// before the character's agent has come).
bool WorldMapAgentPoint(Vec2* point) {
    IAgent* agent = CharClientContext()->GetControlledAgent();
    // On false the point is left untouched, so a caller that needs a value sets a default first,
    // as OnCreate does with (0, 0).
    if (!agent)
        return false;
    const Vec3 p = agent->GetPosition();
    *point = {p.x, p.y};
    return true;
}

// Fills the three outputs and hands the procedure back, so that a case can answer with one return.
// Cases that return null leave the outputs alone; GetObjectFrameParams has preset them.
FFrameProc WorldMapItem(FFrameProc proc, uint32_t first, uint32_t term, uint32_t mouse, uint32_t* childCodeFirst,
                        uint32_t* childCodeTerm, uint32_t* mouseFlags) {
    *childCodeFirst = first;
    *childCodeTerm = term;
    *mouseFlags = mouse;
    return proc;
}

// Compares agent ids, not pointers, because the model's agent and the game's agent are different
// interfaces. It is false when the model is no agent or nothing is controlled yet.
bool WorldMapIsControlledAgent(WorldMapModel::IWorldMapModel& model) {
    WorldMapModel::IWorldMapAgent* agent = model.AsAgent();
    IAgent* controlled = CharClientContext()->GetControlledAgent();
    return agent && controlled && agent->GetAgentId() == controlled->GetAgentId();
}

// The full map's frames of the map's objects: the compass's frames where
// they serve, in the map's own child codes (clear of its children).
FFrameProc WorldMapItemFrame(WorldMapModel::IWorldMapModel& model, uint32_t* first, uint32_t* term,
                             uint32_t* mouse) {
    // Each kind has its own range of child codes, and the ranges do not overlap: markers run from
    // 7 to 0x1000007, party members from 0x1000008, points of interest from 0x1000109, shrines
    // from 0x300010B and the player's arrow from 0x400010C. A new kind needs a range clear of
    // these, or two objects could claim one child code. A null result means that the object gets
    // no frame here.
    switch (model.GetModelType()) {
    case WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT:
        if (!WorldMapIsControlledAgent(model))
            return nullptr;
        return WorldMapItem(CompassPlayerArrowProc, 0x400010C, 0x500010C, 0, first, term, mouse);
    case WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL: {
        WorldMapModel::IWorldMapLabel* label = model.AsLabel();
        ASSERTMSG(label, "wmLabel");
        // The null test repeats the assertion's condition, so a run that goes on past the
        // assertion gets no frame instead of a null access.
        if (!label || label->GetLabelType() != WorldMapModel::WORLD_MAP_LABEL_TYPE_POINT_OF_INTEREST)
            return nullptr;
        return WorldMapItem(WorldMapPoiFrameProc, 0x1000109, 0x2000109, 17, first, term, mouse);
    }
    case WorldMapModel::WORLD_MAP_MODEL_TYPE_MARKER: {
        WorldMapModel::IWorldMapMarker* marker = model.AsMarker();
        ASSERTMSG(marker, "wmMarker");
        CompassMarkerFrameSpec spec;
        if (!marker || !marker->GetMarker() || !CompassMarkerFrameSpecOf(*marker->GetMarker(), &spec))
            return nullptr;
        // The marker's own mouse flags are kept and bit 16 is added: a spec with 1 gives 17, a
        // spec with 0 gives 16.
        return WorldMapItem(CompassMarkerFrameProc, 7, 0x1000007, spec.mouseFlags | WORLD_MAP_MARKER_MOUSE, first,
                            term, mouse);
    }
    case WorldMapModel::WORLD_MAP_MODEL_TYPE_PARTY:
        return WorldMapItem(CompassPartyFrameProc, 0x1000008, 0x1000108, 16, first, term, mouse);
    case WorldMapModel::WORLD_MAP_MODEL_TYPE_RES_SHRINE:
        return WorldMapItem(CompassShrineFrameProc, 0x300010B, 0x400010B, 17, first, term, mouse);
    default:
        return nullptr;
    }
}

}  // namespace

namespace Ui::WorldMap {

namespace {

// The frame is its own listener: the render manager, the fade, the floor changer, the character
// context and the preferences call back into it through its base interfaces. It owns the render
// manager and the target texture, while the character is merely watched. Those callbacks rely on
// the manager made in OnCreate, so it has to exist before the children and the fade are set up.
class CWorldMapFrame final : public TFrame<CWorldMapFrame, IWorldMapFrame>,
                             public CDialogBase,
                             public WorldMapManagers::IRendererParentFrame,
                             public CharClient::ICharacterNotify,
                             public CharClient::IContextNotify,
                             public ITransitionHelperNotify,
                             public ITransitionHelperWorld,
                             public IFloorChangerNotify,
                             public IPrefNotify {
public:
    CWorldMapFrame() : CDialogBase(WORLD_MAP_DIALOG_ID) {}
    // The order matters. World rendering comes back first if this frame had turned it off, then
    // the listeners and input are dropped. The floor and zoom changers were given the render
    // manager's pointer, so they are destroyed before it is freed.
    ~CWorldMapFrame() {
        if (m_flags & WORLD_MAP_FLAG_WORLD_HIDDEN)
            SetWorldHidden(false);
        SetCharacter(nullptr);
        CharClientContext()->RemoveNotify(this);
        DropInput();
        if (const uint32_t floors = GetChildFrame(WORLD_MAP_CHILD_FLOOR_CHANGER))
            FrameDestroy(floors);
        if (const uint32_t zoom = GetChildFrame(WORLD_MAP_CHILD_ZOOM_CHANGER))
            FrameDestroy(zoom);
        MmRenderManagerFree(m_rendererManager);
        if (m_target)
            GrTextureRelease(m_target);
        PrefContextGet()->Unsubscribe(this);
        // The view may already be gone when the game shuts down a map, so the camera mode is reset
        // only if a world view exists.
        if (WorldViewExists())
            WorldView()->SetCameraMode(TRANSITION_CAMERA_MODE_MAP, 0);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        PrefContextGet()->Subscribe(this);
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        m_flags |= WORLD_MAP_FLAG_SHOWN;
        RegisterInput();

        m_rendererManager = MmRenderManagerCreate(this);
        const Vec2 size = ViewSize(FrameGetScreenSize());
        // Without an agent the map opens about (0, 0), since WorldMapAgentPoint then leaves the
        // anchor as it is.
        Vec2 anchor{0, 0};
        WorldMapAgentPoint(&anchor);
        m_rendererManager->Initialize(anchor, 0, size, {0, 0, size.x, size.y}, 1, 1);
        m_rendererManager->SetSectorOutlines(PrefGetFlag(PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN) != 0);

        m_transition.Init(this, WORLD_MAP_FADE_SECONDS, this);
        m_transition.Open();
        // Applies the starting fade at once, so the frame does not stand at its default opacity
        // until the first fade callback.
        ApplyMapFade();

        // The zoom and floor changers are handed the render manager here, so it must be created
        // and initialized by now.
        MakeChildren();
        CharClientContext()->AddNotify(this);
        // The controlled character may still be null; OnControlledCharacterChanged picks it up
        // later.
        SetCharacter(CharClientContext()->GetControlledCharacter());
        LogMsg(LOG_SEVERITY_DEBUG, "World map: opened (map %u, floor %i).", CurrentMapId(),
               m_rendererManager->GetFloorId());
        NotifyParent(WORLD_MAP_NOTIFY_SHOWN, 1, nullptr);
    }

    // Frame messages.
    // The map's picture as the render manager drew it; its ground until
    // then.
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        CIGrMaterial* material =
            m_target ? GrMaterialCreateFromTexture(m_target, GR_MATERIAL_PACK_CLAMP, MATERIAL_CACHE_MATERIAL_FLAGS, 0)
                     : UiMaterialCache()->GetSolidMaterial(WORLD_MAP_BACKGROUND_COLOR, WORLD_MAP_BACKGROUND_SHADER);
        if (!material)
            return;
        if (m_target) {
            // The target is drawn at the size it was made with, m_targetSize, which can differ
            // from the present layout until DrawMap has replaced it.
            FrameContentParams params;
            params.Init();
            CtlDialogArtDrawQuad(ThisFrame(), params, material, m_targetSize, rect, 0, 0xFFFFFFFF);
            return;
        }
        FrameSetContentQuad(ThisFrame(), rect, material, {1, 1}, {0, 0}, 0);
        GrMaterialRelease(material);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // While dragging, the last pointer position is fed in on each tick, also when no move
        // message came. After release DragInertiaDecay supplies the remaining glide until it
        // reports that nothing is left.
        if (m_flags & WORLD_MAP_FLAG_DRAGGING) {
            DragInertiaMoveTo(&m_drag, m_lastPoint);
            Pan(m_drag.movement);
        } else if (DragInertiaDecay(&m_drag, dt)) {
            Pan(m_drag.movement);
        }
        float x = 0, y = 0;
        FrameGetGamepadStick(1, &x, &y);
        // Scaling by the elapsed time makes the stick's speed independent of the frame rate: full
        // deflection for 0.05 s pans by a twentieth of WORLD_MAP_STICK_PAN. The signs are reversed
        // because PanByPixels moves the map, so the view goes the way the stick points.
        if (x != 0 || y != 0)
            m_rendererManager->PanByPixels({-x * dt * WORLD_MAP_STICK_PAN, -y * dt * WORLD_MAP_STICK_PAN});
        // The manager advances after the panning and before the drawing, so the picture shows this
        // tick's view.
        m_rendererManager->Advance(dt);
        DrawMap();
        // The fade's end may destroy this frame: nothing after it.
        m_transition.Step(dt);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SHOW>, const FrameMsgHdr&, void* param, void*) {
        // A null parameter means hidden. Dropping the advance message stops panning, drawing and
        // the fade together, as all three run from it.
        if (!param) {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            return;
        }
        // Showing starts again from level 0, the closest, about the player. Without an agent the
        // old centre stays.
        m_rendererManager->SetZoomLevel(0, m_rendererManager->GetCenter(), false);
        CenterOnPlayer(false);
        m_transition.Open();
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        Layout(*static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The map asks for the whole screen as its natural size.
        const Vec2 screen = FrameGetScreenSize();
        msg->answer[0] = screen.x;
        msg->answer[1] = screen.y;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (!param || m_transition.IsTransitioning())
            return;
        const Vec2 point = WorldMapPointOf(param);
        if (WorldMapIsButton(param, WORLD_MAP_BUTTON_PRESSES)) {
            // A further press message while button 0 is already down does not begin a second
            // canvas stroke.
            if (!(m_flags & WORLD_MAP_FLAG_BUTTON0)) {
                m_flags |= WORLD_MAP_FLAG_BUTTON0;
                if ((m_flags & WORLD_MAP_FLAG_DRAW_KEY) && !IsHeld(param, WORLD_MAP_BUTTON_DRAG))
                    m_rendererManager->CanvasPointerDown(point);
            }
            // The press point is where the drag threshold is measured from; the last point is
            // where a stroke or drag begins if the draw key changes during the press.
            m_pressPoint = m_lastPoint = point;
        } else if (WorldMapIsButton(param, WORLD_MAP_BUTTON_DRAG)) {
            // Button 2 drags at once, without the distance that button 0 must cover first.
            m_pressPoint = point;
            StartDragging(point);
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
        if (!param || m_transition.IsTransitioning())
            return;
        const Vec2 point = WorldMapPointOf(param);
        if (m_flags & WORLD_MAP_FLAG_DRAGGING) {
            DragInertiaMoveTo(&m_drag, point);
            Pan(m_drag.movement);
            m_lastPoint = point;
        } else if (m_flags & WORLD_MAP_FLAG_BUTTON0) {
            if (m_flags & WORLD_MAP_FLAG_DRAW_KEY) {
                m_rendererManager->CanvasPointerMove(point);
                m_lastPoint = point;
            } else {
                // Compares squared distances, which saves the root: a pointer moved 3 across and 4
                // up gives 25. The drag then starts from the current point, not the press point,
                // so the map does not jump by the distance already covered.
                const float dx = point.x - m_pressPoint.x, dy = point.y - m_pressPoint.y;
                if (dx * dx + dy * dy > WORLD_MAP_DRAG_START_SQ)
                    StartDragging(point);
            }
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        if (!param || m_transition.IsTransitioning())
            return;
        const Vec2 point = WorldMapPointOf(param);
        if (WorldMapIsButton(param, WORLD_MAP_BUTTON_PRESSES) && (m_flags & WORLD_MAP_FLAG_BUTTON0)) {
            m_flags &= ~WORLD_MAP_FLAG_BUTTON0;
            // With button 2 also held, the press belongs to a drag and no stroke is passed to the
            // canvas. The same test guards the start of a stroke.
            if ((m_flags & WORLD_MAP_FLAG_DRAW_KEY) && !IsHeld(param, WORLD_MAP_BUTTON_DRAG))
                m_rendererManager->CanvasPointerUp(point);
            if (m_flags & WORLD_MAP_FLAG_COORDINATES)
                PrintCoordinates(point);
            if (FrameIsKeyDown(WORLD_MAP_KEY_WAYPOINT))
                PlaceWaypoint(point);
        }
        // The drag goes on while either button is still held. If button 0 comes up and button 2
        // stays down, the word holds 4 and dragging continues.
        if (!IsHeld(param, WORLD_MAP_BUTTON_PRESSES) && !IsHeld(param, WORLD_MAP_BUTTON_DRAG))
            StopDragging();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A null parameter means the pointer has left the frame. An unfinished stroke is ended
        // here, because the moves that would continue it now go elsewhere.
        if (param)
            return;
        FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_NORMAL);
        if ((m_flags & WORLD_MAP_FLAG_DRAW_KEY) && (m_flags & WORLD_MAP_FLAG_BUTTON0))
            m_rendererManager->CanvasEndStroke();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr&, void* param, void*) {
        if (!param)
            return;
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        // For wheel messages the button field carries the signed wheel delta, so it is converted
        // back to a signed number before its sign is tested.
        const int32_t delta = int32_t(msg->button);
        // With the draw key held the wheel changes floors, one per message whatever the size of
        // the delta. That works during the fade as well, while zooming waits for its end.
        if (FrameIsKeyDown(WORLD_MAP_KEY_DRAW)) {
            if (delta)
                StepFloor(delta > 0 ? 1 : -1);
            return;
        }
        if (!m_transition.IsTransitioning())
            m_rendererManager->OnMouseWheel(delta, WorldMapPointOf(param), WORLD_MAP_WHEEL_MAX_ZOOM,
                                            WORLD_MAP_WHEEL_STEP);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            OnKey(static_cast<const FrameKeyMsg*>(param)->key, true);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_UP>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            OnKey(static_cast<const FrameKeyMsg*>(param)->key, false);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GAMEPAD_BUTTON>, const FrameMsgHdr&, void* param, void*) {
        if (param)
            OnGamepadButton(*static_cast<const uint32_t*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        // The close button can still be clicked during the closing fade; the SHOWN test ignores
        // that click.
        if (msg->childCode == WORLD_MAP_CHILD_CLOSE && msg->notifyId == CTL_BTN_NOTIFY_CLICKED) {
            if (m_flags & WORLD_MAP_FLAG_SHOWN)
                SetShown(false);
        } else if (msg->childCode == WORLD_MAP_CHILD_WAYPOINT_SELECT &&
                   msg->notifyId == WORLD_MAP_WAYPOINT_NOTIFY_CHOSEN && msg->data) {
            // The choice already holds continent coordinates, taken when the pop-up opened, so
            // panning in the meantime does not move the waypoint.
            const auto* choice = static_cast<const WorldMapWaypointChoice*>(msg->data);
            SendWaypoint(choice->kind, choice->point);
        }
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
        case WORLD_MAP_MSG_GET_RENDERER_MANAGER:
            ASSERTMSG(out, "param");
            if (out)
                *static_cast<IRendererManager**>(out) = m_rendererManager;
            break;
        case WORLD_MAP_MSG_SET_SHOWN:
            ASSERTMSG(param, "data != NULL");
            // The message carries a pointer to a 32-bit value, not to a bool; senders must pass a
            // variable of that size.
            if (param)
                SetShown(*static_cast<const uint32_t*>(param) != 0);
            break;
        case WORLD_MAP_MSG_GET_SHOWN:
            ASSERTMSG(out, "isShown != NULL");
            if (out)
                *static_cast<uint32_t*>(out) = IsShown();
            break;
        case WORLD_MAP_MSG_ZOOM_IN_AT:
            ASSERTMSG(param, "data != NULL");
            // Level 0 is the closest, so there is nothing further in. The point comes in the
            // frame's pixels and is converted to the continent's y-up coordinates that ZoomInLevel
            // is given.
            if (param && m_rendererManager->GetZoomLevel() > 0)
                m_rendererManager->ZoomInLevel(
                    m_rendererManager->ParentPixelsToContinentYUp(*static_cast<const Vec2*>(param)));
            break;
        default:
            break;
        }
    }

    // IWorldMapFrame
    IRendererManager* GetRendererManager() const override { return m_rendererManager; }
    bool IsShown() const override { return m_flags & WORLD_MAP_FLAG_SHOWN; }
    void SetShown(bool shown) override {
        // A repeated request does nothing, so the parent is notified once per change.
        if (shown == IsShown())
            return;
        if (shown) {
            // A closing map is still alive until its fade ends, so showing it again turns the same
            // frame's fade round and gives back the input that closing dropped.
            m_flags |= WORLD_MAP_FLAG_SHOWN;
            m_transition.Open();
            FrameShow(ThisFrame(), true);
            ApplyMapFade();
            RegisterInput();
            LogMsg(LOG_SEVERITY_DEBUG, "World map: opened again while closing.");
        } else {
            // Closing merely starts the fade: IsShown is false from here on, and the frame is
            // destroyed later in OnTransitionClosed. Input is dropped at once so that a fading map
            // takes no more keys or clicks.
            m_flags &= ~WORLD_MAP_FLAG_SHOWN;
            m_transition.Close();
            DropInput();
            LogMsg(LOG_SEVERITY_DEBUG, "World map: closing.");
        }
        NotifyParent(WORLD_MAP_NOTIFY_SHOWN, shown, nullptr);
    }

    // IRendererParentFrame
    uint32_t GetFrameId() const override { return ThisFrame(); }
    bool IsFullMap() const override { return true; }
    Vec2 GetIconSize() const override { return {WORLD_MAP_ICON_SIZE, WORLD_MAP_ICON_SIZE}; }
    void OnInteriorShown(uint32_t) override {}
    void OnInteriorHidden() override {}
    FFrameProc GetObjectFrameParams(WorldMapModel::IWorldMapModel& model, uint32_t* childCodeFirst,
                                    uint32_t* childCodeTerm, uint32_t* mouseFlags) const override {
        *childCodeFirst = *childCodeTerm = *mouseFlags = WorldMapManagers::RENDER_MANAGER_NONE;
        return WorldMapItemFrame(model, childCodeFirst, childCodeTerm, mouseFlags);
    }
    bool WantsObject(WorldMapModel::IWorldMapModel&) const override { return true; }

    // Character events.
    void OnSetFacing(CharClient::CCharacter*, const Vec3&) override {
        // Turning the watched character closes the map. The test skips the further facing changes
        // that arrive during the fade.
        if (IsShown())
            SetShown(false);
    }
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        // Drops the pointer before the character goes away; SetCharacter also calls RemoveNotify
        // on it, so this must run while the character can still be called.
        if (character == m_character)
            SetCharacter(nullptr);
    }
    void OnControlledCharacterChanged(CharClient::CCharacter*) override {
        // Asks the context for the character instead of using the argument, so both this path and
        // OnCreate read the same source.
        SetCharacter(CharClientContext()->GetControlledCharacter());
    }
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override {
        if (pref == PREF_FLAG_MAP_SECTOR_OUTLINES_ARE_SHOWN)
            m_rendererManager->SetSectorOutlines(value != 0);
    }
    void OnFloorChosen(int32_t floor) override {
        // Reached from a click on the floor changer and from StepFloor, so both ways of changing
        // the floor end in the same call.
        m_rendererManager->SetFloor(floor);
        LogMsg(LOG_SEVERITY_DEBUG, "World map: floor %i shown.", floor);
    }

    // The fade.
    void OnMapFadeChanged(float) override { ApplyMapFade(); }
    void OnTransitionStateChanged(uint32_t oldState) override {
        // The world stops rendering once the map is fully open and covers it, and starts again as
        // soon as the open state is left, so that it is there to be seen through the fade. The
        // flag tests keep disable and enable calls in pairs.
        if (oldState == TRANSITION_OPEN) {
            if (m_flags & WORLD_MAP_FLAG_WORLD_HIDDEN)
                SetWorldHidden(false);
        } else if (m_transition.GetState() == TRANSITION_OPEN && !(m_flags & WORLD_MAP_FLAG_WORLD_HIDDEN)) {
            SetWorldHidden(true);
        }
    }
    void OnTransitionClosed() override {
        LogMsg(LOG_SEVERITY_DEBUG, "World map: closed.");
        // This deletes the object whose fade step is running, so callers up to the advance handler
        // must not touch a member after it.
        FrameDestroy(ThisFrame());
    }
    void SetMapCamera(bool on) override {
        if (WorldViewExists())
            WorldView()->SetCameraMode(TRANSITION_CAMERA_MODE_MAP, on);
    }
    void SetCameraTransition(float blend) override {
        if (WorldViewExists())
            WorldView()->SetCameraTransition(blend);
    }
    void PlaySound(uint32_t sound) override { AuPlayUiSound(sound); }
    void ZoomToPlayer() override {
        m_rendererManager->SetZoom(0, m_rendererManager->GetCenter(), false);
        CenterOnPlayer(false);
    }
    bool IsViewSettled() override {
        const IWorldMapRenderer* renderer = m_rendererManager->GetRenderer();
        // Without a renderer there is no view to wait for, so the fade is not held up.
        if (!renderer)
            return true;
        const MathRect view = renderer->GetViewBounds(), target = renderer->GetTargetViewBounds();
        // All four edges are compared, because a zoom about the centre moves the edges while the
        // centre stays put.
        return std::fabs(view.x0 - target.x0) <= TRANSITION_VIEW_SETTLED &&
               std::fabs(view.y0 - target.y0) <= TRANSITION_VIEW_SETTLED &&
               std::fabs(view.x1 - target.x1) <= TRANSITION_VIEW_SETTLED &&
               std::fabs(view.y1 - target.y1) <= TRANSITION_VIEW_SETTLED;
    }

private:
    // Whole pixels keep the view and the render target equal in size: 1919.6 becomes 1920, where
    // the unsigned conversion in DrawMap alone would give 1919.
    static Vec2 ViewSize(Vec2 size) { return {std::round(size.x), std::round(size.y)}; }
    // With the word at 5 (binary 101) buttons 0 and 2 are held and button 1 is not.
    static bool IsHeld(const void* param, uint32_t button) {
        return (static_cast<const FrameMouseMsg*>(param)->buttons >> button) & 1;
    }
    static uint32_t CurrentMapId() {
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        return mapDef ? mapDef->GetDataId() : 0;
    }

    void MakeChildren() {
        const uint32_t self = ThisFrame();
        FrameSetLayer(FrameCreate(self, WORLD_MAP_CHILD_STYLE, WORLD_MAP_CHILD_BORDER, WorldMapBorderProc, nullptr),
                      WORLD_MAP_LAYER_BORDER);
        const uint32_t damage = FrameCreate(self, WORLD_MAP_CHILD_STYLE, WORLD_MAP_CHILD_DAMAGE, GpnDamageTrimmingProc, nullptr);
        FrameSetLayer(damage, WORLD_MAP_LAYER_DAMAGE);
        // The damage overlay covers the whole map, so it must not take the mouse, or clicks would
        // stop at it.
        FrameEnableMouse(damage, 0);
        // The progress panels: the current map's (shown only with a
        // category row) and the world's.
        const Content::IMapDef* mapDef = MsCliGetMapDef();
        if (const uint32_t panel = MakePanel(WORLD_MAP_CHILD_PROGRESS_MAP, WorldMapProgressFrameProc)) {
            // The progress functions work on the page inside the dialog, while showing and
            // layering apply to the dialog around it.
            const uint32_t page = CtlDialogGetPage(panel);
            WorldMapProgressSetMap(page, mapDef);
            FrameShow(panel, WorldMapProgressHasCategoryRow(page));
        }
        if (const uint32_t panel = MakePanel(WORLD_MAP_CHILD_PROGRESS_ALL, WorldMapProgressFrameProc))
            WorldMapProgressSetMap(CtlDialogGetPage(panel), nullptr);
        // In this style the frame has neither zoom changer, close button nor floor changer. Later
        // code finds these children by code and copes with their absence.
        if (FrameTestStyles(self, FRAME_STYLE_EX))
            return;
        if (const uint32_t zoom = MakePanel(WORLD_MAP_CHILD_ZOOM_CHANGER, ZoomChangerProc)) {
            CtlDialogSetMargins(zoom, WORLD_MAP_ZOOM_MARGINS);
            FrameSetLayer(zoom, WORLD_MAP_LAYER_ZOOM);
            if (const uint32_t page = CtlDialogGetPage(zoom))
                CtlInstanceFromFrame<IZoomChanger>(page)->BindRendererManager(m_rendererManager);
        }
        FrameSetLayer(WorldMapCloseButtonCreate(self, WORLD_MAP_CHILD_CLOSE), WORLD_MAP_LAYER_CLOSE);
        // A map with one floor or none gets no floor changer, so the list read below has at least
        // two entries.
        if (!mapDef || mapDef->GetWorldMapFloorGroupCount() <= 1)
            return;
        const uint32_t floors = FrameCreate(self, WORLD_MAP_FLOOR_CHANGER_STYLE, WORLD_MAP_CHILD_FLOOR_CHANGER,
                                            FloorChangerProc, static_cast<IFloorChangerNotify*>(this));
        FrameSetLayer(floors, WORLD_MAP_LAYER_FLOOR);
        // The player's floor is shown; on a floor the map does not list
        // (still unknown), its first.
        const int32_t* list = mapDef->GetWorldMapFloorGroup();
        const uint32_t count = mapDef->GetWorldMapFloorGroupCount();
        const int32_t playerFloor = MlCliContextGet()->GetCurrentFloor();
        // With floors 0, 1 and 2 and the player on 5, floor 0 is shown, while 5 is still passed as
        // the player's floor.
        const bool listed = std::find(list, list + count, playerFloor) != list + count;
        if (IFloorChanger* changer = FloorChanger())
            changer->Init(m_rendererManager, count, list, listed ? playerFloor : list[0], playerFloor);
    }
    // A dialog frame of the panels' look (no border, background 1) about
    // the page.
    uint32_t MakePanel(uint32_t code, FFrameProc page) {
        const uint32_t panel = CtlDialogCreate(ThisFrame(), WORLD_MAP_PANEL_STYLE, code, 0, page, nullptr);
        if (!panel)
            return 0;
        CtlDialogSetBorder(panel, WORLD_MAP_PANEL_BORDER);
        CtlDialogSetBackground(panel, WORLD_MAP_PANEL_BACKGROUND);
        // The zoom changer is made with the same look, but MakeChildren gives it its own layer.
        if (code != WORLD_MAP_CHILD_ZOOM_CHANGER)
            FrameSetLayer(panel, WORLD_MAP_LAYER_PROGRESS);
        return panel;
    }
    // Null on a map with a single floor and in the style without these controls, so callers test
    // the result.
    IFloorChanger* FloorChanger() const {
        const uint32_t frame = GetChildFrame(WORLD_MAP_CHILD_FLOOR_CHANGER);
        return frame ? CtlInstanceFromFrame<IFloorChanger>(frame) : nullptr;
    }

    void Layout(const FrameSizedMsg& sized) {
        const Vec2 size = ViewSize({sized.width, sized.height});
        // DrawMap makes its target at this size; until the first layout it is (0, 0) and nothing
        // is drawn.
        m_viewSize = size;
        const FrameRect rect = {0, 0, sized.width, sized.height};
        m_rendererManager->SetParentRect(size, rect, 1);
        if (const uint32_t border = GetChildFrame(WORLD_MAP_CHILD_BORDER))
            FrameSetPosAndSize(border, {0, 0}, {sized.width, sized.height});
        if (const uint32_t damage = GetChildFrame(WORLD_MAP_CHILD_DAMAGE))
            FrameSetPosAndSize(damage, {0, 0}, {sized.width, sized.height});
        // Two columns are laid out from two copies of the frame's rectangle. In a 1920 x 1080
        // frame the first insets leave 1908 x 1046. Place passes the rectangle by pointer and the
        // consuming flags shrink it, so the order of the calls is the order on the screen.
        FrameRect first = rect;
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &first, WORLD_MAP_INSET_TOP);
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &first, WORLD_MAP_INSET_RIGHT);
        FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &first, WORLD_MAP_INSET_BOTTOM);
        Place(WORLD_MAP_CHILD_CLOSE, WORLD_MAP_PLACE_CORNER, &first);
        Place(WORLD_MAP_CHILD_PROGRESS_ALL, WORLD_MAP_PLACE_PANEL, &first);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &first, WORLD_MAP_INSET_PANELS);
        Place(WORLD_MAP_CHILD_PROGRESS_MAP, WORLD_MAP_PLACE_PANEL, &first);
        FrameRect second = rect;
        // With a floor changer the zoom changer's place follows from what that panel consumed, and
        // the inset of -5 gives 5 units back. Without one, a fixed inset of 75 sets the height.
        if (GetChildFrame(WORLD_MAP_CHILD_FLOOR_CHANGER)) {
            FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &second, WORLD_MAP_INSET_FLOOR);
            Place(WORLD_MAP_CHILD_FLOOR_CHANGER, WORLD_MAP_PLACE_FLOOR, &second);
            FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &second, WORLD_MAP_INSET_AFTER_FLOOR);
        } else {
            FrameMarginsInset(FRAME_MARGINS_PLACE_BOTTOM, &second, WORLD_MAP_INSET_NO_FLOOR);
        }
        FrameMarginsInset(FRAME_MARGINS_PLACE_RIGHT, &second, WORLD_MAP_INSET_ZOOM_RIGHT);
        Place(WORLD_MAP_CHILD_ZOOM_CHANGER, WORLD_MAP_PLACE_CORNER, &second);
    }
    void Place(uint32_t code, uint32_t flags, FrameRect* margins) const {
        // A child that was not made takes no room, so the rectangle stays as it was for the next
        // one.
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, flags, margins, nullptr);
    }

    // The render manager draws the map into the frame's own target, the
    // frame's laid-out size, cleared to the map's ground first. The target
    // is opaque: what lies beneath the map (the world's floaters) must not
    // show through where the map's art is translucent.
    void DrawMap() {
        // Runs before painting, from the advance handler, because it switches the device's render
        // target and matrices. Each early return leaves the device state unchanged.
        if (!GrDeviceIsAvailable())
            return;
        const Vec2 size = m_viewSize;
        if (size.x < 1 || size.y < 1)
            return;
        // A target of another size cannot be reused. After a failed creation m_target stays null,
        // so the next tick tries again and painting falls back to the solid ground.
        if (m_target && (size.x != m_targetSize.x || size.y != m_targetSize.y)) {
            GrTextureRelease(m_target);
            m_target = nullptr;
        }
        if (!m_target) {
            m_target = GrTextureCreateRenderTargetRgb({unsigned(size.x), unsigned(size.y)}, false);
            m_targetSize = size;
            if (!m_target)
                return;
        }
        GrDevSetRenderTarget(m_target, true);
        // The manager sets its own matrices while drawing. The three stacks are saved here and
        // popped below, so that the rest of the frame's drawing finds its matrices unchanged.
        for (const uint32_t stack : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
            GrTransPush(stack);
        // Set after the target is switched, so that it covers the whole map texture.
        GrDevSetViewport({0, 0, 1, 1});
        const uint32_t ground = WORLD_MAP_BACKGROUND_COLOR;
        GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &ground);
        m_rendererManager->Render();
        for (const uint32_t stack : {GR_TRANSFORM_PROJECTION, GR_TRANSFORM_VIEW, GR_TRANSFORM_WORLD})
            GrTransPop(stack, 1);
        GrDevSetRenderTarget(nullptr, true);
        // Painting happens on demand, so the new picture needs this request to reach the screen.
        FrameInvalidate(ThisFrame());
    }
    void ApplyMapFade() { FrameSetOpacity(ThisFrame(), m_transition.GetMapFade()); }
    void SetWorldHidden(bool hidden) {
        // The flag is updated before the world view is looked for, so it follows the request even
        // when there is no view to switch.
        if (hidden)
            m_flags |= WORLD_MAP_FLAG_WORLD_HIDDEN;
        else
            m_flags &= ~WORLD_MAP_FLAG_WORLD_HIDDEN;
        if (!WorldViewExists())
            return;
        if (hidden)
            WorldView()->DisableWorldRender();
        else
            WorldView()->EnableWorldRender();
    }

    // Paired with DropInput: called on creation and on reopening, undone on closing and in the
    // destructor.
    void RegisterInput() {
        const uint32_t self = ThisFrame();
        for (uint32_t button : WORLD_MAP_PAD_BUTTONS)
            FrameRegisterGamepadButton(self, button, 0);
        for (uint32_t key : WORLD_MAP_KEYS)
            FrameRegisterKey(self, key, WORLD_MAP_KEY_FLAGS);
        FrameEnableMouse(self, WORLD_MAP_MOUSE_MASK);
    }
    void DropInput() {
        const uint32_t self = ThisFrame();
        FrameUnregisterGamepadButtons(self);
        FrameUnregisterKeys(self);
        FrameEnableMouse(self, 0);
    }

    void SetCharacter(CharClient::CCharacter* character) {
        // Returning on the same character avoids a second registration. Otherwise the old one is
        // released before the new one is watched, and null just stops watching.
        if (character == m_character)
            return;
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
    }

    void OnKey(uint32_t key, bool down) {
        // These two keys matter both when pressed and when released, so they are handled before
        // the test that drops releases. The keys in the second switch act on the press alone.
        switch (key) {
        case WORLD_MAP_KEY_DRAW: return OnDrawKey(down);
        case WORLD_MAP_KEY_COORDINATES:
            m_flags = down ? m_flags | WORLD_MAP_FLAG_COORDINATES : m_flags & ~WORLD_MAP_FLAG_COORDINATES;
            return;
        default: break;
        }
        if (!down)
            return;
        switch (key) {
        case WORLD_MAP_KEY_CLOSE: SetShown(false); break;
        case WORLD_MAP_KEY_CENTER: CenterOnPlayer(false); break;
        case WORLD_MAP_KEY_FLOOR_DOWN: StepFloor(-1); break;
        case WORLD_MAP_KEY_FLOOR_UP: StepFloor(1); break;
        case WORLD_MAP_KEY_ZOOM_IN: ZoomLevelStep(-1); break;
        case WORLD_MAP_KEY_ZOOM_OUT: ZoomLevelStep(1); break;
        default: break;
        }
    }
    void OnGamepadButton(uint32_t button) {
        switch (button) {
        case WORLD_MAP_PAD_CENTER: CenterOnPlayer(false); break;
        case WORLD_MAP_PAD_CLOSE_SHOWN:
        case WORLD_MAP_PAD_CLOSE:
            if (IsShown())
                SetShown(false);
            break;
        case WORLD_MAP_PAD_ZOOM_OUT: ZoomLevelStep(1); break;
        case WORLD_MAP_PAD_ZOOM_IN: ZoomLevelStep(-1); break;
        default: ASSERT_ALWAYS("No valid case for switch variable 'msg.button'"); break;
        }
    }
    void OnDrawKey(bool down) {
        const bool button0 = m_flags & WORLD_MAP_FLAG_BUTTON0;
        // Repeated key-down messages change nothing, so a held key does not restart the stroke.
        if (down == bool(m_flags & WORLD_MAP_FLAG_DRAW_KEY))
            return;
        if (down) {
            m_flags |= WORLD_MAP_FLAG_DRAW_KEY;
            if (button0) {
                // The key may change during a press. Pressing it turns the drag into a stroke,
                // releasing it ends the stroke and drags on. Both start at the last pointer
                // position, because a key message carries none.
                m_rendererManager->CanvasPointerDown(m_lastPoint);
                StopDragging();
            }
        } else {
            m_flags &= ~WORLD_MAP_FLAG_DRAW_KEY;
            if (button0) {
                m_rendererManager->CanvasEndStroke();
                StartDragging(m_lastPoint);
            }
        }
    }
    // One level closer (-1) or farther (+1) about the frame's centre.
    void ZoomLevelStep(int32_t step) {
        // Levels run from 0, the closest, to WORLD_MAP_ZOOM_COUNT - 1, and a step past either end
        // does nothing. In a 1920 x 1080 frame the zoom is taken about (960, 540).
        const int32_t level = m_rendererManager->GetZoomLevel();
        const Vec2 size = FrameGetSize(ThisFrame());
        const Vec2 centre = m_rendererManager->ParentPixelsToContinentYUp({size.x / 2, size.y / 2});
        if (step < 0 && level > 0)
            m_rendererManager->ZoomInLevel(centre);
        else if (step > 0 && level < int32_t(WORLD_MAP_ZOOM_COUNT) - 1)
            m_rendererManager->ZoomOutLevel(centre);
    }
    void StepFloor(int32_t delta) {
        IFloorChanger* changer = FloorChanger();
        if (!changer)
            return;
        const int32_t before = changer->GetSelectedFloor();
        changer->StepFloor(delta);
        // At an end of the list the selection stays, so the render manager is not asked for the
        // same floor again: with floors 2, 4 and 7 a step up from 7 changes nothing.
        if (changer->GetSelectedFloor() != before)
            OnFloorChosen(changer->GetSelectedFloor());
    }
    void CenterOnPlayer(bool immediate) {
        Vec2 point;
        // Without a controlled agent the view stays where it is.
        if (WorldMapAgentPoint(&point))
            m_rendererManager->SetCenterMap(point, immediate);
    }
    void Pan(Vec2 delta) { m_rendererManager->PanByPixels(delta); }

    void StartDragging(Vec2 point) {
        m_flags |= WORLD_MAP_FLAG_DRAGGING;
        FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_DRAG);
        // The inertia is reset and placed at the start point with no movement, so neither an
        // earlier glide nor the way to this point pans the map.
        DragInertiaInit(&m_drag);
        DragInertiaSetPosition(&m_drag, point);
        m_drag.movement = {0, 0};
        m_lastPoint = point;
    }
    void StopDragging() {
        // Leaves the inertia as it is: the advance handler lets the map glide on from it once the
        // flag is clear.
        if (!(m_flags & WORLD_MAP_FLAG_DRAGGING))
            return;
        m_flags &= ~WORLD_MAP_FLAG_DRAGGING;
        FrameSetCursor(ThisFrame(), WORLD_MAP_CURSOR_NORMAL);
    }

    // The coordinate print's teleport line.
    void PrintCoordinates(Vec2 point) const {
        const Vec2 map = m_rendererManager->ParentPixelsToMap(point);
        // Rounds to the nearest whole map unit, with halves going away from zero: 12.5 becomes 13
        // and -12.5 becomes -13.
        CompassSendTeleportLine(int32_t(std::lround(map.x)), int32_t(std::lround(map.y)));
    }
    // A squad's leader picks the waypoint's kind in the pop-up; anyone
    // else sets kind 0 at once.
    void PlaceWaypoint(Vec2 point) {
        PortalClient::IContext* portal = PlCliContextGet();
        // Without a portal context or a client user the player counts as no leader, so the
        // waypoint is set directly.
        if (portal && portal->GetClientUser() && portal->IsSquadLeader()) {
            OpenWaypointSelect(point);
            return;
        }
        // Waypoints use ParentPixelsToContinent, while the zoom calls use the y-up variant. The
        // two must not be exchanged.
        SendWaypoint(0, m_rendererManager->ParentPixelsToContinent(point));
    }
    // The pop-up opens with its top-left corner at the point and carries
    // the point's continent coordinates.
    void OpenWaypointSelect(Vec2 point) {
        // The pop-up has one child code, so an earlier one is removed before the next is created.
        if (const uint32_t old = GetChildFrame(WORLD_MAP_CHILD_WAYPOINT_SELECT))
            FrameDestroy(old);
        // The address of this local is the create parameter, so the pop-up has to read the point
        // while it is being created; the variable ends with this method.
        Vec2 continent = m_rendererManager->ParentPixelsToContinent(point);
        const uint32_t dialog = CtlDialogCreate(ThisFrame(), WORLD_MAP_POPUP_STYLE, WORLD_MAP_CHILD_WAYPOINT_SELECT,
                                                WORLD_MAP_POPUP_DIALOG_STYLE, WorldMapWaypointSelectProc, &continent);
        if (!dialog)
            return;
        CtlDialogSetBackground(dialog, WORLD_MAP_POPUP_BACKGROUND);
        CtlDialogSetBackgroundMask(dialog, WORLD_MAP_POPUP_MASK);
        CtlDialogSetBackgroundMask2(dialog, WORLD_MAP_POPUP_MASK);
        CtlDialogSetBorder(dialog, WORLD_MAP_POPUP_BORDER);
        CtlDialogSetMargins(dialog, WORLD_MAP_POPUP_MARGINS);
        // The size is read after border and margins are set, as both belong to the dialog's look.
        // Positions are bottom-left corners with y up, so the height is subtracted: for a point at
        // y 700 and a height of 200 the dialog lies at 500 and its top at 700.
        const Vec2 size = FrameGetNativeSize(dialog);
        FrameSetPosAndSize(dialog, {point.x, point.y - size.y}, size);
    }
    void SendWaypoint(uint32_t kind, Vec2 point) {
        ASSERTMSG(m_rendererManager, "m_rendererManager");
        ASSERTMSG(m_character, "m_character");
        CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
        ASSERTMSG(player, "player");
        // The waypoint is sent through the player, so without one nothing is sent. The point is in
        // continent coordinates from both callers.
        if (!player)
            return;
        player->SetWaypoint(point, kind);
        LogMsg(LOG_SEVERITY_DEBUG, "World map: waypoint %u set at (%.0f, %.0f).", kind, double(point.x), double(point.y));
    }

    // Not owned: this frame is registered with the character for as long as the pointer is set,
    // and SetCharacter is the one place that changes it.
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_flags = 0;
    DragInertia m_drag{};
    Vec2 m_pressPoint{0, 0};
    Vec2 m_lastPoint{0, 0};
    IRendererManager* m_rendererManager = nullptr;
    // Owned; null until the first successful DrawMap and again after a failed creation.
    CIGrTexture* m_target = nullptr;
    Vec2 m_viewSize{0, 0};  // as laid out, the map's view
    // The size m_target was made with, compared with m_viewSize to tell when it must be replaced.
    Vec2 m_targetSize{0, 0};
    CTransitionHelper m_transition;
};

}  // namespace

}  // namespace Ui::WorldMap

void WorldMapFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::WorldMap::CWorldMapFrame::FrameProc(hdr, param, out);
}

uint32_t WorldMapHostShow(uint32_t hostFrameId, bool shown) {
    // The map stays a child of the host until its fade has ended, so showing it during the fade
    // reaches the old frame instead of creating a second one. Hiding returns the frame's id too,
    // as the frame still exists then; the result is 0 when there is nothing to hide.
    if (const uint32_t map = FrameGetChild(hostFrameId, WORLD_MAP_HOST_CHILD)) {
        uint32_t value = shown;
        FrameSendMsg(map, WORLD_MAP_MSG_SET_SHOWN, &value, nullptr);
        return map;
    }
    if (!shown)
        return 0;
    const uint32_t map = FrameCreate(hostFrameId, WORLD_MAP_HOST_STYLE, WORLD_MAP_HOST_CHILD, WorldMapFrameProc, nullptr);
    FrameSetLayer(map, WORLD_MAP_HOST_LAYER);
    return map;
}

bool WorldMapHostIsShown(uint32_t hostFrameId) {
    const uint32_t map = FrameGetChild(hostFrameId, WORLD_MAP_HOST_CHILD);
    // Starts at 0, so a host without a map counts as not shown. A map that is fading out also
    // answers 0.
    uint32_t shown = 0;
    if (map)
        FrameSendMsg(map, WORLD_MAP_MSG_GET_SHOWN, nullptr, &shown);
    return shown != 0;
}

void WorldMapHostToggle(uint32_t hostFrameId) {
    // A map that is fading out counts as hidden, so toggling during the fade asks to show it
    // again.
    uint32_t shown = !WorldMapHostIsShown(hostFrameId);
    FrameBroadcastMsg(WORLD_MAP_MSG_SHOW, &shown, nullptr);
}
