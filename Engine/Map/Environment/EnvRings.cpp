// The coloured light rings of the frame and their colour ramp.

#include "Engine/Map/Environment/EnvRings.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap::IEnv {

namespace {

// Gives 0 below low and 1 from high on, so two equal keys give a hard step and never reach the
// division.
float EnvRingsSmoothStep(float low, float high, float u) {
    if (u < low)
        return 0.0f;
    if (u >= high)
        return 1.0f;
    // Here low <= u < high, so the divisor is above zero. Between keys 0.3 and 0.5, u = 0.35 gives
    // t = 0.25 and a result of 0.15625.
    const float t = (u - low) / (high - low);
    return t * t * (3.0f - 2.0f * t);
}

// Rounds down in both directions: 127 to 200 and 200 to 127 at s = 0.5 both give 163.5, hence 163.
// The clamp keeps the value inside its eight bits, as EnvRingsLerp ORs the channels together
// without masking.
uint32_t EnvRingsChannel(uint8_t a, uint8_t b, float s) {
    const float value = float(a) + (float(b) - float(a)) * s;
    return uint32_t(std::clamp(std::floor(value), 0.0f, 255.0f));
}

// ARGB 8888 between two stored colours, rounded down.
uint32_t EnvRingsLerp(const MapEnvByteColor& a, const MapEnvByteColor& b, float s) {
    return EnvRingsChannel(a.a, b.a, s) << 24 | EnvRingsChannel(a.r, b.r, s) << 16 |
           EnvRingsChannel(a.g, b.g, s) << 8 | EnvRingsChannel(a.b, b.b, s);
}

uint8_t EnvRingsScaleByte(uint8_t value, float factor) {
    return uint8_t(std::clamp(std::floor(float(value) * factor), 0.0f, 255.0f));
}

// Alpha is scaled along with the colour channels.
void EnvRingsScale(MapEnvByteColor* color, float factor) {
    color->b = EnvRingsScaleByte(color->b, factor);
    color->g = EnvRingsScaleByte(color->g, factor);
    color->r = EnvRingsScaleByte(color->r, factor);
    color->a = EnvRingsScaleByte(color->a, factor);
}

// Reads range.x and range.y as two consecutive floats. Colours are bytes and need no test.
bool EnvRingsFinite(const MapEnvColoredLightRings& rings) {
    return EnvAllFinite(&rings.range.x, 2) && EnvAllFinite(rings.distances, MAP_ENV_RING_KEYS);
}

}  // namespace

// With the default rings, texel 100 has u = 0.3926, so k = 2 (keys 0.3 and 0.5), t = 0.463 and s =
// 0.444. Red goes from 200 towards 180 and lands on 191.
void EnvRingsBuildRamp(const MapEnvColoredLightRings& rings, EnvRingRamp* out) {
    const float* d = rings.distances;
    for (uint32_t j = 0; j < ENV_RING_TEXELS; ++j) {
        const float u = (float(j) + 0.5f) / float(ENV_RING_TEXELS);
        uint32_t k = 1;
        // Stops at the last key, so d[k] stays in bounds. A u beyond that key gets s = 1 and keeps
        // its colour.
        while (k < MAP_ENV_RING_KEYS - 1 && !(u <= d[k]))
            ++k;
        const float s = EnvRingsSmoothStep(d[k - 1], d[k], u);
        out->rows[0][j] = EnvRingsLerp(rings.lightColors[k - 1], rings.lightColors[k], s);
        out->rows[1][j] = EnvRingsLerp(rings.shadowColors[k - 1], rings.shadowColors[k], s);
    }
}

CEnvRingsOutput::~CEnvRingsOutput() {
    ReleaseTexture();
}

void CEnvRingsOutput::Init(const MapEnvColoredLightRings& global) {
    m_rings = global;
}

void CEnvRingsOutput::BeginFrame() {
    m_accum.Clear();
}

// Call between BeginFrame and EndFrame. The rings and the night side enter the accumulator under
// the same weight.
void CEnvRingsOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                     bool underwater, float time) {
    MapEnvColoredLightRings rings = {};
    env.Resolve(global, underwater, time, &rings);
    m_accum.Add(rings, EnvNightSide(env, underwater, MAP_ENV_NIGHT_MOD_HAZE), weight);
}

// The global environment, resolved against itself, supplies the fallback, so a frame without added
// environments still gets rings. Blending and night scaling run even while disabled, which keeps
// GetRings current.
void CEnvRingsOutput::EndFrame(const CIEnvironment& global, bool underwater, float time) {
    MapEnvColoredLightRings fallback = {};
    global.Resolve(global, underwater, time, &fallback);
    m_accum.ResolveFill(fallback, &m_rings, &m_nightStrength, EnvNightSide(global, underwater, MAP_ENV_NIGHT_MOD_HAZE));
    const float factor = EnvNightFactor(underwater, time, m_nightStrength);
    if (factor != 1.0f) {
        for (uint32_t i = 0; i < MAP_ENV_RING_KEYS; ++i) {
            EnvRingsScale(&m_rings.lightColors[i], factor);
            EnvRingsScale(&m_rings.shadowColors[i], factor);
        }
    }
    // Rings with a NaN or infinite range or distance are not handed on, and m_previous keeps the
    // last good set for the next comparison.
    if (m_enabled && EnvRingsFinite(m_rings)) {
        // Compare before m_previous is overwritten below, or no change would ever be seen.
        if (Changed())
            Upload();
        PostProcSetLightBufferRings(m_texture, &m_rings.range.x);
        m_previous = m_rings;
        m_havePrevious = true;
    }
    // Outside the check above, so a disabled output also clears a flag that was set elsewhere.
    PostProcSetRingsEnabled(m_enabled ? 1 : 0);
}

void CEnvRingsOutput::SetEnabled(bool enabled) {
    if (enabled && !PostProcGetLightBuffer()) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: no light buffer, the light rings stay off");
        enabled = false;
    }
    m_enabled = enabled;
}

// Call after SetEnabled(true); while disabled this does nothing.
void CEnvRingsOutput::CreateTexture() {
    if (!m_enabled || m_texture)
        return;
    m_texture = GrTextureCreateEmpty(GR_FORMAT_ARGB_8888, {ENV_RING_TEXELS, ENV_RING_TEXTURE_ROWS}, 1,
                                     GR_TEXTURE_DISABLE_MIP_MAPPING,
                                     GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    // The new texture holds nothing yet: the next frame uploads.
    m_havePrevious = false;
}

void CEnvRingsOutput::ReleaseTexture() {
    if (!m_texture)
        return;
    GrTextureRelease(m_texture);
    // Makes a second release harmless, such as the destructor's after an explicit call.
    m_texture = nullptr;
}

void CEnvRingsOutput::GetRangeAndTexture(Vec2* range, CIGrTexture** texture) const {
    *range = m_rings.range;
    *texture = m_texture;
}

// The range is left out on purpose of the ramp: texels depend on the distances alone, and EndFrame
// passes the range on each time.
bool CEnvRingsOutput::Changed() const {
    if (!m_havePrevious)
        return true;
    return std::memcmp(m_rings.distances, m_previous.distances, sizeof(m_rings.distances)) != 0 ||
           std::memcmp(m_rings.lightColors, m_previous.lightColors, sizeof(m_rings.lightColors)) != 0 ||
           std::memcmp(m_rings.shadowColors, m_previous.shadowColors, sizeof(m_rings.shadowColors)) != 0;
}

void CEnvRingsOutput::Upload() {
    // Built even without a texture, so GetRamp matches the rings last compared.
    EnvRingsBuildRamp(m_rings, &m_ramp);
    if (!m_texture)
        return;
    const uint8_t* bits[1] = {reinterpret_cast<const uint8_t*>(m_ramp.rows)};
    GrTextureUpdateRect(m_texture, bits, GR_FORMAT_ARGB_8888, {ENV_RING_TEXELS, 2}, {0, 0},
                        {0, 0, ENV_RING_TEXELS, 2});
}

}  // namespace NMap::IEnv
