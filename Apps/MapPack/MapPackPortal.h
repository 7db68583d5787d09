#pragma once
// The portal manifest of a map description (chunk "mfst",
// MapPackPortal.cpp): per map its start points with their models and its
// portals to other maps' start points.

#include <cstdint>
#include <string>
#include <vector>

struct SMapPackPortalModel {
    std::string file;
    uint32_t flags = 0;  // bit 0: preload
    uint32_t type = 0;   // 0: a model
};

struct SMapPackPortalStart {
    uint32_t token = 0;
    float position[3] = {};
    float radius = 0.0f;
    std::vector<SMapPackPortalModel> models;
};

struct SMapPackPortalExit {
    uint32_t mapId = 0;  // the destination map
    uint32_t token = 0;  // its start point
    float position[3] = {};
    float radius = 0.0f;
};

struct SMapPackPortalMap {
    uint32_t mapId = 0;
    std::vector<SMapPackPortalStart> starts;
    std::vector<SMapPackPortalExit> exits;
};
