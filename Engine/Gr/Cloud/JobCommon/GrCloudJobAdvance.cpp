/*
 * Advances one cloud's data block by a time step. GrCloudJobAdvance resets the bounds and visits
 * the emitter slots from last to first: living particles move first, then the emitter either
 * follows its transform or emits the groups that fell due. A new particle is placed by its shape,
 * given its vectors and run through the same update with its age as the step, so old and new share
 * the rules for motion, death and bounds. Each emitter's advance record carries position, velocity
 * and leftover spawn time between steps. Draws come from one generator in code order, so moving
 * one changes later results.
 */
#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"

#include "Engine/Gr/Cloud/JobCommon/GrCloudCollide.h"
#include "Engine/Gr/GrHermite.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Services/Random/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// An emission step shorter than this, or a NaN, makes CloudEmitterSpawn return early, which also
// keeps CloudSpawnGroups from dividing by a step of zero.
constexpr float CLOUD_MIN_EMISSION_STEP = 1e-6f;
constexpr float CLOUD_REST_SPEED = 1e-4f;         // a velocity component at most this is at rest
// Compared with a squared length, so the limit is a speed of 0.01, a hundred times the speed the
// particle is then given.
constexpr float CLOUD_CREEP_SPEED_SQ = 1e-4f;     // drag stops short of this squared speed
constexpr float CLOUD_CREEP_SPEED = 1e-4f;        // ... and leaves the particle this fast
constexpr float CLOUD_NORMALIZE_EPSILON = 1e-6f;
constexpr float CLOUD_TWO_PI = 6.2831855f;
constexpr float CLOUD_PI = 3.1415927f;

Vec3 CloudTranslation(const Transform& m) {
    return {m.m[0][3], m.m[1][3], m.m[2][3]};
}

// The first row's length stands for the scale of the whole transform, which holds for an even
// scale but not for one that differs by axis.
float CloudRowLength(const Transform& m) {
    return MathLength(Vec3{m.m[0][0], m.m[0][1], m.m[0][2]});
}

// A range of exactly 0 to 0 counts as not set. Callers use this to skip an effect together with
// its random draws.
bool CloudRangeSet(const CRandomSpread& range) {
    return range.base != 0 || range.spread != 0;
}

// Tests each component and not the length, so (1e-4, 1e-4, 1e-4) still counts as at rest.
bool CloudAtRest(const Vec3& v) {
    return std::fabs(v.x) <= CLOUD_REST_SPEED && std::fabs(v.y) <= CLOUD_REST_SPEED &&
           std::fabs(v.z) <= CLOUD_REST_SPEED;
}

// The radial part of an acceleration or velocity: along p, by the distance.
Vec3 CloudRadial(const Vec3& p, const CRandomSpread& amount, const CRandomSpread& distance) {
    // Both ends of the amount are zero, so no distance could give anything else and the square
    // root is spared.
    if (amount.base == 0 && amount.base + amount.spread == 0)
        return {0, 0, 0};
    const float d = MathLength(p);
    // At the origin there is no direction to push along, and p / d would divide by zero.
    if (d == 0)
        return {0, 0, 0};
    // The amount runs from its base to base + spread as d crosses the distance range, and is held
    // at the ends outside it. With amount 10 to 0 and distance 0 to 5, d = 2 gives 10 - 10 * 0.4 =
    // 6.
    return p / d *
           CloudRemap(d, distance.base, distance.base + distance.spread, amount.base, amount.base + amount.spread);
}

// A direction from three ranges, normalised, times the magnitude's range.
Vec3 CloudRangeVector(CRandom* random, const CRandomSpread ranges[4]) {
    // The three direction ranges are drawn before the magnitude; this order is part of the random
    // sequence.
    Vec3 v;
    v.x = RandomRange(random, ranges[0]);
    v.y = RandomRange(random, ranges[1]);
    v.z = RandomRange(random, ranges[2]);
    v = MathNormalizeSafe(v, CLOUD_NORMALIZE_EPSILON);
    return v * RandomRange(random, ranges[3]);
}

// Grows the box by a cube of half-size r around p. CloudParticleStep calls it after its death
// tests, so a particle that died in the step leaves no mark on the box.
void CloudBoundsAdd(CloudData* cloud, const Vec3& p, float r) {
    CloudShared& shared = *cloud->shared;
    const Vec3 low = {p.x - r, p.y - r, p.z - r};
    const Vec3 high = {p.x + r, p.y + r, p.z + r};
    // The first particle ever added sets the box outright. In later steps the flag may still be
    // set, and the infinite box that GrCloudJobAdvance starts from lets the first min and max take
    // this particle's values.
    if (!(cloud->state & CLOUD_STATE_BOUNDS_VALID)) {
        cloud->state |= CLOUD_STATE_BOUNDS_VALID;
        shared.boundsMin = low;
        shared.boundsMax = high;
        return;
    }
    shared.boundsMin = {std::min(shared.boundsMin.x, low.x), std::min(shared.boundsMin.y, low.y),
                        std::min(shared.boundsMin.z, low.z)};
    shared.boundsMax = {std::max(shared.boundsMax.x, high.x), std::max(shared.boundsMax.y, high.y),
                        std::max(shared.boundsMax.z, high.z)};
}

// The acceleration the wind adds to a particle of velocity v.
Vec3 CloudWind(const CloudStep& step, const CloudEmitter& emitter, const CloudParticle& particle) {
    // Reads the particle's velocity before CloudParticleStep changes it. A result of zero means
    // that the wind has no hold on the particle.
    const CloudEmitterAdvance& advance = *emitter.advance;
    Vec3 w = step.windDir;
    if (advance.windFactor == 0 || (w.x == 0 && w.y == 0 && w.z == 0))
        return {0, 0, 0};
    // A local particle keeps its velocity in the emitter's frame, so the wind has to be turned
    // into that frame before the two are compared.
    if (particle.flags & CLOUD_PARTICLE_LOCAL)
        w = MathTransformVector(emitter.inverse, w);
    // Comes after the change of frame, so for local particles it is the emitter's own z that is
    // dropped.
    if (emitter.particleFlags & CLOUD_PARTICLE_FLAT_WIND)
        w.z = 0;
    const float strength = advance.windFactor * step.windSpeed;
    const Vec3& v = particle.velocity;
    if (CloudAtRest(v))
        return w * strength;
    const float vv = MathDot(v, v);
    // q is the part of the wind direction w that lies along v, so its length depends on the angle
    // between them and not on the particle's speed. For w = (1, 0, 0), both v = (1, 0, 0) and v =
    // (3, 0, 0) give q = (1, 0, 0). Strength 2 then adds (1, 0, 0), while strength 0.5 adds
    // nothing.
    const Vec3 q = vv < 1e-12f ? Vec3{0, 0, 0} : v * (MathDot(w, v) / vv);
    if (MathLengthSq(q) < strength * strength)
        return w * strength - q;
    return {0, 0, 0};
}

// Without drag the velocity stays untouched, so the creep speed is applied only to dragged
// particles.
void CloudApplyDrag(Vec3* v, float drag, float h) {
    if (drag == 0)
        return;
    // Linear in h: speed 10 with drag 0.5 over 0.1 s becomes 10 * 0.95 = 9.5.
    const Vec3 slowed = *v * (1 - drag * h);
    if (MathLengthSq(slowed) >= CLOUD_CREEP_SPEED_SQ)
        *v = slowed;
    else
        *v = MathNormalizeSafe(*v, CLOUD_NORMALIZE_EPSILON) * CLOUD_CREEP_SPEED;
}

void CloudApplySpin(CloudParticle* particle, float damping, float h) {
    if (damping != 0) {
        const float slowed = (1 - damping * h) * particle->spin;
        // The product is negative when damping turned the sign round, whichever way the particle
        // was spinning. Spin 2 with damping 20 over 0.1 s gives -2, the product is -4, and the
        // spin stops at 0 and does not reverse.
        particle->spin = slowed * particle->spin >= 0 ? slowed : 0;
    }
    // Uses the spin that was just damped, so damping already shows in this step's rotation.
    particle->rotation += particle->spin * h;
}

// Moves one live particle by h; false when it dies.
bool CloudParticleStep(const CloudStep& step, CloudEmitter& emitter, CloudParticle* particle, float h) {
    const CloudEmitterAdvance& advance = *emitter.advance;
    CloudData* cloud = step.cloud;
    // The state before the move is kept because the collision test needs both ends of the step.
    const Vec3 prevPosition = particle->position;
    const Vec3 prevVelocity = particle->velocity;
    const Vec3 a = particle->acceleration + CloudWind(step, emitter, *particle);
    const Vec3 dv = a * h;
    // Uses the old velocity plus half of this step's change, which is exact for a constant
    // acceleration: from rest with a = -10 over 0.5 s, dv = -5 and the move is -1.25. The velocity
    // must therefore be updated after the position.
    particle->position = particle->position + particle->velocity * h + dv * (0.5f * h);
    particle->velocity = particle->velocity + dv;
    // Drag comes after the move, so it first shows in the position one step later.
    CloudApplyDrag(&particle->velocity, cloud->shared->drag + advance.drag, h);
    particle->width += particle->widthRate * h;
    particle->height += particle->heightRate * h;
    CloudApplySpin(particle, advance.spinDamping, h);
    constexpr uint32_t collides =
        CLOUD_PARTICLE_COLLIDE_SCENE | CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_CALLER;
    if (cloud->shared->obstacleSources && (particle->flags & collides) && step.obstacles) {
        // Copies: the test writes the particle while it reads them.
        const Vec3 position = particle->position;
        const Vec3 velocity = particle->velocity;
        if (!CloudParticleCollide(emitter, particle, h, position, velocity, prevPosition, prevVelocity,
                                  *step.obstacles))
            return false;
    }
    // Comes after the collision, which may have rewritten position and velocity, so that the world
    // copies match the final values.
    if (particle->flags & CLOUD_PARTICLE_LOCAL) {
        particle->worldPosition = MathTransformPoint(emitter.transform, particle->position);
        particle->worldVelocity = MathTransformVector(emitter.transform, particle->velocity);
    } else {
        particle->worldPosition = particle->position;
        particle->worldVelocity = particle->velocity;
    }
    const float z = particle->worldPosition.z;
    // The plane z = 0 in world space. A particle at exactly 0 survives the first flag and dies
    // under the second.
    if (((emitter.emitterFlags & CLOUD_EMITTER_BELOW_ZERO) && z > 0) ||
        ((emitter.emitterFlags & CLOUD_EMITTER_ABOVE_ZERO) && z <= 0))
        return false;
    // The larger side is used in full as the half-size, so the box leaves room around the
    // particle.
    CloudBoundsAdd(cloud, particle->worldPosition, std::max(particle->width, particle->height));
    // Wind speed adds a thousandth of itself to the rate of ageing: at 500, a step of 0.1 s costs
    // 0.15 s of life.
    particle->lifeRemaining -= particle->flags & CLOUD_PARTICLE_WIND_AGES ? h * (1 + step.windSpeed / 1000) : h;
    return true;
}

// The start position of a new particle in the emitter's frame, from the
// offset o along the path.
Vec3 CloudSpawnPosition(const CloudStep& step, const CloudEmitter& emitter, const Vec3& o) {
    // Which numbers are drawn depends on the shape, and a range that is not set skips the draws in
    // the shapes that test `set`. The result stays in the emitter's frame; CloudSpawnParticle
    // takes it to the world if needed.
    const CloudEmitterAdvance& advance = *emitter.advance;
    CRandom* random = step.random;
    const CRandomSpread& r = advance.shapeSize;
    const float b = r.base;
    const float m = r.base + r.spread;
    const bool set = CloudRangeSet(r);
    Vec3 p = o;
    switch (advance.shape) {
    case CLOUD_SHAPE_RING:
        if (set) {
            // The ring has the fixed radius b, while m, the far end of the range, is the depth
            // over which it is spread towards negative z.
            p.z -= random->GetFloat() * m;
            const float angle = random->GetFloat() * CLOUD_TWO_PI;
            p.x += b * std::cos(angle);
            p.y += b * std::sin(angle);
        }
        break;
    case CLOUD_SHAPE_DISC:
        if (set) {
            const float angle = 2 * random->GetFloatInclusive() * CLOUD_PI;
            const float radius = RandomRange(random, r);
            p.x += radius * std::cos(angle);
            p.y += radius * std::sin(angle);
        }
        break;
    case CLOUD_SHAPE_CYLINDER:
        if (set) {
            // Here m is the length along x and b the radius of the round section in y and z.
            p.x += random->GetFloat() * m;
            float disc[2];
            random->GetDisc(disc);
            p.y += disc[0] * b;
            p.z += disc[1] * b;
        }
        break;
    case CLOUD_SHAPE_RECTANGLE:
        if (set) {
            // Both values are half-sizes: b = 1 and m = 3 give x from -3 to 3 and y from -1 to 1.
            p.x += m * 2 * (random->GetFloatInclusive() - 0.5f);
            p.y += b * 2 * (random->GetFloatInclusive() - 0.5f);
        }
        break;
    case CLOUD_SHAPE_BONES:
    case CLOUD_SHAPE_BONES_ATTACHED:
        // The count is tested before it is used as a divisor. With no bones the particle simply
        // starts at the path offset.
        if (step.bones && step.bones->count && step.bones->segments) {
            const Vec3* segment = step.bones->segments[random->GetUnsigned() % step.bones->count];
            const float u = random->GetFloatInclusive();
            // The segments are in world space, so the point is brought into the emitter's frame.
            // It replaces the path offset, since the bone already says where the particle belongs.
            p = MathTransformPoint(emitter.inverse, segment[0] + (segment[1] - segment[0]) * u);
            if (set) {
                float shell[3];
                RandomInShell(random, r, shell);
                p = p + Vec3{shell[0], shell[1], shell[2]};
            }
        }
        break;
    case CLOUD_SHAPE_SPHERE: {
        float shell[3];
        RandomInShell(random, r, shell);
        p = p + Vec3{shell[0], shell[1], shell[2]};
        break;
    }
    default:
        ASSERTMSG(false, "No valid case for switch variable 'emitter.shape'");
        break;
    }
    return p;
}

// The vectors every particle of one spawn step gets: the cloud's
// acceleration G and velocity V and the inherited velocity I.
struct CloudSpawnShared {
    Vec3 g;
    Vec3 v;
    Vec3 inherited;
};

// Needs advance.velocity to be up to date, so CloudEmitterSpawn sets that first. It runs even in a
// step that then emits nothing.
CloudSpawnShared CloudSpawnSharedVectors(const CloudStep& step, const CloudEmitter& emitter) {
    const CloudEmitterAdvance& advance = *emitter.advance;
    CloudSpawnShared shared = {};
    if (!(emitter.particleFlags & CLOUD_PARTICLE_NO_CLOUD_MOTION)) {
        // The cloud's own vectors grow with the emitter's scale but are not turned by it; they
        // stay in world directions until the local case below.
        const float s = CloudRowLength(emitter.transform);
        shared.g = step.cloud->shared->acceleration * s;
        shared.v = step.cloud->shared->velocity * s;
    }
    if (CloudRangeSet(advance.inheritance))
        shared.inherited = advance.velocity * RandomRange(step.random, advance.inheritance);
    // Local particles are simulated in the emitter's frame, so the world vectors must be turned
    // into it once here.
    if (emitter.particleFlags & CLOUD_PARTICLE_LOCAL) {
        shared.g = MathTransformVector(emitter.inverse, shared.g);
        shared.v = MathTransformVector(emitter.inverse, shared.v);
        shared.inherited = MathTransformVector(emitter.inverse, shared.inherited);
    }
    return shared;
}

// A new particle's rotation, spin and sizes.
void CloudSpawnTurnAndSize(CRandom* random, const CloudEmitterAdvance& advance, CloudParticle* particle) {
    particle->rotation = RandomRange(random, advance.rotation);
    particle->spin = RandomRange(random, advance.spin);
    // Rounds one draw to 0 or 1 and maps that to -1 or 1, so the spin keeps its size and takes a
    // random direction.
    if (particle->flags & CLOUD_PARTICLE_RANDOM_SPIN)
        particle->spin *= 2 * MathRoundFloat(random->GetFloatInclusive()) - 1;
    particle->width = RandomRange(random, advance.width);
    particle->widthRate = RandomRange(random, advance.widthRate);
    // Copying keeps the particle square for its whole life, since both sides also grow alike, and
    // takes no draws for the height.
    if (particle->flags & CLOUD_PARTICLE_SQUARE) {
        particle->height = particle->width;
        particle->heightRate = particle->widthRate;
    } else {
        particle->height = RandomRange(random, advance.height);
        particle->heightRate = RandomRange(random, advance.heightRate);
    }
}

// One new particle of life `life`, its group born `age` seconds ago at t
// along the path (null path: at the emitter).
void CloudSpawnParticle(const CloudStep& step, uint32_t emitterIndex, float life, float age,
                        const CHermiteSegment* path, float t, const CloudSpawnShared& shared) {
    CloudEmitter& emitter = step.cloud->emitters[emitterIndex];
    const CloudEmitterAdvance& advance = *emitter.advance;
    CRandom* random = step.random;
    CloudParticle* particle = CloudParticleAlloc(step.cloud, emitterIndex);
    // A full emitter gives no slot, and nothing has been drawn for this particle by then except
    // its life.
    if (!particle)
        return;
    particle->lifetime = particle->lifeRemaining = life * advance.ageScale;
    // Uses the full life although the particle is already `age` old, so the cloud's remaining time
    // errs on the long side.
    step.cloud->shared->timeRemaining = std::max(step.cloud->shared->timeRemaining, particle->lifetime);
    // Must come before CloudSpawnTurnAndSize and the frame choice below, which read the particle's
    // own flags.
    particle->flags = emitter.particleFlags;
    particle->random = uint8_t(random->GetUnsigned() & 0xFF);
    Vec3 o = {0, 0, 0};
    if (path) {
        Vec3 point;
        path->Evaluate(&point, t);
        // Turns the distance from the emitter's current place to the path point into the emitter's
        // frame, because the shape offset is added there and the sum is transformed back later.
        o = MathTransformVector(emitter.inverse, point - advance.position);
    }
    Vec3 p = CloudSpawnPosition(step, emitter, o);
    Vec3 a = CloudRangeVector(random, advance.accelerationRange);
    // Uses the spawn position while it is still relative to the emitter, so radial effects point
    // away from the emitter and not from the world's origin.
    a = a + CloudRadial(p, advance.radialAcceleration, advance.radialAccelerationDistance);
    Vec3 v = {0, 0, 0};
    // A speed without any direction range gives no velocity and takes no draws.
    if (CloudRangeSet(advance.velocityRange[0]) || CloudRangeSet(advance.velocityRange[1]) ||
        CloudRangeSet(advance.velocityRange[2]))
        v = CloudRangeVector(random, advance.velocityRange);
    v = v + CloudRadial(p, advance.radialSpeed, advance.radialSpeedDistance);
    CloudSpawnTurnAndSize(random, advance, particle);
    if (particle->flags & CLOUD_PARTICLE_LOCAL) {
        a = a + shared.g;
        v = v + shared.v + shared.inherited;
    } else {
        // World particles leave the emitter's frame here, so its scale has to be put into their
        // sizes and growth rates now. Local ones are positioned through the transform at every
        // step.
        const float s = CloudRowLength(emitter.transform);
        p = MathTransformPoint(emitter.transform, p);
        v = MathTransformVector(emitter.transform, v) + shared.v + shared.inherited;
        a = MathTransformVector(emitter.transform, a) + shared.g;
        particle->width *= s;
        particle->height *= s;
        particle->widthRate *= s;
        particle->heightRate *= s;
    }
    particle->position = p;
    particle->velocity = v;
    particle->acceleration = a;
    // Moves just this newest particle from its birth to the end of the step. The call matters even
    // at age 0, because the step is what fills the world position and adds the particle to the
    // bounds. If it dies here, it is the last one and no other particle changes place.
    CloudParticlesUpdate(step, emitterIndex, age, emitter.particleCount - 1u);
}

// The step used for emission: dt, or scaled by the rate factor of the
// emitter's speed and the wind.
float CloudEmissionStep(const CloudStep& step, const CloudEmitter& emitter, float dt) {
    const CloudEmitterAdvance& advance = *emitter.advance;
    if (!(emitter.emitterFlags & (CLOUD_EMITTER_RATE_FROM_SPEED | CLOUD_EMITTER_RATE_FROM_WIND)))
        return dt;
    float x = 0;
    if (emitter.emitterFlags & CLOUD_EMITTER_RATE_FROM_SPEED)
        x = MathLength(advance.position - advance.prevPosition) / dt;
    if (emitter.emitterFlags & CLOUD_EMITTER_RATE_FROM_WIND)
        x += step.windSpeed;
    // The speed picks a factor for the time step. With speeds 0 to 10 and factors 1 to 3, a speed
    // of 5 gives 2, so a step of 0.1 s emits like one of 0.2 s.
    return CloudRemap(x, advance.windSpeedLow, advance.windSpeedHigh, advance.rateFactorLow,
                      advance.rateFactorHigh) *
           dt;
}

// Runs the accumulator down through the periods of the step, a group per
// period that the chance draw lets through.
void CloudSpawnGroups(const CloudStep& step, uint32_t emitterIndex, float e, float old,
                      const CHermiteSegment* path, const CloudSpawnShared& shared) {
    CloudEmitter& emitter = step.cloud->emitters[emitterIndex];
    CloudEmitterAdvance& advance = *emitter.advance;
    const float period = advance.spawnPeriod;
    // With a period longer than the step at most a fraction of a period passes, so the group's
    // moment is found from the time saved before the step.
    const bool shortStep = period > e;
    if (advance.spawnAccumulator / period > float(CLOUD_SPAWN_PERIODS_MAX))
        advance.spawnAccumulator =
            std::fmod(advance.spawnAccumulator, period) + period * float(CLOUD_SPAWN_PERIODS_MAX - 1);
    while (advance.spawnAccumulator >= period) {
        advance.spawnAccumulator -= period;
        // What is left after taking off one period is the time since this group was due, so the
        // oldest group comes first.
        const float age = advance.spawnAccumulator;
        // The chance is drawn before the room is tested, so a full emitter still uses up one draw
        // per period.
        if (step.random->GetFloatInclusive() > advance.spawnChance ||
            emitter.particleCount >= advance.maxParticleCount)
            continue;
        // The position along the path, 0 at the start of the step and 1 at its end. Short step:
        // period 0.3125, old 0.25 and e = 0.125 give 0.5. Long step: e = 2 with ages 2, 1 and 0
        // gives 0, 0.5 and 1.
        const float t = shortStep ? (period - old) / e : (e - age) / e;
        // Limited while still a float, because converting a value too large for the integer type
        // is undefined. The next line turns negative sizes and NaN into 0 and drops the fraction,
        // so 2.7 makes two particles.
        const float groupSize = std::min(RandomRange(step.random, advance.groupSize), float(CLOUD_MAX_PARTICLES));
        const uint32_t n = groupSize > 0 ? uint32_t(groupSize) : 0;
        for (uint32_t i = 0; i < n && emitter.particleCount < advance.maxParticleCount; ++i) {
            const float life = RandomRange(step.random, advance.lifetime);
            // This particle would have died before the step's end. Each particle draws its own
            // life, so others of the same group may still appear.
            if (life < age)
                continue;
            CloudSpawnParticle(step, emitterIndex, life, age, path, t, shared);
        }
    }
}

}  // namespace

float CloudRemap(float x, float a, float b, float c, float d) {
    float h;
    // Equal ends would divide by zero, so the ramp becomes a jump just past b.
    if (a == b)
        h = x > b ? 1.0f : 0.0f;
    else
        h = MathClamp((x - a) / (b - a), 0.0f, 1.0f);
    return c + (d - c) * h;
}

CloudEmitter* CloudEmitterAt(const CloudData* cloud, uint32_t emitterIndex) {
    ASSERTMSG(emitterIndex < cloud->emitterCapacity, "index < cloudData->emitterCapacity");
    return emitterIndex < cloud->emitterCapacity ? &cloud->emitters[emitterIndex] : nullptr;
}

CloudParticle* CloudParticleAlloc(CloudData* cloud, uint32_t emitterIndex) {
    CloudEmitter* emitter = CloudEmitterAt(cloud, emitterIndex);
    if (!emitter)
        return nullptr;
    const bool room = emitter->particleCount < emitter->advance->maxParticleCount && emitter->particles;
    ASSERTMSG(room, "emitter.particleCount < advance.maxParticleCount");
    if (!room)
        return nullptr;
    CloudParticle* particle = &emitter->particles[emitter->particleCount++];
    *particle = {};
    return particle;
}

void CloudParticleKill(CloudEmitter* emitter, uint32_t particleIndex) {
    ASSERTMSG(emitter->particleCount > 0, "*particleCount > 0");
    if (!emitter->particleCount || particleIndex >= emitter->particleCount)
        return;
    // Costs the same for any slot but does not keep the order, so indices and pointers to the last
    // particle go stale. Killing the last one copies it onto itself.
    emitter->particles[particleIndex] = emitter->particles[emitter->particleCount - 1];
    --emitter->particleCount;
}

void CloudParticlesUpdate(const CloudStep& step, uint32_t emitterIndex, float h, uint32_t only) {
    CloudEmitter* emitter = CloudEmitterAt(step.cloud, emitterIndex);
    if (!emitter)
        return;
    uint32_t first = 0;
    uint32_t end = emitter->particleCount;
    if (only != CLOUD_ALL_PARTICLES) {
        if (only >= end)
            return;
        first = only;
        end = only + 1;
    }
    // Runs downwards because a kill puts the last particle into slot i. That particle has already
    // been handled, so none is skipped or moved twice. The test before the decrement lets the
    // unsigned index stop at 0.
    for (uint32_t i = end; i-- > first;) {
        CloudParticle* particle = &emitter->particles[i];
        // Tested before the move, so a particle whose life ends exactly at the end of the step is
        // not moved again.
        if (particle->lifeRemaining - h <= 0) {
            CloudParticleKill(emitter, i);
            continue;
        }
        // A frozen particle only ages: it is neither moved nor counted in the bounds.
        if (particle->flags & CLOUD_PARTICLE_FROZEN) {
            particle->lifeRemaining -= h;
            continue;
        }
        if (!CloudParticleStep(step, *emitter, particle, h))
            CloudParticleKill(emitter, i);
    }
}

// Keeps the path current while the emitter is inactive, so that its first active step starts from
// where it is and not from where it was turned off. No spawn time is gathered.
void CloudEmitterTrack(CloudData* cloud, uint32_t emitterIndex, float dt) {
    CloudEmitter* emitter = CloudEmitterAt(cloud, emitterIndex);
    if (!emitter)
        return;
    CloudEmitterAdvance& advance = *emitter->advance;
    advance.position = CloudTranslation(emitter->transform);
    advance.velocity = (advance.position - advance.prevPosition) / dt;
    advance.prevPosition = advance.position;
    advance.prevVelocity = advance.velocity;
}

void CloudEmitterSpawn(const CloudStep& step, uint32_t emitterIndex, float dt) {
    CloudEmitter* emitter = CloudEmitterAt(step.cloud, emitterIndex);
    if (!emitter)
        return;
    CloudEmitterAdvance& advance = *emitter->advance;
    advance.position = CloudTranslation(emitter->transform);
    advance.velocity = (advance.position - advance.prevPosition) / dt;
    const CloudSpawnShared shared = CloudSpawnSharedVectors(step, *emitter);
    // The curve's parameter runs from 0 to 1 over the step, so the tangents are velocities times
    // dt. Matching the previous velocity at the start joins this curve smoothly to the last one.
    const CHermiteSegment path(advance.prevPosition, advance.position, advance.prevVelocity * dt,
                               advance.velocity * dt);
    // Local particles move with the emitter and a burst leaves at one moment, so neither is spread
    // along the path.
    const bool alongPath =
        !(emitter->particleFlags & CLOUD_PARTICLE_LOCAL) && !(emitter->emitterFlags & CLOUD_EMITTER_BURST);
    const float e = CloudEmissionStep(step, *emitter, dt);
    // Returning here leaves the previous position alone, so the next emitting step's path covers
    // the whole stretch travelled meanwhile. The negated test also catches NaN.
    if (!(e >= CLOUD_MIN_EMISSION_STEP))
        return;
    const float old = advance.spawnAccumulator;
    advance.spawnAccumulator += e;
    const bool burst = emitter->emitterFlags & CLOUD_EMITTER_BURST;
    const bool armed = emitter->state & CLOUD_EMITTER_STATE_TRIGGER;
    // A burst waits until it is armed and its earlier particles are gone. If it is armed too soon,
    // the trigger stays set and is tried again in the next step.
    if (advance.spawnPeriod > 0 && (!burst || (armed && !emitter->particleCount))) {
        if (armed) {
            // Exactly one period makes exactly one group, of age 0, and discards the time gathered
            // while waiting. Clearing the trigger keeps the burst from repeating.
            advance.spawnAccumulator = advance.spawnPeriod;
            emitter->state &= ~CLOUD_EMITTER_STATE_TRIGGER;
        }
        CloudSpawnGroups(step, emitterIndex, e, old, alongPath ? &path : nullptr, shared);
    }
    advance.prevPosition = advance.position;
    advance.prevVelocity = advance.velocity;
}

void GrCloudJobAdvance(CloudData* cloud, float dt, const Vec3& windDir, float windSpeed,
                       const CloudObstacleBuffer& obstacles, const CloudBoneBuffer& bones, CRandom* random) {
    // Also rejects NaN, and protects the divisions by dt further on.
    if (!(dt > 0))
        return;
    CloudShared& shared = *cloud->shared;
    // Lowered before any spawning, so that new particles can raise it again to their full life.
    shared.timeRemaining = std::max(shared.timeRemaining - dt, 0.0f);
    constexpr float inf = std::numeric_limits<float>::infinity();
    // An inside-out box: whatever particle comes first replaces all its sides. If none is added,
    // the box stays like this.
    shared.boundsMin = {inf, inf, inf};
    shared.boundsMax = {-inf, -inf, -inf};
    const CloudStep step = {cloud, random, windDir, windSpeed, &obstacles, &bones};
    uint32_t total = 0;
    for (uint32_t i = cloud->emitterCapacity; i-- > 0;) {
        // Living particles go first. This frees slots for the spawn below, lets a waiting burst
        // see its emitter empty, and keeps new particles, already moved by their own age, from
        // being moved twice.
        CloudParticlesUpdate(step, i, dt, CLOUD_ALL_PARTICLES);
        // An inactive emitter still had its particles moved above, so they live out their time
        // after it is turned off.
        if (cloud->emitters[i].state & CLOUD_EMITTER_STATE_INACTIVE)
            CloudEmitterTrack(cloud, i, dt);
        else
            CloudEmitterSpawn(step, i, dt);
        total += CloudEmitterAt(cloud, i)->particleCount;
    }
    // Limited before the cast, since a larger sum would wrap in 16 bits.
    cloud->particleTotal = uint16_t(std::min(total, uint32_t(CLOUD_MAX_PARTICLES)));
}
