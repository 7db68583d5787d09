#pragma once
// The environment's frame outputs for the post-processing look (effect),
// the haze, the water look and the wind. The context drives each of them
// once a frame: BeginFrame clears the blend, AddEnvironment adds one
// weighted environment's group (resolved for the time of day and the
// under-water state), EndFrame fills the remaining weight with the global
// environment, resolves and hands the result on. A value that is not
// finite is never handed to the device, the post-processing or the models.

#include "Core/Basics/Math.h"
#include "Core/Common/RandomNoise.h"
#include "Engine/Map/Environment/EnvBlend.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstdint>

namespace NMap::IEnv {

class CIEnvironment;

// The factor that scales night colours under water: (1 - time) x (s - 1) + 1
// for the blended night strength s; 1 above water or at full day.
float EnvNightFactor(bool underwater, float time, float nightStrength);
// An environment's night strength for one group (MAP_ENV_NIGHT_MOD_*):
// its byte over 255 under water, else 1.
float EnvNightSide(const CIEnvironment& env, bool underwater, uint32_t group);
// Whether every value is finite; outside data may hold anything.
bool EnvAllFinite(const float* values, unsigned count);
template <class R>
bool EnvRecordFinite(const R& record) {
    static_assert(sizeof(R) % sizeof(float) == 0);
    return EnvAllFinite(reinterpret_cast<const float*>(&record), sizeof(R) / sizeof(float));
}

// The post-processing look.
class CEnvEffectOutput {
public:
    void Init(const MapEnvEffect& global);
    void BeginFrame();
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time);
    // bloomFlag goes with the glow (the map's parameter bit 1 clear),
    // flatteningFlag with the flattening ranges (its bit 3).
    void EndFrame(const CIEnvironment& global, const Vec3& viewDir, float dt, float distortAmount, bool underwater,
                  uint32_t bloomFlag, uint32_t flatteningFlag, float time);
    // On applies the frame's glow, tint and focus; off applies the neutral
    // look. Either way the post-processing advances by 0.1 s.
    void SetEnabled(bool enabled, uint32_t bloomFlag);
    bool IsEnabled() const { return m_enabled; }

    const MapEnvEffect& GetEffect() const { return m_effect; }
    float GetNightStrength() const { return m_nightStrength; }
    // Seconds, restarting at 0 past an hour.
    float GetTimeCounter() const { return m_timeCounter; }
    // The glow's weight above its level, amplified.
    float GetGlowIntensity() const;

private:
    void ApplyLook(uint32_t bloomFlag) const;

    CEnvEffectAccum m_accum;
    MapEnvEffect m_effect = EnvDefaultEffect();
    float m_nightStrength = 1.0f;
    float m_timeCounter = 0.0f;
    bool m_enabled = true;
};

// The haze of the graphics device.
class CEnvHazeOutput {
public:
    // isClientMap selects the haze with the sun-direction range.
    void Init(bool isClientMap, const MapEnvHaze& global, const Vec4& ranges);
    void BeginFrame();
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time);
    void EndFrame(const CIEnvironment& global, bool underwater, float time);
    // Off switches the device haze off; on applies the current haze.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // Stores and applies a haze record.
    void Set(const MapEnvHaze& haze);
    void Get(MapEnvHaze* out) const { *out = m_haze; }
    // The blended distance range at the time: night + (day - night) x time.
    void GetDistanceRange(float time, Vec2* out) const;
    float GetNightStrength() const { return m_nightStrength; }

private:
    void Apply() const;

    CEnvHazeAccum m_accum;
    MapEnvHaze m_haze = EnvDefaultHaze();
    float m_nightStrength = 1.0f;
    Vec4 m_ranges = {};  // day near, day far, night near, night far
    bool m_isClientMap = true;
    bool m_enabled = true;
};

// What the water look is handed to: the map's water surface.
class IEnvWaterSurface {
public:
    // The material's constants, textures and file; aboveWater says which
    // of the two states it is for.
    virtual void SetMaterial(const MapEnvWaterMaterial& material, bool aboveWater) = 0;

protected:
    ~IEnvWaterSurface() = default;
};

// The water look.
class CEnvWaterOutput {
public:
    void BeginFrame();
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time);
    // Tells the surface (when there is one) about the frame's material
    // unless it was told the same one for this under-water state before.
    void EndFrame(const CIEnvironment& global, IEnvWaterSurface* surface, bool underwater, float time);
    const MapEnvWater& GetResult() const { return m_water; }

private:
    CEnvWaterAccum m_accum;
    MapEnvWater m_water = EnvDefaultWater();
    // Per state (above water 0, under water 1): the material last handed.
    MapEnvWaterMaterial m_handed[2];
    bool m_wasHanded[2] = {false, false};
};

// The wind of the shaders and of model animation.
class CEnvWindOutput {
public:
    void Init(const MapEnvWind& global);
    void BeginFrame();
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time);
    void EndFrame(const CIEnvironment& global, float dt, bool underwater, float time);
    // The same frame step at a given system time in seconds.
    void EndFrameAt(const CIEnvironment& global, float dt, bool underwater, float time, float seconds);

    const MapEnvWind& GetWind() const { return m_wind; }
    const Vec3& GetBlown() const { return m_blown; }
    float GetGust() const { return m_gust; }
    const Vec3& GetWander() const { return m_wander; }
    const CRandomNoise& GetNoise() const { return m_noise; }

private:
    void Blow(float dt, float seconds);

    CEnvWindAccum m_accum;
    MapEnvWind m_wind = EnvDefaultWind();
    CRandomNoise m_noise;
    Vec3 m_wander = {0, 0, 0};
    Vec3 m_blown = {0, 0, 0};
    float m_gust = 0.0f;
};

}  // namespace NMap::IEnv
