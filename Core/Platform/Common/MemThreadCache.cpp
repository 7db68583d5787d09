#include "Core/Platform/Common/MemThreadCache.h"

#include "Core/Common/Assert.h"
#include "Core/Common/MathBits.h"
#include "Core/Platform/Common/Thread.h"

#include <sanitizer/asan_interface.h>
#include <sched.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A class holds up to this many bytes per thread and arena, as 4 to 64
// blocks; a full one gives the older half back. An empty class takes up to
// half of its blocks from its arena at once, but no more than the refill
// bytes (at least one block), so that spare blocks scatter little.
constexpr unsigned MEM_CACHE_CLASS_BYTES = 32768;
constexpr unsigned MEM_CACHE_REFILL_BYTES = 8192;
constexpr unsigned MEM_CACHE_MIN_BLOCKS = 4;
constexpr unsigned MEM_CACHE_MAX_BLOCKS = 64;
constexpr unsigned MEM_CACHE_NO_ARENA = MAX_MEM_ARENA_COUNT;

struct CMemThreadCache {
    std::atomic<bool> busy{false};
    CMemThreadCache* prev = nullptr;
    CMemThreadCache* next = nullptr;
    unsigned heldBlocks[MAX_MEM_ARENA_COUNT] = {};
    unsigned heldBytes[MAX_MEM_ARENA_COUNT] = {};
    uint8_t counts[MAX_MEM_ARENA_COUNT][MEM_CACHE_CLASS_COUNT] = {};
    // Free blocks linked through their first 8 bytes.
    void* lists[MAX_MEM_ARENA_COUNT][MEM_CACHE_CLASS_COUNT] = {};
};

struct MemCacheArena {
    std::atomic<unsigned> kind{MEM_CACHE_ARENA_NONE};
    std::atomic<unsigned_ptr> begin{0};
    std::atomic<unsigned_ptr> end{0};
    std::atomic<Platform::IAllocator*> allocator{nullptr};
};

MemCacheArena s_memCacheArenas[MAX_MEM_ARENA_COUNT];
// Every cache that holds or may hold blocks; guarded by the memory lock.
CMemThreadCache* s_memCaches;

thread_local CMemThreadCache* t_memCache;
thread_local bool t_memCacheEnded;
// Cache locks the thread holds. A request made meanwhile (an assertion's
// report while blocks go back) passes the caches by.
thread_local unsigned t_memCacheLocks;

// The cache's own lock: its thread, or a holder of the memory lock.
class CMemCacheLock {
public:
    explicit CMemCacheLock(CMemThreadCache* cache) : m_cache(cache) {
        while (m_cache->busy.exchange(true, std::memory_order_acquire))
            while (m_cache->busy.load(std::memory_order_relaxed))
                sched_yield();
        ++t_memCacheLocks;
    }
    ~CMemCacheLock() {
        --t_memCacheLocks;
        m_cache->busy.store(false, std::memory_order_release);
    }
    CMemCacheLock(const CMemCacheLock&) = delete;
    CMemCacheLock& operator=(const CMemCacheLock&) = delete;

private:
    CMemThreadCache* m_cache;
};

unsigned MemCacheClamp(unsigned value, unsigned low, unsigned high) {
    return value < low ? low : value > high ? high : value;
}

unsigned MemCacheCapacity(unsigned sizeClass) {
    return MemCacheClamp(MEM_CACHE_CLASS_BYTES / MemCacheClassBytes(sizeClass),
                         MEM_CACHE_MIN_BLOCKS, MEM_CACHE_MAX_BLOCKS);
}

// Blocks that a refill takes, the one it hands out included.
unsigned MemCacheRefillBlocks(unsigned sizeClass) {
    return MemCacheClamp(MEM_CACHE_REFILL_BYTES / MemCacheClassBytes(sizeClass), 1,
                         MemCacheCapacity(sizeClass) / 2);
}

bool MemCacheIsCached(unsigned arena) {
    return s_memCacheArenas[arena].kind.load(std::memory_order_acquire) >= MEM_CACHE_ARENA_CACHED;
}

Platform::IAllocator* MemCacheAllocatorOf(unsigned arena) {
    return s_memCacheArenas[arena].allocator.load(std::memory_order_acquire);
}

// Requests that a class can serve: alignment 0 or a power of two up to 16.
bool MemCacheServes(unsigned arena, unsigned bytes, unsigned alignment) {
    return arena < MAX_MEM_ARENA_COUNT && bytes <= MEM_CACHE_MAX_BYTES && alignment <= 16 &&
           !(alignment & (alignment - 1));
}

// The arena whose range holds the address, asked in the order of the locked
// search (highest id first); none when an arena that only its allocator can
// answer for comes first.
unsigned MemCacheRangeOwner(const void* address) {
    const unsigned_ptr value = reinterpret_cast<unsigned_ptr>(address);
    for (unsigned arena = MAX_MEM_ARENA_COUNT; arena-- > 0;) {
        const MemCacheArena& entry = s_memCacheArenas[arena];
        const unsigned kind = entry.kind.load(std::memory_order_acquire);
        if (kind == MEM_CACHE_ARENA_NONE)
            continue;
        if (kind != MEM_CACHE_ARENA_RANGED)
            return MEM_CACHE_NO_ARENA;
        if (value >= entry.begin.load(std::memory_order_relaxed) &&
            value <= entry.end.load(std::memory_order_relaxed))
            return arena;
    }
    return MEM_CACHE_NO_ARENA;
}

// The next four run under the cache's lock.

// A cached block of 16 bytes or more holds, after its link, the address of
// its cache, which a second free of the block finds.
constexpr unsigned MEM_CACHE_MARKED_BYTES = 2 * sizeof(void*);

unsigned_ptr* MemCacheMarkOf(void* block) {
    return static_cast<unsigned_ptr*>(block) + 1;
}

// Whether the block is in the class already; only the newest block of the
// smallest class, which has no room for the mark, is looked at.
bool MemCacheHolds(CMemThreadCache& cache, unsigned arena, unsigned sizeClass, void* block) {
    void* held = cache.lists[arena][sizeClass];
    if (MemCacheClassBytes(sizeClass) < MEM_CACHE_MARKED_BYTES)
        return held == block;
    if (*MemCacheMarkOf(block) != reinterpret_cast<unsigned_ptr>(&cache))
        return false;
    for (; held; held = *static_cast<void**>(held))
        if (held == block)
            return true;
    return false;
}

void MemCacheAdd(CMemThreadCache& cache, unsigned arena, unsigned sizeClass, void* block) {
    const unsigned bytes = MemCacheClassBytes(sizeClass);
    const unsigned poisonFrom = bytes >= MEM_CACHE_MARKED_BYTES ? MEM_CACHE_MARKED_BYTES : unsigned(sizeof(void*));
    // The sanitizer may keep an array's element count at the block's start
    // poisoned; the link and the mark go there now.
    ASAN_UNPOISON_MEMORY_REGION(block, poisonFrom);
    *static_cast<void**>(block) = cache.lists[arena][sizeClass];
    if (bytes >= MEM_CACHE_MARKED_BYTES) {
        *MemCacheMarkOf(block) = reinterpret_cast<unsigned_ptr>(&cache);
    }
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(block) + poisonFrom, bytes - poisonFrom);
    cache.lists[arena][sizeClass] = block;
    ++cache.counts[arena][sizeClass];
    ++cache.heldBlocks[arena];
    cache.heldBytes[arena] += bytes;
}

void* MemCacheTake(CMemThreadCache& cache, unsigned arena, unsigned sizeClass) {
    void* block = cache.lists[arena][sizeClass];
    if (!block)
        return nullptr;
    const unsigned bytes = MemCacheClassBytes(sizeClass);
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    cache.lists[arena][sizeClass] = *static_cast<void**>(block);
    if (bytes >= MEM_CACHE_MARKED_BYTES)
        *MemCacheMarkOf(block) = 0;
    --cache.counts[arena][sizeClass];
    --cache.heldBlocks[arena];
    cache.heldBytes[arena] -= bytes;
    return block;
}

// Frees the blocks of a class after its first `keep` to the arena; needs the
// memory lock as well.
void MemCacheGiveBack(CMemThreadCache& cache, unsigned arena, unsigned sizeClass, unsigned keep) {
    void** link = &cache.lists[arena][sizeClass];
    for (unsigned i = 0; i < keep && *link; ++i)
        link = static_cast<void**>(*link);
    void* block = *link;
    *link = nullptr;
    if (!block)
        return;
    Platform::IAllocator* allocator = MemCacheAllocatorOf(arena);
    const unsigned bytes = MemCacheClassBytes(sizeClass);
    while (block) {
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
        void* next = *static_cast<void**>(block);
        --cache.counts[arena][sizeClass];
        --cache.heldBlocks[arena];
        cache.heldBytes[arena] -= bytes;
        allocator->Free(block);
        block = next;
    }
}

// Under both locks: every block of the arena goes back; true when any did.
bool MemCacheGiveBackArena(CMemThreadCache& cache, unsigned arena) {
    const bool held = cache.heldBlocks[arena] != 0;
    for (unsigned sizeClass = 0; held && sizeClass < MEM_CACHE_CLASS_COUNT; ++sizeClass)
        MemCacheGiveBack(cache, arena, sizeClass, 0);
    return held;
}

// Under both locks: gives everything back and takes the cache off the list.
void MemCacheRetire(CMemThreadCache* cache) {
    for (unsigned arena = 0; arena < MAX_MEM_ARENA_COUNT; ++arena)
        MemCacheGiveBackArena(*cache, arena);
    if (cache->prev)
        cache->prev->next = cache->next;
    else
        s_memCaches = cache->next;
    if (cache->next)
        cache->next->prev = cache->prev;
    cache->prev = cache->next = nullptr;
}

// The end procedure of a thread that has a cache.
void MemCacheThreadEnd(void*) {
    CMemThreadCache* cache = t_memCache;
    t_memCache = nullptr;
    t_memCacheEnded = true;
    if (!cache)
        return;
    {
        CMemLockScope hold;
        CMemCacheLock own(cache);
        MemCacheRetire(cache);
    }
    cache->~CMemThreadCache();
    free(cache);
}

// Under the memory lock: the thread's cache, made on first use; null once
// the thread has ended.
CMemThreadCache* MemCacheOfThread() {
    if (t_memCache || t_memCacheEnded)
        return t_memCache;
    // Without a cache from here on if this fails (a refused end procedure
    // asserts, and its report allocates).
    t_memCacheEnded = true;
    void* memory = nullptr;
    if (ThreadAtEnd(MemCacheThreadEnd, nullptr))
        memory = calloc(1, sizeof(CMemThreadCache));
    if (!memory)
        return nullptr;
    t_memCacheEnded = false;
    CMemThreadCache* cache = new (memory) CMemThreadCache;
    cache->next = s_memCaches;
    if (s_memCaches)
        s_memCaches->prev = cache;
    s_memCaches = cache;
    t_memCache = cache;
    return cache;
}

enum MemCacheStoreResult { MEM_CACHE_REFUSED, MEM_CACHE_STORED, MEM_CACHE_FREED_TWICE };

// Under the cache's lock: puts a block whose usable size is a class's into
// the cache. A full class gives its older half back when the memory lock is
// held, else the block is refused.
MemCacheStoreResult MemCacheStore(CMemThreadCache& cache, unsigned arena, void* address,
                                  bool memoryLockHeld) {
    const unsigned bytes = MemCacheAllocatorOf(arena)->GetSize(address);
    if (bytes > MEM_CACHE_MAX_BYTES)
        return MEM_CACHE_REFUSED;
    const unsigned sizeClass = MemCacheClassOf(bytes);
    if (MemCacheClassBytes(sizeClass) != bytes)
        return MEM_CACHE_REFUSED;
    if (MemCacheHolds(cache, arena, sizeClass, address))
        return MEM_CACHE_FREED_TWICE;
    const unsigned capacity = MemCacheCapacity(sizeClass);
    if (cache.counts[arena][sizeClass] >= capacity) {
        if (!memoryLockHeld)
            return MEM_CACHE_REFUSED;
        MemCacheGiveBack(cache, arena, sizeClass, capacity / 2);
    }
    MemCacheAdd(cache, arena, sizeClass, address);
    return MEM_CACHE_STORED;
}

// Reported once the cache's lock is let go: a block freed a second time
// stays where it is.
bool MemCacheStoreDone(MemCacheStoreResult result) {
    ASSERTMSG(result != MEM_CACHE_FREED_TWICE, "A block was freed twice.");
    return result != MEM_CACHE_REFUSED;
}

}  // namespace

unsigned MemCacheClassOf(unsigned bytes) {
    if (bytes <= MemCacheClassBytes(MEM_CACHE_SMALL_CLASSES - 1))
        return (bytes + 7) >> 4;
    const unsigned above = bytes - 9 < 1024 ? 1024 : bytes - 9;
    const unsigned level = MathHighBitPos(above);
    return MEM_CACHE_SMALL_CLASSES + (level - 10) * 8 + (above >> (level - 3)) - 8;
}

unsigned MemCacheClassBytes(unsigned sizeClass) {
    if (sizeClass < MEM_CACHE_SMALL_CLASSES)
        return sizeClass * 16 + 8;
    const unsigned large = sizeClass - MEM_CACHE_SMALL_CLASSES;
    const unsigned level = 10 + large / 8;
    return ((9 + large % 8) << (level - 3)) + 8;
}

// Outside the memory lock, before a thread's first cache is made under it:
// readying the end procedures takes the dynamic loader's lock, and a
// library's constructors allocate under that lock.
void MemCacheReadyThread() {
    if (!t_memCache && !t_memCacheEnded)
        ThreadAtEndReady();
}

void* MemCacheAlloc(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill) {
    CMemThreadCache* cache = t_memCache;
    if (!cache) {
        MemCacheReadyThread();
        return nullptr;
    }
    if (t_memCacheLocks || !MemCacheServes(arena, bytes, alignment))
        return nullptr;
    const unsigned sizeClass = MemCacheClassOf(bytes);
    void* block;
    {
        CMemCacheLock own(cache);
        if (!MemCacheIsCached(arena))
            return nullptr;
        block = MemCacheTake(*cache, arena, sizeClass);
    }
    if (block && zeroFill)
        memset(block, 0, MemCacheClassBytes(sizeClass));
    return block;
}

bool MemCacheFree(void* address) {
    CMemThreadCache* cache = t_memCache;
    if (!cache) {
        MemCacheReadyThread();
        return false;
    }
    if (t_memCacheLocks)
        return false;
    MemCacheStoreResult result = MEM_CACHE_REFUSED;
    {
        CMemCacheLock own(cache);
        const unsigned arena = MemCacheRangeOwner(address);
        if (arena != MEM_CACHE_NO_ARENA)
            result = MemCacheStore(*cache, arena, address, false);
    }
    return MemCacheStoreDone(result);
}

void MemCacheSetArena(unsigned arena, MemCacheArenaKind kind, Platform::IAllocator* allocator,
                      unsigned_ptr begin, unsigned_ptr end) {
    MemCacheArena& entry = s_memCacheArenas[arena];
    const bool wasCached = MemCacheIsCached(arena);
    entry.kind.store(MEM_CACHE_ARENA_NONE, std::memory_order_seq_cst);
    if (wasCached)
        MemCacheDrainArena(arena);
    entry.allocator.store(allocator, std::memory_order_relaxed);
    entry.begin.store(begin, std::memory_order_relaxed);
    entry.end.store(end, std::memory_order_relaxed);
    entry.kind.store(kind, std::memory_order_release);
}

void* MemCacheRefill(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill) {
    if (t_memCacheLocks || !MemCacheServes(arena, bytes, alignment) || !MemCacheIsCached(arena))
        return nullptr;
    CMemThreadCache* cache = MemCacheOfThread();
    if (!cache)
        return nullptr;
    const unsigned sizeClass = MemCacheClassOf(bytes);
    const unsigned classBytes = MemCacheClassBytes(sizeClass);
    Platform::IAllocator* allocator = MemCacheAllocatorOf(arena);
    CMemCacheLock own(cache);
    void* block = MemCacheTake(*cache, arena, sizeClass);
    if (block) {
        if (zeroFill)
            memset(block, 0, classBytes);
        return block;
    }
    block = allocator->Alloc(classBytes, 0, zeroFill, __FILE__, __LINE__,
                             MEM_CATEGORY_UNCATEGORIZED, MEM_FLAG_MAY_FAIL);
    for (unsigned more = block ? MemCacheRefillBlocks(sizeClass) : 0; more > 1; --more) {
        void* spare = allocator->Alloc(classBytes, 0, false, __FILE__, __LINE__,
                                       MEM_CATEGORY_UNCATEGORIZED, MEM_FLAG_MAY_FAIL);
        if (!spare)
            break;
        MemCacheAdd(*cache, arena, sizeClass, spare);
    }
    return block;
}

bool MemCachePush(unsigned arena, void* address) {
    if (t_memCacheLocks || !MemCacheIsCached(arena))
        return false;
    CMemThreadCache* cache = MemCacheOfThread();
    if (!cache)
        return false;
    MemCacheStoreResult result;
    {
        CMemCacheLock own(cache);
        result = MemCacheStore(*cache, arena, address, true);
    }
    return MemCacheStoreDone(result);
}

bool MemCacheDrainArena(unsigned arena) {
    bool drained = false;
    for (CMemThreadCache* cache = s_memCaches; cache; cache = cache->next) {
        CMemCacheLock hold(cache);
        drained = MemCacheGiveBackArena(*cache, arena) || drained;
    }
    return drained;
}

void MemCacheGetHeld(unsigned arena, unsigned* blocks, unsigned* bytes) {
    *blocks = 0;
    *bytes = 0;
    for (CMemThreadCache* cache = s_memCaches; cache; cache = cache->next) {
        CMemCacheLock hold(cache);
        *blocks += cache->heldBlocks[arena];
        *bytes += cache->heldBytes[arena];
    }
}
