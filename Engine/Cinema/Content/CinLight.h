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

class CAmbientLight : public CContent {
public:
    using CContent::CContent;
    void Update(float previous, float time) override;

    const CinLightColor& GetColor() const { return m_color; }
    float GetIntensity() const { return m_intensity; }
    float GetSecondIntensity() const { return m_secondIntensity; }

private:
    CinLightColor m_color;
    float m_intensity = 0.0f;
    float m_secondIntensity = 0.0f;
};

class CDirectionalLight : public CContent {
public:
    using CContent::CContent;
    void Update(float previous, float time) override;

    const CinLightColor& GetColor() const { return m_color; }
    float GetIntensity() const { return m_intensity; }
    // Radians: elevation = -pitch, azimuth = 90 degrees - yaw.
    float GetElevation() const { return m_elevation; }
    float GetAzimuth() const { return m_azimuth; }

private:
    CinLightColor m_color;
    float m_intensity = CIN_DIRECTIONAL_DEFAULT_INTENSITY;
    float m_elevation = 0.0f;
    float m_azimuth = 0.0f;
};

}  // namespace Cinema
