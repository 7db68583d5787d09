#pragma once
// The merge's spare records: binding records and list nodes come from two
// process-wide spare lists guarded by one lock that is only ever tried.
// When the lock is busy a record is allocated from the Default arena
// (category ModelFileFormat) instead, and a record given back is freed
// instead of kept. Both lists are emptied at process exit.

#include <cstddef>
#include <cstdint>
#include <new>

enum EModelFileMergePool : uint32_t {
    MODEL_FILE_MERGE_POOL_BINDINGS,
    MODEL_FILE_MERGE_POOL_NODES,
    MODEL_FILE_MERGE_POOL_COUNT,
};

// Every record of a pool has this many bytes (and 16-byte alignment).
inline constexpr uint32_t MODEL_FILE_MERGE_POOL_RECORD_BYTES = 64;
inline constexpr uint32_t MODEL_FILE_MERGE_POOL_CATEGORY = 54;  // "ModelFileFormat"

// A record of the pool: a spare one, or a new one when there is none or the
// lock is busy. Never null.
void* ModelFileMergePoolTake(EModelFileMergePool pool);
// Keeps the record as a spare, or frees it when the lock is busy.
void ModelFileMergePoolGive(EModelFileMergePool pool, void* record);
// The spares a pool holds now (0 when the lock is busy).
uint32_t ModelFileMergePoolSpareCount(EModelFileMergePool pool);

// Holds the pools' lock for its life, as a merge on another thread does
// while it takes or gives a record.
class CModelFileMergePoolHold {
public:
    CModelFileMergePoolHold();
    ~CModelFileMergePoolHold();
    CModelFileMergePoolHold(const CModelFileMergePoolHold&) = delete;
    CModelFileMergePoolHold& operator=(const CModelFileMergePoolHold&) = delete;
};

// A container allocator whose single small elements (hash nodes) are list
// nodes of the pool; anything larger comes from the heap.
template <class T>
class TModelFileMergePoolAllocator {
public:
    using value_type = T;

    TModelFileMergePoolAllocator() = default;
    template <class U>
    TModelFileMergePoolAllocator(const TModelFileMergePoolAllocator<U>&) {}

    T* allocate(size_t count) {
        if (Pooled(count))
            return static_cast<T*>(ModelFileMergePoolTake(MODEL_FILE_MERGE_POOL_NODES));
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* data, size_t count) {
        if (Pooled(count))
            ModelFileMergePoolGive(MODEL_FILE_MERGE_POOL_NODES, data);
        else
            ::operator delete(data);
    }
    template <class U>
    bool operator==(const TModelFileMergePoolAllocator<U>&) const {
        return true;
    }

private:
    static constexpr bool Pooled(size_t count) {
        return count == 1 && sizeof(T) <= MODEL_FILE_MERGE_POOL_RECORD_BYTES && alignof(T) <= 16;
    }
};
