/*
 * Turns mouse, timer, preference and character events into a few state bits and a smoothed view
 * point, which each advance message resolves into the render manager's centre and rotation. The
 * disc is then rendered, and the frame and its bezel are marked for repaint. The compass frame
 * creates and frees the render manager; the bezel only borrows it to read rotation and scale. Zoom
 * changes from the wheel, the zoom control and interiors meet in one method that clamps, stores
 * and applies the level. The manager must exist before a character is bound, because binding sets
 * its tint.
 */
#include "Game/Ui/Widgets/Compass/Compass.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameKey.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Audio/AuContext.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCharacterNotify.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/CompassDisc.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/Ui/Widgets/Compass/CompassObjects.h"
#include "Game/Ui/Widgets/Compass/CompassZoom.h"
#include "Game/WorldView/WvCameraMath.h"

#include <algorithm>
#include <cmath>

// Levels 0 to 3 give 0, 0.375, 0.75 and 1.125, and anything above stays at 1.125. Only level 0
// tells an interior from the open map.
float CompassZoomOf(uint32_t level, bool interior) {
    if (level == 0 && interior)
        return -0.25f;
    return std::clamp(0.375f * float(level), 0.0f, 1.125f);
}

// The result is not wrapped into a range: a heading of 0 gives -pi / 2.
float CompassRotationOf(float heading) {
    return heading - 1.5707964f;
}

// The sine is subtracted, so y falls as the angle grows from 0. Centre (95, 95), radius 113 and
// angle 3 pi / 4 give about (15.1, 15.1).
Vec2 CompassRimPoint(Vec2 centre, float radius, float angle) {
    return {centre.x + radius * std::cos(angle), centre.y - radius * std::sin(angle)};
}

namespace Ui::Compass {

namespace {

using WorldMapManagers::IRendererManager;

constexpr uint32_t COMPASS_BEZEL_STYLE = 0x10;
constexpr uint32_t COMPASS_ZOOM_CONTROL_STYLE = 0x90;
constexpr int32_t COMPASS_BEZEL_LAYER = 1000;
constexpr int32_t COMPASS_ZOOM_CONTROL_LAYER = 1001;
// The zoom control's opacity while the mouse is elsewhere, and how fast it
// fades (opacity per second; fading up takes a quarter of the time).
constexpr float COMPASS_ZOOM_FAINT = 0.25f;
constexpr float COMPASS_ZOOM_FADE_RATE = 0.75f;
constexpr float COMPASS_VIEW_SMOOTH_TIME = 0.25f;
constexpr float COMPASS_PIXEL_RATIO = 200;
// Returning ends within 10 units of the character.
constexpr float COMPASS_RETURN_DONE_SQUARED = 100;
constexpr float COMPASS_RETURN_PAUSE = 4;
constexpr uint32_t COMPASS_TIMER_RETURN = 0;
constexpr uint32_t COMPASS_ART_SHADER = 1;
constexpr float COMPASS_LEAVE_BUTTON_ANGLE = 2.3561945f;  // 3 pi / 4: the lower left
constexpr float COMPASS_LEAVE_BUTTON_SIZE = 32;
// Layout flag of the map layout: an interior is shown.
constexpr uint32_t COMPASS_LAYOUT_INTERIOR = 0x20;
constexpr uint32_t COMPASS_LIFE_STATE_DEFEATED = 1;
constexpr uint32_t COMPASS_CURSOR_NORMAL = 0;
constexpr uint32_t COMPASS_CURSOR_DRAG = 2;
constexpr uint32_t COMPASS_WAYPOINT_PLAYER = 0;
constexpr float COMPASS_ICON_SIDE = 32;

// The compass's state bits.
enum : uint32_t {
    COMPASS_FLAG_DRAWING = 1u << 0,
    COMPASS_FLAG_DRAGGING = 1u << 2,
    COMPASS_FLAG_RETURNING = 1u << 3,
    COMPASS_FLAG_USER_MOVED = 1u << 4,
    COMPASS_FLAG_INTERIOR = 1u << 5,
};

// The mouse message's buttons still held.
enum : uint32_t {
    COMPASS_HELD_BUTTON0 = 1u << 0,
    COMPASS_HELD_BUTTON2 = 1u << 2,
};

const FrameRect COMPASS_DISC_RECT = {COMPASS_DISC_MIN, COMPASS_DISC_MIN, COMPASS_DISC_MAX, COMPASS_DISC_MAX};
constexpr Vec2 COMPASS_VIEW = {COMPASS_VIEW_SIZE, COMPASS_VIEW_SIZE};

// The bezel: the ring about the disc, turned against the map.
class CCompassBezel final : public TCtlInstance<CCompassBezel> {
public:
    void OnCreate(const IRendererManager* manager) {
        ASSERTMSG(manager, "msg.createParam");
        m_renderManager = manager;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // The bezel's quad takes the opposite sign of the manager's rotation, while the disc is
        // painted with the rotation as it stands.
        params.SetRotation(m_renderManager ? -m_renderManager->GetRotation() : 0);
        UiArtDrawQuad(ThisFrame(), COMPASS_ART_BEZEL, COMPASS_ART_SHADER, COMPASS_VIEW, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The scale comes from the compass frame, not from the bezel itself: a compass 95 wide
        // against its natural 190 is at 0.5, so the bezel asks for 128.
        const float s = m_renderManager ? CompassFrameScale(m_renderManager->GetParentFrameId()) : 1;
        msg->answer[0] = COMPASS_VIEW_SIZE * s;
        msg->answer[1] = COMPASS_VIEW_SIZE * s;
    }

private:
    const IRendererManager* m_renderManager = nullptr;
};

void CompassBezelProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CCompassBezel::FrameProc(hdr, param, out);
}

// Frame id 0 counts as outside. The compass itself and any frame below it count as inside.
bool CompassIsWithin(uint32_t compass, uint32_t frameId) {
    return frameId && (frameId == compass || FrameIsAncestor(compass, frameId));
}

// With USER_MOVED clear the centre sits on the character. A drag sets it and the view stays where
// it was put; RETURNING then eases the view back and, once it is close, clears both. DRAWING and
// DRAGGING only track open gestures, so a stroke and a drag can run at once.
class CCompassFrame final : public TFrame<CCompassFrame, ICompassFrame>,
                            public WorldMapManagers::IRendererParentFrame,
                            public CharClient::ICharacterNotify,
                            public CharClient::IContextNotify,
                            public IDialogMgrNotify,
                            public ICompassZoomControlNotify,
                            public IPrefNotify {
public:
    ~CCompassFrame() {
        PrefContextGet()->Unsubscribe(this);
        UiDialogMgr()->RemoveNotify(this);
        CharClientContext()->RemoveNotify(this);
        // Unbinding refreshes the tint through the render manager, so this has to come before the
        // manager is freed.
        BindCharacter(nullptr);
        MmRenderManagerFree(m_rendererManager);
        AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, 0);
        AnchorPointSetFlags(COMPASS_ANCHOR_LEAVE_BUTTON, 0);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        UiDialogMgr()->AddNotify(this);
        PrefContextGet()->Subscribe(this);
        // The stored value is raised to 0 while still signed: -1 cast first would become a huge
        // number and end up as level 3. A stored 7 becomes 3.
        m_zoomLevel = std::min(uint32_t(std::max(PrefGetValue(PREF_VALUE_COMPASS_ZOOM), 0)), COMPASS_ZOOM_LEVELS - 1);
        AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, 1);
        AnchorPointSetFlags(COMPASS_ANCHOR_LEAVE_BUTTON, 1);
        FrameEnableMouse(self, COMPASS_MOUSE_MASK);

        // The manager calls back through the IRendererParentFrame side of this object. It is owned
        // here and freed in the destructor.
        m_rendererManager = MmRenderManagerCreate(this);
        // The HUD may come before the character: the view then starts at
        // the origin and finds the character at its first advance.
        IAgent* agent = CharClientContext()->GetControlledAgent();
        const Vec3 p = agent ? agent->GetPosition() : Vec3{0, 0, 0};
        // Value and target start equal, so the smoothing has no distance to cover at first.
        m_view.value = m_view.target = {p.x, p.y};
        m_rendererManager->Initialize({p.x, p.y}, 0, COMPASS_VIEW, COMPASS_DISC_RECT, COMPASS_PIXEL_RATIO,
                                      CompassFrameScale(self));

        if (const uint32_t bezel =
                FrameCreate(self, COMPASS_BEZEL_STYLE, COMPASS_CHILD_BEZEL, CompassBezelProc, m_rendererManager))
            FrameSetLayer(bezel, COMPASS_BEZEL_LAYER);
        // With several base classes the interface's address can differ from this, so the cast is
        // made before the pointer leaves as the create parameter.
        if (const uint32_t zoom = FrameCreate(self, COMPASS_ZOOM_CONTROL_STYLE, COMPASS_CHILD_ZOOM_CONTROL,
                                              CompassZoomControlProc, static_cast<ICompassZoomControlNotify*>(this))) {
            FrameSetLayer(zoom, COMPASS_ZOOM_CONTROL_LAYER);
            FrameSetOpacity(zoom, COMPASS_ZOOM_FAINT);
        }
        // Runs after the children exist, so that the zoom control is told the stored level too.
        ApplyZoomLevel(m_zoomLevel);
        m_rendererManager->SetParentRect(COMPASS_VIEW, COMPASS_DISC_RECT, CompassFrameScale(self));
        m_disc.Refresh();

        CharClientContext()->AddNotify(this);
        BindCharacter(CharClientContext()->GetControlledCharacter());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        m_disc.Paint(ThisFrame(), *static_cast<const FramePaintMsg*>(param), m_rendererManager->GetRotation());
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        ASSERTMSG(std::fabs(msg->width - msg->height) <= 1, "Assuming circular compass");
        if (msg->answer)
            *msg->answer = CompassHitsCircle(msg->x, msg->y, msg->width, msg->height, msg->width / 2, msg->width);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const auto& mouse = *static_cast<const FrameMouseMsg*>(param);
        const Vec2 point = {mouse.x, mouse.y};
        if (mouse.button == 0 && !(m_flags & COMPASS_FLAG_DRAWING)) {
            m_flags |= COMPASS_FLAG_DRAWING;
            // With the waypoint key held no stroke is begun, but DRAWING is set all the same: the
            // release handler looks at that bit before it places the waypoint.
            if (!FrameIsKeyDown(COMPASS_KEY_WAYPOINT))
                m_rendererManager->CanvasPointerDown(point);
        } else if (mouse.button == 2) {
            m_dragAnchor = point;
            // At level 0 in an interior Advance keeps the centre on the character, so a drag is
            // not started there.
            if (!IsInteriorOverview()) {
                m_flags |= COMPASS_FLAG_DRAGGING;
                FrameSetCursor(ThisFrame(), COMPASS_CURSOR_DRAG);
            }
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
        const auto& mouse = *static_cast<const FrameMouseMsg*>(param);
        const Vec2 point = {mouse.x, mouse.y};
        if (m_flags & COMPASS_FLAG_DRAWING)
            m_rendererManager->CanvasPointerMove(point);
        if (!(m_flags & COMPASS_FLAG_DRAGGING))
            return;
        // A drag takes the view over even in the middle of a return, and from here Advance leaves
        // the centre alone.
        m_flags = (m_flags | COMPASS_FLAG_USER_MOVED) & ~COMPASS_FLAG_RETURNING;
        // Restarting the timer at each move makes the pause count from the last one. It is set
        // only if the character was moving at the last advance; for one standing still the view
        // stays put until it starts to move, which Advance notices.
        FrameKillTimer(ThisFrame(), COMPASS_TIMER_RETURN);
        if (m_lastMoved)
            FrameSetTimer(ThisFrame(), COMPASS_TIMER_RETURN, COMPASS_RETURN_PAUSE);
        m_rendererManager->PanByPixels({point.x - m_dragAnchor.x, point.y - m_dragAnchor.y});
        // The centre is read back from the manager and the speed cleared, so a later return eases
        // from where the drag left the view, without old momentum.
        m_view.value = m_rendererManager->ContinentToMap(m_rendererManager->GetCenter());
        m_view.velocity = {0, 0};
        // Moving the anchor along makes each pan a step from the previous event: from (100, 50) to
        // (103, 48) pans by (3, -2).
        m_dragAnchor = point;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto& mouse = *static_cast<const FrameMouseMsg*>(param);
        const Vec2 point = {mouse.x, mouse.y};
        // The test is on the buttons still held, not on the one released. With only button 2 left
        // down, bit 0 is clear and the stroke ends, while bit 2 is set and the drag goes on.
        if ((m_flags & COMPASS_FLAG_DRAWING) && !(mouse.buttons & COMPASS_HELD_BUTTON0)) {
            m_flags &= ~COMPASS_FLAG_DRAWING;
            m_rendererManager->CanvasPointerUp(point);
            if (FrameIsKeyDown(COMPASS_KEY_TELEPORT))
                Teleport(point);
            // Independent of the test above: with both keys held, one release does both.
            if (FrameIsKeyDown(COMPASS_KEY_WAYPOINT))
                SetWaypoint(point);
        }
        if (!(mouse.buttons & COMPASS_HELD_BUTTON2))
            StopDragging();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // Only a null param goes on, and it closes both gestures. The stroke ends without passing
        // through the release handler, so no waypoint or teleport comes of it.
        if (param)
            return;
        if (m_flags & COMPASS_FLAG_DRAWING)
            m_rendererManager->CanvasEndStroke();
        m_flags &= ~COMPASS_FLAG_DRAWING;
        StopDragging();
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_WHEEL>, const FrameMsgHdr&, void* param, void*) {
        // For a wheel message the button field carries the signed wheel step.
        const auto delta = int32_t(static_cast<const FrameMouseMsg*>(param)->button);
        // A negative step raises the level, any other lowers it, by one whatever its size. The
        // floor at 0 is applied while signed, since -1 as unsigned would be clamped to the highest
        // level; the upper limit is left to ApplyZoomLevel.
        ApplyZoomLevel(uint32_t(std::max(int32_t(m_zoomLevel) + (delta < 0 ? 1 : -1), 0)));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        const uint32_t self = ThisFrame();
        AnchorPointSetFromFrame(self, COMPASS_ANCHOR_CORNER, {0, moved->height});
        const Vec2 rim = CompassRimPoint({moved->width / 2, moved->height / 2}, COMPASS_RIM_RADIUS,
                                         COMPASS_LEAVE_BUTTON_ANGLE);
        const float half = COMPASS_LEAVE_BUTTON_SIZE / 2;
        // For a compass of 190 by 190 the rim point is about (15.1, 15.1) and the anchor about
        // (-0.9, 31.1): half a button off in x and y, so that the button is centred on the rim.
        AnchorPointSetFromFrame(self, COMPASS_ANCHOR_LEAVE_BUTTON, {rim.x - half, rim.y + half});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        Layout(*static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // Left unscaled on purpose of the ratio: CompassFrameScale divides the frame's width by
        // this natural width of 190.
        msg->answer[0] = COMPASS_DISC_SIZE;
        msg->answer[1] = COMPASS_DISC_SIZE;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        // The timer only sets the bit; the easing itself happens in Advance.
        if (timer && timer->timerId == COMPASS_TIMER_RETURN)
            m_flags |= COMPASS_FLAG_RETURNING;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_VISIBLE>, const FrameMsgHdr&, void* param, void*) {
        AnchorPointSetFlags(COMPASS_ANCHOR_CORNER, param ? 1 : 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        Advance(static_cast<const FrameAdvanceMsg*>(param)->elapsed);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
        const auto* pair = static_cast<const FramePairMsg*>(param);
        const uint32_t self = ThisFrame();
        const bool inside = CompassIsWithin(self, pair->first);
        // Moving between the compass and its own children leaves both sides equal, so the fade is
        // not restarted.
        if (inside == CompassIsWithin(self, pair->second))
            return;
        const uint32_t zoom = GetChildFrame(COMPASS_CHILD_ZOOM_CONTROL);
        if (!zoom)
            return;
        const float from = FrameGetOpacity(zoom);
        const float to = inside ? 1 : COMPASS_ZOOM_FAINT;
        // The time follows the distance left, so a fade cut short turns back without a jump. From
        // 0.25 up to 1 takes 0.25 s and the full way down 1 s; from 0.625 down takes 0.5 s.
        const float seconds = std::fabs(from - to) / COMPASS_ZOOM_FADE_RATE * (inside ? 0.25f : 1.0f);
        FrameFade(zoom, FRAME_FADE_FROM_SOURCE, from, to, seconds);
    }

    // ICompassFrame
    uint32_t GetZoomLevel() const override { return m_zoomLevel; }
    IRendererManager* GetRendererManager() const override { return m_rendererManager; }

    // IRendererParentFrame
    uint32_t GetFrameId() const override { return ThisFrame(); }
    bool IsFullMap() const override { return false; }
    Vec2 GetIconSize() const override { return {COMPASS_ICON_SIDE, COMPASS_ICON_SIDE}; }
    void OnInteriorShown(uint32_t layoutFlags) override {
        m_flags = (layoutFlags & COMPASS_LAYOUT_INTERIOR) ? m_flags | COMPASS_FLAG_INTERIOR
                                                          : m_flags & ~COMPASS_FLAG_INTERIOR;
        // The interior bit must be settled first, because the zoom for level 0 depends on it.
        ApplyZoomLevel(m_zoomLevel);
        // Eases back only if the user had moved the view and the character was moving. Otherwise
        // clearing USER_MOVED below makes the next advance put the centre straight on the
        // character, unless a return is already under way.
        if ((m_flags & COMPASS_FLAG_INTERIOR) && (m_flags & COMPASS_FLAG_USER_MOVED) && m_lastMoved)
            m_flags |= COMPASS_FLAG_RETURNING;
        m_flags &= ~COMPASS_FLAG_USER_MOVED;
    }
    void OnInteriorHidden() override {
        m_flags &= ~COMPASS_FLAG_INTERIOR;
        ApplyZoomLevel(m_zoomLevel);
    }
    FFrameProc GetObjectFrameParams(WorldMapModel::IWorldMapModel& model, uint32_t* childCodeFirst,
                                    uint32_t* childCodeTerm, uint32_t* mouseFlags) const override {
        return CompassObjectFrameParams(model, childCodeFirst, childCodeTerm, mouseFlags);
    }
    bool WantsObject(WorldMapModel::IWorldMapModel& model) const override {
        return CompassWantsObject(model);
    }

    // ICharacterNotify
    void OnCharacterDestroyed(CharClient::CCharacter* character) override {
        // Unbinding still calls RemoveNotify on the character, so this notice has to come while
        // the object can be used.
        ASSERTMSG(m_character == character, "m_character == character");
        BindCharacter(nullptr);
    }
    void OnDeath(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) override { RefreshTint(); }
    void OnDowned(CharClient::CCharacter*, const CharClient::CharacterLifeEvent&) override { RefreshTint(); }
    void OnRally(CharClient::CCharacter*, uint32_t, uint8_t) override { RefreshTint(); }

    // IContextNotify
    void OnControlledCharacterChanged(CharClient::CCharacter*) override {
        BindCharacter(CharClientContext()->GetControlledCharacter());
    }

    // IDialogMgrNotify
    void OnDialogOpened(uint32_t dialogId) override {
        if (dialogId == DIALOG_ID_WORLD_MAP)
            m_rendererManager->CanvasEndStroke();
    }
    void OnDialogClosed(uint32_t) override {}

    // ICompassZoomControlNotify
    void OnZoomLevelChosen(uint32_t level) override { ApplyZoomLevel(level); }

    // IPrefNotify
    void OnPrefFlagChanged(uint32_t pref, int32_t value) override {
        // While the preference is on, Advance no longer sets the rotation, so the last camera turn
        // would stay on the map without this reset. When it goes off, the next advance turns the
        // map again.
        if (pref == PREF_FLAG_COMPASS_ROTATION && value)
            m_rendererManager->SetRotation(0);
    }

private:
    bool IsInteriorOverview() const { return m_zoomLevel == 0 && (m_flags & COMPASS_FLAG_INTERIOR); }

    void BindCharacter(CharClient::CCharacter* character) {
        // Binding the same character again must not add a second subscription.
        if (character == m_character)
            return;
        if (m_character)
            m_character->RemoveNotify(this);
        m_character = character;
        if (m_character)
            m_character->AddNotify(this);
        RefreshTint();
    }

    // Without a character the tint is off.
    void RefreshTint() {
        m_rendererManager->SetTint(m_character && m_character->GetLifeState() == COMPASS_LIFE_STATE_DEFEATED);
    }

    // Each call stores the preference and plays the sound, even if the level stays the same. A
    // level above 3 becomes 3.
    void ApplyZoomLevel(uint32_t level) {
        const uint32_t clamped = std::min(level, COMPASS_ZOOM_LEVELS - 1);
        const uint32_t before = m_zoomLevel;
        m_zoomLevel = clamped;
        PrefSetValue(PREF_VALUE_COMPASS_ZOOM, int32_t(clamped));
        if (const uint32_t zoom = GetChildFrame(COMPASS_CHILD_ZOOM_CONTROL))
            CtlInstanceFromFrame<ICompassZoomControl>(zoom)->SetCompassZoomLevel(clamped);
        // Only arriving at level 0 from another level starts a return; applying level 0 again does
        // not. IsInteriorOverview reads the new level, which is why the old one was saved first.
        if (IsInteriorOverview() && before != 0)
            m_flags |= COMPASS_FLAG_RETURNING;
        AuPlayUiSound(COMPASS_SOUND_ZOOM);
        m_rendererManager->SetZoom(CompassZoomOf(clamped, m_flags & COMPASS_FLAG_INTERIOR),
                                   m_rendererManager->GetCenter(), false);
    }

    void StopDragging() {
        m_flags &= ~COMPASS_FLAG_DRAGGING;
        FrameSetCursor(ThisFrame(), COMPASS_CURSOR_NORMAL);
    }

    void Teleport(Vec2 point) const {
        const Vec2 map = m_rendererManager->ParentPixelsToMap(point);
        // Floor, not a plain cast, keeps negative coordinates in their own cell: -0.5 becomes -1,
        // where a cast would give 0.
        CompassSendTeleportLine(int32_t(std::floor(map.x)), int32_t(std::floor(map.y)));
    }

    // Nothing without a character and player (the user clicked before they
    // came).
    void SetWaypoint(Vec2 point) const {
        CharClient::IPlayer* player = CharClientContext()->GetControlledPlayer();
        if (!m_character || !player)
            return;
        // The waypoint is given in continent coordinates, unlike the teleport, which uses map
        // coordinates.
        player->SetWaypoint(m_rendererManager->ParentPixelsToContinent(point), COMPASS_WAYPOINT_PLAYER);
    }

    // Settles the centre, then the rotation, then advances and renders the map. Without a
    // controlled agent the centre is left as it is, but the rest still runs.
    void Advance(float dt) {
        if (IAgent* agent = CharClientContext()->GetControlledAgent()) {
            const Vec3 p = agent->GetPosition();
            // An exact comparison with the last advance. A change in height alone counts as
            // movement, though the view follows only x and y.
            const bool moved = p.x != m_lastPosition.x || p.y != m_lastPosition.y || p.z != m_lastPosition.z;
            if (moved)
                m_view.target = {p.x, p.y};
            // A view the user moved returns when the character starts or stops, that is when this
            // advance and the last one disagree.
            if (moved != m_lastMoved && (m_flags & COMPASS_FLAG_USER_MOVED) && !(m_flags & COMPASS_FLAG_RETURNING))
                m_flags |= COMPASS_FLAG_RETURNING;
            if (m_flags & COMPASS_FLAG_RETURNING) {
                MathSmoothDampVec2(&m_view, dt);
                m_rendererManager->SetCenterMap(m_view.value, true);
                const float dx = m_view.value.x - p.x, dy = m_view.value.y - p.y;
                // Compares squares to spare the root: an offset of (6, 7) gives 85, below 100, and
                // ends the return. With both bits clear the next advance sets the centre exactly.
                if (dx * dx + dy * dy < COMPASS_RETURN_DONE_SQUARED)
                    m_flags &= ~(COMPASS_FLAG_RETURNING | COMPASS_FLAG_USER_MOVED);
            } else if (!(m_flags & COMPASS_FLAG_USER_MOVED) || IsInteriorOverview()) {
                // The interior overview follows the character even if the user had moved the view.
                m_rendererManager->SetCenterMap({p.x, p.y}, true);
            }
            m_lastPosition = p;
            m_lastMoved = moved;
        }
        if (!PrefGetFlag(PREF_FLAG_COMPASS_ROTATION))
            m_rendererManager->SetRotation(CompassRotationOf(CompassCameraHeading()));
        m_rendererManager->Advance(dt);
        // Rendered after the manager's advance, so the disc shows this step's centre and rotation.
        m_disc.Render(*m_rendererManager);
        FrameInvalidate(ThisFrame());
        // The bezel reads the rotation only while it paints, so it must be repainted for a turn to
        // show.
        if (const uint32_t bezel = GetChildFrame(COMPASS_CHILD_BEZEL))
            FrameInvalidate(bezel);
    }

    void Layout(const FrameSizedMsg& sized) {
        ASSERTMSG(std::fabs(sized.width - sized.height) <= 1, "Compass must be circular");
        const float s = CompassFrameScale(ThisFrame());
        const Vec2 centre = {sized.width / 2, sized.height / 2};
        m_rendererManager->SetEdgeCircle(centre, sized.width / 2);
        if (const uint32_t bezel = GetChildFrame(COMPASS_CHILD_BEZEL)) {
            // The bezel is centred and larger than the compass: at width 95 the scale is 0.5 and
            // the side 128, so it starts at -16.5 and reaches 16.5 past each edge.
            const float side = COMPASS_VIEW_SIZE * s;
            FrameSetPosAndSize(bezel, {centre.x - side / 2, centre.y - side / 2}, {side, side});
        }
        m_disc.Refresh();
        m_rendererManager->SetParentRect(COMPASS_VIEW, COMPASS_DISC_RECT, s);
        if (const uint32_t zoom = GetChildFrame(COMPASS_CHILD_ZOOM_CONTROL)) {
            const Vec2 size = FrameGetNativeSize(zoom);
            // The control's corner is placed so that it spans from the centre towards larger x and
            // smaller y.
            FrameSetPosAndSize(zoom, {centre.x, centre.y - size.y}, size);
        }
    }

    // Not owned; only BindCharacter changes it, so that the subscription always matches the
    // pointer.
    CharClient::CCharacter* m_character = nullptr;
    IRendererManager* m_rendererManager = nullptr;
    CCompassDisc m_disc;
    uint32_t m_flags = 0;
    uint32_t m_zoomLevel = 0;
    Vec3 m_lastPosition{0, 0, 0};
    bool m_lastMoved = false;
    // The mouse position at the last drag event, in the frame's coordinates.
    Vec2 m_dragAnchor{0, 0};
    // The value is the point shown during a return and the target the character's place, both in
    // map coordinates.
    MathSmoothDampVec2State m_view{COMPASS_VIEW_SMOOTH_TIME, {0, 0}, {0, 0}, {0, 0}};
};

}  // namespace

}  // namespace Ui::Compass

void CompassFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassFrame::FrameProc(hdr, param, out);
}
