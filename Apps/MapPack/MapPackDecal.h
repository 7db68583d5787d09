#pragma once
// The decals of a map description (MapPackDecal.cpp), as chunk "dcal"
// stores them.

#include "Core/Basics/Math.h"

#include <cstdint>
#include <string>
#include <vector>

struct SMapPackDecal {
    uint64_t id = 0;
    uint32_t flags = 0;  // the file flags
    Vec3 position = {0.0f, 0.0f, 0.0f};
    Vec3 extents = {0.0f, 0.0f, 0.0f};
    Vec3 rotation = {0.0f, 0.0f, 0.0f};
    // Texture set 0 scale and offset, then set 1's.
    float uv[2][4] = {{1.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    std::string material;               // empty: none
    std::vector<std::string> textures;  // an empty name is stored as none
    std::vector<uint32_t> constantTokens;
    std::vector<Vec4> constantValues;
    // Translation, scale range x, scale range y, scale speed, rotation.
    float anim[9] = {0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    float surfaceBias = 0.0f;
    std::vector<uint64_t> propIds;
    uint32_t projection = 0;
    uint64_t surfaceId = 0;
};
