#pragma once
// The stored records of the map's placed lights, chunk "lght" (read at
// version 16): point and spot light groups (two groups each, day and night,
// and one intensity curve), portal polygons, volume boxes with four images,
// and the serialized static broadphase of every light's box.

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstdint>

inline constexpr uint32_t MAP_LIGHT_FOURCC = PackFourcc('l', 'g', 'h', 't');
inline constexpr uint32_t MAP_LIGHT_VERSION = 16;

enum : uint32_t {
    MAP_LIGHT_GROUPS = 2,        // group 0 by day, group 1 by night
    MAP_VOLUME_IMAGE_TYPES = 4,  // images of a volume light
};

// Bits of PackMapCurve::curveType: one of bits 0-17 picks the shape.
inline constexpr uint32_t MAP_CURVE_TYPE_SHAPES = 0x3FFFF;
inline constexpr uint32_t MAP_CURVE_TYPE_NOISE = 0x40000;

// Formats of a file volume image (PackMapVolumeImage::format).
inline constexpr uint32_t MAP_VOLUME_FORMAT_L8 = 0x20384C20;  // " L8 "
inline constexpr uint32_t MAP_VOLUME_FORMAT_DXT1 = PackFourcc('D', 'X', 'T', '1');
inline constexpr uint32_t MAP_VOLUME_FORMAT_DXT5 = PackFourcc('D', 'X', 'T', '5');
inline constexpr uint32_t MAP_VOLUME_FORMAT_RGBA = PackFourcc('R', 'G', 'B', 'A');

#pragma pack(push, 1)
struct PackMapLight {
    float position[3];
    uint8_t color[3];  // blue, green, red
    float intensity;
    float nearDistance;
    float farDistance;
    uint32_t flags;
};
static_assert(sizeof(PackMapLight) == 31);

struct PackMapSpotShadow {
    NPackFile::TPackPtr<char16_t> shadowFilename;
};
static_assert(sizeof(PackMapSpotShadow) == 4);

struct PackMapSpotLight {
    float position[3];
    uint8_t color[3];
    float intensity;
    float nearDistance;
    float farDistance;
    uint32_t flags;
    float direction[3];
    float innerAngle;
    float outerAngle;
    NPackFile::TPackPtr<char16_t> textureName;
    NPackFile::TPackPtr<PackMapSpotShadow> shadowData;  // not read by the client
};
static_assert(sizeof(PackMapSpotLight) == 59);

struct PackMapCurve {
    float gust;
    float gustFreq;
    float noise;
    float phase;
    float offset;
    float amplitude;
    uint32_t curveType;  // MAP_CURVE_TYPE_...
};
static_assert(sizeof(PackMapCurve) == 28);

// A point or spot light: its groups (of PackMapLight or PackMapSpotLight)
// and its curve.
template <class TLight>
struct TPackMapLightgroups {
    uint64_t guid;
    NPackFile::TPackArray<TLight> lights;        // MAP_LIGHT_GROUPS
    NPackFile::TPackArray<PackMapCurve> curves;  // one
    uint16_t broadId;
};
using PackMapPointLightgroups = TPackMapLightgroups<PackMapLight>;
using PackMapSpotLightgroups = TPackMapLightgroups<PackMapSpotLight>;
static_assert(sizeof(PackMapPointLightgroups) == 26);
static_assert(sizeof(PackMapSpotLightgroups) == 26);

struct PackMapPortalData {
    float fadeCamera;
    float fadeLight;
    float lighten;
    float darken;
};
static_assert(sizeof(PackMapPortalData) == 16);

struct PackMapPortalLight {
    uint64_t guid;
    NPackFile::TPackArray<float[3]> points;
    NPackFile::TPackArray<PackMapPortalData> portalData;  // MAP_LIGHT_GROUPS
    uint16_t broadId;
};
static_assert(sizeof(PackMapPortalLight) == 26);

struct PackMapVolumeImage {
    NPackFile::TPackPtr<char16_t> filename;
    uint32_t dims[2];
    uint32_t format;                      // MAP_VOLUME_FORMAT_...
    NPackFile::TPackArray<uint8_t> image;  // an embedded image file
};
static_assert(sizeof(PackMapVolumeImage) == 24);

struct PackMapVolumeLight {
    uint64_t guid;
    float position[3];
    float extents[3];  // half sizes
    float rotation[3];
    float intensities[2];  // per group
    float pack[4];
    NPackFile::TPackPtr<char16_t> name;
    NPackFile::TPackArray<float[3]> floodPoints;
    uint32_t flags;
    NPackFile::TPackArray<PackMapVolumeImage> images;  // MAP_VOLUME_IMAGE_TYPES
    uint16_t broadId;
};
static_assert(sizeof(PackMapVolumeLight) == 94);

struct PackMapLights {
    NPackFile::TPackArray<PackMapPointLightgroups> pointLights;
    NPackFile::TPackArray<PackMapPortalLight> portalLights;
    NPackFile::TPackArray<PackMapSpotLightgroups> spotLights;
    NPackFile::TPackArray<PackMapVolumeLight> volumeLights;
    NPackFile::TPackArray<uint8_t> broadPhase;  // docs/broadphase.md
    uint16_t maxBroadId;                         // broadphase item slots
};
static_assert(sizeof(PackMapLights) == 42);
#pragma pack(pop)

extern const NPackFile::PackTypeDef g_packMapLightDef[];
extern const NPackFile::PackTypeDef g_packMapSpotLightDef[];
extern const NPackFile::PackTypeDef g_packMapCurveDef[];
extern const NPackFile::PackTypeDef g_packMapPointLightgroupsDef[];
extern const NPackFile::PackTypeDef g_packMapSpotLightgroupsDef[];
extern const NPackFile::PackTypeDef g_packMapPortalLightDef[];
extern const NPackFile::PackTypeDef g_packMapVolumeImageDef[];
extern const NPackFile::PackTypeDef g_packMapVolumeLightDef[];
extern const NPackFile::PackTypeDef g_packMapLightsDef[];
