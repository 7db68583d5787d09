/*
 * Turns presses on the buttons and ticks around the compass rim into a zoom level, and keeps those
 * children in step with it. The control makes its children by code, and the code alone decides a
 * child's angle and a tick's level. A press travels up as a step or a level to the control, which
 * clamps and stores it, refreshes the children and then tells its own notify target if the level
 * changed. A level set from outside takes the same path but stops short of that report. The
 * children do their own painting and hit tests, and redraw when their state changes.
 */
#include "Game/Ui/Widgets/Compass/CompassZoom.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Compass/Compass.h"

#include <algorithm>

namespace {

constexpr uint32_t COMPASS_ZOOM_CHILD_STYLE = 0x90;
constexpr uint32_t COMPASS_ZOOM_MOUSE_MASK = 0x11;
constexpr uint32_t COMPASS_ZOOM_ART_SHADER = 1;
// The places on the rim: the zoom-out button, the ticks of levels 3 to 0
// a step apart, the zoom-in button.
constexpr float COMPASS_ZOOM_OUT_ANGLE = 0.648968f;
constexpr float COMPASS_ZOOM_TICK_ANGLE = 0.848968f;
constexpr float COMPASS_ZOOM_TICK_STEP = 0.12f;
constexpr float COMPASS_ZOOM_IN_ANGLE = 1.408968f;
constexpr float COMPASS_ZOOM_BUTTON_RADIUS = 13;
constexpr float COMPASS_ZOOM_TICK_RADIUS = 7;
// Art offsets from a button's normal art.
enum : uint32_t {
    COMPASS_ZOOM_ART_NORMAL = 0,
    COMPASS_ZOOM_ART_HOVER = 1,
    COMPASS_ZOOM_ART_PRESSED = 2,
    COMPASS_ZOOM_ART_DISABLED = 3,
};

// Codes count up while levels count down: with four levels, code 2 gives 4 - 1 - 0 = 3 and code 5
// gives 4 - 1 - 3 = 0. The code must be a tick's, since a button's code would wrap the unsigned
// subtraction.
uint32_t CompassTickLevelOf(uint32_t childCode) {
    return COMPASS_ZOOM_LEVELS - 1 - (childCode - COMPASS_ZOOM_CHILD_TICK_FIRST);
}

// The highest level stands at the first place and lower ones follow: level 3 at 0.848968, level 1
// at 0.848968 + 0.12 * 2 = 1.088968, level 0 at 1.208968. The level must be below
// COMPASS_ZOOM_LEVELS, or the unsigned difference wraps before it becomes a float.
float CompassTickAngle(uint32_t level) {
    return COMPASS_ZOOM_TICK_ANGLE + COMPASS_ZOOM_TICK_STEP * float(COMPASS_ZOOM_LEVELS - 1 - level);
}

// A message without a param counts as no press.
bool CompassIsButton0(const void* param) {
    return param && static_cast<const FrameMouseMsg*>(param)->button == 0;
}

}  // namespace

float CompassZoomChildAngle(uint32_t childCode) {
    if (childCode == COMPASS_ZOOM_CHILD_IN)
        return COMPASS_ZOOM_IN_ANGLE;
    if (childCode == COMPASS_ZOOM_CHILD_OUT)
        return COMPASS_ZOOM_OUT_ANGLE;
    // Any code that is not a button's is taken for a tick's, so callers keep to codes below
    // COMPASS_ZOOM_CHILD_TERM.
    return CompassTickAngle(CompassTickLevelOf(childCode));
}

uint32_t CompassZoomButtonArt(int32_t step, bool enabled, bool pressed, bool hovered) {
    // Just the sign of the step picks the art, so a step of 0, which a button has until its owner
    // sets one, shows as zoom-out.
    const uint32_t base = step < 0 ? COMPASS_ART_ZOOM_IN : COMPASS_ART_ZOOM_OUT;
    if (!enabled)
        return base + COMPASS_ZOOM_ART_DISABLED;
    if (pressed)
        return base + COMPASS_ZOOM_ART_PRESSED;
    return base + (hovered ? COMPASS_ZOOM_ART_HOVER : COMPASS_ZOOM_ART_NORMAL);
}

bool CompassHitsCircle(float x, float y, float width, float height, float r, float naturalSide) {
    // The width alone sets the scale: a radius of 13 at a natural side of 32 becomes 26 in a frame
    // 64 wide. Without a natural side the radius is taken as it is, which also avoids a division
    // by zero.
    const float radius = naturalSide > 0 ? r * width / naturalSide : r;
    const float dx = x - width / 2, dy = y - height / 2;
    // Comparing squares saves the root. A point exactly on the circle is outside.
    return dx * dx + dy * dy < radius * radius;
}

namespace Ui::Compass {

namespace {

class CCompassZoomButton final : public TFrame<CCompassZoomButton, ICompassZoomButton> {
public:
    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), COMPASS_ZOOM_MOUSE_MASK); }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // The art is stretched over the whole paint rectangle, so it follows the frame's size just
        // as the hit circle does.
        UiArtDrawQuad(ThisFrame(), CompassZoomButtonArt(m_step, m_enabled, m_pressed, m_hovered),
                      COMPASS_ZOOM_ART_SHADER, {COMPASS_ZOOM_BUTTON_SIZE, COMPASS_ZOOM_BUTTON_SIZE}, params,
                      {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        if (msg->answer)
            *msg->answer = CompassHitsCircle(msg->x, msg->y, msg->width, msg->height, COMPASS_ZOOM_BUTTON_RADIUS,
                                             COMPASS_ZOOM_BUTTON_SIZE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        // One press gives one step: further downs are ignored until a mouse-up clears m_pressed.
        if (!CompassIsButton0(param) || m_pressed)
            return;
        // The state is set before the target is told, because the target's answer may come back
        // into this button through SetButtonEnabled, and the button should already count as
        // pressed then.
        m_pressed = true;
        FrameInvalidate(ThisFrame());
        if (Notify* target = GetNotifyTarget())
            target->OnZoomButtonPressed(m_step);
    }
    // The message's param is not looked at, so the release of any mouse button ends the pressed
    // state.
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void*, void*) { SetState(&m_pressed, false); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // A param means the mouse has come over the frame, a null one that it has left.
        SetState(&m_hovered, param != nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = COMPASS_ZOOM_BUTTON_SIZE;
        msg->answer[1] = COMPASS_ZOOM_BUTTON_SIZE;
    }

    void SetButtonEnabled(bool enabled) override { SetState(&m_enabled, enabled); }
    void SetButtonStep(int32_t step) override {
        if (step == m_step)
            return;
        m_step = step;
        FrameInvalidate(ThisFrame());
    }
    bool IsButtonEnabled() const override { return m_enabled; }

private:
    // Shared by the three flags: the frame is redrawn only when the flag really changes, so
    // callers may repeat a value freely.
    void SetState(bool* state, bool value) {
        if (*state == value)
            return;
        *state = value;
        FrameInvalidate(ThisFrame());
    }

    // Replaced by -1 or 1 right after the control creates the button.
    int32_t m_step = 0;
    bool m_enabled = true;
    bool m_pressed = false;
    bool m_hovered = false;
};

class CCompassZoomTick final : public TFrame<CCompassZoomTick, ICompassZoomTick> {
public:
    void OnCreate(const void*) {
        FrameEnableMouse(ThisFrame(), COMPASS_ZOOM_MOUSE_MASK);
        FrameSetOpacity(ThisFrame(), COMPASS_ZOOM_TICK_OPACITY);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        // The tick is drawn at its natural size about the middle of the paint rectangle, not
        // stretched to it: from 0 to 20 the centre is 10 and the quad runs from 2 to 18.
        const float cx = (paint->x0 + paint->x1) / 2, cy = (paint->y0 + paint->y1) / 2;
        const float half = COMPASS_ZOOM_TICK_SIZE / 2;
        FrameContentParams params;
        params.Init();
        // The rim's angles turn toward the bottom of the screen, frames'
        // toward the top.
        params.SetRotation(-CompassTickAngle(m_level));
        UiArtDrawQuad(ThisFrame(), m_selected ? COMPASS_ART_TICK_CURRENT : COMPASS_ART_TICK, COMPASS_ZOOM_ART_SHADER,
                      {COMPASS_ZOOM_TICK_SIZE, COMPASS_ZOOM_TICK_SIZE}, params,
                      {cx - half, cy - half, cx + half, cy + half}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_HIT_TEST>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        if (msg->answer)
            *msg->answer = CompassHitsCircle(msg->x, msg->y, msg->width, msg->height, COMPASS_ZOOM_TICK_RADIUS,
                                             COMPASS_ZOOM_TICK_SIZE);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (!CompassIsButton0(param))
            return;
        // The current tick reports its press too; the control drops a choice that changes nothing.
        if (Notify* target = GetNotifyTarget())
            target->OnZoomTickPressed(m_level);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        FrameSetOpacity(ThisFrame(), param ? 1 : COMPASS_ZOOM_TICK_OPACITY);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = COMPASS_ZOOM_TICK_SIZE;
        msg->answer[1] = COMPASS_ZOOM_TICK_SIZE;
    }

    void SetTickSelected(bool selected) override {
        if (selected == m_selected)
            return;
        m_selected = selected;
        FrameInvalidate(ThisFrame());
    }
    // The level gives the art's rotation and the value reported on a press, but not the tick's
    // place, which the control works out from the child code. Both agree as long as the level
    // comes from CompassTickLevelOf for the same code.
    void SetTickLevel(uint32_t level) override {
        if (level == m_level)
            return;
        m_level = level;
        FrameInvalidate(ThisFrame());
    }
    uint32_t GetTickLevel() const override { return m_level; }

private:
    uint32_t m_level = 0;
    bool m_selected = false;
};

class CCompassZoomControl final : public TFrame<CCompassZoomControl, ICompassZoomControl>,
                                  public ICompassZoomButtonNotify,
                                  public ICompassZoomTickNotify {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        for (uint32_t code = COMPASS_ZOOM_CHILD_IN; code < COMPASS_ZOOM_CHILD_TERM; ++code) {
            if (code < COMPASS_ZOOM_CHILD_TICK_FIRST) {
                // The cast gives the address of that base, which need not be the address of the
                // whole object; the child takes the create parameter as this very interface.
                const uint32_t button = FrameCreate(self, COMPASS_ZOOM_CHILD_STYLE, code, CompassZoomButtonProc,
                                                    static_cast<ICompassZoomButtonNotify*>(this));
                if (button)
                    CtlInstanceFromFrame<ICompassZoomButton>(button)->SetButtonStep(
                        code == COMPASS_ZOOM_CHILD_IN ? -1 : 1);
                continue;
            }
            const uint32_t tick = FrameCreate(self, COMPASS_ZOOM_CHILD_STYLE, code, CompassZoomTickProc,
                                              static_cast<ICompassZoomTickNotify*>(this));
            if (tick)
                CtlInstanceFromFrame<ICompassZoomTick>(tick)->SetTickLevel(CompassTickLevelOf(code));
        }
        // Needed although m_level is already 0: SetCompassZoomLevel(0) would return early, leaving
        // the zoom-in button enabled and the tick of level 0 unmarked.
        Refresh();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOVED>, const FrameMsgHdr&, void* param, void*) {
        const auto* moved = static_cast<const FrameMovedMsg*>(param);
        // The compass's centre is the control's top-left corner.
        const Vec2 centre = {0, moved->height};
        for (uint32_t code = COMPASS_ZOOM_CHILD_IN; code < COMPASS_ZOOM_CHILD_TERM; ++code) {
            const uint32_t child = GetChildFrame(code);
            if (!child)
                continue;
            const float side = code < COMPASS_ZOOM_CHILD_TICK_FIRST ? COMPASS_ZOOM_BUTTON_SIZE : COMPASS_ZOOM_TICK_SIZE;
            const Vec2 at = CompassRimPoint(centre, COMPASS_RIM_RADIUS, CompassZoomChildAngle(code));
            // The rim point is the child's middle, so half a side is taken off to get its corner:
            // a button at x = 100 starts at 84. The sides are fixed and do not grow with the
            // control.
            FrameSetPosAndSize(child, {at.x - side / 2, at.y - side / 2}, {side, side});
        }
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = COMPASS_ZOOM_CONTROL_SIZE;
        msg->answer[1] = COMPASS_ZOOM_CONTROL_SIZE;
    }

    void SetCompassZoomLevel(uint32_t level) override {
        const uint32_t clamped = std::min(level, COMPASS_ZOOM_LEVELS - 1);
        if (clamped == m_level)
            return;
        // The level is stored before Refresh, which reads it to set the buttons and ticks.
        m_level = clamped;
        Refresh();
    }
    uint32_t GetCompassZoomLevel() const override { return m_level; }

    void OnZoomButtonPressed(int32_t step) override {
        Choose(int32_t(m_level) + step);
    }
    void OnZoomTickPressed(uint32_t level) override { Choose(int32_t(level)); }

private:
    // The level is signed here so that a step below 0 can be caught. At level 0 a step of -1 gives
    // -1, raised to 0; cast straight to unsigned it would become huge and be clamped to the
    // highest level instead.
    void Choose(int32_t level) {
        const uint32_t before = m_level;
        SetCompassZoomLevel(uint32_t(std::max(level, 0)));
        // Compared after clamping, so a zoom-out at the last level (3 + 1 = 4, back to 3) or a
        // press on the current tick reports nothing.
        if (m_level == before)
            return;
        if (Notify* target = GetNotifyTarget())
            target->OnZoomLevelChosen(m_level);
    }
    // Brings the children in line with m_level. Their setters ignore an unchanged value, so going
    // from level 1 to 2 redraws just the two ticks concerned and neither button. Children that do
    // not exist are skipped.
    void Refresh() {
        if (const uint32_t in = GetChildFrame(COMPASS_ZOOM_CHILD_IN))
            CtlInstanceFromFrame<ICompassZoomButton>(in)->SetButtonEnabled(m_level != 0);
        if (const uint32_t out = GetChildFrame(COMPASS_ZOOM_CHILD_OUT))
            CtlInstanceFromFrame<ICompassZoomButton>(out)->SetButtonEnabled(m_level != COMPASS_ZOOM_LEVELS - 1);
        for (uint32_t code = COMPASS_ZOOM_CHILD_TICK_FIRST; code < COMPASS_ZOOM_CHILD_TERM; ++code) {
            if (const uint32_t tick = GetChildFrame(code))
                CtlInstanceFromFrame<ICompassZoomTick>(tick)->SetTickSelected(CompassTickLevelOf(code) == m_level);
        }
    }

    uint32_t m_level = 0;
};

}  // namespace

}  // namespace Ui::Compass

void CompassZoomControlProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassZoomControl::FrameProc(hdr, param, out);
}

// Passed to FrameCreate by the control for the two button codes; TFrame hands the messages on to
// the class's OnMsg handlers.
void CompassZoomButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassZoomButton::FrameProc(hdr, param, out);
}

void CompassZoomTickProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Compass::CCompassZoomTick::FrameProc(hdr, param, out);
}
