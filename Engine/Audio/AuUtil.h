#pragma once
// Small value types and functions the whole sound engine shares, all used
// on the update thread: the engine's running flag and object byte counter,
// the audio clock, timers, linear fades, random ranges and the random
// position offset of a sound, the velocity tracker and unit conversions.

#include "Core/Basics/Math.h"
#include "Core/Common/Random.h"

#include <cstdint>

class IPackFile;

// ---------------------------------------------------------------------------
// Engine state shared by every engine object.

// Whether the engine runs: the context sets it when its start completes
// and clears it at shutdown. Posts and property operations do nothing
// while it is clear.
void AudioEngineSetRunning(bool running);
bool AudioEngineIsRunning();

// The engine object byte counter: every pooled engine object adds its size
// when constructed and subtracts it when destroyed, on either thread.
void AudioObjectBytesAdd(int64_t bytes);
int64_t AudioObjectBytesGet();

// File names come from data (sub-script references, sounds' files): a name
// stays inside the game data, so an absolute name, a drive or a ".." part
// is refused.
bool AudioFileNameStaysInData(const char16_t* name);

// Gives back the lock on chunk (when held) and releases the pack file, which
// becomes null; nothing without one.
void AudioPackFileClose(IPackFile** packFile, uint32_t chunk, bool chunkLocked);

// The engine's random generator (update thread only).
CRandom& AudioRandom();

// ---------------------------------------------------------------------------
// The audio clock: the millisecond time of the current pass, the frame time
// and the total time since the engine started.

// Source of the millisecond time; TimeGetMs unless a test installs its own.
using FAudioTimeSource = uint32_t (*)();
// Null restores TimeGetMs.
void AudioClockSetTimeSource(FAudioTimeSource source);

inline constexpr float AUDIO_CLOCK_MIN_FRAME_TIME = 0.0001f;
inline constexpr float AUDIO_CLOCK_MAX_FRAME_TIME = 0.2f;

// Engine start: the current time becomes the pass time; frame and total 0.
void AudioClockReset();
// Each pass: the frame time is the time since the last pass, clamped to
// [0.0001, 0.2] s (a wrapped timer counts as the minimum).
void AudioClockAdvance();
// The millisecond time of the last pass.
uint32_t AudioClockGetTimeMs();
float AudioClockGetFrameTime();
float AudioClockGetTotalTime();

namespace Audio {

// ---------------------------------------------------------------------------
// Timer over the clock's frame time. Elapsed -1: stopped; duration -1: no
// limit.
class CTimer {
public:
    void Start(float duration);
    void StartUnlimited();
    void Stop() { m_elapsed = -1.0f; }
    // Adds the frame time unless stopped or the duration is reached.
    void Advance();

    bool IsRunning() const { return m_elapsed != -1.0f; }
    bool IsExpired() const { return m_duration != -1.0f && m_elapsed >= m_duration; }
    float GetElapsed() const { return m_elapsed; }
    float GetDuration() const { return m_duration; }

private:
    float m_elapsed = -1.0f;
    float m_duration = -1.0f;
};

// ---------------------------------------------------------------------------
// A value that moves in a straight line to its target over a time.
class CLinearFade {
public:
    // Fades from the current value to target over time seconds; a time of 0
    // or less jumps there at once.
    void Set(float target, float time);
    // 0 while stopped, 1 for a zero duration, else elapsed / duration.
    float GetProgress() const;
    // Moves the value on by one frame.
    void Advance();

    float GetCurrent() const { return m_current; }
    float GetPrevious() const { return m_previous; }
    float GetTarget() const { return m_target; }
    const CTimer& GetTimer() const { return m_timer; }

private:
    CTimer m_timer;
    float m_start = 1.0f;
    float m_previous = 1.0f;
    float m_current = 1.0f;
    float m_target = 1.0f;
};

// ---------------------------------------------------------------------------
// Random ranges. The fields as the settings' range records name them; a
// range with max and min both 0 is empty.
struct RangeValues {
    float max = 0.0f;
    float min = 0.0f;
    uint8_t distribution = 0;
};

enum : uint8_t {
    AUDIO_DISTRIBUTION_UNIFORM = 0,
    AUDIO_DISTRIBUTION_LOW = 1,     // weighted toward min
    AUDIO_DISTRIBUTION_MIDDLE = 2,  // weighted toward the middle
    AUDIO_DISTRIBUTION_HIGH = 3,    // weighted toward max
    AUDIO_DISTRIBUTION_EDGES = 4,   // weighted toward both ends
};

bool AudioRangeIsEmpty(const RangeValues& range);
// A random value between range.min and range.max by its distribution; 0
// for an unknown distribution.
float AudioRandomRange(const RangeValues& range, CRandom& random = AudioRandom());
// The same over lo..hi with the distribution of a range.
float AudioRandomBetween(float lo, float hi, uint8_t distribution, CRandom& random = AudioRandom());

// The random offset of a sound from its place: an angle in degrees from
// angleRange (all round when empty; min > max wraps through 360) and a
// distance from distanceRange; (0, 0, 0) when distanceRange is empty.
Vec3 AudioRandomPositionOffset(const RangeValues& angleRange, const RangeValues& distanceRange,
                               CRandom& random = AudioRandom());

// ---------------------------------------------------------------------------
// Velocity of a moving point from its positions at the clock's total time.
class CVelocityTracker {
public:
    void SetPosition(const Vec3& position) { m_position = position; }
    // Measures the velocity since the last update at time now (total clock
    // seconds); speeds of 500 device units per second or more, and updates
    // at the same time or earlier, keep the old velocity.
    void Update(float now, float distanceFactor);

    const Vec3& GetPosition() const { return m_position; }
    const Vec3& GetPreviousPosition() const { return m_previous; }
    const Vec3& GetVelocity() const { return m_velocity; }

private:
    Vec3 m_position{};
    Vec3 m_previous{};
    Vec3 m_velocity{};
    float m_previousTime = 0.0f;
    bool m_hasPreviousTime = false;
};

inline constexpr float AUDIO_MAX_TRACKED_SPEED = 500.0f;

// ---------------------------------------------------------------------------
// Unit conversions.

// 10^(dB / 20).
float AudioDecibelsToFactor(float decibels);
// 2^(semitones / 12).
float AudioSemitonesToRatio(float semitones);
// Hundredths of a decibel: -10,000 below 0.000001, else 2,000 x log10(factor).
float AudioFactorToMillibels(float factor);
// The filter value of a low-pass amount (clamped to [0, 1]): 20,000 when
// 1 - amount is below 0.000001, else -8,000 x log10(1 - amount).
float AudioLowPassToFilterValue(float amount);

// The angle in degrees (0 straight ahead, 90 to the side, 180 straight
// behind) between the listener's forward vector, as it was set, and the
// direction from the listener to source; 90 when source lies within
// 0.000001 of the listener.
float AudioListenerAngle(const Vec3& listener, const Vec3& forward, const Vec3& source);

}  // namespace Audio
