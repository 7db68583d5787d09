#pragma once
// The terrain client's build queue: one FIFO of task entries per task type,
// each entry carrying the request key it was queued with. The queue runs
// all tasks of the oldest key in type order (load, split, triangulation,
// material activation, material build) before the next key starts.

#include "Core/Collections/Array.h"
#include "Engine/Map/Terrain/TerrainPins.h"

#include <cstdint>

namespace NTerrain {

enum : uint32_t {
    TASK_LOAD = 0,
    TASK_SPLIT = 1,
    TASK_TRIANGULATION = 2,
    TASK_MATERIAL_ACTIVATION = 3,
    TASK_MATERIAL_BUILD = 4,
    TASKS = 5,
    TASK_NONE = 5,
};

// One queued task: coordinate for the chunk tasks; phase for the load (0,
// 1) and the triangulation (0, 1, 2); the material tasks' done flag.
struct TrnTaskEntry {
    uint32_t key;
    uint32_t next;  // pool index of the next entry of the list
    TrnCoord coord;
    uint32_t phase;
};

// The chunk flag that guards a type against queuing a chunk twice (load,
// split, material activation); 0 for the unguarded types.
uint32_t TrnTaskQueuedFlag(uint32_t type);

class CTrnTaskQueue {
public:
    CTrnTaskQueue();
    CTrnTaskQueue(const CTrnTaskQueue&) = delete;
    CTrnTaskQueue& operator=(const CTrnTaskQueue&) = delete;
    ~CTrnTaskQueue();

    // Appends a chunk task with its key. A guarded type whose flag is set in
    // chunkFlags queues nothing and answers false; otherwise the flag is set.
    bool Push(uint32_t type, uint32_t key, const TrnCoord& coord, uint32_t* chunkFlags);
    // Appends a triangulation task at phase 0.
    void PushTriangulation(uint32_t key);
    // Chooses the best task when none is active; the key of the active one
    // (0 with nothing queued).
    uint32_t GetBestKey();
    uint32_t GetActiveTask() const { return m_activeTask; }
    // The front entry of a type's list, null when empty.
    TrnTaskEntry* Front(uint32_t type);
    // Removes the front entry of a type's list; moves the active type on
    // when that list has nothing more of the best key.
    void Pop(uint32_t type);
    // Removes every entry of the type with the coordinate.
    void RemoveChunk(uint32_t type, const TrnCoord& coord);
    // Frees every entry.
    void Clear();

    uint32_t Count() const { return m_count; }
    uint32_t Count(uint32_t type) const;

private:
    enum : uint32_t { LINK_END = ~0u };

    struct TaskList {
        explicit TaskList(unsigned arena) : pool(arena) {}
        TFArray<TrnTaskEntry> pool;  // entries and the free list
        uint32_t freeHead = LINK_END;
        uint32_t head = LINK_END;
        uint32_t tail = LINK_END;
        uint32_t count = 0;
        uint32_t frontKey = 0;
    };

    void Append(uint32_t type, const TrnTaskEntry& entry);
    void FreeEntry(TaskList& list, uint32_t index);
    void ChooseBest();
    void Advance();
    bool HasBestFront(uint32_t type) const;

    TaskList m_lists[TASKS];
    uint32_t m_bestKey = 0;
    uint32_t m_activeTask = TASK_NONE;
    uint32_t m_count = 0;
};

}  // namespace NTerrain
