/*
 * Exercises the cloud calls end to end: creation, emitters, transforms, curves, flipbooks, timed
 * advances, teardown and debug drawing. Most tests make a cloud, add an emitter from an edited
 * copy of the base description, give it a transform so that it may emit, then step and read the
 * internal block directly. Advances run as jobs, so results are read after a sync, which
 * GrCloudTestStep includes; tests that watch a queued job call GrCloudUpdate themselves. Checks
 * with the fixture share one worker thread, while the curve tests and the one without workers run
 * bare.
 */
#include "Engine/Gr/Cloud/GrCloud.h"

#include "Engine/Gr/Cloud/GrCloudTestUtil.h"
#include "Engine/Gr/Cloud/JobCommon/GrCloudJobAdvance.h"
#include "Engine/Gr/GrDebugModel.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrDebugModelTestUtil.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

namespace {

// Starts the single worker, the cloud job group and the ring before a test body, and shuts them
// down after it. Clouds are locals of the body, so they drop their references while the job group
// still exists. The count of one matters: the gate test blocks that worker to hold back whatever
// is queued after it.
class GrCloudApiTest : public ::testing::Test {
protected:
    CGrCloudTestWorkers m_workers{1};
};

// A refusal gives a null handle and exactly one error, so five formats and one capacity make six
// log entries. The accepted cloud then shows that the creation arguments reach the shared record.
TEST_F(GrCloudApiTest, CreationRefusesFormatsTheFillCannotWriteAndTooManySlots) {
    CLogCatcher log;
    // The formats cover an empty one, one without a position, and positions combined with bits the
    // fill has no data for.
    const uint32_t refused[] = {0, GR_FVF_DIFFUSE | 0x100, GR_FVF_POSITION | GR_FVF_WEIGHTS,
                                GR_FVF_POSITION | GR_FVF_TANGENT, GR_FVF_POSITION | 0x10000};
    for (const uint32_t fvf : refused) {
        SCOPED_TRACE(fvf);
        EXPECT_FALSE(GrCloudTestMake(1, {}, {}, 0, fvf));
    }
    EXPECT_FALSE(GrCloudTestMake(0x10000));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), std::size(refused) + 1);
    // The components differ from each other, so swapped acceleration, velocity or drag arguments
    // would show below.
    GrCloudTestPtr cloud = GrCloudTestMake(4, {0, 0, -9.8f}, {1, 2, 3}, 0.5f, GR_CLOUD_TEST_FVF_LIT);
    ASSERT_TRUE(cloud);
    EXPECT_EQ(cloud->GetFvf(), GR_CLOUD_TEST_FVF_LIT);
    EXPECT_TRUE(cloud->IsWorldSpace(0));
    EXPECT_EQ(cloud->GetDynasetType(), GR_DYNASET_TYPE_CLOUD);
    EXPECT_EQ(GrCloudFromDynaset(cloud.get()), cloud->m_cloudData);
    // Four slots take CloudDataSize(4) bytes, and that end must meet the byte after the last
    // slot's render record. A record added to the block without its share in the size function
    // breaks this equality.
    const CloudData* data = cloud->m_cloudData;
    EXPECT_EQ(data->emitterCapacity, 4u);
    EXPECT_EQ(data->shared->acceleration.z, -9.8f);
    EXPECT_EQ(data->shared->velocity, Vec3({1, 2, 3}));
    EXPECT_EQ(data->shared->drag, 0.5f);
    // One block: the render records end it.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(data) + CloudDataSize(4),
              reinterpret_cast<const uint8_t*>(data->emitters[3].render + 1));
    EXPECT_EQ(cloud->GetVertexCount(), 0u);
}

// Five calls, five asserts: each reports the null handle once and then returns its neutral value,
// which is false, CLOUD_NO_EMITTER, zero or null. The catcher lets execution go on past the assert
// so that those values can be seen.
TEST_F(GrCloudApiTest, ANullHandleAssertsAndChangesNothing) {
    CAssertCatcher asserts;
    EXPECT_FALSE(GrCloudUpdate(nullptr, nullptr, 0.1f, {}, 0, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(GrCloudAddEmitter(nullptr, GrCloudTestDefBase()), CLOUD_NO_EMITTER);
    GrCloudSetEmitterTransform(nullptr, 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_EQ(GrCloudGetTimeRemaining(nullptr), 0);
    EXPECT_EQ(GrCloudFromDynaset(nullptr), nullptr);
    EXPECT_EQ(asserts.Count(), 5u);
    EXPECT_TRUE(asserts.Saw("dynaset"));
}

// Follows each unit change from the description to the records the advance and the renderer read.
// Ranges become base and spread, percentages become fractions, directions become unit vectors and
// colours become packed bytes.
TEST_F(GrCloudApiTest, AddEmitterConvertsTheDescription) {
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    CloudEmitterData d = GrCloudTestDefBase();
    // A range is kept as its minimum and the distance to its maximum: {2, 5} becomes base 2 and
    // spread 3.
    d.spawnGroupSize = {2, 5};
    d.spawnProbability = 40;
    d.windInfluence = 25;
    d.alignmentType = CLOUD_ALIGN_AXIS;
    // Length 5, so the stored axis is (0, 3/5, 4/5).
    d.alignmentDir = {0, 3, 4};
    // The two vertical coordinates are flipped and change places: the stored second value is 1 -
    // 0.5 = 0.5 and the fourth is 1 - 0.125 = 0.875. The horizontal ones pass through unchanged.
    d.texCoordRect[0] = 0.25f;
    d.texCoordRect[1] = 0.125f;
    d.texCoordRect[2] = 0.75f;
    d.texCoordRect[3] = 0.5f;
    d.colorBegin[0] = 1;
    d.colorBegin[1] = 0.5f;
    d.colorBegin[2] = 0;
    d.colorBegin[3] = 2;  // past 1: the byte stays 255
    d.flags = CLOUD_PARTICLE_COLLIDE_OWN | CLOUD_PARTICLE_COLLIDE_SCENE;
    d.affinity = 6;
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    EXPECT_EQ(emitter.advance->groupSize.base, 2);
    EXPECT_EQ(emitter.advance->groupSize.spread, 3);
    EXPECT_FLOAT_EQ(emitter.advance->spawnChance, 0.4f);
    EXPECT_FLOAT_EQ(emitter.advance->windFactor, 0.25f);
    EXPECT_EQ(emitter.advance->ageScale, 1);
    EXPECT_FLOAT_EQ(emitter.render->axis.y, 0.6f);
    EXPECT_FLOAT_EQ(emitter.render->axis.z, 0.8f);
    EXPECT_EQ(emitter.render->texRect[0], 0.25f);
    EXPECT_EQ(emitter.render->texRect[1], 0.5f);
    EXPECT_EQ(emitter.render->texRect[2], 0.75f);
    EXPECT_EQ(emitter.render->texRect[3], 0.875f);
    // Alpha is the top byte, then red, green and blue. Green 0.5 x 255 = 127.5 is cut to 127, or
    // 7F, not rounded up.
    EXPECT_EQ(emitter.render->firstColor, 0xFFFF7F00u);
    EXPECT_EQ(emitter.render->sizeScale, 1);
    EXPECT_EQ(emitter.affinity, 6u);
    // The particles' collision flags turn up in the mask shared by the whole cloud.
    // CloudObstaclesGather reads that mask to decide which sources to copy, so a flag lost here
    // would mean no obstacles of that kind.
    EXPECT_EQ(cloud->m_cloudData->shared->obstacleSources, uint32_t(CLOUD_OBSTACLES_OWN | CLOUD_OBSTACLES_SCENE));
    EXPECT_FALSE(emitter.state & CLOUD_EMITTER_STATE_INACTIVE);
    // The same description as a burst: it takes the next slot but starts inactive, unlike the
    // continuous emitter above.
    d.emitterFlags = CLOUD_EMITTER_BURST;
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 1u);
    EXPECT_TRUE(GrCloudTestEmitter(cloud.get(), 1).state & CLOUD_EMITTER_STATE_INACTIVE);
}

// Each row spoils one field of a fresh base description. A refusal must log one error and leave
// the slot count alone.
TEST_F(GrCloudApiTest, AddEmitterRefusesWhatTheJobCouldNotRun) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The spread row has two finite ends, but 3e38 - (-3e38) = 6e38 is past the largest float, so
    // the derived spread would be infinite. Checking only the ends would let it through.
    const std::vector<std::pair<const char*, std::function<void(CloudEmitterData&)>>> refused = {
        {"period 0", [](CloudEmitterData& d) { d.spawnPeriod = 0; }},
        {"negative period", [](CloudEmitterData& d) { d.spawnPeriod = -1; }},
        {"NaN period", [&](CloudEmitterData& d) { d.spawnPeriod = nan; }},
        {"shape 7", [](CloudEmitterData& d) { d.spawnShape = 7; }},
        {"shape past 32 bits", [](CloudEmitterData& d) { d.spawnShape = 0xFFFFFFFF; }},
        {"NaN radius", [&](CloudEmitterData& d) { d.spawnRadius.max = nan; }},
        {"infinite spread", [](CloudEmitterData& d) { d.spawnRadius = {-3e38f, 3e38f}; }},
        {"infinite drag", [&](CloudEmitterData& d) { d.drag = inf; }},
    };
    GrCloudTestPtr cloud = GrCloudTestMake(1);
    for (const auto& [name, edit] : refused) {
        SCOPED_TRACE(name);
        // A catcher for each row, so that the expected count of one does not add up over the
        // table.
        CLogCatcher log;
        CloudEmitterData d = GrCloudTestDefBase();
        edit(d);
        EXPECT_EQ(GrCloudAddEmitter(cloud.get(), d), CLOUD_NO_EMITTER);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(cloud->m_cloudData->emittersInUse, 0u);
    }
    // The cloud has a single slot. Index 0 here proves that none of the refusals used it up, and
    // the next add then fails only because the cloud is full.
    EXPECT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    CLogCatcher log;
    EXPECT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), CLOUD_NO_EMITTER);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Cloud emitter refused: all 1 slots are in use."));
}

// Level bits of the emitter against the caller's mask.
struct GrCloudLevelCase {
    // The level bits an emitter asks for; zero names no level, and such an emitter runs with mask
    // 0x3.
    uint32_t emitterFlags;
    // Bit 0 allows emission at all, and bits 1 to 3 stand for levels 1 to 3. Mask 0x5 is therefore
    // emission with level 2: it suits LEVEL_2 and LEVEL_1_2 but not LEVEL_1.
    uint32_t mask;
    bool active;
};

TEST_F(GrCloudApiTest, TheLevelMaskDecidesWhoEmits) {
    // Mask 0x1 permits emission but carries no level, so even an emitter without level flags stays
    // off. The disabled flag wins over a full mask.
    const GrCloudLevelCase cases[] = {
        {0, 0x1, false},
        {0, 0x3, true},
        {0, 0xE, false},  // bit 0 clear: no emission at all
        {CLOUD_EMITTER_LEVEL_1, 0x3, true},
        {CLOUD_EMITTER_LEVEL_1, 0x5, false},
        {CLOUD_EMITTER_LEVEL_1_2, 0x5, true},
        {CLOUD_EMITTER_LEVEL_1_2, 0x9, false},
        {CLOUD_EMITTER_LEVEL_2, 0x5, true},
        {CLOUD_EMITTER_LEVEL_3, 0x7, false},
        {CLOUD_EMITTER_LEVEL_3, 0x9, true},
        {CLOUD_EMITTER_DISABLED, 0xF, false},
    };
    for (const GrCloudLevelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.emitterFlags << " " << c.mask);
        // A new cloud for every row, since the state and the particle array left by one mask would
        // colour the next.
        GrCloudTestPtr cloud = GrCloudTestMake();
        CloudEmitterData d = GrCloudTestDefBase();
        d.emitterFlags = c.emitterFlags;
        ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
        GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), c.mask);
        const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
        EXPECT_EQ(!(emitter.state & CLOUD_EMITTER_STATE_INACTIVE), c.active);
        // The particle array comes with activation in the transform call, not with the add. An
        // emitter the mask rejects holds none.
        EXPECT_EQ(emitter.particles != nullptr, c.active);
    }
}

// An emitter is turned off only when its whole shape lies on the wrong side of zero height, so the
// limit is its position plus or minus its reach. CLOUD_SHAPE_BONES is exempt even 50 units away,
// while CLOUD_SHAPE_BONES_ATTACHED is not.
TEST_F(GrCloudApiTest, ZeroPlanesTurnEmittersOffButNotThoseOnBones) {
    struct Case {
        uint32_t flags;
        uint32_t shape;
        float z;
        bool active;
    };
    // Radius 1: the shape reaches 1.4142135 from the emitter.
    const Case cases[] = {
        {CLOUD_EMITTER_BELOW_ZERO, CLOUD_SHAPE_SPHERE, 1.4f, true},
        {CLOUD_EMITTER_BELOW_ZERO, CLOUD_SHAPE_SPHERE, 1.5f, false},
        {CLOUD_EMITTER_BELOW_ZERO, CLOUD_SHAPE_BONES, 50, true},
        {CLOUD_EMITTER_BELOW_ZERO, CLOUD_SHAPE_BONES_ATTACHED, 50, false},
        {CLOUD_EMITTER_ABOVE_ZERO, CLOUD_SHAPE_SPHERE, -1.4f, true},
        {CLOUD_EMITTER_ABOVE_ZERO, CLOUD_SHAPE_SPHERE, -1.5f, false},
        {CLOUD_EMITTER_ABOVE_ZERO, CLOUD_SHAPE_BONES, -50, true},
    };
    // For the emitter that must be below zero, height 1.4 puts the lowest reach at 1.4 - 1.414 =
    // -0.014, still below, so it runs. At 1.5 the lowest reach is 0.086 and it stops. The emitters
    // that must be above zero mirror this.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flags << " " << c.shape << " " << c.z);
        GrCloudTestPtr cloud = GrCloudTestMake();
        CloudEmitterData d = GrCloudTestDefBase();
        d.emitterFlags = c.flags;
        d.spawnShape = c.shape;
        // The reach follows the maximum, 1; a limit built on the minimum of 0.5 would already stop
        // the emitter at 1.4.
        d.spawnRadius = {0.5f, 1};
        ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
        GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({0, 0, c.z}), GR_CLOUD_TEST_ALL_LEVELS);
        EXPECT_EQ(!(GrCloudTestEmitter(cloud.get()).state & CLOUD_EMITTER_STATE_INACTIVE), c.active);
    }
}

// The emitter's own transform is the caller's matrix applied after the offset given at the add.
// Its inverse is kept beside it, because local particles are carried back with it after a
// collision.
TEST_F(GrCloudApiTest, TransformsTakeTheOffsetAndInvertOrFallBackToIdentity) {
    Transform offset = GrCloudTestAt({0, 0, 1});
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    CloudEmitterData d = GrCloudTestDefBase();
    d.transform = &offset;
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    offset = GrCloudTestAt({0, 0, 5});  // the emitter kept its own copy
    // Scale 2 with x moved by 10. The offset's z of 1 becomes 2, and the inverse has scale 1/2 and
    // x of -10 / 2 = -5.
    Transform world;
    MathTransformScale(&world, {2, 2, 2});
    world.m[0][3] = 10;
    GrCloudSetEmitterTransform(cloud.get(), 0, world, GR_CLOUD_TEST_ALL_LEVELS);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    EXPECT_FLOAT_EQ(emitter.transform.m[0][3], 10);
    EXPECT_FLOAT_EQ(emitter.transform.m[2][3], 2);  // the offset, scaled
    EXPECT_FLOAT_EQ(emitter.inverse.m[0][0], 0.5f);
    EXPECT_FLOAT_EQ(emitter.inverse.m[0][3], -5);
    // A flat transform cannot be inverted: identity, logged.
    CLogCatcher log;
    // All zeros, so there is no inverse. The identity stands in, and the emitter goes on with a
    // usable matrix.
    Transform flat = {};
    GrCloudSetEmitterTransform(cloud.get(), 0, flat, GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Matrix is not invertible."));
    EXPECT_EQ(emitter.inverse.m[1][1], 1);
    // Turned off with world-space particles: identity inverse.
    GrCloudSetEmitterTransform(cloud.get(), 0, world, 0);
    EXPECT_EQ(emitter.inverse.m[0][0], 1);
    EXPECT_EQ(emitter.particles, nullptr);
    // Indexes past the slots handed out are ignored.
    GrCloudSetEmitterTransform(cloud.get(), 1, world, GR_CLOUD_TEST_ALL_LEVELS);
    // Slot 1 exists in the block but no add handed it out, and slot 7 is past the capacity of 2.
    // Slot 1 is the one that can be checked for a wrongly reserved array.
    GrCloudSetEmitterTransform(cloud.get(), 7, world, GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_EQ(GrCloudTestEmitter(cloud.get(), 1).particles, nullptr);
}

// The reservation is worked out from the upper ends of the description's ranges when the transform
// activates the emitter. What one emitter reserves is taken from the limit of the whole cloud.
TEST_F(GrCloudApiTest, ReserveSizesFromTheNumbersAndCapsTheCloud) {
    GrCloudTestPtr cloud = GrCloudTestMake(3);
    CloudEmitterData d = GrCloudTestDefBase();
    // The upper ends enter the sum below: 3 seconds of life, groups of 2 and a wind factor of 4.
    d.lifetime = {1, 3};
    d.spawnGroupSize = {1, 2};
    d.spawnPeriod = 0.5f;
    d.flags = CLOUD_PARTICLE_WIND_AGES;
    d.spawnWindSpeed = {0, 1000};
    d.emitterFlags = CLOUD_EMITTER_RATE_FROM_WIND;
    d.spawnWindEmit = {1, 4};
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    // 3 s / (0.5 s x 2) x (2 x 4) = 24.
    EXPECT_EQ(GrCloudTestEmitter(cloud.get()).advance->maxParticleCount, 24u);
    // Emitters whose numbers ask for more share what 16-bit indices allow.
    CloudEmitterData greedy = GrCloudTestDefBase();
    // A hundred particles every microsecond asks for far more than a cloud may hold, so the cap
    // decides and not the numbers.
    greedy.spawnPeriod = 1e-6f;
    greedy.spawnGroupSize = {100, 100};
    // The first greedy emitter gets everything the 24 leave over. The second finds nothing left
    // and gets zero, which is a valid reservation and not an error.
    for (uint32_t e = 1; e < 3; ++e) {
        ASSERT_EQ(GrCloudAddEmitter(cloud.get(), greedy), e);
        GrCloudSetEmitterTransform(cloud.get(), e, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    }
    const CloudData* data = cloud->m_cloudData;
    EXPECT_EQ(data->emitters[1].advance->maxParticleCount, CLOUD_MAX_PARTICLES - 24);
    EXPECT_EQ(data->emitters[2].advance->maxParticleCount, 0u);
    // A few steps are enough to fill the greedy emitter up to its reservation.
    for (int i = 0; i < 3; ++i)
        GrCloudTestStep(cloud.get(), 0.1f);
    // Emitter 1 is full and emitter 2 has no room, so only emitter 0 contributes a number that
    // depends on the steps.
    EXPECT_EQ(data->particleTotal, CLOUD_MAX_PARTICLES - 24 + data->emitters[0].particleCount);
    // Each particle takes four vertices, and 16-bit indices can address 65536 of them.
    EXPECT_LE(cloud->GetVertexCount(), 65536u);
}

// The setter takes a pointer for each value, and null leaves that value alone. A single call can
// thus change one number without knowing the others.
TEST_F(GrCloudApiTest, ValuesAreClampedStoredOrIgnored) {
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    CloudEmitterData d = GrCloudTestDefBase();
    d.spawnRadius = {1, 2};
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    d.emitterFlags = CLOUD_EMITTER_BURST;
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 1u);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    // Sets only the period and returns what the emitter stored. The calls build on each other,
    // since the emitter keeps its last accepted period.
    const auto period = [&](uint32_t index, float value) {
        GrCloudSetEmitterValues(cloud.get(), index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &value,
                                nullptr, nullptr, nullptr);
        return GrCloudTestEmitter(cloud.get(), index).advance->spawnPeriod;
    };
    EXPECT_EQ(period(0, 0), 1e-6f);
    EXPECT_EQ(period(0, 5000), 1000);
    // NaN is ignored, not clamped: 1000 is what the previous call left behind.
    EXPECT_EQ(period(0, std::numeric_limits<float>::quiet_NaN()), 1000);
    EXPECT_EQ(period(1, 0), 0.1f);  // bursts keep theirs
    const float red = 0.5f;
    // A scale of exactly 1 changes nothing, so it must not set the green state bit, while red at
    // 0.5 sets its own.
    const float green = 1.0f;
    const float minimum = 3;
    const float size = 2;
    GrCloudSetEmitterValues(cloud.get(), 0, nullptr, &red, &green, nullptr, nullptr, nullptr, nullptr, nullptr,
                            &minimum, &size);
    EXPECT_EQ(emitter.render->colorScale[0], 0.5f);
    EXPECT_TRUE(emitter.state & CLOUD_EMITTER_STATE_SCALE_RED);
    EXPECT_FALSE(emitter.state & CLOUD_EMITTER_STATE_SCALE_GREEN);
    EXPECT_EQ(emitter.render->sizeScale, 2);
    // A minimum above the maximum: the spread turns negative.
    EXPECT_EQ(emitter.advance->shapeSize.base, 3);
    // The radius came in as {1, 2}. Raising the minimum to 3 keeps the maximum at 2, so the spread
    // is 2 - 3 = -1. The later maximum of 5 gives 5 - 3 = 2: each end moves without disturbing the
    // other.
    EXPECT_EQ(emitter.advance->shapeSize.spread, -1);
    const float maximum = 5;
    GrCloudSetEmitterValues(cloud.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &maximum,
                            nullptr, nullptr);
    EXPECT_EQ(emitter.advance->shapeSize.spread, 2);
    CAssertCatcher asserts;
    // Zero fails the assert and is then dropped, so the age scale stays 1.
    const float age = 0;
    GrCloudSetEmitterValues(cloud.get(), 0, &age, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
    EXPECT_TRUE(asserts.Saw("ageScale > 0.0f"));
    EXPECT_EQ(emitter.advance->ageScale, 1);
    GrCloudSetEmitterValues(cloud.get(), 9, &age, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr);  // ignored
}

// A grid of more than one cell makes or replaces the flipbook. A single cell or an empty grid
// removes it, and an impossible grid is refused with the old one kept.
TEST_F(GrCloudApiTest, FlipbooksAreSetRemovedOrRefused) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    const CloudEmitter& emitter = GrCloudTestEmitter(cloud.get());
    GrCloudSetEmitterFlipbook(cloud.get(), 0, true, 4, 2, 1, 6, 12);
    ASSERT_NE(emitter.render->flipbook, nullptr);
    EXPECT_EQ(emitter.render->flipbook->columns, 4u);
    EXPECT_EQ(emitter.render->flipbook->count, 6u);
    EXPECT_TRUE(emitter.particleFlags & CLOUD_PARTICLE_FLIPBOOK_RANDOM_START);
    // The frame rate goes through the general value setter and changes the existing flipbook in
    // place.
    const float fps = 30;
    GrCloudSetEmitterValues(cloud.get(), 0, nullptr, nullptr, nullptr, nullptr, nullptr, &fps, nullptr, nullptr,
                            nullptr, nullptr);
    EXPECT_EQ(emitter.render->flipbook->fps, 30);
    {
        CLogCatcher log;
        // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits. Taken for an empty grid it would
        // remove the flipbook; instead it logs one error and the four columns stay.
        GrCloudSetEmitterFlipbook(cloud.get(), 0, false, 0x10000, 0x10000, 0, 1, 1);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_EQ(emitter.render->flipbook->columns, 4u);
    }
    GrCloudSetEmitterFlipbook(cloud.get(), 0, false, 1, 1, 0, 1, 1);
    EXPECT_EQ(emitter.render->flipbook, nullptr);
    // Setting a flipbook again without the random start must also clear the particle flag left by
    // the first one.
    GrCloudSetEmitterFlipbook(cloud.get(), 0, false, 3, 1, 0, 1, 1);
    ASSERT_NE(emitter.render->flipbook, nullptr);
    EXPECT_FALSE(emitter.particleFlags & CLOUD_PARTICLE_FLIPBOOK_RANDOM_START);
    GrCloudSetEmitterFlipbook(cloud.get(), 0, false, 0, 5, 0, 1, 1);
    EXPECT_EQ(emitter.render->flipbook, nullptr);
}

// Keys as (time, value) pairs and the value expected at t.
struct GrCloudCurveCase {
    // 0 blends linearly, 1 is Catmull-Rom and 2 holds each segment's first key. Any other number,
    // such as the 7 below, evaluates to 1.
    uint32_t type;
    std::vector<float> keys;
    float t;
    float expected;
};

// Outside the keys the nearest key's value holds, with no extrapolation. The three-key curve rises
// from 0 to 1 at time 0.5 and falls back, so linear evaluation gives 0.5 at both 0.25 and 0.75.
TEST(GrCloudCurve, EvaluationByTypeAndPlace) {
    const std::vector<float> three = {0, 0, 0.5f, 1, 1, 0};
    const GrCloudCurveCase cases[] = {
        {0, {0.5f, 0.25f}, 0, 0.25f},           // one key: its value everywhere
        {0, {0.5f, 0.25f}, 1, 0.25f},
        {0, {0.25f, 0.5f, 1, 1}, 0, 0.5f},      // before the first key: its value
        {0, three, 0.25f, 0.5f},
        {0, three, 0.75f, 0.5f},
        {0, three, 2, 0},                       // past the last key
        {2, three, 0.25f, 0},                   // steps: the segment's first key
        {2, three, 0.75f, 1},
        {1, three, 0.5f, 1},
        {1, {0, 0, 1, 1}, 0.5f, 0.5f},          // two keys: Catmull-Rom ends on themselves
        {7, three, 0.25f, 1},                   // unknown type
        {0, {0.5f, 0, 0.5f, 1}, 0.5f, 0},       // equal times: weight 0
    };
    for (const GrCloudCurveCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " at " << c.t);
        // Keys are flat pairs, so the key count is half the number of floats.
        EXPECT_FLOAT_EQ(CloudCurveEvaluate(c.type, uint32_t(c.keys.size() / 2), c.keys.data(), c.t), c.expected);
    }
}

// Time 0 to 1 spans entries 0 to 31, and a read between two entries blends them. Whatever cannot
// be looked up, such as a time past 1, an empty table or NaN, gives 1, which leaves a scaled value
// unchanged.
TEST(GrCloudCurve, TablesAreReadBetweenEntries) {
    uint8_t table[CLOUD_CURVE_TABLE_ENTRIES];
    // Entry j holds 8j, so the last is 248. Time 0.5 / 31 lies halfway between entries 0 and 1 and
    // reads (0 + 8) / 2 = 4.
    for (uint32_t j = 0; j < CLOUD_CURVE_TABLE_ENTRIES; ++j)
        table[j] = uint8_t(j * 8);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 32, 0), 0);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 32, 0.5f / 31), 4 / 255.0f);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 32, 1), 248 / 255.0f);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 32, 1.5f), 1);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 0, 0.5f), 1);
    EXPECT_FLOAT_EQ(CloudCurveTableRead(table, 32, std::numeric_limits<float>::quiet_NaN()), 1);
}

// Opacity and size each take their values from a baked table or from a preset. Choosing a preset
// drops the table, so that the two can't both apply.
TEST_F(GrCloudApiTest, CurveSettersBakeTablesAndPresetsDropThem) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    const CloudEmitterRender& render = *GrCloudTestEmitter(cloud.get()).render;
    // The line runs from 0 to 2 over 31 intervals, so entry 1 is 255 x 2 / 31 = 16.45, stored as
    // 16. From entry 16 on the curve is above 1 and the bytes stay at 255 instead of wrapping.
    const float keys[] = {0, 0, 1, 2};  // past 1: clamped
    GrCloudSetEmitterOpacityCurve(cloud.get(), 0, 0, 2, keys);
    ASSERT_NE(render.opacityTable, nullptr);
    EXPECT_EQ(render.opacityEntries, CLOUD_CURVE_TABLE_ENTRIES);
    EXPECT_EQ(render.opacityTable[0], 0);
    EXPECT_EQ(render.opacityTable[1], uint8_t(std::lround(255 * 2.0f / 31)));
    EXPECT_EQ(render.opacityTable[31], 255);
    // Only one key is passed, (0, 0), so the whole table is zero.
    GrCloudSetEmitterScaleCurve(cloud.get(), 0, 2, 1, keys);
    ASSERT_NE(render.sizeTable, nullptr);
    EXPECT_EQ(render.sizeTable[20], 0);
    GrCloudSetEmitterScalePreset(cloud.get(), 0, 9);
    EXPECT_EQ(render.sizeTable, nullptr);
    EXPECT_EQ(render.sizeEntries, 0u);
    EXPECT_EQ(render.sizePreset, 9u);
    {
        CLogCatcher log;
        // The number of shapes is the first index past the valid ones. It is refused with one
        // error, and the table in use survives.
        GrCloudSetEmitterOpacityPreset(cloud.get(), 0, MATH_CURVE_SHAPES);
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_NE(render.opacityTable, nullptr);
    }
    // No keys and a null pointer is the proper way to remove a curve. A pointer with a count of
    // zero contradicts itself and asserts below.
    GrCloudSetEmitterOpacityCurve(cloud.get(), 0, 0, 0, nullptr);
    EXPECT_EQ(render.opacityTable, nullptr);
    CAssertCatcher asserts;
    GrCloudSetEmitterOpacityCurve(cloud.get(), 0, 0, 0, keys);
    EXPECT_TRUE(asserts.Saw("(curveKeyCount && curveKeys) || !curveKeys"));
    EXPECT_EQ(render.opacityTable, nullptr);
    GrCloudSetEmitterOpacityCurve(cloud.get(), 5, 0, 2, keys);
    EXPECT_TRUE(asserts.Saw("emitterIndex < m_cloudData->emitterCapacity"));
}

// GrCloudUpdate answers for the last finished advance, not for the one it starts.
TEST_F(GrCloudApiTest, AStepOfNoTimeChangesNothingAndReportsTheLastAdvance) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    EXPECT_FALSE(GrCloudTestStep(cloud.get(), 0));
    EXPECT_EQ(cloud->m_cloudData->particleTotal, 0u);
    // False although this very step spawns particles: the advance before it had left none. The
    // loop below gets true for the same reason.
    EXPECT_FALSE(GrCloudTestStep(cloud.get(), 0.25f));
    const CloudParticle before = GrCloudTestEmitter(cloud.get()).particles[0];
    // Zero, negative and NaN steps must all leave the remaining life as it was; a negative one
    // must not make particles younger.
    for (const float dt : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(GrCloudTestStep(cloud.get(), dt));
        EXPECT_EQ(GrCloudTestEmitter(cloud.get()).particles[0].lifeRemaining, before.lifeRemaining);
    }
}

// The switch takes no cloud and so acts on all of them. Turning it off removes the particles at
// the next update but keeps their storage.
TEST_F(GrCloudApiTest, TheSwitchOffEmptiesEveryCloudAndOnSpawnsAnew) {
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    for (uint32_t e = 0; e < 2; ++e) {
        ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), e);
        GrCloudSetEmitterTransform(cloud.get(), e, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    }
    for (int i = 0; i < 3; ++i)
        GrCloudTestStep(cloud.get(), 0.1f);
    ASSERT_GT(cloud->m_cloudData->particleTotal, 0u);
    const CloudParticle* array = GrCloudTestEmitter(cloud.get()).particles;
    // From here to the switch back on, the checks are EXPECT and not ASSERT. A failure therefore
    // still reaches GrCloudSetEnabled(true), and later tests do not inherit the disabled state.
    GrCloudSetEnabled(false);
    EXPECT_FALSE(GrCloudIsEnabled());
    EXPECT_FALSE(GrCloudTestStep(cloud.get(), 0.1f));
    EXPECT_EQ(cloud->m_cloudData->particleTotal, 0u);
    EXPECT_EQ(GrCloudTestEmitter(cloud.get(), 0).particleCount, 0u);
    EXPECT_EQ(GrCloudTestEmitter(cloud.get(), 1).particleCount, 0u);
    EXPECT_EQ(cloud->GetIndexCount(), 0u);
    GrCloudSetEnabled(true);
    EXPECT_FALSE(GrCloudTestStep(cloud.get(), 0.1f));
    // The same address as before: emptying an emitter resets its count without giving up the
    // reserved array.
    EXPECT_EQ(GrCloudTestEmitter(cloud.get()).particles, array);
    EXPECT_GT(GrCloudTestEmitter(cloud.get()).particleCount, 0u);
}

// Holds the only worker until released, so that jobs queued behind it wait.
struct GrCloudTestGate {
    // Written by the test thread and polled by the worker, hence atomic.
    std::atomic<bool> open{false};
    std::atomic<bool> running{false};
};

// Runs on the worker and occupies it until the gate opens.
void GrCloudTestGateProc(JmJob* job) {
    GrCloudTestGate* gate;
    // The job's data holds the address of the gate as raw bytes, and memcpy reads it without
    // assuming alignment or type.
    std::memcpy(&gate, job->data, sizeof(gate));
    gate->running = true;
    // If the test fails before it opens the gate, the worker gives up after ten seconds instead of
    // hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!gate->open && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
}

// Destroying a cloud whose advance is still queued must not pull the block from under the job. The
// block and its id move to a pending list, and the sync lets go of both.
TEST_F(GrCloudApiTest, ADestroyedCloudKeepsItsBlockUntilItsJobIsDone) {
    GrCloudTestGate gate;
    JmGroup* group = JobManagerGroupCreate();
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, GrCloudTestGateProc);
    GrCloudTestGate* pointer = &gate;
    std::memcpy(job->data, &pointer, sizeof(pointer));
    // The gate goes in before the cloud's advance, so the only worker is busy when that advance is
    // queued. With a second worker the advance could finish early and the pending count below
    // would be unreliable.
    JobManagerGroupAddJob(group, job);
    // Compared as a difference, so ids held elsewhere do not matter.
    const uint32_t ids = CloudIdsInUse();
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudUpdate(nullptr, cloud.get(), 0.25f, {}, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_TRUE(CloudAdvanceQueued(cloud->m_cloudData));
    // Drops the last reference while the advance cannot have run yet, so one block is pending and
    // its id stays taken.
    cloud.reset();
    EXPECT_EQ(CloudPendingCount(), 1u);
    EXPECT_EQ(CloudIdsInUse(), ids + 1);
    // The gate must open before the sync, or the sync would wait for a worker that is itself
    // waiting until the deadline.
    gate.open = true;
    CloudAdvanceSync();
    EXPECT_EQ(CloudPendingCount(), 0u);
    EXPECT_EQ(CloudIdsInUse(), ids);
    // The gate lives on this stack and the job holds its address, so the group is waited for
    // before the job is freed and the test returns.
    JobManagerGroupSync(group);
    JobManagerGroupDestroy(group);
    JobManagerJobFree(job);
}

// Freed ids are handed out like a stack. With b still alive, the next cloud gets the id that a
// gave up.
TEST_F(GrCloudApiTest, IdsComeBackLastFreedFirst) {
    GrCloudTestPtr a = GrCloudTestMake();
    GrCloudTestPtr b = GrCloudTestMake();
    const uint16_t idA = a->m_cloudData->id;
    EXPECT_NE(idA, b->m_cloudData->id);
    a.reset();
    // An id returns together with its block, so the sync comes before the next cloud is made.
    CloudAdvanceSync();
    GrCloudTestPtr c = GrCloudTestMake();
    EXPECT_EQ(c->m_cloudData->id, idA);
}

// A cloud has at most one advance in flight. A second update waits for the first, which keeps two
// jobs from writing the same particles.
TEST_F(GrCloudApiTest, ChangingACloudWithAQueuedAdvanceWaitsForItFirst) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudUpdate(nullptr, cloud.get(), 0.25f, {}, 0, 0, nullptr, nullptr, nullptr);
    // A second update before the sync: the first advance ends first.
    EXPECT_TRUE(GrCloudUpdate(nullptr, cloud.get(), 0.25f, {}, 0, 0, nullptr, nullptr, nullptr));
    CloudAdvanceSync();
    EXPECT_FALSE(CloudAdvanceQueued(cloud->m_cloudData));
    // The vertex count must match the second advance, four for each particle, and not the one that
    // was cut in between.
    EXPECT_EQ(cloud->GetVertexCount(), 4u * GrCloudTestEmitter(cloud.get()).particleCount);
}

// Uses TEST without the fixture, so GrCloudStartup has not run and there is no job group. The
// update then does its work before it returns, and destruction has nothing to wait for.
TEST(GrCloudNoWorkers, WithoutAGroupTheAdvanceRunsAtOnceAndBlocksFreeAtOnce) {
    GrCloudTestPtr cloud = GrCloudTestMake();
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), GrCloudTestDefBase()), 0u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({}), GR_CLOUD_TEST_ALL_LEVELS);
    GrCloudUpdate(nullptr, cloud.get(), 0.25f, {}, 0, 0, nullptr, nullptr, nullptr);
    EXPECT_FALSE(CloudAdvanceQueued(cloud->m_cloudData));
    EXPECT_GT(cloud->m_cloudData->particleTotal, 0u);
    cloud.reset();
    EXPECT_EQ(CloudPendingCount(), 0u);
}

}  // namespace

namespace {

// Counts the recorded lines and spheres to prove that each kind of obstacle and emitter draws its
// own set, and that disabled obstacles draw none.
TEST_F(GrCloudApiTest, DebugDrawShowsObstaclesAxesAndShapes) {
    // Half sizes: with z moved to 1, the plane's first corner is (-2, -3, 1).
    const float planeSize[4] = {2, 3, 0, 0};
    // The radius is the fourth number; the plane uses the first two.
    const float sphereSize[4] = {0, 0, 0, 5};
    IGrObstacle* plane = GrObstacleCreate(GR_OBSTACLE_PLANE, 0, 1, planeSize, 0, 0, 0);
    IGrObstacle* sphere = GrObstacleCreate(GR_OBSTACLE_SPHERE, 0, 1, sphereSize, 0, 0, 0);
    IGrObstacle* disabled = GrObstacleCreate(GR_OBSTACLE_SPHERE, 0, 1, sphereSize, 0, 0, GR_OBSTACLE_FLAG_DISABLED);
    for (IGrObstacle* obstacle : {plane, sphere, disabled})
        obstacle->SetTransform(GrCloudTestAt({0, 0, 1}));
    GrCloudTestPtr cloud = GrCloudTestMake(2);
    for (IGrObstacle* obstacle : {plane, sphere, disabled})
        GrCloudAddObstacle(cloud.get(), obstacle);
    EXPECT_EQ(plane->GetRefCount(), 2u);  // the cloud holds one
    CloudEmitterData d = GrCloudTestDefBase();
    d.spawnShape = CLOUD_SHAPE_RECTANGLE;
    d.spawnRadius = {1, 2};
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 0u);
    // A bones emitter has no outline of its own, so it adds its three axes and no shape lines.
    d.spawnShape = CLOUD_SHAPE_BONES;
    ASSERT_EQ(GrCloudAddEmitter(cloud.get(), d), 1u);
    GrCloudSetEmitterTransform(cloud.get(), 0, GrCloudTestAt({5, 0, 0}), GR_CLOUD_TEST_ALL_LEVELS);
    CGrDebugModelRecorder debug;
    GrCloudDebugDraw(cloud.get(), &debug);
    // The plane's four edges, two emitters' three axes, the rectangle's four.
    EXPECT_EQ(debug.lines.size(), 4u + 6u + 4u);
    EXPECT_EQ(debug.lines[0].from, Vec3({-2, -3, 1}));
    EXPECT_EQ(debug.lines[4].from, Vec3({5, 0, 0}));
    // Axes are ten units long: the first emitter's x axis runs from 5 to 15.
    EXPECT_EQ(debug.lines[4].to, Vec3({15, 0, 0}));
    // Two spheres were added to the cloud, but one is disabled.
    ASSERT_EQ(debug.spheres.size(), 1u);
    EXPECT_EQ(debug.spheres[0].radius, 5);
    EXPECT_EQ(debug.spheres[0].rings, 8u);
    // The scene's obstacles near the origin, drawn alike.
    CIGrScene* scene = GrSceneCreate();
    sphere->SetScene(scene);
    CGrDebugModelRecorder sceneDebug;
    GrCloudDebugDrawObstacles(&sceneDebug, scene);
    ASSERT_EQ(sceneDebug.spheres.size(), 1u);
    EXPECT_EQ(sceneDebug.spheres[0].centre, Vec3({0, 0, 1}));
    // The sphere leaves the scene before the scene's reference is dropped, so it does not keep
    // pointing at it.
    sphere->SetScene(nullptr);
    scene->DecRef();
    cloud.reset();
    // Destroying the cloud gives back its reference, and the creator's own remains for the Release
    // calls below.
    EXPECT_EQ(plane->GetRefCount(), 1u);
    for (IGrObstacle* obstacle : {plane, sphere, disabled})
        obstacle->Release();
}

}  // namespace
