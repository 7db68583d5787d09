/*
 * Keeps one linked list per task type, chained by pool indices, and decides whose front entry runs
 * next. Appending never changes the current choice: GetBestKey makes it when none is active, so it
 * has to be called before GetActiveTask means anything. The choice then holds until Pop or
 * RemoveChunk leaves the active list without an entry of the best key at its front, and Advance
 * looks through the later types or starts a new round. Each list's frontKey mirrors the key of its
 * head entry, so choosing reads no pool entries.
 */
#include "Engine/Map/TerrainClient/TrnTask.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/TerrainClient/TrnChunk.h"

namespace NTerrain {

namespace {

// Types 0 to 3 live in the environment's arena, the material builds in the
// default one.
constexpr unsigned TrnTaskArena(uint32_t type) {
    return type == TASK_MATERIAL_BUILD ? MEM_ARENA_DEFAULT : MEM_ARENA_ENVIRONMENT;
}

}  // namespace

uint32_t TrnTaskQueuedFlag(uint32_t type) {
    switch (type) {
    case TASK_LOAD:
        return CHUNK_FLAG_LOAD_QUEUED;
    case TASK_SPLIT:
        return CHUNK_FLAG_SPLIT_QUEUED;
    case TASK_MATERIAL_ACTIVATION:
        return CHUNK_FLAG_MATERIAL_QUEUED;
    default:
        return 0;
    }
}

// TaskList has no default constructor, so each type needs its own initializer here with its arena.
CTrnTaskQueue::CTrnTaskQueue()
    : m_lists{TaskList(TrnTaskArena(0)), TaskList(TrnTaskArena(1)), TaskList(TrnTaskArena(2)),
              TaskList(TrnTaskArena(3)), TaskList(TrnTaskArena(4))} {}

CTrnTaskQueue::~CTrnTaskQueue() {
    Clear();
}

uint32_t CTrnTaskQueue::Count(uint32_t type) const {
    return type < TASKS ? m_lists[type].count : 0;
}

bool CTrnTaskQueue::Push(uint32_t type, uint32_t key, const TrnCoord& coord, uint32_t* chunkFlags) {
    // Triangulation entries have no coordinate and go through PushTriangulation instead.
    if (!(type < TASKS) || type == TASK_TRIANGULATION) {
        ASSERT_SWITCH_DEFAULT(type);
        return false;
    }
    const uint32_t guard = TrnTaskQueuedFlag(type);
    if (guard) {
        // For the unguarded types chunkFlags is neither read nor written.
        if (*chunkFlags & guard)
            return false;
        *chunkFlags |= guard;
    }
    Append(type, {key, LINK_END, coord, 0});
    return true;
}

void CTrnTaskQueue::PushTriangulation(uint32_t key) {
    Append(TASK_TRIANGULATION, {key, LINK_END, {0, 0}, 0});
}

void CTrnTaskQueue::Append(uint32_t type, const TrnTaskEntry& entry) {
    TaskList& list = m_lists[type];
    uint32_t index = list.freeHead;
    if (index != LINK_END) {
        // The next field doubles as the free-list link, so the new free head must be read before
        // the entry is overwritten.
        list.freeHead = list.pool[index].next;
        list.pool[index] = entry;
    } else {
        index = list.pool.Add(entry);
    }
    if (list.tail == LINK_END) {
        list.head = index;
        // Only an entry that becomes the head sets frontKey; behind others its key stays unseen
        // until it reaches the front.
        list.frontKey = entry.key;
    } else {
        list.pool[list.tail].next = index;
    }
    list.tail = index;
    ++list.count;
    ++m_count;
}

void CTrnTaskQueue::FreeEntry(TaskList& list, uint32_t index) {
    list.pool[index].next = list.freeHead;
    list.freeHead = index;
    --list.count;
    --m_count;
}

TrnTaskEntry* CTrnTaskQueue::Front(uint32_t type) {
    if (!(type < TASKS) || m_lists[type].head == LINK_END)
        return nullptr;
    return &m_lists[type].pool[m_lists[type].head];
}

uint32_t CTrnTaskQueue::GetBestKey() {
    // An active choice is kept even if an older key has been queued since.
    if (m_count && m_activeTask == TASK_NONE)
        ChooseBest();
    return m_bestKey;
}

void CTrnTaskQueue::ChooseBest() {
    m_activeTask = TASK_NONE;
    if (!m_count) {
        m_bestKey = 0;
        return;
    }
    for (uint32_t type = 0; type < TASKS; ++type) {
        const TaskList& list = m_lists[type];
        // The strict comparison gives equal keys to the lowest type. With fronts load 2, split 1
        // and build 1, split is chosen with key 1.
        if (list.count && (m_activeTask == TASK_NONE || list.frontKey < m_bestKey)) {
            m_activeTask = type;
            m_bestKey = list.frontKey;
        }
    }
    ASSERT(m_activeTask != TASK_NONE);
}

bool CTrnTaskQueue::HasBestFront(uint32_t type) const {
    // The count test is needed because an empty list has frontKey 0, which is also a valid key.
    return m_lists[type].count && m_lists[type].frontKey == m_bestKey;
}

void CTrnTaskQueue::Advance() {
    ASSERT(m_activeTask < TASKS);
    uint32_t type = m_activeTask + 1;
    while (type < TASKS && !HasBestFront(type))
        ++type;
    // TASK_NONE equals TASKS, so running past the last type leaves no active task and a new choice
    // follows.
    m_activeTask = type;
    if (m_activeTask == TASK_NONE)
        ChooseBest();
}

void CTrnTaskQueue::Pop(uint32_t type) {
    if (!(type < TASKS) || m_lists[type].head == LINK_END)
        return;
    TaskList& list = m_lists[type];
    const uint32_t index = list.head;
    // The link is read before FreeEntry reuses it for the free list.
    list.head = list.pool[index].next;
    if (list.head == LINK_END)
        list.tail = LINK_END;
    else
        list.frontKey = list.pool[list.head].key;
    FreeEntry(list, index);
    if (!list.count)
        list.frontKey = 0;
    if (type == m_activeTask && !HasBestFront(type))
        Advance();
}

void CTrnTaskQueue::RemoveChunk(uint32_t type, const TrnCoord& coord) {
    if (!(type < TASKS))
        return;
    TaskList& list = m_lists[type];
    uint32_t previous = LINK_END;
    uint32_t index = list.head;
    while (index != LINK_END) {
        // Saved first, since FreeEntry overwrites the link of a removed entry.
        const uint32_t next = list.pool[index].next;
        if (list.pool[index].coord == coord) {
            if (previous == LINK_END)
                list.head = next;
            else
                list.pool[previous].next = next;
            // When the only remaining entry goes, previous is LINK_END, so head and tail both end
            // up empty.
            if (list.tail == index)
                list.tail = previous;
            FreeEntry(list, index);
        } else {
            // previous moves only past entries that stay, so several matches in a row are unlinked
            // correctly.
            previous = index;
        }
        index = next;
    }
    list.frontKey = list.head == LINK_END ? 0 : list.pool[list.head].key;
    if (type == m_activeTask && !HasBestFront(type))
        Advance();
}

void CTrnTaskQueue::Clear() {
    for (TaskList& list : m_lists) {
        list.pool.Free();
        list.freeHead = list.head = list.tail = LINK_END;
        list.count = 0;
        list.frontKey = 0;
    }
    m_count = 0;
    m_bestKey = 0;
    m_activeTask = TASK_NONE;
}

}  // namespace NTerrain
