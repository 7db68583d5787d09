/*
 * Draws and runs the map's zoom column: a button at each end and a row of ticks between them that
 * swell near the current zoom. Clicks, ticks and held buttons all end in ZoomChangerGlide, which
 * asks the renderer manager for a new zoom; the manager's change notices then make the ticks
 * repaint. The column does nothing to the zoom until BindRendererManager has run, which also binds
 * each tick to its index.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMapZoomChanger.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlIconButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"

#include <algorithm>

namespace {

constexpr uint32_t ZOOM_CHANGER_BUTTON_STYLE = 0x830;
constexpr uint32_t ZOOM_CHANGER_TICK_STYLE = 144;
constexpr uint32_t ZOOM_TICK_MOUSE_MASK = 17;
constexpr uint32_t ZOOM_TICK_ART_SHADER = 1;
constexpr float ZOOM_CHANGER_BUTTON_SIZE = 32;
constexpr float ZOOM_TICK_ART_SIZE = 16;
// The tick's art shows its middle: (4, 4)-(12, 12) of 16 x 16.
constexpr float ZOOM_TICK_ART_INSET = 4;
constexpr float ZOOM_CHANGER_EXTRA_HEIGHT = 36;
// Placement: from the top down, centred, each child taking its height.
constexpr uint32_t ZOOM_CHANGER_PLACE =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_Y;

// Bounds the requests at both ends, so callers may add or subtract a step without checking the
// range themselves.
float ZoomChangerClamp(float zoom) { return std::min(std::max(zoom, 0.0f), ZOOM_CHANGER_MAX_ZOOM); }

bool ZoomChangerIsPushed(uint32_t button) {
    uint32_t pushed = 0;
    // With no button, or if the message leaves the answer untouched, pushed stays 0 and the button
    // counts as released.
    if (button)
        FrameSendMsg(button, CTL_BTN_MSG_GET_PUSHED, nullptr, &pushed);
    return pushed != 0;
}

}  // namespace

// The swelling is shared between the two ticks around the zoom and falls off linearly over one
// step. At a zoom of 2.25 steps, tick 2 gets a = 0.75 and tick 3 gets a = 0.25. For ticks 1 and 4
// a is negative, so they stay at 1. A tick exactly at the zoom, or under the mouse, has the full
// hover scale.
float ZoomTickScale(uint32_t index, float zoom, bool hovered) {
    if (hovered)
        return ZOOM_TICK_HOVER_SCALE;
    const float d = float(index) * ZOOM_CHANGER_STEP;
    const float next = float(index + 1) * ZOOM_CHANGER_STEP;
    // Converted to float before the subtraction: for index 0 this gives minus one step, where
    // unsigned arithmetic would wrap to a huge number.
    const float previous = (float(index) - 1) * ZOOM_CHANGER_STEP;
    float a;
    if (zoom > d)
        a = index == TICK_COUNT - 1 ? 1 : 1 - (zoom - d) / (next - d);
    else
        a = index > 0 ? (zoom - previous) / (d - previous) : 1;
    return a >= 0 && a <= 1 ? 1 + (ZOOM_TICK_HOVER_SCALE - 1) * a : 1;
}

// Names only the gaps next to the two buttons. The layout also leaves a gap between neighbouring
// ticks, and those have to fit in the fixed extra height, so a change to the tick count or the gap
// affects that constant as well.
Vec2 ZoomChangerNativeSize(Vec2 button, Vec2 tick) {
    return {std::max(button.x, tick.x),
            2 * (button.y + ZOOM_CHANGER_GAP) + float(TICK_COUNT) * tick.y + ZOOM_CHANGER_EXTRA_HEIGHT};
}

namespace Ui::WorldMap {

namespace {

using WorldMapManagers::IRendererManager;

// A glide of the manager's zoom to the value about the view's centre.
void ZoomChangerGlide(IRendererManager* manager, float zoom) {
    // Without a manager the request is dropped. The clamp sits here so that a step past an end,
    // such as a click at the largest zoom, asks for the end itself.
    if (manager)
        manager->SetZoom(ZoomChangerClamp(zoom), manager->GetCenter(), false);
}

class CZoomTick final : public TFrame<CZoomTick, IZoomTick>, public WorldMapManagers::IRendererManagerNotify {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), ZOOM_TICK_MOUSE_MASK); }
    ~CZoomTick() {
        // The manager holds a plain pointer to this tick, so it has to be removed before the tick
        // goes, or the next zoom change would call a dead object.
        if (m_rendererManager)
            m_rendererManager->RemoveListener(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const float scale = GetScale();
        // The art's middle lands on the tick's rectangle scaled about its
        // centre: the whole art reaches a quarter further on each side.
        const float cx = (paint->x0 + paint->x1) / 2, cy = (paint->y0 + paint->y1) / 2;
        const float halfW = (paint->x1 - paint->x0) * scale / 2, halfH = (paint->y1 - paint->y0) * scale / 2;
        // Gives 16 / (16 - 8) = 2. A tick 8 wide at scale 1 has halfW = 4 and is drawn as a quad
        // 16 wide, whose middle half covers the tick exactly.
        const float grow = ZOOM_TICK_ART_SIZE / (ZOOM_TICK_ART_SIZE - 2 * ZOOM_TICK_ART_INSET);
        FrameContentParams params;
        params.Init();
        // The exact comparison works because ZoomTickScale returns the literal 1 for ticks out of
        // the zoom's reach.
        params.pixelSnap = scale != 1;
        UiArtDrawQuad(ThisFrame(), ZOOM_CHANGER_ART_TICK, ZOOM_TICK_ART_SHADER, {ZOOM_TICK_ART_SIZE, ZOOM_TICK_ART_SIZE},
                      params, {cx - halfW * grow, cy - halfH * grow, cx + halfW * grow, cy + halfH * grow}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        // An unbound tick has an index far out of range and is stopped here. For a bound one, the
        // target is the zoom at which this tick is fully swollen.
        if (param && static_cast<const FrameMouseMsg*>(param)->button == 0 && m_tickIndex < TICK_COUNT)
            ZoomChangerGlide(m_rendererManager, float(m_tickIndex) * ZOOM_CHANGER_STEP);
    }
    // The hover isn't stored; GetScale asks for it while painting, so a repaint is all that is
    // needed.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The unscaled size, so a swelling tick doesn't push its neighbours about.
        msg->answer[0] = ZOOM_TICK_SIZE;
        msg->answer[1] = ZOOM_TICK_SIZE;
    }

    void BindTick(IRendererManager* rendererManager, uint32_t tickIndex) override {
        ASSERTMSG(!m_rendererManager, "!m_rendererManager");
        ASSERTMSG(rendererManager, "rendererManager");
        ASSERTMSG(tickIndex < TICK_COUNT, "tickIndex < TICK_COUNT");
        // The checks repeat the asserts so that a bad call leaves the tick as it was. A second
        // bind is ignored while a manager is held.
        if (m_rendererManager || !rendererManager || tickIndex >= TICK_COUNT)
            return;
        // Both members are set before the tick is registered, since the callbacks compare their
        // manager with this one.
        m_rendererManager = rendererManager;
        m_tickIndex = tickIndex;
        m_rendererManager->AddListener(this);
    }
    float GetScale() const override {
        if (!m_rendererManager || m_tickIndex >= TICK_COUNT)
            return 1;
        return ZoomTickScale(m_tickIndex, m_rendererManager->GetZoom(), FrameIsMouseOver(ThisFrame()));
    }

    void OnZoomChanged(IRendererManager* manager, float) override {
        ASSERTMSG(m_rendererManager == manager, "m_rendererManager == manager");
        // Every bound tick repaints on each change, including those whose scale stays at 1.
        FrameInvalidate(ThisFrame());
    }
    void OnRendererManagerDestroyed(IRendererManager* manager) override {
        ASSERTMSG(manager == m_rendererManager, "manager == m_rendererManager");
        if (manager != m_rendererManager)
            return;
        // Runs inside the manager's own walk over its listeners, so the manager must allow removal
        // during it. Clearing the pointer afterwards keeps the destructor from calling a manager
        // that is gone, and GetScale falls back to 1.
        m_rendererManager->RemoveListener(this);
        m_rendererManager = nullptr;
    }

private:
    IRendererManager* m_rendererManager = nullptr;
    uint32_t m_tickIndex = ~0u;
};

// A press goes through up to three stages: the click moves one step and starts a timer, the timer
// checks whether a button is still down, and if so the advance message sweeps the zoom until it is
// released.
class CZoomChanger final : public TFrame<CZoomChanger, IZoomChanger> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        // The sweep's advance runs only while a button is held.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        MakeButton(ZOOM_CHANGER_CHILD_IN, m_inArt);
        MakeButton(ZOOM_CHANGER_CHILD_OUT, m_outArt);
        // The ticks are made unbound and draw at scale 1 until BindRendererManager gives them
        // their manager and index.
        for (uint32_t code = ZOOM_CHANGER_CHILD_TICK_FIRST; code < ZOOM_CHANGER_CHILD_TERM; ++code)
            FrameCreate(self, ZOOM_CHANGER_TICK_STYLE, code, ZoomTickProc, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        const bool button = msg->childCode == ZOOM_CHANGER_CHILD_IN || msg->childCode == ZOOM_CHANGER_CHILD_OUT;
        // Everything but a button's click is passed to the parent, if its id is from
        // FRAME_NOTIFY_EX up.
        if (!button || msg->notifyId != CTL_BTN_NOTIFY_CLICKED) {
            // The frame system's own notifications (a child's end) stay here.
            if (msg->notifyId >= FRAME_NOTIFY_EX)
                NotifyParent(msg->notifyId, msg->param, msg->data);
            return;
        }
        if (!m_rendererManager)
            return;
        // Zooming in lowers the value. This matches the ticks, whose values rise from the in
        // button down to the out button.
        const float step = msg->childCode == ZOOM_CHANGER_CHILD_IN ? -ZOOM_CHANGER_STEP : ZOOM_CHANGER_STEP;
        // Counts from the zoom shown now, not from the target, so two clicks before the glide has
        // moved ask for the same value and don't add up to two steps.
        ZoomChangerGlide(m_rendererManager, m_rendererManager->GetZoom() + step);
        FrameSetTimer(ThisFrame(), TIMER_ZOOM_HELD, ZOOM_CHANGER_HOLD_SECONDS);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
        const auto* timer = static_cast<const FrameTimerMsg*>(param);
        ASSERTMSG(timer && timer->timerId == TIMER_ZOOM_HELD, "msg.code == TIMER_ZOOM_HELD");
        // Makes the timer fire once for a click; from here on the advance message does the
        // repeating.
        FrameKillTimer(ThisFrame(), TIMER_ZOOM_HELD);
        if (HeldButton())
            FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t held = HeldButton();
        // The release is found by asking the buttons on each advance, and the sweep then
        // unregisters itself, so an idle column gets no advances.
        if (!held || !m_rendererManager) {
            FrameUnregisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
            return;
        }
        const float dt = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        // Scaled by the elapsed time, so the speed doesn't depend on the frame rate.
        const float sweep = ZOOM_CHANGER_SWEEP_PER_SECOND * dt;
        // Adds to the target, unlike the click: the shown zoom trails behind during a glide, and
        // counting from it would slow the sweep.
        ZoomChangerGlide(m_rendererManager,
                         m_rendererManager->GetTargetZoom() + (held == GetChildFrame(ZOOM_CHANGER_CHILD_IN) ? -sweep : sweep));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        // The rectangle shrinks as it goes: each Place takes the child's height off the top and
        // each inset takes a gap, so the order of these calls is the order on screen.
        FrameRect margins = {0, 0, sized->width, sized->height};
        Place(ZOOM_CHANGER_CHILD_IN, &margins);
        FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, ZOOM_CHANGER_GAP);
        for (uint32_t code = ZOOM_CHANGER_CHILD_TICK_FIRST; code < ZOOM_CHANGER_CHILD_TERM; ++code) {
            Place(code, &margins);
            FrameMarginsInset(FRAME_MARGINS_PLACE_TOP, &margins, ZOOM_CHANGER_GAP);
        }
        // Needs no inset of its own before it, as the last tick's gap already separates the two.
        Place(ZOOM_CHANGER_CHILD_OUT, &margins);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // One button and one tick stand for the rest, which are made with the same sizes.
        const Vec2 size = ZoomChangerNativeSize(FrameGetNativeSize(GetChildFrame(ZOOM_CHANGER_CHILD_IN)),
                                                FrameGetNativeSize(GetChildFrame(ZOOM_CHANGER_CHILD_TICK_FIRST)));
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void BindRendererManager(IRendererManager* rendererManager) override {
        ASSERTMSG(!m_rendererManager, "!m_rendererManager");
        ASSERTMSG(rendererManager, "rendererManager");
        if (m_rendererManager || !rendererManager)
            return;
        m_rendererManager = rendererManager;
        // Reaches only ticks that already exist, so it relies on OnCreate having run. The child
        // code less the first tick's code is the index, which in turn fixes the tick's zoom value.
        for (uint32_t code = ZOOM_CHANGER_CHILD_TICK_FIRST; code < ZOOM_CHANGER_CHILD_TERM; ++code)
            if (const uint32_t tick = GetChildFrame(code))
                CtlInstanceFromFrame<IZoomTick>(tick)->BindTick(rendererManager, code - ZOOM_CHANGER_CHILD_TICK_FIRST);
    }

private:
    struct CButtonArt {
        CUiArtName normal, hovered, pressed, disabled;
    };

    void MakeButton(uint32_t code, const CButtonArt& art) {
        // A local that ends with this call, so the button has to take what it needs from it during
        // FrameCreate.
        const CtlBtnIconSet icons = {{ZOOM_CHANGER_BUTTON_SIZE, ZOOM_CHANGER_BUTTON_SIZE},
                                     {0, 0, ZOOM_CHANGER_BUTTON_SIZE, ZOOM_CHANGER_BUTTON_SIZE},
                                     art.normal.Get(),
                                     art.hovered.Get(),
                                     art.pressed.Get(),
                                     art.disabled.Get()};
        FrameCreate(ThisFrame(), ZOOM_CHANGER_BUTTON_STYLE, code, CtlIconButtonProc, const_cast<CtlBtnIconSet*>(&icons));
    }
    void Place(uint32_t code, FrameRect* margins) {
        if (const uint32_t child = GetChildFrame(code))
            FrameSetMargins(child, ZOOM_CHANGER_PLACE, margins, nullptr);
    }
    // The button held down, 0 for none.
    uint32_t HeldButton() const {
        // The in button is asked first, so it wins if both are down.
        for (uint32_t code : {ZOOM_CHANGER_CHILD_IN, ZOOM_CHANGER_CHILD_OUT})
            if (const uint32_t button = GetChildFrame(code); ZoomChangerIsPushed(button))
                return button;
        return 0;
    }

    IRendererManager* m_rendererManager = nullptr;
    CButtonArt m_inArt{CUiArtName(ZOOM_CHANGER_ART_IN_NORMAL), CUiArtName(ZOOM_CHANGER_ART_IN_HOVERED),
                       CUiArtName(ZOOM_CHANGER_ART_IN_PRESSED), CUiArtName(ZOOM_CHANGER_ART_IN_DISABLED)};
    CButtonArt m_outArt{CUiArtName(ZOOM_CHANGER_ART_OUT_NORMAL), CUiArtName(ZOOM_CHANGER_ART_OUT_HOVERED),
                        CUiArtName(ZOOM_CHANGER_ART_OUT_PRESSED), CUiArtName(ZOOM_CHANGER_ART_OUT_DISABLED)};
};

}  // namespace

}  // namespace Ui::WorldMap

// The classes are local to this file, so other code creates the frames with these two procedures
// and reaches the objects through IZoomChanger and IZoomTick.
void ZoomChangerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::WorldMap::CZoomChanger::FrameProc(hdr, param, out);
}

void ZoomTickProc(const FrameMsgHdr* hdr, void* param, void* out) { Ui::WorldMap::CZoomTick::FrameProc(hdr, param, out); }
