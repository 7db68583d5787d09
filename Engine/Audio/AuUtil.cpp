/*
 * Keeps the sound engine's shared clock and counters and does the arithmetic built on them. Each
 * pass AudioClockAdvance turns the source's milliseconds into a clamped frame time;
 * CTimer::Advance adds that to its elapsed time, and CLinearFade maps the timer's progress to a
 * value between start and target. The clock therefore has to advance before the timers and fades
 * of the same pass. The running flag, the byte counter and the pass time are atomic, while frame
 * and total time are plain floats.
 */
#include "Engine/Audio/AuUtil.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

struct AudioClockState {
    FAudioTimeSource source = TimeGetMs;
    // Read by posts on the interface thread as well.
    std::atomic<uint32_t> timeMs{0};
    float frameTime = 0.0f;
    float totalTime = 0.0f;
};

AudioClockState s_clock;
std::atomic<bool> s_engineRunning{false};
std::atomic<int64_t> s_objectBytes{0};

// The point of the edges distribution where it switches from the high end
// to the low end (0.28 cubed).
constexpr float AUDIO_EDGES_SPLIT = 0.021952f;
constexpr float AUDIO_RADIANS_PER_DEGREE = 0.017453292f;
constexpr float AUDIO_SILENT_FACTOR = 0.000001f;
// A direction shorter than this has none.
constexpr float AUDIO_SMALL_LENGTH = 0.000001f;

}  // namespace

void AudioEngineSetRunning(bool running) {
    s_engineRunning.store(running);
}

bool AudioEngineIsRunning() {
    return s_engineRunning.load();
}

void AudioObjectBytesAdd(int64_t bytes) {
    s_objectBytes.fetch_add(bytes);
}

int64_t AudioObjectBytesGet() {
    return s_objectBytes.load();
}

// One sequence serves every caller that passes no generator of its own, so an extra draw anywhere
// shifts the values that later callers get.
CRandom& AudioRandom() {
    static CRandom s_random(RANDOM_SUBSTITUTE_SEED);
    return s_random;
}

// The stored pass time stays as the old source left it. Call AudioClockReset afterwards, or the
// next frame time is the difference between two unrelated clocks.
void AudioClockSetTimeSource(FAudioTimeSource source) {
    s_clock.source = source ? source : TimeGetMs;
}

void AudioClockReset() {
    s_clock.timeMs = s_clock.source();
    s_clock.frameTime = 0.0f;
    s_clock.totalTime = 0.0f;
}

void AudioClockAdvance() {
    const uint32_t now = s_clock.source();
    // Both times are widened before the difference, so a wrapped timer
    // gives a negative frame time and counts as the minimum.
    const int64_t elapsedMs = int64_t(now) - int64_t(s_clock.timeMs.load());
    const float frameTime = float(elapsedMs) / 1000.0f;
    // The minimum is above 0, so running timers move on even when two passes share a millisecond.
    s_clock.frameTime = std::clamp(frameTime, AUDIO_CLOCK_MIN_FRAME_TIME, AUDIO_CLOCK_MAX_FRAME_TIME);
    s_clock.totalTime += s_clock.frameTime;
    // The unclamped time is stored, so the part of a stall beyond 0.2 s is dropped and not carried
    // into the next pass.
    s_clock.timeMs = now;
}

uint32_t AudioClockGetTimeMs() {
    return s_clock.timeMs.load();
}

float AudioClockGetFrameTime() {
    return s_clock.frameTime;
}

float AudioClockGetTotalTime() {
    return s_clock.totalTime;
}

namespace Audio {

// Setting elapsed to 0 is what makes the timer run, and it restarts one already running. A
// duration of -1 means no limit.
void CTimer::Start(float duration) {
    m_elapsed = 0.0f;
    m_duration = duration;
}

void CTimer::StartUnlimited() {
    Start(-1.0f);
}

void CTimer::Advance() {
    if (!IsRunning() || IsExpired())
        return;
    m_elapsed += AudioClockGetFrameTime();
    // Elapsed lands exactly on the duration, so a finished fade has a progress of exactly 1: 0.1 +
    // 0.2 against 0.25 gives 0.25.
    if (m_duration != -1.0f)
        m_elapsed = std::min(m_elapsed, m_duration);
}

void CLinearFade::Set(float target, float time) {
    // A negative time (-1 would read as no limit) or one that is not a
    // number would leave the fade's progress negative: it jumps instead.
    if (!(time > 0.0f))
        time = 0.0f;
    // Starting from the current value lets a fade be retargeted midway without a jump. The new
    // time covers only the distance that is left.
    m_start = m_current;
    m_target = target;
    m_timer.Start(time);
    if (time == 0.0f) {
        // The old value stays in m_previous until the next Advance, so a jump can still be seen as
        // a change between previous and current.
        m_previous = m_current;
        m_current = target;
    }
}

float CLinearFade::GetProgress() const {
    if (!m_timer.IsRunning())
        return 0.0f;
    // Without this case a zero duration would divide 0 by 0.
    if (m_timer.GetDuration() == 0.0f)
        return 1.0f;
    const float retVal = m_timer.GetElapsed() / m_timer.GetDuration();
    ASSERT(retVal >= 0.0f);
    return std::max(retVal, 0.0f);
}

void CLinearFade::Advance() {
    // An expired timer alone is not enough to stop: one more pass has to bring m_previous up to
    // m_current, and only then is the fade settled.
    if (m_timer.IsExpired() && m_previous == m_current)
        return;
    m_previous = m_current;
    m_timer.Advance();
    const float value = m_start + GetProgress() * (m_target - m_start);
    // Rounding in the line above could carry the value slightly past the target, so it is limited
    // on the side the fade is heading for.
    m_current = m_target >= m_start ? std::min(value, m_target) : std::max(value, m_target);
}

bool AudioRangeIsEmpty(const RangeValues& range) {
    return range.max == 0.0f && range.min == 0.0f;
}

// Cubing u, which lies between 0 and 1, pulls it toward 0. With lo 0, hi 10 and u 0.5, c is 0.125:
// LOW gives 1.25 and HIGH 8.75. MIDDLE takes a second draw for the side and gives 5.625 or 4.375.
// The other distributions use one draw, and so does an unknown one.
float AudioRandomBetween(float lo, float hi, uint8_t distribution, CRandom& random) {
    const float u = random.GetFloat();
    const float c = u * u * u;
    const float span = hi - lo;
    switch (distribution) {
        case AUDIO_DISTRIBUTION_UNIFORM:
            return lo + u * span;
        case AUDIO_DISTRIBUTION_LOW:
            return lo + c * span;
        case AUDIO_DISTRIBUTION_MIDDLE: {
            const float half = span / 2.0f;
            const bool above = random.GetUnsigned() & 1;
            return above ? lo + half + c * half : lo + half - c * half;
        }
        case AUDIO_DISTRIBUTION_HIGH:
            return lo + (1.0f - c) * span;
        case AUDIO_DISTRIBUTION_EDGES:
            if (c > AUDIO_EDGES_SPLIT)
                return lo + (1.0f - c) * span;
            if (c < AUDIO_EDGES_SPLIT)
                return lo + c * span;
            return lo;
        default:
            return 0.0f;
    }
}

float AudioRandomRange(const RangeValues& range, CRandom& random) {
    return AudioRandomBetween(range.min, range.max, range.distribution, random);
}

Vec3 AudioRandomPositionOffset(const RangeValues& angleRange, const RangeValues& distanceRange,
                               CRandom& random) {
    // This returns before any draw, so the generator does not move.
    if (AudioRangeIsEmpty(distanceRange))
        return {0.0f, 0.0f, 0.0f};
    float degrees;
    // An angle range of 0 to 0 means all round and cannot express a fixed 0 degrees.
    if (AudioRangeIsEmpty(angleRange))
        degrees = random.GetFloat() * 360.0f;
    else if (angleRange.min <= angleRange.max)
        degrees = AudioRandomRange(angleRange, random);
    else  // the arc from min on through 360 to max
        degrees = AudioRandomBetween(angleRange.min, angleRange.max + 360.0f, angleRange.distribution, random);
    const float distance = AudioRandomRange(distanceRange, random);
    const float radians = degrees * AUDIO_RADIANS_PER_DEGREE;
    // 0 degrees points along +y and growing angles turn toward -x, in the plane z = 0.
    return {-std::sin(radians) * distance, std::cos(radians) * distance, 0.0f};
}

void CVelocityTracker::Update(float now, float distanceFactor) {
    const Vec3 zero{0.0f, 0.0f, 0.0f};
    const float elapsed = now - m_previousTime;
    // Two updates at one time (or a clock that went back) would divide by
    // zero or give a reversed velocity: they keep the old one.
    if (m_previous != zero && m_hasPreviousTime && elapsed > 0.0f) {
        const Vec3 moved = m_position - m_previous;
        // distanceFactor scales only the speed compared with the limit; the stored velocity stays
        // in the units of the positions.
        const float speed = MathLength(moved) * distanceFactor / elapsed;
        if (speed < AUDIO_MAX_TRACKED_SPEED)
            m_velocity = moved / elapsed;
    }
    // Position and time are kept even when the measurement was rejected, so after a teleport the
    // next update measures from the new place.
    m_previous = m_position;
    m_previousTime = now;
    m_hasPreviousTime = true;
}

float AudioDecibelsToFactor(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioSemitonesToRatio(float semitones) {
    return std::pow(2.0f, semitones / 12.0f);
}

float AudioFactorToMillibels(float factor) {
    // Catches 0 and negative factors too, for which the logarithm has no finite value.
    if (factor < AUDIO_SILENT_FACTOR)
        return -10000.0f;
    return 2000.0f * std::log10(factor);
}

float AudioLowPassToFilterValue(float amount) {
    const float open = 1.0f - std::clamp(amount, 0.0f, 1.0f);
    if (open < AUDIO_SILENT_FACTOR)
        return 20000.0f;
    return -8000.0f * std::log10(open);
}

float AudioListenerAngle(const Vec3& listener, const Vec3& forward, const Vec3& source) {
    Vec3 direction = source - listener;
    const float length = std::sqrt(MathDot(direction, direction));
    direction = length < AUDIO_SMALL_LENGTH ? Vec3{} : direction * (1.0f / length);
    // The result is linear in the cosine and takes no arc cosine. With a forward of length 1, dot
    // products of 1, 0 and -1 give 0, 90 and 180, but 0.5 (60 degrees off) gives 45. A zero
    // direction has a dot product of 0, hence 90.
    const float angle = 180.0f - (MathDot(forward, direction) * 0.5f + 0.5f) * 180.0f;
    return std::clamp(angle, 0.0f, 180.0f);
}

}  // namespace Audio

// name must end in a zero unit. A colon is refused at any position, and both kinds of slash
// separate parts. An empty name passes.
bool AudioFileNameStaysInData(const char16_t* name) {
    if (name[0] == u'/' || name[0] == u'\\')
        return false;
    unsigned partStart = 0;
    for (unsigned i = 0;; ++i) {
        const char16_t unit = name[i];
        if (unit == u':')
            return false;
        // The terminator closes the last part as well, so "a/.." is refused. Only a part of
        // exactly two dots counts: "a..b" and "..." pass.
        if (unit == u'/' || unit == u'\\' || !unit) {
            if (i - partStart == 2 && name[partStart] == u'.' && name[partStart + 1] == u'.')
                return false;
            partStart = i + 1;
        }
        if (!unit)
            return true;
    }
}

void AudioPackFileClose(IPackFile** packFile, uint32_t chunk, bool chunkLocked) {
    if (!*packFile)
        return;
    // The lock goes back while the reference is still held; after Release the file may be gone.
    if (chunkLocked)
        (*packFile)->UnlockChunk(chunk);
    (*packFile)->Release();
    *packFile = nullptr;
}

