/*
 * Sampling the tracks into plain members at each update lets model content read a light without
 * touching its tracks.
 */
#include "Engine/Cinema/Content/CinLight.h"

#include "Core/Basics/Math.h"

namespace Cinema {

namespace {

// Colour tracks hold 0..255.
uint8_t CinLightChannel(float value) {
    // Clamping comes first, as converting an out-of-range float is undefined.
    return uint8_t(MathClamp(value, 0.0f, 255.0f));
}

constexpr unsigned TRACK_SECOND_INTENSITY = 16;

}  // namespace

void CLightContent::KeepColorAndIntensity() {
    m_color = {CinLightChannel(GetValue(TRACK_COLOR_RED)), CinLightChannel(GetValue(TRACK_COLOR_GREEN)),
               CinLightChannel(GetValue(TRACK_COLOR_BLUE))};
    m_intensity = GetValue(TRACK_LIGHT_INTENSITY);
}

void CAmbientLight::Update(float, float) {
    KeepColorAndIntensity();
    m_secondIntensity = GetValue(TRACK_SECOND_INTENSITY);
}

void CDirectionalLight::Update(float, float) {
    KeepColorAndIntensity();
    m_elevation = -GetValue(TRACK_PITCH) * CIN_DEGREES_TO_RADIANS;
    // A yaw of 30 gives 60 degrees, about 1.047 radians.
    m_azimuth = (90.0f - GetValue(TRACK_YAW)) * CIN_DEGREES_TO_RADIANS;
}

}  // namespace Cinema
