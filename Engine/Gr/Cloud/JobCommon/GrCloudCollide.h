#pragma once
// Cloud particles against obstacles. The gather runs on the client context
// thread and copies the collision records of the obstacles a cloud may meet
// into one ring block; the tests run on the advance job's worker over those
// copies only.

#include "Engine/Gr/Cloud/GrCloudData.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrObstacle.h"

#include "Core/Basics/Math.h"

#include <cstdint>

class CIGrScene;

// The most obstacles one scene query hands a cloud.
inline constexpr uint32_t CLOUD_SCENE_OBSTACLES_MAX = 32;

// Fills the zeroed buffer from the cloud's obstacle sources: its own
// obstacles, the caller's, then those the scene finds in the box bounds
// (queried only with a scene and a worldSpace flag of 1) whose affinity
// meets an enabled emitter's. The copies live in a ring block that the job
// releases through allocHandle; no block when there is nothing to copy.
void CloudObstaclesGather(CIGrScene* scene, const CloudData* cloud, const GrVectorBox& bounds,
                          uint32_t worldSpace, IGrObstacle* const* own, uint32_t ownCount,
                          IGrObstacle* const* caller, uint32_t callerCount,
                          CloudObstacleBuffer* obstacleBuffer);

// Copies into kept the queried obstacles whose affinity shares a bit with an
// emitter in use that is not disabled; the buffer's scene count becomes
// their number.
void CloudObstaclesFilter(const CloudData* cloud, IGrObstacle* const* queried, uint32_t queriedCount,
                          IGrObstacle** kept, CloudObstacleBuffer* obstacleBuffer);

// Tests the particle against the buffer's groups its flags name. position
// and velocity are after the step, the prev values before it, all in the
// particle's space. False when an obstacle kills the particle; else its
// position and velocity are written back.
bool CloudParticleCollide(const CloudEmitter& emitter, CloudParticle* particle, float dt,
                          const Vec3& position, const Vec3& velocity, const Vec3& prevPosition,
                          const Vec3& prevVelocity, const CloudObstacleBuffer& obstacleBuffer);

// The test and response for one obstacle, all vectors in world space and
// updated in place. False when the particle dies.
bool CloudParticleCollideObstacle(const GrObstacleData& obstacle, CloudParticle* particle, float dt,
                                  Vec3* position, Vec3* velocity, Vec3* prevPosition,
                                  Vec3* prevVelocity);
