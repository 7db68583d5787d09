#pragma once
// The version the map pack writer stores chunk "lght" at, and what only the
// older layouts of volume lights hold (MapPackOldLight.cpp).

#include "Core/Basics/Math.h"
#include "Engine/Map/Light/LightFormat.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SMapPackOldVolume {
    size_t light = 0;  // the volume's index in SMapPackLights::lights
    Vec3 floodPoint = {};
    std::string name;
};

struct SMapPackOldLights {
    uint32_t version = MAP_LIGHT_VERSION;
    std::vector<SMapPackOldVolume> volumes;  // volumes without one: their centre, no name
};
