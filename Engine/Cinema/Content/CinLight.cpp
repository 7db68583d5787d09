#include "Engine/Cinema/Content/CinLight.h"

#include "Core/Basics/Math.h"

namespace Cinema {

namespace {

constexpr float CIN_DEGREES_TO_RADIANS = 3.1415927f / 180.0f;

// Colour tracks hold 0..255.
uint8_t CinLightChannel(float value) {
    return uint8_t(MathClamp(value, 0.0f, 255.0f));
}

CinLightColor CinLightColorOf(const CContent& content) {
    return {CinLightChannel(content.GetValue(TRACK_COLOR_RED)),
            CinLightChannel(content.GetValue(TRACK_COLOR_GREEN)),
            CinLightChannel(content.GetValue(TRACK_COLOR_BLUE))};
}

constexpr unsigned TRACK_SECOND_INTENSITY = 16;

}  // namespace

void CAmbientLight::Update(float, float) {
    m_color = CinLightColorOf(*this);
    m_intensity = GetValue(TRACK_LIGHT_INTENSITY);
    m_secondIntensity = GetValue(TRACK_SECOND_INTENSITY);
}

void CDirectionalLight::Update(float, float) {
    m_color = CinLightColorOf(*this);
    m_intensity = GetValue(TRACK_LIGHT_INTENSITY);
    m_elevation = -GetValue(TRACK_PITCH) * CIN_DEGREES_TO_RADIANS;
    m_azimuth = (90.0f - GetValue(TRACK_YAW)) * CIN_DEGREES_TO_RADIANS;
}

}  // namespace Cinema
