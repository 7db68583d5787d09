/*
 * Exercises the task queue alone, with plain flag words in place of chunks. A helper pushes a list
 * of tasks and drains the queue into strings, which a table of cases compares with the expected
 * order. Further tests cover the duplicate guards and removal of entries while their type is
 * active.
 */
#include "Engine/Map/TerrainClient/TrnTask.h"

#include "Engine/Map/TerrainClient/TrnChunk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TaskTestPush {
    uint32_t type;
    uint32_t key;
    uint32_t x;
};

// Pushes in order, then runs the queue dry: "type:key:x" of each popped entry.
std::vector<std::string> TaskTestDrain(const std::vector<TaskTestPush>& pushes) {
    NTerrain::CTrnTaskQueue queue;
    for (const TaskTestPush& push : pushes) {
        // Because of this, cases may queue the same chunk and type more than once.
        uint32_t flags = 0;  // a fresh flag word: never guarded
        if (push.type == NTerrain::TASK_TRIANGULATION)
            queue.PushTriangulation(push.key);
        else
            queue.Push(push.type, push.key, {push.x, 0}, &flags);
    }
    std::vector<std::string> order;
    while (queue.Count()) {
        // Must come before GetActiveTask, since this call makes the choice when none is active.
        const uint32_t key = queue.GetBestKey();
        const uint32_t type = queue.GetActiveTask();
        const NTerrain::TrnTaskEntry* front = queue.Front(type);
        // The front of the active type must carry the best key. Returning this marker also ends
        // the loop and fails the comparison under the case's name.
        if (!front || front->key != key)
            return {"bad front"};
        // Triangulation entries show x as 0, whatever the case gives, because PushTriangulation
        // stores no coordinate.
        order.push_back(std::to_string(type) + ":" + std::to_string(key) + ":" +
                        std::to_string(front->coord.x));
        queue.Pop(type);
    }
    return order;
}

TEST(TrnTaskTest, OldestKeyFirstThenTypeOrder) {
    using namespace NTerrain;
    struct Case {
        const char* name;
        std::vector<TaskTestPush> pushes;
        std::vector<std::string> order;
    };
    // In the third case the load list holds keys 2 then 1 and split holds 1. The fronts are 2 and
    // 1, so split runs first; load key 1 then waits behind key 2 although it is older.
    const Case cases[] = {
        {"one chunk: load, split, triangulation, activation, build",
         {{TASK_MATERIAL_BUILD, 1, 0}, {TASK_MATERIAL_ACTIVATION, 1, 0}, {TASK_TRIANGULATION, 1, 0},
          {TASK_SPLIT, 1, 0}, {TASK_LOAD, 1, 0}},
         {"0:1:0", "1:1:0", "2:1:0", "3:1:0", "4:1:0"}},
        {"an older key in a later type runs first",
         {{TASK_LOAD, 2, 5}, {TASK_SPLIT, 1, 6}, {TASK_MATERIAL_ACTIVATION, 1, 6}},
         {"1:1:6", "3:1:6", "0:2:5"}},
        {"only front keys count: a list keeps its order",
         {{TASK_LOAD, 2, 1}, {TASK_LOAD, 1, 2}, {TASK_SPLIT, 1, 3}},
         {"1:1:3", "0:2:1", "0:1:2"}},
        {"all of a key's entries of one type before the next type",
         {{TASK_LOAD, 1, 1}, {TASK_SPLIT, 1, 1}, {TASK_LOAD, 1, 2}, {TASK_SPLIT, 1, 2}},
         {"0:1:1", "0:1:2", "1:1:1", "1:1:2"}},
        {"key 0 is a key like any other",
         {{TASK_SPLIT, 3, 1}, {TASK_MATERIAL_BUILD, 0, 2}},
         {"4:0:2", "1:3:1"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TaskTestDrain(c.pushes), c.order) << c.name;
}

TEST(TrnTaskTest, QueuedFlagsGuardLoadSplitAndActivationOnly) {
    using namespace NTerrain;
    // Indexed by task type; 0 marks the types that accept repeated pushes.
    const uint32_t guards[TASKS] = {CHUNK_FLAG_LOAD_QUEUED, CHUNK_FLAG_SPLIT_QUEUED, 0,
                                    CHUNK_FLAG_MATERIAL_QUEUED, 0};
    // Triangulation is left out because Push rejects it.
    for (uint32_t type : {TASK_LOAD, TASK_SPLIT, TASK_MATERIAL_ACTIVATION, TASK_MATERIAL_BUILD}) {
        CTrnTaskQueue queue;
        uint32_t flags = 0;
        EXPECT_TRUE(queue.Push(type, 1, {3, 4}, &flags));
        EXPECT_EQ(flags, guards[type]);
        // Same flag word as the first push: a guarded type is refused and its count stays 1, while
        // the material build is queued twice.
        EXPECT_EQ(queue.Push(type, 2, {3, 4}, &flags), guards[type] == 0) << type;
        EXPECT_EQ(queue.Count(type), guards[type] ? 1u : 2u) << type;
    }
}

TEST(TrnTaskTest, RemovingTheActiveChunkMovesToTheNextTask) {
    using namespace NTerrain;
    CTrnTaskQueue queue;
    // Separate words let the chunk at (1, 0) be queued for splitting twice despite the guard.
    uint32_t flags[3] = {};
    queue.Push(TASK_SPLIT, 1, {1, 0}, &flags[0]);
    queue.Push(TASK_SPLIT, 1, {2, 0}, &flags[1]);
    queue.Push(TASK_SPLIT, 1, {1, 0}, &flags[2]);
    queue.Push(TASK_MATERIAL_BUILD, 1, {7, 0}, &flags[0]);
    EXPECT_EQ(queue.GetBestKey(), 1u);
    EXPECT_EQ(queue.GetActiveTask(), TASK_SPLIT);
    // Takes out the first and last of three entries, so head and tail are both relinked around (2,
    // 0). Split stays active because that entry also has key 1.
    queue.RemoveChunk(TASK_SPLIT, {1, 0});
    // Stops the test if the list is empty, before Front is dereferenced.
    ASSERT_EQ(queue.Count(TASK_SPLIT), 1u);
    EXPECT_EQ(queue.Front(TASK_SPLIT)->coord, (TrnCoord{2, 0}));
    // The list is now empty, so the choice moves past types 2 and 3 to the material build, which
    // also has key 1.
    queue.RemoveChunk(TASK_SPLIT, {2, 0});
    EXPECT_EQ(queue.GetActiveTask(), TASK_MATERIAL_BUILD);
    // The freed entries are used again by later pushes, in FIFO order.
    uint32_t fresh = 0;
    queue.Push(TASK_SPLIT, 4, {9, 0}, &fresh);
    // No type after the build remains, so the queue chooses afresh and finds split with key 4.
    queue.Pop(TASK_MATERIAL_BUILD);
    EXPECT_EQ(queue.GetBestKey(), 4u);
    EXPECT_EQ(queue.Front(TASK_SPLIT)->coord, (TrnCoord{9, 0}));
    queue.Pop(TASK_SPLIT);
    EXPECT_EQ(queue.Count(), 0u);
    // An emptied queue resets the best key to 0, and the active type tells this apart from a real
    // key 0.
    EXPECT_EQ(queue.GetBestKey(), 0u);
    EXPECT_EQ(queue.GetActiveTask(), TASK_NONE);
}

}  // namespace
