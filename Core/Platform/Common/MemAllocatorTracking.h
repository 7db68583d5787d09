#pragma once
// Allocator of the video-memory arenas: allocates nothing, only records how
// many bytes each device resource holds. Also the leak report that runs when
// an arena is destroyed.

#include "Core/Collections/Dictionary.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/MemAllocator.h"

#include <cstdint>

namespace Platform {

class CTrackingAllocator : public CBaseAllocator {
public:
    explicit CTrackingAllocator(unsigned arena);
    ~CTrackingAllocator() override;

    // Not supported: each asserts and answers null or false.
    void* Alloc(unsigned bytes, unsigned alignment, bool zeroFill, const char* file, int line,
                unsigned category, unsigned flags) override;
    void Free(void* address) override;
    bool ResizeInPlace(void* address, unsigned bytes) override;
    // Never routes a block here.
    bool TryFree(void* address) override;

    unsigned GetSize(const void* address) override;
    bool Owns(const void* address) override;
    void Track(const void* address, unsigned bytes, const char* file, int line,
               unsigned category) override;
    void Untrack(const void* address) override;

private:
    // Byte count of each recorded address.
    TDictionary<unsigned_ptr, uint32_t> m_table;
};

// Writes each reported allocation as one numbered line of "MemLeak.log" in
// the user data folder. The file is created, replacing an old one, at the
// first line; when that fails the report logs one error and writes nothing.
// Runs under the memory lock, so it writes with plain system calls.
class CLeakCheckNotify final : public IMemDumpNotify {
public:
    CLeakCheckNotify() = default;
    ~CLeakCheckNotify();
    CLeakCheckNotify(const CLeakCheckNotify&) = delete;
    CLeakCheckNotify& operator=(const CLeakCheckNotify&) = delete;

    void OnAllocation(const void* address, unsigned bytes, const char* file, int line) override;

private:
    enum : int {
        FILE_NONE = -2,    // no line yet
        FILE_FAILED = -1,  // creation failed
    };
    int m_file = FILE_NONE;
};

}  // namespace Platform

// The leak-check step of MemArenaDestroy, run under the memory lock before
// the arena is unregistered: reports the arena's live allocations unless a
// fatal error is being reported.
void MemArenaLeakCheck(unsigned memArena);
