/*
 * Maps the chunk's bytes onto a tree of structs rooted in PackMapEnvironment, which leads to an
 * array of local records and one global record. Both kinds begin with the same common block, whose
 * arrays and references lead on to the lights, haze, water and other groups. Compile-time asserts
 * pin the size of every record and the offsets of selected fields. The extern type tables describe
 * the same tree to the pack-file code, which takes the root table together with the chunk's tag
 * and version when it reads or writes. A struct, its asserts and its table therefore have to
 * change together.
 */
#pragma once
// The stored records of a map's environments: chunk "env" at version 74,
// one global record and the local (shape and script) records. Byte-packed,
// 32-bit stored layout with self-relative references (docs/pack-files.md).
// Versions 29 to 73 have layouts of their own, and the steps that bring
// them here (Engine/Map/Format/MfOldEnvFormat.h, docs/map-chunks.md).

#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackPtr.h"

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t ENV_FOURCC = PackFourcc('e', 'n', 'v', 0);
// Names one exact byte layout. Files already written with 74 keep these offsets, so a changed
// record needs a new number and a conversion step from this one.
inline constexpr uint32_t ENV_VERSION = 74;

// Day, night, under water.
inline constexpr uint32_t ENV_PACK_GROUP_TYPES = 3;
inline constexpr uint32_t ENV_PACK_SKYBOX_MODES = 4;
// The record types do not carry these limits: the lists are TPackArray fields with no bound in
// their type, so changing a limit here changes no stored size.
inline constexpr uint32_t ENV_PACK_LIGHTS_MAX = 8;
inline constexpr uint32_t ENV_PACK_AUDIO_MAX = 2;  // day, night
inline constexpr uint32_t ENV_PACK_CHAR_GROUPS = 2;
inline constexpr uint32_t ENV_PACK_CHAR_GROUP_RECORDS = 4;
// Indexes of nightMods.
inline constexpr uint32_t ENV_PACK_NIGHT_MOD_LIGHTING = 0;
inline constexpr uint32_t ENV_PACK_NIGHT_MOD_EFFECT = 1;
inline constexpr uint32_t ENV_PACK_NIGHT_MOD_HAZE = 2;

// Values of PackMapEnvDataLocal::type.
enum EEnvLocalType : uint8_t {
    // These numbers are stored in files, so they cannot be renumbered or reused. The record keeps
    // a plain uint8_t, so an unlisted value can be read without any conversion failing.
    ENV_LOCAL_TYPE_SHAPE0 = 0,
    ENV_LOCAL_TYPE_SHAPE1 = 1,
    ENV_LOCAL_TYPE_SHAPE2 = 2,
    ENV_LOCAL_TYPE_SCRIPT = 3,
    ENV_LOCAL_TYPE_UNUSED = 4,
    // Lies above the script value, so a range test such as type < ENV_LOCAL_TYPE_SCRIPT finds
    // shapes 0 to 2 but misses this one.
    ENV_LOCAL_TYPE_SHAPE5 = 5,
};

// Values of PackMapEnvDataShape::shapeType.
enum EEnvShapeType : uint8_t {
    ENV_SHAPE_TYPE_SPHERE = 0,
    ENV_SHAPE_TYPE_CYLINDER = 1,
    ENV_SHAPE_TYPE_POLYGON = 2,
};

#pragma pack(push, 1)
// Colours: byte3 is blue, green, red; byte4 blue, green, red, alpha.
struct PackMapEnvDataLight {
    // Index 0 is blue and index 2 is red, so copying straight into a red-first colour swaps the
    // two.
    uint8_t color[3];
    float intensity;
    float direction[3];
};
// 3 + 4 + 12 bytes. Without the packing the compiler would pad the colour to four bytes and the
// record to 20.
static_assert(sizeof(PackMapEnvDataLight) == 19);

struct PackMapEnvDataLighting {
    // Takes two steps to reach a light: the array holds 4-byte references, and each of those leads
    // to a 19-byte record. Walking the array with the size of a light would be wrong.
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataLight>> lights;
    float shadowInfluence;
    uint8_t backlightColor[3];
    float backlightIntensity;
};
static_assert(sizeof(PackMapEnvDataLighting) == 19);

struct PackMapEnvDataLightingChar {
    float sunScale;
    float saturation;
    float sunFill;
    float ambScale;
    float ambFill;
    uint8_t flags;
};
// Five floats and a byte. The records lie side by side in their array, so element 1 starts at byte
// 21 and its floats are not aligned; read them through the packed struct, not through a plain
// float pointer.
static_assert(sizeof(PackMapEnvDataLightingChar) == 21);

struct PackMapEnvDataLightingCharGroup {
    NPackFile::TPackArray<PackMapEnvDataLightingChar> lightingChar;
};
// A struct around one array still costs only the array's 8 bytes, so this also pins the size of
// TPackArray.
static_assert(sizeof(PackMapEnvDataLightingCharGroup) == 8);

struct PackMapEnvDataLayerAttributes {
    float brightness;
    float density;
    float haze;
    float lightIntensity;
    float velocity[2];
    float fadeWidth;
    float fadeEnd;
    uint32_t reserved;
};
static_assert(sizeof(PackMapEnvDataLayerAttributes) == 36);

struct PackMapEnvDataLayer {
    float altitude;
    float cutOut;
    float depth;
    float extent;
    float scale;
    // A 4-byte reference to text in 16-bit units. wchar_t would not do for the stored form, as its
    // width differs between platforms.
    NPackFile::TPackPtr<char16_t> texture;
    NPackFile::TPackArray<PackMapEnvDataLayerAttributes> attributes;
    NPackFile::TPackPtr<char16_t> name;
    uint32_t reserved;
};
static_assert(sizeof(PackMapEnvDataLayer) == 40);

struct PackMapEnvDataClouds {
    NPackFile::TPackArray<PackMapEnvDataLayer> layers;
};
static_assert(sizeof(PackMapEnvDataClouds) == 8);

struct PackMapEnvDataColoredLightRings {
    float range[2];
    // This array and the two colour arrays each have six entries. Entry i lies at 8 + 4i, 32 + 4i
    // and 56 + 4i, so entry 2 is at bytes 16, 40 and 64.
    float distances[6];
    uint8_t lightColors[6][4];
    uint8_t shadowColors[6][4];
};
static_assert(sizeof(PackMapEnvDataColoredLightRings) == 80);

struct PackMapEnvDataEffect {
    uint8_t glow[4];
    uint8_t tintColor[4];
    uint8_t tintTargetColor[4];
    float saturation;
    float tintAmount;
    float tintFocus;
    uint8_t glowLevel[4];
    float glowAmplify;
    float focalDepth;
    float focalRange;
    float flatteningRange[2];
    float flatteningCharacterRange[2];
};
static_assert(sizeof(PackMapEnvDataEffect) == 56);

struct PackMapEnvDataHaze {
    uint8_t nearColor[4];
    uint8_t farColor[4];
    float distRange[2];
    uint8_t heightColor[4];
    float heightRange[2];
    float depthCue;
    float sunDirRange[2];
};
static_assert(sizeof(PackMapEnvDataHaze) == 40);

struct PackMapEnvDataPField {
    float altitude;
    float angle[2];
    // Two bytes here put the following floats off a 4-byte boundary: clustering starts at 14 and
    // deviationSpeed at 30. The 16-bit extent at 38 brings fade back to 40. The pair flags and
    // particleCount does the same from 56 to 76.
    uint16_t clusterCount;
    float clustering[2];
    float depth;
    float deviation;
    float deviationSpeed[2];
    uint16_t extent;
    float fade;
    float fieldDirection[3];
    uint16_t flags;
    float lifetime[2];
    float opacity[2];
    uint16_t particleCount;
    float period[2];
    float rotation[2];
    float scaleX[2];
    float scaleY[2];
    uint32_t seed;
    float speed[2];
    uint32_t texColRow[2];
    float texFPS;
    NPackFile::TPackPtr<char16_t> texPath;
    // One byte at 136, so the name reference after it sits at 137 and reserved at 141, which ends
    // the record at the odd size of 145.
    uint8_t type;
    NPackFile::TPackPtr<char16_t> name;
    uint32_t reserved;
};
static_assert(sizeof(PackMapEnvDataPField) == 145);

struct PackMapEnvDataPFieldCutout {
    NPackFile::TPackPtr<char16_t> name;
    float x[4];
    float y[4];
    float z[4];
};
static_assert(sizeof(PackMapEnvDataPFieldCutout) == 52);

struct PackMapEnvDataSky {
    // This single byte shifts all thirteen floats off alignment: dayBrightness is at 1 and
    // verticalOffset at 49, giving 53 in all.
    uint8_t flags;
    float dayBrightness;
    float dayHazeBottom;
    float dayHazeDensity;
    float dayHazeFalloff;
    float dayLightIntensity;
    float dayStarDensity;
    // The six night values repeat the order of the six day values, so each lies 24 bytes after its
    // day partner: brightness at 1 and 25, star density at 21 and 45.
    float nightBrightness;
    float nightHazeBottom;
    float nightHazeDensity;
    float nightHazeFalloff;
    float nightLightIntensity;
    float nightStarDensity;
    float verticalOffset;
};
static_assert(sizeof(PackMapEnvDataSky) == 53);

struct PackMapEnvDataSkyCardAttributes {
    float azimuth;
    float density;
    float hazeDensity;
    float latitude;
    float lightIntensity;
    float minHaze;
    float scale[2];
    float speed;
    NPackFile::TPackPtr<char16_t> texture;
    float textureUV[4];
    float brightness;
};
static_assert(sizeof(PackMapEnvDataSkyCardAttributes) == 60);

struct PackMapEnvDataSkyCard {
    // Both halves are full copies of the attribute record, stored in place. A night field lies 60
    // bytes after its day field, so the texture references are at 36 and 96.
    PackMapEnvDataSkyCardAttributes day;
    PackMapEnvDataSkyCardAttributes night;
    uint32_t flags;
    NPackFile::TPackPtr<char16_t> name;
};
static_assert(sizeof(PackMapEnvDataSkyCard) == 128);

struct PackMapEnvDataSkyCards {
    NPackFile::TPackArray<PackMapEnvDataSkyCard> cards;
};
static_assert(sizeof(PackMapEnvDataSkyCards) == 8);

struct PackMapEnvDataSpawnModelData {
    uint32_t spawnRange[2];
    uint32_t lifeSpan[2];
    float scaleRange[2];
    float heightRange[2];
    float rotXRange[2];
    float rotYRange[2];
    float rotZRange[2];
    float probability;
    float delay;
    uint32_t flags;
    uint64_t animSequence;
    NPackFile::TPackPtr<char16_t> modelFile;
    uint16_t maxConcurrent;
};
// The 16-bit maxConcurrent comes last and gets no padding, so consecutive models in a spawn list
// are 82 bytes apart.
static_assert(sizeof(PackMapEnvDataSpawnModelData) == 82);

struct PackMapEnvDataSpawnList {
    NPackFile::TPackArray<PackMapEnvDataSpawnModelData> spawns;
};
static_assert(sizeof(PackMapEnvDataSpawnList) == 8);

struct PackMapEnvDataSpawnGroups {
    // Spawns nest three deep: a group array, a list in each group, and the model records in each
    // list, all held by value in their arrays. The targets array next to it has its own count, and
    // nothing in the types ties the two counts together.
    NPackFile::TPackArray<PackMapEnvDataSpawnList> spawnGroups;
    NPackFile::TPackArray<uint64_t> targets;
};
static_assert(sizeof(PackMapEnvDataSpawnGroups) == 16);

struct PackMapEnvDataWater {
    uint32_t waterFlags;
    float animAmplitude;
    float animChoppiness;
    float animWind[2];
    float bumpAmount;
    float bumpAngle0;
    float bumpAngle1;
    float bumpScale0;
    float bumpScale1;
    float bumpSpeed0;
    float bumpSpeed1;
    float bumpTile0;
    float bumpTile1;
    float patternAngle;
    float patternTile;
    float patternSpeed;
    float patternEdge;
    uint8_t surfaceShallowColor[4];
    uint8_t surfaceDeepColor[4];
    uint8_t patternColor[4];
    float surfaceFresnel;
    float distortAmount;
    float depthAttenuation;
    NPackFile::TPackPtr<char16_t> materialFilename;
    NPackFile::TPackArray<NPackFile::TPackPtr<char16_t>> textureFilenames;
    // Tokens and values are separate arrays with separate counts, so check both before using one
    // index for both. Entry i is 4 bytes at 4i here and four floats at 16i in constantValues.
    NPackFile::TPackArray<uint32_t> constantTokens;
    NPackFile::TPackArray<float[4]> constantValues;
    float foamSpawn;
    float foamDissolve;
    float foamDepthAttenuation;
    uint8_t foamColor0[4];
    uint8_t foamColor1[4];
};
static_assert(sizeof(PackMapEnvDataWater) == 144);

struct PackMapEnvDataWind {
    uint8_t azimuth;
    uint8_t elevation;
    uint8_t noise;
    uint8_t speed;
    uint8_t gust;
    uint8_t gustFreq;
    uint8_t gustSpeed;
};
// All fields are single bytes, so there is no byte order or alignment to keep, only the order of
// the fields.
static_assert(sizeof(PackMapEnvDataWind) == 7);

struct PackMapEnvDataAudio {
    uint64_t token;
};
static_assert(sizeof(PackMapEnvDataAudio) == 8);

struct PackMapEnvDataShape {
    float center[3];
    float height;
    float fadeHorizInner;
    float fadeHorizOuter;
    float fadeVertical;
    // A vertex is two floats, 8 bytes, with no third coordinate.
    NPackFile::TPackArray<float[2]> vertexArray;
    uint8_t shapeType;
};
// The kind of shape comes last, at byte 36, so the array of shapes steps by 37 bytes where normal
// alignment would give 40.
static_assert(sizeof(PackMapEnvDataShape) == 37);

struct PackMapEnvDataSkyModeTex {
    NPackFile::TPackPtr<char16_t> texPathNE;
    NPackFile::TPackPtr<char16_t> texPathSW;
    NPackFile::TPackPtr<char16_t> texPathT;
};
static_assert(sizeof(PackMapEnvDataSkyModeTex) == 12);

// The groups every environment record holds, global and local alike.
struct PackMapEnvDataCommon {
    // The groups are held in three ways. Lighting, character groups, cutouts and nightMods are
    // arrays of the values themselves; clouds, sky, skyCards and spawns are single references; the
    // other groups are arrays of references. Pick the access by the field's type, as the element
    // step differs: 19 bytes here, 4 for an array of references.
    NPackFile::TPackArray<PackMapEnvDataLighting> lighting;
    NPackFile::TPackArray<PackMapEnvDataLightingCharGroup> lightingCharGroups;
    NPackFile::TPackPtr<PackMapEnvDataClouds> clouds;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataColoredLightRings>> coloredLightRings;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataEffect>> effect;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataHaze>> haze;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataPField>> particleFields;
    NPackFile::TPackArray<PackMapEnvDataPFieldCutout> particleFieldCutouts;
    NPackFile::TPackPtr<PackMapEnvDataSky> sky;
    NPackFile::TPackPtr<PackMapEnvDataSkyCards> skyCards;
    NPackFile::TPackPtr<PackMapEnvDataSpawnGroups> spawns;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataWater>> water;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataWind>> wind;
    NPackFile::TPackArray<NPackFile::TPackPtr<PackMapEnvDataAudio>> audio;
    NPackFile::TPackPtr<char16_t> name;
    // Plain bytes indexed by the ENV_PACK_NIGHT_MOD constants. Reading the haze entry, index 2,
    // needs a count of at least 3.
    NPackFile::TPackArray<uint8_t> nightMods;
    uint64_t bindTarget;
    NPackFile::TPackPtr<char16_t> reserved;
};
static_assert(sizeof(PackMapEnvDataCommon) == 120);

struct PackMapEnvDataLocal {
    // Has to stay the first member, here and in the global record, so that the shared 120 bytes
    // begin at offset 0 in both and one routine can read either kind.
    PackMapEnvDataCommon common;
    uint8_t type;
    // Starts at byte 121, right after the one-byte type, so a plain uint64_t pointer to it would
    // be misaligned.
    uint64_t guid;
    // One record can hold several shapes of different kinds; the round-trip test describes a
    // polygon and a sphere under the same local record.
    NPackFile::TPackArray<PackMapEnvDataShape> shapeArray;
};
static_assert(sizeof(PackMapEnvDataLocal) == 137);

struct PackMapEnvDataGlobal {
    PackMapEnvDataCommon common;
    NPackFile::TPackArray<PackMapEnvDataSkyModeTex> skyModeTex;
    NPackFile::TPackPtr<char16_t> starFile;
};
static_assert(sizeof(PackMapEnvDataGlobal) == 132);

struct PackMapEnvironment {
    // The root holds the local records by value, 137 bytes apart, but reaches the global record
    // through a reference, so the root itself stays at 8 + 4 bytes.
    NPackFile::TPackArray<PackMapEnvDataLocal> dataLocalArray;
    NPackFile::TPackPtr<PackMapEnvDataGlobal> dataGlobal;
};
// The packing ends after this record, so that headers included later keep their normal alignment.
// A new stored record belongs above this point.
static_assert(sizeof(PackMapEnvironment) == 12);
#pragma pack(pop)

// The sizes alone would still match if two fields of equal size changed places, so these asserts
// also fix positions. Only chosen fields are covered: swapping dayHazeBottom with dayHazeDensity,
// for example, would pass, so the order of unlisted fields needs care.
static_assert(offsetof(PackMapEnvDataLight, intensity) == 3 && offsetof(PackMapEnvDataLight, direction) == 7);
static_assert(offsetof(PackMapEnvDataLighting, shadowInfluence) == 8 &&
              offsetof(PackMapEnvDataLighting, backlightColor) == 12 &&
              offsetof(PackMapEnvDataLighting, backlightIntensity) == 15);
static_assert(offsetof(PackMapEnvDataLightingChar, flags) == 20);
static_assert(offsetof(PackMapEnvDataLayer, texture) == 20 && offsetof(PackMapEnvDataLayer, attributes) == 24 &&
              offsetof(PackMapEnvDataLayer, name) == 32);
static_assert(offsetof(PackMapEnvDataLayerAttributes, velocity) == 16 &&
              offsetof(PackMapEnvDataLayerAttributes, fadeEnd) == 28);
static_assert(offsetof(PackMapEnvDataColoredLightRings, distances) == 8 &&
              offsetof(PackMapEnvDataColoredLightRings, lightColors) == 32 &&
              offsetof(PackMapEnvDataColoredLightRings, shadowColors) == 56);
static_assert(offsetof(PackMapEnvDataEffect, saturation) == 12 && offsetof(PackMapEnvDataEffect, glowLevel) == 24 &&
              offsetof(PackMapEnvDataEffect, flatteningRange) == 40 &&
              offsetof(PackMapEnvDataEffect, flatteningCharacterRange) == 48);
static_assert(offsetof(PackMapEnvDataHaze, distRange) == 8 && offsetof(PackMapEnvDataHaze, heightColor) == 16 &&
              offsetof(PackMapEnvDataHaze, depthCue) == 28 && offsetof(PackMapEnvDataHaze, sunDirRange) == 32);
// These offsets follow the 16-bit and 8-bit fields, where a changed width would move everything
// after it. Widening clusterCount to 32 bits, for example, would move extent from 38 to 40.
static_assert(offsetof(PackMapEnvDataPField, clusterCount) == 12 && offsetof(PackMapEnvDataPField, extent) == 38 &&
              offsetof(PackMapEnvDataPField, flags) == 56 && offsetof(PackMapEnvDataPField, particleCount) == 74 &&
              offsetof(PackMapEnvDataPField, seed) == 108 && offsetof(PackMapEnvDataPField, texPath) == 132 &&
              offsetof(PackMapEnvDataPField, type) == 136 && offsetof(PackMapEnvDataPField, reserved) == 141);
static_assert(offsetof(PackMapEnvDataPFieldCutout, x) == 4 && offsetof(PackMapEnvDataPFieldCutout, z) == 36);
static_assert(offsetof(PackMapEnvDataSky, dayBrightness) == 1 && offsetof(PackMapEnvDataSky, verticalOffset) == 49);
static_assert(offsetof(PackMapEnvDataSkyCardAttributes, texture) == 36 &&
              offsetof(PackMapEnvDataSkyCardAttributes, brightness) == 56);
static_assert(offsetof(PackMapEnvDataSkyCard, night) == 60 && offsetof(PackMapEnvDataSkyCard, flags) == 120);
static_assert(offsetof(PackMapEnvDataSpawnModelData, probability) == 56 &&
              offsetof(PackMapEnvDataSpawnModelData, animSequence) == 68 &&
              offsetof(PackMapEnvDataSpawnModelData, modelFile) == 76 &&
              offsetof(PackMapEnvDataSpawnModelData, maxConcurrent) == 80);
static_assert(offsetof(PackMapEnvDataWater, surfaceShallowColor) == 72 &&
              offsetof(PackMapEnvDataWater, materialFilename) == 96 &&
              offsetof(PackMapEnvDataWater, constantValues) == 116 && offsetof(PackMapEnvDataWater, foamColor1) == 140);
static_assert(offsetof(PackMapEnvDataShape, vertexArray) == 28 && offsetof(PackMapEnvDataShape, shapeType) == 36);
// Checks the mix of 8-byte arrays and 4-byte references. Turning clouds into an array, for
// example, would move sky from 60 to 64 and fail here.
static_assert(offsetof(PackMapEnvDataCommon, clouds) == 16 && offsetof(PackMapEnvDataCommon, sky) == 60 &&
              offsetof(PackMapEnvDataCommon, spawns) == 68 && offsetof(PackMapEnvDataCommon, audio) == 88 &&
              offsetof(PackMapEnvDataCommon, nightMods) == 100 && offsetof(PackMapEnvDataCommon, bindTarget) == 108);
static_assert(offsetof(PackMapEnvDataLocal, type) == 120 && offsetof(PackMapEnvDataLocal, guid) == 121 &&
              offsetof(PackMapEnvDataLocal, shapeArray) == 129);
static_assert(offsetof(PackMapEnvDataGlobal, skyModeTex) == 120 && offsetof(PackMapEnvDataGlobal, starFile) == 128);

// The records' own definitions, for the older layouts that share them.
extern const NPackFile::PackTypeDef g_packMapEnvDataAudioDef[];
// Const objects have internal linkage in C++ unless declared extern, so the source that defines
// these tables has to see these declarations or say extern itself. The array bounds are unknown
// here, so sizeof cannot be used on them.
extern const NPackFile::PackTypeDef g_packMapEnvDataCloudsDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataEffectDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataHazeDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLayerDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLayerAttributesDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLightDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLightingDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLightingCharDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataLightingCharGroupDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataPFieldDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataPFieldCutoutDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataColoredLightRingsDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataShapeDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSkyDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSkyCardDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSkyCardAttributesDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSkyCardsDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSkyModeTexDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSpawnGroupsDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSpawnListDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataSpawnModelDataDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataWaterDef[];
extern const NPackFile::PackTypeDef g_packMapEnvDataWindDef[];
// These two are const pointers to tables, not arrays. An array's address is a link-time constant
// that another table can hold in static data, while a pointer's value defined in another source
// file has to be read at run time. The tests compare both tables' sizes with their structs.
extern const NPackFile::PackTypeDef* const g_packMapEnvDataLocalDef;
extern const NPackFile::PackTypeDef* const g_packMapEnvDataGlobalDef;
// The root table, from which the others are reached. Pass it with ENV_FOURCC and ENV_VERSION when
// locking or writing the chunk, as the round-trip test does; a lock taken this way is released
// with UnlockChunk.
extern const NPackFile::PackTypeDef g_packMapEnvironmentDef[];
