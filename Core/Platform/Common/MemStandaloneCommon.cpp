/*
 * Routes allocation, free, resize and size requests to numbered arenas, whose allocators are built
 * in static storage and listed in one table. A request tries the calling thread's cache first
 * where it can, then takes the memory lock, starts the system if it is still down, and finds the
 * arena by id or by asking the arenas who owns the address. A full arena drains the thread caches
 * and then spills into Fallback. Start-up creates the arenas parents first, shut-down destroys
 * them children first, and later allocations go to a separate heap. Public functions nest the lock
 * on one thread, so it has to be re-entrant.
 */
#include "Core/Platform/Common/Mem.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/MemAllocator.h"
#include "Core/Platform/Common/MemAllocatorTLSF.h"
#include "Core/Platform/Common/MemAllocatorTracking.h"
#include "Core/Platform/Common/MemThreadCache.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Posix/PosixHeapAllocator.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <unistd.h>

namespace {

struct MemArenaEntry {
    // Only the pointer is kept, so the text must outlive the arena.
    const char16_t* name;
    // Null between registration and MemArenaSetAllocator; lookups and owner searches treat such an
    // entry as absent.
    Platform::IAllocator* allocator;
    uint32_t registered;
    bool tracking;  // counts device resources instead of allocating
    bool cached;    // its small blocks pass through the thread caches
};

// The state moves only forward, from down to up to shut down. Down is zero, so a zero-initialised
// s_memState already reads correctly before any constructor has run.
enum MemState { MEM_STATE_DOWN, MEM_STATE_UP, MEM_STATE_SHUT_DOWN };

MemArenaEntry s_arenas[MAX_MEM_ARENA_COUNT];
// Allocators are constructed here by placement new, because the memory system cannot allocate its
// own allocators. Destroying an arena runs just the destructor, after which the slot can be used
// again.
alignas(16) unsigned char s_memArenaStorage[MAX_MEM_ARENA_COUNT][MEM_ARENA_STORAGE_BYTES];
// Indexed by system arena id; zero means that no pair has been set.
unsigned s_vramPairs[MAX_MEM_ARENA_COUNT];
// One bit per arena id, set at its first overflow, so ids have to stay below 32.
uint32_t s_memOverflowMask;
volatile uint32_t s_memFatalFlag;

// Made by the first MemInit and never destroyed.
alignas(CCritSect) unsigned char s_memLockStorage[sizeof(CCritSect)];
// Null until MemInit builds it; a CMemLockScope made before then holds nothing.
CCritSect* s_memLock;
MemState s_memState;

// Serves allocations that arrive after shut-down; its blocks are never freed.
alignas(Platform::CWin32HeapAllocator) unsigned char
    s_memLateHeapStorage[sizeof(Platform::CWin32HeapAllocator)];
Platform::IAllocator* s_memLateHeap;

enum MemArenaKind { MEM_KIND_HEAP, MEM_KIND_TLSF, MEM_KIND_TRACKING };

struct MemArenaDef {
    unsigned arena;
    const char16_t* name;
    MemArenaKind kind;
    // Has to be created earlier in the table, since MemArenaRegister refuses a parent that is not
    // registered. Temp names Default, for example, and so comes after it.
    unsigned parent;
    // Read for TLSF arenas only; the heap and tracking kinds carry zero. Default's 0x15000000 is
    // 336 MiB.
    unsigned bytes;
};

// The standard arenas in creation order.
const MemArenaDef s_memStandardArenas[] = {
    {MEM_ARENA_FALLBACK, u"Fallback", MEM_KIND_HEAP, MEM_ARENA_NONE, 0},
    {MEM_ARENA_DEFAULT, u"Default", MEM_KIND_TLSF, MEM_ARENA_NONE, 0x15000000},
    {MEM_ARENA_DEFAULT_DX, u"Default DX", MEM_KIND_TRACKING, MEM_ARENA_NONE, 0},
    {MEM_ARENA_ENVIRONMENT_DX, u"Environment DX", MEM_KIND_TRACKING, MEM_ARENA_NONE, 0},
    {MEM_ARENA_CHAR_DX, u"Char DirectX", MEM_KIND_TRACKING, MEM_ARENA_NONE, 0},
    {MEM_ARENA_EFFECTS_DX, u"Effects DX", MEM_KIND_TRACKING, MEM_ARENA_NONE, 0},
    {MEM_ARENA_TEMP, u"Temp", MEM_KIND_TLSF, MEM_ARENA_DEFAULT, 0x100000},
    {MEM_ARENA_TRANSIENT, u"Transient", MEM_KIND_TLSF, MEM_ARENA_NONE, 0x3200000},
    {MEM_ARENA_ENVIRONMENT, u"Environment", MEM_KIND_TLSF, MEM_ARENA_NONE, 0x8200000},
    {MEM_ARENA_CHARACTER, u"Character", MEM_KIND_TLSF, MEM_ARENA_NONE, 0x3C00000},
    {MEM_ARENA_ANIMATION, u"Animation", MEM_KIND_TLSF, MEM_ARENA_NONE, 0xA500000},
    {MEM_ARENA_EFFECTS, u"Effects", MEM_KIND_TLSF, MEM_ARENA_DEFAULT, 0x1400000},
    {MEM_ARENA_AUDIO, u"Audio", MEM_KIND_TLSF, MEM_ARENA_DEFAULT, 0x2D00000},
    {MEM_ARENA_COLLISION, u"Collision", MEM_KIND_TLSF, MEM_ARENA_DEFAULT, 0x1E00000},
};

// Children before their parents, Fallback last.
const unsigned s_memDestroyOrder[] = {
    MEM_ARENA_COLLISION, MEM_ARENA_AUDIO,       MEM_ARENA_EFFECTS,      MEM_ARENA_ANIMATION,
    MEM_ARENA_CHARACTER, MEM_ARENA_ENVIRONMENT, MEM_ARENA_TRANSIENT,    MEM_ARENA_TEMP,
    MEM_ARENA_EFFECTS_DX, MEM_ARENA_CHAR_DX,    MEM_ARENA_ENVIRONMENT_DX, MEM_ARENA_DEFAULT_DX,
    MEM_ARENA_DEFAULT,   MEM_ARENA_FALLBACK,
};

// Applied after the arenas exist, as a pair with an unregistered side is dropped. Several system
// arenas may share one partner: Environment and Animation both use Environment DX.
const struct {
    unsigned systemArena;
    unsigned vramArena;
} s_memStandardVramPairs[] = {
    {MEM_ARENA_DEFAULT, MEM_ARENA_DEFAULT_DX},
    {MEM_ARENA_ENVIRONMENT, MEM_ARENA_ENVIRONMENT_DX},
    {MEM_ARENA_ANIMATION, MEM_ARENA_ENVIRONMENT_DX},
    {MEM_ARENA_CHARACTER, MEM_ARENA_CHAR_DX},
    {MEM_ARENA_EFFECTS, MEM_ARENA_EFFECTS_DX},
};

// One request to the memory system: starts it on first use and holds the
// memory lock, which is never destroyed, so a request racing the shut-down
// waits for it and then sees it. Up() is false once the system is shut down.
class CMemRequest {
public:
    // Meaningful because the object already holds the lock, so the state cannot change to shut
    // down on another thread while the request runs.
    bool Up() const { return s_memState == MEM_STATE_UP; }

private:
    // Members are constructed in declaration order, so m_start must stay ahead of m_hold: it may
    // create the lock that m_hold then enters. Swapped, the first request would find a null lock
    // and run without holding it.
    struct CStart {
        CStart() {
            if (s_memState == MEM_STATE_DOWN)
                MemInit();
        }
    } m_start;
    CMemLockScope m_hold;
};

// The arena's allocator, or null after a failed check.
Platform::IAllocator* MemArenaLookup(unsigned memArena) {
    ASSERT(memArena < MAX_MEM_ARENA_COUNT);
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return nullptr;
    ASSERT(s_arenas[memArena].registered);
    // Also null for an arena that is registered but has no allocator yet, so callers must check
    // the result. They hold the memory lock during the call.
    return s_arenas[memArena].registered ? s_arenas[memArena].allocator : nullptr;
}

// Visits the arenas from the highest id down, so that a child arena is asked
// before the parent whose range holds it and Fallback comes last.
template <typename FVisit>
Platform::IAllocator* MemFindOwner(FVisit visit) {
    // The test compares before it decrements, so the body sees the highest id first and zero last,
    // and the unsigned counter does not wrap inside the loop.
    for (unsigned memArena = MAX_MEM_ARENA_COUNT; memArena-- > 0;) {
        const MemArenaEntry& entry = s_arenas[memArena];
        // The visitor may do the work itself and not merely test: MemFree's visitor frees the
        // block, and true then ends the search.
        if (entry.registered && entry.allocator && visit(entry))
            return entry.allocator;
    }
    ASSERT_ALWAYS("No allocator exists for the given address.");
    return nullptr;
}

Platform::IAllocator* MemFindOwnerOf(const void* address) {
    return MemFindOwner([address](const MemArenaEntry& entry) {
        return entry.allocator->Owns(address);
    });
}

// The tracking arena that recorded the address. A device object lives in an
// ordinary arena as well, which would claim it first.
Platform::IAllocator* MemFindTrackerOf(const void* address) {
    return MemFindOwner([address](const MemArenaEntry& entry) {
        return entry.tracking && entry.allocator->Owns(address);
    });
}

// The arena takes the free when the block is its own; a cached arena's
// block goes to the thread's cache.
bool MemFreeTo(const MemArenaEntry& entry, void* address) {
    Platform::IAllocator* allocator = entry.allocator;
    // Ownership is checked before the push, so that a block from another arena cannot enter this
    // arena's cache. If the cache declines the block, it falls through to a normal free.
    if (entry.cached && allocator->Owns(address) && MemCachePush(allocator->GetArena(), address))
        return true;
    return allocator->TryFree(address);
}

// A full arena hands the request to Fallback; its first overflow is logged.
void* MemOverflow(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill,
                  const char* file, int line, unsigned category, unsigned flags) {
    // MemAlloc has already looked the arena up, so the id is in range for the shift and for the
    // name below. Arena 3, for example, uses mask bit 0x8.
    const uint32_t bit = 1u << arena;
    if (!(s_memOverflowMask & bit)) {
        s_memOverflowMask |= bit;
        LogMsg(LOG_SEVERITY_ERROR,
               u"Mem Arena '%s' capacity exceeded. Attempted alloc category: '%s' Size: %u",
               s_arenas[arena].name, MemCategoryGetName(category), bytes);
    }
    // The arena may be Fallback itself. It is then asked a second time, now without
    // MEM_FLAG_MAY_FAIL, which MemAlloc had added for its own attempts.
    Platform::IAllocator* fallback = MemArenaLookup(MEM_ARENA_FALLBACK);
    if (!fallback)
        return nullptr;
    unsigned usableSize;
    return fallback->AllocSized(bytes, alignment, zeroFill, file, line, category, flags,
                                &usableSize);
}

// The registered arena's name as narrow text, for the fatal message.
void MemArenaNameToNarrow(unsigned memArena, char* dest, unsigned chars) {
    // An id that is out of range or not registered gives an empty string instead of an assertion,
    // as this runs while a fatal error is being reported.
    const char16_t* name = memArena < MAX_MEM_ARENA_COUNT && s_arenas[memArena].registered
                               ? s_arenas[memArena].name
                               : u"";
    unsigned i = 0;
    // Stops one short of the buffer to leave room for the terminator: with 64 chars, at most 63
    // are copied. The buffer must hold at least one char. Code units from 0x80 up become '?'.
    for (; i + 1 < chars && name[i]; ++i)
        dest[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
    dest[i] = 0;
}

void MemArenaCreateStandard(const MemArenaDef& def) {
    switch (def.kind) {
        case MEM_KIND_HEAP:
            MemArenaCreateWin32Heap(def.arena, def.parent);
            break;
        case MEM_KIND_TLSF:
            MemArenaCreateTlsf(def.name, def.arena, def.parent, def.bytes);
            break;
        case MEM_KIND_TRACKING:
            MemArenaCreateTracking(def.name, def.arena);
            break;
    }
}

// Fills the arena's entry; the second guard against double creation.
bool MemArenaFillEntry(const char16_t* name, unsigned memArena) {
    MemArenaEntry& entry = s_arenas[memArena];
    ASSERTMSG(!entry.registered,
              "Cannot create the same memory arena twice without destroying the first instance.");
    // MemArenaRegister asserts on a duplicate but goes on to this call, so this return is what
    // keeps the first instance's entry intact.
    if (entry.registered)
        return false;
    entry.registered = 1;
    entry.name = name;
    // Clears what an earlier arena with the same id may have left, including the tracking flag,
    // which MemArenaDestroy does not reset.
    entry.allocator = nullptr;
    entry.tracking = false;
    entry.cached = false;
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// CBaseAllocator

namespace Platform {

CBaseAllocator::CBaseAllocator(unsigned arena, unsigned parentArena)
    : m_arena(arena), m_parentArena(parentArena) {}

// Allocates through the virtual Alloc and then asks GetSize what the block really holds, which may
// exceed the request. A failed allocation reports a usable size of zero.
void* CBaseAllocator::AllocSized(unsigned bytes, unsigned alignment, bool zeroFill,
                                 const char* file, int line, unsigned category, unsigned flags,
                                 unsigned* usableSize) {
    void* block = Alloc(bytes, alignment, zeroFill, file, line, category, flags);
    *usableSize = block ? GetSize(block) : 0;
    return block;
}

void CBaseAllocator::DumpAllocations(IMemDumpNotify*) {}

unsigned CBaseAllocator::GetArena() const {
    return m_arena;
}

unsigned CBaseAllocator::GetParentArena() const {
    return m_parentArena;
}

unsigned CBaseAllocator::GetFootprint() const {
    return m_activeBytes;
}

// The base class keeps no peaks, so both maximums are reported as zero.
void CBaseAllocator::GetStats(unsigned* activeCount, unsigned* maxCount, unsigned* activeBytes,
                              unsigned* maxBytes) const {
    *activeCount = m_activeCount;
    *maxCount = 0;
    *activeBytes = m_activeBytes;
    *maxBytes = 0;
}

// Recording outside addresses is for allocators that override this pair; reaching the base version
// means that the wrong kind of arena was named.
void CBaseAllocator::Track(const void*, unsigned, const char*, int, unsigned) {
    ASSERT(false);
}

void CBaseAllocator::Untrack(const void*) {
    ASSERT(false);
}

// Counts usable bytes, not requested ones. StatsRemove has to be given the same figure for the
// block, or the totals drift.
void CBaseAllocator::StatsAdd(unsigned usableBytes) {
    ++m_activeCount;
    m_activeBytes += usableBytes;
}

void CBaseAllocator::StatsRemove(unsigned usableBytes) {
    --m_activeCount;
    m_activeBytes -= usableBytes;
}

void CBaseAllocator::StatsResize(unsigned oldUsableBytes, unsigned newUsableBytes) {
    // Shrinking relies on unsigned wrap-around: from 64 to 48 the difference wraps to 2^32 - 16,
    // and adding it lowers the total by 16.
    m_activeBytes += newUsableBytes - oldUsableBytes;
}

// Reserved bytes are a separate total that the base GetStats and GetFootprint leave out, and that
// StatsClear does not reset.
void CBaseAllocator::StatsReserve(unsigned bytes) {
    m_reservedBytes += bytes;
}

void CBaseAllocator::StatsUnreserve(unsigned bytes) {
    m_reservedBytes -= bytes;
}

void CBaseAllocator::StatsClear() {
    m_activeBytes = 0;
    m_activeCount = 0;
}

}  // namespace Platform

// ---------------------------------------------------------------------------
// Memory lock

CMemLockScope::CMemLockScope() : m_held(s_memLock != nullptr) {
    // Whether the lock existed is remembered at construction. If the lock is created during the
    // scope's life, the destructor does not leave a lock that it never entered.
    if (m_held)
        s_memLock->Enter();
}

CMemLockScope::~CMemLockScope() {
    if (m_held)
        s_memLock->Leave();
}

// ---------------------------------------------------------------------------
// Allocation

void* MemAlloc(unsigned arena, unsigned bytes, unsigned alignment, bool zeroFill,
               const char* file, int line, unsigned category, unsigned flags) {
    ASSERT(bytes < MAX_ALLOC);
    // Oversized requests fail here with null, even without MEM_FLAG_MAY_FAIL, and do not reach
    // Fallback.
    if (bytes >= MAX_ALLOC)
        return nullptr;
    // The quick path, taken before the memory lock and before the state is looked at. A miss
    // continues below under the lock.
    if (void* cached = MemCacheAlloc(arena, bytes, alignment, zeroFill))
        return cached;
    CMemRequest request;
    if (!request.Up())
        return s_memLateHeap->Alloc(bytes, alignment, zeroFill, file, line, category, flags);
    Platform::IAllocator* allocator = MemArenaLookup(arena);
    if (!allocator)
        return nullptr;
    // Tried under the lock, once the arena is known to exist; null means that the request has to
    // go to the arena's allocator directly.
    if (void* cached = MemCacheRefill(arena, bytes, alignment, zeroFill))
        return cached;
    // MEM_FLAG_MAY_FAIL is added whatever the caller passed, so that a full arena returns here and
    // the drain and the overflow get their turn.
    void* block = allocator->Alloc(bytes, alignment, zeroFill, file, line, category,
                                   flags | MEM_FLAG_MAY_FAIL);
    // Free blocks that the thread caches hold count before the arena is full.
    if (!block && MemCacheDrainArena(arena))
        block = allocator->Alloc(bytes, alignment, zeroFill, file, line, category,
                                 flags | MEM_FLAG_MAY_FAIL);
    // A caller that passed MEM_FLAG_MAY_FAIL gets null, with no log entry and no use of Fallback.
    if (!block && !(flags & MEM_FLAG_MAY_FAIL))
        block = MemOverflow(arena, bytes, alignment, zeroFill, file, line, category, flags);
    return block;
}

void* MemAllocDefaultAlign(unsigned arena, unsigned bytes, bool zeroFill, const char* file,
                           int line, unsigned category, unsigned flags) {
    return MemAlloc(arena, bytes, 0, zeroFill, file, line, category, flags);
}

void* MemAllocLarge(unsigned arena, unsigned bytes, const char* file, int line, unsigned category) {
    // The flag keeps this first attempt from overflowing, so a full arena is not logged before
    // Fallback is asked by name. Null means that both arenas failed.
    if (void* block = MemAlloc(arena, bytes, 0, false, file, line, category, MEM_FLAG_MAY_FAIL))
        return block;
    return MemAlloc(MEM_ARENA_FALLBACK, bytes, 0, false, file, line, category, MEM_FLAG_MAY_FAIL);
}

void MemFree(void* address) {
    // A block that the thread's cache accepts is done without the memory lock.
    if (!address || MemCacheFree(address))
        return;
    CMemRequest request;
    // The arenas are gone after shut-down, so the block is simply left alone. This covers both old
    // arena blocks and blocks from the late heap.
    if (!request.Up())
        return;
    MemFindOwner([address](const MemArenaEntry& entry) { return MemFreeTo(entry, address); });
}

// Changes the block only where it lies. False leaves the caller with its pointer and the need to
// move the data, as MemRealloc does.
bool MemResize(void* userPtr, unsigned bytes) {
    ASSERT(userPtr);
    ASSERT(bytes < MAX_ALLOC);
    if (!userPtr || bytes >= MAX_ALLOC)
        return false;
    CMemRequest request;
    if (!request.Up())
        return false;
    Platform::IAllocator* owner = MemFindOwnerOf(userPtr);
    return owner && owner->ResizeInPlace(userPtr, bytes);
}

// Returns the allocator's size for the block, which can exceed the bytes requested; zero for null
// or after shut-down.
unsigned MemSize(const void* address) {
    if (!address)
        return 0;
    CMemRequest request;
    if (!request.Up())
        return 0;
    Platform::IAllocator* owner = MemFindOwnerOf(address);
    return owner ? owner->GetSize(address) : 0;
}

void* MemRealloc(unsigned arena, void* address, unsigned bytes, const char* file, int line,
                 unsigned category, unsigned flags) {
    if (!address)
        return MemAlloc(arena, bytes, 0, false, file, line, category, flags);
    if (MemResize(address, bytes))
        return address;
    void* block = MemAlloc(arena, bytes, 0, false, file, line, category, flags);
    // When the new allocation fails, the old block is neither copied nor freed and still belongs
    // to the caller.
    if (block) {
        const unsigned oldBytes = MemSize(address);
        // Copies the smaller of the two sizes: growing from 48 to 200 bytes copies 48, and
        // shrinking from 200 to 48 also copies 48. The rest of a grown block is not initialised.
        MemCopy(block, address, oldBytes < bytes ? oldBytes : bytes);
        MemFree(address);
    }
    return block;
}

void* MemDup(unsigned arena, const void* source, unsigned bytes, const char* file, int line,
             unsigned category, unsigned flags) {
    void* block = MemAlloc(arena, bytes, 0, false, file, line, category, flags);
    if (block)
        MemCopy(block, source, bytes);
    return block;
}

void MemTrack(const void* address, unsigned arena, unsigned bytes, const char* file, int line,
              unsigned category) {
    if (!address)
        return;
    CMemRequest request;
    if (!request.Up())
        return;
    // The arena should be a tracking one, since the base allocator's Track only asserts.
    if (Platform::IAllocator* allocator = MemArenaLookup(arena))
        allocator->Track(address, bytes, file, line, category);
}

void MemUntrack(const void* address) {
    if (!address)
        return;
    CMemRequest request;
    if (!request.Up())
        return;
    // The caller gives no arena, so the record is found by address among the tracking arenas
    // alone.
    if (Platform::IAllocator* tracker = MemFindTrackerOf(address))
        tracker->Untrack(address);
}

[[noreturn]] void MemOutOfMemory(const Platform::IAllocator* allocator, unsigned bytes,
                                 unsigned alignment, unsigned category, const char* file,
                                 int line) {
    unsigned activeCount, maxCount, activeBytes, maxBytes;
    allocator->GetStats(&activeCount, &maxCount, &activeBytes, &maxBytes);
    // The text is built in stack buffers, so reporting the failure does not ask the exhausted
    // arenas for memory. snprintf cuts a message that is too long and still terminates it.
    char arenaName[64];
    MemArenaNameToNarrow(allocator->GetArena(), arenaName, sizeof(arenaName));
    char message[256];
    snprintf(message, sizeof(message),
             "Out of memory: memArena=%s, currArenaBytes=%u, allocSize=%u, alignment=%u, "
             "category=%u %s",
             arenaName, activeBytes, bytes, alignment, category, "");
    ErrorFatal(ERROR_KIND_OUT_OF_MEMORY, message, file, static_cast<unsigned>(line), "");
    // Keeps the noreturn promise should the call above come back. _exit skips static destructors,
    // so MemShutdown does not run on this path.
    _exit(1);
}

// ---------------------------------------------------------------------------
// Byte operations

int MemCompare(const void* a, const void* b, size_t bytes) {
    // With zero bytes the pointers are not touched and the ranges count as equal.
    const int order = bytes ? memcmp(a, b, bytes) : 0;
    // Reduces memcmp's result to -1, 0 or 1: a result of 37 gives 1 - 0 = 1, and -5 gives 0 - 1 =
    // -1.
    return (order > 0) - (order < 0);
}

// The ranges must not overlap; MemMove is for those that may. The size check allows null pointers
// with zero bytes, which memcpy itself does not promise to accept.
void MemCopy(void* dest, const void* source, size_t bytes) {
    if (bytes)
        memcpy(dest, source, bytes);
}

void MemMove(void* dest, const void* source, size_t bytes) {
    if (bytes)
        memmove(dest, source, bytes);
}

void MemSet(void* dest, uint8_t value, size_t bytes) {
    if (bytes)
        memset(dest, value, bytes);
}

void MemZero(void* dest, size_t bytes) {
    MemSet(dest, 0, bytes);
}

void MemSecureZero(void* dest, size_t bytes) {
    // Writes through a volatile pointer have to be performed, so the compiler cannot drop them
    // even when the buffer is not read again. A plain memset could be removed there.
    volatile uint8_t* bytePtr = static_cast<volatile uint8_t*>(dest);
    while (bytes--)
        *bytePtr++ = 0;
}

// ---------------------------------------------------------------------------
// Arenas

void* MemArenaRegister(const char16_t* name, unsigned memArena, unsigned parent) {
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT,
              "Memory arena id is too large. Expand the maximum memory arena count.");
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return nullptr;
    CMemLockScope hold;
    if (parent != MEM_ARENA_NONE) {
        ASSERTMSG(parent < MAX_MEM_ARENA_COUNT,
                  "Parent memory arena id is too large. Expand the maximum memory arena count.");
        if (parent >= MAX_MEM_ARENA_COUNT)
            return nullptr;
        ASSERTMSG(s_arenas[parent].registered, "Parent memory arena has not yet been created.");
        if (!s_arenas[parent].registered)
            return nullptr;
    }
    ASSERTMSG(!s_arenas[memArena].registered,
              "Cannot create the same arena twice without destroying the first instance.");
    return MemArenaFillEntry(name, memArena) ? s_memArenaStorage[memArena] : nullptr;
}

void MemArenaSetAllocator(unsigned memArena, Platform::IAllocator* allocator) {
    ASSERTMSG(memArena < MAX_MEM_ARENA_COUNT,
              "Memory arena id is too large. Expand the maximum memory arena count.");
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return;
    CMemLockScope hold;
    MemArenaEntry& entry = s_arenas[memArena];
    ASSERTMSG(entry.registered, "Cannot set the allocator for an unregistered memory arena.");
    ASSERTMSG(!entry.allocator, "Memory arena already has an allocator.");
    if (entry.registered && !entry.allocator) {
        entry.allocator = allocator;
        // Every new arena starts as opaque to the caches; MemArenaCreateTlsf raises the setting
        // afterwards for the arenas that qualify.
        MemCacheSetArena(memArena, MEM_CACHE_ARENA_OPAQUE, allocator);
    }
}

void MemArenaCreateTlsf(const char16_t* name, unsigned memArena, unsigned parent,
                        unsigned bytes) {
    // Held from registration until the cached flag is set, so that another thread's request under
    // the lock does not meet a half-built arena.
    CMemLockScope hold;
    void* storage = MemArenaRegister(name, memArena, parent);
    if (!storage)
        return;
#ifdef KX_MEM_SYSTEM_HEAP
    // Every block from the system heap, so that the sanitizer sees it; the
    // caches find a block's arena under the lock.
    static_assert(sizeof(Platform::CWin32HeapAllocator) <= MEM_ARENA_STORAGE_BYTES);
    Platform::IAllocator* allocator = new (storage) Platform::CWin32HeapAllocator(memArena, parent);
    MemArenaSetAllocator(memArena, allocator);
    // A small arena stays opaque and works uncached.
    if (bytes < MEM_CACHE_MIN_ARENA_BYTES)
        return;
    MemCacheSetArena(memArena, MEM_CACHE_ARENA_CACHED, allocator);
#else
    static_assert(sizeof(MemAllocTlsf::CTLSFAllocator) <= MEM_ARENA_STORAGE_BYTES);
    auto* allocator = new (storage) MemAllocTlsf::CTLSFAllocator(memArena, parent, bytes);
    MemArenaSetAllocator(memArena, allocator);
    unsigned_ptr first, last;
    // The caches recognise this kind of arena's blocks by address range, so an arena that is too
    // small or cannot give a range stays uncached.
    if (bytes < MEM_CACHE_MIN_ARENA_BYTES || !allocator->GetRange(&first, &last))
        return;
    MemCacheSetArena(memArena, MEM_CACHE_ARENA_RANGED, allocator, first, last);
#endif
    s_arenas[memArena].cached = true;
}

void MemArenaCreateTracking(const char16_t* name, unsigned memArena) {
    static_assert(sizeof(Platform::CTrackingAllocator) <= MEM_ARENA_STORAGE_BYTES);
    CMemLockScope hold;
    void* storage = MemArenaRegister(name, memArena, MEM_ARENA_NONE);
    if (!storage)
        return;
    MemArenaSetAllocator(memArena, new (storage) Platform::CTrackingAllocator(memArena));
    s_arenas[memArena].tracking = true;
}

void MemArenaDestroy(unsigned memArena) {
    ASSERT(memArena < MAX_MEM_ARENA_COUNT);
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return;
    CMemLockScope hold;
    MemArenaEntry& entry = s_arenas[memArena];
    ASSERTMSG(entry.registered, "Cannot destroy an arena that has not been created.");
    if (!entry.registered)
        return;
    // The caches let go of the arena first, while its allocator is still alive; the leak check
    // follows, before the entry is emptied.
    MemCacheSetArena(memArena, MEM_CACHE_ARENA_NONE, nullptr);
    entry.cached = false;
    MemArenaLeakCheck(memArena);
    entry.registered = 0;
    Platform::IAllocator* allocator = entry.allocator;
    // The entry is emptied before the destructor runs, so a lookup or owner search made from
    // inside it on this thread passes over the dying allocator.
    entry.allocator = nullptr;
    if (allocator)
        allocator->~IAllocator();
}

const char16_t* MemArenaGetName(unsigned memArena) {
    ASSERT(memArena < MAX_MEM_ARENA_COUNT);
    if (memArena >= MAX_MEM_ARENA_COUNT)
        return u"";
    CMemLockScope hold;
    ASSERTMSG(s_arenas[memArena].registered, "Memory arena has not been created.");
    return s_arenas[memArena].registered ? s_arenas[memArena].name : u"";
}

void MemArenaGetStats(unsigned memArena, unsigned* activeAllocCount,
                      unsigned* maxActiveAllocCount, unsigned* activeAllocBytes,
                      unsigned* maxActiveAllocBytes) {
    ASSERT(activeAllocCount);
    ASSERT(maxActiveAllocCount);
    ASSERT(activeAllocBytes);
    ASSERT(maxActiveAllocBytes);
    if (!activeAllocCount || !maxActiveAllocCount || !activeAllocBytes || !maxActiveAllocBytes)
        return;
    CMemLockScope hold;
    Platform::IAllocator* allocator = MemArenaLookup(memArena);
    // The outputs stay unwritten when the arena is not there, so callers should set them
    // beforehand.
    if (!allocator)
        return;
    allocator->GetStats(activeAllocCount, maxActiveAllocCount, activeAllocBytes,
                        maxActiveAllocBytes);
    // Blocks in the thread caches are free.
    unsigned heldBlocks, heldBytes;
    // The allocator still counts cached blocks as active. With 10 active blocks of which the
    // caches hold 3, the caller is told 7.
    MemCacheGetHeld(memArena, &heldBlocks, &heldBytes);
    *activeAllocCount -= heldBlocks;
    *activeAllocBytes -= heldBytes;
}

void MemArenaDump(unsigned memArena, IMemDumpNotify* notify) {
    ASSERT(notify);
    if (!notify)
        return;
    CMemLockScope hold;
    Platform::IAllocator* allocator = MemArenaLookup(memArena);
    if (!allocator)
        return;
    // Hands cached blocks back first, so that free memory is not listed as live allocations.
    MemCacheDrainArena(memArena);
    allocator->DumpAllocations(notify);
}

void MemArenaSetVramPair(unsigned systemArena, unsigned vramArena) {
    ASSERT(systemArena < MAX_MEM_ARENA_COUNT);
    ASSERT(vramArena < MAX_MEM_ARENA_COUNT);
    if (systemArena >= MAX_MEM_ARENA_COUNT || vramArena >= MAX_MEM_ARENA_COUNT)
        return;
    CMemLockScope hold;
    if (!MemArenaLookup(systemArena) || !MemArenaLookup(vramArena))
        return;
    ASSERT(!s_vramPairs[systemArena]);
    // The first pair stays until the arenas are torn down; a second call for the same system arena
    // changes nothing.
    if (!s_vramPairs[systemArena])
        s_vramPairs[systemArena] = vramArena;
}

unsigned MemArenaGetVramPair(unsigned systemArena) {
    ASSERT(systemArena < MAX_MEM_ARENA_COUNT);
    if (systemArena >= MAX_MEM_ARENA_COUNT)
        return 0;
    CMemLockScope hold;
    return s_vramPairs[systemArena];
}

// ---------------------------------------------------------------------------
// Fatal flag

void MemSetFatalFlag() {
    // Needs no memory lock, so it can be raised whatever the lock's state; no function here lowers
    // it again.
    AtomicSet(&s_memFatalFlag, 1u);
}

bool MemGetFatalFlag() {
    return s_memFatalFlag != 0;
}

// ---------------------------------------------------------------------------
// Life cycle

void MemSetupArenas(bool create) {
    // MemInit and MemShutdown already hold the lock here; the nested scope covers direct calls.
    CMemLockScope hold;
    if (create) {
        for (const MemArenaDef& def : s_memStandardArenas)
            MemArenaCreateStandard(def);
        for (const auto& pair : s_memStandardVramPairs)
            MemArenaSetVramPair(pair.systemArena, pair.vramArena);
        return;
    }
    for (unsigned memArena : s_memDestroyOrder)
        MemArenaDestroy(memArena);
    // Pairs refer to arenas that no longer exist, and a leftover one would block
    // MemArenaSetVramPair in a later set-up.
    memset(s_vramPairs, 0, sizeof(s_vramPairs));
}

void MemInit() {
    // Returns at once when the system is up, and also after shut-down, so the arenas are not
    // brought back by a late request.
    if (s_memState != MEM_STATE_DOWN)
        return;
    if (!s_memLock)
        s_memLock = new (s_memLockStorage) CCritSect;
    // Set before the arenas are made: an allocation during set-up would otherwise see the system
    // as down and enter MemInit again.
    s_memState = MEM_STATE_UP;
    CMemLockScope hold;
    MemCategoryRegisterStandard();
    s_memOverflowMask = 0;
    MemSetupArenas(true);
}

void MemShutdown() {
    if (s_memState != MEM_STATE_UP)
        return;
    // Held through the whole teardown. Requests from other threads wait here and find the state
    // changed, while frees made by this thread during the teardown still see the system as up.
    s_memLock->Enter();
    MemSetupArenas(false);
    for (const MemArenaEntry& entry : s_arenas)
        ASSERTMSG(!entry.registered, "Arena still exists at memory shutdown.");
    // Has to exist before the state changes, because MemAlloc uses it without a check as soon as
    // Up() is false.
    s_memLateHeap =
        new (s_memLateHeapStorage) Platform::CWin32HeapAllocator(MEM_ARENA_FALLBACK, MEM_ARENA_NONE);
    s_memState = MEM_STATE_SHUT_DOWN;
    s_memLock->Leave();
}

namespace {

// Starts the memory system before any other static initialiser of the
// executable allocates (101 belongs to the error reporter), and shuts it
// down after the executable's other static destructors.
struct CMemSystemLifetime {
    // Does nothing if an even earlier allocation has already started the system through
    // CMemRequest; the destructor still shuts it down.
    CMemSystemLifetime() { MemInit(); }
    ~CMemSystemLifetime() { MemShutdown(); }
};

__attribute__((init_priority(102))) CMemSystemLifetime s_memSystemLifetime;

}  // namespace
