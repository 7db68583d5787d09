/*
 * Runs the animation from two messages: each advance moves four smooth-damped values and a
 * countdown, and each paint turns their current state into rotated, faded quads around the centre
 * of a tiny frame. The style bits chosen at creation fix the size, the glow time and the look, and
 * are read back from the frame when needed. The frame ends itself from the advance handler once
 * the burst has settled and the countdown has run out, so a caller should look it up by child code
 * and not hold on to its id.
 */
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"

#include <cmath>
#include <bit>

namespace {

constexpr uint32_t ATTENTION_FRAME_STYLE = 0x10;
constexpr float ATTENTION_SMOOTH_TIME = 0.5f;
constexpr float ATTENTION_SNAP = 0.01f;
constexpr float ATTENTION_FADE_SECONDS = 0.5f;
constexpr float ATTENTION_SPIN = 10;
constexpr float ATTENTION_TWO_PI = 6.28318530718f;
constexpr Vec2 ATTENTION_ART_SIZE = {256, 256};
constexpr uint32_t ATTENTION_SHADER = 1;

// No size bit gives 45, and so does a combination of bits, since the switch matches single values
// only.
float AttentionSide(uint32_t style) {
    switch (style & ATTENTION_STYLE_SIZE_MASK) {
    case ATTENTION_STYLE_SIZE_80: return 80;
    case ATTENTION_STYLE_SIZE_128: return 128;
    case ATTENTION_STYLE_SIZE_1024: return 1024;
    default: return 45;
    }
}

// Without a duration bit the time is 0, which means no glow: paint draws it only while time
// remains.
float AttentionGlowSeconds(uint32_t style) {
    switch (style & ATTENTION_STYLE_DURATION_MASK) {
    case ATTENTION_STYLE_GLOW_1S: return 1;
    case ATTENTION_STYLE_GLOW_10S: return 10;
    case ATTENTION_STYLE_GLOW_60S: return 60;
    case ATTENTION_STYLE_GLOW_KEPT: return 10000;
    default: return 0;
    }
}

// Each MathSmoothDampState here is filled in the order smoothing time, value, target, velocity.
class CAttentionAnimation final : public TCtlInstance<CAttentionAnimation> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t style = FrameTestStyles(self, ~0u);
        // Zero is allowed separately because has_single_bit is false for it.
        ASSERTMSG(std::has_single_bit(style & ATTENTION_STYLE_SIZE_MASK) || !(style & ATTENTION_STYLE_SIZE_MASK),
                  "(style & STYLE_FLAG_SIZE_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_SIZE_MASK)");
        ASSERTMSG(std::has_single_bit(style & ATTENTION_STYLE_DURATION_MASK) ||
                      !(style & ATTENTION_STYLE_DURATION_MASK),
                  "(style & STYLE_FLAG_DURATION_MASK) == 0 || MathIsPow2(style & STYLE_FLAG_DURATION_MASK)");
        const bool plain = style & ATTENTION_STYLE_PLAIN;
        // The burst starts at a multiple of its final side and shrinks to 1. Size 128 starts at 2
        // times, or 256 units; the default 45 starts at 4 times, or 180.
        const bool halfScale = (style & ATTENTION_STYLE_SIZE_128) && !(style & ATTENTION_STYLE_SIZE_80);
        m_spin = {ATTENTION_SMOOTH_TIME, 0, plain ? 0.0f : ATTENTION_SPIN, 0};
        m_burstAlpha = {ATTENTION_SMOOTH_TIME, 1, 0, 0};
        m_burstScale = {ATTENTION_SMOOTH_TIME, halfScale ? 2.0f : 4.0f, 1, 0};
        m_glowAlpha = {ATTENTION_SMOOTH_TIME, 0, 1, 0};
        m_remaining = AttentionGlowSeconds(style);
        // A random start angle keeps glows created together from turning in step.
        m_glowPhase = RandomGetFloat() * ATTENTION_TWO_PI;
        // Without this registration the values would stay at their start and the frame would not
        // end itself.
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        for (MathSmoothDampState* value : {&m_spin, &m_burstAlpha, &m_burstScale, &m_glowAlpha})
            MathSmoothDamp(value, seconds);
        // Damping only creeps towards its target, so the alpha is snapped once it is within 0.01.
        // The flag then stays set and releases the end of the frame. This runs for glow-only
        // styles too, although their burst is not drawn.
        if (std::fabs(m_burstAlpha.value - m_burstAlpha.target) < ATTENTION_SNAP) {
            m_burstAlpha.value = m_burstAlpha.target;
            m_burstAlpha.velocity = 0;
            m_burstDone = true;
        }
        m_remaining -= seconds;
        // In the last half second the alpha is reset on each advance to the seconds left, so 0.3 s
        // gives 0.3. Negative values are not seen, because paint skips the glow once the time is
        // up.
        if (m_remaining <= ATTENTION_FADE_SECONDS)
            m_glowAlpha = {ATTENTION_SMOOTH_TIME, m_remaining, 0, 0};
        const uint32_t self = ThisFrame();
        FrameInvalidate(self);
        // Both conditions must hold: with no glow the time is up on the first advance, yet the
        // burst still plays out. The destroy comes last so that nothing touches the members after
        // it.
        if (m_remaining <= 0 && m_burstDone && !FrameTestStyles(self, ATTENTION_STYLE_GLOW_KEPT))
            FrameDestroy(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        const uint32_t style = FrameTestStyles(self, ~0u);
        const bool plain = style & ATTENTION_STYLE_PLAIN;
        const Vec2 centre = {(paint->x0 + paint->x1) / 2, (paint->y0 + paint->y1) / 2};
        const float side = AttentionSide(style);
        if (!(style & ATTENTION_STYLE_GLOW_ONLY)) {
            // Half the current side: 45 at scale 4 gives 90, a square reaching 90 units each way
            // from the centre.
            const float half = side * m_burstScale.value / 2;
            const FrameRect burst = {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
            Draw(plain ? ATTENTION_ART_PLAIN : ATTENTION_ART_BURST, burst, m_spin.value, m_burstAlpha.value, 1);
            if (!plain)
                Draw(ATTENTION_ART_BURST_COUNTER, burst, -m_spin.value, m_burstAlpha.value, 1);
        }
        if (m_remaining > 0) {
            const float half = side / 2;
            const FrameRect glow = {centre.x - half, centre.y - half, centre.x + half, centre.y + half};
            // The time left falls by one each second, so the glow turns one radian per second; its
            // overlay takes the negated angle and turns the other way.
            const float angle = plain ? 0.0f : m_glowPhase + m_remaining;
            Draw(plain ? ATTENTION_ART_PLAIN : ATTENTION_ART_GLOW, glow, angle, m_glowAlpha.value, 0);
            Draw(ATTENTION_ART_GLOW_OVERLAY, glow, -angle, m_glowAlpha.value, 1);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The frame is only an anchor of one unit; the quads reach far beyond its rectangle.
        msg->answer[0] = 1;
        msg->answer[1] = 1;
    }

private:
    void Draw(uint32_t art, const FrameRect& rect, float angle, float alpha, uint32_t layer) const {
        FrameContentParams params;
        params.Init();
        params.SetColor(UiColorWhiteFaded(alpha));
        params.SetRotation(angle);
        UiArtDrawQuad(ThisFrame(), art, ATTENTION_SHADER, ATTENTION_ART_SIZE, params, rect, layer);
    }

    MathSmoothDampState m_spin = {};
    MathSmoothDampState m_burstAlpha = {};
    MathSmoothDampState m_burstScale = {};
    MathSmoothDampState m_glowAlpha = {};
    // Seconds of glow left; it keeps falling below zero while the burst finishes.
    float m_remaining = 0;
    float m_glowPhase = 0;
    bool m_burstDone = false;
};

}  // namespace

void AttentionAnimationCreate(uint32_t parentFrameId, uint32_t childCode, uint32_t style, int32_t layer) {
    // The old child goes first, so that the code refers to a single frame when the new one is
    // created.
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    const uint32_t frame =
        FrameCreate(parentFrameId, style | ATTENTION_FRAME_STYLE, childCode, AttentionAnimationProc, nullptr);
    if (frame)
        FrameSetLayer(frame, layer);
}

void AttentionAnimationSetPosition(uint32_t parentFrameId, uint32_t childCode, const float position[2]) {
    if (const uint32_t frame = FrameGetChild(parentFrameId, childCode))
        FrameSetPosAndSize(frame, {position[0], position[1]}, {1, 1});
}

void AttentionAnimationProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CAttentionAnimation>::FrameProc(hdr, param, out);
}
