#pragma once
// Obstacle tests: obstacles described in plain types, written as chunk
// "obs" at any stored version (the fields a version lacks are left out),
// and prisms over outlines.

#include "Engine/Map/MapData.h"
#include "Engine/Map/Obstacle/ObData.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct ObTestObstacle {
    uint32_t token = 0;
    uint32_t flags = 0;
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    std::u16string name;
    uint64_t surface = 0;
};

// The upright prism over the outline from z0 up to z1, the top moved by
// shift in x, y.
inline ObTestObstacle ObTestPrism(uint32_t token, const std::vector<Vec2>& outline, float z0, float z1,
                                  uint32_t flags = 0, const Vec2& shift = {0.0f, 0.0f}) {
    ObTestObstacle obstacle;
    obstacle.token = token;
    obstacle.flags = flags;
    for (const Vec2& p : outline) {
        obstacle.bottom.push_back({p.x, p.y, z0});
        obstacle.top.push_back({p.x + shift.x, p.y + shift.y, z1});
    }
    return obstacle;
}

inline MapObstacleData ObTestData(const ObTestObstacle& obstacle) {
    MapObstacleData data;
    data.token = obstacle.token;
    data.flags = obstacle.flags;
    data.bottomVertices.Set(obstacle.bottom.data(), unsigned(obstacle.bottom.size()));
    data.topVertices.Set(obstacle.top.data(), unsigned(obstacle.top.size()));
    return data;
}

// The stored bytes of a record of each version: 24 (no name, no surface),
// 28 (no surface) and 36.
inline constexpr uint32_t OB_TEST_RECORD_BYTES[MAP_OBSTACLE_VERSION_COUNT] = {24, 28, 36};

inline void ObTestWriteCorners(NPackFile::CRecordHeap* heap, uint8_t* field, const std::vector<Vec3>& corners) {
    auto* array = reinterpret_cast<NPackFile::TPackArray<float[3]>*>(field);
    if (corners.empty())
        return;
    void* stored = heap->Dup(corners.data(), unsigned(corners.size() * sizeof(Vec3)));
    array->Set(static_cast<const float(*)[3]>(stored), uint32_t(corners.size()));
}

// Writes chunk "obs" at the version; false when the pack file refuses it.
inline bool ObTestWriteChunk(IPackFile* file, const std::vector<ObTestObstacle>& obstacles,
                             uint32_t version = MAP_OBSTACLE_VERSION) {
    static_assert(sizeof(Vec3) == sizeof(float[3]));
    NPackFile::CRecordHeap heap(4u << 20);
    auto* root = static_cast<PackMapObstacles*>(heap.Alloc(sizeof(PackMapObstacles)));
    const uint32_t stride = OB_TEST_RECORD_BYTES[version];
    auto* records = static_cast<uint8_t*>(heap.Alloc(unsigned(std::max<size_t>(obstacles.size(), 1) * stride)));
    if (!root || !records)
        return false;
    std::memset(root, 0, sizeof(*root));
    std::memset(records, 0, std::max<size_t>(obstacles.size(), 1) * stride);
    for (size_t i = 0; i < obstacles.size(); ++i) {
        const ObTestObstacle& obstacle = obstacles[i];
        uint8_t* record = records + i * stride;
        std::memcpy(record + MAP_OBSTACLE_OFFSET_TOKEN, &obstacle.token, 4);
        std::memcpy(record + MAP_OBSTACLE_OFFSET_FLAGS, &obstacle.flags, 4);
        ObTestWriteCorners(&heap, record + MAP_OBSTACLE_OFFSET_BOTTOM, obstacle.bottom);
        ObTestWriteCorners(&heap, record + MAP_OBSTACLE_OFFSET_TOP, obstacle.top);
        if (version >= 1 && !obstacle.name.empty())
            reinterpret_cast<NPackFile::TPackPtr<char16_t>*>(record + MAP_OBSTACLE_OFFSET_NAME)
                ->Set(heap.StrDup(obstacle.name.c_str()));
        if (version >= 2)
            std::memcpy(record + MAP_OBSTACLE_OFFSET_SURFACE, &obstacle.surface, 8);
    }
    // The root's array points at records of the version's stride.
    reinterpret_cast<NPackFile::TPackArray<uint8_t>*>(&root->obstacles)->Set(records, uint32_t(obstacles.size()));
    return file->WriteChunk(MAP_OBSTACLE_FOURCC, version, g_mapObstacleVersions[version].rootType, root) != 0;
}

// A tool map's pack file holding the obstacles, put through the map's
// chunk table as the loader does. The caller releases it.
inline IPackFile* ObTestPackFile(const std::vector<ObTestObstacle>& obstacles, uint32_t version = MAP_OBSTACLE_VERSION) {
    IPackFile* file = PackFileCreateEmpty(MapFileType(MAP_TYPE_FULL, 0));
    ObTestWriteChunk(file, obstacles, version);
    MapApplyChunkFilters(file, MAP_TYPE_FULL, u"maps/obstacles");
    return file;
}
