/*
 * Eases the sky between day and night and between its normal and alternate look, one change at a
 * time, and tells IEnvSkyModes what to show. While steady, Step shows a single mode until time or
 * alternate lies strictly between 0 and 1, with time looked at first. Later calls go to StepTime
 * or StepAlternate, which move from the last steady value towards the live input. When the
 * duration has run out and that input is at an end, it becomes the new steady value and the other
 * change starts if it is due.
 */
#include "Engine/Map/Environment/EnvSkyBox.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <algorithm>
#include <cmath>

namespace NMap::IEnv {

namespace {

bool EnvSkyBetween(float value) {
    return value > 0.0f && value < 1.0f;
}

// from + (to - from) x elapsed / duration; from when the duration is 0.
float EnvSkyProgress(float from, float to, float elapsed, float duration) {
    const float share = duration > 0.0f ? elapsed / duration : 0.0f;
    return from + share * (to - from);
}

float EnvSkyLerp(float night, float day, float u) {
    return night + (day - night) * u;
}

}  // namespace

EnvSkyValues EnvSkyValuesAt(const MapEnvSky& sky, float time) {
    // The falloff trails the other values and meets them at 0 and 1: time 0.75 gives a share of
    // 0.5. The max keeps a time above 1 from giving sqrt a negative.
    const float falloffShare = 1.0f - std::sqrt(std::max(0.0f, 1.0f - time));
    return {
        EnvSkyLerp(sky.nightBrightness, sky.dayBrightness, time),
        EnvSkyLerp(sky.nightHazeBottom, sky.dayHazeBottom, time),
        EnvSkyLerp(sky.nightHazeDensity, sky.dayHazeDensity, time),
        EnvSkyLerp(sky.nightHazeFalloff, sky.dayHazeFalloff, falloffShare),
        EnvSkyLerp(sky.nightLightIntensity, sky.dayLightIntensity, time),
    };
}

float CEnvSkyTransition::Step(float dt, float time, float alternate, IEnvSkyModes* modes) {
    if (m_state == TIME)
        return StepTime(dt, time, alternate, modes);
    if (m_state == ALTERNATE)
        return StepAlternate(dt, time, alternate, modes);
    if (EnvSkyBetween(time)) {
        StartTime(time);
    } else if (EnvSkyBetween(alternate)) {
        StartAlternate(alternate);
    } else {
        m_steadyTime = time;
        m_steadyAlternate = alternate;
        const uint32_t alternateSet = alternate == 1.0f ? 1 : 0;
        // Time 1 with alternate 0 gives mode 0; time 0 with alternate 1 gives mode 3.
        modes->ShowMode(2 * alternateSet + (time != 1.0f ? 1 : 0));
    }
    return 0.0f;
}

void CEnvSkyTransition::StartTime(float time) {
    m_state = TIME;
    m_elapsed = 0.0f;
    // Fixed at the start: from a steady 1 to 0.9 it is 0.2, in the unit of dt.
    m_duration = 2.0f * std::fabs(time - m_steadyTime);
}

void CEnvSkyTransition::StartAlternate(float alternate) {
    m_state = ALTERNATE;
    m_elapsed = 0.0f;
    m_pending = false;
    m_duration = 2.0f * std::fabs(alternate - m_steadyAlternate);
}

float CEnvSkyTransition::StepTime(float dt, float time, float alternate, IEnvSkyModes* modes) {
    // The cap holds the share at 1, so the result then follows time itself until it reaches an
    // end.
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    const float result = EnvSkyProgress(m_steadyTime, time, m_elapsed, m_duration);
    if (m_elapsed < m_duration || EnvSkyBetween(time)) {
        if (m_steadyAlternate == 1.0f)
            modes->ShowBlend(ENV_SKYBOX_MODE_ALT_DAY, ENV_SKYBOX_MODE_ALT_NIGHT);
        else
            modes->ShowBlend(ENV_SKYBOX_MODE_DAY, ENV_SKYBOX_MODE_NIGHT);
        return result;
    }
    if (EnvSkyBetween(alternate))
        StartAlternate(alternate);
    else
        m_state = STEADY;
    m_steadyTime = time;
    return result;
}

float CEnvSkyTransition::StepAlternate(float dt, float time, float alternate, IEnvSkyModes* modes) {
    m_elapsed = std::min(m_elapsed + dt, m_duration);
    m_pendingClock = std::max(0.0f, m_pendingClock + dt * 0.5f);
    // Time has begun to move too, so alternate is latched once and driven to its nearer end; this
    // change can then finish while the caller's value is still between. From 0.3 the target is 0,
    // reached after 0.6 of dt because the clock runs at half speed.
    if (EnvSkyBetween(time) && !m_pending) {
        m_pending = true;
        m_pendingStart = alternate;
        m_pendingTarget = std::floor(alternate + 0.5f);
        m_pendingClock = 0.0f;
    }
    if (m_pending) {
        // A start on its target has nowhere to go.
        const float span = std::fabs(m_pendingTarget - m_pendingStart);
        const float share = span > 0.0f ? std::min(m_pendingClock / span, 1.0f) : 1.0f;
        alternate += (m_pendingTarget - alternate) * share;
    }
    const float result = EnvSkyProgress(m_steadyAlternate, alternate, m_elapsed, m_duration);
    if (m_elapsed < m_duration || EnvSkyBetween(alternate)) {
        if (m_steadyTime == 1.0f)
            modes->ShowBlend(ENV_SKYBOX_MODE_ALT_DAY, ENV_SKYBOX_MODE_DAY);
        else
            modes->ShowBlend(ENV_SKYBOX_MODE_ALT_NIGHT, ENV_SKYBOX_MODE_NIGHT);
        return result;
    }
    if (EnvSkyBetween(time))
        StartTime(time);
    else
        m_state = STEADY;
    m_steadyAlternate = alternate;
    return result;
}

}  // namespace NMap::IEnv
