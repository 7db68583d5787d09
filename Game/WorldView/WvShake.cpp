// Camera shakes and the kick spring.

#include "Game/WorldView/WvShake.h"

#include "Core/Common/Random.h"
#include "Game/WorldView/WvCameraMath.h"

#include <cmath>

namespace WorldViewInt::Camera {

namespace {

// A fresh point within +-amplitude/2 on both axes.
Vec2 WvShakeRandomPoint(float amplitude) {
    const float x = (RandomGetFloat() - 0.5f) * amplitude;
    const float y = (RandomGetFloat() - 0.5f) * amplitude;
    return {x, y};
}

// Counts remaining down by seconds; false (after reset) once it runs out or
// when it was idle.
bool WvShakeCountDown(IShake* shake, float* remaining, float seconds) {
    if (*remaining == 0.0f)
        return false;
    *remaining -= seconds;
    if (*remaining <= 0.0f) {
        shake->Reset();
        return false;
    }
    return true;
}

}  // namespace

void CSimpleShake::Start(float amplitude, float duration, float fade) {
    Reset();
    m_amplitude = amplitude;
    m_remaining = duration + fade;
    m_fade = fade;
}

int CSimpleShake::Advance(float seconds) {
    if (!WvShakeCountDown(this, &m_remaining, seconds))
        return 0;
    float amplitude = m_amplitude;
    if (m_remaining < m_fade)
        amplitude = m_amplitude * MathSquare(m_remaining / m_fade);
    m_offset = WvShakeRandomPoint(amplitude);
    return 1;
}

void CSimpleShake::Reset() {
    m_amplitude = 0.0f;
    m_fade = 0.0f;
    m_remaining = 0.0f;
    m_offset = {};
}

Vec2* CSimpleShake::GetOffset(Vec2* out) {
    *out = m_offset;
    return out;
}

void CSplineShake::Start(float amplitude, float period, float duration) {
    Reset();
    m_remaining = duration;
    m_amplitude = amplitude;
    m_period = period;
    for (int i = 0; i < 3; ++i)
        ShiftPoints();
}

int CSplineShake::Advance(float seconds) {
    if (!WvShakeCountDown(this, &m_remaining, seconds))
        return 0;
    // A period of no time would never finish its phase: the curve holds.
    if (!(m_period > 0.0f))
        return 1;
    m_phase += seconds / m_period;
    // One new point per whole period passed; after three every point is new.
    const float periods = std::floor(m_phase);
    for (int i = 0; i < 3 && float(i) < periods; ++i)
        ShiftPoints();
    m_phase = std::isfinite(m_phase) ? m_phase - periods : 0.0f;
    return 1;
}

void CSplineShake::Reset() {
    m_remaining = 0.0f;
    m_amplitude = 0.0f;
    m_period = 0.0f;
    m_phase = 0.0f;
    m_p0 = m_p1 = m_p2 = {};
}

Vec2* CSplineShake::GetOffset(Vec2* out) {
    *out = MathSpline3(m_p0, m_p1, m_p2, m_phase);
    return out;
}

void CSplineShake::ShiftPoints() {
    m_p0 = m_p1;
    m_p1 = m_p2;
    m_p2 = WvShakeRandomPoint(m_amplitude);
}

void KickStart(KickSpring* kick, float velocity, const Vec2& direction, float stiffness, float damping) {
    kick->done = 0;
    kick->position = 0.0f;
    kick->velocity = velocity;
    kick->direction = direction;
    kick->stiffness = stiffness;
    kick->damping = damping;
}

void KickUpdate(KickSpring* kick, float seconds) {
    if (kick->done || seconds == 0.0f)
        return;
    // Negative or NaN time moves nothing; a stall of more than a minute
    // integrates one minute, so the steps always end.
    float left = seconds > 0.0f ? MathMin(seconds, KICK_MAX_SECONDS) : 0.0f;
    while (left > 0.0f) {
        const float step = MathMin(left, KICK_STEP_SECONDS);
        left -= step;
        const float accel = -kick->position * kick->stiffness - kick->velocity * kick->damping;
        kick->position += step * kick->velocity + 0.5f * step * step * accel;
        kick->velocity += step * accel;
        if (MathAbs(kick->position) < 1.0f && MathAbs(kick->velocity) + MathAbs(accel) < 1.0f) {
            kick->done = 1;
            kick->position = 0.0f;
            return;
        }
    }
}

Vec2* KickGetOffset(const KickSpring& kick, Vec2* out) {
    *out = {kick.position * kick.direction.x, kick.position * kick.direction.y};
    return out;
}

}  // namespace WorldViewInt::Camera
