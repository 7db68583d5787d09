// The haze of the frame: blended with the environments' distance ranges,
// handed to the graphics device with or without the sun-direction range.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvOutput.h"

namespace NMap::IEnv {

namespace {

// The day and night distance ranges as the haze blend's extra terms.
Vec4 EnvHazeRanges(const CIEnvironment& env) {
    Vec2 day = {};
    Vec2 night = {};
    env.GetHazeRanges(&day, &night);
    return {day.x, day.y, night.x, night.y};
}

// The alpha in w is left out, so night scaling darkens a colour without changing its alpha.
void EnvHazeScale(Vec4* color, float factor) {
    color->x *= factor;
    color->y *= factor;
    color->z *= factor;
}

}  // namespace

void CEnvHazeOutput::Init(bool isClientMap, const MapEnvHaze& global, const Vec4& ranges) {
    m_isClientMap = isClientMap;
    m_haze = global;
    m_ranges = ranges;
}

void CEnvHazeOutput::BeginFrame() {
    m_accum.Clear();
}

// The haze is resolved for the time, but the day and night ranges go in unresolved, so that
// GetDistanceRange can answer for a time other than the frame's.
void CEnvHazeOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                    bool underwater, float time) {
    MapEnvHazeTerms terms = {{}, EnvHazeRanges(env)};
    env.Resolve(global, underwater, time, &terms.haze);
    m_accum.Add(terms, EnvNightSide(env, underwater, MAP_ENV_NIGHT_MOD_HAZE), weight);
}

void CEnvHazeOutput::EndFrame(const CIEnvironment& global, bool underwater, float time) {
    if (m_accum.TotalWeight() < 1.0f) {
        MapEnvHazeTerms terms = {{}, EnvHazeRanges(global)};
        global.Resolve(global, underwater, time, &terms.haze);
        m_accum.Fill(terms, EnvNightSide(global, underwater, MAP_ENV_NIGHT_MOD_HAZE));
    }
    // Resolve works on a copy that starts from the last haze and ranges, and both are stored back
    // together.
    MapEnvHazeTerms frame = {m_haze, m_ranges};
    m_accum.Resolve(&frame, &m_nightStrength);
    m_haze = frame.haze;
    m_ranges = frame.extra;
    const float factor = EnvNightFactor(underwater, time, m_nightStrength);
    if (factor != 1.0f) {
        EnvHazeScale(&m_haze.nearColor, factor);
        EnvHazeScale(&m_haze.farColor, factor);
        EnvHazeScale(&m_haze.heightColor, factor);
    }
    // While off, m_haze is still kept up to date, so SetEnabled(true) can apply it at once.
    if (m_enabled)
        Apply();
}

void CEnvHazeOutput::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled)
        Apply();
    else if (GrDeviceIsAvailable())
        GrDevDisableFog();
}

// Holds until the next EndFrame, which overwrites m_haze with the blend. m_ranges is untouched, so
// GetDistanceRange still reports the blended ranges. A haze set while off is sent when the output
// is switched on.
void CEnvHazeOutput::Set(const MapEnvHaze& haze) {
    m_haze = haze;
    if (m_enabled)
        Apply();
}

void CEnvHazeOutput::GetDistanceRange(float time, Vec2* out) const {
    // Time 1 gives the day range and 0 the night range. Day (200, 4000) and night (350, 7000) give
    // (275, 5500) at 0.5.
    const Vec2 day = {m_ranges.x, m_ranges.y};
    const Vec2 night = {m_ranges.z, m_ranges.w};
    *out = night + (day - night) * time;
}

void CEnvHazeOutput::Apply() const {
    // One value that is not finite holds back the whole record, so the device keeps the haze it
    // had, while Get still returns the stored one.
    if (!GrDeviceIsAvailable() || !EnvRecordFinite(m_haze))
        return;
    const MapEnvHaze& h = m_haze;
    if (m_isClientMap)
        GrDevSetHazeSunDir(&h.nearColor.x, &h.farColor.x, &h.sunDirRange.x, &h.distRange.x, &h.heightColor.x,
                           &h.heightRange.x, h.depthCue);
    else
        GrDevSetHaze(&h.nearColor.x, &h.farColor.x, &h.distRange.x, &h.heightColor.x, &h.heightRange.x, h.depthCue);
}

}  // namespace NMap::IEnv
