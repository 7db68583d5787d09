/*
 * Puts a 16-byte header in front of each block taken from the C heap, so that Free, GetSize and
 * ResizeInPlace can work from the user pointer alone. Outside the fallback arena, Alloc also
 * enters the user pointer in a hash set and Free takes it out, which lets Owns and TryFree turn
 * foreign addresses away. The set gets its table straight from calloc, so tracking a block does
 * not go back through an arena.
 */
#include "Core/Platform/Posix/PosixHeapAllocator.h"

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Common/MathBits.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>

namespace {

constexpr size_t HEAP_HEADER_BYTES = 16;
constexpr unsigned HEAP_SET_MIN_CAPACITY = 64;

struct HeapBlockHeader {
    void* heapAddress;
    uint32_t size;
    // Pads the header to 16 bytes, so a user pointer right behind it keeps the heap's 16-byte
    // alignment. With 4-byte pointers the struct would shrink to 12 bytes and the assertion below
    // would stop the build.
    uint32_t unused;
};
static_assert(sizeof(HeapBlockHeader) == HEAP_HEADER_BYTES);

HeapBlockHeader* HeapHeaderOf(const void* address) {
    return reinterpret_cast<HeapBlockHeader*>(
        reinterpret_cast<unsigned_ptr>(address) - HEAP_HEADER_BYTES);
}

}  // namespace

namespace Platform {

// ---------------------------------------------------------------------------
// CHeapBlockSet

CHeapBlockSet::~CHeapBlockSet() {
    Clear();
}

// Needs a table: the mask picks a valid slot only while m_capacity is a power of two. The shift
// drops the low four bits, which are zero in every 16-byte aligned address.
unsigned CHeapBlockSet::Slot(const void* address) const {
    const uint64_t key = reinterpret_cast<unsigned_ptr>(address) >> 4;
    return static_cast<unsigned>((key * 0x9E3779B97F4A7C15ull) >> 32) & (m_capacity - 1);
}

bool CHeapBlockSet::Grow() {
    const unsigned oldCapacity = m_capacity;
    const void** oldSlots = m_slots;
    const unsigned capacity = oldCapacity ? oldCapacity * 2 : HEAP_SET_MIN_CAPACITY;
    // The members change only after this succeeds, so a failed growth leaves the old table usable.
    const void** slots = static_cast<const void**>(calloc(capacity, sizeof(void*)));
    if (!slots)
        return false;
    m_slots = slots;
    m_capacity = capacity;
    // Add counts the members again while they are rehashed. They fill at most a quarter of the new
    // table, so Add cannot call Grow from here.
    m_count = 0;
    for (unsigned i = 0; i < oldCapacity; ++i)
        if (oldSlots[i])
            Add(oldSlots[i]);
    free(oldSlots);
    return true;
}

bool CHeapBlockSet::Add(const void* address) {
    // Keeps at least half the slots empty, which is what ends every probe loop. With 64 slots, the
    // add that finds 32 members doubles the table first.
    if ((m_count + 1) * 2 > m_capacity && !Grow())
        return false;
    unsigned slot = Slot(address);
    while (m_slots[slot] && m_slots[slot] != address)
        slot = (slot + 1) & (m_capacity - 1);
    if (!m_slots[slot])
        ++m_count;
    m_slots[slot] = address;
    return true;
}

void CHeapBlockSet::Remove(const void* address) {
    if (!m_capacity)
        return;
    unsigned slot = Slot(address);
    while (m_slots[slot] != address) {
        if (!m_slots[slot])
            return;
        slot = (slot + 1) & (m_capacity - 1);
    }
    // Shift later members of the probe run back into the hole.
    const unsigned mask = m_capacity - 1;
    unsigned hole = slot;
    for (unsigned next = (hole + 1) & mask; m_slots[next]; next = (next + 1) & mask) {
        const unsigned home = Slot(m_slots[next]);
        // An entry may move back only if its home is not past the hole, counted around the table.
        // With hole 5 and next 7, home 4 gives 3 >= 2 and moves; home 6 gives 1 >= 2 and stays,
        // since a lookup starting at 6 would miss it in slot 5.
        const bool movable = ((next - home) & mask) >= ((next - hole) & mask);
        if (movable) {
            m_slots[hole] = m_slots[next];
            hole = next;
        }
    }
    m_slots[hole] = nullptr;
    --m_count;
}

bool CHeapBlockSet::Contains(const void* address) const {
    if (!m_capacity || !address)
        return false;
    for (unsigned slot = Slot(address); m_slots[slot]; slot = (slot + 1) & (m_capacity - 1))
        if (m_slots[slot] == address)
            return true;
    return false;
}

void CHeapBlockSet::Clear() {
    free(m_slots);
    m_slots = nullptr;
    m_capacity = 0;
    m_count = 0;
}

// ---------------------------------------------------------------------------
// CWin32HeapAllocator

CWin32HeapAllocator::CWin32HeapAllocator(unsigned arena, unsigned parentArena)
    : CBaseAllocator(arena, parentArena) {}

CWin32HeapAllocator::~CWin32HeapAllocator() {
    // Blocks still alive stay valid: the C heap is never torn down.
    StatsClear();
}

bool CWin32HeapAllocator::ClaimsAll() const {
    return GetArena() == MEM_ARENA_FALLBACK;
}

void* CWin32HeapAllocator::Alloc(unsigned bytes, unsigned alignment, bool zeroFill,
                                 const char* file, int line, unsigned category,
                                 unsigned flags) {
    ASSERT(MathIsPow2(alignment));
    if (!MathIsPow2(alignment))
        return nullptr;
    const size_t align = alignment < ALIGNMENT ? ALIGNMENT : alignment;
    // The heap returns multiples of 16, so rounding up moves the pointer by at most align - 16.
    // For 24 bytes at alignment 64 the request is 24 + 16 + 48 = 88; a heap address of 0x1010
    // gives first 0x1020 and user 0x1040, with the header at 0x1030.
    const size_t request = bytes + HEAP_HEADER_BYTES + (align - ALIGNMENT);
    void* heapAddress = zeroFill ? calloc(1, request) : malloc(request);
    void* user = nullptr;
    if (heapAddress) {
        const unsigned_ptr first = reinterpret_cast<unsigned_ptr>(heapAddress) + HEAP_HEADER_BYTES;
        user = reinterpret_cast<void*>((first + align - 1) & ~(align - 1));
        // A block that cannot be tracked would be disowned later, so it goes back and counts as
        // out of memory.
        if (!ClaimsAll() && !m_blocks.Add(user)) {
            free(heapAddress);
            user = nullptr;
        }
    }
    if (!user) {
        if (flags & MEM_FLAG_MAY_FAIL)
            return nullptr;
        // Control must not come back from here, since the header below is written through user.
        MemOutOfMemory(this, bytes, alignment, category, file, line);
    }
    HeapBlockHeader* header = HeapHeaderOf(user);
    header->heapAddress = heapAddress;
    header->size = bytes;
    StatsAdd(bytes);
    return user;
}

void CWin32HeapAllocator::Free(void* address) {
    if (!address)
        return;
    HeapBlockHeader* header = HeapHeaderOf(address);
    StatsRemove(header->size);
    if (!ClaimsAll())
        m_blocks.Remove(address);
    // An aligned block may start well before its header, so the heap gets its own address back.
    free(header->heapAddress);
}

// In the fallback arena even null is owned: Free ignores it and the answer is true.
bool CWin32HeapAllocator::TryFree(void* address) {
    if (!Owns(address))
        return false;
    Free(address);
    return true;
}

bool CWin32HeapAllocator::ResizeInPlace(void* address, unsigned bytes) {
    if (!address)
        return false;
    HeapBlockHeader* header = HeapHeaderOf(address);
    const size_t offset = reinterpret_cast<unsigned_ptr>(address) -
                          reinterpret_cast<unsigned_ptr>(header->heapAddress);
    // The space before the user pointer counts too: a plain 100-byte block needs 16 + 100 usable
    // bytes. Shrinking only lowers the recorded size and returns no memory.
    if (offset + bytes > malloc_usable_size(header->heapAddress))
        return false;
    StatsResize(header->size, bytes);
    header->size = bytes;
    return true;
}

unsigned CWin32HeapAllocator::GetSize(const void* address) {
    return address ? HeapHeaderOf(address)->size : 0;
}

bool CWin32HeapAllocator::Owns(const void* address) {
    return ClaimsAll() || m_blocks.Contains(address);
}

}  // namespace Platform

void MemArenaCreateWin32Heap(unsigned memArena, unsigned parent) {
    static_assert(sizeof(Platform::CWin32HeapAllocator) <= MEM_ARENA_STORAGE_BYTES);
    ASSERT(memArena == 0);
    if (memArena != 0)
        return;
    // Held over both steps, registration and setting the allocator. The object is built inside the
    // storage the registration returns; on null nothing is created.
    CMemLockScope hold;
    if (void* storage = MemArenaRegister(u"Fallback", memArena, parent))
        MemArenaSetAllocator(memArena, new (storage) Platform::CWin32HeapAllocator(memArena, parent));
}
