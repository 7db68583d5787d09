// The post-processing look of the frame: glow, tint, saturation, focus,
// flattening and the under-water distortion.

#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvOutput.h"
#include "Engine/PostProc/PostProc.h"

#include <algorithm>
#include <cmath>

namespace NMap::IEnv {

namespace {

constexpr float kEnvEffectCounterWrap = 3600.0f;
constexpr float kEnvEffectSixthTurn = 3.14159265f / 3.0f;
// The tint colours of the neutral look: every byte 1.
constexpr uint32_t kEnvEffectNeutralTint = 0x01010101;

// 0.5 x 255 = 127.5 rounds away from zero to 128. The clamp does not stop a NaN, so callers check
// for finite values first, as ApplyLook does.
uint32_t EnvEffectByte(float value) {
    return uint32_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// ARGB 8888, rounded to nearest.
uint32_t EnvEffectColor(float r, float g, float b, float a) {
    return EnvEffectByte(a) << 24 | EnvEffectByte(r) << 16 | EnvEffectByte(g) << 8 | EnvEffectByte(b);
}

void EnvEffectNeutral(uint32_t bloomFlag) {
    static constexpr float kNone[4] = {};
    PostProcSetBloom(kNone, kNone, 0.0f, bloomFlag, 1);
    PostProcSetColorFilterBase(kEnvEffectNeutralTint, kEnvEffectNeutralTint, 0.0f, 0.0f, 1.0f);
    PostProcSetWarp(0.0f, 0.0f, 0.0f, 0.0f);
    PostProcSetDepthFocus(6000.0f, 4000.0f);
}

// The distortion of the view under water: the view's yaw and pitch in
// sixths of a turn, doubled, the yaw negated.
void EnvEffectDistortion(const Vec3& viewDir, bool underwater, float distortAmount, float counter) {
    // Above water the offsets and amount are zeroed, but the counter is still handed on, so the
    // phase keeps running between dives.
    if (!underwater) {
        PostProcSetWarp(0.0f, 0.0f, 0.0f, counter);
        return;
    }
    const float yaw = std::atan2(viewDir.y, viewDir.x);
    // Rounding can push a unit vector's z slightly past 1, where asin would give NaN; the clamp
    // prevents that.
    const float pitch = std::asin(MathClamp(viewDir.z, -1.0f, 1.0f));
    const float x = -(yaw / kEnvEffectSixthTurn) * 2.0f;
    const float y = (pitch / kEnvEffectSixthTurn) * 2.0f;
    const float amount = distortAmount * 0.25f;
    const float values[3] = {x, y, amount};
    // On a value that is not finite the call is skipped whole, so the warp and phase set before
    // stay in place.
    if (EnvAllFinite(values, 3))
        PostProcSetWarp(x, y, amount, counter);
}

}  // namespace

void CEnvEffectOutput::Init(const MapEnvEffect& global) {
    m_effect = global;
}

void CEnvEffectOutput::BeginFrame() {
    m_accum.Clear();
}

// Goes between BeginFrame and EndFrame, since Clear drops what was added. The night strength is
// blended with the same weight as the look.
void CEnvEffectOutput::AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight,
                                      bool underwater, float time) {
    MapEnvEffect effect = {};
    env.Resolve(global, underwater, time, &effect);
    m_accum.Add(effect, EnvNightSide(env, underwater, MAP_ENV_NIGHT_MOD_EFFECT), weight);
}

void CEnvEffectOutput::EndFrame(const CIEnvironment& global, const Vec3& viewDir, float dt, float distortAmount,
                                bool underwater, uint32_t bloomFlag, uint32_t flatteningFlag, float time) {
    // The global environment takes what the added ones left: a zone at 0.75 leaves it 0.25, and a
    // frame without zones is wholly global.
    if (m_accum.TotalWeight() < 1.0f) {
        MapEnvEffect effect = {};
        global.Resolve(global, underwater, time, &effect);
        m_accum.Fill(effect, EnvNightSide(global, underwater, MAP_ENV_NIGHT_MOD_EFFECT));
    }
    m_accum.Resolve(&m_effect, &m_nightStrength);
    m_timeCounter += dt;
    if (m_timeCounter > kEnvEffectCounterWrap)
        m_timeCounter = 0.0f;
    // The scaling is written into m_effect after the blend, so GetEffect, GetGlowIntensity and a
    // later SetEnabled see it already applied. At time 0.5 and strength 0.5 the factor is 0.75.
    // The glow level, tint and focus keep their blended values.
    const float factor = EnvNightFactor(underwater, time, m_nightStrength);
    if (factor != 1.0f) {
        m_effect.glow = {m_effect.glow.x * factor, m_effect.glow.y * factor, m_effect.glow.z * factor,
                         m_effect.glow.w * factor};
        m_effect.glowAmplify *= factor;
    }
    // While off, the blend and the counter still run, so switching on shows the latest frame's
    // look.
    if (m_enabled) {
        ApplyLook(bloomFlag);
        // Four floats are read from the first range on, which covers the character range as long
        // as it directly follows in the record.
        const float* flattening = &m_effect.flatteningRange.x;
        if (EnvAllFinite(flattening, 4))
            PostProcSetFlattening(flatteningFlag, &m_effect.flatteningRange.x, &m_effect.flatteningCharacterRange.x);
        EnvEffectDistortion(viewDir, underwater, distortAmount, m_timeCounter);
    }
    PostProcAdvance(dt);
}

// On reapplies m_effect as the last EndFrame or Init left it. Warp and flattening are not part of
// ApplyLook and return with the next EndFrame.
void CEnvEffectOutput::SetEnabled(bool enabled, uint32_t bloomFlag) {
    m_enabled = enabled;
    if (enabled)
        ApplyLook(bloomFlag);
    else
        EnvEffectNeutral(bloomFlag);
    PostProcAdvance(0.1f);
}

// The channel weights add up to 1. The result is negative when the glow lies below its level, and
// an amplification of 0 leaves the weight as it is.
float CEnvEffectOutput::GetGlowIntensity() const {
    const Vec4& glow = m_effect.glow;
    const Vec4& level = m_effect.glowLevel;
    const float weight = (glow.x - level.x) * 0.33f + (glow.y - level.y) * 0.34f + (glow.z - level.z) * 0.33f;
    return weight * (m_effect.glowAmplify + 1.0f);
}

// Each part goes only when every value it carries is finite.
void CEnvEffectOutput::ApplyLook(uint32_t bloomFlag) const {
    const MapEnvEffect& e = m_effect;
    const float glow[9] = {e.glow.x,      e.glow.y,      e.glow.z,      e.glow.w,     e.glowLevel.x,
                           e.glowLevel.y, e.glowLevel.z, e.glowLevel.w, e.glowAmplify};
    if (EnvAllFinite(glow, 9))
        PostProcSetBloom(&e.glow.x, &e.glowLevel.x, e.glowAmplify, bloomFlag, 1);
    // The target colour goes out with a fixed alpha of 1, so three of its parts are checked
    // against four of the tint colour.
    const float tint[10] = {e.tintColor.x,       e.tintColor.y,       e.tintColor.z, e.tintColor.w, e.tintTargetColor.x,
                            e.tintTargetColor.y, e.tintTargetColor.z, e.tintAmount,  e.tintFocus,   e.saturation};
    if (EnvAllFinite(tint, 10))
        PostProcSetColorFilterBase(EnvEffectColor(e.tintTargetColor.x, e.tintTargetColor.y, e.tintTargetColor.z, 1.0f),
                                   EnvEffectColor(e.tintColor.x, e.tintColor.y, e.tintColor.z, e.tintColor.w),
                                   e.tintAmount, e.tintFocus, e.saturation);
    const float focus[2] = {e.focalDepth, e.focalRange};
    if (EnvAllFinite(focus, 2))
        PostProcSetDepthFocus(e.focalDepth, e.focalRange);
}

}  // namespace NMap::IEnv
