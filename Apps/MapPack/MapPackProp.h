#pragma once
// The placed props, obstacles and ground-cover zones of a map description:
// what the statements of MapPackProp.cpp, MapPackObstacle.cpp and
// MapPackZone.cpp read, and what chunks "prp2", "obs" and "zon2" are
// written from (docs/map-pack-props.md).

#include "Core/Basics/Math.h"

#include <cstdint>
#include <string>
#include <vector>

// A material constant of a prop's model.
struct SMapPackPropConstant {
    uint32_t token = 0;
    float value[4] = {};
    uint32_t submodel = 0;
};

// A placement: position, Euler rotation (radians) and uniform scale.
struct SMapPackPlacement {
    Vec3 position = {};
    Vec3 rotation = {};
    float scale = 1.0f;
};

// A member of an instance group: its identifier before it was packed.
struct SMapPackPropMember {
    uint64_t guid = 0;
    SMapPackPlacement placement;
};

// One prop. A prop with an animation sequence is stored among the animated
// props, a group (even without members) among the instance groups, every
// other prop among the plain props; broadphase ids go 1, 2, ... in that
// order.
struct SMapPackProp {
    uint64_t guid = 0;
    std::string model;  // archive path (an id path for a number in the description)
    SMapPackPlacement placement;
    float radius = 50.0f;  // half the side of the ground rectangle round the position
    std::vector<std::string> textures;  // blit textures, at most five
    std::vector<SMapPackPropConstant> constants;
    uint64_t permutation = 0;
    uint8_t color[4] = {128, 128, 128, 128};
    float lod[2] = {};
    uint32_t flags = 0;
    uint16_t bucket = 0xFFFF;
    uint8_t shade = 255;  // the record's shading byte
    uint8_t sortLayer = 0;
    uint64_t animSequence = 0;
    bool group = false;
    std::vector<SMapPackPropMember> members;
};

// A tool entry: a glom of props the build step may drop (glom types 2 up).
struct SMapPackPropTool {
    uint64_t guid = 0;
    uint32_t layerMask = 0;
    uint8_t glomType = 0;
    std::vector<uint64_t> children;
    // The glom placement of versions below 12 (MapPackOldProp.cpp).
    Vec3 glomOrigin = {};
    Vec3 glomClipScale = {};
    uint64_t glomTargetId = 0;
};

struct SMapPackProps {
    std::vector<SMapPackProp> props;
    std::vector<SMapPackPropTool> tools;
    // The chunk's version (MapPackOldProp.cpp): below 6 a prop's lod values
    // are the stored 16-bit numbers.
    uint32_t version = 21;
};

// Chunk "phys" (written when version is not 0) and "pnvm" (when
// navMeshVersion is not UINT32_MAX): MapPackOldProp.cpp.
struct SMapPackPhysicsObject {
    std::string mesh;
    bool game = false;
    uint32_t gameFlags = 0;
    uint64_t gameSurface = 0;
    bool physics = false;
    float mass = 0.0f;
    float friction = 0.0f;
};

struct SMapPackPhysics {
    uint32_t version = 0;
    Vec3 boundsMin = {};
    Vec3 boundsMax = {};
    std::vector<std::vector<SMapPackPhysicsObject>> blocks;
    uint32_t navMeshVersion = UINT32_MAX;
    std::vector<uint8_t> navMesh;
};

// An obstacle: a bottom and a top polygon (same corner count for a sound
// one), flag bit 0 a wall.
struct SMapPackObstacle {
    uint32_t token = 0;
    uint32_t flags = 0;
    std::vector<Vec3> bottom;
    std::vector<Vec3> top;
    std::string name;  // empty: none
    uint64_t surface = 0;
};

// A model of a ground-cover layer, with its flags as the file stores them.
struct SMapPackZoneModel {
    std::string file;
    float probability = 0.0f;
    uint32_t flags = 0;
    float hslOffset[3] = {};
    uint8_t zOffsets[2] = {128, 128};  // low and high end of the height offset
};

// A layer of a ground-cover definition, with the defaults the client gives
// a layer of its own.
struct SMapPackZoneLayer {
    uint8_t type = 0;
    uint8_t height = 6;
    uint8_t width = 6;
    uint8_t radiusGround = 2;
    uint8_t sortGroup = 1;
    uint8_t tiling = 1;
    float scaleRange[2] = {1.0f, 1.0f};
    float probability = 1.0f;
    float fadeRange[2] = {3000.0f, 7500.0f};
    float rotRange[6] = {0.0f, 90.0f, 0.0f, 90.0f, 0.0f, 360.0f};  // degrees: x, y, z ranges
    float hslRanges[8] = {0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    float instanceScaleJitter = 500.0f;
    uint8_t noise = 0;
    uint32_t layerFlags = 0x8F;
    std::string material;  // empty: none
    std::vector<SMapPackZoneModel> models;
    bool hasSubModel = false;
    SMapPackZoneModel subModel;
};

// A painted page: the 32 x 32 cell codes of one chunk of a definition.
struct SMapPackZonePage {
    int32_t chunk[2] = {};
    uint8_t seed = 0;
    std::vector<uint8_t> codes;  // row-major, 1,024 for a whole page
};

struct SMapPackZoneDef {
    uint32_t token = 0;
    std::string sourceFile;  // empty: none
    std::vector<SMapPackZoneLayer> layers;
    bool pageTable = false;  // written with a page table (even an empty one)
    std::vector<SMapPackZonePage> pages;
};

// A zone: a rectangle of terrain vertices (48 units apart, from the map
// rectangle's minimum corner; x1, y1 exclusive) with one code a vertex.
struct SMapPackZone {
    uint32_t defToken = 0;
    uint8_t seed = 0;
    int32_t vertRect[4] = {};
    std::vector<uint8_t> codes;  // row-major, one a vertex, before any coding
    bool runLength = false;      // store the codes run-length coded
    bool collide = false;        // store ground heights and normals of the placed codes
    float waterHeight = 0.0f;
};

struct SMapPackZones {
    std::vector<SMapPackZoneDef> defs;
    std::vector<SMapPackZone> zones;
};
