/*
 * Describes the stored layout of map environment data as constant tables of field entries. Each
 * table lists a struct's fields in stored order and closes with a terminator that carries the
 * struct's name and size. Tables refer to one another by address, so leaf structs come first and
 * the root table for PackMapEnvironment comes last. The local and global records share a long run
 * of leading fields, which is written once and joined to their own fields at compile time.
 */
#include "Engine/Map/Environment/EnvFormat.h"

#include "Services/Packfile/PackDef.h"

#include <array>
#include <cstddef>

using namespace NPackFile;

namespace {

// The reference names the table of the nested or element type and stays null for plain values. The
// count is given for fixed arrays alone; other kinds leave it at 0. Being constexpr, the function
// can also fill the tables that are joined at compile time.
constexpr PackTypeDef EnvField(uint32_t type, const char* name, const void* reference = nullptr,
                               uint32_t count = 0) {
    return {type, name, reference, count};
}

// The size of T goes into the slot that a field entry uses for its count. Nothing here compares
// the listed fields with T, so a change to a struct has to be repeated in its table, in the same
// position and with the same width.
template <class T>
constexpr PackTypeDef EnvEnd(const char* name) {
    return {PACK_TYPE_TERMINATOR, name, nullptr, sizeof(T)};
}

}  // namespace

// The fields take 3 + 4 + 12 = 19 bytes, a size the struct can match just when it is laid out
// without padding.
const PackTypeDef g_packMapEnvDataLightDef[] = {
    EnvField(PACK_TYPE_BYTE3, "color"),
    EnvField(PACK_TYPE_FLOAT, "intensity"),
    EnvField(PACK_TYPE_FLOAT3, "direction"),
    EnvEnd<PackMapEnvDataLight>("PackMapEnvDataLight"),
};

// The lights are a pointer array, while other tables use the plain array kind. The two are
// distinct types, so the entry has to agree with how the struct declares the member.
const PackTypeDef g_packMapEnvDataLightingDef[] = {
    EnvField(PACK_TYPE_POINTER_ARRAY, "lights", g_packMapEnvDataLightDef),
    EnvField(PACK_TYPE_FLOAT, "shadowInfluence"),
    EnvField(PACK_TYPE_BYTE3, "backlightColor"),
    EnvField(PACK_TYPE_FLOAT, "backlightIntensity"),
    EnvEnd<PackMapEnvDataLighting>("PackMapEnvDataLighting"),
};

// Five floats and a closing flags byte make 21 bytes, so records stored one after another do not
// stay aligned to four bytes.
const PackTypeDef g_packMapEnvDataLightingCharDef[] = {
    EnvField(PACK_TYPE_FLOAT, "sunScale"),
    EnvField(PACK_TYPE_FLOAT, "saturation"),
    EnvField(PACK_TYPE_FLOAT, "sunFill"),
    EnvField(PACK_TYPE_FLOAT, "ambScale"),
    EnvField(PACK_TYPE_FLOAT, "ambFill"),
    EnvField(PACK_TYPE_BYTE, "flags"),
    EnvEnd<PackMapEnvDataLightingChar>("PackMapEnvDataLightingChar"),
};

// Wraps a single array in a struct of its own. The common fields hold an array of these groups,
// which gives two levels: groups, then the entries within a group.
const PackTypeDef g_packMapEnvDataLightingCharGroupDef[] = {
    EnvField(PACK_TYPE_ARRAY, "lightingChar", g_packMapEnvDataLightingCharDef),
    EnvEnd<PackMapEnvDataLightingCharGroup>("PackMapEnvDataLightingCharGroup"),
};

// The reserved field has to stay in the list: it takes up four bytes in each stored record, and
// leaving it out would shift the records that follow in the array.
const PackTypeDef g_packMapEnvDataLayerAttributesDef[] = {
    EnvField(PACK_TYPE_FLOAT, "brightness"),
    EnvField(PACK_TYPE_FLOAT, "density"),
    EnvField(PACK_TYPE_FLOAT, "haze"),
    EnvField(PACK_TYPE_FLOAT, "lightIntensity"),
    EnvField(PACK_TYPE_FLOAT2, "velocity"),
    EnvField(PACK_TYPE_FLOAT, "fadeWidth"),
    EnvField(PACK_TYPE_FLOAT, "fadeEnd"),
    EnvField(PACK_TYPE_DWORD, "reserved"),
    EnvEnd<PackMapEnvDataLayerAttributes>("PackMapEnvDataLayerAttributes"),
};

// The texture is a file name and the label a wide string, two different entry types although both
// refer to text. The attributes are a nested array, so one layer can carry several sets of them.
const PackTypeDef g_packMapEnvDataLayerDef[] = {
    EnvField(PACK_TYPE_FLOAT, "altitude"),
    EnvField(PACK_TYPE_FLOAT, "cutOut"),
    EnvField(PACK_TYPE_FLOAT, "depth"),
    EnvField(PACK_TYPE_FLOAT, "extent"),
    EnvField(PACK_TYPE_FLOAT, "scale"),
    EnvField(PACK_TYPE_FILENAME, "texture"),
    EnvField(PACK_TYPE_ARRAY, "attributes", g_packMapEnvDataLayerAttributesDef),
    EnvField(PACK_TYPE_WSTRING, "name"),
    EnvField(PACK_TYPE_DWORD, "reserved"),
    EnvEnd<PackMapEnvDataLayer>("PackMapEnvDataLayer"),
};

// Holds just the layer array; the common fields reach it through one pointer, not through an array
// of cloud groups.
const PackTypeDef g_packMapEnvDataCloudsDef[] = {
    EnvField(PACK_TYPE_ARRAY, "layers", g_packMapEnvDataLayerDef),
    EnvEnd<PackMapEnvDataClouds>("PackMapEnvDataClouds"),
};

// The three fixed arrays sit inside the record with six elements apiece: 8 bytes of range, then 3
// x 24 bytes, 80 in all. The count of 6 is part of the layout, so changing it means changing the
// struct's arrays too.
const PackTypeDef g_packMapEnvDataColoredLightRingsDef[] = {
    EnvField(PACK_TYPE_FLOAT2, "range"),
    EnvField(PACK_TYPE_FIXED_ARRAY, "distances", PackDefFloat, 6),
    EnvField(PACK_TYPE_FIXED_ARRAY, "lightColors", PackDefByte4, 6),
    EnvField(PACK_TYPE_FIXED_ARRAY, "shadowColors", PackDefByte4, 6),
    EnvEnd<PackMapEnvDataColoredLightRings>("PackMapEnvDataColoredLightRings"),
};

// Colors are stored as four bytes, whereas the live effect holds its tint as four floats. The
// table describes the stored form, so a conversion belongs between the two.
const PackTypeDef g_packMapEnvDataEffectDef[] = {
    EnvField(PACK_TYPE_BYTE4, "glow"),
    EnvField(PACK_TYPE_BYTE4, "tintColor"),
    EnvField(PACK_TYPE_BYTE4, "tintTargetColor"),
    EnvField(PACK_TYPE_FLOAT, "saturation"),
    EnvField(PACK_TYPE_FLOAT, "tintAmount"),
    EnvField(PACK_TYPE_FLOAT, "tintFocus"),
    EnvField(PACK_TYPE_BYTE4, "glowLevel"),
    EnvField(PACK_TYPE_FLOAT, "glowAmplify"),
    EnvField(PACK_TYPE_FLOAT, "focalDepth"),
    EnvField(PACK_TYPE_FLOAT, "focalRange"),
    EnvField(PACK_TYPE_FLOAT2, "flatteningRange"),
    EnvField(PACK_TYPE_FLOAT2, "flatteningCharacterRange"),
    EnvEnd<PackMapEnvDataEffect>("PackMapEnvDataEffect"),
};

// As with the effect, the three colors are bytes here and floats in the live haze settings. The
// paired ranges are stored as one two-float entry, not as two separate floats.
const PackTypeDef g_packMapEnvDataHazeDef[] = {
    EnvField(PACK_TYPE_BYTE4, "nearColor"),
    EnvField(PACK_TYPE_BYTE4, "farColor"),
    EnvField(PACK_TYPE_FLOAT2, "distRange"),
    EnvField(PACK_TYPE_BYTE4, "heightColor"),
    EnvField(PACK_TYPE_FLOAT2, "heightRange"),
    EnvField(PACK_TYPE_FLOAT, "depthCue"),
    EnvField(PACK_TYPE_FLOAT2, "sunDirRange"),
    EnvEnd<PackMapEnvDataHaze>("PackMapEnvDataHaze"),
};

// Two-byte fields stand between the floats, so later fields fall off four-byte boundaries:
// altitude and angle fill 12 bytes and clusterCount 2, which puts clustering at byte 14 of an
// unpadded record. The order here must therefore not be tidied up by type or by name. Display
// hints such as the hexadecimal one are combined with the type by a bitwise or, so the entry's
// type value has to be masked before it is compared with a plain type.
const PackTypeDef g_packMapEnvDataPFieldDef[] = {
    EnvField(PACK_TYPE_FLOAT, "altitude"),
    EnvField(PACK_TYPE_FLOAT2, "angle"),
    EnvField(PACK_TYPE_WORD, "clusterCount"),
    EnvField(PACK_TYPE_FLOAT2, "clustering"),
    EnvField(PACK_TYPE_FLOAT, "depth"),
    EnvField(PACK_TYPE_FLOAT, "deviation"),
    EnvField(PACK_TYPE_FLOAT2, "deviationSpeed"),
    EnvField(PACK_TYPE_WORD, "extent"),
    EnvField(PACK_TYPE_FLOAT, "fade"),
    EnvField(PACK_TYPE_FLOAT3, "fieldDirection"),
    EnvField(PACK_TYPE_WORD | PACK_HINT_HEX, "flags"),
    EnvField(PACK_TYPE_FLOAT2, "lifetime"),
    EnvField(PACK_TYPE_FLOAT2, "opacity"),
    EnvField(PACK_TYPE_WORD, "particleCount"),
    EnvField(PACK_TYPE_FLOAT2, "period"),
    EnvField(PACK_TYPE_FLOAT2, "rotation"),
    EnvField(PACK_TYPE_FLOAT2, "scaleX"),
    EnvField(PACK_TYPE_FLOAT2, "scaleY"),
    EnvField(PACK_TYPE_DWORD, "seed"),
    EnvField(PACK_TYPE_FLOAT2, "speed"),
    EnvField(PACK_TYPE_DWORD2, "texColRow"),
    EnvField(PACK_TYPE_FLOAT, "texFPS"),
    EnvField(PACK_TYPE_FILENAME, "texPath"),
    EnvField(PACK_TYPE_BYTE, "type"),
    EnvField(PACK_TYPE_WSTRING, "name"),
    EnvField(PACK_TYPE_DWORD, "reserved"),
    EnvEnd<PackMapEnvDataPField>("PackMapEnvDataPField"),
};

// The three four-float entries match the x, y and z members of the live cut-out; the name comes
// first in the stored record and has to be stepped over to reach them.
const PackTypeDef g_packMapEnvDataPFieldCutoutDef[] = {
    EnvField(PACK_TYPE_WSTRING, "name"),
    EnvField(PACK_TYPE_FLOAT4, "x"),
    EnvField(PACK_TYPE_FLOAT4, "y"),
    EnvField(PACK_TYPE_FLOAT4, "z"),
    EnvEnd<PackMapEnvDataPFieldCutout>("PackMapEnvDataPFieldCutout"),
};

// Day and night values lie side by side in one flat struct, six floats for each, followed by a
// shared vertical offset. With the one-byte flags in front, every float starts at an odd offset in
// an unpadded record.
const PackTypeDef g_packMapEnvDataSkyDef[] = {
    EnvField(PACK_TYPE_BYTE | PACK_HINT_HEX, "flags"),
    EnvField(PACK_TYPE_FLOAT, "dayBrightness"),
    EnvField(PACK_TYPE_FLOAT, "dayHazeBottom"),
    EnvField(PACK_TYPE_FLOAT, "dayHazeDensity"),
    EnvField(PACK_TYPE_FLOAT, "dayHazeFalloff"),
    EnvField(PACK_TYPE_FLOAT, "dayLightIntensity"),
    EnvField(PACK_TYPE_FLOAT, "dayStarDensity"),
    EnvField(PACK_TYPE_FLOAT, "nightBrightness"),
    EnvField(PACK_TYPE_FLOAT, "nightHazeBottom"),
    EnvField(PACK_TYPE_FLOAT, "nightHazeDensity"),
    EnvField(PACK_TYPE_FLOAT, "nightHazeFalloff"),
    EnvField(PACK_TYPE_FLOAT, "nightLightIntensity"),
    EnvField(PACK_TYPE_FLOAT, "nightStarDensity"),
    EnvField(PACK_TYPE_FLOAT, "verticalOffset"),
    EnvEnd<PackMapEnvDataSky>("PackMapEnvDataSky"),
};

// Describes one time of day for a card. The card table uses it twice, so a field added here
// lengthens each card by twice its size.
const PackTypeDef g_packMapEnvDataSkyCardAttributesDef[] = {
    EnvField(PACK_TYPE_FLOAT, "azimuth"),
    EnvField(PACK_TYPE_FLOAT, "density"),
    EnvField(PACK_TYPE_FLOAT, "hazeDensity"),
    EnvField(PACK_TYPE_FLOAT, "latitude"),
    EnvField(PACK_TYPE_FLOAT, "lightIntensity"),
    EnvField(PACK_TYPE_FLOAT, "minHaze"),
    EnvField(PACK_TYPE_FLOAT2, "scale"),
    EnvField(PACK_TYPE_FLOAT, "speed"),
    EnvField(PACK_TYPE_FILENAME, "texture"),
    EnvField(PACK_TYPE_FLOAT4, "textureUV"),
    EnvField(PACK_TYPE_FLOAT, "brightness"),
    EnvEnd<PackMapEnvDataSkyCardAttributes>("PackMapEnvDataSkyCardAttributes"),
};

// The two attribute sets are embedded as structs, day before night, and not reached through
// pointers. The flags therefore follow directly after both sets.
const PackTypeDef g_packMapEnvDataSkyCardDef[] = {
    EnvField(PACK_TYPE_STRUCT, "day", g_packMapEnvDataSkyCardAttributesDef),
    EnvField(PACK_TYPE_STRUCT, "night", g_packMapEnvDataSkyCardAttributesDef),
    EnvField(PACK_TYPE_DWORD | PACK_HINT_HEX, "flags"),
    EnvField(PACK_TYPE_WSTRING, "name"),
    EnvEnd<PackMapEnvDataSkyCard>("PackMapEnvDataSkyCard"),
};

// A wrapper around the card array, which lets the common fields hold the whole group behind one
// pointer.
const PackTypeDef g_packMapEnvDataSkyCardsDef[] = {
    EnvField(PACK_TYPE_ARRAY, "cards", g_packMapEnvDataSkyCardDef),
    EnvEnd<PackMapEnvDataSkyCards>("PackMapEnvDataSkyCards"),
};

// Ranges are pairs within a single entry: whole numbers for spawnRange and lifeSpan, floats for
// scale, height and rotation. The animation is an eight-byte token and the model a file name, so
// the two are not interchangeable ways of naming an asset.
const PackTypeDef g_packMapEnvDataSpawnModelDataDef[] = {
    EnvField(PACK_TYPE_DWORD2, "spawnRange"),
    EnvField(PACK_TYPE_DWORD2, "lifeSpan"),
    EnvField(PACK_TYPE_FLOAT2, "scaleRange"),
    EnvField(PACK_TYPE_FLOAT2, "heightRange"),
    EnvField(PACK_TYPE_FLOAT2, "rotXRange"),
    EnvField(PACK_TYPE_FLOAT2, "rotYRange"),
    EnvField(PACK_TYPE_FLOAT2, "rotZRange"),
    EnvField(PACK_TYPE_FLOAT, "probability"),
    EnvField(PACK_TYPE_FLOAT, "delay"),
    EnvField(PACK_TYPE_DWORD | PACK_HINT_HEX, "flags"),
    EnvField(PACK_TYPE_QWORD | PACK_HINT_TOKEN, "animSequence"),
    EnvField(PACK_TYPE_FILENAME, "modelFile"),
    EnvField(PACK_TYPE_WORD, "maxConcurrent"),
    EnvEnd<PackMapEnvDataSpawnModelData>("PackMapEnvDataSpawnModelData"),
};

// An array cannot directly name another array as its element type in these tables, so each inner
// list gets a struct of its own.
const PackTypeDef g_packMapEnvDataSpawnListDef[] = {
    EnvField(PACK_TYPE_ARRAY, "spawns", g_packMapEnvDataSpawnModelDataDef),
    EnvEnd<PackMapEnvDataSpawnList>("PackMapEnvDataSpawnList"),
};

// The targets are plain eight-byte values, described by the shared PackDefQword table. They form a
// second array next to the groups, with a length of its own.
const PackTypeDef g_packMapEnvDataSpawnGroupsDef[] = {
    EnvField(PACK_TYPE_ARRAY, "spawnGroups", g_packMapEnvDataSpawnListDef),
    EnvField(PACK_TYPE_ARRAY, "targets", PackDefQword),
    EnvEnd<PackMapEnvDataSpawnGroups>("PackMapEnvDataSpawnGroups"),
};

// The file name, textures, constant tokens and constant values correspond to the live water
// material, which keeps them together in one member. Here they lie between the plain numbers, with
// the foam settings after them, so the material cannot be taken over as one block. The arrays use
// the shared single-value tables as element types: file names, four-byte values and four-float
// vectors.
const PackTypeDef g_packMapEnvDataWaterDef[] = {
    EnvField(PACK_TYPE_DWORD | PACK_HINT_HEX, "waterFlags"),
    EnvField(PACK_TYPE_FLOAT, "animAmplitude"),
    EnvField(PACK_TYPE_FLOAT, "animChoppiness"),
    EnvField(PACK_TYPE_FLOAT2, "animWind"),
    EnvField(PACK_TYPE_FLOAT, "bumpAmount"),
    EnvField(PACK_TYPE_FLOAT, "bumpAngle0"),
    EnvField(PACK_TYPE_FLOAT, "bumpAngle1"),
    EnvField(PACK_TYPE_FLOAT, "bumpScale0"),
    EnvField(PACK_TYPE_FLOAT, "bumpScale1"),
    EnvField(PACK_TYPE_FLOAT, "bumpSpeed0"),
    EnvField(PACK_TYPE_FLOAT, "bumpSpeed1"),
    EnvField(PACK_TYPE_FLOAT, "bumpTile0"),
    EnvField(PACK_TYPE_FLOAT, "bumpTile1"),
    EnvField(PACK_TYPE_FLOAT, "patternAngle"),
    EnvField(PACK_TYPE_FLOAT, "patternTile"),
    EnvField(PACK_TYPE_FLOAT, "patternSpeed"),
    EnvField(PACK_TYPE_FLOAT, "patternEdge"),
    EnvField(PACK_TYPE_BYTE4, "surfaceShallowColor"),
    EnvField(PACK_TYPE_BYTE4, "surfaceDeepColor"),
    EnvField(PACK_TYPE_BYTE4, "patternColor"),
    EnvField(PACK_TYPE_FLOAT, "surfaceFresnel"),
    EnvField(PACK_TYPE_FLOAT, "distortAmount"),
    EnvField(PACK_TYPE_FLOAT, "depthAttenuation"),
    EnvField(PACK_TYPE_FILENAME, "materialFilename"),
    EnvField(PACK_TYPE_ARRAY, "textureFilenames", PackDefFilename),
    EnvField(PACK_TYPE_ARRAY, "constantTokens", PackDefDword),
    EnvField(PACK_TYPE_ARRAY, "constantValues", PackDefFloat4),
    EnvField(PACK_TYPE_FLOAT, "foamSpawn"),
    EnvField(PACK_TYPE_FLOAT, "foamDissolve"),
    EnvField(PACK_TYPE_FLOAT, "foamDepthAttenuation"),
    EnvField(PACK_TYPE_BYTE4, "foamColor0"),
    EnvField(PACK_TYPE_BYTE4, "foamColor1"),
    EnvEnd<PackMapEnvDataWater>("PackMapEnvDataWater"),
};

// All seven values are single bytes, while the live wind speed is a float. A reader has to convert
// them and cannot copy the record across.
const PackTypeDef g_packMapEnvDataWindDef[] = {
    EnvField(PACK_TYPE_BYTE, "azimuth"),
    EnvField(PACK_TYPE_BYTE, "elevation"),
    EnvField(PACK_TYPE_BYTE, "noise"),
    EnvField(PACK_TYPE_BYTE, "speed"),
    EnvField(PACK_TYPE_BYTE, "gust"),
    EnvField(PACK_TYPE_BYTE, "gustFreq"),
    EnvField(PACK_TYPE_BYTE, "gustSpeed"),
    EnvEnd<PackMapEnvDataWind>("PackMapEnvDataWind"),
};

// A struct with one token, so the common fields can list audio entries through a pointer array
// like the other groups.
const PackTypeDef g_packMapEnvDataAudioDef[] = {
    EnvField(PACK_TYPE_QWORD | PACK_HINT_TOKEN, "token"),
    EnvEnd<PackMapEnvDataAudio>("PackMapEnvDataAudio"),
};

// One layout serves every kind of shape. The kind comes last, after the variable-length vertex
// array, so the record has to be walked to its end before the other fields can be interpreted.
const PackTypeDef g_packMapEnvDataShapeDef[] = {
    EnvField(PACK_TYPE_FLOAT3, "center"),
    EnvField(PACK_TYPE_FLOAT, "height"),
    EnvField(PACK_TYPE_FLOAT, "fadeHorizInner"),
    EnvField(PACK_TYPE_FLOAT, "fadeHorizOuter"),
    EnvField(PACK_TYPE_FLOAT, "fadeVertical"),
    EnvField(PACK_TYPE_ARRAY, "vertexArray", PackDefFloat2),
    EnvField(PACK_TYPE_BYTE, "shapeType"),
    EnvEnd<PackMapEnvDataShape>("PackMapEnvDataShape"),
};

// Three file names and no count or mode field; the global record stores an array of these entries.
const PackTypeDef g_packMapEnvDataSkyModeTexDef[] = {
    EnvField(PACK_TYPE_FILENAME, "texPathNE"),
    EnvField(PACK_TYPE_FILENAME, "texPathSW"),
    EnvField(PACK_TYPE_FILENAME, "texPathT"),
    EnvEnd<PackMapEnvDataSkyModeTex>("PackMapEnvDataSkyModeTex"),
};

namespace {

// The fields both the global and the local records begin with, in stored
// order (PackMapEnvDataCommon).
constexpr PackTypeDef s_envCommonFields[] = {
    EnvField(PACK_TYPE_ARRAY, "lighting", g_packMapEnvDataLightingDef),
    EnvField(PACK_TYPE_ARRAY, "lightingCharGroups", g_packMapEnvDataLightingCharGroupDef),
    EnvField(PACK_TYPE_POINTER, "clouds", g_packMapEnvDataCloudsDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "coloredLightRings", g_packMapEnvDataColoredLightRingsDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "effect", g_packMapEnvDataEffectDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "haze", g_packMapEnvDataHazeDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "particleFields", g_packMapEnvDataPFieldDef),
    EnvField(PACK_TYPE_ARRAY, "particleFieldCutouts", g_packMapEnvDataPFieldCutoutDef),
    EnvField(PACK_TYPE_POINTER, "sky", g_packMapEnvDataSkyDef),
    EnvField(PACK_TYPE_POINTER, "skyCards", g_packMapEnvDataSkyCardsDef),
    EnvField(PACK_TYPE_POINTER, "spawns", g_packMapEnvDataSpawnGroupsDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "water", g_packMapEnvDataWaterDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "wind", g_packMapEnvDataWindDef),
    EnvField(PACK_TYPE_POINTER_ARRAY, "audio", g_packMapEnvDataAudioDef),
    EnvField(PACK_TYPE_WSTRING, "name"),
    EnvField(PACK_TYPE_ARRAY, "nightMods", PackDefByte),
    EnvField(PACK_TYPE_QWORD, "bindTarget"),
    EnvField(PACK_TYPE_WSTRING, "reserved"),
};
// Taken from the array itself, 18 at present, so adding a common field resizes both joined tables
// without a second edit. The common list has no terminator, because more fields follow it in
// either record.
constexpr size_t kEnvCommonFieldCount = std::size(s_envCommonFields);

// The common fields followed by a record's own fields and its terminator.
template <size_t N>
constexpr std::array<PackTypeDef, kEnvCommonFieldCount + N> EnvRecordDef(const PackTypeDef (&own)[N]) {
    // Value-initialized first, as a constexpr function may not leave its local uninitialized
    // before C++20. The two loops then overwrite every element.
    std::array<PackTypeDef, kEnvCommonFieldCount + N> def = {};
    for (size_t i = 0; i < kEnvCommonFieldCount; ++i)
        def[i] = s_envCommonFields[i];
    // The record's own entries go after the shared ones and bring the terminator with them, so it
    // lands in the last slot. For the local record that is 18 + 3 = index 21 of 22.
    for (size_t i = 0; i < N; ++i)
        def[kEnvCommonFieldCount + i] = own[i];
    return def;
}

// The list must end with the terminator, since EnvRecordDef does not add one. The size it carries
// is that of the whole local record, including the common part, not just of the fields listed
// here.
constexpr PackTypeDef s_envLocalOwn[] = {
    EnvField(PACK_TYPE_BYTE, "type"),
    EnvField(PACK_TYPE_QWORD, "guid"),
    EnvField(PACK_TYPE_ARRAY, "shapeArray", g_packMapEnvDataShapeDef),
    EnvEnd<PackMapEnvDataLocal>("PackMapEnvDataLocal"),
};

// Three entries, so the joined table has 21. As in the local list, the terminator gives the full
// record's size.
constexpr PackTypeDef s_envGlobalOwn[] = {
    EnvField(PACK_TYPE_ARRAY, "skyModeTex", g_packMapEnvDataSkyModeTexDef),
    EnvField(PACK_TYPE_FILENAME, "starFile"),
    EnvEnd<PackMapEnvDataGlobal>("PackMapEnvDataGlobal"),
};

// The length is deduced from the array passed in. Both results are constants with static storage,
// so the addresses taken from them below stay valid for the whole run.
constexpr auto s_envLocalDef = EnvRecordDef(s_envLocalOwn);
constexpr auto s_envGlobalDef = EnvRecordDef(s_envGlobalOwn);

}  // namespace

// The joined tables are private std::array objects, so other code gets a pointer to the first
// entry instead. That reads the same as a plain table, and its end is found by the terminator, not
// by a length.
const PackTypeDef* const g_packMapEnvDataLocalDef = s_envLocalDef.data();
const PackTypeDef* const g_packMapEnvDataGlobalDef = s_envGlobalDef.data();

// The root of the description: an array of local records and a pointer to a single global one. It
// takes the addresses from the joined arrays themselves, so its entries are constant values and do
// not depend on the two exported pointers being set first.
const PackTypeDef g_packMapEnvironmentDef[] = {
    EnvField(PACK_TYPE_ARRAY, "dataLocalArray", s_envLocalDef.data()),
    EnvField(PACK_TYPE_POINTER, "dataGlobal", s_envGlobalDef.data()),
    EnvEnd<PackMapEnvironment>("PackMapEnvironment"),
};
