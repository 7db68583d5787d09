#include "Engine/Map/Water/WaterJobs.h"
#include "Engine/Map/Water/WaterTestSim.h"

#include "Tests/AssertCatcher.h"
#include "Tests/TestJobManager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace NWater {
namespace {

// 0 workers: the jobs run at once on the calling thread.
class WaterJobsOrder : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        if (GetParam())
            TestJobManagerStart(GetParam());
        WaterJobPoolCreate();
    }
    void TearDown() override {
        WaterJobPoolDestroy();
        if (GetParam())
            JmShutdown();
    }
};

TEST_P(WaterJobsOrder, AFrameOfJobsGivesTheWorkInBarrierOrder) {
    for (float choppiness : {0.0f, 0.8f}) {
        SCOPED_TRACE(choppiness);
        WaterSim byJobs(40.0f, {25.0f, 10.0f}, choppiness);
        WaterSim inOrder(40.0f, {25.0f, 10.0f}, choppiness);
        for (WaterSim* sim : {&byJobs, &inOrder}) {
            sim->params.ox = 65536 + 17;
            sim->params.oy = 65536 - 5;
            sim->params.origin = {1632.0f, -480.0f, 0.0f};
        }
        byJobs.params.time = 4.5f;
        WaterJobsQueueSpectrum(byJobs.params);
        WaterJobsQueueTransforms(byJobs.params);
        WaterJobsQueueVertices(byJobs.params);
        EXPECT_TRUE(WaterJobsInUse());
        WaterJobSync();
        EXPECT_FALSE(WaterJobsInUse());
        inOrder.Frame(4.5f);
        ASSERT_EQ(std::memcmp(byJobs.h.data(), inOrder.h.data(), sizeof(WaterComplex) * WATER_TILE_VALUES), 0);
        ASSERT_EQ(std::memcmp(byJobs.vertices.data(), inOrder.vertices.data(),
                              sizeof(WaterVertex) * WATER_VERTICES),
                  0);
    }
}

TEST_P(WaterJobsOrder, FlattenZeroesEveryArray) {
    WaterSim sim(40.0f, {25.0f, 10.0f}, 1.0f);
    sim.Frame(1.0f);
    WaterJobsQueueFlatten(sim.params);
    WaterJobSync();
    for (const WaterTile* array : {&sim.h0, &sim.h, &sim.dx, &sim.dy})
        for (const WaterComplex& v : *array)
            ASSERT_TRUE(v.re == 0.0f && v.im == 0.0f);
}

INSTANTIATE_TEST_SUITE_P(WaterWorkers, WaterJobsOrder, ::testing::Values(0u, 1u, 3u));

TEST(WaterJobs, TakingMoreThanThePoolAssertsAndQueuesNothing) {
    WaterJobPoolCreate();
    WaterSim sim(40.0f, {25.0f, 10.0f}, 1.0f);
    CAssertCatcher asserts;
    // 12 x 4 = 48 zeroing jobs; the pool has 45.
    for (unsigned i = 0; i < 12; ++i)
        WaterJobsQueueFlatten(sim.params);
    EXPECT_EQ(asserts.Count(), 3u);
    EXPECT_TRUE(asserts.Saw("index < m_count"));
    WaterJobSync();
    asserts.Clear();
    // A frame's 43 jobs fit.
    WaterJobsQueueSpectrum(sim.params);
    WaterJobsQueueTransforms(sim.params);
    WaterJobsQueueVertices(sim.params);
    EXPECT_EQ(asserts.Count(), 0u);
    // Two of the next four are past the pool.
    WaterJobsQueueFlatten(sim.params);
    EXPECT_EQ(asserts.Count(), 2u);
    WaterJobSync();
    WaterJobPoolDestroy();
}

// Workers that stop under the water take its group with them: the jobs
// then run at once on the calling thread, nothing is freed twice, and the
// records the water still holds are freed with it (the sanitizer build
// reports the job manager's retired pool as leaked otherwise).
TEST(WaterJobs, AJobManagerThatStoppedRunsTheJobsHere) {
    TestJobManagerStart(1);
    WaterJobPoolCreate();
    JmShutdown();
    WaterSim byJobs(40.0f, {25.0f, 10.0f}, 1.0f);
    WaterSim inOrder(40.0f, {25.0f, 10.0f}, 1.0f);
    WaterJobsQueueSpectrum(byJobs.params);
    WaterJobsQueueTransforms(byJobs.params);
    WaterJobsQueueVertices(byJobs.params);
    WaterJobSync();
    inOrder.Frame(0.0f);
    EXPECT_EQ(std::memcmp(byJobs.vertices.data(), inOrder.vertices.data(), sizeof(WaterVertex) * WATER_VERTICES),
              0);
    WaterJobPoolDestroy();
}

// A second module shares the pool; the pool goes with the last one.
TEST(WaterJobs, ASecondPoolUserAssertsAndSharesThePool) {
    WaterJobPoolCreate();
    CAssertCatcher asserts;
    WaterJobPoolCreate();
    EXPECT_TRUE(asserts.Saw("one water module at a time"));
    WaterJobPoolDestroy();
    WaterSim sim(40.0f, {25.0f, 10.0f}, 1.0f);
    WaterJobsQueueFlatten(sim.params);
    EXPECT_TRUE(WaterJobsInUse());
    WaterJobSync();
    WaterJobPoolDestroy();
    EXPECT_EQ(asserts.Count(), 1u);
}

}  // namespace
}  // namespace NWater
