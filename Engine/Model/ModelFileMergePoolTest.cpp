// The merge's spare pools: records come back as spares, and a busy lock
// never makes a merge wait.

#include "Engine/Model/ModelFileMergePool.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

// The lists are process-wide and may already hold spares from earlier tests, so the counts are
// compared with one read after the first take, not with fixed numbers.
TEST(ModelFileMergePool, AGivenRecordIsTheNextOneTaken) {
    for (EModelFileMergePool pool : {MODEL_FILE_MERGE_POOL_BINDINGS, MODEL_FILE_MERGE_POOL_NODES}) {
        SCOPED_TRACE(pool);
        void* record = ModelFileMergePoolTake(pool);
        ASSERT_NE(record, nullptr);
        const uint32_t spares = ModelFileMergePoolSpareCount(pool);
        ModelFileMergePoolGive(pool, record);
        EXPECT_EQ(ModelFileMergePoolSpareCount(pool), spares + 1);
        EXPECT_EQ(ModelFileMergePoolTake(pool), record);
        EXPECT_EQ(ModelFileMergePoolSpareCount(pool), spares);
        ModelFileMergePoolGive(pool, record);
    }
}

TEST(ModelFileMergePool, ABusyLockGivesNewRecordsAndFreesGivenOnes) {
    const EModelFileMergePool pool = MODEL_FILE_MERGE_POOL_BINDINGS;
    // One spare that a free lock would hand out.
    void* spare = ModelFileMergePoolTake(pool);
    ModelFileMergePoolGive(pool, spare);
    const uint32_t spares = ModelFileMergePoolSpareCount(pool);
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        CModelFileMergePoolHold hold;
        held.set_value();
        release.get_future().wait();
    });
    // Waits until the other thread owns the lock; otherwise the take below could find it free and
    // pop the spare.
    held.get_future().wait();
    void* fresh = ModelFileMergePoolTake(pool);
    // The spare is still in its list and so still allocated, which rules out a new record at its
    // address.
    EXPECT_NE(fresh, spare);
    ModelFileMergePoolGive(pool, fresh);  // freed, not kept
    release.set_value();
    holder.join();
    // Read only after the join, as the count is 0 while the lock is held.
    EXPECT_EQ(ModelFileMergePoolSpareCount(pool), spares);
    EXPECT_EQ(ModelFileMergePoolTake(pool), spare);
    ModelFileMergePoolGive(pool, spare);
}
