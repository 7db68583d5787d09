#pragma once
// Writes chunk "rive" (version 4) from a description of rivers: each reach
// gets the next broadphase id unless it names one, and the chunk carries
// the static broadphase of the reaches' boxes, serialized. The map packer,
// the tests and the benchmark write their rivers through it.

#include "Core/Basics/Math.h"
#include "Engine/Map/River/River.h"

#include <cstdint>
#include <string>
#include <vector>

class IPackFile;

struct RiverWriteMaterial {
    std::u16string materialFile;
    std::vector<std::u16string> textureFiles;
    std::vector<uint32_t> constantTokens;
    std::vector<Vec4> constantValues;
    std::vector<NRiver::RiTextureMap> textureMaps;
};

inline constexpr uint32_t RIVER_WRITE_NEXT_ID = UINT32_MAX;

struct RiverWriteReach {
    float width = 180.0f;
    float curveLength = 72.0f;
    float curvePercent = 0.05f;
    uint32_t fvf = 0;
    uint32_t flags = 0;
    uint32_t broadId = RIVER_WRITE_NEXT_ID;  // a stored id of its own
    std::vector<RiverWriteMaterial> materials;
};

struct RiverWriteRiver {
    uint64_t guid = 0;
    std::u16string name;
    float xTiling = 1.0f;
    std::vector<Vec3> points;
    std::vector<RiverWriteReach> reaches;  // one per pair of points
};

// The geometry reach index of the river will be built with.
RiReachGeometry RiverWriteReachGeometry(const RiverWriteRiver& river, uint32_t index);

// nextBroadId: the table size to store (0: the ids given out). False when
// the records do not fit the pack file's writer.
bool RiverWriteChunk(IPackFile* file, const std::vector<RiverWriteRiver>& rivers, uint32_t nextBroadId = 0);
