// The environment's lights of the frame and the spherical-harmonics light
// made of them.

#include "Engine/Map/Environment/EnvLight.h"

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvOutput.h"

#include <algorithm>
#include <cmath>

namespace NMap::IEnv {

namespace {

constexpr float kEnvLightDegrees = 3.14159265f / 180.0f;
// ChooseCurves recognises a preset by exact comparison, so this must stay equal to the initial
// m_curves in the header; otherwise the curves would count as set by hand from the start.
constexpr Vec3 kEnvLightCurvesLow = {0.5f, 0.65f, 1.0f};
constexpr Vec3 kEnvLightCurvesHigh = {0.62f, 0.76f, 1.0f};
constexpr float kEnvLightCurvesElevation = 50.0f;

Vec3 EnvLightColor(const Vec4& color) {
    return {color.x, color.y, color.z};
}

// The colour moved toward its luminance by the saturation.
Vec3 EnvLightSaturate(const Vec3& color, float saturation) {
    // The weights add up to 1, so a grey stays as it is. For (1, 0.5, 0.25) the luminance is about
    // 0.588, and saturation 0.5 moves red halfway, to about 0.794.
    const float luminance = 0.2125f * color.x + 0.7154f * color.y + 0.0721f * color.z;
    const Vec3 grey = {luminance, luminance, luminance};
    return grey + (color - grey) * saturation;
}

Vec4 EnvLightScale(const Vec4& v, float s) {
    return {v.x * s, v.y * s, v.z * s, v.w * s};
}

}  // namespace

// Elevation lifts the direction toward +z and azimuth turns it from +x toward +y: 90 and 30
// degrees give about (0, 0.866, 0.5).
Vec3 EnvLightDirection(float azimuthDegrees, float elevationDegrees) {
    const float a = azimuthDegrees * kEnvLightDegrees;
    const float e = elevationDegrees * kEnvLightDegrees;
    return {std::cos(e) * std::cos(a), std::cos(e) * std::sin(a), std::sin(e)};
}

unsigned EnvLightGroup(float time) {
    return time > 0.5f ? MAP_ENV_GROUP_DAY : MAP_ENV_GROUP_NIGHT;
}

// The panel goes first, since its sliders point into m_curves and its callback holds this object.
CEnvLightOutput::~CEnvLightOutput() {
    ClosePanel();
    if (m_sh)
        m_sh->Release();
}

void CEnvLightOutput::Init(const CEnvEffectOutput* effect, float time, const MapEnvLighting& globalDay,
                           const MapEnvLightingChar globalChar[MAP_ENV_DAY_NIGHT], IGrLightSh* sh) {
    // Borrowed and read at each panel refresh, so the effect must outlive its use here.
    m_effect = effect;
    m_zonesTime = time;
    m_lighting = globalDay;
    std::copy(globalChar, globalChar + MAP_ENV_DAY_NIGHT, m_defaultChar);
    m_panelRecord = m_defaultChar[EnvLightGroup(time)];
    // The old light is released before the new one is stored, so passing the same light again
    // needs a fresh reference.
    if (m_sh)
        m_sh->Release();
    m_sh = sh ? sh : GrLightShCreate();
}

void CEnvLightOutput::BeginFrame(float time) {
    m_lightingAccum.Clear();
    m_charAccum.Clear();
    // Last frame's zones and time are kept so that UpdatePanelRecord can tell whether either
    // changed.
    m_previousZones.swap(m_zones);
    m_zones.clear();
    m_previousZonesTime = m_zonesTime;
    m_zonesTime = time;
}

void CEnvLightOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                     bool underwater, float time, uint64_t id) {
    // Starts from m_lighting, which holds the previous result until EndFrame, so whatever Resolve
    // leaves unwritten keeps that value.
    MapEnvLighting lighting = m_lighting;
    env.Resolve(global, underwater, time, &lighting);
    m_lightingAccum.Add(lighting, EnvNightSide(env, underwater, MAP_ENV_NIGHT_MOD_LIGHTING), weight);
    const MapEnvLightingChar* chosen = nullptr;
    if (env.Sets(ENV_PRESENT_LIGHTING_CHAR))
        chosen = &env.GetLightingChar(EnvLightGroup(time));
    // An override wins over the zone's own record, and applies even where the zone sets no
    // character lighting.
    if (const MapEnvLightingChar* override = FindOverride(id, time))
        chosen = override;
    // Recorded even without character lighting, because the panel's status and override depend on
    // the number of weighted zones.
    m_zones.push_back(id);
    if (chosen)
        m_charAccum.Add(*chosen, weight);
}

void CEnvLightOutput::EndFrame(const CIEnvironment& global, bool underwater, float time) {
    // Weights short of 1 are topped up with the global lighting; with no zones it makes up the
    // whole frame.
    if (m_lightingAccum.TotalWeight() < 1.0f) {
        MapEnvLighting lighting = m_lighting;
        global.Resolve(global, underwater, time, &lighting);
        m_lightingAccum.Fill(lighting, EnvNightSide(global, underwater, MAP_ENV_NIGHT_MOD_LIGHTING));
    }
    m_lightingAccum.Resolve(&m_lighting, &m_nightStrength);
    m_charAccum.ResolveFill(m_defaultChar[EnvLightGroup(time)], &m_lightingChar);
    // The factor uses the strength just blended, so it must follow Resolve. It scales m_lighting
    // itself, so GetLighting reports the scaled intensities too.
    const float factor = EnvNightFactor(underwater, time, m_nightStrength);
    if (factor != 1.0f)
        for (MapEnvLight& light : m_lighting.lights)
            light.intensity *= factor;
    Apply();
}

void CEnvLightOutput::Apply() {
    // While off, frames are still blended into m_lighting, which is why SetEnabled(true) can apply
    // at once without a new frame.
    if (!m_enabled)
        return;
    UpdatePanelRecord();
    ChooseCurves();
    FillShLight();
    const Vec4 backlight = EnvLightScale(m_lighting.backlightColor, m_lighting.backlightIntensity);
    if (EnvRecordFinite(backlight))
        m_backlight = backlight;
    // Comes last because the read-outs ask the spherical-harmonics light for the intensities it
    // has just been given.
    RefreshPanel();
}

void CEnvLightOutput::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (enabled)
        Apply();
    else if (m_sh)
        m_sh->Clear();
}

void CEnvLightOutput::SetScene(CIGrScene* scene) {
    if (m_sh)
        m_sh->SetScene(scene);
}

const MapEnvLightingChar* CEnvLightOutput::FindOverride(uint64_t id, float time) const {
    const auto found = m_overrides.find(id);
    if (found == m_overrides.end())
        return nullptr;
    return EnvLightGroup(time) == MAP_ENV_GROUP_DAY ? &found->second.day : &found->second.night;
}

// The preset curves follow the sun's height; curves set by hand stay.
void CEnvLightOutput::ChooseCurves() {
    // An elevation of exactly 50 takes the high curves. A hand-set value that happens to equal a
    // preset follows the sun again.
    if (m_curves == kEnvLightCurvesLow || m_curves == kEnvLightCurvesHigh)
        m_curves = m_lighting.lights[0].elevation < kEnvLightCurvesElevation ? kEnvLightCurvesLow : kEnvLightCurvesHigh;
    SendCurves();
}

void CEnvLightOutput::SendCurves() const {
    const float curves[4] = {m_curves.x, m_curves.y, m_curves.z, 0.0f};
    // With a value that is not finite nothing is sent, and the device keeps its earlier constant.
    if (EnvAllFinite(curves, 4))
        GrDevSetShaderConstant(ENV_CONSTANT_CURVES, curves);
}

// Every enabled light shines along its negated direction; with character
// lighting its colour is desaturated, light 0 scaled by sunScale and the
// others by ambScale, and each of the others gets a fill from the opposite
// side. Lights with values that are not finite are left out.
void CEnvLightOutput::FillShLight() {
    const MapEnvLightingChar& c = m_lightingChar;
    const bool character = c.flags != 0;
    if (m_sh)
        m_sh->Clear();
    for (uint32_t i = 0; i < MAP_ENV_LIGHTS; ++i) {
        const MapEnvLight& light = m_lighting.lights[i];
        const Vec3 direction = EnvLightDirection(light.azimuth, light.elevation);
        // The sun's colour and direction are taken even when light 0 is disabled or there is no
        // light to fill. Both must be finite, so they change together or keep the last good pair.
        if (i == 0) {
            const Vec4 sunColor = EnvLightScale(light.color, light.intensity);
            if (EnvRecordFinite(sunColor) && EnvRecordFinite(direction)) {
                m_sunColor = sunColor;
                m_sunDirection = direction;
            }
        }
        Vec3 color = EnvLightColor(light.color);
        if (character)
            color = EnvLightSaturate(color, c.saturation);
        const float scale = !character ? 1.0f : i == 0 ? c.sunScale : c.ambScale;
        const float fill = light.intensity * c.ambFill;
        const float values[8] = {direction.x, direction.y, direction.z, color.x,
                                 color.y,     color.z,     light.intensity * scale, fill};
        // The fill, the eighth value, is tested just when character lighting uses it; a bad
        // ambFill does not drop lights otherwise.
        if (!light.enabled || !m_sh || !EnvAllFinite(values, character ? 8 : 7))
            continue;
        m_sh->AddDirectional(-direction, color, light.intensity * scale);
        if (i > 0 && character)
            m_sh->AddDirectional(direction, color, fill);
    }
    if (!m_sh)
        return;
    if (std::isfinite(m_lighting.shadowInfluence))
        m_sh->SetDominantParam(m_lighting.shadowInfluence);
    // Uses the stored sun direction, which may be from an earlier frame if this one's was not
    // finite.
    if (character && std::isfinite(c.sunFill))
        m_sh->AddIntensity(m_sunDirection, c.sunFill);
}

}  // namespace NMap::IEnv
