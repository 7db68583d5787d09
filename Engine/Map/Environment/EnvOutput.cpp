// What the frame outputs share: the under-water night strength and the
// check that keeps values that are not finite from the device.

#include "Engine/Map/Environment/EnvOutput.h"

#include "Engine/Map/Environment/EnvEnvironment.h"

#include <cmath>

namespace NMap::IEnv {

float EnvNightFactor(bool underwater, float time, float nightStrength) {
    if (!underwater || !(time < 1.0f))
        return 1.0f;
    return (1.0f - time) * (nightStrength - 1.0f) + 1.0f;
}

float EnvNightSide(const CIEnvironment& env, bool underwater, uint32_t group) {
    return underwater ? float(env.m_nightMods[group]) / 255.0f : 1.0f;
}

bool EnvAllFinite(const float* values, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

}  // namespace NMap::IEnv
