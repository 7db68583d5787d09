#pragma once
// The records of a particle cloud: one block per cloud (header, shared
// values, then the emitter, advance and render records of every slot), the
// particles of each emitter, and the two per-advance buffers the update
// hands to the advance job. The block and the particle arrays are all the
// job reads and writes; the flip-books and curve tables the render records
// point at are read by the fill only.

#include "Engine/Gr/GrObstacle.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Services/JobManager/JobManager.h"
#include "Services/Random/Random.h"

#include <cstdint>

struct CloudData;

// Emitter flags (CloudEmitter::emitterFlags).
enum : uint32_t {
    CLOUD_EMITTER_DISABLED = 0x1,
    CLOUD_EMITTER_RATE_FROM_SPEED = 0x2,
    CLOUD_EMITTER_RATE_FROM_WIND = 0x4,
    CLOUD_EMITTER_BURST = 0x8,
    CLOUD_EMITTER_LEVEL_1 = 0x10,
    CLOUD_EMITTER_LEVEL_1_2 = 0x20,
    CLOUD_EMITTER_LEVEL_2 = 0x40,
    CLOUD_EMITTER_LEVEL_3 = 0x80,
    CLOUD_EMITTER_BELOW_ZERO = 0x100,  // inactive wholly above z = 0; particles die above it
    CLOUD_EMITTER_ABOVE_ZERO = 0x200,  // inactive wholly at or below z = 0; particles die there
};

// Particle flags (CloudEmitter::particleFlags, CloudParticle::flags).
enum : uint32_t {
    CLOUD_PARTICLE_MIRROR = 0x1,
    CLOUD_PARTICLE_ANCHORED = 0x2,
    CLOUD_PARTICLE_NO_CLOUD_MOTION = 0x4,
    CLOUD_PARTICLE_FLAT_WIND = 0x8,
    CLOUD_PARTICLE_LOCAL = 0x10,
    CLOUD_PARTICLE_RANDOM_SPIN = 0x20,
    CLOUD_PARTICLE_OPACITY_REVERSE_AGE = 0x40,
    CLOUD_PARTICLE_OPACITY_INVERT = 0x80,
    CLOUD_PARTICLE_FLIPBOOK_RANDOM_START = 0x100,
    CLOUD_PARTICLE_SIZE_REVERSE_AGE = 0x200,
    CLOUD_PARTICLE_SIZE_INVERT = 0x400,
    CLOUD_PARTICLE_SQUARE = 0x800,
    CLOUD_PARTICLE_COLLIDE_SCENE = 0x1000,
    CLOUD_PARTICLE_COLLIDE_OWN = 0x2000,
    CLOUD_PARTICLE_COLLIDE_CALLER = 0x4000,
    CLOUD_PARTICLE_WIND_AGES = 0x8000,
    CLOUD_PARTICLE_WORLD_AXES = 0x10000,
    CLOUD_PARTICLE_FLIPBOOK_BLEND = 0x20000,
    CLOUD_PARTICLE_FROZEN = 0x80000000,
};

// Emitter state bits (CloudEmitter::state).
enum : uint32_t {
    CLOUD_EMITTER_STATE_INACTIVE = 0x1,
    CLOUD_EMITTER_STATE_TRIGGER = 0x2,  // burst armed
    CLOUD_EMITTER_STATE_SCALE_RED = 0x4,
    CLOUD_EMITTER_STATE_SCALE_GREEN = 0x8,
    CLOUD_EMITTER_STATE_SCALE_BLUE = 0x10,
    CLOUD_EMITTER_STATE_SCALE_ALPHA = 0x20,
};

// Cloud state bits (CloudData::state).
enum : uint16_t {
    CLOUD_STATE_BOUNDS_VALID = 0x1,
    CLOUD_STATE_ADVANCED = 0x2,
    CLOUD_STATE_SEGMENTS = 0x4,
    CLOUD_STATE_SEGMENTS_ATTACHED = 0x8,
};

// Obstacle sources (CloudShared::obstacleSources).
enum : uint32_t {
    CLOUD_OBSTACLES_OWN = 0x1,
    CLOUD_OBSTACLES_CALLER = 0x2,
    CLOUD_OBSTACLES_SCENE = 0x4,
};

// Spawn shapes (CloudEmitterAdvance::shape).
enum : uint32_t {
    CLOUD_SHAPE_RING = 0,
    CLOUD_SHAPE_DISC = 1,
    CLOUD_SHAPE_CYLINDER = 2,
    CLOUD_SHAPE_RECTANGLE = 3,
    CLOUD_SHAPE_BONES = 4,
    CLOUD_SHAPE_BONES_ATTACHED = 5,
    CLOUD_SHAPE_SPHERE = 6,
    CLOUD_SHAPES = 7,
};

// Quad alignments (CloudEmitterRender::alignment).
enum : uint32_t {
    CLOUD_ALIGN_AXIS = 0,
    CLOUD_ALIGN_CAMERA = 1,
    CLOUD_ALIGN_VELOCITY = 2,
    CLOUD_ALIGN_VELOCITY_BACK = 3,
    CLOUD_ALIGN_SCREEN_VELOCITY = 4,
    CLOUD_ALIGN_STRETCH = 5,
    CLOUD_ALIGNMENTS = 6,
};

// Particles per cloud: 4 vertices each must stay within 16-bit indices.
inline constexpr uint32_t CLOUD_MAX_PARTICLES = 16384;
// Entries of a baked opacity or size table.
inline constexpr uint32_t CLOUD_CURVE_TABLE_ENTRIES = 32;

struct CloudParticle {
    Vec3 position;  // local to the emitter with CLOUD_PARTICLE_LOCAL, else world
    Vec3 velocity;  // same space
    Vec3 worldPosition;
    Vec3 worldVelocity;
    Vec3 acceleration;
    float width;
    float height;
    float widthRate;
    float heightRate;
    float lifeRemaining;
    float lifetime;
    float rotation;  // radians
    float spin;      // radians per second
    uint8_t random;
    uint32_t flags;
};

struct CloudFlipbook {
    uint32_t columns;
    uint32_t rows;
    uint32_t start;
    uint32_t count;
    float fps;
};

struct CloudEmitterAdvance {
    Vec3 position;
    Vec3 velocity;
    Vec3 prevPosition;
    Vec3 prevVelocity;
    float spawnAccumulator;
    float windFactor;  // windInfluence / 100
    float drag;
    float spinDamping;
    float windSpeedLow, windSpeedHigh;    // stored as given
    float rateFactorLow, rateFactorHigh;  // stored as given
    float spawnPeriod;
    float spawnChance;  // spawnProbability * 0.01
    uint32_t shape;
    float ageScale;
    CRandomSpread groupSize;
    CRandomSpread shapeSize;
    CRandomSpread lifetime;
    CRandomSpread accelerationRange[4];  // x, y, z, magnitude
    CRandomSpread radialAcceleration;
    CRandomSpread radialAccelerationDistance;
    CRandomSpread velocityRange[4];  // x, y, z, speed
    CRandomSpread radialSpeed;
    CRandomSpread radialSpeedDistance;
    CRandomSpread inheritance;
    CRandomSpread rotation;
    CRandomSpread spin;
    CRandomSpread width, height;
    CRandomSpread widthRate, heightRate;
    uint16_t maxParticleCount;
};

struct CloudEmitterRender {
    float texRect[4];  // u0, v0, u1, v1 with v turned
    float colorScale[4];  // red, green, blue, alpha
    Vec3 axis;
    float colorWindow[2];  // start, end
    float colorPeriod;
    float sizeScale;
    float depthOffset;
    uint32_t alignment;
    uint32_t firstColor;   // blue in the lowest byte, then green, red, alpha
    uint32_t secondColor;
    CloudFlipbook* flipbook;
    uint8_t* opacityTable;
    uint8_t* sizeTable;
    uint16_t opacityEntries;
    uint16_t sizeEntries;
    uint32_t opacityPreset;  // easing kinds (MathCurve) while there is no table
    uint32_t sizePreset;
};

struct CloudEmitter {
    CloudEmitterAdvance* advance;
    CloudEmitterRender* render;
    CloudParticle* particles;   // maxParticleCount records, or null
    Transform offset;           // the caller's local transform, copied
    bool hasOffset;
    Transform transform;        // local to world
    Transform inverse;          // world to local (identity while inactive with world particles)
    uint32_t particleFlags;
    uint32_t state;
    uint32_t emitterFlags;
    uint16_t particleCount;
    uint32_t affinity;
};

struct CloudShared {
    Vec3 acceleration;
    Vec3 velocity;
    Vec3 boundsMin;
    Vec3 boundsMax;
    uint32_t obstacleSources;
    float drag;
    float timeRemaining;
};

// The block's header; CloudShared and the three record arrays follow it in
// the same allocation.
struct CloudData {
    CloudEmitter* emitters;
    CloudShared* shared;
    JmJob* job;
    uint32_t fvf;
    uint16_t particleTotal;
    uint16_t emittersInUse;
    uint16_t emitterCapacity;
    uint16_t state;
    uint16_t id;
    // Client thread only: the sync period in which the last advance was
    // queued (the job never touches it).
    uint32_t queuedEpoch;
};

// Bone segments for the spawn shapes on bones: pairs of points.
struct CloudBoneBuffer {
    Vec3 (*segments)[2];
    uint32_t count;
    uint32_t bytes;
    volatile uint32_t* allocHandle;  // ring block, released by the job
};

// Copies of the obstacles' collision records: own, then caller's, then the
// scene's.
struct CloudObstacleBuffer {
    GrObstacleData* buffer;
    uint32_t sceneCount;
    uint32_t callerCount;
    uint32_t ownCount;
    uint32_t obstacleCount;
    volatile uint32_t* allocHandle;  // ring block, released by the job
};
