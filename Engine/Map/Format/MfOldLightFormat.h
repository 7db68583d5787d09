#pragma once
// The older layouts of the map's light chunk "lght" (docs/map-chunks.md),
// versions 1 to 15; version 16 is the lights module's (LightFormat.h).
// Each layout is named by the first version that stores it and holds until
// a later name replaces it. Over its versions the chunk went from a flat
// list of lights to groups with curves, then point, spot, volume and portal
// lights and the broadphase of their boxes.

#include "Engine/Map/Light/LightFormat.h"

#include <cstdint>

#pragma pack(push, 1)
// A light of version 1: direction angles and a type the later versions
// dropped.
struct PackMapLightV1 {
    uint32_t type;
    float position[3];
    float elevation;
    float azimuth;
    uint8_t color[3];  // blue, green, red
    float intensity;
    float nearDistance;
    float farDistance;
};
static_assert(sizeof(PackMapLightV1) == 39);

// Versions 2 and 3 add the flags.
struct PackMapLightV2 : PackMapLightV1 {
    uint32_t flags;
};
static_assert(sizeof(PackMapLightV2) == 43);

// Version 3's curve: its type is a shape index (0 to 16), not a bit.
struct PackMapCurveV3 {
    float gust;
    float gustFreq;
    float noise;
    float phase;
    uint32_t curveType;
};
static_assert(sizeof(PackMapCurveV3) == 20);

struct PackMapLightgroupsV2 {
    NPackFile::TPackArray<PackMapLightV2> lights;
};
static_assert(sizeof(PackMapLightgroupsV2) == 8);

struct PackMapLightgroupsV3 {
    NPackFile::TPackArray<PackMapLightV2> lights;
    NPackFile::TPackArray<PackMapCurveV3> curves;
};
static_assert(sizeof(PackMapLightgroupsV3) == 16);

// Versions 4 to 10: a group has a guid but no broadphase id.
template <class TLight>
struct TPackMapLightgroupsV4 {
    uint64_t guid;
    NPackFile::TPackArray<TLight> lights;
    NPackFile::TPackArray<PackMapCurve> curves;
};
using PackMapPointLightgroupsV4 = TPackMapLightgroupsV4<PackMapLight>;
static_assert(sizeof(PackMapPointLightgroupsV4) == 24);

// A spot light of versions 5 to 15: no shadow data.
struct PackMapSpotLightV5 {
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
};
static_assert(sizeof(PackMapSpotLightV5) == 55);
using PackMapSpotLightgroupsV5 = TPackMapLightgroupsV4<PackMapSpotLightV5>;
using PackMapSpotLightgroupsV11 = TPackMapLightgroups<PackMapSpotLightV5>;
static_assert(sizeof(PackMapSpotLightgroupsV11) == 26);

// A volume image of versions 6 to 9: one size for both sides.
struct PackMapVolumeImageV6 {
    NPackFile::TPackPtr<char16_t> filename;
    uint32_t dims;
    uint32_t format;
    NPackFile::TPackArray<uint8_t> image;
};
static_assert(sizeof(PackMapVolumeImageV6) == 20);

// Volume lights of versions 6 to 8: a box by its corners, three images.
struct PackMapVolumeLightV6 {
    uint64_t guid;
    float minExt[3];
    float maxExt[3];
    float intensities[2];
    float pack[4];
    NPackFile::TPackArray<PackMapVolumeImageV6> images;
};
static_assert(sizeof(PackMapVolumeLightV6) == 64);

struct PackMapVolumeLightV7 {
    uint64_t guid;
    float minExt[3];
    float maxExt[3];
    float intensities[2];
    float pack[4];
    NPackFile::TPackPtr<char16_t> name;
    NPackFile::TPackArray<PackMapVolumeImageV6> images;
};
static_assert(sizeof(PackMapVolumeLightV7) == 68);

struct PackMapVolumeLightV8 {
    uint64_t guid;
    float minExt[3];
    float maxExt[3];
    float intensities[2];
    float pack[4];
    NPackFile::TPackPtr<char16_t> name;
    float floodPoint[3];
    NPackFile::TPackArray<PackMapVolumeImageV6> images;
};
static_assert(sizeof(PackMapVolumeLightV8) == 80);

// Versions 9 to 12: a box by its centre and half sizes, one flood point;
// version 10 on with images of two sizes (TImage), 11 on with a broadphase
// id (TPackMapVolumeLightV11).
template <class TImage>
struct TPackMapVolumeLightV9 {
    uint64_t guid;
    float position[3];
    float extents[3];
    float rotation[3];
    float intensities[2];
    float pack[4];
    NPackFile::TPackPtr<char16_t> name;
    float floodPoint[3];
    uint32_t flags;
    NPackFile::TPackArray<TImage> images;
};
using PackMapVolumeLightV9 = TPackMapVolumeLightV9<PackMapVolumeImageV6>;
using PackMapVolumeLightV10 = TPackMapVolumeLightV9<PackMapVolumeImage>;
static_assert(sizeof(PackMapVolumeLightV9) == 96);

struct PackMapVolumeLightV11 : PackMapVolumeLightV10 {
    uint16_t broadId;
};
static_assert(sizeof(PackMapVolumeLightV11) == 98);

// A portal light of version 14: one set of fade values for both groups.
struct PackMapPortalLightV14 {
    uint64_t guid;
    float fadeCamera;
    float fadeLight;
    float lighten;
    float darken;
    NPackFile::TPackArray<float[3]> points;
    uint16_t broadId;
};
static_assert(sizeof(PackMapPortalLightV14) == 34);

// Roots.
struct PackMapLightsV1 {
    NPackFile::TPackArray<PackMapLightV1> lights;
};
struct PackMapLightsV2 {
    NPackFile::TPackArray<PackMapLightgroupsV2> groups;
};
struct PackMapLightsV3 {
    NPackFile::TPackArray<PackMapLightgroupsV3> lights;
};
struct PackMapLightsV4 {
    NPackFile::TPackArray<PackMapPointLightgroupsV4> lights;
};
struct PackMapLightsV5 {
    NPackFile::TPackArray<PackMapPointLightgroupsV4> pointLights;
    NPackFile::TPackArray<PackMapSpotLightgroupsV5> spotLights;
};
static_assert(sizeof(PackMapLightsV5) == 16);

// Versions 6 to 10, by their volume lights.
template <class TVolume>
struct TPackMapLightsV6 {
    NPackFile::TPackArray<PackMapPointLightgroupsV4> pointLights;
    NPackFile::TPackArray<PackMapSpotLightgroupsV5> spotLights;
    NPackFile::TPackArray<TVolume> volumeLights;
};
using PackMapLightsV6 = TPackMapLightsV6<PackMapVolumeLightV6>;
using PackMapLightsV7 = TPackMapLightsV6<PackMapVolumeLightV7>;
using PackMapLightsV8 = TPackMapLightsV6<PackMapVolumeLightV8>;
using PackMapLightsV9 = TPackMapLightsV6<PackMapVolumeLightV9>;
using PackMapLightsV10 = TPackMapLightsV6<PackMapVolumeLightV10>;
static_assert(sizeof(PackMapLightsV6) == 24);

// Versions 11 to 13, by their volume lights: the broadphase of every box.
template <class TVolume>
struct TPackMapLightsV11 {
    NPackFile::TPackArray<PackMapPointLightgroups> pointLights;
    NPackFile::TPackArray<PackMapSpotLightgroupsV11> spotLights;
    NPackFile::TPackArray<TVolume> volumeLights;
    NPackFile::TPackArray<uint8_t> broadPhase;
    uint16_t maxBroadId;
};
using PackMapLightsV11 = TPackMapLightsV11<PackMapVolumeLightV11>;
using PackMapLightsV13 = TPackMapLightsV11<PackMapVolumeLight>;
static_assert(sizeof(PackMapLightsV11) == 34);

// Versions 14 and 15, by their portal lights.
template <class TPortal>
struct TPackMapLightsV14 {
    NPackFile::TPackArray<PackMapPointLightgroups> pointLights;
    NPackFile::TPackArray<TPortal> portalLights;
    NPackFile::TPackArray<PackMapSpotLightgroupsV11> spotLights;
    NPackFile::TPackArray<PackMapVolumeLight> volumeLights;
    NPackFile::TPackArray<uint8_t> broadPhase;
    uint16_t maxBroadId;
};
using PackMapLightsV14 = TPackMapLightsV14<PackMapPortalLightV14>;
using PackMapLightsV15 = TPackMapLightsV14<PackMapPortalLight>;
static_assert(sizeof(PackMapLightsV14) == 42);
#pragma pack(pop)

// The root definitions of versions 1 to 15 (versions 11 and 12 share one).
extern const NPackFile::PackTypeDef g_packMapLightsV1Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV2Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV3Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV4Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV5Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV6Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV7Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV8Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV9Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV10Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV11Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV13Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV14Def[];
extern const NPackFile::PackTypeDef g_packMapLightsV15Def[];
