// The wind of the frame: the blended wind direction bent toward a slowly
// wandering direction by its noise, with gusts from a smooth random noise;
// handed to the shaders and to model animation.

#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvLight.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/Model/ModelAttachedEffects.h"

#include <cmath>

namespace NMap::IEnv {

namespace {

constexpr float kEnvWindMinLength = 1e-6f;

}  // namespace

void CEnvWindOutput::Init(const MapEnvWind& global) {
    m_wind = global;
}

void CEnvWindOutput::BeginFrame() {
    // Only the blend is cleared; m_wander and the gust noise carry over, so the wind moves on from
    // where the last frame left it.
    m_accum.Clear();
}

void CEnvWindOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                    bool underwater, float time) {
    MapEnvWind wind = {};
    env.Resolve(global, underwater, time, &wind);
    m_accum.Add(wind, 0.0f, weight);
}

void CEnvWindOutput::EndFrame(const CIEnvironment& global, float dt, bool underwater, float time) {
    EndFrameAt(global, dt, underwater, time, float(TimeGetMs()) / 1000.0f);
}

void CEnvWindOutput::EndFrameAt(const CIEnvironment& global, float dt, bool underwater, float time, float seconds) {
    MapEnvWind fallback = {};
    global.Resolve(global, underwater, time, &fallback);
    m_accum.ResolveFill(fallback, &m_wind, nullptr);
    Blow(dt, seconds);
    const float blown[4] = {m_blown.x, m_blown.y, m_blown.z, m_gust};
    // One NaN or infinite part holds back the whole wind, from the device and the models alike.
    if (!EnvAllFinite(blown, 4))
        return;
    if (GrDeviceIsAvailable())
        GrDevSetWind(m_blown.x, m_blown.y, m_blown.z, m_gust);
    const float lengthSq = MathLengthSq(m_blown);
    // The limit is held against the squared length, so speeds up to about 0.001 take the plain
    // branch and are not divided by.
    if (lengthSq > kEnvWindMinLength) {
        const float length = std::sqrt(lengthSq);
        // The gust lengthens the vector here: speed 2 with gust 0.5 scales it by 2.5 / 2 = 1.25.
        NModel::ModelSetWindForce(m_blown * ((length + m_gust) / length));
    } else {
        NModel::ModelSetWindForce(m_blown);
    }
}

void CEnvWindOutput::Blow(float dt, float seconds) {
    const float t = seconds;
    const Vec3 target = MathNormalizeCopy(Vec3{std::sin(3.0f * t), std::sin(1.5f * t + 1.6f), std::cos(t)},
                                          kEnvWindMinLength);
    // Moves the share dt of the way to the target: a step of 0.02 keeps 98% of the old direction.
    m_wander = MathNormalizeCopy(m_wander * (1.0f - dt) + target * dt, kEnvWindMinLength);
    const Vec3 d = EnvLightDirection(m_wind.azimuth, m_wind.elevation);
    const float dd = MathDot(d, d);
    // The part of the wander at right angles to the wind; a near-zero d cannot be divided by, so
    // the wander is then used whole.
    const Vec3 across = dd < 1e-12f ? m_wander : m_wander - d * (MathDot(d, m_wander) / dd);
    const float speed = m_wind.speed < 0.0001f ? 0.0001f : m_wind.speed;
    // Noise 0 keeps the blended direction and noise 1 replaces it with the one across it.
    m_blown = MathNormalizeCopy(d + (across - d) * m_wind.noise, kEnvWindMinLength) * speed;
    m_noise.SetAmount(MathClamp(m_wind.gustFreq * 0.1f, 0.0f, 1.0f));
    m_noise.Advance(dt * m_wind.gustSpeed * 0.2f);
    m_gust = m_wind.gust * (m_noise.GetValue() + 0.01f);
}

}  // namespace NMap::IEnv
