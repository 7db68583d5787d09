#pragma once
// The environments of a map description (chunk "env"): the global record
// first, then the local records in statement order. Groups are kept in
// their stored form, one per variant (day, night, under water).

#include "Engine/Map/Environment/EnvFormat.h"

#include <cstdint>
#include <string>
#include <vector>

class CMpkWords;

namespace NPackFile {
class CRecordHeap;
}

// One spawn record of a spawn mode (MapPackEnvSpawn.cpp).
struct SMapPackEnvSpawn {
    uint32_t mode = 0;
    std::string modelFile;
    PackMapEnvDataSpawnModelData fields = {};  // without the model file
};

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

// A sky card: its stored sides (without texture names) and each side's
// generated art ("sun", "moon" or none) at an archive file id (0: none).
struct SMapPackEnvSkyCard {
    PackMapEnvDataSkyCard card = {};
    std::string art[2];       // day, night
    uint32_t artFileId[2] = {};
};

// A particle field: its stored record (without texture name) and its
// generated art ("mote") at an archive file id (0: the default texture).
struct SMapPackEnvField {
    PackMapEnvDataPField field = {};
    std::string art;
    uint32_t artFileId = 0;
};

// A cloud layer: its stored record (without texture name and sets), its
// day, night and under-water sets and its generated art ("cloud") at an
// archive file id (0: the placeholder texture).
struct SMapPackEnvCloud {
    PackMapEnvDataLayer layer = {};
    PackMapEnvDataLayerAttributes sets[ENV_PACK_GROUP_TYPES] = {};
    std::string art;
    uint32_t artFileId = 0;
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
    bool waterGiven[ENV_PACK_GROUP_TYPES] = {};
    PackMapEnvDataWater water[ENV_PACK_GROUP_TYPES] = {};  // without names or constants
    std::vector<uint64_t> audio;     // day, night
    std::vector<uint8_t> nightMods;  // lighting, effect, haze
    std::vector<SMapPackEnvSkyCard> skyCards;
    std::vector<SMapPackEnvSpawn> spawns;
    std::vector<uint64_t> spawnTargets;
    std::vector<SMapPackEnvField> particleFields;
    std::vector<SMapPackEnvCloud> clouds;
};

struct SMapPackEnv {
    std::vector<SMapPackEnvRecord> records;  // [0] the global record, when any
    uint32_t skyFileId = 0;                   // envsky: the first of the sky's art files, 0 for none
    uint32_t version = ENV_VERSION;           // envversion: the chunk's version (MapPackOldEnv.h)
};

// envspawn <mode> <model file> <probability> <delay> <max concurrent>
//          <life min max> <range min max> <scale min max> <height min max> <flags>
// envspawntargets <guid> [<guid>]...
bool MapPackEnvSpawnParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason);
bool MapPackEnvSpawnTargetsParse(CMpkWords& words, SMapPackEnvRecord* record, std::string* reason);
// The record's spawn groups, one a mode up to the last mode given.
void MapPackBuildEnvSpawns(const SMapPackEnvRecord& record, NPackFile::CRecordHeap* heap,
                           PackMapEnvDataCommon* stored);
