#pragma once
// Inside the sound kit: every block the kit keeps comes from here, so that
// Memory_Initialize's callbacks see it and getMemoryInfo can count it.

#include "Kits/Sound/SoundKit.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A block of bytes of the given memory type; null when the callbacks fail.
void* SoundMemoryAlloc(size_t bytes, FMOD_MEMORY_TYPE type);
void SoundMemoryFree(void* block);
// Bytes held now: sample data (FMOD_MEMORY_SAMPLEDATA) and everything else.
size_t SoundMemorySampleBytes();
size_t SoundMemoryOtherBytes();

// The allocator of the kit's containers.
template <typename T, FMOD_MEMORY_TYPE TYPE = FMOD_MEMORY_NORMAL>
struct TSoundAllocator {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = TSoundAllocator<U, TYPE>;
    };
    TSoundAllocator() = default;
    template <typename U>
    TSoundAllocator(const TSoundAllocator<U, TYPE>&) {}
    T* allocate(size_t count) {
        void* block = SoundMemoryAlloc(count * sizeof(T), TYPE);
        if (!block)
            std::abort();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { SoundMemoryFree(block); }
    template <typename U>
    bool operator==(const TSoundAllocator<U, TYPE>&) const {
        return true;
    }
};

template <typename T>
using TSoundVector = std::vector<T, TSoundAllocator<T>>;
