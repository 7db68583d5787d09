/*
 * Collects the obstacles a cloud may hit during a step into one ring allocation, then moves
 * particles out of them or kills them. CloudObstaclesGather lays the records out as own, caller's
 * and scene obstacles, and CloudParticleCollide finds each group again from the counts alone, so
 * order and counts must stay in step. Each obstacle is tested in its own space, and its result is
 * the input of the next. Throughout, false from a collide call that takes a particle to its end
 * means that the particle dies.
 */
#include "Engine/Gr/Cloud/JobCommon/GrCloudCollide.h"

#include "Engine/Gr/GrScene.h"

#include "Core/Common/Assert.h"
#include "Services/Ring/Ring.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Copies the records of the non-null handles to out; answers their number.
uint32_t CloudObstaclesCopy(GrObstacleData* out, IGrObstacle* const* obstacles, uint32_t count) {
    // Packs the records without gaps for null handles. The result must equal CloudObstaclesNonNull
    // for the same array, because the allocation is sized from that count.
    uint32_t copied = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (obstacles[i])
            std::memcpy(out + copied++, &obstacles[i]->GetData(), sizeof(GrObstacleData));
    }
    return copied;
}

// A null array counts as empty whatever its length says.
uint32_t CloudObstaclesNonNull(IGrObstacle* const* obstacles, uint32_t count) {
    return obstacles ? uint32_t(std::count_if(obstacles, obstacles + count, [](IGrObstacle* o) { return o; })) : 0;
}

// The union of the affinities of the emitters in use that are not disabled.
uint32_t CloudEmittersAffinity(const CloudData* cloud) {
    // A coarse test for the whole cloud: an obstacle that no enabled emitter cares for is never
    // copied. The emitter's own affinity is checked again for each particle.
    uint32_t affinity = 0;
    // The smaller count keeps the walk inside the slots of the block.
    const uint32_t inUse = std::min(cloud->emittersInUse, cloud->emitterCapacity);
    for (uint32_t i = 0; i < inUse; ++i) {
        if (!(cloud->emitters[i].emitterFlags & CLOUD_EMITTER_DISABLED))
            affinity |= cloud->emitters[i].affinity;
    }
    return affinity;
}

uint32_t CloudSceneObstaclesQuery(CIGrScene* scene, const CloudData* cloud, const GrVectorBox& bounds,
                                  uint32_t worldSpace, IGrObstacle** kept, CloudObstacleBuffer* obstacleBuffer) {
    // The query takes two corners, so centre and extent become centre - extent and centre +
    // extent.
    const Vec3 centre = {bounds.centre.x, bounds.centre.y, bounds.centre.z};
    const Vec3 extent = {bounds.extent.x, bounds.extent.y, bounds.extent.z};
    void* found[CLOUD_SCENE_OBSTACLES_MAX];
    const uint32_t count = GrSceneQueryObstacles(scene, centre - extent, centre + extent, found,
                                                 CLOUD_SCENE_OBSTACLES_MAX, worldSpace, nullptr, nullptr);
    IGrObstacle* queried[CLOUD_SCENE_OBSTACLES_MAX];
    // Keeps the copy within the local array should the reported count be larger than it.
    const uint32_t n = std::min(count, CLOUD_SCENE_OBSTACLES_MAX);
    for (uint32_t i = 0; i < n; ++i)
        queried[i] = static_cast<IGrObstacle*>(found[i]);
    CloudObstaclesFilter(cloud, queried, n, kept, obstacleBuffer);
    return obstacleBuffer->sceneCount;
}

// V x (1 - f dt), or rest where that would turn it round.
Vec3 CloudObstacleFriction(const Vec3& v, float friction, float dt) {
    // Friction 2 over 0.1 s leaves 0.8 of the speed. Friction 20 would give a factor of -1; the
    // dot product is then negative and the particle rests instead of running backwards.
    if (friction == 0.0f)
        return v;
    const Vec3 slowed = v * (1.0f - friction * dt);
    return MathDot(slowed, v) < 0.0f ? Vec3{0.0f, 0.0f, 0.0f} : slowed;
}

// At birth the remaining life equals the full lifetime, so a newborn particle is not aged yet.
bool CloudParticleAged(const CloudParticle& particle) {
    return particle.lifeRemaining < particle.lifetime;
}

// The push back towards the surface of a particle found depth inside; none
// from an obstacle just switched on or off, for a newborn particle or
// without time.
bool CloudDepthCorrects(const GrObstacleData& obstacle, const CloudParticle& particle, float dt) {
    // Callers divide by dt after this test, so the dt > 0 part also keeps that division valid; NaN
    // fails it too.
    return CloudParticleAged(particle) && !(obstacle.flags & GR_OBSTACLE_FLAG_TOGGLED) && dt > 0.0f;
}

// Obstacle-space vectors of one test.
struct CloudContact {
    // Position and velocity now, then position and velocity at the previous step.
    Vec3 P, V, Q, U;
};

// The plane's test and response; false when it makes no contact (*alive
// then stays true) or kills.
bool CloudPlaneCollide(const GrObstacleData& obstacle, CloudParticle* particle, float dt, CloudContact* c,
                       bool* alive) {
    // The surface is z = 0 and positive z lies behind it, within the half sizes along x and y.
    // Written as a negation, so that NaN coordinates make no contact.
    if (!(c->P.z > 0.0f && std::fabs(c->P.x) <= obstacle.length && std::fabs(c->P.y) <= obstacle.width))
        return false;
    float travel = 0.0f;
    float depth = 0.0f;
    if (c->Q.z <= 0.0f) {  // crossed the surface during the step
        // The share of the step spent behind the surface. From z = -1 to z = 3 it is 3 / 4, and
        // going back by that share lands on z = 0. The divisor is positive, since P.z > 0 and Q.z
        // <= 0.
        const float s = c->P.z / (c->P.z - c->Q.z);
        const Vec3 hit = c->P + (c->Q - c->P) * s;
        c->V = c->V * (1.0f - s) + c->U * s;
        // The distance travelled beyond the surface, spent again below along the new velocity.
        travel = MathLength(c->P - hit);
        c->P = hit;
        c->Q = hit;
    } else {
        // The particle was already behind the plane, perhaps because the plane moved over it. The
        // previous origin seen from the present plane tells how far it moved: 2 units give a limit
        // of 2 x 1.1 + 1 = 3.2. A particle deeper than that at both ends is left alone.
        const Vec3 before = MathTransformPoint(obstacle.inverse, obstacle.prevPosition);
        const float limit = before.z * 1.1f + 1.0f;
        if ((c->P.z > limit && c->Q.z > limit) || obstacle.response == 2)
            return false;
        travel = MathLength(c->P - c->Q);
        depth = c->P.z;
        c->P.z = 0.0f;
        c->Q = c->P;
    }
    bool frozen = false;
    switch (obstacle.response) {
    case 0:
        // Sets the sign instead of flipping it, so a particle already on its way out is not sent
        // back in.
        if (c->V.z != 0.0f)
            c->V.z = -std::fabs(c->V.z);
        break;
    case 1:
        *alive = false;
        // The altered contact is thrown away: the caller copies nothing back without a contact.
        return false;
    case 3:
        c->V.z = 0.0f;
        break;
    case 4:
        particle->flags |= CLOUD_PARTICLE_FROZEN;
        frozen = true;
        break;
    default:
        break;
    }
    // A frozen particle stays at the point of contact, the others use up the rest of their path.
    if (!frozen && travel != 0.0f)
        c->P = c->P + MathNormalizeSafe(c->V, 1e-6f) * travel;
    // Adds the speed that covers a fifth of the depth in one step: depth 2 at 0.1 s gives 4 units
    // a second, or 0.4 a step. The way out is spread over several steps instead of a jump.
    if (depth != 0.0f && CloudDepthCorrects(obstacle, *particle, dt))
        c->V.z -= depth / (5.0f * dt);
    c->V = CloudObstacleFriction(c->V, obstacle.dragCoef, dt);
    return true;
}

// The sphere's test and response, as for planes.
bool CloudSphereCollide(const GrObstacleData& obstacle, CloudParticle* particle, float dt, CloudContact* c,
                        bool* alive) {
    const float R = obstacle.radius;
    // A particle exactly on the surface does not touch.
    if (!(MathLengthSq(c->P) < R * R))
        return false;
    if (obstacle.response == 1) {
        *alive = false;
        return false;
    }
    const float d = MathLength(c->P);
    const Vec3 start = c->P;
    // Out to the surface; straight up from the centre itself.
    const Vec3 out = d > 0.0f ? c->P * ((R - d) / d) : Vec3{0.0f, 0.0f, R};
    bool pushed = false;
    switch (obstacle.response) {
    case 0: {
        // Must be read before Q is moved to the surface below. Only a particle that was inside at
        // the previous step as well gets the extra push.
        const bool wasInside = MathLengthSq(c->Q) < R * R;
        c->P = c->P + out;
        const Vec3 n = MathNormalizeSafe(c->P, 1e-6f);
        c->V = c->V - n * (2.0f * MathDot(c->V, n));
        c->Q = c->P;
        if (wasInside && CloudDepthCorrects(obstacle, *particle, dt))
            c->V = c->V + out / (5.0f * dt);
        pushed = true;
        break;
    }
    // Freezing includes the move to the surface, so it goes on into the next case.
    case 4:
        particle->flags |= CLOUD_PARTICLE_FROZEN;
        [[fallthrough]];
    case 3:
        c->P = c->P + out;
        c->Q = c->P;
        pushed = true;
        break;
    case 5:
        // Steers towards the centre at the speed that arrives just as life runs out, without
        // moving the particle now. Distance 1 of radius 4 at half its life gives k = max(0.25,
        // 0.5) = 0.5, so half the difference is taken. Both divisors are checked first.
        if (particle->lifeRemaining > 0.0f && particle->lifetime > 0.0f) {
            const float age = 1.0f - particle->lifeRemaining / particle->lifetime;
            const float k = std::max(std::min(d / R, 1.0f), age);
            const Vec3 target = -start / particle->lifeRemaining;
            c->V = c->V + (target - c->V) * k;
        }
        break;
    default:
        break;
    }
    // The centre is skipped because the pull is divided by d.
    if (obstacle.gravityCoef != 0.0f && d > 0.0f)
        c->V = c->V - (pushed ? out : start) * (obstacle.gravityCoef / d) * dt;
    c->V = CloudObstacleFriction(c->V, obstacle.dragCoef, dt);
    return true;
}

// The obstacles [begin, end) of the buffer in turn; false at the first that kills.
bool CloudCollideGroup(const GrObstacleData* obstacles, uint32_t begin, uint32_t end, uint32_t affinity,
                       CloudParticle* particle, float dt, Vec3* P, Vec3* V, Vec3* Q, Vec3* U) {
    // P, V, Q and U carry over from one obstacle to the next, so the order of the records can
    // change the outcome.
    for (uint32_t i = begin; i < end; ++i) {
        const GrObstacleData& obstacle = obstacles[i];
        // Even with all affinity bits passed in, an obstacle whose own affinity is zero is
        // skipped.
        if ((obstacle.flags & GR_OBSTACLE_FLAG_DISABLED) || !(obstacle.affinity & affinity))
            continue;
        if (!CloudParticleCollideObstacle(obstacle, particle, dt, P, V, Q, U))
            return false;
    }
    return true;
}

}  // namespace

void CloudObstaclesFilter(const CloudData* cloud, IGrObstacle* const* queried, uint32_t queriedCount,
                          IGrObstacle** kept, CloudObstacleBuffer* obstacleBuffer) {
    // Keeps the order of the query. The array behind kept needs room for queriedCount entries.
    const uint32_t affinity = CloudEmittersAffinity(cloud);
    uint32_t count = 0;
    for (uint32_t i = 0; i < queriedCount; ++i) {
        if (queried[i] && (queried[i]->GetAffinity() & affinity))
            kept[count++] = queried[i];
    }
    obstacleBuffer->sceneCount = count;
}

void CloudObstaclesGather(CIGrScene* scene, const CloudData* cloud, const GrVectorBox& bounds,
                          uint32_t worldSpace, IGrObstacle* const* own, uint32_t ownCount,
                          IGrObstacle* const* caller, uint32_t callerCount,
                          CloudObstacleBuffer* obstacleBuffer) {
    ASSERTMSG(obstacleBuffer, "obstacleBuffer");
    if (!obstacleBuffer)
        return;
    const uint32_t sources = cloud->shared->obstacleSources;
    IGrObstacle* sceneKept[CLOUD_SCENE_OBSTACLES_MAX];
    // Cleared here because the query, which otherwise sets it, may not run.
    obstacleBuffer->sceneCount = 0;
    if (scene && (sources & CLOUD_OBSTACLES_SCENE))
        CloudSceneObstaclesQuery(scene, cloud, bounds, worldSpace, sceneKept, obstacleBuffer);
    obstacleBuffer->callerCount = (sources & CLOUD_OBSTACLES_CALLER) ? CloudObstaclesNonNull(caller, callerCount) : 0;
    obstacleBuffer->ownCount = (sources & CLOUD_OBSTACLES_OWN) ? CloudObstaclesNonNull(own, ownCount) : 0;
    // Summed in 64 bits, so three large counts cannot wrap into a small allocation. The byte size
    // is checked against 32 bits before it is narrowed for RingAlloc.
    const uint64_t total =
        uint64_t(obstacleBuffer->ownCount) + obstacleBuffer->callerCount + obstacleBuffer->sceneCount;
    obstacleBuffer->obstacleCount = 0;
    if (!total)
        return;
    // A handle still set means an allocation is still held, and a new one would overwrite the only
    // way to it. Past the assert the step simply goes without obstacles.
    ASSERTMSG(obstacleBuffer->allocHandle == nullptr, "obstacleBuffer->allocHandle == NULL");
    const uint64_t bytes = total * sizeof(GrObstacleData);
    GrObstacleData* buffer = nullptr;
    if (!obstacleBuffer->allocHandle && bytes <= UINT32_MAX)
        buffer = static_cast<GrObstacleData*>(RingAlloc(unsigned(bytes), &obstacleBuffer->allocHandle));
    if (!buffer) {  // nothing to collide with this step
        // obstacleCount is already zero, so with the parts cleared too, CloudParticleCollide
        // leaves every particle alone.
        obstacleBuffer->ownCount = obstacleBuffer->callerCount = obstacleBuffer->sceneCount = 0;
        return;
    }
    obstacleBuffer->buffer = buffer;
    obstacleBuffer->obstacleCount = uint32_t(total);
    // The arrays are walked at full length because the counts leave out null handles. A count of
    // zero skips an array that is null or whose source nobody asked for.
    GrObstacleData* current = buffer;
    current += CloudObstaclesCopy(current, own, obstacleBuffer->ownCount ? ownCount : 0);
    current += CloudObstaclesCopy(current, caller, obstacleBuffer->callerCount ? callerCount : 0);
    current += CloudObstaclesCopy(current, sceneKept, obstacleBuffer->sceneCount);
    ASSERTMSG(current == obstacleBuffer->buffer + obstacleBuffer->obstacleCount,
              "currObstacle == (obstacleBuffer->buffer + obstacleBuffer->obstacleCount)");
}

bool CloudParticleCollide(const CloudEmitter& emitter, CloudParticle* particle, float dt, const Vec3& position,
                          const Vec3& velocity, const Vec3& prevPosition, const Vec3& prevVelocity,
                          const CloudObstacleBuffer& obstacleBuffer) {
    const uint32_t total = obstacleBuffer.obstacleCount;
    if (!total || !obstacleBuffer.buffer)
        return true;
    // Local particles are tested in the space emitter.transform leads to and brought back with
    // emitter.inverse. The two must belong together, or each collision test would shift the
    // particle.
    const bool local = (particle->flags & CLOUD_PARTICLE_LOCAL) != 0;
    Vec3 P = local ? MathTransformPoint(emitter.transform, position) : position;
    Vec3 V = local ? MathTransformVector(emitter.transform, velocity) : velocity;
    Vec3 Q = local ? MathTransformPoint(emitter.transform, prevPosition) : prevPosition;
    Vec3 U = local ? MathTransformVector(emitter.transform, prevVelocity) : prevVelocity;

    // Own, caller's, then scene obstacles; only scene obstacles heed the emitter's affinity.
    const uint32_t ownEnd = std::min(obstacleBuffer.ownCount, total);
    // The ends are clamped to the total, so no group reads past the buffer.
    const uint32_t callerEnd = std::min(ownEnd + obstacleBuffer.callerCount, total);
    const uint32_t sceneEnd = std::min(callerEnd + obstacleBuffer.sceneCount, total);
    struct Group {
        uint32_t flag, begin, end, affinity;
    };
    const Group groups[3] = {{CLOUD_PARTICLE_COLLIDE_OWN, 0, ownEnd, ~0u},
                             {CLOUD_PARTICLE_COLLIDE_CALLER, ownEnd, callerEnd, ~0u},
                             {CLOUD_PARTICLE_COLLIDE_SCENE, callerEnd, sceneEnd, emitter.affinity}};
    for (const Group& group : groups) {
        if ((particle->flags & group.flag) &&
            !CloudCollideGroup(obstacleBuffer.buffer, group.begin, group.end, group.affinity, particle, dt, &P, &V,
                               &Q, &U))
            return false;
    }
    // Written only once all groups are passed; a killed particle keeps its old position and
    // velocity. Without any contact this stores the position and velocity passed in.
    particle->position = local ? MathTransformPoint(emitter.inverse, P) : P;
    particle->velocity = local ? MathTransformVector(emitter.inverse, V) : V;
    return true;
}

bool CloudParticleCollideObstacle(const GrObstacleData& obstacle, CloudParticle* particle, float dt,
                                  Vec3* position, Vec3* velocity, Vec3* prevPosition, Vec3* prevVelocity) {
    // In obstacle space a plane is z = 0 and a sphere sits at the origin, whatever the obstacle's
    // placement.
    CloudContact c = {MathTransformPoint(obstacle.inverse, *position), MathTransformVector(obstacle.inverse, *velocity),
                      MathTransformPoint(obstacle.inverse, *prevPosition),
                      MathTransformVector(obstacle.inverse, *prevVelocity)};
    bool alive = true;
    bool contact = false;
    if (obstacle.type == GR_OBSTACLE_PLANE)
        contact = CloudPlaneCollide(obstacle, particle, dt, &c, &alive);
    else if (obstacle.type == GR_OBSTACLE_SPHERE)
        contact = CloudSphereCollide(obstacle, particle, dt, &c, &alive);
    // Leaves all four vectors untouched. An obstacle of another type ends here too, with the
    // particle alive.
    if (!contact)
        return alive;
    *position = MathTransformPoint(obstacle.transform, c.P);
    *velocity = MathTransformVector(obstacle.transform, c.V);
    *prevPosition = MathTransformPoint(obstacle.transform, c.Q);
    *prevVelocity = *velocity;
    // The previous velocity has become the new one, so the next obstacle sees a step that begins
    // at this contact.
    return true;
}
