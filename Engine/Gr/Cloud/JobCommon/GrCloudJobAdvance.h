#pragma once
// One step of a particle cloud, over its data block alone: each emitter
// follows its path and spawns groups at its period, every particle moves
// under its acceleration, the wind, drag and obstacles, grows, spins, ages
// and dies, and the cloud's world bounds are rebuilt. Runs on a job worker
// with that worker's generator; touches only the block, the particle
// arrays and the two buffers it is handed.

#include "Engine/Gr/Cloud/GrCloudData.h"

#include "Core/Basics/Math.h"
#include "Core/Common/Random.h"

#include <cstdint>

// What one step shares between its emitters.
struct CloudStep {
    CloudData* cloud;
    CRandom* random;
    Vec3 windDir;
    float windSpeed;
    const CloudObstacleBuffer* obstacles;
    const CloudBoneBuffer* bones;
};

// Every particle of the cloud moved.
inline constexpr uint32_t CLOUD_ALL_PARTICLES = 0xFFFFFFFF;
// The most spawn periods one emitter step runs through; older periods of
// a longer step are dropped (their particles could not outlive the step).
inline constexpr uint32_t CLOUD_SPAWN_PERIODS_MAX = 65536;

// The whole step; nothing for dt <= 0.
void GrCloudJobAdvance(CloudData* cloud, float dt, const Vec3& windDir, float windSpeed,
                       const CloudObstacleBuffer& obstacles, const CloudBoneBuffer& bones, CRandom* random);
// Moves the emitter's particles by h: all of them, or only particle
// `only`.
void CloudParticlesUpdate(const CloudStep& step, uint32_t emitterIndex, float h, uint32_t only);
// The emitter's own step: active emitters spawn, inactive ones only follow
// their transform.
void CloudEmitterSpawn(const CloudStep& step, uint32_t emitterIndex, float dt);
void CloudEmitterTrack(CloudData* cloud, uint32_t emitterIndex, float dt);
// The next free particle slot (zeroed); null, asserted, when the emitter
// is full.
CloudParticle* CloudParticleAlloc(CloudData* cloud, uint32_t emitterIndex);
// Moves the last particle into the slot.
void CloudParticleKill(CloudEmitter* emitter, uint32_t particleIndex);
// c + (d - c) h with h = clamp((x - a) / (b - a), 0, 1); for a = b, h is 1
// past b, else 0.
float CloudRemap(float x, float a, float b, float c, float d);
// The emitter of a slot; null, asserted, past the capacity.
CloudEmitter* CloudEmitterAt(const CloudData* cloud, uint32_t emitterIndex);
