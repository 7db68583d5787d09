#pragma once
// Emitter definitions of particle clouds for tests and benchmarks: between
// them every emitter flag, particle flag, spawn shape and alignment, with a
// vertex format and a flip-book each, as a model file would give them.

#include "Engine/Gr/Cloud/GrCloud.h"
#include "Engine/Gr/GrFvf.h"

#include <cstdint>
#include <vector>

struct GrCloudTestFlipbook {
    uint32_t columns;
    uint32_t rows;
    uint32_t start;
    uint32_t count;
    float fps;
    bool randomStart;
};

struct GrCloudTestDef {
    const char* name;
    uint32_t fvf;  // the cloud's format
    CloudEmitterData data;
    GrCloudTestFlipbook flipbook;  // columns 0: none
};

inline constexpr uint32_t GR_CLOUD_TEST_FVF_PLAIN = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0100;
inline constexpr uint32_t GR_CLOUD_TEST_FVF_LIT =
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | 0x0100;
inline constexpr uint32_t GR_CLOUD_TEST_FVF_BLEND = GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x0700;

// A plain emitter: one particle every 0.1 s living 2 s, unit squares at
// rest, white to transparent, a camera-facing quad.
inline CloudEmitterData GrCloudTestDefBase() {
    CloudEmitterData d = {};
    d.affinity = 1;
    d.spawnGroupSize = {1, 1};
    d.spawnPeriod = 0.1f;
    d.spawnProbability = 100;
    d.spawnShape = CLOUD_SHAPE_SPHERE;
    d.spawnWindEmit = {1, 1};
    d.alignmentType = CLOUD_ALIGN_CAMERA;
    d.alignmentDir = {0, 0, 1};
    d.colorBegin[0] = d.colorBegin[1] = d.colorBegin[2] = d.colorBegin[3] = 1;
    d.colorEnd[0] = d.colorEnd[1] = d.colorEnd[2] = 1;
    d.colorFalloff = {0, 1};
    d.lifetime = {2, 2};
    d.scaleInitial[0] = d.scaleInitial[1] = {1, 1};
    d.texCoordRect[2] = d.texCoordRect[3] = 1;
    return d;
}

inline std::vector<GrCloudTestDef> GrCloudTestDefs() {
    std::vector<GrCloudTestDef> defs;
    const auto add = [&](const char* name, uint32_t fvf, auto edit, GrCloudTestFlipbook flipbook = {}) {
        CloudEmitterData d = GrCloudTestDefBase();
        edit(d);
        defs.push_back({name, fvf, d, flipbook});
    };
    // A smoke ring rising in the wind, spinning either way.
    add("RingSmoke", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) {
        d.spawnShape = CLOUD_SHAPE_RING;
        d.spawnRadius = {1, 1.5f};
        d.spawnGroupSize = {2, 4};
        d.velocity[2] = {1, 1};
        d.velocity[3] = {0.5f, 1};
        d.rotationChange = {0.5f, 1};
        d.rotationDrag = 0.2f;
        d.scaleChange[0] = {0.2f, 0.4f};
        d.windInfluence = 50;
        d.drag = 0.1f;
        d.colorPeriod = 0.5f;
        d.flags = CLOUD_PARTICLE_RANDOM_SPIN | CLOUD_PARTICLE_OPACITY_REVERSE_AGE | CLOUD_PARTICLE_SQUARE;
    });
    // Sparks from a disc thrown along their velocity, more while the
    // emitter moves; they bounce off the cloud's own obstacles.
    add("DiscSparks", GR_CLOUD_TEST_FVF_LIT, [](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_RATE_FROM_SPEED | CLOUD_EMITTER_LEVEL_1;
        d.spawnShape = CLOUD_SHAPE_DISC;
        d.spawnRadius = {0.2f, 0.5f};
        d.spawnWindSpeed = {0, 10};
        d.spawnWindEmit = {0.5f, 3};
        d.alignmentType = CLOUD_ALIGN_VELOCITY;
        d.velocity[0] = {-1, 1};
        d.velocity[1] = {-1, 1};
        d.velocity[2] = {2, 3};
        d.velocity[3] = {4, 6};
        d.acceleration[2] = {-1, -1};
        d.acceleration[3] = {9.8f, 9.8f};
        d.lifetime = {0.5f, 1};
        d.scaleInitial[0] = {0.05f, 0.05f};
        d.scaleInitial[1] = {0.3f, 0.3f};
        d.flags = CLOUD_PARTICLE_MIRROR | CLOUD_PARTICLE_ANCHORED | CLOUD_PARTICLE_COLLIDE_OWN |
                  CLOUD_PARTICLE_WIND_AGES;
    });
    // Dust blown off a cylinder, more in stronger wind, untouched by the
    // cloud's own motion, with flat wind.
    add("CylinderDust", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_RATE_FROM_WIND | CLOUD_EMITTER_LEVEL_1_2;
        d.spawnShape = CLOUD_SHAPE_CYLINDER;
        d.spawnRadius = {0.5f, 4};
        d.spawnWindSpeed = {1, 20};
        d.spawnWindEmit = {0, 4};
        d.alignmentType = CLOUD_ALIGN_VELOCITY_BACK;
        d.windInfluence = 100;
        d.velocityDistRange = {0, 4};
        d.velocityDistSpeed = {0, 2};
        d.flags = CLOUD_PARTICLE_NO_CLOUD_MOTION | CLOUD_PARTICLE_FLAT_WIND | CLOUD_PARTICLE_OPACITY_INVERT;
    });
    // Leaves falling from a rectangle, flat across the vertical axis, with
    // an animated flip-book of random start, meeting scene obstacles; only
    // under water level.
    add(
        "RectangleLeaves", GR_CLOUD_TEST_FVF_PLAIN,
        [](CloudEmitterData& d) {
            d.emitterFlags = CLOUD_EMITTER_LEVEL_2 | CLOUD_EMITTER_BELOW_ZERO;
            d.spawnShape = CLOUD_SHAPE_RECTANGLE;
            d.spawnRadius = {2, 3};
            d.alignmentType = CLOUD_ALIGN_AXIS;
            d.alignmentDir = {0, 0, 2};
            d.acceleration[2] = {-1, -1};
            d.acceleration[3] = {1, 2};
            d.rotationInitial = {0, 6.2831855f};
            d.flags = CLOUD_PARTICLE_FLIPBOOK_RANDOM_START | CLOUD_PARTICLE_SIZE_REVERSE_AGE |
                      CLOUD_PARTICLE_COLLIDE_SCENE;
        },
        {4, 2, 1, 8, 12, true});
    // Motes along the bones, on screen velocity with world axes, meeting the
    // caller's obstacles; at level 3.
    add("BoneMotes", GR_CLOUD_TEST_FVF_LIT, [](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_LEVEL_3;
        d.spawnShape = CLOUD_SHAPE_BONES;
        d.spawnRadius = {0, 0.1f};
        d.alignmentType = CLOUD_ALIGN_SCREEN_VELOCITY;
        d.velocity[2] = {1, 1};
        d.velocity[3] = {0.5f, 0.5f};
        d.flags = CLOUD_PARTICLE_MIRROR | CLOUD_PARTICLE_WORLD_AXES | CLOUD_PARTICLE_COLLIDE_CALLER |
                  CLOUD_PARTICLE_SIZE_INVERT;
    });
    // Motes along the bones and attachments, stretched along their
    // velocity, in the emitter's space with blended flip-book frames; only
    // above water level.
    add(
        "BoneAttachedStreaks", GR_CLOUD_TEST_FVF_BLEND,
        [](CloudEmitterData& d) {
            d.emitterFlags = CLOUD_EMITTER_ABOVE_ZERO;
            d.spawnShape = CLOUD_SHAPE_BONES_ATTACHED;
            d.alignmentType = CLOUD_ALIGN_STRETCH;
            d.velocity[0] = {1, 1};
            d.velocity[3] = {2, 2};
            d.velocityInherit = {0.5f, 1};
            d.flags = CLOUD_PARTICLE_FLIPBOOK_BLEND | CLOUD_PARTICLE_LOCAL;
        },
        {2, 2, 0, 4, 8, false});
    // One burst of a ball of particles each time the emitter turns on,
    // bouncing off the own and the caller's obstacles.
    add("SphereBurst", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_BURST;
        d.spawnShape = CLOUD_SHAPE_SPHERE;
        d.spawnRadius = {1, 2};
        d.spawnGroupSize = {20, 30};
        d.spawnPeriod = 1;
        d.accelerationDistRange = {0, 2};
        d.accelerationDistSpeed = {1, 3};
        d.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_CALLER;
    });
    // Both rate rules, half the bursts by chance.
    add("SpeedAndWindRate", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_RATE_FROM_SPEED | CLOUD_EMITTER_RATE_FROM_WIND;
        d.spawnProbability = 50;
        d.spawnWindSpeed = {0, 30};
        d.spawnWindEmit = {1, 2};
        d.spawnShape = CLOUD_SHAPE_SPHERE;
        d.spawnRadius = {0, 1};
    });
    // Particles that start frozen: they only age.
    add("FrozenMotes", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) {
        d.velocity[2] = {1, 1};
        d.velocity[3] = {1, 1};
        d.flags = CLOUD_PARTICLE_FROZEN;
    });
    // A disabled emitter never emits.
    add("Disabled", GR_CLOUD_TEST_FVF_PLAIN, [](CloudEmitterData& d) { d.emitterFlags = CLOUD_EMITTER_DISABLED; });
    return defs;
}
