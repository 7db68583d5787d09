/*
 * Supplies the default environment settings and converts colours between bytes and floats. Most
 * defaults are built afresh and returned by value, while the water settings are built once and
 * shared by const reference. Float colours hold red in x, but byte colours are stored blue first,
 * so the conversions reorder the channels. Both float-to-byte conversions clamp first and then
 * pack through one helper, differing only in the bias added before rounding down.
 */
#include "Engine/Map/Environment/EnvSettings.h"

#include "Core/Common/Assert.h"

#include <cmath>

namespace NMap::IEnv {

namespace {

// Red comes first here, unlike in MapEnvByteColor. EnvDefaultLighting reads the fields by name and
// divides the bytes by 255.
struct EnvSettingsLightDefault {
    uint8_t r, g, b;
    float intensity;
    float azimuth;
    float elevation;
};

// Light 4's azimuth is 516 degrees, as the stored defaults have it.
constexpr EnvSettingsLightDefault ENV_SETTINGS_LIGHTS[MAP_ENV_LIGHTS] = {
    {192, 233, 255, 1.3f, 0.0f, 45.0f},   {248, 172, 124, 0.3f, 180.0f, -45.0f},
    {255, 221, 191, 0.1f, 72.0f, 15.0f},  {253, 204, 188, 0.1f, 144.0f, 15.0f},
    {255, 190, 199, 0.1f, 516.0f, 15.0f}, {255, 222, 189, 0.1f, 288.0f, 15.0f},
    {255, 237, 204, 0.3f, 0.0f, 90.0f},   {189, 254, 168, 0.15f, 0.0f, -90.0f},
};

// Each entry is blue, green, red, alpha, so key 4 is blue 200 with green and red 127. Entry i
// belongs to entry i of the distances below.
constexpr MapEnvByteColor ENV_SETTINGS_RING_LIGHTS[MAP_ENV_RING_KEYS] = {
    {127, 127, 127, 0}, {127, 200, 200, 0}, {127, 200, 180, 0},
    {150, 127, 170, 0}, {200, 127, 127, 0}, {200, 100, 100, 0},
};

// Fractions of the ramp's width, in ascending order, as EnvRingsBuildRamp takes the first key at
// or above a texel. Starting at 0 and ending at 1 puts every texel between two keys.
constexpr float ENV_SETTINGS_RING_DISTANCES[MAP_ENV_RING_KEYS] = {0.0f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f};

MapEnvWater EnvSettingsMakeDefaultWater() {
    MapEnvWater water;
    water.flags = 1;
    // Blue 50, green 16, red 9, alpha 0; the other colours here use the same order.
    water.surfaceDeepColor = {50, 16, 9, 0};
    water.surfaceShallowColor = {190, 168, 103, 0};
    water.patternColor = {255, 255, 255, 0};
    water.foamColor0 = {51, 126, 174, 38};
    water.foamColor1 = {255, 255, 255, 191};
    water.animAmplitude = 0.0f;
    water.depthAttenuation = 200.0f;
    water.animChoppiness = 0.0f;
    water.animWind = {-90.0f, -30.0f};
    water.bumpAmount = 300.0f;
    water.bumpAngle0 = 0.0f;
    water.bumpAngle1 = 40.0f;
    water.bumpScale0 = 0.1f;
    water.bumpScale1 = 0.1f;
    water.bumpSpeed0 = 1.0f;
    water.bumpSpeed1 = 1.0f;
    water.bumpTile0 = 1.8f;
    water.bumpTile1 = 2.6f;
    water.patternAngle = 0.0f;
    water.patternTile = 1.8f;
    water.patternSpeed = 1.0f;
    water.patternEdge = 1.0f;
    water.surfaceFresnel = 2.5f;
    water.foamSpawn = 0.5f;
    water.foamDissolve = 0.95f;
    water.foamDepthAttenuation = 0.9f;
    water.distortAmount = 0.15f;
    return water;
}

// Reports each component above 1 with its own text, then clamps to 0..1.
Vec4 EnvSettingsClampColor(const Vec4& color, const char* const (&texts)[4]) {
    // An array lets the loop pair each component with its own text. Negative components become 0
    // without a report, while 1.2 is reported and becomes 1.
    const float parts[4] = {color.x, color.y, color.z, color.w};
    float clamped[4];
    for (unsigned i = 0; i < 4; ++i) {
        ASSERTMSG(parts[i] <= 1.0f, texts[i]);
        // A NaN becomes 0.
        clamped[i] = parts[i] > 0.0f ? (parts[i] < 1.0f ? parts[i] : 1.0f) : 0.0f;
    }
    return {clamped[0], clamped[1], clamped[2], clamped[3]};
}

// In steps of 1/255. 199.99999 becomes 200, while 199.99 still rounds down to 199.
constexpr float ENV_SETTINGS_FLOOR_TOLERANCE = 0.001f;

// Expects components in 0..1, as EnvSettingsClampColor leaves them. At 1 the larger bias gives
// 255.5, which still rounds down to 255; a larger input could exceed a byte.
MapEnvByteColor EnvSettingsToBytes(const Vec4& c, float bias) {
    const auto byte = [bias](float v) { return uint8_t(std::floor(v * 255.0f + bias)); };
    return {byte(c.z), byte(c.y), byte(c.x), byte(c.w)};
}

}  // namespace

MapEnvWaterMaterial& MapEnvWaterMaterial::operator=(const MapEnvWaterMaterial& source) {
    // Without this test, Reset would empty the source before it is copied.
    if (this == &source)
        return *this;
    // AddArray appends, so the old entries must go first or they would stay in front of the new
    // ones.
    Reset();
    materialFile = source.materialFile;
    textures.AddArray(source.textures);
    constantTokens.AddArray(source.constantTokens);
    constantValues.AddArray(source.constantValues);
    return *this;
}

void MapEnvWaterMaterial::Reset() {
    materialFile = nullptr;
    textures.Trim(0);
    constantTokens.Trim(0);
    constantValues.Trim(0);
}

// The values are positional and must follow the field order of MapEnvEffect; the same holds for
// the other brace-built defaults.
MapEnvEffect EnvDefaultEffect() {
    return {{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1}, {0, 0, 0, 0}, 1.0f, 0.0f, 0.0f, 0.0f,
            6000.0f, 4000.0f, {1000.0f, 4500.0f}, {0.0f, 0.0f}};
}

MapEnvHaze EnvDefaultHaze() {
    return {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0}, {0, 0}, {0, 0}, 0.0f};
}

MapEnvLighting EnvDefaultLighting() {
    MapEnvLighting lighting = {};
    lighting.backlightColor = {0, 0, 0, 1};
    for (unsigned i = 0; i < MAP_ENV_LIGHTS; ++i) {
        const EnvSettingsLightDefault& d = ENV_SETTINGS_LIGHTS[i];
        // Light 0's red of 192 becomes 0.753. Alpha is 1 for each light, as the table has none.
        lighting.lights[i] = {{d.r / 255.0f, d.g / 255.0f, d.b / 255.0f, 1.0f}, d.intensity,
                              d.azimuth, d.elevation, 1};
    }
    return lighting;
}

MapEnvLightingChar EnvDefaultLightingChar() {
    return {0, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f};
}

// The shadow colours are not set and stay zero.
MapEnvColoredLightRings EnvDefaultRings() {
    MapEnvColoredLightRings rings = {};
    rings.range = {1000.0f, 20000.0f};
    for (unsigned i = 0; i < MAP_ENV_RING_KEYS; ++i) {
        rings.distances[i] = ENV_SETTINGS_RING_DISTANCES[i];
        rings.lightColors[i] = ENV_SETTINGS_RING_LIGHTS[i];
    }
    return rings;
}

MapEnvWind EnvDefaultWind() {
    return {};
}

MapEnvSky EnvDefaultSky() {
    return {0, 1.0f, 0.0f, 0.0f, 16.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 16.0f, 1.0f, 1.0f, 0.0f};
}

const MapEnvWater& EnvDefaultWater() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const MapEnvWater s_water = EnvSettingsMakeDefaultWater();
    return s_water;
}

// The inverse of the packing: red goes to x and blue to z, whatever their order in the byte
// colour.
Vec4 EnvByteColorToFloat(const MapEnvByteColor& color) {
    constexpr float scale = 1.0f / 255.0f;
    return {color.r * scale, color.g * scale, color.b * scale, color.a * scale};
}

// Adding 0.5 before rounding down gives the nearest byte: 0.5 is 127.5 and becomes 128, where
// EnvFloatToByteColorFloor gives 127.
MapEnvByteColor EnvFloatToByteColorNearest(const Vec4& color) {
    static const char* const texts[4] = {"color.x <= 1.0f", "color.y <= 1.0f", "color.z <= 1.0f",
                                         "color.w <= 1.0f"};
    return EnvSettingsToBytes(EnvSettingsClampColor(color, texts), 0.5f);
}

MapEnvByteColor EnvFloatToByteColorFloor(const Vec4& color) {
    static const char* const texts[4] = {"c.x <= 1.0f", "c.y <= 1.0f", "c.z <= 1.0f", "c.w <= 1.0f"};
    // Down, past the last thousandth of a step: the blend's float noise
    // (a byte b coming back as b - 1e-5) must not cost a byte.
    return EnvSettingsToBytes(EnvSettingsClampColor(color, texts), ENV_SETTINGS_FLOOR_TOLERANCE);
}

// Type 0 is the near colour, 1 the far colour and 2 the height colour, by the order of the array
// below.
MapEnvByteColor EnvHazeColorBytes(const MapEnvHaze& haze, unsigned type) {
    ASSERT(type < MAP_ENV_HAZE_COLORS);
    const Vec4* colors[MAP_ENV_HAZE_COLORS] = {&haze.nearColor, &haze.farColor, &haze.heightColor};
    // Tests the index again, so a bad type that gets past the assert yields a zero colour instead
    // of reading beyond the array.
    return type < MAP_ENV_HAZE_COLORS ? EnvFloatToByteColorNearest(*colors[type]) : MapEnvByteColor{};
}

}  // namespace NMap::IEnv
