// What every map light shares: flags, colours, the interface's defaults.
#include "Engine/Map/Light/Light.h"

#include "Engine/Map/Light/LightInt.h"

#include <cmath>

namespace MapLightNs {

void IMapLight::GetCurve(CLightCurve* out) const {
    *out = {};
    // CLightCurve starts extra at 1, 1 and 0.5, so a light without a curve has to clear it
    // explicitly.
    out->extra[0] = out->extra[1] = out->extra[2] = 0.0f;
}

const Vec3* IMapLight::GetPoints(uint32_t* count) const {
    *count = 0;
    return nullptr;
}

// File bits 0x10 and 0x20 cross over to 8 and 4: 0x31 with keep 1 gives 0xD.
uint32_t CBaseLight::FlagsFromFile(uint32_t fileFlags, uint32_t keep) {
    uint32_t flags = fileFlags & keep;
    if (fileFlags & 0x10)
        flags |= 8;
    if (fileFlags & 0x20)
        flags |= 4;
    return flags;
}

Vec3 LightColorFromBytes(const uint8_t color[3]) {
    constexpr float scale = 0.003921569f;
    // A byte of 255 becomes 1; reading backwards puts red first.
    return {color[2] * scale, color[1] * scale, color[0] * scale};
}

float LightSafeValue(float value) {
    constexpr float limit = HUGE_EXTENT * 0.5f;
    // Tested first, since NaN would pass both comparisons below unchanged.
    if (!std::isfinite(value))
        return 0.0f;
    return value > limit ? limit : value < -limit ? -limit : value;
}

Vec3 LightSafePosition(const Vec3& position) {
    return {LightSafeValue(position.x), LightSafeValue(position.y), LightSafeValue(position.z)};
}

Vec3 LightVec3(const void* value) {
    Vec3 out;
    std::memcpy(&out, value, sizeof(out));
    return out;
}

}  // namespace MapLightNs
