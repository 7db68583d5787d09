/*
 * Describes the light records of a map file as tables of typed, named fields. Each table ends in a
 * terminator row that holds the record's name and its struct size, and array or pointer rows refer
 * to the table of their element. The tables nest this way from single lights and curves up to the
 * one for all lights of a map. Rows hold no offsets, so their order and types must follow the
 * packed structs.
 */
#include "Engine/Map/Light/LightFormat.h"

using namespace NPackFile;

namespace {

const PackTypeDef s_lightSpotShadowDef[] = {
    {PACK_TYPE_FILENAME, "shadowFilename", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapSpotShadow", nullptr, sizeof(PackMapSpotShadow)},
};

// Four floats per portal entry, used as the element of the portalData array below.
const PackTypeDef s_lightPortalDataDef[] = {
    {PACK_TYPE_FLOAT, "fadeCamera", nullptr, 0},
    {PACK_TYPE_FLOAT, "fadeLight", nullptr, 0},
    {PACK_TYPE_FLOAT, "lighten", nullptr, 0},
    {PACK_TYPE_FLOAT, "darken", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPortalData", nullptr, sizeof(PackMapPortalData)},
};

}  // namespace

// One image of a volume light; its pixels are a plain byte array, described apart from the
// dimensions and format.
const PackTypeDef g_packMapVolumeImageDef[] = {
    {PACK_TYPE_FILENAME, "filename", nullptr, 0},
    {PACK_TYPE_DWORD2, "dims", nullptr, 0},
    {PACK_TYPE_DWORD, "format", nullptr, 0},
    {PACK_TYPE_ARRAY, "image", PackDefByte, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeImage", nullptr, sizeof(PackMapVolumeImage)},
};

// The fields that begin both the point and the spot light. Sharing them keeps the two tables
// alike, which the common ReadGroups template relies on when it reads either kind. The last row
// has no trailing comma, so the user of the macro adds it.
#define LIGHT_RECORD_FIELDS                                                                  \
    {PACK_TYPE_FLOAT3, "position", nullptr, 0}, {PACK_TYPE_BYTE3, "color", nullptr, 0},      \
        {PACK_TYPE_FLOAT, "intensity", nullptr, 0}, {PACK_TYPE_FLOAT, "nearDistance", nullptr, 0}, \
        {PACK_TYPE_FLOAT, "farDistance", nullptr, 0}, {PACK_TYPE_DWORD, "flags", nullptr, 0}

const PackTypeDef g_packMapLightDef[] = {
    LIGHT_RECORD_FIELDS,
    {PACK_TYPE_TERMINATOR, "PackMapLight", nullptr, sizeof(PackMapLight)},
};

// Adds the cone, the texture and a pointer to shadow data after the shared fields.
const PackTypeDef g_packMapSpotLightDef[] = {
    LIGHT_RECORD_FIELDS,
    {PACK_TYPE_FLOAT3, "direction", nullptr, 0},
    {PACK_TYPE_FLOAT, "innerAngle", nullptr, 0},
    {PACK_TYPE_FLOAT, "outerAngle", nullptr, 0},
    {PACK_TYPE_FILENAME, "textureName", nullptr, 0},
    {PACK_TYPE_POINTER, "shadowData", s_lightSpotShadowDef, 0},
    {PACK_TYPE_TERMINATOR, "PackMapSpotLight", nullptr, sizeof(PackMapSpotLight)},
};
#undef LIGHT_RECORD_FIELDS

// curveType packs the shape bits and the noise bit into one word, which ReadGroups splits into an
// index and a flag.
const PackTypeDef g_packMapCurveDef[] = {
    {PACK_TYPE_FLOAT, "gust", nullptr, 0},
    {PACK_TYPE_FLOAT, "gustFreq", nullptr, 0},
    {PACK_TYPE_FLOAT, "noise", nullptr, 0},
    {PACK_TYPE_FLOAT, "phase", nullptr, 0},
    {PACK_TYPE_FLOAT, "offset", nullptr, 0},
    {PACK_TYPE_FLOAT, "amplitude", nullptr, 0},
    {PACK_TYPE_DWORD, "curveType", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapCurve", nullptr, sizeof(PackMapCurve)},
};

// A whole group table including its terminator, so a table made from it needs no further row. The
// point and spot versions differ only in the element table, the name and the size.
#define LIGHT_GROUPS_FIELDS(name, lightDef, bytes)                                       \
    {PACK_TYPE_QWORD, "guid", nullptr, 0}, {PACK_TYPE_ARRAY, "lights", lightDef, 0},     \
        {PACK_TYPE_ARRAY, "curves", g_packMapCurveDef, 0},                               \
        {PACK_TYPE_WORD, "broadId", nullptr, 0}, {PACK_TYPE_TERMINATOR, name, nullptr, bytes}

const PackTypeDef g_packMapPointLightgroupsDef[] = {
    LIGHT_GROUPS_FIELDS("PackMapPointLightgroups", g_packMapLightDef, sizeof(PackMapPointLightgroups))};
const PackTypeDef g_packMapSpotLightgroupsDef[] = {
    LIGHT_GROUPS_FIELDS("PackMapSpotLightgroups", g_packMapSpotLightDef, sizeof(PackMapSpotLightgroups))};
#undef LIGHT_GROUPS_FIELDS

// Portal lights have no lights or curves arrays; their outline and settings come as two separate
// arrays.
const PackTypeDef g_packMapPortalLightDef[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_ARRAY, "points", PackDefFloat3, 0},
    {PACK_TYPE_ARRAY, "portalData", s_lightPortalDataDef, 0},
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapPortalLight", nullptr, sizeof(PackMapPortalLight)},
};

// The images array nests a table that itself holds a byte array, so the data goes two arrays deep.
const PackTypeDef g_packMapVolumeLightDef[] = {
    {PACK_TYPE_QWORD, "guid", nullptr, 0},
    {PACK_TYPE_FLOAT3, "position", nullptr, 0},
    {PACK_TYPE_FLOAT3, "extents", nullptr, 0},
    {PACK_TYPE_FLOAT3, "rotation", nullptr, 0},
    {PACK_TYPE_FLOAT2, "intensities", nullptr, 0},
    {PACK_TYPE_FLOAT4, "pack", nullptr, 0},
    {PACK_TYPE_WSTRING, "name", nullptr, 0},
    {PACK_TYPE_ARRAY, "floodPoints", PackDefFloat3, 0},
    {PACK_TYPE_DWORD, "flags", nullptr, 0},
    {PACK_TYPE_ARRAY, "images", g_packMapVolumeImageDef, 0},
    {PACK_TYPE_WORD, "broadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapVolumeLight", nullptr, sizeof(PackMapVolumeLight)},
};

// The root table: one array for each kind of light, then the broadphase as raw bytes and a word
// for maxBroadId.
const PackTypeDef g_packMapLightsDef[] = {
    {PACK_TYPE_ARRAY, "pointLights", g_packMapPointLightgroupsDef, 0},
    {PACK_TYPE_ARRAY, "portalLights", g_packMapPortalLightDef, 0},
    {PACK_TYPE_ARRAY, "spotLights", g_packMapSpotLightgroupsDef, 0},
    {PACK_TYPE_ARRAY, "volumeLights", g_packMapVolumeLightDef, 0},
    {PACK_TYPE_ARRAY, "broadPhase", PackDefByte, 0},
    {PACK_TYPE_WORD, "maxBroadId", nullptr, 0},
    {PACK_TYPE_TERMINATOR, "PackMapLights", nullptr, sizeof(PackMapLights)},
};
