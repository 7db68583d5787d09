// The sparkle host: the flying sparkles' records, their paths and the
// arrival listeners; and the look of a trail particle by its age.

#include "Game/Ui/Widgets/Common/Sparkle.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr float SPARKLY_STEP_SECONDS = 1.0f / 30;
constexpr float SPARKLY_ACCELERATION = 10;  // screen pixels per second squared
// In units of t, so one PathStep call takes at most about a hundred samples.
constexpr float SPARKLY_PATH_CHORD = 0.01f;
constexpr float SPARKLY_LEAD_SECONDS = 4;  // how far behind the start the path's first point lies
constexpr float SPARKLY_PARTICLE_LIFE = 1.5f;
constexpr uint32_t SPARKLY_TRAIL_COLOR_A = 0xFFFDB800;
constexpr uint32_t SPARKLY_TRAIL_COLOR_B = 0xFFFFEDB1;
constexpr float SPARKLY_SPIN_LIMIT = 20 * MATH_PI;

// Uses floor rather than truncation, so a negative x also lands from 0 up: -0.25 gives 0.75.
float SparklyFrac(float x) {
    return x - std::floor(x);
}

}  // namespace

namespace Ui::Sparkly {

// The target stands in for the fourth point too, and the velocity acts only through p0. In one
// dimension, start 0, target 100 and velocity 50 give p0 = -200, a = 0, b = -50, c = 150 and d =
// 0, so the point is 62.5 at t = 0.5 and 100 at t = 1.
Path PathThrough(Vec2 start, Vec2 target, Vec2 velocity) {
    const Vec2 p0 = start - velocity * SPARKLY_LEAD_SECONDS;
    const Vec2 p1 = start;
    const Vec2 p2 = target;
    const Vec2 p3 = target;
    return {(-p0 + p1 * 3 - p2 * 3 + p3) / 2, (p0 * 2 - p1 * 5 + p2 * 4 - p3) / 2, (p2 - p0) / 2, p1};
}

Vec2 PathPoint(const Path& path, float t) {
    return ((path.a * t + path.b) * t + path.c) * t + path.d;
}

float PathStep(const Path& path, float t, float distance) {
    // Written as a negation so that a distance that is not a number also stays at t.
    if (!(distance > 0))
        return t;
    Vec2 at = PathPoint(path, t);
    float remaining = distance;
    for (unsigned k = 1;; ++k) {
        const float sample = t + SPARKLY_PATH_CHORD * float(k);
        // The last stretch is not measured: once the next sample would reach 1, the sparkle counts
        // as arrived.
        if (!(sample < 1))
            return 1;
        const Vec2 next = PathPoint(path, sample);
        const float chord = MathLength(next - at);
        // Goes back from the sample by the unused part of the chord. With t = 0, k = 3, a chord of
        // 2 and 0.5 remaining, the result is 0.03 - 0.75 * 0.01 = 0.0225. The remaining distance
        // is above 0 here, so the chord is too and the division holds.
        if (chord >= remaining)
            return sample - (1 - remaining / chord) * SPARKLY_PATH_CHORD;
        remaining -= chord;
        at = next;
    }
}

ParticleLook ParticleLookAt(float age, float phase) {
    // The negated test also hides a particle whose age is not a number.
    if (!(age < SPARKLY_PARTICLE_LIFE))
        return {false, 0, 0, 0, 0, 0};
    const float elapsed = std::clamp(age / SPARKLY_PARTICLE_LIFE, 0.0f, 1.0f);
    // Falls slowly at first, then faster: at 0.75 s elapsed is 0.5 and fade 0.75, which makes the
    // side 19.2.
    const float fade = 1 - elapsed * elapsed;
    // A triangle wave, 1 at whole seconds and 0 halfway between, so the two scales always add up
    // to 2.
    const float pulse = std::fabs(2 * SparklyFrac(age) - 1);
    // The same wave over four seconds, shifted by the phase so that particles of one age can
    // differ in colour.
    const float mix = std::fabs(2 * SparklyFrac(age / 4 + phase) - 1);
    const uint32_t color = (UiColorLerp(SPARKLY_TRAIL_COLOR_A, SPARKLY_TRAIL_COLOR_B, mix) & 0x00FFFFFF) |
                           (UiColorWhiteFaded(fade) & 0xFF000000);
    return {true, SPRITE_SIDE * fade, MATH_PI * age, 1 + 0.5f * pulse, 1 - 0.5f * pulse, color};
}

float WrapSpin(float angle) {
    // Bounds the loops below to a few turns and turns away infinity, which subtracting would never
    // bring down. An angle of 5 pi passes and becomes pi.
    if (!(std::fabs(angle) < SPARKLY_SPIN_LIMIT))
        return 0;
    while (angle > MATH_TWO_PI)
        angle -= MATH_TWO_PI;
    while (angle <= -MATH_TWO_PI)
        angle += MATH_TWO_PI;
    return angle;
}

bool IsElapsedTime(float seconds) {
    return seconds >= 0 && std::isfinite(seconds);
}

// One flying sparkle.
struct Sparkle {
    uint32_t id;  // its frame's child code
    float speed;  // along the path, screen pixels per second
    Path path;
    // Path parameter, 0 at the start and 1 on arrival. Equal steps in t cover unequal distances,
    // so PathStep converts the speed.
    float t;
};

// A non-zero m_parentFrameId means the host is bound. Records refer to their frames by child code
// and look them up at each use, so a frame that has gone is simply not found.
class CContext final : public ISparklyContext {
public:
    CContext() = default;
    // Listeners still registered at exit are let go of without a word.
    ~CContext() {
        while (TTagList<ISparklyContextNotify>::CNode* node = m_listeners.Head())
            m_listeners.Remove(node);
    }
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float seconds) override;
    uint32_t Spawn(const float start[2], const float target[2], const float velocity[2]) override;
    void AddNotify(ISparklyContextNotify* notify) override { m_listeners.AddUnique(notify); }
    void RemoveNotify(ISparklyContextNotify* notify) override { m_listeners.RemoveTag(notify); }
    void Shutdown() override;
    void Init(uint32_t parentFrameId, uint32_t childCodeBegin, uint32_t childCodeEnd, uint32_t layer) override;

private:
    void Step(float seconds);
    void Arrive(unsigned index);
    // Puts the frame's centre on the screen point, at its natural size.
    void Place(uint32_t frameId, Vec2 screenPoint) const;
    bool IsCodeInUse(uint32_t code) const;
    // The next code of the range from the next code on, wrapping, that no
    // frame of the parent and no flying sparkle holds; SPARKLY_NO_SPARKLE
    // when every one is in use.
    uint32_t TakeCode();

    uint32_t m_childCodeBegin = 0;
    uint32_t m_childCodeEnd = 0;
    uint32_t m_layer = 0;
    uint32_t m_nextCode = 0;
    // Shutdown leaves the listeners registered, so they also hear from the next binding.
    TTagList<ISparklyContextNotify> m_listeners;
    uint32_t m_parentFrameId = 0;
    TFArray<Sparkle> m_sparkles;
};

void CContext::Init(uint32_t parentFrameId, uint32_t childCodeBegin, uint32_t childCodeEnd, uint32_t layer) {
    ASSERTMSG(!m_parentFrameId, "!m_parentFrameId");
    ASSERTMSG(childCodeBegin < childCodeEnd, "childCodeBegin < childCodeEnd");
    ASSERTMSG(parentFrameId, "parentFrameId");
    // All conditions are tested before anything is stored, so a refused call leaves an earlier
    // binding intact. Binding again needs Shutdown first.
    if (m_parentFrameId || !(childCodeBegin < childCodeEnd) || !parentFrameId)
        return;
    m_childCodeBegin = childCodeBegin;
    m_childCodeEnd = childCodeEnd;
    m_nextCode = childCodeBegin;
    m_layer = layer;
    m_parentFrameId = parentFrameId;
}

void CContext::Shutdown() {
    m_parentFrameId = 0;
    m_childCodeBegin = m_childCodeEnd = m_nextCode = 0;
    m_layer = 0;
    m_sparkles.Free();
}

bool CContext::IsCodeInUse(uint32_t code) const {
    // Records alone are not enough: after an arrival the record is gone while its closing frame
    // may still hold the code.
    if (FrameGetChild(m_parentFrameId, code))
        return true;
    return std::any_of(m_sparkles.begin(), m_sparkles.end(), [code](const Sparkle& s) { return s.id == code; });
}

uint32_t CContext::TakeCode() {
    for (uint32_t tried = 0; tried < m_childCodeEnd - m_childCodeBegin; ++tried) {
        const uint32_t code = m_nextCode;
        // Moves on even past a code that is handed out, so a freed code is reused late. A range
        // from 10 to 13 gives 10, 11, 12, then 10 again.
        m_nextCode = code + 1 == m_childCodeEnd ? m_childCodeBegin : code + 1;
        if (!IsCodeInUse(code))
            return code;
    }
    return SPARKLY_NO_SPARKLE;
}

void CContext::Place(uint32_t frameId, Vec2 screenPoint) const {
    const Vec2 size = FrameGetNativeSize(frameId);
    const Vec2 centre = FrameScreenToLocal(m_parentFrameId, screenPoint);
    FrameSetPosAndSize(frameId, centre - size / 2, size);
}

uint32_t CContext::Spawn(const float start[2], const float target[2], const float velocity[2]) {
    ASSERTMSG(m_parentFrameId, "m_parentFrameId");
    if (!m_parentFrameId)
        return SPARKLY_NO_SPARKLE;
    const Vec2 from = {start[0], start[1]};
    const Vec2 to = {target[0], target[1]};
    const Vec2 launch = {velocity[0], velocity[1]};
    const float given[6] = {from.x, from.y, to.x, to.y, launch.x, launch.y};
    // One bad number would spread through the path into every later position. Testing before
    // TakeCode also means a refusal uses up no code.
    if (!std::all_of(std::begin(given), std::end(given), [](float value) { return std::isfinite(value); })) {
        LogMsg(LOG_SEVERITY_ERROR, "Sparkle: a start, target or velocity that is not a finite number; no sparkle.");
        return SPARKLY_NO_SPARKLE;
    }
    const uint32_t code = TakeCode();
    if (code == SPARKLY_NO_SPARKLE) {
        LogMsg(LOG_SEVERITY_ERROR, "Sparkle: every child code from %u to %u is in use; no sparkle.", m_childCodeBegin,
               m_childCodeEnd - 1);
        return SPARKLY_NO_SPARKLE;
    }
    const uint32_t frame = FrameCreate(m_parentFrameId, 0, code, SparklyFrameProc, nullptr);
    if (!frame)
        return SPARKLY_NO_SPARKLE;
    FrameSetLayer(frame, int32_t(m_layer));
    Place(frame, from);
    // Added only once the frame exists. The speed starts at the length of the velocity, while the
    // direction comes from the path.
    m_sparkles.Add({code, MathLength(launch), PathThrough(from, to, launch), 0});
    return code;
}

void CContext::Advance(float seconds) {
    if (!IsElapsedTime(seconds))
        return;
    // Long frames are cut into steps of at most 1/30 s: 0.05 s becomes 1/30 and then about 1/60.
    // The count is tested each time because a step can end the last flight.
    for (float remaining = seconds; remaining > 0 && m_sparkles.Count();) {
        const float step = std::min(remaining, SPARKLY_STEP_SECONDS);
        Step(step);
        remaining -= step;
    }
}

// The records from the last to the first; a listener told of an arrival
// may spawn, shut the host down or advance it, so each turn checks the
// index again.
void CContext::Step(float seconds) {
    for (unsigned index = m_sparkles.Count(); index-- > 0;) {
        if (index >= m_sparkles.Count())
            continue;
        // This reference must not be used after Arrive, which deletes the record and lets
        // listeners change the array; that is why arrived is a copy.
        Sparkle& sparkle = m_sparkles[index];
        sparkle.speed += SPARKLY_ACCELERATION * seconds;
        sparkle.t = PathStep(sparkle.path, sparkle.t, sparkle.speed * seconds);
        const Vec2 point = PathPoint(sparkle.path, sparkle.t);
        const bool arrived = sparkle.t >= 1;
        // Placed before Arrive, so listeners are told when the frame is already at the target. A
        // missing frame does not stop the flight or its arrival.
        if (const uint32_t frame = FrameGetChild(m_parentFrameId, sparkle.id))
            Place(frame, point);
        if (arrived)
            Arrive(index);
    }
}

// The record goes first, so that no listener finds the arrived sparkle
// flying; the frame closes after every listener was told.
void CContext::Arrive(unsigned index) {
    // Both values are copied first: the record is deleted next, and a listener may call Shutdown,
    // which zeroes m_parentFrameId.
    const uint32_t id = m_sparkles[index].id;
    const uint32_t parent = m_parentFrameId;
    m_sparkles.DeleteUnordered(index);
    m_listeners.Notify1Value(&ISparklyContextNotify::OnSparkleArrived, id);
    // A listener may also have destroyed the parent, so the saved id is checked before a child is
    // looked up under it.
    if (!FrameIsValid(parent))
        return;
    if (const uint32_t frame = FrameGetChild(parent, id))
        FrameClose(frame);
}

}  // namespace Ui::Sparkly

Ui::ISparklyContext* SparklyContextGet() {
    // Built on the first call and kept until exit; callers share this one host and do not own it.
    static Ui::Sparkly::CContext s_context;
    return &s_context;
}
