// The environment statements of a map description and chunk "env": the
// global record (made by the first statement when none names it), local
// shape and script records, and their groups by variant.
//
//   envglobal                                 (what follows fills the global record)
//   envlocal <guid> <type>                    (a local record: 0 shape, 3 script, ...)
//   envbind <guid>                            (the record's bind target)
//   envsphere <x> <y> <z> <inner radius> <outer radius>
//   envcylinder <x> <y> <z> <height> <inner radius> <outer radius>
//   envpolygon <z> <height> <fade> <vertical fade> <x> <y> <x> <y> <x> <y> [<x> <y>]...
//   envlight <variant> <r> <g> <b> <intensity> <dx> <dy> <dz>        (up to 8 a variant)
//   envbacklight <variant> <shadow influence> <r> <g> <b> <intensity>
//   envchar <group 0 or 1> <flags> <saturation> <sun scale> <sun fill> <amb scale> <amb fill>
//   enveffect <variant> <glow r g b a> <tint r g b a> <tint target r g b> <saturation>
//             <tint amount> <tint focus> <glow level r g b a> <glow amplify> <focal depth>
//             <focal range> <flattening near far> <character flattening near far>
//   envhaze <variant> <near r g b a> <far r g b a> <distance near far> <height r g b a>
//           <height low high> <depth cue> <sun direction near far>
//   envwind <variant> <azimuth> <elevation> <noise> <speed> <gust> <gust frequency> <gust speed>
//   envwater <variant> <flags> <amplitude> <choppiness> <wind x y> <bump amount> <bump angles 0 1>
//            <bump scales 0 1> <bump speeds 0 1> <bump tiles 0 1> <pattern angle tile speed edge>
//            <shallow r g b a> <deep r g b a> <pattern r g b a> <fresnel> <distortion> <depth attenuation>
//            (the open water: flags bit 0 shows it; no material file, so the built-in packs)
//   envaudio <day token> [<night token>]
//   envnightmods <lighting> [<effect> [<haze>]]
//   envskycard <flags> <day side> <night side>   (MapPackSkyCard.cpp)
//   envcloud <altitude> ... <day> <night> <water> [cloud <file id>]   (MapPackEnvCloud.cpp)
//   envspawn ..., envspawntargets ...         (spawned models, MapPackEnvSpawn.cpp)
//   envpfield <type> <flags> <particles> <seed> <extent> <scale min max> <opacity min max>
//             <speed min max> <period min max> <direction x y z>
//             (a particle field without texture: a single atlas cell; it sways by a
//             twentieth of its extent; its particles live for their period)
// A variant is day, night or water; colours and wind values are bytes.

#include "Apps/MapPack/MapPackInt.h"
#include "Apps/MapPack/MapPackStars.h"
#include "Apps/MapPack/MapPackWords.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <cstring>

using NPackFile::CRecordHeap;
using NPackFile::TPackPtr;

namespace {

bool MpkEnvFail(std::string* reason, const char* text) {
    *reason = text;
    return false;
}

// The record the statements fill: the last local one, or the global one.
SMapPackEnvRecord& MpkEnvCurrent(SMapPackDesc* desc) {
    if (desc->env.records.empty())
        desc->env.records.emplace_back();
    return desc->env.records.back();
}

bool MpkEnvVariant(CMpkWords& words, uint32_t* variant) {
    static const char* const s_names[ENV_PACK_GROUP_TYPES] = {"day", "night", "water"};
    std::string word;
    if (!words.Word(&word))
        return false;
    for (uint32_t i = 0; i < ENV_PACK_GROUP_TYPES; ++i) {
        if (word == s_names[i]) {
            *variant = i;
            return true;
        }
    }
    return false;
}

// A colour given red, green, blue (and alpha), stored blue, green, red (alpha).
bool MpkEnvColor(CMpkWords& words, uint8_t* stored, unsigned count) {
    uint8_t given[4] = {};
    if (!words.Bytes(given, count))
        return false;
    stored[0] = given[2];
    stored[1] = given[1];
    stored[2] = given[0];
    if (count == 4)
        stored[3] = given[3];
    return true;
}

bool MpkEnvGlobal(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.AtEnd() || desc->env.records.size() > 1)
        return MpkEnvFail(reason, "envglobal has no values and comes before the local records");
    MpkEnvCurrent(desc);
    return true;
}

bool MpkEnvLocal(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackEnvRecord record;
    uint32_t type = 0;
    if (!words.Token(&record.guid) || !words.Number(0xFF, &type) || !words.AtEnd())
        return MpkEnvFail(reason, "envlocal is a guid and a type byte");
    record.type = uint8_t(type);
    MpkEnvCurrent(desc);
    desc->env.records.push_back(record);
    return true;
}

bool MpkEnvBind(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    if (!words.Token(&MpkEnvCurrent(desc).bindTarget) || !words.AtEnd())
        return MpkEnvFail(reason, "envbind is a guid");
    return true;
}

bool MpkEnvSphere(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackEnvShape shape;
    PackMapEnvDataShape& fields = shape.fields;
    if (!words.Floats(fields.center, 3) || !words.Float(&fields.fadeHorizInner) ||
        !words.Float(&fields.fadeHorizOuter) || !words.AtEnd())
        return MpkEnvFail(reason, "envsphere is a centre and two radii");
    fields.shapeType = ENV_SHAPE_TYPE_SPHERE;
    MpkEnvCurrent(desc).shapes.push_back(shape);
    return true;
}

bool MpkEnvCylinder(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackEnvShape shape;
    PackMapEnvDataShape& fields = shape.fields;
    if (!words.Floats(fields.center, 3) || !words.Float(&fields.height) || !words.Float(&fields.fadeHorizInner) ||
        !words.Float(&fields.fadeHorizOuter) || !words.AtEnd())
        return MpkEnvFail(reason, "envcylinder is a centre, a height and two radii");
    fields.shapeType = ENV_SHAPE_TYPE_CYLINDER;
    MpkEnvCurrent(desc).shapes.push_back(shape);
    return true;
}

bool MpkEnvPolygon(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    SMapPackEnvShape shape;
    PackMapEnvDataShape& fields = shape.fields;
    if (!words.Float(&fields.center[2]) || !words.Float(&fields.height) || !words.Float(&fields.fadeHorizInner) ||
        !words.Float(&fields.fadeHorizOuter))
        return MpkEnvFail(reason, "envpolygon is a height's middle, a height, two fades and points");
    while (words.More()) {
        float point[2];
        if (!words.Floats(point, 2))
            return MpkEnvFail(reason, "an envpolygon's points are two numbers each");
        shape.points.insert(shape.points.end(), point, point + 2);
    }
    if (shape.points.size() < 6)
        return MpkEnvFail(reason, "an envpolygon has three points at least");
    fields.shapeType = ENV_SHAPE_TYPE_POLYGON;
    MpkEnvCurrent(desc).shapes.push_back(shape);
    return true;
}

bool MpkEnvLight(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    PackMapEnvDataLight light = {};
    if (!MpkEnvVariant(words, &variant) || !MpkEnvColor(words, light.color, 3) || !words.Float(&light.intensity) ||
        !words.Floats(light.direction, 3) || !words.AtEnd())
        return MpkEnvFail(reason, "envlight is a variant, a colour, an intensity and a direction");
    SMapPackEnvLighting& lighting = MpkEnvCurrent(desc).lighting[variant];
    if (lighting.lights.size() >= ENV_PACK_LIGHTS_MAX)
        return MpkEnvFail(reason, "a variant has 8 lights at most");
    lighting.present = true;
    lighting.lights.push_back(light);
    return true;
}

bool MpkEnvBacklight(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    SMapPackEnvLighting given;
    if (!MpkEnvVariant(words, &variant) || !words.Float(&given.shadowInfluence) ||
        !MpkEnvColor(words, given.backlightColor, 3) || !words.Float(&given.backlightIntensity) || !words.AtEnd())
        return MpkEnvFail(reason, "envbacklight is a variant, a shadow influence, a colour and an intensity");
    SMapPackEnvLighting& lighting = MpkEnvCurrent(desc).lighting[variant];
    lighting.present = true;
    lighting.shadowInfluence = given.shadowInfluence;
    std::memcpy(lighting.backlightColor, given.backlightColor, sizeof(given.backlightColor));
    lighting.backlightIntensity = given.backlightIntensity;
    return true;
}

bool MpkEnvChar(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t group = 0;
    PackMapEnvDataLightingChar record = {};
    float values[5];
    if (!words.Number(ENV_PACK_CHAR_GROUPS - 1, &group) || !words.Bytes(&record.flags, 1) ||
        !words.Floats(values, 5) || !words.AtEnd())
        return MpkEnvFail(reason, "envchar is a group, flags and five numbers");
    record.saturation = values[0];
    record.sunScale = values[1];
    record.sunFill = values[2];
    record.ambScale = values[3];
    record.ambFill = values[4];
    SMapPackEnvRecord& current = MpkEnvCurrent(desc);
    current.charLighting = true;
    current.charGroups[group] = record;
    return true;
}

bool MpkEnvEffect(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    PackMapEnvDataEffect e = {};
    if (!MpkEnvVariant(words, &variant) || !MpkEnvColor(words, e.glow, 4) || !MpkEnvColor(words, e.tintColor, 4) ||
        !MpkEnvColor(words, e.tintTargetColor, 3) || !words.Float(&e.saturation) || !words.Float(&e.tintAmount) ||
        !words.Float(&e.tintFocus) || !MpkEnvColor(words, e.glowLevel, 4) || !words.Float(&e.glowAmplify) ||
        !words.Float(&e.focalDepth) || !words.Float(&e.focalRange) || !words.Floats(e.flatteningRange, 2) ||
        !words.Floats(e.flatteningCharacterRange, 2) || !words.AtEnd())
        return MpkEnvFail(reason, "enveffect is a variant and the effect's colours and numbers");
    SMapPackEnvRecord& current = MpkEnvCurrent(desc);
    current.effectGiven[variant] = true;
    current.effect[variant] = e;
    return true;
}

bool MpkEnvHaze(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    PackMapEnvDataHaze h = {};
    if (!MpkEnvVariant(words, &variant) || !MpkEnvColor(words, h.nearColor, 4) ||
        !MpkEnvColor(words, h.farColor, 4) || !words.Floats(h.distRange, 2) ||
        !MpkEnvColor(words, h.heightColor, 4) || !words.Floats(h.heightRange, 2) || !words.Float(&h.depthCue) ||
        !words.Floats(h.sunDirRange, 2) || !words.AtEnd())
        return MpkEnvFail(reason, "envhaze is a variant and the haze's colours and ranges");
    SMapPackEnvRecord& current = MpkEnvCurrent(desc);
    current.hazeGiven[variant] = true;
    current.haze[variant] = h;
    return true;
}

bool MpkEnvWind(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    uint8_t bytes[sizeof(PackMapEnvDataWind)];
    if (!MpkEnvVariant(words, &variant) || !words.Bytes(bytes, sizeof(bytes)) || !words.AtEnd())
        return MpkEnvFail(reason, "envwind is a variant and seven bytes");
    SMapPackEnvRecord& current = MpkEnvCurrent(desc);
    current.windGiven[variant] = true;
    std::memcpy(&current.wind[variant], bytes, sizeof(bytes));
    return true;
}

bool MpkEnvWater(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    uint32_t variant = 0;
    PackMapEnvDataWater w = {};
    if (!MpkEnvVariant(words, &variant) || !words.Number(UINT32_MAX, &w.waterFlags) ||
        !words.Float(&w.animAmplitude) || !words.Float(&w.animChoppiness) || !words.Floats(w.animWind, 2) ||
        !words.Float(&w.bumpAmount) || !words.Float(&w.bumpAngle0) || !words.Float(&w.bumpAngle1) ||
        !words.Float(&w.bumpScale0) || !words.Float(&w.bumpScale1) || !words.Float(&w.bumpSpeed0) ||
        !words.Float(&w.bumpSpeed1) || !words.Float(&w.bumpTile0) || !words.Float(&w.bumpTile1) ||
        !words.Float(&w.patternAngle) || !words.Float(&w.patternTile) || !words.Float(&w.patternSpeed) ||
        !words.Float(&w.patternEdge) || !MpkEnvColor(words, w.surfaceShallowColor, 4) ||
        !MpkEnvColor(words, w.surfaceDeepColor, 4) || !MpkEnvColor(words, w.patternColor, 4) ||
        !words.Float(&w.surfaceFresnel) || !words.Float(&w.distortAmount) || !words.Float(&w.depthAttenuation) ||
        !words.AtEnd())
        return MpkEnvFail(reason, "envwater is a variant, flags and the water's numbers and colours");
    SMapPackEnvRecord& current = MpkEnvCurrent(desc);
    current.waterGiven[variant] = true;
    current.water[variant] = w;
    return true;
}

bool MpkEnvAudio(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::vector<uint64_t> tokens;
    uint64_t token = 0;
    while (words.More()) {
        if (tokens.size() == ENV_PACK_AUDIO_MAX || !words.Token(&token))
            return MpkEnvFail(reason, "envaudio is one or two tokens");
        tokens.push_back(token);
    }
    if (tokens.empty())
        return MpkEnvFail(reason, "envaudio is one or two tokens");
    MpkEnvCurrent(desc).audio = tokens;
    return true;
}

bool MpkEnvNightMods(CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    std::vector<uint8_t> mods;
    uint8_t value = 0;
    while (words.More()) {
        if (mods.size() == ENV_PACK_GROUP_TYPES || !words.Bytes(&value, 1))
            return MpkEnvFail(reason, "envnightmods is one to three bytes");
        mods.push_back(value);
    }
    if (mods.empty())
        return MpkEnvFail(reason, "envnightmods is one to three bytes");
    MpkEnvCurrent(desc).nightMods = mods;
    return true;
}

struct MpkEnvKeyword {
    const char* word;
    bool (*read)(CMpkWords& words, SMapPackDesc* desc, std::string* reason);
};

constexpr MpkEnvKeyword kMpkEnvKeywords[] = {
    {"envglobal", MpkEnvGlobal},     {"envlocal", MpkEnvLocal},       {"envbind", MpkEnvBind},
    {"envsphere", MpkEnvSphere},     {"envcylinder", MpkEnvCylinder}, {"envpolygon", MpkEnvPolygon},
    {"envlight", MpkEnvLight},       {"envbacklight", MpkEnvBacklight}, {"envchar", MpkEnvChar},
    {"enveffect", MpkEnvEffect},     {"envhaze", MpkEnvHaze},         {"envwind", MpkEnvWind},
    {"envwater", MpkEnvWater},
    {"envaudio", MpkEnvAudio},       {"envnightmods", MpkEnvNightMods}, {"envpfield", MapPackEnvParticleField},
    {"envsky", MapPackSkyParse},     {"envcloud", MapPackEnvCloud},
    {"envskycard", [](CMpkWords& w, SMapPackDesc* d, std::string* r) { return MapPackSkyCardParse(w, &MpkEnvCurrent(d), r); }},
    {"envspawn", [](CMpkWords& w, SMapPackDesc* d, std::string* r) { return MapPackEnvSpawnParse(w, &MpkEnvCurrent(d), r); }},
    {"envspawntargets",
     [](CMpkWords& w, SMapPackDesc* d, std::string* r) { return MapPackEnvSpawnTargetsParse(w, &MpkEnvCurrent(d), r); }},
};

const MpkEnvKeyword* MpkEnvFind(const std::string& keyword) {
    for (const MpkEnvKeyword& entry : kMpkEnvKeywords)
        if (keyword == entry.word)
            return &entry;
    return nullptr;
}

// An array of references to the given variants' records, up to the last
// variant given; a variant between them that is not given stays null.
template <class T>
void MpkEnvGroup(CRecordHeap* heap, const bool (&given)[ENV_PACK_GROUP_TYPES], const T (&records)[ENV_PACK_GROUP_TYPES],
                 NPackFile::TPackArray<TPackPtr<T>>* array) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < ENV_PACK_GROUP_TYPES; ++i)
        if (given[i])
            count = i + 1;
    if (!count)
        return;
    auto* refs = MpkNew<TPackPtr<T>>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!given[i])
            continue;
        auto* record = MpkNew<T>(heap, 1);
        *record = records[i];
        refs[i].Set(record);
    }
    array->Set(refs, count);
}

void MpkEnvLighting(const SMapPackEnvRecord& record, CRecordHeap* heap, PackMapEnvDataCommon* stored) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < ENV_PACK_GROUP_TYPES; ++i)
        if (record.lighting[i].present)
            count = i + 1;
    if (!count)
        return;
    auto* groups = MpkNew<PackMapEnvDataLighting>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SMapPackEnvLighting& given = record.lighting[i];
        const auto lightCount = uint32_t(given.lights.size());
        auto* refs = MpkNew<TPackPtr<PackMapEnvDataLight>>(heap, lightCount);
        for (uint32_t j = 0; j < lightCount; ++j) {
            auto* light = MpkNew<PackMapEnvDataLight>(heap, 1);
            *light = given.lights[j];
            refs[j].Set(light);
        }
        groups[i].lights.Set(refs, lightCount);
        groups[i].shadowInfluence = given.shadowInfluence;
        std::memcpy(groups[i].backlightColor, given.backlightColor, sizeof(given.backlightColor));
        groups[i].backlightIntensity = given.backlightIntensity;
    }
    stored->lighting.Set(groups, count);
}

// Two groups of four records, each holding the given record four times.
void MpkEnvCharLighting(const SMapPackEnvRecord& record, CRecordHeap* heap, PackMapEnvDataCommon* stored) {
    if (!record.charLighting)
        return;
    auto* groups = MpkNew<PackMapEnvDataLightingCharGroup>(heap, ENV_PACK_CHAR_GROUPS);
    for (uint32_t i = 0; i < ENV_PACK_CHAR_GROUPS; ++i) {
        auto* records = MpkNew<PackMapEnvDataLightingChar>(heap, ENV_PACK_CHAR_GROUP_RECORDS);
        for (uint32_t j = 0; j < ENV_PACK_CHAR_GROUP_RECORDS; ++j)
            records[j] = record.charGroups[i];
        groups[i].lightingChar.Set(records, ENV_PACK_CHAR_GROUP_RECORDS);
    }
    stored->lightingCharGroups.Set(groups, ENV_PACK_CHAR_GROUPS);
}

template <class T>
void MpkEnvPlainArray(CRecordHeap* heap, const std::vector<T>& values, NPackFile::TPackArray<T>* array) {
    if (values.empty())
        return;
    auto* stored = MpkNew<T>(heap, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        stored[i] = values[i];
    array->Set(stored, uint32_t(values.size()));
}

void MpkEnvCommon(const SMapPackEnvRecord& record, CRecordHeap* heap, PackMapEnvDataCommon* stored) {
    MpkEnvLighting(record, heap, stored);
    MpkEnvCharLighting(record, heap, stored);
    MpkEnvGroup(heap, record.effectGiven, record.effect, &stored->effect);
    MpkEnvGroup(heap, record.hazeGiven, record.haze, &stored->haze);
    MpkEnvGroup(heap, record.windGiven, record.wind, &stored->wind);
    MpkEnvGroup(heap, record.waterGiven, record.water, &stored->water);
    if (!record.audio.empty()) {
        const auto count = uint32_t(record.audio.size());
        auto* refs = MpkNew<TPackPtr<PackMapEnvDataAudio>>(heap, count);
        for (uint32_t i = 0; i < count; ++i) {
            auto* audio = MpkNew<PackMapEnvDataAudio>(heap, 1);
            audio->token = record.audio[i];
            refs[i].Set(audio);
        }
        stored->audio.Set(refs, count);
    }
    MpkEnvPlainArray(heap, record.nightMods, &stored->nightMods);
    MapPackSkyCardsBuild(record, heap, stored);
    MapPackBuildEnvSpawns(record, heap, stored);
    MapPackEnvWriteParticleFields(record, heap, stored);
    MapPackEnvWriteClouds(record, heap, stored);
    stored->bindTarget = record.bindTarget;
}

void MpkEnvShapes(const SMapPackEnvRecord& record, CRecordHeap* heap, PackMapEnvDataLocal* stored) {
    if (record.shapes.empty())
        return;
    const auto count = uint32_t(record.shapes.size());
    auto* shapes = MpkNew<PackMapEnvDataShape>(heap, count);
    for (uint32_t i = 0; i < count; ++i) {
        const SMapPackEnvShape& shape = record.shapes[i];
        shapes[i] = shape.fields;
        const auto pointCount = uint32_t(shape.points.size() / 2);
        if (!pointCount)
            continue;
        auto* points = MpkNew<float[2]>(heap, pointCount);
        MemCopy(points, shape.points.data(), pointCount * sizeof(float[2]));
        shapes[i].vertexArray.Set(points, pointCount);
    }
    stored->shapeArray.Set(shapes, count);
}

}  // namespace

SMapPackEnvRecord& MapPackEnvCurrent(SMapPackDesc* desc) {
    return MpkEnvCurrent(desc);
}

bool MapPackEnvKnows(const std::string& keyword) {
    return MpkEnvFind(keyword) != nullptr;
}

bool MapPackEnvParse(const std::string& keyword, CMpkWords& words, SMapPackDesc* desc, std::string* reason) {
    const MpkEnvKeyword* entry = MpkEnvFind(keyword);
    return entry && entry->read(words, desc, reason);
}

bool MapPackHasEnv(const SMapPackDesc& desc) {
    return !desc.env.records.empty();
}

void* MapPackBuildEnv(const SMapPackDesc& desc, CRecordHeap* heap) {
    const std::vector<SMapPackEnvRecord>& records = desc.env.records;
    auto* root = MpkNew<PackMapEnvironment>(heap, 1);
    auto* global = MpkNew<PackMapEnvDataGlobal>(heap, 1);
    MpkEnvCommon(records.front(), heap, &global->common);
    // The sky box's modes, without textures until the sky is written.
    global->skyModeTex.Set(MpkNew<PackMapEnvDataSkyModeTex>(heap, ENV_PACK_SKYBOX_MODES), ENV_PACK_SKYBOX_MODES);
    MapPackSkyNames(desc, heap, global);
    root->dataGlobal.Set(global);
    const auto localCount = uint32_t(records.size() - 1);
    auto* locals = MpkNew<PackMapEnvDataLocal>(heap, localCount);
    for (uint32_t i = 0; i < localCount; ++i) {
        const SMapPackEnvRecord& record = records[i + 1];
        MpkEnvCommon(record, heap, &locals[i].common);
        locals[i].type = record.type;
        locals[i].guid = record.guid;
        MpkEnvShapes(record, heap, &locals[i]);
    }
    root->dataLocalArray.Set(locals, localCount);
    return root;
}
