/*
 * Spells out, field by field, how the light records of chunk versions 1 to 15 lie in the file, so
 * that the pack file code can walk data older than the lights module's own layout. The tables
 * nest: a root's arrays point to tables of groups, volumes or portals, and these to tables of
 * lights, curves and images. A table ends in a terminator with the record's name and byte size.
 * Entries must follow the order and widths of the packed structs in the header, which have no
 * padding. Where a part already has the layout of LightFormat.h, its g_packMap definition is used
 * instead of a copy here.
 */
#include "Engine/Map/Format/MfOldLightFormat.h"

using namespace NPackFile;

namespace {

// The fields add up to 4 + 12 + 4 + 4 + 3 + 4 + 4 + 4 = 39 bytes, the size the header asserts. The
// three colour bytes leave intensity and both distances at unaligned offsets (27, 31 and 35).
#define MF_LIGHT_V1_FIELDS                                                                          \
    {PACK_TYPE_DWORD, "type", nullptr, 0}, {PACK_TYPE_FLOAT3, "position", nullptr, 0},               \
        {PACK_TYPE_FLOAT, "elevation", nullptr, 0}, {PACK_TYPE_FLOAT, "azimuth", nullptr, 0},        \
        {PACK_TYPE_BYTE3, "color", nullptr, 0}, {PACK_TYPE_FLOAT, "intensity", nullptr, 0},          \
        {PACK_TYPE_FLOAT, "nearDistance", nullptr, 0}, {PACK_TYPE_FLOAT, "farDistance", nullptr, 0}

const PackTypeDef s_lightV1Def[] = {
    MF_LIGHT_V1_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapLight", nullptr, sizeof(PackMapLightV1)},
};
// PackMapLightV2 derives from the first struct, so flags must come after all the shared fields, at
// offset 39.
const PackTypeDef s_lightV2Def[] = {
    MF_LIGHT_V1_FIELDS,
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapLight", nullptr, sizeof(PackMapLightV2)},
};
#undef MF_LIGHT_V1_FIELDS

const PackTypeDef s_curveV3Def[] = {
    {PACK_TYPE_FLOAT, "gust", nullptr, 0},
    {PACK_TYPE_FLOAT, "gustFreq", nullptr, 0},
    {PACK_TYPE_FLOAT, "noise", nullptr, 0},
    {PACK_TYPE_FLOAT, "phase", nullptr, 0},
    {PACK_TYPE_DWORD, "curveType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCurve", nullptr, sizeof(PackMapCurveV3)},
};

const PackTypeDef s_groupsV2Def[] = {
    {PACK_TYPE_ARRAY, "lights", s_lightV2Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapLightgroups", nullptr, sizeof(PackMapLightgroupsV2)},
};
// Curves come after the lights, and the light records are still those of version 2; only the group
// grew, from 8 to 16 bytes.
const PackTypeDef s_groupsV3Def[] = {
    {PACK_TYPE_ARRAY, "lights", s_lightV2Def, 0},
    {PACK_TYPE_ARRAY, "curves", s_curveV3Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapLightgroups", nullptr, sizeof(PackMapLightgroupsV3)},
};

// The texture name is a 4-byte reference to text stored elsewhere, so the record has a fixed size
// of 55 bytes whatever the length of the name.
const PackTypeDef s_spotLightV5Def[] = {
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_BYTE3, "color", nullptr, 0},
    {PACK_TYPE_FLOAT, "intensity", nullptr, 0},
    {PACK_TYPE_FLOAT, "nearDistance", nullptr, 0},
    {PACK_TYPE_FLOAT, "farDistance", nullptr, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_FLOAT3, "direction", nullptr, 0},
    {PACK_TYPE_FLOAT, "innerAngle", nullptr, 0},
    {PACK_TYPE_FLOAT, "outerAngle", nullptr, 0},
    {PACK_TYPE_FILENAME, "textureName", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPointLight", nullptr, sizeof(PackMapSpotLightV5)},
};

// Groups of versions 4 to 10 (no broadphase id) and of 11 on.
#define MF_GROUPS_V4_FIELDS(lightDef)                                                       \
    {PACK_TYPE_QWORD, "guid", nullptr, 0}, {PACK_TYPE_ARRAY, "lights", lightDef, 0},         \
        {PACK_TYPE_ARRAY, "curves", g_packMapCurveDef, 0}

// Lights and curves already have the LightFormat.h layout here; what is old is the group around
// them, 8 + 8 + 8 = 24 bytes without an id.
const PackTypeDef s_pointGroupsV4Def[] = {
    MF_GROUPS_V4_FIELDS(g_packMapLightDef),
    {PACK_TYPE_TERMINATOR, "PackMapPointLightgroups", nullptr, sizeof(PackMapPointLightgroupsV4)},
};
const PackTypeDef s_spotGroupsV5Def[] = {
    MF_GROUPS_V4_FIELDS(s_spotLightV5Def),
    {PACK_TYPE_TERMINATOR, "PackMapPointLightgroups", nullptr, sizeof(PackMapSpotLightgroupsV5)},
};
// The id goes behind the shared fields, which makes 24 + 2 = 26 bytes. The lights inside keep the
// version 5 layout.
const PackTypeDef s_spotGroupsV11Def[] = {
    MF_GROUPS_V4_FIELDS(s_spotLightV5Def),
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapSpotLightgroups", nullptr, sizeof(PackMapSpotLightgroupsV11)},
};
#undef MF_GROUPS_V4_FIELDS

const PackTypeDef s_volumeImageV6Def[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD, "dims", nullptr, 0},
    {PACK_TYPE_DWORD, "format", nullptr, 0},
    {PACK_TYPE_ARRAY, "image", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeImage", nullptr, sizeof(PackMapVolumeImageV6)},
};

// These fields take 8 + 12 + 12 + 8 + 16 = 56 bytes. The image array is left out because later
// versions put new fields in front of it.
#define MF_VOLUME_CORNER_FIELDS                                                                  \
    {PACK_TYPE_QWORD, "guid", nullptr, 0}, {PACK_TYPE_FLOAT3, "minExt", nullptr, 0},              \
        {PACK_TYPE_FLOAT3, "maxExt", nullptr, 0}, {PACK_TYPE_FLOAT2, "intensities", nullptr, 0}, \
        {PACK_TYPE_FLOAT4, "pack", nullptr, 0}

const PackTypeDef s_volumeV6Def[] = {
    MF_VOLUME_CORNER_FIELDS,
    {PACK_TYPE_ARRAY, "images", s_volumeImageV6Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV6)},
};
// The name pushes the image array from offset 56 to 60, and the flood point of version 8 pushes it
// on to 72. A new field listed after the images would make both be read from the wrong place.
const PackTypeDef s_volumeV7Def[] = {
    MF_VOLUME_CORNER_FIELDS,
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "images", s_volumeImageV6Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV7)},
};
const PackTypeDef s_volumeV8Def[] = {
    MF_VOLUME_CORNER_FIELDS,
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_FLOAT3, "floodPoint", nullptr, 0},
    {PACK_TYPE_ARRAY, "images", s_volumeImageV6Def, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV8)},
};
#undef MF_VOLUME_CORNER_FIELDS

// The image table is a parameter because an array field takes 8 bytes whatever its elements are:
// versions 9 and 10 both have 96-byte volumes and differ only in the image records they point to.
#define MF_VOLUME_V9_FIELDS(imageDef)                                                                \
    {PACK_TYPE_QWORD, "guid", nullptr, 0}, {PACK_TYPE_FLOAT3, "position", nullptr, 0},                \
        {PACK_TYPE_FLOAT3, "extents", nullptr, 0}, {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},        \
        {PACK_TYPE_FLOAT2, "intensities", nullptr, 0}, {PACK_TYPE_FLOAT4, "pack", nullptr, 0},       \
        {PACK_TYPE_WSTRING, "name", nullptr, 0}, {PACK_TYPE_FLOAT3, "floodPoint", nullptr, 0},        \
        {PACK_TYPE_DWORD, "flags", nullptr, 0}, {PACK_TYPE_ARRAY, "images", imageDef, 0}

const PackTypeDef s_volumeV9Def[] = {
    MF_VOLUME_V9_FIELDS(s_volumeImageV6Def),
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV9)},
};
const PackTypeDef s_volumeV10Def[] = {
    MF_VOLUME_V9_FIELDS(g_packMapVolumeImageDef),
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV10)},
};
// The id follows the images, as PackMapVolumeLightV11 adds it to the end of its base: 96 + 2 = 98
// bytes.
const PackTypeDef s_volumeV11Def[] = {
    MF_VOLUME_V9_FIELDS(g_packMapVolumeImageDef),
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLightV11)},
};
#undef MF_VOLUME_V9_FIELDS

// The points are an array of bare float triples, 12 bytes apart, so they need no record table of
// their own. The portal itself takes 8 + 16 + 8 + 2 = 34 bytes.
const PackTypeDef s_portalV14Def[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeCamera", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeLight", nullptr, 0},
    {PACK_TYPE_FLOAT, "lighten", nullptr, 0},
    {PACK_TYPE_FLOAT, "darken", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapProtalLight", nullptr, sizeof(PackMapPortalLightV14)},
};

}  // namespace

// MF_ROOT_V6 and MF_ROOT_V11 use this macro too, and it is expanded only where their tables are
// defined, so it has to stay defined until the version 13 table.
#define MF_ROOT_END(bytes) {PACK_TYPE_TERMINATOR, "PackMapLights", nullptr, bytes}

// The roots stand outside the unnamed namespace because the version table refers to them from
// another source file. A const array is local to its file by default; the extern declarations in
// the header give these external linkage.
const PackTypeDef g_packMapLightsV1Def[] = {
    {PACK_TYPE_ARRAY, "lights", s_lightV1Def, 0},
    MF_ROOT_END(sizeof(PackMapLightsV1)),
};
const PackTypeDef g_packMapLightsV2Def[] = {
    {PACK_TYPE_ARRAY, "groups", s_groupsV2Def, 0},
    MF_ROOT_END(sizeof(PackMapLightsV2)),
};
// The array of groups is called "lights" here and in version 4, but "groups" in version 2.
const PackTypeDef g_packMapLightsV3Def[] = {
    {PACK_TYPE_ARRAY, "lights", s_groupsV3Def, 0},
    MF_ROOT_END(sizeof(PackMapLightsV3)),
};
const PackTypeDef g_packMapLightsV4Def[] = {
    {PACK_TYPE_ARRAY, "lights", s_pointGroupsV4Def, 0},
    MF_ROOT_END(sizeof(PackMapLightsV4)),
};
const PackTypeDef g_packMapLightsV5Def[] = {
    {PACK_TYPE_ARRAY, "pointLights", s_pointGroupsV4Def, 0},
    {PACK_TYPE_ARRAY, "spotLights", s_spotGroupsV5Def, 0},
    MF_ROOT_END(sizeof(PackMapLightsV5)),
};

// The size of version 6 holds for versions 6 to 10: three arrays of 8 bytes make 24, whichever
// volume record the last one points to.
#define MF_ROOT_V6(volumeDef)                                                                    \
    {PACK_TYPE_ARRAY, "pointLights", s_pointGroupsV4Def, 0},                                      \
        {PACK_TYPE_ARRAY, "spotLights", s_spotGroupsV5Def, 0},                                    \
        {PACK_TYPE_ARRAY, "volumeLights", volumeDef, 0}, MF_ROOT_END(sizeof(PackMapLightsV6))

const PackTypeDef g_packMapLightsV6Def[] = {MF_ROOT_V6(s_volumeV6Def)};
const PackTypeDef g_packMapLightsV7Def[] = {MF_ROOT_V6(s_volumeV7Def)};
const PackTypeDef g_packMapLightsV8Def[] = {MF_ROOT_V6(s_volumeV8Def)};
const PackTypeDef g_packMapLightsV9Def[] = {MF_ROOT_V6(s_volumeV9Def)};
const PackTypeDef g_packMapLightsV10Def[] = {MF_ROOT_V6(s_volumeV10Def)};
#undef MF_ROOT_V6

// Point groups can use the LightFormat.h table since their broadphase id is in place, while spot
// groups need the old one for lights without shadow data. The broadphase is a plain run of bytes
// here. Four arrays and the 16-bit id make 34 bytes.
#define MF_ROOT_V11(volumeDef)                                                                   \
    {PACK_TYPE_ARRAY, "pointLights", g_packMapPointLightgroupsDef, 0},                            \
        {PACK_TYPE_ARRAY, "spotLights", s_spotGroupsV11Def, 0},                                   \
        {PACK_TYPE_ARRAY, "volumeLights", volumeDef, 0},                                          \
        {PACK_TYPE_ARRAY, "broadPhase", PackDefByte, 0}, {PACK_TYPE_WORD, "maxBroadId", nullptr, 0}, \
        MF_ROOT_END(sizeof(PackMapLightsV11))

const PackTypeDef g_packMapLightsV11Def[] = {MF_ROOT_V11(s_volumeV11Def)};
// Only the volume record differs from version 11: it holds a list of flood points instead of a
// single one. The root keeps its 34 bytes.
const PackTypeDef g_packMapLightsV13Def[] = {MF_ROOT_V11(g_packMapVolumeLightDef)};
#undef MF_ROOT_V11
#undef MF_ROOT_END

// Portals sit between point and spot lights, not at the end, so the spot array moves from offset 8
// to 16 and the root grows to 5 * 8 + 2 = 42 bytes. The name is a parameter because these two
// roots carry their version in it.
#define MF_ROOT_V14(portalDef, name)                                                             \
    {PACK_TYPE_ARRAY, "pointLights", g_packMapPointLightgroupsDef, 0},                            \
        {PACK_TYPE_ARRAY, "portalLights", portalDef, 0},                                          \
        {PACK_TYPE_ARRAY, "spotLights", s_spotGroupsV11Def, 0},                                   \
        {PACK_TYPE_ARRAY, "volumeLights", g_packMapVolumeLightDef, 0},                            \
        {PACK_TYPE_ARRAY, "broadPhase", PackDefByte, 0}, {PACK_TYPE_WORD, "maxBroadId", nullptr, 0}, \
        {PACK_TYPE_TERMINATOR, name, nullptr, sizeof(PackMapLightsV14)}

const PackTypeDef g_packMapLightsV14Def[] = {MF_ROOT_V14(s_portalV14Def, "PackMapLightsV14")};
// Shares the root size of version 14, as only the records behind the portal array change, from one
// set of fade values to an array of them.
const PackTypeDef g_packMapLightsV15Def[] = {MF_ROOT_V14(g_packMapPortalLightDef, "PackMapLightsV15")};
#undef MF_ROOT_V14
