/*
 * Recycles fixed-size memory records through two singly linked spare lists, so that a merge can
 * reuse them instead of allocating. A take pops the head of its list and a give pushes onto it,
 * both under one shared lock that they only try; when the try fails they go to MemAlloc and
 * MemFree instead. A spare's link lies in the record's own first bytes, so whoever gives a record
 * back must no longer use it.
 */
#include "Engine/Model/ModelFileMergePool.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

struct ModelMergeSpare {
    ModelMergeSpare* next;
};

// The spare lists and their lock; the lists are emptied at exit.
struct ModelMergePools {
    CCritSect lock;
    ModelMergeSpare* heads[MODEL_FILE_MERGE_POOL_COUNT] = {};
    uint32_t counts[MODEL_FILE_MERGE_POOL_COUNT] = {};

    ~ModelMergePools() {
        for (ModelMergeSpare*& head : heads) {
            while (ModelMergeSpare* spare = head) {
                head = spare->next;
                MemFree(spare);
            }
        }
    }
};

ModelMergePools& ModelMergeGetPools() {
    static ModelMergePools pools;
    return pools;
}

void* ModelMergeNewRecord() {
    return MemAlloc(MEM_ARENA_DEFAULT, MODEL_FILE_MERGE_POOL_RECORD_BYTES, 16, false, __FILE__, __LINE__,
                    MODEL_FILE_MERGE_POOL_CATEGORY, 0);
}

}  // namespace

void* ModelFileMergePoolTake(EModelFileMergePool pool) {
    ASSERT(pool < MODEL_FILE_MERGE_POOL_COUNT);
    ModelMergePools& pools = ModelMergeGetPools();
    // The range test comes first: an out-of-range pool returns here without having taken the lock,
    // which this path doesn't release.
    if (pool >= MODEL_FILE_MERGE_POOL_COUNT || !pools.lock.TryEnter())
        return ModelMergeNewRecord();
    ModelMergeSpare* spare = pools.heads[pool];
    if (spare) {
        pools.heads[pool] = spare->next;
        --pools.counts[pool];
    }
    pools.lock.Leave();
    // A new record is allocated after Leave, so that the lock isn't held during the allocation.
    return spare ? static_cast<void*>(spare) : ModelMergeNewRecord();
}

void ModelFileMergePoolGive(EModelFileMergePool pool, void* record) {
    ASSERT(pool < MODEL_FILE_MERGE_POOL_COUNT);
    if (!record)
        return;
    ModelMergePools& pools = ModelMergeGetPools();
    if (pool >= MODEL_FILE_MERGE_POOL_COUNT || !pools.lock.TryEnter()) {
        MemFree(record);
        return;
    }
    auto* spare = static_cast<ModelMergeSpare*>(record);
    spare->next = pools.heads[pool];
    pools.heads[pool] = spare;
    ++pools.counts[pool];
    pools.lock.Leave();
}

uint32_t ModelFileMergePoolSpareCount(EModelFileMergePool pool) {
    ModelMergePools& pools = ModelMergeGetPools();
    if (pool >= MODEL_FILE_MERGE_POOL_COUNT || !pools.lock.TryEnter())
        return 0;
    const uint32_t count = pools.counts[pool];
    pools.lock.Leave();
    return count;
}

CModelFileMergePoolHold::CModelFileMergePoolHold() {
    ModelMergeGetPools().lock.Enter();
}

CModelFileMergePoolHold::~CModelFileMergePoolHold() {
    ModelMergeGetPools().lock.Leave();
}
