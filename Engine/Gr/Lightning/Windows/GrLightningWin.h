#pragma once
// The records of a lightning system that its vertex builder reads: the
// system record with its bolt and path arrays, one record per live bolt
// with its points, and one record of drawing settings per path. Records
// come from here with a render id of the lightning id pool.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"

#include <cstdint>

enum : uint32_t {
    GR_LIGHTNING_FLAG_REVERSE_VARIANCE = 0x001,
    GR_LIGHTNING_FLAG_INVERT_VARIANCE = 0x002,
    GR_LIGHTNING_FLAG_REVERSE_THICKNESS = 0x004,
    GR_LIGHTNING_FLAG_INVERT_THICKNESS = 0x008,
    GR_LIGHTNING_FLAG_REVERSE_OPACITY = 0x010,
    GR_LIGHTNING_FLAG_INVERT_OPACITY = 0x020,
    GR_LIGHTNING_FLAG_ONE_SHOT = 0x040,
    GR_LIGHTNING_FLAG_STOPPED = 0x080,
    GR_LIGHTNING_FLAG_RANDOM_START_FRAME = 0x100,
    GR_LIGHTNING_FLAG_STRETCH_TEXTURE = 0x200,
    GR_LIGHTNING_FLAG_BLEND_FRAMES = 0x400,
};

// Bit fields of a path record's presets word.
enum : uint32_t {
    GR_LIGHTNING_PRESET_OPACITY_SHIFT = 0,
    GR_LIGHTNING_PRESET_THICKNESS_SHIFT = 5,
    GR_LIGHTNING_PRESET_VARIANCE_SHIFT = 10,
    GR_LIGHTNING_PRESET_TYPE_SHIFT = 15,
    GR_LIGHTNING_PRESET_CURVE_MASK = 0x1F,
    GR_LIGHTNING_PRESET_TYPE_MASK = 0x7,
};

// How a bolt's polyline is sampled (the presets' type).
enum : uint32_t {
    GR_LIGHTNING_TYPE_STRAIGHT = 0,
    GR_LIGHTNING_TYPE_SPLINE = 1,
};

// One node of a live bolt.
struct GrLightningPoint {
    Vec3 localOffset;           // the random point in the node's shape, node space
    const Transform* transform;  // the node's world matrix
    float updatePos;             // how closely the point follows the node after birth
    Vec3 birthPosition;          // world position at birth
};

struct GrLightningBolt {
    GrLightningPoint* points;  // nodeCount entries
    Vec3* positions;           // nodeCount current world positions
    uint32_t seed;             // of the bolt's jitter
    float life;                // remaining seconds
    float age;                 // seconds since the seed was drawn
    float lifetime;
    float opacity;
    float texOffset;
    uint16_t nodeCount;  // at least 2
    uint16_t pathIndex;
    float thickness;  // half-width
};

struct GrLightningPathData {
    float colorFalloff[2];
    uint32_t colorBegin[3];  // ARGB: start, middle and end of the bolt
    uint32_t colorEnd[3];
    uint32_t flags;  // GR_LIGHTNING_FLAG_*
    uint32_t flipbookCount;
    float flipbookFps;
    uint32_t flipbookColumns;
    uint32_t flipbookStart;
    float groupMin;
    float groupMax;
    float colorRate;  // 1 / colour period, 0 for none
    float noise;
    float texRange[2];
    float texSpeed;
    float texScale;
    float thicknessRange[2];
    float variance;
    uint16_t pointCount;  // points of the drawn strip
    uint32_t presets;     // GR_LIGHTNING_PRESET_*
};

struct GrLightningData {
    GrLightningBolt* bolts;      // boltCapacity records
    GrLightningPathData* paths;  // pathCapacity records
    uint16_t indexCount;
    uint16_t vertexCount;
    uint16_t maxNodeCount;
    uint16_t boltCapacity;
    uint16_t boltCount;
    uint16_t pathCapacity;
    uint16_t pathCount;
    uint16_t id;
};

enum : uint32_t {
    GR_LIGHTNING_OBJECT_MEM_CATEGORY = 33,    // "Gr"
    GR_LIGHTNING_RECORD_MEM_CATEGORY = 40,    // "Gr Geometry"
    GR_LIGHTNING_ARRAY_MEM_CATEGORY = 48,     // "DDI"
};

// A cleared record with a render id (the most recently released first).
GrLightningData* GrLightningDataCreate();
// Gives the id back and frees the record; asserts that its arrays are gone.
void GrLightningDataFree(GrLightningData* lightning);
// The defaults of a new path record.
void GrLightningPathDataInit(GrLightningPathData* path);
