#pragma once
// The light contents that model content links to: an ambient light and a
// directional light, each keeping its colour and intensity per update.

#include "Engine/Cinema/Content/CinContent.h"

namespace Cinema {

inline constexpr float CIN_DIRECTIONAL_DEFAULT_INTENSITY = 0.5f;

// Colour channels as bytes, white until the first update.
struct CinLightColor {
    uint8_t red = 255;
    uint8_t green = 255;
    uint8_t blue = 255;
};

// What both lights keep for the model content that links to them.
class CLightContent : public CContent {
public:
    CLightContent(CSequence* sequence, const TrackGroupDataV33* group, float intensity)
        : CContent(sequence, group), m_intensity(intensity) {}

    const CinLightColor& GetColor() const { return m_color; }
    float GetIntensity() const { return m_intensity; }

protected:
    // Colour (7, 8, 9) and intensity (15) from the tracks.
    void KeepColorAndIntensity();

private:
    CinLightColor m_color;
    float m_intensity;
};

class CAmbientLight : public CLightContent {
public:
    CAmbientLight(CSequence* sequence, const TrackGroupDataV33* group) : CLightContent(sequence, group, 0.0f) {}
    void Update(float previous, float time) override;

    float GetSecondIntensity() const { return m_secondIntensity; }

private:
    float m_secondIntensity = 0.0f;
};

class CDirectionalLight : public CLightContent {
public:
    CDirectionalLight(CSequence* sequence, const TrackGroupDataV33* group)
        : CLightContent(sequence, group, CIN_DIRECTIONAL_DEFAULT_INTENSITY) {}
    void Update(float previous, float time) override;

    // Radians: elevation = -pitch, azimuth = 90 degrees - yaw.
    float GetElevation() const { return m_elevation; }
    float GetAzimuth() const { return m_azimuth; }

private:
    float m_elevation = 0.0f;
    float m_azimuth = 0.0f;
};

}  // namespace Cinema
