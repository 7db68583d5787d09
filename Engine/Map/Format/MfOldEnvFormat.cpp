/*
 * Describes the stored layout of chunk "env" for each version from the oldest readable one on, and
 * joins it with that version's conversion step in a table indexed by version number. Builder
 * functions add a record's fields in stored order, with conditions on the version, and run at
 * compile time. Records are built from the innermost outwards, because a parent's definition holds
 * the address of its child's. Selector functions map a version to the first version with the same
 * layout, or to the environment module's own definition once the record has its current form.
 * MfOldEnvRootDef is the bounds-checked way into the table.
 */
#include "Engine/Map/Format/MfOldEnvFormat.h"

#include "Engine/Map/Format/MfOldEnvSteps.h"
#include "Services/Packfile/PackDef.h"

#include <array>
#include <utility>

using namespace NPackFile;

namespace {

// A definition built at compile time: fields in order, then the terminator
// naming the record and its bytes.
struct SMfEnvDef {
    // Room for the fields and the terminator. The longest record built here is the water of
    // versions 31 to 40, with 28 fields and so 29 entries. Going past the end is not allowed in a
    // constant expression, so a record that outgrows the array fails to compile.
    PackTypeDef fields[40] = {};
    unsigned count = 0;
    unsigned bytes = 0;

    // Points into this object, so a definition that others refer to must be a constexpr variable
    // with static storage, not a local or temporary one.
    constexpr const PackTypeDef* Get() const { return fields; }
};

// Arrays take 8 bytes in their parent whatever they hold, and pointers 4, so a change inside an
// element leaves the parent's size alone. Inline records and fixed arrays would fall to the
// default of 4, which is why their callers pass a size to MfEnvAdd.
constexpr unsigned MfEnvKindBytes(uint32_t kind) {
    switch (kind) {
    case PACK_TYPE_BYTE:
        return 1;
    case PACK_TYPE_WORD:
        return 2;
    case PACK_TYPE_BYTE3:
        return 3;
    case PACK_TYPE_QWORD:
    case PACK_TYPE_FLOAT2:
    case PACK_TYPE_DWORD2:
    case PACK_TYPE_ARRAY:
    case PACK_TYPE_POINTER_ARRAY:
        return 8;
    case PACK_TYPE_FLOAT3:
        return 12;
    case PACK_TYPE_FLOAT4:
        return 16;
    default:  // 32-bit values, pointers and texts
        return 4;
    }
}

// bytes: of an inline record or fixed array (their size is their element's).
constexpr void MfEnvAdd(SMfEnvDef& def, uint32_t type, const char* name, const void* reference = nullptr,
                        uint32_t arrayCount = 0, unsigned bytes = 0) {
    // The entry keeps the type with its hint bits, while the size is looked up without them: a
    // byte with PACK_HINT_HEX still counts 1. A bytes argument of 0 means the size follows from
    // the kind.
    def.fields[def.count++] = {type, name, reference, arrayCount};
    def.bytes += bytes ? bytes : MfEnvKindBytes(PACK_DEF_TYPE(type));
}

constexpr SMfEnvDef MfEnvEnd(SMfEnvDef def, const char* name) {
    // The terminator takes the next free entry without raising count, and carries the record's
    // total size where other entries have their array count.
    def.fields[def.count] = {PACK_TYPE_TERMINATOR, name, nullptr, def.bytes};
    return def;
}

// --- Records, each with the versions of its changes. A builder is called
// with the first version of each of its layouts; the current layout is the
// environment module's own.

// 68 to 70: a backlight record; 71 has its colour and intensity inline.
constexpr SMfEnvDef MfEnvLighting(uint32_t v) {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "lights", g_packMapEnvDataLightDef);
    // The additions go at the end: 8 bytes for the list alone, 12 from 65 on, 16 from 68 on.
    if (v >= 65)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "shadowInfluence");
    if (v >= 68)
        MfEnvAdd(def, PACK_TYPE_POINTER, "backlight", g_packMapEnvDataLightDef);
    return MfEnvEnd(def, "PackMapEnvDataLighting");
}

// Before 32 each layer has a day and a night block of its own.
constexpr SMfEnvDef s_envLayerDayNight = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_FLOAT, "density");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "depth");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "haze");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "lightIntensity");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "velocity");
    return MfEnvEnd(def, "PackMapEnvDataLayerDayNight");
}();

// The fields of the older day and night blocks without the depth, which moves up into the layer at
// 32. Brightness goes in front at 42 and shifts the rest by 4 bytes. That makes 24 bytes again,
// the size of the old block but with another field order, so the size does not tell the two apart.
constexpr SMfEnvDef MfEnvLayerAttributes(uint32_t v) {
    SMfEnvDef def;
    if (v >= 42)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "brightness");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "density");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "haze");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "lightIntensity");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "velocity");
    return MfEnvEnd(def, "PackMapEnvDataLayerAttributes");
}
constexpr SMfEnvDef s_envLayerAttributes32 = MfEnvLayerAttributes(32);
constexpr SMfEnvDef s_envLayerAttributes42 = MfEnvLayerAttributes(42);

constexpr SMfEnvDef MfEnvLayer(uint32_t v) {
    // The record has 68 bytes at 29 and 72 at 30. At 32 the two inline blocks give way to a list,
    // which leaves 36, and the extent makes it 40 from 37 on.
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_FLOAT, "altitude");
    if (v >= 30)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "cutOut");
    if (v >= 32)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "depth");
    if (v >= 37)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "extent");
    if (v < 32) {
        // The blocks are stored inside the layer, 24 bytes each, so their size is passed along;
        // without it each would count as 4 and the layer's total would be wrong.
        MfEnvAdd(def, PACK_TYPE_STRUCT, "day", s_envLayerDayNight.Get(), 0, s_envLayerDayNight.bytes);
        MfEnvAdd(def, PACK_TYPE_STRUCT, "night", s_envLayerDayNight.Get(), 0, s_envLayerDayNight.bytes);
    }
    MfEnvAdd(def, PACK_TYPE_FLOAT, "scale");
    MfEnvAdd(def, PACK_TYPE_FILENAME, "texture");
    if (v >= 32)
        MfEnvAdd(def, PACK_TYPE_ARRAY, "attributes",
                 v >= 42 ? s_envLayerAttributes42.Get() : s_envLayerAttributes32.Get());
    MfEnvAdd(def, PACK_TYPE_WSTRING, "name");
    MfEnvAdd(def, PACK_TYPE_DWORD, "reserved");
    return MfEnvEnd(def, "PackMapEnvDataLayer");
}

// One definition for each V used, with an address of its own that the clouds record can refer to.
// V has to be the first version of a layout, as in the selector below.
template <uint32_t V>
constexpr SMfEnvDef s_envLayer = MfEnvLayer(V);

template <uint32_t V>
constexpr SMfEnvDef s_envClouds = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_ARRAY, "layers", s_envLayer<V>.Get());
    return MfEnvEnd(def, "PackMapEnvDataClouds");
}();

constexpr const PackTypeDef* MfEnvCloudsDef(uint32_t v) {
    // Tested from the newest down, so the first match is the latest layout not newer than v:
    // version 39 fails 43 and 42 and takes 37. The layer's own fields are the same at 37 and 42,
    // but its attributes differ, and a change that deep needs a new definition at each level above
    // it.
    return v >= 43   ? g_packMapEnvDataCloudsDef
           : v >= 42 ? s_envClouds<42>.Get()
           : v >= 37 ? s_envClouds<37>.Get()
           : v >= 32 ? s_envClouds<32>.Get()
           : v >= 30 ? s_envClouds<30>.Get()
                     : s_envClouds<29>.Get();
}

// 44 to 49: one colour list; 50 splits it into light and shadow colours.
constexpr SMfEnvDef s_envRings44 = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "range");
    // Fixed arrays are stored inline: 6 entries of 4 bytes are the 24 passed here, and the whole
    // record has 8 + 24 + 24 = 56 bytes.
    MfEnvAdd(def, PACK_TYPE_FIXED_ARRAY, "colors", PackDefByte4, 6, 24);
    MfEnvAdd(def, PACK_TYPE_FIXED_ARRAY, "distances", PackDefFloat, 6, 24);
    return MfEnvEnd(def, "PackMapEnvDataColoredLightRings");
}();

constexpr SMfEnvDef MfEnvEffect(uint32_t v) {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_BYTE4, "glow");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "tintColor");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "tintTargetColor");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "saturation");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "tintAmount");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "tintFocus");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "glowLevel");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "glowAmplify");
    if (v >= 38) {
        MfEnvAdd(def, PACK_TYPE_FLOAT, "focalDepth");
        MfEnvAdd(def, PACK_TYPE_FLOAT, "focalRange");
    }
    if (v >= 60)
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "flatteningRange");
    return MfEnvEnd(def, "PackMapEnvDataEffect");
}
template <uint32_t V>
constexpr SMfEnvDef s_envEffect = MfEnvEffect(V);

constexpr const PackTypeDef* MfEnvEffectDef(uint32_t v) {
    // Version 60 differs from 38 by the flattening range alone, and 61 already has the module's
    // form, so the layout of 60 serves a single version.
    return v >= 61   ? g_packMapEnvDataEffectDef
           : v >= 60 ? s_envEffect<60>.Get()
           : v >= 38 ? s_envEffect<38>.Get()
                     : s_envEffect<29>.Get();
}

// Before 58 one distance colour stands for the near and the far one.
constexpr SMfEnvDef MfEnvHaze(uint32_t v) {
    SMfEnvDef def;
    if (v >= 58) {
        MfEnvAdd(def, PACK_TYPE_BYTE4, "nearColor");
        MfEnvAdd(def, PACK_TYPE_BYTE4, "farColor");
    } else {
        MfEnvAdd(def, PACK_TYPE_BYTE4, "distColor");
    }
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "distRange");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "heightColor");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "heightRange");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "depthCue");
    return MfEnvEnd(def, "PackMapEnvDataHaze");
}
template <uint32_t V>
constexpr SMfEnvDef s_envHaze = MfEnvHaze(V);

constexpr const PackTypeDef* MfEnvHazeDef(uint32_t v) {
    return v >= 62 ? g_packMapEnvDataHazeDef : v >= 58 ? s_envHaze<58>.Get() : s_envHaze<29>.Get();
}

// Before 52: 8-bit flags, one lifetime and one period, no seed and no
// cluster count; before 70 the frame rate is 16-bit.
constexpr SMfEnvDef MfEnvPField(uint32_t v) {
    SMfEnvDef def;
    // Lifetime and period change together at 52 from one float to a pair, so one type serves both
    // fields further down.
    const uint32_t range = v >= 52 ? PACK_TYPE_FLOAT2 : PACK_TYPE_FLOAT;
    MfEnvAdd(def, PACK_TYPE_FLOAT, "altitude");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "angle");
    if (v >= 52)
        MfEnvAdd(def, PACK_TYPE_WORD, "clusterCount");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "clustering");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "depth");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "deviation");
    if (v >= 53)
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "deviationSpeed");
    MfEnvAdd(def, PACK_TYPE_WORD, "extent");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "fade");
    MfEnvAdd(def, PACK_TYPE_FLOAT3, "fieldDirection");
    MfEnvAdd(def, (v >= 52 ? PACK_TYPE_WORD : PACK_TYPE_BYTE) | PACK_HINT_HEX, "flags");
    MfEnvAdd(def, range, "lifetime");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "opacity");
    MfEnvAdd(def, PACK_TYPE_WORD, "particleCount");
    MfEnvAdd(def, range, "period");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "rotation");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "scaleX");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "scaleY");
    if (v >= 52)
        MfEnvAdd(def, PACK_TYPE_DWORD, "seed");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "speed");
    MfEnvAdd(def, PACK_TYPE_DWORD2, "texColRow");
    // Always 16-bit in this builder: the selector uses the module's definition from 70 on and
    // never asks for that version here.
    MfEnvAdd(def, PACK_TYPE_WORD, "texFPS");
    MfEnvAdd(def, PACK_TYPE_FILENAME, "texPath");
    MfEnvAdd(def, PACK_TYPE_BYTE, "type");
    MfEnvAdd(def, PACK_TYPE_WSTRING, "name");
    MfEnvAdd(def, PACK_TYPE_DWORD, "reserved");
    return MfEnvEnd(def, "PackMapEnvDataPField");
}
template <uint32_t V>
constexpr SMfEnvDef s_envPField = MfEnvPField(V);

constexpr const PackTypeDef* MfEnvPFieldDef(uint32_t v) {
    return v >= 70   ? g_packMapEnvDataPFieldDef
           : v >= 53 ? s_envPField<53>.Get()
           : v >= 52 ? s_envPField<52>.Get()
                     : s_envPField<29>.Get();
}

constexpr SMfEnvDef MfEnvSky(uint32_t v) {
    SMfEnvDef def;
    // Sizes are added up without padding, so the floats after this single byte start at offset 1.
    // The record has 1 + 10 * 4 = 41 bytes at 29 and 1 + 12 * 4 = 49 from 35 on.
    MfEnvAdd(def, PACK_TYPE_BYTE | PACK_HINT_HEX, "flags");
    for (const char* side : {"day", "night"}) {
        // The definition keeps a pointer to each name, not a copy, so both spellings are written
        // out as literals instead of being joined from the side and a suffix. All day fields come
        // before the night ones.
        const bool day = side[0] == 'd';
        if (v >= 35)
            MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayBrightness" : "nightBrightness");
        MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayHazeBottom" : "nightHazeBottom");
        MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayHazeDensity" : "nightHazeDensity");
        MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayHazeFalloff" : "nightHazeFalloff");
        MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayLightIntensity" : "nightLightIntensity");
        MfEnvAdd(def, PACK_TYPE_FLOAT, day ? "dayStarDensity" : "nightStarDensity");
    }
    return MfEnvEnd(def, "PackMapEnvDataSky");
}
template <uint32_t V>
constexpr SMfEnvDef s_envSky = MfEnvSky(V);

constexpr const PackTypeDef* MfEnvSkyDef(uint32_t v) {
    return v >= 64 ? g_packMapEnvDataSkyDef : v >= 35 ? s_envSky<35>.Get() : s_envSky<29>.Get();
}

// Before 43 the sides of a sky card have no brightness.
constexpr SMfEnvDef s_envSkyCardAttributes29 = [] {
    SMfEnvDef def;
    for (const char* name : {"azimuth", "density", "hazeDensity", "latitude", "lightIntensity", "minHaze"})
        MfEnvAdd(def, PACK_TYPE_FLOAT, name);
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "scale");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "speed");
    MfEnvAdd(def, PACK_TYPE_FILENAME, "texture");
    MfEnvAdd(def, PACK_TYPE_FLOAT4, "textureUV");
    return MfEnvEnd(def, "PackMapEnvDataSkyCardAttributes");
}();

constexpr SMfEnvDef s_envSkyCard29 = [] {
    SMfEnvDef def;
    const SMfEnvDef& side = s_envSkyCardAttributes29;
    // Both sides are inline and 56 bytes each, which with the flags and the name makes a card of
    // 120 bytes.
    MfEnvAdd(def, PACK_TYPE_STRUCT, "day", side.Get(), 0, side.bytes);
    MfEnvAdd(def, PACK_TYPE_STRUCT, "night", side.Get(), 0, side.bytes);
    MfEnvAdd(def, PACK_TYPE_DWORD | PACK_HINT_HEX, "flags");
    MfEnvAdd(def, PACK_TYPE_WSTRING, "name");
    return MfEnvEnd(def, "PackMapEnvDataSkyCard");
}();

constexpr SMfEnvDef s_envSkyCards29 = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_ARRAY, "cards", s_envSkyCard29.Get());
    return MfEnvEnd(def, "PackMapEnvDataSkyCards");
}();

// Before 56 a spawn has no scale, rotation ranges and flags; before 59 its
// model is a plain wide string.
constexpr SMfEnvDef MfEnvSpawnModel(uint32_t v) {
    // The added fields go between the existing ones, not at the end, so heightRange moves from
    // offset 16 to 24 at 56 and later fields move further. The record grows from 46 to 82 bytes.
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_DWORD2, "spawnRange");
    MfEnvAdd(def, PACK_TYPE_DWORD2, "lifeSpan");
    if (v >= 56)
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "scaleRange");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "heightRange");
    if (v >= 56) {
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "rotXRange");
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "rotYRange");
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "rotZRange");
    }
    MfEnvAdd(def, PACK_TYPE_FLOAT, "probability");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "delay");
    if (v >= 56)
        MfEnvAdd(def, PACK_TYPE_DWORD | PACK_HINT_HEX, "flags");
    MfEnvAdd(def, PACK_TYPE_QWORD | PACK_HINT_TOKEN, "animSequence");
    MfEnvAdd(def, PACK_TYPE_WSTRING, "modelFile");
    MfEnvAdd(def, PACK_TYPE_WORD, "maxConcurrent");
    return MfEnvEnd(def, "PackMapEnvDataSpawnModelData");
}
template <uint32_t V>
constexpr SMfEnvDef s_envSpawnModel = MfEnvSpawnModel(V);
template <uint32_t V>
constexpr SMfEnvDef s_envSpawnList = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_ARRAY, "spawns", s_envSpawnModel<V>.Get());
    return MfEnvEnd(def, "PackMapEnvDataSpawnList");
}();
template <uint32_t V>
constexpr SMfEnvDef s_envSpawnGroups = [] {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_ARRAY, "spawnGroups", s_envSpawnList<V>.Get());
    MfEnvAdd(def, PACK_TYPE_ARRAY, "targets", PackDefQword);
    return MfEnvEnd(def, "PackMapEnvDataSpawnGroups");
}();

constexpr const PackTypeDef* MfEnvSpawnGroupsDef(uint32_t v) {
    // The groups and lists have the same fields in both old layouts. They exist twice because each
    // names its element's definition, and the spawn record inside changes at 56.
    return v >= 59 ? g_packMapEnvDataSpawnGroupsDef : v >= 56 ? s_envSpawnGroups<56>.Get() : s_envSpawnGroups<29>.Get();
}

// Before 41 a bump and a pattern texture instead of the texture list;
// before 63 no foam.
constexpr SMfEnvDef MfEnvWater(uint32_t v) {
    SMfEnvDef def;
    MfEnvAdd(def, PACK_TYPE_DWORD | PACK_HINT_HEX, "waterFlags");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "animAmplitude");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "animChoppiness");
    MfEnvAdd(def, PACK_TYPE_FLOAT2, "animWind");
    for (const char* name : {"bumpAmount", "bumpAngle0", "bumpAngle1", "bumpScale0", "bumpScale1", "bumpSpeed0",
                             "bumpSpeed1", "bumpTile0", "bumpTile1", "patternAngle", "patternTile", "patternSpeed"})
        MfEnvAdd(def, PACK_TYPE_FLOAT, name);
    if (v >= 31)
        MfEnvAdd(def, PACK_TYPE_FLOAT, "patternEdge");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "surfaceShallowColor");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "surfaceDeepColor");
    MfEnvAdd(def, PACK_TYPE_BYTE4, "patternColor");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "surfaceFresnel");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "distortAmount");
    MfEnvAdd(def, PACK_TYPE_FLOAT, "depthAttenuation");
    MfEnvAdd(def, PACK_TYPE_FILENAME, "materialFilename");
    // Two names of 4 bytes and one array of 8 take the same room, so the record has 124 bytes both
    // at 31 and at 41. Reading one with the other's definition would pass a size comparison and
    // take the names for an array.
    if (v >= 41) {
        MfEnvAdd(def, PACK_TYPE_ARRAY, "textureFilenames", PackDefFilename);
    } else {
        MfEnvAdd(def, PACK_TYPE_FILENAME, "bumpTexture");
        MfEnvAdd(def, PACK_TYPE_FILENAME, "patternTexture");
    }
    MfEnvAdd(def, PACK_TYPE_ARRAY, "constantTokens", PackDefDword);
    MfEnvAdd(def, PACK_TYPE_ARRAY, "constantValues", PackDefFloat4);
    return MfEnvEnd(def, "PackMapEnvDataWater");
}
template <uint32_t V>
constexpr SMfEnvDef s_envWater = MfEnvWater(V);

constexpr const PackTypeDef* MfEnvWaterDef(uint32_t v) {
    return v >= 63   ? g_packMapEnvDataWaterDef
           : v >= 41 ? s_envWater<41>.Get()
           : v >= 31 ? s_envWater<31>.Get()
                     : s_envWater<29>.Get();
}

// Before 64 the wind has no gust speed.
constexpr SMfEnvDef s_envWind29 = [] {
    SMfEnvDef def;
    for (const char* name : {"azimuth", "elevation", "noise", "speed", "gust", "gustFreq"})
        MfEnvAdd(def, PACK_TYPE_BYTE, name);
    return MfEnvEnd(def, "PackMapEnvDataWind");
}();

template <uint32_t V>
constexpr SMfEnvDef s_envLighting = MfEnvLighting(V);

constexpr const PackTypeDef* MfEnvLightingDef(uint32_t v) {
    return v >= 71   ? g_packMapEnvDataLightingDef
           : v >= 68 ? s_envLighting<68>.Get()
           : v >= 65 ? s_envLighting<65>.Get()
                     : s_envLighting<29>.Get();
}

// The fields every environment record begins with. Before 49 one list of
// character lighting; before 44 no coloured light rings, before 41 no
// night modifiers.
constexpr void MfEnvAddCommon(SMfEnvDef& def, uint32_t v) {
    // Appends to the caller's definition and does not end it. It has to be called before the
    // caller adds fields of its own, since the common ones come first in local and global records.
    MfEnvAdd(def, PACK_TYPE_ARRAY, "lighting", MfEnvLightingDef(v));
    if (v >= 49)
        MfEnvAdd(def, PACK_TYPE_ARRAY, "lightingCharGroups", g_packMapEnvDataLightingCharGroupDef);
    else
        MfEnvAdd(def, PACK_TYPE_ARRAY, "lightingChar", g_packMapEnvDataLightingCharDef);
    MfEnvAdd(def, PACK_TYPE_POINTER, "clouds", MfEnvCloudsDef(v));
    if (v >= 44)
        MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "coloredLightRings",
                 v >= 50 ? g_packMapEnvDataColoredLightRingsDef : s_envRings44.Get());
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "effect", MfEnvEffectDef(v));
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "haze", MfEnvHazeDef(v));
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "particleFields", MfEnvPFieldDef(v));
    MfEnvAdd(def, PACK_TYPE_ARRAY, "particleFieldCutouts", g_packMapEnvDataPFieldCutoutDef);
    MfEnvAdd(def, PACK_TYPE_POINTER, "sky", MfEnvSkyDef(v));
    MfEnvAdd(def, PACK_TYPE_POINTER, "skyCards", v >= 43 ? g_packMapEnvDataSkyCardsDef : s_envSkyCards29.Get());
    MfEnvAdd(def, PACK_TYPE_POINTER, "spawns", MfEnvSpawnGroupsDef(v));
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "water", MfEnvWaterDef(v));
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "wind", v >= 64 ? g_packMapEnvDataWindDef : s_envWind29.Get());
    MfEnvAdd(def, PACK_TYPE_POINTER_ARRAY, "audio", g_packMapEnvDataAudioDef);
    MfEnvAdd(def, PACK_TYPE_WSTRING, "name");
    if (v >= 41)
        MfEnvAdd(def, PACK_TYPE_ARRAY, "nightMods", PackDefByte);
    MfEnvAdd(def, PACK_TYPE_QWORD, "bindTarget");
    MfEnvAdd(def, PACK_TYPE_WSTRING, "reserved");
}

// Before 66 a local record has one placement of its own instead of shapes.
constexpr SMfEnvDef MfEnvLocal(uint32_t v) {
    SMfEnvDef def;
    MfEnvAddCommon(def, v);
    // The old placement is stored in two parts, these fields before the type and the vertex list
    // after it, so the condition on 66 appears twice to keep the stored order.
    if (v < 66) {
        MfEnvAdd(def, PACK_TYPE_FLOAT3, "center");
        MfEnvAdd(def, PACK_TYPE_FLOAT2, "zRange");
        MfEnvAdd(def, PACK_TYPE_FLOAT, "fadeHorizInner");
        MfEnvAdd(def, PACK_TYPE_FLOAT, "fadeHorizOuter");
        MfEnvAdd(def, PACK_TYPE_FLOAT, "fadeVertical");
    }
    MfEnvAdd(def, PACK_TYPE_BYTE, "type");
    if (v < 66)
        MfEnvAdd(def, PACK_TYPE_ARRAY, "vertexArray", PackDefFloat2);
    MfEnvAdd(def, PACK_TYPE_QWORD, "guid");
    if (v >= 66)
        MfEnvAdd(def, PACK_TYPE_ARRAY, "shapeArray", g_packMapEnvDataShapeDef);
    return MfEnvEnd(def, "PackMapEnvDataLocal");
}

constexpr SMfEnvDef MfEnvGlobal(uint32_t v) {
    SMfEnvDef def;
    MfEnvAddCommon(def, v);
    MfEnvAdd(def, PACK_TYPE_ARRAY, "skyModeTex", g_packMapEnvDataSkyModeTexDef);
    MfEnvAdd(def, PACK_TYPE_FILENAME, "starFile");
    return MfEnvEnd(def, "PackMapEnvDataGlobal");
}

// Instantiated for each old version, even where two have equal fields, such as 35 and 36. Only the
// outer records are repeated that way; the inner ones are shared through the selectors. Static
// members give the definitions the fixed addresses the table needs.
template <uint32_t V>
struct TMfEnvVersion {
    static constexpr SMfEnvDef local = MfEnvLocal(V);
    static constexpr SMfEnvDef global = MfEnvGlobal(V);
    // The root has the same two fields in every version, so its size comes straight from the
    // module's struct and only the definitions it refers to differ.
    static constexpr PackTypeDef root[] = {
        {PACK_TYPE_ARRAY, "dataLocalArray", local.Get(), 0},
        {PACK_TYPE_POINTER, "dataGlobal", global.Get(), 0},
        {PACK_TYPE_TERMINATOR, "PackMapEnvironment", nullptr, sizeof(PackMapEnvironment)},
    };
};

// Versions 72 and 73 have the current layout.
inline constexpr uint32_t MF_ENV_LAST_OLD_LAYOUT = 71;

template <uint32_t V>
constexpr const PackTypeDef* MfEnvRoot() {
    // With if constexpr the branches not taken are not instantiated, so no definitions are built
    // for versions below the first layout or above the last old one.
    if constexpr (V < MF_ENV_FIRST_LAYOUT)
        return nullptr;
    else if constexpr (V > MF_ENV_LAST_OLD_LAYOUT)
        return g_packMapEnvironmentDef;
    else
        return TMfEnvVersion<V>::root;
}

template <size_t... V>
constexpr std::array<PackFilterVersion, sizeof...(V)> MfEnvVersionTable(std::index_sequence<V...>) {
    // The pack expands in order from 0, so a row's index is its version number. A row below the
    // first layout stays in the table with a null definition, which keeps the later rows at their
    // places.
    return {{{MfEnvRoot<V>(), MfOldEnvStepFor(V), 0}...}};
}

}  // namespace

constexpr std::array<PackFilterVersion, MF_ENV_VERSION_COUNT> g_mfEnvVersions =
    MfEnvVersionTable(std::make_index_sequence<MF_ENV_VERSION_COUNT>());

const PackTypeDef* MfOldEnvRootDef(uint32_t version) {
    // Null has two meanings for callers: the version is older than the first layout, or it is past
    // the end of the table.
    return version < MF_ENV_VERSION_COUNT ? g_mfEnvVersions[version].rootType : nullptr;
}
