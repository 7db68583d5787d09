// The sparkle's frames: the sparkle frame, which holds the head, emits and
// draws the trail and bursts and fades out once closed; and the head, a
// turning glow under a pointed sprite facing the way it flies.

#include "Game/Ui/Widgets/Common/Sparkle.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Random.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"

#include <cfloat>

namespace {

// The head works out its own velocity from how far its centre moves on the screen between
// advances, and the sparkle frame reads that velocity through IMainFrame to place new particles.
// Particles live in a fixed ring in screen coordinates, so they stay behind as the frame moves.
// Their ages are not stored: painting derives them from ring order and the time since the last
// emission. The first close removes the head and stops the emission, and later advances only drift
// the trail and count down to the frame's destruction.
constexpr uint32_t SPARKLY_CHILD_BURST = 0;
constexpr uint32_t SPARKLY_CHILD_HEAD = 1;
// The head tells its owner, and its size reaches the sparkle frame.
constexpr uint32_t SPARKLY_HEAD_STYLE = FRAME_STYLE_NOTIFY | FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT;
constexpr int32_t SPARKLY_BURST_LAYER = 0x7FFFFFFF;
constexpr uint32_t SPARKLY_FLAG_CLOSING = 0x1;
constexpr uint32_t SPARKLY_FLAG_ADVANCED = 0x2;
constexpr float SPARKLY_CLOSE_SECONDS = 1.5f;
constexpr float SPARKLY_EMIT_SECONDS = 0.2f;
// 1.5 s of life over 0.2 s between particles, rounded up.
constexpr unsigned SPARKLY_RING = 8;
constexpr unsigned SPARKLY_RING_GROW = 12;
constexpr float SPARKLY_TRAIL_SPEED = 0.25f;  // of the head's
// Below this length a vector counts as having no direction: the head keeps its old heading, and
// Emit gives a particle no motion.
constexpr float SPARKLY_MIN_LENGTH = 1e-6f;
constexpr float SPARKLY_TURN_MOST = 45 * MATH_PI / 180;
constexpr float SPARKLY_TURN_RANGE = 30 * MATH_PI / 180;
constexpr Vec2 SPARKLY_ART_SIZE = {256, 256};
constexpr uint32_t SPARKLY_SHADER = 1;
constexpr uint32_t SPARKLY_HEAD_COLOR = 0xFFDCBC70;
constexpr uint32_t SPARKLY_GLOW_COLOR = 0xFFE3C521;
constexpr float SPARKLY_HEAD_TURNS_PER_SECOND = 0.25f;

Vec2 SparklyCentreOnScreen(uint32_t frameId) {
    return FrameLocalToScreen(frameId, FrameGetSize(frameId) / 2);
}

// Scales a rectangle about its centre: x from 0 to 20 at scale 1.5 has centre 10 and half-width
// 15, and becomes -5 to 25.
FrameRect SparklyScaledAbout(const FrameRect& rect, float scale) {
    const Vec2 centre = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    const Vec2 half = Vec2{rect.x1 - rect.x0, rect.y1 - rect.y0} * (scale / 2);
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

void SparklyDraw(uint32_t frameId, uint32_t art, const FrameRect& rect, float angle, uint32_t color, uint32_t layer) {
    FrameContentParams params;
    params.Init();
    params.SetColor(color);
    params.SetRotation(angle);
    UiArtDrawQuad(frameId, art, SPARKLY_SHADER, SPARKLY_ART_SIZE, params, rect, layer);
}

}  // namespace

namespace Ui::Sparkly {

// A trail particle, in screen coordinates.
struct Particle {
    float phase;  // of its colour, 0..1
    Vec2 position;
    Vec2 velocity;  // pixels per second
};

class CMainFrame final : public TFrame<CMainFrame, IMainFrame> {
public:
    // Zero until the head's second advance, since one position gives no motion.
    Vec2 GetVelocity() const override { return m_velocity; }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        if (!IsElapsedTime(seconds))
            return;
        const uint32_t self = ThisFrame();
        m_spin = WrapSpin(m_spin + seconds * SPARKLY_HEAD_TURNS_PER_SECOND * MATH_TWO_PI);
        const Vec2 centre = SparklyCentreOnScreen(self);
        // The first advance only records a centre, as FLT_MAX marks that there is none to compare
        // with. A step of zero seconds would divide by zero.
        if (m_lastCentre.x != FLT_MAX && seconds > 0) {
            m_velocity = (centre - m_lastCentre) / seconds;
            const Vec2 direction = MathNormalizeCopy(m_velocity, SPARKLY_MIN_LENGTH);
            // A head that has stopped keeps its last heading, so its sprite does not swing round.
            if (direction.x != 0 || direction.y != 0)
                m_direction = direction;
        }
        m_lastCentre = centre;
        FrameInvalidate(self);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        const FrameRect rect = {paint->x0, paint->y0, paint->x1, paint->y1};
        const uint32_t self = ThisFrame();
        SparklyDraw(self, SPARKLE_ART_POINTED, rect, UiVec2Angle(m_direction), SPARKLY_HEAD_COLOR, 1);
        // The two glows turn in opposite directions at the same rate, on the layer below the
        // pointed sprite.
        SparklyDraw(self, SPARKLE_ART_GLOW, rect, m_spin, SPARKLY_GLOW_COLOR, 0);
        SparklyDraw(self, SPARKLE_ART_GLOW, rect, -m_spin, SPARKLY_GLOW_COLOR, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = SPRITE_SIDE;
        answer[1] = SPRITE_SIDE;
    }

private:
    float m_spin = 0;
    Vec2 m_direction = {0, 0};
    Vec2 m_lastCentre = {FLT_MAX, FLT_MAX};  // not measured yet
    Vec2 m_velocity = {0, 0};
};

class CSparklyFrame final : public TFrame<CSparklyFrame, ISparklyFrame> {
public:
    void OnCreate(const void*) {
        m_particles.SetGrowSize(SPARKLY_RING_GROW);
        // Room for the whole ring at once: Emit overwrites entries after the eighth, so the array
        // never grows past this.
        m_particles.SetAlloc(SPARKLY_RING, 0);
        FrameCreate(ThisFrame(), SPARKLY_HEAD_STYLE, SPARKLY_CHILD_HEAD, SparklyMainFrameProc,
                    static_cast<ISparklyFrame*>(this));
    }

    // The first close bursts and starts the fade-out instead; a close while
    // closing goes ahead.
    void OnMsg(TCtlMsg<FRAME_MSG_CLOSE>, const FrameMsgHdr&, void*, void* out) {
        if (m_flags & SPARKLY_FLAG_CLOSING)
            return;
        if (out)
            *static_cast<void**>(out) = this;
        const uint32_t self = ThisFrame();
        AttentionAnimationCreate(self, SPARKLY_CHILD_BURST, 0, SPARKLY_BURST_LAYER);
        m_flags |= SPARKLY_FLAG_CLOSING;
        // Once the head is gone, GET_NATIVE_SIZE answers 1 by 1, so the cached size has to be
        // invalidated after this. PlaceChildren then has only the burst to centre.
        if (const uint32_t head = GetChildFrame(SPARKLY_CHILD_HEAD))
            FrameDestroy(head);
        FrameInvalidateNativeSize(self);
        PlaceChildren(FrameGetSize(self));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        const uint32_t self = ThisFrame();
        const unsigned count = m_particles.Count();
        // With eight entries and the ring index at 3, entry 2 is the newest (0 newer), entry 0 has
        // 2 newer, entry 7 has 3 and entry 3, the oldest, has 7. Until the ring has filled, the
        // index equals the count and the first case covers every entry.
        for (unsigned i = 0; i < count; ++i) {
            // Entries before the ring index were written after the ones at
            // and past it.
            const unsigned newer = i < m_ringIndex ? m_ringIndex - i - 1 : m_ringIndex + count - i - 1;
            const Particle& particle = m_particles[i];
            const ParticleLook look =
                ParticleLookAt(m_emission + m_closingTime + SPARKLY_EMIT_SECONDS * float(newer), particle.phase);
            if (!look.shown)
                continue;
            const Vec2 half = {look.side / 2, look.side / 2};
            const Vec2 low = particle.position - half;
            const Vec2 high = particle.position + half;
            // Converted at each paint, because the frame moves while the particles keep their own
            // screen positions.
            const FrameRect square = FrameScreenToLocalRect(self, {low.x, low.y, high.x, high.y});
            // Each particle is two quads on the same centre, spinning in opposite directions, each
            // with its own pulse scale.
            SparklyDraw(self, SPARKLE_ART_PARTICLE, SparklyScaledAbout(square, look.scale1), look.spin, look.color, 0);
            SparklyDraw(self, SPARKLE_ART_PARTICLE, SparklyScaledAbout(square, look.scale2), -look.spin, look.color,
                        0);
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        PlaceChildren({sized->width, sized->height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        const uint32_t head = GetChildFrame(SPARKLY_CHILD_HEAD);
        const Vec2 size = head ? FrameGetNativeSize(head) : Vec2{1, 1};
        answer[0] = size.x;
        answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void* param, void*) {
        const float seconds = static_cast<const FrameAdvanceMsg*>(param)->elapsed;
        if (!IsElapsedTime(seconds))
            return;
        // The old particles move before any are emitted below, so a new one is not also moved by
        // this step.
        for (Particle& particle : m_particles)
            particle.position = particle.position + particle.velocity * seconds;
        m_emission += seconds;
        const uint32_t self = ThisFrame();
        m_centre = SparklyCentreOnScreen(self);
        FrameInvalidate(self);
        // The first advance emits nothing, since the head cannot have measured a velocity yet. Its
        // time still counts towards the first particle.
        if (!(m_flags & SPARKLY_FLAG_ADVANCED)) {
            m_flags |= SPARKLY_FLAG_ADVANCED;
            return;
        }
        // This returns before the head is looked up, because the close has destroyed it. No member
        // is touched after FrameDestroy, which may end this object.
        if (m_flags & SPARKLY_FLAG_CLOSING) {
            m_closingTime += seconds;
            if (m_closingTime >= SPARKLY_CLOSE_SECONDS)
                FrameDestroy(self);
            return;
        }
        const uint32_t head = GetChildFrame(SPARKLY_CHILD_HEAD);
        ASSERTMSG(head, "frameId");
        if (!head)
            return;
        const Vec2 velocity = CtlInstanceFromFrame<IMainFrame>(head)->GetVelocity();
        // A long step can owe several particles, each set back along the flight by the time since
        // it was due. With 0.45 s gathered at 100 pixels per second, the first lies 25 pixels
        // behind the centre and the second 5, leaving 0.05 s. They go in oldest first, which the
        // ages in the paint rely on.
        for (; m_emission >= SPARKLY_EMIT_SECONDS; m_emission -= SPARKLY_EMIT_SECONDS)
            Emit(m_centre - velocity * (m_emission - SPARKLY_EMIT_SECONDS), velocity * SPARKLY_TRAIL_SPEED);
    }

private:
    // The head centred in the frame, the burst on its centre.
    void PlaceChildren(Vec2 size) const {
        if (const uint32_t head = GetChildFrame(SPARKLY_CHILD_HEAD)) {
            const Vec2 natural = FrameGetNativeSize(head);
            FrameSetPosAndSize(head, (size - natural) / 2, natural);
        }
        const float centre[2] = {size.x / 2, size.y / 2};
        AttentionAnimationSetPosition(ThisFrame(), SPARKLY_CHILD_BURST, centre);
    }

    // A particle leaving position at about the velocity, turned 15 to 45
    // degrees to either side, into the ring entry at the ring index.
    void Emit(Vec2 position, Vec2 velocity) {
        const float length = MathLength(velocity);
        // Between 0.5 and 1.25 times the given speed: a head at 120 pixels per second passes in
        // 30, so its particles leave at 15 to 37.5.
        const float speed = length * (0.5f + 0.75f * RandomGetFloatInclusive());
        float turn = SPARKLY_TURN_MOST - SPARKLY_TURN_RANGE * RandomGetFloatInclusive();
        if (RandomGetRange(0, 1))
            turn = -turn;
        // A vector of almost no length has no usable angle, so the particle stays where it was
        // emitted.
        const Vec2 direction =
            length < SPARKLY_MIN_LENGTH ? Vec2{0, 0} : UiVec2FromAngle(UiVec2Angle(velocity) + turn);
        const Particle particle = {RandomGetFloatInclusive(), position, direction * speed};
        // The entry overwritten is the oldest. With eight entries 0.2 s apart it is 1.6 s old by
        // then, past its 1.5 s of life, so no visible particle disappears early.
        if (m_ringIndex >= SPARKLY_RING)
            m_ringIndex = 0;
        // While the ring fills, the index equals the count, so the added particle lands at the
        // index.
        if (m_ringIndex >= m_particles.Count())
            m_particles.Add(particle);
        else
            m_particles[m_ringIndex] = particle;
        // The index may rest at 8 until the next call wraps it; the paint then finds every entry
        // below it and takes entry 7 as the newest.
        ++m_ringIndex;
    }

    uint32_t m_flags = 0;
    unsigned m_ringIndex = 0;  // the entry the next particle takes
    Vec2 m_centre = {0, 0};   // on the screen
    // Stays zero until the close, then runs up to SPARKLY_CLOSE_SECONDS.
    float m_closingTime = 0;
    float m_emission = 0;  // seconds since the last particle
    TFArray<Particle> m_particles{MEM_ARENA_DEFAULT};
};

}  // namespace Ui::Sparkly

void SparklyFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Sparkly::CSparklyFrame::FrameProc(hdr, param, out);
}

// OnCreate passes this to FrameCreate for the head, which is afterwards reached only through its
// child code and IMainFrame.
void SparklyMainFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Sparkly::CMainFrame::FrameProc(hdr, param, out);
}
