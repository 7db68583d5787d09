#pragma once
// The coloured light rings of the environment: the blended rings of the
// frame become a two-row colour ramp (light colours, shadow colours) that
// the post-processing light buffer reads over the rings' distance range.
// The ramp is rebuilt and uploaded only when the rings changed.

#include "Core/Basics/Math.h"
#include "Engine/Map/Environment/EnvBlend.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstdint>

class CIGrTexture;

namespace NMap::IEnv {

class CIEnvironment;

inline constexpr uint32_t ENV_RING_TEXELS = 256;
// The texture is four rows high; the ramp fills the first two.
inline constexpr uint32_t ENV_RING_TEXTURE_ROWS = 4;

// Row 0 the light colours, row 1 the shadow colours, ARGB 8888.
struct EnvRingRamp {
    uint32_t rows[2][ENV_RING_TEXELS];
};
// Each texel j at u = (j + 0.5) / 256 between the first key k of 1..5 with
// u not above distances[k] (5 when none) and the key before it, eased by
// smoothstep, rounded down to bytes.
void EnvRingsBuildRamp(const MapEnvColoredLightRings& rings, EnvRingRamp* out);

class CEnvRingsOutput {
public:
    CEnvRingsOutput() = default;
    ~CEnvRingsOutput();
    CEnvRingsOutput(const CEnvRingsOutput&) = delete;
    CEnvRingsOutput& operator=(const CEnvRingsOutput&) = delete;

    void Init(const MapEnvColoredLightRings& global);
    void BeginFrame();
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time);
    void EndFrame(const CIEnvironment& global, bool underwater, float time);
    // Without the post-processing light buffer the rings stay off (an
    // Error line says so).
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // The 256 x 4 ARGB texture, when enabled and not made yet.
    void CreateTexture();
    void ReleaseTexture();
    void GetRangeAndTexture(Vec2* range, CIGrTexture** texture) const;

    const MapEnvColoredLightRings& GetRings() const { return m_rings; }
    float GetNightStrength() const { return m_nightStrength; }
    const EnvRingRamp& GetRamp() const { return m_ramp; }

private:
    bool Changed() const;
    void Upload();

    CEnvRingsAccum m_accum;
    MapEnvColoredLightRings m_rings = EnvDefaultRings();
    // What the last enabled frame handed on, to see changes.
    MapEnvColoredLightRings m_previous = {};
    bool m_havePrevious = false;
    EnvRingRamp m_ramp = {};
    CIGrTexture* m_texture = nullptr;
    float m_nightStrength = 1.0f;
    bool m_enabled = false;
};

}  // namespace NMap::IEnv
