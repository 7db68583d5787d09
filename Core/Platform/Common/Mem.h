#pragma once
// The allocation call: every block names one of the memory arenas and a
// memory category.

#include <cstddef>
#include <cstdint>

enum : unsigned {
    MAX_MEM_ARENA_COUNT    = 14,
    MAX_MEM_CATEGORY_COUNT = 163,
    MAX_ALLOC              = 0x7FFFFFFF,
};

// Arena ids.
enum : unsigned {
    MEM_ARENA_FALLBACK       = 0,
    MEM_ARENA_DEFAULT_DX     = 1,
    MEM_ARENA_ENVIRONMENT_DX = 2,
    MEM_ARENA_CHAR_DX        = 3,
    MEM_ARENA_EFFECTS_DX     = 4,
    MEM_ARENA_DEFAULT        = 5,
    MEM_ARENA_TEMP           = 6,
    MEM_ARENA_TRANSIENT      = 7,
    MEM_ARENA_AUDIO          = 8,
    MEM_ARENA_EFFECTS        = 9,
    MEM_ARENA_ANIMATION      = 10,
    MEM_ARENA_COLLISION      = 11,
    MEM_ARENA_CHARACTER      = 12,
    MEM_ARENA_ENVIRONMENT    = 13,
    MEM_ARENA_NONE           = 0xFFFFFFFF,  // no parent arena
};

// Category ids that the core itself names; the full table lives with the
// memory module.
enum : unsigned {
    MEM_CATEGORY_ROOT          = 0,
    MEM_CATEGORY_UNCATEGORIZED = 1,
    MEM_CATEGORY_SUBHEAPS      = 2,
    MEM_CATEGORY_PROGRAMMER_DATA = 3,
    MEM_CATEGORY_PLATFORM      = 4,
    MEM_CATEGORY_COLLECTIONS   = 5,
    MEM_CATEGORY_ARRAY         = 6,
    MEM_CATEGORY_BTREE         = 7,
    MEM_CATEGORY_DICTIONARY    = 8,
    MEM_CATEGORY_HASHTABLE     = 9,
    MEM_CATEGORY_LIST          = 10,
    MEM_CATEGORY_RTREE         = 11,
    MEM_CATEGORY_STRING        = 12,
    MEM_CATEGORY_SERVICES      = 13,
    MEM_CATEGORY_DEBUGGING     = 14,
    MEM_CATEGORY_JOBS          = 15,
    MEM_CATEGORY_NETWORKING    = 16,
    MEM_CATEGORY_PACKFILE      = 17,
    MEM_CATEGORY_THREADING     = 18,
    MEM_CATEGORY_XML           = 19,
    MEM_CATEGORY_PAGED_IMAGE   = 20,
    MEM_CATEGORY_IO            = 21,
    MEM_CATEGORY_FILE_CORE     = 22,
    MEM_CATEGORY_FILE_SERVICE  = 23,
    MEM_CATEGORY_ARCHIVE       = 24,
    MEM_CATEGORY_ASSET_SERVICE = 25,
    MEM_CATEGORY_INVALID       = 0xFFFFFFFF,
};

// Allocation flags.
enum : unsigned {
    MEM_FLAG_MAY_FAIL = 1,  // the allocation may answer null
};

void* MemAlloc(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill,
               const char* file, int line, unsigned category, unsigned flags);
void* MemAllocDefaultAlign(unsigned arena, unsigned bytes, bool zeroFill, const char* file,
                           int line, unsigned category, unsigned flags);
// A whole file's worth of bytes: from the arena while it has room, else from
// the system heap (Fallback); null, logging nothing, when neither has it.
void* MemAllocLarge(unsigned arena, unsigned bytes, const char* file, int line, unsigned category);
void MemFree(void* address);
bool MemResize(void* address, unsigned bytes);
unsigned MemSize(const void* address);
void* MemRealloc(unsigned arena, void* address, unsigned bytes, const char* file, int line,
                 unsigned category, unsigned flags);
void* MemDup(unsigned arena, const void* source, unsigned bytes, const char* file, int line,
             unsigned category, unsigned flags);

// Device resources counted in a tracking arena.
void MemTrack(const void* address, unsigned arena, unsigned bytes, const char* file, int line,
              unsigned category);
// Forgets the record in the tracking arena that holds it.
void MemUntrack(const void* address);

// Byte operations: no lock, no allocation.
int MemCompare(const void* a, const void* b, size_t bytes);
void MemCopy(void* dest, const void* source, size_t bytes);
void MemMove(void* dest, const void* source, size_t bytes);
void MemSet(void* dest, uint8_t value, size_t bytes);
void MemZero(void* dest, size_t bytes);
void MemSecureZero(void* dest, size_t bytes);

// Arenas. Ids are below MAX_MEM_ARENA_COUNT; a parent is an arena id or
// MEM_ARENA_NONE, and always has a lower id than its child.
void MemArenaCreateTlsf(const char16_t* name, unsigned memArena, unsigned parent, unsigned bytes);
void MemArenaCreateTracking(const char16_t* name, unsigned memArena);
void MemArenaDestroy(unsigned memArena);
const char16_t* MemArenaGetName(unsigned memArena);
void MemArenaGetStats(unsigned memArena, unsigned* activeAllocCount,
                      unsigned* maxActiveAllocCount, unsigned* activeAllocBytes,
                      unsigned* maxActiveAllocBytes);
class IMemDumpNotify;
void MemArenaDump(unsigned memArena, IMemDumpNotify* notify);
// The tracking arena that counts the video memory of a system arena's
// device resources; 0 when there is none.
void MemArenaSetVramPair(unsigned systemArena, unsigned vramArena);
unsigned MemArenaGetVramPair(unsigned systemArena);

// Categories: parents are registered before their children.
void MemCategoryRegister(const char16_t* name, unsigned category, unsigned parentCategory);
// "Invalid" for MEM_CATEGORY_INVALID.
const char16_t* MemCategoryGetName(unsigned category);

// Start-up and shut-down of the memory system. The allocation calls start it
// on first use; after shut-down frees are ignored and new blocks come from
// the C heap.
void MemInit();
void MemShutdown();
// Creates or destroys the standard arenas.
void MemSetupArenas(bool create);

// Set while a fatal error or crash is being reported.
void MemSetFatalFlag();
bool MemGetFatalFlag();

// Convenience for module code: allocate in an arena with the caller's position.
#define MEM_ALLOC(arena, bytes, category) \
    MemAlloc((arena), (bytes), 0, false, __FILE__, __LINE__, (category), 0)
#define MEM_ALLOC_ZERO(arena, bytes, category) \
    MemAlloc((arena), (bytes), 0, true, __FILE__, __LINE__, (category), 0)
