// The slider: range and value, the mouse (drag and track stepping), the
// keys, the paint of its two parts and its natural size.

#include "Engine/Controls/CtlSlider.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlSliderLayout.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"

#include <cmath>

namespace {

constexpr uint32_t CTL_SLIDER_MOUSE_FLAGS = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;
// Set once a press on the thumb has gone through, cleared by the release. While the button is held
// without it, moves only shift the target for the step timer.
constexpr uint32_t CTL_SLIDER_FLAG_DRAGGING = 0x1;
constexpr uint32_t CTL_SLIDER_STEP_TIMER = 0;
// Seconds before the second step of a held track press; later steps use the shorter or longer wait
// that the range gives.
constexpr float CTL_SLIDER_STEP_DELAY = 0.25f;

// Engine keys.
constexpr uint32_t CTL_SLIDER_KEY_DOWN = 28;
constexpr uint32_t CTL_SLIDER_KEY_LEFT = 29;
constexpr uint32_t CTL_SLIDER_KEY_RIGHT = 30;
constexpr uint32_t CTL_SLIDER_KEY_UP = 31;

// A quad of one opaque colour; nothing for a rectangle without area.
void CtlSliderQuad(uint32_t frameId, const FrameRect& rect, uint32_t color, uint32_t layer) {
    // Written as a negated test so that a NaN corner, which fails both comparisons, is turned away
    // as well.
    if (!(rect.x1 > rect.x0 && rect.y1 > rect.y0))
        return;
    CIGrMaterial* material =
        GrBuildColorMaterial(color, FRAME_UI_MATERIAL_FLAGS, 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    if (!material)
        return;
    FrameSetContentQuad(frameId, rect, material, {1, 1}, {0, 0}, layer);
    GrMaterialRelease(material);
}

// Asks the frame's classes to paint a part on a layer.
void CtlSliderSendPart(uint32_t frameId, uint32_t part, const FrameRect& rect, uint32_t layer) {
    const float corners[4] = {rect.x0, rect.y0, rect.x1, rect.y1};
    FrameSendPaintPart(frameId, part, 0, corners, layer);
}

// m_fraction is the slider's real position; the integer value is computed from it on demand and
// never stored. m_geometry is only as fresh as the last Measure, so the mouse and paint handlers
// measure before they use it. A message sent to the parent or to the slider's own frame may
// destroy the slider, so after one only locals may be used until the result has been checked.
class CCtlSlider final : public TCtlInstance<CCtlSlider> {
private:
    friend class TCtlInstance<CCtlSlider>;

    void OnCreate(const CtlSliderRange* range) {
        if (range)
            m_range = CtlSliderLayoutRange(*range);
        FrameEnableMouse(ThisFrame(), CTL_SLIDER_MOUSE_FLAGS);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT_PART>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    // The thumb's colour depends on the enabled state, so a change of it needs a repaint.
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) { FrameInvalidate(ThisFrame()); }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out);

    bool Vertical() const { return FrameTestStyles(ThisFrame(), CTL_SLIDER_STYLE_VERTICAL); }
    int32_t Value() const { return CtlSliderLayoutValue(m_range, m_fraction); }
    // The fraction snapped to a whole value: in {0, 10} a raw 0.27 gives value 3 and so 0.3. Paint
    // and hit test both use it, so the thumb is hit where it is drawn.
    float ValueFraction() const { return CtlSliderLayoutFraction(m_range, Value()); }

    // Each step that sends answers false when the slider died meanwhile;
    // the caller then touches nothing of the object.
    bool Notify(uint32_t notifyId, int32_t param) const;
    bool AskMetrics(CtlSliderMetrics* metrics) const;
    // The metrics and the thumb's travel for a frame size.
    bool Measure(Vec2 size);
    bool MeasureFrame();
    // The fraction that centres the thumb on the cursor less an offset.
    float FractionAt(const FrameMouseMsg& msg, float offset) const;
    bool SetFraction(float fraction, bool notify);
    // One step towards the target; false when no step was taken (or the
    // slider died).
    bool StepTowardsTarget();
    void Press(const FrameMouseMsg& msg);
    void SetRange(const CtlSliderRange& range);

    uint32_t m_flags = 0;
    // Cursor less thumb centre along the axis at the press, kept so that the thumb does not jump
    // under the cursor during a drag.
    float m_dragOffset = 0;
    CtlSliderRange m_range{0, 0};
    float m_fraction = 0;
    // Has a meaning only while a track press is held; Press sets it and mouse moves replace it.
    float m_targetFraction = 0;
    CtlSliderGeometry m_geometry{};  // of the last measure
};

bool CCtlSlider::Notify(uint32_t notifyId, int32_t param) const {
    // The id is copied first because the parent may destroy this object during the call, and the
    // check afterwards must not read a member.
    const uint32_t id = ThisFrame();
    NotifyParent(notifyId, uint32_t(param), nullptr);
    return FrameIsValid(id);
}

bool CCtlSlider::AskMetrics(CtlSliderMetrics* metrics) const {
    const uint32_t id = ThisFrame();
    *metrics = CTL_SLIDER_DEFAULT_METRICS;
    // The record already holds the defaults, so they stand when no class writes an answer.
    FrameSendMsg(id, CTL_SLIDER_MSG_GET_METRICS, nullptr, metrics);
    return FrameIsValid(id);
}

bool CCtlSlider::Measure(Vec2 size) {
    CtlSliderMetrics metrics;
    if (!AskMetrics(&metrics))
        return false;
    // Written only after the check above, since the metrics query may have ended the object.
    m_geometry = CtlSliderLayoutMeasure(Vertical(), size, metrics);
    return true;
}

bool CCtlSlider::MeasureFrame() {
    const FrameRect r = FrameGetRect(ThisFrame());
    return Measure({r.x1 - r.x0, r.y1 - r.y0});
}

float CCtlSlider::FractionAt(const FrameMouseMsg& msg, float offset) const {
    const float along = CtlSliderLayoutAlong(m_geometry, {msg.x, msg.y});
    // Passing m_fraction as the fallback leaves the position as it is when the thumb has no room
    // to travel.
    return CtlSliderLayoutFractionAt(m_geometry, along - offset, m_fraction);
}

bool CCtlSlider::SetFraction(float fraction, bool notify) {
    const float clamped = CtlSliderLayoutClamp(fraction);
    // True means the slider is still alive, not that it moved. A key press at the end of the range
    // stops here, with no repaint and no notification.
    if (clamped == m_fraction)
        return true;
    const int32_t old = Value();
    m_fraction = clamped;
    FrameInvalidate(ThisFrame());
    const int32_t value = Value();
    // The new fraction is stored before the parent hears of it, so an owner that reads the value
    // back gets the new one. In {0, 10} a move from 0.12 to 0.14 repaints but stays at value 1 and
    // notifies nobody. Notify comes last because the object may be gone after it.
    return !notify || value == old || Notify(CTL_SLIDER_NOTIFY_VALUE, value);
}

bool CCtlSlider::StepTowardsTarget() {
    const float step = CtlSliderLayoutStep(m_range);
    const float candidate = m_fraction < m_targetFraction ? m_fraction + step : m_fraction - step;
    // A step must bring the thumb strictly nearer, which keeps it from swinging around the target.
    // In {0, 8} with the target at 0.1, a thumb at 0.125 stays: the next step would land on 0,
    // which is 0.1 away instead of 0.025. An empty range has a step of 0, comes no nearer and ends
    // here too.
    if (!(std::fabs(candidate - m_targetFraction) < std::fabs(m_fraction - m_targetFraction)))
        return false;
    return SetFraction(candidate, true);
}

// On the thumb the drag starts; elsewhere the thumb steps towards the
// cursor, and on after a delay while the button is held.
void CCtlSlider::Press(const FrameMouseMsg& msg) {
    const uint32_t id = ThisFrame();
    // The owner is told first, so the measure sees any resize it makes in reply; if it destroyed
    // the slider, the short circuit skips the measure.
    if (!Notify(CTL_SLIDER_NOTIFY_PRESSED, 0) || !MeasureFrame())
        return;
    const Vec2 cursor{msg.x, msg.y};
    const float along = CtlSliderLayoutAlong(m_geometry, cursor);
    const float shown = ValueFraction();
    if (CtlSliderLayoutContains(CtlSliderLayoutThumb(m_geometry, shown), cursor)) {
        // With a travel of 100 and a thumb 8 long at 0.3, the centre is 34; a press at 36 gives an
        // offset of 2. The next line then yields (36 - 2 - 4) / 100 = 0.3, so the press itself
        // only moves the raw fraction onto the shown one.
        m_dragOffset = along - CtlSliderLayoutCentre(m_geometry, shown);
        if (SetFraction(FractionAt(msg, m_dragOffset), true))
            m_flags |= CTL_SLIDER_FLAG_DRAGGING;
        return;
    }
    m_targetFraction = FractionAt(msg, 0);
    // The first step is immediate. The timer starts only if that step was taken and the slider
    // survived its notification.
    if (StepTowardsTarget())
        FrameSetTimer(id, CTL_SLIDER_STEP_TIMER, CTL_SLIDER_STEP_DELAY);
}

// The fraction is kept, so the thumb stays put and the value follows the range: 0 in {-3, 12} is
// 0.2 of the travel and becomes 24 in {20, 40}. The owner is not notified.
void CCtlSlider::SetRange(const CtlSliderRange& range) {
    m_range = CtlSliderLayoutRange(range);
    FrameInvalidate(ThisFrame());
    // The natural length grows with max - min, so the old answer no longer holds.
    FrameInvalidateNativeSize(ThisFrame());
}

// The base's own look: both parts solid, the thumb paler when disabled.
void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_PAINT_PART>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintPartMsg*>(param);
    if (!msg || (msg->kind != CTL_SLIDER_PART_TRACK && msg->kind != CTL_SLIDER_PART_THUMB))
        return;
    const uint32_t id = ThisFrame();
    const uint32_t color = msg->kind == CTL_SLIDER_PART_TRACK ? CTL_SLIDER_COLOR_TRACK
                           : FrameIsEnabled(id)               ? CTL_SLIDER_COLOR_THUMB
                                                              : CTL_SLIDER_COLOR_THUMB_DISABLED;
    CtlSliderQuad(id, {msg->x0, msg->y0, msg->x1, msg->y1}, color, msg->extra);
}

// The track, then the thumb where the value (not the raw fraction) puts it.
void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    // Uses the size carried by the message rather than the frame's rectangle.
    if (!msg || !Measure({msg->width, msg->height}))
        return;
    const uint32_t id = ThisFrame();
    const FrameRect track = CtlSliderLayoutTrack(m_geometry);
    // Both rectangles are worked out before the first part is sent, because a class handling that
    // part may destroy the slider; from here on only locals are read.
    const FrameRect thumb = CtlSliderLayoutThumb(m_geometry, ValueFraction());
    CtlSliderSendPart(id, CTL_SLIDER_PART_TRACK, track, CTL_SLIDER_TRACK_LAYER);
    if (FrameIsValid(id))
        CtlSliderSendPart(id, CTL_SLIDER_PART_THUMB, thumb, CTL_SLIDER_THUMB_LAYER);
}

void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const uint32_t key = static_cast<const FrameKeyMsg*>(param)->key;
    const float step = CtlSliderLayoutStep(m_range);
    // Down and Right add, Left and Up subtract, in either orientation. SetFraction clamps at the
    // ends, and an empty range has a step of 0, so its value stays.
    if (key == CTL_SLIDER_KEY_DOWN || key == CTL_SLIDER_KEY_RIGHT)
        SetFraction(m_fraction + step, true);
    else if (key == CTL_SLIDER_KEY_LEFT || key == CTL_SLIDER_KEY_UP)
        SetFraction(m_fraction - step, true);
}

void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto& msg = *static_cast<const FrameMouseMsg*>(param);
    if (msg.button == 0)
        Press(msg);
}

void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_MOVE>, const FrameMsgHdr&, void* param, void*) {
    const auto& msg = *static_cast<const FrameMouseMsg*>(param);
    const bool dragging = m_flags & CTL_SLIDER_FLAG_DRAGGING;
    // A plain hover is ignored: without a drag, the primary button must be held. A held move only
    // updates the target and leaves the stepping to the timer.
    if ((!dragging && !(msg.buttons & 1)) || !MeasureFrame())
        return;
    if (dragging)
        SetFraction(FractionAt(msg, m_dragOffset), true);
    else
        m_targetFraction = FractionAt(msg, 0);
}

// A drag ends with the thumb snapped onto its value; stepping stops.
void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
    const auto& msg = *static_cast<const FrameMouseMsg*>(param);
    if (msg.button != 0)
        return;
    int32_t value = Value();
    if (m_flags & CTL_SLIDER_FLAG_DRAGGING) {
        if (!MeasureFrame())
            return;
        // The value is taken at the release point, which the last move may not have reached:
        // released at 0.48 in {0, 10} it is 5. It is set without a value notification, so the
        // owner learns it from the release alone.
        value = CtlSliderLayoutValue(m_range, FractionAt(msg, m_dragOffset));
        SetFraction(CtlSliderLayoutFraction(m_range, value), false);
        m_flags &= ~CTL_SLIDER_FLAG_DRAGGING;
    } else {
        FrameKillTimer(ThisFrame(), CTL_SLIDER_STEP_TIMER);
    }
    // Comes last, with the drag flag or timer already settled, because the owner may destroy the
    // slider here.
    Notify(CTL_SLIDER_NOTIFY_RELEASED, value);
}

void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    CtlSliderMetrics metrics;
    if (!msg || !msg->answer || !AskMetrics(&metrics))
        return;
    const Vec2 size = CtlSliderLayoutNaturalSize(Vertical(), metrics, CtlSliderLayoutSpan(m_range));
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

// While a track press is held, a step each 1 / (max - min) seconds until
// the thumb reaches the target.
void CCtlSlider::OnMsg(TCtlMsg<FRAME_MSG_TIMER>, const FrameMsgHdr&, void* param, void*) {
    if (static_cast<const FrameTimerMsg*>(param)->timerId != CTL_SLIDER_STEP_TIMER)
        return;
    const uint32_t id = ThisFrame();
    // Read before stepping, since the step's notification may end the object. The same number
    // serves as seconds: {0, 8} gives 0.125 s between steps.
    const float step = CtlSliderLayoutStep(m_range);
    // The timer is set again after each step taken, so a refused step or a destroyed slider ends
    // the chain.
    if (StepTowardsTarget())
        FrameSetTimer(id, CTL_SLIDER_STEP_TIMER, step);
}

void CCtlSlider::OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
    switch (hdr.msgId) {
    case CTL_SLIDER_MSG_SET_RANGE:
        ASSERTMSG(param, "range");
        if (param)
            SetRange(*static_cast<const CtlSliderRange*>(param));
        break;
    case CTL_SLIDER_MSG_SET_VALUE: {
        ASSERTMSG(param, "value");
        if (!param)
            break;
        const int32_t value = *static_cast<const int32_t*>(param);
        ASSERTMSG(value >= m_range.min, "value >= m_range.min");
        ASSERTMSG(value <= m_range.max, "value <= m_range.max");
        // A value outside the range goes to the nearer end after the assert: 11 in {0, 10} clamps
        // to fraction 1 and reads back as 10.
        SetFraction(CtlSliderLayoutFraction(m_range, value), false);
        break;
    }
    case CTL_SLIDER_MSG_GET_RANGE:
        ASSERTMSG(out, "range");
        if (out)
            *static_cast<CtlSliderRange*>(out) = m_range;
        break;
    case CTL_SLIDER_MSG_GET_VALUE:
        ASSERTMSG(out, "value");
        if (out)
            *static_cast<int32_t*>(out) = Value();
        break;
    // Reached when no class stacked above has answered the query itself.
    case CTL_SLIDER_MSG_GET_METRICS:
        if (out)
            *static_cast<CtlSliderMetrics*>(out) = CTL_SLIDER_DEFAULT_METRICS;
        break;
    default: break;
    }
}

}  // namespace

// The only function here visible outside; a stacked class names it as its base in reply to
// FRAME_MSG_GET_BASE_CLASS.
void CtlSliderBaseProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlSlider>::FrameProc(hdr, param, out);
}
