#pragma once
// The allocator behind each memory arena, and the calls that bind
// allocators to arenas.

#include "Core/Platform/Common/Mem.h"

#include <cstddef>

// Receives the live allocations of an arena, one call each.
class IMemDumpNotify {
public:
    virtual void OnAllocation(const void* address, unsigned bytes, const char* file,
                              int line) = 0;

protected:
    ~IMemDumpNotify() = default;
};

namespace Platform {

// Every arena's allocator. The arena system constructs allocators in static
// storage and destroys them in place.
class IAllocator {
public:
    virtual ~IAllocator() = default;

    // Alloc, and the usable size of the block (0 for null).
    virtual void* AllocSized(unsigned bytes, unsigned alignment, bool zeroFill, const char* file,
                             int line, unsigned category, unsigned flags,
                             unsigned* usableSize) = 0;
    // Without MEM_FLAG_MAY_FAIL a request that cannot be served raises the
    // out-of-memory error instead of answering null.
    virtual void* Alloc(unsigned bytes, unsigned alignment, bool zeroFill, const char* file,
                        int line, unsigned category, unsigned flags) = 0;
    virtual void Free(void* address) = 0;
    // Frees the block and answers true when the address is this allocator's.
    virtual bool TryFree(void* address) = 0;
    // True when the block now holds at least `bytes` without having moved.
    virtual bool ResizeInPlace(void* address, unsigned bytes) = 0;
    virtual unsigned GetSize(const void* address) = 0;
    virtual bool Owns(const void* address) = 0;
    virtual void DumpAllocations(IMemDumpNotify* notify) = 0;
    virtual unsigned GetArena() const = 0;
    // The parent arena id or MEM_ARENA_NONE.
    virtual unsigned GetParentArena() const = 0;
    // Reserved bytes for allocators over a range of their own, else active bytes.
    virtual unsigned GetFootprint() const = 0;
    virtual void GetStats(unsigned* activeCount, unsigned* maxCount, unsigned* activeBytes,
                          unsigned* maxBytes) const = 0;
    // Records and forgets allocations made outside the arenas.
    virtual void Track(const void* address, unsigned bytes, const char* file, int line,
                       unsigned category) = 0;
    virtual void Untrack(const void* address) = 0;
};

// The common part: identity and statistics.
class CBaseAllocator : public IAllocator {
public:
    CBaseAllocator(unsigned arena, unsigned parentArena);

    void* AllocSized(unsigned bytes, unsigned alignment, bool zeroFill, const char* file,
                     int line, unsigned category, unsigned flags, unsigned* usableSize) override;
    void DumpAllocations(IMemDumpNotify* notify) override;
    unsigned GetArena() const override;
    unsigned GetParentArena() const override;
    unsigned GetFootprint() const override;
    // Maxima are not recorded and read 0.
    void GetStats(unsigned* activeCount, unsigned* maxCount, unsigned* activeBytes,
                  unsigned* maxBytes) const override;
    void Track(const void* address, unsigned bytes, const char* file, int line,
               unsigned category) override;
    void Untrack(const void* address) override;

protected:
    void StatsAdd(unsigned usableBytes);
    void StatsRemove(unsigned usableBytes);
    void StatsResize(unsigned oldUsableBytes, unsigned newUsableBytes);
    void StatsReserve(unsigned bytes);
    void StatsUnreserve(unsigned bytes);
    void StatsClear();
    unsigned ActiveCount() const { return m_activeCount; }
    unsigned ActiveBytes() const { return m_activeBytes; }
    unsigned ReservedBytes() const { return m_reservedBytes; }

private:
    unsigned m_arena;
    unsigned m_parentArena;
    unsigned m_activeBytes = 0;
    unsigned m_reservedBytes = 0;
    unsigned m_activeCount = 0;
};

}  // namespace Platform

// Holds the memory lock, once the memory system has started, for the life
// of the object. The lock lives until the process ends.
class CMemLockScope {
public:
    CMemLockScope();
    ~CMemLockScope();
    CMemLockScope(const CMemLockScope&) = delete;
    CMemLockScope& operator=(const CMemLockScope&) = delete;

private:
    bool m_held;
};

// Registers the standard categories in id order.
void MemCategoryRegisterStandard();

// Storage for the arena's allocator object, or null when the arena cannot
// be registered. Bind the constructed allocator with MemArenaSetAllocator.
void* MemArenaRegister(const char16_t* name, unsigned memArena, unsigned parent);
void MemArenaSetAllocator(unsigned memArena, Platform::IAllocator* allocator);
// Bytes of each arena's allocator storage.
enum : unsigned { MEM_ARENA_STORAGE_BYTES = 256 };

// Raises the out-of-memory fatal error for a request that `allocator`
// cannot serve; does not return.
[[noreturn]] void MemOutOfMemory(const Platform::IAllocator* allocator, unsigned bytes,
                                 unsigned alignment, unsigned category, const char* file,
                                 int line);

// Address space for allocators over a range of their own. Each failure is a
// fatal error with the system's error code.
void* MemVirtualReserve(size_t bytes);
void MemVirtualCommit(void* address, size_t bytes);
void MemVirtualDecommit(void* address, size_t bytes);
void MemVirtualRelease(void* address);
