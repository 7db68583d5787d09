// The groups of one environment record, read in stored order into the
// environment's settings. Every count is checked against what its array
// holds and against the groups the settings have room for; a null
// reference inside an array leaves its variant at its default.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Environment/EnvImportInt.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap::IEnv {

namespace {

using NPackFile::TPackArray;
using NPackFile::TPackPtr;

// Multiplies an angle in radians to give degrees.
constexpr float kEnvDegreesPerRadian = 57.2957763671875f;
// Particle-field flags: bits 1 to 3 say the field draws, bits 5 to 7 how
// it blends.
constexpr uint32_t kEnvFieldDrawBits = 0xE;
constexpr uint32_t kEnvFieldBlendBits = 0xE0;
constexpr uint32_t kEnvFieldBlendAdd = 0x20;
constexpr uint32_t kEnvFieldBlendAlpha = 0x40;

// Calls f(index, record) for each non-null reference among the first
// limit of the array.
template <class T, class F>
void EnvEachRef(const TPackArray<TPackPtr<T>>& array, uint32_t limit, F&& f) {
    // The index passed on is the position in the array, not a running count: for a null reference
    // followed by a record, f is called once, with 1. Without data the limit drops to 0, whatever
    // count the array claims.
    const TPackPtr<T>* refs = array.Data();
    const uint32_t count = std::min(array.Count(), refs ? limit : 0u);
    for (uint32_t i = 0; i < count; ++i) {
        if (const T* record = refs[i].Get())
            f(i, *record);
    }
}

// The stored records are byte-packed: their float arrays are read bytewise.
Vec2 EnvVec2(const float* v) {
    // The copy avoids loading a float from an address that may not be aligned for one.
    float f[2];
    std::memcpy(f, v, sizeof(f));
    return {f[0], f[1]};
}
Vec4 EnvVec4(const float* v) {
    float f[4];
    std::memcpy(f, v, sizeof(f));
    return {f[0], f[1], f[2], f[3]};
}

// A stored byte4 colour (blue, green, red, alpha) as floats.
Vec4 EnvColor4(const uint8_t* bgra) { return EnvByteColorToFloat({bgra[0], bgra[1], bgra[2], bgra[3]}); }
// A stored byte3 colour with alpha 1.
Vec4 EnvColor3(const uint8_t* bgr) { return EnvByteColorToFloat({bgr[0], bgr[1], bgr[2], 255}); }
// For settings that keep colours as bytes; the two functions above serve those that keep floats.
MapEnvByteColor EnvByteColor(const uint8_t* bgra) { return {bgra[0], bgra[1], bgra[2], bgra[3]}; }

// Replaces the environment's layers with those of the record. A record without layers still hands
// over an empty list, and EnvImportCommon marks the clouds as present all the same.
void EnvImportClouds(IEnvImportContext* context, const PackMapEnvDataClouds& clouds, CIEnvironment* environment) {
    const PackMapEnvDataLayer* stored = clouds.layers.Data();
    const uint32_t count = stored ? clouds.layers.Count() : 0;
    TFArray<MapEnvCloudLayer> layers;
    layers.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        const PackMapEnvDataLayer& source = stored[i];
        MapEnvCloudLayer& layer = layers[i];
        // Whatever the record does not supply below, such as missing attribute entries or the fade
        // values, stays zero.
        layer = {};
        layer.altitude = source.altitude;
        layer.cutOut = source.cutOut;
        layer.depth = source.depth;
        layer.extent = source.extent;
        layer.scale = source.scale;
        layer.texture = EnvImportFileName(context, source.texture);
        const PackMapEnvDataLayerAttributes* attributes = source.attributes.Data();
        const uint32_t given = attributes ? source.attributes.Count() : 0;
        if (given != MAP_ENV_GROUP_TYPES)
            LogMsg(LOG_SEVERITY_ERROR, "Environment: srcLayer->attributeCount == MAP_ENV_GROUP_TYPES (%u)", given);
        // Entries beyond the group types are ignored, and missing ones keep their zeros: with two
        // stored, entries 0 and 1 are filled.
        for (uint32_t g = 0; g < std::min(given, MAP_ENV_GROUP_TYPES); ++g) {
            const PackMapEnvDataLayerAttributes& a = attributes[g];
            layer.attributes[g] = {a.brightness, a.density, a.haze, a.lightIntensity, EnvVec2(a.velocity)};
        }
        // The layer has one fade for all its variants, taken from the underwater entry. With a
        // short array that entry may not exist, so the fade then stays zero.
        if (given >= MAP_ENV_GROUP_TYPES) {
            layer.fadeEnd = attributes[MAP_ENV_GROUP_UNDERWATER].fadeEnd;
            layer.fadeWidth = attributes[MAP_ENV_GROUP_UNDERWATER].fadeWidth;
        }
    }
    environment->SetClouds(layers.Ptr(), count);
}

// Writes the range and all keys over what the caller put in rings; EnvImportCommon passes in the
// defaults.
void EnvImportRings(const PackMapEnvDataColoredLightRings& source, MapEnvColoredLightRings* rings) {
    rings->range = EnvVec2(source.range);
    for (uint32_t k = 0; k < MAP_ENV_RING_KEYS; ++k) {
        rings->distances[k] = source.distances[k];
        rings->lightColors[k] = EnvByteColor(source.lightColors[k]);
        rings->shadowColors[k] = EnvByteColor(source.shadowColors[k]);
    }
}

void EnvImportEffect(const PackMapEnvDataEffect& source, MapEnvEffect* effect) {
    effect->glow = EnvColor4(source.glow);
    effect->tintColor = EnvColor4(source.tintColor);
    // The target colour is kept as three components, so the stored alpha is dropped.
    const Vec4 target = EnvColor4(source.tintTargetColor);
    effect->tintTargetColor = {target.x, target.y, target.z};
    effect->glowLevel = EnvColor4(source.glowLevel);
    effect->saturation = source.saturation;
    effect->tintAmount = source.tintAmount;
    effect->tintFocus = source.tintFocus;
    effect->glowAmplify = source.glowAmplify;
    effect->focalDepth = source.focalDepth;
    effect->focalRange = source.focalRange;
    effect->flatteningRange = EnvVec2(source.flatteningRange);
    effect->flatteningCharacterRange = EnvVec2(source.flatteningCharacterRange);
}

void EnvImportHaze(const PackMapEnvDataHaze& source, MapEnvHaze* haze) {
    haze->nearColor = EnvColor4(source.nearColor);
    haze->farColor = EnvColor4(source.farColor);
    haze->heightColor = EnvColor4(source.heightColor);
    haze->distRange = EnvVec2(source.distRange);
    haze->heightRange = EnvVec2(source.heightRange);
    haze->sunDirRange = EnvVec2(source.sunDirRange);
    haze->depthCue = source.depthCue;
}

// Turns the stored direction vector into two angles, which do not depend on its length. The
// direction (1, 1, 0) gives azimuth 45 and elevation 0; (0, 0, 1) gives azimuth 0 and elevation
// 90.
MapEnvLight EnvImportLight(const PackMapEnvDataLight& source) {
    const float x = source.direction[0];
    const float y = source.direction[1];
    const float z = source.direction[2];
    MapEnvLight light = {};
    light.color = EnvColor3(source.color);
    light.intensity = source.intensity;
    // atan2 covers the full circle, from -180 to 180 degrees, and accepts x = 0.
    light.azimuth = std::atan2(y, x) * kEnvDegreesPerRadian;
    // The second argument is the length in the horizontal plane and never negative, so the
    // elevation stays within -90 to 90 degrees.
    light.elevation = std::atan2(z, std::sqrt(x * x + y * y)) * kEnvDegreesPerRadian;
    // Set only for lights that were read. A slot whose reference is null keeps the 0 from the
    // cleared lighting record and so stays disabled.
    light.enabled = 1;
    return light;
}

void EnvImportLighting(const PackMapEnvDataLighting& source, MapEnvLighting* lighting) {
    *lighting = {};
    // Too many lights are only reported, whereas too many lighting records make
    // EnvImportLightingGroup fail.
    if (source.lights.Count() > MAP_ENV_LIGHTS)
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a lighting record has %u lights; the first %u are used",
               source.lights.Count(), MAP_ENV_LIGHTS);
    EnvEachRef(source.lights, MAP_ENV_LIGHTS,
               [&](uint32_t j, const PackMapEnvDataLight& light) { lighting->lights[j] = EnvImportLight(light); });
    lighting->backlightColor = EnvColor3(source.backlightColor);
    lighting->backlightIntensity = source.backlightIntensity;
    // An intensity of zero or below leaves the backlight disabled, though its colour and intensity
    // are still stored.
    lighting->backlightEnabled = source.backlightIntensity > 0.0f ? 1 : 0;
    lighting->shadowInfluence = source.shadowInfluence;
}

// 0 skips the group, else exactly two groups of four records.
bool EnvImportLightingChar(const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    const uint32_t count = record.lightingCharGroups.Count();
    const PackMapEnvDataLightingCharGroup* groups = record.lightingCharGroups.Data();
    // An empty array is valid and leaves the present bit clear.
    if (!count)
        return true;
    // A count without data is an error here, while most other groups treat it as an empty array.
    if (count != MAP_ENV_DAY_NIGHT || !groups) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a character-lighting array has %u groups, not 2", count);
        return false;
    }
    for (uint32_t g = 0; g < MAP_ENV_DAY_NIGHT; ++g) {
        const PackMapEnvDataLightingChar* records = groups[g].lightingChar.Data();
        // Checked inside the loop, so when the second group is bad the first has already been set;
        // the present bit is then still clear.
        if (groups[g].lightingChar.Count() != ENV_PACK_CHAR_GROUP_RECORDS || !records) {
            LogMsg(LOG_SEVERITY_ERROR, "Environment: a character-lighting group has %u records, not 4",
                   groups[g].lightingChar.Count());
            return false;
        }
        // All four records must be there, but only the first one is used.
        const PackMapEnvDataLightingChar& first = records[0];
        environment->SetLightingChar(g, {uint32_t(first.flags & 1u), first.saturation, first.sunScale, first.sunFill,
                                         first.ambScale, first.ambFill});
    }
    environment->m_present |= ENV_PRESENT_LIGHTING_CHAR;
    return true;
}

MapEnvParticleField EnvImportField(IEnvImportContext* context, const PackMapEnvDataPField& source) {
    MapEnvParticleField field = {};
    field.altitude = source.altitude;
    field.angle = EnvVec2(source.angle);
    field.clusterCount = source.clusterCount;
    field.clustering = EnvVec2(source.clustering);
    field.depth = source.depth;
    field.deviation = source.deviation;
    field.deviationSpeed = EnvVec2(source.deviationSpeed);
    field.fade = source.fade;
    field.extent = source.extent;
    field.fieldDirection = {source.fieldDirection[0], source.fieldDirection[1], source.fieldDirection[2]};
    // A field without blend bits gets them from its type: flags 0x0E become 0x2E for type 2 or 3
    // and 0x4E for any other type. Flags such as 0x8E already name a blend and stay as they are.
    uint32_t flags = source.flags;
    if (!(flags & kEnvFieldBlendBits))
        flags |= (source.type == 2 || source.type == 3) ? kEnvFieldBlendAdd : kEnvFieldBlendAlpha;
    field.flags = int32_t(flags);
    field.period = EnvVec2(source.period);
    field.lifetime = EnvVec2(source.lifetime);
    field.opacity = EnvVec2(source.opacity);
    field.particleCount = source.particleCount;
    field.rotation = EnvVec2(source.rotation);
    field.scaleX = EnvVec2(source.scaleX);
    field.scaleY = EnvVec2(source.scaleY);
    field.seed = source.seed;
    field.speed = EnvVec2(source.speed);
    field.texColRow[0] = source.texColRow[0];
    field.texColRow[1] = source.texColRow[1];
    field.texFPS = source.texFPS;
    field.texPath = EnvImportFileName(context, source.texPath);
    field.type = source.type;
    return field;
}

// A single field that draws nothing stands for no particle fields at all.
void EnvImportFields(IEnvImportContext* context, const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    const uint32_t count = record.particleFields.Count();
    const TPackPtr<PackMapEnvDataPField>* refs = record.particleFields.Data();
    // Stays null for an empty array, for one without data, and when the first reference is null.
    const PackMapEnvDataPField* first = (count && refs) ? refs[0].Get() : nullptr;
    TFArray<MapEnvParticleField> fields;
    // Only a lone field is tested for its draw bits. Among two or more, a field that draws nothing
    // is imported like the rest.
    if (!(count == 1 && first && !(first->flags & kEnvFieldDrawBits))) {
        // The index is ignored and each field is appended, so null references close up instead of
        // leaving a gap. The limit is the array's own count, which means no field is cut off.
        EnvEachRef(record.particleFields, count, [&](uint32_t, const PackMapEnvDataPField& field) {
            fields.Add(EnvImportField(context, field));
        });
    }
    environment->SetParticleFields(fields.Ptr(), fields.Count());
}

void EnvImportCutouts(const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    const PackMapEnvDataPFieldCutout* stored = record.particleFieldCutouts.Data();
    // The count is taken as 0 without data, so the loop below never reads through a null pointer.
    const uint32_t count = stored ? record.particleFieldCutouts.Count() : 0;
    TFArray<MapEnvCutout> cutouts;
    cutouts.SetCount(count);
    for (uint32_t i = 0; i < count; ++i)
        cutouts[i] = {EnvVec4(stored[i].x), EnvVec4(stored[i].y), EnvVec4(stored[i].z)};
    environment->SetCutouts(cutouts.Ptr(), count);
}

MapEnvSky EnvImportSky(const PackMapEnvDataSky& s) {
    // The values are matched by position, so this list must follow the member order of MapEnvSky
    // exactly; a swap between two floats would compile unnoticed. Only bit 0 of the stored flags
    // is kept.
    return {uint32_t(s.flags & 1u), s.dayBrightness,      s.dayHazeBottom,     s.dayHazeDensity,
            s.dayHazeFalloff,       s.dayLightIntensity,  s.dayStarDensity,    s.nightBrightness,
            s.nightHazeBottom,      s.nightHazeDensity,   s.nightHazeFalloff,  s.nightLightIntensity,
            s.nightStarDensity,     s.verticalOffset};
}

MapEnvSkyCardAttributes EnvImportCardAttributes(IEnvImportContext* context,
                                                const PackMapEnvDataSkyCardAttributes& a) {
    MapEnvSkyCardAttributes out = {};
    out.azimuth = a.azimuth;
    out.brightness = a.brightness;
    out.density = a.density;
    out.hazeDensity = a.hazeDensity;
    out.latitude = a.latitude;
    out.lightIntensity = a.lightIntensity;
    out.minHaze = a.minHaze;
    out.scale = EnvVec2(a.scale);
    out.speed = a.speed;
    // Null when the card has no name for this variant.
    out.texture = EnvImportFileName(context, a.texture);
    out.textureUV = EnvVec4(a.textureUV);
    return out;
}

void EnvImportSkyCards(IEnvImportContext* context, const PackMapEnvDataSkyCards& source,
                       CIEnvironment* environment) {
    const PackMapEnvDataSkyCard* stored = source.cards.Data();
    const uint32_t count = stored ? source.cards.Count() : 0;
    TFArray<MapEnvSkyCard> cards;
    cards.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Day and night are separate records inside each stored card, so each variant carries its
        // own texture, position and scale.
        cards[i].attributes[MAP_ENV_GROUP_DAY] = EnvImportCardAttributes(context, stored[i].day);
        cards[i].attributes[MAP_ENV_GROUP_NIGHT] = EnvImportCardAttributes(context, stored[i].night);
        // Copied whole, unlike the sky and water flags, which are cut down to bit 0.
        cards[i].flags = stored[i].flags;
    }
    environment->SetSkyCards(cards.Ptr(), count);
}

MapEnvWater EnvImportWater(IEnvImportContext* context, const PackMapEnvDataWater& source) {
    // Starts from the default water, so any setting not assigned below keeps its default value.
    MapEnvWater water = EnvDefaultWater();
    water.flags = source.waterFlags & 1u;
    water.surfaceShallowColor = EnvByteColor(source.surfaceShallowColor);
    water.surfaceDeepColor = EnvByteColor(source.surfaceDeepColor);
    water.patternColor = EnvByteColor(source.patternColor);
    water.foamColor0 = EnvByteColor(source.foamColor0);
    water.foamColor1 = EnvByteColor(source.foamColor1);
    water.animAmplitude = source.animAmplitude;
    water.animChoppiness = source.animChoppiness;
    water.animWind = EnvVec2(source.animWind);
    water.bumpAmount = source.bumpAmount;
    water.bumpAngle0 = source.bumpAngle0;
    water.bumpAngle1 = source.bumpAngle1;
    water.bumpScale0 = source.bumpScale0;
    water.bumpScale1 = source.bumpScale1;
    water.bumpSpeed0 = source.bumpSpeed0;
    water.bumpSpeed1 = source.bumpSpeed1;
    water.bumpTile0 = source.bumpTile0;
    water.bumpTile1 = source.bumpTile1;
    water.patternAngle = source.patternAngle;
    water.patternTile = source.patternTile;
    water.patternSpeed = source.patternSpeed;
    water.patternEdge = source.patternEdge;
    water.surfaceFresnel = source.surfaceFresnel;
    water.distortAmount = source.distortAmount;
    water.depthAttenuation = source.depthAttenuation;
    water.foamSpawn = source.foamSpawn;
    water.foamDissolve = source.foamDissolve;
    water.foamDepthAttenuation = source.foamDepthAttenuation;
    MapEnvWaterMaterial& material = water.material;
    material.materialFile = EnvImportFileName(context, source.materialFilename);
    // Drops textures that came with the default water; without this the record's names would be
    // appended after them.
    material.textures.SetCount(0);
    const TPackPtr<char16_t>* textures = source.textureFilenames.Data();
    // A name that is empty or cannot be read adds a null entry rather than being skipped, so the
    // later textures keep their positions.
    for (uint32_t i = 0, count = textures ? source.textureFilenames.Count() : 0; i < count; ++i)
        material.textures.Add(EnvImportFileName(context, textures[i]));
    const uint32_t* tokens = source.constantTokens.Data();
    const float(*values)[4] = source.constantValues.Data();
    // Tokens and values are parallel arrays, and an array without data counts as empty, which also
    // leaves the other one unused.
    const uint32_t tokenCount = tokens ? source.constantTokens.Count() : 0;
    const uint32_t valueCount = values ? source.constantValues.Count() : 0;
    if (tokenCount != valueCount)
        LogMsg(LOG_SEVERITY_ERROR, "Environment: data.constantTokenCount == data.constantValueCount (%u, %u)",
               tokenCount, valueCount);
    material.constantTokens.SetCount(0);
    material.constantValues.SetCount(0);
    // Only complete pairs are taken: five tokens with four values give four constants, and the
    // fifth token is dropped. Both lists therefore always end up the same length.
    for (uint32_t i = 0; i < std::min(tokenCount, valueCount); ++i) {
        material.constantTokens.Add(tokens[i]);
        material.constantValues.Add(EnvVec4(values[i]));
    }
    return water;
}

// Each byte b stands for b / 256 of its range.
MapEnvWind EnvImportWind(const PackMapEnvDataWind& source) {
    // The divisor is 256, so the upper end is never reached: an azimuth byte of 64 gives 90
    // degrees and 255 gives about 358.6. For speed, 128 gives 1000.
    const auto span = [](uint8_t b, float hi) { return float(b) * hi / 256.0f; };
    MapEnvWind wind = {};
    wind.azimuth = span(source.azimuth, 360.0f);
    wind.elevation = span(source.elevation, 360.0f);
    wind.gust = span(source.gust, 2000.0f);
    wind.gustFreq = span(source.gustFreq, 10.0f);
    wind.gustSpeed = span(source.gustSpeed, 2.0f);
    wind.noise = span(source.noise, 1.0f);
    wind.speed = span(source.speed, 2000.0f);
    return wind;
}

// The night-water byte of nightMods[index], or the report when it is
// missing (the byte keeps its default).
void EnvImportNightMod(const PackMapEnvDataCommon& record, uint32_t index, const char* missing,
                       CIEnvironment* environment) {
    // A null missing text makes the absence silent, as the lighting group wants it.
    const uint8_t* mods = record.nightMods.Data();
    if (mods && record.nightMods.Count() > index)
        environment->m_nightMods[index] = mods[index];
    else if (missing)
        LogMsg(LOG_SEVERITY_ERROR, "Environment: %s", missing);
}

// Groups held as one reference per variant: what the array holds, up to
// the three variants.
template <class T, class R, class F>
void EnvImportVariants(const TPackArray<TPackPtr<T>>& array, uint32_t bit, CIEnvironment* environment,
                       void (CIEnvironment::*set)(unsigned, const R&), F&& convert) {
    // Presence depends on the array's count alone. An array holding nothing but null references
    // still sets the bit, and its variants keep the values the environment had before.
    if (!array.Count())
        return;
    // The array index is the variant number, so a null reference leaves just its own variant
    // untouched. References past the last variant are ignored without a report.
    EnvEachRef(array, MAP_ENV_GROUP_TYPES,
               [&](uint32_t i, const T& record) { (environment->*set)(i, convert(record)); });
    environment->m_present |= bit;
}

void EnvImportEffectGroup(const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    // Looked up before the array is examined, so a record without the byte is reported even if it
    // has no effect group.
    EnvImportNightMod(record, MAP_ENV_NIGHT_MOD_EFFECT, "src.nightModCount >= NIGHT_WATER_MOD_EFFECT_DATA",
                      environment);
    EnvImportVariants(record.effect, ENV_PRESENT_EFFECT, environment, &CIEnvironment::SetEffect,
                      [&](const PackMapEnvDataEffect& source) {
                          // Cleared first because EnvImportEffect assigns member by member and
                          // does not reset the rest.
                          MapEnvEffect effect = {};
                          EnvImportEffect(source, &effect);
                          return effect;
                      });
}

void EnvImportHazeGroup(const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    EnvImportNightMod(record, MAP_ENV_NIGHT_MOD_HAZE, "src.nightModCount >= NIGHT_WATER_MOD_HAZE_DATA",
                      environment);
    EnvImportVariants(record.haze, ENV_PRESENT_HAZE, environment, &CIEnvironment::SetHaze,
                      [&](const PackMapEnvDataHaze& source) {
                          MapEnvHaze haze = {};
                          EnvImportHaze(source, &haze);
                          return haze;
                      });
}

bool EnvImportLightingGroup(const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    // Passes no text, so a record without this byte goes unreported, unlike the effect and haze
    // groups.
    EnvImportNightMod(record, MAP_ENV_NIGHT_MOD_LIGHTING, nullptr, environment);
    const PackMapEnvDataLighting* groups = record.lighting.Data();
    const uint32_t count = groups ? record.lighting.Count() : 0;
    // Checked before anything is set, so a rejected array leaves the lighting settings as they
    // were.
    if (count > MAP_ENV_GROUP_TYPES) {
        LogMsg(LOG_SEVERITY_ERROR, "Environment: a lighting array has %u records, more than 3", count);
        return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Needs no initial value, since EnvImportLighting clears the record before filling it.
        MapEnvLighting lighting;
        EnvImportLighting(groups[i], &lighting);
        environment->SetLighting(i, lighting);
    }
    // The count is already 0 when the array has no data, so the bit is set only if at least one
    // variant was stored.
    if (count)
        environment->m_present |= ENV_PRESENT_LIGHTING;
    return true;
}

void EnvImportSystems(IEnvImportContext* context, const PackMapEnvDataCommon& record,
                      CIEnvironment* environment) {
    // Array groups go by their count, the single records further down by whether their reference
    // is set. Particle fields are marked present even when EnvImportFields ends with an empty
    // list, so a record can state that it has none.
    if (record.particleFields.Count()) {
        EnvImportFields(context, record, environment);
        environment->m_present |= ENV_PRESENT_PARTICLE_FIELDS;
    }
    if (record.particleFieldCutouts.Count()) {
        EnvImportCutouts(record, environment);
        environment->m_present |= ENV_PRESENT_CUTOUTS;
    }
    if (const PackMapEnvDataSky* sky = record.sky.Get()) {
        environment->SetSky(EnvImportSky(*sky));
        environment->m_present |= ENV_PRESENT_SKY;
    }
    if (const PackMapEnvDataSkyCards* cards = record.skyCards.Get()) {
        EnvImportSkyCards(context, *cards, environment);
        environment->m_present |= ENV_PRESENT_SKY_CARDS;
    }
    // Read by EnvImportSpawns, which gets the context as well as the environment; the present bit
    // is set whatever the record contains.
    if (const PackMapEnvDataSpawnGroups* spawns = record.spawns.Get()) {
        EnvImportSpawns(context, *spawns, environment);
        environment->m_present |= ENV_PRESENT_SPAWNS;
    }
}

}  // namespace

const char16_t* EnvImportFileName(IEnvImportContext* context, const TPackPtr<char16_t>& field) {
    char16_t name[1024];
    // The buffer holds 1024 units. A failed read and an empty string both come back as null, so
    // callers have a single case for "no file".
    if (!NPackFile::PackReadString(field, name, 1024) || !name[0])
        return nullptr;
    // The buffer ends with this call, so callers get the interned name and never a pointer into
    // it.
    return context->InternFileName(name);
}

// Fills the environment from the record, one group after another, and sets a present bit for each
// group found. Only the lighting and character-lighting groups can make it fail; the groups read
// before that keep their values and bits.
bool EnvImportCommon(IEnvImportContext* context, const PackMapEnvDataCommon& record, CIEnvironment* environment) {
    // Clears the bits but not the settings. In a local environment, what EnvImportLocal copied
    // from the global stays in place, while the bits tell only which groups this record holds.
    environment->m_present = 0;
    environment->m_bindTarget = record.bindTarget;
    if (const PackMapEnvDataClouds* clouds = record.clouds.Get()) {
        EnvImportClouds(context, *clouds, environment);
        environment->m_present |= ENV_PRESENT_CLOUDS;
    }
    if (record.audio.Count()) {
        // At most one token each for day and night; a null reference leaves its token as it was.
        EnvEachRef(record.audio, MAP_ENV_DAY_NIGHT,
                   [&](uint32_t i, const PackMapEnvDataAudio& audio) { environment->SetAudio(i, audio.token); });
        environment->m_present |= ENV_PRESENT_AUDIO;
    }
    EnvImportVariants(record.coloredLightRings, ENV_PRESENT_RINGS, environment, &CIEnvironment::SetColoredLightRings,
                      [](const PackMapEnvDataColoredLightRings& source) {
                          MapEnvColoredLightRings rings = EnvDefaultRings();
                          EnvImportRings(source, &rings);
                          return rings;
                      });
    EnvImportEffectGroup(record, environment);
    EnvImportHazeGroup(record, environment);
    // On failure the systems, water and wind below are not read. The character lighting is not
    // looked at either when the lighting group has already failed.
    if (!EnvImportLightingGroup(record, environment) || !EnvImportLightingChar(record, environment))
        return false;
    EnvImportSystems(context, record, environment);
    EnvImportVariants(record.water, ENV_PRESENT_WATER, environment, &CIEnvironment::SetWater,
                      [&](const PackMapEnvDataWater& source) { return EnvImportWater(context, source); });
    // Wind holds no file names, so its converter needs no context and is passed directly.
    EnvImportVariants(record.wind, ENV_PRESENT_WIND, environment, &CIEnvironment::SetWind, EnvImportWind);
    return true;
}

}  // namespace NMap::IEnv
