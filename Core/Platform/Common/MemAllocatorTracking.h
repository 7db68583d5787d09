#pragma once
// Allocator of the video-memory arenas: allocates nothing, only records how
// many bytes each device resource holds.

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

}  // namespace Platform
