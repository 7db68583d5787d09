#pragma once
// Camera shakes (a random jitter with a fade, a smooth random curve) and the
// kick spring: screen offsets the camera manager adds to the view. A shake
// is idle while its remaining time is 0; the kick while done is 1.
// Client context thread only.

#include "Core/Basics/Math.h"

namespace WorldViewInt::Camera {

class IShake {
public:
    // Moves the shake on by seconds; whether it is still running.
    virtual int Advance(float seconds) = 0;
    virtual void Reset() = 0;
    virtual Vec2* GetOffset(Vec2* out) = 0;

protected:
    ~IShake() = default;
};

// A fresh random offset each step within +-amplitude/2, the amplitude
// falling with the square of the remaining time over the last fade seconds.
class CSimpleShake final : public IShake {
public:
    // Runs for duration + fade seconds.
    void Start(float amplitude, float duration, float fade);

    int Advance(float seconds) override;
    void Reset() override;
    Vec2* GetOffset(Vec2* out) override;

    float GetRemaining() const { return m_remaining; }

private:
    float m_amplitude = 0.0f;
    float m_fade = 0.0f;
    float m_remaining = 0.0f;
    Vec2 m_offset = {};
};

// A curve through random points within +-amplitude/2, one new point per
// period.
class CSplineShake final : public IShake {
public:
    void Start(float amplitude, float period, float duration);

    int Advance(float seconds) override;
    void Reset() override;
    Vec2* GetOffset(Vec2* out) override;

    float GetRemaining() const { return m_remaining; }
    float GetPhase() const { return m_phase; }

private:
    void ShiftPoints();

    float m_remaining = 0.0f;
    float m_amplitude = 0.0f;
    float m_period = 0.0f;
    float m_phase = 0.0f;
    Vec2 m_p0 = {};
    Vec2 m_p1 = {};
    Vec2 m_p2 = {};
};

// A damped spring pushed once: position along direction, integrated in steps
// of at most 1/60 s until motion and force fall below one unit.
struct KickSpring {
    int done = 1;  // 1 when idle
    float damping = 0.0f;
    Vec2 direction = {};
    float position = 0.0f;
    float stiffness = 0.0f;
    float velocity = 0.0f;
};

inline constexpr float KICK_STEP_SECONDS = 0.016666668f;
inline constexpr float KICK_MAX_SECONDS = 60.0f;  // the most one update integrates

void KickStart(KickSpring* kick, float velocity, const Vec2& direction, float stiffness, float damping);
void KickUpdate(KickSpring* kick, float seconds);
Vec2* KickGetOffset(const KickSpring& kick, Vec2* out);

}  // namespace WorldViewInt::Camera
