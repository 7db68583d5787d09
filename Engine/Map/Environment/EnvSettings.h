#pragma once
// The settings records of an environment: one record per group (effect,
// haze, lighting, character lighting, rings, wind, water, sky) plus the
// arrays that the sky, cloud, particle-field and sky-card systems read.
// Colours kept as floats are red, green, blue, alpha in 0..1; colours kept
// as bytes (rings, water) stay in the stored blue, green, red, alpha order.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

namespace NMap::IEnv {

// Day, night, under water.
inline constexpr uint32_t MAP_ENV_GROUP_TYPES = 3;
inline constexpr uint32_t MAP_ENV_GROUP_DAY = 0;
inline constexpr uint32_t MAP_ENV_GROUP_NIGHT = 1;
inline constexpr uint32_t MAP_ENV_GROUP_UNDERWATER = 2;
// Character lighting and audio: day and night.
inline constexpr uint32_t MAP_ENV_DAY_NIGHT = 2;
inline constexpr uint32_t MAP_ENV_LIGHTS = 8;
inline constexpr uint32_t MAP_ENV_RING_KEYS = 6;
inline constexpr uint32_t MAP_ENV_SPAWN_MODES = 3;
inline constexpr uint32_t MAP_ENV_PARTICLE_FIELD_TYPES = 4;
inline constexpr uint32_t MAP_ENV_HAZE_COLORS = 3;
// Indexes of CIEnvironment::m_nightMods.
inline constexpr uint32_t MAP_ENV_NIGHT_MOD_LIGHTING = 0;
inline constexpr uint32_t MAP_ENV_NIGHT_MOD_EFFECT = 1;
inline constexpr uint32_t MAP_ENV_NIGHT_MOD_HAZE = 2;

// Bits of CIEnvironment::m_present: the groups an environment sets.
enum : uint32_t {
    ENV_PRESENT_CLOUDS = 0x1,
    ENV_PRESENT_RINGS = 0x2,
    ENV_PRESENT_EFFECT = 0x4,
    ENV_PRESENT_HAZE = 0x8,
    ENV_PRESENT_LIGHTING = 0x10,
    ENV_PRESENT_LIGHTING_CHAR = 0x20,
    ENV_PRESENT_PARTICLE_FIELDS = 0x40,
    ENV_PRESENT_CUTOUTS = 0x80,
    ENV_PRESENT_SPAWNS = 0x100,
    ENV_PRESENT_AUDIO = 0x200,
    ENV_PRESENT_SKY = 0x400,
    ENV_PRESENT_SKY_CARDS = 0x800,
    ENV_PRESENT_WATER = 0x1000,
    ENV_PRESENT_WIND = 0x2000,
    ENV_PRESENT_ALL = 0x3FFF,
};

// Zone kinds as QueryType answers them.
enum : uint32_t {
    ENV_ZONE_SHAPE = 0,
    ENV_ZONE_SCRIPT = 1,
    ENV_ZONE_GLOBAL = 2,
};
// MapEnvInfo::shapeKind of an environment without a shape.
inline constexpr uint32_t ENV_INFO_NO_SHAPE = 4;

// A colour kept as bytes, in stored order.
struct MapEnvByteColor {
    uint8_t b, g, r, a;
    bool operator==(const MapEnvByteColor&) const = default;
};

// The post-processing look: 25 floats.
struct MapEnvEffect {
    Vec4 glow;
    Vec4 tintColor;
    Vec3 tintTargetColor;
    Vec4 glowLevel;
    float saturation;
    float tintAmount;
    float tintFocus;
    float glowAmplify;
    float focalDepth;
    float focalRange;
    Vec2 flatteningRange;
    Vec2 flatteningCharacterRange;
};
static_assert(sizeof(MapEnvEffect) == 25 * sizeof(float));

// 19 floats.
struct MapEnvHaze {
    Vec4 nearColor;
    Vec4 farColor;
    Vec4 heightColor;
    Vec2 distRange;
    Vec2 heightRange;
    Vec2 sunDirRange;
    float depthCue;
};
static_assert(sizeof(MapEnvHaze) == 19 * sizeof(float));

// One directional light; azimuth and elevation in degrees. enabled 0 is off.
struct MapEnvLight {
    Vec4 color;
    float intensity;
    float azimuth;
    float elevation;
    uint32_t enabled;
};

struct MapEnvLighting {
    Vec4 backlightColor;
    float backlightIntensity;
    uint32_t backlightEnabled;  // 1 when backlightIntensity > 0
    MapEnvLight lights[MAP_ENV_LIGHTS];
    float shadowInfluence;
};

// Character lighting; flags bit 0 says the record takes part.
struct MapEnvLightingChar {
    uint32_t flags;
    float saturation;
    float sunScale;
    float sunFill;
    float ambScale;
    float ambFill;
};

// Ring keys in 0..1 of range (where the rings start and end).
struct MapEnvColoredLightRings {
    Vec2 range;
    float distances[MAP_ENV_RING_KEYS];
    MapEnvByteColor lightColors[MAP_ENV_RING_KEYS];
    MapEnvByteColor shadowColors[MAP_ENV_RING_KEYS];
};

// Angles in degrees, unwrapped.
struct MapEnvWind {
    float azimuth;
    float elevation;
    float gust;       // 0..2000
    float gustFreq;   // 0..10
    float gustSpeed;  // 0..2
    float noise;      // 0..1
    float speed;      // 0..2000
};
static_assert(sizeof(MapEnvWind) == 7 * sizeof(float));

// The water material description: an optional material file, its texture
// files and named constants. File names are the map file table's interned
// names (not owned). Copies are deep.
struct MapEnvWaterMaterial {
    // Not explicit, so records holding one can be brace-initialised.
    MapEnvWaterMaterial() {}
    MapEnvWaterMaterial(const MapEnvWaterMaterial& source) = default;
    // Copies keep the arrays' capacity: a record copied every frame
    // allocates only while its arrays grow.
    MapEnvWaterMaterial& operator=(const MapEnvWaterMaterial& source);
    // Empty, keeping the capacity.
    void Reset();

    const char16_t* materialFile = nullptr;
    TFArray<const char16_t*> textures;
    TFArray<uint32_t> constantTokens;
    TFArray<Vec4> constantValues;
};

struct MapEnvWater {
    uint32_t flags;
    MapEnvByteColor surfaceDeepColor;
    MapEnvByteColor surfaceShallowColor;
    MapEnvByteColor patternColor;
    MapEnvByteColor foamColor0;
    MapEnvByteColor foamColor1;
    float animAmplitude;
    float depthAttenuation;
    float animChoppiness;
    Vec2 animWind;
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
    float surfaceFresnel;
    float foamSpawn;
    float foamDissolve;
    float foamDepthAttenuation;
    MapEnvWaterMaterial material;
    float distortAmount;
};

// 14 words; flags bit 0 says the sky is present.
struct MapEnvSky {
    uint32_t flags;
    float dayBrightness;
    float dayHazeBottom;
    float dayHazeDensity;
    float dayHazeFalloff;
    float dayLightIntensity;
    float dayStarDensity;
    float nightBrightness;
    float nightHazeBottom;
    float nightHazeDensity;
    float nightHazeFalloff;
    float nightLightIntensity;
    float nightStarDensity;
    float verticalOffset;
};

struct MapEnvCloudAttributes {
    float brightness;
    float density;
    float haze;
    float lightIntensity;
    Vec2 velocity;
};

struct MapEnvCloudLayer {
    float altitude;
    MapEnvCloudAttributes attributes[MAP_ENV_GROUP_TYPES];
    float cutOut;
    float depth;
    float extent;
    float fadeEnd;
    float fadeWidth;
    float scale;
    const char16_t* texture;  // interned file name
};

struct MapEnvSkyCardAttributes {
    float azimuth;
    float brightness;
    float density;
    float hazeDensity;
    float latitude;
    float lightIntensity;
    float minHaze;
    Vec2 scale;
    float speed;
    const char16_t* texture;  // interned file name
    Vec4 textureUV;
};

struct MapEnvSkyCard {
    MapEnvSkyCardAttributes attributes[MAP_ENV_DAY_NIGHT];
    uint32_t flags;
};

// Pairs are ranges (minimum, maximum).
struct MapEnvParticleField {
    float altitude;
    Vec2 angle;
    int32_t clusterCount;
    Vec2 clustering;
    float depth;
    float deviation;
    Vec2 deviationSpeed;
    float fade;
    int32_t extent;
    Vec3 fieldDirection;
    int32_t flags;
    Vec2 period;
    Vec2 lifetime;
    Vec2 opacity;
    int32_t particleCount;
    Vec2 rotation;
    Vec2 scaleX;
    Vec2 scaleY;
    uint32_t seed;
    Vec2 speed;
    uint32_t texColRow[2];  // columns, rows of the texture atlas
    float texFPS;
    const char16_t* texPath;  // interned file name
    int32_t type;             // below MAP_ENV_PARTICLE_FIELD_TYPES
};

// The volume where particle fields are cut away: three rows.
struct MapEnvCutout {
    Vec4 x;
    Vec4 y;
    Vec4 z;
};

struct MapEnvInfo {
    uint64_t id;
    uint32_t zoneType;   // ENV_ZONE_*
    uint32_t shapeKind;  // MAP_SHAPE_*, or ENV_INFO_NO_SHAPE
};

// The defaults of a fresh environment.
MapEnvEffect EnvDefaultEffect();
MapEnvHaze EnvDefaultHaze();
MapEnvLighting EnvDefaultLighting();
MapEnvLightingChar EnvDefaultLightingChar();
MapEnvColoredLightRings EnvDefaultRings();
MapEnvWind EnvDefaultWind();
MapEnvSky EnvDefaultSky();
// The one default water record; the water module reads it too.
const MapEnvWater& EnvDefaultWater();

// Byte colours as floats (byte / 255, red, green, blue, alpha) and back.
Vec4 EnvByteColorToFloat(const MapEnvByteColor& color);
// Rounded to nearest (water) or down (rings); components are clamped to
// 0..1 first, after reporting any above 1 with the given texts.
MapEnvByteColor EnvFloatToByteColorNearest(const Vec4& color);
MapEnvByteColor EnvFloatToByteColorFloor(const Vec4& color);

// Haze colour number type (0 near, 1 far, 2 height) as bytes, rounded to
// nearest; a type of MAP_ENV_HAZE_COLORS or more is reported and gives zeros.
MapEnvByteColor EnvHazeColorBytes(const MapEnvHaze& haze, unsigned type);

}  // namespace NMap::IEnv
