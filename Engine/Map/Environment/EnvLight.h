#pragma once
// The environment's lights: the blended directional lights and character
// lighting of the frame rebuild the renderer's spherical-harmonics light
// every frame (eight directional lights, their fills for characters, the
// shadow influence and a sun fill) and give the sun's colour and direction
// and the backlight to their readers. Character lighting can be overridden
// per zone from the "Character lighting" developer panel.

#include "Core/Basics/Math.h"
#include "Engine/Map/Environment/EnvBlend.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CIGrScene;
class IGrLightSh;

namespace NPanelForm {
class IPanelForm;
}

namespace NMap::IEnv {

class CEnvEffectOutput;
class CIEnvironment;

// The shader constant of the character-lighting curve parameters.
inline constexpr uint32_t ENV_CONSTANT_CURVES = 0xBE40D849;
inline constexpr uint32_t ENV_PANEL_TEXT_CHARS = 96;

// The unit direction of an azimuth and elevation in degrees.
Vec3 EnvLightDirection(float azimuthDegrees, float elevationDegrees);
// The character-lighting group of a time of day: day above 0.5, else night.
unsigned EnvLightGroup(float time);

class CEnvLightOutput {
public:
    CEnvLightOutput() = default;
    ~CEnvLightOutput();
    CEnvLightOutput(const CEnvLightOutput&) = delete;
    CEnvLightOutput& operator=(const CEnvLightOutput&) = delete;

    // effect: whose glow the panel shows (may be null). sh: the light to
    // fill, adopted with its reference; null makes the renderer's own.
    void Init(const CEnvEffectOutput* effect, float time, const MapEnvLighting& globalDay,
              const MapEnvLightingChar globalChar[MAP_ENV_DAY_NIGHT], IGrLightSh* sh = nullptr);
    void BeginFrame(float time);
    void AddEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, bool underwater,
                        float time, uint64_t id);
    void EndFrame(const CIEnvironment& global, bool underwater, float time);
    void Apply();
    // Off clears the spherical-harmonics light, on applies.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    void GetLighting(MapEnvLighting* out) const { *out = m_lighting; }
    void SetScene(CIGrScene* scene);
    // Opens the developer panel once; nothing opens where panels are absent.
    void OpenPanel();
    bool IsPanelOpen() const { return m_panel != nullptr; }

    void SetLightsOption(uint32_t option) { m_lightsOption = option; }
    uint32_t GetLightsOption() const { return m_lightsOption; }
    const MapEnvLightingChar& GetLightingChar() const { return m_lightingChar; }
    float GetNightStrength() const { return m_nightStrength; }
    const Vec4& GetSunColor() const { return m_sunColor; }
    const Vec3& GetSunDirection() const { return m_sunDirection; }
    const Vec4& GetBacklight() const { return m_backlight; }
    const Vec3& GetCurves() const { return m_curves; }
    IGrLightSh* GetShLight() const { return m_sh; }

private:
    struct Override {
        MapEnvLightingChar day;
        MapEnvLightingChar night;
    };

    const MapEnvLightingChar* FindOverride(uint64_t id, float time) const;
    void ChooseCurves();
    void SendCurves() const;
    void FillShLight();
    // The panel's side (EnvLightPanel.cpp).
    void UpdatePanelRecord();
    void RefreshPanel();
    void ClosePanel();
    void OnSliderMoved();
    static void PanelCallback(void* user, uint32_t event);

    const CEnvEffectOutput* m_effect = nullptr;
    CEnvLightingAccum m_lightingAccum;
    CEnvLightingCharAccum m_charAccum;
    Vec3 m_curves = {0.5f, 0.65f, 1.0f};
    MapEnvLighting m_lighting = {};
    MapEnvLightingChar m_lightingChar = EnvDefaultLightingChar();
    float m_nightStrength = 1.0f;
    bool m_enabled = true;
    uint32_t m_lightsOption = 0;
    Vec4 m_sunColor = {0, 0, 0, 0};
    Vec3 m_sunDirection = {0.707f, 0.707f, 0.0f};
    IGrLightSh* m_sh = nullptr;
    Vec4 m_backlight = {0, 0, 0, 0};
    // The weighted zones of this frame and the last, with their times.
    std::vector<uint64_t> m_zones;
    std::vector<uint64_t> m_previousZones;
    float m_zonesTime = 1.0f;
    float m_previousZonesTime = -1.0f;
    std::unordered_map<uint64_t, Override> m_overrides;
    NPanelForm::IPanelForm* m_panel = nullptr;
    MapEnvLightingChar m_panelRecord = EnvDefaultLightingChar();
    MapEnvLightingChar m_defaultChar[MAP_ENV_DAY_NIGHT] = {};
    char16_t m_panelTexts[4][ENV_PANEL_TEXT_CHARS] = {};
};

}  // namespace NMap::IEnv
