#include "Kits/Sound/SoundKitMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

// Each block starts with its size and type, so that free can count it, and
// the free callback of the callbacks that gave it (they may change later).
struct alignas(std::max_align_t) SoundMemoryHeader {
    size_t bytes;
    FMOD_MEMORY_FREECALLBACK free;
    FMOD_MEMORY_TYPE type;
};
static_assert(sizeof(SoundMemoryHeader) % alignof(std::max_align_t) == 0);

FMOD_MEMORY_ALLOCCALLBACK s_alloc;
FMOD_MEMORY_FREECALLBACK s_free;
std::atomic<size_t> s_sampleBytes;
std::atomic<size_t> s_otherBytes;

std::atomic<size_t>& SoundMemoryCounter(FMOD_MEMORY_TYPE type) {
    return (type & FMOD_MEMORY_SAMPLEDATA) ? s_sampleBytes : s_otherBytes;
}

}  // namespace

void* SoundMemoryAlloc(size_t bytes, FMOD_MEMORY_TYPE type) {
    const size_t total = bytes + sizeof(SoundMemoryHeader);
    if (total < bytes || total > UINT32_MAX)
        return nullptr;
    void* raw = s_alloc ? s_alloc(uint32_t(total), type) : std::malloc(total);
    if (!raw)
        return nullptr;
    auto* header = static_cast<SoundMemoryHeader*>(raw);
    header->bytes = bytes;
    header->type = type;
    header->free = s_alloc ? s_free : nullptr;
    SoundMemoryCounter(type) += bytes;
    return header + 1;
}

void SoundMemoryFree(void* block) {
    if (!block)
        return;
    SoundMemoryHeader* header = static_cast<SoundMemoryHeader*>(block) - 1;
    SoundMemoryCounter(header->type) -= header->bytes;
    if (header->free)
        header->free(header, header->type);
    else
        std::free(header);
}

size_t SoundMemorySampleBytes() { return s_sampleBytes; }
size_t SoundMemoryOtherBytes() { return s_otherBytes; }

namespace FMOD {

// The kit never grows a block in place, so the reallocation callback is
// taken but not needed.
FMOD_RESULT Memory_Initialize(void* pool, int32_t poollength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                              FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                              FMOD_MEMORY_TYPE) {
    (void)realloc;
    if (pool || poollength != 0 || !alloc != !free)
        return FMOD_ERR_INVALID_PARAM;
    s_alloc = alloc;
    s_free = free;
    return FMOD_OK;
}

}  // namespace FMOD
