/*
 * Checks the cloud step in three ways. Most tests run whole steps on one worker and predict the
 * results from a twin generator, drawing in the job's order. A table of cases puts one hand-made
 * particle through CloudParticlesUpdate, so that each motion rule is seen without spawning. The
 * last test runs many definitions on several workers, where the order of draws is not fixed, and
 * checks only what must hold for any draws. Step lengths are often binary fractions, so that sums
 * of time come out exact.
 */
#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"

#include "Engine/Gr/Cloud/GrCloudTestUtil.h"
#include "Engine/Gr/GrHermite.h"
#include "Engine/Gr/GrObstacle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One worker: every advance draws from one generator seeded 4919.
class GrCloudAdvanceTest : public ::testing::Test {
protected:
    CGrCloudTestWorkers m_workers{1};
    // Follows the worker's generator draw by draw and is not reseeded between the clouds of one
    // test, because the worker's generator runs on as well. A draw missed here would upset each
    // later expectation in that test.
    CRandom m_expected{GR_CLOUD_TEST_SEED};
};

// A cloud of one emitter made of the plain definition after edit, placed
// at position and turned on (off first, so that it emits at once).
GrCloudTestPtr GrCloudAdvanceTestCloud(const std::function<void(CloudEmitterData&)>& edit,
                                       const Vec3& position = {0, 0, 0}) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    CloudEmitterData d = GrCloudTestDefBase();
    // Set before the edit, so a test can still override the period and the shape.
    d.spawnPeriod = 0.25f;
    d.spawnShape = CLOUD_SHAPE_SPHERE;
    edit(d);
    EXPECT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt(position), 0);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt(position), GR_CLOUD_TEST_ALL_LEVELS);
    return cloud;
}

// Follows the spawn clock through two steps. It starts at 0.25; the first step makes 0.375, takes
// off one period and leaves an age of 0.125. The second step makes exactly 0.25, so its group is
// born at the very end with age 0.
TEST_F(GrCloudAdvanceTest, GroupsFollowThePeriodAndStartAtTheirMoment) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) {
        // The first three ranges give the direction and the fourth the speed, so this is straight
        // up at 2 units a second.
        d.velocity[2] = {1, 1};
        d.velocity[3] = {2, 2};
    });
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    // Activation starts one period in: the first step of 0.125 brings a
    // group born 0.125 s ago.
    EXPECT_FALSE(GrCloudTestStep(cloud.get(), 0.125f));
    ASSERT_EQ(emitter.particleCount, 1u);
    m_expected.GetFloatInclusive();  // the chance draw
    // The byte follows the chance draw directly, so the test also relies on the group size and
    // lifetime of this definition taking no draws.
    const uint8_t firstByte = uint8_t(m_expected.GetUnsigned() & 0xFF);
    EXPECT_EQ(emitter.particles[0].random, firstByte);
    // A life of 2 s less the 0.125 s since birth.
    EXPECT_FLOAT_EQ(emitter.particles[0].lifeRemaining, 1.875f);
    EXPECT_FLOAT_EQ(emitter.particles[0].lifetime, 2.0f);
    // Born 0.125 s ago at 2 units a second. This shows that a new particle is moved by its age
    // within the step that makes it.
    EXPECT_FLOAT_EQ(emitter.particles[0].position.z, 0.25f);
    EXPECT_FLOAT_EQ(emitter.particles[0].worldPosition.z, 0.25f);
    EXPECT_TRUE(GrCloudTestStep(cloud.get(), 0.125f));
    ASSERT_EQ(emitter.particleCount, 2u);
    EXPECT_EQ(cloud->m_cloudData->particleTotal, 2u);
    m_expected.GetFloatInclusive();
    // No draw lies between the first particle's byte and this group's chance draw, so its shape,
    // vectors and sizes took none either.
    EXPECT_EQ(emitter.particles[1].random, uint8_t(m_expected.GetUnsigned() & 0xFF));
    EXPECT_FLOAT_EQ(emitter.particles[0].lifeRemaining, 1.75f);
    EXPECT_FLOAT_EQ(emitter.particles[0].position.z, 0.5f);
    EXPECT_FLOAT_EQ(emitter.particles[1].lifeRemaining, 2.0f);
    EXPECT_FLOAT_EQ(emitter.particles[1].position.z, 0.0f);
    // The step lowered the time to 1.875, and the new particle raised it back to its full life.
    EXPECT_FLOAT_EQ(GrCloudGetTimeRemaining(cloud.get()), 2.0f);
    // Two particles at four vertices and six indices each.
    EXPECT_EQ(cloud->GetVertexCount(), 8u);
    EXPECT_EQ(cloud->GetIndexCount(), 12u);
}

// The start offset of each spawn shape, drawn here as the job draws it.
struct GrCloudAdvanceShapeCase {
    uint32_t shape;
    // Gives the offset from the emitter and leaves the generator where the job would leave it.
    std::function<Vec3(CRandom&, float b, float spread)> expected;
};

TEST_F(GrCloudAdvanceTest, EachSpawnShapePlacesItsParticleByItsDraws) {
    const std::vector<GrCloudAdvanceShapeCase> cases = {
        {CLOUD_SHAPE_RING,
         [](CRandom& r, float b, float spread) {
             Vec3 p = {0, 0, 0};
             // The depth is drawn before the angle; swapping the two would give other numbers from
             // the same sequence.
             p.z -= r.GetFloat() * (b + spread);
             const float a = r.GetFloat() * 6.2831855f;
             return Vec3{b * std::cos(a), b * std::sin(a), p.z};
         }},
        {CLOUD_SHAPE_DISC,
         [](CRandom& r, float b, float spread) {
             const float a = 2 * r.GetFloatInclusive() * 3.1415927f;
             // The radius is drawn after the angle and is even along the radius, not over the
             // area.
             const float rho = b + spread * r.GetFloatInclusive();
             return Vec3{rho * std::cos(a), rho * std::sin(a), 0};
         }},
        {CLOUD_SHAPE_CYLINDER,
         [](CRandom& r, float b, float spread) {
             // The length comes from the far end of the range and the radius from b alone.
             const float x = r.GetFloat() * (b + spread);
             float disc[2];
             r.GetDisc(disc);
             return Vec3{x, disc[0] * b, disc[1] * b};
         }},
        {CLOUD_SHAPE_RECTANGLE,
         [](CRandom& r, float b, float spread) {
             // With b = 1 and spread = 2 the half-sizes are 3 along x and 1 along y.
             const float x = (b + spread) * 2 * (r.GetFloatInclusive() - 0.5f);
             const float y = b * 2 * (r.GetFloatInclusive() - 0.5f);
             return Vec3{x, y, 0};
         }},
        {CLOUD_SHAPE_SPHERE,
         [](CRandom& r, float b, float spread) {
             Vec3 d;
             float lengthSq;
             do {
                 // Takes points from a cube until one falls inside the unit ball and off its
                 // centre, so directions are even and the division below is defined. Braces
                 // evaluate from left to right, which fixes the order of the three draws.
                 d = {2 * r.GetFloatInclusive() - 1, 2 * r.GetFloatInclusive() - 1, 2 * r.GetFloatInclusive() - 1};
                 lengthSq = MathLengthSq(d);
             } while (!(lengthSq > 0 && lengthSq <= 1));
             // One more draw sets the radius, after however many tries the loop needed.
             return d / std::sqrt(lengthSq) * (b + spread * r.GetFloatInclusive());
         }},
    };
    for (const GrCloudAdvanceShapeCase& c : cases) {
        SCOPED_TRACE(c.shape);
        // Away from the origin, so the test also sees that the offset is carried into world space.
        const Vec3 at = {10, 0, 0};
        GrCloudTestPtr cloud = GrCloudAdvanceTestCloud(
            [&](CloudEmitterData& d) {
                d.spawnShape = c.shape;
                // The definition holds a lowest and a highest value, while the job works with base
                // and spread; 1 to 3 becomes base 1 and spread 2 in the call below.
                d.spawnRadius = {1, 3};
            },
            at);
        GrCloudTestStep(cloud.get(), 0.125f);
        const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
        ASSERT_EQ(emitter.particleCount, 1u);
        // The chance draw and then the particle's random byte come before the shape's draws.
        m_expected.GetFloatInclusive();
        m_expected.GetUnsigned();
        const Vec3 expected = at + c.expected(m_expected, 1, 2);
        EXPECT_FLOAT_EQ(emitter.particles[0].position.x, expected.x);
        EXPECT_FLOAT_EQ(emitter.particles[0].position.y, expected.y);
        EXPECT_FLOAT_EQ(emitter.particles[0].position.z, expected.z);
    }
}

// The bone callback's two segments.
const Vec3 s_grCloudAdvanceBones[2][2] = {{{0, 0, 0}, {0, 0, 4}}, {{1, 1, 1}, {3, 1, 1}}};

// Stores the argument plus one, so that a value still at 0 would show that the callback was not
// called.
void GrCloudAdvanceTestBones(void* user, uint32_t includeAttachments, CloudBoneBuffer* bones) {
    *static_cast<uint32_t*>(user) = includeAttachments + 1;
    // The buffer's pointer is not const, though the job only reads the segments.
    bones->segments = const_cast<Vec3(*)[2]>(s_grCloudAdvanceBones);
    bones->count = 2;
    bones->bytes = sizeof(s_grCloudAdvanceBones);
}

TEST_F(GrCloudAdvanceTest, BoneShapesSpawnOnTheSegmentsTheCallbackGives) {
    for (const uint32_t shape : {CLOUD_SHAPE_BONES, CLOUD_SHAPE_BONES_ATTACHED}) {
        SCOPED_TRACE(shape);
        GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([&](CloudEmitterData& d) { d.spawnShape = shape; });
        // The emitter's shape has marked the cloud as needing segments before any update runs.
        EXPECT_TRUE(cloud->m_cloudData->state & (CLOUD_STATE_SEGMENTS | CLOUD_STATE_SEGMENTS_ATTACHED));
        uint32_t asked = 0;
        GrCloudUpdate(nullptr, cloud.get(), 0.125f, {0, 0, 0}, 0, 0, nullptr, GrCloudAdvanceTestBones, &asked);
        CloudAdvanceSync();
        // The plain shape asks without attachments, which is stored as 0 + 1, and the attached
        // shape with them, stored as 1 + 1.
        EXPECT_EQ(asked, shape == CLOUD_SHAPE_BONES ? 1u : 2u);
        // The request is used up by the update, so these flags are down again afterwards.
        EXPECT_FALSE(cloud->m_cloudData->state & (CLOUD_STATE_SEGMENTS | CLOUD_STATE_SEGMENTS_ATTACHED));
        const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
        ASSERT_EQ(emitter.particleCount, 1u);
        m_expected.GetFloatInclusive();
        m_expected.GetUnsigned();
        // The remainder picks the segment and the next draw the place along it. The job must take
        // these two in the same order, after the chance and the byte.
        const Vec3* segment = s_grCloudAdvanceBones[m_expected.GetUnsigned() % 2];
        const Vec3 expected = segment[0] + (segment[1] - segment[0]) * m_expected.GetFloatInclusive();
        EXPECT_FLOAT_EQ(emitter.particles[0].position.x, expected.x);
        EXPECT_FLOAT_EQ(emitter.particles[0].position.y, expected.y);
        EXPECT_FLOAT_EQ(emitter.particles[0].position.z, expected.z);
    }
}

// Each step is 0.125 s and each particle lives 0.5 s, so a burst lasts four steps after the one
// that emits it.
TEST_F(GrCloudAdvanceTest, ABurstFiresOnceAnArmedTriggerFindsTheEmitterEmpty) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    CloudEmitterData d = GrCloudTestDefBase();
    d.emitterFlags = CLOUD_EMITTER_BURST;
    d.spawnGroupSize = {3, 3};
    d.spawnPeriod = 1;
    d.lifetime = {0.5f, 0.5f};
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    EXPECT_TRUE(emitter.state & CLOUD_EMITTER_STATE_INACTIVE);
    // A mask of 0 turns the emitter off and a full mask turns it on, which arms the trigger of a
    // burst.
    const auto turn = [&](uint32_t mask) { GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), mask); };
    // Runs n steps and returns how many particles are left afterwards.
    const auto steps = [&](int n) {
        for (int i = 0; i < n; ++i)
            GrCloudTestStep(cloud.get(), 0.125f);
        return uint32_t(emitter.particleCount);
    };
    turn(GR_CLOUD_TEST_ALL_LEVELS);
    // The room is known once the emitter is turned on: one group of three.
    EXPECT_EQ(emitter.advance->maxParticleCount, 3u);
    // Arming sets the clock to exactly one period, so the whole group appears in the first step
    // with age 0.
    EXPECT_EQ(steps(1), 3u);
    // Emitting clears the trigger, which is why the emitter stays quiet after its particles have
    // died.
    EXPECT_FALSE(emitter.state & CLOUD_EMITTER_STATE_TRIGGER);
    EXPECT_EQ(steps(1), 3u);
    EXPECT_EQ(steps(3), 0u);  // 0.5 s of life gone
    EXPECT_EQ(steps(2), 0u);  // silent until armed again
    turn(0);
    turn(GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_EQ(steps(1), 3u);
    // Armed again while its particles live: it waits for them.
    turn(0);
    turn(GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_EQ(steps(3), 3u);
    // Three steps have passed since the birth: 0.5 - 0.375. Three particles alone would not tell
    // the old group from a new one, but this does.
    EXPECT_FLOAT_EQ(emitter.particles[0].lifeRemaining, 0.125f);
    // Works in one step because the update removes the dead before the emitter looks for an empty
    // array.
    EXPECT_EQ(steps(1), 3u);  // the old ones die, the new ones are born
    // A full life shows that these are new particles, born at the step's end.
    EXPECT_FLOAT_EQ(emitter.particles[0].lifeRemaining, 0.5f);
}

// A step of 2 s on a clock that starts at one period of 1 s makes 3, so one call runs through
// three periods.
TEST_F(GrCloudAdvanceTest, ALongStepSkipsParticlesOlderThanTheirLife) {
    for (const float life : {0.5f, 2.5f}) {
        GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([&](CloudEmitterData& d) {
            // Half the step, so that several groups fall due at once.
            d.spawnPeriod = 1;
            d.lifetime = {life, life};
        });
        GrCloudTestStep(cloud.get(), 2);
        const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
        // Groups born 2, 1 and 0 seconds before the step's end.
        std::vector<float> lives;
        // New particles are added at the end, so the slots run from the oldest group to the
        // youngest.
        for (uint32_t i = 0; i < emitter.particleCount; ++i)
            lives.push_back(emitter.particles[i].lifeRemaining);
        // With a life of 0.5 s, the groups of age 2 and 1 are skipped and just the last one
        // appears. With 2.5 s all three remain, with 0.5, 1.5 and 2.5 s left. The values are exact
        // in binary, so comparing whole vectors is sound.
        if (life == 0.5f)
            EXPECT_EQ(lives, std::vector<float>({0.5f}));
        else
            EXPECT_EQ(lives, std::vector<float>({0.5f, 1.5f, 2.5f}));
    }
}

TEST_F(GrCloudAdvanceTest, AShortStepPlacesItsGroupAlongTheEmitterPath) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) {
        // Two and a half steps long, so groups do not fall on the ends of steps.
        d.spawnPeriod = 0.3125f;
        // Long enough for the first particle to outlive the test, which leaves the new one in slot
        // 1.
        d.lifetime = {10, 10};
    });
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    // The clock goes from 0.3125 to 0.4375 and keeps 0.125 after the group.
    GrCloudTestStep(cloud.get(), 0.125f);  // a group at t = 0, the start
    EXPECT_EQ(emitter.particleCount, 1u);
    for (const float x : {1.0f, 2.0f}) {
        // The first pass brings the clock to 0.25, short of a period. The second brings it to
        // 0.375, so one group appears with an age of 0.0625.
        GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({x, 0, 0}), GR_CLOUD_TEST_ALL_LEVELS);
        GrCloudTestStep(cloud.get(), 0.125f);
    }
    // The third step runs from x = 1 to 2 at 8 units a second, and its
    // group's moment lies half-way: t = (0.3125 - 0.25) / 0.125.
    ASSERT_EQ(emitter.particleCount, 2u);
    // The tangents are 8 units a second times 0.125 s, which equals the distance travelled, so the
    // curve is a straight line at even speed and its middle is 1.5.
    const CHermiteSegment path({1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 0, 0});
    Vec3 expected;
    path.Evaluate(&expected, 0.5f);
    EXPECT_FLOAT_EQ(emitter.particles[1].position.x, expected.x);
    EXPECT_FLOAT_EQ(emitter.particles[1].position.x, 1.5f);
    // Born half-way through the step, so half of 0.125 s of life is already used.
    EXPECT_FLOAT_EQ(emitter.particles[1].lifeRemaining, 10 - 0.0625f);
}

TEST_F(GrCloudAdvanceTest, ChanceZeroNeverFiresAndAHundredAlwaysDoes) {
    for (const float chance : {0.0f, 100.0f}) {
        // The definition states the chance in percent, while the job compares it with a draw
        // between 0 and 1.
        GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([&](CloudEmitterData& d) { d.spawnProbability = chance; });
        for (int i = 0; i < 6; ++i)
            GrCloudTestStep(cloud.get(), 0.25f);
        // Turned on a period in, the first step brings two groups.
        EXPECT_EQ(GrCloudTestEmitter(cloud.get()).particleCount, chance ? 7u : 0u);
    }
}

// Pins down the early return in CloudEmitterSpawn, which updates the emitter's velocity but
// neither its clock nor the start of its path.
TEST_F(GrCloudAdvanceTest, ARateFactorOfZeroLeavesThePathWhereItWas) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) {
        d.emitterFlags = CLOUD_EMITTER_RATE_FROM_WIND;
        d.spawnWindSpeed = {0, 10};
        // Both ends are zero, so no wind speed can bring about an emission.
        d.spawnWindEmit = {0, 0};
    });
    GrCloudTestStep(cloud.get(), 0.25f);
    const CloudEmitterAdvance& advance = *GrCloudTestEmitter(cloud.get()).advance;
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({4, 0, 0}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudTestStep(cloud.get(), 0.25f, {1, 0, 0}, 5);
    EXPECT_EQ(GrCloudTestEmitter(cloud.get()).particleCount, 0u);
    // Still the start, although the emitter has moved to x = 4, so a later path would begin here.
    EXPECT_EQ(advance.prevPosition, Vec3({0, 0, 0}));
    // Four units in 0.25 s; the velocity is worked out before the emission step is tested.
    EXPECT_FLOAT_EQ(advance.velocity.x, 16);
    // Still the one period given at activation, with nothing added by either step.
    EXPECT_FLOAT_EQ(advance.spawnAccumulator, 0.25f);
}

// Placing a new emitter at x = 100 must not count as a move of 100 units in one step, which the
// particle would inherit as speed.
TEST_F(GrCloudAdvanceTest, AFirstTransformBeforeAnyAdvanceStartsAtRest) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud(
        [](CloudEmitterData& d) { d.velocityInherit = {1, 1}; }, {100, 0, 0});
    GrCloudTestStep(cloud.get(), 0.125f);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    ASSERT_EQ(emitter.particleCount, 1u);
    // All of the velocity is inherited here, so zero shows that the path began at the emitter's
    // own place.
    EXPECT_EQ(emitter.particles[0].velocity, Vec3({0, 0, 0}));
    EXPECT_TRUE(cloud->m_cloudData->state & CLOUD_STATE_ADVANCED);
    // Moving on, the next particle inherits the emitter's velocity.
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({101, 0, 0}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudTestStep(cloud.get(), 0.125f);
    ASSERT_EQ(emitter.particleCount, 2u);
    // One unit in 0.125 s, passed on in full.
    EXPECT_FLOAT_EQ(emitter.particles[1].velocity.x, 8);
}

TEST_F(GrCloudAdvanceTest, SlotsBeyondThoseInUseStayEmpty) {
    GrCloudTestPtr cloud = GrCloudTestMake(3);
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    // Slot 2 has a transform and is turned on, but no emitter was ever added to it.
    GrCloudSetEmitterTransform(cloud.get(), 2, GrCloudTestAt({5, 0, 0}), GR_CLOUD_TEST_ALL_LEVELS);
    for (int i = 0; i < 4; ++i)
        GrCloudTestStep(cloud.get(), 0.1f);
    // The step visits all three slots, and the two unused ones add nothing to the total.
    EXPECT_EQ(cloud->m_cloudData->particleTotal, GrCloudTestEmitter(cloud.get()).particleCount);
    for (uint32_t slot : {1u, 2u}) {
        EXPECT_EQ(GrCloudTestEmitter(cloud.get(), slot).particleCount, 0u);
        EXPECT_EQ(GrCloudTestEmitter(cloud.get(), slot).particles, nullptr);
        // A limit of 0 makes CloudSpawnGroups pass over such a slot before it asks for a particle,
        // so the null array is not reached.
        EXPECT_EQ(GrCloudTestEmitter(cloud.get(), slot).advance->maxParticleCount, 0u);
    }
}

// The radius is set to run from 1 to 2 and its lower end is then raised to 3, which leaves the job
// with base 3 and spread -1.
TEST_F(GrCloudAdvanceTest, AMinimumAboveTheMaximumSpawnsBetweenTheTwo) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) {
        d.spawnShape = CLOUD_SHAPE_DISC;
        d.spawnRadius = {1, 2};
        // Enough particles in one group to sample the range well.
        d.spawnGroupSize = {20, 20};
    });
    const float minimum = 3;
    GrCloudSetEmitterValues(cloud.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            &minimum, nullptr);
    GrCloudTestStep(cloud.get(), 0.125f);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    ASSERT_EQ(emitter.particleCount, 20u);
    for (uint32_t i = 0; i < emitter.particleCount; ++i) {
        // The emitter sits at the origin, so the length is the radius itself. The small margin
        // allows for rounding in the sine and cosine.
        const float r = MathLength(emitter.particles[i].position);
        EXPECT_GE(r, 2 - 1e-5f);
        EXPECT_LE(r, 3 + 1e-5f);
    }
}

// ---- One particle's step, by rule ----

struct GrCloudParticleCase {
    const char* name;
    std::function<void(CloudEmitterData&)> emitter;
    float sharedDrag;
    CloudParticle start;
    float h;
    Vec3 windDir;
    float windSpeed;
    std::function<void(const CloudEmitter&)> check;
};

// Size 1 and life 1 unless told otherwise, with no flags, spin, growth or acceleration, so that a
// case shows just the rule it sets.
CloudParticle GrCloudParticleAt(const Vec3& position, const Vec3& velocity, float life = 1) {
    CloudParticle p = {};
    p.position = position;
    p.velocity = velocity;
    p.width = p.height = 1;
    p.lifeRemaining = p.lifetime = life;
    return p;
}

void GrCloudExpectVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}

TEST_F(GrCloudAdvanceTest, EachRuleOfAParticleStep) {
    const auto none = [](CloudEmitterData&) {};
    // An influence of 100 makes the wind's strength equal to its speed.
    const auto wind = [](CloudEmitterData& d) { d.windInfluence = 100; };
    const auto alive = [](const CloudEmitter& e) { ASSERT_EQ(e.particleCount, 1u); };
    CloudParticle spinning = GrCloudParticleAt({}, {});
    spinning.spin = 2;
    spinning.rotation = 1;
    CloudParticle growing = GrCloudParticleAt({}, {});
    growing.widthRate = 2;
    growing.heightRate = -1;
    CloudParticle frozen = GrCloudParticleAt({1, 2, 3}, {5, 0, 0});
    frozen.flags = CLOUD_PARTICLE_FROZEN;
    CloudParticle windAged = GrCloudParticleAt({}, {});
    // At wind speed 500 the ageing runs 1.5 times as fast, so 0.1 s costs 0.15.
    windAged.flags = CLOUD_PARTICLE_WIND_AGES;
    CloudParticle accelerated = GrCloudParticleAt({}, {1, 0, 0});
    accelerated.acceleration = {0, 0, -10};
    // Cases in one line, traced. Wind 2 on velocity 1 adds 2 - 1 = 1, over 0.5 s half a unit. Wind
    // 0.5 is weaker than the unit projection and adds nothing. Drag 5 brings 0.01 to 0.005, under
    // the limit of 0.01, so 1e-4 is left. For the plane z = 0, -0.1 + 0.2 ends above it, 0.1 - 0.1
    // lands on it, and 0.1 - 0.05 stays above.
    const std::vector<GrCloudParticleCase> cases = {
        {"AtRestTheWindPushesFully", wind, 0, GrCloudParticleAt({}, {}), 0.5f, {1, 0, 0}, 2,
         [&](const CloudEmitter& e) {
             alive(e);
             // Strength 2 over 0.5 s; at rest nothing is taken off.
             GrCloudExpectVec(e.particles[0].velocity, {1, 0, 0});
             // Half of the velocity change times the step: 0.5 * 1 * 0.5.
             GrCloudExpectVec(e.particles[0].position, {0.25f, 0, 0});
         }},
        {"SlowerThanTheWindItIsPushedByTheDifference", wind, 0, GrCloudParticleAt({}, {1, 0, 0}), 0.5f, {1, 0, 0}, 2,
         [&](const CloudEmitter& e) { GrCloudExpectVec(e.particles[0].velocity, {1.5f, 0, 0}); }},
        {"ProjectionFasterThanTheWindLeavesItAlone", wind, 0, GrCloudParticleAt({}, {3, 0, 0}), 0.5f, {1, 0, 0}, 0.5f,
         [&](const CloudEmitter& e) { GrCloudExpectVec(e.particles[0].velocity, {3, 0, 0}); }},
        {"FlatWindHasNoVerticalPart",
         [](CloudEmitterData& d) {
             d.windInfluence = 100;
             // The wind blows straight up, so dropping z leaves no wind at all.
             d.flags = CLOUD_PARTICLE_FLAT_WIND;
         },
         0, GrCloudParticleAt({}, {}), 0.5f, {0, 0, 1}, 2,
         [&](const CloudEmitter& e) { GrCloudExpectVec(e.particles[0].velocity, {0, 0, 0}); }},
        {"HalfTheStepsVelocityChangeMovesIt", none, 0, accelerated, 0.5f, {}, 0,
         [&](const CloudEmitter& e) {
             // The velocity changes by -5, and the position takes half of that over 0.5 s, -1.25.
             // Using the new velocity in full would give -2.5.
             GrCloudExpectVec(e.particles[0].position, {0.5f, 0, -1.25f});
             GrCloudExpectVec(e.particles[0].velocity, {1, 0, -5});
         }},
        {"DragOfCloudAndEmitterAddUp", [](CloudEmitterData& d) { d.drag = 0.3f; }, 0.2f,
         GrCloudParticleAt({}, {10, 0, 0}), 0.1f, {}, 0,
         [&](const CloudEmitter& e) {
             // The two drags are added before use: 0.3 + 0.2 = 0.5.
             GrCloudExpectVec(e.particles[0].velocity, {10 * (1 - 0.5f * 0.1f), 0, 0});
             // The full 10 * 0.1, because drag acts after the move.
             GrCloudExpectVec(e.particles[0].position, {1, 0, 0});
         }},
        {"DragLeavesAParticleCreeping", [](CloudEmitterData& d) { d.drag = 5; }, 0,
         GrCloudParticleAt({}, {0, 0.01f, 0}), 0.1f, {}, 0,
         [&](const CloudEmitter& e) { GrCloudExpectVec(e.particles[0].velocity, {0, 1e-4f, 0}); }},
        {"SpinDampingSlowsTheSpin", [](CloudEmitterData& d) { d.rotationDrag = 1; }, 0, spinning, 0.1f, {}, 0,
         [&](const CloudEmitter& e) {
             EXPECT_FLOAT_EQ(e.particles[0].spin, 1.8f);
             // Turned by the damped spin of 1.8, not by the 2 it started with.
             EXPECT_FLOAT_EQ(e.particles[0].rotation, 1 + 1.8f * 0.1f);
         }},
        {"SpinDampingPastOneStopsTheSpin", [](CloudEmitterData& d) { d.rotationDrag = 20; }, 0, spinning, 0.1f, {},
         0,
         [&](const CloudEmitter& e) {
             // 1 - 20 * 0.1 = -1 would reverse the spin, so it is set to 0, and the rotation below
             // does not change either.
             EXPECT_EQ(e.particles[0].spin, 0);
             EXPECT_EQ(e.particles[0].rotation, 1);
         }},
        {"SizesGrowByTheirRates", none, 0, growing, 0.25f, {}, 0,
         [&](const CloudEmitter& e) {
             EXPECT_FLOAT_EQ(e.particles[0].width, 1.5f);
             // A negative rate shrinks the height while the width grows, so the two sides are seen
             // to be independent.
             EXPECT_FLOAT_EQ(e.particles[0].height, 0.75f);
         }},
        {"RisingAboveZeroKillsBelowZeroEmitters", [](CloudEmitterData& d) { d.emitterFlags = CLOUD_EMITTER_BELOW_ZERO; },
         0, GrCloudParticleAt({0, 0, -0.1f}, {0, 0, 2}), 0.1f, {}, 0,
         [&](const CloudEmitter& e) { EXPECT_EQ(e.particleCount, 0u); }},
        {"ReachingZeroKillsAboveZeroEmitters", [](CloudEmitterData& d) { d.emitterFlags = CLOUD_EMITTER_ABOVE_ZERO; },
         0, GrCloudParticleAt({0, 0, 0.1f}, {0, 0, -1}), 0.1f, {}, 0,
         [&](const CloudEmitter& e) { EXPECT_EQ(e.particleCount, 0u); }},
        {"AboveZeroEmittersKeepParticlesAboveIt",
         [](CloudEmitterData& d) { d.emitterFlags = CLOUD_EMITTER_ABOVE_ZERO; }, 0,
         GrCloudParticleAt({0, 0, 0.1f}, {0, 0, -0.5f}), 0.1f, {}, 0, alive},
        {"TheEndOfLifeKills", none, 0, GrCloudParticleAt({}, {}, 0.1f), 0.1f, {}, 0,
         [&](const CloudEmitter& e) { EXPECT_EQ(e.particleCount, 0u); }},
        {"WindAgesTheParticlesThatAskForIt", none, 0, windAged, 0.1f, {1, 0, 0}, 500,
         [&](const CloudEmitter& e) { EXPECT_FLOAT_EQ(e.particles[0].lifeRemaining, 1 - 0.1f * 1.5f); }},
        {"AFrozenParticleOnlyAges", wind, 0, frozen, 0.25f, {1, 0, 0}, 2,
         [&](const CloudEmitter& e) {
             // Neither its own velocity nor the wind moves it, and just the 0.25 s of age is taken
             // off.
             GrCloudExpectVec(e.particles[0].position, {1, 2, 3});
             GrCloudExpectVec(e.particles[0].velocity, {5, 0, 0});
             EXPECT_FLOAT_EQ(e.particles[0].lifeRemaining, 0.75f);
         }},
    };
    for (const GrCloudParticleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emitters that keep particles above z = 0 only emit from above it.
        const float z = c.start.position.z > 0 ? 1.0f : 0.0f;
        GrCloudTestPtr cloud = GrCloudAdvanceTestCloud(c.emitter, {0, 0, z});
        CloudData* data = cloud->m_cloudData;
        // The cloud's drag is separate from the emitter's and adds to it, so it is set here,
        // outside the definition.
        data->shared->drag = c.sharedDrag;
        // Allocating also raises the count, without which the update would not visit the particle.
        // The whole slot is then overwritten by the case.
        CloudParticle* particle = CloudParticleAlloc(data, 0);
        ASSERT_NE(particle, nullptr);
        *particle = c.start;
        // Empty buffers: no case here asks for collisions or bones.
        const CloudObstacleBuffer obstacles = {};
        const CloudBoneBuffer bones = {};
        const CloudStep step = {data, &m_expected, c.windDir, c.windSpeed, &obstacles, &bones};
        // Calls the update alone and not the whole step, so the emitter adds no particles and the
        // case's particle is the only one.
        CloudParticlesUpdate(step, 0, c.h, CLOUD_ALL_PARTICLES);
        c.check(data->emitters[0]);
    }
}

// The box is the union of cubes around the moving particles, each with the larger side as its
// half-size.
TEST_F(GrCloudAdvanceTest, BoundsHoldEveryLiveParticleButNotTheFrozen) {
    // No spawning, so the box depends on the three particles placed by hand.
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) { d.spawnProbability = 0; });
    CloudData* data = cloud->m_cloudData;
    CloudParticle* a = CloudParticleAlloc(data, 0);
    CloudParticle* b = CloudParticleAlloc(data, 0);
    CloudParticle* c = CloudParticleAlloc(data, 0);
    ASSERT_TRUE(a && b && c);
    *a = GrCloudParticleAt({1, 2, 3}, {});
    *b = GrCloudParticleAt({-4, 0, 1}, {});
    // The width now exceeds the height, so the half-size is 2 on each axis, not just along x.
    b->width = 2;
    *c = GrCloudParticleAt({100, 100, 100}, {});
    // Placed far away, so that the box would clearly show it if it were counted.
    c->flags = CLOUD_PARTICLE_FROZEN;
    GrCloudTestStep(cloud.get(), 0.125f);
    EXPECT_TRUE(data->state & CLOUD_STATE_BOUNDS_VALID);
    // The second particle reaches down to -4 - 2, 0 - 2 and 1 - 2.
    GrCloudExpectVec(data->shared->boundsMin, {-6, -2, -1});
    // The first particle reaches up to 1 + 1, 2 + 1 and 3 + 1, further than the second on each
    // axis.
    GrCloudExpectVec(data->shared->boundsMax, {2, 3, 4});
    // The next update hands the box to the dynaset, in world space.
    GrCloudTestStep(cloud.get(), 0.125f);
    EXPECT_EQ(cloud->m_worldSpace, 1u);
    // Midway between -6 and 2, with an extent of 4 to either side.
    EXPECT_FLOAT_EQ(cloud->m_bounds.centre.x, -2);
    EXPECT_FLOAT_EQ(cloud->m_bounds.extent.x, 4);
}

TEST_F(GrCloudAdvanceTest, LocalParticlesFollowTheirEmitter) {
    GrCloudTestPtr cloud = GrCloudAdvanceTestCloud([](CloudEmitterData& d) {
        // The position is kept in the emitter's frame and the world position is worked out again
        // in each step.
        d.flags = CLOUD_PARTICLE_LOCAL;
        d.velocity[0] = {1, 1};
        d.velocity[3] = {1, 1};
    });
    GrCloudTestStep(cloud.get(), 0.125f);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({0, 50, 0}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudTestStep(cloud.get(), 0.125f);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    // The second step also emits, so there may be more than one; slot 0 is still the oldest.
    ASSERT_GE(emitter.particleCount, 1u);
    // Two steps of 0.125 s at 1 unit a second, untouched by the emitter's jump.
    GrCloudExpectVec(emitter.particles[0].position, {0.25f, 0, 0});
    // The same offset seen from the emitter's new place: the old particle jumped with it.
    GrCloudExpectVec(emitter.particles[0].worldPosition, {0.25f, 50, 0});
}

TEST_F(GrCloudAdvanceTest, ObstaclesMeetOnlyTheParticlesThatAskForThem) {
    // A killing plane at z = 0 (inside above it); particles rise through it.
    const float dimensions[4] = {100, 100, 0, 0};
    IGrObstacle* plane = GrObstacleCreate(GR_OBSTACLE_PLANE, 1, 0xFFFFFFFF, dimensions, 0, 0, 0);
    plane->SetTransform(GrCloudTestAt({}));
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    GrCloudAddObstacle(cloud.get(), plane);
    // Two emitters that differ only in this flag, so any difference in outcome comes from it.
    for (const uint32_t flags : {uint32_t(CLOUD_PARTICLE_COLLIDE_OWN), 0u}) {
        CloudEmitterData d = GrCloudTestDefBase();
        d.spawnProbability = 0;
        d.flags = flags;
        const uint32_t e = GrCloudAddEmitter(cloud.get(), d);
        GrCloudSetEmitterTransform(cloud.get(), e, GrCloudTestAt({0, 0, -1}), GR_CLOUD_TEST_ALL_LEVELS);
        CloudParticle* particle = CloudParticleAlloc(cloud->m_cloudData, e);
        ASSERT_NE(particle, nullptr);
        *particle = GrCloudParticleAt({0, 0, -0.5f}, {0, 0, 10});
        // The assignment above cleared the flags, and the job reads them from the particle, not
        // from the emitter.
        particle->flags = flags;
    }
    // The cloud gathers its sources from the emitters' flags. With none set, the step would not
    // test for collisions at all.
    EXPECT_EQ(cloud->m_cloudData->shared->obstacleSources, uint32_t(CLOUD_OBSTACLES_OWN));
    GrCloudTestStep(cloud.get(), 0.1f);
    EXPECT_EQ(GrCloudTestEmitter(cloud.get(), 0).particleCount, 0u);
    ASSERT_EQ(GrCloudTestEmitter(cloud.get(), 1).particleCount, 1u);
    // From -0.5 at 10 units a second over 0.1 s: it went through the plane untouched.
    EXPECT_FLOAT_EQ(GrCloudTestEmitter(cloud.get(), 1).particles[0].position.z, 0.5f);
    plane->Release();
}

// ---- Several workers: invariants only ----

TEST(GrCloudAdvanceWorkers, EveryDefinitionKeepsItsCountsLivesAndBounds) {
    CGrCloudTestWorkers workers(4);
    std::vector<GrCloudTestPtr> clouds;
    for (const GrCloudTestDef& def : GrCloudTestDefs()) {
        GrCloudTestPtr cloud = GrCloudTestMake(2, {0, 0, -1}, {0, 0, 0.5f}, 0.1f, def.fvf);
        ASSERT_TRUE(cloud);
        for (uint32_t e = 0; e < 2; ++e)
            ASSERT_EQ(GrCloudAddEmitter(cloud.get(), def.data), e);
        clouds.push_back(std::move(cloud));
    }
    for (int frame = 0; frame < 30; ++frame) {
        for (GrCloudTestPtr& cloud : clouds) {
            // Both emitters move one unit along x in each frame, one above and one below z = 0, so
            // flags that depend on that plane are met from both sides.
            for (uint32_t e = 0; e < 2; ++e)
                GrCloudSetEmitterTransform(cloud.get(), e, GrCloudTestAt({float(frame), 0, e ? -3.0f : 3.0f}),
                                           GR_CLOUD_TEST_ALL_LEVELS);
            GrCloudUpdate(nullptr, cloud.get(), 1.0f / 30, {1, 0, 0}, 5, 0, nullptr, nullptr, nullptr);
        }
        // Called once after all the clouds have been updated, so that their jobs have a chance to
        // overlap, and before any result is read.
        CloudAdvanceSync();
        for (GrCloudTestPtr& cloud : clouds) {
            const CloudData* data = cloud->m_cloudData;
            uint32_t total = 0;
            for (uint32_t e = 0; e < data->emitterCapacity; ++e) {
                const CloudEmitter& emitter = data->emitters[e];
                // Fatal on failure, because the loop below would read past the particles' room.
                ASSERT_LE(emitter.particleCount, emitter.advance->maxParticleCount);
                total += emitter.particleCount;
                for (uint32_t i = 0; i < emitter.particleCount; ++i) {
                    const CloudParticle& p = emitter.particles[i];
                    EXPECT_GT(p.lifeRemaining, 0);
                    // Ageing can only lower the remaining life, so it may equal the full life just
                    // after birth but not exceed it.
                    EXPECT_LE(p.lifeRemaining, p.lifetime);
                    // Frozen particles are left out of the bounds, so they may lie outside.
                    if (p.flags & CLOUD_PARTICLE_FROZEN)
                        continue;
                    EXPECT_GE(p.worldPosition.x, data->shared->boundsMin.x);
                    EXPECT_LE(p.worldPosition.z, data->shared->boundsMax.z);
                }
            }
            // Equality also shows that the limit on the stored total did not cut anything off.
            EXPECT_EQ(data->particleTotal, total);
            EXPECT_LE(total, CLOUD_MAX_PARTICLES);
        }
    }
}

}  // namespace
