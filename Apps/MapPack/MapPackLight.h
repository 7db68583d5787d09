#pragma once
// The placed lights of a map description (chunk "lght"), in statement
// order within each kind.

#include "Core/Basics/Math.h"
#include "Engine/Map/Light/LightFormat.h"

#include <cstdint>
#include <string>
#include <vector>

// One image of a volume light: embedded (a generated grey ramp of its size,
// stored as an image file) or a file name with its size.
struct SMapPackLightImage {
    bool embedded = false;
    std::string file;
    uint32_t dims[2] = {};
    uint32_t format = MAP_VOLUME_FORMAT_L8;
};

// SMapPackLight::kind (the writer has no spot lights).
enum : uint32_t {
    MPK_LIGHT_POINT = 0,
    MPK_LIGHT_VOLUME = 2,
    MPK_LIGHT_PORTAL = 3,
};

struct SMapPackLight {
    uint32_t kind = 0;  // MPK_LIGHT_...
    uint64_t guid = 0;
    PackMapLight groups[MAP_LIGHT_GROUPS] = {};
    PackMapCurve curve = {0, 0, 0, 1, 0, 1, 0};
    std::vector<Vec3> points;  // a portal's
    PackMapPortalData portal[MAP_LIGHT_GROUPS] = {};
    Vec3 position = {};  // a volume's centre
    Vec3 extents = {};   // and half sizes
    float intensities[MAP_LIGHT_GROUPS] = {};
    SMapPackLightImage images[MAP_VOLUME_IMAGE_TYPES];
};

struct SMapPackLights {
    std::vector<SMapPackLight> lights;
};
