#pragma once
// The environments of a map description (chunk "env"): the global record
// first, then the local records in statement order. Groups are kept in
// their stored form, one per variant (day, night, under water).

#include "Engine/Map/Environment/EnvFormat.h"

#include <cstdint>
#include <vector>

struct SMapPackEnvLighting {
    bool present = false;
    std::vector<PackMapEnvDataLight> lights;  // at most 8
    float shadowInfluence = 0.0f;
    uint8_t backlightColor[3] = {};  // blue, green, red
    float backlightIntensity = 0.0f;
};

// One shape of a record: its stored fields without the points, and the
// points of a polygon.
struct SMapPackEnvShape {
    PackMapEnvDataShape fields = {};
    std::vector<float> points;  // x, y of each
};

struct SMapPackEnvRecord {
    uint64_t guid = 0;  // 0: the global record
    uint8_t type = 0;
    uint64_t bindTarget = 0;
    std::vector<SMapPackEnvShape> shapes;
    SMapPackEnvLighting lighting[ENV_PACK_GROUP_TYPES];
    bool charLighting = false;
    PackMapEnvDataLightingChar charGroups[ENV_PACK_CHAR_GROUPS] = {};
    bool effectGiven[ENV_PACK_GROUP_TYPES] = {};
    PackMapEnvDataEffect effect[ENV_PACK_GROUP_TYPES] = {};
    bool hazeGiven[ENV_PACK_GROUP_TYPES] = {};
    PackMapEnvDataHaze haze[ENV_PACK_GROUP_TYPES] = {};
    bool windGiven[ENV_PACK_GROUP_TYPES] = {};
    PackMapEnvDataWind wind[ENV_PACK_GROUP_TYPES] = {};
    std::vector<uint64_t> audio;     // day, night
    std::vector<uint8_t> nightMods;  // lighting, effect, haze
};

struct SMapPackEnv {
    std::vector<SMapPackEnvRecord> records;  // [0] the global record, when any
    uint32_t skyFileId = 0;                   // envsky: the first of the sky's art files, 0 for none
};
