#pragma once
// Per-thread caches of small free blocks in front of the memory lock. A
// cached block stays allocated in its arena's allocator; the arena's figures
// leave out what the caches hold, so they stay exact. Each cache has a lock
// of its own that only its thread takes, except when a holder of the memory
// lock drains it (always the memory lock first, then the cache's).

#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/MemAllocator.h"

enum : unsigned {
    // Requests up to this size (alignment 16 or less) are cached.
    MEM_CACHE_MAX_BYTES = 32776,
    // Usable sizes 8, 24, ... 1016, then eight classes per doubling to 32 KiB.
    MEM_CACHE_SMALL_CLASSES = 64,
    MEM_CACHE_CLASS_COUNT = MEM_CACHE_SMALL_CLASSES + 5 * 8,
    // Smaller arenas are not cached: the caches' free blocks would take
    // too much of their room.
    MEM_CACHE_MIN_ARENA_BYTES = 8 << 20,
};

// The class of a request of at most MEM_CACHE_MAX_BYTES, and the usable size
// that every block of the class has (at least the request).
unsigned MemCacheClassOf(unsigned bytes);
unsigned MemCacheClassBytes(unsigned sizeClass);

// Without the memory lock. A cached block for the request, or null.
void* MemCacheAlloc(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill);
// Without the memory lock. True when the block went into the thread's cache.
bool MemCacheFree(void* address);

// The rest runs under the memory lock.

// How an arena's blocks may be cached and found without the memory lock.
enum MemCacheArenaKind : unsigned {
    MEM_CACHE_ARENA_NONE,     // no arena, or one that never claims a free
    MEM_CACHE_ARENA_OPAQUE,   // claims what only its allocator knows; not cached
    MEM_CACHE_ARENA_CACHED,   // cached; its blocks are found under the lock
    MEM_CACHE_ARENA_RANGED,   // cached; its blocks lie in [begin, end]
};
// Publishes the arena's kind. Before an arena stops being cached, every
// thread's blocks of it go back to its allocator.
void MemCacheSetArena(unsigned arena, MemCacheArenaKind kind, Platform::IAllocator* allocator,
                      unsigned_ptr begin = 0, unsigned_ptr end = 0);
// A block for the request from the thread's cache, filled from the arena
// when the class is empty; null when the request is not cached or the arena
// cannot serve the class.
void* MemCacheRefill(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill);
// Puts a block of the arena into the thread's cache, making room by giving
// back older blocks; false when the block is not cached.
bool MemCachePush(unsigned arena, void* address);
// Gives every thread's blocks of the arena back; true when there were any.
bool MemCacheDrainArena(unsigned arena);
// Blocks and usable bytes of the arena that the caches hold.
void MemCacheGetHeld(unsigned arena, unsigned* blocks, unsigned* bytes);
