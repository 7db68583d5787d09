#include "Services/JobManager/JobManager.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t JM_TEST_TIMEOUT_MS = 30000;

// Start-up with chosen sizes; the rest from the defaults.
void JmTestStart(unsigned threads, unsigned jobPool = JM_DEFAULT_JOB_POOL_SIZE,
                 unsigned groupPool = JM_DEFAULT_GROUP_POOL_SIZE, bool disableWake = false) {
    JmSetupData setup;
    JmSetupDefaults(&setup);
    setup.threadCount = threads;
    setup.jobPoolSize = jobPool;
    setup.groupPoolSize = groupPool;
    setup.disableWakeEvent = disableWake;
    JmStartup(&setup);
}

// Job data: a pointer to the test's own record.
template <class T>
void JmTestSetData(JmJob* job, T* record) {
    std::memcpy(job->data, &record, sizeof(record));
}
template <class T>
T* JmTestGetData(JmJob* job) {
    T* record;
    std::memcpy(&record, job->data, sizeof(record));
    return record;
}

JmJob* JmTestJob(FJmJobProc proc, void* record) {
    JmJob* job = JobManagerJobCreate();
    JobManagerJobSetProc(job, proc);
    JmTestSetData(job, record);
    return job;
}

std::string JmTestThreadName() {
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof(name));
    return name;
}

// ---------------------------------------------------------------------------
// Worker count and set-up

TEST(JobManagerSetup, WorkerCountFollowsTheProcessorCounts) {
    struct Case {
        unsigned logical, cores, workers;
    };
    const Case cases[] = {
        {8, 4, 6},   // more logical processors than cores: logical - 2
        {4, 4, 3},   // one per core: cores - 1
        {1, 1, 1},   // at least 1
        {2, 2, 1},   //
        {2, 1, 1},   // two logical on one core: not more than 2, so cores - 1, then 1
        {3, 1, 1},   // logical - 2
        {16, 8, 14}, //
        {12, 12, 11},
        {64, 32, 62},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JmCalcWorkerCount(c.logical, c.cores), c.workers)
            << c.logical << " logical, " << c.cores << " cores";
}

TEST(JobManagerSetup, ProcessorCountsMatchTheAffinityMask) {
    cpu_set_t set;
    ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
    unsigned logical = 0;
    unsigned cores = 0;
    JmGetProcessorCounts(&logical, &cores);
    EXPECT_EQ(logical, static_cast<unsigned>(CPU_COUNT(&set)));
    EXPECT_GE(cores, 1u);
    EXPECT_LE(cores, logical);
}

TEST(JobManagerSetup, DefaultsFillTheRecord) {
    JmSetupData setup;
    std::memset(&setup, 0xCD, sizeof(setup));
    JmSetupDefaults(&setup);
    unsigned logical = 0;
    unsigned cores = 0;
    JmGetProcessorCounts(&logical, &cores);
    EXPECT_EQ(setup.size, 28u);
    EXPECT_EQ(setup.jobPoolSize, 1280u);
    EXPECT_EQ(setup.groupPoolSize, 1024u);
    EXPECT_EQ(setup.threadCount, JmCalcWorkerCount(logical, cores));
    EXPECT_EQ(setup.reserved, 8192u);
    EXPECT_EQ(setup.threadPriority, THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(setup.disableWakeEvent, 0u);
}

TEST(JobManagerSetup, MisuseAsserts) {
    CAssertCatcher catcher;
    JmSetupDefaults(nullptr);
    EXPECT_TRUE(catcher.Saw("setup"));

    catcher.Clear();
    JmSetupData setup;
    JmSetupDefaults(&setup);
    setup.size = 24;
    JmStartup(&setup);
    EXPECT_TRUE(catcher.Saw("setup->size == sizeof(JmSetupData)"));
    // Nothing started: no group can be made.
    catcher.Clear();
    EXPECT_EQ(JobManagerGroupCreate(), nullptr);
    EXPECT_TRUE(catcher.Saw("s_threadsCount != 0"));
    JmShutdown();

    catcher.Clear();
    JobManagerGroupBarrier(nullptr);
    JobManagerGroupSync(nullptr);
    EXPECT_EQ(catcher.Texts(), (std::vector<std::string>{"group", "group"}));
}

// The workers are named threads of this process.
TEST(JobManagerSetup, WorkersAreNamedFromZero) {
    JmTestStart(3);
    std::multiset<std::string> names;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            if (std::getline(comm, name) && name.rfind("JobWorker", 0) == 0)
                names.insert(name);
        }
        closedir(dir);
    }
    JmShutdown();
    EXPECT_EQ(names, (std::multiset<std::string>{"JobWorker_0", "JobWorker_1", "JobWorker_2"}));
}

TEST(JobManagerSetup, TheWorkerCountIsThatOfTheRunningWorkers) {
    EXPECT_EQ(JmGetWorkerCount(), 0u);
    JmTestStart(3);
    EXPECT_EQ(JmGetWorkerCount(), 3u);
    JmShutdown();
    EXPECT_EQ(JmGetWorkerCount(), 0u);
}

// ---------------------------------------------------------------------------
// Groups and barriers

// One stage of a chain: every job checks that the previous stage had
// finished when it started, and records the thread it ran on.
struct JmTestStage {
    std::atomic<int> finished{0};
    JmTestStage* previous = nullptr;
    int previousSize = 0;
    std::atomic<int> early{0};
    std::atomic<int> offWorker{0};
};

void JmTestStageJob(JmJob* job) {
    auto* stage = JmTestGetData<JmTestStage>(job);
    if (stage->previous && stage->previous->finished != stage->previousSize)
        ++stage->early;
    if (JmTestThreadName().rfind("JobWorker_", 0) != 0)
        ++stage->offWorker;
    ++stage->finished;
}

struct JmChainCase {
    unsigned threads;
    bool disableWake;
};

class JobManagerChain : public ::testing::TestWithParam<JmChainCase> {
protected:
    void SetUp() override { JmTestStart(GetParam().threads, 1280, 1024, GetParam().disableWake); }
    void TearDown() override { JmShutdown(); }
};

TEST_P(JobManagerChain, StagesRunOneAfterAnother) {
    constexpr int STAGES = 12;
    constexpr int JOBS = 25;
    JmGroup* group = JobManagerGroupCreate();
    ASSERT_NE(group, nullptr);
    for (int round = 0; round < 20; ++round) {
        std::vector<JmTestStage> stages(STAGES);
        std::vector<JmJob*> jobs;
        for (int s = 0; s < STAGES; ++s) {
            if (s) {
                stages[s].previous = &stages[s - 1];
                stages[s].previousSize = JOBS;
                JobManagerGroupBarrier(group);
            }
            for (int j = 0; j < JOBS; ++j) {
                jobs.push_back(JmTestJob(JmTestStageJob, &stages[s]));
                JobManagerGroupAddJob(group, jobs.back());
            }
        }
        JobManagerGroupSync(group);
        for (int s = 0; s < STAGES; ++s) {
            EXPECT_EQ(stages[s].finished, JOBS) << "stage " << s;
            EXPECT_EQ(stages[s].early, 0) << "stage " << s;
            EXPECT_EQ(stages[s].offWorker, 0) << "stage " << s;
        }
        for (JmJob* job : jobs)
            JobManagerJobFree(job);
    }
    JobManagerGroupDestroy(group);
}

INSTANTIATE_TEST_SUITE_P(Workers, JobManagerChain,
                         ::testing::Values(JmChainCase{1, false}, JmChainCase{4, false},
                                           JmChainCase{3, true}));

// Jobs that wait for a gate before they finish.
struct JmTestGate {
    CEvent open{false, false};
    std::atomic<int> finished{0};
    std::atomic<int> seenFinished{-1};
};

void JmTestGatedJob(JmJob* job) {
    auto* gate = JmTestGetData<JmTestGate>(job);
    EXPECT_TRUE(gate->open.Wait(JM_TEST_TIMEOUT_MS));
    ++gate->finished;
}

void JmTestAfterGateJob(JmJob* job) {
    auto* gate = JmTestGetData<JmTestGate>(job);
    gate->seenFinished = gate->finished.load();
}

class JobManagerGroups : public ::testing::Test {
protected:
    void SetUp() override { JmTestStart(4); }
    void TearDown() override { JmShutdown(); }
};

// Three held jobs, a barrier, two more: the two run after the three, even
// with a worker free all along.
TEST_F(JobManagerGroups, BarrierHoldsBackLaterJobs) {
    JmTestGate gate;
    JmGroup* group = JobManagerGroupCreate();
    std::vector<JmJob*> jobs;
    for (int i = 0; i < 3; ++i) {
        jobs.push_back(JmTestJob(JmTestGatedJob, &gate));
        JobManagerGroupAddJob(group, jobs.back());
    }
    JobManagerGroupBarrier(group);
    for (int i = 0; i < 2; ++i) {
        jobs.push_back(JmTestJob(JmTestAfterGateJob, &gate));
        JobManagerGroupAddJob(group, jobs.back());
    }
    // The later jobs read the count when they run.
    gate.open.Signal();
    JobManagerGroupSync(group);
    EXPECT_EQ(gate.finished, 3);
    EXPECT_EQ(gate.seenFinished, 3);
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    JobManagerGroupDestroy(group);
}

// A job that holds its worker until released.
struct JmTestHold {
    CEvent running{false, false};
    CEvent release{false, false};
    std::atomic<int> others{0};  // runs of JmTestOtherJob
};

void JmTestHoldJob(JmJob* job) {
    auto* hold = JmTestGetData<JmTestHold>(job);
    hold->running.Signal();
    EXPECT_TRUE(hold->release.Wait(JM_TEST_TIMEOUT_MS));
}

// A group without jobs: its syncs and a barrier wait for nothing, not even
// for a free worker, and the barrier takes no group for a stage. The group
// then runs a job as any other.
TEST(JobManagerEmptyGroup, SyncsAndBarrierWaitForNothing) {
    // Two pooled groups: the held one and the empty one. A third would come
    // from the heap.
    JmTestStart(1, 16, 2);
    JmTestHold hold;
    JmGroup* heldGroup = JobManagerGroupCreate();
    JmJob* heldJob = JmTestJob(JmTestHoldJob, &hold);
    JobManagerGroupAddJob(heldGroup, heldJob);
    EXPECT_TRUE(hold.running.Wait(JM_TEST_TIMEOUT_MS));

    JmGroup* group = JobManagerGroupCreate();
    const unsigned blocks = JobManagerGetHeapRecordCount();
    CTestCall("syncs and a barrier of a group without jobs", [group] {
        JobManagerGroupSync(group);
        JobManagerGroupSync(group);
        JobManagerGroupBarrier(group);
    }).Finish();
    EXPECT_EQ(JobManagerGetHeapRecordCount(), blocks) << "the barrier took a group";
    CTestCall("a sync after a barrier without jobs", [group] { JobManagerGroupSync(group); })
        .Finish();

    hold.release.Signal();
    JobManagerGroupSync(heldGroup);
    JmTestStage stage;
    JmJob* job = JmTestJob(JmTestStageJob, &stage);
    JobManagerGroupAddJob(group, job);
    JobManagerGroupSync(group);
    EXPECT_EQ(stage.finished, 1);

    JobManagerJobFree(job);
    JobManagerJobFree(heldJob);
    JobManagerGroupDestroy(group);
    JobManagerGroupDestroy(heldGroup);
    JmShutdown();
}

// A chain that ends in a barrier with nothing after it: the sync waits for
// the jobs before it, whether they are still running or done.
TEST_F(JobManagerGroups, SyncOfAChainEndingInABarrier) {
    for (bool running : {true, false}) {
        JmTestGate gate;
        if (!running)
            gate.open.Signal();
        JmGroup* group = JobManagerGroupCreate();
        JmJob* job = JmTestJob(JmTestGatedJob, &gate);
        JobManagerGroupAddJob(group, job);
        JobManagerGroupBarrier(group);
        std::thread opener([&gate] { gate.open.Signal(); });
        JobManagerGroupSync(group);
        EXPECT_EQ(gate.finished, 1) << running;
        opener.join();
        JobManagerJobFree(job);
        JobManagerGroupDestroy(group);
    }
}

// A job adds more jobs to its own (started) group; the sync waits for all.
struct JmTestSpawn {
    JmGroup* group;
    int children;
    std::atomic<int> ran{0};
    std::vector<JmJob*> jobs;  // filled before the sync returns, freed after
    std::atomic<int> added{0};
};

void JmTestChildJob(JmJob* job) {
    ++JmTestGetData<JmTestSpawn>(job)->ran;
}

void JmTestParentJob(JmJob* job) {
    auto* spawn = JmTestGetData<JmTestSpawn>(job);
    for (int i = 0; i < spawn->children; ++i) {
        JmJob* child = JmTestJob(JmTestChildJob, spawn);
        spawn->jobs[spawn->added++] = child;
        JobManagerGroupAddJob(spawn->group, child);
    }
    ++spawn->ran;
}

TEST_F(JobManagerGroups, JobsAddJobsToTheirGroup) {
    JmTestSpawn spawn;
    spawn.group = JobManagerGroupCreate();
    spawn.children = 200;
    spawn.jobs.resize(spawn.children);
    JmJob* parent = JmTestJob(JmTestParentJob, &spawn);
    JobManagerGroupAddJob(spawn.group, parent);
    JobManagerGroupSync(spawn.group);
    EXPECT_EQ(spawn.ran, spawn.children + 1);
    EXPECT_EQ(spawn.added, spawn.children);
    for (JmJob* job : spawn.jobs)
        JobManagerJobFree(job);
    JobManagerJobFree(parent);
    JobManagerGroupDestroy(spawn.group);
}

// Several threads build and sync chains of their own at the same time.
TEST_F(JobManagerGroups, ChainsFromSeveralThreads) {
    std::vector<std::thread> builders;
    std::atomic<int> failures{0};
    for (int t = 0; t < 4; ++t) {
        builders.emplace_back([&failures] {
            JmGroup* group = JobManagerGroupCreate();
            for (int round = 0; round < 50; ++round) {
                JmTestStage stages[3];
                JmJob* jobs[3][4];
                for (int s = 0; s < 3; ++s) {
                    if (s) {
                        stages[s].previous = &stages[s - 1];
                        stages[s].previousSize = 4;
                        JobManagerGroupBarrier(group);
                    }
                    for (JmJob*& job : jobs[s]) {
                        job = JmTestJob(JmTestStageJob, &stages[s]);
                        JobManagerGroupAddJob(group, job);
                    }
                }
                JobManagerGroupSync(group);
                for (int s = 0; s < 3; ++s) {
                    if (stages[s].finished != 4 || stages[s].early)
                        ++failures;
                    for (JmJob* job : jobs[s])
                        JobManagerJobFree(job);
                }
            }
            JobManagerGroupDestroy(group);
        });
    }
    for (std::thread& builder : builders)
        builder.join();
    EXPECT_EQ(failures, 0);
}

// ---------------------------------------------------------------------------
// Pools

TEST(JobManagerPools, JobsBeyondThePoolComeFromTheHeap) {
    JmTestStart(1);
    std::vector<JmJob*> jobs;
    for (unsigned i = 0; i < JM_DEFAULT_JOB_POOL_SIZE; ++i)
        jobs.push_back(JobManagerJobCreate());
    std::set<JmJob*> pooled(jobs.begin(), jobs.end());
    EXPECT_EQ(pooled.size(), jobs.size());
    for (JmJob* job : jobs)
        EXPECT_EQ(reinterpret_cast<uintptr_t>(job) % 16, 0u);

    const unsigned before = JobManagerGetHeapRecordCount();
    JmJob* extra = JobManagerJobCreate();  // the 1,281st
    EXPECT_EQ(pooled.count(extra), 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(extra) % 16, 0u);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before + 1);
    JobManagerJobFree(extra);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before);

    // Pool records go back to the pool, not to the heap.
    JobManagerJobFree(jobs.back());
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before);
    EXPECT_EQ(JobManagerJobCreate(), jobs.back());
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    JmShutdown();
}

TEST(JobManagerPools, GroupsBeyondThePoolComeFromTheHeap) {
    JmTestStart(2, 16, 2);
    JmGroup* first = JobManagerGroupCreate();
    JmGroup* second = JobManagerGroupCreate();
    const unsigned before = JobManagerGetHeapRecordCount();
    JmGroup* third = JobManagerGroupCreate();
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before + 1);

    // A chain on a heap group, with its barrier groups from the heap too.
    JmTestStage stages[4];
    JmJob* jobs[4][2];
    for (int s = 0; s < 4; ++s) {
        if (s) {
            stages[s].previous = &stages[s - 1];
            stages[s].previousSize = 2;
            JobManagerGroupBarrier(third);
        }
        for (JmJob*& job : jobs[s]) {
            job = JmTestJob(JmTestStageJob, &stages[s]);
            JobManagerGroupAddJob(third, job);
        }
    }
    JobManagerGroupSync(third);
    for (JmTestStage& stage : stages) {
        EXPECT_EQ(stage.finished, 2);
        EXPECT_EQ(stage.early, 0);
    }
    for (JmJob* const(&stageJobs)[2] : jobs) {
        for (JmJob* job : stageJobs)
            JobManagerJobFree(job);
    }
    // The barrier groups went back to the heap.
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before + 1);
    JobManagerGroupDestroy(third);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), before);

    // A pool group goes back to the pool.
    JobManagerGroupDestroy(second);
    EXPECT_EQ(JobManagerGroupCreate(), second);
    JobManagerGroupDestroy(second);
    JobManagerGroupDestroy(first);
    JmShutdown();
}

// More queued jobs than run-queue entries: the caller waits for room; a
// job that fills the queue from a worker does not wait for itself.
TEST(JobManagerPools, FullRunQueue) {
    JmTestStart(1, 4, 4);
    JmTestSpawn spawn;
    spawn.group = JobManagerGroupCreate();
    spawn.children = 100;
    spawn.jobs.resize(spawn.children);
    JmJob* parent = JmTestJob(JmTestParentJob, &spawn);
    JobManagerGroupAddJob(spawn.group, parent);
    JobManagerGroupSync(spawn.group);
    EXPECT_EQ(spawn.ran, spawn.children + 1);

    std::vector<JmJob*> jobs;
    for (int i = 0; i < 100; ++i) {
        jobs.push_back(JmTestJob(JmTestChildJob, &spawn));
        JobManagerGroupAddJob(spawn.group, jobs.back());
    }
    JobManagerGroupSync(spawn.group);
    EXPECT_EQ(spawn.ran, 2 * spawn.children + 1);

    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    for (JmJob* job : spawn.jobs)
        JobManagerJobFree(job);
    JobManagerJobFree(parent);
    JobManagerGroupDestroy(spawn.group);
    JmShutdown();
}

// ---------------------------------------------------------------------------
// Shut-down

void JmTestOtherJob(JmJob* job) {
    ++JmTestGetData<JmTestHold>(job)->others;
}

TEST(JobManagerShutdown, QueuedJobsAreNotRun) {
    JmTestStart(1);
    JmTestHold hold;
    JmGroup* group = JobManagerGroupCreate();
    std::vector<JmJob*> jobs;
    jobs.push_back(JmTestJob(JmTestHoldJob, &hold));
    JobManagerGroupAddJob(group, jobs.back());
    ASSERT_TRUE(hold.running.Wait(JM_TEST_TIMEOUT_MS));
    for (int i = 0; i < 5; ++i) {
        jobs.push_back(JmTestJob(JmTestOtherJob, &hold));
        JobManagerGroupAddJob(group, jobs.back());
    }
    // Release the running job only once the shut-down has begun.
    std::thread releaser([&hold] {
        EXPECT_TRUE(TestWaitUntil("the shut-down to begin", JmIsStopping));
        hold.release.Signal();
    });
    JmShutdown();
    releaser.join();
    EXPECT_EQ(hold.others, 0);
    EXPECT_TRUE(JmIsStopping());
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), 0u);
}

unsigned JmTestActiveBytes() {
    unsigned count = 0;
    unsigned maxCount = 0;
    unsigned bytes = 0;
    unsigned maxBytes = 0;
    MemArenaGetStats(MEM_ARENA_DEFAULT, &count, &maxCount, &bytes, &maxBytes);
    return bytes;
}

// Records their owners still hold when the manager shuts down stay theirs:
// they keep their data, freeing them later is no heap free, and the pool
// goes with the last of them (a second manager's pool is apart).
TEST(JobManagerShutdown, RecordsHeldAcrossShutDownStayValidUntilFreed) {
    // A first cycle leaves what the process keeps once (thread records).
    JmTestStart(1, 8, 2);
    JmShutdown();
    const unsigned before = JmTestActiveBytes();
    JmTestStart(1, 8, 2);
    int marks[3] = {};
    std::vector<JmJob*> jobs;
    for (int& mark : marks)
        jobs.push_back(JmTestJob([](JmJob*) {}, &mark));
    JmShutdown();
    JmTestStart(1, 8, 2);
    JmJob* later = JobManagerJobCreate();
    JmShutdown();
    EXPECT_GE(JmTestActiveBytes(), before + 2 * 8 * JM_JOB_BYTES);
    for (size_t i = 0; i < jobs.size(); ++i)
        EXPECT_EQ(JmTestGetData<int>(jobs[i]), &marks[i]);
    constexpr unsigned poolBytes = 8 * JM_JOB_BYTES;
    for (JmJob* job : jobs)
        JobManagerJobFree(job);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), 0u);
    EXPECT_GE(JmTestActiveBytes(), before + poolBytes);
    EXPECT_LT(JmTestActiveBytes(), before + 2 * poolBytes);
    JobManagerJobFree(later);
    EXPECT_EQ(JobManagerGetHeapRecordCount(), 0u);
    EXPECT_LT(JmTestActiveBytes(), before + poolBytes);
}

TEST(JobManagerShutdown, EveryWorkerEndsAndStartUpWorksAgain) {
    for (int cycle = 0; cycle < 3; ++cycle) {
        JmTestStart(3, 64, 8, cycle == 2);
        EXPECT_FALSE(JmIsStopping());
        JmTestSpawn spawn;
        spawn.group = JobManagerGroupCreate();
        spawn.children = 10;
        spawn.jobs.resize(spawn.children);
        JmJob* parent = JmTestJob(JmTestParentJob, &spawn);
        JobManagerGroupAddJob(spawn.group, parent);
        JobManagerGroupSync(spawn.group);
        EXPECT_EQ(spawn.ran, 11);
        for (JmJob* job : spawn.jobs)
            JobManagerJobFree(job);
        JobManagerJobFree(parent);
        JobManagerGroupDestroy(spawn.group);
        JmShutdown();
    }
}

}  // namespace
