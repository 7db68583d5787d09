/*
 * Checks the worker's order, cancellation and shutdown. A blocker job first occupies the worker,
 * so that jobs queued behind it stay queued until the test releases it. Jobs and blockers live in
 * the tests themselves, so each node must be run or cancelled before its owner goes away.
 */
#include "Services/Asset/AssetWork.h"

#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Thread.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestRecorder.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One minute is merely an upper bound for a hang; the waits end as soon as they are signalled.
constexpr uint32_t kAssetWorkTestWaitMs = 60000;

// A job that records its id and the name of the thread it ran on.
struct AssetWorkTestJob {
    AssetWorkTestJob(TTestRecorder<int>* ran_, int id_) : ran(ran_), id(id_) {
        node.callback = Run;
        node.data = this;
    }
    static void Run(void* data) {
        auto* job = static_cast<AssetWorkTestJob*>(data);
        char16_t name[THREAD_NAME_CHARS];
        ThreadGetName(ThreadGetCurrentId(), THREAD_NAME_CHARS, name);
        // The name is stored before the id is recorded, so a test that has waited for the record
        // can read it.
        job->thread = name;
        job->ran->Add(job->id);
    }

    AssetWorkNode node;
    TTestRecorder<int>* ran;
    int id;
    std::u16string thread;
};

// Holds the worker inside its job until released.
struct AssetWorkTestBlocker {
    AssetWorkTestBlocker() {
        node.callback = Run;
        node.data = this;
    }
    static void Run(void* data) {
        auto* blocker = static_cast<AssetWorkTestBlocker*>(data);
        blocker->entered.Signal();
        blocker->release.Wait(kAssetWorkTestWaitMs);
    }

    AssetWorkNode node;
    CEvent entered;
    CEvent release;
};

class AssetWorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        AssetWorkInitialize();
        AssetWorkQueue(&m_blocker.node);
        // Once the blocker has been entered, its node is off the queue and the worker can take
        // nothing else.
        ASSERT_TRUE(m_blocker.entered.Wait(kAssetWorkTestWaitMs));
    }
    // Also frees the worker when a test ends early, before its own signal.
    void TearDown() override { m_blocker.release.Signal(); }

    AssetWorkTestBlocker m_blocker;
    TTestRecorder<int> m_ran;
};

TEST_F(AssetWorkTest, JobsRunOneAtATimeInQueueOrderOnTheWorker) {
    AssetWorkTestJob jobs[] = {{&m_ran, 1}, {&m_ran, 2}, {&m_ran, 3}};
    for (AssetWorkTestJob& job : jobs)
        AssetWorkQueue(&job.node);
    m_blocker.release.Signal();
    ASSERT_TRUE(m_ran.Wait(3));
    EXPECT_EQ(m_ran.Records(), (std::vector<int>{1, 2, 3}));
    for (const AssetWorkTestJob& job : jobs)
        EXPECT_EQ(job.thread, u"AssetWorkerCpu0");
}

TEST_F(AssetWorkTest, CancelTakesOffOnlyWhatIsStillQueued) {
    AssetWorkTestJob cancelled(&m_ran, 1);
    AssetWorkTestJob kept(&m_ran, 2);
    AssetWorkQueue(&cancelled.node);
    AssetWorkQueue(&kept.node);
    EXPECT_TRUE(AssetWorkCancel(&cancelled.node));
    // The first cancel unlinked the node, so a second finds nothing to remove.
    EXPECT_FALSE(AssetWorkCancel(&cancelled.node));
    EXPECT_FALSE(AssetWorkCancel(&m_blocker.node));  // taken: it runs now
    m_blocker.release.Signal();
    ASSERT_TRUE(m_ran.Wait(1));
    // Only job 2 is recorded, so the cancelled job did not run.
    EXPECT_EQ(m_ran.Records(), std::vector<int>{2});
    EXPECT_FALSE(AssetWorkCancel(&kept.node));
}

TEST(AssetWorkShutdown, WorkQueuedWithoutAWorkerIsReported) {
    AssetWorkInitialize();
    AssetWorkShutdown();
    TTestRecorder<int> ran;
    AssetWorkTestJob job(&ran, 1);
    {
        CAssertCatcher asserts;
        // The node is inserted in spite of the assertion, which is why the shutdown then finds the
        // queue non-empty and reports it too.
        AssetWorkQueue(&job.node);
        AssetWorkShutdown();
        EXPECT_EQ(asserts.Texts(),
                  (std::vector<std::string>{"AssetWorkInitialize was not called.", "!s_cpuWork.Head()"}));
    }
    // The job must leave the queue before the next worker starts, or that worker would run it.
    EXPECT_TRUE(AssetWorkCancel(&job.node));
    AssetWorkInitialize();
    EXPECT_TRUE(ran.Records().empty());
}

TEST(AssetWorkShutdown, QueuedWorkRunsBeforeTheWorkerStops) {
    AssetWorkInitialize();
    AssetWorkTestBlocker blocker;
    TTestRecorder<int> ran;
    AssetWorkTestJob job(&ran, 7);
    AssetWorkQueue(&blocker.node);
    ASSERT_TRUE(blocker.entered.Wait(kAssetWorkTestWaitMs));
    AssetWorkQueue(&job.node);
    // Job 7 is still waiting behind the blocker when the shutdown begins or shortly before.
    blocker.release.Signal();
    CAssertCatcher asserts;
    AssetWorkShutdown();
    // Read without waiting: the shutdown itself must have let the queued job finish.
    EXPECT_EQ(ran.Records(), std::vector<int>{7});
    EXPECT_EQ(asserts.Count(), 0u);
    // Leaves a running worker behind, as the test found it after its own first call.
    AssetWorkInitialize();
}

}  // namespace
